// SPDX-License-Identifier: GPL-3.0-or-later
// The input channel tree's display, bus, information and report-name
// commands over two hand-built digitizers, a digital card and imported
// channels: report placeholders as a table (card numbering across cards,
// time, frequency and histogram numbering, columns without a setting) and
// the box's copy button; three lines combined to a bus with both options
// (lines out of the displays, then the bus in, the row through the dock
// page); bus edits (a rename is no repaint, a reorder is); the display list
// order; the information dialog's channels.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "dialogs/channellist/qvx_dlgchannels.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_source/qvxe_structs.h"

namespace {

// Takes the names at the moment of the call, so a recorded entry stays readable whatever later
// becomes of the channels. Entries must not be null, as each pointer is dereferenced.
QStringList lsNames(const std::vector<QVX_Channel *> &rvpo)
{
    QStringList ls;
    for (QVX_Channel *po : rvpo)
        ls << po->sGetName();
    return ls;
}

}  // namespace

// The test library runs init() and cleanup() around each test function and around each row of a
// data table, so a test may change settings, selection or channel data freely. The tests address
// channels by name: poNamed() finds the channel in the settings, and poRowOf() turns it into the
// tree row to select or query.
class QvxDlgChannelListCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void reportNames_data();
    void reportNames();
    void reportNameBox();
    void combineLinesToBus();
    void busSettings_data();
    void busSettings();
    void displayListOrder();
    void channelInfo();

private:
    // The type also picks the card's name, and the serial number becomes part of its analog
    // channel names. The new card's channels go to the settings and to the tree alike.
    QVX_Device *poCard(const QString &sSerial, uint32_t dwType, int lAI, int lDI);
    // lXAxis decides which numbering the channel joins: 0 counts with the time signals, 1 with the
    // spectra (fft0) and 2 with the histograms (hist0).
    QVX_FileChannel *poImported(QVX_FileChannel *po, const QString &sName, int lXAxis = 0);
    // The name is the key here, so two fixture channels must not share one.
    QVX_Channel *poNamed(const QString &sName) const { return m_poSettings->poGetChannelByName(sName); }
    QVX_TreeChannelItem *poRowOf(const QString &sName) const
    {
        return m_poPage->poChannelList->poFindRow(poNamed(sName));
    }

    // Borrowed from the singleton; init() and cleanup() release it through vDeleteInstance(), not
    // through this pointer.
    QVX_Settings *m_poSettings = nullptr;
    std::unique_ptr<QVX_DlgChannels> m_poPage;
    // The imported channels point to this record through vSetFile(), and it lists them in turn, so
    // it is released last in cleanup().
    std::unique_ptr<QVX_File> m_poData;
};

void QvxDlgChannelListCommandsTest::init()
{
    // Anything left in the singleton by an earlier test would shift the card numbering and confuse
    // the lookup by name.
    QVX_Settings::vDeleteInstance();
    m_poSettings = QVX_Settings::poGetInstance();
    m_poPage = std::make_unique<QVX_DlgChannels>(m_poSettings, nullptr);
    // As the main window wires it: a new bus reaches the tree through the
    // page.
    connect(m_poSettings, &QVX_Settings::sigAddDigitalBus, m_poPage.get(), &QVX_DlgChannels::slAddDigitalBus);
    m_poData = std::make_unique<QVX_File>(1, QString(QVX_TEST_TMPDIR) + "/commands.qvxdat", 1);
    ST_QVXE_FILEINFO st;
    // The structure is plain data with indeterminate contents until cleared, so it is zeroed
    // before the record receives it.
    std::memset(&st, 0, sizeof st);
    m_poData->vSetFileInfo(st);
    // The order of the cards matters to the expected numbers: the four inputs of 5000 take 0 to 3,
    // so those of 5001 start at 4.
    poCard("5000", 0x074440, 4, 0);
    poCard("5001", 0x074440, 4, 0);
    poCard("6000", 0x077510, 0, 8);
    // The spectrum is deliberately ahead of the time signals in the list. That imp0 is still
    // expected as number 0 shows that spectra do not use up analog numbers.
    poImported(new QVX_FileAIChannel(0), "fft0", 1);
    poImported(new QVX_FileAIChannel(0), "imp0");
    poImported(new QVX_FileAIChannel(0), "imp1");
    poImported(new QVX_FileDIChannel(0), "dimp0");
    poImported(new QVX_FileAIChannel(0), "hist0", 2);
}

