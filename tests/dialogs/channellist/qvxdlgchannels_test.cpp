// SPDX-License-Identifier: GPL-3.0-or-later
// The "Input Channels" page: every signal of its tree arrives on the page
// with its arguments, the slots reach the tree, the progress throttle (on a
// clock of the test's own), and the tree's view state taken and applied
// through the page: the eight flags, widths of shown and hidden columns,
// the expansion lists, project imports stored relative to the project's
// import folder, and a damaged record.
#include <QAction>
#include <QHeaderView>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_digitalbus.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "project/qvx_project.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "tests/dialogs/qvxchannelfixture.h"
#include "qvxe_source/qvxe_structs.h"

Q_DECLARE_METATYPE(QVX_File *)
Q_DECLARE_METATYPE(QVX_Device *)
Q_DECLARE_METATYPE(QVX_SettingObject *)
Q_DECLARE_METATYPE(std::vector<QVX_Channel *> *)
Q_DECLARE_METATYPE(std::vector<QVX_DevDIChannel *> *)

namespace {

using Item = QVX_TreeChannelItem;

int64_t g_lNowMs = 0;
int64_t lTestClock() { return g_lNowMs; }

// The relayed signals, as the page offers them.
const char *const kRelayed[] = {
    "sigChColorChanged", "sigChNameChanged", "sigSetCustomUnit", "sigChEnableStatesChanged",
    "sigDevAIChSettingsChanged", "sigDevDIChSettingsChanged", "sigBusSettingsChanged", "sigAddChToDisplays",
    "sigRemoveChFromDisplays", "sigRemoveChFromOutput", "sigRepaintDisplayWithChannel", "sigMultiPurposeChanged",
    "sigChannelDragAndDrop", "sigUpdateGuiElements", "sigNoChLeftForFile", "sigExportQVX", "sigExportQZB",
    "sigExportMatlab", "sigExportWAVE", "sigExportASCII", "sigExportPureBinary", "sigExportVCD",
    "sigDisableCorrespondDOCh", "sigAssignToOutput", "sigRestartJobsWithChannels", "sigUpdateChannelInfos",
    "sigRelayKeyEvent", "sigNotifySettingsChanged", "sigDemoWaveformChanged", "sigEnableCardIDIndicator",
    "sigImportRecentFile", "sigUpdatePreview", "sigImportQVX", "sigImportQZB", "sigImportWAVE", "sigImportASCII",
    "sigImportPureBinary"};

QMetaMethod oSignal(const QMetaObject *poMeta, const char *pszName)
{
    for (int i = 0; i < poMeta->methodCount(); ++i) {
        const QMetaMethod o = poMeta->method(i);
        if (o.methodType() == QMetaMethod::Signal && o.name() == pszName)
            return o;
    }
    return QMetaMethod();
}

}  // namespace

class QvxDlgChannelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void relaysEverySignal();
    void slotsReachTree();
    void progressThrottle();
    void viewStateTaken();
    void viewStateApplied();
    void projectImportsMove();
    void damagedRecord();

private:
    QVX_DlgChannelList &tree() const { return *m_poPage->poChannelList; }
    Item *row(const QString &sName) const { return tree().poFindRow(m_poFix->ch(sName)); }
    QVX_FileChannel *poAddFileChannel(const QString &sName, const QString &sPath);

    std::unique_ptr<ChannelFixture> m_poFix;
    std::unique_ptr<QVX_DlgChannels> m_poPage;
    std::unique_ptr<QVX_Project> m_poProject;
    std::vector<std::unique_ptr<QVX_File>> m_vpoRecords;
};

void QvxDlgChannelsTest::initTestCase()
{
    qRegisterMetaType<QVX_Channel *>();
    qRegisterMetaType<QVX_DevAIChannel *>("QVX_DevAIChannel*");
    qRegisterMetaType<QVX_DevDIChannel *>("QVX_DevDIChannel*");
    qRegisterMetaType<QVX_DigitalBus *>("QVX_DigitalBus*");
    qRegisterMetaType<QVX_File *>();
    qRegisterMetaType<QVX_Device *>();
    qRegisterMetaType<QVX_SettingObject *>();
    qRegisterMetaType<std::vector<QVX_Channel *> *>();
    qRegisterMetaType<std::vector<QVX_DevDIChannel *> *>();
    qRegisterMetaType<uint32_t>("uint32_t");
    qRegisterMetaType<Qt::KeyboardModifiers>();
}

