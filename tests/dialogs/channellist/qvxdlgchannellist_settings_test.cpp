// SPDX-License-Identifier: GPL-3.0-or-later
// Quick settings of the input channel tree on a hand-built card of four
// analog inputs and sixteen digital lines: enable/disable with the display
// options and companions per mode, multiplexed differential inputs, the
// card-wide filter, the digital-bits lines, the trigger masks of disabled
// inputs, digital groups of 0 and 4 lines, and the card commands (name,
// demo waveform, LED, output hand-over).
#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "settings/cardsettings/qvx_settingtrigger.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_source/qvxe_krvm_regs.h"

// Drives a real QVX_DlgChannelList over settings filled by hand and checks what its context
// commands leave in the channel objects and which signals they send. init() builds a card, its
// channels and the tree anew for every test and data row, and cleanup() takes them down with the
// tree first and the card last. The tests put channels straight into the tree's selection vectors,
// attach their signal spies, and then call the slot. Modal dialogs are answered by a
// QVX_DialogAnswerer, which has to exist before the slot opens the dialog.
Q_DECLARE_METATYPE(std::vector<QVX_Channel *> *)
Q_DECLARE_METATYPE(QVX_File *)

namespace {

// Keeps the order of the vector, since the tests compare the order of the channels too. An empty
// vector gives an empty list.
QStringList lsNames(const std::vector<QVX_Channel *> &vpo)
{
    QStringList ls;
    for (const QVX_Channel *po : vpo)
        ls << po->sGetName();
    return ls;
}

// What one emission of a display signal carried, by names.
class DisplayLog : public QObject
{
public:
    // The lambdas turn the vector into names during the emission, so the log does not depend on
    // the pointed-to vector afterwards. The class needs no Q_OBJECT because it connects lambdas
    // and declares no signals or slots of its own.
    explicit DisplayLog(QVX_DlgChannelList *poTree)
    {
        // Both signals write to one list, which keeps their relative order: an addition of ai1
        // followed by a removal of its companion reads "+ai1", "-ai1 twin".
        connect(poTree, &QVX_DlgChannelList::sigAddChToDisplays, this,
                [this](std::vector<QVX_Channel *> *pv) { m_ls << "+" + lsNames(*pv).join(','); });
        connect(poTree, &QVX_DlgChannelList::sigRemoveChFromDisplays, this,
                [this](std::vector<QVX_Channel *> *pv) { m_ls << "-" + lsNames(*pv).join(','); });
    }
    // One entry per emission, not per channel: four lines removed together give the single entry
    // "-di4,di5,di6,di7".
    QStringList m_ls;
};

// The returned action holds its own copy of the name, because it runs later, when the dialog is
// open and this function has long returned.
QVX_DialogAnswerer::Action actEnterName(const QString &sName)
{
    return [sName](QWidget *po) {
        auto *poInput = qobject_cast<QInputDialog *>(po);
        // A widget of another class is refused with false, so the text is not forced into a dialog
        // that has no text value.
        if (!poInput)
            return false;
        poInput->setTextValue(sName);
        poInput->accept();
        return true;
    };
}

}  // namespace

class QvxDlgChannelListSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs initTestCase() once, and init() and cleanup() around each test function and each
    // of its data rows. The _data slots fill the tables that QFETCH reads.
    void initTestCase();
    void init();
    void cleanup();
    void analogQuickSettings_data();
    void analogQuickSettings();
    void digitalGroups_data();
    void digitalGroups();
    void digitalEnableAnnouncesCards();
    void cardCommands();
    void setupDialogs();

private:
    void vSelectInputs(std::initializer_list<int> lo);
    // The position in the card's list equals the channel index because init() adds the channels in
    // ascending order.
    QVX_DevAIChannel *ai(int i) const { return m_poCard->m_voAIChannels.at(i); }
    QVX_DevDIChannel *di(int i) const { return m_poCard->m_voDIChannels.at(i); }

    QTemporaryDir m_oHome;
    // Members are destroyed in reverse order of declaration, so the tree would go before the card
    // even without cleanup(). Keep this order.
    std::unique_ptr<QVX_Device> m_poCard;
    std::unique_ptr<QVX_DlgChannelList> m_poTree;
};

