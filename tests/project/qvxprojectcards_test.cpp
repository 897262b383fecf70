// SPDX-License-Identifier: GPL-3.0-or-later
// The cards a project was made with: one recorded card against one
// installed card (result, text, changed record); the temporary demo cards
// in the driver setup file, compared as text after writing and after
// removing, also when the file cannot be written; reading the card list of
// a project file; and matching records with the cards in use.
#include "project/projectcard.h"
#include "settings/devices/qvx_device.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "qvxe_structs.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QtTest>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

// Drives the project's card functions through data tables and compares whole results: return
// values, mismatch texts, the records and the bytes of the driver setup file. The home folder and
// the user configuration are redirected to a scratch folder first, so the driver file belongs to
// the test. Shared state is the QVX_Settings singleton, which holds the cards in use, and the
// rename counters below. Both are reset around each data row, because one row's cards or armed
// failures would otherwise change the next row's result.
Q_DECLARE_METATYPE(ProjectCard)

namespace {

// Renames onto the driver setup file fail while armed: the failure of the
// last step of its whole-file replacement, which no file mode can make
// happen for root. Calls g_lRenameCalls counts from 1; calls from
// g_lFailFrom to g_lFailTo fail with EIO. Other renames pass unchanged.
int g_lRenameCalls = 0;
// Zero means not armed, so setting this alone back to 0 ends the failures, whatever g_lFailTo
// holds.
int g_lFailFrom = 0;
// The last failing call, inclusive: 2 and 2 fail just the second rename, while 1 and INT_MAX fail
// them all.
int g_lFailTo = 0;

}  // namespace

// Takes the place of the C library's rename for the program, with C linkage so that the symbol
// name matches. The target name decides whether a call counts, so the name of the temporary file
// written beforehand does not matter.
extern "C" int rename(const char* pszOld, const char* pszNew)
{
    const size_t lLength = std::strlen(pszNew);
    const char* pszConf = "krvm_drv.conf";
    // Compares the end of the path, since callers may pass a full path. The length test comes
    // first: with a shorter name the subtraction would wrap around and the pointer would leave the
    // string.
    if (lLength >= std::strlen(pszConf) && std::strcmp(pszNew + lLength - std::strlen(pszConf), pszConf) == 0) {
        // Counted before the range check, so a failed call uses up its number too. With the range
        // 2 to 2, call 1 passes, call 2 fails and call 3 passes again.
        ++g_lRenameCalls;
        if (g_lFailFrom > 0 && g_lRenameCalls >= g_lFailFrom && g_lRenameCalls <= g_lFailTo) {
            errno = EIO;
            return -1;
        }
    }
    // Goes straight to the kernel, as calling rename here would call this function again. syscall
    // returns -1 and sets errno on failure, just as callers of rename expect.
    return static_cast<int>(syscall(SYS_renameat, AT_FDCWD, pszOld, AT_FDCWD, pszNew));
}

namespace {

// Builds a record from the fields a row cares about. The defaults are chosen to fit the installed
// cards of the tables: 512 MB matches their usual memory, and waveform 1 is what a record without
// a waveform key reads as. The mismatch text stays empty.
ProjectCard oCard(uint32_t dwType, uint32_t dwFeatures = 0, uint32_t dwExt = 0, int32_t lMemory = 512,
                  uint32_t dwSerial = 0, uint32_t dwWaveform = 1, uint32_t dwLinkar = 0)
{
    ProjectCard o;
    o.dwTypeCode = dwType;
    o.dwFeatures = dwFeatures;
    o.dwExtFeatures = dwExt;
    o.lMemoryMB = lMemory;
    o.dwSerialNumber = dwSerial;
    o.dwDemoWaveform = dwWaveform;
    o.dwLinkarType = dwLinkar;
    return o;
}

// Sets the four values the card comparison looks at; serial number and demo flag are left to
// vSetCardsInUse.
void vSetCard(QVX_Device& roDevice, uint32_t dwType, uint32_t dwFeatures, uint32_t dwExt, uint32_t dwMemory)
{
    roDevice.vSetType(dwType);
    roDevice.m_dwFeatures = dwFeatures;
    roDevice.m_dwExtFeatures = dwExt;
    roDevice.m_dwMemory = dwMemory;
}

// One in-use card of the settings, as the card scan leaves it: a detected
// record (the list owns it) that is also in use.
struct InUse
{
    uint32_t dwType;
    uint32_t dwFeatures;
    uint32_t dwExt;
    uint32_t dwMemory;
    bool bDemo;
    uint32_t dwSerial;
};

// Fills the settings with the given cards in list order, which is also the order in which
// poGetDevice returns them and in which matching tries them. Pointers to the settings or to
// devices obtained before this call are no longer valid.
void vSetCardsInUse(const QVector<InUse>& voCards)
{
    // A fresh settings object: the only way to empty its card lists.
    QVX_Settings::vDeleteInstance();
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    for (const InUse& oIn : voCards) {
        auto* poDevice = new QVX_Device();
        vSetCard(*poDevice, oIn.dwType, oIn.dwFeatures, oIn.dwExt, oIn.dwMemory);
        poDevice->vSetSerialNumber(oIn.dwSerial);
        // The flag decides whether matching may hand the recorded waveform to the card; a real
        // card keeps its own.
        poDevice->m_dwFlags = oIn.bDemo ? QVXE_HWFLAG_DEMOCARD : 0;
        poSettings->vAddDetectedDevice(poDevice);
        poSettings->vAddDevice(poDevice);
    }
}

// Collects the texts in record order, so that a whole list can be compared in one step.
QStringList lsTexts(const QList<ProjectCard>& loCards)
{
    QStringList ls;
    for (const ProjectCard& o : loCards)
        ls << o.sMismatchText;
    return ls;
}

// A file that cannot be opened gives a marker instead of empty bytes, so a lost driver file is
// told apart from an emptied one.
QByteArray oRead(const QString& sPath)
{
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly))
        return QByteArray("<none>");
    return oFile.readAll();
}

