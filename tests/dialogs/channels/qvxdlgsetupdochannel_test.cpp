// SPDX-License-Identifier: GPL-3.0-or-later
// The digital output channel setup dialog, driven through its widgets by
// object name on fixture lines of one card with hand-set features, level
// limits and stop levels: what it shows for one and for several lines, what
// OK writes and which announcements it makes, and the replay signal chosen
// through the channel chooser.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/channels/qvx_dlgsetupdochannel.h"
#include "settings/qvx_settings.h"
#include "tests/dialogs/qvxchannelfixture.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_source/qvxe_structs.h"

// Makes the pointer type carried by sigDisableCorrespondDICh known to Qt's meta-type system. The
// macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(std::vector<QVX_DevDOChannel*>*)

namespace {

// With these bits set the dialog lets levels, output type and stop level be edited, and with 0
// none of them. The tests use these two extremes and no partial combination.
constexpr uint32_t kAll = 0x4 | 0x8 | 0x10;

// An aggregate filled by position, so the member order is part of its use: features, low range,
// high range, step, stop levels. Reordering members would silently change the meaning of each
// braced list.
struct DOSpec {
    uint32_t dwFeatures;
    int32_t lLowMin, lLowMax, lHighMin, lHighMax, lStep;
    // One bit per stop level, with the same values vSetStopLevel takes: 2 is shown as "Low", 8 as
    // "Hold Last" and 16 as "Zero".
    uint32_t dwStopLevels;
};

// Lines L0..Ln of one card, pairs (L0, L1), (L2, L3). Each starts with low
// 0, high 3300, single-ended, stop level Low (2), switched off.
struct Lines {
    // Declared before oLines and so destroyed after it: the device whose address each line was
    // given is still there while the lines go.
    QVX_Device oCard;
    std::vector<std::unique_ptr<QVX_DevDOChannel>> oLines;

