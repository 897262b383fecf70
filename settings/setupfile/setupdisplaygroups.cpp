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
    return oFile.group() + QLatin1Char('/') + QLatin1String(pszKey);
}

// The key writer of the kind tables: a key whose write mask holds the
// group's kind is written, the others are not.
struct KeyWriter
{
    SetupGroupIO::Writer w;
    unsigned uKind;

    template <typename T, typename D>
    void operator()(unsigned uWrite, unsigned, const char* pszKey, const T& v, D)
    {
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
        if (uWrite & uKind)
            w.f.setValue(QLatin1String(pszKey), ls);
    }
    template <typename D>
    void operator()(unsigned uWrite, unsigned, const char* pszKey, const QByteArray& ay, D)
    {
        if (uWrite & uKind)
            w.f.setValue(QLatin1String(pszKey), ay);
    }
};

// The key reader of the kind tables: a key the group's kind writes or only
// reads is read with its default; the others keep the record's default.
struct KeyReader
{
    SetupGroupIO::Reader r;
    unsigned uKind;

    template <typename T, typename D>
    void operator()(unsigned uWrite, unsigned uRead, const char* pszKey, T& v, D d)
    {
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
    template <typename D>
    void operator()(unsigned uWrite, unsigned uRead, const char* pszKey, QStringList& ls, D)
    {
        if (!((uWrite | uRead) & uKind))
            return;
        ls = r.f.value(QLatin1String(pszKey)).toStringList();
        if (static_cast<uint32_t>(ls.size()) > SetupDisplayGroups::kMaxChannelNames) {
            qWarning().noquote() << "Setup file:" << sWhere(r.f, pszKey) << "names" << ls.size()
                                 << "channels; the first" << SetupDisplayGroups::kMaxChannelNames << "are read";
            ls = ls.mid(0, static_cast<int>(SetupDisplayGroups::kMaxChannelNames));
        }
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
};

// The analog record's own keys in the writer's order, with the kinds that
// write them, the kinds that only read them, and the reader's default.
// X-Y groups read the trigger-level and bookmark keys their writer leaves
// out, so their defaults apply there.
template <typename IO, typename Rec>
void vAnalogKeys(IO& k, Rec& o)
{
    k(kAll, 0, "ZoomMinX", o.dZoomMinX, 0.0);
    k(kAll, 0, "ZoomMaxX", o.dZoomMaxX, 0.0);
    k(kAll, 0, "ZoomNumXTicks", o.lZoomNumXTicks, 0);
    k(kAll, 0, "ZoomMinY", o.dZoomMinY, 0.0);
    k(kAll, 0, "ZoomMaxY", o.dZoomMaxY, 0.0);
    k(kAll, 0, "ZoomNumYTicks", o.lZoomNumYTicks, 0);
    k(kAll, 0, "ChNamesList", o.oChNamesList, 0);
    k(kAll, 0, "ShowChannels", o.bShowChannels, true);
    k(kAll, 0, "ShowProgressBar", o.bShowProgressBar, true);
    k(kAll, 0, "ShowGrid", o.bShowGrid, true);
    k(kAnalog, 0, "ShowTrigLine", o.bShowTrigLine, true);
    k(kAnalog, kXY, "ShowTrigLevels", o.bShowTrigLevels, true);
    k(kAnalog, 0, "ShowTimestamp", o.bShowTimestamp, true);
    k(kAnalog, 0, "ShowSegmentBorders", o.bShowSegmentBorders, false);
    k(kAll, 0, "CursorMode", o.bCursorMode, false);
    k(kAll, 0, "HistoryMode", o.bHistoryMode, false);
    k(kAnalog | kFFT | kHistogram, 0, "ZoomRectMode", o.lZoomRectMode, 0);
    k(kAnalog | kFFT | kHistogram, 0, "ZoomScaleMode", o.bZoomScaleMode, false);
    k(kHistogram, 0, "TabMode", o.bTabMode, false);
    k(kAnalog, 0, "SpreadYAxis", o.bSpreadYAxis, false);
    k(kAnalog, 0, "IgnoreTimestamps", o.bIgnoreTimestamps, false);
    k(kAnalog | kFFT | kHistogram, kXY, "ShowZoomBookmarks", o.bShowZoomBookmarks, true);
    k(kAnalog | kFFT | kHistogram, kXY, "ZoomBookmarks", o.oZoomBookmarks, 0);
    k(kAll, 0, "DisplayComments", o.oDisplayComments, 0);
    k(kAll, 0, "ChannelComments", o.oChannelComments, 0);
    k(kAll, 0, "ShowComments", o.bShowComments, true);
    k(kAll, 0, "DimBackgroundChannels", o.bDimBackgroundChannels, false);
    k(kAnalog, 0, "StreamModeSpan", o.dwStreamModeSpan, 0u);
    k(kAnalog, 0, "StreamModeUpdate", o.dwStreamModeUpdate, 1u);
    k(kAll, 0, "CursorAPosX", o.dCursorAPosX, 0.0);
    k(kAll, 0, "CursorAPosY", o.dCursorAPosY, 0.0);
    k(kAll, 0, "CursorBPosX", o.dCursorBPosX, 0.0);
    k(kAll, 0, "CursorBPosY", o.dCursorBPosY, 0.0);
    k(kAnalog, 0, "TrigPosInterpolation", o.bTrigPosInterpolation, false);
}

template <typename IO, typename Rec>
void vDigitalKeys(IO& k, Rec& o)
{
    k(kAll, 0, "ZoomMinX", o.dZoomMinX, 0.0);
    k(kAll, 0, "ZoomMaxX", o.dZoomMaxX, 0.0);
    k(kAll, 0, "ZoomNumXTicks", o.lZoomNumXTicks, 0);
    k(kAll, 0, "ChNamesList", o.oChNamesList, 0);
    k(kAll, 0, "ShowChannels", o.bShowChannels, true);
    k(kAll, 0, "ShowProgressBar", o.bShowProgressBar, true);
    k(kAll, 0, "ShowGrid", o.bShowGrid, true);
    k(kAll, 0, "ShowTrigLine", o.bShowTrigLine, true);
    k(kAll, 0, "ShowTimestamp", o.bShowTimestamp, true);
    k(kAll, 0, "ShowSegmentBorders", o.bShowSegmentBorders, false);
    k(kAll, 0, "CursorMode", o.bCursorMode, false);
    k(kAll, 0, "HistoryMode", o.bHistoryMode, false);
    k(kAll, 0, "ZoomRectMode", o.lZoomRectMode, 0);
    k(kAll, 0, "IgnoreTimestamps", o.bIgnoreTimestamps, false);
    k(kAll, 0, "ShowZoomBookmarks", o.bShowZoomBookmarks, true);
    k(kAll, 0, "ZoomBookmarks", o.oZoomBookmarks, 0);
    k(kAll, 0, "DisplayComments", o.oDisplayComments, 0);
    k(kAll, 0, "ChannelComments", o.oChannelComments, 0);
    k(kAll, 0, "ShowComments", o.bShowComments, true);
    k(kAll, 0, "DrawHighLevelShade", o.bDrawHighLevelShade, false);
    k(kAll, 0, "SplitterState", o.oSplitterState, 0);
    k(kAll, 0, "CursorAPosX", o.dCursorAPosX, 0.0);
    k(kAll, 0, "CursorBPosX", o.dCursorBPosX, 0.0);
    k(kAll, 0, "ActiveCursor", o.lActiveCursor, 0);
}

template <typename IO, typename Rec>
void vSpreadKeys(IO& k, Rec& o)
{
    k(kAll, 0, "ZoomMinX", o.dZoomMinX, 0.0);
    k(kAll, 0, "ZoomMaxX", o.dZoomMaxX, 0.0);
    k(kAll, 0, "ZoomNumXTicks", o.lZoomNumXTicks, 0);
    k(kAll, 0, "ZoomMinY", o.dZoomMinY, 0.0);
    k(kAll, 0, "ZoomMaxY", o.dZoomMaxY, 0.0);
    k(kAll, 0, "ZoomNumYTicks", o.lZoomNumYTicks, 0);
    k(kAll, 0, "ChNamesList", o.oChNamesList, 0);
    k(kAll, 0, "ShowChannels", o.bShowChannels, true);
    k(kAll, 0, "ShowProgressBar", o.bShowProgressBar, true);
    k(kAll, 0, "ShowGrid", o.bShowGrid, true);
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
    k(kAll, 0, "DisplayComments", o.oDisplayComments, 0);
    k(kAll, 0, "ChannelComments", o.oChannelComments, 0);
    k(kAll, 0, "ShowComments", o.bShowComments, true);
    k(kAll, 0, "ChAreaSplitterState", o.oChAreaSplitterState, 0);
    k(kAll, 0, "ChLabelSplitterState", o.oChLabelSplitterState, 0);
    k(kAll, 0, "NrOfChLabels", o.lNrOfChLabels, 0);
    k(kAll, 0, "StreamModeSpan", o.dwStreamModeSpan, 0u);
    k(kAll, 0, "StreamModeUpdate", o.dwStreamModeUpdate, 1u);
    k(kAll, 0, "CursorAPosX", o.dCursorAPosX, 0.0);
    k(kAll, 0, "CursorAPosY", o.dCursorAPosY, 0.0);
    k(kAll, 0, "CursorBPosX", o.dCursorBPosX, 0.0);
    k(kAll, 0, "CursorBPosY", o.dCursorBPosY, 0.0);
}

// One spread scale's keys, without the name (the map key).
template <typename IO, typename Rec>
void vSpreadChannelKeys(IO& k, Rec& o)
{
    k(kAll, 0, "Valid", o.bValid, false);
    k(kAll, 0, "ValuePerDiv", o.dValuePerDiv, 0.0);
    k(kAll, 0, "ValuePerDiv_mV", o.dValuePerDiv_mV, 0.0);
    k(kAll, 0, "DataCalcZeroLinePixPos", o.lDataCalcZeroLinePixPos, 0);
    k(kAll, 0, "SpreadAreaTop", o.lSpreadAreaTop, 0);
    k(kAll, 0, "SpreadAreaBottom", o.lSpreadAreaBottom, 0);
    k(kAll, 0, "OffsetZeroLine", o.lOffsetZeroLine, 0);
    k(kAll, 0, "BaseUnitPerDiv", o.sBaseUnitPerDiv, 0);
    k(kAll, 0, "OffsetMultiToDiv", o.dOffsetMultiToDiv, 0.0);
    k(kAll, 0, "OffsetStepSizePlus", o.dOffsetStepSizePlus, 0.5);
    k(kAll, 0, "OffsetStepSizeMinus", o.dOffsetStepSizeMinus, 0.5);
}

// The colour roles of a palette in file order, with the colour a palette
// subgroup without the key gets.
struct ColorRole
{
    const char* pszKey;
    QVector<QColor> QVX_DisplaySetup::*pvoList;
    QRgb rgbDefault;
};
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
    QStringList ls = SetupRecord::oGetNumberedGroups(oContext.lsTopGroups, QLatin1String(pszKind));
    const uint32_t dwCap = QVX_SetupFileLimits::kMaxDisplaysOfType;
    if (static_cast<uint32_t>(ls.size()) > dwCap) {
        qWarning().noquote() << "Setup file:" << ls.size() << pszKind << "groups; the first" << dwCap << "are read";
        ls = ls.mid(0, static_cast<int>(dwCap));
    }
    return ls;
}

// The group loop both directions share: group i of the list is
// "<kind>i"; on reading, the title defaults to the kind's own with the
// sorted position.
template <typename Rec, typename KeysFn>
void vWriteKind(QSettings& oFile, const QVector<Rec>& voList, const char* pszGroup, KeysFn fnKeys)
{
    for (int i = 0; i < voList.size(); ++i) {
        oFile.beginGroup(sKey(pszGroup, static_cast<uint32_t>(i)));
        SetupDisplayGroups::vWriteDisplayCommon(oFile, voList.at(i));
        fnKeys(oFile, voList.at(i));
        oFile.endGroup();
    }
}

template <typename Rec, typename KeysFn>
void vReadKind(const SetupReadContext& oContext, QVector<Rec>& voList, const char* pszKind, const char* pszTitle,
               KeysFn fnKeys)
{
    QSettings& oFile = oContext.oFile;
    const QStringList lsGroups = lsKindGroups(oContext, pszKind);
    for (int j = 0; j < lsGroups.size(); ++j) {
        Rec o;
        oFile.beginGroup(lsGroups.at(j));
        SetupDisplayGroups::vReadDisplayCommon(oFile, o, oContext.bReadHistoryPixmap);
        o.sTitle = oFile.value(QStringLiteral("DisplayTitle"), QString::fromLatin1(pszTitle).arg(j)).toString();
        fnKeys(oFile, o);
        oFile.endGroup();
        voList.append(o);
    }
}

void vWriteAnalogKind(QSettings& oFile, const QVX_AnalogDisplaySetup& o, unsigned uKind)
{
    KeyWriter k{{oFile}, uKind};
    vAnalogKeys(k, o);
    k(kAll, 0, "HideYScale", o.bHideYScale, false);
}

void vReadAnalogKind(QSettings& oFile, QVX_AnalogDisplaySetup& o, unsigned uKind)
{
    KeyReader k{{oFile}, uKind};
    vAnalogKeys(k, o);
    k(kAll, 0, "HideYScale", o.bHideYScale, false);
}

}  // namespace

