// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgcalcfft.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>

#include "qvx_channel.h"
#include "qvx_jobcalcfft.h"

namespace {
QComboBox* poCodeCombo(QWidget* poParent, const char* pszName, const QVector<QPair<QString, int>>& voItems)
{
    auto* poCombo = new QComboBox(poParent);
    poCombo->setObjectName(QLatin1String(pszName));
    for (const QPair<QString, int>& roItem : voItems)
        poCombo->addItem(roItem.first, roItem.second);
    return poCombo;
}

int32_t lCode(const QComboBox* poCombo)
{
    return poCombo->currentData().toInt();
}
}  // namespace

QVX_DlgCalcFFT::QVX_DlgCalcFFT(const QString& sTitle, QWidget* poParent) : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    const QString sRootHz = QString(QChar(0x221A)) + QStringLiteral("Hz");
    auto* poRows = new QFormLayout();
    m_poWindow = poCodeCombo(this, "poComboWindow",
                             {{tr("Rectangle"), 0},
                              {tr("Triangle"), 1},
                              {tr("Sine"), 2},
                              {tr("Hanning"), 3},
                              {tr("Hamming"), 4},
                              {tr("Blackman"), 5},
                              {tr("Blackman-Harris"), 7},
                              {tr("Flat-Top"), 9}});
    poRows->addRow(tr("Window"), m_poWindow);
    m_poCorrection = poCodeCombo(this, "poComboCorrection", {{tr("Amplitude"), 0}, {tr("Energy"), 1}});
    poRows->addRow(tr("Window correction"), m_poCorrection);

    auto* poResults = new QGroupBox(tr("Results"), this);
    poResults->setObjectName(QStringLiteral("poGroupResults"));
    auto* poResultRows = new QFormLayout(poResults);
    m_poAmplitude = new QCheckBox(tr("Amplitude"), poResults);
    m_poAmplitude->setObjectName(QStringLiteral("poCheckAmplitude"));
    m_poAmplitudeUnit = poCodeCombo(poResults, "poComboAmplitudeUnit",
                                    {{tr("Voltage (RMS)"), 0},
                                     {QStringLiteral("dBV"), 3},
                                     {QStringLiteral("dBm"), 7},
                                     {QStringLiteral("dBc"), 4},
                                     {QStringLiteral("dBFS"), 9}});
    poResultRows->addRow(m_poAmplitude, m_poAmplitudeUnit);
    m_poPhase = new QCheckBox(tr("Phase"), poResults);
    m_poPhase->setObjectName(QStringLiteral("poCheckPhase"));
    m_poPhaseUnit = poCodeCombo(poResults, "poComboPhaseUnit",
                                {{tr("Radians"), 0}, {tr("Degrees"), 1}, {tr("Gon"), 2}});
    poResultRows->addRow(m_poPhase, m_poPhaseUnit);
    m_poDensity = new QCheckBox(tr("Power density"), poResults);
    m_poDensity->setObjectName(QStringLiteral("poCheckDensity"));
    m_poDensityUnit = poCodeCombo(poResults, "poComboDensityUnit",
                                  {{QStringLiteral("dBm/Hz"), 6},
                                   {QStringLiteral("V/") + sRootHz, 5},
                                   {QStringLiteral("dBV/") + sRootHz, 8}});
    poResultRows->addRow(m_poDensity, m_poDensityUnit);

    m_poPadding = new QGroupBox(tr("Zero padding"), this);
    m_poPadding->setObjectName(QStringLiteral("poGroupZeroPadding"));
    m_poPadding->setCheckable(true);
    m_poPadding->setChecked(false);
    auto* poPaddingRows = new QFormLayout(m_poPadding);
    m_poPaddedLength = new QSpinBox(m_poPadding);
    m_poPaddedLength->setObjectName(QStringLiteral("poSpinZeroPaddedLength"));
    m_poPaddedLength->setRange(1, 1 << 30);
    m_poPaddedLength->setValue(kProposedPadding);
    m_poPaddedLength->setSuffix(tr(" samples"));
    poPaddingRows->addRow(tr("Transform at least"), m_poPaddedLength);

    auto* poArea = static_cast<QBoxLayout*>(poGetFormArea()->layout());
    poArea->insertLayout(0, poRows);
    poArea->insertWidget(1, poResults);
    poArea->insertWidget(2, m_poPadding);
    for (QCheckBox* poCheck : {m_poAmplitude, m_poPhase, m_poDensity})
        connect(poCheck, &QCheckBox::toggled, this, [this] { vUpdateUnits(); });
    m_poAmplitude->setChecked(true);
    vUpdateUnits();
}

QVX_DlgCalcFFT::~QVX_DlgCalcFFT() = default;

void QVX_DlgCalcFFT::vSelectCode(QComboBox* poCombo, int32_t lCode)
{
    const int iIndex = poCombo->findData(lCode);
    // A code the dialog does not offer (from a settings file) keeps the
    // first entry shown; the job's field stays as it is until the user
    // starts.
    poCombo->setCurrentIndex(iIndex >= 0 ? iIndex : 0);
}

void QVX_DlgCalcFFT::vUpdateUnits()
{
    m_poAmplitudeUnit->setEnabled(m_poAmplitude->isChecked());
    m_poPhaseUnit->setEnabled(m_poPhase->isChecked());
    m_poDensityUnit->setEnabled(m_poDensity->isChecked());
}

void QVX_DlgCalcFFT::vSetWindowType(int32_t* plWindowType)
{
    m_plWindowType = plWindowType;
    if (plWindowType)
        vSelectCode(m_poWindow, *plWindowType);
}

