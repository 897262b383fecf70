// SPDX-License-Identifier: GPL-3.0-or-later
// The application settings object: its lifetime, the start and exit options
// in the persistent store, the folders and default file names, the
// construction defaults and the internal-settings lookups.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/directdriveraccesslist.h"
#include "automation/qvx_debuglog.h"
#include "settings/qvx_file.h"
#include "settings/internal/qvx_internalsettingbool.h"
#include "settings/internal/qvx_internalsettingdouble.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"

namespace {

// Builds the settings singleton on an emptied store and a temporary home directory, then checks
// its getters, the keys its setters write and its lookups by id. The object reads the start
// options when it is constructed, so tests seed and sync keys before the first poGetInstance(), or
// delete the object to have them read again. Writes are checked through poStore(), a separate
// QSettings object on the same store. That function deletes its former object on each call, which
// ends the life of pointers handed out before.
QSettings* poStore()
{
    static QSettings* s_po = nullptr;
    delete s_po;
    s_po = new QSettings("Halvaro GmbH", "Quvex6");
    return s_po;
}

}  // namespace

class QVX_SettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void singletonLifetime();
    void firstStartDefaults();
    void storedStartOptions_data();
    void storedStartOptions();
    void settersWriteAtOnce();
    void foldersWithoutDebugLog();
    void fileNames();
    void resetDataPaths();
    void records();
    void projectOpen();
    void guiInternalSettings();
    void interpolationFactors();

private:
    // Shared by all tests of the run. Folders the settings object creates below it stay for the
    // later tests; only the store and the object are reset in between.
    QTemporaryDir m_oHome;
};

void QVX_SettingsTest::initTestCase()
{
    QVERIFY(m_oHome.isValid());
    qputenv("HOME", m_oHome.path().toLocal8Bit());
    // firstStartDefaults() expects this name back from sGetUserName().
    qputenv("USER", "tester");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oHome.path() + "/config");
}

void QVX_SettingsTest::init()
{
    QSettings* po = poStore();
    po->clear();
    po->sync();
}

void QVX_SettingsTest::cleanup()
{
    QVX_Settings::vDeleteInstance();
}

void QVX_SettingsTest::singletonLifetime()
{
    QVX_Settings* poFirst = QVX_Settings::poGetInstance();
    // A second call must return the existing object and not build another, or the unchanged flag
    // checked further down would prove nothing.
    QCOMPARE(QVX_Settings::poGetInstance(), poFirst);
    QVERIFY(poFirst->bGetShowStartDlg());
    // Changed behind the object's back: only a fresh object reads it.
    QSettings* po = poStore();
    po->setValue("ShowStartDlg", 0);
    po->sync();
    QVERIFY(QVX_Settings::poGetInstance()->bGetShowStartDlg());
    QVX_Settings::vDeleteInstance();
    QVX_Settings::vDeleteInstance();  // harmless without an object
    QVERIFY(!QVX_Settings::poGetInstance()->bGetShowStartDlg());
}

