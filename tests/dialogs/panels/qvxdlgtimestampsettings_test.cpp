// SPDX-License-Identifier: GPL-3.0-or-later
// The "Timestamp" page and the "Output" page, driven through their own
// widgets by object name: the modes a card offers and what each choice writes
// into its timestamp setting (and into its trigger sources), the page
// following a change of the current card, and the loop figures of the Output
// page.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>

#include <cmath>

#include <memory>
#include <vector>

#include "dialogs/panels/qvx_dlgoutputtext.h"
#include "dialogs/panels/qvx_dlgtimestampsettings.h"
#include "settings/devices/qvx_device.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"

namespace {
constexpr uint32_t kTrigOut = 0x2;       // trigger output, an output mode of a source
constexpr uint32_t kSrcInfo19 = 0x80000; // the source reports trigger sources

// In-use cards of the given type codes, input 0 of each enabled unless told
// otherwise; the settings own the setting objects, the fixture the cards.
class Cards
{
public:
    // Deletes any settings instance first, so the cards get indices from 0 and ts(0) or trig(0)
    // mean the first type code. The count minus one is the index of the card just added. bInputs
    // picks the analog mask: 1 enables input 0, 0 leaves the card without an input.
    explicit Cards(const std::vector<uint32_t> &adwTypes, bool bInputs = true)
    {
        QVX_Settings::vDeleteInstance();
        QVX_Settings *poSettings = QVX_Settings::poGetInstance();
        for (uint32_t dwType : adwTypes) {
            m_voCards.emplace_back(new QVX_Device());
            m_voCards.back()->vSetType(dwType);
            poSettings->vAddDevice(m_voCards.back().get());
            const uint32_t d = poSettings->dwGetDeviceCount() - 1;
            poSettings->poGetChMaskSetting(d)->adwAIMask = {bInputs ? 1u : 0u};
            // Sources 0 and 1 drive an output; only source 0 reports trigger sources.
            QVX_SettingTrigger *poTrig = poSettings->poGetTriggerSetting(d);
            poTrig->adwSrcInfo[0] = kSrcInfo19 | kTrigOut;
            poTrig->adwSrcInfo[1] = kTrigOut;
            poTrig->adwSrcOutModes[0] = kTrigOut;
            poTrig->adwSrcOutModes[1] = kTrigOut;
        }
    }
    // The destructor body runs before m_voCards is destroyed, so the settings go while the cards
    // they were given still exist. The reverse order would leave them with dangling card pointers.
    ~Cards() { QVX_Settings::vDeleteInstance(); }
    QVX_SettingTimestamp *ts(uint32_t d) const { return QVX_Settings::poGetInstance()->poGetTimestampSetting(d); }
    QVX_SettingTrigger *trig(uint32_t d) const { return QVX_Settings::poGetInstance()->poGetTriggerSetting(d); }

private:
    std::vector<std::unique_ptr<QVX_Device>> m_voCards;
};

// Finds a child widget at any depth by its object name and class. A missing widget ends the whole
// run through qFatal, so callers use the result without a null check. Ask for QWidget where
// visibility or the enabled state is all that matters.
template <class T> T *W(QWidget &oPage, const char *pszName)
{
    T *po = oPage.findChild<T *>(QLatin1String(pszName));
    if (!po)
        qFatal("no widget %s", pszName);
    return po;
}

QStringList lsItems(const QComboBox *poCombo)
{
    QStringList ls;
    for (int i = 0; i < poCombo->count(); ++i)
        ls << poCombo->itemText(i);
    return ls;
}

// Selects by visible text, as a user would. setCurrentIndex signals a change just when the index
// differs, so choosing the current item writes nothing. QVERIFY2 in here leaves this helper alone:
// the test is marked failed, but its next lines still run.
void vChoose(QComboBox *poCombo, const QString &sItem)
{
    const int i = poCombo->findText(sItem);
    QVERIFY2(i >= 0, qPrintable("no item " + sItem));
    poCombo->setCurrentIndex(i);
}

// Type codes: series in bits 16-23 (7 Quaz, 3 Quon).
constexpr uint32_t kQuaz = 0x074440;
constexpr uint32_t kQuon = 0x033120;
} // namespace

