// SPDX-License-Identifier: GPL-3.0-or-later
// The analog display: the frame's title, command relay and progress delay;
// which channels it takes; trigger levels dragged with the mouse; the
// analog setup record; and the main road on the simulated demo digitizer
// (a Standard Single run through the acquisition control, the picture
// grabbed and checked against the demo signal's samples; a FIFO run, its
// moving picture and closing the display while it streams).
#include <QDir>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <atomic>

#include <cmath>
#include <memory>

#include "displays/analog/qvx_analogdisplay.h"
#include "calculation/qvx_jobcontrol.h"
#include "displays/analog/qvx_analogdisplaychannels.h"
#include "displays/analog/qvx_analogdisplaycontrol.h"
#include "displays/analog/qvx_analogdisplayscreen.h"
#include "displays/analog/qvx_analogdisplaythread.h"
#include "settings/devices/qvx_avfileaichannel.h"
#include "interface/qvx_control.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "interface/qvx_interface.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_krvm_regs.h"
#include "tests/support/krvm_demo_signal.h"
#include "tests/support/qvx_testpaths.h"

namespace {
constexpr uint32_t kDemoDigitizer = 100000;
constexpr int kBoundMs = 15000;

// Demo signal of analog input c at sample n of data recorded at dRate Hz
// in the range +-lRangeMv.
double dDemoRaw(int64_t n, uint32_t c, uint32_t dwBits, double dRate, int64_t lRangeMv)
{
    return krvmdemo::lSample(static_cast<uint64_t>(n), c, static_cast<uint64_t>(dRate), lRangeMv, dwBits);
}

// Warnings seen while a handler of its own is installed.
QStringList* g_plsWarnings = nullptr;
void vNoteWarning(QtMsgType eType, const QMessageLogContext&, const QString& sText)
{
    if (g_plsWarnings && eType == QtWarningMsg)
        g_plsWarnings->append(sText);
}

bool bNear(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 10 && std::abs(a.green() - b.green()) <= 10 &&
           std::abs(a.blue() - b.blue()) <= 10;
}
}  // namespace

class QvxAnalogDisplayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void closesWithoutStartedWorker();
    void frameTitleAndRelay_data();
    void frameTitleAndRelay();
    void progressDelay();
    void waitingBarAtRest();
    void resizeMarksOnlyTheWindow();
    void acceptRules_data();
    void acceptRules();
    void mimeAndIcon();
    void truncatedDropAddsNothing();
    void dropAddsWithMoveOrCopy_data();
    void dropAddsWithMoveOrCopy();
    void scrollBarXSteps();
    void removingLastChannelAborts();
    void trigLevelDrag_data();
    void trigLevelDrag();
    void setupRoundTrip();
    void singleRunShowsDemoSignal();
    void fifoRunMovesAndCloses();

private:
    uint32_t dwStartCards();
    QVX_AnalogDisplay* poOpenDisplayWithInputs();

    QString m_sDir;
    QVX_Settings* m_poSettings = nullptr;
    QVX_Interface* m_poInterface = nullptr;
    QVX_Control* m_poControl = nullptr;
};

void QvxAnalogDisplayTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxanalogdisplay";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    qputenv("HOME", m_sDir.toLocal8Bit());
    qputenv("QVX_KRVM_SIM_PACING", "0");
}

void QvxAnalogDisplayTest::cleanup()
{
    qputenv("QVX_KRVM_SIM_PACING", "0");
    // A failed row may leave its display open; its timers must not outlive
    // the settings deleted below.
    for (QWidget* po : QApplication::topLevelWidgets())
        if (qobject_cast<QVX_AnalogDisplay*>(po))
            delete po;
    if (m_poControl) {
        if (m_poSettings->poGetEngine())
            m_poInterface->closeHardware();
        delete m_poControl;
        delete m_poInterface;
        m_poControl = nullptr;
        m_poInterface = nullptr;
        QVX_Settings::vDeleteInstance();
        m_poSettings = nullptr;
    }
}

uint32_t QvxAnalogDisplayTest::dwStartCards()
{
    m_poSettings = QVX_Settings::poGetInstance();
    m_poInterface = new QVX_Interface(m_poSettings);
    m_poControl = new QVX_Control(m_poSettings, m_poInterface);
    m_poSettings->vSetShowStartDlg(false);
    const uint32_t dwResult = m_poControl->selectHardwareAtStart({kDemoDigitizer}, false);
    m_poSettings->m_bTriggerEnabled = true;
    if (dwResult == 0) {
        m_poSettings->poGetMemSetting(0)->vSetMemSize(4096);
        m_poSettings->poGetMemSetting(0)->vSetPostTrigger(4096 - 1024);
        QVX_SettingClk* poClock = m_poSettings->poGetClkSetting(0);
        poClock->bSetRateSelected = true;
        poClock->qwSampleRate = 1000000;
        poClock->dEffSampleRate = 1000000.0;
    }
    return dwResult;
}

