// SPDX-License-Identifier: GPL-3.0-or-later
// What the input channel tree's commands act on: the analog, digital,
// file-channel and bus lists gathered from sets of selected rows (groups,
// cards with and without their companions, lines under buses, buses with
// and without their lines as rows), a deleted row leaving the lists, the
// "Calculation" menu for one channel, the bus row's menu and the restart
// of a calculation.
#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_digitalbus.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "calculation/qvx_jobcontrol.h"
#include "calculation/qvx_jobtypeid.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "tests/dialogs/qvxchannelfixture.h"
#include "tests/guisupport/qvxtestcalcjob.h"

namespace {

using Item = QVX_TreeChannelItem;

const char *const kFixtureChannels[] = {"ai0", "ai1", "adi0", "adi1", "adi2", "dio0",
                                        "imp", "nodata", "fft", "digfile"};

template <typename T>
QStringList lsNames(const std::vector<T *> &vpo)
{
    QStringList ls;
    for (const T *po : vpo)
        ls << po->sGetName();
    return ls;
}

// A job type that takes only channels of the given types.
class PickyJob : public QVX_TestCalcJob
{
public:
    PickyJob(const QString &sName, const QString &sGroup, uint32_t dwTypes)
        : QVX_TestCalcJob(sName, sGroup, sName), m_dwTypes(dwTypes)
    {
    }
    bool bIsChannelSupported(QVX_Channel *poChannel) const override
    {
        return poChannel && (poChannel->dwGetType() & m_dwTypes) != 0;
    }

private:
    uint32_t m_dwTypes;
};

}  // namespace

class QvxDlgChannelListSelectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void gathering_data();
    void gathering();
    void deletedRowsLeaveTheSelection();
    void calculationMenuPerChannel();
    void busMenu();
    void startCalculation();

private:
    // Row names: a channel's name, "AI", "DI", "Import", "Digital", or
    // "card:<channel>" for the card row above that channel.
    Item *poNamed(const QString &sName) const;

    QTemporaryDir m_oHome;
    std::unique_ptr<ChannelFixture> m_poFix;
    std::unique_ptr<QVX_DlgChannelList> m_poTree;
    // Under "Digital Input": one bus keeping adi0/adi2 as its rows and one
    // showing adi1 only in its value. Under "Digital": two one-line buses of
    // file lines, neither with line rows.
    std::unique_ptr<QVX_DigitalBus> m_poSubBus, m_poFlatBus, m_poCalcA, m_poCalcB;
};

void QvxDlgChannelListSelectionTest::initTestCase()
{
    QVERIFY(m_oHome.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oHome.path() + "/config");
}

void QvxDlgChannelListSelectionTest::init()
{
    m_poFix = std::make_unique<ChannelFixture>();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poSettings->poGetSettingMode()->dwMode = 0x1;
    m_poTree = std::make_unique<QVX_DlgChannelList>(poSettings, nullptr);
    for (const char *psz : kFixtureChannels)
        m_poTree->vAddChannel(m_poFix->ch(psz));
    auto *poA0 = m_poFix->ch("adi0")->poToDevDIChannel();
    auto *poA1 = m_poFix->ch("adi1")->poToDevDIChannel();
    auto *poA2 = m_poFix->ch("adi2")->poToDevDIChannel();
    auto *poDig = static_cast<QVX_FileDIChannel *>(m_poFix->ch("digfile")->poGetFileChannel());
    m_poSubBus = std::make_unique<QVX_DigitalBus>(801);
    m_poSubBus->vSetName("sub");
    m_poSubBus->m_bSubordinate = true;
    m_poSubBus->m_voDevDIChannels = {poA0, poA2};
    m_poFlatBus = std::make_unique<QVX_DigitalBus>(802);
    m_poFlatBus->vSetName("flat");
    m_poFlatBus->m_voDevDIChannels = {poA1};
    m_poCalcA = std::make_unique<QVX_DigitalBus>(803);
    m_poCalcA->vSetName("calcA");
    m_poCalcA->m_voFileDIChannels = {poDig};
    m_poCalcB = std::make_unique<QVX_DigitalBus>(804);
    m_poCalcB->vSetName("calcB");
    m_poCalcB->m_voFileDIChannels = {poDig};
    for (QVX_DigitalBus *po : {m_poSubBus.get(), m_poFlatBus.get(), m_poCalcA.get(), m_poCalcB.get()})
        m_poTree->vAddDigitalBus(po);
    m_poTree->expandAll();
}