void QvxDlgChannelsTest::init()
{
    m_poFix = std::make_unique<ChannelFixture>();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poSettings->poGetSettingMode()->dwMode = 0x1;
    m_poPage = std::make_unique<QVX_DlgChannels>(poSettings, nullptr);
    for (const char *psz : {"ai0", "ai1", "adi0", "adi1", "dio0", "imp", "nodata", "digfile"})
        m_poPage->slAddChannel(m_poFix->ch(psz));
}

void QvxDlgChannelsTest::cleanup()
{
    QVX_DlgChannels::vSetProgressClock(nullptr);
    m_poPage.reset();
    if (QVX_Settings *po = QVX_Settings::poGetInstance())
        po->vSetProject(nullptr);
    m_poProject.reset();
    m_poFix.reset();
    m_vpoRecords.clear();
}

QVX_FileChannel *QvxDlgChannelsTest::poAddFileChannel(const QString &sName, const QString &sPath)
{
    m_vpoRecords.emplace_back(new QVX_File(100 + int(m_vpoRecords.size()), sPath, 1));
    ST_QVXE_FILEINFO st;
    std::memset(&st, 0, sizeof st);
    m_vpoRecords.back()->vSetFileInfo(st);
    auto *po = new QVX_FileAIChannel(0);
    po->vSetName(sName);
    po->vSetFile(m_vpoRecords.back().get());
    po->vSetImported(true);
    po->vSetPartOfProject(true);
    QVX_Settings::poGetInstance()->vAddFileChannel(po);
    m_poPage->slAddChannel(po);
    return po;
}

// Each tree signal, emitted with made-up arguments, arrives once on the
// page with the same arguments.
void QvxDlgChannelsTest::relaysEverySignal()
{
    QCOMPARE(int(sizeof kRelayed / sizeof *kRelayed), 37);
    for (const char *pszName : kRelayed) {
        const QMetaMethod oFrom = oSignal(&QVX_DlgChannelList::staticMetaObject, pszName);
        const QMetaMethod oTo = oSignal(&QVX_DlgChannels::staticMetaObject, pszName);
        QVERIFY2(oFrom.isValid() && oTo.isValid(), pszName);
        QCOMPARE(oTo.parameterTypes(), oFrom.parameterTypes());
        // Every parameter gets a value of its own: pointers a distinct
        // address, numbers and flags distinct values, flags true.
        quintptr aqwValues[2] = {0, 0};
        QGenericArgument aoArgs[2];
        for (int i = 0; i < oFrom.parameterCount(); ++i) {
            aqwValues[i] = oFrom.parameterType(i) == QMetaType::Bool ? 1 : 0x1000 + 0x10 * quintptr(i) + 3;
            aoArgs[i] = QGenericArgument(oFrom.parameterTypes().at(i).constData(), &aqwValues[i]);
        }
        QSignalSpy oSpy(m_poPage.get(), QByteArray("2" + oTo.methodSignature()).constData());
        QVERIFY2(oSpy.isValid(), pszName);
        QVERIFY2(oFrom.invoke(&tree(), Qt::DirectConnection, aoArgs[0], aoArgs[1]), pszName);
        QVERIFY2(oSpy.count() == 1, pszName);
        for (int i = 0; i < oTo.parameterCount(); ++i) {
            const QVariant &rv = oSpy.at(0).at(i);
            const int lSize = QMetaType::sizeOf(oFrom.parameterType(i));
            QVERIFY2(lSize > 0 && std::memcmp(rv.constData(), &aqwValues[i], size_t(lSize)) == 0,
                     qPrintable(QString("%1 argument %2").arg(pszName).arg(i)));
        }
    }
}

