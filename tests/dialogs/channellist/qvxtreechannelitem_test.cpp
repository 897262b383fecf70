// SPDX-License-Identifier: GPL-3.0-or-later
// The row class of the channel trees: what every kind sets up (flags, text
// colour, alignment, picture), the icon states, the swatch, the reference
// and loop marks, the file-node marks and the sort order of rows.
#include <QTreeWidget>
#include <QtTest>

#include <cstring>
#include <memory>

#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "qvxe_source/qvxe_structs.h"

namespace {

QImage oPicture(const QIcon &roIcon)
{
    return roIcon.pixmap(22, 22, QIcon::Normal, QIcon::Off).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage oResource(const QString &sName)
{
    return oPicture(QIcon(":/resources/images/" + sName));
}

// Flag letters: E enable icon, I input signal, C card, D card channel,
// G group, F frequency node, H histogram node, T time node, N file node,
// M import group, K calculation group.
QString sFlags(const QVX_TreeChannelItem &ro)
{
    QString s;
    s += ro.bHasEnableIcon ? "E" : "";
    s += ro.bIsInputSignal ? "I" : "";
    s += ro.bIsCard ? "C" : "";
    s += ro.bIsDevChannel ? "D" : "";
    s += ro.bIsGroup ? "G" : "";
    s += ro.bIsFreqNode ? "F" : "";
    s += ro.bIsHistoNode ? "H" : "";
    s += ro.bIsTimeNode ? "T" : "";
    s += ro.bIsFileNode ? "N" : "";
    s += ro.bIsImportGroup ? "M" : "";
    s += ro.bIsCalcGroup ? "K" : "";
    return s;
}

}  // namespace

class QvxTreeChannelItemTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void kinds_data();
    void kinds();
    void cardAndFileNodePictures();
    void enableStates_data();
    void enableStates();
    void swatchReferenceAndLoop();
    void sortOrder();
    void assignedSignal();
    void constructionPlaces();
};

void QvxTreeChannelItemTest::init()
{
    QVX_Settings::vDeleteInstance();
    QVX_Settings::poGetInstance();
}

void QvxTreeChannelItemTest::cleanup()
{
    QVX_Settings::vDeleteInstance();
}

// Typed from the description of the row kinds, not from the class.
void QvxTreeChannelItemTest::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QColor>("textColour");
    QTest::addColumn<int>("lastCentred");
    QTest::addColumn<QString>("picture");
    const QColor oGrey(Qt::lightGray), oNone, oBlue(Qt::blue), oGreen(Qt::darkGreen), oFile(120, 0, 0);
    QTest::newRow("1 AI channel") << 1 << "EID" << oGrey << 11 << "channelenable.png";
    QTest::newRow("2 AO channel") << 2 << "ED" << oGrey << 9 << "channelenable.png";
    QTest::newRow("3 DI channel") << 3 << "EID" << oGrey << 11 << "channelenable.png";
    QTest::newRow("4 DO channel") << 4 << "ED" << oGrey << 9 << "channelenable.png";
    QTest::newRow("5 file AI") << 5 << "I" << oGrey << 11 << "analogchannel.png";
    QTest::newRow("6 file DI") << 6 << "I" << oGrey << 11 << "digitalchannel.png";
    QTest::newRow("7 FFT") << 7 << "I" << oGrey << 11 << "fftchannel.png";
    QTest::newRow("8 histogram") << 8 << "I" << oGrey << 11 << "histogramchannel.png";
    QTest::newRow("9 AI group") << 9 << "G" << oNone << 11 << "channelanalog.png";
    QTest::newRow("10 AO group") << 10 << "G" << oNone << 9 << "channelanalog.png";
    QTest::newRow("11 DI group") << 11 << "G" << oNone << 11 << "channeldigital.png";
    QTest::newRow("12 DO group") << 12 << "G" << oNone << 9 << "channeldigital.png";
    QTest::newRow("13 AI card") << 13 << "C" << oBlue << 11 << "boardenable.png";
    QTest::newRow("14 AO card") << 14 << "C" << oBlue << 9 << "boardenable.png";
    QTest::newRow("15 DI card") << 15 << "C" << oBlue << 11 << "boardenable.png";
    QTest::newRow("16 DO card") << 16 << "C" << oBlue << 9 << "boardenable.png";
    QTest::newRow("17 bus") << 17 << "" << oNone << 11 << "digitalbus.png";
    QTest::newRow("19 frequency node") << 19 << "F" << oGreen << 11 << "fftchannelnode.png";
    QTest::newRow("20 histogram node") << 20 << "H" << oGreen << 11 << "histogramchannelnode.png";
    QTest::newRow("21 time node") << 21 << "T" << oGreen << 11 << "analogchannelnode.png";
    QTest::newRow("22 digital node") << 22 << "T" << oGreen << 11 << "digitalchannelnode.png";
    QTest::newRow("23 file node") << 23 << "N" << oFile << 11 << "filenode.png";
    QTest::newRow("24 import group") << 24 << "M" << oNone << 11 << "filechannel.png";
    QTest::newRow("25 calculation group") << 25 << "K" << oNone << 11 << "filechannel.png";
    QTest::newRow("26 split file node") << 26 << "N" << oFile << 11 << "splitfilenode.png";
}

