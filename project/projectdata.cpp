// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectdata.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include <algorithm>

#include "project/qvx_projectfolders.h"

namespace {
// The file name up to its first ".".
QString sBaseName(const QString& sPath)
{
    const QString sName = QFileInfo(sPath).fileName();
    const int lDot = sName.indexOf(QLatin1Char('.'));
    return lDot < 0 ? sName : sName.left(lDot);
}

void vWriteList(QSettings& oFile, const QString& sKey, const QString& sPrefix, const QStringList& oList)
{
    for (int i = 0; i < oList.size(); ++i)
        oFile.setValue(sKey.arg(i), sPrefix + QFileInfo(oList.at(i)).fileName());
}

bool bAnyMandatory(const QVector<ProjectInfoField>& oFields)
{
    return std::any_of(oFields.cbegin(), oFields.cend(), [](const ProjectInfoField& o) { return o.bMandatory; });
}
}  // namespace

void ProjectData::vReset()
{
    const QString sKeptLocation = sLocation;
    const QList<ChannelComments> oKeptComments = oDisplayComments;
    *this = ProjectData();
    sLocation = sKeptLocation;
    oDisplayComments = oKeptComments;
}

QString ProjectData::sGetName() const
{
    return QFileInfo(sFilePath).completeBaseName();
}

QString ProjectData::sGetFolder() const
{
    if (sFilePath.isEmpty())
        return QString();
    return QFileInfo(sFilePath).absolutePath() + QLatin1Char('/');
}

QString ProjectData::sGetSetupsFolder() const
{
    return sGetFolder() + QLatin1String("setups/");
}

QString ProjectData::sGetDataFolder() const
{
    return sGetFolder() + QLatin1String("data/");
}

QString ProjectData::sGetImportFolder() const
{
    return sGetFolder() + QLatin1String("import/");
}

bool ProjectData::bHasMandatoryProjectField() const
{
    return bAnyMandatory(oProjectInfoFields);
}

bool ProjectData::bHasMandatoryFileField() const
{
    return bAnyMandatory(oFileInfoFields);
}

ProjectData::DataFileEntry ProjectData::oGetDataFileEntry(const QString& sPath) const
{
    for (const DataFileEntry& oEntry : oDataFiles)
        if (oEntry.sPath == sPath)
            return oEntry;
    return DataFileEntry();
}

bool ProjectData::bSetDataFileEntry(const DataFileEntry& oEntry)
{
    for (DataFileEntry& oListed : oDataFiles) {
        if (oListed.sPath == oEntry.sPath) {
            oListed = oEntry;
            return true;
        }
    }
    return false;
}

void ProjectData::vAddDataFile(const QString& sPath)
{
    QMap<QString, QString> oValues;
    for (const ProjectInfoField& oField : oFileInfoFields)
        if (!oField.sValue.isEmpty())
            oValues.insert(oField.sKey, oField.sValue);
    for (DataFileEntry& oEntry : oDataFiles) {
        if (oEntry.sPath == sPath) {
            oEntry.oValues = oValues;
            return;
        }
    }
    oDataFiles.append(DataFileEntry{sPath, oValues});
}

bool ProjectData::bRemoveDataFile(const QString& sPath)
{
    for (int i = 0; i < oDataFiles.size(); ++i) {
        if (oDataFiles.at(i).sPath == sPath) {
            oDataFiles.removeAt(i);
            return true;
        }
    }
    return false;
}

bool ProjectData::bRenameDataFile(const QString& sOldPath, const QString& sNewPath)
{
    for (DataFileEntry& oEntry : oDataFiles) {
        if (oEntry.sPath == sOldPath) {
            oEntry.sPath = sNewPath;
            return true;
        }
    }
    return false;
}

void ProjectData::vClearProjectFieldValues()
{
    for (ProjectInfoField& oField : oProjectInfoFields)
        oField.sValue = QLatin1String("");
}

void ProjectData::vClearFileFieldValues()
{
    for (ProjectInfoField& oField : oFileInfoFields)
        oField.sValue = QLatin1String("");
}

void ProjectData::vPruneFileInfoValues()
{
    QSet<QString> oKeys;
    for (const ProjectInfoField& oField : oFileInfoFields)
        oKeys.insert(oField.sKey);
    for (DataFileEntry& oEntry : oDataFiles) {
        for (auto it = oEntry.oValues.begin(); it != oEntry.oValues.end();) {
            if (oKeys.contains(it.key()))
                ++it;
            else
                it = oEntry.oValues.erase(it);
        }
    }
}

