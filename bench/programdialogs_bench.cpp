// SPDX-License-Identifier: GPL-3.0-or-later
// The internal settings dialog and the tool-bar setup with all the window's
// tool bars, each from its construction over the main window on the demo
// cards to its first painted picture; and every settings dialog of the
// window from its menu command (the action triggered as a click does) to its
// first painted picture (BM_SettingsCommand). "ratio_to_100ms" is that time
// over 100 ms, the time a user takes as instant. Runs on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise. Not run by CTest.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

#include "dialogs/settings/qvx_dlginternalsettings.h"
#include "dialogs/settings/qvx_dlgsetuptoolbars.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"

namespace {

QVX_MainWindow* g_poWindow = nullptr;

// Notes the first paint of the watched widget.
class PaintSeen : public QObject
{
public:
    bool m_bPainted = false;

protected:
    bool eventFilter(QObject* poObject, QEvent* poEvent) override
    {
        if (poEvent->type() == QEvent::Paint)
            m_bPainted = true;
        return QObject::eventFilter(poObject, poEvent);
    }
};

void vTimeShown(benchmark::State& oState, const std::function<QDialog*()>& fnBuild)
{
    double dTotalMs = 0.0;
    for (auto _ : oState) {
        QElapsedTimer oClock;
        oClock.start();
        std::unique_ptr<QDialog> poDialog(fnBuild());
        PaintSeen oSeen;
        poDialog->installEventFilter(&oSeen);
        poDialog->show();
        while (!oSeen.m_bPainted)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        dTotalMs += oClock.nsecsElapsed() / 1e6;
        oState.PauseTiming();
        poDialog->hide();
        poDialog.reset();
        QApplication::processEvents();
        oState.ResumeTiming();
    }
    const double dMs = dTotalMs / static_cast<double>(oState.iterations());
    oState.counters["shown_ms"] = dMs;
    oState.counters["ratio_to_100ms"] = dMs / 100.0;
}

void BM_ShowInternalSettings(benchmark::State& oState)
{
    // Debug mode: no warning box before the dialog.
    QVX_Settings::poGetInstance()->m_bDebugMode = true;
    vTimeShown(oState, [] { return new QVX_DlgInternalSettings(QVX_Settings::poGetInstance(), g_poWindow); });
}
BENCHMARK(BM_ShowInternalSettings)->Unit(benchmark::kMillisecond);

void BM_ShowToolBarSetup(benchmark::State& oState)
{
    vTimeShown(oState, [] {
        auto* po = new QVX_DlgSetupToolbars(g_poWindow);
        for (QVX_ToolBar* poBar : g_poWindow->lpoGetSetupToolBars())
            po->vAddToolBar(poBar);
        return po;
    });
}
BENCHMARK(BM_ShowToolBarSetup)->Unit(benchmark::kMillisecond);


// Catches the first paint of a dialog of the class while the command's
// modal loop runs, notes the time and closes the dialog, which ends it.
class DialogPaintSeen : public QObject
{
public:
    explicit DialogPaintSeen(const char* pszClass) : m_pszClass(pszClass) {}
    qint64 m_llNs = -1;
    QElapsedTimer m_oClock;

protected:
    bool eventFilter(QObject* poObject, QEvent* poEvent) override
    {
        if (m_llNs < 0 && poEvent->type() == QEvent::Paint && poObject->inherits(m_pszClass)) {
            m_llNs = m_oClock.nsecsElapsed();
            auto* poDialog = static_cast<QDialog*>(poObject);
            QTimer::singleShot(0, poDialog, [poDialog] { poDialog->reject(); });
        }
        return QObject::eventFilter(poObject, poEvent);
    }

private:
    const char* m_pszClass;
};

template <class Action>
void BM_SettingsCommand(benchmark::State& oState, Action* QVX_MainWindow::*pAction, const char* pszClass)
{
    QVX_Settings::poGetInstance()->m_bDebugMode = true;
    QAction* poAction = g_poWindow->*pAction;
    if (!poAction || !poAction->isEnabled()) {
        oState.SkipWithError("the command is not enabled");
        return;
    }
    double dTotalMs = 0.0;
    for (auto _ : oState) {
        DialogPaintSeen oSeen(pszClass);
        qApp->installEventFilter(&oSeen);
        oSeen.m_oClock.start();
        poAction->trigger();
        qApp->removeEventFilter(&oSeen);
        if (oSeen.m_llNs < 0) {
            oState.SkipWithError("no dialog was shown");
            return;
        }
        dTotalMs += oSeen.m_llNs / 1e6;
        oState.PauseTiming();
        QApplication::processEvents();
        oState.ResumeTiming();
    }
    const double dMs = dTotalMs / static_cast<double>(oState.iterations());
    oState.counters["shown_ms"] = dMs;
    oState.counters["ratio_to_100ms"] = dMs / 100.0;
}
BENCHMARK_CAPTURE(BM_SettingsCommand, shortcuts, &QVX_MainWindow::poActSetShortcuts, "QVX_DlgShortcuts")
    ->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK_CAPTURE(BM_SettingsCommand, toolbars, &QVX_MainWindow::poActSetupToolbars, "QVX_DlgSetupToolbars")
    ->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK_CAPTURE(BM_SettingsCommand, usersettings, &QVX_MainWindow::poActSetUserSettings, "QVX_DlgUserSettings")
    ->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK_CAPTURE(BM_SettingsCommand, remote, &QVX_MainWindow::poActSetRemoteSettings, "QVX_DlgRemoteSettings")
    ->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK_CAPTURE(BM_SettingsCommand, internal, &QVX_MainWindow::poActSetInternalSettings, "QVX_DlgInternalSettings")
    ->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK_CAPTURE(BM_SettingsCommand, calibration, &QVX_MainWindow::poActCalibration, "QVX_DlgCalibration")
    ->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The program data folder and the driver setup live in HOME.
    const QString sHome = QString::fromUtf8(QVX_BENCH_DIR) + QStringLiteral("/programdialogs");
    QDir().mkpath(sHome);
    setenv("HOME", sHome.toLocal8Bit().constData(), 1);
    QApplication oApp(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    {
        // No start or project welcome dialog, and nothing to store or ask
        // about when the window goes.
        QSettings oStore(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
        oStore.setValue("ShowStartDlg", 0);
        oStore.setValue("ShowProjectWelcomeDlg", 0);
        oStore.setValue("UserFileSave", 0);
        oStore.setValue("ConfigFileSave", 0);
        oStore.setValue("ProjectFileSave", 0);
    }
    StartFlags oFlags;
    oFlags.lSerialNumber = 100000;
    QStringList lsStart;
    auto poWindow = std::make_unique<QVX_MainWindow>(lsStart, QStringList(), 0, &oFlags, false);
    poWindow->show();
    QApplication::processEvents();
    g_poWindow = poWindow.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_poWindow = nullptr;
    poWindow.reset();
    return 0;
}
