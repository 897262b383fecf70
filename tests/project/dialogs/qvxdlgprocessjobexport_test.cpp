// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// The progress dialog over the real export job on the demo engine: an
// ASCII export of a generated recording shows rising progress and closes
// at its end with the job succeeded; an export aborted from the dialog is
// not succeeded and leaves no partial target.
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "project/dialogs/qvx_dlgprocessjob.h"
#include "calculation/jobs/qvx_exportjob.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "interface/qvx_interface.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"
#include "qvxe_structs.h"

namespace {
constexpr uint32_t kDemoDigitizer = 100000;
// x column and values, blank-separated, decimal dot, one line per sample.
constexpr uint32_t kAsciiLayout = 0x01010202;
// Samples per channel, 4 s of signal at the 1e6 rate set in bMakeSource(). The same number is the
// export's length and the lower bound of the line count in the complete file. It must stay large
// enough that the export is still running when the abort row reacts to the bar's value 2.
constexpr int64_t kSamples = 4000000;
}  // namespace

class QvxDlgProcessJobExportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void exportRuns_data();
    void exportRuns();

private:
    bool bMakeSource();

    QString m_sDir;
    QVX_Settings* m_poSettings = nullptr;
    QVX_Interface* m_poInterface = nullptr;
    QVX_Control* m_poControl = nullptr;
    // Owned here, while the channels below hold plain pointers to it from vSetFile(), so it has to
    // outlive them.
    std::unique_ptr<QVX_File> m_poSource;
    std::vector<std::unique_ptr<QVX_FileAIChannel>> m_vpoChannels;
};

void QvxDlgProcessJobExportTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgprocessjobexport";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    // Set before init() creates the settings and selects the device, so that whatever reads HOME
    // from then on gets the test's folder.
    qputenv("HOME", m_sDir.toLocal8Bit());
    qputenv("QVX_KRVM_SIM_PACING", "0");
}

// Runs before each data row, so both exports start from new settings, interface and control and
// from a newly generated recording.
void QvxDlgProcessJobExportTest::init()
{
    m_poSettings = QVX_Settings::poGetInstance();
    m_poInterface = new QVX_Interface(m_poSettings);
    m_poControl = new QVX_Control(m_poSettings, m_poInterface);
    m_poSettings->vSetShowStartDlg(false);
    QCOMPARE(m_poControl->selectHardwareAtStart({kDemoDigitizer}, false), 0u);
    QVERIFY(bMakeSource());
}

// Takes things down against the order of their building: dialogs, jobs, channels, source file,
// device, control, interface, settings. The jobs were given the channels and the channels point to
// the file, so neither may go earlier.
void QvxDlgProcessJobExportTest::cleanup()
{
    for (QWidget* poWidget : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(poWidget))
            poWidget->close();
    // Every export has ended (the rows wait for it) before its jobs go.
    QVX_JobControl::poGetInstance()->vDeleteAllJobs();
    m_vpoChannels.clear();
    // Still null when bMakeSource() gave up while writing. Otherwise the file is closed through
    // the engine handle, hence before closeHardware().
    if (m_poSource) {
        QVX_DataAccessInterface oAccess(m_poSettings->poGetEngine());
        oAccess.closeFile(m_poSource.get());
        m_poSource.reset();
    }
    if (m_poSettings->poGetEngine())
        m_poInterface->closeHardware();
    delete m_poControl;
    delete m_poInterface;
    QVX_Settings::vDeleteInstance();
}

// A native recording of two sine channels written by the engine's
// generator, with an analog file channel over each.
bool QvxDlgProcessJobExportTest::bMakeSource()
{
    const QString sPath = m_sDir + "/recording.qvxdat";
    QVXE_HANDLE hEngine = m_poSettings->poGetEngine();
    QVX_DataAccessInterface oAccess(hEngine);
    constexpr uint32_t dwChannels = 2;
    {
        // The writer is confined to this block and closed inside it, so that the second QVX_File
        // below opens a finished recording.
        QVX_File oWriter(0, sPath, 1);
        if (oAccess.openFile(&oWriter, 6) != 0)
            return false;
        std::vector<uint32_t> vdwCodes(dwChannels, QVXE_GEN_SINE);
        std::vector<ST_QVXE_GENSINE> vstSines;
        for (uint32_t c = 0; c < dwChannels; ++c) {
            QVX_FileAIChannel oChannel(0);
            oChannel.vSetName(QStringLiteral("AI%1").arg(c));
            oChannel.vSetLen(kSamples);
            oChannel.vSetPostTrigger(kSamples);
            oChannel.vSetSampleRate(1e6);
            oChannel.vSetResolution(16);
            oChannel.vSetMaxRawValue(32767);
            oChannel.vSetRangeMin(-1000);
            oChannel.vSetRangeMax(1000);
            if (oAccess.writeChannelInfo(oChannel.oGetChInfo(), oChannel.dwGetType(), int32_t(c), &oWriter) != 0)
                return false;
            // Channel 0 gets 3 and 0.0 as its first two values, channel 1 gets 4 and 0.3, so the
            // two signals differ.
            vstSines.push_back({3 + c, 0.3 * c, 20000, -20000, 0});
        }
        // The addresses are taken in a loop of their own, after vstSines has reached its full
        // size: a push_back in between could move the elements and leave dangling pointers.
        std::vector<const void*> vpvParams;
        for (const ST_QVXE_GENSINE& rst : vstSines)
            vpvParams.push_back(&rst);
        if (QVXFile_dwGenerateData(hEngine, oWriter.hGetHandle(), vdwCodes.data(), vpvParams.data()) != 0)
            return false;
        if (oAccess.closeFile(&oWriter) != 0)
            return false;
    }
    m_poSource = std::make_unique<QVX_File>(0, sPath, 1);
    if (oAccess.openFileForReading(m_poSource.get()) != 0)
        return false;
    ST_QVXE_FILEINFO stInfo;
    if (QVXFile_dwGetFileInfo(hEngine, m_poSource->hGetHandle(), 0, &stInfo) != 0)
        return false;
    m_poSource->vSetFileInfo(stInfo);
    // The index ties each channel to the description written under the same c above. Length and
    // rate are set again because these are new objects.
    for (uint32_t c = 0; c < dwChannels; ++c) {
        auto poChannel = std::make_unique<QVX_FileAIChannel>(int32_t(200 + c));
        poChannel->vSetName(QStringLiteral("AI%1").arg(c));
        poChannel->vSetFile(m_poSource.get());
        poChannel->vSetIndexInFile(int32_t(c));
        poChannel->vSetLen(kSamples);
        poChannel->vSetSampleRate(1e6);
        poChannel->vSetDataValid(true, false);
        m_vpoChannels.push_back(std::move(poChannel));
    }
    return true;
}

