// SPDX-License-Identifier: GPL-3.0-or-later
// The digital input channel setup dialog, driven through its widgets by
// object name on fixture lines of two cards: one that switches its lines in
// groups of four (card index 2, every line with termination and threshold)
// and one that switches lines singly, whose lines differ in what they offer.
// What it shows for one and for several lines, and what OK writes and
// announces; message and colour boxes answered as a user does.
#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextEdit>
#include <QtTest>

#include <cstring>
#include <memory>
#include <vector>

#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "dialogs/channels/qvx_dlgsetupdichannel.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/cardsettings/qvx_settingchmask.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_source/qvxe_krvm_regs.h"
#include "qvxe_source/qvxe_structs.h"

namespace {

// The feature word of a line that offers both termination and threshold. KRVM_DI_PROGTHRESHOLD
// alone and 0 are the other two words the fixture hands out, so the dialog meets each degree of
// support.
constexpr uint32_t kBoth = KRVM_DI_TERM | KRVM_DI_PROGTHRESHOLD;

// Grouped card "A" (8 lines, A0..A7) and single-line card "B": B0 offers
// both, B1 only the threshold, B2 neither, B3 both. Start: A all off, B all
// on, termination only on B0, every threshold 500 mV.
struct Cards {
    // The cards come before oLines, so they are destroyed after it: while the channels go, the
    // devices whose addresses they were given still exist. The cards' own lists hold plain
    // pointers to the same channels, and oLines is the owner here.
    QVX_Device oGrouped;
    QVX_Device oPlain;
    std::vector<std::unique_ptr<QVX_DevDIChannel>> oLines;

