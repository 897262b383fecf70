// SPDX-License-Identifier: GPL-3.0-or-later
// The spread display's band panel: how many bands a panel shows over
// heights and channel counts, the pull-back of the band window and its
// scroll range, Ch+ and Ch- with their buttons, band positions written to
// the scale table (also for a panel without room), splitter releases, the
// zero-line offset steps, a removed channel's scale coming back, and a
// cursor lock kept through "keep selected". Saves a picture of the panel.
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QSplitterHandle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

#include "displays/qvx_channellabel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "displays/dialogs/qvx_dlgspreadtoolbuttons.h"
#include "settings/qvx_settings.h"
#include "displays/spread/qvx_spreadchannelscaletable.h"
#include "displays/spread/qvx_spreaddisplaychannels.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxdialoganswerer.h"

namespace {

// A panel lHeight px high over card channels with ids 11, 12, ..., with
// the band scroll bar the frame would drive.
struct Bands
{
    // Members are destroyed in reverse order, so this window goes last, after the channels, the
    // table and the request. The panel is its child, and without the explicit delete in the
    // destructor it would live until then and outlast everything it points at.
    QWidget oWindow;
    QVX_DataRequestSettings oRequest;
    QVX_SpreadChannelScaleTable oScales;
    std::vector<std::unique_ptr<QVX_DevAIChannel>> vpoChannels;
    QVX_SpreadDisplayChannels* poPanel;
    QScrollBar* poBar;

    explicit Bands(int lHeight)
    {
        auto* poLayout = new QHBoxLayout(&oWindow);
        poLayout->setContentsMargins(0, 0, 0, 0);
        poLayout->setSpacing(0);
        // The 2000 handed over here is the same upper limit that bandPositions() checks the zero
        // lines against. Band tops and bottoms are in label pixels instead, so the two must not be
        // compared with each other.
        poPanel = new QVX_SpreadDisplayChannels(QStringLiteral("Spread Display(0)"), &oScales, 2000, &oRequest,
                                                &oWindow, 0);
        poBar = new QScrollBar(Qt::Vertical, &oWindow);
        poLayout->addWidget(poPanel);
        poLayout->addWidget(poBar);
        // The connection is made before the window is shown, so the bar also follows what the
        // panel emits during its first layout. The range is set before the value because a
        // QScrollBar clamps its value to the current range. The tests read these arguments by
        // index: 0 visible, 2 maximum, 3 page, 5 value.
        QObject::connect(poPanel, &QVX_SpreadDisplayChannels::sigSetScrollBarY,
                         [this](bool bVisible, int lMin, int lMax, int lPage, int lStep, int lValue) {
                             poBar->setVisible(bVisible);
                             poBar->setRange(lMin, lMax);
                             poBar->setPageStep(lPage);
                             poBar->setSingleStep(lStep);
                             poBar->setValue(lValue);
                         });
        oWindow.resize(140, lHeight);
        oWindow.show();
        poPanel->resize(120, lHeight);
        QVERIFY(QTest::qWaitForWindowExposed(&oWindow));
    }
    // The panel goes first: it points at the table, request and channels.
    ~Bands()
    {
        // Deleting a child takes it out of its parent's list, so the window does not delete the
        // panel a second time. The scroll bar is left to the window.
        oWindow.close();
        delete poPanel;
    }
    // Ids and names continue from the number of channels already held, so repeated calls never
    // reuse one. The first channel is id 11 with the name "AI 0", the second id 12 with "AI 1".
    // The panel gets a raw pointer while the fixture keeps ownership; moving the unique_ptr into
    // the vector does not change the address.
    void vAdd(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto po = std::make_unique<QVX_DevAIChannel>(11 + int(vpoChannels.size()));
            po->vSetName(QStringLiteral("AI %1").arg(vpoChannels.size()));
            po->vSetDefaultColor();
            oRequest.vAppendChannelId(po->lGetChID());
            poPanel->addChannelLabel(po.get());
            vpoChannels.push_back(std::move(po));
        }
    }
    // Turns an id back into its index, 11 to 0 and 12 to 1. There is no range check, so the id
    // must be one that vAdd() has handed out.
    QVX_Channel* poCh(int lId) { return vpoChannels[size_t(lId - 11)].get(); }
    // The splitter has laid the shown labels out, one below the other down
    // to its bottom, and the table holds each shown label's band.
    bool bLaidOut() const
    {
        // The walk goes in the order of vAdd(), so it expects the labels stacked by rising id. A
        // gap before a label is allowed, which leaves room for the splitter handles. Band edges
        // are inclusive: a label 30 px high needs bottom minus top to be 29.
        int lNextTop = 0;
        for (const auto& po : vpoChannels) {
            const QVX_ChannelLabel* poLabel = poPanel->poLabelOf(po->lGetChID());
            if (!poLabel || !poLabel->isVisible())
                continue;
            const QVX_SpreadChannelScale e = oScales.value(po->lGetChID());
            if (poLabel->height() <= 0 || poLabel->y() < lNextTop || !e.bShown ||
                e.lBandBottom - e.lBandTop != poLabel->height() - 1)
                return false;
            lNextTop = poLabel->geometry().bottom() + 1;
        }
        // The first condition rejects a panel with no shown label at all. The second demands that
        // the last shown label ends exactly at the splitter's lower edge, so a layout that is only
        // half done does not pass.
        return lNextTop > 0 && lNextTop == poPanel->poGetLabelSplitter()->height();
    }
    // Counts the names the panel reports, as a cross-check on lGetShownCount(): the tests expect
    // both to agree after each change of the window.
    int lShownLabels() const { return poPanel->getChannelNames().size(); }
    // The tests call updateChannelBands() before they read either button state.
    bool bAddEnabled() const { return poPanel->poGetToolButtons()->poButtonAddChannel->isEnabled(); }
    bool bRemoveEnabled() const { return poPanel->poGetToolButtons()->poButtonRemoveChannel->isEnabled(); }
};

