// SPDX-License-Identifier: GPL-3.0-or-later
// A long session, end to end through the program's own start-up on the
// demo digitizer, that ends by opening a project whose data file was
// deleted: a project "kept" is made (Singleshot, an FFT in the loop, saved
// with its data) and closed, its data file is deleted from outside; then a
// WAVE file (16 bit, two channels, 48 kHz, written by Python's wave) and a
// CSV file are imported, a histogram, a FIR and an FFT are asked for on the
// WAVE file's first channel and its "Convert to digital", Singleshot runs
// again, a truncated copy of the data and two files of random bytes named
// ".qvxprj" are opened; then File -> "Open Project / Setup..." opens "kept"
// (its setup load removed the converted lines before their bus, and the
// bus then handed the deleted lines to the displays). The program
// must stay up with "kept" open, and end with 0.
// ctest-labels: threads
#include "calculation/qvx_calculationcontrol.h"
#include "calculation/qvx_jobcontrol.h"
#include "interface/qvx_control.h"
#include "project/qvx_project.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

namespace {
using A = QVX_DialogAnswerer;

constexpr int kFFTType = 27;
constexpr int kHistogramType = 28;
constexpr int kFIRType = 29;
constexpr int kToDigitalType = 34;
// Every answerer here lives only around the one command that would open
// its dialog, so it may wait long: a dialog that comes after a short bound
// on a loaded machine would stay open for good and hold the command (the
// import's "Basic file setup" came 4 s after the command on one starved
// core, past a 2 s bound, and the row ran into the test's 300 s limit).
constexpr int kMayComeMs = 60000;

QString g_sHome;

QVector<QVX_FileAIChannel*> voImported(const QString& sPath)
{
    QVector<QVX_FileAIChannel*> vo;
    QVX_File* poFile = QVX_Settings::poGetInstance()->poFindFileStorage(sPath);
    if (!poFile)
        return vo;
    for (QVX_FileChannel* poChannel : poFile->voGetChannels())
        if (QVX_FileAIChannel* poAI = poChannel ? poChannel->poGetFileAIChannel() : nullptr)
            vo.append(poAI);
    return vo;
}

bool bNoOrOk(QWidget* poBox)
{
    auto* po = qobject_cast<QMessageBox*>(poBox);
    QAbstractButton* poButton = po ? po->button(QMessageBox::No) : nullptr;
    if (!poButton && po)
        poButton = po->button(QMessageBox::Ok);
    if (!poButton)
        return false;
    poButton->click();
    return true;
}

bool bPython(const QString& sScript)
{
    return QProcess::execute("/usr/bin/python3", {"-c", sScript}) == 0;
}
}  // namespace

class QVX_LongSessionOpenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void openProjectWithoutItsData();

private:
    // The import command with sPath chosen in its file dialog; the import
    // setup dialog ("Basic file setup", which both imports here show) is
    // taken as it stands.
    void vImport(QAction* poCommand, const QString& sPath);
    // One calculation of lType on poSource, its dialog started as it stands.
    void vCalculate(int lType, const char* pszDialog, QVX_Channel* poSource);
    void vSingleshot();

    QVX_MainWindow* m_poWindow = nullptr;
    QVX_CalculationControl* m_poCalc = nullptr;
};

void QVX_LongSessionOpenTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    m_poCalc = m_poWindow->findChild<QVX_CalculationControl*>();
    QVERIFY(m_poCalc);
    // The preview asks whether it computes preview data of an imported
    // file: not here.
    auto* poDecline = new A(
        "QVX_DlgDoNotAskAgainMessageBox", [](QWidget* poBox) { return A::bClick(poBox, QDialogButtonBox::No); },
        600000);
    poDecline->setParent(qApp);
}

