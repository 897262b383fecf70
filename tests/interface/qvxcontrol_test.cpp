// SPDX-License-Identifier: GPL-3.0-or-later
// The acquisition control object: its timers and connections, the error
// messages and what an error report does, the setting-object signals and
// the interpolation setting.
#include <QDir>
#include <QMetaMethod>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "qvxe_interface.h"
#include "calculation/qvx_jobcontrol.h"

#include "interface/qvx_control.h"
#include "dialogs/generator/qvx_dlgsignalgenerator.h"
#include "interface/qvx_interface.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/qvx_settings.h"
#include "tests/interface/qvxcontroltestaccess.h"
#include "tests/support/qvx_testpaths.h"

// Drives a QVX_Control together with a real settings instance and a real QVX_Interface, all three
// built anew around each test function and data row. A test brings the control into a state,
// mostly through QVX_ControlTestAccess, then emits an interface signal or calls a slot and
// compares the control's own signals, its getters or the stored settings. Signal spies and
// recorders are connected before the trigger, because they see only what is emitted afterwards. No
// test here opens any hardware.
Q_DECLARE_METATYPE(std::vector<QVX_Channel*>*)

class QVX_ControlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void timers();
    void interfaceConnections_data();
    void interfaceConnections();
    void errorText_data();
    void errorText();
    void driverHintIsEscaped();
    void errorReportReappliesMasksOnce();
    void errorReportWhileClosing();
    void errorReportAbortsRunAndResetsGenerator();
    void settingObjectSignals();
    void interpolationClampedToStep_data();
    void interpolationClampedToStep();

private:
    // Scratch directory below the build's test directory. It is emptied when the program starts,
    // not when it ends, so its contents can be looked at after a run.
    QString m_sDir;
    // The instance belongs to its class: cleanup ends it with vDeleteInstance and never deletes
    // this pointer.
    QVX_Settings* m_poSettings = nullptr;
    QVX_Interface* m_poInterface = nullptr;
    QVX_Control* m_poControl = nullptr;
};

void QVX_ControlTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxcontrol";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir));
    // Set before init makes the first settings instance, so that whatever resolves the home
    // directory through this variable finds the scratch directory and not the user's own.
    qputenv("HOME", m_sDir.toLocal8Bit());
    // Registers the pointer type by name at run time, which lets QSignalSpy store the argument of
    // sigAddChToDisplays for the row that reads it back.
    qRegisterMetaType<std::vector<QVX_Channel*>*>();
}

// QtTest calls this before each test function and again before each data row, so no row sees the
// state another one left behind.
void QVX_ControlTest::init()
{
    m_poSettings = QVX_Settings::poGetInstance();
    m_poInterface = new QVX_Interface(m_poSettings);
    // The control is handed both other objects and therefore comes last here and goes first in
    // cleanup.
    m_poControl = new QVX_Control(m_poSettings, m_poInterface);
}

// Runs after failed tests as well, which is why the objects are deleted here and not at the end of
// the test bodies.
void QVX_ControlTest::cleanup()
{
    delete m_poControl;
    delete m_poInterface;
    m_poControl = nullptr;
    m_poInterface = nullptr;
    QVX_Settings::vDeleteInstance();
}

void QVX_ControlTest::timers()
{
    // The restart timer has to be idle on a fresh control. Otherwise the isActive check at the end
    // would pass without the status change having armed it.
    QVERIFY(m_poControl->poGetRestartTimer()->isSingleShot());
    QVERIFY(!m_poControl->poGetRestartTimer()->isActive());
    QVERIFY(m_poControl->poGetBarChartRestartTimer()->isSingleShot());
    // This interval is set from the start, whereas the restart timer's 500 ms are checked only
    // once it has been armed.
    QCOMPARE(m_poControl->poGetBarChartRestartTimer()->interval(), 250);
    // A pending restart arms the restart timer with 500 ms on "ready".
    QVX_ControlTestAccess::RunState oState;
    oState.bRestartPending = true;
    QVX_ControlTestAccess::vSet(*m_poControl, oState);
    m_poControl->slSetStatus(1, 0, 0, 0, nullptr, nullptr);
    QVERIFY(m_poControl->poGetRestartTimer()->isActive());
    QCOMPARE(m_poControl->poGetRestartTimer()->interval(), 500);
}