// Writes to the settings singleton, which all tests in this process share. That is why cleanup()
// sets it back to false after each test function and each data row, also after a failed one.
void vSetShowMaximum(bool b)
{
    QVX_Settings::poGetInstance()->m_bVisualRangeMaxChSpread = b;
}

}  // namespace

// QtTest runs the private slots in the order they are declared and pairs each one with the slot of
// the same name ending in _data. initTestCase() runs once before them all.
class QvxSpreadDisplayChannelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // QSignalSpy stores signal arguments as QVariants and needs their types known to the
        // meta-type system, so the pointer types are registered before the first spy is made.
        qRegisterMetaType<QVX_Channel*>();
        qRegisterMetaType<std::vector<QVX_Channel*>*>("std::vector<QVX_Channel*>*");
    }
    void cleanup() { vSetShowMaximum(false); }
    void visualRange_data();
    void visualRange();
    void chPlusMinus_data();
    void chPlusMinus();
    void buttonsShowTheirText_data();
    void buttonsShowTheirText();
    void bandPositions();
    void splitterRelease();
    void bandsFollowLabelGeometry();
    void zeroLineOffset();
    void scaleSurvivesRemoval();
    void keepSelectedKeepsLock();
    void scaleDialog();
    void screenshot();
};

// The expected counts follow from the height. A band takes at least 30 px, so 300 px hold 10 and
// 120 px hold 4; with the show-maximum setting it is 20 px, so 300 px hold 15. The scroll maximum
// is channels minus shown bands: 12 - 10 = 2, 20 - 15 = 5, 12 - 4 = 8.
void QvxSpreadDisplayChannelsTest::visualRange_data()
{
    QTest::addColumn<int>("lHeight");
    QTest::addColumn<bool>("bShowMax");
    QTest::addColumn<int>("lChannels");
    QTest::addColumn<int>("lScrollTo");  // -1: where adding left it
    QTest::addColumn<int>("lFirst");
    QTest::addColumn<int>("lShown");
    QTest::addColumn<int>("lScrollMax");
    QTest::newRow("300 px: 10 bands") << 300 << false << 12 << 0 << 0 << 10 << 2;
    QTest::newRow("300 px, show max: 15") << 300 << true << 20 << 0 << 0 << 15 << 5;
    QTest::newRow("all fit: no scroll") << 300 << false << 3 << -1 << 0 << 3 << 0;
    // With 12 channels and 4 bands the last window starts at index 8 and covers 8 to 11, so the
    // channel added last is in view.
    QTest::newRow("adding follows the last") << 120 << false << 12 << -1 << 8 << 4 << 8;
    // Starting at index 10 would leave only two channels for four bands, so the start is limited
    // to the scroll maximum of 8.
    QTest::newRow("first 10 pulled back to 8") << 120 << false << 12 << 10 << 8 << 4 << 8;
}

