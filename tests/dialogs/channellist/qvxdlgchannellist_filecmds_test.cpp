// SPDX-License-Identifier: GPL-3.0-or-later
// The input channel tree's file channel commands over hand-built imported,
// calculated, averaged and bus channels with test jobs in the real job
// control: the deletion flows as one table (last channel of a file, plug-in
// job Yes/No, dependants Yes/No, a line inside a bus Yes/No, averaged rows,
// nothing selected), a job that never stops (bounded wait, no hang), the
// data file opened and copied by its canonical path (a "#" in the name, a
// symbolic link, a file that is gone), and the export list.
// ctest-labels: threads
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

#include "settings/devices/qvx_avfileaichannel.h"
#include <QAction>

#include "calculation/qvx_calculationcontrol.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_source/qvxe_structs.h"
#include "tests/guisupport/qvxtestcalcjob.h"

namespace {

// The cases travel through the test table as plain int, a type the table handles without
// registration, and choose both the set-up and the closing checks in deleteFlows().
enum DeleteCase {
    LastOfFile,
    OneOfTwoInFile,
    PlugInYes,
    PlugInNo,
    DependantsYes,
    DependantsNo,
    BusLineYes,
    BusLineNo,
    Averaged,
    NothingSelected
};

// A null entry becomes the text "null", so an unexpected one shows up as a readable difference in
// the comparison instead of ending the test run.
QStringList lsNames(const std::vector<QVX_Channel *> &rvpo)
{
    QStringList ls;
    for (QVX_Channel *po : rvpo)
        ls << (po ? po->sGetName() : QString("null"));
    return ls;
}

}  // namespace

// Receives the URLs the tree hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Kept in the order of arrival, with repeated addresses kept as well, so the number of
    // openings can be checked.
    QList<QUrl> loUrls;
public Q_SLOTS:
    // Has to be a slot: QDesktopServices is given its name as text and calls it through the
    // meta-object system.
    void slOpen(const QUrl &oUrl) { loUrls << oUrl; }
};

// The tree is used here without the dock page, so nothing forwards additions from the settings.
// The helpers therefore enter a channel in both places, and a bus has to be added to the tree by
// hand too. The commands mostly work from vpoSelFileChannels, which the deletion tests fill
// directly, while the file and export tests select rows.
class QvxDlgChannelListFileCmdsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void deleteFlows_data();
    void deleteFlows();
    void deleteWithJobThatNeverStops();
    void openAndCopyDataFile();
    void exportList();

private:
    // The test object keeps ownership; the returned pointer stays usable until cleanup().
    QVX_File *poRecord(const QString &sPath);
    QVX_FileAIChannel *poImported(const QString &sName, QVX_File *poFile);
    // The result of a job, linked to it in both directions and without a data file, unlike the
    // channels from poImported().
    QVX_FileAIChannel *poResult(const QString &sName, QVX_TestCalcJob *poJob);
    QVX_TestCalcJob *poJob(const QString &sName, int32_t lType = 1);
    QVX_TreeChannelItem *poRowOf(QVX_Channel *poChannel) const { return m_poTree->poFindRow(poChannel); }
    bool bInSettings(const QString &sName) const { return m_poSettings->poGetChannelByName(sName) != nullptr; }

    QVX_Settings *m_poSettings = nullptr;
    // The tree is constructed with a pointer to this object, so it must be created before the tree
    // and released after it.
    std::unique_ptr<QVX_CalculationControl> m_poCalc;
    std::unique_ptr<QVX_DlgChannelList> m_poTree;
    // Owns the records while channels and tests hold plain pointers. Growing the vector moves the
    // owners and not the records, so pointers handed out earlier stay valid.
    std::vector<std::unique_ptr<QVX_File>> m_vpoRecords;
    QString m_sDir;
};

void QvxDlgChannelListFileCmdsTest::init()
{
    QVX_Settings::vDeleteInstance();
    m_poSettings = QVX_Settings::poGetInstance();
    m_poCalc = std::make_unique<QVX_CalculationControl>(nullptr, m_poSettings, nullptr);
    m_poTree = std::make_unique<QVX_DlgChannelList>(m_poSettings, m_poCalc.get());
    m_sDir = QString(QVX_TEST_TMPDIR) + "/filecmds";
    // Leftovers of an earlier run would get in the way: QFile::link() fails when the link's name
    // is already taken.
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir));
}

