// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QComboBox;
class QGroupBox;
class QVX_DlgCalcSignalSource;
class QVX_JobCalculation;
struct CalcGroupEntry;

// The settings of a channel arithmetic job: its two inputs in a source
// table ("Signal 0", "Signal 1"; a digital job also takes them inverted,
// "¬"), the operation, where the result goes and the common rows. The
// result's name follows the operation and the inputs ("ADD_CH0_CH1") while
// the user leaves it at its default. Sources of different x-axis kinds, or
// of different lengths for the complete signal, are refused with the
// dialog left open. Everything is written through the job's pointers on
// Start or Ok. GUI thread; the opener holds the job's lock.
class QVX_DlgCalcSignalCalculate : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    QVX_DlgCalcSignalCalculate(uint32_t dwTypeMask, const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcSignalCalculate() override;

    // The job's result channels, edited while it runs; the opener assigns
    // them before vSetJobRunning.
    std::vector<QVX_Channel*> vpoResultChannels;

    void vAddOperation(const QString& sText, uint32_t dwId);
    // Selects the entry of the id; an id not in the list selects none.
    // Call after every entry is added.
    void vSetOperation(uint32_t* pdwOperation);
    // Digital: the inputs may be inverted (pbInvert: the job's two flags;
    // null leaves the table without inverted entries).
    void vSetDigitalMode(bool bDigital, bool* pbInvert);
    // The first two of the job's sources are shown; the job's vector holds
    // exactly the two inputs after an accepted confirmation.
    void vSetSourceSignals(std::vector<QVX_Channel*>* pvpoSources);
    void vSetJobRunning(bool bRunning) override;

    QVX_DlgCalcSignalSource* poGetSourceTable() const { return m_poSource; }

    // The job's dialog, registered at start-up.
    static bool bRunForJob(QVX_JobCalculation* poJob, CalcGroupEntry* poGroup);
    static void vRegister();
    // The result-name prefix of an operation id ("ADD_"); empty for others.
    static QString sOperationPrefix(uint32_t dwOperation);

public Q_SLOTS:
    void slUpdateGui();

protected:
    void slStartButton() override;
    void showEvent(QShowEvent* poEvent) override;

private:
    QVX_DlgCalcSignalSource* m_poSource = nullptr;
    QComboBox* m_poOperation = nullptr;
    QGroupBox* m_poGroupSource = nullptr;
    bool m_bDigital = false;
    bool m_bSetupOk = true;
    uint32_t* m_pdwOperation = nullptr;
    uint32_t m_dwTypeMask = 0;
    std::vector<QVX_Channel*>* m_pvpoSources = nullptr;
    bool* m_pbInvert = nullptr;
};
