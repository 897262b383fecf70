// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/fft/qvx_fftdisplay.h"


#include "displays/analog/qvx_analogdisplaychannels.h"
#include "displays/qvx_basedisplaychanneltools.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "displays/fft/qvx_fftdisplaycontrol.h"
#include "displays/fft/qvx_fftdisplayscreen.h"
#include "displays/fft/qvx_fftdisplaythread.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"

namespace {
// Assembles the frequency display from its parts and filters the channels it takes. Screen, worker
// and controller are created with one grid size and one data request, so a pixel column means the
// same to all three. The controller comes last because it takes pointers to the other two. Drag
// and drop events refresh the conversion setting before the base class handles them, and errors
// and tool bar requests leave as signals.
constexpr int kRefHeight = 2000;
constexpr int kRefWidth = 4000;
constexpr uint kModuleFFTDisplay = 0x22000004;
}  // namespace

QVX_FFTDisplay::QVX_FFTDisplay(int lNumber, QVX_Settings* poSet, QVX_CalculationData* poCalc, QWidget* poParent,
                               Qt::WindowFlags oFlags)
    : QVX_BaseDisplay(lNumber, tr("FFT Display"), poSet, poCalc, poParent, oFlags)
{
    vlAcceptedChTypes << 4 << 64 << 256;
    sOwnDragFormat = QStringLiteral("fftchannel");
    sConvertDragFormat = QStringLiteral("analogchannel");
    sHelpDocument = QStringLiteral("fftdisplay.html");

    const PanelRows oRows =
        oLayOutPanelRows(new QVX_AnalogDisplayChannels(poDataRequest, this, lNumber, 0), 1, 0, false, true);
    auto* poPlot = new QVX_FFTDisplayScreen(kRefHeight, kRefWidth, poDataRequest, this);
    poPlot->vSetSettings(poSet);
    vPlaceScreen(oRows, poPlot);

    // The worker gets the display number plus one, so display 0 passes 1.
    auto* poWorker = new QVX_FFTDisplayThread(kRefHeight, kRefWidth, poSet, poDataRequest, lNumber + 1, 0);
    vTakeWorker(poWorker);
    poControl = new QVX_FFTDisplayControl(lNumber, kRefHeight, kRefWidth, poSet, poDataRequest, poCalc, poPlot,
                                          poWorker, this);
    updateScreenMenuStates();
    connectParts();
    connect(poControl, &QVX_BaseDisplayControl::sigUpdateToolBar, this, &QVX_FFTDisplay::slUpdateToolBar);
}

QVX_FFTDisplay::~QVX_FFTDisplay()
{
    vEndWorker();
}

// The casts are unchecked: they rely on the constructor having created exactly these classes. A
// null pointer stays null.
QVX_FFTDisplayControl* QVX_FFTDisplay::poGetControl() const { return static_cast<QVX_FFTDisplayControl*>(poControl); }
QVX_FFTDisplayScreen* QVX_FFTDisplay::poGetScreen() const { return static_cast<QVX_FFTDisplayScreen*>(poScreen); }
QVX_FFTDisplayThread* QVX_FFTDisplay::poGetThread() const { return static_cast<QVX_FFTDisplayThread*>(poThread); }

QString QVX_FFTDisplay::getDisplayIcon() const
{
    return QStringLiteral(":/resources/images/fftdisplay.png");
}

QPixmap QVX_FFTDisplay::printContentScaled(int lWidth, int lHeight, const QSize& oPixels, uint dwFlags)
{
    // Without a screen the result is a null pixmap, which isNull() reports.
    return poScreen ? poScreen->renderOutputScaled(lWidth, lHeight, oPixels, dwFlags) : QPixmap();
}

bool QVX_FFTDisplay::acceptsChannel(QVX_Channel* poChannel)
{
    if (!poChannel)
        return false;
    // When a file channel exists, its x axis type alone decides, whatever the channel's own type
    // is.
    if (QVX_FileChannel* poFile = poChannel->poGetFileChannel())
        return poFile->lGetXAxisType() == 1;
    // With no file channel behind it, a channel passes unless it is a device channel.
    return !poChannel->poToDeviceChannel();
}

// Differs from acceptsChannel(): an enabled analog card channel counts as well, while a channel
// with neither a card nor an analog file channel behind it is refused.
bool QVX_FFTDisplay::canShowChannel(QVX_Channel* poChannel)
{
    if (!poChannel)
        return false;
    if (poChannel->dwGetType() == QVX_Channel::kTypeDevAI) {
        // A disabled card channel ends here with false; the file channel test below is not tried
        // for it.
        QVX_DevAIChannel* poCard = poChannel->poToDevAIChannel();
        return poCard && poCard->bIsEnabled();
    }
    if (QVX_FileChannel* poFile = poChannel->poGetFileAIChannel())
        return poFile->lGetXAxisType() == 1;
    return false;
}

QString QVX_FFTDisplay::getConvertActionText() { return QStringLiteral("FFT"); }

void QVX_FFTDisplay::vReadConversionSetting()
{
    // Without settings the conversion is off.
    bConvertUnsupportedChannels = poSettings && poSettings->m_bDisplayChannelConversion;
}

void QVX_FFTDisplay::dragEnterEvent(QDragEnterEvent* poEvent)
{
    vReadConversionSetting();
    QVX_BaseDisplay::dragEnterEvent(poEvent);
}

void QVX_FFTDisplay::dropEvent(QDropEvent* poEvent)
{
    // Read again because the setting may have changed since the drag entered.
    vReadConversionSetting();
    QVX_BaseDisplay::dropEvent(poEvent);
}

void QVX_FFTDisplay::slErrorOccurred(uint dwErrorCode)
{
    // The module number is the same for every display of this class, so it tells a receiver the
    // kind of display but not which one.
    Q_EMIT sigErrorOccurred(dwErrorCode, kModuleFFTDisplay);
}

void QVX_FFTDisplay::slUpdateToolBar() { Q_EMIT sigUpdateFFTToolBar(this); }
