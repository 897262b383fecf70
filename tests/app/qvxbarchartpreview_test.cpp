// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The channel input preview through the program's own start-up (runQuvex6)
// on the demo digitizer: "Start Channel Input Preview mode" makes every
// input's bar get data that changes with the demo signal while the GUI
// thread stays free; the records the bars show equal a brute-force
// reference over the same stretch of raw samples, read back from the
// preview run's file; the program's stop ends the worker and leaves the
// last bars. Nothing here installs a hook, query or setting the program
// does not install. Exit code 0 when every check holds.
#include "displays/barchart/barchartmodel.h"
#include "displays/barchart/qvx_barchartdisplay.h"
#include "displays/barchart/qvx_barchartdisplaythread.h"
#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "qvx_mainwindow.h"
#include "project/qvx_project.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxapptesthome.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QStringList g_lsFailures;
QPointer<QVX_MainWindow> g_poReady;
std::function<void(QVX_MainWindow *)> g_fnOnReady;

void vCheck(bool bOk, const QString &sWhat)
{
    if (!bOk)
        g_lsFailures.append(sWhat);
}

bool bWaitFor(const std::function<bool()> &fnDone, int lBoundMs = 60000)
{
    return qvxwait::bUntil(fnDone, lBoundMs);
}

// Stops the preview's worker by fnStop and returns once the worker's
// suspension has reached this thread: the last list it published, posted
// to the model before it suspended, has been taken by then.
bool bStopUntilSuspended(QVX_BarChartDisplayThread *poWorker, const std::function<void()> &fnStop)
{
    int lSuspends = 0;
    QObject oHere;
    QObject::connect(poWorker, &QVX_InterfaceDataThread::sigThreadSuspends, &oHere, [&lSuspends] { ++lSuspends; },
                     Qt::QueuedConnection);
    fnStop();
    return bWaitFor([&lSuspends] { return lSuspends > 0; }, 30000);
}

void vPoll()
{
    for (QWidget *poWidget : QApplication::topLevelWidgets()) {
        auto *po = qobject_cast<QVX_MainWindow *>(poWidget);
        if (po && qvxwait::bStartupReturned(po) && po->isVisible() && po->poGetProject()->bIsOpen() && !g_poReady) {
            g_poReady = po;
            QTimer::singleShot(0, po, [po]() { g_fnOnReady(po); });
        }
    }
}

void vOnApplication()
{
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, &vPoll);
    poTimer->start(10);
}

bool bAllBarsHaveData(const BarChartModel *poModel)
{
    if (poModel->lGetChannelRowCount() == 0)
        return false;
    for (int p = 0; p < poModel->lGetChannelRowCount(); ++p)
        if (poModel->stGetData(p).dUpperLimit == poModel->stGetData(p).dLowerLimit)
            return false;
    return true;
}

// Starts the preview as the user does and waits until every bar has data
// and some bar changed since its first record; false (with a failure) when
// not within the bound.
bool bStartAndSeeMoving(QVX_MainWindow *poWindow, BarChartModel *poModel)
{
    vCheck(poWindow->poActStartBarChartMode->isEnabled(), "\"Start Channel Input Preview mode\" is disabled");
    poWindow->poActStartBarChartMode->trigger();
    std::vector<ST_DATA> vstFirst;
    bool bMoved = false;
    const bool bOk = bWaitFor([&]() {
        if (!bAllBarsHaveData(poModel))
            return false;
        if (vstFirst.empty()) {
            for (int p = 0; p < poModel->lGetChannelRowCount(); ++p)
                vstFirst.push_back(poModel->stGetData(p));
            return false;
        }
        for (int p = 0; p < poModel->lGetChannelRowCount(); ++p) {
            const ST_DATA st = poModel->stGetData(p);
            bMoved = bMoved || st.dMin != vstFirst[size_t(p)].dMin || st.dMean != vstFirst[size_t(p)].dMean;
        }
        return bMoved;
    });
    vCheck(bOk, "the bars did not get data that changes with the demo signal");
    return bOk;
}

