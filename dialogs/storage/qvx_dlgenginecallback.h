// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "qvxe_source/qvxe_structs.h"
#include "widgets/qvx_dialog.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QVX_ClockComboSpinBox;
class QVX_MemComboSpinBox;
class QVX_PrefixSpinBox;

// "Basic file setup": the import-parameter dialog through which the engine
// asks for the layout of a header-less ASCII, pure binary or WAVE file. It
// shows only the entries asked for; the caller presets and reads the entries
// directly (choices by item value) and runs the dialog modally. While channel
// counts are asked, OK waits for values that can describe a file. An accepted
// dialog becomes the last import settings of the program run, which
// "Restore last setup" brings back. GUI thread only.
class QVX_DlgEngineCallback : public QVX_Dialog
{
    Q_OBJECT

public:
    // sFileName in native separators; bNoTimeBasedCounts: neither channel
    // count is asked; bAutoLength: a length of 0 and a post-trigger count of
    // -1 stand for "Auto".
    QVX_DlgEngineCallback(const QString& sFileName, bool bNoTimeBasedCounts, bool bAutoLength,
                          QWidget* poParent);

    // Show or hide a count with its label; showing also shows its group
    // (hiding never hides the group).
    void vShowNumAnalogChannels(bool bShow);
    void vShowNumDigitalChannels(bool bShow);
    void vShowNumFFTChannels(bool bShow);
    // Shows or hides an entry of poFormLayout together with its label.
    void vShowEntry(QWidget* poEntry, bool bShow);
    // A non-zero count ticks its own group and unticks the other one.
    void vSetNumAnalogChannels(uint32_t dwCount);
    void vSetNumDigitalChannels(uint32_t dwCount);
    void vSetNumFFTChannels(uint32_t dwCount);
    // ASCII setup word: values bits 0-3, columns 8-15, format 16-23, line
    // end 24-27; each part selects its choice by item value.
    void vSetASCIISetup(uint32_t dwSetup);
    uint32_t dwGetASCIISetup() const;
    void vSetClip(bool bClip);
    bool bGetClip() const;

    // Asks with the dialog on the GUI thread: shows the entries the record's
    // mask selects, presets them from the record (levels in volts), runs the
    // dialog modally over the active window and, when accepted, writes the
    // answers back and returns true; cancelled, the record stays unchanged.
    static bool bAskImportParameters(ST_QVXE_IMPORTPARAM* poParam);
    // Makes bAskImportParameters the import question of data file records.
    static void vRegisterImportQuestion();

    QGroupBox* poGroupBoxFilename;
    QLabel* poLabelFilename;
    QScrollArea* poScrollArea;
    QGroupBox* poGroupBoxTimeBasedChannels;
    QSpinBox* poSpinBoxAnalogChannels;
    QSpinBox* poSpinBoxDigitalChannels;
    QGroupBox* poGroupBoxFrequencyBasedChannels;
    QSpinBox* poSpinBoxFFTChannels;
    QFormLayout* poFormLayout;
    // Sample counts: 0 ... 2^32 (the post-trigger count from -1, "Auto").
    QVX_MemComboSpinBox* poComboSpinBoxLength;
    QVX_MemComboSpinBox* poComboSpinBoxSegment;
    QVX_MemComboSpinBox* poComboSpinBoxPost;
    QVX_MemComboSpinBox* poComboSpinBoxTrigDelay;
    // Hz, 1 kHz ... 100 GHz.
    QVX_ClockComboSpinBox* poClkComboSpinBoxSamplerate;
    QComboBox* poComboBoxResolution;
    QSpinBox* poSpinBoxMaxADCValue;
    QComboBox* poComboBoxCoding;
    QComboBox* poComboBoxSorting;
    QVX_PrefixSpinBox* poPrefixSpinBoxLevelMax;  // V
    QVX_PrefixSpinBox* poPrefixSpinBoxLevelMin;  // V
    QComboBox* poComboBoxFFTUnit;
    QGroupBox* poGroupBoxASCII;
    QComboBox* poComboBoxASCIIValue;
    QComboBox* poComboBoxASCIIColumn;
    QComboBox* poComboBoxASCIIFormat;
    QComboBox* poComboBoxASCIINewline;
    QSpinBox* poSpinBoxASCIILineSkip;
    QSpinBox* poSpinBoxASCIIColumnSkip;
    QGroupBox* poGroupBoxFlags;
    QCheckBox* poCheckBoxClip;
    QPushButton* poPushButtonRestoreLastSettings;
    QDialogButtonBox* poButtonBox;

    // Forgets the last import settings, as at program start.
    static void vForgetLastSettings();

public Q_SLOTS:
    // Stores the last import settings, then accepts.
    void slAccept();
    // OK only with a channel count, a sample rate, a selection in every
    // shown and enabled choice that needs one, and Max and Min not both 0.
    void slEnableOk();
    void slUpdateTypeDependingEntries();
    void slUpdateMaxADC();
    // A new column layout of ASCII values: the analog count follows the
    // columns that are no channels.
    void slUpdateNumAnalogChannels(int lIndex);
    // The clicked group keeps its state, the other takes the opposite one.
    void slUpdateChannelGroups(bool bChecked);
    void slRestoreLastSettings();

protected:
    void showEvent(QShowEvent* poEvent) override;

private:
    void vBuildForm(bool bAutoLength);
    void vEnableEntry(QWidget* poEntry, bool bEnable);
    static void vWriteBack(const QVX_DlgEngineCallback& roDlg, ST_QVXE_IMPORTPARAM* poParam);

    // The value-column type last in effect (item value of "Values").
    uint32_t m_dwValueType = 0x1;
    bool m_bValidate = false;

    QLabel* m_poLabelAnalogChannels = nullptr;
    QLabel* m_poLabelDigitalChannels = nullptr;
    QLabel* m_poLabelFFTChannels = nullptr;
};