void QvxDlgChannelListSettingsTest::initTestCase()
{
    // Without a valid directory the path set below would start at "/config" instead of a temporary
    // place.
    QVERIFY(m_oHome.isValid());
    // QSignalSpy stores signal arguments as QVariant, so pointer types carried by the signals have
    // to be known to the meta-type system before the first spy is made.
    qRegisterMetaType<std::vector<QVX_Channel *> *>();
    qRegisterMetaType<QVX_File *>();
    // setPath() acts only on QSettings objects created afterwards, which is why it stands here,
    // ahead of the first init(). It keeps user settings out of the real configuration.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oHome.path() + "/config");
}

void QvxDlgChannelListSettingsTest::init()
{
    // The settings are a singleton, so the instance left by anything earlier is dropped first;
    // otherwise cards and options would carry over between rows.
    QVX_Settings::vDeleteInstance();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    m_poCard = std::make_unique<QVX_Device>();
    m_poCard->m_dwType = 0x4440;
    m_poCard->m_dwSerialNumber = 7000;
    // The settings get a raw pointer while the test keeps the ownership. The card must therefore
    // stay alive until the settings are deleted in cleanup().
    poSettings->vAddDevice(m_poCard.get());
    for (int i = 0; i < 4; ++i) {
        auto *po = new QVX_DevAIChannel(0);
        po->vSetDevice(m_poCard.get());
        po->vSetChannelIndex(i);
        // The path offers single-ended and plain differential, without KRVM_AI_DIFFMUX. Tests that
        // need the multiplexed behaviour replace these features themselves.
        po->vSetPathFeatures(0, KRVM_AI_SE | KRVM_AI_DIFF);
        poSettings->vAddDevAIChannel(0, po);
        po->vSetName(QString("ai%1").arg(i));
        po->vSetEnabled(true);
    }
    for (int i = 0; i < 16; ++i) {
        auto *po = new QVX_DevDIChannel(0);
        po->vSetDevice(m_poCard.get());
        po->vSetChannelIndex(i);
        poSettings->vAddDevDIChannel(0, po);
        po->vSetName(QString("di%1").arg(i));
    }
    // Mode 0x1 is the one the data rows call standard single; analogQuickSettings() overwrites it
    // per row.
    poSettings->poGetSettingMode()->dwMode = 0x1;
    m_poTree = std::make_unique<QVX_DlgChannelList>(poSettings, nullptr);
    // The rows are added by hand after the tree exists. poFindRow() depends on them, and so does
    // the card row that cardCommands() reaches as the parent of an input's row.
    for (QVX_DevAIChannel *po : m_poCard->m_voAIChannels)
        m_poTree->vAddChannel(po);
    for (QVX_DevDIChannel *po : m_poCard->m_voDIChannels)
        m_poTree->vAddChannel(po);
}

void QvxDlgChannelListSettingsTest::cleanup()
{
    // The tree was built on the settings, and the settings point to the card, so the order is
    // tree, settings, card. Another order would leave one of them with a pointer to a destroyed
    // object.
    m_poTree.reset();
    QVX_Settings::vDeleteInstance();
    m_poCard.reset();
}

void QvxDlgChannelListSettingsTest::vSelectInputs(std::initializer_list<int> lo)
{
    m_poTree->vpoSelAIChannels.clear();
    for (int i : lo)
        m_poTree->vpoSelAIChannels.push_back(ai(i));
}

