// SPDX-License-Identifier: GPL-3.0-or-later
// The memory the restart loop of Quvex6's start-up keeps per main window:
//
//   restart_bench [-n WINDOWS] [-run] ARGS...
//
// runs Quvex6's own start-up (runQuvex6) with ARGS (e.g. -sn100000); each
// main window, once shown, runs one Singleshot when -run is given, then
// asks for a restart and closes, as opening a project on other cards does,
// until WINDOWS windows (default 5) have been up. For each window it prints
// the resident size and the allocator's bytes in use just before that
// window closes, and at the end "rss_growth_per_window_kib" and
// "heap_growth_per_window_kib" from the second window to the last (the first
// pays for the program's one-time caches). Set HOME to a folder whose
// settings skip the start and welcome dialogs and the exit questions
// (bench/README.md). Not run by CTest.
#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"

namespace {

int s_lWindows = 0;
int s_lMaxWindows = 5;
bool s_bRun = false;
std::vector<long> s_vlRssKib;
std::vector<long> s_vlHeapKib;

long lRssKib()
{
    std::ifstream oStatus("/proc/self/status");
    std::string s;
    while (std::getline(oStatus, s))
        if (s.rfind("VmRSS:", 0) == 0)
            return std::atol(s.c_str() + 6);
    return 0;
}

class RestartDriver : public QObject
{
protected:
    bool eventFilter(QObject *po, QEvent *poEvent) override
    {
        if (poEvent->type() != QEvent::Show)
            return false;
        auto *poWindow = qobject_cast<QVX_MainWindow *>(po);
        if (!poWindow || poWindow->property("restartBenchSeen").toBool())
            return false;
        poWindow->setProperty("restartBenchSeen", true);
        ++s_lWindows;
        if (s_bRun)
            QTimer::singleShot(1000, poWindow, [poWindow] { poWindow->poActStartSingle->trigger(); });
        QTimer::singleShot(s_bRun ? 5000 : 1500, poWindow, [poWindow] {
            const struct mallinfo2 oInfo = mallinfo2();
            s_vlRssKib.push_back(lRssKib());
            s_vlHeapKib.push_back(static_cast<long>((oInfo.uordblks + oInfo.hblkhd) / 1024));
            std::printf("window %d: rss_kib %ld heap_in_use_kib %ld\n", s_lWindows, s_vlRssKib.back(),
                        s_vlHeapKib.back());
            std::fflush(stdout);
            poWindow->bRestart = s_lWindows < s_lMaxWindows;
            poWindow->close();
        });
        return false;
    }
};

void vInstall()
{
    qApp->installEventFilter(new RestartDriver());
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(vInstall)

int main(int argc, char *argv[])
{
    std::vector<char *> vpszArgs{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-n") && i + 1 < argc)
            s_lMaxWindows = std::max(2, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "-run"))
            s_bRun = true;
        else
            vpszArgs.push_back(argv[i]);
    }
    vpszArgs.push_back(nullptr);
    int lArgc = static_cast<int>(vpszArgs.size()) - 1;
    const int lResult = runQuvex6(lArgc, vpszArgs.data());
    const size_t n = s_vlRssKib.size();
    if (n >= 3) {
        const double dSteps = static_cast<double>(n - 2);
        std::printf("rss_growth_per_window_kib %.0f\nheap_growth_per_window_kib %.0f\n",
                    (s_vlRssKib[n - 1] - s_vlRssKib[1]) / dSteps, (s_vlHeapKib[n - 1] - s_vlHeapKib[1]) / dSteps);
    }
    return lResult;
}
