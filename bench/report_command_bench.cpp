// SPDX-License-Identifier: GPL-3.0-or-later
// File -> "Generate Report" on the main window over demo digitizers with 4,
// 8 and 16 analog inputs (one card of four, one of eight, two of eight in
// one sync group, written to the driver setup file before each window), as
// a user runs it: the command triggered, the template chosen and the
// report named in the file dialogs as soon as they are shown, until the
// command returns with the PDF written. Beside it, in turn, the report
// generator alone over the same template and displays. The template is the
// default template the program lays out for those displays and every analog
// input (a picture per display, the channel property table), written to a
// file once per setup; the displays hold one Singleshot of every input.
// "ratio" is the command's time over the generator's, "cpu_ratio" the same
// for the processor time of the whole process (the command's wall time also
// waits for the synced settings writes of the recent template and of the
// file dialogs); "first_command_ms" is the window's first command, which
// makes the file dialogs for the first time and stays out of the rest.
// "peak_over_start_MB" is the peak resident size during a row's runs over
// the resident size before them, "rss_growth_MB" what stays after them: both
// flat as the inputs grow. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise; HOME is benchtmp/reportcommand. Logged,
// never asserted; not run by CTest.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <memory>

#include "automation/qvx_debuglog.h"
#include "automation/qvx_network.h"
#include "bench/calcbenchsource.h"
#include "calculation/qvx_jobcontrol.h"
#include "displays/qvx_basedisplay.h"
#include "project/projectdata.h"
#include "project/qvx_project.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"
#include "report/generator/qvx_reportgenerator.h"
#include "report/template/qvx_reporttemplatedata.h"
#include "report/template/qvx_reporttemplategenerator.h"
#include "report/template/qvx_reporttemplateparser.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"

