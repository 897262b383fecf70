// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <cstdint>

#include "qvxe_source/qvxe_structs.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QScrollArea;
class QSpinBox;

// The import-parameter dialog through which the engine asks for the layout
// of a header-less ASCII, pure binary or WAVE file. It shows only the
// entries asked for; the caller presets and reads the entries directly
// (choices by item value) and runs the dialog modally. GUI thread only.
class QVX_DlgEngineCallback : public QDialog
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
    // Sample counts and the sample rate: whole numbers beyond 32 bits.
    QDoubleSpinBox* poComboSpinBoxLength;
    QDoubleSpinBox* poComboSpinBoxSegment;
    QDoubleSpinBox* poComboSpinBoxPost;
    QDoubleSpinBox* poComboSpinBoxTrigDelay;
    QDoubleSpinBox* poClkComboSpinBoxSamplerate;
    QComboBox* poComboBoxResolution;
    QSpinBox* poSpinBoxMaxADCValue;
    QComboBox* poComboBoxCoding;
    QComboBox* poComboBoxSorting;
    QDoubleSpinBox* poPrefixSpinBoxLevelMax;  // V
    QDoubleSpinBox* poPrefixSpinBoxLevelMin;  // V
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
    QDialogButtonBox* poButtonBox;

public Q_SLOTS:
    void slUpdateTypeDependingEntries();
    void slUpdateMaxADC();

protected:
    void showEvent(QShowEvent* poEvent) override;

private:
    void vBuildForm(bool bAutoLength);
    // The clicked group keeps its state, the other takes the opposite one.
    void vUpdateChannelGroups(QGroupBox* poClicked, bool bChecked);
    void vEnableEntry(QWidget* poEntry, bool bEnable);
    static void vWriteBack(const QVX_DlgEngineCallback& roDlg, ST_QVXE_IMPORTPARAM* poParam);

    QLabel* m_poLabelAnalogChannels = nullptr;
    QLabel* m_poLabelDigitalChannels = nullptr;
    QLabel* m_poLabelFFTChannels = nullptr;
};
