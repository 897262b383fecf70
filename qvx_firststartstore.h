// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

// The keys a first start records in the program settings file ("Advanced",
// the user settings file's path). The settings library locks the file and
// syncs its lock file and the new file to disk on every write, which on a
// busy disk held the first window back by up to a third of a second; so the
// start records them here and writes them once its window is shown, on a
// thread of its own. The write replaces the file in one rename, so a start
// killed before or during it leaves the old file (or none) readable.
// Everything is called from the GUI thread.
namespace QVX_FirstStartStore {
// Records sKey (a key missing from the program settings) with oValue.
void vRecord(const QString& sKey, const QVariant& oValue);

// The value recorded for sKey, or an invalid one.
QVariant oRecorded(const QString& sKey);

// Writes what was recorded, once, on a thread of its own; nothing when
// nothing was recorded or the write already started.
void vWriteInBackground();

// Waits until that write has ended and forgets what was recorded (before
// the program ends).
void vWait();
}  // namespace QVX_FirstStartStore
