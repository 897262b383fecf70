// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// Stopping a Loop that has a calculation in it, on a long record, end to
// end: starts the program as Quvex6 starts (runQuvex6) on the demo
// digitizer, sets Memsize on the Input Mode page, acquires once,
// asks for a Decimation of the third input kept in the loop, starts the
// Loop and, while a later cycle's decimation is part way through its
// record, ends the Loop the way the row names (Stop; Loop off and then
// Stop). Every message box is recorded and dismissed after a moment, as a
// user does; the resident size is sampled all along. The loop must come
// to rest (hardware idle, Singleshot and Loop offered, every job ready)
// with no engine error shown, never two boxes of one text standing at
// once, and the resident size within one record of where it was before
// the loop. The stop cuts the decimation under way: the program reports
// it aborted before its progress reached the end of the record, and its
// result is not valid; how long the stop took is logged, not checked
// (the cut is what keeps it from growing with the record). A Singleshot
// after it decimates the whole new record again: every second sample of
// the source, checked sample by sample through a digest. 16 MiS: the four
// inputs (128 MiB) fill the engine's raw cache exactly. 64 MiS (512 MiB of
// inputs) is the largest record the demo card takes for its four inputs,
// larger than the cache: the run passes through it to the temporary file
// while the previous cycle's result is kept, and a result that took the
// cache left the card waiting for room for ever. The longer session of the
// report comes before the loop as well: an FFT of the first input whose
// result is deleted through the channel list (its job goes with it), a
// Signal Info and a second Decimation of the third input, all kept in the
// loop; its stop must keep the resident size within one record too (it
// once stood at "Stopped" with one core busy while the resident size
// doubled).
#include "calculation/jobs/qvx_jobcalcdecimation.h"
#include "calculation/qvx_jobcontrol.h"
#include "interface/qvx_dataaccessinterface.h"
#include "interface/qvx_control.h"
#include "interface/qvx_interface.h"
#include "interface/qvx_interfacecontrol.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxcalcsetup.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxmodalwatchdog.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxsanitizer.h"
#include "widgets/toolbars/qvx_action.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"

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
long lHeldKiB()
{
    if (bUnderSanitizer() && llSanitizerHeapBytes() >= 0)
        return static_cast<long>(llSanitizerHeapBytes() / 1024);
    return lResidentKiB();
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
        m_lPeakKiB = std::max(m_lPeakKiB, lHeldKiB());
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
    // Every message box is taken here, not by the modal watchdog.
    QVX_ModalWatchdog::Claim m_oClaim{[](QWidget *poBox) { return qobject_cast<QMessageBox *>(poBox) != nullptr; }};
};

enum class Ending { Stop, LoopOffThenStop };
// What the session holds before the loop: the Decimation alone, or the
// longer session (an FFT whose result was deleted, Signal Info, two
// Decimations).
enum class Session { Decimation, Longer };

struct Seen {
    bool bChecked = false;
    // The decimation's progress in its current run (percent, -1 before
    // any), and whether the program reported the job aborted since the
    // stop.
    int lPercent = -1;
    bool bStopped = false;
    bool bAborted = false;
    int lPercentAtAbort = -1;
};
Seen g_oSeen;
int64_t g_llRecord = 16 * kMiS;
std::unique_ptr<BoxesAndMemory> g_poWatch;