void QvxDlgChannelListFileCmdsTest::cleanup()
{
    // A question left open by a failed test is closed while the tree behind it still exists.
    for (QWidget *po : QApplication::topLevelWidgets())
        if (po->isVisible() && po->inherits("QMessageBox"))
            po->close();
    // The tree goes first, as it works on the calculation control and the settings that are
    // released below.
    m_poTree.reset();
    // Jobs before the channels they point to.
    QVX_JobControl::vDeleteInstance();
    m_poCalc.reset();
    QVX_Settings::vDeleteInstance();
    m_vpoRecords.clear();
}

QVX_File *QvxDlgChannelListFileCmdsTest::poRecord(const QString &sPath)
{
    // The number comes from the size before the new record is added, so the first record gets 1
    // and the second 2.
    m_vpoRecords.emplace_back(new QVX_File(int(m_vpoRecords.size()) + 1, sPath, 1));
    ST_QVXE_FILEINFO st;
    std::memset(&st, 0, sizeof st);
    m_vpoRecords.back()->vSetFileInfo(st);
    return m_vpoRecords.back().get();
}

QVX_FileAIChannel *QvxDlgChannelListFileCmdsTest::poImported(const QString &sName, QVX_File *poFile)
{
    auto *po = new QVX_FileAIChannel(0);
    po->vSetName(sName);
    po->vSetFile(poFile);
    // Must be read before the channel is appended, when the size equals the slot it is about to
    // take: 0 for the first channel, 1 for the second. The deletion checks rely on these positions
    // staying put.
    po->vSetIndexInFile(poFile->voGetChannels().size());
    po->vSetImported(true);
    po->vSetDataValid(true, false);
    po->vSetSourceText("test");
    poFile->voGetChannels().append(po);
    m_poSettings->vAddFileChannel(po);
    m_poTree->vAddChannel(po);
    return po;
}

QVX_TestCalcJob *QvxDlgChannelListFileCmdsTest::poJob(const QString &sName, int32_t lType)
{
    // The jobs live in the process-wide job control, from which they also take their number, so
    // the deletion commands find them as they would find real ones.
    QVX_JobControl *poJobs = QVX_JobControl::poGetInstance();
    auto *po = new QVX_TestCalcJob(sName, QString(), QString(), poJobs->lNewJobId());
    po->vSetJobType(lType);
    // Out of the loop: a removed job goes at once.
    po->vSetLoopMode(false);
    poJobs->vAddJob(po);
    return po;
}

// Job and channel must know each other: the deletion goes from the selected channel to its job,
// and from the job to the other channels it produced.
QVX_FileAIChannel *QvxDlgChannelListFileCmdsTest::poResult(const QString &sName, QVX_TestCalcJob *poProducer)
{
    auto *po = new QVX_FileAIChannel(0);
    po->vSetName(sName);
    po->vSetDataValid(true, false);
    po->vSetResult(true);
    po->vSetProducingJob(poProducer);
    poProducer->vAddResultChannel(po);
    m_poSettings->vAddFileChannel(po);
    m_poTree->vAddChannel(po);
    return po;
}

