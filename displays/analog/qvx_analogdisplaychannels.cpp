// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/analog/qvx_analogdisplaychannels.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

#include "displays/qvx_basedisplay.h"
#include "settings/devices/qvx_channel.h"
#include "displays/qvx_channellabel.h"
#include "settings/qvx_datarequestsettings.h"
#include "widgets/choosers/qvx_dlgselectchannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"

namespace {
// Keeps a pool of channel labels and lays them out in a strip of up to three rows. The labels in
// use form the front of vpoLabels, lLabelsInUse counts them, and the hidden rest waits for reuse;
// adding, clearing, removing and moving all have to keep that order. Changes to the channel set
// leave the panel as signals carrying a pointer to a local vector, so receivers must be done with
// it when the emit returns. A move is written to the data request directly.
constexpr int kRowHeight = 25;
constexpr int kLabelHeight = 20;
constexpr int kMaxCellChars = 12;
constexpr int kLongNameCell = 100;
const QString kSpacer = QStringLiteral("     ");
}  // namespace

// The panel starts one row high. The black palette shows only because autoFillBackground is on, as
// a child widget does not paint its background otherwise. Both actions are children of the panel
// and are reused by each context menu.
QVX_AnalogDisplayChannels::QVX_AnalogDisplayChannels(QVX_DataRequestSettings *poRequest, QVX_BaseDisplay *poDisplay,
                                                     int lId, int lLabelKind, Qt::WindowFlags oFlags)
    : QVX_BaseDisplayChannels(poDisplay, lId, oFlags), m_poRequest(poRequest), m_lLabelKind(lLabelKind)
{
    setObjectName(QStringLiteral("analogDisplayChannels"));
    setFixedHeight(kRowHeight);
    setPalette(QPalette(Qt::black));
    setAutoFillBackground(true);
    setAcceptDrops(true);
    m_poActRemoveAll = new QAction(tr("Remove all channels"), this);
    connect(m_poActRemoveAll, &QAction::triggered, this, &QVX_AnalogDisplayChannels::slRemoveAllChannels);
    m_poActAddChannels = new QAction(tr("Add channels ..."), this);
    connect(m_poActAddChannels, &QAction::triggered, this, &QVX_AnalogDisplayChannels::slAddChannels);
}

// Searches only the labels in use, since a label kept for reuse may still carry the id of its
// former channel. Returns -1 when the channel has no label.
int QVX_AnalogDisplayChannels::lIndexOfChannel(int lChId) const
{
    for (int i = 0; i < lLabelsInUse && i < static_cast<int>(vpoLabels.size()); ++i)
        if (vpoLabels[size_t(i)]->lGetChannelId() == lChId)
            return i;
    return -1;
}

void QVX_AnalogDisplayChannels::addChannelLabel(QVX_Channel *poChannel)
{
    // Null and a channel that already has a label are ignored, so an id appears at most once in
    // the panel.
    if (!poChannel || lIndexOfChannel(poChannel->lGetChID()) >= 0)
        return;
    // The first label behind those in use is recycled. Its signals were connected when it was
    // created; connecting them again here would run each slot twice.
    if (lLabelsInUse < static_cast<int>(vpoLabels.size())) {
        QVX_ChannelLabel *po = vpoLabels[size_t(lLabelsInUse)];
        po->setChannel(poChannel);
        po->bInUse = true;
        po->show();
    } else {
        QVX_ChannelLabel *po = poCreateLabel(poChannel, m_lLabelKind, this);
        connect(po, &QVX_ChannelLabel::sigLockCursor, this, &QVX_AnalogDisplayChannels::slLockCursor);
        connect(po, &QVX_ChannelLabel::sigAddChannel, this, &QVX_BaseDisplayChannels::sigAddChannel);
        connect(po, &QVX_ChannelLabel::sigMoveChannel, this, &QVX_AnalogDisplayChannels::slMoveChannel);
        // This branch runs only when all labels are in use, so appending puts the new label
        // directly behind them.
        vpoLabels.push_back(po);
        po->show();
    }
    ++lLabelsInUse;
    slLayoutChNameLabels();
}

