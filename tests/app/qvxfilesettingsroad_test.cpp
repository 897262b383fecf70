// SPDX-License-Identifier: GPL-3.0-or-later
// Where acquired data goes, through the real window on the demo digitizer:
// the "File settings..." command opens the storage dialog over the window;
// "Store always to file" shows the file select tool bar with the data file,
// and the next Singleshot writes that file, which the engine's reader opens.
// The split sizes chosen in the dialog reach the engine.
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

#include <memory>
#include <string>

#include "dialogs/storage/qvx_dlgfilesettings.h"
#include "dialogs/storage/qvx_dlgselectfile.h"
#include "widgets/pages/qvx_storageformatpage.h"
#include "interface/qvx_control.h"
#include "project/qvx_project.h"
#include "qvx_mainwindow.h"
#include "qvxe_interface.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"
#include "widgets/toolbars/qvx_action.h"
#include "widgets/choosers/qvx_lineeditnativepath.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "widgets/choosers/splitbutton.h"

namespace {

// Setup ids handed to QVXSet_dwGetSetup. Both values are read back as doubles, the sample count
// included, and 0.0 is what the engine reports for a split kind that is not in use.
constexpr uint32_t kEngineSplitSizeMB = 20009;
constexpr uint32_t kEngineSplitSizeSamples = 20011;

// Asks the engine itself for a setup value, so a check does not rest on what QVX_Settings
// remembers. A failed call gives -1.0, which cannot be mistaken for the 0.0 of a disabled split.
double dEngineDouble(uint32_t dwId)
{
    ST_QVXE_SETUPINFO stInfo{};
    const uint32_t dwResult =
        QVXSet_dwGetSetup(static_cast<QVXE_HANDLE>(QVX_Settings::poGetInstance()->poGetEngine()), dwId, &stInfo);
    // The two strings are the caller's to free. The struct starts zeroed, so a pointer the call
    // left unset is null and delete[] does nothing.
    delete[] stInfo.pszKey;
    delete[] stInfo.pszDescription;
    return dwResult == 0 ? stInfo.u.stDouble.dValue : -1.0;
}

void vClickRadio(QAbstractButton* poButton)
{
    // Aims 8 pixels from the left edge, at the indicator. A radio button stretched by its layout
    // reacts only over its indicator and label, so a click at the widget's centre could miss.
    QTest::mouseClick(poButton, Qt::LeftButton, Qt::NoModifier, QPoint(8, poButton->height() / 2));
}

// Brings a page to the front before it is clicked. The event passes let the page be shown and laid
// out, since vClickRadio takes its position from the button's current height.
void vShowTab(QVX_DlgFileSettings* poDialog, int lTab)
{
    poDialog->poTabWidget->setCurrentIndex(lTab);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

}  // namespace

// Qt Test runs the slots in the order they are declared, on the one window that initTestCase
// opens. The order matters: splitSizesReachEngine expects the dialog to open on the tab where
// singleshotWritesChosenFile pressed OK.
class QVX_FileSettingsRoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void singleshotWritesChosenFile();
    void splitSizesReachEngine();
    void cleanupTestCase();

private:
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_FileSettingsRoadTest::initTestCase()
{
    QVERIFY(bPrepareAppTestHome(QString(QVX_TEST_TMPDIR) + QStringLiteral("/qvxfilesettingsroad")));
    vResetAppProgramSettings();
    const QString sProblem = sOpenSingleshotReadyWindow(m_poWindow);
    QVERIFY2(sProblem.isEmpty(), qPrintable(sProblem));
    QVERIFY(bWaitForDelayedStartup(m_poWindow.get()));
    // The first test builds its target path from the open project's data folder, so the project
    // has to be there before any test runs.
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poGetProject()->bIsOpen(), 20000);
}

void QVX_FileSettingsRoadTest::cleanupTestCase()
{
    vCloseAppTestWindow(m_poWindow);
}

