// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/spread/qvx_spreaddisplay.h"

#include <QBoxLayout>
#include <QProgressBar>
#include <QScrollBar>
#include <QSplitter>

#include <algorithm>

#include "displays/qvx_basedisplaychanneltools.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "displays/spread/qvx_spreaddisplaycontrol.h"
#include "calculation/qvx_calculationdata.h"
#include "settings/qvx_settings.h"
#include "displays/spread/qvx_spreaddisplaychannels.h"
#include "displays/spread/qvx_spreaddisplayscreen.h"
#include "displays/spread/qvx_spreaddisplaythread.h"

namespace {

// Builds the parts of the band display and passes events between them. The constructor creates
// panel, plot, worker and controller around one shared scale table, lays them out and wires them;
// afterwards most slots check their target and forward to the panel, plot or controller. Scrolling
// runs in a circle: the panel sends range and value to slSetScrollBarY, the bar's own movements go
// back to the panel, and the panel's report goes on to the controller. The destructor ends the
// worker before the table is freed.
constexpr int kGridHeight = 2000;
// Plot, worker and controller must get the same grid size, and the panel the same height, because
// the band positions in the shared table are counted on that grid.
constexpr int kGridWidth = 4000;
constexpr int kBandPanelWidth = 130;

}  // namespace

// The order follows what each part needs: the plot takes the panel, and the controller takes the
// plot and the worker. poChannels, poScreen and poControl give the base class the same objects
// that the m_ pointers keep under their own types.
QVX_SpreadDisplay::QVX_SpreadDisplay(int lNumber, QVX_Settings* poSet, QVX_CalculationData* poCalc, QWidget* poParent,
                                     Qt::WindowFlags oFlags)
    : QVX_BaseDisplay(lNumber, tr("Spread Display"), poSet, poCalc, poParent, oFlags),
      spreadChannelScales(std::make_unique<QVX_SpreadChannelScaleTable>())
{
    sHelpDocument = QStringLiteral("spreaddisplay.html");
    vlAcceptedChTypes << 4 << 64 << 256;
    sOwnDragFormat = QStringLiteral("analogchannel");
    sConvertDragFormat = QStringLiteral("digitalchannel");
    m_poBands = new QVX_SpreadDisplayChannels(sTitle, spreadChannelScales.get(), kGridHeight, poDataRequest, this,
                                              lNumber);
    poChannels = m_poBands;
    m_poPlot = new QVX_SpreadDisplayScreen(spreadChannelScales.get(), m_poBands, kGridHeight, kGridWidth,
                                           poDataRequest, this);
    m_poPlot->vSetSettings(poSet);
    poScreen = m_poPlot;
    auto* poWorker = new QVX_SpreadDisplayThread(spreadChannelScales.get(), kGridHeight, kGridWidth, poSet,
                                                 poDataRequest, lNumber + 1, 0);
    vTakeWorker(poWorker);
    m_poControl = new QVX_SpreadDisplayControl(spreadChannelScales.get(), lNumber, kGridHeight, kGridWidth, poSet,
                                               poDataRequest, poCalc, m_poPlot, poWorker, this);
    poControl = m_poControl;
    vLayOut();
    updateScreenMenuStates();
    // Has to run before vConnectBands, which takes off some of the base's connections; a
    // disconnect only affects connections that already exist.
    connectParts();
    vConnectBands();
}

QVX_SpreadDisplay::~QVX_SpreadDisplay()
{
    // Must happen in this body: the members are destroyed right after it and the base destructor
    // runs later still, while the worker holds a raw pointer to the table.
    vEndWorker();
}

QVX_SpreadDisplayThread* QVX_SpreadDisplay::poGetThread() const
{
    // The cast is not checked at run time; it relies on the constructor handing over no other kind
    // of worker. A null thread stays null.
    return static_cast<QVX_SpreadDisplayThread*>(poThread);
}

