// SPDX-License-Identifier: GPL-3.0-or-later
// The exit options of the main window's close: what is stored at once, when
// and in which form the exit dialog asks (check boxes or a single
// question), what its answers store and remember, a real setup store, and
// the close during a loop run on the demo digitizer.
#include "interface/qvx_control.h"
#include "automation/qvx_debuglog.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "automation/qvx_network.h"
#include "project/qvx_project.h"
#include "qvx_runquvex6.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <QDir>
#include <QSettings>
#include <QtTest>
#include "tests/support/qvx_testpaths.h"

namespace {
// The window with every store made available and recorded instead of run.
class ExitWindow : public QVX_MainWindow
{
public:
    using QVX_MainWindow::QVX_MainWindow;

    QStringList lsStores;
    QString sFailing;  // "U", "S" or "P": that store fails

protected:
    bool bExitStoreAvailable(ExitStore) const override { return true; }
    bool bExitStore(ExitStore eStore, int32_t lChoice) override
    {
        const QString sName = eStore == ExitStore::UserFile ? "U" : eStore == ExitStore::Setup ? "S" : "P";
        lsStores.append(sName + QString::number(lChoice));
        return sName != sFailing;
    }
};
} // namespace

class QVX_MainWindowExitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void exitOptions_data();
    void exitOptions();
    void rememberedChoiceStoresSilently();
    void rememberedNoNeverAsksAgain();
    void realSetupQuestionWritesTheFile();
    void pendingStoresAreNotAsked();
    void closeDuringLoopRun();

private:
    ExitWindow *poBuild();

    QString m_sDir;
    QStringList m_lsStartList;
    std::unique_ptr<ExitWindow> m_poWindow;
};

void QVX_MainWindowExitTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxmainwindowexit";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QVX_MainWindowExitTest::init()
{
    QSettings oStore("Halvaro GmbH", "Quvex6");
    oStore.clear();
    oStore.setValue("ShowStartDlg", 0);
    oStore.setValue("ShowProjectWelcomeDlg", 0);
    oStore.sync();
}

void QVX_MainWindowExitTest::cleanup()
{
    if (m_poWindow && m_poWindow->isVisible()) {
        QVX_Settings *poSettings = QVX_Settings::poGetInstance();
        poSettings->vSetUserFileSave(0);
        poSettings->vSetConfigFileSave(0);
        poSettings->vSetProjectFileSave(0);
        m_poWindow->close();
    }
    m_poWindow.reset();
    vDeleteAppSingletons();
}

ExitWindow *QVX_MainWindowExitTest::poBuild()
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    m_poWindow = std::make_unique<ExitWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    if (!oFlags.bContinue)
        return nullptr;
    m_poWindow->show();
    bWaitForDelayedStartup(m_poWindow.get());  // the delayed start-up opens the default project
    return m_poWindow.get();
}

