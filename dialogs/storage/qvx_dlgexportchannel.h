// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

#include "widgets/qvx_dialog.h"

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QVX_BaseDisplay;
class QVX_CalculationData;
class QVX_Channel;
class QVX_DlgSelectedChannelList;
class QVX_ExportFormatStack;
class QVX_FileChannel;
class QVX_LineEditNativePath;
class QVX_MemComboSpinBox;
class QVX_Settings;
class SplitButton;

// The modal "Export channels to ..." dialog of one target format (the
// engine's file type numbers: 1 native, 2 previous generation, 4 ASCII,
// 8 MAT, 16 pure binary, 17 WAVE, 18 VCD). It shows the channels to
// export (the list edits the caller's vector in place), the sample range
// (complete signal, a display's cursors or view, or typed in), the data
// mode, the target file name and the format's options. It writes no file:
// OK runs the format's checks, asks before an existing file is replaced
// and stores the choices in the application settings' export values
// (QVX_Settings::m_oExport); Cancel stores nothing.
//
// How a caller exports (the main window's export commands):
//     QString sPath = exportDir + exportName + QVX_Settings::sGetFormatExtension(lFormat);
//     QVX_DlgExportChannel oDialog(lFormat, &sPath, &voChannels, &loDisplays, poCalcData, this);
//     if (oDialog.exec() == QDialog::Accepted && !sPath.isEmpty())
//         start the format's export (QVX_Control::start...ExportJob) with sPath, &voChannels,
//         oDialog.llGetStartPos(), oDialog.llGetLength(), oDialog.bIsInterpolatedData() and
//         the format's word of QVX_Settings::m_oExport (ASCII: dwASCIIFormat and
//         byASCIIPrecision; MAT: dwMatlabSetMask; native, pure binary, WAVE:
//         dwQVXFormat, dwBinaryFormat, dwWaveFormat; VCD: dwVCDFormat).
// The file name, the channel vector, the display list and the calculation
// data belong to the caller and outlive the dialog. GUI thread only.
class QVX_DlgExportChannel : public QVX_Dialog
{
    Q_OBJECT

public:
    QVX_DlgExportChannel(int32_t lFormat, QString* psFileName, std::vector<QVX_Channel*>* pvpoChannels,
                         QList<QVX_BaseDisplay*>* ploDisplays, QVX_CalculationData* poCalcData,
                         QWidget* poParent = nullptr);
    ~QVX_DlgExportChannel() override;

    // The range in displayed samples of the first channel: the From box's
    // value, and To - From + 1.
    int64_t llGetStartPos() const;
    int64_t llGetLength() const;
    // "Interpolated data" is chosen.
    bool bIsInterpolatedData() const;

    // The form.
    QScrollArea* poScrollArea;
    QWidget* poScrollAreaWidgetContents;
    QVX_DlgSelectedChannelList* poChannelList;
    QVX_ExportFormatStack* poFileSettingsStack;
    QGroupBox* poGroupBoxDataMode;
    QRadioButton* poRadioButtonOriginalData;
    QRadioButton* poRadioButtonInterpolatedData;
    QGroupBox* poLengthGroupBox;
    QComboBox* poLengthComboBox;
    QComboBox* poComboBoxDisplay;
    QLabel* poFromLabel;
    QLabel* poToLabel;
    QLabel* poLengthLabel;
    QVX_MemComboSpinBox* poComboSpinBoxFrom;
    QVX_MemComboSpinBox* poComboSpinBoxTo;
    QVX_MemComboSpinBox* poComboSpinBoxLength;
    QLabel* poLengthWarningLabel;
    SplitButton* poButtonSampleToTime;
    QGroupBox* poFileNameGroupBox;
    QVX_LineEditNativePath* poFileNameLineEdit;
    QPushButton* poChangeFileNameButton;
    QLabel* poLabelInfo;
    QDialogButtonBox* poButtonBox;

public Q_SLOTS:
    void slShowFileNameDialog();
    void slStoreNewFileName(const QString& rsText);
    void slSelectedChannelsChanged();
    void slDisplayChanged(int lIdx);
    void slLengthSettingModeChanged(int lIdx);
    void slFromChanged(int64_t llStart);
    void slToChanged(int64_t llStart);
    void slLengthChanged(int64_t llLength);
    void slUpdateAcceptButtonState();
    void slAccept();
    // The format options: each replaces its field of the working copy with
    // the value of entry lIdx (0 for no entry).
    void slSetASCIIValue(int lIdx);
    void slSetASCIIColumn(int lIdx);
    void slSetASCIIDataFormat(int lIdx);
    void slSetASCIINewline(int lIdx);
    void slSetASCIIDataType(bool bHeader);
    void slSetASCIIClipboard(bool bClipboard);
    void slSetVCDAnalog(int lIdx);
    void slSetVCDDigital(int lIdx);
    void slSetBinarySorting(int lIdx);
    void slSetWaveSorting(int lIdx);
    void slSetQVXSorting(int lIdx);
    void slSetMatlabTime(bool bState);
    void slSetMatlabDataFormat(const QString& sDataFormat);

protected:
    void showEvent(QShowEvent* poEvent) override;

private:
    void vBuildForm();
    QWidget* poBuildLengthGroup(QWidget* poParent);
    // Title, icon, help page, channel kinds and option page of the format.
    void vSetupFormat();
    void vSetupDisplays();
    // The MAT controls from a MAT word.
    void vApplyMatlabFlags(uint32_t dwFlags);
    // Limits of the format's options for the selected channels.
    void vApplyOptionLimits();
    // The previous generation's length rule: the shortest channel's length,
    // trigger position and start offset; sets the warning and answers true
    // when the channels' lengths differ.
    bool bApplyCommonLength(int64_t& rllLen, int64_t& rllTrig, int64_t& rllOffset);
    // Rebuilds the source map; true when the channels come from exactly one
    // data file.
    bool bSingleSourceFile();
    // The format's checks on OK; false after the refusal was shown.
    bool bFormatChecksPass();
    bool bMatlabChecksPass();
    bool bASCIIChecksPass();
    void vStoreSettings();
    void vUpdateLengthWarning();
    int32_t lCurrentLengthMode() const;
    // The selected channels (the caller's vector without null entries).
    std::vector<QVX_Channel*> voSelected() const;
    QVX_FileChannel* poFirstFileChannel() const;
    QPushButton* poOkButton() const;

    bool m_bHasSegmentRecords = false;
    int32_t m_lFormat;
    QVX_Settings* m_poSettings;
    QString* m_psFileName;
    std::vector<QVX_Channel*>* m_pvpoChannels;
    QList<QVX_BaseDisplay*>* m_ploDisplays;
    QVX_CalculationData* m_poCalcData;
    std::map<QString, std::vector<QVX_FileChannel*>> m_oSourceMap;
    // Working copies of the option words, written back only by OK.
    uint32_t m_dwASCIIFlags;
    uint32_t m_dwVCDFlags;
    uint32_t m_dwBinarySorting;
    uint32_t m_dwWaveSorting;
    uint32_t m_dwQVXSorting;
    // The previous generation's warning once channels of different lengths
    // were selected; it stays for the dialog's life.
    QString m_sLengthsWarning;
    // The chosen display's cursor or view range does not overlap the first
    // channel (the range query's own answer).
    bool m_bRangeOutside = false;
};