void QvxDlgChannelListSelectionTest::cleanup()
{
    m_poTree.reset();
    m_poSubBus.reset();
    m_poFlatBus.reset();
    m_poCalcA.reset();
    m_poCalcB.reset();
    m_poFix.reset();
}

Item *QvxDlgChannelListSelectionTest::poNamed(const QString &sName) const
{
    QVX_DlgChannelList &ro = *m_poTree;
    if (sName == "AI")
        return ro.poItemAIGroup;
    if (sName == "DI")
        return ro.poItemDIGroup;
    if (sName == "Import")
        return ro.poItemImportGroup;
    if (sName == "Digital")
        return ro.poItemDigitalNode;
    if (sName.startsWith("card:"))
        return static_cast<Item *>(poNamed(sName.mid(5))->parent());
    for (QVX_DigitalBus *po : {m_poSubBus.get(), m_poFlatBus.get(), m_poCalcA.get(), m_poCalcB.get()})
        if (po->sGetName() == sName)
            return ro.poFindRow(po);
    return ro.poFindRow(m_poFix->ch(sName));
}

void QvxDlgChannelListSelectionTest::gathering_data()
{
    QTest::addColumn<QStringList>("lsSelected");
    QTest::addColumn<bool>("bTwinShown");
    QTest::addColumn<bool>("bAllDisabled");
    QTest::addColumn<QStringList>("lsAI");
    QTest::addColumn<QStringList>("lsDI");
    QTest::addColumn<bool>("bBusLines");
    QTest::addColumn<QStringList>("lsFiles");
    QTest::addColumn<QStringList>("lsBuses");
    const QStringList lsNone;
    QTest::newRow("analog group with digital rows") << QStringList{"AI", "adi1", "dio0"} << false << false
                                                    << QStringList{"ai0", "ai1"} << QStringList{"adi1", "dio0"}
                                                    << false << lsNone << lsNone;
    QTest::newRow("card and one of its channels") << QStringList{"card:ai0", "ai0"} << false << false
                                                  << QStringList{"ai0", "ai1"} << lsNone << false << lsNone
                                                  << lsNone;
    QTest::newRow("card with shown companion") << QStringList{"card:ai0"} << true << false
                                               << QStringList{"ai0", "ai0 twin", "ai1"} << lsNone << false << lsNone
                                               << lsNone;
    QTest::newRow("card and companion both selected") << QStringList{"card:ai0", "ai0 twin"} << true << false
                                                      << QStringList{"ai0", "ai0 twin", "ai1", "ai0 twin"} << lsNone
                                                      << false << lsNone << lsNone;
    QTest::newRow("card without enabled channel") << QStringList{"card:ai0"} << false << true
                                                  << QStringList{"ai0", "ai1"} << lsNone << false << lsNone
                                                  << lsNone;
    QTest::newRow("digital group") << QStringList{"DI"} << false << false << lsNone
                                   << QStringList{"adi1", "dio0", "adi0", "adi2"} << false << lsNone << lsNone;
    // The fixture's two cards share one name, so one card row.
    QTest::newRow("digital card and its line") << QStringList{"card:dio0", "dio0"} << false << false << lsNone
                                               << QStringList{"adi1", "dio0"} << false << lsNone << lsNone;
    QTest::newRow("line under a bus row") << QStringList{"adi2"} << false << false << lsNone
                                          << QStringList{"adi2"} << true << lsNone << lsNone;
    QTest::newRow("buses under Digital") << QStringList{"Digital"} << false << false << lsNone << lsNone << false
                                         << lsNone << QStringList{"calcA", "calcB"};
    QTest::newRow("bus rows") << QStringList{"sub", "flat", "calcB"} << false << false << lsNone << lsNone << false
                              << lsNone << QStringList{"sub", "flat", "calcB"};
    QTest::newRow("import group and a file row") << QStringList{"Import", "fft"} << false << false << lsNone
                                                 << lsNone << false
                                                 << QStringList{"digfile", "fft", "imp", "nodata", "fft"} << lsNone;
}

