// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/histogram/qvx_histogramdisplay.h"


#include "displays/analog/qvx_analogdisplaychannels.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "displays/histogram/qvx_histogramdisplaycontrol.h"
#include "displays/histogram/qvx_histogramdisplayscreen.h"
#include "displays/histogram/qvx_histogramdisplaythread.h"
#include "settings/qvx_settings.h"

namespace {
// Assembles one histogram display out of channel panel, screen, worker thread and controller, and
// decides which channels it takes. The constructor builds the parts in order of dependence,
// because the controller is given both screen and worker. Afterwards, tool bar commands and slots
// go through the controller, which passes the tab mode on to the screen and reports back by
// signal. Dragging and dropping first refresh the conversion setting and then leave the work to
// the base class.
constexpr int kRefHeight = 2000;
constexpr int kRefWidth = 4000;
constexpr uint kModuleHistogramDisplay = 0x2200000d;
// The result kind of a histogram's count channel.
constexpr int kHistogramKind = 2;
// Label kind of the channel panel: histogram labels.
constexpr int kHistogramLabels = 2;
constexpr int kToolBarTabMode = 15;
}  // namespace

QVX_HistogramDisplay::QVX_HistogramDisplay(int lNumber, QVX_Settings* poSet, QVX_CalculationData* poCalc,
                                           QWidget* poParent, Qt::WindowFlags oFlags)
    : QVX_BaseDisplay(lNumber, tr("Histogram Display"), poSet, poCalc, poParent, oFlags)
{
    vlAcceptedChTypes << 4 << 64;
    sOwnDragFormat = QStringLiteral("histogramchannel");
    sConvertDragFormat = QStringLiteral("analogchannel");
    sHelpDocument = QStringLiteral("histogramdisplay.html");

    const PanelRows oRows = oLayOutPanelRows(
        new QVX_AnalogDisplayChannels(poDataRequest, this, lNumber, kHistogramLabels), 0, 0, false, true);
    auto* poPlot = new QVX_HistogramDisplayScreen(kRefHeight, kRefWidth, poDataRequest, this);
    vPlaceScreen(oRows, poPlot);

    auto* poWorker = new QVX_HistogramDisplayThread(kRefHeight, kRefWidth, poSet, poDataRequest, lNumber + 1, 0);
    vTakeWorker(poWorker);
    // The controller connects screen and worker inside its constructor, so both have to exist by
    // now.
    auto* poCtl = new QVX_HistogramDisplayControl(lNumber, kRefHeight, kRefWidth, poSet, poDataRequest, poCalc, poPlot,
                                                  poWorker, this);
    // Has to be set before the connect below and before poGetControl is used, since both read the
    // base pointer.
    poControl = poCtl;
    updateScreenMenuStates();
    poPlot->setMenuActionVisible(SCREEN_CMD_TAB_MODE, poCtl->bAvailTabMode);
    connectParts();
    connect(poControl, &QVX_BaseDisplayControl::sigUpdateToolBar, this, &QVX_HistogramDisplay::slUpdateToolBar);
}

QVX_HistogramDisplay::~QVX_HistogramDisplay()
{
    vEndWorker();
}

QVX_HistogramDisplayControl* QVX_HistogramDisplay::poGetControl() const
{
    // The cast is unchecked and holds because the constructor stores exactly this type. A null
    // pointer stays null, which is why the command and slot handlers test the result.
    return static_cast<QVX_HistogramDisplayControl*>(poControl);
}
QVX_HistogramDisplayScreen* QVX_HistogramDisplay::poGetScreen() const
{
    return static_cast<QVX_HistogramDisplayScreen*>(poScreen);
}
QVX_HistogramDisplayThread* QVX_HistogramDisplay::poGetThread() const
{
    return static_cast<QVX_HistogramDisplayThread*>(poThread);
}

QString QVX_HistogramDisplay::getDisplayIcon() const
{
    return QStringLiteral(":/resources/images/histogramdisplay.png");
}

QPixmap QVX_HistogramDisplay::printContentScaled(int lWidth, int lHeight, const QSize& oPixels, uint dwFlags)
{
    return poScreen ? poScreen->renderOutputScaled(lWidth, lHeight, oPixels, dwFlags) : QPixmap();
}

bool QVX_HistogramDisplay::acceptsChannel(QVX_Channel* poChannel)
{
    if (!poChannel)
        return false;
    // A file channel is judged by its result kind alone. A channel without one is taken unless it
    // is a device channel.
    if (QVX_FileChannel* poFile = poChannel->poGetFileChannel())
        return poFile->lGetXAxisType() == kHistogramKind;
    return !poChannel->poToDeviceChannel();
}

bool QVX_HistogramDisplay::canShowChannel(QVX_Channel* poChannel)
{
    if (!poChannel)
        return false;
    // This test comes before the look at the file channel, so a disabled card channel is refused
    // even if a histogram result exists for it.
    if (poChannel->dwGetType() == QVX_Channel::kTypeDevAI) {
        QVX_DevAIChannel* poCard = poChannel->poToDevAIChannel();
        if (!poCard || !poCard->bIsEnabled())
            return false;
    }
    if (QVX_FileChannel* poFile = poChannel->poGetFileAIChannel())
        return poFile->lGetXAxisType() == kHistogramKind;
    // Reached without a file AI channel: an enabled card input still passes by its type, whereas
    // acceptsChannel turns device channels down.
    return poChannel->dwGetType() == QVX_Channel::kTypeDevAI;
}

QString QVX_HistogramDisplay::getConvertActionText() { return QStringLiteral("Histogram"); }

void QVX_HistogramDisplay::processToolBarCommand(int lCommand)
{
    if (lCommand == kToolBarTabMode) {
        // The toggle goes through the controller, not straight to the screen, so that its
        // bTabMode, the menu check mark and the tool bar change together.
        if (QVX_HistogramDisplayControl* c = poGetControl())
            c->setTabMode(!c->bTabMode);
        return;
    }
    QVX_BaseDisplay::processToolBarCommand(lCommand);
}

void QVX_HistogramDisplay::vReadConversionSetting()
{
    // Read again for each drag and each drop, because the user may change the setting while the
    // display is open. Missing settings count as conversion off.
    bConvertUnsupportedChannels = poSettings && poSettings->m_bDisplayChannelConversion;
}

void QVX_HistogramDisplay::dragEnterEvent(QDragEnterEvent* poEvent)
{
    // Comes before the base handler so that the handler works with the current setting.
    vReadConversionSetting();
    QVX_BaseDisplay::dragEnterEvent(poEvent);
}

void QVX_HistogramDisplay::dropEvent(QDropEvent* poEvent)
{
    vReadConversionSetting();
    QVX_BaseDisplay::dropEvent(poEvent);
}

void QVX_HistogramDisplay::slSetTabMode(int lDispId, bool bState)
{
    if (lDispId == lDisplayId)
        if (QVX_HistogramDisplayControl* c = poGetControl())
            c->setTabMode(bState);
}

// The controller's signal does not say which display it belongs to, so it is sent on with this
// display attached.
void QVX_HistogramDisplay::slUpdateToolBar() { Q_EMIT sigUpdateHistToolBar(this); }

void QVX_HistogramDisplay::slErrorOccurred(uint dwErrorCode)
{
    // The module code is added here so that the receiver can tell which kind of display reported
    // the error.
    Q_EMIT sigErrorOccurred(dwErrorCode, kModuleHistogramDisplay);
}
