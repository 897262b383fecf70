// SPDX-License-Identifier: GPL-3.0-or-later
// Rows of the input channel tree: card channels of hand-built cards (paths,
// ranges, capabilities, user names, linked copies per acquisition mode),
// digital lines, imported file channels of plain, split and read-only
// records, channels of a project, calculated and averaged channels, the
// add-to-displays requests, and the deletion of digital buses (lines back
// to their places, a calculated bus's lines and job, a job that never
// stops).
#include <QAction>
#include <QActionGroup>
#include <QHeaderView>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

#include "settings/devices/qvx_avfileaichannel.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "calculation/jobs/qvx_jobconvertanalogtodigital.h"
#include "project/qvx_project.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "qvxe_source/qvxe_krvm_regs.h"
#include "qvxe_source/qvxe_structs.h"

namespace {

using Item = QVX_TreeChannelItem;

// The cast is unchecked: it holds because rows of this tree are of type Item. An index past the
// last child makes QTreeWidgetItem::child return null, so callers that dereference the result
// first compare the child count or the list of child texts.
Item *child(QTreeWidgetItem *po, int i) { return static_cast<Item *>(po->child(i)); }

// Lists direct children in the order shown, hidden ones included, so a check of visibility has to
// ask the row itself. The parent must not be null.
QStringList lsChildren(const QTreeWidgetItem *po)
{
    QStringList ls;
    for (int i = 0; i < po->childCount(); ++i)
        ls << po->child(i)->text(0);
    return ls;
}

// Skips hidden groups, so comparing the result with a full list also proves that the groups
// missing from it are hidden.
QStringList lsVisibleTop(const QTreeWidget &ro)
{
    QStringList ls;
    for (int i = 0; i < ro.topLevelItemCount(); ++i)
        if (!ro.topLevelItem(i)->isHidden())
            ls << ro.topLevelItem(i)->text(0);
    return ls;
}

// Path 0: 50 ohm and offset, ranges 200, 1000, 10000 mV. Path 1 (when
// asked for): differential and the digital-bits feature, 1000 and 10000 mV.
ST_QVXE_AIINFO stInfo(uint32_t dwPaths)
{
    ST_QVXE_AIINFO st;
    std::memset(&st, 0, sizeof st);
    st.dwIResolution = 16;
    st.dwMaxADCValue = 32767;
    // This count alone decides whether path 1 exists for the channel; its entry in astPath is
    // filled below in either case.
    st.dwInputPaths = dwPaths;
    const int32_t alRanges0[] = {200, 1000, 10000};
    st.astPath[0].dwIRangeCount = 3;
    for (int i = 0; i < 3; ++i) {
        st.astPath[0].alIRangeMin[i] = -alRanges0[i];
        st.astPath[0].alIRangeMax[i] = alRanges0[i];
        // The offset limits are a thousand times the range limits: for the range of 1000 the
        // offset runs from -1000000 to 1000000 in steps of 1000.
        st.astPath[0].alOffsetMax[i] = alRanges0[i] * 1000;
        st.astPath[0].alOffsetMin[i] = -alRanges0[i] * 1000;
        st.astPath[0].alOffsetStep[i] = 1000;
    }
    st.astPath[0].dwFlags = KRVM_AI_TERM | 0x10;
    st.astPath[1].dwIRangeCount = 2;
    st.astPath[1].alIRangeMin[0] = -1000;
    st.astPath[1].alIRangeMax[0] = 1000;
    st.astPath[1].alIRangeMin[1] = -10000;
    st.astPath[1].alIRangeMax[1] = 10000;
    st.astPath[1].dwFlags = 0x4 | 0x10000000;
    return st;
}

}  // namespace

// Every test starts from a new settings instance, two cards without channels and an empty tree.
// The helpers build channels and records that the fixture owns; rows, settings and channels hold
// plain pointers to them, so the order in cleanup matters when a test or a member is added.
class QvxDlgChannelListRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void analogCardRows();
    void rangeAndPathActions();
    void linkedCopyRows_data();
    void linkedCopyRows();
    void digitalCardRows();
    void importedFileRows();
    void calculatedAndAveragedRows();
    void addToDisplaysRequests();
    void pageAddsAndRemoves();
    void deleteCardLineBus();
    void deleteCalculatedBus();
    void deleteBusWithStuckJob();

private:
    QVX_DevAIChannel *poAI(int i, uint32_t dwPaths = 1);
    QVX_DevDIChannel *poDI(int i, uint32_t dwFeatures);
    // Takes ownership of the channel passed in and hands the same pointer back as the base type. A
    // test that needs the derived type, such as an averaged channel, keeps its own pointer.
    QVX_FileChannel *poFile(QVX_FileChannel *po, const QString &sName, QVX_File *poRecord, int lIndex,
                            bool bImported);
    QVX_File *poRecord(const QString &sPath, uint32_t dwFlags);
    // Unlike channels and records, the bus is not kept by the fixture: each caller passes it to
    // vAddDigitalBus of the settings.
    QVX_DigitalBus *poBus(const QString &sName);

    QVX_Settings *m_poSettings = nullptr;
    std::unique_ptr<QVX_DlgChannelList> m_poTree;
    std::unique_ptr<QVX_Device> m_poAnalog, m_poDigital;
    // Card and file channels are held together by their QObject base, whose virtual destructor
    // deletes each of them as its real type.
    std::vector<std::unique_ptr<QObject>> m_vpoOwned;
    // Holding the records by pointer keeps the addresses returned by poRecord valid when the
    // vector grows.
    std::vector<std::unique_ptr<QVX_File>> m_vpoRecords;
};

