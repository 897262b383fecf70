// SPDX-License-Identifier: GPL-3.0-or-later
// Drag and drop of the output channel tree: channel drags from the input
// list (or this tree) dropped onto an output, a card or a root, with the
// fill-up of the remaining enabled outputs, and assigned signals dragged out
// of the tree, which leave their outputs unless the drop kept them.
#include "dialogs/channellist/qvx_dlgchannellistoutput.h"

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <algorithm>

#include "dialogs/channellist/qvx_treechannelitem.h"
#include "settings/qvx_devaochannel.h"
#include "settings/qvx_devdichannel.h"
#include "settings/qvx_devdochannel.h"
#include "settings/qvx_device.h"
#include "settings/qvx_digitalbus.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_filedichannel.h"
#include "settings/qvx_settingchmask.h"
#include "settings/qvx_settings.h"

namespace {

using Item = QVX_TreeChannelItem;

// These three names mark a channel drag; sDragFormat, the drag events and vStartDragOut all have
// to agree on them. The payload has the same layout under each name, the one written by
// abEncodeIds.
const QString kAnalogFormat = QStringLiteral("analogchannel");
const QString kDigitalFormat = QStringLiteral("digitalchannel");
const QString kMixedFormat = QStringLiteral("mixedchannel");

QVX_DevAOChannel *poAOOf(const Item *poRow)
{
    return poRow && poRow->poChannel ? poRow->poChannel->poToDevAOChannel() : nullptr;
}

QVX_DevDOChannel *poDOOf(const Item *poRow)
{
    return poRow && poRow->poChannel ? poRow->poChannel->poToDevDOChannel() : nullptr;
}

// dragMoveEvent picks this function or bIsDigitalKind through a pointer, so both need the same
// signature. Roots, cards and single outputs count alike, because bTakeDrop can find a starting
// output from each of them.
bool bIsAnalogKind(int32_t lKind)
{
    return lKind == TREEITEM_AO_CHANNEL || lKind == TREEITEM_AO_GROUP || lKind == TREEITEM_AO_CARD;
}

bool bIsDigitalKind(int32_t lKind)
{
    return lKind == TREEITEM_DO_CHANNEL || lKind == TREEITEM_DO_GROUP || lKind == TREEITEM_DO_CARD;
}

// One output a drag out of the tree takes its signal from.
struct DraggedOutput {
    // Borrowed from the card; it also serves as the key by which vStartDragOut drops duplicates.
    QVX_DeviceChannel *poOutput;
    // The signal as it was when the drag began. After the drop it is compared with the output's
    // current signal, to release just those outputs that still hold it.
    QVX_Channel *poSignal;
};

}  // namespace

// Writes four bytes per ID, highest byte first, so the payload does not depend on the byte order
// of the machine. ID 258 becomes 00 00 01 02. vlDecodeIds reads the same layout, so the two must
// change together.
QByteArray QVX_DlgChannelListOutput::abEncodeIds(const std::vector<int32_t> &rvlIds)
{
    QByteArray ab;
    ab.reserve(static_cast<int>(rvlIds.size() * 4));
    for (const int32_t lId : rvlIds) {
        // Shifting the unsigned pattern keeps negative IDs intact: -1 is written as FF FF FF FF
        // and decodes to -1 again.
        const uint32_t dw = static_cast<uint32_t>(lId);
        ab.append(static_cast<char>(dw >> 24));
        ab.append(static_cast<char>(dw >> 16));
        ab.append(static_cast<char>(dw >> 8));
        ab.append(static_cast<char>(dw));
    }
    return ab;
}

std::vector<int32_t> QVX_DlgChannelListOutput::vlDecodeIds(const QByteArray &roPayload)
{
    std::vector<int32_t> vl;
    // Read as unsigned bytes: a plain char may be signed, and a byte of 0x80 or more would then
    // spread its sign into the higher bytes of the ID.
    const auto *pby = reinterpret_cast<const uint8_t *>(roPayload.constData());
    // Stops where fewer than four bytes remain, so a payload of 10 bytes gives two IDs and the
    // last two bytes are ignored. An empty payload gives an empty list.
    for (int i = 0; i + 4 <= roPayload.size(); i += 4)
        vl.push_back(static_cast<int32_t>(uint32_t(pby[i]) << 24 | uint32_t(pby[i + 1]) << 16 |
                                          uint32_t(pby[i + 2]) << 8 | uint32_t(pby[i + 3])));
    return vl;
}

