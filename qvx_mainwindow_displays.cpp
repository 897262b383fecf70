// SPDX-License-Identifier: GPL-3.0-or-later
// Display windows: ids, creation, the connections every display gets and
// those of its type, the start displays, the displays newly added channels
// need and the multiple-displays command.
#include "qvx_mainwindow.h"

#include <QIcon>
#include <QMdiSubWindow>

#include "widgets/toolbars/qvx_action.h"
#include "displays/analog/qvx_analogdisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "calculation/qvx_calculationcontrol.h"
#include "calculation/qvx_calculationdata.h"
#include "settings/devices/qvx_channel.h"
#include "interface/qvx_control.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "displays/digital/qvx_digitaldisplay.h"
#include "settings/qvx_displaycolorpalettes.h"
#include "displays/control/qvx_displaycontrol.h"
#include "settings/setupfile/qvx_displaysetup.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "dialogs/hardware/qvx_dlgclocksettings.h"
#include "dialogs/display/qvx_dlgcreatemultipledisplays.h"
#include "dialogs/display/qvx_dlgdigitaljumptolocation.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "displays/fft/qvx_fftdisplay.h"
#include "settings/devices/qvx_filechannel.h"
#include "displays/histogram/qvx_histogramdisplay.h"
#include "widgets/qvx_mdiarea.h"
#include "qvx_names.h"
#include "displays/preview/qvx_previewdisplay.h"
#include "settings/qvx_settings.h"
#include "displays/spread/qvx_spreaddisplay.h"
#include "displays/control/qvx_syncdispcontrol.h"
#include "settings/qvx_tsanannotate.h"
#include "displays/xy/qvx_xydisplay.h"

namespace {
// Tells the calculations that a display of the type and id is open.
void vAddDisplayInfo(QVX_CalculationData *poCalculationData, int lType, int lDisplayId)
{
    using Add = void (QVX_CalculationData::*)(int);
    // The index is the display type number used throughout this code: 0 analog, 1 digital, 2 FFT,
    // 3 histogram, 4 spread, 5 X-Y. The type-indexed tables further down keep the same order, so a
    // new or moved type has to be changed in all of them together.
    static const Add apfnAdd[] = {&QVX_CalculationData::vAddAnalogDisplayInfo,
                                  &QVX_CalculationData::vAddDigitalDisplayInfo,
                                  &QVX_CalculationData::vAddFFTDisplayInfo,
                                  &QVX_CalculationData::vAddHistogramDisplayInfo,
                                  &QVX_CalculationData::vAddSpreadDisplayInfo,
                                  &QVX_CalculationData::vAddXYDisplayInfo};
    // Without calculation data, or with a type outside 0 to 5, nothing is reported. The range test
    // also guards the table access that follows.
    if (poCalculationData && lType >= 0 && lType < 6) {
        // Taken out of the table before the call: GCC 12's bounds sanitizer
        // instruments a call straight through an indexed table of member-function
        // pointers wrongly (it checks a garbage index, then reads out of bounds).
        const Add pfnAdd = apfnAdd[lType];
        (poCalculationData->*pfnAdd)(lDisplayId);
    }
}
} // namespace

// Returns the smallest id from 0 upwards that no open display of this type uses. Ids count per
// type, so an analog and a digital display may both have id 0. An id freed by a closed display is
// given out again: with ids 0 and 2 open the result is 1.
int32_t QVX_MainWindow::lNextDisplayId(int lType) const
{
    // An unknown type yields -1 instead of an id. The test also keeps the shift below within the
    // known types.
    if (lType < 0 || lType >= static_cast<int>(QVX_DisplayControl::kNumTypes))
        return -1;
    // The list is asked for with a bit mask, one bit per type, not with the type number itself:
    // type 4 becomes mask 16. getNrOfDisplays, in contrast, takes the plain number.
    const QList<QVX_BaseDisplay *> loDisplays = QVX_DisplayControl::poGetInstance()->getDisplayList(1u << lType);
    int32_t lCandidate = 0;
    // The list need not be sorted by id, so each hit raises the candidate and starts the scan
    // again from the front. With ids 1, 0 in the list: 1 is passed over, 0 matches and makes the
    // candidate 1, the restart matches 1 and makes it 2, and a full pass without a hit ends the
    // loop. Null entries are skipped.
    for (int i = 0; i < loDisplays.size();) {
        if (loDisplays.at(i) && loDisplays.at(i)->lDisplayId == lCandidate) {
            ++lCandidate;
            i = 0;
            continue;
        }
        ++i;
    }
    // With no display of the type open the loop never runs and the first id is 0.
    return lCandidate;
}

// Wires the display tool bars once for the life of the window and starts with the window commands
// disabled, because no display exists yet. vCreateDisplay enables them with its first display.
void QVX_MainWindow::vConnectDisplayCommands()
{
    // Qt keeps duplicate connections unless told otherwise, so a second run of the wiring could
    // make one click act twice. Later calls therefore leave here.
    if (bDisplayCommandsConnected)
        return;
    bDisplayCommandsConnected = true;
    // The new-display commands of the types that draw nothing yet stay
    // pending; the tool bars of all six types are wired.
    enableDisplayWindowActions(false);
    vConnectAnalogToolBar();
    vConnectOtherToolBars();
    // The acquisition control's channels for the displays reach
    // slCheckCreateDisplays through the panel connections alone; a second
    // connection here made every new channel create its displays twice.
}

// Opens at most one analog and one digital display at program start and tells the caller which of
// them it opened. Both flags are written on every path. They follow the kinds of cards, not their
// number: two analog cards and one digital card give one display of each type, and no card gives
// none. The settings, the display control and the MDI area must already exist.
void QVX_MainWindow::createStartDisplays(bool &bAnalogCreated, bool &bDigitalCreated)
{
    // Has to come before the first display: it disables the window commands, which vCreateDisplay
    // enables again. In the opposite order they would stay disabled with a display open.
    vConnectDisplayCommands();
    bAnalogCreated = false;
    bDigitalCreated = false;
    // Takes the last entry of the type's list as the newest display. With no display of the type
    // the index becomes -1, for which QList::value returns a null pointer, so nothing is
    // maximised.
    auto vMaximiseNewest = [this](int lType) {
        if (QVX_BaseDisplay *poDisplay =
                poDisplayControl->getDisplayList(1u << lType).value(static_cast<int>(poDisplayControl->getNrOfDisplays(lType)) - 1))
            poDisplay->setWindowState(Qt::WindowMaximized);
    };
    // A viewer start opens a single maximised analog display whatever devices there are, and
    // leaves the digital flag false.
    if (poSettings->bGetViewerRequest()) {
        bAnalogCreated = true;
        slNewAnalogDisplay();
        vMaximiseNewest(0);
        return;
    }
    // From here to the creation below the flags mean that a type is wanted. A card that is not
    // digital counts as analog.
    for (uint32_t d = 0; d < poSettings->dwGetDeviceCount(); ++d) {
        if (poSettings->poGetDevice(d)->bIsDigitalCard())
            bDigitalCreated = true;
        else
            bAnalogCreated = true;
    }
    // A digital card opens its display only once that type draws.
    bDigitalCreated = bDigitalCreated && bDisplayTypeReleased(1);
    // The analog display is created before the digital one, so with both present it is also
    // registered and added to the MDI area first.
    if (bAnalogCreated)
        slNewAnalogDisplay();
    if (bDigitalCreated)
        slNewDigitalDisplay();
    if (bAnalogCreated && bDigitalCreated) {
        // Side by side unless the displays are tabs.
        if (!poMdiArea->bTabMode)
            poMdiArea->slTileSubWindows();
    } else if (bAnalogCreated) {
        // A display that is alone gets the whole area instead of being tiled.
        vMaximiseNewest(0);
    } else if (bDigitalCreated) {
        vMaximiseNewest(1);
    }
}

// Like the other five creation slots, it builds the display with the next free id of its type and
// leaves all the rest to vCreateDisplay. The number given to lNextDisplayId must be the type
// number of the class created, otherwise ids of another type would be counted.
void QVX_MainWindow::slNewAnalogDisplay()
{
    auto *poDisplay = new QVX_AnalogDisplay(lNextDisplayId(0), poSettings, poCalculationData, poMdiArea, Qt::WindowFlags());
    // Set before vCreateDisplay, which shows the display and runs the settings update, so the
    // project is already there when either happens. The other five creation slots do not set it.
    poDisplay->poProject = poProject;
    vCreateDisplay(poDisplay);
}