QVX_SpreadDisplayScreen* QVX_SpreadDisplay::poGetScreen() const { return m_poPlot; }

// Band panel beside the screen, so that each label sits beside its band,
// with the band scroll bar on the right; channel tools and progress above,
// the X scroll bar below.
void QVX_SpreadDisplay::vLayOut()
{
    auto* poSplitter = new QSplitter(Qt::Horizontal, this);
    poSplitter->setObjectName(QStringLiteral("spreadSplitter"));
    poSplitter->setChildrenCollapsible(false);
    auto* poRow = new QHBoxLayout();
    poRow->setContentsMargins(1, 1, 1, 1);
    m_poBands->setGeometry(0, 0, 10, 0);
    // Raises the minimum width but never lowers it: a panel asking for 180 keeps 180, one asking
    // for 0 gets 130.
    m_poBands->setMinimumWidth(std::max(kBandPanelWidth, m_poBands->minimumWidth()));
    poSplitter->addWidget(m_poBands);
    poSplitter->addWidget(m_poPlot);
    // Index 1 is the plot, so extra width goes to it and the panel keeps the width the user gave
    // it.
    poSplitter->setStretchFactor(1, 1);
    poRow->addWidget(poSplitter, 1);
    // Takes over the base's vertical bar, which stays hidden until slSetScrollBarY shows it.
    m_poBandBar = poScrollBarY;
    m_poBandBar->setObjectName(QStringLiteral("bandScrollBar"));
    m_poBandBar->hide();
    poRow->addWidget(m_poBandBar);

    auto* poTop = new QHBoxLayout();
    poTop->setSpacing(3);
    poTop->setContentsMargins(1, 1, 1, 1);
    createSegmentActions();
    poProgressBar = new QProgressBar(this);
    poProgressBar->setFixedHeight(10);
    poProgressBar->setTextVisible(true);
    poTop->addWidget(poChannelTools);
    poTop->addWidget(poProgressBar);

    // Becomes the layout of the display itself. The rows have no parent until addLayout hands them
    // over, and their widgets become children of the display.
    auto* poMain = new QVBoxLayout(this);
    poMain->setContentsMargins(1, 1, 1, 1);
    poMain->addLayout(poTop);
    poMain->addLayout(poRow, 1);
    auto* poBottom = new QHBoxLayout();
    poBottom->setSpacing(5);
    poBottom->setContentsMargins(1, 1, 1, 1);
    poBottom->addWidget(poScrollBarX);
    poBottom->addWidget(poScrollCorner);
    poMain->addLayout(poBottom);
}

