// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenoptime.h"

#include "calculation/formula/formulasampleindextable.h"

std::atomic<double>* QVX_FuncGenOpTime::padLookUp()
{
    // Looked up once: the table's entries keep their address.
    m_padEntry = FormulaSampleIndexTable::padEntry(m_lKey);
    return m_padEntry;
}

void QVX_FuncGenOpTime::prepare()
{
    QVX_FuncGenOpBase::prepare();
    padEntry()->store(0.0, std::memory_order_relaxed);
}

void QVX_FuncGenOpTime::calculate()
{
    m_dValue = padEntry()->load(std::memory_order_relaxed);
}
