// SPDX-License-Identifier: GPL-3.0-or-later
// Help, update-check and card-status commands of the main window on the
// digitizer demo card: which help entries are offered and what they open (URLs
// captured, nothing launched), the update information box, the status-bar texts
// of a failed version check, closing for an update, and the card-status window
// with a real single run.
#include "interface/qvx_control.h"
#include "automation/qvx_debuglog.h"
#include "dialogs/panels/qvx_dlgcardstatus.h"
#include "automation/qvx_documentation.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "automation/qvx_network.h"
#include "qvx_runquvex6.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include "tests/support/qvx_testpaths.h"

namespace {
constexpr int kRunBoundMs = 20000;
}

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> loUrls;
public Q_SLOTS:
    void slOpen(const QUrl &oUrl) { loUrls.append(oUrl); }
};

class QVX_MainWindowHelpTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void helpEntries_data();
    void helpEntries();
    void freshDocumentationPerWindow();
    void noLauncherNamesTheFile_data();
    void noLauncherNamesTheFile();
    void updateCheckBox();
    void versionCheckFailed_data();
    void versionCheckFailed();
    void updateClosesWindow();
    void cardStatusToggle();
    void cardStatusNeedsDebugFlag();
    void cardStatusFollowsRun();

private:
    QVX_MainWindow *poBuild(bool bDebug);
    QToolButton *poStatusButton() const;
    QVX_DlgCardStatus *poPanel() const;

    QString m_sDir;
    QStringList m_lsStartList;
    StartFlags m_oFlags;
    UrlCatcher m_oCatcher;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_MainWindowHelpTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxmainwindowhelp";
    QVERIFY(bPrepareAppTestHome(m_sDir));
    QVERIFY(QDir().mkpath(m_sDir + "/doc"));
    // The two pages the help slots open; a missing one would only be named
    // in a message box.
    for (const char *pszPage : {"index.html", "introduction.html"}) {
        QFile oPage(m_sDir + "/doc/" + pszPage);
        QVERIFY(oPage.open(QIODevice::WriteOnly));
    }
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_oCatcher, "slOpen");
}

void QVX_MainWindowHelpTest::init()
{
    QSettings oStore("Halvaro GmbH", "Quvex6");
    oStore.clear();
    oStore.setValue("ShowStartDlg", 0);
    oStore.setValue("ShowProjectWelcomeDlg", 0);
    oStore.setValue("ProjectFileSave", 0);
    oStore.setValue("UserFileSave", 0);
    oStore.sync();
    m_oCatcher.loUrls.clear();
    QVX_Documentation::vSetDocumentationFolder(m_sDir + "/doc/");
}

void QVX_MainWindowHelpTest::cleanup()
{
    if (m_poWindow && !m_poWindow->bClosing)
        m_poWindow->close();
    m_poWindow.reset();
    QVX_Documentation::vDeleteInstance();
    QVX_Documentation::vSetDocumentationFolder(QString());
    QFile::remove(m_sDir + "/doc/quvex6_manual_english.pdf");
    vDeleteAppSingletons();
}

QVX_MainWindow *QVX_MainWindowHelpTest::poBuild(bool bDebug)
{
    m_oFlags = StartFlags();
    m_oFlags.lSerialNumber = 100000;
    m_poWindow = std::make_unique<QVX_MainWindow>(m_lsStartList, QStringList(), 0, &m_oFlags, bDebug);
    return m_poWindow.get();
}

QToolButton *QVX_MainWindowHelpTest::poStatusButton() const
{
    return m_poWindow->statusBar()->findChild<QToolButton *>("poButtonCardStatus");
}

QVX_DlgCardStatus *QVX_MainWindowHelpTest::poPanel() const
{
    return m_poWindow->findChild<QVX_DlgCardStatus *>();
}

// The manual entry follows the installed manual at construction; the help
// contents and getting-started entries are never offered, yet their slots
// still hand their pages to the desktop.
void QVX_MainWindowHelpTest::helpEntries_data()
{
    QTest::addColumn<bool>("bManual");
    QTest::newRow("manual installed") << true;
    QTest::newRow("no manual") << false;
}

