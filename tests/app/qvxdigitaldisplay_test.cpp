// SPDX-License-Identifier: GPL-3.0-or-later
// The digital display in the main window on the demo digital card: what a
// search result does to the view and the cursors, start points, the resize
// and hidden-data rules of the rows, drops, the edge buttons with a bus
// lock, the cursor switch, the setup record and the commands; last, buses
// added before a Singleshot (first run and between runs) drawn after it,
// and edge searches on the recorded lines against the recorded bits.
#include <QDesktopServices>
#include <QDir>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "settings/qvx_tsanannotate.h"
#include "calculation/digitaldisplayinfo.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "calculation/qvx_calculationdata.h"
#include "displays/qvx_channellabel.h"
#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/digital/qvx_digchdatasearchthread.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filedichannel.h"
#include "displays/digital/qvx_digitaldisplay.h"
#include "displays/digital/qvx_digitaldisplaychannels.h"
#include "displays/digital/qvx_digitaldisplaycontrol.h"
#include "displays/digital/qvx_digitaldisplayscreen.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdisplaytestwindow.h"
#include "tests/support/qvx_testpaths.h"

namespace {

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> loUrls;
public Q_SLOTS:
    void slOpen(const QUrl &o) { loUrls << o; }
};

QByteArray abyIds(const QList<int32_t> &ll)
{
    QByteArray aby;
    QDataStream o(&aby, QIODevice::WriteOnly);
    for (int32_t l : ll)
        o << l;
    return aby;
}

}  // namespace

class QvxDigitalDisplayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void searchResultMovesViewAndCursor_data();
    void searchResultMovesViewAndCursor();
    void pulseBindsBothCursors();
    void startPoints();
    void resizeAndHiddenRows();
    void dropsAddOnce();
    void busLockAndCursorSwitch();
    void setupRecord();
    void commandsAndHelp();
    // Runs the card: the rows above rely on lines without samples.
    void busAddedBeforeRunIsDrawn();
    // Uses the run above: cursors locked to a line and to a bus fill the
    // calculation data's cursor records the info dock shows.
    void lockedCursorsFillTheCursorInfo();
    // Uses the run above: edge searches on the recorded lines find the
    // places a brute-force walk over the recorded bits finds.
    void searchesOnTheRecording();
    void edgeJumpsLandOnTheEdge_data();
    void edgeJumpsLandOnTheEdge();

private:
    QVX_DigitalDisplay *poNewDisplay();
    // Line i of the card, shown by the display.
    QVX_Channel *poLine(int i) const { return QVX_Settings::poGetInstance()->poGetDevice(0)->poGetDIChannel(uint32_t(i)); }
    void vSetView(QVX_DigitalDisplayControl *c, double dMin, double dMax);
    QVX_DigitalBus *poNewBus(int32_t lId, int lFirst, int lCount);
    void vSingleshot(int lLastLine);
    // Rows of the display's current copy that have points, and whether the
    // channel lChId is among them.
    static int lDrawnRows(QVX_DigitalDisplayControl *c, int32_t lChId, bool *pbDrawn);

    QString m_sDir;
    std::unique_ptr<QVX_MainWindow> m_poWindow;
    QVX_DigitalDisplay *m_poDisplay = nullptr;
    // Split lines handed to a controller, which keeps the pointer as it
    // keeps the panel's: they live as long as the displays.
    std::vector<int> m_vlNoSplitLines;
};

void QvxDigitalDisplayTest::initTestCase()
{
    qRegisterMetaType<QVX_Channel *>("QVX_Channel*");
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdigitaldisplay";
    QVERIFY(bPrepareAppTestHome(m_sDir));
    m_poWindow = poOpenDisplayTestWindow(100002);
    QVERIFY(m_poWindow);
    // The digital card opens its display at start.
    const QList<QVX_DigitalDisplay *> lpo = m_poWindow->findChildren<QVX_DigitalDisplay *>();
    QCOMPARE(lpo.size(), 1);
    QCOMPARE(lpo.first()->sGetTitle(), QStringLiteral("Digital Display(0)"));
    QVERIFY(lpo.first()->poGetChannels()->getChannelNames().size() >= 8);
}

void QvxDigitalDisplayTest::cleanupTestCase() { vCloseDisplayTestWindow(m_poWindow); }

void QvxDigitalDisplayTest::init() { m_poDisplay = poNewDisplay(); }

QVX_DigitalDisplay *QvxDigitalDisplayTest::poNewDisplay()
{
    auto *po = static_cast<QVX_DigitalDisplay *>(poNewTestDisplay(m_poWindow.get(), 1));
    if (po) {
        po->resize(900, 500);
        po->show();
        // Laid out: cursors are placed by pixel.
        (void)QTest::qWaitFor([po] { return po->poGetScreen()->lGetPlotWidth() > 0 && po->poGetControl()->lScreenWidth > 0; },
                        5000);
    }
    return po;
}

QVX_DigitalBus *QvxDigitalDisplayTest::poNewBus(int32_t lId, int lFirst, int lCount)
{
    auto *poBus = new QVX_DigitalBus(lId);
    for (int i = lFirst; i < lFirst + lCount; ++i)
        poBus->m_voDevDIChannels.push_back(QVX_Settings::poGetInstance()->poGetDevice(0)->poGetDIChannel(uint32_t(i)));
    poBus->vSetName(QStringLiteral("Bus %1-%2").arg(lFirst).arg(lFirst + lCount - 1));
    poBus->m_iDisplayFormat = QVX_DigitalBus::FORMAT_HEX;
    QVX_Settings::poGetInstance()->vAddDigitalBus(poBus);
    return poBus;
}

