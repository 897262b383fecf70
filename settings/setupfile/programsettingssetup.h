// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <cstdint>

/// The program-settings part of a setup: storage, export and report options,
/// working folders and the engine settings by name. A plain value record;
/// a fresh one holds what a setup file without the keys leaves.
struct ProgramSettingsSetup
{
    bool bUseTmpFile = false;
    bool bUseContinFiles = false;
    bool bAutoStoreDate = false;
    bool bDataFileOverwrite = false;
    bool bHideFileToolbar = false;
    bool bUpdateReplayMemsizeToAssignedChannelLength = false;
    bool bRunSeqScript = false;
    bool bAutoAddImportedSignalsToDisplay = false;
    int32_t lAutoStoreMaxFiles = 0;
    int32_t lExportMode = 0;
    int32_t lExportDisplayID = 0;
    int32_t lExportDisplayType = 0;
    int64_t llExportFrom = 0;
    int64_t llExportTo = 0;
    uint32_t dwFileType = 0;
    uint32_t dwExportASCIIFormat = 0;  ///< 0 marks a setup without export fields
    uint32_t dwExportASCIIPrecision = 0;
    uint32_t dwExportVCDFormat = 0;
    uint32_t dwExportBinaryFormat = 0;
    uint32_t dwExportWaveFormat = 0;
    uint32_t dwExportQVXFormat = 0;
    uint32_t dwExportMatlabSetMask = 0;
    double dBarChartModeSamplingRate = 0.0;  ///< Hz
    QString sWorkingDirectory;
    QString sStoreFilePath;
    QString sExportDirectory;
    QString sImportDirectory;
    QString sFIRCoeffDirectory;
    QString sAutoStoreFileName;
    QString sReportFilePath;
    QString sReportTemplateFilePath;
    QString sSeqScriptPath;
    /// Engine setting name -> bool, int, double or text value, ordered by name.
    QMap<QString, QVariant> oEngineSettings;

    /// Engine values compare as the file gives them back: a number or a
    /// truth value equals its text.
    bool operator==(const ProgramSettingsSetup& o) const
    {
        return bUseTmpFile == o.bUseTmpFile
               && bUseContinFiles == o.bUseContinFiles
               && bAutoStoreDate == o.bAutoStoreDate
               && bDataFileOverwrite == o.bDataFileOverwrite
               && bHideFileToolbar == o.bHideFileToolbar
               && bUpdateReplayMemsizeToAssignedChannelLength == o.bUpdateReplayMemsizeToAssignedChannelLength
               && bRunSeqScript == o.bRunSeqScript
               && bAutoAddImportedSignalsToDisplay == o.bAutoAddImportedSignalsToDisplay
               && lAutoStoreMaxFiles == o.lAutoStoreMaxFiles
               && lExportMode == o.lExportMode
               && lExportDisplayID == o.lExportDisplayID
               && lExportDisplayType == o.lExportDisplayType
               && llExportFrom == o.llExportFrom
               && llExportTo == o.llExportTo
               && dwFileType == o.dwFileType
               && dwExportASCIIFormat == o.dwExportASCIIFormat
               && dwExportASCIIPrecision == o.dwExportASCIIPrecision
               && dwExportVCDFormat == o.dwExportVCDFormat
               && dwExportBinaryFormat == o.dwExportBinaryFormat
               && dwExportWaveFormat == o.dwExportWaveFormat
               && dwExportQVXFormat == o.dwExportQVXFormat
               && dwExportMatlabSetMask == o.dwExportMatlabSetMask
               && dBarChartModeSamplingRate == o.dBarChartModeSamplingRate
               && sWorkingDirectory == o.sWorkingDirectory
               && sStoreFilePath == o.sStoreFilePath
               && sExportDirectory == o.sExportDirectory
               && sImportDirectory == o.sImportDirectory
               && sFIRCoeffDirectory == o.sFIRCoeffDirectory
               && sAutoStoreFileName == o.sAutoStoreFileName
               && sReportFilePath == o.sReportFilePath
               && sReportTemplateFilePath == o.sReportTemplateFilePath
               && sSeqScriptPath == o.sSeqScriptPath
               && oEngineSettings == o.oEngineSettings;
    }
    bool operator!=(const ProgramSettingsSetup& o) const { return !(*this == o); }
};