void QvxDlgChannelListSettingsTest::analogQuickSettings_data()
{
    QTest::addColumn<QString>("sAction");
    QTest::addColumn<QList<int>>("loSelected");
    // QtTest checks the type of each value against its column, hence the uint32_t casts and the u
    // suffixes in the rows below.
    QTest::addColumn<uint32_t>("dwFeatures");  // path 0 of every input
    QTest::addColumn<bool>("bOptions");         // add and remove options
    QTest::addColumn<uint32_t>("dwMode");
    QTest::addColumn<QString>("sEnabled");      // inputs 0..3, then lines 0..7
    QTest::addColumn<QString>("sDiff");         // inputs 0..3
    QTest::addColumn<QString>("sFilter");
    // Entries in the form DisplayLog writes them, in the order of emission. An empty list means
    // that the displays must hear nothing.
    QTest::addColumn<QStringList>("lsDisplays");
    // Number of sigChEnableStatesChanged emissions, not of channels: switching off inputs 1 and 3
    // together counts as 1.
    QTest::addColumn<int>("lStatesChanged");
    const uint32_t dwMux = KRVM_AI_SE | KRVM_AI_DIFFMUX;
    const uint32_t dwGlobal = KRVM_AI_GLOBALLOWPASS;
    const uint32_t dwBits = QVX_DevAIChannel::FEAT_DIGITALBITS;
    // Input 1 starts off and the others on, so 1011 becomes 1111. All inputs are single-ended, so
    // the multiplexed path does not stand in the way, and in mode 0x1 the companion is taken off
    // the displays.
    QTest::newRow("enable odd input on a multiplexed card") << "enable" << QList<int>{1} << dwMux << true << 0x1u
        << "1111 00001111" << "0000" << "0000" << QStringList{"+ai1", "-ai1 twin"} << 1;
    // One differential input on a multiplexed path costs the card all odd inputs, not just the
    // neighbour: selecting input 0 switches off 1 and 3, so 1111 becomes 1010.
    QTest::newRow("differential on a multiplexed path, remove on") << "diff" << QList<int>{0} << dwMux << true << 0x1u
        << "1010 00001111" << "1000" << "0000" << QStringList{"-ai1,ai3"} << 1;
    // The option governs only the displays. Inputs 1 and 3 still go off and the state change is
    // still announced, but the log stays empty.
    QTest::newRow("differential on a multiplexed path, remove off") << "diff" << QList<int>{0} << dwMux << false
        << 0x1u << "1010 00001111" << "1000" << "0000" << QStringList{} << 1;
    // With KRVM_AI_DIFF the input needs no partner, so input 3 stays on and no enable state
    // changes.
    QTest::newRow("differential without multiplexing") << "diff" << QList<int>{2} << uint32_t(KRVM_AI_SE | KRVM_AI_DIFF)
        << true << 0x1u << "1111 00001111" << "0010" << "0000" << QStringList{} << 0;
    // The global low pass belongs to the whole card: setting it on input 2 shows up on all four
    // inputs, where the next row changes input 2 alone.
    QTest::newRow("global filter") << "bwlimit" << QList<int>{2} << dwGlobal << true << 0x1u << "1111 00001111"
        << "0000" << "1111" << QStringList{} << 0;
    QTest::newRow("own filter") << "bwlimit" << QList<int>{2} << uint32_t(KRVM_AI_LOWPASS) << true << 0x1u
        << "1111 00001111" << "0000" << "0010" << QStringList{} << 0;
    QTest::newRow("digital bits 4") << "bits4" << QList<int>{1} << dwBits << true << 0x1u << "1111 00001111"
        << "0000" << "0000" << QStringList{"+di4,di5,di6,di7"} << 1;
    QTest::newRow("digital bits 2") << "bits2" << QList<int>{1} << dwBits << true << 0x1u << "1111 00001100"
        << "0000" << "0000" << QStringList{"-di4,di5,di6,di7"} << 1;
    QTest::newRow("digital bits 0") << "bits0" << QList<int>{0} << dwBits << true << 0x1u << "1111 00001111"
        << "0000" << "0000" << QStringList{"-di0,di1,di2,di3"} << 1;
    QTest::newRow("digital bits past the card's lines") << "bits4" << QList<int>{3} << dwBits << true << 0x1u
        << "1111 00001111" << "0000" << "0000" << QStringList{"+di12,di13"} << 1;
    QTest::newRow("disable, companion in an ABA mode") << "disable" << QList<int>{1} << dwBits << true << 0x80u
        << "1011 00001111" << "0000" << "0000" << QStringList{"-ai1", "-ai1 twin"} << 1;
    // Input 0 is already on, and the 0 in 1011 is input 1, which the body switches off for all
    // enable rows. In this mode the companion is added in an emission of its own, after the input.
    QTest::newRow("enable, companion in FIFO single monitor") << "enable" << QList<int>{0} << dwBits << true
        << 0x2000000u << "1011 00001111" << "0000" << "0000" << QStringList{"+ai0", "+ai0 twin"} << 1;
    QTest::newRow("enable, companion in standard single") << "enable" << QList<int>{0} << dwBits << true << 0x1u
        << "1011 00001111" << "0000" << "0000" << QStringList{"+ai0", "-ai0 twin"} << 1;
    // With both options off neither the input nor its companion is reported, even in mode 0x80,
    // while the state change still counts.
    QTest::newRow("enable, options off") << "enable" << QList<int>{0} << dwBits << false << 0x80u
        << "1011 00001111" << "0000" << "0000" << QStringList{} << 1;
}

