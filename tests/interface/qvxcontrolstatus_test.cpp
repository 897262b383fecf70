// SPDX-License-Identifier: GPL-3.0-or-later
// Status texts of the acquisition control, fed to slSetStatus directly with
// codes, counts and fill sizes, on a steady clock the test sets.
#include <QDir>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "interface/qvx_control.h"
#include "calculation/qvx_jobcontrol.h"
#include "interface/qvx_interface.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/qvx_settings.h"
#include "tests/interface/qvxcontroltestaccess.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"

namespace {
constexpr int64_t kSecond = 1000000000LL;
constexpr int64_t kMs = 1000000LL;
// Clock reading in nanoseconds that the control gets through the lambda in init(). At namespace
// scope it needs no capture, and tests advance it by hand.
int64_t g_llNow = 0;
// Hardware fill sizes, one per card, for the detailed status. There are sixteen entries, so
// reading one for a seventeenth card would run past the end.
const uint kFills[16] = {999, 500, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
const uint kSWFills[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
}  // namespace

// The tests feed status codes to a control through vStatus() and compare the signals it emits;
// transferSpeed() alone checks a static function instead. init() and cleanup() run around each
// test function and each data row, so every row starts with a new control, one card and the clock
// at 100 s. Run state has to be set through QVX_ControlTestAccess inside the test, on the control
// that init() has just built.
class QVX_ControlStatusTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void countScaling_data();
    void countScaling();
    void codeTexts_data();
    void codeTexts();
    void waitForTriggerSuffix();
    void finishedText();
    void transferSpeed_data();
    void transferSpeed();
    void fifoSpeedParts();
    void noDivisionByZero();
    void detailedStatusAtMostSixteenCards();
    void fatalStatusBoxes_data();
    void fatalStatusBoxes();

private:
    // The two scalar fill sizes are for the status bar, the arrays for the detailed status.
    // countScaling() leaves the scalars at 0 and expects no fill sizes in its text.
    void vStatus(int lStatus, qlonglong llCount, uint dwHW = 0, uint dwSW = 0)
    {
        m_poControl->slSetStatus(lStatus, llCount, dwHW, dwSW, kFills, kSWFills);
    }

    QString m_sDir;
    QVX_Settings* m_poSettings = nullptr;
    QVX_Interface* m_poInterface = nullptr;
    QVX_Control* m_poControl = nullptr;
};

void QVX_ControlStatusTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxcontrolstatus";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir));
    // Set before init() first asks for the settings, so a home directory taken from the
    // environment after this point is the test's own.
    qputenv("HOME", m_sDir.toLocal8Bit());
}

void QVX_ControlStatusTest::init()
{
    m_poSettings = QVX_Settings::poGetInstance();
    m_poInterface = new QVX_Interface(m_poSettings);
    m_poControl = new QVX_Control(m_poSettings, m_poInterface);
    // Reset on each init(), because tests move the clock and a later row must not start where an
    // earlier one ended.
    g_llNow = 100 * kSecond;
    m_poControl->vSetSteadyClock([] { return g_llNow; });
    // One analog input card: two bytes per sample with input 0 enabled.
    poAddTestCard(m_poSettings, 4, 0, 0, 0);
    m_poSettings->poGetChMaskSetting(0)->vEnableAIChannel(0);
    m_poSettings->vSetMasterClkDevice(0);
    m_poSettings->poGetMasterClkSetting()->qwSetSampleRate = 1000;
}

// Deletes in the reverse order of init(), as the control was built from the interface and the
// settings. Removing the settings instance also drops the added card; if it stayed, the next row
// would have two cards and codeTexts() would count two detailed signals instead of one.
void QVX_ControlStatusTest::cleanup()
{
    delete m_poControl;
    delete m_poInterface;
    m_poControl = nullptr;
    m_poInterface = nullptr;
    QVX_Settings::vDeleteInstance();
}

// Counts scale in steps of 1024, and the rows sit on the borders: 1023 stays unscaled, 1024
// becomes 1.000 KiS. GiS is the last unit, so 2^40 samples read 2^40 / 2^30 = 1024.000 GiS.
void QVX_ControlStatusTest::countScaling_data()
{
    QTest::addColumn<qlonglong>("llCount");
    QTest::addColumn<QString>("sText");
    QTest::newRow("1023") << 1023LL << "Acquisition ..... 1023.000 Samples";
    QTest::newRow("1024") << 1024LL << "Acquisition ..... 1.000 KiS";
    QTest::newRow("2^30") << (1LL << 30) << "Acquisition ..... 1.000 GiS";
    QTest::newRow("2^40") << (1LL << 40) << "Acquisition ..... 1024.000 GiS";
}

