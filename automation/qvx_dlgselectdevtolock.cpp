// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_dlgselectdevtolock.h"

#include "interface/qvx_interfacecontrol.h"
#include "settings/devices/linkarinstrument.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"

#include <QApplication>
#include <QHeaderView>
#include <QMap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

constexpr uint32_t kSyncMismatch = 0x10005;

void vSetTick(QTreeWidgetItem *po, bool b) { po->setCheckState(0, b ? Qt::Checked : Qt::Unchecked); }
bool bTicked(const QTreeWidgetItem *po) { return po->checkState(0) == Qt::Checked; }

}  // namespace

QVX_DlgSelectDevToLock::QVX_DlgSelectDevToLock(QWidget *poParent)
    : QWidget(poParent)
    , m_poSettings(QVX_Settings::poGetInstance())
{
    setObjectName(QStringLiteral("DlgSelectDevToLock"));
    resize(305, 244);
    auto *poLayout = new QVBoxLayout(this);
    poLayout->setSpacing(5);
    poLayout->setContentsMargins(2, 2, 2, 2);
    poTreeDev = new QTreeWidget(this);
    poTreeDev->setObjectName(QStringLiteral("poTreeDev"));
    poTreeDev->setColumnCount(2);
    poTreeDev->setHeaderLabels({tr("Cards & Groups"), QString()});
    poTreeDev->setSelectionMode(QAbstractItemView::NoSelection);
    poTreeDev->header()->setSectionsMovable(false);
    poLayout->addWidget(poTreeDev);
    setWindowTitle(tr("Select group or device to lock"));
    setWindowIcon(QIcon(QStringLiteral(":/resources/icons/qvxlogo.ico")));
    vFillTree();
}

void QVX_DlgSelectDevToLock::vConnectTree()
{
    connect(poTreeDev, &QTreeWidget::itemChanged, this, &QVX_DlgSelectDevToLock::slItemClicked,
            Qt::UniqueConnection);
}

void QVX_DlgSelectDevToLock::vDisconnectTree()
{
    disconnect(poTreeDev, &QTreeWidget::itemChanged, this, &QVX_DlgSelectDevToLock::slItemClicked);
}

QVX_Device *QVX_DlgSelectDevToLock::poDeviceOf(const QTreeWidgetItem *po)
{
    return static_cast<QVX_Device *>(po->data(0, Qt::UserRole).value<void *>());
}

void QVX_DlgSelectDevToLock::vFillTree()
{
    vDisconnectTree();
    QMap<const LinkarInstrument *, QTreeWidgetItem *> mapInstruments;
    QMap<uint32_t, QTreeWidgetItem *> mapGroups;
    QTreeWidgetItem *poFirstUsable = nullptr;
    for (uint32_t i = 0; i < m_poSettings->dwGetDetectedDeviceCount(); ++i) {
        QVX_Device *poDevice = m_poSettings->poGetDetectedDevice(i);
        if (!poDevice)
            continue;
        QTreeWidgetItem *poParent = nullptr;
        if (poDevice->m_poLinkar) {
            poParent = mapInstruments.value(poDevice->m_poLinkar);
            if (!poParent) {
                poParent = new QTreeWidgetItem(poTreeDev, {poDevice->m_poLinkar->sGetName()});
                vSetTick(poParent, false);
                poParent->setExpanded(true);
                mapInstruments.insert(poDevice->m_poLinkar, poParent);
            }
        } else if (poDevice->m_dwSyncGroup != 0) {
            poParent = mapGroups.value(poDevice->m_dwSyncGroup);
            if (!poParent) {
                poParent = new QTreeWidgetItem(poTreeDev, {tr("Group") + QLatin1Char(' ') +
                                                           QString::number(poDevice->m_dwSyncGroup)});
                vSetTick(poParent, false);
                poParent->setExpanded(true);
                mapGroups.insert(poDevice->m_dwSyncGroup, poParent);
            }
        }
        QTreeWidgetItem *po = nullptr;
        if (poParent) {
            po = new QTreeWidgetItem(poParent, {poDevice->sGetName()});
            vSetTick(po, true);
        } else {
            po = new QTreeWidgetItem(
                poTreeDev, {(poDevice->bIsRemote() ? QStringLiteral("Remote ") : QString()) + poDevice->sGetName()});
            vSetTick(po, false);
        }
        po->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(poDevice)));
        if (poDevice->bIsLocked()) {
            po->setDisabled(true);
            po->setForeground(0, QBrush(Qt::lightGray));
            po->setIcon(0, QIcon(QStringLiteral(":/resources/images/lockclosed.png")));
            po->setText(1, poDevice->m_sHwText);
            // Readable whole: the column takes the text's width (the tree
            // scrolls), and the tip holds it too.
            po->setToolTip(0, poDevice->m_sHwText);
            po->setToolTip(1, poDevice->m_sHwText);
            po->setForeground(1, QBrush(Qt::red));
        } else if (!poDevice->bIsSupported()) {
            po->setDisabled(true);
            po->setForeground(0, QBrush(Qt::lightGray));
            po->setIcon(0, poDevice->oGetBoardIcon(false));
            po->setText(1, tr("Hardware is not supported by this version of Quvex6"));
            po->setForeground(1, QBrush(Qt::red));
        } else if (!poFirstUsable) {
            poFirstUsable = po;
        }
    }
    if (m_poSettings->dwGetDeviceCount() == 0) {
        for (QTreeWidgetItem *po = poFirstUsable; po; po = po->parent())
            vSetTick(po, true);
        poTreeDev->resizeColumnToContents(0);
    }
    poTreeDev->resizeColumnToContents(1);
    vCollectSelection();
    vConnectTree();
}

