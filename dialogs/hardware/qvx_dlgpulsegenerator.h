// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGPULSEGENERATOR_H
#define QVX_DLGPULSEGENERATOR_H

#include <cstdint>
#include <memory>

#include "widgets/qvx_helpdocumentavailable.h"
#include "widgets/qvx_setupdialog.h"

class PulseGenDelegate;
class QVX_Device;
class QVX_PulseGenModel;
class QVX_SettingObject;
class QVX_SettingPulseGenerator;

namespace Ui {
class QVX_DlgPulseGenerator;
}

// Page of the "Pulse Generator" dock: the four pulse generators of one card
// in a table (QVX_PulseGenModel with PulseGenDelegate), shown as signal
// (frequency, duty cycle, delay time) or as clock counts, and the buttons
// that start, stop and trigger them.
//
// Edits go straight into the card's QVX_SettingPulseGenerator and are
// announced with sigNotifySettingsChanged; while the generators run (the
// start/stop button is checked) every edit restarts them (sigStopPulseGen,
// then sigStartPulseGen). The page never calls the engine: the main window
// connects its signals to the acquisition control. GUI thread only.
class QVX_DlgPulseGenerator : public QVX_SetupDialog, public QVX_HelpDocumentAvailable
{
    Q_OBJECT

public:
    // poDevice is the card whose generators the page sets (not owned; a null
    // card gives an empty table).
    QVX_DlgPulseGenerator(QVX_Device *poDevice, QWidget *poParent = nullptr);
    ~QVX_DlgPulseGenerator() override;

    // Sets the page's texts again after a language change.
    void vRetranslate();
    // F1: "pulsegeneratordialog.html".
    void showHelpDocument() override;

    // The view choice kept in setup files: true "Show as signal", false
    // "Show as samples".
    bool bGetShowAsSignal() const;
    void vSetShowAsSignal(bool bShowAsSignal);

Q_SIGNALS:
    void sigMultiPurposeChanged(uint32_t dwDevIdx, QVX_SettingObject *poSetting);
    void sigStartPulseGen();
    void sigStopPulseGen();
    void sigTriggerPulseGen();

public Q_SLOTS:
    // Shows the setting's current values (the argument is not used).
    void slUpdate(bool bInitSettings);
    void slStartStopButtonClicked(bool bChecked);
    void slTriggerButtonClicked();
    void slColumnHeaderClicked(int lSection);
    void slRestartIfRunning();

protected:
    // Key presses the page does not use go to the main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;
    // A wheel turn over the selected cell steps its value; elsewhere the
    // event goes on to the parent.
    void wheelEvent(QWheelEvent *poEvent) override;

private:
    std::unique_ptr<Ui::QVX_DlgPulseGenerator> m_poUi;
    QVX_PulseGenModel *m_poModel = nullptr;
    PulseGenDelegate *m_poDelegate = nullptr;
};

#endif
