// SPDX-License-Identifier: GPL-3.0-or-later
// The calculated and imported channel setup dialog, driven through its
// widgets by object name on fixture file channels (imported, calculated,
// made by the easy generator, in a read-only file, an FFT result, digital):
// what it shows and locks, the value parser and the probe buttons as value
// tables, and what OK writes into the channel's custom unit and announces.
#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "settings/devices/channelunitscaling.h"
#include "dialogs/channels/qvx_dlgsetupcalcchannel.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_source/qvxe_structs.h"

namespace {

// Calculated is the default kind: the fixture sets no flag for it. FFT and Histogram differ from
// it only in the X axis type, and ReadOnly is an imported channel whose file carries a flag.
enum Kind { Imported, Calculated, EasyGenerator, ReadOnly, FFT, Histogram, Digital };

// One file channel of a kind, with what it needs, owned here.
struct Fixture {
    // Declared before poChannel, so it is destroyed after it: the channel holds a raw pointer to
    // this file in the ReadOnly case. It stays null for the other kinds.
    std::unique_ptr<QVX_File> poFile;
    std::unique_ptr<QVX_FileChannel> poChannel;
    // A non-owning list in the form the dialog takes. The dialog gets its address, so a fixture
    // has to be declared before the dialog that uses it.
    std::vector<QVX_Channel*> v;

    explicit Fixture(Kind eKind, const QString& sName = QStringLiteral("imp"))
    {
        if (eKind == Digital)
            poChannel.reset(new QVX_FileDIChannel(18500));
        else
            poChannel.reset(new QVX_FileAIChannel(18500));
        poChannel->vSetName(sName);
        poChannel->vSetImported(eKind == Imported || eKind == ReadOnly);
        poChannel->vSetEasyGenerator(eKind == EasyGenerator);
        if (eKind == FFT)
            poChannel->vSetXAxisType(QVX_FileChannel::kXAxisFrequency);
        if (eKind == Histogram)
            poChannel->vSetXAxisType(QVX_FileChannel::kXAxisValue);
        if (eKind == ReadOnly) {
            poFile.reset(new QVX_File(1, QStringLiteral("/tmp/ro.qvxdat"), 1));
            // Zeroed as a whole first, so FileFlags is the only field with a value.
            ST_QVXE_FILEINFO stInfo;
            std::memset(&stInfo, 0, sizeof stInfo);
            stInfo.FileFlags = 0x8;
            poFile->vSetFileInfo(stInfo);
            poChannel->vSetFile(poFile.get());
        }
        v.push_back(poChannel.get());
    }
    ChannelUnitScaling* poScaling() { return poChannel->poGetUnitScaling(); }
};

// Finds a descendant by object name and type. A wrong type counts as not found too, and qFatal
// ends the whole test program, which is why callers use the result without a null check.
template <class T>
T* w(QWidget* poDialog, const char* pName)
{
    T* po = poDialog->findChild<T*>(QLatin1String(pName));
    if (po == nullptr)
        qFatal("no widget %s", pName);
    return po;
}

// Sends the click straight to the button, so the dialog need not be shown. If the click opens a
// modal box, this returns only after the box is closed.
void vClick(QWidget* poDialog, const char* pName)
{
    QTest::mouseClick(w<QPushButton>(poDialog, pName), Qt::LeftButton);
}

// The order is a contract: vFill, the probe rows and the invalid rows all list their texts as
// amplitude maximum, amplitude minimum, custom maximum, custom minimum, unit.
const char* const kFields[] = {"poLineEditAmplMax", "poLineEditAmplMin", "poLineEditCustomValueMax",
                               "poLineEditCustomValueMin", "poLineEditCustomUnit"};

// setText does not refuse what a validator would refuse while typing, so any text can be put in. A
// list shorter than five empties the remaining fields, because value(i) gives an empty string past
// the end.
void vFill(QWidget* poDialog, const QStringList& oTexts)
{
    for (int i = 0; i < 5; ++i)
        w<QLineEdit>(poDialog, kFields[i])->setText(oTexts.value(i));
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot with a partner ending in _data
// runs once per row of that table.
class QvxDlgSetupCalcChannelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QSignalSpy can store a signal argument of this pointer type only if the type is registered,
    // so this comes before every spy.
    void initTestCase() { qRegisterMetaType<QVX_Channel*>(); }
    void parseValue_data();
    void parseValue();
    void amplitudeValidator();
    void kinds_data();
    void kinds();
    void probes_data();
    void probes();
    void customUnitWrites();
    void invalidEntries_data();
    void invalidEntries();
    void severalChannels();
    void nameAndColour();
};

// The prefix scales the number and the unit letter after it is optional: "500 mV" is 500 * 1e-3 =
// 0.5 and "3M" is 3 * 1e6. Case matters, as m is milli and M is mega. Text without a number gives
// 0, so the parser's result alone cannot tell a typing error from a real zero.
void QvxDlgSetupCalcChannelTest::parseValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("millivolts") << "500 mV" << 0.5;
    QTest::newRow("plain number") << "2" << 2.0;
    QTest::newRow("kilovolts") << "1.5 kV" << 1500.0;
    QTest::newRow("negative micro") << "-250 u" << -250e-6;
    QTest::newRow("mega") << "3M" << 3e6;
    QTest::newRow("giga") << "1.25 GV" << 1.25e9;
    QTest::newRow("peta beats the small ones") << "2 P" << 2e15;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    // The custom fields show a value without prefix with a trailing blank, as the probe rows
    // expect, so the parser has to read that form back.
    QTest::newRow("display text of a custom value") << "-10.000 " << -10.0;
}

