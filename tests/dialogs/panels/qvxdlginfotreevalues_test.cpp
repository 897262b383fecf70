// SPDX-License-Identifier: GPL-3.0-or-later
// Calculation values in the info dock, fed as the jobs feed them: value
// records handed to file channels (the records' one owner), whose reports
// reach the panel. Covers the arrival sequence of one job (placeholder,
// result, same structure, added sub-result, lost result set), the area
// tool tips and icons, progress and lost validity, the Misc group, the
// hidden flags of select mode, plug-in blocks across a rebuild, and records
// a channel drops while the tree still shows them, also from a worker
// thread whose reports are still queued (run under the address sanitizer).
#include "dialogs/panels/analogchannelinfoitems.h"
#include "settings/calcresultset.h"
#include "dialogs/panels/digitalchannelinfoitems.h"
#include "dialogs/panels/miscinfoitems.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/qvx_calculationdata.h"
#include "dialogs/panels/qvx_dlginfo.h"
#include "dialogs/panels/qvx_dlginfotree.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_settings.h"
#include "dialogs/panels/qvx_treeinfoitem.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxtestcalcjob.h"
#include "calculation/qvx_jobcontrol.h"
#include "tests/support/qvx_testpaths.h"

#include <QScrollBar>
#include <QtTest>

#include <functional>
#include <memory>
#include <thread>

class QVX_DlgInfoTreeValuesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void arrivalSequence();
    void areaToolTipsAndIcons_data();
    void areaToolTipsAndIcons();
    void progressAndNotValid();
    void miscHiddenFlagsAndPlugIns();
    void droppedRecords();
    void deleteAllCalcItems();

private:
    QVX_DlgInfoTree *T() const { return m_poPanel->poInfoTree; }
    QStringList lsTops() const;

    std::unique_ptr<QVX_FileAIChannel> m_poMisc;
    std::unique_ptr<QVX_FileAIChannel> m_poAI;
    std::unique_ptr<QVX_FileDIChannel> m_poDI;
    std::unique_ptr<QVX_CalculationData> m_poCalc;
    std::unique_ptr<QVX_DlgInfo> m_poPanel;
};

namespace {

constexpr int klMiscId = 0x7FFFFFFF;

// A result set "Effective" with one main value and the named sub-results.
CalcResultSet *poResults(double dValue, const QStringList &lsChildren = {})
{
    auto *poSet = new CalcResultSet(QStringLiteral("Effective"));
    poSet->vAddResult(CalcResultEntry::kMainValue, QStringLiteral("RMS:\t"), dValue, QStringLiteral(" mV"), 2, 12.5);
    for (const QString &sChild : lsChildren) {
        auto *poChild = new CalcResultSet(sChild);
        poChild->vAddResult(CalcResultEntry::kMainValue, sChild + ":\t", dValue * 2, QStringLiteral(" mV"), 2);
        poSet->vAddChild(poChild);
    }
    return poSet;
}

QVX_CalcValueInfo *poNewInfo(int lJobId, uint32_t dwArea = QVX_CalcValueInfo::QVX_AREA_COMPLETE)
{
    auto *poInfo = new QVX_CalcValueInfo(lJobId);
    poInfo->vSetJobName(QStringLiteral("Effective"));
    poInfo->vSetCalcArea(dwArea);
    return poInfo;
}

QColor oTextColor(const QTreeWidgetItem *poRow)
{
    return poRow->foreground(0).style() == Qt::NoBrush ? QColor() : poRow->foreground(0).color();
}

bool bSamePicture(const QIcon &oA, const QIcon &oB)
{
    return !oA.isNull() && !oB.isNull() && oA.pixmap(16, 16).toImage() == oB.pixmap(16, 16).toImage();
}

}  // namespace

void QVX_DlgInfoTreeValuesTest::initTestCase()
{
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + "/qvxdlginfotreevalues"));
}