// Each row describes one run of the delete command: the set-up, the question it may ask with the
// answer given, and what has to be left afterwards.
void QvxDlgChannelListFileCmdsTest::deleteFlows_data()
{
    QTest::addColumn<int>("lCase");
    // The question's title ("" none) and the answer.
    QTest::addColumn<QString>("sTitle");
    QTest::addColumn<bool>("bYes");
    // Channel names left in the settings, and the removal list.
    QTest::addColumn<QStringList>("lsLeft");
    QTest::addColumn<QStringList>("lsRemoved");
    // How often a file is reported as having no channels left; -1 stands in the one row that ends
    // before this number is read.
    QTest::addColumn<int>("lFilesLeftEmpty");

    QTest::newRow("last channel of a file") << int(LastOfFile) << "" << false << QStringList() << QStringList{"a"} << 1;
    QTest::newRow("one of two in a file") << int(OneOfTwoInFile) << "" << false << QStringList{"b"} << QStringList{"a"}
                                          << 0;
    // Just p1 is selected, yet p2 comes from the same job and has to go with it.
    QTest::newRow("plug-in, yes") << int(PlugInYes) << "Channel delete" << true << QStringList()
                                  << QStringList{"p1", "p2"} << 0;
    QTest::newRow("plug-in, no") << int(PlugInNo) << "Channel delete" << false << QStringList{"p1", "p2"}
                                 << QStringList() << -1;
    // The dependent f2 is listed ahead of its source f1, although f1 is the one selected.
    QTest::newRow("dependants, yes") << int(DependantsYes) << "Delete channels have dependencies" << true
                                     << QStringList() << QStringList{"f2", "f1"} << 0;
    QTest::newRow("dependants, no") << int(DependantsNo) << "Delete channels have dependencies" << false
                                    << QStringList{"f2"} << QStringList{"f1"} << 0;
    // Agreeing deletes the bus and not its lines: d0 and d1 remain. The removal list is empty
    // because the test keeps the last one sent, which follows the one for the bus.
    QTest::newRow("bus line, yes") << int(BusLineYes) << "Delete digital bus?" << true << QStringList{"d0", "d1"}
                                   << QStringList() << 0;
    // Declining keeps bus and lines, but the command still runs to its end and sends its signals
    // with an empty list.
    QTest::newRow("bus line, no") << int(BusLineNo) << "Delete digital bus?" << false
                                  << QStringList{"d0", "d1", "bus"} << QStringList() << 0;
    QTest::newRow("averaged") << int(Averaged) << "" << false << QStringList{"avg2"} << QStringList{"avg1"} << 0;
    QTest::newRow("nothing selected") << int(NothingSelected) << "" << false << QStringList{"a"} << QStringList()
                                      << 0;
}

