// SPDX-License-Identifier: GPL-3.0-or-later
// The view-state groups of a setup file (main window, channel trees, info
// panel, jump-to-location window) and the setup pages' groups: every part
// written and read back equal, with and without the hardware groups; every
// key a file holds reaches the record; hand-written groups with their
// defaults, gaps and placeholders; reading twice; and a hostile file whose
// counts, texts and byte arrays are cut.
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>

#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "settings/setupfile/setupfilelimits.h"
#include "settings/setupfile/setuprecord.h"

namespace {

// Puts a record on disk. Settings opened on an existing file add to its keys, so the old file goes
// first, or groups of an earlier row would survive. The sync writes everything out before another
// object reads the path. bHardware decides whether the setup pages' groups are written at all.
void vWrite(const SetupRecord& oRecord, const QString& sPath, bool bHardware)
{
    QFile::remove(sPath);
    QSettings oFile(sPath, QSettings::IniFormat);
    oRecord.vWriteSetup(oFile, bHardware);
    oFile.sync();
}

// Reads into a record fresh from its constructor, with no vClear before, so the result depends on
// nothing but the file and the defaults.
SetupRecord oRead(const QString& sPath)
{
    QSettings oFile(sPath, QSettings::IniFormat);
    SetupRecord o;
    o.vReadSetup(oFile);
    return o;
}

// Each case writes a file of its own: the settings library keeps what it
// read of a path and trusts it while size and time stamp look unchanged.
SetupRecord oReadText(const QString& sPath, const QByteArray& baText)
{
    // There is no error return: if the file cannot be written in full, the caller gets an unfilled
    // record, which is not the same as the reader's defaults for a file without groups.
    QFile oOut(sPath);
    if (!oOut.open(QIODevice::WriteOnly | QIODevice::Truncate) || oOut.write(baText) != baText.size())
        return {};
    oOut.close();
    return oRead(sPath);
}

// Lets flags be written as 0 and 1, so that a pattern can be read off: {0, 1} is a closed first
// and an open second entry.
std::vector<bool> vbFlags(std::initializer_list<int> l)
{
    std::vector<bool> vb;
    for (int i : l)
        vb.push_back(i != 0);
    return vb;
}

// Every part away from the reader's defaults and from the record's own.
SetupRecord oFullRecord()
{
    SetupRecord o;
    MainDialogState& m = o.oMainDialogState;
    // A negative position and a width above the signed 32-bit range show that the sign and the
    // upper half of the range survive the text form.
    m.lX = -1200;
    m.lY = 33;
    m.dwWidth = 0xFFFFFFF0u;
    m.dwHeight = 1;
    m.dwWinState = 2;
    m.lActiveDisplayIndex = 3;
    m.voDisplayTypes = {5, 0, 0, 4, 1, 3, 2};

    ChannelDialogState& c = o.oChannelDialogState;
    c.bAIGroupExpanded = false;
    c.bImportGroupExpanded = false;
    c.bDigitalNodeExpanded = false;
    c.lWidthChannels = 301;
    // 0 stands for a hidden column and must come back as 0, not as the default width 60.
    c.lWidthRange = 0;
    c.lWidthOffset = 71;
    c.lWidthColor = 21;
    c.lWidthPath = 0;
    c.lWidthTerm = 44;
    c.lWidthType = 45;
    c.lWidthCoupling = 46;
    c.lWidthBWLimit = 47;
    c.lWidthDigiBits = 0;
    // The largest width the reader accepts; the hand-written rows show 16385 falling back to the
    // default.
    c.lWidthThreshold = 16384;
    c.vbAICardExpanded = vbFlags({0, 1});
    c.vbAIChannelExpanded = vbFlags({1, 0, 0, 1, 0});
    c.vbDICardExpanded = vbFlags({0});
    c.vbDIChannelExpanded = {};
    c.vbBusExpanded = vbFlags({0, 0, 1});
    // The placeholder is stored as it stands, not resolved. The next path has a non-ASCII letter,
    // a semicolon and an equals sign, which the INI text must carry unharmed.
    c.oFileNodeExpanded.insert(QStringLiteral("QVX_PRJ_IMPORT_DIR/sub/run 1.qvxdat"), false);
    c.oFileNodeExpanded.insert(QString::fromUtf8("/data/Messung \xc2\xb5V;a=b.qvxdat"), true);
    c.oFileNodeExpanded.insert(QStringLiteral("/data/z.wav"), false);

    OutputChannelSetup& u = o.oChannelDialogOutputState;
    u.bDOGroupExpanded = false;
    u.lWidthChannels = 0;
    u.lWidthAssignedCh = 101;
    u.lWidthOutputLow = 71;
    u.lWidthOutputHigh = 72;
    u.lWidthOutput = 0;
    u.lWidthOffset = 61;
    u.lWidthFilter = 102;
    u.lWidthOutputType = 81;
    u.lWidthStopLevel = 62;
    u.lWidthOutputEnable = 63;
    u.vbAOCardExpanded = vbFlags({0});
    u.vbAOChannelExpanded = vbFlags({0, 1, 0});
    u.vbDOCardExpanded = vbFlags({1, 0});
    u.vbDOChannelExpanded = vbFlags({0, 0, 0, 0});

    InfoDialogState& i = o.oInfoDialogState;
    i.bSelectMode = true;
    for (int g = 0; g < InfoDialogState::GroupCount; ++g) {
        i.abExpanded[g] = g % 2;
        i.abHidden[g] = g % 3 == 0;
    }
    // The types get 1, 2 or 3 entries by t % 3, so type 0 has one, type 1 two and type 2 three.
    // Ids are 10 * t + n, so an entry read into the wrong type or place is noticed: type 2 holds
    // 20, 21 and 22. readTwice counts on those three.
    for (int t = 0; t < InfoDialogState::kDisplayTypes; ++t) {
        for (int n = 0; n <= t % 3; ++n) {
            InfoDisplayItemState e;
            e.lDisplayId = 10 * t + n;
            e.bDisplayExpanded = n == 0;
            e.bCursorBExpanded = true;
            e.bCursorBAHidden = t == 5;
            e.bCursorAHidden = n == 1;
            i.avoDisplays[t].append(e);
        }
    }

    o.oDigJumpToLocDialogState = {false, -40, 5000, 321, 123};

    // Every field of both mode records a value of its own, distinct from
    // every default (and the average pages distinct from their multi pages).
    ModeInputSetup& mi = o.oModeInputDialogState;
    int64_t llNext = 100;
    // Each call steps the counter by 7: 107, 114, 121 and so on. The numbers stay in the hundreds,
    // so the casts to int32_t below lose nothing, and none equals a default such as 1000 or 4096.
    auto n64 = [&llNext]() { return llNext += 7; };
    mi.IndivSetting = true;
    mi.LockPreStdSingle = mi.LockPostStdMulti = mi.LockPreFIFOMulti = true;
    mi.LockPostStdAvg = mi.LockPreStdBoxcar = mi.LockPostFIFOAvg = mi.LockPreFIFOBoxcar = true;
    mi.SampleTimeState = 1;
    mi.MemStdSingle = 1LL << 40;
    mi.PreStdSingle = n64();
    mi.SampleTimeStateMulti = 1;
    mi.SegmentStdMulti = n64();
    mi.PreStdMulti = n64();
    mi.NumSegmentsStdMulti = int32_t(n64());
    mi.ABADividerStdMulti = int32_t(n64());
    mi.SampleTimeStateGate = 1;
    mi.MemStdGate = n64();
    mi.PreStdGate = n64();
    mi.PostStdGate = n64();
    // The averaging pages fall back to the multi page, whose state is 1 here. Storing 0 proves
    // that the page's own key was read.
    mi.SampleTimeStateStdAvg = 0;
    mi.SegmentStdAvg = n64();
    mi.PreStdAvg = n64();
    mi.NumSegmentsStdAvg = int32_t(n64());
    mi.NumAveragesStdAvg = int32_t(n64());
    mi.SampleTimeStateStdBoxcar = 0;
    mi.SegmentStdBoxcar = n64();
    mi.PreStdBoxcar = n64();
    mi.NumSegmentsStdBoxcar = int32_t(n64());
    mi.NumAveragesStdBoxcar = int32_t(n64());
    mi.SampleTimeStateFIFO = 1;
    mi.MemFIFOSingle = n64();
    mi.PreFIFOSingle = n64();
    mi.SampleTimeStateFIFOMonitor = 1;
    mi.MemFIFOSingleMonitor = n64();
    mi.PreFIFOSingleMonitor = n64();
    mi.SampleTimeStateFIFOMulti = 1;
    mi.SegmentFIFOMulti = n64();
    mi.PreFIFOMulti = n64();
    mi.NumSegmentsFIFOMulti = 1LL << 33;
    mi.ABADividerFIFOMulti = int32_t(n64());
    mi.SampleTimeStateFIFOGate = 1;
    mi.NumGatesFIFOGate = int32_t(n64());
    mi.PreFIFOGate = n64();
    mi.PostFIFOGate = -n64();
    mi.SegmentFIFOAvg = n64();
    mi.PreFIFOAvg = n64();
    mi.NumSegmentsFIFOAvg = int32_t(n64());
    mi.NumAveragesFIFOAvg = int32_t(n64());
    mi.SampleTimeStateFIFOAvg = 0;
    mi.SegmentFIFOBoxcar = n64();
    mi.PreFIFOBoxcar = n64();
    mi.NumSegmentsFIFOBoxcar = int32_t(n64());
    mi.NumAveragesFIFOBoxcar = INT_MAX;
    mi.SampleTimeStateFIFOBoxcar = 0;

    ModeOutputSetup& mo = o.oModeOutputDialogState;
    mo.IndivSetting = true;
    // The counter goes on from the input fields, so no output field shares a number with them. All
    // listed members have to be int64_t for the pointer list to compile.
    for (int64_t* p : {&mo.MemStdSingle, &mo.MemStdContinuous, &mo.LoopsStdContinuous, &mo.MemStdSingleRestart,
                       &mo.LoopsStdSingleRestart, &mo.SegmentStdMulti, &mo.NumSegmentsStdMulti, &mo.LoopsStdMulti,
                       &mo.MemStdGate, &mo.LoopsStdGate, &mo.MemFIFOSingle, &mo.SegmentFIFOMulti,
                       &mo.NumSegmentsFIFOMulti, &mo.NumGatesFIFOGate})
        *p = n64();
    // Replaces the number the loop gave: the largest 64-bit value must not lose digits, as it
    // would on the way through a double.
    mo.MemFIFOSingle = LLONG_MAX;

    TriggerDialogSetup& tr = o.oTriggerDialogState;
    tr.lTabIndex = 2;
    tr.bANDMaskEnabled = true;
    tr.bORMaskEnabled = false;
    tr.lSampleTimeMode = 0;
    tr.bDirectUpdate = true;
    tr.oDeviceChTrigItems = {{QStringLiteral("M2i.4022 SN 100000"), true}, {QStringLiteral("M4i SN 2"), false}};
    // Quotes, a comma, an equals sign, a semicolon and a non-ASCII letter in one name test the
    // quoting of the INI text. The three lists have two rows, one row and none.
    tr.oDeviceExternTrigItems = {{QString::fromUtf8("Karte \xc3\xa4, \"1\" = ;"), true}};
    tr.oDevicePatternTrigItems = {};

    o.oTimestampTableDialogState.alWidths[0] = 0;
    o.oTimestampTableDialogState.alWidths[3] = 200;
    o.oTimestampTableDialogState.alWidths[7] = 0;
    o.oTimestampTableDialogState.alWidths[1] = 1;
    o.bPulseGenShowAsSignal = false;
    // Each byte value once, the zero byte included, so neither a terminator nor the text escapes
    // can shorten or change the state.
    for (int b = 0; b < 256; ++b)
        o.oNavigatorSplitter.append(static_cast<char>(b));
    o.oInfoSplitter = QByteArray(1000, '\xff');
    return o;
}

// The parts as text, for a message that names what differs.
QStringList lsDifferences(const SetupRecord& a, const SetupRecord& b)
{
    // The names equal the file's groups and come in a fixed order; an empty list means equal. The
    // result is only as good as each part's comparison operator: a field left out there is
    // invisible here, which everyKeyReachesTheRecord guards against.
    QStringList ls;
    if (a.oMainDialogState != b.oMainDialogState)
        ls << "MainDialog";
    if (a.oChannelDialogState != b.oChannelDialogState)
        ls << "ChannelDialog";
    if (a.oChannelDialogOutputState != b.oChannelDialogOutputState)
        ls << "ChannelDialogOutput";
    if (!(a.oInfoDialogState == b.oInfoDialogState))
        ls << "InfoDialog";
    if (a.oDigJumpToLocDialogState != b.oDigJumpToLocDialogState)
        ls << "DigJumpToLocDialog";
    if (a.oModeInputDialogState != b.oModeInputDialogState)
        ls << "ModeInputDialog";
    if (a.oModeOutputDialogState != b.oModeOutputDialogState)
        ls << "ModeOutputDialog";
    if (a.oTriggerDialogState != b.oTriggerDialogState)
        ls << "TriggerDialog";
    if (a.oTimestampTableDialogState != b.oTimestampTableDialogState)
        ls << "TimestampTableDialog";
    if (a.bPulseGenShowAsSignal != b.bPulseGenShowAsSignal)
        ls << "PulseGenDialog";
    if (a.oNavigatorSplitter != b.oNavigatorSplitter || a.oInfoSplitter != b.oInfoSplitter)
        ls << "ProjectDialog";
    return ls;
}

// Written in either mode. everyKeyReachesTheRecord walks this list and the next, so a group
// missing from both is left out of that test.
const QStringList klsViewGroups = {"MainDialog", "ChannelDialog", "ChannelDialogOutput", "InfoDialog",
                                   "DigJumpToLocDialog"};
const QStringList klsPageGroups = {"ModeInputDialog", "ModeOutputDialog", "TriggerDialog", "TimestampTableDialog",
                                   "PulseGenDialog", "ProjectDialog"};

QString sNumbers(const std::vector<bool>& vb)
{
    QString s;
    for (bool b : vb)
        s += b ? '1' : '0';
    return s;
}

// One value of a read record as text, by name; the hand-written table
// compares these.
QString sProbe(const SetupRecord& o, const QString& sName)
{
    const MainDialogState& m = o.oMainDialogState;
    const ChannelDialogState& c = o.oChannelDialogState;
    const ModeInputSetup& mi = o.oModeInputDialogState;
    const TriggerDialogSetup& t = o.oTriggerDialogState;
    if (sName == "main") {
        QStringList ls;
        for (int32_t l : m.voDisplayTypes)
            ls << QString::number(l);
        return QString("%1,%2 %3x%4 s%5 a%6 [%7]").arg(m.lX).arg(m.lY).arg(m.dwWidth).arg(m.dwHeight)
            .arg(m.dwWinState).arg(m.lActiveDisplayIndex).arg(ls.join(','));
    }
    if (sName == "channelNodes")
        return sNumbers({c.bAIGroupExpanded, c.bDIGroupExpanded, c.bImportGroupExpanded, c.bCalcGroupExpanded,
                         c.bFreqNodeExpanded, c.bHistoNodeExpanded, c.bTimeNodeExpanded, c.bDigitalNodeExpanded});
    if (sName == "channelWidths")
        return QString("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11").arg(c.lWidthChannels).arg(c.lWidthRange)
            .arg(c.lWidthOffset).arg(c.lWidthColor).arg(c.lWidthPath).arg(c.lWidthTerm).arg(c.lWidthType)
            .arg(c.lWidthCoupling).arg(c.lWidthBWLimit).arg(c.lWidthDigiBits).arg(c.lWidthThreshold);
    if (sName == "channelLists")
        return QStringList{sNumbers(c.vbAICardExpanded), sNumbers(c.vbAIChannelExpanded),
                           sNumbers(c.vbDICardExpanded), sNumbers(c.vbDIChannelExpanded), sNumbers(c.vbBusExpanded)}
            .join('|');
    if (sName == "fileNodes") {
        QStringList ls;
        // The map iterates in key order, not file order, so the /data/ paths come before those
        // starting with QVX.
        for (auto it = c.oFileNodeExpanded.cbegin(); it != c.oFileNodeExpanded.cend(); ++it)
            ls << it.key() + '=' + (it.value() ? '1' : '0');
        return ls.join('|');
    }
    if (sName == "output") {
        const OutputChannelSetup& u = o.oChannelDialogOutputState;
        return QString("%1%2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13|%14").arg(u.bAOGroupExpanded).arg(u.bDOGroupExpanded)
            .arg(u.lWidthChannels).arg(u.lWidthAssignedCh).arg(u.lWidthOutputLow).arg(u.lWidthOutputHigh)
            .arg(u.lWidthOutput).arg(u.lWidthOffset).arg(u.lWidthFilter).arg(u.lWidthOutputType)
            .arg(u.lWidthStopLevel).arg(u.lWidthOutputEnable).arg(sNumbers(u.vbAOChannelExpanded))
            .arg(sNumbers(u.vbDOCardExpanded));
    }
    if (sName == "info") {
        QStringList ls;
        for (const InfoDisplayItemState& e : o.oInfoDialogState.avoDisplays[0])
            ls << QString("%1:%2%3").arg(e.lDisplayId).arg(e.bDisplayExpanded).arg(e.bCursorBAHidden);
        return QString("%1 %2%3 ").arg(o.oInfoDialogState.bSelectMode).arg(o.oInfoDialogState.abExpanded[0])
            .arg(o.oInfoDialogState.abHidden[7]) + ls.join(',');
    }
    if (sName == "jump") {
        const DigJumpToLocSetup& j = o.oDigJumpToLocDialogState;
        return QString("%1 %2,%3 %4x%5").arg(j.bIsHidden).arg(j.lX).arg(j.lY).arg(j.lWidth).arg(j.lHeight);
    }
    if (sName == "modeStd")
        return QString("%1 %2 %3 %4 %5 %6 %7 %8 %9").arg(mi.MemStdSingle).arg(mi.PreStdSingle)
            .arg(mi.SegmentStdMulti).arg(mi.PreStdMulti).arg(mi.NumSegmentsStdMulti).arg(mi.ABADividerStdMulti)
            .arg(mi.MemStdGate).arg(mi.PreStdGate).arg(mi.PostStdGate);
    if (sName == "modeAvg")
        return QString("%1%2 %3 %4 %5 %6 s%7 | %8%9 %10 %11 %12 %13 s%14").arg(mi.LockPreStdAvg).arg(mi.LockPostStdAvg)
            .arg(mi.SegmentStdAvg).arg(mi.PreStdAvg).arg(mi.NumSegmentsStdAvg).arg(mi.NumAveragesStdAvg)
            .arg(mi.SampleTimeStateStdAvg).arg(mi.LockPreStdBoxcar).arg(mi.LockPostStdBoxcar)
            .arg(mi.SegmentStdBoxcar).arg(mi.PreStdBoxcar).arg(mi.NumSegmentsStdBoxcar)
            .arg(mi.NumAveragesStdBoxcar).arg(mi.SampleTimeStateStdBoxcar);
    if (sName == "modeFIFO")
        return QString("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 | %11%12 %13 %14 %15 s%16 | %17 %18")
            .arg(mi.MemFIFOSingle).arg(mi.PreFIFOSingle).arg(mi.MemFIFOSingleMonitor).arg(mi.PreFIFOSingleMonitor)
            .arg(mi.SegmentFIFOMulti).arg(mi.PreFIFOMulti).arg(mi.NumSegmentsFIFOMulti).arg(mi.ABADividerFIFOMulti)
            .arg(mi.PreFIFOGate).arg(mi.PostFIFOGate).arg(mi.LockPreFIFOAvg).arg(mi.LockPostFIFOAvg)
            .arg(mi.SegmentFIFOAvg).arg(mi.NumSegmentsFIFOAvg).arg(mi.NumAveragesFIFOAvg)
            .arg(mi.SampleTimeStateFIFOAvg).arg(mi.SegmentFIFOBoxcar).arg(mi.NumAveragesFIFOBoxcar);
    if (sName == "modeOutput") {
        const ModeOutputSetup& mo = o.oModeOutputDialogState;
        return QString("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11 %12 %13 %14 %15").arg(mo.IndivSetting)
            .arg(mo.MemStdSingle).arg(mo.MemStdContinuous).arg(mo.LoopsStdContinuous).arg(mo.MemStdSingleRestart)
            .arg(mo.LoopsStdSingleRestart).arg(mo.SegmentStdMulti).arg(mo.NumSegmentsStdMulti)
            .arg(mo.LoopsStdMulti).arg(mo.MemStdGate).arg(mo.LoopsStdGate).arg(mo.MemFIFOSingle)
            .arg(mo.SegmentFIFOMulti).arg(mo.NumSegmentsFIFOMulti).arg(mo.NumGatesFIFOGate);
    }
    if (sName == "trigger") {
        QStringList ls;
        // Quotes make an unnamed row visible as '', and plus or minus tells open from closed.
        for (const TriggerItemState& i : t.oDeviceChTrigItems)
            ls << "'" + i.sName + "'" + (i.bIsOpen ? "+" : "-");
        // QString::arg fills the lowest marker left, also inside text put in before; a row name
        // with a percent sign and a digit would upset the counts that follow.
        return QString("t%1 %2%3 s%4 d%5 [%6] %7 %8").arg(t.lTabIndex).arg(t.bANDMaskEnabled).arg(t.bORMaskEnabled)
            .arg(t.lSampleTimeMode).arg(t.bDirectUpdate).arg(ls.join(',')).arg(t.oDeviceExternTrigItems.size())
            .arg(t.oDevicePatternTrigItems.size());
    }
    if (sName == "timestamp") {
        QStringList ls;
        for (int32_t l : o.oTimestampTableDialogState.alWidths)
            ls << QString::number(l);
        return ls.join(' ');
    }
    if (sName == "pulse")
        return QString::number(o.bPulseGenShowAsSignal);
    if (sName == "splitters")
        return QString("%1 %2").arg(o.oNavigatorSplitter.size()).arg(o.oInfoSplitter.size());
    // A misspelt probe name gives a text that no row expects, so the row fails instead of passing
    // unnoticed.
    return "unknown probe " + sName;
}

}  // namespace

