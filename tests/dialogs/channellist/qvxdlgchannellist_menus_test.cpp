// SPDX-License-Identifier: GPL-3.0-or-later
// The input channel tree's context menus over hand-built cards and file
// channels: which menu a right click opens per row kind (a real context
// event, the menu closed by the shared answerer), the analog, digital, file
// and digital-file menus as tables of (selection, run state) -> entries
// with their enabled and checked states, every entry as its build wants it,
// and repeated openings that leave no sub-menus behind.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QSettings>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filedichannel.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "tests/guisupport/qvxchanneltreefixture.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_source/qvxe_krvm_regs.h"
#include "qvxe_source/qvxe_structs.h"
#include "tests/guisupport/qvxtestcalcjob.h"

namespace {

// The Greek capital omega, U+03A9. The ohm sign U+2126 looks the same but compares unequal, so the
// expected termination texts have to be built with this character to match the menu.
const QString kOhm = QString(QChar(0x03A9));

// The entry at "Sub/Entry" (texts without '&'): "absent", or "on"/"off" as
// the build wants it, "*" when checked, and for a sub-menu ":" and the number of its visible entries
// that are not separators.
QString sState(QMenu *poMenu, const QString &sPath)
{
    // "Input Range/± 1.00 V" gives two parts, one per menu level. An entry whose own text holds a
    // slash, such as "Import / Load", cannot be reached by a path; lsEntries covers that one.
    const QStringList lsParts = sPath.split('/');
    QAction *poFound = nullptr;
    for (int i = 0; i < lsParts.size(); ++i) {
        poFound = nullptr;
        // Null here means that the part before was found but opens no sub-menu, so a path leading
        // through a plain entry ends as "absent" and not in a null dereference.
        if (!poMenu)
            return "absent";
        // text() returns a copy, so taking out the '&' leaves the action itself unchanged. The
        // first match wins. Visibility is not looked at: "absent" means that the menu does not
        // hold the action, and a hidden one still reads "on" or "off".
        for (QAction *poAction : poMenu->actions())
            if (!poAction->isSeparator() && poAction->text().remove('&') == lsParts[i]) {
                poFound = poAction;
                break;
            }
        if (!poFound)
            return "absent";
        // The sub-menu is where the next part is looked up. After the last part it is not used
        // again, as the sub-menu count below asks poFound anew.
        poMenu = poFound->menu();
    }
    // The suffixes have a fixed order, first "*" and then ":n", and the tables compare the whole
    // string. A checked entry without a sub-menu reads "on*", a sub-menu of three entries "on:3",
    // and a disabled empty one "off:0".
    QString s = QVX_DlgChannelList::bWantedEnabled(poFound) ? "on" : "off";
    if (poFound->isCheckable() && poFound->isChecked())
        s += "*";
    if (QMenu *poSub = poFound->menu()) {
        int n = 0;
        // The count ignores whether the entries are enabled. That is how "Export=off:7" comes
        // about: the sub-menu is off as a whole, yet its seven entries are there.
        for (QAction *poAction : poSub->actions())
            if (!poAction->isSeparator() && poAction->isVisible())
                ++n;
        s += ":" + QString::number(n);
    }
    return s;
}

// Top-level entry texts in order, separators as "-".
QStringList lsEntries(QMenu *poMenu)
{
    QStringList ls;
    // A sub-menu shows up here as its title alone; what it contains is left out. Hidden entries
    // are listed too, as actions() returns them with the others.
    for (QAction *poAction : poMenu->actions())
        ls << (poAction->isSeparator() ? QString("-") : poAction->text().remove('&'));
    return ls;
}

}  // namespace

// QObject has to be the first base, as moc demands with multiple inheritance. The fixture brings
// the tree, the cards and the map of channels by name. QtTest runs init and cleanup around every
// data row, so a row may change cards, jobs and channels without undoing it for the next.
class QvxDlgChannelListMenusTest : public QObject, public QVX_ChannelTreeFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void dispatcher_data();
    void dispatcher();
    void analogMenu_data();
    void analogMenu();
    void cardRows();
    void digitalMenu_data();
    void digitalMenu();
    void fileMenus_data();
    void fileMenus();
    void entriesFollowTheirBuild();
    void repeatedOpeningsKeepTheMenuSmall();

