// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/setupviewgroups.h"

#include "settings/setupfile/setupfilelimits.h"
#include "settings/setupfile/setupgroupio.h"
#include "settings/setupfile/setuprecord.h"

#include <array>

#include <QSettings>

namespace {

using SetupGroupIO::sKey;

// Upper limit for the row flag lists and the file-node list, whose counts come from the file and
// would otherwise decide how much is allocated and looped over.
constexpr uint32_t kMaxEntries = QVX_SetupFileLimits::kMaxViewStateEntries;
// A file-node path is a file path.
constexpr int kMaxPathLength = 4096;

// Pairs a column's key with the width used when the key is absent. The writers need the key alone;
// lDefault matters to the readers.
struct WidthKey
{
    const char* pszKey;
    int32_t lDefault;
};

// A list of row flags: its count, then one flag per row.
void vWriteFlags(QSettings& oFile, const char* pszCount, const char* pszEntry, const std::vector<bool>& vb)
{
    // The count and the flags go into whichever group the caller has open, so the key names must
    // be unique within that group.
    oFile.setValue(QLatin1String(pszCount), static_cast<uint>(vb.size()));
    for (size_t n = 0; n < vb.size(); ++n)
        oFile.setValue(sKey(pszEntry, static_cast<uint32_t>(n)), static_cast<bool>(vb[n]));
}

// A flag the file does not hold reads true, as a row nobody folded up.
std::vector<bool> vbReadFlags(QSettings& oFile, const char* pszCount, const char* pszEntry)
{
    // The count is limited before reserve, which keeps a damaged number from asking for a huge
    // block.
    const uint32_t dwCount = SetupGroupIO::dwReadCount(oFile, QLatin1String(pszCount), kMaxEntries);
    std::vector<bool> vb;
    vb.reserve(dwCount);
    // A missing flag is filled in and not skipped, because the position is the row. With count 3
    // and only flags 0 and 2 stored as false, the result is false, true, false.
    for (uint32_t n = 0; n < dwCount; ++n)
        vb.push_back(oFile.value(sKey(pszEntry, n), true).toBool());
    return vb;
}

// The input tree's columns in file order (0, 8, 9, 1, 3, 4, 5, 6, 7, 10, 11)
// with the reader's defaults.
const WidthKey kaChannelWidths[] = {
    {"SectionSizeChannels", 195}, {"SectionSizeRange", 60},    {"SectionSizeOffset", 60},
    {"SectionSizeColor", 20},     {"SectionSizePath", 40},     {"SectionSizeTerm", 40},
    {"SectionSizeType", 40},      {"SectionSizeCoupling", 50}, {"SectionSizeBWLimit", 40},
    {"SectionSizeVarDigiBit", 60}, {"SectionSizeThreshold", 60},
};
// The rows must stay in the order of apOutputWidths, as the two are joined by index alone.
// "SectionSizeChannels" occurs in both tables with different defaults, 195 and 200; the enclosing
// groups keep the stored keys apart.
const WidthKey kaOutputWidths[] = {
    {"SectionSizeChannels", 200},   {"SectionSizeAssignedCh", 100}, {"SectionSizeOutputLow", 70},
    {"SectionSizeOutputHigh", 70},  {"SectionSizeOutput", 60},      {"SectionSizeOffset", 60},
    {"SectionSizeFilter", 100},     {"SectionSizeOutputType", 80},  {"SectionSizeStopLevel", 60},
    {"SectionSizeOutputEnable", 60},
};

// Lists the width members in the row order of kaChannelWidths, so that index i names a key, a
// default and a member at once: index 9 joins "SectionSizeVarDigiBit" to lWidthDigiBits. A new
// column needs the same place in both and a larger array size. The element type follows Rec: a
// const record gives pointers to read through, a mutable one pointers to store through. They are
// valid as long as the record lives.
template <typename Rec>
auto apChannelWidths(Rec& o) -> std::array<decltype(&o.lWidthChannels), 11>
{
    return {&o.lWidthChannels, &o.lWidthRange, &o.lWidthOffset, &o.lWidthColor, &o.lWidthPath, &o.lWidthTerm,
            &o.lWidthType, &o.lWidthCoupling, &o.lWidthBWLimit, &o.lWidthDigiBits, &o.lWidthThreshold};
}
// The counterpart for the ten output columns, tied to kaOutputWidths in the same way. Swapping two
// members here would load one column's width into another without any error.
template <typename Rec>
auto apOutputWidths(Rec& o) -> std::array<decltype(&o.lWidthChannels), 10>
{
    return {&o.lWidthChannels, &o.lWidthAssignedCh, &o.lWidthOutputLow, &o.lWidthOutputHigh, &o.lWidthOutput,
            &o.lWidthOffset, &o.lWidthFilter, &o.lWidthOutputType, &o.lWidthStopLevel, &o.lWidthOutputEnable};
}

// The main window's geometry keys in file order; each reads 0 when absent.
template <typename IO, typename Rec>
void vMainDialogKeys(IO& io, Rec& o)
{
    // Writer and Reader both offer field(), so one list of keys serves saving and loading and the
    // two cannot drift apart. The writer is called with a const record, the reader with a mutable
    // one.
    io.field(QStringLiteral("X"), o.lX);
    io.field(QStringLiteral("Y"), o.lY);
    io.field(QStringLiteral("Width"), o.dwWidth);
    io.field(QStringLiteral("Height"), o.dwHeight);
    io.field(QStringLiteral("WinState"), o.dwWinState);
    io.field(QStringLiteral("ActiveDisplayIndex"), o.lActiveDisplayIndex);
}

// The channel tree's node flags in file order; each reads true (expanded)
// when absent.
template <typename IO, typename Rec>
void vChannelNodeKeys(IO& io, Rec& o)
{
    // The last argument is the value for an absent key. It is passed in both directions because
    // the same call also runs with the writer.
    io.field(QStringLiteral("AIitemExpanded"), o.bAIGroupExpanded, true);
    io.field(QStringLiteral("DIitemExpanded"), o.bDIGroupExpanded, true);
    io.field(QStringLiteral("ImportItemExpanded"), o.bImportGroupExpanded, true);
    io.field(QStringLiteral("CalcItemExpanded"), o.bCalcGroupExpanded, true);
    io.field(QStringLiteral("FreqDomainItemExpanded"), o.bFreqNodeExpanded, true);
    io.field(QStringLiteral("HistogramItemExpanded"), o.bHistoNodeExpanded, true);
    io.field(QStringLiteral("AITimeDomainItemExpanded"), o.bTimeNodeExpanded, true);
    io.field(QStringLiteral("DITimeDomainItemExpanded"), o.bDigitalNodeExpanded, true);
}

// The jump-to-location panel's keys in file order. The geometry is taken
// as stored; the panel fits it into the screen when it applies it.
template <typename IO, typename Rec>
void vDigJumpToLocKeys(IO& io, Rec& o)
{
    // A file without this group leaves the panel hidden at 100, 100 with size 0 by 0. "X", "Y",
    // "Width" and "Height" are also keys of the main window, so the caller must have opened the
    // right group first.
    io.field(QStringLiteral("IsHidden"), o.bIsHidden, true);
    io.field(QStringLiteral("X"), o.lX, 100);
    io.field(QStringLiteral("Y"), o.lY, 100);
    io.field(QStringLiteral("Width"), o.lWidth, 0);
    io.field(QStringLiteral("Height"), o.lHeight, 0);
}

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
    // The caller opens the entry's own group first, as these names repeat for every display. The
    // id is stored with the flags, so an entry still names its display when its position in the
    // list changes.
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
    // One writer serves the outer group and the nested ones. QSettings puts the currently open
    // group in front of each key, so the place of a value depends on beginGroup and endGroup
    // alone.
    SetupGroupIO::Writer w{oFile};
    oFile.beginGroup(QStringLiteral("InfoDialog"));
    w.b(QStringLiteral("SelectMode"), o.bSelectMode);
    // The index g picks a row of kapszGroupKeys and the element of both flag arrays, so the rows
    // of that table must follow the order of the group enumeration.
    for (int g = 0; g < InfoDialogState::GroupCount; ++g) {
        w.b(QLatin1String(kapszGroupKeys[g][0]), o.abExpanded[g]);
        w.b(QLatin1String(kapszGroupKeys[g][1]), o.abHidden[g]);
    }
    for (int t = 0; t < InfoDialogState::kDisplayTypes; ++t) {
        // The index t likewise ties the display type to its row in kapszListKeys: 0 is analog, 1
        // digital, 2 FFT.
        const QVector<InfoDisplayItemState>& voList = o.avoDisplays[t];
        w.u(QLatin1String(kapszListKeys[t][0]), static_cast<uint32_t>(voList.size()));
        for (int n = 0; n < voList.size(); ++n) {
            // Entries nest inside the dialog's group, giving paths such as
            // "InfoDialog/AnalogDisplayItems0/DisplayId". The count stays one level up, where the
            // reader needs it before it opens any entry.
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
        // A group the file says nothing about comes back unfolded and visible, hence true for
        // expanded but false for hidden.
        o.abExpanded[g] = r.b(QLatin1String(kapszGroupKeys[g][0]), true);
        o.abHidden[g] = r.b(QLatin1String(kapszGroupKeys[g][1]), false);
    }
    // childGroups lists the direct children of the open group. It has to be called inside
    // "InfoDialog" and before an entry is opened; one call covers all display types.
    const QStringList lsEntries = oFile.childGroups();
    for (int t = 0; t < InfoDialogState::kDisplayTypes; ++t) {
        // A count beyond the displays one type can have is cut, and only the
        // entries the file holds are read: an absent one would read as
        // display 0 with every row collapsed and fold up a display that
        // was never stored.
        const uint32_t dwCount = SetupGroupIO::dwReadCount(oFile, QLatin1String(kapszListKeys[t][0]),
                                                           QVX_SetupFileLimits::kMaxDisplaysOfType);
        // Gaps close up: with count 3 and entries 0 and 2 in the file, the list gets two elements
        // and entry 2 lands at index 1. The next save numbers them 0 and 1.
        for (uint32_t n = 0; n < dwCount; ++n) {
            const QString sEntry = sKey(kapszListKeys[t][1], n);
            if (!lsEntries.contains(sEntry))
                continue;
            // Declared inside the loop so that each entry starts from its defaults and takes
            // nothing from the one before.
            InfoDisplayItemState oEntry;
            oFile.beginGroup(sEntry);
            vEntryKeys(r, oEntry);
            oFile.endGroup();
            // The list is not emptied here, unlike the type list in vReadMainDialog. It relies on
            // the record having been cleared, and a second read into the same record would double
            // the entries.
            o.avoDisplays[t].append(oEntry);
        }
    }
    oFile.endGroup();
}

void SetupViewGroups::vWriteMainDialog(const SetupRecord& oRecord, QSettings& oFile)
{
    const MainDialogState& o = oRecord.oMainDialogState;
    SetupGroupIO::Writer w{oFile};
    oFile.beginGroup(QStringLiteral("MainDialog"));
    // With a const record the shared key list stores the geometry; vReadMainDialog runs the same
    // list the other way.
    vMainDialogKeys(w, o);
    // The position in this list is the display order and the value is the type, so types 0, 0, 2
    // are stored as "Disp0" to "Disp2" behind a count of 3.
    w.i(QStringLiteral("NumOfDisplays"), o.voDisplayTypes.size());
    for (int n = 0; n < o.voDisplayTypes.size(); ++n)
        w.i(sKey("Disp%1", static_cast<uint32_t>(n)), o.voDisplayTypes.at(n));
    oFile.endGroup();
}

void SetupViewGroups::vReadMainDialog(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    QSettings& oFile = oContext.oFile;
    MainDialogState& o = oRecord.oMainDialogState;
    SetupGroupIO::Reader r{oFile};
    oFile.beginGroup(QStringLiteral("MainDialog"));
    vMainDialogKeys(r, o);
    // The order is replaced and not extended, so reading twice gives the same list.
    o.voDisplayTypes.clear();
    // No more displays come back than one type may have: the list only
    // orders displays that have their own groups.
    const uint32_t dwCount = SetupGroupIO::dwReadCount(oFile, QStringLiteral("NumOfDisplays"),
                                                       QVX_SetupFileLimits::kMaxDisplaysOfType);
    // An absent entry is left out and the rest moves up: with count 3 and no "Disp1", the list
    // holds the values of "Disp0" and "Disp2".
    for (uint32_t n = 0; n < dwCount; ++n) {
        const QString sEntry = sKey("Disp%1", n);
        if (oFile.contains(sEntry))
            o.voDisplayTypes.append(r.i(sEntry));
    }
    oFile.endGroup();
}

void SetupViewGroups::vWriteChannelDialog(const SetupRecord& oRecord, QSettings& oFile)
{
    const ChannelDialogState& o = oRecord.oChannelDialogState;
    SetupGroupIO::Writer w{oFile};
    oFile.beginGroup(QStringLiteral("ChannelDialog"));
    vChannelNodeKeys(w, o);
    // The record is const here, so these are pointers to const and the loop can only read the
    // widths.
    const auto apWidths = apChannelWidths(o);
    for (size_t i = 0; i < apWidths.size(); ++i)
        w.u(QLatin1String(kaChannelWidths[i].pszKey), static_cast<uint32_t>(*apWidths[i]));
    // Each list has its own count, since cards, channels and buses differ in number. The key pairs
    // are repeated in vReadChannelDialog and must agree.
    vWriteFlags(oFile, "AIDeviceExpandedCnt", "AIDeviceExpanded%1", o.vbAICardExpanded);
    vWriteFlags(oFile, "AIChannelsExpandedCnt", "AIChannelsExpanded%1", o.vbAIChannelExpanded);
    vWriteFlags(oFile, "DIDeviceExpandedCnt", "DIDeviceExpanded%1", o.vbDICardExpanded);
    vWriteFlags(oFile, "DIChannelsExpandedCnt", "DIChannelsExpanded%1", o.vbDIChannelExpanded);
    vWriteFlags(oFile, "DigBusesExpandedCnt", "DigBusesExpanded%1", o.vbBusExpanded);
    w.u(QStringLiteral("FileNodesExpandedExpandedCnt"), static_cast<uint32_t>(o.oFileNodeExpanded.size()));
    uint32_t n = 0;
    // The path and its flag share the number n, which merely pairs the two keys. It follows the
    // container's iteration order and says nothing about the node; the path identifies it.
    for (auto it = o.oFileNodeExpanded.cbegin(); it != o.oFileNodeExpanded.cend(); ++it, ++n) {
        oFile.setValue(sKey("FileNodesExpandedExpandedKey%1", n), it.key());
        w.b(sKey("FileNodesExpandedExpandedValue%1", n), it.value());
    }
    oFile.endGroup();
}

void SetupViewGroups::vReadChannelDialog(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    QSettings& oFile = oContext.oFile;
    ChannelDialogState& o = oRecord.oChannelDialogState;
    SetupGroupIO::Reader r{oFile};
    oFile.beginGroup(QStringLiteral("ChannelDialog"));
    vChannelNodeKeys(r, o);
    const auto apWidths = apChannelWidths(o);
    // The pointers refer to the record itself, so each assignment stores straight into its member.
    // The key and the default come from the same table row, and a missing "SectionSizeChannels"
    // gives 195.
    for (size_t i = 0; i < apWidths.size(); ++i)
        *apWidths[i] = SetupGroupIO::lReadWidth(oFile, QLatin1String(kaChannelWidths[i].pszKey), kaChannelWidths[i].lDefault);
    o.vbAICardExpanded = vbReadFlags(oFile, "AIDeviceExpandedCnt", "AIDeviceExpanded%1");
    o.vbAIChannelExpanded = vbReadFlags(oFile, "AIChannelsExpandedCnt", "AIChannelsExpanded%1");
    o.vbDICardExpanded = vbReadFlags(oFile, "DIDeviceExpandedCnt", "DIDeviceExpanded%1");
    o.vbDIChannelExpanded = vbReadFlags(oFile, "DIChannelsExpandedCnt", "DIChannelsExpanded%1");
    o.vbBusExpanded = vbReadFlags(oFile, "DigBusesExpandedCnt", "DigBusesExpanded%1");
    // The flag lists above are replaced by assignment, but the nodes are inserted one at a time,
    // so paths from an earlier read have to be dropped first.
    o.oFileNodeExpanded.clear();
    const uint32_t dwCount = SetupGroupIO::dwReadCount(oFile, QStringLiteral("FileNodesExpandedExpandedCnt"), kMaxEntries);
    // A number without a path is skipped, as it would otherwise put a flag under an empty path. A
    // path without a flag is kept and counts as expanded.
    for (uint32_t n = 0; n < dwCount; ++n) {
        const QString sPathKey = sKey("FileNodesExpandedExpandedKey%1", n);
        if (!oFile.contains(sPathKey))
            continue;
        QString sPath;
        r.field(sPathKey, sPath, kMaxPathLength);
        o.oFileNodeExpanded.insert(sPath, r.b(sKey("FileNodesExpandedExpandedValue%1", n), true));
    }
    oFile.endGroup();
}

void SetupViewGroups::vWriteChannelDialogOutput(const SetupRecord& oRecord, QSettings& oFile)
{
    const OutputChannelSetup& o = oRecord.oChannelDialogOutputState;
    SetupGroupIO::Writer w{oFile};
    oFile.beginGroup(QStringLiteral("ChannelDialogOutput"));
    // The two node flags have no shared key list as the input tree has, so these names are written
    // out again in the reader and must be changed in both places.
    w.b(QStringLiteral("AOitemExpanded"), o.bAOGroupExpanded);
    w.b(QStringLiteral("DOitemExpanded"), o.bDOGroupExpanded);
    const auto apWidths = apOutputWidths(o);
    // The widths are signed in the record and stored unsigned; the cast makes that conversion
    // explicit.
    for (size_t i = 0; i < apWidths.size(); ++i)
        w.u(QLatin1String(kaOutputWidths[i].pszKey), static_cast<uint32_t>(*apWidths[i]));
    vWriteFlags(oFile, "AODeviceExpandedCnt", "AODeviceExpanded%1", o.vbAOCardExpanded);
    vWriteFlags(oFile, "AOChannelsExpandedCnt", "AOChannelsExpanded%1", o.vbAOChannelExpanded);
    vWriteFlags(oFile, "DODeviceExpandedCnt", "DODeviceExpanded%1", o.vbDOCardExpanded);
    vWriteFlags(oFile, "DOChannelsExpandedCnt", "DOChannelsExpanded%1", o.vbDOChannelExpanded);
    oFile.endGroup();
}

void SetupViewGroups::vReadChannelDialogOutput(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    QSettings& oFile = oContext.oFile;
    OutputChannelSetup& o = oRecord.oChannelDialogOutputState;
    SetupGroupIO::Reader r{oFile};
    oFile.beginGroup(QStringLiteral("ChannelDialogOutput"));
    // Both nodes read as expanded when absent, matching the row flags below, so a setup without
    // this group shows the whole output tree unfolded.
    o.bAOGroupExpanded = r.b(QStringLiteral("AOitemExpanded"), true);
    o.bDOGroupExpanded = r.b(QStringLiteral("DOitemExpanded"), true);
    const auto apWidths = apOutputWidths(o);
    // Index i must mean the same column in the pointer array and in kaOutputWidths. The loop runs
    // over the array's ten elements, so the table needs at least as many rows.
    for (size_t i = 0; i < apWidths.size(); ++i)
        *apWidths[i] = SetupGroupIO::lReadWidth(oFile, QLatin1String(kaOutputWidths[i].pszKey), kaOutputWidths[i].lDefault);
    o.vbAOCardExpanded = vbReadFlags(oFile, "AODeviceExpandedCnt", "AODeviceExpanded%1");
    o.vbAOChannelExpanded = vbReadFlags(oFile, "AOChannelsExpandedCnt", "AOChannelsExpanded%1");
    o.vbDOCardExpanded = vbReadFlags(oFile, "DODeviceExpandedCnt", "DODeviceExpanded%1");
    o.vbDOChannelExpanded = vbReadFlags(oFile, "DOChannelsExpandedCnt", "DOChannelsExpanded%1");
    oFile.endGroup();
}

void SetupViewGroups::vWriteDigJumpToLocDialog(const SetupRecord& oRecord, QSettings& oFile)
{
    const DigJumpToLocSetup& o = oRecord.oDigJumpToLocDialogState;
    SetupGroupIO::Writer w{oFile};
    oFile.beginGroup(QStringLiteral("DigJumpToLocDialog"));
    // The record is const, so the shared key list only stores. The fallbacks it names have no part
    // in choosing the stored values.
    vDigJumpToLocKeys(w, o);
    oFile.endGroup();
}

void SetupViewGroups::vReadDigJumpToLocDialog(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    QSettings& oFile = oContext.oFile;
    DigJumpToLocSetup& o = oRecord.oDigJumpToLocDialogState;
    SetupGroupIO::Reader r{oFile};
    oFile.beginGroup(QStringLiteral("DigJumpToLocDialog"));
    // Nothing tests whether the group exists. Without it every key falls back and overwrites what
    // the record held, so the result does not depend on earlier contents.
    vDigJumpToLocKeys(r, o);
    oFile.endGroup();
}