void QVX_SpreadDisplay::vConnectBands()
{
    QVX_SpreadDisplayChannels* p = m_poBands;
    QVX_SpreadDisplayControl* c = m_poControl;
    QVX_SpreadDisplayScreen* s = m_poPlot;
    // The band bar moves bands, never the visible Y range: the base's own
    // handlers of the vertical bar are taken off it.
    disconnect(m_poBandBar, nullptr, this, nullptr);
    // The null method matches any slot of this display, so the base's handler is removed without
    // being named.
    disconnect(c, &QVX_BaseDisplayControl::sigSetScrollBarY, this, nullptr);
    // The panel of this display scrolls itself; the base's screen hand-over
    // of the selection and the background are not the band panel's.
    connect(p, &QVX_SpreadDisplayChannels::sigScrollBarYChanged, c, &QVX_SpreadDisplayControl::slScrollBarYChanged);
    // Qt calls directly connected slots in the order of their connection, so the controller
    // updates its data before the next connection tells the outside about the change.
    connect(p, &QVX_SpreadDisplayChannels::sigSpreadChSettingsChanged, c,
            &QVX_SpreadDisplayControl::slUpdateSpreadData);
    connect(p, &QVX_SpreadDisplayChannels::sigSpreadChSettingsChanged, this,
            &QVX_BaseDisplay::sigNotifySettingsChanged);
    connect(p, &QVX_SpreadDisplayChannels::sigSetNrOfShownChannels, c,
            &QVX_SpreadDisplayControl::slSetNrOfShownChannels);
    connect(p, &QVX_SpreadDisplayChannels::sigClearScreen, c, &QVX_SpreadDisplayControl::slClearScreen);
    connect(p, &QVX_SpreadDisplayChannels::sigScaleData, c, &QVX_SpreadDisplayControl::slScaleData);
    connect(p, &QVX_SpreadDisplayChannels::sigInsertChannel, this, &QVX_SpreadDisplay::slInsertChannel);
    connect(p, &QVX_SpreadDisplayChannels::sigUpdateCursorAreaMarker, s,
            &QVX_SpreadDisplayScreen::slUpdateCursorAreaMarker);
    connect(c, &QVX_SpreadDisplayControl::sigUpdateSplitterPos, p, &QVX_SpreadDisplayChannels::slUpdateSplitterPos);
    connect(p, &QVX_SpreadDisplayChannels::sigLockCursor, s, &QVX_BaseDisplayScreen::slLockCursor);
    connect(p, &QVX_SpreadDisplayChannels::sigUnlockCursor, s, &QVX_BaseDisplayScreen::slUnlockCursor);
    if (poCalcData) {
        connect(p, &QVX_SpreadDisplayChannels::sigLockCursor, poCalcData, &QVX_CalculationData::slLockCursor);
        connect(p, &QVX_SpreadDisplayChannels::sigUnlockCursor, poCalcData, &QVX_CalculationData::slUnlockCursor);
    }
    connect(p, &QVX_SpreadDisplayChannels::sigSetScrollBarY, this, &QVX_SpreadDisplay::slSetScrollBarY);
    // slSetScrollBarY takes off exactly this connection and makes it again, so a change here must
    // be repeated there.
    connect(m_poBandBar, &QScrollBar::valueChanged, p, &QVX_SpreadDisplayChannels::slScrollBarValueChanged);
    connect(c, &QVX_SpreadDisplayControl::sigScrollUp, this, &QVX_SpreadDisplay::slScrollUp);
    connect(c, &QVX_SpreadDisplayControl::sigScrollDown, this, &QVX_SpreadDisplay::slScrollDown);
    connect(c, &QVX_BaseDisplayControl::sigUpdateToolBar, this, &QVX_SpreadDisplay::slUpdateToolBar);
    connect(s, &QVX_SpreadDisplayScreen::sigSetSpreadCursor, c, &QVX_SpreadDisplayControl::slSetSpreadCursor);
    connect(s, &QVX_SpreadDisplayScreen::sigSpreadChSettingsChanged, c,
            &QVX_SpreadDisplayControl::slUpdateSpreadData);
    connect(s, &QVX_SpreadDisplayScreen::sigSpreadChSettingsChanged, this,
            &QVX_BaseDisplay::sigNotifySettingsChanged);
    // The band panel keeps its own background and selection marks.
    disconnect(s, &QVX_BaseDisplayScreen::sigDisplayBackground, p, nullptr);
    disconnect(p, &QVX_BaseDisplayChannels::sigChannelSelected, s, nullptr);
}

QString QVX_SpreadDisplay::getDisplayIcon() const
{
    return QStringLiteral(":/resources/images/spreaddisplay.png");
}

bool QVX_SpreadDisplay::acceptsChannel(QVX_Channel* poChannel)
{
    if (!poChannel)
        return false;
    // A file channel is decided by its axis type alone and never reaches the device type test
    // below.
    if (QVX_FileAIChannel* poFile = poChannel->poGetFileAIChannel())
        return poFile->lGetXAxisType() == 0;
    return poChannel->dwGetType() == QVX_Channel::kTypeDevAI;
}