void SetupDisplayGroups::vWriteDisplayCommon(QSettings& oFile, const QVX_DisplaySetup& o)
{
    SetupGroupIO::Writer w{oFile};
    w.field(QStringLiteral("DisplayTitle"), o.sTitle);
    w.u(QStringLiteral("X"), o.dwX);
    w.u(QStringLiteral("Y"), o.dwY);
    w.u(QStringLiteral("Width"), o.dwWidth);
    w.u(QStringLiteral("Height"), o.dwHeight);
    w.u(QStringLiteral("WinState"), o.dwWinState);
    w.i(QStringLiteral("SyncGroupID"), o.lSyncGroupId);
    w.i(QStringLiteral("SampleDrawMode"), o.lSampleDrawMode);
    w.i(QStringLiteral("DataLineWidth"), o.lDataLineWidth);
    w.i(QStringLiteral("CursorLineWidth"), o.lCursorLineWidth);
    w.i(QStringLiteral("ChannelCommentPaintMode"), o.lChannelCommentPaintMode);
    w.i(QStringLiteral("DisplayCommentPaintMode"), o.lDisplayCommentPaintMode);
    w.i(QStringLiteral("CommentFontSize"), o.lCommentFontSize);
    w.i(QStringLiteral("CommentLineWidth"), o.lCommentLineWidth);
    w.i(QStringLiteral("AxisFontSize"), o.lAxisFontSize);
    w.b(QStringLiteral("TearOffZoomBookmarksMenu"), o.bTearOffZoomBookmarksMenu);
    w.u(QStringLiteral("NumberColorPalettes"), o.dwNrOfColorPalettes);
    w.u(QStringLiteral("ActiveColorPalette"), o.dwActiveColorPalette);
    for (uint32_t i = 0; i < o.dwNrOfColorPalettes; ++i) {
        oFile.beginGroup(sKey("ColorPalette%1", i));
        for (const ColorRole& oRole : aoColorRoles)
            w.field(QLatin1String(oRole.pszKey), (o.*oRole.pvoList).value(static_cast<int>(i)));
        oFile.endGroup();
    }
    w.i(QStringLiteral("LockedCursorAChId"), o.lLockedCursorAChId);
    w.i(QStringLiteral("LockedCursorBChId"), o.lLockedCursorBChId);
    oFile.setValue(QStringLiteral("HistoryPixmap"), o.oHistoryPixmap);
    w.b(QStringLiteral("Floating"), o.bFloating);
    oFile.setValue(QStringLiteral("FloatingWindowGeometry"), o.oFloatingWindowGeometry);
    w.b(QStringLiteral("FloatingWindowMaximized"), o.bFloatingWindowMaximized);
}

