// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The number an expanded reference starts with: the text up to its first
// white-space character read as a decimal number ("12.5 V" gives 12.5);
// 0.0 when that is not a number.
double dLeadingNumber(const QString& sText);
