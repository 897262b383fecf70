// SPDX-License-Identifier: GPL-3.0-or-later
// Importing data files on a running engine (the demo cards'): channel names
// that exist already are settled by the question, by the keep-existing
// option or by replacing, and a file already open is refused with a notice.
// The files are written here: one analog channel "A" with a generated sine.
#include <QDir>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <memory>

#include "settings/devices/channelunitscaling.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/devices/qvx_channel.h"
#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "interface/qvx_interface.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"
#include "tests/support/qvx_testpaths.h"

namespace {
// init() passes this as the single entry of its hardware list, so the tests run with an engine
// open.
constexpr uint32_t kDemoDigitizer = 100000;

// Notes the message box's title, then clicks the button.
QVX_DialogAnswerer::Action actNoteTitleAndClick(QString& rsTitle, QMessageBox::StandardButton eButton)
{
    // The title string is captured by reference and has to outlive the answerer. The callers
    // declare it before the answerer, so it is destroyed later. The title is read before the
    // click, because the click may close the box.
    return [&rsTitle, eButton](QWidget* poDialog) {
        rsTitle = poDialog->windowTitle();
        return QVX_DialogAnswerer::actClick(eButton)(poDialog);
    };
}
}  // namespace

// Qt Test runs initTestCase() once, then init() and cleanup() around each test function and each
// data row, so a row starts without the channels and files that another row imported.
class QVX_ControlImportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void newNamesWithoutQuestion();
    void existingNames_data();
    void existingNames();
    void fileAlreadyOpen();
    void importFolderMark_data();
    void importFolderMark();
    void customUnitWrittenBack_data();
    void customUnitWrittenBack();
    void projectCurrentFileClosesThePrevious();

private:
    // Takes a name relative to m_sDir and returns the full path, or an empty string as soon as one
    // step fails. It uses the engine, so init() must have run.
    QString sWriteFile(const QString& sName);

    QString m_sDir;
    QVX_Settings* m_poSettings = nullptr;
    QVX_Interface* m_poInterface = nullptr;
    QVX_Control* m_poControl = nullptr;
};

void QVX_ControlImportTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxcontrolimport";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    // HOME is redirected before init() first creates the settings and the interface, so what they
    // look up there comes from the test directory and not from the user's own.
    qputenv("HOME", m_sDir.toLocal8Bit());
    qputenv("QVX_KRVM_SIM_PACING", "0");
}

void QVX_ControlImportTest::init()
{
    m_poSettings = QVX_Settings::poGetInstance();
    m_poInterface = new QVX_Interface(m_poSettings);
    m_poControl = new QVX_Control(m_poSettings, m_poInterface);
    m_poSettings->vSetShowStartDlg(false);
    QCOMPARE(m_poControl->selectHardwareAtStart({kDemoDigitizer}, false), 0u);
}

void QVX_ControlImportTest::cleanup()
{
    // init() can fail before an engine is open, so the hardware is closed only if there is one.
    if (m_poSettings->poGetEngine())
        m_poInterface->closeHardware();
    // Reverse order of init(): the control holds on to the interface and the settings, the
    // interface to the settings, so the settings instance goes last.
    delete m_poControl;
    delete m_poInterface;
    QVX_Settings::vDeleteInstance();
}

QString QVX_ControlImportTest::sWriteFile(const QString& sName)
{
    // The name may contain a folder, which must exist already; importFolderMark() creates its
    // folder before it calls this.
    const QString sPath = m_sDir + "/" + sName;
    QVX_File oFile(0, sPath, 1);
    QVX_DataAccessInterface oAccess(m_poSettings->poGetEngine());
    QVX_FileAIChannel oChannel(0);
    oChannel.vSetName("A");
    oChannel.vSetLen(256);
    oChannel.vSetSampleRate(1e6);
    ST_QVXE_GENSINE stSine{2, 0.0, 1000, -1000, 0};
    const uint32_t dwCode = QVXE_GEN_SINE;
    const void* pvParam = &stSine;
    // The order is fixed: the channel record and the samples need the opened file. The first
    // nonzero result skips the remaining steps and leads to the empty path. The file is closed
    // again at the end, so that the import is what opens it for the test.
    if (oAccess.openFile(&oFile, 6) != 0 ||
        oAccess.writeChannelInfo(oChannel.oGetChInfo(), oChannel.dwGetType(), 0, &oFile) != 0 ||
        QVXFile_dwGenerateData(m_poSettings->poGetEngine(), oFile.hGetHandle(), &dwCode, &pvParam) != 0 ||
        oAccess.closeFile(&oFile) != 0)
        return QString();
    return sPath;
}

