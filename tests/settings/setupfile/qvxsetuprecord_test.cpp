// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory setup record: its lookups beyond the lists, its clearing,
// the top-level keys of a setup file, the version check, the order of
// numbered groups and the caps on counts read from a file.
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <functional>

#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "settings/setupfile/setupfilelimits.h"
#include "settings/setupfile/setuprecord.h"

namespace {
// The first word of an engine block, which the record stores as given.
template <typename T>
uint32_t dwFirstWord(const T& oBlock)
{
    uint32_t dw = 0;
    // Copying the bytes avoids reading the block through a pointer of another type. The block must
    // be plain data of at least four bytes.
    std::memcpy(&dw, &oBlock, sizeof dw);
    return dw;
}

// The counterpart of dwFirstWord: makes an engine block that can be recognised later by its first
// word, without knowing the names of its fields.
template <typename T>
T oMarked(uint32_t dwMark)
{
    // The braces set the block to zero first, so the mark is the sole content and a default block
    // reads as mark 0.
    T o{};
    std::memcpy(&o, &dwMark, sizeof dwMark);
    return o;
}

// Collects the top-level keys from the raw text of a setup file, in file order. Going past
// QSettings shows what is really stored and where it stands.
QStringList lsFileKeys(const QString& sPath)
{
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly))
        return {};
    QStringList ls;
    // Lines before the first heading would count as top level too; after that each heading decides
    // anew, and just [General], where QSettings puts keys without a group, switches it on.
    bool bTopLevel = true;
    for (const QByteArray& oLine : oFile.readAll().split('\n')) {
        if (oLine.startsWith('['))
            bTopLevel = oLine.trimmed() == "[General]";
        const int i = oLine.indexOf('=');
        // A line needs at least one character before its first equals sign to count as a key.
        // Headings are excluded by themselves because a group name could contain an equals sign.
        if (i > 0 && bTopLevel && !oLine.startsWith('['))
            ls.append(QString::fromUtf8(oLine.left(i)));
    }
    return ls;
}
}  // namespace

// The cases share the process-wide QVX_Settings object, and there is no cleanup step between them.
// A case that sets a project or reads a file therefore has to put the project and the setup file
// version back itself.
class QVX_SetupRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lookupsBeyondTheLists_data();
    void lookupsBeyondTheLists();
    void clearEmptiesEveryList();
    void topLevelKeysOutsideAndInsideProject();
    void accessListNameRules_data();
    void accessListNameRules();
    void versionCheck_data();
    void versionCheck();
    void numberedGroupsInNumberOrder();
    void countsAreCapped_data();
    void countsAreCapped();
};

// Each row fills the record with two cards' worth (entries of card 1 only
// for the channel lists, card 0 has one channel) and asks at an index: the
// value found (0 = default) and the found flag.
void QVX_SetupRecordTest::lookupsBeyondTheLists_data()
{
    // lDevice matters for the channel lookups alone; the lookups with one entry per card ignore it
    // and take lIndex as the card.
    QTest::addColumn<QString>("sLookup");
    QTest::addColumn<int>("lDevice");
    QTest::addColumn<int>("lIndex");
    QTest::addColumn<uint32_t>("dwExpected");
    QTest::addColumn<bool>("bFound");

    // Two cards are filled, so index 1 is the last valid one and gives 20, while 2 is the first
    // beyond the end. 65535 is the largest index a 16-bit parameter can carry.
    for (const char* psz : {"device", "timestamp", "chmask", "clk", "mem", "trig", "pulsegen"}) {
        QTest::addRow("%s inside", psz) << psz << 0 << 1 << 20u << true;
        QTest::addRow("%s at length", psz) << psz << 0 << 2 << 0u << false;
        QTest::addRow("%s far beyond", psz) << psz << 0 << 65535 << 0u << false;
    }
    // Channel lists are nested, so both levels can be exceeded: card 0 exists but has no channel
    // 1, card 1 has no channel 2, and card 2 does not exist at all.
    for (const char* psz : {"ai", "di", "ao", "do"}) {
        QTest::addRow("%s inside", psz) << psz << 1 << 1 << 20u << true;
        QTest::addRow("%s short inner list", psz) << psz << 0 << 1 << 0u << false;
        QTest::addRow("%s inner length", psz) << psz << 1 << 2 << 0u << false;
        QTest::addRow("%s device beyond", psz) << psz << 2 << 0 << 0u << false;
    }
}

