// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The preview worker's spread of a channel's samples over its 8192 points,
// against an independent Python reading of the rule, a request whose
// channels are all hidden from the preview, a request taken away while a
// pass reads it, and a pass over a real engine file that its owner closes
// while the pass reads the preview data.
#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "displays/qvx_displaysettings.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "displays/preview/qvx_previewdisplaythread.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/qvxe_source/wait_until.h"
#include "qvxe_interface.h"
#include "tests/guisupport/qvxoracle.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <vector>

class QVX_PreviewDisplayThreadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void samplesOfPoints_data();
    void samplesOfPoints();
    void thousandSamples();
    void hiddenChannelsSendNothing();
    void requestTakenAwayDuringAPass();
    void fileClosedWhileThePreviewIsRead();
};

void QVX_PreviewDisplayThreadTest::initTestCase()
{
    // Without them the spies on the worker's signals would record nothing.
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<QVX_DisplaySettings*>("QVX_DisplaySettings*");
    qRegisterMetaType<std::vector<QVX_DisplayData*>*>("std::vector<QVX_DisplayData*>*");
    qRegisterMetaType<QVX_File*>("QVX_File*");
}

void QVX_PreviewDisplayThreadTest::samplesOfPoints_data()
{
    QTest::addColumn<qint64>("llLength");
    for (const qint64 ll : {qint64(1000), qint64(8192), qint64(3 * 8192), qint64(8193), qint64(1), qint64(4096),
                            qint64(8191), qint64(100000), qint64(100000000)})
        QTest::newRow(qPrintable(QString::number(ll))) << ll;
}

void QVX_PreviewDisplayThreadTest::samplesOfPoints()
{
    QFETCH(qint64, llLength);
    const std::vector<int64_t> v = QVX_PreviewDisplayThread::sampleOfPoints(llLength);
    QCOMPARE(v.size(), size_t(8192));
    QVX_Oracle oOracle("qvxpreviewdisplaythread_" + QString::number(llLength));
    QVERIFY(oOracle.bWriteDoubles("points.f64", QVector<double>(v.begin(), v.end())));
    QVERIFY2(oOracle.bRun("preview_points.py", {QString::number(llLength)}), qPrintable(oOracle.sGetReport()));
}

void QVX_PreviewDisplayThreadTest::thousandSamples()
{
    // u = 8, r = 192, t = 5: sample 0 has 8 points, then every multiple of
    // 5 has 9 until 192 samples had their ninth; all 1000 samples fit.
    const std::vector<int64_t> v = QVX_PreviewDisplayThread::sampleOfPoints(1000);
    std::map<int64_t, int> mapCount;
    for (const int64_t s : v)
        ++mapCount[s];
    QCOMPARE(int(mapCount.size()), 1000);
    QCOMPARE(mapCount[0], 8);
    int lNine = 0;
    for (const auto &ro : mapCount) {
        QVERIFY(ro.second == 8 || ro.second == 9);
        if (ro.second == 9) {
            QCOMPARE(ro.first % 5, int64_t(0));
            ++lNine;
        }
    }
    QCOMPARE(lNine, 192);
    QCOMPARE(mapCount[960], 9);
    QCOMPARE(mapCount[965], 8);
    // 8193 samples: one sample per point, the extra sample never taken.
    const std::vector<int64_t> vLong = QVX_PreviewDisplayThread::sampleOfPoints(8193);
    QCOMPARE(vLong.front(), int64_t(0));
    QCOMPARE(vLong.back(), int64_t(8191));
    QVERIFY(QVX_PreviewDisplayThread::sampleOfPoints(0).empty());
}

void QVX_PreviewDisplayThreadTest::hiddenChannelsSendNothing()
{
    QVX_FileAIChannel oA(1), oB(2);
    oA.vSetLen(1000);
    oB.vSetLen(1000);
    oA.vSetShownInPreview(false);
    oB.vSetShownInPreview(false);
    QVX_DataRequestSettings oRequest;
    QCOMPARE(oRequest.lAddChannel(&oA, false, false), 1);
    QCOMPARE(oRequest.lAddChannel(&oB, false, false), 1);
    QVX_PreviewDisplayThread oThread;
    oThread.setRequest(&oRequest);
    // Counted on this thread (queued), as the display's controller gets
    // them: a spy would record in the worker while this thread reads it.
    int lData = 0, lArea = 0, lAsk = 0, lSuspends = 0, lError = 0;
    connect(&oThread, &QVX_PreviewDisplayThread::sigSetData, this, [&lData] { ++lData; }, Qt::QueuedConnection);
    connect(&oThread, &QVX_PreviewDisplayThread::sigSetDisplaySettings, this, [&lArea] { ++lArea; },
            Qt::QueuedConnection);
    connect(&oThread, &QVX_PreviewDisplayThread::sigNoPreviewDataAvailable, this, [&lAsk] { ++lAsk; },
            Qt::QueuedConnection);
    connect(&oThread, &QVX_PreviewDisplayThread::sigThreadSuspends, this, [&lSuspends] { ++lSuspends; },
            Qt::QueuedConnection);
    connect(&oThread, &QVX_PreviewDisplayThread::sigErrorOccurred, this, [&lError] { ++lError; },
            Qt::QueuedConnection);
    oThread.startWork();
    QVERIFY(QTest::qWaitFor([&lSuspends] { return lSuspends > 0; }, 10000));
    QVERIFY(lData == 0 && lArea == 0 && lAsk == 0 && lError == 0);
}