// The slots reach the tree: refresh, validity, abort, digital masks,
// outputs switching inputs off, removal (announced to the displays) and
// clear.
void QvxDlgChannelsTest::slotsReachTree()
{
    QVX_DlgChannels &ro = *m_poPage;
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    m_poFix->ch("ai1")->vSetName("ai1 new");
    ro.slUpdate();
    QCOMPARE(row("ai1")->text(0), QString("ai1 new"));

    ro.slSetChannelValid(m_poFix->ch("ai1"), true);
    QVERIFY(row("ai1")->bValid);

    auto *poA0 = m_poFix->ch("adi0")->poToDevDIChannel();
    poA0->vSetEnabled(false);
    poSettings->poGetChMaskSetting(0)->vClearMasks();
    poSettings->poGetChMaskSetting(0)->vEnableDIChannel(0);
    ro.slUpdateDIChEnableStates();
    QVERIFY(poA0->bIsEnabled());
    QCOMPARE(row("adi0")->lState, 1);

    // A digital output of the digital card switches that card's inputs off.
    auto *poD0 = m_poFix->ch("dio0")->poToDevDIChannel();
    poD0->vSetEnabled(true);
    QVX_DevDOChannel oOut(0);
    oOut.vSetDevice(poD0->poGetDevice());
    std::vector<QVX_DevDOChannel *> vpoOut{&oOut};
    ro.slDisableCorrespondDICh(&vpoOut);
    QVERIFY(!poD0->bIsEnabled());
    QVERIFY(poA0->bIsEnabled());
    QCOMPARE(row("dio0")->lState, 2);

    std::vector<QVX_Channel *> vpoRemoved;
    connect(&ro, &QVX_DlgChannels::sigRemoveChFromDisplays, this,
            [&vpoRemoved](std::vector<QVX_Channel *> *pv) { vpoRemoved = *pv; });
    ro.slRemoveChannel(m_poFix->ch("imp"));
    QVERIFY(!row("imp"));
    QCOMPARE(vpoRemoved, std::vector<QVX_Channel *>{m_poFix->ch("imp")});

    ro.slClear();
    QVERIFY(tree().vpoAIChannelItems.empty());
    QCOMPARE(tree().topLevelItemCount(), 4);
}

// D = 1000: 10, 50, 100 within half a second show only the 100. A run
// longer than D shows its reports; a 0 starts the name's time again; a
// second channel of the same name shares the time. D = -1: only 100 and
// above.
void QvxDlgChannelsTest::progressThrottle()
{
    QVX_DlgChannels &ro = *m_poPage;
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    QVX_DlgChannels::vSetProgressClock(&lTestClock);
    poSettings->m_lMinTimeToShowCalcProgress = 1000;
    struct Step {
        int64_t lAtMs;
        const char *pszName;
        unsigned dwProgress;
        int lMarker;  // the row's marker afterwards
    };
    // Names are process-wide; each case uses rows of its own.
    g_lNowMs = 50000;
    row("imp")->vSetValid(false);
    const Step aoQuick[] = {{50000, "imp", 10, 100}, {50200, "imp", 50, 100}, {50400, "imp", 100, 100}};
    for (const Step &rs : aoQuick) {
        g_lNowMs = rs.lAtMs;
        ro.slSetChCalcProgress(rs.pszName, rs.dwProgress);
        QVERIFY(tree().lProgressMarker(row(rs.pszName)) == rs.lMarker);
        QVERIFY(row("imp")->background(0).texture().isNull());
    }
    QVERIFY(row("imp")->bValid);

    const Step aoLong[] = {{60000, "nodata", 5, 100},  {61001, "nodata", 20, 20}, {61100, "nodata", 0, 20},
                           {61500, "nodata", 30, 20},  {62101, "nodata", 40, 40}, {62200, "nodata", 100, 100}};
    for (const Step &rs : aoLong) {
        g_lNowMs = rs.lAtMs;
        ro.slSetChCalcProgress(rs.pszName, rs.dwProgress);
        QVERIFY2(tree().lProgressMarker(row(rs.pszName)) == rs.lMarker,
                 qPrintable(QString("%1 at %2 ms").arg(rs.dwProgress).arg(rs.lAtMs)));
    }
    // Another channel of this name reports: the time of the name counts.
    QVX_FileAIChannel oSameName(0);
    oSameName.vSetName("nodata");
    g_lNowMs = 63500;
    ro.slSetChCalcProgress(oSameName.sGetName(), 70);
    QCOMPARE(tree().lProgressMarker(row("nodata")), 70);

    poSettings->m_lMinTimeToShowCalcProgress = -1;
    g_lNowMs = 70000;
    ro.slSetChCalcProgress("digfile", 10);
    g_lNowMs = 900000;
    ro.slSetChCalcProgress("digfile", 99);
    QCOMPARE(tree().lProgressMarker(row("digfile")), 100);
    QVERIFY(row("digfile")->background(0).texture().isNull());
    row("digfile")->vSetValid(false);
    ro.slSetChCalcProgress("digfile", 100);
    QVERIFY(row("digfile")->bValid);
}