void QVX_SetupRecordTest::lookupsBeyondTheLists()
{
    QFETCH(QString, sLookup);
    QFETCH(int, lDevice);
    QFETCH(int, lIndex);

    SetupRecord oRecord;
    // The first pass marks the entries of card 0 with 10, the second those of card 1 with 20.
    // Neither mark is 0, because 0 stands for a default entry in the checks.
    for (uint32_t dw : {10u, 20u}) {
        DeviceSetup oDevice;
        oDevice.dwSN = dw;
        oRecord.vAddDeviceSetup(oDevice);
        oRecord.vAddTimestampSetup(oMarked<ST_QVXE_TIMESTAMPSET>(dw));
        oRecord.vAddChMaskSetup(oMarked<ST_QVXE_CHMASKSET>(dw));
        oRecord.vAddClkSetup(oMarked<ST_QVXE_CLKSET>(dw));
        oRecord.vAddMemSetup(oMarked<ST_QVXE_MEMSET>(dw));
        TrigSetup oTrig;
        oTrig.dwTrigStyle = dw;
        oRecord.vAddTrigSetup(oTrig);
        PulseGenSetup oPulse;
        oPulse.dwEnableMask = dw;
        oRecord.vAddPulseGenSetup(oPulse);
        // Card 1 has two channels of each kind, card 0 only one.
        auto vAddChannels = [&](uint16_t wDevice, const QString& sName) {
            AIChannelSetup oAI;
            oAI.sName = sName;
            oRecord.vAddAIChannelSetup(wDevice, oAI);
            DIChannelSetup oDI;
            oDI.sName = sName;
            oRecord.vAddDIChannelSetup(wDevice, oDI);
            AOChannelSetup oAO;
            oAO.sName = sName;
            oRecord.vAddAOChannelSetup(wDevice, oAO);
            DOChannelSetup oDO;
            oDO.sName = sName;
            oRecord.vAddDOChannelSetup(wDevice, oDO);
        };
        // In the first pass card 1 receives a channel before card 0 has any, so adding must extend
        // the outer list up to the given card and not just append to it.
        vAddChannels(1, QString::number(dw));
        // Limits card 0 to one channel, named 10, which makes its inner list shorter than that of
        // card 1.
        if (dw == 10)
            vAddChannels(0, QStringLiteral("10"));
    }

    const uint16_t w = static_cast<uint16_t>(lIndex);
    const uint16_t wDevice = static_cast<uint16_t>(lDevice);
    // Starts as true so that a channel lookup has to set it to false itself for a missing entry;
    // an untouched flag would fail those rows.
    bool bFound = true;
    uint32_t dwGot = 0;
    // The card lookups return no flag, so a mark of 0 counts as not found. The channel lookups
    // report through bFound, and the empty name of a default channel converts to 0. Mind two
    // names: the channel masks come from oGetDeviceSetupBlock and the digital outputs from
    // oGetChannelSetupBlock.
    const QMap<QString, std::function<void()>> mapLookups = {
        {"device", [&] { dwGot = oRecord.oGetDeviceSetup(static_cast<uint32_t>(lIndex)).dwSN; bFound = dwGot != 0; }},
        {"timestamp", [&] { dwGot = dwFirstWord(oRecord.oGetTimestampSetup(w)); bFound = dwGot != 0; }},
        {"chmask", [&] { dwGot = dwFirstWord(oRecord.oGetDeviceSetupBlock(w)); bFound = dwGot != 0; }},
        {"clk", [&] { dwGot = dwFirstWord(oRecord.oGetClkSetup(w)); bFound = dwGot != 0; }},
        {"mem", [&] { dwGot = dwFirstWord(oRecord.oGetMemSetup(w)); bFound = dwGot != 0; }},
        {"trig", [&] { dwGot = oRecord.oGetTrigSetup(w).dwTrigStyle; bFound = dwGot != 0; }},
        {"pulsegen", [&] { dwGot = oRecord.oGetPulseGenSetup(w).dwEnableMask; bFound = dwGot != 0; }},
        {"ai", [&] { dwGot = oRecord.oGetAIChannelSetup(wDevice, w, bFound).sName.toUInt(); }},
        {"di", [&] { dwGot = oRecord.oGetDIChannelSetup(wDevice, w, bFound).sName.toUInt(); }},
        {"ao", [&] { dwGot = oRecord.oGetAOChannelSetup(wDevice, w, bFound).sName.toUInt(); }},
        {"do", [&] { dwGot = oRecord.oGetChannelSetupBlock(wDevice, w, bFound).sName.toUInt(); }},
    };
    // The names in the data rows must match the keys of the map. An unknown one yields an empty
    // function, and calling that throws.
    mapLookups.value(sLookup)();
    QTEST(dwGot, "dwExpected");
    QTEST(bFound, "bFound");
}