void QVX_MainWindowExitTest::exitOptions_data()
{
    QTest::addColumn<int>("lProject");      // 0 none open, 1 the unnamed default project, 2 it named MyProj
    QTest::addColumn<bool>("bSetupFile");   // a current setup file exists
    QTest::addColumn<bool>("bChanged");
    QTest::addColumn<int>("lUser");
    QTest::addColumn<int>("lConfig");
    QTest::addColumn<int>("lProjectSave");
    QTest::addColumn<QString>("sFailing");
    // The dialog's answer: "" none expected, "cancel", "no", or "apply U S
    // P": in check-box mode the boxes set to the three choices and Yes, in
    // single-question mode the button of the asked item's choice.
    QTest::addColumn<QString>("sAnswer");
    // "boxes" or "question", and the item asked about besides the user file.
    QTest::addColumn<QString>("sForm");
    QTest::addColumn<QStringList>("lsStores");
    QTest::addColumn<bool>("bClosed");

    const QStringList lsNone;
    QTest::newRow("nothing to do") << 0 << true << true << 0 << 0 << 0 << "" << "" << "" << lsNone << true;
    QTest::newRow("user file and setup stored at once")
        << 0 << true << false << 1 << 1 << 0 << "" << "" << "" << QStringList{"S1", "U1"} << true;
    QTest::newRow("settings only") << 0 << false << true << 2 << 2 << 0 << "" << "" << "" << QStringList{"U2"}
                                   << true;
    QTest::newRow("setup store needs a setup file")
        << 0 << false << true << 0 << 1 << 0 << "" << "" << "" << lsNone << true;
    QTest::newRow("unchanged setup is not asked")
        << 0 << true << false << 0 << 2 << 0 << "" << "" << "" << lsNone << true;
    QTest::newRow("only the user file asked") << 0 << true << true << 3 << 0 << 0 << "" << "apply 2 0 0"
                                              << "boxes" << QStringList{"U2"} << true;
    QTest::newRow("setup asked, save as") << 0 << true << true << 0 << 2 << 0 << "" << "apply 0 2 0"
                                          << "question setup" << QStringList{"S2"} << true;
    QTest::newRow("setup asked, overwrite") << 0 << true << true << 0 << 2 << 0 << "" << "apply 0 1 0"
                                            << "question setup" << QStringList{"S1"} << true;
    QTest::newRow("setup asked, don't save")
        << 0 << true << true << 0 << 2 << 0 << "" << "no" << "question setup" << lsNone << true;
    QTest::newRow("cancel keeps the window open")
        << 0 << true << true << 3 << 2 << 0 << "" << "cancel" << "boxes setup" << lsNone << false;
    QTest::newRow("cancel of a single question keeps the window open")
        << 0 << true << true << 0 << 2 << 0 << "" << "cancel" << "question setup" << lsNone << false;
    QTest::newRow("close without storing")
        << 0 << true << true << 3 << 2 << 0 << "" << "no" << "boxes setup" << lsNone << true;
    QTest::newRow("user file before setup") << 0 << true << true << 3 << 2 << 0 << "" << "apply 1 1 0"
                                            << "boxes setup" << QStringList{"U1", "S1"} << true;
    QTest::newRow("every box unchecked") << 0 << true << true << 3 << 2 << 0 << "" << "apply 0 0 0"
                                         << "boxes setup" << lsNone << true;
    QTest::newRow("a failing chosen store keeps the window open")
        << 0 << true << true << 3 << 2 << 0 << "S" << "apply 1 1 0" << "boxes setup" << QStringList{"U1", "S1"}
        << false;
    QTest::newRow("a failing option store closes anyway")
        << 0 << true << false << 0 << 1 << 0 << "S" << "" << "" << QStringList{"S1"} << true;
    QTest::newRow("project open: no setup question")
        << 1 << true << true << 0 << 2 << 0 << "" << "" << "" << lsNone << true;
    QTest::newRow("project open: the default project is not stored")
        << 1 << true << true << 0 << 1 << 1 << "" << "" << "" << lsNone << true;
    QTest::newRow("unnamed project asked: stored as a new one")
        << 1 << true << true << 0 << 0 << 2 << "" << "apply 0 0 2" << "question project" << QStringList{"P2"}
        << true;
    QTest::newRow("named project overwritten") << 2 << true << true << 0 << 0 << 2 << "" << "apply 0 0 1"
                                               << "question project" << QStringList{"P1"} << true;
    QTest::newRow("named project saved as") << 2 << true << true << 0 << 0 << 2 << "" << "apply 0 0 2"
                                            << "question project" << QStringList{"P2"} << true;
    QTest::newRow("user file and the unnamed project") << 1 << true << true << 3 << 0 << 2 << ""
                                                       << "apply 1 0 2" << "boxes project"
                                                       << QStringList{"U1", "P2"} << true;
    QTest::newRow("user file and the named project, project unchecked")
        << 2 << true << true << 3 << 0 << 2 << "" << "apply 2 0 0" << "boxes project" << QStringList{"U2"}
        << true;
    // An unchanged project is not asked about, so the dialog shows no
    // project box whose answer would be dropped.
    QTest::newRow("unchanged project: only the user file asked")
        << 1 << true << false << 3 << 2 << 2 << "" << "apply 2 0 0" << "boxes" << QStringList{"U2"} << true;
}

