// SPDX-License-Identifier: GPL-3.0-or-later
// The settings object's storage side (acquisition records, the path map,
// generated and stamped names, format tables, data rate and disk budget),
// the renaming of a data file with its header, and the program
// information and internal-setting access.
// ctest-labels: threads
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QIcon>
#include <QPixmap>
#include <QSysInfo>
#include <QtTest>

#include <sys/statvfs.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "automation/qvx_diskspace.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/internal/qvx_internalsettingbool.h"
#include "settings/internal/qvx_internalsettingdouble.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/qvx_settings.h"

namespace {

// The clock is handed over as a plain function, so the time it returns has to live in a global. A
// test sets it before the first name is built.
QDateTime g_oClock;
QDateTime oTestClock()
{
    return g_oClock;
}

// Creates a one-byte file and cuts an existing one. A failed QVERIFY here returns only from this
// helper; the test is marked as failed but goes on.
void vTouch(const QString& sPath)
{
    QFile oFile(sPath);
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    oFile.write("x");
}

// Puts one card in use with an analog channel per entry of vdwResolutions, in bits, followed by
// nDI digital lines. The list order is the channel order, which tests rely on when they pick a
// channel by index.
QVX_Device* poCardWithAI(QVX_Settings* po, const QVector<uint32_t>& vdwResolutions, int nDI = 0)
{
    auto* poDevice = new QVX_Device();
    poDevice->vSetType(0x22);
    po->vAddDetectedDevice(poDevice);
    // vAddDevice() assigns m_wIndex, which the channel calls below need, so it comes before them.
    po->vAddDevice(poDevice);
    po->vSetTotalChannelCount(vdwResolutions.size() + nDI);
    for (uint32_t dwResolution : vdwResolutions) {
        auto* poAI = new QVX_DevAIChannel(-1);
        ST_QVXE_AIINFO stInfo {};
        stInfo.dwIResolution = dwResolution;
        poAI->vSetInfo(stInfo);
        auto* poCopy = new QVX_DevAIChannel(-1);
        poCopy->vSetIsLinkedCopy(true);
        poAI->vSetLinkedCopy(poCopy);
        po->vAddDevAIChannel(poDevice->m_wIndex, poAI);
    }
    for (int i = 0; i < nDI; ++i)
        po->vAddDevDIChannel(poDevice->m_wIndex, new QVX_DevDIChannel(-1));
    return poDevice;
}

}  // namespace

// Tests share one settings instance that cleanup() throws away after each function and data row.
// Records, cards and GUI state do not carry over, and the rows of guiStates() can all expect the
// same starting state.
class QVX_SettingsStorageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void temporaryStorage();
    void automaticRecords();
    void secondScanKeepsTheCardsInUse();
    void fixedRecord();
    void lookupBesideAnInsertingWorker();
    void autoNames_data();
    void autoNames();
    void dataFilePath_data();
    void dataFilePath();
    void timestampedFileName();
    void formatTables();
    void dataRateAndBudget();
    void diskSpaceAgainstStatvfs();
    void renameMovesHeaderAndKey();
    void renameRefused_data();
    void renameRefused();
    void renameRollsBackOnHeaderFailure();
    void programInformation();
    void guiStates_data();
    void guiStates();
    void languagesAndFiles();
    void guiFlagsAndCache();
    void splitSizes_data();
    void splitSizes();
    void splitSizesWithoutEntries();

private:
    QTemporaryDir m_oHome;
    QByteArray m_abOldHome;
};

void QVX_SettingsStorageTest::initTestCase()
{
    QVERIFY(m_oHome.isValid());
    // Has to be read before the next line overwrites it; cleanupTestCase() puts it back.
    m_abOldHome = qgetenv("HOME");
    qputenv("HOME", m_oHome.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oHome.path() + "/config");
}

// The application writes its font cache into HOME when it ends, after the
// temporary home is gone: the home of the run is back by then.
void QVX_SettingsStorageTest::cleanupTestCase() { qputenv("HOME", m_abOldHome); }

void QVX_SettingsStorageTest::cleanup()
{
    QVX_Settings::vDeleteInstance();
}

void QVX_SettingsStorageTest::temporaryStorage()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QVERIFY(po->bGetUseTmpFile());
    // Repeated on purpose: a second request in temporary mode gives the same record again, unlike
    // the numbered records of automaticRecords().
    QCOMPARE(po->poGetAcquisitionFileStorage(), po->poGetMemoryFile());
    QCOMPARE(po->poGetAcquisitionFileStorage(), po->poGetMemoryFile());
    QCOMPARE(po->poGetCurrentFileStorage(), po->poGetMemoryFile());
    po->vSetUseMemoryFile2(true);
    QCOMPARE(po->poGetAcquisitionFileStorage(), po->poGetMemoryFile2());
    po->vSetUseMemoryFile2(false);
    po->vSetKeepInRAM(false);
    QCOMPARE(po->poGetAcquisitionFileStorage(), po->poGetTempFile());
    QVERIFY(!po->poFindFileStorage(po->sGetDataFilePath()));
}

