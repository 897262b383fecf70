// SPDX-License-Identifier: GPL-3.0-or-later
// The channel tree's calculation commands over the job registry with test
// job types: a new calculation takes a card input's acquired data rather
// than the input, analog sources before digital ones before buses; a name
// the registry does not know starts nothing; a plug-in action never starts
// a registered type; "Keep in loop" switches the jobs of calculated
// channels and of calculated buses; accepting a calculation's settings
// earns a job out of loop mode one more run (not one in loop mode), and a
// cancelled dialog only announces the channels it changed.
#include <QAction>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include "calculation/calcgroupentry.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "calculation/jobs/qvx_jobconvertanalogtodigital.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "settings/qvx_settings.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "tests/guisupport/qvxtestcalcjob.h"

namespace {

// Ties two registrations in init() together: the GatherJob prototype is registered under this key,
// and the tree's "Gather" action is added with the same key.
constexpr int32_t kGatherType = 131;

// Takes every source it is given in one job.
class GatherJob : public QVX_TestCalcJob
{
public:
    // The flag is set in the constructor, so each job made through poCreateNew() has it too; the
    // ordering test relies on it to find one job rather than one per selected row.
    explicit GatherJob(int32_t lId) : QVX_TestCalcJob("Gather", "Tests", "Gather", lId) { vSetMultiSource(true); }
    // Returns a GatherJob, not the base type, because the tests find started jobs by dynamic_cast
    // to this class.
    QVX_CalcJob *poCreateNew(int32_t lId) const override { return new GatherJob(lId); }
    // Card inputs, analog and digital data and buses: the sources a
    // request keeps are the ones the job takes.
    uint32_t dwGetSupportedChannelTypes() const override
    {
        // Both the card input types and the file data types are in the mask: the ordering test
        // expects ai0 to arrive as its data channel but ai1, which has no data, as the input
        // itself.
        return QVX_Channel::kTypeDevAI | QVX_Channel::kTypeDevDI | QVX_Channel::kTypeFileAI |
               QVX_Channel::kTypeFileDI | QVX_Channel::kTypeAvFileAI | QVX_Channel::kTypeDigitalBus;
    }
};

// A job whose settings dialog does what the test says.
class DialogJob : public QVX_TestCalcJob
{
public:
    // Both instances get the id 950, so the tests tell them apart by their place in m_voJobs, not
    // by id.
    explicit DialogJob(const QString &sName) : QVX_TestCalcJob(sName, QString(), sName, 950) {}
    // The return value stands for how the dialog was closed: true for accepted, false for
    // cancelled.
    bool bExecSettingsDialog(CalcGroupEntry *poGroup) override { return m_fnDialog(poGroup); }
    // Accepts without changing anything unless a test puts in its own function.
    std::function<bool(CalcGroupEntry *)> m_fnDialog = [](CalcGroupEntry *) { return true; };
};

// Keeps the order of the vector, so one comparison checks both which channels are there and their
// sequence. An input and its data channel share a name here, so names alone cannot tell which of
// the two was taken.
QStringList lsNames(const std::vector<QVX_Channel *> &vpo)
{
    QStringList ls;
    for (const QVX_Channel *po : vpo)
        ls << po->sGetName();
    return ls;
}

// Compares pixels with the row's plain pixmap, so it reports any difference as the loop mark.
// Images of different sizes are unequal as well, so the 22 x 22 request has to fit the size of
// oIconPixmap.
bool bShowsLoop(const QVX_TreeChannelItem *poRow)
{
    return poRow->icon(0).pixmap(22, 22).toImage() != poRow->oIconPixmap.toImage();
}

}  // namespace

class QvxChannelTreeCalcMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void startTakesTheSelectionInOrder();
    void unknownNameAndPlugInAction();
    void keepInLoop();
    void settingsAccepted_data();
    void settingsAccepted();
    void settingsCancelled();
    void deletedRowsLeaveTheSelection();