namespace {

// Clicks a shown button of the exit dialog, as a user can.
bool bPress(QWidget *poDialog, const char *pszButton)
{
    auto *poButton = poDialog->findChild<QPushButton *>(pszButton);
    if (!poButton || !poButton->isVisible() || !poButton->isEnabled())
        return false;
    QTest::mouseClick(poButton, Qt::LeftButton);
    return true;
}

bool bShown(QWidget *poDialog, const char *pszName)
{
    QWidget *poWidget = poDialog->findChild<QWidget *>(pszName);
    return poWidget && poWidget->isVisible();
}

// "boxes"/"question" and the item the dialog asks about besides the user
// file, read from what it shows.
QString sExitForm(QWidget *poDialog)
{
    const QString sTitle = poDialog->windowTitle();
    if (bShown(poDialog, "poGroupUserFile"))
        return QString("boxes") + (bShown(poDialog, "poGroupSaveProject")  ? " project"
                                   : bShown(poDialog, "poGroupSaveConfig") ? " setup"
                                                                           : "");
    return QString("question") + (sTitle.endsWith(".qvxprj\" ?") || sTitle == "Save Project" ? " project"
                                  : sTitle.endsWith(".qvxcfg\" ?")                           ? " setup"
                                                                                              : "");
}

// Sets a check box by clicking it when it is not as wanted.
bool bSetBox(QWidget *poDialog, const char *pszBox, bool bChecked)
{
    auto *poBox = poDialog->findChild<QCheckBox *>(pszBox);
    if (!poBox || !poBox->isVisible())
        return false;
    if (poBox->isChecked() != bChecked)
        QTest::mouseClick(poBox, Qt::LeftButton, Qt::NoModifier, QPoint(6, poBox->height() / 2));
    return poBox->isChecked() == bChecked;
}

} // namespace

void QVX_MainWindowExitTest::exitOptions()
{
    QFETCH(int, lProject);
    QFETCH(bool, bSetupFile);
    QFETCH(bool, bChanged);
    QFETCH(int, lUser);
    QFETCH(int, lConfig);
    QFETCH(int, lProjectSave);
    QFETCH(QString, sFailing);
    QFETCH(QString, sAnswer);
    QFETCH(QString, sForm);
    QFETCH(QStringList, lsStores);
    QFETCH(bool, bClosed);

    ExitWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_Project *poProject = poWindow->poGetProject();
    if (lProject == 0)
        poProject->vCloseAllProjectData();
    if (lProject == 2) {
        // The record as a project the user named; the close stores nothing
        // of it (the stores are recorded), so no file is needed.
        poProject->oGetData().bTemporary = false;
        poProject->oGetData().vSetFilePath(m_sDir + "/MyProj/MyProj.qvxprj");
    }
    QCOMPARE(poProject->bIsOpen(), lProject != 0);
    poSettings->vSetSetupFilePath(bSetupFile ? m_sDir + "/current.qvxcfg" : QString());
    poWindow->bSetupUnchanged = !bChanged;
    poSettings->vSetUserFileSave(static_cast<uint32_t>(lUser));
    poSettings->vSetConfigFileSave(static_cast<uint32_t>(lConfig));
    poSettings->vSetProjectFileSave(static_cast<uint32_t>(lProjectSave));
    poWindow->sFailing = sFailing;

    QString sSeenForm;
    QVX_DialogAnswerer::Action fnAnswer = [&](QWidget *poDialog) {
        sSeenForm = sExitForm(poDialog);
        if (sAnswer == "cancel")
            return bPress(poDialog, "poButtonCancel");
        if (sAnswer == "no")
            return bPress(poDialog, "poButtonNo");
        const QStringList lsChoice = sAnswer.split(' ');
        const int lU = lsChoice.at(1).toInt();
        const int lS = lsChoice.at(2).toInt();
        const int lP = lsChoice.at(3).toInt();
        if (sSeenForm.startsWith("boxes")) {
            // Settings first: unchecking it unchecks the layout too.
            bool bOk = bSetBox(poDialog, "poCheckBoxUserSettings", lU != 0)
                       && bSetBox(poDialog, "poCheckBoxUserLayout", lU == 1);
            if (sSeenForm.endsWith("setup"))
                bOk = bOk && bSetBox(poDialog, "poCheckBoxConfig", lS != 0);
            if (sSeenForm.endsWith("project"))
                bOk = bOk && bSetBox(poDialog, "poCheckBoxProject", lP != 0);
            return bOk && bPress(poDialog, "poButtonYes");
        }
        const int lChoice = sSeenForm.endsWith("project") ? lP : lS;
        return bPress(poDialog, lChoice == 1 ? "poButtonYes" : lChoice == 2 ? "poButtonSaveAs" : "poButtonNo");
    };
    QVX_DialogAnswerer oAnswer("QVX_DlgExitSettings", fnAnswer, sAnswer.isEmpty() ? 300 : 5000);
    const bool bResult = poWindow->close();
    if (sAnswer.isEmpty()) {
        QVERIFY2(sSeenForm.isEmpty(), "the exit dialog appeared");
    } else {
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(sSeenForm, sForm);
    }
    QCOMPARE(poWindow->lsStores, lsStores);
    QCOMPARE(bResult, bClosed);
    QCOMPARE(poWindow->bClosing, bClosed);
    // Only a remembered check-box answer changes an option.
    QCOMPARE(poSettings->dwGetUserFileSave(), static_cast<uint32_t>(lUser));
    if (!bClosed)
        QCOMPARE(poWindow->bSetupUnchanged, !bChanged);
}