// A file channel whose look-up inside a pass's snapshot of the request, once
// armed, tells that the pass is there and holds it until released.
class GatedChannel : public QVX_FileAIChannel
{
public:
    using QVX_FileAIChannel::QVX_FileAIChannel;
    QVX_FileAIChannel* poGetFileAIChannel() override
    {
        if (bArmed.exchange(false)) {
            oInside.release();
            oGate.tryAcquire(1, 20000);
        }
        return this;
    }
    std::atomic<bool> bArmed{false};
    QSemaphore oInside;
    QSemaphore oGate;
};

// The source display detaches the preview and then deletes its request:
// the detach must wait for a pass that is reading the request, or the pass
// reads freed memory. Here the pass is held inside the request (in its
// walk over the channels) while another thread detaches.
void QVX_PreviewDisplayThreadTest::requestTakenAwayDuringAPass()
{
    // Hidden, so that the pass ends at the snapshot and publishes nothing.
    GatedChannel oA(1);
    oA.vSetLen(1000);
    oA.vSetShownInPreview(false);
    auto poRequest = std::make_unique<QVX_DataRequestSettings>();
    QCOMPARE(poRequest->lAddChannel(&oA, false, false), 1);
    QVX_PreviewDisplayThread oThread;
    oThread.setRequest(poRequest.get());
    int lSuspends = 0;
    connect(&oThread, &QVX_PreviewDisplayThread::sigThreadSuspends, this, [&lSuspends] { ++lSuspends; },
            Qt::QueuedConnection);

    std::atomic<bool> bDetached{false};
    std::thread oDetach;
    {
        oA.bArmed = true;
        oThread.startWork();
        QVERIFY(oA.oInside.tryAcquire(1, 20000));
        oDetach = std::thread([&] {
            oThread.setRequest(nullptr);
            bDetached = true;
        });
        // The detach blocked on the pass shows nothing: give a detach that
        // does not wait the time to return.
        qvxQuietSpan(std::chrono::milliseconds(100));
        const bool bEarly = bDetached;
        oA.oGate.release();
        if (bEarly)
            oDetach.join();
        QVERIFY2(!bEarly, "the detach returned while a pass was reading the request");
    }
    oDetach.join();
    QVERIFY(bDetached);
    poRequest.reset();
    QVERIFY(QTest::qWaitFor([&lSuspends] { return lSuspends > 0; }, 10000));
    // The next pass finds no request and reads nothing.
    const int lBefore = lSuspends;
    oThread.startWork();
    QVERIFY(QTest::qWaitFor([&] { return lSuspends > lBefore; }, 10000));
}

