// SPDX-License-Identifier: GPL-3.0-or-later
// Calculation values in the "Info" dock of the program as Quvex6 starts on
// the demo digitizer (its own start-up, its real window): after a Singleshot
// the effective value is started from "&New"; every acquired input gets its
// value row under "Analog Channels" with the job's result text, the
// whole-signal tool tip and no progress bar left. A second Singleshot with
// the jobs kept in the loop rewrites the same rows in place. Values of jobs
// without a channel appear under "Misc". The functions run in this order in
// the one window.
// ctest-labels: threads
#include <algorithm>
#include <QAction>
#include <QMenu>
#include <QtTest>

#include <cmath>

#include "dialogs/panels/analogchannelinfoitems.h"
#include "settings/calcresultset.h"
#include "calculation/qvx_calcjob.h"
#include "settings/qvx_calcvalueinfo.h"
#include "interface/qvx_control.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "dialogs/panels/qvx_treeinfoitem.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/support/krvm_demo_signal.h"

namespace {
constexpr int32_t kEffectiveType = 7;

QAction *poNewEntry(QVX_MainWindow *poWindow, int32_t lType)
{
    for (QAction *poEntry : poWindow->poMenuNew->actions())
        if (QMenu *poGroup = poEntry->menu())
            for (QAction *poCalc : poGroup->actions()) {
                const auto it = poWindow->mapCalcShortNameToJobType.constFind(poCalc->data().toString());
                if (it != poWindow->mapCalcShortNameToJobType.constEnd() && it.value() == lType)
                    return poCalc;
            }
    return nullptr;
}

// A value in millivolts from the first entry of a set (or of its first
// child), its unit's prefix applied.
double dMilliVolts(const CalcResultSet *poSet)
{
    if (poSet && poSet->loEntries.isEmpty())
        poSet = poSet->poGetChildAt(0);
    if (!poSet || poSet->loEntries.isEmpty())
        return std::nan("");
    const CalcResultEntry &roEntry = poSet->loEntries.first();
    const QString sUnit = roEntry.sUnitText.trimmed();
    const double dFactor = sUnit == "V" ? 1000.0 : sUnit == "mV" ? 1.0 : sUnit == QString::fromUtf8("µV") ? 1e-3 : 0;
    return roEntry.oValue.toDouble() * dFactor;
}
}  // namespace

class QVX_InfoCalcValuesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void effectiveValueRowsAfterSingleshots();
    void valuesWithoutChannelUnderMisc();

private:
    void vSingleshot();

    QVX_MainWindow *m_poWindow = nullptr;
};

void QVX_InfoCalcValuesTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
}

void QVX_InfoCalcValuesTest::vSingleshot()
{
    QVX_MainWindow *poWindow = m_poWindow;
    poWindow->poActToggleTriggerEnable->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 10000);
    poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!poWindow->poActStartSingle->isChecked() &&
                                 !poWindow->poGetControl()->bIsHardwareBusy() &&
                                 poWindow->poActStartSingle->isEnabled(),
                             20000);
}