void QvxSpreadDisplayChannelsTest::visualRange()
{
    QFETCH(int, lHeight);
    QFETCH(bool, bShowMax);
    QFETCH(int, lChannels);
    QFETCH(int, lScrollTo);
    QFETCH(int, lFirst);
    QFETCH(int, lShown);
    QFETCH(int, lScrollMax);
    // Set before the panel exists, so that its very first layout already uses this setting.
    vSetShowMaximum(bShowMax);
    Bands b(lHeight);
    QSignalSpy oBar(b.poPanel, &QVX_SpreadDisplayChannels::sigSetScrollBarY);
    b.vAdd(lChannels);
    if (lScrollTo >= 0)
        b.poPanel->slScrollBarValueChanged(lScrollTo);
    // Adding and scrolling may have emitted the signal already. Clearing here makes the count
    // below belong to the one computeVisualRange() call.
    oBar.clear();
    b.poPanel->computeVisualRange();
    QCOMPARE(b.poPanel->lGetFirstShown(), lFirst);
    QCOMPARE(b.poPanel->lGetShownCount(), lShown);
    QCOMPARE(b.poPanel->lGetScrollMaximum(), lScrollMax);
    QCOMPARE(b.lShownLabels(), lShown);
    QCOMPARE(oBar.count(), 1);
    // A bar is expected only when some, but not all, channels are shown. With 3 of 3 it is hidden,
    // and its other arguments are then not checked.
    const bool bBar = lShown > 0 && lShown < lChannels;
    QCOMPARE(oBar.at(0).at(0).toBool(), bBar);
    if (bBar) {
        QCOMPARE(oBar.at(0).at(2).toInt(), lScrollMax);
        QCOMPARE(oBar.at(0).at(3).toInt(), lShown);
        QCOMPARE(oBar.at(0).at(5).toInt(), lFirst);
    }
}

void QvxSpreadDisplayChannelsTest::chPlusMinus_data()
{
    QTest::addColumn<int>("lHeight");
    QTest::addColumn<int>("lChannels");
    QTest::newRow("12 channels, 4 fit") << 120 << 12;
    QTest::newRow("3 channels, all fit") << 300 << 3;
    QTest::newRow("one channel") << 300 << 1;
}

