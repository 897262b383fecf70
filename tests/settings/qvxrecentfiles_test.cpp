// SPDX-License-Identifier: GPL-3.0-or-later
// Recent files, default devices and the update and language keys, each
// checked in the persistent store and across a restart of the settings.
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "settings/qvx_settings.h"

namespace {

// Compares what the settings singleton reports with what lies in the persistent store, seeding
// either side first. The store is emptied before a test and the singleton deleted after it, so the
// object a test creates builds its lists from the keys present at that moment. Tests that seed
// keys therefore write and sync them before poGetInstance() or poRestart(). Stored results are
// read through poStore(), which replaces its single QSettings object on each call, so a pointer
// from an earlier call must not be used after the next.
QSettings* poStore()
{
    static QSettings* s_po = nullptr;
    // The QSettings destructor writes out pending changes. The replacement starts outside any
    // group, so writeAllConfigKeys() can leave its beginGroup() open without shifting the keys of
    // the next caller.
    delete s_po;
    s_po = new QSettings("Halvaro GmbH", "Quvex6");
    return s_po;
}

// What the new object reports must have come through the store. The former object is gone
// afterwards, so callers that go on using a pointer assign it anew.
QVX_Settings* poRestart()
{
    QVX_Settings::vDeleteInstance();
    return QVX_Settings::poGetInstance();
}

// Type and serial number form the text a stored default device is matched with: "T" and "A" give
// "T SNA".
QVX_Device* poCard(const QString& sType, const QString& sSerial, uint32_t dwSystem, uint32_t dwPos)
{
    auto* po = new QVX_Device();
    po->m_sTypeName = sType;
    po->m_sSerialNumber = sSerial;
    po->m_dwSyncSystem = dwSystem;
    po->m_dwSystemPos = dwPos;
    return po;
}

}  // namespace

class QVX_RecentFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void pruneMissingConfigs_data();
    void pruneMissingConfigs();
    void importClassification();
    void writeAllConfigKeys();
    void addEntries();
    void importsAcrossRestart();
    void updateConfigInfo();
    void defaultDevicesRead();
    void applyDefaultDevices_data();
    void applyDefaultDevices();
    void updateAndLanguageKeys();

private:
    QString sMakeFile(const QString& sName);
    QTemporaryDir m_oHome;
};

// setPath() affects only QSettings objects created later, so it has to run before the first
// poStore() or poGetInstance(). It keeps the clear() in init() inside the temporary directory.
void QVX_RecentFilesTest::initTestCase()
{
    QVERIFY(m_oHome.isValid());
    qputenv("HOME", m_oHome.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oHome.path() + "/config");
}

void QVX_RecentFilesTest::init()
{
    QSettings* po = poStore();
    po->clear();
    po->sync();
}

// Also runs when a failed check has returned early from the test, so the next one still starts
// without an object.
void QVX_RecentFilesTest::cleanup()
{
    QVX_Settings::vDeleteInstance();
}

QString QVX_RecentFilesTest::sMakeFile(const QString& sName)
{
    const QString sPath = m_oHome.path() + "/" + sName;
    QFile o(sPath);
    if (o.open(QIODevice::WriteOnly))
        o.write("x");
    return sPath;
}

void QVX_RecentFilesTest::pruneMissingConfigs_data()
{
    QTest::addColumn<bool>("bWithInfos");
    QTest::newRow("infos present: pruned") << true;
    QTest::newRow("infos missing: nothing pruned") << false;
}

