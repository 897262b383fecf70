// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_filepart.h"

#include "qvxe_os.h"

void QVXEFilePart::vResize(uint32_t dwCards)
{
    m_oNames.resize(dwCards);
    m_oHandles.resize(dwCards, 0);
    m_oOpen.resize(dwCards, false);
    m_oFirst.resize(dwCards, 0);
}

uint32_t QVXEFilePart::dwCloseAll(bool bFlush)
{
    uint32_t dwResult = 0;
    for (uint64_t& rqwHandle : m_oHandles) {
        if (rqwHandle == 0)
            continue;
        if (bFlush)
            dwFileFlush(rqwHandle);
        dwResult = dwFileClose(rqwHandle);
        rqwHandle = 0;
    }
    return dwResult;
}

void QVXEFilePart::vFlushClose(uint32_t k)
{
    if (m_oHandles[k] == 0)
        return;
    dwFileFlush(m_oHandles[k]);
    dwFileClose(m_oHandles[k]);
    m_oHandles[k] = 0;
}
