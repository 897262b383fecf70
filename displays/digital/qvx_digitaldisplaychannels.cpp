// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/digital/qvx_digitaldisplaychannels.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "settings/devices/qvx_channel.h"
#include "displays/qvx_channellabel.h"
#include "settings/qvx_datarequestsettings.h"
#include "widgets/choosers/qvx_dlgselectchannel.h"
#include "settings/qvx_settings.h"

namespace {
// Runs the label column: it places channel labels in the splitter, decides which of them fit, and
// reports row borders, selection, cursor locks and removals by signals. Adding a label passes
// through hideData(true), the splitter, vSyncLabelList() and layoutLabels(), and ends by starting
// m_oTimer, whose timeout sends the borders and shows the data. An index from findLabelIndex()
// serves both vpoLabels and the splitter, so the list has to be rebuilt after each insertion or
// move.
constexpr int kShowDelayMs = 250;
constexpr int kRowFitting = 20;
constexpr int kRowNormal = 30;
constexpr uint32_t kChooserFilter = 130;  // file channels and digital file channels
}  // namespace

QVX_DigitalDisplayChannels::QVX_DigitalDisplayChannels(QVX_DataRequestSettings *poRequest, QWidget *poDisplay,
                                                       int lId, Qt::WindowFlags oFlags)
    : QVX_BaseDisplayChannels(poDisplay, lId, oFlags), m_poRequest(poRequest)
{
    QPalette oPalette = palette();
    oPalette.setColor(QPalette::Window, Qt::black);
    setPalette(oPalette);
    setAutoFillBackground(true);
    m_lFontSize = font().pointSize();
    m_bFitting = bFittingMode();

    auto *poLayout = new QVBoxLayout(this);
    poLayout->setContentsMargins(0, 0, 0, 0);
    poLayout->setSpacing(0);
    m_poSplitter = new QSplitter(Qt::Vertical, this);
    m_poSplitter->setChildrenCollapsible(false);
    m_poSplitter->setHandleWidth(1);
    // The plot decides the height: labels that do not fit are scrolled, so
    // their sizes must never stretch the display.
    m_poSplitter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    poLayout->addWidget(m_poSplitter, 1);
    // The label column ends where the screen's plot ends: the time axis
    // below the plot gets this empty strip.
    auto *poFoot = new QLabel(this);
    poFoot->setMinimumHeight(20);
    poLayout->addWidget(poFoot);

    // Each start() begins the 250 ms anew, so a burst of added channels is followed by one
    // timeout, after the last of them.
    m_oTimer.setSingleShot(true);
    m_oTimer.setInterval(kShowDelayMs);
    connect(&m_oTimer, &QTimer::timeout, this, &QVX_DigitalDisplayChannels::slTimerUpdate);
    m_poActAdd = new QAction(tr("Add channels ..."), this);
    connect(m_poActAdd, &QAction::triggered, this, &QVX_DigitalDisplayChannels::slAddChannels);
    connect(m_poSplitter, &QSplitter::splitterMoved, this, &QVX_DigitalDisplayChannels::slUpdateSplitterPos);
}

bool QVX_DigitalDisplayChannels::bFittingMode() const
{
    const QVX_Settings *po = poGetSettings();
    return po && po->m_bVisualRangeMaxChDigital;
}

int QVX_DigitalDisplayChannels::lSplitterIndex(const QVX_ChannelLabel *po) const
{
    for (int i = 0; i < m_poSplitter->count(); ++i)
        if (m_poSplitter->widget(i) == po)
            return i;
    return -1;
}

// Rebuilds the list from the splitter instead of patching it, released labels included, so that
// position i means the same label in both. Call it after anything that inserts or moves a splitter
// widget.
void QVX_DigitalDisplayChannels::vSyncLabelList()
{
    vpoLabels.clear();
    for (int i = 0; i < m_poSplitter->count(); ++i)
        if (auto *po = qobject_cast<QVX_ChannelLabel *>(m_poSplitter->widget(i)))
            vpoLabels.push_back(po);
}

// Returns the splitter position of a shown channel, or -1. Released labels are skipped because
// they are not cleared of their last channel, and a match there would block that channel from
// being added again.
int QVX_DigitalDisplayChannels::findLabelIndex(int lChId) const
{
    for (size_t i = 0; i < vpoLabels.size(); ++i)
        if (vpoLabels[i]->bInUse && vpoLabels[i]->lGetChannelId() == lChId)
            return static_cast<int>(i);
    return -1;
}

