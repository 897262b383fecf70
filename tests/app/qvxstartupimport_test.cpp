// SPDX-License-Identifier: GPL-3.0-or-later
// Imports of files without a header through the program's own start-up
// (runQuvex6) on the demo digitizer: a WAVE file made by sox and a pure
// binary file named on the command line, CSV files through "File" ->
// "Import" -> "ASCII", a broken WAVE file and a file of no data kind; then
// the import commands of the menu with the dialog's guesses for a plain
// text file (and its cancel), both channel orders of pure binary files
// against numpy.fromfile, and the levels asked for a WAVE file. Each file goes through the
// "Basic file setup" dialog the engine asks for (a WAVE file kept in a setup
// again when the setup is loaded); the imported samples and
// the time axis are checked against Python's own readers of the same file.
// Nothing here installs a question or a hook the program does not install.
// The dialog and the imported channel on the display are saved as
// testtmp/screenshots/quvex6_import_*.png. Exit code 0 when every row holds.
#include "interface/qvx_dataaccessinterface.h"
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_displaycontrol.h"
#include "dialogs/storage/qvx_dlgenginecallback.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "widgets/spinboxes/qvx_prefixspinbox.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "qvx_mainwindow.h"
#include "project/qvx_project.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "calculation/qvx_jobcontrol.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "tests/app/qvxappwait.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_structs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

QString g_sDir;
QString g_sShots;
QStringList g_lsFailures;
QString g_sRow;
// Run on the first event-loop turn of the application object of a row.
std::function<void()> g_fnOnStart;
// Run once the window shows its project; closes the window when done.
std::function<void(QVX_MainWindow *)> g_fnOnReady;
QPointer<QVX_MainWindow> g_poReady;

void vCheck(bool bOk, const QString &sWhat)
{
    if (!bOk) {
        g_lsFailures.append(g_sRow + ": " + sWhat);
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(g_lsFailures.last()));
    }
}

// Runs python3 with the script and returns its standard output; a failure
// is recorded and gives an empty text.
QByteArray abPython(const QString &sScript, const QString &sPython = QStringLiteral("python3"))
{
    QProcess oPython;
    oPython.start(sPython, {QStringLiteral("-c"), sScript});
    if (!oPython.waitForFinished(60000) || oPython.exitCode() != 0) {
        vCheck(false, "python3: " + QString::fromLocal8Bit(oPython.readAllStandardError()));
        return QByteArray();
    }
    return oPython.readAllStandardOutput();
}

QVector<double> adNumbers(const QByteArray &abText)
{
    QVector<double> ad;
    for (const QByteArray &ab : abText.split('\n'))
        if (!ab.trimmed().isEmpty())
            ad.append(ab.trimmed().toDouble());
    return ad;
}

void vPoll()
{
    auto *poWindow = qobject_cast<QVX_MainWindow *>(QApplication::activeWindow());
    for (QWidget *poWidget : QApplication::topLevelWidgets()) {
        if (auto *po = qobject_cast<QVX_MainWindow *>(poWidget))
            poWindow = po;
    }
    if (poWindow && qvxwait::bStartupReturned(poWindow) && poWindow->isVisible() && poWindow->poGetProject()->bIsOpen() && !g_poReady) {
        g_poReady = poWindow;
        QTimer::singleShot(0, poWindow, [poWindow]() { g_fnOnReady(poWindow); });
    }
}

// The preview has no preview data of an imported file and asks whether the
// engine computes them; the user declines, as the imports are the point here.
void vDeclinePreviewQuestion()
{
    auto *poAnswer = new QVX_DialogAnswerer(
        QStringLiteral("QVX_DlgDoNotAskAgainMessageBox"),
        [](QWidget *poBox) { return QVX_DialogAnswerer::bClick(poBox, QDialogButtonBox::No); }, 60000);
    poAnswer->setParent(qApp);
}

bool bIsPreviewQuestion(QWidget *poBox)
{
    return poBox->windowTitle() == QLatin1String("No preview data available");
}

void vOnApplication()
{
    vDeclinePreviewQuestion();
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, &vPoll);
    poTimer->start(10);
    if (g_fnOnStart)
        g_fnOnStart();
}