void QVX_SettingsTest::firstStartDefaults()
{
    const QVX_Settings* po = QVX_Settings::poGetInstance();
    QVERIFY(po->bGetShowStartDlg());
    QVERIFY(po->bGetShowProjectWelcomeDlg());
    QCOMPARE(po->dwGetUserFileSave(), 3u);
    QCOMPARE(po->dwGetConfigFileSave(), 2u);
    QCOMPARE(po->dwGetProjectFileSave(), 2u);
    // Nothing is written at construction.
    QVERIFY(poStore()->allKeys().isEmpty());

    QCOMPARE(po->dwGetSetupFileVersion(), 5015u);
    QCOMPARE(po->dwGetSetupFileVersion2(), 5015u);
    QCOMPARE(po->wGetRemotePort(), uint16_t(45454));
    QCOMPARE(po->sGetDriverLibVersion(), QString("No Hardware"));
    QCOMPARE(po->sGetDriverKernelVersion(), QString("No Hardware"));
    QVERIFY(po->sGetEngineVersion().isEmpty());
    QCOMPARE(po->sGetUserName(), QString("tester"));
    QVERIFY(po->bGetAskAbortOperation());
    QCOMPARE(po->lGetLanguageIdx(), -1);
    QCOMPARE(po->sGetExportName(), QString("export"));
    QCOMPARE(po->sGetAutoStoreFileName(), QString("autostore"));
    QCOMPARE(po->lGetFileType(), 1);
    QVERIFY(po->bGetUseTmpFile() && po->bGetKeepInRAM() && po->bGetAutoStoreDate());
    QVERIFY(!po->bGetUseContinFiles() && !po->bGetUseMemoryFile2());
    QVERIFY(!po->bIsViewer());

    // A sample of the user-settings options and the two records.
    QCOMPARE(po->m_dwFifoOnlineDataLimitMBs, 30u);
    QVERIFY(po->m_bAddEnabledChToDisp);
    QVERIFY(po->m_bRemoveDisabledChFromDisp);
    QVERIFY(!po->m_bAddImportedChToDisp);
    QVERIFY(po->m_bUnlimitedZoom);
    QVERIFY(!po->m_bDrawRawDataInfo);
    QCOMPARE(po->m_lDefaultCommentFontSize, 12);
    QCOMPARE(po->m_lMinTimeToShowCalcProgress, 1000);
    QCOMPARE(po->m_dwStreamModePreviewCalc, 1u);
    QCOMPARE(po->m_dwStreamModePreviewCalcUser, 1u);
    QCOMPARE(po->m_oPrintSettings.lImageQuality, 50);
    QCOMPARE(po->m_oPrintSettings.lPixelWidth, 800);
    QCOMPARE(po->m_oPrintSettings.sImageFileType, QString("PNG"));
    QVERIFY(po->m_oPrintSettings.bBlackWhite && !po->m_oPrintSettings.bLandscape);
    QCOMPARE(po->m_oReportEditorSettings.dGridSize, 5.0);
    QCOMPARE(po->m_oReportEditorSettings.oGridColor, QColor(Qt::lightGray));
    QCOMPARE(po->m_oReportEditorSettings.lGridStyle, 1);
    QVERIFY(po->m_oReportEditorSettings.llSplitterSizes.isEmpty());
}

// Flags and modes read the same stored value differently. "true" is not a number and gives false
// and 0. 7 sets the flag and passes through as the mode without being limited. -1 sets the flag,
// being non-zero, but gives mode 0.
void QVX_SettingsTest::storedStartOptions_data()
{
    QTest::addColumn<QVariant>("oStored");
    QTest::addColumn<bool>("bFlag");
    QTest::addColumn<uint>("dwMode");
    QTest::newRow("text true") << QVariant(QString("true")) << false << 0u;
    QTest::newRow("0") << QVariant(0) << false << 0u;
    QTest::newRow("7") << QVariant(7) << true << 7u;
    QTest::newRow("-1") << QVariant(-1) << true << 0u;
    QTest::newRow("1") << QVariant(1) << true << 1u;
}

void QVX_SettingsTest::storedStartOptions()
{
    QFETCH(QVariant, oStored);
    QSettings* poS = poStore();
    for (const char* psz : {"ShowStartDlg", "ShowProjectWelcomeDlg", "UserFileSave", "ConfigFileSave",
                            "ProjectFileSave"})
        poS->setValue(psz, oStored);
    // The keys must be in the store before the next line, since the object takes the start options
    // over at construction.
    poS->sync();
    const QVX_Settings* po = QVX_Settings::poGetInstance();
    QTEST(po->bGetShowStartDlg(), "bFlag");
    QTEST(po->bGetShowProjectWelcomeDlg(), "bFlag");
    QTEST(po->dwGetUserFileSave(), "dwMode");
    QTEST(po->dwGetConfigFileSave(), "dwMode");
    QTEST(po->dwGetProjectFileSave(), "dwMode");
}