void QVX_ControlStatusTest::countScaling()
{
    QFETCH(qlonglong, llCount);
    QFETCH(QString, sText);
    QSignalSpy oBar(m_poControl, &QVX_Control::sigSetStatusBar);
    vStatus(8, llCount);
    QCOMPARE(lsTexts(oBar), QStringList{sText});
}

// The three flags after the code are the state before the call, the last three columns its
// expected effects. An empty text list means that the status bar receives nothing.
void QVX_ControlStatusTest::codeTexts_data()
{
    QTest::addColumn<int>("lStatus");
    QTest::addColumn<bool>("bPreview");
    QTest::addColumn<bool>("bRestartPending");
    QTest::addColumn<bool>("bReplay");
    QTest::addColumn<QStringList>("lsTexts");
    QTest::addColumn<int>("lDetailed");
    QTest::addColumn<bool>("bRestartTimer");
    const QStringList lsNone;
    // The code is compared as a whole, not as a bit mask: 3 holds the bits of ready (1) and
    // pretrigger (2) but produces neither text.
    QTest::newRow("two bits match nothing") << 3 << false << false << false << lsNone << 0 << false;
    QTest::newRow("ready") << 1 << false << false << false << QStringList{"Ready"} << 0 << false;
    // With a restart pending, ready and finished start the restart timer without a text, while
    // aborted reports its text and starts the timer too.
    QTest::newRow("ready restarts") << 1 << false << true << false << lsNone << 0 << true;
    QTest::newRow("pretrigger") << 2 << false << false << false << QStringList{"Fill Pretrigger ..."} << 0 << false;
    QTest::newRow("preview") << 8 << true << false << false << QStringList{"Channel Input Preview mode active"} << 0
                             << false;
    // The fill sizes arrive in tenths of a percent and are cut, not rounded: 999 becomes 99 % and
    // 500 becomes 50 %.
    QTest::newRow("replay") << 32 << false << false << true
                            << QStringList{"Replay ... 10.000 Samples\tHardware fillsize: 99 %\tSoftware fillsize: 50 %"}
                            << 1 << false;
    // With neither replay nor acquisition set, code 64 has no bar text, yet the detailed status
    // still goes out for the card.
    QTest::newRow("overrun on neither side") << 64 << false << false << false << lsNone << 1 << false;
    QTest::newRow("underrun") << 64 << false << false << true
                              << QStringList{"Underrun! 10.000 Samples transferred"} << 1 << false;
    QTest::newRow("aborted") << 2048 << false << false << false << QStringList{"Aborted"} << 0 << false;
    QTest::newRow("aborted restarts") << 2048 << false << true << false << QStringList{"Aborted"} << 0 << true;
    QTest::newRow("finished restarts") << 128 << false << true << false << lsNone << 0 << true;
}

void QVX_ControlStatusTest::codeTexts()
{
    QFETCH(int, lStatus);
    QFETCH(bool, bPreview);
    QFETCH(bool, bRestartPending);
    QFETCH(bool, bReplay);
    QFETCH(QStringList, lsTexts);
    QFETCH(int, lDetailed);
    QFETCH(bool, bRestartTimer);
    QVX_ControlTestAccess::RunState oState;
    oState.bRestartPending = bRestartPending;
    oState.bReplay = bReplay;
    QVX_ControlTestAccess::vSet(*m_poControl, oState);
    m_poSettings->m_bBarChartMode = bPreview;
    QSignalSpy oBar(m_poControl, &QVX_Control::sigSetStatusBar);
    QSignalSpy oDetailed(m_poControl, &QVX_Control::sigSetDetailedStatus);

    vStatus(lStatus, 10, 999, 500);

    QCOMPARE(m_poControl->lGetCurrentStatus(), lStatus);
    // The :: is needed because QFETCH declares a local lsTexts that hides the helper function of
    // the same name.
    QCOMPARE(::lsTexts(oBar), lsTexts);
    QCOMPARE(oDetailed.count(), lDetailed);
    if (lDetailed) {
        // These values come from the first entries of the two arrays: the software side is 1, not
        // the 500 passed for the status bar.
        QCOMPARE(oDetailed.first().at(1).toUInt(), 999u);
        QCOMPARE(oDetailed.first().at(2).toUInt(), 1u);
    }
    QCOMPARE(m_poControl->poGetRestartTimer()->isActive(), bRestartTimer);
    if (bRestartTimer)
        QCOMPARE(m_poControl->poGetRestartTimer()->interval(), 500);
}

