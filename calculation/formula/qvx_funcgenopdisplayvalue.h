// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include "calculation/formula/qvx_funcgenopbase.h"

class QVX_BaseDisplay;
class QVX_FormulaReferences;

// Formula operand "Display.<reference>": a value of a display (a cursor
// position, for example), read through the report's display values once per
// run and cached. An unresolved reference reads 0.0; it is no error.
class QVX_FuncGenOpDisplayValue : public QVX_FuncGenOpBase
{
public:
    // sReference: the token without "Display."; lpoDisplays: the job's own
    // copy of the display list, taken when the tree is built. poReferences:
    // the expanders (not owned); null takes the installed ones.
    QVX_FuncGenOpDisplayValue(const QString& sReference, const QList<QVX_BaseDisplay*>& lpoDisplays,
                              QVX_FormulaReferences* poReferences = nullptr);

    const QString& sGetReference() const { return m_sReference; }

    void prepare() override;

protected:
    bool bIsPure() const override { return false; }
    void calculate() override;

private:
    QString m_sReference;
    QList<QVX_BaseDisplay*> m_lpoDisplays;
    QVX_FormulaReferences* m_poReferences;
    bool m_bCached = false;
    double m_dCachedValue = 0.0;
};
