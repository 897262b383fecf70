// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// A named project in the running program on the demo digitizer: a
// Singleshot into a data file makes it the project's current file, one in
// the temporary storage marks the project's data as not stored, every loop
// cycle's file becomes current; the navigator's choice of another file;
// the calculation restart once per open; the display-area settings; and
// the project path kept through the window's close.
#include "widgets/toolbars/qvx_action.h"
#include "interface/qvx_control.h"
#include "project/dialogs/qvx_dlgprojectinfos.h"
#include "settings/qvx_file.h"
#include "qvx_mainwindow.h"
#include "widgets/qvx_mdiarea.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

class QvxProjectRunsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void singleshotMakesItsFileCurrent();
    void temporaryStorageLeavesTheFileUnstored();
    void everyLoopCycleBecomesCurrent();
    void calculationsRestartOncePerOpen();
    void displayAreaTakesTheSettings();
    void mandatoryFileFieldAsksFirst();
    void infoPageOpensTheDesigner();

private:
    // Replaces the temporary project by the named project "Run" in the
    // test folder, with one file info field.
    void vOpenNamedProject();
    // Starts a Singleshot into sPath (temporary storage when empty) and
    // waits until the run is over.
    bool bSingleshot(const QString& sPath);

    QString m_sDir;
    QString m_sProjectFile;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
    QVX_Project* m_poProject = nullptr;
};

void QvxProjectRunsTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxprojectruns";
}

void QvxProjectRunsTest::init()
{
    QVERIFY(bPrepareAppTestHome(m_sDir));
    vResetAppProgramSettings();
    const QString sNotReady = sOpenSingleshotReadyWindow(m_poWindow);
    QVERIFY2(sNotReady.isEmpty(), qPrintable(sNotReady));
    m_poProject = m_poWindow->poGetProject();
    QTRY_VERIFY(m_poProject->bIsOpen());
}

void QvxProjectRunsTest::cleanup()
{
    vCloseAppTestWindow(m_poWindow);
    m_poProject = nullptr;
}

void QvxProjectRunsTest::vOpenNamedProject()
{
    m_poProject->vCloseAllProjectData();
    const QString sFolder = m_sDir + "/Run";
    QVERIFY(QDir().mkpath(sFolder + "/data"));
    m_sProjectFile = sFolder + "/Run.qvxprj";
    ProjectData& oData = m_poProject->oGetData();
    oData.vReset();
    oData.bOpen = true;
    oData.sFilePath = m_sProjectFile;
    ProjectInfoField oOperator;
    oOperator.vSetLabelText("Operator");
    oData.oFileInfoFields << oOperator;
}

bool QvxProjectRunsTest::bSingleshot(const QString& sPath)
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->vSetUseTmpFile(sPath.isEmpty());
    poSettings->vSetUseContinFiles(false);
    poSettings->vSetFileType(QVX_File::kFormatNative);
    if (!sPath.isEmpty())
        poSettings->vSetDataFilePath(sPath);
    QVX_Control* poControl = m_poWindow->poGetControl();
    QSignalSpy oReady(poControl, &QVX_Control::sigDataReady);
    QAction* poSingle = m_poWindow->poActStartSingle;
    if (!QTest::qWaitFor([&] { return poSingle->isEnabled() && !poControl->bIsHardwareBusy(); }, 20000))
        return false;
    poSingle->trigger();
    if (!QTest::qWaitFor([&] { return oReady.count() > 0; }, 20000))
        return false;
    return QTest::qWaitFor([&] { return !poControl->bIsHardwareBusy(); }, 20000);
}