void QVX_ControlImportTest::newNamesWithoutQuestion()
{
    const QString sPath = sWriteFile("new.qvxdat");
    QVERIFY(!sPath.isEmpty());
    QSignalSpy oDlg(m_poControl, &QVX_Control::sigUpdateDlgChannels);
    QSignalSpy oData(m_poControl, &QVX_Control::sigDataReady);
    // No box is expected, but an answerer is armed all the same: a question that came up would be
    // clicked away instead of blocking the test, and bAnswered() would report it.
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::No), 500);
    // Asking is allowed in this call, yet the question stays away because no channel is called "A"
    // at this point.
    QCOMPARE(m_poControl->importQVXFile(sPath, true, false), 0u);
    QVERIFY(!oAnswer.bAnswered());
    QVERIFY(m_poSettings->poGetChannelByName("A"));
    QVX_File* poFile = m_poSettings->poFindFileStorage(sPath);
    QVERIFY(poFile && poFile->bIsOpen() && poFile->bIsImported());
    QCOMPARE(oDlg.count(), 1);
    QCOMPARE(oData.count(), 1);
}

void QVX_ControlImportTest::existingNames_data()
{
    QTest::addColumn<bool>("bAsk");
    QTest::addColumn<bool>("bReplace");
    QTest::addColumn<bool>("bKeepExisting");
    QTest::addColumn<int>("iAnswer");  // QMessageBox button, 0 none expected
    QTest::addColumn<bool>("bReplaced");
    // The first two rows differ in the button alone: with one "A" present, Yes reuses it and the
    // channel count stays, while No adds a second "A" and the count grows by one.
    QTest::newRow("asked, Yes replaces") << true << false << false << int(QMessageBox::Yes) << true;
    QTest::newRow("asked, No adds") << true << false << false << int(QMessageBox::No) << false;
    QTest::newRow("keep existing adds without asking") << true << false << true << 0 << false;
    QTest::newRow("not asking adds") << false << false << false << 0 << false;
    QTest::newRow("replace without a check") << true << true << false << 0 << true;
}

void QVX_ControlImportTest::existingNames()
{
    QFETCH(bool, bAsk);
    QFETCH(bool, bReplace);
    QFETCH(bool, bKeepExisting);
    QFETCH(int, iAnswer);
    QFETCH(bool, bReplaced);
    // Both files hold a channel "A", so the second import meets the name that the first one
    // brought in.
    const QString sFirst = sWriteFile("first.qvxdat");
    const QString sSecond = sWriteFile("second.qvxdat");
    QVERIFY(!sFirst.isEmpty() && !sSecond.isEmpty());
    QCOMPARE(m_poControl->importQVXFile(sFirst, false, false), 0u);
    const size_t nBefore = m_poSettings->oGetChannels().size();
    QVX_Channel* poExisting = m_poSettings->poGetChannelByName("A");
    QVERIFY(poExisting);

    // Set after the first import, so the option can influence the second one alone.
    m_poSettings->m_bImportKeepExisting = bKeepExisting;
    QSignalSpy oUpdate(m_poControl, &QVX_Control::sigChannelsToUpdate);
    // If no question is expected, the button falls back to No, so a box that appears by mistake is
    // closed without replacing anything; the check of bAnswered() then fails.
    const auto eButton = iAnswer ? QMessageBox::StandardButton(iAnswer) : QMessageBox::No;
    QString sTitle;
    // The longer limit is for rows in which the box must come; the short one keeps rows without a
    // box quick.
    QVX_DialogAnswerer oAnswer("QMessageBox", actNoteTitleAndClick(sTitle, eButton), iAnswer ? 5000 : 500);
    QCOMPARE(m_poControl->importQVXFile(sSecond, bAsk, bReplace), 0u);
    QCOMPARE(oAnswer.bAnswered(), iAnswer != 0);
    if (iAnswer)
        QCOMPARE(sTitle, m_poSettings->sGetProgramTitle());
    // Only the asked replace reports the channels it reused.
    QCOMPARE(oUpdate.count(), iAnswer == int(QMessageBox::Yes) ? 1 : 0);
    QCOMPARE(m_poSettings->oGetChannels().size(), bReplaced ? nBefore : nBefore + 1);
    // The pointer is compared, not just the name. Replacing has to keep the existing channel
    // object, and after adding, a lookup by name still has to find the older of the two.
    QCOMPARE(m_poSettings->poGetChannelByName("A"), poExisting);
}

