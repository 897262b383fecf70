// SPDX-License-Identifier: GPL-3.0-or-later
// Displays and the panels around them: the input channel panel's rows reach
// exactly the display types they are meant for, the calculation data keeps
// one record per open display, and the jump-to-location panel's requests
// reach the digital display they name; the panel opens over that display.
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdisplaytestwindow.h"
#include "displays/analog/qvx_analogdisplaychannels.h"
#include "displays/qvx_basedisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "calculation/qvx_calculationcontrol.h"
#include "calculation/qvx_calculationdata.h"
#include "interface/qvx_control.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_digitalbus.h"
#include "displays/digital/qvx_digitaldisplay.h"
#include "displays/control/qvx_displaycontrol.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "dialogs/display/qvx_dlgdigitaljumptolocation.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "settings/devices/qvx_device.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include "displays/screen/qvx_basedisplayscreen.h"
#include "displays/qvx_channellabel.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "widgets/qvx_dockwidget.h"
#include "widgets/spinboxes/qvx_radixspinbox.h"
#include <QGroupBox>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include "tests/support/qvx_testpaths.h"

// The tests send the panels' signals or work their controls, then look at the displays, and the
// other way round. Unlike a fixture that opens its window in init(), each test calls poBuild()
// itself, so the record tests can run without a window. Displays come from poNew(), which needs
// that window. Tests that lend their own channels to a display close the window through a local
// guard, before those channels are destroyed; cleanup() runs afterwards in either case.
class QVX_DisplayPanelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void rowsReachListedTypes_data();
    void rowsReachListedTypes();
    void panelRemovalReachesDisplays();
    void busRefreshWiredOnce();
    void controlChannelsWiredOnce();
    void displayInfoFollowsLifecycle_data();
    void displayInfoFollowsLifecycle();
    void displayInfoAddAndRemove();
    void displayInfoDefaults();
    void jumpRequestReachesDigitalDisplay_data();
    void jumpRequestReachesDigitalDisplay();
    void panelBuildsRequest_data();
    void panelBuildsRequest();
    void jumpPanelRequests_data();
    void jumpPanelRequests();
    void jumpPanelFollowsCursorPick();
    void jumpPanelBusRange_data();
    void jumpPanelBusRange();
    void jumpPanelAttachAndDetach();
    void jumpPanelOpensByItsDisplay();

private:
    QVX_MainWindow *poBuild();
    QVX_BaseDisplay *poNew(int lType);
    // Looks the object up among the window's children, so it may be called only after poBuild();
    // it gives null if there is no such child.
    QVX_CalculationData *poCalcData() const { return m_poWindow->findChild<QVX_CalculationData *>(); }
    // The record of the display kind for the id, or null.
    bool bHasInfo(int lType, int lDisplayId, int32_t *plStoredId = nullptr) const;

    QString m_sDir;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_DisplayPanelsTest::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariants and needs their types known to the meta-type
    // system. The name is spelled as in a signal's signature; the jump tests later read the
    // channel back with value<QVX_Channel *>().
    qRegisterMetaType<QVX_Channel *>("QVX_Channel*");
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdisplaypanels";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

void QVX_DisplayPanelsTest::init()
{
    // No window is opened here. Each test decides whether it needs one and calls poBuild() at the
    // point that suits the lifetime of its channels.
    vResetAppProgramSettings();
}

void QVX_DisplayPanelsTest::cleanup()
{
    // This also runs after tests that never built a window and after a CloseFirst guard has
    // already closed it, so the helper has to accept the pointer in those states as well.
    vCloseDisplayTestWindow(m_poWindow);
}

QVX_MainWindow *QVX_DisplayPanelsTest::poBuild()
{
    // m_poWindow keeps the ownership; the returned pointer is for use until the window is closed.
    // A second call within one test would replace the first window by plain assignment, without
    // vCloseDisplayTestWindow(), so call it once.
    m_poWindow = poOpenDisplayTestWindow();
    return m_poWindow.get();
}

QVX_BaseDisplay *QVX_DisplayPanelsTest::poNew(int lType)
{
    return poNewTestDisplay(m_poWindow.get(), lType);
}

bool QVX_DisplayPanelsTest::bHasInfo(int lType, int lDisplayId, int32_t *plStoredId) const
{
    // Each display kind has its own getter and its own record type, so the type number picks the
    // getter. An unknown type counts as not found. The calculation data is used without a null
    // check, so a window has to be open.
    QVX_CalculationData *poData = poCalcData();
    // Without a record the caller's plStoredId receives 0, which is also a valid id. The return
    // value, not the stored id, tells whether a record exists.
    int32_t lStored = 0;
    bool bFound = false;
    // A generic lambda, because the getters return pointers to unrelated struct types that share
    // only the member name lDisplayId.
    auto vTake = [&](const auto *poInfo) {
        bFound = poInfo != nullptr;
        if (poInfo)
            lStored = poInfo->lDisplayId;
    };
    switch (lType) {
    case 0: vTake(poData->poGetAnalogDisplayInfo(lDisplayId)); break;
    case 1: vTake(poData->poGetDigitalDisplayInfo(lDisplayId)); break;
    case 2: vTake(poData->poGetFFTDisplayInfo(lDisplayId)); break;
    case 3: vTake(poData->poGetHistogramDisplayInfo(lDisplayId)); break;
    case 4: vTake(poData->poGetSpreadDisplayInfo(lDisplayId)); break;
    case 5: vTake(poData->poGetXYDisplayInfo(lDisplayId)); break;
    default: break;
    }
    if (plStoredId)
        *plStoredId = lStored;
    return bFound;
}

// ---- connections ----

namespace {
// One row of the connection tables: whether the sender's signal reaches the
// display (through any slot). Breaking the connection answers the question,
// so every row runs on a fresh window.
using RowProbe = std::function<bool(QVX_MainWindow *, QVX_BaseDisplay *)>;

const QVector<RowProbe> &aoRowProbes()
{
    using W = QVX_MainWindow;
    using P = QVX_DlgChannels;
    // The position in this list is the lRow of rowsReachListedTypes_data(), so a probe that is
    // inserted or moved needs the same change in that table. With a null slot
    // QObject::disconnect() breaks the connections to any slot of the receiver and returns true if
    // there was one. A probe therefore removes what it finds: asking twice for the same display
    // would give false the second time.
    static const QVector<RowProbe> ao = {
        [](W *poW, QVX_BaseDisplay *poD) { return QObject::disconnect(poW, &W::sigSetCustomUnit, poD, nullptr); },
        [](W *poW, QVX_BaseDisplay *poD) {
            return QObject::disconnect(poW->poDlgChannels, &P::sigChColorChanged, poD, nullptr);
        },
        [](W *poW, QVX_BaseDisplay *poD) {
            return QObject::disconnect(poW->poDlgChannels, &P::sigSetCustomUnit, poD, nullptr);
        },
        [](W *poW, QVX_BaseDisplay *poD) {
            return QObject::disconnect(poW->poDlgChannels, &P::sigAddChToDisplays, poD, nullptr);
        },
        [](W *poW, QVX_BaseDisplay *poD) {
            return QObject::disconnect(poW->poDlgChannels, &P::sigRemoveChFromDisplays, poD, nullptr);
        },
        [](W *poW, QVX_BaseDisplay *poD) {
            return QObject::disconnect(poW->poDlgChannels, &P::sigRepaintDisplayWithChannel, poD, nullptr);
        },
        [](W *poW, QVX_BaseDisplay *poD) {
            return QObject::disconnect(poW->findChild<QVX_CalculationControl *>(),
                                       &QVX_CalculationControl::sigAddChToDisplays, poD, nullptr);
        },
        [](W *poW, QVX_BaseDisplay *poD) {
            return QObject::disconnect(poW->poDlgChannels, &P::sigBusSettingsChanged, poD, nullptr);
        },
        [](W *poW, QVX_BaseDisplay *poD) {
            return QObject::disconnect(poW->poDlgJumpToLocation, &QVX_DlgDigitalJumpToLocation::sigJumpToLocation,
                                       poD, nullptr);
        },
        [](W *poW, QVX_BaseDisplay *poD) {
            return QObject::disconnect(poW->poDlgJumpToLocation,
                                       &QVX_DlgDigitalJumpToLocation::sigChangeActiveCursor, poD, nullptr);
        },
        [](W *poW, QVX_BaseDisplay *poD) {
            return QObject::disconnect(poW->findChild<QVX_CalculationControl *>(),
                                       &QVX_CalculationControl::sigCalculatingChannel, poD, nullptr);
        },
        [](W *poW, QVX_BaseDisplay *poD) {
            // The direction is reversed here: the display sends and the calculation control
            // receives.
            return QObject::disconnect(poD, &QVX_BaseDisplay::sigConvertChannelsAfterDrop,
                                       poW->findChild<QVX_CalculationControl *>(), nullptr);
        },
    };
    return ao;
}
} // namespace