void QVX_SetupRecordTest::clearEmptiesEveryList()
{
    // Each list checked below gets at least one entry first, since an empty list would pass the
    // check even if vClear left it out.
    SetupRecord oRecord;
    // The mark 7 and the path set next are there for the opposite reason: they must still be
    // present after the clearing.
    oRecord.oModeSetup = oMarked<ST_QVXE_MODESET>(7);
    oRecord.sDirectDriverAccessFile = QStringLiteral("/x/s.qvxcfg.dda");
    oRecord.vAddDeviceSetup(DeviceSetup{});
    oRecord.vAddTrigSetup(TrigSetup{});
    oRecord.vAddPulseGenSetup(PulseGenSetup{});
    oRecord.vAddTimestampSetup(ST_QVXE_TIMESTAMPSET{});
    oRecord.vAddChMaskSetup(ST_QVXE_CHMASKSET{});
    oRecord.vAddClkSetup(ST_QVXE_CLKSET{});
    oRecord.vAddMemSetup(ST_QVXE_MEMSET{});
    // Card 3 is used without cards 0 to 2, so the outer list also holds empty inner lists, and
    // clearing has to remove these as well.
    oRecord.vAddAIChannelSetup(3, AIChannelSetup{});
    oRecord.vAddDIChannelSetup(0, DIChannelSetup{});
    oRecord.vAddAOChannelSetup(0, AOChannelSetup{});
    oRecord.vAddDOChannelSetup(0, DOChannelSetup{});
    oRecord.voDigitalBusSetups.append(DigitalBusSetup{});
    oRecord.voCalculationSetups.append(CalcJobSetup{});
    oRecord.vAddPlugInSetup(PlugInSetup{});
    oRecord.oProgramSettings.oEngineSettings.insert(QStringLiteral("x"), 1);

    oRecord.vClear();
    QVERIFY(oRecord.voPlugInSetups.isEmpty());
    QVERIFY(oRecord.voDeviceSetups.isEmpty() && oRecord.voTrigSetups.isEmpty() && oRecord.voPulseGenSetups.isEmpty());
    QVERIFY(oRecord.voTimestampSetups.isEmpty() && oRecord.voChMaskSetups.isEmpty() && oRecord.voClkSetups.isEmpty()
            && oRecord.voMemSetups.isEmpty());
    QVERIFY(oRecord.voAIChannelSetups.isEmpty() && oRecord.voDIChannelSetups.isEmpty()
            && oRecord.voAOChannelSetups.isEmpty() && oRecord.voDOChannelSetups.isEmpty());
    QVERIFY(oRecord.voDigitalBusSetups.isEmpty());
    QVERIFY(oRecord.voCalculationSetups.isEmpty());
    QVERIFY(oRecord.oProgramSettings.oEngineSettings.isEmpty());
    // What a read or gather replaces whole stays.
    QCOMPARE(dwFirstWord(oRecord.oModeSetup), 7u);
    QCOMPARE(oRecord.sDirectDriverAccessFile, QStringLiteral("/x/s.qvxcfg.dda"));
}