void QVX_InfoCalcValuesTest::effectiveValueRowsAfterSingleshots()
{
    QVX_MainWindow *poWindow = m_poWindow;
    QVX_DlgInfo *poInfo = poWindow->findChild<QVX_DlgInfo *>();
    QVERIFY(poInfo);
    QVX_DlgInfoTree *poTree = poInfo->poInfoTree;
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    QVERIFY(poCard && poCard->m_voAIChannels.size() == 4);

    vSingleshot();
    QAction *poEffective = poNewEntry(poWindow, kEffectiveType);
    QVERIFY(poEffective && poEffective->isEnabled());
    {
        // Start as offered: every acquired input, kept in the loop.
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcSingleValueDefault", QVX_DialogAnswerer::actClickText("Start"));
        poEffective->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVector<QVX_CalcJob *> voJobs;
    for (QVX_Job *poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto *poCalc = qobject_cast<QVX_CalcJob *>(poJob); poCalc && poCalc->lGetJobType() == kEffectiveType)
            voJobs << poCalc;
    QCOMPARE(voJobs.size(), 4);
    // Each job leaves its result on its input's data.
    for (QVX_CalcJob *poJob : voJobs) {
        QVERIFY(poJob->vpoGetSources().size() == 1);
        QVX_FileChannel *poData = poJob->vpoGetSources().front()->poGetFileChannel();
        QVERIFY(poData);
        QTRY_VERIFY_WITH_TIMEOUT(poData->poGetCalcValueInfo(poJob->lGetJobId()) &&
                                     !poData->poGetCalcValueInfo(poJob->lGetJobId())->byGetPlaceholder() &&
                                     poData->poGetCalcValueInfo(poJob->lGetJobId())->poGetResults(),
                                 20000);
    }

    // One row per input, under its channel, with its job's result.
    QTRY_VERIFY(poTree->poAnalogChannelHeader);
    QCOMPARE(poTree->poAnalogChannelHeader->text(0), QString("Analog Channels"));
    // Another input's first value builds the group again (its rows are new
    // items), so the rows are read only once every input's row shows its
    // value and no bar. What a row shows of progress is lost at each build,
    // so the last report the row saw is 100 or none.
    auto fnRowSettled = [&](QVX_DevAIChannel *poInput) {
        AnalogChannelInfoItems *poGroup = poTree->oAnalogChannelItems.value(poInput->lGetChID());
        if (!poGroup || !poGroup->poChannelItem || poGroup->oValueItems.size() != 1)
            return false;
        QVX_CalcValueInfo *poValue = poInput->poGetFileChannel()->poGetCalcValueInfo(poGroup->oValueItems.firstKey());
        const QVX_TreeInfoItem *poRow = poGroup->oValueItems.first();
        return poValue && poValue->poGetResults() && poRow->text(0) == poValue->poGetResults()->sGetResultsText() &&
               poRow->background(0).style() == Qt::NoBrush;
    };
    QTRY_VERIFY(std::all_of(poCard->m_voAIChannels.begin(), poCard->m_voAIChannels.end(), fnRowSettled));
    for (QVX_DevAIChannel *poInput : poCard->m_voAIChannels) {
        AnalogChannelInfoItems *poGroup = poTree->oAnalogChannelItems.value(poInput->lGetChID());
        QCOMPARE(poGroup->poChannelItem->text(0), poInput->sGetName());
        QVX_TreeInfoItem *poRow = poGroup->oValueItems.first();
        QVERIFY(!poRow->text(0).contains("Not valid"));
        QCOMPARE(poRow->toolTip(0), QString("[Complete Signal]"));
        QVERIFY(!poRow->data(0, Qt::UserRole).isValid() || poRow->data(0, Qt::UserRole).toInt() == 100);
    }
    // Input 0's sine: its amplitude in mV, its effective value that over √2.
    QVX_DevAIChannel *poFirst = poCard->m_voAIChannels.at(0);
    AnalogChannelInfoItems *poFirstGroup = poTree->oAnalogChannelItems.value(poFirst->lGetChID());
    const double dExpected = krvmdemo::dAmplitudeMv(0) / std::sqrt(2.0);
    const double dShown = dMilliVolts(poFirstGroup->oValueInfos.first()->poGetResults());
    QVERIFY2(std::abs(dShown - dExpected) < dExpected * 0.01,
             qPrintable(QString("%1 mV shown, %2 mV expected").arg(dShown).arg(dExpected)));

    // A second Singleshot: the jobs run again on the new data and their
    // values rewrite the rows (their texts marked here so the rewrite shows)
    // without a new build (the channel rows carry a mark a new row would
    // lack; a new row may get a freed one's address).
    constexpr int kOldRowRole = Qt::UserRole + 7;
    for (QVX_DevAIChannel *poInput : poCard->m_voAIChannels) {
        AnalogChannelInfoItems *poGroup = poTree->oAnalogChannelItems.value(poInput->lGetChID());
        poGroup->oValueItems.first()->setText(0, "stale");
        poGroup->poChannelItem->setData(0, kOldRowRole, true);
    }
    for (QVX_CalcJob *poJob : voJobs)
        QVERIFY(poJob->bIsLoopMode());
    vSingleshot();
    for (QVX_DevAIChannel *poInput : poCard->m_voAIChannels) {
        AnalogChannelInfoItems *poGroup = poTree->oAnalogChannelItems.value(poInput->lGetChID());
        QVERIFY(poGroup);
        QTRY_VERIFY(poGroup->oValueItems.size() == 1 && poGroup->poChannelItem);
        QVX_FileChannel *poData = poInput->poGetFileChannel();
        QVX_CalcValueInfo *poValue = poData->poGetCalcValueInfo(poGroup->oValueItems.firstKey());
        QTRY_VERIFY(poValue && poValue->poGetResults() && !poValue->byGetPlaceholder());
        QTRY_COMPARE(poGroup->oValueItems.first()->text(0), poValue->poGetResults()->sGetResultsText());
        // Updated in place: the rows of the first build are still there.
        QVERIFY(poGroup->poChannelItem->data(0, kOldRowRole).toBool());
    }
}

// The channel where jobs without a source leave their values is the one
// the dock lists as "Misc".
void QVX_InfoCalcValuesTest::valuesWithoutChannelUnderMisc()
{
    QVX_MainWindow *poWindow = m_poWindow;
    QVX_DlgInfoTree *poTree = poWindow->findChild<QVX_DlgInfoTree *>(QStringLiteral("poInfoTree"));
    QVERIFY(poTree);
    QVX_FileChannel *poGeneral = QVX_Settings::poGetInstance()->poGetGeneralResultsChannel();
    QVERIFY(poGeneral);
    auto *poValue = new QVX_CalcValueInfo(4711);
    poValue->vSetJobName(QStringLiteral("Generator"));
    auto *poSet = new CalcResultSet(QStringLiteral("Generator"));
    poSet->vAddResult(CalcResultEntry::kMainValue, QStringLiteral("Level:"), 2.5, QStringLiteral(" V"), 1);
    poValue->vSetResults(poSet);
    poGeneral->vSetCalcValueInfo(poValue);
    QVERIFY(poTree->poMiscHeader);
    QCOMPARE(poTree->poMiscHeader->text(0), QString("Misc"));
    QCOMPARE(poTree->poMiscHeader->childCount(), 1);
    QCOMPARE(poTree->poMiscHeader->child(0)->text(0), poSet->sGetResultsText());
    // Dropped by its channel, it leaves with the next build.
    QCOMPARE(poGeneral->dwRemoveCalcValueInfo(4711), 0u);
    poTree->slUpdateInfos();
    QVERIFY(!poTree->poMiscHeader);
}

int main(int argc, char *argv[])
{
    QVX_InfoCalcValuesTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxinfocalcvalues");
    oRow.sPass = QStringLiteral("the Info dock shows the effective values of the real window's run");
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxinfocalcvalues_test.moc"