std::vector<QVX_Channel *> QVX_DigitalDisplayChannels::getShownChannels() const
{
    std::vector<QVX_Channel *> vpo;
    for (QVX_ChannelLabel *po : vpoLabels)
        if (po->bInUse && po->poGetChannel())
            vpo.push_back(po->poGetChannel());
    return vpo;
}

QStringList QVX_DigitalDisplayChannels::getChannelNames()
{
    QStringList ls;
    for (QVX_Channel *po : getShownChannels())
        ls << po->sGetName();
    return ls;
}

QVX_Channel *QVX_DigitalDisplayChannels::getSelectedChannel()
{
    for (QVX_ChannelLabel *po : vpoLabels)
        if (po->bInUse && po->bSelected)
            return po->poGetChannel();
    return nullptr;
}

void QVX_DigitalDisplayChannels::selectChannel(QVX_Channel *poChannel)
{
    if (!poChannel)
        return;
    const bool bAnyUnselected =
        std::any_of(vpoLabels.begin(), vpoLabels.end(), [](QVX_ChannelLabel *po) { return po->bInUse && !po->bSelected; });
    if (bAnyUnselected)
        slLabelClicked(poChannel->lGetChID());
}

void QVX_DigitalDisplayChannels::channelNameChanged(QVX_Channel *poChannel)
{
    const int i = poChannel ? findLabelIndex(poChannel->lGetChID()) : -1;
    if (i >= 0)
        vpoLabels[size_t(i)]->slUpdate();
}

void QVX_DigitalDisplayChannels::channelColorChanged(QVX_Channel *poChannel) { channelNameChanged(poChannel); }

void QVX_DigitalDisplayChannels::setLabelFontSize(int lPoints)
{
    m_lFontSize = lPoints;
    for (QVX_ChannelLabel *po : vpoLabels)
        po->setFontPointSize(lPoints);
}

// --- adding ---

QVX_ChannelLabel *QVX_DigitalDisplayChannels::poNewLabel(QVX_Channel *poChannel)
{
    QVX_ChannelLabel *po = poCreateLabel(poChannel, 3, this);
    if (m_lFontSize > 0)
        po->setFontPointSize(m_lFontSize);
    connect(po, &QVX_ChannelLabel::sigLockCursor, this, &QVX_DigitalDisplayChannels::slLockCursor);
    connect(po, &QVX_ChannelLabel::sigMoveChannel, this, &QVX_DigitalDisplayChannels::slMoveChannel);
    connect(po, &QVX_ChannelLabel::sigInsertChannel, this, &QVX_DigitalDisplayChannels::sigInsertChannel);
    return po;
}

// Takes the next position not yet handed out; a null or already shown channel is ignored. With
// five labels standing after releaseAllLabels(), lLabelsInUse is 0, so the next two channels reuse
// positions 0 and 1. slRemoveChannel() does not lower the counter, so a single gap is not
// refilled.
void QVX_DigitalDisplayChannels::addChannelLabel(QVX_Channel *poChannel)
{
    if (!poChannel || findLabelIndex(poChannel->lGetChID()) >= 0)
        return;
    hideData(true);
    if (lLabelsInUse < m_poSplitter->count()) {
        auto *po = static_cast<QVX_ChannelLabel *>(m_poSplitter->widget(lLabelsInUse));
        po->setChannel(poChannel);
        po->bInUse = true;
        po->show();
    } else {
        m_poSplitter->addWidget(poNewLabel(poChannel));
    }
    vSyncLabelList();
    styleSplitterHandles();
    ++lLabelsInUse;
    // Moves the window one row on to bring the new last label into view: with 10 rows and an 11th
    // label, 0 to 9 becomes 1 to 10. layoutLabels() pulls the start back if this went too far.
    if (m_lRowsPerPage < m_poSplitter->count())
        ++m_lFirstVisible;
    layoutLabels();
    m_oTimer.start();
}

void QVX_DigitalDisplayChannels::insertChannelLabel(QVX_Channel *poChannel, QVX_Channel *poReference, bool bAfter)
{
    if (!poChannel || findLabelIndex(poChannel->lGetChID()) >= 0)
        return;
    const int iRef = poReference ? findLabelIndex(poReference->lGetChID()) : -1;
    // A reference at position 2 gives 3 with bAfter and 2 without; an unknown or null reference
    // appends. A new label is made each time, since a released one would stand at the wrong place.
    const int iAt = iRef < 0 ? m_poSplitter->count() : iRef + (bAfter ? 1 : 0);
    m_poSplitter->insertWidget(iAt, poNewLabel(poChannel));
    vSyncLabelList();
    ++lLabelsInUse;
    styleSplitterHandles();
    updateSplitLines(true);
    if (m_lRowsPerPage < m_poSplitter->count())
        ++m_lFirstVisible;
    layoutLabels();
}

