// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/qvx_settings.h"

#include "settings/qvx_iconcache.h"
#include "settings/qvx_tsanannotate.h"

#include <cmath>

#include <algorithm>
#include <limits>

#include <QDateTime>
#include <QDir>
#include <QMap>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QSysInfo>
#include <QtDebug>
#include <QSettings>

#include "settings/directdriveraccesslist.h"
#include "automation/qvx_debuglog.h"
#include "automation/qvx_diskspace.h"
#include "settings/qvx_file.h"
#include "settings/internal/qvx_internalsettingbool.h"
#include "settings/internal/qvx_internalsettingdouble.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/internal/qvx_internalsettinglist.h"
#include "settings/internal/qvx_internalsettingstring.h"
#include "settings/qvx_projectaccess.h"
#include "settings/devices/linkarinstrument.h"
#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/cardsettings/qvx_settingpulsegenerator.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "settings/setupfile/setupdeviceentry.h"
#include "qvxe_source/qvxe_krvm_regs.h"

namespace {

// These two names select the QSettings store that the constructor and the recent-file, language,
// update and default-device methods open. Changing either one makes the program look in another
// store, so the start options and recent lists users have already saved would no longer be found.
const char* const kszOrganisation = "Halvaro GmbH";
const char* const kszApplication = "Quvex6";
// This is the ending of the default data file and the temporary files. The same text is spelled
// out again in sGetFormatExtension, bIsAcquisitionDataFile, bIsKnownDataFile and
// sFormatImageByPath, so a change here has to be made there too.
const char* const kszDataExtension = ".qvxdat";

// A stored flag is a signed number, any non-zero value being true; a text
// that is not a number reads as 0.
bool bReadFlag(const QVariant& oValue)
{
    // The value goes through text, so "1" and "-1" read as true, "0" as false, and the word "true"
    // as false because it is no number. Writers therefore have to store a number, as
    // vSetShowStartDlg does.
    bool bOk = false;
    const qlonglong llValue = oValue.toString().toLongLong(&bOk);
    return bOk && llValue != 0;
}

// Text that does not parse as an unsigned number gives mode 0. That covers an empty value, a word,
// a negative number such as "-1" and a number too large for the type.
uint32_t dwReadMode(const QVariant& oValue)
{
    bool bOk = false;
    const uint uValue = oValue.toString().toUInt(&bOk);
    return bOk ? uValue : 0;
}

}  // namespace

// Null before poCreateInstance has finished and again from the start of vDeleteInstance.
QVX_Settings* QVX_Settings::s_poInstance = nullptr;

QVX_Settings* QVX_Settings::poCreateInstance()
{
    // The pointer is published only once the object is complete.
    QVX_Settings* poNew = new QVX_Settings();
    // The pointer is simply overwritten, so vDeleteInstance has to run before this is called a
    // second time. Otherwise the earlier object stays allocated with nothing here pointing to it.
    s_poInstance = poNew;
    return s_poInstance;
}

void QVX_Settings::vDeleteInstance()
{
    // The shared pointer is cleared before the object is destroyed. Code that asks for the
    // instance while the destructor runs then finds null and not an object that is half taken
    // down. With no instance, deleting null does nothing.
    QVX_Settings* poOld = s_poInstance;
    s_poInstance = nullptr;
    delete poOld;
}

namespace {
// A temporary data file of this run never takes the place of a file that is
// there already (a user's "temp.qvxdat" in a folder a setup names): the
// engine would write over it, and the close would delete it. The first free
// name with "_1", "_2", ... before the extension is taken instead.
QString sTempSuffix(const QString& sPath)
{
    // QFileInfo looks at the file name alone, so a dot in a folder name is not taken for an
    // extension. The result includes its dot, ".qvxdat" for "temp.qvxdat", and is empty for a name
    // without one, which lets callers cut it off by length in both cases.
    const QString sSuffix = QFileInfo(sPath).suffix();
    return sSuffix.isEmpty() ? QString() : QLatin1Char('.') + sSuffix;
}

QString sFreeTempPath(const QString& sPath)
{
    // An empty path is handed back as it is, and so is a path at which nothing exists yet.
    if (sPath.isEmpty() || !QFileInfo::exists(sPath))
        return sPath;
    const QString sSuffix = sTempSuffix(sPath);
    const QString sStem = sPath.left(sPath.size() - sSuffix.size());
    // With "temp.qvxdat" and "temp_1.qvxdat" both on disk, n = 1 is taken and the result is
    // "temp_2.qvxdat". The name is not reserved: it is free at the moment of the check, and
    // nothing is created here.
    for (int n = 1;; ++n) {
        const QString sFree = sStem + QLatin1Char('_') + QString::number(n) + sSuffix;
        if (!QFileInfo::exists(sFree))
            return sFree;
    }
}

// True when sCurrent is sPath or one of its free names ("temp_2.qvxdat" for
// "temp.qvxdat"): this run's temporary file already stands for that path.
bool bTempPathOf(const QString& sCurrent, const QString& sPath)
{
    if (sCurrent == sPath)
        return true;
    const QString sSuffix = sTempSuffix(sPath);
    const QString sStem = sPath.left(sPath.size() - sSuffix.size()) + QLatin1Char('_');
    // For the path "temp.qvxdat" the stem is "temp_" and the suffix ".qvxdat". "temp_2.qvxdat"
    // passes and leaves "2" as the number, while "temp_old.qvxdat" passes here but fails the digit
    // test below. An empty path has no free names.
    if (sPath.isEmpty() || !sCurrent.startsWith(sStem) || !sCurrent.endsWith(sSuffix))
        return false;
    const QString sNumber = sCurrent.mid(sStem.size(), sCurrent.size() - sStem.size() - sSuffix.size());
    return !sNumber.isEmpty() && std::all_of(sNumber.cbegin(), sNumber.cend(), [](QChar c) { return c.isDigit(); });
}
}  // namespace

QVX_Settings::QVX_Settings()
    : QObject(nullptr), m_sExportName(QStringLiteral("export")),
      m_sAutoStoreFileName(QStringLiteral("autostore")),
      m_sDriverLibVersion(QStringLiteral("No Hardware")),
      m_sDriverKernelVersion(QStringLiteral("No Hardware"))
{
    // The order in this constructor matters. The store must exist before the start options are
    // read, the folders must be set before the file paths built from them, and the temporary path
    // must be set before the QVX_File that takes it.
    m_sHostName = QSysInfo::machineHostName();
    m_sUserName = QString::fromLocal8Bit(qgetenv("USER"));

    m_poSettings = new QSettings(QLatin1String(kszOrganisation), QLatin1String(kszApplication), this);
    vReadStartOptions();
    vSetupFolders();

    m_dwSetupFileVersion = kSetupFileVersion;
    m_dwSetupFileVersion2 = kSetupFileVersion;
    m_sDataFilePath = m_sWorkingDir + QLatin1String("data") + QLatin1String(kszDataExtension);
    // The time down to the millisecond is part of the name, so two starts of the program at
    // different moments get different temporary files. vSetTempFilePath and vResetDataPaths later
    // replace it with a plain "temp" name that sFreeTempPath checks.
    m_sTempFilePath = m_sWorkingDir + QLatin1String("temp_") +
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddThhmmsszzz")) +
                      QLatin1String(kszDataExtension);
    m_sUserSettingsFile = sDefaultUserSettingsFile();

    m_poSettingMode = new QVX_SettingMode();
    m_poSettingClk = new QVX_SettingClk();
    m_poSettingMem = new QVX_SettingMem();
    m_poTempFile = new QVX_File(-1, m_sTempFilePath, QVX_File::kFormatNative);
    m_poMemoryFile = new QVX_File(0, QString(), QVX_File::kFormatNative);
    m_poMemoryFile->vSetFormat(QVX_File::kFormatMemory);
    m_poMemoryFile2 = new QVX_File(0, QString(), QVX_File::kFormatNative);
    m_poMemoryFile2->vSetFormat(QVX_File::kFormatMemory);
    // Only the second memory file gets the evictable option. The bit is added with an OR so the
    // other format bits stay as they are, and a record without format settings is left alone.
    if (ST_QVXE_OPENPARAM* poParam = m_poMemoryFile2->poGetFormatSettings())
        poParam->aqwFormat[0] |= QVXE_MEMFILE_OPT_EVICTABLE;
    m_poDirectDriverAccess = new DirectDriverAccessList();

    // The program's own entries are found again by these numbers: bDisplayRawData asks for 1000,
    // bUnlimitedZoom for 1001, bDisplayCustomUnitRawData for 1002, and the setup snapshot for
    // 1003. A number changed here must be changed there too, or the getter finds no entry and
    // answers false.
    auto* poRaw = new QVX_InternalSettingBool(1000, false);
    poRaw->vSetName(QStringLiteral("DisplayRawData"));
    poRaw->vSetDescription(QStringLiteral(
        "Set to true if you want to display raw data at cursors, timestamps and in the info dialog"));
    m_voGUIInternalSettings.append(poRaw);
    auto* poCustom = new QVX_InternalSettingBool(1002, false);
    poCustom->vSetName(QStringLiteral("DisplayCustomUnitRawData"));
    poCustom->vSetDescription(QStringLiteral(
        "Set to true if you want to display the voltage values for channels with custom units"));
    m_voGUIInternalSettings.append(poCustom);
    auto* poZoom = new QVX_InternalSettingBool(1001, true);
    poZoom->vSetName(QStringLiteral("UnlimitedZoom"));
    poZoom->vSetDescription(
        QStringLiteral("Set to true if you want to switch off the restriction of the zoom level"));
    m_voGUIInternalSettings.append(poZoom);
    auto* poRate = new QVX_InternalSettingDouble(1003, 100000.0, 1000.0, 100000.0);
    poRate->vSetName(QStringLiteral("BarChartModeSamplingRate"));
    poRate->vSetDescription(QStringLiteral("Sampling rate for Channel Input Preview mode [Hz]"));
    m_voGUIInternalSettings.append(poRate);

    vReadRecentFiles();
}

QVX_FileChannel* QVX_Settings::poCreateGeneralResultsChannel()
{
    // The channel is made on the first call and the same one is returned afterwards. It is never
    // put into the channel list here, so this object owns it directly and the destructor deletes
    // it apart from the listed channels.
    if (!m_poGeneralResults)
    {
        m_poGeneralResults = new QVX_FileAIChannel(kGeneralResultsChannelId);
        m_poGeneralResults->vSetName(tr("General results"));
    }
    return m_poGeneralResults;
}

QVX_Settings::~QVX_Settings()
{
    delete m_poGeneralResults;
    m_poGeneralResults = nullptr;
    vClearRecentImports();
    qDeleteAll(m_oFileMap);
    m_oFileMap.clear();
    // The fixed file is one of the records in the file map, which have just been deleted, so the
    // pointer is cleared and not deleted a second time. The automatic files are not in the map and
    // are deleted on their own below.
    m_poFixedFile = nullptr;
    delete m_poSettingMode;
    delete m_poSettingClk;
    delete m_poSettingMem;
    delete m_poMemoryFile;
    delete m_poMemoryFile2;
    delete m_poTempFile;
    delete m_poAutoFile;
    qDeleteAll(m_voKeptAutoFiles);
    delete m_poDirectDriverAccess;
    vClearInternalSettings();
    qDeleteAll(m_voGUIInternalSettings);
    m_voGUIInternalSettings.clear();
    // The per-device settings, then the channels before the device records
    // they point to.
    vDeleteDeviceLists();
}

// It is built independently of m_sUserDir and so can be asked without an instance having set up
// its folders. The folder names must stay the same as those in vSetupFolders.
QString QVX_Settings::sDefaultUserSettingsFile()
{
    // The path vSetupFolders gives the user folder, with the file's name.
    return QDir(QDir::homePath() + QLatin1String("/QVX_ApplicationData/user")).absolutePath() +
           QLatin1String("/default.qvxusr");
}

void QVX_Settings::vReadStartOptions()
{
    // A key that was never stored leaves the member's initial value in place. Without the check, a
    // first start would read a missing value as 0 or false and override that initial value.
    if (m_poSettings->contains(QStringLiteral("ShowStartDlg")))
        m_bShowStartDlg = bReadFlag(m_poSettings->value(QStringLiteral("ShowStartDlg")));
    if (m_poSettings->contains(QStringLiteral("ShowProjectWelcomeDlg")))
        m_bShowProjectWelcomeDlg = bReadFlag(m_poSettings->value(QStringLiteral("ShowProjectWelcomeDlg")));
    if (m_poSettings->contains(QStringLiteral("UserFileSave")))
        m_dwUserFileSave = dwReadMode(m_poSettings->value(QStringLiteral("UserFileSave")));
    if (m_poSettings->contains(QStringLiteral("ConfigFileSave")))
        m_dwConfigFileSave = dwReadMode(m_poSettings->value(QStringLiteral("ConfigFileSave")));
    if (m_poSettings->contains(QStringLiteral("ProjectFileSave")))
        m_dwProjectFileSave = dwReadMode(m_poSettings->value(QStringLiteral("ProjectFileSave")));
}

QString QVX_Settings::sMakeFolder(const QString& sPath)
{
    // The folder and its missing parents are created when needed, and the result ends in "/" so
    // that a file name can be appended directly. The outcome of mkpath is not looked at: the path
    // is returned even when the folder could not be made.
    QDir oDir(sPath);
    if (!oDir.exists())
        oDir.mkpath(QStringLiteral("."));
    return oDir.absolutePath() + QLatin1Char('/');
}