void QVX_DlgInfoTreeValuesTest::init()
{
    m_poMisc = std::make_unique<QVX_FileAIChannel>(klMiscId);
    m_poAI = std::make_unique<QVX_FileAIChannel>(3);
    m_poAI->vSetName(QStringLiteral("AI 3"));
    m_poDI = std::make_unique<QVX_FileDIChannel>(4);
    m_poDI->vSetName(QStringLiteral("DI 4"));
    QVX_Settings::poGetInstance()->vSetMiscChannel(m_poMisc.get());
    m_poCalc = std::make_unique<QVX_CalculationData>(nullptr);
    m_poPanel = std::make_unique<QVX_DlgInfo>(QVX_Settings::poGetInstance(), m_poCalc.get());
    m_poPanel->resize(300, 160);
    m_poPanel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_poPanel.get()));
    m_poPanel->slAddFileChannel(m_poMisc.get());
    m_poPanel->slAddFileChannel(m_poAI.get());
    m_poPanel->slAddFileChannel(m_poDI.get());
}

void QVX_DlgInfoTreeValuesTest::cleanup()
{
    m_poPanel.reset();
    m_poCalc.reset();
    QVX_Settings::poGetInstance()->vSetMiscChannel(nullptr);
    m_poDI.reset();
    m_poAI.reset();
    m_poMisc.reset();
}

void QVX_DlgInfoTreeValuesTest::cleanupTestCase()
{
    QVX_Settings::vDeleteInstance();
}

QStringList QVX_DlgInfoTreeValuesTest::lsTops() const
{
    QStringList ls;
    for (int i = 0; i < T()->topLevelItemCount(); ++i)
        ls << T()->topLevelItem(i)->text(0);
    return ls;
}

// One job's values in the order a run gives them. Other jobs fill the
// channel first so that the tree scrolls; whether a step rebuilt the rows
// shows in the channel row being a new one.
void QVX_DlgInfoTreeValuesTest::arrivalSequence()
{
    for (int lJob = 1; lJob <= 8; ++lJob) {
        QVX_CalcValueInfo *poOther = poNewInfo(lJob);
        poOther->vSetResults(poResults(lJob));
        m_poAI->vSetCalcValueInfo(poOther);
    }
    QScrollBar *poBar = T()->verticalScrollBar();
    QVERIFY(poBar->maximum() > 0);
    QCOMPARE(poBar->value(), poBar->maximum());
    AnalogChannelInfoItems *poGroup = T()->oAnalogChannelItems.value(3);
    QVERIFY(poGroup);

    // The job's record: the channel owns it, the steps change it in place
    // and hand it over again, as a job does.
    QVX_CalcValueInfo *poInfo = poNewInfo(20);
    struct Step
    {
        const char *pszWhat;
        std::function<void()> fnChange;
        QString sText;           // the row's text after the step
        QColor oColor;           // its text colour
        bool bRebuilt;           // the rows were made again
        bool bScrolledToEnd;     // the view went to the bottom
        bool bExpanded;          // the row the user had opened is open
        QStringList lsChildren;  // the row's child texts
    };
    QString sRealText;
    const QVector<Step> voSteps = {
        {"placeholder",
         [&] {
             poInfo->vSetPlaceholder(1);
             auto *poSet = new CalcResultSet(QStringLiteral("Effective"));
             poSet->vAddResult(CalcResultEntry::kMainValue, QStringLiteral("Effective"), QVariant(), QString(), 0);
             poInfo->vSetResults(poSet);
         },
         "Effective", QColor(Qt::lightGray), true, true, false, {}},
        {"first result with a sub-result",
         [&] {
             poInfo->vSetPlaceholder(0);
             poInfo->vSetResults(poResults(1.25, {"Max"}));
         },
         // A placeholder's open state is not carried over.
         "RMS:\t 1.25 mV", QColor(Qt::black), true, false, false, {"Max:\t 2.50 mV"}},
        {"same structure", [&] { poInfo->vSetResults(poResults(2.5, {"Max"})); }, "RMS:\t 2.50 mV", QColor(Qt::black),
         false, false, true, {"Max:\t 5.00 mV"}},
        {"added sub-result", [&] { poInfo->vSetResults(poResults(3, {"Max", "Min"})); }, "RMS:\t 3.00 mV",
         QColor(Qt::black), true, false, true, {"Max:\t 6.00 mV", "Min:\t 6.00 mV"}},
        // Without a result set nothing is shown until the next build.
        {"no result set", [&] { poInfo->vDeleteResults(); }, "RMS:\t 3.00 mV", QColor(Qt::black), false, false,
         true, {"Max:\t 6.00 mV", "Min:\t 6.00 mV"}},
    };
    bool bFirst = true;
    for (const Step &roStep : voSteps) {
        const QByteArray aWhat(roStep.pszWhat);
        // Before each step after the first the user has opened the row and
        // scrolled to the top.
        if (!bFirst) {
            poGroup->oValueItems.value(20)->setExpanded(true);
            poBar->setValue(0);
            T()->slScrollBarAction(QAbstractSlider::SliderToMinimum);
        }
        roStep.fnChange();
        // The old row is marked: a new item may get the freed one's address.
        constexpr int kOldRowRole = Qt::UserRole + 7;
        if (poGroup->poChannelItem)
            poGroup->poChannelItem->setData(0, kOldRowRole, true);
        m_poAI->vSetCalcValueInfo(poInfo);
        QTreeWidgetItem *poRow = poGroup->oValueItems.value(20);
        QVERIFY2(poRow, aWhat);
        QCOMPARE(poRow->text(0), roStep.sText);
        QCOMPARE(oTextColor(poRow), roStep.oColor);
        QCOMPARE(!poGroup->poChannelItem->data(0, kOldRowRole).toBool(), roStep.bRebuilt);
        QVERIFY2(poRow->isExpanded() == roStep.bExpanded, aWhat);
        if (roStep.bScrolledToEnd)
            QVERIFY2(poBar->value() == poBar->maximum(), aWhat);
        else
            QVERIFY2(poBar->value() == 0, aWhat);
        QStringList lsChildren;
        for (int i = 0; i < poRow->childCount(); ++i)
            lsChildren << poRow->child(i)->text(0);
        QCOMPARE(lsChildren, roStep.lsChildren);
        bFirst = false;
    }
    T()->slUpdateInfos();
    QCOMPARE(poGroup->oValueItems.value(20)->text(0), QString("Effective : Not valid"));
    QCOMPARE(poGroup->oValueItems.value(20)->childCount(), 0);
    // The rows follow job order under the channel row.
    QCOMPARE(poGroup->poChannelItem->childCount(), 9);
    QCOMPARE(poGroup->poChannelItem->child(8), poGroup->oValueItems.value(20));
}

