// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/qvx_interfacedatathread.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QString>
#include <QTextStream>

#include "settings/qvx_tsanannotate.h"

#include <algorithm>

QVX_InterfaceDataThread::QVX_InterfaceDataThread(int32_t lThreadNumber, int32_t lLogLevel)
    : QThread(nullptr), QVX_DataAccessInterface(nullptr), m_lLogLevel(lLogLevel), m_lThreadNumber(lThreadNumber)
{
    const QString sName = QStringLiteral("qvx_data_thread_") + QString::number(lThreadNumber);
    setObjectName(sName);
    if (m_lLogLevel <= 0 || m_lThreadNumber <= 0)
        return;
    const QString sFolder = QStringLiteral("logging");
    const QString sPath = sFolder + QLatin1Char('/') + sName + QStringLiteral(".txt");
    QDir().mkpath(sFolder);
    QFile::remove(sPath);
    auto poFile = std::make_unique<QFile>(sPath);
    if (!poFile->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        m_lLogLevel = 0;
        return;
    }
    m_poLogFile = std::move(poFile);
    m_poLogStream = std::make_unique<QTextStream>(m_poLogFile.get());
    m_oLogTimer.start();
}

QVX_InterfaceDataThread::~QVX_InterfaceDataThread()
{
    // The owner normally has ended the thread; never leave it running on a
    // destroyed object.
    if (isRunning()) {
        quitThread();
        wait();
    }
    vTakeOver();
    m_poLogStream.reset();
    m_poLogFile.reset();
}

void QVX_InterfaceDataThread::startWork()
{
    // Qt starts and wakes the thread where the sanitizer cannot see it
    // (QThread::start, QWaitCondition): each pass takes over what the
    // owner did until here.
    QVX_HAPPENS_BEFORE(this);
    if (isRunning())
        m_bWorkRequested = true;
    else
        start(QThread::InheritPriority);
    QMutexLocker oLock(&m_oMutex);
    m_oWaitCondition.wakeAll();
}

void QVX_InterfaceDataThread::stopWork()
{
    m_bWorkRequested = false;
}

void QVX_InterfaceDataThread::quitThread()
{
    m_bWorkRequested = false;
    m_bExitRequested = true;
    QMutexLocker oLock(&m_oMutex);
    m_oWaitCondition.wakeAll();
}

void QVX_InterfaceDataThread::writeLog(const QString& sText)
{
    if (!m_poLogStream)
        return;
    *m_poLogStream << QString::number(m_oLogTimer.elapsed()) << QStringLiteral(" ms :   ") << sText
                   << QLatin1Char('\n');
    m_poLogStream->flush();
}

void QVX_InterfaceDataThread::run()
{
    QVX_HAPPENS_AFTER(this);
    writeLog(QStringLiteral("<< Thread Start >>"));
    while (!m_bExitRequested) {
        while (m_bWorkRequested && !m_bExitRequested) {
            if (m_bPaused) {
                vHoldWhilePaused();
                continue;
            }
            writeLog(QStringLiteral("<< Thread Do ... >>"));
            const uint32_t dwResult = doWork();
            if (dwResult == 0)
                continue;
            m_bWorkRequested = false;
            if (dwResult != kErrUserCancel) {
                QVX_HAPPENS_BEFORE(this);
                Q_EMIT sigErrorOccurred(dwResult);
            }
        }
        m_bAbortRequested = false;
        QMutexLocker oLock(&m_oMutex);
        QVX_HAPPENS_BEFORE(this);
        Q_EMIT sigThreadSuspends();
        writeLog(QStringLiteral("<< Thread Suspend >>"));
        m_bWaiting = true;
        m_oWaitingCondition.wakeAll();
        // quitThread is the way out of this wait: it sets the exit flag
        // before it wakes under the same mutex. Work requested during a
        // pause waits for its end.
        while ((!m_bWorkRequested || m_bPaused) && !m_bExitRequested)
            m_oWaitCondition.wait(&m_oMutex);
        m_bWaiting = false;
        QVX_HAPPENS_AFTER(this);
    }
    writeLog(QStringLiteral("<< Thread End >>"));
    // Whoever sees the thread finished (QThread::wait, isRunning) sees
    // everything it did; vTakeOver tells the sanitizer.
    QVX_HAPPENS_BEFORE(this);
}

void QVX_InterfaceDataThread::vHoldWhilePaused()
{
    QMutexLocker oLock(&m_oMutex);
    // The pause's abort request is answered here, not by the next pass.
    m_bAbortRequested = false;
    QVX_HAPPENS_BEFORE(this);
    m_bWaiting = true;
    m_oWaitingCondition.wakeAll();
    while (m_bPaused && !m_bExitRequested)
        m_oWaitCondition.wait(&m_oMutex);
    m_bWaiting = false;
    QVX_HAPPENS_AFTER(this);
}

void QVX_InterfaceDataThread::vRequestPause()
{
    m_bPaused = true;
    vRequestAbort();
}

bool QVX_InterfaceDataThread::bWaitForPause(int lTimeoutMs)
{
    QDeadlineTimer oDeadline(lTimeoutMs);
    QMutexLocker oLock(&m_oMutex);
    // A thread that ends without waiting is seen by isRunning; the short
    // waits look at it again.
    while (!m_bWaiting && isRunning() && !oDeadline.hasExpired())
        m_oWaitingCondition.wait(&m_oMutex, QDeadlineTimer(std::min<qint64>(oDeadline.remainingTime(), 20)));
    if (!m_bWaiting && isRunning())
        return false;
    // What the worker did before it began to wait (or ended) comes before
    // what the owner does now; Qt's mutex orders it.
    QVX_HAPPENS_AFTER(this);
    return true;
}

void QVX_InterfaceDataThread::vResume()
{
    QMutexLocker oLock(&m_oMutex);
    QVX_HAPPENS_BEFORE(this);
    m_bPaused = false;
    // The next pass starts without the pause's abort request.
    m_bAbortRequested = false;
    m_oWaitCondition.wakeAll();
}

void QVX_InterfaceDataThread::vTakeOver() const
{
    QVX_HAPPENS_AFTER(this);
}