void QVX_LongSessionOpenTest::vImport(QAction* poCommand, const QString& sPath)
{
    A oChoose("QFileDialog", A::actSelectFile(sPath), kMayComeMs);
    A oSetup("QVX_DlgEngineCallback", [](QWidget* poDialog) { return A::bClick(poDialog, QDialogButtonBox::Ok); },
             kMayComeMs);
    poCommand->trigger();
    QVERIFY2(oChoose.bAnswered(), qPrintable(oChoose.sGetFailure()));
    QTRY_VERIFY_WITH_TIMEOUT(!voImported(sPath).isEmpty(), 30000);
}

void QVX_LongSessionOpenTest::vCalculate(int lType, const char* pszDialog, QVX_Channel* poSource)
{
    const int lJobs = QVX_JobControl::poGetInstance()->voGetJobs().size();
    A oAnswer(pszDialog, A::actClickText("Start"), kMayComeMs);
    m_poCalc->slDoCalculation(lType, {poSource});
    QVERIFY2(oAnswer.bAnswered(), qPrintable(QString(pszDialog) + ": " + oAnswer.sGetFailure()));
    QTRY_VERIFY_WITH_TIMEOUT(QVX_JobControl::poGetInstance()->voGetJobs().size() > lJobs, 10000);
    // What the new job posted here is taken before the next command.
    QVERIFY(qvxwait::bQueuedRoundTrip(m_poWindow));
}

void QVX_LongSessionOpenTest::vSingleshot()
{
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled(), 20000);
    m_poWindow->poActStartSingle->trigger();
    // A start waits for the calculations of the last run (a FIR and an FFT
    // over the whole WAVE channel here), which a loaded machine stretches.
    QTRY_VERIFY_WITH_TIMEOUT(!m_poWindow->poGetControl()->bIsHardwareBusy() &&
                                 m_poWindow->poActStartSingle->isEnabled() &&
                                 !m_poWindow->poActStartSingle->isChecked(),
                             120000);
    QVERIFY(qvxwait::bQueuedRoundTrip(m_poWindow));
}