void QvxDlgSetupCalcChannelTest::parseValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE on doubles allows a tiny relative difference, which the scaled values may need.
    // Against 0.0 it accepts only an exact zero.
    QCOMPARE(QVX_DlgSetupCalcChannel::dParseValue(text), value);
}

void QvxDlgSetupCalcChannelTest::amplitudeValidator()
{
    Fixture o(Imported);
    QVX_DlgSetupCalcChannel oDlg(QVX_Settings::poGetInstance(), &o.v);
    // An unchecked group box disables its children, and a disabled line edit ignores key presses,
    // so the group has to be switched on before typing.
    w<QGroupBox>(&oDlg, "poGroupCustomUnit")->setChecked(true);
    auto* poMax = w<QLineEdit>(&oDlg, "poLineEditAmplMax");
    // Each pair is the typed text and what is left of it. Keys arrive one by one, so a refused key
    // is dropped and the next is still tried: in "3 bar" the b, a and r all fail and "3 " remains.
    for (const auto& oCase : {qMakePair(QStringLiteral("1.5 kV"), QStringLiteral("1.5 kV")),
                              qMakePair(QStringLiteral("12mx"), QStringLiteral("12m")),
                              qMakePair(QStringLiteral("3 bar"), QStringLiteral("3 ")),
                              qMakePair(QStringLiteral("-7Vk"), QStringLiteral("-7V"))}) {
        poMax->clear();
        QTest::keyClicks(poMax, oCase.first);
        QCOMPARE(poMax->text(), oCase.second);
    }
    // The custom values take any text (a non-number reads as 0).
    auto* poCustom = w<QLineEdit>(&oDlg, "poLineEditCustomValueMax");
    QTest::keyClicks(poCustom, "3 bar");
    QCOMPARE(poCustom->text(), QStringLiteral("3 bar"));
}

// What the dialog shows and locks per kind of channel.
void QvxDlgSetupCalcChannelTest::kinds_data()
{
    // The kind travels as int, a type the test table can store without registering the enum.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("nameEnabled");
    QTest::addColumn<bool>("unitShown");
    QTest::addColumn<bool>("unitEnabled");
    QTest::newRow("imported") << int(Imported) << "Setup imported channel" << true << true << true;
    QTest::newRow("calculated") << int(Calculated) << "Setup calculated channel" << true << true << true;
    QTest::newRow("easy generator") << int(EasyGenerator) << "Setup calculated channel" << false << true << true;
    // Read-only locks name and unit but still shows the unit group. The three rows below hide the
    // group and leave it enabled, so hiding and locking are checked separately.
    QTest::newRow("read-only file") << int(ReadOnly) << "Setup imported channel" << false << true << false;
    QTest::newRow("FFT result") << int(FFT) << "Setup calculated channel" << true << false << true;
    QTest::newRow("histogram") << int(Histogram) << "Setup calculated channel" << true << false << true;
    QTest::newRow("digital") << int(Digital) << "Setup calculated channel" << true << false << true;
}

