// SPDX-License-Identifier: GPL-3.0-or-later
// The display controller over a stub display thread that counts its
// passes, reports the area it was given (or a computed one) and sends
// small records; a held stub's pass waits until the test releases it.
// ctest-labels: threads
#include <QDeadlineTimer>
#include <QInputDialog>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

#include "displays/control/qvx_basedisplaycontrol.h"
#include "settings/qvx_tsanannotate.h"
#include "displays/thread/qvx_basedisplaythread.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"

namespace {

// The area a full-area or best-fit pass "computes".
QVX_DisplaySettings oComputedArea()
{
    QVX_DisplaySettings o;
    o.dXMin = 0;
    o.dXMax = 1e6;
    o.dYMin = -1000;
    o.dYMax = 1000;
    return o;
}

QVX_DisplaySettings oArea(double dXMin, double dXMax)
{
    QVX_DisplaySettings o;
    o.dXMin = dXMin;
    o.dXMax = dXMax;
    return o;
}

class StubThread : public QVX_BaseDisplayThread
{
public:
    StubThread() : QVX_BaseDisplayThread(2000, 4000, nullptr, nullptr, 0, 0) {}
    ~StubThread() override
    {
        quitThread();
        oGate.release(1000);
        wait();
    }

    std::atomic<int> lPasses{0};
    std::atomic<bool> bHold{false};
    std::atomic<bool> bIgnoreAbort{false};
    std::atomic<int> lReportedCount{2};
    // The pass goes on with its area at once after reporting it, as the
    // stream pass does between its pictures.
    std::atomic<bool> bRewriteAfterReport{false};
    // The pass goes on with its records at once after handing them over,
    // as the next pass does: reset, refilled and one record more, so the
    // list may move.
    std::atomic<bool> bRewriteRecordsAfterReport{false};
    QSemaphore oGate;
    QSemaphore oStarted;
    // The area each pass used, in pass order (read after the pass).
    std::vector<QVX_DisplaySettings> voAreas;
    std::vector<int> vlTypes;

protected:
    uint32_t doWork() override
    {
        stopWork();
        vTakeRequestedArea();
        ++lPasses;
        oStarted.release();
        if (bHold)
            oGate.acquire();
        if (m_bAbort && !bIgnoreAbort) {
            m_bAbort = false;
            return kErrUserCancel;
        }
        const int eType = m_eDisplaySettingType;
        if (eType == DISP_SETTING_FULL || eType == DISP_SETTING_BEST_FIT)
            m_oCurrentArea = oComputedArea();
        voAreas.push_back(m_oCurrentArea);
        vlTypes.push_back(eType);
        if (m_voData.empty()) {
            for (int c = 0; c < 2; ++c)
                m_voData.push_back(new QVX_DisplayData(100, c + 1));
        }
        for (QVX_DisplayData* po : m_voData) {
            po->setSingleValues(true);
            po->setNrOfPoints(100);
            for (uint32_t i = 0; i < 100; ++i) {
                po->setPosXY(i, static_cast<int32_t>(i * 40), 1000);
                po->setValueX(i, static_cast<double>(lPasses));
            }
        }
        vEmitQueued(this, [&] {
            Q_EMIT sigSetDisplaySettings(m_oCurrentArea, static_cast<DISP_SETTING_TYPE>(eType));
        });
        if (bRewriteAfterReport)
            m_oCurrentArea = oArea(-7, -3);
        vEmitQueued(this, [&] { Q_EMIT sigSetData(lReportedCount, &m_voData); });
        if (bRewriteRecordsAfterReport) {
            for (QVX_DisplayData* po : m_voData) {
                po->reset();
                for (uint32_t i = 0; i < 100; ++i)
                    po->setValueX(i, -1.0);
                po->setNrOfPoints(0);
            }
            m_voData.push_back(new QVX_DisplayData(100, static_cast<int32_t>(m_voData.size()) + 1));
        }
        return 0;
    }
    QVX_BaseSignalInfo* createSignalInfo(QVX_FileChannel*) override { return nullptr; }
    void resetObservedRange(QVX_FileChannel*) override {}
    void trackObservedRange(QVX_BaseSignalInfo*, double) override {}
    void collectChannels(std::vector<QVX_FileChannel*>&) override {}
    void collectStorageChannels(QVX_File*, std::vector<QVX_FileChannel*>&) override {}
    int32_t getNumChannels() override { return 2; }
    bool getFullAreaY(QVX_DisplaySettings&) override { return false; }
};

class TestControl : public QVX_BaseDisplayControl
{
public:
    TestControl(StubThread* poStub, QVX_Settings* poSettings, QVX_DataRequestSettings* poRequest)
        : QVX_BaseDisplayControl(0, 2000, 4000, poSettings, poRequest, nullptr, nullptr)
    {
        poThread = poStub;
        connectScreenAndThread();
    }
    void collectFileChannels(std::vector<QVX_FileChannel*>*) override {}
    using QVX_BaseDisplayControl::slCommandFromScreen;
    using QVX_BaseDisplayControl::slSetDisplaySettings;
    void vZoomTo(const QVX_DisplaySettings& o) { slSetDisplaySettings(o); }
};

struct Fixture
{
    explicit Fixture(QVX_Settings* poSettings = nullptr)
    {
        poThread = new StubThread();
        poControl.reset(new TestControl(poThread, poSettings, &oRequest));
    }
    ~Fixture()
    {
        poControl.reset();
        delete poThread;
    }
    // Waits until no pass runs and every queued answer is handled.
    // Sleeps in the event loop: every answer the worker posts wakes it, and
    // a short tick bounds each sleep for the worker's flag, which changes
    // without an event. Hundreds of steps settle here, so it returns as
    // soon as the state is there.
    bool bSettle()
    {
        QTimer oTick;
        oTick.start(2);
        QDeadlineTimer oBound(20000);
        for (;;) {
            QCoreApplication::processEvents();
            if (!poControl->bBusy && !poThread->bIsWorkRequested()) {
                QCoreApplication::processEvents();
                if (!poControl->bBusy)
                    return true;
            }
            if (oBound.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    // Starts a pass on 0 ... 100 that holds in its body, and goes on through
    // an abort, until released; true once it runs and the control is busy.
    bool bStartHeldPass()
    {
        poThread->bHold = true;
        poThread->bIgnoreAbort = true;
        poControl->vZoomTo(oArea(0, 100));
        return poThread->oStarted.tryAcquire(1, 5000) && poControl->bBusy;
    }
    QVX_DisplaySettings oEntry() const { return *poControl->getCurrentZoomEntry(); }

    QVX_DataRequestSettings oRequest;
    StubThread* poThread;
    std::unique_ptr<TestControl> poControl;
};

// 20 segments of 1000 samples at 1 MHz, 800 of them after the trigger.
void vMakeSegmented(QVX_FileAIChannel& roChannel)
{
    roChannel.vSetSampleRate(1e6);
    roChannel.vSetLen(20000);
    roChannel.vSetSegmentSize(1000);
    roChannel.vSetPostTrigger(800);
    roChannel.vSetTrigPos(200);
    roChannel.vSetFlags(1);
}

}  // namespace

class QvxDisplayControlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void zoomHistoryScript();
    void fullAreaCache();
    void reportedAreaIsTheReceiversOwn();
    void recordsAreTheReceiversOwn();
    void oneAxisRequests_data();
    void oneAxisRequests();
    void staleAreaAndRestart();
    void requestDuringAPass_data();
    void requestDuringAPass();
    void recordCountLargerThanList();
    void loopParksTheArea();
    void zoomLimit_data();
    void zoomLimit();
    void jobReadiness();
    void scrollStepsCommitOnce();
    void heldButtonKeepsTheScrollOpen();
    void scrollBarModel_data();
    void scrollBarModel();
    void modesAndCommands();
    void spreadYAndToolStates();
    void segmentJumps_data();
    void segmentJumps();
    void segmentInputOffersEverySegment();
    void jumpToSampleDialog();
};

void QvxDisplayControlTest::zoomHistoryScript()
{
    Fixture f;
    TestControl& c = *f.poControl;
    QSignalSpy oUndo(&c, &QVX_BaseDisplayControl::sigShowZoomUndoButton);
    QSignalSpy oRedo(&c, &QVX_BaseDisplayControl::sigShowZoomRedoButton);
    c.slUpdateData();
    QVERIFY(f.bSettle());
    QCOMPARE(int(f.poThread->lPasses), 1);

    // 150 zooms, one pass each; the ring keeps the last 100 entries.
    for (int i = 1; i <= 150; ++i) {
        c.vZoomTo(oArea(0, 1000 + i));
        QVERIFY(f.bSettle());
    }
    QCOMPARE(int(f.poThread->lPasses), 151);
    QCOMPARE(f.oEntry().dXMax, 1150.0);
    // Every pass reported exactly the entry it was given.
    QCOMPARE(f.poThread->voAreas.back(), f.oEntry());

    oUndo.clear();
    oRedo.clear();
    // Nine undos reach entries whose copies are kept: no pass.
    for (int i = 1; i <= 9; ++i) {
        c.slZoomRectOut();
        QVERIFY(f.bSettle());
        QCOMPARE(f.oEntry().dXMax, 1150.0 - i);
    }
    QCOMPARE(int(f.poThread->lPasses), 151);
    // Ten passes later the tenth entry's copy is overwritten: a pass.
    c.slZoomRectOut();
    QVERIFY(f.bSettle());
    QCOMPARE(int(f.poThread->lPasses), 152);
    QCOMPARE(f.poThread->voAreas.back().dXMax, 1140.0);
    for (int i = 11; i <= 99; ++i) {
        c.slZoomRectOut();
        QVERIFY(f.bSettle());
    }
    QCOMPARE(f.oEntry().dXMax, 1051.0);
    // Undo stopped once, at the 99th step; the button stayed on before.
    QCOMPARE(oUndo.count(), 1);
    QCOMPARE(oUndo.last().at(0).toBool(), false);
    QVERIFY(oRedo.count() >= 1);
    QCOMPARE(oRedo.last().at(0).toBool(), true);
    const int lPasses = f.poThread->lPasses;
    c.slZoomRectOut();
    QVERIFY(f.bSettle());
    QCOMPARE(f.oEntry().dXMax, 1051.0);
    QCOMPARE(int(f.poThread->lPasses), lPasses);

    // The copies made by the undo passes are shown again by a redo-undo pair.
    c.slZoomRectIn();
    QVERIFY(f.bSettle());
    QCOMPARE(f.oEntry().dXMax, 1052.0);
    c.slZoomRectOut();
    QVERIFY(f.bSettle());
    QCOMPARE(f.oEntry().dXMax, 1051.0);
    QCOMPARE(int(f.poThread->lPasses), lPasses);

    // A new zoom after undo drops the redo steps.
    oRedo.clear();
    c.vZoomTo(oArea(5, 6));
    QVERIFY(f.bSettle());
    QCOMPARE(oRedo.count(), 1);
    QCOMPARE(oRedo.last().at(0).toBool(), false);
    QCOMPARE(c.lZoomNewest, c.lZoomCur);
    c.slZoomRectIn();
    QVERIFY(f.bSettle());
    QCOMPARE(f.oEntry().dXMax, 6.0);
    c.slZoomRectOut();
    QVERIFY(f.bSettle());
    QCOMPARE(f.oEntry().dXMax, 1051.0);
    // Every index stayed inside its ring throughout.
    QVERIFY(c.lZoomCur >= 0 && c.lZoomCur < 100 && c.lZoomOldest >= 0 && c.lZoomOldest < 100);
    QVERIFY(c.lCurCopy >= 0 && c.lCurCopy < 10 && c.lNextCopy >= 0 && c.lNextCopy < 10);
}

void QvxDisplayControlTest::fullAreaCache()
{
    QVX_FileAIChannel oChannel(9);
    Fixture f;
    TestControl& c = *f.poControl;
    c.slZoomFullArea();
    QVERIFY(f.bSettle());
    QCOMPARE(int(f.poThread->lPasses), 1);
    QCOMPARE(f.oEntry(), oComputedArea());
    QCOMPARE(c.eDispSettingType, DISP_SETTING_KEEP);
    c.vZoomTo(oArea(10, 20));
    QVERIFY(f.bSettle());
    QCOMPARE(int(f.poThread->lPasses), 2);

    // The second full area reuses points and area without a pass.
    QSignalSpy oDone(&c, &QVX_BaseDisplayControl::sigSetDisplaySettings);
    c.slZoomFullArea();
    QVERIFY(f.bSettle());
    QCOMPARE(int(f.poThread->lPasses), 2);
    QCOMPARE(f.oEntry(), oComputedArea());
    QCOMPARE(c.vvoDataCopies[static_cast<size_t>(c.lCurCopy)].size(), size_t(2));
    QVERIFY(oDone.count() >= 1);

    // A new channel or dropped copies make the next call read again.
    c.addChannel(&oChannel);
    c.slZoomFullArea();
    QVERIFY(f.bSettle());
    QCOMPARE(int(f.poThread->lPasses), 3);
    c.slZoomFullArea();
    QVERIFY(f.bSettle());
    QCOMPARE(int(f.poThread->lPasses), 3);
    c.clearDataCopies();
    c.slZoomFullArea();
    QVERIFY(f.bSettle());
    QCOMPARE(int(f.poThread->lPasses), 4);
}

void QvxDisplayControlTest::reportedAreaIsTheReceiversOwn()
{
    // The thread works on its area right after the report: the controller
    // keeps what was reported, not what the record holds by the time the
    // report is served.
    Fixture f;
    f.poThread->bRewriteAfterReport = true;
    f.poControl->slZoomFullArea();
    QVERIFY(f.bSettle());
    QCOMPARE(int(f.poThread->lPasses), 1);
    QCOMPARE(f.oEntry(), oComputedArea());
}

void QvxDisplayControlTest::recordsAreTheReceiversOwn()
{
    // Several passes in a row before the GUI thread serves their answers,
    // each going on with its records right after the hand-over: every
    // answer shows its own pass, as it was handed over.
    Fixture f;
    f.poThread->bRewriteRecordsAfterReport = true;
    std::vector<double> vdShown;
    std::vector<uint32_t> vdwPoints;
    connect(f.poControl.get(), &QVX_BaseDisplayControl::sigDisplayUpdateDone, [&] {
        const std::vector<QVX_DisplayData>& vo = f.poControl->vvoDataCopies[size_t(f.poControl->lCurCopy)];
        QCOMPARE(vo.size(), size_t(2));
        vdwPoints.push_back(vo[0].getNrOfPoints());
        vdShown.push_back(vo[1].getNrOfPoints() == 100 ? vo[1].getValueX(99) : -2.0);
    });
    constexpr int kPasses = 3;
    for (int i = 0; i < kPasses; ++i) {
        f.poThread->startWork();
        QVERIFY(f.poThread->oStarted.tryAcquire(1, 20000));
        QVERIFY(f.poThread->bWaitForPause(20000));
    }
    QVERIFY(f.bSettle());
    QCOMPARE(vdShown.size(), size_t(kPasses));
    for (int i = 0; i < kPasses; ++i)
        QCOMPARE(vdShown[size_t(i)], double(i + 1));
    QCOMPARE(vdwPoints, (std::vector<uint32_t>(kPasses, 100)));
}

void QvxDisplayControlTest::oneAxisRequests_data()
{
    QTest::addColumn<bool>("bXSet");
    QTest::addColumn<bool>("bYSet");
    QTest::newRow("X only keeps Y") << true << false;
    QTest::newRow("Y only keeps X") << false << true;
    QTest::newRow("both") << true << true;
}

void QvxDisplayControlTest::oneAxisRequests()
{
    QFETCH(bool, bXSet);
    QFETCH(bool, bYSet);
    Fixture f;
    TestControl& c = *f.poControl;
    QVX_DisplaySettings oFirst = oArea(-10, 10);
    oFirst.dYMin = -7;
    oFirst.dYMax = 7;
    c.vZoomTo(oFirst);
    QVERIFY(f.bSettle());
    QVX_DisplaySettings oReq = oArea(100, 200);
    oReq.dYMin = -1;
    oReq.dYMax = 1;
    oReq.bXSet = bXSet;
    oReq.bYSet = bYSet;
    c.vZoomTo(oReq);
    QVERIFY(f.bSettle());
    const QVX_DisplaySettings o = f.oEntry();
    QCOMPARE(o.dXMin, bXSet ? 100.0 : -10.0);
    QCOMPARE(o.dYMax, bYSet ? 1.0 : 7.0);
    QVERIFY(o.bXSet && o.bYSet);
    // The pass got the completed area.
    QCOMPARE(f.poThread->voAreas.back(), o);
}

void QvxDisplayControlTest::staleAreaAndRestart()
{
    Fixture f;
    TestControl& c = *f.poControl;
    QVERIFY(f.bStartHeldPass());
    QVERIFY(!QVX_JobControl::poGetInstance()->bAllJobsReady());

    // Two requests while the pass runs: it is told to abort, and restarts once.
    // The areas announced, read while the pointer is valid.
    std::vector<QVX_DisplaySettings> voAnnounced;
    connect(&c, &QVX_BaseDisplayControl::sigSetDisplaySettings, this,
            [&voAnnounced](int, QVX_DisplaySettings* po) { voAnnounced.push_back(*po); });
    c.vZoomTo(oArea(0, 50));
    c.vZoomTo(oArea(0, 25));
    QVERIFY(c.bRestartRequested);
    QVERIFY(f.poThread->m_bAbort);
    f.oRequest.slNewFileChData();
    QVERIFY(f.oRequest.bHasNewData());
    f.poThread->bHold = false;
    // The held pass finishes anyway and reports its old area 0 ... 100.
    f.poThread->oGate.release();
    QVERIFY(f.bSettle());
    QCOMPARE(int(f.poThread->lPasses), 2);
    QCOMPARE(f.poThread->voAreas.size(), size_t(2));
    QCOMPARE(f.poThread->voAreas[0].dXMax, 100.0);
    QCOMPARE(f.poThread->voAreas[1].dXMax, 25.0);
    // The stale area never reached the entry nor was announced.
    QCOMPARE(f.oEntry().dXMax, 25.0);
    QVERIFY(!voAnnounced.empty());
    for (const QVX_DisplaySettings& o : voAnnounced)
        QVERIFY(o.dXMax != 100.0);
    QVERIFY(!c.bZoomPending);
    QVERIFY(!c.bRestartRequested);
    QVERIFY(!f.oRequest.bHasNewData());
    QVERIFY(QVX_JobControl::poGetInstance()->bAllJobsReady());
}

void QvxDisplayControlTest::requestDuringAPass_data()
{
    QTest::addColumn<bool>("bAbortIfBusy");
    QTest::addColumn<bool>("bZoomToo");
    QTest::addColumn<double>("dLastXMax");
    // A redraw (a scale, a colour) asked for while a pass runs that may
    // have read the old state: one more pass follows.
    QTest::newRow("redraw") << false << false << 100.0;
    // New data abort the pass and start one more.
    QTest::newRow("new data") << true << false << 100.0;
    // A restart already due begins after the redraw: it is the one more
    // pass, not a second one.
    QTest::newRow("redraw and a zoom") << false << true << 50.0;
}

void QvxDisplayControlTest::requestDuringAPass()
{
    QFETCH(bool, bAbortIfBusy);
    QFETCH(bool, bZoomToo);
    QFETCH(double, dLastXMax);
    Fixture f;
    TestControl& c = *f.poControl;
    QVERIFY(f.bStartHeldPass());
    if (bZoomToo)
        c.vZoomTo(oArea(0, 50));
    c.dataReady(bAbortIfBusy);
    f.poThread->bHold = false;
    f.poThread->oGate.release();
    QVERIFY(f.bSettle());
    QCOMPARE(int(f.poThread->lPasses), 2);
    QCOMPARE(f.poThread->voAreas.back().dXMax, dLastXMax);
    QVERIFY(!c.bDataReadyPending);
    QVERIFY(QVX_JobControl::poGetInstance()->bAllJobsReady());
}

void QvxDisplayControlTest::recordCountLargerThanList()
{
    Fixture f;
    TestControl& c = *f.poControl;
    f.poThread->lReportedCount = 7;
    c.slUpdateData();
    QVERIFY(f.bSettle());
    QCOMPARE(c.vvoDataCopies[static_cast<size_t>(c.lCurCopy)].size(), size_t(2));
    // The copies are the controller's own: the thread's next pass may
    // change its records without touching them.
    QCOMPARE(c.vvoDataCopies[static_cast<size_t>(c.lCurCopy)][0].getValueX(0), 1.0);
    f.poThread->lReportedCount = 1;
    const int lFirst = c.lCurCopy;
    c.slUpdateData();
    QVERIFY(f.bSettle());
    QCOMPARE(c.vvoDataCopies[static_cast<size_t>(c.lCurCopy)].size(), size_t(1));
    QCOMPARE(c.vvoDataCopies[static_cast<size_t>(lFirst)][0].getValueX(0), 1.0);
    QCOMPARE(c.vvoDataCopies[static_cast<size_t>(c.lCurCopy)][0].getValueX(0), 2.0);
}

void QvxDisplayControlTest::loopParksTheArea()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    Fixture f(poSettings);
    TestControl& c = *f.poControl;
    c.slUpdateData();
    QVERIFY(f.bSettle());
    poSettings->m_bLoopMode = true;
    c.vZoomTo(oArea(3, 4));
    QVERIFY(f.bSettle());
    QCOMPARE(int(f.poThread->lPasses), 1);
    QCOMPARE(f.oEntry().dXMax, 4.0);
    QVERIFY(c.bPendingArea);
    QCOMPARE(c.oPendingArea.dXMax, 4.0);
    // The loop's next data start the pass with the parked area.
    c.dataReady(false);
    QVERIFY(f.bSettle());
    poSettings->m_bLoopMode = false;
    QCOMPARE(int(f.poThread->lPasses), 2);
    QCOMPARE(f.poThread->voAreas.back().dXMax, 4.0);
    QVERIFY(!c.bPendingArea);
}

void QvxDisplayControlTest::zoomLimit_data()
{
    QTest::addColumn<bool>("bUnlimited");
    QTest::addColumn<double>("dWidth");
    QTest::addColumn<double>("dExpectedMin");
    QTest::addColumn<double>("dExpectedMax");
    // 1 µs samples on a 1000-pixel plot: 50 samples give 20 pixels each, so
    // the area becomes 1000 / 10 / 2 = 50 samples on each side of 525.
    QTest::newRow("limited") << false << 50.0 << 475.0 << 575.0;
    QTest::newRow("unlimited") << true << 50.0 << 500.0 << 550.0;
    // 500 samples: 2 pixels each, not limited in x.
    QTest::newRow("coarse enough") << false << 500.0 << 500.0 << 1000.0;
}

void QvxDisplayControlTest::zoomLimit()
{
    QFETCH(bool, bUnlimited);
    QFETCH(double, dWidth);
    QFETCH(double, dExpectedMin);
    QFETCH(double, dExpectedMax);
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    const bool bSaved = poSettings->m_bUnlimitedZoom;
    poSettings->m_bUnlimitedZoom = bUnlimited;
    QVX_FileAIChannel oChannel(1);
    oChannel.vSetSampleRate(1e6);
    oChannel.vSetLen(100000);
    Fixture f(poSettings);
    f.oRequest.lAddChannel(&oChannel, false, false);
    TestControl& c = *f.poControl;
    c.lScreenWidth = 1000;
    QVX_DisplaySettings oStart = oArea(0, 100000);
    c.vZoomTo(oStart);
    QVERIFY(f.bSettle());
    QVX_DisplaySettings oReq = oArea(500, 500 + dWidth);
    c.vZoomTo(oReq);
    QVERIFY(f.bSettle());
    poSettings->m_bUnlimitedZoom = bSaved;
    QCOMPARE(f.oEntry().dXMin, dExpectedMin);
    QCOMPARE(f.oEntry().dXMax, dExpectedMax);
    QCOMPARE(f.oEntry().lXDiv, oStart.lXDiv);
}

void QvxDisplayControlTest::jobReadiness()
{
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    int lJobId;
    {
        Fixture f;
        lJobId = f.poControl->lJobId;
        QVERIFY(lJobId >= 0);
        // A display without a pass holds up nobody.
        QVERIFY(poJobs->bAllJobsReady());
        QVERIFY(poJobs->bIsJobIdUsed(lJobId));
    }
    // Deleted: its id is free and nothing waits for it.
    QVERIFY(!poJobs->bIsJobIdUsed(lJobId));
    QVERIFY(poJobs->bAllJobsReady());
}

void QvxDisplayControlTest::scrollStepsCommitOnce()
{
    Fixture f;
    TestControl& c = *f.poControl;
    c.vZoomTo(oArea(0, 1000));
    QVERIFY(f.bSettle());
    const int lPasses = f.poThread->lPasses;
    const int lEntry = c.lZoomCur;
    QSignalSpy oCutOff(&c, &QVX_BaseDisplayControl::sigCutOffChanged);
    // Five steps inside the commit delay: one entry five divisions on.
    for (int i = 0; i < 5; ++i)
        c.scrollRight();
    QCOMPARE(f.oEntry().dXMin, 0.0);
    QCOMPARE(c.oScrollArea.dXMin, 500.0);
    QTRY_COMPARE(oCutOff.count(), 1);
    QVERIFY(f.bSettle());
    QCOMPARE(f.oEntry().dXMin, 500.0);
    QCOMPARE(f.oEntry().dXMax, 1500.0);
    QCOMPARE(c.lZoomCur, (lEntry + 1) % 100);
    QCOMPARE(int(f.poThread->lPasses), lPasses + 1);
    QCOMPARE(f.poThread->voAreas.back().dXMin, 500.0);
    QVERIFY(!c.oScrollArea.bXSet && !c.oScrollArea.bYSet);
    // Undo leads back to the area before the steps.
    c.slZoomRectOut();
    QVERIFY(f.bSettle());
    QCOMPARE(f.oEntry().dXMin, 0.0);

    // Streaming ignores the steps.
    c.bStreamMode = true;
    c.scrollLeft();
    c.scrollUp();
    QVERIFY(!c.oScrollArea.bXSet);
    QVERIFY(!c.poTimerScroll->isActive());
}

void QvxDisplayControlTest::heldButtonKeepsTheScrollOpen()
{
    Fixture f;
    TestControl& c = *f.poControl;
    c.vZoomTo(oArea(0, 1000));
    QVERIFY(f.bSettle());
    const int lPasses = f.poThread->lPasses;
    // The left button held on a window of the program, as during a drag of
    // the scroll bar's button.
    QWidget oWindow;
    oWindow.resize(100, 100);
    oWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oWindow));
    QTest::mousePress(oWindow.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QVERIFY(QGuiApplication::mouseButtons() & Qt::LeftButton);
    // The commit timer's own slot runs before the spy's: once it has fired
    // with the button held, nothing was committed.
    QSignalSpy oCommitTimer(c.poTimerScroll, &QTimer::timeout);
    c.scrollRight();
    QTRY_COMPARE_WITH_TIMEOUT(oCommitTimer.count(), 1, 10000);
    QVERIFY(c.oScrollArea.bXSet);
    QCOMPARE(f.oEntry().dXMin, 0.0);
    QCOMPARE(int(f.poThread->lPasses), lPasses);
    QTest::mouseRelease(oWindow.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // The next step after the release commits both.
    c.scrollRight();
    QTRY_VERIFY(!c.oScrollArea.bXSet);
    QVERIFY(f.bSettle());
    QCOMPARE(f.oEntry().dXMin, 200.0);
    QCOMPARE(int(f.poThread->lPasses), lPasses + 1);
}

void QvxDisplayControlTest::scrollBarModel_data()
{
    QTest::addColumn<double>("dFraction");
    QTest::addColumn<bool>("bHidden");
    QTest::addColumn<int>("lPage");
    QTest::addColumn<int>("lMax");
    QTest::newRow("whole extent shown") << 1.0 << true << 0 << 0;
    QTest::newRow("a quarter shown") << 0.25 << false << 50000000 << 50000000;
    QTest::newRow("below one unit") << 1e-9 << false << 1 << 99999999;
}

void QvxDisplayControlTest::scrollBarModel()
{
    QFETCH(double, dFraction);
    QFETCH(bool, bHidden);
    QFETCH(int, lPage);
    QFETCH(int, lMax);
    QVX_FileAIChannel oChannel(1);
    oChannel.vSetSampleRate(1e6);
    oChannel.vSetLen(100000);
    oChannel.vSetRangeMin(-1000);
    oChannel.vSetRangeMax(1000);
    Fixture f;
    f.oRequest.lAddChannel(&oChannel, true, false);
    const double a = f.oRequest.dGetXStart();
    const double w = f.oRequest.dGetXEnd() - a;
    QVERIFY(w > 0);
    TestControl& c = *f.poControl;
    QSignalSpy oBarX(&c, &QVX_BaseDisplayControl::sigSetScrollBarX);
    QSignalSpy oBarY(&c, &QVX_BaseDisplayControl::sigSetScrollBarY);
    QSignalSpy oHide(&c, &QVX_BaseDisplayControl::sigHideScrollBars);
    QVX_DisplaySettings o = oArea(a, a + w * dFraction);
    o.dYMin = -500;
    o.dYMax = 500;
    c.vZoomTo(o);
    QVERIFY(f.bSettle());
    oBarX.clear();
    oBarY.clear();
    oHide.clear();
    c.updateScrollBars();
    QCOMPARE(c.bHideScrollBarX, bHidden);
    QCOMPARE(oBarX.isEmpty(), bHidden);
    if (!bHidden) {
        // (minimum, maximum, page, step, value): the view starts at the
        // extent's start, which maps to the minimum.
        QCOMPARE(oBarX.last().at(0).toInt(), -100000000);
        QCOMPARE(oBarX.last().at(1).toInt(), lMax);
        QCOMPARE(oBarX.last().at(2).toInt(), lPage);
        QVERIFY(oBarX.last().at(3).toInt() >= 1);
        QCOMPARE(oBarX.last().at(4).toInt(), -100000000);
    }
    // Half of the channel's 2000 mV shown, scrolled to its top.
    QCOMPARE(oBarY.count(), 1);
    QCOMPARE(oBarY.last().at(1).toInt(), 0);
    QCOMPARE(oBarY.last().at(2).toInt(), 100000000);
    QCOMPARE(oBarY.last().at(4).toInt(), 50000000 - 100000000);
    QCOMPARE(oHide.last().at(0).toBool(), bHidden);
    QCOMPARE(oHide.last().at(1).toBool(), false);

    // Moving the X bar to its middle value centres the extent's middle.
    if (!bHidden && dFraction > 1e-6) {
        c.setScrollPosX(-lPage / 2, lPage);
        QCOMPARE(c.oScrollArea.dXMin, a + w / 2 - w * dFraction / 2);
        QCOMPARE(c.oScrollArea.dXMax, a + w / 2 + w * dFraction / 2);
        QTRY_VERIFY(!c.oScrollArea.bXSet);
        QVERIFY(f.bSettle());
        QCOMPARE(f.oEntry().dXMin, a + w / 2 - w * dFraction / 2);
    }
}

void QvxDisplayControlTest::modesAndCommands()
{
    Fixture f;
    TestControl& c = *f.poControl;
    QSignalSpy oTools(&c, &QVX_BaseDisplayControl::sigUpdateToolBar);
    QSignalSpy oPreview(&c, &QVX_BaseDisplayControl::sigSetPreviewCursor);

    // The rectangle modes replace one another; off restores nothing else.
    c.setZoomScaleMode(true);
    c.slSetZoomModeX(true);
    QCOMPARE(c.lZoomRectMode, 2);
    QVERIFY(!c.bZoomScaleMode);
    c.slSetZoomModeY(true);
    QCOMPARE(c.lZoomRectMode, 3);
    c.slSetZoomModeY(false);
    QCOMPARE(c.lZoomRectMode, 0);
    // Cursor mode ends the scale modes, keeps the rectangle mode.
    c.slSetZoomMode(true);
    c.slSetToScaleXAxeMode();
    QVERIFY(c.bScaleXAxisMode);
    QCOMPARE(c.lZoomRectMode, 0);
    c.slSetToScaleYAxeMode();
    QVERIFY(!c.bScaleXAxisMode && c.bScaleYAxisMode);
    c.setCursorMode(true);
    QVERIFY(c.bCursorMode && !c.bScaleYAxisMode);

    // Command 0 off hides the cursors and tells the preview.
    oTools.clear();
    c.slCommandFromScreen(SCREEN_CMD_SHOW_CURSORS, false);
    QVERIFY(!c.bCursorMode);
    QCOMPARE(oPreview.last().at(0).toInt(), 0);
    QCOMPARE(oPreview.last().at(1).toBool(), false);
    QVERIFY(!oTools.isEmpty());

    // A switch set to the value it has announces nothing.
    oTools.clear();
    c.setShowComments(c.bShowComments);
    QVERIFY(oTools.isEmpty());
    c.setShowComments(!c.bShowComments);
    QCOMPARE(oTools.count(), 1);
    c.setShowGrid(!c.bShowGrid);
    QCOMPARE(oTools.count(), 1);

    // An action command runs its zoom; an unknown one warns.
    c.vZoomTo(oArea(0, 1000));
    QVERIFY(f.bSettle());
    c.slCommandFromScreen(SCREEN_CMD_ZOOM_IN_X);
    QVERIFY(f.bSettle());
    QCOMPARE(f.oEntry().dXMin, 250.0);
    QCOMPARE(f.oEntry().dXMax, 750.0);
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    c.slCommandFromScreen(SCREEN_CMD_TAB_MODE, true);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oAnswer.sGetTitle(), QString("Unknown command"));
    QCOMPARE(oAnswer.sGetText(), QString("Control received unknown command from screen"));

    // Jumps keep the width.
    c.centreViewAtX(10000);
    QVERIFY(f.bSettle());
    QCOMPARE(f.oEntry().dXMin, 9750.0);
    QCOMPARE(f.oEntry().dXMax, 10250.0);
    c.jumpToIntervalX(-3, 7);
    QVERIFY(f.bSettle());
    QCOMPARE(f.oEntry().dXMin, -3.0);
    QCOMPARE(f.oEntry().dXMax, 7.0);

    // The active cursor toggles only when one is active.
    c.toggleActiveCursor();
    QCOMPARE(c.eActiveCursor, -1);
    QVERIFY(!c.getActiveCursorColor().isValid());
    c.setActiveCursor(CURSOR_A);
    c.toggleActiveCursor();
    QCOMPARE(c.eActiveCursor, int(CURSOR_B));
}