void QvxDlgChannelListRowsTest::init()
{
    // The settings are a single shared instance, so buses, channels, mode and project of an
    // earlier test would otherwise still be there.
    QVX_Settings::vDeleteInstance();
    m_poSettings = QVX_Settings::poGetInstance();
    // Mode 1 is the "Standard Single" of linkedCopyRows_data, in which the rows of linked copies
    // stay hidden.
    m_poSettings->poGetSettingMode()->dwMode = 1;
    m_poAnalog = std::make_unique<QVX_Device>();
    m_poAnalog->m_sTypeName = "Quaz.4440-x8";
    // Type name and serial number make up the name that the card's row shows while the card has no
    // name of its own: "Quaz.4440-x8 SN5000".
    m_poAnalog->m_sSerialNumber = "5000";
    m_poAnalog->m_dwType = 0x074440;
    m_poDigital = std::make_unique<QVX_Device>();
    m_poDigital->m_sTypeName = "Quaz.7510-x8";
    m_poDigital->m_sSerialNumber = "6000";
    m_poDigital->m_dwType = 0x077510;
    // No calculation control is given here. A test that needs one replaces this tree, as
    // deleteCalculatedBus does.
    m_poTree = std::make_unique<QVX_DlgChannelList>(m_poSettings, nullptr);
}

void QvxDlgChannelListRowsTest::cleanup()
{
    // The tree goes first because its rows point to channels and cards. Channels go before the
    // records and cards they refer to. The settings go before the records too, since file channels
    // registered there, such as "bit2" in deleteCalculatedBus, still point to a record of
    // m_vpoRecords.
    m_poTree.reset();
    m_vpoOwned.clear();
    QVX_Settings::vDeleteInstance();
    m_vpoRecords.clear();
    m_poAnalog.reset();
    m_poDigital.reset();
}

QVX_DevAIChannel *QvxDlgChannelListRowsTest::poAI(int i, uint32_t dwPaths)
{
    // The number serves as channel id and in the name, so row i can be checked against lChannelId
    // i.
    auto *po = new QVX_DevAIChannel(i);
    m_vpoOwned.emplace_back(po);
    po->vSetDevice(m_poAnalog.get());
    po->vSetInfo(stInfo(dwPaths));
    // Index 1 picks the second range of the path. On path 0, with 200, 1000 and 10000 mV, that is
    // 1000 mV, which the range column shows as "± 1.00 V".
    po->vSetRange(1);
    po->vSetName(QString("AI-Ch%1").arg(i));
    return po;
}

QVX_DevDIChannel *QvxDlgChannelListRowsTest::poDI(int i, uint32_t dwFeatures)
{
    auto *po = new QVX_DevDIChannel(100 + i);
    m_vpoOwned.emplace_back(po);
    po->vSetDevice(m_poDigital.get());
    po->vSetFeatures(dwFeatures);
    // The number is padded to two digits: 2 gives "DI-Ch02" and 15 gives "DI-Ch15", the names the
    // tests compare with.
    po->vSetName(QString("DI-Ch%1").arg(i, 2, 10, QChar('0')));
    return po;
}

QVX_File *QvxDlgChannelListRowsTest::poRecord(const QString &sPath, uint32_t dwFlags)
{
    // The size is read before the new record is stored, so the first record gets number 1, the
    // second 2.
    m_vpoRecords.emplace_back(new QVX_File(int(m_vpoRecords.size()) + 1, sPath, 1));
    ST_QVXE_FILEINFO st;
    // With the rest of the structure zeroed, the flags are the only file information in which two
    // records differ.
    std::memset(&st, 0, sizeof st);
    st.FileFlags = dwFlags;
    m_vpoRecords.back()->vSetFileInfo(st);
    return m_vpoRecords.back().get();
}

// Sets everything the tree looks at for an ordinary file channel. The x axis type, the average
// count and the request for the displays are left to the test, which has to set them before
// vAddChannel, because the row is placed and filled while it is added.
QVX_FileChannel *QvxDlgChannelListRowsTest::poFile(QVX_FileChannel *po, const QString &sName, QVX_File *poRecordIn,
                                                   int lIndex, bool bImported)
{
    m_vpoOwned.emplace_back(po);
    po->vSetName(sName);
    po->vSetFile(poRecordIn);
    po->vSetIndexInFile(lIndex);
    po->vSetImported(bImported);
    // Shows up in the row's tooltip as "Source: test".
    po->vSetSourceText("test");
    return po;
}

