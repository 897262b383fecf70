// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenopdisplayvalue.h"

#include "calculation/formula/qvx_formulareferences.h"
#include "calculation/formula/qvx_formulatext.h"

// Supplies a display's value as a formula operand. The first calculate() after prepare() expands
// the reference against the stored display list and caches the leading number, which later samples
// reuse.
QVX_FuncGenOpDisplayValue::QVX_FuncGenOpDisplayValue(const QString& sReference,
                                                     const QList<QVX_BaseDisplay*>& lpoDisplays,
                                                     QVX_FormulaReferences* poReferences)
    : m_sReference(sReference),
      m_lpoDisplays(lpoDisplays),
      m_poReferences(poReferences ? poReferences : QVX_FormulaReferences::poGetInstance())
{
}

void QVX_FuncGenOpDisplayValue::prepare()
{
    // Without this reset a new run would go on with the previous run's value.
    m_bCached = false;
    m_dCachedValue = 0.0;
}

void QVX_FuncGenOpDisplayValue::calculate()
{
    if (!m_bCached)
    {
        const QString sText =
            m_poReferences->sExpandDisplayMacros(m_sReference, m_lpoDisplays, false, false).trimmed();
        // An unreadable text caches its 0.0 as well, so it is not expanded again during the run.
        m_dCachedValue = dLeadingNumber(sText);
        m_bCached = true;
    }
    m_dValue = m_dCachedValue;
}