void ProjectData::vMigrateFileInfoKeys()
{
    QSet<QString> oFieldKeys;
    for (const ProjectInfoField& oField : oFileInfoFields)
        oFieldKeys.insert(oField.sKey);
    for (DataFileEntry& oEntry : oDataFiles) {
        const QStringList oKeys = oEntry.oValues.keys();
        for (const QString& sKey : oKeys) {
            bool bNumber = false;
            const int lIndex = sKey.toInt(&bNumber, 10);
            if (!bNumber || oFieldKeys.contains(sKey))
                continue;
            if (lIndex < 0 || lIndex >= oFileInfoFields.size())
                continue;
            const QString& sFieldKey = oFileInfoFields.at(lIndex).sKey;
            if (oEntry.oValues.contains(sFieldKey))
                continue;
            oEntry.oValues.insert(sFieldKey, oEntry.oValues.take(sKey));
        }
    }
}

QList<ProjectData::DataFileEntry> ProjectData::oGetSortedDataFiles(int32_t lOrder) const
{
    if (lOrder != 1 && lOrder != 2)
        return oDataFiles;
    struct Keyed
    {
        QString sTime;
        QString sBase;
        const DataFileEntry* poEntry;
    };
    QVector<Keyed> oKeyed;
    oKeyed.reserve(oDataFiles.size());
    for (const DataFileEntry& oEntry : oDataFiles) {
        QString sTime;
        if (lOrder == 2)
            sTime = QFileInfo(oEntry.sPath).lastModified().toLocalTime().toString(QStringLiteral("yyyyMMddhhmmss"));
        oKeyed.append(Keyed{sTime, sBaseName(oEntry.sPath), &oEntry});
    }
    // QString's operator< compares UTF-16 code units: plain character order.
    std::stable_sort(oKeyed.begin(), oKeyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.sTime != b.sTime)
            return a.sTime < b.sTime;
        return a.sBase < b.sBase;
    });
    // One file per key: of files with the same base name (and time), the
    // last of the stored list, which the stable sort leaves last among them.
    QList<DataFileEntry> oSorted;
    oSorted.reserve(oKeyed.size());
    for (int i = 0; i < oKeyed.size(); ++i) {
        const Keyed& o = oKeyed.at(i);
        if (i + 1 < oKeyed.size() && oKeyed.at(i + 1).sTime == o.sTime && oKeyed.at(i + 1).sBase == o.sBase)
            continue;
        oSorted.append(*o.poEntry);
    }
    return oSorted;
}

void ProjectData::vWriteFileLists(QSettings& oFile) const
{
    if (!sReportTemplate.isEmpty())
        oFile.setValue(QStringLiteral("ReportTemplateFile"),
                       QStringLiteral("templates/") + QFileInfo(sReportTemplate).fileName());
    vWriteList(oFile, QStringLiteral("SetupFile%1"), QStringLiteral("setups/"), oSetupFiles);
    vWriteList(oFile, QStringLiteral("EasyGeneratorSetupFile%1"), QStringLiteral("setups/"), oEasyGeneratorFiles);
    vWriteList(oFile, QStringLiteral("CalcFile%1"), QStringLiteral("calculations/"), oCalcFiles);
    vWriteList(oFile, QStringLiteral("ImportFile%1"), QStringLiteral("import/"), oImportFiles);
    for (const DataFileEntry& oEntry : oDataFiles)
        if (!oEntry.oValues.isEmpty() && QFileInfo::exists(oEntry.sPath))
            vWriteFileInfoValues(oFile, oEntry);
}

void ProjectData::vWriteFileInfoValues(QSettings& oFile, const DataFileEntry& oEntry)
{
    oFile.beginGroup(QFileInfo(oEntry.sPath).fileName());
    oFile.setValue(QStringLiteral("NumOfFields"), oEntry.oValues.size());
    int i = 0;
    for (auto it = oEntry.oValues.cbegin(); it != oEntry.oValues.cend(); ++it, ++i) {
        oFile.setValue(QStringLiteral("InfoFieldID%1").arg(i), it.key());
        oFile.setValue(QStringLiteral("InfoFieldValue%1").arg(i), it.value());
    }
    oFile.endGroup();
}

void ProjectData::vSetFilePath(const QString& sPath)
{
    sFilePath = sPath;
    // Cut before the last "/" twice: the file name, then the project folder.
    QString sFolder = sPath;
    for (int i = 0; i < 2; ++i) {
        const int lSlash = sFolder.lastIndexOf(QLatin1Char('/'));
        sFolder = lSlash < 0 ? QString() : sFolder.left(lSlash);
    }
    if (sFolder.endsWith(QLatin1String("/~qvx_temp")))
        sFolder = sFolder.left(sFolder.lastIndexOf(QLatin1Char('/')));
    sLocation = sFolder + QLatin1Char('/');
}

void ProjectData::vDeleteProjectFiles()
{
    const QString sFolder = sGetFolder();
    if (sFolder.isEmpty())
        return;
    for (const char* pcName : {"data/", "setups/", "templates/", "calculations/", "import/", "export/"})
        bRemoveFolderTree(sFolder + QLatin1String(pcName));
    QFile::remove(sFilePath);
}