    // Builds the A lines first, so they take positions 0 to 7 in oLines and B0 to B3 take 8 to 11.
    // sState relies on that order. No vSetEnabled is called for the B lines: they keep the state a
    // new channel has, which the expected strings read as on.
    Cards()
    {
        oGrouped.m_wIndex = 2;
        oGrouped.m_dwSeries = 0x90000;
        oPlain.m_wIndex = 0;
        for (int i = 0; i < 8; ++i)
            poAdd(oGrouped, QString("A%1").arg(i), kBoth, 100 + i)->vSetEnabled(false);
        // One feature word for each of B0 to B3. The impedances run 50, 100, 150, 200, so no two
        // lines share a termination text or threshold limits and a value taken from the wrong line
        // is noticed.
        const uint32_t adwPlain[] = {kBoth, KRVM_DI_PROGTHRESHOLD, 0, kBoth};
        for (int i = 0; i < 4; ++i)
            poAdd(oPlain, QString("B%1").arg(i), adwPlain[i], 50 * (i + 1));
        // Needs the lines to exist already, since line() searches oLines by name. It makes B0 the
        // one terminated line, the single 1 in the termination part of the start state.
        line("B0")->vSetTerm(true);
    }
    // Creates a line, fills in its info and enters it in the given card. Limits and step follow
    // from lImpedance, so they can be worked out for each line: 50 gives -250 to 5050 with step 50
    // % 7 + 1 = 2. The returned pointer stays owned by oLines.
    QVX_DevDIChannel* poAdd(QVX_Device& roCard, const QString& sName, uint32_t dwFeatures, int32_t lImpedance)
    {
        ST_QVXE_DIINFO stInfo;
        // Fields not set below are zero rather than indeterminate, so what the dialog reads from
        // the info does not vary between runs.
        std::memset(&stInfo, 0, sizeof stInfo);
        stInfo.dwFlags = dwFeatures;
        stInfo.lMinThreshold = -200 - lImpedance;
        stInfo.lMaxThreshold = 5000 + lImpedance;
        stInfo.lThresholdStep = lImpedance % 7 + 1;
        // The termination text comes from this word: 50 on B0 is expected as "50" plus the ohm
        // sign, 101 on A1 as "101" plus the ohm sign.
        stInfo.adwCardWord[0] = uint32_t(lImpedance);
        // The constructor argument is worked out before the vector grows, so the number equals the
        // line's position in oLines.
        oLines.emplace_back(new QVX_DevDIChannel(int32_t(oLines.size())));
        QVX_DevDIChannel* po = oLines.back().get();
        po->vSetInfo(stInfo);
        po->vSetName(sName);
        po->vSetDevice(&roCard);
        // Has to run before the append further down: the size is then still the index the line is
        // about to get, 0 for the first line of each card.
        po->vSetChannelIndex(roCard.m_voDIChannels.size());
        // The card is recognised by its address, not by its index or series, so only lines added
        // to oGrouped are switched in fours.
        po->vSetGroupedLines(&roCard == &oGrouped);
        po->vSetThreshold(500);
        roCard.m_voDIChannels.append(po);
        roCard.m_wDIChannels = uint16_t(roCard.m_voDIChannels.size());
        return po;
    }
    // Finds a line by its current name, so it no longer finds a line that has been renamed. A test
    // that renames must take the pointer beforehand, as names() does. An unknown name ends the
    // program instead of handing out null.
    QVX_DevDIChannel* line(const QString& sName) const
    {
        for (const auto& po : oLines)
            if (po->sGetName() == sName)
                return po.get();
        qFatal("no line %s", qPrintable(sName));
        return nullptr;
    }
    // Keeps the order of the names given, which matters because the dialog takes some values from
    // the first line and some from the last. The result holds non-owning pointers, and the dialogs
    // get its address, so the vector must outlive them.
    std::vector<QVX_DevDIChannel*> pick(const QStringList& oNames) const
    {
        std::vector<QVX_DevDIChannel*> v;
        for (const QString& s : oNames)
            v.push_back(line(s));
        return v;
    }
    // "enabled|terminated|thresholds other than 500", line by line, e.g.
    // "00000000 1111|00000000 1000|B1=700".
    QString sState() const
    {
        QString sOn, sTerm, sThr;
        for (const auto& po : oLines) {
            // The blank between the two cards goes in front of B0, recognised by name. With B0
            // renamed the two blocks would run together, so okWrites, which compares this string,
            // leaves names alone.
            if (po->sGetName() == "B0") {
                sOn += ' ';
                sTerm += ' ';
            }
            sOn += po->bIsEnabled() ? '1' : '0';
            sTerm += po->bIsTerm() ? '1' : '0';
            // Lists just the thresholds that differ from the starting 500, separated by commas:
            // 800 on B0 and B3 gives "B0=800,B3=800", and an untouched fixture gives nothing after
            // the second bar.
            if (po->lGetThreshold() != 500)
                sThr += (sThr.isEmpty() ? "" : ",") + po->sGetName() + '=' + QString::number(po->lGetThreshold());
        }
        return sOn + '|' + sTerm + '|' + sThr;
    }
};

// Searches the whole widget tree below the dialog, by type as well as by name. A renamed widget or
// one of another class ends the program here with its name, so callers use the result without a
// null check.
template <class T>
T* w(QWidget* poDialog, const char* pName)
{
    T* po = poDialog->findChild<T*>(QLatin1String(pName));
    if (po == nullptr)
        qFatal("no widget %s", pName);
    return po;
}

// The click is delivered synchronously, so the dialog's handler has finished when this returns. If
// the handler opens a modal box, the answerer for it must therefore be constructed before this
// call.
void vClick(QWidget* poDialog, const char* pName)
{
    QTest::mouseClick(w<QPushButton>(poDialog, pName), Qt::LeftButton);
}

// Built from the code point U+03A9, the Greek capital omega, so the comparison does not depend on
// the source encoding. The separate ohm sign U+2126 looks alike but would not compare equal.
const QString kOhm = QString(QChar(0x03A9));

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test
// itself: it fills the table from which the slot of the same name is run once per row.
class QvxDlgSetupDIChannelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before the other slots. QSignalSpy keeps signal arguments as QVariant, which requires
    // pointer types such as this one to be known to the meta-type system before a spy is set up.
    void initTestCase() { qRegisterMetaType<QVX_Channel*>(); }
    void showsOneLine();
    void showsSeveralLines();
    void okWrites_data();
    void okWrites();
    void names_data();
    void names();
    void colourDescriptionAndReadOnlyFile();
};