QVX_AnalogDisplay* QvxAnalogDisplayTest::poOpenDisplayWithInputs()
{
    auto* po = new QVX_AnalogDisplay(0, m_poSettings, nullptr);
    po->setDataInterface(m_poSettings->poGetEngine());
    std::vector<QVX_Channel*> vpo;
    QVX_Device* poCard = m_poSettings->poGetDevice(0);
    for (uint32_t i = 0; poCard->poGetAIChannel(i); ++i)
        vpo.push_back(poCard->poGetAIChannel(i));
    po->slAddChannels(&vpo, false);
    connect(m_poControl, &QVX_Control::sigDataReady, po, &QVX_BaseDisplay::slDataReady);
    connect(m_poControl, &QVX_Control::sigSetStreamMode, po, &QVX_AnalogDisplay::slSetStreamMode);
    po->resize(900, 600);
    po->show();
    return po;
}

// A display whose worker never ran closes at once, without the warning
// meant for a worker that did not end (and, under the address sanitizer,
// without leaving the worker behind).
void QvxAnalogDisplayTest::closesWithoutStartedWorker()
{
    QStringList lsWarnings;
    g_plsWarnings = &lsWarnings;
    const QtMessageHandler pfnOld = qInstallMessageHandler(vNoteWarning);
    {
        QVX_AnalogDisplay oDisplay(4, nullptr, nullptr);
        oDisplay.setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(oDisplay.poGetThread() && !oDisplay.poGetThread()->isRunning());
    }
    qInstallMessageHandler(pfnOld);
    g_plsWarnings = nullptr;
    QCOMPARE(lsWarnings.filter(QStringLiteral("did not end")), QStringList());
}

void QvxAnalogDisplayTest::frameTitleAndRelay_data()
{
    QTest::addColumn<int>("lGroup");
    QTest::addColumn<bool>("bSync");
    QTest::addColumn<QString>("sTitle");
    QTest::newRow("no group") << -1 << true << "Analog Display(2)";
    QTest::newRow("group 3") << 3 << true << "Analog Display(2) - SyncGroup [3]";
    QTest::newRow("disconnected") << 3 << false << "Analog Display(2) - SyncGroup [3][disconnected]";
}

void QvxAnalogDisplayTest::frameTitleAndRelay()
{
    QFETCH(int, lGroup);
    QFETCH(bool, bSync);
    QFETCH(QString, sTitle);
    QVX_AnalogDisplay oDisplay(2, nullptr, nullptr);
    oDisplay.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(oDisplay.windowTitle(), QString("Analog Display(2)"));
    QCOMPARE(oDisplay.sGetReportName(), QString("AnalogDisplay#2"));
    QSignalSpy oTitles(&oDisplay, &QVX_BaseDisplay::sigNewDisplayTitle);
    if (lGroup >= 0) {
        oDisplay.setSyncGroup(lGroup);
        if (!bSync)
            oDisplay.setSyncEnabled(false);
    } else {
        oDisplay.updateTitle(oDisplay.sGetTitle());
    }
    QCOMPARE(oDisplay.windowTitle(), sTitle);
    QCOMPARE(oTitles.last().at(0).toString(), sTitle);
    QCOMPARE(oTitles.count(), lGroup >= 0 && !bSync ? 2 : 1);

    // Commands for another number change nothing; command 11 toggles palettes.
    QVX_BaseDisplayControl* c = oDisplay.poGetControl();
    const bool bGrid = c->bShowGrid;
    oDisplay.slShowGrid(5, !bGrid);
    QCOMPARE(c->bShowGrid, bGrid);
    oDisplay.slShowGrid(2, !bGrid);
    QCOMPARE(c->bShowGrid, !bGrid);
    QVX_AnalogDisplayScreen* s = oDisplay.poGetScreen();
    s->setPaletteCount(4);
    s->selectColorPalette(3, false);
    oDisplay.processToolBarCommand(11);
    QCOMPARE(s->lGetColorPaletteIndex(), 0);
    oDisplay.processToolBarCommand(11);
    QCOMPARE(s->lGetColorPaletteIndex(), 1);
    QCOMPARE(oDisplay.getDisplayIcon(), QString(":/resources/images/analogdisplay.png"));
    QVERIFY(c->bAvailStepDrawModes && c->bAvailTrigPosInterpolation && c->bAnnounceScrollArea);
}