void QvxDlgSetupCalcChannelTest::kinds()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(bool, nameEnabled);
    QFETCH(bool, unitShown);
    QFETCH(bool, unitEnabled);
    // The braces matter: with round brackets this line would declare a function named o instead of
    // creating a fixture.
    Fixture o{Kind(kind)};
    o.poChannel->vSetColor(QColor(10, 120, 200));
    QVX_DlgSetupCalcChannel oDlg(QVX_Settings::poGetInstance(), &o.v);
    // A second dialog on an imported channel, which has the unit group, serves as the size
    // reference for the comparison below.
    Fixture oPlain{Imported};
    QVX_DlgSetupCalcChannel oFull(QVX_Settings::poGetInstance(), &oPlain.v);
    QCOMPARE(oDlg.windowTitle(), title);
    QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditName")->text(), QStringLiteral("imp"));
    QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditName")->isEnabled(), nameEnabled);
    // The dialog is never shown, so isVisible would be false for every widget. isVisibleTo tells
    // whether the widget would appear along with the dialog.
    QCOMPARE(w<QGroupBox>(&oDlg, "poGroupCustomUnit")->isVisibleTo(&oDlg), unitShown);
    QCOMPARE(w<QGroupBox>(&oDlg, "poGroupCustomUnit")->isEnabled(), unitEnabled);
    QVERIFY(!w<QPushButton>(&oDlg, "poButtonDescription")->isVisibleTo(&oDlg));
    QVERIFY(w<QPushButton>(&oDlg, "poButtonColor")->isEnabled());
    QCOMPARE(w<QPushButton>(&oDlg, "poButtonColor")->palette().color(QPalette::Active, QPalette::ButtonText),
             QColor(10, 120, 200));
    // Without the group the dialog is shorter, as wide.
    QCOMPARE(oDlg.height() < oFull.height(), !unitShown);
    QCOMPARE(oDlg.width(), oFull.width());
    // 32767 is the default of QLineEdit: without the unit group the field's length limit is left
    // untouched.
    QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditCustomUnit")->maxLength(), unitShown ? 4 : 32767);
    QCOMPARE(oDlg.sHelpDocument, QStringLiteral("setupcalcchannel.html"));
}

// The range is given in millivolts and the button's factor applies to the custom values only. In
// the last row 200 mV stays "200.000 mV" as amplitude, while 200 mV * 10 = 2 V gives "2.000 " as
// custom value.
void QvxDlgSetupCalcChannelTest::probes_data()
{
    QTest::addColumn<int>("rangeMin");
    QTest::addColumn<int>("rangeMax");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("1:1") << -1000 << 1000 << "poButtonSetRange"
                         << QStringList{"1.000 V", "-1.000 V", "1.000 ", "-1.000 ", "V"};
    QTest::newRow("10:1") << -1000 << 1000 << "poButtonProbe10"
                          << QStringList{"1.000 V", "-1.000 V", "10.000 ", "-10.000 ", "V"};
    QTest::newRow("100:1") << -1000 << 1000 << "poButtonProbe100"
                           << QStringList{"1.000 V", "-1.000 V", "100.000 ", "-100.000 ", "V"};
    QTest::newRow("10:1 on an unsymmetric range") << 0 << 200 << "poButtonProbe10"
                                                  << QStringList{"200.000 mV", "0.000 V", "2.000 ", "0.000 ", "V"};
}

void QvxDlgSetupCalcChannelTest::probes()
{
    QFETCH(int, rangeMin);
    QFETCH(int, rangeMax);
    QFETCH(QString, button);
    QFETCH(QStringList, fields);
    Fixture o(Imported);
    o.poChannel->vSetRangeMin(rangeMin);
    o.poChannel->vSetRangeMax(rangeMax);
    QVX_DlgSetupCalcChannel oDlg(QVX_Settings::poGetInstance(), &o.v);
    // A new channel's conversion is off; the user switches the group on.
    QVERIFY(!w<QGroupBox>(&oDlg, "poGroupCustomUnit")->isChecked());
    w<QGroupBox>(&oDlg, "poGroupCustomUnit")->setChecked(true);
    // Switching the group on does not count as a changed unit. The flag checked at the end
    // therefore comes from the probe button.
    QVERIFY(!oDlg.bCustomUnitChanged);
    vClick(&oDlg, qPrintable(button));
    QVERIFY(w<QGroupBox>(&oDlg, "poGroupCustomUnit")->isChecked());
    QStringList oShown;
    for (const char* pName : kFields)
        oShown << w<QLineEdit>(&oDlg, pName)->text();
    QCOMPARE(oShown, fields);
    QVERIFY(oDlg.bCustomUnitChanged);
}

