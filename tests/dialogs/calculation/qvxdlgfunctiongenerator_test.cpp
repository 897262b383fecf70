// SPDX-License-Identifier: GPL-3.0-or-later
// The two formula dialogs. Through their jobs: the checks shown while the
// user types, the manual setup written without a source, an edited job left
// untouched, the single formula's write-back. On the bare dialogs: the loop
// option rule, the sampling taken from the first source, the function menu
// and the editor's context menu, the show-time geometry. The colouring and
// the bracket marking as tables on a bare document. Storing and loading
// formula files with the question rules.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "calculation/calcgroupentry.h"
#include "calculation/formula/qvx_formulaparser.h"
#include "calculation/jobs/qvx_jobfunctiongenerator.h"
#include "calculation/jobs/qvx_jobfunctiongeneratorsingle.h"
#include "dialogs/calculation/qvx_dlgcalcsignalsource.h"
#include "dialogs/calculation/qvx_dlgfunctiongenerator.h"
#include "dialogs/calculation/qvx_dlgfunctiongeneratorsingle.h"
#include "dialogs/calculation/qvx_funcgensyntaxhighlighter.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxtestcalcjob.h"
#include "tests/support/qvx_testpaths.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"

namespace {
using A = QVX_DialogAnswerer;

// Waits (bounded) until the pause-in-typing check has run: the label shows
// sError and Ok is enabled exactly for an empty sError.
A::Action actChecked(const QString& sError)
{
    return [=](QWidget* poDialog) {
        auto* poLabel = poDialog->findChild<QLabel*>("poLabelSyntaxError");
        auto* poDlg = qobject_cast<QVX_DlgCalcBase*>(poDialog);
        auto* poStore = poDialog->findChild<QPushButton*>("poPushButtonStoreCustomFunction");
        if (!poLabel || !poDlg || !poStore)
            return false;
        const bool bOk = sError.isEmpty();
        return QTest::qWaitFor(
            [&] {
                return poLabel->text() == sError && poDlg->poGetOkButton()->isEnabled() == bOk
                       && poStore->isEnabled() == bOk;
            },
            5000);
    };
}

A::Action actCheck(std::function<bool(QWidget*)> fn)
{
    return fn;
}

// A file channel with the sampling a source brings.
void vSetSampling(QVX_FileAIChannel& ro, double dRate, int64_t llLength, int64_t llPost, uint16_t wBits, int lRangeMv)
{
    ro.vSetSampleRate(dRate);
    ro.vSetLen(llLength);
    ro.vSetPostTrigger(llPost);
    ro.vSetResolution(wBits);
    ro.vSetRangeMax(lRangeMv);
    ro.vSetRangeMin(-lRangeMv);
}

// A job that has run before (the run clears the mark; here the test does).
struct RunJob : QVX_JobFunctionGenerator
{
    RunJob() : QVX_JobFunctionGenerator("Function Generator", nullptr, -1, 0) { vSetNewJob(false); }
};

// Text of every entry of the menu, separators as "|".
QStringList lsMenuTexts(const QMenu* poMenu)
{
    QStringList ls;
    for (const QAction* po : poMenu->actions())
        ls << (po->isSeparator() ? QStringLiteral("|") : po->text());
    return ls;
}
}  // namespace

class QvxDlgFunctionGeneratorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void formulaCheck_data();
    void formulaCheck();
    void generatorWithoutSourceWritesManualSetup();
    void generatorUntouchedIsNotRestarted();
    void loopOptionRule_data();
    void loopOptionRule();
    void samplingFollowsFirstSource();
    void functionMenu_data();
    void functionMenu();
    void contextMenuInsertsAtClick();
    void shownGeometry_data();
    void shownGeometry();
    void singleFormulaThroughJob();
    void singleFormulaWritesFilledSlots();
    void highlighting_data();
    void highlighting();
    void braceMarking_data();
    void braceMarking();
    void storeAndLoad();
    void fileErrors();

private:
    QString m_sDir;
};

void QvxDlgFunctionGeneratorTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgfunctiongenerator";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir));
    QVERIFY(QVX_Settings::poGetInstance());
    // The jobs open the dialogs the program's start-up registers.
    QVX_DlgFunctionGenerator::vRegister();
    QVX_DlgFunctionGeneratorSingle::vRegister();
}