void QvxDlgChannelListRowsTest::analogCardRows()
{
    QVX_DlgChannelList &ro = *m_poTree;
    std::vector<QVX_DevAIChannel *> vpo{poAI(0), poAI(1), poAI(2), poAI(3)};
    // Channel 1 differs in its enable state and channel 2 in its colour, so a row that took a
    // fixed value or that of its neighbour would fail the loop below.
    vpo[1]->vSetEnabled(false);
    vpo[2]->vSetColor(Qt::magenta);
    for (QVX_DevAIChannel *po : vpo)
        ro.vAddChannel(po);
    QCOMPARE(lsVisibleTop(ro), QStringList{"Analog Input"});
    QVERIFY(ro.poItemAIGroup->isExpanded());
    QCOMPARE(ro.vpoAICardItems.size(), size_t(1));
    Item *poCard = ro.vpoAICardItems[0];
    QCOMPARE(poCard->text(0), QString("Quaz.4440-x8 SN5000"));
    QCOMPARE(poCard->poDevice, m_poAnalog.get());
    QVERIFY(poCard->isExpanded());
    QCOMPARE(lsChildren(poCard), (QStringList{"AI-Ch0", "AI-Ch1", "AI-Ch2", "AI-Ch3"}));
    for (int i = 0; i < 4; ++i) {
        Item *poRow = child(poCard, i);
        QCOMPARE(poRow->lType, int(TREEITEM_AI_CHANNEL));
        QCOMPARE(poRow->lChannelId, i);
        QCOMPARE(poRow->poChannel, vpo[i]);
        // Where the expected value comes from the channel's own getter, the check is that the row
        // carries the text of its own channel in the right column. The literals for path and range
        // check the wording as well.
        QCOMPARE(poRow->oColor, vpo[i]->oGetColor());
        QCOMPARE(poRow->toolTip(0), vpo[i]->sGetToolTip());
        QCOMPARE(poRow->bChEnabled, i != 1);
        // Column 3 holds the short form; the menu action for the same path reads "Buffered". The
        // text is there although the column is hidden as long as the card has one path.
        QCOMPARE(poRow->text(3), QString("Buf."));
        QCOMPARE(poRow->text(4), vpo[i]->sGetTermText());
        QCOMPARE(poRow->text(5), vpo[i]->sGetInputTypeText());
        QCOMPARE(poRow->text(6), vpo[i]->sGetCouplingText());
        QCOMPARE(poRow->text(7), vpo[i]->sGetFilterText());
        QCOMPARE(poRow->text(8), QString::fromUtf8("± 1.00 V"));
        QCOMPARE(poRow->text(9), vpo[i]->sGetOffsetText());
        QCOMPARE(poRow->text(10), vpo[i]->sGetDigitalBitsText());
    }
    QCOMPARE(child(poCard, 2)->oColor, QColor(Qt::magenta));
    // State 2 belongs to a disabled channel.
    QCOMPARE(child(poCard, 1)->lState, 2);
    // One path with termination and offset: Term, Range and Offset shown.
    QList<int> lShown;
    for (int i = 0; i < 12; ++i)
        if (!ro.isColumnHidden(i))
            lShown << i;
    QCOMPARE(lShown, (QList<int>{0, 1, 4, 8, 9}));

    // A second card with a user name shows the name; the lookup name stays.
    QVX_Device oNamed;
    oNamed.m_sTypeName = "Quaz.4440-x8";
    oNamed.m_sSerialNumber = "5001";
    oNamed.m_sName = "Left rack";
    QVX_DevAIChannel *poOther = poAI(4, 2);
    // poAI has already put the channel on the first card. Card and path have to be changed before
    // the channel is added, since the tree picks the card's row and fills the texts at that
    // moment.
    poOther->vSetDevice(&oNamed);
    poOther->vSetPath(1);
    ro.vAddChannel(poOther);
    QCOMPARE(ro.vpoAICardItems.size(), size_t(2));
    QCOMPARE(ro.vpoAICardItems[1]->text(0), QString("Left rack"));
    QCOMPARE(ro.vpoAICardItems[1]->sDevName, QString("Quaz.4440-x8 SN5001"));
    QCOMPARE(ro.poFindCardItem(true, "Quaz.4440-x8 SN5001"), ro.vpoAICardItems[1]);
    // Two paths, path 1 differential with digital bits: Path, Type and Digital
    // bits come; Term stays shown although this path has none.
    QVERIFY(!ro.isColumnHidden(3) && !ro.isColumnHidden(5) && !ro.isColumnHidden(10) && !ro.isColumnHidden(4));
    QCOMPARE(ro.vpoAICardItems[1]->child(0)->text(3), QString("HF"));
    // The last channel added decides on the digital bits column.
    ro.vAddChannel(poAI(5));
    // Channel 5 has path 0 alone, without the digital bits, so column 10 goes although the row of
    // channel 4 is still in the tree.
    QVERIFY(ro.isColumnHidden(10));
    // The path column follows another rule: once a channel with two paths has shown it, a later
    // channel with one path does not hide it again.
    QVERIFY(!ro.isColumnHidden(3));
    // A second channel of the first card joins its row.
    QCOMPARE(ro.vpoAICardItems.size(), size_t(2));
    // Channels 0 to 3 and 5; channel 4 sits on the second card.
    QCOMPARE(ro.vpoAICardItems[0]->childCount(), 5);
}

void QvxDlgChannelListRowsTest::rangeAndPathActions()
{
    QVX_DlgChannelList &ro = *m_poTree;
    ro.vAddChannel(poAI(0));
    QStringList ls;
    // The range actions are looked up by their limit in mV, as value(200) further down does, while
    // the path actions are looked up by path index.
    for (QAction *po : ro.oRangeActions)
        ls << po->text();
    QCOMPARE(ls, (QStringList{QString::fromUtf8("± 200 mV"), QString::fromUtf8("± 1.00 V"),
                              QString::fromUtf8("± 10.0 V")}));
    QCOMPARE(ro.poGrpAIRange->actions().size(), 3);
    // A second channel with the same three ranges shares the existing actions. Three more in the
    // group would put each range into the menu twice.
    ro.vAddChannel(poAI(1));
    QCOMPARE(ro.oRangeActions.size(), 3);
    QCOMPARE(ro.poGrpAIRange->actions().size(), 3);
    QCOMPARE(ro.oPathActions.size(), 1);
    QCOMPARE(ro.oPathActions.value(0)->text(), QString("Buffered"));
    // Two paths: each channel builds its path actions anew; the group holds
    // only the newest.
    ro.vAddChannel(poAI(2, 2));
    QCOMPARE(ro.oPathActions.size(), 2);
    QCOMPARE(ro.oPathActions.value(1)->text(), QString("HF"));
    QVERIFY(ro.oPathActions.value(1)->isCheckable());
    // Actions left over from the two channels with one path would raise this count above 2.
    QCOMPARE(ro.poGrpAIPath->actions().size(), 2);
    ro.oRangeActions.value(200)->setChecked(true);
    ro.poActAIAC->setChecked(true);
    // Three kinds of setting are checked so that the reach of vUncheckAIActions shows: it clears
    // the range and the coupling and leaves the digital bits as they are.
    ro.oDigiBitsActions.value(2)->setChecked(true);
    ro.vUncheckAIActions();
    QVERIFY(!ro.oRangeActions.value(200)->isChecked());
    QVERIFY(!ro.poActAIAC->isChecked());
    QVERIFY(ro.oDigiBitsActions.value(2)->isChecked());
}

