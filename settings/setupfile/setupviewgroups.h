// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/setupfile/setupgroupfamily.h"

// The view groups of a setup file that carry how the main window and the
// dock pages looked: "MainDialog" (geometry, window state, active display
// and the kinds of the open displays in their order), "ChannelDialog" and
// "ChannelDialogOutput" (the two channel trees: expanded nodes, column
// widths, one flag per card and channel row, the file nodes), "InfoDialog"
// (the info panel: select mode, the flags of its groups and one sub-group
// of row flags per display, "AnalogDisplayItems%1" and so on) and
// "DigJumpToLocDialog" (the jump-to-location window). All are written in
// viewer mode too. Lists are cut to QVX_SetupFileLimits::kMaxViewStateEntries
// and a column width outside 0 ... kMaxColumnWidth reads as its default.
namespace SetupViewGroups {
void vWriteMainDialog(const SetupRecord& oRecord, QSettings& oFile);
void vReadMainDialog(SetupRecord& oRecord, const SetupReadContext& oContext);
void vWriteChannelDialog(const SetupRecord& oRecord, QSettings& oFile);
void vReadChannelDialog(SetupRecord& oRecord, const SetupReadContext& oContext);
void vWriteChannelDialogOutput(const SetupRecord& oRecord, QSettings& oFile);
void vReadChannelDialogOutput(SetupRecord& oRecord, const SetupReadContext& oContext);
void vWriteInfoDialog(const SetupRecord& oRecord, QSettings& oFile);
void vReadInfoDialog(SetupRecord& oRecord, const SetupReadContext& oContext);
void vWriteDigJumpToLocDialog(const SetupRecord& oRecord, QSettings& oFile);
void vReadDigJumpToLocDialog(SetupRecord& oRecord, const SetupReadContext& oContext);
}  // namespace SetupViewGroups