void QVX_DisplayPanelsTest::rowsReachListedTypes_data()
{
    QTest::addColumn<int>("lRow");
    QTest::addColumn<int>("lTypeMask");
    // Bit n of the mask stands for display type n. 0x3F has bits 0 to 5 set, so all six types must
    // be connected; 0x02 has bit 1 alone, the digital display.
    QTest::newRow("window custom unit") << 0 << 0x3F;
    QTest::newRow("panel colour") << 1 << 0x3F;
    QTest::newRow("panel custom unit") << 2 << 0x3F;
    QTest::newRow("panel add") << 3 << 0x3F;
    QTest::newRow("panel remove") << 4 << 0x3F;
    QTest::newRow("panel repaint") << 5 << 0x3F;
    QTest::newRow("calculation add") << 6 << 0x3F;
    QTest::newRow("panel bus settings") << 7 << 0x02;
    QTest::newRow("jump request") << 8 << 0x02;
    QTest::newRow("jump active cursor") << 9 << 0x02;
    QTest::newRow("calculation writes a channel") << 10 << 0x3F;
    QTest::newRow("drop converts channels") << 11 << 0x3F;
}

void QVX_DisplayPanelsTest::rowsReachListedTypes()
{
    QFETCH(int, lRow);
    QFETCH(int, lTypeMask);
    QVX_MainWindow *poW = poBuild();
    QVERIFY(poW->poDlgChannels);
    QVERIFY(poW->poDlgJumpToLocation);
    QVERIFY(poW->findChild<QVX_CalculationControl *>());
    // One display of each type is open at the same time, so a row checks both that the listed
    // types are connected and that the others are not.
    QVX_BaseDisplay *apoDisplays[6] = {};
    for (int lType = 0; lType < 6; ++lType) {
        apoDisplays[lType] = poNew(lType);
        QVERIFY(apoDisplays[lType]);
    }
    for (int lType = 0; lType < 6; ++lType) {
        // For mask 0x02, type 1 gives (2 >> 1) & 1 = 1 and has to be connected, while type 0 gives
        // 2 & 1 = 0 and must not be. A connection too many fails the row just like one too few.
        const bool bExpected = (lTypeMask >> lType) & 1;
        QVERIFY2(aoRowProbes().at(lRow)(poW, apoDisplays[lType]) == bExpected,
                 qPrintable(QStringLiteral("display type %1").arg(lType)));
    }
}

void QVX_DisplayPanelsTest::panelRemovalReachesDisplays()
{
    QVX_MainWindow *poW = poBuild();
    QVX_BaseDisplay *poAnalog = poNew(0);
    QVX_BaseDisplay *poOther = poNew(0);
    // This channel belongs to the device in the settings and not to the test, so no guard is
    // needed to close the window ahead of it.
    QVX_Channel *poChannel = QVX_Settings::poGetInstance()->poGetDevice(0)->poGetAIChannel(0);
    QVERIFY(poChannel);
    const int32_t lChId = poChannel->lGetChID();
    std::vector<QVX_Channel *> vpo{poChannel};
    poAnalog->slAddChannels(&vpo, false);
    poOther->slAddChannels(&vpo, false);
    QVERIFY(poAnalog->poDataRequest->bContainsChannelId(lChId));
    QVERIFY(poOther->poDataRequest->bContainsChannelId(lChId));
    // The checks follow without a turn of the event loop, so the displays have to act during the
    // emit itself. That also matters for the argument, which is the address of a local vector.
    Q_EMIT poW->poDlgChannels->sigRemoveChFromDisplays(&vpo);
    QVERIFY(!poAnalog->poDataRequest->bContainsChannelId(lChId));
    QVERIFY(!poOther->poDataRequest->bContainsChannelId(lChId));
}

namespace {
// A Qt message handler is a plain function and cannot capture anything, so the list it fills is
// reached through this pointer. It is set only while lCountConnections() takes its dump; at other
// times it is null and vCapture() drops the text.
QStringList *plsCaptured = nullptr;

void vCapture(QtMsgType, const QMessageLogContext &, const QString &sText)
{
    if (plsCaptured)
        *plsCaptured << sText;
}

// How many connections leave the sender's signal (its signature), read from
// the sender's own connection dump, which lists one line per connection.
int lCountConnections(const QObject *poSender, const QByteArray &aySignature)
{
    QStringList lsLines;
    plsCaptured = &lsLines;
    // The handler is exchanged only around the dump and the old one put back at once, before
    // anything is evaluated, so that later test output goes its usual way. The list has to be set
    // before the handler is installed, or the first lines would be dropped.
    const QtMessageHandler pfnOld = qInstallMessageHandler(vCapture);
    poSender->dumpObjectInfo();
    qInstallMessageHandler(pfnOld);
    plsCaptured = nullptr;
    int lCount = 0;
    // The flag is true while the lines belong to the wanted signal. For the lines "signal: a()",
    // "--> X", "<functor>", "signal: b()", "--> Y" and the signature "a()", the first line sets
    // it, two lines are counted, the line for b() clears it and Y is left out, which gives 2. Any
    // line of another form ends the block as well.
    bool bInSignal = false;
    for (const QString &sLine : lsLines) {
        const QString sItem = sLine.trimmed();
        if (sItem.startsWith(QLatin1String("signal:")))
            bInSignal = sItem == QLatin1String("signal: ") + QString::fromLatin1(aySignature);
        else if (bInSignal && (sItem.startsWith(QLatin1String("-->")) || sItem.startsWith(QLatin1Char('<'))))
            ++lCount;
        else
            bInSignal = false;
    }
    return lCount;
}
} // namespace

void QVX_DisplayPanelsTest::busRefreshWiredOnce()
{
    QVX_MainWindow *poW = poBuild();
    QVX_DlgDigitalJumpToLocation *poJump = poW->poDlgJumpToLocation;
    QVX_BaseDisplay *poFirst = poNew(1);
    poNew(1);
    // Attaching the panel to a display is part of the check: it must not add a connection of its
    // own, or the count below would exceed 3.
    poJump->vSetDisplay(poFirst);
    QCOMPARE(poJump->windowTitle(), QStringLiteral("Display (0)"));
    // Each digital display has its connection, the panel refresh one for
    // all: with two and then three digital displays, 3 and then 4.
    const QByteArray aySignal = QMetaMethod::fromSignal(&QVX_DlgChannels::sigBusSettingsChanged).methodSignature();
    QCOMPARE(lCountConnections(poW->poDlgChannels, aySignal), 3);
    // A third display may add exactly its own connection. If the panel refresh were wired again
    // with each new display, the count would rise by two here.
    poNew(1);
    QCOMPARE(lCountConnections(poW->poDlgChannels, aySignal), 4);
}

// The acquisition control's channels for the displays reach the window's
// display creation once (not once per wiring step) and every display once.
void QVX_DisplayPanelsTest::controlChannelsWiredOnce()
{
    QVX_MainWindow *poW = poBuild();
    // The signature in normalized form is the text that the connection dump prints after "signal:
    // ", and lCountConnections() compares it as a whole.
    const QByteArray aySignal = QMetaMethod::fromSignal(&QVX_Control::sigAddChToDisplays).methodSignature();
    // Counts the open displays of all six types at the time of the call. The expected number is
    // thus worked out and does not depend on how many displays the window opens with.
    auto lDisplays = [] {
        int lCount = 0;
        for (uint32_t t = 0; t < 6; ++t)
            lCount += static_cast<int>(QVX_DisplayControl::poGetInstance()->getNrOfDisplays(t));
        return lCount;
    };
    // The 1 is the window's own connection. With one display open the sum is 2, and after the next
    // poNew(0) it is 3; wiring repeated for existing displays would give more.
    QCOMPARE(lCountConnections(poW->poGetControl(), aySignal), 1 + lDisplays());
    poNew(0);
    QCOMPARE(lCountConnections(poW->poGetControl(), aySignal), 1 + lDisplays());
}

