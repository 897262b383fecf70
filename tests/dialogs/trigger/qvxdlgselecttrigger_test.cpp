// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger-mode dialogs on setting fixtures: the catalogue, what a channel's
// or source's capabilities offer, the pulse-width slider's scaling, the level
// rules (raw steps against mV, pushing, locking, spike limits, snapping) and
// what OK writes per trigger style, with linked channels, individual pulse
// widths, modes that use no level and channels whose level step is unknown.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedPointer>
#include <QSlider>
#include <QStackedWidget>
#include <QtTest>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "settings/devices/channelunitscaling.h"
#include "dialogs/trigger/qvx_analogcomptriginfodisplay.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/trigger/qvx_dlgselectchtrigger.h"
#include "dialogs/trigger/qvx_dlgselectexttrigger.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "dialogs/trigger/qvx_ttltriginfodisplay.h"
#include "qvxe_source/qvxe_krvm_regs.h"
#include "qvxe_source/qvxe_structs.h"
#include "tests/guisupport/qvxtriggertestsupport.h"
#include "widgets/choosers/splitbutton.h"

namespace {

// Plain modes sit in the low bits, and the high bits combine with them: 0x4000020 is 0x4000000 on
// top of 0x20. The bit 0x400 is left out, and channelModesWithoutLevelsKeepThem uses it as a mode
// the dialog has no button for.
constexpr uint32_t kAllChannelModes = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x800
                                      | 0x1000 | 0x1000000 | 0x2000000 | 0x4000000 | 0x10000000 | 0x20000000;

// One card in use with one analog input (range ±1000 mV) and its linked copy.
// A level count of 16382 gives a level step of 2000 / 16384 mV, exact in binary.
struct CardFixture
{
    // The settings, the cards and poTrig are reached through plain pointers and go away with the
    // settings instance. Only the channel and its copy are owned by the fixture.
    QVX_Settings *poSettings = nullptr;
    QVX_Device *poDevice = nullptr;
    std::unique_ptr<QVX_DevAIChannel> poChannel;
    std::unique_ptr<QVX_DevAIChannel> poCopy;
    QVX_SettingTrigger *poTrig = nullptr;

    explicit CardFixture(uint32_t dwModes = kAllChannelModes, uint32_t dwLevelCount = 16382,
                         uint32_t dwPathFlags = 0, int lCards = 1)
    {
        // Each fixture starts from a new settings instance, so pointers taken from the previous
        // instance are invalid from here on.
        QVX_Settings::vDeleteInstance();
        poSettings = QVX_Settings::poGetInstance();
        for (int i = 0; i < lCards; ++i) {
            // The cards get different serial numbers (1000, 1001) and are entered both as detected
            // and as in use. poDevice keeps the first, the card whose trigger settings poTrig
            // points to.
            auto *poCard = new QVX_Device;
            poCard->m_sTypeName = "DN2.999";
            poCard->m_sSerialNumber = QString::number(1000 + i);
            poSettings->vAddDetectedDevice(poCard);
            poSettings->vAddDevice(poCard);
            if (i == 0)
                poDevice = poCard;
        }
        poChannel.reset(new QVX_DevAIChannel(0));
        poChannel->vSetInfo(stTrigTestAIInfo(dwLevelCount, dwModes, dwPathFlags));
        poChannel->vSetName("Ch0");
        // The copy is made after the info and the name are set, so it starts out like the channel.
        // Linking the two lets tests check that what OK writes to the channel arrives in the copy
        // as well.
        poCopy.reset(new QVX_DevAIChannel(*poChannel));
        poCopy->vSetIsLinkedCopy(true);
        poChannel->vSetLinkedCopy(poCopy.get());
        poTrig = poSettings->poGetTriggerSetting(0);
        // These are the limits and the value for the whole card. They differ from the per-channel
        // limits in channelIndividualPulseWidth, so a test can tell which of the two the dialog
        // has used.
        poTrig->dwPulseWidthMin = 2;
        poTrig->qwPulseWidthMax = 65535;
        poTrig->qwPulseWidth = 100;
    }
    // The order matters: the link is cut before the copy is destroyed, so the channel does not
    // keep a pointer to a dead object, and the settings go last.
    ~CardFixture()
    {
        poChannel->vSetLinkedCopy(nullptr);
        poCopy.reset();
        poChannel.reset();
        QVX_Settings::vDeleteInstance();
    }

    // The dialog is built but not shown, so tests ask isHidden and not isVisible. It works on the
    // fixture's channel and settings and must be destroyed before them; declaring it after the
    // fixture ensures that.
    std::unique_ptr<QVX_DlgSelectChTrigger> poOpen(int lPwMode = 0) const
    {
        auto poDialog = std::make_unique<QVX_DlgSelectChTrigger>(0, poChannel.get(), poSettings, lPwMode);
        return poDialog;
    }
};

// An external source 0 on the fixture's card.
void vSetUpSource(QVX_SettingTrigger *poTrig, uint32_t dwModes, uint32_t dwInfo, int lMin, int lMax, int lStep)
{
    // Fills entry 0 only. The levels are in mV, not raw steps as for a channel. In these tests
    // dwInfo 0x80 goes with usable levels, 0x1 with a choice of termination and 0x40 with a choice
    // of coupling.
    poTrig->adwSrcModes[0] = dwModes;
    poTrig->adwSrcInfo[0] = dwInfo;
    poTrig->alLevelMin[0] = lMin;
    poTrig->alLevelMax[0] = lMax;
    poTrig->alLevelStep[0] = lStep;
    poTrig->adwSrcTermination[0] = 50;
}

// The 0x2 is the bit that extOkByStyle finds in dwTrigOR once the source has become the trigger.
// The settings pointer comes from the fixture, which must outlive the dialog.
std::unique_ptr<QVX_DlgSelectExtTrigger> poOpenExt(const CardFixture &oCard, bool bAdjustable)
{
    return std::make_unique<QVX_DlgSelectExtTrigger>("Trigger In", 0, 0, 0x2, bAdjustable, oCard.poSettings, 0);
}

// isHidden is true only for a button that was hidden itself, so buttons on pages of the stack that
// are not in front are listed too. The names are sorted, and the expected lists in
// channelCapabilities_data must therefore be in alphabetical order.
QStringList lsVisibleButtons(const QVX_DlgSelectTriggerBase &oDialog)
{
    QStringList ls;
    for (QRadioButton *poButton : oDialog.findChildren<QRadioButton *>())
        if (!poButton->isHidden())
            ls << poButton->objectName();
    ls.sort();
    return ls;
}

QStringList lsComboTexts(const QComboBox *poCombo)
{
    QStringList ls;
    for (int i = 0; i < poCombo->count(); ++i)
        ls << poCombo->itemText(i);
    return ls;
}

// The step is in mV and the offset in µV. With an offset of 1500 the raw value 2060 gives 2060 *
// 0.1220703125 - 1.5 = 249.965 mV.
double dMilliVolt(int lRaw, double dStep, int lOffset)
{
    return lRaw * dStep - lOffset / 1000.0;
}

} // namespace