// --- layout ---

void QVX_DigitalDisplayChannels::styleSplitterHandles()
{
    if (m_poSplitter->count() < 2)
        return;
    for (int i = 1; i < m_poSplitter->count(); ++i) {
        QSplitterHandle *po = m_poSplitter->handle(i);
        QPalette oPalette = po->palette();
        oPalette.setColor(QPalette::Window, QColor(211, 211, 211));
        po->setPalette(oPalette);
        po->setAutoFillBackground(true);
        po->setFixedHeight(1);
        po->removeEventFilter(this);
        po->installEventFilter(this);
        // Fitting mode gives the rows equal heights, so dragging is switched off there.
        po->setEnabled(!m_bFitting);
    }
}

// Fits the window of visible labels to the height, sets the scroll bar and shows or hides each
// label. At 300 pixels in normal mode 10 rows fit. With 14 labels and a start of 6, the last index
// is cut from 15 to 13, the start steps back to 4 so that the page is full, and the scroll range
// becomes 0 to 4. An empty splitter changes nothing and sends no signal.
void QVX_DigitalDisplayChannels::layoutLabels()
{
    if (m_poSplitter->count() == 0)
        return;
    const bool bFitting = bFittingMode();
    if (bFitting != m_bFitting) {
        m_bFitting = bFitting;
        styleSplitterHandles();
    }
    int lCount = 0;
    for (QVX_ChannelLabel *po : vpoLabels)
        lCount += po->bInUse ? 1 : 0;
    m_lRowsPerPage = height() / (m_bFitting ? kRowFitting : kRowNormal);
    int lLast = m_lFirstVisible + m_lRowsPerPage - 1;
    if (lLast >= lCount)
        lLast = lCount - 1;
    while (m_lFirstVisible > 0 && lLast - m_lFirstVisible + 1 < std::min(m_lRowsPerPage, lCount))
        --m_lFirstVisible;
    m_lFirstVisible = std::max(m_lFirstVisible, 0);
    if (m_lRowsPerPage > 0 && m_lRowsPerPage < lCount) {
        Q_EMIT sigSetScrollBarY(true, 0, lCount - m_lRowsPerPage, m_lRowsPerPage, 1, m_lFirstVisible);
    } else {
        Q_EMIT sigChStartIdxChanged(0);
        Q_EMIT sigSetScrollBarY(false, 0, 0, 0, 0, 0);
    }
    // A released label inside the window is a gap: the window reaches one
    // position further for each.
    int lEnd = lLast;
    for (int i = 0; i < static_cast<int>(vpoLabels.size()); ++i) {
        QVX_ChannelLabel *po = vpoLabels[size_t(i)];
        if (!po->bInUse) {
            // With a window of 0 to 2 and position 1 released, lEnd grows to 3 and positions 0, 2
            // and 3 are shown, still three labels.
            if (i >= m_lFirstVisible && i <= lEnd)
                ++lEnd;
            po->hide();
            continue;
        }
        po->setVisible(i >= m_lFirstVisible && i <= lEnd);
    }
    // In fitting mode this also sends the borders and shows the data at once, without waiting for
    // m_oTimer.
    if (m_bFitting)
        equalizeLabelHeights();
}

// QSplitter treats the sizes as weights when they do not add up to its height, so equal numbers
// give equal rows even if the division leaves a remainder.
void QVX_DigitalDisplayChannels::equalizeLabelHeights()
{
    const int n = m_poSplitter->count();
    if (n == 0)
        return;
    QList<int> vlSizes;
    for (int i = 0; i < n; ++i)
        vlSizes << m_poSplitter->height() / n;
    m_poSplitter->setSizes(vlSizes);
    updateSplitLines(true);
    Q_EMIT sigShowData(true);
}

