// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/setupfile/setupgroupfamily.h"

// The channel groups of a setup file, per kind (analog inputs, digital
// inputs, analog outputs, digital outputs): a top-level count of cards
// ("NrAISet", "NrDISet", "NrAOSet", "NrDOSet") and per file device index
// one group ("AISettings%1" ...) with "NrChannels" and the numbered keys of
// every channel record, in the card's channel order. Counts are cut to the
// file caps, texts to the lengths the channels keep.
namespace SetupChannelGroups {
void vWrite(const SetupRecord& oRecord, QSettings& oFile);
void vRead(SetupRecord& oRecord, const SetupReadContext& oContext);
}  // namespace SetupChannelGroups