    // Adds the next line with the given abilities and the common starting values. Tests that need
    // another start change the returned line before they build the dialog, because the dialog
    // fills its widgets on construction.
    QVX_DevDOChannel* poAdd(const DOSpec& s)
    {
        ST_QVXE_DOINFO st;
        std::memset(&st, 0, sizeof st);
        st.lMinOutputLow = s.lLowMin;
        st.lMaxOutputLow = s.lLowMax;
        st.lMinOutputHigh = s.lHighMin;
        st.lMaxOutputHigh = s.lHighMax;
        st.dwOutputStep = uint32_t(s.lStep);
        st.dwDOFlags = s.dwFeatures;
        st.dwAvailStopLevels = s.dwStopLevels;
        oLines.emplace_back(new QVX_DevDOChannel(int32_t(oLines.size())));
        QVX_DevDOChannel* po = oLines.back().get();
        po->vSetInfo(st);
        // The new line is already in oLines here, so its number is size() - 1, while the
        // constructor argument above was computed before the insertion. Both give 0 for L0.
        po->vSetName(QString("L%1").arg(oLines.size() - 1));
        po->vSetDevice(&oCard);
        po->vSetChannelIndex(oCard.m_voDOChannels.size());
        po->vSetLowLevel(0);
        po->vSetHighLevel(3300);
        // 0x2 stands for single-ended and 0x4 for differential, as the third field of the state
        // strings shows.
        po->vSetOutputFlags(0x2);
        po->vSetStopLevel(2);
        po->vSetEnabled(false);
        oCard.m_voDOChannels.append(po);
        oCard.m_wDOChannels = uint16_t(oCard.m_voDOChannels.size());
        return po;
    }
    // at() checks the range: an index without a line throws, and a negative one does too, since it
    // turns into a very large size_t.
    QVX_DevDOChannel* l(int i) const { return oLines.at(size_t(i)).get(); }
    // Keeps the order of the indices, and the first line's values count in the dialog. The
    // pointers do not own the lines, and the dialog receives the vector's address, so the vector
    // must outlive it.
    std::vector<QVX_DevDOChannel*> pick(std::initializer_list<int> o) const
    {
        std::vector<QVX_DevDOChannel*> v;
        for (int i : o)
            v.push_back(l(i));
        return v;
    }
    // "low,high,flags,stop,enabled" per line, joined by '|'.
    QString sState() const
    {
        // An untouched line reads "0,3300,2,2,0". Lines that were not selected are included, so a
        // write that spills over to a neighbour shows up.
        QStringList o;
        for (const auto& po : oLines)
            o << QString("%1,%2,%3,%4,%5")
                     .arg(po->lGetLowLevel())
                     .arg(po->lGetHighLevel())
                     .arg(po->dwGetOutputFlags())
                     .arg(po->dwGetStopLevel())
                     .arg(int(po->bIsEnabled()));
        return o.join('|');
    }
};

// Both specs share ranges and step and differ in features and stop levels, so a control that is
// disabled for kBare is not disabled because of its limits.
const DOSpec kFull{kAll, -1000, 3000, 0, 5000, 10, 0x3F};
const DOSpec kBare{0, -1000, 3000, 0, 5000, 10, 0};

template <class T>
T* w(QWidget* poDialog, const char* pName)
{
    T* po = poDialog->findChild<T*>(QLatin1String(pName));
    if (po == nullptr)
        qFatal("no widget %s", pName);
    return po;
}

// Returns the entries in display order, so a comparison covers their sequence as well as their
// presence.
QStringList items(QWidget* poDialog, const char* pName)
{
    QStringList o;
    auto* po = w<QComboBox>(poDialog, pName);
    for (int i = 0; i < po->count(); ++i)
        o << po->itemText(i);
    return o;
}

// The text must match an entry exactly. If there is none, findText gives -1 and the box is left
// without a selection; the test does not stop here, and the mismatch shows in the later state
// comparison.
void vPick(QWidget* poDialog, const char* pName, const QString& sText)
{
    auto* po = w<QComboBox>(poDialog, pName);
    po->setCurrentIndex(po->findText(sText));
}

// Looks for QAbstractButton because the channel selection is a QToolButton while the other buttons
// clicked here are push buttons.
void vClick(QWidget* poDialog, const char* pName)
{
    QTest::mouseClick(w<QAbstractButton>(poDialog, pName), Qt::LeftButton);
}

// The names of the lines each sigDisableCorrespondDICh carried, in order,
// and the order of both announcements ("D" / "E").
struct Announcements {
    QStringList oOrder;
    QList<QStringList> oLists;
    // The lambdas capture this, so the object must stay where it was built and must outlive the
    // last announcement. It is created after the dialog's constructor and before the edits, so it
    // records what the edits and OK bring about.
    explicit Announcements(QVX_DlgSetupDOChannel* poDlg)
    {
        QObject::connect(poDlg, &QVX_DlgSetupDOChannel::sigDisableCorrespondDICh,
                         [this](std::vector<QVX_DevDOChannel*>* pv) {
                             // Copies the names while the signal is being delivered. One list is
                             // added per emission, so a repeated announcement would lengthen
                             // oLists instead of merging into an earlier entry.
                             QStringList o;
                             for (QVX_DevDOChannel* po : *pv)
                                 o << po->sGetName();
                             oLists << o;
                             oOrder << "D";
                         });
        QObject::connect(poDlg, &QVX_DlgSetupDOChannel::sigChEnableStatesChanged, [this] { oOrder << "E"; });
    }
};

} // namespace

class QvxDlgSetupDOChannelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsOneLine();
    void showsSeveralLines_data();
    void showsSeveralLines();
    void okOne_data();
    void okOne();
    void okSeveral_data();
    void okSeveral();
    void nameAndAssignment();
};