// One quick setting on the selected inputs: what the card's inputs and
// lines look like afterwards, and what the displays were told, in order.
void QvxDlgChannelListSettingsTest::analogQuickSettings()
{
    QFETCH(QString, sAction);
    QFETCH(QList<int>, loSelected);
    QFETCH(uint32_t, dwFeatures);
    QFETCH(bool, bOptions);
    QFETCH(uint32_t, dwMode);
    QVX_DlgChannelList &ro = *m_poTree;
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poSettings->m_bAddEnabledChToDisp = bOptions;
    poSettings->m_bRemoveDisabledChFromDisp = bOptions;
    // The mode has to be in place before the command, because it decides whether a companion is
    // added or removed.
    poSettings->poGetSettingMode()->dwMode = dwMode;
    // Input 0 and 1 have companions; lines 4..7 start enabled, 0..3 not.
    std::vector<std::unique_ptr<QVX_DevAIChannel>> vpoTwins;
    for (int i : {0, 1}) {
        // The twin is a copy of the input, marked as linked and renamed so that the log can tell
        // the two apart. The local vector owns it; the input holds just a pointer.
        vpoTwins.emplace_back(new QVX_DevAIChannel(*ai(i)));
        vpoTwins.back()->vSetIsLinkedCopy(true);
        vpoTwins.back()->vSetName(ai(i)->sGetName() + " twin");
        ai(i)->vSetLinkedCopy(vpoTwins.back().get());
    }
    for (int i = 0; i < 4; ++i) {
        ai(i)->vSetPathFeatures(0, dwFeatures);
        ai(i)->vSetPath(0);
        ai(i)->vSetDiff(false);
        ai(i)->vSetFilter(false);
        // For the enable rows this gives 1011, for the others 1111.
        ai(i)->vSetEnabled(i != 1 || sAction != "enable");
    }
    for (int i = 0; i < 8; ++i)
        di(i)->vSetEnabled(i >= 4);
    // Input 3 owns lines 12..15; this card keeps only 14 lines.
    const bool bShortCard = loSelected == QList<int>{3};
    if (bShortCard) {
        m_poCard->m_voDIChannels.resize(14);
        di(12)->vSetEnabled(false);
        di(13)->vSetEnabled(false);
    }
    // The channels were changed behind the tree's back; this brings the rows up to date before the
    // command is judged.
    ro.vUpdate();
    QVX_SettingTrigger *poTrigger = poSettings->poGetTriggerSetting(0);
    // 0xF sets the bits of all four inputs in both masks, so a bit missing later was cleared by
    // the command.
    poTrigger->vSetChOrMask(0, 0xF);
    poTrigger->vSetChAndMask(0, 0xF);

    const QMap<QString, QAction *> oActions{{"enable", ro.poActAIEnable},   {"disable", ro.poActAIDisable},
                                            {"diff", ro.poActAIDifferential}, {"bwlimit", ro.poActAIBWLimit},
                                            {"bits0", ro.oDigiBitsActions.value(0)},
                                            {"bits2", ro.oDigiBitsActions.value(2)},
                                            {"bits4", ro.oDigiBitsActions.value(4)}};
    // value() returns null both for a name missing in the map and for a digital-bits action the
    // tree did not create. Either stops the row here.
    QVERIFY(oActions.value(sAction));
    ro.vpoSelAIChannels.clear();
    for (int i : loSelected)
        ro.vpoSelAIChannels.push_back(ai(i));
    DisplayLog oLog(&ro);
    QSignalSpy oStates(&ro, &QVX_DlgChannelList::sigChEnableStatesChanged);
    QSignalSpy oChanged(&ro, &QVX_DlgChannelList::sigDevAIChSettingsChanged);
    // The slot is called directly with the action, without a trigger, and its effects can be read
    // as soon as it returns.
    ro.slSetAIContextSelection(oActions.value(sAction));

    QString sEnabled, sDiff, sFilter;
    for (int i = 0; i < 4; ++i) {
        sEnabled += ai(i)->bIsEnabled() ? '1' : '0';
        // Either flag counts as differential, since the features of the row decide which of the
        // two the path offers.
        sDiff += (ai(i)->dwGetInputFlags() & (KRVM_AI_DIFF | KRVM_AI_DIFFMUX)) ? '1' : '0';
        sFilter += (ai(i)->dwGetInputFlags() & (KRVM_AI_LOWPASS | KRVM_AI_GLOBALLOWPASS)) ? '1' : '0';
    }
    sEnabled += ' ';
    for (int i = 0; i < 8; ++i)
        sEnabled += di(i)->bIsEnabled() ? '1' : '0';
    if (bShortCard)
        QVERIFY(di(12)->bIsEnabled() && di(13)->bIsEnabled());
    QTEST(sEnabled, "sEnabled");
    QTEST(sDiff, "sDiff");
    QTEST(sFilter, "sFilter");
    QTEST(oLog.m_ls, "lsDisplays");
    QTEST(oStates.count(), "lStatesChanged");
    // Every changed setting reaches the card; enable and disable are not
    // card settings of their own.
    if (sAction != "enable" && sAction != "disable")
        QVERIFY(oChanged.count() >= 1);
    // A disabled input without feature 29 leaves both trigger masks.
    for (int i : loSelected)
        if (!ai(i)->bIsEnabled()) {
            // Just the disable row gets here, as the other rows leave their selected inputs on.
            // Input 1 has the bit 1u << 1, so 0x2 must be gone from 0xF.
            QVERIFY(!(poTrigger->dwGetChOrMask(0) & (1u << i)));
            QVERIFY(!(poTrigger->dwGetChAndMask(0) & (1u << i)));
        }
    // Rows follow: a disabled input's row shows it.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(ro.poFindRow(ai(i))->lState == 2, !ai(i)->bIsEnabled());
    // The twins die with the local vector while the inputs live on until cleanup(), so the links
    // are cut first.
    for (int i : {0, 1})
        ai(i)->vSetLinkedCopy(nullptr);
}