void QvxTreeChannelItemTest::kinds()
{
    QFETCH(int, kind);
    QFETCH(QString, flags);
    QFETCH(QColor, textColour);
    QFETCH(int, lastCentred);
    QFETCH(QString, picture);
    QTreeWidget oTree;
    oTree.setColumnCount(12);
    QVX_TreeChannelItem oItem(nullptr, kind, 1);
    QCOMPARE(sFlags(oItem), flags);
    QCOMPARE(oItem.lType, kind);
    QCOMPARE(oItem.lChannelId, -1);
    QCOMPARE(oItem.sName, QString(" "));
    QCOMPARE(oItem.sDevName, QString(" "));
    QVERIFY(oItem.sFilePath.isEmpty() && oItem.sDevCustomName.isEmpty());
    QVERIFY(!oItem.poChannel && !oItem.poDevice && !oItem.poAssignedChannel);
    const QVariant oColour = oItem.data(0, Qt::ForegroundRole);
    if (textColour.isValid())
        QCOMPARE(oColour.value<QBrush>().color(), textColour);
    else
        QVERIFY(!oColour.isValid());
    const int iCentre = Qt::AlignHCenter | Qt::AlignVCenter;
    QCOMPARE(oItem.textAlignment(1), iCentre);
    QCOMPARE(oItem.textAlignment(lastCentred), iCentre);
    QVERIFY(oItem.textAlignment(lastCentred + 1) != iCentre);
    QVERIFY(oItem.textAlignment(0) != iCentre);
    QCOMPARE(oPicture(oItem.icon(0)), oResource(picture));
    QCOMPARE(oItem.oIconPixmap.size(), QSize(22, 22));
}

void QvxTreeChannelItemTest::cardAndFileNodePictures()
{
    // A card row without a card takes the plain board pictures; with one,
    // the card's own.
    QVX_TreeChannelItem oCard(nullptr, TREEITEM_AI_CARD, 1);
    oCard.vSetState(2);
    QCOMPARE(oPicture(oCard.icon(0)), oResource("boarddisable.png"));
    oCard.vSetDevEnabled(true);
    QCOMPARE(oCard.lState, 1);
    QCOMPARE(oPicture(oCard.icon(0)), oResource("boardenable.png"));
    QVX_Device oDevice;
    oDevice.m_dwType = 0x4440;
    oCard.poDevice = &oDevice;
    oCard.vSetDevEnabled(false);
    QCOMPARE(oPicture(oCard.icon(0)), oPicture(oDevice.oGetBoardIcon(false)));
    oCard.vSetState(3);  // no picture of its own: the last one stays
    QCOMPARE(oPicture(oCard.icon(0)), oPicture(oDevice.oGetBoardIcon(false)));

    // A file node shows its file's format; the read-only mark comes from the
    // record's flag 8, never for an empty path.
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    const QString sPath = QString(QVX_TEST_TMPDIR) + "/qvxtreechannelitem/locked.qvxdat";
    QVX_File *poRecord = poSettings->poGetFileStorage(sPath, QVX_File::kFormatNative);
    ST_QVXE_FILEINFO stInfo;
    std::memset(&stInfo, 0, sizeof stInfo);
    stInfo.FileFlags = QVXE_FILEFLAG_READONLY;
    poRecord->vSetFileInfo(stInfo);
    QVX_TreeChannelItem oNode(nullptr, TREEITEM_FILE_NODE, 1);
    QVERIFY(oNode.icon(1).isNull());
    oNode.vSetFilePath(sPath);
    QCOMPARE(oPicture(oNode.icon(0)), oPicture(QVX_Settings::oGetFormatIcon(sPath)));
    QCOMPARE(oPicture(oNode.icon(1)), oResource("filereadonly.png"));
    QVX_TreeChannelItem oWritable(nullptr, TREEITEM_FILE_NODE, 1);
    stInfo.FileFlags = QVXE_FILEFLAG_SPLIT;
    poRecord->vSetFileInfo(stInfo);
    oWritable.vSetFilePath(sPath);
    QVERIFY(oWritable.icon(1).isNull());
    oWritable.vSetFilePath(QString());
    QCOMPARE(oPicture(oWritable.icon(0)), oResource("filenode.png"));
}