int QvxDigitalDisplayTest::lDrawnRows(QVX_DigitalDisplayControl *c, int32_t lChId, bool *pbDrawn)
{
    *pbDrawn = false;
    if (c->bBusy || c->lCurCopy < 0)
        return 0;
    int n = 0;
    for (const QVX_DisplayData &o : c->vvoDataCopies[size_t(c->lCurCopy)]) {
        if (o.getNrOfPoints() == 0)
            continue;
        ++n;
        *pbDrawn = *pbDrawn || int32_t(o.getChannelId()) == lChId;
    }
    return n;
}

// One Singleshot as the user starts it: the button is taken only once it is
// enabled again (a display pass, such as the one adding a channel starts,
// holds it disabled), then the run is over and the line's data are in.
void QvxDigitalDisplayTest::vSingleshot(int lLastLine)
{
    QVX_MainWindow *w = m_poWindow.get();
    w->poActToggleTriggerEnable->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(w->poActStartSingle->isEnabled(), 10000);
    w->poActStartSingle->trigger();
    QVERIFY(w->poActStartSingle->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!w->poActStartSingle->isChecked() && !w->poGetControl()->bIsHardwareBusy(), 60000);
    QVX_Channel *poLast = poLine(lLastLine);
    QTRY_VERIFY_WITH_TIMEOUT(poLast->poGetFileDIChannel() && poLast->poGetFileDIChannel()->bIsDataValid(), 10000);
}

// Buses added while their lines have no data of the coming run: before the
// first run (card lines without any file) and between runs. After the
// Singleshot every row is drawn: in the start display the bus beside its own
// lines, in a new display a bus alone (its lines are read but get no row),
// and the bus values follow the counter on the card's lines.
void QvxDigitalDisplayTest::busAddedBeforeRunIsDrawn()
{
    QVX_DigitalDisplay *poStart = m_poWindow->findChildren<QVX_DigitalDisplay *>().first();
    QVX_DigitalDisplay *poAlone = m_poDisplay;
    QVERIFY(poStart != poAlone);
    QVERIFY(!poLine(0)->poGetFileDIChannel());
    auto vAddBus = [this](QVX_DigitalDisplay *d, QVX_DigitalBus *poBus) {
        std::vector<QVX_Channel *> vpo{poBus};
        Q_EMIT d->poGetChannels()->sigAddChannels(&vpo);
        QVERIFY(d->poDataRequest->bContainsChannelId(poBus->lGetChID()));
    };
    QVX_DigitalBus *poShown = poNewBus(0x7201, 0, 8);
    QVX_DigitalBus *poHidden = poNewBus(0x7202, 4, 8);
    vAddBus(poStart, poShown);
    vAddBus(poAlone, poHidden);
    const int lStartRows = poStart->poDataRequest->lGetNumChannelIds();
    QVERIFY(lStartRows > 8);
    QCOMPARE(poAlone->poDataRequest->lGetNumChannelIds(), 1);

    // Rows drawn with points; the bus's row must be among them and its
    // values must change over the run.
    auto vCheckDrawn = [](QVX_DigitalDisplay *d, QVX_DigitalBus *poBus, int lRows) {
        QVX_DigitalDisplayControl *c = d->poGetControl();
        bool bBus = false;
        QTRY_VERIFY_WITH_TIMEOUT(lDrawnRows(c, poBus->lGetChID(), &bBus) == lRows && bBus, 20000);
        QSet<int64_t> oValues;
        for (const QVX_DisplayData &o : c->vvoDataCopies[size_t(c->lCurCopy)])
            if (o.isBus() && int32_t(o.getChannelId()) == poBus->lGetChID())
                for (uint32_t k = 0; k < o.getNrOfPoints(); ++k)
                    oValues.insert(o.getBusValue(k));
        QVERIFY2(oValues.size() > 1, qPrintable(QString("bus %1 shows one value only").arg(poBus->sGetName())));
    };
    vSingleshot(11);
    vCheckDrawn(poStart, poShown, lStartRows);
    vCheckDrawn(poAlone, poHidden, 1);

    // Between runs: the lines' data are those of the last run.
    QVX_DigitalBus *poSecond = poNewBus(0x7203, 8, 8);
    vAddBus(poAlone, poSecond);
    vSingleshot(15);
    vCheckDrawn(poAlone, poSecond, 2);
    vCheckDrawn(poAlone, poHidden, 2);
    vCheckDrawn(poStart, poShown, lStartRows);
}

