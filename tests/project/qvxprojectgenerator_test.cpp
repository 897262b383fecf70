// SPDX-License-Identifier: GPL-3.0-or-later
// What a project save keeps of the easy generator, in the running program on
// the demo generator card SN100001: its setup file always; the signals it
// assigned to the outputs only while its window is hidden and the user
// agrees, with their ids and colours remembered; nothing of it in the
// temporary project.
#include "settings/devices/qvx_channel.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/generator/qvx_dlgsignalgenerator.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "qvx_mainwindow.h"
#include "project/qvx_project.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"

#include <QDir>
#include <QMessageBox>
#include <QSettings>
#include <QtTest>

#include <memory>

// Starts the program's main window once and shares it between the tests, which run in the order of
// the slots. Each generatorSignals row makes a project of its own below m_sHome, marks a signal
// from disk as an easy generator signal, assigns it to output 0, saves, and then checks both the
// files and the project's state. The temporary-project test comes last and first closes what the
// last row left open.
class QvxProjectGeneratorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void generatorSignals_data();
    void generatorSignals();
    void temporaryProjectKeepsNoGenerator();

private:
    // A signal file written by the engine, opened as file channels; the
    // channel named sName.
    QVX_Channel* poOpenSignal(const QString& sPath, const QString& sName);

    QString m_sHome;
    // The window is owned here and given to vCloseAppTestWindow at the end. The two raw pointers
    // below are borrowed, one from the window and one from the settings instance, and are set only
    // in initTestCase.
    std::unique_ptr<QVX_MainWindow> m_poWindow;
    QVX_Project* m_poProject = nullptr;
    QVX_Settings* m_poSettings = nullptr;
};

void QvxProjectGeneratorTest::initTestCase()
{
    m_sHome = QString(QVX_TEST_TMPDIR) + "/qvxprojectgenerator";
    // Test home and program settings are prepared before the window is constructed, so that it
    // starts from them and not from the state of an earlier run.
    QVERIFY(bPrepareAppTestHome(m_sHome));
    vResetAppProgramSettings();
    StartFlags oFlags;
    oFlags.lSerialNumber = 100001;
    QStringList lsStart;
    m_poWindow = std::make_unique<QVX_MainWindow>(lsStart, QStringList(), 0, &oFlags, false);
    QVERIFY(oFlags.bContinue);
    m_poWindow->show();
    QVERIFY(bWaitForDelayedStartup(m_poWindow.get()));
    m_poProject = m_poWindow->poGetProject();
    m_poSettings = QVX_Settings::poGetInstance();
    QTRY_VERIFY_WITH_TIMEOUT(m_poProject->bIsTemporary(), 30000);
    // The rows need an output to assign a signal to. If this check fails, Qt Test runs none of the
    // test functions, so they use device 0 and its channel without asking again.
    QVERIFY(m_poSettings->poGetDevice(0) && m_poSettings->poGetDevice(0)->poGetAOChannel(0));
}

void QvxProjectGeneratorTest::cleanupTestCase()
{
    vCloseAppTestWindow(m_poWindow);
}

// Returns nullptr as soon as one step fails, and the caller checks for that. The lookup at the end
// goes by name, so sName must be the name written into the file.
QVX_Channel* QvxProjectGeneratorTest::poOpenSignal(const QString& sPath, const QString& sName)
{
    QDir().mkpath(QFileInfo(sPath).absolutePath());
    {
        // The inner block ends the life of the file, access and channel objects before the project
        // opens the same path for reading.
        QVX_File oFile(0, sPath, QVX_File::kFormatNative);
        QVX_DataAccessInterface oAccess(m_poSettings->poGetEngine());
        QVX_FileAIChannel oChannel(0);
        oChannel.vSetName(sName);
        oChannel.vSetLen(1024);
        oChannel.vSetPostTrigger(1024);
        oChannel.vSetSampleRate(1e6);
        oChannel.vSetResolution(16);
        oChannel.vSetMaxRawValue(32767);
        oChannel.vSetRangeMin(-1000);
        oChannel.vSetRangeMax(1000);
        ST_QVXE_GENSINE stSine{8, 0.0, 16000, -16000, 0};
        const uint32_t dwCode = QVXE_GEN_SINE;
        const void* pvParam = &stSine;
        // The chain runs from left to right and stops at the first code that is not 0: the channel
        // description goes in before the samples, and the file is closed last.
        if (oAccess.openFile(&oFile, 6) != 0 ||
            oAccess.writeChannelInfo(oChannel.oGetChInfo(), oChannel.dwGetType(), 0, &oFile) != 0 ||
            QVXFile_dwGenerateData(m_poSettings->poGetEngine(), oFile.hGetHandle(), &dwCode, &pvParam) != 0 ||
            oAccess.closeFile(&oFile) != 0)
            return nullptr;
    }
    if (m_poProject->dwOpenDataFile(sPath, {}) != 0)
        return nullptr;
    return m_poSettings->poGetChannelByName(sName);
}

void QvxProjectGeneratorTest::generatorSignals_data()
{
    QTest::addColumn<bool>("bWindowShown");
    QTest::addColumn<bool>("bYes");
    QTest::addColumn<bool>("bStored");
    // The signals are stored in one case only: window hidden and answer Yes. The row names also
    // become folder names, so they must stay distinct.
    QTest::newRow("window hidden, Yes") << false << true << true;
    QTest::newRow("window hidden, No") << false << false << false;
    // The window owns its signals while it is shown: nothing is asked.
    QTest::newRow("window shown") << true << true << false;
}