void QVX_SettingsStorageTest::automaticRecords()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    // Both switches are needed for numbered records: no temporary file, and a new file per
    // acquisition. With the second left off, fixedRecord() shows the same record returned each
    // time.
    po->vSetUseTmpFile(false);
    po->vSetUseContinFiles(true);
    QVX_File* poFirst = po->poGetAcquisitionFileStorage();
    // Number and path are copied now because the next request removes this record; poFirst must
    // not be used after it.
    const int lFirstId = poFirst->lGetStorageId();
    QCOMPARE(po->poFindFileStorage(poFirst->sGetPath()), poFirst);
    const QString sFirstPath = poFirst->sGetPath();
    QVX_File* poSecond = po->poGetAcquisitionFileStorage();
    QCOMPARE(poSecond->lGetStorageId(), lFirstId + 1);
    QVERIFY(poSecond->sGetPath() != sFirstPath);
    QCOMPARE(po->poGetCurrentFileStorage(), poSecond);
    // The first record is gone: only the second is found.
    QVERIFY(!po->poFindFileStorage(sFirstPath));

    // A card input still shows the data of the run before: the record it
    // points to stays until it is read from a newer one.
    QVX_Device* poCard = poCardWithAI(po, {16});
    Q_UNUSED(poCard)
    auto* poInput = po->oGetChannels().front()->poToDevAIChannel();
    QVERIFY(poInput);
    auto* poData = new QVX_FileAIChannel(-1);
    poData->vSetFile(poSecond);
    poInput->vSetFileChannel(poData);
    const QString sSecondPath = poSecond->sGetPath();
    // This request would drop poSecond as it dropped the first record, but the input's file
    // channel still points to it. The checks below read through that pointer, so the record has to
    // be alive.
    QVX_File* poThird = po->poGetAcquisitionFileStorage();
    QVERIFY(poThird != poSecond);
    QCOMPARE(poInput->poGetFileChannel()->poGetFile(), poSecond);
    QCOMPARE(poInput->poGetFileChannel()->poGetFile()->sGetPath(), sSecondPath);
    QCOMPARE(po->poGetCurrentFileStorage(), poThird);
    // Once the channel points to the third record, that one is held in its turn and the fourth
    // request must leave it alone.
    poData->vSetFile(poThird);
    QVERIFY(po->poGetAcquisitionFileStorage() != poThird);
    QCOMPARE(poInput->poGetFileChannel()->poGetFile(), poThird);
}

// A second card scan while cards are in use (a card update from the start
// settings, a project's card check) replaces the detected list; the cards
// in use and their channels keep their own records.
void QVX_SettingsStorageTest::secondScanKeepsTheCardsInUse()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QVX_Device* poCard = poCardWithAI(po, {16});
    // Serial numbers tell the two cards apart below: 100000 is in use, 100099 is found by the
    // second scan.
    poCard->m_dwSerialNumber = 100000;
    auto* poInput = po->oGetChannels().front()->poToDevAIChannel();
    QVERIFY(poInput);
    poInput->vSetDevice(poCard);
    // The card is in the detected list and in use. Emptying the detected list may only drop the
    // entry, as the card list and the channel still point to the object.
    po->vDeleteDetectedDevices();
    QCOMPARE(po->dwGetDetectedDeviceCount(), 0u);
    auto* poFound = new QVX_Device();
    poFound->m_dwSerialNumber = 100099;
    po->vAddDetectedDevice(poFound);
    QCOMPARE(po->dwGetDeviceCount(), 1u);
    QCOMPARE(po->poGetDevice(0), poCard);
    QCOMPARE(po->poGetDevice(0)->m_dwSerialNumber, 100000u);
    QCOMPARE(poInput->poGetDevice()->m_dwSerialNumber, 100000u);
    QCOMPARE(po->poGetDetectedDevice(0)->m_dwSerialNumber, 100099u);
    // A record nothing points to goes with the next scan.
    po->vDeleteDetectedDevices();
    QCOMPARE(po->dwGetDetectedDeviceCount(), 0u);
    QCOMPARE(po->poGetDevice(0)->m_dwSerialNumber, 100000u);
}