void QVX_MainWindow::slNewDigitalDisplay()
{
    // The id is worked out before the new display is registered, so the display does not count
    // itself. vCreateDisplay registers it before returning, which is why several creations in a
    // row get different ids.
    vCreateDisplay(new QVX_DigitalDisplay(lNextDisplayId(1), poSettings, poCalculationData, poMdiArea, Qt::WindowFlags()));
}

void QVX_MainWindow::slNewFFTDisplay()
{
    vCreateDisplay(new QVX_FFTDisplay(lNextDisplayId(2), poSettings, poCalculationData, poMdiArea, Qt::WindowFlags()));
}

void QVX_MainWindow::slNewHistogramDisplay()
{
    vCreateDisplay(
        new QVX_HistogramDisplay(lNextDisplayId(3), poSettings, poCalculationData, poMdiArea, Qt::WindowFlags()));
}

void QVX_MainWindow::slNewSpreadDisplay()
{
    vCreateDisplay(new QVX_SpreadDisplay(lNextDisplayId(4), poSettings, poCalculationData, poMdiArea, Qt::WindowFlags()));
}

void QVX_MainWindow::slNewXYDisplay()
{
    vCreateDisplay(new QVX_XYDisplay(lNextDisplayId(5), poSettings, poCalculationData, poMdiArea, Qt::WindowFlags()));
}

// Tells whether displays of a type may be opened automatically or in bulk. The state of the type's
// new-display command is the only source: a type counts as released once its command exists and is
// no longer pending. Types outside 0 to 5 are never released.
bool QVX_MainWindow::bDisplayTypeReleased(int lType) const
{
    const QAction *const apoNew[] = {poActNewAnalogDisplay,    poActNewDigitalDisplay, poActNewFFTDisplay,
                                     poActNewHistogramDisplay, poActNewSpreadDisplay,  poActNewXYDisplay};
    // Analog is answered before the table is consulted, so it is released even when its command
    // does not exist.
    if (lType == 0)
        return true;
    // The order of the tests matters: the range is checked before the table is indexed, and the
    // pointer before the pending state is asked for.
    return lType > 0 && lType < 6 && apoNew[lType] && !bIsPendingAction(apoNew[lType]);
}

// Runs the creation slot of the type and returns the display it made, or null for a type outside 0
// to 5. It does not ask whether the type is released; both callers here check bDisplayTypeReleased
// first.
QVX_BaseDisplay *QVX_MainWindow::poCreateDisplayOfType(int lType)
{
    using Create = void (QVX_MainWindow::*)();
    static const Create apfnCreate[] = {&QVX_MainWindow::slNewAnalogDisplay,    &QVX_MainWindow::slNewDigitalDisplay,
                                        &QVX_MainWindow::slNewFFTDisplay,       &QVX_MainWindow::slNewHistogramDisplay,
                                        &QVX_MainWindow::slNewSpreadDisplay,    &QVX_MainWindow::slNewXYDisplay};
    if (lType < 0 || lType > 5)
        return nullptr;
    // Taken out of the table before the call: GCC 12's bounds sanitizer
    // instruments a call straight through an indexed table of member-function
    // pointers wrongly (it checks a garbage index, then reads out of bounds).
    const Create pfnCreate = apfnCreate[lType];
    (this->*pfnCreate)();
    // The slots return nothing, so the new display is fetched from the display control, where
    // vCreateDisplay has already registered it. This relies on the newest display being the last
    // one in the list.
    const QList<QVX_BaseDisplay *> loDisplays = poDisplayControl->getDisplayList(1u << lType);
    return loDisplays.isEmpty() ? nullptr : loDisplays.last();
}

// The common path of all six creation slots, which takes a freshly built display to a working
// window. The order is: connect, set the data source, name and colour it, register it, put it into
// the MDI area, show it, then bring the preview, the synchronisation and the commands up to date.
// The display must not be null and its type must lie in 0 to 5, because the type indexes tables
// here and in vConnectTypeSignals without a check.
void QVX_MainWindow::vCreateDisplay(QVX_BaseDisplay *poDisplay)
{
    const int lType = poDisplay->getDisplayType();
    // All connections are made before the display is registered or shown, so signals it sends
    // during the rest of this method already reach the panels and the window. Each of the three
    // calls must run once per display, since a repeated connect would deliver signals twice.
    connectCommonDisplaySignals(poDisplay);
    vConnectCommandsOf(poDisplay);
    vConnectTypeSignals(poDisplay);
    if (poSettings)
        poDisplay->setDataInterface(poSettings->poGetEngine());
    // The table holds addresses, not texts. The static table is built once, yet the name is read
    // anew for each display, so a text changed in the meantime is used by the next display.
    static const QString *const apsNames[] = {&QVX_Names::sAnalogDisplay, &QVX_Names::sDigitalDisplay, &QVX_Names::sFFTDisplay,
                                              &QVX_Names::sHistogramDisplay, &QVX_Names::sSpreadDisplay, &QVX_Names::sXYDisplay};
    poDisplay->setAccessibleName(*apsNames[lType]);
    // Each type starts with its own stored default colours.
    if (poDisplay->poScreen && poSettings && lType < QVX_Settings::kNumPalettes)
        poDisplay->poScreen->setColorPalettes(poSettings->roGetPalettes(lType));
    poDisplay->move(1, 1);
    // From here on lNextDisplayId sees the display and its id is taken. poCreateDisplayOfType also
    // depends on this registration to find the display again.
    poDisplayControl->addDisplay(poDisplay);
    poMdiArea->addDisplaySubWindow(poDisplay, QIcon(poDisplay->getDisplayIcon()), Qt::WindowFlags());
    vAddDisplayInfo(poCalculationData, lType, poDisplay->lDisplayId);
    poDisplay->show();
    // An FFT, histogram or X-Y display has no preview of its own: while the
    // preview still follows an analog or spread display, its strip goes on
    // showing that display's data under that display's title.
    if (lType == 1)
        setDigitalDisplayToolsVisible(true);
    else if (poPreviewDisplay && (lType == 0 || lType == 4 || !poPreviewDisplay->poGetSourceDisplay()))
        poPreviewDisplay->slClearScreen();
    // Has to follow the connections above: cursor colours travel by signal to the information
    // panel and, for analog and spread displays, to the preview, and a signal sent before the
    // connect would be lost.
    poDisplay->emitCursorColors();
    QVX_SyncDispControl::poGetInstance()->registerDisplay(poDisplay);
    // At least one display is open now, so the commands that vConnectDisplayCommands disabled
    // become available. The arrange commands still stay off while the setting for the tab bar is
    // on.
    enableDisplayWindowActions(true);
    // The same slot that a display reaches through sigNotifySettingsChanged, run here once so that
    // the window takes the new display into account.
    slAppSettingsChanged();
}