void QvxTreeChannelItemTest::enableStates_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("enable");
    QTest::addColumn<int>("to");
    QTest::newRow("on from 1") << 1 << 1 << true << 1;
    QTest::newRow("on from 2") << 1 << 2 << true << 1;
    QTest::newRow("on from 4") << 3 << 4 << true << 3;
    QTest::newRow("on from 3") << 1 << 3 << true << 1;
    QTest::newRow("off from 1") << 1 << 1 << false << 2;
    QTest::newRow("off from 2") << 4 << 2 << false << 2;
    QTest::newRow("off from 3") << 1 << 3 << false << 4;
    QTest::newRow("off from 4") << 1 << 4 << false << 2;
    QTest::newRow("file channel keeps its state") << 5 << 1 << false << 1;
    QTest::newRow("card keeps its state") << 13 << 2 << true << 2;
}

void QvxTreeChannelItemTest::enableStates()
{
    QFETCH(int, kind);
    QFETCH(int, from);
    QFETCH(bool, enable);
    QFETCH(int, to);
    QVX_TreeChannelItem oItem(nullptr, kind, from);
    const QImage oBefore = oPicture(oItem.icon(0));
    oItem.vSetChEnabled(enable);
    QCOMPARE(oItem.bChEnabled, enable);
    QCOMPARE(oItem.lState, to);
    if (!oItem.bHasEnableIcon) {
        QCOMPARE(oPicture(oItem.icon(0)), oBefore);
        return;
    }
    const char *apszPictures[] = {"", "channelenable.png", "channeldisable.png", "channelvalidenable.png",
                                  "channelvaliddisable.png"};
    QCOMPARE(oPicture(oItem.icon(0)), oResource(apszPictures[to]));
    QCOMPARE(oItem.oIconPixmap.toImage().convertToFormat(QImage::Format_ARGB32), oResource(apszPictures[to]));
}

void QvxTreeChannelItemTest::swatchReferenceAndLoop()
{
    QVX_TreeChannelItem oItem(nullptr, TREEITEM_FILE_AI_CHANNEL, 1);
    oItem.vSetColor(QColor(Qt::red));
    const QImage oSwatch = oItem.icon(1).pixmap(10, 10).toImage();
    QCOMPARE(oSwatch.size(), QSize(10, 10));
    QCOMPARE(QColor(oSwatch.pixel(5, 5)), QColor(Qt::red));
    QCOMPARE(QColor(oSwatch.pixel(0, 0)), QColor(Qt::black));
    QCOMPARE(QColor(oSwatch.pixel(9, 9)), QColor(Qt::black));
    QCOMPARE(QColor(oSwatch.pixel(0, 5)), QColor(Qt::black));
    QCOMPARE(QColor(oSwatch.pixel(9, 5)), QColor(Qt::black));

    oItem.vSetReference(true);
    QCOMPARE(oPicture(oItem.icon(0)), oResource("analogchannelref.png"));
    QCOMPARE(oItem.oIconPixmap.size(), QSize(22, 22));
    oItem.vSetReference(false);
    QCOMPARE(oPicture(oItem.icon(0)), oResource("analogchannel.png"));
    QVX_TreeChannelItem oDigital(nullptr, TREEITEM_FILE_DI_CHANNEL, 1);
    oDigital.vSetReference(true);
    QCOMPARE(oPicture(oDigital.icon(0)), oResource("digitalchannelref.png"));
    QVX_TreeChannelItem oFFT(nullptr, TREEITEM_FFT_CHANNEL, 1);
    oFFT.vSetReference(true);
    QVERIFY(oFFT.bReference);
    QCOMPARE(oPicture(oFFT.icon(0)), oResource("fftchannel.png"));

    // The overlay starts from the plain picture each time: twice on and then
    // off ends with the plain picture, and on differs from it.
    const QImage oPlain = oItem.oIconPixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    oItem.vSetLoopOverlay(true);
    const QImage oOnce = oPicture(oItem.icon(0));
    QVERIFY(oOnce != oPlain);
    oItem.vSetLoopOverlay(true);
    QCOMPARE(oPicture(oItem.icon(0)), oOnce);
    oItem.vSetLoopOverlay(false);
    QCOMPARE(oPicture(oItem.icon(0)), oPlain);
    QCOMPARE(oItem.oIconPixmap.toImage().convertToFormat(QImage::Format_ARGB32), oPlain);
}