int lRun(const QString &sRow, const QStringList &lsArgs)
{
    g_sRow = sRow;
    g_poReady = nullptr;
    std::printf("row: %s\n", qPrintable(sRow));
    std::fflush(stdout);
    QSettings oStore(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
    oStore.clear();
    oStore.setValue("ShowStartDlg", 0);
    oStore.setValue("ShowProjectWelcomeDlg", 0);
    oStore.setValue("ProjectFileSave", 0);
    oStore.setValue("UserFileSave", 0);
    oStore.sync();
    return lRunQuvex6(lsArgs);
}

// Runs the event loop until fnDone holds and no modal dialog is open, or
// the bound is over (a stuck import is then a failure, not a hang).
bool bWaitFor(const std::function<bool()> &fnDone, int lBoundMs = 60000)
{
    return qvxwait::bUntilNoModal(fnDone, lBoundMs);
}

// Answers the import-parameter dialog: checks its title, saves its picture,
// sets the given fields and presses OK.
QVX_DialogAnswerer *poAnswerSetup(const QString &sShot, const QList<QPair<QString, QVariant>> &loFields,
                                  bool *pbSeen)
{
    auto *poAnswer = new QVX_DialogAnswerer(
        QStringLiteral("QVX_DlgEngineCallback"),
        [sShot, loFields, pbSeen](QWidget *poDialog) {
            *pbSeen = poDialog->windowTitle() == QLatin1String("Basic file setup");
            for (const auto &oField : loFields)
                if (!QVX_DialogAnswerer::bSetField(poDialog, oField.first, oField.second))
                    return false;
            if (!sShot.isEmpty())
                poDialog->grab().save(g_sShots + "/quvex6_import_" + sShot + ".png");
            return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
        },
        30000);
    poAnswer->setParent(qApp);
    return poAnswer;
}

// The analog file channels the import made of sPath, in file order.
QVector<QVX_FileAIChannel *> voImported(const QString &sPath)
{
    QVector<QVX_FileAIChannel *> vo;
    QVX_File *poFile = QVX_Settings::poGetInstance()->poFindFileStorage(sPath);
    if (!poFile)
        return vo;
    // A removed channel leaves an empty slot.
    for (QVX_FileChannel *poChannel : poFile->voGetChannels())
        if (QVX_FileAIChannel *poAI = poChannel ? poChannel->poGetFileAIChannel() : nullptr)
            vo.append(poAI);
    return vo;
}

// Every sample of the channel as the program reads it: raw values for
// integer data, the stored values for floating-point data.
QVector<double> adRead(QVX_FileAIChannel *poChannel, int32_t *plSampleType)
{
    QVector<double> ad;
    QVX_File *poFile = poChannel->poGetFile();
    QVX_DataAccessInterface oReader(QVX_Settings::poGetInstance()->poGetEngine());
    oReader.selectAnalogChannel(poChannel->lGetIndexInFile());
    const int64_t llLength = poChannel->qwGetLen(false);
    while (ad.size() < llLength) {
        if (oReader.readDataBlock(poFile, static_cast<uint64_t>(ad.size())) != 0)
            break;
        const ST_QVXE_BLOCKRESULT &roResult = oReader.roGetResult();
        const void *pv = roResult.apvAData[oReader.selectedChannelPos(0)];
        const int64_t llCount = std::min<int64_t>(poFile->dwGetMaxBlockSize(), llLength - ad.size());
        *plSampleType = roResult.lSampleType;
        for (int64_t k = 0; pv && k < llCount; ++k) {
            switch (roResult.lSampleType) {
            case QVXE_SAMPLES_INT16: ad.append(static_cast<const int16_t *>(pv)[k]); break;
            case QVXE_SAMPLES_INT32: ad.append(static_cast<const int32_t *>(pv)[k]); break;
            default: ad.append(static_cast<const double *>(pv)[k]); break;
            }
        }
        oReader.freeCurrentBlock(poFile, false);
        if (llCount <= 0 || !pv)
            break;
    }
    return ad;
}

// The channel's samples in volts, for comparison with values of a file.
QVector<double> adVolts(QVX_FileAIChannel *poChannel)
{
    int32_t lType = QVXE_SAMPLES_NONE;
    QVector<double> ad = adRead(poChannel, &lType);
    if (lType == QVXE_SAMPLES_DOUBLE)
        return ad;
    const double dStep = poChannel->lGetRangeMax() / 1000.0 / poChannel->dwGetMaxRawValue(false);
    for (double &d : ad)
        d *= dStep;
    return ad;
}

// The first index where the two differ by more than dTolerance; -1 when
// they agree in length and value.
int lFirstMismatch(const QVector<double> &adGot, const QVector<double> &adWant, double dTolerance)
{
    if (adGot.size() != adWant.size())
        return std::min(adGot.size(), adWant.size());
    for (int i = 0; i < adGot.size(); ++i)
        if (std::fabs(adGot[i] - adWant[i]) > dTolerance)
            return i;
    return -1;
}

// The time axis follows the rate: sample k at k / rate seconds.
void vCheckTimeAxis(QVX_FileAIChannel *poChannel, double dRate)
{
    vCheck(poChannel->dGetSampleRate(false) == dRate,
           QString("sample rate %1, not %2").arg(poChannel->dGetSampleRate(false)).arg(dRate));
    for (const int64_t k : {int64_t(0), int64_t(1), int64_t(999)}) {
        const double dTime = poChannel->dGetSampleTime(k);
        // The program keeps times in microseconds.
        vCheck(std::fabs(dTime - k * 1e6 / dRate) < 1e-6, QString("sample %1 at %2 us").arg(k).arg(dTime));
    }
}

// Shows the channels in the first analog display, as the channel panel
// would, and saves the window.
void vShowAndShoot(QWidget *poWindow, const QVector<QVX_FileAIChannel *> &voChannels, const QString &sShot)
{
    std::vector<QVX_Channel *> vo(voChannels.begin(), voChannels.end());
    poWindow->resize(1400, 900);
    if (QVX_BaseDisplay *poDisplay = QVX_DisplayControl::poGetInstance()->getAnalogDisplay(0)) {
        poDisplay->slAddChannels(&vo);
        // The picture shows the curves once the display's pass is done.
        vCheck(bWaitFor([poDisplay] {
                   return !poDisplay->poControl->bBusy && QVX_JobControl::poGetInstance()->bAllJobsReady();
               }) && qvxwait::bQueuedRoundTrip(poDisplay),
               "the display's pass for " + sShot + " did not end");
    }
    poWindow->grab().save(g_sShots + "/quvex6_import_" + sShot + ".png");
}

// A 1-channel 16-bit WAVE file of a 50 Hz sine at 1 kHz, made by sox, with
// its samples read back by Python's wave module.
void vWaveOnCommandLine()
{
    const QString sWave = g_sDir + "/files/tone.wav";
    if (QProcess::execute("sox", {"-n", "-r", "1000", "-b", "16", "-c", "1", sWave, "synth", "1", "sine", "50"})
        != 0) {
        vCheck(false, "sox did not make the WAVE file (tools/deps.sh installs it)");
        return;
    }
    const QVector<double> adWant = adNumbers(abPython(
        "import wave,struct\n"
        "w=wave.open('" + sWave + "')\n"
        "assert (w.getnchannels(),w.getsampwidth(),w.getframerate())==(1,2,1000)\n"
        "n=w.getnframes()\n"
        "print('\\n'.join(str(v) for v in struct.unpack('<%dh'%n,w.readframes(n))))\n"));
    static bool s_bSeen = false;
    static bool s_bAsked = false;
    g_fnOnStart = [] {
        poAnswerSetup("wave_dialog", {}, &s_bSeen);
        // No question about existing channels at the first import.
        auto *poQuestion = new QVX_DialogAnswerer(
            "QMessageBox",
            [](QWidget *poBox) {
                s_bAsked = s_bAsked || !bIsPreviewQuestion(poBox);
                return QVX_DialogAnswerer::bClick(poBox, QDialogButtonBox::No);
            },
            30000);
        poQuestion->setParent(qApp);
    };
    g_fnOnReady = [sWave, adWant](QVX_MainWindow *poWindow) {
        const bool bDone = bWaitFor([sWave] { return !voImported(sWave).isEmpty(); });
        vCheck(bDone, "no channel was imported");
        vCheck(s_bSeen, "the \"Basic file setup\" dialog was not shown");
        vCheck(!s_bAsked, "a message box was shown at the first import");
        const QVector<QVX_FileAIChannel *> voChannels = voImported(sWave);
        vCheck(voChannels.size() == 1, QString("%1 channels").arg(voChannels.size()));
        if (voChannels.size() == 1) {
            QVX_FileAIChannel *poChannel = voChannels[0];
            // Its name is the card's first input's: the import makes it unique.
            vCheck(poChannel->sGetName() != QLatin1String("AI-Ch0") && poChannel->sGetName().startsWith("AI-Ch0"),
                   "channel name " + poChannel->sGetName());
            int32_t lType = QVXE_SAMPLES_NONE;
            const QVector<double> adGot = adRead(poChannel, &lType);
            vCheck(lType == QVXE_SAMPLES_INT16, QString("sample type %1").arg(lType));
            vCheck(adWant.size() == 1000, QString("Python read %1 samples").arg(adWant.size()));
            const int lAt = lFirstMismatch(adGot, adWant, 0.0);
            vCheck(lAt < 0, QString("sample %1 differs from Python's reading").arg(lAt));
            vCheckTimeAxis(poChannel, 1000.0);
            vShowAndShoot(poWindow, voChannels, "wave_display");
        }
        poWindow->close();
    };
    const int lResult = lRun("WAVE on the command line", {"-sn100000", sWave});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
}

// A header-less file of 16-bit samples named on the command line; the
// dialog is told the layout (one channel, 2 kHz).
void vBinaryOnCommandLine()
{
    const QString sBin = g_sDir + "/files/ramp.bin";
    const QVector<double> adWant = adNumbers(abPython(
        "import struct\n"
        "v=[((i*37)%2000)-1000 for i in range(1000)]\n"
        "open('" + sBin + "','wb').write(struct.pack('<1000h',*v))\n"
        "d=open('" + sBin + "','rb').read()\n"
        "print('\\n'.join(str(x) for x in struct.unpack('<%dh'%(len(d)//2),d)))\n"));
    static bool s_bSeen = false;
    g_fnOnStart = [] {
        poAnswerSetup("binary_dialog",
                      {{"poSpinBoxAnalogChannels", 1}, {"poClkComboSpinBoxSamplerate", 2000.0},
                       {"poComboBoxResolution", "16 Bit"}},
                      &s_bSeen);
    };
    g_fnOnReady = [sBin, adWant](QVX_MainWindow *poWindow) {
        vCheck(bWaitFor([sBin] { return !voImported(sBin).isEmpty(); }), "no channel was imported");
        vCheck(s_bSeen, "the \"Basic file setup\" dialog was not shown");
        const QVector<QVX_FileAIChannel *> voChannels = voImported(sBin);
        vCheck(voChannels.size() == 1, QString("%1 channels").arg(voChannels.size()));
        if (voChannels.size() == 1) {
            int32_t lType = QVXE_SAMPLES_NONE;
            const int lAt = lFirstMismatch(adRead(voChannels[0], &lType), adWant, 0.0);
            vCheck(lAt < 0, QString("sample %1 differs from Python's reading").arg(lAt));
            vCheckTimeAxis(voChannels[0], 2000.0);
        }
        poWindow->close();
    };
    const int lResult = lRun("pure binary on the command line", {"-sn100000", sBin});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
}

// Two columns of 1 000 rows through "File" -> "Import" -> "ASCII", checked
// against Python's csv module.
void vCsvThroughTheMenu()
{
    const QString sCsv = g_sDir + "/files/two.csv";
    const QByteArray abWant = abPython(
        "import csv,math\n"
        "with open('" + sCsv + "','w',newline='') as f:\n"
        "    w=csv.writer(f)\n"
        "    for i in range(1000): w.writerow(['%.4f'%(0.5*math.sin(2*math.pi*i/100)),'%.4f'%((i%50)/50.0)])\n"
        "rows=list(csv.reader(open('" + sCsv + "')))\n"
        "print('\\n'.join(r[0] for r in rows)); print('---'); print('\\n'.join(r[1] for r in rows))\n");
    const int iSplit = abWant.indexOf("---");
    const QVector<double> adFirst = adNumbers(abWant.left(iSplit));
    const QVector<double> adSecond = adNumbers(abWant.mid(iSplit + 3));
    static bool s_bSeen = false;
    g_fnOnStart = nullptr;
    g_fnOnReady = [sCsv, adFirst, adSecond](QVX_MainWindow *poWindow) {
        QVX_DialogAnswerer oChoose("QFileDialog", QVX_DialogAnswerer::actSelectFile(sCsv), 30000);
        std::unique_ptr<QVX_DialogAnswerer> poSetup(poAnswerSetup("", {}, &s_bSeen));
        poWindow->poActImportASCIIData->trigger();
        vCheck(oChoose.bAnswered(), "file dialog: " + oChoose.sGetFailure());
        vCheck(bWaitFor([sCsv] { return !voImported(sCsv).isEmpty(); }), "no channel was imported");
        vCheck(s_bSeen, "the \"Basic file setup\" dialog was not shown");
        const QVector<QVX_FileAIChannel *> voChannels = voImported(sCsv);
        vCheck(voChannels.size() == 2, QString("%1 channels").arg(voChannels.size()));
        if (voChannels.size() == 2) {
            int lColumn = 0;
            for (const QVector<double> *padWant : {&adFirst, &adSecond}) {
                QVX_FileAIChannel *poChannel = voChannels[lColumn++];
                // Within one step of the stored resolution.
                const double dStep = poChannel->lGetRangeMax() / 1000.0 / std::max(1u, poChannel->dwGetMaxRawValue(false));
                const int lAt = lFirstMismatch(adVolts(poChannel), *padWant, dStep + 1e-9);
                vCheck(lAt < 0, QString("column %1: value %2 differs from Python's reading").arg(lColumn).arg(lAt));
                vCheck(poChannel->qwGetLen(false) == 1000, QString("length %1").arg(poChannel->qwGetLen(false)));
            }
            vShowAndShoot(poWindow, voChannels, "csv_display");
        }
        poWindow->close();
    };
    const int lResult = lRun("CSV through File, Import, ASCII", {"-sn100000"});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
}

// What numpy writes with a title line: "time,a,b", then 2000 rows of a
// time column at 10 kHz and two value columns in scientific notation,
// through "File" -> "Import" -> "ASCII" with the dialog's guesses taken as
// they are: two channels of 2000 samples at 10 kHz, the first at t = 0,
// every row in its place up to the last, within a range that holds them.
void vNumpyCsvThroughTheMenu()
{
    const QString sCsv = g_sDir + "/files/numpy.csv";
    QProcess oPython;
    oPython.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"),
                   "import numpy as np\n"
                   "t=np.arange(2000)/10000.0\n"
                   "a=2.5*np.sin(2*np.pi*50*t)\n"
                   "b=0.25*np.cos(2*np.pi*100*t)+0.1\n"
                   "np.savetxt('" + sCsv + "',np.column_stack([t,a,b]),delimiter=',',header='time,a,b',comments='')\n"
                   "d=np.loadtxt('" + sCsv + "',delimiter=',',skiprows=1)\n"
                   "print('\\n'.join(repr(x) for x in d[:,1])); print('---'); print('\\n'.join(repr(x) for x in d[:,2]))\n"});
    if (!oPython.waitForFinished(60000) || oPython.exitCode() != 0) {
        vCheck(false, "numpy: " + QString::fromLocal8Bit(oPython.readAllStandardError()));
        return;
    }
    const QByteArray abWant = oPython.readAllStandardOutput();
    const int iSplit = abWant.indexOf("---");
    const QVector<double> adFirst = adNumbers(abWant.left(iSplit));
    const QVector<double> adSecond = adNumbers(abWant.mid(iSplit + 3));
    static bool s_bSeen = false;
    g_fnOnStart = nullptr;
    g_fnOnReady = [sCsv, adFirst, adSecond](QVX_MainWindow *poWindow) {
        QVX_DialogAnswerer oChoose("QFileDialog", QVX_DialogAnswerer::actSelectFile(sCsv), 30000);
        std::unique_ptr<QVX_DialogAnswerer> poSetup(poAnswerSetup("numpy_dialog", {}, &s_bSeen));
        poWindow->poActImportASCIIData->trigger();
        vCheck(oChoose.bAnswered(), "file dialog: " + oChoose.sGetFailure());
        vCheck(bWaitFor([sCsv] { return !voImported(sCsv).isEmpty(); }), "no channel was imported");
        vCheck(s_bSeen, "the \"Basic file setup\" dialog was not shown");
        const QVector<QVX_FileAIChannel *> voChannels = voImported(sCsv);
        vCheck(voChannels.size() == 2, QString("%1 channels (the time column is none)").arg(voChannels.size()));
        if (voChannels.size() == 2) {
            int lColumn = 0;
            for (const QVector<double> *padWant : {&adFirst, &adSecond}) {
                QVX_FileAIChannel *poChannel = voChannels[lColumn++];
                vCheck(poChannel->qwGetLen(false) == 2000, QString("length %1").arg(poChannel->qwGetLen(false)));
                vCheckTimeAxis(poChannel, 10000.0);
                const double dMax = *std::max_element(padWant->begin(), padWant->end());
                const double dMin = *std::min_element(padWant->begin(), padWant->end());
                vCheck(poChannel->lGetRangeMax() >= dMax * 1000 && poChannel->lGetRangeMin() <= dMin * 1000,
                       QString("range %1 .. %2 mV").arg(poChannel->lGetRangeMin()).arg(poChannel->lGetRangeMax()));
                const double dStep = poChannel->lGetRangeMax() / 1000.0 / std::max(1u, poChannel->dwGetMaxRawValue(false));
                const int lAt = lFirstMismatch(adVolts(poChannel), *padWant, dStep + 1e-9);
                vCheck(lAt < 0, QString("column %1: row %2 differs from numpy's reading").arg(lColumn).arg(lAt));
            }
            vShowAndShoot(poWindow, voChannels, "numpy_display");
        }
        poWindow->close();
    };
    const int lResult = lRun("numpy CSV through File, Import, ASCII", {"-sn100000"});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
}

