// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/analog/qvx_analogdisplay.h"

#include <QToolBar>

#include "displays/analog/qvx_analogdisplaychannels.h"
#include "displays/qvx_basedisplaychanneltools.h"
#include "displays/analog/qvx_analogdisplaycontrol.h"
#include "displays/analog/qvx_analogdisplayscreen.h"
#include "displays/analog/qvx_analogdisplaythread.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"

namespace {
// Assembles a display from four cooperating parts and routes requests to them: the channel panel,
// the screen, the worker thread and the controller, which is handed the screen and the worker. The
// two reference sizes go unchanged to screen, worker and controller, so all three reckon on the
// same base. Slots that carry a display or a display id ignore calls meant for another display.
// The part pointers live in the base class; the typed getters only cast them.
constexpr int kRefHeight = 2000;
constexpr int kRefWidth = 4000;
}  // namespace

QVX_AnalogDisplay::QVX_AnalogDisplay(int lNumber, QVX_Settings* poSet, QVX_CalculationData* poCalc,
                                     QWidget* poParent, Qt::WindowFlags oFlags)
    : QVX_BaseDisplay(lNumber, tr("Analog Display"), poSet, poCalc, poParent, oFlags)
{
    vlAcceptedChTypes << 4 << 64 << 256;
    sOwnDragFormat = QStringLiteral("analogchannel");
    sConvertDragFormat = QStringLiteral("digitalchannel");

    const PanelRows oRows =
        oLayOutPanelRows(new QVX_AnalogDisplayChannels(poDataRequest, this, lNumber, 0), 1, 1, true, true);
    auto* poPlot = new QVX_AnalogDisplayScreen(kRefHeight, kRefWidth, poDataRequest, this);
    poPlot->vSetSettings(poSet);
    vPlaceScreen(oRows, poPlot);

    auto* poWorker = new QVX_AnalogDisplayThread(kRefHeight, kRefWidth, poSet, poDataRequest, lNumber + 1, 0);
    vTakeWorker(poWorker);
    // The controller takes pointers to the screen and the worker, so it is built after both;
    // connectParts() follows once all parts exist.
    poControl = new QVX_AnalogDisplayControl(lNumber, kRefHeight, kRefWidth, poSet, poDataRequest, poCalc, poPlot,
                                             poWorker, this);
    updateScreenMenuStates();
    connectParts();
    connect(poControl, &QVX_BaseDisplayControl::sigUpdateToolBar, this, &QVX_AnalogDisplay::slUpdateToolBar);
}

QVX_AnalogDisplay::~QVX_AnalogDisplay()
{
    vEndWorker();
}

QVX_AnalogDisplayControl* QVX_AnalogDisplay::poGetControl() const
{
    return static_cast<QVX_AnalogDisplayControl*>(poControl);
}
QVX_AnalogDisplayScreen* QVX_AnalogDisplay::poGetScreen() const
{
    return static_cast<QVX_AnalogDisplayScreen*>(poScreen);
}
QVX_AnalogDisplayThread* QVX_AnalogDisplay::poGetThread() const
{
    // A null pointer stays null through the cast, so a caller tests poThread first, as
    // slSetStreamMode() does.
    return static_cast<QVX_AnalogDisplayThread*>(poThread);
}

QString QVX_AnalogDisplay::getDisplayIcon() const { return QStringLiteral(":/resources/images/analogdisplay.png"); }

bool QVX_AnalogDisplay::acceptsChannel(QVX_Channel* poChannel)
{
    if (!poChannel)
        return false;
    // A channel with analog file data is judged by its x axis alone: type 0 is taken, anything
    // else refused without a look at the channel type.
    if (QVX_FileAIChannel* poFile = poChannel->poGetFileAIChannel())
        return poFile->lGetXAxisType() == 0;
    return poChannel->dwGetType() == QVX_Channel::kTypeDevAI;
}

bool QVX_AnalogDisplay::canShowChannel(QVX_Channel* poChannel)
{
    // Stricter than acceptsChannel(): a card input that is switched off is accepted there but
    // cannot be shown. Null skips this test and is refused by acceptsChannel().
    if (poChannel && poChannel->dwGetType() == QVX_Channel::kTypeDevAI) {
        QVX_DevAIChannel* poCard = poChannel->poToDevAIChannel();
        if (poCard && !poCard->bIsEnabled())
            return false;
    }
    return acceptsChannel(poChannel);
}

QString QVX_AnalogDisplay::getConvertActionText() { return tr("Convert to analog"); }

QPixmap QVX_AnalogDisplay::printContentScaled(int lWidth, int lHeight, const QSize& oPixels, uint dwFlags)
{
    return poScreen ? poScreen->renderOutputScaled(lWidth, lHeight, oPixels, dwFlags) : QPixmap();
}

void QVX_AnalogDisplay::slChSelected(QVX_Channel* poChannel)
{
    QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
    // False is also sent for no selection, for a channel without file data and for zero segments,
    // so the state of an earlier segmented channel does not linger.
    Q_EMIT sigSegmentedChSelected(poFile && poFile->dwGetNumSegments() != 0);
}

void QVX_AnalogDisplay::slSetDisplaySettings(QVX_BaseDisplay* poDisplay, QVX_DisplaySettings oArea)
{
    if (poDisplay != this || !poControl)
        return;
    poControl->bUserNavigated = true;
    // The pointer refers to this slot's own copy of the area and is valid only until the slot
    // returns.
    poControl->applyDisplaySettings(&oArea, true);
}

void QVX_AnalogDisplay::slUpdateData(int lDispId)
{
    if (lDispId == lDisplayId && poControl)
        poControl->slUpdateData();
}

void QVX_AnalogDisplay::slSetStreamMode(bool bState)
{
    if (!poControl)
        return;
    // The worker takes its stream sources before the controller switches the mode; ending the
    // stream needs no such step.
    if (bState && poThread)
        poGetThread()->vTakeStreamSources();
    poControl->setStreamMode(bState);
}

void QVX_AnalogDisplay::slUpdateToolBar() { Q_EMIT sigUpdateAnalogToolBar(this); }