void QvxDlgProcessJobExportTest::exportRuns_data()
{
    QTest::addColumn<bool>("bAbort");
    QTest::newRow("to its end") << false;
    QTest::newRow("aborted from the dialog") << true;
}

void QvxDlgProcessJobExportTest::exportRuns()
{
    QFETCH(bool, bAbort);
    std::vector<QVX_Channel*> voChannels;
    for (auto& rpo : m_vpoChannels)
        voChannels.push_back(rpo.get());
    const QString sTarget = m_sDir + (bAbort ? "/aborted.txt" : "/complete.txt");
    QVX_ExportJob* poExport = nullptr;
    QCOMPARE(m_poControl->startASCIIExportJob(sTarget, &voChannels, 0, kSamples, false, &poExport, kAsciiLayout, 3),
             0u);
    // Becomes null if the job object is destroyed. The check after exec() thereby proves that
    // kKeepJob left the job alive, before poExport is used again.
    QPointer<QVX_Job> poGuard(poExport);
    QVX_DlgProcessJob oDialog(poExport, "Export", nullptr, QVX_DlgProcessJob::kKeepJob);
    auto* poBar = oDialog.findChild<QProgressBar*>("poProgressBar");
    QVERIFY(poBar);
    // The bar's values as the user sees them, read on every change.
    QList<int> llShown;
    connect(poBar, &QProgressBar::valueChanged, this, [&llShown](int lValue) { llShown << lValue; });
    // Has to be armed before exec(), which blocks until the dialog closes. In the row without
    // abort no question may come, which bAnswered() confirms afterwards.
    QVX_DialogAnswerer oQuestion("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes));
    if (bAbort)
        connect(poBar, &QProgressBar::valueChanged, &oDialog, [&oDialog](int lValue) {
            // Waiting for 2 makes sure that the export has visibly begun. The click is put on a
            // zero timer so that it runs from the event loop and not inside the bar's own signal.
            // Several values may each queue a timer; bAborted() stops the later ones from clicking
            // again.
            if (lValue >= 2)
                QTimer::singleShot(0, &oDialog, [&oDialog] {
                    if (auto* poAbort = oDialog.findChild<QPushButton*>("poButtonAbort"))
                        if (!oDialog.bAborted())
                            poAbort->click();
                });
        });
    QCOMPARE(oDialog.exec(), 0);
    QVERIFY(poGuard);
    // The dialog said nothing of success; the job's own result does, once
    // its thread has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!poExport->bIsRunning(), 60000);
    QVERIFY(!llShown.isEmpty());
    // A first value below 100 shows that the bar moved on the way and did not just jump to its
    // end.
    QVERIFY(llShown.first() < 100);
    QCOMPARE(oDialog.bAborted(), bAbort);
    QCOMPARE(oQuestion.bAnswered(), bAbort);
    QCOMPARE(poExport->bIsSucceeded(), !bAbort);
    // The target must be closed by now, since the checks below look for the file or read it back.
    QVERIFY(!poExport->poGetTarget()->bIsOpen());
    if (bAbort) {
        QVERIFY(llShown.last() < 100);
        QVERIFY2(!QFile::exists(sTarget), "an aborted export left its partial target");
    } else {
        QCOMPARE(llShown.last(), 100);
        QFile oTarget(sTarget);
        QVERIFY(oTarget.open(QIODevice::ReadOnly));
        int64_t llLines = 0;
        // Read line by line, so the large text is never held in memory as a whole. Lines beyond
        // one per sample are allowed.
        while (!oTarget.atEnd()) {
            oTarget.readLine();
            ++llLines;
        }
        QVERIFY(llLines >= kSamples);
    }
}

QTEST_MAIN(QvxDlgProcessJobExportTest)
#include "qvxdlgprocessjobexport_test.moc"