void QVX_LongSessionOpenTest::openProjectWithoutItsData()
{
    QVX_MainWindow* poWindow = m_poWindow;
    QVX_Project* poProject = poWindow->poGetProject();
    const QString sWork = g_sHome + "/work";
    QVERIFY(QDir().mkpath(sWork + "/files"));

    // 1. The project that is opened at the end, saved with its data.
    {
        const QString sFailure = qvxrow::sNewProject(poWindow, "kept", sWork, kMayComeMs);
        QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    }
    vSingleshot();
    QVX_DevAIChannel* poInput = qvxrow::poFirstInput();
    QVERIFY(poInput);
    vCalculate(kFFTType, "QVX_DlgCalcFFT", poInput);
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActFileProjectSave->isEnabled(), 10000);
    poWindow->poActFileProjectSave->trigger();
    const QString sKept = sWork + "/kept/kept.qvxprj";
    const QString sKeptData = sWork + "/kept/data/kept.qvxdat";
    QVERIFY(QFileInfo(sKept).isFile());
    QVERIFY(QFileInfo(sKeptData).isFile());
    {
        A oQuestion("QMessageBox", A::actClick(QMessageBox::No), kMayComeMs);
        poWindow->poActFileProjectClose->trigger();
    }
    // A truncated copy of its data, imported later.
    const QString sCut = sWork + "/files/cut.qvxdat";
    {
        QFile oData(sKeptData);
        QVERIFY(oData.open(QIODevice::ReadOnly));
        QFile oCut(sCut);
        QVERIFY(oCut.open(QIODevice::WriteOnly));
        oCut.write(oData.read(oData.size() / 3));
    }
    QVERIFY(QFile::remove(sKeptData));

    // 2. Imports, calculations on the WAVE file's channel, a run.
    const QString sWave = sWork + "/files/stereo.wav";
    QVERIFY(bPython("import wave,struct,math\n"
                    "w=wave.open('" + sWave + "','wb'); w.setnchannels(2); w.setsampwidth(2); w.setframerate(48000)\n"
                    "w.writeframes(b''.join(struct.pack('<hh',int(12000*math.sin(2*math.pi*1000*i/48000)),"
                    "int(8000*math.sin(2*math.pi*250*i/48000))) for i in range(48000)))\n"
                    "w.close()\n"));
    const QString sCsv = sWork + "/files/two.csv";
    QVERIFY(bPython("import csv,math\n"
                    "with open('" + sCsv + "','w',newline='') as f:\n"
                    "    c=csv.writer(f)\n"
                    "    for i in range(1000): c.writerow(['%.4f'%(0.5*math.sin(2*math.pi*i/100)),'%.4f'%((i%50)/50.0)])\n"));
    vImport(poWindow->poActImportWaveData, sWave);
    vImport(poWindow->poActImportASCIIData, sCsv);
    const QVector<QVX_FileAIChannel*> voWave = voImported(sWave);
    QCOMPARE(voWave.size(), 2);
    vCalculate(kHistogramType, "QVX_DlgCalcHistogram", voWave.first());
    vCalculate(kFIRType, "QVX_DlgCalcFIR", voWave.first());
    vCalculate(kFFTType, "QVX_DlgCalcFFT", voWave.first());
    vCalculate(kToDigitalType, "QVX_DlgCalcConvertAnalogToDigital", voWave.first());
    vSingleshot();
    {
        A oChoose("QFileDialog", A::actSelectFile(sCut), kMayComeMs);
        A oBox("QMessageBox", &bNoOrOk, kMayComeMs);
        poWindow->poActImportQuvex6Data->trigger();
        QVERIFY2(oChoose.bAnswered(), qPrintable(oChoose.sGetFailure()));
    }
    // Two files that are no projects.
    for (const char* pszName : {"junk1.qvxprj", "junk2.qvxprj"}) {
        const QString sJunk = sWork + "/files/" + pszName;
        QFile oJunk(sJunk);
        QVERIFY(oJunk.open(QIODevice::WriteOnly));
        for (int i = 0; i < 3000; ++i)
            oJunk.putChar(char((i * 7919 + 13) % 251));
        oJunk.close();
        // What the open asks or reports is not looked at here: each box
        // is closed with No or Ok (the first open also asks about the
        // recording of the last Singleshot).
        A oFirst("QMessageBox", &bNoOrOk, kMayComeMs);
        A oSecond("QMessageBox", &bNoOrOk, kMayComeMs);
        A oThird("QMessageBox", &bNoOrOk, kMayComeMs);
        poWindow->slFileLoadRecentFile(sJunk);
    }

    // 3. The project without its data, through File -> Open.
    {
        A oSave("QMessageBox", A::actClick(QMessageBox::No), kMayComeMs);
        // The open names the data file that is gone and opens the rest.
        A oMissing("QMessageBox", &bNoOrOk, kMayComeMs);
        A oChoose("QFileDialog", A::actSelectFile(sKept), kMayComeMs);
        poWindow->poActFileProjectOpen->trigger();
        QVERIFY2(oChoose.bAnswered(), qPrintable(oChoose.sGetFailure()));
        QVERIFY2(oSave.sGetText().contains("kept.qvxdat") || oMissing.sGetText().contains("kept.qvxdat"),
                 qPrintable(oSave.sGetText() + " | " + oMissing.sGetText()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(poProject->bIsOpen() && poProject->oGetData().sGetName() == "kept", 20000);
    // The displays and calculations of the opened project have had their
    // passes, and what they posted here has been taken.
    QTRY_VERIFY_WITH_TIMEOUT(QVX_JobControl::poGetInstance()->bAllJobsReady(), 60000);
    QVERIFY(qvxwait::bQueuedRoundTrip(poWindow));
    QVERIFY(poWindow->isVisible());
    QVERIFY(poProject->bIsOpen() && poProject->oGetData().sGetName() == "kept");
}

int main(int argc, char** argv)
{
    QVX_LongSessionOpenTest oTests;
    qvxrow::Row oRow;
    oRow.sName = "qvxlongsessionopen";
    g_sHome = qvxrow::sHome(oRow.sName);
    oRow.sPass = "a long session opened a project whose data file was deleted and ended with 0";
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxlongsessionopen_test.moc"