// Each row's number picks the emission in the switch of interfaceConnections, and the text is the
// control signal expected in answer. The two must be kept in step when rows are added.
void QVX_ControlTest::interfaceConnections_data()
{
    QTest::addColumn<int>("lRow");
    QTest::addColumn<QByteArray>("abControlSignal");
    QTest::newRow("status") << 0 << QByteArray("sigSetStatusBar(QString)");
    QTest::newRow("hardware ready") << 1 << QByteArray("sigGUIStateChanged()");
    QTest::newRow("gui elements") << 2 << QByteArray("sigNotifySettingsChanged()");
    QTest::newRow("error") << 3 << QByteArray("sigShowErrorMessage(int,QString)");
    QTest::newRow("advanced settings") << 4 << QByteArray("sigAdvQVXControlSettingsChanged()");
    QTest::newRow("gui state") << 5 << QByteArray("sigGUIStateChanged()");
    QTest::newRow("channels to displays") << 6 << QByteArray("sigAddChToDisplays(std::vector<QVX_Channel*>*)");
    QTest::newRow("file tool bar") << 7 << QByteArray("sigUpdateFileToolBar()");
    QTest::newRow("next cycle") << 8 << QByteArray("sigLoopInfo(qlonglong,int)");
    // No control signal is expected here: the empty signature leaves the spy out, and the switch
    // checks the busy flag instead.
    QTest::newRow("busy") << 9 << QByteArray();
}

void QVX_ControlTest::interfaceConnections()
{
    QFETCH(int, lRow);
    QFETCH(QByteArray, abControlSignal);
    std::unique_ptr<QSignalSpy> poSpy;
    if (!abControlSignal.isEmpty()) {
        // The lookup is by text and needs Qt's normalised signature, without spaces or argument
        // names. A signal that was renamed or given other arguments yields -1 and fails here with
        // its name, before anything is emitted.
        const int iIndex = m_poControl->metaObject()->indexOfSignal(abControlSignal.constData());
        QVERIFY2(iIndex >= 0, abControlSignal.constData());
        poSpy.reset(new QSignalSpy(m_poControl, m_poControl->metaObject()->method(iIndex)));
    }
    m_poSettings->m_bDebugMode = true;
    // The interface signal is given a QVector while the control's signal carries a std::vector
    // pointer, so row 6 covers a relay between two container types.
    QVector<QVX_Channel*> voChannels{nullptr, nullptr};
    switch (lRow) {
    case 0:
        Q_EMIT m_poInterface->sigStatusChanged(1, 0, 0, 0, nullptr, nullptr);
        break;
    case 1:
        Q_EMIT m_poInterface->sigHardwareReady();
        break;
    case 2:
        Q_EMIT m_poInterface->sigUpdateGuiElements(false);
        break;
    case 3:
        m_poControl->vSetProject(nullptr);
        QVX_ControlTestAccess::vSet(*m_poControl, {false, false, false, false, false, true, 0});
        Q_EMIT m_poInterface->sigErrorOccurred(0x11000013, 0);
        break;
    case 4:
        Q_EMIT m_poInterface->sigAdvQVXControlSettingsChanged();
        break;
    case 5:
        Q_EMIT m_poInterface->sigUpdateGuiState();
        break;
    case 6:
        Q_EMIT m_poInterface->sigAddChToDisplays(&voChannels);
        break;
    case 7:
        Q_EMIT m_poInterface->sigUpdateFileToolBar();
        break;
    case 8:
        Q_EMIT m_poInterface->sigLoopNextCycle();
        break;
    case 9:
        // Both directions are needed: a connection that ignored its argument and always set the
        // flag would pass the first check alone.
        Q_EMIT m_poInterface->sigSetHardwareBusy(true);
        QVERIFY(m_poControl->bIsHardwareBusy());
        Q_EMIT m_poInterface->sigSetHardwareBusy(false);
        QVERIFY(!m_poControl->bIsHardwareBusy());
        break;
    default:
        QFAIL("no such row");
    }
    // Counted right after the emission, with no event loop in between, so the signal has to arrive
    // synchronously. Exactly 1 rules out a missing connection as well as a doubled one.
    if (poSpy)
        QCOMPARE(poSpy->count(), 1);
    // Only the pointer is compared with null. The vector behind it is not read, since it need not
    // outlive the emission.
    if (lRow == 6)
        QCOMPARE(poSpy->first().at(0).value<std::vector<QVX_Channel*>*>() != nullptr, true);
}

