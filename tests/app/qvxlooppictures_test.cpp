// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The pictures of a Loop on the demo digitizer, as Quvex6 runs it
// (runQuvex6, "Trigger Enable", "Loop"): every acquisition's picture is
// drawn once, after its data and before the next acquisition's; every
// drawn point sits where the screen's mapping puts its reference point
// (also after the window was resized during the loop, while passes were
// under way); the screen shows every channel's curve during the loop and
// after Stop. Counts and pixels only, no times. Exit code 0 when all hold.
#include "widgets/toolbars/qvx_action.h"
#include "interface/qvx_control.h"
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "qvx_mainwindow.h"
#include "project/qvx_project.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <cstdio>

namespace {

constexpr long kAcquisitions = 150;
// The window is resized after this many acquisitions.
constexpr long kResizeAt = 60;
// The screen is looked at after these acquisitions' pictures.
constexpr long kLookAt[] = {20, kResizeAt + 20, kAcquisitions - 10};
constexpr int kGiveUpMs = 240000;

struct Run
{
    QVX_MainWindow *poWindow = nullptr;
    QVX_BaseDisplay *poDisplay = nullptr;
    long lAcquired = 0;
    long lDrawn = 0;
    // Pictures drawn since the last acquisition's data.
    long lDrawnSinceData = 0;
    bool bStopped = false;
    bool bDone = false;
    QStringList lsFailures;
};
Run g_oRun;

void vFail(const QString &s)
{
    if (g_oRun.lsFailures.size() < 20)
        g_oRun.lsFailures.append(s);
}

// Every channel's colour is on the screen's picture.
void vLookAtScreen(const QString &sWhen)
{
    QVX_BaseDisplay *poDisplay = g_oRun.poDisplay;
    const QImage oImage = poDisplay->poScreen->grab().toImage();
    QVX_DataRequestSettings *poRequest = poDisplay->poDataRequest;
    const int n = static_cast<int>(poRequest->dwGetNumAIChannels());
    if (n == 0)
        vFail(sWhen + ": the display shows no channel");
    for (int i = 0; i < n; ++i) {
        QVX_Channel *poChannel = poRequest->poGetAIChannel(i, false);
        if (!poChannel)
            continue;
        const QRgb rgb = poChannel->oGetColor().rgb() & 0xFFFFFF;
        // The pixel columns the colour is in: a curve across the plot is in
        // nearly all of them, a trigger line or a legend text in a few.
        int lColumns = 0;
        for (int x = 0; x < oImage.width(); ++x) {
            bool bFound = false;
            for (int y = 0; y < oImage.height() && !bFound; ++y)
                bFound = (oImage.pixel(x, y) & 0xFFFFFF) == rgb;
            lColumns += bFound;
        }
        if (lColumns < oImage.width() / 2)
            vFail(QString("%1: channel %2's colour in %3 of %4 pixel columns")
                      .arg(sWhen)
                      .arg(i)
                      .arg(lColumns)
                      .arg(oImage.width()));
    }
}

// Every point of the shown copy is where the mapping puts its reference.
void vCheckPoints()
{
    QVX_BaseDisplayControl *c = g_oRun.poDisplay->poControl;
    if (c->lCurCopy < 0 || c->lCurCopy >= static_cast<int>(c->vvoDataCopies.size()))
        return vFail("no copy shown");
    const double dX = static_cast<double>(c->lScreenWidth) / c->lGridWidth;
    const double dY = static_cast<double>(c->lScreenHeight) / c->lGridHeight;
    long lWrong = 0, lPoints = 0;
    for (const QVX_DisplayData &o : c->vvoDataCopies[static_cast<size_t>(c->lCurCopy)]) {
        for (uint32_t j = 0; j < o.getNrOfPoints(); ++j) {
            const DispPointCoord &p = o.points()[j];
            ++lPoints;
            const int32_t lX = c->lScreenStartPosX + static_cast<int32_t>(p.lRefX * dX);
            auto lY = [&](int32_t g) { return c->lScreenStartPosY + static_cast<int32_t>(g * dY + 0.5); };
            const bool bOk = o.hasSingleValues() ? p.lX == lX && p.lY == lY(p.lRefY)
                                                 : p.lX == lX && p.lYMin == lY(p.lRefYMin) &&
                                                       p.lYMax == lY(p.lRefYMax);
            lWrong += !bOk;
        }
    }
    if (lPoints == 0)
        vFail(QString("picture %1 has no points").arg(g_oRun.lDrawn));
    if (lWrong)
        vFail(QString("picture %1: %2 of %3 points off the screen's mapping")
                  .arg(g_oRun.lDrawn)
                  .arg(lWrong)
                  .arg(lPoints));
}

void vFinish()
{
    if (g_oRun.bDone)
        return;
    g_oRun.bDone = true;
    if (QVX_MainWindow *poWindow = g_oRun.poWindow)
        poWindow->close();
    else
        QCoreApplication::exit(1);
}

void vDrawn()
{
    if (g_oRun.bDone)
        return;
    ++g_oRun.lDrawn;
    ++g_oRun.lDrawnSinceData;
    if (g_oRun.lDrawnSinceData > 1)
        vFail(QString("acquisition %1 drawn %2 times").arg(g_oRun.lAcquired).arg(g_oRun.lDrawnSinceData));
    vCheckPoints();
    for (long l : kLookAt)
        if (g_oRun.lDrawn == l)
            vLookAtScreen(QString("picture %1").arg(l));
}

void vStop()
{
    QVX_MainWindow *poWindow = g_oRun.poWindow;
    g_oRun.bStopped = true;
    poWindow->poActLoop->trigger();
    // At rest: the loop ended, no job or display waits.
    auto *poTimer = new QTimer(poWindow);
    QObject::connect(poTimer, &QTimer::timeout, poWindow, [poWindow, poTimer] {
        if (poWindow->poGetControl()->bIsHardwareBusy() || !poWindow->poActStartSingle->isEnabled() ||
            g_oRun.poDisplay->poControl->bHasPendingPicture())
            return;
        poTimer->stop();
        if (g_oRun.lDrawn != g_oRun.lAcquired)
            vFail(QString("%1 pictures for %2 acquisitions").arg(g_oRun.lDrawn).arg(g_oRun.lAcquired));
        vLookAtScreen("after Stop");
        vFinish();
    });
    poTimer->start(20);
}

void vAcquired()
{
    // A run under way at Stop may still report its data: it counts too.
    if (g_oRun.bDone)
        return;
    // The acquisition before this one was drawn before this one's data.
    if (g_oRun.lAcquired > 0 && g_oRun.lDrawnSinceData != 1)
        vFail(QString("acquisition %1 drawn %2 times before the next one")
                  .arg(g_oRun.lAcquired)
                  .arg(g_oRun.lDrawnSinceData));
    ++g_oRun.lAcquired;
    g_oRun.lDrawnSinceData = 0;
    if (g_oRun.lAcquired == kResizeAt)
        g_oRun.poWindow->resize(g_oRun.poWindow->width() - 137, g_oRun.poWindow->height() - 91);
    if (g_oRun.lAcquired == kAcquisitions && !g_oRun.bStopped)
        vStop();
}

void vPoll()
{
    if (g_oRun.poWindow)
        return;
    for (QWidget *poWidget : QApplication::topLevelWidgets()) {
        auto *poWindow = qobject_cast<QVX_MainWindow *>(poWidget);
        if (!poWindow || !poWindow->isVisible() || !poWindow->poGetProject()->bIsOpen() ||
            !poWindow->poActLoop->isEnabled())
            continue;
        auto *poDisplay = poWindow->findChild<QVX_BaseDisplay *>();
        if (!poDisplay || !poDisplay->poControl || !poDisplay->poScreen)
            continue;
        g_oRun.poWindow = poWindow;
        g_oRun.poDisplay = poDisplay;
        QObject::connect(poWindow->poGetControl(), &QVX_Control::sigDataReady, poWindow, &vAcquired);
        QObject::connect(poDisplay, &QVX_BaseDisplay::sigDisplayUpdateDone, poWindow, [] {
            if (g_oRun.lAcquired > 0)
                vDrawn();
        });
        poWindow->poActToggleTriggerEnable->setChecked(true);
        poWindow->poActLoop->trigger();
        return;
    }
}

void vOnApplication()
{
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, &vPoll);
    poTimer->start(20);
    QTimer::singleShot(kGiveUpMs, qApp, [] {
        if (!g_oRun.bDone) {
            vFail(QString("only %1 acquisitions and %2 pictures in the time allowed")
                      .arg(g_oRun.lAcquired)
                      .arg(g_oRun.lDrawn));
            vFinish();
        }
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main(int, char *[])
{
    const int lResult = lRunOnDemoDigitizer(QString(QVX_TEST_TMPDIR) + "/qvxlooppictures");
    if (lResult < 0)
        return 2;
    if (lResult != 0)
        vFail(QString("exit code %1").arg(lResult));
    if (g_oRun.lAcquired < kAcquisitions)
        vFail(QString("only %1 acquisitions").arg(g_oRun.lAcquired));
    std::printf("%ld acquisitions, %ld pictures\n", g_oRun.lAcquired, g_oRun.lDrawn);
    for (const QString &s : qAsConst(g_oRun.lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(s));
    if (g_oRun.lsFailures.isEmpty())
        std::printf("PASS: every acquisition drawn once, in order, on the screen's mapping\n");
    return g_oRun.lsFailures.isEmpty() ? 0 : 1;
}