void QvxDlgSetupDOChannelTest::showsOneLine()
{
    Lines o;
    // L0 gets values other than the common start, differential and stop level 8, so the boxes
    // cannot pass by just standing on their first entry.
    o.poAdd(kFull)->vSetOutputFlags(0x4);
    o.l(0)->vSetStopLevel(8);
    auto v = o.pick({0});
    {
        QVX_DlgSetupDOChannel oDlg(true, QVX_Settings::poGetInstance(), &v);
        QCOMPARE(oDlg.windowTitle(), QStringLiteral("Setup DO channel : L0"));
        QCOMPARE(oDlg.sHelpDocument, QStringLiteral("setupdochannel.html"));
        auto* poLow = w<QSpinBox>(&oDlg, "poSpinBoxOutputLow");
        auto* poHigh = w<QSpinBox>(&oDlg, "poSpinBoxOutputHigh");
        QCOMPARE(QList<int>({poLow->minimum(), poLow->maximum(), poLow->singleStep(), poLow->value()}),
                 QList<int>({-1000, 3000, 10, 0}));
        QCOMPARE(QList<int>({poHigh->minimum(), poHigh->maximum(), poHigh->singleStep(), poHigh->value()}),
                 QList<int>({0, 5000, 10, 3300}));
        QVERIFY(poLow->isEnabled() && poHigh->isEnabled());
        QCOMPARE(items(&oDlg, "poComboBoxOutputType"), QStringList({"Single-ended", "Differential"}));
        QCOMPARE(w<QComboBox>(&oDlg, "poComboBoxOutputType")->currentText(), QStringLiteral("Differential"));
        QCOMPARE(items(&oDlg, "poComboBoxStopLvl"), QStringList({"Tristate", "Low", "High", "Hold Last", "Zero"}));
        QCOMPARE(w<QComboBox>(&oDlg, "poComboBoxStopLvl")->currentText(), QStringLiteral("Hold Last"));
        // No channel has been assigned to the line, and the field shows this placeholder in place
        // of a name.
        QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditAssChName")->text(), QStringLiteral(" ---"));
    }
    o.poAdd(kBare);
    v = o.pick({1});
    QVX_DlgSetupDOChannel oDlg(true, QVX_Settings::poGetInstance(), &v);
    // Without programmable levels the boxes show the line's levels, disabled.
    QVERIFY(!w<QSpinBox>(&oDlg, "poSpinBoxOutputLow")->isEnabled());
    // A disabled box still has to show the line's real level and not the lower limit of its range,
    // which is 0 here.
    QCOMPARE(w<QSpinBox>(&oDlg, "poSpinBoxOutputHigh")->value(), 3300);
    QVERIFY(!w<QSpinBox>(&oDlg, "poSpinBoxOutputHigh")->isEnabled());
    QCOMPARE(items(&oDlg, "poComboBoxOutputType"), QStringList({"Single-ended"}));
    QVERIFY(!w<QComboBox>(&oDlg, "poComboBoxOutputType")->isEnabled());
    QVERIFY(!w<QComboBox>(&oDlg, "poComboBoxStopLvl")->isEnabled());
}

void QvxDlgSetupDOChannelTest::showsSeveralLines_data()
{
    QTest::addColumn<int>("lFirstLow");
    QTest::addColumn<int>("lExpectedLow");
    QTest::addColumn<int>("lStep2");
    QTest::addColumn<int>("lExpectedStep");
    // Integer division truncates toward zero: -495 / 20 = -24 and -24 * 20 = -480, the expected
    // value. Rounding down would give -500.
    QTest::newRow("-495") << -495 << -480 << 20 << 20;
    // -995 lies inside L0's own low range but below the range both lines share, so the box is
    // expected to stand at the common minimum of -500.
    QTest::newRow("-995") << -995 << -500 << 20 << 20;
    // A step of 0 is not used as a divisor: no truncation, step 1.
    QTest::newRow("step 0") << -495 << -495 << 0 << 1;
}

