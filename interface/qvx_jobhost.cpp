// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/qvx_jobhost.h"

#include <atomic>

namespace {
// Constant-initialised, so a maker registered by any start-up code is seen.
std::atomic<QVX_JobHost* (*)()> s_pfnMaker{nullptr};
}  // namespace

QVX_JobHost* QVX_JobHost::poGetInstance()
{
    QVX_JobHost* (*pfnMaker)() = s_pfnMaker.load();
    return pfnMaker ? pfnMaker() : nullptr;
}

void QVX_JobHost::vSetMaker(QVX_JobHost* (*pfnMaker)())
{
    s_pfnMaker.store(pfnMaker);
}
