// SPDX-License-Identifier: GPL-3.0-or-later
// The output channel tree on the simulated demo cards, filled as the
// program fills it (the settings' channel announcements reach the dock
// page): roots, card rows and columns per card mix, rows that follow the
// channels, the layout record, the click rules, the assignment walk, drops
// onto rows, cards and roots with their fill-up, drags out of the tree,
// removals, and the replay memory size that follows the signals.
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <vector>

#include "dialogs/channellist/qvx_dlgchannellistoutput.h"
#include "calculation/qvx_jobcontrol.h"
#include "dialogs/channellist/qvx_dlgchannelsoutput.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "interface/qvx_control.h"
#include "interface/qvx_interface.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"

// QSignalSpy stores signal arguments as QVariant, so the pointer type carried by
// sigDisableCorrespondDICh has to be a known metatype. This declaration goes together with the
// run-time registration in initTestCase.
Q_DECLARE_METATYPE(std::vector<QVX_DevDOChannel *> *)

namespace {

using Tree = QVX_DlgChannelListOutput;
using Item = QVX_TreeChannelItem;

// Driver setup sections of the card mixes (types 0x076621 generator with
// two outputs, 0x076641 with four, 0x077510 digital I/O).
const QByteArray kGenerator = "[Demo Card # 01]\nType = 484897\n";
// 484929 is 0x076641 in decimal. Without a Features line or a sync group the section describes a
// card that runs alone.
const QByteArray kGenerator4 = "[Demo Card # 01]\nType = 484929\n";
// Cards of one sync group; the first carries the sync module (0x20).
const QByteArray kGeneratorAndDigital = "[Demo Card # 01]\nType = 484929\nFeatures = 41\nDemoSyncGroup = 1\n\n"
                                        "[Demo Card # 02]\nType = 488720\nFeatures = 9\nDemoSyncGroup = 1\n";
// Features 41 is 9 plus 32, so the first card differs from the second only by the 0x20 bit. Both
// cards name sync group 1.
const QByteArray kTwoGenerators = "[Demo Card # 01]\nType = 484897\nFeatures = 41\nDemoSyncGroup = 1\n\n"
                                  "[Demo Card # 02]\nType = 484897\nFeatures = 9\nDemoSyncGroup = 1\n";
// The digital card alone: tests use it to see a tree that has no analog root at all.
const QByteArray kDigital = "[Demo Card # 01]\nType = 488720\n";
// Three cards in one group, with the digital one last. rowsFollowTheChannels relies on this order
// when it takes devices 0 and 1 as generators and device 2 as digital I/O.
const QByteArray kTwoGeneratorsAndDigital =
    "[Demo Card # 01]\nType = 484897\nFeatures = 41\nDemoSyncGroup = 1\n\n"
    "[Demo Card # 02]\nType = 484897\nFeatures = 9\nDemoSyncGroup = 1\n\n"
    "[Demo Card # 03]\nType = 488720\nFeatures = 9\nDemoSyncGroup = 1\n";

// Looks one level down only and reads column 0, so on a root it yields the card names and on a
// card row the output names.
QStringList lsTexts(const QTreeWidgetItem *poParent)
{
    QStringList ls;
    for (int i = 0; i < poParent->childCount(); ++i)
        ls << poParent->child(i)->text(0);
    return ls;
}

// Roots have no parent item, so lsTexts cannot reach them and the tree itself is asked.
QStringList lsTopTexts(const QTreeWidget *poTree)
{
    QStringList ls;
    for (int i = 0; i < poTree->topLevelItemCount(); ++i)
        ls << poTree->topLevelItem(i)->text(0);
    return ls;
}

// Gives the logical column indices that are not hidden, joined by blanks. A single-ended analog
// output with offset and stop level gives "0 1 4 5 8".
QString sVisibleColumns(const QTreeWidget *poTree)
{
    QStringList ls;
    for (int c = 0; c < poTree->columnCount(); ++c)
        if (!poTree->isColumnHidden(c))
            ls << QString::number(c);
    return ls.join(' ');
}

// Keeps the order of the actions, so a comparison with an expected list checks the menu's order as
// well as its content.
QStringList lsMenuTexts(const QMenu &roMenu)
{
    QStringList ls;
    for (const QAction *poAction : roMenu.actions())
        ls << poAction->text();
    return ls;
}

// The assigned signals' names of the outputs in row order, "-" for none.
QString sAssigned(const std::vector<Item *> &rvpoRows)
{
    // Reads the channels and not the row texts, so a test can compare the real assignment with
    // what the tree shows. An analog and a digital output hold their signal in different classes,
    // hence the two casts.
    QStringList ls;
    for (const Item *poRow : rvpoRows) {
        QVX_Channel *poSignal = nullptr;
        if (QVX_DevAOChannel *poAO = poRow->poChannel->poToDevAOChannel())
            poSignal = poAO->poGetAssignedChannel();
        else if (QVX_DevDOChannel *poDO = poRow->poChannel->poToDevDOChannel())
            poSignal = poDO->poGetAssignedChannel();
        // The placeholder keeps the positions readable: four outputs with a signal on the third
        // only give "-,-,A,-".
        ls << (poSignal ? poSignal->sGetName() : QStringLiteral("-"));
    }
    return ls.join(',');
}

// One digit per row, in row order: "1101" means that output 2 is off. The cast is unchecked, so
// pass output rows only, never root or card rows.
QString sEnabled(const std::vector<Item *> &rvpoRows)
{
    QString s;
    for (const Item *poRow : rvpoRows)
        s += static_cast<QVX_DeviceChannel *>(poRow->poChannel)->bIsEnabled() ? '1' : '0';
    return s;
}

// The rows in tree order (the visual order of a fully expanded tree).
std::vector<QTreeWidgetItem *> vpoRows(QTreeWidget *poTree)
{
    // The iterator walks depth first, a parent before its children, and also visits the rows of
    // collapsed branches. Indices match the screen only while everything is expanded.
    std::vector<QTreeWidgetItem *> vpo;
    for (QTreeWidgetItemIterator it(poTree); *it; ++it)
        vpo.push_back(*it);
    return vpo;
}

// A move with the left button held (QTest's widget moves only move the
// cursor).
void vMoveWithButton(QWidget *poWidget, const QPoint &roAt)
{
    // A move event has no causing button, so the held button goes into the buttons argument. Code
    // that tests for a drag reads it from there.
    QMouseEvent oMove(QEvent::MouseMove, roAt, poWidget->mapToGlobal(roAt), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent is synchronous: whatever the move handler starts, including a drag that ends at
    // once, is over when this helper returns.
    QApplication::sendEvent(poWidget, &oMove);
}

// Returns positions in tree order, counting roots and cards. With one root and one card, output 0
// is row 2 and output 2 is row 4.
QString sSelectedRows(QTreeWidget *poTree)
{
    QStringList ls;
    const std::vector<QTreeWidgetItem *> vpo = vpoRows(poTree);
    for (size_t i = 0; i < vpo.size(); ++i)
        if (vpo[i]->isSelected())
            ls << QString::number(i);
    return ls.join(' ');
}

}  // namespace

// Every test function starts its own set of demo cards through sStart, works on the tree inside
// the dock page, and leaves the teardown to cleanup. A slot with the suffix _data supplies the
// table for the slot of the same name, which then runs once per row.
class QvxDlgChannelListOutputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test and prepares what all of them share: the job host, the home
    // directory, the environment and the metatype.
    void initTestCase();
    // Runs after each test function and each data row, also after a failure or a skip, so it must
    // cope with a start that stopped halfway.
    void cleanup();
    void treeOfCardMixes_data();
    void treeOfCardMixes();
    void rowsFollowTheChannels();
    void columnsByFeature_data();
    void columnsByFeature();
    void layoutRecord();
    void clickRules_data();
    void clickRules();
    void assignmentWalk_data();
    void assignmentWalk();
    void drops_data();
    void drops();
    void dropTargetFromTheTimer();
    void dragOutRefusedRemoves();
    void dragWithinTheTree();
    void removals();
    void memorySize_data();
    void memorySize();
    void clearForgetsRows();

private:
    // Returns an empty string on success, otherwise the reason. The caller checks it with
    // QVERIFY2, because a QVERIFY in here would only leave the helper and does not compile in a
    // function that returns a value.
    QString sStart(const QByteArray &abConf, const QVector<uint32_t> &vdwSerials);
    // Dereferences the page, so it is valid only after sStart. A pointer taken from it dies with
    // its page; columnsByFeature replaces the page and therefore asks for the tree afterwards.
    Tree *poTree() const { return m_poPage->poChannelListOutput; }
    // Both makers hand a new file channel to the settings and return the plain pointer for the
    // test to use; the tests do not delete it.
    QVX_FileAIChannel *poAnalog(const QString &sName, int64_t llLen = 4096);
    QVX_FileDIChannel *poDigital(const QString &sName, int64_t llLen = 4096);
    QVX_Channel *poNamed(const QString &sName) const;
    // The result is in viewport coordinates, which is what mouse and drag events sent to the
    // viewport expect.
    QPoint oRowPos(const QTreeWidgetItem *poRow) const;
    // A drag of these channels' ids in sFormat over poRow (null: the empty
    // area below the rows), entered, moved and dropped; returns the drop.
    bool bDrop(const QString &sFormat, const QByteArray &abPayload, QTreeWidgetItem *poRow,
               Qt::DropAction *peAction = nullptr);
    // Writes to the output directly, past the tree. The rows show the change only after a vUpdate.
    void vAssign(QVX_DeviceChannel *poOutput, QVX_Channel *poSignal);