class QVX_DlgSelectTriggerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void catalogue();
    void pulsewidthSliderScaling_data();
    void pulsewidthSliderScaling();
    void setupChangedAndCancel();
    void userChangesCount_data();
    void userChangesCount();
    void channelCapabilities_data();
    void channelCapabilities();
    void channelLevelConversion_data();
    void channelLevelConversion();
    void channelLevelsPushAndLock();
    void channelSpikeLimits();
    void channelDifferencePrecision_data();
    void channelDifferencePrecision();
    void channelOkByStyle_data();
    void channelOkByStyle();
    void channelIndividualPulseWidth();
    void channelModesWithoutLevelsKeepThem();
    void channelWithoutLevelStep();
    void channelCustomUnit();
    void extSnap_data();
    void extSnap();
    void extSourceWithoutLevels();
    void extTerminationAndCoupling();
    void extEqualStoredLevels();
    void extOkByStyle();
    void updateDirectlyWritesAtOnce();
};

void QVX_DlgSelectTriggerTest::catalogue()
{
    CardFixture oCard;
    auto poDialog = oCard.poOpen();
    // With every capability the channel dialog groups all 32 buttons under their
    // mode values, each on the page of its group.
    QButtonGroup *poGroup = poDialog->poModeGroup();
    QCOMPARE(poGroup->buttons().size(), 32);
    struct Row
    {
        const char *pcName;
        int lMode;
        int lPage;
        const char *pcText;
    };
    // A sample with at least one button from each of the five pages. The mode values are sums of
    // bits: 0x21000002 is 0x20000000 with 0x1000000 and the negative edge 0x2.
    const Row aRows[] = {
        {"poRadioButtonStdPos", 0x1, 0, "Positive edge"},
        {"poRadioButtonStdBoth", 0x4, 0, "Positive and negative edge"},
        {"poRadioButtonPulsestretchNeg", 0x10000002, 0, "Pulse stretch on negative edge"},
        {"poRadioButtonPulseShortNeg", 0x2000002, 1, "For short negative pulses"},
        {"poRadioButtonWinShortOuter", 0x2000040, 2, "Outside window shorter than Pw"},
        {"poRadioButtonFlatNeg", 0x4001000, 3, "For flat negative pulses"},
        {"poRadioButtonSpike", 0x200, 3, "Spike"},
        {"poRadioButtonReArmNegHyst", 0x21000002, 4, "Re-arm on negative edge with hysteresis"},
        {"poRadioButtonLowHyst", 0x20000010, 4, "Low level with hysteresis"},
    };
    for (const Row &oRow : aRows) {
        auto *poButton = poDialog->findChild<QRadioButton *>(oRow.pcName);
        QVERIFY2(poButton, oRow.pcName);
        // The button's id in the group is the mode value itself, which lets other tests find a
        // button with button(mode).
        QCOMPARE(poGroup->id(poButton), oRow.lMode);
        QCOMPARE(poButton->text(), QString(oRow.pcText));
        QCOMPARE(poButton->parentWidget(), poDialog->poStackedWidgetGroup->widget(oRow.lPage));
    }
    QVERIFY(poDialog->poRadioButtonSpike->toolTip().isEmpty());
    QVERIFY(poDialog->poRadioButtonStdReArmPos->toolTip().endsWith("detected on positive edge at level "));
    QVERIFY(poDialog->poRadioButtonStdReArmNeg->toolTip().endsWith("detected on negative edge at level "));
    QCOMPARE(poDialog->poRadioButtonReArmPosHyst->toolTip(), poDialog->poRadioButtonPosHyst->toolTip());
    // Covers the buttons missing from the table: each needs a text, and each except the spike
    // button a tool tip. The object name is the failure message, so a newly added button without
    // them is easy to find.
    for (QAbstractButton *poButton : poGroup->buttons())
        QVERIFY2(!poButton->text().isEmpty() && (poButton == poDialog->poRadioButtonSpike
                                                 || !poButton->toolTip().isEmpty()),
                 qPrintable(poButton->objectName()));
    QCOMPARE(poDialog->windowTitle(), QString("Channel Trigger : Ch0"));
    QCOMPARE(poDialog->sHelpDocument, QString("setuptrigger.html"));
}

void QVX_DlgSelectTriggerTest::pulsewidthSliderScaling_data()
{
    // A row works in both directions: llBoxValue goes into the box and must put the slider at
    // lSliderExpected, then the slider is moved to lSliderSet and the box must read llBoxExpected.
    QTest::addColumn<qulonglong>("qwMax");
    QTest::addColumn<qlonglong>("llBoxValue");
    QTest::addColumn<int>("lSliderExpected");
    QTest::addColumn<int>("lSliderSet");
    QTest::addColumn<qlonglong>("llBoxExpected");

    // INT_MAX is the largest position a QSlider can have, so with this maximum one position is
    // still exactly one sample.
    QTest::newRow("fits the slider: unscaled") << qulonglong(INT_MAX) << qlonglong(1073741824) << 1073741824
                                               << INT_MAX << qlonglong(INT_MAX);
    // 2^31 samples on a slider of 2^31 - 1: s / max * (2^31 - 1) + 0.5, and back.
    QTest::newRow("one more: scaled") << qulonglong(2147483648u) << qlonglong(1073741824) << 1073741824
                                      << INT_MAX << qlonglong(2147483648LL);
    // 3 / 2^32 * (2^31 - 1) is just below 1.5; a position is two samples.
    QTest::newRow("scaled, small values round") << qulonglong(4294967296ULL) << qlonglong(3) << 1 << 2
                                                << qlonglong(4);
}

void QVX_DlgSelectTriggerTest::pulsewidthSliderScaling()
{
    QFETCH(qulonglong, qwMax);
    QFETCH(qlonglong, llBoxValue);
    QFETCH(int, lSliderExpected);
    QFETCH(int, lSliderSet);
    QFETCH(qlonglong, llBoxExpected);

    CardFixture oCard;
    // The limits are set before the dialog is opened, so that it is built with them. The minimum
    // of 1 lets the third row use a width of 3.
    oCard.poTrig->dwPulseWidthMin = 1;
    oCard.poTrig->qwPulseWidthMax = qwMax;
    auto poDialog = oCard.poOpen();
    // Holds in all three rows: in the first the slider ends at the true maximum, in the others it
    // is capped there and the scaling covers the rest.
    QCOMPARE(poDialog->poSliderPW->maximum(), INT_MAX);
    poDialog->poComboSpinBoxPW->slSetSampleValue(llBoxValue);
    QCOMPARE(poDialog->poSliderPW->value(), lSliderExpected);
    // In all rows the new position differs from the one reached above. That is needed, because
    // setValue emits nothing when the value stays the same and the box would then not be updated.
    poDialog->poSliderPW->setValue(lSliderSet);
    QCOMPARE(qlonglong(poDialog->poComboSpinBoxPW->llGetValue()), llBoxExpected);
}

