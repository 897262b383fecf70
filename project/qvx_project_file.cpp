// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the project file.
#include "project/qvx_project.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>
#include <QtDebug>

#include "automation/qvx_outputtarget.h"
#include "settings/devices/linkarinstrument.h"
#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_settingsfiletext.h"

namespace {
// Comments of these channels live in the project file: results of the
// function generator and FFT or histogram results have no data file of
// their own that keeps them.
bool bCommentsInProject(QVX_FileChannel* poFile)
{
    // A null pointer counts as having no comments, so the caller may pass the result of a failed
    // channel lookup directly.
    if (!poFile || !poFile->bHasComments())
        return false;
    return poFile->bIsFunctionGeneratorResult() || poFile->lGetXAxisType() == QVX_FileChannel::kXAxisFrequency
           || poFile->lGetXAxisType() == QVX_FileChannel::kXAxisValue;
}

// Writes one form field as its own group, opened and closed here, so keys the caller sets
// afterwards land at the top level again. With bValue false the "Value" key is absent altogether,
// not stored as an empty text.
void vWriteInfoField(QSettings& oFile, const QString& sGroup, const ProjectInfoField& oField, bool bValue)
{
    oFile.beginGroup(sGroup);
    oFile.setValue(QStringLiteral("TypeID"), oField.lTypeId);
    oFile.setValue(QStringLiteral("Mandatory"), oField.bMandatory);
    oFile.setValue(QStringLiteral("LabelText"), oField.sLabelText);
    if (bValue)
        oFile.setValue(QStringLiteral("Value"), oField.sValue);
    oFile.setValue(QStringLiteral("ToolTip"), oField.sToolTip);
    oFile.setValue(QStringLiteral("DefaultText"), oField.sDefaultText);
    oFile.setValue(QStringLiteral("Items"), oField.sItems);
    oFile.setValue(QStringLiteral("Range"), oField.sRange);
    oFile.endGroup();
}

}  // namespace