// A ".wav" that holds text: the import says why in a critical box with the
// engine's code and makes no channel.
void vBrokenWave()
{
    const QString sBroken = g_sDir + "/files/broken.wav";
    QFile oFile(sBroken);
    if (oFile.open(QIODevice::WriteOnly))
        oFile.write("RIFF? these are no samples\n");
    oFile.close();
    static QString s_sText;
    static QMessageBox::Icon s_eIcon = QMessageBox::NoIcon;
    g_fnOnStart = [] {
        auto *poBox = new QVX_DialogAnswerer(
            "QMessageBox",
            [](QWidget *poDialog) {
                auto *po = qobject_cast<QMessageBox *>(poDialog);
                s_sText = po->text();
                s_eIcon = po->icon();
                return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
            },
            30000);
        poBox->setParent(qApp);
    };
    g_fnOnReady = [sBroken](QVX_MainWindow *poWindow) {
        vCheck(bWaitFor([] { return !s_sText.isEmpty(); }), "no box was shown");
        vCheck(s_eIcon == QMessageBox::Critical, "the box is not critical");
        vCheck(s_sText.contains("(0x"), "the box names no engine code: " + s_sText);
        vCheck(voImported(sBroken).isEmpty(), "channels were made of a broken file");
        poWindow->close();
    };
    const int lResult = lRun("broken WAVE", {"-sn100000", sBroken});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
}