void QVX_ControlImportTest::fileAlreadyOpen()
{
    const QString sPath = sWriteFile("open.qvxdat");
    QVERIFY(!sPath.isEmpty());
    QCOMPARE(m_poControl->importQVXFile(sPath, false, false), 0u);
    const size_t nBefore = m_poSettings->oGetChannels().size();
    // Created after the first import, so that import's own signal is not counted and the spy must
    // stay empty.
    QSignalSpy oData(m_poControl, &QVX_Control::sigDataReady);
    QString sTitle;
    QVX_DialogAnswerer oAnswer("QMessageBox", actNoteTitleAndClick(sTitle, QMessageBox::Ok));
    // The refusal is told to the user by the box; the return value is still 0, so a caller can't
    // detect it from the result.
    QCOMPARE(m_poControl->importQVXFile(sPath, true, false), 0u);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(sTitle, QString("File already open"));
    QCOMPARE(m_poSettings->oGetChannels().size(), nBefore);
    QVERIFY(oData.isEmpty());
}

void QVX_ControlImportTest::importFolderMark_data()
{
    QTest::addColumn<QString>("sFolder");
    QTest::addColumn<bool>("bProjectOpen");
    QTest::addColumn<bool>("bMarked");
    QTest::newRow("the project's import folder") << "Proj/import" << true << true;
    QTest::newRow("the project's data folder") << "Proj/data" << true << false;
    // "Proj/imports" begins with "Proj/import", so a plain comparison of the path's beginning
    // would mark it wrongly. The match has to end at a folder boundary.
    QTest::newRow("a folder named like it") << "Proj/imports" << true << false;
    QTest::newRow("no project open") << "Proj/import" << false << false;
}

// Channels of a file in the open project's "import/" folder are the
// project's own imports.
void QVX_ControlImportTest::importFolderMark()
{
    QFETCH(QString, sFolder);
    QFETCH(bool, bProjectOpen);
    QFETCH(bool, bMarked);
    QVERIFY(QDir().mkpath(m_sDir + "/" + sFolder));
    const QString sPath = sWriteFile(sFolder + "/mark.qvxdat");
    QVERIFY(!sPath.isEmpty());
    QVX_Project oProject;
    oProject.oGetData().bOpen = bProjectOpen;
    // The project folder follows from this path: with m_sDir/Proj/Proj.qvxprj the import folder is
    // m_sDir/Proj/import. The project file itself is not created.
    oProject.oGetData().sFilePath = m_sDir + "/Proj/Proj.qvxprj";
    m_poSettings->vSetProject(&oProject);
    // The result is kept and compared only after the project is taken out of the settings. A
    // failing QCOMPARE returns at once and would leave the settings pointing to the destroyed
    // local project.
    const uint32_t dwResult = m_poControl->importQVXFile(sPath, false, false);
    m_poSettings->vSetProject(nullptr);
    QCOMPARE(dwResult, 0u);
    QVX_Channel* poChannel = m_poSettings->poGetChannelByName("A");
    QVERIFY(poChannel && poChannel->poGetFileChannel());
    QCOMPARE(poChannel->poGetFileChannel()->bIsImportFolder(), bMarked);
}

void QVX_ControlImportTest::customUnitWrittenBack_data()
{
    // Two raw points (in thousandths) and their values in the custom unit.
    QTest::addColumn<double>("dRaw1");
    QTest::addColumn<double>("dRaw2");
    QTest::addColumn<double>("dUnit1");
    QTest::addColumn<double>("dUnit2");
    QTest::addColumn<bool>("bRangesChange");
    // The raw span is 1000 - (-1000) = 2000 thousandths, or 2.0, and the custom span is 4 - 0 = 4,
    // which gives the factor 4 / 2.0 = 2.
    QTest::newRow("factor 2") << 1000.0 << -1000.0 << 4.0 << 0.0 << true;
    // No conversion can come from equal raw points: the ranges stay finite.
    QTest::newRow("equal raw points") << 500.0 << 500.0 << 4.0 << 0.0 << false;
}

