// SPDX-License-Identifier: GPL-3.0-or-later
// The exit options of the main window's close: what is stored at once, when
// and in which form the exit dialog asks, what its answers store, and the
// close during a loop run on the demo digitizer.
#include "interface/qvx_control.h"
#include "automation/qvx_debuglog.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "automation/qvx_network.h"
#include "project/qvx_project.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settingmem.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QAction>
#include <QComboBox>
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
    QTest::addColumn<bool>("bProject");     // the default project stays open
    QTest::addColumn<bool>("bSetupFile");   // a current setup file exists
    QTest::addColumn<bool>("bChanged");
    QTest::addColumn<int>("lUser");
    QTest::addColumn<int>("lConfig");
    QTest::addColumn<int>("lProject");
    QTest::addColumn<QString>("sFailing");
    // The dialog's answer: "" none expected, "cancel", "discard", or
    // "apply U S P" with the three choices.
    QTest::addColumn<QString>("sAnswer");
    QTest::addColumn<QString>("sForm");     // "", "plain", "project"
    QTest::addColumn<QStringList>("lsStores");
    QTest::addColumn<bool>("bClosed");

    const QStringList lsNone;
    QTest::newRow("nothing to do") << false << true << true << 0 << 0 << 0 << "" << "" << "" << lsNone << true;
    QTest::newRow("user file and setup stored at once")
        << false << true << false << 1 << 1 << 0 << "" << "" << "" << QStringList{"S1", "U1"} << true;
    QTest::newRow("settings only") << false << false << true << 2 << 2 << 0 << "" << "" << "" << QStringList{"U2"}
                                   << true;
    QTest::newRow("setup store needs a setup file")
        << false << false << true << 0 << 1 << 0 << "" << "" << "" << lsNone << true;
    QTest::newRow("unchanged setup is not asked")
        << false << true << false << 0 << 2 << 0 << "" << "" << "" << lsNone << true;
    QTest::newRow("only the user file asked") << false << true << true << 3 << 0 << 0 << "" << "apply 2 0 0"
                                              << "plain" << QStringList{"U2"} << true;
    QTest::newRow("setup asked, save as") << false << true << true << 0 << 2 << 0 << "" << "apply 0 2 0"
                                          << "plain" << QStringList{"S2"} << true;
    QTest::newRow("cancel keeps the window open")
        << false << true << true << 3 << 2 << 0 << "" << "cancel" << "plain" << lsNone << false;
    QTest::newRow("close without storing")
        << false << true << true << 3 << 2 << 0 << "" << "discard" << "plain" << lsNone << true;
    QTest::newRow("user file before setup") << false << true << true << 3 << 2 << 0 << "" << "apply 1 1 0"
                                            << "plain" << QStringList{"U1", "S1"} << true;
    QTest::newRow("a failing chosen store keeps the window open")
        << false << true << true << 3 << 2 << 0 << "S" << "apply 1 1 0" << "plain" << QStringList{"U1", "S1"}
        << false;
    QTest::newRow("a failing option store closes anyway")
        << false << true << false << 0 << 1 << 0 << "S" << "" << "" << QStringList{"S1"} << true;
    QTest::newRow("project open: no setup question")
        << true << true << true << 0 << 2 << 0 << "" << "" << "" << lsNone << true;
    QTest::newRow("project open: the default project is not stored")
        << true << true << true << 0 << 1 << 1 << "" << "" << "" << lsNone << true;
    QTest::newRow("project asked") << true << true << true << 0 << 0 << 2 << "" << "apply 0 0 1" << "project"
                                   << QStringList{"P1"} << true;
    QTest::newRow("project form for the user file")
        << true << true << false << 3 << 2 << 2 << "" << "apply 2 0 1" << "project" << QStringList{"U2"} << true;
}