// Each gathering walks the selection in tree order: a group takes every
// shown row of its kind; a card takes its channels (a shown companion right
// after its channel) whether enabled or not, and a channel under a selected
// card is not taken again; a bus walk passes only the bus's own child rows,
// so a bus without line rows does not hide the next one.
void QvxDlgChannelListSelectionTest::gathering()
{
    QFETCH(QStringList, lsSelected);
    QFETCH(bool, bTwinShown);
    QFETCH(bool, bAllDisabled);
    QVX_DlgChannelList &ro = *m_poTree;
    auto *poAI0 = m_poFix->ch("ai0")->poToDevAIChannel();
    ro.poFindRow(poAI0->poGetLinkedCopy())->setHidden(!bTwinShown);
    if (bAllDisabled)
        for (const char *psz : {"ai0", "ai1"})
            m_poFix->ch(psz)->poToDevAIChannel()->vSetEnabled(false);
    for (const QString &s : lsSelected) {
        Item *po = poNamed(s);
        QVERIFY2(po, qPrintable(s));
        po->setSelected(true);
    }
    const uint32_t dwCount = ro.dwGatherSelAIChannels();
    QCOMPARE(dwCount, uint32_t(ro.vpoSelAIChannels.size()));
    QTEST(lsNames(ro.vpoSelAIChannels), "lsAI");
    ro.bSelHasBusLines = !ro.bSelHasBusLines;
    ro.dwGatherSelDIChannels();
    QTEST(lsNames(ro.vpoSelDIChannels), "lsDI");
    QTEST(ro.bSelHasBusLines, "bBusLines");
    ro.dwGatherSelFileChannels();
    QTEST(lsNames(ro.vpoSelFileChannels), "lsFiles");
    ro.dwGatherSelBuses();
    QTEST(lsNames(ro.vpoSelBuses), "lsBuses");
}

// A gathered channel whose row goes leaves the lists at once.
void QvxDlgChannelListSelectionTest::deletedRowsLeaveTheSelection()
{
    QVX_DlgChannelList &ro = *m_poTree;
    for (const char *psz : {"ai0", "adi1", "imp", "fft"})
        poNamed(psz)->setSelected(true);
    QCOMPARE(lsNames(ro.oGetSelectedChannels()), (QStringList{"ai0", "adi1", "fft", "imp"}));
    std::vector<QVX_Channel *> vpo{m_poFix->ch("adi1"), m_poFix->ch("imp")};
    ro.vRemoveChannels(&vpo, false);
    QCOMPARE(lsNames(ro.vpoSelAIChannels), QStringList{"ai0"});
    QVERIFY(ro.vpoSelDIChannels.empty());
    QCOMPARE(lsNames(ro.vpoSelFileChannels), QStringList{"fft"});
    QCOMPARE(ro.oSelFileChannelItems.size(), 1);
}