// The runs build on each other: all work on the same channel, and each new dialog starts from the
// record the run before left behind. Moving or removing one changes what the later ones expect.
void QvxDlgSetupCalcChannelTest::customUnitWrites()
{
    Fixture o(Imported);
    // Fetched once and read after every run, so the checks rely on the channel keeping this same
    // scaling object.
    ChannelUnitScaling* poScaling = o.poScaling();
    QVERIFY(poScaling);
    // One dialog run: the edit, then OK; gives the number of
    // sigSetCustomUnit and whether a field edit was recorded.
    auto run = [&](const std::function<void(QWidget*)>& fnEdit, bool* pbChanged = nullptr) {
        // A new dialog for each run, so the fields are filled from the record again and the spy
        // counts from zero.
        QVX_DlgSetupCalcChannel oDlg(QVX_Settings::poGetInstance(), &o.v);
        QSignalSpy oSpy(&oDlg, &QVX_DlgSetupCalcChannel::sigSetCustomUnit);
        fnEdit(&oDlg);
        vClick(&oDlg, "poButtonOk");
        // -1 marks a dialog that OK did not close. No expected count equals it, so the comparison
        // at the call fails.
        if (oDlg.result() != QDialog::Accepted)
            return -1;
        if (pbChanged)
            *pbChanged = oDlg.bCustomUnitChanged;
        return oSpy.count();
    };
    // A new channel's conversion is off: unchecking it again announces nothing.
    bool bChanged = true;
    // A QVERIFY that fails inside the lambda records the failure but leaves only the lambda. The
    // run then goes on to click OK.
    QCOMPARE(run([](QWidget* po) { QVERIFY(!w<QGroupBox>(po, "poGroupCustomUnit")->isChecked()); }, &bChanged), 0);
    QVERIFY(!bChanged);
    QVERIFY(!poScaling->bUnitValid && !poScaling->bUserDefined);

    QCOMPARE(run([](QWidget* po) {
                 w<QGroupBox>(po, "poGroupCustomUnit")->setChecked(true);
                 vFill(po, {"500 mV", "-1.5 kV", "2 k", "-3", "bar"});
                 w<QCheckBox>(po, "poCheckBoxAutoUnitPrefix")->setChecked(false);
             },
                 &bChanged),
             1);
    QVERIFY(bChanged);
    QVERIFY(poScaling->bUnitValid && poScaling->bUserDefined);
    // Amplitudes are stored in millivolts: "500 mV" parses to 0.5 V and becomes 500, "-1.5 kV"
    // parses to -1500 V and becomes -1500000. Custom values are stored as parsed, so "2 k" is
    // 2000.
    QCOMPARE(poScaling->dAmplMaxBase, 500.0);
    QCOMPARE(poScaling->dAmplMinBase, -1500000.0);
    QCOMPARE(poScaling->dAmplMaxCustom, 2000.0);
    QCOMPARE(poScaling->dAmplMinCustom, -3.0);
    QCOMPARE(poScaling->sUnit, QStringLiteral("bar"));
    QVERIFY(!poScaling->bAutoUnitPrefix);

    // Shown again from the record; unchanged values announce nothing.
    QCOMPARE(run([](QWidget* po) {
                 QVERIFY(w<QGroupBox>(po, "poGroupCustomUnit")->isChecked());
                 // The text differs from the "-1.5 kV" entered but stands for the same value, so
                 // OK finds nothing to announce.
                 QCOMPARE(w<QLineEdit>(po, "poLineEditAmplMin")->text(), QStringLiteral("-1500.000 V"));
                 QCOMPARE(w<QLineEdit>(po, "poLineEditCustomValueMax")->text(), QStringLiteral("2.000 k"));
                 QVERIFY(!w<QCheckBox>(po, "poCheckBoxAutoUnitPrefix")->isChecked());
             },
                 &bChanged),
             0);
    QVERIFY(!bChanged);
    // More digits than the fields show: rewritten once at their precision.
    poScaling->dAmplMaxBase = 500.0004;
    QCOMPARE(run([](QWidget*) {}), 1);
    QCOMPARE(poScaling->dAmplMaxBase, 500.0);
    // Unchecked: switched off with one announcement, the values kept.
    QCOMPARE(run([](QWidget* po) { w<QGroupBox>(po, "poGroupCustomUnit")->setChecked(false); }), 1);
    QVERIFY(!poScaling->bUnitValid);
    QCOMPARE(poScaling->sUnit, QStringLiteral("bar"));
}