private:
    // Adds the name "file node" to the names that the fixture knows; the tables use it like any
    // other row name.
    QVX_TreeChannelItem *poRow(const QString &sName) const override;

    // One folder for the whole run. It holds the settings files and the plug-in folder, and is
    // deleted together with the test object.
    QTemporaryDir m_oHome;
    // The channels get these jobs as raw pointers, so the test owns the jobs and must keep them
    // alive for as long as a tree row may ask its channel for its job.
    std::unique_ptr<QVX_TestCalcJob> m_poLoopJob;
    std::unique_ptr<QVX_TestCalcJob> m_poOnceJob;
    std::unique_ptr<QVX_TestCalcJob> m_poFirJob;
};

void QvxDlgChannelListMenusTest::initTestCase()
{
    // When this fails, QtTest runs none of the test functions, so nothing is written to a folder
    // that does not exist.
    QVERIFY(m_oHome.isValid());
    // The path counts for QSettings objects created afterwards, so it is set here, ahead of the
    // first init and its tree. Without it the test would read and write the user's own
    // configuration.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oHome.path() + "/config");
}

void QvxDlgChannelListMenusTest::init()
{
    // The menus scan for plug-ins: an empty folder has none.
    vAddCards(m_oHome.path() + "/plugins", true);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();

    // The three inputs share these flags. What differs between them in the menus comes from their
    // ranges and offset spans: ai0 and ai1 have just the range of 1000 in common, and ai2 is the
    // one without offset steps.
    const uint32_t dwFront = KRVM_AI_TERM | KRVM_AI_OFFSMV | QVX_DevAIChannel::FEAT_DIGITALBITS;
    poAddInput("ai0", stAnalogInfo({200, 1000, 5000}, -1000000, 1000000, dwFront), 2);
    poAddInput("ai1", stAnalogInfo({1000, 10000}, -1000000, 1000000, dwFront), 2);
    // An offset span of 19 gives a step of 0.
    poAddInput("ai2", stAnalogInfo({200, 1000}, -9, 10, dwFront), 2);
    // di3 gets a threshold step of 0 and serves the table row that expects an empty, disabled
    // "Threshold" menu; the other lines have a step of 10.
    for (int i = 0; i < 4; ++i)
        poAddLine(m_poDigital.get(), 1, QString("di%1").arg(i), i == 3 ? 0 : 10);
    for (int i = 0; i < 2; ++i)
        poAddLine(m_poGrouped.get(), 2, QString("gi%1").arg(i), 10);

    m_poLoopJob = std::make_unique<QVX_TestCalcJob>("Loop job", QString(), "Loop job", 901);
    m_poOnceJob = std::make_unique<QVX_TestCalcJob>("Once job", QString(), "Once job", 902);
    // The one job out of loop mode. It is what makes "Start calculation" appear and takes the
    // check from "Keep in loop" in fileMenus.
    m_poOnceJob->vSetLoopMode(false);
    m_poFirJob = std::make_unique<QVX_TestCalcJob>("FIR Filter", QString(), "FIR Filter", 903);
    poAddResult("loop", m_poLoopJob.get(), 0);
    poAddResult("once", m_poOnceJob.get(), 0);
    poAddResult("fir", m_poFirJob.get(), 0);
    // The last argument tells the results apart: the three made with 1 are the frequency-domain
    // channels of the tables, those made with 0 above are not.
    for (const char *psz : {"spec", "phase", "power"})
        poAddResult(psz, m_poLoopJob.get(), 1);
    vAddImported();
    // Made by hand, as poAddResult is not used for this channel class. The channel needs its name,
    // job and valid data before it is handed to the settings, and the entry in m_oByName is what
    // lets a test find it by "avg".
    auto *poAveraged = new QVX_AvFileAIChannel(0);
    poAveraged->vSetName("avg");
    poAveraged->vSetProducingJob(m_poLoopJob.get());
    poAveraged->vSetDataValid(true, false);
    poSettings->vAddFileChannel(poAveraged);
    m_oByName["avg"] = poAveraged;
    // Both digital channels come from the loop job, which is why "Keep in loop" is expected
    // checked in their menu.
    for (const char *psz : {"dig0", "dig1"}) {
        auto *po = new QVX_FileDIChannel(0);
        po->vSetName(psz);
        po->vSetProducingJob(m_poLoopJob.get());
        po->vSetDataValid(true, false);
        poSettings->vAddFileChannel(po);
        m_oByName[psz] = po;
    }

    // Comes last, so that the tree is built over the complete set of cards, jobs and channels.
    vBuildTree();
}

