// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_xydisplay.h"

#include "qvx_channel.h"
#include "displaychannelnames.h"
#include "displayviewswitches.h"
#include "qvx_datarequestsettings.h"
#include "qvx_fileaichannel.h"
#include "qvx_filechannel.h"
#include "qvx_xydisplaycontrol.h"
#include "qvx_xydisplayscreen.h"

// Builds the X-Y display from a screen and a controller, hands both to the base class for placing
// and passes the controller's tool-bar signal on with the display itself as argument. The setup
// record and the controller mirror each other: getDisplaySetup reads the view switches and the
// hidden Y scale from the controller, applyDisplaySetup writes them back. The base class handles
// the common part of the record, first when reading and last when applying.
QVX_XYDisplay::QVX_XYDisplay(int lNumber, QVX_Settings* poSet, QVX_CalculationData* poCalc, QWidget* poParent,
                             Qt::WindowFlags oFlags)
    : QVX_BaseDisplay(lNumber, tr("X-Y Display"), poSet, poCalc, poParent, oFlags)
{
    auto* poPlot = new QVX_XYDisplayScreen(poDataRequest, this);
    m_poControl = new QVX_XYDisplayControl(lNumber, poSet, poDataRequest, poCalc, this);
    vPlaceParts(poPlot, m_poControl);
    connect(m_poControl, &QVX_BaseDisplayControl::sigUpdateToolBar, this, [this] { Q_EMIT sigUpdateXYToolBar(this); });
}

QString QVX_XYDisplay::getDisplayIcon() const
{
    return QStringLiteral(":/resources/images/xydisplay.png");
}

QPixmap QVX_XYDisplay::printContent(int lWidth, int lHeight, uint dwFlags)
{
    return poScreen ? poScreen->renderOutput(lWidth, lHeight, dwFlags) : QPixmap();
}

bool QVX_XYDisplay::acceptsChannel(QVX_Channel* poChannel)
{
    if (!poChannel)
        return false;
    // Only a channel with a file channel behind it whose X axis type is 0 is taken; one without is
    // refused like null.
    if (QVX_FileAIChannel* poFile = poChannel->poGetFileAIChannel())
        return poFile->lGetXAxisType() == 0;
    return false;
}

QVX_XYDisplaySetup QVX_XYDisplay::getDisplaySetup()
{
    QVX_XYDisplaySetup oSetup;
    // Assigns the base part of the record only; the X-Y fields are filled below.
    static_cast<QVX_DisplaySetup&>(oSetup) = QVX_BaseDisplay::getDisplaySetup();
    oSetup.oChNamesList = lsRequestedChannelNames(poDataRequest);
    vStoreViewSwitches(*m_poControl, oSetup);
    oSetup.bHideYScale = m_poControl->bYScaleHidden;
    return oSetup;
}

void QVX_XYDisplay::applyDisplaySetup(const QVX_XYDisplaySetup& oSetup, bool bValidateArea)
{
    Q_UNUSED(bValidateArea)
    vApplyViewSwitches(oSetup, *m_poControl);
    m_poControl->bYScaleHidden = oSetup.bHideYScale;
    QVX_BaseDisplay::applyDisplaySetup(oSetup);
}

void QVX_XYDisplay::slAverageLongData(int lDispId, bool bState)
{
    if (lDispId == lDisplayId && m_poControl)
        m_poControl->bAverageLongData = bState;
}
