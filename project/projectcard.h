// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// One card recorded in a project file. A value type; a project holds an
// ordered list of them. Two records are equal when the card itself is the
// same: the LAN-instrument type and the mismatch text do not count.
struct ProjectCard
{
    bool operator==(const ProjectCard& oOther) const
    {
        return dwTypeCode == oOther.dwTypeCode && dwSerialNumber == oOther.dwSerialNumber
               && lMemoryMB == oOther.lMemoryMB && dwFeatures == oOther.dwFeatures
               && dwExtFeatures == oOther.dwExtFeatures && dwDemoWaveform == oOther.dwDemoWaveform;
    }
    bool operator!=(const ProjectCard& oOther) const { return !(*this == oOther); }

    // Bits 0-15 the type, 8-15 the family, 16-23 the series.
    uint32_t dwTypeCode = 0;
    uint32_t dwSerialNumber = 0;
    int32_t lMemoryMB = 0;
    uint32_t dwFeatures = 0;
    uint32_t dwExtFeatures = 0;
    uint32_t dwDemoWaveform = 1;
    // Type of the LAN instrument that holds the card; 0 for none.
    uint32_t dwLinkarType = 0;
    // Why the card did not fit the installed ones; empty otherwise.
    QString sMismatchText;
};