// Labels are hidden, not deleted, and keep their connections. With lLabelsInUse at 0 the next
// addChannelLabel() starts again at the first one.
void QVX_AnalogDisplayChannels::clearChannelLabels()
{
    for (QVX_ChannelLabel *po : vpoLabels) {
        po->bInUse = false;
        po->hide();
    }
    lLabelsInUse = 0;
    setFixedHeight(kRowHeight);
    slLayoutChNameLabels();
}

void QVX_AnalogDisplayChannels::channelNameChanged(QVX_Channel *poChannel)
{
    const int i = poChannel ? lIndexOfChannel(poChannel->lGetChID()) : -1;
    if (i >= 0)
        vpoLabels[size_t(i)]->slUpdate();
    // A new name changes the width of its label and perhaps the common cell width, so the whole
    // strip is laid out again, starting at the first label.
    layoutChannelLabels(0);
}

// A colour does not affect any width, so refreshing the one label is enough and the layout stays.
void QVX_AnalogDisplayChannels::channelColorChanged(QVX_Channel *poChannel)
{
    const int i = poChannel ? lIndexOfChannel(poChannel->lGetChID()) : -1;
    if (i >= 0)
        vpoLabels[size_t(i)]->slUpdate();
}

// --- layout ---

bool QVX_AnalogDisplayChannels::layoutChannelLabels(int lFirstLabelIndex)
{
    // Places the labels from lFirstLabelIndex on and returns true when some did not fit below. The
    // first pass decides between one row with natural widths and several rows with equal cells,
    // the second sets the geometry. An empty pool returns false, which also keeps front() below
    // from being called on an empty vector.
    if (vpoLabels.empty())
        return false;
    setFixedHeight(kRowHeight);
    const QFontMetrics oMetrics(vpoLabels.front()->font());
    const int lSpacer = oMetrics.horizontalAdvance(kSpacer);
    const int lPanelWidth = width();
    int lSum = 5;
    int lCellWidth = 0;
    int lMaxChars = 0;
    for (QVX_ChannelLabel *po : vpoLabels) {
        if (!po->bInUse || !po->poGetChannel())
            continue;
        const QString &sName = po->poGetChannel()->sGetName();
        const int w = oMetrics.horizontalAdvance(sName) + lSpacer;
        lSum += w;
        if (sName.size() > lMaxChars) {
            lMaxChars = sName.size();
            lCellWidth = w;
        }
    }
    // The sum starts with the left margin of 5. With names of 90, 120 and 100 pixels including
    // spacer it is 315: a panel 400 wide shows one row, one of 300 needs several.
    const bool bMultiRow = lSum > lPanelWidth;
    // Longer names are shown cut. If the longest has 15 characters, the limit becomes 12 and the
    // cell starts at 100 pixels; if it has 8, the limit stays 8 and shorter names are padded to 8.
    if (lMaxChars > kMaxCellChars) {
        lCellWidth = kLongNameCell;
        lMaxChars = kMaxCellChars;
    }
    if (bMultiRow) {
        // A cell holds the widest text it shows: the longest name is not
        // always the widest one, and a name cut to twelve characters and
        // " ..." may need more than the long-name cell.
        for (QVX_ChannelLabel *po : vpoLabels) {
            if (!po->bInUse || !po->poGetChannel())
                continue;
            const QString &sName = po->poGetChannel()->sGetName();
            const QString sShown = sName.size() > lMaxChars ? sName.left(lMaxChars) + QStringLiteral(" ...")
                                                            : sName.leftJustified(lMaxChars, QLatin1Char(' '));
            lCellWidth = std::max(lCellWidth, oMetrics.horizontalAdvance(sShown) + lSpacer);
        }
        // This is the step slScrollBarValueChanged() scrolls by. At least 1 is kept even when a
        // cell is wider than the panel, as the scroll range divides by it. A panel of 450 with
        // cells of 110 gives 4.
        m_lLabelsPerRow = std::max(1, lCellWidth > 0 ? lPanelWidth / lCellWidth : 1);
    }

    int x = 5;
    int y = 3;
    int lHeight = kRowHeight;
    bool bLeftOut = false;
    for (int j = 0; j < static_cast<int>(vpoLabels.size()); ++j) {
        QVX_ChannelLabel *po = vpoLabels[size_t(j)];
        if (!po->bInUse)
            continue;
        // Once one label did not fit, all later ones are hidden too, so a narrower label cannot
        // slip into the gap and break the order.
        if (j < lFirstLabelIndex || bLeftOut) {
            po->hide();
            continue;
        }
        int w = 0;
        if (!bMultiRow) {
            po->setMaxTextLength(false, 0);
            // The width is measured on the label's own text after the length limit was lifted, so
            // a text cut in an earlier layout does not count.
            w = oMetrics.horizontalAdvance(po->text()) + lSpacer;
        } else {
            po->setMaxTextLength(true, lMaxChars);
            w = lCellWidth;
        }
        if (x + w > lPanelWidth) {
            // The height grows 25, 50, 75, and 75 is the first value above 74. So a third row is
            // still opened, while a label that would need a fourth is hidden.
            if (lHeight > 74) {
                po->hide();
                bLeftOut = true;
                continue;
            }
            lHeight += kRowHeight;
            // Rows are 20 pixels apart although the panel grows by 25, which puts them at y 3, 23
            // and 43.
            y += kLabelHeight;
            setFixedHeight(lHeight);
            x = 5;
        }
        po->setGeometry(x, y, w, kLabelHeight);
        po->show();
        x += w;
    }
    return bLeftOut;
}