    // Stands in for the user's home directory; it holds the driver setup file that sStart rewrites
    // for each test.
    QString m_sDir;
    // Points to the settings singleton and does not own it in the smart pointer sense: cleanup
    // deletes the instance through its static method. Null means that no start has taken place
    // since the last cleanup.
    QVX_Settings *m_poSettings = nullptr;
    // The interface is built on the settings, the control on both, and the page comes last.
    // Cleanup releases them in the reverse order.
    std::unique_ptr<QVX_Interface> m_poInterface;
    std::unique_ptr<QVX_Control> m_poControl;
    std::unique_ptr<QVX_DlgChannelsOutput> m_poPage;
};

void QvxDlgChannelListOutputTest::initTestCase()
{
    // The program's start-up makes the job control the acquisition
    // control's job host (the main window does it before the control).
    QVX_JobControl::vRegisterAsJobHost();
    // A home per platform: the Xvfb run may go at the same time.
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgchannellistoutput_" + QGuiApplication::platformName();
    // Leftovers of an earlier run are removed first, so that no old setup or settings file takes
    // part in this one.
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    // Must be set before the first card is opened, since the setup file that sStart writes lies
    // below this directory.
    qputenv("HOME", m_sDir.toLocal8Bit());
    qputenv("QVX_KRVM_SIM_PACING", "0");
    // The declaration at the top makes the type usable in templates; the registration makes it
    // known under its name at run time, where QSignalSpy looks it up.
    qRegisterMetaType<std::vector<QVX_DevDOChannel *> *>();
}

void QvxDlgChannelListOutputTest::cleanup()
{
    // The page goes first because it was built on the settings and its slots receive signals from
    // the settings and the control. Destroying it also ends those connections.
    m_poPage.reset();
    // The settings are null when a test was skipped before sStart, as the two drag tests do; then
    // there is no interface to call either. The hardware is closed only if an engine was set up,
    // and while the interface still exists.
    if (m_poSettings && m_poSettings->poGetEngine())
        m_poInterface->closeHardware();
    m_poControl.reset();
    m_poInterface.reset();
    // Without this the next test would get the same singleton back, with the channels, assignments
    // and options of this one.
    QVX_Settings::vDeleteInstance();
    m_poSettings = nullptr;
}

// Brings the program up to the state in which the tree is filled: setup file, settings, interface,
// control, cards, page, connections, announcement. The order matters, because each step uses the
// result of the one before.
QString QvxDlgChannelListOutputTest::sStart(const QByteArray &abConf, const QVector<uint32_t> &vdwSerials)
{
    // The file is truncated on each start, so a mix of one card leaves no section of a previous
    // mix of three.
    QFile oConf(m_sDir + "/.krvm_drv/krvm_drv.conf");
    if (!oConf.open(QIODevice::WriteOnly | QIODevice::Truncate) || oConf.write(abConf) != abConf.size())
        return "the driver setup file cannot be written";
    // QFile buffers what it writes. The file has to be closed before the cards are opened, or the
    // driver could read an empty or partial setup.
    oConf.close();
    m_poSettings = QVX_Settings::poGetInstance();
    m_poSettings->vSetShowStartDlg(false);
    m_poInterface = std::make_unique<QVX_Interface>(m_poSettings);
    m_poControl = std::make_unique<QVX_Control>(m_poSettings, m_poInterface.get());
    // The serials choose the cards of the setup: the tests find the first section under 100000,
    // the second under 100001 and the third under 100002.
    const uint32_t dwResult = m_poControl->selectHardwareAtStart(vdwSerials, false);
    // Zero means success. Other codes are reported as eight hexadecimal digits, for example
    // 0x00000010 for 16.
    if (dwResult != 0)
        return QString("the cards did not open: 0x%1").arg(dwResult, 8, 16, QChar('0'));
    // As the main window builds the page once the cards are open, wires it
    // and announces the channels.
    m_poPage = std::make_unique<QVX_DlgChannelsOutput>(m_poSettings, nullptr);
    // The connections need a plain pointer as receiver. Since the receiver is a QObject, Qt drops
    // them when the page is destroyed.
    QVX_DlgChannelsOutput *poPage = m_poPage.get();
    connect(m_poSettings, &QVX_Settings::sigSetChannelValid, poPage, &QVX_DlgChannelsOutput::slSetChannelValid);
    connect(m_poSettings, &QVX_Settings::sigAddChannel, poPage, &QVX_DlgChannelsOutput::slAddChannel);
    connect(m_poSettings, &QVX_Settings::sigClearChannels, poPage, &QVX_DlgChannelsOutput::slClear);
    connect(m_poSettings, &QVX_Settings::sigUpdateChannels, poPage, &QVX_DlgChannelsOutput::slUpdate);
    connect(m_poControl.get(), &QVX_Control::sigUpdateDlgChannels, poPage, &QVX_DlgChannelsOutput::slUpdate);
    // Must follow the connections: the announcement is what fills the tree, and signals emitted
    // earlier would reach no page.
    m_poSettings->vAnnounceChannels(true);
    // The size leaves an empty strip below the rows of a small tree. Drops that are meant to miss
    // all rows aim at that strip, five pixels above the lower edge.
    m_poPage->resize(900, 400);
    m_poPage->show();
    // Row positions and simulated clicks need a laid-out window, so the tests begin only once it
    // is exposed.
    if (!QTest::qWaitForWindowExposed(m_poPage.get()))
        return "the page is not shown";
    return QString();
}

// The name is how tests find the channel again and what the rows show. The length counts only
// where the memory size follows the signals.
QVX_FileAIChannel *QvxDlgChannelListOutputTest::poAnalog(const QString &sName, int64_t llLen)
{
    auto *po = new QVX_FileAIChannel(0);
    po->vSetName(sName);
    po->vSetLen(llLen);
    m_poSettings->vAddFileChannel(po);
    return po;
}

QVX_FileDIChannel *QvxDlgChannelListOutputTest::poDigital(const QString &sName, int64_t llLen)
{
    auto *po = new QVX_FileDIChannel(0);
    po->vSetName(sName);
    po->vSetLen(llLen);
    m_poSettings->vAddFileChannel(po);
    return po;
}

// Looks up the current name. After a rename the channel is found under the new name only, as
// rowsFollowTheChannels does with "sigRenamed".
QVX_Channel *QvxDlgChannelListOutputTest::poNamed(const QString &sName) const
{
    return m_poSettings->poGetChannelByName(sName);
}

QPoint QvxDlgChannelListOutputTest::oRowPos(const QTreeWidgetItem *poRow) const
{
    // The row has to be shown: for an item in a collapsed branch visualItemRect gives no usable
    // rectangle, and the event would go to a wrong place.
    return poTree()->visualItemRect(poRow).center();
}

