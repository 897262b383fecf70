// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/setupfile/setupgroupfamily.h"

// The device and plug-in groups of a setup file: "NrDevices" with one
// "DeviceSettings%1" per stored card (its position is the file device
// index of every per-card group), then "NrPlugIns" with one
// "PlugInSettings%1" per plug-in job and its key/value pairs.
namespace SetupDeviceGroups {
void vWrite(const SetupRecord& oRecord, QSettings& oFile);
// Counts are cut to the file caps; a pair is read only where its key is
// present, and a later equal key replaces the earlier value.
void vRead(SetupRecord& oRecord, const SetupReadContext& oContext);
}  // namespace SetupDeviceGroups