private:
    QVX_FileAIChannel *poAddResult(const QString &sName, QVX_CalcJob *poJob);
    // Throws std::out_of_range for a name that init() did not enter, and may return null for a
    // known channel without a row; vSelect() checks for the latter.
    QVX_TreeChannelItem *poRow(const QString &sName) const { return m_poTree->poFindRow(m_oByName.at(sName)); }
    void vSelect(const QStringList &lsNames);

    QTemporaryDir m_oHome;
    // The settings get only the raw pointer; cleanup() frees the card after the settings are gone.
    std::unique_ptr<QVX_Device> m_poCard;
    std::unique_ptr<QVX_CalculationControl> m_poCalc;
    std::unique_ptr<QVX_DlgChannelList> m_poTree;
    // Tests rely on the index: 0 and 1 are the DialogJobs behind res0 and res1, 2 and 3 the
    // converter jobs behind bus0 and bus1.
    std::vector<std::unique_ptr<QVX_CalcJob>> m_voJobs;
    std::vector<std::unique_ptr<QVX_DigitalBus>> m_voBuses;
    // Holds plain pointers under the names given in init(). The key stays when a channel is
    // renamed, so poRow("res0") still finds the row once it reads "res0 new". "ai0" and "di0" lead
    // to the inputs, not to their data channels.
    std::map<QString, QVX_Channel *> m_oByName;
};

void QvxChannelTreeCalcMenuTest::initTestCase()
{
    QVERIFY(m_oHome.isValid());
    // QSignalSpy can record a signal argument only if its type is known to Qt's meta-type system.
    qRegisterMetaType<QVX_Channel *>();
    // Set before the first init() creates the settings, so that paths derived from HOME end up in
    // the temporary directory.
    qputenv("HOME", m_oHome.path().toLocal8Bit());
}

// Links only the channel to its job. A test that needs the job to know its result as well must
// call vAddResultChannel() and undo it before it ends.
QVX_FileAIChannel *QvxChannelTreeCalcMenuTest::poAddResult(const QString &sName, QVX_CalcJob *poJob)
{
    auto *po = new QVX_FileAIChannel(0);
    po->vSetName(sName);
    po->vSetProducingJob(poJob);
    po->vSetDataValid(true, false);
    QVX_Settings::poGetInstance()->vAddFileChannel(po);
    m_oByName[sName] = po;
    return po;
}

void QvxChannelTreeCalcMenuTest::init()
{
    // Starts from a new settings object, so channels and devices of an earlier test cannot show up
    // in this one.
    QVX_Settings::vDeleteInstance();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    // The temporary directory outlives the single test; mkpath() also succeeds when the folder is
    // already there, as it is from the second test on.
    QDir().mkpath(m_oHome.path() + "/plugins");
    poSettings->vSetPlugInsDir(m_oHome.path() + "/plugins");
    m_oByName.clear();
    m_poCard = std::make_unique<QVX_Device>();
    m_poCard->m_dwType = 0x4440;
    m_poCard->m_dwSerialNumber = 8000;
    poSettings->vAddDevice(m_poCard.get());
    for (const char *psz : {"ai0", "ai1"}) {
        auto *po = new QVX_DevAIChannel(0);
        po->vSetDevice(m_poCard.get());
        poSettings->vAddDevAIChannel(0, po);
        po->vSetName(psz);
        m_oByName[psz] = po;
    }
    // ai0 has acquired data, ai1 not yet.
    auto *poAI0 = static_cast<QVX_DevAIChannel *>(m_oByName["ai0"]);
    // The data channel takes the input's channel id and name and is linked in both directions:
    // vSetSource() here, vSetFileChannel() on the input below.
    auto *poData = new QVX_FileAIChannel(poAI0->lGetChID());
    poData->vSetSource(poAI0);
    poData->vSetName("ai0");
    poData->vSetDataValid(true, false);
    poAI0->vSetFileChannel(poData);
    auto *poLine = new QVX_DevDIChannel(0);
    poLine->vSetDevice(m_poCard.get());
    poSettings->vAddDevDIChannel(0, poLine);
    poLine->vSetName("di0");
    m_oByName["di0"] = poLine;
    auto *poLineData = new QVX_FileDIChannel(poLine->lGetChID());
    poLineData->vSetSource(poLine);
    poLineData->vSetName("di0");
    poLine->vSetFileChannel(poLineData);

    QVX_JobControl::poGetInstance()->vRegisterJobType(kGatherType, new GatherJob(-1));
    m_poCalc = std::make_unique<QVX_CalculationControl>(nullptr, poSettings, nullptr);
    m_poTree = std::make_unique<QVX_DlgChannelList>(poSettings, m_poCalc.get());
    // The first argument is the text the tests put into an action's data to start this type.
    m_poTree->vAddCalculationAction("Gather", "Gather", "Tests", QIcon(), kGatherType);

    for (int i = 0; i < 2; ++i) {
        m_voJobs.emplace_back(new DialogJob(QString("job%1").arg(i)));
        poAddResult(QString("res%1").arg(i), m_voJobs.back().get());
    }
    // For i = 1 this gives job id 961 at m_voJobs[3], producing "bus1" with bus id 0x7201. The bus
    // refers to its job by raw pointer, so the job has to outlive it.
    for (int i = 0; i < 2; ++i) {
        auto *poJob = new QVX_JobConvertAnalogToDigital("A/D", nullptr, 960 + i, 1);
        m_voJobs.emplace_back(poJob);
        m_voBuses.emplace_back(new QVX_DigitalBus(0x7200 + i));
        m_voBuses.back()->vSetName(QString("bus%1").arg(i));
        m_voBuses.back()->m_poProducingJob = poJob;
        m_oByName[m_voBuses.back()->sGetName()] = m_voBuses.back().get();
    }
    for (const char *psz : {"ai0", "ai1", "di0", "res0", "res1"})
        m_poTree->vAddChannel(m_oByName[psz]);
    for (auto &poBus : m_voBuses)
        m_poTree->vAddDigitalBus(poBus.get());
    m_poTree->expandAll();
}