// Plays a drag and drop with plain events in the order in which Qt delivers them: enter, move,
// drop. No QDrag runs, so drag.source() is empty and the result does not depend on the platform.
bool QvxDlgChannelListOutputTest::bDrop(const QString &sFormat, const QByteArray &abPayload, QTreeWidgetItem *poRow,
                                        Qt::DropAction *peAction)
{
    // Events for a scroll area's content go to its viewport; the view receives them from there in
    // its own drag handlers.
    QWidget *poViewport = poTree()->viewport();
    const QPoint oAt = poRow ? oRowPos(poRow) : QPoint(20, poViewport->height() - 5);
    QMimeData oMime;
    oMime.setData(sFormat, abPayload);
    // Both actions are offered, so the tree itself decides between copy and move, and the caller
    // can see its choice.
    const Qt::DropActions eOffered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent oEnter(oAt, eOffered, &oMime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(poViewport, &oEnter);
    QDragMoveEvent oMove(oAt, eOffered, &oMime, Qt::LeftButton, Qt::NoModifier);
    // The move starts with the answer to the enter event, so a refusal at the enter stays in force
    // unless the move handler accepts.
    oMove.setAccepted(oEnter.isAccepted());
    QApplication::sendEvent(poViewport, &oMove);
    QDropEvent oDrop(oAt, eOffered, &oMime, Qt::LeftButton, Qt::NoModifier);
    // The drop is sent even after a refusal. This tests that the drop handler itself turns
    // unsuitable data away and does not rely on the earlier events.
    QApplication::sendEvent(poViewport, &oDrop);
    // Read after the event was handled, since the handler may have changed the action from its
    // initial value.
    if (peAction)
        *peAction = oDrop.dropAction();
    return oDrop.isAccepted();
}

// Chooses the setter by the kind of output. A channel that is neither an analog nor a digital
// output is left as it is.
void QvxDlgChannelListOutputTest::vAssign(QVX_DeviceChannel *poOutput, QVX_Channel *poSignal)
{
    if (QVX_DevAOChannel *poAO = poOutput->poToDevAOChannel())
        poAO->vSetAssignedChannel(poSignal);
    else if (QVX_DevDOChannel *poDO = poOutput->poToDevDOChannel())
        poDO->vSetAssignedChannel(poSignal);
}

// ---- the tree --------------------------------------------------------

void QvxDlgChannelListOutputTest::treeOfCardMixes_data()
{
    // Each row gives a setup with the serials to open, followed by the expected roots, analog
    // cards, row counts, visible columns and entries of the show menu.
    QTest::addColumn<QByteArray>("abConf");
    QTest::addColumn<QVector<uint32_t>>("vdwSerials");
    QTest::addColumn<QStringList>("lsRoots");
    QTest::addColumn<QStringList>("lsAnalogCards");
    QTest::addColumn<int>("lAnalogRows");
    QTest::addColumn<int>("lDigitalRows");
    QTest::addColumn<QString>("sColumns");
    QTest::addColumn<QStringList>("lsShowMenu");

    // The demo outputs: single-ended, offset and stop level (analog);
    // single-ended and stop level (digital).
    const QStringList lsMenu{"Assigned Data", "Offset", "Stop Level"};
    // The visible columns 0 and 4 have no entry in the menu list: the names and the amplitude
    // cannot be switched off there, while 1, 5 and 8 can.
    QTest::newRow("generator") << kGenerator << QVector<uint32_t>{100000} << QStringList{"Analog Output"}
                               << QStringList{"Quaz.6621-x8 SN100000"} << 2 << 0 << "0 1 4 5 8" << lsMenu;
    // Two cards share the one analog root, each with its own card row, so two times two outputs
    // give four rows.
    QTest::newRow("two generators") << kTwoGenerators << QVector<uint32_t>{100000, 100001}
                                    << QStringList{"Analog Output"}
                                    << QStringList{"Quaz.6621-x8 SN100000", "Quaz.6621-x8 SN100001"} << 4 << 0
                                    << "0 1 4 5 8" << lsMenu;
    // The digital card is absent from the analog list because it hangs below the other root. Its
    // 16 outputs add no columns to those the analog outputs need.
    QTest::newRow("generator and digital I/O")
        << kGeneratorAndDigital << QVector<uint32_t>{100000, 100001}
        << QStringList{"Analog Output", "Digital Output"} << QStringList{"Quaz.6641-x8 SN100000"} << 4 << 16
        << "0 1 4 5 8" << lsMenu;
    // Without analog outputs the offset column and the amplitude column stay hidden, and "Offset"
    // is missing from the menu.
    QTest::newRow("digital I/O") << kDigital << QVector<uint32_t>{100000} << QStringList{"Digital Output"}
                                 << QStringList{} << 0 << 16 << "0 1 8" << QStringList{"Assigned Data", "Stop Level"};
}

// Compares the filled tree with the table row from the outside in: roots, cards, counts, columns,
// then each analog row against its channel.
void QvxDlgChannelListOutputTest::treeOfCardMixes()
{
    QFETCH(QByteArray, abConf);
    QFETCH(QVector<uint32_t>, vdwSerials);
    QFETCH(QStringList, lsRoots);
    QFETCH(QStringList, lsAnalogCards);
    QFETCH(int, lAnalogRows);
    QFETCH(int, lDigitalRows);
    QFETCH(QString, sColumns);
    QFETCH(QStringList, lsShowMenu);
    const QString sFailure = sStart(abConf, vdwSerials);
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));

    Tree *po = poTree();
    QCOMPARE(lsTopTexts(po), lsRoots);
    // The flags have to agree with the actual rows, since a flag left at true without a root would
    // claim a tree that is not there.
    QCOMPARE(po->bAORootExists, lAnalogRows > 0);
    QCOMPARE(po->bDORootExists, lDigitalRows > 0);
    // With digital cards only there is no analog root and the pointer is null, so the card names
    // are compared only when it exists.
    if (po->poAORoot)
        QCOMPARE(lsTexts(po->poAORoot), lsAnalogCards);
    QCOMPARE(int(po->vpoAOChannelItems.size()), lAnalogRows);
    QCOMPARE(int(po->vpoDOChannelItems.size()), lDigitalRows);
    QCOMPARE(sVisibleColumns(po), sColumns);
    // Every output row under its own card's row, in the card's order.
    for (Item *poRow : po->vpoAOChannelItems) {
        // The list holds analog output rows only, which makes the static cast valid.
        auto *poChannel = static_cast<QVX_DevAOChannel *>(poRow->poChannel);
        QCOMPARE(static_cast<Item *>(poRow->parent())->poDevice, poChannel->poGetDevice());
        QCOMPARE(poRow->text(Tree::kColChannels), poChannel->sGetName());
        QCOMPARE(poRow->text(Tree::kColAmplitude), poChannel->sGetOutputRangeText());
        QCOMPARE(poRow->lChannelId, poChannel->lGetChID());
    }
    QMenu oMenu;
    // The tree fills a menu that the caller owns, and sets the title too.
    po->vFillShowMenu(&oMenu);
    QCOMPARE(oMenu.title(), QString("Show"));
    QCOMPARE(lsMenuTexts(oMenu), lsShowMenu);
}

// Feeds the page by hand after the normal start, to control the order in which channels arrive,
// and then changes names, ranges and validity to see what a refresh picks up.
void QvxDlgChannelListOutputTest::rowsFollowTheChannels()
{
    const QString sFailure = sStart(kTwoGeneratorsAndDigital, {100000, 100001, 100002});
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    Tree *po = poTree();
    QVX_Device *poFirst = m_poSettings->poGetDevice(0);
    QVX_Device *poSecond = m_poSettings->poGetDevice(1);
    QCOMPARE(lsTopTexts(po), (QStringList{"Analog Output", "Digital Output"}));

    // Channels of two cards in turn: one root, the cards in order of first
    // appearance, a later channel of the first card under its row.
    m_poPage->slClear();
    // The start has already announced all channels, so the tree must be empty before the hand-made
    // order means anything.
    QCOMPARE(po->topLevelItemCount(), 0);
    // The row list keeps the order of arrival: entry 0 is output 0 of the second card, entry 1
    // belongs to the first card, entry 2 is output 1 of the second card. The indices used further
    // down depend on this.
    m_poPage->slAddChannel(poSecond->poGetAOChannel(0));
    m_poPage->slAddChannel(poFirst->poGetAOChannel(0));
    m_poPage->slAddChannel(poSecond->poGetAOChannel(1));
    QCOMPARE(lsTopTexts(po), QStringList{"Analog Output"});
    QCOMPARE(lsTexts(po->poAORoot), (QStringList{"Quaz.6621-x8 SN100001", "Quaz.6621-x8 SN100000"}));
    // The output numbers run on across the cards: after the two outputs of the first card, the
    // second card's begin at 02.
    QCOMPARE(lsTexts(po->poAORoot->child(0)), (QStringList{"AO-Ch02", "AO-Ch03"}));
    // Another kind of channel adds nothing.
    m_poPage->slAddChannel(poAnalog("sigA"));
    // A file channel is no output. The count stays at the three rows added above.
    QCOMPARE(int(po->vpoAOChannelItems.size()), 3);

    // A user name shows in place of the type and serial; empty again, the
    // type and serial are back.
    poSecond->m_sName = "Bench B";
    // The name is written straight into the device, which tells the tree nothing; the refresh has
    // to read it again.
    po->vUpdate();
    QCOMPARE(po->vpoAOCardItems[0]->text(0), QString("Bench B"));
    poSecond->m_sName.clear();
    po->vUpdate();
    QCOMPARE(po->vpoAOCardItems[0]->text(0), QString("Quaz.6621-x8 SN100001"));

    // An amplitude above the maximum is shown and kept at the maximum.
    QVX_DevAOChannel *poOut = poSecond->poGetAOChannel(0);
    // Goes 500 above the limit on purpose. The following refresh must correct the channel itself
    // and not only the text of the row, hence the two comparisons.
    poOut->vSetOutputRange(poOut->lGetAmplitudeMax() + 500);
    po->vUpdate();
    QCOMPARE(poOut->lGetOutputRange(), poOut->lGetAmplitudeMax());
    QCOMPARE(po->vpoAOChannelItems[0]->text(Tree::kColAmplitude), poOut->sGetOutputRangeText());

    // Validity by the shown name; an unknown name changes nothing.
    QVX_FileAIChannel *poSignal = poAnalog("AO-Ch03");
    // The signal is a file channel that merely bears the name of an output row. Row 2 becomes
    // valid because its text matches, and row 1 shows that the others are not touched.
    po->vSetChannelValid(poSignal, true);
    QVERIFY(po->vpoAOChannelItems[2]->bValid);
    QVERIFY(!po->vpoAOChannelItems[1]->bValid);
    poSignal->vSetName("no such row");
    // After the rename no row matches, so the value false must not reach row 2, which was set
    // before.
    po->vSetChannelValid(poSignal, false);
    QVERIFY(po->vpoAOChannelItems[2]->bValid);

    // A renamed assigned signal shows its new name on its rows.
    vAssign(poOut, poNamed("sigA"));
    po->vUpdate();
    QCOMPARE(po->vpoAOChannelItems[0]->text(Tree::kColAssigned), QString("sigA"));
    poNamed("sigA")->vSetName("sigRenamed");
    // The rename alone does not notify the tree. The page is given the renamed channel, and the
    // rows of the outputs that hold it take over the new text.
    m_poPage->slUpdateAssignedCh(poNamed("sigRenamed"));
    QCOMPARE(po->vpoAOChannelItems[0]->text(Tree::kColAssigned), QString("sigRenamed"));

    // Only digital channels after a clear: "Digital Output" at the top.
    m_poPage->slClear();
    m_poPage->slAddChannel(m_poSettings->poGetDevice(2)->poGetDOChannel(0));
    QCOMPARE(lsTopTexts(po), QStringList{"Digital Output"});
    // Follows root, card and output down to the very item in the row list: the list and the tree
    // share one set of items and do not keep copies.
    QCOMPARE(po->poDORoot->child(0)->child(0), po->vpoDOChannelItems[0]);
}

