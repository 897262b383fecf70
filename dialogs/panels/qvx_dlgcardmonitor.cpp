// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/qvx_dlgcardmonitor.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaType>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "settings/devices/linkarinstrument.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"

namespace {
constexpr int kTopBase = 0;
constexpr int kTopModuleA = 1;
constexpr int kTopModuleB = 2;
constexpr int kTopLinkar = 3;
constexpr int kModuleBPart = 1;  // QVX_Device::wGetHwVersion: 1 is module B
}  // namespace

QVX_DlgCardMonitor::QVX_DlgCardMonitor(QWidget *poParent, std::mutex *poEngineCallLock)
    : QVX_SetupDialog(poParent)
{
    setObjectName(QStringLiteral("QVX_DlgCardMonitor"));
    resize(400, 525);
    auto *poLayout = new QVBoxLayout(this);
    poLayout->setObjectName(QStringLiteral("verticalLayout"));
    poLayout->setSpacing(6);
    poLayout->setContentsMargins(11, 11, 11, 11);
    m_poTree = new QTreeWidget(this);
    m_poTree->setObjectName(QStringLiteral("poTreeWidget"));
    m_poTree->setAlternatingRowColors(true);
    m_poTree->setHeaderLabels({tr("Name"), tr("Card")});
    poLayout->addWidget(m_poTree);
    m_poButton = new QPushButton(tr("Start monitoring"), this);
    m_poButton->setObjectName(QStringLiteral("poPushButtonStartStop"));
    m_poButton->setCheckable(true);
    poLayout->addWidget(m_poButton);

    if (poParent)
        poParent->installEventFilter(this);
    vSetupColumns();

    qRegisterMetaType<QList<QVX_Device *>>("QList < QVX_Device* >");
    qRegisterMetaType<CardMonitorValues>("QList < QPair < QString, QString > >");
    qRegisterMetaType<CardMonitorValues>("CardMonitorValues");

    m_poThread = std::make_unique<QThread>();
    m_poThread->setObjectName(QStringLiteral("Card monitor"));
    m_poWorker = new QVX_CardMonitorWorker;
    m_poWorker->vSetEngineCallLock(poEngineCallLock);
    m_poWorker->moveToThread(m_poThread.get());
    connect(this, &QVX_DlgCardMonitor::sigStop, m_poWorker, &QVX_CardMonitorWorker::slAbort, Qt::DirectConnection);
    // Made before the queued start, so the worker knows of a start before it can run it.
    connect(this, &QVX_DlgCardMonitor::sigStart, m_poWorker, &QVX_CardMonitorWorker::slStartRequested,
            Qt::DirectConnection);
    connect(this, &QVX_DlgCardMonitor::sigStart, m_poWorker, &QVX_CardMonitorWorker::slDoWork);
    connect(m_poWorker, &QVX_CardMonitorWorker::sigUpdate, this, &QVX_DlgCardMonitor::slUpdate);
    connect(m_poButton, &QPushButton::clicked, this, &QVX_DlgCardMonitor::slStartStop);
    m_poThread->start(QThread::InheritPriority);
}

QVX_DlgCardMonitor::~QVX_DlgCardMonitor()
{
    vShutDown();
}

void QVX_DlgCardMonitor::vShutDown()
{
    if (!m_poThread)
        return;
    Q_EMIT sigStop();
    m_poThread->quit();
    // The pause between passes looks at the stop every slice and a pass
    // stops between cards; it waits for nothing of this thread but the
    // engine-call lock, which is held for single calls only. So the wait
    // ends, and the worker, which reads this panel's devices, never
    // outlives it. A long wait is logged.
    if (!m_poThread->wait(kThreadWaitMs)) {
        qWarning("Card monitor: the monitor thread has not ended after %lu ms; waiting for it to end", kThreadWaitMs);
        m_poThread->wait();
    }
    m_poThread.reset();
    // Deleted here, after the thread has ended, rather than on the thread
    // as it ends: its destruction takes its connections out of this panel,
    // which must still be whole then, and the panel's own end follows it.
    delete m_poWorker;
    m_poWorker = nullptr;
}

