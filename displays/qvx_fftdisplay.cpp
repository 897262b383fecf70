// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_fftdisplay.h"

#include "qvx_channel.h"
#include "displaychannelnames.h"
#include "displayviewswitches.h"
#include "qvx_datarequestsettings.h"
#include "qvx_filechannel.h"
#include "qvx_fftdisplaycontrol.h"
#include "qvx_fftdisplayscreen.h"

// Builds the frame from a plot and a controller that share one data request, and converts its
// state to and from a setup record. The base class handles the common part of the record, while
// the view switches pass through the controller. Tool-bar changes from the controller are sent on
// with this display as the argument.
QVX_FFTDisplay::QVX_FFTDisplay(int lNumber, QVX_Settings* poSet, QVX_CalculationData* poCalc, QWidget* poParent,
                               Qt::WindowFlags oFlags)
    : QVX_BaseDisplay(lNumber, tr("FFT Display"), poSet, poCalc, poParent, oFlags)
{
    auto* poPlot = new QVX_FFTDisplayScreen(poDataRequest, this);
    m_poControl = new QVX_FFTDisplayControl(lNumber, poSet, poDataRequest, poCalc, this);
    vPlaceParts(poPlot, m_poControl);
    connect(m_poControl, &QVX_BaseDisplayControl::sigUpdateToolBar, this, [this] { Q_EMIT sigUpdateFFTToolBar(this); });
}

QString QVX_FFTDisplay::getDisplayIcon() const
{
    return QStringLiteral(":/resources/images/fftdisplay.png");
}

QPixmap QVX_FFTDisplay::printContent(int lWidth, int lHeight, uint dwFlags)
{
    // Without a screen the caller gets a null pixmap.
    return poScreen ? poScreen->renderOutput(lWidth, lHeight, dwFlags) : QPixmap();
}

bool QVX_FFTDisplay::acceptsChannel(QVX_Channel* poChannel)
{
    if (!poChannel)
        return false;
    // A channel with no file channel behind it is refused, as is a null one.
    QVX_FileChannel* poFile = poChannel->poGetFileChannel();
    return poFile && poFile->lGetXAxisType() == 1;
}

QVX_FFTDisplaySetup QVX_FFTDisplay::getDisplaySetup()
{
    QVX_FFTDisplaySetup oSetup;
    // Assigns only the base part of the record; the channel names and switches are filled in
    // afterwards.
    static_cast<QVX_DisplaySetup&>(oSetup) = QVX_BaseDisplay::getDisplaySetup();
    oSetup.lsChannelNames = lsRequestedChannelNames(poDataRequest);
    vStoreViewSwitches(*m_poControl, oSetup);
    return oSetup;
}

void QVX_FFTDisplay::applyDisplaySetup(const QVX_FFTDisplaySetup& oSetup, bool bValidateArea)
{
    Q_UNUSED(bValidateArea)
    vApplyViewSwitches(oSetup, *m_poControl);
    QVX_BaseDisplay::applyDisplaySetup(oSetup);
}