// Each block opens a dialog of its own, because the change flag and the lock distance belong to
// the dialog and would carry over from one case to the next.
void QVX_DlgSelectTriggerTest::setupChangedAndCancel()
{
    CardFixture oCard;
    oCard.poChannel->vSetTrigMode(0x20);
    oCard.poChannel->vSetRawTrigLevel0(400);
    oCard.poChannel->vSetRawTrigLevel1(-300);
    {
        // Toggling "Update Directly" alone is no change.
        auto poDialog = oCard.poOpen();
        // Cancel is enabled on opening whatever the flag says. Toggling "Update Directly" is what
        // ties it to the flag, so the two checks after this one find it disabled.
        QVERIFY(poDialog->poButtonCancel->isEnabled());
        poDialog->poCheckBoxUpdate->setChecked(true);
        QVERIFY(!poDialog->poButtonCancel->isEnabled());
        poDialog->poCheckBoxUpdate->setChecked(false);
        QVERIFY(!poDialog->poButtonCancel->isEnabled());
    }
    {
        // "Lock Levels" before any press locks at distance 0: both sliders move together.
        auto poDialog = oCard.poOpen();
        poDialog->poCheckBoxLockLevel->setChecked(true);
        poDialog->poSliderLvl0->setValue(500);
        QCOMPARE(poDialog->poSliderLvl1->value(), 500);
    }
    {
        // A press without a move is a change and takes the distance.
        auto poDialog = oCard.poOpen();
        QSignalSpy oChanged(poDialog.get(), &QVX_DlgSelectTriggerBase::sigSetupChanged);
        // setSliderDown makes QAbstractSlider emit its pressed and released signals without any
        // change of value, like a click on the handle. The pair must count as one change.
        poDialog->poSliderLvl0->setSliderDown(true);
        poDialog->poSliderLvl0->setSliderDown(false);
        QCOMPARE(oChanged.count(), 1);
        QVERIFY(poDialog->poButtonCancel->isEnabled());
        poDialog->poCheckBoxLockLevel->setChecked(true);
        poDialog->poSliderLvl0->setValue(600);
        // The press took the distance 400 - (-300) = 700, so level 1 follows level 0 from 600 to
        // -100.
        QCOMPARE(poDialog->poSliderLvl1->value(), 600 - 700);
    }
}

void QVX_DlgSelectTriggerTest::userChangesCount_data()
{
    QTest::addColumn<bool>("bExternal");
    QTest::addColumn<QString>("sControl");
    // Seven controls are tried on both dialogs, which gives 14 rows. The two rows added below
    // exist for the external dialog only. The control names must match the strings compared in
    // userChangesCount, since a name without a branch there would move nothing and fail.
    for (bool bExternal : {false, true}) {
        const char *pszDialog = bExternal ? "external" : "channel";
        for (const char *pszControl : {"mode button", "level 0 slider", "level 1 box", "pulse width slider",
                                       "group list", "pulse width unit", "pulse width box"})
            QTest::newRow(qPrintable(QString("%1: %2").arg(pszDialog, pszControl))) << bExternal << pszControl;
    }
    QTest::newRow("external: pulse width step") << true << "pulse width step";
    QTest::newRow("external: termination list") << true << "termination list";
}

// Showing the stored setup is no change; each control the user moves is one.
void QVX_DlgSelectTriggerTest::userChangesCount()
{
    QFETCH(bool, bExternal);
    QFETCH(QString, sControl);
    CardFixture oCard;
    // Mode 0x20 uses both levels, so the level 1 box is in play for both dialogs. The external
    // source gets the same mode below.
    oCard.poChannel->vSetTrigMode(0x20);
    oCard.poChannel->vSetRawTrigLevel0(400);
    oCard.poChannel->vSetRawTrigLevel1(-300);
    vSetUpSource(oCard.poTrig, 0x1 | 0x2 | 0x20, 0x80 | 0x1, -5000, 5000, 10);
    oCard.poTrig->vSetExtMode(0, 0x20);
    std::unique_ptr<QVX_DlgSelectTriggerBase> poDialog;
    if (bExternal)
        poDialog = poOpenExt(oCard, true);
    else
        poDialog = oCard.poOpen();
    // Cancel follows the change flag once "Update Directly" has been toggled.
    auto bCancelAfterToggle = [&poDialog]() {
        poDialog->poCheckBoxUpdate->setChecked(true);
        poDialog->poCheckBoxUpdate->setChecked(false);
        return poDialog->poButtonCancel->isEnabled();
    };
    // Proves that filling the dialog from the stored setup has raised no change. It also leaves
    // Cancel disabled, so the same check at the end can succeed only through the control moved in
    // between. The spy is created afterwards and counts that control alone.
    QVERIFY(!bCancelAfterToggle());
    QSignalSpy oChanged(poDialog.get(), &QVX_DlgSelectTriggerBase::sigSetupChanged);

    if (sControl == "mode button") {
        poDialog->poRadioButtonStdPos->click();
    } else if (sControl == "level 0 slider") {
        poDialog->poSliderLvl0->setValue(poDialog->poSliderLvl0->value() + 100);
    } else if (sControl == "level 1 box") {
        poDialog->poSpinBoxLvl1->setValue(poDialog->poSpinBoxLvl1->value() - 50.0);
    } else if (sControl == "pulse width slider") {
        poDialog->poSliderPW->setValue(poDialog->poSliderPW->value() + 1);
    } else if (sControl == "group list") {
        // activated is emitted by hand because QComboBox sends it for a choice made by the user,
        // not for setCurrentIndex. The other emitted signals below likewise stand in for an action
        // inside a composite control.
        Q_EMIT poDialog->poComboBoxSelectGroup->activated(0);
    } else if (sControl == "pulse width unit") {
        Q_EMIT poDialog->poSplitButton->sigStateChanged(1);
    } else if (sControl == "pulse width box") {
        Q_EMIT poDialog->poComboSpinBoxPW->sigModusChanged(1);
    } else if (sControl == "pulse width step") {
        Q_EMIT poDialog->poComboSpinBoxPW->sigMemsizeIncreased(10, 0);
    } else if (sControl == "termination list") {
        Q_EMIT poDialog->poComboBoxTermination->activated(0);
    }
    // At least one and not exactly one, since moving one control may adjust others that report as
    // well.
    QVERIFY2(oChanged.count() >= 1, qPrintable(sControl));
    QVERIFY(bCancelAfterToggle());
}

void QVX_DlgSelectTriggerTest::channelCapabilities_data()
{
    // dwModes is what the channel can do and dwStored the mode it has on opening. lComboIndex is a
    // position in lsGroups, or -1 when the page of the stored mode has no entry in the list.
    QTest::addColumn<uint>("dwModes");
    QTest::addColumn<uint>("dwStored");
    QTest::addColumn<QStringList>("lsGroups");
    QTest::addColumn<int>("lComboIndex");
    QTest::addColumn<QStringList>("lsButtons");

    QTest::newRow("edges only")
        << 0x3u << 0x1u << QStringList{"Standard"} << 0
        << QStringList{"poRadioButtonStdNeg", "poRadioButtonStdPos"};
    // The spike button lives on the Steepness page, yet this mode alone does not bring the entry.
    // The dialog must still show that page with the button checked, so the list has nothing to
    // select.
    QTest::newRow("spike without steepness: no Steepness item, no selection")
        << (0x1u | 0x200u) << 0x200u << QStringList{"Standard"} << -1
        << QStringList{"poRadioButtonSpike", "poRadioButtonStdPos"};
    // The pulse width bit multiplies what is there: long and short for each edge, and long and
    // short for inside and outside the window. The negative pulse buttons appear although only the
    // positive edge 0x1 is available, while the plain negative edge stays hidden.
    QTest::newRow("pulse width and windows")
        << (0x1u | 0x20u | 0x4000000u) << 0x4000020u
        << QStringList{"Standard", "Pulsewidth", "Windows and Pulsewidth"} << 2
        << QStringList{"poRadioButtonPulseLongNeg", "poRadioButtonPulseLongPos", "poRadioButtonPulseShortNeg",
                       "poRadioButtonPulseShortPos", "poRadioButtonStdPos", "poRadioButtonStdWinEnter",
                       "poRadioButtonWinLongInner", "poRadioButtonWinLongOuter", "poRadioButtonWinShortInner",
                       "poRadioButtonWinShortOuter"};
    // Only 0x80 is available, so the outer window button is absent from the expected list.
    // channelCapabilities checks separately that it is still registered in the button group.
    QTest::newRow("inner window brings outer into the group, hidden")
        << (0x1u | 0x80u | 0x20000000u) << 0x20000001u << QStringList{"Standard", "Hysteresis"} << 1
        << QStringList{"poRadioButtonHighHyst", "poRadioButtonLowHyst", "poRadioButtonNegHyst",
                       "poRadioButtonPosHyst", "poRadioButtonReArmNegHyst", "poRadioButtonReArmPosHyst",
                       "poRadioButtonStdPos", "poRadioButtonStdWinInner"};
}