void QvxDlgChannelListRowsTest::linkedCopyRows_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("shown");
    // The modes without a shown copy include one Standard and one FIFO mode. A tree that always
    // showed the copy, or showed it for FIFO in general, would fail one of the rows.
    QTest::newRow("Standard Single") << 1u << false;
    QTest::newRow("Standard ABA") << 0x8u << true;
    QTest::newRow("FIFO ABA") << 0x80u << true;
    QTest::newRow("FIFO Single Monitor") << 0x2000000u << true;
    QTest::newRow("FIFO Single") << 0x10u << false;
}

void QvxDlgChannelListRowsTest::linkedCopyRows()
{
    QFETCH(uint, mode);
    QFETCH(bool, shown);
    // The mode is set before the channels are added, because the copy's row gets its visibility
    // while it is created; no refresh follows in this test.
    m_poSettings->poGetSettingMode()->dwMode = mode;
    QVX_DevAIChannel *poMain = poAI(0);
    // The copy is made before the link is set, so it does not itself carry a linked copy.
    auto *poCopy = new QVX_DevAIChannel(*poMain);
    m_vpoOwned.emplace_back(poCopy);
    poCopy->vSetIsLinkedCopy(true);
    // An id other than the main channel's 0 shows that the child row takes its id from the copy.
    poCopy->vSetChID(40);
    poMain->vSetLinkedCopy(poCopy);
    poMain->vSetName("AI-Ch0");
    poMain->vSetEnabled(true);
    QVX_DlgChannelList &ro = *m_poTree;
    ro.vAddChannel(poCopy);  // a copy alone adds nothing
    QVERIFY(ro.vpoAIChannelItems.empty());
    ro.vAddChannel(poMain);
    // Both rows are listed, the main one first; the row of the copy exists in every mode and is
    // merely hidden where the mode has no use for it.
    QCOMPARE(ro.vpoAIChannelItems.size(), size_t(2));
    Item *poRow = ro.vpoAIChannelItems[0];
    QCOMPARE(poRow->childCount(), 1);
    Item *poLinked = child(poRow, 0);
    QCOMPARE(poLinked->poChannel, poCopy);
    QCOMPARE(poLinked->lChannelId, 40);
    QCOMPARE(poLinked->text(0), poCopy->sGetName());
    QVERIFY(poLinked->bChEnabled);
    QCOMPARE(poLinked->isHidden(), !shown);
}

void QvxDlgChannelListRowsTest::digitalCardRows()
{
    QVX_DlgChannelList &ro = *m_poTree;
    ro.vAddChannel(poAI(0));
    for (int i = 0; i < 16; ++i)
        ro.vAddChannel(poDI(i, i == 0 ? 0 : KRVM_DI_PROGTHRESHOLD));
    QCOMPARE(lsVisibleTop(ro), (QStringList{"Analog Input", "Digital Input"}));
    QCOMPARE(ro.indexOfTopLevelItem(ro.poItemDIGroup), 1);
    QCOMPARE(ro.vpoDICardItems.size(), size_t(1));
    Item *poCard = ro.vpoDICardItems[0];
    QCOMPARE(poCard->text(0), QString("Quaz.7510-x8 SN6000"));
    QCOMPARE(poCard->childCount(), 16);
    QCOMPARE(child(poCard, 15)->text(0), QString("DI-Ch15"));
    QCOMPARE(child(poCard, 15)->lType, int(TREEITEM_DI_CHANNEL));
    QCOMPARE(child(poCard, 3)->text(11), static_cast<QVX_DevDIChannel *>(child(poCard, 3)->poChannel)->sGetThresholdText());
    QCOMPARE(ro.vpoDIChannelItems.size(), size_t(16));
    QVERIFY(!ro.isColumnHidden(11));
    QVERIFY(ro.isColumnHidden(4) == false);  // the analog card's termination
    // Termination of a line brings the Term column even without analog rows.
    m_poTree = std::make_unique<QVX_DlgChannelList>(m_poSettings, nullptr);
    // The reference ro named the tree that has just been replaced, so the checks from here on have
    // to go through m_poTree. The new tree has no analog rows, which leaves the line as the one
    // reason for the Term column.
    m_poTree->vAddChannel(poDI(20, KRVM_DI_TERM));
    QVERIFY(!m_poTree->isColumnHidden(4));
    QVERIFY(m_poTree->isColumnHidden(11));
    QCOMPARE(lsVisibleTop(*m_poTree), QStringList{"Digital Input"});
}