// ---- display info records ----

void QVX_DisplayPanelsTest::displayInfoFollowsLifecycle_data()
{
    QTest::addColumn<int>("lType");
    QTest::newRow("analog") << 0;
    QTest::newRow("digital") << 1;
    QTest::newRow("FFT") << 2;
    QTest::newRow("histogram") << 3;
    QTest::newRow("spread") << 4;
    QTest::newRow("X-Y") << 5;
}

void QVX_DisplayPanelsTest::displayInfoFollowsLifecycle()
{
    QFETCH(int, lType);
    // Without the start display, so that every kind starts empty.
    poBuild()->slCloseDisplays();
    // Lets the events posted by closing run, so that the check for empty records does not see
    // displays that are still on their way out.
    QCoreApplication::processEvents();
    for (int lKind = 0; lKind < 6; ++lKind)
        QVERIFY(!bHasInfo(lKind, 0));
    // The spy is created after the start display has gone, so its count covers just the two
    // additions and the one removal below.
    QSignalSpy oUpdated(poCalcData(), &QVX_CalculationData::sigDisplayInfosUpdated);
    QVX_BaseDisplay *poFirst = poNew(lType);
    QVX_BaseDisplay *poSecond = poNew(lType);
    QCOMPARE(oUpdated.count(), 2);
    // The starting value is one that no display has as its id, so the comparison below can succeed
    // only if the id was really written.
    int32_t lStored = -5;
    QVERIFY(bHasInfo(lType, 0, &lStored));
    QCOMPARE(lStored, 0);
    QVERIFY(bHasInfo(lType, 1, &lStored));
    QCOMPARE(lStored, 1);
    // The other kinds hold nothing for these ids.
    for (int lOther = 0; lOther < 6; ++lOther)
        QVERIFY(lOther == lType || !bHasInfo(lOther, 0));

    // A display sits inside an MDI sub-window. Closing that frame is what makes the display go,
    // and its record with it.
    auto *poSub = qobject_cast<QMdiSubWindow *>(poFirst->parentWidget());
    QVERIFY(poSub);
    poSub->close();
    QCoreApplication::processEvents();
    QCOMPARE(oUpdated.count(), 3);
    QVERIFY(!bHasInfo(lType, 0));
    // The second display keeps its record under id 1; ids do not move up when a lower one becomes
    // free.
    QVERIFY(bHasInfo(lType, 1));
    Q_UNUSED(poSecond)
}

void QVX_DisplayPanelsTest::displayInfoAddAndRemove()
{
    // The data object works without a window or displays, so ids can be chosen freely and the
    // signals counted exactly.
    QVX_CalculationData oData(nullptr);
    QSignalSpy oUpdated(&oData, &QVX_CalculationData::sigDisplayInfosUpdated);
    oData.vAddAnalogDisplayInfo(3);
    AnalogDisplayInfo *poInfo = oData.poGetAnalogDisplayInfo(3);
    QVERIFY(poInfo);
    // These two changes mark the record. After the second add, the 250 us difference must be back
    // to 0 with the unit "s" and the raw y value invalid again, which shows a reset and not merely
    // that the id is still present.
    poInfo->oDiffX.vSetValue(QVX_UnitValue::UNIT_US, 250.0);
    poInfo->aoCursor[CURSOR_B].oRawY.bValid = true;
    // Adding the id again resets its record and keeps one.
    oData.vAddAnalogDisplayInfo(3);
    // The pointer is fetched again, because adding the id a second time may have replaced the
    // record that the old pointer refers to.
    poInfo = oData.poGetAnalogDisplayInfo(3);
    QVERIFY(poInfo);
    QCOMPARE(poInfo->lDisplayId, 3);
    QCOMPARE(poInfo->oDiffX.dBaseValue, 0.0);
    QCOMPARE(poInfo->oDiffX.sUnitText, QStringLiteral("s"));
    QVERIFY(!poInfo->aoCursor[CURSOR_B].oRawY.bValid);
    // Both adds are announced, the resetting one too, although the number of records did not
    // change.
    QCOMPARE(oUpdated.count(), 2);
    // Removing an id that has no record still tells the readers.
    oData.vRemoveAnalogDisplayInfo(8);
    QCOMPARE(oUpdated.count(), 3);
    QVERIFY(oData.poGetAnalogDisplayInfo(3));
    oData.vRemoveAnalogDisplayInfo(3);
    QVERIFY(!oData.poGetAnalogDisplayInfo(3));
    QCOMPARE(oUpdated.count(), 4);
    // A record of another kind under the same id is a record of its own.
    oData.vAddFFTDisplayInfo(3);
    // Id 3 was removed from the analog records just above. Adding it for the FFT must not bring
    // the analog record back.
    QVERIFY(!oData.poGetAnalogDisplayInfo(3));
    QVERIFY(oData.poGetFFTDisplayInfo(3));
}

void QVX_DisplayPanelsTest::displayInfoDefaults()
{
    // Plain default-constructed records are checked here, without window or calculation data. They
    // fix what a reader sees for a display that has no values yet.
    const AnalogDisplayInfo oAnalog;
    // Display ids count from 0, so -1 marks a record that belongs to no display.
    QCOMPARE(oAnalog.lDisplayId, -1);
    for (DISPLAY_CURSOR eCursor : aeDisplayCursors) {
        QCOMPARE(oAnalog.aoCursor[eCursor].oX.sUnitText, QStringLiteral("s"));
        QCOMPARE(oAnalog.aoCursor[eCursor].oY.sUnitText, QStringLiteral("V"));
        QCOMPARE(oAnalog.aoCursor[eCursor].oCustomY.sBaseUnitText, QStringLiteral("custom"));
        // Validity differs from value to value within one cursor: the custom and the raw y values
        // start invalid, while the raw x value starts valid. Readers have to test bValid for the
        // value they use.
        QVERIFY(!oAnalog.aoCursor[eCursor].oCustomY.bValid);
        QVERIFY(oAnalog.aoCursor[eCursor].oRawX.bValid);
        QVERIFY(!oAnalog.aoCursor[eCursor].oRawY.bValid);
    }
    QCOMPARE(oAnalog.oFrequency.sUnitText, QStringLiteral("Hz"));
    QVERIFY(!oAnalog.oDiffCustomY.bValid);
    QVERIFY(!oAnalog.oDiffRawY.bValid);
    QVERIFY(oAnalog.oDiffRawX.bValid);

    // FFT: 0 Hz on x, valid 0 dBFS for custom y and its difference.
    const FFTDisplayInfo oFFT;
    for (DISPLAY_CURSOR eCursor : aeDisplayCursors) {
        QCOMPARE(oFFT.aoCursor[eCursor].oX.sUnitText, QStringLiteral("Hz"));
        QCOMPARE(oFFT.aoCursor[eCursor].oX.dBaseValue, 0.0);
        QCOMPARE(oFFT.aoCursor[eCursor].oCustomY.sBaseUnitText, QStringLiteral("dBFS"));
        QVERIFY(oFFT.aoCursor[eCursor].oCustomY.bValid);
        QVERIFY(oFFT.aoHarmonics[eCursor].voX.isEmpty());
    }
    QCOMPARE(oFFT.oDiffX.sUnitText, QStringLiteral("Hz"));
    QCOMPARE(oFFT.oDiffCustomY.sBaseUnitText, QStringLiteral("dBFS"));
    QVERIFY(oFFT.oDiffCustomY.bValid);

    // Histogram: custom values without unit text.
    const HistogramDisplayInfo oHist;
    // The unit is the custom one, yet its text is empty, unlike the analog record's "custom" and
    // the FFT's "dBFS".
    QCOMPARE(oHist.aoCursor[CURSOR_A].oX.dwUnitId, QVX_UnitValue::UNIT_CUSTOM);
    QVERIFY(oHist.aoCursor[CURSOR_A].oX.sBaseUnitText.isEmpty());
    QVERIFY(oHist.aoCursor[CURSOR_B].oCustomY.sBaseUnitText.isEmpty());
    QVERIFY(oHist.aoCursor[CURSOR_B].oCustomY.bValid);
    QVERIFY(oHist.oDiffX.sBaseUnitText.isEmpty());

    const DigitalDisplayInfo oDigital;
    QCOMPARE(oDigital.lDisplayId, -1);
    QCOMPARE(oDigital.aoCursor[CURSOR_A].oTime.sUnitText, QStringLiteral("s"));
    // The sample number starts invalid for the cursor and for the difference, while the level
    // starts valid.
    QVERIFY(!oDigital.aoCursor[CURSOR_A].oSampleNr.bValid);
    QVERIFY(oDigital.aoCursor[CURSOR_B].oLevel.bValid);
    QVERIFY(!oDigital.aoCursor[CURSOR_B].bDigBusVal);
    QVERIFY(!oDigital.oDiffSampleNr.bValid);
    QCOMPARE(oDigital.oFrequency.sUnitText, QStringLiteral("Hz"));

    const SpreadDisplayInfo oSpread;
    QVERIFY(!oSpread.bSameUnit);
    const XYDisplayInfo oXY;
    QVERIFY(oXY.aoCustomX[CURSOR_A].bValid);
    QCOMPARE(oXY.aoCustomX[CURSOR_B].lPrecision, 3);
}

