// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>

#include <cstdint>

// The record through which one calculation is stored with a setup or a
// project: built by QVX_CalcJob::oGetJobSetup.
struct CalcJobSetup
{
    QString sJobName;
    // 0 whole signal, 1 current view of a display, 2 cursor range of a display.
    int32_t lCalcArea = 0;
    uint32_t dwAvgLoops = 1;
    bool bLoop = true;
    // Plug-in jobs only: the plug-in's name and its file name without folder.
    QString sPlugInName;
    QString sPlugInFileName;
    // Source channel ids in source order.
    QVector<int32_t> vlSourceIds;
    QMap<int32_t, int32_t> mapSourceValues;
    QMap<QString, QVariant> mapSettings;

    // Custom values compare as a setup file gives them back: a number equals
    // its text.
    bool operator==(const CalcJobSetup& o) const
    {
        return sJobName == o.sJobName
               && lCalcArea == o.lCalcArea
               && dwAvgLoops == o.dwAvgLoops
               && bLoop == o.bLoop
               && sPlugInName == o.sPlugInName
               && sPlugInFileName == o.sPlugInFileName
               && vlSourceIds == o.vlSourceIds
               && mapSourceValues == o.mapSourceValues
               && mapSettings == o.mapSettings;
    }
    bool operator!=(const CalcJobSetup& o) const { return !(*this == o); }
};