// Lays out from the first label and tells the owner of the scroll bar whether one is needed. Call
// this one after the set of labels changed; layoutChannelLabels() alone leaves the scroll bar as
// it was.
void QVX_AnalogDisplayChannels::slLayoutChNameLabels()
{
    if (!layoutChannelLabels(0)) {
        Q_EMIT sigSetupScrollBar(false, 0);
        return;
    }
    const int n = static_cast<int>(vpoLabels.size());
    // The range counts rows. With 20 labels at 4 per row it is 5 - 2 = 3; value 3 starts at label
    // 12 and shows the last two rows.
    Q_EMIT sigSetupScrollBar(true, (m_lLabelsPerRow > 0 ? n / m_lLabelsPerRow : 0) - 2);
}

// The value is a row number, turned into the index of the first label to show: value 2 at 4 labels
// per row starts at label 8.
void QVX_AnalogDisplayChannels::slScrollBarValueChanged(int lValue) { layoutChannelLabels(m_lLabelsPerRow * lValue); }

// --- selection and locks ---

void QVX_AnalogDisplayChannels::slLabelClicked(int lChId)
{
    // At most one label stays selected: the clicked one toggles, the others are switched off. A
    // second click on the selected label therefore clears the selection and announces a null
    // channel.
    for (int i = 0; i < lLabelsInUse && i < static_cast<int>(vpoLabels.size()); ++i) {
        QVX_ChannelLabel *po = vpoLabels[size_t(i)];
        if (po->lGetChannelId() == lChId) {
            po->bSelected = !po->bSelected;
            Q_EMIT sigChannelSelected(po->bSelected ? po->poGetChannel() : nullptr);
            Q_EMIT sigChSelected(po->bSelected);
        } else {
            po->bSelected = false;
        }
        po->update();
    }
    // Sent for deselecting clicks as well, so the channel comes to the front either way.
    Q_EMIT sigSetChToFront(lChId);
    update();
}

QVX_Channel *QVX_AnalogDisplayChannels::getSelectedChannel()
{
    for (int i = 0; i < lLabelsInUse && i < static_cast<int>(vpoLabels.size()); ++i)
        if (vpoLabels[size_t(i)]->bSelected)
            return vpoLabels[size_t(i)]->poGetChannel();
    return nullptr;
}