// A file of no data kind is not dropped without a word: the status bar
// names it and why.
void vUnknownKind()
{
    const QString sNotes = g_sDir + "/files/notes.xyz";
    QFile oFile(sNotes);
    if (oFile.open(QIODevice::WriteOnly))
        oFile.write("notes\n");
    oFile.close();
    g_fnOnStart = nullptr;
    g_fnOnReady = [sNotes](QVX_MainWindow *poWindow) {
        const QString sLine = poWindow->statusBar()->currentMessage();
        vCheck(sLine.contains(sNotes) && sLine.contains("not a data file"), "status bar: " + sLine);
        poWindow->close();
    };
    const int lResult = lRun("file of no data kind", {"-sn100000", sNotes});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
}

// A header-less WAVE file among a setup's imported files: loading the
// setup reads it again, through the same "Basic file setup" question, and
// the channel comes back; a stored import whose file has gone says so with
// the import's own message.
void vWaveInSetup()
{
    const QString sWave = g_sDir + "/files/stored.wav";
    const QString sSetup = g_sDir + "/files/stored.qvxcfg";
    abPython("import wave,struct\n"
             "w=wave.open('" + sWave + "','wb'); w.setnchannels(1); w.setsampwidth(2); w.setframerate(2000)\n"
             "w.writeframes(struct.pack('<500h',*[(i*13)%900-450 for i in range(500)])); w.close()\n");
    static bool s_bSeen = false;
    static QString s_sBox;
    // Records the text of the next message box and closes it.
    const auto poWatchBox = [](int lBoundMs) {
        s_sBox.clear();
        auto *poBox = new QVX_DialogAnswerer(
            "QMessageBox",
            [](QWidget *poDialog) {
                s_sBox = qobject_cast<QMessageBox *>(poDialog)->text();
                return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
            },
            lBoundMs);
        poBox->setParent(qApp);
        return poBox;
    };
    g_fnOnStart = [] { poAnswerSetup(QString(), {}, &s_bSeen); };
    g_fnOnReady = [sWave, sSetup, poWatchBox](QVX_MainWindow *poWindow) {
        vCheck(bWaitFor([sWave] { return voImported(sWave).size() == 1; }), "the WAVE file was not imported");
        const QString sName = voImported(sWave).isEmpty() ? QString() : voImported(sWave).at(0)->sGetName();
        poWindow->vWriteSetupFile(sSetup, false);

        s_bSeen = false;
        poAnswerSetup(QString(), {}, &s_bSeen);
        QVX_DialogAnswerer *poBox = poWatchBox(2000);
        poWindow->vLoadSetupFile(sSetup, false);
        vCheck(bWaitFor([sWave] { return voImported(sWave).size() == 1; }, 10000),
               "the setup's WAVE file was not read again: " + s_sBox);
        vCheck(s_bSeen, "the \"Basic file setup\" dialog was not shown for the setup's file");
        vCheck(s_sBox.isEmpty(), "box: " + s_sBox);
        vCheck(!voImported(sWave).isEmpty() && voImported(sWave).at(0)->sGetName() == sName,
               "the channel did not come back as " + sName);
        delete poBox;

        // The file has gone: the import's own message names it.
        QFile::rename(sWave, sWave + ".away");
        poBox = poWatchBox(30000);
        poWindow->vLoadSetupFile(sSetup, false);
        vCheck(bWaitFor([] { return !s_sBox.isEmpty(); }, 10000), "no box for the missing file");
        vCheck(s_sBox.contains(sWave) && s_sBox.contains("file not found"), "box: " + s_sBox);
        vCheck(voImported(sWave).isEmpty(), "channels of a missing file");
        delete poBox;
        QFile::rename(sWave + ".away", sWave);
        poWindow->close();
    };
    const int lResult = lRun("WAVE in a setup", {"-sn100000", sWave});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
}
// The entries of the open "Basic file setup" dialog a user sees, by object
// name, in the dialog's own order.
QStringList lsShownEntries(QVX_DlgEngineCallback *poDlg)
{
    QStringList ls;
    const QList<QWidget *> loEntries = {
        static_cast<QWidget *>(poDlg->poGroupBoxTimeBasedChannels), poDlg->poSpinBoxAnalogChannels, poDlg->poSpinBoxDigitalChannels,
        poDlg->poGroupBoxFrequencyBasedChannels, poDlg->poSpinBoxFFTChannels, poDlg->poComboSpinBoxLength,
        poDlg->poComboSpinBoxSegment, poDlg->poComboSpinBoxPost, poDlg->poComboSpinBoxTrigDelay,
        poDlg->poClkComboSpinBoxSamplerate, poDlg->poComboBoxResolution, poDlg->poSpinBoxMaxADCValue,
        poDlg->poComboBoxCoding, poDlg->poComboBoxSorting, poDlg->poPrefixSpinBoxLevelMax,
        poDlg->poPrefixSpinBoxLevelMin, poDlg->poComboBoxFFTUnit, poDlg->poGroupBoxASCII, poDlg->poGroupBoxFlags};
    for (QWidget *po : loEntries)
        if (po->isVisible())
            ls.append(po->objectName());
    return ls;
}