void QVX_FileSettingsRoadTest::singleshotWritesChosenFile()
{
    QVX_MainWindow* poWindow = m_poWindow.get();
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    auto* poBar = poWindow->findChild<QToolBar*>(QStringLiteral("FileSelectToolBar"));
    QVERIFY(poBar);
    auto* poChooser = poBar->findChild<QVX_DlgSelectFile*>();
    QVERIFY(poChooser);
    // The data goes to the cache at first: the tool bar waits hidden.
    QVERIFY(poSettings->bGetUseTmpFile());
    QVERIFY(poBar->isHidden());

    const QString sFolder = poWindow->poGetProject()->oGetData().sGetDataFolder();
    QVERIFY(!sFolder.isEmpty());
    QWidget* poParent = nullptr;
    int lTab = -1;
    // Set up before the command is triggered, because the dialog is opened and answered inside
    // trigger(). The lambda returns bool, where QVERIFY and QCOMPARE cannot be used, so it records
    // the parent and the tab for checking afterwards.
    QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgFileSettings"), [&](QWidget* poWidget) {
        auto* poDialog = qobject_cast<QVX_DlgFileSettings*>(poWidget);
        poParent = poDialog->parentWidget();
        lTab = poDialog->poTabWidget->currentIndex();
        vShowTab(poDialog, 2);
        vClickRadio(poDialog->poRadioButtonFile);
        // The name goes in without a suffix; the settings are then expected to hold it as
        // roadrun.qvxdat.
        poDialog->poLineEditFilePath->setPath(sFolder + QStringLiteral("roadrun"));
        return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
    });
    poWindow->poActSetFileSettings->trigger();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(poParent, static_cast<QWidget*>(poWindow));
    QCOMPARE(lTab, 2);

    const QString sData = sFolder + QStringLiteral("roadrun.qvxdat");
    QCOMPARE(poSettings->sGetDataFilePath(), sData);
    QVERIFY(!poSettings->bGetUseTmpFile());
    // The chooser names the same file: the project's data folder and the name.
    QTRY_VERIFY_WITH_TIMEOUT(poBar->isVisible(), 5000);
    QVERIFY(poChooser->poLabelDir->isVisible());
    QCOMPARE(QDir::fromNativeSeparators(poChooser->poLabelDir->text()) + poChooser->poLineEditFileName->text(), sData);
    // Choosing a file must not create it. This also makes the later isFile() check prove that the
    // run wrote it.
    QVERIFY(!QFileInfo::exists(sData));

    bool bReady = false;
    // Connected before the start is triggered, so a signal that comes early is not lost.
    const QMetaObject::Connection oReady =
        connect(poWindow->poGetControl(), &QVX_Control::sigDataReady, this, [&bReady]() { bReady = true; });
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 20000);
    poWindow->poActStartSingle->trigger();
    // Data being announced is not enough: the file is examined only once the hardware is idle as
    // well.
    QTRY_VERIFY_WITH_TIMEOUT(bReady && !poWindow->poGetControl()->bIsHardwareBusy(), 30000);
    disconnect(oReady);
    QVERIFY(QFileInfo(sData).isFile());

    // The engine's own reader opens what the run wrote.
    const std::wstring wsPath = sData.toStdWString();
    ST_QVXE_OPENPARAM stOpen{};
    // stOpen only borrows the characters, so wsPath must stay alive and unchanged through the open
    // call.
    stOpen.pwszPath = wsPath.c_str();
    QVXE_FILE_HANDLE hFile = nullptr;
    auto hEngine = static_cast<QVXE_HANDLE>(poSettings->poGetEngine());
    QCOMPARE(QVXFile_dwOpenFile(hEngine, QVXE_FILETYPE_NATIVE, &stOpen, QVXE_OPENMODE_READ, &hFile), 0u);
    ST_QVXE_FILEINFO stInfo{};
    QCOMPARE(QVXFile_dwGetFileInfo(hEngine, hFile, 0, &stInfo), 0u);
    // Closed before the contents are checked, so an unexpected channel count or size does not
    // leave the handle open.
    QCOMPARE(QVXFile_dwCloseFile(hEngine, hFile), 0u);
    QVERIFY(stInfo.NumAChannels > 0);
    QVERIFY(stInfo.DataSize > 0);
}

