// SPDX-License-Identifier: GPL-3.0-or-later
// A calculation from request to removal: a value calculation asked for on a
// channel of a data file opens its dialog, which the user starts; the job
// runs on its thread and its result reaches the channel; removing the job
// takes the result with it.
// ctest-labels: threads
#include <QtTest>

#include <atomic>

#include "calculation/calcprocessdata.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/calculation/qvxjobfixture.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/qvx_calcvalueinfo.h"
#include "dialogs/calculation/qvx_dlgcalcbase.h"

namespace {
constexpr int32_t kSumType = 100;

// Each instance holds the running count of one channel's pass, filled by dwProcessSamples and read
// by dwCalcResult.
struct CountData : CalcProcessData
{
    using CalcProcessData::CalcProcessData;
    int64_t llCount = 0;
};

class CountJob : public QVX_CalcJob
{
public:
    explicit CountJob(int32_t lId) : QVX_CalcJob(QStringLiteral("Count"), nullptr, lId, 1, 1) {}
    uint32_t dwExecute() override
    {
        // The base class does the actual run. The complete flag is set only afterwards, but still
        // inside dwExecute, so a job can be complete while it is still running.
        const uint32_t dwResult = QVX_CalcJob::dwExecute();
        vSetComplete(true);
        return dwResult;
    }
    void vSetSourceChannels(const std::vector<QVX_Channel*>& vpoChannels) override { m_vpoSources = vpoChannels; }
    QString sGetName() const override { return QStringLiteral("Count"); }
    QString sGetShortName() const override { return QStringLiteral("count"); }
    QString sGetGroupName() const override { return QString(); }
    // The job's dialog is the common calculation dialog.
    bool bExecSettingsDialog(CalcGroupEntry* = nullptr) override
    {
        QVX_DlgCalcBase oDialog(sGetName());
        oDialog.vSetLoop(bIsLoopMode());
        // The dialog hands its choices over by signals only, so the connections must exist before
        // exec() or the user's settings would never reach the job.
        connect(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea, this, &QVX_CalcJob::slSetCalcArea);
        connect(&oDialog, &QVX_DlgCalcBase::sigSetDisplay, this, &QVX_CalcJob::slSetDisplay);
        connect(&oDialog, &QVX_DlgCalcBase::sigSetLoop, this, &QVX_CalcJob::slSetLoop);
        return oDialog.exec() == QDialog::Accepted;
    }
    QVX_CalcJob* poCreateNew(int32_t lId) const override { return new CountJob(lId); }
    // Each job of a request takes over what the user chose in the
    // template's dialog.
    void vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t, int32_t) override
    {
        // The template is the job whose dialog was shown. Without these copies a new job would run
        // with its own defaults and ignore the choice.
        slSetLoop(poTemplate->bIsLoopMode());
        slSetCalcArea(poTemplate->lGetCalcArea());
        slSetDisplay(poTemplate->lGetDisplayId(), poTemplate->lGetDisplayType());
    }
    bool bPrepareStart() override { return bPrepareStartCommon(); }
    void vConnectSource(QVX_Channel*) override {}
    CalcProcessData* poCreateProcessData(QVX_FileChannel* poChannel, int32_t lJobId) override
    {
        return new CountData(poChannel, lJobId);
    }
    uint32_t dwProcessSamples(CalcProcessData* poData) override
    {
        // The cast holds because poCreateProcessData makes nothing but CountData.
        auto* poCount = static_cast<CountData*>(poData);
        // Both indices are inclusive, hence the + 1: a block from 0 to 9 adds 10 samples.
        poCount->llCount += poCount->m_lLastIndex - poCount->m_lFirstIndex + 1;
        m_llProcessedSamples += poCount->m_lLastIndex - poCount->m_lFirstIndex + 1;
        return 0;
    }
    uint32_t dwCalcResult(CalcProcessData* poData) override
    {
        m_llCounted = static_cast<CountData*>(poData)->llCount;
        return 0;
    }
    // Atomic because the job's thread writes it and the test's thread reads it. The start value -1
    // tells "no result yet" from a count of 0.
    std::atomic<int64_t> m_llCounted{-1};
};
}  // namespace

class QVX_CalculationRequestTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestRunRemove();
};

void QVX_CalculationRequestTest::requestRunRemove()
{
    QVX_JobFixture oStage;
    QVERIFY(oStage.bStart("request"));
    QVERIFY(oStage.bMakeFile(2, 30000, [](uint32_t c, uint32_t i) { return int16_t(i % 1000 - 500 + c); }));
    // The registered instance carries the id -1, while poCreateNew makes jobs with an id given by
    // its caller.
    QVX_JobControl::poGetInstance()->vRegisterJobType(kSumType, new CountJob(-1));
    QVX_CalculationControl oCalc(nullptr, oStage.poGetSettings(), oStage.poGetCalcData());
    QVX_FileAIChannel* poChannel = oStage.poGetChannel(1);

    {
        // The user leaves the loop off and starts.
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcBase",
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poCheckBoxLoop", false),
                                                               QVX_DialogAnswerer::actClickText("Start")}));
        // The answerer must exist before this call, since the dialog's exec() blocks until someone
        // closes it.
        oCalc.slDoCalculation(kSumType, {poChannel});
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVector<QVX_CalcJob*> voJobs;
    // Jobs that are no calculation and jobs already marked for removal are skipped, so the count
    // below covers live calculation jobs only.
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto* poCalc = qobject_cast<QVX_CalcJob*>(poJob); poCalc && !poCalc->bGetRemoveRequest())
            voJobs << poCalc;
    QCOMPARE(voJobs.size(), 1);
    auto* poJob = static_cast<CountJob*>(voJobs.front());
    QVERIFY(!poJob->bIsLoopMode());
    // Both conditions are needed: dwExecute sets the complete flag before it returns, so the flag
    // alone could be seen while the job still runs.
    QTRY_VERIFY_WITH_TIMEOUT(poJob->bIsEverComplete() && !poJob->bIsRunning(), 10000);
    // The sum matches only if the blocks cover the 30000 samples without gap or overlap; the
    // sample values play no part.
    QCOMPARE(poJob->m_llCounted.load(), 30000);
    QVX_CalcValueInfo* poInfo = poChannel->poGetCalcValueInfo(poJob->lGetJobId());
    QVERIFY(poInfo);
    QCOMPARE(int(poInfo->byGetPlaceholder()), 0);

    // The id is kept beforehand because poJob must not be touched once its removal is under way.
    const int32_t lId = poJob->lGetJobId();
    oCalc.vRemoveJob(poJob);
    // The removal is waited for rather than expected at once; only when the id is no longer found
    // is the channel checked for a left-over record.
    QTRY_VERIFY_WITH_TIMEOUT(!QVX_JobControl::poGetInstance()->poGetJob(lId), 5000);
    QVERIFY(!poChannel->poGetCalcValueInfo(lId));
    oStage.vStop();
}

QTEST_MAIN(QVX_CalculationRequestTest)
#include "qvxcalculationrequest_test.moc"
