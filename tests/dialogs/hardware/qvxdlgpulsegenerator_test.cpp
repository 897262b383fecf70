// SPDX-License-Identifier: GPL-3.0-or-later
// The "Pulse Generator" page on a fixture card with pulse generators, driven
// through its widgets: start, stop and trigger buttons, the order of the
// announcements and restarts after a ticked check box, header double-clicks,
// wheel steps over selected and other cells, the view switch and the view
// choice of setup files, and the texts after a language change.
#include "settings/devices/qvx_device.h"
#include "dialogs/hardware/qvx_dlgpulsegenerator.h"
#include "settings/cardsettings/qvx_settingobject.h"
#include "settings/cardsettings/qvx_settingpulsegenerator.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxsetuppagefixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {

using Fix = QVX_SetupPageFixture;

// The page's signals in the order they came.
struct Recorder
{
    // One entry per signal, so a single comparison with a list checks kinds, count and order
    // together.
    QStringList ls;
    void vListen(QVX_DlgPulseGenerator *po)
    {
        // The number is the signal's first argument. Ticking row 3 on the page of the second card
        // gives "multi1", so it tells the card's index and not the generator's row.
        QObject::connect(po, &QVX_DlgPulseGenerator::sigMultiPurposeChanged,
                         [this](uint32_t dw, QVX_SettingObject *) { ls << QStringLiteral("multi%1").arg(dw); });
        QObject::connect(po, &QVX_SetupDialog::sigNotifySettingsChanged, [this]() { ls << "changed"; });
        QObject::connect(po, &QVX_DlgPulseGenerator::sigStopPulseGen, [this]() { ls << "stop"; });
        QObject::connect(po, &QVX_DlgPulseGenerator::sigStartPulseGen, [this]() { ls << "start"; });
        QObject::connect(po, &QVX_DlgPulseGenerator::sigTriggerPulseGen, [this]() { ls << "trigger"; });
    }
};

}  // namespace

class QVX_DlgPulseGeneratorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init() and cleanup() around each data row, so every row starts with a new page
    // and generators that no earlier row has touched.
    void init();
    void cleanup();
    void startStopAndTrigger_data();
    void startStopAndTrigger();
    void tickedEnableOrder_data();
    void tickedEnableOrder();
    void headerDoubleClick();
    void wheelOverCells();
    void viewSwitch();
    void textsAfterLanguageChange();

private:
    QTableView *poTable() const { return Fix::poChild<QTableView>(m_poPage.get(), "poTableView"); }
    QPushButton *poStart() const { return Fix::poChild<QPushButton>(m_poPage.get(), "poStartStopButton"); }
    QPushButton *poTrigger() const { return Fix::poChild<QPushButton>(m_poPage.get(), "poTriggerButton"); }
    void vClickCheckBox(int lRow, int lColumn);
    // Sends a wheel turn with the pointer over the cell; whether the page took it.
    bool bWheel(int lRow, int lColumn, int lDelta);

    // The fixture is declared before the page, so that even without cleanup() the page is
    // destroyed first, while the card it was built on still exists.
    std::unique_ptr<Fix> m_poFix;
    std::unique_ptr<QVX_DlgPulseGenerator> m_poPage;
    // Borrowed from the fixture's settings: valid from init() to cleanup() and not deleted here.
    QVX_SettingPulseGenerator *m_poSetting = nullptr;
};