void QVX_MainWindowHelpTest::helpEntries()
{
    QFETCH(bool, bManual);
    const QString sDoc = m_sDir + "/doc/";
    if (bManual) {
        QFile oManual(sDoc + "quvex6_manual_english.pdf");
        QVERIFY(oManual.open(QIODevice::WriteOnly));
    }
    QVX_MainWindow *poWindow = poBuild(false);
    QVERIFY(m_oFlags.bContinue);
    QCOMPARE(poWindow->poActHelpOpenManual->isVisible(), bManual);
    QVERIFY(!poWindow->poActHelpContents->isVisible());
    QVERIFY(!poWindow->poActGettingStarted->isVisible());
    QVERIFY(!poWindow->bIsPendingAction(poWindow->poActHelpOpenManual));
    QVERIFY(!poWindow->bIsPendingAction(poWindow->poActCheckForUpdate));

    // A hidden action is disabled as well; its slot still works, and says
    // that the manual is missing rather than opening nothing.
    if (bManual) {
        poWindow->poActHelpOpenManual->trigger();
    } else {
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        poWindow->slHelpOpenManual();
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QVERIFY2(oBox.sGetText().contains("quvex6_manual_english.pdf"), qPrintable(oBox.sGetText()));
    }
    poWindow->slHelpContents();
    poWindow->slGettingStarted();
    QStringList lsExpected;
    if (bManual)
        lsExpected << sDoc + "/quvex6_manual_english.pdf";
    lsExpected << sDoc + "/index.html" << sDoc + "/introduction.html";
    QStringList lsOpened;
    for (const QUrl &oUrl : qAsConst(m_oCatcher.loUrls))
        lsOpened << oUrl.toLocalFile();
    QCOMPARE(lsOpened, lsExpected);

    // Installing the manual later changes nothing until the next window.
    if (!bManual) {
        QFile oManual(sDoc + "quvex6_manual_english.pdf");
        QVERIFY(oManual.open(QIODevice::WriteOnly));
        QVERIFY(QVX_Documentation::poGetInstance()->bIsManualAvailable());
        QVERIFY(!poWindow->poActHelpOpenManual->isVisible());
    }
}

// A desktop that finds no program for a page (the launcher reports failure)
// gets a box naming the file, whether the page came from F1 in a settings
// dialog or from the Help menu's manual.
void QVX_MainWindowHelpTest::noLauncherNamesTheFile_data()
{
    QTest::addColumn<QString>("sDialog");
    QTest::addColumn<QString>("sFile");
    QTest::newRow("F1 in the user settings") << "QVX_DlgUserSettings" << "setupuser.html";
    QTest::newRow("F1 in the shortcut editor") << "QVX_DlgShortcuts" << "setupshortcuts.html";
    QTest::newRow("Help, manual") << "" << "quvex6_manual_english.pdf";
}

void QVX_MainWindowHelpTest::noLauncherNamesTheFile()
{
    QFETCH(QString, sDialog);
    QFETCH(QString, sFile);
    const QString sDoc = m_sDir + "/doc/";
    QFile oFile(sDoc + sFile);
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    oFile.close();
    QStringList lsTried;
    QVX_Documentation::vSetLauncher([&lsTried](const QUrl &oUrl) {
        lsTried << oUrl.toLocalFile();
        return false;
    });
    QVX_MainWindow *poWindow = poBuild(false);
    QVERIFY(m_oFlags.bContinue);
    QString sBoxText;
    QString sBoxFailure;
    if (sDialog.isEmpty()) {
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        poWindow->poActHelpOpenManual->trigger();
        sBoxText = oBox.sGetText();
        sBoxFailure = oBox.bAnswered() ? QString() : oBox.sGetFailure();
    } else {
        QVX_DialogAnswerer oDialog(sDialog, [&](QWidget *poDialog) {
            QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
            QTest::keyClick(poDialog, Qt::Key_F1);
            sBoxText = oBox.sGetText();
            sBoxFailure = oBox.bAnswered() ? QString() : oBox.sGetFailure();
            qobject_cast<QDialog *>(poDialog)->reject();
            return true;
        });
        if (sDialog == "QVX_DlgUserSettings")
            poWindow->slSetUserSettings();
        else
            poWindow->slSetShortcuts();
        QVERIFY2(oDialog.bAnswered(), qPrintable(oDialog.sGetFailure()));
    }
    QVX_Documentation::vSetLauncher({});
    QFile::remove(sDoc + sFile);
    QCOMPARE(lsTried, QStringList{sDoc + "/" + sFile});
    QVERIFY2(sBoxFailure.isEmpty(), qPrintable(sBoxFailure));
    QVERIFY2(sBoxText.contains(QFileInfo(sDoc + sFile).absoluteFilePath()), qPrintable(sBoxText));
    QVERIFY2(sBoxText.contains("could not open"), qPrintable(sBoxText));
    QVERIFY(m_oCatcher.loUrls.isEmpty());
}

