// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialogs of the conversion and concatenation jobs, reached
// through the jobs as the program registers them: Start writes the job's
// fields, Cancel leaves them, the order of the sources moves, and the
// sources are chosen in the embedded checked list (what each job offers,
// a change reaching the job, a job that has run keeping to its own);
// pictures for a look.
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "calculation/calcgroupentry.h"
#include "settings/qvx_digitalbus.h"
#include "dialogs/calculation/qvx_dlgcalcconvertanalogtodigital.h"
#include "dialogs/calculation/qvx_dlgcalcconvertdigitaltoanalog.h"
#include "dialogs/calculation/qvx_dlgconcatenatesignals.h"
#include "settings/qvx_fileaichannel.h"
#include "calculation/jobs/qvx_jobconcatanalogsignals.h"
#include "calculation/jobs/qvx_jobconcatdigitalsignals.h"
#include "calculation/jobs/qvx_jobconvertanalogtodigital.h"
#include "calculation/jobs/qvx_jobconvertdigitaltoanalog.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/dialogs/qvxchannelfixture.h"
#include "tests/guisupport/qvxdialoganswerer.h"

namespace {
QStringList lsNames(const std::vector<QVX_Channel*>& rvpo)
{
    QStringList ls;
    for (const QVX_Channel* po : rvpo)
        ls << po->sGetName();
    return ls;
}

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

QListWidget* poRows(QWidget* poDialog)
{
    QWidget* poChooser = poDialog->findChild<QWidget*>("poDlgCheckedChannelList");
    return poChooser ? poChooser->findChild<QListWidget*>("poListWidgetChannels") : nullptr;
}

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
    return [sName](QWidget* poDialog) {
        QListWidget* poList = poRows(poDialog);
        for (int i = 0; poList && i < poList->count(); ++i) {
            QListWidgetItem* poItem = poList->item(i);
            if (poItem->text() != sName)
                continue;
            poItem->setCheckState(poItem->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            Q_EMIT poList->itemClicked(poItem);
            return true;
        }
        return false;
    };
}
} // namespace