void QVX_AnalogDisplayChannels::selectChannel(QVX_Channel *poChannel)
{
    if (!poChannel)
        return;
    int lLabelId = -1;
    bool bSomeUnselected = false;
    for (int i = 0; i < lLabelsInUse && i < static_cast<int>(vpoLabels.size()); ++i) {
        QVX_ChannelLabel *po = vpoLabels[size_t(i)];
        bSomeUnselected = bSomeUnselected || !po->bSelected;
        QVX_Channel *poShown = po->poGetChannel();
        // A file channel stands for the label of the channel it belongs to.
        if (lLabelId < 0 && poShown &&
            (poShown->lGetChID() == poChannel->lGetChID() || poShown->poGetFileChannel() == poChannel))
            lLabelId = po->lGetChannelId();
    }
    // Selecting goes through the click slot, which toggles. If no label in use is unselected,
    // nothing is done, so a single label that is already selected does not lose its selection.
    if (lLabelId >= 0 && bSomeUnselected)
        slLabelClicked(lLabelId);
}

void QVX_AnalogDisplayChannels::slLockCursor(DISPLAY_CURSOR eCursor, int lChId, bool bState)
{
    if (bState) {
        // One label per cursor: the others give their lock up (and announce it).
        for (int i = 0; i < lLabelsInUse && i < static_cast<int>(vpoLabels.size()); ++i) {
            QVX_ChannelLabel *po = vpoLabels[size_t(i)];
            if (po->lGetChannelId() != lChId)
                po->setLockCursorChecked(eCursor, false);
        }
    }
    // Announced after the other labels gave up their locks, so the last message a receiver gets
    // names the new state.
    vAnnounceCursorLock(eCursor, lChId, bState);
}

// --- removal ---

void QVX_AnalogDisplayChannels::slRemoveAllChannels() { vRemove(Removal::All, -1, nullptr); }
void QVX_AnalogDisplayChannels::slKeepSelectedChannels() { vRemove(Removal::Unmarked, -1, nullptr); }
void QVX_AnalogDisplayChannels::slRemoveSelectedChannels() { vRemove(Removal::Marked, -1, nullptr); }
void QVX_AnalogDisplayChannels::slRemoveChannel(int lChId) { vRemove(Removal::One, lChId, nullptr); }
void QVX_AnalogDisplayChannels::removeChannels(std::vector<QVX_Channel *> *pvpoChannels)
{
    // The list is read only for Removal::Listed, and this check is what makes it non-null there.
    if (pvpoChannels)
        vRemove(Removal::Listed, -1, pvpoChannels);
}

// All ways of removing end here. The labels in use are split into kept and removed channels, the
// panel is rebuilt from the kept ones, and the removal is announced at the end. Locks and
// selection are noted by channel id, because the rebuild hands the labels to other channels.
void QVX_AnalogDisplayChannels::vRemove(Removal eHow, int lChId, const std::vector<QVX_Channel *> *pvpoListed)
{
    std::vector<QVX_Channel *> vpoKept;
    std::vector<QVX_Channel *> vpoRemoved;
    int lLockedA = -1;
    int lLockedB = -1;
    int lSelected = -1;
    bool bSelectionLost = false;
    auto fnListed = [pvpoListed](int lId) {
        return std::any_of(pvpoListed->begin(), pvpoListed->end(),
                           [lId](const QVX_Channel *po) { return po && po->lGetChID() == lId; });
    };
    const int n = std::min(lLabelsInUse, static_cast<int>(vpoLabels.size()));
    for (int i = 0; i < n; ++i) {
        QVX_ChannelLabel *po = vpoLabels[size_t(i)];
        bool bRemove = false;
        switch (eHow) {
        case Removal::All: bRemove = true; break;
        case Removal::Unmarked: bRemove = !po->bMarked; break;
        case Removal::Marked: bRemove = po->bMarked; break;
        case Removal::One: bRemove = po->lGetChannelId() == lChId; break;
        case Removal::Listed: bRemove = fnListed(po->lGetChannelId()); break;
        }
        if (!bRemove) {
            vpoKept.push_back(po->poGetChannel());
            if (po->bIsCursorLocked(CURSOR_A))
                lLockedA = po->lGetChannelId();
            if (po->bIsCursorLocked(CURSOR_B))
                lLockedB = po->lGetChannelId();
            if (po->bSelected)
                lSelected = po->lGetChannelId();
            continue;
        }
        vpoRemoved.push_back(po->poGetChannel());
        // Unchecking a lock runs the label's own unlock, which is announced.
        for (DISPLAY_CURSOR e : {CURSOR_A, CURSOR_B})
            if (po->bIsCursorLocked(e))
                po->setLockCursorChecked(e, false);
        bSelectionLost = bSelectionLost || po->bSelected;
    }
    // Nothing matched, for example an unknown id: labels, selection and scroll position stay
    // untouched and no signal is sent.
    if (vpoRemoved.empty())
        return;
    // Removing all channels clears the selection for the receivers even if no label was selected.
    if (bSelectionLost || eHow == Removal::All)
        Q_EMIT sigChannelSelected(nullptr);

    clearChannelLabels();
    // Labels are filled from the front, so kept channel i lands on label i. Of A, B and C with B
    // removed, C moves from label 2 to label 1 and gets its locks back by id.
    for (size_t i = 0; i < vpoKept.size(); ++i) {
        addChannelLabel(vpoKept[i]);
        if (i >= vpoLabels.size())
            continue;
        QVX_ChannelLabel *po = vpoLabels[i];
        const int lId = po->lGetChannelId();
        if (lId == lLockedA)
            po->setLockCursorChecked(CURSOR_A, true);
        if (lId == lLockedB)
            po->setLockCursorChecked(CURSOR_B, true);
        if (lId == lSelected)
            po->bSelected = true;
    }
    // Comes last, so a receiver that looks at the panel already finds it without the removed
    // channels.
    Q_EMIT sigRemoveChannels(&vpoRemoved);
}