// The same bit can mean different things for the two kinds: 0x10 is the offset for analog and the
// two output levels for digital, 0x8 is the filter for analog and the stop level for digital.
void QvxDlgChannelListOutputTest::columnsByFeature_data()
{
    QTest::addColumn<bool>("bAnalog");
    QTest::addColumn<uint>("dwFeatures");
    QTest::addColumn<QString>("sColumns");
    // The header menu besides "Assigned Data", "Offset" and "Stop Level",
    // which the other demo outputs offer anyway.
    QTest::addColumn<QStringList>("lsMoreInMenu");
    QTest::newRow("analog, none") << true << 0x0u << "0 1 4" << QStringList{};
    QTest::newRow("analog offset") << true << 0x10u << "0 1 4 5" << QStringList{};
    QTest::newRow("analog filter") << true << 0x8u << "0 1 4 6" << QStringList{"Filter"};
    QTest::newRow("analog differential") << true << 0x4u << "0 1 4 7" << QStringList{"Type"};
    // Differential and double out are two ways to set the output type and share column 7, so
    // either bit alone must show it.
    QTest::newRow("analog double out") << true << 0x80u << "0 1 4 7" << QStringList{"Type"};
    QTest::newRow("analog stop level") << true << 0x40u << "0 1 4 8" << QStringList{};
    QTest::newRow("analog output enable") << true << 0x100u << "0 1 4 9" << QStringList{"Output Enable"};
    QTest::newRow("digital, none") << false << 0x0u << "0 1" << QStringList{};
    QTest::newRow("digital levels") << false << 0x10u << "0 1 2 3" << QStringList{"Output Low", "Output High"};
    QTest::newRow("digital differential") << false << 0x4u << "0 1 7" << QStringList{"Type"};
    QTest::newRow("digital stop level") << false << 0x8u << "0 1 8" << QStringList{};
}

// Gives a single output a chosen set of features and checks which columns that alone brings up,
// and which further entries the menu gets.
void QvxDlgChannelListOutputTest::columnsByFeature()
{
    QFETCH(bool, bAnalog);
    QFETCH(uint, dwFeatures);
    QFETCH(QString, sColumns);
    QFETCH(QStringList, lsMoreInMenu);
    const QString sFailure = sStart(kGeneratorAndDigital, {100000, 100001});
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    // A fresh tree, as the dock page builds it, gets this one output.
    m_poPage = std::make_unique<QVX_DlgChannelsOutput>(m_poSettings, nullptr);
    Tree *po = poTree();
    // Before any channel is added only the names and the assigned data show. Every other column
    // appears because an output needs it.
    QCOMPARE(sVisibleColumns(po), QString("0 1"));
    QVX_Device *poCard = m_poSettings->poGetDevice(bAnalog ? 0 : 1);
    if (bAnalog) {
        // The features are set before the channel is added, because adding it is the step that
        // shows the columns.
        poCard->poGetAOChannel(0)->vSetFeatures(dwFeatures);
        po->vAddChannel(poCard->poGetAOChannel(0));
    } else {
        poCard->poGetDOChannel(0)->vSetFeatures(dwFeatures);
        po->vAddChannel(poCard->poGetDOChannel(0));
    }
    QCOMPARE(sVisibleColumns(po), sColumns);
    QMenu oMenu;
    po->vFillShowMenu(&oMenu);
    QStringList lsMenu = lsMenuTexts(oMenu);
    // removeOne fails if the entry is missing, so this checks the three fixed entries and leaves
    // only those that the changed feature accounts for.
    for (const char *pszAlways : {"Assigned Data", "Offset", "Stop Level"})
        QVERIFY(lsMenu.removeOne(pszAlways));
    QCOMPARE(lsMenu, lsMoreInMenu);
}

// Takes the layout from the tree, changes it, applies it and reads it back, including widths of 0
// and lists that do not fit the number of rows.
void QvxDlgChannelListOutputTest::layoutRecord()
{
    const QString sFailure = sStart(kGeneratorAndDigital, {100000, 100001});
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    Tree *po = poTree();

    // The record is a copy; changes to it have no effect on the tree until it is applied.
    OutputChannelSetup o = po->oGetOutputChannelSetup();
    QCOMPARE(o.lWidthChannels, 200);
    QCOMPARE(o.lWidthOffset, 60);
    QCOMPARE(o.lWidthFilter, 0);  // hidden: no demo output has a filter
    // The lists have one entry per row: one generator card and, below, the 16 digital outputs.
    QCOMPARE(o.vbAOCardExpanded, std::vector<bool>{true});
    QCOMPARE(o.vbDOChannelExpanded.size(), size_t(16));

    // Column 5 at width 0: hidden, its action unchecked, width 60 when
    // shown again; a record of other list lengths applies what both have.
    o.lWidthOffset = 0;
    o.lWidthAssignedCh = 150;
    o.bDOGroupExpanded = false;
    // Three entries for one card: the first collapses it, the other two have no row to go to. The
    // empty list below leaves the digital card as it was, expanded.
    o.vbAOCardExpanded = {false, true, true};
    o.vbDOCardExpanded = {};
    // Created before the record is applied, to show that applying it does not count as a change by
    // the user. Otherwise loading a layout would report changed settings.
    QSignalSpy oChanged(po, &Tree::sigNotifySettingsChanged);
    po->vApplyOutputChannelSetup(o);
    QVERIFY(po->isColumnHidden(Tree::kColOffset));
    QVERIFY(!po->poActShowOffset->isChecked());
    QCOMPARE(po->columnWidth(Tree::kColAssigned), 150);
    QVERIFY(!po->poDORoot->isExpanded());
    QVERIFY(!po->vpoAOCardItems[0]->isExpanded());
    QVERIFY(po->vpoDOCardItems[0]->isExpanded());
    QCOMPARE(oChanged.count(), 0);
    // This takes the way of a user who ticks the menu entry, so here the tree has to report
    // exactly one change.
    po->poActShowOffset->setChecked(true);
    QVERIFY(!po->isColumnHidden(Tree::kColOffset));
    // The stored width was 0, and showing the column with it would leave it invisible. The default
    // width takes its place.
    QCOMPARE(po->columnWidth(Tree::kColOffset), 60);
    QCOMPARE(oChanged.count(), 1);

    // What the tree gives back is what it shows.
    const OutputChannelSetup oBack = po->oGetOutputChannelSetup();
    QCOMPARE(oBack.lWidthAssignedCh, 150);
    QCOMPARE(oBack.bDOGroupExpanded, false);
    // The record read back has the length of the actual card list again, not that of the three
    // entries applied.
    QCOMPARE(oBack.vbAOCardExpanded, std::vector<bool>{false});

    // Column 0 has no way back: a width of 0 leaves it shown.
    o = oBack;
    // The menu has no entry that could bring column 0 back, so a zero here must end in the default
    // width of 200.
    o.lWidthChannels = 0;
    po->vApplyOutputChannelSetup(o);
    QVERIFY(!po->isColumnHidden(Tree::kColChannels));
    QCOMPARE(po->columnWidth(Tree::kColChannels), 200);
}

// ---- clicks ----------------------------------------------------------

void QvxDlgChannelListOutputTest::clickRules_data()
{
    // Clicks on rows of the tree order (0 root, 1 card, 2 and 3 outputs):
    // "s" Shift, "c" Control, "r" right button before the row number.
    QTest::addColumn<QStringList>("lsClicks");
    // The selected rows after the last click, in the form that sSelectedRows gives.
    QTest::addColumn<QString>("sSelected");
    QTest::newRow("plain") << QStringList{"1", "2"} << "2";
    QTest::newRow("shift range") << QStringList{"1", "s3"} << "1 2 3";
    QTest::newRow("shift range upwards") << QStringList{"3", "s1"} << "1 2 3";
    // The first click of the sequence already holds Shift, so no earlier press marks the other
    // end. From row 2 the range reaches row 3, the last of the four.
    QTest::newRow("shift without an anchor runs to the end") << QStringList{"s2"} << "2 3";
    QTest::newRow("control adds") << QStringList{"1", "c3"} << "1 3";
    QTest::newRow("control on a selected row deselects") << QStringList{"1", "c3", "c3"} << "1";
    QTest::newRow("right press selects its row alone") << QStringList{"1", "r3"} << "3";
    // Rows 1 and 2 were selected with Shift, so the right press on row 0 adds that row. After a
    // plain click, as in the case before, it replaces the selection.
    QTest::newRow("right press keeps a modifier selection") << QStringList{"1", "s2", "r0"} << "0 1 2";
}

// Replays the clicks one after the other on a tree of four rows and compares the selection at the
// end only.
void QvxDlgChannelListOutputTest::clickRules()
{
    QFETCH(QStringList, lsClicks);
    QFETCH(QString, sSelected);
    const QString sFailure = sStart(kGenerator, {100000});
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    // Taken once for all clicks: clicking changes the selection but not the rows, so the pointers
    // stay valid.
    const std::vector<QTreeWidgetItem *> vpo = vpoRows(poTree());
    // The click numbers index this list directly, so the test stops here if the tree has other
    // rows than one root, one card and two outputs.
    QCOMPARE(vpo.size(), size_t(4));
    // A copy, because the prefix letter is cut off before the number is read: "s3" becomes Shift
    // and row 3.
    for (QString sClick : lsClicks) {
        Qt::KeyboardModifiers eModifiers;
        Qt::MouseButton eButton = Qt::LeftButton;
        if (sClick.startsWith('s'))
            eModifiers = Qt::ShiftModifier;
        else if (sClick.startsWith('c'))
            eModifiers = Qt::ControlModifier;
        else if (sClick.startsWith('r'))
            eButton = Qt::RightButton;
        if (!sClick.at(0).isDigit())
            sClick.remove(0, 1);
        QTest::mouseClick(poTree()->viewport(), eButton, eModifiers, oRowPos(vpo[sClick.toUInt()]));
    }
    QCOMPARE(sSelectedRows(poTree()), sSelected);
}