// A worker (the signal generator's) adds records while the GUI thread looks
// paths up: every lookup sees a whole map, and finds what was added.
void QVX_SettingsStorageTest::lookupBesideAnInsertingWorker()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    constexpr int kRecords = 2000;
    // Counts the records whose insertion has finished. It is raised after poGetFileStorage()
    // returns, so when it reads n, record n - 1 must be found.
    std::atomic<int> lAdded{0};
    std::thread oWorker([po, &lAdded] {
        for (int i = 0; i < kRecords; ++i) {
            po->poGetFileStorage(QStringLiteral("worker%1").arg(i), 0);
            lAdded = i + 1;
        }
    });
    // Misses are counted rather than asserted: a failed QCOMPARE returns from the function, and
    // destroying a thread that was not joined ends the program.
    int lMissed = 0;
    while (lAdded.load() < kRecords) {
        const int lLast = lAdded.load() - 1;
        if (lLast >= 0 && !po->poFindFileStorage(QStringLiteral("worker%1").arg(lLast)))
            ++lMissed;
        if (po->poFindFileStorage(QStringLiteral("absent")))
            ++lMissed;
    }
    oWorker.join();
    QCOMPARE(lMissed, 0);
    QVERIFY(po->poFindFileStorage(QStringLiteral("worker%1").arg(kRecords - 1)));
}

void QVX_SettingsStorageTest::fixedRecord()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    po->vSetUseTmpFile(false);
    QVX_File* poFixed = po->poGetAcquisitionFileStorage();
    QCOMPARE(poFixed->sGetPath(), po->sGetDataFilePath());
    QCOMPARE(po->poGetAcquisitionFileStorage(), poFixed);
    QCOMPARE(po->poFindFileStorage(po->sGetDataFilePath()), poFixed);
    // A format change rebuilds the record's format block.
    po->vSetFileType(QVX_File::kFormatBinary);
    // The object stays the same across the format change, so pointers to it held elsewhere remain
    // valid; its format and format block follow.
    QCOMPARE(po->poGetAcquisitionFileStorage(), poFixed);
    QCOMPARE(poFixed->lGetFormat(), QVX_File::kFormatBinary);
    QVERIFY(poFixed->poGetFormatSettings());

    QVX_File* poOther = po->poGetFileStorage("/x/other.qvxdat", QVX_File::kFormatNative);
    // The format counts only when the record is made. Asking for the same path as wave finds the
    // native record and leaves it native.
    QCOMPARE(po->poGetFileStorage("/x/other.qvxdat", QVX_File::kFormatWave), poOther);
    QCOMPARE(poOther->lGetFormat(), QVX_File::kFormatNative);
    QCOMPARE(po->poFindFileStorage("/x/other.qvxdat"), poOther);
    QVERIFY(!po->poFindFileStorage("/x/OTHER.qvxdat"));
}

void QVX_SettingsStorageTest::autoNames_data()
{
    QTest::addColumn<bool>("bDate");
    QTest::addColumn<QString>("sBase");
    QTest::addColumn<int>("iRing");
    QTest::addColumn<int>("iFormat");
    QTest::addColumn<QStringList>("lsNames");
    const QString d = "<dir>";
    // The test's clock stands still, so all four names carry the same second and only the number
    // at the end sets them apart.
    QTest::newRow("date names")
        << true << "autostore" << 0 << 1
        << QStringList{d + "data_2024-03-05_14-07-09_0.qvxdat", d + "data_2024-03-05_14-07-09_1.qvxdat",
                       d + "data_2024-03-05_14-07-09_2.qvxdat", d + "data_2024-03-05_14-07-09_3.qvxdat"};
    QTest::newRow("counter names") << false << "autostore" << 0 << 16
                                   << QStringList{d + "autostore_00000.bin", d + "autostore_00001.bin"};
    // With three files at most the counter runs 0, 1, 2 and then 0 again, so the fourth record
    // takes the name of the first.
    QTest::newRow("ring of three")
        << false << "autostore" << 3 << 17
        << QStringList{d + "autostore_00000.wav", d + "autostore_00001.wav", d + "autostore_00002.wav",
                       d + "autostore_00000.wav"};
    QTest::newRow("drive letter kept, no extension") << false << "C:/rec/run" << 0 << 4
                                                     << QStringList{"C:/rec/run_00000"};
    QTest::newRow("absolute path behind the folder") << false << "/home/u/run" << 0 << 2
                                                     << QStringList{d + "/home/u/run_00000"};
}