void QvxDlgChannelListSettingsTest::digitalGroups_data()
{
    QTest::addColumn<int>("lGroupSize");
    QTest::addColumn<int>("lLine");
    QTest::addColumn<QString>("sThresholds");  // lines 0..7: '1' has the new value
    QTest::newRow("group of 4, line 5") << 4 << 5 << "00001111";
    QTest::newRow("group of 4, line 3") << 4 << 3 << "11110000";
    QTest::newRow("no group size") << 0 << 5 << "00000100";
}

// Threshold and termination go to the line's group and no further; a card
// without a group size treats each line as its own group.
void QvxDlgChannelListSettingsTest::digitalGroups()
{
    QFETCH(int, lGroupSize);
    QFETCH(int, lLine);
    QVX_DlgChannelList &ro = *m_poTree;
    m_poCard->m_wDigSyncGroups = static_cast<uint16_t>(lGroupSize);
    QAction *poThreshold = ro.poGrpDIThreshold->addAction("1.4 V");
    // The action's data holds the same number that lGetThreshold() is compared with below; the
    // text is a label.
    poThreshold->setData(1400);
    ro.vpoSelDIChannels = {di(lLine)};
    QSignalSpy oChanged(&ro, &QVX_DlgChannelList::sigDevDIChSettingsChanged);
    ro.slSetDIContextSelection(poThreshold);
    QString s;
    for (int i = 0; i < 8; ++i)
        s += di(i)->lGetThreshold() == 1400 ? '1' : '0';
    QTEST(s, "sThresholds");
    // One announcement for the command, even when it changed four lines.
    QCOMPARE(oChanged.count(), 1);
    // A command number the function does not handle gives false, here 5 for a digital line and 16
    // for an analog input.
    QVERIFY(!ro.bApplyDICommand(di(0), 5, 0));
    QVERIFY(!ro.bApplyAICommand(ai(0), 16, 0));
}

