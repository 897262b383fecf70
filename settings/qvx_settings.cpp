// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_settings.h"

#include <QDateTime>
#include <QDir>
#include <QSysInfo>
#include <QSettings>

#include "directdriveraccesslist.h"
#include "qvx_debuglog.h"
#include "qvx_file.h"
#include "qvx_internalsettingbool.h"
#include "qvx_internalsettingdouble.h"
#include "qvx_internalsettingint.h"
#include "qvx_project.h"
#include "qvx_settingclk.h"
#include "qvx_settingmem.h"
#include "qvx_settingmode.h"

namespace {

const char* const kszOrganisation = "Halvaro GmbH";
const char* const kszApplication = "Quvex6";
const char* const kszDataExtension = ".qvxdat";

// A stored flag is a signed number, any non-zero value being true; a text
// that is not a number reads as 0.
bool bReadFlag(const QVariant& oValue)
{
    bool bOk = false;
    const qlonglong llValue = oValue.toString().toLongLong(&bOk);
    return bOk && llValue != 0;
}

uint32_t dwReadMode(const QVariant& oValue)
{
    bool bOk = false;
    const uint uValue = oValue.toString().toUInt(&bOk);
    return bOk ? uValue : 0;
}

}  // namespace

QVX_Settings* QVX_Settings::s_poInstance = nullptr;

QVX_Settings* QVX_Settings::poCreateInstance()
{
    // The pointer is published only once the object is complete.
    QVX_Settings* poNew = new QVX_Settings();
    s_poInstance = poNew;
    return s_poInstance;
}

void QVX_Settings::vDeleteInstance()
{
    QVX_Settings* poOld = s_poInstance;
    s_poInstance = nullptr;
    delete poOld;
}

QVX_Settings::QVX_Settings()
    : QObject(nullptr), m_sExportName(QStringLiteral("export")),
      m_sAutoStoreFileName(QStringLiteral("autostore")),
      m_sDriverLibVersion(QStringLiteral("No Hardware")),
      m_sDriverKernelVersion(QStringLiteral("No Hardware"))
{
    m_sHostName = QSysInfo::machineHostName();
    m_sUserName = QString::fromLocal8Bit(qgetenv("USER"));

    m_poSettings = new QSettings(QLatin1String(kszOrganisation), QLatin1String(kszApplication), this);
    vReadStartOptions();
    vSetupFolders();

    m_dwSetupFileVersion = kSetupFileVersion;
    m_dwSetupFileVersion2 = kSetupFileVersion;
    m_sDataFilePath = m_sWorkingDir + QLatin1String("data") + QLatin1String(kszDataExtension);
    m_sTempFilePath = m_sWorkingDir + QLatin1String("temp_") +
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddThhmmsszzz")) +
                      QLatin1String(kszDataExtension);
    m_sUserSettingsFile = m_sUserDir + QLatin1String("default") + QLatin1String(".qvxusr");

    m_poSettingMode = new QVX_SettingMode();
    m_poSettingClk = new QVX_SettingClk();
    m_poSettingMem = new QVX_SettingMem();
    m_poTempFile = new QVX_File(-1, m_sTempFilePath, QVX_File::kFormatNative);
    m_poMemoryFile = new QVX_File(0, QString(), QVX_File::kFormatNative);
    m_poMemoryFile->vSetFormat(QVX_File::kFormatMemory);
    m_poMemoryFile2 = new QVX_File(0, QString(), QVX_File::kFormatNative);
    m_poMemoryFile2->vSetFormat(QVX_File::kFormatMemory);
    if (ST_QVXE_OPENPARAM* poParam = m_poMemoryFile2->poGetFormatSettings())
        poParam->aqwFormat[0] |= QVXE_MEMFILE_OPT_EVICTABLE;
    m_poDirectDriverAccess = new DirectDriverAccessList();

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
}

QVX_Settings::~QVX_Settings()
{
    qDeleteAll(m_voGUIInternalSettings);
    m_voGUIInternalSettings.clear();
    vClearInternalSettings();
    delete m_poDirectDriverAccess;
    delete m_poAutoFile;
    delete m_poMemoryFile2;
    delete m_poMemoryFile;
    delete m_poTempFile;
    delete m_poSettingMem;
    delete m_poSettingClk;
    delete m_poSettingMode;
}

void QVX_Settings::vReadStartOptions()
{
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
    QDir oDir(sPath);
    if (!oDir.exists())
        oDir.mkpath(QStringLiteral("."));
    return oDir.absolutePath() + QLatin1Char('/');
}

void QVX_Settings::vSetupFolders()
{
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
    if (QVX_DebugLog::poGetInstance()->bIsDebugActive())
        m_sLogDir = sMakeFolder(m_sAppDataDir + QLatin1String("log files"));
    else
        m_sLogDir = m_sAppDataDir;
    QVX_DebugLog::vSetLogDirectory(m_sLogDir);
}

void QVX_Settings::vSetShowStartDlg(bool bShow)
{
    m_bShowStartDlg = bShow;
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
    m_sTempFilePath = m_sWorkingDir + QLatin1String("temp") + QLatin1String(kszDataExtension);
    m_bUseTmpFile = true;
    m_bUseContinFiles = false;
    m_lFileType = QVX_File::kFormatNative;
}

bool QVX_Settings::bProjectOpen() const
{
    return m_poProject && m_poProject->bIsActive();
}

void QVX_Settings::vSetViewerMode(bool bViewer)
{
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
    m_voInternalSettings.append(poEntry);
    vFindInterpolationEntries();
}

void QVX_Settings::vClearInternalSettings()
{
    m_poInterpolationEntry = nullptr;
    m_poResolutionEntry = nullptr;
    qDeleteAll(m_voInternalSettings);
    m_voInternalSettings.clear();
}

void QVX_Settings::vFindInterpolationEntries()
{
    m_poInterpolationEntry = dynamic_cast<QVX_InternalSettingInt*>(poGetInternalSetting(kIdInterpolationFactor));
    m_poResolutionEntry =
        dynamic_cast<QVX_InternalSettingInt*>(poGetInternalSetting(kIdInterpolationResolutionFactor));
}
