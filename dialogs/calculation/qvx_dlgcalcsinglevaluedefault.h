// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "dialogs/calculation/qvx_dlgcalcbase.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QSplitter;
class QVX_DlgCheckedChannelList;
class QVX_JobCalcSingleValue;
struct CalcGroupEntry;
struct CrossLevelSettings;

// The dialog of the value jobs: the source channels on the left; on the
// right the crossing levels the job uses (zero, low and high, hysteresis;
// each relative in percent of the signal span or absolute in mV), the
// number of acquisitions averaged and the common calculation settings.
// A level is edited in its own small dialog, which writes the job's record
// at once: a level changed and the dialog then cancelled stays changed.
// Ok reports the other settings by signals (the common ones, then
// sigSetAvgLoops, then sigStart) and closes with result 1. GUI thread; it
// locks nothing, the record is the job's edit copy.
class QVX_DlgCalcSingleValueDefault : public QVX_DlgCalcBase
{
    Q_OBJECT

public:
    QVX_DlgCalcSingleValueDefault(const QString& sTitle, QWidget* poParent, bool bEnableZeroCross,
                                  bool bEnableLowHighCross, bool bEnableHysteresis, CrossLevelSettings* poLevels);
    ~QVX_DlgCalcSingleValueDefault() override;

    // The offered channels, the job's selection (edited in place; not
    // owned, must outlive the dialog) and the settings' selectable flag.
    // A null selection changes nothing.
    void vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                          bool bSelectable);
    void vSetAvgLoops(uint32_t dwLoops);

    // The text a level row shows: "Auto (%1%)" or "Fixed (%1 mV)".
    static QString sLevelText(bool bAuto, int32_t lLevel);

    // The steps every value-job dialog shares around its own form: the
    // displays, the job's channels, its presets, the connections to its
    // slots, the modal run; true when accepted (the calculation is then
    // requested and, without a group, the chosen sources are the job's).
    static bool bRunJobSteps(QVX_JobCalcSingleValue* poJob, QVX_DlgCalcSingleValueDefault& roDialog,
                             CalcGroupEntry* poGroup);
    // The value job's settings dialog, the levels edited in *poLevels.
    static bool bRunForJob(QVX_JobCalcSingleValue* poJob, CalcGroupEntry* poGroup, CrossLevelSettings* poLevels);
    // Makes it the value jobs' settings dialog.
    static void vRegister();

Q_SIGNALS:
    void sigSetAvgLoops(unsigned int dwLoops);

public Q_SLOTS:
    void slSetupZeroCross();
    void slSetupLowCross();
    void slSetupHighCross();
    void slSetupHysteresis();
    // Ok only with at least one source (where the value needs one) and a
    // complete common setup.
    void slEnableOKButton();

protected:
    // A value computed from no channel (a formula of constants) needs none.
    virtual bool bNeedsSource() const { return true; }
    void vEmitOwnSettings() override;
    // The form rows of the dialogs built on this one go here, between the
    // averaging count and the common settings.
    QWidget* poGetValueFormArea() const { return m_poValueForm; }
    void vUpdateCrossLevelTexts();

private:
    // One level: its auto flag and value in the record, its text label.
    void vSetupLevel(const QString& sTitle, bool& rbAuto, int32_t& rlLevel, int32_t lDefaultPercent,
                     int32_t lDefaultMv);

    CrossLevelSettings* m_poLevels;
    std::vector<QVX_Channel*>* m_pvpoSources = nullptr;
    bool m_bSetupOk = true;
    QSplitter* m_poSplitter = nullptr;
    QVX_DlgCheckedChannelList* m_poChannels = nullptr;
    QGroupBox* m_poGroupCross = nullptr;
    QWidget* m_poValueForm = nullptr;
    QSpinBox* m_poAverageSpin = nullptr;
    QLabel* m_poTextZero = nullptr;
    QLabel* m_poTextLow = nullptr;
    QLabel* m_poTextHigh = nullptr;
    QLabel* m_poTextHysteresis = nullptr;
};
