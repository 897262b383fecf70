// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/digital/qvx_digitaldisplay.h"

#include <QAction>
#include <QBoxLayout>
#include <QDropEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>

#include "displays/qvx_basedisplaychanneltools.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_digitalbus.h"
#include "displays/digital/qvx_digitaldisplaychannels.h"
#include "displays/digital/qvx_digitaldisplaycontrol.h"
#include "displays/digital/qvx_digitaldisplayscreen.h"
#include "displays/digital/qvx_digitaldisplaythread.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_settings.h"

namespace {
// The worker and the controller are both built with this height and the width below, so the two
// must keep working from the same pair of values.
constexpr int kRefHeight = 2000;
constexpr int kRefWidth = 4000;
// Sent along with each error code in slErrorOccurred, so the receiver of sigErrorOccurred can tell
// which module raised it.
constexpr uint kModuleDigitalDisplay = 0x22000002;
// Tool button group of the six edge jumps. Buttons are added and looked up by this group plus an
// id from 0 to 5.
constexpr int kEdgeGroup = 1;
}  // namespace

QVX_DigitalDisplay::QVX_DigitalDisplay(int lNumber, QVX_Settings* poSet, QVX_CalculationData* poCalc, QWidget* poParent,
                                       Qt::WindowFlags oFlags)
    : QVX_BaseDisplay(lNumber, tr("Digital Display"), poSet, poCalc, poParent, oFlags)
{
    sHelpDocument = QStringLiteral("digitaldisplay.html");
    vlAcceptedChTypes << 16 << 128 << 512;
    sOwnDragFormat = QStringLiteral("digitalchannel");
    sConvertDragFormat = QStringLiteral("analogchannel");

    auto* poMain = new QVBoxLayout(this);
    poMain->setContentsMargins(1, 1, 1, 1);
    poMain->setSpacing(3);
    auto* poTools = new QHBoxLayout();
    poTools->setContentsMargins(1, 1, 1, 1);
    poTools->setSpacing(3);
    auto* poRows = new QHBoxLayout();
    poRows->setContentsMargins(1, 1, 1, 1);
    poRows->setSpacing(0);
    auto* poBottom = new QHBoxLayout();
    poBottom->setContentsMargins(1, 1, 1, 1);
    poBottom->setSpacing(5);
    poMain->addLayout(poTools);
    // The stretch factor of 1 gives the row area all spare height; the tool row and the bottom bar
    // keep their own.
    poMain->addLayout(poRows, 1);
    poMain->addLayout(poBottom);

    createSegmentActions();
    // Dereferences poChannelTools without a check, so the channel tools must exist by this point.
    vCreateEdgeTools();
    poProgressBar = new QProgressBar(this);
    poProgressBar->setFixedHeight(10);
    poProgressBar->setTextVisible(true);
    poTools->addWidget(poChannelTools);
    poTools->addWidget(poProgressBar);

    auto* poSplitter = new QSplitter(Qt::Horizontal, this);
    // The same panel is kept twice: m_poPanel gives typed access here, while poChannels is the
    // pointer the base class works with. Both must name the same object.
    m_poPanel = new QVX_DigitalDisplayChannels(poDataRequest, this, lNumber);
    poChannels = m_poPanel;
    poSplitter->addWidget(m_poPanel);
    auto* poPlot = new QVX_DigitalDisplayScreen(poDataRequest, this);
    poPlot->vSetSettings(poSet);
    // poGetScreen casts this pointer back with static_cast, which is valid only while poScreen
    // holds a QVX_DigitalDisplayScreen.
    poScreen = poPlot;
    poSplitter->addWidget(poPlot);
    // Stretch 0 against 1 sends extra window width to the plot, while the label panel stays near
    // its starting 150 pixels.
    poSplitter->setStretchFactor(0, 0);
    poSplitter->setStretchFactor(1, 1);
    poSplitter->setSizes({150, 800});
    poScrollBarCh = new QScrollBar(Qt::Vertical, this);
    poScrollBarCh->setFixedWidth(14);
    poScrollBarCh->setTracking(true);
    // The row bar starts disabled and stays so until the panel reports a range through
    // slSetRowScrollBar.
    poScrollBarCh->setEnabled(false);
    poRows->addWidget(poSplitter, 1);
    poRows->addWidget(poScrollBarCh);
    poBottom->addWidget(poScrollBarX);
    poBottom->addWidget(poScrollCorner);

    // The order from here on matters: the controller's constructor takes the plot and the worker
    // as arguments, so both have to be created first, and connectParts follows once all parts are
    // in place.
    auto* poWorker = new QVX_DigitalDisplayThread(kRefHeight, kRefWidth, poSet, poDataRequest, lNumber + 1, 0);
    vTakeWorker(poWorker);
    m_poControl = new QVX_DigitalDisplayControl(lNumber, kRefHeight, kRefWidth, poSet, poDataRequest, &m_oResults,
                                                poCalc, poPlot, poWorker, this);
    poControl = m_poControl;
    updateScreenMenuStates();
    // The shading entry of the screen menu is shown only if the controller says the feature is
    // available.
    poPlot->setMenuActionVisible(SCREEN_CMD_MARK_HIGH_LEVEL, m_poControl->bAvailHighLevelShade);
    connectParts();

    QVX_DigitalDisplayChannels* p = m_poPanel;
    QVX_DigitalDisplayControl* c = m_poControl;
    connect(p, &QVX_DigitalDisplayChannels::sigSetSplitLines, c, &QVX_DigitalDisplayControl::slSetSplitLines);
    connect(p, &QVX_DigitalDisplayChannels::sigSetScrollBarY, this, &QVX_DigitalDisplay::slSetRowScrollBar);
    connect(p, &QVX_DigitalDisplayChannels::sigLockCursor, poPlot, &QVX_BaseDisplayScreen::slLockCursor);
    connect(p, &QVX_DigitalDisplayChannels::sigUnlockCursor, poPlot, &QVX_BaseDisplayScreen::slUnlockCursor);
    // Second receiver of the lock signal. Direct connections run in the order they were made, so
    // the screen handles the lock before the controller switches its cursor mode on.
    connect(p, &QVX_DigitalDisplayChannels::sigLockCursor, c,
            [c](int, int, DISPLAY_CURSOR eCursor) {
                // The first lock makes its cursor the active one.
                if (c->eActiveCursor < 0)
                    c->slSetActiveCursorFromScreen(eCursor);
                // Runs on each lock, not just the first, so cursor mode is also on again if it was
                // switched off in between.
                c->setCursorMode(true);
            });
    connect(p, &QVX_DigitalDisplayChannels::sigChStartIdxChanged, c, &QVX_DigitalDisplayControl::slSetChDataStartIdx);
    // sigChSelected is overloaded in the panel, so the bool version has to be named explicitly.
    connect(p, qOverload<bool>(&QVX_DigitalDisplayChannels::sigChSelected), c,
            &QVX_DigitalDisplayControl::slChSelected);
    connect(p, &QVX_DigitalDisplayChannels::sigInsertChannel, this, &QVX_DigitalDisplay::slInsertChannel);
    connect(p, &QVX_DigitalDisplayChannels::sigScrollBarYChanged, c, &QVX_DigitalDisplayControl::slScrollBarYChanged);
    connect(p, &QVX_BaseDisplayChannels::sigChLockedStateChanged, this, &QVX_DigitalDisplay::slChLockedStateChanged);
    connect(p, &QVX_DigitalDisplayChannels::sigShowData, c, &QVX_DigitalDisplayControl::slShowData);
    connect(c, &QVX_DigitalDisplayControl::sigUpdateSplitterPos, p, &QVX_DigitalDisplayChannels::slUpdateSplitterPos);
    connect(c, &QVX_DigitalDisplayControl::sigScrollUp, this, &QVX_DigitalDisplay::slRowScrollUp);
    connect(c, &QVX_DigitalDisplayControl::sigScrollDown, this, &QVX_DigitalDisplay::slRowScrollDown);
    connect(c, &QVX_BaseDisplayControl::sigActiveCursorChanged, this, &QVX_DigitalDisplay::slActiveCursorChanged);
    connect(c, &QVX_DigitalDisplayControl::sigChSelected, this, &QVX_DigitalDisplay::sigChSelected);
    // The lambda is needed because the outgoing signal carries this display as its argument, which
    // the controller's signal does not supply.
    connect(c, &QVX_BaseDisplayControl::sigUpdateToolBar, this, [this] { Q_EMIT sigUpdateDigitalToolBar(this); });
    // User scrolling goes from the bar to the panel. The opposite way, panel to bar, runs through
    // slSetRowScrollBar, which blocks the bar's signals so that the two do not call each other in
    // a circle.
    connect(poScrollBarCh, &QScrollBar::valueChanged, p, &QVX_DigitalDisplayChannels::slScrollBarValueChanged);
    // The screen's rows follow the label column: the plot height decides
    // the label column's height (the time axis strip below is the panel's
    // foot).
    connect(poPlot, &QVX_BaseDisplayScreen::sigScreenResized, p, [p](int, int, int, int) { p->layoutLabels(); });
}