// Every llStep-th sample of the channel from its first on, as its file
// holds them, folded into one digest (FNV-1a over the values), read block
// by block through the program's data access; rllCount gets the number
// taken. False when a block cannot be read.
bool bDigest(QVX_FileChannel *poChannel, int64_t llStep, uint64_t &rqwDigest, int64_t &rllCount)
{
    rqwDigest = 1469598103934665603ull;
    rllCount = 0;
    QVX_DataAccessInterface oReader(static_cast<QVXE_HANDLE>(QVX_Settings::poGetInstance()->poGetEngine()));
    oReader.clearChannelSelection();
    oReader.selectAnalogChannel(poChannel->lGetIndexInFile());
    const int64_t llLen = poChannel->qwGetLen(false);
    int64_t llPos = 0;
    while (llPos < llLen) {
        if (oReader.readDataBlock(poChannel->poGetFile(), uint64_t(llPos)) != 0)
            return false;
        const ST_QVXE_BLOCKRESULT &roBlock = oReader.roGetResult();
        const void *pv = roBlock.apvAData[oReader.sortedChannelPos(poChannel->lGetIndexInFile())];
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - llPos);
        const int32_t lType = roBlock.lSampleType;
        const bool bKnown =
            lType == QVXE_SAMPLES_INT16 || lType == QVXE_SAMPLES_INT32 || lType == QVXE_SAMPLES_DOUBLE;
        for (int64_t i = (llStep - llPos % llStep) % llStep; pv && bKnown && i < llTake; i += llStep) {
            const double d = lType == QVXE_SAMPLES_INT16   ? static_cast<const int16_t *>(pv)[i]
                             : lType == QVXE_SAMPLES_INT32 ? static_cast<const int32_t *>(pv)[i]
                                                           : static_cast<const double *>(pv)[i];
            const auto llValue = static_cast<int64_t>(d * 1024.0);
            for (int b = 0; b < 8; ++b)
                rqwDigest = (rqwDigest ^ ((uint64_t(llValue) >> (8 * b)) & 0xFFu)) * 1099511628211ull;
            ++rllCount;
        }
        oReader.freeCurrentBlock(poChannel->poGetFile(), false);
        if (!pv || !bKnown || llTake <= 0)
            return false;
        llPos += llTake;
    }
    return true;
}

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

// The Singleshot after the stop: the decimation of the whole new record,
// every second sample of the source.
void vCheckFollowingRun(QVX_MainWindow *poWindow)
{
    g_oSeen.bChecked = true;
    for (const QString &sBox : qAsConst(g_poWatch->m_lsBoxes))
        vCheck(false, "the Singleshot after the stop showed a box: " + sBox);
    g_poWatch.reset();
    QVX_FileChannel *poResult = poDecimated();
    QVX_FileChannel *poSource = poThirdInput() ? poThirdInput()->poGetFileAIChannel() : nullptr;
    auto *poJob = qobject_cast<QVX_JobCalcDecimation *>(qvxcalcsetup::poJobOfType(kDecimationType));
    vCheck(poResult && poResult->bIsDataValid(), "the Singleshot after the stop left the decimation not valid");
    if (poResult && poSource && poJob) {
        const int64_t llFactor = poJob->lGetDecimationFactor();
        vCheck(poSource->qwGetLen(false) == g_llRecord,
               QString("the source holds %1 samples, not the record's %2")
                   .arg(poSource->qwGetLen(false))
                   .arg(g_llRecord));
        vCheck(poResult->qwGetLen(false) == (g_llRecord - 1) / llFactor + 1,
               QString("the decimation holds %1 samples of the record's %2 (factor %3)")
                   .arg(poResult->qwGetLen(false))
                   .arg(g_llRecord)
                   .arg(llFactor));
        uint64_t qwPicked = 0, qwResult = 0;
        int64_t llPicked = 0, llResult = 0;
        vCheck(bDigest(poSource, llFactor, qwPicked, llPicked) && bDigest(poResult, 1, qwResult, llResult),
               "the source or the decimation could not be read");
        vCheck(llPicked == llResult && qwPicked == qwResult,
               QString("the decimation (%1 samples) is not every %2th sample of the source (%3)")
                   .arg(llResult)
                   .arg(llFactor)
                   .arg(llPicked));
    } else {
        vCheck(false, "no decimation, no source or no result after the Singleshot");
    }
    poWindow->close();
}

