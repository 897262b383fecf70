// SPDX-License-Identifier: GPL-3.0-or-later
// Settings → "User settings..." on the main window over the demo cards:
// the time from the command to the dialog's first painted picture;
// "ratio_to_100ms" is that time over 100 ms, the time a user takes as
// instant (reported, not asserted). The window is built once, as the tests
// build it, in a HOME of the bench's own with the start manager and the
// welcome dialog off. Runs on the offscreen platform unless QT_QPA_PLATFORM
// says otherwise.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaObject>
#include <QSettings>

#include <cstdlib>
#include <memory>

#include "dialogs/usersettings/qvx_dlgusersettings.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "tests/support/qvx_testpaths.h"

namespace {

QString sHome()
{
    return QString::fromUtf8(QVX_BENCH_DIR) + QStringLiteral("/usersettings");
}

// Takes the time of the first paint of a user settings dialog and ends it.
class FirstPaint : public QObject
{
public:
    QElapsedTimer m_oClock;
    double m_dMs = -1.0;

protected:
    bool eventFilter(QObject* poObject, QEvent* poEvent) override
    {
        if (poEvent->type() == QEvent::Paint && m_dMs < 0.0) {
            if (auto* poDialog = qobject_cast<QVX_DlgUserSettings*>(poObject)) {
                m_dMs = m_oClock.nsecsElapsed() / 1e6;
                QMetaObject::invokeMethod(poDialog, &QDialog::reject, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(poObject, poEvent);
    }
};

QVX_MainWindow* poWindow()
{
    static QStringList s_lsStart;
    static std::unique_ptr<QVX_MainWindow> s_poWindow;
    if (!s_poWindow) {
        StartFlags oFlags;
        oFlags.lSerialNumber = 100000;
        s_poWindow = std::make_unique<QVX_MainWindow>(s_lsStart, QStringList(), 0, &oFlags, false);
        s_poWindow->show();
        QElapsedTimer oWait;
        oWait.start();
        while (oWait.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return s_poWindow.get();
}

void BM_OpenUserSettings(benchmark::State& oState)
{
    QAction* poCommand = poWindow()->poActSetUserSettings;
    if (!poCommand->isEnabled()) {
        oState.SkipWithError("\"User settings...\" is not enabled");
        return;
    }
    double dTotalMs = 0.0;
    for (auto _ : oState) {
        FirstPaint oSeen;
        qApp->installEventFilter(&oSeen);
        oSeen.m_oClock.start();
        poCommand->trigger();
        qApp->removeEventFilter(&oSeen);
        if (oSeen.m_dMs < 0.0) {
            oState.SkipWithError("the dialog was never painted");
            return;
        }
        dTotalMs += oSeen.m_dMs;
    }
    const double dMs = dTotalMs / static_cast<double>(oState.iterations());
    oState.counters["shown_ms"] = dMs;
    oState.counters["ratio_to_100ms"] = dMs / 100.0;
}
BENCHMARK(BM_OpenUserSettings)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QDir().mkpath(sHome() + QStringLiteral("/.krvm_drv"));
    setenv("HOME", sHome().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (sHome() + QStringLiteral("/.config")).toLocal8Bit().constData(), 1);
    QApplication oApp(argc, argv);
    {
        // No start manager, no welcome dialog, a close that stores nothing.
        QSettings oProgram(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
        oProgram.setValue(QStringLiteral("ShowStartDlg"), 0);
        oProgram.setValue(QStringLiteral("ShowProjectWelcomeDlg"), 0);
        oProgram.setValue(QStringLiteral("UserFileSave"), 0);
        oProgram.setValue(QStringLiteral("ConfigFileSave"), 0);
        oProgram.setValue(QStringLiteral("ProjectFileSave"), 0);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The figures are out; the program's own end is not what is measured.
    std::_Exit(0);
}
