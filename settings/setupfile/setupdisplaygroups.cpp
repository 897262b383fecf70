// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/setupdisplaygroups.h"

#include "settings/setupfile/setupfilelimits.h"
#include "settings/setupfile/setupgroupio.h"
#include "settings/setupfile/setuprecord.h"

#include <QFont>
#include <QGuiApplication>
#include <QPixmap>
#include <QSettings>
#include <QtDebug>

#include <cmath>

namespace {

using SetupGroupIO::sKey;

// The kinds of the analog record's groups, as bits of a key's mask.
enum : unsigned { kAnalog = 1, kFFT = 2, kHistogram = 4, kXY = 8, kAll = 15 };

// What a text is cut to, and where it came from, for the log line.
QString sWhere(const QSettings& oFile, const char* pszKey)
{
    // group() is the prefix open at the moment of the call, so this has to run before endGroup.
    // Inside AnalogDisplay0 the key ChNamesList gives "AnalogDisplay0/ChNamesList".
    return oFile.group() + QLatin1Char('/') + QLatin1String(pszKey);
}

// The key writer of the kind tables: a key whose write mask holds the
// group's kind is written, the others are not.
struct KeyWriter
{
    // Works on the caller's QSettings object, so a group opened there also applies to the keys
    // written through this.
    SetupGroupIO::Writer w;
    // One kind bit, or kAll for groups whose table has no differences between kinds.
    unsigned uKind;

    // The read mask and the default have no parameter names because writing needs neither; they
    // are accepted so that one table row fits both the writer and the reader. The overloads below
    // take over for the value types they name.
    template <typename T, typename D>
    void operator()(unsigned uWrite, unsigned, const char* pszKey, const T& v, D)
    {
        // For an X-Y group (8) a row with the write mask kAnalog (1) gives 1 & 8 = 0 and is left
        // out.
        if (uWrite & uKind)
            w.field(QLatin1String(pszKey), v);
    }
    template <typename D>
    void operator()(unsigned uWrite, unsigned, const char* pszKey, const QString& s, D)
    {
        if (uWrite & uKind)
            w.field(QLatin1String(pszKey), s);
    }
    template <typename D>
    void operator()(unsigned uWrite, unsigned, const char* pszKey, const QStringList& ls, D)
    {
        // Lists, byte arrays and rectangles go to QSettings directly as variants, and KeyReader
        // fetches them back in the same way.
        if (uWrite & uKind)
            w.f.setValue(QLatin1String(pszKey), ls);
    }
    template <typename D>
    void operator()(unsigned uWrite, unsigned, const char* pszKey, const QByteArray& ay, D)
    {
        if (uWrite & uKind)
            w.f.setValue(QLatin1String(pszKey), ay);
    }
    template <typename D>
    void operator()(unsigned uWrite, unsigned, const char* pszKey, const QRect& o, D)
    {
        if (uWrite & uKind)
            w.f.setValue(QLatin1String(pszKey), o);
    }
};

// The key reader of the kind tables: a key the group's kind writes or only
// reads is read with its default; the others keep the record's default.
struct KeyReader
{
    SetupGroupIO::Reader r;
    unsigned uKind;