void QvxDlgChannelListCommandsTest::cleanup()
{
    // A test that failed half way can leave its dialog open; it is closed while the page and the
    // settings behind it still exist.
    for (QWidget *po : QApplication::topLevelWidgets())
        if (po->isVisible() && po->inherits("QDialog"))
            po->close();
    // The tree's rows refer to channels in the settings, and those channels refer to the file
    // record, so the three go in that order.
    m_poPage.reset();
    QVX_Settings::vDeleteInstance();
    m_poData.reset();
}

// Registers the card first and its channels after it, because a channel is added under the index
// of a card that is already in the settings.
QVX_Device *QvxDlgChannelListCommandsTest::poCard(const QString &sSerial, uint32_t dwType, int lAI, int lDI)
{
    auto *poDevice = new QVX_Device();
    poDevice->m_sTypeName = dwType == 0x077510 ? "Quaz.7510-x8" : "Quaz.4440-x8";
    poDevice->m_sSerialNumber = sSerial;
    poDevice->m_dwType = dwType;
    m_poSettings->vAddDetectedDevice(poDevice);
    m_poSettings->vAddDevice(poDevice);
    // The card just added is the last one, so its index is the count minus one: 2 for the third
    // card. This must follow vAddDevice(), since the unsigned count would wrap below zero on an
    // empty list.
    const uint32_t dwIndex = m_poSettings->dwGetDeviceCount() - 1;
    for (int i = 0; i < lAI; ++i) {
        auto *po = new QVX_DevAIChannel(0);
        po->vSetDevice(poDevice);
        po->vSetChannelIndex(i);
        m_poSettings->vAddDevAIChannel(dwIndex, po);
        // Serial number and input index give names such as "AI5001.2", which stay distinct across
        // the two digitizers.
        po->vSetName(QString("AI%1.%2").arg(sSerial).arg(i));
        m_poPage->poChannelList->vAddChannel(po);
    }
    for (int i = 0; i < lDI; ++i) {
        auto *po = new QVX_DevDIChannel(0);
        po->vSetDevice(poDevice);
        po->vSetChannelIndex(i);
        m_poSettings->vAddDevDIChannel(dwIndex, po);
        // These names carry no serial number, so a second card with digital lines would repeat
        // them and make poNamed() ambiguous.
        po->vSetName(QString("DI%1").arg(i));
        m_poPage->poChannelList->vAddChannel(po);
    }
    return poDevice;
}

// Links channel and record in both directions by hand, then makes the channel known to the
// settings and the tree. The properties are set before that, so both receive a finished channel.
QVX_FileChannel *QvxDlgChannelListCommandsTest::poImported(QVX_FileChannel *po, const QString &sName, int lXAxis)
{
    po->vSetName(sName);
    po->vSetFile(m_poData.get());
    po->vSetImported(true);
    po->vSetDataValid(true, false);
    po->vSetXAxisType(lXAxis);
    m_poData->voGetChannels().append(po);
    m_poSettings->vAddFileChannel(po);
    m_poPage->poChannelList->vAddChannel(po);
    return po;
}

// An expected name is the signal kind, "#", a number, a dot and the setting of the column. Columns
// are given by index, for example 8 for the input range.
void QvxDlgChannelListCommandsTest::reportNames_data()
{
    QTest::addColumn<QString>("sRow");
    QTest::addColumn<int>("lColumn");
    QTest::addColumn<QString>("sName");
    // Four inputs on the card before it plus input index 2 give number 6.
    QTest::newRow("second card, input 2, Range") << "AI5001.2" << 8 << "AnalogCh#6.InputRange";
    QTest::newRow("first card, input 0, name") << "AI5000.0" << 0 << "AnalogCh#0.Name";
    QTest::newRow("second card, input 3, Offset") << "AI5001.3" << 9 << "AnalogCh#7.Offset";
    QTest::newRow("card input, Path") << "AI5000.1" << 3 << "AnalogCh#1.Path";
    QTest::newRow("card input, Termination") << "AI5000.1" << 4 << "AnalogCh#1.Termination";
    QTest::newRow("card input, Type") << "AI5000.1" << 5 << "AnalogCh#1.Type";
    QTest::newRow("card input, Coupling") << "AI5000.1" << 6 << "AnalogCh#1.Coupling";
    QTest::newRow("card input, Filter") << "AI5000.1" << 7 << "AnalogCh#1.Filter";
    // Column 1 has no setting, so the name ends at the dot; the number is still worked out, 4 + 1
    // = 5.
    QTest::newRow("card input, colour column") << "AI5001.1" << 1 << "AnalogCh#5.";
    QTest::newRow("digital line, Threshold") << "DI5" << 11 << "DigitalCh#5.Threshold";
    QTest::newRow("digital line, Termination") << "DI5" << 4 << "DigitalCh#5.Termination";
    // Column 8 names a setting for card inputs but none for digital lines, so the same index ends
    // at the dot here.
    QTest::newRow("digital line, Range") << "DI5" << 8 << "DigitalCh#5.";
    // Starts at 0 although there are eight card inputs, as none of those has data of its own in
    // the fixture. reportNameBox() shows the number moving once one does.
    QTest::newRow("first imported time signal") << "imp0" << 0 << "AnalogCh#0.Name";
    QTest::newRow("first imported time signal, Range") << "imp0" << 8 << "AnalogCh#0.";
    QTest::newRow("second imported time signal") << "imp1" << 0 << "AnalogCh#1.Name";
    QTest::newRow("spectrum") << "fft0" << 0 << "FFTCh#0.Name";
    QTest::newRow("histogram") << "hist0" << 0 << "HistogramCh#0.Name";
    // Number 0 in spite of the eight card lines, which have no data of their own either.
    QTest::newRow("digital file channel") << "dimp0" << 0 << "DigitalCh#0.Name";
}

