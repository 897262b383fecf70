// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

class QVX_InterfaceDataThread;

// Holds every display worker (display, preview) between passes for its
// life, so that the GUI thread may read channels anew into the file
// channel records the workers read. (The engine files' close needs no
// pause: a block a worker holds stays valid until the worker frees it, and
// the close waits for the engine calls running on the file.) A pass in progress
// is given up as by an abort; passes asked for during the pause (the new
// data's) run after it. Pauses belong to the GUI thread; one made inside
// another changes nothing. Workers join and leave on the GUI thread too.
class QVX_DisplayWorkersPause
{
public:
    // Waits for each worker at most kTimeoutMs: a worker whose pass waits
    // for the GUI thread cannot get there, and the pause goes on without it.
    static constexpr int kTimeoutMs = 5000;

    QVX_DisplayWorkersPause();
    ~QVX_DisplayWorkersPause();
    QVX_DisplayWorkersPause(const QVX_DisplayWorkersPause&) = delete;
    QVX_DisplayWorkersPause& operator=(const QVX_DisplayWorkersPause&) = delete;

    // The display workers' constructors and destructors.
    static void vAddWorker(QVX_InterfaceDataThread* poWorker);
    static void vRemoveWorker(QVX_InterfaceDataThread* poWorker);

private:
    // Empty for a pause inside another.
    std::vector<QVX_InterfaceDataThread*> m_vpoPaused;
};