// Sends the row borders, or a null list when bSend is false or there are no labels, which marks
// the old borders as no longer valid. The controller keeps the pointer, so the list is a member
// refilled in place and must not become a local. The selected index goes out in both cases, -1
// without a selection.
void QVX_DigitalDisplayChannels::updateSplitLines(bool bSend)
{
    int lSelected = -1;
    for (int i = 0; i < m_poSplitter->count(); ++i) {
        auto *po = static_cast<QVX_ChannelLabel *>(m_poSplitter->widget(i));
        if (m_lSelectedChId >= 0 && po->bInUse && po->lGetChannelId() == m_lSelectedChId)
            lSelected = i;
    }
    if (!bSend || m_poSplitter->count() == 0) {
        Q_EMIT sigSetSplitLines(nullptr, lSelected);
        return;
    }
    m_vlSplitLines.clear();
    int lEnd = std::min(m_lFirstVisible + m_lRowsPerPage, m_poSplitter->count());
    for (int i = m_lFirstVisible; i < lEnd; ++i) {
        QWidget *po = m_poSplitter->widget(i);
        if (po->isHidden()) {
            // Reaches past gaps as layoutLabels() does, held to the splitter's count, so the
            // borders match the labels shown there.
            lEnd = std::min(lEnd + 1, m_poSplitter->count());
            continue;
        }
        m_vlSplitLines.push_back(po->geometry().bottom());
    }
    // The last label ends at the plot's edge, which is no border between rows: three visible
    // labels give two borders.
    if (!m_vlSplitLines.empty())
        m_vlSplitLines.pop_back();
    Q_EMIT sigSetSplitLines(&m_vlSplitLines, lSelected);
}

// The borders go first, because showing the data makes the controller scale with the borders it
// holds; when hiding, they are withdrawn before the screen is cleared.
void QVX_DigitalDisplayChannels::hideData(bool bHide)
{
    updateSplitLines(!bHide);
    Q_EMIT sigShowData(!bHide);
}

// Hides the data while a handle is held with the left button and shows them on release; the event
// goes on to the base class either way.
bool QVX_DigitalDisplayChannels::eventFilter(QObject *poWatched, QEvent *poEvent)
{
    const QEvent::Type eType = poEvent->type();
    if ((eType == QEvent::MouseButtonPress || eType == QEvent::MouseButtonRelease)
        && qobject_cast<QSplitterHandle *>(poWatched)
        && static_cast<QMouseEvent *>(poEvent)->button() == Qt::LeftButton)
        Q_EMIT sigShowData(eType == QEvent::MouseButtonRelease);
    return QVX_BaseDisplayChannels::eventFilter(poWatched, poEvent);
}

// Only the first resize lays out the labels here. Those added earlier were placed by a provisional
// height, so the window starts again at 0.
void QVX_DigitalDisplayChannels::resizeEvent(QResizeEvent *poEvent)
{
    QVX_BaseDisplayChannels::resizeEvent(poEvent);
    if (!m_bFirstResize)
        return;
    m_lFirstVisible = 0;
    layoutLabels();
    m_bFirstResize = false;
}

void QVX_DigitalDisplayChannels::contextMenuEvent(QContextMenuEvent *poEvent)
{
    QMenu oMenu(this);
    oMenu.addAction(m_poActAdd);
    oMenu.exec(poEvent->globalPos());
    poEvent->accept();
}

// layoutLabels() may correct the start, so the signal afterwards carries m_lFirstVisible and not
// lValue. m_oTimer is not started here.
void QVX_DigitalDisplayChannels::slScrollBarValueChanged(int lValue)
{
    m_lFirstVisible = lValue;
    hideData(true);
    layoutLabels();
    Q_EMIT sigScrollBarYChanged(m_lFirstVisible);
}

// --- selection and locks ---

void QVX_DigitalDisplayChannels::slLabelClicked(int lChId)
{
    // A click on the selected channel clears the selection: with 7 selected, another click on 7
    // gives -1.
    m_lSelectedChId = m_lSelectedChId == lChId ? -1 : lChId;
    QVX_Channel *poSelected = nullptr;
    for (QVX_ChannelLabel *po : vpoLabels) {
        po->bSelected = po->bInUse && m_lSelectedChId >= 0 && po->lGetChannelId() == m_lSelectedChId;
        if (po->bSelected)
            poSelected = po->poGetChannel();
        po->update();
    }
    Q_EMIT sigChannelSelected(poSelected);
    Q_EMIT sigChSelected(m_lSelectedChId >= 0);
    if (m_lSelectedChId >= 0)
        Q_EMIT sigChSelected(m_lSelectedChId);
    Q_EMIT sigSetChToFront(lChId);
    update();
}

