// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger page on hand-made cards: which tabs, master controls and styles a
// mix of cards gets, the style changes with the automatic trigger and the
// pattern question, the master check and its once-only warning, where delay,
// holdoff and the automatic time-out go, the page state record, the cell
// editors of the pattern and external tables on hand-built cells, and the rows,
// clicks, header clicks and editor results of the channel and external tables.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

#include "dialogs/trigger/basedelegatetrigtable.h"
#include "widgets/choosers/comboselectbuttonbox.h"
#include "widgets/choosers/qvx_combobox.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/trigger/qvx_dlgtrigsettings.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "widgets/spinboxes/qvx_pwspinbox.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "settings/cardsettings/qvx_settingtimestamp.h"
#include "settings/devices/linkarinstrument.h"
#include "settings/devices/channelunitscaling.h"
#include <QHeaderView>
#include <cmath>
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_source/qvxe_krvm_regs.h"
#include "qvxe_source/qvxe_structs.h"
#include "widgets/choosers/splitbutton.h"
#include "dialogs/trigger/tableitem.h"
#include "dialogs/trigger/trigeditcontext.h"
#include "tests/guisupport/qvxtriggertestsupport.h"

namespace {

// These three values are both the style stored in dwTrigStyle of a card and the item data of the
// style list, so vChoose can look an entry up by the same number that a test later compares with
// the card. The software style is listed only if a card has a software source; the other two stay
// listed without it.
constexpr uint32_t kSoftware = 1000;
constexpr uint32_t kSingle = 1001;
constexpr uint32_t kMasks = 1002;

// Recipe for one card, turned into a real device by Cards. The defaults give an analog card with
// two inputs, no digital lines, a software source and one external source, and it may be trigger
// master. A test changes only the fields its case is about, so a changed default shifts the
// expectations of almost every test here.
struct CardMake
{
    uint32_t dwType = 0x2000;  // analog input
    uint32_t dwTypeCode = 0;
    int lAIChannels = 2;
    int lDILines = 0;
    // Copied to each digital line of the card, not to the analog inputs. At 0 a card with 32 lines
    // still gets no pattern tab, so this value and not the line count alone decides about that
    // tab.
    uint32_t dwLineTrigModes = 0x7;
    // Decides whether the card is offered in the master list. With two cards and one of them
    // false, the list has one entry but the master control is still shown, because its visibility
    // goes by the cards in use.
    bool bMaster = true;
    // Sets bit 0 of the card's OR source mask. Bit n of that mask stands for source n, so true
    // gives 0x3 (software and source 1) and false gives 0x2 (source 1 alone).
    bool bSoftware = true;
    uint32_t dwAvailAnd = 0x2;
    // Goes to the information word of source 0. With 0 here the page hides both the delay and the
    // holdoff controls and ignores their values, so tests that write a delay or holdoff rely on
    // this default.
    uint32_t dwSrc0Info = 0x20 | 0x200000;
};

// Cards in use with their channels (owned here; the cards only point at them).
struct Cards
{
    QVX_Settings *poSettings = nullptr;
    // One flat list over all cards, in the order of the makes. With two inputs per card, index 0
    // and 1 belong to card 0 and index 2 and 3 to card 1. The unique pointers keep the addresses
    // stable while the vector grows, which matters because the cards hold raw pointers to the
    // channels.
    std::vector<std::unique_ptr<QVX_DevAIChannel>> aoAI;
    std::vector<std::unique_ptr<QVX_DevDIChannel>> aoDI;

    // Starts by dropping the settings singleton, so nothing from an earlier test leaks in. For the
    // same reason only the fixture built last is usable: constructing a second one replaces the
    // instance the first one points to. The pages and delegates of a test must be built after it,
    // since they take poSettings.
    explicit Cards(const QList<CardMake> &oMakes)
    {
        QVX_Settings::vDeleteInstance();
        poSettings = QVX_Settings::poGetInstance();
        // Cleared by hand so that tests which expect the flag to be false or to become true start
        // from a known value.
        poSettings->m_bNoValidTriggerMode = false;
        int lCard = 0;
        for (const CardMake &oMake : oMakes) {
            auto *poCard = new QVX_Device;
            poCard->m_sTypeName = "DN2.999";
            // Consecutive serial numbers (2000, 2001, ...) keep the names of otherwise equal cards
            // apart. The page state record finds its cards by name, so equal names would make the
            // round trip test meaningless.
            poCard->m_sSerialNumber = QString::number(2000 + lCard);
            poCard->m_dwType = oMake.dwType;
            poCard->m_dwTypeCode = oMake.dwTypeCode;
            poCard->m_bSyncSystemMaskBit = oMake.bMaster;
            for (int i = 0; i < oMake.lAIChannels; ++i) {
                aoAI.emplace_back(new QVX_DevAIChannel(i));
                // The card gets the bare pointer while the unique pointer stays in aoAI, so the
                // card must never outlive this fixture. The same holds for the digital lines
                // below.
                poCard->m_voAIChannels.append(aoAI.back().get());
            }
            poCard->m_wAIChannels = static_cast<uint16_t>(oMake.lAIChannels);
            ST_QVXE_DIINFO stInfo;
            // Everything but the trigger modes is zero, so the lines have no other properties by
            // accident. One filled structure serves all lines of the card.
            std::memset(&stInfo, 0, sizeof stInfo);
            stInfo.dwAvailTrigModes = oMake.dwLineTrigModes;
            for (int i = 0; i < oMake.lDILines; ++i) {
                aoDI.emplace_back(new QVX_DevDIChannel(i));
                aoDI.back()->vSetInfo(stInfo);
                poCard->m_voDIChannels.append(aoDI.back().get());
            }
            poCard->m_wDIChannels = static_cast<uint16_t>(oMake.lDILines);
            poSettings->vAddDetectedDevice(poCard);
            poSettings->vAddDevice(poCard);
            // The trigger setting is fetched by the card's index, therefore after the card was
            // added and with lCard still unincremented. Moving the increment up would configure
            // the neighbour of the card just built.
            QVX_SettingTrigger *poTrig = poSettings->poGetTriggerSetting(static_cast<uint32_t>(lCard));
            poTrig->dwAvailOrMask = oMake.bSoftware ? 0x3 : 0x2;
            poTrig->dwAvailAndMask = oMake.dwAvailAnd;
            poTrig->adwSrcInfo[0] = oMake.dwSrc0Info;
            // The limits are far above the values the tests type (500, 64, 900) and the steps are
            // 1, so a typed value can be compared unchanged with the stored one.
            poTrig->qwTrigDelayMax = 1000000;
            poTrig->dwTrigDelayStep = 1;
            poTrig->qwTrigHoldoffMax = 1000000;
            poTrig->qwTrigHoldoffStep = 1;
            // Every card starts in the mask style, in which the OR and AND boxes and the pattern
            // table can all be used. Tests for the other styles switch with vChoose or overwrite
            // this before the page is built.
            poTrig->dwTrigStyle = kMasks;
            ++lCard;
        }
    }
    // The body runs before the members are destroyed, so the settings go first and the channels
    // their cards point at go afterwards. Deleting the instance in a member's destructor instead
    // would turn that order round.
    ~Cards() { QVX_Settings::vDeleteInstance(); }

    QVX_SettingTrigger *poTrig(uint32_t i) const { return poSettings->poGetTriggerSetting(i); }
    QVX_Device *poCard(uint32_t i) const { return poSettings->poGetDevice(i); }
};

QStringList lsTabs(const QVX_DlgTrigSettings &oPage)
{
    // Only tabs that are in the widget at the moment are counted, so comparing the whole list
    // checks presence, absence and order in one go.
    QStringList lsTitles;
    for (int i = 0; i < oPage.poTab->count(); ++i)
        lsTitles << oPage.poTab->tabText(i);
    return lsTitles;
}

QStringList lsStyles(const QVX_DlgTrigSettings &oPage)
{
    QStringList lsTexts;
    for (int i = 0; i < oPage.poComboBoxTrigMode->count(); ++i)
        lsTexts << oPage.poComboBoxTrigMode->itemText(i);
    return lsTexts;
}

// Chooses a style as the user does: the entry of the list, then activated.
void vChoose(QVX_DlgTrigSettings &oPage, uint32_t dwStyle)
{
    auto *poList = oPage.findChild<QComboBox *>("poComboBoxTrigMode");
    // The lookup goes by item data and not by text or position, because the position of a style
    // depends on whether the software style is listed: the single style is entry 1 with it and
    // entry 0 without it.
    const int lIndex = poList->findData(static_cast<int>(dwStyle));
    // In a helper this macro returns from the helper only. The test is marked as failed but its
    // remaining lines still run, so later failures in the same test can be mere consequences of a
    // style that was not in the list.
    QVERIFY(lIndex >= 0);
    // Setting the index alone emits no activated signal, since Qt reserves that one for a choice
    // by the user. Hence the explicit emission after it; the order matters so that the list
    // already shows the new entry when the page reacts.
    poList->setCurrentIndex(lIndex);
    Q_EMIT poList->activated(lIndex);
}

// Switches the analog inputs of one card. Digital lines are left alone, so a card with lines only
// is not affected. Tests use it to make a card unfit as master, which takes effect at the next
// slUpdate.
void vSetAllEnabled(QVX_Device *poCard, bool bOn)
{
    for (QVX_DevAIChannel *poChannel : poCard->m_voAIChannels)
        poChannel->vSetEnabled(bOn);
}

}  // namespace

// Needed for the test table below: QTest stores column values as variants, and with the element
// type declared Qt also handles the QList<CardMake> that the column and QFETCH use.
Q_DECLARE_METATYPE(CardMake)

class QVX_DlgTrigSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formStartsWithMasksOnAndAutoOff();
    void cardsDecideTabsMasterAndStyles_data();
    void cardsDecideTabsMasterAndStyles();
    void noCardLeavesAnEmptyDisabledStyleList();
    void storedSoftwareStyleWithoutSoftwareSourceIsInvalid();
    void softwareStyleParksTheAutomaticTrigger();
    void singleStyleLeavesThePatternTabAndAsksOnce();
    void masterMovesToACardWithEnabledChannels();
    void noMasterWarnsOnceUntilOneIsFound();
    void valuesGoToTheirCards();
    void delayAndHoldoffNotOfferedAreHiddenAndNotWritten();
    void stateRoundTripKeepsPresentCardsOnly();
    void patternMaskEditorsWriteTheMasks_data();
    void patternMaskEditorsWriteTheMasks();
    void patternMaskEditorsMoveLinesBetweenMasks();
    void patternEdgeAndModeEditorsRewriteEveryLine();
    void pulseWidthAboveMaximumIsStoredAsMaximum();
    void cellsWithoutEditor();
    void modeEditorDialogClosesEditorAndKeepsContext();
    void channelEditorsTakeTheChannelsLimits();
    void keysAndDialogRequestsReachTheirReceivers();
    void channelTableCellsAndMasks();
    void channelLevelsModesAndHeaderCopy();
    void staleClickAfterRefreshIsIgnored();
    void externTableRowsAndClicks();
    void patternTableLayoutAndTexts_data();
    void patternTableLayoutAndTexts();
    void patternTableClicksMoveLinesBetweenMasks();
    void patternTableStylesAndCards();
    void wheelStepsCells();
    void routingTableRowsAndEntries();
};

// Looks at the page before any slUpdate call, so the states checked here are those the constructor
// leaves behind.
void QVX_DlgTrigSettingsTest::formStartsWithMasksOnAndAutoOff()
{
    Cards oCards({CardMake{}});
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    QVERIFY(oPage.poCheckBoxOR->isChecked());
    QVERIFY(oPage.poCheckBoxAND->isChecked());
    QVERIFY(!oPage.poComboSpinBoxAutoTrig->isEnabled());
    QCOMPARE(oPage.objectName(), QString("DlgTrigSettings"));
    QCOMPARE(oPage.poComboBoxTrigMode->sHelpDocument, QString("triggerdialog.html"));

    // A language change sets the texts again, the remaining tabs' titles too.
    oPage.poTab->setTabText(1, "x");
    // Three kinds of text are spoiled first: a tab title, a box label and a table header.
    // Otherwise the comparison would also hold if vRetranslate did nothing.
    oPage.poCheckBoxOR->setText("y");
    oPage.poTableChannels->horizontalHeaderItem(0)->setText("z");
    oPage.vRetranslate();
    QCOMPARE(lsTabs(oPage), QStringList({"Extern", "Channels"}));
    QCOMPARE(oPage.poCheckBoxOR->text(), QString("OR Mask"));
    QCOMPARE(oPage.poTableChannels->horizontalHeaderItem(0)->text(), QString("Source"));
}