// --- adding ---

int QVX_AnalogDisplayChannels::lChooserFilter()
{
    if (m_lLabelKind == 1)
        return 32;
    if (m_lLabelKind == 2)
        return 64;
    // Without settings or a setting mode dwMode is 0, which leads to 17. The comparison is for
    // equality, so a value combining two of the listed modes gives 17 too; 273 is 17 plus 256.
    QVX_Settings *poSettings = poGetSettings();
    const QVX_SettingMode *poMode = poSettings ? poSettings->poGetSettingMode() : nullptr;
    const uint32_t dwMode = poMode ? poMode->dwMode : 0;
    // These modes also offer the linked twins of the inputs.
    return dwMode == 8 || dwMode == 128 || dwMode == 0x2000000 ? 273 : 17;
}

void QVX_AnalogDisplayChannels::slAddChannels()
{
    // The chooser starts with the channels already shown and works on this vector through the
    // pointer.
    std::vector<QVX_Channel *> vpoChannels;
    for (int i = 0; i < lLabelsInUse && i < static_cast<int>(vpoLabels.size()); ++i)
        if (QVX_Channel *po = vpoLabels[size_t(i)]->poGetChannel())
            vpoChannels.push_back(po);
    {
        // The inner block destroys the chooser before sigAddChannels is sent.
        QVX_DlgSelectChannel oChooser(&vpoChannels, static_cast<uint32_t>(lChooserFilter()), true,
                                      tr("Select Channels"), false, nullptr, nullptr, this);
        oChooser.exec();
    }
    // Only channels without a label remain, and null entries are dropped. If the vector comes back
    // as it went in, it ends up empty and no signal is sent. Channels missing from the returned
    // vector are not removed from the panel.
    vpoChannels.erase(std::remove_if(vpoChannels.begin(), vpoChannels.end(),
                                     [this](QVX_Channel *po) { return !po || lIndexOfChannel(po->lGetChID()) >= 0; }),
                      vpoChannels.end());
    if (!vpoChannels.empty())
        Q_EMIT sigAddChannels(&vpoChannels);
}

// --- reordering ---