// Qt Test runs each private slot as a test and calls it once per row of the slot with the same
// name plus "_data". The tests share no cards: those that need some build their own Cards, which
// replaces the settings singleton.
class QvxDlgTimestampSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void offeredModes_data();
    void offeredModes();
    void choicesWriteTheModeWord();
    void referenceClockTakesTheSourceOutputs();
    void timeoutAndClock();
    void noInputDisablesThePage();
    void cardChange();
    void xioTextBySeries();
    void outputLoopInfo_data();
    void outputLoopInfo();
    void outputText();
};

// Bits of the masks used here: 0x2 is Standard, 0x4 StartReset, 0x100 Internal, 0x200 RefClkPos,
// 0x400 RefClkNeg, 0x80000 trigger source info. The reference clock widgets go along with 0x1000,
// not with the two RefClk modes: 0x700 offers both and still expects the widgets hidden. "Off" is
// expected even for a mask of 0.
void QvxDlgTimestampSettingsTest::offeredModes_data()
{
    QTest::addColumn<uint>("dwAvail");
    QTest::addColumn<QStringList>("lsModes");
    QTest::addColumn<QStringList>("lsCounters");
    QTest::addColumn<bool>("bRefClk");
    QTest::addColumn<bool>("bTrigInfo");
    QTest::newRow("nothing") << 0u << QStringList{"Off"} << QStringList{} << false << false;
    QTest::newRow("counter modes only") << 0x700u << QStringList{"Off"}
                                        << QStringList{"Internal", "RefClkPos", "RefClkNeg"} << false << false;
    QTest::newRow("standard") << 0x102u << QStringList{"Off", "Standard"} << QStringList{"Internal"} << false
                              << false;
    QTest::newRow("start-reset, reference clock") << 0x1304u << QStringList{"Off", "StartReset"}
                                                  << QStringList{"Internal", "RefClkPos"} << true << false;
    QTest::newRow("everything") << 0x81706u << QStringList{"Off", "Standard", "StartReset"}
                                << QStringList{"Internal", "RefClkPos", "RefClkNeg"} << true << true;
}

void QvxDlgTimestampSettingsTest::offeredModes()
{
    QFETCH(uint, dwAvail);
    QFETCH(QStringList, lsModes);
    QFETCH(QStringList, lsCounters);
    QFETCH(bool, bRefClk);
    QFETCH(bool, bTrigInfo);
    Cards oCards({kQuaz});
    // The mask is written before the page is built. No slUpdate follows, so the page has to take
    // up the card's modes on its own.
    oCards.ts(0)->dwAvailTSModes = dwAvail;
    // Declared after oCards and so destroyed before it, which keeps the settings alive for as long
    // as the page holds their pointer. Keep this order in the other tests too.
    QVX_DlgTimestampSettings oPage(QVX_Settings::poGetInstance());
    // isVisible() is false for a child of a window that is not shown, so without this call the
    // rows expecting visible widgets would fail.
    oPage.show();
    QCOMPARE(lsItems(W<QComboBox>(oPage, "poComboBoxTSMode")), lsModes);
    QCOMPARE(lsItems(W<QComboBox>(oPage, "poComboBoxTSCnt")), lsCounters);
    for (const char *psz : {"poLabelRefClk", "poLabelRefClkTimeout", "poClkComboSpinBoxRefClk",
                            "poSpinBoxRefClkTimeout", "poCheckBoxDioplex"})
        QCOMPARE(W<QWidget>(oPage, psz)->isVisible(), bRefClk);
    QCOMPARE(W<QWidget>(oPage, "poCheckBoxTriggerSourceInfo")->isVisible(), bTrigInfo);
    // Mode "Off": nothing depending on it can be used.
    for (const char *psz : {"poComboBoxTSCnt", "poPushButtonReset", "poCheckBoxDioplex", "poCheckBoxTriggerSourceInfo",
                            "poSpinBoxRefClkTimeout", "poClkComboSpinBoxRefClk"})
        QVERIFY2(!W<QWidget>(oPage, psz)->isEnabled(), psz);
    // Building and showing the page must not write to the card. The mode word stays 0 even when
    // the counter box already has entries such as "Internal".
    QCOMPARE(oCards.ts(0)->dwTSMode, 0u);
}