void QVX_Settings::vSetupFolders()
{
    // This folder comes first because the others are made below it. The export, import, filter
    // coefficient and calculation folders begin as the data folder and part from it once a setup
    // or a project sets them.
    m_sAppDataDir = sMakeFolder(QDir::homePath() + QLatin1String("/QVX_ApplicationData"));
    m_sWorkingDir = sMakeFolder(m_sAppDataDir + QLatin1String("data"));
    m_sExportDir = m_sWorkingDir;
    m_sImportDir = m_sWorkingDir;
    m_sFIRCoeffDir = m_sWorkingDir;
    m_sCalcDir = m_sWorkingDir;
    m_sExportName = QStringLiteral("export");
    m_sUserDir = sMakeFolder(m_sAppDataDir + QLatin1String("user"));
    m_sSetupDir = sMakeFolder(m_sAppDataDir + QLatin1String("setups"));
    m_sProjectDir = sMakeFolder(m_sAppDataDir + QLatin1String("projects"));
    m_sTemplateDir = sMakeFolder(m_sAppDataDir + QLatin1String("templates"));
    m_sTemplateDir2 = m_sTemplateDir;
    m_sReportDir = sMakeFolder(m_sAppDataDir + QLatin1String("reports"));
    m_sFunctionDir = sMakeFolder(m_sAppDataDir + QLatin1String("functions"));
    m_sPlugInsDir = sMakeFolder(m_sAppDataDir + QLatin1String("plugins"));
    // The separate log folder is created only while debug logging is active; otherwise logs go to
    // the application data folder itself. The logger is told in both cases, so it does not keep an
    // earlier folder.
    if (QVX_DebugLog::poGetInstance()->bIsDebugActive())
        m_sLogDir = sMakeFolder(m_sAppDataDir + QLatin1String("log files"));
    else
        m_sLogDir = m_sAppDataDir;
    QVX_DebugLog::vSetLogDirectory(m_sLogDir);
}

void QVX_Settings::vSetShowStartDlg(bool bShow)
{
    m_bShowStartDlg = bShow;
    // The flag is written as 1 or 0 on purpose: bReadFlag parses a number, and a stored bool would
    // come back as the text "true", which it reads as false.
    m_poSettings->setValue(QStringLiteral("ShowStartDlg"), bShow ? 1 : 0);
}

void QVX_Settings::vSetShowProjectWelcomeDlg(bool bShow)
{
    m_bShowProjectWelcomeDlg = bShow;
    m_poSettings->setValue(QStringLiteral("ShowProjectWelcomeDlg"), bShow ? 1 : 0);
}

void QVX_Settings::vSetUserFileSave(uint32_t dwMode)
{
    m_dwUserFileSave = dwMode;
    m_poSettings->setValue(QStringLiteral("UserFileSave"), dwMode);
}

void QVX_Settings::vSetConfigFileSave(uint32_t dwMode)
{
    m_dwConfigFileSave = dwMode;
    m_poSettings->setValue(QStringLiteral("ConfigFileSave"), dwMode);
}

void QVX_Settings::vSetProjectFileSave(uint32_t dwMode)
{
    m_dwProjectFileSave = dwMode;
    m_poSettings->setValue(QStringLiteral("ProjectFileSave"), dwMode);
}

void QVX_Settings::vResetDataPaths()
{
    m_sWorkingDir = m_sAppDataDir + QLatin1String("data") + QLatin1Char('/');
    m_sExportDir = m_sWorkingDir;
    m_sImportDir = m_sWorkingDir;
    m_sFIRCoeffDir = m_sWorkingDir;
    m_sCalcDir = m_sWorkingDir;
    m_sExportName = QStringLiteral("export");
    m_sLastImportName.clear();
    m_sDataFilePath = m_sWorkingDir + QLatin1String("data") + QLatin1String(kszDataExtension);
    // If a "temp.qvxdat" is already in the data folder, the path becomes "temp_1.qvxdat" or the
    // next free number, so the existing file keeps its name and content.
    m_sTempFilePath = sFreeTempPath(m_sWorkingDir + QLatin1String("temp") + QLatin1String(kszDataExtension));
    m_bUseTmpFile = true;
    m_bUseContinFiles = false;
    m_lFileType = QVX_File::kFormatNative;
}

bool QVX_Settings::bProjectOpen() const
{
    // This uses bIsActive and not bIsOpen, so it is also true while a project is still being
    // created. vApplySetupSnapshot relies on that to place the data in the new project's folder.
    // Without a project object the answer is false.
    return m_poProject && m_poProject->bIsActive();
}

void QVX_Settings::vSetViewerMode(bool bViewer)
{
    // The request follows every call, but the viewer state is only ever switched on here. After a
    // call with true, a call with false clears the request and leaves m_bViewer set.
    m_bViewerRequest = bViewer;
    if (bViewer)
        m_bViewer = true;
}

QVX_InternalSettingBase* QVX_Settings::poGetInternalSetting(int32_t lId) const
{
    for (QVX_InternalSettingBase* poEntry : m_voInternalSettings) {
        if (poEntry->lGetId() == lId)
            return poEntry;
    }
    return nullptr;
}

QVX_InternalSettingBase* QVX_Settings::poGetGUIInternalSetting(int32_t lId) const
{
    for (QVX_InternalSettingBase* poEntry : m_voGUIInternalSettings) {
        if (poEntry->lGetId() == lId)
            return poEntry;
    }
    return nullptr;
}

void QVX_Settings::vAddInternalSetting(QVX_InternalSettingBase* poEntry)
{
    if (!poEntry)
        return;
    // The list takes ownership: vClearInternalSettings deletes the entry. The two interpolation
    // pointers are looked up again after each addition, because the new entry may be one of those
    // they stand for.
    m_voInternalSettings.append(poEntry);
    vFindInterpolationEntries();
}

void QVX_Settings::vClearInternalSettings()
{
    // Both pointers refer to entries of the list and own nothing. They are cleared before the
    // entries are deleted so that they never point at freed memory.
    m_poInterpolationEntry = nullptr;
    m_poResolutionEntry = nullptr;
    qDeleteAll(m_voInternalSettings);
    m_voInternalSettings.clear();
}

void QVX_Settings::vFindInterpolationEntries()
{
    // Each pointer ends up null when no entry has the number or when the entry found is not an
    // integer setting. Users of the pointers must expect null until the engine's entries have been
    // added.
    m_poInterpolationEntry = dynamic_cast<QVX_InternalSettingInt*>(poGetInternalSetting(kIdInterpolationFactor));
    m_poResolutionEntry =
        dynamic_cast<QVX_InternalSettingInt*>(poGetInternalSetting(kIdInterpolationResolutionFactor));
}

// --- Device lists and per-device settings -----------------------------

namespace {

template <typename T>
T* poAt(const QVector<T*>& vo, uint32_t dwIndex)
{
    // An index past the end gives null and not an error. The getters for devices, their settings
    // and instruments hand that null on, so callers have to test the result.
    return dwIndex < static_cast<uint32_t>(vo.size()) ? vo[static_cast<int>(dwIndex)] : nullptr;
}

// Kind of a setup file's device entry by its first non-zero channel count.
uint32_t dwEntryKind(const SetupDeviceEntry& oEntry)
{
    // The order decides for an entry with several channel types: one with both analog inputs and
    // digital inputs counts as 0. An entry without analog or digital inputs and without analog
    // outputs is 3. The numbers are compared with QVX_Device::dwGetKind, so both must use the same
    // numbering.
    if (oEntry.wAIChannels != 0)
        return 0;
    if (oEntry.wAOChannels != 0)
        return 1;
    if (oEntry.wDIChannels != 0)
        return 2;
    return 3;
}

}  // namespace

void QVX_Settings::vDeleteDeviceLists()
{
    qDeleteAll(m_voTimestampSettings);
    qDeleteAll(m_voChMaskSettings);
    qDeleteAll(m_voClkSettings);
    qDeleteAll(m_voMemSettings);
    qDeleteAll(m_voTriggerSettings);
    qDeleteAll(m_voPulseGenSettings);
    m_voTimestampSettings.clear();
    m_voChMaskSettings.clear();
    m_voClkSettings.clear();
    m_voMemSettings.clear();
    m_voTriggerSettings.clear();
    m_voPulseGenSettings.clear();
    // Channels go first because they point to their device records. The list of devices in use is
    // then cleared without deleting, since it does not own them. With no channel and no used
    // device left, vDeleteDetectedDevices finds nothing to keep and deletes every detected device,
    // and the ones kept from earlier searches follow.
    vDeleteChannels();
    m_voDevices.clear();
    vDeleteDetectedDevices();
    qDeleteAll(m_voKeptDevices);
    m_voKeptDevices.clear();
    qDeleteAll(m_voLinkarInstruments);
    m_voLinkarInstruments.clear();
}

void QVX_Settings::vAddDetectedDevice(QVX_Device* poDevice)
{
    if (poDevice)
        m_voDetectedDevices.append(poDevice);
}

void QVX_Settings::vDeleteDetectedDevices()
{
    // A new device search replaces the detected list, but a device may still be in use. Devices in
    // the working list and devices that a card channel points to are collected here; those move to
    // m_voKeptDevices and the rest are deleted. Deleting a used one would leave its channels with
    // a dangling pointer.
    QVector<const QVX_Device*> voUsed(m_voDevices.begin(), m_voDevices.end());
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        for (QVX_Channel* poChannel : m_voChannels)
            if (const QVX_DeviceChannel* poCard = poChannel->poToDeviceChannel())
                voUsed.append(poCard->poGetDevice());
    }
    for (QVX_Device* poDevice : qAsConst(m_voDetectedDevices)) {
        if (voUsed.contains(poDevice))
            m_voKeptDevices.append(poDevice);
        else
            delete poDevice;
    }
    m_voDetectedDevices.clear();
}

void QVX_Settings::vClearDeviceSelection()
{
    for (QVX_Device* poDevice : qAsConst(m_voDetectedDevices))
        poDevice->m_bSelected = false;
}

QVX_Device* QVX_Settings::poGetDetectedDevice(uint32_t dwIndex) const
{
    return poAt(m_voDetectedDevices, dwIndex);
}

void QVX_Settings::vAddDevice(QVX_Device* poDevice)
{
    if (!poDevice)
        return;
    // The index is the position the device is about to take, so it must be set before the append.
    // The six setting lists grow by one entry each in the same call, which keeps them parallel:
    // entry i of each belongs to device i, and the getters rely on that.
    poDevice->m_wIndex = static_cast<uint16_t>(m_voDevices.size());
    m_voDevices.append(poDevice);
    m_voTimestampSettings.append(new QVX_SettingTimestamp());
    m_voChMaskSettings.append(new QVX_SettingChMask());
    m_voClkSettings.append(new QVX_SettingClk());
    m_voMemSettings.append(new QVX_SettingMem());
    // The trigger setting needs to know whether the card is digital when it is made, so the device
    // has to be fully described before it is added.
    m_voTriggerSettings.append(new QVX_SettingTrigger(poDevice->bIsDigitalCard()));
    m_voPulseGenSettings.append(new QVX_SettingPulseGenerator());
}

QVX_Device* QVX_Settings::poGetDevice(uint32_t dwIndex) const
{
    return poAt(m_voDevices, dwIndex);
}

QVX_Device* QVX_Settings::poGetDeviceByName(const QString& sName) const
{
    for (QVX_Device* poDevice : m_voDevices) {
        if (poDevice->sGetName() == sName)
            return poDevice;
    }
    return nullptr;
}

bool QVX_Settings::bAllDevicesDigital() const
{
    // An empty list answers false; without this line the loop below would find no counterexample
    // and report that all devices are digital.
    if (m_voDevices.isEmpty())
        return false;
    for (QVX_Device* poDevice : m_voDevices) {
        if (!poDevice->bIsDigitalCard())
            return false;
    }
    return true;
}

bool QVX_Settings::bAnyDeviceHasPulseGenerator() const
{
    for (QVX_Device* poDevice : m_voDevices) {
        if (poDevice->m_dwExtFeatures & 0x8)
            return true;
    }
    return false;
}

bool QVX_Settings::bAnyTimestampEnabled() const
{
    for (QVX_SettingTimestamp* poSetting : m_voTimestampSettings) {
        // The answer comes from dwAvailTSModes alone: one device with any bit set there is enough,
        // and no chosen mode is looked at.
        if (poSetting->dwAvailTSModes != 0)
            return true;
    }
    return false;
}

QVX_SettingTimestamp* QVX_Settings::poGetTimestampSetting(uint32_t dwDevice) const
{
    return poAt(m_voTimestampSettings, dwDevice);
}

QVX_SettingChMask* QVX_Settings::poGetChMaskSetting(uint32_t dwDevice) const
{
    return poAt(m_voChMaskSettings, dwDevice);
}

QVX_SettingClk* QVX_Settings::poGetClkSetting(uint32_t dwDevice) const
{
    return poAt(m_voClkSettings, dwDevice);
}

QVX_SettingMem* QVX_Settings::poGetMemSetting(uint32_t dwDevice) const
{
    return poAt(m_voMemSettings, dwDevice);
}

QVX_SettingTrigger* QVX_Settings::poGetTriggerSetting(uint32_t dwDevice) const
{
    return poAt(m_voTriggerSettings, dwDevice);
}

QVX_SettingPulseGenerator* QVX_Settings::poGetPulseGenSetting(uint32_t dwDevice) const
{
    return poAt(m_voPulseGenSettings, dwDevice);
}

void QVX_Settings::vSetMasterClkDevice(uint32_t dwDevice)
{
    // All master flags are cleared before one is set, so at most one device is the clock master.
    // The index is stored even if no such device exists; then no flag is set and
    // poGetMasterClkSetting returns null until a device with that index is added.
    m_dwMasterClkDevice = dwDevice;
    for (QVX_SettingClk* poClk : qAsConst(m_voClkSettings))
        poClk->bMaster = false;
    if (QVX_SettingClk* poClk = poAt(m_voClkSettings, dwDevice))
        poClk->bMaster = true;
}

QVX_SettingClk* QVX_Settings::poGetMasterClkSetting() const
{
    return poAt(m_voClkSettings, m_dwMasterClkDevice);
}

bool QVX_Settings::bLoopModeAllowed() const
{
    if (!m_poSettingMode)
        return true;
    // In the two standard replay modes the answer depends on the loop count: any value but 0
    // allows looping. Exactly one device means its own memory setting decides; with none or with
    // several, the global one does. All other modes are allowed when they are not FIFO modes.
    const uint32_t dwMode = m_poSettingMode->dwMode;
    if (dwMode == KRV_REP_STD_CONTINUOUS || dwMode == KRV_REP_STD_SINGLERESTART) {
        // Without a card in use there is no card memory setting: the global
        // one answers.
        const QVX_SettingMem* poMem =
            (m_voMemSettings.size() == 1) ? m_voMemSettings.first() : m_poSettingMem;
        return poMem && poMem->llLoops != 0;
    }
    return m_poSettingMode->bIsNotFifoMode();
}