    // Takes the same arguments as the writer's operator, but changes the record. The default is
    // cast to the field's own type, so a table can give a plain 0 or 1 for fields of different
    // widths.
    template <typename T, typename D>
    void operator()(unsigned uWrite, unsigned uRead, const char* pszKey, T& v, D d)
    {
        // ShowTrigLevels has the write mask 1 and the read mask 8. An X-Y group gives (1 | 8) & 8
        // = 8 and reads it, while an FFT group gives (1 | 8) & 2 = 0 and leaves the field
        // untouched.
        if ((uWrite | uRead) & uKind)
            r.field(QLatin1String(pszKey), v, static_cast<T>(d));
    }
    // Texts of these groups are channel names and unit texts.
    template <typename D>
    void operator()(unsigned uWrite, unsigned uRead, const char* pszKey, QString& s, D)
    {
        if ((uWrite | uRead) & uKind)
            r.field(QLatin1String(pszKey), s, SetupDisplayGroups::kMaxChannelNameLength);
    }
    // The default is ignored for lists, so the tables pass a plain 0 there. The same goes for
    // texts, byte arrays and rectangles.
    template <typename D>
    void operator()(unsigned uWrite, unsigned uRead, const char* pszKey, QStringList& ls, D)
    {
        if (!((uWrite | uRead) & uKind))
            return;
        // A missing key gives an empty list. A lone text also works, as toStringList turns it into
        // a list with one entry.
        ls = r.f.value(QLatin1String(pszKey)).toStringList();
        if (static_cast<uint32_t>(ls.size()) > SetupDisplayGroups::kMaxChannelNames) {
            qWarning().noquote() << "Setup file:" << sWhere(r.f, pszKey) << "names" << ls.size()
                                 << "channels; the first" << SetupDisplayGroups::kMaxChannelNames << "are read";
            // Shortened before the loop below, so that only names which are kept get cleaned.
            ls = ls.mid(0, static_cast<int>(SetupDisplayGroups::kMaxChannelNames));
        }
        // Taken by reference because each name is replaced in place by its cleaned text.
        for (QString& s : ls)
            s = SetupGroupIO::sCleanText(s, SetupDisplayGroups::kMaxChannelNameLength, sWhere(r.f, pszKey));
    }
    template <typename D>
    void operator()(unsigned uWrite, unsigned uRead, const char* pszKey, QByteArray& ay, D)
    {
        if (!((uWrite | uRead) & uKind))
            return;
        ay = r.f.value(QLatin1String(pszKey)).toByteArray();
        // The displays decode these streams; a value no display writes is
        // dropped whole rather than handed on.
        if (ay.size() > SetupDisplayGroups::kMaxByteArray) {
            qWarning().noquote() << "Setup file:" << sWhere(r.f, pszKey) << "holds" << ay.size()
                                 << "bytes, more than" << SetupDisplayGroups::kMaxByteArray << "; read as empty";
            ay.clear();
        }
    }
    template <typename D>
    void operator()(unsigned uWrite, unsigned uRead, const char* pszKey, QRect& o, D)
    {
        // A missing key gives a null rectangle.
        if ((uWrite | uRead) & uKind)
            o = r.f.value(QLatin1String(pszKey), QRect()).toRect();
    }
};

// Rows that several kinds' tables share, each in its place in the writer's
// order of every kind that has it.
template <typename IO, typename Rec>
void vZoomXKeys(IO& k, Rec& o)
{
    // The mask kAll lets each kind write and read the row. Where the kinds sharing the analog
    // record differ, the narrower masks in vAnalogKeys decide.
    k(kAll, 0, "ZoomMinX", o.dZoomMinX, 0.0);
    k(kAll, 0, "ZoomMaxX", o.dZoomMaxX, 0.0);
    k(kAll, 0, "ZoomNumXTicks", o.lZoomNumXTicks, 0);
}

template <typename IO, typename Rec>
void vZoomYKeys(IO& k, Rec& o)
{
    k(kAll, 0, "ZoomMinY", o.dZoomMinY, 0.0);
    k(kAll, 0, "ZoomMaxY", o.dZoomMaxY, 0.0);
    k(kAll, 0, "ZoomNumYTicks", o.lZoomNumYTicks, 0);
}

template <typename IO, typename Rec>
void vShowKeys(IO& k, Rec& o)
{
    k(kAll, 0, "ChNamesList", o.oChNamesList, 0);
    k(kAll, 0, "ShowChannels", o.bShowChannels, true);
    k(kAll, 0, "ShowProgressBar", o.bShowProgressBar, true);
    k(kAll, 0, "ShowGrid", o.bShowGrid, true);
}

template <typename IO, typename Rec>
void vCommentKeys(IO& k, Rec& o)
{
    k(kAll, 0, "DisplayComments", o.oDisplayComments, 0);
    k(kAll, 0, "ChannelComments", o.oChannelComments, 0);
    k(kAll, 0, "ShowComments", o.bShowComments, true);
}

template <typename IO, typename Rec>
void vCursorXYKeys(IO& k, Rec& o)
{
    // Both coordinates of both cursors. The digital table does not use this helper, as it stores
    // only the X positions.
    k(kAll, 0, "CursorAPosX", o.dCursorAPosX, 0.0);
    k(kAll, 0, "CursorAPosY", o.dCursorAPosY, 0.0);
    k(kAll, 0, "CursorBPosX", o.dCursorBPosX, 0.0);
    k(kAll, 0, "CursorBPosY", o.dCursorBPosY, 0.0);
}

// The analog record's own keys in the writer's order, with the kinds that
// write them, the kinds that only read them, and the reader's default.
// X-Y groups read the trigger-level and bookmark keys their writer leaves
// out, so their defaults apply there.
template <typename IO, typename Rec>
void vAnalogKeys(IO& k, Rec& o)
{
    // Serves analog, FFT, histogram and X-Y groups alike; the kind bit held by k picks the rows. A
    // new row needs its write mask and, for kinds that should only read it, its read mask.
    vZoomXKeys(k, o);
    vZoomYKeys(k, o);
    vShowKeys(k, o);
    k(kAnalog, 0, "ShowTrigLine", o.bShowTrigLine, true);
    k(kAnalog, kXY, "ShowTrigLevels", o.bShowTrigLevels, true);
    k(kAnalog, 0, "ShowTimestamp", o.bShowTimestamp, true);
    k(kAnalog, 0, "ShowSegmentBorders", o.bShowSegmentBorders, false);
    k(kAll, 0, "CursorMode", o.bCursorMode, false);
    k(kAll, 0, "HistoryMode", o.bHistoryMode, false);
    // X-Y is in neither mask, so an X-Y group does not touch this field and the record's initial
    // value stays.
    k(kAnalog | kFFT | kHistogram, 0, "ZoomRectMode", o.lZoomRectMode, 0);
    k(kAnalog | kFFT | kHistogram, 0, "ZoomScaleMode", o.bZoomScaleMode, false);
    // Only histogram groups write or read this row.
    k(kHistogram, 0, "TabMode", o.bTabMode, false);
    k(kAnalog, 0, "SpreadYAxis", o.bSpreadYAxis, false);
    k(kAnalog, 0, "IgnoreTimestamps", o.bIgnoreTimestamps, false);
    k(kAnalog | kFFT | kHistogram, kXY, "ShowZoomBookmarks", o.bShowZoomBookmarks, true);
    k(kAnalog | kFFT | kHistogram, kXY, "ZoomBookmarks", o.oZoomBookmarks, 0);
    vCommentKeys(k, o);
    k(kAll, 0, "DimBackgroundChannels", o.bDimBackgroundChannels, false);
    k(kAnalog, 0, "StreamModeSpan", o.dwStreamModeSpan, 0u);
    // Defaults to 1, while the span above defaults to 0.
    k(kAnalog, 0, "StreamModeUpdate", o.dwStreamModeUpdate, 1u);
    vCursorXYKeys(k, o);
    k(kAnalog, 0, "TrigPosInterpolation", o.bTrigPosInterpolation, false);
}

// Used only with the kind kAll, so each row is written and read. The record has no Y zoom here and
// stores cursor positions for X alone.
template <typename IO, typename Rec>
void vDigitalKeys(IO& k, Rec& o)
{
    vZoomXKeys(k, o);
    vShowKeys(k, o);
    k(kAll, 0, "ShowTrigLine", o.bShowTrigLine, true);
    k(kAll, 0, "ShowTimestamp", o.bShowTimestamp, true);
    k(kAll, 0, "ShowSegmentBorders", o.bShowSegmentBorders, false);
    k(kAll, 0, "CursorMode", o.bCursorMode, false);
    k(kAll, 0, "HistoryMode", o.bHistoryMode, false);
    k(kAll, 0, "ZoomRectMode", o.lZoomRectMode, 0);
    k(kAll, 0, "IgnoreTimestamps", o.bIgnoreTimestamps, false);
    k(kAll, 0, "ShowZoomBookmarks", o.bShowZoomBookmarks, true);
    k(kAll, 0, "ZoomBookmarks", o.oZoomBookmarks, 0);
    vCommentKeys(k, o);
    k(kAll, 0, "DrawHighLevelShade", o.bDrawHighLevelShade, false);
    k(kAll, 0, "SplitterState", o.oSplitterState, 0);
    k(kAll, 0, "CursorAPosX", o.dCursorAPosX, 0.0);
    k(kAll, 0, "CursorBPosX", o.dCursorBPosX, 0.0);
    k(kAll, 0, "ActiveCursor", o.lActiveCursor, 0);
}

// Also used only with kAll. The scales of the single channels are not in this table:
// vWriteSpreadDisplays and vReadSpreadDisplays handle them in nested groups after these keys.
template <typename IO, typename Rec>
void vSpreadKeys(IO& k, Rec& o)
{
    vZoomXKeys(k, o);
    vZoomYKeys(k, o);
    vShowKeys(k, o);
    k(kAll, 0, "ShowTrigLine", o.bShowTrigLine, true);
    k(kAll, 0, "ShowTrigLevels", o.bShowTrigLevels, true);
    k(kAll, 0, "ShowTimestamp", o.bShowTimestamp, true);
    k(kAll, 0, "ShowSegmentBorders", o.bShowSegmentBorders, false);
    k(kAll, 0, "CursorMode", o.bCursorMode, false);
    k(kAll, 0, "HistoryMode", o.bHistoryMode, false);
    k(kAll, 0, "ZoomRectMode", o.lZoomRectMode, 0);
    k(kAll, 0, "ZoomScaleMode", o.bZoomScaleMode, false);
    k(kAll, 0, "SpreadYAxis", o.bSpreadYAxis, false);
    k(kAll, 0, "IgnoreTimestamps", o.bIgnoreTimestamps, false);
    k(kAll, 0, "ShowZoomBookmarks", o.bShowZoomBookmarks, true);
    k(kAll, 0, "ZoomBookmarks", o.oZoomBookmarks, 0);
    vCommentKeys(k, o);
    k(kAll, 0, "ChAreaSplitterState", o.oChAreaSplitterState, 0);
    k(kAll, 0, "ChLabelSplitterState", o.oChLabelSplitterState, 0);
    k(kAll, 0, "NrOfChLabels", o.lNrOfChLabels, 0);
    k(kAll, 0, "StreamModeSpan", o.dwStreamModeSpan, 0u);
    k(kAll, 0, "StreamModeUpdate", o.dwStreamModeUpdate, 1u);
    vCursorXYKeys(k, o);
}

// One spread scale's keys, without the name (the map key).
template <typename IO, typename Rec>
void vSpreadChannelKeys(IO& k, Rec& o)
{
    // Runs with the channel's own subgroup open; outside it, the keys of different channels would
    // overwrite each other.
    k(kAll, 0, "Valid", o.bValid, false);
    k(kAll, 0, "ValuePerDiv", o.dValuePerDiv, 0.0);
    k(kAll, 0, "ValuePerDiv_mV", o.dValuePerDiv_mV, 0.0);
    k(kAll, 0, "DataCalcZeroLinePixPos", o.lDataCalcZeroLinePixPos, 0);
    k(kAll, 0, "SpreadAreaTop", o.lSpreadAreaTop, 0);
    k(kAll, 0, "SpreadAreaBottom", o.lSpreadAreaBottom, 0);
    k(kAll, 0, "OffsetZeroLine", o.lOffsetZeroLine, 0);
    k(kAll, 0, "BaseUnitPerDiv", o.sBaseUnitPerDiv, 0);
    k(kAll, 0, "OffsetMultiToDiv", o.dOffsetMultiToDiv, 0.0);
    // Both step sizes read as 0.5 when absent, unlike the other numbers of this table, which read
    // as 0.
    k(kAll, 0, "OffsetStepSizePlus", o.dOffsetStepSizePlus, 0.5);
    k(kAll, 0, "OffsetStepSizeMinus", o.dOffsetStepSizeMinus, 0.5);
}

// The colour roles of a palette in file order, with the colour a palette
// subgroup without the key gets.
struct ColorRole
{
    const char* pszKey;
    // A pointer to member, so one loop can reach a different list of the display record for each
    // role.
    QVector<QColor> QVX_DisplaySetup::*pvoList;
    QRgb rgbDefault;
};
// The palette writer and reader both loop over this table, so a new role needs one row here and a
// matching list in QVX_DisplaySetup. Entry i of each list belongs to palette i.
const ColorRole aoColorRoles[] = {
    {"BackgroundColor", &QVX_DisplaySetup::voBackgroundColor, qRgb(0, 0, 0)},
    {"GridColor", &QVX_DisplaySetup::voGridColor, qRgb(0, 128, 0)},
    {"GridSmallColor", &QVX_DisplaySetup::voGridSmallColor, qRgb(10, 60, 10)},
    {"TriggerlineColor", &QVX_DisplaySetup::voTriggerlineColor, qRgb(255, 0, 0)},
    {"ZeroLineColor", &QVX_DisplaySetup::voZeroLineColor, qRgb(0, 255, 0)},
    {"CursorAColor", &QVX_DisplaySetup::voCursorAColor, qRgb(255, 0, 0)},
    {"CursorBColor", &QVX_DisplaySetup::voCursorBColor, qRgb(0, 0, 255)},
    {"TextAxisXColor", &QVX_DisplaySetup::voTextAxisXColor, qRgb(255, 255, 255)},
    {"TextAxisYColor", &QVX_DisplaySetup::voTextAxisYColor, qRgb(255, 255, 255)},
    {"TimestampColor", &QVX_DisplaySetup::voTimestampColor, qRgb(160, 160, 164)},
    {"CommentTextColor", &QVX_DisplaySetup::voCommentTextColor, qRgb(255, 255, 255)},
};

// The group names of a kind in the order of their numbers, at most one
// type's worth of displays.
QStringList lsKindGroups(const SetupReadContext& oContext, const char* pszKind)
{
    // Displays are found by their group names and not by a stored count, so a gap in the numbers
    // does not end the list: AnalogDisplay0 and AnalogDisplay2 give two entries.
    QStringList ls = SetupRecord::oGetNumberedGroups(oContext.lsTopGroups, QLatin1String(pszKind));
    const uint32_t dwCap = QVX_SetupFileLimits::kMaxDisplaysOfType;
    if (static_cast<uint32_t>(ls.size()) > dwCap) {
        qWarning().noquote() << "Setup file:" << ls.size() << pszKind << "groups; the first" << dwCap << "are read";
        ls = ls.mid(0, static_cast<int>(dwCap));
    }
    return ls;
}

// The group loop both directions share: group i of the list is
// "<kind>i", its keys are fnKeys' table for kind uKind; on reading, the
// title defaults to the kind's own with the sorted position.
template <typename Rec, typename KeysFn>
void vWriteKind(QSettings& oFile, const QVector<Rec>& voList, const char* pszGroup, unsigned uKind, KeysFn fnKeys)
{
    KeyWriter k{{oFile}, uKind};
    // No count is written, as lsKindGroups finds the displays by name. Numbers are given afresh
    // from the list position, so gaps in a file that was read close when the record is written
    // again.
    for (int i = 0; i < voList.size(); ++i) {
        oFile.beginGroup(sKey(pszGroup, static_cast<uint32_t>(i)));
        // Both parts go into the same open group: first the keys shared by all displays, then
        // those of the kind.
        SetupDisplayGroups::vWriteDisplayCommon(oFile, voList.at(i));
        fnKeys(k, voList.at(i));
        oFile.endGroup();
    }
}

// Goes through the groups in the order of their numbers and appends one record for each. The group
// is opened under its name from the file, while j is only the position in the sorted list.
template <typename Rec, typename KeysFn>
void vReadKind(const SetupReadContext& oContext, QVector<Rec>& voList, const char* pszKind, const char* pszTitle,
               unsigned uKind, KeysFn fnKeys)
{
    QSettings& oFile = oContext.oFile;
    KeyReader k{{oFile}, uKind};
    const QStringList lsGroups = lsKindGroups(oContext, pszKind);
    for (int j = 0; j < lsGroups.size(); ++j) {
        Rec o;
        oFile.beginGroup(lsGroups.at(j));
        SetupDisplayGroups::vReadDisplayCommon(oFile, o, oContext.bReadHistoryPixmap);
        // The title is read here and not in vReadDisplayCommon because its default needs the
        // kind's text and the position. If AnalogDisplay5 is the only analog group and has no
        // title, it becomes "Analog Display (0)".
        o.sTitle = oFile.value(QStringLiteral("DisplayTitle"), QString::fromLatin1(pszTitle).arg(j)).toString();
        fnKeys(k, o);
        oFile.endGroup();
        voList.append(o);
    }
}

// The kinds' key tables after the common keys (both directions).
const auto fnAnalogKindKeys = [](auto& k, auto& o) {
    vAnalogKeys(k, o);
    k(kAll, 0, "HideYScale", o.bHideYScale, false);
};
// An FFT record goes through the analog table too, where the bit kFFT drops rows such as
// ShowTrigLine, and adds its own axis key.
const auto fnFFTKindKeys = [](auto& k, auto& o) {
    vAnalogKeys(k, o);
    k(kFFT, 0, "LogarithmicXAxis", o.bLogXAxis, false);
    k(kAll, 0, "HideYScale", o.bHideYScale, false);
};
// Wraps the function template in a generic lambda, so that vWriteKind and vReadKind can both be
// handed the same object.
const auto fnDigitalKindKeys = [](auto& k, auto& o) { vDigitalKeys(k, o); };

// The keys of every display group before and after its colour palettes,
// with the reader's defaults; lAxisFontSize is the reader's default of the
// axis font size (the application font's).
template <typename IO, typename Rec>
void vWindowKeys(IO& k, Rec& o, int32_t lAxisFontSize)
{
    k(kAll, 0, "X", o.dwX, 0u);
    k(kAll, 0, "Y", o.dwY, 0u);
    k(kAll, 0, "Width", o.dwWidth, 0u);
    k(kAll, 0, "Height", o.dwHeight, 0u);
    k(kAll, 0, "WinState", o.dwWinState, 0u);
    // Without the key the group id is -1 and not 0.
    k(kAll, 0, "SyncGroupID", o.lSyncGroupId, -1);
    k(kAll, 0, "SampleDrawMode", o.lSampleDrawMode, 0);
    k(kAll, 0, "DataLineWidth", o.lDataLineWidth, 1);
    k(kAll, 0, "CursorLineWidth", o.lCursorLineWidth, 1);
    k(kAll, 0, "ChannelCommentPaintMode", o.lChannelCommentPaintMode, 0);
    k(kAll, 0, "DisplayCommentPaintMode", o.lDisplayCommentPaintMode, 0);
    k(kAll, 0, "CommentFontSize", o.lCommentFontSize, 12);
    k(kAll, 0, "CommentLineWidth", o.lCommentLineWidth, 1);
    // The default comes from the caller, as it depends on the running application and cannot be a
    // constant in the table.
    k(kAll, 0, "AxisFontSize", o.lAxisFontSize, lAxisFontSize);
    k(kAll, 0, "TearOffZoomBookmarksMenu", o.bTearOffZoomBookmarksMenu, false);
}

template <typename IO, typename Rec>
void vLockedCursorKeys(IO& k, Rec& o)
{
    // A missing key gives -1, so it can be told from a stored channel id of 0.
    k(kAll, 0, "LockedCursorAChId", o.lLockedCursorAChId, -1);
    k(kAll, 0, "LockedCursorBChId", o.lLockedCursorBChId, -1);
}

// After the history picture.
template <typename IO, typename Rec>
void vFloatingKeys(IO& k, Rec& o)
{
    k(kAll, 0, "Floating", o.bFloating, false);
    k(kAll, 0, "FloatingWindowGeometry", o.oFloatingWindowGeometry, 0);
    k(kAll, 0, "FloatingWindowMaximized", o.bFloatingWindowMaximized, false);
}

}  // namespace