// The tests work in one temporary directory, which also serves as HOME. Files carry the data from
// writer to reader: a record or a text goes to disk through the helpers above, comes back as a new
// record and is compared part by part or through a probe. The per-key and per-row cases number
// their files because the settings library remembers a path it has read.
class QVX_SetupDialogGroupsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void everyKeyReachesTheRecord();
    void handWritten_data();
    void handWritten();
    void readTwice();
    void hostileFile();

private:
    QString sPath(const char* pszName) const { return m_oHome.path() + QLatin1Char('/') + pszName; }
    QTemporaryDir m_oHome;
    QByteArray m_abOldHome;
};

void QVX_SetupDialogGroupsTest::initTestCase()
{
    QVERIFY(m_oHome.isValid());
    m_abOldHome = qgetenv("HOME");
    qputenv("HOME", m_oHome.path().toLocal8Bit());
    // Applies only to settings objects created later, hence its place before the first test. It
    // sends the user's native-format settings into the temporary directory.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oHome.path() + "/config");
}

// The application writes its font cache into HOME when it ends, after the
// temporary home is gone: the home of the run is back by then.
void QVX_SetupDialogGroupsTest::cleanupTestCase() { qputenv("HOME", m_abOldHome); }

void QVX_SetupDialogGroupsTest::cleanup()
{
    // QtTest calls this after each data row too, so that no row works with the settings instance
    // of the one before.
    QVX_Settings::vDeleteInstance();
}