void QVX_Settings::vClearLockMasks()
{
    for (uint32_t& dwMask : m_adwLockMasks)
        dwMask = 0;
}

void QVX_Settings::vSetLockMask(uint32_t dwSystem, uint32_t dwMask)
{
    // A system number beyond the table is ignored. The mask replaces the former one as a whole, so
    // a caller that locks several cards of one system must combine their bits first, as
    // bApplyDefaultDevices does.
    if (dwSystem < static_cast<uint32_t>(kNumLockMasks))
        m_adwLockMasks[dwSystem] = dwMask;
}

void QVX_Settings::vAddLinkarInstrument(LinkarInstrument* poInstrument)
{
    if (poInstrument)
        m_voLinkarInstruments.append(poInstrument);
}

LinkarInstrument* QVX_Settings::poGetLinkarInstrument(uint32_t dwIndex) const
{
    return poAt(m_voLinkarInstruments, dwIndex);
}

uint32_t QVX_Settings::dwMatchSetupDevice(const SetupDeviceEntry& oEntry, const QVector<uint32_t>& voAssigned,
                                          QVector<uint32_t>& voCandidates, uint32_t& dwQuality)
{
    voCandidates.clear();
    // 5 means that nothing matched. Otherwise the result is the number of the pass that found
    // candidates, so a lower number is a better match: 0 same name, 1 same type, 2 related type, 3
    // same kind of card, 4 any card that is still free.
    dwQuality = 5;
    const uint32_t dwCount = static_cast<uint32_t>(m_voDevices.size());
    const uint32_t dwEntryType = static_cast<uint32_t>(oEntry.lType);
    const uint32_t dwKind = dwEntryKind(oEntry);

    // The passes go from strict to loose and stop at the first one that finds something. All
    // candidates of that pass are returned, so the caller may have to choose among several.
    // Devices already given to another entry are skipped in every pass.
    for (uint32_t dwPass = 0; dwPass <= 4 && voCandidates.isEmpty(); ++dwPass) {
        for (uint32_t i = 0; i < dwCount; ++i) {
            if (voAssigned.contains(i))
                continue;
            QVX_Device* poDevice = m_voDevices[static_cast<int>(i)];
            bool bMatch = false;
            switch (dwPass) {
            case 0:
                bMatch = poDevice->sGetName() == oEntry.sName;
                break;
            case 1:
                bMatch = poDevice->m_dwType == dwEntryType;
                break;
            case 2:
                // The mask leaves out bits 4 to 7 of the type, so cards that differ only there
                // count as related: 0x2131 and 0x2141 both become 0x2101.
                bMatch = (poDevice->m_dwType & 0xFF0Fu) == (dwEntryType & 0xFF0Fu);
                break;
            case 3:
                bMatch = poDevice->dwGetKind() == dwKind;
                break;
            default:
                bMatch = true;
                break;
            }
            if (!bMatch)
                continue;
            voCandidates.append(i);
            // A name match ends the pass with one candidate. It also has a lasting effect: the
            // device takes over the user name from the setup entry, so calling this function is
            // not a mere query.
            if (dwPass == 0) {
                // The name comes from a setup file: no longer than a
                // card name may be.
                poDevice->m_sName = oEntry.sUserName.left(QVX_Device::kMaxUserNameLength);
                break;
            }
        }
        if (!voCandidates.isEmpty())
            dwQuality = dwPass;
    }
    return dwQuality;
}

// --- Channel list ------------------------------------------------------

void QVX_Settings::vSetTotalChannelCount(int32_t lCount)
{
    m_lTotalChannelCount = lCount;
    m_sZeroPrefix1.clear();
    m_sZeroPrefix2.clear();
    m_sZeroPrefix3.clear();
    // Each prefix gets one zero for every digit the largest number has beyond its own group. With
    // a count of 101 the loop meets 10 and 100, so prefix 1 is "00" and prefix 2 is "0"; the names
    // then read 005, 042 and 100. The names of one list have equal length and sort in number
    // order.
    for (int32_t i = 0; i < lCount; ++i) {
        if (i == 10 || i == 100 || i == 1000)
            m_sZeroPrefix1 += QLatin1Char('0');
        if (i == 100 || i == 1000)
            m_sZeroPrefix2 += QLatin1Char('0');
        if (i == 1000)
            m_sZeroPrefix3 += QLatin1Char('0');
    }
}

QString QVX_Settings::sNumberText(int32_t lNumber) const
{
    // The prefixes fill every number up to the width of the largest one;
    // numbers of four digits need none.
    const QString* psPrefix = &m_sZeroPrefix2;
    // Numbers below 10 use prefix 1, those from 10 to 99 prefix 2, and those from 100 to 999
    // prefix 3. vSetTotalChannelCount must have run before channels are named, because names given
    // earlier are not padded again.
    if (lNumber < 10)
        psPrefix = &m_sZeroPrefix1;
    else if (lNumber >= 1000)
        return QString::number(lNumber);
    else if (lNumber >= 100)
        psPrefix = &m_sZeroPrefix3;
    return *psPrefix + QString::number(lNumber);
}

void QVX_Settings::vRegisterDevChannel(QVX_Channel* poChannel, const char* pszName, int32_t& lKindCounter,
                                       QVX_DevAIChannel* poAI)
{
    // A card input may bring a linked copy of itself. The copy is registered together with its
    // channel and gets the next number, so the two stand side by side in the list and have
    // consecutive IDs.
    QVX_DevAIChannel* poCopy = poAI ? poAI->poGetLinkedCopy() : nullptr;
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        // The name is made from the counter before the counter goes up, and the copy's name is
        // derived from the channel's, so the channel must be named first. The counter belongs to
        // the channel kind, whereas the IDs run on over all card channels.
        poChannel->vSetName(QLatin1String(pszName) + sNumberText(lKindCounter));
        const int32_t lId = static_cast<int32_t>(m_dwNextChannelId++);
        ++lKindCounter;
        poChannel->vSetChID(lId);
        if (poCopy) {
            // The copy's name must stay within the name length with its
            // suffix.
            poCopy->vSetName(poChannel->sGetName().left(QVX_Channel::kMaxNameLength - 2) +
                             QLatin1String("_A"));
            poCopy->vSetColor(poChannel->oGetColor().darker(200));
            poCopy->vSetChID(static_cast<int32_t>(m_dwNextChannelId++));
        }
        m_voChannels.push_back(poChannel);
        ++m_lChannelCount;
        if (poCopy) {
            m_voChannels.push_back(poCopy);
            ++m_lChannelCount;
        }
    }
    // The signal is sent after the lock is released. m_oMutex is not recursive, so a directly
    // connected slot that asked for a channel here would otherwise block on it forever. It is sent
    // for the channel alone and not for its linked copy.
    Q_EMIT sigAddChannel(poChannel);
}

void QVX_Settings::vAddDevAIChannel(uint32_t dwDevice, QVX_DevAIChannel* poChannel)
{
    // The channel's position in the device's list is its bit number in vApplyChannelMask. A null
    // channel is appended as well, so that the channels after it keep their numbers; code that
    // walks these lists skips null entries.
    if (QVX_Device* poDevice = poGetDevice(dwDevice))
        poDevice->m_voAIChannels.append(poChannel);
    if (poChannel)
        vRegisterDevChannel(poChannel, "AI-Ch", m_lAIChannelCount, poChannel);
}

void QVX_Settings::vAddDevAOChannel(uint32_t dwDevice, QVX_Channel* poChannel)
{
    if (QVX_Device* poDevice = poGetDevice(dwDevice))
        poDevice->m_voAOChannels.append(poChannel ? poChannel->poToDevAOChannel() : nullptr);
    if (poChannel)
        vRegisterDevChannel(poChannel, "AO-Ch", m_lAOChannelCount, nullptr);
}

void QVX_Settings::vAddDevDIChannel(uint32_t dwDevice, QVX_Channel* poChannel)
{
    if (QVX_Device* poDevice = poGetDevice(dwDevice))
        poDevice->m_voDIChannels.append(poChannel ? poChannel->poToDevDIChannel() : nullptr);
    if (poChannel)
        vRegisterDevChannel(poChannel, "DI-Ch", m_lDIChannelCount, nullptr);
}

void QVX_Settings::vAddDevDOChannel(uint32_t dwDevice, QVX_Channel* poChannel)
{
    if (QVX_Device* poDevice = poGetDevice(dwDevice))
        poDevice->m_voDOChannels.append(poChannel ? poChannel->poToDevDOChannel() : nullptr);
    if (poChannel)
        vRegisterDevChannel(poChannel, "DO-Ch", m_lDOChannelCount, nullptr);
}

void QVX_Settings::vAddFileChannel(QVX_FileChannel* poChannel)
{
    if (!poChannel)
        return;
    QVX_FileAIChannel* poFileAI = poChannel->poGetFileAIChannel();
    QVX_FileDIChannel* poFileDI = poChannel->poGetFileDIChannel();
    // A file channel that a card input holds already belongs to that card
    // channel and must never be owned by the list as well.
    QVX_DeviceChannel* poCard = nullptr;
    // There are two ways to find a card input for the file channel: the channel is already held by
    // one, which is tested here, or an input of the fitting kind has the same name, which the loop
    // below looks for. In both cases the file channel is attached to the card input and does not
    // enter the list.
    if (QVX_DeviceChannel* poSource = poChannel->poToDeviceChannel();
        poSource && (poSource->poGetFileAIChannel() == poChannel || poSource->poGetFileDIChannel() == poChannel) &&
        (poFileAI || poFileDI))
        poCard = poSource;
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        for (auto it = m_voChannels.cbegin(); !poCard && it != m_voChannels.cend(); ++it) {
            QVX_Channel* poEntry = *it;
            const uint32_t dwType = poEntry->dwGetType();
            // Only a file channel of the card input's own kind can become its
            // file channel.
            const bool bKindFits = (dwType == QVX_Channel::kTypeDevAI && poFileAI) ||
                                   (dwType == QVX_Channel::kTypeDevDI && poFileDI);
            if (bKindFits && poEntry->sGetName() == poChannel->sGetName())
                poCard = poEntry->poToDeviceChannel();
        }
        if (!poCard) {
            // An ID of 0 asks for the next free number, and the counter then moves past whatever
            // ID the channel has. With the counter at 500, an ID of 0 becomes 500 and the counter
            // 501; a channel that brings 520 keeps it and the counter becomes 521. IDs handed out
            // later therefore do not collide with it.
            if (poChannel->lGetChID() == 0)
                poChannel->vSetChID(m_lNextFileChannelId);
            if (poChannel->lGetChID() >= m_lNextFileChannelId)
                m_lNextFileChannelId = poChannel->lGetChID() + 1;
            if (poChannel->dwGetType() == QVX_Channel::kTypeAvFileAI)
                ++m_lAvChannelCount;
            // A result of a request goes before the later results of that
            // request that are already in (its siblings finished first).
            auto itAt = m_voChannels.end();
            // The walk goes back from the end while the entries before are file channels with a
            // larger order number. If the list ends in orders 2, 4 and 5, a channel of order 3
            // passes 5 and 4 and stops at 2, so it lands before 4. A channel of order 0 is
            // appended at the end.
            if (const int64_t llOrder = poChannel->llGetEntryOrder(); llOrder != 0)
                while (itAt != m_voChannels.begin()) {
                    // A card channel can return a file channel that it holds, which is a different
                    // object from the list entry. The comparison stops the walk there, so results
                    // never move in front of a card channel.
                    QVX_FileChannel* poBefore = (*(itAt - 1))->poGetFileChannel();
                    if (!poBefore || poBefore != *(itAt - 1) || poBefore->llGetEntryOrder() <= llOrder)
                        break;
                    --itAt;
                }
            m_voChannels.insert(itAt, poChannel);
            ++m_lChannelCount;
        }
    }
    if (poCard) {
        // The file channel takes over the ID and colour of its card input, so lookups by ID and
        // the displays treat the two as one. The link is set in both directions before sigNewData
        // goes out, because a receiver may follow it at once.
        poChannel->vSetChID(poCard->lGetChID());
        poChannel->vSetColor(poCard->oGetColor());
        if (QVX_DevAIChannel* poAI = poCard->poToDevAIChannel()) {
            poAI->vSetFileChannel(poFileAI);
            poFileAI->vSetSource(poAI);
        } else if (QVX_DevDIChannel* poDI = poCard->poToDevDIChannel()) {
            poDI->vSetFileChannel(poFileDI);
            poFileDI->vSetSource(poDI);
        }
        Q_EMIT poCard->sigNewData(poCard);
    } else {
        // A job thread adds its result channels: the channel lists read the
        // channel's fields in their queued slots.
        vEmitQueued(poChannel, [&] { Q_EMIT sigAddChannel(poChannel); });
    }
    Q_EMIT sigAddFileChannel(poChannel);
    // These two signals are sent for a listed channel and for one attached to a card input alike.
    // They come last, when the ID, the place and the links are final.
    Q_EMIT sigSetChannelValid(poChannel, poChannel->bIsDataValid());
}

void QVX_Settings::vAddDigitalBus(QVX_Channel* poBus)
{
    QVX_DigitalBus* poDigitalBus = poBus ? poBus->poToDigitalBus() : nullptr;
    if (!poDigitalBus)
        return;
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        // Buses draw their IDs from the same counter as file channels, so the two kinds do not
        // share a number. A channel that is not a digital bus was turned away above without any
        // effect, and it remains the caller's.
        poBus->vSetChID(m_lNextFileChannelId++);
        m_voChannels.push_back(poBus);
        ++m_lChannelCount;
    }
    Q_EMIT sigAddDigitalBus(poDigitalBus);
}

void QVX_Settings::vReserveFileChannelId(int32_t lId)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    // The counter only ever moves up here. Reserving 520 with the counter at 500 makes the next ID
    // 521, while reserving 300 changes nothing.
    if (lId >= m_lNextFileChannelId)
        m_lNextFileChannelId = lId + 1;
}

void QVX_Settings::vResetFileChannelId()
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    m_lNextFileChannelId = kFirstFileChannelId;
}