// Follows one mode word through a chain of choices. The low byte holds the mode, 0xF00 the
// counter, 0x1000 and 0x80000 the two check boxes, and each widget may change its own bits alone:
// 0x102, 0x104, 0x1104, 0x81104, 0x80104, then 0x80100.
void QvxDlgTimestampSettingsTest::choicesWriteTheModeWord()
{
    Cards oCards({kQuaz});
    oCards.ts(0)->dwAvailTSModes = 0x81706u;
    QVX_DlgTimestampSettings oPage(QVX_Settings::poGetInstance());
    QSignalSpy oChanged(&oPage, &QVX_DlgTimestampSettings::sigTimestampSettingsChanged);
    auto *poMode = W<QComboBox>(oPage, "poComboBoxTSMode");
    auto *poReset = W<QPushButton>(oPage, "poPushButtonReset");

    vChoose(poMode, "Standard");
    QCOMPARE(oCards.ts(0)->dwTSMode, 0x102u);
    QVERIFY(poReset->isEnabled() && W<QWidget>(oPage, "poComboBoxTSCnt")->isEnabled());
    vChoose(poMode, "StartReset");
    QCOMPARE(oCards.ts(0)->dwTSMode, 0x104u);
    // The reset button belongs to Standard. StartReset disables it again but leaves the counter
    // choice usable.
    QVERIFY(!poReset->isEnabled() && W<QWidget>(oPage, "poComboBoxTSCnt")->isEnabled());
    QVERIFY(W<QWidget>(oPage, "poCheckBoxDioplex")->isEnabled());

    // Drops the signals of the two mode choices, so the counts below stand for the check box
    // clicks: one after the first click, three after the third.
    oChanged.clear();
    W<QCheckBox>(oPage, "poCheckBoxDioplex")->click();
    QCOMPARE(oCards.ts(0)->dwTSMode, 0x1104u);
    QCOMPARE(oChanged.count(), 1);
    W<QCheckBox>(oPage, "poCheckBoxTriggerSourceInfo")->click();
    QCOMPARE(oCards.ts(0)->dwTSMode, 0x81104u);
    W<QCheckBox>(oPage, "poCheckBoxDioplex")->click();
    QCOMPARE(oCards.ts(0)->dwTSMode, 0x80104u);
    QCOMPARE(oChanged.count(), 3);

    QSignalSpy oReset(&oPage, &QVX_DlgTimestampSettings::sigResetTimestamp);
    // Back to Standard first, because click() does nothing on a disabled button and StartReset has
    // disabled this one.
    vChoose(poMode, "Standard");
    poReset->click();
    QCOMPARE(oReset.count(), 1);
    vChoose(poMode, "Off");
    // "Off" clears the low byte alone. The Internal counter (0x100) and the trigger source bit
    // (0x80000) survive, so these choices are still there when a mode is chosen again.
    QCOMPARE(oCards.ts(0)->dwTSMode, 0x80100u);
    QVERIFY(!poReset->isEnabled());
}