void QvxDigitalDisplayTest::lockedCursorsFillTheCursorInfo()
{
    // The start display: it shows the card's lines.
    QVX_DigitalDisplay *d = nullptr;
    for (QVX_DigitalDisplay *po : m_poWindow->findChildren<QVX_DigitalDisplay *>())
        if (po->sGetTitle() == QStringLiteral("Digital Display(0)"))
            d = po;
    QVERIFY(d);
    QVX_Channel *poLine3 = poLine(3);
    if (!poLine3->poGetFileDIChannel() || !poLine3->poGetFileDIChannel()->bIsDataValid())
        vSingleshot(15);
    QVX_DigitalDisplayControl *c = d->poGetControl();
    bool bDrawn = false;
    QTRY_VERIFY_WITH_TIMEOUT(lDrawnRows(c, poLine3->lGetChID(), &bDrawn) > 0 && bDrawn, 20000);
    QVX_CalculationData *poCalc = m_poWindow->findChild<QVX_CalculationData *>();
    QVERIFY(poCalc);
    const DigitalDisplayInfo *poInfo = poCalc->poGetDigitalDisplayInfo(d->lDisplayId);
    QVERIFY(poInfo);
    auto *poScreen = qobject_cast<QVX_DigitalDisplayScreen *>(d->poGetScreen());
    QVERIFY(poScreen);
    // The copy is handed to the screen once laid out.
    QTRY_VERIFY_WITH_TIMEOUT(poScreen->dataIndexOfChannel(poLine3->lGetChID()) >= 0, 20000);
    poScreen->setShowCursors(true);
    // The entry a row draws, and a point of it with a stable level (or, on
    // a bus, any point) in the middle of the view.
    auto poEntry = [poScreen](int32_t lId) -> const QVX_DisplayData * {
        for (const QVX_DisplayData &o : *poScreen->pvoGetShownData())
            if (int32_t(o.getChannelId()) == lId && o.getNrOfPoints() > 0)
                return &o;
        return nullptr;
    };
    auto vLock = [d](int32_t lId, DISPLAY_CURSOR e) {
        const int lLabel = d->poGetChannels()->findLabelIndex(lId);
        QVERIFY(lLabel >= 0);
        d->poGetChannels()->vpoGetLabels()[size_t(lLabel)]->poGetLockAction(e)->trigger();
        QVERIFY(d->poGetScreen()->bIsCursorLocked(e));
    };

    auto poShownBus = [poScreen]() -> const QVX_DisplayData * {
        for (const QVX_DisplayData &o : *poScreen->pvoGetShownData())
            if (o.isBus() && o.getNrOfPoints() > 0)
                return &o;
        return nullptr;
    };
    if (!poShownBus()) {
        // Run alone: the bus of the rows above is not there.
        std::vector<QVX_Channel *> vpo{poNewBus(0x7210, 0, 8)};
        Q_EMIT d->poGetChannels()->sigAddChannels(&vpo);
        QTRY_VERIFY_WITH_TIMEOUT(!c->bBusy && poShownBus(), 20000);
    }
    vLock(poLine3->lGetChID(), CURSOR_A);
    const QVX_DisplayData *poLineData = poEntry(poLine3->lGetChID());
    QVERIFY(poLineData);
    uint32_t k = poLineData->getNrOfPoints() / 2;
    while (k + 1 < poLineData->getNrOfPoints() && poLineData->getLevel(k) == 2)
        ++k;
    QVERIFY(poLineData->getLevel(k) != 2);
    poScreen->setCursorToValue(CURSOR_A, poLineData->getValueX(k));
    const DigitalCursorInfo &rA = poInfo->aoCursor[CURSOR_A];
    QVERIFY(rA.oSampleNr.bValid);
    QCOMPARE(qint64(rA.oSampleNr.dBaseValue), qint64(poLineData->getSamplePos(k)));
    QVERIFY(rA.oLevel.bValid);
    QCOMPARE(int(rA.oLevel.dBaseValue), int(poLineData->getLevel(k)));
    QVERIFY(!rA.bDigBusVal);

    // Cursor B on the hex bus of the run: its value text, no level.
    const QVX_DisplayData *poBusData = poShownBus();
    vLock(int32_t(poBusData->getChannelId()), CURSOR_B);
    const uint32_t j = poBusData->getNrOfPoints() / 3;
    poScreen->setCursorToValue(CURSOR_B, poBusData->getValueX(j));
    const DigitalCursorInfo &rB = poInfo->aoCursor[CURSOR_B];
    QVERIFY(rB.bDigBusVal);
    QVERIFY(rB.sDigBusValText.startsWith(QStringLiteral("0x")));
    QCOMPARE(rB.sDigBusValText, poBusData->getBusValueText(j));
    QVERIFY(!rB.oLevel.bValid);
    QCOMPARE(qint64(rB.oSampleNr.dBaseValue), qint64(poBusData->getSamplePos(j)));
    // Each cursor reads the time of its own sample (a column's point stands
    // for several).
    const double dTimeA = QVX_DigChDataSearchThread::dSampleTime(poLine3->poGetFileDIChannel(), poLineData->getSamplePos(k));
    const double dTimeB = QVX_DigChDataSearchThread::dSampleTime(poLine3->poGetFileDIChannel(), poBusData->getSamplePos(j));
    QCOMPARE(rA.oTime.dBaseValue, dTimeA);
    QCOMPARE(poInfo->oDiffTime.dBaseValue, dTimeB - dTimeA);

    // The report picture of the frame: names column, cursors and their
    // table as the info dock has them.
    const QPixmap oReport = d->printContent(900, 480, 0x01 | 0x02 | 0x04 | 0x08 | 0x10);
    QCOMPARE(oReport.size(), QSize(900, 480));
    const QStringList lsTable = poScreen->lsCursorTable();
    QCOMPARE(lsTable.size(), 3);
    QVERIFY2(lsTable[0].endsWith(QStringLiteral(" 0")) || lsTable[0].endsWith(QStringLiteral(" 1")), qPrintable(lsTable[0]));
    QVERIFY2(lsTable[1].endsWith(QStringLiteral("[") + rB.sDigBusValText + QStringLiteral("]")), qPrintable(lsTable[1]));
    QDir().mkpath(QString(QVX_TEST_TMPDIR) + "/screenshots");
    QVERIFY(oReport.save(QString(QVX_TEST_TMPDIR) + "/screenshots/quvex6_digitalreport.png"));

    // Unlocked, A keeps its time and has no sample number any more.
    const int lLabel = d->poGetChannels()->findLabelIndex(poLine3->lGetChID());
    d->poGetChannels()->vpoGetLabels()[size_t(lLabel)]->poGetLockAction(CURSOR_A)->trigger();
    QVERIFY(!d->poGetScreen()->bIsCursorLocked(CURSOR_A));
    QVERIFY(!rA.oSampleNr.bValid);
    QVERIFY(!rA.oLevel.bValid);
    QCOMPARE(rA.oTime.dBaseValue, dTimeA);
}

void QvxDigitalDisplayTest::vSetView(QVX_DigitalDisplayControl *c, double dMin, double dMax)
{
    QVX_DisplaySettings *po = c->getCurrentZoomEntry();
    po->dXMin = dMin;
    po->dXMax = dMax;
    c->poScreen->setVisibleArea(*po);
}

