// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Caps on every count and list a project file gives its readers. A project
// file is outside input: a count above its cap is cut to the cap, with a
// log line, so that a damaged or hostile file cannot make the program loop
// or allocate without end. Every reader of project files takes its caps
// from here.
namespace QVX_ProjectLimits {
constexpr int kMaxFormFields = 256;          // per info form
constexpr int kMaxFileInfoValues = 256;      // "NumOfFields" of one data file
constexpr int kMaxCommentedChannels = 1024;  // channels in "DisplayComments"
constexpr int kMaxCommentsPerChannel = 4096;
constexpr int kMaxCalcChInfos = 4096;        // entries of "CalcChInfos"
constexpr int kMaxListEntries = 1024;        // entries of one file list
constexpr int kMaxCards = 256;               // "Device%1_..." entries

// The count cut to [0, lCap]; a count that was cut or negative leaves a
// log line naming sWhat.
int lCapCount(int lCount, int lCap, const QString& sWhat);
}  // namespace QVX_ProjectLimits