void QVX_DlgSelectTriggerTest::channelCapabilities()
{
    QFETCH(uint, dwModes);
    QFETCH(uint, dwStored);
    QFETCH(QStringList, lsGroups);
    QFETCH(int, lComboIndex);
    QFETCH(QStringList, lsButtons);

    CardFixture oCard(dwModes);
    oCard.poChannel->vSetTrigMode(dwStored);
    auto poDialog = oCard.poOpen();
    QCOMPARE(lsComboTexts(poDialog->poComboBoxSelectGroup), lsGroups);
    QCOMPARE(poDialog->poComboBoxSelectGroup->currentIndex(), lComboIndex);
    QCOMPARE(lsVisibleButtons(*poDialog), lsButtons);
    // The id is the complete stored mode including its high bits, for example 0x20000001. The
    // button is tested for null first, as button() returns null for an unknown id.
    QAbstractButton *poStored = poDialog->poModeGroup()->button(int(dwStored));
    QVERIFY(poStored && poStored->isChecked());
    // The page in front is checked by the button's parent and not through the list, which also
    // covers the spike row where the list has no selection.
    QCOMPARE(poStored->parentWidget(), poDialog->poStackedWidgetGroup->currentWidget());
    // The settings box and the TTL picture come into play for external sources; a channel dialog
    // must keep both hidden.
    QVERIFY(poDialog->poGroupBoxSettings->isHidden());
    QVERIFY(poDialog->poTTLTrigInfoDisplay->isHidden());
    if (dwModes & 0x80)
        QVERIFY(poDialog->poModeGroup()->button(0x100));
}

void QVX_DlgSelectTriggerTest::channelLevelConversion_data()
{
    QTest::addColumn<int>("lOffset");   // µV
    QTest::addColumn<int>("lSlider");   // raw step the user moves to
    QTest::addColumn<double>("dTyped"); // mV typed afterwards
    QTest::addColumn<int>("lRawTyped"); // raw step the typed value snaps to

    // Step 2000 / 16384 = 0.1220703125 mV. raw = round((offset / 1000 + mV) / step).
    QTest::newRow("no offset") << 0 << 2048 << 250.0 << 2048;            // 250 / 0.1220703125 = 2048
    QTest::newRow("offset 1.5 mV") << 1500 << 100 << 250.0 << 2060;      // 251.5 / step = 2060.3
    QTest::newRow("negative offset, negative level") << -2000 << -5 << -100.0 << -836; // -102 / step = -835.6
    // 0.07 mV is 0.57 of a step and goes up to 1. The next row mirrors it: -0.57 goes to -1,
    // whereas cutting off the fraction would give 0 in both.
    QTest::newRow("nearest step") << 0 << 0 << 0.07 << 1;
    QTest::newRow("nearest step below zero") << 0 << 0 << -0.07 << -1;
}

void QVX_DlgSelectTriggerTest::channelLevelConversion()
{
    QFETCH(int, lOffset);
    QFETCH(int, lSlider);
    QFETCH(double, dTyped);
    QFETCH(int, lRawTyped);

    const double dStep = 2000.0 / 16384.0;
    CardFixture oCard;
    oCard.poChannel->vSetOffset(lOffset);
    oCard.poChannel->vSetTrigMode(0x1);
    auto poDialog = oCard.poOpen();
    QCOMPARE(poDialog->dGetLevelStep(), dStep);
    // Box range: ± H steps less the offset, both extreme positions shown exactly.
    QCOMPARE(poDialog->poSpinBoxLvl0->minimum(), poDialog->poSpinBoxLvl0->valueFromText(
                                                      poDialog->poSpinBoxLvl0->textFromValue(
                                                          dMilliVolt(-8191, dStep, lOffset))));
    // The end position is half of the level count, 16382 / 2 = 8191. Without an offset that is
    // 8191 * 0.1220703125 = 999.878 mV, just inside the range of 1000 mV.
    poDialog->poSliderLvl0->setValue(-8191);
    QCOMPARE(poDialog->poSpinBoxLvl0->value(), poDialog->poSpinBoxLvl0->minimum());
    poDialog->poSliderLvl0->setValue(8191);
    QCOMPARE(poDialog->poSpinBoxLvl0->value(), poDialog->poSpinBoxLvl0->maximum());
    // The tolerance is half a unit in the third decimal, the most that rounding in the box can
    // add.
    QVERIFY(qAbs(poDialog->poSpinBoxLvl0->maximum() - dMilliVolt(8191, dStep, lOffset)) < 0.0005);

    poDialog->poSliderLvl0->setValue(lSlider);
    QVERIFY(qAbs(poDialog->poSpinBoxLvl0->value() - dMilliVolt(lSlider, dStep, lOffset)) < 0.0005);
    // Setting the box moves the slider to the nearest raw step, and the box is then set back from
    // that step. For 250 mV with 1.5 mV offset it ends at about 249.965.
    poDialog->poSpinBoxLvl0->setValue(dTyped);
    QCOMPARE(poDialog->poSliderLvl0->value(), lRawTyped);
    // The box snaps to the raw step.
    QVERIFY(qAbs(poDialog->poSpinBoxLvl0->value() - dMilliVolt(lRawTyped, dStep, lOffset)) < 0.0005);
    poDialog->poButtonOk->click();
    QCOMPARE(poDialog->result(), int(QDialog::Accepted));
    // What is stored is the raw step and not the rounded mV of the box. This is why reading the
    // level back can be held to a tolerance of 1e-9 below.
    QCOMPARE(oCard.poChannel->lGetTrigLevel0(), lRawTyped);
    QCOMPARE(oCard.poCopy->lGetTrigLevel0(), lRawTyped);
    QCOMPARE(oCard.poChannel->dwGetTrigMode(), 0x1u);
    // The channel reads the same mV back.
    QVERIFY(qAbs(oCard.poChannel->dGetTrigLevel0() - dMilliVolt(lRawTyped, dStep, lOffset)) < 1e-9);
}