void QVX_MainWindowExitTest::exitOptions()
{
    QFETCH(bool, bProject);
    QFETCH(bool, bSetupFile);
    QFETCH(bool, bChanged);
    QFETCH(int, lUser);
    QFETCH(int, lConfig);
    QFETCH(int, lProject);
    QFETCH(QString, sFailing);
    QFETCH(QString, sAnswer);
    QFETCH(QString, sForm);
    QFETCH(QStringList, lsStores);
    QFETCH(bool, bClosed);

    ExitWindow *poWindow = poBuild();
    QVERIFY(poWindow);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    if (!bProject)
        poWindow->poGetProject()->vCloseAllProjectData();
    QCOMPARE(poWindow->poGetProject()->bIsOpen(), bProject);
    poSettings->vSetSetupFilePath(bSetupFile ? m_sDir + "/current.qvxcfg" : QString());
    poWindow->bSetupUnchanged = !bChanged;
    poSettings->vSetUserFileSave(static_cast<uint32_t>(lUser));
    poSettings->vSetConfigFileSave(static_cast<uint32_t>(lConfig));
    poSettings->vSetProjectFileSave(static_cast<uint32_t>(lProject));
    poWindow->sFailing = sFailing;

    QString sSeenForm;
    QVX_DialogAnswerer::Action fnAnswer = [&](QWidget *poDialog) {
        sSeenForm = poDialog->findChild<QComboBox *>("poComboProject") ? "project" : "plain";
        if (sAnswer == "cancel")
            return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Cancel);
        if (sAnswer == "discard")
            return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Discard);
        const QStringList lsChoice = sAnswer.split(' ');
        const char *apszCombos[] = {"poComboUserFile", "poComboSetup", "poComboProject"};
        for (int i = 0; i < 3; ++i) {
            if (auto *poCombo = poDialog->findChild<QComboBox *>(apszCombos[i]))
                poCombo->setCurrentIndex(lsChoice.at(i + 1).toInt());
        }
        return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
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
    if (!bClosed) {
        // Every option stays as it was.
        QCOMPARE(poSettings->dwGetUserFileSave(), static_cast<uint32_t>(lUser));
        QCOMPARE(poWindow->bSetupUnchanged, !bChanged);
    }
}

// "UserFileSave" 3, "ConfigFileSave" 0: only the user file is asked; with
// the remember box and choice 2 the next close stores the settings silently.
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
        QVX_DialogAnswerer oCancel("QVX_DlgExitSettings", QVX_DialogAnswerer::actClick(QDialogButtonBox::Cancel));
        QVERIFY(!poWindow->close());
        QVERIFY2(oCancel.bAnswered(), qPrintable(oCancel.sGetFailure()));
    }
    QCOMPARE(poSettings->dwGetUserFileSave(), 3u);
    QVERIFY(poWindow->lsStores.isEmpty());
    QVERIFY(!poWindow->bClosing);

    {
        QVX_DialogAnswerer oAnswer(
            "QVX_DlgExitSettings",
            QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poComboUserFile", "Settings only"),
                                        QVX_DialogAnswerer::actSetField("poCheckRemember", true),
                                        QVX_DialogAnswerer::actClick(QDialogButtonBox::Ok)}));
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
    QVX_DialogAnswerer oNone("QVX_DlgExitSettings", QVX_DialogAnswerer::actClick(QDialogButtonBox::Cancel), 300);
    QVERIFY(poWindow->close());
    QVERIFY(!oNone.poGetDialog() && oNone.sGetTitle().isEmpty());
    QCOMPARE(poWindow->lsStores, QStringList{"U2"});
}

// Without the seam the stores are pending: the close neither stores nor asks.
void QVX_MainWindowExitTest::pendingStoresAreNotAsked()
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    auto poPlain = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &oFlags, false);
    QVERIFY(oFlags.bContinue);
    poPlain->show();
    bWaitForDelayedStartup(poPlain.get());
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poSettings->vSetUserFileSave(3);
    poSettings->vSetConfigFileSave(2);
    poSettings->vSetProjectFileSave(2);
    poPlain->bSetupUnchanged = false;
    QVX_DialogAnswerer oAnswer("QVX_DlgExitSettings", QVX_DialogAnswerer::actClick(QDialogButtonBox::Cancel), 300);
    QVERIFY(poPlain->close());
    QVERIFY(!oAnswer.poGetDialog());
    QVERIFY(oAnswer.sGetTitle().isEmpty());
}

// The first close aborts the run and is ignored, a second is ignored too;
// the control closes the window once the cards are ready.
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
    QSignalSpy oCloseRequest(poWindow->poGetControl(), &QVX_Control::sigCloseApplication);

    poWindow->poActLoop->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(poSettings->lGetGUIState() == 5, 10000);
    QVERIFY(poWindow->poGetControl()->bIsHardwareBusy());
    QVERIFY(!poWindow->close());
    QVERIFY(poWindow->bClosing);
    QVERIFY(!poWindow->close());
    QTRY_VERIFY_WITH_TIMEOUT(!poWindow->isVisible(), 20000);
    QCOMPARE(oCloseRequest.count(), 1);
    QVERIFY(poWindow->bCloseApplication);
}

QTEST_MAIN(QVX_MainWindowExitTest)
#include "qvxmainwindowexit_test.moc"
