// SPDX-License-Identifier: GPL-3.0-or-later
// A value calculation's result in the info dock, end to end on the headless
// job stage: a value job asked for on a channel of a data file is started
// from its dialog through the calculation control, whose reports reach the
// info panel as the main window connects them. Its row under the
// channel shows the job's result, the progress bar is gone once the job
// reached 100, and removing the job takes the row away at the next build.
// ctest-labels: threads
#include <QtTest>

#include <atomic>
#include <memory>

#include "dialogs/panels/basechannelinfoitems.h"
#include "dialogs/panels/analogchannelinfoitems.h"
#include "calculation/calcprocessdata.h"
#include "settings/calcresultset.h"
#include "dialogs/calculation/qvx_dlgcalcbase.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/calculation/qvxjobfixture.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/qvx_calcvalueinfo.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "dialogs/panels/qvx_treeinfoitem.h"

namespace {
constexpr int32_t kCountType = 101;
// How often a run hands its record over (many rounds give the thread
// sanitizer every order of the hand-over and the merge to see).
std::atomic<int> g_lPublishRounds{1};

struct CountData : CalcProcessData
{
    using CalcProcessData::CalcProcessData;
    int64_t llCount = 0;
};

// A value job with the common dialog: it counts the samples of its range
// and leaves the count on the channel's record as a job does, as a result
// set with one sub-result.
class CountJob : public QVX_CalcJob
{
public:
    explicit CountJob(int32_t lId) : QVX_CalcJob(QStringLiteral("Count"), nullptr, lId, 1, 1) {}
    uint32_t dwExecute() override
    {
        const uint32_t dwResult = QVX_CalcJob::dwExecute();
        vSetComplete(true);
        return dwResult;
    }
    void vSetSourceChannels(const std::vector<QVX_Channel *> &vpoChannels) override { m_vpoSources = vpoChannels; }
    QString sGetName() const override { return QStringLiteral("Count"); }
    QString sGetShortName() const override { return QStringLiteral("count"); }
    QString sGetGroupName() const override { return QString(); }
    bool bExecSettingsDialog(CalcGroupEntry * = nullptr) override
    {
        QVX_DlgCalcBase oDialog(sGetName());
        oDialog.vSetLoop(bIsLoopMode());
        connect(&oDialog, &QVX_DlgCalcBase::sigSetCalcArea, this, &QVX_CalcJob::slSetCalcArea);
        connect(&oDialog, &QVX_DlgCalcBase::sigSetLoop, this, &QVX_CalcJob::slSetLoop);
        return oDialog.exec() == QDialog::Accepted;
    }
    QVX_CalcJob *poCreateNew(int32_t lId) const override { return new CountJob(lId); }
    void vSetupResultChannels(QVX_CalcJob *poTemplate, int32_t, int32_t) override
    {
        slSetLoop(poTemplate->bIsLoopMode());
        slSetCalcArea(poTemplate->lGetCalcArea());
    }
    bool bPrepareStart() override { return bPrepareStartCommon(); }
    void vConnectSource(QVX_Channel *) override {}
    CalcProcessData *poCreateProcessData(QVX_FileChannel *poChannel, int32_t lJobId) override
    {
        return new CountData(poChannel, lJobId);
    }
    uint32_t dwProcessSamples(CalcProcessData *poData) override
    {
        auto *poCount = static_cast<CountData *>(poData);
        poCount->llCount += poCount->m_lLastIndex - poCount->m_lFirstIndex + 1;
        m_llProcessedSamples += poCount->m_lLastIndex - poCount->m_lFirstIndex + 1;
        return 0;
    }
    uint32_t dwCalcResult(CalcProcessData *poData) override
    {
        auto *poCount = static_cast<CountData *>(poData);
        if (!poData->m_poValueInfo || !poData->m_poChannel)
            return 0;
        auto *poSet = new CalcResultSet(sGetName());
        poSet->vAddResult(CalcResultEntry::kMainValue, QStringLiteral("Samples:"), qlonglong(poCount->llCount),
                          QString(), 0);
        auto *poHalf = new CalcResultSet(QStringLiteral("Half"));
        poHalf->vAddResult(CalcResultEntry::kMainValue, QStringLiteral("Half:"), qlonglong(poCount->llCount / 2),
                           QString(), 0);
        poSet->vAddChild(poHalf);
        poData->m_poValueInfo->vSetJobName(sGetName());
        poData->m_poValueInfo->vSetResults(poSet);
        for (int n = g_lPublishRounds; n > 0; --n)
            vPublishValueInfo(poData->m_poChannel, poData->m_poValueInfo);
        return 0;
    }
};
}  // namespace

