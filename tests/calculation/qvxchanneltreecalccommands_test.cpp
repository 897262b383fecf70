// SPDX-License-Identifier: GPL-3.0-or-later
// The channel tree's calculation commands on a real FFT job over a headless
// stage: "Duplicate Calculation" proposes "<name>_copy" (a name ending in
// "_copy" is kept), a declined duplicate is deleted and an accepted one gets
// its own id and joins the jobs; "Change Source ..." offers the analog file
// channels without the job's results, marks the present source, and a pick
// reruns the job; picks made while the job's runs read its source.
// ctest-labels: threads
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "calculation/qvx_calculationcontrol.h"
#include "dialogs/calculation/qvx_dlgcalcfft.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/jobs/qvx_jobcalcfft.h"
#include "calculation/qvx_jobcontrol.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/calculation/qvxjobfixture.h"

#include <atomic>
#include <thread>

class QvxChannelTreeCalcCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { m_oStage.vStop(); }
    void duplicate();
    void changeSource();
    void changeSourceWhileRunsReadIt();

private:
    QVX_JobCalcFFT *poStageJob(const QString &sCase)
    {
        if (!m_oStage.bStart(sCase) || !m_oStage.bMakeFile(2, 1024, [](uint32_t, uint32_t i) {
                return int16_t(i % 64 < 32 ? 1000 : -1000);
            }))
            return nullptr;
        auto *poJob = new QVX_JobCalcFFT(QStringLiteral("FFT"), m_oStage.poGetCalcData(),
                                         QVX_JobControl::poGetInstance()->lNewJobId(), 1);
        poJob->vSetSettings(m_oStage.poGetSettings());
        poJob->vSetSourceChannels({m_oStage.poGetChannel(0)});
        return poJob;
    }

    QVX_JobFixture m_oStage;
};

// The program registers the FFT settings dialog at start-up; so does this.
static const bool s_bDialogRegistered = [] {
    QVX_DlgCalcFFT::vRegister();
    return true;
}();

void QvxChannelTreeCalcCommandsTest::duplicate()
{
    std::unique_ptr<QVX_JobCalcFFT> poJob(poStageJob("duplicate"));
    QVERIFY(poJob);
    // The source as the application lists it (it owns it): the FFT dialog
    // offers only listed signals, and a duplicate keeps its original's.
    auto *poSource = new QVX_FileAIChannel(899);
    poSource->vSetName("source");
    poSource->vSetFile(m_oStage.poGetChannel(0)->poGetFile());
    poSource->vSetDataValid(true, false);
    m_oStage.poGetSettings()->vAddFileChannel(poSource);
    poJob->vSetSourceChannels({poSource});
    // A name of its own: an empty one is filled with the default when the
    // started copy runs, which may be before or after the comparison.
    poJob->vSetDestChBaseName("Spectrum");
    QVX_CalculationControl oCalc(nullptr, m_oStage.poGetSettings(), m_oStage.poGetCalcData());
    QVX_DlgChannelList oTree(m_oStage.poGetSettings(), &oCalc);
    QVX_FileAIChannel oResult(900);
    oResult.vSetName("FFT");
    oResult.vSetProducingJob(poJob.get());
    oTree.vpoSelFileChannels = {&oResult};
    QVX_JobControl *poJobs = QVX_JobControl::poGetInstance();
    const size_t nBefore = poJobs->voGetJobs().size();

    QString sProposed;
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcFFT", [&sProposed](QWidget *po) {
            for (QLineEdit *poEdit : po->findChildren<QLineEdit *>())
                if (poEdit->text().contains("_copy"))
                    sProposed = poEdit->text();
            return QVX_DialogAnswerer::actReject()(po);
        });
        oTree.slCloneJob();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(sProposed, QString("FFT_copy"));
    QCOMPARE(poJobs->voGetJobs().size(), nBefore);

    oResult.vSetName("FFT_copy");
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcFFT", QVX_DialogAnswerer::actClickText("Start"));
        oTree.slCloneJob();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(poJobs->voGetJobs().size(), nBefore + 1);
    auto *poCopy = qobject_cast<QVX_JobCalcFFT *>(poJobs->voGetJobs().last());
    QVERIFY(poCopy && poCopy != poJob.get());
    QVERIFY(poCopy->lGetJobId() >= 0 && poCopy->lGetJobId() != poJob->lGetJobId());
    QCOMPARE(poCopy->sGetDestChBaseName(), poJob->sGetDestChBaseName());
    QCOMPARE(poCopy->vpoGetSources(), poJob->vpoGetSources());
    oResult.vSetProducingJob(nullptr);
}

