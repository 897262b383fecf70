// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcdynamicparameters.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLayout>
#include <QSpinBox>

QVX_DlgCalcDynamicParameters::QVX_DlgCalcDynamicParameters(const QString& sTitle, QWidget* poParent)
    : QVX_DlgCalcSingleValueDefault(sTitle, poParent, false, false, false, nullptr)
{
    sHelpDocument = QStringLiteral("setupcalcdynamicparams.html");
    auto* poGroup = new QGroupBox(tr("Dynamic parameters"), poGetValueFormArea());
    poGroup->setObjectName(QStringLiteral("poGroupDynamicParameters"));
    auto* poForm = new QFormLayout(poGroup);
    m_poHarmonics = new QSpinBox(poGroup);
    m_poHarmonics->setObjectName(QStringLiteral("poSpinHarmonics"));
    m_poHarmonics->setRange(1, 99);
    m_poHarmonics->setValue(6);
    poForm->addRow(tr("Number of harmonics"), m_poHarmonics);
    m_poBinSize = new QSpinBox(poGroup);
    m_poBinSize->setObjectName(QStringLiteral("poSpinBinSize"));
    m_poBinSize->setRange(0, 99);
    m_poBinSize->setValue(20);
    poForm->addRow(tr("Bin size"), m_poBinSize);
    poGetValueFormArea()->layout()->addWidget(poGroup);
}

QVX_DlgCalcDynamicParameters::~QVX_DlgCalcDynamicParameters() = default;

void QVX_DlgCalcDynamicParameters::vSetParameters(uint32_t* pdwNumHarmonics, uint32_t* pdwBinSize)
{
    m_pdwNumHarmonics = pdwNumHarmonics;
    m_pdwBinSize = pdwBinSize;
    if (pdwNumHarmonics)
        m_poHarmonics->setValue(int(*pdwNumHarmonics));
    if (pdwBinSize)
        m_poBinSize->setValue(int(*pdwBinSize));
}

void QVX_DlgCalcDynamicParameters::slStartButton()
{
    if (m_pdwNumHarmonics)
        *m_pdwNumHarmonics = uint32_t(m_poHarmonics->value());
    if (m_pdwBinSize)
        *m_pdwBinSize = uint32_t(m_poBinSize->value());
    QVX_DlgCalcSingleValueDefault::slStartButton();
}