// View 0 .. 100 us; a result at x with or without an active cursor.
void QvxDigitalDisplayTest::searchResultMovesViewAndCursor_data()
{
    QTest::addColumn<double>("dResult");
    QTest::addColumn<int>("lActive");
    QTest::addColumn<double>("dNewMin");
    QTest::addColumn<bool>("bCursorThere");
    QTest::newRow("right of the view: 5 % inside its left side") << 250.0 << 0 << 245.0 << true;
    QTest::newRow("left of the view: 5 % inside its right side") << -50.0 << 1 << -145.0 << true;
    QTest::newRow("inside: the view stays") << 40.0 << 0 << 0.0 << true;
    QTest::newRow("no active cursor: only scrolls") << 250.0 << -1 << 245.0 << false;
}

void QvxDigitalDisplayTest::searchResultMovesViewAndCursor()
{
    QFETCH(double, dResult);
    QFETCH(int, lActive);
    QFETCH(double, dNewMin);
    QFETCH(bool, bCursorThere);
    QVX_DigitalDisplayControl *c = m_poDisplay->poGetControl();
    vSetView(c, 0.0, 100.0);
    if (lActive >= 0)
        c->slSetActiveCursorFromScreen(static_cast<DISPLAY_CURSOR>(lActive));
    const int32_t lId = 4711;
    QVX_DigChDataSearchThread::setSearchResult(m_poDisplay->poGetSearchResults(), lId, 1, dResult);
    c->bBusy = false;
    c->slSearchFinished(0, lId);
    const QVX_DisplaySettings *po = c->getCurrentZoomEntry();
    QCOMPARE(po->dXMin, dNewMin);
    QCOMPARE(po->dXMax, dNewMin + 100.0);
    // Outside the old view the cursor waits for the rows of the new one.
    const DISPLAY_CURSOR e = lActive == 1 ? CURSOR_B : CURSOR_A;
    auto &oCursor = e == CURSOR_A ? c->oCursorA : c->oCursorB;
    const bool bOutside = dResult < 0.0 || dResult > 100.0;
    // The active cursor marks the kind of edge found (the result's code 1:
    // rising); without an active cursor no cursor gets a marker.
    QCOMPARE(m_poDisplay->poGetScreen()->lGetCursorEdgeMarker(e), bCursorThere ? 1 : 0);
    if (!bCursorThere) {
        QVERIFY(!c->oCursorA.bPending && !c->oCursorB.bPending);
    } else if (bOutside) {
        QVERIFY(oCursor.bPending);
        QCOMPARE(oCursor.dPendingX, dResult);
    } else {
        const double dPixel = 100.0 / std::max(1, c->lScreenWidth);
        QVERIFY(std::abs(m_poDisplay->poGetScreen()->oGetCursorValuePos(e).x() - dResult) <= 2 * dPixel);
    }
}

void QvxDigitalDisplayTest::pulseBindsBothCursors()
{
    QVX_DigitalDisplayControl *c = m_poDisplay->poGetControl();
    vSetView(c, 0.0, 100.0);
    const int32_t lId = 4712;
    QVX_DigChDataSearchThread::setSearchResult(m_poDisplay->poGetSearchResults(), lId, 0, 20.0);
    QVX_DigChDataSearchThread::setSearchResultEnd(m_poDisplay->poGetSearchResults(), lId, 0, 70.0);
    c->slSearchFinished(6, lId);
    const double dPixel = 2 * 100.0 / std::max(1, c->lScreenWidth);
    QVERIFY(std::abs(m_poDisplay->poGetScreen()->oGetCursorValuePos(CURSOR_A).x() - 20.0) <= dPixel);
    QVERIFY(std::abs(m_poDisplay->poGetScreen()->oGetCursorValuePos(CURSOR_B).x() - 70.0) <= dPixel);
    // A on the pulse's rising, B on its falling edge.
    QCOMPARE(m_poDisplay->poGetScreen()->lGetCursorEdgeMarker(CURSOR_A), 1);
    QCOMPARE(m_poDisplay->poGetScreen()->lGetCursorEdgeMarker(CURSOR_B), 2);
}

// Start points 0/1 continue from the last result; the others take their
// place. A line without stored samples starts no search.
void QvxDigitalDisplayTest::startPoints()
{
    QVX_DigitalDisplayControl *c = m_poDisplay->poGetControl();
    vSetView(c, -30.0, 90.0);
    QVX_Channel *poFile = poLine(2)->poGetFileDIChannel() ? static_cast<QVX_Channel *>(poLine(2)->poGetFileDIChannel())
                                                           : nullptr;
    QVX_FileDIChannel oEmpty(9001);
    QVX_Channel *po = poFile ? poFile : &oEmpty;
    QVX_DigChDataSearchThread::setSearchResult(m_poDisplay->poGetSearchResults(), po->lGetChID(), 1, 123.0);
    const struct
    {
        int lStart;
        double dTime;
    } aRows[] = {{0, 123.0}, {1, 123.0}, {4, -30.0}, {5, 90.0}, {0, 90.0}};
    for (const auto &r : aRows) {
        ST_DI_SEARCH_SET st;
        st.lSearchType = 0;
        st.lStartPoint = r.lStart;
        st.lCount = 1;
        c->requestSearch(po, st);
        QCOMPARE(c->stGetLastRequest().dStartTime_us, r.dTime);
        QCOMPARE(c->poGetLastSearched(), po);
        QTRY_VERIFY(!c->bSearchRunning());
    }
}