void QVX_PreviewDisplayThreadTest::fileClosedWhileThePreviewIsRead()
{
    // Many channels, so that turning the preview block into points takes a
    // while; the navigator or a project close may close the file meanwhile.
    constexpr int kChannels = 32;
    constexpr uint32_t kSamples = 20000;
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxpreviewdisplaythread";
    QDir(sDir).removeRecursively();
    QVERIFY(QDir().mkpath(sDir + "/.krvm_drv"));
    qputenv("HOME", sDir.toLocal8Bit());
    const QByteArray abLog = (sDir + "/engine_log.txt").toLocal8Bit();
    const QVXE_HANDLE hEngine = QVXEng_Start(abLog.constData(), 4, 0);
    QVERIFY(hEngine);
    struct Stop
    {
        QVXE_HANDLE h;
        ~Stop() { QVXEng_Stop(h); }
    } oStop{hEngine};
    uint32_t dwDevices = 0;
    QCOMPARE(QVXHW_InitHardware(hEngine, &dwDevices, nullptr), 0u);

    QVX_File oFile(1, sDir + "/preview.qvxdat", QVX_File::kFormatNative);
    QVX_DataAccessInterface oOwner(hEngine);
    ST_QVXE_CHINFO oRecord;
    std::memset(&oRecord, 0, sizeof(oRecord));
    oRecord.Resolution = 16;
    oRecord.MaxADCValue = 32767;
    oRecord.Samplerate = 1000000;
    for (int c = 0; c < kChannels; ++c)
        QCOMPARE(oOwner.writeChannelInfo(oRecord, 64, c, &oFile), 0u);
    std::vector<std::vector<int16_t>> vData(kChannels, std::vector<int16_t>(kSamples));
    ST_QVXE_BLOCKRESULT oBlock;
    std::memset(&oBlock, 0, sizeof(oBlock));
    oBlock.lSampleType = QVXE_SAMPLES_INT16;
    for (int c = 0; c < kChannels; ++c) {
        for (uint32_t i = 0; i < kSamples; ++i)
            vData[c][i] = static_cast<int16_t>((i * (7 + 2 * c)) % 60001 - 30000);
        oBlock.apvAData[c] = vData[c].data();
        oOwner.selectAnalogChannel(c);
    }
    QCOMPARE(oOwner.writeBlock(&oBlock, &oFile, 0, static_cast<int32_t>(kSamples)), 0u);
    QCOMPARE(oOwner.closeFile(&oFile), 0u);

    std::vector<std::unique_ptr<QVX_FileAIChannel>> voChannels;
    QVX_DataRequestSettings oRequest;
    for (int c = 0; c < kChannels; ++c) {
        voChannels.emplace_back(new QVX_FileAIChannel(c + 1));
        QVX_FileAIChannel* po = voChannels.back().get();
        po->vSetFile(&oFile);
        po->vSetIndexInFile(c);
        po->vSetLen(kSamples);
        po->vSetPostTrigger(kSamples);
        po->vSetSampleRate(1e6);
        po->vSetRangeMin(-1000);
        po->vSetRangeMax(1000);
        po->vSetMaxRawValue(32767);
        po->vSetDataValid(true, false);
        QCOMPARE(oRequest.lAddChannel(po, false, false), 1);
    }
    QVX_PreviewDisplayThread oThread;
    oThread.vSetEngine(hEngine);
    oThread.setRequest(&oRequest);
    // Counted on this thread (queued): a spy would record in the worker
    // while this thread reads it.
    int lSuspendCount = 0;
    std::vector<uint32_t> vdwErrors;
    connect(&oThread, &QVX_PreviewDisplayThread::sigThreadSuspends, this, [&lSuspendCount] { ++lSuspendCount; },
            Qt::QueuedConnection);
    connect(&oThread, &QVX_PreviewDisplayThread::sigErrorOccurred, this,
            [&vdwErrors](unsigned int dwCode) { vdwErrors.push_back(dwCode); }, Qt::QueuedConnection);
    // The passes that end publish their points; the display's controller
    // would own them, here they are freed.
    connect(&oThread, &QVX_PreviewDisplayThread::sigSetDisplaySettings, this,
            [](QVX_DisplaySettings* po) { delete po; }, Qt::DirectConnection);
    connect(&oThread, &QVX_PreviewDisplayThread::sigSetData, this,
            [](int, std::vector<QVX_DisplayData*>* pvpo, int) {
                for (QVX_DisplayData* po : *pvpo)
                    delete po;
                delete pvpo;
            },
            Qt::DirectConnection);
    // The progress notice of a complete calculation comes right before the
    // read; it reaches this thread queued, as it reaches the strip's bar.
    bool bComplete = false;
    connect(&oThread, &QVX_PreviewDisplayThread::sigSetPreviewProgress, this,
            [&bComplete](unsigned int dwProgress) { bComplete = bComplete || dwProgress >= 100000; },
            Qt::QueuedConnection);

    for (int lPass = 0; lPass < 20; ++lPass) {
        QCOMPARE(oOwner.openFileForReading(&oFile), 0u);
        // The engine computes the preview data once more in every pass.
        oFile.vSetPreviewState(false, QVX_File::kPreviewToCompute);
        bComplete = false;
        const int lSuspends = lSuspendCount;
        oThread.startWork();
        QElapsedTimer oBound;
        oBound.start();
        while (!bComplete && lSuspendCount == lSuspends && oBound.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        QVERIFY2(bComplete, "the pass never reached the preview block");
        QCOMPARE(oOwner.closeFile(&oFile), 0u);
        QVERIFY(QTest::qWaitFor([&] { return lSuspendCount > lSuspends; }, 20000));
        // A file closed under the pass ends it without a report and stays
        // closed: the worker opens no file its owner has closed.
        QVERIFY2(vdwErrors.empty(), qPrintable(QString::number(vdwErrors.empty() ? 0 : vdwErrors.front(), 16)));
        QVERIFY(!oFile.bIsOpen());
    }
    oThread.quitThread();
    oThread.wait();
    oThread.vTakeOver();
}

QTEST_MAIN(QVX_PreviewDisplayThreadTest)
#include "qvxpreviewdisplaythread_test.moc"
