// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcfir.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

#include <cmath>

#include "calculation/calcgroupentry.h"
#include "settings/qvx_channel.h"
#include "calculation/qvx_commoncalc.h"
#include "settings/qvx_fileaichannel.h"
#include "calculation/jobs/qvx_fircoefficients.h"
#include "calculation/jobs/qvx_jobcalcfir.h"

namespace {
// A windowed sinc low pass of Order + 1 taps at the cut-off fraction,
// scaled to unit gain at 0 Hz.
std::vector<double> vdLowPass(uint32_t dwOrder, double dCutOff, int32_t lWindow)
{
    std::vector<double> vd(size_t(dwOrder) + 1);
    for (uint32_t k = 0; k <= dwOrder; ++k)
    {
        const double dX = M_PI * dCutOff * (2.0 * k - double(dwOrder));
        vd[k] = 2 * k == dwOrder ? 1.0 : std::sin(dX) / dX;
    }
    QVX_CommonCalc::vWindow(vd.data(), vd.data() + vd.size(), lWindow);
    double dSum = 0.0;
    for (double d : vd)
        dSum += d;
    if (dSum != 0.0)
        for (double& rd : vd)
            rd /= dSum;
    return vd;
}

// Amplitude response of the taps at a frequency fraction.
double dGain(const std::vector<double>& vd, double dFraction)
{
    double dRe = 0.0, dIm = 0.0;
    for (size_t k = 0; k < vd.size(); ++k)
    {
        dRe += vd[k] * std::cos(2.0 * M_PI * dFraction * double(k));
        dIm -= vd[k] * std::sin(2.0 * M_PI * dFraction * double(k));
    }
    return std::hypot(dRe, dIm);
}
}  // namespace

std::vector<double> QVX_DlgCalcFIR::vdDesign(int32_t lType, uint32_t dwOrder, double dLow, double dHigh,
                                             int32_t lWindow)
{
    switch (lType)
    {
        case 0:
            return vdLowPass(dwOrder, dLow, lWindow);
        case 1:
        {
            if (dwOrder % 2)
                ++dwOrder;
            std::vector<double> vd = vdLowPass(dwOrder, dLow, lWindow);
            for (double& rd : vd)
                rd = -rd;
            vd[dwOrder / 2] += 1.0;
            const double dNyquist = dGain(vd, 0.5);
            if (dNyquist > 0.0)
                for (double& rd : vd)
                    rd /= dNyquist;
            return vd;
        }
        case 2:
        {
            const std::vector<double> vdUpper = vdLowPass(dwOrder, std::max(dLow, dHigh), lWindow);
            const std::vector<double> vdLower = vdLowPass(dwOrder, std::min(dLow, dHigh), lWindow);
            std::vector<double> vd(vdUpper.size());
            for (size_t k = 0; k < vd.size(); ++k)
                vd[k] = vdUpper[k] - vdLower[k];
            const double dCentre = dGain(vd, (dLow + dHigh) / 2.0);
            if (dCentre > 0.0)
                for (double& rd : vd)
                    rd /= dCentre;
            return vd;
        }
        default:
            return {};
    }
}