// Each run of the main window works with a documentation object of its own:
// the window's destructor deletes it, the next window's help menu makes one.
void QVX_MainWindowHelpTest::freshDocumentationPerWindow()
{
    poBuild(false);
    QVERIFY(m_oFlags.bContinue);
    QSignalSpy oFirstGone(QVX_Documentation::poGetInstance(), &QObject::destroyed);
    m_poWindow->close();
    m_poWindow.reset();
    QCOMPARE(oFirstGone.count(), 1);
    vDeleteAppSingletons();

    QFile oManual(m_sDir + "/doc/quvex6_manual_english.pdf");
    QVERIFY(oManual.open(QIODevice::WriteOnly));
    QVX_MainWindow *poWindow = poBuild(false);
    QVERIFY(m_oFlags.bContinue);
    QVERIFY(poWindow->poActHelpOpenManual->isVisible());
    QSignalSpy oSecondGone(QVX_Documentation::poGetInstance(), &QObject::destroyed);
    m_poWindow->close();
    m_poWindow.reset();
    QCOMPARE(oSecondGone.count(), 1);
}

void QVX_MainWindowHelpTest::updateCheckBox()
{
    QVX_MainWindow *poWindow = poBuild(false);
    QMessageBox::StandardButtons oButtons;
    QVX_DialogAnswerer oAnswer("QMessageBox", [&](QWidget *poDialog) {
        auto *poBox = qobject_cast<QMessageBox *>(poDialog);
        if (!poBox || poBox->parentWidget() != poWindow)
            return false;
        oButtons = poBox->standardButtons();
        return QVX_DialogAnswerer::actClick(QMessageBox::Ok)(poDialog);
    });
    poWindow->poActCheckForUpdate->trigger();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oAnswer.sGetTitle(), QString("Check for updates"));
    QCOMPARE(oAnswer.eGetIcon(), QMessageBox::Information);
    QCOMPARE(oButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
    const QStringList lsLines = oAnswer.sGetText().split('\n');
    QCOMPARE(lsLines.size(), 2);
    QVERIFY2(lsLines.at(0).contains("repository") && lsLines.at(0).contains("update"), qPrintable(lsLines.at(0)));
    QVERIFY2(lsLines.at(1).contains("manual"), qPrintable(lsLines.at(1)));
    // Only a box: nothing is opened and nothing is asked of a server.
    QVERIFY(m_oCatcher.loUrls.isEmpty());
}

void QVX_MainWindowHelpTest::versionCheckFailed_data()
{
    QTest::addColumn<QString>("sError");
    QTest::addColumn<QString>("sShown");
    QTest::newRow("with error") << "timeout" << "Checking for new Quvex6 version failed (Error: timeout)";
    QTest::newRow("empty error") << "" << "Checking for new Quvex6 version failed";
}

void QVX_MainWindowHelpTest::versionCheckFailed()
{
    QFETCH(QString, sError);
    QFETCH(QString, sShown);
    QVX_MainWindow *poWindow = poBuild(false);
    poWindow->slVersionCheckFailed(sError);
    QCOMPARE(poWindow->statusBar()->currentMessage(), sShown);
}

void QVX_MainWindowHelpTest::updateClosesWindow()
{
    QVX_MainWindow *poWindow = poBuild(false);
    poWindow->show();
    // Without a start-up dialog the update only closes.
    poWindow->slUpdateApplication();
    QVERIFY(poWindow->bClosing);
    QVERIFY(!poWindow->isVisible());
    m_poWindow.reset();
    QVX_JobControl::vDeleteInstance();
    QVX_Settings::vDeleteInstance();

    poWindow = poBuild(false);
    poWindow->show();
    auto *poStartup = new QDialog(poWindow);
    poWindow->poDlgProjectStartup = poStartup;
    poStartup->show();
    poWindow->slUpdateApplication();
    QVERIFY(!poStartup->isVisible());
    QCOMPARE(poWindow->poDlgProjectStartup.data(), poStartup);
    QVERIFY(poWindow->bClosing);
    QVERIFY(!poWindow->isVisible());
}