void QVX_SetupDialogGroupsTest::roundTrip_data()
{
    QTest::addColumn<bool>("bFull");
    QTest::addColumn<bool>("bHardware");
    QTest::newRow("every part set") << true << true;
    QTest::newRow("every part set, viewer mode") << true << false;
    QTest::newRow("parts nobody filled") << false << true;
}

// Written and read, each part comes back equal; in viewer mode the setup
// pages' groups are absent from the file (as Python's INI parser sees it)
// and their parts read as from a file without them.
void QVX_SetupDialogGroupsTest::roundTrip()
{
    QFETCH(bool, bFull);
    QFETCH(bool, bHardware);
    const SetupRecord oWritten = bFull ? oFullRecord() : SetupRecord();
    const QString sFile = sPath(bHardware ? "roundtrip_hw.qvxcfg" : "roundtrip_viewer.qvxcfg");
    vWrite(oWritten, sFile, bHardware);
    const SetupRecord oBack = oRead(sFile);
    // Gives what the reader makes of absent groups, such as 16384 for a memory size, which differs
    // from the zeros of an unfilled record.
    const SetupRecord oNone = oReadText(sPath("roundtrip_none.qvxcfg"), "[General]\nSetupFileVersion=5015\n");

    SetupRecord oExpected = oWritten;
    // The page parts are not in a viewer file, so the expected record takes the reader's defaults
    // for them; the view parts must still match what was written.
    if (!bHardware) {
        oExpected.oModeInputDialogState = oNone.oModeInputDialogState;
        oExpected.oModeOutputDialogState = oNone.oModeOutputDialogState;
        oExpected.oTriggerDialogState = oNone.oTriggerDialogState;
        oExpected.oTimestampTableDialogState = oNone.oTimestampTableDialogState;
        oExpected.bPulseGenShowAsSignal = oNone.bPulseGenShowAsSignal;
        oExpected.oNavigatorSplitter = oNone.oNavigatorSplitter;
        oExpected.oInfoSplitter = oNone.oInfoSplitter;
    }
    if (!bFull) {
        // A record nobody filled holds the reader's defaults wherever the
        // two agree; the mode records are plain zeros and read back so.
        QCOMPARE(oBack.oModeInputDialogState, ModeInputSetup());
        // 0 is what an unfilled record holds, and it is written out as such; the reader's default
        // of 1 would show that the key was missing from the file.
        QCOMPARE(oBack.oTriggerDialogState.lSampleTimeMode, 0);
    }
    QCOMPARE(lsDifferences(oExpected, oBack), QStringList());

    QProcess oPython;
    // A second parser looks at the text itself, since a wrong group name shared by writer and
    // reader would pass the comparison above. It prints one line for the sections and one for each
    // group asked for.
    oPython.start(QStringLiteral("python3"), {QString(QVX_SOURCE_DIR) + "/tests/oracles/setup_program.py", sFile,
                                              QStringLiteral("sections"), QStringLiteral("InfoDialog"),
                                              QStringLiteral("TriggerDialog")});
    QVERIFY(oPython.waitForFinished(30000) && oPython.exitCode() == 0);
    const QStringList lsLines = QString::fromUtf8(oPython.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lsLines.size(), 3);
    // Takes what follows the first colon and blank and splits it at commas; a name with a comma in
    // it would come apart.
    const auto lsAfterColon = [](const QString& s) { return s.mid(s.indexOf(": ") + 2).split(','); };
    const QStringList lsSections = lsAfterColon(lsLines.at(0));
    for (const QString& s : klsViewGroups)
        QVERIFY2(lsSections.contains(s), qPrintable(s));
    // Compares with the flag instead of asking for presence: with hardware each page group has to
    // be there, without it none may be.
    for (const QString& s : klsPageGroups)
        QVERIFY2(lsSections.contains(s) == bHardware, qPrintable(s));
    // One sub-group per stored entry, numbered from 0.
    const QStringList lsInfoKeys = lsAfterColon(lsLines.at(1));
    // The XY type has three entries in the full record, so sub-group 2 is the last and 3 must not
    // exist. These keys are view state and do not depend on the hardware flag.
    QCOMPARE(lsInfoKeys.contains("XYDisplayItems2\\CursorBAItemHidden"), bFull);
    QCOMPARE(lsInfoKeys.filter("XYDisplayItems3").isEmpty(), true);
    QCOMPARE(lsAfterColon(lsLines.at(2)).contains("DeviceChTrigItems1\\Name"), bFull && bHardware);
}