// Returns the first known format in the order the drag lists them, or an empty string, which
// bTakeDrop treats as a foreign drag.
QString QVX_DlgChannelListOutput::sDragFormat(const QMimeData *poMime)
{
    if (!poMime)
        return QString();
    for (const QString &sFormat : poMime->formats())
        if (sFormat == kAnalogFormat || sFormat == kDigitalFormat || sFormat == kMixedFormat)
            return sFormat;
    return QString();
}

// ---- into the tree ---------------------------------------------------

void QVX_DlgChannelListOutput::dragEnterEvent(QDragEnterEvent *poEvent)
{
    const QMimeData *poMime = poEvent->mimeData();
    // An analog or digital drag needs at least one output row of its kind. A mixed one is let in
    // regardless, and bTakeDrop later picks out the signals that suit the row.
    const bool bTake = poMime && ((poMime->hasFormat(kAnalogFormat) && !vpoAOChannelItems.empty()) ||
                                  (poMime->hasFormat(kDigitalFormat) && !vpoDOChannelItems.empty()) ||
                                  poMime->hasFormat(kMixedFormat));
    // Remembered beyond this event, because bTakeDrop refuses the drop when the last verdict was
    // negative.
    bDragAccepted = bTake;
    if (!bTake) {
        poEvent->ignore();
        return;
    }
    poEvent->acceptProposedAction();
    // Ticks go on while the cursor moves: a restart per move would hold
    // them back until it rests.
    if (!poDragTimer->isActive())
        poDragTimer->start(kDragTickMs);
}

void QVX_DlgChannelListOutput::dragMoveEvent(QDragMoveEvent *poEvent)
{
    const QMimeData *poMime = poEvent->mimeData();
    if (!poMime)
        return;
    // Stays null for a mixed drag, which may go over rows of both kinds and skips the row check
    // below.
    bool (*pfnKind)(int32_t) = nullptr;
    if (poMime->hasFormat(kAnalogFormat))
        pfnKind = &bIsAnalogKind;
    else if (poMime->hasFormat(kDigitalFormat))
        pfnKind = &bIsDigitalKind;
    else if (!poMime->hasFormat(kMixedFormat))
        return;
    if (pfnKind) {
        const Item *poItem = poRowAt(poEvent->pos());
        // Over empty space the earlier verdict is left as it is, so a release just beside a row
        // can still use the row the timer chose last.
        if (!poItem)
            return;
        if (!pfnKind(poItem->lType)) {
            // The refusal lasts until the cursor reaches a fitting row, where the lines below turn
            // it back on.
            bDragAccepted = false;
            poEvent->ignore();
            return;
        }
    }
    bDragAccepted = true;
    poEvent->acceptProposedAction();
    if (!poDragTimer->isActive())
        poDragTimer->start(kDragTickMs);
}

void QVX_DlgChannelListOutput::dragLeaveEvent(QDragLeaveEvent *)
{
    // Nothing of this drag may survive it: a remaining context row or verdict would otherwise be
    // taken over by the next one.
    poDragTimer->stop();
    poContextItem = nullptr;
    bDragAccepted = false;
}

// Marks the row under the cursor by selecting it and remembers it as the drop target. The user's
// own selection is lost on the way, which is why vStartDragOut records its outputs before the drag
// begins.
void QVX_DlgChannelListOutput::slDragTimeout()
{
    clearSelection();
    // The row under the cursor, in the rows' own coordinates (below the
    // header).
    Item *poItem = poRowAt(viewport()->mapFromGlobal(QCursor::pos()));
    poContextItem = poItem;
    if (poItem)
        poItem->setSelected(true);
}

// Position in the flat output list of the first row below this card, or the list's size when the
// card has none there. With two cards of four outputs the second one gives 4. The fill-up methods
// add the card's child count to it, so the rows of a card must stand next to each other in the
// list.
size_t QVX_DlgChannelListOutput::nFirstPosition(const Item *poCardRow, bool bAnalog) const
{
    const std::vector<Item *> &rvpoRows = bAnalog ? vpoAOChannelItems : vpoDOChannelItems;
    for (size_t i = 0; i < rvpoRows.size(); ++i)
        if (rvpoRows[i]->parent() == poCardRow)
            return i;
    return rvpoRows.size();
}