// ---- jump to location ----

void QVX_DisplayPanelsTest::jumpRequestReachesDigitalDisplay_data()
{
    QTest::addColumn<int>("lChannel"); // 0 digital file channel, 1 bus, 2 analog file channel
    QTest::addColumn<int>("lTargetId");
    QTest::addColumn<int>("lStartPoint");
    QTest::addColumn<bool>("bTaken");
    QTest::addColumn<double>("dStart");
    // The start points used in these tables are 2 for cursor A, 3 for cursor B, 4 and 5 for view
    // start and view end, 6 and 7 for data start and data end. dStart is the time the display has
    // to derive: 4 gives the view's left edge of -2000, 5 its right edge of 3000, and 3 the
    // position of cursor B, 125.5.
    QTest::newRow("digital channel, view start") << 0 << 1 << 4 << true << -2000.0;
    QTest::newRow("bus, view end") << 1 << 1 << 5 << true << 3000.0;
    QTest::newRow("digital channel, cursor B") << 0 << 1 << 3 << true << 125.5;
    QTest::newRow("data end of a line without samples") << 0 << 1 << 7 << true << 0.0;
    QTest::newRow("analog channel ignored") << 2 << 1 << 4 << false << 0.0;
    // Only the ids 0 and 1 are open in this test, so nobody may take a request for id 4.
    QTest::newRow("id of no display") << 0 << 4 << 4 << false << 0.0;
}

void QVX_DisplayPanelsTest::jumpRequestReachesDigitalDisplay()
{
    QFETCH(int, lChannel);
    QFETCH(int, lTargetId);
    QFETCH(int, lStartPoint);
    QFETCH(bool, bTaken);
    QFETCH(double, dStart);
    QVX_MainWindow *poW = poBuild();
    auto *poFirst = static_cast<QVX_DigitalDisplay *>(poNew(1));
    auto *poSecond = static_cast<QVX_DigitalDisplay *>(poNew(1));
    // The table's target id 1 relies on ids being given out in the order of creation, starting at
    // 0. The second display is the target, so that the first can show that it ignores a request
    // for somebody else.
    QCOMPARE(poSecond->lDisplayId, 1);
    // The zoom entry is changed in place through the pointer. View limits and cursor B get three
    // different numbers, so a start time taken from the wrong place cannot pass by chance.
    QVX_DisplaySettings *poView = poSecond->poControl->getCurrentZoomEntry();
    poView->dXMin = -2000.0;
    poView->dXMax = 3000.0;
    *poSecond->poControl->oCursorB.poPos = QPointF(125.5, 1.0);

    QVX_FileDIChannel oDigital(51);
    QVX_DigitalBus oBus(52);
    QVX_FileAIChannel oAnalog(53);
    QVX_Channel *const apoChannels[] = {&oDigital, &oBus, &oAnalog};
    // The window goes before the channels it shows: its display thread
    // may still read them.
    struct CloseFirst
    {
        std::unique_ptr<QVX_MainWindow> &r;
        ~CloseFirst() { vCloseDisplayTestWindow(r); }
    } oCloseFirst{m_poWindow};
    // dStartTime_us is left alone on purpose: the receiving display fills it in from lStartPoint
    // and its own view, cursor or data. The other fields get values that differ from their
    // neighbours and must arrive unchanged.
    ST_DI_SEARCH_SET stSet;
    stSet.lSearchType = 2;
    stSet.lStartPoint = lStartPoint;
    stSet.lCount = 3;
    stSet.dwBusValue = 0x5;
    stSet.dPulseWidth_us = 1.5;
    // The signal goes to both digital displays, and each compares the id with its own. The checks
    // come right after the emit, so the request has to be taken within it.
    Q_EMIT poW->poDlgJumpToLocation->sigJumpToLocation(lTargetId, apoChannels[lChannel], stSet);

    QVERIFY(!poFirst->poGetJumpChannel());
    QCOMPARE(poSecond->poGetJumpChannel() != nullptr, bTaken);
    // For the analog channel and for the unknown id the jump channel stays null, and there is no
    // request to compare.
    if (!bTaken)
        return;
    QCOMPARE(poSecond->poGetJumpChannel(), apoChannels[lChannel]);
    const ST_DI_SEARCH_SET &rTaken = poSecond->stGetJumpRequest();
    QCOMPARE(rTaken.lSearchType, 2);
    QCOMPARE(rTaken.lStartPoint, lStartPoint);
    QCOMPARE(rTaken.lCount, 3);
    QCOMPARE(rTaken.dwBusValue, 0x5u);
    QCOMPARE(rTaken.dPulseWidth_us, 1.5);
    QCOMPARE(rTaken.dStartTime_us, dStart);
}

void QVX_DisplayPanelsTest::panelBuildsRequest_data()
{
    QTest::addColumn<int>("lSearchType");
    QTest::addColumn<int>("lCount");
    QTest::addColumn<int>("lStartIndex"); // item of the start-point list
    QTest::addColumn<int>("lCursor");
    QTest::addColumn<bool>("bSent");
    QTest::addColumn<int>("lStartPoint");
    QTest::addColumn<int>("lSentCount");
    QTest::addColumn<uint>("dwBusValue");
    // Item 0 of the start-point list is the cursor and becomes 2 because cursor A is active. The
    // other items used here are fixed: item 2 becomes 5, the view end, and item 4 becomes 7, the
    // data end.
    QTest::newRow("next rising edge from cursor A") << 0 << 3 << 0 << 0 << true << 2 << 3 << 0u;
    QTest::newRow("previous edge from view end") << 5 << 10000 << 2 << 0 << true << 5 << 10000 << 0u;
    // For a bus value the count passed in is not used: 7 goes in and 1 is sent. It is also the row
    // where the bus value 0x1A has to arrive; the edge rows get the same argument and must send 0.
    QTest::newRow("bus value from data end") << 11 << 7 << 4 << 0 << true << 7 << 1 << 0x1Au;
    QTest::newRow("cursor B has no channel") << 0 << 1 << 0 << 1 << false << 0 << 0 << 0u;
    QTest::newRow("pulse needs its own row") << 6 << 1 << 0 << 0 << false << 0 << 0 << 0u;
    // The count may run from 1 to 10000. 0 and 10001 are refused without a signal, while the edge
    // row above sends the upper limit itself.
    QTest::newRow("count 0") << 2 << 0 << 0 << 0 << false << 0 << 0 << 0u;
    QTest::newRow("count above 10000") << 2 << 10001 << 0 << 0 << false << 0 << 0 << 0u;
    QTest::newRow("unknown type") << 12 << 1 << 0 << 0 << false << 0 << 0 << 0u;
}

