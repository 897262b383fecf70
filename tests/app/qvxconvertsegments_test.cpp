// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// "Convert to digital" of a segmented recording, end to end: starts the
// program as Quvex6 starts (runQuvex6) on the demo digitizer, sets Standard
// Multi with timestamps (4 segments of 4096) in the "Input Mode" dock as the
// user does, acquires once with Singleshot, asks the calculation control to
// convert the first input and answers its dialog with Start. Every bit line
// must carry the input's segment list (starts, lengths, trigger times) and
// its stored values, and the lines' file one timestamp record per segment.
// A second row converts a plain Singleshot recording with "Add to displays"
// ticked: one job converts (not also the copy that carried the dialog), a
// digital display draws the bus's lines, and Singleshot and Loop are
// enabled again once the job is done, and again after the next Singleshot. Two rows start from the window's
// "New" menu as the user does, each dialog answered by ticking sources in
// it: "Convert to digital" of the first 16-bit input gives one line per bit
// whose bit k is bit k of the input's raw codes; "Concatenate analog
// signals" of the first two inputs gives a channel as long as both. Exit
// code 0 when every check holds.
#include "calculation/qvx_calculationcontrol.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "displays/digital/qvx_digitaldisplaycontrol.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "interface/qvx_interfaceread.h"
#include "qvx_mainwindow.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "calculation/jobs/qvx_jobconcatenatesignals.h"
#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_jobcontrol.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {
using qvxrow::poFirstInput;
using qvxrow::vCheck;
using qvxrow::vPoll;
// Takes the program through four rows, one after another, by way of qvxrow::lRun. The row's run
// function acts on the window, waits in vPoll for a state of the program, checks what it finds
// with vCheck and closes the window. These steps sit in nested callbacks, so a chain that breaks
// off early would leave its checks undone without a trace. Each row therefore has a global flag
// like this one, set where its final checks begin and read back through fnChecked.
bool g_bChecked = false;
// Milliseconds, so each row has two minutes.
constexpr qint64 kBoundMs = 120000;
// Serves as the loop count typed into the page, as the expected number of segments and as the
// expected number of timestamp records. vCheckLines asks for at most 64 records, so a larger value
// would fail there.
constexpr int kSegments = 4;
// The job type of "Convert to digital".
constexpr int kConvertType = 34;

QStringList lsSegments(const QVX_FileChannel* poChannel)
{
    QStringList ls;
    for (const QVX_FileChannel::SegmentInfo& ro : poChannel->voGetSegments())
        ls << QStringLiteral("%1+%2@%3").arg(ro.qwFirst).arg(ro.qwLength).arg(ro.dTime, 0, 'f', 3);
    return ls;
}

// Gives the first converted bus whose lines all hold valid data, or null while there is none. The
// polls use it as their condition, and the check functions that follow use its result without a
// null test, so they may only run after such a poll.
QVX_DigitalBus* poValidBus()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    for (int32_t i = 0; i < poSettings->lGetChannelCount(); ++i)
    {
        QVX_Channel* poChannel = poSettings->poGetChannel(uint32_t(i));
        QVX_DigitalBus* poBus = poChannel ? poChannel->poToDigitalBus() : nullptr;
        // The test for an empty line list is needed because std::all_of is true for an empty
        // range, which would let a bus without lines pass as finished.
        if (poBus && poBus->sGetName().startsWith(QLatin1String("CONV")) && !poBus->m_voFileDIChannels.isEmpty() &&
            std::all_of(poBus->m_voFileDIChannels.begin(), poBus->m_voFileDIChannels.end(),
                        [](QVX_FileDIChannel* po) { return po->bIsDataValid(); }))
            return poBus;
    }
    return nullptr;
}