// The waiting time counts from the first status with code 4, not from clock zero, which would give
// 00:01:43 at 103 s. After 2 s the text is still plain; after 3 s it carries the time.
void QVX_ControlStatusTest::waitForTriggerSuffix()
{
    QSignalSpy oBar(m_poControl, &QVX_Control::sigSetStatusBar);
    vStatus(4, 0);
    g_llNow += 2 * kSecond;
    vStatus(4, 0);
    g_llNow += kSecond;
    vStatus(4, 0);
    QCOMPARE(lsTexts(oBar), (QStringList{"Wait for trigger ...", "Wait for trigger ...",
                                         "Wait for trigger ... (00:00:03)"}));
}

// 3725 s are 1 h, 2 min and 5 s, and 16384 samples are 16 * 1024.
void QVX_ControlStatusTest::finishedText()
{
    QVX_ControlTestAccess::vSetRunStart(*m_poControl, g_llNow);
    g_llNow += 3725 * kSecond;
    QSignalSpy oBar(m_poControl, &QVX_Control::sigSetStatusBar);
    QSignalSpy oData(m_poControl, &QVX_Control::sigDataReady);
    vStatus(128, 16384);
    QCOMPARE(lsTexts(oBar), QStringList{"Finished ........ 16.000 KiS (01:02:05) transferred"});
    // A replay has nothing to read back.
    QCOMPARE(oData.count(), 0);
}

// Speed is bytes times samples over the time, scaled by 1024 up to GB: 4 * 2^30 bytes in 2000 ms
// are 2^31 bytes per second, or 2.000GB/s. Above that only the number grows, so 2^50 bytes per
// second read 1048576.000GB/s.
void QVX_ControlStatusTest::transferSpeed_data()
{
    QTest::addColumn<uint>("dwBytes");
    QTest::addColumn<qlonglong>("llSamples");
    QTest::addColumn<int>("lMs");
    QTest::addColumn<QString>("sSpeed");
    QTest::newRow("bytes") << 1u << 1023LL << 1000 << "1023.000B/s";
    QTest::newRow("just below MB") << 1u << 1048575LL << 1000 << "1023.999kB/s";
    QTest::newRow("MB") << 1u << 1048576LL << 1000 << "1.000MB/s";
    QTest::newRow("GB") << 4u << (1LL << 30) << 2000 << "2.000GB/s";
    QTest::newRow("no step beyond GB") << 1u << (1LL << 50) << 1000 << "1048576.000GB/s";
}

void QVX_ControlStatusTest::transferSpeed()
{
    QFETCH(uint, dwBytes);
    QFETCH(qlonglong, llSamples);
    QFETCH(int, lMs);
    QFETCH(QString, sSpeed);
    QString sUnit;
    const double dSpeed = QVX_Control::dGetTransferSpeed(dwBytes, llSamples, lMs, sUnit);
    QCOMPARE(QString::number(dSpeed, 'f', 3) + sUnit, sSpeed);
}

void QVX_ControlStatusTest::fifoSpeedParts()
{
    QVX_ControlTestAccess::RunState oState;
    oState.bFifo = true;
    oState.bAcquisition = true;
    QVX_ControlTestAccess::vSet(*m_poControl, oState);
    QVX_ControlTestAccess::vSetRunStart(*m_poControl, g_llNow);
    QVX_ControlTestAccess::vStartSpeedTimer(*m_poControl, g_llNow);
    QSignalSpy oBar(m_poControl, &QVX_Control::sigSetStatusBar);

    // Two bytes per sample: 524288 samples in one second are 1 MB/s.
    g_llNow += 1000 * kMs;
    vStatus(8, 524288, 999, 10);
    g_llNow += 1000 * kMs;
    // The transfer speed takes only the growth: 1048576 - 524288 samples at 2 bytes in 1 s are 1
    // MB/s. The average divides all 2 MB by the 1 s since the first speed sample, hence 2.000MB/s;
    // the first status had no earlier sample and shows no average.
    vStatus(8, 1048576, 20, 30);

    QCOMPARE(oBar.count(), 2);
    QCOMPARE(oBar.at(0).at(0).toString(),
             QString("Acquisition ..... 512.000 KiS (00:00:01)\tHardware fillsize: 99 %\tSoftware fillsize: 1 %"
                     "\tTransfer speed: 1.000MB/s"));
    // The average runs over the whole count since the first speed sample.
    QCOMPARE(oBar.at(1).at(0).toString(),
             QString("Acquisition ..... 1.000 MiS (00:00:02)\tHardware fillsize: 2 %\tSoftware fillsize: 3 %"
                     "\tTransfer speed: 1.000MB/s\tAverage transfer speed: 2.000MB/s"));
}