QVX_DigitalDisplay::~QVX_DigitalDisplay()
{
    // The destructor body runs before the members are destroyed, so the worker has ended before
    // m_oResults goes away.
    vEndWorker();
}

QVX_DigitalDisplayScreen* QVX_DigitalDisplay::poGetScreen() const
{
    return static_cast<QVX_DigitalDisplayScreen*>(poScreen);
}

QVX_DigitalDisplayThread* QVX_DigitalDisplay::poGetThread() const
{
    return static_cast<QVX_DigitalDisplayThread*>(poThread);
}

const ST_DI_SEARCH_SET& QVX_DigitalDisplay::stGetJumpRequest() const { return m_poControl->stGetLastRequest(); }
QVX_Channel* QVX_DigitalDisplay::poGetJumpChannel() const { return m_poControl->poGetLastSearched(); }

QString QVX_DigitalDisplay::getDisplayIcon() const
{
    return QStringLiteral(":/resources/images/digitaldisplay.png");
}

// The tests run from special to general. A bus is taken at once. If the channel yields a digital
// file channel, its x axis type alone decides, and the device type is not looked at any more. What
// remains is accepted only as a digital device channel. Null is refused.
bool QVX_DigitalDisplay::acceptsChannel(QVX_Channel* poChannel)
{
    if (!poChannel)
        return false;
    if (poChannel->poToDigitalBus())
        return true;
    if (QVX_FileDIChannel* poFile = poChannel->poGetFileDIChannel())
        return poFile->lGetXAxisType() != 1;
    return poChannel->dwGetType() == QVX_Channel::kTypeDevDI;
}

