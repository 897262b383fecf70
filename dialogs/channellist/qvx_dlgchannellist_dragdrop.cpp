// SPDX-License-Identifier: GPL-3.0-or-later
// Channel drag and drop of the input channel tree: the drag data of the
// selected rows (one format name from the rows' kinds, the channel ids as
// big-endian 32-bit integers) that displays and the output tree read, the
// drag start, and the Control-drop of a tree row onto the tree itself, which
// duplicates a calculation or makes a reference copy.
#include "dialogs/channellist/qvx_dlgchannellist.h"

#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QTreeWidgetItemIterator>

#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"
#include "dialogs/channellist/qvx_treechannelitem.h"

namespace {

enum class Category { Analog, Digital, Mixed, Other };

Category eCategory(int32_t lKind)
{
    switch (lKind) {
    case TREEITEM_AI_CHANNEL:
    case TREEITEM_FILE_AI_CHANNEL:
    case TREEITEM_FFT_CHANNEL:
    case TREEITEM_HISTOGRAM_CHANNEL:
    case TREEITEM_AI_GROUP:
    case TREEITEM_AI_CARD:
    case TREEITEM_FREQ_NODE:
    case TREEITEM_HISTOGRAM_NODE:
    case TREEITEM_TIME_NODE:
        return Category::Analog;
    case TREEITEM_DI_CHANNEL:
    case TREEITEM_FILE_DI_CHANNEL:
    case TREEITEM_DI_GROUP:
    case TREEITEM_DI_CARD:
    case TREEITEM_DIGITAL_BUS:
    case TREEITEM_DIGITAL_NODE:
        return Category::Digital;
    case TREEITEM_FILE_NODE:
    case TREEITEM_IMPORT_GROUP:
    case TREEITEM_CALC_GROUP:
    case TREEITEM_SPLITFILE_NODE:
        return Category::Mixed;
    default:
        return Category::Other;
    }
}

// "fftchannel", "histogramchannel" or "analogchannel" for an analog row:
// by the result kind of the channel's data, or a node's own kind.
QString sAnalogFormat(const QVX_TreeChannelItem *poRow)
{
    int lKind = 0;
    if (poRow->poChannel) {
        if (QVX_FileAIChannel *poData = poRow->poChannel->poGetFileAIChannel())
            lKind = poData->lGetXAxisType();
    } else if (poRow->bIsFreqNode) {
        lKind = QVX_FileChannel::kXAxisFrequency;
    } else if (poRow->bIsHistoNode) {
        lKind = QVX_FileChannel::kXAxisValue;
    }
    if (lKind == QVX_FileChannel::kXAxisFrequency)
        return QStringLiteral("fftchannel");
    if (lKind == QVX_FileChannel::kXAxisValue)
        return QStringLiteral("histogramchannel");
    return QStringLiteral("analogchannel");
}

void vMerge(QString &rsFormat, const QString &sKind)
{
    if (rsFormat.isEmpty())
        rsFormat = sKind;
    else if (rsFormat != sKind)
        rsFormat = QStringLiteral("mixedchannel");
}

int32_t lIdOf(QTreeWidgetItem *poItem)
{
    auto *poRow = dynamic_cast<QVX_TreeChannelItem *>(poItem);
    return poRow ? poRow->lChannelId : -1;
}

}  // namespace

QList<QTreeWidgetItem *> QVX_DlgChannelList::loSelectedRows() const
{
    QList<QTreeWidgetItem *> loRows;
    for (QTreeWidgetItemIterator it(const_cast<QVX_DlgChannelList *>(this), QTreeWidgetItemIterator::Selected); *it;
         ++it)
        loRows.append(*it);
    return loRows;
}