void QVX_MainWindowHelpTest::cardStatusToggle()
{
    QVX_MainWindow *poWindow = poBuild(true);
    poWindow->show();
    QToolButton *poButton = poStatusButton();
    QVERIFY(poButton);
    QVERIFY(poButton->isEnabled());
    QVERIFY(!poPanel());

    // The offscreen platform may re-lay the window once the panel shows: take
    // the heights of the moment of the click.
    const int lFreeHeight = poWindow->height() - poWindow->statusBar()->height();
    poButton->click();
    QVX_DlgCardStatus *poOpen = poPanel();
    QVERIFY(poOpen);
    QVERIFY(poButton->isChecked());
    QVERIFY(poOpen->isVisible());
    QVERIFY(!poOpen->isModal());
    QVERIFY(poOpen->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(poOpen->findChild<QTableWidget *>()->rowCount(), 1);
    // Placed with the size hint it had before it was shown, which a fresh
    // panel still has.
    const int lHintHeight = QVX_DlgCardStatus().sizeHint().height();
    QCOMPARE(poOpen->pos(), QPoint(poButton->x(), lFreeHeight - lHintHeight));

    // The second click closes it and the button is unchecked again.
    QPointer<QVX_DlgCardStatus> poGuard = poOpen;
    poButton->click();
    QVERIFY(!poButton->isChecked());
    QTRY_VERIFY(poGuard.isNull());

    // Closing the window itself unchecks the button; the next click opens a new one.
    poButton->click();
    poGuard = poPanel();
    QVERIFY(poGuard);
    QVERIFY(poButton->isChecked());
    poGuard->close();
    QVERIFY(!poButton->isChecked());
    QTRY_VERIFY(poGuard.isNull());
    poButton->click();
    QVERIFY(poPanel());
    QVERIFY(poButton->isChecked());
}

void QVX_MainWindowHelpTest::cardStatusNeedsDebugFlag()
{
    QVX_MainWindow *poWindow = poBuild(false);
    QVERIFY(!poStatusButton());
    poWindow->slShowDetailedCardStatus();
    QVERIFY(!poPanel());
}

// During a single run every report of the control reaches the panel's bars.
void QVX_MainWindowHelpTest::cardStatusFollowsRun()
{
    QVX_MainWindow *poWindow = poBuild(true);
    poWindow->show();
    // A buffer that holds the demo card's notify block, a trigger at once and a run
    // slow enough for several status reports.
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poSettings->m_bTriggerEnabled = true;
    poSettings->poGetMemSetting(0)->vSetMemSize(65536);
    poSettings->poGetMemSetting(0)->vSetPostTrigger(65536 - 4096);
    QVX_SettingClk *poClock = poSettings->poGetClkSetting(0);
    poClock->bSetRateSelected = true;
    poClock->qwSampleRate = 100000;
    poClock->dEffSampleRate = 100000.0;
    poStatusButton()->click();
    QVX_DlgCardStatus *poOpen = poPanel();
    QVERIFY(poOpen);
    auto *poTable = poOpen->findChild<QTableWidget *>();
    auto *poHW = qobject_cast<QProgressBar *>(poTable->cellWidget(0, 0));
    auto *poSW = qobject_cast<QProgressBar *>(poTable->cellWidget(0, 1));
    QVERIFY(poHW && poSW);

    struct Report { uint dwCard, dwHW, dwSW; int lHW, lSW; };
    QList<Report> loReports;
    // Connected after the panel, so the bars already show the report.
    connect(poWindow->poGetControl(), &QVX_Control::sigSetDetailedStatus, this,
            [&](uint dwCard, uint dwHW, uint dwSW) { loReports.append({dwCard, dwHW, dwSW, poHW->value(), poSW->value()}); });

    QVX_Control *poControl = poWindow->poGetControl();
    // Without a trigger source the start asks; a demo run may go without.
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes), 2000);
    QSignalSpy oErrors(poControl, &QVX_Control::sigShowErrorMessage);
    // A start waits until every job is ready, the preview's first pass of the
    // shown window included.
    QTRY_VERIFY(QVX_JobControl::poGetInstance()->bAllJobsReady());
    poControl->slStartSingle();
    QVERIFY2(oErrors.isEmpty(), qPrintable(oErrors.isEmpty() ? QString() : oErrors.first().last().toString()));
    QVERIFY(poControl->bIsHardwareBusy());
    QTRY_VERIFY_WITH_TIMEOUT(!poControl->bIsHardwareBusy(), kRunBoundMs);

    QVERIFY(!loReports.isEmpty());
    for (const Report &roReport : loReports) {
        QCOMPARE(roReport.dwCard, 0u);
        if (roReport.dwHW <= 1000)
            QCOMPARE(roReport.lHW, static_cast<int>(roReport.dwHW));
        if (roReport.dwSW <= 1000)
            QCOMPARE(roReport.lSW, static_cast<int>(roReport.dwSW));
    }
    // How full the demo card's buffers get depends on the machine's speed; a
    // report of the control with fill levels moves the bars on every machine.
    Q_EMIT poControl->sigSetDetailedStatus(0, 500, 250);
    QCOMPARE(poHW->value(), 500);
    QCOMPARE(poSW->value(), 250);
}

QTEST_MAIN(QVX_MainWindowHelpTest)
#include "qvxmainwindowhelp_test.moc"
