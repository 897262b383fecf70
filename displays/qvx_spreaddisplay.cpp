// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_spreaddisplay.h"

#include "qvx_channel.h"
#include "displaychannelnames.h"
#include "displayviewswitches.h"
#include "qvx_datarequestsettings.h"
#include "qvx_fileaichannel.h"
#include "qvx_filechannel.h"
#include "qvx_spreaddisplaycontrol.h"
#include "qvx_settings.h"
#include "qvx_spreaddisplayscreen.h"
#include "qvx_spreaddisplaythread.h"

namespace {

constexpr int kGridHeight = 2000;
constexpr int kGridWidth = 4000;
constexpr unsigned long kStopWaitMs = 2000;

}  // namespace

QVX_SpreadDisplay::QVX_SpreadDisplay(int lNumber, QVX_Settings* poSet, QVX_CalculationData* poCalc, QWidget* poParent,
                                     Qt::WindowFlags oFlags)
    : QVX_BaseDisplay(lNumber, tr("Spread Display"), poSet, poCalc, poParent, oFlags),
      spreadChannelScales(std::make_unique<QVX_SpreadChannelScaleTable>())
{
    auto* poPlot = new QVX_SpreadDisplayScreen(poDataRequest, this);
    auto* poWorker = new QVX_SpreadDisplayThread(spreadChannelScales.get(), kGridHeight, kGridWidth, poSet,
                                                 poDataRequest, lNumber + 1, 0);
    poThread = poWorker;
    if (poSet)
        poWorker->vSetEngine(static_cast<QVXE_HANDLE>(poSet->poGetEngine()));
    m_poControl = new QVX_SpreadDisplayControl(spreadChannelScales.get(), lNumber, kGridHeight, kGridWidth, poSet,
                                               poDataRequest, poCalc, poPlot, poWorker, this);
    vPlaceParts(poPlot, m_poControl);
    connect(m_poControl, &QVX_BaseDisplayControl::sigUpdateToolBar, this, [this] { Q_EMIT sigUpdateSpreadToolBar(this); });
}

QVX_SpreadDisplay::~QVX_SpreadDisplay()
{
    vStopWorker();
    if (poThread) {
        if (!poThread->isRunning()) {
            delete poThread;
        } else {
            // A pass still running reads the request and the scales: both
            // are left to it rather than freed under it.
            qWarning("%s: the display thread did not end within %lu ms; it is left to finish on its own",
                     qPrintable(sTitle), kStopWaitMs);
            poOwnedRequest = nullptr;
            (void)spreadChannelScales.release();
        }
        poThread = nullptr;
    }
    if (m_poControl)
        m_poControl->poThread = nullptr;
}

// The thread object stays until the destructor: a hand-over it queued
// before it ended may still arrive and points into it.
void QVX_SpreadDisplay::vStopWorker()
{
    if (m_poControl)
        m_poControl->abortUpdate(false);
    if (poThread && poThread->isRunning()) {
        poThread->m_bAbort = true;
        poThread->stopWork();
        poThread->quitThread();
        poThread->wait(kStopWaitMs);
    }
}

QVX_SpreadDisplayThread* QVX_SpreadDisplay::poGetThread() const
{
    return static_cast<QVX_SpreadDisplayThread*>(poThread);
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