void QVX_SettingsTest::settersWriteAtOnce()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    po->vSetShowStartDlg(false);
    po->vSetShowProjectWelcomeDlg(true);
    po->vSetUserFileSave(1);
    po->vSetConfigFileSave(0);
    po->vSetProjectFileSave(2);
    QSettings* poS = poStore();
    // Flags are stored as the digits 0 and 1. Writing "true" instead would read back as false, as
    // the "text true" row of storedStartOptions_data() shows.
    QCOMPARE(poS->value("ShowStartDlg").toString(), QString("0"));
    QCOMPARE(poS->value("ShowProjectWelcomeDlg").toString(), QString("1"));
    QCOMPARE(poS->value("UserFileSave").toUInt(), 1u);
    QCOMPARE(poS->value("ConfigFileSave").toUInt(), 0u);
    QCOMPARE(poS->value("ProjectFileSave").toUInt(), 2u);
    QVERIFY(!po->bGetShowStartDlg());
    // A fresh object reads them back.
    QVX_Settings::vDeleteInstance();
    po = QVX_Settings::poGetInstance();
    QVERIFY(!po->bGetShowStartDlg());
    QCOMPARE(po->dwGetUserFileSave(), 1u);
    QCOMPARE(po->dwGetConfigFileSave(), 0u);
}

void QVX_SettingsTest::foldersWithoutDebugLog()
{
    // A precondition for the log checks below: they expect the log directory to be the base folder
    // itself, with no "log files" folder created.
    QVERIFY(!QVX_DebugLog::poGetInstance()->bIsDebugActive());
    const QVX_Settings* po = QVX_Settings::poGetInstance();
    // The trailing slash belongs to the value. Code that builds file names, like the checks in
    // fileNames(), appends the name directly to the folder.
    const QString sBase = QDir(m_oHome.path()).absolutePath() + "/QVX_ApplicationData/";
    QCOMPARE(po->sGetAppDataDir(), sBase);
    const QList<QPair<QString, QString>> loFolders{
        {po->sGetWorkingDir(), "data"},      {po->sGetUserDir(), "user"},
        {po->sGetSetupDir(), "setups"},      {po->sGetProjectDir(), "projects"},
        {po->sGetTemplateDir(), "templates"}, {po->sGetTemplateDir2(), "templates"},
        {po->sGetReportDir(), "reports"},    {po->sGetFunctionDir(), "functions"},
        {po->sGetPlugInsDir(), "plugins"}};
    for (const auto& roFolder : loFolders) {
        QCOMPARE(roFolder.first, sBase + roFolder.second + "/");
        // The getters must not just name the folders: getting the settings object has to leave
        // them existing on disk.
        QVERIFY2(QFileInfo(roFolder.first).isDir(), qPrintable(roFolder.first));
    }
    QCOMPARE(po->sGetLogDir(), sBase);
    QVERIFY(!QFileInfo::exists(sBase + "log files"));
    QCOMPARE(QVX_DebugLog::sGetLogDirectory(), sBase);
    // The data-folder copies start at the data folder.
    QCOMPARE(po->sGetExportDir(), po->sGetWorkingDir());
    QCOMPARE(po->sGetImportDir(), po->sGetWorkingDir());
}

void QVX_SettingsTest::fileNames()
{
    const QVX_Settings* po = QVX_Settings::poGetInstance();
    QCOMPARE(po->sGetUserSettingsFile(), po->sGetUserDir() + "default.qvxusr");
    QCOMPARE(po->sGetDataFilePath(), po->sGetWorkingDir() + "data.qvxdat");
    const QString sTemp = po->sGetTempFilePath();
    QVERIFY(sTemp.startsWith(po->sGetWorkingDir() + "temp_"));
    // Cuts the stamp out of "temp_<stamp>.qvxdat": 5 is the length of "temp_" and 7 that of
    // ".qvxdat". What is left must be eight digits, a T and nine digits, 18 characters in all.
    const QString sStamp = sTemp.mid(po->sGetWorkingDir().size() + 5).chopped(7);
    QVERIFY2(QRegularExpression("^\\d{8}T\\d{9}$").match(sStamp).hasMatch(), qPrintable(sStamp));
    QVERIFY(sTemp.endsWith(".qvxdat"));
    // sTemp was read earlier, so this also shows that the stamped name is kept and not made anew
    // on each call.
    QCOMPARE(po->poGetTempFile()->sGetPath(), sTemp);
}

