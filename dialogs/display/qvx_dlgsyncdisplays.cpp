// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/display/qvx_dlgsyncdisplays.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "displays/qvx_basedisplay.h"
#include "displays/qvx_syncdispcontrol.h"

QVX_DlgSyncDisplays::QVX_DlgSyncDisplays(QVX_BaseDisplay* poDisplay, QWidget* poParent)
    : QVX_Dialog(poParent), m_poDisplay(poDisplay)
{
    setWindowTitle(tr("Synchronize displays"));
    setModal(true);
    sHelpDocument = QStringLiteral("setupsyncdisplays.html");
    auto* poLayout = new QVBoxLayout(this);
    m_poState = new QLabel(this);
    m_poState->setObjectName(QStringLiteral("labelState"));
    poLayout->addWidget(m_poState);
    auto* poGroupRow = new QHBoxLayout();
    m_poGroups = new QComboBox(this);
    m_poGroups->setObjectName(QStringLiteral("comboGroups"));
    poGroupRow->addWidget(m_poGroups, 1);
    poLayout->addLayout(poGroupRow);
    auto poButton = [this, poLayout](const QString& sText, const char* pszName, void (QVX_DlgSyncDisplays::*pfn)()) {
        auto* po = new QPushButton(sText, this);
        po->setObjectName(QString::fromLatin1(pszName));
        po->setAutoDefault(false);
        connect(po, &QPushButton::clicked, this, pfn);
        poLayout->addWidget(po);
        return po;
    };
    poButton(tr("Add display to group"), "buttonAddToGroup", &QVX_DlgSyncDisplays::slAddToGroup);
    poButton(tr("New group"), "buttonNewGroup", &QVX_DlgSyncDisplays::slNewGroup);
    poButton(tr("Remove display from group"), "buttonRemoveFromGroup", &QVX_DlgSyncDisplays::slRemoveFromGroup);
    poButton(tr("Synchronize all displays"), "buttonSyncAll", &QVX_DlgSyncDisplays::slSyncAll);
    poButton(tr("Clear synchronization"), "buttonClearSync", &QVX_DlgSyncDisplays::slClearSync);
    poButton(tr("Close"), "buttonClose", &QVX_DlgSyncDisplays::slClose);
    vRefresh();
}

void QVX_DlgSyncDisplays::vRefresh()
{
    QVX_SyncDispControl* poSync = QVX_SyncDispControl::poGetInstance();
    m_poGroups->clear();
    for (int lId : poSync->getGroupIds(m_poDisplay))
        m_poGroups->addItem(QVX_SyncDispControl::getSyncClassName(m_poDisplay) + QLatin1Char(' ') + QString::number(lId),
                            lId);
    const int lGroup = m_poDisplay ? m_poDisplay->lSyncGroup : -1;
    m_poState->setText(lGroup < 0 ? tr("The display belongs to no group.")
                                  : tr("The display belongs to group %1.").arg(lGroup));
    const int lIndex = m_poGroups->findData(lGroup);
    if (lIndex >= 0)
        m_poGroups->setCurrentIndex(lIndex);
}

void QVX_DlgSyncDisplays::slSyncAll()
{
    QVX_SyncDispControl::poGetInstance()->syncAllDisplays(true, true, true);
    m_bChanged = true;
    accept();
}

void QVX_DlgSyncDisplays::slClearSync()
{
    QVX_SyncDispControl::poGetInstance()->clearSync();
    m_bChanged = true;
    vRefresh();
}

void QVX_DlgSyncDisplays::slNewGroup()
{
    QVX_SyncDispControl* poSync = QVX_SyncDispControl::poGetInstance();
    if (poSync->createSyncGroup(m_poDisplay, true, true, true) >= 0)
        m_bChanged = true;
    vRefresh();
}

void QVX_DlgSyncDisplays::slAddToGroup()
{
    if (m_poGroups->currentIndex() < 0 || !m_poDisplay)
        return;
    const int lId = m_poGroups->currentData().toInt();
    if (lId != m_poDisplay->lSyncGroup) {
        QVX_SyncDispControl::poGetInstance()->addToSyncGroup(lId, m_poDisplay);
        m_bChanged = m_poDisplay->lSyncGroup == lId;
    }
    vRefresh();
}

void QVX_DlgSyncDisplays::slRemoveFromGroup()
{
    if (!m_poDisplay || m_poDisplay->lSyncGroup < 0)
        return;
    QVX_SyncDispControl::poGetInstance()->removeFromSyncGroup(m_poDisplay);
    m_bChanged = true;
    vRefresh();
}

void QVX_DlgSyncDisplays::slClose()
{
    if (m_bChanged)
        accept();
    else
        reject();
}