void QvxDigitalDisplayTest::resizeAndHiddenRows()
{
    QVX_DigitalDisplayControl *c = m_poDisplay->poGetControl();
    QVX_DigitalDisplayScreen *s = m_poDisplay->poGetScreen();
    // One kept record of the first shown line.
    const int32_t lId = m_poDisplay->poDataRequest->lGetChannelIdAt(0);
    QVX_DisplayData oData;
    oData.setChannelId(uint32_t(lId));
    oData.resizePoints(1);
    oData.setNrOfPoints(1);
    c->vvoDataCopies[size_t(c->lCurCopy)] = {oData};
    c->slSetSplitLines(nullptr, -1);
    c->slShowData(true);
    QCOMPARE(s->dataIndexOfChannel(lId), -1);
    c->slSetSplitLines(&m_vlNoSplitLines, -1);
    c->slShowData(true);
    QCOMPARE(s->dataIndexOfChannel(lId), 0);

    // The screen takes its new size once the layout runs; the relayout
    // follows only from the event loop, after the pause.
    QSignalSpy oRelayout(c, &QVX_DigitalDisplayControl::sigUpdateSplitterPos);
    const QSize oOld = s->size();
    m_poDisplay->resize(m_poDisplay->width() + 40, m_poDisplay->height() + 30);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY(s->size() != oOld);
    QCOMPARE(oRelayout.count(), 0);
    QTRY_COMPARE(oRelayout.count(), 1);
}

void QvxDigitalDisplayTest::dropsAddOnce()
{
    QVX_DigitalDisplay *d = m_poDisplay;
    const int32_t lId = poLine(5)->lGetChID();
    const int lBefore = d->poDataRequest->lGetNumChannelIds();
    QVERIFY(!d->poDataRequest->bContainsChannelId(lId));
    auto vDrop = [d](const QString &sFormat, const QByteArray &aby, bool bControl = false) {
        QMimeData oMime;
        oMime.setData(sFormat, aby);
        QDropEvent oEvent(QPointF(50, 50), Qt::CopyAction | Qt::MoveAction, &oMime, Qt::LeftButton,
                          bControl ? Qt::ControlModifier : Qt::NoModifier);
        // Delivered straight: without a running drag the application
        // hands a drop to no widget.
        static_cast<QObject *>(d)->event(&oEvent);
        return oEvent.isAccepted();
    };
    QVERIFY(vDrop("digitalchannel", abyIds({lId, lId, 987654})));
    QCOMPARE(d->poDataRequest->lGetNumChannelIds(), lBefore + 1);
    QCOMPARE(d->poChannels->getChannelNames().count(poLine(5)->sGetName()), 1);
    // Shown already: nothing more.
    vDrop("digitalchannel", abyIds({lId}));
    QCOMPARE(d->poDataRequest->lGetNumChannelIds(), lBefore + 1);
    // Analog drops with the conversion switched off: nothing at all.
    QVX_Settings::poGetInstance()->m_bDisplayChannelConversion = false;
    QSignalSpy oConvert(d, &QVX_BaseDisplay::sigConvertChannelsAfterDrop);
    QVERIFY(!vDrop("analogchannel", abyIds({lId})));
    QCOMPARE(oConvert.count(), 0);
    QCOMPARE(d->poDataRequest->lGetNumChannelIds(), lBefore + 1);
    QVX_Settings::poGetInstance()->m_bDisplayChannelConversion = true;
}

void QvxDigitalDisplayTest::busLockAndCursorSwitch()
{
    QVX_DigitalDisplay *d = m_poDisplay;
    auto *poBus = new QVX_DigitalBus(0x7100);
    for (int i = 0; i < 4; ++i)
        poBus->m_voDevDIChannels.push_back(QVX_Settings::poGetInstance()->poGetDevice(0)->poGetDIChannel(uint32_t(i)));
    poBus->vSetName(QStringLiteral("Bus 0-3"));
    QVX_Settings::poGetInstance()->vAddDigitalBus(poBus);
    std::vector<QVX_Channel *> vpo{poBus};
    Q_EMIT d->poGetChannels()->sigAddChannels(&vpo);
    const int lLabel = d->poGetChannels()->findLabelIndex(poBus->lGetChID());
    QVERIFY(lLabel >= 0);

    // Toggling with no active cursor: nothing changes, the colour and -1
    // are announced all the same.
    QSignalSpy oActive(d, &QVX_DigitalDisplay::sigDigActiveCursorChanged);
    QCOMPARE(d->poGetControl()->eActiveCursor, -1);
    d->slToggleActiveCursor();
    QCOMPARE(oActive.count(), 1);
    QCOMPARE(oActive.at(0).at(1).toInt(), -1);
    QCOMPARE(d->poGetControl()->eActiveCursor, -1);

    d->poGetChannels()->vpoGetLabels()[size_t(lLabel)]->poGetLockAction(CURSOR_A)->trigger();
    QCOMPARE(d->poGetControl()->eActiveCursor, int(CURSOR_A));
    QVERIFY(d->bCursorOnBus(CURSOR_A));
    for (int i = 0; i < 6; ++i) {
        QVERIFY(d->poGetEdgeButton(i));
        QCOMPARE(d->poGetEdgeButton(i)->isEnabled(), i >= 4);
    }
    // Rising edges of a bus are not searched; an either-kind jump searches
    // the bus itself, from cursor A.
    d->slJumpNextPosEdge();
    QCOMPARE(d->poGetJumpChannel(), nullptr);
    d->slJumpNextAnyEdge();
    QCOMPARE(d->poGetJumpChannel(), static_cast<QVX_Channel *>(poBus));
    QCOMPARE(d->stGetJumpRequest().lSearchType, 4);
    QCOMPARE(d->stGetJumpRequest().lStartPoint, 2);
    QCOMPARE(d->stGetJumpRequest().lCount, 1);

    d->slToggleActiveCursor();
    QCOMPARE(d->poGetControl()->eActiveCursor, int(CURSOR_B));
    QCOMPARE(oActive.last().at(1).toInt(), int(CURSOR_B));
    // B is locked to nothing: the buttons follow cursor B's (no) bus.
    QVERIFY(d->poGetEdgeButton(0)->isEnabled());
}

