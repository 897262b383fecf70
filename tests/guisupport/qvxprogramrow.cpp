// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/guisupport/qvxprogramrow.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QAbstractButton>
#include <QListWidget>
#include <QMessageBox>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <memory>

#include "calculation/qvx_calculationcontrol.h"
#include "calculation/qvx_jobcontrol.h"
#include "interface/qvx_control.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_channel.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxmodalwatchdog.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"

namespace qvxrow {
namespace {
// The row being run: the program's start-up hook takes no arguments.
Row g_oRow;
// Only the program a row starts is watched; another one the same test
// process starts (a script run, say) is left alone.
bool g_bRowRunning = false;

// " (open: <class> <title>, ...)" for every visible top-level widget but
// poWindow, or nothing: a box left open is the usual reason a step never
// ends.
QString sOpenWindows(const QWidget* poWindow)
{
    QStringList lsOpen;
    for (QWidget* poTop : QApplication::topLevelWidgets())
        if (poTop->isVisible() && poTop != poWindow)
            lsOpen << QString::fromLatin1(poTop->metaObject()->className()) + " " + poTop->windowTitle();
    return lsOpen.isEmpty() ? QString() : " (open: " + lsOpen.join(", ") + ")";
}

// Ends a program whose window did not come up. The start-up may wait in a
// box of its own (the start manager when it cannot choose the cards by
// itself) while the window is still being built and ignores closes: each
// box is closed as its window button does, a box that refuses that is
// rejected, and the window is closed once it shows.
void vEndStartup()
{
    auto* poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer]() {
        if (QWidget* poModal = QApplication::activeModalWidget()) {
            rlsFailures().append("the start-up waited in " + QString::fromLatin1(poModal->metaObject()->className()) +
                                 " " + poModal->windowTitle());
            if (!poModal->close())
                if (auto* poDialog = qobject_cast<QDialog*>(poModal))
                    poDialog->reject();
            return;
        }
        QVX_MainWindow* poWindow = poFindWindow();
        if (poWindow && !poWindow->isVisible())
            return;
        poTimer->stop();
        poTimer->deleteLater();
        if (poWindow)
            poWindow->close();
        else
            QApplication::exit(1);
    });
    poTimer->start(20);
}

void vStartWatching()
{
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto* poTimer = new QTimer(qApp);
    // The delayed start-up (the project, a setup of the command line) runs
    // in the slot of the window's start-up timer and serves events while it
    // waits for jobs: the timer stops as it fires, so only a probe connected
    // after the window's own slot tells that the slot has returned.
    auto pbStartupDone = std::make_shared<bool>(false);
    auto pbProbed = std::make_shared<bool>(false);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock, pbStartupDone, pbProbed]() {
        QVX_MainWindow* poWindow = poFindWindow();
        auto* poStartup = poWindow ? poWindow->findChild<QTimer*>(QStringLiteral("poStartupTimer")) : nullptr;
        if (poStartup && !*pbProbed) {
            *pbProbed = true;
            QObject::connect(poStartup, &QTimer::timeout, poTimer, [pbStartupDone] { *pbStartupDone = true; });
            // Found only after it fired (the window shown already): it ran
            // before this first look, outside any slot of ours.
            if (!poStartup->isActive() && poWindow->isVisible())
                *pbStartupDone = true;
        }
        const bool bReady = poWindow && *pbStartupDone && poWindow->windowHandle() &&
                            poWindow->windowHandle()->isExposed() && poWindow->poGetProject() &&
                            poWindow->poGetProject()->bIsOpen() && poWindow->poActStartSingle->isEnabled();
        if (bReady && bAtRest(poWindow)) {
            poTimer->stop();
            g_oRow.fnRun(poWindow);
        } else if (poClock->elapsed() > g_oRow.llBoundMs) {
            poTimer->stop();
            rlsFailures().append("the main window did not come up within the bound" + sOpenWindows(poWindow));
            vEndStartup();
        }
    });
    poTimer->start(20);
}

void vOnApplication()
{
    if (g_bRowRunning)
        QTimer::singleShot(0, &vStartWatching);
}
}  // namespace

QStringList& rlsFailures()
{
    static QStringList s_lsFailures;
    return s_lsFailures;
}

bool bAtRest(QVX_MainWindow* poWindow)
{
    // Looked at again once what was posted meanwhile is delivered: a queued
    // hand-over may start a new pass.
    const auto fnHolds = [poWindow] {
        return !QApplication::activeModalWidget() &&
               !QApplication::activePopupWidget() && !poWindow->poGetControl()->bIsHardwareBusy() &&
               poWindow->poActStartSingle->isEnabled() && !poWindow->poActStartSingle->isChecked() &&
               QVX_JobControl::poGetInstance()->bAllJobsReady();
    };
    if (!fnHolds())
        return false;
    QCoreApplication::sendPostedEvents();
    return fnHolds();
}