bool QVX_SpreadDisplay::canShowChannel(QVX_Channel* poChannel)
{
    if (poChannel && poChannel->dwGetType() == QVX_Channel::kTypeDevAI) {
        QVX_DevAIChannel* poCard = poChannel->poToDevAIChannel();
        if (poCard && !poCard->bIsEnabled())
            return false;
    }
    // Enabled inputs, file channels and null all end here; acceptsChannel refuses null itself.
    return acceptsChannel(poChannel);
}

QString QVX_SpreadDisplay::getConvertActionText() { return tr("Convert to analog"); }

void QVX_SpreadDisplay::processToolBarCommand(int lCommand)
{
    // The controller is null until the constructor has built it; until then the base handles the
    // command.
    if (!m_poControl) {
        QVX_BaseDisplay::processToolBarCommand(lCommand);
        return;
    }
    switch (lCommand) {
    // Rectangle zoom of a spread display is X only: both commands toggle it.
    case 16:
    // Mode 2 goes to 0, and any other mode, 0 or 1 for example, goes to 2.
    case 17: slSetZoomRectMode(lDisplayId, m_poControl->lZoomRectMode == 2 ? 0 : 2); break;
    // The bands keep their Y scale.
    case 18:
    case 112:
    case 128:
    // Ends here on purpose of the bands: falling to the default would let the base act on these
    // commands.
    case 224: break;
    case 160: m_poControl->slZoomOutX(); break;
    default: QVX_BaseDisplay::processToolBarCommand(lCommand); break;
    }
}

void QVX_SpreadDisplay::slSetCustomUnit(QVX_Channel* poChannel)
{
    if (m_poBands && poChannel)
        m_poBands->resetChannelUnit(poChannel);
}

void QVX_SpreadDisplay::slSetScrollBarY(bool bVisible, int lMin, int lMax, int lPageStep, int lSingleStep,
                                        int lValue)
{
    // Taken off while the bar is set up, because setRange clamps the old value and would report
    // it: with value 6 and a new range of 0 to 3, the panel would be told 3 before the intended
    // value is set.
    disconnect(m_poBandBar, &QScrollBar::valueChanged, m_poBands, &QVX_SpreadDisplayChannels::slScrollBarValueChanged);
    if (bVisible) {
        m_poBandBar->setRange(lMin, lMax);
        m_poBandBar->setPageStep(lPageStep);
        m_poBandBar->setSingleStep(lSingleStep);
        m_poBandBar->setValue(lValue);
        m_poBandBar->show();
    } else {
        m_poBandBar->setRange(0, 0);
        m_poBandBar->setPageStep(1);
        m_poBandBar->setSingleStep(1);
        m_poBandBar->setValue(0);
        m_poBandBar->hide();
    }
    connect(m_poBandBar, &QScrollBar::valueChanged, m_poBands, &QVX_SpreadDisplayChannels::slScrollBarValueChanged);
    // Called directly, since the bar's signal was cut off above and would not fire for an
    // unchanged value anyway.
    if (bVisible && m_poControl)
        m_poControl->slScrollBarYChanged(lValue);
}

void QVX_SpreadDisplay::slHideScrollBars(bool bHideScrollX, bool)
{
    if (bHideScrollX)
        resetScrollBarX();
    poScrollBarX->setHidden(bHideScrollX);
    // The corner sits in the same row as the X bar, so both are hidden and shown together.
    poScrollCorner->setHidden(bHideScrollX);
}

void QVX_SpreadDisplay::slSetDisplaySettings(QVX_BaseDisplay* poDisplay, QVX_DisplaySettings oArea)
{
    if (poDisplay != this || !m_poControl)
        return;
    m_poControl->bUserNavigated = true;
    // Points to this slot's own by-value copy, which ends with the call, so the controller must
    // not keep the address.
    m_poControl->applyDisplaySettings(&oArea, true);
}