bool bSetMulti(QVX_MainWindow* poWindow)
{
    auto* poDock = poWindow->findChild<QDockWidget*>(QStringLiteral("Input Mode"));
    auto* poPage = poDock ? qobject_cast<QVX_DlgModeSettings*>(poDock->widget()) : nullptr;
    auto* poMode = poPage ? poPage->findChild<QComboBox*>(QStringLiteral("poComboBoxMode")) : nullptr;
    // Looks the mode up by its item data, not by its text or position; findData gives -1 when the
    // entry is absent.
    const int lMulti = poMode ? poMode->findData(0x2u) : -1;
    vCheck(lMulti >= 0, "the demo digitizer offers no Standard Multi");
    if (lMulti < 0)
        return false;
    poMode->setCurrentIndex(lMulti);
    {
        QVX_DialogAnswerer oQuestion("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        // QComboBox sends activated only for a choice made by the user, so setCurrentIndex alone
        // would not bring up the question. The answerer has to exist before this line, as the
        // question is answered while the signal is being handled.
        Q_EMIT poMode->activated(lMulti);
        vCheck(oQuestion.bAnswered(), "the timestamp question: " + oQuestion.sGetFailure());
    }
    auto* poSegment = poPage->findChild<QVX_MemComboSpinBox*>(QStringLiteral("poComboSpinBoxSegmentMulti"));
    auto* poLoops = poPage->findChild<QDoubleSpinBox*>(QStringLiteral("poSpinBoxLoopMulti"));
    vCheck(poSegment && poLoops, "the Multi segment fields are missing");
    if (!poSegment || !poLoops)
        return false;
    // Together with the loop count this asks for 4 x 4096 = 16384 samples per input.
    poSegment->slSetSampleValue(4096);
    poLoops->setValue(kSegments);
    return true;
}

// Compares each line of the bus with the input it came from, then counts the timestamp records in
// the file. Must follow a poll that has seen poValidBus succeed.
void vCheckLines(QVX_MainWindow* poWindow)
{
    g_bChecked = true;
    QVX_FileChannel* poSource = poFirstInput()->poGetFileAIChannel();
    QVX_DigitalBus* poBus = poValidBus();
    const QStringList lsSource = lsSegments(poSource);
    const QVector<uint32_t> adwSource = QVX_InterfaceRead::adwGetSegmentWords(poSource);
    vCheck(lsSource.size() == kSegments, QString("the recording has %1 segments").arg(lsSource.size()));
    std::printf("recording: mode %u, segments %s\n", poSource->dwGetModeCode(),
                qPrintable(lsSource.join(QLatin1Char(' '))));
    for (QVX_FileDIChannel* poLine : poBus->m_voFileDIChannels)
    {
        vCheck(lsSegments(poLine) == lsSource,
               poLine->sGetName() + " has the segments " + lsSegments(poLine).join(QLatin1Char(' ')));
        vCheck(QVX_InterfaceRead::adwGetSegmentWords(poLine) == adwSource, poLine->sGetName() + ": other stored values");
    }
    QVX_DataAccessInterface oReader(static_cast<QVXE_HANDLE>(QVX_Settings::poGetInstance()->poGetEngine()));
    // Drops any earlier selection, so that channel 0 is the only one selected for the read.
    oReader.clearChannelSelection();
    oReader.selectDigitalChannel(0);
    // Starting at 0 means that a read which delivers nothing fails the comparison below.
    uint32_t dwRead = 0;
    // Up to 64 records are requested although 4 are expected, so surplus records would show up in
    // the count as well.
    oReader.readTimeStamps(poBus->m_voFileDIChannels.front()->poGetFile(), 0, 64, &dwRead);
    vCheck(dwRead == uint32_t(kSegments), QString("the lines' file holds %1 timestamp records").arg(dwRead));
    poWindow->close();
}

void vRun(QVX_MainWindow* poWindow)
{
    if (!bSetMulti(poWindow))
    {
        poWindow->close();
        return;
    }
    poWindow->poActToggleTriggerEnable->setChecked(true);
    // The callbacks may run after vRun has returned. They therefore capture the window pointer by
    // value; a reference to the parameter would dangle by then.
    vPoll(
        poWindow, [poWindow] { return poWindow->poActStartSingle->isEnabled(); },
        [poWindow] {
            qvxrow::vSingleshot(poWindow, [poWindow] {
                auto* poControl = poWindow->findChild<QVX_CalculationControl*>();
                QVX_DevAIChannel* poInput = poFirstInput();
                {
                    using A = QVX_DialogAnswerer;
                    // The answerer is set up before the request and lives until the end of this
                    // block, because the dialog is answered while slDoCalculation is still
                    // running.
                    A oAnswer("QVX_DlgCalcConvertAnalogToDigital", A::actClickText("Start"));
                    poControl->slDoCalculation(kConvertType, {poInput});
                    vCheck(oAnswer.bAnswered(), "the conversion dialog: " + oAnswer.sGetFailure());
                }
                // A valid bus alone is not enough to go on: bAtRest must hold too before
                // vCheckLines reads the file.
                vPoll(
                    poWindow, [poWindow] { return poValidBus() != nullptr && qvxrow::bAtRest(poWindow); },
                    [poWindow] { vCheckLines(poWindow); },
                    "no converted bus within the bound");
            });
        },
        "Singleshot never became ready");
}
}  // namespace

