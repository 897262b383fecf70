// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

#include "dialogs/calculation/qvx_dlgcalcsinglevaluedefault.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVX_BaseDisplay;

// The single formula's settings: the formula, the name shown in front of
// the value and the unit behind it, on the value-job rows (sources, area,
// display, loop, averaging). Start is taken only for a formula the parser
// accepts in the single formula's language; otherwise its error text is
// shown and the dialog stays. The job's fields are written through the
// pointers handed in. GUI thread.
class QVX_DlgFunctionGeneratorSingle : public QVX_DlgCalcSingleValueDefault
{
    Q_OBJECT

public:
    explicit QVX_DlgFunctionGeneratorSingle(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgFunctionGeneratorSingle() override;

    void vSetFormula(QString* psFormula);
    void vSetUnit(QString* psUnit);
    void vSetResultName(QString* psName);
    // The displays a "Display." reference may name (the job's own list).
    void vSetFormulaDisplays(const QList<QVX_BaseDisplay*>& lpoDisplays);

protected:
    void slStartButton() override;
    // Its formula names its operands itself.
    bool bNeedsSource() const override { return false; }

private:
    QPlainTextEdit* m_poFormula = nullptr;
    QLabel* m_poError = nullptr;
    QLineEdit* m_poName = nullptr;
    QLineEdit* m_poUnit = nullptr;
    QList<QVX_BaseDisplay*> m_lpoDisplays;
    QString* m_psFormula = nullptr;
    QString* m_psUnit = nullptr;
    QString* m_psName = nullptr;
};