// A cursor is locked to one label at most. Unchecking the others brings their signals back into
// this slot with bState false, which skips the loop and announces the release, so releases go out
// before the new lock.
void QVX_DigitalDisplayChannels::slLockCursor(DISPLAY_CURSOR eCursor, int lChId, bool bState)
{
    if (bState)
        for (QVX_ChannelLabel *po : vpoLabels)
            if (po->lGetChannelId() != lChId && po->bIsCursorLocked(eCursor))
                po->setLockCursorChecked(eCursor, false);
    vAnnounceCursorLock(eCursor, lChId, bState);
}

void QVX_DigitalDisplayChannels::resendCursorLocks()
{
    for (QVX_ChannelLabel *po : vpoLabels) {
        if (!po->bInUse)
            continue;
        for (DISPLAY_CURSOR e : {CURSOR_A, CURSOR_B})
            if (po->bIsCursorLocked(e))
                Q_EMIT sigLockCursor(lDisplayId, po->lGetChannelId(), e);
    }
}

// --- removing ---

void QVX_DigitalDisplayChannels::releaseAllLabels()
{
    // Callers that need the locks, marks or selection have to read them first, since they are
    // cleared here. Setting the counter to 0 lets addChannelLabel() fill the positions again from
    // the front.
    for (QVX_ChannelLabel *po : vpoLabels) {
        po->bInUse = false;
        po->bSelected = false;
        po->bMarked = false;
        po->resetLockState();
        po->hide();
    }
    lLabelsInUse = 0;
}

// Releases one label and leaves its position as a gap. Locks and the channel pointer are read
// before the label is reset. The list sent with sigRemoveChannels is a local, valid only during
// the emission.
void QVX_DigitalDisplayChannels::slRemoveChannel(int lChId)
{
    hideData(true);
    const int i = findLabelIndex(lChId);
    if (i >= 0) {
        QVX_ChannelLabel *po = vpoLabels[size_t(i)];
        for (DISPLAY_CURSOR e : {CURSOR_A, CURSOR_B})
            if (po->bIsCursorLocked(e))
                Q_EMIT sigUnlockCursor(lDisplayId, lChId, e);
        const bool bWasSelected = po->bSelected;
        std::vector<QVX_Channel *> vpoRemoved{po->poGetChannel()};
        po->bInUse = false;
        po->bSelected = false;
        po->resetLockState();
        po->hide();
        if (bWasSelected) {
            m_lSelectedChId = -1;
            Q_EMIT sigChannelSelected(nullptr);
        }
        Q_EMIT sigRemoveChannels(&vpoRemoved);
    }
    resendCursorLocks();
    m_oTimer.start();
}

void QVX_DigitalDisplayChannels::slRemoveAllChannels()
{
    hideData(true);
    std::vector<QVX_Channel *> vpoRemoved;
    for (QVX_ChannelLabel *po : vpoLabels) {
        if (!po->bInUse)
            continue;
        for (DISPLAY_CURSOR e : {CURSOR_A, CURSOR_B})
            if (po->bIsCursorLocked(e))
                Q_EMIT sigUnlockCursor(lDisplayId, po->lGetChannelId(), e);
        vpoRemoved.push_back(po->poGetChannel());
    }
    releaseAllLabels();
    m_lSelectedChId = -1;
    Q_EMIT sigChannelSelected(nullptr);
    Q_EMIT sigRemoveChannels(&vpoRemoved);
    resendCursorLocks();
    m_oTimer.start();
}

void QVX_DigitalDisplayChannels::slKeepSelectedChannels() { vKeepOrRemove(true, nullptr); }
void QVX_DigitalDisplayChannels::slRemoveSelectedChannels() { vKeepOrRemove(false, nullptr); }

void QVX_DigitalDisplayChannels::removeChannels(std::vector<QVX_Channel *> *pvpoChannels)
{
    if (pvpoChannels)
        vKeepOrRemove(false, pvpoChannels);
}