void QvxDlgChannelListMenusTest::cleanup()
{
    // The tree goes first because its rows and menu actions refer to channels and jobs; the jobs
    // follow, then the cards. QtTest calls this after a failed row as well, so the next row starts
    // from nothing.
    vDropTree();
    m_poLoopJob.reset();
    m_poOnceJob.reset();
    m_poFirJob.reset();
    vDropCards();
}

QVX_TreeChannelItem *QvxDlgChannelListMenusTest::poRow(const QString &sName) const
{
    // File nodes are kept by the path of their file, not by a channel. value() gives null when no
    // such node exists, so a missing node shows as a null row.
    if (sName == "file node")
        return m_poTree->oFileNodes.value(m_poDataFile->sGetPath());
    return QVX_ChannelTreeFixture::poRow(sName);
}

void QvxDlgChannelListMenusTest::dispatcher_data()
{
    QTest::addColumn<QStringList>("lsSelected");
    QTest::addColumn<QString>("sClicked");  // empty: the empty area
    QTest::addColumn<QString>("sMenu");
    QTest::newRow("empty area") << QStringList{} << "" << "empty";
    QTest::newRow("analog input") << QStringList{"ai0"} << "ai0" << "analog";
    QTest::newRow("analog card") << QStringList{"card"} << "card" << "analog";
    QTest::newRow("analog group alone") << QStringList{"Analog Input"} << "Analog Input" << "analog";
    // Same clicked row as in the line before, other menu: the whole selection decides, and one
    // digital line in it is enough to turn "analog" into "mixed".
    QTest::newRow("analog group with a digital line") << QStringList{"Analog Input", "di0"} << "Analog Input"
                                                      << "mixed";
    QTest::newRow("digital line") << QStringList{"di0"} << "di0" << "digital";
    QTest::newRow("digital group with an analog input") << QStringList{"Digital Input", "ai0"}
                                                        << "Digital Input" << "mixed";
    QTest::newRow("calculated channel") << QStringList{"loop"} << "loop" << "file";
    QTest::newRow("frequency node") << QStringList{"frequency node"} << "frequency node" << "file";
    QTest::newRow("digital file channel") << QStringList{"dig0"} << "dig0" << "digital file";
    QTest::newRow("bus row") << QStringList{"bus"} << "bus" << "bus row";
    QTest::newRow("file node") << QStringList{"file node"} << "file node" << "group";
    QTest::newRow("import group") << QStringList{"Import"} << "Import" << "group";
    QTest::newRow("calculation group") << QStringList{"Calculation"} << "Calculation" << "group";
    // The menu key opens the current row's menu wherever the mouse is.
    QTest::newRow("menu key on a digital line") << QStringList{"di0"} << "key:di0" << "digital";
}