void QVX_AnalogDisplayChannels::slMoveChannel(int lChId, int lMoveToChId, bool bInsertAfter)
{
    const int iFrom = lIndexOfChannel(lChId);
    if (lChId == lMoveToChId || iFrom < 0)
        return;
    QVX_ChannelLabel *poMoved = vpoLabels[size_t(iFrom)];
    vpoLabels.erase(vpoLabels.begin() + iFrom);
    // The count drops together with the erase, otherwise the search below would reach one label
    // beyond those in use.
    --lLabelsInUse;
    // Only labels that show a channel are targets: the moved label stays
    // among them, ahead of the labels kept for reuse.
    int iTo = lIndexOfChannel(lMoveToChId);
    int lRefId = lMoveToChId;
    // An unknown target means the end of the labels in use. If the moved label was the only one,
    // iTo becomes -1, the label goes back to index 0 and the data request is left alone.
    if (iTo < 0) {
        bInsertAfter = true;
        iTo = lLabelsInUse - 1;
        lRefId = iTo >= 0 ? vpoLabels[size_t(iTo)]->lGetChannelId() : -1;
    }
    // The index applies to the list without the moved label. Moving A behind C in A B C D leaves B
    // C D, finds C at 1, inserts at 2 and gives B C A D.
    const int iNew = iTo < 0 ? 0 : (bInsertAfter ? iTo + 1 : iTo);
    vpoLabels.insert(vpoLabels.begin() + iNew, poMoved);
    ++lLabelsInUse;
    // The data request has to follow the order of the labels. A file channel with an id of its own
    // is moved to the same index as the channel it belongs to.
    if (m_poRequest && lRefId >= 0) {
        m_poRequest->vMoveAIChannel(lChId, iNew);
        QVX_Channel *poChannel = poMoved->poGetChannel();
        QVX_FileChannel *poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
        if (poFile && poFile->lGetChID() != lChId)
            m_poRequest->vMoveAIChannel(poFile->lGetChID(), iNew);
        m_poRequest->vMoveChannelId(lChId, lRefId, bInsertAfter);
    }
    layoutChannelLabels(0);
    Q_EMIT sigUpdateScreen();
}

// --- panel drag and drop, context menu ---

void QVX_AnalogDisplayChannels::dragEnterEvent(QDragEnterEvent *poEvent)
{
    auto *poSource = qobject_cast<QWidget *>(poEvent->source());
    // Only drags started by a widget inside this panel are taken; ignoring the others lets Qt
    // offer them to the parent widget.
    if (poSource && isAncestorOf(poSource))
        poEvent->acceptProposedAction();
    else
        poEvent->ignore();
}

void QVX_AnalogDisplayChannels::dropEvent(QDropEvent *poEvent)
{
    // Only the panel's own labels move here; any other drop is the frame's.
    auto *poSource = qobject_cast<QVX_ChannelLabel *>(poEvent->source());
    if (!poSource || !isAncestorOf(poSource)) {
        poEvent->ignore();
        return;
    }
    const QByteArray ay = poEvent->mimeData()->data(poSource->sGetMimeFormat());
    // The payload is exactly one qint32, which QDataStream reads in big-endian order: the bytes 0,
    // 0, 0, 7 are channel id 7. Any other size is refused.
    if (ay.size() != 4) {
        poEvent->ignore();
        return;
    }
    QDataStream oStream(ay);
    qint32 lId = 0;
    oStream >> lId;
    // The test for labels in use also protects the index lLabelsInUse - 1 below.
    if (oStream.status() != QDataStream::Ok || lLabelsInUse == 0) {
        poEvent->ignore();
        return;
    }
    // A drop on the free area of the panel moves the label to the end. Dropping the last label
    // itself changes nothing, because slMoveChannel() returns when both ids are equal.
    slMoveChannel(lId, vpoLabels[size_t(lLabelsInUse - 1)]->lGetChannelId(), true);
    // Copy: the label that started the drag has nothing more to do.
    poEvent->setDropAction(Qt::CopyAction);
    poEvent->accept();
}

void QVX_AnalogDisplayChannels::contextMenuEvent(QContextMenuEvent *poEvent)
{
    // The menu lives only for this call; addAction() does not take ownership, so the panel's
    // actions outlive it.
    QMenu oMenu(this);
    oMenu.addAction(m_poActAddChannels);
    if (!vpoLabels.empty())
        oMenu.addAction(m_poActRemoveAll);
    oMenu.exec(poEvent->globalPos());
    poEvent->accept();
}