void QVX_DlgChannelListOutput::dropEvent(QDropEvent *poEvent)
{
    // Stopped before anything else: vAdjustReplayMemSize can open a message box, and ticks
    // delivered by its event loop would still change the selection and poContextItem.
    poDragTimer->stop();
    clearSelection();
    // The row under the release point; the timer's last choice only when
    // the release is over no row.
    if (Item *poAt = poRowAt(poEvent->pos()))
        poContextItem = poAt;
    Item *poTarget = poContextItem;
    // An ignored drop reaches the drag's source as IgnoreAction. When the source is this tree,
    // vStartDragOut then releases the dragged outputs.
    if (!poTarget || !bTakeDrop(poEvent, poTarget))
        poEvent->ignore();
    vUpdate();
}

// Turns the target into a starting output, lays the dragged signals on it and the outputs after
// it, and then lets the fill-up repeat them when the target was a card or a root. Returns false
// when no output took a signal, and dropEvent then ignores the event.
bool QVX_DlgChannelListOutput::bTakeDrop(QDropEvent *poEvent, Item *poTarget)
{
    // The starting row: a root's first card's first output, a card's first
    // output, or the output row itself.
    Item *poStart = poTarget;
    if (poTarget->lType == TREEITEM_AO_GROUP || poTarget->lType == TREEITEM_DO_GROUP)
        poStart = poTarget->childCount() > 0 ? static_cast<Item *>(poTarget->child(0)) : nullptr;
    // Deliberately not an else branch: a root has just been replaced by its first card, which
    // still has to be resolved to that card's first output.
    if (poStart && (poStart->lType == TREEITEM_AO_CARD || poStart->lType == TREEITEM_DO_CARD))
        poStart = poStart->childCount() > 0 ? static_cast<Item *>(poStart->child(0)) : nullptr;
    if (!poStart) {
        poContextItem = nullptr;
        return false;
    }
    // Taken from the original target, as poStart no longer tells whether the drop was on a root, a
    // card or a single output. The fill-up depends on that difference.
    const int32_t lTargetKind = poTarget->lType;
    const bool bAnalog = poStart->lType == TREEITEM_AO_CHANNEL;
    const bool bDigital = poStart->lType == TREEITEM_DO_CHANNEL;
    // The row is in one of the two lists at most. The other search ends at the list's end, and
    // that index is not used because the kind of the starting row selects the branch below.
    const auto itAO = std::find(vpoAOChannelItems.begin(), vpoAOChannelItems.end(), poStart);
    const auto itDO = std::find(vpoDOChannelItems.begin(), vpoDOChannelItems.end(), poStart);
    size_t a = static_cast<size_t>(itAO - vpoAOChannelItems.begin());
    size_t d = static_cast<size_t>(itDO - vpoDOChannelItems.begin());
    const size_t nStart = bAnalog ? a : d;
    if (!bDragAccepted || !poSettings || (!bAnalog && !bDigital))
        return false;

    const QString sFormat = sDragFormat(poEvent->mimeData());
    if (sFormat.isEmpty())
        return false;
    const bool bEnableOption = poSettings->m_bEnableChAfterDataAssign;
    bool bAssigned = false;
    bool bEnabled = false;
    std::vector<QVX_DevDOChannel *> vpoEnabledDO;
    std::vector<uint32_t> vdwCards;
    Qt::DropAction eAction = Qt::CopyAction;

    // An ID that no longer belongs to a channel is passed over and uses up no output, so the
    // signals after it move up.
    for (const int32_t lId : vlDecodeIds(poEvent->mimeData()->data(sFormat))) {
        QVX_Channel *poChannel = poSettings->poGetChannelById(lId);
        if (!poChannel)
            continue;
        // The kind of the starting row filters the signals. In a mixed drag dropped on an analog
        // output the digital ones leave these four pointers null, enter no branch and take no row.
        QVX_FileAIChannel *poAnalog = bAnalog ? poChannel->poGetFileAIChannel() : nullptr;
        QVX_FileDIChannel *poData = bDigital ? poChannel->poGetFileDIChannel() : nullptr;
        QVX_DevDIChannel *poInput = bDigital ? poChannel->poToDevDIChannel() : nullptr;
        QVX_DigitalBus *poBus = bDigital ? poChannel->poToDigitalBus() : nullptr;
        if (poAnalog) {
            // The cursor runs through the flat list and not through one card: two signals dropped
            // on the last output of a card fill it and the first output of the next card.
            if (a >= vpoAOChannelItems.size())
                break;
            Item *poRow = vpoAOChannelItems[a++];
            QVX_DevAOChannel *poOutput = poAOOf(poRow);
            // The action tells the drag's source what happened. Move means the row already showed
            // this signal, so vStartDragOut leaves it in place. Copy means it arrived here anew,
            // and vStartDragOut takes it off the old output unless Ctrl was held.
            eAction = poRow->poAssignedChannel == poAnalog ? Qt::MoveAction : Qt::CopyAction;
            poRow->vSetAssignedChannel(poAnalog);
            poRow->vSetValid(true);
            if (!poOutput)
                continue;
            poOutput->vSetAssignedChannel(poAnalog);
            vNoteReplayRate(poOutput, poAnalog);
            bAssigned = true;
            if (bEnableOption) {
                poOutput->vSetEnabled(true);
                poRow->vSetChEnabled(true);
                bEnabled = true;
            }
        } else if (poData || poInput) {
            if (d >= vpoDOChannelItems.size())
                break;
            Item *poRow = vpoDOChannelItems[d++];
            QVX_DevDOChannel *poOutput = poDOOf(poRow);
            // The row may hold the dropped channel itself, as set below, or its file channel, as
            // set by vAssignToOutput, so both are compared.
            const bool bShown = poRow->poAssignedChannel == poChannel || (poData && poRow->poAssignedChannel == poData);
            eAction = bShown ? Qt::MoveAction : Qt::CopyAction;
            poRow->vSetAssignedChannel(poChannel);
            if (poData)
                poRow->vSetValid(true);
            if (!poOutput)
                continue;
            // The output gets the dropped channel and not the file channel behind it, so a card
            // input stays recognisable as the source.
            poOutput->vSetAssignedChannel(poChannel);
            vNoteReplayRate(poOutput, poData);
            bAssigned = true;
            // An input without file data is assigned but does not switch the output on.
            if (poData && bEnableOption) {
                poOutput->vSetEnabled(true);
                poRow->vSetChEnabled(true);
                vpoEnabledDO.push_back(poOutput);
                const uint32_t dwCard = poOutput->dwSetEnabledAll(true);
                // Several outputs can report the same card. It is listed once, so
                // sigMultiPurposeChanged goes out once per card below.
                if (dwCard != QVX_DevDOChannel::NONE &&
                    std::find(vdwCards.begin(), vdwCards.end(), dwCard) == vdwCards.end())
                    vdwCards.push_back(dwCard);
                bEnabled = true;
            }
        } else if (poBus) {
            for (uint32_t i = 0; i < poBus->dwGetNumLines() && d < vpoDOChannelItems.size(); ++i) {
                QVX_FileDIChannel *poLine = poBus->poGetFileDIChannel(i);
                if (!poLine)
                    continue;
                Item *poRow = vpoDOChannelItems[d++];
                poRow->vSetAssignedChannel(poLine);
                poRow->vSetValid(true);
                if (QVX_DevDOChannel *poOutput = poDOOf(poRow)) {
                    poOutput->vSetAssignedChannel(poLine);
                    if (i == 0)
                        vNoteReplayRate(poOutput, poLine);
                    bAssigned = true;
                }
            }
        }
    }
    if (!bAssigned)
        return false;

    // The cursor after the last filled row goes along, so that the fill-up can work out how many
    // outputs the drop itself covered.
    if (bAnalog)
        vFillUpAO(lTargetKind, poTarget, nStart, a);
    else
        vFillUpDO(lTargetKind, poTarget, nStart, d);
    // Follows the fill-up, which may have replaced the signal that was the shortest until now.
    if (poSettings->m_bUpdateReplayMemsizeToAssignedChannelLength)
        vAdjustReplayMemSize();

    // With setDropAction the source sees the action chosen above; acceptProposedAction would put
    // the proposed one back.
    poEvent->setDropAction(eAction);
    poEvent->accept();
    if (bEnabled) {
        // The list is a local variable, so its address is good only while the signal is being
        // delivered. Receivers have to be connected directly and must not keep the pointer. After
        // an analog drop the list is empty.
        Q_EMIT sigDisableCorrespondDICh(&vpoEnabledDO);
        for (const uint32_t dwCard : vdwCards)
            Q_EMIT sigMultiPurposeChanged(dwCard, poSettings->poGetChMaskSetting(0));
        Q_EMIT sigChEnableStatesChanged();
    }
    return true;
}