// Builds two cards and a page for the second one, so a test can notice when the page writes to the
// wrong card. The page is made last, once limits and generator values are in place.
void QVX_DlgPulseGeneratorTest::init()
{
    m_poFix = std::make_unique<Fix>();
    m_poFix->poAddCard();
    QVX_Device *poCard = m_poFix->poAddCard();
    poCard->m_dwExtFeatures = 0x8;
    m_poSetting = m_poFix->poSettings()->poGetPulseGenSetting(1);
    QVERIFY(m_poSetting);
    QVX_SettingPulseGenerator &o = *m_poSetting;
    // The values below give the texts that viewSwitch() expects: 10^8 / 1000 counts is 100 kHz,
    // and 500 of 1000 counts is a duty cycle of 50 %.
    o.qwClock = 100000000;
    o.qwLenMin = 2, o.qwLenMax = 4294967295ull, o.dwLenStep = 1;
    o.qwHighMin = 1, o.qwHighMax = 4294967295ull, o.dwHighStep = 1;
    o.qwDelayMax = o.qwLoopsMax = 4294967295ull, o.dwDelayStep = o.dwLoopsStep = 1;
    // Mode 3 is "Singleshot", the last of the mode list; headerDoubleClick() relies on it to see
    // the list wrap to mode 1.
    for (QVX_SettingPulseGenerator::Generator &g : o.aoGenerator)
        g.dwMode = 3, g.qwLen = 1000, g.qwHigh = 500;
    m_poPage = std::make_unique<QVX_DlgPulseGenerator>(poCard);
    // The page has to be laid out and visible, because the tests aim real mouse clicks at cell
    // rectangles, up to column 11.
    QVERIFY(Fix::bShow(m_poPage.get(), 900, 360));
    QCOMPARE(m_poPage->objectName(), QStringLiteral("QVX_DlgPulseGenerator"));
}

void QVX_DlgPulseGeneratorTest::cleanup()
{
    m_poPage.reset();
    m_poFix.reset();
}

// Clicks the middle of the check indicator instead of the middle of the cell: the item delegate
// toggles the state only for a click inside the indicator's rectangle.
void QVX_DlgPulseGeneratorTest::vClickCheckBox(int lRow, int lColumn)
{
    QTableView *poView = poTable();
    const QModelIndex oIndex = poView->model()->index(lRow, lColumn);
    QStyleOptionViewItem oOption;
    oOption.initFrom(poView);
    oOption.rect = poView->visualRect(oIndex);
    // The style reserves room for a box only when this feature is set; without it the rectangle
    // below would be of no use as a target.
    oOption.features |= QStyleOptionViewItem::HasCheckIndicator;
    // The option's rectangle came from visualRect(), so the result is in viewport coordinates too
    // and its centre can go straight to the viewport click.
    const QRect oBox = poView->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &oOption, poView);
    QTest::mouseClick(poView->viewport(), Qt::LeftButton, Qt::NoModifier, oBox.center());
}

