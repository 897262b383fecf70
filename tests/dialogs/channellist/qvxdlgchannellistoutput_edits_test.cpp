// SPDX-License-Identifier: GPL-3.0-or-later
// The output channel tree's menus, quick edits and item actions over
// hand-built generator and digital cards, announced to the dock page as the
// settings announce them: the value choices of the real menus read by text
// (offered and checked per range, step and selection), the entries a menu
// offers per selection, the pair rules of the output type, the stop level
// of a digital line group, the wheel per column, the middle click, report
// template names with the box's copy button, card naming, the LED while its
// box is open, and the setup dialogs opened by "Settings ..." and a double
// click.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <map>
#include <memory>
#include <vector>

#include "dialogs/channellist/qvx_dlgchannellistoutput.h"
#include "dialogs/channellist/qvx_dlgchannelsoutput.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_source/qvxe_structs.h"

// Runs a real output page against the settings singleton and checks what simulated mouse, wheel
// and menu input does to the channel objects. A test first hands its cards to the settings through
// poGenerator() and poDigitalCard(), then vShow() has the settings announce the channels, which
// fills the tree's row vectors. After that it selects rows by clicking, builds the context menu or
// turns the wheel, and compares three things: the value in the channel, the text in the row and
// the signals the tree sent. The order matters, since rows exist once the channels are announced
// and a menu is built for the selection of that moment. init() and cleanup() give each test
// function, and each data row, a new settings instance and page.
Q_DECLARE_METATYPE(ST_QVXE_AOINFO)
Q_DECLARE_METATYPE(QVX_Device *)
Q_DECLARE_METATYPE(std::vector<QVX_DevDOChannel *> *)

namespace {

using Tree = QVX_DlgChannelListOutput;
using Item = QVX_TreeChannelItem;

// Analog output features.
constexpr uint32_t kSE = 0x2, kDiff = 0x4, kFilter = 0x8, kOffset = 0x10, kStop = 0x40, kDouble = 0x80,
                   kEnable = 0x100;
// Digital output features: differential, stop level, levels.
constexpr uint32_t kDODiff = 0x4, kDOStop = 0x8, kDOLevels = 0x10;

// Describes one analog output. An lStep of -1 turns into 0xFFFFFFFF in the unsigned field, which
// the "any step" rows use to get the unthinned amplitude list, while 0 gives an empty one. Offsets
// are symmetric, so lOffMax = 1000 allows -1000 to 1000. The default stop mask 0x16 is 0x2 + 0x4 +
// 0x10, that is the levels 2, 4 and 16 that the wheel test steps through.
ST_QVXE_AOINFO stAO(int32_t lMin, int32_t lMax, int32_t lStep, uint32_t dwFeatures, int32_t lOffMax = 2000,
                    uint32_t dwStops = 0x16)
{
    // The braces zero the whole structure, so a field not set below reads as 0.
    ST_QVXE_AOINFO st{};
    st.lMinOutput = lMin;
    st.lMaxOutput = lMax;
    st.dwOutputStep = static_cast<uint32_t>(lStep);
    st.lMinOffset = -lOffMax;
    st.lMaxOffset = lOffMax;
    st.dwOffsetStep = 1;
    st.dwAOFlags = dwFeatures;
    st.dwAvailStopLevels = dwStops;
    // Three bits, matching the three choices the "output enable" row expects. The menu offers them
    // when kEnable is among the features.
    st.dwAvailEnableModes = 0x7;
    st.dwFilterCount = 3;
    // The filter texts come from these words: the 0 entry is listed as "No Filter", 1000000 as "1
    // MHz" and 20000000 as "20 MHz". dwFilterCount has to agree with the number of words filled
    // in.
    st.adwCardWord1[0] = 0;
    st.adwCardWord1[1] = 1000000;
    st.adwCardWord1[2] = 20000000;
    return st;
}

// Describes one digital line. The low and the high level have separate ranges, and equal ends such
// as 3300 to 3300 leave a single possible level. The stop mask is fixed at 0x16, so what varies
// between tests is the ranges and the feature bits.
ST_QVXE_DOINFO stDO(int32_t lLowMin, int32_t lLowMax, int32_t lHighMin, int32_t lHighMax, uint32_t dwFeatures)
{
    ST_QVXE_DOINFO st{};
    st.lMinOutputLow = lLowMin;
    st.lMaxOutputLow = lLowMax;
    st.lMinOutputHigh = lHighMin;
    st.lMaxOutputHigh = lHighMax;
    st.dwOutputStep = 1;
    st.dwDOFlags = dwFeatures;
    st.dwAvailStopLevels = 0x16;
    return st;
}

// Visible top-level entries, separators collapsed to one "-" as the menu
// shows them.
QStringList lsEntriesOf(const QMenu *poMenu)
{
    QStringList ls;
    for (const QAction *poAction : poMenu->actions()) {
        // Hidden actions are passed over before separators are looked at, so the separators around
        // a hidden group meet and count as one: Enable, separator, hidden Filter, separator,
        // Output gives "Enable", "-", "Output".
        if (!poAction->isVisible())
            continue;
        if (poAction->isSeparator()) {
            // The test for an empty list also drops separators that come before the first visible
            // entry.
            if (!ls.isEmpty() && ls.last() != "-")
                ls << "-";
        } else {
            ls << poAction->text();
        }
    }
    // One removal is enough, because two "-" can never stand next to each other in the list.
    if (!ls.isEmpty() && ls.last() == "-")
        ls.removeLast();
    return ls;
}

// Finds a sub-menu by its exact title, whether or not its entry is visible. sChoicesOf() turns
// nullptr into "absent"; the tests that walk the returned menu directly need the entry to exist.
QMenu *poSubMenu(const QMenu *poMenu, const QString &sTitle)
{
    for (const QAction *poAction : poMenu->actions())
        if (poAction->menu() && poAction->text() == sTitle)
            return poAction->menu();
    return nullptr;
}

// The visible choices of a sub-menu, "|", and the checked ones; "absent"
// without the sub-menu.
QString sChoicesOf(const QMenu *poMenu, const QString &sTitle)
{
    // The result tells three cases apart: "absent" when there is no such sub-menu, "|" when it
    // exists but offers nothing, and "a,b|" when choices are offered but none is checked, as with
    // two outputs of different amplitude.
    const QMenu *poSub = poSubMenu(poMenu, sTitle);
    if (!poSub)
        return "absent";
    QStringList lsShown, lsChecked;
    for (const QAction *poAction : poSub->actions())
        if (poAction->isVisible() && !poAction->isSeparator()) {
            lsShown << poAction->text();
            if (poAction->isChecked())
                lsChecked << poAction->text();
        }
    return lsShown.join(',') + "|" + lsChecked.join(',');
}

// The plus-minus sign is made from its code point, so the expected text does not depend on the
// encoding of the source file.
QString sPM(int lValue) { return QString(QChar(0x00B1)) + " " + QString::number(lValue) + " mV"; }

QString sAmplitudes(std::initializer_list<int> llValues)
{
    QStringList ls;
    for (int l : llValues)
        ls << sPM(l);
    return ls.join(',');
}

// One digit per output in the order given, so "1011" reads as output 1 off and the other three on.
// A single string lets a failed comparison show the state of the whole card.
QString sEnabled(const std::vector<QVX_DevAOChannel *> &rvpo)
{
    QString s;
    for (const QVX_DevAOChannel *po : rvpo)
        s += po->bIsEnabled() ? '1' : '0';
    return s;
}

}  // namespace

// Fixture of the tests. The private slots are run by Qt Test, a slot ending in _data supplying the
// rows of the one it is named after. Cards are added per test, not in init(), because their
// features and channel counts are what the tests vary.
class QvxDlgChannelListOutputEditsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void choices_data();
    void choices();
    void digitalLevelChoices();
    void menuEntries_data();
    void menuEntries();
    void outputTypePairs();
    void digitalStopLevelGroups_data();
    void digitalStopLevelGroups();
    void wheel_data();
    void wheel();
    void wheelOnOtherColumns();
    void wheelOnlyOverSelectedOutputCells_data();
    void wheelOnlyOverSelectedOutputCells();
    void middleClick();
    void reportNames_data();
    void reportNames();
    void cardNameAndLed();
    void setupDialogs();

private:
    // The returned card has already been handed to the settings. The tests keep the pointer to
    // read and set channels, and do not delete it. Call it before vShow(), which announces the
    // channels present at that time.
    QVX_Device *poGenerator(const QString &sSerial, const std::vector<ST_QVXE_AOINFO> &vstOutputs);
    QVX_Device *poDigitalCard(const QString &sSerial, int lOutputs, const ST_QVXE_DOINFO &st, uint16_t wGroups);
    // Announces the cards' channels to the page and shows it.
    void vShow();
    // Valid from init() to cleanup(), because the tree is reached through the page.
    Tree *poTree() const { return m_poPage->poChannelListOutput; }
    // The middle of a row's cell in lColumn (a shown column).
    QPoint oCell(const QTreeWidgetItem *poRow, int lColumn = 0) const
    {
        // The x position comes from the header section and the y position from the row's
        // rectangle. A hidden section has no width and a row scrolled out of view has no usable
        // rectangle, so callers bring the cell into view first.
        const QHeaderView *poHeader = poTree()->header();
        return QPoint(poHeader->sectionViewportPosition(lColumn) + poHeader->sectionSize(lColumn) / 2,
                      poTree()->visualItemRect(poRow).center().y());
    }
    // Plain click on the first row, Control clicks on the others.
    void vSelect(std::initializer_list<const QTreeWidgetItem *> lpoRows, int lColumn = 0);
    // Sends one wheel notch to the cell without selecting the row or scrolling to it, so the row
    // has to be visible already.
    void vWheel(bool bForward, int lColumn, const QTreeWidgetItem *poRow);

    // Instance of the settings singleton, fetched anew in init(). It is released through
    // vDeleteInstance(), not through this pointer.
    QVX_Settings *m_poSettings = nullptr;
    // Owned here. It is destroyed before the settings it was constructed with.
    std::unique_ptr<QVX_DlgChannelsOutput> m_poPage;
};