void QvxChannelTreeCalcCommandsTest::changeSource()
{
    std::unique_ptr<QVX_JobCalcFFT> poJob(poStageJob("changesource"));
    QVERIFY(poJob);
    QVX_Settings *poSettings = m_oStage.poGetSettings();
    QVX_DlgChannelList oTree(poSettings, nullptr);
    // Signals of the run as the application lists them (it owns them): the
    // job's present source, another one, and the job's own result.
    auto poNew = [&](int32_t lId, const char *pszName) {
        auto *po = new QVX_FileAIChannel(lId);
        po->vSetName(pszName);
        po->vSetFile(m_oStage.poGetChannel(0)->poGetFile());
        po->vSetDataValid(true, false);
        poSettings->vAddFileChannel(po);
        return po;
    };
    QVX_FileAIChannel *poFirst = poNew(901, "first");
    QVX_FileAIChannel *poOther = poNew(902, "other");
    QVX_FileAIChannel *poResult = poNew(903, "spectrum");
    poJob->vSetSourceChannels({poFirst});
    poResult->vSetProducingJob(poJob.get());
    poJob->vAddResultChannel(poResult);
    oTree.vpoSelFileChannels = {poResult};
    poJob->vSetDone(true);
    poJob->vSetCalculated(true);
    QStringList lsOffered;
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgSelectChannel", [&lsOffered](QWidget *po) {
            auto *poList = po->findChild<QListWidget *>();
            if (!poList)
                return false;
            for (int i = 0; i < poList->count(); ++i)
                lsOffered << poList->item(i)->text();
            for (int i = 0; i < poList->count(); ++i)
                if (poList->item(i)->text().startsWith("other"))
                    poList->setCurrentRow(i);
            auto *poOk = po->findChild<QPushButton *>("poButtonOk");
            if (!poOk || !poOk->isEnabled())
                return false;
            poOk->click();
            return true;
        });
        oTree.slChangeCalcSource();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Select Channel"));
    }
    const QString sOffered = lsOffered.join('|');
    QVERIFY2(!sOffered.contains("spectrum"), qPrintable(sOffered));
    QVERIFY2(sOffered.contains("first (Current)"), qPrintable(sOffered));
    QVERIFY2(sOffered.contains(poOther->sGetName()), qPrintable(sOffered));
    // An FFT takes the new source once its results exist (after its first
    // run); before that the pick only makes it compute again.
    QCOMPARE(poJob->vpoGetSources(), std::vector<QVX_Channel *>{poFirst});
    QVERIFY(!poJob->bIsDone());
    QVERIFY(!poJob->bIsCalculated());
    poJob->vRemoveResultChannelEntry(poResult);
    poResult->vSetProducingJob(nullptr);
}

// "Change Source ..." on an FFT that has results, while its runs read the
// source and the pairing on their own thread: each pick is taken between
// two runs, and the runs go on with it.
void QvxChannelTreeCalcCommandsTest::changeSourceWhileRunsReadIt()
{
    std::unique_ptr<QVX_JobCalcFFT> poJob(poStageJob("changesourceruns"));
    QVERIFY(poJob);
    QVX_Settings *poSettings = m_oStage.poGetSettings();
    QVX_DlgChannelList oTree(poSettings, nullptr);
    auto poNew = [&](int32_t lId, const char *pszName) {
        auto *po = new QVX_FileAIChannel(lId);
        po->vSetName(pszName);
        po->vSetFile(m_oStage.poGetChannel(0)->poGetFile());
        po->vSetIndexInFile(0);
        po->vSetLen(1024);
        po->vSetDataValid(true, false);
        poSettings->vAddFileChannel(po);
        return po;
    };
    QVX_FileAIChannel *poFirst = poNew(911, "first");
    QVX_FileAIChannel *poOther = poNew(912, "other");
    poJob->vSetSourceChannels({poFirst});
    poJob->vSetDestChBaseName("Spectrum");
    QCOMPARE(poJob->dwExecute(), 0u);
    QVERIFY(!poJob->vpoGetResultChannels().empty());
    oTree.vpoSelFileChannels = {poJob->vpoGetResultChannels().front()};

    std::atomic<bool> bStop{false};
    std::atomic<bool> bEnded{false};
    std::atomic<int> iRuns{0};
    std::thread oRuns([&] {
        while (!bStop)
        {
            poJob->vSetRecalculate(true);
            poJob->dwExecute();
            ++iRuns;
            std::this_thread::yield();
        }
        bEnded = true;
    });
    for (QVX_FileAIChannel *poPick : {poOther, poFirst, poOther, poFirst})
    {
        const int iBefore = iRuns;
        QVX_DialogAnswerer oAnswer("QVX_DlgSelectChannel", [poPick](QWidget *po) {
            auto *poList = po->findChild<QListWidget *>();
            auto *poOk = po->findChild<QPushButton *>("poButtonOk");
            if (!poList || !poOk)
                return false;
            for (int i = 0; i < poList->count(); ++i)
                if (poList->item(i)->text().startsWith(poPick->sGetName()))
                    poList->setCurrentRow(i);
            if (!poOk->isEnabled())
                return false;
            poOk->click();
            return true;
        });
        oTree.slChangeCalcSource();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(poJob->vpoGetSources(), std::vector<QVX_Channel *>{poPick});
        QTRY_VERIFY(iRuns > iBefore);
    }
    bStop = true;
    // A run sets its result channels' fields on the GUI thread and waits
    // for it there: this thread serves it until the runs have ended.
    QTRY_VERIFY(bEnded);
    oRuns.join();
    for (QVX_FileChannel *poResult : poJob->vpoGetResultChannels())
        poResult->vSetProducingJob(nullptr);
}

QTEST_MAIN(QvxChannelTreeCalcCommandsTest)
#include "qvxchanneltreecalccommands_test.moc"
