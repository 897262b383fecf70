// SPDX-License-Identifier: GPL-3.0-or-later
// Display windows: ids, creation, the connections every display gets, the
// start displays and the displays newly added channels need.
#include "qvx_mainwindow.h"

#include <QIcon>
#include <QMdiSubWindow>

#include "qvx_action.h"
#include "qvx_analogdisplay.h"
#include "qvx_basedisplayscreen.h"
#include "qvx_channel.h"
#include "qvx_control.h"
#include "qvx_device.h"
#include "qvx_displaycolorpalettes.h"
#include "qvx_displaycontrol.h"
#include "qvx_filechannel.h"
#include "qvx_mdiarea.h"
#include "qvx_names.h"
#include "qvx_settings.h"
#include "qvx_syncdispcontrol.h"

int32_t QVX_MainWindow::lNextDisplayId(int lType) const
{
    if (lType < 0 || lType >= static_cast<int>(QVX_DisplayControl::kNumTypes))
        return -1;
    QVX_DisplayControl *poRegistry = QVX_DisplayControl::poGetInstance();
    const uint32_t dwCount = poRegistry->getNrOfDisplays(static_cast<uint32_t>(lType));
    int32_t lCandidate = 0;
    for (uint32_t i = 0; i < dwCount;) {
        const QList<QVX_BaseDisplay *> loDisplays = poRegistry->getDisplayList(1 << lType);
        if (loDisplays.value(static_cast<int>(i)) && loDisplays.value(static_cast<int>(i))->lDisplayId == lCandidate) {
            ++lCandidate;
            i = 0;
            continue;
        }
        ++i;
    }
    return lCandidate;
}

void QVX_MainWindow::vConnectDisplayCommands()
{
    if (bDisplayCommandsConnected)
        return;
    bDisplayCommandsConnected = true;
    // The new-analog, close-all and duplicate commands are connected by the
    // action catalogue; the other display types stay pending until their
    // classes draw.
    enableDisplayWindowActions(false);
    vConnectAnalogToolBar();
    if (poControl)
        connect(poControl, &QVX_Control::sigAddChToDisplays, this, &QVX_MainWindow::slCheckCreateDisplays);
}

void QVX_MainWindow::createStartDisplays(bool &bAnalogCreated, bool &bDigitalCreated)
{
    vConnectDisplayCommands();
    bAnalogCreated = false;
    bDigitalCreated = false;
    if (poSettings->bGetViewerRequest()) {
        bAnalogCreated = true;
        slNewAnalogDisplay();
        if (QVX_BaseDisplay *poDisplay = poDisplayControl->getAnalogDisplay(poDisplayControl->getNrOfDisplays(0) - 1))
            poDisplay->setWindowState(Qt::WindowMaximized);
        return;
    }
    bool bAnalog = false;
    bool bDigital = false;
    for (uint32_t d = 0; d < poSettings->dwGetDeviceCount(); ++d) {
        if (poSettings->poGetDevice(d)->bIsDigitalCard())
            bDigital = true;
        else
            bAnalog = true;
    }
    // No digital display class is in the build yet: a digital card opens no
    // display, and an analog display beside it is maximised like a lone one.
    if (bAnalog) {
        slNewAnalogDisplay();
        bAnalogCreated = true;
        if (QVX_BaseDisplay *poDisplay = poDisplayControl->getAnalogDisplay(poDisplayControl->getNrOfDisplays(0) - 1))
            poDisplay->setWindowState(Qt::WindowMaximized);
    }
    Q_UNUSED(bDigital)
}

