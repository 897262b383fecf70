// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSettings;
class QSlider;
class QSpinBox;
class QVX_ClockComboSpinBox;
class QVX_DevAOChannel;

// How an analog output drives its connector: the user data of the page's
// output-type entries, and the values the setup file stores.
enum OUTPUT_TYPE : int {
    OUTPUT_SINGLE_ENDED = 2,  // "Single-ended", or "SE+" on an output without partner
    OUTPUT_SE_MINUS = 3,      // "SE-"
    OUTPUT_DIFFERENTIAL = 4,  // "Differential" or "Diff"
    OUTPUT_DOUBLE = 128,      // "Double Out"
};
Q_DECLARE_METATYPE(OUTPUT_TYPE)

// The easy generator's tab page of one analog output: whether the output
// takes part, its signal frequency (a fraction of the base frequency the
// dialog sets as presets), the waveform with its options, filter, output
// type and stop level. The page only holds and shows the values: the dialog
// reads the widgets below for the synthesis, the setup file goes through
// vWriteSetup/vReadSetup. Every edit but the stop level emits
// sigSetupChanged, which restarts a running card; changing only the stop
// level does not. The channel is not owned. GUI thread only.
class QVX_DlgSignalGeneratorWaveformSetup : public QWidget
{
    Q_OBJECT

public:
    // Waveform indices: the user data of the list entries.
    enum Waveform : int { kSine = 0, kRect, kTriangle, kSawtooth, kSinc, kLevel, kWaveformCount };

    QVX_DlgSignalGeneratorWaveformSetup(QVX_DevAOChannel* poChannel, QWidget* poParent);

    QVX_DevAOChannel* poGetChannel() const { return m_poChannel; }
    // Follows the Enabled box; kept while the box shows no check box.
    bool bIsEnabled() const { return m_bEnabled; }
    bool bIsOffsetAvailable() const { return m_bOffsetAvailable; }

    // True while the generator is idle. False while it runs: the Enabled box
    // loses its check box and title and stays usable only when it was
    // checked, so only taking-part outputs can be edited; copying is off.
    void vSetEditable(bool bEditable);
    // Selects the output-type entry with this value; none for a value the
    // box lacks. Emits nothing.
    void vSetOutputType(int lType);
    // The selected entry's value; -1 when none is selected.
    OUTPUT_TYPE eGetOutputType() const;
    // Title and rows of the options box for waveform lIndex (0 to 5);
    // another index changes nothing.
    void vShowWaveformOptions(int lIndex);
    // The waveform index of the current list entry; -1 without one.
    int lGetWaveform() const;
    // The stop level of the selected entry (2, 4, 8 or 16).
    int lGetStopLevel() const;

    // The page's keys with index n ("Enabled<n>", ... in the general part
    // and the group "WaveFormSetup<n>") in a settings file, and back.
    // Reading takes the defaults for missing keys, limits every value to
    // its box's range, leaves waveform, output type and stop level as they
    // are for a value they do not offer, and announces the Enabled box's
    // state; its widget changes announce themselves as edits.
    void vWriteSetup(QSettings* poSettings, int n) const;
    void vReadSetup(QSettings* poSettings, int n);

    // The form; the dialog reads the values for the synthesis.
    QGroupBox* poGroupBox = nullptr;
    QPushButton* poPushButtonCopySettings = nullptr;
    QLabel* poLabelSignalFrequency = nullptr;
    QVX_ClockComboSpinBox* poClkComboSpinBox = nullptr;
    QLabel* poLabelFilter = nullptr;
    QComboBox* poComboBoxFilter = nullptr;
    QLabel* poLabelOutputType = nullptr;
    QComboBox* poComboOutputType = nullptr;
    QListWidget* poWaveformList = nullptr;
    QGroupBox* poGroupWaveformOptions = nullptr;
    QLabel* poLabelPhaseShift = nullptr;
    QSlider* poSliderPhaseShift = nullptr;
    QSpinBox* poSpinBoxPhaseShift = nullptr;
    QLabel* poLabelAmplitude = nullptr;
    QSpinBox* poSpinBoxAmplitude = nullptr;
    QLabel* poLabelOffset = nullptr;
    QSpinBox* poSpinBoxOffset = nullptr;
    QLabel* poLabelHighLevelRatioRect = nullptr;
    QSpinBox* poSpinBoxHighLevelRatioRect = nullptr;
    QLabel* poLabelRisingTriangle = nullptr;
    QSpinBox* poSpinBoxRisingTriangle = nullptr;
    QLabel* poLabelLevel = nullptr;
    QSpinBox* poSpinBoxLevelLevel = nullptr;
    QLabel* poLabelSamplesEdge = nullptr;
    QSpinBox* poSpinBoxSamplesEdge = nullptr;
    QLabel* poLabelDirection = nullptr;
    QComboBox* poComboBoxDirection = nullptr;
    QLabel* poLabelStopLevel = nullptr;
    QComboBox* poComboStopLevel = nullptr;
    QLabel* poLabelInvert = nullptr;
    QCheckBox* poCheckBoxInvert = nullptr;

Q_SIGNALS:
    void sigSetupChanged();
    // After a click on the Enabled box, with its new state.
    void sigEnableChanged(bool bEnabled);
    void sigCopySettingsToOtherChannels();
    // The user chose another output type (never from vSetOutputType).
    void sigSetOutputType(QVX_DevAOChannel* poChannel, OUTPUT_TYPE eOutputType);

private Q_SLOTS:
    void slSelectWaveform(QListWidgetItem* poClickedItem);
    void slOutputTypeChanged();
    void slSetEnabled(bool bEnabled);

private:
    void vBuildForm();
    void vFillChoices();
    void vConnect();

    QVX_DevAOChannel* m_poChannel;
    bool m_bOffsetAvailable = false;
    bool m_bEnabled = true;
    QMetaObject::Connection m_oOutputTypeConnection;
};
