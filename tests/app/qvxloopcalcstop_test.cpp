// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// Stopping a Loop that has a calculation in it, on a long record, end to
// end: starts the program as Quvex6 starts (runQuvex6) on the demo
// digitizer, sets Memsize on the Input Mode page, acquires once,
// asks for a Decimation of the third input kept in the loop, starts the
// Loop and, while a later cycle's decimation is running, ends the Loop the
// way the row names (Stop; Loop off and then Stop). Every message box is
// recorded and dismissed after a moment, as a user does; the resident size
// is sampled all along. The loop must come to rest (hardware idle,
// Singleshot and Loop offered, every job ready) with no engine error shown,
// never two boxes of one text standing at once, the resident size within
// one record of where it was before the loop, and the calculation's result
// valid. The stop's time is logged, not checked. 16 MiS: the four inputs
// (128 MiB) fill the engine's raw cache exactly. 64 MiS (512 MiB of
// inputs) is larger than the cache: the run passes through it to the
// temporary file while the previous cycle's result is kept, and a result
// that took the cache left the card waiting for room for ever. The demo
// card takes up to 256 MiS, but 2 GiB a record is too heavy for a CI
// machine running several tests side by side.
#include "calculation/qvx_jobcontrol.h"
#include "interface/qvx_control.h"
#include "interface/qvx_interface.h"
#include "interface/qvx_interfacecontrol.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_device.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_settingmem.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxcalcsetup.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxsanitizer.h"
#include "widgets/qvx_action.h"
#include "widgets/qvx_memcombospinbox.h"

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {
using qvxrow::vCheck;
using qvxrow::vPoll;

constexpr int32_t kDecimationType = 52;
constexpr int64_t kMiS = 1024 * 1024;
// How long a recorded box stands before the "user" dismisses it.
constexpr qint64 kBoxStandsMs = 300;

// The memory the program holds: its resident size, or under a sanitizer
// (whose quarantine grows the resident size by design) the heap its
// allocator counts in use.
long lResidentKiB()
{
    if (bUnderSanitizer() && llSanitizerHeapBytes() >= 0)
        return static_cast<long>(llSanitizerHeapBytes() / 1024);
    long lPages = 0, lResident = 0;
    if (FILE *pFile = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(pFile, "%ld %ld", &lPages, &lResident) != 2)
            lResident = 0;
        std::fclose(pFile);
    }
    return lResident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Every message box shown while it lives: its text, the most boxes of one
// text standing at once, each dismissed once it has stood a moment; and
// the highest resident size seen.
class BoxesAndMemory
{
public:
    BoxesAndMemory()
    {
        QObject::connect(&m_oTimer, &QTimer::timeout, [this] { vLook(); });
        m_oClock.start();
        m_oTimer.start(10);
    }
    QStringList m_lsBoxes;
    int m_lMostStandingAlike = 0;
    long m_lPeakKiB = 0;

private:
    void vLook()
    {
        m_lPeakKiB = std::max(m_lPeakKiB, lResidentKiB());
        QHash<QString, int> oStanding;
        for (QWidget *poTop : QApplication::topLevelWidgets()) {
            auto *poBox = qobject_cast<QMessageBox *>(poTop);
            if (!poBox || !poBox->isVisible())
                continue;
            const QString sText = poBox->windowTitle() + ": " + poBox->text();
            m_lMostStandingAlike = std::max(m_lMostStandingAlike, ++oStanding[sText]);
            if (!m_oSeen.contains(poBox)) {
                m_oSeen.insert(poBox, m_oClock.elapsed());
                m_lsBoxes << sText;
            } else if (m_oClock.elapsed() - m_oSeen.value(poBox) >= kBoxStandsMs) {
                poBox->done(QMessageBox::Ok);
            }
        }
    }
    QTimer m_oTimer;
    QElapsedTimer m_oClock;
    QHash<QMessageBox *, qint64> m_oSeen;
};

enum class Ending { Stop, LoopOffThenStop };

struct Seen {
    bool bChecked = false;
};
Seen g_oSeen;
int64_t g_llRecord = 16 * kMiS;
std::unique_ptr<BoxesAndMemory> g_poWatch;

QVX_InterfaceControl *poRuns(QVX_MainWindow *poWindow)
{
    return poWindow->poGetControl()->poGetInterface()->poGetControl();
}

QVX_DevAIChannel *poThirdInput()
{
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    return poCard ? poCard->poGetAIChannel(2) : nullptr;
}

QVX_FileChannel *poDecimated()
{
    QVX_CalcJob *poJob = qvxcalcsetup::poJobOfType(kDecimationType);
    if (!poJob || poJob->vpoGetResultChannels().empty())
        return nullptr;
    return poJob->vpoGetResultChannels().front();
}

void vCheckStopped(QVX_MainWindow *poWindow, long lBeforeKiB, qint64 llStopMs)
{
    g_oSeen.bChecked = true;
    std::printf("the loop stopped %lld ms after the command; resident %ld KiB before, peak %ld KiB\n",
                static_cast<long long>(llStopMs), lBeforeKiB, g_poWatch->m_lPeakKiB);
    for (const QString &sBox : qAsConst(g_poWatch->m_lsBoxes))
        vCheck(!sBox.contains("QVXEng"), "an engine error was shown: " + sBox);
    vCheck(g_poWatch->m_lMostStandingAlike <= 1,
           QString("%1 boxes of one text stood at once").arg(g_poWatch->m_lMostStandingAlike));
    // The four inputs' record, 16-bit samples.
    const long lRecordKiB = static_cast<long>(4 * g_llRecord * 2 / 1024);
    vCheck(g_poWatch->m_lPeakKiB - lBeforeKiB <= lRecordKiB,
           QString("the %1 grew by %2 KiB while the loop stopped (one record: %3 KiB)")
               .arg(bUnderSanitizer() ? "sanitizer's heap in use" : "resident size")
               .arg(g_poWatch->m_lPeakKiB - lBeforeKiB)
               .arg(lRecordKiB));
    vCheck(poWindow->poActStartSingle->isEnabled() && poWindow->poActLoop->isEnabled() &&
               !poWindow->poActLoop->isChecked(),
           "Singleshot and Loop are not offered after the stop");
    QVX_FileChannel *poResult = poDecimated();
    vCheck(poResult && poResult->bIsDataValid(), "the decimation's result is not valid after the stop");
    g_poWatch.reset();
    poWindow->close();
}

void vLoopAndStop(QVX_MainWindow *poWindow, Ending eEnding)
{
    QVX_CalcJob *poJob = qvxcalcsetup::poJobOfType(kDecimationType);
    if (!poJob) {
        vCheck(false, "no decimation job");
        poWindow->close();
        return;
    }
    const long lBeforeKiB = lResidentKiB();
    g_poWatch = std::make_unique<BoxesAndMemory>();
    const int32_t lJob = poJob->lGetJobId();
    poWindow->poActLoop->trigger();
    // A later cycle's decimation at work: the stop comes in its middle.
    vPoll(
        poWindow,
        [poWindow, lJob] {
            // A box ends the wait too: the checks name it.
            return !g_poWatch->m_lsBoxes.isEmpty() ||
                   (poRuns(poWindow)->llGetRunCounter() >= 2 &&
                    QVX_JobControl::poGetInstance()->vlGetPendingJobIds().contains(lJob));
        },
        [poWindow, eEnding, lBeforeKiB] {
            auto poClock = std::make_shared<QElapsedTimer>();
            poClock->start();
            if (eEnding == Ending::LoopOffThenStop)
                poWindow->poActLoop->trigger();
            poWindow->poActStopHardware->trigger();
            vPoll(
                poWindow,
                [poWindow] {
                    return !QApplication::activeModalWidget() && qvxrow::bAtRest(poWindow) &&
                           poWindow->poActLoop->isEnabled();
                },
                [poWindow, lBeforeKiB, poClock] { vCheckStopped(poWindow, lBeforeKiB, poClock->elapsed()); },
                "the loop did not come to rest after the stop");
        },
        "no second cycle's decimation was seen at work");
}

void vDecimate(QVX_MainWindow *poWindow, Ending eEnding)
{
    QVX_DevAIChannel *poInput = poThirdInput();
    if (!poInput) {
        vCheck(false, "no third input");
        poWindow->close();
        return;
    }
    {
        using A = QVX_DialogAnswerer;
        A oAnswer("QVX_DlgCalcDecimation", A::actAll({A::actSetField("poCheckBoxLoop", true), A::actClickText("Start")}));
        poWindow->findChild<QVX_CalculationControl *>()->slDoCalculation(kDecimationType, {poInput});
        vCheck(oAnswer.bAnswered(), "the decimation dialog: " + oAnswer.sGetFailure());
    }
    vPoll(
        poWindow,
        [poWindow] {
            QVX_FileChannel *poResult = poDecimated();
            return poResult && poResult->bIsDataValid() && qvxrow::bAtRest(poWindow);
        },
        [poWindow, eEnding] { vLoopAndStop(poWindow, eEnding); }, "the first decimation did not end");
}

void vLongRecord(QVX_MainWindow *poWindow, Ending eEnding)
{
    auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Input Mode"));
    auto *poPage = poDock ? qobject_cast<QVX_DlgModeSettings *>(poDock->widget()) : nullptr;
    auto *poMem = poPage ? poPage->findChild<QVX_MemComboSpinBox *>(QStringLiteral("poComboSpinBoxMem")) : nullptr;
    if (!poMem) {
        vCheck(false, "no Memsize box on the Input Mode page");
        poWindow->close();
        return;
    }
    poMem->slSetSampleValue(g_llRecord);
    vCheck(QVX_Settings::poGetInstance()->poGetMemSetting(0)->llMemSize == g_llRecord,
           QString("Memsize is not %1 MiS").arg(g_llRecord / kMiS));
    qvxrow::vSingleshot(poWindow, [poWindow, eEnding] { vDecimate(poWindow, eEnding); });
}
}  // namespace

int main()
{
    const struct {
        int64_t llRecord;
        Ending eEnding;
        const char *pszName;
    } aoRows[] = {{16 * kMiS, Ending::Stop, "Stop"},
                  {16 * kMiS, Ending::LoopOffThenStop, "Loop off, then Stop"},
                  {64 * kMiS, Ending::Stop, "Stop"}};
    int lFailed = 0;
    for (const auto &oCase : aoRows) {
        g_oSeen = Seen();
        g_llRecord = oCase.llRecord;
        qvxrow::Row oRow;
        oRow.sName = "qvxloopcalcstop";
        oRow.llBoundMs = 120000;
        oRow.fnRun = [oCase](QVX_MainWindow *poWindow) { vLongRecord(poWindow, oCase.eEnding); };
        oRow.fnChecked = [] { return g_oSeen.bChecked; };
        oRow.sNotChecked = "the stop was never checked";
        oRow.sPass = QString("%1 during a %2 MiS loop with a decimation: at rest, no engine error, memory within one "
                             "record")
                         .arg(oCase.pszName)
                         .arg(oCase.llRecord / kMiS);
        lFailed += qvxrow::lRun(oRow);
    }
    return lFailed == 0 ? 0 : 1;
}