// Chooses sPath in the file dialog of the window's import command and waits
// until the import is over (no modal dialog left).
void vImportThroughMenu(QAction *poCommand, const QString &sPath)
{
    QVX_DialogAnswerer oChoose("QFileDialog", QVX_DialogAnswerer::actSelectFile(sPath), 30000);
    poCommand->trigger();
    vCheck(oChoose.bAnswered(), "file dialog: " + oChoose.sGetFailure());
    bWaitFor([] { return true; });
}

// Three ';'-separated columns of 400 rows without a header, written by
// Python, through "File" -> "Import" -> "ASCII": the dialog shows the
// entries of an ASCII question with the reader's guesses; cancelled, the
// import says it was aborted and makes no channel.
void vAsciiPresetsAndCancel()
{
    const QString sText = g_sDir + "/files/plain.txt";
    abPython("with open('" + sText + "','w',newline='\\n') as f:\n"
             "    for i in range(400): f.write('%.3f;%.3f;%.3f\\n'%(i/400.0,-i/800.0,(i%7)/10.0))\n");
    struct Seen
    {
        bool bSeen = false;
        QStringList lsShown;
        QStringList lsPresets;
        QString sBox;
    };
    static Seen s_o;
    g_fnOnStart = nullptr;
    g_fnOnReady = [sText](QVX_MainWindow *poWindow) {
        QVX_DialogAnswerer oSetup(
            QStringLiteral("QVX_DlgEngineCallback"),
            [](QWidget *poDialog) {
                auto *poDlg = qobject_cast<QVX_DlgEngineCallback *>(poDialog);
                s_o.bSeen = poDlg != nullptr;
                if (!poDlg)
                    return false;
                s_o.lsShown = lsShownEntries(poDlg);
                s_o.lsPresets = QStringList{
                    QString::number(poDlg->poGroupBoxTimeBasedChannels->isChecked()),
                    QString::number(poDlg->poSpinBoxAnalogChannels->value()),
                    QString::number(poDlg->poSpinBoxDigitalChannels->value()),
                    QString::number(poDlg->poComboSpinBoxLength->llGetValue()),
                    QString::number(poDlg->poComboSpinBoxPost->llGetValue()),
                    QString::number(poDlg->poClkComboSpinBoxSamplerate->dGetValue(), 'f', 0),
                    poDlg->poComboBoxResolution->currentText(),
                    QString::number(poDlg->poSpinBoxMaxADCValue->value()),
                    QString::number(poDlg->poPrefixSpinBoxLevelMax->dGetValue()),
                    QString::number(poDlg->poPrefixSpinBoxLevelMin->dGetValue()),
                    poDlg->poComboBoxASCIIValue->currentText(),
                    poDlg->poComboBoxASCIIColumn->currentText(),
                    poDlg->poComboBoxASCIIFormat->currentText(),
                    poDlg->poComboBoxASCIINewline->currentText(),
                    QString::number(poDlg->poSpinBoxASCIILineSkip->value())};
                poDialog->grab().save(g_sShots + "/quvex6_import_ascii_dialog.png");
                return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Cancel);
            },
            30000);
        QVX_DialogAnswerer oBox(
            QStringLiteral("QMessageBox"),
            [](QWidget *poDialog) {
                if (!bIsPreviewQuestion(poDialog))
                    s_o.sBox = qobject_cast<QMessageBox *>(poDialog)->text();
                return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
            },
            30000);
        vImportThroughMenu(poWindow->poActImportASCIIData, sText);
        vCheck(s_o.bSeen, "the \"Basic file setup\" dialog was not shown");
        const QStringList lsWant = {"poGroupBoxTimeBasedChannels", "poSpinBoxAnalogChannels",
                                    "poSpinBoxDigitalChannels", "poGroupBoxFrequencyBasedChannels",
                                    "poSpinBoxFFTChannels", "poComboSpinBoxLength", "poComboSpinBoxSegment",
                                    "poComboSpinBoxPost", "poComboSpinBoxTrigDelay",
                                    "poClkComboSpinBoxSamplerate", "poComboBoxResolution", "poSpinBoxMaxADCValue",
                                    "poPrefixSpinBoxLevelMax", "poPrefixSpinBoxLevelMin", "poComboBoxFFTUnit",
                                    "poGroupBoxASCII", "poGroupBoxFlags"};
        vCheck(s_o.lsShown == lsWant, "shown: " + s_o.lsShown.join(", "));
        // Time-based group ticked, 3 analog and no digital channels, the 400
        // rows as length and half of them after the trigger, 1 MHz, 16 bits
        // of 32768 steps over +-1 V, and the file's own layout.
        const QStringList lsPresets = {"1", "3", "0", "400", "200", "1000000", "16 Bit", "32768", "1", "-1",
                                       "Y", "Separated by semicolon", "12.34 (dot)", "Line feed (\\n)", "0"};
        vCheck(s_o.lsPresets == lsPresets, "presets: " + s_o.lsPresets.join(" | "));
        vCheck(bWaitFor([] { return !s_o.sBox.isEmpty(); }, 10000), "no box after the cancelled import");
        vCheck(s_o.sBox.contains("aborted opening file"), "box: " + s_o.sBox);
        vCheck(voImported(sText).isEmpty(), "a cancelled import made channels");
        poWindow->close();
    };
    const int lResult = lRun("ASCII presets and a cancelled import", {"-sn100000"});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
}