void QvxDlgSetupDOChannelTest::showsSeveralLines()
{
    QFETCH(int, lFirstLow);
    QFETCH(int, lStep2);
    Lines o;
    // With lStep2 at 0 both lines get step 0, otherwise L0 has 10 and L1 has 20. The expected step
    // of 20 is thus the coarser of the two.
    o.poAdd({kAll, -1000, 3000, 0, 5000, lStep2 ? 10 : 0, 0x1F})->vSetLowLevel(lFirstLow);
    o.poAdd({kAll, -500, 2000, 500, 4000, lStep2, 0x1E})->vSetOutputFlags(0x4);
    auto v = o.pick({0, 1});
    QVX_DlgSetupDOChannel oDlg(true, QVX_Settings::poGetInstance(), &v);
    QCOMPARE(oDlg.windowTitle(), QStringLiteral("Setup DO channels"));
    QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditName")->text(), QStringLiteral("[L0]   [L1]"));
    QVERIFY(!w<QToolButton>(&oDlg, "poButtonSelect")->isEnabled());
    // Both lines are switched off, yet the box is checked, so with several lines it does not
    // mirror their state.
    QVERIFY(w<QCheckBox>(&oDlg, "poCheckBoxEnable")->isChecked());
    auto* poLow = w<QSpinBox>(&oDlg, "poSpinBoxOutputLow");
    auto* poHigh = w<QSpinBox>(&oDlg, "poSpinBoxOutputHigh");
    // The ranges are the overlap of both lines: low -1000..3000 with -500..2000 gives -500..2000,
    // and high 0..5000 with 500..4000 gives 500..4000.
    QCOMPARE(QList<int>({poLow->minimum(), poLow->maximum(), poHigh->minimum(), poHigh->maximum()}),
             QList<int>({-500, 2000, 500, 4000}));
    QTEST(poLow->singleStep(), "lExpectedStep");
    QTEST(poLow->value(), "lExpectedLow");
    // Mixed types: the first entry; "None" and the common stop levels.
    QCOMPARE(w<QComboBox>(&oDlg, "poComboBoxOutputType")->currentText(), QStringLiteral("Single-ended"));
    // The masks 0x1F and 0x1E share 0x1E. "Tristate", offered by L0 alone, drops out, and "None"
    // takes the first place.
    QCOMPARE(items(&oDlg, "poComboBoxStopLvl"), QStringList({"None", "Low", "High", "Hold Last", "Zero"}));
    QCOMPARE(w<QComboBox>(&oDlg, "poComboBoxStopLvl")->currentText(), QStringLiteral("Low"));
}

void QvxDlgSetupDOChannelTest::okOne_data()
{
    QTest::addColumn<uint32_t>("dwFeatures");
    QTest::addColumn<bool>("bStartOn");
    QTest::addColumn<bool>("bEnable");
    QTest::addColumn<QString>("sState");  // L0|L1 (its partner)
    QTest::addColumn<QString>("sOrder");
    // Edits written; differential reaches the partner; switched on: the
    // line is announced, then the enable states.
    QTest::newRow("on, all features") << kAll << false << true << "-200,2500,4,16,1|0,3300,4,2,0" << "DE";
    // Without levels, type or stop level: the line's own values stay.
    QTest::newRow("off, bare") << 0u << true << false << "0,3300,2,2,0|0,3300,2,2,0" << "E";
    // The line was on before and stays on, so no announcement is due, although the edited levels,
    // type and stop level are still written.
    QTest::newRow("unchanged") << kAll << true << true << "-200,2500,4,16,1|0,3300,4,2,0" << "";
}