QString QVX_DlgChannelList::sBuildDragData(const QList<QTreeWidgetItem *> &loRows, QByteArray &roPayload) const
{
    roPayload.clear();
    QDataStream oOut(&roPayload, QIODevice::WriteOnly);
    auto vWrite = [&oOut](QTreeWidgetItem *poItem) { oOut << qint32(lIdOf(poItem)); };
    QString sFormat;
    for (QTreeWidgetItem *poItem : loRows) {
        auto *poRow = dynamic_cast<QVX_TreeChannelItem *>(poItem);
        if (!poRow || poRow->treeWidget() != this)
            continue;
        if (poRow->parent() && !poRow->parent()->isExpanded())
            continue;
        if (poRow->isHidden())
            continue;
        switch (eCategory(poRow->lType)) {
        case Category::Analog:
            vMerge(sFormat, sAnalogFormat(poRow));
            break;
        case Category::Digital:
            vMerge(sFormat, QStringLiteral("digitalchannel"));
            break;
        case Category::Mixed:
            sFormat = QStringLiteral("mixedchannel");
            break;
        case Category::Other:
            sFormat = QStringLiteral("channel");
            break;
        }

        if (poRow->bIsGroup) {
            // Everything under "Analog Input" or "Digital Input" up to the
            // next top-level row, without the card rows.
            QTreeWidgetItemIterator it(poRow);
            for (++it; *it && (*it)->parent(); ++it) {
                auto *poBelow = dynamic_cast<QVX_TreeChannelItem *>(*it);
                if (poBelow && !poBelow->bIsNodeItem() && !poBelow->isHidden())
                    vWrite(poBelow);
            }
        } else if (poRow->bIsImportGroup || poRow->bIsCalcGroup) {
            // Two levels down only: the channels of each file or result node.
            for (int i = 0; i < poRow->childCount(); ++i) {
                QTreeWidgetItem *poNode = poRow->child(i);
                for (int j = 0; j < poNode->childCount(); ++j)
                    if (!poNode->child(j)->isHidden())
                        vWrite(poNode->child(j));
            }
        } else if (poRow->bIsNodeItem()) {
            // The node's channels in tree order: a channel's companion (its
            // first child) follows it, a bus stands for its lines.
            QTreeWidgetItemIterator it(poRow);
            ++it;
            for (int n = poRow->childCount(); n > 0 && *it; --n) {
                QTreeWidgetItem *poCurrent = *it;
                vWrite(poCurrent);
                auto *poCurrentRow = dynamic_cast<QVX_TreeChannelItem *>(poCurrent);
                int lSteps = 1;
                if (poCurrentRow && poCurrentRow->lType == TREEITEM_DIGITAL_BUS) {
                    lSteps = poCurrent->childCount() + 1;
                } else if (poCurrent->childCount() > 0) {
                    if (!poCurrent->child(0)->isHidden())
                        vWrite(poCurrent->child(0));
                    lSteps = 2;
                }
                for (int s = 0; s < lSteps && *it; ++s)
                    ++it;
            }
        } else {
            vWrite(poRow);
        }
    }
    return sFormat;
}

void QVX_DlgChannelList::mouseMoveEvent(QMouseEvent *poEvent)
{
    // The view's own move handling neither extends the selection nor
    // starts its item drag: the tree's drag carries channel ids.
    if (!bLeftButtonPressed || !poPressedItem) {
        poEvent->ignore();
        return;
    }
    bDragStarted = true;
    QByteArray oPayload;
    const QString sFormat = sBuildDragData(loSelectedRows(), oPayload);
    Q_EMIT sigChannelDragAndDrop(true);
    auto *poMime = new QMimeData;
    poMime->setData(sFormat, oPayload);
    QPointer<QVX_DlgChannelList> poSelf(this);
    auto *poDrag = new QDrag(this);
    poDrag->setMimeData(poMime);
    poDrag->setPixmap(QPixmap(QStringLiteral(":/resources/images/channelenable.png")));
    // A nested event loop: rows may go meanwhile (every deleted row is
    // forgotten, poPressedItem too).
    poDrag->exec(Qt::CopyAction);
    if (!poSelf)
        return;
    Q_EMIT sigChannelDragAndDrop(false);
    bLeftButtonPressed = false;
}

void QVX_DlgChannelList::dragEnterEvent(QDragEnterEvent *)
{
    // Left unaccepted: whether a drop is taken is decided over the tree.
}

void QVX_DlgChannelList::dragMoveEvent(QDragMoveEvent *poEvent)
{
    if (poEvent->source() == this && poEvent->keyboardModifiers() == Qt::ControlModifier)
        poEvent->acceptProposedAction();
    else
        poEvent->ignore();
}

QVX_Channel *QVX_DlgChannelList::poDroppedChannel(const QByteArray &roPayload) const
{
    // Only whole ids make a channel list; anything else did not come from
    // a channel drag.
    if (roPayload.size() < 4 || roPayload.size() % 4 != 0 || !poSettings)
        return nullptr;
    QDataStream oIn(roPayload);
    qint32 lId = -1;
    oIn >> lId;
    if (oIn.status() != QDataStream::Ok)
        return nullptr;
    return poSettings->poGetChannelById(lId);
}

bool QVX_DlgChannelList::bTakeTreeDrop(const QObject *poSource, Qt::KeyboardModifiers eModifiers,
                                       const QMimeData *poMime)
{
    // Only the tree's own rows, dropped with Control alone.
    if (poSource != this || eModifiers != Qt::ControlModifier || !poMime || poMime->formats().isEmpty())
        return false;
    QVX_Channel *poChannel = poDroppedChannel(poMime->data(poMime->formats().constFirst()));
    if (!poChannel)
        return false;
    QVX_FileChannel *poData = poChannel->poGetFileChannel();
    if (poData && poData->poGetProducingJob()) {
        vpoSelFileChannels.clear();
        vpoSelFileChannels.push_back(poData);
        slCloneJob();
    } else {
        slCreateReferenceSignal();
    }
    return true;
}

void QVX_DlgChannelList::dropEvent(QDropEvent *poEvent)
{
    if (bTakeTreeDrop(poEvent->source(), poEvent->keyboardModifiers(), poEvent->mimeData()))
        poEvent->acceptProposedAction();
    else
        poEvent->ignore();
}
