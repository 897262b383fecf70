// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// Deleting a calculation's result that other jobs use, end to end: starts
// the program as Quvex6 starts (runQuvex6) on the demo digitizer, acquires
// once, asks for an FFT and a Histogram of the first input and a Signal
// Info of the FFT's result, then selects the FFT's result in the input
// channel tree and presses Delete, answering the dependants' question Yes.
// While the jobs stop, a timer on the GUI thread measures how late it
// fires (logged; the bound is generous, for a loaded machine): the window
// must stay responsive, and no job may be given up as one that would not
// stop (the jobs at rest between runs have nothing to stop). Afterwards the FFT's results are gone and every
// other channel (the histogram's among them) is still there.
#include "calculation/qvx_calculationcontrol.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxcalcsetup.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {
using qvxrow::vCheck;
using qvxrow::vPoll;
using A = QVX_DialogAnswerer;

constexpr int32_t kHistogramType = 28;
// A GUI thread held by the delete shows as a timer seconds late; a busy
// machine makes it late by some tens of milliseconds.
constexpr qint64 kMostLateMs = 1000;
bool g_bChecked = false;
// The program's warnings about jobs it gave up waiting for.
QStringList g_lsGivenUp;
QtMessageHandler g_pfnPrevious = nullptr;

void vNoteWarning(QtMsgType eType, const QMessageLogContext &oContext, const QString &sText)
{
    if (sText.contains("still running after") || sText.contains("still waiting to start after"))
        g_lsGivenUp << sText;
    if (g_pfnPrevious)
        g_pfnPrevious(eType, oContext, sText);
}

QStringList lsChannelNames()
{
    QStringList ls;
    for (QVX_Channel *poChannel : QVX_Settings::poGetInstance()->oGetChannels())
        ls << poChannel->sGetName();
    return ls;
}

void vDelete(QVX_MainWindow *poWindow)
{
    QVX_FileChannel *poSpectrum = qvxcalcsetup::poValidSpectrum();
    auto *poTree = poWindow->findChild<QVX_DlgChannelList *>();
    QTreeWidgetItem *poRow = nullptr;
    for (QTreeWidgetItemIterator it(poTree); poTree && *it; ++it)
        if (auto *poItem = dynamic_cast<QVX_TreeChannelItem *>(*it); poItem && poItem->poChannel == poSpectrum)
            poRow = poItem;
    if (!poSpectrum || !poRow) {
        vCheck(false, "no row of the FFT's result in the input tree");
        poWindow->close();
        return;
    }
    const QString sSpectrum = poSpectrum->sGetName();
    const QStringList lsBefore = lsChannelNames();
    QVX_CalcJob *poFFT = qvxcalcsetup::poJobOfType(qvxcalcsetup::kFFTType);
    QStringList lsFFTResults;
    for (QVX_FileChannel *poResult : poFFT->vpoGetResultChannels())
        lsFFTResults << poResult->sGetName();

    poTree->clearSelection();
    poTree->setCurrentItem(poRow);
    poRow->setSelected(true);
    // How late a 10 ms timer fires while the delete runs and after it,
    // until the program is at rest again.
    struct Probe {
        QElapsedTimer oClock;
        qint64 llLast = 0;
        qint64 llMostLate = 0;
        QTimer oTimer;
    };
    auto poProbe = std::make_shared<Probe>();
    QObject::connect(&poProbe->oTimer, &QTimer::timeout, [pProbe = poProbe.get()] {
        const qint64 llNow = pProbe->oClock.elapsed();
        pProbe->llMostLate = std::max(pProbe->llMostLate, llNow - pProbe->llLast - 10);
        pProbe->llLast = llNow;
    });
    poProbe->oClock.start();
    poProbe->oTimer.start(10);
    g_pfnPrevious = qInstallMessageHandler(&vNoteWarning);
    {
        A oDependants("QMessageBox", A::actClick(QMessageBox::Yes), 2000);
        QTest::keyClick(poTree, Qt::Key_Delete);
    }
    vPoll(
        poWindow, [poWindow] { return qvxrow::bAtRest(poWindow); },
        [poWindow, poProbe, sSpectrum, lsBefore, lsFFTResults] {
            poProbe->oTimer.stop();
            qInstallMessageHandler(g_pfnPrevious);
            g_bChecked = true;
            // The jobs at rest between runs have nothing to stop: a wait
            // that ran to its bound held the delete (and the tree) for it.
            vCheck(g_lsGivenUp.isEmpty(), "the delete gave up waiting for jobs: " + g_lsGivenUp.join("; "));
            std::printf("the GUI thread was at most %lld ms late while the jobs stopped (%lld ms in all)\n",
                        static_cast<long long>(poProbe->llMostLate), static_cast<long long>(poProbe->oClock.elapsed()));
            vCheck(poProbe->llMostLate <= kMostLateMs,
                   QString("the GUI thread did not answer for %1 ms while the jobs stopped").arg(poProbe->llMostLate));
            const QStringList lsAfter = lsChannelNames();
            vCheck(!lsAfter.contains(sSpectrum), sSpectrum + " was not deleted");
            for (const QString &sName : lsBefore)
                if (!lsFFTResults.contains(sName))
                    vCheck(lsAfter.contains(sName), sName + " went with the deleted result");
            qvxrow::vSaveAndClose(poWindow, "deleteusedresult");
        },
        "the program did not come to rest after the delete");
}

void vCalculations(QVX_MainWindow *poWindow)
{
    qvxcalcsetup::vAsk(poWindow, qvxcalcsetup::kFFTType, "QVX_DlgCalcFFT");
    {
        A oAnswer("QVX_DlgCalcHistogram", A::actClickText("Start"));
        poWindow->findChild<QVX_CalculationControl *>()->slDoCalculation(kHistogramType, {qvxrow::poFirstInput()});
        vCheck(oAnswer.bAnswered(), "the histogram's dialog: " + oAnswer.sGetFailure());
    }
    vPoll(
        poWindow, [poWindow] { return qvxcalcsetup::poValidSpectrum() && qvxrow::bAtRest(poWindow); },
        [poWindow] {
            {
                A oAnswer("QVX_DlgCalcSingleValueDefault", A::actClickText("Start"));
                poWindow->findChild<QVX_CalculationControl *>()->slDoCalculation(
                    qvxcalcsetup::kSignalInfoType, {qvxcalcsetup::poValidSpectrum()});
                vCheck(oAnswer.bAnswered(), "the Signal Info's dialog: " + oAnswer.sGetFailure());
            }
            vPoll(
                poWindow, [poWindow] { return qvxrow::bAtRest(poWindow); }, [poWindow] { vDelete(poWindow); },
                "the Signal Info of the spectrum did not end");
        },
        "the FFT and the histogram did not end");
}
}  // namespace

int main()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxdeleteusedresult";
    oRow.fnRun = [](QVX_MainWindow *poWindow) {
        qvxrow::vSingleshot(poWindow, [poWindow] { vCalculations(poWindow); });
    };
    oRow.fnChecked = [] { return g_bChecked; };
    oRow.sNotChecked = "the delete was never checked";
    oRow.sPass = "a result other jobs use deleted with the window responsive, no other channel touched";
    return qvxrow::lRun(oRow);
}