void QvxDigitalDisplayTest::setupRecord()
{
    QVX_DigitalDisplay *d = m_poDisplay;
    QVX_DigitalDisplayControl *c = d->poGetControl();
    vSetView(c, -10.0, 30.0);
    c->getCurrentZoomEntry()->lXDiv = 8;
    c->setHighLevelShading(true);
    QVX_DigitalDisplaySetup o = d->getDisplaySetup();
    QCOMPARE(o.dZoomMinX, -10.0);
    QCOMPARE(o.lZoomNumXTicks, 8);
    QVERIFY(o.bDrawHighLevelShade);
    QCOMPARE(o.oChNamesList, d->poChannels->getChannelNames());

    // A record without area leaves the current one.
    QVX_DigitalDisplay *e = poNewDisplay();
    vSetView(e->poGetControl(), 5.0, 6.0);
    QVX_DigitalDisplaySetup oNoArea = o;
    oNoArea.lZoomNumXTicks = 0;
    e->applyDisplaySetup(oNoArea, false);
    QCOMPARE(e->poGetControl()->getCurrentZoomEntry()->dXMin, 5.0);
    QVERIFY(e->poGetControl()->bDrawHighLevelShade);
    e->applyDisplaySetup(o, false);
    QCOMPARE(e->poGetControl()->getCurrentZoomEntry()->dXMin, -10.0);
    QCOMPARE(e->poGetControl()->getCurrentZoomEntry()->dXMax, 30.0);

    // Damaged lists from a file change nothing else and reach no channel.
    QVX_DigitalDisplaySetup oHostile = o;
    oHostile.oChannelComments = QByteArray::fromHex("00000000000000ff7fffffff");
    oHostile.oZoomBookmarks = QByteArray::fromHex("ffffffff");
    oHostile.oDisplayComments = QByteArray(3, '\x7f');
    oHostile.oSplitterState = QByteArray("not a splitter state");
    e->applyDisplaySetup(oHostile, false);
    QCOMPARE(e->poGetControl()->getCurrentZoomEntry()->dXMin, -10.0);
    QCOMPARE(e->poChannels->getChannelNames(), d->poChannels->getChannelNames());

    // Cursors restored while a pass runs are placed by the next row layout.
    QTRY_VERIFY(!e->poGetControl()->bBusy);
    o.dCursorAPosX = 12.0;
    o.dCursorBPosX = 20.0;
    e->poGetControl()->bBusy = true;
    e->applyDisplaySetup(o, false);
    QVERIFY(e->poGetControl()->oCursorA.bPending);
    QCOMPARE(e->poGetControl()->oCursorA.dPendingX, 12.0);
    e->poGetControl()->bBusy = false;
    QVERIFY(e->poGetControl()->oCursorA.bPending);
    e->poGetControl()->slSetSplitLines(&m_vlNoSplitLines, -1);
    e->poGetControl()->slScaleData();
    QVERIFY(!e->poGetControl()->oCursorA.bPending);
    // Placed as an immediate restore places it.
    const double dAfter = e->poGetScreen()->oGetCursorValuePos(CURSOR_A).x();
    e->poGetScreen()->setCursorValueX(CURSOR_A, 12.0);
    QCOMPARE(dAfter, e->poGetScreen()->oGetCursorValuePos(CURSOR_A).x());
}

void QvxDigitalDisplayTest::commandsAndHelp()
{
    QVX_DigitalDisplay *d = m_poDisplay;
    QVX_DigitalDisplayControl *c = d->poGetControl();
    for (int lCommand : {16, 17}) {
        QCOMPARE(c->lZoomRectMode, 0);
        d->processToolBarCommand(lCommand);
        QCOMPARE(c->lZoomRectMode, 2);
        d->processToolBarCommand(lCommand);
        QCOMPARE(c->lZoomRectMode, 0);
    }
    d->processToolBarCommand(14);
    QVERIFY(c->bDrawHighLevelShade);
    QVERIFY(d->poGetScreen()->bGetDrawHighLevelShade());
    d->processToolBarCommand(14);
    QVERIFY(!c->bDrawHighLevelShade);

    UrlCatcher oCatcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &oCatcher, "slOpen");
    d->showHelpDocument();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(oCatcher.loUrls.size(), 1);
    QVERIFY(oCatcher.loUrls.first().toLocalFile().endsWith(QStringLiteral("/digitaldisplay.html")));
}

// The recorded bits of a line, read block by block as a user's export
// would; empty when a read fails.
static std::vector<uint8_t> vRecordedBits(QVX_FileDIChannel *poFile)
{
    std::vector<uint8_t> v;
    QVX_DataAccessInterface oReader(static_cast<QVXE_HANDLE>(QVX_Settings::poGetInstance()->poGetEngine()));
    oReader.selectDigitalChannel(poFile->lGetIndexInFile());
    const int64_t n = poFile->qwGetLen(true);
    for (int64_t p = 0; p < n;) {
        if (oReader.readDataBlock(poFile->poGetFile(), uint64_t(p)) != 0 || oReader.dwGetReadLength() == 0)
            return {};
        const int64_t llEnd = std::min<int64_t>(n, p + oReader.dwGetReadLength());
        const uint32_t *pdw = oReader.roGetResult().apdwDData[0];
        for (int64_t i = p; i < llEnd; ++i)
            v.push_back(uint8_t(pdw[i - p] & 1u));
        oReader.freeCurrentBlock(poFile->poGetFile(), false);
        p = llEnd;
    }
    return v;
}