void QVX_ControlStatusTest::noDivisionByZero()
{
    QVX_ControlTestAccess::RunState oState;
    oState.bFifo = true;
    oState.bAcquisition = true;
    QVX_ControlTestAccess::vSet(*m_poControl, oState);
    QVX_ControlTestAccess::vSetRunStart(*m_poControl, g_llNow);
    QVX_ControlTestAccess::vStartSpeedTimer(*m_poControl, g_llNow);
    m_poSettings->poGetMasterClkSetting()->qwSetSampleRate = 0;
    QSignalSpy oBar(m_poControl, &QVX_Control::sigSetStatusBar);

    g_llNow += 500 * kMs;
    // 1000 samples at 2 bytes in 0.5 s are 4000 bytes per second, which is 3.906 times 1024. The
    // elapsed time drops the half second and stays at 00:00:00.
    vStatus(16, 1000);
    // No time has passed since the last speed sample: no speed at all.
    vStatus(8, 2000);

    QCOMPARE(oBar.count(), 2);
    const QString sTransfer = oBar.at(0).at(0).toString();
    QVERIFY2(sTransfer.startsWith("Transfer data ... 1000.000 Samples (00:00:00)"), qPrintable(sTransfer));
    QVERIFY2(!sTransfer.contains(" s)"), qPrintable(sTransfer));
    for (const QList<QVariant>& loArgs : oBar) {
        const QString sText = loArgs.at(0).toString();
        QVERIFY2(!sText.contains("inf") && !sText.contains("nan"), qPrintable(sText));
    }
    QVERIFY(sTransfer.contains("\tTransfer speed: 3.906kB/s"));
    QVERIFY(!oBar.at(1).at(0).toString().contains("speed"));
}

void QVX_ControlStatusTest::detailedStatusAtMostSixteenCards()
{
    // Starts at 1 because init() has already added card 0; sixteen more make 17.
    for (int i = 1; i < 17; ++i)
        poAddTestCard(m_poSettings, 1, 0, 0, 0);
    QCOMPARE(m_poSettings->dwGetDeviceCount(), 17u);
    QSignalSpy oDetailed(m_poControl, &QVX_Control::sigSetDetailedStatus);
    vStatus(8, 1);
    QCOMPARE(oDetailed.count(), 16);
    QCOMPARE(oDetailed.last().at(0).toUInt(), 15u);
    // Card index 15 pairs with the last software entry, 16, so the limit matches the size of the
    // arrays.
    QCOMPARE(oDetailed.last().at(2).toUInt(), 16u);
}

void QVX_ControlStatusTest::fatalStatusBoxes_data()
{
    QTest::addColumn<int>("lStatus");
    QTest::addColumn<QString>("sTitle");
    QTest::addColumn<QString>("sBar");
    QTest::newRow("disk full") << 256 << "Out of disk space!" << "No space left on disk drive!";
    QTest::newRow("driver error") << 512 << "Driver error!" << "A driver error occured!";
    QTest::newRow("engine error") << 4096 << "Engine error!" << "An engine error occured!";
}

// The box is answered while vStatus() is still running, so the answerer has to exist before that
// call.
void QVX_ControlStatusTest::fatalStatusBoxes()
{
    QFETCH(int, lStatus);
    QFETCH(QString, sTitle);
    QFETCH(QString, sBar);
    QSignalSpy oBar(m_poControl, &QVX_Control::sigSetStatusBar);
    QString sSeenTitle;
    QString sSeenText;
    // Title and text are copied before the click that closes the box. Both strings are declared
    // ahead of the answerer whose callback refers to them, so they outlive it.
    QVX_DialogAnswerer oAnswer("QMessageBox", [&](QWidget* poDialog) {
        auto* poBox = qobject_cast<QMessageBox*>(poDialog);
        if (!poBox)
            return false;
        sSeenTitle = poBox->windowTitle();
        sSeenText = poBox->text();
        return QVX_DialogAnswerer::actClick(QMessageBox::Ok)(poDialog);
    });
    vStatus(lStatus, 5);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(sSeenTitle, sTitle);
    if (lStatus == 512)
        QVERIFY(sSeenText.startsWith("Driver reported an error. See driver error log for information. Card "
                                     "stopped.\nError text: "));
    // The stop of an idle control reports "Stopped" first.
    QCOMPARE(lsTexts(oBar), (QStringList{"Stopped", sBar}));
}

QTEST_MAIN(QVX_ControlStatusTest)
#include "qvxcontrolstatus_test.moc"