// The expected message is prefix, engine text and suffix joined. For 0x1000A from module
// 0x22000006 that is the heading "Error in QVX Interface:", a blank line, "QVXEng: ", the engine's
// words and " (0x0001000a)": the code is padded to eight lower-case hex digits.
void QVX_ControlTest::errorText_data()
{
    QTest::addColumn<uint>("dwCode");
    QTest::addColumn<uint>("dwModule");
    QTest::addColumn<QString>("sPrefix");
    QTest::addColumn<bool>("bEngineText");
    QTest::addColumn<QString>("sSuffix");
    QTest::newRow("engine code, interface module")
        << 0x1000Au << 0x22000006u << "Error in QVX Interface:\n\nQVXEng: " << true << " (0x0001000a)";
    // Module 0 gives no heading, so the message starts with the text of the code itself.
    QTest::newRow("gui code, no module") << 0x11000013u << 0u << "No channels enabled" << false << " (0x11000013)";
    QTest::newRow("gui code, control module")
        << 0x11000006u << 0x22000005u << "Error in QVX Control:\n\nSetting Obj not valid" << false << " (0x11000006)";
    // An engine result code has no GUI text: the engine's own text stands in.
    QTest::newRow("engine code, no module") << 0x30001u << 0u << "QVXEng: " << true << " (0x00030001)";
    // A module number without a known name is treated like no module: the heading is dropped and
    // the number is not shown.
    QTest::newRow("unknown module") << 0x11000010u << 0x33000000u << "Program not ready to close" << false
                                    << " (0x11000010)";
}

void QVX_ControlTest::errorText()
{
    QFETCH(uint, dwCode);
    QFETCH(uint, dwModule);
    QFETCH(QString, sPrefix);
    QFETCH(bool, bEngineText);
    QFETCH(QString, sSuffix);
    // For GUI codes the middle part stays empty, and prefix plus suffix are then the whole
    // message.
    const QString sMiddle = bEngineText ? m_poInterface->engineErrorText(dwCode) : QString();
    if (bEngineText) {
        // The engine's own text, asked of the engine without the GUI.
        char szEngine[256] = {};
        // The null handle asks for a text by code alone, so no card has to be open. The comparison
        // below proves that the interface passes the engine's words on unchanged, which the final
        // comparison then relies on.
        QVXEng_GetErrorText(nullptr, dwCode, szEngine, sizeof(szEngine));
        QCOMPARE(sMiddle, QString::fromLocal8Bit(szEngine));
    }
    QCOMPARE(m_poControl->errorText(dwCode, dwModule), sPrefix + sMiddle + sSuffix);
}