// Checks two extremes: B0, which offers both features and is on, and B2, which offers neither and
// is switched off first. The inner block destroys the first dialog before v, whose address it
// holds, is given new contents.
void QvxDlgSetupDIChannelTest::showsOneLine()
{
    Cards o;
    auto v = o.pick({"B0"});
    {
        QVX_DlgSetupDIChannel oDlg(QVX_Settings::poGetInstance(), &v);
        QCOMPARE(oDlg.windowTitle(), QStringLiteral("Setup DI channel : B0"));
        QCOMPARE(w<QCheckBox>(&oDlg, "poCheckBoxEnable")->text(), QStringLiteral("Enable Channel"));
        QVERIFY(w<QCheckBox>(&oDlg, "poCheckBoxEnable")->isChecked());
        auto* poTerm = w<QCheckBox>(&oDlg, "poCheckBoxTerm");
        QCOMPARE(poTerm->text(), "50 " + kOhm);
        QVERIFY(poTerm->isEnabled() && poTerm->isChecked());
        auto* poThr = w<QSpinBox>(&oDlg, "poSpinBoxThreshold");
        QVERIFY(w<QGroupBox>(&oDlg, "poGroupBoxThreshold")->isEnabled());
        // B0 was built with impedance 50: -200 - 50 = -250, 5000 + 50 = 5050, and 50 % 7 + 1 = 2
        // for the step.
        QCOMPARE(poThr->minimum(), -250);
        QCOMPARE(poThr->maximum(), 5050);
        QCOMPARE(poThr->singleStep(), 2);
        QCOMPARE(poThr->value(), 500);
        QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditName")->maxLength(), 31);
        QCOMPARE(oDlg.sHelpDocument, QStringLiteral("setupdichannel.html"));
    }
    // A line with neither feature, switched off.
    v = o.pick({"B2"});
    // B lines start switched on, so B2 has to be turned off before the dialog is built for the
    // unchecked box to mean anything.
    o.line("B2")->vSetEnabled(false);
    QVX_DlgSetupDIChannel oDlg(QVX_Settings::poGetInstance(), &v);
    QVERIFY(!w<QCheckBox>(&oDlg, "poCheckBoxEnable")->isChecked());
    // B2 does have an impedance word, 150, but without the termination feature the box shows the
    // dashes instead of a number.
    QCOMPARE(w<QCheckBox>(&oDlg, "poCheckBoxTerm")->text(), QStringLiteral(" --- "));
    QVERIFY(!w<QCheckBox>(&oDlg, "poCheckBoxTerm")->isEnabled());
    QVERIFY(!w<QGroupBox>(&oDlg, "poGroupBoxThreshold")->isEnabled());
}

void QvxDlgSetupDIChannelTest::showsSeveralLines()
{
    Cards o;
    o.line("A2")->vSetThreshold(1234);
    o.line("A1")->vSetTerm(true);
    // The picking order differs from the order on the card, so the checks tell "first selected"
    // (A1) and "last selected" (A2) apart from "lowest index" (A0).
    auto v = o.pick({"A1", "A0", "A2"});
    {
        QVX_DlgSetupDIChannel oDlg(QVX_Settings::poGetInstance(), &v);
        QCOMPARE(oDlg.windowTitle(), QStringLiteral("Setup DI channels"));
        QCOMPARE(w<QCheckBox>(&oDlg, "poCheckBoxEnable")->text(), QStringLiteral("Enable Channels"));
        // All three lines are off, yet the box starts checked: with several lines it does not
        // reflect their present state.
        QVERIFY(w<QCheckBox>(&oDlg, "poCheckBoxEnable")->isChecked());
        QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditName")->text(), QStringLiteral("[A1]   [A0]   [A2]"));
        QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditOrigName")->text(), QStringLiteral("[A1]   [A0]   [A2]"));
        QVERIFY(!w<QLineEdit>(&oDlg, "poLineEditName")->isEnabled());
        QVERIFY(!w<QPushButton>(&oDlg, "poButtonDescription")->isEnabled());
        QVERIFY(!w<QPushButton>(&oDlg, "poButtonResetName")->isEnabled());
        QVERIFY(w<QPushButton>(&oDlg, "poButtonColor")->icon().isNull());
        // The first line's text; only one of three terminated: unchecked.
        QCOMPARE(w<QCheckBox>(&oDlg, "poCheckBoxTerm")->text(), "101 " + kOhm);
        QVERIFY(w<QCheckBox>(&oDlg, "poCheckBoxTerm")->isEnabled());
        QVERIFY(!w<QCheckBox>(&oDlg, "poCheckBoxTerm")->isChecked());
        // The last line's threshold within the first line's limits.
        auto* poThr = w<QSpinBox>(&oDlg, "poSpinBoxThreshold");
        // The limits belong to A1, the first one picked: -200 - 101 = -301 and 5000 + 101 = 5101.
        // The value 1234 was set on A2, the last one picked.
        QCOMPARE(poThr->minimum(), -301);
        QCOMPARE(poThr->maximum(), 5101);
        QCOMPARE(poThr->value(), 1234);
    }
    // With A0 and A2 terminated as well, the three selected lines agree, and a newly built dialog
    // shows the box checked.
    o.line("A0")->vSetTerm(true);
    o.line("A2")->vSetTerm(true);
    QVX_DlgSetupDIChannel oAll(QVX_Settings::poGetInstance(), &v);
    QVERIFY(w<QCheckBox>(&oAll, "poCheckBoxTerm")->isChecked());
}