void QVX_DlgInfoTreeValuesTest::areaToolTipsAndIcons_data()
{
    QTest::addColumn<int>("lChannel");
    QTest::addColumn<uint>("dwArea");
    QTest::addColumn<QString>("sToolTip");
    QTest::addColumn<QString>("sIcon");
    const QString sView = "[Current view]\nStartPos = 1.000 ms\nEndPos   = 2.500 ms";
    const QString sCursor = "[Cursor]\nStartPos = 1.000 ms\nEndPos   = 2.500 ms";
    QTest::newRow("analog, complete") << 3 << 0u << "[Complete Signal]" << ":/resources/images/channelanalog.png";
    QTest::newRow("analog, view") << 3 << 1u << sView << ":/resources/images/cutoff.png";
    QTest::newRow("analog, cursor") << 3 << 2u << sCursor << ":/resources/images/cursanalogboth.png";
    QTest::newRow("digital, complete") << 4 << 0u << "[Complete Signal]" << ":/resources/images/channeldigital.png";
    QTest::newRow("digital, cursor") << 4 << 2u << sCursor << ":/resources/images/cursdigitalboth.png";
    QTest::newRow("unknown area") << 3 << 7u << QString() << QString();
    QTest::newRow("misc, view: no icon") << klMiscId << 1u << sView << QString();
}