void QvxProjectRunsTest::singleshotMakesItsFileCurrent()
{
    vOpenNamedProject();
    ProjectData& oData = m_poProject->oGetData();
    QSignalSpy oNavigator(m_poProject, qOverload<const QString&>(&QVX_Project::sigUpdateNavigator));
    const QString sFirst = m_sDir + "/Run/data/first.qvxdat";
    const QString sSecond = m_sDir + "/Run/data/second.qvxdat";

    QVERIFY(bSingleshot(sFirst));
    QCOMPARE(m_poProject->sGetCurrentFile(), sFirst);
    QVERIFY(QFile::exists(sFirst));
    QCOMPARE(oNavigator.count(), 1);
    QCOMPARE(oNavigator.at(0).at(0).toString(), sFirst);

    // The file takes the form's values when it is added.
    oData.oFileInfoFields[0].sValue = "Eve";
    QVERIFY(bSingleshot(sSecond));
    QCOMPARE(m_poProject->sGetCurrentFile(), sSecond);
    QCOMPARE(oData.oDataFiles.size(), 2);
    QCOMPARE(oData.oGetDataFileEntry(sFirst).oValues, (QMap<QString, QString>{}));
    QCOMPARE(oData.oGetDataFileEntry(sSecond).oValues.value("Operator"), QStringLiteral("Eve"));

    // The navigator's choice: the form goes into the file it leaves and
    // comes from the file it shows.
    oData.oFileInfoFields[0].sValue = "Max";
    QSignalSpy oInfos(m_poProject, &QVX_Project::sigUpdateProjectInfos);
    m_poProject->vChangeCurrentFile(sFirst);
    QCOMPARE(m_poProject->sGetCurrentFile(), sFirst);
    QCOMPARE(oInfos.count(), 1);
    QCOMPARE(oData.oGetDataFileEntry(sSecond).oValues.value("Operator"), QStringLiteral("Max"));
    QVERIFY(oData.oFileInfoFields[0].sValue.isEmpty());

    // Closing the project's data closes the engine files of its data files.
    QVX_File* poFirst = QVX_Settings::poGetInstance()->poFindFileStorage(sFirst);
    QVERIFY(poFirst && poFirst->bIsOpen());
    ProjectData oCopy = oData;
    m_poProject->vCloseProjectData(oCopy, false, false);
    QVERIFY(!poFirst->bIsOpen());
    QVERIFY(m_poProject->bIsOpen());

    // A file that cannot be opened is reported, and the current one stays.
    // The displays may report their own read errors in boxes of their own,
    // before or after: every box is answered, each answer waits for the next.
    QStringList lsBoxes;
    std::vector<std::unique_ptr<QVX_DialogAnswerer>> voAnswerers;
    QVX_DialogAnswerer::Action fnAnswer = [&](QWidget* poDialog) {
        const auto* poBox = qobject_cast<QMessageBox*>(poDialog);
        lsBoxes << QStringLiteral("%1: %2").arg(poBox ? int(poBox->icon()) : -1).arg(poBox ? poBox->text() : QString());
        voAnswerers.push_back(std::make_unique<QVX_DialogAnswerer>("QMessageBox", fnAnswer, 2000));
        return QVX_DialogAnswerer::actClick(QMessageBox::Ok)(poDialog);
    };
    voAnswerers.push_back(std::make_unique<QVX_DialogAnswerer>("QMessageBox", fnAnswer));
    m_poProject->vChangeCurrentFile(m_sDir + "/Run/data/missing.qvxdat");
    QVERIFY2(lsBoxes.contains(QStringLiteral("%1: QVXEng: file not found (0x00030001)").arg(int(QMessageBox::Critical))),
             qPrintable(lsBoxes.join(" | ")));
    QCOMPARE(m_poProject->sGetCurrentFile(), sFirst);
    QCOMPARE(oInfos.count(), 1);

    // The window's close keeps the path that a restart reads.
    m_poWindow->close();
    QVERIFY(!m_poProject->bIsOpen());
    QCOMPARE(m_poProject->oGetData().sFilePath, m_sProjectFile);
}

void QvxProjectRunsTest::temporaryStorageLeavesTheFileUnstored()
{
    vOpenNamedProject();
    m_poProject->bStored = true;
    QSignalSpy oNavigator(m_poProject, qOverload<const QString&>(&QVX_Project::sigUpdateNavigator));
    QVERIFY(bSingleshot(QString()));
    QVERIFY(!m_poProject->bStored);
    QVERIFY(m_poProject->sGetCurrentFile().isEmpty());
    QVERIFY(m_poProject->oGetData().oDataFiles.isEmpty());
    QCOMPARE(oNavigator.count(), 0);
}