// Takes things down from the users to the used: the tree before the control it was given, the
// settings before the buses, jobs and card they or their channels point to, and the buses before
// the jobs that produce them. QtTest also calls this after a failed test.
void QvxChannelTreeCalcMenuTest::cleanup()
{
    m_poTree.reset();
    m_poCalc.reset();
    // Dropping the registry also drops the registration of kGatherType, so init() can register it
    // afresh for the next test.
    QVX_JobControl::vDeleteInstance();
    QVX_PlugInManager::vDeleteInstance();
    QVX_Settings::vDeleteInstance();
    m_voBuses.clear();
    m_voJobs.clear();
    m_poCard.reset();
}

void QvxChannelTreeCalcMenuTest::vSelect(const QStringList &lsNames)
{
    m_poTree->vDeselectAll();
    for (const QString &sName : lsNames) {
        QVX_TreeChannelItem *po = poRow(sName);
        // A failing QVERIFY2 returns from this helper only: the failure is recorded, but the
        // calling test carries on with the rows selected so far.
        QVERIFY2(po, qPrintable("no row " + sName));
        po->setSelected(true);
    }
}

// Buses, a digital line, calculated channels and inputs selected in mixed
// order: the one job gets the analog data, then the digital data, then the
// buses; ai0 by its acquired data, ai1 (no data yet) itself.
void QvxChannelTreeCalcMenuTest::startTakesTheSelectionInOrder()
{
    // Nearly the reverse of the expected order, so a job that simply followed the order of
    // selection would fail the comparison below.
    vSelect({"bus1", "di0", "res0", "ai1", "ai0"});
    QSignalSpy oNotified(m_poTree.get(), &QVX_DlgChannelList::sigNotifySettingsChanged);
    QAction oAction;
    oAction.setData(QStringLiteral("Gather"));
    m_poTree->slMenuCalculationTriggered(&oAction);
    std::vector<GatherJob *> vpoMade;
    for (QVX_Job *poJob : QVX_JobControl::poGetInstance()->voGetJobs())
        if (auto *poGather = dynamic_cast<GatherJob *>(poJob))
            vpoMade.push_back(poGather);
    QCOMPARE(int(vpoMade.size()), 1);
    GatherJob *poJob = vpoMade.front();
    QCOMPARE(lsNames(poJob->vpoGetSources()), (QStringList{"ai0", "ai1", "res0", "di0", "bus1"}));
    // The names matched already; comparing pointers shows that the data channel was taken and not
    // the input of the same name. Index 3 is di0, after the three analog sources.
    QCOMPARE(poJob->vpoGetSources().front(), m_oByName["ai0"]->poGetFileChannel());
    QCOMPARE(poJob->vpoGetSources()[3], m_oByName["di0"]->poGetFileChannel());
    // Five selected rows, but one announcement for the whole command.
    QCOMPARE(oNotified.count(), 1);
}

