// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/usersettings/usersettingsfile.h"

#include <QSettings>

#include "settings/qvx_displaycolorpalettes.h"
#include "settings/qvx_settings.h"

namespace QVX_UserSettingsFile
{

const std::vector<ST_InternalKey> &voInternalKeys()
{
    static const std::vector<ST_InternalKey> vo = {
        {"InternalGUIDrawRawDataInfo", 1000},
        {"InternalGUIDrawCustomRawDataInfo", 1002},
        {"InternalGUIUnlimitedZoom", 1001},
    };
    return vo;
}

const std::vector<ST_OptionKey> &voOptionKeys()
{
    static const std::vector<ST_OptionKey> vo = {
        {"AskForTimestampAct", KeyType::Bool, 1, &QVX_Settings::m_bAskForTimestampAct, nullptr, nullptr, nullptr},
        {"SetTimestampAct", KeyType::Bool, 0, &QVX_Settings::m_bSetTimestampAct, nullptr, nullptr, nullptr},
        {"EnableChAfterDataAssign", KeyType::Bool, 1, &QVX_Settings::m_bEnableChAfterDataAssign, nullptr, nullptr, nullptr},
        {"AddEnabledChToDisp", KeyType::Bool, 1, &QVX_Settings::m_bAddEnabledChToDisp, nullptr, nullptr, nullptr},
        {"RemoveDisabledChFromDisp", KeyType::Bool, 1, &QVX_Settings::m_bRemoveDisabledChFromDisp, nullptr, nullptr, nullptr},
        {"AddImportedChToDisp", KeyType::Bool, 0, &QVX_Settings::m_bAddImportedChToDisp, nullptr, nullptr, nullptr},
        {"PopupChNamesFadeOut", KeyType::UInt, 1, nullptr, &QVX_Settings::m_dwPopupChNamesFadeOut, nullptr, nullptr},
        {"VisualRangeMaxChDigital", KeyType::Bool, 0, &QVX_Settings::m_bVisualRangeMaxChDigital, nullptr, nullptr, nullptr},
        {"VisualRangeMaxChSpread", KeyType::Bool, 0, &QVX_Settings::m_bVisualRangeMaxChSpread, nullptr, nullptr, nullptr},
        {"HandlePixHeightSpread", KeyType::UInt, 1, nullptr, &QVX_Settings::m_dwHandlePixHeightSpread, nullptr, nullptr},
        {"FifoOnlineDataLimitMBs", KeyType::UInt, 30, nullptr, &QVX_Settings::m_dwFifoOnlineDataLimitMBs, nullptr, nullptr},
        {"AskDisableFifoOnlineData", KeyType::Bool, 1, &QVX_Settings::m_bAskDisableFifoOnlineData, nullptr, nullptr, nullptr},
        {"FifoOnlineDataEnabled", KeyType::Bool, 1, &QVX_Settings::m_bFifoOnlineDataEnabled, nullptr, nullptr, nullptr},
        {"DisplayChannelConversion", KeyType::Bool, 0, &QVX_Settings::m_bDisplayChannelConversion, nullptr, nullptr, nullptr},
        {"WarnOnFineClockEnable", KeyType::Bool, 1, &QVX_Settings::m_bWarnOnFineClockEnable, nullptr, nullptr, nullptr},
        {"OpenGeneratedTemplate", KeyType::Bool, 1, &QVX_Settings::m_bOpenGeneratedTemplate, nullptr, nullptr, nullptr},
        {"AskForProjectFileDelete", KeyType::Bool, 1, &QVX_Settings::m_bAskForProjectFileDelete, nullptr, nullptr, nullptr},
        {"AskForFunctionReplace", KeyType::Bool, 1, &QVX_Settings::m_bAskForFunctionReplace, nullptr, nullptr, nullptr},
        {"DefaultChannelCommentPaintMode", KeyType::Int, 0, nullptr, nullptr, &QVX_Settings::m_lDefaultChannelCommentPaintMode, nullptr},
        {"DefaultDisplayCommentPaintMode", KeyType::Int, 0, nullptr, nullptr, &QVX_Settings::m_lDefaultDisplayCommentPaintMode, nullptr},
        {"DefaultCommentFontSize", KeyType::Int, 12, nullptr, nullptr, &QVX_Settings::m_lDefaultCommentFontSize, nullptr},
        {"DefaultDataLineWidth", KeyType::Int, 1, nullptr, nullptr, &QVX_Settings::m_lDefaultDataLineWidth, nullptr},
        {"DefaultCursorLineWidth", KeyType::Int, 1, nullptr, nullptr, &QVX_Settings::m_lDefaultCursorLineWidth, nullptr},
        {"DefaultGridLineWidth", KeyType::Int, 1, nullptr, nullptr, &QVX_Settings::m_lDefaultGridLineWidth, nullptr},
        {"DefaultCommentLineWidth", KeyType::Int, 1, nullptr, nullptr, &QVX_Settings::m_lDefaultCommentLineWidth, nullptr},
        {"DefaultDimBackgroundChannels", KeyType::Bool, 0, &QVX_Settings::m_bDefaultDimBackgroundChannels, nullptr, nullptr, nullptr},
        {"MinTimeToShowCalcProgress_ms", KeyType::Int, 1000, nullptr, nullptr, &QVX_Settings::m_lMinTimeToShowCalcProgress, nullptr},
        {"MinTimeToShowDisplayProgress_ms", KeyType::Int, 1000, nullptr, nullptr, &QVX_Settings::m_lMinTimeToShowDisplayProgress, nullptr},
        {"AutoStartBarChartModeOnProgramStart", KeyType::Bool, 0, &QVX_Settings::m_bAutoStartBarChartModeOnProgramStart, nullptr, nullptr, nullptr},
        {"AutoStartBarChartModeAfterAcquisition", KeyType::Bool, 0, nullptr, nullptr, nullptr, &QVX_Settings::m_bAutoStartBarChartModeAfterAcquisition},
        {"UpdateReplayMemsizeToAssignedChannelLength", KeyType::Bool, 1, &QVX_Settings::m_bUpdateReplayMemsizeToAssignedChannelLength, nullptr, nullptr, nullptr},
    };
    return vo;
}

const std::vector<ST_PrintKey> &voPrintKeys()
{
    static const std::vector<ST_PrintKey> vo = {
        {"PrintSelection", KeyType::Int, nullptr, &QVX_PrintSettings::lSelection, nullptr},
        {"ImageQuality", KeyType::Int, nullptr, &QVX_PrintSettings::lImageQuality, nullptr},
        {"ColorPaletteIdx", KeyType::UInt, nullptr, &QVX_PrintSettings::lColorPaletteIdx, nullptr},
        {"PdfOrientation", KeyType::UInt, nullptr, &QVX_PrintSettings::lPdfOrientation, nullptr},
        {"BlackWhite", KeyType::Bool, &QVX_PrintSettings::bBlackWhite, nullptr, nullptr},
        {"ChannelNames", KeyType::Bool, &QVX_PrintSettings::bChannelNames, nullptr, nullptr},
        {"Grid", KeyType::Bool, &QVX_PrintSettings::bGrid, nullptr, nullptr},
        {"TriggerLevels", KeyType::Bool, &QVX_PrintSettings::bTriggerLevels, nullptr, nullptr},
        {"ChannelUnits", KeyType::Bool, &QVX_PrintSettings::bChannelUnits, nullptr, nullptr},
        {"PrintTitle", KeyType::Bool, &QVX_PrintSettings::bPrintTitle, nullptr, nullptr},
        {"PrintFooter", KeyType::Bool, &QVX_PrintSettings::bPrintFooter, nullptr, nullptr},
        {"Cursor", KeyType::Bool, &QVX_PrintSettings::bCursor, nullptr, nullptr},
        {"CursorValues", KeyType::Bool, &QVX_PrintSettings::bCursorValues, nullptr, nullptr},
        {"Comments", KeyType::Bool, &QVX_PrintSettings::bComments, nullptr, nullptr},
        {"PrinterName", KeyType::String, nullptr, nullptr, &QVX_PrintSettings::sPrinterName},
        {"ImageFileType", KeyType::String, nullptr, nullptr, &QVX_PrintSettings::sImageFileType},
        {"PixelWidth", KeyType::UInt, nullptr, &QVX_PrintSettings::lPixelWidth, nullptr},
        {"PixelHeight", KeyType::UInt, nullptr, &QVX_PrintSettings::lPixelHeight, nullptr},
        {"Landscape", KeyType::Bool, &QVX_PrintSettings::bLandscape, nullptr, nullptr},
        {"PaperSize", KeyType::UInt, nullptr, &QVX_PrintSettings::lPaperSize, nullptr},
        {"Title", KeyType::String, nullptr, nullptr, &QVX_PrintSettings::sTitle},
        {"Footer", KeyType::String, nullptr, nullptr, &QVX_PrintSettings::sFooter},
    };
    return vo;
}

const std::vector<ST_Key> &voShortcutKeys()
{
    static const std::vector<ST_Key> vo = {
        {"KeyID", KeyType::Int, 0},
        {"KeyText", KeyType::String, QString()},
        {"KeyMod", KeyType::Int, 0},
        {"Command", KeyType::Int, 0},
        {"CommandText", KeyType::String, QString()},
    };
    return vo;
}

const std::vector<ST_Key> &voReportKeys()
{
    static const std::vector<ST_Key> vo = {
        {"GridShow", KeyType::Bool, false},
        {"GridSnap", KeyType::Bool, false},
        {"GridSize", KeyType::Double, 5.0},
        {"GridColor", KeyType::Colour, QColor(Qt::lightGray)},
        {"GridStyle", KeyType::Int, 1},
        {"ZoomFactor", KeyType::Double, 0.0},
        {"Geometry", KeyType::Bytes, QByteArray()},
        {"SplitterLeft", KeyType::Int, 1},
        {"SplitterRight", KeyType::Int, 1},
    };
    return vo;
}

const std::vector<ST_ToolBarGroup> &voToolBarGroups()
{
    static const std::vector<ST_ToolBarGroup> vo = {
        {"ControlToolbar", true,
         {
          {"SingleNormal", Missing::Shown}, {"BarChartMode", Missing::Hidden}, {"LoopNormal", Missing::Shown},
          {"Stop", Missing::Shown}, {"ForceTrigger", Missing::Shown}, {"Reset", Missing::Hidden},
          {"TrigEnable", Missing::Hidden}, {"EasyGenerator", Missing::Hidden}, {"Calibration", Missing::Hidden}}},
        {"FileToolBar", true,
         {
          {"ProjectNew", Missing::Shown}, {"ProjectNewTemplate", Missing::Shown}, {"ProjectOpen", Missing::Shown},
          {"ProjectSettings", Missing::Shown}, {"ProjectSave", Missing::Shown}, {"ProjectSaveAs", Missing::Hidden},
          {"ProjectSaveAsTemplate", Missing::Hidden}, {"ProjectZip", Missing::Hidden},
          {"ProjectShowNavi", Missing::Shown}, {"ProjectShowInfo", Missing::Shown}, {"SetupLoad", Missing::Shown},
          {"SetupSave", Missing::Shown}, {"SetupSaveAs", Missing::Hidden}, {"LoadSequenceScript", Missing::Hidden},
          {"Print", Missing::Hidden}, {"PrintCursorArea", Missing::Hidden}, {"Screenshot", Missing::Hidden},
          {"ImportQVX", Missing::Hidden}, {"ImportQZB", Missing::Hidden}, {"ImportASCII", Missing::Hidden},
          {"ImportWave", Missing::Hidden}, {"ImportBinary", Missing::Hidden}, {"ExportQVX", Missing::Hidden},
          {"ExportQZB", Missing::Hidden}, {"ExportMatlab", Missing::Hidden}, {"ExportASCII", Missing::Hidden},
          {"ExportWave", Missing::Hidden}, {"ExportBinary", Missing::Hidden}, {"ExportVCD", Missing::Hidden},
          {"FileSettings", Missing::Shown}, {"GenerateReport", Missing::Shown},
          {"GenerateQuickReport", Missing::Shown}, {"ReportDefaultTemplate", Missing::Shown},
          {"EditReportTemplate", Missing::Shown}}},
        {"WinToolbar", false,
         {
          {"NewAnalogDisplay", Missing::Shown}, {"NewFFTDisplay", Missing::Shown},
          {"NewDigitalDisplay", Missing::Shown}, {"NewHistogramDisplay", Missing::Hidden},
          {"NewSpreadDisplay", Missing::Shown}, {"NewXYDisplay", Missing::Shown},
          {"NewMultipleDisplays", Missing::Shown}, {"TileDisplays", Missing::Shown},
          {"TileHDisplays", Missing::Hidden}, {"TileVDisplays", Missing::Hidden},
          {"TileCustomDisplays", Missing::Hidden}, {"CascadeDisplays", Missing::Hidden},
          {"CloseDisplays", Missing::Shown}, {"DuplicateDisplay", Missing::Shown}, {"ToggleSetup", Missing::Shown},
          {"ToggleSetupInfo", Missing::Shown}, {"ToggleSetupInfoPreview", Missing::Shown}}},
        {"AnalogDisplayToolbar", false,
         {
          {"Grid", Missing::Shown}, {"TrigLine", Missing::Shown}, {"HideCursor", Missing::Shown},
          {"TrigLevels", Missing::Shown}, {"Timestamp", Missing::Shown}, {"IgnoreTimestamp", Missing::Hidden},
          {"TrigPosInterpolation", Missing::Hidden}, {"SegmentBorders", Missing::Shown},
          {"ZoomBookmarks", Missing::Shown}, {"Comments", Missing::Shown}, {"SpreadYAxis", Missing::Hidden},
          {"HistoryMode", Missing::Shown}, {"ZoomRect", Missing::Shown}, {"ZoomRectX", Missing::Hidden},
          {"ZoomRectY", Missing::Hidden}, {"ZoomScale", Missing::Shown}, {"ZoomCursor", Missing::Shown},
          {"ZoomIn2x", Missing::Shown}, {"ZoomOut2x", Missing::Shown}, {"ZoomFullArea", Missing::Shown},
          {"ZoomBestFit", Missing::Shown}, {"ZoomBestFitX", Missing::Shown}, {"ZoomBestFitY", Missing::Shown},
          {"ZoomInX", Missing::Shown}, {"ZoomOutX", Missing::Shown}, {"ZoomInY", Missing::Shown},
          {"ZoomOutY", Missing::Shown}, {"JumpTrigger", Missing::Shown}, {"JumpPosition", Missing::Hidden},
          {"SampleDrawLine", Missing::Shown}, {"SampleDrawPoints", Missing::Shown},
          {"SampleDrawPointsLine", Missing::Shown}, {"SampleDrawStep", Missing::Shown},
          {"SampleDrawStepPoints", Missing::Shown}, {"HideYScale", Missing::Hidden},
          {"PopupChannelNames", Missing::Hidden}, {"SyncDisplay", Missing::Shown}, {"Stop", Missing::Shown},
          {"Undo", Missing::Shown}, {"Redo", Missing::Shown}, {"JumpFirstSegment", Missing::Hidden},
          {"JumpPreviousSegment", Missing::Hidden}, {"JumpSegment", Missing::Hidden},
          {"JumpNextSegment", Missing::Hidden}, {"JumpLastSegment", Missing::Hidden},
          {"ZoomSegmentBestFitX", Missing::Hidden}, {"JumpSegmentTrigger", Missing::Hidden},
          {"ColorPalette", Missing::Hidden}, {"ClearHistory", Missing::Hidden}}},
        {"FFTDisplayToolbar", false,
         {
          {"Grid", Missing::Shown}, {"HideCursor", Missing::Shown}, {"ZoomBookmarks", Missing::Shown},
          {"Comments", Missing::Shown}, {"ColorPalette", Missing::Hidden}, {"HistoryMode", Missing::Shown},
          {"ZoomRect", Missing::Shown}, {"ZoomRectX", Missing::Hidden}, {"ZoomRectY", Missing::Hidden},
          {"ZoomScale", Missing::Shown}, {"SampleDrawLine", Missing::Shown}, {"SampleDrawPoints", Missing::Shown},
          {"SampleDrawPointsLine", Missing::Shown}, {"HideYScale", Missing::Hidden},
          {"PopupChannelNames", Missing::Hidden}, {"ZoomCursor", Missing::Shown}, {"ZoomIn2x", Missing::Shown},
          {"ZoomOut2x", Missing::Shown}, {"ZoomFullArea", Missing::Shown}, {"ZoomBestFit", Missing::Shown},
          {"ZoomBestFitX", Missing::Shown}, {"ZoomBestFitY", Missing::Shown}, {"ZoomInX", Missing::Shown},
          {"ZoomOutX", Missing::Shown}, {"ZoomInY", Missing::Shown}, {"ZoomOutY", Missing::Shown},
          {"SyncDisplay", Missing::Shown}, {"Stop", Missing::Shown}, {"Undo", Missing::Shown},
          {"Redo", Missing::Shown}, {"ClearHistory", Missing::Hidden}}},
        {"DigitalDisplayToolbar", false,
         {
          {"Grid", Missing::Shown}, {"TrigLine", Missing::Shown}, {"HideCursor", Missing::Shown},
          {"ColorPalette", Missing::Hidden}, {"Timestamp", Missing::Shown}, {"IgnoreTimestamp", Missing::Hidden},
          {"SegmentBorders", Missing::Shown}, {"ZoomBookmarks", Missing::Shown}, {"Comments", Missing::Shown},
          {"HistoryMode", Missing::Shown}, {"DrawHighLevelShade", Missing::Unchanged}, {"ZoomRectX", Missing::Shown},
          {"SampleDrawLine", Missing::Shown}, {"SampleDrawPointsLine", Missing::Shown},
          {"ZoomCursor", Missing::Shown}, {"ZoomIn2x", Missing::Shown}, {"ZoomOut2x", Missing::Shown},
          {"ZoomFullArea", Missing::Shown}, {"JumpTrigger", Missing::Shown}, {"JumpPosition", Missing::Hidden},
          {"AlignChannels", Missing::Shown}, {"SyncDisplay", Missing::Shown}, {"JumpToLocation", Missing::Shown},
          {"Stop", Missing::Shown}, {"Undo", Missing::Shown}, {"Redo", Missing::Shown},
          {"JumpFirstSegment", Missing::Hidden}, {"JumpPreviousSegment", Missing::Hidden},
          {"JumpSegment", Missing::Hidden}, {"JumpNextSegment", Missing::Hidden},
          {"JumpLastSegment", Missing::Hidden}, {"ZoomSegmentBestFitX", Missing::Hidden},
          {"JumpSegmentTrigger", Missing::Hidden}, {"ClearHistory", Missing::Hidden}}},
        {"HistogramDisplayToolbar", false,
         {
          {"Grid", Missing::Shown}, {"HideCursor", Missing::Shown}, {"ColorPalette", Missing::Hidden},
          {"ZoomBookmarks", Missing::Shown}, {"Comments", Missing::Shown}, {"HistoryMode", Missing::Shown},
          {"ZoomRect", Missing::Shown}, {"ZoomRectX", Missing::Hidden}, {"ZoomRectY", Missing::Hidden},
          {"ZoomScale", Missing::Shown}, {"ZoomCursor", Missing::Shown}, {"ZoomIn2x", Missing::Shown},
          {"ZoomOut2x", Missing::Shown}, {"ZoomFullArea", Missing::Shown}, {"ZoomBestFit", Missing::Shown},
          {"ZoomBestFitX", Missing::Shown}, {"ZoomBestFitY", Missing::Shown}, {"ZoomInX", Missing::Shown},
          {"ZoomOutX", Missing::Shown}, {"ZoomInY", Missing::Shown}, {"ZoomOutY", Missing::Shown},
          {"SyncDisplay", Missing::Shown}, {"SampleDrawLine", Missing::Shown}, {"SampleDrawPoints", Missing::Shown},
          {"SampleDrawPointsLine", Missing::Shown}, {"HideYScale", Missing::Hidden},
          {"PopupChannelNames", Missing::Hidden}, {"TabMode", Missing::Shown}, {"Stop", Missing::Shown},
          {"Undo", Missing::Shown}, {"Redo", Missing::Shown}, {"ClearHistory", Missing::Hidden}}},
        {"SpreadDisplayToolbar", false,
         {
          {"Grid", Missing::Shown}, {"TrigLine", Missing::Shown}, {"HideCursor", Missing::Shown},
          {"TrigLevels", Missing::Shown}, {"ColorPalette", Missing::Hidden}, {"Timestamp", Missing::Shown},
          {"IgnoreTimestamp", Missing::Hidden}, {"SegmentBorders", Missing::Shown},
          {"ZoomBookmarks", Missing::Shown}, {"Comments", Missing::Shown}, {"HistoryMode", Missing::Shown},
          {"PopupChannelNames", Missing::Hidden}, {"ZoomRectX", Missing::Shown}, {"ZoomCursor", Missing::Shown},
          {"ZoomFullArea", Missing::Shown}, {"ZoomInX", Missing::Shown}, {"ZoomOutX", Missing::Shown},
          {"SyncDisplay", Missing::Shown}, {"SampleDrawLine", Missing::Shown}, {"SampleDrawPoints", Missing::Shown},
          {"SampleDrawPointsLine", Missing::Shown}, {"SampleDrawStep", Missing::Shown},
          {"SampleDrawStepPoints", Missing::Shown}, {"JumpTrigger", Missing::Shown},
          {"JumpPosition", Missing::Hidden}, {"AlignChannels", Missing::Shown}, {"EqualizeYAxis", Missing::Shown},
          {"Stop", Missing::Shown}, {"Undo", Missing::Shown}, {"Redo", Missing::Shown},
          {"JumpFirstSegment", Missing::Hidden}, {"JumpPreviousSegment", Missing::Hidden},
          {"JumpSegment", Missing::Hidden}, {"JumpNextSegment", Missing::Hidden},
          {"JumpLastSegment", Missing::Hidden}, {"ZoomSegmentBestFitX", Missing::Hidden},
          {"JumpSegmentTrigger", Missing::Hidden}, {"ClearHistory", Missing::Hidden}}},
        {"XYDisplayToolbar", false,
         {
          {"Grid", Missing::Shown}, {"HideCursor", Missing::Shown}, {"Comments", Missing::Shown},
          {"HistoryMode", Missing::Shown}, {"AvgLongData", Missing::Shown}, {"SampleDrawLine", Missing::Shown},
          {"SampleDrawPoints", Missing::Shown}, {"SampleDrawPointsLine", Missing::Shown}, {"Stop", Missing::Shown},
          {"Undo", Missing::Shown}, {"Redo", Missing::Shown}, {"SyncDisplay", Missing::Shown},
          {"ColorPalette", Missing::Hidden}, {"ClearHistory", Missing::Hidden}}},
    };
    return vo;
}

const std::vector<ST_ColourKey> &voColourKeys()
{
    using P = QVX_DisplayColorPalettes;
    static const std::vector<ST_ColourKey> vo = {
        {"BackgroundColor", QColor(Qt::black), &P::loBackground},
        {"GridColor", QColor(Qt::darkGreen), &P::loGrid},
        {"GridSmallColor", QColor(10, 60, 10), &P::loSmallGrid},
        {"TriggerlineColor", QColor(Qt::red), &P::loTriggerLine},
        {"ZeroLineColor", QColor(Qt::green), &P::loZeroLine},
        {"CursorAColor", QColor(Qt::red), &P::loCursorA},
        {"CursorBColor", QColor(Qt::blue), &P::loCursorB},
        {"TextAxisXColor", QColor(Qt::white), &P::loXAxisText},
        {"TextAxisYColor", QColor(Qt::white), &P::loYAxisText},
        {"TimestampColor", QColor(Qt::gray), &P::loTimestamp},
    };
    return vo;
}

const std::vector<ST_PaletteGroup> &voPaletteGroups()
{
    // Colour key indices: 0 background, 1 grid, 2 small grid, 3 trigger
    // line, 4 zero line, 5 cursor A, 6 cursor B, 7 x text, 8 y text, 9 timestamps.
    static const std::vector<ST_PaletteGroup> vo = {
        {"ADispColors", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, true},
        {"DDispColors", 1, {0, 1, 2, 3, 5, 6, 7, 9}, true},
        {"FFTDispColors", 2, {0, 1, 2, 5, 6, 7, 8}, true},
        {"HistDispColors", 3, {0, 1, 2, 5, 6, 7, 8}, true},
        {"SpreadDispColors", 4, {0, 1, 2, 3, 5, 6, 7, 8, 9}, true},
        // The writer leaves out the timestamp colour here; one present is read.
        {"XYDispColors", 5, {0, 1, 2, 3, 5, 6, 7, 8, 9}, false},
    };
    return vo;
}

QVariant oRead(const QSettings &roFile, const char *pszKey, KeyType eType, const QVariant &oDefault)
{
    const QString sKey = QString::fromLatin1(pszKey);
    if (!roFile.contains(sKey))
        return oDefault;
    const QVariant oValue = roFile.value(sKey);
    switch (eType) {
    case KeyType::Bool: return oValue.toBool();
    case KeyType::UInt: return oValue.toUInt();
    case KeyType::Int: return oValue.toInt();
    case KeyType::Double: return oValue.toDouble();
    case KeyType::String: return oValue.toString();
    case KeyType::Bytes: return oValue.toByteArray();
    case KeyType::Colour:
        // A stored colour comes back as one; a name that is no colour reads unset.
        if (oValue.userType() == QMetaType::QColor)
            return oValue;
        return QColor(oValue.toString());
    }
    return oDefault;
}

QString sSystemUserFile()
{
    const QString sTest = qEnvironmentVariable("QVX_TEST_SYSTEM_USERFILE");
    return sTest.isEmpty() ? QStringLiteral("/usr/share/Quvex6/default.qvxusr") : sTest;
}

} // namespace QVX_UserSettingsFile
