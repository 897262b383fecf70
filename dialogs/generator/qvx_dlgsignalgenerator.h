// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "dialogs/generator/qvx_dlgsignalgeneratorwaveformsetup.h"
#include "interface/qvx_controlpeers.h"
#include "widgets/qvx_dialog.h"

class QCheckBox;
class QDialogButtonBox;
class QSettings;
class QTimer;
class QLabel;
class QPushButton;
class QTabWidget;
class QVX_Channel;
class QVX_ClockComboSpinBox;
class QVX_DevAOChannel;
class QVX_DlgSignalGeneratorWaveformSetup;
class QVX_SettingClk;
class QVX_SettingMem;
class QVX_SettingMode;
class QVX_Settings;
class QVX_SignalGeneratorDataThread;

// The easy generator: a modeless dialog with exactly one instance that
// replays standard waveforms on the analog outputs of the generator cards
// (and square waves of halving frequency on their digital outputs). One
// tab page per analog output (QVX_DlgSignalGeneratorWaveformSetup), a
// common base frequency, the Start/Stop button and setup files (".qvxeas").
// It owns its pages and its data thread and reaches the cards only through
// its signals, which the main window connects to the acquisition control
// and the output channel dock. While the card runs, edits on the pages
// regenerate the signals and restart the card 200 ms after the last one.
//
// Everything here runs on the GUI thread. The data thread reports through
// queued signals, an error before the suspension. A generation handed to it
// keeps the busy flag until its suspension has been received; its work
// lists are emptied and refilled only then, so a Start or a restart asked
// for meanwhile waits for it.
class QVX_DlgSignalGenerator : public QVX_Dialog, public QVX_GeneratorButton
{
    Q_OBJECT

public:
    // The one instance; the first call creates it with the topmost ancestor
    // of the application's active window as parent (none without one). It
    // lives until that parent is deleted. GUI thread.
    static QVX_DlgSignalGenerator* poGetInstance();
    // The instance when it exists, without creating one.
    static QVX_DlgSignalGenerator* poGetExistingInstance() { return s_poInstance; }

    QPushButton* poGetStartButton() const { return m_poButtonStartStop; }
    // The pages in tab order: page j belongs to the j-th analog output
    // counted over the generator cards in use.
    const std::vector<QVX_DlgSignalGeneratorWaveformSetup*>& voGetPages() const { return m_vpoPages; }
    // The last generation's channels: one per page (null for a disabled
    // page), then the bit channels. Owned by the settings model.
    const std::vector<QVX_Channel*>& voGetGeneratedChannels() const { return m_vpoGeneratedChannels; }
    // The worker that writes the generated signals (owned).
    QVX_SignalGeneratorDataThread* poGetDataThread() const { return m_poDataThread; }
    // False when the master card's clock mode 0 runs at fixed rates only.
    bool bIsVariableClock() const { return m_bVariableClock; }

    // From the base frequency and the pages: searches one sample rate and
    // memory size for all generator cards, sets the output channels, the
    // clock, memory and mode settings, makes or reuses the generated
    // channels and hands their waveform records to the data thread, whose
    // lists the caller has emptied (the thread must not be working). The
    // caller starts the thread. False after an error box, with nothing
    // handed over.
    bool bGenerateData();
    // The smallest of n, 2n, 3n, ... (at most 101 multiples) that 32
    // divides; 0 when none of them does.
    static uint32_t dwMultipleOf32(int n);

