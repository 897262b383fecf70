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
    // The first failure of any file counts: data that did not reach one of
    // them is lost however well the others closed.
    uint32_t dwResult = 0;
    for (uint32_t k = 0; k < m_oHandles.size(); ++k) {
        const uint32_t dwErr = bFlush ? dwFlushClose(k) : (m_oHandles[k] ? dwFileClose(m_oHandles[k]) : 0);
        m_oHandles[k] = 0;
        if (dwErr && !dwResult)
            dwResult = dwErr;
    }
    return dwResult;
}

uint32_t QVXEFilePart::dwFlushClose(uint32_t k)
{
    if (m_oHandles[k] == 0)
        return 0;
    const uint32_t dwFlush = dwFileFlush(m_oHandles[k]);
    const uint32_t dwClose = dwFileClose(m_oHandles[k]);
    m_oHandles[k] = 0;
    return dwFlush ? dwFlush : dwClose;
}
