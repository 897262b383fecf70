// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/setupfile/setupgroupfamily.h"

#include <QString>

// The last groups of a setup file, written in viewer mode too:
// "ImportedFile%1" (a data file with the ids and colours of its channels),
// "Calculation%1" (a calculation with its sources, item properties and the
// job's own values) and "DisplaySync%1" (the flags of a display sync group).
// Imported files and calculations are found by name and read in number
// order; sync groups are counted by name and read by number from 0.
namespace SetupListGroups {
void vWriteImportedFiles(const SetupRecord& oRecord, QSettings& oFile);
void vReadImportedFiles(SetupRecord& oRecord, const SetupReadContext& oContext);
void vWriteCalculations(const SetupRecord& oRecord, QSettings& oFile);
void vReadCalculations(SetupRecord& oRecord, const SetupReadContext& oContext);
void vWriteDisplaySyncs(const SetupRecord& oRecord, QSettings& oFile);
void vReadDisplaySyncs(SetupRecord& oRecord, const SetupReadContext& oContext);

/// A plug-in library named by a setup: a bare file name ending in
/// ".qvxplugl64"; anything else gives an empty text.
QString sPlugInFileName(const QString& sStored);
}  // namespace SetupListGroups