// Per channel: an action follows whether its type takes the channel, a
// group all of whose types reject it is disabled, a group with one taker
// stays enabled, a type without group follows in "Calculation" itself,
// and the plug-in actions follow the plug-in type.
void QvxDlgChannelListSelectionTest::calculationMenuPerChannel()
{
    QVX_JobControl::vDeleteInstance();
    QVX_JobControl *poJobs = QVX_JobControl::poGetInstance();
    for (int32_t lType : poJobs->vlGetJobTypeIds())
        poJobs->vUnregisterJobType(lType);
    const uint32_t dwCard = QVX_Channel::kTypeDevAI;
    const uint32_t dwFile = QVX_Channel::kTypeFileAI;
    poJobs->vRegisterJobType(3, new PickyJob("FFT", "Spectra", dwFile));
    poJobs->vRegisterJobType(4, new PickyJob("Harm", "Spectra", dwFile | dwCard));
    poJobs->vRegisterJobType(5, new PickyJob("Histo", "Statistics", dwFile));
    poJobs->vRegisterJobType(6, new PickyJob("Formula", "", dwFile));
    poJobs->vRegisterJobType(QVX_JOB_PLUGIN, new PickyJob("PlugIn", "Plug-ins", dwFile));
    m_poTree = std::make_unique<QVX_DlgChannelList>(QVX_Settings::poGetInstance(), nullptr);
    QVX_DlgChannelList &ro = *m_poTree;
    ro.vAddCalculationAction("FFT", "FFT", "Spectra", QIcon(), 3);
    ro.vAddCalculationAction("Harm", "Harm", "Spectra", QIcon(), 4);
    ro.vAddCalculationAction("Histo", "Histo", "Statistics", QIcon(), 5);
    ro.vAddCalculationAction("Formula", "Formula", "", QIcon(), 6);
    QVX_PlugInManager *poPlugIns = QVX_PlugInManager::poGetInstance();
    QAction oPlugInAction("My filter", nullptr);
    poPlugIns->mapGroupActions["Filters"] = {&oPlugInAction};
    QMenu *poSpectra = ro.vpoCalcSubMenus.at(0);
    QMenu *poStatistics = ro.vpoCalcSubMenus.at(1);
    QAction *poFFT = poSpectra->actions().at(0);
    QAction *poHarm = poSpectra->actions().at(1);
    QAction *poFormula = ro.poMenuCalculation->actions().last();

    ro.vFillCalculationMenu(m_poFix->ch("ai0"));  // a card input
    QVERIFY(poSpectra->isEnabled());
    QVERIFY(!poFFT->isEnabled());
    QVERIFY(poHarm->isEnabled());
    QVERIFY(!poStatistics->isEnabled());
    QVERIFY(!poFormula->isEnabled());
    QVERIFY(!oPlugInAction.isEnabled());

    ro.vFillCalculationMenu(m_poFix->ch("imp"));  // a file's analog channel
    QVERIFY(poSpectra->isEnabled() && poStatistics->isEnabled());
    QVERIFY(poFFT->isEnabled() && poHarm->isEnabled() && poFormula->isEnabled());
    QVERIFY(oPlugInAction.isEnabled());

    ro.vFillCalculationMenu(nullptr);
    QVERIFY(!poSpectra->isEnabled() && !poStatistics->isEnabled());
    poPlugIns->mapGroupActions.remove("Filters");
    QVX_JobControl::vDeleteInstance();
}

// One bus: calculation, displays, colour, settings, delete; several:
// no colour or settings. "Keep in loop" appears only when a selected bus
// has a job, checked when every such job loops, without touching a job.
void QvxDlgChannelListSelectionTest::busMenu()
{
    QVX_DlgChannelList &ro = *m_poTree;
    auto lsEntries = [&ro]() {
        QStringList ls;
        for (QAction *po : ro.poMenuBusRow->actions())
            ls << (po->isSeparator() ? QString("-") : po->text());
        return ls;
    };
    poNamed("calcA")->setSelected(true);
    ro.vBuildBusMenu();
    QCOMPARE(lsEntries(), (QStringList{"Calculation", "-", "Add to displays", "Remove from displays", "-",
                                       "Change Color ...", "-", "Bus Settings ...", "-", ro.poActDeleteBus->text()}));
    poNamed("calcB")->setSelected(true);
    ro.vBuildBusMenu();
    QCOMPARE(lsEntries(), (QStringList{"Calculation", "-", "Add to displays", "Remove from displays", "-",
                                       ro.poActDeleteBus->text()}));
}

// Only channels with a producing job count; the job's results are marked
// stale and it is asked to run again.
void QvxDlgChannelListSelectionTest::startCalculation()
{
    QVX_DlgChannelList &ro = *m_poTree;
    QVX_TestCalcJob oJob("Restart");
    oJob.vSetDone(true);
    oJob.vSetCalculated(true);
    oJob.vSetLoopMode(false);
    QVX_FileChannel *poFFT = m_poFix->ch("fft")->poGetFileChannel();
    poFFT->vSetProducingJob(&oJob);
    poNamed("fft")->setSelected(true);
    poNamed("imp")->setSelected(true);
    QCOMPARE(ro.dwGatherSelFileChannels(), 2u);
    ro.slStartCalculation();
    QVERIFY(!oJob.bIsDone());
    QVERIFY(!oJob.bIsCalculated());
    QVERIFY(oJob.bGetStartRequest());
    poFFT->vSetProducingJob(nullptr);
}

QTEST_MAIN(QvxDlgChannelListSelectionTest)
#include "qvxdlgchannellist_selection_test.moc"
