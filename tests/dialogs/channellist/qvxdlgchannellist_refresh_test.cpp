// SPDX-License-Identifier: GPL-3.0-or-later
// Refresh of the input channel tree over the shared channel set: clear,
// the whole refresh (names, colours, setting texts, card enable icons,
// companion rows per acquisition mode), validity by name, the progress bar
// behind column 0 and job aborts, the digital enable masks with bus lines
// and file channels in the row vector, removal of an imported file's last
// channel, bus tooltips, the recent-imports menu and the modifier flags.
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_digitalbus.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "tests/dialogs/qvxchannelfixture.h"
#include "tests/guisupport/qvxtestcalcjob.h"

Q_DECLARE_METATYPE(std::vector<QVX_Channel *> *)

namespace {

using Item = QVX_TreeChannelItem;

constexpr uint32_t kModeStandardSingle = 0x1;
constexpr uint32_t kModeFifoAba = 0x80;

const char *const kFixtureChannels[] = {"ai0", "ai1", "adi0", "adi1", "adi2", "dio0",
                                        "imp", "nodata", "fft", "digfile"};

bool bGrey(const Item *po) { return po->foreground(0).color() == QColor(Qt::lightGray); }

}  // namespace

class QvxDlgChannelListRefreshTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void clearLeavesSkeleton();
    void refreshRenewsRows();
    void companionRowsFollowMode_data();
    void companionRowsFollowMode();
    void singleRowRefreshes();
    void validityByName();
    void progressBarAndAbort();
    void digitalEnableMasks();
    void lastFileChannelTakesNode();
    void busTooltips();
    void recentImportsMenu();
    void modifierRelease();

private:
    Item *row(const QString &sName) const { return m_poTree->poFindRow(m_poFix->ch(sName)); }

    // The recent imports are stored; they go into a home of this test.
    QTemporaryDir m_oHome;
    std::unique_ptr<ChannelFixture> m_poFix;
    std::unique_ptr<QVX_DlgChannelList> m_poTree;
};

void QvxDlgChannelListRefreshTest::initTestCase()
{
    QVERIFY(m_oHome.isValid());
    qRegisterMetaType<std::vector<QVX_Channel *> *>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oHome.path() + "/config");
}

void QvxDlgChannelListRefreshTest::init()
{
    m_poFix = std::make_unique<ChannelFixture>();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poSettings->poGetSettingMode()->dwMode = kModeStandardSingle;
    m_poTree = std::make_unique<QVX_DlgChannelList>(poSettings, nullptr);
    for (const char *psz : kFixtureChannels)
        m_poTree->vAddChannel(m_poFix->ch(psz));
}

void QvxDlgChannelListRefreshTest::cleanup()
{
    m_poTree.reset();
    m_poFix.reset();
}

// Clear: four hidden groups, no rows anywhere, no remembered row.
void QvxDlgChannelListRefreshTest::clearLeavesSkeleton()
{
    QVX_DlgChannelList &ro = *m_poTree;
    ro.poCurrentItem = row("ai0");
    ro.poPressedSelItem = row("imp");
    ro.vClear();
    QCOMPARE(ro.topLevelItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        QVERIFY(ro.topLevelItem(i)->isHidden());
        QCOMPARE(ro.topLevelItem(i)->childCount(), 0);
    }
    QVERIFY(ro.vpoAICardItems.empty() && ro.vpoAIChannelItems.empty() && ro.vpoDICardItems.empty() &&
            ro.vpoDIChannelItems.empty() && ro.vpoBusItems.empty() && ro.oFileNodes.isEmpty());
    QVERIFY(!ro.poCurrentItem && !ro.poPressedSelItem);
    QVERIFY(!ro.poFindRow(m_poFix->ch("ai0")));
}