// Changing any one key of a written file changes the record read from it:
// no key is left unread, none lands in another field, and the equality of
// every part sees every field. Count keys whose extra entry is absent are
// the exceptions: such an entry is skipped.
void QVX_SetupDialogGroupsTest::everyKeyReachesTheRecord()
{
    const QString sFile = sPath("everykey.qvxcfg");
    const SetupRecord oWritten = oFullRecord();
    vWrite(oWritten, sFile, true);
    QStringList lsKeys;
    {
        QSettings oFile(sFile, QSettings::IniFormat);
        for (const QString& sGroup : klsViewGroups + klsPageGroups) {
            oFile.beginGroup(sGroup);
            // allKeys also returns the keys of sub-groups, with their path below the current
            // group, so the group name has to be put back in front.
            for (const QString& sKey : oFile.allKeys())
                lsKeys << sGroup + '/' + sKey;
            oFile.endGroup();
        }
    }
    // One more display or file node than stored means a missing entry, which the reader passes
    // over; the record stays the same.
    const QStringList lsSkipped = {"MainDialog/NumOfDisplays", "ChannelDialog/FileNodesExpandedExpandedCnt"};
    // Guards against a walk that finds hardly any keys and so passes without testing.
    QVERIFY(lsKeys.size() > 250);
    int lCase = 0;
    for (const QString& sKey : lsKeys) {
        // Leaves out the info panel's entry counts for the same reason. The trigger counts stay
        // in, because an extra trigger row is read as an unnamed one.
        if (lsSkipped.contains(sKey) || (sKey.contains("/Number") && sKey.contains("DisplayItems")))
            continue;
        // A number per key gives each changed copy a path the settings library has not read yet.
        const QString sCopy = sPath("everykey_case") + QString::number(lCase++) + ".qvxcfg";
        QFile::remove(sCopy);
        QVERIFY(QFile::copy(sFile, sCopy));
        {
            QSettings oFile(sCopy, QSettings::IniFormat);
            const QVariant v = oFile.value(sKey);
            const QString s = v.toString();
            bool bNumber = false;
            const qlonglong ll = s.toLongLong(&bNumber);
            // Each kind gets a small change: a flag flips, bytes are cut to 10, a number grows by
            // 1, a text gains a letter. Flags are recognised by their text, before the number
            // test. 16384 and the largest 64-bit value go down instead, as one more would leave
            // the accepted width range or overflow.
            if (s == "true" || s == "false")
                oFile.setValue(sKey, s != "true");
            else if (v.type() == QVariant::ByteArray)
                oFile.setValue(sKey, v.toByteArray().left(10));
            else if (bNumber)
                oFile.setValue(sKey, ll == 16384 || ll == LLONG_MAX ? ll - 1 : ll + 1);
            else
                oFile.setValue(sKey, s + "x");
        }
        // The settings object of the block above is gone by now, so its change is on disk.
        const SetupRecord oChanged = oRead(sCopy);
        // An empty list would mean an unread key or an equality that misses the field; the message
        // names the key.
        QVERIFY2(!lsDifferences(oWritten, oChanged).isEmpty(), qPrintable(sKey));
        QFile::remove(sCopy);
    }
}

