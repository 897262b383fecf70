// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/setuppagegroups.h"

#include "settings/setupfile/setupfilelimits.h"
#include "settings/setupfile/setupgroupio.h"
#include "settings/setupfile/setuprecord.h"

#include <QSettings>
#include <QtDebug>

namespace {

using SetupGroupIO::sKey;

// A card name of a trigger table row.
constexpr int kMaxNameLength = 255;

// The acquisition-mode page's keys in file order. The average and boxcar
// sub-pages default to what was just read for their multi sub-page, so a
// file written before they had their own keys shows them as that one.
// The standard average and boxcar pages write their samples/time switch
// after their number of averages.
template <typename IO, typename Rec>
void vModeInputKeys(IO& io, Rec& o)
{
    // One call handles one key in both directions: the Writer stores the member and ignores the
    // third argument, the Reader sets the member from the key, or from the third argument when the
    // key is absent. The key texts are the file format; after a change of one, the value in
    // existing files would no longer be found and would read as its default.
    io.field(QStringLiteral("IndivSetting"), o.IndivSetting, false);
    io.field(QStringLiteral("LockPreStdSingle"), o.LockPreStdSingle, false);
    io.field(QStringLiteral("LockPostStdSingle"), o.LockPostStdSingle, false);
    io.field(QStringLiteral("LockPreStdMulti"), o.LockPreStdMulti, false);
    io.field(QStringLiteral("LockPostStdMulti"), o.LockPostStdMulti, false);
    io.field(QStringLiteral("LockPreFIFOMulti"), o.LockPreFIFOMulti, false);
    io.field(QStringLiteral("LockPostFIFOMulti"), o.LockPostFIFOMulti, false);
    io.field(QStringLiteral("SampleTimeState"), o.SampleTimeState, 0);
    io.field(QStringLiteral("MemStdSingle"), o.MemStdSingle, 16384);
    io.field(QStringLiteral("PreStdSingle"), o.PreStdSingle, 8192);
    io.field(QStringLiteral("SampleTimeStateMulti"), o.SampleTimeStateMulti, 0);
    io.field(QStringLiteral("SegmentStdMulti"), o.SegmentStdMulti, 4096);
    io.field(QStringLiteral("PreStdMulti"), o.PreStdMulti, 4);
    io.field(QStringLiteral("NumSegmentsStdMulti"), o.NumSegmentsStdMulti, 4);
    io.field(QStringLiteral("ABADividerStdMulti"), o.ABADividerStdMulti, 1000);
    io.field(QStringLiteral("SampleTimeStateGate"), o.SampleTimeStateGate, 0);
    io.field(QStringLiteral("MemStdGate"), o.MemStdGate, 16384);
    io.field(QStringLiteral("PreStdGate"), o.PreStdGate, 16);
    io.field(QStringLiteral("PostStdGate"), o.PostStdGate, 16);
    // The default is the member's value at the time of the call, so the multi lines above must run
    // first; moved up, this line would take whatever o held before the read. A file with
    // SegmentStdMulti 8192 and no SegmentStdAvg gives 8192 for both, not 4096.
    io.field(QStringLiteral("LockPreStdAvg"), o.LockPreStdAvg, o.LockPreStdMulti);
    io.field(QStringLiteral("LockPostStdAvg"), o.LockPostStdAvg, o.LockPostStdMulti);
    io.field(QStringLiteral("SegmentStdAvg"), o.SegmentStdAvg, o.SegmentStdMulti);
    io.field(QStringLiteral("PreStdAvg"), o.PreStdAvg, o.PreStdMulti);
    io.field(QStringLiteral("NumSegmentsStdAvg"), o.NumSegmentsStdAvg, o.NumSegmentsStdMulti);
    // The multi keys include no number of averages to fall back on, hence a fixed default.
    io.field(QStringLiteral("NumAveragesStdAvg"), o.NumAveragesStdAvg, 2);
    io.field(QStringLiteral("SampleTimeStateStdAvg"), o.SampleTimeStateStdAvg, o.SampleTimeStateMulti);
    // Boxcar falls back on multi, not on average: a file with its own SegmentStdAvg but no
    // SegmentStdBoxcar gives the boxcar member the multi value.
    io.field(QStringLiteral("LockPreStdBoxcar"), o.LockPreStdBoxcar, o.LockPreStdMulti);
    io.field(QStringLiteral("LockPostStdBoxcar"), o.LockPostStdBoxcar, o.LockPostStdMulti);
    io.field(QStringLiteral("SegmentStdBoxcar"), o.SegmentStdBoxcar, o.SegmentStdMulti);
    io.field(QStringLiteral("PreStdBoxcar"), o.PreStdBoxcar, o.PreStdMulti);
    io.field(QStringLiteral("NumSegmentsStdBoxcar"), o.NumSegmentsStdBoxcar, o.NumSegmentsStdMulti);
    io.field(QStringLiteral("NumAveragesStdBoxcar"), o.NumAveragesStdBoxcar, 2);
    io.field(QStringLiteral("SampleTimeStateStdBoxcar"), o.SampleTimeStateStdBoxcar, o.SampleTimeStateMulti);
    io.field(QStringLiteral("SampleTimeStateFIFO"), o.SampleTimeStateFIFO, 0);
    io.field(QStringLiteral("MemFIFOSingle"), o.MemFIFOSingle, 0);
    io.field(QStringLiteral("PreFIFOSingle"), o.PreFIFOSingle, 4);
    // The monitor keys have fixed defaults and do not take over what was just read for
    // MemFIFOSingle and PreFIFOSingle.
    io.field(QStringLiteral("SampleTimeStateFIFOMonitor"), o.SampleTimeStateFIFOMonitor, 0);
    io.field(QStringLiteral("MemFIFOSingleMonitor"), o.MemFIFOSingleMonitor, 0);
    io.field(QStringLiteral("PreFIFOSingleMonitor"), o.PreFIFOSingleMonitor, 4);
    io.field(QStringLiteral("SampleTimeStateFIFOMulti"), o.SampleTimeStateFIFOMulti, 0);
    io.field(QStringLiteral("SegmentFIFOMulti"), o.SegmentFIFOMulti, 4096);
    io.field(QStringLiteral("PreFIFOMulti"), o.PreFIFOMulti, 4);
    io.field(QStringLiteral("NumSegmentsFIFOMulti"), o.NumSegmentsFIFOMulti, 0);
    io.field(QStringLiteral("ABADividerFIFOMulti"), o.ABADividerFIFOMulti, 1000);
    io.field(QStringLiteral("SampleTimeStateFIFOGate"), o.SampleTimeStateFIFOGate, 0);
    io.field(QStringLiteral("NumGatesFIFOGate"), o.NumGatesFIFOGate, 0);
    io.field(QStringLiteral("PreFIFOGate"), o.PreFIFOGate, 16);
    io.field(QStringLiteral("PostFIFOGate"), o.PostFIFOGate, 16);
    // The FIFO average and boxcar lines fall back on the FIFO multi members, not on the standard
    // ones, so the FIFO multi lines must stay above them. In a file with none of the segment count
    // keys NumSegmentsFIFOAvg ends at 0, while NumSegmentsStdAvg ends at 4.
    io.field(QStringLiteral("LockPreFIFOAvg"), o.LockPreFIFOAvg, o.LockPreFIFOMulti);
    io.field(QStringLiteral("LockPostFIFOAvg"), o.LockPostFIFOAvg, o.LockPostFIFOMulti);
    io.field(QStringLiteral("SegmentFIFOAvg"), o.SegmentFIFOAvg, o.SegmentFIFOMulti);
    io.field(QStringLiteral("PreFIFOAvg"), o.PreFIFOAvg, o.PreFIFOMulti);
    io.field(QStringLiteral("NumSegmentsFIFOAvg"), o.NumSegmentsFIFOAvg, o.NumSegmentsFIFOMulti);
    io.field(QStringLiteral("NumAveragesFIFOAvg"), o.NumAveragesFIFOAvg, 2);
    io.field(QStringLiteral("SampleTimeStateFIFOAvg"), o.SampleTimeStateFIFOAvg, o.SampleTimeStateFIFOMulti);
    io.field(QStringLiteral("LockPreFIFOBoxcar"), o.LockPreFIFOBoxcar, o.LockPreFIFOMulti);
    io.field(QStringLiteral("LockPostFIFOBoxcar"), o.LockPostFIFOBoxcar, o.LockPostFIFOMulti);
    io.field(QStringLiteral("SegmentFIFOBoxcar"), o.SegmentFIFOBoxcar, o.SegmentFIFOMulti);
    io.field(QStringLiteral("PreFIFOBoxcar"), o.PreFIFOBoxcar, o.PreFIFOMulti);
    io.field(QStringLiteral("NumSegmentsFIFOBoxcar"), o.NumSegmentsFIFOBoxcar, o.NumSegmentsFIFOMulti);
    io.field(QStringLiteral("NumAveragesFIFOBoxcar"), o.NumAveragesFIFOBoxcar, 2);
    io.field(QStringLiteral("SampleTimeStateFIFOBoxcar"), o.SampleTimeStateFIFOBoxcar, o.SampleTimeStateFIFOMulti);
}

// Every default here is a literal, so no line depends on an earlier one, unlike the input page.
// Several keys, such as MemStdSingle, have the same text as there; the group the caller opens
// keeps them apart.
template <typename IO, typename Rec>
void vModeOutputKeys(IO& io, Rec& o)
{
    io.field(QStringLiteral("IndivSetting"), o.IndivSetting, false);
    io.field(QStringLiteral("MemStdSingle"), o.MemStdSingle, 16384);
    io.field(QStringLiteral("MemStdContinuous"), o.MemStdContinuous, 16384);
    io.field(QStringLiteral("LoopsStdContinuous"), o.LoopsStdContinuous, 0);
    io.field(QStringLiteral("MemStdSingleRestart"), o.MemStdSingleRestart, 16384);
    io.field(QStringLiteral("LoopsStdSingleRestart"), o.LoopsStdSingleRestart, 4);
    io.field(QStringLiteral("SegmentStdMulti"), o.SegmentStdMulti, 4096);
    io.field(QStringLiteral("NumSegmentsStdMulti"), o.NumSegmentsStdMulti, 4);
    io.field(QStringLiteral("LoopsStdMulti"), o.LoopsStdMulti, 1);
    io.field(QStringLiteral("MemStdGate"), o.MemStdGate, 16384);
    io.field(QStringLiteral("LoopsStdGate"), o.LoopsStdGate, 1);
    io.field(QStringLiteral("MemFIFOSingle"), o.MemFIFOSingle, 0);
    io.field(QStringLiteral("SegmentFIFOMulti"), o.SegmentFIFOMulti, 4096);
    io.field(QStringLiteral("NumSegmentsFIFOMulti"), o.NumSegmentsFIFOMulti, 0);
    io.field(QStringLiteral("NumGatesFIFOGate"), o.NumGatesFIFOGate, 0);
}

// Ties together what one trigger table needs: the key of its row count, the name pattern of its
// row groups and the member that holds its rows. The member pointer lets one loop in the writer
// and one in the reader serve all the tables.
struct TriggerList
{
    const char* pszCount;
    const char* pszEntry;
    QList<TriggerItemState> TriggerDialogSetup::*poList;
};
// A further list needs a row here, and the writer and reader then handle it without change. Each
// pattern must hold %1 for the row number, else all rows of a table would share one group.
const TriggerList kaTriggerLists[] = {
    {"NumberDeviceChTrigItems", "DeviceChTrigItems%1", &TriggerDialogSetup::oDeviceChTrigItems},
    {"NumberDeviceExternTrigItems", "DeviceExternTrigItems%1", &TriggerDialogSetup::oDeviceExternTrigItems},
    {"NumberDevicePatternTrigItems", "DevicePatternTrigItems%1", &TriggerDialogSetup::oDevicePatternTrigItems},
};

// Entry i names the key of alWidths[i], so the order has to match that array. The size comes from
// kWidths: more texts than that would not compile, fewer would leave null pointers at the end.
const char* const kapszTimestampKeys[TimestampTableSetup::kWidths] = {
    "SizeSegmentIdx", "SizeTrigSource", "SizePosHHMMSS", "SizeDiffHHMMSS",
    "SizePosUs",      "SizeDiffUs",     "SizePosRaw",    "SizeDiffRaw",
};

QByteArray oReadSplitter(QSettings& oFile, const QString& sKey)
{
    const QByteArray oState = oFile.value(sKey).toByteArray();
    // A state over the limit is dropped whole, not cut; one of exactly the limit is still taken.
    // An absent key gives an empty array as well, so the log line alone tells the two cases apart.
    if (oState.size() > QVX_SetupFileLimits::kMaxSplitterStateBytes) {
        qWarning().noquote() << "Setup file:" << oFile.group() + QLatin1Char('/') + sKey << "holds" << oState.size()
                             << "bytes; no splitter state is taken";
        return QByteArray();
    }
    return oState;
}

}  // namespace

