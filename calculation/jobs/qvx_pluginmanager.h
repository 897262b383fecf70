// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>

#include <cstdint>

class QAction;
class QVX_PlugInLibrary;
struct SetupRecord;
class QVX_Settings;

/// Finds the signal-processing plug-ins in the plug-in folder, offers one
/// action per plug-in grouped by the plug-in's group name, selects the
/// plug-in for a new plug-in job and keeps every selected library loaded
/// for the rest of the process (jobs keep pointers to them).
///
/// Only the configured plug-in folder is read, and only files directly in
/// it whose names end in ".qvxplugl64" and that are shared objects of this
/// machine are opened. The scan never opens a file in the program itself:
/// each is tested in a short-lived child run (QVX_PlugInProbe), at most
/// once while it stays unchanged (by size and modification time), so a
/// plug-in that crashes or hangs while it is opened or asked takes only
/// that child down. Only a file whose test passed is loaded into the
/// program (when a job selects it). Before that load the manager leaves the
/// file's name in a marker in the program data folder: a marker that a
/// crashed load left behind makes later starts skip that file, with a
/// message, until the file changes.
///
/// One object per main window: created by poGetInstance, deleted by
/// vDeleteInstance; everything runs on the GUI thread, without a lock.
class QVX_PlugInManager : public QObject
{
    Q_OBJECT

public:
    static QVX_PlugInManager *poGetInstance();
    /// Destroys the object (with its actions) and clears the pointer;
    /// harmless without one. The selected libraries stay loaded.
    static void vDeleteInstance();
    static QVX_PlugInManager *poGetExistingInstance() { return s_poInstance; }

    /// Scans the plug-in folder again and rebuilds mapGroupActions; with
    /// false a plug-in that fails to load is skipped without a message. A
    /// missing folder gives its message either way and keeps the old map.
    void vScanPlugIns(bool bReportErrors);

    /// Makes the library of the plug-in file sPath current, loading it
    /// unless an earlier select did: 0 or the load's error code. sPath must
    /// lie directly in the plug-in folder (else 0x1100001D), and its test
    /// must pass (run now when the file was not tested as it is now; its
    /// error code otherwise).
    uint32_t dwSelectPlugIn(const QString &sPath);
    /// Selects the plug-in folder's file sFileName (a bare name: one with a
    /// "/" or ".." is refused with 0x1100001D) and checks that the plug-in
    /// calls itself sExpectedName (else 0x1100001D, and nothing is current).
    uint32_t dwSelectPlugInByFile(const QString &sFileName, const QString &sExpectedName);
    /// The current library when the last select succeeded, else null.
    QVX_PlugInLibrary *poGetCurrentPlugIn() const;

    /// Every plug-in job saves (loads) its plug-in's own configuration into
    /// (from) the setup record.
    void vSaveConfigurations(SetupRecord &roSetup);
    void vLoadConfigurations(const SetupRecord &roSetup);

    void vSetActionsEnabled(bool bEnabled);
    bool bIsPlugInAction(QAction *poAction) const;

    /// The canonical path of sFileName in sFolder, or an empty text when the
    /// name is not a bare name ending in ".qvxplugl64", the file is no
    /// regular file, or its canonical path leaves the folder (a symbolic
    /// link pointing elsewhere, a sub-folder).
    static QString sConfinePlugInPath(const QString &sFolder, const QString &sFileName);

    /// A plug-in folder named by a loaded user settings file: becomes the
    /// plug-in folder only once the user agreed to load plug-ins from it
    /// (asked once per folder and run). True when it is the folder now.
    bool bAcceptPlugInsDirFromFile(const QString &sDir);

    /// Group name to its plug-in actions (text the plug-in name, data the
    /// library's full path, icon the plug-in's); the actions belong to the
    /// manager. Groups by name, actions in the folder's order.
    QMap<QString, QList<QAction *>> mapGroupActions;

    /// The plug-in file extension, ".qvxplugl64".
    static const QString kExtension;

private:
    QVX_PlugInManager();
    ~QVX_PlugInManager() override;

    // What a plug-in file's identity is made of: a file that changes either
    // is probed again.
    struct FileStamp {
        qint64 llSize = -1;
        qint64 llModified = -1;  // ms since the epoch
        bool operator==(const FileStamp &roOther) const
        {
            return llSize == roOther.llSize && llModified == roOther.llModified;
        }
    };
    // The result of probing one file.
    struct ScanEntry {
        FileStamp oStamp;
        uint32_t dwError = 0;
        QString sName;
        QString sGroup;
        QByteArray baIcon;
        QString sNote;  // what became of a test that gave no answer
    };

    void vClearActions();
    QString sMarkerPath() const;
    QString sSkipListPath() const;
    void vTakeOverCrashMarker();
    void vWriteSkipList() const;
    // Tests the files in child runs and enters the results in the cache.
    void vProbe(const QList<QPair<QString, FileStamp>> &loFiles);
    void vWriteCrashMarker(const QString &sPath, const FileStamp &roStamp) const;
    static QString sSkippedNote();
    void vShowLoadError(const QString &sFileName, uint32_t dwError, const QString &sNote = QString()) const;
    static FileStamp oStampOf(const QString &sPath);

    bool m_bCurrentValid = false;
    bool m_bScanning = false;
    QVX_Settings *m_poSettings = nullptr;
    QVX_PlugInLibrary *m_poCurrent = nullptr;
    // Selected libraries by canonical path; they stay loaded.
    QMap<QString, QVX_PlugInLibrary *> m_mapLibraries;
    // Probe results by canonical path.
    QHash<QString, ScanEntry> m_mapScanCache;
    // Files a crashed scan was probing, by canonical path, with the stamp
    // they had then.
    QMap<QString, FileStamp> m_mapSkipped;
    QSet<QString> m_setConfirmedDirs;

    static QVX_PlugInManager *s_poInstance;
};