class QVX_DlgCalcConversionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        A oAnswer("QVX_DlgCalcConvertAnalogToDigital",
                  A::actAll({A::actSetField("poCheckAddBusToDisplays", false), A::actClickText("Start")}));
        QVERIFY(oToDigital.bExecSettingsDialog(&oGroup));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Convert to digital"));
    }
    QVERIFY(!oToDigital.bGetAddBusToDisplays());
    QVERIFY(oToDigital.bGetStartRequest());
    QCOMPARE(oToDigital.sGetDestFilePath(), "QVX_PRJ_CALC_DIR/" + oToDigital.sGetPrefix());

    // One source: single bit is proposed.
    QVX_JobConvertDigitalToAnalog oToAnalog("Convert to analog", nullptr, -1, 0);
    oToAnalog.vSetSourceChannels({oChannels.ch("adi0")});
    {
        A oAnswer("QVX_DlgCalcConvertDigitalToAnalog",
                  A::actAll({A::actSetField("poSpinRangeMax", 5000), A::actSetField("poSpinRangeMin", 0),
                             A::actClickText("Start")}));
        QVERIFY(oToAnalog.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVERIFY(oToAnalog.bGetSingleBit());
    QCOMPARE(oToAnalog.lGetRangeMax(), 5000);
    QCOMPARE(oToAnalog.lGetRangeMin(), 0);
    QCOMPARE(oToAnalog.sGetDestFilePath(), "QVX_PRJ_CALC_DIR/" + oToAnalog.sGetTempFileName());

    QVX_Channel* poA = oChannels.ch("imp");
    QVX_Channel* poB = oChannels.ch("seg");
    QVX_JobConcatAnalogSignals oConcat("Concatenate analog signals", nullptr, -1, 0);
    oConcat.vSetSourceChannels({poA, poB});
    {
        A oAnswer("QVX_DlgConcatenateSignals",
                  A::actAll({A::actPickRow("poListChannelOrder", 0), A::actClickText("Down"),
                             A::actSetField("poSpinRepetitions", 3), A::actClickText("Start")}));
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
    QVX_Settings::poGetInstance()->m_bChannelListSelectable = true;
    const std::vector<QVX_Channel*> vpoSources = vpoChannels(oChannels, {"imp", "seg"});
    QVX_JobConcatAnalogSignals oConcat("Concatenate analog signals", nullptr, -1, 0);
    oConcat.vSetSourceChannels(vpoSources);
    oConcat.vSetDestChBaseName("Kept");
    A oAnswer("QVX_DlgConcatenateSignals",
              A::actAll({A::actSetField("poSpinRepetitions", 9), actToggle("imp"), A::actReject()}));
    QVERIFY(!oConcat.bExecSettingsDialog());
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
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
    const QStringList lsAnalog{"imp", "nodata", "seg"};
    const QStringList lsNotAnalog{"fft", "hist", "adi0", "digfile", "ai0 twin"};
    const QStringList lsDigital{"adi0", "adi1", "dio0", "digfile", "bus"};
    const QStringList lsNotDigital{"imp", "ai0", "fft"};
    QTest::newRow("to digital: a tick joins the request")
        << "todigital" << false << QStringList{"imp"} << "seg" << lsAnalog << lsNotAnalog << true
        << QStringList{"imp", "seg"};
    QTest::newRow("to digital: the last source unticked")
        << "todigital" << false << QStringList{"imp"} << "imp" << lsAnalog << lsNotAnalog << false
        << QStringList{};
    QTest::newRow("to digital: a job that has run")
        << "todigital" << true << QStringList{"imp", "seg"} << "imp" << QStringList{"imp", "seg"}
        << QStringList{"nodata"} << true << QStringList{"seg"};
    QTest::newRow("to analog: a bus joins the lines")
        << "toanalog" << false << QStringList{"adi0"} << "bus" << lsDigital << lsNotDigital << true
        << QStringList{"adi0", "bus"};
    QTest::newRow("to analog: more than 32 lines do not combine")
        << "toanalog" << false << QStringList{"adi0", "adi1"} << "wide" << lsDigital << lsNotDigital << false
        << QStringList{"adi0", "adi1"};
    QTest::newRow("to analog: a job that has run keeps to its lines")
        << "toanalog" << true << QStringList{"adi0", "adi1"} << "adi1" << QStringList{"adi0", "adi1"}
        << QStringList{"dio0", "imp"} << true << QStringList{"adi0"};
    QTest::newRow("concatenate analog: a tick joins the order")
        << "concatanalog" << false << QStringList{"imp"} << "seg" << lsAnalog << lsNotAnalog << true
        << QStringList{"imp", "seg"};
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
    for (int i = 0; i < 33; ++i)
        poWide->m_voFileDIChannels << oChannels.ch("digfile")->poGetFileDIChannel();
    for (int i = 0; i < 3; ++i)
        poBus->m_voFileDIChannels << oChannels.ch("digfile")->poGetFileDIChannel();
    poSettings->vAddDigitalBus(poBus);
    poSettings->vAddDigitalBus(poWide);

    std::unique_ptr<QVX_JobCalcSignal> poJob;
    QString sDialog;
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
        vMake(new Opened<QVX_JobConcatDigitalSignals>("Concatenate digital signals", nullptr, -1, 0));
        sDialog = "QVX_DlgConcatenateSignals";
    }
    poJob->vSetSettings(poSettings);
    // The conversion to digital is asked with the request of the channel
    // menu, the others with their own sources.
    CalcGroupEntry oGroup;
    oGroup.vpoRequestedChannels = vpoChannels(oChannels, lsPreset);
    CalcGroupEntry* poGroup = sJob == "todigital" && !bHasRun ? &oGroup : nullptr;
    poJob->vSetSourceChannels(poGroup ? vpoChannels(oChannels, lsPreset.mid(0, 1)) : vpoChannels(oChannels, lsPreset));

    QStringList lsSeen;
    QStringList lsOrder;
    bool bEnabled = false;
    A oAnswer(sDialog, [&](QWidget* poDialog) {
        lsSeen = lsRows(poDialog);
        if (!actToggle(sToggle)(poDialog))
            return false;
        if (auto* poOrder = poDialog->findChild<QListWidget*>("poListChannelOrder"))
            for (int i = 0; i < poOrder->count(); ++i)
                lsOrder << poOrder->item(i)->text();
        auto* poStart = poDialog->findChild<QPushButton*>("poButtonStart");
        bEnabled = poStart && poStart->isEnabled();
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
        QCOMPARE(lsNames(poGroup->vpoRequestedChannels), lsAfter);
        QCOMPARE(lsNames(poJob->vpoGetSources()), lsPreset.mid(0, 1));
    } else {
        QCOMPARE(lsNames(poJob->vpoGetSources()), bStartEnabled ? lsAfter : lsPreset);
    }
    if (sJob.startsWith("concat")) {
        // The order list shows what the run joins.
        QCOMPARE(lsOrder, lsAfter);
        QCOMPARE(lsNames(static_cast<QVX_JobConcatenateSignals*>(poJob.get())->rvpoGetChannelOrder()), lsAfter);
    }
    poJob.reset();
}

// A running concatenation is edited without its sources: the source group
// is hidden.
void QVX_DlgCalcConversionsTest::runningConcatenationKeepsItsSources()
{
    QVX_DlgConcatenateSignals oDialog("Concatenate signals");
    oDialog.vSetJobRunning(true);
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    QVERIFY(!oDialog.findChild<QWidget*>("poGroupSource")->isVisible());
    oDialog.vSetJobRunning(false);
    QVERIFY(oDialog.findChild<QWidget*>("poGroupSource")->isVisible());
}

void QVX_DlgCalcConversionsTest::pictures()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcconversions";
    QVERIFY(QDir().mkpath(sDir));
    ChannelFixture oChannels;
    QVX_Settings::poGetInstance()->m_bChannelListSelectable = true;
    std::vector<QVX_Channel*> vpoAnalog = vpoChannels(oChannels, {"imp", "seg"});
    std::vector<QVX_Channel*> vpoDigital = vpoChannels(oChannels, {"adi0", "adi1"});
    std::vector<QVX_Channel*> vpoOrder = vpoAnalog;
    QVX_DlgCalcConvertAnalogToDigital oToDigital("Convert to digital");
    oToDigital.vSetChannelLists(QVX_Settings::poGetInstance()->oGetAnalogChannels(true), &vpoAnalog, true);
    QVX_DlgCalcConvertDigitalToAnalog oToAnalog("Convert to analog");
    oToAnalog.vSetChannelLists(QVX_Settings::poGetInstance()->oGetDigitalChannels(true), &vpoDigital, true);
    QVX_DlgConcatenateSignals oConcat("Concatenate signals");
    oConcat.vSetChannelOrder(&vpoOrder);
    oConcat.vSetChannelLists(QVX_Settings::poGetInstance()->oGetAnalogChannels(true), &vpoAnalog, true);
    QVERIFY(oToDigital.grab().save(sDir + "/todigital.png"));
    QVERIFY(oToAnalog.grab().save(sDir + "/toanalog.png"));
    QVERIFY(oConcat.grab().save(sDir + "/concatenate.png"));
}

QTEST_MAIN(QVX_DlgCalcConversionsTest)
#include "qvxdlgcalcconversions_test.moc"