// Stricter than acceptsChannel: a digital device channel that is switched off is refused here
// although its type would be accepted. slInsertChannel relies on this check before it changes the
// channel list.
bool QVX_DigitalDisplay::canShowChannel(QVX_Channel* poChannel)
{
    if (!poChannel)
        return false;
    if (poChannel->dwGetType() == QVX_Channel::kTypeDevDI) {
        QVX_DevDIChannel* poCard = poChannel->poToDevDIChannel();
        if (poCard && !poCard->bIsEnabled())
            return false;
    }
    return acceptsChannel(poChannel);
}

QString QVX_DigitalDisplay::getConvertActionText() { return tr("Convert to digital"); }

// Copies the user's conversion setting into the base class flag; without settings the flag becomes
// false. Both drag handlers call it before the base handler, so a setting changed since the last
// drag, or between enter and drop, takes effect.
void QVX_DigitalDisplay::vReadConversionSetting()
{
    bConvertUnsupportedChannels = poSettings && poSettings->m_bDisplayChannelConversion;
}

void QVX_DigitalDisplay::dragEnterEvent(QDragEnterEvent* poEvent)
{
    vReadConversionSetting();
    QVX_BaseDisplay::dragEnterEvent(poEvent);
}

void QVX_DigitalDisplay::dropEvent(QDropEvent* poEvent)
{
    vReadConversionSetting();
    QVX_BaseDisplay::dropEvent(poEvent);
}

// --- tool row ---