// Whether a digital display of the window holds drawn points of one of the
// bus's lines (or of the bus itself).
bool bBusDrawn(QVX_MainWindow* poWindow, const QVX_DigitalBus* poBus)
{
    // Holds the id of the bus and of each of its lines, so a match on one of them is sufficient.
    QSet<int32_t> setIds{poBus->lGetChID()};
    for (const QVX_FileDIChannel* poLine : poBus->m_voFileDIChannels)
        setIds.insert(poLine->lGetChID());
    for (QVX_DigitalDisplayControl* c : poWindow->findChildren<QVX_DigitalDisplayControl*>())
    {
        // A display that is busy or has no current copy counts as not drawn, and the poll simply
        // asks again. The negative test comes before the cast, since -1 as size_t would be a huge
        // index.
        if (c->bBusy || c->lCurCopy < 0 || size_t(c->lCurCopy) >= c->vvoDataCopies.size())
            continue;
        // Looks only at the copy that is current; data in the other copies does not count as
        // drawn.
        for (const QVX_DisplayData& o : c->vvoDataCopies[size_t(c->lCurCopy)])
            if (o.getNrOfPoints() > 0 && setIds.contains(int32_t(o.getChannelId())))
                return true;
    }
    return false;
}

// Set only after the second Singleshot, so a run that got no further than the first drawing does
// not count as checked.
bool g_bShownChecked = false;

// The jobs of "Convert to digital" in the job list, and the buses it made.
int lConvertJobs()
{
    int l = 0;
    // The cast gives null for jobs that are no QVX_CalcJob, which leaves them out before the type
    // is asked for.
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto* poCalc = qobject_cast<QVX_CalcJob*>(poJob); poCalc && poCalc->lGetJobType() == kConvertType)
            ++l;
    return l;
}

// Counts by name prefix alone, without asking for valid lines as poValidBus does. A surplus bus
// that nothing ever filled is thus counted too.
int lConvertBuses()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    int l = 0;
    for (int32_t i = 0; i < poSettings->lGetChannelCount(); ++i)
        if (QVX_Channel* poChannel = poSettings->poGetChannel(uint32_t(i));
            poChannel && poChannel->poToDigitalBus() && poChannel->sGetName().startsWith(QLatin1String("CONV")))
            ++l;
    return l;
}