void QvxDlgSetupDOChannelTest::okOne()
{
    QFETCH(uint32_t, dwFeatures);
    QFETCH(bool, bStartOn);
    QFETCH(bool, bEnable);
    Lines o;
    // Only the feature bits vary. The bare row keeps the full stop level mask, so it is the
    // missing feature that holds the stop level back and not an empty list.
    DOSpec s = kFull;
    s.dwFeatures = dwFeatures;
    o.poAdd(s)->vSetEnabled(bStartOn);
    o.poAdd(kFull);
    auto v = o.pick({0});
    QVX_DlgSetupDOChannel oDlg(true, QVX_Settings::poGetInstance(), &v);
    Announcements oSeen(&oDlg);
    // Shown so that the isVisible() check after OK says something: a dialog that was never shown
    // would be invisible anyway.
    oDlg.show();
    // Skipped for the bare line because setValue and setCurrentIndex also work on disabled widgets
    // and would enter values a user cannot.
    if (dwFeatures) {
        w<QSpinBox>(&oDlg, "poSpinBoxOutputLow")->setValue(-200);
        w<QSpinBox>(&oDlg, "poSpinBoxOutputHigh")->setValue(2500);
        vPick(&oDlg, "poComboBoxOutputType", "Differential");
        vPick(&oDlg, "poComboBoxStopLvl", "Zero");
    }
    w<QCheckBox>(&oDlg, "poCheckBoxEnable")->setChecked(bEnable);
    vClick(&oDlg, "poButtonOk");
    QVERIFY(!oDlg.isVisible());
    QTEST(o.sState(), "sState");
    QTEST(oSeen.oOrder.join(""), "sOrder");
    // Only L0 is listed. Its partner L1 takes over the differential type but was not switched on.
    if (oSeen.oOrder.contains("D"))
        QCOMPARE(oSeen.oLists, QList<QStringList>({{"L0"}}));
}

void QvxDlgSetupDOChannelTest::okSeveral_data()
{
    // The features of L2, the second selected line. L0 and the two partners have the full set in
    // each row.
    QTest::addColumn<uint32_t>("dwSecond");
    QTest::addColumn<bool>("bEnable");
    QTest::addColumn<QString>("sState");  // L0..L3; L0 and L2 selected
    QTest::addColumn<QString>("sOrder");
    // "None" leaves the stop levels at 2 and 16. Both selected lines get the levels -100 and 1200,
    // while the partners L1 and L3 take over just the differential type and keep 0 and 3300.
    QTest::newRow("common, on") << kAll << true << "-100,1200,4,2,1|0,3300,4,2,0|-100,1200,4,16,1|0,3300,4,2,0"
                                << "DE";
    // L2 offers nothing: the disabled controls change no line (no switch to
    // single-ended, no levels, no stop level), only the enable state.
    QTest::newRow("second bare, off") << 0u << false
                                      << "10,3300,4,2,0|0,3300,2,2,0|20,3300,2,16,0|0,3300,2,2,0" << "E";
}

void QvxDlgSetupDOChannelTest::okSeveral()
{
    QFETCH(uint32_t, dwSecond);
    QFETCH(bool, bEnable);
    Lines o;
    o.poAdd(kFull);
    o.poAdd(kFull);
    DOSpec s = kFull;
    s.dwFeatures = dwSecond;
    o.poAdd(s);
    o.poAdd(kFull);
    // Set directly on the line, which does not reach the partner: L1 stays at 2 unless OK writes
    // the type. The second row expects exactly this mixed state to survive.
    o.l(0)->vSetOutputFlags(0x4);
    o.l(0)->vSetLowLevel(10);
    o.l(2)->vSetLowLevel(20);
    o.l(2)->vSetStopLevel(16);
    auto v = o.pick({0, 2});
    QVX_DlgSetupDOChannel oDlg(true, QVX_Settings::poGetInstance(), &v);
    Announcements oSeen(&oDlg);
    oDlg.show();
    if (dwSecond) {
        // The first line's "Low" is current; "None" keeps each line's own.
        vPick(&oDlg, "poComboBoxStopLvl", "None");
        w<QSpinBox>(&oDlg, "poSpinBoxOutputLow")->setValue(-100);
        w<QSpinBox>(&oDlg, "poSpinBoxOutputHigh")->setValue(1200);
        vPick(&oDlg, "poComboBoxOutputType", "Differential");
    }
    // In the second row both lines are already off and stay off, yet "E" is expected: with several
    // lines the enable states are announced without a change being needed.
    w<QCheckBox>(&oDlg, "poCheckBoxEnable")->setChecked(bEnable);
    vClick(&oDlg, "poButtonOk");
    QVERIFY(!oDlg.isVisible());
    QTEST(o.sState(), "sState");
    QTEST(oSeen.oOrder.join(""), "sOrder");
    if (bEnable)
        QCOMPARE(oSeen.oLists, QList<QStringList>({{"L0", "L2"}}));
}

