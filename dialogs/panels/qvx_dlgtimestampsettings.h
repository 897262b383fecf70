// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGTIMESTAMPSETTINGS_H
#define QVX_DLGTIMESTAMPSETTINGS_H

#include "widgets/qvx_helpdocumentavailable.h"
#include "widgets/qvx_setupdialog.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class QVX_ClockComboSpinBox;
class QVX_Settings;
class QVX_SettingTimestamp;
class QVX_SettingTrigger;

// Page of the "Timestamp" dock: timestamp mode, counter mode, reference clock
// and its time-out, synchronous XIO and trigger-source acquisition of the
// current card. Offers only what the card reports; every change is written
// into the card's timestamp setting at once and announced with
// sigTimestampSettingsChanged. GUI thread only.
class QVX_DlgTimestampSettings : public QVX_SetupDialog, public QVX_HelpDocumentAvailable
{
    Q_OBJECT

public:
    QVX_DlgTimestampSettings(QVX_Settings *poSettings, QWidget *poParent = nullptr);

    // Sets the page's texts again after a language change; the XIO box's text
    // follows the current card's series.
    void vRetranslate();
    void showHelpDocument() override;

Q_SIGNALS:
    void sigResetTimestamp();
    void sigTimestampSettingsChanged();

public Q_SLOTS:
    // Brings the page up to date with the current card; with bInitSettings the
    // card's offered modes are read again, and a card other than the one edited
    // so far first gets its predecessor's mode set to "Off".
    void slUpdate(bool bInitSettings);
    void slUpdate() { slUpdate(true); }
    void slModeChanged(int lIdx);
    void slCntChanged(int lIdx);
    void slDioplexChanged(bool bChecked);
    void slTriggerSourceInfoChanged(bool bChecked);
    // Hz, clamped to 1 ... 1000 before it is stored as a whole number.
    void slRefClkChanged(double dRefClk);
    void slRefClkTimeoutChanged(int lTimeout);

protected:
    // Key presses the page does not use go to the main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;

private:
    void vSetupForm();
    void vSetModeBits(uint32_t dwMask, uint32_t dwValue);

    QVBoxLayout *vboxLayout = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *poLabelMode = nullptr;
    QLabel *poLabelTSCnt = nullptr;
    QComboBox *poComboBoxTSMode = nullptr;
    QComboBox *poComboBoxTSCnt = nullptr;
    QPushButton *poPushButtonReset = nullptr;
    QGridLayout *gridLayout1 = nullptr;
    QLabel *poLabelRefClkTimeout = nullptr;
    QLabel *poLabelRefClk = nullptr;
    QSpinBox *poSpinBoxRefClkTimeout = nullptr;
    QVX_ClockComboSpinBox *poClkComboSpinBoxRefClk = nullptr;
    QCheckBox *poCheckBoxDioplex = nullptr;
    QCheckBox *poCheckBoxTriggerSourceInfo = nullptr;

    // The timestamp setting of the card the page edits, looked up anew on
    // every use (the settings may rebuild their card objects); null without.
    QVX_SettingTimestamp *poEdited() const;

    QVX_Settings *m_poSettings = nullptr;
    // In-use index of the card the page edits; -1 before the first update.
    int32_t m_lEditedCard = -1;
};

#endif