// 16-bit samples of numpy, line by line, through "File" -> "Import" ->
// "Pure Binary": each channel holds the column of numpy.fromfile reshaped
// to one column per channel, taken in the order the channel sorting names
// (card order reorders 4, 8 or 16 channels only).
void vPureBinaryOrders()
{
    struct Row
    {
        int lChannels;
        const char *pszSorting;
        const char *pszColumns;  // column of the file line for channel 0, 1, ...
    };
    const Row aoRows[] = {
        {2, "Linear (0, 1, 2, 3)", "[0,1]"},
        {4, "Linear (0, 1, 2, 3)", "[0,1,2,3]"},
        {4, "Alternating (0, 2, 1, 3)", "[0,2,1,3]"},
    };
    int lRow = 0;
    for (const Row &roRow : aoRows) {
        const QString sBin = g_sDir + QString("/files/lines%1.bin").arg(lRow++);
        const QString sChannels = QString::number(roRow.lChannels);
        const QByteArray abWant = abPython(
            "import numpy as np\n"
            "n=" + sChannels + "\n"
            "i=np.arange(1000*n)\n"
            "np.asarray(((i*37)%4001)-2000+(i%n)*5000,dtype='<i2').tofile('" + sBin + "')\n"
            "a=np.fromfile('" + sBin + "',dtype='<i2').reshape(-1,n)\n"
            "print('\\n=\\n'.join('\\n'.join(str(v) for v in a[:,c]) for c in " + roRow.pszColumns + "))\n",
            QStringLiteral("/usr/bin/python3"));
        QVector<QVector<double>> vadWant;
        for (const QByteArray &ab : abWant.split('='))
            if (!ab.trimmed().isEmpty())
                vadWant.append(adNumbers(ab));
        static bool s_bSeen = false;
        static QString s_sHelp;
        s_bSeen = false;
        const QString sSorting = QString::fromLatin1(roRow.pszSorting);
        g_fnOnStart = nullptr;
        g_fnOnReady = [sBin, sSorting, roRow, vadWant](QVX_MainWindow *poWindow) {
            QVX_DialogAnswerer oSetup(
                QStringLiteral("QVX_DlgEngineCallback"),
                [roRow, sSorting](QWidget *poDialog) {
                    auto *poDlg = qobject_cast<QVX_DlgEngineCallback *>(poDialog);
                    s_bSeen = poDlg && poDlg->windowTitle() == QLatin1String("Basic file setup");
                    if (!poDlg)
                        return false;
                    s_sHelp = poDlg->sHelpDocument;
                    const QList<QPair<QString, QVariant>> loFields = {
                        {"poSpinBoxAnalogChannels", roRow.lChannels}, {"poComboBoxResolution", "16 Bit"},
                        {"poComboBoxCoding", "Two's complement"}, {"poComboBoxSorting", sSorting},
                        {"poClkComboSpinBoxSamplerate", 1000000.0}};
                    for (const auto &oField : loFields)
                        if (!QVX_DialogAnswerer::bSetField(poDialog, oField.first, oField.second))
                            return false;
                    if (poDlg->poComboBoxSorting->currentText() != sSorting)
                        return false;
                    return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
                },
                30000);
            // No box: an error of the import would name itself here.
            static QString s_sBox;
            s_sBox.clear();
            QVX_DialogAnswerer oBox(
                QStringLiteral("QMessageBox"),
                [](QWidget *poDialog) {
                    if (!bIsPreviewQuestion(poDialog))
                        s_sBox = qobject_cast<QMessageBox *>(poDialog)->text();
                    return QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
                },
                30000);
            vImportThroughMenu(poWindow->poActImportPureBinaryData, sBin);
            vCheck(oSetup.bAnswered(), "setup dialog: " + oSetup.sGetFailure());
            vCheck(s_sBox.isEmpty(), "box: " + s_sBox);
            vCheck(s_bSeen, "the \"Basic file setup\" dialog was not shown");
            vCheck(s_sHelp == QLatin1String("enginecallback.html"), "help page " + s_sHelp);
            vCheck(bWaitFor([sBin] { return !voImported(sBin).isEmpty(); }), "no channel was imported");
            const QVector<QVX_FileAIChannel *> voChannels = voImported(sBin);
            vCheck(voChannels.size() == roRow.lChannels && vadWant.size() == roRow.lChannels,
                   QString("%1 channels, numpy %2").arg(voChannels.size()).arg(vadWant.size()));
            for (int c = 0; c < voChannels.size() && c < vadWant.size(); ++c) {
                int32_t lType = QVXE_SAMPLES_NONE;
                const int lAt = lFirstMismatch(adRead(voChannels[c], &lType), vadWant[c], 0.0);
                vCheck(lAt < 0, QString("channel %1: sample %2 differs from numpy's").arg(c).arg(lAt));
            }
            if (!voChannels.isEmpty())
                vCheckTimeAxis(voChannels[0], 1000000.0);
            poWindow->close();
        };
        const int lResult = lRun(QString("pure binary, %1 channels, %2").arg(roRow.lChannels).arg(sSorting),
                                 {"-sn100000"});
        vCheck(lResult == 0, QString("exit code %1").arg(lResult));
    }
}

