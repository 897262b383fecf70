// SPDX-License-Identifier: GPL-3.0-or-later
// "Copy as Reference" end to end: starts the program as Quvex6 starts
// (runQuvex6) on the demo digitizer, acquires once with Singleshot, asks
// the calculation control for a reference copy of the first input (no
// dialog), waits for the program to read the "REF_" channel back from its
// file, and checks its samples against the acquired ones; after a second
// Singleshot the reference must still hold the first acquisition. The
// window is saved as quvex6_copyreference_<platform>.png under the build
// tree. Exit code 0 when every check holds.
#include "qvx_calculationcontrol.h"
#include "qvx_control.h"
#include "qvx_dataaccessinterface.h"
#include "qvx_devaichannel.h"
#include "qvx_device.h"
#include "qvx_fileaichannel.h"
#include "qvx_mainwindow.h"
#include "qvx_project.h"
#include "qvx_runquvex6.h"
#include "qvx_settings.h"
#include "qvx_testpaths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <memory>

namespace {
QStringList g_lsFailures;
bool g_bChecked = false;
constexpr qint64 kBoundMs = 60000;
// The job type of "Copy as Reference".
constexpr int kCopyType = 30;
QString g_sDir;

void vCheck(bool bOk, const QString& sWhat)
{
    if (!bOk)
        g_lsFailures.append(sWhat);
}

QVX_MainWindow* poFindWindow()
{
    for (QWidget* poWidget : QApplication::topLevelWidgets())
        if (auto* poWindow = qobject_cast<QVX_MainWindow*>(poWidget))
            return poWindow;
    return nullptr;
}

// Polls fnDone every 20 ms; then runs fnNext, or after the bound records
// sWhat and closes the window.
void vPoll(QVX_MainWindow* poWindow, std::function<bool()> fnDone, std::function<void()> fnNext, const QString& sWhat)
{
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto* poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, [=]() {
        if (fnDone()) {
            poTimer->stop();
            poTimer->deleteLater();
            fnNext();
        } else if (poClock->elapsed() > kBoundMs) {
            poTimer->stop();
            poTimer->deleteLater();
            g_lsFailures.append(sWhat);
            poWindow->close();
        }
    });
    poTimer->start(20);
}

// The values of a channel in any sample format.
QVector<double> vdReadValues(QVX_FileChannel* poChannel)
{
    QVector<double> vdValues;
    QVX_DataAccessInterface oReader(static_cast<QVXE_HANDLE>(QVX_Settings::poGetInstance()->poGetEngine()));
    oReader.clearChannelSelection();
    oReader.selectAnalogChannel(poChannel->lGetIndexInFile());
    const int64_t llLen = poChannel->qwGetLen(false);
    while (vdValues.size() < llLen) {
        if (oReader.readDataBlock(poChannel->poGetFile(), uint64_t(vdValues.size())) != 0)
            return {};
        const ST_QVXE_BLOCKRESULT& roBlock = oReader.roGetResult();
        const void* pv = roBlock.apvAData[oReader.sortedChannelPos(poChannel->lGetIndexInFile())];
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - vdValues.size());
        if (!pv || llTake <= 0)
            return {};
        for (int64_t i = 0; i < llTake; ++i) {
            if (roBlock.lSampleType == QVXE_SAMPLES_INT16)
                vdValues << static_cast<const int16_t*>(pv)[i];
            else if (roBlock.lSampleType == QVXE_SAMPLES_INT32)
                vdValues << static_cast<const int32_t*>(pv)[i];
            else
                vdValues << static_cast<const double*>(pv)[i];
        }
        oReader.freeCurrentBlock(poChannel->poGetFile(), false);
    }
    return vdValues;
}


// The reference copies the program read back from their files.
QVX_FileAIChannel* poReference()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    for (int32_t i = 0; i < poSettings->lGetChannelCount(); ++i) {
        QVX_Channel* poChannel = poSettings->poGetChannel(uint32_t(i));
        QVX_FileAIChannel* poFile = poChannel ? poChannel->poGetFileAIChannel() : nullptr;
        if (poFile && poChannel->sGetName().startsWith("REF_") && poFile->bIsDataValid())
            return poFile;
    }
    return nullptr;
}

QVX_DevAIChannel* poFirstInput()
{
    QVX_Device* poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    return poCard ? poCard->poGetAIChannel(0) : nullptr;
}

void vShootAndClose(QVX_MainWindow* poWindow)
{
    QTimer::singleShot(300, poWindow, [poWindow]() {
        const QString sDir = QString(QVX_TEST_TMPDIR) + "/screenshots";
        QDir().mkpath(sDir);
        const QString sFile = sDir + "/quvex6_copyreference_" + qEnvironmentVariable("QT_QPA_PLATFORM") + ".png";
        vCheck(poWindow->grab().save(sFile), "the window could not be saved");
        std::printf("window: %s\n", qPrintable(sFile));
        poWindow->close();
    });
}