void vCheck(bool bOk, const QString& sWhat)
{
    if (!bOk)
        rlsFailures().append(sWhat);
}

QVX_MainWindow* poFindWindow()
{
    for (QWidget* poWidget : QApplication::topLevelWidgets())
        if (auto* poWindow = qobject_cast<QVX_MainWindow*>(poWidget))
            return poWindow;
    return nullptr;
}

QVX_DevAIChannel* poFirstInput()
{
    QVX_Device* poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    return poCard ? poCard->poGetAIChannel(0) : nullptr;
}

void vPoll(QVX_MainWindow* poWindow, std::function<bool()> fnDone, std::function<void()> fnNext, const QString& sWhat)
{
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto* poTimer = new QTimer(qApp);
    const qint64 llBoundMs = g_oRow.llBoundMs;
    QObject::connect(poTimer, &QTimer::timeout, [=]() {
        if (fnDone()) {
            poTimer->stop();
            poTimer->deleteLater();
            fnNext();
        } else if (poClock->elapsed() > llBoundMs) {
            poTimer->stop();
            poTimer->deleteLater();
            rlsFailures().append(sWhat + sOpenWindows(poWindow));
            poWindow->close();
        }
    });
    poTimer->start(20);
}

void vSingleshot(QVX_MainWindow* poWindow, std::function<void()> fnNext)
{
    poWindow->poActToggleTriggerEnable->setChecked(true);
    poWindow->poActStartSingle->trigger();
    vPoll(
        poWindow,
        [poWindow] {
            QVX_DevAIChannel* poInput = poFirstInput();
            return poInput && poInput->poGetFileAIChannel() && poInput->poGetFileAIChannel()->bIsDataValid() &&
                   bAtRest(poWindow);
        },
        fnNext,
        "the acquisition did not end within the bound");
}

void vRecordAnnounced(QVX_MainWindow* poWindow, QStringList& rlsNames)
{
    auto* poControl = poWindow->findChild<QVX_CalculationControl*>();
    if (!poControl)
        return;
    QStringList* plsNames = &rlsNames;
    QObject::connect(poControl, &QVX_CalculationControl::sigAddChToDisplays, poWindow,
                     [plsNames](std::vector<QVX_Channel*>* pvpoChannels) {
                         for (QVX_Channel* poChannel : *pvpoChannels)
                             *plsNames << poChannel->sGetName();
                     });
}

QString sNewProject(QVX_MainWindow* poWindow, const QString& sName, const QString& sFolder, int lQuestionMs)
{
    using A = QVX_DialogAnswerer;
    A oSettings("QVX_DlgProjectSettings",
                A::actAll({A::actSetField("poLineEditProjectName", sName),
                           A::actSetField("poLineEditProjectLocation", sFolder),
                           A::actSetField("poRadioButtonSaveCacheDataAlways", true), A::actClickText("Ok")}));
    A oQuestion("QMessageBox", A::actClick(QMessageBox::No), lQuestionMs);
    poWindow->poActFileProjectNew->trigger();
    return oSettings.bAnswered() ? QString() : oSettings.sGetFailure();
}

void vSaveAndClose(QVX_MainWindow* poWindow, const QString& sPicture)
{
    // From the event loop, once what the step posted (layouts, updates) has
    // run: the window's picture is drawn on the spot.
    QTimer::singleShot(0, poWindow, [poWindow, sPicture]() {
        QCoreApplication::sendPostedEvents();
        const QString sDir = QString(QVX_TEST_TMPDIR) + "/screenshots";
        QDir().mkpath(sDir);
        const QString sFile =
            sDir + "/quvex6_" + sPicture + "_" + qEnvironmentVariable("QT_QPA_PLATFORM") + ".png";
        vCheck(poWindow->grab().save(sFile), "the window could not be saved");
        std::printf("window: %s\n", qPrintable(sFile));
        poWindow->close();
    });
}

QString sHome(const QString& sName)
{
    return QString(QVX_TEST_TMPDIR) + "/" + sName + "_" + qEnvironmentVariable("QT_QPA_PLATFORM");
}

void vWriteDemoCards(const QString& sHome, const QByteArray& abCards)
{
    QFile oConf(sHome + "/.krvm_drv/krvm_drv.conf");
    vCheck(oConf.open(QIODevice::WriteOnly | QIODevice::Truncate) && oConf.write(abCards) > 0,
           "the driver setup file cannot be written");
}