void SetupDisplayGroups::vReadDisplayCommon(QSettings& oFile, QVX_DisplaySetup& o, bool bReadHistoryPixmap)
{
    SetupGroupIO::Reader r{oFile};
    o.dwX = r.u(QStringLiteral("X"));
    o.dwY = r.u(QStringLiteral("Y"));
    o.dwWidth = r.u(QStringLiteral("Width"));
    o.dwHeight = r.u(QStringLiteral("Height"));
    o.dwWinState = r.u(QStringLiteral("WinState"));
    o.lSyncGroupId = r.i(QStringLiteral("SyncGroupID"), -1);
    o.lDataLineWidth = r.i(QStringLiteral("DataLineWidth"), 1);
    o.lCursorLineWidth = r.i(QStringLiteral("CursorLineWidth"), 1);
    o.lChannelCommentPaintMode = r.i(QStringLiteral("ChannelCommentPaintMode"));
    o.lDisplayCommentPaintMode = r.i(QStringLiteral("DisplayCommentPaintMode"));
    o.lCommentFontSize = r.i(QStringLiteral("CommentFontSize"), 12);
    o.lCommentLineWidth = r.i(QStringLiteral("CommentLineWidth"), 1);
    o.lAxisFontSize =
        r.i(QStringLiteral("AxisFontSize"), static_cast<int32_t>(std::lround(QGuiApplication::font().pointSizeF())));
    o.lSampleDrawMode = r.i(QStringLiteral("SampleDrawMode"));
    o.bTearOffZoomBookmarksMenu = r.b(QStringLiteral("TearOffZoomBookmarksMenu"));
    // The palette lists are as long as the count read, so that a count
    // above the subgroups present gives palettes in the default colours.
    o.dwNrOfColorPalettes = SetupGroupIO::dwReadCount(oFile, QStringLiteral("NumberColorPalettes"),
                                                      SetupDisplayGroups::kMaxColorPalettes, 2);
    // An index beyond the palettes is kept as read: the display ignores it.
    o.dwActiveColorPalette = r.u(QStringLiteral("ActiveColorPalette"));
    for (const ColorRole& oRole : aoColorRoles)
        (o.*oRole.pvoList).clear();
    for (uint32_t i = 0; i < o.dwNrOfColorPalettes; ++i) {
        oFile.beginGroup(sKey("ColorPalette%1", i));
        for (const ColorRole& oRole : aoColorRoles)
            (o.*oRole.pvoList).append(oFile.value(QLatin1String(oRole.pszKey), QColor(oRole.rgbDefault)).value<QColor>());
        oFile.endGroup();
    }
    o.lLockedCursorAChId = r.i(QStringLiteral("LockedCursorAChId"), -1);
    o.lLockedCursorBChId = r.i(QStringLiteral("LockedCursorBChId"), -1);
    o.oHistoryPixmap = QPixmap();
    if (bReadHistoryPixmap) {
        const QPixmap oPicture = oFile.value(QStringLiteral("HistoryPixmap")).value<QPixmap>();
        if (oPicture.width() > kMaxPictureSide || oPicture.height() > kMaxPictureSide)
            qWarning().noquote() << "Setup file:" << oFile.group() << "holds a history picture of"
                                 << oPicture.width() << "x" << oPicture.height() << "pixels; left out";
        else
            o.oHistoryPixmap = oPicture;
    }
    o.bFloating = r.b(QStringLiteral("Floating"));
    o.oFloatingWindowGeometry = oFile.value(QStringLiteral("FloatingWindowGeometry"), QRect()).toRect();
    o.bFloatingWindowMaximized = r.b(QStringLiteral("FloatingWindowMaximized"));
}

