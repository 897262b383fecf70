// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QScrollArea;
class QVX_DlgCheckedChannelList;
class QVX_JobCalcFFT;
class QVX_MemComboSpinBox;
struct CalcGroupEntry;

// The settings of an FFT / PSD calculation: the sources, the window and its
// correction, zero padding, which results (amplitude, phase, power density)
// and their units, on the common parts of the signal calculations. The
// fields are the job's, written through their pointers on confirmation
// (only those that changed); the lists carry the job's ids as item data.
// GUI thread.
class QVX_DlgCalcFFT : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    // The proposed zero-padded length while padding is off.
    static constexpr int kProposedPadding = 16384;

    explicit QVX_DlgCalcFFT(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcFFT() override;

    // The channels offered and the selection the checked list edits (not
    // owned); names the linear amplitude unit after the selected sources.
    void vSetChannelLists(std::vector<QVX_Channel*> vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                          bool bSelectable);
    void vSetFFTWindow(int32_t* plWindow);
    void vSetFFTWindowCorrection(int32_t* plCorrection);
    void vSetFFTY(int32_t* plUnit);
    // 0: padding off (the entry then proposes kProposedPadding).
    void vSetZeroPaddedLength(int64_t* pllLength);
    // Bits 1 amplitude, 2 phase, 4 power density.
    void vSetFFTResult(uint32_t* pdwResult);
    void vSetPhaseUnit(int32_t* plUnit);
    void vSetPSDUnit(int32_t* plUnit);
    void vSetJobRunning(bool bRunning) override;

    // The job's settings dialog: built on the job's fields, run modally
    // under the job lock the job holds; true when the user started.
    static bool bRunForJob(QVX_JobCalcFFT* poJob, CalcGroupEntry* poGroup);
    // Makes bRunForJob the FFT job's dialog (start-up, GUI thread).
    static void vRegister();

public Q_SLOTS:
    void slUpdateGui();

protected:
    void vApplyOwnSettings(bool* pbChanged) override;
    void showEvent(QShowEvent* poEvent) override;

private:
    // The transform length each source's range gets, and what it leaves out.
    void vUpdateLengthInfo();
    void vNameLinearUnit();
    uint32_t dwCheckedResults() const;

    int32_t* m_plWindow = nullptr;
    int32_t* m_plCorrection = nullptr;
    int32_t* m_plAmplitudeUnit = nullptr;
    int64_t* m_pllZeroPadded = nullptr;
    uint32_t* m_pdwResult = nullptr;
    int32_t* m_plPhaseUnit = nullptr;
    int32_t* m_plPSDUnit = nullptr;
    std::vector<QVX_Channel*>* m_pvpoSelected = nullptr;

    QGroupBox* m_poGroupSource = nullptr;
    QVX_DlgCheckedChannelList* m_poChannelList = nullptr;
    QScrollArea* m_poScrollArea = nullptr;
    QComboBox* m_poWindow = nullptr;
    QComboBox* m_poCorrection = nullptr;
    QGroupBox* m_poZeroPadding = nullptr;
    QLabel* m_poLengthInfo = nullptr;
    QVX_MemComboSpinBox* m_poPaddedLength = nullptr;
    QCheckBox* m_poAmplitude = nullptr;
    QCheckBox* m_poPhase = nullptr;
    QCheckBox* m_poPSD = nullptr;
    QButtonGroup* m_poResultGroup = nullptr;
    QGroupBox* m_poYScaleGroup = nullptr;
    QComboBox* m_poYScale = nullptr;
    QGroupBox* m_poPhaseGroup = nullptr;
    QComboBox* m_poPhaseUnit = nullptr;
    QGroupBox* m_poPSDGroup = nullptr;
    QComboBox* m_poPSDUnit = nullptr;
};
