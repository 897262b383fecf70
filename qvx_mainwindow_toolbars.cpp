// SPDX-License-Identifier: GPL-3.0-or-later
// The tool bars of the main window: control, file, windows, file select and the six
// display tool bars, and the switches that show one display tool bar at a time.
#include "qvx_mainwindow.h"

#include <vector>

#include "widgets/toolbars/qvx_action.h"
#include "dialogs/settings/qvx_dlgsetuptoolbars.h"
#include "dialogs/storage/qvx_dlgselectfile.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "widgets/toolbars/qvx_toolbar.h"
#include "widgets/toolbars/qvx_toolbutton.h"

#if __has_include("interface/qvx_control.h")
#include "interface/qvx_control.h"
#endif

namespace {
using W = QVX_MainWindow;

// Quick calculations of the control tool bar, by job-type id: signal averaging,
// signal info, FIR filter, FFT, all dynamic parameters, histogram, function generator.
constexpr int32_t alQuickCalcJobTypes[] = {36, 0, 29, 27, 38, 28, 31};
}

QVX_ToolBar *QVX_MainWindow::poCreateToolBar(const char *pszTitle, const char *pszHelpPage,
                                             const char *pszObjectName)
{
    QVX_ToolBar *poBar = new QVX_ToolBar(tr(pszTitle), QString::fromLatin1(pszHelpPage), this);
    poBar->setObjectName(QString::fromLatin1(pszObjectName));
    return poBar;
}

