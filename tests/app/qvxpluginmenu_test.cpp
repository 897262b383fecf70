// SPDX-License-Identifier: GPL-3.0-or-later
// Plug-ins in the real window: the program's start-up scans its plug-in
// folder (a broken plug-in gets its box, naming the file; one that crashes
// as it is loaded takes down only its test run), and "&New" offers
// the test plug-in in a sub-menu named after its group, enabled once the
// calculations are released; choosing it starts a plug-in job on the
// sources chosen in its dialog.
#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_calculationcontrol.h"
#include "interface/qvx_control.h"
#include "settings/devices/qvx_devaichannel.h"
#include "displays/qvx_basedisplay.h"
#include "displays/qvx_basedisplaychannels.h"
#include "displays/control/qvx_displaycontrol.h"
#include "settings/devices/qvx_filechannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "calculation/jobs/qvx_jobplugin.h"
#include "dialogs/calculation/qvx_dlgcalcplugin.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxtestplugins.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QSettings>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

class QVX_PlugInMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startupAndNewMenu();
};

void QVX_PlugInMenuTest::initTestCase()
{
    const QString sHome = QString(QVX_TEST_TMPDIR) + "/qvxpluginmenu";
    QVERIFY(bPrepareAppTestHome(sHome));
    vResetAppProgramSettings();
    // The window is made here, not by the program's start-up: the plug-in
    // jobs' dialog is registered as that start-up does.
    QVX_DlgCalcPlugIn::vRegister();
    QSettings("Halvaro GmbH", "Quvex6").setValue("ShowProjectWelcomeDlg", 0);
    QSettings("Halvaro GmbH", "Quvex6").setValue("ProjectFileSave", 0);
    QSettings("Halvaro GmbH", "Quvex6").setValue("UserFileSave", 0);
    // The folder the program makes for its plug-ins, filled before it starts.
    const QString sPlugIns = sHome + "/QVX_ApplicationData/plugins";
    QVERIFY(bInstallTestPlugIn("gain4", sPlugIns));
    QVERIFY(bInstallTestPlugIn("nosetcustom", sPlugIns));
    // Its initialiser crashes whatever process loads it.
    QVERIFY(bInstallTestPlugIn("initcrash", sPlugIns));
    vStartPlugInTrace(sHome + "/trace.txt");
}

