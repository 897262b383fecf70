// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/setuplistgroups.h"

#include "settings/setupfile/setupfilelimits.h"
#include "settings/setupfile/setupgroupio.h"
#include "settings/setupfile/setuprecord.h"

#include <QSettings>
#include <QtDebug>

#include <algorithm>

namespace {

using SetupGroupIO::sKey;

// Lengths count UTF-16 units, as sCleanText cuts them. This one limits file names, plug-in library
// names and custom text values.
constexpr int kMaxPathLength = 4096;
constexpr int kMaxNameLength = 255;
// Channel ids of one file and sources of one calculation: every analog
// input and digital line of the widest card.
constexpr uint32_t kMaxChannelIds =
    QVX_SetupFileLimits::kMaxAnalogChannels + QVX_SetupFileLimits::kMaxDigitalChannels;
// File channel ids start here.
constexpr int32_t kFirstFileChannelId = 0x4800;
// The apply makes every sync group up to the highest id it meets.
constexpr int32_t kMaxSyncGroupId = 1023;
constexpr int32_t kMaxSyncType = 3;
// Areas run 0 ... 2. One outside is read as 0 and its calculation is kept, whereas a sync entry
// with a type out of range is left out.
constexpr int32_t kMaxCalcArea = 2;
constexpr int64_t kMaxAvgLoops = 1000;

// At most one list's worth of groups of the names found.
QStringList lsCapped(const QStringList& lsGroups, const char* pszKind)
{
    if (static_cast<uint32_t>(lsGroups.size()) <= QVX_SetupFileLimits::kMaxListEntries)
        return lsGroups;
    qWarning().noquote() << "Setup file:" << lsGroups.size() << pszKind << "groups; the first"
                         << QVX_SetupFileLimits::kMaxListEntries << "are read";
    // The front of the list is kept, so with names in number order the highest numbers are
    // dropped.
    return lsGroups.mid(0, static_cast<int>(QVX_SetupFileLimits::kMaxListEntries));
}

// A stored custom value: texts cleaned and cut like every other text.
QVariant oCleanValue(const QVariant& oValue, const QString& sWhat)
{
    // Only a value held as text is cleaned; any other type goes on unchanged, and the value of an
    // absent key stays an invalid QVariant.
    if (oValue.type() == QVariant::String)
        return SetupGroupIO::sCleanText(oValue.toString(), kMaxPathLength, sWhat);
    return oValue;
}

// Source ids of files written before ids of file channels were fixed
// counted the file channels on from the cards' input channel records.
int32_t lInputRecordCount(const SetupRecord& oRecord)
{
    int64_t ll = 0;
    // The device list sets how many cards count. The channel lists may be shorter than it, hence a
    // size test for each before at(), which needs a valid index.
    for (int d = 0; d < oRecord.voDeviceSetups.size(); ++d) {
        if (d < oRecord.voAIChannelSetups.size())
            ll += oRecord.voAIChannelSetups.at(d).size();
        if (d < oRecord.voDIChannelSetups.size())
            ll += oRecord.voDIChannelSetups.at(d).size();
    }
    // Cut to 0x4800 (18432), which also makes the cast to 32 bits keep the value. At that count no
    // id below the file range reaches it, so the shift in vReadCalculations moves nothing.
    return static_cast<int32_t>(std::min<int64_t>(ll, kFirstFileChannelId));
}

}  // namespace

QString SetupListGroups::sPlugInFileName(const QString& sStored)
{
    // A calculation without a plug-in has no library key and arrives here with an empty text; it
    // is passed through without a log line.
    if (sStored.isEmpty())
        return sStored;
    const QString sSuffix = QStringLiteral(".qvxplugl64");
    // The size must exceed that of the suffix, so ".qvxplugl64" alone is refused, and the suffix
    // must match in case. "filter.qvxplugl64" passes; "sub/filter.qvxplugl64" and
    // "a..b.qvxplugl64" give an empty text, the latter because ".." is refused anywhere in the
    // name.
    if (sStored.size() > sSuffix.size() && sStored.endsWith(sSuffix) && !sStored.contains(QLatin1Char('/'))
        && !sStored.contains(QLatin1Char('\\')) && !sStored.contains(QStringLiteral("..")))
        return sStored;
    qWarning().noquote() << "Setup file: the plug-in library" << sStored << "is no plug-in file name; ignored";
    return QString();
}