void QvxDisplayControlTest::spreadYAndToolStates()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    const int lSavedState = poSettings->lGetGUIState();
    Fixture f(poSettings);
    TestControl& c = *f.poControl;
    c.vZoomTo(oArea(0, 1000));
    QVERIFY(f.bSettle());
    QSignalSpy oUndo(&c, &QVX_BaseDisplayControl::sigShowZoomUndoButton);
    c.setSpreadAxisY(true);
    QVERIFY(f.bSettle());
    QCOMPARE(oUndo.last().at(0).toBool(), false);
    QCOMPARE(f.poThread->vlTypes.back(), int(DISP_SETTING_PRESET));
    QVERIFY(f.poThread->m_bStackedChannels);
    QVERIFY(!c.bAvailZoomInY && !c.bAvailBestFitY && c.bAvailZoomInX);
    c.setSpreadAxisY(false);
    QVERIFY(f.bSettle());
    QCOMPARE(f.poThread->vlTypes.back(), int(DISP_SETTING_SPREAD_Y_OFF));
    QVERIFY(c.bAvailZoomInY);

    // A FIFO run switches cursors and zoom by scale off; ready for FIFO
    // again brings them back.
    c.setCursorMode(true);
    c.setZoomScaleMode(true);
    c.bAvailTrigPosInterpolation = true;
    QVERIFY(c.bCursorMode && c.bZoomScaleMode);
    poSettings->vSetGUIState(8);
    c.updateToolAvailability();
    QVERIFY(!c.bCursorMode && !c.bZoomScaleMode && !c.bAvailTrigPosInterpolation);
    QVERIFY(!c.bAvailCursor && !c.bAvailFullArea && !c.bAvailUndoZoom && !c.bAvailHistory);
    QVERIFY(c.bAvailGrid && c.bAvailTimestamps);
    // A second state-8 call keeps what was saved first.
    c.updateToolAvailability();
    poSettings->vSetGUIState(7);
    c.updateToolAvailability();
    QVERIFY(c.bCursorMode && c.bZoomScaleMode && c.bAvailTrigPosInterpolation);
    QVERIFY(c.bAvailCursor && c.bAvailFullArea && c.bAvailUndoZoom && !c.bAvailHistory);
    QVERIFY(c.oToolStates.isEmpty());
    poSettings->vSetGUIState(2);
    c.updateToolAvailability();
    QVERIFY(c.bAvailHistory);
    poSettings->vSetGUIState(lSavedState);
}