void QVX_DlgInfoTreeValuesTest::areaToolTipsAndIcons()
{
    QFETCH(int, lChannel);
    QFETCH(uint, dwArea);
    QFETCH(QString, sToolTip);
    QFETCH(QString, sIcon);
    QVX_CalcValueInfo *poInfo = poNewInfo(5, dwArea);
    poInfo->vSetStartPos(4, 1000.0);
    poInfo->vSetEndPos(4, 2500.0);
    poInfo->vSetResults(poResults(1));
    QVX_FileChannel *poChannel = lChannel == 3   ? static_cast<QVX_FileChannel *>(m_poAI.get())
                                 : lChannel == 4 ? static_cast<QVX_FileChannel *>(m_poDI.get())
                                                 : m_poMisc.get();
    poChannel->vSetCalcValueInfo(poInfo);
    BaseChannelInfoItems *poGroup = lChannel == 3   ? static_cast<BaseChannelInfoItems *>(T()->oAnalogChannelItems[3])
                                    : lChannel == 4 ? static_cast<BaseChannelInfoItems *>(T()->oDigitalChannelItems[4])
                                                    : static_cast<BaseChannelInfoItems *>(T()->poMiscItems);
    QTreeWidgetItem *poRow = poGroup->oValueItems.value(5);
    QVERIFY(poRow);
    QCOMPARE(poRow->toolTip(0), sToolTip);
    if (sIcon.isEmpty())
        QVERIFY(poRow->icon(0).isNull());
    else
        QVERIFY(bSamePicture(poRow->icon(0), QIcon(sIcon)));
    // The same texts after a rebuild and after an update in place.
    poInfo->vSetResults(poResults(2));
    poChannel->vSetCalcValueInfo(poInfo);
    T()->slUpdateInfos();
    QCOMPARE(poGroup->oValueItems.value(5)->toolTip(0), sToolTip);
    QCOMPARE(static_cast<QVX_TreeInfoItem *>(poGroup->oValueItems.value(5))->dPosX, 12.5);
}

void QVX_DlgInfoTreeValuesTest::progressAndNotValid()
{
    QVX_CalcValueInfo *poInfo = poNewInfo(7);
    poInfo->vSetResults(poResults(1, {"Max", "Min"}));
    m_poAI->vSetCalcValueInfo(poInfo);
    QVX_CalcValueInfo *poOther = poNewInfo(8);
    poOther->vSetResults(poResults(4));
    m_poDI->vSetCalcValueInfo(poOther);
    QTreeWidgetItem *poRow = T()->oAnalogChannelItems[3]->oValueItems.value(7);
    QTreeWidgetItem *poOtherRow = T()->oDigitalChannelItems[4]->oValueItems.value(8);
    QVERIFY(poRow && poOtherRow);
    poRow->setExpanded(true);

    // A bar behind the row and its children; the children show the names
    // of their results while it runs.
    m_poPanel->slSetJobProgress(7, 37);
    QCOMPARE(poRow->data(0, Qt::UserRole).toInt(), 37);
    QCOMPARE(poRow->background(0).style(), Qt::TexturePattern);
    QCOMPARE(poRow->child(0)->background(0).style(), Qt::TexturePattern);
    QCOMPARE(poRow->child(0)->text(0), QString("Max"));
    QCOMPARE(poRow->child(1)->text(0), QString("Min"));
    QCOMPARE(poOtherRow->background(0).style(), Qt::NoBrush);
    // What the user sees, kept for a look.
    QVERIFY(m_poPanel->grab().save(QString(QVX_TEST_TMPDIR) + "/qvxdlginfotreevalues/progress.png"));
    // The same progress again draws nothing; a new one draws.
    poRow->setBackground(0, QBrush(Qt::red));
    m_poPanel->slSetJobProgress(7, 37);
    QCOMPARE(poRow->background(0).color(), QColor(Qt::red));
    m_poPanel->slSetJobProgress(7, 38);
    QCOMPARE(poRow->background(0).style(), Qt::TexturePattern);
    // The bar ends at 100 on the row and its children.
    m_poPanel->slSetJobProgress(7, 100);
    QCOMPARE(poRow->data(0, Qt::UserRole).toInt(), 100);
    QCOMPARE(poRow->background(0).style(), Qt::NoBrush);
    QCOMPARE(poRow->child(0)->background(0).style(), Qt::NoBrush);
    QCOMPARE(poRow->child(1)->background(0).style(), Qt::NoBrush);
    // A job without a row changes nothing.
    m_poPanel->slSetJobProgress(99, 50);
    m_poPanel->slSetCalcItemNotValid(99);
    QCOMPARE(poOtherRow->background(0).style(), Qt::NoBrush);
    QCOMPARE(poOtherRow->text(0), poOther->poGetResults()->sGetResultsText());

    // Lost validity: grey "Not Valid" without child rows, also when one of
    // them was selected; the next value shows the result again.
    T()->clearSelection();
    poRow->child(1)->setSelected(true);
    QCOMPARE(T()->oSelectedItems.size(), 1);
    m_poPanel->slSetCalcItemNotValid(7);
    QCOMPARE(poRow->text(0), QString("Not Valid"));
    QCOMPARE(oTextColor(poRow), QColor(Qt::gray));
    QCOMPARE(poRow->childCount(), 0);
    QVERIFY(T()->oSelectedItems.isEmpty());
    QCOMPARE(oTextColor(poOtherRow), QColor(Qt::black));
    m_poAI->vSetCalcValueInfo(poInfo);
    poRow = T()->oAnalogChannelItems[3]->oValueItems.value(7);
    QCOMPARE(poRow->text(0), poInfo->poGetResults()->sGetResultsText());
    QCOMPARE(poRow->childCount(), 2);
}