void QVX_SettingsStorageTest::autoNames()
{
    QFETCH(bool, bDate);
    QFETCH(QString, sBase);
    QFETCH(int, iRing);
    QFETCH(int, iFormat);
    QFETCH(QStringList, lsNames);
    g_oClock = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    QVX_Settings* po = QVX_Settings::poGetInstance();
    po->vSetClock(&oTestClock);
    po->vSetUseTmpFile(false);
    po->vSetUseContinFiles(true);
    po->vSetAutoStoreDate(bDate);
    po->vSetAutoStoreFileName(sBase);
    po->vSetAutoStoreMaxFiles(iRing);
    po->vSetFileType(iFormat);
    for (const QString& sExpected : lsNames) {
        QString sName = sExpected;
        sName.replace("<dir>", po->sGetWorkingDir());
        QCOMPARE(po->poGetAcquisitionFileStorage()->sGetPath(), sName);
    }
}

void QVX_SettingsStorageTest::dataFilePath_data()
{
    QTest::addColumn<int>("iFormat");
    QTest::addColumn<QString>("sIn");
    QTest::addColumn<QString>("sOut");
    QTest::newRow("native appended") << 1 << "a/b" << "a/b.qvxdat";
    QTest::newRow("native kept") << 1 << "a/b.qvxdat" << "a/b.qvxdat";
    // The extension is compared with the one of the format in force. .qvxdat is not .bin, so it
    // stays and .bin goes behind it.
    QTest::newRow("binary appended") << 16 << "a/b.qvxdat" << "a/b.qvxdat.bin";
    QTest::newRow("case-sensitive") << 17 << "a/b.WAV" << "a/b.WAV.wav";
    QTest::newRow("unknown format") << 3 << "a/b" << "a/b";
}

void QVX_SettingsStorageTest::dataFilePath()
{
    QFETCH(int, iFormat);
    QFETCH(QString, sIn);
    QFETCH(QString, sOut);
    QVX_Settings* po = QVX_Settings::poGetInstance();
    // The format comes first, as vSetDataFilePath() takes the extension from it.
    po->vSetFileType(iFormat);
    // A variable of its own, because vSetDataFilePath() changes its argument to the completed
    // path.
    QString sPath = sIn;
    po->vSetDataFilePath(sPath);
    QCOMPARE(sPath, sOut);
    QCOMPARE(po->sGetDataFilePath(), sOut);
    QCOMPARE(po->sGetDataFileName(), sOut.mid(2));
    po->vSetTempFilePath("/t/tmp.qvxdat");
    QCOMPARE(po->sGetTempFileName(), QString("tmp.qvxdat"));
    QCOMPARE(po->poGetTempFile()->sGetPath(), QString("/t/tmp.qvxdat"));
}

void QVX_SettingsStorageTest::timestampedFileName()
{
    QTemporaryDir oDir;
    g_oClock = QDateTime(QDate(2024, 3, 5), QTime(4, 7, 9));
    QVX_Settings* po = QVX_Settings::poGetInstance();
    po->vSetClock(&oTestClock);
    const QString sDir = oDir.path();
    // The base ends at the first dot and the suffix begins at the last, so a.b.csv keeps a and csv
    // and loses b.
    const QString sFirst = po->sMakeTimestampedFileName(sDir + "/a.b.csv");
    QCOMPARE(sFirst, sDir + "/a_2024-03-05_04-07-09_0.csv");
    vTouch(sFirst);
    QCOMPARE(po->sMakeTimestampedFileName(sDir + "/a.b.csv"), sDir + "/a_2024-03-05_04-07-09_1.csv");
    // A name without a suffix gets none (no bare dot at its end).
    QCOMPARE(po->sMakeTimestampedFileName(sDir + "/plain"), sDir + "/plain_2024-03-05_04-07-09_0");
}

