// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>

#include <cstdint>

// One plug-in job's own configuration as a hardware setup stores it: the
// plug-in's name and group as its library reports them, the job's instance
// id and the library's key/value pairs in key order.
struct PlugInSetup
{
    QString sPlugInName;
    QString sPlugInGroup;
    int32_t lPlugInID = 0;
    QMap<QString, QString> oPlugInSettings;

    bool operator==(const PlugInSetup& o) const
    {
        return sPlugInName == o.sPlugInName && sPlugInGroup == o.sPlugInGroup && lPlugInID == o.lPlugInID &&
               oPlugInSettings == o.oPlugInSettings;
    }
    bool operator!=(const PlugInSetup& o) const { return !(*this == o); }
};