void QVX_Settings::vRemoveFileChannel(QVX_FileChannel* poChannel)
{
    bool bInList = false;
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        // The pointer is only compared here and not followed, so a null or unlisted one can be
        // passed. An unlisted channel is taken out of the export list if it is there, but it is
        // neither announced nor deleted, since the list does not own it.
        auto it = std::find(m_voChannels.begin(), m_voChannels.end(), static_cast<QVX_Channel*>(poChannel));
        if (poChannel && it != m_voChannels.end()) {
            bInList = true;
            if (poChannel->dwGetType() == QVX_Channel::kTypeAvFileAI)
                --m_lAvChannelCount;
            m_voChannels.erase(it);
            --m_lChannelCount;
        }
        auto itExport = std::find(m_voExportChannels.begin(), m_voExportChannels.end(),
                                  static_cast<QVX_Channel*>(poChannel));
        if (itExport != m_voExportChannels.end())
            m_voExportChannels.erase(itExport);
    }
    if (!bInList)
        return;
    // The signals come after the list is unlocked and before the channel is deleted: receivers can
    // drop their pointers while the object still exists, and may call back into the channel list.
    Q_EMIT sigRemoveChannel(poChannel);
    Q_EMIT sigRemoveFileChannel(poChannel);
    // The data file's record outlives its channels (it is kept by path):
    // its slot must not keep pointing at the deleted channel.
    if (QVX_File* poFile = poChannel->poGetFile())
        poFile->vRemoveChannel(poChannel);
    delete poChannel;
}

void QVX_Settings::vRemoveChannel(QVX_Channel* poChannel)
{
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        auto it = std::find(m_voChannels.begin(), m_voChannels.end(), poChannel);
        if (!poChannel || it == m_voChannels.end())
            return;
        m_voChannels.erase(it);
        --m_lChannelCount;
        // The next export of the stored list must not reach a deleted channel.
        m_voExportChannels.erase(std::remove(m_voExportChannels.begin(), m_voExportChannels.end(), poChannel),
                                 m_voExportChannels.end());
    }
    // As with file channels, the entry leaves both lists first, then the receivers are told, then
    // the object is deleted. The caller's pointer is invalid after this call.
    Q_EMIT sigRemoveChannel(poChannel);
    delete poChannel;
}

void QVX_Settings::vDeleteChannels()
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    for (QVX_Channel* poChannel : m_voChannels)
        delete poChannel;
    // The export list holds pointers to the same channels and is emptied under the same lock, so
    // no export can pick up a deleted one. No removal signals are sent here; a caller that has
    // displays open needs to clear them itself.
    m_voChannels.clear();
    m_voExportChannels.clear();
    m_lChannelCount = 0;
}

int32_t QVX_Settings::lGetChannelCount() const
{
    // The count is kept beside the list and changed under the same lock as the list. New code that
    // adds or removes entries must update both together.
    std::lock_guard<std::mutex> oLock(m_oMutex);
    return m_lChannelCount;
}

int32_t QVX_Settings::lGetAvChannelCount() const
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    return m_lAvChannelCount;
}

int32_t QVX_Settings::lGetNextFileChannelId() const
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    return m_lNextFileChannelId;
}

void QVX_Settings::vSetNextFileChannelId(int32_t lId)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    m_lNextFileChannelId = lId;
}

QVX_Channel* QVX_Settings::poGetChannel(uint32_t dwIndex) const
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    return dwIndex < m_voChannels.size() ? m_voChannels[dwIndex] : nullptr;
}

QVX_Channel* QVX_Settings::poGetChannelById(int32_t lId) const
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    for (QVX_Channel* poChannel : m_voChannels) {
        if (poChannel->lGetChID() == lId)
            return poChannel;
    }
    return nullptr;
}

QVX_Channel* QVX_Settings::poGetChannelByName(const QString& sName) const
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    for (QVX_Channel* poChannel : m_voChannels) {
        if (poChannel->sGetName() == sName)
            return poChannel;
    }
    return nullptr;
}

bool QVX_Settings::bChannelNameExists(const QString& sName) const
{
    // The lookup takes m_oMutex, so neither this nor bMakeChannelNameUnique may be called by code
    // that already holds it.
    return poGetChannelByName(sName) != nullptr;
}

bool QVX_Settings::bMakeChannelNameUnique(QString& sName, bool bRename) const
{
    if (!bChannelNameExists(sName))
        return true;
    if (!bRename)
        return false;
    // If "Sum" is taken, "Sum_01", "Sum_02" and so on are tried; the number has at least two
    // digits, so the hundredth is "Sum_100". The result stays false even after a successful
    // renaming: true means that the name was free as it came, and callers see the new name in
    // sName.
    for (int32_t lCounter = 1;; ++lCounter) {
        const QString sCandidate =
            sName + QLatin1Char('_') + QStringLiteral("%1").arg(lCounter, 2, 10, QLatin1Char('0'));
        if (!bChannelNameExists(sCandidate)) {
            sName = sCandidate;
            return false;
        }
    }
}

uint32_t QVX_Settings::dwGetNumDigitalBuses() const
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    uint32_t dwCount = 0;
    for (QVX_Channel* poChannel : m_voChannels) {
        if (poChannel->dwGetType() == QVX_Channel::kTypeDigitalBus)
            ++dwCount;
    }
    return dwCount;
}

QVX_DigitalBus* QVX_Settings::poGetDigitalBus(uint32_t dwIndex) const
{
    const std::vector<QVX_DigitalBus*> voBuses = oGetDigitalBuses();
    // The index counts buses alone, in list order, and not positions in the whole channel list. It
    // can therefore shift when a bus before it is removed.
    return dwIndex < voBuses.size() ? voBuses[dwIndex] : nullptr;
}

QVX_DigitalBus* QVX_Settings::poGetDigitalBusById(int32_t lId) const
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    for (QVX_Channel* poChannel : m_voChannels) {
        if (poChannel->poToDigitalBus() && poChannel->lGetChID() == lId)
            return poChannel->poToDigitalBus();
    }
    return nullptr;
}

QVX_Channel* QVX_Settings::poFindChannel(const QString& sTypeName, const QString& sSerial,
                                         const QString& sChannelName) const
{
    // The serial text is brought to the form without prefix and leading zeros before it is
    // compared: "sn00123" becomes "123".
    QString sClean = sSerial;
    sClean.remove(QStringLiteral("sn"));
    int iFirst = 0;
    while (iFirst < sClean.size() && sClean.at(iFirst) == QLatin1Char('0'))
        ++iFirst;
    sClean = sClean.mid(iFirst);

    QVector<QVX_Device*> voCollected;
    for (QVX_Device* poDevice : m_voDevices) {
        if (poDevice->m_sTypeName == sTypeName)
            voCollected.append(poDevice);
    }
    if (!voCollected.isEmpty()) {
        // A single card of the type is taken whatever its serial number, so a setup still finds
        // its channels after a card was exchanged. With several, the one with the matching serial
        // wins, and the first one stands in when none matches.
        QVX_Device* poChosen = voCollected.first();
        if (voCollected.size() > 1) {
            for (QVX_Device* poDevice : qAsConst(voCollected)) {
                if (poDevice->m_sSerialNumber == sClean)
                    poChosen = poDevice;
            }
        }
        if (QVX_Channel* poFound = poChosen->poGetChannelByName(sChannelName))
            return poFound;
    }
    // When no card of the type is there, or the chosen one has no such channel, any channel of
    // that name in the whole list is accepted. Null means that the name is unknown altogether.
    return poGetChannelByName(sChannelName);
}

std::vector<QVX_Channel*> QVX_Settings::oGetDigitalFileChannelsOfDevice(uint32_t dwSerialNumber) const
{
    std::vector<QVX_Channel*> voResult;
    for (QVX_Device* poDevice : m_voDevices) {
        // The serial number picks the first matching device, and the loop ends after it. Of its
        // digital inputs, those with a file channel holding valid data are returned, and the
        // result contains the file channels, not the card channels.
        if (poDevice->m_dwSerialNumber != dwSerialNumber)
            continue;
        for (QVX_DevDIChannel* poDI : qAsConst(poDevice->m_voDIChannels)) {
            QVX_FileDIChannel* poFile = poDI ? poDI->poGetFileDIChannel() : nullptr;
            if (poFile && poFile->bIsDataValid())
                voResult.push_back(poFile);
        }
        break;
    }
    return voResult;
}

std::vector<QVX_Channel*> QVX_Settings::oGetChannels() const
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    // The caller gets a copy of the pointers, so it can walk them without the lock, send signals
    // and call methods here that lock again. The copy does not keep the channels alive: none may
    // be deleted while the caller still uses it.
    return m_voChannels;
}

std::vector<QVX_Channel*> QVX_Settings::oGetAnalogChannels(bool bEnabledOnly) const
{
    std::vector<QVX_Channel*> voResult;
    for (QVX_Channel* poChannel : oGetChannels()) {
        // A card input stands for itself here, and the loop moves on without looking at its file
        // channel, so it cannot appear twice or slip in through that channel when it is disabled.
        // Linked copies are left out.
        if (QVX_DevAIChannel* poAI = poChannel->poToDevAIChannel();
            poAI && poChannel->dwGetType() == QVX_Channel::kTypeDevAI) {
            if (!poAI->bIsLinkedCopy() && (!bEnabledOnly || poAI->bIsEnabled()))
                voResult.push_back(poChannel);
            continue;
        }
        QVX_FileAIChannel* poFile = poChannel->poGetFileAIChannel();
        // File channels count as analog signals only with a time axis. Results over frequency or
        // value are returned by oGetFFTChannels and oGetHistogramChannels.
        if (poFile && poFile->lGetXAxisType() == QVX_FileChannel::kXAxisTime)
            voResult.push_back(poChannel);
    }
    return voResult;
}

std::vector<QVX_Channel*> QVX_Settings::oGetDigitalChannels(bool bEnabledOnly) const
{
    std::vector<QVX_Channel*> voResult;
    for (QVX_Channel* poChannel : oGetChannels()) {
        // Card inputs are filtered by their enabled state, file channels by their time axis.
        // bEnabledOnly has no effect on file channels.
        if (poChannel->dwGetType() == QVX_Channel::kTypeDevDI) {
            QVX_DeviceChannel* poDI = poChannel->poToDeviceChannel();
            if (!bEnabledOnly || (poDI && poDI->bIsEnabled()))
                voResult.push_back(poChannel);
            continue;
        }
        QVX_FileDIChannel* poFile = poChannel->poGetFileDIChannel();
        if (poFile && poFile->lGetXAxisType() == QVX_FileChannel::kXAxisTime)
            voResult.push_back(poChannel);
    }
    return voResult;
}

std::vector<QVX_FileAIChannel*> QVX_Settings::oGetFFTChannels() const
{
    std::vector<QVX_FileAIChannel*> voResult;
    for (QVX_Channel* poChannel : oGetChannels()) {
        QVX_FileAIChannel* poFile = poChannel->poGetFileAIChannel();
        if (poFile && poFile->lGetXAxisType() == QVX_FileChannel::kXAxisFrequency)
            voResult.push_back(poFile);
    }
    return voResult;
}

std::vector<QVX_FileAIChannel*> QVX_Settings::oGetHistogramChannels() const
{
    std::vector<QVX_FileAIChannel*> voResult;
    for (QVX_Channel* poChannel : oGetChannels()) {
        QVX_FileAIChannel* poFile = poChannel->poGetFileAIChannel();
        if (poFile && poFile->lGetXAxisType() == QVX_FileChannel::kXAxisValue)
            voResult.push_back(poFile);
    }
    return voResult;
}

std::vector<QVX_Channel*> QVX_Settings::oGetAveragedChannels() const
{
    std::vector<QVX_Channel*> voResult;
    for (QVX_Channel* poChannel : oGetChannels()) {
        if (poChannel->poGetAvFileAIChannel())
            voResult.push_back(poChannel);
    }
    return voResult;
}

std::vector<QVX_DigitalBus*> QVX_Settings::oGetDigitalBuses() const
{
    std::vector<QVX_DigitalBus*> voResult;
    for (QVX_Channel* poChannel : oGetChannels()) {
        if (QVX_DigitalBus* poBus = poChannel->poToDigitalBus())
            voResult.push_back(poBus);
    }
    return voResult;
}

QVX_Channel* QVX_Settings::poGetExportChannel(uint32_t dwIndex) const
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    return dwIndex < m_voExportChannels.size() ? m_voExportChannels[dwIndex] : nullptr;
}

std::vector<QVX_Channel*> QVX_Settings::oGetExportChannels() const
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    return m_voExportChannels;
}

void QVX_Settings::vSetExportChannels(const std::vector<QVX_Channel*>& voChannels)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    m_voExportChannels = voChannels;
}

uint32_t QVX_Settings::dwGetMaxAveragingCount() const
{
    // Without averaging channels the result is 0 and the list need not be copied. Channels already
    // marked for removal do not count, so the result falls as soon as the largest one is marked.
    if (lGetAvChannelCount() == 0)
        return 0;
    uint32_t dwMax = 0;
    for (QVX_Channel* poChannel : oGetChannels()) {
        QVX_AvFileAIChannel* poAv = poChannel->poGetAvFileAIChannel();
        if (poAv && !poAv->bIsMarkedForRemoval())
            dwMax = std::max(dwMax, poAv->dwGetNumAverages());
    }
    return dwMax;
}

bool QVX_Settings::bEasyGeneratorInUse() const
{
    const std::vector<QVX_Channel*> voChannels = oGetChannels();
    if (!m_bAnalogOutput || voChannels.empty())
        return false;
    bool bAnyGenerator = false;
    for (QVX_Channel* poChannel : voChannels) {
        // Two conditions must hold together: the list has a generator channel, and every enabled
        // analog output is fed by one. Two enabled outputs, one fed by a generator and one by a
        // file or by nothing, give false. Disabled outputs do not matter.
        if (QVX_FileChannel* poFile = poChannel->poGetFileChannel(); poFile && poFile->bIsEasyGenerator())
            bAnyGenerator = true;
        if (poChannel->dwGetType() != QVX_Channel::kTypeDevAO)
            continue;
        QVX_DevAOChannel* poAO = poChannel->poToDevAOChannel();
        if (!poAO || !poAO->bIsEnabled())
            continue;
        QVX_Channel* poSource = poAO->poGetAssignedChannel();
        QVX_FileChannel* poSourceFile = poSource ? poSource->poGetFileChannel() : nullptr;
        if (!poSourceFile || !poSourceFile->bIsEasyGenerator())
            return false;
    }
    return bAnyGenerator;
}