// Rows of one data file sort by the index within the file, not by name;
// rows of two files by storage id; rows without a channel by text.
void QvxTreeChannelItemTest::sortOrder()
{
    QVX_File oFirst(1, "/data/a.qvxdat", 1), oSecond(2, "/data/b.qvxdat", 1);
    QVX_FileAIChannel oA(0), oB(1), oC(2);
    oA.vSetFile(&oFirst);
    oA.vSetIndexInFile(1);
    oA.vSetName("a");
    oB.vSetFile(&oFirst);
    oB.vSetIndexInFile(0);
    oB.vSetName("b");
    oC.vSetFile(&oSecond);
    oC.vSetIndexInFile(0);
    oC.vSetName("0 first by name");
    QTreeWidget oTree;
    auto *poGroup = new QVX_TreeChannelItem(&oTree, nullptr, TREEITEM_IMPORT_GROUP, 1);
    QList<QVX_FileAIChannel *> lpo{&oC, &oA, &oB};
    for (QVX_FileAIChannel *po : lpo) {
        auto *poRow = new QVX_TreeChannelItem(poGroup, TREEITEM_FILE_AI_CHANNEL, 1);
        poRow->poChannel = po;
        poRow->vSetName(po->sGetName());
    }
    poGroup->sortChildren(0, Qt::AscendingOrder);
    QStringList ls;
    for (int i = 0; i < poGroup->childCount(); ++i)
        ls << poGroup->child(i)->text(0);
    QCOMPARE(ls, (QStringList{"b", "a", "0 first by name"}));

    QVX_TreeChannelItem oNode(nullptr, TREEITEM_TIME_NODE, 1);
    oNode.setText(0, "time domain");
    QVX_TreeChannelItem *poA = static_cast<QVX_TreeChannelItem *>(poGroup->child(1));
    QVERIFY(*poA < oNode);  // "a" before "time domain" by text
    QVERIFY(!(oNode < *poA));
}

void QvxTreeChannelItemTest::assignedSignal()
{
    QVX_FileAIChannel oSignal(3);
    oSignal.vSetName("replay");
    oSignal.vSetColor(Qt::green);
    QVX_TreeChannelItem oItem(nullptr, TREEITEM_AO_CHANNEL, 1);
    oItem.vSetAssignedChannel(&oSignal);
    QCOMPARE(oItem.text(1), QString("replay"));
    QVERIFY(!oItem.icon(1).isNull());
    QCOMPARE(oItem.textAlignment(1), int(Qt::AlignLeft | Qt::AlignVCenter));
    oSignal.vSetName("renamed");
    oItem.vUpdateAssignedChannel();
    QCOMPARE(oItem.text(1), QString("renamed"));
    oItem.vSetAssignedChannel(nullptr);
    QVERIFY(!oItem.poAssignedChannel);
    QVERIFY(oItem.text(1).isEmpty());
    QVERIFY(oItem.icon(1).isNull());
}

void QvxTreeChannelItemTest::constructionPlaces()
{
    QTreeWidget oTree;
    auto *poFirst = new QVX_TreeChannelItem(&oTree, nullptr, TREEITEM_AI_GROUP, 1);
    auto *poLast = new QVX_TreeChannelItem(&oTree, poFirst, TREEITEM_CALC_GROUP, 1);
    auto *poTop = new QVX_TreeChannelItem(&oTree, nullptr, TREEITEM_IMPORT_GROUP, 1);
    auto *poMiddle = new QVX_TreeChannelItem(&oTree, poFirst, TREEITEM_DI_GROUP, 1);
    QCOMPARE(oTree.indexOfTopLevelItem(poTop), 0);
    QCOMPARE(oTree.indexOfTopLevelItem(poFirst), 1);
    QCOMPARE(oTree.indexOfTopLevelItem(poMiddle), 2);
    QCOMPARE(oTree.indexOfTopLevelItem(poLast), 3);
    auto *poChild = new QVX_TreeChannelItem(poMiddle, TREEITEM_DI_CARD, 1);
    QCOMPARE(poChild->parent(), poMiddle);
    std::unique_ptr<QVX_TreeChannelItem> poLoose(new QVX_TreeChannelItem(nullptr, TREEITEM_FILE_AI_CHANNEL, 1));
    QVERIFY(!poLoose->treeWidget() && !poLoose->parent());
}

QTEST_MAIN(QvxTreeChannelItemTest)
#include "qvxtreechannelitem_test.moc"
