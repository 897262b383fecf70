// SPDX-License-Identifier: GPL-3.0-or-later
// The demo digitizer as a card on a bench, in the program as Quvex6 starts
// (its own start-up, its real window, SN100000): input 0 as the one trigger
// source, rising through 500 mV in the range +-1 V, puts the level crossing
// at the trigger position (t = 0) of a Singleshot; in the range +-200 mV the
// 0.8 V sine clips at the end codes and the trigger still sits at its
// 100 mV crossing; both read by numpy (tests/oracles/demo_trigger.py). With
// "Trigger Enable" off a Singleshot reports "Wait for trigger ..." and
// finishes once the trigger is enabled. A Standard Multi run with XIO
// acquisition shows every segment's XIO word in the "Timestamps" dock
// instead of "n.a.".
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "dialogs/panels/qvx_dlgtimestampsettings.h"
#include "dialogs/panels/qvx_dlgtimestamptabledialog.h"
#include "dialogs/panels/timestamptreemodel.h"
#include "dialogs/trigger/qvx_dlgtrigsettings.h"
#include "calculation/qvx_jobcontrol.h"
#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "qvx_mainwindow.h"
#include "qvxe_interface.h"
#include "qvxe_source/qvxe_structs.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_file.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "widgets/choosers/qvx_combobox.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QTreeView>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Input 0's recorded samples of the last run, read through the program's
// data access; empty when they cannot be read.
QVector<int16_t> vnInput0()
{
    QVector<int16_t> vn;
    QVX_FileChannel *F = qvxrow::poFirstInput()->poGetFileChannel();
    QVX_File *poFile = F ? F->poGetFile() : nullptr;
    if (!poFile)
        return vn;
    QVX_DataAccessInterface oAccess(QVX_Settings::poGetInstance()->poGetEngine());
    oAccess.clearChannelSelection();
    oAccess.selectAnalogChannel(0);
    if (oAccess.readDataBlock(poFile, 0) != 0)
        return vn;
    const ST_QVXE_BLOCKRESULT &ro = oAccess.roGetResult();
    const auto *pn = static_cast<const int16_t *>(ro.apvAData[oAccess.selectedChannelPos(0)]);
    const int64_t llLen = std::min<int64_t>(oAccess.dwGetReadLength(), std::max<int64_t>(0, F->qwGetLen(false)));
    if (pn && ro.lSampleType == QVXE_SAMPLES_INT16)
        vn = QVector<int16_t>(pn, pn + llLen);
    oAccess.freeCurrentBlock(poFile, true);
    return vn;
}
}  // namespace

class QVX_DemoTriggerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void triggerSitsWhereTheSignalCrossesTheLevel_data();
    void triggerSitsWhereTheSignalCrossesTheLevel();
    void triggerOffWaitsForTheTrigger();
    void multiRunShowsTheXioWords();

private:
    // Input 0 as the one trigger source: rising through dLevelMv in the
    // range +-lRangeMv, set as the "Trigger" dock sets it.
    void vSetChannelTrigger(int32_t lRangeMv, double dLevelMv);
    // Starts a Singleshot as the user does once the program takes one.
    void vStartSingleshot();
    // Singleshot with "Trigger Enable" on, waited for to its end.
    void vSingleshot();

    QVX_MainWindow *m_poWindow = nullptr;
};

void QVX_DemoTriggerTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    QVERIFY(qvxrow::poFirstInput());
}

void QVX_DemoTriggerTest::vSetChannelTrigger(int32_t lRangeMv, double dLevelMv)
{
    QVX_DlgTrigSettings *poPage = m_poWindow->poDlgTrigSettings;
    QVERIFY(poPage);
    const int lSingle = poPage->poComboBoxTrigMode->findText(QStringLiteral("Single hardware source"));
    QVERIFY(lSingle >= 0);
    poPage->poComboBoxTrigMode->setCurrentIndex(lSingle);
    Q_EMIT poPage->poComboBoxTrigMode->activated(lSingle);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_DevAIChannel *poInput = qvxrow::poFirstInput();
    poInput->vSetRangeByMax(lRangeMv);
    QCOMPARE(poInput->lGetCurrentRangeMax(), lRangeMv);
    poInput->vSetTrigMode(0x1);  // rising edge
    poInput->vSetTrigLevel0(dLevelMv);
    poSettings->poGetTriggerSetting(0)->vClearChMasks();
    poSettings->poGetTriggerSetting(0)->vAddChToOrMask(0);
    poPage->slUpdate(false);
}