// The setup keeps the size of the window that holds a display, not its
// screen's share of it: the display's own layout (a channel row or scroll bar
// that comes with the data, after a project's open) marks nothing changed,
// whenever its resize pass runs; the user resizing or maximising the window
// does.
void QvxAnalogDisplayTest::resizeMarksOnlyTheWindow()
{
    QWidget oHolder;
    auto* poLayout = new QVBoxLayout(&oHolder);
    poLayout->setContentsMargins(0, 0, 0, 0);
    auto* poDisplay = new QVX_AnalogDisplay(0, nullptr, nullptr);
    poDisplay->setAttribute(Qt::WA_DeleteOnClose, false);
    poLayout->addWidget(poDisplay);
    QVX_BaseDisplayControl* c = poDisplay->poGetControl();
    QSignalSpy oPasses(c, &QVX_BaseDisplayControl::sigScreenResized);
    QSignalSpy oChanged(poDisplay, &QVX_BaseDisplay::sigNotifySettingsChanged);
    oHolder.resize(400, 300);
    oHolder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oHolder));
    // The first layout's pass.
    QTRY_VERIFY_WITH_TIMEOUT(oPasses.count() >= 1, kBoundMs);
    QCOMPARE(oChanged.count(), 0);

    // The screen loses room to a panel of the display: a pass of its own.
    const int lScreenHeight = c->lScreenHeight;
    oPasses.clear();
    poDisplay->poGetProgressBar()->setMinimumHeight(poDisplay->poGetProgressBar()->height() + 40);
    QTRY_VERIFY_WITH_TIMEOUT(oPasses.count() >= 1, kBoundMs);
    QVERIFY2(c->lScreenHeight < lScreenHeight, qPrintable(QString::number(c->lScreenHeight)));
    QCOMPARE(oChanged.count(), 0);

    // The user's resize of the window.
    oPasses.clear();
    oHolder.resize(500, 360);
    QTRY_VERIFY_WITH_TIMEOUT(oPasses.count() >= 1, kBoundMs);
    QCOMPARE(oChanged.count(), 1);

    // Maximised, the window is the place it fills.
    oPasses.clear();
    oHolder.showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(oPasses.count() >= 1, kBoundMs);
    QCOMPARE(oChanged.count(), 2);
}

void QvxAnalogDisplayTest::progressDelay()
{
    QVX_AnalogDisplay oDisplay(0, nullptr, nullptr);
    oDisplay.setAttribute(Qt::WA_DeleteOnClose, false);
    QProgressBar* poBar = oDisplay.poGetProgressBar();
    const int lBefore = poBar->value();
    oDisplay.metaObject()->invokeMethod(&oDisplay, "slSetProgress", Q_ARG(double, 0.0));
    oDisplay.metaObject()->invokeMethod(&oDisplay, "slSetProgress", Q_ARG(double, 0.5));
    QCOMPARE(poBar->value(), lBefore);
    // Shown by a report once the delay since the start has passed.
    auto sAfterReport = [&] {
        oDisplay.metaObject()->invokeMethod(&oDisplay, "slSetProgress", Q_ARG(double, 0.5));
        return poBar->format();
    };
    QTRY_COMPARE_WITH_TIMEOUT(sAfterReport(), QString("0.500%"), 10000);
}

// The bar's "waiting for channels" look: a pass that waits for nothing
// leaves the bar as it is; a wait that lasts shows it busy; once the wait
// has ended the style no longer animates the bar (its animation kept
// repainting a display at rest).
void QvxAnalogDisplayTest::waitingBarAtRest()
{
    QVX_AnalogDisplay oDisplay(0, nullptr, nullptr);
    oDisplay.setAttribute(Qt::WA_DeleteOnClose, false);
    oDisplay.resize(400, 300);
    oDisplay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDisplay));
    QProgressBar* poBar = oDisplay.poGetProgressBar();
    QVERIFY(poBar->isVisible());
    struct Updates : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* poEvent) override
        {
            n += poEvent->type() == QEvent::StyleAnimationUpdate ? 1 : 0;
            return false;
        }
    } oUpdates;
    poBar->installEventFilter(&oUpdates);
    auto vBusy = [&](bool b) { QMetaObject::invokeMethod(&oDisplay, "slSetProgressBarBusy", Q_ARG(bool, b)); };
    auto vReset = [&] { QMetaObject::invokeMethod(&oDisplay, "slResetProgressBar"); };

    // A look that waits for nothing.
    vBusy(true);
    vBusy(false);
    vReset();
    QTest::qWait(600);
    QCOMPARE(poBar->maximum(), 100);
    QCOMPARE(oUpdates.n, 0);

    // A wait that lasts.
    vBusy(true);
    QTRY_COMPARE_WITH_TIMEOUT(poBar->maximum(), 0, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(oUpdates.n > 0, 5000);
    vBusy(false);
    vReset();
    QCOMPARE(poBar->maximum(), 100);
    QTRY_COMPARE_WITH_TIMEOUT(poBar->value(), poBar->minimum() - 1, 5000);
    QTest::qWait(100);
    oUpdates.n = 0;
    QTest::qWait(600);
    QCOMPARE(oUpdates.n, 0);
}

void QvxAnalogDisplayTest::acceptRules_data()
{
    QTest::addColumn<int>("lKind");
    QTest::addColumn<bool>("bAccepted");
    QTest::addColumn<bool>("bShown");
    QTest::newRow("card channel enabled") << 0 << true << true;
    QTest::newRow("card channel disabled") << 1 << true << false;
    QTest::newRow("file channel, time signal") << 2 << true << true;
    QTest::newRow("file channel, FFT result") << 3 << false << false;
    QTest::newRow("file channel, histogram") << 4 << false << false;
    QTest::newRow("averaged channel") << 5 << true << true;
}