void QVX_DlgCalcFFT::vSetCorrection(int32_t* plCorrection)
{
    m_plCorrection = plCorrection;
    if (plCorrection)
        vSelectCode(m_poCorrection, *plCorrection == 0 ? 0 : 1);
}

void QVX_DlgCalcFFT::vSetAmplitudeUnit(int32_t* plUnit)
{
    m_plAmplitudeUnit = plUnit;
    if (plUnit)
        vSelectCode(m_poAmplitudeUnit, *plUnit);
}

void QVX_DlgCalcFFT::vSetZeroPaddedLength(int64_t* pllLength)
{
    m_pllZeroPadded = pllLength;
    if (!pllLength)
        return;
    m_poPadding->setChecked(*pllLength != 0);
    m_poPaddedLength->setValue(*pllLength != 0 ? int(qBound<int64_t>(1, *pllLength, m_poPaddedLength->maximum()))
                                               : kProposedPadding);
}

void QVX_DlgCalcFFT::vSetResultKinds(uint32_t* pdwKinds)
{
    m_pdwResultKinds = pdwKinds;
    if (!pdwKinds)
        return;
    m_poAmplitude->setChecked(*pdwKinds & QVX_JobCalcFFT::kResultAmplitude);
    m_poPhase->setChecked(*pdwKinds & QVX_JobCalcFFT::kResultPhase);
    m_poDensity->setChecked(*pdwKinds & QVX_JobCalcFFT::kResultDensity);
}

void QVX_DlgCalcFFT::vSetPhaseUnit(int32_t* plUnit)
{
    m_plPhaseUnit = plUnit;
    if (plUnit)
        vSelectCode(m_poPhaseUnit, *plUnit);
}

void QVX_DlgCalcFFT::vSetDensityUnit(int32_t* plUnit)
{
    m_plDensityUnit = plUnit;
    if (plUnit)
        vSelectCode(m_poDensityUnit, *plUnit);
}

void QVX_DlgCalcFFT::slStartButton()
{
    // A calculation without any result has nothing to compute.
    if (!m_poAmplitude->isChecked() && !m_poPhase->isChecked() && !m_poDensity->isChecked())
        m_poAmplitude->setChecked(true);
    QVX_DlgSignalCalcBase::slStartButton();
    if (result() != QDialog::Accepted)
        return;
    if (m_plWindowType)
        *m_plWindowType = lCode(m_poWindow);
    if (m_plCorrection)
        *m_plCorrection = lCode(m_poCorrection);
    if (m_plAmplitudeUnit)
        *m_plAmplitudeUnit = lCode(m_poAmplitudeUnit);
    if (m_pllZeroPadded)
        *m_pllZeroPadded = m_poPadding->isChecked() ? m_poPaddedLength->value() : 0;
    if (m_pdwResultKinds)
        *m_pdwResultKinds = (m_poAmplitude->isChecked() ? QVX_JobCalcFFT::kResultAmplitude : 0u) |
                            (m_poPhase->isChecked() ? QVX_JobCalcFFT::kResultPhase : 0u) |
                            (m_poDensity->isChecked() ? QVX_JobCalcFFT::kResultDensity : 0u);
    if (m_plPhaseUnit)
        *m_plPhaseUnit = lCode(m_poPhaseUnit);
    if (m_plDensityUnit)
        *m_plDensityUnit = lCode(m_poDensityUnit);
}

bool QVX_DlgCalcFFT::bRunForJob(QVX_JobCalcFFT* poJob, CalcGroupEntry*)
{
    QVX_DlgCalcFFT oDialog(QVX_JobCalcFFT::tr("FFT"));
    oDialog.vSetAddToDisplays(poJob->bIsNewJob() ? poJob->pbAddToDisplays() : nullptr);
    oDialog.vSetWindowType(poJob->plWindowType());
    oDialog.vSetCorrection(poJob->plCorrection());
    oDialog.vSetAmplitudeUnit(poJob->plAmplitudeUnit());
    oDialog.vSetDestPath(poJob->psDestPath());
    oDialog.vSetDestChBaseName(poJob->psDestChBaseName());
    oDialog.vSetJobRunning(poJob->bIsRunning());
    oDialog.vSetCalcArea(poJob->lGetCalcArea());
    oDialog.vSetDisplay(poJob->lGetDisplayId(), poJob->lGetDisplayType());
    oDialog.vSetLoop(poJob->bIsLoopMode());
    oDialog.vSetUseTmpFile(poJob->pbUseTmpFile());
    oDialog.vSetAutoStore(poJob->pbAutoStore());
    oDialog.vSetZeroPaddedLength(poJob->pllZeroPadded());
    oDialog.vSetResultKinds(poJob->pdwResultKinds());
    oDialog.vSetPhaseUnit(poJob->plPhaseUnit());
    oDialog.vSetDensityUnit(poJob->plDensityUnit());
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea, poJob, &QVX_CalcJob::slSetCalcArea);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetDisplay, poJob, &QVX_CalcJob::slSetDisplay);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetLoop, poJob, &QVX_CalcJob::slSetLoop);
    connect(&oDialog, &QVX_DlgCalcBase::sigChNameChanged, poJob, &QVX_CalcJob::sigChNameChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigChColorChanged, poJob, &QVX_CalcJob::sigChColorChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCustomUnit, poJob, &QVX_CalcJob::sigSetCustomUnit);
    return oDialog.exec() == QDialog::Accepted;
}

void QVX_DlgCalcFFT::vRegister()
{
    QVX_JobCalcFFT::vSetSettingsDialog(&QVX_DlgCalcFFT::bRunForJob);
}