void QvxProjectGeneratorTest::generatorSignals()
{
    QFETCH(bool, bWindowShown);
    QFETCH(bool, bYes);
    QFETCH(bool, bStored);

    // "window hidden, Yes" becomes "window_hidden_Yes": spaces turn into underscores, then the
    // comma goes.
    const QString sWork = m_sHome + "/work/" + QString(QTest::currentDataTag()).replace(' ', '_').remove(',');
    // A signal file left by an earlier run would make the "No" row find one that this save did not
    // write.
    QDir(sWork).removeRecursively();
    QVERIFY(QDir().mkpath(sWork));
    {
        // The answerer must exist before bNewProject, which does not return until its dialog is
        // closed. Name "G" and location sWork give the folder sWork/G that the checks below look
        // in.
        QVX_DialogAnswerer oSettings(
            "QVX_DlgProjectSettings",
            QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poLineEditProjectName", "G"),
                                        QVX_DialogAnswerer::actSetField("poLineEditProjectLocation", sWork),
                                        QVX_DialogAnswerer::actClickText("Ok")}));
        QCOMPARE(m_poProject->bNewProject(4), 0u);
        QVERIFY2(oSettings.bAnswered(), qPrintable(oSettings.sGetFailure()));
    }
    QVX_Channel* poSignal = poOpenSignal(sWork + "/signals/sine.qvxdat", "Sine");
    QVERIFY(poSignal && poSignal->poGetFileChannel());
    QVX_FileChannel* poFile = poSignal->poGetFileChannel();
    poFile->vSetEasyGenerator(true);
    poFile->vSetDataValid(true, false);
    poSignal->vSetColor(QColor(250, 120, 0));
    QVX_DevAOChannel* poOutput = m_poSettings->poGetDevice(0)->poGetAOChannel(0);
    poOutput->vSetAssignedChannel(poSignal->poGetFileAIChannel());

    QVX_DlgSignalGenerator* poGenerator = QVX_DlgSignalGenerator::poGetInstance();
    // Visibility is set before the save because the save decides by it whether to ask. In the
    // shown row no question is expected, so the answerer gets 500 instead of 10000.
    poGenerator->setVisible(bWindowShown);
    QVX_DialogAnswerer oQuestion("QMessageBox", QVX_DialogAnswerer::actClick(bYes ? QMessageBox::Yes : QMessageBox::No),
                                 bWindowShown ? 500 : 10000);
    QCOMPARE(m_poProject->dwSaveProject(), 0u);
    // Generator window and output are shared by the rows, so both are put back ahead of the
    // checks: a failing check leaves the function at once.
    poGenerator->hide();
    poOutput->vSetAssignedChannel(nullptr);

    QCOMPARE(oQuestion.bAnswered(), !bWindowShown);
    if (!bWindowShown) {
        QCOMPARE(oQuestion.sGetTitle(), QStringLiteral("Export Easy Generator Signals"));
        QCOMPARE(oQuestion.sGetText(), QStringLiteral("Store assigned Easy Generator signals to project ?"));
    }
    // The generator's setup is written in every case.
    QVERIFY(QFileInfo(sWork + "/G/setups/G.qvxeas").isFile());
    // The project file is read back as INI text. It names the setup file relative to the project
    // folder, "setups/G.qvxeas", not by its full path.
    QSettings oProjectFile(sWork + "/G/G.qvxprj", QSettings::IniFormat);
    QCOMPARE(oProjectFile.value("EasyGeneratorSetupFile0").toString(), QStringLiteral("setups/G.qvxeas"));

    const QString sSignals = sWork + "/G/import/easygenerator.qvxdat";
    QCOMPARE(QFileInfo(sSignals).isFile(), bStored);
    QCOMPARE(m_poProject->bGeneratorSignalsStored, bStored);
    QCOMPARE(m_poProject->sGetGeneratorSignalFile(), bStored ? sSignals : QString());
    QCOMPARE(m_poProject->oGetGeneratorChannelIds(),
             bStored ? QList<int32_t>{poSignal->lGetChID()} : QList<int32_t>());
}

// The temporary project stores nothing of the easy generator.
void QvxProjectGeneratorTest::temporaryProjectKeepsNoGenerator()
{
    m_poProject->vCloseAllProjectData();
    m_poProject->vCreateTemporaryProject();
    QVERIFY(m_poProject->bIsTemporary());
    // The folder name is appended without a separator, so the project directory has to end in one.
    const QString sFolder = m_poSettings->sGetProjectDir() + "~unknown/";
    QVERIFY(QFileInfo(sFolder + "~unknown.qvxprj").isFile());
    QVERIFY(!QFileInfo::exists(sFolder + "setups/~unknown.qvxeas"));
    QVERIFY(!m_poProject->bGeneratorSignalsStored);
    QVERIFY(m_poProject->oGetData().oEasyGeneratorFiles.isEmpty());
}

// The moc include below is needed because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(QvxProjectGeneratorTest)
#include "qvxprojectgenerator_test.moc"