void QVX_MainWindow::createToolBars()
{
    // A display tool bar: its items in order, null standing for the draw-mode button,
    // and the actions of that button.
    struct ST_DisplayToolBar
    {
        const char *pszTitle;
        const char *pszHelpPage;
        const char *pszObjectName;
        QVX_ToolBar *W::*ppoToolBar;
        QVX_ToolButton *W::*ppoDrawMode;
        std::vector<QVX_Action *W::*> vppoItems;
        std::vector<QVX_Action *W::*> vppoDrawModes;
    };
    // In building order: analog, digital, FFT, histogram, spread, X-Y.
    static const std::vector<ST_DisplayToolBar> voDisplayToolBars = {
        {QT_TRANSLATE_NOOP("QVX_MainWindow", "Analog Display Toolbar"), "analogtoolbar.html", "ADisplayToolBar",
         &W::poToolBarADisp, &W::poToolButtonADispDrawMode,
         {&W::poActADispGrid, &W::poActADispTrigLine, &W::poActADispHideCursor, &W::poActADispTrigLvl,
          &W::poActADispNextColorPal, &W::poActADispTimestamp, &W::poActADispIgnoreTimestamps,
          &W::poActADispTrigPosInterpolation, &W::poActADispSegmentBorders, &W::poActADispZoomBookmarks,
          &W::poActADispComments, &W::poActADispSpreadY, &W::poActADispHistoryMode, &W::poActADispClearHistory,
          &W::poActADispHideYScale, &W::poActADispPopupChannelNames, &W::poActADispZoomRect,
          &W::poActADispZoomRectX, &W::poActADispZoomRectY, &W::poActADispZoomScale, &W::poActADispZoomCursor,
          &W::poActADispZoomIn2x, &W::poActADispZoomOut2x, &W::poActADispZoomFullArea,
          &W::poActADispZoomBestFit, &W::poActADispZoomBestFitX, &W::poActADispZoomBestFitY,
          &W::poActADispJumpTrigger, &W::poActADispJumpToPosition, &W::poActADispZoomInXAxe,
          &W::poActADispZoomOutXAxe, &W::poActADispZoomInYAxe, &W::poActADispZoomOutYAxe, nullptr,
          &W::poActADispSyncDisp, &W::poActADispSyncConnection, &W::poActDispSyncCmd, &W::poActADispUndo,
          &W::poActADispRedo, &W::poActADispJumpFirstSegment, &W::poActADispJumpPreviousSegment,
          &W::poActADispJumpSpecificSegment, &W::poActADispJumpNextSegment, &W::poActADispJumpLastSegment,
          &W::poActADispZoomSegmentBestFitX, &W::poActADispJumpSegmentTrigger, &W::poActADispStop},
         {&W::poActADispSampleDrawModeLine, &W::poActADispSampleDrawModePoints,
          &W::poActADispSampleDrawModeLinePoints, &W::poActADispSampleDrawModeStep,
          &W::poActADispSampleDrawModeStepPoints}},
        {QT_TRANSLATE_NOOP("QVX_MainWindow", "Digital Display Toolbar"), "digitaltoolbar.html", "DDisplayToolBar",
         &W::poToolBarDDisp, &W::poToolButtonDDispDrawMode,
         {&W::poActDDispGrid, &W::poActDDispTrigLine, &W::poActDDispHideCursor, &W::poActDDispNextColorPal,
          &W::poActDDispTimestamp, &W::poActDDispIgnoreTimestamps, &W::poActDDispSegmentBorders,
          &W::poActDDispZoomBookmarks, &W::poActDDispHistoryMode, &W::poActDDispClearHistory,
          &W::poActDDispComments, &W::poActDDispDrawHighLevelShade, &W::poActDDispZoomRectX,
          &W::poActDDispZoomCursor, &W::poActDDispZoomIn2x, &W::poActDDispZoomOut2x,
          &W::poActDDispZoomFullArea, &W::poActDDispJumpTrigger, &W::poActDDispJumpToPosition,
          &W::poActDDispAlignCh, nullptr, &W::poActDDispSyncDisp, &W::poActDDispSyncConnection,
          &W::poActDispSyncCmd, &W::poActDDispJumpToLocation, &W::poActDDispUndo, &W::poActDDispRedo,
          &W::poActDDispJumpFirstSegment, &W::poActDDispJumpPreviousSegment, &W::poActDDispJumpSpecificSegment,
          &W::poActDDispJumpNextSegment, &W::poActDDispJumpLastSegment, &W::poActDDispZoomSegmentBestFitX,
          &W::poActDDispJumpSegmentTrigger, &W::poActDDispStop},
         {&W::poActDDispSampleDrawModeLine, &W::poActDDispSampleDrawModeLinePoints}},
        {QT_TRANSLATE_NOOP("QVX_MainWindow", "FFT Display Toolbar"), "ffttoolbar.html", "FFTDisplayToolBar",
         &W::poToolBarFFTDisp, &W::poToolButtonFFTDispDrawMode,
         {&W::poActFFTDispGrid, &W::poActFFTDispHideCursor, &W::poActFFTDispNextColorPal,
          &W::poActFFTDispZoomBookmarks, &W::poActFFTDispHistoryMode, &W::poActFFTDispClearHistory,
          &W::poActFFTDispHideYScale, &W::poActFFTDispPopupChannelNames, &W::poActFFTDispZoomRect,
          &W::poActFFTDispZoomRectX, &W::poActFFTDispZoomRectY, &W::poActFFTDispZoomScale,
          &W::poActFFTDispZoomCursor, &W::poActFFTDispZoomIn2x, &W::poActFFTDispZoomOut2x,
          &W::poActFFTDispZoomFullArea, &W::poActFFTDispZoomBestFit, &W::poActFFTDispZoomBestFitX,
          &W::poActFFTDispZoomBestFitY, &W::poActFFTDispZoomInXAxe, &W::poActFFTDispZoomOutXAxe,
          &W::poActFFTDispZoomInYAxe, &W::poActFFTDispZoomOutYAxe, nullptr, &W::poActFFTDispSyncDisp,
          &W::poActFFTDispSyncConnection, &W::poActDispSyncCmd, &W::poActFFTDispUndo, &W::poActFFTDispRedo,
          &W::poActFFTDispStop},
         {&W::poActFFTDispSampleDrawModeLine, &W::poActFFTDispSampleDrawModePoints,
          &W::poActFFTDispSampleDrawModeLinePoints}},
        {QT_TRANSLATE_NOOP("QVX_MainWindow", "Histogram Display Toolbar"), "histogramtoolbar.html", "HistogramDisplayToolBar",
         &W::poToolBarHistDisp, &W::poToolButtonHistDispDrawMode,
         {&W::poActHistDispGrid, &W::poActHistDispHideCursor, &W::poActHistDispNextColorPal,
          &W::poActHistDispZoomBookmarks, &W::poActHistDispHistoryMode, &W::poActHistDispClearHistory,
          &W::poActHistDispHideYScale, &W::poActHistDispPopupChannelNames, &W::poActHistDispZoomRect,
          &W::poActHistDispZoomRectX, &W::poActHistDispZoomRectY, &W::poActHistDispZoomScale,
          &W::poActHistDispZoomCursor, &W::poActHistDispZoomIn2x, &W::poActHistDispZoomOut2x,
          &W::poActHistDispZoomFullArea, &W::poActHistDispZoomBestFit, &W::poActHistDispZoomBestFitX,
          &W::poActHistDispZoomBestFitY, &W::poActHistDispZoomInXAxe, &W::poActHistDispZoomOutXAxe,
          &W::poActHistDispZoomInYAxe, &W::poActHistDispZoomOutYAxe, nullptr, &W::poActHistDispTabMode,
          &W::poActHistDispSyncDisp, &W::poActHistDispSyncConnection, &W::poActDispSyncCmd,
          &W::poActHistDispUndo, &W::poActHistDispRedo, &W::poActHistDispStop},
         {&W::poActHistDispSampleDrawModeLine, &W::poActHistDispSampleDrawModePoints,
          &W::poActHistDispSampleDrawModeLinePoints}},
        {QT_TRANSLATE_NOOP("QVX_MainWindow", "Spread Display Toolbar"), "spreadtoolbar.html", "SpreadDisplayToolBar",
         &W::poToolBarSpreadDisp, &W::poToolButtonSpreadDispDrawMode,
         {&W::poActSpreadDispGrid, &W::poActSpreadDispTrigLine, &W::poActSpreadDispHideCursor,
          &W::poActSpreadDispTrigLvl, &W::poActSpreadDispNextColorPal, &W::poActSpreadDispTimestamp,
          &W::poActSpreadDispIgnoreTimestamps, &W::poActSpreadDispSegmentBorders,
          &W::poActSpreadDispZoomBookmarks, &W::poActSpreadDispComments, &W::poActSpreadDispHistoryMode,
          &W::poActSpreadDispClearHistory, &W::poActSpreadDispPopupChannelNames, &W::poActSpreadDispZoomRectX,
          &W::poActSpreadDispZoomCursor, &W::poActSpreadDispZoomFullArea, &W::poActSpreadDispJumpTrigger,
          &W::poActSpreadDispJumpToPosition, &W::poActSpreadDispAlignCh, &W::poActSpreadDispEqualizeYAxis,
          &W::poActSpreadDispZoomInXAxe, &W::poActSpreadDispZoomOutXAxe, nullptr, &W::poActSpreadDispSyncDisp,
          &W::poActSpreadDispSyncConnection, &W::poActSpreadDispUndo, &W::poActSpreadDispRedo,
          &W::poActSpreadDispJumpFirstSegment, &W::poActSpreadDispJumpPreviousSegment,
          &W::poActSpreadDispJumpSpecificSegment, &W::poActSpreadDispJumpNextSegment,
          &W::poActSpreadDispJumpLastSegment, &W::poActSpreadDispZoomSegmentBestFitX,
          &W::poActSpreadDispJumpSegmentTrigger, &W::poActSpreadDispStop},
         {&W::poActSpreadDispSampleDrawModeLine, &W::poActSpreadDispSampleDrawModePoints,
          &W::poActSpreadDispSampleDrawModeLinePoints, &W::poActSpreadDispSampleDrawModeStep,
          &W::poActSpreadDispSampleDrawModeStepPoints}},
        {QT_TRANSLATE_NOOP("QVX_MainWindow", "X-Y Display Toolbar"), "xytoolbar.html", "XYDisplayToolBar",
         &W::poToolBarXYDisp, &W::poToolButtonXYDispDrawMode,
         {&W::poActXYDispGrid, &W::poActXYDispHideCursor, &W::poActXYDispNextColorPal, &W::poActXYDispComments,
          &W::poActXYDispHistoryMode, &W::poActXYDispClearHistory, nullptr, &W::poActXYDispAvgLongData,
          &W::poActXYDispUndo, &W::poActXYDispRedo, &W::poActXYDispSyncDisp, &W::poActXYDispSyncConnection,
          &W::poActDispSyncCmd, &W::poActXYDispStop},
         {&W::poActXYDispSampleDrawModeLine, &W::poActXYDispSampleDrawModePoints,
          &W::poActXYDispSampleDrawModeLinePoints}},
    };


    poToolBarControl = nullptr;
    poToolBarFile = nullptr;
    poToolBarFileSelect = nullptr;

    if (!poSettings->bIsViewer()) {
        poToolBarControl = poCreateToolBar(QT_TR_NOOP("Control Toolbar"), "controltoolbar.html", "ControlToolBar");
        for (QVX_Action *poAction : {poActStartSingle, poActStartBarChartMode, poActLoop, poActSequenceStart,
                                     poActStopHardware, poActAbortHardware, poActForceTrigger, poActResetHardware,
                                     poActToggleTriggerEnable, poActCalibration, poActStartEasyGenerator})
            poToolBarControl->aItems.append(poAction);
        for (const int32_t lId : alQuickCalcJobTypes) {
            QVX_Action *poQuick = new QVX_Action(oGetJobTypeIcon(lId), this, true, true);
            const QString sShortName = sGetJobTypeShortName(lId);
            poQuick->setText(sGetJobTypeName(lId));
            poQuick->setData(sShortName);
            connect(poQuick, &QAction::triggered, this, &QVX_MainWindow::slNewCalcTriggered);
            poToolBarControl->aItems.append(poQuick);
            // A type that is not registered has no name: its button stays hidden and
            // has no place in the stored tool-bar choices.
            if (sShortName.isEmpty())
                poQuick->setVisible(false);
            else
                mapQuickCalcActions[sShortName] = poQuick;
        }
        poToolBarControl->rebuild();
        addToolBar(poToolBarControl);
        connect(poToolBarControl, &QVX_ToolBar::sigSetupToolbar, this, &QVX_MainWindow::slSetupToolbar);

        poToolBarFileSelect = poCreateToolBar(QT_TR_NOOP("File Select Toolbar"), "", "FileSelectToolBar");
        poToolBarFileSelect->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
        poDlgSelectFile = new QVX_DlgSelectFile(poSettings, poProject, poToolBarFileSelect);
#if __has_include("interface/qvx_control.h")
        connect(poControl, &QVX_Control::sigUpdateFileToolBar, poDlgSelectFile, &QVX_DlgSelectFile::slUpdate);
#endif
        connect(poProject, &QVX_Project::sigFileSettingsChanged, poDlgSelectFile, &QVX_DlgSelectFile::slUpdate);
        poToolBarFileSelect->addWidget(poDlgSelectFile);
    }

    poToolBarFile = poCreateToolBar(QT_TR_NOOP("File Toolbar"), "filetoolbar.html", "FileToolBar");
    for (QVX_Action *poAction :
         {poActFileProjectNew, poActFileProjectNewTemplate, poActFileProjectOpen, poActFileProjectSave,
          poActFileProjectSaveAs, poActFileProjectSaveAsTemplate, poActFileProjectZip, poActSetProjectSettings,
          poActShowWinProjectNavigator, poActShowWinProjectInfo, poActFileSetupLoad, poActFileSetupSave,
          poActFileSetupSaveAs, poActLoadSequenceScript, poActFilePrint, poActFilePrintCursorArea, poActScreenshot,
          poActImportQuvex6Data, poActImportQuvex5Data, poActImportASCIIData, poActImportWaveData,
          poActImportPureBinaryData, poActExportQuvex6Data, poActExportQuvex5Data, poActExportMatlabData,
          poActExportASCIIData, poActExportWaveData, poActExportPureBinaryData, poActExportVCDData,
          poActSetFileSettings, poActGenerateQuickReport, poActGenerateReport, poActGenerateReportDefaultTemplate,
          poActEditReportTemplate})
        poToolBarFile->aItems.append(poAction);
    poToolBarFile->rebuild();
    addToolBar(poToolBarFile);
    connect(poToolBarFile, &QVX_ToolBar::sigSetupToolbar, this, &QVX_MainWindow::slSetupToolbar);

    poToolBarWindows = poCreateToolBar(QT_TR_NOOP("Windows Toolbar"), "wintoolbar.html", "WinToolBar");
    for (QVX_Action *poAction :
         {poActNewAnalogDisplay, poActNewDigitalDisplay, poActNewFFTDisplay, poActNewHistogramDisplay,
          poActNewSpreadDisplay, poActNewXYDisplay, poActNewMultipleDisplays, poActTileSubWindows,
          poActHorizontalTile, poActVerticalTile, poActCustomTile, poActCascadeSubWindows, poActDuplicateDisplay,
          poActCloseDisplays, poActToggleSetup, poActToggleSetupInfo, poActToggleSetupInfoPreview})
        poToolBarWindows->aItems.append(poAction);
    poToolBarWindows->rebuild();
    addToolBar(poToolBarWindows);
    connect(poToolBarWindows, &QVX_ToolBar::sigSetupToolbar, this, &QVX_MainWindow::slSetupToolbar);

    for (const ST_DisplayToolBar &roBar : voDisplayToolBars) {
        QVX_ToolBar *poBar = poCreateToolBar(roBar.pszTitle, roBar.pszHelpPage, roBar.pszObjectName);
        this->*roBar.ppoToolBar = poBar;
        // Into the side area while still empty: turning a bar upright lays it out
        // at once, which for a filled bar measured every button (start-up time)
        // and did it again when the bar was shown.
        poBar->hide();
        addToolBar(Qt::RightToolBarArea, poBar);
        for (QVX_Action *W::*ppoItem : roBar.vppoItems) {
            if (!ppoItem) {
                QVX_ToolButton *poButton = new QVX_ToolButton(poBar);
                this->*roBar.ppoDrawMode = poButton;
                for (QVX_Action *W::*ppoMode : roBar.vppoDrawModes)
                    poButton->addMenuAction(this->*ppoMode);
                poBar->aItems.append(poButton);
                continue;
            }
            // Trigger position interpolation is an expert switch of the debug mode.
            if (ppoItem == &W::poActADispTrigPosInterpolation && !poSettings->m_bDebugMode)
                continue;
            poBar->aItems.append(this->*ppoItem);
        }
        poBar->rebuild();
        connect(poBar, &QVX_ToolBar::sigSetupToolbar, this, &QVX_MainWindow::slSetupToolbar);
        connect(poBar, &QToolBar::actionTriggered, this, &QVX_MainWindow::slAppActionChanged);
    }

    if (poToolBarFileSelect) {
        addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, poToolBarFileSelect);
    }
}