void QvxDlgChannelListRowsTest::importedFileRows()
{
    QVX_DlgChannelList &ro = *m_poTree;
    // The directory name contains a space. The node shows the file name alone, while the tooltip
    // and the key in oFileNodes use the full path.
    QVX_File *poPlain = poRecord("/data/run 1/plain.qvxdat", 0);
    QVX_File *poSplit = poRecord("/data/split.qvxdat", QVXE_FILEFLAG_SPLIT);
    // This record comes from the file storage of the settings and therefore does not enter
    // m_vpoRecords.
    QVX_File *poLocked = m_poSettings->poGetFileStorage("/data/locked.qvxdat", QVX_File::kFormatNative);
    ST_QVXE_FILEINFO st;
    std::memset(&st, 0, sizeof st);
    st.FileFlags = QVXE_FILEFLAG_READONLY;
    poLocked->vSetFileInfo(st);
    QVX_FileChannel *poZeta = poFile(new QVX_FileAIChannel(10), "zeta", poPlain, 0, true);
    // Set before the channel is added, and on this channel alone: the row of "zeta" must come out
    // valid and that of "alpha" not.
    poZeta->vSetDataValid(true, false);
    ro.vAddChannel(poZeta);
    ro.vAddChannel(poFile(new QVX_FileAIChannel(11), "alpha", poPlain, 1, true));
    ro.vAddChannel(poFile(new QVX_FileDIChannel(12), "line", poPlain, 2, true));
    ro.vAddChannel(poFile(new QVX_FileAIChannel(13), "part", poSplit, 0, true));
    ro.vAddChannel(poFile(new QVX_FileAIChannel(14), "ro", poLocked, 0, true));
    QCOMPARE(lsVisibleTop(ro), QStringList{"Import"});
    QCOMPARE(ro.oFileNodes.size(), 3);
    Item *poNode = ro.oFileNodes.value("/data/run 1/plain.qvxdat");
    QVERIFY(poNode);
    QCOMPARE(poNode->text(0), QString("plain.qvxdat"));
    QCOMPARE(poNode->toolTip(0), QString("/data/run 1/plain.qvxdat"));
    QCOMPARE(poNode->lType, int(TREEITEM_FILE_NODE));
    // Sorted by index within the file, not by name.
    QCOMPARE(lsChildren(poNode), (QStringList{"zeta", "alpha", "line"}));
    QCOMPARE(child(poNode, 2)->lType, int(TREEITEM_FILE_DI_CHANNEL));
    QCOMPARE(child(poNode, 0)->toolTip(0), QString("Source: test"));
    // File lines share this list with the lines of cards; the analog file channels are kept in the
    // other one.
    QCOMPARE(ro.vpoDIChannelItems.size(), size_t(1));
    Item *poSplitNode = ro.oFileNodes.value("/data/split.qvxdat");
    QCOMPARE(poSplitNode->lType, int(TREEITEM_SPLITFILE_NODE));
    QCOMPARE(poSplitNode->toolTip(0), QString("Splitfile: /data/split.qvxdat"));
    QVERIFY(poSplitNode->icon(1).isNull());
    Item *poLockedNode = ro.oFileNodes.value("/data/locked.qvxdat");
    QVERIFY(!poLockedNode->icon(1).isNull());
    QCOMPARE(poLockedNode->toolTip(1),
             QString("File is read-only. Some features will not be available for channels from this file."));
    // The channel is imported, but without an open project there is nothing it could be foreign
    // to.
    QVERIFY(!child(poNode, 0)->bReference);
    QVERIFY(child(poNode, 0)->bValid);
    QVERIFY(!child(poNode, 1)->bValid);
    // A record the user opened marks its channels as imported even when the
    // channels carry no mark of their own.
    QVX_File *poOpened = poRecord("/data/opened.qvxdat", 0);
    poOpened->vSetImported(true);
    ro.vAddChannel(poFile(new QVX_FileAIChannel(17), "opened", poOpened, 0, false));
    Item *poOpenedNode = ro.oFileNodes.value("/data/opened.qvxdat");
    QVERIFY(poOpenedNode);
    QCOMPARE(lsChildren(poOpenedNode), QStringList{"opened"});

    // With a project open, an imported channel that is not part of it is a
    // reference.
    QVX_Project oProject;
    oProject.vSetCreating(true);
    m_poSettings->vSetProject(&oProject);
    QVX_FileChannel *poForeign = poFile(new QVX_FileAIChannel(15), "foreign", poPlain, 3, true);
    QVX_FileChannel *poOwn = poFile(new QVX_FileDIChannel(16), "own", poPlain, 4, true);
    poOwn->vSetPartOfProject(true);
    ro.vAddChannel(poForeign);
    ro.vAddChannel(poOwn);
    // The project is a local object, so the settings have to let go of it before the test returns.
    // The rows were marked when they were added, which is why the checks below still hold without
    // a project.
    m_poSettings->vSetProject(nullptr);
    QVERIFY(ro.poFindRow(poForeign)->bReference);
    QVERIFY(!ro.poFindRow(poOwn)->bReference);
}