// "UserFileSave" 3, "ConfigFileSave" 0: only the user file is asked; with
// the remember box and "Settings" alone the next close stores the settings
// silently.
void QVX_MainWindowExitTest::rememberedChoiceStoresSilently()
{
    ExitWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poWindow->poGetProject()->vCloseAllProjectData();
    poSettings->vSetUserFileSave(3);
    poSettings->vSetConfigFileSave(0);
    poWindow->sFailing = "S";  // no setup store may run
    // A cancelled close first: nothing is remembered.
    {
        QVX_DialogAnswerer oCancel("QVX_DlgExitSettings", [](QWidget *poDialog) {
            return bSetBox(poDialog, "poRememberCheckBox", true) && bPress(poDialog, "poButtonCancel");
        });
        QVERIFY(!poWindow->close());
        QVERIFY2(oCancel.bAnswered(), qPrintable(oCancel.sGetFailure()));
    }
    QCOMPARE(poSettings->dwGetUserFileSave(), 3u);
    QVERIFY(poWindow->lsStores.isEmpty());
    QVERIFY(!poWindow->bClosing);

    {
        QVX_DialogAnswerer oAnswer("QVX_DlgExitSettings", [](QWidget *poDialog) {
            return bSetBox(poDialog, "poCheckBoxUserLayout", false) && bSetBox(poDialog, "poRememberCheckBox", true)
                   && bPress(poDialog, "poButtonYes");
        });
        QVERIFY(poWindow->close());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(poWindow->lsStores, QStringList{"U2"});
    QCOMPARE(poSettings->dwGetUserFileSave(), 2u);

    // The next program pass: the remembered choice stores without asking.
    m_poWindow.reset();
    QVX_JobControl::vDeleteInstance();
    QVX_Settings::vDeleteInstance();
    poWindow = poBuild();
    QVERIFY(poWindow);
    QCOMPARE(QVX_Settings::poGetInstance()->dwGetUserFileSave(), 2u);
    QCOMPARE(QVX_Settings::poGetInstance()->dwGetConfigFileSave(), 0u);
    poWindow->poGetProject()->vCloseAllProjectData();
    QVX_DialogAnswerer oNone("QVX_DlgExitSettings", QVX_DialogAnswerer::actReject(), 300);
    QVERIFY(poWindow->close());
    QVERIFY(!oNone.poGetDialog() && oNone.sGetTitle().isEmpty());
    QCOMPARE(poWindow->lsStores, QStringList{"U2"});
}

// No with the remember box ticked stores nothing and remembers "never
// save", whatever the boxes showed; the setup answer is not remembered.
void QVX_MainWindowExitTest::rememberedNoNeverAsksAgain()
{
    ExitWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poWindow->poGetProject()->vCloseAllProjectData();
    poSettings->vSetSetupFilePath(m_sDir + "/current.qvxcfg");
    poWindow->bSetupUnchanged = false;
    poSettings->vSetUserFileSave(3);
    poSettings->vSetConfigFileSave(2);
    QVX_DialogAnswerer oAnswer("QVX_DlgExitSettings", [](QWidget *poDialog) {
        return bSetBox(poDialog, "poRememberCheckBox", true) && bPress(poDialog, "poButtonNo");
    });
    QVERIFY(poWindow->close());
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QVERIFY(poWindow->lsStores.isEmpty());
    QCOMPARE(poSettings->dwGetUserFileSave(), 0u);
    QCOMPARE(poSettings->dwGetConfigFileSave(), 2u);
    QCOMPARE(QSettings("Halvaro GmbH", "Quvex6").value("UserFileSave").toInt(), 0);
}

// The window as the program builds it, with no store replaced: a changed
// setup with "ConfigFileSave" 2 asks in the single-question form, and
// "Overwrite Setup" writes the setup file before the window closes.
void QVX_MainWindowExitTest::realSetupQuestionWritesTheFile()
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    auto poPlain = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    QVERIFY(oFlags.bContinue);
    poPlain->show();
    QVERIFY(bWaitForDelayedStartup(poPlain.get()));
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poPlain->poGetProject()->vCloseAllProjectData();
    const QString sSetup = m_sDir + "/setup1.qvxcfg";
    QFile::remove(sSetup);
    poSettings->vSetSetupFilePath(sSetup);
    poSettings->vSetUserFileSave(0);
    poSettings->vSetConfigFileSave(2);
    poPlain->bSetupUnchanged = false;
    QString sTitle;
    QVX_DialogAnswerer oAnswer("QVX_DlgExitSettings", [&sTitle](QWidget *poDialog) {
        sTitle = poDialog->windowTitle();
        return !bShown(poDialog, "poGroupUserFile") && bPress(poDialog, "poButtonYes");
    });
    QVERIFY(poPlain->close());
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(sTitle, QString("Overwrite \"setup1.qvxcfg\" ?"));
    QVERIFY(QFileInfo(sSetup).isFile());
    QVERIFY(QSettings(sSetup, QSettings::IniFormat).contains("MainWindowGeometry"));
}

