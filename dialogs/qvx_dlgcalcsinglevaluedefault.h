// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "qvx_dlgcalcbase.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class QVX_DlgCheckedChannelList;
struct CrossLevelSettings;

// The dialog of the value jobs: the source channels, the number of
// acquisitions averaged and, where the job uses them, its crossing levels
// (zero, low and high, hysteresis; each automatic in percent or fixed in
// mV), above the common calculation settings. Accepting writes the levels
// into the job's record and emits sigSetAvgLoops before sigStart.
class QVX_DlgCalcSingleValueDefault : public QVX_DlgCalcBase
{
    Q_OBJECT

public:
    QVX_DlgCalcSingleValueDefault(const QString& sTitle, QWidget* poParent, bool bEnableZeroCross,
                                  bool bEnableLowHighCross, bool bEnableHysteresis, CrossLevelSettings* poLevels);
    ~QVX_DlgCalcSingleValueDefault() override;

    // The offered channels, the job's selection (edited in place; not
    // owned, must outlive the dialog) and the settings' selectable flag.
    void vSetChannels(const std::vector<QVX_Channel*>& vpoOffered, std::vector<QVX_Channel*>* pvpoSelected,
                      bool bSelectable);
    void vSetAvgLoops(uint32_t dwLoops);

    // The text a level row shows: "Auto (%1%)" or "Fixed (%1 mV)".
    static QString sLevelText(bool bAuto, int32_t lLevel);

Q_SIGNALS:
    void sigSetAvgLoops(unsigned int dwLoops);

protected:
    void slStartButton() override;
    void vEmitOwnSettings() override;
    // The form rows of the dialogs built on this one go here, below the
    // channel chooser.
    QWidget* poGetValueFormArea() const { return m_poValueForm; }

private:
    // One level row: automatic or fixed, and its value.
    struct LevelRow
    {
        QComboBox* poMode = nullptr;
        QSpinBox* poValue = nullptr;
        QLabel* poText = nullptr;
    };
    LevelRow oAddLevelRow(QGroupBox* poGroup, const QString& sName, const QString& sObjectName, bool bAuto,
                          int32_t lLevel);
    static void vReadRow(const LevelRow& roRow, bool& rbAuto, int32_t& rlLevel);

    CrossLevelSettings* m_poLevels;
    QVX_DlgCheckedChannelList* m_poChannels = nullptr;
    QWidget* m_poValueForm = nullptr;
    QSpinBox* m_poAvgLoops = nullptr;
    LevelRow m_oZero;
    LevelRow m_oLow;
    LevelRow m_oHigh;
    LevelRow m_oHysteresis;
};