// Entries that make no conversion: the box, the dialog stays open, the old
// conversion stays; name and colour are written already.
void QvxDlgSetupCalcChannelTest::invalidEntries_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("zero maximum") << QStringList{"0 V", "-1 V", "1", "-1", "V"};
    QTest::newRow("zero minimum") << QStringList{"1 V", "0", "1", "-1", "V"};
    // 1000 mV equals 1 V once parsed, so this row is refused only if the values are compared and
    // not the texts.
    QTest::newRow("equal amplitudes") << QStringList{"1 V", "1000 mV", "1", "-1", "V"};
    QTest::newRow("empty unit") << QStringList{"1 V", "-1 V", "1", "-1", ""};
    // An empty amplitude parses to 0 and so falls under the same rule as the zero maximum.
    QTest::newRow("empty amplitude") << QStringList{"", "-1 V", "1", "-1", "V"};
}

void QvxDlgSetupCalcChannelTest::invalidEntries()
{
    QFETCH(QStringList, fields);
    Fixture o(Imported, QStringLiteral("inv"));
    ChannelUnitScaling* poScaling = o.poScaling();
    *poScaling = ChannelUnitScaling("bar", 1000, -1000, 10, -10);
    // With bUnitValid set the group opens checked, so OK has to evaluate the entries instead of
    // switching the conversion off.
    poScaling->bUserDefined = poScaling->bUnitValid = true;
    // A copy by value, as poScaling points at the live record that the dialog may write to.
    const ChannelUnitScaling oBefore = *poScaling;
    QVX_DlgSetupCalcChannel oDlg(QVX_Settings::poGetInstance(), &o.v);
    QSignalSpy oUnit(&oDlg, &QVX_DlgSetupCalcChannel::sigSetCustomUnit);
    QSignalSpy oName(&oDlg, &QVX_DlgSetupCalcChannel::sigChNameChanged);
    w<QLineEdit>(&oDlg, "poLineEditName")->setText("inv2");
    vFill(&oDlg, fields);
    // Must exist before the click: the message box blocks inside it, and the code after the click
    // runs only once the box has been answered.
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    vClick(&oDlg, "poButtonOk");
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Invalid custom unit"));
    QCOMPARE(oAnswer.sGetText(),
             QStringLiteral("The entered custom unit is invalid. Please check if all fields are filled in correctly."));
    QCOMPARE(oAnswer.eGetIcon(), QMessageBox::Critical);
    // Rejected is also the result a QDialog starts with, so here it means that OK has not accepted
    // the dialog.
    QCOMPARE(oDlg.result(), int(QDialog::Rejected));
    QCOMPARE(oUnit.count(), 0);
    // Unit and custom maximum are compared on their own as well, so the check does not depend on
    // what operator== covers.
    QVERIFY(*poScaling == oBefore && poScaling->sUnit == "bar" && poScaling->dAmplMaxCustom == 10);
    QCOMPARE(o.poChannel->sGetName(), QStringLiteral("inv2"));
    QCOMPARE(oName.count(), 1);
    // Corrected, OK closes; the name is not announced twice.
    vFill(&oDlg, {"1 V", "-1 V", "20", "-20", "bar"});
    // The second OK on the same dialog. Both spies keep counting, so a name count still at 1 means
    // this click added none.
    vClick(&oDlg, "poButtonOk");
    QCOMPARE(oDlg.result(), int(QDialog::Accepted));
    QCOMPARE(oUnit.count(), 1);
    QCOMPARE(oName.count(), 1);
    QCOMPARE(poScaling->dAmplMaxCustom, 20.0);
}

