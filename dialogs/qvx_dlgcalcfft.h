// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "qvx_dlgsignalcalcbase.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QSpinBox;
class QVX_JobCalcFFT;
struct CalcGroupEntry;

// The settings of an FFT / PSD calculation: window and its correction,
// amplitude unit, zero padding, which results (amplitude, phase, power
// density) and their units, on the common rows of the signal calculations.
// The fields are the job's, written through their pointers when the user
// starts; the combo boxes carry the job's codes as item data. GUI thread.
class QVX_DlgCalcFFT : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    // The proposed zero-padded length while padding is off.
    static constexpr int kProposedPadding = 16384;

    explicit QVX_DlgCalcFFT(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcFFT() override;

    void vSetWindowType(int32_t* plWindowType);
    void vSetCorrection(int32_t* plCorrection);
    void vSetAmplitudeUnit(int32_t* plUnit);
    // 0: padding off (the field then proposes kProposedPadding).
    void vSetZeroPaddedLength(int64_t* pllLength);
    // Bits 1 amplitude, 2 phase, 4 power density.
    void vSetResultKinds(uint32_t* pdwKinds);
    void vSetPhaseUnit(int32_t* plUnit);
    void vSetDensityUnit(int32_t* plUnit);

    // The job's settings dialog: built on the job's fields, run modally
    // under the job lock the job holds; true when the user started.
    static bool bRunForJob(QVX_JobCalcFFT* poJob, CalcGroupEntry* poGroup);
    // Makes bRunForJob the FFT job's dialog (start-up, GUI thread).
    static void vRegister();

protected:
    void slStartButton() override;

private:
    static void vSelectCode(QComboBox* poCombo, int32_t lCode);
    void vUpdateUnits();

    QComboBox* m_poWindow = nullptr;
    QComboBox* m_poCorrection = nullptr;
    QComboBox* m_poAmplitudeUnit = nullptr;
    QGroupBox* m_poPadding = nullptr;
    QSpinBox* m_poPaddedLength = nullptr;
    QCheckBox* m_poAmplitude = nullptr;
    QCheckBox* m_poPhase = nullptr;
    QCheckBox* m_poDensity = nullptr;
    QComboBox* m_poPhaseUnit = nullptr;
    QComboBox* m_poDensityUnit = nullptr;
    int32_t* m_plWindowType = nullptr;
    int32_t* m_plCorrection = nullptr;
    int32_t* m_plAmplitudeUnit = nullptr;
    int64_t* m_pllZeroPadded = nullptr;
    uint32_t* m_pdwResultKinds = nullptr;
    int32_t* m_plPhaseUnit = nullptr;
    int32_t* m_plDensityUnit = nullptr;
};