// Without the seam a setup store whose command is pending is neither done
// nor asked about (the project's store is real and switched off here, the
// user file's too; its close rows are in the user settings store test).
void QVX_MainWindowExitTest::pendingStoresAreNotAsked()
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    auto poPlain = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    QVERIFY(oFlags.bContinue);
    poPlain->show();
    bWaitForDelayedStartup(poPlain.get());
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poSettings->vSetUserFileSave(0);
    poSettings->vSetConfigFileSave(2);
    poSettings->vSetProjectFileSave(0);
    poPlain->bSetupUnchanged = false;
    QVX_DialogAnswerer oAnswer("QVX_DlgExitSettings", QVX_DialogAnswerer::actClick(QDialogButtonBox::Cancel), 300);
    QVERIFY(poPlain->close());
    QVERIFY(!oAnswer.poGetDialog());
    QVERIFY(oAnswer.sGetTitle().isEmpty());
}

// A close during a loop ends the run first (the running cycle ends as by
// Stop, its recording whole) and then goes on: the window closes with the
// cards idle and nothing aborted.
void QVX_MainWindowExitTest::closeDuringLoopRun()
{
    ExitWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poSettings->vSetUserFileSave(0);
    poSettings->vSetConfigFileSave(0);
    poSettings->vSetProjectFileSave(0);
    poSettings->poGetMemSetting(0)->vSetMemSize(65536);
    poSettings->poGetMemSetting(0)->vSetPostTrigger(65536 - 4096);
    QVX_SettingClk *poClock = poSettings->poGetClkSetting(0);
    poClock->bSetRateSelected = true;
    poClock->qwSampleRate = 1000000;
    poClock->dEffSampleRate = 1000000.0;
    poWindow->vClearPendingCommands(QStringLiteral("settings"));
    poWindow->poActToggleTriggerEnable->setChecked(true);
    QSignalSpy oStatus(poWindow->poGetControl(), &QVX_Control::sigSetStatusBar);

    poWindow->poActLoop->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(poSettings->lGetGUIState() == 5, 10000);
    QVERIFY(poWindow->poGetControl()->bIsHardwareBusy());
    QVERIFY(poWindow->close());
    QVERIFY(poWindow->bClosing);
    QVERIFY(!poWindow->isVisible());
    QVERIFY(!poWindow->poGetControl()->bIsHardwareBusy());
    for (const QList<QVariant> &oArgs : qAsConst(oStatus))
        QVERIFY2(!oArgs.value(0).toString().contains("Aborted"), qPrintable(oArgs.value(0).toString()));
}

QTEST_MAIN(QVX_MainWindowExitTest)
#include "qvxmainwindowexit_test.moc"
