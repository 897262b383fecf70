// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGMODEOUTPUTSETTINGS_H
#define QVX_DLGMODEOUTPUTSETTINGS_H

#include <QList>
#include <QMetaObject>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "settings/qvx_settingmem.h"
#include "settings/qvx_settingmode.h"
#include "settings/setupfile/modeoutputsetup.h"
#include "dialogs/hardware/qvx_modepage.h"

class DelegateTableWidgetModeOutput;
class QVX_MemComboSpinBox;
class QVX_Settings;
class QDoubleSpinBox;

struct TableWidgetModeState;

namespace Ui {
class DlgModeOutputSettings;
}

// What a first slUpdate(true) reads, kept while the page is not built:
// the memory setting the page shows (card 0's with one card, else the
// common one), the mode setting and the card count as they were at the
// last update with bInitSettings, and the sample rate of the last
// update that had a clock. Such an update found no output channel on.
struct ModeOutputInitSource
{
    QVX_SettingMem oMem;
    QVX_SettingMode oMode;
    bool bInitSeen = false;
    bool bSingleDevice = false;
    bool bHasRate = false;
    uint64_t qwSampleRate = 0;
};

// Replay (output) mode page of the "Output Mode" dock: the replay modes the
// generator cards offer, one stacked value page per mode with its memory,
// loops, segment, segments or gates values, the sample/time switch and the
// amplifier option.
//
// Edits go into the one QVX_SettingMode and the memory settings (card 0's
// with one card, else the common one and then every card's) and out through
// sigModeSettingsChanged and sigMemSettingsChanged; the control writes the
// cards and answers with slUpdate(false). GUI thread only.
class QVX_DlgModeOutputSettings : public QVX_ModePage
{
    Q_OBJECT

public:
    // poSettings null takes the settings singleton.
    explicit QVX_DlgModeOutputSettings(QVX_Settings *poSettings, QWidget *poParent = nullptr);
    ~QVX_DlgModeOutputSettings() override;

    // Sets the page's texts again after a language change.
    void vRetranslate();

    // List text and stacked page of a replay mode code; empty / -1 for others.
    static QString sModeText(uint32_t dwMode);
    static int lModePage(uint32_t dwMode);
    // The largest FIFO Single total the cards can replay (loops x memory,
    // saturated at the largest 64-bit count).
    static int64_t llFifoMaximum(const QVX_SettingMem &oMem);
    // Splits a FIFO Single total into segment size and loops (0 continuous).
    // Returns false (and leaves the setting alone) when no allowed segment fits.
    static bool bSplitFifoTotal(QVX_SettingMem &oMem, int64_t llTotal);

    uint32_t dwGetMode() const { return m_dwMode; }

    // Applies one value of one kind (0 memory, 1 segment, 4 loops, 8 number
    // of segments) to one memory setting by the rules of the current mode.
    void vWriteToMemObject(int64_t llValue, QVX_SettingMem *poMem, int lType);
    // The same on the memory setting of every card in use, in card order.
    void vWriteToAllMemObjects(int64_t llValue, int lType);

    // One row per card in use, one column per kind (0 Mem, 3 Loop, 4 Segment,
    // 8 number of segments).
    void vBuildModeTable(const QList<int> &llKinds);
    // Rewrites one card's row from its memory setting in the current display.
    void vUpdateTableRow(int lRow);

    ModeOutputSetup oGetDialogState() const;
    void vSetDialogState(const ModeOutputSetup &oState);

    // Whether an update would write a setting or send a signal (an output
    // channel is on, or bInitSettings changes the amplifier option), so
    // that only a built page may take it; false when it leaves all alone.
    static bool bUpdateWrites(const QVX_Settings &oSettings, bool bInitSettings);
    // Keeps in roSource what the update of bInitSettings would read (false
    // for an update that bUpdateWrites says a page must take).
    static void vKeepInitSource(const QVX_Settings &oSettings, bool bInitSettings, ModeOutputInitSource &roSource);
    // A page built after such updates takes them as one: the last one with
    // bInitSettings from oSource, without writing a setting or a signal.
    void vUpdateFrom(const ModeOutputInitSource &oSource);

Q_SIGNALS:
    void sigModeSettingsChanged();
    void sigMemSettingsChanged();

public Q_SLOTS:
    void slUpdate(bool bInitSettings);
    void slUpdate();
    void slModeSelected(int lIndex);
    void slIndivSettings(bool bState);
    void slMemComboBoxChanged(qlonglong llValue, int lType);
    void slLoopValueChanged(double dValue);
    void slNumSegmentsChanged(double dValue);
    void slSetSampleOrTimeMode(int lState);
    void slAmplifierSelected(bool bState);
    void slSetSampleToTimeIndiv(int lState);
    void slUpdateTableWidget(QWidget *poWidget);
    void slHorizontalHeaderSectionClicked(int lIndex);

private:
    QVX_SettingMem *poPageMem() const;
    bool bAnyOutputEnabled() const;
    void vShowModePage(uint32_t dwMode);
    void vApplyMode();
    void vConnectValueSignals(bool bConnect);
    void vSetupSampleTimeButtons();
    QList<QVX_MemComboSpinBox *> loMemBoxes() const;
    // Loads ranges and values of every page (true) or the current one.
    void vLoadModePages(bool bAll);
    // Reloads the current page from card 0 after a memory box change.
    void vUpdateModePage();
    void vLoadFifoSingleRange(const QVX_SettingMem &oMem, uint32_t dwStep);

    // A mode page's values to the page's card (fnPage) and, with several
    // cards, each value with its type code to every card.
    void vSetRepValues(std::initializer_list<std::pair<int64_t, int>> aoValues,
                       const std::function<void(QVX_SettingMem &)> &fnPage);
    // A loop (lType 4) or segment count (8) box changed.
    void vCountValueChanged(double dValue, int lType);
    void vSetRepStdSingle();
    void vSetRepStdContinuous();
    void vSetRepStdSingleRestart();
    void vSetRepStdMulti();
    void vSetRepStdGate();
    void vSetRepFifoSingle();
    void vSetRepFifoMulti();
    void vSetRepFifoGate();

    void vSetupTable();
    // The per-card table of the current mode, columns by the common flags.
    void vSetRepStdSingleIndiv();
    void vSetRepStdLoopIndiv();
    void vSetRepStdMultiIndiv();
    void vSetRepFifoIndiv();
    void vSetRepFifoGateIndiv();
    QString sCellText(int lRow, int lKind, bool bTime) const;

    std::unique_ptr<Ui::DlgModeOutputSettings> m_poUi;
    QVX_Settings *m_poSettings = nullptr;
    QVX_SettingMode *m_poMode = nullptr;
    bool m_bSingleDevice = false;
    bool m_bIndividual = false;
    uint32_t m_dwMode = 0x100;
    uint32_t m_dwPrevMode = 0;
    int m_lSampleToTimeIndiv = 0;
    QList<QMetaObject::Connection> m_loValueConnections;
    std::unique_ptr<TableWidgetModeState> m_poTableState;
    DelegateTableWidgetModeOutput *m_poDelegate = nullptr;
    QList<int> m_llColumnKinds;
    // Set while vUpdateFrom runs: the update reads it instead of the settings.
    ModeOutputInitSource *m_poSource = nullptr;
};

#endif
