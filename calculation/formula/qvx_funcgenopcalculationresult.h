// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "calculation/formula/qvx_funcgenopbase.h"

class QVX_FormulaReferences;

// Formula operand "Calculation.<reference>": the current result of a
// calculation job, read through the report's calculation values once per run
// (the first evaluation after prepare) and served from a cache after that.
// A reference that the expansion leaves unchanged fails with "Could not
// replace calculation variables"; a result that is not a number reads 0.0.
class QVX_FuncGenOpCalculationResult : public QVX_FuncGenOpBase
{
public:
    // sReference: the token without "Calculation.". poReferences: the
    // expanders to use (not owned); null takes the installed ones.
    explicit QVX_FuncGenOpCalculationResult(const QString& sReference,
                                            QVX_FormulaReferences* poReferences = nullptr);

    const QString& sGetReference() const { return m_sReference; }

    // Clears the cache; does not prepare operands (it has none).
    void prepare() override;
    QVX_CalcJob* getReferencedJob() const override;

protected:
    bool bIsPure() const override { return false; }
    void calculate() override;

private:
    QString m_sReference;
    QVX_FormulaReferences* m_poReferences;
    bool m_bCached = false;
    double m_dCachedValue = 0.0;
};
