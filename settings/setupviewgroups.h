// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "setupgroupfamily.h"

// The view groups of a setup file that carry how dock pages looked; so far
// "InfoDialog" (the info panel: select mode, the flags of its groups and one
// sub-group of row flags per display, "AnalogDisplayItems%1" and so on).
// Written in viewer mode too.
namespace SetupViewGroups {
void vWriteInfoDialog(const SetupRecord& oRecord, QSettings& oFile);
void vReadInfoDialog(SetupRecord& oRecord, const SetupReadContext& oContext);
}  // namespace SetupViewGroups
