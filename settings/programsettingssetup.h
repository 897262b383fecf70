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
};