void SetupPageGroups::vWriteModeInputDialog(const SetupRecord& oRecord, QSettings& oFile)
{
    SetupGroupIO::Writer w{oFile};
    oFile.beginGroup(QStringLiteral("ModeInputDialog"));
    // The record is const here, so Rec becomes a const type. That works because Writer::field
    // takes its value by const reference; Reader::field needs a member it can change.
    vModeInputKeys(w, oRecord.oModeInputDialogState);
    oFile.endGroup();
}

void SetupPageGroups::vReadModeInputDialog(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    SetupGroupIO::Reader r{oContext.oFile};
    oContext.oFile.beginGroup(QStringLiteral("ModeInputDialog"));
    // The keys are read into a new object that then replaces the record's state as a whole, so a
    // member the key table does not name gets its initial value instead of keeping the old one.
    ModeInputSetup o;
    vModeInputKeys(r, o);
    oRecord.oModeInputDialogState = o;
    // Must match the beginGroup above: the file object is shared with the other groups' code, and
    // a group left open would be put in front of the keys used after it.
    oContext.oFile.endGroup();
}

void SetupPageGroups::vWriteModeOutputDialog(const SetupRecord& oRecord, QSettings& oFile)
{
    SetupGroupIO::Writer w{oFile};
    oFile.beginGroup(QStringLiteral("ModeOutputDialog"));
    vModeOutputKeys(w, oRecord.oModeOutputDialogState);
    oFile.endGroup();
}