// Fills the settings object the caller has opened, then forces it to disk and checks it. True
// means that the write raised no error and that bHoldsAllKeys confirmed the result; the caller
// must not put the file in place on false.
bool QVX_Project::vWriteProjectFile(QSettings& oFile)
{
    // 1., 2.
    m_oData.vWriteFileLists(oFile);

    // 3. The cards in use.
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i) {
        const QVX_Device* poDevice = m_poSettings->poGetDevice(i);
        // A skipped device leaves a gap in the numbering: with devices at 0 and 2 the keys start
        // with Device0_ and Device2_. The prefix is the index in the settings, not a running
        // count.
        if (!poDevice)
            continue;
        const QString sPrefix = QStringLiteral("Device%1_").arg(i);
        oFile.setValue(sPrefix + QStringLiteral("Type"), poDevice->m_dwTypeCode);
        oFile.setValue(sPrefix + QStringLiteral("SN"), poDevice->m_dwSerialNumber);
        // The casts store signed numbers: a 32-bit mask of 0x80000000 stands in the file as
        // -2147483648. Code that reads it must convert back to unsigned before testing bits.
        oFile.setValue(sPrefix + QStringLiteral("Features"), static_cast<int32_t>(poDevice->m_dwFeatures));
        oFile.setValue(sPrefix + QStringLiteral("ExtFeatures"), static_cast<int32_t>(poDevice->m_dwExtFeatures));
        oFile.setValue(sPrefix + QStringLiteral("Memory"), static_cast<int32_t>(poDevice->m_dwMemory));
        if (poDevice->bIsDemo())
            oFile.setValue(sPrefix + QStringLiteral("Demowaveform"), static_cast<int32_t>(poDevice->m_dwDemoWaveform));
        // Several devices can point to the same m_poLinkar. Its type is written under the main
        // device alone, so it appears once and also marks which device is the main one.
        if (poDevice->m_poLinkar && poDevice->m_poLinkar->poGetMainDevice() == poDevice)
            oFile.setValue(sPrefix + QStringLiteral("LinkarType"), poDevice->m_poLinkar->m_dwTypeCode);
    }

    // 4.
    oFile.setValue(QStringLiteral("Description"), m_oData.sDescription);
    oFile.setValue(QStringLiteral("DataWriteProtection"), m_oData.bDataWriteProtection);
    oFile.setValue(QStringLiteral("SaveCacheData"), m_oData.lSaveCacheData);
    oFile.setValue(QStringLiteral("NavigatorSortType"), m_oData.lNavigatorSortType);
    oFile.setValue(QStringLiteral("StreamModePreviewCalc"), m_poSettings->m_dwStreamModePreviewCalc);
    // The folder part is dropped, so the entry does not depend on where the project folder lies.
    oFile.setValue(QStringLiteral("CurrentFile"), QFileInfo(m_oData.sCurrentFile).fileName());
    if (!m_oData.bTemporary) {
        // A generator that was never opened is not shown.
        oFile.setValue(QStringLiteral("EasyGeneratorVisible"), m_poHost && m_poHost->bEasyGeneratorShown());
    }

    // 5., 6. The two forms.
    oFile.setValue(QStringLiteral("NumOfProjectInfoFormFields"), m_oData.oProjectInfoFields.size());
    // Groups are numbered from 0 up to the count stored just before: three fields give
    // ProjectInfoFormField0 to ProjectInfoFormField2.
    for (int i = 0; i < m_oData.oProjectInfoFields.size(); ++i)
        vWriteInfoField(oFile, QStringLiteral("ProjectInfoFormField%1").arg(i), m_oData.oProjectInfoFields.at(i), true);
    oFile.setValue(QStringLiteral("NumOfFileInfoFormFields"), m_oData.oFileInfoFields.size());
    // These fields are stored without their values; only the definition of the form is kept.
    for (int i = 0; i < m_oData.oFileInfoFields.size(); ++i)
        vWriteInfoField(oFile, QStringLiteral("FileInfoFormField%1").arg(i), m_oData.oFileInfoFields.at(i), false);

    // 7. Display comments of the channels whose data files do not keep them.
    bool bGroupOpen = false;
    // Counts the channels written, not those visited: if only channels 1 and 4 qualify, they
    // become Ch0_ and Ch1_. The stored name, not the number, tells which channel the comments
    // belong to.
    int lCommented = 0;
    const int32_t lChannels = m_poSettings->lGetChannelCount();
    for (int32_t i = 0; i < lChannels; ++i) {
        QVX_Channel* poChannel = m_poSettings->poGetChannel(static_cast<uint32_t>(i));
        QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
        if (!bCommentsInProject(poFile))
            continue;
        // The group is opened at the first channel that qualifies, so endGroup() below must run
        // under the same flag; QSettings expects the two calls in pairs.
        if (!bGroupOpen) {
            oFile.beginGroup(QStringLiteral("DisplayComments"));
            bGroupOpen = true;
        }
        const QString sPrefix = QStringLiteral("Ch%1_").arg(lCommented++);
        const int lCount = poFile->iGetNumComments();
        oFile.setValue(sPrefix + QStringLiteral("Name"), poFile->sGetName());
        oFile.setValue(sPrefix + QStringLiteral("NumOfComments"), lCount);
        for (int n = 0; n < lCount; ++n) {
            oFile.setValue(sPrefix + QStringLiteral("Pos%1").arg(n),
                           static_cast<qulonglong>(poFile->oGetCommentKey(n)));
            oFile.setValue(sPrefix + QStringLiteral("Comment%1").arg(n), poFile->sGetComment(n));
        }
    }
    if (bGroupOpen)
        oFile.endGroup();

    // 8.
    oFile.beginGroup(QStringLiteral("UserSettings"));
    oFile.setValue(QStringLiteral("MdiTabBar"), m_poSettings->m_bMdiTabBar);
    oFile.setValue(QStringLiteral("MdiTabPosition"), m_poSettings->m_lMdiTabPosition);
    oFile.endGroup();

    // 9. A save that could not write its file must not pass for a success.
    // The temporary project's file is thrown away at the next start: it is
    // written without the settings library's waits for the disk.
    if (m_oData.bTemporary) {
        if (!QVX_SettingsFileText::bWriteWithoutDiskSync(oFile))
            return false;
    } else {
        // sync() returns nothing; a failed write shows up only in status(), which is read next.
        oFile.sync();
    }
    if (oFile.status() != QSettings::NoError)
        return false;
    if (!QVX_SettingsFileText::bHoldsAllKeys(oFile)) {
        qWarning().noquote() << "Project file" << oFile.fileName() << "was not written completely";
        return false;
    }
    return true;
}

