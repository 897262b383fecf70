// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/setupfile/setupgroupfamily.h"

// The digital bus groups of a setup file: "NrDigitalBusSet" and one
// "DigitalBusSettings%1" per bus the user made, with its look and the
// channel ids of its lines ("NrOfBusCh", "BusChIdx%1"). Written in viewer
// mode too. At most 1024 buses of at most 64 lines are read.
namespace SetupBusGroups {
void vWrite(const SetupRecord& oRecord, QSettings& oFile);
void vRead(SetupRecord& oRecord, const SetupReadContext& oContext);
}  // namespace SetupBusGroups
