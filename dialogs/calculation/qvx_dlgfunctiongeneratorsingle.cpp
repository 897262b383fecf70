// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgfunctiongeneratorsingle.h"

#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "calculation/formula/qvx_formulaparser.h"

QVX_DlgFunctionGeneratorSingle::QVX_DlgFunctionGeneratorSingle(const QString& sTitle, QWidget* poParent)
    : QVX_DlgCalcSingleValueDefault(sTitle, poParent, false, false, false, nullptr)
{
    auto* poBox = new QWidget(poGetValueFormArea());
    auto* poRows = new QFormLayout(poBox);
    poRows->setContentsMargins(0, 0, 0, 0);
    m_poFormula = new QPlainTextEdit(poBox);
    m_poFormula->setObjectName(QStringLiteral("poTextFormula"));
    m_poFormula->setTabChangesFocus(true);
    m_poFormula->setMinimumHeight(60);
    poRows->addRow(tr("Formula"), m_poFormula);
    m_poError = new QLabel(poBox);
    m_poError->setObjectName(QStringLiteral("poLabelFormulaError"));
    m_poError->setWordWrap(true);
    m_poError->setStyleSheet(QStringLiteral("color: #c00000"));
    m_poError->hide();
    poRows->addRow(m_poError);
    m_poName = new QLineEdit(poBox);
    m_poName->setObjectName(QStringLiteral("poEditResultName"));
    poRows->addRow(tr("Result name"), m_poName);
    m_poUnit = new QLineEdit(poBox);
    m_poUnit->setObjectName(QStringLiteral("poEditUnit"));
    poRows->addRow(tr("Unit"), m_poUnit);
    poGetValueFormArea()->layout()->addWidget(poBox);
    connect(m_poFormula, &QPlainTextEdit::textChanged, m_poError, &QWidget::hide);
}

QVX_DlgFunctionGeneratorSingle::~QVX_DlgFunctionGeneratorSingle() = default;

void QVX_DlgFunctionGeneratorSingle::vSetFormula(QString* psFormula)
{
    m_psFormula = psFormula;
    m_poFormula->setPlainText(psFormula ? *psFormula : QString());
}

void QVX_DlgFunctionGeneratorSingle::vSetUnit(QString* psUnit)
{
    m_psUnit = psUnit;
    m_poUnit->setText(psUnit ? *psUnit : QString());
}

void QVX_DlgFunctionGeneratorSingle::vSetResultName(QString* psName)
{
    m_psName = psName;
    m_poName->setText(psName ? *psName : QString());
}

void QVX_DlgFunctionGeneratorSingle::vSetFormulaDisplays(const QList<QVX_BaseDisplay*>& lpoDisplays)
{
    m_lpoDisplays = lpoDisplays;
}

void QVX_DlgFunctionGeneratorSingle::slStartButton()
{
    QString sError;
    if (sFormulaToPostfix(m_poFormula->toPlainText(), true, true, m_lpoDisplays, &sError).isNull())
    {
        m_poError->setText(sError.isEmpty() ? tr("The formula is empty.") : sError);
        m_poError->show();
        return;
    }
    if (m_psFormula)
        *m_psFormula = m_poFormula->toPlainText();
    if (m_psName)
        *m_psName = m_poName->text();
    if (m_psUnit)
        *m_psUnit = m_poUnit->text();
    QVX_DlgCalcSingleValueDefault::slStartButton();
}
