// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

class QGroupBox;
class QSpinBox;
class QVX_DlgCheckedChannelList;
class QVX_JobCalcDecimation;
struct CalcGroupEntry;

// The settings of a decimation: the sources, the destination, the
// "Decimation factor" (2 to 1024) and the common settings. The job's
// fields are written through their pointers on confirmation, only those
// that changed; a stored factor outside the range is shown clamped, so
// confirming writes the clamped value. GUI thread.
class QVX_DlgCalcDecimation : public QVX_DlgSignalCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgCalcDecimation(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgCalcDecimation() override;

    // The channels offered and the selection the checked list edits in
    // place (not owned; it must outlive the dialog). Null changes nothing.
    void vSetChannelLists(std::vector<QVX_Channel*> vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                          bool bSelectable);
    void vSetDecimationFactor(int32_t* plFactor);
    void vSetJobRunning(bool bRunning) override;

    // The job's settings dialog, run modally under the job lock the job
    // holds; true when the user started or changed something.
    static bool bRunForJob(QVX_JobCalcDecimation* poJob, CalcGroupEntry* poGroup);
    // Makes bRunForJob the decimation job's dialog (start-up, GUI thread).
    static void vRegister();

public Q_SLOTS:
    void slUpdateGui();

protected:
    void vApplyOwnSettings(bool* pbChanged) override;
    void showEvent(QShowEvent* poEvent) override;

private:
    int32_t* m_plFactor = nullptr;
    QGroupBox* m_poGroupSource = nullptr;
    QVX_DlgCheckedChannelList* m_poChannelList = nullptr;
    QSpinBox* m_poFactor = nullptr;
};