void QVX_DlgInfoTreeValuesTest::miscHiddenFlagsAndPlugIns()
{
    // A value of no channel of its own goes under "Misc", after the channel
    // groups; a value for a channel the tree does not know is dropped.
    QVX_CalcValueInfo *poMiscInfo = poNewInfo(30);
    poMiscInfo->vSetResults(poResults(9));
    m_poMisc->vSetCalcValueInfo(poMiscInfo);
    QVX_FileAIChannel oStranger(55);
    QVX_CalcValueInfo *poLost = poNewInfo(31);
    poLost->vSetResults(poResults(1));
    oStranger.vSetCalcValueInfo(poLost);
    T()->slSetCalcValueInfo(55, poLost);
    QCOMPARE(lsTops(), QStringList({"Misc"}));
    QTreeWidgetItem *poMiscRow = T()->poMiscHeader->child(0);
    QCOMPARE(poMiscRow->text(0), poMiscInfo->poGetResults()->sGetResultsText());
    QVERIFY(poMiscRow->icon(0).isNull());

    // Plug-in blocks stay once each, after Misc, through partial builds.
    m_poPanel->slAddPlugInInfo(40, {"Plug-ins", "Gain (40)", "Blocks: 2"}, QIcon());
    QVX_CalcValueInfo *poInfo = poNewInfo(32);
    poInfo->vSetResults(poResults(2));
    m_poAI->vSetCalcValueInfo(poInfo);
    QCOMPARE(lsTops(), QStringList({"Analog Channels", "Misc", "Plug-ins"}));
    poInfo->vSetResults(poResults(3, {"Max"}));
    m_poAI->vSetCalcValueInfo(poInfo);
    QCOMPARE(lsTops(), QStringList({"Analog Channels", "Misc", "Plug-ins"}));
    QCOMPARE(T()->topLevelItem(2)->child(0)->child(0)->text(0), QString("Blocks: 2"));

    // Select mode: unticking a value row hides it after OK, in the result
    // set's flags, and it stays hidden through later builds.
    T()->slShowInfos();
    AnalogChannelInfoItems *poGroup = T()->oAnalogChannelItems[3];
    QTreeWidgetItem *poCheck = poGroup->oValueItems.value(32);
    QVERIFY(poCheck);
    QCOMPARE(poCheck->checkState(0), Qt::Checked);
    poCheck->setCheckState(0, Qt::Unchecked);
    T()->slSelectModeOk();
    QVERIFY(poInfo->poGetResults()->dwViewFlags & CalcResultSet::kViewHidden);
    QVERIFY(poGroup->oValueItems.value(32)->isHidden());
    T()->slUpdateInfos();
    T()->vBuildTree(false, false);
    QVERIFY(poGroup->oValueItems.value(32)->isHidden());
    QVERIFY(!T()->poMiscHeader->child(0)->isHidden());
}

