// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_digitaldisplay.h"

#include "qvx_channel.h"
#include "displaychannelnames.h"
#include "qvx_datarequestsettings.h"
#include "qvx_filechannel.h"
#include "qvx_digitaldisplaycontrol.h"
#include "qvx_digitaldisplayscreen.h"
#include "qvx_displaysettings.h"
#include "qvx_digitalbus.h"
#include "qvx_filedichannel.h"

QVX_DigitalDisplay::QVX_DigitalDisplay(int lNumber, QVX_Settings* poSet, QVX_CalculationData* poCalc, QWidget* poParent,
                                       Qt::WindowFlags oFlags)
    : QVX_BaseDisplay(lNumber, tr("Digital Display"), poSet, poCalc, poParent, oFlags)
{
    auto* poPlot = new QVX_DigitalDisplayScreen(poDataRequest, this);
    m_poControl = new QVX_DigitalDisplayControl(lNumber, poSet, poDataRequest, poCalc, this);
    vPlaceParts(poPlot, m_poControl);
    connect(m_poControl, &QVX_BaseDisplayControl::sigUpdateToolBar, this, [this] { Q_EMIT sigUpdateDigitalToolBar(this); });
}

QString QVX_DigitalDisplay::getDisplayIcon() const
{
    return QStringLiteral(":/resources/images/digitaldisplay.png");
}

QPixmap QVX_DigitalDisplay::printContent(int lWidth, int lHeight, uint dwFlags)
{
    return poScreen ? poScreen->renderOutput(lWidth, lHeight, dwFlags) : QPixmap();
}

bool QVX_DigitalDisplay::acceptsChannel(QVX_Channel* poChannel)
{
    if (!poChannel)
        return false;
    if (QVX_FileChannel* poFile = poChannel->poGetFileChannel())
        return poChannel->poGetFileDIChannel() != nullptr && poFile->lGetXAxisType() == 0;
    return poChannel->dwGetType() == QVX_Channel::kTypeDevDI || poChannel->poToDigitalBus() != nullptr;
}

QVX_DigitalDisplaySetup QVX_DigitalDisplay::getDisplaySetup()
{
    QVX_DigitalDisplaySetup oSetup;
    static_cast<QVX_DisplaySetup&>(oSetup) = QVX_BaseDisplay::getDisplaySetup();
    oSetup.lsChannelNames = lsRequestedChannelNames(poDataRequest);
    oSetup.bDrawHighLevelShade = m_poControl->bDrawHighLevelShade;
    return oSetup;
}

void QVX_DigitalDisplay::applyDisplaySetup(const QVX_DigitalDisplaySetup& oSetup, bool bValidateArea)
{
    Q_UNUSED(bValidateArea)
    m_poControl->bDrawHighLevelShade = oSetup.bDrawHighLevelShade;
    QVX_BaseDisplay::applyDisplaySetup(oSetup);
}

void QVX_DigitalDisplay::slDrawHighLevelShade(int lDispId, bool bState)
{
    if (lDispId == lDisplayId && m_poControl)
        m_poControl->bDrawHighLevelShade = bState;
}

void QVX_DigitalDisplay::slAlignChannels(int lDispId)
{
    // The rows have no drawn layout yet: aligning them relabels them.
    if (lDispId == lDisplayId)
        slUpdateChLabels();
}

void QVX_DigitalDisplay::slBusSettingsChanged(QVX_DigitalBus* poBus)
{
    if (poBus)
        slUpdateScreen();
}

void QVX_DigitalDisplay::slSetStreamMode(bool bState)
{
    if (m_poControl)
        m_poControl->setStreamMode(bState);
}

void QVX_DigitalDisplay::slJumpToLocation(int lDispId, QVX_Channel* poChannel, ST_DI_SEARCH_SET stSearchSet)
{
    if (lDispId != lDisplayId || !poChannel || !m_poControl)
        return;
    QVX_Channel* poSearched = poChannel->poToDigitalBus();
    if (!poSearched)
        poSearched = poChannel->poGetFileDIChannel();
    if (!poSearched)
        return;
    switch (stSearchSet.lStartPoint) {
    case 2:
        stSearchSet.dStartTime_us = m_poControl->oCursorA.poPos->x();
        break;
    case 3:
        stSearchSet.dStartTime_us = m_poControl->oCursorB.poPos->x();
        break;
    case 4:
        stSearchSet.dStartTime_us = m_poControl->getCurrentZoomEntry()->dXMin;
        break;
    case 5:
        stSearchSet.dStartTime_us = m_poControl->getCurrentZoomEntry()->dXMax;
        break;
    default:
        break;
    }
    m_stJumpRequest = stSearchSet;
    m_poJumpChannel = poSearched;
}