void QvxDlgSetupCalcChannelTest::severalChannels()
{
    Fixture oA(Imported, "sa");
    Fixture oB(Imported, "sb");
    std::vector<QVX_Channel*> v{oA.poChannel.get(), oB.poChannel.get()};
    const ChannelUnitScaling oBefore = *oA.poScaling();
    QVX_DlgSetupCalcChannel oDlg(QVX_Settings::poGetInstance(), &v);
    QSignalSpy oUnit(&oDlg, &QVX_DlgSetupCalcChannel::sigSetCustomUnit);
    QCOMPARE(oDlg.windowTitle(), QStringLiteral("Setup imported channels"));
    // Each name stands in brackets, joined by three blanks. This is display text only: after OK
    // the first channel must still be called "sa".
    QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditName")->text(), QStringLiteral("[sa]   [sb]"));
    QVERIFY(!w<QGroupBox>(&oDlg, "poGroupName")->isEnabled());
    QVERIFY(!w<QGroupBox>(&oDlg, "poGroupCustomUnit")->isEnabled());
    vClick(&oDlg, "poButtonOk");
    QCOMPARE(oDlg.result(), int(QDialog::Accepted));
    QVERIFY(!oDlg.bCustomUnitChanged);
    QCOMPARE(oUnit.count(), 0);
    QCOMPARE(oA.poChannel->sGetName(), QStringLiteral("sa"));
    QVERIFY(*oA.poScaling() == oBefore);
    // One channel that is not imported is enough to change the title, although the other still is.
    oA.poChannel->vSetImported(false);
    QVX_DlgSetupCalcChannel oCalc(QVX_Settings::poGetInstance(), &v);
    QCOMPARE(oCalc.windowTitle(), QStringLiteral("Setup calculated channels"));
}

void QvxDlgSetupCalcChannelTest::nameAndColour()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // The settings object is a single instance shared by the whole test run, so the name is added
    // only if it is not there yet.
    if (!poSettings->bChannelNameExists("calc taken")) {
        auto* poOther = new QVX_FileAIChannel(92);
        poOther->vSetName("calc taken");
        poSettings->vAddFileChannel(poOther);
    }
    Fixture o(Calculated, "nc");
    o.poChannel->vSetColor(Qt::blue);
    QVX_DlgSetupCalcChannel oDlg(poSettings, &o.v);
    QSignalSpy oName(&oDlg, &QVX_DlgSetupCalcChannel::sigChNameChanged);
    QSignalSpy oColour(&oDlg, &QVX_DlgSetupCalcChannel::sigChColorChanged);
    QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditName")->maxLength(), 31);
    // Set up before the click because the colour dialog is modal. Setting the current colour and
    // then accepting stands in for the user's choice.
    QVX_DialogAnswerer oPick("QColorDialog", [](QWidget* poDialog) {
        auto* poColours = qobject_cast<QColorDialog*>(poDialog);
        if (!poColours)
            return false;
        poColours->setCurrentColor(QColor(0, 160, 60));
        poColours->accept();
        return true;
    });
    vClick(&oDlg, "poButtonColor");
    QVERIFY2(oPick.bAnswered(), qPrintable(oPick.sGetFailure()));
    // The button takes the picked colour at once, while the channel stays blue until an OK goes
    // through, as checked further down.
    QCOMPARE(w<QPushButton>(&oDlg, "poButtonColor")->palette().color(QPalette::Active, QPalette::ButtonText),
             QColor(0, 160, 60));
    // A taken name: the box, nothing written (the colour neither).
    w<QLineEdit>(&oDlg, "poLineEditName")->setText("  calc   taken ");
    {
        // The blanks around and inside the entered name are reduced before the lookup, so it
        // matches "calc taken". The block ends this answerer's life before the next OK, which
        // should open no box.
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        vClick(&oDlg, "poButtonOk");
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetText(), QStringLiteral("Channel name already exists."));
        QCOMPARE(oAnswer.sGetTitle(), poSettings->sGetProgramTitle());
    }
    QCOMPARE(oDlg.result(), int(QDialog::Rejected));
    // The name is checked before anything is written. An invalid unit is different: it is found
    // only after name and colour have been stored.
    QCOMPARE(o.poChannel->oGetColor(), QColor(Qt::blue));
    // Blanks only: no name change; the colour goes through.
    w<QLineEdit>(&oDlg, "poLineEditName")->setText("   ");
    vClick(&oDlg, "poButtonOk");
    QCOMPARE(oDlg.result(), int(QDialog::Accepted));
    QCOMPARE(o.poChannel->sGetName(), QStringLiteral("nc"));
    QCOMPARE(oName.count(), 0);
    // One announcement in total, over the pick, the refused OK and the accepted one.
    QCOMPARE(oColour.count(), 1);
    QCOMPARE(o.poChannel->oGetColor(), QColor(0, 160, 60));
}

// Creates the application object and runs the slots. The moc include after it is needed because
// the Q_OBJECT class is defined in a source file.
QTEST_MAIN(QvxDlgSetupCalcChannelTest)
#include "qvxdlgsetupcalcchannel_test.moc"