void QvxAnalogDisplayTest::acceptRules()
{
    QFETCH(int, lKind);
    QFETCH(bool, bAccepted);
    QFETCH(bool, bShown);
    QVX_AnalogDisplay oDisplay(0, nullptr, nullptr);
    oDisplay.setAttribute(Qt::WA_DeleteOnClose, false);
    std::unique_ptr<QVX_Channel> po;
    if (lKind <= 1) {
        auto* poCard = new QVX_DevAIChannel(3);
        poCard->vSetEnabled(lKind == 0);
        po.reset(poCard);
    } else if (lKind <= 4) {
        auto* poFile = new QVX_FileAIChannel(1);
        poFile->vSetXAxisType(lKind - 2);
        po.reset(poFile);
    } else {
        po.reset(new QVX_AvFileAIChannel(2));
    }
    QCOMPARE(oDisplay.acceptsChannel(po.get()), bAccepted);
    QCOMPARE(oDisplay.canShowChannel(po.get()), bShown);
}

void QvxAnalogDisplayTest::mimeAndIcon()
{
    QVX_AnalogDisplay oDisplay(0, nullptr, nullptr);
    oDisplay.setAttribute(Qt::WA_DeleteOnClose, false);
    QMimeData oDigital;
    oDigital.setData("digitalchannel", QByteArray(4, '\0'));
    QVERIFY(!oDisplay.acceptsAnalogMime(&oDigital));
    QVERIFY(oDisplay.acceptsDigitalMime(&oDigital));
    QCOMPARE(oDisplay.getConvertActionText(), QString("Convert to analog"));
    QMimeData oMixed;
    oMixed.setData("mixedchannel", QByteArray());
    QVERIFY(oDisplay.acceptsAnalogMime(&oMixed) && oDisplay.acceptsDigitalMime(&oMixed));
}

void QvxAnalogDisplayTest::truncatedDropAddsNothing()
{
    QCOMPARE(dwStartCards(), 0u);
    QVX_AnalogDisplay oDisplay(0, m_poSettings, nullptr);
    oDisplay.setAttribute(Qt::WA_DeleteOnClose, false);
    oDisplay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDisplay));
    const int lId = m_poSettings->poGetDevice(0)->poGetAIChannel(0)->lGetChID();
    for (const QByteArray& ay : {QByteArray("\0\0\0", 3), QByteArray("\x7f\xff\xff\x00", 4)}) {
        QByteArray ayPayload = ay;
        if (ay.size() == 3) {
            QDataStream(&ayPayload, QIODevice::WriteOnly) << qint32(lId);
            ayPayload.chop(1);
        }
        auto* poMime = new QMimeData;
        poMime->setData("analogchannel", ayPayload);
        QDropEvent oDrop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, poMime, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject&>(oDisplay).event(&oDrop);
        QCOMPARE(oDisplay.getDataRequest()->lGetNumChannelIds(), 0);
        delete poMime;
    }
}

void QvxAnalogDisplayTest::dropAddsWithMoveOrCopy_data()
{
    QTest::addColumn<bool>("bControl");
    QTest::addColumn<QString>("sFirst");
    QTest::newRow("moved") << false << QString();
    QTest::newRow("copied with Control") << true << QString();
    // Another program's drag that lists a text form before the channels.
    QTest::newRow("text listed first") << false << "text/plain";
    // A channel format the display does not take, listed first, with a
    // payload that is no whole id.
    QTest::newRow("FFT channels listed first") << false << "fftchannel";
}

void QvxAnalogDisplayTest::dropAddsWithMoveOrCopy()
{
    QFETCH(bool, bControl);
    QFETCH(QString, sFirst);
    QCOMPARE(dwStartCards(), 0u);
    QVX_AnalogDisplay oDisplay(1, m_poSettings, nullptr);
    oDisplay.setAttribute(Qt::WA_DeleteOnClose, false);
    // The drop goes to the frame's event handler directly: the offscreen
    // platform delivers no drag and drop of its own.
    oDisplay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDisplay));
    const int lId = m_poSettings->poGetDevice(0)->poGetAIChannel(0)->lGetChID();
    QByteArray ay;
    QDataStream(&ay, QIODevice::WriteOnly) << qint32(lId) << qint32(987654);
    QMimeData oMime;
    if (!sFirst.isEmpty())
        oMime.setData(sFirst, "Ch1 Ch2");
    oMime.setData("analogchannel", ay);
    QCOMPARE(oMime.formats().first(), sFirst.isEmpty() ? QString("analogchannel") : sFirst);
    QDropEvent oDrop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &oMime, Qt::LeftButton,
                     bControl ? Qt::ControlModifier : Qt::NoModifier);
    static_cast<QObject&>(oDisplay).event(&oDrop);
    // The known id is added once; the unknown one adds nothing.
    QCOMPARE(oDisplay.getDataRequest()->lGetNumChannelIds(), 1);
    QCOMPARE(oDisplay.getDataRequest()->lGetChannelIdAt(0), lId);
    QVERIFY(oDrop.isAccepted());
    QCOMPARE(oDrop.dropAction(), bControl ? Qt::CopyAction : Qt::MoveAction);
    // The same channel again from another display: present already, not accepted.
    QDropEvent oAgain(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &oMime, Qt::LeftButton, Qt::NoModifier);
    oAgain.setAccepted(false);
    static_cast<QObject&>(oDisplay).event(&oAgain);
    QCOMPARE(oDisplay.getDataRequest()->lGetNumChannelIds(), 1);
    QVERIFY(!oAgain.isAccepted());
}