void SetupDisplayGroups::vWriteAnalogDisplays(const SetupRecord& oRecord, QSettings& oFile)
{
    vWriteKind(oFile, oRecord.voAnalogDisplays, "AnalogDisplay%1",
               [](QSettings& f, const QVX_AnalogDisplaySetup& o) { vWriteAnalogKind(f, o, kAnalog); });
}

void SetupDisplayGroups::vReadAnalogDisplays(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    vReadKind(oContext, oRecord.voAnalogDisplays, "AnalogDisplay", "Analog Display (%1)",
              [](QSettings& f, QVX_AnalogDisplaySetup& o) { vReadAnalogKind(f, o, kAnalog); });
}

void SetupDisplayGroups::vWriteFFTDisplays(const SetupRecord& oRecord, QSettings& oFile)
{
    vWriteKind(oFile, oRecord.voFFTDisplays, "FFTDisplay%1", [](QSettings& f, const QVX_FFTDisplaySetup& o) {
        KeyWriter k{{f}, kFFT};
        vAnalogKeys(k, o);
        k(kFFT, 0, "LogarithmicXAxis", o.bLogXAxis, false);
        k(kAll, 0, "HideYScale", o.bHideYScale, false);
    });
}

void SetupDisplayGroups::vReadFFTDisplays(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    vReadKind(oContext, oRecord.voFFTDisplays, "FFTDisplay", "FFT Display (%1)",
              [](QSettings& f, QVX_FFTDisplaySetup& o) {
                  KeyReader k{{f}, kFFT};
                  vAnalogKeys(k, o);
                  k(kFFT, 0, "LogarithmicXAxis", o.bLogXAxis, false);
                  k(kAll, 0, "HideYScale", o.bHideYScale, false);
              });
}