void vCheckStopped(QVX_MainWindow *poWindow, long lBeforeKiB, qint64 llStopMs)
{
    std::printf("the loop stopped %lld ms after the command, the decimation cut at %d %%; resident %ld KiB "
                "before, peak %ld KiB\n",
                static_cast<long long>(llStopMs), g_oSeen.lPercentAtAbort, lBeforeKiB, g_poWatch->m_lPeakKiB);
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
    // Cut, not run to its end: aborted before its progress reached the
    // end of the record, and nothing of it taken as a result.
    vCheck(g_oSeen.bAborted, "the decimation under way was not cut by the stop");
    vCheck(g_oSeen.lPercentAtAbort < 100,
           QString("the decimation was cut only after it went through the whole record (%1 %)")
               .arg(g_oSeen.lPercentAtAbort));
    QVX_FileChannel *poResult = poDecimated();
    vCheck(poResult && !poResult->bIsDataValid(), "the cut decimation's result is taken as valid");
    // The boxes of the next run are recorded (and dismissed) as well: that
    // run must show none.
    g_poWatch->m_lsBoxes.clear();
    qvxrow::vSingleshot(poWindow, [poWindow] {
        qvxrow::vPoll(
            poWindow,
            [poWindow] {
                QVX_FileChannel *poResult = poDecimated();
                return poResult && poResult->bIsDataValid() && qvxrow::bAtRest(poWindow);
            },
            [poWindow] { vCheckFollowingRun(poWindow); },
            "the decimation of the Singleshot after the stop did not end");
    });
}

