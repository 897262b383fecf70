// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QVector>

#include <cstdint>

/// One imported data file of a setup: its path, its storage format number
/// and the ids and colours of its channels that were in the channel list,
/// in channel-list order. Fewer colours than ids is allowed.
struct SetupListEntry
{
    QString sFileName;  ///< inside a project, "QVX_PRJ_IMPORT_DIR/" + the path below its import folder
    uint32_t dwFileType = 0;
    QVector<int32_t> vlChIds;
    QVector<QColor> voChColors;

    bool operator==(const SetupListEntry& o) const
    {
        return sFileName == o.sFileName && dwFileType == o.dwFileType && vlChIds == o.vlChIds
               && voChColors == o.voChColors;
    }
    bool operator!=(const SetupListEntry& o) const { return !(*this == o); }
};
