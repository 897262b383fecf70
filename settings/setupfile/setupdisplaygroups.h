// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/setupfile/setupfilelimits.h"
#include "settings/setupfile/setupgroupfamily.h"

class QVX_DisplaySetup;

// The display groups of a setup file: one top-level group per open display,
// "AnalogDisplay%1", "FFTDisplay%1", "DigitalDisplay%1", "HistogramDisplay%1",
// "SpreadDisplay%1" and "XYDisplay%1", numbered 0 … n-1 in list order. Each
// starts with the common keys (title, window, palettes, line widths, cursor
// locks, history picture, floating window) and goes on with its kind's own
// keys; a spread group holds one "SpreadChSetting%1" subgroup per scaled
// channel. On reading the groups of a kind are found by name and taken in
// the order of their numbers (which are not kept); a group without a title
// is named by its sorted position. Absent keys take their defaults; counts,
// names and byte arrays from a file are capped (log line when cut). GUI
// thread only.
namespace SetupDisplayGroups {
// Caps on what one display group hands its readers.
constexpr uint32_t kMaxColorPalettes = 64;
constexpr uint32_t kMaxChannelNames = 1280;  // every analog input and digital line of the widest card
constexpr int kMaxChannelNameLength = 31;
constexpr uint32_t kMaxSpreadChannels = 1280;
constexpr int kMaxByteArray = 1024 * 1024;
constexpr int kMaxPictureSide = QVX_SetupFileLimits::kMaxPictureSide;

// The common keys, into the open group. The reader fills every common field
// but the title; the history picture only with bReadHistoryPixmap (a picture
// is decoded only from the setup file of the open project that keeps them).
void vWriteDisplayCommon(QSettings& oFile, const QVX_DisplaySetup& oSetup);
void vReadDisplayCommon(QSettings& oFile, QVX_DisplaySetup& oSetup, bool bReadHistoryPixmap);

void vWriteAnalogDisplays(const SetupRecord& oRecord, QSettings& oFile);
void vReadAnalogDisplays(SetupRecord& oRecord, const SetupReadContext& oContext);
void vWriteFFTDisplays(const SetupRecord& oRecord, QSettings& oFile);
void vReadFFTDisplays(SetupRecord& oRecord, const SetupReadContext& oContext);
void vWriteDigitalDisplays(const SetupRecord& oRecord, QSettings& oFile);
void vReadDigitalDisplays(SetupRecord& oRecord, const SetupReadContext& oContext);
void vWriteHistogramDisplays(const SetupRecord& oRecord, QSettings& oFile);
void vReadHistogramDisplays(SetupRecord& oRecord, const SetupReadContext& oContext);
void vWriteSpreadDisplays(const SetupRecord& oRecord, QSettings& oFile);
void vReadSpreadDisplays(SetupRecord& oRecord, const SetupReadContext& oContext);
void vWriteXYDisplays(const SetupRecord& oRecord, QSettings& oFile);
void vReadXYDisplays(SetupRecord& oRecord, const SetupReadContext& oContext);
}  // namespace SetupDisplayGroups