void QVX_SettingsStorageTest::formatTables()
{
    // The second argument decides whether header text files count: r_binheader.txt is refused with
    // false, r_wavheader.txt accepted with true. Case matters, as r.BIN is refused.
    QVERIFY(QVX_Settings::bIsAcquisitionDataFile("r.bin", false));
    QVERIFY(!QVX_Settings::bIsAcquisitionDataFile("r_binheader.txt", false));
    QVERIFY(QVX_Settings::bIsAcquisitionDataFile("r_wavheader.txt", true));
    QVERIFY(!QVX_Settings::bIsAcquisitionDataFile("r.BIN", true));
    QVERIFY(QVX_Settings::bIsKnownDataFile("r.vcd"));
    QVERIFY(QVX_Settings::bIsKnownDataFile("r.qzb"));
    QVERIFY(!QVX_Settings::bIsKnownDataFile("r.txt"));
    QCOMPARE(QVX_Settings::sGetFormatExtension(18), QString(".vcd"));
    QCOMPARE(QVX_Settings::sGetFormatExtension(0), QString());
    QVERIFY(QVX_Settings::oGetFormatIcon("r.csv").isNull());
    QVERIFY(QVX_Settings::oGetFormatPixmap("r.mat").isNull());
    // Every named picture exists: a real picture, not an empty one.
    for (const char* pszPath : {"r.qvxdat", "r.bin", "r.wav", "r.txt", "r.qzb"}) {
        const QPixmap oPixmap = QVX_Settings::oGetFormatPixmap(pszPath);
        QVERIFY2(!oPixmap.isNull(), pszPath);
        QVERIFY2(!QVX_Settings::oGetFormatIcon(pszPath).pixmap(16, 16).isNull(), pszPath);
    }
    QVX_Settings* po = QVX_Settings::poGetInstance();
    for (const int32_t lFormat : {QVX_File::kFormatNative, QVX_File::kFormatBinary, QVX_File::kFormatWave}) {
        po->vSetFileType(lFormat);
        QVERIFY2(!po->oGetCurrentFormatIcon().pixmap(16, 16).isNull(), qPrintable(QString::number(lFormat)));
    }
    po->vSetFileType(QVX_File::kFormatVcd);
    QVERIFY(po->oGetCurrentFormatIcon().isNull());
    po->vSetFileType(QVX_File::kFormatNative);
}

void QVX_SettingsStorageTest::dataRateAndBudget()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    // With no channel in use nothing is written: the rate is 0 and the remaining time infinite, so
    // callers must expect a value that is not finite.
    QCOMPARE(po->llGetDataRate(), 0LL);
    QVERIFY(std::isinf(po->dGetRemainingRecordingTime()));
    // 16 + 8 bit analog (2 + 1 bytes) and 9 digital lines (2 bytes) at 1 MHz.
    QVX_Device* poDevice = poCardWithAI(po, {16, 8}, 9);
    po->poGetClkSetting(0)->qwSetSampleRate = 1000000;
    // 2 + 1 + 2 bytes per sample at 1,000,000 samples a second are 5,000,000 bytes, reported as
    // 5000, so the unit is 1000 bytes per second.
    QCOMPARE(po->llGetDataRate(), 5000LL);
    // Disabled channels drop out. Eight of nine lines fit in 1 byte and the 8-bit input is gone,
    // which leaves 2 + 1 = 3 bytes and a rate of 3000.
    poDevice->m_voDIChannels[0]->vSetEnabled(false);
    poDevice->m_voAIChannels[1]->vSetEnabled(false);
    QCOMPARE(po->llGetDataRate(), 3000LL);

    po->m_dwFifoOnlineDataLimitMBs = 3;
    QVERIFY(po->bFifoRateWithinLimit());
    QVERIFY(!po->bGetOnlineDataLimitExceeded());
    po->m_dwFifoOnlineDataLimitMBs = 2;
    QVERIFY(!po->bFifoRateWithinLimit());
    QVERIFY(po->bGetOnlineDataLimitExceeded());

    int64_t llFree = 0;
    QVERIFY(bGetFreeDiskSpace(po->sGetWorkingDir(), llFree));
    // Free space divided by the rate. At 3,000,000 free units and a rate of 3000 that is 1000
    // seconds, and the check below takes anything less than 101 seconds away from it.
    const double dSeconds = po->dGetRemainingRecordingTime();
    QVERIFY(dSeconds > 0.0);
    // Free space moves while other programs write: compare loosely.
    QVERIFY(std::abs(dSeconds - double(llFree) / 3000.0) < double(llFree) / 3000.0 * 0.1 + 1.0);
}

void QVX_SettingsStorageTest::diskSpaceAgainstStatvfs()
{
    QTemporaryDir oDir;
    struct statvfs stInfo {};
    QCOMPARE(statvfs(QFile::encodeName(oDir.path()).constData(), &stInfo), 0);
    uint64_t qwTotal = 0;
    int64_t llFree = 0;
    QVERIFY(bGetDiskSpace(oDir.path(), qwTotal, llFree));
    // statvfs counts in fragments of f_frsize bytes; dividing by 1024 gives the KiB that
    // bGetDiskSpace() reports. The total is stable, so it is compared exactly.
    QCOMPARE(qwTotal, uint64_t(stInfo.f_blocks) * stInfo.f_frsize / 1024);
    // f_bavail is the space open to ordinary users, without the blocks reserved for root. The
    // margin of 64 * 1024 KiB is 64 MiB, for what other programs write between the two calls.
    const int64_t llExpected = int64_t(uint64_t(stInfo.f_bavail) * stInfo.f_frsize / 1024);
    QVERIFY(std::llabs(llFree - llExpected) < 64 * 1024);
}