// Changes made behind the tree's back show after vUpdate: names, colours,
// setting texts, enable icons of channels and cards, the card tooltip.
void QvxDlgChannelListRefreshTest::refreshRenewsRows()
{
    QVX_DlgChannelList &ro = *m_poTree;
    auto *poAI1 = m_poFix->ch("ai1")->poToDevAIChannel();
    auto *poDI = m_poFix->ch("adi2")->poToDevDIChannel();
    QVX_Device *poCard = m_poFix->analogCard();
    for (QVX_DevAIChannel *po : poCard->m_voAIChannels)
        po->vSetEnabled(false);
    poAI1->vSetName("renamed");
    poAI1->vSetColor(QColor(Qt::magenta));
    poDI->vSetName("line renamed");
    poDI->vSetEnabled(true);
    poCard->m_sName = "Bench card";
    m_poFix->file("imp")->vSetName("imp renamed");
    ro.vUpdate();

    Item *poRow = ro.poFindRow(poAI1);
    QCOMPARE(poRow->text(0), QString("renamed"));
    QCOMPARE(poRow->oColor, QColor(Qt::magenta));
    QCOMPARE(poRow->text(8), poAI1->sGetRangeText());
    QCOMPARE(poRow->text(3), poAI1->sGetPathText());
    QCOMPARE(poRow->lState, 2);
    Item *poAICard = ro.poFindCardItem(true, poCard->sGetName());
    QCOMPARE(poAICard->text(0), QString("Bench card"));
    QVERIFY(!poAICard->bDevEnabled);
    QCOMPARE(poAICard->toolTip(1), QString("Shows the currently set file format."));
    QCOMPARE(ro.poFindRow(poDI)->text(0), QString("line renamed"));
    QCOMPARE(ro.poFindRow(poDI)->lState, 1);
    QCOMPARE(row("imp")->text(0), QString("imp renamed"));

    poAI1->vSetEnabled(true);
    ro.vUpdate();
    QVERIFY(poAICard->bDevEnabled);
    QCOMPARE(poRow->lState, 1);
}

void QvxDlgChannelListRefreshTest::companionRowsFollowMode_data()
{
    QTest::addColumn<uint32_t>("dwMode");
    QTest::addColumn<bool>("bAddOption");
    QTest::addColumn<bool>("bShown");
    QTest::addColumn<int>("lAnnounced");
    QTest::newRow("FIFO ABA, add option on") << kModeFifoAba << true << true << 1;
    QTest::newRow("FIFO ABA, add option off") << kModeFifoAba << false << true << 0;
    QTest::newRow("Standard Single") << kModeStandardSingle << true << false << 0;
}

// The companion of an enabled channel appears in the ABA modes, and goes to
// the displays in one announcement with the add option on; other modes hide
// it. A second refresh does not announce it again.
void QvxDlgChannelListRefreshTest::companionRowsFollowMode()
{
    QFETCH(uint32_t, dwMode);
    QFETCH(bool, bAddOption);
    QFETCH(bool, bShown);
    QFETCH(int, lAnnounced);
    QVX_DlgChannelList &ro = *m_poTree;
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_SettingMode *poMode = poSettings->poGetSettingMode();
    poMode->dwAvailModes = kModeStandardSingle | kModeFifoAba;
    poSettings->m_bAddEnabledChToDisp = bAddOption;
    auto *poAI0 = m_poFix->ch("ai0")->poToDevAIChannel();
    poAI0->vSetEnabled(true);
    poAI0->poGetLinkedCopy()->vSetEnabled(true);
    Item *poTwin = ro.poFindRow(poAI0->poGetLinkedCopy());
    QVERIFY(poTwin && poTwin->isHidden());

    QSignalSpy oAdded(&ro, &QVX_DlgChannelList::sigAddChToDisplays);
    std::vector<QVX_Channel *> vpoSeen;
    connect(&ro, &QVX_DlgChannelList::sigAddChToDisplays, this,
            [&vpoSeen](std::vector<QVX_Channel *> *pv) { vpoSeen = *pv; });
    poMode->dwMode = dwMode;
    ro.vUpdate();
    QCOMPARE(!poTwin->isHidden(), bShown);
    QCOMPARE(oAdded.count(), lAnnounced);
    if (lAnnounced)
        QCOMPARE(vpoSeen, std::vector<QVX_Channel *>{poAI0->poGetLinkedCopy()});
    ro.vUpdate();
    QCOMPARE(oAdded.count(), lAnnounced);
}