// Enabling lines of two cards: the displays get the lines, the outputs of
// the same pins are switched off, and each card's multi-purpose lines are
// told once, ascending.
void QvxDlgChannelListSettingsTest::digitalEnableAnnouncesCards()
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_Device oSecond;
    oSecond.m_dwType = 0x7510;
    oSecond.m_dwSerialNumber = 7001;
    poSettings->vAddDevice(&oSecond);
    auto *poLine = new QVX_DevDIChannel(0);
    poLine->vSetDevice(&oSecond);
    // The first argument is the card's index, 1 for the second card. The line is not added to the
    // tree, so the command has to work from the selection without a row for it.
    poSettings->vAddDevDIChannel(1, poLine);
    poLine->vSetName("other");
    QVX_DlgChannelList &ro = *m_poTree;
    // The line of card 1 comes first and card 0 has two lines. The expected cards 0, 1 below thus
    // prove both the sorting and the single mention, while the displays keep the order of
    // selection.
    ro.vpoSelDIChannels = {poLine, di(2), di(3)};
    poSettings->m_bAddEnabledChToDisp = true;
    DisplayLog oLog(&ro);
    QSignalSpy oOutputs(&ro, &QVX_DlgChannelList::sigDisableCorrespondDOCh);
    QList<uint32_t> loCards;
    connect(&ro, &QVX_DlgChannelList::sigMultiPurposeChanged, this,
            [&loCards](uint32_t dwCard, QVX_SettingObject *) { loCards << dwCard; });
    QCOMPARE(int(oSecond.m_wIndex), 1);
    ro.slSetDIContextSelection(ro.poActDIEnable);
    QVERIFY(poLine->bIsEnabled() && di(2)->bIsEnabled() && di(3)->bIsEnabled());
    QCOMPARE(oLog.m_ls, QStringList{"+other,di2,di3"});
    QCOMPARE(oOutputs.count(), 1);
    QCOMPARE(loCards, (QList<uint32_t>{0, 1}));
    // The selection is emptied before the second card, to which its first line belongs, goes out
    // of scope.
    ro.vpoSelDIChannels.clear();
}