void QVX_DisplayPanelsTest::panelBuildsRequest()
{
    QFETCH(int, lSearchType);
    QFETCH(int, lCount);
    QFETCH(int, lStartIndex);
    QFETCH(int, lCursor);
    QFETCH(bool, bSent);
    QFETCH(int, lStartPoint);
    QFETCH(int, lSentCount);
    QFETCH(uint, dwBusValue);
    QVX_MainWindow *poW = poBuild();
    QVX_DlgDigitalJumpToLocation *poJump = poW->poDlgJumpToLocation;
    auto *poStart = poJump->findChild<QComboBox *>(QStringLiteral("poComboBoxStartPoint"));
    QVERIFY(poStart);
    QCOMPARE(poStart->count(), 5);
    QSignalSpy oJumps(poJump, &QVX_DlgDigitalJumpToLocation::sigJumpToLocation);
    // Unattached, the panel sends nothing.
    poJump->vJumpToEdgeOrBusValue(0, 1);
    // Nothing is attached yet, so there is no locked channel to search, and the call has to return
    // without a signal.
    QCOMPARE(oJumps.count(), 0);

    // The digital display has no channel panel yet; an analog display lends
    // its cursor locks (a channel locked to cursor A only).
    QVX_BaseDisplay *poDisplay = poNew(0);
    QVX_FileAIChannel oChannel(61);
    std::vector<QVX_Channel *> vpo{&oChannel};
    // The window goes before the channels it shows: its display thread
    // may still read them.
    struct CloseFirst
    {
        std::unique_ptr<QVX_MainWindow> &r;
        ~CloseFirst() { vCloseDisplayTestWindow(r); }
    } oCloseFirst{m_poWindow};
    poDisplay->slAddChannels(&vpo, false);
    QVERIFY(poDisplay->poChannels);
    // The lock is set directly on the channel panel, for cursor A alone. That is why the row with
    // cursor B active finds no channel and sends nothing.
    poDisplay->poChannels->setChannelCursorLock(CURSOR_A, 61, true);
    QCOMPARE(poDisplay->poChannels->getLockedChannel(CURSOR_A), &oChannel);
    poJump->vSetDisplay(poDisplay);
    // The cursor is set after attaching, so that the row's cursor, and not one chosen while
    // attaching, is active when the request is built.
    poJump->vSetActiveCursor(poDisplay->lDisplayId, static_cast<DISPLAY_CURSOR>(lCursor));
    poStart->setCurrentIndex(lStartIndex);

    // The bus value is handed over in each row, whatever the search type; whether it is sent on is
    // up to the panel.
    poJump->vJumpToEdgeOrBusValue(lSearchType, lCount, 0x1A);
    QCOMPARE(oJumps.count(), bSent ? 1 : 0);
    if (!bSent)
        return;
    const QList<QVariant> loArgs = oJumps.takeFirst();
    QCOMPARE(loArgs.at(0).toInt(), poDisplay->lDisplayId);
    QCOMPARE(loArgs.at(1).value<QVX_Channel *>(), static_cast<QVX_Channel *>(&oChannel));
    const auto stSet = loArgs.at(2).value<ST_DI_SEARCH_SET>();
    QCOMPARE(stSet.lSearchType, lSearchType);
    QCOMPARE(stSet.lStartPoint, lStartPoint);
    QCOMPARE(stSet.lCount, lSentCount);
    QCOMPARE(stSet.dwBusValue, static_cast<uint32_t>(dwBusValue));
    QCOMPARE(stSet.lCompareOp, 0);
    // The panel leaves the start time at 0 and sends only the start-point code. The display that
    // takes the request works out the time.
    QCOMPARE(stSet.dStartTime_us, 0.0);
    QCOMPARE(stSet.dPulseWidth_us, 0.0);
}

namespace {
// Locks or frees a cursor of a display on one of its channels through the
// channel label's own menu entry, as the user does.
bool bLockFromLabel(QVX_BaseDisplay *poDisplay, int lChId, DISPLAY_CURSOR eCursor, bool bLock = true)
{
    const QString sText = QStringLiteral("Lock Cursor ") + (eCursor == CURSOR_A ? "A" : "B");
    for (QVX_ChannelLabel *poLabel : poDisplay->findChildren<QVX_ChannelLabel *>()) {
        // Labels that are not in use are passed over, so that an id left in one of them cannot be
        // taken for the channel's.
        if (!poLabel->bInUse || poLabel->lGetChannelId() != lChId)
            continue;
        for (QAction *poAction : poLabel->findChildren<QAction *>()) {
            if (poAction->text() == sText) {
                // True means that the entry was found, not that something changed: a checkable
                // action emits toggled() only when its state differs, so locking a cursor that is
                // already locked has no effect here.
                poAction->setChecked(bLock);
                return true;
            }
        }
    }
    return false;
}

// Two digital lines and a 3-line bus, owned by the test; the window must be
// closed before they go.
struct JumpChannels
{
    QVX_FileDIChannel oLine0{81};
    QVX_FileDIChannel oLine1{82};
    QVX_DigitalBus oBus{83};
    QVX_FileDIChannel aoBusLines[3] = {QVX_FileDIChannel(84), QVX_FileDIChannel(85), QVX_FileDIChannel(86)};
    // The bus stores the addresses of the lines in this same object. The object therefore has to
    // stay where it is; the tests create one locally and hand out pointers to its members.
    JumpChannels()
    {
        oLine0.vSetName(QStringLiteral("Line 0"));
        oLine1.vSetName(QStringLiteral("Line 1"));
        oBus.vSetName(QStringLiteral("Bus"));
        for (QVX_FileDIChannel &o : aoBusLines)
            oBus.m_voFileDIChannels.push_back(&o);
    }
    // Turns the ids of the test tables into the channel pointers expected in a request. The bus's
    // own lines, 84 to 86, are not looked up and give null like any unknown id.
    QVX_Channel *poById(int lId)
    {
        switch (lId) {
        case 81: return &oLine0;
        case 82: return &oLine1;
        case 83: return &oBus;
        default: return nullptr;
        }
    }
};
} // namespace

void QVX_DisplayPanelsTest::jumpPanelRequests_data()
{
    // In the rows that send a request, the search type is even for "next" and odd for "previous":
    // 0 next rising, 3 previous falling, 5 previous either edge, 6 next high pulse, 8 and 9 next
    // and previous low pulse, 10 and 11 next and previous bus value.
    QTest::addColumn<int>("lLockA"); // channel id locked to cursor A, 0 none
    QTest::addColumn<int>("lLockB");
    QTest::addColumn<int>("lActive"); // the display's active cursor
    QTest::addColumn<QString>("sStart");
    QTest::addColumn<QString>("sButton");
    QTest::addColumn<QString>("sLevel");
    QTest::addColumn<int>("lSent"); // 0 nothing, 1 a request, 2 the pulse box
    QTest::addColumn<int>("lType");
    QTest::addColumn<int>("lStartPoint");
    QTest::addColumn<int>("lCount");
    QTest::addColumn<int>("lCompare");
    QTest::addColumn<double>("dWidth");
    QTest::addColumn<uint>("dwBus");
    QTest::addColumn<int>("lChannel");
    // Step boxes: rising 3, falling 4, either 5; pulse count 2; bus value 5;
    // pulse "Low", "<=", 250 "ns".
    QTest::newRow("next rising edge from cursor A")
        << 81 << 0 << 0 << "Cursor" << "poButtonJumpNextEdgePos" << "High" << 1 << 0 << 2 << 3 << 0 << 0.0 << 0u << 81;
    // Both cursors are locked on different lines. The active one decides the channel as well as
    // the start: B gives channel 82 and start point 3.
    QTest::newRow("previous falling edge from cursor B")
        << 81 << 82 << 1 << "Cursor" << "poButtonJumpPrevEdgeNeg" << "High" << 1 << 3 << 3 << 4 << 0 << 0.0 << 0u << 82;
    QTest::newRow("either edge from view start")
        << 81 << 0 << 0 << "Current view start" << "poButtonJumpPrevEdgeAny" << "High" << 1 << 5 << 4 << 5 << 0 << 0.0
        << 0u << 81;
    // The bus value has no count box of its own in play here, so the request carries 1, and the
    // value 5 comes from the radix spin box.
    QTest::newRow("bus value from data end, count 1")
        << 83 << 0 << 0 << "Data end" << "poButtonJumpNextBusValue" << "High" << 1 << 10 << 7 << 1 << 0 << 0.0 << 5u << 83;
    QTest::newRow("bus value backwards from cursor B")
        << 81 << 83 << 1 << "Cursor" << "poButtonJumpPrevBusValue" << "High" << 1 << 11 << 3 << 1 << 0 << 0.0 << 5u << 83;
    // A pulse search needs both cursors on one channel, and with "Cursor" as the start it begins
    // at A: the start point is 2 although B is active. The width is sent in microseconds, so 250
    // ns becomes 0.25, and "<=" is sent as 9.
    QTest::newRow("low pulse next, cursor B active still starts at A")
        << 81 << 81 << 1 << "Cursor" << "poButtonJumpPulseNext" << "Low" << 1 << 8 << 2 << 2 << 9 << 0.25 << 0u << 81;
    QTest::newRow("low pulse previous") << 81 << 81 << 0 << "Data start" << "poButtonJumpPulsePrev" << "Low" << 1 << 9
                                        << 6 << 2 << 9 << 0.25 << 0u << 81;
    QTest::newRow("high pulse next") << 82 << 82 << 0 << "Current view end" << "poButtonJumpPulseNext" << "High" << 1
                                     << 6 << 5 << 2 << 9 << 0.25 << 0u << 82;
    QTest::newRow("pulse on two channels") << 81 << 82 << 0 << "Cursor" << "poButtonJumpPulseNext" << "High" << 2 << 0
                                           << 0 << 0 << 0 << 0.0 << 0u << 0;
    QTest::newRow("pulse with one cursor") << 81 << 0 << 0 << "Cursor" << "poButtonJumpPulsePrev" << "Low" << 2 << 0
                                           << 0 << 0 << 0 << 0.0 << 0u << 0;
    // The lock on B does not help while A is active. Unlike the pulse rows there is no message
    // either; the click simply has no effect.
    QTest::newRow("only cursor B locked, A active") << 0 << 82 << 0 << "Cursor" << "poButtonJumpNextEdgePos"
                                                    << "High" << 0 << 0 << 0 << 0 << 0 << 0.0 << 0u << 0;
}