// The checks before the formula engine look at the raw text; both dialogs
// share them, the single one with its own language.
void QvxDlgFunctionGeneratorTest::formulaCheck_data()
{
    QTest::addColumn<QString>("sFormula");
    QTest::addColumn<int>("iFilled");  // bit i: slot i holds a channel
    QTest::addColumn<bool>("bSingle");
    QTest::addColumn<bool>("bOk");
    QTest::addColumn<QString>("sError");
    QTest::newRow("unpaired bracket") << "sin(x" << 0 << false << false << "Numbers of parentheses do not match";
    QTest::newRow("bracket in a comment counts")
        << "x /* ( */" << 0 << false << false << "Numbers of parentheses do not match";
    QTest::newRow("empty slot") << "sig1 + 2" << 1 << false << false << "No signal selected for sig1";
    QTest::newRow("empty slot named in a comment")
        << "/* sig2 */ x" << 3 << false << false << "No signal selected for sig2";
    QTest::newRow("filled slot") << "sig1 + 2" << 2 << false << true << "";
    QTest::newRow("engine") << "sin(2*pi*x/1024)*1000" << 0 << false << true << "";
    QTest::newRow("engine error") << "1 +" << 0 << false << false << "Operand missing for operator";
    QTest::newRow("empty") << "" << 0 << false << false << "";
    QTest::newRow("single: empty slot") << "sig0 + 2" << 0 << true << false << "No signal selected for sig0";
    QTest::newRow("single: unpaired") << "(1 + 2" << 0 << true << false << "Numbers of parentheses do not match";
    QTest::newRow("single: no x") << "x*2" << 0 << true << false << "Unknown number starting with x";
    QTest::newRow("single: value") << "sig0(100)*2" << 1 << true << true << "";
}

void QvxDlgFunctionGeneratorTest::formulaCheck()
{
    QFETCH(QString, sFormula);
    QFETCH(int, iFilled);
    QFETCH(bool, bSingle);
    QFETCH(bool, bOk);
    QFETCH(QString, sError);
    QVX_Channel oChannel(540);
    std::vector<QVX_Channel*> vpoSlots(4, nullptr);
    for (int i = 0; i < 4; ++i)
        if (iFilled & (1 << i))
            vpoSlots[size_t(i)] = &oChannel;
    // The pre-checks answer before the engine: its last error stays.
    sFormulaToPostfix("1 +", true, false);
    QString sShown = QStringLiteral("unset");
    QCOMPARE(QVX_DlgFunctionGenerator::bCheckFormula(sFormula, vpoSlots, bSingle, {}, &sShown), bOk);
    QCOMPARE(sShown, sError);
}

