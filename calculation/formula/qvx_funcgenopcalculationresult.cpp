// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_funcgenopcalculationresult.h"

#include <QCoreApplication>

#include "calculation/formula/qvx_formulareferences.h"
#include "calculation/formula/qvx_formulatext.h"
#include "calculation/formula/qvx_funcgenopexception.h"

// Supplies another calculation's result as a formula operand. prepare() empties the cache, the
// first calculate() after it expands the reference to text and parses the leading number, and
// later samples reuse that number. getReferencedJob() looks the reference up on each call, apart
// from the cache.
QVX_FuncGenOpCalculationResult::QVX_FuncGenOpCalculationResult(const QString& sReference,
                                                               QVX_FormulaReferences* poReferences)
    : m_sReference(sReference),
      m_poReferences(poReferences ? poReferences : QVX_FormulaReferences::poGetInstance())
{
}

// The base version is not called, so m_bConstant stays false and evaluateSample() calls
// calculate() on every sample.
void QVX_FuncGenOpCalculationResult::prepare()
{
    m_bCached = false;
    m_dCachedValue = 0.0;
}

QVX_CalcJob* QVX_FuncGenOpCalculationResult::getReferencedJob() const
{
    return m_poReferences->poFindCalcJobForMacro(m_sReference, false);
}

void QVX_FuncGenOpCalculationResult::calculate()
{
    if (!m_bCached)
    {
        const QString sText = m_poReferences->sExpandCalcValueMacros(m_sReference, false).trimmed();
        // Throws before m_bCached is set, so a later evaluation tries the expansion again.
        if (sText == m_sReference)
            throw QVX_FuncGenOpException(QCoreApplication::translate(
                "QVX_FuncGenOpCalculationResult", "Could not replace calculation variables"));
        m_dCachedValue = dLeadingNumber(sText);
        m_bCached = true;
    }
    m_dValue = m_dCachedValue;
}
