// SPDX-License-Identifier: GPL-3.0-or-later
// The easy generator in the real main window on the demo generator alone:
// the default pages (a sine on output 0, a rectangle on output 1, 1000 mV,
// base 100 kHz) go through the window's own wiring to the cards' clock,
// the synthesis and the real data thread and engine; the two generated
// channels then hold whole base periods whose samples numpy computes from
// the records, and each closes on itself.
// ctest-labels: threads
#include <QTabWidget>
#include <QtTest>

#include <memory>

#include "dialogs/generator/qvx_dlgsignalgenerator.h"
#include "dialogs/generator/qvx_dlgsignalgeneratorwaveformsetup.h"
#include "interface/qvx_signalgeneratordatathread.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_devaochannel.h"
#include "settings/qvx_device.h"
#include "settings/qvx_filechannel.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settingmem.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/support/qvx_testpaths.h"
#include "qvxe_siggen.h"

namespace {

constexpr int kPassBoundMs = 60000;

// The data thread's reports, received on the GUI thread as the dialog
// receives them (queued).
class PassLog : public QObject
{
public:
    explicit PassLog(QVX_SignalGeneratorDataThread* poThread)
    {
        connect(poThread, &QVX_SignalGeneratorDataThread::sigThreadSuspends, this, [this] { ++lSuspends; },
                Qt::QueuedConnection);
        connect(poThread, &QVX_SignalGeneratorDataThread::sigErrorOccurred, this,
                [this](uint32_t dwCode) { adwErrors.append(dwCode); }, Qt::QueuedConnection);
    }
    int lSuspends = 0;
    QList<uint32_t> adwErrors;
};

// The record's fields as the oracle takes them.
QStringList lsOracleArguments(uint32_t dwCode, const void* pv)
{
    auto sNum = [](double d) { return QString::number(d, 'g', 17); };
    if (dwCode == QVXE_GEN_SINE) {
        const auto* p = static_cast<const ST_QVXE_GENSINE*>(pv);
        return {"sine", QString::number(p->dwPeriods), sNum(p->dPhase), QString::number(p->nHigh),
                QString::number(p->nLow), QString::number(p->bInvert)};
    }
    if (dwCode == QVXE_GEN_RECTANGLE) {
        const auto* p = static_cast<const ST_QVXE_GENRECT*>(pv);
        return {"rect", QString::number(p->dwPeriods), sNum(p->dPhase), QString::number(p->dwHighShare),
                QString::number(p->nHigh), QString::number(p->nLow), QString::number(p->wEdgeSamples),
                QString::number(p->bInvert)};
    }
    return {};
}

}  // namespace

class QvxEasyGeneratorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void demoGeneratorSignals();

private:
    QString sOpenWindow();

    QString m_sDir;
    QStringList m_lsStartList;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QvxEasyGeneratorTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxeasygenerator";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QvxEasyGeneratorTest::cleanup()
{
    vCloseAppTestWindow(m_poWindow);
}

QString QvxEasyGeneratorTest::sOpenWindow()
{
    vResetAppProgramSettings();
    QFile oConf(m_sDir + "/.krvm_drv/krvm_drv.conf");
    const QByteArray abConf("[Demo Card # 01]\nType = 484897\n");
    if (!oConf.open(QIODevice::WriteOnly | QIODevice::Truncate) || oConf.write(abConf) != abConf.size())
        return "the driver setup file cannot be written";
    oConf.close();
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    if (!oFlags.bContinue)
        return "the window's start-up did not continue";
    m_poWindow->show();
    if (!bWaitForDelayedStartup(m_poWindow.get()))
        return "the delayed start-up did not run";
    return QString();
}