// One table of OK's writes and announcements. Columns: the lines, the
// enable box, the termination box (-1 untouched), the threshold typed (-1
// untouched); then the state afterwards (see Cards::sState), the cards
// announced by sigMultiPurposeChanged, the lines passed to
// sigDisableCorrespondDOCh and the count of sigChEnableStatesChanged.
void QvxDlgSetupDIChannelTest::okWrites_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("enable");
    QTest::addColumn<int>("term");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QList<uint>>("cards");
    QTest::addColumn<QStringList>("doLines");
    QTest::addColumn<int>("enableSignals");

    // The start state up to and including the second bar. Rows that change just thresholds append
    // them, as in sStart + "B1=700".
    const QString sStart = "00000000 1111|00000000 1000|";
    // A5 lies in the group A4 to A7, so four lines go on. Card index 2 is announced once, while
    // the list for the outputs names just the selected A5 and not the three lines switched along
    // with it.
    QTest::newRow("one grouped line on: its group of four")
        << QStringList{"A5"} << true << -1 << -1 << "00001111 1111|00000000 1000|" << QList<uint>{2}
        << QStringList{"A5"} << 1;
    // B3 goes from on to off, hence one enable signal, but the output announcement is expected
    // only when lines are switched on, so that list stays empty.
    QTest::newRow("one plain line off: no outputs to disable")
        << QStringList{"B3"} << false << 1 << 900 << "00000000 1110|00000000 1001|B3=900" << QList<uint>{}
        << QStringList{} << 1;
    QTest::newRow("enable state unchanged: no enable signals")
        << QStringList{"B1"} << true << -1 << 700 << sStart + "B1=700" << QList<uint>{} << QStringList{} << 0;
    QTest::newRow("no features: termination and threshold stay")
        << QStringList{"B2"} << true << -1 << -1 << sStart << QList<uint>{} << QStringList{} << 0;
    // A1 switches A0 to A3 and A6 switches A4 to A7, so the whole card goes on. A2 shares A1's
    // group, and index 2 still appears once. The output list carries the whole selection in
    // picking order, including B2, which was on before.
    QTest::newRow("several over both groups and a plain card: the card once")
        << QStringList{"A1", "A6", "B2", "A2"} << true << -1 << -1 << "11111111 1111|00000000 1000|"
        << QList<uint>{2} << QStringList{"A1", "A6", "B2", "A2"} << 1;
    QTest::newRow("several all terminable: box and threshold to all")
        << QStringList{"B0", "B3"} << false << 1 << 800 << "00000000 0110|00000000 1001|B0=800,B3=800"
        << QList<uint>{} << QStringList{} << 1;
    // Both lines are already on and stay on, yet one enable signal and the output list are
    // expected. A single line in the same situation, the B1 row above, announces nothing.
    QTest::newRow("several unterminated box switches termination off")
        << QStringList{"B0", "B3"} << true << 0 << -1 << "00000000 1111|00000000 0000|" << QList<uint>{}
        << QStringList{"B0", "B3"} << 1;
    // Mixed capability: the disabled box and group hold no line's value.
    QTest::newRow("several of mixed termination keep their own")
        << QStringList{"B0", "B1"} << true << -1 << 650 << sStart + "B0=650,B1=650" << QList<uint>{}
        << QStringList{"B0", "B1"} << 1;
    // B2 offers neither feature, so neither control applies to the selection as a whole. B0 keeps
    // its termination and B3 stays without one, so no value is spread from one line to the others.
    QTest::newRow("several of mixed threshold keep their own")
        << QStringList{"B3", "B2", "B0"} << true << -1 << -1 << sStart << QList<uint>{}
        << QStringList{"B3", "B2", "B0"} << 1;
}

