// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>

#include <cstdint>

// One plug-in instance's own configuration as a hardware setup stores it:
// the plug-in's name and group, the instance (job) id and its key/value
// pairs in key order.
struct PlugInSetup
{
    QString sPlugInName;
    QString sGroupName;
    int32_t lId = -1;
    QMap<QString, QString> mapSettings;
};
