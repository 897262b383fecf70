// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QVX_FIRCoefficients;
class QVX_JobCalcFIR;
struct CalcGroupEntry;

// The settings of a FIR filter: filter type, order, window, the cut-off
// frequencies in Hz (kept as fractions of the source's sample rate), delay
// and gain correction, on the common rows of the signal calculations. On
// Start the coefficients are designed for the low-, high- and band-pass
// types (a windowed sinc scaled to unit gain in its pass band); band stop
// and custom keep the set in place. Written through the job's pointers.
class QVX_DlgCalcFIR : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcFIR(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcFIR() override;

    // The source's rate the cut-offs are shown in (1 shows fractions).
    void vSetSampleRate(double dRate);
    void vSetFilter(uint32_t* pdwOrder, double* pdLow, double* pdHigh, int32_t* plWindow, int32_t* plType,
                    bool* pbDelay, bool* pbGain, QVX_FIRCoefficients* poCoefficients);

    // Order + 1 coefficients of the type (0 low, 1 high, 2 band pass) for
    // cut-offs as fractions of the sample rate, windowed; empty for the
    // other types. A high pass needs an even order (raised by one).
    static std::vector<double> vdDesign(int32_t lType, uint32_t dwOrder, double dLow, double dHigh,
                                        int32_t lWindow);

    // The job's settings dialog, run modally under the job lock the job
    // holds; true when the user started.
    static bool bRunForJob(QVX_JobCalcFIR* poJob, CalcGroupEntry* poGroup);
    // Makes bRunForJob the FIR job's dialog (start-up, GUI thread).
    static void vRegister();

protected:
    void vApplyOwnSettings(bool* pbChanged) override;

private:
    void slUpdateGui();

    QComboBox* m_poType = nullptr;
    QSpinBox* m_poOrder = nullptr;
    QComboBox* m_poWindow = nullptr;
    QDoubleSpinBox* m_poLow = nullptr;
    QDoubleSpinBox* m_poHigh = nullptr;
    QCheckBox* m_poDelay = nullptr;
    QCheckBox* m_poGain = nullptr;
    QLabel* m_poCount = nullptr;
    double m_dRate = 1.0;
    uint32_t* m_pdwOrder = nullptr;
    double* m_pdLow = nullptr;
    double* m_pdHigh = nullptr;
    int32_t* m_plWindow = nullptr;
    int32_t* m_plType = nullptr;
    bool* m_pbDelay = nullptr;
    bool* m_pbGain = nullptr;
    QVX_FIRCoefficients* m_poCoefficients = nullptr;
};
