// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QVX_ClockComboSpinBox;
class QVX_DlgCheckedChannelList;
class QVX_FIRCoefficients;
class QVX_JobCalcFIR;
struct CalcGroupEntry;

// The settings of a FIR filter: the sources, the filter type, the cut-offs
// (frequencies in Hz of the first source, or ratios of the sample rate when
// no source has data), the order (even for a high pass), the window and the
// delay and DC-gain corrections, on the common parts of the signal
// calculations. Every change of type, order, window or cut-off designs the
// job's coefficient record at once and draws its frequency response; a
// design that cannot meet the cut-off says so in red and blocks Ok. "Edit
// coefficients" opens the coefficient editor, whose accepted changes make
// the filter "User defined". Ok makes a good design the set in use and
// writes the job's fields that changed through their pointers (not owned).
// GUI thread.
class QVX_DlgCalcFIR : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    // The order box's range.
    static constexpr int kMaxOrder = 10000;

    explicit QVX_DlgCalcFIR(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcFIR() override;

    // The channels offered and the selection the checked list edits (not
    // owned); the first selected source's rate sets the frequency range.
    void vSetChannelLists(std::vector<QVX_Channel*> vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                          bool bSelectable);
    void vSetOrder(uint32_t* pdwOrder);
    // Both as ratios of the sample rate.
    void vSetCutOffFrequencies(double* pdLow, double* pdHigh);
    void vSetCoefficients(QVX_FIRCoefficients* poCoefficients);
    void vSetWindow(int32_t* plWindow);
    // A FIR_TYPE code.
    void vSetFilterType(int32_t* plType);
    void vSetDelayCorrection(bool* pbDelay);
    void vSetGainCorrection(bool* pbGain);
    void vSetJobRunning(bool bRunning) override;

    // The plotted response of a set: M / 2 points in dB from the largest
    // power-of-two head (M values) of the set, |X[i]| + |X[M - i]| of its
    // FFT, relative to the largest point (past the first five when there
    // are more than four). Empty for fewer than two values or no reference.
    static std::vector<double> vdResponseDb(const std::vector<double>& vdTaps);
    // Half the sample rate the cut-offs refer to (Hz; 1 without a source).
    double dGetHalfSampleRate() const { return m_dHalfSampleRate; }

    // The job's settings dialog, run modally under the job lock the job
    // holds; true when the user started.
    static bool bRunForJob(QVX_JobCalcFIR* poJob, CalcGroupEntry* poGroup);
    // Makes bRunForJob the FIR job's dialog (start-up, GUI thread).
    static void vRegister();

public Q_SLOTS:
    void slForceSpinBoxStepSize();
    void slUpdateGui();
    void slTypeChanged(int lIndex);
    void slShowEditDialog();
    void slCalcCoefficients();

protected:
    // Designs once more from the entries as they stand (a value changed
    // without leaving its box, by a shortcut, is taken too); a failing
    // design keeps the dialog open with its message. Then the common
    // confirmation.
    void slStartButton() override;
    void vApplyOwnSettings(bool* pbChanged) override;
    void showEvent(QShowEvent* poEvent) override;
    bool eventFilter(QObject* poWatched, QEvent* poEvent) override;

private:
    // The message of a failed design: what the design ran into.
    QString sDesignFailureText(int32_t lOrder) const;
    // Frequency entry: the first source has data whose rate the cut-offs
    // are given in.
    bool bFrequencyEntry() const;
    double dLowRatio() const;
    double dHighRatio() const;
    int32_t lCurrentType() const;
    // Ok needs sources, a usable area choice and a design that succeeded.
    void vUpdateOkButton();
    void vPlotFrequencyResponse();

    uint32_t* m_pdwOrder = nullptr;
    double* m_pdLow = nullptr;
    double* m_pdHigh = nullptr;
    int32_t* m_plWindow = nullptr;
    int32_t* m_plType = nullptr;
    bool* m_pbDelay = nullptr;
    bool* m_pbGain = nullptr;
    std::vector<QVX_Channel*>* m_pvpoSelected = nullptr;
    QVX_FIRCoefficients* m_poCoefficients = nullptr;
    double m_dHalfSampleRate = 1.0;
    // The rate the frequency choosers are given in (0 in ratio entry).
    double m_dEntryRate = 0.0;
    bool m_bDesignOk = true;
    bool m_bSetupOk = true;
    // The coefficient editor was accepted with changes.
    bool m_bEdited = false;

    QGroupBox* m_poGroupSource = nullptr;
    QVX_DlgCheckedChannelList* m_poChannelList = nullptr;
    QScrollArea* m_poScrollArea = nullptr;
    QLabel* m_poHelpLabel = nullptr;
    QComboBox* m_poType = nullptr;
    QPushButton* m_poEdit = nullptr;
    QGroupBox* m_poGroupCutOff = nullptr;
    QVX_ClockComboSpinBox* m_poFreqLow = nullptr;
    QVX_ClockComboSpinBox* m_poFreqHigh = nullptr;
    QDoubleSpinBox* m_poRatioLow = nullptr;
    QDoubleSpinBox* m_poRatioHigh = nullptr;
    QGroupBox* m_poGroupOrder = nullptr;
    QSpinBox* m_poOrder = nullptr;
    QLabel* m_poPlot = nullptr;
    QGroupBox* m_poGroupWindow = nullptr;
    QComboBox* m_poWindow = nullptr;
    QCheckBox* m_poDelay = nullptr;
    QCheckBox* m_poGain = nullptr;
};