void QVX_DigitalDisplay::vCreateEdgeTools()
{
    auto* poCursor = new QAction(this);
    poCursor->setToolTip(tr("Color shows active cursor. Click button to switch active cursor."));
    poChannelTools->addSeparator();
    poChannelTools->addLabelAndButton(tr("Cursor:"), poCursor);
    m_poCursorButton = poChannelTools->poGetColorButton();
    // The red set here is also the fallback of vRefreshCursorButton, so the button looks the same
    // until a valid cursor color is known.
    if (m_poCursorButton)
        m_poCursorButton->setStyleSheet(QStringLiteral("background-color: red"));
    connect(poCursor, &QAction::triggered, this, &QVX_DigitalDisplay::slToggleActiveCursor);
    struct Entry
    {
        const char* pszIcon;
        const char* pszTip;
        void (QVX_DigitalDisplay::*pfSlot)();
    };
    // The position in this table becomes the button id. Ids 0 to 3 must stay the positive and
    // negative edges and 4 and 5 the any-edge pair, because setEdgeJumpButtonsEnabled goes by
    // these numbers. They are not search types: button 0 runs slJumpPrevPosEdge, which asks for
    // type 1.
    static const Entry aEntries[] = {
        {":/resources/images/jumppreviousposedge-small.png", QT_TR_NOOP("Jump to previous positive edge"),
         &QVX_DigitalDisplay::slJumpPrevPosEdge},
        {":/resources/images/jumpnextposedge-small.png", QT_TR_NOOP("Jump to next positive edge"),
         &QVX_DigitalDisplay::slJumpNextPosEdge},
        {":/resources/images/jumppreviousnegedge-small.png", QT_TR_NOOP("Jump to previous negative edge"),
         &QVX_DigitalDisplay::slJumpPrevNegEdge},
        {":/resources/images/jumpnextnegedge-small.png", QT_TR_NOOP("Jump to next negative edge"),
         &QVX_DigitalDisplay::slJumpNextNegEdge},
        {":/resources/images/jumppreviousanyedge-small.png", QT_TR_NOOP("Jump to previous negative or positive edge"),
         &QVX_DigitalDisplay::slJumpPrevAnyEdge},
        {":/resources/images/jumpnextanyedge-small.png", QT_TR_NOOP("Jump to next negative or positive edge"),
         &QVX_DigitalDisplay::slJumpNextAnyEdge},
    };
    poChannelTools->addSeparator();
    int lId = 0;
    for (const Entry& e : aEntries) {
        auto* po = new QAction(QIcon(QString::fromLatin1(e.pszIcon)), QString(), this);
        // QT_TR_NOOP in the table only marks the text for translation; the lookup itself happens
        // here.
        po->setToolTip(tr(e.pszTip));
        connect(po, &QAction::triggered, this, e.pfSlot);
        poChannelTools->addToolButton(po, kEdgeGroup, lId++);
    }
}

QToolButton* QVX_DigitalDisplay::poGetEdgeButton(int lId) const
{
    return poChannelTools ? poChannelTools->getToolButton(kEdgeGroup, lId) : nullptr;
}

// With a bus, only ids 0 to 3 are disabled. Ids 4 and 5 stay usable because any change of a bus
// counts as an edge, and vJumpEdge sends a bus on for types 4 and 5.
void QVX_DigitalDisplay::setEdgeJumpButtonsEnabled(bool bBus)
{
    for (int i = 0; i < 4; ++i)
        if (QToolButton* po = poGetEdgeButton(i))
            po->setEnabled(!bBus);
}

// Takes the active cursor's color from the controller. An invalid color gives red.
void QVX_DigitalDisplay::vRefreshCursorButton()
{
    if (!m_poCursorButton)
        return;
    const QColor o = m_poControl->getActiveCursorColor();
    m_poCursorButton->setStyleSheet(
        QStringLiteral("background-color: %1").arg(o.isValid() ? o.name() : QStringLiteral("red")));
}

void QVX_DigitalDisplay::slToggleActiveCursor()
{
    m_poControl->toggleActiveCursor();
    vRefreshCursorButton();
    const int e = m_poControl->eActiveCursor;
    Q_EMIT sigDigActiveCursorChanged(lDisplayId, static_cast<DISPLAY_CURSOR>(e));
    // Cursor B uses its own flag; any other value, including a negative one for no active cursor,
    // uses the flag of cursor A.
    setEdgeJumpButtonsEnabled(e == CURSOR_B ? m_abOnBus[1] : m_abOnBus[0]);
}

// Counterpart of slToggleActiveCursor for changes that start in the controller: the same three
// updates, without toggling again.
void QVX_DigitalDisplay::slActiveCursorChanged(DISPLAY_CURSOR eActiveCursor)
{
    vRefreshCursorButton();
    Q_EMIT sigDigActiveCursorChanged(lDisplayId, eActiveCursor);
    setEdgeJumpButtonsEnabled(eActiveCursor == CURSOR_B ? m_abOnBus[1] : m_abOnBus[0]);
}

// Refreshes the bus flags of both cursors, which the two cursor slots above read later. A cursor
// without a locked channel counts as not on a bus.
void QVX_DigitalDisplay::slChLockedStateChanged()
{
    QVX_Channel* poA = m_poPanel->getCursorChannel(CURSOR_A);
    QVX_Channel* poB = m_poPanel->getCursorChannel(CURSOR_B);
    m_abOnBus[0] = poA && poA->poToDigitalBus();
    m_abOnBus[1] = poB && poB->poToDigitalBus();
    setEdgeJumpButtonsEnabled(m_abOnBus[0] || m_abOnBus[1]);
    poChannelTools->updateTools(m_poPanel->getSelectedChannel(), poA, poB);
    Q_EMIT sigDigCursorLockedStateChanged(this);
}