// One real right click per row kind: the menu that opens, and the row it
// remembers.
void QvxDlgChannelListMenusTest::dispatcher()
{
    QFETCH(QStringList, lsSelected);
    QFETCH(QString, sClicked);
    QFETCH(QString, sMenu);
    // Turns the word of the table into the menu object that has to open. The comparison below is
    // by pointer, so a different menu with equal entries would not pass. A word not listed here
    // makes at() throw.
    const std::map<QString, QMenu *> oMenus = {
        {"empty", m_poTree->poMenuEmptyArea},  {"analog", m_poTree->poMenuAIChannel},
        {"mixed", m_poTree->poMenuMixed},      {"digital", m_poTree->poMenuDIChannel},
        {"file", m_poTree->poMenuFileChannel}, {"digital file", m_poTree->poMenuBus},
        {"bus row", m_poTree->poMenuBusRow},   {"group", m_poTree->poMenuGroup}};
    // Only a context event is sent below and no mouse press, so the selection stays exactly as the
    // table gives it.
    vSelect(lsSelected);
    const bool bKey = sClicked.startsWith("key:");
    sClicked.remove("key:");
    // A point near the lower edge, for the empty area and for the menu key. With the key it stays
    // there although a row is current, so the menu cannot have been chosen by position.
    QPoint oAt(5, m_poTree->viewport()->height() - 5);
    QVX_TreeChannelItem *poClicked = sClicked.isEmpty() ? nullptr : poRow(sClicked);
    if (bKey)
        m_poTree->setCurrentItem(poClicked);
    if (poClicked && !bKey) {
        m_poTree->scrollToItem(poClicked);
        oAt = m_poTree->visualItemRect(poClicked).center();
    }
    // Checks the set-up before the event: the point must lie on the clicked row, or on no row at
    // all for the empty area and the key. Otherwise a layout change could let the test pass for
    // the wrong reason.
    QCOMPARE(m_poTree->itemAt(oAt), bKey ? nullptr : static_cast<QTreeWidgetItem *>(poClicked));
    // ai1 is not clicked in any table row. If the event left poCurrentItem alone, the comparison
    // at the end would find ai1 there; for the empty area it has to become null.
    m_poTree->poCurrentItem = poRow("ai1");
    QMenu *poOpened = nullptr;
    // Has to be in place before the event, because sendEvent returns only after the handler is
    // done, and the handler waits while its menu is open. The callback notes which menu came up
    // and closes it, which lets the handler go on.
    QVX_DialogAnswerer oAnswer("QMenu", [&poOpened](QWidget *po) {
        poOpened = qobject_cast<QMenu *>(po);
        po->close();
        return poOpened != nullptr;
    });
    // A menu key reaches the tree itself, a right click its viewport. oAt is in viewport
    // coordinates, so for the mouse it is the viewport that maps it to the screen.
    if (bKey) {
        QContextMenuEvent oKey(QContextMenuEvent::Keyboard, oAt, m_poTree->mapToGlobal(oAt));
        QApplication::sendEvent(m_poTree.get(), &oKey);
    } else {
        QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oAt, m_poTree->viewport()->mapToGlobal(oAt));
        QApplication::sendEvent(m_poTree->viewport(), &oEvent);
    }
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(poOpened, oMenus.at(sMenu));
    QCOMPARE(m_poTree->poCurrentItem, poClicked);
    if (sMenu == "empty")
        QCOMPARE(lsEntries(poOpened), (QStringList{"Import / Load", "Recent Imports", "-", "Calculation"}));
    if (sMenu == "mixed")
        QCOMPARE(lsEntries(poOpened),
                 (QStringList{"Add to displays", "Remove from displays", "-", "Change Colors ..."}));
}