int lRun(const Row& oRow)
{
    g_oRow = oRow;
    QStringList& rlsAll = rlsFailures();
    rlsAll.clear();
    const QString sDir = sHome(oRow.sName);
    QDir(sDir).removeRecursively();
    QDir().mkpath(sDir + "/.krvm_drv");
    qputenv("HOME", sDir.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sDir + "/config");
    {
        QSettings oStore("Halvaro GmbH", "Quvex6");
        oStore.setValue("ShowStartDlg", 0);
        oStore.setValue("ShowProjectWelcomeDlg", 0);
        oStore.setValue("ProjectFileSave", 0);
        oStore.setValue("UserFileSave", 0);
    }
    if (oRow.fnPrepare)
        oRow.fnPrepare(sDir);
    // A home the row could not prepare is reported without a start.
    if (rlsAll.isEmpty()) {
        // Runs whenever the program makes its application object, before
        // its event loop starts (Qt keeps the routine for every new one).
        static bool s_bWatching = false;
        if (!s_bWatching)
            qAddPreRoutine(&vOnApplication);
        s_bWatching = true;
        g_bRowRunning = true;
        // A box the modal watchdog closes fails the row.
        QVX_ModalWatchdog::vSetReport([](const QString& sFailure) { rlsFailures().append(sFailure); });
        const int lResult = lRunQuvex6(oRow.lsArgs);
        QVX_ModalWatchdog::vSetReport({});
        g_bRowRunning = false;
        if (lResult != 0)
            rlsAll.append(QString("the program ended with %1").arg(lResult));
        if (!oRow.fnChecked() && rlsAll.isEmpty())
            rlsAll.append(oRow.sNotChecked);
    }
    for (const QString& sFailure : qAsConst(rlsAll))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
    if (rlsAll.isEmpty())
        std::printf("PASS: %s\n", qPrintable(oRow.sPass));
    return rlsAll.isEmpty() ? 0 : 1;
}

int lRunTests(QObject* poTests, int argc, char** argv, Row oRow)
{
    auto pbRan = std::make_shared<bool>(false);
    oRow.fnRun = [poTests, argc, argv, pbRan](QVX_MainWindow* poWindow) {
        const int lFailed = QTest::qExec(poTests, argc, argv);
        *pbRan = true;
        vCheck(lFailed == 0, QString("%1 test function(s) failed").arg(lFailed));
        if (!poWindow->bClosing)
            poWindow->close();
    };
    oRow.fnChecked = [pbRan] { return *pbRan; };
    if (oRow.sNotChecked.isEmpty())
        oRow.sNotChecked = QStringLiteral("the test functions never ran");
    return lRun(oRow);
}
QAction* poNewCalcEntry(QVX_MainWindow* poWindow, const QString& sShortName)
{
    for (QAction* poEntry : poWindow->poMenuNew->actions()) {
        const QList<QAction*> loInGroup = poEntry->menu() ? poEntry->menu()->actions() : QList<QAction*>{poEntry};
        for (QAction* poCalc : loInGroup)
            if (poCalc->data().toString() == sShortName)
                return poCalc;
    }
    return nullptr;
}
bool bTickOnly(QWidget* poDialog, const std::vector<QVX_Channel*>& vpoKeep)
{
    QWidget* poChooser = poDialog->findChild<QWidget*>(QStringLiteral("poDlgCheckedChannelList"));
    QListWidget* poList = poChooser ? poChooser->findChild<QListWidget*>(QStringLiteral("poListWidgetChannels")) : nullptr;
    if (!poList)
        return false;
    // A list the settings keep read-only is made editable first, with its
    // own toggle.
    if (auto* poSelectable = poChooser->findChild<QAbstractButton*>(QStringLiteral("poButtonSelectable")))
        if (poSelectable->isCheckable() && !poSelectable->isChecked())
            poSelectable->click();
    for (int i = 0; i < poList->count(); ++i) {
        QListWidgetItem* poItem = poList->item(i);
        const int32_t lId = poItem->data(Qt::UserRole).toInt();
        const bool bKeep = std::any_of(vpoKeep.begin(), vpoKeep.end(),
                                       [lId](const QVX_Channel* po) { return po && po->lGetChID() == lId; });
        if ((poItem->checkState() == Qt::Checked) == bKeep)
            continue;
        poItem->setCheckState(bKeep ? Qt::Checked : Qt::Unchecked);
        Q_EMIT poList->itemClicked(poItem);
    }
    return true;
}
}  // namespace qvxrow
