// SPDX-License-Identifier: GPL-3.0-or-later
// The preview worker's spread of a channel's samples over its 8192 points,
// against an independent Python reading of the rule, and a request whose
// channels are all hidden from the preview.
#include "qvx_datarequestsettings.h"
#include "qvx_fileaichannel.h"
#include "qvx_previewdisplaythread.h"
#include "qvxoracle.h"

#include <QSignalSpy>
#include <QTest>

#include <map>

// Checks how sample indices are spread over the preview's 8192 points, and what the worker emits
// when it has nothing to show. The spread is a static function, tested without a thread: once per
// table length against a Python script, and once with counts worked out by hand. The last test
// runs a real worker on a request and watches its signals through spies, taking the suspend signal
// as the end of the pass.
class QVX_PreviewDisplayThreadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void samplesOfPoints_data();
    void samplesOfPoints();
    void thousandSamples();
    void hiddenChannelsSendNothing();
};

void QVX_PreviewDisplayThreadTest::samplesOfPoints_data()
{
    QTest::addColumn<qint64>("llLength");
    // The lengths lie on both sides of 8192 and on it, with an exact multiple, a single sample and
    // two long recordings.
    for (const qint64 ll : {qint64(1000), qint64(8192), qint64(3 * 8192), qint64(8193), qint64(1), qint64(4096),
                            qint64(8191), qint64(100000), qint64(100000000)})
        QTest::newRow(qPrintable(QString::number(ll))) << ll;
}

void QVX_PreviewDisplayThreadTest::samplesOfPoints()
{
    QFETCH(qint64, llLength);
    const std::vector<int64_t> v = QVX_PreviewDisplayThread::sampleOfPoints(llLength);
    QCOMPARE(v.size(), size_t(8192));
    // The length is part of the name, which gives each row its own oracle.
    QVX_Oracle oOracle("qvxpreviewdisplaythread_" + QString::number(llLength));
    // The indices go out as doubles, which hold whole numbers of this size exactly.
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
    // Stands before the lookups below, because operator[] adds a missing key and would change the
    // size.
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
    // 8192 - 8 x 1000 leaves 192 points to hand out. The multiples of 5 from 5 to 960 are 192
    // samples, so 965 is the first to go without, and 808 x 8 + 192 x 9 = 8192.
    QCOMPARE(lNine, 192);
    QCOMPARE(mapCount[960], 9);
    QCOMPARE(mapCount[965], 8);
    // 8193 samples: one sample per point, the extra sample never taken.
    const std::vector<int64_t> vLong = QVX_PreviewDisplayThread::sampleOfPoints(8193);
    QCOMPARE(vLong.front(), int64_t(0));
    QCOMPARE(vLong.back(), int64_t(8191));
    // A length of zero gives an empty vector, not 8192 points.
    QVERIFY(QVX_PreviewDisplayThread::sampleOfPoints(0).empty());
}

void QVX_PreviewDisplayThreadTest::hiddenChannelsSendNothing()
{
    // Declared before the request and the thread, so they are destroyed after both.
    QVX_FileAIChannel oA(1), oB(2);
    oA.vSetLen(1000);
    oB.vSetLen(1000);
    oA.vSetShownInPreview(false);
    oB.vSetShownInPreview(false);
    QVX_DataRequestSettings oRequest;
    // The hidden channels still enter the request, so the silence checked below does not come from
    // an empty one.
    QCOMPARE(oRequest.lAddChannel(&oA, false, false), 1);
    QCOMPARE(oRequest.lAddChannel(&oB, false, false), 1);
    QVX_PreviewDisplayThread oThread;
    oThread.setRequest(&oRequest);
    // The spies are connected before the work starts, so that no early signal is missed.
    QSignalSpy oData(&oThread, &QVX_PreviewDisplayThread::sigSetData);
    QSignalSpy oArea(&oThread, &QVX_PreviewDisplayThread::sigSetDisplaySettings);
    QSignalSpy oAsk(&oThread, &QVX_PreviewDisplayThread::sigNoPreviewDataAvailable);
    QSignalSpy oSuspends(&oThread, &QVX_PreviewDisplayThread::sigThreadSuspends);
    QSignalSpy oError(&oThread, &QVX_PreviewDisplayThread::sigErrorOccurred);
    oThread.startWork();
    QVERIFY(oSuspends.wait(10000));
    // Checked only after the suspend signal, since empty spies during a running pass would prove
    // nothing.
    QVERIFY(oData.isEmpty() && oArea.isEmpty() && oAsk.isEmpty() && oError.isEmpty());
}

QTEST_MAIN(QVX_PreviewDisplayThreadTest)
#include "qvxpreviewdisplaythread_test.moc"
