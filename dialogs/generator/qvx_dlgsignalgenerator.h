// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "widgets/qvx_dialog.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QVX_Channel;
class QVX_ClockComboSpinBox;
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
// common base frequency and the Start/Stop button. It owns its pages and
// its data thread and reaches the cards only through its signals, which
// the main window connects to the acquisition control and the output
// channel dock.
//
// Everything here runs on the GUI thread. The data thread reports through
// queued signals; its work lists are changed only while it does not work.
class QVX_DlgSignalGenerator : public QVX_Dialog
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

    // Reads the generator's signals and settings from an easy-generator
    // setup file; with bApplyInUse the signals are also put on the outputs
    // in use (a project that kept the generated signals applies those
    // itself). Reads nothing yet.
    void vLoadSetup(const QString& sPath, bool bApplyInUse);
    // Writes the generator's setup as an easy-generator setup file. For now
    // it holds only "InUse" (false). False when the file could not be
    // written.
    bool vStoreSetup(const QString& sPath);

public Q_SLOTS:
    // n != 0: the button is released and reads "Start"; n = 0: pressed,
    // reading "Stop". Starts or stops nothing.
    void slUpdateStartButton(int n);
    // A channel the generator replays was renamed; nothing to update yet.
    void slChNameChanged(QVX_Channel* poChannel);
    // The main window's Singleshot, Stop and Abort were used while the
    // generator is open; the generator follows them once it drives outputs.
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

private Q_SLOTS:
    // Keeps every page at the same fraction (1, 1/2, 1/4 or 1/8) of the
    // new base frequency.
    void slBaseFrequencyChanged(double dFrequency);

private:
    explicit QVX_DlgSignalGenerator(QWidget* poParent);
    ~QVX_DlgSignalGenerator() override;

    void vBuildForm();
    // One page per analog output of the generator cards, in card order.
    void vCreateChannelTabs();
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