void QVX_DlgSelectTriggerTest::channelLevelsPushAndLock()
{
    CardFixture oCard;
    oCard.poChannel->vSetTrigMode(0x20);
    oCard.poChannel->vSetRawTrigLevel0(400);
    oCard.poChannel->vSetRawTrigLevel1(-300);
    auto poDialog = oCard.poOpen();
    QSlider *poLvl0 = poDialog->poSliderLvl0, *poLvl1 = poDialog->poSliderLvl1;
    QCOMPARE(poLvl0->value(), 400);
    QCOMPARE(poLvl1->value(), -300);
    // Level 0 moved onto level 1 pushes it one step below.
    poLvl0->setValue(-300);
    // Unlocked window levels must keep level 0 above level 1. The slider the user moves keeps its
    // place and the other one gives way by one raw step.
    QCOMPARE(poLvl1->value(), -301);
    // Level 1 moved onto level 0 pushes level 0 one step above.
    poLvl1->setValue(-300);
    QCOMPARE(poLvl0->value(), -299);
    // At the bottom: level 0 stays at minimum + 1, level 1 at the minimum.
    poLvl0->setValue(-8191);
    // At minimum level 0 would push level 1 to -8192, outside the range, so here the moved slider
    // gives way itself.
    QCOMPARE(poLvl0->value(), -8190);
    QCOMPARE(poLvl1->value(), -8191);
    // At the top: level 1 stays at maximum - 1.
    poLvl1->setValue(8191);
    QCOMPARE(poLvl0->value(), 8191);
    QCOMPARE(poLvl1->value(), 8190);
    // Locked at the pressed distance; at the range end both stop.
    poLvl0->setValue(100);
    // Level 0 has just pushed level 1 to 99. Setting it to -100 makes the distance 200, and the
    // press that follows records this distance for the lock.
    poLvl1->setValue(-100);
    poLvl0->setSliderDown(true);
    poLvl0->setSliderDown(false);
    poDialog->poCheckBoxLockLevel->setChecked(true);
    poLvl0->setValue(1000);
    QCOMPARE(poLvl1->value(), 800);
    poLvl0->setValue(-8100);
    // The lock would put level 1 at -8100 - 200 = -8300. It stops at -8191 instead, and level 0 is
    // held at -7991 so that the distance of 200 survives.
    QCOMPARE(poLvl0->value(), -8191 + 200);
    QCOMPARE(poLvl1->value(), -8191);
    // The boxes follow both sliders.
    const double dStep = 2000.0 / 16384.0;
    QVERIFY(qAbs(poDialog->poSpinBoxLvl1->value() - (-8191 * dStep)) < 0.0005);
    QVERIFY(qAbs(poDialog->poSpinBoxLvl0->value() - (-7991 * dStep)) < 0.0005);
}

void QVX_DlgSelectTriggerTest::channelSpikeLimits()
{
    CardFixture oCard;
    oCard.poChannel->vSetTrigMode(0x1);
    auto poDialog = oCard.poOpen();
    // The levels are set in an edge mode, before the spike limits apply. The press then records
    // the distance 100 - 0 = 100, which the lock keeps using after the change of mode.
    poDialog->poSliderLvl0->setValue(100);
    poDialog->poSliderLvl1->setValue(0);
    poDialog->poSliderLvl0->setSliderDown(true);
    poDialog->poSliderLvl0->setSliderDown(false);
    poDialog->poCheckBoxLockLevel->setChecked(true);
    poDialog->poRadioButtonSteepPos->click();
    poDialog->poRadioButtonSpike->click();
    // In spike mode the user can no longer change the lock or type a difference, although both
    // levels stay adjustable.
    QVERIFY(!poDialog->poCheckBoxLockLevel->isEnabled());
    QVERIFY(!poDialog->poLineEditLvlDelta->isEnabled());
    QVERIFY(poDialog->poSliderLvl1->isEnabled());
    // The earlier lock (pressed at 100 against 0) still holds.
    poDialog->poSliderLvl0->setValue(50);
    // The recorded distance gives 50 - 100 = -50, which also satisfies the spike limits.
    QCOMPARE(poDialog->poSliderLvl1->value(), -50);
    // The check box is disabled at this point, but setChecked works regardless. The lock has to go
    // because it would move the other level along in the checks below.
    poDialog->poCheckBoxLockLevel->setChecked(false);
    // Level 0 not below 0, level 1 not above 0, on the sliders and in the boxes.
    poDialog->poSliderLvl0->setValue(-50);
    QCOMPARE(poDialog->poSliderLvl0->value(), 0);
    poDialog->poSliderLvl1->setValue(50);
    QCOMPARE(poDialog->poSliderLvl1->value(), 0);
    // The box is limited as well as the slider: -10 mV must come out as 0 and not merely leave the
    // slider behind. Level 1 is the mirror case with +10 mV.
    poDialog->poSpinBoxLvl0->setValue(-10.0);
    QCOMPARE(poDialog->poSpinBoxLvl0->value(), 0.0);
    poDialog->poSpinBoxLvl1->setValue(10.0);
    QCOMPARE(poDialog->poSpinBoxLvl1->value(), 0.0);
    // No pushing in spike mode: both may stand at 0.
    QCOMPARE(poDialog->poSliderLvl0->value(), 0);
    QCOMPARE(poDialog->poSliderLvl1->value(), 0);
}

void QVX_DlgSelectTriggerTest::channelDifferencePrecision_data()
{
    QTest::addColumn<uint>("dwLevelCount");
    QTest::addColumn<QString>("sDelta");
    // 2000 / (4998 + 2) = 0.4 mV and 2000 / (3998 + 2) = 0.5 mV; levels 10 and 0.
    QTest::newRow("0.4 mV: 4 decimals") << 4998u << "4.0000 mV";
    QTest::newRow("0.5 mV: 3 decimals") << 3998u << "5.000 mV";
}

void QVX_DlgSelectTriggerTest::channelDifferencePrecision()
{
    QFETCH(uint, dwLevelCount);
    QFETCH(QString, sDelta);
    CardFixture oCard(kAllChannelModes, dwLevelCount);
    oCard.poChannel->vSetTrigMode(0x20);
    // Level 0 starts at raw 20, so typing raw 10 is a real change and the difference has to be
    // worked out again.
    oCard.poChannel->vSetRawTrigLevel0(20);
    oCard.poChannel->vSetRawTrigLevel1(0);
    auto poDialog = oCard.poOpen();
    // The typed value is 10 * 0.4 = 4 mV or 10 * 0.5 = 5 mV. Against level 1 at 0 it is also the
    // difference shown, so the rows differ in nothing but step and decimals.
    poDialog->poSpinBoxLvl0->setValue(10 * poDialog->dGetLevelStep());
    QCOMPARE(poDialog->poSliderLvl0->value(), 10);
    QCOMPARE(poDialog->poLineEditLvlDelta->text(), sDelta);
}

void QVX_DlgSelectTriggerTest::channelOkByStyle_data()
{
    // The styles are compared by number: 1000 and 1001 must both end as 1001 with this channel as
    // the source, whereas 1002 leaves the choice of sources alone.
    QTest::addColumn<uint>("dwStyle");
    QTest::addColumn<bool>("bBecomesSource");
    QTest::newRow("software: becomes the single source") << 1000u << true;
    QTest::newRow("single: becomes the single source") << 1001u << true;
    QTest::newRow("AND/OR selection: style and masks kept") << 1002u << false;
}