// Singleshot as the user starts it; fnNext once the input holds new data.
void vAcquire(QVX_MainWindow* poWindow, std::function<void()> fnNext)
{
    poWindow->poActToggleTriggerEnable->setChecked(true);
    poWindow->poActStartSingle->trigger();
    vPoll(
        poWindow,
        [poWindow] {
            QVX_DevAIChannel* poInput = poFirstInput();
            return !poWindow->poGetControl()->bIsHardwareBusy() && poWindow->poActStartSingle->isEnabled() &&
                   !poWindow->poActStartSingle->isChecked() && poInput && poInput->poGetFileAIChannel() &&
                   poInput->poGetFileAIChannel()->bIsDataValid();
        },
        [poWindow, fnNext] { QTimer::singleShot(300, poWindow, fnNext); },
        "the acquisition did not end within the bound");
}

void vCopy(QVX_MainWindow* poWindow)
{
    QVX_DevAIChannel* poInput = poFirstInput();
    auto* poControl = poWindow->findChild<QVX_CalculationControl*>();
    if (!poInput || !poInput->poGetFileAIChannel() || !poControl) {
        g_lsFailures.append("no acquired analog input to copy");
        poWindow->close();
        return;
    }
    const QVector<double> vdFirst = vdReadValues(poInput->poGetFileAIChannel());
    vCheck(!vdFirst.isEmpty(), "the first acquisition could not be read");
    // No dialog: the copy starts at once.
    poControl->slDoCalculation(kCopyType, {poInput});
    vPoll(
        poWindow, [] { return poReference() != nullptr; },
        [poWindow, poInput, vdFirst] {
            QVX_FileAIChannel* poRef = poReference();
            vCheck(poRef->poGetFile() != poInput->poGetFileAIChannel()->poGetFile(), "the copy shares the input's file");
            vCheck(vdReadValues(poRef) == vdFirst, "the copy differs from its source");
            vAcquire(poWindow, [poWindow, poInput, vdFirst] {
                g_bChecked = true;
                QVX_FileAIChannel* poAfter = poReference();
                vCheck(poAfter != nullptr, "the reference is gone after the next acquisition");
                if (poAfter) {
                    const QVector<double> vdRef = vdReadValues(poAfter);
                    vCheck(vdRef == vdFirst, "the reference changed with the next acquisition");
                    const QVector<double> vdNow = vdReadValues(poInput->poGetFileAIChannel());
                    std::printf("%s: %d samples kept; the new acquisition %s\n", qPrintable(poAfter->sGetName()),
                                int(vdRef.size()), vdNow == vdFirst ? "repeats them" : "differs");
                }
                vShootAndClose(poWindow);
            });
        },
        "no reference channel appeared within the bound");
}

void vStartWatching()
{
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto* poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, [poTimer, poClock]() {
        QVX_MainWindow* poWindow = poFindWindow();
        const bool bReady = poWindow && poWindow->windowHandle() && poWindow->windowHandle()->isExposed() &&
                            poWindow->poGetProject() && poWindow->poGetProject()->bIsOpen() &&
                            poWindow->poActStartSingle->isEnabled();
        if (bReady) {
            poTimer->stop();
            QTimer::singleShot(300, poWindow, [poWindow] { vAcquire(poWindow, [poWindow] { vCopy(poWindow); }); });
        } else if (poClock->elapsed() > kBoundMs) {
            poTimer->stop();
            g_lsFailures.append("the main window did not come up within the bound");
            if (poWindow)
                poWindow->close();
            else
                QApplication::exit(1);
        }
    });
    poTimer->start(20);
}

void vOnApplication()
{
    QTimer::singleShot(0, &vStartWatching);
}
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main(int argc, char* argv[])
{
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxcopyreference_" + qEnvironmentVariable("QT_QPA_PLATFORM");
    g_sDir = sDir;
    QDir(sDir).removeRecursively();
    QDir().mkpath(sDir + "/.krvm_drv");
    qputenv("HOME", sDir.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sDir + "/config");
    {
        QSettings oStore("Halvaro GmbH", "Quvex6");
        oStore.setValue("ShowStartDlg", 0);
    }
    char szProgram[] = "Quvex6";
    char szSerial[] = "-sn100000";
    char* apszArgs[] = {szProgram, szSerial, nullptr};
    const int lResult = runQuvex6(2, apszArgs);
    if (lResult != 0)
        g_lsFailures.append(QString("the program ended with %1").arg(lResult));
    if (!g_bChecked && g_lsFailures.isEmpty())
        g_lsFailures.append("the results were never checked");
    for (const QString& sFailure : qAsConst(g_lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
    if (g_lsFailures.isEmpty())
        std::printf("PASS: the reference copy keeps the first acquisition through a second one\n");
    return g_lsFailures.isEmpty() ? 0 : 1;
}