// "[Demo Card # NN]" and its key lines, as the driver setup file holds them.
QByteArray oSection(int n, const QList<QPair<const char*, qulonglong>>& loKeys)
{
    // The number is padded to two digits, so 3 becomes "[Demo Card # 03]". The tests compare text,
    // so padding and the blanks around " = " must match what the driver file code writes.
    QByteArray o = QStringLiteral("[Demo Card # %1]\n").arg(n, 2, 10, QLatin1Char('0')).toLatin1();
    for (const auto& oKey : loKeys)
        o += QByteArray(oKey.first) + " = " + QByteArray::number(oKey.second) + "\n";
    return o;
}

// A section as vConfigureDemoCards appends it: after an empty line.
QByteArray oTemp(int n, uint32_t dwType, uint32_t dwMemory, uint32_t dwFeatures, uint32_t dwExt, uint32_t dwGroup,
                 uint32_t dwLinkar = 0)
{
    // The order of the keys is part of the expectation. It is also the order of the edits that
    // failedWritesKeepTheFile counts: the section is 1, Type 2, Memory 3, Features 4, ExtFeatures
    // 5, QVXTemp 6 and DemoSyncGroup 7.
    QList<QPair<const char*, qulonglong>> loKeys{
        {"Type", dwType}, {"Memory", dwMemory}, {"Features", dwFeatures}, {"ExtFeatures", dwExt}};
    // A zero type gets no line at all. A card with a LinkarType needs one edit more than the seven
    // of a plain card.
    if (dwLinkar != 0)
        loKeys.append({"LinkarType", dwLinkar});
    loKeys.append({"QVXTemp", 1});
    loKeys.append({"DemoSyncGroup", dwGroup});
    return "\n" + oSection(n, loKeys);
}

// Two lines outside any section, one of them a comment. Having them in each expected text shows
// that editing sections leaves foreign lines untouched.
const QByteArray kHeader = "krvm driver setup file - no manual modifications allowed!\n; the user's own cards\n";

}  // namespace

// Needed before InUse can travel in a test table column. The macro must stand at global scope,
// outside the unnamed namespace that holds the struct.
Q_DECLARE_METATYPE(InUse)

class QvxProjectCardsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void recordEquality_data();
    void recordEquality();
    void compareCard_data();
    void compareCard();
    void demoCardsInTheDriverFile_data();
    void demoCardsInTheDriverFile();
    void failedWritesKeepTheFile_data();
    void failedWritesKeepTheFile();
    void readOnlyFolderKeepsTheFile();
    void readDevices_data();
    void readDevices();
    void matchDevices_data();
    void matchDevices();

private:
    void vWriteDriverFile(const QByteArray& oText);
    QString m_sDir;
    // The path below HOME where the code under test looks for the driver file. Its end must stay
    // equal to the name that the rename function above compares with, or no failure would be
    // injected.
    QString m_sConf;
};

// Runs once, before any settings object exists. HOME and the QSettings path have to be redirected
// first, since an object created earlier could already have read the user's real configuration.
void QvxProjectCardsTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxprojectcards";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir));
    qputenv("HOME", m_sDir.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_sDir + "/config");
    m_sConf = m_sDir + "/.krvm_drv/krvm_drv.conf";
}

// Runs before each data row: an empty driver folder, and rename counting from 1 again, since the
// failure tables give absolute call numbers.
void QvxProjectCardsTest::init()
{
    QDir(m_sDir + "/.krvm_drv").removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    g_lRenameCalls = g_lFailFrom = g_lFailTo = 0;
}

// Runs after each row, also when a check ended the test function early. Failures are disarmed and
// the folder is made writable again, otherwise the next init could not empty it. Dropping the
// settings removes the row's cards.
void QvxProjectCardsTest::cleanup()
{
    g_lFailFrom = g_lFailTo = 0;
    QFile::setPermissions(m_sDir + "/.krvm_drv", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     | QFileDevice::ExeOwner);
    QVX_Settings::vDeleteInstance();
}

void QvxProjectCardsTest::cleanupTestCase() { QVX_Settings::vDeleteInstance(); }

