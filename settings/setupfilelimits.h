// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// Caps on every count a setup file gives its readers, and on the file
// itself. A setup file is outside input (it may come from anywhere, by
// drop or command line): a count above its cap is cut to the cap with a
// log line, so that a damaged or hostile file can neither make a reader
// loop over billions of absent groups nor allocate without end. Each cap
// is a real limit of the program. Every setup group reader takes its caps
// from here.
namespace QVX_SetupFileLimits {
constexpr uint32_t kMaxCards = 288;             // device slots of the engine; cards and per-card blocks
constexpr uint32_t kMaxAnalogChannels = 256;    // analog channels of one card
constexpr uint32_t kMaxDigitalChannels = 1024;  // digital lines of one card
constexpr uint32_t kMaxPlugInPairsHanded = 64;  // pairs a plug-in library takes back
constexpr uint32_t kMaxPlugInPairsRead = 1024;  // pairs read of one plug-in group
constexpr uint32_t kMaxDisplaysOfType = 256;    // display groups of one type
constexpr uint32_t kMaxListEntries = 1024;      // every other list
// The settings library reads a whole file into memory before it answers.
constexpr qint64 kMaxFileBytes = 32LL * 1024 * 1024;

// The count cut to [0, dwCap]; a count that was cut leaves a log line
// naming sWhat. Counts are read as 64-bit so that no value wraps.
uint32_t dwCapCount(qint64 llCount, uint32_t dwCap, const QString& sWhat);
}  // namespace QVX_SetupFileLimits