// ---- assignment ------------------------------------------------------

void QvxDlgChannelListOutputTest::assignmentWalk_data()
{
    // Entries: a name of a signal made beforehand ("A1".. analog, "D1"..
    // digital), "-" for a null entry, "AO" for a card output (no data).
    QTest::addColumn<QStringList>("lsEntries");
    // Two analog outputs are enough to run out of them with three signals. The expected texts
    // start from "X" on both analog outputs and nothing on the digital ones.
    QTest::addColumn<QByteArray>("abConf");
    QTest::addColumn<QString>("sAnalog");
    QTest::addColumn<QString>("sDigital");
    const QByteArray kTwoAnalogAndDigital = "[Demo Card # 01]\nType = 484897\nFeatures = 41\nDemoSyncGroup = 1\n\n"
                                            "[Demo Card # 02]\nType = 488720\nFeatures = 9\nDemoSyncGroup = 1\n";
    // A1 and A2 fill both outputs. A3 finds none left and ends the whole walk, so D1 behind it is
    // not assigned although digital outputs are free.
    QTest::newRow("the walk ends at the third analog signal")
        << QStringList{"A1", "A2", "A3", "D1"} << kTwoAnalogAndDigital << "A1,A2" << "-,-";
    // The null entry uses up output 0 and removes its "X"; A1 therefore goes to output 1.
    QTest::newRow("a null entry clears output 0") << QStringList{"-", "A1"} << kTwoAnalogAndDigital << "-,A1"
                                                 << "-,-";
    // The two kinds are counted separately. A1 takes analog output 0, the second analog output
    // keeps "X", and D1 and D2 take digital outputs 0 and 1.
    QTest::newRow("digital signals from digital output 0")
        << QStringList{"A1", "D1", "D2"} << kTwoAnalogAndDigital << "A1,X" << "D1,D2";
    // Unlike a null entry, the card output uses up no position: A2 still lands on output 0.
    QTest::newRow("entries without data are passed over")
        << QStringList{"AO", "A2"} << kTwoAnalogAndDigital << "A2,X" << "-,-";
}

// Sends a list of channels through the page's slot, as opposed to a drop, and checks that this
// path assigns signals without switching any output on.
void QvxDlgChannelListOutputTest::assignmentWalk()
{
    QFETCH(QStringList, lsEntries);
    QFETCH(QByteArray, abConf);
    QFETCH(QString, sAnalog);
    QFETCH(QString, sDigital);
    const QString sFailure = sStart(abConf, {100000, 100001});
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    // Switched off so that the assignments leave the memory size alone. With it on, an unsuitable
    // length opens a message box, as memorySize shows.
    m_poSettings->m_bUpdateReplayMemsizeToAssignedChannelLength = false;
    Tree *po = poTree();
    // Both analog outputs replay "X" before the walk.
    QVX_FileAIChannel *poOld = poAnalog("X");
    for (Item *poRow : po->vpoAOChannelItems)
        vAssign(static_cast<QVX_DeviceChannel *>(poRow->poChannel), poOld);
    po->vUpdate();
    for (const char *pszName : {"A1", "A2", "A3"})
        poAnalog(pszName);
    for (const char *pszName : {"D1", "D2"})
        poDigital(pszName);
    std::vector<QVX_Channel *> vpoEntries;
    for (const QString &sEntry : lsEntries)
        vpoEntries.push_back(sEntry == "-"    ? nullptr
                             : sEntry == "AO" ? m_poSettings->poGetDevice(0)->poGetAOChannel(1)
                                              : poNamed(sEntry));
    // Recorded before the walk, because the test does not set the enable states itself and only
    // requires that they stay the same.
    const QString sEnabledBefore = sEnabled(po->vpoAOChannelItems);
    QSignalSpy oEnable(po, &Tree::sigChEnableStatesChanged);
    QSignalSpy oSettings(po, &Tree::sigNotifySettingsChanged);
    m_poPage->slAssignToOutput(&vpoEntries);
    QCOMPARE(sAssigned(po->vpoAOChannelItems), sAnalog);
    // The digital card has 16 outputs; only the first two matter here, so the text is cut after
    // the second name.
    QCOMPARE(sAssigned(po->vpoDOChannelItems).section(',', 0, 1), sDigital);
    // The rows show what the outputs hold, without a refresh.
    for (Item *poRow : po->vpoAOChannelItems) {
        QVX_Channel *poSignal = static_cast<QVX_DevAOChannel *>(poRow->poChannel)->poGetAssignedChannel();
        QCOMPARE(poRow->text(Tree::kColAssigned), poSignal ? poSignal->sGetName() : QString());
    }
    QCOMPARE(sEnabled(po->vpoAOChannelItems), sEnabledBefore);
    // Neither signal may come from this slot. The sum is enough, since counts cannot be negative.
    QCOMPARE(oEnable.count() + oSettings.count(), 0);
}

// Each row gives the dragged data, the target, the state beforehand and whether the option to
// enable outputs is on, followed by the expected assignments, enable states, signal count and drop
// action.
void QvxDlgChannelListOutputTest::drops_data()
{
    // sPayload: signal names in drag order ("?" an id of no channel, "~"
    // two stray bytes); sTarget: "root", "card", "ao<n>", "do<n>";
    // sPrep: "X" on analog output 2 and output 2 disabled ("x2"),
    // output 1 disabled ("off1"), "A" held by output 0 ("held").
    QTest::addColumn<QString>("sFormat");
    QTest::addColumn<QStringList>("lsPayload");
    QTest::addColumn<QString>("sTarget");
    QTest::addColumn<QString>("sPrep");
    QTest::addColumn<bool>("bEnableOption");
    QTest::addColumn<bool>("bAccepted");
    QTest::addColumn<QString>("sAnalog");
    QTest::addColumn<QString>("sEnabledAO");
    QTest::addColumn<QString>("sDigital");
    QTest::addColumn<int>("lEnableSignals");
    QTest::addColumn<int>("lDropAction");

    const QString a = "analogchannel", d = "digitalchannel", m = "mixedchannel";
    const int lCopy = Qt::CopyAction, lMove = Qt::MoveAction;
    // The two signals repeat until the card is full: output 2 gets A again and output 3 gets B.
    QTest::newRow("two signals on a card of four") << a << QStringList{"A", "B"} << "card" << "" << true << true
                                                   << "A,B,A,B" << "1111" << "-,-" << 1 << lCopy;
    // The fill-up leaves output 2 with its "X" and still counts it: output 3 gets B, the signal of
    // its own position, and not A.
    QTest::newRow("a disabled output keeps its signal")
        << a << QStringList{"A", "B"} << "card" << "x2" << true << true << "A,B,X,B" << "1101" << "-,-" << 1 << lCopy;
    QTest::newRow("one signal on the root fills every output")
        << a << QStringList{"A"} << "root" << "" << true << true << "A,A,A,A" << "1111" << "-,-" << 1 << lCopy;
    // Output 1 gets A and output 2 gets B. Output 3 stays empty, because only drops on a card or a
    // root repeat the signals.
    QTest::newRow("on an output row: from there on, no fill-up")
        << a << QStringList{"A", "B"} << "ao1" << "" << true << true << "-,A,B,-" << "1111" << "-,-" << 1 << lCopy;
    // The drop starts at output 3, the last one, so A fits and B has no output; the drop as a
    // whole is still accepted.
    QTest::newRow("past the last output the reading stops")
        << a << QStringList{"A", "B"} << "ao3" << "" << true << true << "-,-,-,A" << "1111" << "-,-" << 1 << lCopy;
    QTest::newRow("analog data on a digital row is refused")
        << a << QStringList{"A"} << "do0" << "" << true << false << "-,-,-,-" << "1111" << "-,-" << 0 << 0;
    QTest::newRow("a signal the output holds is a move")
        << a << QStringList{"A"} << "ao0" << "held" << true << true << "A,-,-,-" << "1111" << "-,-" << 1 << lMove;
    // The signal count is 1 here, and also in the cases where every output was on already: it
    // follows an accepted drop with the option on, not an actual change.
    QTest::newRow("enable option on: the output is switched on")
        << a << QStringList{"A"} << "ao1" << "off1" << true << true << "-,A,-,-" << "1111" << "-,-" << 1 << lCopy;
    QTest::newRow("enable option off: nothing is switched on")
        << a << QStringList{"A"} << "ao1" << "off1" << false << true << "-,A,-,-" << "1011" << "-,-" << 0 << lCopy;
    // The unknown id uses up no output, since A still goes to output 0. The two stray bytes at the
    // end are too short for another id.
    QTest::newRow("stray bytes and unknown ids assign nothing for them")
        << a << QStringList{"?", "A", "~"} << "ao0" << "" << true << true << "A,-,-,-" << "1111" << "-,-" << 1
        << lCopy;
    QTest::newRow("only unknown ids are refused")
        << a << QStringList{"?", "~"} << "ao0" << "" << true << false << "-,-,-,-" << "1111" << "-,-" << 0 << 0;
    QTest::newRow("digital data on a digital output")
        << d << QStringList{"D"} << "do0" << "" << true << true << "-,-,-,-" << "1111" << "D,-" << 1 << lCopy;
    // D comes first in the data but has no place on an analog row. It is skipped without taking a
    // position, so A lands on output 0.
    QTest::newRow("mixed data on an analog row takes the analog signals")
        << m << QStringList{"D", "A"} << "ao0" << "" << true << true << "A,-,-,-" << "1111" << "-,-" << 1 << lCopy;
    QTest::newRow("mixed data on a digital row takes the digital signals")
        << m << QStringList{"A", "D"} << "do1" << "" << true << true << "-,-,-,-" << "1111" << "-,D" << 1 << lCopy;
}