void SetupListGroups::vWriteImportedFiles(const SetupRecord& oRecord, QSettings& oFile)
{
    SetupGroupIO::Writer w{oFile};
    for (int n = 0; n < oRecord.voImportedFileSetups.size(); ++n) {
        const SetupListEntry& o = oRecord.voImportedFileSetups.at(n);
        oFile.beginGroup(sKey("ImportedFile%1", static_cast<uint32_t>(n)));
        w.field(QStringLiteral("FileName"), o.sFileName);
        w.u(QStringLiteral("FileType"), o.dwFileType);
        // Counts the ids alone. Colours have no count of their own: the reader tries the colour
        // keys up to this number and takes those present.
        w.u(QStringLiteral("NumChInFile"), static_cast<uint32_t>(o.vlChIds.size()));
        for (int i = 0; i < o.vlChIds.size(); ++i)
            w.i(sKey("ChIdx%1", static_cast<uint32_t>(i)), o.vlChIds.at(i));
        for (int i = 0; i < o.voChColors.size(); ++i)
            w.field(sKey("ChColor%1", static_cast<uint32_t>(i)), o.voChColors.at(i));
        oFile.endGroup();
    }
}

void SetupListGroups::vReadImportedFiles(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    QSettings& oFile = oContext.oFile;
    SetupGroupIO::Reader r{oFile};
    const QStringList lsGroups =
        lsCapped(SetupRecord::oGetNumberedGroups(oContext.lsTopGroups, QStringLiteral("ImportedFile")),
                 "ImportedFile");
    for (const QString& sGroup : lsGroups) {
        SetupListEntry o;
        oFile.beginGroup(sGroup);
        r.field(QStringLiteral("FileName"), o.sFileName, kMaxPathLength);
        o.dwFileType = r.u(QStringLiteral("FileType"));
        // An absent count gives 0, and the ids and colours of the group are then not read at all.
        const uint32_t dwIds = SetupGroupIO::dwReadCount(oFile, QStringLiteral("NumChInFile"), kMaxChannelIds);
        for (uint32_t i = 0; i < dwIds; ++i)
            o.vlChIds.append(r.i(sKey("ChIdx%1", i)));
        // As many colours as the file holds keys for.
        for (uint32_t i = 0; i < dwIds; ++i) {
            const QString sColor = sKey("ChColor%1", i);
            // The presence test keeps the list as short as it was written; without it an absent
            // key would add an invalid colour.
            if (oFile.contains(sColor))
                o.voChColors.append(oFile.value(sColor).value<QColor>());
        }
        oFile.endGroup();
        oRecord.vAddImportedFileSetup(o);
    }
}