// Takes two recordings. The first is converted through the dialog; the second opens no dialog and
// relies on the job left by the first, which must serve it without a new job or bus.
void vRunToDisplays(QVX_MainWindow* poWindow)
{
    poWindow->poActToggleTriggerEnable->setChecked(true);
    vPoll(
        poWindow, [poWindow] { return poWindow->poActStartSingle->isEnabled(); },
        [poWindow] {
            qvxrow::vSingleshot(poWindow, [poWindow] {
                auto* poControl = poWindow->findChild<QVX_CalculationControl*>();
                {
                    using A = QVX_DialogAnswerer;
                    // Returning false reports the dialog as not handled, so a missing widget shows
                    // up as a failed answer instead of a conversion without displays.
                    A oAnswer("QVX_DlgCalcConvertAnalogToDigital", [](QWidget* poDialog) {
                        auto* poGroup = poDialog->findChild<QGroupBox*>("poGroupBoxAddToDisplays");
                        auto* poBus = poDialog->findChild<QRadioButton*>("poRadioButtonBusToDisplay");
                        if (!poGroup || !poBus)
                            return false;
                        poGroup->setChecked(true);
                        poBus->setChecked(true);
                        // actClickText yields a callable, which is applied at once to this dialog.
                        // Start comes last because the choices must be in place when the
                        // conversion is launched.
                        return A::actClickText("Start")(poDialog);
                    });
                    poControl->slDoCalculation(kConvertType, {poFirstInput()});
                    vCheck(oAnswer.bAnswered(), "the conversion dialog: " + oAnswer.sGetFailure());
                }
                // One job for one request: the job that only carried the
                // dialog must not run beside it (it made a bus of its own
                // whose lines nothing computed again, and the display
                // waiting for them held every later run).
                vCheck(lConvertJobs() == 1, QString("%1 conversion jobs for one request").arg(lConvertJobs()));
                vPoll(
                    poWindow,
                    [poWindow] {
                        // The bus is looked up afresh on each poll, so null simply means not yet.
                        QVX_DigitalBus* poBus = poValidBus();
                        return poBus && bBusDrawn(poWindow, poBus) && poWindow->poActStartSingle->isEnabled() &&
                               poWindow->poActLoop->isEnabled();
                    },
                    [poWindow] {
                        // The next run converts again, and the run commands
                        // come back after it too.
                        qvxrow::vSingleshot(poWindow, [poWindow] {
                            vPoll(
                                poWindow,
                                [poWindow] {
                                    // Asked for again instead of being carried over from the first
                                    // poll, so no bus pointer has to outlive the new recording.
                                    QVX_DigitalBus* poBus = poValidBus();
                                    return poBus && bBusDrawn(poWindow, poBus) &&
                                           poWindow->poActStartSingle->isEnabled() && poWindow->poActLoop->isEnabled();
                                },
                                [poWindow] {
                                    g_bShownChecked = true;
                                    // Both counts must still be 1: a second bus or job would mean
                                    // that the new recording had added to the conversion instead
                                    // of renewing it.
                                    vCheck(lConvertBuses() == 1 && lConvertJobs() == 1,
                                           QString("%1 converted buses and %2 conversion jobs after the next run")
                                               .arg(lConvertBuses())
                                               .arg(lConvertJobs()));
                                    poWindow->close();
                                },
                                "after the next Singleshot the bus was not drawn with Singleshot and Loop enabled");
                        });
                    },
                    "the converted bus was not drawn in a digital display with Singleshot and Loop enabled again");
            });
        },
        "Singleshot never became ready");
}

bool g_bBitsChecked = false;