// Builds the state and the payload from the table row, drops it with bDrop, and then compares
// outputs, signals and row texts.
void QvxDlgChannelListOutputTest::drops()
{
    QFETCH(QString, sFormat);
    QFETCH(QStringList, lsPayload);
    QFETCH(QString, sTarget);
    QFETCH(QString, sPrep);
    QFETCH(bool, bEnableOption);
    QFETCH(bool, bAccepted);
    QFETCH(QString, sAnalog);
    QFETCH(QString, sEnabledAO);
    QFETCH(QString, sDigital);
    QFETCH(int, lEnableSignals);
    QFETCH(int, lDropAction);
    const QString sFailure = sStart(kGeneratorAndDigital, {100000, 100001});
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    // The option decides whether a drop also switches its outputs on, and with that whether the
    // two signals below are emitted.
    m_poSettings->m_bEnableChAfterDataAssign = bEnableOption;
    m_poSettings->m_bUpdateReplayMemsizeToAssignedChannelLength = false;
    Tree *po = poTree();
    QVX_Device *poCard = m_poSettings->poGetDevice(0);
    // All outputs start switched on, so a 0 in the expected states can only stem from the
    // preparation that follows.
    for (QVX_DevAOChannel *poOutput : poCard->m_voAOChannels)
        poOutput->vSetEnabled(true);
    poAnalog("A");
    poAnalog("B");
    poDigital("D");
    if (sPrep == "x2") {
        poCard->poGetAOChannel(2)->vSetAssignedChannel(poAnalog("X"));
        poCard->poGetAOChannel(2)->vSetEnabled(false);
    } else if (sPrep == "off1") {
        poCard->poGetAOChannel(1)->vSetEnabled(false);
    } else if (sPrep == "held") {
        poCard->poGetAOChannel(0)->vSetAssignedChannel(poNamed("A"));
    }
    po->vUpdate();

    // Ids are encoded one at a time and strung together, which allows an id without a channel and
    // loose bytes between proper ones.
    QByteArray abPayload;
    for (const QString &sName : lsPayload) {
        if (sName == "~")
            abPayload += QByteArray("\x01\x02", 2);
        else
            abPayload += Tree::abEncodeIds({sName == "?" ? 999999 : poNamed(sName)->lGetChID()});
    }
    // Anything that is neither "root", "card" nor "ao" and a number is taken as a digital row:
    // "do1" gives 1 after the first two letters are cut.
    QTreeWidgetItem *poTarget = sTarget == "root"   ? po->poAORoot
                                : sTarget == "card" ? po->vpoAOCardItems[0]
                                : sTarget.startsWith("ao")
                                    ? po->vpoAOChannelItems[sTarget.mid(2).toUInt()]
                                    : po->vpoDOChannelItems[sTarget.mid(2).toUInt()];
    QSignalSpy oEnable(po, &Tree::sigChEnableStatesChanged);
    QSignalSpy oDisableInputs(po, &Tree::sigDisableCorrespondDICh);
    // The outputs handed to the input list (valid during the emission only).
    std::vector<QVX_DevDOChannel *> vpoHanded;
    // The spy keeps just the pointer, which is no longer valid after the emission. This connection
    // copies the vector while it still exists, and the spy serves for counting only.
    connect(po, &Tree::sigDisableCorrespondDICh, this,
            [&vpoHanded](std::vector<QVX_DevDOChannel *> *pvpo) { vpoHanded = *pvpo; });
    Qt::DropAction eAction = Qt::IgnoreAction;
    QCOMPARE(bDrop(sFormat, abPayload, poTarget, &eAction), bAccepted);
    QCOMPARE(sAssigned(po->vpoAOChannelItems), sAnalog);
    QCOMPARE(sEnabled(po->vpoAOChannelItems), sEnabledAO);
    QCOMPARE(sAssigned(po->vpoDOChannelItems).section(',', 0, 1), sDigital);
    QCOMPARE(oEnable.count(), lEnableSignals);
    // Both signals go out together, also for analog drops, where the list of digital outputs is
    // simply empty.
    QCOMPARE(oDisableInputs.count(), lEnableSignals);
    // For a refused drop the action has no meaning, so the 0 in the table is not compared.
    if (bAccepted)
        QCOMPARE(int(eAction), lDropAction);
    // The rows show the outputs' signals after every drop.
    for (Item *poRow : po->vpoAOChannelItems) {
        QVX_Channel *poSignal = static_cast<QVX_DevAOChannel *>(poRow->poChannel)->poGetAssignedChannel();
        QCOMPARE(poRow->text(Tree::kColAssigned), poSignal ? poSignal->sGetName() : QString());
        // A row is valid exactly when its output holds a signal, also on outputs that the drop did
        // not touch.
        QCOMPARE(poRow->bValid, poSignal != nullptr);
    }
    // Derived from the expected digital text: "D,-" stands for output 0 of the digital card, "-,D"
    // for output 1, anything else for none.
    const std::vector<QVX_DevDOChannel *> vpoSwitchedOn =
        sDigital == "D,-" ? std::vector<QVX_DevDOChannel *>{m_poSettings->poGetDevice(1)->poGetDOChannel(0)}
        : sDigital == "-,D" ? std::vector<QVX_DevDOChannel *>{m_poSettings->poGetDevice(1)->poGetDOChannel(1)}
                            : std::vector<QVX_DevDOChannel *>{};
    QCOMPARE(vpoHanded, vpoSwitchedOn);
    // The preparation switched on analog outputs only, so for the digital ones this checks that
    // the drop itself did it.
    for (QVX_DevDOChannel *poOutput : vpoSwitchedOn)
        QVERIFY(poOutput->bIsEnabled());
}