void QVX_DemoTriggerTest::vStartSingleshot()
{
    // The control takes no start before the calculations are ready.
    QVX_JobControl *poJobs = QVX_JobControl::poGetInstance();
    QTRY_VERIFY_WITH_TIMEOUT(poJobs->bAllJobsReady() && m_poWindow->poActStartSingle->isEnabled() &&
                                 !m_poWindow->poGetControl()->bIsHardwareBusy(),
                             20000);
    m_poWindow->slShowStatusBarMessage(QString());
    m_poWindow->poActStartSingle->trigger();
}

void QVX_DemoTriggerTest::vSingleshot()
{
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    vStartSingleshot();
    // This run's end, not an earlier one's.
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poActStartSingle->isChecked() &&
                                 !m_poWindow->poGetControl()->bIsHardwareBusy() &&
                                 m_poWindow->poGetStatusLabel()->text().startsWith(QStringLiteral("Finished")),
                             60000);
    QTRY_VERIFY_WITH_TIMEOUT(qvxrow::poFirstInput()->poGetFileChannel() &&
                                 qvxrow::poFirstInput()->poGetFileChannel()->bIsDataValid(),
                             20000);
}

void QVX_DemoTriggerTest::triggerSitsWhereTheSignalCrossesTheLevel_data()
{
    QTest::addColumn<int>("lRangeMv");
    QTest::addColumn<double>("dLevelMv");
    QTest::addColumn<bool>("bClipped");
    QTest::newRow("500 mV in +-1 V") << 1000 << 500.0 << false;
    QTest::newRow("100 mV in +-200 mV, the 0.8 V sine clipped") << 200 << 100.0 << true;
}

void QVX_DemoTriggerTest::triggerSitsWhereTheSignalCrossesTheLevel()
{
    QFETCH(int, lRangeMv);
    QFETCH(double, dLevelMv);
    QFETCH(bool, bClipped);
    vSetChannelTrigger(lRangeMv, dLevelMv);
    vSingleshot();

    const QVX_FileAIChannel *F = qvxrow::poFirstInput()->poGetFileAIChannel();
    QVERIFY(F);
    QCOMPARE(F->lGetRangeMax(), lRangeMv);
    const QVector<int16_t> vn = vnInput0();
    QCOMPARE(int64_t(vn.size()), F->qwGetLen(false));
    const int64_t llTrigPos = F->qwGetTrigPos(false);
    QVERIFY2(llTrigPos > 0 && llTrigPos < vn.size(), qPrintable(QString::number(llTrigPos)));
    // The level as the input's settings hold it (the nearest level step).
    const double dLevel = qvxrow::poFirstInput()->dGetTrigLevel0();
    QVERIFY2(std::fabs(dLevel - dLevelMv) < 0.1, qPrintable(QString::number(dLevel)));
    std::printf("trigger position %lld of %d samples, level %.4f mV\n", static_cast<long long>(llTrigPos),
                int(vn.size()), dLevel);

    QVX_Oracle oOracle(QStringLiteral("qvxdemotrigger_") + QString::number(lRangeMv));
    QVERIFY(oOracle.bWriteInt16(QStringLiteral("samples.i16"), vn));
    const double dMaxRaw = double((1 << (F->wGetResolution() - 1)) - 1);
    QVERIFY(oOracle.bWriteDoubles(QStringLiteral("params.f64"),
                                  {double(llTrigPos), double(lRangeMv), dMaxRaw, dLevel,
                                   bClipped ? 1.0 : 0.0, 800.0}));
    QVERIFY2(oOracle.bRun(QStringLiteral("demo_trigger.py")), qPrintable(oOracle.sGetReport()));
}

void QVX_DemoTriggerTest::triggerOffWaitsForTheTrigger()
{
    vSetChannelTrigger(1000, 500.0);
    m_poWindow->poActToggleTriggerEnable->setChecked(false);
    vStartSingleshot();
    // Once the pretrigger is full the card waits for the trigger, as a card
    // on the bench does.
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poGetStatusLabel()->text().startsWith(QStringLiteral("Wait for trigger ...")),
                             20000);
    QVERIFY(m_poWindow->poGetControl()->bIsHardwareBusy());
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poActStartSingle->isChecked() &&
                                 !m_poWindow->poGetControl()->bIsHardwareBusy(),
                             60000);
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poGetStatusLabel()->text().startsWith(QStringLiteral("Finished")), 20000);
}