void QvxDlgSetupDOChannelTest::nameAndAssignment()
{
    // Supplies the channels that the chooser lists and the name that is already taken. Declared
    // first, it is destroyed last, after the lines and dialogs that refer to its channels.
    ChannelFixture oFixture;
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    Lines o;
    QVX_DevDOChannel* po = o.poAdd(kFull);
    auto v = o.pick({0});
    // Put to false so that finding it true after OK can only come from the option ticked in the
    // dialog.
    poSettings->m_bEnableChAfterDataAssign = false;
    QVX_DlgSetupDOChannel oDlg(true, poSettings, &v);
    Announcements oSeen(&oDlg);
    oDlg.show();
    // A digital file signal is assigned at once; an analog one is not offered.
    QVX_DialogAnswerer oAnswer("QVX_DlgSelectChannel", [](QWidget* poDialog) {
        // Returning false means the dialog was not answered. That covers a wrong title, a missing
        // list, a missing "digfile" and also "imp" being listed, so an offered analog signal makes
        // the bAnswered() check fail.
        auto* poList = poDialog->findChild<QListWidget*>("poChannelList");
        if (!poList || poDialog->windowTitle() != QLatin1String("Select Channel")
            || !poList->findItems("imp", Qt::MatchExactly).isEmpty())
            return false;
        const auto lo = poList->findItems("digfile", Qt::MatchExactly);
        if (lo.isEmpty())
            return false;
        poList->setCurrentItem(lo.front());
        // The entry is made current before OK is clicked, since the chooser's result depends on
        // the current entry.
        QTest::mouseClick(poDialog->findChild<QPushButton*>("poButtonOk"), Qt::LeftButton);
        return true;
    });
    vClick(&oDlg, "poButtonSelect");
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // The assignment is on the line as soon as the chooser closes, with the setup dialog still
    // open. This is why Cancel does not take it back later.
    QCOMPARE(po->poGetAssignedChannel(), oFixture.ch("digfile"));
    QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditAssChName")->text(), QStringLiteral("digfile"));
    // A taken name: the option is stored, the line stays off, no announcement.
    w<QCheckBox>(&oDlg, "poCheckBoxEnableAfterAssign")->setChecked(true);
    w<QCheckBox>(&oDlg, "poCheckBoxEnable")->setChecked(true);
    w<QLineEdit>(&oDlg, "poLineEditName")->setText("dio0");
    QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    vClick(&oDlg, "poButtonOk");
    QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
    QCOMPARE(oBox.sGetText(), QStringLiteral("Channel name already exists."));
    // The option is a program setting and not a property of the line, and it is stored even though
    // the name is refused. The line's enable state is written only after the name passes.
    QVERIFY(poSettings->m_bEnableChAfterDataAssign);
    QVERIFY(!po->bIsEnabled());
    QVERIFY(oSeen.oOrder.isEmpty());
    QVERIFY(oDlg.isVisible());
    // Cancel keeps the assignment.
    vClick(&oDlg, "poButtonCancel");
    QVERIFY(!oDlg.isVisible());
    QCOMPARE(po->poGetAssignedChannel(), oFixture.ch("digfile"));
    // A newly built dialog has to read the assignment from the line itself, so this shows that the
    // name was not just text left in the first dialog's field.
    QVX_DlgSetupDOChannel oAgain(true, poSettings, &v);
    QCOMPARE(w<QLineEdit>(&oAgain, "poLineEditAssChName")->text(), QStringLiteral("digfile"));
}

QTEST_MAIN(QvxDlgSetupDOChannelTest)
#include "qvxdlgsetupdochannel_test.moc"