void QVX_SpreadDisplay::slUpdateData(int lDispId)
{
    if (lDispId == lDisplayId && m_poControl)
        m_poControl->slUpdateData();
}

void QVX_SpreadDisplay::refreshChannelArea()
{
    m_poBands->computeVisualRange();
    // The bar is read after the recomputation, so a value set meanwhile counts. The slot is called
    // directly because setValue with an unchanged value emits nothing and the bands would not be
    // placed again.
    m_poBands->slScrollBarValueChanged(m_poBandBar->value());
}

void QVX_SpreadDisplay::slAlignChannels(int lDispId)
{
    if (lDispId == lDisplayId && m_poBands)
        m_poBands->equalizeBandHeights();
}

void QVX_SpreadDisplay::slEqualizeZeroLines(int lDispId)
{
    if (lDispId == lDisplayId && m_poPlot)
        m_poPlot->slCtxMenuEqualizeZeroLines();
}

void QVX_SpreadDisplay::slSetStreamMode(bool bState)
{
    if (!m_poControl)
        return;
    // The live pass reads the card inputs of the run that starts now.
    if (bState && poThread)
        static_cast<QVX_SpreadDisplayThread*>(poThread)->vTakeStreamSources();
    // Comes after the sources are taken, so that streaming does not begin with those of an earlier
    // run. Stopping takes none.
    m_poControl->setStreamMode(bState);
}

void QVX_SpreadDisplay::slUpdateToolBar() { Q_EMIT sigUpdateSpreadToolBar(this); }

void QVX_SpreadDisplay::slChSelected(QVX_Channel* poChannel)
{
    QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
    // Also sent for null and for channels that are not file channels, with false, so listeners do
    // not keep the state of the previous selection.
    Q_EMIT sigSegmentedChSelected(poFile && poFile->dwGetNumSegments() != 0);
}

void QVX_SpreadDisplay::slInsertChannel(int lChId, int lInsertChId, bool bInsertAfter)
{
    // All checks come before the first change, so a refused channel leaves request, panel and
    // controller as they were.
    if (!poSettings || !poDataRequest)
        return;
    QVX_Channel* poChannel = poSettings->poGetChannelById(lChId);
    QVX_Channel* poReference = poSettings->poGetChannelById(lInsertChId);
    // Only device and file channels pass, which is what makes the device pointer in the last
    // branch below non-null.
    if (!poChannel || (!poChannel->poToDeviceChannel() && !poChannel->poGetFileChannel()))
        return;
    // An id already in the request ends the slot, which keeps each channel to one band.
    for (int i = 0; i < poDataRequest->lGetNumChannelIds(); ++i)
        if (poDataRequest->lGetChannelIdAt(i) == poChannel->lGetChID())
            return;
    if (!poReference)
        return;
    // Request and panel get the same reference and side, so the order of the ids and the order of
    // the bands stay alike.
    poDataRequest->vInsertChannelId(poChannel->lGetChID(), poReference->lGetChID(), bInsertAfter);
    m_poBands->insertChannel(poChannel, poReference, bInsertAfter);
    if (m_poControl) {
        if (QVX_FileChannel* poFile = poChannel->poGetFileChannel())
            m_poControl->addChannel(poFile);
        else
            m_poControl->addChannel(poChannel->poToDeviceChannel());
    }
}

void QVX_SpreadDisplay::slScrollUp()
{
    // At the minimum nothing happens. Otherwise setValue emits valueChanged, and that signal is
    // what moves the bands in the panel.
    if (m_poBandBar->value() - 1 >= m_poBandBar->minimum())
        m_poBandBar->setValue(m_poBandBar->value() - 1);
}

void QVX_SpreadDisplay::slScrollDown()
{
    // With a maximum of 3, value 2 goes to 3, and value 3 stays without a signal.
    if (m_poBandBar->value() + 1 <= m_poBandBar->maximum())
        m_poBandBar->setValue(m_poBandBar->value() + 1);
}
