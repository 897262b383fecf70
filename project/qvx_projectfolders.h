// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Folder utilities of the project: plain functions on paths with "/" as
// separator. Any thread (they touch only the file system), except
// sSettingsPathPart, which reads the application settings (GUI thread).

// Removes the folder with everything in it and returns whether it is gone;
// true when it does not exist. Sub-folders go first, then the other
// entries (hidden ones included). Links, also links to folders, are
// unlinked and never followed, and a path that is itself a link is
// unlinked, not entered. Ends with false at the first entry that cannot be
// removed; what was removed until then stays removed.
bool bRemoveFolderTree(const QString& sFolder);

// Copies sSource over sTarget through a temporary file beside the target,
// which then replaces it: the target is either the old file or the complete
// copy, also when sSource is the target itself. A link at the target stays
// and the file it leads to is replaced; a device takes the copy in place
// (QVX_OutputFile). False when anything failed.
bool bReplaceByCopy(const QString& sSource, const QString& sTarget);

// The file name (the text behind the last "/") of the data file path the
// application settings hold for acquisitions.
QString sSettingsPathPart();
