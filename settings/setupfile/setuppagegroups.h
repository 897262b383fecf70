// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/setupfile/setupgroupfamily.h"

// The groups of a setup file that carry how the setup pages looked:
// "ModeInputDialog" (every acquisition-mode sub-page's values, locks and
// samples/time switch), "ModeOutputDialog" (every replay sub-page's values),
// "TriggerDialog" (tab, masks, the trigger-mode dialogs' switches and the
// open rows of its three tables, "DeviceChTrigItems%1" and so on),
// "TimestampTableDialog" (eight column widths), "PulseGenDialog" (signal or
// samples view) and "ProjectDialog" (the two project splitters). They are
// hardware groups: left out of files written in viewer mode, read as their
// defaults from such files. Row lists are cut to kMaxViewStateEntries of the
// limits, a splitter state above kMaxSplitterStateBytes reads empty.
namespace SetupPageGroups {
void vWriteModeInputDialog(const SetupRecord& oRecord, QSettings& oFile);
void vReadModeInputDialog(SetupRecord& oRecord, const SetupReadContext& oContext);
void vWriteModeOutputDialog(const SetupRecord& oRecord, QSettings& oFile);
void vReadModeOutputDialog(SetupRecord& oRecord, const SetupReadContext& oContext);
void vWriteTriggerDialog(const SetupRecord& oRecord, QSettings& oFile);
void vReadTriggerDialog(SetupRecord& oRecord, const SetupReadContext& oContext);
void vWriteTimestampTableDialog(const SetupRecord& oRecord, QSettings& oFile);
void vReadTimestampTableDialog(SetupRecord& oRecord, const SetupReadContext& oContext);
void vWritePulseGenDialog(const SetupRecord& oRecord, QSettings& oFile);
void vReadPulseGenDialog(SetupRecord& oRecord, const SetupReadContext& oContext);
void vWriteProjectDialog(const SetupRecord& oRecord, QSettings& oFile);
void vReadProjectDialog(SetupRecord& oRecord, const SetupReadContext& oContext);
}  // namespace SetupPageGroups