// The lines of the converted bus against the raw codes of the input.
void vCheckBits(QVX_MainWindow* poWindow)
{
    // Set before the checks, so a failed comparison is reported as such and not as a check that
    // never ran.
    g_bBitsChecked = true;
    QVX_FileAIChannel* poSource = poFirstInput()->poGetFileAIChannel();
    QVX_DigitalBus* poBus = poValidBus();
    // The raw codes arrive as doubles and are turned back into integers for the bit test below.
    const QVector<double> vdRaw = vdReadFileSamples(poSource);
    const int lBits = poSource->wGetResolution();
    std::printf("source: %d samples of %d bits; bus %s of %d lines\n", vdRaw.size(), lBits,
                qPrintable(poBus->sGetName()), poBus->m_voFileDIChannels.size());
    vCheck(lBits == 16, QString("the demo input has %1 bits, not 16").arg(lBits));
    vCheck(poBus->m_voFileDIChannels.size() == lBits,
           QString("%1 lines for %2 bits").arg(poBus->m_voFileDIChannels.size()).arg(lBits));
    // Without this check an unreadable input could pass: if the lines were empty as well, the
    // loops below would find nothing to compare and no difference.
    vCheck(!vdRaw.isEmpty(), "the input's samples could not be read");
    for (int k = 0; k < poBus->m_voFileDIChannels.size(); ++k) {
        QVX_FileDIChannel* poLine = poBus->m_voFileDIChannels[k];
        const QVector<int> vlLine = vlReadLineSamples(poLine);
        vCheck(vlLine.size() == vdRaw.size(), QString("%1 holds %2 samples").arg(poLine->sGetName()).arg(vlLine.size()));
        int lWrong = 0;
        int lFirst = -1;
        for (int i = 0; i < vlLine.size() && i < vdRaw.size(); ++i)
            if (vlLine[i] != int((uint32_t(int32_t(vdRaw[i])) >> k) & 1u)) {
                ++lWrong;
                if (lFirst < 0)
                    lFirst = i;
            }
        // One message per line gives the number of wrong samples and the first of them, instead of
        // a message for each sample. The place marker %1 occurs twice and both are filled with k.
        vCheck(lWrong == 0, QString("line %1 (%2) differs from bit %1 of the codes at %3 samples, first at %4")
                                .arg(k).arg(poLine->sGetName()).arg(lWrong).arg(lFirst));
    }
    poWindow->close();
}

// Unlike vRun, this goes through the menu entry, which is given no source. The source is picked in
// the dialog instead.
void vRunFromNewMenu(QVX_MainWindow* poWindow)
{
    qvxrow::vSingleshot(poWindow, [poWindow] {
        QAction* poEntry = qvxrow::poNewCalcEntry(poWindow, QStringLiteral("Convert to digital"));
        vCheck(poEntry && poEntry->isEnabled(), "the New menu offers no \"Convert to digital\"");
        // vCheck only notes the missing entry, so the function has to leave by itself before it
        // uses the pointer.
        if (!poEntry) {
            poWindow->close();
            return;
        }
        {
            using A = QVX_DialogAnswerer;
            std::vector<QVX_Channel*> vpoKeep{poFirstInput()->poGetFileAIChannel()};
            // Start is pressed only if ticking succeeded, so a dialog without the wanted source
            // counts as unanswered instead of converting something else.
            A oAnswer("QVX_DlgCalcConvertAnalogToDigital", [vpoKeep](QWidget* poDialog) {
                return qvxrow::bTickOnly(poDialog, vpoKeep) && A::actClickText("Start")(poDialog);
            });
            poEntry->trigger();
            vCheck(oAnswer.bAnswered(), "the conversion dialog from New: " + oAnswer.sGetFailure());
        }
        vPoll(
            poWindow, [poWindow] { return poValidBus() != nullptr && qvxrow::bAtRest(poWindow); },
            [poWindow] { vCheckBits(poWindow); },
            "no converted bus within the bound");
    });
}

bool g_bConcatChecked = false;