void QvxDlgChannelListCommandsTest::reportNames()
{
    QFETCH(QString, sRow);
    QFETCH(int, lColumn);
    QFETCH(QString, sName);
    // A misspelled row name in the table stops the test at the check below instead of passing null
    // on to sReportName().
    QVX_TreeChannelItem *poRow = poRowOf(sRow);
    QVERIFY(poRow);
    QCOMPARE(m_poPage->poChannelList->sReportName(poRow, lColumn), sName);
}

void QvxDlgChannelListCommandsTest::reportNameBox()
{
    QVX_DlgChannelList &ro = *m_poPage->poChannelList;
    // Card inputs with data of their own count before imported signals.
    auto *poOwn = new QVX_FileAIChannel(0);
    poOwn->vSetDataValid(true, false);
    // One card input with valid data now precedes the imported signals, so imp0 moves from number
    // 0 to 1. The cast holds because poCard() created this channel as a QVX_DevAIChannel.
    static_cast<QVX_DevAIChannel *>(poNamed("AI5000.0"))->vSetFileChannel(poOwn);
    QCOMPARE(ro.sReportName(poRowOf("imp0"), 0), QString("AnalogCh#1.Name"));
    // Rows without a placeholder show nothing.
    QVERIFY(ro.sReportName(ro.vpoAICardItems.at(0), 0).isEmpty());

    // The tree's own pointer and the widget's current item are set to the same row, and column 8
    // asks for the input range.
    ro.poCurrentItem = poRowOf("AI5001.2");
    ro.setCurrentItem(ro.poCurrentItem, 8);
    // A known text makes it visible that "Close" leaves the clipboard alone.
    QApplication::clipboard()->setText("before");
    {
        // The answerer has to exist before the trigger, since its result is read as soon as
        // trigger() returns. The block ends its life before the next one starts waiting for the
        // same kind of box.
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClickText("Close"));
        ro.poActShowReportName->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Report template name"));
        QCOMPARE(oAnswer.sGetText(), QString("AnalogCh#6.InputRange"));
    }
    QCOMPARE(QApplication::clipboard()->text(), QString("before"));
    {
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClickText("Copy to clipboard and Close"));
        ro.poActShowReportName->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(QApplication::clipboard()->text(), QString("AnalogCh#6.InputRange"));
}