QVX_DlgCalcFIR::QVX_DlgCalcFIR(const QString& sTitle, QWidget* poParent) : QVX_DlgSignalCalcBase(sTitle, poParent)
{
    auto* poRows = new QFormLayout();
    m_poType = new QComboBox(this);
    m_poType->setObjectName(QStringLiteral("poComboFilterType"));
    m_poType->addItem(tr("Low pass"), 0);
    m_poType->addItem(tr("High pass"), 1);
    m_poType->addItem(tr("Band pass"), 2);
    m_poType->addItem(tr("Band stop"), 3);
    m_poType->addItem(tr("Custom coefficients"), 4);
    poRows->addRow(tr("Filter type"), m_poType);
    m_poOrder = new QSpinBox(this);
    m_poOrder->setObjectName(QStringLiteral("poSpinOrder"));
    m_poOrder->setRange(1, int(QVX_JobCalcFIR::kMaxOrder));
    m_poOrder->setValue(63);
    poRows->addRow(tr("Filter order"), m_poOrder);
    m_poWindow = new QComboBox(this);
    m_poWindow->setObjectName(QStringLiteral("poComboWindow"));
    const char* const apszWindows[] = {"Rectangle", "Triangle", "Cosine", "Sine",
                                       "Hanning",   "Hamming",  "Blackman", "Blackman-Harris"};
    for (int i = 0; i < 8; ++i)
        m_poWindow->addItem(tr(apszWindows[i]), i);
    m_poWindow->setCurrentIndex(5);
    poRows->addRow(tr("Window"), m_poWindow);
    m_poLow = new QDoubleSpinBox(this);
    m_poLow->setObjectName(QStringLiteral("poSpinCutOffLow"));
    m_poLow->setDecimals(3);
    poRows->addRow(tr("Cut-off frequency"), m_poLow);
    m_poHigh = new QDoubleSpinBox(this);
    m_poHigh->setObjectName(QStringLiteral("poSpinCutOffHigh"));
    m_poHigh->setDecimals(3);
    poRows->addRow(tr("Upper cut-off frequency"), m_poHigh);
    m_poDelay = new QCheckBox(tr("Delay correction"), this);
    m_poDelay->setObjectName(QStringLiteral("poCheckDelayCorrection"));
    m_poDelay->setChecked(true);
    poRows->addRow(m_poDelay);
    m_poGain = new QCheckBox(tr("Gain correction"), this);
    m_poGain->setObjectName(QStringLiteral("poCheckGainCorrection"));
    m_poGain->setChecked(true);
    poRows->addRow(m_poGain);
    m_poCount = new QLabel(this);
    m_poCount->setObjectName(QStringLiteral("poLabelCoefficients"));
    poRows->addRow(tr("Coefficients"), m_poCount);
    static_cast<QBoxLayout*>(poGetFormArea()->layout())->insertLayout(0, poRows);
    vSetSampleRate(1.0);
    // The job's defaults, as fractions of the rate.
    m_poLow->setValue(0.25);
    m_poHigh->setValue(0.26);
    connect(m_poType, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { slUpdateGui(); });
    slUpdateGui();
}

QVX_DlgCalcFIR::~QVX_DlgCalcFIR() = default;

void QVX_DlgCalcFIR::vSetSampleRate(double dRate)
{
    const double dLow = m_poLow->value() / m_dRate;
    const double dHigh = m_poHigh->value() / m_dRate;
    m_dRate = dRate > 0.0 ? dRate : 1.0;
    // Without a source rate the cut-offs are fractions of it.
    const QString sSuffix = m_dRate == 1.0 ? QString::fromUtf8(" \u00d7 fs") : QStringLiteral(" Hz");
    for (QDoubleSpinBox* po : {m_poLow, m_poHigh})
    {
        po->setRange(0.0, m_dRate / 2.0);
        po->setSuffix(sSuffix);
    }
    m_poLow->setValue(dLow * m_dRate);
    m_poHigh->setValue(dHigh * m_dRate);
}

void QVX_DlgCalcFIR::vSetFilter(uint32_t* pdwOrder, double* pdLow, double* pdHigh, int32_t* plWindow,
                                int32_t* plType, bool* pbDelay, bool* pbGain, QVX_FIRCoefficients* poCoefficients)
{
    m_pdwOrder = pdwOrder;
    m_pdLow = pdLow;
    m_pdHigh = pdHigh;
    m_plWindow = plWindow;
    m_plType = plType;
    m_pbDelay = pbDelay;
    m_pbGain = pbGain;
    m_poCoefficients = poCoefficients;
    if (pdwOrder)
        m_poOrder->setValue(int(std::max<uint32_t>(1, *pdwOrder)));
    if (pdLow)
        m_poLow->setValue(*pdLow * m_dRate);
    if (pdHigh)
        m_poHigh->setValue(*pdHigh * m_dRate);
    if (plWindow)
        m_poWindow->setCurrentIndex(std::max(0, m_poWindow->findData(*plWindow)));
    if (plType)
        m_poType->setCurrentIndex(std::max(0, m_poType->findData(*plType)));
    if (pbDelay)
        m_poDelay->setChecked(*pbDelay);
    if (pbGain)
        m_poGain->setChecked(*pbGain);
    slUpdateGui();
}

void QVX_DlgCalcFIR::slUpdateGui()
{
    const int lType = m_poType->currentData().toInt();
    m_poHigh->setEnabled(lType == 2 || lType == 3);
    const bool bDesigned = lType <= 2;
    m_poOrder->setEnabled(lType != 4);
    m_poWindow->setEnabled(bDesigned);
    m_poLow->setEnabled(lType != 4);
    const uint32_t dwCount = m_poCoefficients ? m_poCoefficients->dwGetCount() : 0;
    m_poCount->setText(bDesigned ? tr("designed on Start") : QString::number(dwCount));
}