void SetupListGroups::vWriteCalculations(const SetupRecord& oRecord, QSettings& oFile)
{
    SetupGroupIO::Writer w{oFile};
    for (int n = 0; n < oRecord.voCalculationSetups.size(); ++n) {
        const CalcJobSetup& o = oRecord.voCalculationSetups.at(n);
        oFile.beginGroup(sKey("Calculation%1", static_cast<uint32_t>(n)));
        w.field(QStringLiteral("CalcName"), o.sJobName);
        // Without a plug-in name both keys are left out, the library's too; the reader then gives
        // two empty texts.
        if (!o.sPlugInName.isEmpty()) {
            w.field(QStringLiteral("PlugInName"), o.sPlugInName);
            w.field(QStringLiteral("PlugInFileName"), o.sPlugInFileName);
        }
        w.i(QStringLiteral("CalcArea"), o.lCalcArea);
        w.u(QStringLiteral("NumAvgLoops"), o.dwAvgLoops);
        w.b(QStringLiteral("Loop"), o.bLoop);
        w.u(QStringLiteral("NrChannels"), static_cast<uint32_t>(o.vlSourceIds.size()));
        for (int i = 0; i < o.vlSourceIds.size(); ++i)
            w.i(sKey("ChIdx%1", static_cast<uint32_t>(i)), o.vlSourceIds.at(i));
        w.u(QStringLiteral("NrCustomValues"), static_cast<uint32_t>(o.mapSettings.size()));
        uint32_t i = 0;
        // Names are stored as values under numbered keys and not used as keys themselves, since
        // QSettings would take a "/" in a name as a group separator. i counts along with the
        // iterator and so pairs each name with its value.
        for (auto it = o.mapSettings.constBegin(); it != o.mapSettings.constEnd(); ++it, ++i) {
            oFile.setValue(sKey("CustomName%1", i), it.key());
            oFile.setValue(sKey("CustomValue%1", i), it.value());
        }
        w.u(QStringLiteral("NrChItemProperty"), static_cast<uint32_t>(o.mapSourceValues.size()));
        i = 0;
        for (auto it = o.mapSourceValues.constBegin(); it != o.mapSourceValues.constEnd(); ++it, ++i) {
            w.i(sKey("ItemPropertyChId%1", i), it.key());
            w.i(sKey("ItemProperty%1", i), it.value());
        }
        oFile.endGroup();
    }
}

void SetupListGroups::vReadCalculations(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    QSettings& oFile = oContext.oFile;
    SetupGroupIO::Reader r{oFile};
    // Old files only: the card channel records read before this run.
    const int32_t lOldCount = oContext.dwFileVersion == 0 ? lInputRecordCount(oRecord) : 0;
    const QStringList lsGroups =
        lsCapped(SetupRecord::oGetNumberedGroups(oContext.lsTopGroups, QStringLiteral("Calculation")),
                 "Calculation");
    for (const QString& sGroup : lsGroups) {
        CalcJobSetup o;
        oFile.beginGroup(sGroup);
        r.field(QStringLiteral("CalcName"), o.sJobName, kMaxNameLength);
        r.field(QStringLiteral("PlugInName"), o.sPlugInName, kMaxNameLength);
        QString sLibrary;
        r.field(QStringLiteral("PlugInFileName"), sLibrary, kMaxPathLength);
        // The stored name enters the job only through this check. A refused one leaves the job
        // with its plug-in name and an empty library name.
        o.sPlugInFileName = sPlugInFileName(sLibrary);

        o.lCalcArea = r.i(QStringLiteral("CalcArea"));
        if (o.lCalcArea < 0 || o.lCalcArea > kMaxCalcArea) {
            qWarning().noquote() << "Setup file:" << sGroup << "has calculation area" << o.lCalcArea << "; read as 0";
            o.lCalcArea = 0;
        }
        // Read as 64-bit so that a number beyond 32 bits is still cut to the upper end: 0 and -3
        // give 1, 5000 and 5000000000 give 1000. An absent key gives 1, and so does a text that is
        // no number.
        const int64_t llLoops = oFile.value(QStringLiteral("NumAvgLoops"), 1).toLongLong();
        o.dwAvgLoops = static_cast<uint32_t>(std::clamp<int64_t>(llLoops, 1, kMaxAvgLoops));
        o.bLoop = r.b(QStringLiteral("Loop"), false);

        const uint32_t dwSources = SetupGroupIO::dwReadCount(oFile, QStringLiteral("NrChannels"), kMaxChannelIds);
        // Sized first because the loop below assigns by index; the count has already been cut to
        // kMaxChannelIds.
        o.vlSourceIds.resize(static_cast<int>(dwSources));
        for (uint32_t i = 0; i < dwSources; ++i) {
            int32_t lId = r.i(sKey("ChIdx%1", i));
            // With 20 card channel records in an old file, id 19 stays, 20 becomes 18432 (0x4800)
            // and 23 becomes 18435. Negative ids and those from 0x4800 up stay as stored.
            if (lId < kFirstFileChannelId && lId >= lOldCount && oContext.dwFileVersion == 0)
                lId = lId - lOldCount + kFirstFileChannelId;
            o.vlSourceIds[static_cast<int>(i)] = lId;
        }

        const uint32_t dwValues = SetupGroupIO::dwReadCount(oFile, QStringLiteral("NrCustomValues"),
                                                            QVX_SetupFileLimits::kMaxListEntries);
        for (uint32_t i = 0; i < dwValues; ++i) {
            QString sName;
            r.field(sKey("CustomName%1", i), sName, kMaxNameLength);
            const QString sValueKey = sKey("CustomValue%1", i);
            o.mapSettings.insert(sName, oCleanValue(oFile.value(sValueKey), sGroup + QLatin1Char('/') + sValueKey));
        }
        const uint32_t dwProperties =
            SetupGroupIO::dwReadCount(oFile, QStringLiteral("NrChItemProperty"), kMaxChannelIds);
        for (uint32_t i = 0; i < dwProperties; ++i) {
            const int32_t lId = r.i(sKey("ItemPropertyChId%1", i));
            o.mapSourceValues.insert(lId, r.i(sKey("ItemProperty%1", i)));
        }
        oFile.endGroup();
        oRecord.vAddCalculationSetup(o);
    }
}