// Three lines with both options ticked: the settings change, the lines
// leave the displays, then the bus comes in; its row arrives through the
// page under "Digital Input".
void QvxDlgChannelListCommandsTest::combineLinesToBus()
{
    QVX_DlgChannelList &ro = *m_poPage->poChannelList;
    for (const char *psz : {"DI1", "DI2", "DI3"})
        poRowOf(psz)->setSelected(true);
    // One list takes the entries of three signals, so their order relative to each other is
    // checked and not just their arrival.
    QStringList lsOrder;
    connect(&ro, &QVX_DlgChannelList::sigNotifySettingsChanged, this, [&] { lsOrder << "settings"; });
    connect(&ro, &QVX_DlgChannelList::sigRemoveChFromDisplays, this,
            [&](std::vector<QVX_Channel *> *pv) { lsOrder << "remove:" + lsNames(*pv).join(','); });
    connect(&ro, &QVX_DlgChannelList::sigAddChToDisplays, this,
            [&](std::vector<QVX_Channel *> *pv) { lsOrder << "add:" + lsNames(*pv).join(','); });
    {
        // Nothing is edited in the dialog, so the expected name "Bus" and the line order DI1, DI2,
        // DI3 are its defaults.
        QVX_DialogAnswerer oAnswer("QVX_DlgCombineSignalsToBus", QVX_DialogAnswerer::actClickText("Ok"));
        ro.poActCombineToBus->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(lsOrder, (QStringList{"settings", "remove:DI1,DI2,DI3", "add:Bus"}));
    QCOMPARE(m_poSettings->dwGetNumDigitalBuses(), 1u);
    QVX_DigitalBus *poBus = m_poSettings->poGetDigitalBus(0);
    QCOMPARE(poBus->dwGetNumLines(), 3u);
    QCOMPARE(poBus->poGetDevDIChannel(0), poNamed("DI1"));
    QCOMPARE(ro.vpoBusItems.size(), size_t(1));
    QCOMPARE(ro.vpoBusItems.at(0)->text(0), QString("Bus"));
    QCOMPARE(ro.vpoBusItems.at(0)->parent(), ro.poItemDIGroup);

    // Cancel makes nothing and says nothing.
    lsOrder.clear();
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgCombineSignalsToBus", QVX_DialogAnswerer::actClickText("Cancel"));
        ro.slCombineSignalsToBus();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QVERIFY(lsOrder.isEmpty());
    // Still the bus from the first half; one made in spite of Cancel would raise the count to 2.
    QCOMPARE(m_poSettings->dwGetNumDigitalBuses(), 1u);
}

// sEdit chooses what is done in the open dialog: "name" types a new name, any other value moves
// the second line to the top. lsSignals is the exact sequence expected afterwards.
void QvxDlgChannelListCommandsTest::busSettings_data()
{
    QTest::addColumn<QString>("sEdit");
    QTest::addColumn<bool>("bAccept");
    QTest::addColumn<QStringList>("lsSignals");
    QTest::newRow("rename") << "name" << true << QStringList{"settings", "name:renamed", "bus:renamed"};
    QTest::newRow("reorder") << "move" << true
                             << QStringList{"settings", "name:bus", "bus:bus", "repaint:bus"};
    // The name and bus signals are expected after Cancel as well. They carry the old name, because
    // the typed text is not taken over, and "settings" is missing as nothing changed.
    QTest::newRow("cancelled") << "name" << false << QStringList{"name:bus", "bus:bus"};
}

void QvxDlgChannelListCommandsTest::busSettings()
{
    QFETCH(QString, sEdit);
    QFETCH(bool, bAccept);
    QFETCH(QStringList, lsSignals);
    QVX_DlgChannelList &ro = *m_poPage->poChannelList;
    auto *poBus = new QVX_DigitalBus(0);
    poBus->vSetName("bus");
    for (const char *psz : {"DI0", "DI1"})
        poBus->m_voDevDIChannels.append(poNamed(psz)->poToDevDIChannel());
    // The bus gets its row through the connection made in init(); the check of vpoBusItems at the
    // end depends on that.
    m_poSettings->vAddDigitalBus(poBus);
    QStringList lsOrder;
    connect(&ro, &QVX_DlgChannelList::sigNotifySettingsChanged, this, [&] { lsOrder << "settings"; });
    connect(&ro, &QVX_DlgChannelList::sigChNameChanged, this,
            [&](QVX_Channel *po) { lsOrder << "name:" + po->sGetName(); });
    connect(&ro, &QVX_DlgChannelList::sigBusSettingsChanged, this,
            [&](QVX_DigitalBus *po) { lsOrder << "bus:" + po->sGetName(); });
    connect(&ro, &QVX_DlgChannelList::sigRepaintDisplayWithChannel, this,
            [&](std::vector<QVX_Channel *> *pv) { lsOrder << "repaint:" + lsNames(*pv).join(','); });
    // Nothing selected: nothing happens.
    ro.vpoSelBuses.clear();
    ro.slDigBusSettings();
    QVERIFY(lsOrder.isEmpty());
    // The selection list is filled directly, so this test does not depend on how the tree gathers
    // selected rows.
    ro.vpoSelBuses = {poBus};
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgCombineSignalsToBus", [&](QWidget *po) {
            if (sEdit == "name")
                po->findChild<QLineEdit *>("poLineEditBusName")->setText("renamed");
            else
                po->findChild<QListWidget *>("poListWidgetChannels")->model()->moveRow(QModelIndex(), 1,
                                                                                      QModelIndex(), 0);
            return QVX_DialogAnswerer::bClickText(po, bAccept ? "Ok" : "Cancel");
        });
        ro.poActBusSettings->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(lsOrder, lsSignals);
    // Comparing with the bus's current name covers both outcomes: "renamed" after an accepted
    // rename, "bus" otherwise.
    QCOMPARE(ro.vpoBusItems.at(0)->text(0), poBus->sGetName());
}

