// SPDX-License-Identifier: GPL-3.0-or-later
// The setup with calculations that the rows about loading a setup start
// from: a first run of the program (demo digitizer) acquires once, asks for
// "Signal Info" and an FFT (with its display) on the first input through
// their dialogs, waits until the caller's results have come and writes the
// setup.
#pragma once

#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_calculationcontrol.h"
#include "calculation/qvx_jobcontrol.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"

#include <QFile>
#include <QString>

#include <functional>

namespace qvxcalcsetup {
constexpr int32_t kSignalInfoType = 0;
constexpr int32_t kFFTType = 27;

inline QVX_CalcJob *poJobOfType(int32_t lType)
{
    for (QVX_Job *poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto *poCalc = qobject_cast<QVX_CalcJob *>(poJob); poCalc && poCalc->lGetJobType() == lType)
            return poCalc;
    return nullptr;
}

// The FFT's result channel with valid data, or null.
inline QVX_FileChannel *poValidSpectrum()
{
    QVX_CalcJob *poFFT = poJobOfType(kFFTType);
    if (!poFFT)
        return nullptr;
    for (QVX_FileChannel *poResult : poFFT->vpoGetResultChannels())
        if (poResult->bIsDataValid())
            return poResult;
    return nullptr;
}

// The calculation lType asked for on the first input; its dialog pszDialog
// is started as the user would.
inline void vAsk(QVX_MainWindow *poWindow, int32_t lType, const char *pszDialog)
{
    using A = QVX_DialogAnswerer;
    A oAnswer(pszDialog, A::actClickText("Start"));
    poWindow->findChild<QVX_CalculationControl *>()->slDoCalculation(lType, {qvxrow::poFirstInput()});
    qvxrow::vCheck(oAnswer.bAnswered(), QString(pszDialog) + ": " + oAnswer.sGetFailure());
}

// The row sName of the first run: once fnReady holds (sNotReady if it never
// does) the setup is written to sPath, rbDone set and the window closed.
// Returns the row's result.
inline int lMakeSetup(const QString &sName, const QString &sPath, std::function<bool()> fnReady,
                      const QString &sNotReady, bool &rbDone)
{
    rbDone = false;
    qvxrow::Row oMake;
    oMake.sName = sName;
    oMake.fnRun = [sPath, fnReady, sNotReady, &rbDone](QVX_MainWindow *poWindow) {
        qvxrow::vSingleshot(poWindow, [poWindow, sPath, fnReady, sNotReady, &rbDone] {
            vAsk(poWindow, kSignalInfoType, "QVX_DlgCalcSingleValueDefault");
            vAsk(poWindow, kFFTType, "QVX_DlgCalcFFT");
            qvxrow::vPoll(poWindow, fnReady,
                          [poWindow, sPath, &rbDone] {
                              poWindow->vWriteSetupFile(sPath, false);
                              rbDone = true;
                              poWindow->close();
                          },
                          sNotReady);
        });
    };
    oMake.fnChecked = [sPath, &rbDone] { return rbDone && QFile::exists(sPath); };
    oMake.sNotChecked = "the first run wrote no setup";
    oMake.sPass = "a setup with Signal Info and an FFT written";
    return qvxrow::lRun(oMake);
}
}  // namespace qvxcalcsetup