void QvxDlgSetupDIChannelTest::okWrites()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, enable);
    QFETCH(int, term);
    QFETCH(int, threshold);
    QFETCH(QString, state);
    QFETCH(QList<uint>, cards);
    QFETCH(QStringList, doLines);
    QFETCH(int, enableSignals);

    // Each row gets a new fixture, so the expected state can be read from the starting state
    // alone, with nothing carried over from the row before.
    Cards o;
    auto v = o.pick(lines);
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_DlgSetupDIChannel oDlg(poSettings, &v);
    QList<uint> oCards;
    QStringList oDOLines;
    QStringList oOrder;
    // A failing QCOMPARE in here leaves just the lambda: the failure is recorded, the test goes
    // on, and "multi" is not added to the order. The card number is stored first and so is kept in
    // either case.
    connect(&oDlg, &QVX_DlgSetupDIChannel::sigMultiPurposeChanged, [&](uint32_t dwCard, QVX_SettingObject* po) {
        oCards << dwCard;
        QCOMPARE(po, static_cast<QVX_SettingObject*>(poSettings->poGetChMaskSetting(0)));
        oOrder << "multi";
    });
    // Takes the names during the emission, so the later comparison does not depend on how long the
    // vector behind pv stays valid.
    connect(&oDlg, &QVX_DlgSetupDIChannel::sigDisableCorrespondDOCh, [&](std::vector<QVX_DevDIChannel*>* pv) {
        for (QVX_DevDIChannel* po : *pv)
            oDOLines << po->sGetName();
        oOrder << "do";
    });
    QSignalSpy oEnable(&oDlg, &QVX_DlgSetupDIChannel::sigChEnableStatesChanged);
    QSignalSpy oName(&oDlg, &QVX_DlgSetupDIChannel::sigChNameChanged);
    QSignalSpy oColour(&oDlg, &QVX_DlgSetupDIChannel::sigChColorChanged);

    w<QCheckBox>(&oDlg, "poCheckBoxEnable")->setChecked(enable);
    // The table uses -1 for "leave alone" because setChecked and setValue also act on disabled
    // widgets. Setting them regardless would give the mixed selections a value no user could
    // enter.
    if (term >= 0)
        w<QCheckBox>(&oDlg, "poCheckBoxTerm")->setChecked(term == 1);
    if (threshold >= 0)
        w<QSpinBox>(&oDlg, "poSpinBoxThreshold")->setValue(threshold);
    vClick(&oDlg, "poButtonOk");

    QCOMPARE(oDlg.result(), int(QDialog::Accepted));
    QCOMPARE(o.sState(), state);
    QCOMPARE(oCards, cards);
    QCOMPARE(oDOLines, doLines);
    QCOMPARE(oEnable.count(), enableSignals);
    // The name and the colour are not edited in these rows, so OK must stay silent about both,
    // with one line as with several.
    QCOMPARE(oName.count(), 0);
    QCOMPARE(oColour.count(), 0);
    // Several lines: the card announcements come after the rest.
    if (lines.size() > 1 && !cards.isEmpty())
        QCOMPARE(oOrder.last(), QStringLiteral("multi"));
}