void QVX_SettingsTest::resetDataPaths()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    po->vSetWorkingDir("/elsewhere/");
    po->vSetExportDir("/elsewhere/export/");
    po->vSetExportName("run");
    po->vSetLastImportName("import1");
    // The reset does more than restore folders: the export name returns to "export", the last
    // import name is emptied, and the data and temp file paths are rebuilt on the default data
    // folder.
    po->vResetDataPaths();
    const QString sData = po->sGetAppDataDir() + "data/";
    QCOMPARE(po->sGetWorkingDir(), sData);
    QCOMPARE(po->sGetExportDir(), sData);
    QCOMPARE(po->sGetFIRCoeffDir(), sData);
    QCOMPARE(po->sGetExportName(), QString("export"));
    QVERIFY(po->sGetLastImportName().isEmpty());
    QCOMPARE(po->sGetDataFilePath(), sData + "data.qvxdat");
    // After a reset the temp file has a plain name, unlike the stamped one fileNames() finds on a
    // fresh object.
    QCOMPARE(po->sGetTempFilePath(), sData + "temp.qvxdat");
    QVERIFY(po->bGetUseTmpFile());
    QVERIFY(!po->bGetUseContinFiles());
    QCOMPARE(po->lGetFileType(), 1);
}

void QVX_SettingsTest::records()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QVERIFY(po->poGetSettingMode() && po->poGetSettingClk() && po->poGetSettingMem());
    QVERIFY(po->poGetDirectDriverAccessList());
    QCOMPARE(po->poGetDirectDriverAccessList()->iGetCount(), 0);
    // A fresh object has no cards locked in any system, so the loop covers each mask word up to
    // kNumLockMasks.
    for (int i = 0; i < QVX_Settings::kNumLockMasks; ++i)
        QCOMPARE(po->dwGetLockMask(i), 0u);

    const QVX_File* poTemp = po->poGetTempFile();
    QCOMPARE(poTemp->lGetStorageId(), -1);
    QCOMPARE(poTemp->lGetFormat(), 1);
    QVX_File* poMem = po->poGetMemoryFile();
    QVX_File* poMem2 = po->poGetMemoryFile2();
    QCOMPARE(poMem->lGetStorageId(), 0);
    QCOMPARE(poMem->lGetFormat(), 0);
    QCOMPARE(poMem2->lGetStorageId(), 0);
    QCOMPARE(poMem2->lGetFormat(), 0);
    // The two memory files agree in storage id and format and differ here in bit 0 of the first
    // format word: clear in the first, set in the second. The other bits are not checked.
    QCOMPARE(poMem->poGetFormatSettings()->aqwFormat[0] & 1u, uint64_t(0));
    QCOMPARE(poMem2->poGetFormatSettings()->aqwFormat[0] & 1u, uint64_t(1));
    // An entry nobody has set must match default-constructed palettes; only the count is compared.
    QCOMPARE(po->roGetPalettes(5).lPaletteCount, QVX_DisplayColorPalettes().lPaletteCount);
}

void QVX_SettingsTest::projectOpen()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QVERIFY(!po->bProjectOpen());
    QVX_Project oProject;
    po->vSetProject(&oProject);
    // A project being set is not enough: bProjectOpen() turns true only after vSetCreating(true)
    // below.
    QVERIFY(!po->bProjectOpen());
    oProject.vSetCreating(true);
    QVERIFY(po->bProjectOpen());
    // oProject is a local variable and is destroyed before cleanup() deletes the settings object,
    // so the pointer to it is taken back first.
    po->vSetProject(nullptr);
}