// Each row is a mix of cards and what the page must make of it. The master columns are separate on
// purpose: the control can be hidden while its list is filled, and shown while the list has a
// single entry.
void QVX_DlgTrigSettingsTest::cardsDecideTabsMasterAndStyles_data()
{
    QTest::addColumn<QList<CardMake>>("oMakes");
    QTest::addColumn<bool>("bOrSyncFlag");
    QTest::addColumn<QStringList>("lsTabTitles");
    QTest::addColumn<bool>("bMasterShown");
    QTest::addColumn<int>("lMasterEntries");
    QTest::addColumn<int>("lStyles");

    // The other recipes differ from the default, or from the digital one, in very few fields, so a
    // failing row points to the field responsible.
    CardMake oAnalog;
    CardMake oNoSoftware;
    oNoSoftware.bSoftware = false;
    CardMake oDigital;
    oDigital.dwType = 0x7100;
    oDigital.lAIChannels = 0;
    oDigital.lDILines = 32;
    // Copied after oDigital is complete, so it keeps the 32 lines and their modes. The missing
    // pattern tab in its row is therefore caused by the type alone.
    CardMake oDigital72 = oDigital;
    oDigital72.dwType = 0x7200;
    CardMake oDigitalNoModes = oDigital;
    oDigitalNoModes.dwLineTrigModes = 0;
    CardMake oGenerator;
    oGenerator.dwType = 0x6000;
    CardMake oPxi;
    oPxi.dwTypeCode = 0x9010;
    CardMake oNotMaster;
    oNotMaster.bMaster = false;

    QTest::newRow("analog card alone") << QList<CardMake>{oAnalog} << false
                                       << QStringList{"Extern", "Channels"} << false << 1 << 3;
    // Without bit 0 in the OR mask the software entry disappears and two styles remain. Tabs and
    // master control are as for the plain analog card.
    QTest::newRow("no software source") << QList<CardMake>{oNoSoftware} << false
                                        << QStringList{"Extern", "Channels"} << false << 1 << 2;
    QTest::newRow("digital card with line modes") << QList<CardMake>{oDigital} << false
                                                  << QStringList{"Extern", "Pattern"} << false << 1 << 3;
    QTest::newRow("digital family 72") << QList<CardMake>{oDigital72} << false << QStringList{"Extern"} << false << 1
                                       << 3;
    QTest::newRow("digital lines without modes") << QList<CardMake>{oDigitalNoModes} << false
                                                 << QStringList{"Extern"} << false << 1 << 3;
    QTest::newRow("generator") << QList<CardMake>{oGenerator} << false << QStringList{"Extern"} << false << 1 << 3;
    QTest::newRow("pxi card") << QList<CardMake>{oPxi} << false
                              << QStringList{"Extern", "Channels", "PXI Routing"} << false << 1 << 3;
    // Tabs are the union over all cards: the analog card brings the channels, the digital one the
    // pattern. Both may be master, so the control appears with two entries.
    QTest::newRow("two cards") << QList<CardMake>{oAnalog, oDigital} << false
                               << QStringList{"Extern", "Channels", "Pattern"} << true << 2 << 3;
    QTest::newRow("second card cannot be master") << QList<CardMake>{oAnalog, oNotMaster} << false
                                                  << QStringList{"Extern", "Channels"} << true << 1 << 3;
    // With the flag set before the page is built, the master control is hidden although two cards
    // could fill it. The list behind it still holds both entries.
    QTest::newRow("two cards with OR synchronisation") << QList<CardMake>{oAnalog, oAnalog} << true
                                                       << QStringList{"Extern", "Channels"} << false << 2 << 3;
}

void QVX_DlgTrigSettingsTest::cardsDecideTabsMasterAndStyles()
{
    QFETCH(QList<CardMake>, oMakes);
    QFETCH(bool, bOrSyncFlag);
    QFETCH(QStringList, lsTabTitles);
    QFETCH(bool, bMasterShown);
    QFETCH(int, lMasterEntries);
    QFETCH(int, lStyles);

    Cards oCards(oMakes);
    if (bOrSyncFlag)
        oCards.poSettings->poGetSettingMode()->dwFlags |= 0x1;
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    oPage.slUpdate(true);
    QCOMPARE(lsTabs(oPage), lsTabTitles);
    // The page is never shown in this test, so isVisible would be false for every control.
    // isHidden tells whether the page itself hid the control, which is the thing to check.
    QCOMPARE(!oPage.poLabelMaster->isHidden(), bMasterShown);
    QCOMPARE(!oPage.poComboBoxTrigMaster->isHidden(), bMasterShown);
    QCOMPARE(oPage.poComboBoxTrigMaster->count(), lMasterEntries);
    QCOMPARE(oPage.poComboBoxTrigMode->count(), lStyles);
    // Takes the last two entries whatever the length: with three styles mid(1), with two mid(0).
    // The count was compared before, so the offset is not negative for the rows of this table.
    QCOMPARE(lsStyles(oPage).mid(lStyles - 2),
             QStringList({"Single hardware source", "Multiple hardware sources with AND/OR"}));
    if (lsTabTitles.contains("PXI Routing"))
        QCOMPARE(oPage.poTab->currentIndex(), 0);
    QVERIFY(!oCards.poSettings->m_bNoValidTriggerMode);
}

void QVX_DlgTrigSettingsTest::noCardLeavesAnEmptyDisabledStyleList()
{
    // No makes means no devices, no trigger settings and an instance that is otherwise in order.
    // Code that reads card 0 without asking for the device count would fail here.
    Cards oCards({});
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    QSignalSpy oChanged(&oPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged);
    oPage.slUpdate(true);
    QCOMPARE(lsTabs(oPage), QStringList({"Extern"}));
    QCOMPARE(oPage.poComboBoxTrigMode->count(), 0);
    QVERIFY(!oPage.poComboBoxTrigMode->isEnabled());
    QVERIFY(!oCards.poSettings->m_bNoValidTriggerMode);
    // The value slots have no card to write to.
    oPage.slSetTriggerDelay(10);
    oPage.slSetAutoTrig(Qt::Checked);
    // Both slots must leave without announcing a change, because nothing was stored.
    QCOMPARE(oChanged.count(), 0);
}

void QVX_DlgTrigSettingsTest::storedSoftwareStyleWithoutSoftwareSourceIsInvalid()
{
    CardMake oMake;
    oMake.bSoftware = false;
    Cards oCards({oMake});
    // The stored style and the card contradict each other: style 1000 is set while the OR mask is
    // 0x2. The page must not silently pick another style but wait for the user.
    oCards.poTrig(0)->dwTrigStyle = kSoftware;
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    oPage.slUpdate(true);
    QCOMPARE(oPage.poComboBoxTrigMode->currentText(), QString("Select Trigger Mode..."));
    // The hint is an extra entry whose data is -1 and thus equals no style. Code that reads the
    // current data has to allow for it before using it as a style.
    QCOMPARE(oPage.poComboBoxTrigMode->currentData().toInt(), -1);
    QVERIFY(!oPage.poTab->isEnabled());
    QVERIFY(!oPage.poComboSpinBoxTrigDelay->isEnabled());
    QVERIFY(!oPage.poButtonSampleToTime->isEnabled());
    QVERIFY(oCards.poSettings->m_bNoValidTriggerMode);

    // Choosing a listed style leaves the invalid state.
    vChoose(oPage, kSingle);
    QCOMPARE(oCards.poTrig(0)->dwTrigStyle, kSingle);
    QCOMPARE(oPage.poComboBoxTrigMode->currentText(), QString("Single hardware source"));
    QVERIFY(oPage.poTab->isEnabled());
    QVERIFY(!oCards.poSettings->m_bNoValidTriggerMode);
}

// Runs through software, masks, single and masks again with two cards. Besides the automatic
// trigger it checks that choosing the software style clears the channel masks on all cards, not
// just on the first.
void QVX_DlgTrigSettingsTest::softwareStyleParksTheAutomaticTrigger()
{
    Cards oCards({CardMake{}, CardMake{}});
    QVX_SettingTrigger *poT0 = oCards.poTrig(0);
    poT0->bAutoTrigEnabled = true;
    // Bits are put into word 0 of one mask and word 1 of the other, on different cards. Clearing
    // only the first word or only the first card would leave one of them behind.
    poT0->adwChTrigOR[0] = 0x3;
    oCards.poTrig(1)->adwChTrigAND[1] = 0x8;
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    oPage.slUpdate(true);
    QVERIFY(oPage.poCheckBoxAutoTrig->isChecked());
    QVERIFY(oPage.poCheckBoxOR->isEnabled());
    QSignalSpy oChanged(&oPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged);

    vChoose(oPage, kSoftware);
    // Only the fact of a signal is required, not the number, since one choice also alters the
    // automatic trigger box.
    QVERIFY(oChanged.count() >= 1);
    for (uint32_t i = 0; i < 2; ++i) {
        QCOMPARE(oCards.poTrig(i)->dwTrigStyle, kSoftware);
        QCOMPARE(oCards.poTrig(i)->adwChTrigOR, QVector<uint32_t>({0, 0}));
        QCOMPARE(oCards.poTrig(i)->adwChTrigAND, QVector<uint32_t>({0, 0}));
    }
    QVERIFY(!poT0->bAutoTrigEnabled);
    QVERIFY(!oPage.poCheckBoxAutoTrig->isChecked());
    QVERIFY(!oPage.poCheckBoxAutoTrig->isEnabled());
    QVERIFY(!oPage.poCheckBoxOR->isEnabled());
    QVERIFY(!oPage.poCheckBoxAND->isEnabled());

    vChoose(oPage, kMasks);
    // The software style switched the automatic trigger off, and it comes back because it was on
    // before. The page therefore has to remember the earlier state while the software style is
    // chosen.
    QVERIFY(poT0->bAutoTrigEnabled);
    QVERIFY(oPage.poCheckBoxAutoTrig->isEnabled());
    QVERIFY(oPage.poCheckBoxOR->isEnabled());

    // Between the hardware styles the automatic trigger stays as the user set it.
    oPage.poCheckBoxAutoTrig->setChecked(false);
    // Unlike the step from the software style, this change must not bring back a remembered state:
    // the box was unchecked by the user just before, and it stays off.
    vChoose(oPage, kSingle);
    QVERIFY(!poT0->bAutoTrigEnabled);
    QVERIFY(!oPage.poCheckBoxOR->isEnabled());
    oPage.poCheckBoxAutoTrig->setChecked(true);
    vChoose(oPage, kMasks);
    QVERIFY(poT0->bAutoTrigEnabled);
    // The flag of card 1 was never set at any step. The automatic trigger belongs to card 0 alone,
    // whereas the style goes to every card.
    QVERIFY(!oCards.poTrig(1)->bAutoTrigEnabled);
}

void QVX_DlgTrigSettingsTest::singleStyleLeavesThePatternTabAndAsksOnce()
{
    CardMake oDigital;
    oDigital.dwType = 0x7100;
    oDigital.lAIChannels = 0;
    oDigital.lDILines = 16;
    Cards oCards({CardMake{}, oDigital});
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    oPage.slUpdate(true);
    const int lPattern = oPage.poTab->indexOf(oPage.tabPattern);
    // Must be above 0 and not just found: the next check expects the page to move to tab 0, which
    // would prove nothing if the pattern tab were already there.
    QVERIFY(lPattern > 0);
    oPage.poTab->setCurrentIndex(lPattern);

    vChoose(oPage, kSingle);
    QCOMPARE(oPage.poTab->currentIndex(), 0);

    {
        // The answerer has to exist before the tab changes. The question is asked inside
        // setCurrentIndex, which does not return until the dialog is closed. Its scope ends before
        // the next one is made, so each answers its own dialog.
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::No));
        oPage.poTab->setCurrentIndex(lPattern);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Pattern trigger not available"));
        QCOMPARE(oAnswer.sGetText(), QString("Pattern trigger can not set if single trigger is selected.\n"
                                             "Do you want to switch to AND / OR mask trigger mode ?"));
    }
    // No keeps the single style and also keeps the user on the pattern tab; the tab change is not
    // taken back.
    QCOMPARE(oCards.poTrig(0)->dwTrigStyle, kSingle);
    QCOMPARE(oPage.poTab->currentIndex(), lPattern);

    // Asked once: going away and back asks no more.
    {
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::No), 300);
        oPage.poTab->setCurrentIndex(0);
        oPage.poTab->setCurrentIndex(lPattern);
        // The page asks inside the change itself, as above.
        QVERIFY(!oAnswer.bAnswered() && !oAnswer.poGetDialog());
    }

    // Choosing the style again asks again; Yes switches to the masks.
    vChoose(oPage, kSingle);
    {
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        oPage.poTab->setCurrentIndex(lPattern);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    // Yes has to reach every card and the style list as well. A style on card 0 only would leave
    // the cards with different trigger styles.
    QCOMPARE(oCards.poTrig(0)->dwTrigStyle, kMasks);
    QCOMPARE(oCards.poTrig(1)->dwTrigStyle, kMasks);
    QCOMPARE(oPage.poComboBoxTrigMode->currentData().toInt(), static_cast<int>(kMasks));
    QCOMPARE(oPage.poTab->currentIndex(), lPattern);
}

// The master is stored as a bit mask with bit n for card n: 0x1, 0x2 and 0x4 for cards 0, 1 and 2.
// All three cards can be master here, so list positions and card numbers agree.
void QVX_DlgTrigSettingsTest::masterMovesToACardWithEnabledChannels()
{
    Cards oCards({CardMake{}, CardMake{}, CardMake{}});
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    oPage.slUpdate(true);
    QVX_SettingMode *poMode = oCards.poSettings->poGetSettingMode();
    QCOMPARE(poMode->dwGetSetupTrigMasterMask(0), 0x1u);

    // The master list: card 2 chosen by the user.
    QSignalSpy oChanged(&oPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged);
    // Only the signal is emitted; the list's own current index is not moved. The page must
    // therefore take the card from the index that comes with the signal.
    Q_EMIT oPage.poComboBoxTrigMaster->activated(2);
    QCOMPARE(oChanged.count(), 1);
    QCOMPARE(poMode->dwGetSetupTrigMasterMask(0), 0x4u);

    // Its channels off: the master moves on cyclically to card 0.
    vSetAllEnabled(oCards.poCard(2), false);
    oPage.slUpdate(false);
    // The search starts behind the old master and wraps: after card 2 comes (2 + 1) % 3 = 0. With
    // card 0 switched off as well, it continues from there to card 1, and card 2 is still off.
    QCOMPARE(poMode->dwGetSetupTrigMasterMask(0), 0x1u);
    QCOMPARE(oPage.poComboBoxTrigMaster->currentData().toInt(), 0);

    vSetAllEnabled(oCards.poCard(0), false);
    oPage.slUpdate(false);
    QCOMPARE(poMode->dwGetSetupTrigMasterMask(0), 0x2u);
    QCOMPARE(oPage.poComboBoxTrigMaster->currentData().toInt(), 1);
}

