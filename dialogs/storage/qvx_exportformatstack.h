// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStackedWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;

// The option pages of the export dialog, one per target format, as a
// stack: the form only. Every option combo carries its option value in the
// user role of each entry (the bits of the export option words in
// qvxe_structs.h); the export dialog selects entries by value, reacts to
// them and composes the words. The MAT combos are left empty: the dialog
// fills them when it exports to MAT. GUI thread only.
class QVX_ExportFormatStack : public QStackedWidget
{
    Q_OBJECT

public:
    explicit QVX_ExportFormatStack(QWidget* poParent = nullptr);

    // Shows the page; the stack takes that page's size (not the largest's).
    void vShowPage(QWidget* poPage);

    // Selects the entry whose user-role value is dwValue; none matching
    // clears the selection (index -1).
    static void vSelectByValue(QComboBox* poCombo, uint32_t dwValue);
    // The user-role value of entry lIndex; 0 for no entry.
    static uint32_t dwValueAt(const QComboBox* poCombo, int lIndex);
    // Enables or disables one entry of a combo's list.
    static void vSetEntryEnabled(QComboBox* poCombo, int lIndex, bool bEnabled);
    static bool bIsEntryEnabled(const QComboBox* poCombo, int lIndex);

    // ASCII
    QWidget* poPageASCII;
    QGroupBox* poValueGroupBox;
    QComboBox* poValueComboBox;
    QGroupBox* poColumnGroupBox;
    QComboBox* poColumnComboBox;
    QGroupBox* poDataGroupBox;
    QComboBox* poDataFormatComboBox;
    QGroupBox* poPrecisionGroupBox;
    QSpinBox* poPrecisionSpinBox;
    QGroupBox* poNewlineGroupBox;
    QComboBox* poNewlineComboBox;
    QCheckBox* poPrintChannelHeaderCheckBox;
    QCheckBox* poCheckBoxClipboard;
    // VCD
    QWidget* poPageVCD;
    QComboBox* poVCDAnalogComboBox;
    QComboBox* poVCDDigitalComboBox;
    // Sorting of the pure binary, WAVE and native exports
    QWidget* poPageBinary;
    QGroupBox* poBinaryDataOrgGroupBox;
    QComboBox* poBinaryDataOrgComboBox;
    QWidget* poPageWave;
    QGroupBox* poWaveDataOrgGroupBox;
    QComboBox* poWaveDataOrgComboBox;
    QWidget* poPageQVX;
    QGroupBox* poQVXDataOrgGroupBox;
    QComboBox* poQVXDataOrgComboBox;
    // MAT
    QWidget* poPageMatlab;
    QGroupBox* poGroupMatlabSettings;
    QLabel* poLabelMatlabDataFormat;
    QLabel* poLabelMatlabUnitScaleY;
    QLabel* poLabelMatlabUnitScaleX;
    QComboBox* poComboBoxMatlabDataFormat;
    QComboBox* poComboMatlabUnitScaleY;
    QComboBox* poComboMatlabUnitScaleX;
    QComboBox* poComboBoxMatlabTimestamps;
    QCheckBox* poCheckBoxMatlabTime;
    QCheckBox* poCheckBoxMatlabTimestamps;

private:
    QWidget* poBuildASCIIPage();
    QWidget* poBuildVCDPage();
    // One "Data organization" page; its group and combo get the names.
    QWidget* poBuildSortingPage(const char* pszPage, const char* pszGroup, const char* pszCombo,
                                QGroupBox** ppoGroup, QComboBox** ppoCombo);
    QWidget* poBuildMatlabPage();
};