void QvxDlgChannelListMenusTest::analogMenu_data()
{
    QTest::addColumn<QStringList>("lsSelected");
    QTest::addColumn<QString>("sRun");  // idle, fifo, preview, data, changed
    QTest::addColumn<QStringList>("lsExpected");  // "path=state"
    // The 21 offset entries run from 1000 mV to -1000 mV with both ends included, so evenly spaced
    // they are 100 mV apart: 2000 / 100 + 1 = 21. An entry that does not fit a single channel,
    // such as "Change Colors ...", is absent and not merely disabled.
    QTest::newRow("one input, idle")
        << QStringList{"ai0"} << "idle"
        << QStringList{"Enable=on*", "Disable=on", "Input Termination=on:2", "Input Termination/ 1 M" + kOhm + "=on*",
                       "Input Type=absent", "Input Digital Bits=on:3", "Input Digital Bits/0=on*",
                       "Input Range=on:3", "Input Range/± 1.00 V=on*", "Input Offset=on:21",
                       "Input Offset/1000 mV=on", "Input Offset/0 mV=on*", "Input Offset/-1000 mV=on",
                       "Copy as Reference=off", "Export=off:7", "Change Color ...=on", "Change Colors ...=absent",
                       "Show Report Template Name=on", "Change Device Name ...=absent",
                       "Show/Input Term=on*", "Show/Input Offset=on*", "Show/Input Path=absent"};
    // Only what both inputs can do is offered: {200, 1000, 5000} and {1000, 10000} share 1000,
    // hence one range entry, checked because both inputs stand on it. The test terminates ai1 but
    // not ai0, so neither termination entry carries a check.
    QTest::newRow("two inputs, terminations differ")
        << QStringList{"ai0", "ai1"} << "idle"
        << QStringList{"Input Termination=on:2", "Input Termination/ 1 M" + kOhm + "=on",
                       "Input Termination/50 " + kOhm + "=on", "Input Range=on:1", "Input Range/± 1.00 V=on*",
                       "Change Color ...=absent", "Change Colors ...=on"};
    // During a FIFO run the setting sub-menus are disabled and also left empty, ":0". "Enable"
    // keeps its check mark, so the state can still be read.
    QTest::newRow("FIFO run")
        << QStringList{"ai0"} << "fifo"
        << QStringList{"Enable=off*", "Disable=off", "Input Termination=off:0", "Input Digital Bits=off:0",
                       "Input Range=off:0", "Input Offset=off:0"};
    // The preview sets the FIFO flag as well, yet termination, range and offset are offered again.
    // Enabling and the digital bits stay locked.
    QTest::newRow("channel input preview")
        << QStringList{"ai0"} << "preview"
        << QStringList{"Enable=off*", "Disable=off", "Input Termination=on:2", "Input Digital Bits=off:0",
                       "Input Range=on:3", "Input Offset=on:21"};
    QTest::newRow("offset span of 19")
        << QStringList{"ai2"} << "idle" << QStringList{"Input Offset=off:0", "Show/Input Offset=on*"};
    QTest::newRow("valid data")
        << QStringList{"ai0"} << "data"
        << QStringList{"Copy as Reference=on", "Export=on:7", "Export/Export QZB=on", "Info ...=on",
                       "Show in preview display=on*"};
    QTest::newRow("valid data, setup changed during the run")
        << QStringList{"ai0"} << "changed" << QStringList{"Copy as Reference=on", "Export=off:7"};
}

void QvxDlgChannelListMenusTest::analogMenu()
{
    QFETCH(QStringList, lsSelected);
    QFETCH(QString, sRun);
    QFETCH(QStringList, lsExpected);
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    // Set for every table row, but it matters only where ai1 is selected too: it makes the two
    // terminations differ.
    static_cast<QVX_DevAIChannel *>(m_oByName["ai1"])->vSetTerm(true);
    if (sRun == "data" || sRun == "changed") {
        auto *poInput = static_cast<QVX_DevAIChannel *>(m_oByName["ai0"]);
        // The data of an input is a file channel of its own, made with the ID of the input and
        // hung onto it. Source, validity and preview flag are set before it is attached.
        auto *poData = new QVX_FileAIChannel(poInput->lGetChID());
        poData->vSetSource(poInput);
        poData->vSetDataValid(true, false);
        poData->vSetShowInPreview(true);
        poInput->vSetFileChannel(poData);
    }
    // The settings object is a singleton, so all three flags are written in every row, false
    // included. "preview" sets two of them, "changed" needs the data from above plus its flag.
    poSettings->m_bFifoMode = sRun == "fifo" || sRun == "preview";
    poSettings->m_bBarChartMode = sRun == "preview";
    poSettings->m_bSetupChangedDuringRun = sRun == "changed";
    vSelect(lsSelected);
    // The build is called directly here, without the context event that would set the current row,
    // so the test sets it itself.
    m_poTree->poCurrentItem = poRow(lsSelected.first());
    const bool bOthers = m_poTree->vBuildAIChannelMenu(false);
    QVERIFY(!bOthers);
    for (const QString &sExpected : lsExpected) {
        // The path is all that comes before the first '='. It is put in front of the state again
        // so that a failed comparison names the entry.
        const QString sPath = sExpected.section('=', 0, 0);
        QCOMPARE(sPath + "=" + sState(m_poTree->poMenuAIChannel, sPath), sExpected);
    }
}