void QvxChannelTreeCalcMenuTest::unknownNameAndPlugInAction()
{
    vSelect({"ai0"});
    QSignalSpy oNotified(m_poTree.get(), &QVX_DlgChannelList::sigNotifySettingsChanged);
    auto iGatherJobs = [] {
        int n = 0;
        for (QVX_Job *poJob : QVX_JobControl::poGetInstance()->voGetJobs())
            n += dynamic_cast<GatherJob *>(poJob) ? 1 : 0;
        return n;
    };
    const size_t nJobsBefore = QVX_JobControl::poGetInstance()->voGetJobs().size();
    QAction oUnknown;
    oUnknown.setData(QStringLiteral("No such job"));
    // The text must match exactly: QtTest fails the test if the announced warning does not appear.
    QTest::ignoreMessage(QtWarningMsg, "Calculation: unknown job type \"No such job\"");
    m_poTree->slMenuCalculationTriggered(&oUnknown);
    QCOMPARE(QVX_JobControl::poGetInstance()->voGetJobs().size(), nJobsBefore);
    // A lookup that inserts a default entry for a missing key would leave the unknown name behind
    // here.
    QVERIFY(!m_poTree->oCalcTypeIds.contains("No such job"));
    QCOMPARE(oNotified.count(), 0);

    // A plug-in action carries its library's path; even when that text
    // names a registered type, no such job is made.
    QVX_PlugInManager *poPlugIns = QVX_PlugInManager::poGetInstance();
    // The manager is the parent and therefore deletes the action, when cleanup() deletes the
    // manager at the latest.
    auto *poPlugIn = new QAction("Gather", poPlugIns);
    poPlugIn->setData(QStringLiteral("Gather"));
    poPlugIns->mapGroupActions["Tests"].append(poPlugIn);
    // Checks the precondition: unless the manager recognises the action as its own, the count
    // below would not test the plug-in path.
    QVERIFY(poPlugIns->bIsPlugInAction(poPlugIn));
    m_poTree->slMenuCalculationTriggered(poPlugIn);
    QCOMPARE(iGatherJobs(), 0);
}

void QvxChannelTreeCalcMenuTest::keepInLoop()
{
    for (auto &poJob : m_voJobs)
        poJob->vSetLoopMode(false);
    vSelect({"res0", "res1"});
    // slKeepInLoop() works on the gathered selection, not on the live one, so gathering has to
    // follow each vSelect().
    m_poTree->dwGatherSelFileChannels();
    m_poTree->dwGatherSelBuses();
    QSignalSpy oNotified(m_poTree.get(), &QVX_DlgChannelList::sigNotifySettingsChanged);
    m_poTree->slKeepInLoop(true);
    for (int i = 0; i < 2; ++i) {
        QVX_CalcJob *poJob = m_voJobs[size_t(i)].get();
        QVERIFY(poJob->bIsLoopMode());
        // Switching the loop on must also request a start.
        QVERIFY(poJob->bGetStartRequest());
        QVERIFY(bShowsLoop(poRow(QString("res%1").arg(i))));
    }
    QCOMPARE(oNotified.count(), 1);
    m_poTree->slKeepInLoop(false);
    QVERIFY(!m_voJobs[0]->bIsLoopMode() && !m_voJobs[1]->bIsLoopMode());
    QVERIFY(!bShowsLoop(poRow("res0")));

    // vSelect() drops the res rows first, so the closing check on m_voJobs[0] shows that the
    // earlier selection is no longer acted on.
    vSelect({"bus0", "bus1"});
    m_poTree->dwGatherSelFileChannels();
    QCOMPARE(m_poTree->dwGatherSelBuses(), 2u);
    m_poTree->slKeepInLoop(true);
    QVERIFY(m_voJobs[2]->bIsLoopMode() && m_voJobs[3]->bIsLoopMode());
    QVERIFY(m_voJobs[2]->bGetStartRequest() && m_voJobs[3]->bGetStartRequest());
    QVERIFY(!m_voJobs[0]->bIsLoopMode());
}

void QvxChannelTreeCalcMenuTest::settingsAccepted_data()
{
    QTest::addColumn<bool>("bLoop");
    QTest::addColumn<bool>("bRunsAgain");
    // The second value tells whether accepting the settings clears the calculated flag, which is
    // what leads to another run.
    QTest::newRow("out of loop mode: one more run") << false << true;
    QTest::newRow("in loop mode: its single-run state stays") << true << false;
}