void QvxDlgChannelListRowsTest::calculatedAndAveragedRows()
{
    QVX_DlgChannelList &ro = *m_poTree;
    QVX_File *poResult = poRecord("/calc/results.qvxdat", 0);
    // Added first and also first by name, yet second in the expected list: of the two time
    // channels "z time" has index 1 and "b time" index 2, so neither the order of adding nor the
    // alphabet can pass for the index order.
    QVX_FileChannel *poTime2 = poFile(new QVX_FileAIChannel(20), "b time", poResult, 2, false);
    QVX_FileChannel *poTime1 = poFile(new QVX_FileAIChannel(21), "z time", poResult, 1, false);
    QVX_FileChannel *poFFT = poFile(new QVX_FileAIChannel(22), "fft", poResult, 0, false);
    poFFT->vSetXAxisType(QVX_FileChannel::kXAxisFrequency);
    QVX_FileChannel *poHist = poFile(new QVX_FileAIChannel(23), "hist", poResult, 3, false);
    poHist->vSetXAxisType(QVX_FileChannel::kXAxisValue);
    QVX_FileChannel *poOdd = poFile(new QVX_FileAIChannel(24), "odd", poResult, 4, false);
    poOdd->vSetXAxisType(7);
    QVX_FileChannel *poDig = poFile(new QVX_FileDIChannel(25), "dig", poResult, 5, false);
    for (QVX_FileChannel *po : {poTime2, poTime1, poFFT, poHist, poOdd, poDig})
        ro.vAddChannel(po);
    QCOMPARE(lsVisibleTop(ro), QStringList{"Calculation"});
    // The domain nodes stand in alphabetical order, although the time channels were added first
    // and the digital one last. The unknown domain 7 gets no node.
    QCOMPARE(lsChildren(ro.poItemCalcGroup), (QStringList{"Digital", "Frequency domain", "Histogram", "Time domain"}));
    QCOMPARE(lsChildren(ro.poItemTimeNode), (QStringList{"z time", "b time"}));
    QCOMPARE(ro.poFindRow(poFFT)->lType, int(TREEITEM_FFT_CHANNEL));
    QCOMPARE(ro.poFindRow(poFFT)->parent(), ro.poItemFreqNode);
    QCOMPARE(ro.poFindRow(poHist)->lType, int(TREEITEM_HISTOGRAM_CHANNEL));
    QCOMPARE(ro.poFindRow(poHist)->parent(), ro.poItemHistoNode);
    QCOMPARE(ro.poFindRow(poDig)->parent(), ro.poItemDigitalNode);
    QCOMPARE(ro.poItemTimeNode->lType, int(TREEITEM_TIME_NODE));
    QVERIFY(ro.poItemTimeNode->isExpanded());
    // A domain without a node: a row without a place, not shown, yet listed.
    Item *poOddRow = ro.poFindRow(poOdd);
    // QTreeWidget deletes the items placed in it. This row is outside it, so a clear that relied
    // on the widget alone would leave the row behind.
    QVERIFY(poOddRow && !poOddRow->treeWidget() && !poOddRow->parent());
    // Two time channels, the spectrum, the histogram and the odd one; the digital channel is in
    // the list of lines.
    QCOMPARE(ro.vpoAIChannelItems.size(), size_t(5));

    // An averaged spectrum: an FFT row under "Frequency domain" with its count.
    auto *poAvg = new QVX_AvFileAIChannel(26);
    poFile(poAvg, "avg fft", poResult, 6, false);
    // Domain and count are set before the channel is added, because the first decides on the node
    // and the second on the text "0 / 16", none of 16 averages done yet.
    poAvg->vSetXAxisType(QVX_FileChannel::kXAxisFrequency);
    poAvg->vSetNumAverages(16);
    QVERIFY(ro.isColumnHidden(2));
    ro.vAddChannel(poAvg);
    Item *poAvgRow = ro.poFindRow(poAvg);
    QCOMPARE(poAvgRow->parent(), ro.poItemFreqNode);
    QCOMPARE(poAvgRow->lType, int(TREEITEM_FFT_CHANNEL));
    QCOMPARE(poAvgRow->text(2), QString("0 / 16"));
    QVERIFY(!ro.isColumnHidden(2));
    QCOMPARE(ro.lNumAvgChannels, 1);
    // Another domain: straight under "Calculation".
    auto *poAvgOdd = new QVX_AvFileAIChannel(27);
    poFile(poAvgOdd, "avg odd", poResult, 7, false);
    poAvgOdd->vSetXAxisType(9);
    ro.vAddChannel(poAvgOdd);
    // A plain channel of an unknown domain got no place at all; an averaged one still gets a
    // visible row.
    QCOMPARE(ro.poFindRow(poAvgOdd)->parent(), ro.poItemCalcGroup);
    QCOMPARE(ro.poFindRow(poAvgOdd)->lType, int(TREEITEM_FILE_AI_CHANNEL));

    // The clear drops every row, the one without a place too, and rebuilds
    // the hidden groups.
    ro.vClear();
    QVERIFY(ro.vpoAIChannelItems.empty() && ro.vpoDIChannelItems.empty());
    QVERIFY(!ro.poFindRow(poOdd));
    QCOMPARE(ro.topLevelItemCount(), 4);
    QVERIFY(lsVisibleTop(ro).isEmpty());
    // Domain nodes are made when a channel needs them, so after a clear their pointers must be
    // null and not point to deleted rows.
    QVERIFY(!ro.poItemFreqNode);
}

void QvxDlgChannelListRowsTest::addToDisplaysRequests()
{
    QVX_DlgChannelList &ro = *m_poTree;
    QList<QVX_Channel *> lpoAnnounced;
    // A failing QCOMPARE inside the lambda leaves just the lambda, so the channel is recorded
    // before the check and the test goes on with the failure noted.
    connect(&ro, &QVX_DlgChannelList::sigAddChToDisplays, this,
            [&lpoAnnounced](std::vector<QVX_Channel *> *pv) { lpoAnnounced << pv->at(0); QCOMPARE(pv->size(), size_t(1)); });
    QVX_File *poResult = poRecord("/calc/r.qvxdat", 0);
    QVX_FileChannel *poDig = poFile(new QVX_FileDIChannel(30), "dig", poResult, 0, false);
    auto *poAvg = new QVX_AvFileAIChannel(31);
    poFile(poAvg, "avg", poResult, 1, false);
    QVX_FileChannel *poAnalog = poFile(new QVX_FileAIChannel(32), "analog", poResult, 2, false);
    QVX_FileChannel *poQuiet = poFile(new QVX_FileDIChannel(33), "quiet", poResult, 3, false);
    // The requests are set before adding, as the tree looks at them while it adds a channel. The
    // fourth channel has none and must stay unannounced.
    for (QVX_FileChannel *po : std::initializer_list<QVX_FileChannel *>{poDig, poAvg, poAnalog})
        po->vSetAddToDisplaysRequest(true);
    for (QVX_FileChannel *po : std::initializer_list<QVX_FileChannel *>{poDig, poAvg, poAnalog, poQuiet})
        ro.vAddChannel(po);
    QCOMPARE(lpoAnnounced, (QList<QVX_Channel *>{poDig, poAvg}));
    // The announcement uses the request up, so adding the same channel once more would find none.
    QVERIFY(!poDig->bGetAddToDisplaysRequest() && !poAvg->bGetAddToDisplaysRequest());
    QVERIFY(poAnalog->bGetAddToDisplaysRequest());  // analog file channels are not looked at
}