void SetupPageGroups::vReadModeOutputDialog(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    SetupGroupIO::Reader r{oContext.oFile};
    oContext.oFile.beginGroup(QStringLiteral("ModeOutputDialog"));
    ModeOutputSetup o;
    vModeOutputKeys(r, o);
    oRecord.vSetOutputModePart(o);
    oContext.oFile.endGroup();
}

void SetupPageGroups::vWriteTriggerDialog(const SetupRecord& oRecord, QSettings& oFile)
{
    const TriggerDialogSetup& o = oRecord.oTriggerDialogState;
    SetupGroupIO::Writer w{oFile};
    oFile.beginGroup(QStringLiteral("TriggerDialog"));
    w.i(QStringLiteral("TabIndex"), o.lTabIndex);
    w.b(QStringLiteral("ANDMaskEnabled"), o.bANDMaskEnabled);
    w.b(QStringLiteral("ORMaskEnabled"), o.bORMaskEnabled);
    w.i(QStringLiteral("SampleTimeMode"), o.lSampleTimeMode);
    w.b(QStringLiteral("DirectUpdate"), o.bDirectUpdate);
    for (const TriggerList& oList : kaTriggerLists) {
        const QList<TriggerItemState>& loItems = o.*oList.poList;
        // The count stands in TriggerDialog itself, the rows in numbered groups below it, as in
        // TriggerDialog/DeviceChTrigItems0/Name. An empty list writes the count 0.
        w.u(QLatin1String(oList.pszCount), static_cast<uint32_t>(loItems.size()));
        for (int n = 0; n < loItems.size(); ++n) {
            oFile.beginGroup(sKey(oList.pszEntry, static_cast<uint32_t>(n)));
            oFile.setValue(QStringLiteral("Name"), loItems.at(n).sName);
            w.b(QStringLiteral("IsOpen"), loItems.at(n).bIsOpen);
            oFile.endGroup();
        }
    }
    oFile.endGroup();
}