void QVX_DlgCardMonitor::vSetupColumns()
{
    for (const QString &sName : {tr("Base"), tr("Module"), tr("Module B")})
        m_poTree->addTopLevelItem(new QTreeWidgetItem(QStringList{sName, QString()}));
    m_poTree->topLevelItem(kTopBase)->setExpanded(true);
    m_poTree->topLevelItem(kTopModuleA)->setExpanded(true);
    m_poTree->topLevelItem(kTopModuleB)->setHidden(true);

    const QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    const int lCount = static_cast<int>(poSettings->dwGetDeviceCount());
    m_poTree->setColumnCount(lCount + 1);
    QTreeWidgetItem *poHeader = m_poTree->headerItem();
    bool bLinkar = false;
    for (int n = 0; n < lCount; ++n) {
        const QVX_Device *poDevice = poSettings->poGetDevice(static_cast<uint32_t>(n));
        if (!poDevice)
            continue;
        poHeader->setText(n + 1, poDevice->sGetName());
        poHeader->setData(n + 1, Qt::DecorationRole, poDevice->oGetBoardIcon(true));
        if (poDevice->wGetHwVersion(kModuleBPart) != 0) {
            m_poTree->topLevelItem(kTopModuleB)->setHidden(false);
            m_poTree->topLevelItem(kTopModuleB)->setExpanded(true);
            m_poTree->topLevelItem(kTopModuleA)->setText(0, tr("Module A"));
        }
        if (!bLinkar && poDevice->m_poLinkar && poDevice->m_poLinkar->poGetMainDevice() == poDevice) {
            bLinkar = true;
            auto *poItem = new QTreeWidgetItem(QStringList{tr("Linkar"), QString()});
            m_poTree->addTopLevelItem(poItem);
            poItem->setExpanded(true);
        }
    }
}

void QVX_DlgCardMonitor::slStartStop(bool bChecked)
{
    if (bChecked) {
        QList<QVX_Device *> listpoDevices;
        QVX_Settings *poSettings = QVX_Settings::poGetInstance();
        for (uint32_t n = 0; n < poSettings->dwGetDeviceCount(); ++n)
            listpoDevices.append(poSettings->poGetDevice(n));
        // The list reaches the worker's thread as a copy inside the posted
        // call, handed over under Qt's event-queue lock.
        vEmitQueued(m_poWorker, [&] { Q_EMIT sigStart(listpoDevices); });
        m_poButton->setText(tr("Stop monitoring"));
    } else {
        Q_EMIT sigStop();
        m_poButton->setText(tr("Start monitoring"));
    }
}

void QVX_DlgCardMonitor::slStopMonitoring()
{
    if (m_poButton->isChecked())
        m_poButton->click();
}

void QVX_DlgCardMonitor::slUpdate(int lCard, CardMonitorValues lBase, CardMonitorValues lModuleA,
                                  CardMonitorValues lModuleB, CardMonitorValues lLinkar)
{
    // The worker's values, handed over queued (vEmitQueued there).
    QVX_HAPPENS_AFTER(m_poWorker);
    const CardMonitorValues *aplParts[] = {&lBase, &lModuleA, &lModuleB, &lLinkar};
    const int lColumn = lCard + 1;
    if (lCard < 0 || lColumn >= m_poTree->columnCount())
        return;
    bool bGrew = false;
    for (int k = 0; k < 4 && k < m_poTree->topLevelItemCount(); ++k) {
        QTreeWidgetItem *poTop = m_poTree->topLevelItem(k);
        const CardMonitorValues &rlPart = *aplParts[k];
        // Rows are matched by position: a row keeps the name of the card
        // that first reported it.
        while (poTop->childCount() < rlPart.size()) {
            poTop->addChild(new QTreeWidgetItem(QStringList{rlPart.at(poTop->childCount()).first}));
            bGrew = true;
        }
        for (int j = 0; j < rlPart.size(); ++j) {
            QTreeWidgetItem *poRow = poTop->child(j);
            if (poRow->text(lColumn) != rlPart.at(j).second)
                poRow->setText(lColumn, rlPart.at(j).second);
        }
    }
    if (bGrew)
        m_poTree->resizeColumnToContents(0);
}

bool QVX_DlgCardMonitor::eventFilter(QObject *poWatched, QEvent *poEvent)
{
    if (poWatched == parent() && poEvent->type() == QEvent::Close && m_poButton->isChecked())
        m_poButton->click();
    return QVX_SetupDialog::eventFilter(poWatched, poEvent);
}

void QVX_DlgCardMonitor::keyPressEvent(QKeyEvent *poEvent)
{
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    poEvent->ignore();
}
