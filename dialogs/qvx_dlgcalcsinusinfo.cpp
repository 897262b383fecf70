// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgcalcsinusinfo.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QVBoxLayout>

QVX_DlgCalcSinusInfo::QVX_DlgCalcSinusInfo(const QString& sName, QWidget* poParent)
    : QVX_DlgCalcSingleValueDefault(sName, poParent, false, false, false, nullptr)
{
    sHelpDocument = QStringLiteral("setupcalcsinusinfo.html");
    auto* poGroup = new QGroupBox(tr("Reference (Peak to Peak) in mV"), poGetValueFormArea());
    poGroup->setObjectName(QStringLiteral("poGroupReference"));
    auto* poGroupLayout = new QVBoxLayout(poGroup);
    m_poRefValue = new QDoubleSpinBox(poGroup);
    m_poRefValue->setObjectName(QStringLiteral("poSpinRefValue"));
    m_poRefValue->setDecimals(0);
    m_poRefValue->setRange(0.0, 100000.0);
    m_poRefValue->setSpecialValueText(tr("Peak to Peak"));
    m_poRefValue->setSuffix(QStringLiteral(" mV"));
    poGroupLayout->addWidget(m_poRefValue);
    poGetValueFormArea()->layout()->addWidget(poGroup);
}

QVX_DlgCalcSinusInfo::~QVX_DlgCalcSinusInfo() = default;

void QVX_DlgCalcSinusInfo::vSetRefValue(double* pdRefValue)
{
    m_pdRefValue = pdRefValue;
    m_poRefValue->setValue(pdRefValue ? *pdRefValue : 0.0);
}

void QVX_DlgCalcSinusInfo::slStartButton()
{
    if (m_pdRefValue)
        *m_pdRefValue = m_poRefValue->value();
    QVX_DlgCalcSingleValueDefault::slStartButton();
}