void QVX_DlgTrigSettingsTest::noMasterWarnsOnceUntilOneIsFound()
{
    Cards oCards({CardMake{}, CardMake{}});
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    // The first update runs with all inputs enabled, so a master exists and no dialog appears. The
    // inputs are switched off only afterwards, when an answerer is about to be ready.
    oPage.slUpdate(true);
    vSetAllEnabled(oCards.poCard(0), false);
    vSetAllEnabled(oCards.poCard(1), false);

    // Two identical rounds are needed: the first shows that the warning comes once, the second
    // that finding a master in between makes it come again.
    for (int lRound = 0; lRound < 2; ++lRound) {
        {
            QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
            oPage.slUpdate(false);
            QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
            QCOMPARE(oAnswer.sGetTitle(), QString("No trigger master"));
            QCOMPARE(oAnswer.sGetText(), QString("All possible trigger master cards are disabled."));
        }
        // Not on every refresh.
        {
            QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 300);
            oPage.slUpdate(false);
            oPage.slUpdate(false);
            // The refresh warns inside the call itself, as above.
            QVERIFY(!oAnswer.bAnswered() && !oAnswer.poGetDialog());
        }
        // A master found again re-arms the warning.
        vSetAllEnabled(oCards.poCard(1), true);
        oPage.slUpdate(false);
        QCOMPARE(oPage.poComboBoxTrigMaster->currentData().toInt(), 1);
        // Prepares the next round by leaving no possible master. The refresh that notices it is
        // the first call of that round, made with an answerer in place.
        vSetAllEnabled(oCards.poCard(1), false);
    }
    vSetAllEnabled(oCards.poCard(0), true);
    // Ends with a master present, so the page is not left in the state that raises the dialog.
    oPage.slUpdate(false);
}

// Delay, holdoff and the mask boxes are written to every card, while the automatic trigger and its
// time-out go to card 0 only. Different start values on the two cards make it visible which one
// the page reads and writes.
void QVX_DlgTrigSettingsTest::valuesGoToTheirCards()
{
    Cards oCards({CardMake{}, CardMake{}});
    oCards.poTrig(0)->dwAutoTrigTimeout = 250;
    oCards.poTrig(1)->dwAutoTrigTimeout = 30;
    oCards.poTrig(0)->qwTrigDelay = 7;
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    oPage.slUpdate(true);

    QVX_MemComboSpinBox *poAuto = oPage.poComboSpinBoxAutoTrig;
    QCOMPARE(poAuto->llGetMinimum(), int64_t(0));
    QCOMPARE(poAuto->llGetMaximum(), int64_t(1000000));
    QCOMPARE(poAuto->dGetClock(), 1000.0);
    QVERIFY(!poAuto->bIsSampleDisplay());
    // Card 1 holds 30, so 250 in the box shows that it was filled from card 0.
    QCOMPARE(poAuto->llGetValue(), int64_t(250));
    QCOMPARE(oPage.poComboSpinBoxTrigDelay->llGetValue(), int64_t(7));
    QCOMPARE(oPage.poComboSpinBoxTrigDelay->lType, 5);
    QCOMPARE(oPage.poComboSpinBoxTrigHoldoff->lType, 6);

    QSignalSpy oChanged(&oPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged);
    oPage.poComboSpinBoxTrigDelay->slSetSampleValue(500);
    oPage.poComboSpinBoxTrigHoldoff->slSetSampleValue(64);
    poAuto->slSetSampleValue(1200);
    oPage.poCheckBoxAutoTrig->setChecked(true);
    // Four controls were changed, each giving at least one signal. A control that passes on more
    // than one is accepted.
    QVERIFY(oChanged.count() >= 4);
    for (uint32_t i = 0; i < 2; ++i) {
        QCOMPARE(oCards.poTrig(i)->qwTrigDelay, uint64_t(500));
        QCOMPARE(oCards.poTrig(i)->qwTrigHoldoff, uint64_t(64));
    }
    QCOMPARE(oCards.poTrig(0)->dwAutoTrigTimeout, 1200u);
    QVERIFY(oCards.poTrig(0)->bAutoTrigEnabled);
    QCOMPARE(oCards.poTrig(1)->dwAutoTrigTimeout, 30u);
    QVERIFY(!oCards.poTrig(1)->bAutoTrigEnabled);

    // The OR box reaches every card's masks.
    oCards.poTrig(1)->dwTrigOR = 0x4;
    // The mask is set behind the page's back, then hidden by unchecking the box and brought back
    // by checking it. Each card thus has to keep its mask while OR is disabled; 0x4 would be lost
    // if unchecking simply zeroed it.
    oPage.poCheckBoxOR->setChecked(false);
    QCOMPARE(oCards.poTrig(1)->dwTrigOR, 0u);
    QVERIFY(!oCards.poTrig(0)->bOrEnabled);
    oPage.poCheckBoxOR->setChecked(true);
    QCOMPARE(oCards.poTrig(1)->dwTrigOR, 0x4u);

    // Time display: the delay box takes times, and the edit context follows.
    Q_EMIT oPage.poButtonSampleToTime->sigStateChanged(1);
    QVERIFY(!oPage.poComboSpinBoxTrigDelay->bIsSampleDisplay());
    QCOMPARE(oPage.poGetEditContext()->lPwDisplayMode, 1);
    // Switching the unit changes only how the delay is shown and entered. The stored value stays
    // in samples, so 500 must survive without a rounding detour through time.
    QCOMPARE(oCards.poTrig(0)->qwTrigDelay, uint64_t(500));
}

void QVX_DlgTrigSettingsTest::delayAndHoldoffNotOfferedAreHiddenAndNotWritten()
{
    CardMake oMake;
    oMake.dwSrc0Info = 0;
    Cards oCards({oMake});
    oCards.poTrig(0)->qwTrigDelay = 3;
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    oPage.slUpdate(true);
    QVERIFY(oPage.poLabelDelay->isHidden());
    QVERIFY(oPage.poComboSpinBoxTrigDelay->isHidden());
    QVERIFY(oPage.poLabelHoldoff->isHidden());
    QVERIFY(oPage.poComboSpinBoxTrigHoldoff->isHidden());
    QSignalSpy oChanged(&oPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged);
    // A hidden box still passes on values that are set by code, so hiding alone is not enough. The
    // slot has to check the card's capability too, or the 3 set above would be overwritten by 900.
    oPage.poComboSpinBoxTrigDelay->slSetSampleValue(900);
    oPage.poComboSpinBoxTrigHoldoff->slSetSampleValue(900);
    QCOMPARE(oCards.poTrig(0)->qwTrigDelay, uint64_t(3));
    QCOMPARE(oCards.poTrig(0)->qwTrigHoldoff, uint64_t(0));
    QCOMPARE(oChanged.count(), 0);
}

// Reads the state, alters the copy, applies it and reads it again. Apart from the values
// themselves it checks their effects on the cards and the edit context, because a restored box
// that does not reach the masks would show something untrue.
void QVX_DlgTrigSettingsTest::stateRoundTripKeepsPresentCardsOnly()
{
    CardMake oDigital;
    oDigital.dwType = 0x7100;
    oDigital.lAIChannels = 0;
    oDigital.lDILines = 16;
    Cards oCards({CardMake{}, oDigital});
    const QString sCard0 = oCards.poCard(0)->sGetName();
    const QString sCard1 = oCards.poCard(1)->sGetName();
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    oPage.slUpdate(true);
    // Gives the AND box something to clear. Without a set bit the later comparison with 0 would
    // hold even if the restored box had no effect on the cards.
    oCards.poTrig(0)->dwTrigAND = 0x2;

    TrigDialogState oState = oPage.oGetDialogState();
    // There is one entry per card, even for the digital card without analog inputs.
    QCOMPARE(oState.oDeviceChTrigItems.size(), 2);
    QVERIFY(oState.bANDMaskEnabled);
    QCOMPARE(oState.lSampleTimeMode, 0);

    // Index 2 is the pattern tab, which exists only because of the digital card; the tabs are
    // Extern, Channels and Pattern.
    oState.lTabIndex = 2;
    oState.bANDMaskEnabled = false;
    oState.lSampleTimeMode = 1;
    oState.bDirectUpdate = false;
    // Names card 1 and a card that is not in use, and leaves out card 0. After restoring, the
    // unknown name must be gone and card 0, being absent from the list, must be closed.
    oState.oDeviceChTrigItems = {{sCard1, true}, {"DN2.999 SN9999", true}};
    oState.oDeviceExternTrigItems = {{sCard0, true}};
    oState.oDevicePatternTrigItems = {};
    oPage.vSetDialogState(oState);

    QCOMPARE(oPage.poTab->currentIndex(), 2);
    QVERIFY(!oPage.poCheckBoxAND->isChecked());
    QCOMPARE(oCards.poTrig(0)->dwTrigAND, 0u);
    QVERIFY(!oCards.poTrig(1)->bAndEnabled);
    QCOMPARE(oPage.poGetEditContext()->lPwDisplayMode, 1);
    QCOMPARE(oPage.poButtonSampleToTime->lGetState(), 1);
    QVERIFY(!oPage.poComboSpinBoxTrigDelay->bIsSampleDisplay());
    QVERIFY(!oPage.poGetEditContext()->bUpdateDirectly);

    const TrigDialogState oBack = oPage.oGetDialogState();
    QCOMPARE(oBack.lTabIndex, 2);
    QVERIFY(!oBack.bANDMaskEnabled);
    QVERIFY(oBack.bORMaskEnabled);
    QCOMPARE(oBack.lSampleTimeMode, 1);
    QVERIFY(!oBack.bDirectUpdate);
    // Collected into a map, so the comparison does not depend on the order of the entries. It
    // compares the whole map, therefore an extra entry for the absent card would be noticed.
    QMap<QString, bool> oCh;
    for (const TriggerItemState &oItem : oBack.oDeviceChTrigItems)
        oCh.insert(oItem.sName, oItem.bIsOpen);
    QCOMPARE(oCh, (QMap<QString, bool>{{sCard0, false}, {sCard1, true}}));
    QCOMPARE(oBack.oDeviceExternTrigItems.size(), 2);
    for (const TriggerItemState &oItem : oBack.oDeviceExternTrigItems)
        QCOMPARE(oItem.bIsOpen, oItem.sName == sCard0);
}

// ---------------------------------------------------------------------------
// Cell editors on hand-built cells.

namespace {

// A digital card of lLines lines, its pattern cell in row 0, column 0 of a
// table, and the pattern delegate with the page's edit context.
struct PatternCell
{
    // Declared first and so destroyed last: the item, the delegate and the table all refer to the
    // cards and their settings. Moving it below the table would leave them with dangling pointers
    // during destruction.
    std::unique_ptr<Cards> poCards;
    TrigEditContext oContext;
    QTableWidget oTable{1, 3};
    // Owned here because a Qt view does not take ownership of its delegate. It also keeps the
    // address of oContext, which is declared above it and therefore outlives it.
    std::unique_ptr<DelegatePatternTrigTable> poDelegate;
    TableItem *poItem = nullptr;

    // Builds the cell as the page would have it at the moment of a double click. The delegate is
    // called directly, without a page, so the test sees just what the delegate itself does to the
    // trigger setting and the lines.
    PatternCell(int lLines, int lKind, const QString &sText)
    {
        CardMake oMake;
        oMake.dwType = 0x7100;
        oMake.lAIChannels = 0;
        oMake.lDILines = lLines;
        poCards = std::make_unique<Cards>(QList<CardMake>{oMake});
        poDelegate = std::make_unique<DelegatePatternTrigTable>(&oContext, poCards->poSettings, nullptr);
        oTable.setItemDelegate(poDelegate.get());
        poItem = new TableItem(sText, lKind);
        poItem->poDevice = poCards->poCard(0);
        poItem->poTrigSetting = poCards->poTrig(0);
        // From here on the table owns the item, and poItem is only a way to reach it.
        oTable.setItem(0, 0, poItem);
        poItem->lRow = 0;
        poItem->lColumn = 0;
        // The delegate goes by this copy and not by the item in the table. It is taken last, when
        // device, setting and place are filled in; a test that changes the item afterwards has to
        // copy it again.
        oContext.oEditItem = *poItem;
    }

    // Returns a fresh editor that belongs to the caller, or null if the cell gets none. The table
    // does not know about it, so it never closes or deletes it; tests put it in a unique_ptr,
    // which removes it from its parent viewport on deletion.
    QWidget *poEditor(int lColumn = 0)
    {
        return poDelegate->createEditor(oTable.viewport(), QStyleOptionViewItem(), oTable.model()->index(0, lColumn));
    }
    QVX_SettingTrigger *poTrig() const { return poCards->poTrig(0); }
    QVX_DevDIChannel *poLine(uint32_t i) const { return poCards->poCard(0)->poGetDIChannel(i); }
};

}  // namespace

void QVX_DlgTrigSettingsTest::patternMaskEditorsWriteTheMasks_data()
{
    QTest::addColumn<int>("lLines");
    QTest::addColumn<QString>("sTyped");
    QTest::addColumn<QString>("sInputMask");
    QTest::addColumn<uint32_t>("dwWord0");
    QTest::addColumn<uint32_t>("dwWord1");

    // Sixteen digits fill both words: the first eight, 01234567, are the upper lines and go to
    // word 1, the last eight, 89ABCDEF, go to word 0.
    QTest::newRow("64 lines") << 64 << "0123.4567.89AB.CDEF" << ">HHHH.HHHH.HHHH.HHHH" << 0x89ABCDEFu
                              << 0x01234567u;
    // Eight digits cover word 0 only. Word 1 must keep the 0xAAAA that the test puts there
    // beforehand, and the same is true of all shorter rows.
    QTest::newRow("32 lines") << 32 << "00F0.0F01" << ">HHHH.HHHH" << 0x00F00F01u << 0xAAAAu;
    QTest::newRow("16 lines") << 16 << "BEEF" << ">HHHH" << 0xBEEFu << 0xAAAAu;
    // Without a mask for the line count: more digits than lines are cut, and
    // what does not parse is 0.
    QTest::newRow("8 lines, too long") << 8 << "12345" << "" << 0x45u << 0xAAAAu;
    // Text that is no hexadecimal number can be typed only here, since for 16, 32 and 64 lines the
    // input mask lets nothing but hex digits through. The result is 0 in word 0, not the old mask.
    QTest::newRow("8 lines, not hex") << 8 << "zz" << "" << 0u << 0xAAAAu;
}