// Makes the connections that do not depend on the display type, in both directions: requests and
// notices from the display, data and channel changes to it. Each partner is optional and is tested
// at this moment only, so one that is created later is not connected to displays already open. No
// counterpart is needed when a display goes, because Qt drops a connection when either end is
// destroyed.
void QVX_MainWindow::connectCommonDisplaySignals(QVX_BaseDisplay *poDisplay)
{
    if (poDlgInfo) {
        connect(poDisplay, &QVX_BaseDisplay::sigCursorColorChanged, poDlgInfo, &QVX_DlgInfo::slCursorColorChanged);
        connect(poDisplay, &QVX_BaseDisplay::sigNewDisplayTitle, poDlgInfo, &QVX_DlgInfo::slUpdateDisplayTitle);
    }
    connect(poDisplay, &QVX_BaseDisplay::sigDistrSettings, this, &QVX_MainWindow::slDistrDisplaySettings);
    connect(poDisplay, &QVX_BaseDisplay::sigStoreDisplayColors, this, &QVX_MainWindow::slStoreDefaultDispColors);
    connect(poDisplay, &QVX_BaseDisplay::sigNotifySettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
    // The acquisition control is wired both ways: trigger levels and errors go from the display to
    // it, while finished data, the start of the next run, screen updates and new channels come
    // back.
    if (poControl) {
        connect(poDisplay, &QVX_BaseDisplay::sigTriggerLevelChanged, poControl, &QVX_Control::slTriggerLevelChanged);
        connect(poDisplay, &QVX_BaseDisplay::sigErrorOccurred, poControl,
                qOverload<uint, uint>(&QVX_Control::slErrorOccurred));
        connect(poControl, &QVX_Control::sigDataReady, poDisplay, &QVX_BaseDisplay::slDataReady);
        connect(poControl, &QVX_Control::sigNextRunStarted, poDisplay, &QVX_BaseDisplay::slNextRunStarted);
        connect(poControl, &QVX_Control::sigUpdateDisplayScreens, poDisplay, &QVX_BaseDisplay::slUpdateScreen);
        // Added channels can be announced by four senders: the acquisition control, the channel
        // dialog, the calculation control and the settings. Every open display hears all of them,
        // whatever its type. A display created because of such an announcement is connected too
        // late to hear it, so slCheckCreateDisplays hands it the list directly.
        connect(poControl, &QVX_Control::sigAddChToDisplays, poDisplay,
                qOverload<std::vector<QVX_Channel *> *>(&QVX_BaseDisplay::slAddChannels));
    }
    connect(this, &QVX_MainWindow::sigUpdateDisplayChLabels, poDisplay, &QVX_BaseDisplay::slUpdateChLabels);
    connect(this, &QVX_MainWindow::sigChNameChanged, poDisplay, &QVX_BaseDisplay::slChNameChanged);
    connect(this, &QVX_MainWindow::sigChColorChanged, poDisplay, &QVX_BaseDisplay::slChColorChanged);
    connect(this, &QVX_MainWindow::sigSetCustomUnit, poDisplay, &QVX_BaseDisplay::slSetCustomUnit);
    // The channel dialog sends colour and unit changes to the same slots as the window does just
    // above, so a change made in either place reaches the display the same way.
    if (poDlgChannels) {
        connect(poDlgChannels, &QVX_DlgChannels::sigChColorChanged, poDisplay, &QVX_BaseDisplay::slChColorChanged);
        connect(poDlgChannels, &QVX_DlgChannels::sigSetCustomUnit, poDisplay, &QVX_BaseDisplay::slSetCustomUnit);
        connect(poDlgChannels, &QVX_DlgChannels::sigAddChToDisplays, poDisplay,
                qOverload<std::vector<QVX_Channel *> *>(&QVX_BaseDisplay::slAddChannels));
        connect(poDlgChannels, &QVX_DlgChannels::sigRemoveChFromDisplays, poDisplay, &QVX_BaseDisplay::slRemoveChannels);
        connect(poDlgChannels, &QVX_DlgChannels::sigRepaintDisplayWithChannel, poDisplay,
                &QVX_BaseDisplay::slRepaintDisplayWithChannels);
    }
    if (poCalculationControl) {
        connect(poCalculationControl, &QVX_CalculationControl::sigCalculatingChannel, poDisplay,
                &QVX_BaseDisplay::slCalculatingChannel);
        connect(poCalculationControl, &QVX_CalculationControl::sigAddChToDisplays, poDisplay,
                qOverload<std::vector<QVX_Channel *> *>(&QVX_BaseDisplay::slAddChannels));
        // Closes a loop: channels dropped on a display that need converting go to the calculation,
        // and its added channels come back through sigAddChToDisplays above.
        connect(poDisplay, &QVX_BaseDisplay::sigConvertChannelsAfterDrop, poCalculationControl,
                &QVX_CalculationControl::slDoCalculation);
    }
    if (poSettings) {
        // The settings announce channels with an additional bool, so this row needs the
        // two-argument overload of slAddChannels; the other three senders use the one-argument
        // version.
        connect(poSettings, &QVX_Settings::sigAddChToDisplays, poDisplay,
                qOverload<std::vector<QVX_Channel *> *, bool>(&QVX_BaseDisplay::slAddChannels));
        connect(poSettings, &QVX_Settings::sigRemoveChFromDisplays, poDisplay, &QVX_BaseDisplay::slRemoveChannels);
    }
}

// Makes the connections that depend on the type: the state of the stop, undo and redo commands,
// the close slot, the tool bar refresh, and for some types the segment commands and the preview.
// The type indexes the tables unchecked and also decides the static_casts below, so getDisplayType
// must match the real class of the display.
void QVX_MainWindow::vConnectTypeSignals(QVX_BaseDisplay *poDisplay)
{
    using W = QVX_MainWindow;
    const int lType = poDisplay->getDisplayType();
    // Unlike the table of close slots, these tables are not static: they hold the actions of this
    // window and are read afresh for each display. An action may be null and is then left out.
    QAction *const apoStop[] = {poActADispStop, poActDDispStop, poActFFTDispStop,
                                poActHistDispStop, poActSpreadDispStop, poActXYDispStop};
    QAction *const apoUndo[] = {poActADispUndo, poActDDispUndo, poActFFTDispUndo,
                                poActHistDispUndo, poActSpreadDispUndo, poActXYDispUndo};
    QAction *const apoRedo[] = {poActADispRedo, poActDDispRedo, poActFFTDispRedo,
                                poActHistDispRedo, poActSpreadDispRedo, poActXYDispRedo};
    // The bool of the signal goes straight into setEnabled, so the stop command is available while
    // a display is busy. All displays of a type share one action, so its state is that of the
    // display that signalled last. Undo and redo below work the same way.
    if (apoStop[lType])
        connect(poDisplay, &QVX_BaseDisplay::sigDisplayIsBusy, apoStop[lType], &QAction::setEnabled);
    if (apoUndo[lType])
        connect(poDisplay, &QVX_BaseDisplay::sigShowZoomUndoButton, apoUndo[lType], &QAction::setEnabled);
    if (apoRedo[lType])
        connect(poDisplay, &QVX_BaseDisplay::sigShowZoomRedoButton, apoRedo[lType], &QAction::setEnabled);
    using Close = void (W::*)(int);
    static const Close apfnClose[] = {&W::slADispClose,         &W::slDDispClose,       &W::slFFTDispClose,
                                      &W::slHistogramDispClose, &W::slSpreadDispClose,  &W::slXYDispClose};
    // sigDispClose exists in two forms. The one with an int goes to the close slot of the type
    // here; the one with the display pointer is used by connectPreviewDisplay.
    connect(poDisplay, qOverload<int>(&QVX_BaseDisplay::sigDispClose), this, apfnClose[lType]);
    if (poControl) {
        // These signals belong to the base class and are connected for displays of every type, not
        // only for analog ones.
        connect(poDisplay, &QVX_BaseDisplay::sigADispCursorPosChanged, poControl, &QVX_Control::slADispCursorPosChanged);
        connect(poDisplay, &QVX_BaseDisplay::sigADispNewCursorPos, poControl, &QVX_Control::slADispNewCursorPos);
        connect(poDisplay, &QVX_BaseDisplay::sigADispCutOffChanged, poControl, &QVX_Control::slADispCutOffChanged);
    }
    // The arrange entries in the context menu of a single display act on the whole MDI area, so
    // they go directly to its slots.
    connect(poDisplay, &QVX_BaseDisplay::sigCtxMenuTileDisplays, poMdiArea, &QVX_MdiArea::slTileSubWindows);
    connect(poDisplay, &QVX_BaseDisplay::sigCtxMenuCascadeDisplays, poMdiArea, &QVX_MdiArea::slCascadeSubWindows);
    connect(poDisplay, &QVX_BaseDisplay::sigCtxMenuTileDisplaysH, poMdiArea, &QVX_MdiArea::slHorizontalTile);
    connect(poDisplay, &QVX_BaseDisplay::sigCtxMenuTileDisplaysV, poMdiArea, &QVX_MdiArea::slVerticalTile);
    connect(poDisplay, &QVX_BaseDisplay::sigCtxMenuSyncAllDisplays, this, &W::slSyncAllDisplays);
    // The slot takes the display from the sender.
    connect(poDisplay, &QVX_BaseDisplay::sigCtxMenuScreenshot, this, &W::slScreenshot);
    connect(poDisplay, &QVX_BaseDisplay::sigDisplayFloating, this, &W::slSetDisplayFloating);

    // The three segment tables list the same seven commands in the same order, and vSegments below
    // counts to seven for each. A command added to one of them needs a place in all three and a
    // higher count.
    QAction *const apoSegmentsA[] = {poActADispJumpFirstSegment, poActADispJumpPreviousSegment,
                                     poActADispJumpSpecificSegment, poActADispJumpNextSegment,
                                     poActADispJumpLastSegment, poActADispZoomSegmentBestFitX,
                                     poActADispJumpSegmentTrigger};
    QAction *const apoSegmentsD[] = {poActDDispJumpFirstSegment, poActDDispJumpPreviousSegment,
                                     poActDDispJumpSpecificSegment, poActDDispJumpNextSegment,
                                     poActDDispJumpLastSegment, poActDDispZoomSegmentBestFitX,
                                     poActDDispJumpSegmentTrigger};
    QAction *const apoSegmentsS[] = {poActSpreadDispJumpFirstSegment, poActSpreadDispJumpPreviousSegment,
                                     poActSpreadDispJumpSpecificSegment, poActSpreadDispJumpNextSegment,
                                     poActSpreadDispJumpLastSegment, poActSpreadDispZoomSegmentBestFitX,
                                     poActSpreadDispJumpSegmentTrigger};
    // One generic lambda serves the analog, digital and spread displays. T becomes the concrete
    // class, for example QVX_AnalogDisplay, so the signal is looked up there and the argument must
    // already be cast to that class.
    auto vSegments = [](auto *poTyped, QAction *const *apoActions) {
        using T = std::remove_pointer_t<decltype(poTyped)>;
        for (int i = 0; i < 7; ++i) {
            if (apoActions[i])
                QObject::connect(poTyped, &T::sigSegmentedChSelected, apoActions[i], &QAction::setEnabled);
        }
    };
    switch (lType) {
    case 0: {
        auto *poAnalog = static_cast<QVX_AnalogDisplay *>(poDisplay);
        // The window is given as the context of the lambda, so the connection ends with the window
        // as well as with the display. The other types refresh their tool bars in the same way.
        connect(poAnalog, &QVX_AnalogDisplay::sigUpdateAnalogToolBar, this,
                [this](QVX_AnalogDisplay *poShown) { slUpdateAnalogDisplayToolBar(poShown); });
        // Stream mode is passed on to analog, digital and spread displays; FFT, histogram and X-Y
        // displays get no such connection.
        if (poControl)
            connect(poControl, &QVX_Control::sigSetStreamMode, poAnalog, &QVX_AnalogDisplay::slSetStreamMode);
        // Only analog and spread displays feed the preview, which matches the type test in
        // vCreateDisplay that clears it. Without a preview the call does nothing.
        connectPreviewDisplay(poDisplay, true);
        vSegments(poAnalog, apoSegmentsA);
        // Uses the same slot as the data-ready signal of the acquisition control, so an update
        // from this signal is handled like newly arrived data. Only analog and spread displays are
        // connected to it.
        connect(this, &W::sigEasyGenUpdateDisplays, poDisplay, &QVX_BaseDisplay::slDataReady);
        break;
    }
    case 1: {
        auto *poDigital = static_cast<QVX_DigitalDisplay *>(poDisplay);
        connect(poDigital, &QVX_DigitalDisplay::sigUpdateDigitalToolBar, this,
                [this](QVX_DigitalDisplay *poShown) { slUpdateDigitalDisplayToolBar(poShown); });
        if (poControl)
            connect(poControl, &QVX_Control::sigSetStreamMode, poDigital, &QVX_DigitalDisplay::slSetStreamMode);
        // Changes to the digital buses made in the channel dialog matter to digital displays only,
        // so no other type listens to this signal.
        if (poDlgChannels)
            connect(poDlgChannels, &QVX_DlgChannels::sigBusSettingsChanged, poDigital,
                    &QVX_DigitalDisplay::slBusSettingsChanged);
        connect(poDigital, &QVX_DigitalDisplay::sigDigCursorLockedStateChanged, this, &W::slDigCursorLockedStateChanged);
        connect(poDigital, &QVX_DigitalDisplay::sigDigActiveCursorChanged, this, &W::slDigActiveCursorChanged);
        // The jump dialog is shared by all digital displays: its requests reach each open one, as
        // nothing here selects a single display.
        if (poDlgJumpToLocation) {
            connect(poDlgJumpToLocation, &QVX_DlgDigitalJumpToLocation::sigJumpToLocation, poDigital,
                    &QVX_DigitalDisplay::slJumpToLocation);
            connect(poDlgJumpToLocation, &QVX_DlgDigitalJumpToLocation::sigChangeActiveCursor, poDigital,
                    &QVX_BaseDisplay::slSetActiveCursor);
            // The panel refresh does not depend on the display: it is wired
            // with the first digital display and never twice.
            if (poDlgChannels)
                connect(poDlgChannels, &QVX_DlgChannels::sigBusSettingsChanged, poDlgJumpToLocation,
                        &QVX_DlgDigitalJumpToLocation::slUpdate, Qt::UniqueConnection);
        }
        vSegments(poDigital, apoSegmentsD);
        break;
    }
    case 2:
        // FFT displays get no segment commands, no stream mode and no preview; besides the common
        // part only the tool bar refresh is needed. The same holds for histogram and X-Y displays.
        connect(static_cast<QVX_FFTDisplay *>(poDisplay), &QVX_FFTDisplay::sigUpdateFFTToolBar, this,
                [this](QVX_FFTDisplay *poShown) { slUpdateFFTDisplayToolBar(poShown); });
        break;
    case 3:
        connect(static_cast<QVX_HistogramDisplay *>(poDisplay), &QVX_HistogramDisplay::sigUpdateHistToolBar, this,
                [this](QVX_HistogramDisplay *poShown) { slUpdateHistDisplayToolBar(poShown); });
        break;
    case 4: {
        // Mirrors the analog case with the spread class, its own tool bar and its own segment
        // actions.
        auto *poSpread = static_cast<QVX_SpreadDisplay *>(poDisplay);
        connect(poSpread, &QVX_SpreadDisplay::sigUpdateSpreadToolBar, this,
                [this](QVX_SpreadDisplay *poShown) { slUpdateSpreadDisplayToolBar(poShown); });
        if (poControl)
            connect(poControl, &QVX_Control::sigSetStreamMode, poSpread, &QVX_SpreadDisplay::slSetStreamMode);
        connectPreviewDisplay(poDisplay, true);
        vSegments(poSpread, apoSegmentsS);
        connect(this, &W::sigEasyGenUpdateDisplays, poDisplay, &QVX_BaseDisplay::slDataReady);
        break;
    }
    case 5:
        connect(static_cast<QVX_XYDisplay *>(poDisplay), &QVX_XYDisplay::sigUpdateXYToolBar, this,
                [this](QVX_XYDisplay *poShown) { slUpdateXYDisplayToolBar(poShown); });
        break;
    default:
        break;
    }
    // A new interpolation setting clears the history of analog, spread and X-Y displays. The empty
    // qOverload selects slClearHistory without arguments; the clear-history commands of the tool
    // bars use the version with an int.
    if ((lType == 0 || lType == 4 || lType == 5) && poDlgClockSettings)
        connect(poDlgClockSettings, &QVX_DlgClockSettings::sigInterpolationChanged, poDisplay,
                qOverload<>(&QVX_BaseDisplay::slClearHistory));
}

// Connects the commands of the window to the slots of a display, the opposite direction to
// vConnectTypeSignals. Each type has its own family of signals, so a command from the FFT tool bar
// never reaches an analog display. Within a type the signal goes to every open display; nothing
// here picks one, so any choice among them has to happen in the slot. Most slots belong to the
// base class, and only commands special to a type need the cast pointer.
void QVX_MainWindow::vConnectCommandsOf(QVX_BaseDisplay *poDisplay)
{
    using W = QVX_MainWindow;
    using D = QVX_BaseDisplay;
    switch (poDisplay->getDisplayType()) {
    case 0: {
        connect(this, &W::sigADispGridButton, poDisplay, &D::slShowGrid);
        connect(this, &W::sigADispTrigLineButton, poDisplay, &D::slShowTrigLine);
        connect(this, &W::sigADispHideCursorButton, poDisplay, &D::slHideCursor);
        connect(this, &W::sigADispTrigLvlButton, poDisplay, &D::slShowTrigLevels);
        connect(this, &W::sigADispTimestampButton, poDisplay, &D::slShowTimestamp);
        connect(this, &W::sigADispTrigPosInterpolButton, poDisplay, &D::slSetTrigPosInterpolation);
        connect(this, &W::sigADispIgnoreTimestampsButton, poDisplay, &D::slSetIgnoreTimestamps);
        // Qt calls the slots of a signal in the order they were connected. Taking the preview's
        // connection away and adding it again moves it to the end: with displays A and B open, the
        // order after creating B is A, B, preview. The null slot in the disconnect removes every
        // connection of this one signal to the preview and leaves its other signals alone.
        if (poPreviewDisplay) {
            // Once, and after every analog display, so that the preview reads
            // the setting the display has just taken.
            disconnect(this, &W::sigADispIgnoreTimestampsButton, poPreviewDisplay, nullptr);
            connect(this, &W::sigADispIgnoreTimestampsButton, poPreviewDisplay, qOverload<>(&QVX_PreviewDisplay::slUpdate));
        }
        connect(this, &W::sigADispSegmentBordersButton, poDisplay, &D::slShowSegmentBorders);
        connect(this, &W::sigADispZoomBookmarksButton, poDisplay, &D::slShowZoomBookmarks);
        connect(this, &W::sigADispCommentsButton, poDisplay, &D::slShowComments);
        connect(this, &W::sigADispSpreadYButton, poDisplay, &D::slSpreadAxisY);
        connect(this, &W::sigADispHistoryModeButton, poDisplay, &D::slSetHistoryMode);
        // slClearHistory is overloaded, so the int version has to be named. Without qOverload the
        // address would be ambiguous and the line would not compile.
        connect(this, &W::sigADispClearHistoryButton, poDisplay, qOverload<int>(&D::slClearHistory));
        connect(this, &W::sigADispZoomRectButton, poDisplay, &D::slSetZoomRectMode);
        connect(this, &W::sigADispZoomScaleButton, poDisplay, &D::slSetZoomScaleMode);
        connect(this, &W::sigADispSampleDrawMode, poDisplay, &D::slSetSampleDrawMode);
        connect(this, &W::sigADispHideYScaleButton, poDisplay, &D::slSetYScaleHidden);
        connect(this, &W::sigADispPopupChannelNamesButton, poDisplay, &D::slSetPopupChannelNames);
        connect(this, &W::sigADispNextColorPalette, poDisplay, &D::slSelectNextColorPalette);
        connect(this, &W::sigADispZoomCursorButton, poDisplay, &D::slZoomCursor);
        connect(this, &W::sigADispZoomIn2xButton, poDisplay, &D::slZoomIn2x);
        connect(this, &W::sigADispZoomOut2xButton, poDisplay, &D::slZoomOut2x);
        connect(this, &W::sigADispZoomFullAreaButton, poDisplay, &D::slZoomFullArea);
        connect(this, &W::sigADispZoomBestFitButton, poDisplay, &D::slZoomBestFit);
        connect(this, &W::sigADispZoomBestFitXButton, poDisplay, &D::slZoomBestFitX);
        connect(this, &W::sigADispZoomBestFitYButton, poDisplay, &D::slZoomBestFitY);
        connect(this, &W::sigADispZoomInXAxeButton, poDisplay, &D::slZoomInX);
        connect(this, &W::sigADispZoomOutXAxeButton, poDisplay, &D::slZoomOutX);
        connect(this, &W::sigADispZoomInYAxeButton, poDisplay, &D::slZoomInY);
        connect(this, &W::sigADispZoomOutYAxeButton, poDisplay, &D::slZoomOutY);
        connect(this, &W::sigADispJumpTriggerButton, poDisplay, &D::slJumpToTrigger);
        // Signal and slot both exist in two forms under the same name. Each form is paired with
        // its counterpart, so the overloads on both sides have to change together.
        connect(this, qOverload<int, double>(&W::sigADispJumpPositionX), poDisplay, qOverload<int, double>(&D::slJumpToPositionX));
        connect(this, qOverload<int>(&W::sigADispJumpPositionX), poDisplay, qOverload<int>(&D::slJumpToPositionX));
        connect(this, &W::sigADispJumpIntervalX, poDisplay, &D::slJumpToIntervalX);
        // The counterpart of sigDisplayIsBusy in vConnectTypeSignals: the display enables the stop
        // command while it is busy, and the command comes back here as slAbort.
        connect(this, &W::sigADispStopButton, poDisplay, &D::slAbort);
        // Undo and redo depend in the same way on sigShowZoomUndoButton and sigShowZoomRedoButton,
        // with which the display enables the two commands.
        connect(this, &W::sigADispUndoButton, poDisplay, &D::slUndoZoom);
        connect(this, &W::sigADispRedoButton, poDisplay, &D::slRedoZoom);
        connect(this, &W::sigADispJumpFirstSegmentButton, poDisplay, qOverload<int>(&D::slJumpFirstSegment));
        connect(this, &W::sigADispJumpPreviousSegmentButton, poDisplay, qOverload<int>(&D::slJumpPreviousSegment));
        connect(this, &W::sigADispJumpSpecificSegmentButton, poDisplay, qOverload<int>(&D::slJumpSpecificSegment));
        connect(this, &W::sigADispJumpNextSegmentButton, poDisplay, qOverload<int>(&D::slJumpNextSegment));
        connect(this, &W::sigADispJumpLastSegmentButton, poDisplay, qOverload<int>(&D::slJumpLastSegment));
        connect(this, &W::sigADispZoomSegmentBestFitXButton, poDisplay, qOverload<int>(&D::slJumpZoomSegmentBestFitX));
        connect(this, &W::sigADispJumpSegmentTrigger, poDisplay, qOverload<int>(&D::slJumpSegmentTrigger));
        break;
    }
    case 1: {
        // Aligning channels and shading the high level are slots of the digital class, not of the
        // base class, so the last two rows need this pointer.
        auto *poTyped = static_cast<QVX_DigitalDisplay *>(poDisplay);
        connect(this, &W::sigDDispGridButton, poDisplay, &D::slShowGrid);
        connect(this, &W::sigDDispTrigLineButton, poDisplay, &D::slShowTrigLine);
        connect(this, &W::sigDDispHideCursorButton, poDisplay, &D::slHideCursor);
        connect(this, &W::sigDDispTimestampButton, poDisplay, &D::slShowTimestamp);
        connect(this, &W::sigDDispIgnoreTimestampsButton, poDisplay, &D::slSetIgnoreTimestamps);
        connect(this, &W::sigDDispSegmentBordersButton, poDisplay, &D::slShowSegmentBorders);
        connect(this, &W::sigDDispZoomBookmarksButton, poDisplay, &D::slShowZoomBookmarks);
        connect(this, &W::sigDDispCommentsButton, poDisplay, &D::slShowComments);
        connect(this, &W::sigDDispHistoryModeButton, poDisplay, &D::slSetHistoryMode);
        connect(this, &W::sigDDispClearHistoryButton, poDisplay, qOverload<int>(&D::slClearHistory));
        connect(this, &W::sigDDispZoomRectButton, poDisplay, &D::slSetZoomRectMode);
        connect(this, &W::sigDDispSampleDrawMode, poDisplay, &D::slSetSampleDrawMode);
        connect(this, &W::sigDDispNextColorPalette, poDisplay, &D::slSelectNextColorPalette);
        connect(this, &W::sigDDispZoomCursorButton, poDisplay, &D::slZoomCursor);
        // The 2x commands of a digital display change the X axis only, whereas analog, FFT and
        // histogram displays connect them to slZoomIn2x and slZoomOut2x.
        connect(this, &W::sigDDispZoomIn2xButton, poDisplay, &D::slZoomInX);
        connect(this, &W::sigDDispZoomOut2xButton, poDisplay, &D::slZoomOutX);
        connect(this, &W::sigDDispZoomFullAreaButton, poDisplay, &D::slZoomFullArea);
        connect(this, &W::sigDDispJumpTriggerButton, poDisplay, &D::slJumpToTrigger);
        connect(this, qOverload<int, double>(&W::sigDDispJumpPositionX), poDisplay, qOverload<int, double>(&D::slJumpToPositionX));
        connect(this, qOverload<int>(&W::sigDDispJumpPositionX), poDisplay, qOverload<int>(&D::slJumpToPositionX));
        connect(this, &W::sigDDispJumpIntervalX, poDisplay, &D::slJumpToIntervalX);
        connect(this, &W::sigDDispStopButton, poDisplay, &D::slAbort);
        connect(this, &W::sigDDispUndoButton, poDisplay, &D::slUndoZoom);
        connect(this, &W::sigDDispRedoButton, poDisplay, &D::slRedoZoom);
        connect(this, &W::sigDDispJumpFirstSegmentButton, poDisplay, qOverload<int>(&D::slJumpFirstSegment));
        connect(this, &W::sigDDispJumpPreviousSegmentButton, poDisplay, qOverload<int>(&D::slJumpPreviousSegment));
        connect(this, &W::sigDDispJumpSpecificSegmentButton, poDisplay, qOverload<int>(&D::slJumpSpecificSegment));
        connect(this, &W::sigDDispJumpNextSegmentButton, poDisplay, qOverload<int>(&D::slJumpNextSegment));
        connect(this, &W::sigDDispJumpLastSegmentButton, poDisplay, qOverload<int>(&D::slJumpLastSegment));
        connect(this, &W::sigDDispZoomSegmentBestFitXButton, poDisplay, qOverload<int>(&D::slJumpZoomSegmentBestFitX));
        connect(this, &W::sigDDispJumpSegmentTrigger, poDisplay, qOverload<int>(&D::slJumpSegmentTrigger));
        connect(this, &W::sigDDispAlignChButton, poTyped, &QVX_DigitalDisplay::slAlignChannels);
        connect(this, &W::sigDDispDrawHighLevelShade, poTyped, &QVX_DigitalDisplay::slDrawHighLevelShade);
        break;
    }
    // Compared with the analog list, the commands for triggers, timestamps, comments and segments
    // are absent here.
    case 2: {
        connect(this, &W::sigFFTDispGridButton, poDisplay, &D::slShowGrid);
        connect(this, &W::sigFFTDispHideCursorButton, poDisplay, &D::slHideCursor);
        connect(this, &W::sigFFTDispZoomBookmarksButton, poDisplay, &D::slShowZoomBookmarks);
        connect(this, &W::sigFFTDispHistoryModeButton, poDisplay, &D::slSetHistoryMode);
        connect(this, &W::sigFFTDispClearHistoryButton, poDisplay, qOverload<int>(&D::slClearHistory));
        connect(this, &W::sigFFTDispZoomRectButton, poDisplay, &D::slSetZoomRectMode);
        connect(this, &W::sigFFTDispZoomScaleButton, poDisplay, &D::slSetZoomScaleMode);
        connect(this, &W::sigFFTDispSampleDrawMode, poDisplay, &D::slSetSampleDrawMode);
        connect(this, &W::sigFFTDispHideYScaleButton, poDisplay, &D::slSetYScaleHidden);
        connect(this, &W::sigFFTDispPopupChannelNamesButton, poDisplay, &D::slSetPopupChannelNames);
        connect(this, &W::sigFFTDispNextColorPalette, poDisplay, &D::slSelectNextColorPalette);
        connect(this, &W::sigFFTDispZoomCursorButton, poDisplay, &D::slZoomCursor);
        connect(this, &W::sigFFTDispZoomIn2xButton, poDisplay, &D::slZoomIn2x);
        connect(this, &W::sigFFTDispZoomOut2xButton, poDisplay, &D::slZoomOut2x);
        connect(this, &W::sigFFTDispZoomFullAreaButton, poDisplay, &D::slZoomFullArea);
        connect(this, &W::sigFFTDispZoomBestFitButton, poDisplay, &D::slZoomBestFit);
        connect(this, &W::sigFFTDispZoomBestFitXButton, poDisplay, &D::slZoomBestFitX);
        connect(this, &W::sigFFTDispZoomBestFitYButton, poDisplay, &D::slZoomBestFitY);
        connect(this, &W::sigFFTDispZoomInXAxeButton, poDisplay, &D::slZoomInX);
        connect(this, &W::sigFFTDispZoomOutXAxeButton, poDisplay, &D::slZoomOutX);
        connect(this, &W::sigFFTDispZoomInYAxeButton, poDisplay, &D::slZoomInY);
        connect(this, &W::sigFFTDispZoomOutYAxeButton, poDisplay, &D::slZoomOutY);
        // Only the form with int and double is connected for FFT and histogram displays; the form
        // with a single int exists for analog, digital and spread displays.
        connect(this, qOverload<int, double>(&W::sigFFTDispJumpPositionX), poDisplay, qOverload<int, double>(&D::slJumpToPositionX));
        connect(this, &W::sigFFTDispJumpIntervalX, poDisplay, &D::slJumpToIntervalX);
        connect(this, &W::sigFFTDispStopButton, poDisplay, &D::slAbort);
        connect(this, &W::sigFFTDispUndoButton, poDisplay, &D::slUndoZoom);
        connect(this, &W::sigFFTDispRedoButton, poDisplay, &D::slRedoZoom);
        break;
    }
    case 3: {
        // The list equals that of the FFT display except for the tab mode in its last row, which
        // is a slot of the histogram class.
        auto *poTyped = static_cast<QVX_HistogramDisplay *>(poDisplay);
        connect(this, &W::sigHistDispGridButton, poDisplay, &D::slShowGrid);
        connect(this, &W::sigHistDispHideCursorButton, poDisplay, &D::slHideCursor);
        connect(this, &W::sigHistDispZoomBookmarksButton, poDisplay, &D::slShowZoomBookmarks);
        connect(this, &W::sigHistDispHistoryModeButton, poDisplay, &D::slSetHistoryMode);
        connect(this, &W::sigHistDispClearHistoryButton, poDisplay, qOverload<int>(&D::slClearHistory));
        connect(this, &W::sigHistDispZoomRectButton, poDisplay, &D::slSetZoomRectMode);
        connect(this, &W::sigHistDispZoomScaleButton, poDisplay, &D::slSetZoomScaleMode);
        connect(this, &W::sigHistDispSampleDrawMode, poDisplay, &D::slSetSampleDrawMode);
        connect(this, &W::sigHistDispHideYScaleButton, poDisplay, &D::slSetYScaleHidden);
        connect(this, &W::sigHistDispPopupChannelNamesButton, poDisplay, &D::slSetPopupChannelNames);
        connect(this, &W::sigHistDispNextColorPalette, poDisplay, &D::slSelectNextColorPalette);
        connect(this, &W::sigHistDispZoomCursorButton, poDisplay, &D::slZoomCursor);
        connect(this, &W::sigHistDispZoomIn2xButton, poDisplay, &D::slZoomIn2x);
        connect(this, &W::sigHistDispZoomOut2xButton, poDisplay, &D::slZoomOut2x);
        connect(this, &W::sigHistDispZoomFullAreaButton, poDisplay, &D::slZoomFullArea);
        connect(this, &W::sigHistDispZoomBestFitButton, poDisplay, &D::slZoomBestFit);
        connect(this, &W::sigHistDispZoomBestFitXButton, poDisplay, &D::slZoomBestFitX);
        connect(this, &W::sigHistDispZoomBestFitYButton, poDisplay, &D::slZoomBestFitY);
        connect(this, &W::sigHistDispZoomInXAxeButton, poDisplay, &D::slZoomInX);
        connect(this, &W::sigHistDispZoomOutXAxeButton, poDisplay, &D::slZoomOutX);
        connect(this, &W::sigHistDispZoomInYAxeButton, poDisplay, &D::slZoomInY);
        connect(this, &W::sigHistDispZoomOutYAxeButton, poDisplay, &D::slZoomOutY);
        connect(this, qOverload<int, double>(&W::sigHistDispJumpPositionX), poDisplay, qOverload<int, double>(&D::slJumpToPositionX));
        connect(this, &W::sigHistDispJumpIntervalX, poDisplay, &D::slJumpToIntervalX);
        connect(this, &W::sigHistDispStopButton, poDisplay, &D::slAbort);
        connect(this, &W::sigHistDispUndoButton, poDisplay, &D::slUndoZoom);
        connect(this, &W::sigHistDispRedoButton, poDisplay, &D::slRedoZoom);
        connect(this, &W::sigHistDispTabModeButton, poTyped, &QVX_HistogramDisplay::slSetTabMode);
        break;
    }
    case 4: {
        // Needed for the two last rows, whose slots belong to the spread class. The zoom commands
        // are fewer than for an analog display: cursor, rectangle, full area and the X axis,
        // without Y zoom, 2x or best fit.
        auto *poTyped = static_cast<QVX_SpreadDisplay *>(poDisplay);
        connect(this, &W::sigSpreadDispGridButton, poDisplay, &D::slShowGrid);
        connect(this, &W::sigSpreadDispTrigLineButton, poDisplay, &D::slShowTrigLine);
        connect(this, &W::sigSpreadDispHideCursorButton, poDisplay, &D::slHideCursor);
        connect(this, &W::sigSpreadDispTrigLvlButton, poDisplay, &D::slShowTrigLevels);
        connect(this, &W::sigSpreadDispTimestampButton, poDisplay, &D::slShowTimestamp);
        connect(this, &W::sigSpreadDispIgnoreTimestampsButton, poDisplay, &D::slSetIgnoreTimestamps);
        connect(this, &W::sigSpreadDispSegmentBordersButton, poDisplay, &D::slShowSegmentBorders);
        connect(this, &W::sigSpreadDispZoomBookmarksButton, poDisplay, &D::slShowZoomBookmarks);
        connect(this, &W::sigSpreadDispCommentsButton, poDisplay, &D::slShowComments);
        connect(this, &W::sigSpreadDispHistoryModeButton, poDisplay, &D::slSetHistoryMode);
        connect(this, &W::sigSpreadDispClearHistoryButton, poDisplay, qOverload<int>(&D::slClearHistory));
        connect(this, &W::sigSpreadDispZoomRectButton, poDisplay, &D::slSetZoomRectMode);
        connect(this, &W::sigSpreadDispSampleDrawMode, poDisplay, &D::slSetSampleDrawMode);
        connect(this, &W::sigSpreadDispPopupChannelNamesButton, poDisplay, &D::slSetPopupChannelNames);
        connect(this, &W::sigSpreadDispNextColorPalette, poDisplay, &D::slSelectNextColorPalette);
        connect(this, &W::sigSpreadDispZoomCursorButton, poDisplay, &D::slZoomCursor);
        connect(this, &W::sigSpreadDispZoomFullAreaButton, poDisplay, &D::slZoomFullArea);
        connect(this, &W::sigSpreadDispZoomInXAxeButton, poDisplay, &D::slZoomInX);
        connect(this, &W::sigSpreadDispZoomOutXAxeButton, poDisplay, &D::slZoomOutX);
        connect(this, &W::sigSpreadDispJumpTriggerButton, poDisplay, &D::slJumpToTrigger);
        connect(this, qOverload<int, double>(&W::sigSpreadDispJumpPositionX), poDisplay, qOverload<int, double>(&D::slJumpToPositionX));
        connect(this, qOverload<int>(&W::sigSpreadDispJumpPositionX), poDisplay, qOverload<int>(&D::slJumpToPositionX));
        connect(this, &W::sigSpreadDispJumpIntervalX, poDisplay, &D::slJumpToIntervalX);
        connect(this, &W::sigSpreadDispStopButton, poDisplay, &D::slAbort);
        connect(this, &W::sigSpreadDispUndoButton, poDisplay, &D::slUndoZoom);
        connect(this, &W::sigSpreadDispRedoButton, poDisplay, &D::slRedoZoom);
        connect(this, &W::sigSpreadDispJumpFirstSegmentButton, poDisplay, qOverload<int>(&D::slJumpFirstSegment));
        connect(this, &W::sigSpreadDispJumpPreviousSegmentButton, poDisplay, qOverload<int>(&D::slJumpPreviousSegment));
        connect(this, &W::sigSpreadDispJumpSpecificSegmentButton, poDisplay, qOverload<int>(&D::slJumpSpecificSegment));
        connect(this, &W::sigSpreadDispJumpNextSegmentButton, poDisplay, qOverload<int>(&D::slJumpNextSegment));
        connect(this, &W::sigSpreadDispJumpLastSegmentButton, poDisplay, qOverload<int>(&D::slJumpLastSegment));
        connect(this, &W::sigSpreadDispZoomSegmentBestFitXButton, poDisplay, qOverload<int>(&D::slJumpZoomSegmentBestFitX));
        connect(this, &W::sigSpreadDispJumpSegmentTrigger, poDisplay, qOverload<int>(&D::slJumpSegmentTrigger));
        connect(this, &W::sigSpreadDispAlignChButton, poTyped, &QVX_SpreadDisplay::slAlignChannels);
        connect(this, &W::sigSpreadDispEqualizeYAxis, poTyped, &QVX_SpreadDisplay::slEqualizeZeroLines);
        break;
    }
    case 5: {
        // The shortest list: an X-Y display gets no zoom, jump or segment commands, only undo and
        // redo of its zoom.
        auto *poTyped = static_cast<QVX_XYDisplay *>(poDisplay);
        connect(this, &W::sigXYDispGridButton, poDisplay, &D::slShowGrid);
        connect(this, &W::sigXYDispHideCursorButton, poDisplay, &D::slHideCursor);
        connect(this, &W::sigXYDispCommentsButton, poDisplay, &D::slShowComments);
        connect(this, &W::sigXYDispHistoryModeButton, poDisplay, &D::slSetHistoryMode);
        connect(this, &W::sigXYDispClearHistoryButton, poDisplay, qOverload<int>(&D::slClearHistory));
        connect(this, &W::sigXYDispSampleDrawMode, poDisplay, &D::slSetSampleDrawMode);
        connect(this, &W::sigXYDispNextColorPalette, poDisplay, &D::slSelectNextColorPalette);
        connect(this, &W::sigXYDispStopButton, poDisplay, &D::slAbort);
        connect(this, &W::sigXYDispUndoButton, poDisplay, &D::slUndoZoom);
        connect(this, &W::sigXYDispRedoButton, poDisplay, &D::slRedoZoom);
        connect(this, &W::sigXYDispAverageLongData, poTyped, &QVX_XYDisplay::slAverageLongData);
        break;
    }
    default:
        break;
    }
}


namespace {
// One row of the display-preview coupling, made or broken with the same
// arguments so that uncoupling removes exactly what coupling made.
template <typename TSender, typename TSignal, typename TReceiver, typename TSlot>
void vCouple(bool bConnect, TSender *poSender, TSignal pfnSignal, TReceiver *poReceiver, TSlot pfnSlot)
{
    // Works because signals and slots are passed as member function pointers, which Qt can compare
    // when it looks for the connection to remove. A lambda passed as the slot could not be found
    // again this way.
    if (bConnect)
        QObject::connect(poSender, pfnSignal, poReceiver, pfnSlot);
    else
        QObject::disconnect(poSender, pfnSignal, poReceiver, pfnSlot);
}
} // namespace

// Couples a display with the window's own preview. The overload below does the work and accepts
// any preview.
void QVX_MainWindow::connectPreviewDisplay(QVX_BaseDisplay *poDisplay, bool bConnect)
{
    connectPreviewDisplay(poDisplay, poPreviewDisplay, bConnect);
}

// Makes or breaks all connections between a display and a preview, in both directions. If either
// is null nothing happens. Coupling the same pair twice would double each signal, because the
// connections are not unique, so a pair has to be uncoupled before it is coupled again. A new row
// belongs in vCouple, otherwise uncoupling would leave it behind.
void QVX_MainWindow::connectPreviewDisplay(QVX_BaseDisplay *poDisplay, QVX_PreviewDisplay *poPreview, bool bConnect)
{
    if (!poDisplay || !poPreview)
        return;
    using D = QVX_BaseDisplay;
    using P = QVX_PreviewDisplay;
    const bool b = bConnect;
    vCouple(b, poDisplay, &D::sigGetPreviewData, poPreview, &P::slGetData);
    vCouple(b, poDisplay, &D::sigUpdatePreview, poPreview, qOverload<QVX_BaseDisplay *>(&P::slUpdate));
    // The form of sigDispClose with the pointer is used, so the preview learns which display is
    // closing; several displays may be coupled to it at once.
    vCouple(b, poDisplay, qOverload<QVX_BaseDisplay *>(&D::sigDispClose), poPreview, &P::slDisplayClose);
    vCouple(b, poDisplay, &D::sigSetPreviewCursor, poPreview, &P::slSetCursorMode);
    vCouple(b, poDisplay, &D::sigSetDisplaySettings, poPreview,
            qOverload<QVX_BaseDisplay *, QVX_DisplaySettings *>(&P::slSetDisplaySettings));
    // The settings coming from the preview end in a slot of the analog or of the spread class, so
    // this row cannot use vCouple with the base class. For uncoupling the class does not matter:
    // the null slot removes whichever of the two was connected.
    if (!bConnect) {
        disconnect(poPreview, &P::sigSetDisplaySettings, poDisplay, nullptr);
    } else if (auto *poAnalog = qobject_cast<QVX_AnalogDisplay *>(poDisplay)) {
        connect(poPreview, &P::sigSetDisplaySettings, poAnalog, &QVX_AnalogDisplay::slSetDisplaySettings);
    } else if (auto *poSpread = qobject_cast<QVX_SpreadDisplay *>(poDisplay)) {
        connect(poPreview, &P::sigSetDisplaySettings, poSpread, &QVX_SpreadDisplay::slSetDisplaySettings);
    }
    // This row and the settings above run from the preview to the display. Every coupled display
    // receives the signal, not only the one the preview currently shows.
    vCouple(b, poPreview, &P::sigMovePreviewArea, poDisplay, &D::slMovePreviewArea);
    vCouple(b, poDisplay, &D::sigSetCursorPosition, poPreview, &P::slSetCursorPosition);
    vCouple(b, poDisplay, &D::sigCursorColorChanged, poPreview, &P::slCursorColorChanged);
    vCouple(b, poDisplay, &D::sigBackgroundColorChanged, poPreview, &P::slBackgroundColorChanged);
    vCouple(b, poDisplay, &D::sigTrigLineColorChanged, poPreview, &P::slTrigLineColorChanged);
    vCouple(b, poDisplay, &D::sigTrigLineVisibilityChanged, poPreview, &P::slTrigLineVisibilityChanged);
    vCouple(b, poDisplay, &D::sigNewDisplayTitle, poPreview, &P::slUpdateDisplayTitle);
}

// Switches the commands that need an open display. Closing and duplicating follow bEnable alone,
// while the five arrange commands also need separate sub windows: with bEnable true and the tab
// bar setting on, closing is possible but tiling is not.
void QVX_MainWindow::enableDisplayWindowActions(bool bEnable)
{
    // Missing settings count as no tab bar, so the arrange commands then simply follow bEnable.
    const bool bArrange = bEnable && !(poSettings && poSettings->m_bMdiTabBar);
    // The casts give the list a single element type. A braced list in a range-based for loop must
    // deduce one type, which fails if the members are declared with different action classes. Null
    // actions are skipped in the loop.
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

// Opens the displays that newly added channels need and do not have yet, at most one per type and
// call. With no display open, a list of one analog and two digital device channels gives one
// analog and one digital display, provided the digital type is released. The list is only read and
// passed on here, not deleted.
void QVX_MainWindow::slCheckCreateDisplays(std::vector<QVX_Channel *> *pvpoChannels)
{
    // The list was made on the job's thread and handed over queued.
    QVX_HAPPENS_AFTER(pvpoChannels);
    // Nothing opens while the channels named go or the program closes (its
    // displays have closed, and the engine goes before the window's own).
    if (bDropAnnouncements || bClosing || !pvpoChannels || pvpoChannels->empty())
        return;
    // Types 0 ... 3 present; an analog display is wanted only while there
    // is neither an analog nor a spread display.
    bool abPresent[4];
    // The presence of each type is recorded once before the loop and then kept up to date by hand
    // as displays are created.
    for (int t = 0; t < 4; ++t)
        abPresent[t] = poDisplayControl->getNrOfDisplays(static_cast<uint32_t>(t)) > 0;
    // A spread display shows analog channels too, so it counts as an analog display here and no
    // second window opens.
    if (poDisplayControl->getNrOfDisplays(4) > 0)
        abPresent[0] = true;
    bool bCreated = false;
    for (size_t i = 0; i < pvpoChannels->size(); ++i) {
        QVX_Channel *poChannel = (*pvpoChannels)[i];
        if (!poChannel)
            continue;
        // Stays -1 for a channel that fits none of the cases below; such a channel opens nothing.
        int lWanted = -1;
        // File channels are sorted by the type of their X axis first: 1 leads to an FFT display
        // and 2 to a histogram. Type 0 is decided by whether the file channel is analog or
        // digital, and any other value opens nothing.
        if (QVX_FileChannel *poFile = poChannel->poGetFileChannel()) {
            const int lKind = poFile->lGetXAxisType();
            if (lKind == 1)
                lWanted = 2;
            else if (lKind == 2)
                lWanted = 3;
            else if (lKind == 0 && poChannel->poGetFileAIChannel())
                lWanted = 0;
            else if (lKind == 0 && poChannel->poGetFileDIChannel())
                lWanted = 1;
        } else if (poChannel->poToDeviceChannel()) {
            // A device channel has no X axis type to consult; its own type decides, and device
            // channels that are neither analog nor digital inputs are passed over.
            if (poChannel->dwGetType() == QVX_Channel::kTypeDevAI)
                lWanted = 0;
            else if (poChannel->dwGetType() == QVX_Channel::kTypeDevDI)
                lWanted = 1;
        } else if (poChannel->poToDigitalBus()) {
            // A digital bus is shown in a digital display, just like a single digital channel.
            lWanted = 1;
        }
        // Nothing is opened if the type has no target, is already present, or is not released. The
        // negative value is tested first because the next test uses it as an index.
        if (lWanted < 0 || abPresent[lWanted] || !bDisplayTypeReleased(lWanted))
            continue;
        // The new display gets the whole list, not only the channel that caused it, since it was
        // not yet connected when the channels were announced.
        if (QVX_BaseDisplay *poNew = poCreateDisplayOfType(lWanted))
            poNew->slAddChannels(pvpoChannels);
        // Makes the remaining channels of the list use the display just opened: three analog
        // channels give one analog display, not three.
        abPresent[lWanted] = true;
        bCreated = true;
    }
    // Tiling waits until all displays exist, so the windows are arranged once and with their final
    // number.
    if (bCreated && !poMdiArea->bTabMode)
        poMdiArea->slTileSubWindows();
}

// Asks for a number of displays per type and creates them all in one go. The dialog writes its
// numbers through the six pointers into alCounts, which is indexed by the type number.
void QVX_MainWindow::slNewMultipleDisplays()
{
    int alCounts[6] = {0, 0, 0, 0, 0, 0};
    QVX_DlgCreateMultipleDisplays oDialog(&alCounts[0], &alCounts[1], &alCounts[2], &alCounts[3], &alCounts[4],
                                          &alCounts[5], this);
    // 1 is the value of QDialog::Accepted. On any other result no display is created, whatever the
    // counts contain.
    if (oDialog.exec() != 1)
        return;
    bool bAny = false;
    for (int lType = 0; lType < 6; ++lType) {
        // The count of an unreleased type is cleared, not just skipped, so that it does not count
        // as a created display below. With counts 2, 0, 1, 0, 0, 0 and FFT not released, two
        // analog displays open and the FFT entry becomes 0.
        if (!bDisplayTypeReleased(lType))
            alCounts[lType] = 0;
        for (int n = 0; n < alCounts[lType]; ++n)
            poCreateDisplayOfType(lType);
        bAny = bAny || alCounts[lType] != 0;
    }
    // The windows are tiled once, after the last one has been created, and only if something was
    // asked for and the tab bar setting is off. Missing settings count as no tab bar.
    if (bAny && !(poSettings && poSettings->m_bMdiTabBar))
        poMdiArea->slTileSubWindows();
}

// Gives a display the window state stored in a setup. A floating display gets back its own
// geometry; for one inside the MDI area the active sub window is announced and, with the tab bar
// setting on, maximised. A null display is ignored.
void QVX_MainWindow::applyDisplayWindowState(QVX_BaseDisplay *poDisplay, const QVX_DisplaySetup &oSetup)
{
    if (!poDisplay)
        return;
    if (poDisplay->bFloating) {
        if (QWidget *poWindow = floatingWindowOf(poDisplay)) {
            // The geometry is set before the window is maximised, so the stored rectangle is what
            // the window returns to when it is restored to normal size.
            poWindow->setGeometry(oSetup.oFloatingWindowGeometry);
            if (oSetup.bFloatingWindowMaximized)
                poWindow->setWindowState(Qt::WindowMaximized);
        }
        // A floating display lives in its own window, so the sub windows of the MDI area are left
        // untouched.
        return;
    }
    // Taken from the MDI area, not from poDisplay, so it is whichever sub window is active now. It
    // may be null if none is active; the slot is called even then, and the null test comes only
    // before maximising.
    QMdiSubWindow *poActive = poMdiArea->activeSubWindow();
    slWindowActivated(poActive);
    if (poActive && poSettings && poSettings->m_bMdiTabBar)
        poActive->showMaximized();
}