void SetupDisplayGroups::vWriteDigitalDisplays(const SetupRecord& oRecord, QSettings& oFile)
{
    vWriteKind(oFile, oRecord.voDigitalDisplays, "DigitalDisplay%1",
               [](QSettings& f, const QVX_DigitalDisplaySetup& o) {
                   KeyWriter k{{f}, kAll};
                   vDigitalKeys(k, o);
               });
}

void SetupDisplayGroups::vReadDigitalDisplays(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    vReadKind(oContext, oRecord.voDigitalDisplays, "DigitalDisplay", "Digital Display (%1)",
              [](QSettings& f, QVX_DigitalDisplaySetup& o) {
                  KeyReader k{{f}, kAll};
                  vDigitalKeys(k, o);
              });
}

void SetupDisplayGroups::vWriteHistogramDisplays(const SetupRecord& oRecord, QSettings& oFile)
{
    vWriteKind(oFile, oRecord.voHistogramDisplays, "HistogramDisplay%1",
               [](QSettings& f, const QVX_AnalogDisplaySetup& o) { vWriteAnalogKind(f, o, kHistogram); });
}

void SetupDisplayGroups::vReadHistogramDisplays(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    vReadKind(oContext, oRecord.voHistogramDisplays, "HistogramDisplay", "Histogram Display (%1)",
              [](QSettings& f, QVX_AnalogDisplaySetup& o) { vReadAnalogKind(f, o, kHistogram); });
}