void QvxProjectRunsTest::everyLoopCycleBecomesCurrent()
{
    vOpenNamedProject();
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->vSetUseTmpFile(false);
    poSettings->vSetUseContinFiles(true);
    poSettings->vSetAutoStoreDate(false);
    poSettings->vSetAutoStoreFileName("loop");
    poSettings->vSetFileType(QVX_File::kFormatNative);
    poSettings->vSetWorkingDir(m_sDir + "/Run/data/");
    QSignalSpy oNavigator(m_poProject, qOverload<const QString&>(&QVX_Project::sigUpdateNavigator));
    QVX_Control* poControl = m_poWindow->poGetControl();
    QSignalSpy oReady(poControl, &QVX_Control::sigDataReady);
    m_poWindow->poActLoop->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(oReady.count() >= 2, 30000);
    m_poWindow->poActLoop->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!poControl->bIsHardwareBusy(), 20000);

    QStringList lsAnnounced;
    for (const QList<QVariant>& oArgs : oNavigator)
        if (!lsAnnounced.contains(oArgs.at(0).toString()))
            lsAnnounced << oArgs.at(0).toString();
    QVERIFY2(lsAnnounced.size() >= 2, qPrintable(lsAnnounced.join(", ")));
    const ProjectData& oData = m_poProject->oGetData();
    for (const QString& sPath : lsAnnounced) {
        QVERIFY2(sPath.startsWith(m_sDir + "/Run/data/loop_"), qPrintable(sPath));
        QCOMPARE(oData.oGetDataFileEntry(sPath).sPath, sPath);
    }
    QCOMPARE(oData.oDataFiles.size(), lsAnnounced.size());
    QCOMPARE(m_poProject->sGetCurrentFile(), oNavigator.last().at(0).toString());
}

// After an open, the first data-ready notice restarts the calculations
// 200 ms later, once; the next open connects anew.
void QvxProjectRunsTest::calculationsRestartOncePerOpen()
{
    QTimer* poTimer = m_poProject->findChild<QTimer*>();
    QVERIFY(poTimer);
    QSignalSpy oRestart(poTimer, &QTimer::timeout);
    QVX_Control* poControl = m_poWindow->poGetControl();
    m_poProject->vConnectDataReady();
    Q_EMIT poControl->sigDataReady();
    Q_EMIT poControl->sigDataReady();
    QTRY_COMPARE(oRestart.count(), 1);
    // The notice reaches the project at once (same thread): a restart it
    // caused would have the single-shot timer running now.
    Q_EMIT poControl->sigDataReady();
    QVERIFY(!poTimer->isActive());
    QCOMPARE(oRestart.count(), 1);

    // Two opens before any data: still one restart.
    m_poProject->vConnectDataReady();
    m_poProject->vConnectDataReady();
    Q_EMIT poControl->sigDataReady();
    QTRY_COMPARE(oRestart.count(), 2);
    // A connection left over from the first open would restart them again.
    Q_EMIT poControl->sigDataReady();
    QVERIFY(!poTimer->isActive());
    QCOMPARE(oRestart.count(), 2);
}

void QvxProjectRunsTest::displayAreaTakesTheSettings()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_MdiArea* poArea = m_poWindow->poGetMdiArea();
    poSettings->m_bMdiTabBar = true;
    poSettings->m_lMdiTabPosition = QTabWidget::South;
    m_poProject->vApplyMdiSettings();
    QCOMPARE(poArea->viewMode(), QMdiArea::TabbedView);
    QCOMPARE(poArea->tabPosition(), QTabWidget::South);
    // A position that no display area has (a damaged file) leaves it.
    poSettings->m_bMdiTabBar = false;
    poSettings->m_lMdiTabPosition = 9;
    m_poProject->vApplyMdiSettings();
    QCOMPARE(poArea->viewMode(), QMdiArea::SubWindowView);
    QCOMPARE(poArea->tabPosition(), QTabWidget::South);
}