void QVX_SettingsStorageTest::renameMovesHeaderAndKey()
{
    QTemporaryDir oDir;
    const QString d = oDir.path();
    vTouch(d + "/old.bin");
    vTouch(d + "/old_binheader.txt");
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QVX_File* poFile = po->poGetFileStorage(d + "/old.bin", QVX_File::kFormatBinary);
    // The new name comes without folder or extension: both are taken from the old path, and the
    // header's ending _binheader.txt is kept in the same way.
    QVERIFY(poFile->bRename("new"));
    QCOMPARE(poFile->sGetPath(), d + "/new.bin");
    QVERIFY(QFile::exists(d + "/new.bin"));
    QVERIFY(QFile::exists(d + "/new_binheader.txt"));
    QVERIFY(!QFile::exists(d + "/old.bin"));
    QVERIFY(!QFile::exists(d + "/old_binheader.txt"));
    // The map is keyed by path, so the record has to move to the new key; otherwise a lookup of
    // new.bin would miss it.
    QCOMPARE(po->poFindFileStorage(d + "/new.bin"), poFile);
    QVERIFY(!po->poFindFileStorage(d + "/old.bin"));

    // A name holding the old base elsewhere is not mangled.
    QVERIFY(poFile->bRename("renewal"));
    QVERIFY(QFile::exists(d + "/renewal_binheader.txt"));
}

void QVX_SettingsStorageTest::renameRefused_data()
{
    QTest::addColumn<QString>("sName");
    // Tells renameRefused() which state to build. With 0 to 2 the name alone decides against the
    // files on disk; 3 to 6 use a free name and change the record instead.
    QTest::addColumn<int>("iCase");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("dot") << "." << 0;
    QTest::newRow("dot dot") << ".." << 0;
    QTest::newRow("slash") << "../elsewhere" << 0;
    QTest::newRow("target exists") << "taken" << 1;
    QTest::newRow("header target exists") << "hdr" << 2;
    QTest::newRow("split set") << "new" << 3;
    QTest::newRow("two cards") << "new" << 4;
    QTest::newRow("timestamps") << "new" << 5;
    QTest::newRow("two cards in the file") << "new" << 6;
}

void QVX_SettingsStorageTest::renameRefused()
{
    QFETCH(QString, sName);
    QFETCH(int, iCase);
    QTemporaryDir oDir;
    const QString d = oDir.path();
    // All four files exist in every row. The name taken meets taken.bin, while hdr meets only
    // hdr_binheader.txt, as there is no hdr.bin.
    vTouch(d + "/old.bin");
    vTouch(d + "/old_binheader.txt");
    vTouch(d + "/taken.bin");
    vTouch(d + "/hdr_binheader.txt");
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QVX_File* poFile = po->poGetFileStorage(d + "/old.bin", QVX_File::kFormatBinary);
    QVX_Device oCardA;
    QVX_Device oCardB;
    QVX_DevAIChannel oChA(0);
    QVX_DevAIChannel oChB(1);
    QVX_FileAIChannel oFileA(0x4800);
    QVX_FileAIChannel oFileB(0x4801);
    if (iCase == 3) {
        ST_QVXE_FILEINFO stInfo {};
        stInfo.FileFlags = QVXE_FILEFLAG_SPLIT;
        poFile->vSetFileInfo(stInfo);
    } else if (iCase == 4) {
        oChA.vSetDevice(&oCardA);
        oChB.vSetDevice(&oCardB);
        // The record now points to channels on this function's stack, which is why both lists are
        // emptied at the end: the record lives on until cleanup().
        poFile->voGetSourceChannels() = {&oChA, &oChB};
    } else if (iCase == 5) {
        oFileA.vSetFlags(QVXE_CHFLAG_TS_RECORDED_A);
        poFile->voGetChannels() = {&oFileA};
    } else if (iCase == 6) {
        oFileB.vSetCardIndex(1);
        poFile->voGetChannels() = {&oFileA, &oFileB};
    }
    QVERIFY(!poFile->bRename(sName));
    // A refusal must leave no half-done work: path, both files and the map entry are checked for
    // the old state.
    QCOMPARE(poFile->sGetPath(), d + "/old.bin");
    QVERIFY(QFile::exists(d + "/old.bin"));
    QVERIFY(QFile::exists(d + "/old_binheader.txt"));
    QCOMPARE(po->poFindFileStorage(d + "/old.bin"), poFile);
    QVERIFY(!QFile::exists(d + "/new.bin"));
    poFile->voGetSourceChannels().clear();
    poFile->voGetChannels().clear();
}

