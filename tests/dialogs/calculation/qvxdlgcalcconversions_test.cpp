// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialogs of the conversion and concatenation jobs, reached
// through the jobs as the program registers them: Start writes the job's
// fields, Cancel leaves them, and the sources are chosen in the embedded
// checked list (what each job offers, a change reaching the job, a job that
// has run keeping to its own). One table per dialog: the conversion to
// digital's own "Add to displays" group, the conversion to analog's range
// rule, line limit and running edit, and the concatenation's order arranged
// by dragging; pictures for a look.
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include "calculation/calcgroupentry.h"
#include "settings/devices/qvx_digitalbus.h"
#include "dialogs/calculation/qvx_dlgcalcconvertanalogtodigital.h"
#include "dialogs/calculation/qvx_dlgcalcconvertdigitaltoanalog.h"
#include "dialogs/calculation/qvx_dlgconcatenatesignals.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/jobs/qvx_jobconcatanalogsignals.h"
#include "calculation/jobs/qvx_jobconcatdigitalsignals.h"
#include "calculation/jobs/qvx_jobconvertanalogtodigital.h"
#include "calculation/jobs/qvx_jobconvertdigitaltoanalog.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/dialogs/qvxchannelfixture.h"
#include "tests/guisupport/qvxdialoganswerer.h"

namespace {
// Keeps the order and any duplicates, so comparing the result with an expected list checks the
// sequence of the channels as well as their presence. Every entry is dereferenced and must not be
// null.
QStringList lsNames(const std::vector<QVX_Channel*>& rvpo)
{
    QStringList ls;
    for (const QVX_Channel* po : rvpo)
        ls << po->sGetName();
    return ls;
}

// The way back from lsNames: the order of the names becomes the order of the vector, which matters
// wherever a job's source order is compared later.
std::vector<QVX_Channel*> vpoChannels(const ChannelFixture& roChannels, const QStringList& lsNames)
{
    std::vector<QVX_Channel*> vpo;
    for (const QString& sName : lsNames)
        vpo.push_back(roChannels.ch(sName));
    return vpo;
}

// A job whose first run may be said to be over.
template <class Job>
struct Opened : Job
{
    using Job::Job;
    using Job::vSetNewJob;
};

// Searches in two steps, so only a list inside the embedded chooser is found and no other list of
// the dialog. Gives null when the chooser or its list is absent; both callers test for that.
QListWidget* poRows(QWidget* poDialog)
{
    QWidget* poChooser = poDialog->findChild<QWidget*>("poDlgCheckedChannelList");
    return poChooser ? poChooser->findChild<QListWidget*>("poListWidgetChannels") : nullptr;
}

// Takes every row, ticked or not, in display order. A dialog without the list gives an empty
// result, which fails a check for offered names but would satisfy one for names not offered.
QStringList lsRows(QWidget* poDialog)
{
    QStringList ls;
    if (QListWidget* poList = poRows(poDialog))
        for (int i = 0; i < poList->count(); ++i)
            ls << poList->item(i)->text();
    return ls;
}

// What the list view does on a click into a row's check box.
QVX_DialogAnswerer::Action actToggle(const QString& sName)
{
    // The name is captured by value because the action runs after actToggle has returned, when a
    // reference to its argument could dangle.
    return [sName](QWidget* poDialog) {
        QListWidget* poList = poRows(poDialog);
        // The null test sits in the loop condition: without a list the loop body never runs and
        // the action ends in false, just as for an unknown name.
        for (int i = 0; poList && i < poList->count(); ++i) {
            QListWidgetItem* poItem = poList->item(i);
            if (poItem->text() != sName)
                continue;
            // Setting the state from code makes the widget emit itemChanged but not itemClicked,
            // so the click signal is emitted by hand afterwards. The order matters: a slot on
            // itemClicked has to find the new state already in the row.
            poItem->setCheckState(poItem->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            Q_EMIT poList->itemClicked(poItem);
            // Stops at the first row of that name, so a second row with the same text would stay
            // as it is.
            return true;
        }
        return false;
    };
}
} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the test
// of the same name, which then runs once per row. The class has no fields; what the tests do share
// is the process-wide settings instance, so each test sets up the jobs, channels and flags it
// needs itself.
class QVX_DlgCalcConversionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test. The tests that go through a job name no
    // dialog class to it, they just call bExecSettingsDialog, so the three dialogs have to be
    // registered by then.
    void initTestCase()
    {
        QVX_DlgCalcConvertAnalogToDigital::vRegister();
        QVX_DlgCalcConvertDigitalToAnalog::vRegister();
        QVX_DlgConcatenateSignals::vRegister();
    }
    void startWritesTheJob();
    void cancelLeavesTheJob();
    void sourceChooser_data();
    void sourceChooser();
    void runningConcatenationKeepsItsSources();
    void toDigital_data();
    void toDigital();
    void toAnalogRange_data();
    void toAnalogRange();
    void toAnalogLinesAndRuns();
    void concatenation_data();
    void concatenation();
    void concatenationOfLostChannels();
    void pictures();
};