void QVX_MainWindow::slNewAnalogDisplay()
{
    const int32_t lId = lNextDisplayId(0);
    auto *poDisplay = new QVX_AnalogDisplay(lId, poSettings, poCalculationData, poMdiArea, Qt::WindowFlags());
    poDisplay->poProject = poProject;
    connectCommonDisplaySignals(poDisplay);
    vConnectAnalogCommands(poDisplay);
    connect(poDisplay, &QVX_BaseDisplay::sigDisplayIsBusy, poActADispStop, &QAction::setEnabled);
    connect(poDisplay, &QVX_BaseDisplay::sigShowZoomUndoButton, poActADispUndo, &QAction::setEnabled);
    connect(poDisplay, &QVX_BaseDisplay::sigShowZoomRedoButton, poActADispRedo, &QAction::setEnabled);
    connect(poDisplay, qOverload<int>(&QVX_BaseDisplay::sigDispClose), this, &QVX_MainWindow::slADispClose);
    connect(poDisplay, &QVX_AnalogDisplay::sigUpdateAnalogToolBar, this,
            [this](QVX_AnalogDisplay *poShown) { slUpdateAnalogDisplayToolBar(poShown); });
    if (poControl)
        connect(poControl, &QVX_Control::sigSetStreamMode, poDisplay, &QVX_AnalogDisplay::slSetStreamMode);
    connectPreviewDisplay(poDisplay, true);
    for (QAction *poSegment : {poActADispJumpFirstSegment, poActADispJumpPreviousSegment,
                               poActADispJumpSpecificSegment, poActADispJumpNextSegment, poActADispJumpLastSegment,
                               poActADispZoomSegmentBestFitX, poActADispJumpSegmentTrigger})
        connect(poDisplay, &QVX_AnalogDisplay::sigSegmentedChSelected, poSegment, &QAction::setEnabled);
    connect(this, &QVX_MainWindow::sigEasyGenUpdateDisplays, poDisplay, &QVX_BaseDisplay::slDataReady);
    vFinishNewDisplay(poDisplay);
}

void QVX_MainWindow::vFinishNewDisplay(QVX_BaseDisplay *poDisplay)
{
    const int lType = poDisplay->getDisplayType();
    if (poSettings)
        poDisplay->setDataInterface(poSettings->poGetEngine());
    static const QString *const apsNames[] = {&QVX_Names::sAnalogDisplay, &QVX_Names::sDigitalDisplay, &QVX_Names::sFFTDisplay,
                                              &QVX_Names::sHistogramDisplay, &QVX_Names::sSpreadDisplay, &QVX_Names::sXYDisplay};
    poDisplay->setAccessibleName(*apsNames[lType]);
    // Each type starts with its own stored default colours.
    if (poDisplay->poScreen && poSettings && lType < QVX_Settings::kNumPalettes)
        poDisplay->poScreen->setColorPalettes(poSettings->roGetPalettes(lType));
    poDisplay->move(1, 1);
    poDisplayControl->addDisplay(poDisplay);
    poMdiArea->addDisplaySubWindow(poDisplay, QIcon(poDisplay->getDisplayIcon()), Qt::WindowFlags());
    poDisplay->show();
    poDisplay->emitCursorColors();
    QVX_SyncDispControl::poGetInstance()->registerDisplay(poDisplay);
    enableDisplayWindowActions(true);
    slAppSettingsChanged();
}