void QvxDlgTimestampSettingsTest::referenceClockTakesTheSourceOutputs()
{
    Cards oCards({kQuaz});
    oCards.ts(0)->dwAvailTSModes = 0x1702u;
    QVX_DlgTimestampSettings oPage(QVX_Settings::poGetInstance());
    // A mode has to be on first: with "Off" the counter box, the time-out and the clock are all
    // disabled. The check that follows then shows that Internal alone keeps the time-out and clock
    // disabled.
    vChoose(W<QComboBox>(oPage, "poComboBoxTSMode"), "Standard");
    auto *poCnt = W<QComboBox>(oPage, "poComboBoxTSCnt");
    auto *poTimeout = W<QWidget>(oPage, "poSpinBoxRefClkTimeout");
    auto *poClock = W<QWidget>(oPage, "poClkComboSpinBoxRefClk");
    QVERIFY(!poTimeout->isEnabled() && !poClock->isEnabled());
    for (const char *pszCounter : {"RefClkPos", "RefClkNeg"}) {
        // Set anew in each pass. The first pass has cleared it, and without this line the second
        // would find 0 whether or not RefClkNeg clears the output.
        oCards.trig(0)->adwSrcOutModes[0] = kTrigOut;
        vChoose(poCnt, pszCounter);
        QCOMPARE(oCards.ts(0)->dwTSMode & 0xF00u, QString(pszCounter) == "RefClkPos" ? 0x200u : 0x400u);
        QVERIFY(poTimeout->isEnabled() && poClock->isEnabled());
        QCOMPARE(oCards.trig(0)->adwSrcOutModes[0], 0u);         // reports trigger sources: off
        QCOMPARE(oCards.trig(0)->adwSrcOutModes[1], kTrigOut);   // the other source keeps its output
    }
    // Starts from 0, so an output mode found after choosing Internal could have come from the page
    // alone.
    oCards.trig(0)->adwSrcOutModes[0] = 0;
    vChoose(poCnt, "Internal");
    QCOMPARE(oCards.ts(0)->dwTSMode, 0x102u);
    QVERIFY(!poTimeout->isEnabled() && !poClock->isEnabled());
    QCOMPARE(oCards.trig(0)->adwSrcOutModes[0], 0u);  // not switched on again
}

void QvxDlgTimestampSettingsTest::timeoutAndClock()
{
    Cards oCards({kQuaz});
    oCards.ts(0)->dwAvailTSModes = 0x1302u;
    QVX_DlgTimestampSettings oPage(QVX_Settings::poGetInstance());
    auto *poTimeout = W<QSpinBox>(oPage, "poSpinBoxRefClkTimeout");
    // The time-out of a new setting (0) reads "Disabled".
    QCOMPARE(poTimeout->text(), QStringLiteral("Disabled"));
    // The mode is still "Off" and the box disabled, but a value set from code reaches the setting
    // all the same. The number is stored in the unit the box displays: 250 for "250 ms".
    poTimeout->setValue(250);
    QCOMPARE(oCards.ts(0)->dwTSRefClkTimeout, 250u);
    QCOMPARE(poTimeout->text(), QStringLiteral("250 ms"));
    auto *poClock = W<QVX_ClockComboSpinBox>(oPage, "poClkComboSpinBoxRefClk");
    // The fraction is cut off, not rounded: 10.7 is stored as 10, where rounding would give 11.
    poClock->slSetClockValue(10.7);
    QCOMPARE(oCards.ts(0)->dwTSRefClk, 10u);
    // Out of the range or no number: never a wrapped whole number.
    for (const double d : {-5.0, std::nan(""), 1e12}) {
        oPage.slRefClkChanged(d);
        QVERIFY2(oCards.ts(0)->dwTSRefClk >= 1 && oCards.ts(0)->dwTSRefClk <= 1000,
                 qPrintable(QString::number(oCards.ts(0)->dwTSRefClk)));
    }
}

