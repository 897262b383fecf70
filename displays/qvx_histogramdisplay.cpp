// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_histogramdisplay.h"

#include "qvx_channel.h"
#include "displaychannelnames.h"
#include "displayviewswitches.h"
#include "qvx_datarequestsettings.h"
#include "qvx_filechannel.h"
#include "qvx_histogramdisplaycontrol.h"
#include "qvx_histogramdisplayscreen.h"

// Builds the histogram display from a plot screen and a controller, and passes both to the base
// class, which runs them from there. Printing goes to the base class's screen pointer, while the
// setup record and tab mode go through the controller's switches. The controller's tool-bar signal
// is sent on with this display as its argument, so a receiver knows which display changed.
QVX_HistogramDisplay::QVX_HistogramDisplay(int lNumber, QVX_Settings* poSet, QVX_CalculationData* poCalc, QWidget* poParent,
                                           Qt::WindowFlags oFlags)
    : QVX_BaseDisplay(lNumber, tr("Histogram Display"), poSet, poCalc, poParent, oFlags)
{
    auto* poPlot = new QVX_HistogramDisplayScreen(poDataRequest, this);
    m_poControl = new QVX_HistogramDisplayControl(lNumber, poSet, poDataRequest, poCalc, this);
    vPlaceParts(poPlot, m_poControl);
    connect(m_poControl, &QVX_BaseDisplayControl::sigUpdateToolBar, this, [this] { Q_EMIT sigUpdateHistToolBar(this); });
}

QString QVX_HistogramDisplay::getDisplayIcon() const
{
    return QStringLiteral(":/resources/images/histogramdisplay.png");
}

QPixmap QVX_HistogramDisplay::printContent(int lWidth, int lHeight, uint dwFlags)
{
    return poScreen ? poScreen->renderOutput(lWidth, lHeight, dwFlags) : QPixmap();
}

bool QVX_HistogramDisplay::acceptsChannel(QVX_Channel* poChannel)
{
    // Null is refused, and so is a channel without a file channel behind it; a file channel passes
    // only with X axis type 2.
    if (!poChannel)
        return false;
    QVX_FileChannel* poFile = poChannel->poGetFileChannel();
    return poFile && poFile->lGetXAxisType() == 2;
}

QVX_HistogramDisplaySetup QVX_HistogramDisplay::getDisplaySetup()
{
    QVX_HistogramDisplaySetup oSetup;
    // Assigning through a base reference fills just the inherited part of the record. The names
    // and switches are written afterwards, on top of it.
    static_cast<QVX_DisplaySetup&>(oSetup) = QVX_BaseDisplay::getDisplaySetup();
    oSetup.oChNamesList = lsRequestedChannelNames(poDataRequest);
    vStoreViewSwitches(*m_poControl, oSetup);
    oSetup.bHideYScale = m_poControl->bYScaleHidden;
    return oSetup;
}

void QVX_HistogramDisplay::applyDisplaySetup(const QVX_HistogramDisplaySetup& oSetup, bool bValidateArea)
{
    Q_UNUSED(bValidateArea)
    vApplyViewSwitches(oSetup, *m_poControl);
    m_poControl->bYScaleHidden = oSetup.bHideYScale;
    QVX_BaseDisplay::applyDisplaySetup(oSetup);
}

void QVX_HistogramDisplay::slSetTabMode(int lDispId, bool bState)
{
    // The id picks the display addressed, so one signal can be wired to several displays.
    if (lDispId == lDisplayId && m_poControl)
        m_poControl->bTabMode = bState;
}