// QSignalSpy stores signal arguments as QVariant, so the pointer types carried by the LED signal
// and by sigDisableCorrespondDICh must be known to the meta-type system before a spy records them.
void QvxDlgChannelListOutputEditsTest::initTestCase()
{
    qRegisterMetaType<QVX_Device *>();
    qRegisterMetaType<std::vector<QVX_DevDOChannel *> *>();
}

void QvxDlgChannelListOutputEditsTest::init()
{
    // Drops an instance that may be left from elsewhere, so that the device count starts afresh
    // and the card indices computed in the helpers fit.
    QVX_Settings::vDeleteInstance();
    m_poSettings = QVX_Settings::poGetInstance();
    m_poPage = std::make_unique<QVX_DlgChannelsOutput>(m_poSettings, nullptr);
    // As the main window wires the page to the settings.
    connect(m_poSettings, &QVX_Settings::sigAddChannel, m_poPage.get(), &QVX_DlgChannelsOutput::slAddChannel);
    // Without these connections vAnnounceChannels() would not reach the page, and the row vectors
    // used throughout the tests would stay empty.
    connect(m_poSettings, &QVX_Settings::sigClearChannels, m_poPage.get(), &QVX_DlgChannelsOutput::slClear);
    connect(m_poSettings, &QVX_Settings::sigUpdateChannels, m_poPage.get(), &QVX_DlgChannelsOutput::slUpdate);
}

void QvxDlgChannelListOutputEditsTest::cleanup()
{
    // The page goes first because it was built with a pointer to the settings and is connected to
    // their signals.
    m_poPage.reset();
    QVX_Settings::vDeleteInstance();
    m_poSettings = nullptr;
}

// Adds a card with one analog output per entry of vstOutputs. The outputs start at 1000 mV,
// single-ended and with stop level 4, and several expectations build on that: the checked entry "±
// 1000 mV", the checked stop level "High" and the first amplitude step to 1100. No enable state is
// set here; the tests expect new outputs to be on.
QVX_Device *QvxDlgChannelListOutputEditsTest::poGenerator(const QString &sSerial,
                                                          const std::vector<ST_QVXE_AOINFO> &vstOutputs)
{
    auto *poCard = new QVX_Device();
    poCard->vSetType(0x076641);
    poCard->vSetSerialNumber(sSerial.toUInt());
    poCard->m_sSerialNumber = sSerial;
    // Must equal the number of outputs added in the loop below, which is why both come from the
    // same vector.
    poCard->m_wAOChannels = static_cast<uint16_t>(vstOutputs.size());
    m_poSettings->vAddDetectedDevice(poCard);
    m_poSettings->vAddDevice(poCard);
    // Read after vAddDevice(), so that the card just added is counted and its index is the last
    // one. With a first card present, a second one gets index 1.
    const uint32_t dwIndex = m_poSettings->dwGetDeviceCount() - 1;
    for (size_t i = 0; i < vstOutputs.size(); ++i) {
        auto *po = new QVX_DevAOChannel(0);
        po->vSetDevice(poCard);
        // The output carries the index of its card and its own index within the card. The second
        // number starts again at 0 on the next card, unlike the position in the tree's
        // vpoAOChannelItems, which runs on across cards.
        po->vSetCardNumber(int32_t(dwIndex));
        po->vSetChannelIndex(int32_t(i));
        po->vSetInfo(vstOutputs[i]);
        // Set after the output's info. Tests that need another start value overwrite it through
        // the channel before they build a menu or turn the wheel.
        po->vSetOutputRange(1000);
        po->vSetSingleEnded(true);
        po->vSetStopLevel(4);
        m_poSettings->vAddDevAOChannel(dwIndex, po);
    }
    return poCard;
}

QVX_Device *QvxDlgChannelListOutputEditsTest::poDigitalCard(const QString &sSerial, int lOutputs,
                                                            const ST_QVXE_DOINFO &st, uint16_t wGroups)
{
    auto *poCard = new QVX_Device();
    poCard->vSetType(0x077510);
    poCard->m_sSerialNumber = sSerial;
    poCard->m_wDOChannels = static_cast<uint16_t>(lOutputs);
    poCard->m_wDigSyncGroups = wGroups;
    m_poSettings->vAddDetectedDevice(poCard);
    m_poSettings->vAddDevice(poCard);
    const uint32_t dwIndex = m_poSettings->dwGetDeviceCount() - 1;
    for (int i = 0; i < lOutputs; ++i) {
        auto *po = new QVX_DevDOChannel(0);
        po->vSetDevice(poCard);
        po->vSetCardNumber(int32_t(dwIndex));
        po->vSetChannelIndex(i);
        po->vSetInfo(st);
        po->vSetDiff(false);
        po->vSetStopLevel(2);
        m_poSettings->vAddDevDOChannel(dwIndex, po);
    }
    return poCard;
}

void QvxDlgChannelListOutputEditsTest::vShow()
{
    // Comes after the cards have been added; this call makes the tree build its rows. A test that
    // needs another window size resizes after vShow(), since the size is set here.
    m_poSettings->vAnnounceChannels(true);
    m_poPage->resize(900, 400);
    m_poPage->show();
    // The mouse and wheel helpers work with real cell positions, so the window must be laid out
    // and on screen before they are used.
    QVERIFY(QTest::qWaitForWindowExposed(m_poPage.get()));
}

// Selects through clicks rather than through the selection model, so the tree's own mouse handling
// runs and the cell clicked last becomes the current one. The column matters for that reason:
// report names and menu entries depend on the current cell.
void QvxDlgChannelListOutputEditsTest::vSelect(std::initializer_list<const QTreeWidgetItem *> lpoRows, int lColumn)
{
    bool bFirst = true;
    for (const QTreeWidgetItem *poRow : lpoRows) {
        // Scrolls before oCell() is evaluated, because the position of a row changes with
        // scrolling.
        poTree()->scrollToItem(poRow);
        // The first click has no modifier and so replaces an earlier selection; the Control clicks
        // then add to it. A row given twice would be deselected again by its second click.
        QTest::mouseClick(poTree()->viewport(), Qt::LeftButton, bFirst ? Qt::NoModifier : Qt::ControlModifier,
                          oCell(poRow, lColumn));
        bFirst = false;
    }
}

