// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/calculation/qvx_dlgcalcbase.h"

class QGroupBox;
class QSpinBox;
class QVX_DlgCheckedChannelList;
class QVX_JobCalcDynamicParameters;
struct CalcGroupEntry;

// The one dialog of every dynamic-parameter job (all parameters,
// harmonics, SNR, THD, SFDR, SINAD, ENOB): the FFT results to evaluate on
// the left; on the right the number of acquisitions averaged, the number of
// harmonics (1 to 99), the bin size counted to a frequency (0 to 99) and the
// common settings; below them Start, Stop and Cancel. Start writes the bin
// size and the harmonics through their pointers, drops every selected
// channel that is no FFT result, reports the other settings by signals and
// always accepts. Stop, enabled while the job runs, asks the job to stop
// and closes without writing anything. GUI thread; it locks nothing.
class QVX_DlgCalcDynamicParameters : public QVX_DlgCalcBase
{
    Q_OBJECT

public:
    QVX_DlgCalcDynamicParameters(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcDynamicParameters() override;

    // The channels offered and the selection the checked list edits in
    // place (not owned; it must outlive the dialog). Null changes nothing.
    void vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                          bool bSelectable);
    // The job's fields (not owned); shown clamped to the spin boxes.
    void vSetNumHarmonics(uint32_t* pdwNumHarmonics);
    void vSetBinSize(uint32_t* pdwBinSize);
    void vSetAvgLoops(uint32_t dwLoops);
    // Stop is enabled exactly while the job runs; Start then reads "Ok".
    void vSetJobRunning(bool bRunning) override;

    // The settings dialog of the dynamic-parameter jobs: a new job is
    // offered the FFT results, one that has run the channels it was opened
    // with. The harmonics and bin size are edited in the caller's fields.
    // True when started; false on Cancel and on Stop.
    static bool bRunForJob(QVX_JobCalcDynamicParameters* poJob, CalcGroupEntry* poGroup, uint32_t* pdwNumHarmonics,
                           uint32_t* pdwBinSize);
    // Makes it the dynamic-parameter jobs' settings dialog.
    static void vRegister();

Q_SIGNALS:
    void sigSetAvgLoops(unsigned int dwLoops);
    // Stop was pressed: the opener stops the job.
    void sigStop();

public Q_SLOTS:
    void slUpdateGui();
    void slStopButton();

protected:
    void slStartButton() override;
    void showEvent(QShowEvent* poEvent) override;

private:
    uint32_t* m_pdwBinSize = nullptr;
    uint32_t* m_pdwNumHarmonics = nullptr;
    std::vector<QVX_Channel*>* m_pvpoSelected = nullptr;
    QVX_DlgCheckedChannelList* m_poChannelList = nullptr;
    QSpinBox* m_poAverage = nullptr;
    QSpinBox* m_poHarmonics = nullptr;
    QSpinBox* m_poBinSize = nullptr;
    QPushButton* m_poStop = nullptr;
};