void QvxSpreadDisplayChannelsTest::chPlusMinus()
{
    QFETCH(int, lHeight);
    QFETCH(int, lChannels);
    Bands b(lHeight);
    b.vAdd(lChannels);
    QSignalSpy oClear(b.poPanel, &QVX_SpreadDisplayChannels::sigClearScreen);
    QVX_SpreadDisplayChannels& p = *b.poPanel;

    // The window at the end: Ch+ has nothing to add.
    p.slScrollBarValueChanged(lChannels - std::min(lChannels, lHeight / 30));
    // The start index above is 12 - min(12, 120 / 30) = 8 in the first row, and 0 in the rows
    // where all channels fit.
    p.updateChannelBands(false, 0);
    const int s0 = p.lGetShownCount();
    QVERIFY(!b.bAddEnabled());
    p.slAddChToVisualRange();
    QCOMPARE(p.lGetShownCount(), s0);
    // A refused Ch+ must not clear the screen either, since the bands did not change.
    QCOMPARE(oClear.count(), 0);

    // From the top, Ch+ shows one band more where there is one.
    p.slScrollBarValueChanged(0);
    p.updateChannelBands(false, 0);
    QCOMPARE(b.bAddEnabled(), s0 < lChannels);
    p.slAddChToVisualRange();
    // The rows give 4 to 5, 3 to 3 and 1 to 1. In the first row the scroll maximum drops with the
    // extra band, from 8 to 7.
    const int s1 = s0 < lChannels ? s0 + 1 : s0;
    QCOMPARE(p.lGetShownCount(), s1);
    QCOMPARE(b.lShownLabels(), s1);
    QCOMPARE(p.lGetScrollMaximum(), lChannels - s1);

    // Ch- down to the first band, then nothing more; its button off.
    for (int n = s1 - 1; n >= 1; --n) {
        p.slRemoveChFromVisualRange();
        QCOMPARE(p.lGetShownCount(), n);
        QCOMPARE(b.lShownLabels(), n);
    }
    // The successful steps above may have cleared the screen, so the refused Ch- is measured
    // against the count so far and not against zero.
    const int lClears = oClear.count();
    p.slRemoveChFromVisualRange();
    QCOMPARE(p.lGetShownCount(), 1);
    QCOMPARE(b.lShownLabels(), 1);
    QCOMPARE(oClear.count(), lClears);
    p.updateChannelBands(false, 0);
    QVERIFY(!b.bRemoveEnabled());
    // With a single band left, Ch+ is usable exactly when there is a second channel to show.
    QCOMPARE(b.bAddEnabled(), lChannels > 1);
}

void QvxSpreadDisplayChannelsTest::buttonsShowTheirText_data()
{
    QTest::addColumn<int>("lPointSize");
    QTest::newRow("small font") << 8;
    QTest::newRow("the platform's font") << QApplication::font().pointSize();
    QTest::newRow("large font") << 20;
}

// Ch+ and Ch- lie whole inside the panel, each as wide and as high as its
// text, whatever the font.
void QvxSpreadDisplayChannelsTest::buttonsShowTheirText()
{
    QFETCH(int, lPointSize);
    const QFont oOld = QApplication::font();
    QFont oFont = oOld;
    oFont.setPointSize(lPointSize);
    QApplication::setFont(oFont);
    // A failing QVERIFY returns from the function early, and the guard puts the font back on that
    // path too. It holds oOld by reference, which works because oOld is declared first and so
    // outlives it.
    const auto oRestore = qScopeGuard([&oOld] { QApplication::setFont(oOld); });
    // Built after the font change, so that the panel and its buttons are created with the font
    // under test.
    Bands b(300);
    b.vAdd(4);
    QCoreApplication::processEvents();
    b.poPanel->updateChannelBands(false, 0);
    QVX_DlgSpreadToolButtons* poStrip = b.poPanel->poGetToolButtons();
    QVERIFY(poStrip->isVisible());
    for (QToolButton* po : {poStrip->poButtonAddChannel, poStrip->poButtonRemoveChannel}) {
        const QFontMetrics oMetrics(po->font());
        // The button's own position is relative to its parent, so its corner is mapped into panel
        // coordinates before it is compared with the panel's rectangle.
        const QRect oBox(po->mapTo(b.poPanel, QPoint(0, 0)), po->size());
        QVERIFY2(b.poPanel->rect().contains(oBox), qPrintable(po->text()));
        QVERIFY2(po->width() > oMetrics.horizontalAdvance(po->text()), qPrintable(po->text()));
        QVERIFY2(po->height() >= oMetrics.height(), qPrintable(po->text()));
    }
}