// One card input with its companion, one line, one file channel: each row
// follows its channel; a channel without a row changes nothing.
void QvxDlgChannelListRefreshTest::singleRowRefreshes()
{
    QVX_DlgChannelList &ro = *m_poTree;
    auto *poAI0 = m_poFix->ch("ai0")->poToDevAIChannel();
    QVX_DevAIChannel *poTwin = poAI0->poGetLinkedCopy();
    poAI0->vSetName("first");
    poAI0->vSetEnabled(false);
    poTwin->vSetName("first_A");
    poTwin->vSetColor(QColor(Qt::green));
    m_poFix->ch("ai1")->vSetName("untouched");
    ro.vUpdateAIChannelRow(poAI0);
    QCOMPARE(ro.poFindRow(poAI0)->text(0), QString("first"));
    QCOMPARE(ro.poFindRow(poAI0)->lState, 2);
    QCOMPARE(ro.poFindRow(poAI0)->toolTip(0), poAI0->sGetToolTip());
    QCOMPARE(ro.poFindRow(poTwin)->text(0), QString("first_A"));
    QCOMPARE(ro.poFindRow(poTwin)->oColor, QColor(Qt::green));
    QCOMPARE(row("ai1")->text(0), QString("ai1"));

    auto *poLine = m_poFix->ch("adi1")->poToDevDIChannel();
    poLine->vSetName("line");
    poLine->vSetEnabled(true);
    ro.vUpdateDIChannelRow(poLine);
    QCOMPARE(ro.poFindRow(poLine)->text(0), QString("line"));
    QCOMPARE(ro.poFindRow(poLine)->lState, 1);
    QCOMPARE(ro.poFindRow(poLine)->text(11), poLine->sGetThresholdText());

    QVX_Channel *poFile = m_poFix->ch("digfile");
    poFile->vSetName("digital renamed");
    poFile->vSetComment("what this file line holds");
    ro.vUpdateFileChannelRow(poFile);
    QCOMPARE(ro.poFindRow(poFile)->text(0), QString("digital renamed"));
    QCOMPARE(ro.poFindRow(poFile)->toolTip(0), QString("what this file line holds"));

    QVX_DevDIChannel oStranger(999999);
    oStranger.vSetName("stranger");
    ro.vUpdateDIChannelRow(&oStranger);
    ro.vUpdateFileChannelRow(&oStranger);
    QCOMPARE(ro.poFindRow(poLine)->text(0), QString("line"));
}

// Rows are found by the name they show: analog before digital; a name that
// no row shows changes nothing.
void QvxDlgChannelListRefreshTest::validityByName()
{
    QVX_DlgChannelList &ro = *m_poTree;
    Item *poAI1 = row("ai1");
    QVERIFY(bGrey(poAI1));
    ro.vSetChannelValid(m_poFix->ch("ai1"), true);
    QVERIFY(poAI1->bValid && !bGrey(poAI1));
    // A file channel of the same name stands for the card channel.
    ro.vSetChannelValid(m_poFix->ch("file:adi0"), false);
    QVERIFY(bGrey(row("adi0")));
    QVX_FileAIChannel oStranger(0);
    oStranger.vSetName("nobody");
    ro.vSetChannelValid(&oStranger, true);
    QVERIFY(poAI1->bValid);
    ro.vSetChannelValid(m_poFix->ch("ai1"), false);
    QVERIFY(bGrey(poAI1));
}