// Expects the display's group to be open already and leaves it open. The kind is kAll, since the
// rows used here do not differ between kinds.
void SetupDisplayGroups::vWriteDisplayCommon(QSettings& oFile, const QVX_DisplaySetup& o)
{
    KeyWriter k{{oFile}, kAll};
    k.w.field(QStringLiteral("DisplayTitle"), o.sTitle);
    // The 0 stands in for the axis font default, which the writer ignores.
    vWindowKeys(k, o, 0);
    k.w.u(QStringLiteral("NumberColorPalettes"), o.dwNrOfColorPalettes);
    k.w.u(QStringLiteral("ActiveColorPalette"), o.dwActiveColorPalette);
    // Palettes are subgroups inside the display's group, such as AnalogDisplay0/ColorPalette1.
    for (uint32_t i = 0; i < o.dwNrOfColorPalettes; ++i) {
        oFile.beginGroup(sKey("ColorPalette%1", i));
        // value() gives an invalid QColor when a role's list is shorter than the palette count,
        // where at() would go out of range.
        for (const ColorRole& oRole : aoColorRoles)
            k.w.field(QLatin1String(oRole.pszKey), (o.*oRole.pvoList).value(static_cast<int>(i)));
        oFile.endGroup();
    }
    vLockedCursorKeys(k, o);
    oFile.setValue(QStringLiteral("HistoryPixmap"), o.oHistoryPixmap);
    vFloatingKeys(k, o);
}