// Writes a record with empty lists and checks the exact set of top-level keys, then their values,
// first without a project and then within one.
void QVX_SetupRecordTest::topLevelKeysOutsideAndInsideProject()
{
    QTemporaryDir oDir;
    QVERIFY(oDir.isValid());
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // The engine version comes from the settings object and not from the record, so it is set
    // before the file is written.
    poSettings->vSetEngineVersion(QStringLiteral("E 1.2"));
    const QString sPath = oDir.path() + "/s.qvxcfg";

    SetupRecord oRecord;
    oRecord.sDirectDriverAccessFile = QStringLiteral("/x/y/s.qvxcfg.dda");
    {
        // The object lives in a block of its own because its destructor writes the pending keys to
        // disk, and lsFileKeys reads the raw file right after.
        QSettings oFile(sPath, QSettings::IniFormat);
        oRecord.vWriteSetup(oFile, true);
    }
    // The settings library orders the keys of a section itself; what counts
    // is that these and no others stand at the top level.
    QStringList lsKeys = lsFileKeys(sPath);
    lsKeys.sort();
    // The card, plug-in, channel and bus counts stand there too (all 0 here).
    QCOMPARE(lsKeys, QStringList({"DirectDriverAccess", "NrAISet", "NrAOSet", "NrChMaskSet", "NrClkSet", "NrDISet",
                                  "NrDOSet", "NrDevices", "NrDigitalBusSet", "NrMemSet",
                                  "NrPlugIns", "NrPulseGenSet", "NrTimestampSet", "NrTrigSet", "QVX_Info_OS",
                                  "QVX_Info_Vers", "QVX_Info_VersDrvKernel", "QVX_Info_VersDrvLib",
                                  "QVX_Info_VersEngine", "SetupFileVersion"}));
    {
        QSettings oFile(sPath, QSettings::IniFormat);
        QCOMPARE(oFile.value("SetupFileVersion").toInt(), 5015);
        QCOMPARE(oFile.value("QVX_Info_Vers").toString(), QVX_Settings::sGetVersion() + " (64bit)");
        QCOMPARE(oFile.value("QVX_Info_VersEngine").toString(), QStringLiteral("E 1.2"));
        QCOMPARE(oFile.value("QVX_Info_OS").toString(),
                 QSysInfo::prettyProductName() + " (" + QSysInfo::currentCpuArchitecture() + ")");
        QCOMPARE(oFile.value("DirectDriverAccess").toString(), QStringLiteral("/x/y/s.qvxcfg.dda"));
        SetupRecord oRead;
        oRead.vReadSetup(oFile);
        QCOMPARE(oRead.sDirectDriverAccessFile, QStringLiteral("/x/y/s.qvxcfg.dda"));
        // Reading has an effect beyond the record: it stores the file's version in the shared
        // settings object.
        QCOMPARE(poSettings->dwGetSetupFileVersion(), 5015u);
    }

    // Inside a project only the name travels, and it is read back from the
    // project's setups folder.
    QVX_Project oProject;
    // The project folder is p below the temporary folder and is never created; the expected path
    // follows from the name of the project file alone.
    oProject.oGetData().bOpen = true;
    oProject.oGetData().sFilePath = oDir.path() + "/p/proj.qvxprj";
    poSettings->vSetProject(&oProject);
    {
        QSettings oFile(sPath, QSettings::IniFormat);
        // Removes the keys of the first write, so that the bare name checked next can come only
        // from the write within the project.
        oFile.clear();
        oRecord.vWriteSetup(oFile, true);
    }
    {
        QSettings oFile(sPath, QSettings::IniFormat);
        QCOMPARE(oFile.value("DirectDriverAccess").toString(), QStringLiteral("s.qvxcfg.dda"));
        // A version other than the current one, so the check below can tell the number read from
        // this file from the 5015 left by the earlier read. The change is read through the same
        // object and needs no sync.
        oFile.setValue("SetupFileVersion", 4000);
        SetupRecord oRead;
        oRead.vReadSetup(oFile);
        QCOMPARE(oRead.sDirectDriverAccessFile, oDir.path() + "/p/setups/s.qvxcfg.dda");
        // The version read is kept for the groups whose form depends on it.
        QCOMPARE(poSettings->dwGetSetupFileVersion(), 4000u);
    }
    // The project is a local variable and ends with this function, so the shared settings must let
    // go of it.
    poSettings->vSetProject(nullptr);
    // The 4000 taken from the file would otherwise stay in force for the cases that follow.
    poSettings->vSetSetupFileVersion(QVX_Settings::kSetupFileVersion);
}