// Goes through the three split choices in turn: by samples, by size, none. Each pass starts from
// what the one before stored, and choosing one kind must set the other to zero in both the
// settings and the engine.
void QVX_FileSettingsRoadTest::splitSizesReachEngine()
{
    QVX_MainWindow* poWindow = m_poWindow.get();
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // A failed QVERIFY2 in here returns from the lambda only; the test is marked as failed, but
    // the lines after the vRun call still run.
    auto vRun = [&](QVX_DialogAnswerer::Action fnAction) {
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgFileSettings"), fnAction);
        poWindow->poActSetFileSettings->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    };
    // The remembered tab is the one OK was pressed on before.
    int lTab = -1;
    vRun([&](QWidget* poWidget) {
        auto* poDialog = qobject_cast<QVX_DlgFileSettings*>(poWidget);
        lTab = poDialog->poTabWidget->currentIndex();
        vShowTab(poDialog, 1);
        QVX_StorageFormatPage* poPage = poDialog->poFormatPage;
        vClickRadio(poPage->poRadioButtonSplitSamples);
        poPage->poComboSpinBoxFileSizeSamples->slSetSampleValue(8192);
        return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
    });
    QCOMPARE(lTab, 2);
    QCOMPARE(poSettings->llGetSplitSizeSamples(), 8192u);
    QCOMPARE(poSettings->dGetSplitSizeMB(), 0.0);
    QCOMPARE(dEngineDouble(kEngineSplitSizeSamples), 8192.0);
    QCOMPARE(dEngineDouble(kEngineSplitSizeMB), 0.0);

    vRun([&](QWidget* poWidget) {
        auto* poDialog = qobject_cast<QVX_DlgFileSettings*>(poWidget);
        lTab = poDialog->poTabWidget->currentIndex();
        QVX_StorageFormatPage* poPage = poDialog->poFormatPage;
        // The reopened page must show the stored choice of splitting by samples. If it does not,
        // the lambda gives up without pressing OK.
        if (!poPage->poRadioButtonSplitSamples->isChecked() || !poPage->poButtonSampleToTime->isEnabled())
            return false;
        vClickRadio(poPage->poRadioButtonSplitSize);
        // A fractional size shows that the value reaches the engine without being rounded to whole
        // megabytes.
        poPage->poSpinBoxMaxFileSize->setValue(64.5);
        return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
    });
    QCOMPARE(lTab, 1);
    QCOMPARE(poSettings->dGetSplitSizeMB(), 64.5);
    QCOMPARE(poSettings->llGetSplitSizeSamples(), 0u);
    QCOMPARE(dEngineDouble(kEngineSplitSizeMB), 64.5);
    QCOMPARE(dEngineDouble(kEngineSplitSizeSamples), 0.0);

    // No tab is switched here, as the format page was in front at the last OK. The engine still
    // holds 64.5 from that pass, so reading 0.0 shows that disabling clears it.
    vRun([&](QWidget* poWidget) {
        auto* poDialog = qobject_cast<QVX_DlgFileSettings*>(poWidget);
        vClickRadio(poDialog->poFormatPage->poRadioButtonSplitDisable);
        return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
    });
    QCOMPARE(dEngineDouble(kEngineSplitSizeMB), 0.0);
    QCOMPARE(dEngineDouble(kEngineSplitSizeSamples), 0.0);
}

QTEST_MAIN(QVX_FileSettingsRoadTest)
#include "qvxfilesettingsroad_test.moc"