// A 2-channel WAVE file of Python's wave module (no text header) through
// "File" -> "Import" -> "WAVE": the dialog asks only for the levels and the
// channel sorting, OK at once; Max 2 V and Min -2 V become the channels'
// range, the samples stay Python's.
void vWaveLevels()
{
    const QString sWave = g_sDir + "/files/stereo.wav";
    const QByteArray abWant = abPython(
        "import wave,struct\n"
        "v=[((i*53)%3000)-1500 for i in range(1600)]\n"
        "w=wave.open('" + sWave + "','wb'); w.setnchannels(2); w.setsampwidth(2); w.setframerate(8000)\n"
        "w.writeframes(struct.pack('<1600h',*v)); w.close()\n"
        "r=wave.open('" + sWave + "'); n=r.getnframes(); s=struct.unpack('<%dh'%(2*n),r.readframes(n))\n"
        "print('\\n'.join(str(x) for x in s[0::2])); print('---'); print('\\n'.join(str(x) for x in s[1::2]))\n");
    const int iSplit = abWant.indexOf("---");
    const QVector<QVector<double>> vadWant = {adNumbers(abWant.left(iSplit)), adNumbers(abWant.mid(iSplit + 3))};
    static bool s_bSeen = false;
    static bool s_bOkAtOnce = false;
    static QStringList s_lsShown;
    static QString s_sSorting;
    g_fnOnStart = nullptr;
    g_fnOnReady = [sWave, vadWant](QVX_MainWindow *poWindow) {
        QVX_DialogAnswerer oSetup(
            QStringLiteral("QVX_DlgEngineCallback"),
            [](QWidget *poDialog) {
                auto *poDlg = qobject_cast<QVX_DlgEngineCallback *>(poDialog);
                s_bSeen = poDlg != nullptr;
                if (!poDlg)
                    return false;
                s_lsShown = lsShownEntries(poDlg);
                s_sSorting = poDlg->poComboBoxSorting->currentText();
                s_bOkAtOnce = poDlg->poButtonBox->button(QDialogButtonBox::Ok)->isEnabled();
                poDialog->grab().save(g_sShots + "/quvex6_import_wavelevels_dialog.png");
                return QVX_DialogAnswerer::bSetField(poDialog, "poPrefixSpinBoxLevelMax", 2.0)
                       && QVX_DialogAnswerer::bSetField(poDialog, "poPrefixSpinBoxLevelMin", -2.0)
                       && QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
            },
            30000);
        vImportThroughMenu(poWindow->poActImportWaveData, sWave);
        vCheck(oSetup.bAnswered(), "setup dialog: " + oSetup.sGetFailure());
        vCheck(s_bSeen, "the \"Basic file setup\" dialog was not shown");
        vCheck(s_lsShown == QStringList({"poComboBoxSorting", "poPrefixSpinBoxLevelMax", "poPrefixSpinBoxLevelMin"}),
               "shown: " + s_lsShown.join(", "));
        vCheck(s_bOkAtOnce, "OK was not enabled at once");
        // The order the reader takes the frames in, not an empty choice.
        vCheck(s_sSorting == "Linear (0, 1, 2, 3)", "\"Channel sorting\" opened with \"" + s_sSorting + "\"");
        vCheck(bWaitFor([sWave] { return !voImported(sWave).isEmpty(); }), "no channel was imported");
        const QVector<QVX_FileAIChannel *> voChannels = voImported(sWave);
        vCheck(voChannels.size() == 2, QString("%1 channels").arg(voChannels.size()));
        for (int c = 0; c < voChannels.size() && c < 2; ++c) {
            QVX_FileAIChannel *poChannel = voChannels[c];
            vCheck(poChannel->lGetRangeMax() == 2000 && poChannel->lGetRangeMin() == -2000,
                   QString("channel %1: range %2 .. %3 mV")
                       .arg(c)
                       .arg(poChannel->lGetRangeMin())
                       .arg(poChannel->lGetRangeMax()));
            int32_t lType = QVXE_SAMPLES_NONE;
            const int lAt = lFirstMismatch(adRead(poChannel, &lType), vadWant[c], 0.0);
            vCheck(lAt < 0, QString("channel %1: sample %2 differs from Python's").arg(c).arg(lAt));
        }
        poWindow->close();
    };
    const int lResult = lRun("WAVE levels", {"-sn100000"});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main(int, char *[])
{
    g_sDir = QString(QVX_TEST_TMPDIR) + "/qvxstartupimport";
    g_sShots = QString(QVX_TEST_TMPDIR) + "/screenshots";
    QDir(g_sDir).removeRecursively();
    QDir().mkpath(g_sDir + "/.krvm_drv");
    QDir().mkpath(g_sDir + "/files");
    QDir().mkpath(g_sShots);
    qputenv("HOME", g_sDir.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, g_sDir + "/config");

    vWaveOnCommandLine();
    vBinaryOnCommandLine();
    vCsvThroughTheMenu();
    vNumpyCsvThroughTheMenu();
    vBrokenWave();
    vUnknownKind();
    vWaveInSetup();
    vAsciiPresetsAndCancel();
    vPureBinaryOrders();
    vWaveLevels();

    if (g_lsFailures.isEmpty())
        std::printf("PASS: WAVE, pure binary, CSV, numpy's CSV, a broken file, a setup's WAVE file, the ASCII "
                    "presets and a cancelled import, both channel orders and the WAVE levels through the "
                    "program's start-up\n");
    return g_lsFailures.isEmpty() ? 0 : 1;
}