void QVX_SettingsStorageTest::renameRollsBackOnHeaderFailure()
{
    // A new name whose data file fits the file system's name limit of 255
    // bytes while its header name does not: the data move succeeds, the
    // header move fails, and the data file must come back.
    QTemporaryDir oDir;
    const QString d = oDir.path();
    vTouch(d + "/old.wav");
    vTouch(d + "/old_wavheader.txt");
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QVX_File* poFile = po->poGetFileStorage(d + "/old.wav", QVX_File::kFormatWave);
    // 245 characters and .wav make 249 bytes, within the limit of 255. With _wavheader.txt, 14
    // characters, it is 259 and too long.
    const QString sLong(245, QLatin1Char('n'));
    QVERIFY(!poFile->bRename(sLong));
    QCOMPARE(poFile->sGetPath(), d + "/old.wav");
    QVERIFY(QFile::exists(d + "/old.wav"));
    QVERIFY(QFile::exists(d + "/old_wavheader.txt"));
    QVERIFY(!QFile::exists(d + "/" + sLong + ".wav"));
    QCOMPARE(po->poFindFileStorage(d + "/old.wav"), poFile);
}

void QVX_SettingsStorageTest::programInformation()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QCOMPARE(QVX_Settings::sGetVersion(), QString("6.5.15 build 24441"));
    // The title names what the program was built for, as Qt reports it.
    const QString sCpu = QSysInfo::buildCpuArchitecture();
    const QString sBuiltFor = sCpu == "x86_64" ? "x86 64bit"
                              : sCpu == "arm64" ? "ARM 64bit"
                              : sCpu == "i386"  ? "x86 32bit"
                                                : "ARM 32bit";
    QCOMPARE(po->sGetProgramTitle(), "Quvex 6.5.15 build 24441 (" + sBuiltFor + ")");
    po->vSetViewerMode(true);
    QCOMPARE(po->sGetProgramTitle(), "Quvex 6.5.15 build 24441 (" + sBuiltFor + ") (Viewer)");
}

void QVX_SettingsStorageTest::guiStates_data()
{
    QTest::addColumn<int>("iState");
    QTest::addColumn<bool>("bBusy");
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        QTest::newRow(qPrintable(QString::number(i))) << i << (i == 3 || i == 5 || i == 8 || i == 10);
}

void QVX_SettingsStorageTest::guiStates()
{
    QFETCH(int, iState);
    QFETCH(bool, bBusy);
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QCOMPARE(po->lGetGUIState(), 2);
    QSignalSpy oBusy(po, &QVX_Settings::sigGUIStateBusy);
    po->vSetGUIState(iState);
    // Set twice to the same value: the signal goes out on each call, not only on a change, so two
    // are counted. Receivers must cope with repeats.
    po->vSetGUIState(iState);
    QCOMPARE(oBusy.count(), 2);
    QCOMPARE(oBusy.last().at(0).toBool(), bBusy);
    QCOMPARE(po->bGUIBusy(), bBusy);
}

void QVX_SettingsStorageTest::languagesAndFiles()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    // The second argument is one above the resulting index: 2 selects index 1, english.qm.
    po->vSetLanguageFiles({"lang_german.qm", "english.qm", "lang_fr_ca.x.qm"}, 2);
    QCOMPARE(po->lGetLanguageIdx(), 1);
    // The prefix lang_ and the ending .qm are cut off where present and the first letter is made a
    // capital, so lang_fr_ca.x.qm becomes Fr_ca.x. An index of -1 or 3 gives an empty text.
    QCOMPARE(po->sGetLanguageFile(0), QString("German"));
    QCOMPARE(po->sGetLanguageFile(1), QString("English"));
    QCOMPARE(po->sGetLanguageFile(2), QString("Fr_ca.x"));
    QCOMPARE(po->sGetLanguageFile(-1), QString());
    QCOMPARE(po->sGetLanguageFile(3), QString());

    po->vSetSetupFilePath("/x/run.a.qvxcfg");
    QCOMPARE(po->sGetSetupFileName(), QString("run.a"));
    // The signal's argument tells whether a template is set: true for a path, false for an empty
    // one.
    QSignalSpy oTemplate(po, &QVX_Settings::sigTemplateFilePathSet);
    po->vSetTemplateFilePath("/t/r.qvxrpt");
    po->vSetTemplateFilePath(QString());
    QCOMPARE(oTemplate.count(), 2);
    QCOMPARE(oTemplate.at(0).at(0).toBool(), true);
    QCOMPARE(oTemplate.at(1).at(0).toBool(), false);
}