// Slots 0 and 3 name existing files, 1, 5, 7 and 9 name files that were not created, and 2, 4, 6
// and 8 stay empty. With infos, both lists shrink in step, so "info 3" moves to index 1 beside
// b.qvxcfg. Without infos all ten slots stay, empty ones included.
void QVX_RecentFilesTest::pruneMissingConfigs()
{
    QFETCH(bool, bWithInfos);
    const QString sA = sMakeFile("a.qvxcfg");
    const QString sB = sMakeFile("b.qvxcfg");
    QSettings* po = poStore();
    po->beginGroup("Recent Files");
    for (int i = 0; i < 10; ++i) {
        QString sPath;
        if (i == 0)
            sPath = sA;
        else if (i == 3)
            sPath = sB;
        else if (i % 2)
            sPath = m_oHome.path() + "/gone" + QString::number(i) + ".qvxcfg";
        po->setValue(QString("Config%1").arg(i), sPath);
        if (bWithInfos)
            po->setValue(QString("ProjectInfo%1").arg(i), QString("info %1").arg(i));
    }
    po->endGroup();
    po->sync();

    QVX_Settings* poSettings = poRestart();
    if (bWithInfos) {
        QCOMPARE(poSettings->lsGetRecentConfigs(), QStringList({sA, sB}));
        QCOMPARE(poSettings->lsGetRecentProjectInfos(), QStringList({"info 0", "info 3"}));
    } else {
        QCOMPARE(poSettings->lsGetRecentConfigs().size(), 10);
        QVERIFY(poSettings->lsGetRecentProjectInfos().isEmpty());
    }
}

// Only paths are stored, so the expected format numbers follow from the file names. "/d/C.BIN" is
// left out without ending the list, while Import7, placed after the missing Import6, does not
// appear.
void QVX_RecentFilesTest::importClassification()
{
    QSettings* po = poStore();
    po->beginGroup("Recent Files");
    const QStringList ls = {"/d/a.qvxdat", "/d/b.qzs", "/d/C.BIN", "/d/d.tar.bin", "/d/e.wav",
                            "/d/f.txt"};
    for (int i = 0; i < ls.size(); ++i)
        po->setValue(QString("Import%1").arg(i), ls.at(i));
    po->setValue("Import7", "/d/beyond_gap.txt");
    po->endGroup();
    po->sync();

    const QList<RecentImportEntry> lo = poRestart()->oGetRecentImports();
    QStringList lsGot;
    for (const RecentImportEntry& o : lo)
        lsGot << QString("%1:%2").arg(o.sPath).arg(o.dwFormat);
    QCOMPARE(lsGot, QStringList({"/d/a.qvxdat:1", "/d/b.qzs:2", "/d/d.tar.bin:16", "/d/e.wav:17",
                                 "/d/f.txt:4"}));
}

// One added config fills all ten Config and ProjectInfo slots, the unused ones with empty strings.
// Reports get keys only for entries in use, and the import list, untouched here, gets none.
void QVX_RecentFilesTest::writeAllConfigKeys()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    po->vAddRecentConfig("/s/one.qvxcfg", "first");
    po->vAddRecentReport("/r/rep.qvxrpt");
    QSettings* poS = poStore();
    poS->beginGroup("Recent Files");
    for (int i = 0; i < 10; ++i) {
        QVERIFY(poS->contains(QString("Config%1").arg(i)));
        QVERIFY(poS->contains(QString("ProjectInfo%1").arg(i)));
    }
    QCOMPARE(poS->value("Config0").toString(), QString("/s/one.qvxcfg"));
    QCOMPARE(poS->value("ProjectInfo0").toString(), QString("first"));
    QCOMPARE(poS->value("Config1").toString(), QString());
    QCOMPARE(poS->value("Report0").toString(), QString("/r/rep.qvxrpt"));
    QVERIFY(!poS->contains("Report1"));
    QVERIFY(!poS->contains("Import0"));
}