// Splits the shown labels into kept and removed, releases them all and adds the kept ones back,
// which closes the gaps. Channels, locks and selection are noted in the first pass, because the
// release clears them and a channel may land on a different label afterwards.
void QVX_DigitalDisplayChannels::vKeepOrRemove(bool bKeepMarked, const std::vector<QVX_Channel *> *pvpoList)
{
    auto bListed = [pvpoList](const QVX_ChannelLabel *po) {
        return std::any_of(pvpoList->begin(), pvpoList->end(),
                           [po](const QVX_Channel *pc) { return pc && pc->lGetChID() == po->lGetChannelId(); });
    };
    std::vector<QVX_Channel *> vpoKeep;
    std::vector<QVX_Channel *> vpoRemove;
    int lLockA = -1;
    int lLockB = -1;
    int lSelected = -1;
    bool bSelectionRemoved = false;
    for (QVX_ChannelLabel *po : vpoLabels) {
        if (!po->bInUse)
            continue;
        // Without a list the marks decide: with bKeepMarked true the unmarked labels go, with
        // false the marked ones go.
        const bool bRemove = pvpoList ? bListed(po) : (po->bMarked != bKeepMarked);
        const int lId = po->lGetChannelId();
        if (!bRemove) {
            vpoKeep.push_back(po->poGetChannel());
            if (po->bIsCursorLocked(CURSOR_A))
                lLockA = lId;
            if (po->bIsCursorLocked(CURSOR_B))
                lLockB = lId;
            if (po->bSelected)
                lSelected = lId;
            continue;
        }
        vpoRemove.push_back(po->poGetChannel());
        for (DISPLAY_CURSOR e : {CURSOR_A, CURSOR_B}) {
            if (!po->bIsCursorLocked(e))
                continue;
            // Clearing the label's lock action announces the release
            // (through slLockCursor) exactly once.
            po->setLockCursorChecked(e, false);
        }
        if (po->bSelected)
            bSelectionRemoved = true;
    }
    // A list naming nothing shown changes nothing.
    if (pvpoList && vpoRemove.empty())
        return;
    if (bSelectionRemoved) {
        m_lSelectedChId = -1;
        Q_EMIT sigChannelSelected(nullptr);
    }
    hideData(true);
    releaseAllLabels();
    for (QVX_Channel *poChannel : vpoKeep) {
        addChannelLabel(poChannel);
        const int i = findLabelIndex(poChannel->lGetChID());
        if (i < 0)
            continue;
        QVX_ChannelLabel *po = vpoLabels[size_t(i)];
        if (poChannel->lGetChID() == lLockA)
            po->setLockCursorChecked(CURSOR_A, true);
        if (poChannel->lGetChID() == lLockB)
            po->setLockCursorChecked(CURSOR_B, true);
        // Set without a signal, because the selected channel is the same as before.
        po->bSelected = poChannel->lGetChID() == lSelected;
    }
    Q_EMIT sigRemoveChannels(&vpoRemove);
    if (!pvpoList)
        resendCursorLocks();
    m_oTimer.start();
}

// --- moving and choosing ---

void QVX_DigitalDisplayChannels::slMoveChannel(int lChId, int lMoveToChId, bool bInsertAfter)
{
    const int i = findLabelIndex(lChId);
    const int j = findLabelIndex(lMoveToChId);
    if (lChId == lMoveToChId || i < 0 || j < 0)
        return;
    QVX_ChannelLabel *poMoved = vpoLabels[size_t(i)];
    // QSplitter takes out a widget it already holds before inserting it, so the target drops by
    // one when moving down. For A B C D, moving A (0) after C (2) gives 2 - 1 + 1 = 2, and the
    // order B C A D.
    const int lTo = j - (i < j ? 1 : 0) + (bInsertAfter ? 1 : 0);
    m_poSplitter->insertWidget(lTo, poMoved);
    vSyncLabelList();
    updateSplitLines(true);
    if (m_poRequest)
        m_poRequest->vMoveChannelId(lChId, lMoveToChId, bInsertAfter);
    Q_EMIT sigShowData(true);
    for (DISPLAY_CURSOR e : {CURSOR_A, CURSOR_B})
        if (poMoved->bIsCursorLocked(e))
            Q_EMIT sigLockCursor(lDisplayId, lChId, e);
    Q_EMIT sigNotifySettingsChanged();
}

// The chooser works on a list that starts with the shown channels. Null entries and channels
// already shown are dropped afterwards, so only new ones are requested; a channel missing from the
// list stays on display.
void QVX_DigitalDisplayChannels::slAddChannels()
{
    std::vector<QVX_Channel *> vpoChannels = getShownChannels();
    {
        QVX_DlgSelectChannel oChooser(&vpoChannels, kChooserFilter, true, tr("Select Channels"), false, nullptr,
                                      nullptr, this);
        oChooser.exec();
    }
    vpoChannels.erase(std::remove_if(vpoChannels.begin(), vpoChannels.end(),
                                     [this](QVX_Channel *po) { return !po || findLabelIndex(po->lGetChID()) >= 0; }),
                      vpoChannels.end());
    if (!vpoChannels.empty())
        Q_EMIT sigAddChannels(&vpoChannels);
}