void QVX_DlgSelectTriggerTest::channelOkByStyle()
{
    QFETCH(uint, dwStyle);
    QFETCH(bool, bBecomesSource);
    CardFixture oCard(kAllChannelModes, 16382, 0, 2);
    // Index 3 makes the channel's bit 1 << 3 = 0x8. It overlaps neither of the masks 0x10 and 0x1
    // filled in below, so old and new sources cannot be confused.
    oCard.poChannel->vSetChannelIndex(3);
    oCard.poChannel->vSetTrigMode(0x1);
    QVX_SettingTrigger *poOther = oCard.poSettings->poGetTriggerSetting(1);
    // Both cards start with occupied masks, so clearing them and keeping them lead to visibly
    // different results.
    for (QVX_SettingTrigger *poTrig : {oCard.poTrig, poOther}) {
        poTrig->dwTrigStyle = dwStyle;
        poTrig->dwTrigOR = 0x2;
        poTrig->adwChTrigOR[0] = 0x10;
        poTrig->adwChTrigAND[0] = 0x1;
    }
    auto poDialog = oCard.poOpen();
    poDialog->poRadioButtonStdNeg->click();
    poDialog->poButtonOk->click();
    QCOMPARE(oCard.poChannel->dwGetTrigMode(), 0x2u);
    if (bBecomesSource) {
        QCOMPARE(oCard.poTrig->dwTrigStyle, 1001u);
        QCOMPARE(poOther->dwTrigStyle, 1001u);
        // The mask is replaced and not extended: the earlier 0x10 is gone.
        QCOMPARE(oCard.poTrig->adwChTrigOR[0], 0x8u);
        QCOMPARE(oCard.poTrig->adwChTrigAND[0], 0u);
        QCOMPARE(oCard.poTrig->dwTrigOR, 0u);
        // A single source applies across the cards, so the second card must lose its channel bit
        // although the dialog was opened for a channel of the first.
        QCOMPARE(poOther->adwChTrigOR[0], 0u);
    } else {
        for (QVX_SettingTrigger *poTrig : {oCard.poTrig, poOther}) {
            QCOMPARE(poTrig->dwTrigStyle, 1002u);
            QCOMPARE(poTrig->dwTrigOR, 0x2u);
            QCOMPARE(poTrig->adwChTrigOR[0], 0x10u);
            QCOMPARE(poTrig->adwChTrigAND[0], 0x1u);
        }
    }
}

void QVX_DlgSelectTriggerTest::channelIndividualPulseWidth()
{
    // The path flag gives the channel a pulse width of its own. The dialog must then read and
    // write the channel and leave the card's value alone.
    CardFixture oCard(kAllChannelModes, 16382, KRVM_AI_INDIVPULSEWIDTH);
    oCard.poChannel->vSetTrigMode(0x4000001);
    oCard.poChannel->vSetPulseWidth(50);
    auto poDialog = oCard.poOpen();
    // The box shows the channel's 50 and not the card's 100. The slider limits are also the
    // channel's, 4 to 1000, in place of the card's 2 to 65535.
    QCOMPARE(qlonglong(poDialog->poComboSpinBoxPW->llGetValue()), 50LL);
    QCOMPARE(poDialog->poSliderPW->minimum(), 4);
    QCOMPARE(poDialog->poSliderPW->maximum(), 1000);
    poDialog->poSliderPW->setValue(700);
    poDialog->poButtonOk->click();
    QCOMPARE(oCard.poChannel->qwGetPulseWidth(), 700ull);
    QCOMPARE(oCard.poCopy->qwGetPulseWidth(), 700ull);
    QCOMPARE(oCard.poTrig->qwPulseWidth, 100ull);

    // One pulse width for the card: the card's setting, clamped to its maximum.
    CardFixture oShared;
    oShared.poChannel->vSetTrigMode(0x4000001);
    // Remembered so that the end of the test can prove OK left the channel's own width untouched.
    const quint64 qwChannelWidth = oShared.poChannel->qwGetPulseWidth();
    auto poShared = oShared.poOpen();
    // 30000 lies above the 1000 allowed for the individual width but within the card's 65535, so
    // the result also shows which limits are in force.
    poShared->poComboSpinBoxPW->slSetSampleValue(30000);
    poShared->poButtonOk->click();
    QCOMPARE(oShared.poTrig->qwPulseWidth, 30000ull);
    QCOMPARE(quint64(oShared.poChannel->qwGetPulseWidth()), qwChannelWidth);
}

void QVX_DlgSelectTriggerTest::channelModesWithoutLevelsKeepThem()
{
    // A stored pulse-stretch mode: the stored levels are shown, and OK after a
    // switch to a level-0 mode writes level 0 and keeps level 1.
    CardFixture oCard;
    oCard.poChannel->vSetTrigMode(0x10000001);
    oCard.poChannel->vSetRawTrigLevel0(1234);
    oCard.poChannel->vSetRawTrigLevel1(-777);
    {
        // The dialog lives in a block of its own; the ones after it are opened once the stored
        // mode has been changed, so each reads the channel afresh.
        auto poDialog = oCard.poOpen();
        QCOMPARE(poDialog->poSliderLvl0->value(), 1234);
        QCOMPARE(poDialog->poSliderLvl1->value(), -777);
        QVERIFY(poDialog->poModeGroup()->button(0x10000001)->isChecked());
        poDialog->poButtonOk->click();
        QCOMPARE(oCard.poChannel->lGetTrigLevel0(), 1234);
        QCOMPARE(oCard.poChannel->lGetTrigLevel1(), -777);
        QCOMPARE(oCard.poChannel->dwGetTrigMode(), 0x10000001u);
    }
    // A mode the dialog does not know: nothing level-related written.
    oCard.poChannel->vSetTrigMode(0x400);
    {
        auto poDialog = oCard.poOpen();
        // No button matches 0x400, so no mode is selected and the level controls stay off. OK must
        // then leave 1234 and -777 alone.
        QVERIFY(!poDialog->poSliderLvl0->isEnabled());
        poDialog->poButtonOk->click();
        QCOMPARE(oCard.poChannel->lGetTrigLevel0(), 1234);
        QCOMPARE(oCard.poChannel->lGetTrigLevel1(), -777);
    }
    // An edge mode uses level 0 only: level 1 stays as stored.
    oCard.poChannel->vSetTrigMode(0x1);
    {
        auto poDialog = oCard.poOpen();
        // Level 1 holds -777, above this new value. In an edge mode level 0 may pass below it
        // without pushing it away.
        poDialog->poSliderLvl0->setValue(-2000);
        poDialog->poButtonOk->click();
        QCOMPARE(oCard.poChannel->lGetTrigLevel0(), -2000);
        QCOMPARE(oCard.poChannel->lGetTrigLevel1(), -777);
    }
}