// The dock page forwards the settings' announcements: a channel added shows,
// the last channel of a file removed takes its file node along, hides
// "Import" and is announced to the displays; a clear leaves the empty groups.
void QvxDlgChannelListRowsTest::pageAddsAndRemoves()
{
    QVX_DlgChannels oPage(m_poSettings, nullptr);
    // The page builds a tree of its own, found by its object name; m_poTree plays no part in this
    // test. Renaming the object breaks the lookup.
    QVX_DlgChannelList *poTree = oPage.findChild<QVX_DlgChannelList *>("poChannelList");
    QVERIFY(poTree);
    QVX_File *poPlain = poRecord("/data/one.qvxdat", 0);
    QVX_FileChannel *poFirst = poFile(new QVX_FileAIChannel(40), "first", poPlain, 0, true);
    QVX_FileChannel *poSecond = poFile(new QVX_FileDIChannel(41), "second", poPlain, 1, true);
    oPage.slAddChannel(poFirst);
    oPage.slAddChannel(poSecond);
    QCOMPARE(lsVisibleTop(*poTree), QStringList{"Import"});
    QList<QVX_Channel *> lpoGone;
    connect(&oPage, &QVX_DlgChannels::sigRemoveChFromDisplays, this,
            [&lpoGone](std::vector<QVX_Channel *> *pv) { lpoGone.append(QList<QVX_Channel *>(pv->begin(), pv->end())); });
    oPage.slRemoveChannel(poFirst);
    QCOMPARE(lpoGone, QList<QVX_Channel *>{poFirst});
    QCOMPARE(lsChildren(poTree->oFileNodes.value("/data/one.qvxdat")), QStringList{"second"});
    oPage.slRemoveChannel(poSecond);
    QVERIFY(poTree->oFileNodes.isEmpty());
    QVERIFY(lsVisibleTop(*poTree).isEmpty());
    QVERIFY(!poTree->poFindRow(poSecond));
    // Removing a channel through the page takes away its row and not the object, which m_vpoOwned
    // still holds, so the same channel can be added again.
    oPage.slAddChannel(poFirst);
    oPage.slClear();
    QVERIFY(lsVisibleTop(*poTree).isEmpty());
    QVERIFY(poTree->vpoAIChannelItems.empty());
}

QVX_DigitalBus *QvxDlgChannelListRowsTest::poBus(const QString &sName)
{
    auto *po = new QVX_DigitalBus(0);
    po->vSetName(sName);
    return po;
}

// A bus of card lines that keeps its lines as children: the lines go back
// under their card, the bus row goes (also as the remembered current row),
// displays and then outputs let go of the bus, and the bus leaves the list.
void QvxDlgChannelListRowsTest::deleteCardLineBus()
{
    QVX_DlgChannelList &ro = *m_poTree;
    std::vector<QVX_DevDIChannel *> vpoLines;
    for (int i = 0; i < 4; ++i) {
        vpoLines.push_back(poDI(i, KRVM_DI_TERM));
        ro.vAddChannel(vpoLines.back());
    }
    QVX_DigitalBus *poCardBus = poBus("bus");
    // Has to be set before the bus is added to the tree, which then moves the rows of the lines
    // under the bus row.
    poCardBus->m_bSubordinate = true;
    poCardBus->m_voDevDIChannels = {vpoLines[2], vpoLines[0]};
    m_poSettings->vAddDigitalBus(poCardBus);
    ro.vAddDigitalBus(poCardBus);
    Item *poCard = ro.vpoDICardItems[0];
    QCOMPARE(lsChildren(poCard), (QStringList{"DI-Ch01", "DI-Ch03"}));
    Item *poBusRow = ro.vpoBusItems.at(0);
    QCOMPARE(poBusRow->parent(), ro.poItemDIGroup);
    QCOMPARE(lsChildren(poBusRow), (QStringList{"DI-Ch02", "DI-Ch00"}));
    QCOMPARE(poBusRow->toolTip(0), QString("[bus] :\nHexadecimal\nDI-Ch02 [LSB]\nDI-Ch00 [MSB]"));

    // Both signals write into one list, which makes their order relative to each other visible.
    // The name is read inside the slot, while the bus still exists.
    QStringList lsOrder;
    connect(&ro, &QVX_DlgChannelList::sigRemoveChFromDisplays, this,
            [&lsOrder](std::vector<QVX_Channel *> *pv) { lsOrder << "displays:" + pv->at(0)->sGetName(); });
    connect(&ro, &QVX_DlgChannelList::sigRemoveChFromOutput, this,
            [&lsOrder](std::vector<QVX_Channel *> *pv) { lsOrder << "outputs:" + pv->at(0)->sGetName(); });
    ro.poCurrentItem = poBusRow;
    ro.vpoSelBuses = {poCardBus};
    ro.slDeleteDigBuses();
    QCOMPARE(lsOrder, (QStringList{"displays:bus", "outputs:bus"}));
    QVERIFY(!ro.poCurrentItem);
    QVERIFY(ro.vpoBusItems.empty());
    // The lines return to their old places. Merely appended, they would stand behind "DI-Ch01" and
    // "DI-Ch03".
    QCOMPARE(lsChildren(poCard), (QStringList{"DI-Ch00", "DI-Ch01", "DI-Ch02", "DI-Ch03"}));
    QCOMPARE(ro.vpoDIChannelItems.size(), size_t(4));
    QCOMPARE(m_poSettings->dwGetNumDigitalBuses(), 0u);
    QVERIFY(ro.vpoSelBuses.empty());
}