// The stored name of the register list is outside input: only a ".dda"
// name is taken, and inside a project only a bare name.
void QVX_SetupRecordTest::accessListNameRules_data()
{
    // The same stored text can be right outside a project and wrong inside one: a full path to a
    // .dda file is kept in the first case and gives an empty text in the second, where the name is
    // completed with the setups folder.
    QTest::addColumn<bool>("bProject");
    QTest::addColumn<QString>("sStored");
    QTest::addColumn<QString>("sExpected");  // %1 the project folder
    QTest::newRow("full path") << false << "/x/s.qvxcfg.dda" << "/x/s.qvxcfg.dda";
    QTest::newRow("not a list") << false << "/etc/passwd" << "";
    QTest::newRow("empty") << false << "" << "";
    QTest::newRow("project name") << true << "s.qvxcfg.dda" << "%1/setups/s.qvxcfg.dda";
    QTest::newRow("project climbs out") << true << "../../x.dda" << "";
    QTest::newRow("project full path") << true << "/tmp/x.dda" << "";
    QTest::newRow("project not a list") << true << "s.sh" << "";
}

void QVX_SetupRecordTest::accessListNameRules()
{
    QFETCH(bool, bProject);
    QFETCH(QString, sStored);
    QFETCH(QString, sExpected);
    QTemporaryDir oDir;
    QVX_Project oProject;
    oProject.oGetData().bOpen = true;
    oProject.oGetData().sFilePath = oDir.path() + "/p/proj.qvxprj";
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // The project object exists for every row, but the settings see it just in the rows that ask
    // for it.
    poSettings->vSetProject(bProject ? &oProject : nullptr);
    QSettings oFile(oDir.path() + "/s.qvxcfg", QSettings::IniFormat);
    oFile.setValue("DirectDriverAccess", sStored);
    SetupRecord oRead;
    oRead.vReadSetup(oFile);
    // The project and the version are put back before the comparison, because a failing QCOMPARE
    // returns at once and would leave a pointer to the destroyed project behind.
    poSettings->vSetProject(nullptr);
    poSettings->vSetSetupFileVersion(QVX_Settings::kSetupFileVersion);
    // The folder is filled in only where the placeholder occurs, as QString::arg prints a warning
    // for a text without one.
    QCOMPARE(oRead.sDirectDriverAccessFile, sExpected.contains("%1") ? sExpected.arg(oDir.path() + "/p") : sExpected);
}

void QVX_SetupRecordTest::versionCheck_data()
{
    // The limit lies between 5015, the current version, which loads, and 5016, which does not.
    // Older files and files without a version load; the last row is the largest signed 32-bit
    // number.
    QTest::addColumn<QByteArray>("oLine");
    QTest::addColumn<bool>("bLoads");
    QTest::newRow("newer") << QByteArray("SetupFileVersion=5016\n") << false;
    QTest::newRow("same") << QByteArray("SetupFileVersion=5015\n") << true;
    QTest::newRow("old") << QByteArray("SetupFileVersion=1\n") << true;
    QTest::newRow("none") << QByteArray() << true;
    QTest::newRow("far newer") << QByteArray("SetupFileVersion=2147483647\n") << false;
}

void QVX_SetupRecordTest::versionCheck()
{
    QFETCH(QByteArray, oLine);
    QTemporaryDir oDir;
    QFile oFile(oDir.path() + "/v.qvxcfg");
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    // The window state gives the file a key even in the row without a version, so that row tests a
    // missing version and not an empty file.
    oFile.write("[General]\n" + oLine + "MainWindowState=@ByteArray(x)\n");
    // The text has to be on disk before QSettings opens the same path.
    oFile.close();
    QSettings oSettings(oFile.fileName(), QSettings::IniFormat);
    QTEST(SetupRecord::bCheckFileVersion(oSettings), "bLoads");
}