void QVX_SettingsStorageTest::guiFlagsAndCache()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    QVERIFY(!po->bDisplayRawData());
    QVERIFY(po->bUnlimitedZoom());
    // static_cast makes no check at run time, so entries 1000 and 1001 have to be boolean
    // settings.
    static_cast<QVX_InternalSettingBool*>(po->poGetGUIInternalSetting(1000))->vSetValue(true);
    static_cast<QVX_InternalSettingBool*>(po->poGetGUIInternalSetting(1001))->vSetValue(false);
    po->vCacheGUIInternalSettings();
    QVERIFY(po->m_bDrawRawDataInfo);
    QVERIFY(!po->m_bDrawCustomRawDataInfo);
    QVERIFY(!po->m_bUnlimitedZoom);

    QCOMPARE(po->llGetRawDataCacheSize(), 0LL);
    QCOMPARE(po->dwGetRawDataCacheSamplesPerChannel(), 0ULL);
    po->vAddInternalSetting(new QVX_InternalSettingInt(6, 4096));
    // The entry is in units of 1048576 bytes. The product is 4294967296, more than a 32-bit int
    // holds, hence the LL.
    QCOMPARE(po->llGetRawDataCacheSize(), 4096LL * 1048576);
    // No channel: one channel of one byte.
    QCOMPARE(po->dwGetRawDataCacheSamplesPerChannel(), 4294967296ULL);
    QVX_Device* poDevice = poCardWithAI(po, {16, 16, 8, 16});
    // Three inputs stay enabled and the widest needs 2 bytes, so a sample of all takes 3 * 2 = 6
    // bytes; the 8-bit input is not counted as 1. 4294967296 / 6 rounds down to 715827882.
    poDevice->m_voAIChannels[3]->vSetEnabled(false);
    QCOMPARE(po->dwGetRawDataCacheSamplesPerChannel(), 715827882ULL);
}

void QVX_SettingsStorageTest::splitSizes_data()
{
    QTest::addColumn<double>("dMB");
    QTest::addColumn<double>("dMBOut");
    QTest::addColumn<qulonglong>("qwSamples");
    QTest::addColumn<qulonglong>("qwSamplesOut");
    QTest::newRow("inside") << 64.0 << 64.0 << 1000000ULL << 1000000ULL;
    QTest::newRow("zero: no split") << 0.0 << 0.0 << 0ULL << 0ULL;
    QTest::newRow("below the minimum") << -5.0 << 0.0 << 0ULL << 0ULL;
    // Both limits in one row: 1e9 MB is cut to 4096, and 1 sample is raised to the minimum of 10.
    QTest::newRow("above the maximum") << 1e9 << 4096.0 << 1ULL << 10ULL;
}

void QVX_SettingsStorageTest::splitSizes()
{
    QFETCH(double, dMB);
    QFETCH(double, dMBOut);
    QFETCH(qulonglong, qwSamples);
    QFETCH(qulonglong, qwSamplesOut);
    QVX_Settings* po = QVX_Settings::poGetInstance();
    po->vAddInternalSetting(new QVX_InternalSettingDouble(12, 0.0, 0.0, 4096.0));
    // The minimum depends on the row: it is 10 only where the table asks for 1 sample. Elsewhere
    // it is 0, so that 0 for no split gets through.
    po->vAddInternalSetting(new QVX_InternalSettingDouble(14, 0.0, qwSamples == 1 ? 10.0 : 0.0, 1e12));
    po->vSetSplitSizeMB(dMB);
    QCOMPARE(po->dGetSplitSizeMB(), dMBOut);
    QCOMPARE(po->bSplitBySize(), dMBOut != 0.0);
    po->vSetSplitSizeSamples(qwSamples);
    QCOMPARE(qulonglong(po->llGetSplitSizeSamples()), qwSamplesOut);
    QCOMPARE(po->bSplitBySamples(), qwSamplesOut != 0);
}

void QVX_SettingsStorageTest::splitSizesWithoutEntries()
{
    QVX_Settings* po = QVX_Settings::poGetInstance();
    // Entries 12 and 14 are not added in this test. The setters then have nowhere to keep the
    // value: it is dropped, and the getters answer 0.
    po->vSetSplitSizeMB(10.0);
    po->vSetSplitSizeSamples(10);
    QCOMPARE(po->dGetSplitSizeMB(), 0.0);
    QVERIFY(!po->bSplitBySize());
    QVERIFY(!po->bSplitBySamples());
    QCOMPARE(po->llGetSplitSizeSamples(), 0ULL);
}

// The format pictures need the GUI application (offscreen under CTest).
QTEST_MAIN(QVX_SettingsStorageTest)
#include "qvxsettingsstorage_test.moc"
