// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <cstdint>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QVX_MemComboSpinBox;
class QVX_Settings;
class SplitButton;

// The "File Format" page of the storage dialogs: the storage format of
// acquisition files and the split of files by size or by number of samples.
// It loads from and stores into the application settings only when its owner
// asks; the owner connects the format list's currentIndexChanged itself
// (between vAddFormatEntries and vSelectFormat) and reacts to the format.
// The size row and the samples row are enabled exactly while their radio
// button is checked; the Samples/Time toggle only while there is a card
// whose clock converts samples into time. GUI thread only.
class QVX_StorageFormatPage : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_StorageFormatPage(QWidget* poParent = nullptr);

    // "Quvex6" (1), "Pure binary" (16), "Wave" (17), the format numbers as
    // item data.
    void vAddFormatEntries();
    // Makes the entry of the format current; no entry is current when no
    // entry carries it.
    void vSelectFormat(int32_t lFormat);
    // The format number of entry lIndex, 0 for no entry (index -1).
    int32_t lGetFormat(int lIndex) const;
    int32_t lGetCurrentFormat() const;

    // The split part from the settings: the sample-count box (4096 to 2^32
    // samples in steps of 4096, the first card's clock for its time display,
    // shown in samples), the size box and the radio button of the stored
    // split. Call once.
    void vLoadSplit(const QVX_Settings* poSettings);
    // The split sizes of the checked radio button into the settings (0 for
    // the other one, both 0 for "Do not split").
    void vStoreSplit(QVX_Settings* poSettings) const;

    QGroupBox* poGroupFileFormat;
    QComboBox* poComboFileFormat;
    QGroupBox* poGroupSplit;
    QRadioButton* poRadioButtonSplitDisable;
    QRadioButton* poRadioButtonSplitSize;
    QLabel* poLabelMaxFileSize;
    QDoubleSpinBox* poSpinBoxMaxFileSize;
    QRadioButton* poRadioButtonSplitSamples;
    QLabel* poLabelMaxFileSamples;
    QVX_MemComboSpinBox* poComboSpinBoxFileSizeSamples;
    SplitButton* poButtonSampleToTime;
    // The three split radio buttons; its buttonClicked tells a click on any.
    QButtonGroup* poButtonGroupSplit;

private:
    bool m_bHasClock = false;
};