// Needs an active cursor that is locked to a channel; otherwise the jump does nothing. Even types
// search forward and odd ones backward: type 2 is the next negative edge, type 3 the previous one.
void QVX_DigitalDisplay::vJumpEdge(int lSearchType)
{
    const int e = m_poControl->eActiveCursor;
    if (e != CURSOR_A && e != CURSOR_B)
        return;
    QVX_Channel* poLocked = m_poPanel->getCursorChannel(static_cast<DISPLAY_CURSOR>(e));
    if (!poLocked)
        return;
    ST_DI_SEARCH_SET st;
    st.lSearchType = lSearchType;
    // The start point tells the search which cursor to begin from: 2 for cursor A, 3 for cursor B.
    st.lStartPoint = e == CURSOR_A ? 2 : 3;
    // A count of 1 stops at the first match, so each click moves by one edge.
    st.lCount = 1;
    // A bus is searched as a whole and only for any change; other channels are searched through
    // their digital file channel, and without one no request is made.
    if (lSearchType >= 4 && poLocked->poToDigitalBus()) {
        m_poControl->requestSearch(poLocked, st);
        return;
    }
    if (QVX_FileDIChannel* poFile = poLocked->poGetFileDIChannel())
        m_poControl->requestSearch(poFile, st);
}

void QVX_DigitalDisplay::slJumpToLocation(int lDispId, QVX_Channel* poChannel, ST_DI_SEARCH_SET stSearchSet)
{
    // The request names its display by id, so one meant for another display is dropped here, as in
    // slAlignChannels and slDrawHighLevelShade.
    if (lDispId != lDisplayId || !poChannel)
        return;
    if (poChannel->poToDigitalBus()) {
        m_poControl->requestSearch(poChannel, stSearchSet);
        return;
    }
    if (QVX_FileDIChannel* poFile = poChannel->poGetFileDIChannel())
        m_poControl->requestSearch(poFile, stSearchSet);
}

// --- commands ---

void QVX_DigitalDisplay::processToolBarCommand(int lCommand)
{
    if (!m_poControl || !poScreen)
        return;
    QVX_DigitalDisplayControl* c = m_poControl;
    switch (lCommand) {
    case 3:
    case 5:
    case 48:
    case 80:
    case 96:
    case 176:
    case 192:
    case 240:
    case 256:
    case 512:
        QVX_BaseDisplay::processToolBarCommand(lCommand);
        break;
    // Commands 14, 16 and 17 are toggles: they read the controller's present state and ask for the
    // other one.
    case 14: c->setHighLevelShading(!c->bDrawHighLevelShade); break;
    case 16:
    // Mode 2 goes back to 0, and any other mode goes to 2; from mode 1 the result is therefore 2.
    case 17: slSetZoomRectMode(lDisplayId, c->lZoomRectMode == 2 ? 0 : 2); break;
    case 768: c->scrollUp(); break;
    case 1024: c->scrollDown(); break;
    // These six codes follow the order of the edge buttons: 0x200010 matches button 0 and 0x200015
    // button 5.
    case 0x200010: slJumpPrevPosEdge(); break;
    case 0x200011: slJumpNextPosEdge(); break;
    case 0x200012: slJumpPrevNegEdge(); break;
    case 0x200013: slJumpNextNegEdge(); break;
    case 0x200014: slJumpPrevAnyEdge(); break;
    case 0x200015: slJumpNextAnyEdge(); break;
    default: break;
    }
}

// --- rows and bars ---

void QVX_DigitalDisplay::slSetRowScrollBar(bool bEnabled, int lMin, int lMax, int lPageStep, int lSingleStep,
                                           int lValue)
{
    // Without the blocker, changing the range or value would emit valueChanged and call back into
    // the panel that is just reporting its layout.
    const QSignalBlocker oBlock(poScrollBarCh);
    if (bEnabled) {
        // The range is set before the value because the bar clamps a value to its current range.
        // Set first, a value of 8 would be cut to 5 if the old maximum were 5.
        poScrollBarCh->setMinimum(lMin);
        poScrollBarCh->setMaximum(lMax);
        poScrollBarCh->setPageStep(lPageStep);
        poScrollBarCh->setSingleStep(lSingleStep);
        poScrollBarCh->setValue(lValue);
    } else {
        poScrollBarCh->setRange(0, 0);
        poScrollBarCh->setValue(0);
    }
    poScrollBarCh->setEnabled(bEnabled);
}

