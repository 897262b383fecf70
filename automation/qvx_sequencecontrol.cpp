// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_sequencecontrol.h"

#include "automation/qvx_seqinstr.h"
#include "automation/qvx_sequencehardware.h"
#include "settings/qvx_tsanannotate.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMetaObject>

#include <chrono>
#include <memory>

namespace {
constexpr int kPollMs = 50;
constexpr int kDestroyWaitMs = 5000;
}  // namespace

QVX_SequenceControl::QVX_SequenceControl(QObject *poHost, QVX_SequenceHardware *poHardware, QObject *poParent)
    : QThread(poParent)
    , m_poHardware(poHardware)
{
    setObjectName(QStringLiteral("QVX_SequenceThread"));
    m_poAbortInstruction = new SeqInstrHwAbort(poHost, QVariantList{3}, this);
    connect(this, &QThread::finished, this, &QVX_SequenceControl::slSequenceFinished);
    if (poHost
        && !connect(this, SIGNAL(sigMessage(QString)), poHost, SLOT(slAutomationExecMessage(QString)),
                    Qt::QueuedConnection))
        qWarning() << "Sequence control: the host shows no progress texts";
}

QVX_SequenceControl::~QVX_SequenceControl()
{
    m_bDestroying.store(true);
    vAbortSequence();
    if (!wait(kDestroyWaitMs)) {
        // Every wait of the thread ends on the abort; one that did not is a
        // fault, and leaving the thread to run on freed instructions worse.
        qWarning() << "Sequence thread did not end within" << kDestroyWaitMs << "ms of the abort; terminated";
        terminate();
        wait();
    }
    // wait() of a thread that has already ended returns on a flag read
    // under Qt's own lock, which the thread checker cannot see: the end of
    // run() is made visible here before its instructions are deleted.
    (void)m_bRunEnded.load(std::memory_order_acquire);
    qDeleteAll(m_oInstructions);
    delete m_poAbortInstruction;
}

bool QVX_SequenceControl::bStartSequence()
{
    if (bIsRunning())
        return false;
    m_bAbort.store(false);
    m_bRunning.store(true);
    start(QThread::InheritPriority);
    return true;
}

void QVX_SequenceControl::vAbortSequence()
{
    {
        std::lock_guard<std::mutex> oLock(m_oWakeMutex);
        m_bAbort.store(true);
    }
    m_oWake.notify_all();
}

void QVX_SequenceControl::vAddInstruction(QVX_SequenceInstruction *poInstruction)
{
    m_oInstructions.append(poInstruction);
}

void QVX_SequenceControl::vClearInstructions()
{
    qDeleteAll(m_oInstructions);
    m_oInstructions.clear();
}

void QVX_SequenceControl::slSequenceFinished()
{
    m_bRunning.store(false);
}

void QVX_SequenceControl::vHandOver(const std::function<void(QVX_SequenceHardware *)> &fnCall)
{
    if (!m_poHardware || m_bDestroying.load())
        return;
    auto poDone = std::make_shared<std::atomic<bool>>(false);
    QVX_SequenceHardware *poHardware = m_poHardware;
    // Queued on this object: when it is destroyed first, the call is dropped
    // with it and the wait below ends on m_bDestroying.
    vPostQueued(this, this, [this, fnCall, poHardware, poDone]() {
        fnCall(poHardware);
        {
            std::lock_guard<std::mutex> oLock(m_oWakeMutex);
            poDone->store(true);
        }
        m_oWake.notify_all();
    });
    std::unique_lock<std::mutex> oLock(m_oWakeMutex);
    while (!poDone->load() && !m_bDestroying.load())
        m_oWake.wait_for(oLock, std::chrono::milliseconds(kPollMs));
}

bool QVX_SequenceControl::bSleep(int lMs)
{
    std::unique_lock<std::mutex> oLock(m_oWakeMutex);
    return !m_oWake.wait_for(oLock, std::chrono::milliseconds(lMs), [this]() { return m_bAbort.load(); });
}

void QVX_SequenceControl::run()
{
    m_bRunning.store(true);
    bExecuteList(m_oInstructions);
    if (m_bAbort.load()) {
        bool bWait = false;
        m_poAbortInstruction->vStartExecution(bWait);
    }
    m_bRunEnded.store(true, std::memory_order_release);
}

bool QVX_SequenceControl::bExecuteList(const QList<QVX_SequenceInstruction *> &oList)
{
    for (QVX_SequenceInstruction *poInstruction : oList) {
        if (SeqInstrContainer *poContainer = poInstruction->poGetContainer()) {
            const int32_t lCount = poContainer->lGetLoopCount();
            for (int64_t i = 0; lCount == -1 || i < lCount; ++i) {
                QElapsedTimer oPass;
                oPass.start();
                QString sText = tr("Loop ") + QString::number(i);
                if (lCount != -1)
                    sText += QLatin1Char('/') + QString::number(lCount);
                Q_EMIT sigMessage(sText);
                if (!bExecuteList(poContainer->oGetChildren()) || m_bAbort.load())
                    return false;
                // An endless loop whose body neither waits nor hands over
                // would flood the window's queue with its pass texts.
                if (lCount == -1 && oPass.elapsed() < kPollMs && !bSleep(kPollMs - int(oPass.elapsed())))
                    return false;
            }
        } else {
            bool bWait = false;
            poInstruction->vStartExecution(bWait);
            while (bWait && !poInstruction->bIsDone()) {
                if (!bSleep(kPollMs))
                    return false;
            }
        }
        if (m_bAbort.load())
            return false;
    }
    return true;
}

void QVX_SequenceControl::slSeqInstrMessage(int lSeqInstrID, QVX_SequenceInstruction *poSeqInstr)
{
    auto *poWait = qobject_cast<SeqInstrWait *>(poSeqInstr);
    if (lSeqInstrID != 7 || !poWait)
        return;
    if (poWait->lGetSubType() == 1)
        vWaitIdle();
    else if (poWait->lGetSubType() == 2)
        vWaitTime(poWait->dwGetWaitMs());
}

void QVX_SequenceControl::vWaitIdle()
{
    if (!m_poHardware)
        return;
    while (m_poHardware->bIsHardwareBusy()) {
        if (!bSleep(kPollMs))
            return;
    }
    while (!m_poHardware->bAllJobsReady()) {
        if (!bSleep(kPollMs))
            return;
    }
}

void QVX_SequenceControl::vWaitTime(uint32_t dwMs)
{
    uint32_t t = dwMs;
    while (t > 1000) {
        if (!bSleep(1000))
            return;
        t -= 1000;
        Q_EMIT sigMessage(QLatin1Char(' ') + QString::number(t / 1000));
    }
    if (t == 0)
        return;
    bSleep(int(t));
}