// Writes in place with a plain QFile, so no rename takes place and preparing the file does not
// shift the call numbers of the failure tables.
void QvxProjectCardsTest::vWriteDriverFile(const QByteArray& oText)
{
    QFile oFile(m_sConf);
    QVERIFY(oFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(oFile.write(oText), qint64(oText.size()));
}

void QvxProjectCardsTest::recordEquality_data()
{
    QTest::addColumn<ProjectCard>("oOther");
    QTest::addColumn<bool>("bEqual");
    // Must stay the same record as the one in recordEquality, because each row differs from it in
    // one field.
    const ProjectCard oBase = oCard(0x074440, 0x3, 0x8, 512, 100000, 2, 7);
    // Copies the base record and applies one change to the copy. The rows flip the lowest bit with
    // "^= 1", which is sure to give another value whatever the field holds.
    auto fnWith = [&oBase](auto fnChange) {
        ProjectCard o = oBase;
        fnChange(o);
        return o;
    };
    QTest::newRow("type") << fnWith([](ProjectCard& o) { o.dwTypeCode ^= 1; }) << false;
    QTest::newRow("serial number") << fnWith([](ProjectCard& o) { o.dwSerialNumber ^= 1; }) << false;
    QTest::newRow("memory") << fnWith([](ProjectCard& o) { o.lMemoryMB ^= 1; }) << false;
    QTest::newRow("features") << fnWith([](ProjectCard& o) { o.dwFeatures ^= 1; }) << false;
    QTest::newRow("extended features") << fnWith([](ProjectCard& o) { o.dwExtFeatures ^= 1; }) << false;
    QTest::newRow("waveform") << fnWith([](ProjectCard& o) { o.dwDemoWaveform ^= 1; }) << false;
    // The LAN-instrument type and the mismatch text do not take part in equality. Tests that care
    // about them, such as readDevices, therefore compare them separately.
    QTest::newRow("LAN-instrument type") << fnWith([](ProjectCard& o) { o.dwLinkarType ^= 1; }) << true;
    QTest::newRow("text") << fnWith([](ProjectCard& o) { o.sMismatchText = "memory mismatch"; }) << true;
}

void QvxProjectCardsTest::recordEquality()
{
    QFETCH(ProjectCard, oOther);
    QFETCH(bool, bEqual);
    const ProjectCard oBase = oCard(0x074440, 0x3, 0x8, 512, 100000, 2, 7);
    QCOMPARE(oBase == oOther, bEqual);
    QCOMPARE(oBase != oOther, !bEqual);
}

// A row gives the record, the installed card, the two flags and the expected answer. Type codes
// carry the series above bit 16, so 0x074440 is series 7, model 4440. The checks run in the order
// type, features, extended features, memory, and the first that fails supplies the text.
void QvxProjectCardsTest::compareCard_data()
{
    QTest::addColumn<ProjectCard>("oRecorded");
    QTest::addColumn<uint32_t>("dwType");
    QTest::addColumn<uint32_t>("dwFeatures");
    QTest::addColumn<uint32_t>("dwExt");
    QTest::addColumn<uint32_t>("dwMemory");
    QTest::addColumn<bool>("bExact");
    QTest::addColumn<bool>("bLegacy");
    QTest::addColumn<bool>("bResult");
    QTest::addColumn<QString>("sText");
    QTest::addColumn<uint32_t>("dwTypeAfter");

    const QString sMissing = "missing feature(s)";
    const QString sMissingExt = "missing extended feature(s)";
    // Series 1 (legacy), 3 Quon, 5 Quor, 7 Quaz, 8 Quix, 9 Quop, 10 Quev.
    QTest::newRow("legacy card taken as series 3")
        << oCard(0x014440) << 0x034440u << 0u << 0u << 512u << true << true << true << "" << 0x034440u;
    // The text names the installed card, not the recorded one, and the record keeps its type
    // 0x014440 because no conversion was requested.
    QTest::newRow("legacy card without the flag")
        << oCard(0x014440) << 0x034440u << 0u << 0u << 512u << true << false << false
        << "card type mismatch. Currently used: Quon.4440" << 0x014440u;
    QTest::newRow("flag leaves a modern card alone")
        << oCard(0x074440) << 0x034440u << 0u << 0u << 512u << false << true << false
        << "card type mismatch. Currently used: Quon.4440" << 0x074440u;
    // The record also asks for features the card lacks (0xFF against 0), yet the text speaks of
    // the type alone.
    QTest::newRow("type checked before features")
        << oCard(0x074440, 0xFF) << 0x074441u << 0u << 0u << 512u << false << false << false
        << "card type mismatch. Currently used: Quaz.4441-x8" << 0x074440u;
    // Exact comparison wants equal feature masks: 0x1 recorded against 0x3 installed fails
    // although nothing the record needs is absent. The subset rows below accept the same pair.
    QTest::newRow("exact: more features installed")
        << oCard(0x074440, 0x1) << 0x074440u << 0x3u << 0u << 512u << true << false << false << "feature mismatch"
        << 0x074440u;
    QTest::newRow("exact: extended features")
        << oCard(0x074440, 0x1) << 0x074440u << 0x1u << 0x1u << 512u << true << false << false
        << "extended feature mismatch" << 0x074440u;
    QTest::newRow("subset: more features installed fit")
        << oCard(0x074440, 0x1, 0x1) << 0x074440u << 0x3u << 0x3u << 512u << false << false << true << ""
        << 0x074440u;
    // 0x21 recorded without the installed 0x01 leaves 0x20, which is bit 5, the first sync-module
    // bit. The card count in its line depends on the series, as the loop further down lists.
    QTest::newRow("subset: sync module on series 7")
        << oCard(0x074440, 0x21) << 0x074440u << 0x01u << 0u << 512u << false << false << false
        << sMissing + "\n\t- Kel-Sync for 8 Cards [Option]" << 0x074440u;
    // Bit 29 is left over after removing 0x01. It still makes the comparison fail, but the text
    // stays at its heading.
    QTest::newRow("subset: bit 29 has no line")
        << oCard(0x074440, 0x20000001) << 0x074440u << 0x01u << 0u << 512u << false << false << false << sMissing
        << 0x074440u;
    // 0xF0200009 has bits 0, 3, 21 and 28 to 31. The first two have names, bit 21 is printed as
    // 0x200000, and the top four add no line.
    QTest::newRow("subset: lines in bit order, unknown in hex, 28-31 silent")
        << oCard(0x074440, 0xF0200009) << 0x074440u << 0u << 0u << 512u << false << false << false
        << sMissing + "\n\t- Multiple Recording/Replay\n\t- Timestamp\n\t- unknown feature (0x200000)" << 0x074440u;
    // Both masks lack something, 0x80 and 0x1, but the features are checked first, so the extended
    // one is not mentioned.
    QTest::newRow("subset: features before extended features")
        << oCard(0x074440, 0x80, 0x1) << 0x074440u << 0u << 0u << 512u << false << false << false
        << sMissing + "\n\t- ABA Mode" << 0x074440u;
    // 0x8000003F has bits 0 to 5 and 31. Five have names; bits 5 and 31 are printed in hex. Unlike
    // in the normal feature mask, the top bit is not silent here.
    QTest::newRow("subset: extended items")
        << oCard(0x074440, 0, 0x8000003F) << 0x074440u << 0u << 0u << 512u << false << false << false
        << sMissingExt
               + "\n\t- Segment Statistics [Option]\n\t- Segment Averaging [Option]\n\t- Boxcar Averaging"
                 "\n\t- Pulse generator [Option]\n\t- DDS [Option]\n\t- unknown feature (0x20)"
                 "\n\t- unknown feature (0x80000000)"
        << 0x074440u;
    QTest::newRow("subset: bit 18 on Quop")
        << oCard(0x094440, 0x40000) << 0x094440u << 0u << 0u << 512u << false << false << false
        << sMissing + "\n\t- Digital I/O option with 16 SMB connectors [Option]" << 0x094440u;
    QTest::newRow("subset: bit 18 on Quix")
        << oCard(0x084440, 0x40000) << 0x084440u << 0u << 0u << 512u << false << false << false
        << sMissing + "\n\t- Digital I/O option with 8 SMA connectors [Option]" << 0x084440u;
    QTest::newRow("subset: bit 18 on Quor, dash alone")
        << oCard(0x054440, 0x40000) << 0x054440u << 0u << 0u << 512u << false << false << false
        << sMissing + "\n\t- " << 0x054440u;
    // The two sync-module counts by the installed card's series.
    const struct {
        uint32_t dwSeries;
        int l5;
        int l6;
    } aoCounts[] = {{3, 5, 16}, {4, 5, 16}, {5, 4, 8}, {6, 4, 8}, {7, 8, 8}, {8, 0, 0}, {9, 6, 16}, {10, 5, 16}};
    // 0x60 sets both sync-module bits, 5 and 6, so each row yields two lines. For series 7 the
    // type is 0x074440 and both lines say 8 cards; for series 9 they say 6 and 16.
    for (const auto& o : aoCounts) {
        const uint32_t dwType = (o.dwSeries << 16) | 0x4440;
        QTest::addRow("sync counts, series %u", o.dwSeries)
            << oCard(dwType, 0x60) << dwType << 0u << 0u << 512u << false << false << false
            << sMissing + QString("\n\t- Kel-Sync for %1 Cards [Option]\n\t- Kel-Sync for %2 Cards [Option]")
                              .arg(o.l5)
                              .arg(o.l6)
            << dwType;
    }
    QTest::newRow("sync counts, legacy series as installed")
        << oCard(0x014440, 0x60) << 0x014440u << 0u << 0u << 512u << false << false << false
        << sMissing + "\n\t- Kel-Sync for 5 Cards [Option]\n\t- Kel-Sync for 16 Cards [Option]" << 0x014440u;
    // Memory is a lower bound even in exact mode: 4096 MB recorded against 2048 installed fails,
    // while the 1024 MB of a later row fits. The text states the recorded size.
    QTest::newRow("exact: more memory recorded")
        << oCard(0x074440, 0x3, 0, 4096) << 0x074440u << 0x3u << 0u << 2048u << true << false << false
        << "memory mismatch\n\t- setup uses 4096 MB" << 0x074440u;
    QTest::newRow("subset: more memory recorded")
        << oCard(0x074440, 0x1, 0, 4096) << 0x074440u << 0x3u << 0u << 2048u << false << false << false
        << "memory mismatch\n\t- setup uses 4096 MB" << 0x074440u;
    QTest::newRow("exact: less memory recorded fits")
        << oCard(0x074440, 0x3, 0, 1024) << 0x074440u << 0x3u << 0u << 2048u << true << false << true << ""
        << 0x074440u;
    QTest::newRow("subset: less memory recorded fits")
        << oCard(0x074440, 0x1, 0, 1024) << 0x074440u << 0x3u << 0u << 2048u << false << false << true << ""
        << 0x074440u;
}

// Calls the comparison twice with fresh copies of the record, with and without a text to fill,
// since the call may rewrite the record's type.
void QvxProjectCardsTest::compareCard()
{
    QFETCH(ProjectCard, oRecorded);
    QFETCH(uint32_t, dwType);
    QFETCH(uint32_t, dwFeatures);
    QFETCH(uint32_t, dwExt);
    QFETCH(uint32_t, dwMemory);
    QFETCH(bool, bExact);
    QFETCH(bool, bLegacy);
    QFETCH(bool, bResult);
    QFETCH(QString, sText);
    QFETCH(uint32_t, dwTypeAfter);

    QVX_Device oInstalled;
    vSetCard(oInstalled, dwType, dwFeatures, dwExt, dwMemory);
    // A failure replaces the whole text; a fit leaves it.
    const QString sBefore = "text of an earlier comparison";
    // Preset with a known text, so that the check sees both cases: a failure must replace it
    // without appending, and a fit must not clear it.
    QString sGot = sBefore;
    ProjectCard oRecord = oRecorded;
    QCOMPARE(QVX_Project::bCompareCard(oInstalled, oRecord, bExact, bLegacy, &sGot), bResult);
    QCOMPARE(sGot, bResult ? sBefore : sText);
    QCOMPARE(oRecord.dwTypeCode, dwTypeAfter);

    // Without a text the same answer.
    ProjectCard oSecond = oRecorded;
    QCOMPARE(QVX_Project::bCompareCard(oInstalled, oSecond, bExact, bLegacy), bResult);
    QCOMPARE(oSecond.dwTypeCode, dwTypeAfter);
}

// A row gives the file before, the cards to add, the file after adding, the file after removing,
// and the type codes left in the list. Several cards added together share one new sync group, one
// above the highest group in the file.
void QvxProjectCardsTest::demoCardsInTheDriverFile_data()
{
    QTest::addColumn<QByteArray>("oBefore");
    QTest::addColumn<QList<ProjectCard>>("loCards");
    QTest::addColumn<QByteArray>("oAfterWrite");
    QTest::addColumn<QByteArray>("oAfterRemove");
    QTest::addColumn<QList<uint32_t>>("ldwTypesAfter");

    const QByteArray oTwo =
        kHeader + "\n" + oSection(1, {{"Type", 0x074440}, {"DemoSyncGroup", 3}}) + "\n" + oSection(2, {{"Type", 0x076621}});
    // The recorded serial number and waveform are not written; a legacy
    // series becomes 3 in the file and in the list.
    QTest::newRow("two cards after group 3 and a section without group")
        << oTwo << QList<ProjectCard>{oCard(0x074440, 0x21, 0x8, 1024, 4711, 3), oCard(0x014440, 0x1, 0, -1, 0, 1, 5)}
        << oTwo + oTemp(3, 0x074440, 1024, 0x21, 0x8, 4) + oTemp(4, 0x034440, 4294967295u, 0x1, 0, 4, 5) << oTwo
        << QList<uint32_t>{0x074440, 0x034440};
    // A single card has nothing to be synchronised with, so it gets the no-group value 4294967295,
    // although the file already holds group 3.
    QTest::newRow("one card: no group of its own, none read")
        << oTwo << QList<ProjectCard>{oCard(0x074440, 0x3)} << oTwo + oTemp(3, 0x074440, 512, 0x3, 0, 4294967295u)
        << oTwo << QList<uint32_t>{0x074440};

    // Taken as a number, 4294967295 would be the highest group and adding one would wrap to 0. It
    // is skipped, so the highest is 2 and the new cards get 3.
    const QByteArray oNoGroup = kHeader + "\n" + oSection(1, {{"Type", 0x074440}, {"DemoSyncGroup", 4294967295u}})
                                + "\n" + oSection(2, {{"Type", 0x074440}, {"DemoSyncGroup", 2}});
    QTest::newRow("the no-group value is not a group")
        << oNoGroup << QList<ProjectCard>{oCard(0x074440), oCard(0x074440)}
        << oNoGroup + oTemp(3, 0x074440, 512, 0, 0, 3) + oTemp(4, 0x074440, 512, 0, 0, 3) << oNoGroup
        << QList<uint32_t>{0x074440, 0x074440};
    // With no group in the file counting starts at 1. The series 2 card 0x022210 is written as
    // 0x032210, and the list shows the same change.
    QTest::newRow("empty file: group 1")
        << kHeader << QList<ProjectCard>{oCard(0x074440), oCard(0x022210)}
        << kHeader + oTemp(1, 0x074440, 512, 0, 0, 1) + oTemp(2, 0x032210, 512, 0, 0, 1) << kHeader
        << QList<uint32_t>{0x074440, 0x032210};

    // The lowest free numbers are taken, the gap first; the remover takes
    // every temporary section, the one after the gap too.
    const QByteArray oGap = kHeader + "\n" + oSection(1, {{"Type", 0x074440}}) + "\n"
                            + oSection(3, {{"Type", 0x076621}, {"QVXTemp", 0}});
    // Sections 1 and 3 exist, so the two cards take 2 and 4. Section 3 has QVXTemp = 0 and
    // survives the removal.
    QTest::newRow("gap filled first")
        << oGap << QList<ProjectCard>{oCard(0x074440), oCard(0x074440)}
        << oGap + oTemp(2, 0x074440, 512, 0, 0, 1) + oTemp(4, 0x074440, 512, 0, 0, 1) << oGap
        << QList<uint32_t>{0x074440, 0x074440};
    const QByteArray oUser = kHeader + "\n" + oSection(1, {{"Type", 0x074440}}) + "\n"
                             + oSection(4, {{"Type", 0x074440}, {"QVXTemp", 2}});
    // Nothing is added here; the removal alone is tested. Sections 3 and 7 carry QVXTemp = 1 and
    // go, while section 4 with the value 2 stays. The remover must neither stop at the absent
    // numbers 2, 5 and 6 nor treat any nonzero mark as its own.
    QTest::newRow("temporary cards after gaps are removed, others stay")
        << kHeader + "\n" + oSection(1, {{"Type", 0x074440}}) + "\n"
               + oSection(3, {{"Type", 0x076621}, {"QVXTemp", 1}, {"DemoSyncGroup", 1}}) + "\n"
               + oSection(4, {{"Type", 0x074440}, {"QVXTemp", 2}}) + "\n"
               + oSection(7, {{"QVXTemp", 1}})
        << QList<ProjectCard>{}
        << kHeader + "\n" + oSection(1, {{"Type", 0x074440}}) + "\n"
               + oSection(3, {{"Type", 0x076621}, {"QVXTemp", 1}, {"DemoSyncGroup", 1}}) + "\n"
               + oSection(4, {{"Type", 0x074440}, {"QVXTemp", 2}}) + "\n"
               + oSection(7, {{"QVXTemp", 1}})
        << oUser << QList<uint32_t>{};

    // 98 sections: the next card takes 99, the one after it finds none.
    QByteArray oFull = kHeader;
    for (int n = 1; n <= 98; ++n)
        oFull += "\n" + oSection(n, {{"Type", 0x074440}});
    // Just the first card finds a number. The other two are not written, yet their types in the
    // list still change to series 3.
    QTest::newRow("99 sections at most")
        << oFull << QList<ProjectCard>{oCard(0x074440), oCard(0x014440), oCard(0x024440)}
        << oFull + oTemp(99, 0x074440, 512, 0, 0, 1) << oFull << QList<uint32_t>{0x074440, 0x034440, 0x034440};
}

void QvxProjectCardsTest::demoCardsInTheDriverFile()
{
    QFETCH(QByteArray, oBefore);
    QFETCH(QList<ProjectCard>, loCards);
    QFETCH(QByteArray, oAfterWrite);
    QFETCH(QByteArray, oAfterRemove);
    QFETCH(QList<uint32_t>, ldwTypesAfter);

    vWriteDriverFile(oBefore);
    // A copy, because the call converts legacy types in the list it is given.
    QList<ProjectCard> loList = loCards;
    QVX_Project::vConfigureDemoCards(loList);
    QCOMPARE(QString::fromLatin1(oRead(m_sConf)), QString::fromLatin1(oAfterWrite));
    QList<uint32_t> ldwTypes;
    for (const ProjectCard& o : loList)
        ldwTypes << o.dwTypeCode;
    QCOMPARE(ldwTypes, ldwTypesAfter);

    // The project object is created after the cards were added, so the removal has to find them by
    // their marks in the file.
    QVX_Project oProject;
    oProject.vRemoveTemporaryDemoCards();
    QCOMPARE(QString::fromLatin1(oRead(m_sConf)), QString::fromLatin1(oAfterRemove));
}

void QvxProjectCardsTest::failedWritesKeepTheFile_data()
{
    // Renames of the file counted from 1 (one per edit: the section, then
    // each key); the calls in [from, to] fail.
    QTest::addColumn<int>("lFailFrom");
    QTest::addColumn<int>("lFailTo");
    QTest::addColumn<bool>("bFirstCardStays");
    // With no working rename the file is never touched. The rows that fail once let earlier edits
    // through and need a later one to work, so that the half-written section can be taken out
    // again.
    QTest::newRow("no edit succeeds") << 1 << INT_MAX << false;
    QTest::newRow("the card's first key fails once") << 2 << 2 << false;
    QTest::newRow("the temporary mark fails once") << 6 << 6 << false;
    QTest::newRow("the group fails once") << 7 << 7 << false;
    // The first card is whole (seven edits); the second fails at its
    // section, and the third is not tried although edits work again.
    QTest::newRow("the second card fails") << 8 << 8 << true;
}

void QvxProjectCardsTest::failedWritesKeepTheFile()
{
    QFETCH(int, lFailFrom);
    QFETCH(int, lFailTo);
    QFETCH(bool, bFirstCardStays);

    const QByteArray oBefore =
        kHeader + "\n" + oSection(1, {{"Type", 0x074440}, {"DemoSyncGroup", 3}}) + "\n" + oSection(2, {{"Type", 0x076621}});
    vWriteDriverFile(oBefore);
    // Armed after the file is prepared, right before the call whose renames are counted.
    g_lFailFrom = lFailFrom;
    g_lFailTo = lFailTo;
    // The features 1, 2 and 3 tell the cards apart, so the expected text also proves which of them
    // was written.
    QList<ProjectCard> loCards{oCard(0x074440, 1), oCard(0x074440, 2), oCard(0x074440, 3)};
    QVX_Project::vConfigureDemoCards(loCards);
    // Section 3 is the first free number and group 4 follows the existing group 3. The group was
    // chosen for three cards and stays, even though one was written.
    const QByteArray oExpected = bFirstCardStays ? oBefore + oTemp(3, 0x074440, 512, 1, 0, 4) : oBefore;
    QCOMPARE(QString::fromLatin1(oRead(m_sConf)), QString::fromLatin1(oExpected));
    // Just the driver file may remain; a temporary file left by a failed replacement would be a
    // second entry. Hidden names are included because such a file may start with a dot.
    QVERIFY(QDir(m_sDir + "/.krvm_drv").entryList(QDir::Files | QDir::Hidden).size() == 1);

    // A removal that cannot be written keeps the temporary card, and the
    // next one takes it.
    if (bFirstCardStays) {
        // Adding the cards has already used up numbers, so counting restarts before the removal is
        // made to fail from its first rename on.
        g_lRenameCalls = 0;
        g_lFailFrom = 1;
        g_lFailTo = INT_MAX;
        QVX_Project oProject;
        oProject.vRemoveTemporaryDemoCards();
        QCOMPARE(QString::fromLatin1(oRead(m_sConf)), QString::fromLatin1(oExpected));
        // Enough to disarm, though g_lFailTo is still INT_MAX. The second removal on the same
        // object must then succeed, so a failed one may not count as done.
        g_lFailFrom = 0;
        oProject.vRemoveTemporaryDemoCards();
        QCOMPARE(QString::fromLatin1(oRead(m_sConf)), QString::fromLatin1(oBefore));
    }
}

void QvxProjectCardsTest::readOnlyFolderKeepsTheFile()
{
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders; the rename failures cover this case");
    // Section 2 is marked temporary, so that the removal below has something it would take out if
    // it could write.
    const QByteArray oBefore = kHeader + "\n" + oSection(1, {{"Type", 0x074440}}) + "\n"
                               + oSection(2, {{"Type", 0x074440}, {"QVXTemp", 1}});
    vWriteDriverFile(oBefore);
    // The file keeps its own mode; it is the folder that refuses the new file a replacement needs.
    // The execute bit stays, since without it the file could not even be opened for reading.
    // cleanup gives the write right back.
    QVERIFY(QFile::setPermissions(m_sDir + "/.krvm_drv", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QList<ProjectCard> loCards{oCard(0x074440), oCard(0x074440)};
    QVX_Project::vConfigureDemoCards(loCards);
    QCOMPARE(oRead(m_sConf), oBefore);
    QVX_Project oProject;
    oProject.vRemoveTemporaryDemoCards();
    QCOMPARE(oRead(m_sConf), oBefore);
}

void QvxProjectCardsTest::readDevices_data()
{
    // Project file keys (name without the "Device" prefix -> value), the
    // cards in use -> result, the list left.
    QTest::addColumn<QVariantMap>("oKeys");
    QTest::addColumn<QVector<InUse>>("voInUse");
    QTest::addColumn<bool>("bResult");
    QTest::addColumn<QList<ProjectCard>>("loExpected");

    const QVector<InUse> voQuaz{{0x074440, 0x3, 0x0, 512, true, 100000}};
    QTest::newRow("no card keys") << QVariantMap{{"Description", "x"}} << voQuaz << true << QList<ProjectCard>{};
    // 0x23 is 0x3 plus bit 5. For a lone card the sync-module bit is dropped, and 0x3 equals the
    // installed features. A full match empties the list.
    QTest::newRow("single card: its sync module bit does not count")
        << QVariantMap{{"0_Type", 0x074440}, {"0_Features", 0x23}, {"0_Memory", 512}} << voQuaz << true
        << QList<ProjectCard>{};
    // Values the writer stored signed read as their 32-bit pattern; a
    // missing waveform is 1; the card after a gap is not read.
    QTest::newRow("record read whole, gap ends the list")
        << QVariantMap{{"0_Type", 0x074440},   {"0_SN", 4711},          {"0_Memory", 1024},
                       {"0_Features", -2147483645}, {"0_ExtFeatures", 5}, {"0_LinkarType", 9},
                       {"2_Type", 0x074440}}
        << voQuaz << false
        << QList<ProjectCard>{[] {
               ProjectCard o = oCard(0x074440, 0x80000003u, 5, 1024, 4711, 1, 9);
               o.sMismatchText = "missing feature(s)";
               return o;
           }()};
    // With two cards bit 5 stays, so 0x23 does not fit. The second record takes the one card in
    // use, which leaves no card to compare the first with, hence its empty text. Absent memory
    // keys read as 0.
    QTest::newRow("two cards keep the sync module bit")
        << QVariantMap{{"0_Type", 0x074440}, {"0_Features", 0x23}, {"0_Demowaveform", 2},
                       {"1_Type", 0x074440}, {"1_Features", 0x3}}
        << voQuaz << false
        << QList<ProjectCard>{[] {
                                  ProjectCard o = oCard(0x074440, 0x23, 0, 0, 0, 2);
                                  return o;
                              }(),
                              oCard(0x074440, 0x3, 0, 0)};
    // Matched a second time as series 3; the list keeps the recorded type.
    const QVector<InUse> voQuon{{0x034440, 0x1, 0x0, 512, false, 7}};
    QTest::newRow("legacy project matched as series 3")
        << QVariantMap{{"0_Type", 0x014440}, {"0_Features", 0x1}, {"0_Memory", 256}} << voQuon << true
        << QList<ProjectCard>{};
    // The retry as series 3 gets past the type check and fails at the features: 0x3 without the
    // installed 0x1 leaves bit 1. The text comes from that retry, but the record still says
    // 0x014440.
    QTest::newRow("legacy project failing as series 3 too")
        << QVariantMap{{"0_Type", 0x014440}, {"0_Features", 0x3}, {"0_Memory", 256}} << voQuon << false
        << QList<ProjectCard>{[] {
               ProjectCard o = oCard(0x014440, 0x3, 0, 256);
               o.sMismatchText = "missing feature(s)\n\t- Gated Sampling/Replay";
               return o;
           }()};
    QTest::newRow("no cards in use")
        << QVariantMap{{"0_Type", 0x074440}} << QVector<InUse>{} << false
        << QList<ProjectCard>{oCard(0x074440, 0, 0, 0)};
    QVariantMap oMany;
    QList<ProjectCard> loFirst;
    // The serial number equals the index, so the comparison shows that records 0 to 255 were read,
    // in numeric order. The result is false because one card in use cannot serve them all.
    for (int i = 0; i < 300; ++i) {
        oMany.insert(QString("%1_Type").arg(i), 0x074440);
        oMany.insert(QString("%1_SN").arg(i), i);
        if (i < 256)
            loFirst << oCard(0x074440, 0, 0, 0, uint32_t(i));
    }
    QTest::newRow("300 cards: the first 256 are read") << oMany << voQuaz << false << loFirst;
}

void QvxProjectCardsTest::readDevices()
{
    QFETCH(QVariantMap, oKeys);
    QFETCH(QVector<InUse>, voInUse);
    QFETCH(bool, bResult);
    QFETCH(QList<ProjectCard>, loExpected);

    const QString sPath = m_sDir + "/read.qvxprj";
    QFile::remove(sPath);
    {
        // The inner scope matters: the destructor writes the values to disk before the file is
        // opened again for reading.
        QSettings oWrite(sPath, QSettings::IniFormat);
        // A key starting with a digit belongs to a card and gets the prefix, so "0_Type" becomes
        // "Device0_Type". Other keys, such as "Description", are written as they are.
        for (auto it = oKeys.cbegin(); it != oKeys.cend(); ++it)
            oWrite.setValue(it.key().at(0).isDigit() ? "Device" + it.key() : it.key(), it.value());
    }
    vSetCardsInUse(voInUse);
    QVX_Project oProject;
    QSettings oFile(sPath, QSettings::IniFormat);
    // Starts with a leftover record of type 1, which must be gone afterwards; the rows expecting
    // an empty list would fail otherwise.
    QList<ProjectCard> loCards{oCard(1)};
    QCOMPARE(oProject.bReadDevices(oFile, loCards), bResult);
    // Checked first, as the loop below indexes both lists with the same number.
    QCOMPARE(loCards.size(), loExpected.size());
    for (int i = 0; i < loCards.size(); ++i) {
        QVERIFY2(loCards.at(i) == loExpected.at(i), qPrintable(QString("record %1").arg(i)));
        // Equality ignores this field and the text, so both need a check of their own.
        QCOMPARE(loCards.at(i).dwLinkarType, loExpected.at(i).dwLinkarType);
        QCOMPARE(loCards.at(i).sMismatchText, loExpected.at(i).sMismatchText);
    }
}

// Matching first pairs records and cards exactly, each card serving one record. Records left over
// are then compared leniently with the free cards, which supplies a text but never turns the
// result into true. The last column lists the waveforms of the cards, in the order of the cards in
// use.
void QvxProjectCardsTest::matchDevices_data()
{
    QTest::addColumn<QList<ProjectCard>>("loCards");
    QTest::addColumn<QVector<InUse>>("voInUse");
    QTest::addColumn<bool>("bLegacy");
    QTest::addColumn<bool>("bResult");
    QTest::addColumn<QStringList>("lsTexts");
    QTest::addColumn<QList<uint32_t>>("ldwWaveforms");

    const InUse oDemo{0x074440, 0x3, 0, 512, true, 100000};
    const InUse oReal{0x074440, 0x3, 0, 512, false, 5000};
    // Both cards fit both records, so they pair in order. The first record meets the real card,
    // whose waveform stays 1 in spite of the recorded 4; the second gives its 5 to the demo card.
    QTest::newRow("exact pass gives a demo card the recorded waveform")
        << QList<ProjectCard>{oCard(0x074440, 0x3, 0, 512, 1, 4), oCard(0x074440, 0x3, 0, 512, 2, 5)}
        << QVector<InUse>{oReal, oDemo} << false << true << QStringList{"", ""} << QList<uint32_t>{1, 5};
    QTest::newRow("records in another order than the cards")
        << QList<ProjectCard>{oCard(0x076621, 0x1), oCard(0x074440, 0x3)}
        << QVector<InUse>{oDemo, {0x076621, 0x1, 0, 512, true, 100001}} << false << true << QStringList{"", ""}
        << QList<uint32_t>{1, 1};
    // 0x1 recorded against 0x3 installed fails the exact pass and fits the lenient one. The result
    // stays false, the recorded waveform 6 is not handed over, and the fit leaves an empty text.
    QTest::newRow("a lenient fit changes nothing but the text")
        << QList<ProjectCard>{oCard(0x074440, 0x1, 0, 256, 0, 6)} << QVector<InUse>{oDemo} << false << false
        << QStringList{""} << QList<uint32_t>{1};
    // The second record lacks bit 2, but no free card is left to compare it with, so its text
    // stays empty.
    QTest::newRow("the only card is taken by the exact pass")
        << QList<ProjectCard>{oCard(0x074440, 0x3), oCard(0x074440, 0x7)} << QVector<InUse>{oDemo} << false << false
        << QStringList{"", ""} << QList<uint32_t>{1};
    // The second record is compared with the two free cards in turn. The first gives a type
    // mismatch, which the second replaces: 0x7 without 0x3 leaves bit 2. Its memory would not fit
    // either, but features are checked earlier.
    QTest::newRow("a record fitting no card: text of the last card left")
        << QList<ProjectCard>{oCard(0x074440, 0x3), oCard(0x074440, 0x7, 0, 4096)}
        << QVector<InUse>{oDemo, {0x076621, 0x1, 0, 512, true, 100001}, {0x074440, 0x3, 0, 512, false, 9}} << false
        << false << QStringList{"", "missing feature(s)\n\t- Digital Inputs/Outputs"} << QList<uint32_t>{1, 1, 1};
    // Both legacy series, 1 and 2, are compared as series 3. The second record then fails on
    // memory, 4096 MB against 512, and that text must arrive in the caller's list although the
    // conversion leaves the record's type alone.
    QTest::newRow("legacy conversion, text reaches its record")
        << QList<ProjectCard>{oCard(0x014440, 0x3), oCard(0x024440, 0x3, 0, 4096)}
        << QVector<InUse>{{0x034440, 0x3, 0, 512, true, 100000}, {0x034440, 0x3, 0, 512, false, 9}} << true << false
        << QStringList{"", "memory mismatch\n\t- setup uses 4096 MB"} << QList<uint32_t>{1, 1};
    QTest::newRow("no cards in use")
        << QList<ProjectCard>{oCard(0x074440, 0x3)} << QVector<InUse>{} << false << false << QStringList{""}
        << QList<uint32_t>{};
}

void QvxProjectCardsTest::matchDevices()
{
    QFETCH(QList<ProjectCard>, loCards);
    QFETCH(QVector<InUse>, voInUse);
    QFETCH(bool, bLegacy);
    QFETCH(bool, bResult);
    QFETCH(QStringList, lsTexts);
    QFETCH(QList<uint32_t>, ldwWaveforms);

    vSetCardsInUse(voInUse);
    QVX_Project oProject;
    QList<ProjectCard> loList = loCards;
    QCOMPARE(oProject.bMatchDevices(loList, bLegacy), bResult);
    // The leading "::" is needed, as the fetched column of the same name hides the helper function
    // here.
    QCOMPARE(::lsTexts(loList), lsTexts);
    // The records themselves are not changed, not even by the conversion.
    for (int i = 0; i < loList.size(); ++i)
        QVERIFY(loList.at(i) == loCards.at(i));
    QList<uint32_t> ldwGot;
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // Reads the waveforms from the settings, since matching changes the cards in use and not the
    // records.
    for (uint32_t d = 0; d < poSettings->dwGetDeviceCount(); ++d)
        ldwGot << poSettings->poGetDevice(d)->m_dwDemoWaveform;
    QCOMPARE(ldwGot, ldwWaveforms);
}

QTEST_MAIN(QvxProjectCardsTest)
#include "qvxprojectcards_test.moc"