// The eight flags (true for a missing row), the widths (0 for hidden
// columns), the expansion lists and the file nodes.
void QvxDlgChannelsTest::viewStateTaken()
{
    QVX_DlgChannelList &ro = tree();
    ro.poItemDIGroup->setExpanded(false);
    ro.vpoAICardItems.front()->setExpanded(false);
    ro.slShowInputOffset(false);
    ro.slShowInputRange(true);
    ro.setColumnWidth(8, 77);
    const ChannelDialogState o = m_poPage->oGetDialogState();
    QVERIFY(o.bAIGroupExpanded && !o.bDIGroupExpanded && o.bImportGroupExpanded);
    // "Calculation" exists hidden and collapsed; the nodes do not exist.
    QVERIFY(!o.bCalcGroupExpanded);
    QVERIFY(o.bFreqNodeExpanded && o.bHistoNodeExpanded && o.bTimeNodeExpanded && o.bDigitalNodeExpanded);
    QCOMPARE(o.lWidthChannels, 195);
    QCOMPARE(o.lWidthOffset, 0);
    QCOMPARE(o.lWidthRange, 77);
    QCOMPARE(o.vbAICardExpanded, std::vector<bool>{false});
    QCOMPARE(o.vbAIChannelExpanded.size(), ro.vpoAIChannelItems.size());
    QCOMPARE(o.vbDICardExpanded.size(), ro.vpoDICardItems.size());
    QCOMPARE(o.vbDIChannelExpanded.size(), ro.vpoDIChannelItems.size());
    QVERIFY(o.vbBusExpanded.empty());
    QCOMPARE(o.oFileNodeExpanded.keys(), ro.oFileNodes.keys());
}

// Width 0 hides with the default width and unchecks the toggle; a width
// for a hidden column leaves it hidden; lists apply as far as both go;
// bus rows keep their state.
void QvxDlgChannelsTest::viewStateApplied()
{
    QVX_DlgChannelList &ro = tree();
    QVX_DigitalBus oBus(901);
    oBus.vSetName("bus");
    oBus.m_voDevDIChannels = {m_poFix->ch("adi0")->poToDevDIChannel()};
    m_poPage->slAddDigitalBus(&oBus);
    Item *poBus = ro.vpoBusItems.front();
    poBus->setExpanded(true);
    ro.slShowInputOffset(true);
    ro.poActShowOffset->setChecked(true);
    ro.slShowInputThreshold(false);

    ChannelDialogState o = m_poPage->oGetDialogState();
    o.bAIGroupExpanded = false;
    o.lWidthOffset = 0;
    o.lWidthThreshold = 90;
    o.lWidthChannels = 240;
    o.vbAICardExpanded = {false, true, true};  // longer than the rows
    o.vbDIChannelExpanded = {true};              // shorter
    o.vbBusExpanded = {false};
    const QString sNode = ro.oFileNodes.firstKey();
    o.oFileNodeExpanded[sNode] = false;
    o.oFileNodeExpanded["/nowhere/none.qvxdat"] = false;
    m_poPage->vSetDialogState(o);

    QVERIFY(!ro.poItemAIGroup->isExpanded());
    QVERIFY(ro.isColumnHidden(9));
    QVERIFY(!ro.poActShowOffset->isChecked());
    ro.slShowInputOffset(true);
    QCOMPARE(ro.columnWidth(9), 60);
    QVERIFY(ro.isColumnHidden(11));
    ro.slShowInputThreshold(true);
    QCOMPARE(ro.columnWidth(11), 90);
    QCOMPARE(ro.columnWidth(0), 240);
    QVERIFY(!ro.vpoAICardItems.front()->isExpanded());
    QVERIFY(ro.vpoDIChannelItems.front()->isExpanded());
    QVERIFY(!ro.oFileNodes.value(sNode)->isExpanded());
    QVERIFY(poBus->isExpanded());
    std::vector<QVX_Channel *> vpo{&oBus};
    ro.vRemoveChannels(&vpo, false);
}