// The channel's custom unit goes into the file's channel record: the
// scaled ranges, the unit name and the switched-off flag.
void QVX_ControlImportTest::customUnitWrittenBack()
{
    QFETCH(double, dRaw1);
    QFETCH(double, dRaw2);
    QFETCH(double, dUnit1);
    QFETCH(double, dUnit2);
    QFETCH(bool, bRangesChange);
    const QString sPath = sWriteFile("units.qvxdat");
    QVERIFY(!sPath.isEmpty());
    QCOMPARE(m_poControl->importQVXFile(sPath, false, false), 0u);
    QVX_File* poFile = m_poSettings->poFindFileStorage(sPath);
    QVX_Channel* poChannel = m_poSettings->poGetChannelByName("A");
    QVERIFY(poFile && poChannel && poChannel->poGetUnitScaling());
    ST_QVXE_CHINFO stBefore{};
    QCOMPARE(QVXFile_dwGetChannelInfo(m_poSettings->poGetEngine(), poFile->hGetHandle(), 0, 0, 0, &stBefore), 0u);
    // This points to the scaling held by the channel, so the assignments below change the channel
    // directly; updateChannelInfos() then carries them into the file.
    ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
    poScaling->bUserDefined = true;
    poScaling->bAutoUnitPrefix = false;
    poScaling->dAmplMaxBase = dRaw1;
    poScaling->dAmplMinBase = dRaw2;
    poScaling->dAmplMaxCustom = dUnit1;
    poScaling->dAmplMinCustom = dUnit2;
    poScaling->sUnit = "bar";
    QCOMPARE(m_poInterface->updateChannelInfos(poFile), 0u);
    ST_QVXE_CHINFO stAfter{};
    QCOMPARE(QVXFile_dwGetChannelInfo(m_poSettings->poGetEngine(), poFile->hGetHandle(), 0, 0, 0, &stAfter), 0u);
    QVERIFY(std::isfinite(stAfter.MinRange) && std::isfinite(stAfter.MaxRange));
    if (bRangesChange) {
        // The raw points are divided by 1000 to bring thousandths to whole units. The test
        // computes this only for different raw points, as equal ones would divide by zero.
        const double dFactor = (dUnit1 - dUnit2) / ((dRaw1 - dRaw2) / 1000.0);
        // The expected value starts from the original range, which the scaling leaves as a
        // reference. An original limit of 1000 becomes 1000 * 2 / 1000 = 2.0. Only the factor
        // enters here, not the shift between the two scales.
        QCOMPARE(stAfter.MinRange, stAfter.OrigMinRange * dFactor / 1000.0);
        QCOMPARE(stAfter.MaxRange, stAfter.OrigMaxRange * dFactor / 1000.0);
        // Makes sure the record really changed, so the comparisons above can't pass on an
        // untouched range.
        QVERIFY(stAfter.MaxRange != stBefore.MaxRange);
    } else {
        QCOMPARE(stAfter.MinRange, stBefore.MinRange);
        QCOMPARE(stAfter.MaxRange, stBefore.MaxRange);
    }
    QCOMPARE(QString::fromWCharArray(stAfter.YUnit), QStringLiteral("bar"));
    QVERIFY(stAfter.Flags & 0x80000000u);
    QCOMPARE(QString::fromWCharArray(stAfter.Name), QStringLiteral("A"));
}

// A new current file of the project closes the engine file of the one
// before; naming the same file again keeps it open.
void QVX_ControlImportTest::projectCurrentFileClosesThePrevious()
{
    const QString sFirst = sWriteFile("current1.qvxdat");
    const QString sSecond = sWriteFile("current2.qvxdat");
    QVERIFY(!sFirst.isEmpty() && !sSecond.isEmpty());
    QCOMPARE(m_poControl->importQVXFile(sFirst, false, false), 0u);
    QVX_File* poFirst = m_poSettings->poFindFileStorage(sFirst);
    QVERIFY(poFirst && poFirst->bIsOpen());
    QVX_Project oProject(nullptr, m_poControl);
    oProject.vSetCurrentFile(sFirst);
    // The repeated call has the same file as previous and as new one; closing the previous without
    // comparing the two would close the file still in use.
    oProject.vSetCurrentFile(sFirst);
    QVERIFY(poFirst->bIsOpen());
    oProject.vSetCurrentFile(sSecond);
    // The file object remains in the settings after its engine file is closed, so it can still be
    // asked for its state.
    QVERIFY(!poFirst->bIsOpen());
    QCOMPARE(oProject.sGetCurrentFile(), sSecond);
}

QTEST_MAIN(QVX_ControlImportTest)
#include "qvxcontrolimport_test.moc"