void QVX_RecentFilesTest::addEntries()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    for (int i = 0; i < 3; ++i)
        po->vAddRecentConfig(QString("/s/%1").arg(i), QString("i%1").arg(i));
    po->vAddRecentConfig("/s/0", "again");  // third in the list
    QCOMPARE(po->lsGetRecentConfigs(), QStringList({"/s/0", "/s/2", "/s/1"}));
    QCOMPARE(po->lsGetRecentProjectInfos(), QStringList({"again", "i2", "i1"}));
    // Eight more paths on top of three make eleven, one over the limit of ten, so the last in the
    // list, "/s/1", drops out.
    for (int i = 3; i < 11; ++i)
        po->vAddRecentConfig(QString("/s/%1").arg(i), QString());
    QCOMPARE(po->lsGetRecentConfigs().size(), 10);
    QCOMPARE(po->lsGetRecentConfigs().first(), QString("/s/10"));
    QVERIFY(!po->lsGetRecentConfigs().contains("/s/1"));  // the oldest went
    QCOMPARE(po->lsGetRecentProjectInfos().size(), 10);

    // i % 7 adds "/r/0" to "/r/6" and then "/r/0" again. The seventh path pushes "/r/0" out of the
    // six places; the eighth call brings it back to the front and pushes out "/r/1".
    for (int i = 0; i < 8; ++i)
        po->vAddRecentReport(QString("/r/%1").arg(i % 7));
    QCOMPARE(po->lsGetRecentReports(), QStringList({"/r/0", "/r/6", "/r/5", "/r/4", "/r/3", "/r/2"}));
}

void QVX_RecentFilesTest::importsAcrossRestart()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    // Seven files for six places: f0 drops out, which leaves f6 first and f1 last.
    for (int i = 0; i < 7; ++i)
        po->vAddRecentImport(QString("/d/f%1.txt").arg(i), QVX_File::kFormatAscii);
    po->vAddRecentImport("/d/f6.txt", QVX_File::kFormatAscii);  // moves, no duplicate
    QCOMPARE(po->oGetRecentImports().size(), 6);
    po = poRestart();
    QList<RecentImportEntry> lo = po->oGetRecentImports();
    QCOMPARE(lo.size(), 6);
    QCOMPARE(lo.first().sPath, QString("/d/f6.txt"));
    QCOMPARE(lo.last().sPath, QString("/d/f1.txt"));

    // The same path with another format is a second entry.
    po->vAddRecentImport("/d/f6.txt", QVX_File::kFormatBinary);
    lo = po->oGetRecentImports();
    // The size stays at six because the added binary entry pushes f1 off the end.
    QCOMPARE(lo.size(), 6);
    QCOMPARE(lo.at(0).dwFormat, QVX_File::kFormatBinary);
    QCOMPARE(lo.at(1).sPath, QString("/d/f6.txt"));
    QCOMPARE(lo.at(1).dwFormat, QVX_File::kFormatAscii);
}

void QVX_RecentFilesTest::updateConfigInfo()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    // This check has to come before vAddRecentConfig(), which creates the group in the store.
    po->vUpdateRecentConfigInfo("/s/none", "x");
    QVERIFY(!poStore()->childGroups().contains("Recent Files"));  // nothing written
    po->vAddRecentConfig("/s/a", "old");
    po->vUpdateRecentConfigInfo("/s/a", "new");
    QCOMPARE(po->lsGetRecentProjectInfos(), QStringList({"new"}));
    QCOMPARE(poStore()->value("Recent Files/ProjectInfo0").toString(), QString("new"));
}

void QVX_RecentFilesTest::defaultDevicesRead()
{
    QSettings* poS = poStore();
    // Dev2 is left out on purpose: reading ends at the first missing number, so "card 3" is not
    // returned.
    for (int i : {0, 1, 3})
        poS->setValue(QString("Default Devices/Dev%1").arg(i), QString("card %1").arg(i));
    poS->sync();
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QCOMPARE(po->oReadDefaultDevices(), QStringList({"card 0", "card 1"}));
    po->vClearDefaultDevices();
    QVERIFY(po->oReadDefaultDevices().isEmpty());

    QVX_Device oA;
    // Type and serial are stored as one text, "DN2" and "7" becoming "DN2 SN7".
    oA.m_sTypeName = "DN2";
    oA.m_sSerialNumber = "7";
    po->vSetDefaultDevices({&oA});
    po->vWriteDefaultDevices();
    QCOMPARE(poRestart()->oReadDefaultDevices(), QStringList({"DN2 SN7"}));
}

