// SPDX-License-Identifier: GPL-3.0-or-later
// The project settings dialog of an open project with two project
// properties fields, from its construction on the designer page in edit
// mode (as the information page's "Edit Form..." opens it) to its first
// painted picture; "ratio_to_100ms" is that time over 100 ms, the time a
// user takes as instant. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

#include <cstdlib>

#include "project/dialogs/qvx_dlgprojectsettings.h"
#include "project/projectdata.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "qvxbenchapp.h"

namespace {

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

ProjectData oTwoFieldProject()
{
    ProjectData oRecord;
    oRecord.bOpen = true;
    oRecord.vSetFilePath(QString::fromUtf8(QVX_BENCH_DIR) + QStringLiteral("/projectsettings/P/P.qvxprj"));
    ProjectInfoField oCustomer;
    oCustomer.vSetLabelText(QStringLiteral("Customer"));
    ProjectInfoField oBatch;
    oBatch.lTypeId = ProjectInfoField::kSpinBox;
    oBatch.vSetLabelText(QStringLiteral("Batch No."));
    oBatch.sRange = QStringLiteral("0;1000;1;7");
    oRecord.oProjectInfoFields = {oCustomer, oBatch};
    return oRecord;
}

void BM_ShowSettingsDialog(benchmark::State& oState)
{
    QVX_Settings::poGetInstance();
    ProjectData oRecord = oTwoFieldProject();
    double dTotalMs = 0.0;
    for (auto _ : oState) {
        QElapsedTimer oClock;
        oClock.start();
        QVX_DlgProjectSettings oDialog(&oRecord, 4, true);
        PaintSeen oSeen;
        oDialog.installEventFilter(&oSeen);
        oDialog.show();
        while (!oSeen.m_bPainted)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        dTotalMs += oClock.nsecsElapsed() / 1e6;
        oState.PauseTiming();
        oDialog.hide();
        QApplication::processEvents();
        oState.ResumeTiming();
    }
    const double dMs = dTotalMs / static_cast<double>(oState.iterations());
    oState.counters["shown_ms"] = dMs;
    oState.counters["ratio_to_100ms"] = dMs / 100.0;
}
BENCHMARK(BM_ShowSettingsDialog)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The settings singleton makes its program data folder in HOME.
    const QString sHome = QString::fromUtf8(QVX_BENCH_DIR) + QStringLiteral("/projectsettings");
    QDir().mkpath(sHome);
    setenv("HOME", sHome.toLocal8Bit().constData(), 1);
    return lRunWidgetBenchmarks(argc, argv, [] { QVX_Settings::vDeleteInstance(); });
}