void QvxSpreadDisplayChannelsTest::bandPositions()
{
    Bands b(120);
    b.vAdd(6);
    QSignalSpy oShown(b.poPanel, &QVX_SpreadDisplayChannels::sigSetNrOfShownChannels);
    // Of the six channels four fit into 120 px. A start at index 1 therefore shows ids 12 to 15
    // and leaves 11 and 16 hidden, one on each side of the window.
    b.poPanel->slScrollBarValueChanged(1);
    // The splitter lays out the shown labels when it gets to its events.
    QCoreApplication::processEvents();
    b.poPanel->updateChannelBands(false, 0);
    QCOMPARE(oShown.last().at(0).toInt(), 4);
    // Shown bands lie one below the other inside the grid; the others
    // have no layout.
    int lPrevBottom = -1;
    // Both previous values start at -1, so a first band whose top is 0 passes the strict
    // comparison.
    int lPrevZero = -1;
    for (int lId = 11; lId <= 16; ++lId) {
        const QVX_SpreadChannelScale s = b.oScales.value(lId);
        const bool bShown = lId >= 12 && lId <= 15;
        QCOMPARE(s.bShown, bShown);
        if (!bShown) {
            // -1 marks a channel without a band. Its table entry is still there but carries no
            // usable position.
            QCOMPARE(s.lZeroLinePos, -1);
            QCOMPARE(s.lBandTop, -1);
            continue;
        }
        QVERIFY(s.lBandTop > lPrevBottom);
        QVERIFY(s.lBandBottom > s.lBandTop);
        QVERIFY(s.lZeroLinePos > lPrevZero);
        QVERIFY(s.lZeroLinePos > 0 && s.lZeroLinePos < 2000);
        lPrevBottom = s.lBandBottom;
        lPrevZero = s.lZeroLinePos;
    }
}

