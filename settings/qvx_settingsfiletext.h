// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QSettings;

/// A settings file written as the settings library writes its INI files,
/// but without forcing it to the disk. The library syncs every file it
/// writes and its lock file to the device before it returns (two
/// fdatasync calls a file, each a wait on a busy disk); a file that is
/// thrown away at the next start (the temporary project's) needs no more
/// than any reader on this machine seeing it complete. GUI thread or any
/// thread that owns the settings object.
namespace QVX_SettingsFileText {

/// The text the settings library writes for the object's keys: sections in
/// the order of their names, the top-level keys under "[General]", keys
/// and values escaped as it escapes them (no text codec). Byte-identical
/// to the library's own file of the same keys.
QByteArray oIniText(const QSettings &roFile);

/// Writes the object's keys into its file (which the object found empty
/// or absent) as oIniText, then reads them back through the library, so
/// that allKeys() and status() tell what the file holds. The keys that
/// were pending are dropped from the object, which therefore writes
/// nothing of its own later. False when the file could not be written
/// whole (nothing is then promised of its contents).
bool bWriteWithoutDiskSync(QSettings &roFile);

/// True when the settings library reads the text without a format error:
/// every section head closes its "[" on its own line, and every other line
/// holds an unquoted "=" (lines are split, quoted, escaped and commented as
/// the library reads them). The library reports a format error only the
/// first time it reads a file and answers from its cache after that, even
/// to a new settings object, so a check that must hold on every read reads
/// the text itself. Any thread.
bool bIniTextSound(const QByteArray &abText);

/// A settings file is saved into a hidden temporary beside it, which is
/// renamed over it once complete: this is the temporary's pattern for
/// QTemporaryFile, "." + the file name + ".XXXXXX" in the file's folder.
QString sTemporaryPattern(const QString &sTarget);
/// Removes the temporaries of sTarget's pattern that a save killed before
/// its rename left behind: those last written more than a minute ago (a
/// save under way in another instance is younger). The next save or open
/// of the file calls it. Returns how many went.
int lRemoveStaleTemporaries(const QString &sTarget);
/// True when a write of llNeeded bytes into sFolder failed for want of
/// space: its file system has fewer bytes free.
bool bDiskFull(const QString &sFolder, qint64 llNeeded);
/// Why a file at sPath could not be written, for the user's error box: its
/// folder is missing or no folder, the disk is full, the folder or the file
/// is not writable, or (none of these seen) that it could not be written
/// whole. Looks only; writes nothing. GUI thread.
QString sWriteFailureCause(const QString &sPath);

/// The settings library does not notice when the file system takes only
/// part of its output (a full disk, a size limit), so a cut file would pass
/// for saved. Its INI writer puts every key on a line of its own and ends
/// every line: a complete file has one key line per key and ends with a
/// line end. True when roFile's file is so.
bool bHoldsAllKeys(const QSettings &roFile);

/// A settings file that a settings object writes for its writer (the user
/// settings, the easy generator's setup) by the rule of QVX_OutputTarget:
/// the file the object works on for the name sNamed, a new file beside the
/// file the name leads to that starts as a copy of it (so the keys a writer
/// leaves alone stay), or for a device or a refused name (a folder, a pipe)
/// in the folder for temporary files. The settings library never opens the
/// name itself: a cut write could not be taken back there.
QString sFileToWrite(const QString &sNamed);
/// After roFile, made on sFileToWrite(sNamed), was synced: puts it in place
/// when it is whole (a link stays and the file it leads to is replaced, with
/// its permissions; a device takes the text) and returns an empty text, or
/// returns the cause for the user's error box and leaves what stood at the
/// name as it was. The new file of sFileToWrite is gone afterwards.
QString sPutInPlace(const QSettings &roFile, const QString &sNamed);

}  // namespace QVX_SettingsFileText