void QVX_DisplayPanelsTest::jumpPanelRequests()
{
    QFETCH(int, lLockA);
    QFETCH(int, lLockB);
    QFETCH(int, lActive);
    QFETCH(QString, sStart);
    QFETCH(QString, sButton);
    QFETCH(QString, sLevel);
    QFETCH(int, lSent);
    JumpChannels oChannels;
    QVX_MainWindow *poW = poBuild();
    struct CloseFirst
    {
        std::unique_ptr<QVX_MainWindow> &r;
        ~CloseFirst() { vCloseDisplayTestWindow(r); }
    } oCloseFirst{m_poWindow};
    QVX_DlgDigitalJumpToLocation *poJump = poW->poDlgJumpToLocation;
    QVX_BaseDisplay *poDisplay = poNew(1);
    std::vector<QVX_Channel *> vpo{&oChannels.oLine0, &oChannels.oLine1, &oChannels.oBus};
    poDisplay->slAddChannels(&vpo, false);
    // The active cursor is chosen before the locks are set, so the panel, which is attached
    // through the lock changes, has to pick it up from the display. It is compared further down.
    poDisplay->slSetActiveCursor(poDisplay->lDisplayId, static_cast<DISPLAY_CURSOR>(lActive));
    if (lLockA)
        QVERIFY(bLockFromLabel(poDisplay, lLockA, CURSOR_A));
    if (lLockB)
        QVERIFY(bLockFromLabel(poDisplay, lLockB, CURSOR_B));
    // The window attached the display as its locks changed.
    QCOMPARE(poJump->poGetDisplay(), poDisplay);
    QCOMPARE(poJump->eGetActiveCursor(), lActive);

    // The three edge counts and the pulse count differ, 3, 4, 5 and 2, so a request that reads the
    // wrong box shows up in lCount.
    QVERIFY(QVX_DialogAnswerer::bSetField(poJump, "poSpinBoxEdgeCountPos", 3));
    QVERIFY(QVX_DialogAnswerer::bSetField(poJump, "poSpinBoxEdgeCountNeg", 4));
    QVERIFY(QVX_DialogAnswerer::bSetField(poJump, "poSpinBoxEdgeCountAny", 5));
    QVERIFY(QVX_DialogAnswerer::bSetField(poJump, "poSpinBoxPulseCount", 2));
    QVERIFY(QVX_DialogAnswerer::bSetField(poJump, "poRadixSpinBoxBusValue", 5));
    QVERIFY(QVX_DialogAnswerer::bSetField(poJump, "poComboBoxStartPoint", sStart));
    QVERIFY(QVX_DialogAnswerer::bSetField(poJump, "poComboBoxLevel", sLevel));
    QVERIFY(QVX_DialogAnswerer::bSetField(poJump, "poComboBoxCompOp", "<="));
    QVERIFY(QVX_DialogAnswerer::bSetField(poJump, "poSpinBoxTimeVal", 250));
    QVERIFY(QVX_DialogAnswerer::bSetField(poJump, "poComboBoxTimeUnit", "ns"));

    QSignalSpy oJumps(poJump, &QVX_DlgDigitalJumpToLocation::sigJumpToLocation);
    auto *poButton = poJump->findChild<QToolButton *>(sButton);
    QVERIFY(poButton);
    std::unique_ptr<QVX_DialogAnswerer> poBox;
    // The answerer is created only for rows that expect the message box, and before the click,
    // since the box has to be answered by the time the click returns.
    if (lSent == 2)
        poBox = std::make_unique<QVX_DialogAnswerer>("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    // The slot itself: a disabled button is not what this row checks.
    QMetaObject::invokeMethod(poButton, "click");
    if (poBox) {
        QVERIFY2(poBox->bAnswered(), qPrintable(poBox->sGetFailure()));
        QCOMPARE(poBox->sGetTitle(), QStringLiteral("Jump to pulse not available"));
        QCOMPARE(poBox->sGetText(), QStringLiteral("Cursor A and Cursor B have to been locked on the same channel."));
    }
    // A row that brings up the message box must not send a request as well.
    QCOMPARE(oJumps.count(), lSent == 1 ? 1 : 0);
    if (lSent != 1)
        return;
    QFETCH(int, lType);
    QFETCH(int, lStartPoint);
    QFETCH(int, lCount);
    QFETCH(int, lCompare);
    QFETCH(double, dWidth);
    QFETCH(uint, dwBus);
    QFETCH(int, lChannel);
    const QList<QVariant> loArgs = oJumps.takeFirst();
    QCOMPARE(loArgs.at(0).toInt(), poDisplay->lDisplayId);
    // The very same channel object is expected, not just one with an equal id.
    QCOMPARE(loArgs.at(1).value<QVX_Channel *>(), oChannels.poById(lChannel));
    const auto st = loArgs.at(2).value<ST_DI_SEARCH_SET>();
    QCOMPARE(st.lSearchType, lType);
    QCOMPARE(st.lStartPoint, lStartPoint);
    QCOMPARE(st.lCount, lCount);
    QCOMPARE(st.lCompareOp, lCompare);
    QCOMPARE(st.dPulseWidth_us, dWidth);
    QCOMPARE(st.dwBusValue, static_cast<uint32_t>(dwBus));
    QCOMPARE(st.dStartTime_us, 0.0);
}

void QVX_DisplayPanelsTest::jumpPanelFollowsCursorPick()
{
    JumpChannels oChannels;
    QVX_MainWindow *poW = poBuild();
    struct CloseFirst
    {
        std::unique_ptr<QVX_MainWindow> &r;
        ~CloseFirst() { vCloseDisplayTestWindow(r); }
    } oCloseFirst{m_poWindow};
    QVX_DlgDigitalJumpToLocation *poJump = poW->poDlgJumpToLocation;
    QVX_BaseDisplay *poDisplay = poNew(1);
    std::vector<QVX_Channel *> vpo{&oChannels.oLine0, &oChannels.oLine1};
    poDisplay->slAddChannels(&vpo, false);
    // Cursor A is active but only B gets a lock, so the panel starts with an active cursor that
    // has no channel.
    poDisplay->slSetActiveCursor(poDisplay->lDisplayId, CURSOR_A);
    QVERIFY(bLockFromLabel(poDisplay, 82, CURSOR_B));
    QSignalSpy oJumps(poJump, &QVX_DlgDigitalJumpToLocation::sigJumpToLocation);
    QSignalSpy oPicks(poJump, &QVX_DlgDigitalJumpToLocation::sigChangeActiveCursor);
    auto *poNext = poJump->findChild<QToolButton *>("poButtonJumpNextEdgePos");
    poNext->click();
    QCOMPARE(oJumps.count(), 0);
    QVERIFY(!poJump->findChild<QGroupBox *>("poGroupCursorA")->isEnabled());
    QCOMPARE(poJump->findChild<QLineEdit *>("poLineEditChNameCurA")->text(), QStringLiteral("No channel locked"));
    QCOMPARE(poJump->findChild<QLineEdit *>("poLineEditChNameCurB")->text(), QStringLiteral("Line 1"));

    // The user picks cursor B: one change to the display, which answers
    // with its own change; that answer is not sent back.
    poJump->findChild<QRadioButton *>("poRadioButtonCursorB")->click();
    QCOMPARE(oPicks.count(), 1);
    QCOMPARE(oPicks.at(0).at(0).toInt(), poDisplay->lDisplayId);
    QCOMPARE(oPicks.at(0).at(1).value<DISPLAY_CURSOR>(), CURSOR_B);
    // The display's own state is checked, which shows that the pick really arrived there and was
    // not just announced.
    QCOMPARE(poDisplay->poControl->eActiveCursor, int(CURSOR_B));
    // This repeats the display's answer by hand. Setting the cursor that is already active must
    // not emit another pick, otherwise panel and display would keep sending changes to each other.
    poJump->vSetActiveCursor(poDisplay->lDisplayId, CURSOR_B);
    QCOMPARE(oPicks.count(), 1);
    QCOMPARE(poJump->findChild<QGroupBox *>("poGroupSet")->title(), QStringLiteral("Line 1"));
    QVERIFY(poJump->findChild<QGroupBox *>("poGroupSet")->isEnabled());
    poNext->click();
    QCOMPARE(oJumps.count(), 1);
    QCOMPARE(oJumps.at(0).at(1).value<QVX_Channel *>(), static_cast<QVX_Channel *>(&oChannels.oLine1));
    // The start list is still on its cursor entry, so the picked cursor B gives start point 3.
    QCOMPARE(oJumps.at(0).at(2).value<ST_DI_SEARCH_SET>().lStartPoint, 3);
}

void QVX_DisplayPanelsTest::jumpPanelBusRange_data()
{
    QTest::addColumn<int>("lLines");
    QTest::addColumn<int>("lFormat");
    QTest::addColumn<int>("lMin");
    QTest::addColumn<int>("lMax");
    // For n lines the signed range is -2^(n-1) to 2^(n-1)-1, which is -8 to 7 for 4 lines; the
    // other formats run from 0 to 2^n-1, here 15.
    QTest::newRow("4 lines signed") << 4 << int(QVX_DigitalBus::FORMAT_SIGNED) << -8 << 7;
    QTest::newRow("4 lines unsigned") << 4 << int(QVX_DigitalBus::FORMAT_UNSIGNED) << 0 << 15;
    QTest::newRow("4 lines hexadecimal") << 4 << int(QVX_DigitalBus::FORMAT_HEX) << 0 << 15;
    QTest::newRow("4 lines binary") << 4 << int(QVX_DigitalBus::FORMAT_BINARY) << 0 << 15;
    // 32 unsigned lines would reach 4294967295, which does not fit the spin box's int, so the
    // maximum stops at 2147483647.
    QTest::newRow("32 lines unsigned saturates") << 32 << int(QVX_DigitalBus::FORMAT_UNSIGNED) << 0 << 2147483647;
    // The lowest int is written as a difference because 2147483648 does not fit an int before the
    // minus is applied to it.
    QTest::newRow("32 lines signed") << 32 << int(QVX_DigitalBus::FORMAT_SIGNED) << int(-2147483647 - 1) << 2147483647;
    QTest::newRow("40 lines capped at 32") << 40 << int(QVX_DigitalBus::FORMAT_OCTAL) << 0 << 2147483647;
}

void QVX_DisplayPanelsTest::jumpPanelBusRange()
{
    QFETCH(int, lLines);
    QFETCH(int, lFormat);
    QFETCH(int, lMin);
    QFETCH(int, lMax);
    QVX_DigitalBus oBus(90);
    oBus.vSetName(QStringLiteral("Wide bus"));
    // The bus keeps raw pointers to its lines. Holding each line through a unique_ptr keeps its
    // address fixed while the vector grows; a vector of the channels themselves would move them.
    std::vector<std::unique_ptr<QVX_FileDIChannel>> vpoLines;
    for (int i = 0; i < lLines; ++i) {
        vpoLines.push_back(std::make_unique<QVX_FileDIChannel>(100 + i));
        oBus.m_voFileDIChannels.push_back(vpoLines.back().get());
    }
    oBus.m_iDisplayFormat = lFormat;
    QVX_MainWindow *poW = poBuild();
    struct CloseFirst
    {
        std::unique_ptr<QVX_MainWindow> &r;
        ~CloseFirst() { vCloseDisplayTestWindow(r); }
    } oCloseFirst{m_poWindow};
    QVX_DlgDigitalJumpToLocation *poJump = poW->poDlgJumpToLocation;
    QVX_BaseDisplay *poDisplay = poNew(1);
    std::vector<QVX_Channel *> vpo{&oBus};
    poDisplay->slAddChannels(&vpo, false);
    poDisplay->slSetActiveCursor(poDisplay->lDisplayId, CURSOR_A);
    QVERIFY(bLockFromLabel(poDisplay, 90, CURSOR_A));
    auto *poValue = poJump->findChild<QVX_RadixSpinBox *>("poRadixSpinBoxBusValue");
    QVERIFY(poValue->isEnabled());
    // The value box takes over the bus's display format as its radix mode, number for number, as
    // soon as the bus is locked to the active cursor.
    QCOMPARE(poValue->lRadixMode, lFormat);
    QCOMPARE(poValue->minimum(), lMin);
    QCOMPARE(poValue->maximum(), lMax);
    // With a bus locked, the controls for rising and falling edges and for pulses are off. The
    // search for either edge stays available, as does the value box checked above.
    for (const char *psz : {"poButtonJumpNextEdgePos", "poButtonJumpPrevEdgeNeg", "poSpinBoxEdgeCountPos",
                            "poGroupJumpToPulse"})
        QVERIFY2(!poJump->findChild<QWidget *>(psz)->isEnabled(), psz);
    for (const char *psz : {"poButtonJumpNextEdgeAny", "poButtonJumpPrevEdgeAny", "poSpinBoxEdgeCountAny"})
        QVERIFY2(poJump->findChild<QWidget *>(psz)->isEnabled(), psz);

    // A changed bus definition reaches the panel through the input page.
    oBus.m_iDisplayFormat = QVX_DigitalBus::FORMAT_SIGNED;
    // The bus stays locked and nothing is attached again, so the new range can come only from this
    // signal. For 4 hexadecimal lines the maximum drops from 15 to 7.
    Q_EMIT poW->poDlgChannels->sigBusSettingsChanged(&oBus);
    QCOMPARE(poValue->lRadixMode, int(QVX_DigitalBus::FORMAT_SIGNED));
    // For 4 lines this is (1 << 3) - 1 = 7. From 32 lines on the limit is written out, because
    // shifting 1 by 31 or more does not give a usable positive int.
    QCOMPARE(poValue->maximum(), lLines >= 32 ? 2147483647 : (1 << (lLines - 1)) - 1);
}

void QVX_DisplayPanelsTest::jumpPanelAttachAndDetach()
{
    JumpChannels oChannels;
    QVX_MainWindow *poW = poBuild();
    struct CloseFirst
    {
        std::unique_ptr<QVX_MainWindow> &r;
        ~CloseFirst() { vCloseDisplayTestWindow(r); }
    } oCloseFirst{m_poWindow};
    QVX_DlgDigitalJumpToLocation *poJump = poW->poDlgJumpToLocation;
    // Unattached: "DI-D0" and nothing is sent.
    QCOMPARE(poJump->findChild<QGroupBox *>("poGroupSet")->title(), QStringLiteral("DI-D0"));
    // The help page and the object name are fixed strings that other code can look the panel up
    // by, so a change to either one fails here.
    QCOMPARE(poJump->sHelpDocument, QStringLiteral("digitaljumptolocationdialog.html"));
    QCOMPARE(poJump->objectName(), QStringLiteral("DlgDigitalJumpToLocation"));
    QSignalSpy oJumps(poJump, &QVX_DlgDigitalJumpToLocation::sigJumpToLocation);
    poJump->findChild<QToolButton *>("poButtonJumpNextEdgeAny")->click();
    QCOMPARE(oJumps.count(), 0);

    poNew(1);
    poNew(1);
    poNew(1);
    QVX_BaseDisplay *poDisplay = poNew(1);
    // Four digital displays are opened so that the panel's title has to show a real id, 3, and not
    // a 0 that could also be a default.
    QCOMPARE(poDisplay->lDisplayId, 3);
    std::vector<QVX_Channel *> vpo{&oChannels.oLine0};
    poDisplay->slAddChannels(&vpo, false);
    poDisplay->slSetActiveCursor(poDisplay->lDisplayId, CURSOR_A);
    // The display has a channel and an active cursor but no lock. Attaching it replaces the
    // "DI-D0" title with an empty one, disables the search group and leaves the panel's active
    // cursor at -1.
    poJump->vSetDisplay(poDisplay);
    QCOMPARE(poJump->windowTitle(), QStringLiteral("Display (3)"));
    auto *poSet = poJump->findChild<QGroupBox *>("poGroupSet");
    QVERIFY(!poSet->isEnabled());
    QVERIFY(poSet->title().isEmpty());
    QCOMPARE(poJump->eGetActiveCursor(), -1);
    for (const char *psz : {"poLineEditChNameCurA", "poLineEditChNameCurB"})
        QCOMPARE(poJump->findChild<QLineEdit *>(psz)->text(), QStringLiteral("No channel locked"));
    // The group titles in the display's cursor colours.
    QCOMPARE(poJump->findChild<QGroupBox *>("poGroupCursorA")->palette().color(QPalette::Active, QPalette::WindowText),
             poDisplay->poScreen->oGetCursorColor(CURSOR_A));
    QCOMPARE(poJump->findChild<QGroupBox *>("poGroupCursorB")->palette().color(QPalette::Active, QPalette::WindowText),
             poDisplay->poScreen->oGetCursorColor(CURSOR_B));

    // Locked, then the lock goes: the panel sends nothing more.
    QVERIFY(bLockFromLabel(poDisplay, 81, CURSOR_A));
    // The panel was not attached again: the lock made through the label's menu entry is enough to
    // enable the group and bring in the channel's name and colour.
    QVERIFY(poSet->isEnabled());
    QCOMPARE(poSet->title(), QStringLiteral("Line 0"));
    QCOMPARE(poJump->findChild<QLineEdit *>("poLineEditChNameCurA")->palette().color(QPalette::Active, QPalette::Text),
             oChannels.oLine0.oGetColor());
    QVERIFY(bLockFromLabel(poDisplay, 81, CURSOR_A, false));
    QVERIFY(!poSet->isEnabled());
    // The method is called directly, past the disabled group, so the refusal has to come from the
    // panel's own check for a locked channel.
    poJump->vJumpToEdgeOrBusValue(0, 1);
    QCOMPARE(oJumps.count(), 0);

    // A display that closes while locked leaves the panel unattached.
    QVERIFY(bLockFromLabel(poDisplay, 81, CURSOR_A));
    poJump->vJumpToEdgeOrBusValue(0, 1);
    // One request goes out while the lock is in place. Only with this is the unchanged count after
    // closing a proof that the closed display made the difference.
    QCOMPARE(oJumps.count(), 1);
    auto *poSub = qobject_cast<QMdiSubWindow *>(poDisplay->parentWidget());
    QVERIFY(poSub);
    poSub->close();
    // The display goes away through the event loop after close(), so the check waits for the panel
    // to let go of its pointer. Calling the panel after that must neither reach the old display
    // nor send anything.
    QTRY_VERIFY(!poJump->poGetDisplay());
    poJump->vJumpToEdgeOrBusValue(0, 1);
    QCOMPARE(oJumps.count(), 1);
    QCOMPARE(poJump->findChild<QLineEdit *>("poLineEditChNameCurA")->text(), QStringLiteral("No channel locked"));
}

// The digital tool bar's "Jump to location" opens the floating panel over
// the display it works on, inside the screen, never in the screen's corner
// over the menu and tool bars; again by the display it is opened from next.
void QVX_DisplayPanelsTest::jumpPanelOpensByItsDisplay()
{
    QVX_MainWindow *poW = poBuild();
    QVERIFY(poW);
    QVX_DockWidget *poDock = poW->findChild<QVX_DockWidget *>("DigJumpToLocation");
    // The start state matters, because the button toggles the panel: the first trigger below has
    // to open it.
    QVERIFY(poDock && poDock->isHidden() && poDock->isFloating());
    // The available area leaves out what the desktop reserves, such as a task bar, so the panel
    // has to stay clear of that too.
    const QRect oRoom = QGuiApplication::primaryScreen()->availableGeometry();
    // The second round opens the panel from another display in another place, which shows that the
    // position is worked out at each opening and not kept from the first.
    for (int lDisplay = 0; lDisplay < 2; ++lDisplay) {
        QVX_BaseDisplay *poDisplay = poNew(1);
        QVERIFY(poDisplay);
        // The second display is made small and put in the area's far corner.
        if (lDisplay == 1) {
            QWidget *poFrame = poDisplay->parentWidget() ? poDisplay->parentWidget() : poDisplay;
            poFrame->resize(320, 240);
            // The offsets are the parent's size less the 320 by 240 just set, so the frame ends
            // exactly in the lower right corner. There the centred panel may have to be pushed
            // back into the screen.
            poFrame->move(poFrame->parentWidget() ? poFrame->parentWidget()->width() - 320 : 0,
                          poFrame->parentWidget() ? poFrame->parentWidget()->height() - 240 : 0);
        }
        poW->slSetActiveSubWindow(poDisplay);
        QTRY_COMPARE(poW->poGetActiveDisplay(), poDisplay);
        // Lets pending move and resize events run, so that the display's position is final when
        // the panel is placed by it.
        QCoreApplication::processEvents();
        poW->poActDDispJumpToLocation->trigger();
        QTRY_VERIFY(poDock->isVisible());
        // The panel floats as a window of its own, so its frame is in screen coordinates. The
        // display's corner is mapped to the same system before the two are compared.
        const QRect oPanel = poDock->frameGeometry();
        const QRect oOver(poDisplay->mapToGlobal(QPoint(0, 0)), poDisplay->size());
        QVERIFY2(oPanel.topLeft() != QPoint(0, 0), qPrintable(QStringLiteral("at 0,0")));
        // Over the display: its middle (brought into the screen) is the
        // panel's.
        const QPoint oWanted(std::clamp(oOver.center().x(), oRoom.left() + oPanel.width() / 2,
                                        oRoom.right() - oPanel.width() / 2),
                             std::clamp(oOver.center().y(), oRoom.top() + oPanel.height() / 2,
                                        oRoom.bottom() - oPanel.height() / 2));
        // With an area from 0 to 1919 and a panel 400 wide, the middle may lie between 200 and
        // 1719, so a display centred at 1800 gets the panel at 1719. Two pixels are allowed
        // because halving whole-number sizes rounds. std::clamp needs its lower limit not above
        // the upper one, so the panel has to fit into the screen.
        QVERIFY2((oPanel.center() - oWanted).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("panel %1,%2 %3x%4, display %5,%6 %7x%8")
                                .arg(oPanel.x()).arg(oPanel.y()).arg(oPanel.width()).arg(oPanel.height())
                                .arg(oOver.x()).arg(oOver.y()).arg(oOver.width()).arg(oOver.height())));
        QVERIFY(oPanel.intersects(oOver));
        QVERIFY(oRoom.contains(oPanel));
        // The same button closes it.
        poW->poActDDispJumpToLocation->trigger();
        // The round has to end with the panel hidden, since the next round's first trigger would
        // otherwise close it instead of opening it.
        QTRY_VERIFY(poDock->isHidden());
    }
}

QTEST_MAIN(QVX_DisplayPanelsTest)
#include "qvxdisplaypanels_test.moc"