// Each row is a file text, the name of a probe and the text that probe must give. In the trigger
// row a name holds a backslash and a t, which INI reading turns into a tab; the expected 'cardone'
// shows that the tab is dropped.
void QVX_SetupDialogGroupsTest::handWritten_data()
{
    QTest::addColumn<QByteArray>("baText");
    QTest::addColumn<QString>("sProbe");
    QTest::addColumn<QString>("sExpected");
    const QByteArray baNone = "[General]\nSetupFileVersion=5015\n";
    // A file without the groups: every reader default.
    QTest::newRow("no groups: main") << baNone << "main" << "0,0 0x0 s0 a0 []";
    QTest::newRow("no groups: channel nodes") << baNone << "channelNodes" << "11111111";
    // The digital-bits column reads 60, although a hidden one is shown again at 65.
    QTest::newRow("no groups: channel widths") << baNone << "channelWidths" << "195 60 60 20 40 40 40 50 40 60 60";
    QTest::newRow("no groups: output") << baNone << "output" << "11 200 100 70 70 60 60 100 80 60 60 |";
    QTest::newRow("no groups: info") << baNone << "info" << "0 10 ";
    QTest::newRow("no groups: jump") << baNone << "jump" << "1 100,100 0x0";
    QTest::newRow("no groups: mode standard") << baNone << "modeStd" << "16384 8192 4096 4 4 1000 16384 16 16";
    QTest::newRow("no groups: mode averages") << baNone << "modeAvg" << "00 4096 4 4 2 s0 | 00 4096 4 4 2 s0";
    QTest::newRow("no groups: mode FIFO") << baNone << "modeFIFO" << "0 4 0 4 4096 4 0 1000 16 16 | 00 4096 0 2 s0 | 4096 2";
    QTest::newRow("no groups: mode output") << baNone << "modeOutput"
                                            << "0 16384 16384 0 16384 4 4096 4 1 16384 1 0 4096 0 0";
    QTest::newRow("no groups: trigger") << baNone << "trigger" << "t0 00 s1 d0 [] 0 0";
    QTest::newRow("no groups: timestamp") << baNone << "timestamp" << "60 110 90 90 60 60 60 60";
    QTest::newRow("no groups: pulse generator") << baNone << "pulse" << "1";
    QTest::newRow("no groups: splitters") << baNone << "splitters" << "0 0";

    // A missing Disp%1 is skipped; a list without its count is empty.
    QTest::newRow("display gap") << QByteArray("[MainDialog]\nX=-5\nY=7\nWidth=800\nHeight=600\nWinState=2\n"
                                               "ActiveDisplayIndex=9\nNumOfDisplays=3\nDisp0=2\nDisp2=5\n")
                                 << "main" << "-5,7 800x600 s2 a9 [2,5]";
    // Entries alone do not count: without NumOfDisplays the count is 0, and Disp0 and Disp1 are
    // ignored.
    QTest::newRow("displays without their count") << QByteArray("[MainDialog]\nDisp0=1\nDisp1=3\n") << "main"
                                                  << "0,0 0x0 s0 a0 []";
    QTest::newRow("negative display count") << QByteArray("[MainDialog]\nNumOfDisplays=-2\nDisp0=1\n") << "main"
                                            << "0,0 0x0 s0 a0 []";
    // Flags beyond the entries present read true; file nodes only where their path is.
    QTest::newRow("row flags beyond the entries")
        << QByteArray("[ChannelDialog]\nAIDeviceExpandedCnt=2\nAIChannelsExpandedCnt=4\nAIChannelsExpanded1=false\n"
                      "AIChannelsExpanded3=0\nDigBusesExpandedCnt=1\nDigBusesExpanded0=false\n")
        << "channelLists" << "11|1010|||0";
    // Index 0 keeps its placeholder. Index 1 has a value but no path and is skipped. Index 2 has
    // no value and would read true, but index 3 stores false for the same path, so one entry with
    // 0 is left.
    QTest::newRow("file nodes with gaps and placeholder")
        << QByteArray("[ChannelDialog]\nFileNodesExpandedExpandedCnt=4\n"
                      "FileNodesExpandedExpandedKey0=QVX_PRJ_IMPORT_DIR/sub/a.qvxdat\n"
                      "FileNodesExpandedExpandedValue0=false\nFileNodesExpandedExpandedValue1=false\n"
                      "FileNodesExpandedExpandedKey2=/data/b.qvxdat\nFileNodesExpandedExpandedKey3=/data/b.qvxdat\n"
                      "FileNodesExpandedExpandedValue3=false\n")
        << "fileNodes" << "/data/b.qvxdat=0|QVX_PRJ_IMPORT_DIR/sub/a.qvxdat=0";
    // 0 is a hidden column; a width no user set reads as the default, a text 0.
    QTest::newRow("widths from a file")
        << QByteArray("[ChannelDialog]\nSectionSizeChannels=0\nSectionSizeRange=-5\nSectionSizeOffset=4294967295\n"
                      "SectionSizeColor=16385\nSectionSizePath=16384\nSectionSizeTerm=wide\nSectionSizeThreshold=1\n")
        << "channelWidths" << "0 60 60 20 16384 0 40 50 40 60 1";
    // -1 falls back to the default 110 and 99999, above the limit, to 90, while 0 and 7 are kept.
    QTest::newRow("timestamp widths from a file")
        << QByteArray("[TimestampTableDialog]\nSizeSegmentIdx=0\nSizeTrigSource=-1\nSizeDiffRaw=99999\nSizePosUs=7\n")
        << "timestamp" << "0 110 90 90 7 60 60 60";
    // The count says 3, but only sub-group 1 exists, so one entry with id 4 comes out and no empty
    // ones for 0 and 2.
    QTest::newRow("info entries only where stored")
        << QByteArray("[InfoDialog]\nSelectMode=true\nADispItemExpanded=false\nDChItemHidden=true\n"
                      "NumberAnalogDisplayItems=3\nAnalogDisplayItems1\\DisplayId=4\n"
                      "AnalogDisplayItems1\\DisplayItemExpanded=true\nAnalogDisplayItems1\\CursorBAItemHidden=true\n")
        << "info" << "1 01 4:11";
    // The average and boxcar pages default to their multi page's values.
    QTest::newRow("average pages from the multi pages")
        << QByteArray("[ModeInputDialog]\nLockPreStdMulti=true\nSegmentStdMulti=1000\nPreStdMulti=12\n"
                      "NumSegmentsStdMulti=9\nSampleTimeStateMulti=1\nLockPostStdBoxcar=true\nNumAveragesStdBoxcar=5\n")
        << "modeAvg" << "10 1000 12 9 2 s1 | 11 1000 12 9 5 s1";
    // The averaging page takes the lock, the segment size 512, the 3 segments and state 1 from the
    // multi page. The boxcar page has its own 64 and keeps it; the number of averages stays at 2,
    // as neither page stores one.
    QTest::newRow("FIFO average pages from the FIFO multi page")
        << QByteArray("[ModeInputDialog]\nLockPostFIFOMulti=true\nSegmentFIFOMulti=512\nNumSegmentsFIFOMulti=3\n"
                      "SampleTimeStateFIFOMulti=1\nSegmentFIFOBoxcar=64\n")
        << "modeFIFO" << "0 4 0 4 512 4 3 1000 16 16 | 01 512 3 2 s1 | 64 2";
    // A count beyond the sub-groups present gives unnamed rows, which match no table row.
    QTest::newRow("trigger rows beyond the sub-groups")
        << QByteArray("[TriggerDialog]\nTabIndex=3\nANDMaskEnabled=true\nSampleTimeMode=0\nDirectUpdate=true\n"
                      "NumberDeviceChTrigItems=3\nNumberDeviceExternTrigItems=x\n"
                      "DeviceChTrigItems1\\Name=card\\tone\nDeviceChTrigItems1\\IsOpen=true\n"
                      "DeviceChTrigItems3\\Name=beyond\nDeviceChTrigItems3\\IsOpen=true\n")
        << "trigger" << "t3 10 s0 d1 [''-,'cardone'+,''-] 0 0";
    // Positions are not clamped to a screen: the stored numbers come back as they are, and the
    // missing height reads 0.
    QTest::newRow("jump window as stored")
        << QByteArray("[DigJumpToLocDialog]\nIsHidden=false\nX=-30000\nY=2147483647\nWidth=0\n")
        << "jump" << "0 -30000,2147483647 0x0";
}

