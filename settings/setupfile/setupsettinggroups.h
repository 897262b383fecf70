// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/setupfile/setupgroupfamily.h"

// The setting-object groups of a setup file: "ModeSettings" once, then per
// kind a top-level count and one numbered group per card in file device
// order (timestamp, channel mask, clock, trigger, memory, pulse
// generators). Blocks read from a file start zeroed; absent keys take the
// defaults the setting pages start with.
namespace SetupSettingGroups {
void vWrite(const SetupRecord& oRecord, QSettings& oFile);
void vRead(SetupRecord& oRecord, const SetupReadContext& oContext);
}  // namespace SetupSettingGroups