void QvxDigitalDisplayTest::searchesOnTheRecording()
{
    if (!poLine(12)->poGetFileDIChannel() || !poLine(12)->poGetFileDIChannel()->bIsDataValid())
        vSingleshot(15);
    // A fast and a slow line of the card's counter.
    for (int lLine : {4, 12}) {
        QVX_FileDIChannel *poFile = poLine(lLine)->poGetFileDIChannel();
        QVERIFY(poFile);
        const std::vector<uint8_t> vBits = vRecordedBits(poFile);
        const int64_t n = int64_t(vBits.size());
        QVERIFY2(n == poFile->qwGetLen(true) && n > 1000, qPrintable(QString("line %1: %2 samples").arg(lLine).arg(n)));
        // Where diff(bits) is not 0: the first sample of each new level.
        std::vector<int64_t> vllRise, vllFall, vllAll;
        for (int64_t i = 1; i < n; ++i) {
            if (vBits[size_t(i)] != vBits[size_t(i - 1)])
                vllAll.push_back(i);
            if (vBits[size_t(i)] > vBits[size_t(i - 1)])
                vllRise.push_back(i);
            if (vBits[size_t(i)] < vBits[size_t(i - 1)])
                vllFall.push_back(i);
        }
        QVERIFY2(!vllRise.empty() && !vllFall.empty(), qPrintable(QString("line %1 never changes").arg(lLine)));
        const double p = poFile->dGetSamplePeriod(true);
        DigChSearchResultMap oResults;
        for (int lType : {0, 1, 2, 3, 4, 5}) {
            const std::vector<int64_t> &vll = lType < 2 ? vllRise : lType < 4 ? vllFall : vllAll;
            const bool bForward = lType % 2 == 0;
            for (int64_t K : {int64_t(0), n / 3, n / 2 + 7, n - 1}) {
                for (int lCount : {1, 3}) {
                    int64_t llExpected = -1;
                    int lSeen = 0;
                    if (bForward) {
                        for (int64_t e : vll)
                            if (e > K && ++lSeen == lCount) {
                                llExpected = e;
                                break;
                            }
                    } else {
                        for (auto it = vll.rbegin(); it != vll.rend(); ++it)
                            if (*it <= K - 1 && ++lSeen == lCount) {
                                llExpected = *it;
                                break;
                            }
                    }
                    ST_DI_SEARCH_SET st;
                    st.lSearchType = lType;
                    st.lCount = lCount;
                    // Half a period after sample K: the start is sample K.
                    st.dStartTime_us = QVX_DigChDataSearchThread::dSampleTime(poFile, K) + p / 2;
                    QVX_DigChDataSearchThread oSearch(poFile, &oResults, st);
                    bool bFound = false, bMissed = false;
                    connect(&oSearch, &QVX_DigChDataSearchThread::sigSearchFinished, &oSearch,
                            [&bFound](int, int) { bFound = true; }, Qt::DirectConnection);
                    connect(&oSearch, &QVX_DigChDataSearchThread::sigSearchUnsuccessful, &oSearch,
                            [&bMissed]() { bMissed = true; }, Qt::DirectConnection);
                    // The end of the search is ordered before the reads
                    // below by QThread::wait, which the thread sanitizer
                    // cannot see.
                    connect(&oSearch, &QThread::finished, &oSearch, [&oSearch]() { QVX_HAPPENS_BEFORE(&oSearch); },
                            Qt::DirectConnection);
                    oSearch.start();
                    QVERIFY(oSearch.wait(30000));
                    QVX_HAPPENS_AFTER(&oSearch);
                    const QString sWhere = QString("line %1, type %2, start %3, count %4").arg(lLine).arg(lType).arg(K).arg(lCount);
                    QVERIFY2(oSearch.dwGetError() == 0, qPrintable(sWhere));
                    if (llExpected < 0) {
                        QVERIFY2(bMissed && !bFound, qPrintable(sWhere));
                        continue;
                    }
                    QVERIFY2(bFound, qPrintable(sWhere));
                    const double dFound = QVX_DigChDataSearchThread::getSearchResultTime(&oResults, poFile->lGetChID());
                    const double dExpected = QVX_DigChDataSearchThread::dSampleTime(poFile, llExpected);
                    QVERIFY2(std::abs(dFound - dExpected) < p / 4,
                             qPrintable(sWhere + QString(": at %1 us, not %2 us").arg(dFound).arg(dExpected)));
                }
            }
        }
    }
}

// The locked cursor of the start display, where the whole record is drawn
// in columns of several samples, jumps with the display's own edge commands
// from edge to edge, both ways: it lands on the edge's sample (the first of
// the new level, as the recorded bits say) and reads that sample's time.
// Locked at a time between two samples, it takes the nearer one.
void QvxDigitalDisplayTest::edgeJumpsLandOnTheEdge_data()
{
    QTest::addColumn<int>("lLine");
    QTest::addColumn<int>("lNext");  // search type forward; + 1 backward
    // Where the cursor is put before the lock, in sample periods from its
    // sample's time.
    QTest::addColumn<double>("dOff");
    QTest::newRow("rising, slow line") << 11 << 0 << 0.0;
    QTest::newRow("falling, slow line") << 11 << 2 << 0.0;
    QTest::newRow("any, slow line") << 11 << 4 << 0.0;
    QTest::newRow("rising, fast line") << 4 << 0 << 0.0;
    QTest::newRow("falling, fast line") << 4 << 2 << 0.0;
    QTest::newRow("any, slow line, a quarter sample short") << 11 << 4 << -0.25;
    QTest::newRow("any, slow line, a quarter sample past") << 11 << 4 << 0.25;
}