void QVX_DlgTrigSettingsTest::patternMaskEditorsWriteTheMasks()
{
    QFETCH(int, lLines);
    QFETCH(QString, sTyped);
    QFETCH(QString, sInputMask);
    QFETCH(uint32_t, dwWord0);
    QFETCH(uint32_t, dwWord1);

    // The same text goes through two cell kinds: the edge mask ends up in the OR mask, the pattern
    // mask in the AND mask.
    for (int lKind : {int(TableItem::KIND_EDGEENABLEMASK), int(TableItem::KIND_PATTERNENABLEMASK)}) {
        PatternCell oCell(lLines, lKind, "     [Mask] : 0x0000");
        // Both masks start alike, so a write to the wrong one cannot pass as the right one, and
        // 0xAAAA in word 1 shows whether the upper word was touched.
        oCell.poTrig()->adwChTrigOR = {0x5555, 0xAAAA};
        oCell.poTrig()->adwChTrigAND = {0x5555, 0xAAAA};
        QSignalSpy oClosed(oCell.poDelegate.get(), &QAbstractItemDelegate::closeEditor);
        std::unique_ptr<QWidget> poEditor(oCell.poEditor());
        auto *poEdit = qobject_cast<QLineEdit *>(poEditor.get());
        QVERIFY(poEdit);
        QCOMPARE(poEdit->inputMask(), sInputMask);
        poEdit->setText(sTyped);
        // setText does not report the end of editing, so the signal is emitted as the Return key
        // would cause it. The delegate must then close the editor exactly once.
        Q_EMIT poEdit->editingFinished();
        QCOMPARE(oClosed.count(), 1);
        const QVector<uint32_t> &adwWritten =
            lKind == TableItem::KIND_EDGEENABLEMASK ? oCell.poTrig()->adwChTrigOR : oCell.poTrig()->adwChTrigAND;
        QCOMPARE(adwWritten[0], dwWord0);
        QCOMPARE(adwWritten[1], dwWord1);
        QCOMPARE(adwWritten.size(), 2);
    }
}

// A line belongs to the edge part or to the pattern part, never to both. Each block enters one
// mask by its editor and checks that all dependent masks and the line states follow. The states
// are 0 for low, 1 for high and 2 for not in the pattern.
void QVX_DlgTrigSettingsTest::patternMaskEditorsMoveLinesBetweenMasks()
{
    // Edge enable: the lines leave the AND and level masks and the pattern;
    // on a 16-line card the upper half of the edge mask is cleared.
    {
        PatternCell oCell(16, TableItem::KIND_EDGEENABLEMASK, "0x0000");
        QVX_SettingTrigger *poTrig = oCell.poTrig();
        // With 0x11 typed, the masks lose bits 0 and 4: 0xFF becomes 0xEE, and the level mask
        // 0x0F0F becomes 0x0F0E because its bit 4 was clear anyway. Word 1 of the AND mask keeps
        // its 0x1.
        poTrig->adwChTrigAND = {0x00FF, 0x1};
        poTrig->qwPatternEnableMask = 0x00FF;
        poTrig->qwPatternLevelMask = 0x0F0F;
        poTrig->qwEdgeEnableMask = 0xFFFF00000000ull;
        oCell.poLine(0)->vSetPatternState(1);
        oCell.poLine(4)->vSetPatternState(1);
        std::unique_ptr<QWidget> poEditor(oCell.poEditor());
        auto *poEdit = qobject_cast<QLineEdit *>(poEditor.get());
        poEdit->setText("0011");
        Q_EMIT poEdit->editingFinished();
        QCOMPARE(poTrig->adwChTrigOR[0], 0x11u);
        QCOMPARE(poTrig->adwChTrigAND[0], 0xEEu);
        QCOMPARE(poTrig->adwChTrigAND[1], 0x1u);
        QCOMPARE(poTrig->qwEdgeEnableMask, uint64_t(0x11));
        QCOMPARE(poTrig->qwPatternLevelMask, uint64_t(0x0F0E));
        QCOMPARE(poTrig->qwPatternEnableMask, uint64_t(0xEE));  // what the card takes
        QCOMPARE(oCell.poLine(0)->dwGetPatternState(), 2u);
        QCOMPARE(oCell.poLine(4)->dwGetPatternState(), 2u);
    }
    // Pattern enable: the lines leave the OR and edge masks; lines in neither
    // mask leave the pattern, a line back in it at state 2 gets level 0.
    {
        PatternCell oCell(16, TableItem::KIND_PATTERNENABLEMASK, "0x0000");
        QVX_SettingTrigger *poTrig = oCell.poTrig();
        poTrig->adwChTrigOR = {0x00F0, 0};
        poTrig->qwEdgeEnableMask = 0x00F0;
        oCell.poLine(0)->vSetPatternState(2);
        oCell.poLine(1)->vSetPatternState(1);
        oCell.poLine(9)->vSetPatternState(1);
        std::unique_ptr<QWidget> poEditor(oCell.poEditor());
        auto *poEdit = qobject_cast<QLineEdit *>(poEditor.get());
        poEdit->setText("0033");
        Q_EMIT poEdit->editingFinished();
        QCOMPARE(poTrig->adwChTrigAND[0], 0x33u);
        QCOMPARE(poTrig->adwChTrigOR[0], 0xC0u);
        QCOMPARE(poTrig->qwEdgeEnableMask, uint64_t(0xC0));
        QCOMPARE(poTrig->qwPatternEnableMask, uint64_t(0x33));  // what the card takes
        QCOMPARE(oCell.poLine(0)->dwGetPatternState(), 0u);
        QCOMPARE(oCell.poLine(1)->dwGetPatternState(), 1u);
        QCOMPARE(oCell.poLine(9)->dwGetPatternState(), 2u);
    }
    // Level mask: lines outside the edge mask follow AND mask and level.
    {
        PatternCell oCell(16, TableItem::KIND_LEVELMASK, "0x0000");
        QVX_SettingTrigger *poTrig = oCell.poTrig();
        poTrig->adwChTrigAND = {0x0003, 0};
        poTrig->qwEdgeEnableMask = 0x0010;
        oCell.poLine(4)->vSetPatternState(2);
        std::unique_ptr<QWidget> poEditor(oCell.poEditor());
        auto *poEdit = qobject_cast<QLineEdit *>(poEditor.get());
        poEdit->setText("0011");
        Q_EMIT poEdit->editingFinished();
        QCOMPARE(poTrig->qwPatternLevelMask, uint64_t(0x11));
        QCOMPARE(oCell.poLine(0)->dwGetPatternState(), 1u);
        QCOMPARE(oCell.poLine(1)->dwGetPatternState(), 0u);
        QCOMPARE(oCell.poLine(2)->dwGetPatternState(), 2u);
        QCOMPARE(oCell.poLine(4)->dwGetPatternState(), 2u);
    }
}

// Edge and pattern mode are settings of the card but are stored in the mode word of every line.
// Each editor must replace its own part of that word and leave the other part alone.
void QVX_DlgTrigSettingsTest::patternEdgeAndModeEditorsRewriteEveryLine()
{
    PatternCell oEdge(16, TableItem::KIND_EDGE, "     [Edge] : Falling edge");
    for (uint32_t i = 0; i < 16; ++i)
        oEdge.poLine(i)->vSetTrigMode(0x4000000 | (i % 2 ? 0x2 : 0x5));
    std::unique_ptr<QWidget> poEdgeEditor(oEdge.poEditor());
    auto *poCombo = qobject_cast<QComboBox *>(poEdgeEditor.get());
    QVERIFY(poCombo);
    // The cell's text says "Falling edge", yet the editor starts with "Rising edge". The text of
    // the cell is thus not what selects the entry.
    QCOMPARE(poCombo->currentText(), QString("Rising edge"));
    // Even lines start with 0x5 and odd ones with 0x2 in the low bits. "None" has to clear them
    // all while 0x4000000, the pattern part, remains.
    Q_EMIT poCombo->textActivated(QString("None"));
    for (uint32_t i = 0; i < 16; ++i)
        QCOMPARE(oEdge.poLine(i)->dwGetTrigMode(), 0x4000000u);
    oEdge.poDelegate->slSelectEdge("Both edges");
    QCOMPARE(oEdge.poLine(15)->dwGetTrigMode(), 0x4000004u);

    PatternCell oMode(16, TableItem::KIND_PATTERNMODE, "     [Mode] : Pattern Trigger");
    for (uint32_t i = 0; i < 16; ++i)
        oMode.poLine(i)->vSetTrigMode(0x2000001);
    std::unique_ptr<QWidget> poModeEditor(oMode.poEditor());
    auto *poBox = qobject_cast<ComboSelectButtonBox *>(poModeEditor.get());
    QVERIFY(poBox);
    QSignalSpy oClosed(oMode.poDelegate.get(), &QAbstractItemDelegate::closeEditor);
    Q_EMIT poBox->sigComboBoxItemChanged(0, "Long Pattern Trigger");
    QCOMPARE(oClosed.count(), 1);
    QCOMPARE(oMode.poTrig()->dwPatternMode, 1u);
    // The pattern part changes from 0x2000000 to 0x4000000 and the edge bit 0x1 stays: 0x2000001
    // becomes 0x4000001. Adding the new part without removing the old one would give 0x6000001.
    for (uint32_t i = 0; i < 16; ++i)
        QCOMPARE(oMode.poLine(i)->dwGetTrigMode(), 0x4000001u);
    oMode.poDelegate->slSelectPatternTrigMode(0, "Pattern Trigger");
    // The plain pattern has no bit of its own, so only the edge bit is left and the mode number is
    // 0.
    QCOMPARE(oMode.poLine(3)->dwGetTrigMode(), 0x1u);
    oMode.poDelegate->slSelectPatternTrigMode(0, "No such mode");
    QCOMPARE(oMode.poTrig()->dwPatternMode, 0u);
}

// The value goes from the box through setModelData into the trigger setting and the cell. Both
// ends of the range are tried: 100000 is stored as 4095 and 0 as 2.
void QVX_DlgTrigSettingsTest::pulseWidthAboveMaximumIsStoredAsMaximum()
{
    PatternCell oCell(16, TableItem::KIND_PULSEWIDTH, "100");
    oCell.poTrig()->dwPulseWidthMin = 2;
    oCell.poTrig()->qwPulseWidthMax = 4095;
    oCell.poTrig()->qwPulseWidth = 100;
    std::unique_ptr<QWidget> poEditor(oCell.poEditor());
    auto *poPw = qobject_cast<QVX_PWSpinBox *>(poEditor.get());
    QVERIFY(poPw);
    QCOMPARE(poPw->qwGetValue(), uint64_t(100));
    QCOMPARE(poPw->qwMax, uint64_t(4095));
    poPw->vSetPulsewidth(100000);
    oCell.poDelegate->setModelData(poPw, oCell.oTable.model(), oCell.oTable.model()->index(0, 0));
    QCOMPARE(oCell.poTrig()->qwPulseWidth, uint64_t(4095));
    // The cell has to show the limited value. Showing the typed one would make the table disagree
    // with the setting until the next refresh.
    QCOMPARE(oCell.poItem->text(), QString("4095"));
    poPw->vSetPulsewidth(0);
    oCell.poDelegate->setModelData(poPw, oCell.oTable.model(), oCell.oTable.model()->index(0, 0));
    QCOMPARE(oCell.poTrig()->qwPulseWidth, uint64_t(2));
}

void QVX_DlgTrigSettingsTest::cellsWithoutEditor()
{
    PatternCell oCell(16, TableItem::KIND_EDGEENABLEMASK, "0x0000");
    // Only the first column of the pattern table is edited.
    QVERIFY(!oCell.poEditor(1));

    oCell.poItem->vSetEditable(false);
    // Making a cell not editable also replaces its text by dashes, so the old text is gone even
    // when it is made editable again.
    QCOMPARE(oCell.poItem->text(), QString("---"));
    QVERIFY(!(oCell.poItem->flags() & Qt::ItemIsEditable));
    // The copy in the context must be renewed after each change of the item, because createEditor
    // judges by the copy. Without this line the cell would still count as editable.
    oCell.oContext.oEditItem = *oCell.poItem;
    QVERIFY(!oCell.poEditor());

    oCell.poItem->vSetEditable(true);
    QVERIFY(oCell.poItem->flags() & Qt::ItemIsEditable);
    oCell.poItem->vSetEnabled(false);
    // Editable but disabled is a case of its own; either property alone is enough to refuse an
    // editor.
    oCell.oContext.oEditItem = *oCell.poItem;
    QVERIFY(!oCell.poEditor());

    // The page's double click copies the cell with its place.
    Cards oCards({CardMake{}});
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    // Rows and columns are set by hand, since this page gets no slUpdate and the item needs a
    // place at row 2, column 5.
    oPage.poTableExtern->setRowCount(3);
    oPage.poTableExtern->setColumnCount(11);
    auto *poItem = new TableItem("Trigger In", TableItem::KIND_EXTERN);
    poItem->lIndex = 4;
    poItem->dwBit = 0x20;
    oPage.poTableExtern->setItem(2, 5, poItem);
    Q_EMIT oPage.poTableExtern->itemDoubleClicked(poItem);
    const TableItem &oCopy = oPage.poGetEditContext()->oEditItem;
    // Row and column are filled in by the double click, as they are not set on the new item here.
    // Delegate and page later use them to find the cell that is being edited.
    QCOMPARE(oCopy.lRow, 2);
    QCOMPARE(oCopy.lColumn, 5);
    QCOMPARE(oCopy.lKind, int(TableItem::KIND_EXTERN));
    QCOMPARE(oCopy.lIndex, 4);
    QCOMPARE(oCopy.dwBit, 0x20u);
    QCOMPARE(oCopy.text(), QString("Trigger In"));
    // An external cell without a trigger setting gets no editor.
    QVERIFY(!oPage.poTableExtern->itemDelegate()->createEditor(oPage.poTableExtern->viewport(),
                                                                QStyleOptionViewItem(),
                                                                oPage.poTableExtern->model()->index(2, 5)));
}