// Counterpart of vWriteDisplayCommon, called with the display's group open. It reads everything
// written there except the title, which vReadKind adds afterwards.
void SetupDisplayGroups::vReadDisplayCommon(QSettings& oFile, QVX_DisplaySetup& o, bool bReadHistoryPixmap)
{
    KeyReader k{{oFile}, kAll};
    // The point size can be fractional and is rounded to the nearest whole number: 9.75 becomes
    // 10.
    vWindowKeys(k, o, static_cast<int32_t>(std::lround(QGuiApplication::font().pointSizeF())));
    // The palette lists are as long as the count read, so that a count
    // above the subgroups present gives palettes in the default colours.
    o.dwNrOfColorPalettes = SetupGroupIO::dwReadCount(oFile, QStringLiteral("NumberColorPalettes"),
                                                      SetupDisplayGroups::kMaxColorPalettes, 2);
    // An index beyond the palettes is kept as read: the display ignores it.
    o.dwActiveColorPalette = k.r.u(QStringLiteral("ActiveColorPalette"));
    // The loop below appends, so any palettes the record started with have to go first. Otherwise
    // the file's palette 0 would not sit at index 0, and the lists would be longer than the count.
    for (const ColorRole& oRole : aoColorRoles)
        (o.*oRole.pvoList).clear();
    // With a count of 3 and only ColorPalette0 in the file, palettes 1 and 2 are filled from the
    // default column of aoColorRoles, for instance with a black background.
    for (uint32_t i = 0; i < o.dwNrOfColorPalettes; ++i) {
        oFile.beginGroup(sKey("ColorPalette%1", i));
        for (const ColorRole& oRole : aoColorRoles)
            (o.*oRole.pvoList).append(oFile.value(QLatin1String(oRole.pszKey), QColor(oRole.rgbDefault)).value<QColor>());
        oFile.endGroup();
    }
    vLockedCursorKeys(k, o);
    // Set to null first, so the field is empty both when pictures are not wanted and when the
    // picture is too large.
    o.oHistoryPixmap = QPixmap();
    if (bReadHistoryPixmap) {
        // Fetched only when the caller asks for pictures. A missing key gives a null pixmap of
        // width and height 0, which passes the size test and leaves the field null.
        const QPixmap oPicture = oFile.value(QStringLiteral("HistoryPixmap")).value<QPixmap>();
        if (oPicture.width() > kMaxPictureSide || oPicture.height() > kMaxPictureSide)
            qWarning().noquote() << "Setup file:" << oFile.group() << "holds a history picture of"
                                 << oPicture.width() << "x" << oPicture.height() << "pixels; left out";
        else
            o.oHistoryPixmap = oPicture;
    }
    vFloatingKeys(k, o);
}