// Card rows: the name command; a demo card offers its waveform (checked as
// the card runs) and no LED, a real card of the series the LED, a channel
// row on the colour column no report-name entry.
void QvxDlgChannelListMenusTest::cardRows()
{
    vSelect({"card"});
    m_poTree->poCurrentItem = poRow("card");
    // The argument is true for the card row and false for the channel row further down.
    m_poTree->vBuildAIChannelMenu(true);
    QMenu *poMenu = m_poTree->poMenuAIChannel;
    QCOMPARE(sState(poMenu, "Change Device Name ..."), QString("on"));
    QCOMPARE(sState(poMenu, "Demo Waveform"), QString("on:3"));
    QCOMPARE(sState(poMenu, "Demo Waveform/Rectangle"), QString("on*"));
    QCOMPARE(sState(poMenu, "Identify Device (LED)"), QString("absent"));
    QCOMPARE(sState(poMenu, "Show Report Template Name"), QString("absent"));
    QCOMPARE(sState(poMenu, "Change Colors ..."), QString("on"));

    // Turns the same card from a demo card into a real one and builds the same menu again. This
    // also shows that a build takes out what an earlier one put in, here "Demo Waveform".
    m_poAnalog->m_dwFlags = 0;
    m_poAnalog->m_dwSeries = 7u << 16;
    m_poTree->vBuildAIChannelMenu(true);
    QCOMPARE(sState(poMenu, "Demo Waveform"), QString("absent"));
    QCOMPARE(sState(poMenu, "Identify Device (LED)"), QString("on"));

    vSelect({"ai0"});
    m_poTree->poCurrentItem = poRow("ai0");
    // Column 1 is made current along with the row. The row is the same as in the first case of
    // analogMenu, where the entry reads "on"; the current column makes the difference.
    m_poTree->setCurrentItem(poRow("ai0"), 1);
    m_poTree->vBuildAIChannelMenu(false);
    QCOMPARE(sState(poMenu, "Show Report Template Name"), QString("absent"));
    QCOMPARE(sState(poMenu, "Change Device Name ..."), QString("absent"));
}

void QvxDlgChannelListMenusTest::digitalMenu_data()
{
    QTest::addColumn<QStringList>("lsSelected");
    QTest::addColumn<bool>("b8Bit");
    QTest::addColumn<QStringList>("lsExpected");
    // Nine thresholds from 200 mV to 1000 mV, both ends included, are 100 mV apart when evenly
    // spaced: 800 / 100 + 1 = 9.
    QTest::newRow("two lines")
        << QStringList{"di0", "di1"} << false
        << QStringList{"Enable=on*", "Disable=on", "Combine signals to bus=on", "Input Termination=on:2",
                       "Input Termination/110 " + kOhm + "=on", "Input Termination/Hi-Z=on*", "Threshold=on:9", "Threshold/200 mV=on",
                       "Threshold/600 mV=on*", "Threshold/1000 mV=on", "Change Colors ...=on", "Show/Input Term=on*"};
    QTest::newRow("one line, 8-bit mode")
        << QStringList{"di0"} << true
        << QStringList{"Enable=off*", "Disable=off", "Combine signals to bus=absent", "Change Color ...=on"};
    QTest::newRow("threshold step 0") << QStringList{"di3"} << false << QStringList{"Threshold=off:0"};
    // gi0 cannot be switched without gi1, so with gi0 alone selected both commands are off. The
    // next row selects the whole group and they are offered.
    QTest::newRow("lines switched together, partly selected")
        << QStringList{"gi0"} << false << QStringList{"Enable=off*", "Disable=off"};
    QTest::newRow("lines switched together, all selected")
        << QStringList{"gi0", "gi1"} << false << QStringList{"Enable=on*", "Disable=on"};
}

void QvxDlgChannelListMenusTest::digitalMenu()
{
    QFETCH(QStringList, lsSelected);
    QFETCH(bool, b8Bit);
    QFETCH(QStringList, lsExpected);
    static_cast<QVX_DevDIChannel *>(m_oByName["di0"])->vSetTerm(false);
    // Written in every row, so that the 8-bit flag of one row does not carry over to another.
    QVX_Settings::poGetInstance()->poGetSettingMode()->dwFlags = b8Bit ? 0x10 : 0;
    vSelect(lsSelected);
    m_poTree->poCurrentItem = poRow(lsSelected.first());
    m_poTree->vBuildDIChannelMenu(false);
    for (const QString &sExpected : lsExpected) {
        const QString sPath = sExpected.section('=', 0, 0);
        QCOMPARE(sPath + "=" + sState(m_poTree->poMenuDIChannel, sPath), sExpected);
    }
    // The termination entry names the first line's termination value.
    QCOMPARE(m_poTree->poActDITerm110->text(),
             static_cast<QVX_DevDIChannel *>(m_oByName[lsSelected.first()])->sGetTermValueText());
}