// The mode cell's editor has a button that opens a dialog. The test uses the delegate with its own
// context, once from the mode column and then from the Source column, where an accepted dialog may
// also change the context.
void QVX_DlgTrigSettingsTest::modeEditorDialogClosesEditorAndKeepsContext()
{
    Cards oCards({CardMake{}});
    QVX_SettingTrigger *poTrig = oCards.poTrig(0);
    poTrig->adwSrcModes[0] = 0x1 | 0x2;
    poTrig->adwSrcInfo[0] |= 0x80;
    TrigEditContext oContext;
    oContext.lPwDisplayMode = 1;
    oContext.bUpdateDirectly = false;
    DelegateExtTrigTable oDelegate(&oContext, oCards.poSettings, nullptr);
    QTableWidget oTable(1, 11);
    auto *poItem = new TableItem("Trigger In", TableItem::KIND_EXTERN);
    poItem->poTrigSetting = poTrig;
    poItem->poDevice = oCards.poCard(0);
    oTable.setItem(0, 5, poItem);
    poItem->lRow = 0;
    poItem->lColumn = 5;
    // Copied after row and column are set: the column in this copy decides how the delegate treats
    // the result of the dialog.
    oContext.oEditItem = *poItem;

    std::unique_ptr<QWidget> poEditor(
        oDelegate.createEditor(oTable.viewport(), QStyleOptionViewItem(), oTable.model()->index(0, 5)));
    auto *poBox = qobject_cast<ComboSelectButtonBox *>(poEditor.get());
    QVERIFY(poBox);
    QSignalSpy oClosed(&oDelegate, &QAbstractItemDelegate::closeEditor);
    QSignalSpy oCommitted(&oDelegate, &QAbstractItemDelegate::commitData);
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgSelectExtTrigger", QVX_DialogAnswerer::actAccept());
        Q_EMIT poBox->sigButtonClicked(0);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(oClosed.count(), 1);
    // Accepting from the mode column closes the editor without a commit, and the context keeps its
    // unit 1 and the switched-off direct update.
    QCOMPARE(oCommitted.count(), 0);
    QCOMPARE(oContext.lPwDisplayMode, 1);
    QVERIFY(!oContext.bUpdateDirectly);

    // Opened for the Source column, an accepted dialog hands over its unit and
    // "Update Directly" state; a cancelled one changes neither.
    oContext.oEditItem.lColumn = 0;
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgSelectExtTrigger", QVX_DialogAnswerer::actReject());
        oDelegate.slSelectExtTrigMode();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(oContext.lPwDisplayMode, 1);
    QVERIFY(!oContext.bUpdateDirectly);
    QCOMPARE(oCommitted.count(), 0);
    {
        QVX_DialogAnswerer oAnswer(
            "QVX_DlgSelectExtTrigger",
            QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poCheckBoxUpdate", true),
                                        QVX_DialogAnswerer::actAccept()}));
        // The box in the dialog is set before accepting, so the context must change from false to
        // true. The spy was never cleared, therefore a count of 1 also confirms that the two
        // earlier dialogs committed nothing.
        oDelegate.slSelectExtTrigMode();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(oContext.lPwDisplayMode, 1);
    QVERIFY(oContext.bUpdateDirectly);
    QCOMPARE(oCommitted.count(), 1);

    // A mode picked in the list is written by name.
    poTrig->oExtModeNames.insert("Positive edge", 1);
    oContext.oEditItem.lIndex = 0;
    oDelegate.slSelectExtTrigMode(0, "Positive edge");
    // The text is turned into a number through the setting's name table, and lIndex of the edited
    // cell says which source it is written to, here source 0.
    QCOMPARE(poTrig->dwGetExtMode(0), 1u);
}

void QVX_DlgTrigSettingsTest::channelEditorsTakeTheChannelsLimits()
{
    // One input of ±1000 mV with 16382 levels: a level step of 2000 / 16384 mV.
    const ST_QVXE_AIINFO stInfo = stTrigTestAIInfo(16382, KRV_TM_POS | KRV_TM_WINENTER, KRVM_AI_INDIVPULSEWIDTH);
    Cards oCards({CardMake{}});
    QVX_DevAIChannel oChannel(0);
    oChannel.vSetInfo(stInfo);
    // Copied after the information was set, so both have the same limits. The link is made in both
    // senses: the copy is marked as one, and the channel knows its copy.
    QVX_DevAIChannel oCopy(oChannel);
    oCopy.vSetIsLinkedCopy(true);
    oChannel.vSetLinkedCopy(&oCopy);

    TrigEditContext oContext;
    DelegateChTrigTable oDelegate(&oContext, oCards.poSettings, nullptr);
    QTableWidget oTable(1, 7);
    auto *poItem = new TableItem(TableItem::KIND_CHANNEL, &oChannel, 0);
    poItem->poTrigSetting = oCards.poTrig(0);
    oTable.setItem(0, 4, poItem);
    oContext.oEditItem = *poItem;
    // Asks for an editor in any column of row 0. Only column 4 holds an item; the others work
    // because the delegate takes channel and setting from the context.
    auto poEditor = [&](int lColumn) {
        return std::unique_ptr<QWidget>(
            oDelegate.createEditor(oTable.viewport(), QStyleOptionViewItem(), oTable.model()->index(0, lColumn)));
    };

    // One step is 0.1220703125 mV. The highest level 8191 is thus about 999.878 mV, and one step
    // less, 8190, about 999.756 mV.
    const double dLsb = 2000.0 / 16384.0;
    struct Case
    {
        uint32_t dwMode;
        int lColumn;
        double dMin, dMax;
    };
    // Column 4 is level 0, column 5 level 1. In a window mode the two ranges are shifted against
    // each other, so level 0 at its minimum still leaves a step for level 1 below it, and level 1
    // at its maximum leaves one above.
    const Case aoCases[] = {
        {KRV_TM_POS, 4, -8191 * dLsb, 8191 * dLsb},
        {KRV_TM_POS, 5, -8191 * dLsb, 8191 * dLsb},
        // A window mode keeps level 0 above and level 1 below the other by one step.
        {KRV_TM_WINENTER, 4, -8190 * dLsb, 8191 * dLsb},
        {KRV_TM_WINENTER, 5, -8191 * dLsb, 8190 * dLsb},
    };
    for (const Case &oCase : aoCases) {
        oChannel.vSetTrigMode(oCase.dwMode);
        std::unique_ptr<QWidget> poBox = poEditor(oCase.lColumn);
        auto *poLevel = qobject_cast<QDoubleSpinBox *>(poBox.get());
        QVERIFY(poLevel);
        // The box keeps three decimals.
        QVERIFY2(qAbs(poLevel->minimum() - oCase.dMin) < 0.0006, qPrintable(QString::number(poLevel->minimum())));
        // Rounding to three decimals can move a limit by up to 0.0005, and the tolerance is just
        // above that. A limit wrong by one step, 0.122 mV, would still be found.
        QVERIFY2(qAbs(poLevel->maximum() - oCase.dMax) < 0.0006, qPrintable(QString::number(poLevel->maximum())));
        QCOMPARE(poLevel->singleStep(), dLsb);
        QCOMPARE(poLevel->suffix(), QString(" mV"));
        // The name is more than a label for screen readers: slUpdateChTrigTable gets the editor
        // widget and tells level 0 from level 1 by it, as the header copy test shows.
        QCOMPARE(poLevel->accessibleName(), QString(oCase.lColumn == 4 ? "Lvl0" : "Lvl1"));
    }
    // The cell's text, unit removed, is the editor's value.
    oTable.item(0, 4)->setText("12.5 mV");
    std::unique_ptr<QWidget> poBox = poEditor(4);
    oDelegate.setEditorData(poBox.get(), oTable.model()->index(0, 4));
    QCOMPARE(qobject_cast<QDoubleSpinBox *>(poBox.get())->value(), 12.5);

    // A card with individual pulse widths: the channel's own limits, and the
    // linked copy follows.
    std::unique_ptr<QWidget> poPwBox = poEditor(6);
    auto *poPw = qobject_cast<QVX_PWSpinBox *>(poPwBox.get());
    QVERIFY(poPw);
    QCOMPARE(poPw->qwMax, uint64_t(1000));
    poPw->vSetPulsewidth(5000);
    oDelegate.setModelData(poPw, oTable.model(), oTable.model()->index(0, 6));
    QCOMPARE(oChannel.qwGetPulseWidth(), uint64_t(1000));
    QCOMPARE(oCopy.qwGetPulseWidth(), uint64_t(1000));
    // A width that belongs to one channel must not be remembered as the value of the whole column,
    // which the header click would copy to other channels.
    QVERIFY(!oContext.bHasChColumnValue("PW"));

    // Other cells of the row, and other kinds, get no editor.
    QVERIFY(!poEditor(0));
    oContext.oEditItem.lKind = TableItem::KIND_CARD;
    QVERIFY(!poEditor(4));
    // oCopy is declared after oChannel and is therefore destroyed before it. Removing the link
    // first keeps the channel from pointing to a dead copy.
    oChannel.vSetLinkedCopy(nullptr);
}

void QVX_DlgTrigSettingsTest::keysAndDialogRequestsReachTheirReceivers()
{
    Cards oCards({CardMake{}});
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    oPage.slUpdate(true);
    oPage.show();

    // F1 on a control and a key the page does not use go to the main window.
    QSignalSpy oRelayed(&oPage, &QVX_SetupDialog::sigRelayKeyEvent);
    QTest::keyClick(oPage.poCheckBoxAutoTrig, Qt::Key_F1);
    // Waits in the event loop for the relayed key, so it does not matter whether it is passed on
    // at once or later.
    QTRY_COMPARE(oRelayed.count(), 1);
    QCOMPARE(oRelayed.at(0).at(0).toInt(), int(Qt::Key_F1));
    // With a modifier QTest sends the modifier key as well, which is relayed too. That is why the
    // next check looks at the last signal and not at their number.
    QTest::keyClick(&oPage, Qt::Key_F5, Qt::ControlModifier);
    // (The Control key itself comes first.)
    QCOMPARE(oRelayed.last().at(0).toInt(), int(Qt::Key_F5));

    // The page's request for the external dialog opens it for the edit cell.
    oPage.poTableExtern->setRowCount(1);
    auto *poItem = new TableItem("Trigger In", TableItem::KIND_EXTERN);
    poItem->poTrigSetting = oCards.poTrig(0);
    oPage.poTableExtern->setItem(0, 0, poItem);
    // The double click puts the cell into the edit context, and the dialog opened below takes its
    // source from there. Without it the request would have no cell to work on.
    Q_EMIT oPage.poTableExtern->itemDoubleClicked(poItem);
    QVX_DialogAnswerer oAnswer("QVX_DlgSelectExtTrigger", QVX_DialogAnswerer::actReject());
    Q_EMIT oPage.sigShowExtTrigDialog();
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // The text of the cell appears in the title, which shows that the dialog was opened for the
    // edited cell.
    QVERIFY(oAnswer.sGetTitle().contains("Trigger In"));
}


namespace {

// Clicks the cell as a user does, on its check box when it has one.
void vClickCell(QTableWidget *poTable, int lRow, int lColumn)
{
    // The rectangle is only meaningful for a cell that is laid out, so tests that click bring the
    // page to a size with vResizeShown first. The point lies 10 pixels from the left edge to hit a
    // check box, and the viewport is the widget that receives mouse events in a table.
    const QRect oRect = poTable->visualItemRect(poTable->item(lRow, lColumn));
    QTest::mouseClick(poTable->viewport(), Qt::LeftButton, {}, QPoint(oRect.left() + 10, oRect.center().y()));
}

// Returns the first row whose column 0 has exactly this text, or -1. Names change with the
// settings: once the line "X0" is an output it is found only as "X0 (Out)".
int lRowOf(QTableWidget *poTable, const QString &sName)
{
    for (int r = 0; r < poTable->rowCount(); ++r)
        if (poTable->item(r, 0) && poTable->item(r, 0)->text() == sName)
            return r;
    return -1;
}

bool bEnabled(QTableWidget *poTable, int r, int c)
{
    // The cell must have an item; row and column are not checked.
    return poTable->item(r, c)->flags() & Qt::ItemIsEnabled;
}

// Two inputs per card: OR-able positive edge, AND-only window; AND offered.
void vSetChannels(Cards &oCards)
{
    // Input 0 is set to the positive edge and input 1 to the window, on each card. As only the
    // edge is allowed for OR, input 1 can be used with AND alone.
    ST_QVXE_AIINFO stInfo = stTrigTestAIInfo(16382, KRV_TM_POS | KRV_TM_WINENTER, 0);
    stInfo.dwAvailTrigModesAND = KRV_TM_POS | KRV_TM_WINENTER;
    stInfo.dwAvailTrigModesOR = KRV_TM_POS;
    for (auto &poChannel : oCards.aoAI) {
        poChannel->vSetInfo(stInfo);
        poChannel->vSetEnabled(true);
        poChannel->vSetTrigMode(poChannel->lGetChID() == 0 ? KRV_TM_POS : KRV_TM_WINENTER);
    }
    // The cards themselves offer both inputs (bits 0 and 1) for both masks. What input 1 may not
    // do is therefore decided by its mode and not by the card.
    for (uint32_t i = 0; i < oCards.poSettings->dwGetDeviceCount(); ++i) {
        oCards.poTrig(i)->vSetChAvailOrMask(0, 0x3);
        oCards.poTrig(i)->vSetChAvailAndMask(0, 0x3);
    }
}

}  // namespace