// The pattern with %1 is for building names on writing; the reader passes the bare kind name,
// which is matched against the groups present. Both must keep the same stem.
void SetupDisplayGroups::vWriteAnalogDisplays(const SetupRecord& oRecord, QSettings& oFile)
{
    vWriteKind(oFile, oRecord.voAnalogDisplays, "AnalogDisplay%1", kAnalog, fnAnalogKindKeys);
}

void SetupDisplayGroups::vReadAnalogDisplays(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    vReadKind(oContext, oRecord.voAnalogDisplays, "AnalogDisplay", "Analog Display (%1)", kAnalog, fnAnalogKindKeys);
}

void SetupDisplayGroups::vWriteFFTDisplays(const SetupRecord& oRecord, QSettings& oFile)
{
    // The bit kFFT has to match the one in vReadFFTDisplays: with another bit, LogarithmicXAxis
    // would be left out.
    vWriteKind(oFile, oRecord.voFFTDisplays, "FFTDisplay%1", kFFT, fnFFTKindKeys);
}

void SetupDisplayGroups::vReadFFTDisplays(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    vReadKind(oContext, oRecord.voFFTDisplays, "FFTDisplay", "FFT Display (%1)", kFFT, fnFFTKindKeys);
}

void SetupDisplayGroups::vWriteDigitalDisplays(const SetupRecord& oRecord, QSettings& oFile)
{
    // The bit is kAll because vDigitalKeys is used by this kind alone and has nothing to select.
    vWriteKind(oFile, oRecord.voDigitalDisplays, "DigitalDisplay%1", kAll, fnDigitalKindKeys);
}

