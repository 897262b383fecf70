// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

/// One recent import of the file menu: the imported path and its storage
/// format (1 own format, 2 previous generation, 4 ASCII, 16 binary, 17 WAVE).
struct RecentImportEntry
{
    QString sPath;
    int32_t dwFormat = 0;
};