void QvxAnalogDisplayTest::scrollBarXSteps()
{
    // 100 ms of data to scroll over.
    QVX_FileAIChannel oChannel(1);
    oChannel.vSetSampleRate(1e6);
    oChannel.vSetLen(100000);
    QVX_AnalogDisplay oDisplay(0, nullptr, nullptr);
    oDisplay.setAttribute(Qt::WA_DeleteOnClose, false);
    oDisplay.getDataRequest()->lAddChannel(&oChannel, true, false);
    QVX_BaseDisplayControl* c = oDisplay.poGetControl();
    QScrollBar* poBar = oDisplay.poGetScrollBarX();
    QMetaObject::invokeMethod(&oDisplay, "slSetScrollBarX", Q_ARG(int, 0), Q_ARG(int, 100), Q_ARG(int, 10),
                              Q_ARG(int, 1), Q_ARG(int, 0));
    QVERIFY(!poBar->isHidden());
    // Left arrow at the minimum: nothing.
    poBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QVERIFY(!oDisplay.bIgnoreScrollX);
    QVERIFY(!c->bUserNavigated);
    QVERIFY(!c->oScrollArea.bXSet);
    // Inside the range: the controller steps one division, the bar's own
    // value change is skipped (it would set the range from the bar).
    poBar->setValue(50);
    c->bUserNavigated = false;
    const QVX_DisplaySettings oBefore = c->oScrollArea;
    QVERIFY(oBefore.bXSet);
    poBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QVERIFY(!oDisplay.bIgnoreScrollX);
    QVERIFY(c->bUserNavigated);
    QCOMPARE(c->oScrollArea.dXMin, oBefore.dXMin - oBefore.getDivWidthX());
    QCOMPARE(c->oScrollArea.dXMax, oBefore.dXMax - oBefore.getDivWidthX());
    // The controller set the bar from its own model.
    QCOMPARE(poBar->minimum(), -100000000);
    c->bUserNavigated = false;
    // A value the user set counts as navigation.
    poBar->setValue(20);
    QVERIFY(c->bUserNavigated);
}

void QvxAnalogDisplayTest::removingLastChannelAborts()
{
    QCOMPARE(dwStartCards(), 0u);
    QVX_AnalogDisplay oDisplay(0, m_poSettings, nullptr);
    oDisplay.setAttribute(Qt::WA_DeleteOnClose, false);
    std::vector<QVX_Channel*> vpo{m_poSettings->poGetDevice(0)->poGetAIChannel(0)};
    oDisplay.slAddChannels(&vpo, false);
    QCOMPARE(oDisplay.getDataRequest()->lGetNumChannelIds(), 1);
    oDisplay.poGetThread()->m_bAbort = false;
    oDisplay.slRemoveChannels(&vpo);
    QCOMPARE(oDisplay.getDataRequest()->lGetNumChannelIds(), 0);
    QVERIFY(oDisplay.poGetThread()->m_bAbort);
}

void QvxAnalogDisplayTest::trigLevelDrag_data()
{
    QTest::addColumn<int>("lLevel");
    QTest::addColumn<double>("dTarget");
    QTest::newRow("level 0 below level 1") << 0 << -500.0;
    QTest::newRow("level 1 above level 0") << 1 << 500.0;
    QTest::newRow("level 0 far above the plot") << 0 << 1e6;
}