// A new job without a source: the manual box is not checkable and its
// fields are enabled; the messages come while the user types; Start writes
// all five manual values.
void QvxDlgFunctionGeneratorTest::generatorWithoutSourceWritesManualSetup()
{
    QVX_JobFunctionGenerator oJob("Function Generator", nullptr, -1, 0);
    oJob.vSetManualSetup(false);
    auto actManualBox = actCheck([](QWidget* poDialog) {
        auto* poBox = poDialog->findChild<QGroupBox*>("poGroupBoxManualSetup");
        auto* poRate = poDialog->findChild<QVX_ClockComboSpinBox*>("poClkComboSpinBoxSR");
        auto* poLoop = poDialog->findChild<QCheckBox*>("poCheckBoxLoop");
        return poBox && !poBox->isCheckable() && poRate && poRate->isEnabled() && poLoop &&
               !poLoop->isVisibleTo(poDialog);
    });
    {
        A oAnswer("QVX_DlgFunctionGenerator",
                  A::actAll({actManualBox, A::actSetField("poTextEditFunction", "sin(x"),
                             actChecked("Numbers of parentheses do not match"),
                             A::actSetField("poTextEditFunction", "sig1 + 2"),
                             actChecked("No signal selected for sig1"),
                             A::actSetField("poTextEditFunction", "/* sig2 */ x"),
                             actChecked("No signal selected for sig2"),
                             A::actSetField("poTextEditFunction", "sin(2*pi*x/100)*range"), actChecked(""),
                             A::actSetField("poClkComboSpinBoxSR", 2e6),
                             A::actSetField("poComboBoxResolution", "12 Bit"),
                             A::actSetField("poComboSpinBoxLength", 5000), A::actSetField("poComboSpinBoxPost", 1000),
                             A::actSetField("poSpinBoxAmpl", 500), A::actClickText("Start")}));
        QVERIFY(oJob.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Function Generator"));
    }
    QCOMPARE(oJob.sGetFormula(), QStringLiteral("sin(2*pi*x/100)*range"));
    QVERIFY(oJob.bGetManualSetup());
    QCOMPARE(oJob.dGetSampleRate(), 2e6);
    QCOMPARE(oJob.lGetResolution(), 12);
    QCOMPARE(oJob.llGetNumSamples(), int64_t(5000));
    QCOMPARE(oJob.llGetPosttrigger(), int64_t(1000));
    QCOMPARE(oJob.dGetRange(), 0.5);
    QVERIFY(oJob.poGetTree());
    QVERIFY(oJob.bGetRecalculate());
}

// An existing job confirmed unchanged closes with result 0: not rebuilt,
// not restarted. Cancel leaves the job too.
void QvxDlgFunctionGeneratorTest::generatorUntouchedIsNotRestarted()
{
    RunJob oJob;
    oJob.vSetFormula("x");
    oJob.vSetManualSetup(true);
    QSignalSpy oStarts(&oJob, &QVX_CalcJob::sigStartJob);
    {
        A oAnswer("QVX_DlgFunctionGenerator", A::actAll({actChecked(""), A::actClickText("Ok")}));
        QVERIFY(!oJob.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    {
        A oAnswer("QVX_DlgFunctionGenerator",
                  A::actAll({A::actSetField("poTextEditFunction", "2*x"), A::actSetField("poComboSpinBoxLength", 77),
                             A::actReject()}));
        QVERIFY(!oJob.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    // Opened on its own result channel (the channel list's request): that
    // channel is no source of the job.
    {
        QVX_FileAIChannel oResult(77);
        oResult.vSetProducingJob(&oJob);
        CalcGroupEntry oGroup;
        oGroup.vpoRequestedChannels = {&oResult};
        A oAnswer("QVX_DlgFunctionGenerator", [](QWidget* poDialog) {
            auto* poTable = poDialog->findChild<QVX_DlgCalcSignalSource*>("poDlgCalcSignalSource");
            return poTable && poTable->vpoGetSources() == std::vector<QVX_Channel*>(4, nullptr) &&
                   A::actReject()(poDialog);
        });
        QVERIFY(!oJob.bExecSettingsDialog(&oGroup));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QVERIFY(oJob.vpoGetSources().empty());
        oResult.vSetProducingJob(nullptr);
    }
    QCoreApplication::processEvents();
    QCOMPARE(oStarts.count(), 0);
    QVERIFY(!oJob.poGetTree());
    QCOMPARE(oJob.sGetFormula(), QStringLiteral("x"));
    QCOMPARE(oJob.llGetNumSamples(), int64_t(16384));
}

// The loop option is offered only for a formula that can change between
// acquisitions.
void QvxDlgFunctionGeneratorTest::loopOptionRule_data()
{
    QTest::addColumn<QString>("sFormula");
    QTest::addColumn<QString>("sSlot0");  // "", "card", "loop", "calc", "file"
    QTest::addColumn<bool>("bShown");
    QTest::newRow("no live source") << "x + 2" << "" << false;
    QTest::newRow("random") << "rand() + x" << "" << true;
    QTest::newRow("card input recording") << "sig0" << "card" << true;
    QTest::newRow("result kept in the loop") << "sig0" << "loop" << true;
    QTest::newRow("result run once") << "sig0" << "calc" << false;
    QTest::newRow("stored file channel") << "sig0" << "file" << false;
    QTest::newRow("live source not named") << "x" << "card" << false;
}

void QvxDlgFunctionGeneratorTest::loopOptionRule()
{
    QFETCH(QString, sFormula);
    QFETCH(QString, sSlot0);
    QFETCH(bool, bShown);
    QVX_DevAIChannel oCard(3);
    QVX_TestCalcJob oProducer("Producer");
    oProducer.vSetLoopMode(sSlot0 == "loop");
    QVX_FileAIChannel oFile(7);
    vSetSampling(oFile, 1e6, 4096, 2048, 16, 1000);
    if (sSlot0 == "card")
        oFile.vSetSource(&oCard);
    if (sSlot0 == "loop" || sSlot0 == "calc")
        oFile.vSetProducingJob(&oProducer);
    std::vector<QVX_Channel*> vpoSources;
    if (!sSlot0.isEmpty())
        vpoSources.push_back(&oFile);
    QString sJobFormula = sFormula;
    QVX_DlgFunctionGenerator oDialog("Function Generator");
    oDialog.vSetSourceChannels(&vpoSources);
    oDialog.vSetFunction(&sJobFormula);
    oDialog.slUpdateGui();
    auto* poLoop = oDialog.findChild<QCheckBox*>("poCheckBoxLoop");
    QVERIFY(poLoop);
    QCOMPARE(poLoop->isVisibleTo(&oDialog), bShown);
    oFile.vSetProducingJob(nullptr);
}

// With sources and "Manual setup" off, Ok copies the first source's
// sampling (the posttrigger stays the job's); a source of 10 bits selects
// no resolution, and a checked "Manual setup" then writes 0.
void QvxDlgFunctionGeneratorTest::samplingFollowsFirstSource()
{
    QVX_FileAIChannel oFile(7);
    vSetSampling(oFile, 2.5e6, 8192, 6000, 10, 2000);
    for (bool bManual : {false, true}) {
        std::vector<QVX_Channel*> vpoSources = {&oFile};
        QString sFormula = "sig0*2";
        QString sPath = "QVX_PRJ_CALC_DIR/fg.qvxdat";
        bool bUseTmp = true;
        bool bJobManual = false;
        double dRate = 1e6;
        int32_t lBits = 16;
        int64_t llLength = 16384;
        int64_t llPost = 8192;
        double dVolts = 1.0;
        QVX_DlgFunctionGenerator oDialog("Function Generator");
        oDialog.vSetSourceChannels(&vpoSources);
        oDialog.vSetDestPath(&sPath);
        oDialog.vSetJobRunning(false);
        oDialog.vSetUseTmpFile(&bUseTmp);
        oDialog.vSetFunction(&sFormula);
        oDialog.vSetManualSetup(&bJobManual);
        oDialog.vSetSamplerate(&dRate);
        oDialog.vSetResolution(&lBits);
        oDialog.vSetLength(&llLength);
        oDialog.vSetPosttrigger(&llPost);
        oDialog.vSetAmplitude(&dVolts);
        auto* poBox = oDialog.findChild<QGroupBox*>("poGroupBoxManualSetup");
        auto* poResolution = oDialog.findChild<QComboBox*>("poComboBoxResolution");
        QVERIFY(poBox && poBox->isCheckable() && !poBox->isChecked());
        QCOMPARE(poResolution->currentIndex(), -1);
        QCOMPARE(oDialog.findChild<QVX_MemComboSpinBox*>("poComboSpinBoxLength")->llGetValue(), int64_t(8192));
        poBox->setChecked(bManual);
        oDialog.slUpdateGui();
        QSignalSpy oStart(&oDialog, &QVX_DlgCalcBase::sigStart);
        oDialog.poGetOkButton()->click();
        QCOMPARE(oDialog.result(), int(QDialog::Accepted));
        QCOMPARE(oStart.count(), 1);
        QCOMPARE(bJobManual, bManual);
        QCOMPARE(dRate, 2.5e6);
        QCOMPARE(llLength, int64_t(8192));
        QCOMPARE(dVolts, 2.0);
        // Manual: the fields' values, which the source preset.
        QCOMPARE(llPost, bManual ? int64_t(6000) : int64_t(8192));
        QCOMPARE(lBits, bManual ? 0 : 10);
    }
}

// A menu entry goes in at the cursor: a function with "(", "rand" with
// "()", the doubled "&&" as one "&".
void QvxDlgFunctionGeneratorTest::functionMenu_data()
{
    QTest::addColumn<QString>("sEntry");
    QTest::addColumn<QString>("sInserted");
    QTest::newRow("function") << "sin" << "sin(";
    QTest::newRow("two arguments") << "atan2" << "atan2(";
    QTest::newRow("random") << "rand" << "rand()";
    QTest::newRow("ampersand") << "&&" << "&";
    QTest::newRow("value") << "pi" << "pi";
    QTest::newRow("operator") << "<<" << "<<";
}

void QvxDlgFunctionGeneratorTest::functionMenu()
{
    QFETCH(QString, sEntry);
    QFETCH(QString, sInserted);
    QVX_DlgFunctionGenerator oDialog("Function Generator");
    QMenu* poMenu = oDialog.poGetFunctionMenu();
    QCOMPARE(poMenu->title(), QStringLiteral("Add function"));
    QVERIFY(poMenu->isTearOffEnabled());
    QCOMPARE(lsMenuTexts(poMenu).join(" "),
             QStringLiteral("+ - * / % ^ && | << >> | sin cos tan asin acos atan sinh cosh tanh ln abs sig0 sig1 sig2 "
                            "sig3 sign | x pi e length post samplerate range resolution | rand | tri rect atan2"));
    QPlainTextEdit* poEditor = oDialog.poGetFormulaEditor();
    poEditor->setPlainText("1 + ");
    poEditor->moveCursor(QTextCursor::End);
    for (QAction* po : poMenu->actions())
        if (po->text() == sEntry)
            po->trigger();
    QCOMPARE(poEditor->toPlainText(), "1 + " + sInserted);
}

// A right click in a formula offers the function menu; "cos" goes in where
// the user clicked. Dismissing the menu puts the cursor back.
void QvxDlgFunctionGeneratorTest::contextMenuInsertsAtClick()
{
    QVX_DlgFunctionGenerator oDialog("Function Generator");
    oDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDialog));
    QPlainTextEdit* poEditor = oDialog.poGetFormulaEditor();
    poEditor->setPlainText("1 + x");
    poEditor->moveCursor(QTextCursor::End);
    QTextCursor oAt(poEditor->document());
    oAt.setPosition(2);
    const QPoint oClick = poEditor->cursorRect(oAt).center() + QPoint(1, 0);
    for (bool bChoose : {true, false}) {
        bool bSeen = false;
        // Acts inside the menu's own loop, once the menu is up.
        QTimer oWatch;
        oWatch.setInterval(5);
        QObject::connect(&oWatch, &QTimer::timeout, [&] {
            auto* poPopup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!poPopup)
                return;
            oWatch.stop();
            QAction* poSub = nullptr;
            for (QAction* po : poPopup ? poPopup->actions() : QList<QAction*>())
                if (po->menu() == oDialog.poGetFunctionMenu())
                    poSub = po;
            bSeen = poSub != nullptr;
            if (!poSub || !bChoose) {
                if (poPopup)
                    poPopup->close();
                return;
            }
            poPopup->setActiveAction(poSub);
            QMenu* poFunctions = oDialog.poGetFunctionMenu();
            for (QAction* po : poFunctions->actions())
                if (po->text() == "cos")
                    poFunctions->setActiveAction(po);
            QTest::keyClick(poFunctions, Qt::Key_Return);
        });
        oWatch.start();
        QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oClick, poEditor->viewport()->mapToGlobal(oClick));
        QApplication::sendEvent(poEditor->viewport(), &oEvent);
        oWatch.stop();
        QVERIFY(bSeen);
        QCOMPARE(poEditor->toPlainText(), QStringLiteral("1 cos(+ x"));
        QCOMPARE(poEditor->textCursor().position(), bChoose ? 6 : 9);
        poEditor->moveCursor(QTextCursor::End);
    }
}

// Shown with a scroll bar: grown by the hidden part of the content, capped
// at 90 % of the available height, centred vertically, width and left edge
// kept.
void QvxDlgFunctionGeneratorTest::shownGeometry_data()
{
    QTest::addColumn<int>("iContent");
    QTest::addColumn<QRect>("oExpected");
    QTest::newRow("capped on a 1000-pixel screen") << 1200 << QRect(100, 50, 569, 900);
    QTest::newRow("fits") << 500 << QRect(100, 126, 569, 748);
}

void QvxDlgFunctionGeneratorTest::shownGeometry()
{
    QFETCH(int, iContent);
    QFETCH(QRect, oExpected);
    QCOMPARE(QVX_DlgFunctionGenerator::oShownGeometry(QRect(100, 300, 569, 628), iContent, 400, 20,
                                                      QRect(0, 0, 1920, 1000)),
             oExpected);
}

// The single formula through its job: the check while typing, then Ok
// writes formula, name, unit and the loop choice.
void QvxDlgFunctionGeneratorTest::singleFormulaThroughJob()
{
    QVX_JobFunctionGeneratorSingle oJob("Formula", nullptr, -1, 0);
    {
        A oAnswer("QVX_DlgFunctionGeneratorSingle",
                  A::actAll({A::actSetField("poTextEditFunction", "x*2"), actChecked("Unknown number starting with x"),
                             A::actSetField("poTextEditFunction", "sig0 + 2"),
                             actChecked("No signal selected for sig0"),
                             A::actSetField("poTextEditFunction", "10/4"), actChecked(""),
                             A::actSetField("poLineEditPre", "Peak"), A::actSetField("poLineEditPost", "V"),
                             A::actSetField("poCheckBoxKeepInLoop", true), A::actClick(QDialogButtonBox::Ok)}));
        QVERIFY(oJob.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Formula"));
    }
    QCOMPARE(oJob.sGetFormula(), QStringLiteral("10/4"));
    QCOMPARE(oJob.sGetResultName(), QStringLiteral("Peak"));
    QCOMPARE(oJob.sGetUnit(), QStringLiteral("V"));
    QVERIFY(oJob.bIsLoopMode());
    QVERIFY(oJob.poGetTree());
}

// Ok with nothing edited still counts; the job's sources become the filled
// slots in slot order.
void QvxDlgFunctionGeneratorTest::singleFormulaWritesFilledSlots()
{
    QVX_FileAIChannel oA(11);
    QVX_FileAIChannel oB(12);
    std::vector<QVX_Channel*> vpoSources = {&oA, nullptr, &oB, nullptr};
    QString sFormula = "sig0(1) + sig2(1)";
    QString sName = "Sum";
    QString sUnit = "mV";
    QVX_DlgFunctionGeneratorSingle oDialog("Formula");
    oDialog.vSetSourceChannels(&vpoSources);
    oDialog.vSetFunction(&sFormula);
    oDialog.vSetResultName(&sName);
    oDialog.vSetResultUnit(&sUnit);
    oDialog.slUpdateGui();
    QVERIFY(oDialog.poGetOkButton()->isEnabled());
    QSignalSpy oStart(&oDialog, &QVX_DlgCalcBase::sigStart);
    QSignalSpy oLoop(&oDialog, &QVX_DlgCalcBase::sigSetLoop);
    oDialog.poGetOkButton()->click();
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    QCOMPARE(oStart.count(), 1);
    QCOMPARE(oLoop.count(), 1);
    QCOMPARE(vpoSources, (std::vector<QVX_Channel*>{&oA, &oB}));
    QCOMPARE(sFormula, QStringLiteral("sig0(1) + sig2(1)"));
    QCOMPARE(sName, QStringLiteral("Sum"));
}

namespace {
// Per character of a line: 'F' function colour, 'C' comment colour, '.'
// neither.
QString sColours(const QTextBlock& roBlock)
{
    QString s(roBlock.text().size(), QLatin1Char('.'));
    for (const QTextLayout::FormatRange& ro : roBlock.layout()->formats()) {
        const QColor oColor = ro.format.foreground().color();
        const QChar c = oColor == QColor(128, 0, 0)   ? QLatin1Char('F')
                        : oColor == QColor(0, 128, 0) ? QLatin1Char('C')
                                                      : QLatin1Char('?');
        for (int i = ro.start; i < ro.start + ro.length && i < s.size(); ++i)
            s[i] = c;
    }
    return s;
}
}  // namespace

void QvxDlgFunctionGeneratorTest::highlighting_data()
{
    QTest::addColumn<QString>("sText");
    QTest::addColumn<QStringList>("lsColours");  // one per line
    QTest::addColumn<QList<int>>("liStates");
    QTest::newRow("blank before name") << "1 + sin(x)" << QStringList{"...FFFF..."} << QList<int>{0};
    QTest::newRow("nested") << "2+sin(cos(x))" << QStringList{"..FFF.FFF...."} << QList<int>{0};
    QTest::newRow("caret separates nothing") << "x^sin(x)" << QStringList{"........"} << QList<int>{0};
    QTest::newRow("if") << "if(a,b,c)" << QStringList{"FF......."} << QList<int>{0};
    QTest::newRow("rand") << "rand()" << QStringList{"FFFF.."} << QList<int>{0};
    QTest::newRow("atan2") << "atan2(y,x)" << QStringList{"FFFFF....."} << QList<int>{0};
    QTest::newRow("sig0") << "sig0(x)" << QStringList{"FFFF..."} << QList<int>{0};
    QTest::newRow("value before bracket") << "x(2)" << QStringList{"...."} << QList<int>{0};
    QTest::newRow("constant before bracket") << "pi(2)" << QStringList{"....."} << QList<int>{0};
    QTest::newRow("bracket alone") << "(x)" << QStringList{"..."} << QList<int>{0};
    QTest::newRow("two names") << "sin(x)*cos(y)" << QStringList{"FFF....FFF..."} << QList<int>{0};
    QTest::newRow("comma separates nothing") << "if(a,sin(b),c)" << QStringList{"FF............"} << QList<int>{0};
    QTest::newRow("slash star slash closes") << "/*/" << QStringList{"CCC"} << QList<int>{0};
    QTest::newRow("comment across lines") << "a /* b\nc */ d" << QStringList{"..CCCC", "CCCC.."} << QList<int>{1, 0};
    QTest::newRow("no names after an open comment")
        << "a /* b\nc */ sin(x)" << QStringList{"..CCCC", "CCCC......."} << QList<int>{1, 0};
    QTest::newRow("name in a closed comment wins") << "/* sin( */" << QStringList{"CCFFFFCCCC"} << QList<int>{0};
}

void QvxDlgFunctionGeneratorTest::highlighting()
{
    QFETCH(QString, sText);
    QFETCH(QStringList, lsColours);
    QFETCH(QList<int>, liStates);
    QTextDocument oDocument;
    auto* poHighlighter = new QVX_FuncGenSyntaxHighlighter(&oDocument);
    oDocument.setPlainText(sText);
    // A document without a view is highlighted by Qt's delayed pass; run it
    // now.
    poHighlighter->rehighlight();
    QCOMPARE(oDocument.blockCount(), lsColours.size());
    QTextBlock oBlock = oDocument.firstBlock();
    for (int i = 0; i < lsColours.size(); ++i, oBlock = oBlock.next()) {
        QCOMPARE(sColours(oBlock), lsColours.at(i));
        QCOMPARE(oBlock.userState(), liStates.at(i));
    }
}

void QvxDlgFunctionGeneratorTest::braceMarking_data()
{
    QTest::addColumn<QString>("sText");
    QTest::addColumn<int>("iCursor");
    QTest::addColumn<int>("iMarked");  // -1: nothing marked
    QTest::newRow("open finds its close") << "((a)b)" << 0 << 5;
    QTest::newRow("close finds its open") << "((a)b)" << 3 << 1;
    QTest::newRow("end of text") << "((a)b)" << 6 << -1;
    QTest::newRow("open without partner") << "(a" << 0 << -1;
    QTest::newRow("first bracket closes") << ")x" << 0 << -1;
    QTest::newRow("other line") << "(a\n)" << 0 << -1;
    QTest::newRow("second line") << "x\nsin(a)" << 5 << 7;
}

void QvxDlgFunctionGeneratorTest::braceMarking()
{
    QFETCH(QString, sText);
    QFETCH(int, iCursor);
    QFETCH(int, iMarked);
    QVX_DlgFunctionGenerator oDialog("Function Generator");
    QPlainTextEdit* poEditor = oDialog.poGetFormulaEditor();
    poEditor->setPlainText(sText);
    QTextCursor oCursor = poEditor->textCursor();
    oCursor.setPosition(iCursor);
    poEditor->setTextCursor(oCursor);
    // Moving the cursor marks; a cursor already there is marked anew.
    oDialog.slHighlightBraces();
    QList<int> liMarked;
    for (const QTextEdit::ExtraSelection& ro : poEditor->extraSelections()) {
        if (!ro.cursor.hasSelection())
            continue;
        QCOMPARE(ro.format.background().color(), QColor(255, 255, 0));
        QCOMPARE(ro.cursor.selectedText().size(), 1);
        liMarked << ro.cursor.selectionStart();
    }
    QCOMPARE(liMarked, iMarked < 0 ? QList<int>() : QList<int>{iMarked});
}

namespace {
// Answers the file chooser with sPath after checking the folder it opened
// in (*psOpenedIn gets it).
A::Action actFileIn(const QString& sPath, QString* psOpenedIn)
{
    return [=](QWidget* poDialog) {
        auto* poChooser = qobject_cast<QFileDialog*>(poDialog);
        if (!poChooser)
            return false;
        *psOpenedIn = poChooser->directory().absolutePath();
        return A::actSelectFile(sPath)(poDialog);
    };
}

QByteArray baFile(const QString& sPath)
{
    QFile oFile(sPath);
    return oFile.open(QIODevice::ReadOnly) ? oFile.readAll() : QByteArray("<unreadable>");
}
}  // namespace

// Store writes the text exactly; the next choosers of both dialogs open in
// that folder. Loading into an empty editor never asks; the question's
// "Append" with "Remember and do not ask again" appends once and replaces
// without a question from then on; "Cancel" changes nothing, not even the
// folder.
void QvxDlgFunctionGeneratorTest::storeAndLoad()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->m_bAskForFunctionReplace = true;
    const QString sStart = poSettings->sGetFunctionDir();
    QVERIFY(sStart.endsWith("functions") || sStart.endsWith("functions/"));
    const QString sFolder = m_sDir + "/stored";
    QVERIFY(QDir().mkpath(sFolder));
    const QString sFile = sFolder + "/wave.txt";
    const QString sText = "/* a sine */\nconst a=2;\nsin(2*pi*x/100)*a";

    QVX_DlgFunctionGenerator oGenerator("Function Generator");
    oGenerator.poGetFormulaEditor()->setPlainText(sText);
    oGenerator.slUpdateGui();
    QString sOpenedIn;
    {
        A oChooser("QFileDialog", actFileIn(sFile, &sOpenedIn));
        oGenerator.findChild<QPushButton*>("poPushButtonStoreCustomFunction")->click();
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    }
    QCOMPARE(QDir(sOpenedIn), QDir(sStart));
    QCOMPARE(baFile(sFile), sText.toUtf8());
    QCOMPARE(QDir(poSettings->sGetFunctionDir()), QDir(sFolder));
    // Through a link the file it leads to takes the text, and the link
    // stays; a node of the null device takes it and stays a node (without
    // root, a link to the system's).
    const QString sLink = sFolder + "/linked.txt";
    const QString sNull = sFolder + "/null.txt";
    QVERIFY(QFile::link(sFile, sLink));
    if (::mknod(QFile::encodeName(sNull).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        QVERIFY(QFile::link("/dev/null", sNull));
    oGenerator.poGetFormulaEditor()->setPlainText("x*2");
    for (const QString& sOnto : {sLink, sNull}) {
        const QFileInfo oBefore(sOnto);
        A oChooser("QFileDialog", actFileIn(sOnto, &sOpenedIn));
        A oReplace("QMessageBox", A::actClick(QMessageBox::Yes));
        oGenerator.findChild<QPushButton*>("poPushButtonStoreCustomFunction")->click();
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
        QVERIFY2(oReplace.bAnswered(), qPrintable(oReplace.sGetFailure()));
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(sOnto).constData(), &st), 0);
        QCOMPARE(S_ISLNK(st.st_mode), oBefore.isSymLink());
        QCOMPARE(S_ISCHR(st.st_mode), !oBefore.isSymLink() && oBefore.exists());
    }
    QCOMPARE(QFile::symLinkTarget(sLink), sFile);
    QCOMPARE(baFile(sFile), QByteArray("x*2"));
    QCOMPARE(QDir(sFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                     QDir::Name),
             (QStringList{"linked.txt", "null.txt", "wave.txt"}));
    oGenerator.poGetFormulaEditor()->setPlainText(sText);
    {
        QFile oBack(sFile);
        QVERIFY(oBack.open(QIODevice::WriteOnly) && oBack.write(sText.toUtf8()) == sText.toUtf8().size());
    }

    QVX_DlgFunctionGeneratorSingle oSingle("Formula");
    QPlainTextEdit* poEditor = oSingle.poGetFormulaEditor();
    QPushButton* poLoad = oSingle.findChild<QPushButton*>("poPushButtonLoadCustomFunction");
    auto fnLoad = [&](const QString& sBoxAnswer, bool bRemember) {
        A oChooser("QFileDialog", actFileIn(sFile, &sOpenedIn));
        A oQuestion("QMessageBox", [=](QWidget* poBox) {
            if (bRemember)
                if (auto* poCheck = poBox->findChild<QCheckBox*>())
                    poCheck->setChecked(true);
            return sBoxAnswer == "Escape" ? A::actReject()(poBox) : A::bClickText(poBox, sBoxAnswer);
        });
        poLoad->click();
        return std::make_pair(oChooser.bAnswered(), oQuestion.bAnswered());
    };
    // Empty editor: no question, the file's text exactly.
    QCOMPARE(fnLoad("Replace", false), std::make_pair(true, false));
    QCOMPARE(QDir(sOpenedIn), QDir(sFolder));
    QCOMPARE(poEditor->toPlainText(), sText);
    // Cancel and Escape: nothing changes, the folder included.
    poSettings->vSetFunctionDir(sStart);
    poEditor->setPlainText("1");
    QCOMPARE(fnLoad("Cancel", true), std::make_pair(true, true));
    QCOMPARE(fnLoad("Escape", true), std::make_pair(true, true));
    QCOMPARE(poEditor->toPlainText(), QStringLiteral("1"));
    QCOMPARE(QDir(poSettings->sGetFunctionDir()), QDir(sStart));
    QVERIFY(poSettings->m_bAskForFunctionReplace);
    // Append, remembered: a new paragraph, and no question from then on.
    QCOMPARE(fnLoad("Append", true), std::make_pair(true, true));
    QCOMPARE(poEditor->toPlainText(), "1\n" + sText);
    QVERIFY(!poSettings->m_bAskForFunctionReplace);
    QCOMPARE(fnLoad("Append", false), std::make_pair(true, false));
    QCOMPARE(poEditor->toPlainText(), sText);
    QCOMPARE(QDir(poSettings->sGetFunctionDir()), QDir(sFolder));
    poSettings->m_bAskForFunctionReplace = true;
}

// A file that cannot be written or read is reported; editor and folder stay.
void QvxDlgFunctionGeneratorTest::fileErrors()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    const QString sStart = poSettings->sGetFunctionDir();
    QVX_DlgFunctionGenerator oDialog("Function Generator");
    QPlainTextEdit* poEditor = oDialog.poGetFormulaEditor();
    poEditor->setPlainText("x");
    oDialog.slUpdateGui();
    QString sOpenedIn;
    {
        A oChooser("QFileDialog", actFileIn(m_sDir + "/no such folder/f.txt", &sOpenedIn));
        A oBox("QMessageBox", A::actClick(QMessageBox::Ok));
        oDialog.findChild<QPushButton*>("poPushButtonStoreCustomFunction")->click();
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QCOMPARE(oBox.sGetTitle(), QStringLiteral("Could not open file"));
        QCOMPARE(oBox.sGetText(), QStringLiteral("Could not open file to store function"));
        QCOMPARE(oBox.eGetIcon(), QMessageBox::Critical);
    }
    // A formula is a few lines: a file above 1 MiB is refused unread.
    const QString sBig = m_sDir + "/big.txt";
    {
        QFile oFile(sBig);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
        QVERIFY(oFile.write(QByteArray(1024 * 1024 + 1, 'x')) == 1024 * 1024 + 1);
    }
    {
        A oChooser("QFileDialog", actFileIn(sBig, &sOpenedIn));
        A oBox("QMessageBox", A::actClick(QMessageBox::Ok));
        oDialog.findChild<QPushButton*>("poPushButtonLoadCustomFunction")->click();
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QCOMPARE(oBox.sGetText(), QStringLiteral("Could not open file to load function"));
    }
    QCOMPARE(poEditor->toPlainText(), QStringLiteral("x"));
    QCOMPARE(poSettings->sGetFunctionDir(), sStart);
}

QTEST_MAIN(QvxDlgFunctionGeneratorTest)
#include "qvxdlgfunctiongenerator_test.moc"