// The time bar is never really hidden, only reset and disabled, so the layout does not jump. The
// vertical request is ignored because slSetRowScrollBar governs the row bar.
void QVX_DigitalDisplay::slHideScrollBars(bool bHideScrollX, bool bHideScrollY)
{
    Q_UNUSED(bHideScrollY)
    if (bHideScrollX)
        resetScrollBarX();
    poScrollBarX->setHidden(false);
    poScrollBarX->setEnabled(!bHideScrollX);
    poScrollCorner->setEnabled(!bHideScrollX);
}

// Moves by exactly one, whatever the single step is, and stops at the minimum. The new value
// reaches the panel through the bar's valueChanged signal.
void QVX_DigitalDisplay::slRowScrollUp()
{
    if (poScrollBarCh->value() - 1 >= poScrollBarCh->minimum())
        poScrollBarCh->setValue(poScrollBarCh->value() - 1);
}

void QVX_DigitalDisplay::slRowScrollDown()
{
    if (poScrollBarCh->value() + 1 <= poScrollBarCh->maximum())
        poScrollBarCh->setValue(poScrollBarCh->value() + 1);
}

void QVX_DigitalDisplay::refreshChannelArea()
{
    m_poPanel->layoutLabels();
    // A step forward and back makes the bar emit valueChanged, which has the panel process the row
    // position again. With single step 1, value 3 and maximum 5, it goes to 4 and returns to 3.
    poScrollBarCh->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    poScrollBarCh->triggerAction(QAbstractSlider::SliderSingleStepSub);
}

void QVX_DigitalDisplay::slAlignChannels(int lDispId)
{
    if (lDispId == lDisplayId)
        m_poPanel->equalizeLabelHeights();
}

void QVX_DigitalDisplay::slSetStreamMode(bool bState)
{
    m_poControl->setStreamMode(bState);
}

// Only the screen's format for this bus is refreshed; null is ignored.
void QVX_DigitalDisplay::slBusSettingsChanged(QVX_DigitalBus* poBus)
{
    if (poBus)
        poGetScreen()->refreshBusFormat(poBus);
}

void QVX_DigitalDisplay::slDrawHighLevelShade(int lDispId, bool bState)
{
    if (lDispId == lDisplayId)
        m_poControl->setHighLevelShading(bState);
}

void QVX_DigitalDisplay::slErrorOccurred(uint dwErrorCode)
{
    Q_EMIT sigErrorOccurred(dwErrorCode, kModuleDigitalDisplay);
}

// Both signals go out for null too, then with false. A channel without a file channel is still
// passed on in the second signal, but marked as not selected.
void QVX_DigitalDisplay::slChSelected(QVX_Channel* poChannel)
{
    QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
    Q_EMIT sigSegmentedChSelected(poFile && poFile->dwGetNumSegments() != 0);
    Q_EMIT sigDigitalChSelected(poFile != nullptr, lDisplayId, poChannel);
}

// Adds a channel next to an existing one. Unknown ids, channels that cannot be shown and ids
// already in the request are refused before anything is changed, so a refusal leaves the display
// as it was.
void QVX_DigitalDisplay::slInsertChannel(int lChId, int lInsertChId, bool bInsertAfter)
{
    if (!poSettings || !poDataRequest)
        return;
    QVX_Channel* po = poSettings->poGetChannelById(lChId);
    QVX_Channel* poRef = poSettings->poGetChannelById(lInsertChId);
    if (!po || !poRef || !canShowChannel(po) || poDataRequest->bContainsChannelId(lChId))
        return;
    if (!po->poGetFileChannel() && !po->poToDeviceChannel() && !po->poToDigitalBus())
        return;
    poDataRequest->vAppendChannelId(lChId);
    // The id is appended at the end first and then moved beside the reference, so the request's
    // order matches the label inserted below.
    poDataRequest->vMoveChannelId(lChId, lInsertChId, bInsertAfter);
    QVX_FileChannel* poFile = po->poGetFileChannel();
    // The controller gets the file channel where there is one, while the panel gets the channel as
    // it was looked up.
    m_poControl->addChannel(poFile ? static_cast<QVX_Channel*>(poFile) : po);
    m_poPanel->insertChannelLabel(po, poRef, bInsertAfter);
    // With the loop stopped, no new pass would bring the added row to the screen, so the data pass
    // and the redraw are started by hand.
    if (!bLoopRunning()) {
        m_poControl->dataReady(true);
        m_poControl->redrawScreen();
    }
}