void QVX_SetupDialogGroupsTest::handWritten()
{
    QFETCH(QByteArray, baText);
    QFETCH(QString, sProbe);
    QFETCH(QString, sExpected);
    // QtTest calls the function once per row; a static counter lives on between the calls and
    // keeps the file names apart.
    static int lCase = 0;
    const QString sFile = sPath("hand") + QString::number(lCase++) + ".qvxcfg";
    // The fetched column sProbe hides the function of that name, hence the leading colons.
    QCOMPARE(::sProbe(oReadText(sFile, baText), sProbe), sExpected);
}

// The load clears the record before it reads; reading the same file twice
// so gives the lists of one read, not two.
void QVX_SetupDialogGroupsTest::readTwice()
{
    const QString sFile = sPath("twice.qvxcfg");
    const SetupRecord oWritten = oFullRecord();
    vWrite(oWritten, sFile, true);
    SetupRecord o;
    for (int lRound = 0; lRound < 2; ++lRound) {
        o.vClear();
        QSettings oFile(sFile, QSettings::IniFormat);
        o.vReadSetup(oFile);
    }
    QCOMPARE(lsDifferences(oWritten, o), QStringList());
    QCOMPARE(o.oInfoDialogState.avoDisplays[2].size(), 3);
    QCOMPARE(o.oTriggerDialogState.oDeviceChTrigItems.size(), 2);
}