void QvxAnalogDisplayTest::trigLevelDrag()
{
    QFETCH(int, lLevel);
    QFETCH(double, dTarget);
    QCOMPARE(dwStartCards(), 0u);
    QVX_DevAIChannel* poCard = m_poSettings->poGetDevice(0)->poGetAIChannel(0);
    poCard->vSetTrigLevel0(200);
    poCard->vSetTrigLevel1(-200);
    QVX_AnalogDisplay oDisplay(0, m_poSettings, nullptr);
    oDisplay.setAttribute(Qt::WA_DeleteOnClose, false);
    oDisplay.resize(900, 600);
    oDisplay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&oDisplay));
    QVX_AnalogDisplayScreen* s = oDisplay.poGetScreen();
    QVX_DisplaySettings a;
    a.dXMin = 0;
    a.dXMax = 1000;
    a.dYMin = -1000;
    a.dYMax = 1000;
    s->setVisibleArea(a);
    QSignalSpy oChanged(s, &QVX_BaseDisplayScreen::sigTriggerLevelChanged);
    const double dStep = poCard->dGetLsbValue(poCard->dwGetPath(), 0);
    const int lRow = dTarget > 1e5 ? -5000 : s->valueToPixel(0, dTarget).y();
    s->moveTrigLevel(QPoint(100, lRow), lLevel, poCard);
    QCOMPARE(oChanged.count(), 1);
    const double d0 = poCard->dGetTrigLevel0();
    const double d1 = poCard->dGetTrigLevel1();
    QVERIFY2(d0 > d1, qPrintable(QString("%1 %2").arg(d0).arg(d1)));
    if (dTarget > 1e5) {
        // Clamped to the converter's range, never beyond it.
        QVERIFY(d0 <= poCard->lGetCurrentRangeMax() + dStep);
    } else if (lLevel == 0) {
        // The demo card's level steps are coarse: the clamped level lies within
        // one and a half steps of the row's value.
        QVERIFY2(std::abs(d0 - dTarget) <= 2 * (a.dYMax - a.dYMin) / s->lGetPlotHeight() + 1.5 * dStep,
                 qPrintable(QString("%1 %2 %3 %4").arg(d0).arg(d1).arg(dTarget).arg(dStep)));
        QVERIFY(std::abs((d0 - d1) - dStep) <= dStep * 0.51);
    } else {
        QVERIFY(std::abs((d0 - d1) - dStep) <= dStep * 0.51);
    }
    // A channel that is no card channel changes nothing and still announces.
    QVX_FileAIChannel oFile(7);
    s->moveTrigLevel(QPoint(100, 100), 0, &oFile);
    QCOMPARE(oChanged.count(), 2);
}

void QvxAnalogDisplayTest::setupRoundTrip()
{
    QVX_AnalogDisplay oSource(0, nullptr, nullptr);
    oSource.setAttribute(Qt::WA_DeleteOnClose, false);
    oSource.slShowGrid(0, false);
    oSource.slSetZoomRectMode(0, 2);
    oSource.slShowTrigLevels(0, true);
    QVX_DisplaySettings a;
    a.dXMin = -100;
    a.dXMax = 900;
    a.dYMin = -300;
    a.dYMax = 700;
    oSource.poGetControl()->applyDisplaySettings(&a, false);
    oSource.poGetScreen()->vSetStreamSpan(2000000);
    QVX_AnalogDisplaySetup o = oSource.getDisplaySetup();
    QCOMPARE(o.dZoomMinX, -100.0);
    QCOMPARE(o.dZoomMaxY, 700.0);
    QCOMPARE(o.lLockedCursorAChId, -1);
    QVERIFY(o.oHistoryPixmap.isNull());
    QCOMPARE(o.dwStreamModeSpan, 2000000u);
    o.sTitle = "Renamed";
    QVX_AnalogDisplay oTarget(1, nullptr, nullptr);
    oTarget.setAttribute(Qt::WA_DeleteOnClose, false);
    oTarget.applyDisplaySetup(o, false);
    QCOMPARE(oTarget.windowTitle(), QString("Renamed"));
    const QVX_AnalogDisplaySetup o2 = oTarget.getDisplaySetup();
    QCOMPARE(o2.dZoomMinX, -100.0);
    QCOMPARE(o2.dZoomMaxX, 900.0);
    QCOMPARE(o2.dZoomMinY, -300.0);
    QCOMPARE(o2.bShowGrid, false);
    QCOMPARE(o2.bShowTrigLevels, true);
    QCOMPARE(o2.lZoomRectMode, 2);
    QCOMPARE(o2.dwStreamModeSpan, 2000000u);
    QCOMPARE(o2.dwNrOfColorPalettes, o.dwNrOfColorPalettes);
    // A record without divisions leaves the area alone.
    QVX_AnalogDisplaySetup oEmpty;
    oEmpty.sTitle = "Empty";
    oTarget.applyDisplaySetup(oEmpty, false);
    QCOMPARE(oTarget.getDisplaySetup().dZoomMaxX, 900.0);
}