void vLoopAndStop(QVX_MainWindow *poWindow, Ending eEnding)
{
    QVX_CalcJob *poJob = qvxcalcsetup::poJobOfType(kDecimationType);
    if (!poJob) {
        vCheck(false, "no decimation job");
        poWindow->close();
        return;
    }
    const long lBeforeKiB = lHeldKiB();
    g_poWatch = std::make_unique<BoxesAndMemory>();
    const int32_t lJob = poJob->lGetJobId();
    // What the program tells the channel list of the decimation: its
    // progress, and its end when it is aborted.
    auto *poCalc = poWindow->findChild<QVX_CalculationControl *>();
    const QString sResult = poDecimated() ? poDecimated()->sGetName() : QString();
    QObject::connect(poCalc, &QVX_CalculationControl::sigSetChCalcProgress, poWindow,
                     [sResult](const QString &sName, unsigned int dwPercent) {
                         if (sName == sResult)
                             g_oSeen.lPercent = int(dwPercent);
                     });
    QObject::connect(poCalc, &QVX_CalculationControl::sigSetCalcJobAborted, poWindow, [lJob](int lId) {
        if (lId != lJob || !g_oSeen.bStopped || g_oSeen.bAborted)
            return;
        g_oSeen.bAborted = true;
        g_oSeen.lPercentAtAbort = g_oSeen.lPercent;
    });
    poWindow->poActLoop->trigger();
    // A later cycle's decimation at work: the stop comes when it has gone
    // through a part of the record, not the half of it.
    vPoll(
        poWindow,
        [poWindow, poJob] {
            // A box ends the wait too: the checks name it.
            return !g_poWatch->m_lsBoxes.isEmpty() ||
                   (poRuns(poWindow)->llGetRunCounter() >= 2 && poJob->bIsComputing() && g_oSeen.lPercent > 0 &&
                    g_oSeen.lPercent < 50);
        },
        [poWindow, eEnding, lBeforeKiB] {
            auto poClock = std::make_shared<QElapsedTimer>();
            poClock->start();
            g_oSeen.bStopped = true;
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

// The calculation lType on the channel through its dialog pszDialog, kept
// in the loop, started as the user does.
void vAskKept(QVX_MainWindow *poWindow, int32_t lType, const char *pszDialog, QVX_Channel *poSource)
{
    using A = QVX_DialogAnswerer;
    A oAnswer(pszDialog, A::actAll({A::actSetField("poCheckBoxLoop", true), A::actClickText("Start")}));
    poWindow->findChild<QVX_CalculationControl *>()->slDoCalculation(lType, {poSource});
    vCheck(oAnswer.bAnswered(), QString(pszDialog) + ": " + oAnswer.sGetFailure());
}

void vDecimate(QVX_MainWindow *poWindow, Ending eEnding, int lDecimations = 1)
{
    QVX_DevAIChannel *poInput = poThirdInput();
    if (!poInput) {
        vCheck(false, "no third input");
        poWindow->close();
        return;
    }
    for (int i = 0; i < lDecimations; ++i)
        vAskKept(poWindow, kDecimationType, "QVX_DlgCalcDecimation", poInput);
    vPoll(
        poWindow,
        [poWindow] {
            QVX_FileChannel *poResult = poDecimated();
            return poResult && poResult->bIsDataValid() && qvxrow::bAtRest(poWindow);
        },
        [poWindow, eEnding] { vLoopAndStop(poWindow, eEnding); }, "the first decimation did not end");
}

// The longer session: an FFT of the first input, its result deleted
// through the channel list once it came, then Signal Info and two
// Decimations of the third input.
void vLongerSession(QVX_MainWindow *poWindow, Ending eEnding)
{
    vAskKept(poWindow, qvxcalcsetup::kFFTType, "QVX_DlgCalcFFT", qvxrow::poFirstInput());
    vPoll(
        poWindow, [poWindow] { return qvxcalcsetup::poValidSpectrum() && qvxrow::bAtRest(poWindow); },
        [poWindow, eEnding] {
            auto *poList = poWindow->findChild<QVX_DlgChannelList *>();
            QVX_FileChannel *poSpectrum = qvxcalcsetup::poValidSpectrum();
            if (!poList || !poSpectrum) {
                vCheck(false, "no channel list or no spectrum to delete");
                poWindow->close();
                return;
            }
            poList->vpoSelFileChannels = {poSpectrum};
            {
                // A question the delete may ask is answered Yes.
                QVX_DialogAnswerer oYes("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes), 1000);
                poList->slDeleteFileChannels();
            }
            vCheck(!qvxcalcsetup::poJobOfType(qvxcalcsetup::kFFTType), "the FFT outlived its deleted result");
            vAskKept(poWindow, qvxcalcsetup::kSignalInfoType, "QVX_DlgCalcSingleValueDefault", poThirdInput());
            vDecimate(poWindow, eEnding, 2);
        },
        "the FFT before the loop did not end");
}

void vLongRecord(QVX_MainWindow *poWindow, Ending eEnding, Session eSession)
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
    qvxrow::vSingleshot(poWindow, [poWindow, eEnding, eSession] {
        if (eSession == Session::Longer)
            vLongerSession(poWindow, eEnding);
        else
            vDecimate(poWindow, eEnding);
    });
}
}  // namespace

int main()
{
    const struct {
        int64_t llRecord;
        Ending eEnding;
        Session eSession;
        const char *pszName;
    } aoRows[] = {{16 * kMiS, Ending::Stop, Session::Decimation, "Stop"},
                  {16 * kMiS, Ending::LoopOffThenStop, Session::Decimation, "Loop off, then Stop"},
                  {64 * kMiS, Ending::Stop, Session::Decimation, "Stop"},
                  {16 * kMiS, Ending::LoopOffThenStop, Session::Longer,
                   "After an FFT with its result deleted, Signal Info and two decimations, Loop off, then Stop"}};
    int lFailed = 0;
    for (const auto &oCase : aoRows) {
        g_oSeen = Seen();
        g_llRecord = oCase.llRecord;
        qvxrow::Row oRow;
        oRow.sName = "qvxloopcalcstop";
        oRow.llBoundMs = 120000;
        oRow.fnRun = [oCase](QVX_MainWindow *poWindow) { vLongRecord(poWindow, oCase.eEnding, oCase.eSession); };
        oRow.fnChecked = [] { return g_oSeen.bChecked; };
        oRow.sNotChecked = "the stop was never checked";
        oRow.sPass = QString("%1 during a %2 MiS loop with a decimation: cut, at rest, no engine error, memory within "
                             "one record; the next Singleshot decimates the whole record")
                         .arg(oCase.pszName)
                         .arg(oCase.llRecord / kMiS);
        lFailed += qvxrow::lRun(oRow);
    }
    return lFailed == 0 ? 0 : 1;
}