void QVX_ControlTest::driverHintIsEscaped()
{
    // The message is rich text: markup characters of the texts it carries
    // must show as themselves.
    m_poSettings->m_sDriverDownloadUrl = "https://example.org/drivers?a=1&b=<2>";
    // Escaped on its own, because the expected message carries the engine's text in escaped form
    // just like the address.
    const QString sEngine = m_poInterface->engineErrorText(8).toHtmlEscaped();
    // Written out by hand and not through toHtmlEscaped, so the expectation is independent: &
    // becomes &amp;, < becomes &lt; and > becomes &gt;.
    const QString sUrl = "https://example.org/drivers?a=1&amp;b=&lt;2&gt;";
    // The address occurs twice, in the href attribute and as the visible link text, and has to be
    // escaped in both places.
    QCOMPARE(m_poControl->errorText(8, 0x22000006),
             "Error in QVX Interface:\n\nQVXEng: " + sEngine +
                 " (0x00000008)<br><br>The latest Halvaro drivers can be downloaded from:<br><a href=\"" + sUrl +
                 "\">" + sUrl + "</a>");
    // The same code without a module must not let the raw markup through either.
    QVERIFY(!m_poControl->errorText(8, 0).contains("<2>"));
}

void QVX_ControlTest::errorReportReappliesMasksOnce()
{
    // Without a running engine the re-applied mask write fails and reports
    // through the same slot: that report is shown, and nothing re-applies
    // again.
    poAddTestCard(m_poSettings, 2, 0, 0, 0);
    QSignalSpy oErrors(m_poControl, &QVX_Control::sigShowErrorMessage);
    QSignalSpy oRefresh(m_poControl, &QVX_Control::sigNotifySettingsChanged);
    m_poControl->slErrorOccurred(0x11000013, 0x22000006);
    // One message for the report itself and at most one more for the failed mask write. A third
    // would mean that the nested report had started another round.
    QVERIFY(oErrors.count() >= 1 && oErrors.count() <= 2);
    QCOMPARE(oErrors.first().at(0).toInt(), 2);
    QCOMPARE(oErrors.first().at(1).toString(), m_poControl->errorText(0x11000013, 0x22000006));
    // A single refresh, even when the nested report has gone through the slot too.
    QCOMPARE(oRefresh.count(), 1);
    // The guard is released afterwards: the next report re-applies again.
    m_poControl->slErrorOccurred(0x11000013);
    // The spy counts on from the first report, so 2 means exactly one more refresh.
    QCOMPARE(oRefresh.count(), 2);
}

// Counterpart of errorReportReappliesMasksOnce with the same card: while the program closes, the
// message is still shown but the settings are not refreshed.
void QVX_ControlTest::errorReportWhileClosing()
{
    poAddTestCard(m_poSettings, 2, 0, 0, 0);
    QVX_ControlTestAccess::RunState oState;
    oState.bClosing = true;
    QVX_ControlTestAccess::vSet(*m_poControl, oState);
    QSignalSpy oErrors(m_poControl, &QVX_Control::sigShowErrorMessage);
    QSignalSpy oRefresh(m_poControl, &QVX_Control::sigNotifySettingsChanged);
    m_poControl->slErrorOccurred(0x11000013);
    QCOMPARE(oErrors.count(), 1);
    QCOMPARE(oRefresh.count(), 0);
}

void QVX_ControlTest::errorReportAbortsRunAndResetsGenerator()
{
    QVX_DlgSignalGenerator* poDlg = QVX_DlgSignalGenerator::poGetInstance();
    poDlg->show();
    // Brings the button into its checked state first. The check below confirms it, since otherwise
    // the unchecked button at the end would prove nothing about the error report.
    poDlg->slUpdateStartButton(0);
    QVERIFY(poDlg->poGetStartButton()->isChecked());
    QVX_ControlTestAccess::RunState oState;
    oState.bBusy = true;
    // With the closing flag set as well, the report leaves out the settings refresh, as
    // errorReportWhileClosing shows, so what is seen here comes from the abort.
    oState.bClosing = true;
    QVX_ControlTestAccess::vSet(*m_poControl, oState);
    // Starts from a state other than the expected one, so that the 2 checked below must have been
    // set by the report.
    m_poSettings->vSetGUIState(3);
    QSignalSpy oGuiState(m_poControl, &QVX_Control::sigGUIStateChanged);

    m_poControl->slErrorOccurred(0x11000013);

    QVERIFY(!m_poControl->bIsHardwareBusy());
    QCOMPARE(m_poSettings->lGetGUIState(), 2);
    QVERIFY(oGuiState.count() >= 1);
    QVERIFY(!poDlg->poGetStartButton()->isChecked());
    QCOMPARE(poDlg->poGetStartButton()->text(), QString("Start"));
    // The dialog is a shared instance that this test does not delete, so it is at least hidden
    // again.
    poDlg->hide();
}