void QvxDisplayControlTest::segmentJumps_data()
{
    QTest::addColumn<int>("lOperation");
    QTest::addColumn<double>("dFrom");
    QTest::addColumn<double>("dExpectedMin");
    // Segments of 1000 samples at 1 MHz with 200 before the trigger: each
    // starts at 1000 k - 200 us. The view is 500 us wide.
    QTest::newRow("first") << 0 << 4850.0 << -150.0;
    QTest::newRow("last") << 1 << 850.0 << 18850.0;
    QTest::newRow("specific 3 keeps the offset") << 2 << 850.0 << 2850.0;
    QTest::newRow("next") << 3 << 850.0 << 1850.0;
    QTest::newRow("next on the last does nothing") << 3 << 18850.0 << 18850.0;
    QTest::newRow("previous") << 4 << 2850.0 << 1850.0;
    QTest::newRow("previous on the first does nothing") << 4 << -200.0 << -200.0;
    // A view start reached through sums of times is a rounding error off.
    QTest::newRow("previous on the first, a rounding error after its start") << 4 << -200.0 + 1e-10
                                                                              << -200.0 + 1e-10;
    QTest::newRow("full segment") << 5 << 850.0 << 800.0;
    QTest::newRow("null channel does nothing") << 6 << 850.0 << 850.0;
}