    // Reads an easy-generator setup file into new pages: base frequency,
    // digital bits and every existing tab's keys, each value limited to its
    // box; the title shows the file's name. With bApplyInUse (a project
    // that kept no data of the generated signals) and "InUse" true, the
    // signals are generated again and assigned to the outputs once the data
    // thread has written them; the card is not started. A running card
    // restarts through the page edits.
    void vLoadSetup(const QString& sPath, bool bApplyInUse);
    // Stops a running card, then writes the setup file. False (after a box
    // naming the file) when it could not be written.
    bool vStoreSetup(const QString& sPath);
    // Asked before a Start generates and before a generation starts the
    // card; true means the program refused the start and has said so: the
    // button is released and nothing is assigned or started. The main
    // window that wires the dialog sets it.
    void vSetStartRefused(std::function<bool()> fnRefused) { m_fnStartRefused = std::move(fnRefused); }

public Q_SLOTS:
    // n != 0: the button is released and reads "Start"; n = 0: pressed,
    // reading "Stop". Starts or stops nothing; the pages are editable
    // exactly when the button is released.
    void slUpdateStartButton(int n);
    // An output was renamed: its tab follows.
    void slChNameChanged(QVX_Channel* poChannel);
    // The main window's Singleshot (when its action is checked), Stop and
    // Abort while the generator is open: the button follows.
    void slMainStartButtonClicked();
    void slMainStopOrAbortButtonClicked();

Q_SIGNALS:
    // The generated channels to replay on the outputs (not owned; valid
    // during the emission only).
    void sigAssignToOutput(std::vector<QVX_Channel*>* pvpoChannels);
    void sigSetChCalcProgress(const QString& sChannel, unsigned int dwPercent);
    // The generator changed output, clock, memory or mode settings; the
    // receivers write them to the cards before the emission returns, so
    // the master clock's effective rate is current afterwards.
    void sigHWSettingsChanged();
    void sigStartHW();
    void sigStopHW();
    void sigSignalGeneratorShown(bool bShown);

protected:
    void closeEvent(QCloseEvent* poEvent) override;
    void showEvent(QShowEvent* poEvent) override;
    void hideEvent(QHideEvent* poEvent) override;
    // Escape closes the way the close button does: a running card stops.
    void reject() override;

private Q_SLOTS:
    void slGenerateDataAndStart();
    // Keeps every page at the same fraction (1, 1/2, 1/4 or 1/8) of the
    // new base frequency.
    void slBaseFrequencyChanged(double dFrequency);
    // The data thread suspended: the generation is complete (or failed).
    void slStartCard();
    void slDataGenerationError(uint dwError);
    void slRestartCard();
    void slStoreSetup();
    void slRestoreSetup();
    void slCopySettingsToOtherChannels();
    void slMarkSetupChanged();
    void slCheckNumEnabledCh();
    void slUpdateTabIcon(bool bEnable);
    void slSetOutputType(QVX_DevAOChannel* poDevAOChannel, OUTPUT_TYPE eOutputType);

private:
    // What a generation is for once the thread has written it.
    enum class Purpose { kStart, kApply };

    explicit QVX_DlgSignalGenerator(QWidget* poParent);
    ~QVX_DlgSignalGenerator() override;

    // The acquisition control's reset after a stop or a failed start: the
    // start button of a visible dialog reads "Start" again.
    void vResetStartButton() override;

    void vBuildForm();
    // One page per analog output of the generator cards, in card order;
    // pages there are go first.
    void vCreateChannelTabs();
    // Empties the thread's lists, generates and wakes the thread; false
    // after the synthesis's box. Only while the thread is not busy.
    bool bHandOver(Purpose ePurpose);
    // A generation for ePurpose now, or once the busy thread has reported.
    void vRequestGeneration(Purpose ePurpose);
    void vSetButton(bool bPressed, const QString& sText);
    void vSetPagesEditable(bool bEditable);
    void vStopIfRunning();
    // True, with the button released and the pages editable again, when the
    // program refuses the start now.
    bool bStartRefused();
    int lPageIndex(const QObject* poPage) const;
    // Rate R, samples per base period d and memory size M for base
    // frequency dF; M is 0 when nothing fits.
    void vSearchVariableClock(double dF, uint64_t& rqwRate, double& rdPeriod, int64_t& rllMem);
    void vSearchFixedRate(double dF, uint64_t& rqwRate, double& rdPeriod, int64_t& rllMem) const;
    void vShowCritical(const QString& sTitle, const QString& sText);

    static QVX_DlgSignalGenerator* s_poInstance;

    QVX_Settings* m_poSettings;
    QVX_SettingClk* m_poMasterClk = nullptr;
    QVX_SettingMem* m_poMem = nullptr;
    QVX_SettingMode* m_poMode = nullptr;
    bool m_bVariableClock = true;
    double m_dBaseFrequency = 100000.0;
    // A generation handed to the thread has not reported back yet.
    bool m_bBusy = false;
    // The pass in progress failed (its error came before its suspension).
    bool m_bPassFailed = false;
    Purpose m_ePurpose = Purpose::kStart;
    // A generation asked for while the thread was busy.
    bool m_bPending = false;
    Purpose m_ePendingPurpose = Purpose::kStart;
    QTimer* m_poRestartTimer = nullptr;
    std::function<bool()> m_fnStartRefused;
    QVX_SignalGeneratorDataThread* m_poDataThread = nullptr;
    std::vector<QVX_DlgSignalGeneratorWaveformSetup*> m_vpoPages;
    std::vector<QVX_Channel*> m_vpoGeneratedChannels;

    QLabel* m_poLabelBaseFrequency = nullptr;
    QVX_ClockComboSpinBox* m_poClkComboSpinBoxBase = nullptr;
    QTabWidget* m_poTabWidget = nullptr;
    QCheckBox* m_poCheckBoxEnableDigitalBits = nullptr;
    QLabel* m_poLabelErrorText = nullptr;
    QPushButton* m_poButtonStartStop = nullptr;
    QPushButton* m_poPushButtonStoreSetup = nullptr;
    QPushButton* m_poPushButtonLoadSetup = nullptr;
    QDialogButtonBox* m_poButtonBox = nullptr;
};