void QvxAnalogDisplayTest::singleRunShowsDemoSignal()
{
    QCOMPARE(dwStartCards(), 0u);
    // The card's top rate: input 0's tone then spans 1024 samples, so its
    // trace is a smooth curve the checks can follow column by column.
    QVX_SettingClk* poClock = m_poSettings->poGetClkSetting(0);
    poClock->qwSampleRate = 80000000;
    poClock->dEffSampleRate = 80000000.0;
    QPointer<QVX_AnalogDisplay> po = poOpenDisplayWithInputs();
    QVERIFY(QTest::qWaitForWindowExposed(po));
    QSignalSpy oDone(po.data(), &QVX_BaseDisplay::sigDisplayUpdateDone);
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes), 2000);
    m_poControl->slStartSingle();
    QTRY_VERIFY_WITH_TIMEOUT(!m_poControl->bIsHardwareBusy(), kBoundMs);
    QTRY_VERIFY_WITH_TIMEOUT(oDone.count() > 0 && !po->poGetControl()->bBusy, kBoundMs);

    QVX_AnalogDisplayScreen* s = po->poGetScreen();
    QVX_BaseDisplayControl* c = po->poGetControl();
    QVX_DevAIChannel* poInput = m_poSettings->poGetDevice(0)->poGetAIChannel(0);
    QVX_FileChannel* poFile = poInput->poGetFileChannel();
    QVERIFY(poFile && poFile->bIsDataValid());
    // The curves reach the screen with its next coalesced repaint, which a
    // loaded machine may delay: wait for the channel's colour in the plot.
    const QColor oTrace = poFile->oGetColor().isValid() ? poFile->oGetColor() : poInput->oGetColor();
    auto bPlotHasTrace = [&] {
        const QImage o = s->grab().toImage();
        for (int x = s->lGetPlotLeft() + 1; x < s->lGetPlotLeft() + s->lGetPlotWidth() - 1; x += 4)
            for (int y = s->lGetPlotTop(); y < s->lGetPlotTop() + s->lGetPlotHeight(); ++y)
                if (bNear(o.pixelColor(x, y), oTrace))
                    return true;
        return false;
    };
    // A late resize or rescale redraws once more; take the picture the
    // checks read when the display is idle and shows its curve.
    QImage oImage;
    QTRY_VERIFY_WITH_TIMEOUT(!c->bBusy && bPlotHasTrace() && (oImage = s->grab().toImage(), !c->bBusy), kBoundMs);
    const auto& voData = c->vvoDataCopies[static_cast<size_t>(c->lCurCopy)];
    QVERIFY(!voData.empty());
    const QVX_DisplayData* poRecord = nullptr;
    for (const QVX_DisplayData& o : voData)
        if (static_cast<int32_t>(o.getChannelId()) == poFile->lGetChID() || o.getChannelId() == uint32_t(poInput->lGetChID()))
            poRecord = &o;
    QVERIFY(poRecord);
    const QColor oColour = poFile->oGetColor().isValid() ? poFile->oGetColor() : poInput->oGetColor();
    const double dRange = poFile->lGetRangeMax();
    const double dMaxRaw = poFile->dwGetMaxRawValue(false);
    QVERIFY(dMaxRaw > 0);
    int lColumns = 0;
    int lWithColour = 0;
    int lChecked = 0;
    int lMatched = 0;
    QSet<int> oSeen;
    QString sMiss;
    for (uint32_t i = 0; i < poRecord->getNrOfPoints(); ++i) {
        const int x = poRecord->getPosX(i);
        if (x < s->lGetPlotLeft() || x >= s->lGetPlotLeft() + s->lGetPlotWidth() || oSeen.contains(x))
            continue;
        oSeen.insert(x);
        ++lColumns;
        bool bAny = false;
        for (int y = s->lGetPlotTop(); y < s->lGetPlotTop() + s->lGetPlotHeight() && !bAny; ++y)
            bAny = bNear(oImage.pixelColor(x, y), oColour);
        lWithColour += bAny ? 1 : 0;
        // The plot's border columns carry the frame line.
        if (i % 7 != 0 || x <= s->lGetPlotLeft() || x >= s->lGetPlotLeft() + s->lGetPlotWidth() - 1)
            continue;
        // The documented sample at the point's first sample, on the rows it maps to.
        const int64_t n = poRecord->getFirstSample(i);
        const double dValue =
            dRange * dDemoRaw(n, 0, poInput->dwGetResolution(), poFile->dGetSampleRate(false), poFile->lGetRangeMax()) / dMaxRaw;
        const int lRow = s->valueToPixel(poRecord->getValueX(i), dValue).y();
        ++lChecked;
        bool bHit = false;
        for (int y = lRow - 2; y <= lRow + 2 && !bHit; ++y)
            for (int dx = -1; dx <= 1 && !bHit; ++dx)
                bHit = y >= 0 && y < oImage.height() && x + dx >= 0 && x + dx < oImage.width() &&
                       bNear(oImage.pixelColor(x + dx, y), oColour);
        lMatched += bHit ? 1 : 0;
        if (!bHit)
            sMiss += QString(" i%1 x%2 row%3 n%4 last%5").arg(i).arg(x).arg(lRow).arg(n).arg(poRecord->getLastSample(i));
    }
    QVERIFY(lColumns > 100);
    QVERIFY2(lWithColour * 10 >= lColumns * 9, qPrintable(QString("%1 of %2").arg(lWithColour).arg(lColumns)));
    QVERIFY2(lMatched == lChecked, qPrintable(QString("%1 of %2").arg(lMatched).arg(lChecked) + sMiss));

    // Full area and best fit: the best fit's y range is inside the full one.
    const QVX_DisplaySettings oBefore = *c->getCurrentZoomEntry();
    po->slZoomBestFit(0);
    QTRY_VERIFY_WITH_TIMEOUT(!c->bBusy, kBoundMs);
    const QVX_DisplaySettings oFit = *c->getCurrentZoomEntry();
    po->slZoomFullArea(0);
    QTRY_VERIFY_WITH_TIMEOUT(!c->bBusy, kBoundMs);
    const QVX_DisplaySettings oFull = *c->getCurrentZoomEntry();
    QVERIFY(oFit.dYMax - oFit.dYMin <= oFull.dYMax - oFull.dYMin);
    QVERIFY(oFull.dXMax > oFull.dXMin);
    Q_UNUSED(oBefore);
    po->close();
    QTRY_VERIFY(po.isNull());
}