void QvxDlgTimestampSettingsTest::noInputDisablesThePage()
{
    Cards oCards({kQuaz, kQuaz}, false);
    QVX_DlgTimestampSettings oPage(QVX_Settings::poGetInstance());
    QVERIFY(!oPage.isEnabled());
    // One card with an input is enough. Card 1 gets input 2 (0x4) while card 0 still has none, and
    // slUpdate has to look at both cards to enable the page.
    QVX_Settings::poGetInstance()->poGetChMaskSetting(1)->adwAIMask = {0x4};
    oPage.slUpdate(false);
    QVERIFY(oPage.isEnabled());
}

// The two cards offer different modes on purpose: 0x702 has no StartReset, 0x1706 has it. The item
// list therefore shows which card the page is working on.
void QvxDlgTimestampSettingsTest::cardChange()
{
    Cards oCards({kQuaz, kQuon});
    oCards.ts(0)->dwAvailTSModes = 0x702u;
    oCards.ts(1)->dwAvailTSModes = 0x1706u;
    QVX_DlgTimestampSettings oPage(QVX_Settings::poGetInstance());
    auto *poMode = W<QComboBox>(oPage, "poComboBoxTSMode");
    vChoose(poMode, "Standard");
    QCOMPARE(oCards.ts(0)->dwTSMode, 0x102u);

    // The second card becomes the current one: the first stops stamping, the
    // page offers and edits the second card's modes.
    oCards.ts(1)->dwTSMode = 0x104u;
    QVX_Settings::poGetInstance()->vSetCurrentDevice(1);
    oPage.slUpdate(true);
    QCOMPARE(oCards.ts(0)->dwTSMode & 0xFFu, 0u);
    QCOMPARE(lsItems(poMode), QStringList({"Off", "Standard", "StartReset"}));
    QCOMPARE(poMode->currentText(), QStringLiteral("StartReset"));
    // Both cards start with the same output mode, so a difference afterwards comes from the
    // counter choice below.
    oCards.trig(0)->adwSrcOutModes[0] = kTrigOut;
    oCards.trig(1)->adwSrcOutModes[0] = kTrigOut;
    vChoose(W<QComboBox>(oPage, "poComboBoxTSCnt"), "RefClkNeg");
    // The counter bits go from 0x100 to 0x400 and StartReset (0x4) stays, so 0x104 becomes 0x404.
    // The first card keeps Internal, since switching it off touched its low byte alone.
    QCOMPARE(oCards.ts(1)->dwTSMode, 0x404u);
    QCOMPARE(oCards.ts(0)->dwTSMode & 0xF00u, 0x100u);
    // The counter modes act on the current card's trigger sources only.
    QCOMPARE(oCards.trig(1)->adwSrcOutModes[0], 0u);
    QCOMPARE(oCards.trig(0)->adwSrcOutModes[0], kTrigOut);
}

void QvxDlgTimestampSettingsTest::xioTextBySeries()
{
    for (const auto &o : {std::make_pair(kQuaz, "Acquire synchronous XIO (multi-purpose lines)"),
                          std::make_pair(kQuon, "Acquire synchronous Dioplex")}) {
        // Each pass needs fresh settings with a single card, as the text follows the series of the
        // card. vRetranslate sets the texts again and must arrive at the same series-dependent
        // wording.
        Cards oCards({o.first});
        QVX_DlgTimestampSettings oPage(QVX_Settings::poGetInstance());
        oPage.vRetranslate();
        QCOMPARE(W<QCheckBox>(oPage, "poCheckBoxDioplex")->text(), QString::fromLatin1(o.second));
    }
}

// Traced figures: 3725 s are 1 h, 2 min and 5 s, and 1234 / 3725 gives 0.33. 360000 s are 100
// hours, which are not folded into days. 12345678901 loops do not fit into 32 bits; over 11229 s
// they make 1099445.98 per second.
void QvxDlgTimestampSettingsTest::outputLoopInfo_data()
{
    QTest::addColumn<qlonglong>("llLoops");
    QTest::addColumn<int>("lSeconds");
    QTest::addColumn<QString>("sLoops");
    QTest::addColumn<QString>("sTime");
    QTest::addColumn<QString>("sPerSecond");
    QTest::newRow("an hour and more") << 1234LL << 3725 << "1234" << "01:02:05" << "0.33";
    QTest::newRow("no second yet: rate kept") << 10LL << 0 << "10" << "00:00:00" << "before";
    QTest::newRow("hundred hours") << 5LL << 360000 << "5" << "100:00:00" << "0.00";
    QTest::newRow("many loops") << 12345678901LL << 3 * 3600 + 7 * 60 + 9 << "12345678901" << "03:07:09"
                                << "1099445.98";
}

