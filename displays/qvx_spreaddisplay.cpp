// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_spreaddisplay.h"

#include "qvx_channel.h"
#include "displaychannelnames.h"
#include "displayviewswitches.h"
#include "qvx_datarequestsettings.h"
#include "qvx_fileaichannel.h"
#include "qvx_filechannel.h"
#include "qvx_spreaddisplaycontrol.h"
#include "qvx_spreaddisplayscreen.h"

QVX_SpreadDisplay::QVX_SpreadDisplay(int lNumber, QVX_Settings* poSet, QVX_CalculationData* poCalc, QWidget* poParent,
                                     Qt::WindowFlags oFlags)
    : QVX_BaseDisplay(lNumber, tr("Spread Display"), poSet, poCalc, poParent, oFlags)
{
    auto* poPlot = new QVX_SpreadDisplayScreen(poDataRequest, this);
    m_poControl = new QVX_SpreadDisplayControl(lNumber, poSet, poDataRequest, poCalc, this);
    vPlaceParts(poPlot, m_poControl);
    connect(m_poControl, &QVX_BaseDisplayControl::sigUpdateToolBar, this, [this] { Q_EMIT sigUpdateSpreadToolBar(this); });
}

QString QVX_SpreadDisplay::getDisplayIcon() const
{
    return QStringLiteral(":/resources/images/spreaddisplay.png");
}

QPixmap QVX_SpreadDisplay::printContent(int lWidth, int lHeight, uint dwFlags)
{
    return poScreen ? poScreen->renderOutput(lWidth, lHeight, dwFlags) : QPixmap();
}

bool QVX_SpreadDisplay::acceptsChannel(QVX_Channel* poChannel)
{
    if (!poChannel)
        return false;
    if (QVX_FileAIChannel* poFile = poChannel->poGetFileAIChannel())
        return poFile->lGetXAxisType() == 0;
    return poChannel->dwGetType() == QVX_Channel::kTypeDevAI;
}

QVX_SpreadDisplaySetup QVX_SpreadDisplay::getDisplaySetup()
{
    QVX_SpreadDisplaySetup oSetup;
    static_cast<QVX_DisplaySetup&>(oSetup) = QVX_BaseDisplay::getDisplaySetup();
    oSetup.oChNamesList = lsRequestedChannelNames(poDataRequest);
    vStoreViewSwitches(*m_poControl, oSetup);
    return oSetup;
}

void QVX_SpreadDisplay::applyDisplaySetup(const QVX_SpreadDisplaySetup& oSetup, bool bValidateArea)
{
    Q_UNUSED(bValidateArea)
    vApplyViewSwitches(oSetup, *m_poControl);
    QVX_BaseDisplay::applyDisplaySetup(oSetup);
}

void QVX_SpreadDisplay::slAlignChannels(int lDispId)
{
    // The bands have no drawn layout yet: aligning them relabels them.
    if (lDispId == lDisplayId)
        slUpdateChLabels();
}

void QVX_SpreadDisplay::slEqualizeZeroLines(int lDispId)
{
    // No band draws a zero line yet: equalising only repaints.
    if (lDispId == lDisplayId)
        slUpdateScreen();
}

void QVX_SpreadDisplay::slSetStreamMode(bool bState)
{
    if (m_poControl)
        m_poControl->setStreamMode(bState);
}