// With a mandatory file info field Singleshot asks for the acquisition
// properties first: Cancel starts nothing, "Ok" after typing starts the run
// and the typed value stays in the form.
void QvxProjectRunsTest::mandatoryFileFieldAsksFirst()
{
    vOpenNamedProject();
    ProjectData& oData = m_poProject->oGetData();
    oData.oFileInfoFields[0].bMandatory = true;
    QVX_Settings::poGetInstance()->vSetUseTmpFile(true);
    QVX_Control* poControl = m_poWindow->poGetControl();
    QAction* poSingle = m_poWindow->poActStartSingle;
    QTRY_VERIFY_WITH_TIMEOUT(poSingle->isEnabled() && !poControl->bIsHardwareBusy(), 20000);
    QSignalSpy oReady(poControl, &QVX_Control::sigDataReady);

    bool bOkEnabled = true;
    {
        QVX_DialogAnswerer oCancel("QVX_DlgProjectInfoQueryDialog", [&](QWidget* poDialog) {
            auto* poOk = poDialog->findChild<QPushButton*>("poButtonOk");
            bOkEnabled = !poOk || poOk->isEnabled();
            return QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
        });
        poSingle->trigger();
        QVERIFY2(oCancel.bAnswered(), qPrintable(oCancel.sGetFailure()));
    }
    QVERIFY(!bOkEnabled);
    QVERIFY(!poSingle->isChecked());
    QVERIFY(!poControl->bIsHardwareBusy());

    QVX_DialogAnswerer oOk("QVX_DlgProjectInfoQueryDialog",
                           QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("Operator", "Eve"),
                                                       QVX_DialogAnswerer::actClickText("Ok")}));
    poSingle->trigger();
    QVERIFY2(oOk.bAnswered(), qPrintable(oOk.sGetFailure()));
    QTRY_VERIFY_WITH_TIMEOUT(oReady.count() > 0, 20000);
    QCOMPARE(oData.oFileInfoFields[0].sValue, QStringLiteral("Eve"));
    QTRY_VERIFY_WITH_TIMEOUT(!poControl->bIsHardwareBusy(), 20000);
}

// The project information page asks for a form designer: the settings
// dialog opens on that page in edit mode over the current record, and its
// acceptance reaches the engine and the window's receivers.
void QvxProjectRunsTest::infoPageOpensTheDesigner()
{
    vOpenNamedProject();
    auto* poPage = m_poWindow->findChild<QVX_DlgProjectInfos*>();
    QVERIFY(poPage);
    QSignalSpy oSettings(m_poProject, &QVX_Project::sigProjectSettingsChanged);
    QSignalSpy oFileSettings(m_poProject, &QVX_Project::sigFileSettingsChanged);
    int lShownPage = -1;
    int lEditButtons = -1;
    QVX_DialogAnswerer oAnswer("QVX_DlgProjectSettings", [&](QWidget* poDialog) {
        auto* poTabs = poDialog->findChild<QTabWidget*>("poTabWidget");
        if (!poTabs)
            return false;
        lShownPage = poTabs->currentIndex();
        lEditButtons = 0;
        for (QPushButton* po : poTabs->widget(3)->findChildren<QPushButton*>()) {
            if (po->text() == "Edit" && po->isVisibleTo(poTabs))
                ++lEditButtons;
        }
        return QVX_DialogAnswerer::bSetField(poDialog, "poTextEditProjectDescription", "from the page") &&
               QVX_DialogAnswerer::bClickText(poDialog, "Ok");
    });
    Q_EMIT poPage->sigCallSettingsDialog(3, true);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(lShownPage, 3);
    QCOMPARE(lEditButtons, 1);
    QCOMPARE(oSettings.count(), 1);
    QCOMPARE(oFileSettings.count(), 1);
    QCOMPARE(m_poProject->oGetData().sDescription, QStringLiteral("from the page"));
}

QTEST_MAIN(QvxProjectRunsTest)
#include "qvxprojectruns_test.moc"
