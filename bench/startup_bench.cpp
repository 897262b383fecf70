// SPDX-License-Identifier: GPL-3.0-or-later
// Start to the first painted main window, for bench/startup_bench.sh:
//
//   startup_bench quvex6 ARGS...   runs Quvex6's own start-up (runQuvex6)
//   startup_bench window           a minimal Qt 5 main window
//
// Both end the process the moment their main window has been painted for
// the first time, so that the time from launch to exit, taken outside, is
// the start alone. Not run by CTest.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"

namespace {

bool s_bMinimal = false;

// Ends the process at the first paint of a main window of the kind asked.
class FirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *po, QEvent *poEvent) override
    {
        if (poEvent->type() != QEvent::Paint || !po->isWidgetType())
            return false;
        QWidget *poWindow = static_cast<QWidget *>(po)->window();
        const bool bMain = s_bMinimal ? qobject_cast<QMainWindow *>(poWindow) != nullptr
                                      : qobject_cast<QVX_MainWindow *>(poWindow) != nullptr;
        if (bMain) {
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
    if (argc < 2 || std::strcmp(argv[1], "quvex6") != 0) {
        std::fprintf(stderr, "usage: startup_bench quvex6 ARGS... | window\n");
        return 2;
    }
    // Quvex6 sees itself as the program, with the arguments after "quvex6".
    argv[1] = argv[0];
    return runQuvex6(argc - 1, argv + 1);
}
