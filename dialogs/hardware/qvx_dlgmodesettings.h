// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMetaObject>

#include <cstdint>
#include <memory>

#include "settings/setupfile/modeinputsetup.h"
#include "dialogs/hardware/qvx_modepage.h"

class DelegateTableWidgetMode;
class QVX_MemComboSpinBox;
class QVX_Settings;
class QVX_SettingMem;
class QVX_SettingMode;
struct TableWidgetModeState;

namespace Ui {
class DlgModeSettings;
}

// Acquisition (record) mode page of the "Input Mode" dock: the record modes
// the cards offer, one stacked value page per mode group with its memory,
// trigger-position, segment, loop, ABA and averaging values, the 8-bit and
// TDA options and, in FIFO modes, the maximum acquisition time.
//
// Edits go into the one QVX_SettingMode and the memory settings (card 0's
// with one card, else the common one and then every card's) and out through
// sigModeSettingsChanged and sigMemSettingsChanged; the acquisition control
// writes the cards and answers with slUpdate(false). GUI thread only.
class QVX_DlgModeSettings : public QVX_ModePage
{
    Q_OBJECT

public:
    // poSettings null takes the settings singleton.
    explicit QVX_DlgModeSettings(QVX_Settings *poSettings, QWidget *poParent = nullptr);
    ~QVX_DlgModeSettings() override;

    // Sets the form's texts and tool tips again after a language change.
    void vRetranslate();

    // Applies one changed value (kind 0 memory, 1 segment, 2 pretrigger,
    // 3 posttrigger, 4 loops, 7 averages) to one memory setting by the rules
    // of the current mode and the shown page's lock; every value is written
    // back through the clamping setters. Null does nothing.
    void vApplyMemRules(QVX_SettingMem *poMem, int64_t llValue, int lType);
    // The same on every card's memory setting, then on the common one.
    void vApplyMemRulesToAll(int64_t llValue, int lType);
    // Gives the shown page's boxes the ranges that fit the stored values and
    // shows those values.
    void vUpdateValueRanges();

    // The list text of a record mode code; empty for a code the page does not know.
    static QString sModeText(uint32_t dwMode);
    // The stacked page of a record mode code; -1 for a code the page does not know.
    static int lModePage(uint32_t dwMode);

    uint32_t dwGetMode() const { return m_dwMode; }

    // The page's controls as a setup file keeps them; reading changes nothing.
    ModeDialogState oGetDialogState() const;
    // Puts a stored state back into the controls (clamped by their ranges),
    // without running their value slots, then applies the mode once.
    void vSetDialogState(const ModeDialogState &oState);
    // On while a setup file gives the cards their memory: the page shows
    // the memory settings and never writes its boxes into them.
    void vSetKeepMemory(bool bKeep);

    // One row per card in use, one column per kind (0 Mem, 1 Pre, 2 Post,
    // 3 Loop, 4 Segment, 7 Single pretrigger, 8 number of segments, 9 averages).
    void vBuildModeTable(const QList<int> &llKinds);
    // Rewrites one card's row from its memory setting in the current display.
    void vUpdateTableRow(int lRow);

Q_SIGNALS:
    void sigModeSettingsChanged();
    void sigMemSettingsChanged();
    // The page switched the master card's timestamps on.
    void sigTimestampSettingsChanged();

public Q_SLOTS:
    // true: the cards or all settings were replaced (fills the list, loads
    // the page, connects the value signals); false: applies the mode again.
    void slUpdate(bool bInitSettings);
    void slUpdate();
    void slModeSelected(int lIndex);
    void slMemComboBoxChanged(qlonglong llValue, int lType);
    void slLoopValueChanged(double dValue);
    void slABADividerChanged(int lValue);
    void slNumAveragesChanged(int lValue);
    void sl8BitModeChanged(int lState);
    void slTDAChanged();
    void slDisable8BitModeCheckboxes(bool bDisable);
    void slDisableTDAAveraging(bool bDisable);
    void slIndivSettings(bool bState);
    void slSetSampleToTimeIndiv(int lState);
    void slUpdateTableWidget(QWidget *poWidget);
    void slHorizontalHeaderSectionClicked(int lIndex);

private:
    QVX_SettingMem *poPageMem() const;
    void vShowModePage(uint32_t dwMode);
    void vApplyMode();
    void vConnectValueSignals(bool bConnect);
    void vShowMaxAcqTime(bool bFifo);
    void vAskForTimestamps();
    // Puts the stored values into every stacked page and records the ratios.
    void vLoadPages();
    // The averaging pages' range step of the load: field limits, the count
    // box's range, the averages box and, for block averaging, the TDA boxes.
    void vSetAverageRanges();
    void vSetAverageFIFORanges();
    void vSetBoxcarRanges();
    void vSetBoxcarFIFORanges();
    // The current mode's boxes show the memory setting as it stands.
    void vShowCurrentMemory();
    void vSetupSampleTimeButtons();
    void vTieSampleTimeDisplays();
    void vSetupTable();
    // The per-card table of the current mode, columns by the common flags.
    void vSetupIndiv();
    QString sCellText(int lRow, int lKind, bool bTime) const;

    // What a common-view handler writes: the page's boxes and which values.
    struct PageBoxes
    {
        QVX_MemComboSpinBox *poMem = nullptr;
        QVX_MemComboSpinBox *poSegment = nullptr;
        QVX_MemComboSpinBox *poPre = nullptr;
        QVX_MemComboSpinBox *poPost = nullptr;
        QWidget *poLoop = nullptr;      // QDoubleSpinBox
        QWidget *poAverages = nullptr;  // QSpinBox
    };
    PageBoxes oBoxesOf(int lPage) const;
    void vWritePageValues(QVX_SettingMem &oMem, const PageBoxes &oBoxes) const;
    void vEnableByFlags(const QVX_SettingMem &oMem, const PageBoxes &oBoxes) const;
    QList<QVX_MemComboSpinBox *> loAllMemBoxes() const;

    std::unique_ptr<Ui::DlgModeSettings> m_poUi;
    QVX_Settings *m_poSettings = nullptr;
    QVX_SettingMode *m_poMode = nullptr;
    bool m_bSingleDevice = true;
    bool m_bIndividual = false;
    bool m_bKeepMemory = false;
    uint32_t m_dwMode = 1;
    uint32_t m_dwPrevMode = 0;
    // Where the trigger sits in the memory (Standard Single) or segment, kept
    // while the memory or segment size changes.
    double m_dPreRatioSingle = 0.0;
    double m_dPreRatioSegment = 0.0;
    double m_dPreRatioSegmentFIFO = 0.0;
    // 0 memory or segment, 2 pretrigger, 3 posttrigger locked; -1 no locks.
    int lLockedValue() const;
    double dLoopValue() const;
    void vSetRatio(double &dRatio, int64_t llPart, int64_t llWhole);
    QMetaObject::Connection m_oModeConnection;
    QList<QMetaObject::Connection> m_loValueConnections;
    std::unique_ptr<TableWidgetModeState> m_poTableState;
    DelegateTableWidgetMode *m_poDelegate = nullptr;
    QList<int> m_llColumnKinds;
    int m_lSampleToTimeIndiv = 0;
};