void QVX_DlgCalcFIR::vApplyOwnSettings(bool* pbChanged)
{
    const int32_t lType = m_poType->currentData().toInt();
    uint32_t dwOrder = uint32_t(m_poOrder->value());
    if (lType == 1 && dwOrder % 2)
        ++dwOrder;
    const double dLow = m_poLow->value() / m_dRate;
    const double dHigh = m_poHigh->value() / m_dRate;
    const int32_t lWindow = m_poWindow->currentData().toInt();
    auto fnWrite = [pbChanged](auto* p, auto value) {
        if (p && *p != value)
        {
            *p = value;
            *pbChanged = true;
        }
    };
    fnWrite(m_plType, lType);
    fnWrite(m_plWindow, lWindow);
    fnWrite(m_pdLow, dLow);
    fnWrite(m_pdHigh, dHigh);
    fnWrite(m_pbDelay, m_poDelay->isChecked());
    fnWrite(m_pbGain, m_poGain->isChecked());
    if (m_poCoefficients)
    {
        const std::vector<double> vdDesigned = vdDesign(lType, dwOrder, dLow, dHigh, lWindow);
        if (!vdDesigned.empty() && vdDesigned != m_poCoefficients->vdGetWorking())
        {
            m_poCoefficients->vSetDesigned(vdDesigned);
            m_poCoefficients->vApplyDesigned();
            m_poCoefficients->vSetChanged(true);
            *pbChanged = true;
        }
        // Custom coefficients give the order.
        if (lType == 4 && m_poCoefficients->dwGetCount() > 0)
            dwOrder = m_poCoefficients->dwGetCount() - 1;
    }
    fnWrite(m_pdwOrder, dwOrder);
}

bool QVX_DlgCalcFIR::bRunForJob(QVX_JobCalcFIR* poJob, CalcGroupEntry* poGroup)
{
    QVX_DlgCalcFIR oDialog(QCoreApplication::translate("QVX_JobCalcFIR", "FIR"));
    oDialog.vSetAddToDisplays(poJob->bIsNewJob() ? poJob->pbAddToDisplays() : nullptr);
    oDialog.vSetDestPath(poJob->psDestPath());
    oDialog.vSetDestChBaseName(poJob->psDestChBaseName());
    oDialog.vSetJobRunning(poJob->bIsRunning());
    oDialog.vSetCalcArea(poJob->lGetCalcArea());
    oDialog.vSetDisplay(poJob->lGetDisplayId(), poJob->lGetDisplayType());
    oDialog.vSetLoop(poJob->bIsLoopMode());
    oDialog.vSetUseTmpFile(poJob->pbUseTmpFile());
    oDialog.vSetAutoStore(poJob->pbAutoStore());
    // The cut-offs are shown in Hz of the first source.
    std::vector<QVX_Channel*> vpoSources = poJob->vpoGetSources();
    if (vpoSources.empty() && poGroup)
        vpoSources = poGroup->vpoRequestedChannels;
    for (QVX_Channel* poSource : vpoSources)
    {
        QVX_FileChannel* poFile = poSource ? poSource->poGetFileAIChannel() : nullptr;
        if (poFile && poFile->dGetSampleRate(true) > 0.0)
        {
            oDialog.vSetSampleRate(poFile->dGetSampleRate(true));
            break;
        }
    }
    oDialog.vSetFilter(poJob->pdwOrder(), poJob->pdCutOffLow(), poJob->pdCutOffHigh(), poJob->plWindow(),
                       poJob->plFilterType(), poJob->pbDelayCorrection(), poJob->pbGainCorrection(),
                       poJob->poCoefficients());
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea, poJob, &QVX_CalcJob::slSetCalcArea);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetDisplay, poJob, &QVX_CalcJob::slSetDisplay);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetLoop, poJob, &QVX_CalcJob::slSetLoop);
    connect(&oDialog, &QVX_DlgCalcBase::sigChNameChanged, poJob, &QVX_CalcJob::sigChNameChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigChColorChanged, poJob, &QVX_CalcJob::sigChColorChanged);
    connect(&oDialog, &QVX_DlgCalcBase::sigSetCustomUnit, poJob, &QVX_CalcJob::sigSetCustomUnit);
    return oDialog.exec() == QDialog::Accepted;
}

void QVX_DlgCalcFIR::vRegister()
{
    QVX_JobCalcFIR::vSetSettingsDialog(&QVX_DlgCalcFIR::bRunForJob);
}