void QVX_Settings::vDetachJob(QVX_CalcJob* poJob)
{
    for (QVX_Channel* poChannel : oGetChannels()) {
        QVX_FileChannel* poFile = poChannel->poGetFileChannel();
        // Each result channel of the job loses its pointer to it, so the job object can go away
        // while the channels stay in the list. They are no longer marked as results afterwards.
        if (poFile && poFile->poGetProducingJob() == poJob) {
            poFile->vSetResult(false);
            poFile->vSetProducingJob(nullptr);
        }
    }
}

void QVX_Settings::vAnnounceChannels(bool bRebuild)
{
    if (!bRebuild) {
        Q_EMIT sigUpdateChannels();
        return;
    }
    // A rebuild empties the receivers first and then announces every channel again in list order.
    // Without the clearing signal they would show each channel twice.
    Q_EMIT sigClearChannels();
    vReannounceChannels();
}

void QVX_Settings::vReannounceChannels()
{
    for (QVX_Channel* poChannel : oGetChannels())
        Q_EMIT sigAddChannel(poChannel);
}

void QVX_Settings::vApplyChannelMask(uint32_t dwDevice, bool* pbGroups)
{
    QVX_Device* poDevice = poGetDevice(dwDevice);
    QVX_SettingChMask* poMask = poGetChMaskSetting(dwDevice);
    if (!poDevice || !poMask)
        return;
    // The masks come in words of 32 bits. Channel 37 is bit 5 of word 1: 37 / 32 = 1 picks the
    // word, and 37 % 32 = 5 the bit within it.
    auto bBit = [](uint32_t dwWord, int n) { return (dwWord >> (static_cast<uint32_t>(n) % 32u)) & 1u; };
    std::vector<QVX_Channel*> voOn;
    std::vector<QVX_Channel*> voOff;
    for (int n = 0; n < poDevice->m_voAIChannels.size(); ++n) {
        QVX_DevAIChannel* poAI = poDevice->m_voAIChannels[n];
        if (!poAI)
            continue;
        if (bBit(poMask->dwGetAIMask(static_cast<uint32_t>(n) / 32u), n)) {
            // Only channels whose bEnable or bDisable returns true go into the two lists. The
            // displays are told about those, not about every channel the mask covers.
            if (poAI->bEnable())
                voOn.push_back(poAI);
        } else if (poAI->bDisable()) {
            voOff.push_back(poAI);
        }
    }
    for (int n = 0; n < poDevice->m_voDIChannels.size(); ++n) {
        QVX_DevDIChannel* poDI = poDevice->m_voDIChannels[n];
        if (!poDI)
            continue;
        if (bBit(poMask->dwGetDIMask(static_cast<uint32_t>(n) / 32u), n)) {
            if (poDI->bEnable()) {
                voOn.push_back(poDI);
                // The flag is only ever raised, never lowered, so the caller must set it to false
                // first and may pass the same one for several devices. A null pointer means that
                // the caller does not want to know.
                if (pbGroups)
                    *pbGroups = *pbGroups || poDI->bHasGroupedLines();
            }
        } else if (poDI->bDisable()) {
            voOff.push_back(poDI);
        }
    }
    for (int n = 0; n < poDevice->m_voAOChannels.size(); ++n) {
        // Outputs are switched directly and are not collected in the lists, so a change of an
        // output adds nothing to a display and removes nothing from one.
        if (QVX_DevAOChannel* poAO = poDevice->m_voAOChannels[n])
            poAO->vSetEnabled(bBit(poMask->dwGetAOMask(static_cast<uint32_t>(n) / 32u), n));
    }
    for (int n = 0; n < poDevice->m_voDOChannels.size(); ++n) {
        QVX_DevDOChannel* poDO = poDevice->m_voDOChannels[n];
        if (!poDO)
            continue;
        const bool bOn = bBit(poMask->dwGetDOMask(static_cast<uint32_t>(n) / 32u), n);
        poDO->vSetEnabled(bOn);
        if (bOn && pbGroups)
            *pbGroups = *pbGroups || poDO->bHasGroupedLines();
    }
    // The signals carry the addresses of vectors that end with this function. Receivers must be
    // connected directly; a queued slot would run after the vectors are gone.
    if (m_bAddEnabledChToDisp)
        Q_EMIT sigAddChToDisplays(&voOn, false);
    if (m_bRemoveDisabledChFromDisp)
        Q_EMIT sigRemoveChFromDisplays(&voOff);
    Q_EMIT sigUpdateChannels();
}

// --- Data storages and data-file naming ----------------------------------

QVX_File* QVX_Settings::poGetCurrentFileStorage() const
{
    // This names the storage in use now and creates nothing. The result can be null, as before the
    // first acquisition into an automatic or fixed file, so callers have to check. The temporary
    // modes have their records from the start.
    if (m_bUseTmpFile)
        return m_bKeepInRAM ? m_poMemoryFile : m_poTempFile;
    return m_bUseContinFiles ? m_poAutoFile : m_poFixedFile;
}

QVX_File* QVX_Settings::poGetAcquisitionFileStorage()
{
    if (m_bUseTmpFile) {
        if (m_bUseMemoryFile2)
            return m_poMemoryFile2;
        return m_bKeepInRAM ? m_poMemoryFile : m_poTempFile;
    }
    std::lock_guard<std::mutex> oLock(m_oMutex);
    // In this mode each call starts a new file: the old record is put aside or deleted, and both
    // counters move on. It has to be called once per acquisition; poGetCurrentFileStorage is the
    // one to use for asking again.
    if (m_bUseContinFiles) {
        // A channel that shows the last run's data keeps pointing to its
        // record until it is read from the new one.
        const auto bPointedTo = [this](const QVX_File* poFile) {
            for (QVX_Channel* poChannel : m_voChannels) {
                const QVX_FileChannel* poData = poChannel->poGetFileChannel();
                if (poData && poData->poGetFile() == poFile)
                    return true;
            }
            return false;
        };
        // Records of earlier runs are kept while a channel still refers to them and are deleted at
        // the first new run after the last one has let go. The erase returns the next position, so
        // the iterator moves by hand only when an entry stays.
        for (auto it = m_voKeptAutoFiles.begin(); it != m_voKeptAutoFiles.end();) {
            if (bPointedTo(*it)) {
                ++it;
                continue;
            }
            delete *it;
            it = m_voKeptAutoFiles.erase(it);
        }
        if (m_poAutoFile && bPointedTo(m_poAutoFile))
            m_voKeptAutoFiles.append(m_poAutoFile);
        else
            delete m_poAutoFile;
        m_poAutoFile = nullptr;
        ++m_lFileCounter;
        m_poAutoFile = new QVX_File(m_lFileCounter, sCreateAutoFileName(), m_lFileType);
        return m_poAutoFile;
    }
    // Fixed files are kept by path, so a second acquisition to the same path reuses its record and
    // pointers to it stay valid. The record's format is brought up to date when the user has
    // changed the file type in between.
    QVX_File* poFile = m_oFileMap.value(m_sDataFilePath, nullptr);
    if (!poFile) {
        poFile = new QVX_File(++m_lFileCounter, m_sDataFilePath, m_lFileType);
        m_oFileMap.insert(m_sDataFilePath, poFile);
    } else if (poFile->lGetFormat() != m_lFileType) {
        poFile->vSetFormat(m_lFileType);
    }
    m_poFixedFile = poFile;
    return poFile;
}

QString QVX_Settings::sCreateAutoFileName()
{
    QString sName;
    if (m_bAutoStoreDate) {
        const QDateTime oNowTime = oNow();
        const QDate oDate = oNowTime.date();
        const QTime oTime = oNowTime.time();
        auto sTwo = [](int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); };
        // The placeholders are filled in three steps: the year, then five two-digit texts in one
        // call, then the counter. The counter at the end keeps two files apart that are started
        // within the same second.
        sName = QStringLiteral("data_%1-%2-%3_%4-%5-%6_%7")
                    .arg(oDate.year())
                    .arg(sTwo(oDate.month()), sTwo(oDate.day()), sTwo(oTime.hour()), sTwo(oTime.minute()),
                         sTwo(oTime.second()))
                    .arg(m_dwAutoStoreCounter);
    } else {
        // With a limit the numbers go round, so at most that many different names arise: with a
        // limit of 5, counter 12 gives 12 % 5 = 2 and "autostore_00002". A limit of 0 or less lets
        // the number grow without end.
        const uint32_t dwNumber = m_lAutoStoreMaxFiles > 0
                                      ? m_dwAutoStoreCounter % static_cast<uint32_t>(m_lAutoStoreMaxFiles)
                                      : m_dwAutoStoreCounter;
        sName = m_sAutoStoreFileName + QLatin1Char('_') + QStringLiteral("%1").arg(dwNumber, 5, 10, QLatin1Char('0'));
    }
    // The counter goes up on every call, so asking for a name uses it up. The method must not be
    // called just to show the next name.
    ++m_dwAutoStoreCounter;
    switch (m_lFileType) {
    case QVX_File::kFormatBinary:
    case QVX_File::kFormatWave:
    case QVX_File::kFormatNative:
        sName += sGetFormatExtension(m_lFileType);
        break;
    default:
        break;
    }
    // A name with a drive letter is a complete path already.
    if (sName.size() >= 2 && sName.at(0).isLetter() && sName.at(1) == QLatin1Char(':'))
        return sName;
    return m_sWorkingDir + sName;
}

QVX_File* QVX_Settings::poFindFileStorage(const QString& sPath) const
{
    // The signal generator's worker inserts records through
    // poGetFileStorage while the GUI thread looks them up.
    std::lock_guard<std::mutex> oLock(m_oMutex);
    auto it = m_oFileMap.constFind(sPath);
    if (it != m_oFileMap.constEnd())
        return it.value();
    // The automatic file is not in the map and has to be compared on its own. Null means that no
    // record exists for the path; nothing is created here, unlike in poGetFileStorage.
    if (m_poAutoFile && m_poAutoFile->sGetPath() == sPath)
        return m_poAutoFile;
    return nullptr;
}

QVX_File* QVX_Settings::poGetFileStorage(const QString& sPath, int32_t lFormat)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    QVX_File* poFile = m_oFileMap.value(sPath, nullptr);
    // The format matters only for a record that is made here. An existing one is returned as it
    // is, even if it has another format, and the caller must not delete the result because the map
    // owns it.
    if (!poFile) {
        poFile = new QVX_File(++m_lFileCounter, sPath, lFormat);
        m_oFileMap.insert(sPath, poFile);
    }
    return poFile;
}

void QVX_Settings::vSetDataFilePath(const QString& sPath)
{
    const QString sExtension = sGetDataFileExtension();
    m_sDataFilePath = sPath;
    // The extension is added and does not replace another one: with ".qvxdat" in force, "run.bin"
    // becomes "run.bin.qvxdat". The comparison minds upper and lower case.
    if (!sExtension.isEmpty() && !sPath.endsWith(sExtension))
        m_sDataFilePath += sExtension;
}

void QVX_Settings::vSetDataFilePath(QString& sPath)
{
    // The cast picks the overload for a constant string. Without it this function would call
    // itself endlessly. The caller's string then receives the path that was really stored, with
    // the extension.
    vSetDataFilePath(static_cast<const QString&>(sPath));
    sPath = m_sDataFilePath;
}

void QVX_Settings::vSetTempFilePath(const QString& sPath)
{
    // The path this run already writes its temporary data to stays.
    const QString sFree = bTempPathOf(m_sTempFilePath, sPath) ? m_sTempFilePath : sFreeTempPath(sPath);
    m_sTempFilePath = sFree;
    // The record is told as well, so that the member and the file written to agree. Before the
    // record exists, the member alone is set.
    if (m_poTempFile)
        m_poTempFile->vSetPath(sFree);
}