void SetupPageGroups::vReadTriggerDialog(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    QSettings& oFile = oContext.oFile;
    // Unlike the mode pages this fills the record's state in place, so a member not set below
    // keeps what the record held before.
    TriggerDialogSetup& o = oRecord.oTriggerDialogState;
    SetupGroupIO::Reader r{oFile};
    oFile.beginGroup(QStringLiteral("TriggerDialog"));
    o.lTabIndex = r.i(QStringLiteral("TabIndex"), 0);
    o.bANDMaskEnabled = r.b(QStringLiteral("ANDMaskEnabled"), false);
    o.bORMaskEnabled = r.b(QStringLiteral("ORMaskEnabled"), false);
    o.lSampleTimeMode = r.i(QStringLiteral("SampleTimeMode"), 1);
    o.bDirectUpdate = r.b(QStringLiteral("DirectUpdate"), false);
    for (const TriggerList& oList : kaTriggerLists) {
        QList<TriggerItemState>& loItems = o.*oList.poList;
        // Needed because the rows are appended to the record's own list: without it a second read
        // into the same record would add them to the first ones.
        loItems.clear();
        // An entry the file lacks reads with an empty name, which no row of
        // the page holds; it is kept like the file's count says.
        const uint32_t dwCount = SetupGroupIO::dwReadCount(oFile, QLatin1String(oList.pszCount),
                                                           QVX_SetupFileLimits::kMaxViewStateEntries);
        // The count was cut to kMaxViewStateEntries, so rows beyond that are not looked at even
        // when the file holds them.
        for (uint32_t n = 0; n < dwCount; ++n) {
            TriggerItemState oItem;
            oFile.beginGroup(sKey(oList.pszEntry, n));
            r.field(QStringLiteral("Name"), oItem.sName, kMaxNameLength);
            oItem.bIsOpen = r.b(QStringLiteral("IsOpen"), false);
            oFile.endGroup();
            loItems.append(oItem);
        }
    }
    oFile.endGroup();
}