void QvxAnalogDisplayTest::fifoRunMovesAndCloses()
{
    // Paced at the set 1 MHz: an unpaced stream writes as fast as the disk
    // takes it until the test stops it.
    qputenv("QVX_KRVM_SIM_PACING", "1");
    QCOMPARE(dwStartCards(), 0u);
    QVX_SettingMode* poMode = m_poSettings->poGetSettingMode();
    poMode->dwMode = KRV_REC_FIFO_SINGLE;
    if (!poMode->bIsFifoMode())
        QSKIP("the demo digitizer offers no FIFO mode here");
    QPointer<QVX_AnalogDisplay> po = poOpenDisplayWithInputs();
    QVERIFY(QTest::qWaitForWindowExposed(po));
    const QColor oColour = m_poSettings->poGetDevice(0)->poGetAIChannel(0)->oGetColor();
    auto bHasTrace = [&](const QImage& o) {
        const QVX_AnalogDisplayScreen* s = po->poGetScreen();
        int lColumns = 0;
        for (int x = s->lGetPlotLeft() + 1; x < s->lGetPlotLeft() + s->lGetPlotWidth() - 1; ++x)
            for (int y = s->lGetPlotTop(); y < s->lGetPlotTop() + s->lGetPlotHeight(); ++y)
                if (bNear(o.pixelColor(x, y), oColour)) {
                    ++lColumns;
                    break;
                }
        return lColumns > 20;
    };
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes), 2000);
    m_poControl->slStartSingle();
    QTRY_VERIFY_WITH_TIMEOUT(po->getDataRequest()->bIsDeviceChannelView(), kBoundMs);
    QTRY_VERIFY_WITH_TIMEOUT(bHasTrace(po->poGetScreen()->grab().toImage()), kBoundMs);
    // The stream runs at the card's rate, as its clock setting held it when
    // stream mode started.
    const QVX_SettingClk* poClk = m_poSettings->poGetClkSetting(0);
    const uint64_t qwCardRate = static_cast<uint64_t>(poClk->dEffSampleRate > 0 ? poClk->dEffSampleRate
                                                                                 : double(poClk->qwSampleRate));
    QVERIFY(qwCardRate > 0);
    QCOMPARE(po->poGetThread()->qwGetStreamSampleRate(), qwCardRate);
    const QImage a = po->poGetScreen()->grab().toImage();
    QImage b;
    QTRY_VERIFY_WITH_TIMEOUT((b = po->poGetScreen()->grab().toImage()) != a, kBoundMs);
    QVERIFY(bHasTrace(b));

    // Stopping ends the live pass: the request shows file data again.
    m_poControl->slStopHardware();
    QTRY_VERIFY_WITH_TIMEOUT(!m_poControl->bIsHardwareBusy(), kBoundMs);
    QTRY_VERIFY_WITH_TIMEOUT(!po->getDataRequest()->bIsDeviceChannelView(), kBoundMs);
    // The pass over the stored stream reports the display ready for the next run.
    QTRY_VERIFY_WITH_TIMEOUT(!po->poGetControl()->bBusy, kBoundMs);

    // A second stream, and the display closed while it runs: the
    // frame waits for its thread's end and the display goes.
    QVX_DialogAnswerer oAnswerAgain("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes), 2000);
    QSignalSpy oErrors(m_poControl, &QVX_Control::sigShowErrorMessage);
    // The live pass announces the stream's rate as it begins (on its own
    // thread; a pass that ends at once, as a run overrun on a loaded
    // machine does, still counts).
    std::atomic<bool> bLivePassBegun{false};
    connect(po->poGetThread(), &QVX_AnalogDisplayThread::sigStreamSamplerate, po->poGetThread(),
            [&bLivePassBegun](uint64_t) { bLivePassBegun = true; }, Qt::DirectConnection);
    m_poControl->slStartSingle();
    QVERIFY2(oErrors.isEmpty(), qPrintable(oErrors.isEmpty() ? QString() : oErrors.first().value(0).toString()));
    QTRY_VERIFY_WITH_TIMEOUT(po->getDataRequest()->bIsDeviceChannelView(), kBoundMs);
    QTRY_VERIFY_WITH_TIMEOUT(po->poGetControl()->bBusy, kBoundMs);
    QTRY_VERIFY_WITH_TIMEOUT(bLivePassBegun.load(), kBoundMs);
    QPointer<QVX_AnalogDisplayThread> poThread = po->poGetThread();
    po->close();
    QTRY_VERIFY_WITH_TIMEOUT(po.isNull(), 3000);
    QVERIFY(poThread.isNull());
    m_poControl->slStopHardware();
    QTRY_VERIFY_WITH_TIMEOUT(!m_poControl->bIsHardwareBusy(), kBoundMs);
}

QTEST_MAIN(QvxAnalogDisplayTest)
#include "qvxanalogdisplay_test.moc"
