// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_spreaddisplay.h"

#include <QBoxLayout>
#include <QProgressBar>
#include <QScrollBar>

#include "qvx_channel.h"
#include "displaychannelnames.h"
#include "displayviewswitches.h"
#include "qvx_datarequestsettings.h"
#include "qvx_fileaichannel.h"
#include "qvx_filechannel.h"
#include "qvx_spreaddisplaycontrol.h"
#include "qvx_calculationdata.h"
#include "qvx_settings.h"
#include "qvx_spreaddisplaychannels.h"
#include "qvx_spreaddisplayscreen.h"
#include "qvx_spreaddisplaythread.h"

namespace {

// Assembles the spread display from a screen, a worker thread, a controller and a band panel that
// share one channel-scale table and one data request. The panel's signals drive the controller and
// the cursor locks, and panel and band scroll bar keep each other in step. The worker reads the
// shared table and request, so the destructor first stops it and frees them only if it has ended.
// Construction order matters: the parts are created first, then laid out, then connected.
constexpr int kGridHeight = 2000;
constexpr int kGridWidth = 4000;
// Upper limit for the wait in vStopWorker, so closing a display cannot hang on a long pass.
constexpr unsigned long kStopWaitMs = 2000;
constexpr int kBandPanelWidth = 130;

}  // namespace

QVX_SpreadDisplay::QVX_SpreadDisplay(int lNumber, QVX_Settings* poSet, QVX_CalculationData* poCalc, QWidget* poParent,
                                     Qt::WindowFlags oFlags)
    : QVX_BaseDisplay(lNumber, tr("Spread Display"), poSet, poCalc, poParent, oFlags),
      spreadChannelScales(std::make_unique<QVX_SpreadChannelScaleTable>())
{
    // Screen and worker come first because the controller takes both in its constructor. The table
    // they share already exists from the initialiser list.
    auto* poPlot = new QVX_SpreadDisplayScreen(poDataRequest, this);
    auto* poWorker = new QVX_SpreadDisplayThread(spreadChannelScales.get(), kGridHeight, kGridWidth, poSet,
                                                 poDataRequest, lNumber + 1, 0);
    poThread = poWorker;
    // Without settings there is no engine to hand over, and the worker keeps whatever it started
    // with.
    if (poSet)
        poWorker->vSetEngine(static_cast<QVXE_HANDLE>(poSet->poGetEngine()));
    m_poControl = new QVX_SpreadDisplayControl(spreadChannelScales.get(), lNumber, kGridHeight, kGridWidth, poSet,
                                               poDataRequest, poCalc, poPlot, poWorker, this);
    poScreen = poPlot;
    poControl = m_poControl;
    m_poBands = new QVX_SpreadDisplayChannels(sTitle, spreadChannelScales.get(), kGridHeight, poDataRequest, this,
                                              lNumber);
    poChannels = m_poBands;
    // Layout goes before vConnectBands because it creates the band scroll bar that the connections
    // use.
    vLayOut();
    vConnectBands();
    connectParts();
    connect(m_poControl, &QVX_BaseDisplayControl::sigUpdateToolBar, this, [this] { Q_EMIT sigUpdateSpreadToolBar(this); });
}