void SetupPageGroups::vWriteTimestampTableDialog(const SetupRecord& oRecord, QSettings& oFile)
{
    SetupGroupIO::Writer w{oFile};
    oFile.beginGroup(QStringLiteral("TimestampTableDialog"));
    for (int i = 0; i < TimestampTableSetup::kWidths; ++i)
        w.i(QLatin1String(kapszTimestampKeys[i]), oRecord.oTimestampTableDialogState.alWidths[i]);
    oFile.endGroup();
}

void SetupPageGroups::vReadTimestampTableDialog(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    QSettings& oFile = oContext.oFile;
    oFile.beginGroup(QStringLiteral("TimestampTableDialog"));
    // Supplies the defaults: a width that is absent or out of range goes back to the initial one
    // of its column, not to what the record held.
    const TimestampTableSetup oDefaults;
    for (int i = 0; i < TimestampTableSetup::kWidths; ++i)
        oRecord.oTimestampTableDialogState.alWidths[i] =
            SetupGroupIO::lReadWidth(oFile, QLatin1String(kapszTimestampKeys[i]), oDefaults.alWidths[i]);
    oFile.endGroup();
}

void SetupPageGroups::vWritePulseGenDialog(const SetupRecord& oRecord, QSettings& oFile)
{
    oFile.beginGroup(QStringLiteral("PulseGenDialog"));
    oFile.setValue(QStringLiteral("ShowAsSignal"), oRecord.bPulseGenShowAsSignal);
    oFile.endGroup();
}

void SetupPageGroups::vReadPulseGenDialog(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    SetupGroupIO::Reader r{oContext.oFile};
    oContext.oFile.beginGroup(QStringLiteral("PulseGenDialog"));
    // A file without this group gives true, since the key is then absent; the fixed flag defaults
    // of the mode and trigger pages are false.
    oRecord.bPulseGenShowAsSignal = r.b(QStringLiteral("ShowAsSignal"), true);
    oContext.oFile.endGroup();
}

void SetupPageGroups::vWriteProjectDialog(const SetupRecord& oRecord, QSettings& oFile)
{
    oFile.beginGroup(QStringLiteral("ProjectDialog"));
    // Both states are stored as the byte arrays they are. Their size is not tested here but on
    // reading, where one over the limit comes back empty.
    oFile.setValue(QStringLiteral("NavigatorSplitter"), oRecord.oNavigatorSplitter);
    oFile.setValue(QStringLiteral("InfoSplitter"), oRecord.oInfoSplitter);
    oFile.endGroup();
}

void SetupPageGroups::vReadProjectDialog(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    QSettings& oFile = oContext.oFile;
    oFile.beginGroup(QStringLiteral("ProjectDialog"));
    // Each splitter is judged on its own: with an oversized navigator state the info state is
    // still taken. An absent key also replaces the record's state, by an empty array.
    oRecord.oNavigatorSplitter = oReadSplitter(oFile, QStringLiteral("NavigatorSplitter"));
    oRecord.oInfoSplitter = oReadSplitter(oFile, QStringLiteral("InfoSplitter"));
    oFile.endGroup();
}