// 30 paints a bar behind column 0 (the highlight colour at its left end,
// the base colour at its right end) and keeps 30; a second 30 paints
// nothing new; 100 gives the plain valid row back; an abort of the job
// that produces a row clears it and marks it not valid.
void QvxDlgChannelListRefreshTest::progressBarAndAbort()
{
    QVX_DlgChannelList &ro = *m_poTree;
    ro.resize(600, 400);
    ro.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ro));
    Item *poRow = row("imp");
    QCOMPARE(QVX_DlgChannelList::lProgressMarker(poRow), 100);

    ro.vSetChCalcProgress("imp", 30);
    QCOMPARE(QVX_DlgChannelList::lProgressMarker(poRow), 30);
    const QImage oBar = poRow->background(0).texture().toImage();
    QVERIFY(!oBar.isNull());
    QCOMPARE(oBar.width(), ro.columnWidth(0));
    const int y = oBar.height() / 2;
    QCOMPARE(oBar.pixelColor(oBar.width() - 2, y), ro.palette().color(QPalette::Base));
    QVERIFY(oBar.pixelColor(3, y) != ro.palette().color(QPalette::Base));
    const qint64 lKey = poRow->background(0).texture().cacheKey();
    ro.vSetChCalcProgress("imp", 30);
    QCOMPARE(poRow->background(0).texture().cacheKey(), lKey);
    ro.vSetChCalcProgress("imp", 60);
    QVERIFY(poRow->background(0).texture().cacheKey() != lKey);

    ro.vSetChCalcProgress("nobody", 40);
    QCOMPARE(QVX_DlgChannelList::lProgressMarker(poRow), 60);

    poRow->vSetValid(false);
    ro.vSetChCalcProgress("imp", 100);
    QCOMPARE(QVX_DlgChannelList::lProgressMarker(poRow), 100);
    QVERIFY(poRow->background(0).texture().isNull());
    QVERIFY(poRow->bValid);
    QCOMPARE(poRow->text(0), QString("imp"));

    // Two rows of job 7, one of job 8: only job 7's rows change.
    QVX_TestCalcJob oJob7("seven", QString(), QString(), 7), oJob8("eight", QString(), QString(), 8);
    m_poFix->file("imp")->vSetProducingJob(&oJob7);
    m_poFix->file("digfile")->vSetProducingJob(&oJob7);
    m_poFix->file("fft")->vSetProducingJob(&oJob8);
    for (const char *psz : {"imp", "digfile", "fft"}) {
        row(psz)->vSetValid(true);
        ro.vSetChCalcProgress(psz, 50);
    }
    ro.vSetChCalcJobAborted(7);
    for (const char *psz : {"imp", "digfile"}) {
        QCOMPARE(QVX_DlgChannelList::lProgressMarker(row(psz)), 100);
        QVERIFY(!row(psz)->bValid);
        QVERIFY(row(psz)->background(0).texture().isNull());
    }
    QCOMPARE(QVX_DlgChannelList::lProgressMarker(row("fft")), 50);
    QVERIFY(row("fft")->bValid);
    for (const char *psz : {"imp", "digfile", "fft"})
        m_poFix->file(psz)->vSetProducingJob(nullptr);
}

// Each card's mask sets the rows of its own lines by the line's index on
// the card, wherever they sit in the row vector: a bus with subordinate
// lines moved them behind the file channel, and a digital file channel sits
// in the same vector. Neither disturbs the mapping, and the file channel's
// row is left alone.
void QvxDlgChannelListRefreshTest::digitalEnableMasks()
{
    QVX_DlgChannelList &ro = *m_poTree;
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    auto *poA0 = m_poFix->ch("adi0")->poToDevDIChannel();
    auto *poA1 = m_poFix->ch("adi1")->poToDevDIChannel();
    auto *poA2 = m_poFix->ch("adi2")->poToDevDIChannel();
    auto *poD0 = m_poFix->ch("dio0")->poToDevDIChannel();
    poA0->vSetChannelIndex(0);
    poA1->vSetChannelIndex(1);
    poA2->vSetChannelIndex(2);
    poD0->vSetChannelIndex(0);
    QVX_DigitalBus oBus(0);
    oBus.vSetName("bus");
    oBus.m_bSubordinate = true;
    oBus.m_voDevDIChannels = {poA2, poA0};
    ro.vAddDigitalBus(&oBus);
    QVERIFY(ro.poFindRow(poA0)->parent() == ro.vpoBusItems.front());

    struct Case {
        uint32_t dwAnalogMask, dwDigitalMask;
        bool bA0, bA1, bA2, bD0;
    };
    const Case aoCases[] = {{0x1, 0x0, true, false, false, false},
                            {0x6, 0x1, false, true, true, true},
                            {0x0, 0x0, false, false, false, false},
                            {0x7, 0x1, true, true, true, true}};
    const int lFileState = row("digfile")->lState;
    for (const Case &rc : aoCases) {
        poSettings->poGetChMaskSetting(0)->vClearMasks();
        poSettings->poGetChMaskSetting(1)->vClearMasks();
        for (uint32_t j = 0; j < 3; ++j)
            if (rc.dwAnalogMask & (1U << j))
                poSettings->poGetChMaskSetting(0)->vEnableDIChannel(j);
        if (rc.dwDigitalMask)
            poSettings->poGetChMaskSetting(1)->vEnableDIChannel(0);
        ro.vUpdateDIChEnableStates();
        const QString sCase = QString("masks %1/%2").arg(rc.dwAnalogMask).arg(rc.dwDigitalMask);
        QVERIFY2(poA0->bIsEnabled() == rc.bA0 && poA1->bIsEnabled() == rc.bA1 && poA2->bIsEnabled() == rc.bA2 &&
                     poD0->bIsEnabled() == rc.bD0,
                 qPrintable(sCase));
        QVERIFY2(ro.poFindRow(poA0)->lState == (rc.bA0 ? 1 : 2) && ro.poFindRow(poA2)->lState == (rc.bA2 ? 1 : 2) &&
                     ro.poFindRow(poD0)->lState == (rc.bD0 ? 1 : 2),
                 qPrintable(sCase));
        QCOMPARE(row("digfile")->lState, lFileState);
    }
    std::vector<QVX_Channel *> vpoBus{&oBus};
    ro.vRemoveChannels(&vpoBus, false);
}