// Here the drop position and the cursor position differ on purpose, to show that the target found
// by the timer is the one that counts.
void QvxDlgChannelListOutputTest::dropTargetFromTheTimer()
{
    const QString sFailure = sStart(kGenerator4, {100000});
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    m_poSettings->m_bUpdateReplayMemsizeToAssignedChannelLength = false;
    Tree *po = poTree();
    poAnalog("A");
    // Output 2 is row 4 of the tree, after the root, the card and outputs 0 and 1; the selection
    // below is compared with that number.
    Item *poRow = po->vpoAOChannelItems[2];
    // The cursor rests over output 2 while the drag is over the tree: a
    // tick makes that row the selected target; the release below the rows
    // drops there.
    QCursor::setPos(po->viewport()->mapToGlobal(oRowPos(poRow)));
    // The same data serves the enter events and the drop, so it has to live until the end of the
    // test. The events hold only a pointer to it.
    QMimeData oMime;
    oMime.setData("analogchannel", Tree::abEncodeIds({poNamed("A")->lGetChID()}));
    const QPoint oBelow(20, po->viewport()->height() - 5);
    QDragEnterEvent oEnter(oRowPos(poRow), Qt::CopyAction, &oMime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(po->viewport(), &oEnter);
    QVERIFY(oEnter.isAccepted());
    QVERIFY(po->poDragTimer->isActive());
    // Runs the event loop until the timer has ticked and set the item, or the time limit is
    // reached. A plain comparison would come too early.
    QTRY_COMPARE(po->poContextItem, poRow);
    QCOMPARE(sSelectedRows(po), QString("4"));
    QDropEvent oDrop(oBelow, Qt::CopyAction, &oMime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(po->viewport(), &oDrop);
    QVERIFY(oDrop.isAccepted());
    // The timer must end with the drop, or it would go on moving the selection after the cursor.
    QVERIFY(!po->poDragTimer->isActive());
    // The drop point lay below all rows, yet output 2 got the signal, and it alone, as for a drop
    // on an output row.
    QCOMPARE(sAssigned(po->vpoAOChannelItems), QString("-,-,A,-"));

    // A drag that leaves stops the timer: nothing follows the cursor.
    QApplication::sendEvent(po->viewport(), &oEnter);
    QVERIFY(po->poDragTimer->isActive());
    QDragLeaveEvent oLeave;
    QApplication::sendEvent(po->viewport(), &oLeave);
    QVERIFY(!po->poDragTimer->isActive());
    // Leaving also forgets the row, so a later drop cannot use a target from a drag that is gone.
    QCOMPARE(po->poContextItem, static_cast<Item *>(nullptr));
}

// Letting go of dragged signals where nothing accepts them removes them from their outputs. The
// test uses a platform on which the drag returns at once without a target.
void QvxDlgChannelListOutputTest::dragOutRefusedRemoves()
{
    // The skip comes before sStart, so cleanup finds no settings and no interface in this case.
    if (QGuiApplication::platformName() != "offscreen")
        QSKIP("the offscreen platform refuses every drag at once");
    const QString sFailure = sStart(kGenerator4, {100000});
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    Tree *po = poTree();
    QVX_Device *poCard = m_poSettings->poGetDevice(0);
    // Output 2 is left empty on purpose; the second half of the test tries to drag from it.
    poCard->poGetAOChannel(0)->vSetAssignedChannel(poAnalog("A"));
    poCard->poGetAOChannel(1)->vSetAssignedChannel(poAnalog("B"));
    poCard->poGetAOChannel(3)->vSetAssignedChannel(poAnalog("C"));
    po->vUpdate();
    QWidget *poViewport = po->viewport();

    // Outputs 0 and 1 selected, dragged out and let go where nothing takes
    // them: both lose their signals, output 3 keeps its own.
    QTest::mouseClick(poViewport, Qt::LeftButton, Qt::NoModifier, oRowPos(po->vpoAOChannelItems[0]));
    QTest::mouseClick(poViewport, Qt::LeftButton, Qt::ControlModifier, oRowPos(po->vpoAOChannelItems[1]));
    // A plain press on a row that is already selected must keep the whole selection, or only
    // output 1 would take part in the drag.
    QTest::mousePress(poViewport, Qt::LeftButton, Qt::NoModifier, oRowPos(po->vpoAOChannelItems[1]));
    QVERIFY(po->bDragAllowed);
    // The drag begins and ends inside this call, so the assignments can be compared right after it
    // without waiting.
    vMoveWithButton(poViewport, oRowPos(po->vpoAOChannelItems[1]) + QPoint(3, 0));
    QCOMPARE(sAssigned(po->vpoAOChannelItems), QString("-,-,-,C"));
    QCOMPARE(po->vpoAOChannelItems[0]->text(Tree::kColAssigned), QString());
    // No release was sent, as a drag swallows it. The permission must therefore be withdrawn by
    // the drag itself, or the next move would start another one.
    QVERIFY(!po->bDragAllowed);

    // Rows without signals start no drag.
    QTest::mousePress(poViewport, Qt::LeftButton, Qt::NoModifier, oRowPos(po->vpoAOChannelItems[2]));
    vMoveWithButton(poViewport, oRowPos(po->vpoAOChannelItems[2]) + QPoint(3, 0));
    QTest::mouseRelease(poViewport, Qt::LeftButton, Qt::NoModifier, oRowPos(po->vpoAOChannelItems[2]));
    QCOMPARE(sAssigned(po->vpoAOChannelItems), QString("-,-,-,C"));
}

// Runs a real drag from one row to another, with the mouse events given to the window so that Qt's
// drag handling takes part.
void QvxDlgChannelListOutputTest::dragWithinTheTree()
{
    if (QGuiApplication::platformName() == "offscreen")
        QSKIP("a drag within the tree needs a desktop's drag and drop (the Xvfb run)");
    const QString sFailure = sStart(kGenerator4, {100000});
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    m_poSettings->m_bUpdateReplayMemsizeToAssignedChannelLength = false;
    Tree *po = poTree();
    QVX_Device *poCard = m_poSettings->poGetDevice(0);
    for (QVX_DevAOChannel *poOutput : poCard->m_voAOChannels)
        poOutput->vSetEnabled(true);
    poCard->poGetAOChannel(0)->vSetAssignedChannel(poAnalog("A"));
    poCard->poGetAOChannel(1)->vSetAssignedChannel(poAnalog("B"));
    po->vUpdate();
    // Events sent to a widget bypass the drag's event handling; those sent to the window take the
    // normal way through it.
    QWindow *poWindow = m_poPage->windowHandle();
    auto vDrag = [&](Item *poFrom, Item *poTo) {
        // Row positions belong to the viewport, but the window counts from the page's corner, so
        // both points are converted.
        const QPoint oFrom = po->viewport()->mapTo(m_poPage.get(), oRowPos(poFrom));
        const QPoint oTo = po->viewport()->mapTo(m_poPage.get(), oRowPos(poTo));
        // The click selects the row alone; the press after it then begins the drag on a selected
        // row.
        QTest::mouseClick(poWindow, Qt::LeftButton, Qt::NoModifier, oFrom);
        QTest::mousePress(poWindow, Qt::LeftButton, Qt::NoModifier, oFrom);
        // Runs inside the drag's own event loop.
        QTimer::singleShot(50, [poWindow, oTo]() {
            QTest::mouseMove(poWindow, oTo);
            // The wait gives the tree time to follow the cursor to the target row before the
            // button is released. The values are captured by copy, since this function runs after
            // the outer one has returned.
            QTimer::singleShot(250, [poWindow, oTo]() {
                // One more pixel gives the drag another move event at the target just before the
                // release.
                QTest::mouseMove(poWindow, oTo + QPoint(1, 0));
                QTest::mouseRelease(poWindow, Qt::LeftButton, Qt::NoModifier, oTo + QPoint(1, 0));
            });
        });
        // This move starts the drag, which blocks in its own loop until the release. That is why
        // the timers are set up beforehand.
        QTest::mouseMove(poWindow, oFrom + QPoint(4, 0));
        QApplication::processEvents();
    };
    // Onto another output: the signal moves there; onto its own output: it
    // stays.
    vDrag(po->vpoAOChannelItems[0], po->vpoAOChannelItems[2]);
    // Starting from "A,B,-,-", output 0 has given A to output 2 and B is untouched: a drag within
    // the tree moves and does not copy.
    QCOMPARE(sAssigned(po->vpoAOChannelItems), QString("-,B,A,-"));
    // The drop removes nothing here, although source and target are the same output and a move
    // normally empties the source.
    vDrag(po->vpoAOChannelItems[1], po->vpoAOChannelItems[1]);
    QCOMPARE(sAssigned(po->vpoAOChannelItems), QString("-,B,A,-"));
}

// Covers three ways in which outputs lose signals: channels announced as going away, the menu
// action on a card, and the Delete key on a row.
void QvxDlgChannelListOutputTest::removals()
{
    const QString sFailure = sStart(kGeneratorAndDigital, {100000, 100001});
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    Tree *po = poTree();
    QVX_Device *poGen = m_poSettings->poGetDevice(0);
    QVX_Device *poDio = m_poSettings->poGetDevice(1);
    QVX_FileAIChannel *poA = poAnalog("A");
    QVX_FileDIChannel *poLine0 = poDigital("L0");
    QVX_FileDIChannel *poLine1 = poDigital("L1");
    // A digital output can also replay an input of a card. This one is used to reach the output
    // through a bus of card lines.
    QVX_DevDIChannel *poInput = poDio->poGetDIChannel(3);
    poGen->poGetAOChannel(0)->vSetAssignedChannel(poA);
    poGen->poGetAOChannel(2)->vSetAssignedChannel(poA);
    poGen->poGetAOChannel(3)->vSetAssignedChannel(poAnalog("B"));
    poDio->poGetDOChannel(0)->vSetAssignedChannel(poLine0);
    poDio->poGetDOChannel(1)->vSetAssignedChannel(poLine1);
    poDio->poGetDOChannel(2)->vSetAssignedChannel(poInput);
    poDio->poGetDOChannel(3)->vSetAssignedChannel(poDigital("L3"));
    po->vUpdate();
    QCOMPARE(po->vpoDOChannelItems[2]->text(Tree::kColAssigned), poInput->sGetName());

    // Channels about to go: every output holding them lets go, a bus of
    // data lines for each line, a bus of card lines for each input.
    QVX_DigitalBus oDataBus(0);
    // The bus itself is assigned to no output. Its line L1 is, on output 1, and has to be found by
    // looking into the bus.
    oDataBus.m_voFileDIChannels = {poLine1};
    QVX_DigitalBus oCardBus(0);
    oCardBus.m_voDevDIChannels = {poInput};
    // Four entries affect five outputs: A is held by analog outputs 0 and 2, L0, L1 and the card
    // input by one digital output each.
    std::vector<QVX_Channel *> vpoGoing{poA, poLine0, &oDataBus, &oCardBus};
    m_poPage->slRemoveChFromOutput(&vpoGoing);
    // B and, on the digital side, L3 were not in the list and stay where they are.
    QCOMPARE(sAssigned(po->vpoAOChannelItems), QString("-,-,-,B"));
    QCOMPARE(sAssigned(po->vpoDOChannelItems).section(',', 0, 3), QString("-,-,-,L3"));
    QCOMPARE(po->vpoAOChannelItems[0]->text(Tree::kColAssigned), QString());

    // "Remove Assigned Data" on the selected card row, offered once every
    // output of the card holds a signal: its outputs let go.
    QTest::mouseClick(po->viewport(), Qt::LeftButton, Qt::NoModifier, oRowPos(po->vpoDOCardItems[0]));
    QMenu *poMenu = po->poPrepareContextMenu(po->vpoDOCardItems[0]);
    QVERIFY(poMenu);
    // Only output 3 of the card holds a signal at this point, so the action is not offered yet.
    QVERIFY(!poMenu->actions().contains(po->poActRemoveAssignedData));
    QVX_FileDIChannel *poLine4 = poDigital("L4");
    // Fills just the empty outputs; output 3 keeps L3, so the card holds different signals when
    // the action runs.
    for (QVX_DevDOChannel *poOutput : poDio->m_voDOChannels)
        if (!poOutput->poGetAssignedChannel())
            poOutput->vSetAssignedChannel(poLine4);
    po->vUpdate();
    // The menu depends on the state at the time of the call, so it has to be prepared again after
    // the assignments changed.
    poMenu = po->poPrepareContextMenu(po->vpoDOCardItems[0]);
    QVERIFY(poMenu->actions().contains(po->poActRemoveAssignedData));
    QVERIFY(po->poActRemoveAssignedData->isEnabled());
    QSignalSpy oChanged(po, &Tree::sigNotifySettingsChanged);
    po->poActRemoveAssignedData->trigger();
    // One report for the whole card, although 16 outputs were emptied.
    QCOMPARE(oChanged.count(), 1);
    // The signals on this card are now L3 and L4, so a single L in the text would mean that one
    // was left.
    QVERIFY(!sAssigned(po->vpoDOChannelItems).contains('L'));
    QCOMPARE(sAssigned(po->vpoAOChannelItems), QString("-,-,-,B"));
    // Delete on the selected output row does the same.
    QTest::mouseClick(po->viewport(), Qt::LeftButton, Qt::NoModifier, oRowPos(po->vpoAOChannelItems[3]));
    // The key goes to the tree, which handles it, while the clicks go to its viewport.
    QTest::keyClick(po, Qt::Key_Delete);
    QCOMPARE(sAssigned(po->vpoAOChannelItems), QString("-,-,-,-"));
    QCOMPARE(oChanged.count(), 2);
    // A root row has no menu.
    QCOMPARE(po->poPrepareContextMenu(po->poAORoot), static_cast<QMenu *>(nullptr));
}

void QvxDlgChannelListOutputTest::memorySize_data()
{
    // The size starts at 4096 in each case. An expected 4096 therefore means that nothing was
    // changed.
    QTest::addColumn<QList<int>>("llLengths");  // assigned to outputs 0, 1, ...
    QTest::addColumn<int>("lMin");
    QTest::addColumn<int>("lMax");  // 0: far above every signal
    QTest::addColumn<int>("lStep");
    QTest::addColumn<bool>("bFifo");
    QTest::addColumn<int>("lSize");       // afterwards (4096 before)
    QTest::addColumn<QString>("sTitle");  // of the critical box, empty: none
    QTest::addColumn<QString>("sText");
    const QString sMinText = "The assigned channels do not meet the minimum memsize requirement.";
    const QString sMaxText = "The assigned channels do not meet the maximum memsize requirement.";
    // The shortest of the three signals decides, and 1000 is a multiple of 8 (125 steps), so it is
    // taken as it is.
    QTest::newRow("the shortest signal") << QList<int>{1000, 4096, 2048} << 64 << 0 << 8 << false << 1000 << ""
                                         << "";
    // 1000 is no multiple of 32; the next one above is 1024, or 32 steps.
    QTest::newRow("raised onto the step") << QList<int>{1000, 4096, 2048} << 64 << 0 << 32 << false << 1024 << ""
                                          << "";
    // The next multiple of 32 above 1010 is 1024, which exceeds the maximum of 1020. The expected
    // 1010 is the signal's length and also the minimum.
    QTest::newRow("raised past the maximum, back down onto a step")
        << QList<int>{1010, 4096} << 1010 << 1020 << 32 << false << 1010 << "" << "";
    // A step of 0 means that no rounding takes place; the length is used unchanged.
    QTest::newRow("no step") << QList<int>{1000, 4096} << 64 << 0 << 0 << false << 1000 << "" << "";
    // Both lengths lie below 1024, so none is usable: the box appears and the size stays.
    QTest::newRow("only signals below the minimum") << QList<int>{500, 600} << 1024 << 0 << 32 << false << 4096
                                                    << "Not enough data" << sMinText;
    // An empty list counts as not meeting the maximum and brings the same box as a signal of 9000
    // against a limit of 8192.
    QTest::newRow("no signal") << QList<int>{} << 64 << 0 << 32 << false << 4096 << "Not enough memory" << sMaxText;
    QTest::newRow("a signal above the maximum") << QList<int>{9000} << 64 << 8192 << 32 << false << 4096
                                                << "Not enough memory" << sMaxText;
    // In FIFO mode the size does not follow the signals: no change, no box and no update of the
    // display.
    QTest::newRow("FIFO mode") << QList<int>{1000} << 64 << 0 << 32 << true << 4096 << "" << "";
}

// Writes the limits straight into the memory setting, assigns signals of the given lengths through
// the page, and checks the resulting size, the box and the signal to the display.
void QvxDlgChannelListOutputTest::memorySize()
{
    QFETCH(QList<int>, llLengths);
    QFETCH(int, lMin);
    QFETCH(int, lMax);
    QFETCH(int, lStep);
    QFETCH(bool, bFifo);
    QFETCH(int, lSize);
    QFETCH(QString, sTitle);
    QFETCH(QString, sText);
    const QString sFailure = sStart(kGenerator4, {100000});
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    QVX_SettingMem *poMem = m_poSettings->poGetMemSetting(0);
    poMem->dwMinMem = static_cast<uint32_t>(lMin);
    // 0 in the table stands for 1 << 30, a limit that no signal of the table reaches.
    poMem->llMaxMem = lMax > 0 ? lMax : (int64_t(1) << 30);
    poMem->dwMemStepsize = static_cast<uint32_t>(lStep);
    poMem->llMemSize = 4096;
    if (bFifo)
        m_poSettings->poGetSettingMode()->dwMode = 0x800;  // FIFO single replay
    else
        m_poSettings->poGetSettingMode()->dwMode = 0x100;  // standard single replay
    // Makes sure that the mode value really switches FIFO on or off, since otherwise the FIFO case
    // would prove nothing.
    QVERIFY(m_poSettings->poGetSettingMode()->bIsFifoMode() == bFifo);
    std::vector<QVX_Channel *> vpoSignals;
    for (int i = 0; i < llLengths.size(); ++i)
        vpoSignals.push_back(poAnalog(QString("S%1").arg(i), llLengths[i]));
    // Set after the signals were created and just before the assignment, so that the slot call is
    // what changes the size.
    m_poSettings->m_bUpdateReplayMemsizeToAssignedChannelLength = true;

    QSignalSpy oGui(poTree(), &Tree::sigUpdateGuiElements);
    // The answerer must exist before the assignment: the message box is modal, and the slot does
    // not return until somebody has closed it. Without an expected title none is created.
    std::unique_ptr<QVX_DialogAnswerer> poAnswer;
    if (!sTitle.isEmpty())
        poAnswer = std::make_unique<QVX_DialogAnswerer>("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    m_poPage->slAssignToOutput(&vpoSignals);
    if (poAnswer) {
        // Checked first, because title, text and icon mean something only if a box did appear and
        // was answered.
        QVERIFY2(poAnswer->bAnswered(), qPrintable(poAnswer->sGetFailure()));
        QCOMPARE(poAnswer->sGetTitle(), sTitle);
        QCOMPARE(poAnswer->sGetText(), sText);
        QCOMPARE(poAnswer->eGetIcon(), QMessageBox::Critical);
    }
    QCOMPARE(poMem->llMemSize, int64_t(lSize));
    // One update when the size was taken over, none after a box or in FIFO mode. The signal's
    // argument must be false.
    QCOMPARE(oGui.count(), sTitle.isEmpty() && !bFifo ? 1 : 0);
    if (!oGui.isEmpty())
        QCOMPARE(oGui.first().first().toBool(), false);
}

// Clearing deletes the items, so each pointer the tree remembers between events must be forgotten
// with them. The test sets all of them first and then provokes every use.
void QvxDlgChannelListOutputTest::clearForgetsRows()
{
    const QString sFailure = sStart(kGenerator, {100000});
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    Tree *po = poTree();
    // Two clicks on different rows are needed: the first row becomes the previously pressed one
    // when the second is pressed.
    QTest::mouseClick(po->viewport(), Qt::LeftButton, Qt::NoModifier, oRowPos(po->vpoAOChannelItems[0]));
    QTest::mouseClick(po->viewport(), Qt::LeftButton, Qt::NoModifier, oRowPos(po->vpoAOChannelItems[1]));
    po->poPrepareContextMenu(po->vpoAOChannelItems[1]);
    QMimeData oMime;
    // The payload is empty; the format alone is enough here for the enter event to start the
    // timer.
    oMime.setData("analogchannel", QByteArray());
    QDragEnterEvent oEnter(oRowPos(po->vpoAOChannelItems[0]), Qt::CopyAction, &oMime, Qt::LeftButton,
                           Qt::NoModifier);
    QApplication::sendEvent(po->viewport(), &oEnter);
    QVERIFY(po->poDragTimer->isActive());
    // Confirms that there is something to forget. Without it the null checks after the clearing
    // could pass for the wrong reason.
    QVERIFY(po->poPressedItem && po->poPrevPressedItem && po->poContextItem);

    m_poPage->slClear();
    QCOMPARE(po->topLevelItemCount(), 0);
    // A running timer would tick after the clearing and work on rows that no longer exist.
    QVERIFY(!po->poDragTimer->isActive());
    QVERIFY(!po->poPressedItem && !po->poPrevPressedItem && !po->poContextItem && !po->poAORoot);
    QVERIFY(!po->bAORootExists && po->vpoAOChannelItems.empty() && po->vpoAOCardItems.empty());
    // A late tick, a menu, a drop and a Shift click meet no old row.
    po->slDragTimeout();
    QCOMPARE(po->poPrepareContextMenu(nullptr), static_cast<QMenu *>(nullptr));
    // The point lies where the first row was before. With no row and no remembered target the drop
    // has to be refused.
    QDropEvent oDrop(QPoint(5, 5), Qt::CopyAction, &oMime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(po->viewport(), &oDrop);
    QVERIFY(!oDrop.isAccepted());
    // Shift needs the previously pressed row as the other end of the range, so this click would
    // touch a deleted item if it were still remembered.
    QTest::mouseClick(po->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
    QCOMPARE(po->selectedItems().size(), 0);
}

// Creates the QApplication that widgets need and runs the slots. The moc include below it is
// required because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(QvxDlgChannelListOutputTest)
#include "qvxdlgchannellistoutput_test.moc"