void QvxDisplayControlTest::segmentJumps()
{
    QFETCH(int, lOperation);
    QFETCH(double, dFrom);
    QFETCH(double, dExpectedMin);
    QVX_FileAIChannel oChannel(1);
    vMakeSegmented(oChannel);
    QCOMPARE(oChannel.dwGetNumSegments(), 20u);
    Fixture f;
    TestControl& c = *f.poControl;
    c.vZoomTo(oArea(dFrom, dFrom + 500));
    QVERIFY(f.bSettle());
    switch (lOperation) {
        case 0: c.slJumpFirstSegment(&oChannel); break;
        case 1: c.slJumpLastSegment(&oChannel); break;
        case 2: c.jumpToSegment(&oChannel, 3); break;
        case 3: c.slJumpNextSegment(&oChannel); break;
        case 4: c.slJumpPreviousSegment(&oChannel); break;
        case 5: c.slZoomFullSegmentX(&oChannel); break;
        default: c.slJumpNextSegment(nullptr); break;
    }
    QVERIFY(f.bSettle());
    QCOMPARE(f.oEntry().dXMin, dExpectedMin);
    if (lOperation == 5)
        QCOMPARE(f.oEntry().dXMax, 1799.0);
    else
        QCOMPARE(f.oEntry().dXMax - f.oEntry().dXMin, 500.0);
}

