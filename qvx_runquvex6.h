// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

/// What the program entry and the main-window constructor tell each other.
/// The entry owns it on its stack; the constructor reads and writes it only
/// while it runs.
struct StartFlags
{
    /// Show the window and run the event loop; the constructor clears it
    /// when the program must stop.
    bool bContinue = true;
    /// This pass follows a restart: no splash screen.
    bool bRestarted = false;
    /// Restore the user layout before showing (set by the constructor).
    bool bLoadUserLayout = false;
    /// Tile the display windows side by side before showing.
    bool bTileHorizontally = false;
    /// "-ignoresync": ignore the synchronisation module; kept over restarts.
    bool bIgnoreSync = false;
    /// "-snNNN": the one card to use; 0 = none. Kept over restarts.
    int32_t lSerialNumber = 0;
    /// The project to open after a restart; empty at start.
    QString sProjectPath;
    /// Files named on the command line that the start list does not take
    /// (".wav", ".csv", ".txt", ".bin" and any other ending): the first
    /// window imports them as "File" -> "Import" would, or names in its
    /// output why it did not. Cleared on restart.
    QStringList lsOtherFiles;
};

/// Parses the program arguments (without the program name) into the start
/// list and the flags' serial number, ignore-sync flag and other files.
/// Returns true when the invalid-parameter box is due: there were
/// arguments, yet the start list stayed empty and neither a serial number
/// nor an existing file of another kind was given.
bool bParseCommandLine(const QStringList &lsArgs, QStringList &lsStartList, StartFlags &oFlags);

/// The language to start with: lStoredId when lAvailable (the number of
/// translation files when it was chosen) equals the number found now,
/// otherwise 0 (the built-in texts).
int32_t lChooseLanguageId(int32_t lAvailable, int32_t lStoredId, int32_t lFilesFound);

/// Registers the pictures of the start-up (logo, splash screen, separators,
/// card status); a static library keeps them only when asked. Repeated
/// calls do nothing. GUI thread.
void vInitQuvex6Resources();

/// The whole program: settings, command line, application object, the
/// restart loop of main windows. Returns the process exit code. Tests call
/// it as the program does; it creates the one QApplication itself.
int runQuvex6(int argc, char *argv[]);
