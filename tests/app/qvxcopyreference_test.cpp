// SPDX-License-Identifier: GPL-3.0-or-later
// "Copy as Reference" end to end: starts the program as Quvex6 starts
// (runQuvex6) on the demo digitizer, acquires once with Singleshot, asks
// the calculation control for a reference copy of the first input (no
// dialog), waits for the program to read the "REF_" channel back from its
// file, and checks its samples against the acquired ones; after a second
// Singleshot the reference must still hold the first acquisition. The
// window is saved as quvex6_copyreference_<platform>.png under the build
// tree. Exit code 0 when every check holds.
#include "calculation/qvx_calculationcontrol.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/guisupport/qvxprogramrow.h"

#include <cstdio>

namespace {
using qvxrow::poFirstInput;
using qvxrow::vCheck;
using qvxrow::vPoll;
QStringList& g_lsFailures = qvxrow::rlsFailures();
bool g_bChecked = false;
// The job type of "Copy as Reference".
constexpr int kCopyType = 30;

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

void vCopy(QVX_MainWindow* poWindow)
{
    QVX_DevAIChannel* poInput = poFirstInput();
    auto* poControl = poWindow->findChild<QVX_CalculationControl*>();
    if (!poInput || !poInput->poGetFileAIChannel() || !poControl) {
        g_lsFailures.append("no acquired analog input to copy");
        poWindow->close();
        return;
    }
    const QVector<double> vdFirst = vdReadFileSamples(poInput->poGetFileAIChannel());
    vCheck(!vdFirst.isEmpty(), "the first acquisition could not be read");
    // No dialog: the copy starts at once.
    poControl->slDoCalculation(kCopyType, {poInput});
    vPoll(
        poWindow, [] { return poReference() != nullptr; },
        [poWindow, poInput, vdFirst] {
            QVX_FileAIChannel* poRef = poReference();
            vCheck(poRef->poGetFile() != poInput->poGetFileAIChannel()->poGetFile(), "the copy shares the input's file");
            vCheck(vdReadFileSamples(poRef) == vdFirst, "the copy differs from its source");
            qvxrow::vSingleshot(poWindow, [poWindow, poInput, vdFirst] {
                g_bChecked = true;
                QVX_FileAIChannel* poAfter = poReference();
                vCheck(poAfter != nullptr, "the reference is gone after the next acquisition");
                if (poAfter) {
                    const QVector<double> vdRef = vdReadFileSamples(poAfter);
                    vCheck(vdRef == vdFirst, "the reference changed with the next acquisition");
                    const QVector<double> vdNow = vdReadFileSamples(poInput->poGetFileAIChannel());
                    std::printf("%s: %d samples kept; the new acquisition %s\n", qPrintable(poAfter->sGetName()),
                                int(vdRef.size()), vdNow == vdFirst ? "repeats them" : "differs");
                }
                qvxrow::vSaveAndClose(poWindow, "copyreference");
            });
        },
        "no reference channel appeared within the bound");
}

void vRun(QVX_MainWindow* poWindow)
{
    qvxrow::vSingleshot(poWindow, [poWindow] { vCopy(poWindow); });
}
}  // namespace

int main()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxcopyreference";
    oRow.fnRun = &vRun;
    oRow.fnChecked = [] { return g_bChecked; };
    oRow.sNotChecked = "the results were never checked";
    oRow.sPass = "the reference copy keeps the first acquisition through a second one";
    return qvxrow::lRun(oRow);
}