void SetupDisplayGroups::vReadDigitalDisplays(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    vReadKind(oContext, oRecord.voDigitalDisplays, "DigitalDisplay", "Digital Display (%1)", kAll,
              fnDigitalKindKeys);
}

// Shares its key table with the analog and X-Y displays; the bit kHistogram adds TabMode and drops
// the rows for analog displays only.
void SetupDisplayGroups::vWriteHistogramDisplays(const SetupRecord& oRecord, QSettings& oFile)
{
    vWriteKind(oFile, oRecord.voHistogramDisplays, "HistogramDisplay%1", kHistogram, fnAnalogKindKeys);
}

void SetupDisplayGroups::vReadHistogramDisplays(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    vReadKind(oContext, oRecord.voHistogramDisplays, "HistogramDisplay", "Histogram Display (%1)", kHistogram,
              fnAnalogKindKeys);
}

// Uses its own function for the keys because a spread record also holds a map from channel name to
// scale, which is written as one numbered subgroup per entry.
void SetupDisplayGroups::vWriteSpreadDisplays(const SetupRecord& oRecord, QSettings& oFile)
{
    vWriteKind(oFile, oRecord.voSpreadDisplays, "SpreadDisplay%1", kAll,
               [](KeyWriter& k, const QVX_SpreadDisplaySetup& o) {
                   vSpreadKeys(k, o);
                   k.w.u(QStringLiteral("NrSpreadChSettings"), static_cast<uint32_t>(o.oSpreadChSettings.size()));
                   uint32_t n = 0;
                   // n numbers the entries in the order the map yields them; the channel is
                   // identified by the stored name and not by this number.
                   for (auto it = o.oSpreadChSettings.constBegin(); it != o.oSpreadChSettings.constEnd(); ++it, ++n) {
                       k.w.f.beginGroup(sKey("SpreadChSetting%1", n));
                       // The name is the map key and no member of the scale record, so it is
                       // written here and not by vSpreadChannelKeys.
                       k.w.field(QStringLiteral("ChName"), it.key());
                       // k writes to the settings object whose group was just opened, so the keys
                       // land in places such as SpreadDisplay0/SpreadChSetting2/ValuePerDiv.
                       vSpreadChannelKeys(k, it.value());
                       k.w.f.endGroup();
                   }
               });
}

