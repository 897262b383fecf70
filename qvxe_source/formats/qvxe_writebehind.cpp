// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_writebehind.h"

#include <pthread.h>

#include <system_error>

#include "qvxe_file_writeall.h"
#include "qvxe_os.h"

QVXEWriteBehind::~QVXEWriteBehind()
{
    dwDrain();
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        m_bStop = true;
    }
    m_oChanged.notify_all();
    if (m_oThread.joinable())
        m_oThread.join();
}

void QVXEWriteBehind::vReserve(size_t nBytes)
{
    if (m_aoBuffers[0].size() >= nBytes && m_aoBuffers[1].size() >= nBytes)
        return;
    // The buffer being written must not move under the writer.
    dwDrain();
    for (std::vector<char>& roBuffer : m_aoBuffers)
        if (roBuffer.size() < nBytes)
            roBuffer.resize(nBytes);
}

void QVXEWriteBehind::vStartThread()
{
    m_bThreadTried = true;
    try {
        m_oThread = std::thread(&QVXEWriteBehind::vRun, this);
    } catch (const std::system_error&) {
        // No thread to be had: the hand-overs write themselves.
    }
}

uint32_t QVXEWriteBehind::dwHandOver(uint64_t qwHandle, size_t nBytes)
{
    if (!m_bThreadTried)
        vStartThread();
    std::unique_lock<std::mutex> oLock(m_oMutex);
    m_oChanged.wait(oLock, [this] { return !m_bQueued; });
    if (m_dwError || nBytes == 0)
        return m_dwError;
    if (!m_oThread.joinable()) {
        oLock.unlock();
        const uint32_t dwErr = dwFileWriteAll(qwHandle, pcFill(), nBytes);
        oLock.lock();
        m_dwError = dwErr;
        return dwErr;
    }
    m_bQueued = true;
    m_nQueuedBuffer = m_nFill;
    m_nQueuedBytes = nBytes;
    m_qwQueuedHandle = qwHandle;
    m_nFill ^= 1;
    oLock.unlock();
    m_oChanged.notify_all();
    return 0;
}

uint32_t QVXEWriteBehind::dwDrain()
{
    std::unique_lock<std::mutex> oLock(m_oMutex);
    m_oChanged.wait(oLock, [this] { return !m_bQueued; });
    return m_dwError;
}

void QVXEWriteBehind::vRun()
{
    pthread_setname_np(pthread_self(), "qvxe-writebehind");
    std::unique_lock<std::mutex> oLock(m_oMutex);
    for (;;) {
        m_oChanged.wait(oLock, [this] { return m_bQueued || m_bStop; });
        if (!m_bQueued)
            break;
        const char* pc = m_aoBuffers[m_nQueuedBuffer].data();
        const size_t nBytes = m_nQueuedBytes;
        const uint64_t qwHandle = m_qwQueuedHandle;
        // The caller fills the other buffer meanwhile and waits for this
        // one only when it hands that over.
        oLock.unlock();
        uint64_t qwAt = 0;
        uint32_t dwErr = dwFileTell(qwHandle, &qwAt);
        if (!dwErr)
            dwErr = dwFileWriteAll(qwHandle, pc, nBytes);
        // The disk writes these bytes now, while the caller makes the next:
        // left to the close's flush, all of a large file would wait for it.
        if (!dwErr)
            bFileStartWriteback(qwHandle, qwAt, nBytes);
        oLock.lock();
        if (!m_dwError)
            m_dwError = dwErr;
        m_bQueued = false;
        m_oChanged.notify_all();
    }
}