void QVX_PlugInMenuTest::startupAndNewMenu()
{
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    QStringList lsStart;
    // One box per file that cannot be offered, in the folder's order: each
    // answerer makes the one for the next box before it clicks.
    constexpr int kBoxes = 2;
    std::vector<std::unique_ptr<QVX_DialogAnswerer>> vpoBoxes;
    std::function<QVX_DialogAnswerer::Action()> fnAnswer = [&]() -> QVX_DialogAnswerer::Action {
        return [&](QWidget* poDialog) {
            if (vpoBoxes.size() < size_t(kBoxes))
                vpoBoxes.push_back(std::make_unique<QVX_DialogAnswerer>("QMessageBox", fnAnswer()));
            return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
        };
    };
    vpoBoxes.push_back(std::make_unique<QVX_DialogAnswerer>("QMessageBox", fnAnswer()));
    std::unique_ptr<QVX_MainWindow> poWindow =
        std::make_unique<QVX_MainWindow>(lsStart, QStringList(), 0, &oFlags, false);
    QVERIFY(oFlags.bContinue);
    QCOMPARE(QVX_Settings::poGetInstance()->sGetPlugInsDir(),
             QString(QVX_TEST_TMPDIR) + "/qvxpluginmenu/QVX_ApplicationData/plugins/");
    poWindow->show();
    // The delayed start-up's scan; the crashing plug-in took down only its
    // test run.
    QTRY_VERIFY_WITH_TIMEOUT(vpoBoxes.size() == size_t(kBoxes) && vpoBoxes.back()->bAnswered(), 30000);
    QStringList lsBoxes;
    for (const auto& poBox : vpoBoxes) {
        QVERIFY2(poBox->bAnswered(), qPrintable(poBox->sGetFailure()));
        QCOMPARE(poBox->sGetTitle(), QString("Plug-In initialization error"));
        lsBoxes << poBox->sGetText();
    }
    lsBoxes.sort();
    QCOMPARE(lsBoxes, QStringList({"Plug-In file \"initcrash.qvxplugl64\" could not be loaded.\n\n"
                                   "Error: \"PlugIn error\"\n"
                                   "The plug-in ended its test without an answer (it crashed).\n",
                                   "Plug-In file \"nosetcustom.qvxplugl64\" could not be loaded.\n\n"
                                   "Error: \"PlugIn function entry point not found\"\n"}));
    QVERIFY(poWindow->isVisible());

    // The menu is rebuilt each time it opens, without boxes and without
    // opening the unchanged files again.
    const int lInits = lCountInTrace("init");
    QMenu* poNew = poWindow->poMenuNew;
    QAction* poReleased = nullptr;
    for (int lRound = 0; lRound < 2; ++lRound) {
        Q_EMIT poNew->aboutToShow();
        QMenu* poGroup = nullptr;
        for (QAction* poEntry : poNew->actions()) {
            if (poEntry->menu() && poEntry->menu()->title() == "Filters")
                poGroup = poEntry->menu();
        }
        QVERIFY(poGroup);
        QCOMPARE(poGroup->actions().size(), 1);
        QAction* poPlugIn = poGroup->actions().at(0);
        QCOMPARE(poPlugIn->text(), QString("Gain x2"));
        QVERIFY(!poPlugIn->icon().isNull());
        // Offered: choosing it starts the plug-in job.
        QVERIFY(poPlugIn->isEnabled());
        poReleased = poPlugIn;
    }
    QCOMPARE(lCountInTrace("init"), lInits);

    // Chosen: a plug-in job on the card's analog inputs, once its dialog is
    // started with "Add to displays" offered and left ticked, and with the
    // first input unticked in its source list.
    bool bAddOffered = false;
    QString sUnticked;
    int lResultRows = -1;
    QVX_DialogAnswerer oDialog("QVX_DlgCalcPlugIn", [&](QWidget* poDialog) {
        auto* poAdd = poDialog->findChild<QCheckBox*>("poCheckBoxAddToDisplays");
        bAddOffered = poAdd && !poAdd->isHidden() && poAdd->isChecked();
        auto* poChooser = poDialog->findChild<QWidget*>("poDlgCheckedChannelList");
        auto* poView = poChooser ? poChooser->findChild<QPushButton*>("poButtonSelectable") : nullptr;
        auto* poList = poChooser ? poChooser->findChild<QListWidget*>("poListWidgetChannels") : nullptr;
        if (!poView || !poList)
            return false;
        if (!poView->isChecked())
            QTest::mouseClick(poView, Qt::LeftButton);
        if (poList->count() < 2 || poList->item(0)->checkState() != Qt::Checked)
            return false;
        // A click into the first row's check box, as the user makes it.
        QListWidgetItem* poFirst = poList->item(0);
        QStyleOptionViewItem oOption;
        oOption.initFrom(poList);
        oOption.rect = poList->visualItemRect(poFirst);
        oOption.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect oBox = poList->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &oOption, poList);
        QTest::mouseClick(poList->viewport(), Qt::LeftButton, {}, oBox.center());
        if (poFirst->checkState() != Qt::Unchecked)
            return false;
        sUnticked = poFirst->text();
        lResultRows = poDialog->findChild<QListWidget*>("poListWidgetDestCh")->count();
        return QVX_DialogAnswerer::actClick(QDialogButtonBox::Ok)(poDialog);
    });
    // The display offered the still empty result file asks about its
    // preview data; not wanted here.
    QVX_DialogAnswerer oPreview("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::No));
    poReleased->trigger();
    QVERIFY2(oDialog.bAnswered(), qPrintable(oDialog.sGetFailure()));
    QVERIFY(bAddOffered);
    QVX_CalcJob* poJob = nullptr;
    for (QVX_Job* poEntry : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto* poCalc = qobject_cast<QVX_CalcJob*>(poEntry); poCalc && poCalc->lGetJobType() == 48)
            poJob = poCalc;
    QVERIFY(poJob);
    QVERIFY(!poJob->vpoGetSources().empty());
    for (QVX_Channel* poSource : poJob->vpoGetSources()) {
        QVERIFY(poSource->poToDevAIChannel() == poSource);
        QVERIFY(poSource->sGetName() != sUnticked);
    }
    // One result per chosen source.
    QCOMPARE(int(poJob->vpoGetSources().size()), lResultRows);
    QCOMPARE(lCountInTrace("setCustomSettings"), 1);
    // The card has not acquired yet: the run ends at once, and its result
    // channels, still waiting for data, are put into a display.
    const QStringList lsResults = static_cast<QVX_JobPlugIn*>(poJob)->lsGetResultNames();
    QVERIFY(!lsResults.isEmpty());
    auto bAllShown = [&lsResults]() {
        QStringList lsShown;
        for (QVX_BaseDisplay* poDisplay : QVX_DisplayControl::poGetInstance()->getDisplayList(-1))
            if (poDisplay && poDisplay->poChannels)
                lsShown << poDisplay->poChannels->getChannelNames();
        for (const QString& sName : lsResults)
            if (!lsShown.contains(sName))
                return false;
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(bAllShown(), 30000);
    for (QVX_FileChannel* poResult : static_cast<QVX_JobPlugIn*>(poJob)->vpoGetResultChannels())
        QVERIFY(!poResult->bIsDataValid());

    // A plug-in file that cannot be selected is only reported, with the
    // error's own text (module 0): no dialog, no job.
    const int lJobs = QVX_JobControl::poGetInstance()->voGetJobs().size();
    QSignalSpy oError(poWindow->poGetControl(), &QVX_Control::sigShowErrorMessage);
    QVX_DialogAnswerer oErrorBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    auto* poCalc = poWindow->findChild<QVX_CalculationControl*>();
    QVERIFY(poCalc);
    poCalc->slStartPlugInJob(
        QVX_Settings::poGetInstance()->sGetPlugInsDir() + "missing.qvxplugl64", {});
    QTRY_COMPARE_WITH_TIMEOUT(oError.count(), 1, 30000);
    QCOMPARE(oError.at(0).at(1).toString(), poWindow->poGetControl()->errorText(0x1100001D, 0));
    QCOMPARE(QVX_JobControl::poGetInstance()->voGetJobs().size(), lJobs);
    vCloseAppTestWindow(poWindow);
}

QTEST_MAIN(QVX_PlugInMenuTest)
#include "qvxpluginmenu_test.moc"