QString QVX_Settings::sGetDataFileName() const
{
    // Without a "/" the search gives -1, and the start at 0 returns the whole text; a path that
    // ends in "/" gives an empty name.
    return m_sDataFilePath.mid(m_sDataFilePath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString QVX_Settings::sGetTempFileName() const
{
    return m_sTempFilePath.mid(m_sTempFilePath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString QVX_Settings::sGetFormatExtension(int32_t lFormat)
{
    switch (lFormat) {
    case QVX_File::kFormatNative:
        return QStringLiteral(".qvxdat");
    case QVX_File::kFormatQzb:
        return QStringLiteral(".qzb");
    case QVX_File::kFormatAscii:
        return QStringLiteral(".txt");
    case QVX_File::kFormatMat:
        return QStringLiteral(".mat");
    case QVX_File::kFormatBinary:
        return QStringLiteral(".bin");
    case QVX_File::kFormatWave:
        return QStringLiteral(".wav");
    case QVX_File::kFormatVcd:
        return QStringLiteral(".vcd");
    default:
        return QString();
    }
}

QString QVX_Settings::sMakeTimestampedFileName(const QString& sPath) const
{
    const QDateTime oNowTime = oNow();
    auto sTwo = [](int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); };
    const QString sStamp = QStringLiteral("_%1-%2-%3_%4-%5-%6")
                               .arg(oNowTime.date().year())
                               .arg(sTwo(oNowTime.date().month()), sTwo(oNowTime.date().day()),
                                    sTwo(oNowTime.time().hour()), sTwo(oNowTime.time().minute()),
                                    sTwo(oNowTime.time().second()));
    const int iSlash = sPath.lastIndexOf(QLatin1Char('/'));
    // The folder with its separator: "./" without one, "/" in the root.
    const QString sDir = iSlash < 0 ? QStringLiteral("./") : sPath.left(iSlash + 1);
    const QString sFile = sPath.mid(iSlash + 1);
    // The base ends at the first dot and the suffix begins after the last one. "/data/a.b.qvxdat"
    // gives base "a" and suffix "qvxdat", so the "b" is dropped and the name becomes "a", the time
    // stamp and "_0.qvxdat".
    const int iFirstDot = sFile.indexOf(QLatin1Char('.'));
    const QString sBase = iFirstDot < 0 ? sFile : sFile.left(iFirstDot);
    const int iLastDot = sFile.lastIndexOf(QLatin1Char('.'));
    const QString sSuffix = iLastDot < 0 ? QString() : sFile.mid(iLastDot + 1);
    // The number starts at 0 and rises until no such file exists, which matters when two files are
    // named within the same second. The name is not reserved, so the file should be created soon
    // after.
    for (uint32_t n = 0;; ++n) {
        const QString sCandidate =
            sDir + sBase + sStamp + QLatin1Char('_') + QString::number(n) +
            (iLastDot < 0 ? QString() : QLatin1Char('.') + sSuffix);
        if (!QFileInfo::exists(sCandidate))
            return sCandidate;
    }
}

bool QVX_Settings::bIsAcquisitionDataFile(const QString& sPath, bool bHeaderFiles)
{
    if (sPath.endsWith(QLatin1String(".qvxdat")) || sPath.endsWith(QLatin1String(".bin")) ||
        sPath.endsWith(QLatin1String(".wav")))
        return true;
    // The text files that accompany binary and wave data count only when the caller asks for them,
    // and only by their full endings. Any other ".txt" is not an acquisition file.
    return bHeaderFiles &&
           (sPath.endsWith(QLatin1String("_binheader.txt")) || sPath.endsWith(QLatin1String("_wavheader.txt")));
}

bool QVX_Settings::bIsKnownDataFile(const QString& sPath)
{
    // Plain ".txt" is not in this table although it is the ending of the ASCII format. Of the text
    // files only the two header kinds are recognised.
    static const char* const s_aszEndings[] = {".qvxdat", ".bin", ".wav", "_binheader.txt", "_wavheader.txt",
                                               ".qzb", ".mat", ".vcd"};
    for (const char* pszEnding : s_aszEndings) {
        if (sPath.endsWith(QLatin1String(pszEnding)))
            return true;
    }
    return false;
}

// The data-format pictures live in the library's own resource file, which a
// static library has to register itself (outside any namespace).
static void vInitFormatPictures()
{
    // The initialiser of a local static runs once, however often the function is called. Each
    // function that hands out a picture path has to call this first, or the resource would not be
    // found.
    static const bool bDone = [] {
        Q_INIT_RESOURCE(qvx_formaticons);
        return true;
    }();
    (void)bDone;
}

namespace {

QString sFormatImageByPath(const QString& sPath)
{
    vInitFormatPictures();
    if (sPath.endsWith(QLatin1String(".qvxdat")))
        return QStringLiteral(":/resources/images/format_qvx.png");
    if (sPath.endsWith(QLatin1String(".bin")))
        return QStringLiteral(":/resources/images/format_bin.png");
    if (sPath.endsWith(QLatin1String(".wav")))
        return QStringLiteral(":/resources/images/format_wave.png");
    // The companion header files end in ".txt" as well and so get the ASCII picture. An ending
    // without a picture gives an empty path, from which the callers make an empty icon or pixmap.
    if (sPath.endsWith(QLatin1String(".txt")))
        return QStringLiteral(":/resources/images/format_ascii.png");
    if (sPath.endsWith(QLatin1String(".qzb")))
        return QStringLiteral(":/resources/images/format_qzb.png");
    return QString();
}

}  // namespace

QIcon QVX_Settings::oGetFormatIcon(const QString& sPath)
{
    const QString sImage = sFormatImageByPath(sPath);
    return QVX_IconCache::oIcon(sImage);
}

QPixmap QVX_Settings::oGetFormatPixmap(const QString& sPath)
{
    const QString sImage = sFormatImageByPath(sPath);
    return sImage.isEmpty() ? QPixmap() : QPixmap(sImage);
}

QIcon QVX_Settings::oGetCurrentFormatIcon() const
{
    vInitFormatPictures();
    switch (m_lFileType) {
    case QVX_File::kFormatNative:
        return QVX_IconCache::oIcon(QStringLiteral(":/resources/images/format_qvx.png"));
    case QVX_File::kFormatBinary:
        return QVX_IconCache::oIcon(QStringLiteral(":/resources/images/format_bin.png"));
    case QVX_File::kFormatWave:
        return QVX_IconCache::oIcon(QStringLiteral(":/resources/images/format_wave.png"));
    default:
        return QIcon();
    }
}

int64_t QVX_Settings::llGetDataRate() const
{
    int64_t llTotal = 0;
    for (int i = 0; i < m_voDevices.size(); ++i) {
        const QVX_Device* poDevice = m_voDevices[i];
        int64_t llBytes = 0;
        for (const QVX_DevAIChannel* poAI : poDevice->m_voAIChannels) {
            // Each enabled analog input takes whole bytes per sample, and digital inputs are
            // packed together per device. Two 14-bit inputs take 2 bytes each, 10 digital lines
            // (10 + 7) / 8 = 2 bytes, 6 in all. Linked copies bring no data of their own.
            if (poAI && poAI->bIsEnabled() && !poAI->bIsLinkedCopy())
                llBytes += (poAI->dwGetResolution() + 7) / 8;
        }
        int64_t llDigital = 0;
        for (const QVX_DevDIChannel* poDI : poDevice->m_voDIChannels) {
            if (poDI && poDI->bIsEnabled())
                ++llDigital;
        }
        if (llDigital > 0)
            llBytes += (llDigital + 7) / 8;
        const QVX_SettingClk* poClk = poGetClkSetting(static_cast<uint32_t>(i));
        if (poClk)
            llTotal += llBytes * static_cast<int64_t>(poClk->qwSetSampleRate);
    }
    // The sum over all devices is in bytes per second and the result in units of 1000 bytes per
    // second. 6 bytes at 1000000 samples per second give 6000. The division cuts off, so a total
    // below 1000 bytes per second gives 0.
    return llTotal / 1000;
}

double QVX_Settings::dGetRemainingRecordingTime() const
{
    QString sPath;
    if (const QVX_File* poFile = poGetCurrentFileStorage())
        sPath = poFile->sGetPath();
    else
        sPath = m_sDataFilePath;
    // A storage without a file, such as a record in memory, may have an empty path. The working
    // folder then decides which disk is asked.
    if (sPath.isEmpty())
        sPath = m_sWorkingDir;
    // The file itself may not exist yet: its folder holds it.
    if (!QFileInfo::exists(sPath))
        sPath = QFileInfo(sPath).absolutePath();
    int64_t llFreeKiB = 0;
    if (!bGetFreeDiskSpace(sPath, llFreeKiB))
        return 0.0;
    const int64_t llRate = llGetDataRate();
    // No enabled input means that the disk never fills, so the result is infinity and the division
    // by zero is avoided. The 0.0 above has another meaning: the free space could not be found
    // out.
    if (llRate == 0)
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(llFreeKiB) / static_cast<double>(llRate);
}

double QVX_Settings::dGetMaxAcqTime() const
{
    const double dSeconds = dGetRemainingRecordingTime();
    // Infinity becomes 0.0 here for callers that need a finite number. They cannot tell "no limit"
    // from "no space known" by this value.
    return std::isfinite(dSeconds) ? dSeconds : 0.0;
}

bool QVX_Settings::bFifoRateWithinLimit()
{
    // The data rate counts thousands of bytes per second and the limit millions, hence the factor
    // 1000. A limit of 100 allows a rate up to and including 100000. The widening comes before the
    // multiplication so that a large limit does not overflow, and the outcome is also kept in a
    // member for later queries.
    const bool bExceeded = llGetDataRate() > static_cast<int64_t>(m_dwFifoOnlineDataLimitMBs) * 1000;
    m_bOnlineDataLimitExceeded = bExceeded;
    return !bExceeded;
}

void QVX_Settings::vRenameFileStorage(const QString& sOldPath, const QString& sNewPath)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    if (sOldPath == sNewPath || !m_oFileMap.contains(sOldPath))
        return;
    // Only the key changes. The record object stays the same, so pointers that channels or the
    // current storage hold remain valid. An unknown old path, or equal paths, change nothing; for
    // equal paths the removal below would otherwise drop the record from the map.
    m_oFileMap.insert(sNewPath, m_oFileMap.value(sOldPath));
    m_oFileMap.remove(sOldPath);
}

// --- Program information and internal-setting access ---------------------

QString QVX_Settings::sGetVersion()
{
    return QStringLiteral("6.5.15 build 24441");
}

QString QVX_Settings::sGetProgramTitle() const
{
    // The title names the processor the program was built for.
#if defined(__aarch64__) || defined(__arm__)
    const QLatin1String sArchitecture(" (ARM");
#else
    const QLatin1String sArchitecture(" (x86");
#endif
#if defined(__LP64__)
    const QLatin1String sWidth(" 64bit)");
#else
    const QLatin1String sWidth(" 32bit)");
#endif
    QString sTitle = QLatin1String("Quvex ") + sGetVersion() + sArchitecture + sWidth;
    if (m_bViewer)
        sTitle += QLatin1String(" (") + tr("Viewer") + QLatin1Char(')');
    return sTitle;
}

void QVX_Settings::vSetGUIState(int32_t lState)
{
    m_lGUIState = lState;
    // The state is stored first so that bGUIBusy answers for the new one. The signal goes out on
    // every call, even when the busy state has not changed.
    Q_EMIT sigGUIStateBusy(bGUIBusy());
}

bool QVX_Settings::bGUIBusy() const
{
    return m_lGUIState == 3 || m_lGUIState == 5 || m_lGUIState == 8 || m_lGUIState == 10;
}

void QVX_Settings::vSetLanguageFiles(const QStringList& lsFiles, int32_t lNumber)
{
    // The number passed in starts at 1 and the stored index at 0; vWriteLanguageSettings adds the
    // 1 again when it saves.
    m_lLanguageIdx = lNumber - 1;
    m_lsLanguageFiles.clear();
    for (QString sName : lsFiles) {
        // The text between the first underscore and the last dot becomes the display name:
        // "app_german.qm" turns into "German". Without an underscore the search gives -1 and the
        // name is used from its start.
        sName = sName.mid(sName.indexOf(QLatin1Char('_')) + 1);
        const int iDot = sName.lastIndexOf(QLatin1Char('.'));
        if (iDot >= 0)
            sName.truncate(iDot);
        if (!sName.isEmpty())
            sName[0] = sName.at(0).toUpper();
        m_lsLanguageFiles.append(sName);
    }
}

QString QVX_Settings::sGetLanguageFile(int32_t lIndex) const
{
    return (lIndex >= 0 && lIndex < m_lsLanguageFiles.size()) ? m_lsLanguageFiles.at(lIndex) : QString();
}

QString QVX_Settings::sGetSetupFileName() const
{
    return QFileInfo(m_sSetupFilePath).completeBaseName();
}

void QVX_Settings::vSetTemplateFilePath(const QString& sPath)
{
    m_sTemplateFilePath = sPath;
    // The signal tells whether there is a template at all, so an empty path reports false. Other
    // code should use this method and not assign the member, or the receivers miss the change.
    Q_EMIT sigTemplateFilePathSet(!sPath.isEmpty());
}

namespace {

bool bBoolEntry(const QVX_InternalSettingBase* poEntry)
{
    // A missing entry and an entry of another type both fail the cast and read as false, so the
    // callers need no check of their own.
    const auto* poBool = dynamic_cast<const QVX_InternalSettingBool*>(poEntry);
    return poBool && poBool->bGetValue();
}

}  // namespace

bool QVX_Settings::bDisplayRawData() const
{
    return bBoolEntry(poGetGUIInternalSetting(1000));
}

bool QVX_Settings::bUnlimitedZoom() const
{
    return bBoolEntry(poGetGUIInternalSetting(1001));
}

bool QVX_Settings::bDisplayCustomUnitRawData() const
{
    return bBoolEntry(poGetGUIInternalSetting(1002));
}

void QVX_Settings::vCacheGUIInternalSettings()
{
    // The members are a snapshot of the entries. After a change of an entry this has to run again,
    // or code that reads the members goes on with the old values.
    m_bDrawRawDataInfo = bDisplayRawData();
    m_bDrawCustomRawDataInfo = bDisplayCustomUnitRawData();
    m_bUnlimitedZoom = bUnlimitedZoom();
}

int64_t QVX_Settings::llGetRawDataCacheSize() const
{
    const auto* poEntry = dynamic_cast<const QVX_InternalSettingInt*>(poGetInternalSetting(6));
    // The entry counts units of 1048576 bytes. The cast comes before the multiplication because
    // 4096 units are already 4294967296 bytes, more than 32 bits can hold. Without the entry the
    // size is 0.
    return poEntry ? static_cast<int64_t>(poEntry->lGetValue()) * 1048576 : 0;
}

uint64_t QVX_Settings::dwGetRawDataCacheSamplesPerChannel() const
{
    const auto* poEntry = dynamic_cast<const QVX_InternalSettingInt*>(poGetInternalSetting(6));
    if (!poEntry)
        return 0;
    uint64_t qwChannels = 0;
    uint32_t dwResolution = 0;
    for (QVX_Channel* poChannel : oGetChannels()) {
        if (poChannel->dwGetType() != QVX_Channel::kTypeDevAI)
            continue;
        const QVX_DevAIChannel* poAI = poChannel->poToDevAIChannel();
        if (!poAI || poAI->bIsLinkedCopy() || !poAI->bIsEnabled())
            continue;
        ++qwChannels;
        // The widest enabled input sets the sample size for all, so the result is a cautious one
        // for channels of different widths.
        dwResolution = std::max(dwResolution, poAI->dwGetResolution());
    }
    // The two fallbacks to 1 keep the divisions valid when no input is enabled. With an entry of
    // 256 there are 268435456 bytes; four inputs of at most 14 bits, 2 bytes each, get 268435456 /
    // 4 / 2 = 33554432 samples.
    const uint64_t qwBytes = dwResolution > 0 ? (dwResolution + 7) / 8 : 1;
    if (qwChannels == 0)
        qwChannels = 1;
    const uint64_t qwCache = static_cast<uint64_t>(static_cast<int64_t>(poEntry->lGetValue()) * 1048576);
    return qwCache / qwChannels / qwBytes;
}

namespace {

constexpr int32_t kIdSplitSizeMB = 12;
constexpr int32_t kIdSplitSizeSamples = 14;

}  // namespace

void QVX_Settings::vSetSplitSizeMB(double dSize)
{
    // The value is held within the entry's own limits and not refused. Before the engine's entries
    // are added there is nothing to set, and the call has no effect.
    if (auto* poEntry = dynamic_cast<QVX_InternalSettingDouble*>(poGetInternalSetting(kIdSplitSizeMB)))
        poEntry->vSetValue(std::min(std::max(dSize, poEntry->dGetMin()), poEntry->dGetMax()));
}

bool QVX_Settings::bSplitBySize() const
{
    // A size of 0 stands for no splitting, and a missing entry reads as 0 too. The comparison with
    // 0 is exact because 0 is a set value and not the result of a calculation.
    return dGetSplitSizeMB() != 0.0;
}

double QVX_Settings::dGetSplitSizeMB() const
{
    const auto* poEntry = dynamic_cast<const QVX_InternalSettingDouble*>(poGetInternalSetting(kIdSplitSizeMB));
    return poEntry ? poEntry->dGetValue() : 0.0;
}

void QVX_Settings::vSetSplitSizeSamples(uint64_t qwCount)
{
    if (auto* poEntry = dynamic_cast<QVX_InternalSettingDouble*>(poGetInternalSetting(kIdSplitSizeSamples))) {
        // The count is kept in a floating-point entry, which holds whole numbers exactly up to 2
        // to the power of 53; larger ones may be rounded.
        const double dCount = static_cast<double>(qwCount);
        poEntry->vSetValue(std::min(std::max(dCount, poEntry->dGetMin()), poEntry->dGetMax()));
    }
}

bool QVX_Settings::bSplitBySamples() const
{
    const auto* poEntry = dynamic_cast<const QVX_InternalSettingDouble*>(poGetInternalSetting(kIdSplitSizeSamples));
    return poEntry && poEntry->dGetValue() != 0.0;
}

uint64_t QVX_Settings::llGetSplitSizeSamples() const
{
    const auto* poEntry = dynamic_cast<const QVX_InternalSettingDouble*>(poGetInternalSetting(kIdSplitSizeSamples));
    // The negated comparison also catches a value that is not a number. Converting such a value or
    // a negative one to an unsigned integer has no defined result, so 0 is returned for them.
    if (!poEntry || !(poEntry->dGetValue() > 0.0))
        return 0;
    return static_cast<uint64_t>(poEntry->dGetValue());
}

// --- Recent files, default devices and stored program keys ---------------

namespace {

constexpr int kMaxRecentConfigs = 10;
constexpr int kMaxRecentReports = 6;
constexpr int kMaxRecentImports = 6;
constexpr int kMaxDefaultDevices = 256;

const char* const kszRecentGroup = "Recent Files";
const char* const kszDefaultDevicesGroup = "Default Devices";

// Reads "<prefix>0", "<prefix>1", ... up to the first missing key, at most
// iMax values; the store is inside its group.
QStringList lsReadNumberedKeys(QSettings& roStore, const QString& sPrefix, int iMax)
{
    QStringList ls;
    for (int i = 0; i < iMax; ++i) {
        // A gap ends the list: with "Dev0", "Dev1" and "Dev3" stored, two values are returned. An
        // empty value under an existing key does not end it.
        const QString sKey = sPrefix + QString::number(i);
        if (!roStore.contains(sKey))
            break;
        ls.append(roStore.value(sKey).toString());
    }
    return ls;
}

}  // namespace

void QVX_Settings::vSetUpdatePath(bool bNow, const QString& sPath)
{
    QSettings oStore{QLatin1String(kszOrganisation), QLatin1String(kszApplication)};
    // The path is stored in both cases. With bNow the running program takes it over and the stored
    // request is cleared; otherwise the request stays set in the store and m_sUpdatePath is left
    // as it was.
    oStore.setValue(QStringLiteral("UpdatePath"), sPath);
    if (bNow) {
        m_sUpdatePath = sPath;
        oStore.setValue(QStringLiteral("UpdateApp"), false);
    } else {
        oStore.setValue(QStringLiteral("UpdateApp"), true);
    }
}

void QVX_Settings::vWriteLanguageSettings()
{
    QSettings oStore{QLatin1String(kszOrganisation), QLatin1String(kszApplication)};
    oStore.setValue(QStringLiteral("Settings/LanguageAvailable"), int(m_lsLanguageFiles.size()));
    oStore.setValue(QStringLiteral("Settings/LanguageId"), int(m_lLanguageIdx + 1));
}

void QVX_Settings::vReadRecentFiles()
{
    m_lsRecentConfigs.clear();
    m_lsRecentProjectInfos.clear();
    m_lsRecentReports.clear();
    vClearRecentImports();

    QSettings oStore{QLatin1String(kszOrganisation), QLatin1String(kszApplication)};
    oStore.beginGroup(QLatin1String(kszRecentGroup));
    m_lsRecentConfigs = lsReadNumberedKeys(oStore, QStringLiteral("Config"), kMaxRecentConfigs);
    m_lsRecentProjectInfos =
        lsReadNumberedKeys(oStore, QStringLiteral("ProjectInfo"), kMaxRecentConfigs);
    // Paths and information texts must both be loaded before the pruning, because it removes them
    // in pairs. It covers projects only; imports and reports whose files are missing stay in their
    // lists.
    vRemoveMissingRecentFiles();
    vSetRecentImports(lsReadNumberedKeys(oStore, QStringLiteral("Import"), kMaxRecentImports));
    m_lsRecentReports = lsReadNumberedKeys(oStore, QStringLiteral("Report"), kMaxRecentReports);
    oStore.endGroup();
}

void QVX_Settings::vRemoveMissingRecentFiles()
{
    // Without one information text per path the lists cannot be pruned in
    // step.
    if (m_lsRecentConfigs.isEmpty() || m_lsRecentConfigs.size() != m_lsRecentProjectInfos.size())
        return;
    int i = 0;
    while (i < m_lsRecentConfigs.size()) {
        // The reference points into the list, so it must not be used after the entry is removed.
        // On a removal i stays, because the next entry has moved into its place.
        const QString& sPath = m_lsRecentConfigs.at(i);
        if (sPath.isEmpty() || !QFileInfo(sPath).isFile()) {
            m_lsRecentConfigs.removeAt(i);
            m_lsRecentProjectInfos.removeAt(i);
        } else {
            ++i;
        }
    }
}

void QVX_Settings::vSetRecentImports(const QStringList& lsPaths)
{
    vClearRecentImports();
    for (const QString& sPath : lsPaths) {
        // Only the path is stored between runs, so the format is worked out again from the ending.
        // The comparison minds upper and lower case, and a path with any other ending is left out
        // of the list.
        const int iDot = sPath.lastIndexOf(QLatin1Char('.'));
        const QString sEnding = iDot < 0 ? QString() : sPath.mid(iDot + 1);
        int32_t dwFormat = 0;
        if (sEnding == QLatin1String("qvxdat"))
            dwFormat = QVX_File::kFormatNative;
        else if (sEnding == QLatin1String("qzb") || sEnding == QLatin1String("qzs"))
            dwFormat = QVX_File::kFormatQzb;
        else if (sEnding == QLatin1String("txt"))
            dwFormat = QVX_File::kFormatAscii;
        else if (sEnding == QLatin1String("wav"))
            dwFormat = QVX_File::kFormatWave;
        else if (sEnding == QLatin1String("bin"))
            dwFormat = QVX_File::kFormatBinary;
        else
            continue;
        m_loRecentImports.append(new RecentImportEntry{sPath, dwFormat});
    }
}

void QVX_Settings::vClearRecentImports()
{
    qDeleteAll(m_loRecentImports);
    m_loRecentImports.clear();
}

void QVX_Settings::vWriteRecentFiles()
{
    QSettings oStore{QLatin1String(kszOrganisation), QLatin1String(kszApplication)};
    oStore.beginGroup(QLatin1String(kszRecentGroup));
    for (int i = 0; i < kMaxRecentConfigs; ++i) {
        // All ten places are written, the unused ones as empty texts, so old entries cannot
        // survive behind a shortened list. Reading then finds ten paths and ten texts, equal in
        // number as vRemoveMissingRecentFiles requires, and that method drops the empty ones.
        oStore.setValue(QStringLiteral("Config%1").arg(i), m_lsRecentConfigs.value(i));
        oStore.setValue(QStringLiteral("ProjectInfo%1").arg(i), m_lsRecentProjectInfos.value(i));
    }
    for (int i = 0; i < m_loRecentImports.size(); ++i)
        oStore.setValue(QStringLiteral("Import%1").arg(i), m_loRecentImports.at(i)->sPath);
    for (int i = 0; i < m_lsRecentReports.size(); ++i)
        oStore.setValue(QStringLiteral("Report%1").arg(i), m_lsRecentReports.at(i));
    oStore.endGroup();
}

void QVX_Settings::vAddRecentConfig(const QString& sPath, const QString& sProjectInfo)
{
    // A path that is known already moves to the front with its new text and is not listed twice.
    // Its text is removed at the same index, because path i and text i belong together.
    const int iIndex = m_lsRecentConfigs.indexOf(sPath);
    if (iIndex >= 0) {
        m_lsRecentConfigs.removeAt(iIndex);
        if (iIndex < m_lsRecentProjectInfos.size())
            m_lsRecentProjectInfos.removeAt(iIndex);
    }
    m_lsRecentConfigs.prepend(sPath);
    m_lsRecentProjectInfos.prepend(sProjectInfo);
    while (m_lsRecentConfigs.size() > kMaxRecentConfigs)
        m_lsRecentConfigs.removeLast();
    while (m_lsRecentProjectInfos.size() > kMaxRecentConfigs)
        m_lsRecentProjectInfos.removeLast();
    vWriteRecentFiles();
}

void QVX_Settings::vUpdateRecentConfigInfo(const QString& sPath, const QString& sProjectInfo)
{
    const int iIndex = m_lsRecentConfigs.indexOf(sPath);
    // A path that is not in the list, or has no text at its place, is ignored and nothing is
    // written. The entry keeps its position.
    if (iIndex < 0 || iIndex >= m_lsRecentProjectInfos.size())
        return;
    m_lsRecentProjectInfos[iIndex] = sProjectInfo;
    vWriteRecentFiles();
}

void QVX_Settings::vAddRecentReport(const QString& sPath)
{
    m_lsRecentReports.removeOne(sPath);
    m_lsRecentReports.prepend(sPath);
    while (m_lsRecentReports.size() > kMaxRecentReports)
        m_lsRecentReports.removeLast();
    vWriteRecentFiles();
}

void QVX_Settings::vAddRecentImport(const QString& sPath, int32_t dwFormat)
{
    for (int i = 0; i < m_loRecentImports.size(); ++i) {
        RecentImportEntry* poEntry = m_loRecentImports.at(i);
        // An entry is the same only if path and format both agree, so one file imported in two
        // formats takes two places. takeAt removes the entry and hands over ownership, so it must
        // be deleted here.
        if (poEntry->sPath == sPath && poEntry->dwFormat == dwFormat) {
            delete m_loRecentImports.takeAt(i);
            break;
        }
    }
    m_loRecentImports.prepend(new RecentImportEntry{sPath, dwFormat});
    while (m_loRecentImports.size() > kMaxRecentImports)
        delete m_loRecentImports.takeLast();
    vWriteRecentFiles();
}

QList<RecentImportEntry> QVX_Settings::oGetRecentImports() const
{
    QList<RecentImportEntry> lo;
    // The entries are copied, so the caller's list stays valid when a later import deletes the
    // originals.
    for (const RecentImportEntry* poEntry : m_loRecentImports)
        lo.append(*poEntry);
    return lo;
}

void QVX_Settings::vClearDefaultDevices()
{
    QSettings oStore{QLatin1String(kszOrganisation), QLatin1String(kszApplication)};
    oStore.remove(QLatin1String(kszDefaultDevicesGroup));
}

void QVX_Settings::vWriteDefaultDevices()
{
    QSettings oStore{QLatin1String(kszOrganisation), QLatin1String(kszApplication)};
    oStore.beginGroup(QLatin1String(kszDefaultDevicesGroup));
    // Names are written over the old ones from number 0 on. After a longer list was stored,
    // vClearDefaultDevices has to run first, or the remaining old names would be read back as
    // well.
    for (int i = 0; i < m_voDefaultDevices.size(); ++i) {
        if (const QVX_Device* poDevice = m_voDefaultDevices.at(i))
            oStore.setValue(QStringLiteral("Dev%1").arg(i), poDevice->sGetName());
    }
    oStore.endGroup();
}

QStringList QVX_Settings::oReadDefaultDevices() const
{
    QSettings oStore{QLatin1String(kszOrganisation), QLatin1String(kszApplication)};
    oStore.beginGroup(QLatin1String(kszDefaultDevicesGroup));
    const QStringList ls = lsReadNumberedKeys(oStore, QStringLiteral("Dev"), kMaxDefaultDevices);
    oStore.endGroup();
    return ls;
}

bool QVX_Settings::bApplyDefaultDevices()
{
    const QStringList lsNames = oReadDefaultDevices();
    if (lsNames.isEmpty())
        return false;
    QVector<QVX_Device*> voFound;
    for (QVX_Device* poDevice : m_voDetectedDevices) {
        if (lsNames.contains(poDevice->sGetName()))
            voFound.append(poDevice);
    }
    // It is all or nothing: if one of the stored cards is missing, no card is selected and no mask
    // is set, and the caller has to find another way to choose. Because the numbers are compared,
    // two detected cards of the same name for one stored name also end here.
    if (voFound.size() != lsNames.size())
        return false;

    // Each card's bit goes into the lock mask of its own sync system, so
    // that no card of another system is claimed.
    QMap<uint32_t, uint32_t> oMasks;
    for (QVX_Device* poDevice : voFound) {
        poDevice->m_bSelected = true;
        // Cards at positions 3 and 5 of one system give 0x08 and 0x20, together 0x28. The bits are
        // gathered first because vSetLockMask replaces a mask. Selections and masks from before
        // are not cleared here; vClearDeviceSelection and vClearLockMasks do that.
        oMasks[poDevice->m_dwSyncSystem] |= 1u << (poDevice->m_dwSystemPos % 32);
    }
    for (auto it = oMasks.constBegin(); it != oMasks.constEnd(); ++it)
        vSetLockMask(it.key(), it.value());
    return true;
}

// --- Settings part of a setup ---------------------------------------------

namespace {

const int32_t kIdBarChartSamplingRate = 1003;

// The folder exists (an empty path names none).
bool bFolderExists(const QString& sPath)
{
    return !sPath.isEmpty() && QFileInfo(sPath).isDir();
}

QString sWithSlash(const QString& sPath)
{
    return sPath.endsWith(QLatin1Char('/')) ? sPath : sPath + QLatin1Char('/');
}

// Takes a stored value into an engine entry of the same name, within the
// entry's limits.
void vApplyEngineValue(QVX_InternalSettingBase* poEntry, const QVariant& oValue, bool bFromFile)
{
    // The type number decides which class each entry is cast to, without a check at run time, so
    // lGetType must agree with the object's real class.
    switch (poEntry->lGetType()) {
    case QVX_InternalSettingBase::kTypeString:
        // A text setting names files the engine writes: a setup file does
        // not choose them.
        if (bFromFile)
            qWarning().noquote() << "Setup file: the engine setting" << poEntry->sGetName()
                                 << "is a text and keeps its value";
        else
            static_cast<QVX_InternalSettingString*>(poEntry)->vSetValue(oValue.toString());
        break;
    case QVX_InternalSettingBase::kTypeDouble: {
        auto* po = static_cast<QVX_InternalSettingDouble*>(poEntry);
        po->vSetValue(qBound(po->dGetMin(), oValue.toDouble(), po->dGetMax()));
        break;
    }
    case QVX_InternalSettingBase::kTypeInt: {
        auto* po = static_cast<QVX_InternalSettingInt*>(poEntry);
        const qlonglong llMin = po->lGetMin();
        // An upper limit below the lower one is raised to it, since qBound needs its limits in
        // order. The work is done in 64 bits, so a stored value outside the 32-bit range is
        // clamped first and not cut off by the conversion at the end.
        const qlonglong llMax = std::max(llMin, qlonglong(po->lGetMax()));
        qlonglong ll = qBound(llMin, oValue.toLongLong(), llMax);
        // Cut toward zero to a multiple of the step; a step of 0 leaves the
        // clamped value as it is.
        if (po->lGetStep() != 0)
            ll = (ll / po->lGetStep()) * po->lGetStep();
        po->vSetValue(static_cast<int32_t>(ll));
        break;
    }
    case QVX_InternalSettingBase::kTypeBool:
        static_cast<QVX_InternalSettingBool*>(poEntry)->vSetValue(oValue.toBool());
        break;
    case QVX_InternalSettingBase::kTypeList: {
        // A list entry travels as the text of its value word.
        bool bOk = false;
        const uint uValue = oValue.toString().toUInt(&bOk);
        if (bOk)
            static_cast<QVX_InternalSettingList*>(poEntry)->vSetValue(uValue);
        break;
    }
    default:
        break;
    }
}

}  // namespace

ProgramSettingsSetup QVX_Settings::oGetSetupSnapshot() const
{
    ProgramSettingsSetup o;
    o.bUseTmpFile = m_bUseTmpFile;
    o.bUseContinFiles = m_bUseContinFiles;
    o.bAutoStoreDate = m_bAutoStoreDate;
    o.bDataFileOverwrite = m_bDataFileOverwrite;
    o.bHideFileToolbar = m_bHideFileToolbar;
    o.bUpdateReplayMemsizeToAssignedChannelLength = m_bUpdateReplayMemsizeToAssignedChannelLength;
    o.bRunSeqScript = m_bRunSeqScript;
    o.bAutoAddImportedSignalsToDisplay = m_bAutoAddImportedSignalsToDisplay;
    o.lAutoStoreMaxFiles = m_lAutoStoreMaxFiles;
    o.lExportMode = m_oExport.lMode;
    o.lExportDisplayID = m_oExport.lDisplayID;
    o.lExportDisplayType = m_oExport.lDisplayType;
    o.llExportFrom = m_oExport.llFrom;
    o.llExportTo = m_oExport.llTo;
    o.dwFileType = static_cast<uint32_t>(m_lFileType);
    o.dwExportASCIIFormat = m_oExport.dwASCIIFormat;
    o.dwExportASCIIPrecision = m_oExport.byASCIIPrecision;
    o.dwExportVCDFormat = m_oExport.dwVCDFormat;
    o.dwExportBinaryFormat = m_oExport.dwBinaryFormat;
    o.dwExportWaveFormat = m_oExport.dwWaveFormat;
    o.dwExportQVXFormat = m_oExport.dwQVXFormat;
    o.dwExportMatlabSetMask = m_oExport.dwMatlabSetMask;
    // If the entry is missing, the record keeps the rate it was created with.
    if (auto* poRate = dynamic_cast<QVX_InternalSettingDouble*>(
            poGetGUIInternalSetting(kIdBarChartSamplingRate)))
        o.dBarChartModeSamplingRate = poRate->dGetValue();
    o.sWorkingDirectory = m_sWorkingDir;
    o.sStoreFilePath = m_sDataFilePath;
    o.sExportDirectory = m_sExportDir;
    o.sImportDirectory = m_sImportDir;
    o.sFIRCoeffDirectory = m_sFIRCoeffDir;
    o.sAutoStoreFileName = m_sAutoStoreFileName;
    o.sReportFilePath = m_sReportFilePath;
    o.sReportTemplateFilePath = m_sTemplateFilePath;
    o.sSeqScriptPath = m_sSeqScriptPath;

    // Engine entries are stored by name, so their numbers and order may differ when the setup is
    // read. Text entries fall into the default branch and are not part of the snapshot.
    for (const QVX_InternalSettingBase* poEntry : m_voInternalSettings) {
        switch (poEntry->lGetType()) {
        case QVX_InternalSettingBase::kTypeBool:
            o.oEngineSettings.insert(poEntry->sGetName(),
                                     static_cast<const QVX_InternalSettingBool*>(poEntry)->bGetValue());
            break;
        case QVX_InternalSettingBase::kTypeInt:
            o.oEngineSettings.insert(poEntry->sGetName(),
                                     static_cast<const QVX_InternalSettingInt*>(poEntry)->lGetValue());
            break;
        case QVX_InternalSettingBase::kTypeDouble:
            o.oEngineSettings.insert(
                poEntry->sGetName(), static_cast<const QVX_InternalSettingDouble*>(poEntry)->dGetValue());
            break;
        case QVX_InternalSettingBase::kTypeList:
            // The value word is stored as text because vApplyEngineValue parses it back from text;
            // the two have to change together.
            o.oEngineSettings.insert(
                poEntry->sGetName(),
                QString::number(static_cast<const QVX_InternalSettingList*>(poEntry)->dwGetValue()));
            break;
        default:
            break;
        }
    }
    return o;
}

void QVX_Settings::vApplySetupSnapshot(const ProgramSettingsSetup& oSetup, bool bFromFile)
{
    m_bUseTmpFile = oSetup.bUseTmpFile;
    m_bUseContinFiles = oSetup.bUseContinFiles;
    m_bAutoStoreDate = oSetup.bAutoStoreDate;
    m_bDataFileOverwrite = oSetup.bDataFileOverwrite;
    m_bHideFileToolbar = oSetup.bHideFileToolbar;
    m_bUpdateReplayMemsizeToAssignedChannelLength = oSetup.bUpdateReplayMemsizeToAssignedChannelLength;
    m_bRunSeqScript = oSetup.bRunSeqScript;
    m_bAutoAddImportedSignalsToDisplay = oSetup.bAutoAddImportedSignalsToDisplay;
    m_lAutoStoreMaxFiles = oSetup.lAutoStoreMaxFiles;
    // The file type must be in place before the data file path is set further down, because
    // vSetDataFilePath enforces the extension of the storage format.
    m_lFileType = static_cast<int32_t>(oSetup.dwFileType);
    m_sAutoStoreFileName = oSetup.sAutoStoreFileName;
    m_sReportFilePath = oSetup.sReportFilePath;
    m_sSeqScriptPath = oSetup.sSeqScriptPath;

    // A setup written without export choices carries 0 here.
    if (oSetup.dwExportASCIIFormat != 0) {
        m_oExport.lMode = oSetup.lExportMode;
        m_oExport.lDisplayID = oSetup.lExportDisplayID;
        m_oExport.lDisplayType = oSetup.lExportDisplayType;
        m_oExport.llFrom = oSetup.llExportFrom;
        m_oExport.llTo = oSetup.llExportTo;
        m_oExport.dwASCIIFormat = oSetup.dwExportASCIIFormat;
        m_oExport.byASCIIPrecision = static_cast<uint8_t>(oSetup.dwExportASCIIPrecision);
        m_oExport.dwVCDFormat = oSetup.dwExportVCDFormat;
        m_oExport.dwBinaryFormat = oSetup.dwExportBinaryFormat;
        m_oExport.dwWaveFormat = oSetup.dwExportWaveFormat;
        m_oExport.dwQVXFormat = oSetup.dwExportQVXFormat;
        m_oExport.dwMatlabSetMask = oSetup.dwExportMatlabSetMask;
    }

    if (auto* poRate = dynamic_cast<QVX_InternalSettingDouble*>(
            poGetGUIInternalSetting(kIdBarChartSamplingRate)))
    {
        // A rate that is no number would clamp to the minimum.
        const double dRate = std::isfinite(oSetup.dBarChartModeSamplingRate) ? oSetup.dBarChartModeSamplingRate
                                                                             : poRate->dGetDefault();
        poRate->vSetValue(qBound(poRate->dGetMin(), dRate, poRate->dGetMax()));
    }

    vSetTemplateFilePath(oSetup.sReportTemplateFilePath);

    const QString sOwnData = m_sAppDataDir + QLatin1String("data");
    // The program's own data folder is created before it is needed, because the branch without a
    // project falls back on it wherever a folder named by the setup does not exist.
    QDir().mkpath(sOwnData);
    const QString sOwnDataAbs = QDir(sOwnData).absolutePath();

    // In a project the data stay in the project: the working and coefficient folders and the
    // temporary path come from the project file's folder, and the setup's own working folder is
    // not used. Export and import folders are still taken from the setup if they exist.
    if (bProjectOpen()) {
        const QString sP =
            QFileInfo(m_poProject->sGetProjectFilePath()).absolutePath() + QLatin1Char('/');
        const QString sData = sP + QLatin1String("data/");
        m_sWorkingDir = sData;
        m_sFIRCoeffDir = sData;
        m_sCalcDir = m_sWorkingDir + QLatin1String("calc/");
        QDir().mkpath(m_sCalcDir);
        const QString sTemp = sData + QLatin1String("temp");
        QDir().mkpath(sTemp);
        vSetTempFilePath(QDir(sTemp).absolutePath() + QLatin1String("/temp") +
                         QLatin1String(kszDataExtension));
        // Only the file name of the stored path is used. A setup that names "/old/run1.qvxdat"
        // leads to "data/run1.qvxdat" below the project folder; a path that is empty or ends in
        // "/" gives the default name "data.qvxdat".
        const QString sName = QFileInfo(oSetup.sStoreFilePath).fileName();
        QString sDataFile =
            sData + (oSetup.sStoreFilePath.isEmpty() || sName.isEmpty()
                         ? QLatin1String("data") + QLatin1String(kszDataExtension)
                         : sName);
        vSetDataFilePath(sDataFile);
        const QString sExport = sP + QLatin1String("export/");
        m_sExportDir = bFolderExists(oSetup.sExportDirectory) ? oSetup.sExportDirectory : sExport;
        m_sImportDir = bFolderExists(oSetup.sImportDirectory) ? oSetup.sImportDirectory : sExport;
    } else {
        // The slash is ensured because file names are appended to the working folder directly,
        // here and in sCreateAutoFileName. This has to come before the temporary path and the
        // coefficient folder, which are derived from it.
        m_sWorkingDir = sWithSlash(bFolderExists(oSetup.sWorkingDirectory) ? oSetup.sWorkingDirectory
                                                                           : sOwnDataAbs);
        vSetTempFilePath(m_sWorkingDir + QLatin1String("temp") + QLatin1String(kszDataExtension));
        m_sExportDir = bFolderExists(oSetup.sExportDirectory) ? oSetup.sExportDirectory
                                                              : sOwnDataAbs + QLatin1Char('/');
        m_sImportDir = bFolderExists(oSetup.sImportDirectory) ? oSetup.sImportDirectory
                                                              : sOwnDataAbs + QLatin1Char('/');
        const QString sStore = oSetup.sStoreFilePath;
        // The stored path is used in full only if its folder exists on this computer. Otherwise
        // the branch below keeps the file name and moves it into the program's own data folder, so
        // that the next acquisition has a place to write to.
        if (!sStore.isEmpty() && bFolderExists(QFileInfo(sStore).absolutePath())) {
            // A setup names a data file but must not turn the next
            // acquisition (which may overwrite without asking) onto a file
            // of another kind: the storage format's extension is enforced.
            QString sPath = sStore;
            vSetDataFilePath(sPath);
        } else {
            const QString sName = QFileInfo(sStore).fileName();
            QString sPath = sOwnDataAbs + QLatin1Char('/') +
                            (sStore.isEmpty() || sName.isEmpty() ? QStringLiteral("data") : sName);
            if (!sPath.endsWith(QLatin1String(kszDataExtension)))
                sPath += QLatin1String(kszDataExtension);
            m_sDataFilePath = sPath;
        }
        m_sFIRCoeffDir =
            bFolderExists(oSetup.sFIRCoeffDirectory) ? oSetup.sFIRCoeffDirectory : m_sWorkingDir;
    }

    // Entries are matched by name. A stored name that the engine does not know is passed over, and
    // an engine entry that the setup does not mention keeps its value. The engine's entries must
    // therefore have been added before the setup is applied.
    for (auto it = oSetup.oEngineSettings.constBegin(); it != oSetup.oEngineSettings.constEnd(); ++it) {
        for (QVX_InternalSettingBase* poEntry : m_voInternalSettings) {
            if (poEntry->sGetName() == it.key()) {
                vApplyEngineValue(poEntry, it.value(), bFromFile);
                break;
            }
        }
    }
}