class QVX_CalcValueRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resultRowFromRequestToRemoval();
};

void QVX_CalcValueRowsTest::resultRowFromRequestToRemoval()
{
    QVX_JobFixture oStage;
    QVERIFY(oStage.bStart("calcvaluerows"));
    QVERIFY(oStage.bMakeFile(1, 20000, [](uint32_t, uint32_t i) { return int16_t(i % 1000 - 500); }));
    QVX_JobControl::poGetInstance()->vRegisterJobType(kCountType, new CountJob(-1));
    QVX_FileAIChannel *poChannel = oStage.poGetChannel(0);
    poChannel->vSetName(QStringLiteral("Ch0"));
    auto poCalc = std::make_unique<QVX_CalculationControl>(nullptr, oStage.poGetSettings(), oStage.poGetCalcData());
    auto poPanel = std::make_unique<QVX_DlgInfo>(oStage.poGetSettings(), oStage.poGetCalcData());
    QVX_DlgInfo *poInfo = poPanel.get();
    QObject::connect(poCalc.get(), &QVX_CalculationControl::sigJobDataNotValid, poInfo,
                     &QVX_DlgInfo::slSetCalcItemNotValid);
    QObject::connect(poCalc.get(), &QVX_CalculationControl::sigSetJobProgress, poInfo,
                     &QVX_DlgInfo::slSetJobProgress);
    QObject::connect(poCalc.get(), &QVX_CalculationControl::sigSetCalcValueInfo, poInfo,
                     &QVX_DlgInfo::slSetCalcValueInfo);
    poPanel->slAddFileChannel(poChannel);
    poPanel->resize(320, 240);
    poPanel->show();
    QVERIFY(QTest::qWaitForWindowExposed(poPanel.get()));
    QVX_DlgInfoTree *poTree = poPanel->poInfoTree;

    {
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcBase",
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poCheckBoxLoop", false),
                                                               QVX_DialogAnswerer::actClickText("Start")}));
        poCalc->slDoCalculation(kCountType, {poChannel});
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVX_CalcJob *poJob = nullptr;
    for (QVX_Job *po : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto *poCalcJob = qobject_cast<QVX_CalcJob *>(po); poCalcJob && !poCalcJob->bGetRemoveRequest())
            poJob = poCalcJob;
    QVERIFY(poJob);
    const int32_t lJobId = poJob->lGetJobId();
    QTRY_VERIFY_WITH_TIMEOUT(poJob->bIsEverComplete() && !poJob->bIsRunning(), 10000);

    // The row under the channel shows the result the channel holds. The
    // reports are queued from the job's thread: a first one may still show
    // the placeholder's structure, and the result's sub-result then builds
    // the rows again, so the row is looked up anew until it settles.
    AnalogChannelInfoItems *poGroup = poTree->oAnalogChannelItems.value(poChannel->lGetChID());
    QVERIFY(poGroup);
    QVX_CalcValueInfo *poValue = poChannel->poGetCalcValueInfo(lJobId);
    QVERIFY(poValue && poValue->poGetResults());
    QTRY_VERIFY(poGroup->oValueItems.value(lJobId) &&
                poGroup->oValueItems.value(lJobId)->text(0) == poValue->poGetResults()->sGetResultsText() &&
                poGroup->oValueItems.value(lJobId)->childCount() == 1);
    QVX_TreeInfoItem *poRow = poGroup->oValueItems.value(lJobId);
    QVERIFY(!poRow->text(0).contains("Not valid"));
    QCOMPARE(poRow->parent(), static_cast<QTreeWidgetItem *>(poGroup->poChannelItem));
    QCOMPARE(poGroup->poChannelItem->text(0), QString("Ch0"));
    QCOMPARE(poRow->toolTip(0), QString("[Complete Signal]"));
    QCOMPARE(poRow->foreground(0).color(), QColor(Qt::black));
    QCOMPARE(poRow->text(0), QString("Samples: 20000"));
    QCOMPARE(poRow->childCount(), 1);
    QCOMPARE(poRow->child(0)->text(0), QString("Half: 10000"));

    // The progress reached 100: no bar is left in the row. A build after
    // the last report makes the row anew, without what it showed of
    // progress; a row that saw progress saw 100 last.
    auto bSettled = [poGroup, lJobId] {
        const QVX_TreeInfoItem *po = poGroup->oValueItems.value(lJobId);
        const QVariant oShown = po ? po->data(0, Qt::UserRole) : QVariant();
        return po && po->childCount() == 1 && po->background(0).style() == Qt::NoBrush &&
               po->child(0)->background(0).style() == Qt::NoBrush && (!oShown.isValid() || oShown.toInt() == 100);
    };
    QTRY_VERIFY(bSettled());

    // A second run while the panel shows the first one's values: the run
    // fills its own record and the channel's record takes the new values on
    // the GUI thread, so the panel never reads what a run is writing (the
    // thread sanitizer checks that here, over many hand-overs: each copy
    // handed over is read and deleted on the GUI thread alone). The
    // record, its row and the collapsed state the user gave the row stay.
    poRow->setExpanded(false);
    poGroup->vStoreExpandedStates();
    qRegisterMetaType<QVX_CalcValueInfo *>();
    QSignalSpy oShown(poChannel, &QVX_FileChannel::sigSetCalcValueInfo);
    std::vector<QVX_Channel *> vpoSource{poChannel};
    constexpr int kRounds = 400;
    g_lPublishRounds = kRounds;
    poCalc->slRestartJobsWithChannel(&vpoSource);
    poJob->vSetComplete(false);
    QVERIFY(poJob->bPrepareStart());
    QVX_JobControl::poGetInstance()->vStartJobs();
    QTRY_VERIFY_WITH_TIMEOUT(oShown.count() >= kRounds && !poJob->bIsRunning(), 30000);
    g_lPublishRounds = 1;
    QCOMPARE(poChannel->poGetCalcValueInfo(lJobId), poValue);
    QTRY_COMPARE(poGroup->oValueItems.value(lJobId), poRow);
    QCOMPARE(poRow->text(0), QString("Samples: 20000"));
    QCOMPARE(poRow->child(0)->text(0), QString("Half: 10000"));
    QVERIFY(!(poValue->poGetResults()->dwViewFlags & CalcResultSet::kViewExpanded));
    QVERIFY(!poRow->isExpanded());

    // Removing the job takes its record from the channel; the row leaves at
    // the next build, and with it the channel's group.
    poCalc->vRemoveJob(poJob);
    QTRY_VERIFY_WITH_TIMEOUT(!QVX_JobControl::poGetInstance()->poGetJob(lJobId), 5000);
    QVERIFY(!poChannel->poGetCalcValueInfo(lJobId));
    QVERIFY(!poGroup->oValueInfos.contains(lJobId));
    poTree->slUpdateInfos();
    QCOMPARE(poTree->topLevelItemCount(), 0);

    poPanel.reset();
    poCalc.reset();
    oStage.vStop();
}

QTEST_MAIN(QVX_CalcValueRowsTest)
#include "qvxcalcvaluerows_test.moc"