// The last channel of an imported file takes its node along, announces the
// file as left without channels when the channels leave the program (not
// when its rows only move), and "Import" hides once it has no node left;
// "Calculation" hides exactly when every child is hidden. A card analog
// input's row goes like any other.
void QvxDlgChannelListRefreshTest::lastFileChannelTakesNode()
{
    QVX_DlgChannelList &ro = *m_poTree;
    QVX_File *poImported = m_poFix->file("imp")->poGetFile();
    const QString sPath = poImported->sGetPath();
    QVERIFY(ro.oFileNodes.contains(sPath));
    Item *poNode = ro.oFileNodes.value(sPath);
    ro.poCurrentItem = poNode;
    QSignalSpy oRemoved(&ro, &QVX_DlgChannelList::sigRemoveChFromDisplays);
    QList<QVX_File *> lpoNoChannel;
    QObject oListening;
    connect(&ro, &QVX_DlgChannelList::sigNoChLeftForFile, &oListening,
            [&lpoNoChannel](QVX_File *po) { lpoNoChannel << po; });
    std::vector<QVX_Channel *> vpo{m_poFix->ch("imp")};
    ro.vRemoveChannels(&vpo, true);
    QCOMPARE(oRemoved.count(), 1);
    QCOMPARE(lpoNoChannel, QList<QVX_File *>{poImported});
    QVERIFY(!ro.oFileNodes.contains(sPath));
    QVERIFY(!ro.poCurrentItem);
    QVERIFY(!ro.poItemImportGroup->isHidden());
    vpo = {m_poFix->ch("nodata"), m_poFix->ch("digfile"), m_poFix->ch("fft")};
    ro.vRemoveChannels(&vpo, false);
    QCOMPARE(lpoNoChannel.size(), 1);
    QVERIFY(ro.poItemImportGroup->isHidden());
    QVERIFY(ro.oFileNodes.isEmpty());

    QVERIFY(ro.poFindRow(m_poFix->ch("ai0")));
    vpo = {m_poFix->ch("ai0")};
    ro.vRemoveChannels(&vpo, true);
    QVERIFY(!ro.poFindRow(m_poFix->ch("ai0")));
    QCOMPARE(lpoNoChannel.size(), 1);

    // "Calculation": a shown child keeps it, all children hidden hide it.
    Item *poCalc = ro.poItemCalcGroup;
    auto *poNodeA = new Item(poCalc, TREEITEM_TIME_NODE, 1);
    poNodeA->setText(0, "Time domain");
    ro.poItemTimeNode = poNodeA;
    poCalc->setHidden(false);
    ro.vHideEmptyRows();
    QVERIFY(poNodeA->isHidden());
    QVERIFY(poCalc->isHidden());
    poNodeA->setHidden(false);
    new Item(poNodeA, TREEITEM_FILE_AI_CHANNEL, 1);
    ro.vHideEmptyRows();
    QVERIFY(!poCalc->isHidden());
}