QList<QVX_ToolBar *> QVX_MainWindow::lpoGetSetupToolBars() const
{
    QList<QVX_ToolBar *> lpoBars;
    if (!poSettings->bIsViewer())
        lpoBars << poToolBarControl << poToolBarFile;
    lpoBars << poToolBarWindows << poToolBarADisp << poToolBarDDisp << poToolBarFFTDisp << poToolBarHistDisp
            << poToolBarSpreadDisp << poToolBarXYDisp;
    lpoBars.removeAll(nullptr);
    return lpoBars;
}

void QVX_MainWindow::slSetupToolbars()
{
    vRunToolBarSetup(lpoGetSetupToolBars());
}

void QVX_MainWindow::slSetupToolbar(QVX_ToolBar *poToolBar)
{
    if (poToolBar)
        vRunToolBarSetup({poToolBar});
}

// The dialog changes the commands' shown flags in place and lays the tool
// bars out again however it ends; the next settings store writes the flags.
void QVX_MainWindow::vRunToolBarSetup(const QList<QVX_ToolBar *> &lpoBars)
{
    QVX_DlgSetupToolbars oDialog(this);
    for (QVX_ToolBar *po : lpoBars)
        oDialog.vAddToolBar(po);
    oDialog.exec();
}

void QVX_MainWindow::vShowOnlyDisplayToolBar(QVX_ToolBar *poShown, bool bVisible)
{
    if (!bVisible) {
        if (poShown)
            poShown->hide();
        return;
    }
    for (QVX_ToolBar *poBar : {poToolBarADisp, poToolBarDDisp, poToolBarFFTDisp, poToolBarHistDisp,
                               poToolBarSpreadDisp, poToolBarXYDisp}) {
        if (poBar && poBar != poShown)
            poBar->hide();
    }
    if (poShown)
        poShown->show();
}

void QVX_MainWindow::setAnalogDisplayToolsVisible(bool bVisible)
{
    vShowOnlyDisplayToolBar(poToolBarADisp, bVisible);
}

void QVX_MainWindow::setDigitalDisplayToolsVisible(bool bVisible)
{
    vShowOnlyDisplayToolBar(poToolBarDDisp, bVisible);
}

void QVX_MainWindow::setFFTDisplayToolsVisible(bool bVisible)
{
    vShowOnlyDisplayToolBar(poToolBarFFTDisp, bVisible);
}

void QVX_MainWindow::setHistogramDisplayToolsVisible(bool bVisible)
{
    vShowOnlyDisplayToolBar(poToolBarHistDisp, bVisible);
}

void QVX_MainWindow::setSpreadDisplayToolsVisible(bool bVisible)
{
    vShowOnlyDisplayToolBar(poToolBarSpreadDisp, bVisible);
}

void QVX_MainWindow::setXYDisplayToolsVisible(bool bVisible)
{
    vShowOnlyDisplayToolBar(poToolBarXYDisp, bVisible);
}