QVX_SpreadDisplay::~QVX_SpreadDisplay()
{
    vStopWorker();
    if (poThread) {
        // Asked again after the bounded wait: the thread may have ended in time, never have been
        // started, or still be running. Deleting a running QThread would abort the program.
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
    // The controller still exists here and holds its own thread pointer, which must not be left
    // pointing at a deleted object.
    if (m_poControl)
        m_poControl->poThread = nullptr;
}

// The thread object stays until the destructor: a hand-over it queued
// before it ended may still arrive and points into it.
void QVX_SpreadDisplay::vStopWorker()
{
    if (m_poControl)
        m_poControl->abortUpdate(false);
    // A thread that was never started or has already ended needs no stopping. For a running one
    // the abort flag and both stop requests come before the wait, which would otherwise just use
    // up its 2000 ms. The result of the wait is not kept; the destructor looks at isRunning
    // instead.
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

// Band panel, screen and band scroll bar side by side; the X scroll bar
// and the progress bar below.
void QVX_SpreadDisplay::vLayOut()
{
    auto* poMain = new QVBoxLayout(this);
    poMain->setContentsMargins(1, 1, 1, 1);
    poMain->setSpacing(0);
    auto* poRow = new QHBoxLayout();
    poRow->setSpacing(0);
    m_poBands->setFixedWidth(kBandPanelWidth);
    m_poBandBar = new QScrollBar(Qt::Vertical, this);
    m_poBandBar->setObjectName(QStringLiteral("bandScrollBar"));
    m_poBandBar->hide();
    poRow->addWidget(m_poBands);
    // The stretch of 1 gives the screen all spare width, while the panel stays at its fixed 130
    // pixels.
    poRow->addWidget(poScreen, 1);
    poRow->addWidget(m_poBandBar);
    poMain->addLayout(poRow, 1);
    poMain->addWidget(poScrollBarX);
    poProgressBar = new QProgressBar(this);
    poProgressBar->setFixedHeight(10);
    poProgressBar->hide();
    poMain->addWidget(poProgressBar);
}

void QVX_SpreadDisplay::vConnectBands()
{
    QVX_SpreadDisplayChannels* p = m_poBands;
    QVX_SpreadDisplayControl* c = m_poControl;
    connect(p, &QVX_SpreadDisplayChannels::sigScrollBarYChanged, c, &QVX_SpreadDisplayControl::slScrollBarYChanged);
    connect(p, &QVX_SpreadDisplayChannels::sigSpreadChSettingsChanged, c,
            &QVX_SpreadDisplayControl::slUpdateSpreadData);
    connect(p, &QVX_SpreadDisplayChannels::sigSetNrOfShownChannels, c,
            &QVX_SpreadDisplayControl::slSetNrOfShownChannels);
    connect(p, &QVX_SpreadDisplayChannels::sigClearScreen, c, &QVX_SpreadDisplayControl::slClearScreen);
    connect(p, &QVX_SpreadDisplayChannels::sigScaleData, c, &QVX_SpreadDisplayControl::slScaleData);
    connect(c, &QVX_SpreadDisplayControl::sigUpdateSplitterPos, p, &QVX_SpreadDisplayChannels::slUpdateSplitterPos);
    connect(p, &QVX_SpreadDisplayChannels::sigLockCursor, poScreen, &QVX_BaseDisplayScreen::slLockCursor);
    connect(p, &QVX_SpreadDisplayChannels::sigUnlockCursor, poScreen, &QVX_BaseDisplayScreen::slUnlockCursor);
    // The calculation data may be null, and then the lock reaches only the screen.
    if (poCalcData) {
        connect(p, &QVX_SpreadDisplayChannels::sigLockCursor, poCalcData, &QVX_CalculationData::slLockCursor);
        connect(p, &QVX_SpreadDisplayChannels::sigUnlockCursor, poCalcData, &QVX_CalculationData::slUnlockCursor);
    }
    connect(p, &QVX_SpreadDisplayChannels::sigSetScrollBarY, this,
            [this](bool bVisible, int lMin, int lMax, int lPage, int lStep, int lValue) {
                // Setting range and value would emit valueChanged and send the panel's own numbers
                // back to it as if the user had scrolled. The blocker lasts to the end of the
                // lambda.
                const QSignalBlocker oBlock(m_poBandBar);
                // The range goes first because setValue clamps to it: with an old range of 0 to 3,
                // a new value of 5 would end up as 3.
                m_poBandBar->setRange(lMin, lMax);
                m_poBandBar->setPageStep(lPage);
                m_poBandBar->setSingleStep(lStep);
                m_poBandBar->setValue(lValue);
                m_poBandBar->setVisible(bVisible);
            });
    connect(m_poBandBar, &QScrollBar::valueChanged, p, &QVX_SpreadDisplayChannels::slScrollBarValueChanged);
    // Keyboard and wheel scrolling move the bands one position.
    connect(c, &QVX_SpreadDisplayControl::sigScrollUp, this,
            [this] { m_poBandBar->setValue(m_poBandBar->value() - 1); });
    connect(c, &QVX_SpreadDisplayControl::sigScrollDown, this,
            [this] { m_poBandBar->setValue(m_poBandBar->value() + 1); });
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
    // For a file AI channel the X axis type alone decides, and it must be 0. Without one, only a
    // device AI channel is taken, so other kinds of file channel are refused.
    if (QVX_FileAIChannel* poFile = poChannel->poGetFileAIChannel())
        return poFile->lGetXAxisType() == 0;
    return poChannel->dwGetType() == QVX_Channel::kTypeDevAI;
}

QVX_SpreadDisplaySetup QVX_SpreadDisplay::getDisplaySetup()
{
    QVX_SpreadDisplaySetup oSetup;
    // Only the inherited part is assigned here; names and switches follow so that this copy cannot
    // overwrite them. The qualified call is needed, since the plain name would call this method
    // again.
    static_cast<QVX_DisplaySetup&>(oSetup) = QVX_BaseDisplay::getDisplaySetup();
    oSetup.oChNamesList = lsRequestedChannelNames(poDataRequest);
    vStoreViewSwitches(*m_poControl, oSetup);
    return oSetup;
}

void QVX_SpreadDisplay::applyDisplaySetup(const QVX_SpreadDisplaySetup& oSetup, bool bValidateArea)
{
    Q_UNUSED(bValidateArea)
    vApplyViewSwitches(oSetup, *m_poControl);
    // The two-argument method hides the base one, hence the qualified call. By then the controller
    // already has the switches of the record.
    QVX_BaseDisplay::applyDisplaySetup(oSetup);
}

void QVX_SpreadDisplay::slAlignChannels(int lDispId)
{
    // The id selects the display meant, so a signal wired to several displays changes just one.
    if (lDispId == lDisplayId && m_poBands)
        m_poBands->equalizeBandHeights();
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