void QvxDisplayControlTest::segmentInputOffersEverySegment()
{
    QVX_FileAIChannel oChannel(1);
    vMakeSegmented(oChannel);
    Fixture f;
    TestControl& c = *f.poControl;
    c.vZoomTo(oArea(-200, 300));
    QVERIFY(f.bSettle());
    int lMin = -1, lMax = -1;
    QVX_DialogAnswerer oAnswer("QInputDialog", [&](QWidget* po) {
        auto* poBox = po->findChild<QSpinBox*>();
        if (!poBox)
            return false;
        lMin = poBox->minimum();
        lMax = poBox->maximum();
        poBox->setValue(19);
        static_cast<QInputDialog*>(po)->accept();
        return true;
    });
    c.slJumpSegment(&oChannel);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(lMin, 0);
    QCOMPARE(lMax, 19);
    QVERIFY(f.bSettle());
    QCOMPARE(f.oEntry().dXMin, 18800.0);
}

void QvxDisplayControlTest::jumpToSampleDialog()
{
    QVX_FileAIChannel oChannel(1);
    oChannel.vSetSampleRate(1e6);
    oChannel.vSetLen(1000);
    Fixture f;
    f.oRequest.lAddChannel(&oChannel, true, false);
    TestControl& c = *f.poControl;
    c.vZoomTo(oArea(oChannel.dGetSampleTime(400) - 50, oChannel.dGetSampleTime(400) + 50));
    QVERIFY(f.bSettle());
    int64_t llShown = -1, llMax = -1;
    QVX_DialogAnswerer oAnswer("JumpToSampleDialog", [&](QWidget* po) {
        auto* poBox = po->findChild<QVX_MemComboSpinBox*>("SampleEntry");
        if (!poBox)
            return false;
        llShown = poBox->llGetValue();
        llMax = poBox->llGetMaximum();
        poBox->slSetSampleValue(700);
        static_cast<QDialog*>(po)->accept();
        return true;
    });
    c.showJumpToSampleDialog();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // The view's centre sample is offered; the chosen one becomes the centre.
    QCOMPARE(llShown, int64_t(400));
    QCOMPARE(llMax, int64_t(999));
    QVERIFY(f.bSettle());
    QCOMPARE(f.oEntry().dXMin + 50, oChannel.dGetSampleTime(700));
    QCOMPARE(f.oEntry().dXMax - f.oEntry().dXMin, 100.0);
}

QTEST_MAIN(QvxDisplayControlTest)
#include "qvxdisplaycontrol_test.moc"