void QvxSpreadDisplayChannelsTest::splitterRelease()
{
    Bands b(300);
    b.vAdd(3);
    // QSplitter keeps handle 0 hidden, so handle 1, between the first and second label, is the
    // first one a user can drag.
    QSplitterHandle* poHandle = b.poPanel->poGetLabelSplitter()->handle(1);
    QVERIFY(poHandle);
    QSignalSpy oSettings(b.poPanel, &QVX_BaseDisplayChannels::sigNotifySettingsChanged);
    QSignalSpy oScale(b.poPanel, &QVX_SpreadDisplayChannels::sigScaleData);
    // sendEvent() delivers the release synchronously, so the signal counts can be read straight
    // after the call.
    auto vRelease = [&] {
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(2, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(poHandle, &e);
    };
    // A release without a move before it, such as a plain click on the handle, must neither report
    // changed settings nor rescale.
    vRelease();
    QCOMPARE(oSettings.count(), 0);
    QCOMPARE(oScale.count(), 0);
    // A real drag of the handle, then its release: one new layout.
    QList<int> ll = b.poPanel->poGetLabelSplitter()->sizes();
    // What one label gains the other loses. The sum stays the same, so the splitter has no reason
    // to redistribute the sizes.
    ll[0] += 20;
    ll[1] -= 20;
    b.poPanel->poGetLabelSplitter()->setSizes(ll);
    // setSizes() does not emit splitterMoved(), so the slot is called by hand to tell the panel
    // about the move.
    b.poPanel->slSplitterMoved();
    vRelease();
    QCOMPARE(oSettings.count(), 1);
    QCOMPARE(oScale.count(), 1);
    // The move was used up by the release before, so another release reports nothing new.
    vRelease();
    QCOMPARE(oSettings.count(), 1);
}

// The labels change geometry without a handle release: the table follows
// them once they are laid out, with a rescale of the kept points.
void QvxSpreadDisplayChannelsTest::bandsFollowLabelGeometry()
{
    Bands b(300);
    b.vAdd(3);
    // The labels get their geometry from the event loop. Waiting here makes sure that oBefore is
    // taken from a finished layout.
    QTRY_VERIFY(b.bLaidOut());
    QSignalSpy oScale(b.poPanel, &QVX_SpreadDisplayChannels::sigScaleData);
    const QVX_SpreadChannelScale oBefore = b.oScales.value(12);

    // A stored splitter state with the first band 40 px taller, restored
    // as a loaded setup restores it.
    QSplitter* poSplit = b.poPanel->poGetLabelSplitter();
    const QList<int> llOld = poSplit->sizes();
    QList<int> ll = llOld;
    ll[0] += 40;
    ll[1] -= 40;
    poSplit->setSizes(ll);
    const QByteArray oState = poSplit->saveState();
    // The old sizes are put back after the state is saved, so that the restore below is what
    // causes the change being checked.
    poSplit->setSizes(llOld);
    b.poPanel->restoreLabelSplitterState(oState, poSplit->count());
    // The first label grows by 40 px and the second shrinks by 40 px. The band of channel 12
    // therefore starts 40 px lower but ends where it did, and its zero line moves to a larger
    // position.
    QTRY_COMPARE(b.oScales.value(12).lBandTop, oBefore.lBandTop + 40);
    QVERIFY(b.bLaidOut());
    QCOMPARE(b.oScales.value(12).lBandBottom, oBefore.lBandBottom);
    QVERIFY(b.oScales.value(12).lZeroLinePos > oBefore.lZeroLinePos);
    QVERIFY(!oScale.isEmpty());

    // A taller window: the bands grow with their labels.
    oScale.clear();
    const int lBottom = b.oScales.value(13).lBandBottom;
    b.oWindow.resize(140, 400);
    QTRY_VERIFY(b.oScales.value(13).lBandBottom > lBottom);
    QTRY_VERIFY(b.bLaidOut());
    QVERIFY(!oScale.isEmpty());
}

void QvxSpreadDisplayChannelsTest::zeroLineOffset()
{
    Bands b(300);
    b.vAdd(2);
    // Each accepted step moves the offset by 0.5, so 1, 1, -1 goes 0.5, 1.0, 0.5. Each step is
    // announced once, and channel 11 keeps its offset.
    QSignalSpy oChanged(b.poPanel, &QVX_SpreadDisplayChannels::sigSpreadChSettingsChanged);
    for (int lStep : {1, 1, -1})
        b.poPanel->slSetOffsetZeroLine(12, lStep);
    QCOMPARE(b.oScales.value(12).dZeroLineOffset, 0.5);
    QCOMPARE(b.oScales.value(11).dZeroLineOffset, 0.0);
    QCOMPARE(oChanged.count(), 3);
    QCOMPARE(oChanged.last().at(0).toInt(), 250);
    // A step value other than 1, -1 and 0 leaves the offset alone, while 0 sets it back to zero
    // whatever it was.
    b.poPanel->slSetOffsetZeroLine(12, 7);
    QCOMPARE(b.oScales.value(12).dZeroLineOffset, 0.5);
    b.poPanel->slSetOffsetZeroLine(12, 0);
    QCOMPARE(b.oScales.value(12).dZeroLineOffset, 0.0);
}

void QvxSpreadDisplayChannelsTest::scaleSurvivesRemoval()
{
    Bands b(300);
    b.vAdd(3);
    QSignalSpy oChanged(b.poPanel, &QVX_SpreadDisplayChannels::sigSpreadChSettingsChanged);
    b.poPanel->slValuePerDivChanged(12, 2, QStringLiteral("V"));
    QCOMPARE(oChanged.last().at(0).toInt(), 500);
    b.poPanel->slSetOffsetZeroLine(12, 1);
    // The table also holds the scale in thousandths of the unit: 2 V per division is stored as
    // 2000.
    QCOMPARE(b.oScales.value(12).dValuePerDivMilli, 2000.0);

    QSignalSpy oRemoved(b.poPanel, &QVX_BaseDisplayChannels::sigRemoveChannels);
    b.poPanel->slRemoveChannel(12);
    QCOMPARE(oRemoved.count(), 1);
    QVERIFY(!b.poPanel->poLabelOf(12));
    QCOMPARE(b.poPanel->getAllChannelNames(), QStringList({"AI 0", "AI 2"}));
    // Removing the channel deletes its label but keeps its table entry, and that entry is where
    // the returning label gets its scale and offset from.
    QVERIFY(b.oScales.contains(12));

    // The channel object is still owned by the fixture, so the same pointer can be added again.
    b.poPanel->addChannelLabel(b.poCh(12));
    QVX_ChannelLabel* po = b.poPanel->poLabelOf(12);
    QVERIFY(po);
    QCOMPARE(po->dGetValuePerDiv(), 2.0);
    QCOMPARE(b.oScales.value(12).dValuePerDiv, 2.0);
    QCOMPARE(b.oScales.value(12).dZeroLineOffset, 0.5);
    // The band of channel 13 was not taken for the returning channel.
    QVERIFY(b.poPanel->poLabelOf(13));
    // A returning channel joins at the end and does not go back to its old place.
    QCOMPARE(b.poPanel->getAllChannelNames(), QStringList({"AI 0", "AI 2", "AI 1"}));
}

void QvxSpreadDisplayChannelsTest::keepSelectedKeepsLock()
{
    Bands b(300);
    b.vAdd(3);
    QSignalSpy oLock(b.poPanel, &QVX_SpreadDisplayChannels::sigLockCursor);
    QSignalSpy oRemoved(b.poPanel, &QVX_BaseDisplayChannels::sigRemoveChannels);
    b.poPanel->setChannelCursorLock(CURSOR_A, 12, true);
    QCOMPARE(b.poPanel->getLockedChannel(CURSOR_A), b.poCh(12));
    // Marking 12 and 13 makes channel 11 the only one to be removed.
    b.poPanel->poLabelOf(12)->bMarked = true;
    b.poPanel->poLabelOf(13)->bMarked = true;
    // Kept only to compare addresses. The label must not be used through this pointer once
    // slKeepSelectedChannels() has run.
    QVX_ChannelLabel* poOld = b.poPanel->poLabelOf(12);
    // Setting the lock may have emitted the signal too. After the clear, an emission shows that
    // the lock was announced again for the rebuilt label, with channel id 12 as the second
    // argument.
    oLock.clear();
    b.poPanel->slKeepSelectedChannels();
    QCOMPARE(oRemoved.count(), 1);
    QCOMPARE(b.poPanel->getAllChannelNames(), QStringList({"AI 1", "AI 2"}));
    QVX_ChannelLabel* poNew = b.poPanel->poLabelOf(12);
    QVERIFY(poNew);
    QVERIFY(poNew != poOld);  // the labels were rebuilt from the top
    QVERIFY(poNew->bIsCursorLocked(CURSOR_A));
    QVERIFY(!b.poPanel->poLabelOf(13)->bIsCursorLocked(CURSOR_A));
    QCOMPARE(b.poPanel->getLockedChannel(CURSOR_A), b.poCh(12));
    QVERIFY(!oLock.isEmpty());
    QCOMPARE(oLock.last().at(1).toInt(), 12);
}

void QvxSpreadDisplayChannelsTest::scaleDialog()
{
    Bands b(300);
    b.vAdd(2);
    QTRY_VERIFY(b.bLaidOut());
    const QVX_SpreadChannelScale oBefore = b.oScales.value(12);
    QSignalSpy oChanged(b.poPanel, &QVX_SpreadDisplayChannels::sigSpreadChSettingsChanged);
    {
        // The checked row's scale and offsets are taken over.
        using A = QVX_DialogAnswerer;
        // The answerer has to exist before slSettings() opens the dialog, because the result is
        // checked as soon as that call returns. It finds the dialog by class name and the fields
        // by object name, so renaming either one breaks this test.
        A oAnswer("QVX_DlgSetSpreadScale",
                  A::actAll({A::actSetField("poSpinBoxScaleDivision", 0.2), A::actSetField("poSpinBoxOffsetZero", 1.5),
                             A::actSetField("poSpinBoxOffsetPlus", 0.25), A::actSetField("poSpinBoxOffsetMinus", 2.0),
                             A::actClick(QDialogButtonBox::Ok)}));
        b.poPanel->slSettings(b.poCh(12));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    const QVX_SpreadChannelScale s = b.oScales.value(12);
    QCOMPARE(s.dValuePerDiv, 0.2);
    // 0.2 per division is 200 in thousandths; both forms must be written together.
    QCOMPARE(s.dValuePerDivMilli, 200.0);
    QCOMPARE(s.dZeroLineOffset, 1.5);
    QCOMPARE(s.dOffsetStepUp, 0.25);
    QCOMPARE(s.dOffsetStepDown, 2.0);
    // The band layout is not the dialog's.
    QCOMPARE(s.lZeroLinePos, oBefore.lZeroLinePos);
    QCOMPARE(s.lBandTop, oBefore.lBandTop);
    QCOMPARE(b.poPanel->poLabelOf(12)->dGetValuePerDiv(), 0.2);
    QCOMPARE(oChanged.count(), 1);
    QCOMPARE(oChanged.at(0).at(0).toInt(), 0);
    {
        // Nothing ticked, and a cancel, change nothing.
        using A = QVX_DialogAnswerer;
        // The new value is typed in and confirmed with Ok, but with all rows unchecked it has no
        // channel to go to.
        A oAnswer("QVX_DlgSetSpreadScale", A::actAll({A::actClickText("Uncheck All"),
                                                      A::actSetField("poSpinBoxScaleDivision", 5.0), A::actClick(QDialogButtonBox::Ok)}));
        b.poPanel->slSettings(b.poCh(12));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        A oCancel("QVX_DlgSetSpreadScale",
                  A::actAll({A::actSetField("poSpinBoxScaleDivision", 5.0), A::actClick(QDialogButtonBox::Cancel)}));
        b.poPanel->slSettings(b.poCh(12));
        QVERIFY2(oCancel.bAnswered(), qPrintable(oCancel.sGetFailure()));
    }
    QCOMPARE(b.oScales.value(12).dValuePerDiv, 0.2);
    // With nothing written the panel announces nothing.
    QCOMPARE(oChanged.count(), 1);
}

void QvxSpreadDisplayChannelsTest::screenshot()
{
    Bands b(140);
    b.vAdd(12);
    // 140 px hold four bands with 20 px to spare. From index 3 on these are ids 14 to 17, so there
    // are hidden channels both above and below.
    b.poPanel->slScrollBarValueChanged(3);
    QCoreApplication::processEvents();
    b.poPanel->updateChannelBands(false, 0);
    QCOMPARE(b.lShownLabels(), 4);
    QTRY_VERIFY(b.poBar->isVisible());
    QVERIFY(b.poPanel->poGetToolButtons()->isVisible());
    b.oWindow.resize(200, 140);
    // Lets the layout react to the new width before the window is grabbed.
    QCoreApplication::processEvents();
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/screenshots";
    // save() does not create folders. mkpath() makes the whole path and also succeeds when it
    // already exists.
    QVERIFY(QDir().mkpath(sDir));
    QVERIFY(b.oWindow.grab().save(sDir + "/spread_bands_12ch_4shown.png"));
}

// QTEST_MAIN creates the QApplication the widgets need. The .moc file is included because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(QvxSpreadDisplayChannelsTest)
#include "qvxspreaddisplaychannels_test.moc"