void QvxDlgChannelListOutputEditsTest::vWheel(bool bForward, int lColumn, const QTreeWidgetItem *poRow)
{
    const QPoint oAt = oCell(poRow, lColumn);
    // An angle delta of 120 is one notch of a common mouse wheel, positive when turned away from
    // the user. The pixel delta is left empty, as it is for such a mouse.
    QWheelEvent oWheel(oAt, poTree()->viewport()->mapToGlobal(oAt), QPoint(), QPoint(0, bForward ? 120 : -120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent() delivers at once, so the caller can compare the values on the next line without
    // running an event loop.
    QApplication::sendEvent(poTree()->viewport(), &oWheel);
}

// ---- menus -----------------------------------------------------------

void QvxDlgChannelListOutputEditsTest::choices_data()
{
    QTest::addColumn<QList<ST_QVXE_AOINFO>>("lstOutputs");
    // The length of this list also decides how many rows are selected, one or two. Outputs beyond
    // it are on the card but stay unselected, which the offset and stop level rows use.
    QTest::addColumn<QList<int>>("llAmplitudes");  // of the outputs, which are all selected
    QTest::addColumn<QString>("sSubMenu");
    QTest::addColumn<QString>("sChoices");  // shown | checked
    // Has neither kFilter nor kEnable, so rows about those two sub-menus give their own feature
    // bits.
    const uint32_t dwDemo = kSE | kOffset | kStop;
    // The full list for 50 to 10000: 100, 200 and 500, then steps of 500. The lower limit of 50 is
    // not itself a choice.
    const QString sAll = sAmplitudes({100, 200, 500, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500,
                                      6000, 6500, 7000, 7500, 8000, 8500, 9000, 9500, 10000});
    QTest::newRow("50 to 10000, any step") << QList<ST_QVXE_AOINFO>{stAO(50, 10000, -1, dwDemo)} << QList<int>{1000}
                                           << "Output" << sAll + "|" + sPM(1000);
    // 100 and 200 fall below the minimum and are left out, and 300 is not added in their place, so
    // the list starts at 500.
    QTest::newRow("from 300") << QList<ST_QVXE_AOINFO>{stAO(300, 3000, -1, dwDemo)} << QList<int>{1000} << "Output"
                              << sAmplitudes({500, 1000, 1500, 2000, 2500, 3000}) + "|" + sPM(1000);
    // A step of 0 leaves no choice, but the sub-menu is still there: "|" is expected, not
    // "absent".
    QTest::newRow("step 0") << QList<ST_QVXE_AOINFO>{stAO(50, 10000, 0, dwDemo)} << QList<int>{1000} << "Output"
                            << "|";
    // From the usual list only multiples of the step remain: 500, 1500 and 2500 go, 1000, 2000 and
    // 3000 stay.
    QTest::newRow("step 1000") << QList<ST_QVXE_AOINFO>{stAO(50, 3000, 1000, dwDemo)} << QList<int>{2000}
                               << "Output" << sAmplitudes({1000, 2000, 3000}) + "|" + sPM(2000);
    // With two different values in the selection no entry may be checked, since a check mark would
    // be wrong for one of the outputs. The next row has equal values and expects the mark.
    QTest::newRow("1000 and 2000 selected")
        << QList<ST_QVXE_AOINFO>{stAO(50, 3000, -1, dwDemo), stAO(50, 3000, -1, dwDemo)} << QList<int>{1000, 2000}
        << "Output" << sAmplitudes({100, 200, 500, 1000, 1500, 2000, 2500, 3000}) + "|";
    QTest::newRow("both at 1000")
        << QList<ST_QVXE_AOINFO>{stAO(50, 3000, -1, dwDemo), stAO(50, 3000, -1, dwDemo)} << QList<int>{1000, 1000}
        << "Output" << sAmplitudes({100, 200, 500, 1000, 1500, 2000, 2500, 3000}) + "|" + sPM(1000);
    // The offsets of both outputs are in the table; each shows its own.
    QTest::newRow("offsets of the smaller range")
        << QList<ST_QVXE_AOINFO>{stAO(50, 3000, -1, dwDemo, 1000), stAO(50, 3000, -1, dwDemo, 2000)}
        << QList<int>{1000} << "Offset" << "-1000 mV,-500 mV,0 mV,+500 mV,+1000 mV|0 mV";
    // The second selected output lacks kOffset, and one output without the feature is enough to
    // remove the sub-menu for the whole selection.
    QTest::newRow("offset of one output only")
        << QList<ST_QVXE_AOINFO>{stAO(50, 3000, -1, dwDemo), stAO(50, 3000, -1, kSE | kStop)}
        << QList<int>{1000, 1000} << "Offset" << "absent";
    // The two masks differ by 0x10. Output 0 alone is selected, and its 0x6 (2 + 4) gives "Low"
    // and "High"; the wider mask of its unselected neighbour must not add a third entry.
    QTest::newRow("stop levels of the card")
        << QList<ST_QVXE_AOINFO>{stAO(50, 3000, -1, dwDemo, 2000, 0x6), stAO(50, 3000, -1, dwDemo, 2000, 0x16)}
        << QList<int>{1000} << "Stop Level" << "Low,High|High";
    // Needs kFilter. Index 0 is checked because poGenerator() sets no filter.
    QTest::newRow("filters") << QList<ST_QVXE_AOINFO>{stAO(50, 3000, -1, kSE | kFilter)} << QList<int>{1000}
                             << "Filter" << "No Filter,Filter1 [1 MHz],Filter2 [20 MHz]|No Filter";
    QTest::newRow("output enable") << QList<ST_QVXE_AOINFO>{stAO(50, 3000, -1, kSE | kEnable)} << QList<int>{1000}
                                   << "Output Enable" << "Disabled,Enabled (SE+),Enabled (SE-)|Disabled";
}

void QvxDlgChannelListOutputEditsTest::choices()
{
    QFETCH(QList<ST_QVXE_AOINFO>, lstOutputs);
    QFETCH(QList<int>, llAmplitudes);
    QFETCH(QString, sSubMenu);
    QFETCH(QString, sChoices);
    QVX_Device *poCard = poGenerator("5000", std::vector<ST_QVXE_AOINFO>(lstOutputs.begin(), lstOutputs.end()));
    // Overwrites the 1000 mV from poGenerator() before the rows are built. The index runs over the
    // outputs of the one card, so the list must not be longer than lstOutputs.
    for (int i = 0; i < llAmplitudes.size(); ++i)
        poCard->poGetAOChannel(uint32_t(i))->vSetOutputRange(llAmplitudes[i]);
    vShow();
    Tree *po = poTree();
    if (llAmplitudes.size() == 2)
        vSelect({po->vpoAOChannelItems[0], po->vpoAOChannelItems[1]});
    else
        vSelect({po->vpoAOChannelItems[0]});
    // The row passed in stands for the one under the mouse, while the choices are built for the
    // whole selection. The tree returns its own analog menu object, which the next line checks.
    QMenu *poMenu = po->poPrepareContextMenu(po->vpoAOChannelItems[0]);
    QCOMPARE(poMenu, po->poMenuAO);
    QCOMPARE(sChoicesOf(poMenu, sSubMenu), sChoices);
}

void QvxDlgChannelListOutputEditsTest::digitalLevelChoices()
{
    // Both ranges are -1700 to 1700, whose ends are not multiples of 500, so the lists show how
    // the ends are treated.
    poDigitalCard("7000", 2, stDO(-1700, 1700, -1700, 1700, kDOLevels | kDOStop), 0);
    vShow();
    Tree *po = poTree();
    QVX_DevDOChannel *poLine = po->vpoDOChannelItems[0]->poChannel->poToDevDOChannel();
    // Set after the rows were built and without vUpdate(): the check marks have to come from the
    // channel, not from the text in the row.
    poLine->vSetLowLevel(0);
    poLine->vSetHighLevel(1500);
    vSelect({po->vpoDOChannelItems[0]});
    QMenu *poMenu = po->poPrepareContextMenu(po->vpoDOChannelItems[0]);
    QCOMPARE(poMenu, po->poMenuDO);
    // Starts at the minimum -1700 and continues on multiples of 500 up to +1500. The low list is
    // expected to end with the maximum +1700 as well, the high list without it.
    const QString sWalk = "-1700 mV,-1500 mV,-1000 mV,-500 mV,0 mV,+500 mV,+1000 mV,+1500 mV";
    QCOMPARE(sChoicesOf(poMenu, "Output Low"), sWalk + ",+1700 mV|0 mV");
    QCOMPARE(sChoicesOf(poMenu, "Output High"), sWalk + "|+1500 mV");
    // The mask 0x16 gives three entries, and "Low" is checked because poDigitalCard() starts at
    // level 2.
    QCOMPARE(sChoicesOf(poMenu, "Stop Level"), QString("Low,High,Zero|Low"));

    // A choice sets every selected line.
    vSelect({po->vpoDOChannelItems[0], po->vpoDOChannelItems[1]});
    poMenu = po->poPrepareContextMenu(po->vpoDOChannelItems[0]);
    std::vector<QVX_Channel *> vpoChanged;
    connect(po, &Tree::sigDevDOChSettingsChanged, this,
            [&vpoChanged](QVX_DevDOChannel *poOut) { vpoChanged.push_back(poOut); });
    for (QAction *poAction : poSubMenu(poMenu, "Output High")->actions())
        if (poAction->text() == "+1000 mV")
            poAction->trigger();
    // One announcement per selected line, not one for the whole choice.
    QCOMPARE(int(vpoChanged.size()), 2);
    for (Item *poRow : po->vpoDOChannelItems) {
        QCOMPARE(poRow->poChannel->poToDevDOChannel()->lGetHighLevel(), 1000);
        QCOMPARE(poRow->text(Tree::kColOutputHigh), QString("+ 1000 mV"));
    }
}

void QvxDlgChannelListOutputEditsTest::menuEntries_data()
{
    QTest::addColumn<QString>("sSelection");
    QTest::addColumn<QStringList>("lsEntries");
    QTest::addColumn<QStringList>("lsShow");
    const QStringList lsRich{"Enable",      "Disable", "-",      "Output",        "-",
                             "Offset",      "-",       "Filter", "-",             "Output Type",
                             "-",           "Stop Level", "-",   "Output Enable", "-",
                             "Settings ...", "Show Report Template Name", "-", "Show"};
    // The output has every feature bit that menuEntries() gives out, so this row shows the longest
    // analog menu. "Output Enable" has choices in the menu but no entry under "Show", and the
    // column for "Output Type" is called "Type" there.
    QTest::newRow("rich output") << "rich" << lsRich
                                 << QStringList{"Output", "Offset", "Filter", "Type", "Stop Level"};
    // The plain output has kSE alone, so the entries for offset, filter, output type, stop level
    // and output enable disappear. What remains is what both outputs support.
    QTest::newRow("rich and plain outputs")
        << "rich+plain"
        << QStringList{"Enable", "Disable", "-", "Output", "-", "Settings ...", "Show Report Template Name", "-",
                       "Show"}
        << QStringList{"Output"};
    // "Remove Assigned Data" is the one entry this row adds to those of a plain selection. It
    // depends on the state of the outputs, not on their features.
    QTest::newRow("assigned outputs")
        << "assigned"
        << QStringList{"Enable", "Disable", "-", "Remove Assigned Data", "-", "Output", "-", "Settings ...",
                       "Show Report Template Name", "-", "Show"}
        << QStringList{"Output"};
    // Same output type as in the mixed row, but clicked in the column of the assigned data, where
    // "Show Report Template Name" is missing.
    QTest::newRow("column of the assigned data")
        << "plain@1" << QStringList{"Enable", "Disable", "-", "Output", "-", "Settings ...", "-", "Show"}
        << QStringList{"Output"};
    // A card row trades the report name entry for the two device entries, naming and LED.
    QTest::newRow("card row of a real card")
        << "card"
        << QStringList{"Enable", "Disable", "-", "Output", "-", "Settings ...", "Change Device Name ...", "-",
                       "Identify Device (LED)", "-", "Show"}
        << QStringList{"Output"};
    QTest::newRow("digital line with levels")
        << "digital"
        << QStringList{"Enable",      "Disable", "-",          "Output Low", "Output High",
                       "-",           "Output Type", "-",      "Stop Level", "-",
                       "Settings ...", "Show Report Template Name", "-", "Show"}
        << QStringList{"Assigned Data", "Output Low", "Output High", "Type", "Stop Level"};
}

void QvxDlgChannelListOutputEditsTest::menuEntries()
{
    QFETCH(QString, sSelection);
    QFETCH(QStringList, lsEntries);
    QFETCH(QStringList, lsShow);
    // Rows are numbered across cards: items 0 and 1 are the outputs of "5000", items 2 and 3 those
    // of "5001". The three cards are present for every selection, so unselected rows cannot be
    // mistaken for the cause of an entry.
    poGenerator("5000", {stAO(50, 3000, -1, kSE | kDiff | kFilter | kOffset | kStop | kDouble | kEnable),
                         stAO(50, 3000, -1, kSE)});
    QVX_Device *poPlain = poGenerator("5001", {stAO(50, 3000, -1, kSE), stAO(50, 3000, -1, kSE)});
    poDigitalCard("7000", 2, stDO(0, 1000, 2000, 3000, kDOLevels | kDOStop | kDODiff), 0);
    vShow();
    Tree *po = poTree();
    Item *poRow = po->vpoAOChannelItems[0];
    if (sSelection == "rich") {
        vSelect({poRow});
    } else if (sSelection == "rich+plain") {
        vSelect({poRow, po->vpoAOChannelItems[1]});
    } else if (sSelection == "assigned" || sSelection == "card") {
        poRow = po->vpoAOCardItems[1];
        // Lives on the stack of this branch. The outputs point at it just long enough to build the
        // menu and must be released before it goes out of scope.
        QVX_FileAIChannel oSignal(0);
        for (QVX_DevAOChannel *poOutput : poPlain->m_voAOChannels)
            poOutput->vSetAssignedChannel(sSelection == "assigned" ? &oSignal : nullptr);
        // Called after the assignment so that the tree takes over the outputs' new state before
        // the rows are clicked.
        po->vUpdate();
        if (sSelection == "assigned") {
            vSelect({po->vpoAOChannelItems[2], po->vpoAOChannelItems[3]});
            poRow = po->vpoAOChannelItems[2];
        } else {
            vSelect({poRow});
        }
        QMenu *poMenu = po->poPrepareContextMenu(poRow);
        // Comes before the comparisons on purpose: a failing QCOMPARE returns from the function at
        // once and would leave the outputs pointing at a destroyed channel.
        for (QVX_DevAOChannel *poOutput : poPlain->m_voAOChannels)
            poOutput->vSetAssignedChannel(nullptr);
        QCOMPARE(lsEntriesOf(poMenu), lsEntries);
        QCOMPARE(lsEntriesOf(poSubMenu(poMenu, "Show")), lsShow);
        return;
    } else if (sSelection == "plain@1") {
        poRow = po->vpoAOChannelItems[3];
        // The click makes the assigned data column the current one; the menu reads that, and
        // passing the row alone would not show it.
        vSelect({poRow}, Tree::kColAssigned);
    } else {
        poRow = po->vpoDOChannelItems[0];
        vSelect({poRow});
    }
    QMenu *poMenu = po->poPrepareContextMenu(poRow);
    QCOMPARE(lsEntriesOf(poMenu), lsEntries);
    QCOMPARE(lsEntriesOf(poSubMenu(poMenu, "Show")), lsShow);
    // A second build makes its sub-menus anew and leaves no old ones.
    po->poPrepareContextMenu(poRow);
    // Compares the sub-menus in use with the direct child menus. If seven are in use and the first
    // build's set had been kept, there would be fourteen children, and the number would grow with
    // each right click.
    int lSubMenus = 0;
    for (const QAction *poAction : poMenu->actions())
        lSubMenus += poAction->menu() != nullptr;
    QCOMPARE(poMenu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly).size(), lSubMenus);
}

// Differential on output 0 of a pair switches output 1 off and to
// differential; single-ended on output 1 puts both back and switches
// neither on; with both outputs selected the first one keeps the signal.
void QvxDlgChannelListOutputEditsTest::outputTypePairs()
{
    // Four outputs make two pairs, 0 with 1 and 2 with 3. The first pair goes to differential and
    // back; the second is used for the case with both outputs selected.
    QVX_Device *poCard = poGenerator("5000", std::vector<ST_QVXE_AOINFO>(4, stAO(50, 3000, -1, kSE | kDiff | kDouble)));
    vShow();
    Tree *po = poTree();
    // Holds the same channel pointers as the card, so later calls see the current state, not a
    // copy of the values.
    const std::vector<QVX_DevAOChannel *> vpo(poCard->m_voAOChannels.begin(), poCard->m_voAOChannels.end());
    auto sTypes = [&vpo]() {
        QStringList ls;
        for (QVX_DevAOChannel *poOut : vpo)
            ls << poOut->sGetOutputTypeText();
        return ls.join(',');
    };
    // Read while the outputs are still single-ended. It serves as the reference for "changed" and
    // "back again" without fixing the wording in the test.
    const QString sSingle = vpo[0]->sGetOutputTypeText();
    vSelect({po->vpoAOChannelItems[0]});
    po->poPrepareContextMenu(po->vpoAOChannelItems[0]);
    std::vector<QVX_Channel *> vpoChanged;
    connect(po, &Tree::sigDevAOChSettingsChanged, this,
            [&vpoChanged](QVX_DevAOChannel *poOut) { vpoChanged.push_back(poOut); });
    // Counts how often the enable states are announced; one menu action should do so once, however
    // many outputs it switches.
    QSignalSpy oStates(po, &Tree::sigChEnableStatesChanged);
    po->poActAODifferential->trigger();
    // Output 1 is off because its partner now uses it for the signal. The second pair is
    // untouched.
    QCOMPARE(sEnabled(vpo), QString("1011"));
    QVERIFY(vpo[0]->dwGetOutputFlags() & kDiff);
    QVERIFY(vpo[1]->dwGetOutputFlags() & kDiff);
    QCOMPARE(int(vpoChanged.size()), 2);
    // The order is part of the expectation: the partner is announced first, the chosen output
    // last.
    QCOMPARE(vpoChanged.at(0), static_cast<QVX_Channel *>(vpo[1]));
    QCOMPARE(vpoChanged.at(1), static_cast<QVX_Channel *>(vpo[0]));
    QCOMPARE(oStates.count(), 1);
    QCOMPARE(po->vpoAOChannelItems[1]->text(Tree::kColOutputType), vpo[1]->sGetOutputTypeText());
    QVERIFY(po->vpoAOChannelItems[1]->text(Tree::kColOutputType) != sSingle);

    vSelect({po->vpoAOChannelItems[1]});
    QMenu *poMenu = po->poPrepareContextMenu(po->vpoAOChannelItems[1]);
    // Output 1 was never chosen itself, yet shows Differential, since both outputs of a pair carry
    // the type.
    QVERIFY(po->poActAODifferential->isChecked());
    QCOMPARE(sChoicesOf(poMenu, "Output Type"), QString("Single-ended,Differential,Double Out|Differential"));
    po->poActAOSingleEnded->trigger();
    // arg() replaces all four places marked %1, so this expects the single-ended text for each
    // output.
    QCOMPARE(sTypes(), QString("%1,%1,%1,%1").arg(sSingle));
    // Going back does not undo the switching: output 1 was turned off by the differential step and
    // stays off until someone enables it.
    QCOMPARE(sEnabled(vpo), QString("1011"));

    // Both outputs of the second pair: it ends driven by output 2.
    vSelect({po->vpoAOChannelItems[2], po->vpoAOChannelItems[3]});
    po->poPrepareContextMenu(po->vpoAOChannelItems[2]);
    po->poActAODoubleOut->trigger();
    // Read per pair: "10" from the first part of the test, where output 1 is still off, and "10"
    // from this step, where output 2 keeps the signal and output 3 goes off.
    QCOMPARE(sEnabled(vpo), QString("1010"));
    QVERIFY((vpo[2]->dwGetOutputFlags() & kDouble) && (vpo[3]->dwGetOutputFlags() & kDouble));
}

void QvxDlgChannelListOutputEditsTest::digitalStopLevelGroups_data()
{
    QTest::addColumn<int>("lLines");
    QTest::addColumn<int>("lGroup");
    QTest::addColumn<int>("lLine");
    QTest::addColumn<QString>("sLevels");  // stop level per line: L low (2), H high (4)
    QTest::newRow("line 5 in groups of 4") << 8 << 4 << 5 << "LLLLHHHH";
    QTest::newRow("short last group") << 6 << 4 << 5 << "LLLLHH";
    QTest::newRow("line 1 in groups of 4") << 8 << 4 << 1 << "HHHHLLLL";
    QTest::newRow("no groups") << 8 << 0 << 5 << "LLLLLHLL";
}

void QvxDlgChannelListOutputEditsTest::digitalStopLevelGroups()
{
    QFETCH(int, lLines);
    QFETCH(int, lGroup);
    QFETCH(int, lLine);
    QFETCH(QString, sLevels);
    // Levels are fixed and kDOLevels is not set, so the stop level is the one setting in play. All
    // lines start at level 2, which is the 'L' of the expected string.
    QVX_Device *poCard = poDigitalCard("7000", lLines, stDO(0, 0, 3300, 3300, kDOStop), uint16_t(lGroup));
    vShow();
    Tree *po = poTree();
    vSelect({po->vpoDOChannelItems[size_t(lLine)]});
    QMenu *poMenu = po->poPrepareContextMenu(po->vpoDOChannelItems[size_t(lLine)]);
    std::vector<QVX_Channel *> vpoChanged;
    connect(po, &Tree::sigDevDOChSettingsChanged, this,
            [&vpoChanged](QVX_DevDOChannel *poOut) { vpoChanged.push_back(poOut); });
    // The choice is looked up by its text, since the sub-menu is rebuilt with each menu and has no
    // lasting action to keep hold of.
    for (QAction *poAction : poSubMenu(poMenu, "Stop Level")->actions())
        if (poAction->text() == "High")
            poAction->trigger();
    QString s;
    // The '?' keeps an unexpected level visible in the failed comparison instead of counting it as
    // low or high.
    for (QVX_DevDOChannel *poLine : poCard->m_voDOChannels)
        s += poLine->dwGetStopLevel() == 4 ? 'H' : poLine->dwGetStopLevel() == 2 ? 'L' : '?';
    QCOMPARE(s, sLevels);
    // Each line changed is announced, the chosen one last, and shows it.
    QCOMPARE(int(vpoChanged.size()), sLevels.count('H'));
    QCOMPARE(vpoChanged.back(), static_cast<QVX_Channel *>(poCard->poGetDOChannel(uint32_t(lLine))));
    // Checked in both directions: changed rows must show "High", and unchanged rows must not.
    for (size_t i = 0; i < po->vpoDOChannelItems.size(); ++i)
        QCOMPARE(po->vpoDOChannelItems[i]->text(Tree::kColStopLevel) == "High", sLevels[int(i)] == 'H');
}

// ---- wheel and middle click --------------------------------------------

void QvxDlgChannelListOutputEditsTest::wheel_data()
{
    QTest::addColumn<int>("lColumn");
    QTest::addColumn<int>("lStart");
    // Must be as long as llValues, which holds the value expected after the step at the same
    // position.
    QTest::addColumn<QList<bool>>("lbSteps");  // true forward
    QTest::addColumn<QList<int>>("llValues");  // after each step
    // The wheel moves to the next multiple of 100 rather than adding 100: from 1050 it goes up to
    // 1100 and, two rows below, down to 1000. A value already on a multiple moves a full step,
    // 1000 to 1100 or 900.
    QTest::newRow("amplitude up from 1050") << int(Tree::kColAmplitude) << 1050 << QList<bool>{true}
                                            << QList<int>{1100};
    QTest::newRow("amplitude up from 1000") << int(Tree::kColAmplitude) << 1000 << QList<bool>{true}
                                            << QList<int>{1100};
    QTest::newRow("amplitude down from 1050") << int(Tree::kColAmplitude) << 1050 << QList<bool>{false}
                                              << QList<int>{1000};
    QTest::newRow("amplitude down from 1000") << int(Tree::kColAmplitude) << 1000 << QList<bool>{false}
                                              << QList<int>{900};
    // 2950 goes up to the maximum 3000, the second step stays there, and the way down leads to
    // 2900. Three steps are two changes, which matters for the announcements counted in wheel().
    QTest::newRow("amplitude at its limits") << int(Tree::kColAmplitude) << 2950 << QList<bool>{true, true, false}
                                             << QList<int>{3000, 3000, 2900};
    // 120 goes down to 100, and the next step stops at the minimum of 50 instead of reaching 0.
    QTest::newRow("amplitude down to the minimum") << int(Tree::kColAmplitude) << 120 << QList<bool>{false, false}
                                                   << QList<int>{100, 50};
    // The steps visit the bits set in the mask, 2, 4 and 16, and wrap around: 4 to 16, 16 to 2,
    // and backwards from 2 to 16. The value 8 is not in the mask and is skipped.
    QTest::newRow("stop level in mask 0x16") << int(Tree::kColStopLevel) << 4
                                             << QList<bool>{true, true, false}
                                             << QList<int>{16, 2, 16};
    // A step is 2000 / 10 = 200. From 1900 that would be 2100, so the value is held at 2000; the
    // steps down then give 1800 and 1600.
    QTest::newRow("offset by a tenth of its maximum") << int(Tree::kColOffset) << 1900
                                                      << QList<bool>{true, false, false} << QList<int>{2000, 1800, 1600};
    // Three filters have the indices 0 to 2. Forward from 2 wraps to 0, back from 0 wraps to 2,
    // then 1.
    QTest::newRow("filter round") << int(Tree::kColFilter) << 2 << QList<bool>{true, false, false}
                                  << QList<int>{0, 2, 1};
}

void QvxDlgChannelListOutputEditsTest::wheel()
{
    QFETCH(int, lColumn);
    QFETCH(int, lStart);
    QFETCH(QList<bool>, lbSteps);
    QFETCH(QList<int>, llValues);
    QVX_Device *poCard = poGenerator("5000", {stAO(50, 3000, -1, kSE | kOffset | kStop | kFilter)});
    QVX_DevAOChannel *poOut = poCard->poGetAOChannel(0);
    vShow();
    Tree *po = poTree();
    Item *poRow = po->vpoAOChannelItems[0];
    // Reads the setting that belongs to the column under test. The stop level is the default case,
    // as it is in the switch that sets the start value, so a new column needs a case in both.
    auto lValue = [&]() -> int {
        switch (lColumn) {
        case Tree::kColAmplitude: return poOut->lGetOutputRange();
        case Tree::kColOffset: return poOut->lGetOffset();
        case Tree::kColFilter: return int(poOut->dwGetFilterIndex());
        default: return int(poOut->dwGetStopLevel());
        }
    };
    switch (lColumn) {
    case Tree::kColAmplitude: poOut->vSetOutputRange(lStart); break;
    case Tree::kColOffset: poOut->vSetOffset(lStart); break;
    case Tree::kColFilter: poOut->vSetFilterIndex(uint32_t(lStart)); break;
    default: poOut->vSetStopLevel(uint32_t(lStart)); break;
    }
    // The start value was set directly in the channel, so the rows have to be refreshed before the
    // wheel is used.
    po->vUpdate();
    vSelect({poRow}, lColumn);
    // Makes sure the click landed in the intended column; a hidden or misplaced column would
    // otherwise show up as a puzzling wrong value later on.
    QCOMPARE(po->currentColumn(), lColumn);
    std::vector<QVX_Channel *> vpoChanged;
    connect(po, &Tree::sigDevAOChSettingsChanged, this,
            [&vpoChanged](QVX_DevAOChannel *poOut) { vpoChanged.push_back(poOut); });
    int lChanges = 0;
    int lBefore = lValue();
    for (int i = 0; i < lbSteps.size(); ++i) {
        vWheel(lbSteps[i], lColumn, poRow);
        QCOMPARE(lValue(), llValues[i]);
        // Counts steps that really moved the value, so the number of announcements is derived from
        // what happened and not listed in the data.
        lChanges += lValue() != lBefore;
        lBefore = lValue();
    }
    // A step that changes nothing announces nothing.
    QCOMPARE(int(vpoChanged.size()), lChanges);
    if (lColumn == Tree::kColAmplitude)
        QCOMPARE(poRow->text(lColumn), poOut->sGetOutputRangeText());
}

// Column 0 switches the selected outputs (the new state from the first
// one), the output type steps a pair once, digital lines take one stop
// level and step their levels, and the column of the assigned data only
// scrolls, as does the output type of an output that is single-ended only.
void QvxDlgChannelListOutputEditsTest::wheelOnOtherColumns()
{
    // Eight outputs in four pairs. Output 2 loses kDiff and becomes the output with nothing to
    // step to in the output type column.
    std::vector<ST_QVXE_AOINFO> vstOutputs(8, stAO(50, 3000, -1, kSE | kDiff));
    vstOutputs[2] = stAO(50, 3000, -1, kSE);
    QVX_Device *poGen = poGenerator("5000", vstOutputs);
    QVX_Device *poDio = poDigitalCard("7000", 16, stDO(-2000, 2000, 0, 5000, kDOLevels | kDOStop | kDODiff), 4);
    vShow();
    // Made low after vShow() so that the rows do not fit and the tree can scroll, which the last
    // part needs.
    m_poPage->resize(900, 160);
    Tree *po = poTree();
    const std::vector<QVX_DevAOChannel *> vpo(poGen->m_voAOChannels.begin(), poGen->m_voAOChannels.end());
    // Gives the two selected outputs different states. If the wheel toggled each one by itself the
    // result would be "01"; taking the new state from output 0 gives "00".
    vpo[1]->vSetEnabled(false);
    po->vUpdate();

    vSelect({po->vpoAOChannelItems[0], po->vpoAOChannelItems[1]});
    QSignalSpy oStates(po, &Tree::sigChEnableStatesChanged);
    vWheel(true, Tree::kColChannels, po->vpoAOChannelItems[0]);
    QCOMPARE(sEnabled(vpo).left(2), QString("00"));
    QCOMPARE(oStates.count(), 1);

    // A selected pair steps to differential once: output 0 keeps the
    // signal, output 1 goes off; back to single-ended, output 1 stays off.
    vpo[0]->vSetEnabled(true);
    vpo[1]->vSetEnabled(true);
    vSelect({po->vpoAOChannelItems[0], po->vpoAOChannelItems[1]}, Tree::kColOutputType);
    // Both outputs of the pair are selected, but the pair may step once. A step for each selected
    // output would move the type twice.
    vWheel(false, Tree::kColOutputType, po->vpoAOChannelItems[0]);
    QCOMPARE(sEnabled(vpo).left(2), QString("10"));
    QVERIFY((vpo[0]->dwGetOutputFlags() & kDiff) && (vpo[1]->dwGetOutputFlags() & kDiff));
    vWheel(true, Tree::kColOutputType, po->vpoAOChannelItems[0]);
    QVERIFY(!(vpo[0]->dwGetOutputFlags() & kDiff) && !(vpo[1]->dwGetOutputFlags() & kDiff));
    QCOMPARE(sEnabled(vpo).left(2), QString("10"));

    // Digital lines: every selected line takes the first one's next stop
    // level; levels step on the 100 mV grid, negative ones too.
    QVX_DevDOChannel *poLine0 = poDio->poGetDOChannel(0);
    QVX_DevDOChannel *poLine9 = poDio->poGetDOChannel(9);
    poLine0->vSetStopLevel(4);
    poLine9->vSetStopLevel(16);
    // One value off the grid and one on it. A step down takes both to -1100: the next multiple of
    // 100 below -1050, and a full step from -1000. The step up then leads to -1000.
    poLine0->vSetLowLevel(-1050);
    poLine9->vSetLowLevel(-1000);
    po->vUpdate();
    vSelect({po->vpoDOChannelItems[0], po->vpoDOChannelItems[9]}, Tree::kColStopLevel);
    vWheel(true, Tree::kColStopLevel, po->vpoDOChannelItems[0]);
    QCOMPARE(poLine0->dwGetStopLevel(), 16u);
    QCOMPARE(poLine9->dwGetStopLevel(), 16u);
    QCOMPARE(poDio->poGetDOChannel(3)->dwGetStopLevel(), 16u);  // line 0's group
    vSelect({po->vpoDOChannelItems[0], po->vpoDOChannelItems[9]}, Tree::kColOutputLow);
    vWheel(false, Tree::kColOutputLow, po->vpoDOChannelItems[0]);
    QCOMPARE(poLine0->lGetLowLevel(), -1100);
    QCOMPARE(poLine9->lGetLowLevel(), -1100);
    vWheel(true, Tree::kColOutputLow, po->vpoDOChannelItems[0]);
    QCOMPARE(poLine0->lGetLowLevel(), -1000);
    QCOMPARE(po->vpoDOChannelItems[0]->text(Tree::kColOutputLow), QString("- 1000 mV"));

    // Column 1 only scrolls; so does the output type of ao2, which has no
    // other type to step to.
    QScrollBar *poBar = po->verticalScrollBar();
    // If the tree had nothing to scroll, the loop below could not tell scrolling from doing
    // nothing.
    QVERIFY(poBar->maximum() > 0);
    std::vector<QVX_Channel *> vpoChanged;
    connect(po, &Tree::sigDevAOChSettingsChanged, this,
            [&vpoChanged](QVX_DevAOChannel *poOut) { vpoChanged.push_back(poOut); });
    const QString sEnabledBefore = sEnabled(vpo);
    const uint32_t dwTypeBefore = vpo[2]->dwGetOutputFlags();
    for (const int lColumn : {int(Tree::kColAssigned), int(Tree::kColOutputType)}) {
        po->scrollToTop();
        vSelect({po->vpoAOChannelItems[2]}, lColumn);
        // Clicking may have moved the bar, so it is put back to 0; a value above 0 after the wheel
        // then comes from the wheel itself.
        poBar->setValue(0);
        vWheel(false, lColumn, po->vpoAOChannelItems[2]);
        QVERIFY2(poBar->value() > 0, qPrintable(QString("the wheel over column %1 of ao2 did not scroll").arg(lColumn)));
    }
    QCOMPARE(int(vpoChanged.size()), 0);
    // The wheel turned over output 2 must leave the enable states and the output type as they
    // were, besides sending no announcement.
    QCOMPARE(sEnabled(vpo), sEnabledBefore);
    QCOMPARE(vpo[2]->dwGetOutputFlags(), dwTypeBefore);
}

// A wheel turn changes a setting only over a selected output's cell that
// the wheel steps; over a card or root row, an output not selected, another
// column or empty space nothing changes. ao0 steps its enable state,
// amplitude, offset, filter, stop level and output-enable mode; do0 its
// enable state, both levels and its stop level.
void QvxDlgChannelListOutputEditsTest::wheelOnlyOverSelectedOutputCells_data()
{
    QTest::addColumn<QString>("sSelected");
    QTest::addColumn<QString>("sRow");
    QTest::addColumn<int>("lColumn");
    QTest::addColumn<QStringList>("lsChanged");
    // Expected effect per selected output and column. A column without an entry is expected to
    // change nothing; the output type is missing because neither card in the test offers a second
    // type.
    const std::map<QString, std::map<int, QStringList>> oSteps{
        {"ao0",
         {{Tree::kColChannels, {"ao0.on"}},
          {Tree::kColAmplitude, {"ao0.amplitude"}},
          {Tree::kColOffset, {"ao0.offset"}},
          {Tree::kColFilter, {"ao0.filter"}},
          {Tree::kColStopLevel, {"ao0.stop"}},
          {Tree::kColOutputEnable, {"ao0.enable mode"}}}},
        {"do0",
         {{Tree::kColChannels, {"do0.on"}},
          {Tree::kColOutputLow, {"do0.low"}},
          {Tree::kColOutputHigh, {"do0.high"}},
          {Tree::kColStopLevel, {"do0.stop"}}}}};
    // Covers the full product of four selections, seven places for the wheel and all columns.
    // Output 1 is a place for the wheel but never selected, so it stands for the unselected
    // neighbour.
    for (const QString &sSelected : QStringList{"", "ao0", "do0", "generator"})
        for (const QString &sRow : QStringList{"ao0", "ao1", "do0", "generator", "Analog Output", "digital card", ""})
            for (int lColumn = 0; lColumn < Tree::kColumnCount; ++lColumn) {
                QStringList lsChanged;
                // A change needs the wheel over the very row that is selected. The names are also
                // equal for "generator" and for the two empty strings, but these have no entry in
                // oSteps, so the expected list stays empty.
                if (sSelected == sRow && oSteps.count(sRow) && oSteps.at(sRow).count(lColumn))
                    lsChanged = oSteps.at(sRow).at(lColumn);
                const QString sName = QString("[%1] over %2 at %3")
                                          .arg(sSelected, sRow.isEmpty() ? "empty space" : sRow)
                                          .arg(lColumn);
                QTest::newRow(qPrintable(sName)) << sSelected << sRow << lColumn << lsChanged;
            }
}

void QvxDlgChannelListOutputEditsTest::wheelOnlyOverSelectedOutputCells()
{
    QFETCH(QString, sSelected);
    QFETCH(QString, sRow);
    QFETCH(int, lColumn);
    QFETCH(QStringList, lsChanged);
    // Has no kDiff or kDouble, so the output type cannot step. Both outputs get the same features,
    // so output 1 stays unchanged because it is not selected, not because it cannot step.
    const ST_QVXE_AOINFO stOut = stAO(50, 3000, -1, kSE | kOffset | kStop | kFilter | kEnable);
    QVX_Device *poGen = poGenerator("5000", {stOut, stOut});
    QVX_Device *poDio = poDigitalCard("7000", 2, stDO(-2000, 2000, 0, 5000, kDOLevels | kDOStop), 0);
    vShow();
    // Wide enough for the columns, which are all made visible below, so that each column number in
    // the data has a cell to point at.
    m_poPage->resize(1600, 400);
    Tree *po = poTree();
    for (int l = 0; l < Tree::kColumnCount; ++l)
        po->setColumnHidden(l, false);
    // The keys must match the names used in the data rows; at() throws for a name that is missing
    // here.
    const std::map<QString, QTreeWidgetItem *> oRows{{"ao0", po->vpoAOChannelItems[0]},
                                                     {"ao1", po->vpoAOChannelItems[1]},
                                                     {"do0", po->vpoDOChannelItems[0]},
                                                     {"generator", po->vpoAOCardItems[0]},
                                                     {"Analog Output", po->poAORoot},
                                                     {"digital card", po->vpoDOCardItems[0]}};
    // Takes a snapshot of both outputs and the first two lines, not just of the cell under the
    // wheel, so side effects on neighbours or on another setting show up by name, such as
    // "ao1.offset".
    auto oSettings = [&]() {
        std::map<QString, int> o;
        for (int i = 0; i < 2; ++i) {
            const QString s = QString("ao%1.").arg(i);
            const QVX_DevAOChannel *poOut = poGen->poGetAOChannel(uint32_t(i));
            o[s + "on"] = poOut->bIsEnabled();
            o[s + "amplitude"] = poOut->lGetOutputRange();
            o[s + "offset"] = poOut->lGetOffset();
            o[s + "filter"] = int(poOut->dwGetFilterIndex());
            o[s + "type"] = int(poOut->dwGetOutputFlags());
            o[s + "stop"] = int(poOut->dwGetStopLevel());
            o[s + "enable mode"] = int(poOut->dwGetEnableMode());
            const QString sLine = QString("do%1.").arg(i);
            const QVX_DevDOChannel *poLine = poDio->poGetDOChannel(uint32_t(i));
            o[sLine + "on"] = poLine->bIsEnabled();
            o[sLine + "low"] = poLine->lGetLowLevel();
            o[sLine + "high"] = poLine->lGetHighLevel();
            o[sLine + "type"] = int(poLine->dwGetOutputFlags());
            o[sLine + "stop"] = int(poLine->dwGetStopLevel());
        }
        return o;
    };
    // Starts from a known state, so that the empty selection really means nothing selected.
    po->clearSelection();
    if (!sSelected.isEmpty())
        vSelect({oRows.at(sSelected)});
    const std::map<QString, int> oBefore = oSettings();
    if (sRow.isEmpty()) {
        const QHeaderView *poHeader = po->header();
        // A point near the lower edge of the viewport, below the last row. vWheel() needs a row to
        // aim at, so the event is built here; the check that follows makes sure no row is there.
        const QPoint oAt(poHeader->sectionViewportPosition(lColumn) + poHeader->sectionSize(lColumn) / 2,
                         po->viewport()->height() - 5);
        QVERIFY(!po->itemAt(oAt));
        QWheelEvent oWheel(oAt, po->viewport()->mapToGlobal(oAt), QPoint(), QPoint(0, 120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(po->viewport(), &oWheel);
    } else {
        vWheel(true, lColumn, oRows.at(sRow));
    }
    QStringList lsSeen;
    // Lists the names whose value differs from the first snapshot. The map is sorted by key, so
    // the order is fixed and the list can be compared directly.
    for (const auto &roEntry : oSettings())
        if (oBefore.at(roEntry.first) != roEntry.second)
            lsSeen << roEntry.first;
    QCOMPARE(lsSeen, lsChanged);
}

void QvxDlgChannelListOutputEditsTest::middleClick()
{
    QVX_Device *poDio = poDigitalCard("7000", 4, stDO(0, 0, 3300, 3300, kDOStop), 0);
    QVX_Device *poGen = poGenerator("5000", {stAO(50, 3000, -1, kSE), stAO(50, 3000, -1, kSE)});
    vShow();
    Tree *po = poTree();
    QVX_DevDOChannel *poLine = poDio->poGetDOChannel(2);
    poLine->vSetEnabled(false);
    po->vUpdate();
    QSignalSpy oInputs(po, &Tree::sigDisableCorrespondDICh);
    QSignalSpy oStates(po, &Tree::sigChEnableStatesChanged);
    std::vector<QVX_DevDOChannel *> vpoAnnounced;
    // The signal carries a pointer to a vector. Its content is copied while the signal is
    // delivered, because the spy keeps just the pointer.
    connect(po, &Tree::sigDisableCorrespondDICh, this,
            [&vpoAnnounced](std::vector<QVX_DevDOChannel *> *pv) { vpoAnnounced = *pv; });
    // No row has been selected: the middle click acts on the row under the mouse.
    QTest::mouseClick(po->viewport(), Qt::MiddleButton, Qt::NoModifier, oCell(po->vpoDOChannelItems[2]));
    QVERIFY(poLine->bIsEnabled());
    QCOMPARE(vpoAnnounced, std::vector<QVX_DevDOChannel *>{poLine});
    QCOMPARE(oStates.count(), 1);
    QCOMPARE(po->vpoDOChannelItems[2]->bChEnabled, true);
    // Switched off again, nothing is announced to the inputs.
    QTest::mouseClick(po->viewport(), Qt::MiddleButton, Qt::NoModifier, oCell(po->vpoDOChannelItems[2]));
    QVERIFY(!poLine->bIsEnabled());
    // Still one after two clicks, while the enable states have been announced twice.
    QCOMPARE(oInputs.count(), 1);
    QCOMPARE(oStates.count(), 2);
    // An analog output alone switches; a card row does nothing.
    QTest::mouseClick(po->viewport(), Qt::MiddleButton, Qt::NoModifier, oCell(po->vpoAOChannelItems[1]));
    QCOMPARE(sEnabled({poGen->poGetAOChannel(0), poGen->poGetAOChannel(1)}), QString("10"));
    QTest::mouseClick(po->viewport(), Qt::MiddleButton, Qt::NoModifier, oCell(po->vpoAOCardItems[0]));
    QCOMPARE(sEnabled({poGen->poGetAOChannel(0), poGen->poGetAOChannel(1)}), QString("10"));
    // Two clicks on the digital line and one on the analog output make three; the click on the
    // card row adds none.
    QCOMPARE(oStates.count(), 3);
}

// ---- item actions ------------------------------------------------------

void QvxDlgChannelListOutputEditsTest::reportNames_data()
{
    QTest::addColumn<int>("lRow");  // analog rows, then digital rows
    QTest::addColumn<int>("lColumn");
    QTest::addColumn<QString>("sName");
    // The number in the name counts across cards: the first generator has four outputs, so output
    // 1 of the second is 4 + 1 = 5.
    QTest::newRow("second card's output 1, offset") << 5 << int(Tree::kColOffset) << "AnalogOutCh#5.Offset";
    QTest::newRow("first card's output 0, name") << 0 << int(Tree::kColChannels) << "AnalogOutCh#0.Name";
    QTest::newRow("output enable") << 3 << int(Tree::kColOutputEnable) << "AnalogOutCh#3.OutputEnable";
    QTest::newRow("amplitude") << 4 << int(Tree::kColAmplitude) << "AnalogOutCh#4.Output";
    // A column without a setting name gives the channel part and the dot with nothing after it.
    // Column 0 of a digital line does the same, while for analog outputs it gives "Name".
    QTest::newRow("analog, assigned data") << 1 << int(Tree::kColAssigned) << "AnalogOutCh#1.";
    QTest::newRow("digital line, column 0") << 6 + 2 << int(Tree::kColChannels) << "DigitalOutCh#2.";
    QTest::newRow("digital line, low") << 6 + 1 << int(Tree::kColOutputLow) << "DigitalOutCh#1.Low";
    QTest::newRow("digital line, stop level") << 6 + 0 << int(Tree::kColStopLevel) << "DigitalOutCh#0.Stoplevel";
}

void QvxDlgChannelListOutputEditsTest::reportNames()
{
    QFETCH(int, lRow);
    QFETCH(int, lColumn);
    QFETCH(QString, sName);
    poGenerator("5000", std::vector<ST_QVXE_AOINFO>(4, stAO(50, 3000, -1, kSE)));
    poGenerator("5001", std::vector<ST_QVXE_AOINFO>(2, stAO(50, 3000, -1, kSE)));
    poDigitalCard("7000", 4, stDO(0, 1000, 2000, 3000, kDOLevels | kDOStop), 0);
    vShow();
    Tree *po = poTree();
    Item *poRow = lRow < 6 ? po->vpoAOChannelItems[size_t(lRow)] : po->vpoDOChannelItems[size_t(lRow - 6)];
    QCOMPARE(po->sReportName(poRow, lColumn), sName);
    // The name itself is checked for each data row; the menu entry, message box and clipboard need
    // one run, made with the row picked by this tag.
    if (QTest::currentDataTag() != QByteArray("second card's output 1, offset"))
        return;

    // Through the entry with the current cell, and the box's two buttons.
    po->slShowOffset(true);
    vSelect({poRow}, lColumn);
    QMenu *poMenu = po->poPrepareContextMenu(poRow);
    QVERIFY(poMenu->actions().contains(po->poActShowReportName));
    // A known text, so that "Close" can be shown to leave the clipboard alone.
    QApplication::clipboard()->setText("before");
    {
        // Must exist before the action is triggered: the message box blocks in trigger() until it
        // is answered.
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClickText("Close"));
        po->poActShowReportName->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Report template name"));
        QCOMPARE(oAnswer.sGetText(), sName);
    }
    QCOMPARE(QApplication::clipboard()->text(), QString("before"));
    {
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClickText("Copy to clipboard and Close"));
        po->poActShowReportName->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(QApplication::clipboard()->text(), sName);
    // Card and root rows have no name; the entry does nothing there.
    QVERIFY(po->sReportName(po->vpoAOCardItems[0], Tree::kColOffset).isEmpty());
    // Sets the context row directly to a root row, for which there is no name. No answerer is
    // present, so the slot must return without opening a box.
    po->poContextItem = po->poAORoot;
    po->slShowReportNameForSetting();
}

void QvxDlgChannelListOutputEditsTest::cardNameAndLed()
{
    QVX_Device *poCard = poGenerator("5000", {stAO(50, 3000, -1, kSE), stAO(50, 3000, -1, kSE)});
    vShow();
    Tree *po = poTree();
    Item *poCardRow = po->vpoAOCardItems[0];
    // Read before a user name is set, so this is the name the card falls back to when its user
    // name is emptied.
    const QString sTypeName = poCard->sGetName();
    QSignalSpy oGui(po, &Tree::sigUpdateGuiElements);
    // Builds an answer that types sName and accepts. The name is captured by value, because the
    // callable is used after the argument is gone. It returns false for a widget of another kind.
    auto actName = [](const QString &sName) {
        return [sName](QWidget *poDialog) {
            auto *poInput = qobject_cast<QInputDialog *>(poDialog);
            if (!poInput)
                return false;
            poInput->setTextValue(sName);
            poInput->accept();
            return true;
        };
    };

    // Without a card row, nothing asks.
    po->poContextItem = po->vpoAOChannelItems[0];
    po->slChangeDeviceName();
    po->poContextItem = nullptr;
    po->slChangeDeviceName();
    po->slEnableCardIDIndicator();
    QCOMPARE(oGui.count(), 0);

    vSelect({poCardRow});
    QMenu *poMenu = po->poPrepareContextMenu(poCardRow);
    QVERIFY(poMenu->actions().contains(po->poActChangeDevName));
    QString sShown;
    {
        QVX_DialogAnswerer oAnswer("QInputDialog", [&](QWidget *poDialog) {
            // Reads the text the dialog opened with before actName() replaces it.
            sShown = qobject_cast<QInputDialog *>(poDialog)->textValue();
            // Markup and length are tested in one go: 11 characters plus 80 make 91. The tags must
            // survive as plain characters, and the length is cut to kMaxUserNameLength.
            return actName("<b>Rig</b> " + QString(80, 'x'))(poDialog);
        });
        po->poActChangeDevName->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Set Device Name"));
    }
    QCOMPARE(sShown, sTypeName);
    // Kept as typed, as long as a card keeps names.
    const QString sNamed = ("<b>Rig</b> " + QString(80, 'x')).left(QVX_Device::kMaxUserNameLength);
    QCOMPARE(poCard->m_sName, sNamed);
    QCOMPARE(poCardRow->text(0), sNamed);
    QCOMPARE(oGui.count(), 1);
    // The argument of the signal is expected to be true after a rename.
    QCOMPARE(oGui.at(0).at(0).toBool(), true);
    {
        QVX_DialogAnswerer oAnswer("QInputDialog", [&](QWidget *poDialog) {
            sShown = qobject_cast<QInputDialog *>(poDialog)->textValue();
            return actName("")(poDialog);
        });
        po->poActChangeDevName->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(sShown, sNamed);
    // An empty name is accepted and removes the user name; the row then shows the type name again.
    QVERIFY(poCard->m_sName.isEmpty());
    QCOMPARE(poCardRow->text(0), sTypeName);
    QCOMPARE(oGui.count(), 2);
    // Cancelled, the name stays.
    {
        QVX_DialogAnswerer oAnswer("QInputDialog", QVX_DialogAnswerer::actReject());
        po->poActChangeDevName->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    // Unchanged from before, so cancelling neither renames the card nor asks for an update of the
    // interface.
    QCOMPARE(oGui.count(), 2);

    // The LED is on exactly while its box is open.
    QVERIFY(poMenu->actions().contains(po->poActIdentifyDevice));
    QSignalSpy oLed(po, &Tree::sigEnableCardIDIndicator);
    bool bOnWhileOpen = false;
    {
        QVX_DialogAnswerer oAnswer("QMessageBox", [&](QWidget *poBox) {
            // Evaluated while the box is still open: exactly one signal so far, and it switched
            // the LED on. The result is kept in a variable and checked after the box has closed.
            bOnWhileOpen = oLed.count() == 1 && oLed.at(0).at(1).toBool();
            return QVX_DialogAnswerer::actClick(QMessageBox::Ok)(poBox);
        });
        po->poActIdentifyDevice->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("LED identification active"));
        // Shows the type name because the user name was emptied above.
        QCOMPARE(oAnswer.sGetText(), "The LED for " + sTypeName + " is blinking.");
    }
    QVERIFY(bOnWhileOpen);
    QCOMPARE(oLed.count(), 2);
    QCOMPARE(oLed.at(0).at(0).value<QVX_Device *>(), poCard);
    QCOMPARE(oLed.at(1).at(0).value<QVX_Device *>(), poCard);
    // The second signal, sent once the box is closed, switches the LED off for the same card.
    QCOMPARE(oLed.at(1).at(1).toBool(), false);
}

// "Settings ..." on one output: its dialog, editable while no run is
// active; OK announces the output. A double click on a card row: one
// dialog for all its outputs. Without a selected output the dialog still
// comes, and the tree is refreshed without announcing any output.
void QvxDlgChannelListOutputEditsTest::setupDialogs()
{
    QVX_Device *poGen = poGenerator("5000", std::vector<ST_QVXE_AOINFO>(2, stAO(50, 3000, -1, kSE | kStop)));
    QVX_Device *poDio = poDigitalCard("7000", 4, stDO(0, 0, 3300, 3300, kDOStop), 0);
    vShow();
    Tree *po = poTree();
    QVX_DevAOChannel *poOut = poGen->poGetAOChannel(1);
    vSelect({po->vpoAOChannelItems[1]});
    // Preparing the menu also gives the tree the selection that the settings action works on.
    po->poPrepareContextMenu(po->vpoAOChannelItems[1]);
    std::vector<QVX_Channel *> vpoAO;
    connect(po, &Tree::sigDevAOChSettingsChanged, this,
            [&vpoAO](QVX_DevAOChannel *poOut) { vpoAO.push_back(poOut); });
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgSetupAOChannel", [](QWidget *poDialog) {
            auto *poOutput = poDialog->findChild<QSpinBox *>("poSpinBoxOutput");
            auto *poAssigned = poDialog->findChild<QWidget *>("poGroupAssigned");
            // The group for the assigned data must be enabled, which is how the test sees that the
            // dialog is editable. Returning false leaves the dialog unanswered by this callback.
            if (!poOutput || !poAssigned || !poAssigned->isEnabled())
                return false;
            poOutput->setValue(2500);
            return QVX_DialogAnswerer::bClickText(poDialog, "Ok");
        });
        po->poActAOSettings->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), "Setup AO channel : " + poOut->sGetName());
    }
    QCOMPARE(poOut->lGetOutputRange(), 2500);
    QCOMPARE(po->vpoAOChannelItems[1]->text(Tree::kColAmplitude), poOut->sGetOutputRangeText());
    // Output 1 alone was selected, so it alone is announced; output 0 keeps quiet.
    QCOMPARE(int(vpoAO.size()), 1);
    QCOMPARE(vpoAO.at(0), static_cast<QVX_Channel *>(poOut));

    // A double click on the digital card row: all four lines.
    std::vector<QVX_Channel *> vpoDO;
    connect(po, &Tree::sigDevDOChSettingsChanged, this,
            [&vpoDO](QVX_DevDOChannel *poOut) { vpoDO.push_back(poOut); });
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgSetupDOChannel", QVX_DialogAnswerer::actClickText("Cancel"));
        // A plain click comes first, as in a real double click, and selects the card row whose
        // lines the dialog is for.
        QTest::mouseClick(po->viewport(), Qt::LeftButton, Qt::NoModifier, oCell(po->vpoDOCardItems[0]));
        QTest::mouseDClick(po->viewport(), Qt::LeftButton, Qt::NoModifier, oCell(po->vpoDOCardItems[0]));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Setup DO channels"));
    }
    // The dialog was left with "Cancel", and the four lines are announced all the same. Receivers
    // cannot take the signal as proof of a changed value.
    QCOMPARE(int(vpoDO.size()), 4);
    // By default a double click folds a tree row; here it opens the dialog and the card must stay
    // expanded.
    QVERIFY(po->vpoDOCardItems[0]->isExpanded());
    // The right button and the root rows open nothing.
    QTest::mouseDClick(po->viewport(), Qt::RightButton, Qt::NoModifier, oCell(po->vpoDOCardItems[0]));
    // Neither of the two double clicks has an answerer, so a dialog would block; the count after
    // them confirms that no line was announced.
    QTest::mouseDClick(po->viewport(), Qt::LeftButton, Qt::NoModifier, oCell(po->poAORoot));
    QCOMPARE(int(vpoDO.size()), 4);

    // No output selected: the tree follows a change made meanwhile, no
    // output is announced.
    po->vClearSelection();
    // Collects again after clearing, so that the setup slot works with an empty list and not with
    // the lines of the card clicked before.
    po->dwCollectSelectedDOChannels();
    // Changed behind the tree's back. The row can show the new level just by being refreshed,
    // which the last comparison uses to prove that the refresh took place.
    poDio->poGetDOChannel(0)->vSetStopLevel(16);
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgSetupDOChannel", QVX_DialogAnswerer::actReject());
        po->slSetupDOChannel();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(int(vpoDO.size()), 4);
    QCOMPARE(po->vpoDOChannelItems[0]->text(Tree::kColStopLevel), poDio->poGetDOChannel(0)->sGetStopLevelText());
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(QvxDlgChannelListOutputEditsTest)
#include "qvxdlgchannellistoutput_edits_test.moc"