void SetupDisplayGroups::vReadSpreadDisplays(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    vReadKind(oContext, oRecord.voSpreadDisplays, "SpreadDisplay", "Spread Display (%1)", kAll,
              [](KeyReader& k, QVX_SpreadDisplaySetup& o) {
                  vSpreadKeys(k, o);
                  // Read by number below the count: a missing subgroup gives
                  // an entry in the defaults under the empty name.
                  const uint32_t dwCount =
                      SetupGroupIO::dwReadCount(k.r.f, QStringLiteral("NrSpreadChSettings"), kMaxSpreadChannels);
                  for (uint32_t n = 0; n < dwCount; ++n) {
                      // Created anew for each entry, so a subgroup with missing keys does not
                      // inherit the scale of the previous channel.
                      SpreadChannelSetup oEntry;
                      QString sName;
                      k.r.f.beginGroup(sKey("SpreadChSetting%1", n));
                      k.r.field(QStringLiteral("ChName"), sName, kMaxChannelNameLength);
                      vSpreadChannelKeys(k, oEntry);
                      k.r.f.endGroup();
                      // An equal name replaces the earlier entry. Two missing subgroups therefore
                      // leave a single entry under the empty name, and the map can end up smaller
                      // than the count.
                      o.oSpreadChSettings.insert(sName, oEntry);
                  }
              });
}

// With the bit kXY the trigger-level and zoom bookmark rows are not written, because X-Y appears
// only in their read masks.
void SetupDisplayGroups::vWriteXYDisplays(const SetupRecord& oRecord, QSettings& oFile)
{
    vWriteKind(oFile, oRecord.voXYDisplays, "XYDisplay%1", kXY, fnAnalogKindKeys);
}

void SetupDisplayGroups::vReadXYDisplays(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    // Here the read masks take effect: if the file has no ShowTrigLevels or ShowZoomBookmarks in
    // the group, both fields are set to true.
    vReadKind(oContext, oRecord.voXYDisplays, "XYDisplay", "XY Display (%1)", kXY, fnAnalogKindKeys);
}