void QvxDlgSetupDIChannelTest::names_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("nameSignals");
    QTest::addColumn<bool>("refused");
    // Leading and trailing blanks go and inner runs shrink to one blank, so the stored name is
    // "clock in".
    QTest::newRow("simplified") << "  clock   in " << "clock in" << 1 << false;
    QTest::newRow("other letter case is another name") << "b0" << "b0" << 1 << false;
    QTest::newRow("own name") << "B0" << "B0" << 0 << false;
    QTest::newRow("blanks only keep the name") << "   " << "B0" << 0 << false;
    // The blanks around the name are removed before the comparison, so it still collides with "di
    // taken". The row "own name" is the counterpart: a line does not collide with itself.
    QTest::newRow("taken") << " di taken " << "B0" << 0 << true;
}

void QvxDlgSetupDIChannelTest::names()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(int, nameSignals);
    QFETCH(bool, refused);
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // The settings object is a singleton shared by the rows, so the other channel is added just
    // once. It is an analog file channel, which shows that the name check reaches beyond digital
    // inputs.
    if (!poSettings->bChannelNameExists("di taken")) {
        auto* poOther = new QVX_FileAIChannel(91);
        poOther->vSetName("di taken");
        poSettings->vAddFileChannel(poOther);
    }
    Cards o;
    // Taken before OK is clicked, because a rename would keep line("B0") from finding the line
    // afterwards.
    QVX_DevDIChannel* po = o.line("B0");
    auto v = o.pick({"B0"});
    QVX_DlgSetupDIChannel oDlg(poSettings, &v);
    QSignalSpy oName(&oDlg, &QVX_DlgSetupDIChannel::sigChNameChanged);
    QSignalSpy oEnable(&oDlg, &QVX_DlgSetupDIChannel::sigChEnableStatesChanged);
    w<QLineEdit>(&oDlg, "poLineEditName")->setText(typed);
    w<QCheckBox>(&oDlg, "poCheckBoxEnable")->setChecked(false);
    w<QCheckBox>(&oDlg, "poCheckBoxTerm")->setChecked(false);
    // The answerer is set up in accepted rows too, with a shorter limit. bAnswered() must equal
    // refused, so a message box appearing where none is expected fails the row as well.
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok), refused ? 5000 : 300);
    vClick(&oDlg, "poButtonOk");
    QCOMPARE(oAnswer.bAnswered(), refused);
    if (refused) {
        QCOMPARE(oAnswer.sGetText(), QStringLiteral("Channel name already exists."));
        QCOMPARE(oAnswer.sGetTitle(), poSettings->sGetProgramTitle());
        // Nothing written, the dialog still open.
        QCOMPARE(oDlg.result(), int(QDialog::Rejected));
        // B0 began on and terminated, and both boxes were cleared before OK. That both are still
        // set shows that the name is checked before the other values are written.
        QVERIFY(po->bIsEnabled() && po->bIsTerm());
        QCOMPARE(oEnable.count(), 0);
    } else {
        QCOMPARE(oDlg.result(), int(QDialog::Accepted));
        QVERIFY(!po->bIsEnabled() && !po->bIsTerm());
    }
    QCOMPARE(po->sGetName(), stored);
    QCOMPARE(oName.count(), nameSignals);
}