void QVX_SettingsTest::guiInternalSettings()
{
    const QVX_Settings* po = QVX_Settings::poGetInstance();
    const QVector<QVX_InternalSettingBase*>& vo = po->voGetGUIInternalSettings();
    QCOMPARE(vo.size(), 4);
    // The ids follow the order of the list, which is not ascending: 1002 comes before 1001.
    // apszNames runs in parallel, so a new setting needs an entry in both arrays and a higher
    // count.
    const int32_t alIds[] = {1000, 1002, 1001, 1003};
    const char* const apszNames[] = {"DisplayRawData", "DisplayCustomUnitRawData", "UnlimitedZoom",
                                     "BarChartModeSamplingRate"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(vo[i]->lGetId(), alIds[i]);
        QCOMPARE(vo[i]->sGetName(), QString(apszNames[i]));
        // Compares pointers: the lookup by id must return the very object held in the list.
        QCOMPARE(po->poGetGUIInternalSetting(alIds[i]), vo[i]);
    }
    QCOMPARE(vo[0]->sGetDescription(),
             QString("Set to true if you want to display raw data at cursors, timestamps and in the info dialog"));
    QCOMPARE(vo[3]->sGetDescription(), QString("Sampling rate for Channel Input Preview mode [Hz]"));
    auto* poZoom = dynamic_cast<QVX_InternalSettingBool*>(vo[2]);
    // The null test comes first, so a setting of another class fails the check instead of being
    // dereferenced.
    QVERIFY(poZoom && poZoom->bGetValue() && poZoom->bGetDefault());
    QVERIFY(!dynamic_cast<QVX_InternalSettingBool*>(vo[0])->bGetValue());
    auto* poRate = dynamic_cast<QVX_InternalSettingDouble*>(vo[3]);
    QVERIFY(poRate);
    QCOMPARE(poRate->lGetType(), QVX_InternalSettingBase::kTypeDouble);
    QCOMPARE(poRate->dGetDefault(), 100000.0);
    QCOMPARE(poRate->dGetValue(), 100000.0);
    QCOMPARE(poRate->dGetMin(), 1000.0);
    QCOMPARE(poRate->dGetMax(), 100000.0);
    QCOMPARE(poRate->dwGetFlags(), 1u);
    QVERIFY(!po->poGetGUIInternalSetting(17));
    // GUI settings and internal settings are looked up separately: id 1000 exists among the former
    // and is not found here. An unknown id gives a null pointer in both.
    QVERIFY(!po->poGetInternalSetting(1000));
}

void QVX_SettingsTest::interpolationFactors()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    // With no entries both factors fall back to 1. The first is looked up under id 17, the second
    // under id 21, and an entry counts only if it is of the integer class.
    QCOMPARE(po->lGetInterpolationFactor(), 1);
    QCOMPARE(po->lGetInterpolationResolutionFactor(), 1);
    // An entry of another class under id 17 does not count.
    po->vAddInternalSetting(new QVX_InternalSettingBool(17, true));
    po->vAddInternalSetting(new QVX_InternalSettingInt(21, 16));
    QCOMPARE(po->lGetInterpolationFactor(), 1);
    QCOMPARE(po->lGetInterpolationResolutionFactor(), 16);
    // Clearing brings the fallback back: the 16 stored under id 21 no longer applies.
    po->vClearInternalSettings();
    QCOMPARE(po->lGetInterpolationResolutionFactor(), 1);
    auto* poFactor = new QVX_InternalSettingInt(17, 4);
    // Added ahead of id 17, so the lookup has to go by id and not take the first integer entry.
    po->vAddInternalSetting(new QVX_InternalSettingInt(6, 100));
    po->vAddInternalSetting(poFactor);
    // QCOMPARE() needs both sides to have the same type, hence the cast to the base class.
    QCOMPARE(po->poGetInternalSetting(17), static_cast<QVX_InternalSettingBase*>(poFactor));
    QCOMPARE(po->lGetInterpolationFactor(), 4);
    // The list holds this object itself, so the change from 4 to 8 shows without adding the
    // setting again.
    poFactor->vSetValue(8);
    QCOMPARE(po->lGetInterpolationFactor(), 8);
    poFactor->vSetDefault(2);
    // Copies the default into the current value, so the factor goes from 8 to 2.
    poFactor->vCopyValue();
    QCOMPARE(po->lGetInterpolationFactor(), 2);
}

// Runs on a QCoreApplication without a display, so tests added here cannot use widgets or pixmaps.
// QColor, as compared in firstStartDefaults(), works without a GUI application.
QTEST_GUILESS_MAIN(QVX_SettingsTest)
#include "qvxsettings_test.moc"