void QVX_DemoTriggerTest::multiRunShowsTheXioWords()
{
    vSetChannelTrigger(1000, 500.0);
    // "Input Mode": Standard Multi, yes to the timestamp question, 4 x 4096.
    auto *poModeDock = m_poWindow->findChild<QDockWidget *>(QStringLiteral("Input Mode"));
    auto *poPage = poModeDock ? qobject_cast<QVX_DlgModeSettings *>(poModeDock->widget()) : nullptr;
    QVERIFY(poPage);
    auto *poMode = poPage->findChild<QComboBox *>(QStringLiteral("poComboBoxMode"));
    QVERIFY(poMode);
    const int lMulti = poMode->findData(0x2u);
    QVERIFY(lMulti >= 0);
    poMode->setCurrentIndex(lMulti);
    {
        QVX_DialogAnswerer oQuestion("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        Q_EMIT poMode->activated(lMulti);
        QVERIFY2(oQuestion.bAnswered(), qPrintable("the timestamp question: " + oQuestion.sGetFailure()));
    }
    auto *poSegment = poPage->findChild<QVX_MemComboSpinBox *>(QStringLiteral("poComboSpinBoxSegmentMulti"));
    auto *poLoops = poPage->findChild<QDoubleSpinBox *>(QStringLiteral("poSpinBoxLoopMulti"));
    QVERIFY(poSegment && poLoops);
    poSegment->slSetSampleValue(4096);
    poLoops->setValue(4);

    // "Timestamp" dock: XIO lines with every stamp, as the user ticks it.
    auto *poTsPage = m_poWindow->findChild<QVX_DlgTimestampSettings *>();
    QVERIFY(poTsPage);
    auto *poXio = poTsPage->findChild<QCheckBox *>(QStringLiteral("poCheckBoxDioplex"));
    QVERIFY(poXio);
    QVERIFY2(poXio->isEnabled(), "the XIO box is enabled once timestamps are on");
    if (!poXio->isChecked())
        poXio->click();
    QVERIFY(poXio->isChecked());

    QDockWidget *poDock = m_poWindow->findChild<QDockWidget *>(QStringLiteral("Timestamps"));
    QVERIFY(poDock);
    auto *poTable = qobject_cast<QVX_DlgTimestampTableDialog *>(poDock->widget());
    QVERIFY(poTable);
    poDock->show();
    poDock->raise();
    QTRY_VERIFY(poTable->isVisible());
    vSingleshot();

    QTreeView *poView = poTable->findChild<QTreeView *>(QStringLiteral("poTreeView"));
    QVERIFY(poView);
    QAbstractItemModel *M = poView->model();
    QTRY_VERIFY_WITH_TIMEOUT(M->rowCount() >= 1 && M->rowCount(M->index(0, 0)) == 4, 20000);
    const QModelIndex oGroup = M->index(0, 0);
    const QVX_FileChannel *F = qvxrow::poFirstInput()->poGetFileChannel();
    QVERIFY2(F->bHasTimestamps(), qPrintable(QString("flags 0x%1").arg(F->dwGetFlags(), 0, 16)));
    for (int i = 0; i < 4; ++i) {
        const auto fnText = [&](int c) { return M->index(i, c, oGroup).data().toString(); };
        // The demo lines carry bit x of the trigger sample: X0 to X2 its
        // lowest three bits.
        const qulonglong qwSample = fnText(TimestampTreeModel::kColPosSample).toULongLong();
        const QString sWant = QStringLiteral("0x%1").arg(qwSample & 0x7, 0, 16);
        std::printf("segment %d: sample %llu, XIO %s\n", i, qwSample, qPrintable(fnText(TimestampTreeModel::kColXio)));
        QCOMPARE(fnText(TimestampTreeModel::kColXio), sWant);
    }
}

int main(int argc, char *argv[])
{
    QVX_DemoTriggerTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxdemotrigger");
    oRow.llBoundMs = 120000;
    oRow.sPass = QStringLiteral("the demo digitizer triggers at the level crossing, clips at the range and stamps its XIO lines");
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxdemotrigger_test.moc"