void SetupDisplayGroups::vWriteSpreadDisplays(const SetupRecord& oRecord, QSettings& oFile)
{
    vWriteKind(oFile, oRecord.voSpreadDisplays, "SpreadDisplay%1", [](QSettings& f, const QVX_SpreadDisplaySetup& o) {
        KeyWriter k{{f}, kAll};
        vSpreadKeys(k, o);
        k.w.u(QStringLiteral("NrSpreadChSettings"), static_cast<uint32_t>(o.oSpreadChSettings.size()));
        uint32_t n = 0;
        for (auto it = o.oSpreadChSettings.constBegin(); it != o.oSpreadChSettings.constEnd(); ++it, ++n) {
            f.beginGroup(sKey("SpreadChSetting%1", n));
            k.w.field(QStringLiteral("ChName"), it.key());
            vSpreadChannelKeys(k, it.value());
            f.endGroup();
        }
    });
}

void SetupDisplayGroups::vReadSpreadDisplays(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    vReadKind(oContext, oRecord.voSpreadDisplays, "SpreadDisplay", "Spread Display (%1)",
              [](QSettings& f, QVX_SpreadDisplaySetup& o) {
                  KeyReader k{{f}, kAll};
                  vSpreadKeys(k, o);
                  // Read by number below the count: a missing subgroup gives
                  // an entry in the defaults under the empty name.
                  const uint32_t dwCount =
                      SetupGroupIO::dwReadCount(f, QStringLiteral("NrSpreadChSettings"), kMaxSpreadChannels);
                  for (uint32_t n = 0; n < dwCount; ++n) {
                      SpreadChannelSetup oEntry;
                      QString sName;
                      f.beginGroup(sKey("SpreadChSetting%1", n));
                      k.r.field(QStringLiteral("ChName"), sName, kMaxChannelNameLength);
                      vSpreadChannelKeys(k, oEntry);
                      f.endGroup();
                      o.oSpreadChSettings.insert(sName, oEntry);
                  }
              });
}

void SetupDisplayGroups::vWriteXYDisplays(const SetupRecord& oRecord, QSettings& oFile)
{
    vWriteKind(oFile, oRecord.voXYDisplays, "XYDisplay%1",
               [](QSettings& f, const QVX_AnalogDisplaySetup& o) { vWriteAnalogKind(f, o, kXY); });
}

void SetupDisplayGroups::vReadXYDisplays(SetupRecord& oRecord, const SetupReadContext& oContext)
{
    vReadKind(oContext, oRecord.voXYDisplays, "XYDisplay", "XY Display (%1)",
              [](QSettings& f, QVX_AnalogDisplaySetup& o) { vReadAnalogKind(f, o, kXY); });
}