// Follows the check boxes of one card's inputs into the masks. Row 0 is the card, row 1 input 0
// and row 2 input 1; column 1 is Or and column 2 And.
void QVX_DlgTrigSettingsTest::channelTableCellsAndMasks()
{
    Cards oCards({CardMake{}});
    vSetChannels(oCards);
    oCards.poTrig(0)->vAddChToAndMask(0);
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    vResizeShown(oPage, 600, 400);
    oPage.slUpdate(true);
    QTableWidget *poTable = oPage.poTableChannels;
    QSignalSpy oChanged(&oPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged);

    // One card: its row starts open with both inputs under it.
    QCOMPARE(poTable->rowCount(), 3);
    auto *poOr1 = dynamic_cast<TableItem *>(poTable->item(2, 1));
    QVERIFY(!poOr1->bActive);  // a window may not be ORed
    vClickCell(poTable, 2, 1);
    // The click on the inactive cell must not count as a change, so the two signals expected
    // further down come from the two clicks on input 0.
    QCOMPARE(oChanged.count(), 0);

    vClickCell(poTable, 1, 1);  // Or on input 0 takes it out of the AND mask
    QCOMPARE(oCards.poTrig(0)->dwGetChOrMask(0), 0x1u);
    QCOMPARE(oCards.poTrig(0)->dwGetChAndMask(0), 0x0u);
    vClickCell(poTable, 1, 2);  // and back
    QCOMPARE(oCards.poTrig(0)->dwGetChOrMask(0), 0x0u);
    QCOMPARE(oCards.poTrig(0)->dwGetChAndMask(0), 0x1u);
    QCOMPARE(oChanged.count(), 2);

    // Disabled without the path feature: every cell disabled.
    oCards.aoAI[1]->vSetEnabled(false);
    // The rows follow a changed channel only at the next update.
    oPage.slUpdate(false);
    for (int c = 0; c < 7; ++c)
        QVERIFY2(!bEnabled(poTable, 2, c), qPrintable(QString::number(c)));

    // Closing the card row hides its inputs.
    vClickCell(poTable, 0, 0);
    QCOMPARE(poTable->rowCount(), 1);
}

// Works with two cards in the single style. It relies on the rows after opening card 0: 0 is the
// card, 1 and 2 are its inputs and 3 is the second card.
void QVX_DlgTrigSettingsTest::channelLevelsModesAndHeaderCopy()
{
    Cards oCards({CardMake{}, CardMake{}});
    vSetChannels(oCards);
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    vResizeShown(oPage, 600, 400);
    oPage.slUpdate(true);
    vChoose(oPage, kSingle);
    QTableWidget *poTable = oPage.poTableChannels;
    // Two cards: only the master's row may open.
    QCOMPARE(poTable->rowCount(), 2);
    // Card 0 is the master, so the row of card 1 is disabled. Setting the OR synchronisation flag
    // enables it, and clearing the flag takes that back.
    QVERIFY(!bEnabled(poTable, 1, 0));
    oCards.poSettings->poGetSettingMode()->dwFlags |= QVXE_MODEFLAG_ORTRIGSYNC;  // unless OR-synchronised
    oPage.slUpdate(false);
    QVERIFY(bEnabled(poTable, 1, 0));
    oCards.poSettings->poGetSettingMode()->dwFlags &= ~QVXE_MODEFLAG_ORTRIGSYNC;
    oPage.slUpdate(false);
    vClickCell(poTable, 1, 0);  // a disabled card row stays closed
    QCOMPARE(poTable->rowCount(), 2);
    vClickCell(poTable, 0, 0);
    QCOMPARE(poTable->rowCount(), 4);

    // Single source: the AND-only window of input 1 goes into the AND mask,
    // every other card's masks are cleared.
    oCards.poTrig(1)->vAddChToOrMask(0);
    QSignalSpy oChanged(&oPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged);
    vClickCell(poTable, 2, 0);
    QCOMPARE(oChanged.count(), 1);
    // Clicking the Source box of input 1 sets bit 1 in the AND mask. The OR mask, the usual place
    // for a single source, is not possible for its window mode. The OR bit of card 1 disappears in
    // the same step.
    QCOMPARE(oCards.poTrig(0)->dwGetChAndMask(0), 0x2u);
    QCOMPARE(oCards.poTrig(0)->dwGetChOrMask(0), 0x0u);
    QCOMPARE(oCards.poTrig(1)->dwGetChOrMask(0), 0x0u);
    QVERIFY(poTable->item(2, 0)->checkState() == Qt::Checked);

    // The window's second level at or above the first moves one step below it.
    QVX_DevAIChannel *poWindow = oCards.aoAI[1].get();
    poWindow->vSetRawTrigLevel0(100);
    poWindow->vSetRawTrigLevel1(100);
    TrigEditContext *poContext = oPage.poGetEditContext();
    // The context is filled by hand here, in place of a double click on the mode cell in column 3.
    poContext->oEditItem = *dynamic_cast<TableItem *>(poTable->item(2, 3));
    oChanged.clear();
    // The page passes for the editor widget: it has none of the level names, and the edited column
    // says that the mode was changed. The correction of the levels, 100 and 100 to 100 and 99, is
    // part of that and counts as one change.
    oPage.slUpdateChTrigTable(&oPage);
    QCOMPARE(poWindow->lGetTrigLevel1(), 99);
    QCOMPARE(oChanged.count(), 1);

    // A level typed in a custom unit reads back the same, up to whole steps;
    // a value beyond the range is held at the top step.
    ChannelUnitScaling *poScaling = poWindow->poGetUnitScaling();
    *poScaling = ChannelUnitScaling(QStringLiteral("bar"), 1000, -1000, 10, -10);
    // 1000 mV corresponds to 10 bar, and the scaling is used only while it is marked valid. One
    // level step is then 10 / 8192 bar, so 2.5 bar is exactly step 2048.
    poScaling->bUnitValid = true;
    oPage.slUpdate(false);
    // The update has rebuilt the rows, so the cell has to be fetched anew. Row and column are set
    // too, as they are normally filled in by the double click.
    poContext->oEditItem = *dynamic_cast<TableItem *>(poTable->item(2, 4));
    poContext->oEditItem.lRow = 2;
    poContext->oEditItem.lColumn = 4;
    QDoubleSpinBox oBox;
    oBox.setRange(-1e6, 1e6);
    oBox.setDecimals(3);
    oBox.setAccessibleName(QStringLiteral("Lvl0"));
    oBox.setValue(2.5);
    oPage.slUpdateChTrigTable(&oBox);
    const double dShown = poTable->item(2, 4)->text().section(QLatin1Char(' '), 0, 0).toDouble();
    // A tolerance of one step, about 0.00122 bar. Errors such as a swapped scale or a second
    // conversion are far larger.
    QVERIFY2(std::fabs(dShown - 2.5) <= 10.0 / 8192, qPrintable(poTable->item(2, 4)->text()));
    QVERIFY(poTable->item(2, 4)->text().endsWith(QStringLiteral(" bar")));
    QDoubleSpinBox oHigh;
    oHigh.setRange(-1e6, 1e6);
    oHigh.setAccessibleName(QStringLiteral("Lvl0"));
    oHigh.setValue(1e5);
    oPage.slUpdateChTrigTable(&oHigh);
    // With 16382 levels the highest raw step is 16382 / 2 - 1 = 8190. The entered 100000 bar must
    // end there and not overflow or wrap to a negative level.
    QCOMPARE(poWindow->lGetTrigLevel0(), 8191 - 1);

    // "Mode" header: the last chosen mode goes to every input of every card.
    poContext->oEditItem = *dynamic_cast<TableItem *>(poTable->item(2, 3));
    // Makes the window mode the last one chosen, which is what a click on the header copies. The
    // changes it announces are cleared afterwards, so the final count covers the header click
    // alone.
    oPage.slUpdateChTrigTable(&oPage);
    oChanged.clear();
    // Header sections are clicked on the header's own viewport. The position is taken from the
    // section and not fixed, since column widths depend on texts and fonts.
    QTest::mouseClick(poTable->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(poTable->horizontalHeader()->sectionViewportPosition(3) + 10, 5));
    for (auto &poChannel : oCards.aoAI)
        QCOMPARE(poChannel->dwGetTrigMode(), uint32_t(KRV_TM_WINENTER));
    // Copying by the header changes the channels without announcing it through this signal.
    QCOMPARE(oChanged.count(), 0);
}

void QVX_DlgTrigSettingsTest::staleClickAfterRefreshIsIgnored()
{
    Cards oCards({CardMake{}});
    vSetChannels(oCards);
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    oPage.slUpdate(true);
    // Only the address is used later. After the update the cell behind it no longer exists, so the
    // slots have to compare the pointer with the cells of their table before reading anything
    // through it.
    QTableWidgetItem *poOld = oPage.poTableChannels->item(1, 1);
    oPage.slUpdate(false);  // the rows are built anew: poOld is gone
    // The allocator may hand the freed address to one of the new cells; the
    // pointer then names a live cell and says nothing about stale ones.
    bool bReused = false;
    for (QTableWidget *poTable : {oPage.poTableChannels, oPage.poTableExtern})
        for (int r = 0; r < poTable->rowCount(); ++r)
            for (int c = 0; c < poTable->columnCount(); ++c)
                bReused = bReused || poTable->item(r, c) == poOld;
    // A cell that never was one of the page's is as stale as a freed one.
    QTableWidgetItem oForeign(QStringLiteral("x"));
    QSignalSpy oChanged(&oPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged);
    // If the address was reused, the foreign cell takes its place and is tried twice; otherwise
    // the old pointer and the foreign cell are each tried once. Both slots must ignore them
    // without a signal or a changed mask.
    for (QTableWidgetItem *poItem : {bReused ? &oForeign : poOld, &oForeign}) {
        oPage.slChTableItemClicked(poItem);
        oPage.slExternTableItemClicked(poItem);
    }
    QCOMPARE(oChanged.count(), 0);
    QCOMPARE(oCards.poTrig(0)->dwGetChOrMask(0), 0x0u);
}

void QVX_DlgTrigSettingsTest::externTableRowsAndClicks()
{
    // The two capability words differ in the top bits, which make the first source an input named
    // "Trg" and the second a line named "X0".
    constexpr uint32_t kInput = 0x10000000 | 0x8000 | 0x2 | 0x100 | 0x80;
    constexpr uint32_t kMulti = 0x20000000 | 0x8000 | 0x100;
    struct Case
    {
        const char *pcName;
        QList<uint32_t> oCaps;  // sources 1, 2, ...
        uint32_t dwAvail;
        QStringList oNames;
        bool bLan = false;
    };
    // Bit n of the mask offers source n. A single input has no number, two are counted from 1. The
    // software source, bit 0, is in every mask but never gets a row, so 0x3 gives just one name.
    const Case aoCases[] = {
        {"one input", {kInput}, 0x3, {"Trg"}},
        {"two inputs", {kInput, kInput}, 0x7, {"Trg1", "Trg2"}},
        {"input and line", {kInput, kMulti}, 0x7, {"Trg1", "X0"}},
        {"xio and pxi", {kInput}, 0x3 | 0x100 | 0x100000 | 0x10000000, {"Trg", "XIO0", "PXI0", "PXI Star Trigger"}},
        {"lan instrument", {kInput, 0x10000000 | 0x8000}, 0x7 | 0x100, {"Trig-A", "Trig2", "Trig-B"}, true},
    };
    for (const Case &oCase : aoCases) {
        Cards oCards({CardMake{}});
        QVX_SettingTrigger *poTrig = oCards.poTrig(0);
        poTrig->dwAvailOrMask = oCase.dwAvail;
        // The software source is taken out, since it cannot take part in an AND. For 0x7 this
        // leaves 0x6.
        poTrig->dwAvailAndMask = oCase.dwAvail & ~0x1u;
        // Entry 0 of the capability list belongs to source 1, as source 0 is the software trigger
        // whose word was filled by Cards.
        for (int i = 0; i < oCase.oCaps.size(); ++i)
            poTrig->adwSrcInfo[i + 1] = oCase.oCaps[i];
        // Made for every case but given the card only in the instrument case, which alone changes
        // the names to those on the instrument's front. Being declared after the cards, it is
        // destroyed before them.
        LinkarInstrument oInstrument;
        if (oCase.bLan)
            oInstrument.vAddDevice(oCards.poCard(0));
        QVX_DlgTrigSettings oPage(oCards.poSettings);
        oPage.slUpdate(true);
        QStringList oNames;
        // Starts at 1 because row 0 is the card itself. A lone card is open from the start, so its
        // sources are already listed.
        for (int r = 1; r < oPage.poTableExtern->rowCount(); ++r)
            oNames << oPage.poTableExtern->item(r, 0)->text();
        QCOMPARE(oNames, oCase.oNames);
    }

    // Two inputs, the second a multi-purpose line.
    Cards oCards({CardMake{}});
    QVX_SettingTrigger *poTrig = oCards.poTrig(0);
    poTrig->dwAvailOrMask = 0x7;
    poTrig->dwAvailAndMask = 0x6;
    poTrig->adwSrcInfo[1] = kInput;
    poTrig->adwSrcInfo[2] = kMulti;
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    vResizeShown(oPage, 700, 400);
    oPage.slUpdate(true);
    QTableWidget *poTable = oPage.poTableExtern;
    QSignalSpy oChanged(&oPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged);

    // "Or" header: every eligible row, then none.
    QTest::mouseClick(poTable->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(poTable->horizontalHeader()->sectionViewportPosition(1) + 10, 5));
    // 0x6 is sources 1 and 2. Bit 0 stays clear although the OR mask offers the software source,
    // because the header acts on the rows of the table.
    QCOMPARE(poTrig->dwTrigOR, 0x6u);
    QTest::mouseClick(poTable->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(poTable->horizontalHeader()->sectionViewportPosition(1) + 10, 5));
    QCOMPARE(poTrig->dwTrigOR, 0x0u);
    // As in the channel table, the header changes the masks but gives no change signal.
    QCOMPARE(oChanged.count(), 0);

    // The multi-purpose line switched to "Runstate": " (Out)", out of the
    // masks, Or/And disabled; sigMultiPurposeChanged before the change signal.
    poTrig->dwTrigOR = 0x4;
    // The line is placed in both masks at once, so the checks below show that switching it to an
    // output removes it from each.
    poTrig->dwTrigAND = 0x4;
    oPage.slUpdate(false);
    const int lLine = lRowOf(poTable, QStringLiteral("X0"));
    QVERIFY(lLine > 0);
    TrigEditContext *poContext = oPage.poGetEditContext();
    poContext->oEditItem = *dynamic_cast<TableItem *>(poTable->item(lLine, 3));
    poContext->oEditItem.lRow = lLine;
    poContext->oEditItem.lColumn = 3;
    // Stands in for the delegate's editor. It gets the texts of source 2, because the page looks
    // up the chosen text among the modes of the edited line.
    QComboBox oCombo;
    oCombo.addItems(poTrig->oGetMultiPurposeModeTexts(2));
    oCombo.setCurrentText(QStringLiteral("Runstate"));
    // Both signals write into one list, since two separate spies would count them but not tell
    // which came first.
    QList<int> oOrder;
    connect(&oPage, &QVX_DlgTrigSettings::sigMultiPurposeChanged, [&oOrder]() { oOrder << 1; });
    connect(&oPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged, [&oOrder]() { oOrder << 2; });
    oPage.slUpdateExtTrigTable(&oCombo);
    // The first call has already stored the mode, so the second finds nothing new. Otherwise the
    // list would hold four entries instead of 1 and 2.
    oPage.slUpdateExtTrigTable(&oCombo);  // the close after the commit counts once
    QCOMPARE(oOrder, (QList<int>{1, 2}));
    QVERIFY(poTrig->bIsSrcRunstate(2));
    QCOMPARE(poTrig->dwTrigOR & 0x4, 0u);
    QCOMPARE(poTrig->dwTrigAND & 0x4, 0u);
    // Searched again by the new name, which proves that the cell in column 0 was updated.
    const int lOut = lRowOf(poTable, QStringLiteral("X0 (Out)"));
    QVERIFY(lOut > 0);
    QCOMPARE(poTable->item(lOut, 3)->text(), QStringLiteral("Runstate"));
    QVERIFY(!bEnabled(poTable, lOut, 1));
    QVERIFY(!bEnabled(poTable, lOut, 2));

    // Style 1001: checking another Source leaves it the one source; unchecking leaves none.
    vChoose(oPage, kSingle);
    // Source 1 is the present source. Clicking source 2 must replace it: a result of 0x6 would
    // mean that the new bit was merely added.
    poTrig->dwTrigOR = 0x2;
    oPage.slUpdate(false);
    vClickCell(poTable, lOut, 0);
    QCOMPARE(poTrig->dwTrigOR, 0x4u);
    QCOMPARE(poTrig->dwTrigAND, 0u);
    vClickCell(poTable, lOut, 0);
    QCOMPARE(poTrig->dwTrigOR, 0u);

    // The timestamp reference-clock input.
    poTrig->adwSrcInfo[1] |= 0x80000;
    // Both conditions are needed for the special name: the input's capability bit set just before
    // and this timestamp mode. The input then serves as clock, so its mode cell has only dashes.
    oCards.poSettings->poGetTimestampSetting(0)->dwTSMode = 0x200;
    oPage.slUpdate(false);
    const int lRef = lRowOf(poTable, QStringLiteral("Trg1 (TS RefClkIn)"));
    QVERIFY(lRef > 0);
    QCOMPARE(poTable->item(lRef, 3)->text(), QStringLiteral("---"));
}