// Counts far beyond any real setup are cut to their caps, long names and
// byte arrays are cut or dropped; reading stays bounded.
void QVX_SetupDialogGroupsTest::hostileFile()
{
    QByteArray ba = "[General]\nSetupFileVersion=5015\n[MainDialog]\nNumOfDisplays=1000000000\n";
    // 300 entries are really there, so it is the cap that ends the list and not a lack of entries;
    // the values stay within 0 to 5.
    for (int n = 0; n < 300; ++n)
        ba += "Disp" + QByteArray::number(n) + "=" + QByteArray::number(n % 6) + "\n";
    // 4000000000 fits a 32-bit number only if that is unsigned, and 99999999999 does not fit one
    // at all; both must still end at the cap.
    ba += "[ChannelDialog]\nAIChannelsExpandedCnt=4000000000\nDIDeviceExpandedCnt=99999999999\n"
          "FileNodesExpandedExpandedCnt=1000000000\n";
    ba += "FileNodesExpandedExpandedKey0=/long/" + QByteArray(10000, 'p') + "\n";
    for (int n = 1; n < 5000; ++n)
        ba += "FileNodesExpandedExpandedKey" + QByteArray::number(n) + "=/d/" + QByteArray::number(n) + "\n";
    // 4294967296 is 2 to the power 32 and would become 0 if cut to 32 bits; the test expects the
    // cap.
    ba += "[ChannelDialogOutput]\nAOChannelsExpandedCnt=4294967296\n";
    // One byte over the limit for the first state, exactly the limit for the second: the first is
    // dropped whole, the second kept.
    ba += "[ProjectDialog]\nNavigatorSplitter=@ByteArray(" + QByteArray(QVX_SetupFileLimits::kMaxSplitterStateBytes + 1, 'a')
        + ")\nInfoSplitter=@ByteArray(" + QByteArray(QVX_SetupFileLimits::kMaxSplitterStateBytes, 'b') + ")\n";
    ba += "[TriggerDialog]\nNumberDeviceChTrigItems=100000\nNumberDevicePatternTrigItems=1000000000\n"
          "DeviceChTrigItems0\\Name=" + QByteArray(1000, 'n') + "\n";
    for (int n = 1; n < 100000; ++n)
        ba += "DeviceChTrigItems" + QByteArray::number(n) + "\\Name=card " + QByteArray::number(n) + "\n"
            + "DeviceChTrigItems" + QByteArray::number(n) + "\\IsOpen=true\n";
    // Keeps the text below the limit for a whole file, so that the caps on single entries are what
    // the test meets.
    QVERIFY(ba.size() < QVX_SetupFileLimits::kMaxFileBytes);

    const SetupRecord o = oReadText(sPath("hostile.qvxcfg"), ba);
    QCOMPARE(o.oMainDialogState.voDisplayTypes.size(), int(QVX_SetupFileLimits::kMaxDisplaysOfType));
    const size_t nCap = QVX_SetupFileLimits::kMaxViewStateEntries;
    QCOMPARE(o.oChannelDialogState.vbAIChannelExpanded.size(), nCap);
    QCOMPARE(o.oChannelDialogState.vbDICardExpanded.size(), nCap);
    QCOMPARE(o.oChannelDialogOutputState.vbAOChannelExpanded.size(), nCap);
    QCOMPARE(size_t(o.oChannelDialogState.oFileNodeExpanded.size()), nCap);
    // Entries are taken in index order from 0, so the first ones fill the cap; number 4096 is
    // beyond them.
    QVERIFY(!o.oChannelDialogState.oFileNodeExpanded.contains("/d/4096"));
    // The long path sorts after the /d/ ones and so is the last key; its 10006 characters are cut
    // to 4096.
    QCOMPARE(o.oChannelDialogState.oFileNodeExpanded.lastKey().size(), 4096);
    QCOMPARE(o.oNavigatorSplitter, QByteArray());
    QCOMPARE(o.oInfoSplitter, QByteArray(QVX_SetupFileLimits::kMaxSplitterStateBytes, 'b'));
    QCOMPARE(size_t(o.oTriggerDialogState.oDeviceChTrigItems.size()), nCap);
    QCOMPARE(size_t(o.oTriggerDialogState.oDevicePatternTrigItems.size()), nCap);
    // Cutting the long name of row 0 to 255 characters must not shift or change its neighbour.
    QCOMPARE(o.oTriggerDialogState.oDeviceChTrigItems.at(1).sName, QStringLiteral("card 1"));
    QCOMPARE(o.oTriggerDialogState.oDeviceChTrigItems.at(0).sName.size(), 255);
    // The text has no pattern sub-group; the count alone gives unnamed rows up to the cap.
    QVERIFY(o.oTriggerDialogState.oDevicePatternTrigItems.at(9).sName.isEmpty());
}

QTEST_MAIN(QVX_SetupDialogGroupsTest)
#include "qvxsetupdialoggroups_test.moc"