void QvxDlgChannelListMenusTest::fileMenus_data()
{
    QTest::addColumn<QStringList>("lsSelected");
    QTest::addColumn<bool>("bBusy");
    QTest::addColumn<QStringList>("lsExpected");
    QTest::newRow("calculated channel in loop")
        << QStringList{"loop"} << false
        << QStringList{"Keep in loop=on*", "Start calculation=absent", "Calculation Settings ...=on",
                       "Change Source ...=absent", "Settings ...=absent", "Info ...=on", "Delete=on",
                       "Open file in default application=absent", "Duplicate Calculation=absent"};
    QTest::newRow("a job out of loop mode")
        << QStringList{"once"} << false << QStringList{"Start calculation=on", "Keep in loop=on"};
    // "avg" has the loop job as its producer like "loop", but "Keep in loop" is missing: the class
    // of the channel counts here, not just its job.
    QTest::newRow("averaged channel") << QStringList{"avg"} << false
                                      << QStringList{"Keep in loop=absent", "Average Settings ...=on"};
    QTest::newRow("channel of a data file")
        << QStringList{"imp"} << false
        << QStringList{"Keep in loop=absent", "Settings ...=on", "Calculation Settings ...=absent",
                       "Open file in default application=on", "Copy file path to clipboard=on"};
    // Export stays available with its seven entries, but for frequency-domain data only some
    // formats are enabled. "Change Source ..." is gone because three channels are selected; the
    // next row has one of them alone and gets it.
    QTest::newRow("three frequency-domain results")
        << QStringList{"spec", "phase", "power"} << false
        << QStringList{"Export=on:7", "Export/Export QZB=off", "Export/Export WAVE=off", "Export/Export Matlab=off",
                       "Export/Export ASCII=on", "Change Source ...=absent", "Change Colors ...=on"};
    QTest::newRow("one frequency-domain result")
        << QStringList{"spec"} << false << QStringList{"Change Source ...=on"};
    QTest::newRow("one FIR filter result") << QStringList{"fir"} << false << QStringList{"Change Source ...=on"};
    QTest::newRow("GUI busy") << QStringList{"spec"} << true
                              << QStringList{"FFT Settings ...=off", "Change Source ...=off"};
}

void QvxDlgChannelListMenusTest::fileMenus()
{
    QFETCH(QStringList, lsSelected);
    QFETCH(bool, bBusy);
    QFETCH(QStringList, lsExpected);
    // Has to be set before the build, which reads it to disable "FFT Settings ..." and "Change
    // Source ...".
    if (bBusy)
        QVX_Settings::poGetInstance()->vSetGUIState(3);
    // The last state shown must not switch a job when the check changes.
    m_poTree->poActKeepInLoop->setChecked(false);
    vSelect(lsSelected);
    m_poTree->poCurrentItem = poRow(lsSelected.first());
    m_poTree->vBuildFileChannelMenu();
    QMenu *poMenu = m_poTree->poMenuFileChannel;
    for (const QString &sExpected : lsExpected) {
        const QString sPath = sExpected.section('=', 0, 0);
        QCOMPARE(sPath + "=" + sState(poMenu, sPath), sExpected);
    }
    // Where the entry exists it has to head the menu; only the job out of loop mode gets it.
    if (sState(poMenu, "Start calculation") != "absent")
        QCOMPARE(lsEntries(poMenu).first(), QString("Start calculation"));
    // Building a menu must not act on a job. The check of "Keep in loop" goes from off to on for
    // the loop job's channels, and that change must neither start the job nor end its loop mode.
    QVERIFY(!m_poLoopJob->bGetStartRequest());
    QVERIFY(m_poLoopJob->bIsLoopMode());
}