void QvxChannelTreeCalcMenuTest::settingsAccepted()
{
    QFETCH(bool, bLoop);
    QFETCH(bool, bRunsAgain);
    auto *poJob = static_cast<DialogJob *>(m_voJobs[0].get());
    auto *poResult = static_cast<QVX_FileChannel *>(m_oByName["res0"]);
    poJob->vSetLoopMode(bLoop);
    poJob->vSetCalculated(true);
    poJob->vSetDone(true);
    poJob->vAddResultChannel(poResult);
    // Stands in for a user who renames the requested channels and accepts: "res0" becomes "res0
    // new".
    poJob->m_fnDialog = [](CalcGroupEntry *poGroup) {
        for (QVX_Channel *po : poGroup->vpoRequestedChannels)
            po->vSetName(po->sGetName() + " new");
        return true;
    };
    vSelect({"res0"});
    m_poTree->dwGatherSelFileChannels();
    QSignalSpy oNamed(m_poTree.get(), &QVX_DlgChannelList::sigChNameChanged);
    QSignalSpy oNotified(m_poTree.get(), &QVX_DlgChannelList::sigNotifySettingsChanged);
    m_poTree->slCalcSettings();
    // With bLoop false, bRunsAgain is true and the flag must have been cleared; with bLoop true it
    // must still be set. The done flag is cleared in both cases.
    QCOMPARE(poJob->bIsCalculated(), !bRunsAgain);
    QVERIFY(!poJob->bIsDone());
    QCOMPARE(poRow("res0")->text(0), QString("res0 new"));
    // The result's row and both announcements: as a result and as selected.
    QCOMPARE(oNamed.count(), 2);
    QCOMPARE(oNotified.count(), 1);
    // cleanup() deletes the settings, and with them the channel, before the job, so the job must
    // not keep the channel in its results.
    poJob->vRemoveResultChannelEntry(poResult);
}

void QvxChannelTreeCalcMenuTest::settingsCancelled()
{
    auto *poJob = static_cast<DialogJob *>(m_voJobs[0].get());
    poJob->vSetLoopMode(false);
    poJob->vSetCalculated(true);
    // The dialog recolours the second channel before it is cancelled.
    auto *poOther = static_cast<QVX_FileAIChannel *>(m_oByName["res1"]);
    // Moves res1 to the job of res0, so both selected channels belong to the one job whose dialog
    // is run.
    poOther->vSetProducingJob(poJob);
    poJob->m_fnDialog = [poOther](CalcGroupEntry *) {
        poOther->vSetColor(QColor(1, 2, 3));
        return false;
    };
    vSelect({"res0", "res1"});
    QCOMPARE(m_poTree->dwGatherSelFileChannels(), 2u);
    QSignalSpy oNamed(m_poTree.get(), &QVX_DlgChannelList::sigChNameChanged);
    QSignalSpy oNotified(m_poTree.get(), &QVX_DlgChannelList::sigNotifySettingsChanged);
    m_poTree->slCalcSettings();
    // The colour change is announced although the dialog returned false; no name changed, and the
    // job stays calculated, so cancelling brings no new run.
    QCOMPARE(oNotified.count(), 1);
    QCOMPARE(oNamed.count(), 0);
    QVERIFY(poJob->bIsCalculated());
}

// "Keep in loop" and the settings command reach rows through the gathered
// map: a removed row, and a cleared tree, leave nothing behind in it.
void QvxChannelTreeCalcMenuTest::deletedRowsLeaveTheSelection()
{
    auto *poFirst = static_cast<QVX_FileChannel *>(m_oByName["res0"]);
    auto *poSecond = static_cast<QVX_FileChannel *>(m_oByName["res1"]);
    vSelect({"res0", "res1"});
    QCOMPARE(m_poTree->dwGatherSelFileChannels(), 2u);
    QVERIFY(m_poTree->oSelFileChannelItems.contains(poFirst));
    // From the removal on, poFirst serves only as a key to search for and is not dereferenced.
    std::vector<QVX_Channel *> vpoGone{poFirst};
    m_poTree->vRemoveChannels(&vpoGone, false);
    QVERIFY(!m_poTree->oSelFileChannelItems.contains(poFirst));
    QCOMPARE(m_poTree->vpoSelFileChannels, std::vector<QVX_FileChannel *>{poSecond});
    m_voJobs[0]->vSetLoopMode(false);
    m_voJobs[1]->vSetLoopMode(false);
    // Called without gathering again on purpose: it must work with what the removal left, so only
    // the job of res1 goes into loop mode.
    m_poTree->slKeepInLoop(true);
    QVERIFY(!m_voJobs[0]->bIsLoopMode());
    QVERIFY(m_voJobs[1]->bIsLoopMode());
    m_poTree->vClear();
    QVERIFY(m_poTree->oSelFileChannelItems.isEmpty());
    QVERIFY(m_poTree->vpoSelFileChannels.empty());
}

// Provides a main() with the application object that the tree widget and its icons need.
QTEST_MAIN(QvxChannelTreeCalcMenuTest)
#include "qvxchanneltreecalcmenu_test.moc"
