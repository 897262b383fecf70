// SPDX-License-Identifier: GPL-3.0-or-later
#include "setupviewgroups.h"

#include "setupfilelimits.h"
#include "setupgroupio.h"
#include "setuprecord.h"

#include <QSettings>

namespace {

using SetupGroupIO::sKey;

// Group flag keys in file order, expanded then hidden per group.
const char* const kapszGroupKeys[InfoDialogState::GroupCount][2] = {
    {"ADispItemExpanded", "ADispItemHidden"},         {"DDispItemExpanded", "DDispItemHidden"},
    {"FFTDispItemExpanded", "FFTDispItemHidden"},     {"HistDispItemExpanded", "HistDispItemHidden"},
    {"SpreadDispItemExpanded", "SpreadDispItemHidden"}, {"XYDispItemExpanded", "XYDispItemHidden"},
    {"AChItemExpanded", "AChItemHidden"},             {"DChItemExpanded", "DChItemHidden"},
};

// Count key and sub-group pattern of each display list, by display type.
const char* const kapszListKeys[InfoDialogState::kDisplayTypes][2] = {
    {"NumberAnalogDisplayItems", "AnalogDisplayItems%1"}, {"NumberDigitalDisplayItems", "DigitalDisplayItems%1"},
    {"NumberFFTDisplayItems", "FFTDisplayItems%1"},       {"NumberHistDisplayItems", "HistDisplayItems%1"},
    {"NumberSpreadDisplayItems", "SpreadDisplayItems%1"}, {"NumberXYDisplayItems", "XYDisplayItems%1"},
};

// One display entry's keys in file order; every key reads 0 or false when
// absent.
template <typename IO, typename Rec>
void vEntryKeys(IO& io, Rec& o)
{
    io.field(QStringLiteral("DisplayId"), o.lDisplayId, 0);
    io.field(QStringLiteral("DisplayItemExpanded"), o.bDisplayExpanded, false);
    io.field(QStringLiteral("CursorAItemExpanded"), o.bCursorAExpanded, false);
    io.field(QStringLiteral("CursorBItemExpanded"), o.bCursorBExpanded, false);
    io.field(QStringLiteral("CursorBAItemExpanded"), o.bCursorBAExpanded, false);
    io.field(QStringLiteral("DisplayItemHidden"), o.bDisplayHidden, false);
    io.field(QStringLiteral("CursorAItemHidden"), o.bCursorAHidden, false);
    io.field(QStringLiteral("CursorBItemHidden"), o.bCursorBHidden, false);
    io.field(QStringLiteral("CursorBAItemHidden"), o.bCursorBAHidden, false);
}

}  // namespace

void SetupViewGroups::vWriteInfoDialog(const SetupRecord& oRecord, QSettings& oFile)
{
    const InfoDialogState& o = oRecord.oInfoDialogState;
    SetupGroupIO::Writer w{oFile};
    oFile.beginGroup(QStringLiteral("InfoDialog"));
    w.b(QStringLiteral("SelectMode"), o.bSelectMode);
    for (int g = 0; g < InfoDialogState::GroupCount; ++g) {
        w.b(QLatin1String(kapszGroupKeys[g][0]), o.abExpanded[g]);
        w.b(QLatin1String(kapszGroupKeys[g][1]), o.abHidden[g]);
    }
    for (int t = 0; t < InfoDialogState::kDisplayTypes; ++t) {
        const QVector<InfoDisplayItemState>& voList = o.avoDisplays[t];
        w.u(QLatin1String(kapszListKeys[t][0]), static_cast<uint32_t>(voList.size()));
        for (int n = 0; n < voList.size(); ++n) {
            oFile.beginGroup(sKey(kapszListKeys[t][1], static_cast<uint32_t>(n)));
            InfoDisplayItemState oEntry = voList.at(n);
            vEntryKeys(w, oEntry);
            oFile.endGroup();
        }
    }
    oFile.endGroup();
}

void SetupViewGroups::vReadInfoDialog(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    QSettings& oFile = oContext.oFile;
    InfoDialogState& o = oRecord.oInfoDialogState;
    SetupGroupIO::Reader r{oFile};
    oFile.beginGroup(QStringLiteral("InfoDialog"));
    o.bSelectMode = r.b(QStringLiteral("SelectMode"), false);
    for (int g = 0; g < InfoDialogState::GroupCount; ++g) {
        o.abExpanded[g] = r.b(QLatin1String(kapszGroupKeys[g][0]), true);
        o.abHidden[g] = r.b(QLatin1String(kapszGroupKeys[g][1]), false);
    }
    const QStringList lsEntries = oFile.childGroups();
    for (int t = 0; t < InfoDialogState::kDisplayTypes; ++t) {
        // A count beyond the displays one type can have is cut, and only the
        // entries the file holds are read: an absent one would read as
        // display 0 with every row collapsed and fold up a display that
        // was never stored.
        const uint32_t dwCount = SetupGroupIO::dwReadCount(oFile, QLatin1String(kapszListKeys[t][0]),
                                                           QVX_SetupFileLimits::kMaxDisplaysOfType);
        for (uint32_t n = 0; n < dwCount; ++n) {
            const QString sEntry = sKey(kapszListKeys[t][1], n);
            if (!lsEntries.contains(sEntry))
                continue;
            InfoDisplayItemState oEntry;
            oFile.beginGroup(sEntry);
            vEntryKeys(r, oEntry);
            oFile.endGroup();
            o.avoDisplays[t].append(oEntry);
        }
    }
    oFile.endGroup();
}