void vPreviewOnTheDemoCard()
{
    g_fnOnReady = [](QVX_MainWindow *poWindow) {
        auto *poDock = poWindow->findChild<QDockWidget *>(QStringLiteral("Channel Input Preview"));
        auto *poPage = poDock ? qobject_cast<QVX_BarChartDisplay *>(poDock->widget()) : nullptr;
        QVX_Settings *poSettings = QVX_Settings::poGetInstance();
        if (!poPage) {
            vCheck(false, "no \"Channel Input Preview\" dock");
            poWindow->close();
            return;
        }
        poDock->show();
        BarChartModel *poModel = poPage->poGetModel();
        const QVX_Device *poCard = poSettings->poGetDevice(0);
        vCheck(poCard && poModel->lGetChannelRowCount() == poCard->m_voAIChannels.size(),
               "not one bar per input of the demo card");

        // The program's stop ends the worker and leaves the last bars.
        if (bStartAndSeeMoving(poWindow, poModel)) {
            const bool bSuspended = bStopUntilSuspended(poPage->poGetWorker(), [poWindow] {
                poWindow->poActStopHardware->trigger();
            });
            vCheck(!poPage->poGetWorker()->bInPass(), "the worker still reads after the stop");
            vCheck(bSuspended, "the worker did not suspend after the stop");
            const ST_DATA stLast = poModel->stGetData(0);
            // The bars stay as they are through the end of the stopped run.
            vCheck(bWaitFor([poWindow] { return poWindow->poActStartBarChartMode->isEnabled(); }),
                   "the preview cannot be started again after the stop");
            vCheck(qvxwait::bQueuedRoundTrip(poModel), "the model's thread did not come round");
            vCheck(bAllBarsHaveData(poModel), "the stop cleared the bars");
            vCheck(poModel->stGetData(0).dMean == stLast.dMean, "the bars still change after the stop");
        }
        vCheck(bWaitFor([poWindow] { return poWindow->poActStartBarChartMode->isEnabled(); }),
               "the preview cannot be started again after the stop");

        // Again, and this time the worker alone is stopped (as the control's
        // signal stops it) while the run goes on, so that the stretch behind
        // the bars can be read back from the run's file.
        if (bStartAndSeeMoving(poWindow, poModel)) {
            const bool bSuspended = bStopUntilSuspended(poPage->poGetWorker(), [poPage] { poPage->slStart(false); });
            vCheck(!poPage->poGetWorker()->bInPass(), "the worker did not stop within its bound");
            vCheck(bSuspended, "the worker did not suspend after its stop");
            const QPair<qint64, qint64> oStretch = poPage->poGetWorker()->oGetPublishedStretch();
            vCheck(oStretch.second >= QVX_BarChartDisplayThread::kMinStretch,
                   QString("the bars show a stretch of %1 samples").arg(oStretch.second));
            QVX_DataAccessInterface oRead(static_cast<QVXE_HANDLE>(poSettings->poGetEngine()));
            QVX_File *poFile = poSettings->poGetAcquisitionFileStorage();
            for (int k = 0; k < poCard->m_voAIChannels.size(); ++k)
                oRead.selectAnalogChannel(k);
            const uint32_t dwRead = oRead.readDataBlock(poFile, static_cast<uint64_t>(oStretch.first));
            vCheck(dwRead == 0, QString("reading back the stretch gave 0x%1").arg(dwRead, 0, 16));
            for (int k = 0; dwRead == 0 && k < poCard->m_voAIChannels.size(); ++k) {
                const QVX_DevAIChannel *po = poCard->m_voAIChannels[k];
                const auto *pn = static_cast<const int16_t *>(oRead.roGetResult().apvAData[oRead.sortedChannelPos(k)]);
                if (!pn) {
                    vCheck(false, QString("input %1 is not in the run's block").arg(k));
                    continue;
                }
                // Brute force: every sample converted, then extremes and mean.
                double dMin = 1e300, dMax = -1e300, dSum = 0;
                bool bAtEnd = false;
                for (qint64 i = 0; i < oStretch.second; ++i) {
                    const double v = double(po->lGetCurrentRangeMax()) * pn[i] / double(po->dwGetMaxADCValue()) +
                                     po->lGetOffset() / 1000.0;
                    dMin = std::min(dMin, v);
                    dMax = std::max(dMax, v);
                    dSum += v;
                    bAtEnd = bAtEnd || pn[i] <= -int64_t(po->dwGetMaxADCValue()) ||
                             pn[i] >= int64_t(po->dwGetMaxADCValue()) - 1;
                }
                const ST_DATA st = poModel->stGetData(k);
                const double dMean = dSum / double(oStretch.second);
                vCheck(st.lChId == po->lGetChID(), QString("bar %1 shows channel %2").arg(k).arg(st.lChId));
                vCheck(qAbs(st.dMin - dMin) < 1e-9 && qAbs(st.dMax - dMax) < 1e-9,
                       QString("input %1: %2 ... %3 shown, %4 ... %5 read back")
                           .arg(k).arg(st.dMin).arg(st.dMax).arg(dMin).arg(dMax));
                vCheck(qAbs(st.dMean - dMean) < 1e-6,
                       QString("input %1: mean %2 shown, %3 read back").arg(k).arg(st.dMean).arg(dMean));
                vCheck(st.bOverRange == bAtEnd, QString("input %1: over range %2").arg(k).arg(st.bOverRange));
            }
            oRead.freeCurrentBlock(poFile, false);
            poWindow->poActStopHardware->trigger();
        }
        poWindow->close();
    };
    QSettings oStore(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
    oStore.clear();
    oStore.setValue("ShowStartDlg", 0);
    oStore.setValue("ShowProjectWelcomeDlg", 0);
    oStore.setValue("ProjectFileSave", 0);
    oStore.setValue("UserFileSave", 0);
    oStore.sync();
    const int lResult = lRunQuvex6({QStringLiteral("-sn100000")});
    vCheck(lResult == 0, QString("exit code %1").arg(lResult));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main(int, char *[])
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxbarchartpreview";
    QDir(sDir).removeRecursively();
    QDir().mkpath(sDir + "/.krvm_drv");
    qputenv("HOME", sDir.toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sDir + "/config");

    vPreviewOnTheDemoCard();

    for (const QString &sFailure : qAsConst(g_lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
    if (g_lsFailures.isEmpty())
        std::printf("PASS: the channel input preview shows the demo card's inputs as they are read back\n");
    return g_lsFailures.isEmpty() ? 0 : 1;
}