void QVX_DlgSelectTriggerTest::channelWithoutLevelStep()
{
    // A channel whose range is not read yet: no level step, no level controls,
    // and OK writes no level.
    CardFixture oCard(kAllChannelModes, 16382);
    ST_QVXE_AIINFO stEmpty;
    // Everything not set below is zero, including the range. The level count keeps its usual
    // value, so the missing step comes from the range and not from the count.
    std::memset(&stEmpty, 0, sizeof stEmpty);
    stEmpty.dwAvailTrigModesOR = kAllChannelModes;
    stEmpty.dwTrLevelCount = 16382;
    oCard.poChannel->vSetInfo(stEmpty);
    oCard.poChannel->vSetTrigMode(0x20);
    oCard.poChannel->vSetRawTrigLevel0(55);
    oCard.poChannel->vSetRawTrigLevel1(-55);
    auto poDialog = oCard.poOpen();
    QCOMPARE(poDialog->dGetLevelStep(), 0.0);
    // The casts give the list one element type, which a braced list in a range-based for loop
    // needs.
    for (QWidget *poWidget : {static_cast<QWidget *>(poDialog->poSliderLvl0), static_cast<QWidget *>(poDialog->poSpinBoxLvl1),
                              static_cast<QWidget *>(poDialog->poCheckBoxLockLevel)})
        QVERIFY(!poWidget->isEnabled());
    // Changes from one window mode to another that also uses both levels. The new mode must be
    // stored, while the levels 55 and -55 stay because there is no step to convert with.
    poDialog->poRadioButtonStdWinLeave->click();
    poDialog->poButtonOk->click();
    QCOMPARE(oCard.poChannel->dwGetTrigMode(), 0x40u);
    QCOMPARE(oCard.poChannel->lGetTrigLevel0(), 55);
    QCOMPARE(oCard.poChannel->lGetTrigLevel1(), -55);
}

void QVX_DlgSelectTriggerTest::channelCustomUnit()
{
    // ±1000 mV shown as 0..100 bar: 1 mV = 0.05 bar, offset 0.
    CardFixture oCard;
    ChannelUnitScaling *poScaling = oCard.poChannel->poGetUnitScaling();
    // Ends the test here if there is no scaling object, before the lines below use the pointer.
    QVERIFY(poScaling);
    poScaling->sUnit = "bar";
    // The base limits are in mV and the custom ones in bar: 2000 mV spread over 100 bar gives the
    // 0.05 bar per mV, and -1000 mV becomes 0 bar.
    poScaling->dAmplMaxBase = 1000;
    poScaling->dAmplMinBase = -1000;
    poScaling->dAmplMaxCustom = 100;
    poScaling->dAmplMinCustom = 0;
    poScaling->bUnitValid = true;
    oCard.poChannel->vSetTrigMode(0x1);
    auto poDialog = oCard.poOpen();
    QCOMPARE(poDialog->poSpinBoxLvl0->suffix(), QString(" bar"));
    QVERIFY(poDialog->poSpinBoxLvl0->toolTip().endsWith("bar"));
    // One click of the box is one raw step in the shown unit: 0.1220703125 mV * 0.05 = about
    // 0.0061 bar.
    QVERIFY(qAbs(poDialog->poSpinBoxLvl0->singleStep() - 2000.0 / 16384 * 100 / 2000) < 1e-9);
    poDialog->poSpinBoxLvl0->setValue(75.0); // 500 mV = raw 4096
    QCOMPARE(poDialog->poSliderLvl0->value(), 4096);
    poDialog->poButtonOk->click();
    // The unit affects the display only; the channel still stores raw steps.
    QCOMPARE(oCard.poChannel->lGetTrigLevel0(), 4096);
}

void QVX_DlgSelectTriggerTest::extSnap_data()
{
    // The slider is moved to lMoved and must end at lSnapped, a multiple of lStep in mV.
    QTest::addColumn<int>("lStep");
    QTest::addColumn<int>("lMoved");
    QTest::addColumn<int>("lSnapped");
    QTest::newRow("step 10: 14") << 10 << 14 << 10;
    QTest::newRow("step 10: 15") << 10 << 15 << 20;
    // Negative levels mirror positive ones: 15 goes to 20 and -15 to -20, both away from zero.
    QTest::newRow("step 10: -15") << 10 << -15 << -20;
    // Rounding at half a step would send 14 to 20, since 14 / 20 = 0.7. The expected 0 together
    // with 16 going to 20 puts the turning point between the two.
    QTest::newRow("step 20: 14, offset 5 not half a step") << 20 << 14 << 0;
    QTest::newRow("step 20: 16") << 20 << 16 << 20;
    QTest::newRow("step 1: any mV") << 1 << 17 << 17;
}

void QVX_DlgSelectTriggerTest::extSnap()
{
    QFETCH(int, lStep);
    QFETCH(int, lMoved);
    QFETCH(int, lSnapped);
    CardFixture oCard;
    vSetUpSource(oCard.poTrig, 0x1 | 0x2 | 0x20, 0x80, -5000, 5000, lStep);
    oCard.poTrig->vSetExtMode(0, 0x1);
    auto poDialog = poOpenExt(oCard, true);
    // For an external source the slider counts in mV, so slider, box and stored level must all
    // show the same number after snapping.
    poDialog->poSliderLvl0->setValue(lMoved);
    QCOMPARE(poDialog->poSliderLvl0->value(), lSnapped);
    QCOMPARE(poDialog->poSpinBoxLvl0->value(), double(lSnapped));
    poDialog->poButtonOk->click();
    QCOMPARE(oCard.poTrig->lGetExtLevel0(0), lSnapped);
}

void QVX_DlgSelectTriggerTest::extSourceWithoutLevels()
{
    CardFixture oCard;
    // The level range is filled in although the source offers no levels, so it is the info value 0
    // and the dialog's false flag that must keep the sliders off, not an empty range.
    vSetUpSource(oCard.poTrig, 0x1 | 0x2 | 0x8 | 0x4000000, 0x0, -5000, 5000, 10);
    oCard.poTrig->vSetExtMode(0, 0x8);
    auto poDialog = poOpenExt(oCard, false);
    QCOMPARE(poDialog->windowTitle(), QString("Extern Trigger : Trigger In"));
    QVERIFY(!poDialog->poTTLTrigInfoDisplay->isHidden());
    QVERIFY(poDialog->poAnalogCompTrigInfoDisplay->isHidden());
    QVERIFY(poDialog->poRadioButtonStdHigh->isChecked());
    QVERIFY(!poDialog->poSliderLvl0->isEnabled());
    QVERIFY(!poDialog->poSliderLvl1->isEnabled());
    QVERIFY(!poDialog->poSliderPW->isEnabled());
    QCOMPARE(lsComboTexts(poDialog->poComboBoxSelectGroup), (QStringList{"Standard", "Pulsewidth"}));
    poDialog->poComboBoxSelectGroup->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, so the user's choice is completed by hand.
    Q_EMIT poDialog->poComboBoxSelectGroup->activated(1);
    // Choosing a group also selects a mode in it. That mode turns on the pulse width slider, while
    // the levels stay off as the source has none.
    QVERIFY(poDialog->poRadioButtonPulseLongPos->isChecked());
    QCOMPARE(poDialog->poStackedWidgetGroup->currentIndex(), 1);
    QVERIFY(!poDialog->poSliderLvl0->isEnabled());
    QVERIFY(poDialog->poSliderPW->isEnabled());
    QVERIFY(poDialog->poGroupBoxSettings->isHidden());
    // The window modes the source lacks are not shown.
    QVERIFY(poDialog->poRadioButtonStdWinEnter->isHidden());
    QVERIFY(poDialog->poRadioButtonPulsestretchPos->isHidden());
}