// Digital file channels with a bus: "Delete" shown but not offered; a bus
// alone offers "Delete Bus" instead; two channels combine to a bus.
void QvxDlgChannelListMenusTest::entriesFollowTheirBuild()
{
    vSelect({"dig0", "dig1", "bus"});
    m_poTree->poCurrentItem = poRow("dig0");
    // The bus in the selection is what blocks "Delete" and "Combine signals to bus". The second
    // build below has the same two channels without it and offers both.
    m_poTree->vBuildDigitalFileMenu();
    QMenu *poMenu = m_poTree->poMenuBus;
    QCOMPARE(sState(poMenu, "Delete"), QString("off"));
    QCOMPARE(sState(poMenu, "Combine signals to bus"), QString("absent"));
    QCOMPARE(sState(poMenu, "Assign to Output ..."), QString("off"));
    QCOMPARE(sState(poMenu, "Keep in loop"), QString("on*"));
    vSelect({"dig0", "dig1"});
    m_poTree->vBuildDigitalFileMenu();
    QCOMPARE(sState(poMenu, "Delete"), QString("on"));
    QCOMPARE(lsEntries(poMenu).first(), QString("Combine signals to bus"));

    // Every entry is as its build wants it: the data file's entries for an
    // imported channel, and no longer for a calculated one.
    vSelect({"imp"});
    m_poTree->poCurrentItem = poRow("imp");
    m_poTree->vBuildFileChannelMenu();
    // Asks both for the state the action really has and for the one its build wanted. The tables
    // above look at the wanted state alone, so here the two are shown to agree.
    for (QAction *poAction : {m_poTree->poActOpenFileExternal, m_poTree->poActCopyFilePath, m_poTree->poActDelete,
                              m_poTree->poActInfo, m_poTree->poActAddToDisplays})
        QVERIFY2(poAction->isEnabled() && QVX_DlgChannelList::bWantedEnabled(poAction), qPrintable(poAction->text()));
    QVERIFY(m_poTree->poActCopyAsReference->isEnabled());
}

// A hundred openings of every built menu: the menus keep their size, the
// offset and threshold actions do not pile up.
void QvxDlgChannelListMenusTest::repeatedOpeningsKeepTheMenuSmall()
{
    // poPrepareContextMenu is called without showing a menu, so no answerer is needed for the
    // hundred turns. The four rows cover the four menus counted below.
    auto vOpenAll = [this] {
        vSelect({"ai0"});
        m_poTree->poPrepareContextMenu(poRow("ai0"));
        vSelect({"di0", "di1"});
        m_poTree->poPrepareContextMenu(poRow("di0"));
        vSelect({"loop"});
        m_poTree->poPrepareContextMenu(poRow("loop"));
        vSelect({"dig0"});
        m_poTree->poPrepareContextMenu(poRow("dig0"));
    };
    // findChildren searches all levels, so objects in sub-menus count as well. The actions below
    // the tree are added because an action left behind may have the tree as its parent and not a
    // menu.
    auto lChildren = [this] {
        int n = 0;
        for (QMenu *poMenu : {m_poTree->poMenuAIChannel, m_poTree->poMenuDIChannel, m_poTree->poMenuFileChannel,
                              m_poTree->poMenuBus})
            n += poMenu->findChildren<QObject *>().size();
        return n + m_poTree->findChildren<QAction *>().size();
    };
    // The first opening may create objects that stay for good, so the reference count is taken
    // after it and not before.
    vOpenAll();
    const int lAfterOne = lChildren();
    for (int i = 0; i < 100; ++i)
        vOpenAll();
    QCOMPARE(lChildren(), lAfterOne);
    // The same 21 offsets and 9 thresholds that the tables expect. Had they piled up, 101 openings
    // would have left 2121 and 909.
    QCOMPARE(m_poTree->oOffsetActions.size(), 21);
    QCOMPARE(m_poTree->poGrpDIThreshold->actions().size(), 9);
}

// The class with Q_OBJECT stands in a .cpp file, so the output of moc has to be included below,
// where the class is already defined.
QTEST_MAIN(QvxDlgChannelListMenusTest)
#include "qvxdlgchannellist_menus_test.moc"
