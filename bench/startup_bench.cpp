// SPDX-License-Identifier: GPL-3.0-or-later
// Start to the first painted main window, for bench/startup_bench.sh:
//
//   startup_bench quvex6 ARGS...        runs Quvex6's own start-up (runQuvex6)
//   startup_bench startmanager ARGS...  the same, up to the shown start manager
//   startup_bench window                a minimal Qt 5 main window
//
// Each ends the process the moment its window (the main window, or the
// start manager that start-up shows before it) has been painted for the
// first time. When QVX_BENCH_LAUNCH_NS holds the wall-clock time of the
// launch (nanoseconds since the epoch, as "date +%s%N" gives it), they print
// "first paint ms: N", the time from launch to that paint; the tear-down of
// the process is then not counted. Not run by CTest.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"

namespace {

bool s_bMinimal = false;
bool s_bStartManager = false;

void vReportFirstPaint()
{
    const QByteArray oLaunch = qgetenv("QVX_BENCH_LAUNCH_NS");
    bool bOk = false;
    const qint64 llLaunchNs = oLaunch.toLongLong(&bOk);
    if (!bOk)
        return;
    timespec oNow{};
    clock_gettime(CLOCK_REALTIME, &oNow);
    const qint64 llNowNs = static_cast<qint64>(oNow.tv_sec) * 1000000000 + oNow.tv_nsec;
    std::printf("first paint ms: %.1f\n", (llNowNs - llLaunchNs) / 1e6);
}

// Ends the process at the first paint of a main window of the kind asked.
class FirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *po, QEvent *poEvent) override
    {
        if (poEvent->type() != QEvent::Paint || !po->isWidgetType())
            return false;
        QWidget *poWindow = static_cast<QWidget *>(po)->window();
        const bool bMain = s_bMinimal        ? qobject_cast<QMainWindow *>(poWindow) != nullptr
                           : s_bStartManager ? poWindow->objectName() == QLatin1String("DlgQuvex6StartSettings")
                                             : qobject_cast<QVX_MainWindow *>(poWindow) != nullptr;
        if (bMain) {
            vReportFirstPaint();
            std::fflush(stdout);
            _exit(0);
        }
        return false;
    }
};

void vWatch()
{
    qApp->installEventFilter(new FirstPaint());
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(vWatch)

int main(int argc, char *argv[])
{
    if (argc >= 2 && !std::strcmp(argv[1], "window")) {
        s_bMinimal = true;
        QApplication oApp(argc, argv);
        QMainWindow oWindow;
        oWindow.resize(800, 600);
        oWindow.show();
        return QApplication::exec();
    }
    s_bStartManager = argc >= 2 && !std::strcmp(argv[1], "startmanager");
    if (argc < 2 || (std::strcmp(argv[1], "quvex6") != 0 && !s_bStartManager)) {
        std::fprintf(stderr, "usage: startup_bench quvex6 ARGS... | startmanager ARGS... | window\n");
        return 2;
    }
    // Quvex6 sees itself as the program, with the arguments after "quvex6".
    argv[1] = argv[0];
    return runQuvex6(argc - 1, argv + 1);
}
