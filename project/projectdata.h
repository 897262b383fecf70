// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The in-memory record of one project, as its project file is read into
// and written from. A value type, copied and assigned as a whole. A new
// record is in its reset state.
struct ProjectData
{
    // Puts the record back into its reset state: no project open, no path.
    void vReset();

    // The folder part of sFilePath followed by "/"; empty without a path.
    QString sGetFolder() const;
    // Project folder + "data/" and + "import/".
    QString sGetDataFolder() const;
    QString sGetImportFolder() const;

    bool bOpen = false;     // a project is open in this record
    QString sFilePath;      // full path of the project file; empty without one
    bool bTemporary = false; // the unnamed temporary project "~unknown"
    // Existing data files of the project must not be overwritten.
    bool bDataWriteProtection = false;
    // Full path of the data file the project shows; empty without one.
    QString sCurrentFile;
};