// Added: "[name] :", the format line, the lines with their bit markers
// (a one-line bus both); refreshed: no format line, a one-line bus only the
// first marker. Adding a bus whose lines have termination shows "Term"
// again.
void QvxDlgChannelListRefreshTest::busTooltips()
{
    QVX_DlgChannelList &ro = *m_poTree;
    auto *poA0 = m_poFix->ch("adi0")->poToDevDIChannel();
    auto *poA1 = m_poFix->ch("adi1")->poToDevDIChannel();
    poA0->vSetFeatures(0x1);
    QVERIFY(poA0->bIsTermAvailable());
    ro.slShowInputTerm(false);
    QVX_DigitalBus oBus(901), oOne(902);
    oBus.vSetName("B");
    oBus.m_voDevDIChannels = {poA0, poA1};
    oBus.m_iDisplayFormat = QVX_DigitalBus::FORMAT_BINARY;
    oBus.m_bSubordinate = true;
    oOne.vSetName("One");
    oOne.m_voDevDIChannels = {poA1};
    oOne.m_bAscending = false;
    ro.vAddDigitalBus(&oBus);
    ro.vAddDigitalBus(&oOne);
    QVERIFY(!ro.isColumnHidden(4));
    QCOMPARE(ro.poFindRow(&oBus)->toolTip(0), QString("[B] :\nBinary\nadi0 [LSB]\nadi1 [MSB]"));
    QCOMPARE(ro.poFindRow(&oOne)->toolTip(0), QString("[One] :\nHexadecimal\nadi1 [MSB] [LSB]"));
    oBus.vSetName("B2");
    ro.vUpdateBusRow(&oBus);
    ro.vUpdateBusRow(&oOne);
    QCOMPARE(ro.poFindRow(&oBus)->text(0), QString("B2"));
    QCOMPARE(ro.poFindRow(&oBus)->toolTip(0), QString("[B2] :\nadi0 [LSB]\nadi1 [MSB]"));
    QCOMPARE(ro.poFindRow(&oOne)->toolTip(0), QString("[One] :\nadi1 [MSB]"));
    // A removed bus leaves the command selection too.
    ro.vpoSelBuses = {&oBus, &oOne};
    std::vector<QVX_Channel *> vpo{&oBus};
    ro.vRemoveChannels(&vpo, false);
    QCOMPARE(ro.vpoSelBuses, std::vector<QVX_DigitalBus *>{&oOne});
    vpo = {&oOne};
    ro.vRemoveChannels(&vpo, false);
    QVERIFY(ro.vpoSelBuses.empty());
}

// Empty: disabled. Otherwise "1: path" ... with the format icons and the
// path as tooltip; a triggered entry asks for its index.
void QvxDlgChannelListRefreshTest::recentImportsMenu()
{
    QVX_DlgChannelList &ro = *m_poTree;
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    ro.vUpdateRecentImportsMenu();
    QVERIFY(!ro.poMenuRecentImports->isEnabled());
    QVERIFY(ro.poMenuRecentImports->actions().isEmpty());
    // The newest import comes first.
    poSettings->vAddRecentImport("/data/b.wav", 17);
    poSettings->vAddRecentImport("/data/a.qvxdat", 1);
    poSettings->vAddRecentImport("/data/c.raw", 99);
    ro.vUpdateRecentImportsMenu();
    ro.vUpdateRecentImportsMenu();
    const QList<QAction *> lpo = ro.poMenuRecentImports->actions();
    QVERIFY(ro.poMenuRecentImports->isEnabled());
    QCOMPARE(lpo.size(), 3);
    QCOMPARE(lpo[0]->text(), QString("1: /data/c.raw"));
    QCOMPARE(lpo[1]->text(), QString("2: /data/a.qvxdat"));
    QCOMPARE(lpo[2]->toolTip(), QString("/data/b.wav"));
    QVERIFY(lpo[0]->icon().isNull());
    QVERIFY(!lpo[1]->icon().isNull() && !lpo[2]->icon().isNull());
    QSignalSpy oAsked(&ro, &QVX_DlgChannelList::sigImportRecentFile);
    lpo[2]->trigger();
    QCOMPARE(oAsked.count(), 1);
    QCOMPARE(oAsked.at(0).at(0).toInt(), 2);
}

void QvxDlgChannelListRefreshTest::modifierRelease()
{
    QVX_DlgChannelList &ro = *m_poTree;
    ro.bShiftHeld = ro.bControlHeld = true;
    QKeyEvent oShift(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(&ro, &oShift);
    QVERIFY(!ro.bShiftHeld && ro.bControlHeld);
    QKeyEvent oControl(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(&ro, &oControl);
    QVERIFY(!ro.bControlHeld);
}

QTEST_MAIN(QvxDlgChannelListRefreshTest)
#include "qvxdlgchannellist_refresh_test.moc"