namespace {

QString sHome()
{
    return QString::fromUtf8(QVX_BENCH_DIR) + QStringLiteral("/reportcommand");
}

// Processor time of the whole process (every thread), in ns.
double dCpuNs()
{
    timespec st{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &st);
    return double(st.tv_sec) * 1e9 + double(st.tv_nsec);
}

// Waits, processing events, until fnDone or lBoundMs passed; fnDone's last
// answer.
template <class Done>
bool bWaitFor(Done fnDone, int lBoundMs)
{
    QElapsedTimer oClock;
    oClock.start();
    while (!fnDone()) {
        if (oClock.elapsed() > lBoundMs)
            return fnDone();
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The opened PDF goes nowhere: no viewer starts during a benchmark.
class UrlSink : public QObject
{
    Q_OBJECT

public:
public Q_SLOTS:
    void slOpen(const QUrl&) {}
};

// Answers the command's two dialogs as they are shown, as a user does: the
// template picked in the open project's template list (or typed into the
// open dialog without a project), the report's name typed into the save
// dialog.
class DialogAnswerer : public QObject
{
public:
    DialogAnswerer(const QString& sTemplate, const QString& sReport) : m_sTemplate(sTemplate), m_sReport(sReport)
    {
    }
    int m_lAnswered = 0;

protected:
    bool eventFilter(QObject* poObject, QEvent* poEvent) override
    {
        if (poEvent->type() != QEvent::Show)
            return QObject::eventFilter(poObject, poEvent);
        if (auto* poDialog = qobject_cast<QFileDialog*>(poObject)) {
            const QString sPath = poDialog->acceptMode() == QFileDialog::AcceptOpen ? m_sTemplate : m_sReport;
            QTimer::singleShot(0, poDialog, [poDialog, sPath] {
                if (auto* poName = poDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    poName->setText(sPath);
                else
                    poDialog->selectFile(sPath);
                static_cast<QDialog*>(poDialog)->accept();
            });
            ++m_lAnswered;
        } else if (poObject->inherits("QVX_DlgProjectGetFile")) {
            auto* poDialog = static_cast<QWidget*>(poObject);
            const QString sPath = m_sTemplate;
            QTimer::singleShot(0, poDialog, [poDialog, sPath] {
                auto* poList = poDialog->findChild<QListWidget*>(QStringLiteral("poListWidgetFiles"));
                for (int i = 0; poList && i < poList->count(); ++i)
                    if (poList->item(i)->data(Qt::UserRole).toString() == sPath)
                        poList->setCurrentRow(i);
                // Without the template in the list the button stays off and
                // the command gives up: the row reports no report written.
                if (auto* poOk = poDialog->findChild<QPushButton*>(QStringLiteral("poButtonOk"));
                    poOk && poOk->isEnabled())
                    poOk->click();
                else
                    static_cast<QDialog*>(poDialog)->reject();
            });
            ++m_lAnswered;
        }
        return QObject::eventFilter(poObject, poEvent);
    }

private:
    QString m_sTemplate;
    QString m_sReport;
};

// The driver setup file of a setup of lInputs analog inputs.
bool bWriteDriverSetup(int lInputs)
{
    QFile oConf(sHome() + QStringLiteral("/.krvm_drv/krvm_drv.conf"));
    if (!oConf.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // 0x074440 has four inputs, 0x074480 eight; feature 0x20 is the sync
    // module, which makes the two cards one system.
    QByteArray ab;
    if (lInputs == 4)
        ab = "[Demo Card # 01]\nType = 476224\nMemory = 64\nFeatures = 11\n";
    else if (lInputs == 8)
        ab = "[Demo Card # 01]\nType = 476288\nMemory = 64\nFeatures = 11\n";
    else
        ab = "[Demo Card # 01]\nType = 476288\nMemory = 64\nFeatures = 41\nDemoSyncGroup = 1\n\n"
             "[Demo Card # 02]\nType = 476288\nMemory = 64\nFeatures = 9\nDemoSyncGroup = 1\n";
    return oConf.write(ab) == ab.size();
}

// One main window over the demo cards of a setup, with one Singleshot in
// its displays and the default template of its displays written out.
struct Setup
{
    int lInputs = 0;
    QStringList lsStart;
    std::unique_ptr<QVX_MainWindow> poWindow;
    QList<QVX_BaseDisplay*> lpoDisplays;
    QVX_ReportTemplateData oTemplate;
    QString sTemplatePath;
    QString sFailure;

    explicit Setup(int lInputsIn) : lInputs(lInputsIn)
    {
        if (!bWriteDriverSetup(lInputs)) {
            sFailure = QStringLiteral("the driver setup file could not be written");
            return;
        }
        StartFlags oFlags;
        poWindow = std::make_unique<QVX_MainWindow>(lsStart, QStringList(), 0, &oFlags, false);
        if (!oFlags.bContinue) {
            sFailure = QStringLiteral("the window's start-up did not continue");
            return;
        }
        poWindow->show();
        QVX_MainWindow* po = poWindow.get();
        auto* poTimer = po->findChild<QTimer*>(QStringLiteral("poStartupTimer"));
        if (!poTimer || !bWaitFor([poTimer] { return !poTimer->isActive(); }, 30000) ||
            !bWaitFor([po] { return po->poActStartSingle->isEnabled(); }, 10000)) {
            sFailure = QStringLiteral("Singleshot was not enabled");
            return;
        }
        QVX_Settings* poSettings = QVX_Settings::poGetInstance();
        uint32_t dwInputs = 0;
        for (uint32_t i = 0; i < poSettings->dwGetDeviceCount(); ++i)
            if (QVX_Device* poDevice = poSettings->poGetDevice(i))
                dwInputs += poDevice->m_wAIChannels;
        if (dwInputs != uint32_t(lInputs)) {
            sFailure = QStringLiteral("the cards in use have %1 analog inputs").arg(dwInputs);
            return;
        }
        // The demo cards arm with their trigger off until the user enables it.
        po->poActToggleTriggerEnable->setChecked(true);
        if (!bWaitFor([poSettings] { return poSettings->m_bTriggerEnabled; }, 10000)) {
            sFailure = QStringLiteral("\"Trigger Enable\" did not reach the settings");
            return;
        }
        po->poActStartSingle->trigger();
        if (!bWaitFor([po] { return !po->poActStartSingle->isChecked() && po->poActStartSingle->isEnabled(); },
                      60000)) {
            sFailure = QStringLiteral("the Singleshot did not end");
            return;
        }
        // The displays' passes over the new data.
        bWaitFor([] { return false; }, 1000);
        po->slGetDisplayList(&lpoDisplays, 63);
        if (lpoDisplays.isEmpty()) {
            sFailure = QStringLiteral("no display is open");
            return;
        }
        QVX_ReportTemplateGenerator oLayout(lpoDisplays);
        QVX_ReportTemplateData oBuilt;
        oLayout.vBuildDefaultTemplate(&oBuilt);
        // With a project open (the default one at least) the command offers
        // the project's templates.
        QVX_Project* poProject = po->poGetProject();
        const QString sFolder = poProject && poProject->bIsOpen()
                                    ? poProject->oGetData().sGetFolder() + QStringLiteral("templates/")
                                    : sHome() + QLatin1Char('/');
        QDir().mkpath(sFolder);
        sTemplatePath = sFolder + QStringLiteral("inputs_%1.xml").arg(lInputs);
        if (!QVX_ReportTemplateGenerator().vWriteTemplate(oBuilt, sTemplatePath)) {
            sFailure = QStringLiteral("the template could not be written");
            return;
        }
        QVX_ReportTemplateParser oParser;
        if (!oParser.bReadTemplate(sTemplatePath, &oTemplate))
            sFailure = QStringLiteral("the template does not parse: ") + oParser.sGetErrorText();
    }

    ~Setup()
    {
        // As the program's own restart loop ends a window.
        if (poWindow && !poWindow->bClosing)
            poWindow->close();
        poWindow.reset();
        QVX_JobControl::vDeleteInstance();
        QVX_DebugLog::vDeleteInstance();
        QVX_Network::vDeleteInstance();
        QVX_Settings::vDeleteInstance();
    }
};

std::unique_ptr<Setup> g_poSetup;

Setup& roSetup(int lInputs)
{
    if (!g_poSetup || g_poSetup->lInputs != lInputs) {
        g_poSetup.reset();
        g_poSetup = std::make_unique<Setup>(lInputs);
    }
    return *g_poSetup;
}

bool bWritten(const QString& sPath)
{
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly) || oFile.size() < 16)
        return false;
    oFile.seek(oFile.size() - 16);
    return oFile.read(16).contains("%%EOF");
}

void BM_GenerateReportCommand(benchmark::State& oState)
{
    Setup& o = roSetup(int(oState.range(0)));
    if (!o.sFailure.isEmpty()) {
        oState.SkipWithError(o.sFailure.toUtf8().constData());
        return;
    }
    QVX_MainWindow* poWindow = o.poWindow.get();
    QAction* poCommand = poWindow->poActGenerateReport;
    if (!poCommand->isEnabled()) {
        oState.SkipWithError("\"Generate Report\" is not enabled");
        return;
    }
    const QString sReport = sHome() + QStringLiteral("/report.pdf");
    const QString sBare = sHome() + QStringLiteral("/bare.pdf");
    UrlSink oSink;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &oSink, "slOpen");
    // The command, until it returns with the report written; -1 when it
    // wrote none.
    double dCommandCpu = 0, dGeneratorCpu = 0;
    auto dCommandNs = [&] {
        // A report of that name would make the save dialog ask first.
        QFile::remove(sReport);
        DialogAnswerer oAnswers(o.sTemplatePath, sReport);
        qApp->installEventFilter(&oAnswers);
        QElapsedTimer oClock;
        const double dCpu = dCpuNs();
        oClock.start();
        poCommand->trigger();
        const double dNs = double(oClock.nsecsElapsed());
        dCommandCpu += dCpuNs() - dCpu;
        qApp->removeEventFilter(&oAnswers);
        return oAnswers.m_lAnswered == 2 && bWritten(sReport) ? dNs : -1.0;
    };
    auto dGeneratorNs = [&] {
        QFile::remove(sBare);
        QElapsedTimer oClock;
        const double dCpu = dCpuNs();
        oClock.start();
        {
            QVX_ReportGenerator oGenerator(o.lpoDisplays, poWindow->poGetProject(), poWindow);
            oGenerator.vGenerateReport(o.oTemplate, sBare);
        }
        const double dNs = double(oClock.nsecsElapsed());
        dGeneratorCpu += dCpuNs() - dCpu;
        return bWritten(sBare) ? dNs : -1.0;
    };
    // The window's first report makes the file dialogs and the printer's
    // fonts for the first time: given apart, and kept out of the peak.
    const double dFirstCommand = dCommandNs();
    if (dFirstCommand < 0 || dGeneratorNs() < 0) {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        oState.SkipWithError("no report was written");
        return;
    }
    double dCommand = 0, dGenerator = 0;
    dCommandCpu = dGeneratorCpu = 0;
    QApplication::processEvents();
    calcbench::vResetPeakRss();
    const double dRssBefore = calcbench::dRssMiB();
    for (auto _ : oState) {
        const double dOne = dCommandNs();
        const double dBare = dGeneratorNs();
        if (dOne < 0 || dBare < 0) {
            oState.SkipWithError(dOne < 0 ? "the command wrote no report" : "the generator wrote no report");
            break;
        }
        dCommand += dOne;
        dGenerator += dBare;
    }
    const double dRssAfter = calcbench::dRssMiB();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    const double dRuns = double(oState.iterations());
    oState.counters["first_command_ms"] = dFirstCommand / 1e6;
    oState.counters["command_ms"] = dCommand / 1e6 / dRuns;
    oState.counters["generator_ms"] = dGenerator / 1e6 / dRuns;
    oState.counters["ratio"] = dGenerator > 0 ? dCommand / dGenerator : 0;
    oState.counters["cpu_ratio"] = dGeneratorCpu > 0 ? dCommandCpu / dGeneratorCpu : 0;
    oState.counters["pages"] = o.oTemplate.loPages.size();
    oState.counters["rss_start_MB"] = dRssBefore;
    oState.counters["peak_over_start_MB"] = calcbench::dPeakRssMiB() - dRssBefore;
    oState.counters["rss_growth_MB"] = dRssAfter - dRssBefore;
}
// In this order, so that each row's peak shows whether more inputs raise it.
BENCHMARK(BM_GenerateReportCommand)->Arg(4)->Arg(8)->Arg(16)
    ->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The program data folder and the driver setup live in HOME.
    QDir().mkpath(sHome() + QStringLiteral("/.krvm_drv"));
    setenv("HOME", sHome().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (sHome() + QStringLiteral("/.config")).toLocal8Bit().constData(), 1);
    QApplication oApp(argc, argv);
    vInitQuvex6Resources();
    {
        // No start manager, no welcome dialog, a close that stores and asks
        // nothing.
        QSettings oProgram(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
        oProgram.clear();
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
    g_poSetup.reset();
    return 0;
}

#include "report_command_bench.moc"