// A file in the open project's import folder is stored relative to it and
// found again after the project folder moved; one outside keeps its path.
void QvxDlgChannelsTest::projectImportsMove()
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    m_poProject = std::make_unique<QVX_Project>();
    m_poProject->oGetData().bOpen = true;
    m_poProject->oGetData().sFilePath = "/work area/P1/P1.qvxprj";
    poSettings->vSetProject(m_poProject.get());
    m_poPage->slClear();
    poAddFileChannel("inside", "/work area/P1/import/sub/run.qvxdat");
    poAddFileChannel("outside", "/elsewhere/P1/import/run.qvxdat");
    tree().oFileNodes.value("/work area/P1/import/sub/run.qvxdat")->setExpanded(false);
    const ChannelDialogState o = m_poPage->oGetDialogState();
    QCOMPARE(o.oFileNodeExpanded.keys(),
             (QStringList{"/elsewhere/P1/import/run.qvxdat", "QVX_PRJ_IMPORT_DIR/sub/run.qvxdat"}));
    QCOMPARE(o.oFileNodeExpanded.value("QVX_PRJ_IMPORT_DIR/sub/run.qvxdat"), false);

    m_poProject->oGetData().sFilePath = "/moved/P1b/P1.qvxprj";
    m_poPage->slClear();
    poAddFileChannel("inside", "/moved/P1b/import/sub/run.qvxdat");
    Item *poNode = tree().oFileNodes.value("/moved/P1b/import/sub/run.qvxdat");
    QVERIFY(poNode && poNode->isExpanded());
    m_poPage->vSetDialogState(o);
    QVERIFY(!poNode->isExpanded());

    // Without a project, paths stay as they are.
    m_poProject->oGetData().bOpen = false;
    QVERIFY(m_poPage->oGetDialogState().oFileNodeExpanded.contains("/moved/P1b/import/sub/run.qvxdat"));
}

// A negative width keeps the column; 100 000 list entries and file entries
// apply as far as the rows go, without harm.
void QvxDlgChannelsTest::damagedRecord()
{
    QVX_DlgChannelList &ro = tree();
    ro.slShowInputRange(true);
    ro.setColumnWidth(8, 70);
    ChannelDialogState o = m_poPage->oGetDialogState();
    o.lWidthRange = -5;
    o.lWidthChannels = -1;
    o.vbAIChannelExpanded.assign(100000, true);
    o.vbAICardExpanded.assign(100000, false);
    for (int i = 0; i < 100000; ++i)
        o.oFileNodeExpanded.insert(QString("/f/%1").arg(i), false);
    m_poPage->vSetDialogState(o);
    QVERIFY(!ro.isColumnHidden(8));
    QCOMPARE(ro.columnWidth(8), 70);
    QCOMPARE(ro.columnWidth(0), 195);
    QVERIFY(ro.poActShowRange->isChecked());
    QVERIFY(!ro.vpoAICardItems.front()->isExpanded());
}

QTEST_MAIN(QvxDlgChannelsTest)
#include "qvxdlgchannels_test.moc"