void QvxDlgTimestampSettingsTest::outputLoopInfo()
{
    QFETCH(qlonglong, llLoops);
    QFETCH(int, lSeconds);
    QFETCH(QString, sLoops);
    QFETCH(QString, sTime);
    QFETCH(QString, sPerSecond);
    QVX_DlgOutputText oPage;
    oPage.show();
    auto *poRate = W<QLineEdit>(oPage, "poLineEditLoopsPerSecond");
    QVERIFY(!poRate->isVisible() && !W<QLabel>(oPage, "poLabelLoops")->isVisible());
    oPage.slShowLoopInfo(true);
    // A marker text. With 0 seconds no rate can be worked out, and the row "no second yet" expects
    // to find this text untouched.
    poRate->setText(QStringLiteral("before"));
    oPage.vSetLoopInfo(llLoops, lSeconds);
    QCOMPARE(W<QLineEdit>(oPage, "poLineEditLoops")->text(), sLoops);
    QCOMPARE(W<QLineEdit>(oPage, "poLineEditTime")->text(), sTime);
    QCOMPARE(poRate->text(), sPerSecond);
    // Shown again: the old figures go; hidden: labels and fields go.
    oPage.slShowLoopInfo(true);
    for (const char *psz : {"poLineEditLoops", "poLineEditTime", "poLineEditLoopsPerSecond"}) {
        QVERIFY(W<QLineEdit>(oPage, psz)->isVisible());
        QCOMPARE(W<QLineEdit>(oPage, psz)->text(), QString());
    }
    oPage.slShowLoopInfo(false);
    for (const char *psz : {"poLabelLoops", "poLabelTime", "poLabelLoopsPerSecond", "poLineEditLoops",
                            "poLineEditTime", "poLineEditLoopsPerSecond"})
        QVERIFY2(!W<QWidget>(oPage, psz)->isVisible(), psz);
}

void QvxDlgTimestampSettingsTest::outputText()
{
    QVX_DlgOutputText oPage;
    oPage.resize(400, 150);
    oPage.show();
    auto *poView = W<QTextBrowser>(oPage, "poTextBrowser");
    oPage.vAppendText(QStringLiteral("<b>FFT</b> finished"));
    QCOMPARE(oPage.sGetText(), QStringLiteral("FFT finished"));
    QTextCursor oCursor(poView->document());
    // charFormat() describes the character before the cursor, so position 1 reports the format of
    // the first letter, the "F" inside the bold tag. sGetText, by contrast, returns plain text
    // with the tags gone.
    oCursor.setPosition(1);
    QVERIFY(oCursor.charFormat().fontWeight() >= QFont::Bold);
    // Sixty lines overflow the 150 pixel high window. Without a scroll range, maximum() would be 0
    // and the last comparison would hold without any scrolling.
    for (int i = 0; i < 60; ++i)
        oPage.vAppendText(QStringLiteral("line %1").arg(i));
    QScrollBar *poBar = poView->verticalScrollBar();
    QVERIFY(poBar->maximum() > 0);
    // Moves away from the end first, so that the view can reach the newest line just by
    // vAppendText scrolling there.
    poBar->setValue(0);
    oPage.vAppendText(QStringLiteral("the newest"));
    QCOMPARE(poBar->value(), poBar->maximum());
}

QTEST_MAIN(QvxDlgTimestampSettingsTest)
#include "qvxdlgtimestampsettings_test.moc"