void QvxDlgChannelListFileCmdsTest::deleteFlows()
{
    QFETCH(int, lCase);
    QFETCH(QString, sTitle);
    QFETCH(bool, bYes);
    QFETCH(QStringList, lsLeft);
    QFETCH(QStringList, lsRemoved);
    QFETCH(int, lFilesLeftEmpty);
    QVX_DlgChannelList &ro = *m_poTree;
    QVX_File *poData = poRecord(m_sDir + "/data.qvxdat");
    QVX_TestCalcJob *poProducer = nullptr;
    QVX_TestCalcJob *poDependent = nullptr;
    QVX_DigitalBus *poBus = nullptr;
    QVX_FileChannel *poKept = nullptr;
    switch (lCase) {
    case LastOfFile: ro.vpoSelFileChannels = {poImported("a", poData)}; break;
    case OneOfTwoInFile:
        // "a" takes slot 0 and "b" slot 1 of the record; the closing checks look at both.
        ro.vpoSelFileChannels = {poImported("a", poData)};
        poKept = poImported("b", poData);
        break;
    case PlugInYes:
    case PlugInNo:
        poProducer = poJob("plug-in", 48);
        // About to run: a No must not stop it.
        poProducer->vSetStartRequest(true);
        ro.vpoSelFileChannels = {poResult("p1", poProducer)};
        // Not selected; it is there to be caught by the question about the whole job.
        poResult("p2", poProducer);
        break;
    case DependantsYes:
    case DependantsNo: {
        poProducer = poJob("first");
        QVX_FileAIChannel *poF1 = poResult("f1", poProducer);
        poDependent = poJob("second");
        // The source is named first and the jobs are linked after that, giving "second" a
        // preceding job. The declined case later checks that this link is gone.
        poDependent->vSetSourceChannels({poF1});
        poDependent->vLinkPreJobs();
        poKept = poResult("f2", poDependent);
        ro.vpoSelFileChannels = {poF1};
        break;
    }
    case BusLineYes:
    case BusLineNo: {
        std::vector<QVX_FileDIChannel *> vpoLines;
        // Built by hand because poImported() makes analog channels and a bus needs digital ones.
        for (const char *psz : {"d0", "d1"}) {
            auto *po = new QVX_FileDIChannel(0);
            po->vSetName(psz);
            po->vSetFile(poData);
            po->vSetImported(true);
            po->vSetDataValid(true, false);
            poData->voGetChannels().append(po);
            m_poSettings->vAddFileChannel(po);
            ro.vAddChannel(po);
            vpoLines.push_back(po);
        }
        poBus = new QVX_DigitalBus(0);
        poBus->vSetName("bus");
        poBus->m_bSubordinate = true;
        poBus->m_voFileDIChannels = {vpoLines[0], vpoLines[1]};
        m_poSettings->vAddDigitalBus(poBus);
        // Without the dock page the settings do not pass the bus on to the tree, so it is added
        // here as well.
        ro.vAddDigitalBus(poBus);
        // Confirms the starting point: the line's row has moved below the bus row, which is the
        // situation the question is about.
        QCOMPARE(ro.poFindRow(vpoLines[0])->parent(), ro.vpoBusItems.at(0));
        ro.vpoSelFileChannels = {vpoLines[0]};
        break;
    }
    case Averaged:
        for (const char *psz : {"avg1", "avg2"}) {
            auto *po = new QVX_AvFileAIChannel(0);
            po->vSetName(psz);
            m_poSettings->vAddFileChannel(po);
            ro.vAddChannel(po);
            // The first channel finds the selection empty and becomes the one to delete; the
            // second finds it filled and becomes the one to keep.
            if (!ro.vpoSelFileChannels.empty())
                poKept = po;
            else
                ro.vpoSelFileChannels = {po};
        }
        // Column 2 is tied to this counter: it shows while averaged channels exist and is hidden
        // again at zero, which the closing checks follow down from 2.
        QCOMPARE(ro.lNumAvgChannels, 2);
        QVERIFY(!ro.isColumnHidden(2));
        break;
    case NothingSelected: poImported("a", poData); break;
    }

    QStringList lsOrder;
    // Held for comparing pointers between the two removal signals. After the command the channels
    // may be gone, so these entries must not be dereferenced then.
    std::vector<QVX_Channel *> vpoRemoved;
    QList<QVX_File *> lpoEmptyFiles;
    connect(&ro, &QVX_DlgChannelList::sigRemoveChFromDisplays, this, [&](std::vector<QVX_Channel *> *pv) {
        lsOrder << "displays";
        vpoRemoved = *pv;
    });
    connect(&ro, &QVX_DlgChannelList::sigRemoveChFromOutput, this, [&](std::vector<QVX_Channel *> *pv) {
        lsOrder << "outputs";
        QCOMPARE(*pv, vpoRemoved);
    });
    connect(&ro, &QVX_DlgChannelList::sigNoChLeftForFile, this, [&](QVX_File *po) { lpoEmptyFiles << po; });
    connect(&ro, &QVX_DlgChannelList::sigNotifySettingsChanged, this, [&] { lsOrder << "settings"; });
    // The removal signals name channels that are deleted right after: the
    // names are taken while they live.
    QStringList lsRemovedSeen;
    // A second receiver of the same signal that overwrites its list each time, so after several
    // removals it holds the names of the last one.
    connect(&ro, &QVX_DlgChannelList::sigRemoveChFromDisplays, this,
            [&](std::vector<QVX_Channel *> *pv) { lsRemovedSeen = lsNames(*pv); });
    {
        // Where no question is expected the answerer waits just 300 ms, so those rows do not sit
        // through the default bound. The answer it would give there is No, as bYes is false in
        // those rows.
        QVX_DialogAnswerer oAnswer("QMessageBox",
                                   QVX_DialogAnswerer::actClick(bYes ? QMessageBox::Yes : QMessageBox::No),
                                   sTitle.isEmpty() ? 300 : QVX_DialogAnswerer::lDefaultBoundMs);
        ro.slDeleteFileChannels();
        if (sTitle.isEmpty()) {
            // Passes when no message box turned up at all; if one did, its title is printed as the
            // reason.
            QVERIFY2(!oAnswer.poGetDialog() && oAnswer.sGetTitle().isEmpty(), qPrintable(oAnswer.sGetTitle()));
        } else {
            QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
            QCOMPARE(oAnswer.sGetTitle(), sTitle);
            if (lCase == PlugInYes)
                QCOMPARE(oAnswer.sGetText(), QString("Plug-in generated channels can not be deleted individually. "
                                                     "Should all channels associated with this plug-in job be "
                                                     "deleted ?\n\n"));
            if (lCase == DependantsYes)
                QCOMPARE(oAnswer.sGetText(), QString("Also delete dependent channels ?\n\n- f2\n"));
            if (lCase == BusLineYes)
                QCOMPARE(oAnswer.sGetText(), QString("Cannot remove a channel that is part of a bus. Delete "
                                                     "complete bus?"));
        }
    }

    // Both lists are sorted before they are compared, since it matters which channels are left and
    // not how the settings order them.
    QStringList lsInSettings;
    for (QVX_Channel *po : m_poSettings->oGetChannels())
        lsInSettings << po->sGetName();
    lsInSettings.sort();
    lsLeft.sort();
    QCOMPARE(lsInSettings, lsLeft);
    if (lCase == PlugInNo) {
        // Declined before anything happened: no signal, the job untouched.
        QVERIFY(lsOrder.isEmpty());
        QVERIFY(!poProducer->bGetStopRequest() && !poProducer->bGetAbortRequest());
        // The start request made during the set-up must survive, so the job still runs as planned
        // after a No.
        QVERIFY(poProducer->bGetStartRequest());
        QCOMPARE(poProducer->vpoGetResultChannels().size(), size_t(2));
        return;
    }
    // The bus deletion announces the bus on its own first.
    if (lCase == BusLineYes)
        QCOMPARE(lsOrder, (QStringList{"displays", "outputs", "displays", "outputs", "settings"}));
    else
        QCOMPARE(lsOrder, (QStringList{"displays", "outputs", "settings"}));
    // For the accepted dependants this also fixes the order, f2 before f1, as the list is not
    // sorted.
    QCOMPARE(lsRemovedSeen, lsRemoved);
    if (lFilesLeftEmpty >= 0)
        QCOMPARE(lpoEmptyFiles.size(), lFilesLeftEmpty);
    if (lFilesLeftEmpty > 0)
        QCOMPARE(lpoEmptyFiles.first(), poData);
    // Nothing the command saw may be reached through a selection list.
    QVERIFY(ro.vpoSelFileChannels.empty() && ro.oSelFileChannelItems.isEmpty());
    // Each remaining analog row must still have a channel, and one that was meant to stay; a row
    // left behind for a deleted channel fails here.
    for (const QVX_TreeChannelItem *poRow : ro.vpoAIChannelItems)
        QVERIFY(poRow->poChannel && lsLeft.contains(poRow->poChannel->sGetName()));

    QVX_JobControl *poJobs = QVX_JobControl::poGetInstance();
    switch (lCase) {
    case LastOfFile:
        // The record forgets its channel; the data file is not the tree's to
        // close. "Import" hides with its last file.
        QCOMPARE(poData->voGetChannels().size(), 1);
        // The slot is emptied and not taken out, so the size stays 1 and the positions of other
        // channels in a file do not shift.
        QVERIFY(!poData->voGetChannels().at(0));
        QVERIFY(ro.poItemImportGroup->isHidden());
        break;
    case OneOfTwoInFile:
        QCOMPARE(poData->voGetChannels().size(), 2);
        // "a" leaves a null in slot 0 and "b" stays in slot 1, matching the index it was given.
        // Code walking this list has to expect null entries.
        QVERIFY(!poData->voGetChannels().at(0));
        QCOMPARE(poData->voGetChannels().at(1), poKept);
        QVERIFY(poRowOf(poKept));
        break;
    case PlugInYes:
    case DependantsYes:
        // With its last result gone a job goes too: the plug-in job in one case, both "first" and
        // "second" in the other.
        QVERIFY(poJobs->voGetJobs().isEmpty());
        break;
    case DependantsNo:
        // The dependant keeps its row, its data and its job, cut off from
        // the deleted source: its calculation no longer runs.
        QVERIFY(poKept->bIsDetached());
        QVERIFY(poKept->bIsDataValid());
        QVERIFY(poRowOf(poKept));
        QCOMPARE(poKept->poGetProducingJob(), poDependent);
        QCOMPARE(poJobs->voGetJobs(), QVector<QVX_Job *>{poDependent});
        QVERIFY(!poDependent->bGetRemoveRequest());
        QVERIFY(poDependent->voGetPreJobs().isEmpty());
        break;
    case BusLineYes:
        QCOMPARE(m_poSettings->dwGetNumDigitalBuses(), 0u);
        // The bus row is gone and its two lines are back as ordinary digital rows, neither lost
        // nor doubled.
        QVERIFY(ro.vpoBusItems.empty());
        QCOMPARE(ro.vpoDIChannelItems.size(), size_t(2));
        break;
    case BusLineNo:
        QCOMPARE(ro.vpoBusItems.size(), size_t(1));
        QCOMPARE(ro.vpoBusItems.at(0)->childCount(), 2);
        break;
    case Averaged:
        QCOMPARE(ro.lNumAvgChannels, 1);
        // One averaged channel is left, so the column must still show; it hides after the second
        // deletion brings the counter to 0.
        QVERIFY(!ro.isColumnHidden(2));
        // The first deletion emptied the selection list, so it has to be filled again before the
        // command is repeated.
        ro.vpoSelFileChannels = {poKept};
        ro.slDeleteFileChannels();
        QCOMPARE(ro.lNumAvgChannels, 0);
        QVERIFY(ro.isColumnHidden(2));
        break;
    default: break;
    }
}

