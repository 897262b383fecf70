// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "widgets/qvx_dialog.h"

class QPushButton;
class QVX_Channel;

// The easy generator: a modeless dialog with exactly one instance. For now
// only its Start/Stop button, which the acquisition control releases when a
// run ends in an abort or an error.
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

    // Reads the generator's signals and settings from an easy-generator
    // setup file; with bApplyInUse the signals are also put on the outputs
    // in use (a project that kept the generated signals applies those
    // itself). Reads nothing yet: the generator has no signals of its own.
    void vLoadSetup(const QString& sPath, bool bApplyInUse);
    // Writes the generator's setup as an easy-generator setup file. For now
    // it holds only "InUse" (false: the generator drives no outputs yet).
    // False when the file could not be written.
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
    void sigSignalGeneratorShown(bool bShown);
    // The generator changed output settings of the cards.
    void sigHWSettingsChanged();
    void sigStartHW();
    void sigStopHW();

private:
    explicit QVX_DlgSignalGenerator(QWidget* poParent);
    ~QVX_DlgSignalGenerator() override;

    static QVX_DlgSignalGenerator* s_poInstance;
    QPushButton* m_poButtonStartStop = nullptr;
};