void QvxDlgSetupDIChannelTest::colourDescriptionAndReadOnlyFile()
{
    Cards o;
    QVX_DevDIChannel* po = o.line("B1");
    po->vSetColor(Qt::blue);
    auto v = o.pick({"B1"});
    {
        QVX_DlgSetupDIChannel oDlg(QVX_Settings::poGetInstance(), &v);
        QSignalSpy oColour(&oDlg, &QVX_DlgSetupDIChannel::sigChColorChanged);
        // The action confirms the text only in the dialog with the expected title and an edit
        // field, and returns false for another one. OK is looked for by its text first and then as
        // a standard button of a button box.
        QVX_DialogAnswerer oText("QVX_DlgSimpleTextEdit", [](QWidget* poDialog) {
            auto* poEdit = poDialog->findChild<QTextEdit*>();
            if (!poEdit || poDialog->windowTitle() != QLatin1String("Edit Description"))
                return false;
            poEdit->setPlainText("strobe of bus A");
            return QVX_DialogAnswerer::bClickText(poDialog, "OK")
                   || QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
        });
        vClick(&oDlg, "poButtonDescription");
        QVERIFY2(oText.bAnswered(), qPrintable(oText.sGetFailure()));
        // The description reaches the line as soon as its own dialog is confirmed, before OK in
        // the setup dialog. Hence it is still there after Cancel further down.
        QCOMPARE(po->sGetComment(), QStringLiteral("strobe of bus A"));
        // A cancelled colour dialog changes nothing, Cancel writes nothing.
        QVX_DialogAnswerer oCancel("QColorDialog", QVX_DialogAnswerer::actReject());
        vClick(&oDlg, "poButtonColor");
        QVERIFY2(oCancel.bAnswered(), qPrintable(oCancel.sGetFailure()));
        vClick(&oDlg, "poButtonCancel");
        QCOMPARE(oDlg.result(), int(QDialog::Rejected));
        QCOMPARE(oColour.count(), 0);
        QCOMPARE(po->oGetColor(), QColor(Qt::blue));
        QCOMPARE(po->sGetComment(), QStringLiteral("strobe of bus A"));
    }
    // Several lines: one chosen colour goes to each, with a signal each.
    v = o.pick({"B1", "A3"});
    {
        QVX_DlgSetupDIChannel oDlg(QVX_Settings::poGetInstance(), &v);
        QSignalSpy oColour(&oDlg, &QVX_DlgSetupDIChannel::sigChColorChanged);
        QVX_DialogAnswerer oPick("QColorDialog", [](QWidget* poDialog) {
            auto* poColours = qobject_cast<QColorDialog*>(poDialog);
            if (!poColours)
                return false;
            // The colour is made current before accept(), because accepting a QColorDialog selects
            // whatever colour is current at that moment.
            poColours->setCurrentColor(QColor(200, 10, 30));
            poColours->accept();
            return true;
        });
        vClick(&oDlg, "poButtonColor");
        QVERIFY2(oPick.bAnswered(), qPrintable(oPick.sGetFailure()));
        // With several lines the button starts without an icon, so an icon at this point comes
        // from the colour just chosen.
        QVERIFY(!w<QPushButton>(&oDlg, "poButtonColor")->icon().isNull());
        vClick(&oDlg, "poButtonOk");
        QCOMPARE(oColour.count(), 2);
        QCOMPARE(po->oGetColor(), QColor(200, 10, 30));
        QCOMPARE(o.line("A3")->oGetColor(), QColor(200, 10, 30));
    }
    // The line's data lie in a read-only file: name and description locked.
    auto* poFile = new QVX_File(1, QStringLiteral("/tmp/ro.qvxdat"), 1);
    ST_QVXE_FILEINFO stInfo;
    std::memset(&stInfo, 0, sizeof stInfo);
    stInfo.FileFlags = 0x8;
    // The file info, the file and the file channel are linked up before the dialog is built, since
    // the checks read the state its widgets have right after construction.
    poFile->vSetFileInfo(stInfo);
    auto* poFileChannel = new QVX_FileDIChannel(1);
    poFileChannel->vSetFile(poFile);
    po->vSetFileChannel(poFileChannel);
    v = o.pick({"B1"});
    {
        QVX_DlgSetupDIChannel oDlg(QVX_Settings::poGetInstance(), &v);
        QVERIFY(!w<QLineEdit>(&oDlg, "poLineEditName")->isEnabled());
        QVERIFY(!w<QPushButton>(&oDlg, "poButtonDescription")->isEnabled());
        // Only what is kept with the data is locked. Colour and threshold remain open to change
        // for the same line.
        QVERIFY(w<QPushButton>(&oDlg, "poButtonColor")->isEnabled());
        QVERIFY(w<QGroupBox>(&oDlg, "poGroupBoxThreshold")->isEnabled());
    }
    // The file channel is still attached to B1 after this block, so it must let go of the file
    // before the file is deleted, or it would keep a dangling pointer.
    poFileChannel->vSetFile(nullptr);
    delete poFile;
}

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(QvxDlgSetupDIChannelTest)
#include "qvxdlgsetupdichannel_test.moc"