// A calculated bus: its lines and its job go with it.
void QvxDlgChannelListRowsTest::deleteCalculatedBus()
{
    QVX_CalculationControl oCalc(nullptr, m_poSettings, nullptr);
    // The fixture's tree was built without a calculation control, so this test puts in one that
    // has it.
    m_poTree = std::make_unique<QVX_DlgChannelList>(m_poSettings, &oCalc);
    QVX_DlgChannelList &ro = *m_poTree;
    auto *poJob = new QVX_JobConvertAnalogToDigital("Convert", nullptr, 77, 1);
    // Becomes null by itself if the job is deleted, so the test can cope with a job that is
    // already gone as well as with one still waiting for removal.
    QPointer<QVX_CalcJob> poWatch(poJob);
    QVX_File *poResult = poRecord("/calc/bus.qvxdat", 0);
    std::vector<QVX_FileDIChannel *> vpoLines;
    QVX_FileChannel *poOther = nullptr;
    for (int i = 0; i < 3; ++i) {
        auto *poLine = new QVX_FileDIChannel(0);
        poLine->vSetName(QString("bit%1").arg(i));
        poLine->vSetFile(poResult);
        poLine->vSetIndexInFile(i);
        // Bits 0 and 1 are results of the job. Bit 2 lies in the same file and on the same bus but
        // has no producing job, so the deletion must spare it.
        if (i < 2) {
            poLine->vSetProducingJob(poJob);
            poJob->vAddResultChannel(poLine);
            vpoLines.push_back(poLine);
        } else {
            poOther = poLine;
        }
        // The lines are registered with the settings and not entered in m_vpoOwned, so the fixture
        // has no second claim on those that the deletion of the bus removes.
        m_poSettings->vAddFileChannel(poLine);
        ro.vAddChannel(poLine);
    }
    QVX_DigitalBus *poCalcBus = poBus("calc bus");
    poCalcBus->m_bSubordinate = true;
    poCalcBus->m_poProducingJob = poJob;
    // The cast is valid because the loop created poOther as a QVX_FileDIChannel and stored it
    // under the base type.
    poCalcBus->m_voFileDIChannels = {vpoLines[0], vpoLines[1], static_cast<QVX_FileDIChannel *>(poOther)};
    m_poSettings->vAddDigitalBus(poCalcBus);
    ro.vAddDigitalBus(poCalcBus);
    // A bus of calculated lines is placed in the "Digital" node, whereas a bus of card lines sits
    // directly in the digital input group.
    QCOMPARE(ro.vpoBusItems.at(0)->parent(), ro.poItemDigitalNode);
    QCOMPARE(lsChildren(ro.vpoBusItems.at(0)), (QStringList{"bit0", "bit1", "bit2"}));
    // Read beforehand, because the line itself must not be touched once the bus has been deleted.
    const int32_t lLineId = vpoLines[0]->lGetChID();

    // The signal passes a pointer to the sender's vector, so the contents are copied for use after
    // the call.
    QList<std::vector<QVX_Channel *>> lvDisplays;
    connect(&ro, &QVX_DlgChannelList::sigRemoveChFromDisplays, this,
            [&lvDisplays](std::vector<QVX_Channel *> *pv) { lvDisplays << *pv; });
    ro.vpoSelBuses = {poCalcBus};
    ro.slDeleteDigBuses();
    // The line of another job goes back under "Digital"; the bus's own lines
    // leave the displays and the channel list, and the job is on its way out.
    QCOMPARE(lsChildren(ro.poItemDigitalNode), QStringList{"bit2"});
    QCOMPARE(lvDisplays.size(), 2);
    QCOMPARE(lvDisplays.at(0).size(), size_t(1));
    QCOMPARE(lvDisplays.at(1).size(), size_t(2));
    QVERIFY(!m_poSettings->poGetChannelById(lLineId));
    QCOMPARE(m_poSettings->dwGetNumDigitalBuses(), 0u);
    QVERIFY(m_poSettings->poGetChannelByName("bit2"));
    if (poWatch) {
        QVERIFY(poWatch->bGetRemoveRequest());
        // The job must have dropped its lines by now, since two of them have left the settings.
        // The test then deletes the job itself.
        QVERIFY(poWatch->vpoGetResultChannels().empty());
        delete poWatch.data();
    }
}

// A bus job that was asked to start but whose thread never takes it up: the
// deletion waits a bounded time, says why it gave up, and goes on.
void QvxDlgChannelListRowsTest::deleteBusWithStuckJob()
{
    QVX_DlgChannelList &ro = *m_poTree;
    // The job stays with the test: it is queried after the bus is gone, so deleting the bus must
    // not delete the job here.
    std::unique_ptr<QVX_JobConvertAnalogToDigital> poJob(new QVX_JobConvertAnalogToDigital("Stuck", nullptr, 78, 1));
    poJob->vSetStartRequest(true);
    QVX_DigitalBus *poStuckBus = poBus("stuck");
    poStuckBus->m_poProducingJob = poJob.get();
    m_poSettings->vAddDigitalBus(poStuckBus);
    ro.vAddDigitalBus(poStuckBus);
    // Has to come before the call. It also acts as a check, since Qt Test fails a test whose
    // announced message never arrives. Waiting out the limit makes this test run for about five
    // seconds.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Delete bus: job 78 still waiting to start after 5000 ms"));
    ro.vpoSelBuses = {poStuckBus};
    ro.slDeleteDigBuses();
    QVERIFY(poJob->bGetStopRequest());
    QVERIFY(ro.vpoBusItems.empty());
    QCOMPARE(m_poSettings->dwGetNumDigitalBuses(), 0u);

    // A job that neither runs nor is about to run is not waited for.
    std::unique_ptr<QVX_JobConvertAnalogToDigital> poIdle(new QVX_JobConvertAnalogToDigital("Idle", nullptr, 79, 1));
    QVX_DigitalBus *poIdleBus = poBus("idle");
    poIdleBus->m_poProducingJob = poIdle.get();
    m_poSettings->vAddDigitalBus(poIdleBus);
    ro.vAddDigitalBus(poIdleBus);
    ro.vpoSelBuses = {poIdleBus};
    ro.slDeleteDigBuses();
    // No start request was set, so there is nothing to stop. The missing stop request shows that
    // the waiting branch was skipped, and this time no warning is expected.
    QVERIFY(!poIdle->bGetStopRequest());
    QVERIFY(ro.vpoBusItems.empty());
}

// Creates the QApplication that the widgets need. The moc file is included below because the class
// with Q_OBJECT is declared in a source file.
QTEST_MAIN(QvxDlgChannelListRowsTest)
#include "qvxdlgchannellist_rows_test.moc"