void QVX_DlgSelectTriggerTest::extTerminationAndCoupling()
{
    {
        CardFixture oCard;
        // Without the 0x1 bit there is no termination to choose, so the list is hidden and holds a
        // placeholder with nothing selected.
        vSetUpSource(oCard.poTrig, 0x3, 0x80, -1000, 1000, 1);
        oCard.poTrig->vSetSrcMode0(0, true);
        auto poDialog = poOpenExt(oCard, true);
        QVERIFY(poDialog->poComboBoxTermination->isHidden());
        QVERIFY(poDialog->poLabelTermination->isHidden());
        QCOMPARE(lsComboTexts(poDialog->poComboBoxTermination), QStringList{" --- "});
        QCOMPARE(poDialog->poComboBoxTermination->currentIndex(), -1);
        poDialog->poButtonOk->click();
        // The flag was set before opening. OK must clear it for a source without selectable
        // termination, although the user touched nothing.
        QVERIFY(!oCard.poTrig->bIsSrcMode0(0));
    }
    {
        CardFixture oCard;
        vSetUpSource(oCard.poTrig, 0x3, 0x80 | 0x1 | 0x40, -1000, 1000, 1);
        oCard.poTrig->vSetSrcMode0(0, true);
        auto poDialog = poOpenExt(oCard, true);
        QVERIFY(!poDialog->poGroupBoxSettings->isHidden());
        QCOMPARE(lsComboTexts(poDialog->poComboBoxTermination), (QStringList{QString("50 ") + QChar(0x03A9), "Hi-Z"}));
        // The stored flag appears as the first entry, 50 ohm. Choosing Hi-Z further down must
        // therefore clear it again.
        QCOMPARE(poDialog->poComboBoxTermination->currentIndex(), 0);
        QCOMPARE(poDialog->poComboBoxCoupling->currentText(), QString("DC"));
        poDialog->poComboBoxTermination->setCurrentIndex(1);
        // The list opens on DC, and moving it to entry 0 is what must raise the second flag
        // checked after OK.
        poDialog->poComboBoxCoupling->setCurrentIndex(0);
        poDialog->poButtonOk->click();
        QVERIFY(!oCard.poTrig->bIsSrcMode0(0));
        QVERIFY(oCard.poTrig->bIsSrcMode6(0));
    }
}

void QVX_DlgSelectTriggerTest::extEqualStoredLevels()
{
    CardFixture oCard;
    // The step of 10 matters here: two equal levels are separated by one step of the source, 10
    // mV, and not by 1 mV.
    vSetUpSource(oCard.poTrig, 0x1 | 0x20, 0x80, -5000, 5000, 10);
    oCard.poTrig->vSetExtMode(0, 0x20);
    oCard.poTrig->vSetExtLevel0(0, 300);
    oCard.poTrig->vSetExtLevel1(0, 300);
    auto poDialog = poOpenExt(oCard, true);
    QCOMPARE(poDialog->poSliderLvl0->value(), 300);
    // Level 0 keeps the stored 300 and level 1 gives way to 290, the same order that pushing keeps
    // for a channel.
    QCOMPARE(poDialog->poSliderLvl1->value(), 290);
    QCOMPARE(poDialog->poLineEditLvlDelta->text(), QString("10.000 mV"));
    QVERIFY(poDialog->poSliderLvl1->isEnabled());
    poDialog->poButtonOk->click();
    // The separated value is written even though the user changed nothing, so OK alone turns a
    // stored 300 / 300 into 300 / 290.
    QCOMPARE(oCard.poTrig->lGetExtLevel1(0), 290);
}

void QVX_DlgSelectTriggerTest::extOkByStyle()
{
    // Style 1001 is left alone here, unlike in the channel dialog, where it also makes the channel
    // the source. Style 1000 does switch over to this source. The fixture is rebuilt for each
    // style, so the second pass does not see what the first one wrote.
    for (uint32_t dwStyle : {1001u, 1000u}) {
        CardFixture oCard(kAllChannelModes, 16382, 0, 2);
        vSetUpSource(oCard.poTrig, 0x3, 0x80, -1000, 1000, 1);
        QVX_SettingTrigger *poOther = oCard.poSettings->poGetTriggerSetting(1);
        for (QVX_SettingTrigger *poTrig : {oCard.poTrig, poOther}) {
            poTrig->dwTrigStyle = dwStyle;
            // The preset 0x1 differs from the source's own bit 0x2, so it is visible whether the
            // mask was kept or replaced.
            poTrig->dwTrigOR = 0x1;
            poTrig->adwChTrigOR[0] = 0x4;
        }
        oCard.poTrig->vSetSrcTrigOut(0, true);
        auto poDialog = poOpenExt(oCard, true);
        poDialog->poRadioButtonStdNeg->click();
        poDialog->poSliderLvl0->setValue(-250);
        poDialog->poButtonOk->click();
        // Mode and level are written for both styles; the style decides only what happens to the
        // choice of source.
        QCOMPARE(oCard.poTrig->dwGetExtMode(0), 0x2u);
        QCOMPARE(oCard.poTrig->lGetExtLevel0(0), -250);
        if (dwStyle == 1001u) {
            QCOMPARE(oCard.poTrig->dwTrigOR, 0x1u);
            QCOMPARE(oCard.poTrig->adwChTrigOR[0], 0x4u);
            QCOMPARE(poOther->adwChTrigOR[0], 0x4u);
            QVERIFY(oCard.poTrig->bIsSrcTrigOut(0));
        } else {
            QCOMPARE(oCard.poTrig->dwTrigStyle, 1001u);
            QCOMPARE(poOther->dwTrigStyle, 1001u);
            QCOMPARE(oCard.poTrig->dwTrigOR, 0x2u);
            QCOMPARE(oCard.poTrig->adwChTrigOR[0], 0u);
            QCOMPARE(poOther->dwTrigOR, 0u);
            // Becoming the single source also ends the use as trigger output that was set before
            // the dialog was opened.
            QVERIFY(!oCard.poTrig->bIsSrcTrigOut(0));
        }
    }
}

void QVX_DlgSelectTriggerTest::updateDirectlyWritesAtOnce()
{
    CardFixture oCard;
    oCard.poChannel->vSetTrigMode(0x1);
    auto poDialog = oCard.poOpen();
    QSignalSpy oUpdates(poDialog.get(), &QVX_DlgSelectTriggerBase::sigUpdateTrigSettings);
    // Switched on before anything is changed, so both following changes must reach the channel
    // without OK.
    poDialog->poCheckBoxUpdate->setChecked(true);
    poDialog->poRadioButtonStdNeg->click();
    QCOMPARE(oCard.poChannel->dwGetTrigMode(), 0x2u);
    poDialog->poSliderLvl0->setValue(321);
    QCOMPARE(oCard.poChannel->lGetTrigLevel0(), 321);
    // One signal for the mode and one for the level is the minimum; a change may cause more.
    QVERIFY(oUpdates.count() >= 2);
    // Cancel keeps what was written; OK writes without the signal.
    const int lBefore = oUpdates.count();
    poDialog->poButtonOk->click();
    // Compared with the count taken just before the click, so the test does not depend on how many
    // updates the earlier changes caused.
    QCOMPARE(oUpdates.count(), lBefore);
}

QTEST_MAIN(QVX_DlgSelectTriggerTest)
#include "qvxdlgselecttrigger_test.moc"