void QvxDigitalDisplayTest::edgeJumpsLandOnTheEdge()
{
    QFETCH(int, lLine);
    QFETCH(int, lNext);
    QFETCH(double, dOff);
    QVX_DigitalDisplay *d = nullptr;
    for (QVX_DigitalDisplay *po : m_poWindow->findChildren<QVX_DigitalDisplay *>())
        if (po->sGetTitle() == QStringLiteral("Digital Display(0)"))
            d = po;
    QVERIFY(d);
    if (!poLine(15)->poGetFileDIChannel() || !poLine(15)->poGetFileDIChannel()->bIsDataValid())
        vSingleshot(15);
    QVX_FileDIChannel *poFile = poLine(lLine)->poGetFileDIChannel();
    QVERIFY(poFile);
    const int32_t lId = poLine(lLine)->lGetChID();
    QVX_DigitalDisplayControl *c = d->poGetControl();
    bool bDrawn = false;
    QTRY_VERIFY_WITH_TIMEOUT(lDrawnRows(c, lId, &bDrawn) > 0 && bDrawn, 20000);
    auto *poScreen = qobject_cast<QVX_DigitalDisplayScreen *>(d->poGetScreen());
    QVERIFY(poScreen);
    QTRY_VERIFY_WITH_TIMEOUT(poScreen->dataIndexOfChannel(lId) >= 0, 20000);
    const QVX_DisplayData *poData = nullptr;
    for (const QVX_DisplayData &o : *poScreen->pvoGetShownData())
        if (int32_t(o.getChannelId()) == lId)
            poData = &o;
    QVERIFY(poData && poData->getNrOfPoints() > 0);
    // Several samples a column, or the fault does not show.
    QVERIFY(!poData->hasSingleValues());

    const std::vector<uint8_t> vBits = vRecordedBits(poFile);
    const int64_t n = int64_t(vBits.size());
    QVERIFY(n > 1000);
    std::vector<int64_t> vllEdges;
    for (int64_t i = 1; i < n; ++i) {
        const bool bRise = vBits[size_t(i)] > vBits[size_t(i - 1)];
        const bool bFall = vBits[size_t(i)] < vBits[size_t(i - 1)];
        if ((lNext == 0 && bRise) || (lNext == 2 && bFall) || (lNext == 4 && (bRise || bFall)))
            vllEdges.push_back(i);
    }
    QVX_CalculationData *poCalc = m_poWindow->findChild<QVX_CalculationData *>();
    QVERIFY(poCalc);
    const DigitalDisplayInfo *poInfo = poCalc->poGetDigitalDisplayInfo(d->lDisplayId);
    QVERIFY(poInfo);
    const DigitalCursorInfo &rA = poInfo->aoCursor[CURSOR_A];

    // Cursor A on (or near) a sample a third into the record, then locked
    // to the line: it takes that sample.
    poScreen->setShowCursors(true);
    const int lLabel = d->poGetChannels()->findLabelIndex(lId);
    QVERIFY(lLabel >= 0);
    QAction *poLock = d->poGetChannels()->vpoGetLabels()[size_t(lLabel)]->poGetLockAction(CURSOR_A);
    if (poLock->isChecked())
        poLock->trigger();
    int64_t K = n / 3;
    const double dPeriod =
        QVX_DigChDataSearchThread::dSampleTime(poFile, K + 1) - QVX_DigChDataSearchThread::dSampleTime(poFile, K);
    const double dCursor = QVX_DigChDataSearchThread::dSampleTime(poFile, K) + dOff * dPeriod;
    poScreen->setCursorToValue(CURSOR_A, dCursor);
    poLock->trigger();
    QVERIFY(poScreen->bIsCursorLocked(CURSOR_A));
    QVERIFY2(qint64(rA.oSampleNr.dBaseValue) == qint64(K),
             qPrintable(QString("locked at %1 us, the cursor took sample %2, not the nearest %3")
                            .arg(dCursor, 0, 'f', 6)
                            .arg(qint64(rA.oSampleNr.dBaseValue))
                            .arg(K)));
    QCOMPARE(rA.oTime.dBaseValue, QVX_DigChDataSearchThread::dSampleTime(poFile, K));
    c->slSetActiveCursorFromScreen(CURSOR_A);

    // Forward, forward, back, back: from an edge the next search finds the
    // edge after or before it, never the same one.
    for (const bool bForward : {true, true, false, false}) {
        int64_t llExpected = -1;
        if (bForward) {
            for (int64_t e : vllEdges)
                if (e > K) {
                    llExpected = e;
                    break;
                }
        } else {
            for (auto it = vllEdges.rbegin(); it != vllEdges.rend(); ++it)
                if (*it < K) {
                    llExpected = *it;
                    break;
                }
        }
        QVERIFY2(llExpected >= 0, qPrintable(QString("no edge %1 sample %2").arg(bForward ? "after" : "before").arg(K)));
        d->slJumpToLocation(d->lDisplayId, poLine(lLine),
                            [&] {
                                ST_DI_SEARCH_SET st;
                                st.lSearchType = bForward ? lNext : lNext + 1;
                                st.lStartPoint = 2;
                                st.lCount = 1;
                                return st;
                            }());
        const QString sWhere = QString("%1 from sample %2").arg(bForward ? "next" : "previous").arg(K);
        QTRY_VERIFY2_WITH_TIMEOUT(!c->bSearchRunning() && qint64(rA.oSampleNr.dBaseValue) == llExpected,
                                  qPrintable(sWhere + QString(": at sample %1, not %2")
                                                          .arg(qint64(rA.oSampleNr.dBaseValue))
                                                          .arg(llExpected)),
                                  20000);
        QCOMPARE(rA.oTime.dBaseValue, QVX_DigChDataSearchThread::dSampleTime(poFile, llExpected));
        K = llExpected;
    }
    poLock->trigger();
    QVERIFY(!poScreen->bIsCursorLocked(CURSOR_A));
}

QTEST_MAIN(QvxDigitalDisplayTest)
#include "qvxdigitaldisplay_test.moc"