// Analog card, digital card, file channels, buses, each in gathering order;
// card channels as themselves.
void QvxDlgChannelListCommandsTest::displayListOrder()
{
    QVX_DlgChannelList &ro = *m_poPage->poChannelList;
    auto *poBus = new QVX_DigitalBus(0);
    poBus->vSetName("bus");
    // DI7 goes into the bus so that the selected DI4 remains a line of its own.
    poBus->m_voDevDIChannels.append(poNamed("DI7")->poToDevDIChannel());
    m_poSettings->vAddDigitalBus(poBus);
    // Selected in a different order from the one expected, so the result cannot simply follow the
    // order of selection.
    for (const char *psz : {"imp1", "bus", "DI4", "AI5001.1", "AI5000.2"})
        poRowOf(psz)->setSelected(true);
    QList<QStringList> llsLists;
    connect(&ro, &QVX_DlgChannelList::sigAddChToDisplays, this,
            [&](std::vector<QVX_Channel *> *pv) { llsLists << QStringList{"add"} + lsNames(*pv); });
    connect(&ro, &QVX_DlgChannelList::sigRemoveChFromDisplays, this,
            [&](std::vector<QVX_Channel *> *pv) { llsLists << QStringList{"remove"} + lsNames(*pv); });
    ro.poActAddToDisplays->trigger();
    ro.poActRemoveFromDisplays->trigger();
    const QStringList lsExpected{"AI5000.2", "AI5001.1", "DI4", "imp1", "bus"};
    QCOMPARE(llsLists, (QList<QStringList>{QStringList{"add"} + lsExpected, QStringList{"remove"} + lsExpected}));
    ro.clearSelection();
    ro.poActAddToDisplays->trigger();
    // An empty selection still sends the signal, with an empty list, so receivers must cope with
    // having no channels.
    QCOMPARE(llsLists.last(), QStringList{"add"});
}

// The information dialog shows the data of the selection: card inputs'
// own data, then file channels, then card lines' own data.
void QvxDlgChannelListCommandsTest::channelInfo()
{
    QVX_DlgChannelList &ro = *m_poPage->poChannelList;
    auto *poOwnAI = new QVX_FileAIChannel(0);
    poOwnAI->vSetName("AI data");
    static_cast<QVX_DevAIChannel *>(poNamed("AI5000.1"))->vSetFileChannel(poOwnAI);
    auto *poOwnDI = new QVX_FileDIChannel(0);
    poOwnDI->vSetName("DI data");
    static_cast<QVX_DevDIChannel *>(poNamed("DI2"))->vSetFileChannel(poOwnDI);
    for (const char *psz : {"DI2", "imp0", "AI5000.1", "AI5000.3"})
        poRowOf(psz)->setSelected(true);
    // The rows are only marked so far; these calls turn the marks into the selection lists before
    // the command is triggered.
    ro.dwGatherSelAIChannels();
    ro.dwGatherSelDIChannels();
    ro.dwGatherSelFileChannels();
    QStringList lsColumns;
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgChannelInfo", [&lsColumns](QWidget *po) {
            // Without a table the loop does not run, the column list stays empty and the
            // comparison fails instead of a null pointer being used.
            auto *poTable = po->findChild<QTableWidget *>();
            for (int i = 0; poTable && i < poTable->columnCount(); ++i)
                lsColumns << poTable->horizontalHeaderItem(i)->text();
            return QVX_DialogAnswerer::actReject()(po);
        });
        ro.poActInfo->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    // Four rows are selected but three columns expected: AI5000.3 has no data of its own and adds
    // none.
    QCOMPARE(lsColumns, (QStringList{"AI data", "imp0", "DI data"}));
}

// Supplies main() with the application object the widgets need. The generated meta-object code is
// included below because the Q_OBJECT class lives in this source file.
QTEST_MAIN(QvxDlgChannelListCommandsTest)
#include "qvxdlgchannellist_commands_test.moc"