void QVX_DlgCalcConversionsTest::startWritesTheJob()
{
    using A = QVX_DialogAnswerer;
    ChannelFixture oChannels;
    QVX_JobConvertAnalogToDigital oToDigital("Convert to digital", nullptr, -1, 0);
    CalcGroupEntry oGroup;
    oGroup.vpoRequestedChannels = {oChannels.ch("imp")};
    {
        // The answerer is set up before the dialog is executed, because bExecSettingsDialog
        // returns only when the dialog has closed and nothing after it could press a button. The
        // block ends its life before the next dialog gets an answerer of its own.
        A oAnswer("QVX_DlgCalcConvertAnalogToDigital",
                  A::actAll({A::actSetField("poRadioButtonChannelsToDisplay", true), A::actClickText("Start")}));
        QVERIFY(oToDigital.bExecSettingsDialog(&oGroup));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Convert to digital"));
    }
    // The radio button "Channels" stands for a bus flag of false, so picking it must leave the job
    // without the bus.
    QVERIFY(!oToDigital.bGetAddBusToDisplays());
    QVERIFY(oToDigital.bGetStartRequest());
    // No path was entered, so this is the default: the calculation folder's placeholder followed
    // by the job's prefix. The conversion to analog below ends its path with the temporary file
    // name instead.
    QCOMPARE(oToDigital.sGetDestFilePath(), "QVX_PRJ_CALC_DIR/" + oToDigital.sGetPrefix());

    // One source: single bit is proposed.
    QVX_JobConvertDigitalToAnalog oToAnalog("Convert to analog", nullptr, -1, 0);
    oToAnalog.vSetSourceChannels({oChannels.ch("adi0")});
    {
        // The maximum is set before the minimum: with 5000 in place, a minimum of 0 stays below it
        // and neither end pushes the other, a rule that toAnalogRange tests separately.
        A oAnswer("QVX_DlgCalcConvertDigitalToAnalog",
                  A::actAll({A::actSetField("poSpinBoxRangeMax", 5000), A::actSetField("poSpinBoxRangeMin", 0),
                             A::actClickText("Start")}));
        QVERIFY(oToAnalog.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    // Nothing in the answer touches the single bit box, so a true value here can only come from
    // the proposal being written by Start.
    QVERIFY(oToAnalog.bGetSingleBit());
    QCOMPARE(oToAnalog.lGetRangeMax(), 5000);
    QCOMPARE(oToAnalog.lGetRangeMin(), 0);
    QCOMPARE(oToAnalog.sGetDestFilePath(), "QVX_PRJ_CALC_DIR/" + oToAnalog.sGetTempFileName());

    QVX_Channel* poA = oChannels.ch("imp");
    QVX_Channel* poB = oChannels.ch("seg");
    QVX_JobConcatAnalogSignals oConcat("Concatenate analog signals", nullptr, -1, 0);
    oConcat.vSetSourceChannels({poA, poB});
    {
        // Row 0 is "imp"; one step down turns the order imp, seg into seg, imp, which is the {poB,
        // poA} expected below.
        A oAnswer("QVX_DlgConcatenateSignals",
                  A::actAll({A::actPickRow("poListWidgetOrder", 0), A::actClickText("Down"),
                             A::actSetField("poSpinBoxNumRepetitions", 3), A::actClickText("Start")}));
        QVERIFY(oConcat.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Concatenate signals"));
    }
    QCOMPARE(oConcat.dwGetRepetitions(), 3u);
    QCOMPARE(oConcat.rvpoGetChannelOrder(), (std::vector<QVX_Channel*>{poB, poA}));
}

void QVX_DlgCalcConversionsTest::cancelLeavesTheJob()
{
    using A = QVX_DialogAnswerer;
    ChannelFixture oChannels;
    // Set explicitly because the settings instance outlives the single test; relying on an earlier
    // test would break this one when it is run alone.
    QVX_Settings::poGetInstance()->m_bChannelListSelectable = true;
    const std::vector<QVX_Channel*> vpoSources = vpoChannels(oChannels, {"imp", "seg"});
    QVX_JobConcatAnalogSignals oConcat("Concatenate analog signals", nullptr, -1, 0);
    oConcat.vSetSourceChannels(vpoSources);
    oConcat.vSetDestChBaseName("Kept");
    // Two edits are pending when the dialog is rejected, a repetition count of 9 and the unticked
    // "imp", so the checks below cover both a plain field and the source list.
    A oAnswer("QVX_DlgConcatenateSignals",
              A::actAll({A::actSetField("poSpinBoxNumRepetitions", 9), actToggle("imp"), A::actReject()}));
    QVERIFY(!oConcat.bExecSettingsDialog());
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // The test never sets a count on the job, so 1 is what a fresh job holds; a 9 here would mean
    // that the dialog writes before it is accepted.
    QCOMPARE(oConcat.dwGetRepetitions(), 1u);
    QCOMPARE(oConcat.sGetDestChBaseName(), QStringLiteral("Kept"));
    QVERIFY(!oConcat.bGetStartRequest());
    // The unticked source is still the job's.
    QCOMPARE(oConcat.vpoGetSources(), vpoSources);
}

// Each job offers its own kind of channel to a new job (card channels only
// when enabled; the conversion to analog the buses too); a job that has run
// only its own sources. The toggled row reaches the job when "Start" may be
// pressed (the request at once, for the conversion to digital, which makes
// one job per requested source); without a source, or with more than 32
// lines combined, it may not, and the job keeps what it had.
void QVX_DlgCalcConversionsTest::sourceChooser_data()
{
    QTest::addColumn<QString>("sJob");
    QTest::addColumn<bool>("bHasRun");
    QTest::addColumn<QStringList>("lsPreset");
    QTest::addColumn<QString>("sToggle");
    QTest::addColumn<QStringList>("lsOffered");     // all among the rows
    QTest::addColumn<QStringList>("lsNotOffered");  // none among them
    QTest::addColumn<bool>("bStartEnabled");
    QTest::addColumn<QStringList>("lsAfter");
    // These lists need not be complete: sourceChooser looks up each name among the rows, so
    // further rows do no harm. A channel added to the fixture does not break the table unless it
    // takes one of the names that must be absent.
    const QStringList lsAnalog{"imp", "nodata", "seg"};
    const QStringList lsNotAnalog{"fft", "hist", "adi0", "digfile", "ai0 twin"};
    const QStringList lsDigital{"adi0", "adi1", "dio0", "digfile", "bus"};
    const QStringList lsNotDigital{"imp", "ai0", "fft"};
    QTest::newRow("to digital: a tick joins the request")
        << "todigital" << false << QStringList{"imp"} << "seg" << lsAnalog << lsNotAnalog << true
        << QStringList{"imp", "seg"};
    // "imp" is the only source, so the toggle empties the request and Start is disabled. The
    // expected result is empty although the dialog gets rejected, because the request is edited in
    // place.
    QTest::newRow("to digital: the last source unticked")
        << "todigital" << false << QStringList{"imp"} << "imp" << lsAnalog << lsNotAnalog << false
        << QStringList{};
    // A job that has run gets no request, so its own two sources are the rows; unticking "imp"
    // leaves "seg", written by Start.
    QTest::newRow("to digital: a job that has run")
        << "todigital" << true << QStringList{"imp", "seg"} << "imp" << QStringList{"imp", "seg"}
        << QStringList{"nodata"} << true << QStringList{"seg"};
    // The bus counts with its three lines, which together with "adi0" stays well within 32. The
    // job stores the bus as one source and not as its lines.
    QTest::newRow("to analog: a bus joins the lines")
        << "toanalog" << false << QStringList{"adi0"} << "bus" << lsDigital << lsNotDigital << true
        << QStringList{"adi0", "bus"};
    // "wide" has 33 lines, so with the two preset ones 35 would have to be combined. Start is
    // disabled, the dialog is rejected and the job keeps adi0 and adi1.
    QTest::newRow("to analog: more than 32 lines do not combine")
        << "toanalog" << false << QStringList{"adi0", "adi1"} << "wide" << lsDigital << lsNotDigital << false
        << QStringList{"adi0", "adi1"};
    QTest::newRow("to analog: a job that has run keeps to its lines")
        << "toanalog" << true << QStringList{"adi0", "adi1"} << "adi1" << QStringList{"adi0", "adi1"}
        << QStringList{"dio0", "imp"} << true << QStringList{"adi0"};
    QTest::newRow("concatenate analog: a tick joins the job's order at its end")
        << "concatanalog" << false << QStringList{"imp"} << "seg" << lsAnalog << lsNotAnalog << true
        << QStringList{"imp", "seg"};
    // Unlike the conversion to analog, the concatenation of digital signals must not offer the
    // bus, hence its place among the names not offered.
    QTest::newRow("concatenate digital: lines offered")
        << "concatdigital" << false << QStringList{"adi0"} << "dio0" << QStringList{"adi0", "adi1", "dio0", "digfile"}
        << QStringList{"imp", "bus"} << true << QStringList{"adi0", "dio0"};
}

void QVX_DlgCalcConversionsTest::sourceChooser()
{
    using A = QVX_DialogAnswerer;
    QFETCH(QString, sJob);
    QFETCH(bool, bHasRun);
    QFETCH(QStringList, lsPreset);
    QFETCH(QString, sToggle);
    QFETCH(QStringList, lsOffered);
    QFETCH(QStringList, lsNotOffered);
    QFETCH(bool, bStartEnabled);
    QFETCH(QStringList, lsAfter);
    ChannelFixture oChannels;
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->m_bChannelListSelectable = true;
    // A bus of three lines and one of 33, as a conversion to digital leaves
    // them (the bus holds its lines, it does not own them).
    auto* poBus = new QVX_DigitalBus(0);
    poBus->vSetName("bus");
    auto* poWide = new QVX_DigitalBus(0);
    poWide->vSetName("wide");
    // 33 is the smallest count over the limit of 32. The same line is entered each time, so the
    // row with "wide" also shows that the limit counts the entries of a bus and not the distinct
    // channels behind them.
    for (int i = 0; i < 33; ++i)
        poWide->m_voFileDIChannels << oChannels.ch("digfile")->poGetFileDIChannel();
    for (int i = 0; i < 3; ++i)
        poBus->m_voFileDIChannels << oChannels.ch("digfile")->poGetFileDIChannel();
    // Both buses are added before any dialog opens, so that they can be among its rows.
    poSettings->vAddDigitalBus(poBus);
    poSettings->vAddDigitalBus(poWide);

    std::unique_ptr<QVX_JobCalcSignal> poJob;
    QString sDialog;
    // Takes the concrete type because vSetNewJob is made public by Opened; the base pointer that
    // holds the job afterwards would not give that access. The argument is negated: a job that has
    // run is not a new one.
    auto vMake = [&](auto* poNew) {
        poNew->vSetNewJob(!bHasRun);
        poJob.reset(poNew);
    };
    if (sJob == "todigital") {
        vMake(new Opened<QVX_JobConvertAnalogToDigital>("Convert to digital", nullptr, -1, 0));
        sDialog = "QVX_DlgCalcConvertAnalogToDigital";
    } else if (sJob == "toanalog") {
        vMake(new Opened<QVX_JobConvertDigitalToAnalog>("Convert to analog", nullptr, -1, 0));
        sDialog = "QVX_DlgCalcConvertDigitalToAnalog";
    } else if (sJob == "concatanalog") {
        vMake(new Opened<QVX_JobConcatAnalogSignals>("Concatenate analog signals", nullptr, -1, 0));
        sDialog = "QVX_DlgConcatenateSignals";
    } else {
        // Reached by every other name in the table, which at present is just "concatdigital".
        vMake(new Opened<QVX_JobConcatDigitalSignals>("Concatenate digital signals", nullptr, -1, 0));
        sDialog = "QVX_DlgConcatenateSignals";
    }
    poJob->vSetSettings(poSettings);
    // The conversion to digital is asked with the request of the channel
    // menu, the others with their own sources.
    CalcGroupEntry oGroup;
    oGroup.vpoRequestedChannels = vpoChannels(oChannels, lsPreset);
    // Null except for a new conversion to digital. It decides which list the dialog edits, the
    // request or the job's own sources, and therefore which of the two is checked at the end.
    CalcGroupEntry* poGroup = sJob == "todigital" && !bHasRun ? &oGroup : nullptr;
    // With a request the job itself gets just the first requested channel, so that a change of the
    // request can be told from a change of the job. Without one it gets the whole preset.
    poJob->vSetSourceChannels(poGroup ? vpoChannels(oChannels, lsPreset.mid(0, 1)) : vpoChannels(oChannels, lsPreset));

    // The lambda fills these by reference while the dialog exists and the checks follow after it
    // has closed. QVERIFY and QCOMPARE contain a plain return on failure and would not compile in
    // a lambda that returns bool.
    QStringList lsSeen;
    QStringList lsOrder;
    bool bEnabled = false;
    A oAnswer(sDialog, [&](QWidget* poDialog) {
        // The rows are read before the toggle, so they show what the dialog offered on opening.
        lsSeen = lsRows(poDialog);
        if (!actToggle(sToggle)(poDialog))
            return false;
        // The conversions have no order list; findChild then gives null and lsOrder stays empty.
        // It is read after the toggle, to show that a tick does not add a row here.
        if (auto* poOrder = poDialog->findChild<QListWidget*>("poListWidgetOrder"))
            for (int i = 0; i < poOrder->count(); ++i)
                lsOrder << poOrder->item(i)->text();
        auto* poStart = poDialog->findChild<QPushButton*>("poButtonStart");
        bEnabled = poStart && poStart->isEnabled();
        // The dialog is closed on either path. Left open with Start disabled, it would keep
        // bExecSettingsDialog from returning.
        return bEnabled ? A::actClick(QDialogButtonBox::Ok)(poDialog) : A::actReject()(poDialog);
    });
    const bool bStarted = poJob->bExecSettingsDialog(poGroup);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    for (const QString& sName : lsOffered)
        QVERIFY2(lsSeen.contains(sName), qPrintable(sName + " not offered: " + lsSeen.join(", ")));
    for (const QString& sName : lsNotOffered)
        QVERIFY2(!lsSeen.contains(sName), qPrintable(sName + " offered"));
    QCOMPARE(bEnabled, bStartEnabled);
    QCOMPARE(bStarted, bStartEnabled);
    // The request is edited in place (a cancelled one is dropped by its
    // sender); a job's own sources change only when it starts.
    if (poGroup) {
        // Holds for a rejected dialog too: with the last source unticked the request is empty,
        // while the job in the next check still has "imp".
        QCOMPARE(lsNames(poGroup->vpoRequestedChannels), lsAfter);
        QCOMPARE(lsNames(poJob->vpoGetSources()), lsPreset.mid(0, 1));
    } else {
        QCOMPARE(lsNames(poJob->vpoGetSources()), bStartEnabled ? lsAfter : lsPreset);
    }
    if (sJob.startsWith("concat")) {
        // The order list keeps the stored order; the job joins a newly
        // ticked source at its end once started.
        QCOMPARE(lsOrder, lsPreset);
        // The cast is valid for names starting with "concat", as both jobs made for them are
        // concatenations. The expected order is lsAfter without a condition because Start is
        // enabled in both of these rows of the table.
        QCOMPARE(lsNames(static_cast<QVX_JobConcatenateSignals*>(poJob.get())->rvpoGetChannelOrder()), lsAfter);
    }
    poJob.reset();
}

// A running concatenation is edited without its sources: the source group
// is hidden.
void QVX_DlgCalcConversionsTest::runningConcatenationKeepsItsSources()
{
    QVX_DlgConcatenateSignals oDialog("Concatenate signals");
    // Set before the dialog is shown and without any job, so the test depends on the dialog's own
    // handling of the flag.
    oDialog.vSetJobRunning(true);
    oDialog.show();
    // isVisible is false for any child of a window that is not shown, so without this wait the
    // first check below would pass for the wrong reason. The second one, on a group that must be
    // visible, guards against the same.
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    QVERIFY(!oDialog.findChild<QWidget*>("poGroupSource")->isVisible());
    QVERIFY(oDialog.findChild<QWidget*>("poDlgCalcChannelProperties")->isVisible());
}

// The conversion to digital through its job: the bus flag shown by the two
// radio buttons, the dialog's own "Add to displays" group (the common check
// box never shown), what Start writes; a job that has run shows neither.
void QVX_DlgCalcConversionsTest::toDigital_data()
{
    QTest::addColumn<bool>("bHasRun");
    QTest::addColumn<bool>("bBus");
    QTest::addColumn<QString>("sAction");  // start, pickbus, untick
    QTest::addColumn<bool>("bGroupShown");
    QTest::addColumn<bool>("bChannelsChecked");
    QTest::addColumn<bool>("bStartEnabled");
    QTest::addColumn<bool>("bAccepted");
    QTest::addColumn<bool>("bBusAfter");
    QTest::addColumn<bool>("bAddAfter");
    QTest::newRow("a new job: Channels, an untouched Start keeps it")
        << false << false << "start" << true << true << true << true << false << false;
    // "Channels" is expected as checked although the action picks the bus: the state is read
    // before the action, so that column tells how the dialog opened.
    QTest::newRow("a new job: Bus and the group ticked are written")
        << false << false << "pickbus" << true << true << true << true << true << true;
    // The bus flag is already true, so the add flag is the telling one: the action ticks the
    // hidden group, yet the flag must stay false.
    QTest::newRow("a job that has run: no group, Start writes neither flag")
        << true << true << "pickbus" << false << false << true << true << true << false;
    // The dialog opens with "Bus" checked from the stored flag. After the untick it can only be
    // rejected, so both flags keep their stored values.
    QTest::newRow("every channel unticked: no Start")
        << false << true << "untick" << true << false << false << false << true << false;
}

void QVX_DlgCalcConversionsTest::toDigital()
{
    using A = QVX_DialogAnswerer;
    QFETCH(bool, bHasRun);
    QFETCH(bool, bBus);
    QFETCH(QString, sAction);
    QFETCH(bool, bGroupShown);
    QFETCH(bool, bChannelsChecked);
    QFETCH(bool, bStartEnabled);
    QFETCH(bool, bAccepted);
    QFETCH(bool, bBusAfter);
    QFETCH(bool, bAddAfter);
    ChannelFixture oChannels;
    QVX_Settings::poGetInstance()->m_bChannelListSelectable = true;
    Opened<QVX_JobConvertAnalogToDigital> oJob("Convert to digital", nullptr, -1, 0);
    oJob.vSetSettings(QVX_Settings::poGetInstance());
    oJob.vSetNewJob(!bHasRun);
    *oJob.pbAddBusToDisplays() = bBus;
    *oJob.pbAddToDisplays() = false;
    CalcGroupEntry oGroup;
    oGroup.vpoRequestedChannels = {oChannels.ch("imp")};
    // The starting values are the opposite of a pass where one is fixed: bCommonShown must become
    // false, and -1 for the starts cannot be mistaken for a click that emitted nothing.
    bool bShown = false, bChecked = false, bCommonShown = true, bEnabled = false;
    int lStarts = -1;
    A oAnswer("QVX_DlgCalcConvertAnalogToDigital", [&](QWidget* poDialog) {
        auto* poGroupBox = poDialog->findChild<QGroupBox*>("poGroupBoxAddToDisplays");
        auto* poChannelsButton = poDialog->findChild<QRadioButton*>("poRadioButtonChannelsToDisplay");
        auto* poStart = poDialog->findChild<QPushButton*>("poButtonStart");
        if (!poGroupBox || !poChannelsButton || !poStart)
            return false;
        // Read before the action below changes the buttons and the group.
        bShown = poGroupBox->isVisible();
        bChecked = poChannelsButton->isChecked();
        bCommonShown = poDialog->findChild<QCheckBox*>("poCheckBoxAddToDisplays")->isVisible();
        if (sAction == "pickbus") {
            // Setting the state from code works on hidden widgets too, which lets the row of a job
            // that has run try to change flags that its user cannot reach.
            poDialog->findChild<QRadioButton*>("poRadioButtonBusToDisplay")->setChecked(true);
            poGroupBox->setChecked(true);
        } else if (sAction == "untick" && !actToggle("imp")(poDialog)) {
            return false;
        }
        // Read after the action, because unticking the last source is what disables the button.
        bEnabled = poStart->isEnabled();
        if (!bEnabled)
            return A::actReject()(poDialog);
        // The string form of the signal is needed because poDialog is a plain QWidget pointer, a
        // class without sigStart; the signal is looked up by name in the real object. The spy
        // exists before the click, so no emission is missed.
        QSignalSpy oStart(poDialog, SIGNAL(sigStart()));
        poStart->click();
        lStarts = oStart.count();
        return true;
    });
    QCOMPARE(oJob.bExecSettingsDialog(&oGroup), bAccepted);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(bShown, bGroupShown);
    QCOMPARE(bChecked, bChannelsChecked);
    QVERIFY(!bCommonShown);
    QCOMPARE(bEnabled, bStartEnabled);
    // On the rejected path the button was never clicked and lStarts is still -1, so the count is
    // checked only after a click.
    if (bEnabled)
        QCOMPARE(lStarts, 1);  // always a change: no properties decide it
    QCOMPARE(oJob.bGetAddBusToDisplays(), bBusAfter);
    QCOMPARE(*oJob.pbAddToDisplays(), bAddAfter);
}

// The range of the conversion to analog: the end that was not moved gives
// way, a stored reversed range opens ordered, the limits hold.
void QVX_DlgCalcConversionsTest::toAnalogRange_data()
{
    QTest::addColumn<int>("lStoredMin");
    QTest::addColumn<int>("lStoredMax");
    QTest::addColumn<QString>("sField");
    QTest::addColumn<int>("lValue");
    QTest::addColumn<int>("lMin");
    QTest::addColumn<int>("lMax");
    // 2000 is above the stored maximum of 1000; the value just entered stays and the maximum moves
    // to 2000 + 1 = 2001, as the two ends may not be equal.
    QTest::newRow("the minimum over the maximum pushes it") << -1000 << 1000 << "poSpinBoxRangeMin" << 2000 << 2000 << 2001;
    // The same rule downwards: the maximum stays at -2000 and the minimum moves to -2000 - 1 =
    // -2001.
    QTest::newRow("the maximum under the minimum pushes it") << -1000 << 1000 << "poSpinBoxRangeMax" << -2000 << -2001
                                                             << -2000;
    // The field name is empty, so nothing is edited and the correction comes from opening alone:
    // the minimum of 800 is kept and the maximum becomes 801.
    QTest::newRow("a stored 800 to 500 opens as 800 to 801") << 800 << 500 << "" << 0 << 800 << 801;
    // Here the other end cannot give way, as the maximum would need 10001. It goes to its limit of
    // 10000 and the minimum just entered falls back to 9999, which keeps a distance of one.
    QTest::newRow("the minimum at the limit") << -1000 << 1000 << "poSpinBoxRangeMin" << 10000 << 9999 << 10000;
    QTest::newRow("an ordered change moves nothing else") << -1000 << 1000 << "poSpinBoxRangeMax" << 500 << -1000 << 500;
}

void QVX_DlgCalcConversionsTest::toAnalogRange()
{
    QFETCH(int, lStoredMin);
    QFETCH(int, lStoredMax);
    QFETCH(QString, sField);
    QFETCH(int, lValue);
    QFETCH(int, lMin);
    QFETCH(int, lMax);
    // Declared before the dialog, which gets their addresses, so they also outlive it.
    int32_t lJobMin = lStoredMin, lJobMax = lStoredMax;
    QVX_DlgCalcConvertDigitalToAnalog oDialog("Convert to analog");
    // The maximum comes first in this call; both arguments have the same type, so swapping them
    // would compile unnoticed.
    oDialog.vSetRange(&lJobMax, &lJobMin);
    if (!sField.isEmpty())
        QVERIFY(QVX_DialogAnswerer::bSetField(&oDialog, sField, lValue));
    QCOMPARE(oDialog.findChild<QSpinBox*>("poSpinBoxRangeMin")->value(), lMin);
    QCOMPARE(oDialog.findChild<QSpinBox*>("poSpinBoxRangeMax")->value(), lMax);
    // Nothing is written before Start.
    QCOMPARE(lJobMin, lStoredMin);
    // For the stored 800 to 500 this means that the job's values are still reversed while the spin
    // boxes already show 800 and 801.
    QCOMPARE(lJobMax, lStoredMax);
}

// More than 32 lines combine only one channel per line; a new job of one
// source proposes that, of two not; a running job's untouched Ok is a
// Cancel, a changed range starts it.
void QVX_DlgCalcConversionsTest::toAnalogLinesAndRuns()
{
    using A = QVX_DialogAnswerer;
    ChannelFixture oChannels;
    QVX_Settings::poGetInstance()->m_bChannelListSelectable = true;
    {
        // This vector owns the 33 lines, vpoSelected merely points to them. Both are declared
        // before the dialog and so are destroyed after it.
        std::vector<std::unique_ptr<QVX_FileDIChannel>> vpoLines;
        std::vector<QVX_Channel*> vpoSelected;
        for (int i = 0; i < 33; ++i) {
            vpoLines.emplace_back(new QVX_FileDIChannel(i));
            vpoLines.back()->vSetName(QString("line %1").arg(i));
            vpoSelected.push_back(vpoLines.back().get());
        }
        bool bSingleBit = false;
        QVX_DlgCalcConvertDigitalToAnalog oDialog("Convert to analog");
        oDialog.vSetChannelLists(vpoSelected, &vpoSelected, true);
        oDialog.vSetSingleBit(&bSingleBit);
        auto* poStart = oDialog.findChild<QPushButton*>("poButtonStart");
        // The flag handed over is false, so the 33 lines would have to be combined, one more than
        // allowed. Ticking the box must lift the block at once, without any change of the sources.
        QVERIFY(!poStart->isEnabled());
        oDialog.findChild<QCheckBox*>("poCheckBoxSingleBitMode")->setChecked(true);
        QVERIFY(poStart->isEnabled());
    }
    for (const QStringList& lsSources : {QStringList{"adi0"}, QStringList{"adi0", "adi1"}}) {
        Opened<QVX_JobConvertDigitalToAnalog> oJob("Convert to analog", nullptr, -1, 0);
        oJob.vSetSettings(QVX_Settings::poGetInstance());
        oJob.vSetSourceChannels(vpoChannels(oChannels, lsSources));
        bool bChecked = false;
        // The dialog is rejected at once, as only the proposal it opens with is of interest.
        A oAnswer("QVX_DlgCalcConvertDigitalToAnalog", [&bChecked](QWidget* poDialog) {
            bChecked = poDialog->findChild<QCheckBox*>("poCheckBoxSingleBitMode")->isChecked();
            return A::actReject()(poDialog);
        });
        QVERIFY(!oJob.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        // One source expects the box ticked, two expect it clear. Neither job was marked as having
        // run, so both count as new.
        QCOMPARE(bChecked, lsSources.size() == 1);
    }
    for (int lNewMax : {1000, 3000}) {
        Opened<QVX_JobConvertDigitalToAnalog> oJob("Convert to analog", nullptr, -1, 0);
        oJob.vSetSettings(QVX_Settings::poGetInstance());
        oJob.vSetNewJob(false);
        oJob.vSetSourceChannels(vpoChannels(oChannels, {"adi0", "adi1"}));
        oJob.vSetRunning(true);
        QSignalSpy oStartJob(&oJob, &QVX_Job::sigStartJob);
        bool bSourcesShown = false;
        A oAnswer("QVX_DlgCalcConvertDigitalToAnalog", [&](QWidget* poDialog) {
            bSourcesShown = poDialog->findChild<QWidget*>("poGroupSource")->isVisible();
            return A::actAll({A::actSetField("poSpinBoxRangeMax", lNewMax), A::actClickText("Ok")})(poDialog);
        });
        // Worked out before the dialog runs, because an accepted dialog overwrites the maximum and
        // the comparison would then always say unchanged.
        const bool bChanged = lNewMax != oJob.lGetRangeMax();
        QCOMPARE(oJob.bExecSettingsDialog(), bChanged);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        // A running conversion to analog still shows its source group, unlike a running
        // concatenation, which hides it.
        QVERIFY(bSourcesShown);
        // Holds on both passes: an accepted dialog has written the new maximum, and a cancelled
        // one was given the value the job already had.
        QCOMPARE(oJob.lGetRangeMax(), lNewMax);
        // Start reaches the job's own start.
        QCOMPARE(oStartJob.count() > 0, bChanged);
        // The running state was set by hand and is taken back by hand before the job is destroyed
        // at the end of the pass.
        oJob.vSetRunning(false);
    }
}

// The concatenation's order through its job: three sources listed in the
// job's order; a drag of the last to the top; a tick or untick; Start or Ok.
void QVX_DlgCalcConversionsTest::concatenation_data()
{
    QTest::addColumn<bool>("bRunning");
    QTest::addColumn<uint>("dwStoredRepetitions");
    QTest::addColumn<QString>("sAction");  // none, drag, drag+tick, drag+untick, untickall
    QTest::addColumn<QStringList>("lsListed");
    QTest::addColumn<bool>("bOkEnabled");
    QTest::addColumn<bool>("bAccepted");
    QTest::addColumn<QStringList>("lsOrderAfter");
    QTest::addColumn<uint>("dwRepetitionsAfter");
    // The names the test gives the job as sources, in that order. Dragging the last entry to the
    // top turns imp, nodata, seg into seg, imp, nodata.
    const QStringList lsStored{"imp", "nodata", "seg"};
    const QStringList lsDragged{"seg", "imp", "nodata"};
    QTest::newRow("a new job: the last dragged to the top is stored")
        << false << 2u << "drag" << lsDragged << true << true << lsDragged << 2u;
    QTest::newRow("a running job: an untouched Ok is a Cancel")
        << true << 2u << "none" << lsStored << true << false << lsStored << 2u;
    QTest::newRow("a running job: one drag is a change")
        << true << 2u << "drag" << lsDragged << true << true << lsDragged << 2u;
    // The tick discards the drag: the list is back at imp, nodata, seg and does not show "ai0"
    // yet. Start then stores the three and joins "ai0" as the fourth.
    QTest::newRow("a tick after a drag puts the stored order back")
        << false << 2u << "drag+tick" << lsStored << true << true << QStringList{"imp", "nodata", "seg", "ai0"} << 2u;
    // The list still shows all three names after "nodata" is unticked; the removal is seen only in
    // the order the job holds after Start, imp and seg.
    QTest::newRow("an untick after a drag puts the stored order back")
        << false << 2u << "drag+untick" << lsStored << true << true << QStringList{"imp", "seg"} << 2u;
    QTest::newRow("every source unticked: no Ok, the list stays")
        << false << 2u << "untickall" << lsStored << false << false << lsStored << 2u;
    // No field is touched, yet the job ends with 1: the dialog raises the 0 for display and Start
    // writes the shown value.
    QTest::newRow("a stored count of 0 shows and writes 1")
        << false << 0u << "none" << lsStored << true << true << lsStored << 1u;
}

void QVX_DlgCalcConversionsTest::concatenation()
{
    using A = QVX_DialogAnswerer;
    QFETCH(bool, bRunning);
    QFETCH(uint, dwStoredRepetitions);
    QFETCH(QString, sAction);
    QFETCH(QStringList, lsListed);
    QFETCH(bool, bOkEnabled);
    QFETCH(bool, bAccepted);
    QFETCH(QStringList, lsOrderAfter);
    QFETCH(uint, dwRepetitionsAfter);
    ChannelFixture oChannels;
    QVX_Settings::poGetInstance()->m_bChannelListSelectable = true;
    Opened<QVX_JobConcatAnalogSignals> oJob("Concatenate analog signals", nullptr, -1, 0);
    oJob.vSetSettings(QVX_Settings::poGetInstance());
    oJob.vSetSourceChannels(vpoChannels(oChannels, {"imp", "nodata", "seg"}));
    oJob.vSetRepetitions(dwStoredRepetitions);
    oJob.vSetNewJob(!bRunning);
    oJob.vSetRunning(bRunning);
    QStringList lsSeen;
    int lShownRepetitions = -1;
    bool bEnabled = false;
    A oAnswer("QVX_DlgConcatenateSignals", [&](QWidget* poDialog) {
        auto* poOrder = poDialog->findChild<QListWidget*>("poListWidgetOrder");
        auto* poOk = poDialog->findChild<QPushButton*>("poButtonStart");
        // The three rows are a precondition of the drag below, which moves row 2 to row 0.
        if (!poOrder || !poOk || poOrder->count() != 3)
            return false;
        lShownRepetitions = poDialog->findChild<QSpinBox*>("poSpinBoxNumRepetitions")->value();
        // Matches all three drag actions. The drag comes before any tick or untick, since the
        // table expects these to undo it.
        if (sAction.startsWith("drag")) {
            // The move a drop of the last entry on the top of the first
            // makes in the list's model.
            if (!poOrder->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0))
                return false;
        }
        if (sAction == "drag+tick" && !actToggle("ai0")(poDialog))
            return false;
        if (sAction == "drag+untick" && !actToggle("nodata")(poDialog))
            return false;
        if (sAction == "untickall")
            for (const char* pszName : {"imp", "nodata", "seg"})
                if (!actToggle(pszName)(poDialog))
                    return false;
        // Read after the whole action and before the click, so it shows the list as the user would
        // see it when pressing the button.
        for (int i = 0; i < poOrder->count(); ++i)
            lsSeen << poOrder->item(i)->text();
        bEnabled = poOk->isEnabled();
        if (!bEnabled)
            return A::actReject()(poDialog);
        poOk->click();
        return true;
    });
    // Connected before the dialog runs, because the job is started from within
    // bExecSettingsDialog.
    QSignalSpy oStartJob(&oJob, &QVX_Job::sigStartJob);
    QCOMPARE(oJob.bExecSettingsDialog(), bAccepted);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // A stored 0 is expected to show as 1, a stored 2 as 2.
    QCOMPARE(lShownRepetitions, int(qMax(1u, dwStoredRepetitions)));
    QCOMPARE(lsSeen, lsListed);
    QCOMPARE(bEnabled, bOkEnabled);
    QCOMPARE(lsNames(oJob.rvpoGetChannelOrder()), lsOrderAfter);
    // A cancelled dialog must leave the stored count as it was, an accepted one leaves the count
    // from the table; only the stored 0 makes the two differ.
    QCOMPARE(oJob.dwGetRepetitions(), bAccepted ? uint32_t(dwRepetitionsAfter) : uint32_t(dwStoredRepetitions));
    // An accepted job is started at once (a running one woken).
    QCOMPARE(oStartJob.count(), bAccepted ? 1 : 0);
    // Only a new job is left with a start request. A running one gets the start signal but no
    // request, so the two checks together tell starting from waking.
    QCOMPARE(oJob.bGetStartRequest(), bAccepted && !bRunning);
    oJob.vSetRunning(false);
}

// An order entry whose name no longer names a channel is left out of the
// stored order; when that leaves nothing, Start keeps the dialog open.
void QVX_DlgCalcConversionsTest::concatenationOfLostChannels()
{
    ChannelFixture oChannels;
    // Not made by the fixture and not entered in the settings, so a lookup of the name "gone"
    // finds nothing although the object itself is alive.
    QVX_FileAIChannel oGone(0);
    oGone.vSetName("gone");
    for (bool bOneLeft : {true, false}) {
        // "imp" is a ticked source on both passes, so Start is enabled each time; what differs is
        // whether the order has an entry left that can be found.
        std::vector<QVX_Channel*> vpoSources = vpoChannels(oChannels, {"imp"});
        std::vector<QVX_Channel*> vpoOrder{&oGone};
        if (bOneLeft)
            vpoOrder.push_back(oChannels.ch("imp"));
        uint32_t dwRepetitions = 1;
        QString sPath = "QVX_PRJ_CALC_DIR/concat.qvxdat";
        QVX_DlgConcatenateSignals oDialog("Concatenate signals");
        oDialog.vSetChannelOrder(&vpoOrder);
        oDialog.vSetChannelLists(vpoSources, &vpoSources, true);
        oDialog.vSetDestPath(&sPath);
        oDialog.vSetRepetitions(&dwRepetitions);
        oDialog.vSetJobRunning(false);
        // Shown without its own event loop, so the test can press the button and still look at the
        // dialog afterwards. That is needed for the pass on which it stays open.
        oDialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
        QVERIFY(QVX_DialogAnswerer::bClickText(&oDialog, "Start"));
        if (bOneLeft) {
            QCOMPARE(oDialog.result(), int(QDialog::Accepted));
            // The order is written through the pointer given above: gone, imp becomes imp.
            QCOMPARE(lsNames(vpoOrder), QStringList{"imp"});
        } else {
            QVERIFY(oDialog.isVisible());
            // The user has to be told why Start did nothing, so the dialog must show some text;
            // the wording is left open.
            QVERIFY(!oDialog.findChild<QLabel*>("poHelpLabel")->text().isEmpty());
            // The refused Start must not have emptied the job's order on the way; it still holds
            // the one lost entry.
            QCOMPARE(vpoOrder, std::vector<QVX_Channel*>{&oGone});
        }
    }
}

void QVX_DlgCalcConversionsTest::pictures()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcconversions";
    // mkpath also succeeds when the folder exists, so repeated runs write over their earlier
    // pictures.
    QVERIFY(QDir().mkpath(sDir));
    ChannelFixture oChannels;
    QVX_Settings::poGetInstance()->m_bChannelListSelectable = true;
    std::vector<QVX_Channel*> vpoAnalog = vpoChannels(oChannels, {"imp", "seg"});
    std::vector<QVX_Channel*> vpoDigital = vpoChannels(oChannels, {"adi0", "adi1"});
    // A copy, because the dialog gets the order and the ticked sources by separate pointers and
    // the two lists must not be one object.
    std::vector<QVX_Channel*> vpoOrder = vpoAnalog;
    QVX_DlgCalcConvertAnalogToDigital oToDigital("Convert to digital");
    oToDigital.vSetChannelLists(QVX_Settings::poGetInstance()->oGetAnalogChannels(true), &vpoAnalog, true);
    QVX_DlgCalcConvertDigitalToAnalog oToAnalog("Convert to analog");
    oToAnalog.vSetChannelLists(QVX_Settings::poGetInstance()->oGetDigitalChannels(true), &vpoDigital, true);
    QVX_DlgConcatenateSignals oConcat("Concatenate signals");
    oConcat.vSetChannelOrder(&vpoOrder);
    oConcat.vSetChannelLists(QVX_Settings::poGetInstance()->oGetAnalogChannels(true), &vpoAnalog, true);
    // grab renders a widget that was never shown, so no window appears. The pictures are not
    // compared with anything; the test fails only when a file cannot be written.
    QVERIFY(oToDigital.grab().save(sDir + "/todigital.png"));
    QVERIFY(oToAnalog.grab().save(sDir + "/toanalog.png"));
    QVERIFY(oConcat.grab().save(sDir + "/concatenate.png"));
}

// Supplies main with the application object the widgets need. The include after it brings in the
// generated meta-object code, which a class with Q_OBJECT declared in a source file requires.
QTEST_MAIN(QVX_DlgCalcConversionsTest)
#include "qvxdlgcalcconversions_test.moc"