// Repeats the dropped signals over the remaining enabled outputs of the card, or of all cards when
// the drop was on the root. A drop on a single output fills nothing more. Only the outputs are
// changed here; dropEvent calls vUpdate afterwards.
void QVX_DlgChannelListOutput::vFillUpAO(int32_t lTargetKind, Item *poTarget, size_t nStart, size_t nNext)
{
    size_t nFirst = 0;
    size_t nEnd = vpoAOChannelItems.size();
    if (lTargetKind == TREEITEM_AO_CARD) {
        nFirst = nFirstPosition(poTarget, true);
        nEnd = nFirst + static_cast<size_t>(poTarget->childCount());
    } else if (lTargetKind != TREEITEM_AO_GROUP) {
        return;
    }
    // The outputs the drop itself filled repeat over the rest.
    const size_t nFilled = std::min(nNext, nEnd) - std::min(nStart, nEnd);
    // The sources are counted from nFirst, so the drop must have started there. An empty fill also
    // has to leave here, because nFilled is the divisor of the remainder below.
    if (nFilled == 0 || nStart != nFirst)
        return;
    // Two signals dropped on the second of two cards with four outputs: nFirst is 4, nEnd 8 and
    // nFilled 2, so position 6 repeats position 4 and position 7 repeats 5. The source depends on
    // the position alone, so a disabled output is passed over without shifting the pattern.
    for (size_t p = nFirst + nFilled; p < nEnd && p < vpoAOChannelItems.size(); ++p) {
        QVX_DevAOChannel *poOutput = poAOOf(vpoAOChannelItems[p]);
        QVX_DevAOChannel *poSource = poAOOf(vpoAOChannelItems[nFirst + (p - nFirst) % nFilled]);
        if (poOutput && poSource && poOutput->bIsEnabled())
            poOutput->vSetAssignedChannel(poSource->poGetAssignedChannel());
    }
}