void QVX_DlgSelectDevToLock::vClearPick()
{
    vDisconnectTree();
    for (QTreeWidgetItemIterator it(poTreeDev); *it; ++it)
        vSetTick(*it, false);
    vConnectTree();
    vCollectSelection();
}

void QVX_DlgSelectDevToLock::vClear()
{
    vDisconnectTree();
    poTreeDev->clear();
    vConnectTree();
    vApplySelection({});
}

void QVX_DlgSelectDevToLock::slItemClicked(QTreeWidgetItem *poItem, int)
{
    vDisconnectTree();
    if (poItem->parent() || !poItem->isDisabled()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        for (QTreeWidgetItem *po = poItem->parent(); po; po = po->parent())
            vSetTick(po, true);
        for (int i = 0; i < poTreeDev->topLevelItemCount(); ++i)
            vSetTick(poTreeDev->topLevelItem(i), false);
        QTreeWidgetItem *poTop = poItem;
        while (poTop->parent())
            poTop = poTop->parent();
        vSetTick(poTop, true);
        for (int i = 0; i < poItem->childCount(); ++i)
            poItem->child(i)->setCheckState(0, poItem->checkState(0));
        vConnectTree();
        vCollectSelection();
        Q_EMIT sigLockDevices(m_bDemoCards);
        return;
    }
    // A top-level card that cannot be used is never picked.
    vSetTick(poItem, false);
    vConnectTree();
}

void QVX_DlgSelectDevToLock::vCollectSelection()
{
    QVector<QVX_Device *> vo;
    for (QTreeWidgetItemIterator it(poTreeDev); *it; ++it) {
        const QTreeWidgetItem *po = *it;
        if (po->childCount() > 0 || !bTicked(po))
            continue;
        const QTreeWidgetItem *poParent = po->parent();
        const bool bCounts = !poParent || (bTicked(poParent) && (!poParent->parent() || bTicked(poParent->parent())));
        if (bCounts && poDeviceOf(po))
            vo.append(poDeviceOf(po));
    }
    vApplySelection(vo);
}

void QVX_DlgSelectDevToLock::vApplySelection(const QVector<QVX_Device *> &voDevices)
{
    m_bDemoCards = true;
    m_poSettings->vClearDeviceSelection();
    m_poSettings->vClearLockMasks();
    QVector<QVX_Device *> voSelected;
    for (QVX_Device *po : voDevices) {
        if (po->bIsLocked())
            continue;
        if (!po->bIsDemo())
            m_bDemoCards = false;
        po->m_bSelected = true;
        // The one numbering of cards: lock group and bit as the engine
        // counts them.
        uint32_t adwMask[QVXE_DEVICE_MASK_WORDS];
        QVX_InterfaceControl::vGetDeviceMask(po, adwMask);
        for (uint32_t w = 0; w < QVXE_DEVICE_MASK_WORDS && w < uint32_t(QVX_Settings::kNumLockMasks); ++w)
            if (adwMask[w] != 0)
                m_poSettings->vSetLockMask(w, m_poSettings->dwGetLockMask(int(w)) | adwMask[w]);
        voSelected.append(po);
    }
    m_poSettings->vSetDefaultDevices(voSelected);
}

void QVX_DlgSelectDevToLock::vShowLockError(uint32_t dwLockError)
{
    for (int i = 0; i < poTreeDev->topLevelItemCount(); ++i) {
        QTreeWidgetItem *poTop = poTreeDev->topLevelItem(i);
        if (!bTicked(poTop))
            continue;
        for (int k = 0; k < poTop->childCount(); ++k) {
            QTreeWidgetItem *po = poTop->child(k);
            const QVX_Device *poDevice = poDeviceOf(po);
            if (!poDevice || !poDevice->bIsKelSyncCarrier())
                continue;
            if (dwLockError == kSyncMismatch) {
                po->setText(1, tr("The kelsync carrier card needs to be enabled to use synchronized cards."));
                po->setForeground(1, QBrush(Qt::red));
            } else {
                po->setText(1, QString());
            }
        }
    }
}