void QVX_ControlTest::settingObjectSignals()
{
    QStringList lsSeen;
    auto vRecord = [&](const char* pszName) {
        // The name is captured by value because the returned lambda outlives this call. The list
        // is captured by reference, so all recorders append to one sequence and the order between
        // different signals can be compared.
        return [&lsSeen, pszName](bool bInit) { lsSeen << QString("%1 %2").arg(pszName).arg(bInit); };
    };
    connect(m_poControl, &QVX_Control::sigModeObjUpdated, this, vRecord("mode"));
    connect(m_poControl, &QVX_Control::sigClockObjUpdated, this, vRecord("clock"));
    connect(m_poControl, &QVX_Control::sigTrigObjUpdated, this, vRecord("trigger"));
    // Connected although no "mask" entry is expected: if the signal were emitted, the exact list
    // at the end would no longer match.
    connect(m_poControl, &QVX_Control::sigChMaskObjUpdated, this, vRecord("mask"));
    connect(m_poControl, &QVX_Control::sigTimeObjUpdated, this, vRecord("time"));
    connect(m_poControl, &QVX_Control::sigPulseGenObjUpdated, this, vRecord("pulse"));
    connect(m_poControl, &QVX_Control::sigNotifySettingsChanged, this, [&lsSeen] { lsSeen << "notify"; });
    m_poControl->slUpdateGuiElements(true);
    // Compares order as well as content: the object signals carry the slot's argument, shown as 1,
    // and the general notification comes last, after all objects were announced.
    QCOMPARE(lsSeen, (QStringList{"mode 1", "clock 1", "trigger 1", "time 1", "pulse 1", "notify"}));
}

// With minimum 3, maximum 10 and step 3 the storable values are 3, 6 and 9. An 8 goes down to 6
// and not to the nearer 9; 100 is limited to 10 and then ends at 9, because 10 is not on the step;
// -5 becomes 3.
void QVX_ControlTest::interpolationClampedToStep_data()
{
    QTest::addColumn<int>("lState");
    QTest::addColumn<int>("lStored");
    QTest::newRow("inside, on the step") << 6 << 6;
    QTest::newRow("inside, truncated") << 8 << 6;
    QTest::newRow("above the maximum") << 100 << 9;
    QTest::newRow("below the minimum") << -5 << 3;
}

void QVX_ControlTest::interpolationClampedToStep()
{
    QFETCH(int, lState);
    QFETCH(int, lStored);
    // Stored under the id of the interpolation factor, which is where slSetInterpolation has to
    // find it along with its limits.
    auto* poEntry = new QVX_InternalSettingInt(QVX_Settings::kIdInterpolationFactor, 1);
    poEntry->vSetMin(3);
    poEntry->vSetMax(10);
    poEntry->vSetStep(3);
    m_poSettings->vAddInternalSetting(poEntry);
    QSignalSpy oData(m_poControl, &QVX_Control::sigDataReady);
    QSignalSpy oPreview(m_poControl, &QVX_Control::sigUpdatePreview);
    QSignalSpy oCalc(m_poControl, &QVX_Control::sigUpdateCalculations);
    m_poControl->slSetInterpolation(lState);
    QCOMPARE(poEntry->lGetValue(), lStored);
    // One change asks once each for new data display, preview and calculations, also when the
    // given value had to be adjusted.
    QCOMPARE(oData.count(), 1);
    QCOMPARE(oPreview.count(), 1);
    QCOMPARE(oCalc.count(), 1);
}

QTEST_MAIN(QVX_ControlTest)
#include "qvxcontrol_test.moc"