bool QVX_DlgPulseGeneratorTest::bWheel(int lRow, int lColumn, int lDelta)
{
    QTableView *poView = poTable();
    const QPoint oLocal = poView->visualRect(poView->model()->index(lRow, lColumn)).center();
    const QPoint oGlobal = poView->viewport()->mapToGlobal(oLocal);
    // The event goes to the page and not to the table, so the cell's position is converted by way
    // of the screen into page coordinates. The turn is given as an angle; 120 is one notch of a
    // common wheel.
    QWheelEvent oEvent(m_poPage->mapFromGlobal(oGlobal), oGlobal, QPoint(), QPoint(0, lDelta), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    // A new event counts as accepted. With the flag cleared first, the return value shows whether
    // a receiver took the turn.
    oEvent.setAccepted(false);
    QApplication::sendEvent(m_poPage.get(), &oEvent);
    return oEvent.isAccepted();
}

void QVX_DlgPulseGeneratorTest::startStopAndTrigger_data()
{
    QTest::addColumn<int>("lManualRow");
    // No row has the number -1, so the comparison in the test leaves all four generators on source
    // 2.
    QTest::newRow("no generator on Manual") << -1;
    QTest::newRow("generator 2 on Manual") << 2;
}

// Two clicks on the same button start and stop the generators. The trigger button may be used only
// between them, and only if a generator has the source "Manual".
void QVX_DlgPulseGeneratorTest::startStopAndTrigger()
{
    QFETCH(int, lManualRow);
    // Source 1 is "Manual" and 2 is "Card trigger". The values are written past the model, so
    // nothing is announced and the page has to look at them when the start button is clicked.
    for (int g = 0; g < 4; ++g)
        m_poSetting->aoGenerator[g].dwMux2 = g == lManualRow ? 1 : 2;
    Recorder oRec;
    oRec.vListen(m_poPage.get());
    // Disabled in both data rows, as nothing runs yet, even with generator 2 on "Manual".
    QVERIFY(!poTrigger()->isEnabled());
    QTest::mouseClick(poStart(), Qt::LeftButton);
    QVERIFY(poStart()->isChecked());
    QCOMPARE(poStart()->text(), QStringLiteral("Stop Pulse Generators"));
    QCOMPARE(poTrigger()->isEnabled(), lManualRow >= 0);
    if (lManualRow >= 0)
        QTest::mouseClick(poTrigger(), Qt::LeftButton);
    // Refreshes change neither state.
    m_poPage->slUpdate(true);
    QCOMPARE(poTrigger()->isEnabled(), lManualRow >= 0);
    QTest::mouseClick(poStart(), Qt::LeftButton);
    QCOMPARE(poStart()->text(), QStringLiteral("Start Pulse Generators"));
    QVERIFY(!poTrigger()->isEnabled());
    const QStringList lsExpected = lManualRow >= 0 ? QStringList{"start", "trigger", "stop"} : QStringList{"start", "stop"};
    QCOMPARE(oRec.ls, lsExpected);
}

void QVX_DlgPulseGeneratorTest::tickedEnableOrder_data()
{
    QTest::addColumn<bool>("bRunning");
    QTest::addColumn<QStringList>("lsExpected");
    // While running, the restart must follow both announcements, so that listeners know the new
    // setting before the generators start again.
    QTest::newRow("running") << true << QStringList{"multi1", "changed", "stop", "start"};
    QTest::newRow("stopped") << false << QStringList{"multi1", "changed"};
}

void QVX_DlgPulseGeneratorTest::tickedEnableOrder()
{
    QFETCH(bool, bRunning);
    QFETCH(QStringList, lsExpected);
    if (bRunning)
        QTest::mouseClick(poStart(), Qt::LeftButton);
    // Connected after the start click, so that click's own "start" is not in the list.
    Recorder oRec;
    oRec.vListen(m_poPage.get());
    vClickCheckBox(3, 0);
    QVERIFY(m_poSetting->aoGenerator.at(3).bEnabled);
    QCOMPARE(oRec.ls, lsExpected);
    // The page's card is the second, the one with pulse generators.
    QVERIFY(!m_poFix->poSettings()->poGetPulseGenSetting(0)->aoGenerator.at(3).bEnabled);

    // A flag box announces too, without touching the multi-purpose lines.
    oRec.ls.clear();
    vClickCheckBox(1, 11);
    // Column 11 stands for bit 0x4. The comparison covers the whole word, so it also shows that no
    // other flag was set.
    QCOMPARE(m_poSetting->aoGenerator.at(1).dwConfig, 0x4u);
    // value(0) yields an empty string for an empty list, so a missing announcement fails the
    // comparison instead of stopping on an invalid index.
    QCOMPARE(oRec.ls.value(0), QStringLiteral("changed"));
    // Running gives "changed", "stop" and "start"; stopped gives "changed" alone.
    QCOMPARE(oRec.ls.size(), bRunning ? 3 : 1);
}

void QVX_DlgPulseGeneratorTest::headerDoubleClick()
{
    QHeaderView *poHeader = poTable()->horizontalHeader();
    // Aims at the middle of a section. sectionViewportPosition() already takes scrolling into
    // account, so the point fits the header's viewport.
    auto fnDoubleClick = [poHeader](int lSection) {
        const QPoint oAt(poHeader->sectionViewportPosition(lSection) + poHeader->sectionSize(lSection) / 2,
                         poHeader->height() / 2);
        QTest::mouseDClick(poHeader->viewport(), Qt::LeftButton, Qt::NoModifier, oAt);
    };
    // Only generator 0 is on, so the four disagree and the first double-click copies its state to
    // all. The second finds them equal and switches all off.
    m_poSetting->aoGenerator[0].bEnabled = true;
    Recorder oRec;
    oRec.vListen(m_poPage.get());
    fnDoubleClick(0);
    for (const auto &g : m_poSetting->aoGenerator)
        QVERIFY(g.bEnabled);
    fnDoubleClick(0);
    for (const auto &g : m_poSetting->aoGenerator)
        QVERIFY(!g.bEnabled);
    fnDoubleClick(1);  // all "Singleshot"
    for (const auto &g : m_poSetting->aoGenerator)
        QCOMPARE(g.dwMode, 1u);
    // Each enable double-click gives "multi1" and "changed", the mode column just "changed". The
    // generators are stopped, so there is no restart.
    QCOMPARE(oRec.ls, (QStringList{"multi1", "changed", "multi1", "changed", "changed"}));
}

void QVX_DlgPulseGeneratorTest::wheelOverCells()
{
    QVX_SettingPulseGenerator::Generator &g = m_poSetting->aoGenerator[1];
    Recorder oRec;
    oRec.vListen(m_poPage.get());
    // Over a cell that is not selected: nothing changes, the event goes on.
    QVERIFY(!bWheel(1, 5, 120));
    QCOMPARE(g.qwLoops, 0ull);
    QVERIFY(oRec.ls.isEmpty());

    QTableView *poView = poTable();
    // The click selects the cell, which is what makes the page take the wheel turns that follow.
    QTest::mouseClick(poView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      poView->visualRect(poView->model()->index(1, 5)).center());
    QVERIFY(bWheel(1, 5, 120));
    QVERIFY(bWheel(1, 5, 120));
    QCOMPARE(g.qwLoops, 2ull);
    // A turn with an angle of 0 counts as a step down: 2 loops become 1.
    QVERIFY(bWheel(1, 5, 0));
    QCOMPARE(g.qwLoops, 1ull);
    QVERIFY(bWheel(1, 5, -120));
    QCOMPARE(g.qwLoops, 0ull);
    QVERIFY(!bWheel(2, 5, 120));
    QCOMPARE(m_poSetting->aoGenerator.at(2).qwLoops, 0ull);
    // One announcement for each of the four accepted turns; the two over unselected cells add
    // none.
    QCOMPARE(oRec.ls.count(QStringLiteral("changed")), 4);
}

void QVX_DlgPulseGeneratorTest::viewSwitch()
{
    // Started before the recorder listens, so an unwanted restart by the view switch would show up
    // as "stop" and "start".
    QTest::mouseClick(poStart(), Qt::LeftButton);
    Recorder oRec;
    oRec.vListen(m_poPage.get());
    QAbstractItemModel *poModel = poTable()->model();
    QCOMPARE(poModel->index(0, 2).data().toString(), QStringLiteral("100.000 kHz"));
    auto *poSamples = Fix::poChild<QRadioButton>(m_poPage.get(), "poRadioSamples");
    // Clicks near the left edge, where the radio button has its indicator; the widget may be wider
    // than the area that reacts to a click.
    QTest::mouseClick(poSamples, Qt::LeftButton, Qt::NoModifier, QPoint(8, poSamples->height() / 2));
    QVERIFY(!m_poPage->bGetShowAsSignal());
    QCOMPARE(poModel->index(0, 2).data().toString(), QStringLiteral("1.000 kS"));
    QCOMPARE(poModel->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Length"));
    // A view change is no setting change: no announcement, no restart.
    QVERIFY(oRec.ls.isEmpty());

    // A setup's stored choice.
    m_poPage->vSetShowAsSignal(true);
    QVERIFY(m_poPage->bGetShowAsSignal());
    QCOMPARE(poModel->index(0, 3).data().toString(), QStringLiteral("50.000 %"));
    m_poPage->vSetShowAsSignal(false);
    // The setter moves the radio button as well, so the widgets and bGetShowAsSignal() agree after
    // a setup was loaded.
    QVERIFY(poSamples->isChecked());
    QCOMPARE(poModel->index(0, 3).data().toString(), QStringLiteral("500.000 S"));
    QVERIFY(oRec.ls.isEmpty());
}

void QVX_DlgPulseGeneratorTest::textsAfterLanguageChange()
{
    // Sets the state without a click, so that the caption after vRetranslate() can be checked for
    // both states of the button.
    poStart()->setChecked(true);
    m_poPage->vRetranslate();
    QCOMPARE(poStart()->text(), QStringLiteral("Stop Pulse Generators"));
    poStart()->setChecked(false);
    m_poPage->vRetranslate();
    QCOMPARE(poStart()->text(), QStringLiteral("Start Pulse Generators"));
    QCOMPARE(poTrigger()->text(), QStringLiteral("Trigger"));
    QCOMPARE(poTable()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Duty cycle"));
}

QTEST_MAIN(QVX_DlgPulseGeneratorTest)
#include "qvxdlgpulsegenerator_test.moc"