void QvxEasyGeneratorTest::demoGeneratorSignals()
{
    const QString sFailure = sOpenWindow();
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    m_poWindow->slStartEasyGenerator();
    QVX_DlgSignalGenerator* poDlg = QVX_DlgSignalGenerator::poGetExistingInstance();
    QVERIFY(poDlg && poDlg->isVisible());
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_Device* poCard = poSettings->poGetDevice(0);
    auto* poTabs = poDlg->findChild<QTabWidget*>("poTabWidget");
    QCOMPARE(poTabs->count(), 2);
    QCOMPARE(poTabs->tabText(0), poCard->poGetAOChannel(0)->sGetName());
    QCOMPARE(poTabs->tabText(1), poCard->poGetAOChannel(1)->sGetName());

    QVX_SignalGeneratorDataThread* poThread = poDlg->poGetDataThread();
    poThread->clearTexts();
    QVERIFY(poDlg->bGenerateData());
    QVX_SettingClk* poClk = poSettings->poGetMasterClkSetting();
    const int64_t M = poSettings->poGetMemSetting(0)->llMemSize;
    const uint64_t R = poClk->qwSampleRate;
    qInfo("demo generator: %s clock, R = %llu, M = %lld, effective rate %.0f",
          poDlg->bIsVariableClock() ? "variable" : "fixed-rate", static_cast<unsigned long long>(R),
          static_cast<long long>(M), poClk->dGetSampleRate());
    if (poDlg->bIsVariableClock() && poClk->dGetSampleRate() == 124800000.0) {
        QCOMPARE(R, uint64_t(124800000));
        QCOMPARE(M, int64_t(9984));
    }
    // Whole base periods: d = R / F samples each.
    const double d = static_cast<double>(R) / 100000.0;
    QCOMPARE(std::fmod(static_cast<double>(M), d), 0.0);

    // The records as handed over: one group of the two channels.
    QCOMPARE(poThread->roGetJobChannels().size(), 1);
    const QVector<uint32_t> vdwCodes = poThread->vdwGetJobCodes(0);
    QCOMPARE(vdwCodes, QVector<uint32_t>({QVXE_GEN_SINE, QVXE_GEN_RECTANGLE}));
    const ST_QVXE_GENSINE stSine = *static_cast<const ST_QVXE_GENSINE*>(poThread->vpvGetJobRecords(0).at(0));
    const ST_QVXE_GENRECT stRect = *static_cast<const ST_QVXE_GENRECT*>(poThread->vpvGetJobRecords(0).at(1));
    QCOMPARE(double(stSine.dwPeriods), static_cast<double>(M) / d);
    QCOMPARE(stRect.dwHighShare, 50u);

    PassLog oLog(poThread);
    poThread->startWork();
    QVERIFY(QTest::qWaitFor([&oLog] { return oLog.lSuspends > 0; }, kPassBoundMs));
    QVERIFY2(oLog.adwErrors.isEmpty(), qPrintable(QString::number(oLog.adwErrors.value(0))));

    const std::vector<QVX_Channel*>& vpo = poDlg->voGetGeneratedChannels();
    QCOMPARE(vpo.size(), size_t(2));
    const char* const apszNames[2] = {"EasilyGenerated_00", "EasilyGenerated_01"};
    const void* const apvRecords[2] = {&stSine, &stRect};
    for (int c = 0; c < 2; ++c) {
        QCOMPARE(vpo.at(c)->sGetName(), QString(apszNames[c]));
        QCOMPARE(poSettings->poGetChannelByName(apszNames[c]), vpo.at(c));
        QVX_FileChannel* poFile = vpo.at(c)->poGetFileChannel();
        QVERIFY(poFile && poFile->bIsEasyGenerator());
        const QVector<double> vdSamples = vdReadFileSamples(poFile);
        QCOMPARE(int64_t(vdSamples.size()), M);
        QVector<int16_t> vnSamples;
        for (double dValue : vdSamples)
            vnSamples << static_cast<int16_t>(dValue);
        QVX_Oracle oOracle(QStringLiteral("easygenerator_%1").arg(c));
        QVERIFY(oOracle.bWriteInt16("samples.i16", vnSamples));
        QVERIFY2(oOracle.bRun("easy_generator.py", lsOracleArguments(vdwCodes.at(c), apvRecords[c])),
                 qPrintable(oOracle.sGetReport()));
    }
}

QTEST_MAIN(QvxEasyGeneratorTest)
#include "qvxeasygenerator_test.moc"