void QVX_MainWindow::connectCommonDisplaySignals(QVX_BaseDisplay *poDisplay)
{
    connect(poDisplay, &QVX_BaseDisplay::sigDistrSettings, this, &QVX_MainWindow::slDistrDisplaySettings);
    connect(poDisplay, &QVX_BaseDisplay::sigStoreDisplayColors, this, &QVX_MainWindow::slStoreDefaultDispColors);
    connect(poDisplay, &QVX_BaseDisplay::sigNotifySettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
    if (poControl) {
        connect(poDisplay, &QVX_BaseDisplay::sigTriggerLevelChanged, poControl, &QVX_Control::slTriggerLevelChanged);
        connect(poDisplay, &QVX_BaseDisplay::sigErrorOccurred, poControl,
                qOverload<uint, uint>(&QVX_Control::slErrorOccurred));
        connect(poControl, &QVX_Control::sigDataReady, poDisplay, &QVX_BaseDisplay::slDataReady);
        connect(poControl, &QVX_Control::sigUpdateDisplayScreens, poDisplay, &QVX_BaseDisplay::slUpdateScreen);
        connect(poControl, &QVX_Control::sigAddChToDisplays, poDisplay,
                qOverload<std::vector<QVX_Channel *> *>(&QVX_BaseDisplay::slAddChannels));
        connect(poDisplay, &QVX_BaseDisplay::sigADispCursorPosChanged, poControl,
                &QVX_Control::slADispCursorPosChanged);
        connect(poDisplay, &QVX_BaseDisplay::sigADispNewCursorPos, poControl, &QVX_Control::slADispNewCursorPos);
        connect(poDisplay, &QVX_BaseDisplay::sigADispCutOffChanged, poControl, &QVX_Control::slADispCutOffChanged);
    }
    connect(this, &QVX_MainWindow::sigUpdateDisplayChLabels, poDisplay, &QVX_BaseDisplay::slUpdateChLabels);
    connect(this, &QVX_MainWindow::sigChNameChanged, poDisplay, &QVX_BaseDisplay::slChNameChanged);
    connect(this, &QVX_MainWindow::sigChColorChanged, poDisplay, &QVX_BaseDisplay::slChColorChanged);
    if (poSettings) {
        connect(poSettings, &QVX_Settings::sigAddChToDisplays, poDisplay,
                qOverload<std::vector<QVX_Channel *> *, bool>(&QVX_BaseDisplay::slAddChannels));
        connect(poSettings, &QVX_Settings::sigRemoveChFromDisplays, poDisplay, &QVX_BaseDisplay::slRemoveChannels);
    }
    connect(poDisplay, &QVX_BaseDisplay::sigCtxMenuTileDisplays, poMdiArea, &QVX_MdiArea::slTileSubWindows);
    connect(poDisplay, &QVX_BaseDisplay::sigCtxMenuCascadeDisplays, poMdiArea, &QVX_MdiArea::slCascadeSubWindows);
    connect(poDisplay, &QVX_BaseDisplay::sigCtxMenuTileDisplaysH, poMdiArea, &QVX_MdiArea::slHorizontalTile);
    connect(poDisplay, &QVX_BaseDisplay::sigCtxMenuTileDisplaysV, poMdiArea, &QVX_MdiArea::slVerticalTile);
    connect(poDisplay, &QVX_BaseDisplay::sigDisplayFloating, this, &QVX_MainWindow::slSetDisplayFloating);
}

void QVX_MainWindow::connectPreviewDisplay(QVX_BaseDisplay *poDisplay, bool bConnect)
{
    // The preview of the "Preview" dock has no data side yet: it neither
    // follows a display nor redraws, so there is nothing to couple.
    Q_UNUSED(poDisplay)
    Q_UNUSED(bConnect)
}

void QVX_MainWindow::enableDisplayWindowActions(bool bEnable)
{
    const bool bArrange = bEnable && !(poSettings && poSettings->m_bMdiTabBar);
    for (QAction *poAction : {static_cast<QAction *>(poActTileSubWindows), static_cast<QAction *>(poActHorizontalTile),
                              static_cast<QAction *>(poActVerticalTile), static_cast<QAction *>(poActCustomTile),
                              static_cast<QAction *>(poActCascadeSubWindows)}) {
        if (poAction)
            poAction->setEnabled(bArrange);
    }
    if (poActCloseDisplays)
        poActCloseDisplays->setEnabled(bEnable);
    if (poActDuplicateDisplay)
        poActDuplicateDisplay->setEnabled(bEnable);
}

void QVX_MainWindow::slCheckCreateDisplays(std::vector<QVX_Channel *> *pvpoChannels)
{
    if (!pvpoChannels || pvpoChannels->empty())
        return;
    bool bAnalogOrSpread = poDisplayControl->getNrOfDisplays(0) > 0 || poDisplayControl->getNrOfDisplays(4) > 0;
    bool bCreated = false;
    for (size_t i = 0; i < pvpoChannels->size(); ++i) {
        QVX_Channel *poChannel = (*pvpoChannels)[i];
        if (!poChannel)
            continue;
        bool bWantsAnalog = false;
        if (QVX_FileChannel *poFile = poChannel->poGetFileChannel())
            bWantsAnalog = poFile->lGetXAxisType() == 0 && poChannel->poGetFileAIChannel() != nullptr;
        else if (poChannel->poToDeviceChannel())
            bWantsAnalog = poChannel->dwGetType() == QVX_Channel::kTypeDevAI;
        if (bWantsAnalog && !bAnalogOrSpread) {
            slNewAnalogDisplay();
            if (QVX_BaseDisplay *poNew = poDisplayControl->getAnalogDisplay(poDisplayControl->getNrOfDisplays(0) - 1))
                poNew->slAddChannels(pvpoChannels);
            bAnalogOrSpread = true;
            bCreated = true;
        }
    }
    if (bCreated && !poMdiArea->bTabMode)
        poMdiArea->slTileSubWindows();
}
