// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcintegrationsingle.h"

#include <QCheckBox>
#include <QLayout>

QVX_DlgCalcIntegrationSingle::QVX_DlgCalcIntegrationSingle(const QString& sTitle, QWidget* poParent)
    : QVX_DlgCalcSingleValueDefault(sTitle, poParent, false, false, false, nullptr)
{
    m_poSumOnly = new QCheckBox(tr("Sum only"), poGetValueFormArea());
    m_poSumOnly->setObjectName(QStringLiteral("poCheckSumOnly"));
    poGetValueFormArea()->layout()->addWidget(m_poSumOnly);
}

QVX_DlgCalcIntegrationSingle::~QVX_DlgCalcIntegrationSingle() = default;

void QVX_DlgCalcIntegrationSingle::vSetSumOnly(bool* pbSumOnly)
{
    m_pbSumOnly = pbSumOnly;
    m_poSumOnly->setChecked(pbSumOnly && *pbSumOnly);
}

void QVX_DlgCalcIntegrationSingle::slStartButton()
{
    if (m_pbSumOnly)
        *m_pbSumOnly = m_poSumOnly->isChecked();
    QVX_DlgCalcSingleValueDefault::slStartButton();
}