// Gives null until a concatenation job is done and its result is valid, which makes it usable as a
// poll condition.
QVX_FileChannel* poConcatResult()
{
    for (QVX_Job* poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        // Done first: the job's thread names its result during the run,
        // and only its done flag, set after the run, hands that over.
        if (auto* poConcat = qobject_cast<QVX_JobConcatenateSignals*>(poJob))
            if (poConcat->bIsDone())
                if (QVX_FileChannel* poResult = poConcat->poGetResult())
                    if (poResult->bIsDataValid())
                        return poResult;
    return nullptr;
}

void vRunConcatFromNewMenu(QVX_MainWindow* poWindow)
{
    qvxrow::vSingleshot(poWindow, [poWindow] {
        QAction* poEntry = qvxrow::poNewCalcEntry(poWindow, QStringLiteral("Concatenate analog signals"));
        vCheck(poEntry && poEntry->isEnabled(), "the New menu offers no \"Concatenate analog signals\"");
        QVX_Device* poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
        // Two inputs are needed for the join. With fewer, the window closes while g_bConcatChecked
        // is still false, and so the row does not count as checked.
        if (!poEntry || !poCard || poCard->m_voAIChannels.size() < 2) {
            poWindow->close();
            return;
        }
        // The inputs' file channels, in the order of the card's inputs. Both lambdas below copy
        // the vector, as the later one may run when this local is gone.
        std::vector<QVX_Channel*> vpoKeep{poCard->m_voAIChannels.at(0)->poGetFileAIChannel(),
                                          poCard->m_voAIChannels.at(1)->poGetFileAIChannel()};
        {
            using A = QVX_DialogAnswerer;
            A oAnswer("QVX_DlgConcatenateSignals", [vpoKeep](QWidget* poDialog) {
                return qvxrow::bTickOnly(poDialog, vpoKeep) && A::actClickText("Start")(poDialog);
            });
            poEntry->trigger();
            vCheck(oAnswer.bAnswered(), "the concatenation dialog from New: " + oAnswer.sGetFailure());
        }
        vPoll(
            poWindow, [] { return poConcatResult() != nullptr; },
            [poWindow, vpoKeep] {
                g_bConcatChecked = true;
                const int64_t llFirst = vpoKeep[0]->poGetFileChannel()->qwGetLen(false);
                const int64_t llSecond = vpoKeep[1]->poGetFileChannel()->qwGetLen(false);
                const int64_t llResult = poConcatResult()->qwGetLen(false);
                std::printf("concatenation: %lld + %lld samples -> %lld\n", static_cast<long long>(llFirst),
                            static_cast<long long>(llSecond), static_cast<long long>(llResult));
                // Checks the length only, not the sample values: two inputs of 1000 samples each
                // must give 2000.
                vCheck(llResult == llFirst + llSecond,
                       QString("the concatenation holds %1 samples, not %2").arg(llResult).arg(llFirst + llSecond));
                poWindow->close();
            },
            "no concatenated channel within the bound");
    });
}

// The rows share one process and its globals, hence a separate flag for each. A row is described
// by its name, time limit, run function and messages, then handed to lRun.
int main()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxconvertsegments";
    oRow.llBoundMs = kBoundMs;
    oRow.fnRun = &vRun;
    oRow.fnChecked = [] { return g_bChecked; };
    oRow.sNotChecked = "the converted lines were never checked";
    oRow.sPass = "the bit lines of a Multi recording carry its segments and timestamps";
    const int lSegments = qvxrow::lRun(oRow);

    qvxrow::Row oShown;
    oShown.sName = "qvxconvertshown";
    oShown.llBoundMs = kBoundMs;
    oShown.fnRun = &vRunToDisplays;
    oShown.fnChecked = [] { return g_bShownChecked; };
    oShown.sNotChecked = "the converted bus in the displays was never checked";
    oShown.sPass = "a converted bus added to the displays is drawn and the run commands come back";
    const int lShown = qvxrow::lRun(oShown);

    qvxrow::Row oBits;
    oBits.sName = "qvxconvertfromnew";
    oBits.llBoundMs = kBoundMs;
    oBits.fnRun = &vRunFromNewMenu;
    oBits.fnChecked = [] { return g_bBitsChecked; };
    oBits.sNotChecked = "the bit lines from the New menu were never checked";
    oBits.sPass = "\"Convert to digital\" from the New menu gives one line per bit of the raw codes";
    const int lBits = qvxrow::lRun(oBits);

    qvxrow::Row oConcat;
    oConcat.sName = "qvxconcatfromnew";
    oConcat.llBoundMs = kBoundMs;
    oConcat.fnRun = &vRunConcatFromNewMenu;
    oConcat.fnChecked = [] { return g_bConcatChecked; };
    oConcat.sNotChecked = "the concatenation from the New menu was never checked";
    oConcat.sPass = "\"Concatenate analog signals\" from the New menu joins two inputs to their summed length";
    const int lConcat = qvxrow::lRun(oConcat);
    // By now all four rows have run, so an early failure does not hide the output of later ones.
    // The exit code is the first nonzero result in row order: 0, 1, 2, 0 would give 1.
    for (int l : {lSegments, lShown, lBits, lConcat})
        if (l != 0)
            return l;
    return 0;
}