namespace {

// A digital card whose lines offer one more mode bit than the default recipe. The table tests use
// it, as pulse width, edge and pattern cells depend on what the lines offer.
CardMake oPatternCard(int lLines)
{
    CardMake oMake;
    oMake.dwType = 0x7100;
    oMake.lAIChannels = 0;
    oMake.lDILines = lLines;
    oMake.dwLineTrigModes = 0x400 | 0x7;
    return oMake;
}

// A missing cell gives an empty text, so a wrong position shows up as a failed comparison and not
// as a crash.
QString sCellText(QTableWidget *poTable, int r, int c)
{
    return poTable->item(r, c) ? poTable->item(r, c)->text() : QString();
}

}  // namespace

void QVX_DlgTrigSettingsTest::patternTableLayoutAndTexts_data()
{
    QTest::addColumn<int>("lLines");
    QTest::addColumn<quint64>("qwOrMask");
    QTest::addColumn<int>("lColumns");
    QTest::addColumn<QString>("sEdgeMask");
    QTest::addColumn<int>("lLine16Column");
    QTest::newRow("16 lines") << 16 << quint64(0x00ff) << 5 << "00ff" << -1;
    QTest::newRow("32 lines") << 32 << quint64(0x00ff00ff) << 9 << "00ff.00ff" << 5;
    QTest::newRow("64 lines") << 64 << quint64(0xff) << 17 << "0000.0000.0000.00ff" << 5;
    // More lines than the masks hold: rows for lines 0-63 only.
    QTest::newRow("80 lines") << 80 << quint64(0xff) << 21 << "0000.0000.0000.00ff" << 5;
}