void SetupListGroups::vWriteDisplaySyncs(const SetupRecord& oRecord, QSettings& oFile)
{
    SetupGroupIO::Writer w{oFile};
    for (int n = 0; n < oRecord.voDisplaySyncSetups.size(); ++n) {
        const DisplaySyncSetup& o = oRecord.voDisplaySyncSetups.at(n);
        // The reader goes by these numbers, so they must start at 0 and have no gaps; the list
        // position gives just that.
        oFile.beginGroup(sKey("DisplaySync%1", static_cast<uint32_t>(n)));
        w.i(QStringLiteral("Type"), o.lType);
        w.i(QStringLiteral("GroupID"), o.lGroupId);
        w.b(QStringLiteral("SyncX"), o.bSyncX);
        w.b(QStringLiteral("SyncY"), o.bSyncY);
        w.b(QStringLiteral("SyncCursor"), o.bSyncCursor);
        oFile.endGroup();
    }
}

void SetupListGroups::vReadDisplaySyncs(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    QSettings& oFile = oContext.oFile;
    SetupGroupIO::Reader r{oFile};
    // Counted by name, read by number: a gap reads as a default group.
    const int lCount =
        lsCapped(SetupRecord::oGetNumberedGroups(oContext.lsTopGroups, QStringLiteral("DisplaySync")),
                 "DisplaySync")
            .size();
    // With DisplaySync0 and DisplaySync2 in the file the count is 2, so numbers 0 and 1 are read.
    // Number 1 has no keys and becomes type 0, group 0 with all three flags on, which passes the
    // range test.
    for (int n = 0; n < lCount; ++n) {
        DisplaySyncSetup o;
        oFile.beginGroup(sKey("DisplaySync%1", static_cast<uint32_t>(n)));
        o.lType = r.i(QStringLiteral("Type"));
        o.lGroupId = r.i(QStringLiteral("GroupID"));
        o.bSyncX = r.b(QStringLiteral("SyncX"), true);
        o.bSyncY = r.b(QStringLiteral("SyncY"), true);
        o.bSyncCursor = r.b(QStringLiteral("SyncCursor"), true);
        oFile.endGroup();
        // Tested after endGroup, so that the continue leaves no group open. Group 1023 passes,
        // 1024 does not. The id is not cut to the limit, which would put the entry into another
        // sync group.
        if (o.lType < 0 || o.lType > kMaxSyncType || o.lGroupId < 0 || o.lGroupId > kMaxSyncGroupId) {
            qWarning().noquote() << "Setup file: DisplaySync" << n << "has type" << o.lType << "and group"
                                 << o.lGroupId << "; left out";
            continue;
        }
        oRecord.vAddDisplaySyncSetup(o);
    }
}