// Card row commands: name (empty restores the type and serial), demo
// waveform, the LED while its box is open, the preview flag and the output
// hand-over.
void QvxDlgChannelListSettingsTest::cardCommands()
{
    QVX_DlgChannelList &ro = *m_poTree;
    QVX_TreeChannelItem *poCardRow = static_cast<QVX_TreeChannelItem *>(ro.poFindRow(ai(0))->parent());
    QVERIFY(poCardRow && poCardRow->bIsCard);
    // Read while the card has no name of its own, so this is the text the display name must return
    // to once the name is emptied.
    const QString sTypeName = m_poCard->sGetName();
    QSignalSpy oGui(&ro, &QVX_DlgChannelList::sigUpdateGuiElements);

    ro.poCurrentItem = ro.poFindRow(ai(0));
    // No answerer is set up for this call: with an input's row current, the slot has to return
    // without opening anything.
    ro.slChangeDeviceName();  // no card row: no dialog
    QCOMPARE(oGui.count(), 0);
    ro.poCurrentItem = poCardRow;
    {
        // The dialog blocks inside the slot until it is closed, so the answerer is made first. The
        // braces end it before the next one starts.
        QVX_DialogAnswerer oAnswer("QInputDialog", actEnterName("Rack left"));
        ro.slChangeDeviceName();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Set Device Name"));
    }
    QCOMPARE(m_poCard->m_sName, QString("Rack left"));
    QCOMPARE(oGui.count(), 1);
    QCOMPARE(oGui.at(0).at(0).toBool(), true);
    {
        QVX_DialogAnswerer oAnswer("QInputDialog", actEnterName(""));
        ro.slChangeDeviceName();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVERIFY(m_poCard->m_sName.isEmpty());
    QCOMPARE(m_poCard->sGetDisplayName(), sTypeName);

    QSignalSpy oDemo(&ro, &QVX_DlgChannelList::sigDemoWaveformChanged);
    ro.poActDemoRectangle->trigger();
    QCOMPARE(oDemo.count(), 1);
    QCOMPARE(oDemo.at(0).at(1).toInt(), 2);
    // The opposite direction: a waveform value picks the action to be checked, here 4 for the
    // triangle.
    ro.vCheckDemoWaveformAction(4);
    QVERIFY(ro.poActDemoTriangle->isChecked());

    QSignalSpy oLed(&ro, &QVX_DlgChannelList::sigEnableCardIDIndicator);
    bool bBlinkingWhileOpen = false;
    {
        QVX_DialogAnswerer oAnswer("QMessageBox", [&](QWidget *poBox) {
            // Evaluated while the box is still open: one emission so far, and it switches the LED
            // on. The flag starts false, so a box that never opens fails the test too.
            bBlinkingWhileOpen = oLed.count() == 1 && oLed.at(0).at(1).toBool();
            return QVX_DialogAnswerer::actAccept()(poBox);
        });
        ro.slEnableCardIDIndicator();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("LED identification active"));
        QCOMPARE(oAnswer.sGetText(), "The LED for " + sTypeName + " is blinking.");
    }
    QVERIFY(bBlinkingWhileOpen);
    QCOMPARE(oLed.count(), 2);
    QCOMPARE(oLed.at(1).at(1).toBool(), false);

    QVX_FileAIChannel oFile(0);
    oFile.vSetName("recorded");
    ro.vpoSelFileChannels = {&oFile};

    // Preview: an input's own data and an analog file channel take the flag.
    auto *poData = new QVX_FileAIChannel(ai(1)->lGetChID());
    ai(1)->vSetFileChannel(poData);
    // Input 0 is given no file channel here, so the command also meets an input without data of
    // its own.
    ro.vpoSelAIChannels = {ai(0), ai(1)};
    QSignalSpy oPreview(&ro, &QVX_DlgChannelList::sigUpdatePreview);
    ro.slSetShowInPreviewDisplay(true);
    QVERIFY(poData->bShowInPreview() && oFile.bShowInPreview());
    ro.slSetShowInPreviewDisplay(false);
    QVERIFY(!poData->bShowInPreview() && !oFile.bShowInPreview());
    QCOMPARE(oPreview.count(), 2);
    // The inputs leave the selection so that the hand-over below consists of the file channel
    // alone.
    ro.vpoSelAIChannels.clear();
    std::vector<QVX_Channel *> vpoAssigned;
    // The vector is copied during the emission, as the signal passes a mere pointer to it.
    connect(&ro, &QVX_DlgChannelList::sigAssignToOutput, this,
            [&vpoAssigned](std::vector<QVX_Channel *> *pv) { vpoAssigned = *pv; });
    ro.slAssignToOutput();
    QCOMPARE(lsNames(vpoAssigned), QStringList{"recorded"});
    ro.vpoSelFileChannels.clear();
}