void QVX_RecentFilesTest::applyDefaultDevices_data()
{
    QTest::addColumn<QStringList>("lsStored");
    QTest::addColumn<bool>("bResult");
    QTest::addColumn<QString>("sSelected");  // one letter per detected card
    QTest::addColumn<uint32_t>("dwMask0");
    QTest::addColumn<uint32_t>("dwMask1");
    // Detected: A (system 0, pos 0), B (system 0, pos 1), C (system 1, pos 33).
    QTest::newRow("none stored") << QStringList() << false << "000" << 0u << 0u;
    // All or nothing: A is present, but because X is not, A stays unselected too.
    QTest::newRow("one of two detected")
        << QStringList({"T SNA", "T SNX"}) << false << "000" << 0u << 0u;
    QTest::newRow("one system") << QStringList({"T SNB", "T SNA"}) << true << "110" << 0x3u << 0u;
    // Each system has its own 32-bit mask. C at position 33 sets bit 33 - 32 = 1 of word 1, hence
    // 0x2, and A sets bit 0 of word 0.
    QTest::newRow("each system its own word")
        << QStringList({"T SNC", "T SNA"}) << true << "101" << 0x1u << 0x2u;
}

void QVX_RecentFilesTest::applyDefaultDevices()
{
    QFETCH(QStringList, lsStored);
    QSettings* poS = poStore();
    for (int i = 0; i < lsStored.size(); ++i)
        poS->setValue(QString("Default Devices/Dev%1").arg(i), lsStored.at(i));
    poS->sync();
    QVX_Settings* po = poRestart();
    po->vAddDetectedDevice(poCard("T", "A", 0, 0));
    po->vAddDetectedDevice(poCard("T", "B", 0, 1));
    po->vAddDetectedDevice(poCard("T", "C", 1, 33));
    QTEST(po->bApplyDefaultDevices(), "bResult");
    QString sSelected;
    for (uint32_t i = 0; i < po->dwGetDetectedDeviceCount(); ++i)
        sSelected += po->poGetDetectedDevice(i)->m_bSelected ? '1' : '0';
    QTEST(sSelected, "sSelected");
    QTEST(po->dwGetLockMask(0), "dwMask0");
    QTEST(po->dwGetLockMask(1), "dwMask1");
}

// The first argument decides where the path goes. With true, both the object and the store take it
// and UpdateApp is stored as false. With false, only the store takes it, the getter keeps the
// former path, and UpdateApp becomes true.
void QVX_RecentFilesTest::updateAndLanguageKeys()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    po->vSetUpdatePath(true, "/u/pkg.run");
    QCOMPARE(po->sGetUpdatePath(), QString("/u/pkg.run"));
    QCOMPARE(poStore()->value("UpdatePath").toString(), QString("/u/pkg.run"));
    QCOMPARE(poStore()->value("UpdateApp").toBool(), false);
    po->vSetUpdatePath(false, "/u/later.run");
    QCOMPARE(po->sGetUpdatePath(), QString("/u/pkg.run"));
    QCOMPARE(poStore()->value("UpdatePath").toString(), QString("/u/later.run"));
    QCOMPARE(poStore()->value("UpdateApp").toBool(), true);

    // The index counts from 0 but the stored id from 1, so 2 is written as 3.
    po->vSetLanguageIdx(2);
    po->vWriteLanguageSettings();
    QCOMPARE(poStore()->value("Settings/LanguageAvailable").toInt(),
             int(po->lsGetLanguageFiles().size()));
    QCOMPARE(poStore()->value("Settings/LanguageId").toInt(), 3);
}

QTEST_GUILESS_MAIN(QVX_RecentFilesTest)
#include "qvxrecentfiles_test.moc"