// Builds the whole project file under a temporary name and puts it at the target only once it is
// complete. The version is set first, then fnBefore adds its keys, then vWriteProjectFile, so a
// key that both set ends with the latter's value. An empty fnBefore is skipped.
bool QVX_Project::bWriteProjectFileAt(const QString& sPath, const std::function<void(QSettings&)>& fnBefore)
{
    // A link at the path stays and the file it leads to is replaced; a
    // device takes the text in place.
    const QVX_OutputTarget oTarget(sPath);
    if (oTarget.bRefused()) {
        qWarning().noquote() << "Project file" << sPath << "cannot be written:" << oTarget.sRefusal();
        m_sFailedCause = oTarget.sRefusal();
        return false;
    }
    const QString sScratch = oTarget.sScratchPath();
    if (!oTarget.bDevice())
        QVX_SettingsFileText::lRemoveStaleTemporaries(sScratch);
    QTemporaryFile oTemp(QVX_SettingsFileText::sTemporaryPattern(sScratch));
    // The file is meant to outlive oTemp, as it becomes the project file. In return, a failure
    // after this point has to delete it by hand, as the end of the method does.
    oTemp.setAutoRemove(false);
    if (!oTemp.open()) {
        qWarning().noquote() << "Project file" << sPath << "cannot be written:" << oTemp.errorString();
        m_sFailedCause = oTemp.errorString();
        return false;
    }
    // QSettings opens the file by path, so only the name is needed from here on. Qt can keep a
    // temporary file nameless until fileName() is called.
    const QString sTemp = oTemp.fileName();
    oTemp.close();
    // The inner block ends the life of oFile before the file is moved. The QSettings destructor
    // writes pending changes to its path, which must not happen once the file has been placed.
    bool bOk = false;
    {
        QSettings oFile(sTemp, QSettings::IniFormat);
        // Never fall back to writing the file in place.
        oFile.setAtomicSyncRequired(true);
        oFile.setValue(QStringLiteral("ProjectFileVersion"), static_cast<int>(QVX_Settings::kSetupFileVersion));
        if (fnBefore)
            fnBefore(oFile);
        bOk = vWriteProjectFile(oFile);
    }
    // Others working in a shared project folder read the file as before.
    const QFile::Permissions oPermissions =
        oTarget.bExists() ? QFile::permissions(oTarget.sPath())
                          : (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                             | QFile::ReadGroup | QFile::ReadOther);
    if (bOk) {
        QString sCause;
        // Permissions are set before placing, so the target does not appear with the narrow rights
        // of a temporary file; a new file gets rw-r--r--. If setting them fails, bPlace is not
        // called and the target stays untouched.
        bOk = QFile::setPermissions(sTemp, oPermissions) && oTarget.bPlace(sTemp, &sCause);
        if (!sCause.isEmpty())
            m_sFailedCause = sCause;
    }
    if (!bOk) {
        qWarning().noquote() << "Project file" << sPath << "could not be written; an older file is kept";
        QFile::remove(sTemp);
    }
    return bOk;
}
