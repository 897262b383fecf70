// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcsinusinfo.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "calculation/jobs/qvx_jobcalcsinusinfo.h"

// Extends the value-job dialog with a spin box for a peak-to-peak reference in mV and switches all
// level rows off. bRunForJob hands the dialog the caller's double, which fills the box, and then
// runs the steps shared with the base dialog. The number is written back only in slStartButton, so
// a cancelled dialog leaves it unchanged.
QVX_DlgCalcSinusInfo::QVX_DlgCalcSinusInfo(const QString& sTitle, QWidget* poParent)
    : QVX_DlgCalcSingleValueDefault(sTitle, poParent, false, false, false, nullptr)
{
    setObjectName(QStringLiteral("DlgCalcSinusInfo"));
    auto* poGroup = new QGroupBox(tr("Reference (Peak to Peak) in mV"), poGetValueFormArea()->parentWidget());
    poGroup->setObjectName(QStringLiteral("poGroupRefValue"));
    auto* poGroupLayout = new QVBoxLayout(poGroup);
    poGroupLayout->setSpacing(5);
    poGroupLayout->setContentsMargins(5, 5, 5, 5);
    m_poRefValue = new QDoubleSpinBox(poGroup);
    m_poRefValue->setObjectName(QStringLiteral("poSpinBoxRefValue"));
    m_poRefValue->setDecimals(0);
    m_poRefValue->setRange(0.0, 100000.0);
    // Shown in place of "0 mV" when the box is at its minimum, 0.
    m_poRefValue->setSpecialValueText(tr("Peak to Peak"));
    m_poRefValue->setSuffix(QStringLiteral(" mV"));
    poGroupLayout->addWidget(m_poRefValue);
    // On top of the right pane, above the averaging count.
    static_cast<QVBoxLayout*>(poGetValueFormArea()->parentWidget()->layout())->insertWidget(0, poGroup);
    resize(sizeHint().expandedTo(QSize(418, 174)));
    // Only the sources decide whether Ok is possible here, not the common
    // settings' validity.
    disconnect(poGetCommonSettings(), &QVX_DlgCalcCommonSettings::sigSetupOK, nullptr, nullptr);
    // Without a source the dialog has nothing to start.
    poGetOkButton()->setEnabled(false);
    sHelpDocument = QStringLiteral("setupcalcsinusinfo.html");
}

QVX_DlgCalcSinusInfo::~QVX_DlgCalcSinusInfo() = default;

void QVX_DlgCalcSinusInfo::vSetRefValue(double* pdRefValue)
{
    m_pdRefValue = pdRefValue;
    // The box rounds to whole mV and limits to its range: 12.4 shows as 12, 200000 as 100000.
    m_poRefValue->setValue(pdRefValue ? *pdRefValue : 0.0);
}

void QVX_DlgCalcSinusInfo::slStartButton()
{
    // The box holds whole mV already (0 decimals); value() is that number.
    if (m_pdRefValue)
        *m_pdRefValue = m_poRefValue->value();
    // Comes after the write, so that whatever the base start triggers finds the new reference.
    QVX_DlgCalcSingleValueDefault::slStartButton();
}

void QVX_DlgCalcSinusInfo::showEvent(QShowEvent* poEvent)
{
    // Sources are set before the dialog is shown, so Ok may already be enabled and Enter can then
    // start at once.
    if (poGetOkButton()->isEnabled())
        poGetOkButton()->setFocus(Qt::OtherFocusReason);
    QVX_DlgCalcSingleValueDefault::showEvent(poEvent);
}

bool QVX_DlgCalcSinusInfo::bRunForJob(QVX_JobCalcSinusInfo* poJob, CalcGroupEntry* poGroup, double* pdRefValue)
{
    QVX_DlgCalcSinusInfo oDialog(poJob->sGetName(), nullptr);
    // Has to precede the shared steps, which return only after the modal run.
    oDialog.vSetRefValue(pdRefValue);
    return bRunJobSteps(poJob, oDialog, poGroup);
}

void QVX_DlgCalcSinusInfo::vRegister()
{
    QVX_JobCalcSinusInfo::vSetSettingsDialog(&QVX_DlgCalcSinusInfo::bRunForJob);
}