// A channel drops records the tree shows: on the GUI thread (the removal
// report comes first), and from a worker thread, whose reports wait in the
// queue while the tree builds, stores its states and draws progress. Under
// the address sanitizer any read of a dropped record fails the test.
void QVX_DlgInfoTreeValuesTest::droppedRecords()
{
    QVX_CalcValueInfo *poA = poNewInfo(1);
    poA->vSetResults(poResults(1, {"Max"}));
    m_poAI->vSetCalcValueInfo(poA);
    QVX_CalcValueInfo *poB = poNewInfo(2);
    poB->vSetResults(poResults(2, {"Max"}));
    m_poAI->vSetCalcValueInfo(poB);
    AnalogChannelInfoItems *poGroup = T()->oAnalogChannelItems[3];
    QCOMPARE(poGroup->oValueItems.size(), 2);

    // Dropped on the GUI thread: the row stays until the next build.
    QCOMPARE(m_poAI->dwRemoveCalcValueInfo(1), 0u);
    QVERIFY(!poGroup->oValueInfos.contains(1));
    QCOMPARE(poGroup->poChannelItem->childCount(), 2);
    T()->slUpdateInfos();
    QCOMPARE(poGroup->poChannelItem->childCount(), 1);

    // Replaced from a worker thread: the channel deletes job 2's record
    // there; the reports arrive later.
    QVX_CalcValueInfo *poNew = poNewInfo(2);
    poNew->vSetResults(poResults(5));
    std::thread oWorker([this, poNew] { m_poAI->vSetCalcValueInfo(poNew); });
    oWorker.join();
    T()->slStoreItemExpandedStates();
    m_poPanel->slSetJobProgress(2, 40);
    T()->slShowInfos();
    T()->slSelectModeOk();
    T()->vBuildTree(false, false);
    QVERIFY(!poGroup->oValueInfos.contains(2));
    // The queued reports: the new record shows as the job's first value.
    QTRY_VERIFY(poGroup->oValueItems.value(2));
    QCOMPARE(poGroup->oValueItems.value(2)->text(0), poNew->poGetResults()->sGetResultsText());

    // The last record gone: the group and its header leave at the build.
    QCOMPARE(m_poAI->dwRemoveCalcValueInfo(2), 0u);
    QVERIFY(!poGroup->bHasValues);
    T()->slUpdateInfos();
    QVERIFY(lsTops().isEmpty());
}

// Every calculation row removed (a loaded setup drops all jobs): the
// channels give up their values, so a later build shows none again.
void QVX_DlgInfoTreeValuesTest::deleteAllCalcItems()
{
    for (QVX_FileChannel *poChannel : std::initializer_list<QVX_FileChannel *>{m_poAI.get(), m_poDI.get(), m_poMisc.get()}) {
        for (int lJob : {1, 2}) {
            QVX_CalcValueInfo *poInfo = poNewInfo(lJob);
            poInfo->vSetResults(poResults(lJob));
            poChannel->vSetCalcValueInfo(poInfo);
        }
    }
    // A job of its own for one more value: it goes with its value.
    QVX_JobControl *poJobs = QVX_JobControl::poGetInstance();
    auto *poJob = new QVX_TestCalcJob(QStringLiteral("Job"), QString(), QString(), poJobs->lNewJobId());
    const int lJobId = poJob->lGetJobId();
    poJobs->vAddJob(poJob);
    QVX_CalcValueInfo *poInfo = poNewInfo(lJobId);
    poInfo->vSetResults(poResults(3));
    m_poAI->vSetCalcValueInfo(poInfo);
    T()->slUpdateInfos();
    QVERIFY(!lsTops().isEmpty());
    T()->vDeleteAllCalcItems();
    for (QVX_FileChannel *poChannel : std::initializer_list<QVX_FileChannel *>{m_poAI.get(), m_poDI.get(), m_poMisc.get()})
        QCOMPARE(poChannel->iGetNumCalcValueInfos(), 0);
    QVERIFY(!poJobs->poGetJob(lJobId));
    // No build needed to see them gone.
    QVERIFY2(lsTops().isEmpty(), qPrintable(lsTops().join(", ")));
    QVX_JobControl::vDeleteInstance();
}

QTEST_MAIN(QVX_DlgInfoTreeValuesTest)
#include "qvxdlginfotreevalues_test.moc"