// Works on positions exactly as vFillUpAO does, for the digital rows. The difference lies in how
// the source's signal is read.
void QVX_DlgChannelListOutput::vFillUpDO(int32_t lTargetKind, Item *poTarget, size_t nStart, size_t nNext)
{
    size_t nFirst = 0;
    size_t nEnd = vpoDOChannelItems.size();
    if (lTargetKind == TREEITEM_DO_CARD) {
        nFirst = nFirstPosition(poTarget, false);
        nEnd = nFirst + static_cast<size_t>(poTarget->childCount());
    } else if (lTargetKind != TREEITEM_DO_GROUP) {
        return;
    }
    const size_t nFilled = std::min(nNext, nEnd) - std::min(nStart, nEnd);
    if (nFilled == 0 || nStart != nFirst)
        return;
    for (size_t p = nFirst + nFilled; p < nEnd && p < vpoDOChannelItems.size(); ++p) {
        QVX_DevDOChannel *poOutput = poDOOf(vpoDOChannelItems[p]);
        QVX_DevDOChannel *poSource = poDOOf(vpoDOChannelItems[nFirst + (p - nFirst) % nFilled]);
        if (!poOutput || !poSource || !poOutput->bIsEnabled())
            continue;
        // An output can be fed by a card input or by a file channel. When it reports both, the
        // input is the one that gets repeated.
        QVX_Channel *poSignal = poSource->poGetAssignedDevDIChannel();
        if (!poSignal)
            poSignal = poSource->poGetAssignedFileDIChannel();
        poOutput->vSetAssignedChannel(poSignal);
    }
}

// ---- out of the tree -------------------------------------------------