void QVX_SetupRecordTest::numberedGroupsInNumberOrder()
{
    // The names are out of order and include near misses: one without a number, one in lower case,
    // one with a letter after the number and one with text in front. Of these just the last,
    // OldAnalogDisplay3, belongs to the result.
    const QStringList lsGroups = {"AnalogDisplay10", "FFTDisplay0", "AnalogDisplay2", "AnalogDisplay",
                                  "OldAnalogDisplay3", "AnalogDisplay1", "analogdisplay4", "DeviceSettings0",
                                  "AnalogDisplay3x"};
    // More after the number has no place in the order (it read as 0).
    QTest::ignoreMessage(QtWarningMsg, "Setup file: group AnalogDisplay3x has no number at its end; it is ignored");
    // The groups are ordered by the value of the number, giving 1, 2, 3, 10, and a prefix before
    // the name does not influence the place. The warning announced above must really appear,
    // otherwise QTest fails the case.
    QCOMPARE(SetupRecord::oGetNumberedGroups(lsGroups, "AnalogDisplay"),
             QStringList({"AnalogDisplay1", "AnalogDisplay2", "OldAnalogDisplay3", "AnalogDisplay10"}));
    QCOMPARE(SetupRecord::oGetNumberedGroups(lsGroups, "FFTDisplay"), QStringList({"FFTDisplay0"}));
    QVERIFY(SetupRecord::oGetNumberedGroups(lsGroups, "XYDisplay").isEmpty());
    // Compared as text, 10 would come before 9. The reverse call must be false, as sorting needs a
    // strict order.
    QVERIFY(SetupRecord::bGroupNumberLess("AnalogDisplay9", "AnalogDisplay10"));
    QVERIFY(!SetupRecord::bGroupNumberLess("AnalogDisplay10", "AnalogDisplay9"));
}

void QVX_SetupRecordTest::countsAreCapped_data()
{
    // The count is a 64-bit number so that 4000000000 and negative values arrive unchanged and are
    // not bent into a valid count beforehand.
    QTest::addColumn<qint64>("llCount");
    QTest::addColumn<uint32_t>("dwCap");
    QTest::addColumn<uint32_t>("dwExpected");
    QTest::addColumn<bool>("bRefused");  // the read notes it, and the load refuses the file
    QTest::newRow("below") << qint64(3) << QVX_SetupFileLimits::kMaxCards << 3u << false;
    // The limit itself is still allowed: 288 cards are returned as 288 and not noted, whereas a
    // larger count is cut to 288 and noted.
    QTest::newRow("at cap") << qint64(288) << QVX_SetupFileLimits::kMaxCards << 288u << false;
    QTest::newRow("4e9 cards") << qint64(4000000000LL) << QVX_SetupFileLimits::kMaxCards << 288u << true;
    QTest::newRow("4e9 lines") << qint64(4000000000LL) << QVX_SetupFileLimits::kMaxDigitalChannels << 1024u << true;
    // A negative count gives 0 entries, which looks like an empty list, so it is noted as well to
    // keep the two apart.
    QTest::newRow("negative") << qint64(-1) << QVX_SetupFileLimits::kMaxListEntries << 0u << true;
}

void QVX_SetupRecordTest::countsAreCapped()
{
    QFETCH(qint64, llCount);
    QFETCH(uint32_t, dwCap);
    QFETCH(bool, bRefused);
    // The noted count is kept between calls and not tied to an object, so each row must start a
    // new read or it would see the note of the row before.
    QVX_SetupFileLimits::vStartRead();
    QTEST(QVX_SetupFileLimits::dwCapCount(llCount, dwCap, QStringLiteral("Group/Count")), "dwExpected");
    // A second bad count does not replace the first.
    QVX_SetupFileLimits::dwCapCount(-5, dwCap, QStringLiteral("Other"));
    // Rows with a refused count must still show that first one. In the other rows nothing was
    // noted before, so the call with -5 is the first bad count and appears under its own key,
    // Other.
    const QVX_SetupFileLimits::BadCount oBad = QVX_SetupFileLimits::oBadCount();
    QCOMPARE(oBad.sKey, bRefused ? QString("Group/Count") : QString("Other"));
    QCOMPARE(oBad.llValue, bRefused ? llCount : qint64(-5));
    QCOMPARE(oBad.dwCap, dwCap);
}

QTEST_GUILESS_MAIN(QVX_SetupRecordTest)
#include "qvxsetuprecord_test.moc"
