// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QTextBlockUserData>
#include <QVector>

#include <cstdint>

// One round bracket of a formula line: "(" or ")" and its index in the
// line's text.
struct BraceInfo
{
    QChar cCharacter;
    int32_t lPosition = 0;
};

// The round brackets of one line of the formula editor in ascending
// position order, comments included; the line (text block) owns it. Filled
// by the formula highlighter, read by the bracket marking. GUI thread.
class BlockData : public QTextBlockUserData
{
public:
    QVector<BraceInfo> voBraces;
};
