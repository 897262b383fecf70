// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/setupfile/setupgroupfamily.h"

// The program-settings groups of a setup file: "BarChart" (the scale of
// every bar of the bar chart window, "NumEntries", "Left%1", "Right%1") and
// "QVXSettings" (storage, export and report options, folders and paths, the
// bar chart sampling rate and the engine settings by name). Both are written
// in viewer mode too. Inside an open project the data file travels as a
// bare name and the folders the project gives are left out.
namespace SetupProgramGroups {
void vWriteBarChart(const SetupRecord& oRecord, QSettings& oFile);
void vReadBarChart(SetupRecord& oRecord, const SetupReadContext& oContext);
void vWriteSettings(const SetupRecord& oRecord, QSettings& oFile);
void vReadSettings(SetupRecord& oRecord, const SetupReadContext& oContext);
}  // namespace SetupProgramGroups