void QVX_DlgChannelListOutput::vStartDragOut(Qt::KeyboardModifiers eModifiers)
{
    // Outputs and signals are recorded before the drag starts: while it passes over this tree
    // slDragTimeout changes the selection, and a drop here can give the outputs new signals.
    std::vector<DraggedOutput> voDragged;
    std::vector<int32_t> vlIds;
    bool bAnyAnalog = false;
    bool bAnyDigital = false;
    auto vTake = [&](QVX_DeviceChannel *poOutput) {
        if (!poOutput)
            return;
        // A card and one of its outputs can be selected together; without this check the output's
        // signal would be in the payload twice. The same signal on two different outputs does
        // count twice.
        for (const DraggedOutput &ro : voDragged)
            if (ro.poOutput == poOutput)
                return;
        QVX_Channel *poSignal = nullptr;
        if (QVX_DevAOChannel *poAO = poOutput->poToDevAOChannel()) {
            poSignal = poAO->poGetAssignedChannel();
            bAnyAnalog |= poSignal != nullptr;
        } else if (QVX_DevDOChannel *poDO = poOutput->poToDevDOChannel()) {
            poSignal = poDO->poGetAssignedFileDIChannel();
            if (!poSignal)
                poSignal = poDO->poGetAssignedDevDIChannel();
            bAnyDigital |= poSignal != nullptr;
        }
        if (!poSignal)
            return;
        voDragged.push_back({poOutput, poSignal});
        vlIds.push_back(poSignal->lGetChID());
    };
    for (QTreeWidgetItemIterator it(this, QTreeWidgetItemIterator::Selected); *it; ++it) {
        Item *poRow = dynamic_cast<Item *>(*it);
        // Rows that are selected but not shown are left out, so nothing the user cannot see is
        // dragged away.
        if (!poRow || !QVX_ChannelTree::bIsShown(poRow))
            continue;
        // A selected card stands for all its outputs; those without a signal are dropped by vTake.
        if (poRow->lType == TREEITEM_AO_CARD && poRow->poDevice) {
            for (QVX_DevAOChannel *poOutput : poRow->poDevice->m_voAOChannels)
                vTake(poOutput);
        } else if (poRow->lType == TREEITEM_DO_CARD && poRow->poDevice) {
            for (QVX_DevDOChannel *poOutput : poRow->poDevice->m_voDOChannels)
                vTake(poOutput);
        } else if ((poRow->lType == TREEITEM_AO_CHANNEL || poRow->lType == TREEITEM_DO_CHANNEL) && poRow->poChannel) {
            vTake(poRow->poChannel->poToDeviceChannel());
        }
    }
    if (voDragged.empty())
        return;

    auto *poMime = new QMimeData;
    // At least one of the two flags is set here, because an entry is recorded only together with a
    // signal of its kind. The last choice therefore does mean digital.
    poMime->setData(bAnyAnalog && bAnyDigital ? kMixedFormat : bAnyAnalog ? kAnalogFormat : kDigitalFormat,
                    abEncodeIds(vlIds));
    // The dialog can be destroyed while exec runs its event loop. The guarded pointer then turns
    // null, and the method leaves without touching a member.
    QPointer<QVX_DlgChannelListOutput> poSelf(this);
    auto *poDrag = new QDrag(this);
    // The drag takes ownership of the MIME data, so it is not deleted here.
    poDrag->setMimeData(poMime);
    const QPixmap oPicture(QStringLiteral(":/resources/images/channelenable.png"));
    poDrag->setPixmap(oPicture);
    poDrag->setHotSpot(QPoint(oPicture.width() / 2, oPicture.height() / 2));
    // The modifiers are those passed in at the start; pressing or releasing Ctrl during the drag
    // does not change the outcome.
    const bool bCopyHeld = eModifiers & Qt::ControlModifier;
    // A nested event loop until the drop.
    const Qt::DropAction eResult = poDrag->exec(Qt::CopyAction | Qt::MoveAction);
    if (!poSelf)
        return;
    // Dragging signal A from output 0 to output 1 gives Copy: without Ctrl output 0 is released,
    // with Ctrl both keep A. Dropping A back on output 0 gives Move, and nothing is released. An
    // ignored drop releases the outputs with or without Ctrl.
    if (eResult == Qt::IgnoreAction || (eResult == Qt::CopyAction && !bCopyHeld)) {
        // An output the drop gave another signal keeps that one.
        for (const DraggedOutput &ro : voDragged) {
            if (QVX_DevAOChannel *poAO = ro.poOutput->poToDevAOChannel()) {
                if (poAO->poGetAssignedChannel() == ro.poSignal)
                    poAO->vSetAssignedChannel(nullptr);
            } else if (QVX_DevDOChannel *poDO = ro.poOutput->poToDevDOChannel()) {
                // The recorded signal was a file channel or, failing that, a card input, so the
                // output is compared through both getters.
                if (poDO->poGetAssignedChannel() == ro.poSignal ||
                    poDO->poGetAssignedFileDIChannel() == ro.poSignal)
                    poDO->vSetAssignedChannel(nullptr);
            }
        }
        vUpdate();
    }
}
