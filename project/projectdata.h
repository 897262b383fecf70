// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

#include "project/projectinfofield.h"

class QSettings;

// The in-memory record of one project, as its project file is read into
// and written from. A value type, copied and assigned as a whole. A new
// record is in its reset state. GUI thread.
struct ProjectData
{
    // One data file of the project and the file info values entered for it:
    // field key -> value text, ordered by key.
    struct DataFileEntry
    {
        QString sPath;
        QMap<QString, QString> oValues;
    };
    // Comments of one channel that lives in no data file: sample position
    // -> text.
    struct ChannelComments
    {
        QString sChannelName;
        QMap<uint64_t, QString> oComments;
    };

    // Puts the record back into its reset state; sLocation and
    // oDisplayComments keep their contents.
    void vReset();

    // Sets sFilePath and derives sLocation from it: the folder holding the
    // project folder, ending in "/"; for a project unpacked into a folder
    // "~qvx_temp", the folder holding "~qvx_temp".
    void vSetFilePath(const QString& sPath);
    // Removes the project folder's "data/", "setups/", "templates/",
    // "calculations/", "import/" and "export/" with everything in them
    // (links unlinked, never followed), then the project file. Nothing
    // without a path.
    void vDeleteProjectFiles();

    // The complete base name of sFilePath (without its last extension).
    QString sGetName() const;
    // The folder part of sFilePath followed by "/"; empty without a path.
    QString sGetFolder() const;
    // Project folder + "setups/", + "data/" and + "import/".
    QString sGetSetupsFolder() const;
    QString sGetDataFolder() const;
    QString sGetImportFolder() const;

    // True when a field of the project info form, respectively of the file
    // info form, is mandatory.
    bool bHasMandatoryProjectField() const;
    bool bHasMandatoryFileField() const;

    // --- Data files ---
    // A copy of the first entry with exactly this path; an empty entry when
    // there is none.
    DataFileEntry oGetDataFileEntry(const QString& sPath) const;
    // The first entry with the entry's path takes its values; false when
    // there is none.
    bool bSetDataFileEntry(const DataFileEntry& oEntry);
    // Lists the path (appended when new) with the file info form's current
    // values that are not empty; earlier values of the path are dropped.
    void vAddDataFile(const QString& sPath);
    bool bRemoveDataFile(const QString& sPath);
    // The first entry with sOldPath takes sNewPath and keeps its values.
    bool bRenameDataFile(const QString& sOldPath, const QString& sNewPath);
    void vClearProjectFieldValues();
    void vClearFileFieldValues();
    // Drops from every entry the values whose key names no file info field.
    void vPruneFileInfoValues();
    // Older project files keyed the values by field index: a key that reads
    // as a decimal number k moves to the key of file info field k. A number
    // that names no field, that is itself a field's key, or whose field
    // already has a value under its key stays as it is, so that nothing is
    // lost before the user edits the form (pruning then removes it).
    void vMigrateFileInfoKeys();
    // 0 the list as stored; 1 by base name (the file name up to its first
    // "."), plain character order; 2 by modification time (local time to the
    // second), then by base name. 1 and 2 give one file per key: of files
    // with an equal key the last of the stored list.
    QList<DataFileEntry> oGetSortedDataFiles(int32_t lOrder) const;

    // --- Project file ---
    // "ReportTemplateFile", the four file lists and one value group per
    // existing data file with values. The entries are written by file name
    // behind their folder prefix.
    void vWriteFileLists(QSettings& oFile) const;
    // The value group of one data file (its file name): "NumOfFields" and
    // "InfoFieldID%1"/"InfoFieldValue%1" in key order.
    static void vWriteFileInfoValues(QSettings& oFile, const DataFileEntry& oEntry);

    bool bOpen = false;               // a project is open in this record
    bool bDataWriteProtection = false; // existing data files must not be overwritten
    bool bSettingsChanged = false;    // the settings dialog changed settings
    bool bSaveData = true;            // the next save stores the acquisition data
    bool bTemporary = false;          // the unnamed temporary project "~unknown"
    int32_t lSaveCacheData = 2;       // at a save: 0 always store, 1 never, 2 ask
    int32_t lNavigatorSortType = 1;   // order for the navigator, see oGetSortedDataFiles
    QString sFilePath;                // full path of the project file
    QString sLocation;                // folder holding the project folder, ending in "/"
    QString sCurrentFile;             // full path of the data file the project shows
    QString sReportTemplate;          // full path after an open, file name after a save
    QString sDescription;
    QStringList oSetupFiles;
    QStringList oEasyGeneratorFiles;
    QStringList oCalcFiles;
    QStringList oImportFiles;
    QList<DataFileEntry> oDataFiles;
    QVector<ProjectInfoField> oProjectInfoFields;
    QVector<ProjectInfoField> oFileInfoFields;
    QList<ChannelComments> oDisplayComments;
};