// A calculation that never stops: each wait ends at its bound with the
// reason logged, and the channel is deleted all the same.
void QvxDlgChannelListFileCmdsTest::deleteWithJobThatNeverStops()
{
    QVX_TestCalcJob *poStuck = poJob("stuck");
    // Nothing in the test resets this flag while the command runs, so waiting for the job cannot
    // succeed.
    poStuck->vSetRunning(true);
    // Taken in advance because the expected log text contains the job's number.
    const int32_t lId = poStuck->lGetJobId();
    QVX_FileAIChannel *poChannel = poResult("result", poStuck);
    m_poTree->vpoSelFileChannels = {poChannel};
    // Has to be announced before the command runs. The test also fails if the message never comes,
    // so this checks the logging as well as keeping the output quiet.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QString("Delete channels: job %1 still running after 5000 ms").arg(lId)));
    // The notice appears after the wait of 5000 ms, so the answerer gets 20000 ms and is still
    // there when it opens.
    QVX_DialogAnswerer oNotice("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), 20000);
    m_poTree->slDeleteFileChannels();
    QVERIFY2(oNotice.bAnswered(), qPrintable(oNotice.sGetFailure()));
    QVERIFY2(oNotice.sGetText().contains("did not stop within 5 s"), qPrintable(oNotice.sGetText()));
    QVERIFY(!bInSettings("result"));
    QVERIFY(m_poTree->vpoAIChannelItems.empty());
    // The job has been told to abort and is marked for removal, so it can be cleared away once it
    // does stop.
    QVERIFY(poStuck->bGetAbortRequest());
    QVERIFY(poStuck->bGetRemoveRequest());
    // The job outlives its channel here, so its result list must be empty; otherwise it would keep
    // a pointer to a deleted channel.
    QVERIFY(poStuck->vpoGetResultChannels().empty());
    // Lets the job count as finished before cleanup() takes down the job control.
    poStuck->vSetRunning(false);
}

void QvxDlgChannelListFileCmdsTest::openAndCopyDataFile()
{
    // A real file with "#" in its name, reached through a symbolic link.
    const QString sTarget = m_sDir + "/run #1.qvxdat";
    const QString sLink = m_sDir + "/link.qvxdat";
    {
        QFile oFile(sTarget);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
        oFile.write("data");
    }
    // The record is opened under the link's name, so the expected path differs from the one the
    // channels carry.
    QVERIFY(QFile::link(sTarget, sLink));
    QVX_File *poLinked = poRecord(sLink);
    QVX_FileAIChannel *poA = poImported("a", poLinked);
    QVX_FileAIChannel *poB = poImported("b", poLinked);
    QVX_FileAIChannel *poGone = poImported("gone", poRecord(m_sDir + "/gone.qvxdat"));
    QVX_FileAIChannel *poInvalid = poImported("invalid", poRecord(sTarget));
    // A file that exists but a channel without valid data, next to "gone", where the file itself
    // is missing.
    poInvalid->vSetDataValid(false, false);

    UrlCatcher oCatcher;
    // From here on "file" addresses go to the catcher and no external program starts. The handler
    // refers to a local object, so it must be unset before the function ends.
    QDesktopServices::setUrlHandler("file", &oCatcher, "slOpen");
    for (QVX_Channel *po : std::vector<QVX_Channel *>{poA, poB, poGone, poInvalid})
        poRowOf(po)->setSelected(true);
    m_poTree->slOpenFileInExternalApplication();
    QDesktopServices::unsetUrlHandler("file");
    // Computed from the target and not written out, because the temporary directory may itself lie
    // behind a symbolic link.
    const QString sCanonical = QFileInfo(sTarget).canonicalFilePath();
    // Four rows are selected and two openings expected, both with the canonical path.
    QCOMPARE(oCatcher.loUrls.size(), 2);
    for (const QUrl &oUrl : oCatcher.loUrls) {
        QCOMPARE(oUrl, QUrl::fromLocalFile(sCanonical));
        // A plain "#" in an address starts the fragment, which would cut the name to "run " and
        // leave "1.qvxdat" behind it. Getting the full path back with an empty fragment shows that
        // it was encoded.
        QCOMPARE(oUrl.toLocalFile(), sCanonical);
        QVERIFY(oUrl.fragment().isEmpty());
    }

    QApplication::clipboard()->setText("before");
    m_poTree->clearSelection();
    poRowOf(poGone)->setSelected(true);
    // The selected file does not exist and so has no canonical path; the clipboard must keep its
    // text and not be emptied.
    m_poTree->slCopyFilePathToClipboard();
    QCOMPARE(QApplication::clipboard()->text(), QString("before"));
    // "gone" stays selected beside "a", so the missing file must be passed over without adding
    // anything to the copied text.
    poRowOf(poA)->setSelected(true);
    m_poTree->slCopyFilePathToClipboard();
    QCOMPARE(QApplication::clipboard()->text(), QDir::toNativeSeparators(sCanonical));
}

// Card channels with data (as themselves: analog, then digital) come before
// the file channels; a selection without valid data still gives the export
// its empty list.
void QvxDlgChannelListFileCmdsTest::exportList()
{
    // Declared ahead of the channels that point to it, so it is destroyed after them.
    QVX_Device oCard;
    oCard.m_sTypeName = "Quaz.4440-x8";
    oCard.m_sSerialNumber = "5000";
    oCard.m_dwType = 0x074440;
    auto poInput = std::make_unique<QVX_DevAIChannel>(0);
    auto poLine = std::make_unique<QVX_DevDIChannel>(100);
    // Never gets data of its own, so it can be selected but has nothing to export.
    auto poIdle = std::make_unique<QVX_DevAIChannel>(1);
    poInput->vSetDevice(&oCard);
    poInput->vSetName("AI-Ch0");
    poIdle->vSetDevice(&oCard);
    poIdle->vSetName("AI-Ch1");
    poLine->vSetDevice(&oCard);
    poLine->vSetName("DI-Ch00");
    // The card channels' own data of their last acquisition.
    auto *poInputData = new QVX_FileAIChannel(50);
    poInputData->vSetDataValid(true, false);
    poInput->vSetFileChannel(poInputData);
    auto *poLineData = new QVX_FileDIChannel(51);
    poLineData->vSetDataValid(true, false);
    poLine->vSetFileChannel(poLineData);
    QVX_File *poData = poRecord(m_sDir + "/data.qvxdat");
    QVX_FileAIChannel *poA = poImported("a", poData);
    QVX_FileAIChannel *poB = poImported("b", poData);
    poB->vSetDataValid(false, false);
    // Card channels are put last on purpose: the export list must follow its own order and not
    // that of adding or selecting.
    for (QVX_Channel *po : std::vector<QVX_Channel *>{poA, poB, poLine.get(), poInput.get(), poIdle.get()}) {
        // "a" and "b" got their rows in poImported(); a second vAddChannel() is avoided for them.
        if (!poRowOf(po))
            m_poTree->vAddChannel(po);
        poRowOf(po)->setSelected(true);
    }
    QList<QStringList> llsExported;
    connect(m_poTree.get(), &QVX_DlgChannelList::sigExportVCD, this,
            [&](std::vector<QVX_Channel *> *pv) { llsExported << lsNames(*pv); });
    // Both exports write to one list, so the tag tells which command an entry came from.
    connect(m_poTree.get(), &QVX_DlgChannelList::sigExportWAVE, this,
            [&](std::vector<QVX_Channel *> *pv) { llsExported << QStringList{"WAVE"} + lsNames(*pv); });
    m_poTree->poActExportVCD->trigger();
    m_poTree->poActExportWAVE->trigger();
    m_poTree->clearSelection();
    // Leaves one channel with invalid data and one without data, which makes the third entry
    // empty.
    poRowOf(poB)->setSelected(true);
    poRowOf(poIdle.get())->setSelected(true);
    m_poTree->poActExportVCD->trigger();
    QCOMPARE(llsExported, (QList<QStringList>{{"AI-Ch0", "DI-Ch00", "a"}, {"WAVE", "AI-Ch0", "DI-Ch00", "a"}, {}}));
    // The tree's rows point to card channels owned by this function, so the tree has to go before
    // they do and cannot wait for cleanup(), whose own reset then finds nothing to release.
    m_poTree.reset();
}

QTEST_MAIN(QvxDlgChannelListFileCmdsTest)
#include "qvxdlgchannellist_filecmds_test.moc"