void QVX_DlgTrigSettingsTest::patternTableLayoutAndTexts()
{
    QFETCH(int, lLines);
    QFETCH(quint64, qwOrMask);
    QFETCH(int, lColumns);
    QFETCH(QString, sEdgeMask);
    QFETCH(int, lLine16Column);
    Cards oCards({oPatternCard(lLines)});
    QVX_SettingTrigger *poTrig = oCards.poTrig(0);
    // The 64 bit mask is split into the two 32 bit words of the setting, lower lines first. The
    // edge mask is not set directly; its text has to follow from these words.
    poTrig->vSetChOrMask(0, static_cast<uint32_t>(qwOrMask));
    poTrig->vSetChOrMask(1, static_cast<uint32_t>(qwOrMask >> 32));
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    oPage.slUpdate(true);
    QTableWidget *poTable = oPage.poTablePattern;

    // A single card starts open: card row and 16 detail rows.
    QCOMPARE(poTable->columnCount(), lColumns);
    // The same number for all rows of the test data: further lines add columns to the right and
    // never rows.
    QCOMPARE(poTable->rowCount(), 17);
    // Every group's header texts fit their columns.
    for (int c = 1; c < lColumns; ++c)
        QVERIFY2(poTable->columnWidth(c) >= poTable->horizontalHeader()->sectionSizeHint(c),
                 qPrintable(poTable->horizontalHeaderItem(c)->text()));
    QCOMPARE(dynamic_cast<TableItem *>(poTable->item(0, 0))->lKind, int(TableItem::KIND_CARD));
    QCOMPARE(sCellText(poTable, 1, 0), QStringLiteral("     [Mode] : Pattern Trigger"));
    QCOMPARE(sCellText(poTable, 3, 0), QStringLiteral("     [Edge] : None"));
    QCOMPARE(sCellText(poTable, 4, 0), QStringLiteral("     [EdgeEnMask] : 0x") + sEdgeMask);
    // The pattern mask is compared by its dots only, that is by the grouping of its digits, which
    // must match that of the edge mask.
    QCOMPARE(sCellText(poTable, 5, 0).count(QLatin1Char('.')), sEdgeMask.count(QLatin1Char('.')));
    QVERIFY(!bEnabled(poTable, 7, 0));
    QCOMPARE(sCellText(poTable, 1, 1), oCards.aoDI[0]->sGetName());
    QCOMPARE(poTable->item(1, 2)->checkState(), (qwOrMask & 1) ? Qt::Checked : Qt::Unchecked);
    QCOMPARE(sCellText(poTable, 16, 1), oCards.aoDI[15]->sGetName());
    if (lLine16Column > 0)
        QCOMPARE(sCellText(poTable, 1, lLine16Column), oCards.aoDI[16]->sGetName());
    if (lLines > 64) {
        // Group 5 would hold lines 64-79: fillers only.
        QVERIFY(!dynamic_cast<TableItem *>(poTable->item(1, 17))->bActive);
    }
    // The header does nothing.
    QSignalSpy oChanged(&oPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged);
    QTest::mouseClick(poTable->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(poTable->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    // A signal or a changed row count would mean that the header is handled like those of the
    // other two tables.
    QCOMPARE(oChanged.count(), 0);
    QCOMPARE(poTable->rowCount(), 17);
}

void QVX_DlgTrigSettingsTest::patternTableClicksMoveLinesBetweenMasks()
{
    Cards oCards({oPatternCard(16)});
    QVX_SettingTrigger *poTrig = oCards.poTrig(0);
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    vResizeShown(oPage, 900, 600);
    oPage.slUpdate(true);
    QTableWidget *poTable = oPage.poTablePattern;
    QSignalSpy oTrig(&oPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged);
    // The signal carries a channel pointer, and the spy can only record arguments whose type is
    // registered. This has to be done before the spy is created.
    qRegisterMetaType<QVX_DevDIChannel *>();
    QSignalSpy oLine(&oPage, &QVX_DlgTrigSettings::sigDIChSettingsChanged);
    // Checks that the last line signal named the expected line. Its macros return from the lambda
    // only, so the test goes on after a failure here.
    auto vLastLine = [&oLine](QVX_DevDIChannel *poExpected) {
        QVERIFY(!oLine.isEmpty());
        QCOMPARE(oLine.last().at(0).value<QVX_DevDIChannel *>(), poExpected);
    };

    // "---" level of line 2: LOW and in the pattern.
    QCOMPARE(sCellText(poTable, 3, 4), QStringLiteral("---"));
    vClickCell(poTable, 3, 4);
    QCOMPARE(oCards.aoDI[2]->dwGetPatternState(), 0u);
    QVERIFY(poTrig->bIsChInAndMask(2));
    QCOMPARE(poTrig->qwPatternEnableMask, 0x4ull);
    QCOMPARE(sCellText(poTable, 3, 4), QStringLiteral("LOW"));
    QCOMPARE(poTable->item(3, 3)->checkState(), Qt::Checked);
    vLastLine(oCards.aoDI[2].get());
    // Again: HIGH with its level bit; again: LOW.
    vClickCell(poTable, 3, 4);
    // The level now exists in two places, as state 1 of the line and as bit 2 of the level mask.
    // Both mask texts in column 0 have to follow at once, without a call of slUpdate.
    QCOMPARE(oCards.aoDI[2]->dwGetPatternState(), 1u);
    QCOMPARE(poTrig->qwPatternLevelMask, 0x4ull);
    QCOMPARE(sCellText(poTable, 6, 0), QStringLiteral("     [LevelMask] : 0x0004"));
    QCOMPARE(sCellText(poTable, 5, 0), QStringLiteral("     [PatternEnMask] : 0x0004"));

    // Edge on line 2: out of the pattern and the level mask; the card had no
    // edge yet, so every line takes the rising edge.
    vClickCell(poTable, 3, 2);
    QVERIFY(poTrig->bIsChInOrMask(2));
    QVERIFY(!poTrig->bIsChInAndMask(2));
    QCOMPARE(poTrig->qwPatternEnableMask, 0x0ull);
    QCOMPARE(poTrig->qwEdgeEnableMask, 0x4ull);
    QCOMPARE(poTrig->qwPatternLevelMask, 0x0ull);
    QCOMPARE(oCards.aoDI[2]->dwGetPatternState(), 2u);
    // The loop covers lines that were not clicked too, since the edge is common to the card.
    for (auto &poDi : oCards.aoDI)
        QCOMPARE(poDi->dwGetTrigMode(), 0x1u);
    QCOMPARE(sCellText(poTable, 3, 4), QStringLiteral("Rising edge"));
    QVERIFY(!bEnabled(poTable, 3, 4));
    vLastLine(oCards.aoDI[2].get());
    // A disabled level cell does nothing.
    const int lBefore = oTrig.count();
    vClickCell(poTable, 3, 4);
    // The earlier count is compared, not 0, because the spy has been collecting since the start of
    // the test.
    QCOMPARE(oTrig.count(), lBefore);

    // Pattern box of line 2: back into the pattern, LOW (level bit clear).
    vClickCell(poTable, 3, 3);
    QVERIFY(poTrig->bIsChInAndMask(2));
    QVERIFY(!poTrig->bIsChInOrMask(2));
    QCOMPARE(poTrig->qwEdgeEnableMask, 0x0ull);
    QCOMPARE(oCards.aoDI[2]->dwGetPatternState(), 0u);
    // Unchecked: out of the pattern, state 2, "---".
    vClickCell(poTable, 3, 3);
    QVERIFY(!poTrig->bIsChInAndMask(2));
    QCOMPARE(oCards.aoDI[2]->dwGetPatternState(), 2u);
    QCOMPARE(sCellText(poTable, 3, 4), QStringLiteral("---"));
    // Every effective click so far gave one signal of each kind, and the click on the disabled
    // cell gave neither.
    QCOMPARE(oTrig.count(), oLine.count());

    // Short pattern: "None", and the rebuild clears every line's edge bits.
    poTrig->dwPatternMode = 2;
    oCards.aoDI[0]->vSetTrigMode(0x2 | 0x2000000);
    oPage.slUpdate(false);
    QCOMPARE(sCellText(poTable, 3, 0), QStringLiteral("     [Edge] : None"));
    for (auto &poDi : oCards.aoDI)
        QCOMPARE(poDi->dwGetTrigMode(), 0x2000000u);
    QVERIFY(!bEnabled(poTable, 3, 0));  // no edges in short patterns
    QVERIFY(!bEnabled(poTable, 1, 2));
    QVERIFY(bEnabled(poTable, 2, 0));   // but a pulse width

    // Closing the card row.
    vClickCell(poTable, 0, 0);
    QCOMPARE(poTable->rowCount(), 1);
}

void QVX_DlgTrigSettingsTest::patternTableStylesAndCards()
{
    Cards oCards({oPatternCard(16), oPatternCard(16)});
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    vResizeShown(oPage, 900, 600);
    oPage.slUpdate(true);
    QTableWidget *poTable = oPage.poTablePattern;
    // Two cards without OR synchronisation: only the master's row opens.
    QCOMPARE(poTable->rowCount(), 2);
    QVERIFY(bEnabled(poTable, 0, 0));
    QVERIFY(!bEnabled(poTable, 1, 0));
    vClickCell(poTable, 1, 0);
    QCOMPARE(poTable->rowCount(), 2);
    vClickCell(poTable, 0, 0);
    // Two card rows and 16 detail rows under the first. The second card, now the last row, is
    // still closed.
    QCOMPARE(poTable->rowCount(), 18);
    QVERIFY(bEnabled(poTable, 1, 0));
    QVERIFY(bEnabled(poTable, 1, 2));
    QVERIFY(!bEnabled(poTable, 2, 0));  // no pulse width in plain patterns

    // Software style: everything but card rows and column-0 fillers disabled.
    vChoose(oPage, kSoftware);
    // The master's row stays open through the change of style; the cells are disabled but not
    // removed.
    QCOMPARE(poTable->rowCount(), 18);
    // In column 0 only rows 1 to 6 carry settings (mode, pulse width, edge and three masks). The
    // rows below are fillers, so they are left out of the check.
    for (int r = 1; r <= 16; ++r)
        for (int c = 0; c < poTable->columnCount(); ++c)
            if (c > 0 || r <= 6)
                QVERIFY2(!bEnabled(poTable, r, c), qPrintable(QStringLiteral("%1,%2").arg(r).arg(c)));
    QVERIFY(bEnabled(poTable, 0, 0));
    QSignalSpy oTrig(&oPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged);
    // A disabled box may still be hit by the mouse, so the page has to undo the click and leave
    // the mask alone. Checking the AND mask covers the stored side of it.
    vClickCell(poTable, 1, 3);  // a disabled pattern box is put back
    QCOMPARE(oTrig.count(), 0);
    QVERIFY(!oCards.poTrig(0)->bIsChInAndMask(0));
}

namespace {

// One notch over the cell, sent where the user's wheel goes: the viewport.
bool bWheel(QTableWidget *poTable, int r, int c, bool bUp)
{
    // The centre must be a laid-out, visible point. This is why each part of the wheel test first
    // makes its tab the current one: a cell on a hidden tab gives no usable position.
    const QPoint oAt = poTable->visualItemRect(poTable->item(r, c)).center();
    QWheelEvent oEvent(QPointF(oAt), QPointF(poTable->viewport()->mapToGlobal(oAt)), QPoint(),
                       QPoint(0, bUp ? 120 : -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent directly and not posted, so the effect can be checked as soon as the call returns. The
    // result tells whether the notch was used: false means the page left it alone and nothing may
    // have changed.
    QApplication::sendEvent(poTable->viewport(), &oEvent);
    return oEvent.isAccepted();
}

}  // namespace

void QVX_DlgTrigSettingsTest::wheelStepsCells()
{
    // Channels: levels by one raw step, also with an input offset, stopping
    // at the end of the resolution range; the mode steps through its list.
    {
        Cards oCards({CardMake{}});
        vSetChannels(oCards);
        QVX_DevAIChannel *poIn = oCards.aoAI[0].get();
        // An offset moves the shown voltage but must not move the raw level. If a step were
        // calculated by way of the displayed value, rounding could skip or repeat a level.
        poIn->vSetOffset(250);
        poIn->vSetRawTrigLevel0(10);
        QVX_DlgTrigSettings oPage(oCards.poSettings);
        vResizeShown(oPage, 700, 400);
        oPage.slUpdate(true);
        oPage.poTab->setCurrentWidget(oPage.tabChannels);
        QTableWidget *poTable = oPage.poTableChannels;
        QSignalSpy oChanged(&oPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged);
        struct Step
        {
            int c;
            bool bUp;
            int32_t lLevel0;
        };
        const Step astSteps[] = {{4, true, 11}, {4, true, 12}, {4, false, 11}, {4, false, 10}};
        for (const Step &st : astSteps) {
            QVERIFY(bWheel(poTable, 1, st.c, st.bUp));
            QCOMPARE(poIn->lGetTrigLevel0(), st.lLevel0);
        }
        QCOMPARE(oChanged.count(), 4);
        // For 16382 levels the range is -8191 to 8190, one step more below zero than above. Hence
        // the lower end is tested as -lTop - 1 and not as -lTop.
        const int32_t lTop = static_cast<int32_t>(poIn->dwGetTrigLevelCount() / 2) - 1;
        poIn->vSetRawTrigLevel0(lTop);
        oPage.slUpdate(false);
        // At an end only the level is checked and not the result of the call, so it stays open
        // whether the notch counts as used.
        bWheel(poTable, 1, 4, true);
        QCOMPARE(poIn->lGetTrigLevel0(), lTop);
        poIn->vSetRawTrigLevel0(-lTop - 1);
        oPage.slUpdate(false);
        bWheel(poTable, 1, 4, false);
        QCOMPARE(poIn->lGetTrigLevel0(), -lTop - 1);

        // Mode list: a name not in the list steps to the first entry.
        const QStringList lsModes = poIn->oGetAvailableTrigModeNames();
        QVERIFY(!lsModes.isEmpty());
        // Sets a mode without an entry in the list, so there is no position to step from. The
        // first notch must then choose the first entry, whatever its direction would otherwise
        // mean.
        poIn->vSetTrigMode(0x40000000);
        oPage.slUpdate(false);
        QVERIFY(bWheel(poTable, 1, 3, false));
        QCOMPARE(poIn->sGetTrigModeName(), lsModes.first());
        bWheel(poTable, 1, 3, true);  // already first: stays
        QCOMPARE(poIn->sGetTrigModeName(), lsModes.first());

        // Or flips and runs the click handling: in the OR mask, out of AND.
        QVERIFY(bWheel(poTable, 1, 1, true));
        QVERIFY(oCards.poTrig(0)->bIsChInOrMask(0));
        // An inactive cell (the window input's Or) and the card row change nothing.
        const int lBefore = oChanged.count();
        // Row 2 is the input with the window mode, whose Or cell is inactive, and row 0 is the
        // card. Both notches have to be refused, not merely be without effect.
        QVERIFY(!bWheel(poTable, 2, 1, true));
        QVERIFY(!bWheel(poTable, 0, 0, true));
        QCOMPARE(oChanged.count(), lBefore);
        QVERIFY(!oCards.poTrig(0)->bIsChInOrMask(1));
    }

    // Extern: "down" over "Disabled" picks the next output mode, the last stays.
    {
        Cards oCards({CardMake{}});
        QVX_SettingTrigger *poTrig = oCards.poTrig(0);
        // Sources 0, 1 and 2 are offered. Source 2 is the multi-purpose line whose output modes
        // the wheel goes through.
        poTrig->dwAvailOrMask = 0x7;
        poTrig->dwAvailAndMask = 0x6;
        poTrig->adwSrcInfo[1] = 0x10000000 | 0x8000 | 0x2 | 0x100 | 0x80;
        poTrig->adwSrcInfo[2] = 0x20000000 | 0x8000 | 0x100 | 0x200;
        QVX_DlgTrigSettings oPage(oCards.poSettings);
        vResizeShown(oPage, 900, 400);
        oPage.slUpdate(true);
        oPage.poTab->setCurrentWidget(oPage.tabExtern);
        QTableWidget *poTable = oPage.poTableExtern;
        const QStringList lsOut = poTrig->oGetMultiPurposeModeTexts(2);
        QCOMPARE(lsOut.first(), QStringLiteral("Disabled"));
        int lRow = lRowOf(poTable, QStringLiteral("X0"));
        QCOMPARE(poTable->item(lRow, 3)->text(), QStringLiteral("Disabled"));
        QVERIFY(bWheel(poTable, lRow, 3, false));
        QCOMPARE(poTable->item(lRow, 3)->text(), lsOut.at(1));
        // Turns more often than there are modes left, so the list would start over if it were
        // cyclic. It must stop at the last entry instead, unlike the pattern mode below.
        for (int i = 0; i < lsOut.size(); ++i)
            bWheel(poTable, lRow, 3, false);
        QCOMPARE(poTable->item(lRow, 3)->text(), lsOut.last());
        QVERIFY(bWheel(poTable, lRow, 3, true));
        QCOMPARE(poTable->item(lRow, 3)->text(), lsOut.at(lsOut.size() - 2));
    }

    // Pattern: the mode cycles through all three names both ways.
    {
        Cards oCards({oPatternCard(16)});
        QVX_DlgTrigSettings oPage(oCards.poSettings);
        vResizeShown(oPage, 900, 600);
        oPage.slUpdate(true);
        oPage.poTab->setCurrentWidget(oPage.tabPattern);
        QTableWidget *poTable = oPage.poTablePattern;
        QVX_SettingTrigger *poTrig = oCards.poTrig(0);
        QSignalSpy oChanged(&oPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged);
        // Starting from mode 0, up gives 1, 2 and then 0 again, and down from 0 gives 2, 1, 0. The
        // wrap is thus crossed once in each direction, and the six notches give six signals.
        const uint32_t adwUp[] = {1, 2, 0};
        for (uint32_t dwMode : adwUp) {
            QVERIFY(bWheel(poTable, 1, 0, true));
            QCOMPARE(poTrig->dwPatternMode, dwMode);
        }
        const uint32_t adwDown[] = {2, 1, 0};
        for (uint32_t dwMode : adwDown) {
            QVERIFY(bWheel(poTable, 1, 0, false));
            QCOMPARE(poTrig->dwPatternMode, dwMode);
        }
        QCOMPARE(oChanged.count(), 6);
        // Other pattern cells are left to the table.
        QVERIFY(!bWheel(poTable, 2, 0, true));
        QVERIFY(!bWheel(poTable, 1, 2, true));
    }
}

void QVX_DlgTrigSettingsTest::routingTableRowsAndEntries()
{
    {
        // A card without the PXI type code: the tab is not in the widget and its table has no
        // rows, not even one for the card.
        Cards oCards({CardMake{}});
        QVX_DlgTrigSettings oPage(oCards.poSettings);
        oPage.slUpdate(true);
        QCOMPARE(oPage.poTab->indexOf(oPage.tabRouting), -1);
        QCOMPARE(oPage.poTableRouting->rowCount(), 0);
    }
    CardMake oPxi;
    oPxi.dwTypeCode = 0x9010;
    Cards oCards({oPxi});
    QVX_SettingTrigger *poTrig = oCards.poTrig(0);
    // Every line but star line 3 can be routed.
    poTrig->dwRoutingCaps = (0x1FFFu & ~0x8u) | 0xFF0000u;
    // Entry 5 already holds a value before the first click. Setting the trigger flag 0x10 must add
    // to it and give 0x14 in the end, not overwrite it.
    poTrig->adwRouting[5] = 0x4;  // a Runstate route stays beside the trigger flag
    QVX_DlgTrigSettings oPage(oCards.poSettings);
    vResizeShown(oPage, 600, 700);
    oPage.slUpdate(true);
    oPage.poTab->setCurrentWidget(oPage.tabRouting);
    QTableWidget *poTable = oPage.poTableRouting;
    QVERIFY(!poTable->isColumnHidden(1));
    QCOMPARE(poTable->rowCount(), 22);
    QCOMPARE(poTable->item(1, 0)->text(), QStringLiteral("PXI Star Trigger 0"));
    QCOMPARE(poTable->item(14, 0)->text(), QStringLiteral("PXI Line 0"));
    QCOMPARE(poTable->item(21, 0)->text(), QStringLiteral("PXI Line 7"));

    // Shown check boxes: star lines 0-9 with capability; every other line a
    // hatched cell without a box.
    auto bHasBox = [poTable](int r) {
        auto *poCell = dynamic_cast<TableItem *>(poTable->item(r, 1));
        return poCell->bActive && (poCell->flags() & Qt::ItemIsUserCheckable);
    };
    for (int lLine = 0; lLine < 21; ++lLine) {
        const bool bBox = lLine < 10 && lLine != 3;
        QVERIFY2(bHasBox(lLine + 1) == bBox, qPrintable(QString::number(lLine)));
        if (!bBox)
            QCOMPARE(poTable->item(lLine + 1, 1)->background().style(), Qt::Dense4Pattern);
    }

    // Each click switches the line's own entry; shown state equals stored.
    QSignalSpy oChanged(&oPage, &QVX_DlgTrigSettings::sigTrigSettingsChanged);
    const QVector<uint32_t> adwBefore = poTrig->adwRouting;
    for (int lLine = 0; lLine < 21; ++lLine) {
        vClickCell(poTable, lLine + 1, 1);
        for (int h = 0; h < 10; ++h) {
            const bool bOn = h <= lLine && h != 3;
            QCOMPARE(poTrig->bIsRoutingTrigger(static_cast<uint32_t>(h)), bOn);
            if (bHasBox(h + 1))
                QCOMPARE(poTable->item(h + 1, 1)->checkState() == Qt::Checked, bOn);
        }
    }
    // 21 rows were clicked, but only the nine with a box (0 to 9 without 3) may report a change.
    // The unchanged size shows that clicks on the hatched cells added no entries either.
    QCOMPARE(oChanged.count(), 9);
    QCOMPARE(poTrig->adwRouting.size(), adwBefore.size());
    QCOMPARE(poTrig->adwRouting[5], 0x4u | 0x10u);
    vClickCell(poTable, 1, 1);  // and off again
    QVERIFY(!poTrig->bIsRoutingTrigger(0));

    // A click on the open card row closes it; the next update keeps it closed.
    vClickCell(poTable, 0, 0);
    QCOMPARE(poTable->rowCount(), 1);
    // The rows are built anew by this call, so the closed state must come from what the page
    // remembered about the card and not from the default, which opens a lone card.
    oPage.slUpdate(false);
    QCOMPARE(poTable->rowCount(), 1);
    vClickCell(poTable, 0, 0);
    QCOMPARE(poTable->rowCount(), 22);
}

QTEST_MAIN(QVX_DlgTrigSettingsTest)
#include "qvxdlgtrigsettings_test.moc"