// The three setup commands through their real dialogs: Cancel changes and
// tells nothing; OK on a differential input of a multiplexed card takes the
// odd inputs off and reports every selected input once, with one data
// record announcement per record; the digital setup writes each line's
// threshold to its group; the file setup announces each channel's record.
void QvxDlgChannelListSettingsTest::setupDialogs()
{
    QVX_DlgChannelList &ro = *m_poTree;
    for (int i = 0; i < 4; ++i) {
        ai(i)->vSetPathFeatures(0, KRVM_AI_SE | KRVM_AI_DIFFMUX);
        ai(i)->vSetPath(0);
    }
    // Set on the channel directly and not through the command, so inputs 1 and 3 are still on
    // until the dialog is accepted.
    ai(0)->vSetDiff(true);
    ro.vpoSelAIChannels = {ai(0), ai(2)};
    QSignalSpy oChanged(&ro, &QVX_DlgChannelList::sigDevAIChSettingsChanged);
    QSignalSpy oStates(&ro, &QVX_DlgChannelList::sigChEnableStatesChanged);
    DisplayLog oLog(&ro);
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgSetupAIChannel", QVX_DialogAnswerer::actReject());
        ro.slSetupAIChannel();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(oChanged.count(), 0);
    QVERIFY(ai(1)->bIsEnabled() && ai(3)->bIsEnabled());
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgSetupAIChannel", QVX_DialogAnswerer::actAccept());
        ro.slSetupAIChannel();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVERIFY(!ai(1)->bIsEnabled() && !ai(3)->bIsEnabled());
    QVERIFY(ai(0)->bIsEnabled() && ai(2)->bIsEnabled());
    // The test sets no display option, so this expects removal to be on in fresh settings.
    QCOMPARE(oLog.m_ls, QStringList{"-ai1,ai3"});
    QCOMPARE(oStates.count(), 1);
    QCOMPARE(oChanged.count(), 3);  // the differential command, then each input once
    QCOMPARE(ro.poFindRow(ai(1))->lState, 2);

    m_poCard->m_wDigSyncGroups = 4;
    for (int i = 0; i < 8; ++i) {
        di(i)->vSetFeatures(KRVM_DI_PROGTHRESHOLD);
        di(i)->vSetThreshold(0);
    }
    di(5)->vSetThreshold(2500);
    ro.vpoSelDIChannels = {di(5)};
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgSetupDIChannel", QVX_DialogAnswerer::actAccept());
        ro.slSetupDIChannel();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QString sThresholds;
    for (int i = 0; i < 8; ++i)
        sThresholds += di(i)->lGetThreshold() == 2500 ? '1' : '0';
    QCOMPARE(sThresholds, QString("00001111"));

    QVX_File oRecord(1, "/data/one.qvxdat", 1);
    QVX_FileAIChannel oA(0), oB(1);
    oA.vSetName("a");
    oB.vSetName("b");
    // Both channels share one record, which is what separates one announcement per channel from
    // one per record.
    oA.vSetFile(&oRecord);
    oB.vSetFile(&oRecord);
    ro.vpoSelFileChannels = {&oA, &oB};
    QSignalSpy oInfos(&ro, &QVX_DlgChannelList::sigUpdateChannelInfos);
    QSignalSpy oRestart(&ro, &QVX_DlgChannelList::sigRestartJobsWithChannels);
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgSetupCalcChannel", QVX_DialogAnswerer::actAccept());
        ro.slSetupFileChannel();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(oInfos.count(), 2);  // once per channel, though one record
    QCOMPARE(oRestart.count(), 0);
    // The file channels are locals, so the tree must not keep pointers to them after the test
    // returns.
    ro.vpoSelFileChannels.clear();
}

QTEST_MAIN(QvxDlgChannelListSettingsTest)
#include "qvxdlgchannellist_settings_test.moc"
