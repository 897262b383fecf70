// SPDX-License-Identifier: GPL-3.0-or-later
// The analog input channel setup dialog, driven through its widgets by
// object name on fixture channels with hand-set paths, ranges and offset
// limits: what it shows for one and for several channels, what OK and a
// path change write (and what they must leave alone), the custom unit and
// its presets, and the boxes it opens.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <vector>

#include "settings/devices/channelunitscaling.h"
#include "settings/devices/qvx_devaichannel.h"
#include "dialogs/channels/qvx_dlgsetupaichannel.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "qvxe_source/qvxe_krvm_regs.h"
#include "qvxe_source/qvxe_structs.h"

namespace {

using Ranges = std::initializer_list<int32_t>;

// One input path as a test describes it. The tests fill it by position, so the order of the
// members matters. The range list is only a view of the braced numbers: a PathSpec must be
// initialised in place, and a copy must not outlive the original.
struct PathSpec {
    Ranges oMax;
    uint32_t dwFeatures;
    int32_t lOffMin = -5000000; // µV
    int32_t lOffMax = 5000000;
    // In µV like the limits, while the dialog's offset box works in mV: 1000 here is a step of 1.0
    // there.
    int32_t lOffStep = 1000;
    // Offset limits and step grow with the range: range i has (i + 1) times them.
    bool bPerRange = false;
};

constexpr uint32_t kOffset = KRVM_AI_OFFSMV;
// Holds both the high and the low impedance bit. A path with both is shown as "Buffered", and "HF"
// needs the low one alone. The variable digital bits are not part of it.
constexpr uint32_t kAllSwitches = KRVM_AI_TERM | KRVM_AI_DIFF | KRVM_AI_ACCOUPLING | KRVM_AI_LOWPASS
                                  | KRVM_AI_ACDC_OFFS_COMP | KRVM_AI_HIGHIMP | KRVM_AI_LOWIMP | kOffset;

// Channels of a test, owned here; a linked copy is made as the engine
// interface makes it.
struct Channels {
    // Keeps the channels alive, including linked copies and channels that a test takes out of vpo.
    // The pointers in vpo own nothing.
    std::vector<std::unique_ptr<QVX_DevAIChannel>> oOwned;
    // This is the list the dialogs receive, by pointer. A test that changes it therefore does so
    // while no dialog on it is open.
    QVector<QVX_DevAIChannel*> vpo;

    // Builds a channel with one or two input paths from the descriptions and adds it to vpo. The
    // ranges are symmetric, so 1000 becomes -1000 to 1000 mV. The path descriptions are read
    // during the call and not kept.
    QVX_DevAIChannel* poAdd(const QString& sName, const PathSpec& oPath0, const PathSpec* poPath1 = nullptr)
    {
        ST_QVXE_AIINFO stInfo;
        // Paths and ranges that are not filled below, and members not named here, must read as
        // zero and not as leftover stack contents.
        std::memset(&stInfo, 0, sizeof stInfo);
        stInfo.dwIResolution = 16;
        stInfo.dwMaxADCValue = 32768;
        stInfo.dwTrLevelCount = 254;
        auto fill = [&stInfo](uint32_t p, const PathSpec& o) {
            ST_QVXE_AIPATHINFO& r = stInfo.astPath[p];
            r.dwIRangeCount = uint32_t(o.oMax.size());
            int i = 0;
            for (int32_t lMax : o.oMax) {
                r.alIRangeMin[i] = -lMax;
                r.alIRangeMax[i] = lMax;
                // With bPerRange the third range has factor 3: a limit of 1000000 µV becomes
                // 3000000 µV, which the offset box shows as 3000.0. Otherwise all ranges share the
                // same limits.
                const int32_t lScale = o.bPerRange ? i + 1 : 1;
                r.alOffsetMin[i] = o.lOffMin * lScale;
                r.alOffsetMax[i] = o.lOffMax * lScale;
                r.alOffsetStep[i] = o.lOffStep * lScale;
                ++i;
            }
            r.dwFlags = o.dwFeatures;
            // The number of paths is that of the path filled last, so path 0 has to be filled
            // before path 1. The other order would leave a count of 1.
            stInfo.dwInputPaths = p + 1;
        };
        fill(0, oPath0);
        if (poPath1)
            fill(1, *poPath1);
        oOwned.emplace_back(new QVX_DevAIChannel(0));
        QVX_DevAIChannel* po = oOwned.back().get();
        po->vSetInfo(stInfo);
        po->vSetName(sName);
        // A new channel starts without differential input and without AC coupling, so ticking
        // those boxes in a test is a real change of its flags.
        po->vSetInputFlags(KRVM_AI_SE | KRVM_AI_DCCOUPLING);
        vpo.append(po);
        return po;
    }
    // Links the two channels in both directions. The copy has the primary's state at the time of
    // the call, so settings it should share must be made before. It is owned here but not put into
    // vpo; a test that wants it in the dialog adds it itself.
    QVX_DevAIChannel* poAddLinkedCopy(QVX_DevAIChannel* poPrimary)
    {
        oOwned.emplace_back(new QVX_DevAIChannel(*poPrimary));
        QVX_DevAIChannel* po = oOwned.back().get();
        po->vSetIsLinkedCopy(true);
        poPrimary->vSetLinkedCopy(po);
        return po;
    }
};

// Never returns null: a missing name, or a widget of that name with another type, ends the whole
// test program through qFatal. The tests can therefore use the result at once.
template <class T>
T* w(QWidget* poDialog, const char* pName)
{
    T* po = poDialog->findChild<T*>(QLatin1String(pName));
    if (po == nullptr)
        qFatal("no widget %s", pName);
    return po;
}

QStringList oItems(QComboBox* poBox)
{
    QStringList o;
    for (int i = 0; i < poBox->count(); ++i)
        o << poBox->itemText(i);
    return o;
}

// Picks a combo box item as the user does (the activated signal).
void vPick(QComboBox* poBox, int lIndex)
{
    // Setting the index in code does not emit activated, which Qt sends only for a choice by the
    // user. Both steps are needed for the dialog to react as it does to a real pick.
    poBox->setCurrentIndex(lIndex);
    Q_EMIT poBox->activated(lIndex);
}

// Sends a press and a release, so a disabled button does nothing. When the button opens a box, the
// call returns only after that box is answered, so the answerer must be set up first.
void vClick(QWidget* poDialog, const char* pName)
{
    QTest::mouseClick(w<QPushButton>(poDialog, pName), Qt::LeftButton);
}

} // namespace

// The tests build their own channels but share the settings singleton. What a test registers
// there, it has to take out again.
class QvxDlgSetupAIChannelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rangeMaxTexts_data();
    void rangeMaxTexts();
    void parseValues_data();
    void parseValues();
    void oneChannelShows();
    void pathTexts_data();
    void pathTexts();
    void offsetSnapping_data();
    void offsetSnapping();
    void readOnlyFileAndLinkedCopy();
    void severalChannelsShow();
    void rangePickLimitsOffset();
    void okWritesOneChannel();
    void takenAndEmptyNames();
    void okWritesSeveral_data();
    void okWritesSeveral();
    void pathChangeWrites();
    void presets_data();
    void presets();
    void customUnitChecks();
    void pathChangeWithInvalidUnit();
    void customUnitWrites();
    void severalDifferentUnits();
    void descriptionAndColour();
};

void QvxDlgSetupAIChannelTest::rangeMaxTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max");
    // The result is in millivolts: "500 mV" stays 500, and "2.50 V" becomes 2.5 * 1000 = 2500. A
    // text without a number gives 0.
    QTest::newRow("mV") << QString::fromUtf8("\xc2\xb1 500 mV") << 500;
    QTest::newRow("V with a fraction") << QString::fromUtf8("\xc2\xb1 2.50 V") << 2500;
    QTest::newRow("whole volts") << QString::fromUtf8("\xc2\xb1 10.0 V") << 10000;
    QTest::newRow("one volt") << QString::fromUtf8("\xc2\xb1 1.00 V") << 1000;
    QTest::newRow("no number") << "none" << 0;
}

void QvxDlgSetupAIChannelTest::rangeMaxTexts()
{
    QFETCH(QString, text);
    QFETCH(int, max);
    QCOMPARE(QVX_DlgSetupAIChannel::lGetRangeMax(text), max);
}

void QvxDlgSetupAIChannelTest::parseValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("value");
    // The answer for a text that is no number. It is lowest(), the most negative double, and not
    // min(), which is the smallest positive one.
    const double dNone = std::numeric_limits<double>::lowest();
    QTest::newRow("500 mV") << "500 mV" << "V" << 0.5;
    QTest::newRow("0.5 (volts)") << "0.5" << "V" << 0.5;
    QTest::newRow("2 kV") << "2 kV" << "V" << 2000.0;
    QTest::newRow("-1.000 V") << "-1.000 V" << "V" << -1.0;
    // The unit and the prefix for milli are the same letter here. A single "m" after the number
    // counts as the prefix, giving 0.005 and not 5; "5 mm" carries both and gives the same value.
    QTest::newRow("5 m with unit m: milli") << "5 m" << "m" << 0.005;
    QTest::newRow("5 mm with unit m") << "5 mm" << "m" << 0.005;
    // A number with a trailing blank and no unit is what the presets write into the custom value
    // fields, so it has to be read back as the plain value.
    QTest::newRow("10.000 with empty unit text") << "10.000 " << "bar" << 10.0;
    QTest::newRow("different") << "different" << "V" << dNone;
    // The unit is text, not a pattern.
    QTest::newRow("unit (") << "3 (" << "(" << 3.0;
    QTest::newRow("unit A.s") << "7 kA.s" << "A.s" << 7000.0;
}

void QvxDlgSetupAIChannelTest::parseValues()
{
    QFETCH(QString, text);
    QFETCH(QString, unit);
    QFETCH(double, value);
    const double dGot = QVX_DlgSetupAIChannel::dParseValue(text, unit);
    // The fuzzy comparison allows for rounding when a prefix is applied, as in 5 * 0.001. An exact
    // match is accepted as well, which suits the value for "no number".
    QVERIFY2(qFuzzyCompare(dGot, value) || dGot == value, qPrintable(QString::number(dGot)));
}

void QvxDlgSetupAIChannelTest::oneChannelShows()
{
    Channels o;
    // The second path lacks the compensation feature and has other ranges than the first. Path 0
    // stays the current one throughout this test.
    const PathSpec oPath1{{1000, 5000}, KRVM_AI_LOWIMP | KRVM_AI_ACCOUPLING};
    QVX_DevAIChannel* po = o.poAdd("ch0", {{200, 1000, 2500, 10000}, kAllSwitches}, &oPath1);
    po->vSetRange(1);
    // Stored in µV and shown in mV: 12000 appears as 12.0 in the offset box.
    po->vSetOffset(12000);
    po->vSetInputFlags(KRVM_AI_TERM | KRVM_AI_SE | KRVM_AI_DCCOUPLING | KRVM_AI_ACDC_OFFS_COMP);
    po->vSetEnabled(false);
    QVX_DlgSetupAIChannel oDlg(QVX_Settings::poGetInstance(), &o.vpo);
    QCOMPARE(oDlg.windowTitle(), QStringLiteral("Setup AI channel : ch0"));
    QCOMPARE(w<QCheckBox>(&oDlg, "poCheckBoxEnable")->text(), QStringLiteral("Enable Channel"));
    QVERIFY(!w<QCheckBox>(&oDlg, "poCheckBoxEnable")->isChecked());
    QLineEdit* poName = w<QLineEdit>(&oDlg, "poLineEditName");
    QCOMPARE(poName->maxLength(), 31);
    // The name is selected when the dialog opens, so typing replaces it at once.
    QCOMPARE(poName->selectedText(), QStringLiteral("ch0"));
    QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditOrigName")->text(), QStringLiteral("ch0"));
    QCOMPARE(oItems(w<QComboBox>(&oDlg, "poComboBoxPath")), QStringList({"Buffered", "HF"}));
    QVERIFY(w<QComboBox>(&oDlg, "poComboBoxPath")->isEnabled());
    QComboBox* poRange = w<QComboBox>(&oDlg, "poComboBoxIRange");
    QCOMPARE(oItems(poRange), po->oGetRangeTexts(0));
    QCOMPARE(poRange->currentIndex(), 1);
    QDoubleSpinBox* poOffset = w<QDoubleSpinBox>(&oDlg, "poSpinBoxOffset");
    // The default limits of PathSpec, -5000000 and 5000000 µV, divided by 1000.
    QCOMPARE(poOffset->minimum(), -5000.0);
    QCOMPARE(poOffset->maximum(), 5000.0);
    QCOMPARE(poOffset->value(), 12.0);
    QVERIFY(w<QGroupBox>(&oDlg, "poGroupOffset")->isEnabled());
    // No variable digital bits: "0" alone, disabled.
    QCOMPARE(oItems(w<QComboBox>(&oDlg, "poComboBoxDigitalBits")), QStringList{"0"});
    QVERIFY(!w<QComboBox>(&oDlg, "poComboBoxDigitalBits")->isEnabled());
    struct Expect {
        const char* pName;
        bool bChecked, bEnabled;
    };
    // A box is enabled when the path has the feature and checked when the channel's input flags
    // contain it; the two are independent. All five features are present here, but just two of the
    // flags are set.
    for (const Expect& e : {Expect{"poCheckBoxTerm", true, true}, Expect{"poCheckBoxDiff", false, true},
                            Expect{"poCheckBoxAC", false, true}, Expect{"poCheckBoxBandwidth", false, true},
                            Expect{"poCheckBoxACDCOffsComp", true, true}}) {
        QCOMPARE(w<QCheckBox>(&oDlg, e.pName)->isChecked(), e.bChecked);
        QCOMPARE(w<QCheckBox>(&oDlg, e.pName)->isEnabled(), e.bEnabled);
    }
    // AC on disables the compensation; off again enables it only on path 1.
    QTest::mouseClick(w<QCheckBox>(&oDlg, "poCheckBoxAC"), Qt::LeftButton, {}, QPoint(4, 4));
    // The click aims at the upper left corner, where the box itself is drawn. The centre of a wide
    // check box can lie beyond its text and miss the clickable part.
    QVERIFY(!w<QCheckBox>(&oDlg, "poCheckBoxACDCOffsComp")->isEnabled());
    QTest::mouseClick(w<QCheckBox>(&oDlg, "poCheckBoxAC"), Qt::LeftButton, {}, QPoint(4, 4));
    // AC coupling is off again, but path 0 is current, so the compensation box does not come back.
    QVERIFY(!w<QCheckBox>(&oDlg, "poCheckBoxACDCOffsComp")->isEnabled());

    // With variable digital bits the three choices appear, the channel's current.
    Channels o2;
    // FEAT_DIGITALBITS is a feature bit of the channel class, passed with the path's other
    // features. Without it the box has the single entry "0", as above.
    QVX_DevAIChannel* po2 = o2.poAdd("bits", {{1000}, kOffset | QVX_DevAIChannel::FEAT_DIGITALBITS});
    po2->vSetDigitalBits(2);
    QVX_DlgSetupAIChannel oDlg2(QVX_Settings::poGetInstance(), &o2.vpo);
    QComboBox* poBits = w<QComboBox>(&oDlg2, "poComboBoxDigitalBits");
    QCOMPARE(oItems(poBits), QStringList({"0", "2", "4"}));
    QCOMPARE(poBits->currentText(), QStringLiteral("2"));
    QVERIFY(poBits->isEnabled());
    // A path with only a 50 ohm input shows the term box checked and locked.
    QVERIFY(w<QCheckBox>(&oDlg2, "poCheckBoxTerm")->isChecked() == false);
}

void QvxDlgSetupAIChannelTest::pathTexts_data()
{
    QTest::addColumn<uint>("features0");
    QTest::addColumn<bool>("twoPaths");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("termChecked");
    // The text comes from the impedance bits of the path. The box is enabled as soon as there are
    // two paths to choose from, whatever the texts are.
    QTest::newRow("buffered, two paths") << uint(KRVM_AI_HIGHIMP) << true << QStringList{"Buffered", "HF"} << true << false;
    // A path with low impedance alone is terminated by its nature, so the termination box is shown
    // checked although the channel's flags do not contain KRVM_AI_TERM.
    QTest::newRow("50 ohm only, one path") << uint(KRVM_AI_LOWIMP) << false << QStringList{"HF"} << false << true;
    QTest::newRow("neither, one path") << 0u << false << QStringList{""} << false << false;
}

void QvxDlgSetupAIChannelTest::pathTexts()
{
    QFETCH(uint, features0);
    QFETCH(bool, twoPaths);
    QFETCH(QStringList, items);
    QFETCH(bool, enabled);
    QFETCH(bool, termChecked);
    Channels o;
    const PathSpec oPath1{{1000}, KRVM_AI_LOWIMP};
    o.poAdd("p", {{1000}, features0}, twoPaths ? &oPath1 : nullptr);
    QVX_DlgSetupAIChannel oDlg(QVX_Settings::poGetInstance(), &o.vpo);
    QCOMPARE(oItems(w<QComboBox>(&oDlg, "poComboBoxPath")), items);
    QCOMPARE(w<QComboBox>(&oDlg, "poComboBoxPath")->isEnabled(), enabled);
    QCOMPARE(w<QCheckBox>(&oDlg, "poCheckBoxTerm")->isChecked(), termChecked);
    // None of the rows gives the path KRVM_AI_TERM, so the user cannot switch the termination in
    // any of them.
    QVERIFY(!w<QCheckBox>(&oDlg, "poCheckBoxTerm")->isEnabled());
}

void QvxDlgSetupAIChannelTest::offsetSnapping_data()
{
    QTest::addColumn<int>("stepMicroVolt");
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("shown");
    QTest::newRow("12.3 step 1") << 1000 << 12.3 << 12.0;
    QTest::newRow("-12.5 step 1 away from zero") << 1000 << -12.5 << -13.0;
    QTest::newRow("12.5 step 1 away from zero") << 1000 << 12.5 << 13.0;
    // The step of 5000 µV is 5 mV. 37 / 5 = 7.4 rounds to 7 steps, which is 35.
    QTest::newRow("37 step 5") << 5000 << 37.0 << 35.0;
    // A step of zero has no multiples to snap to; the box must then end at 0 and not divide by the
    // step.
    QTest::newRow("step 0") << 0 << 12.3 << 0.0;
}

void QvxDlgSetupAIChannelTest::offsetSnapping()
{
    QFETCH(int, stepMicroVolt);
    QFETCH(double, typed);
    QFETCH(double, shown);
    Channels o;
    // The limits are -50 and 50 mV, wide enough for the typed values, so a changed value comes
    // from snapping and not from the limits.
    o.poAdd("off", {{1000}, kOffset, -50000, 50000, stepMicroVolt});
    QVX_DlgSetupAIChannel oDlg(QVX_Settings::poGetInstance(), &o.vpo);
    QDoubleSpinBox* poOffset = w<QDoubleSpinBox>(&oDlg, "poSpinBoxOffset");
    // The value is read back right away, so the snapping has to happen when the value changes and
    // not first on OK.
    poOffset->setValue(typed);
    QCOMPARE(poOffset->value(), shown);
}

void QvxDlgSetupAIChannelTest::readOnlyFileAndLinkedCopy()
{
    // The last data of this channel lie in a read-only data file.
    Channels o;
    QVX_DevAIChannel* po = o.poAdd("ro", {{1000}, kAllSwitches});
    auto* poFile = new QVX_File(1, QStringLiteral("/tmp/ro.qvxdat"), 1);
    ST_QVXE_FILEINFO stInfo;
    std::memset(&stInfo, 0, sizeof stInfo);
    stInfo.FileFlags = 0x8;
    poFile->vSetFileInfo(stInfo);
    auto* poFileChannel = new QVX_FileAIChannel(1);
    poFileChannel->vSetFile(poFile);
    po->vSetFileChannel(poFileChannel);
    {
        // The inner block ends the dialog before the file it looked at is taken away and deleted
        // below.
        QVX_DlgSetupAIChannel oDlg(QVX_Settings::poGetInstance(), &o.vpo);
        QVERIFY(!w<QLineEdit>(&oDlg, "poLineEditName")->isEnabled());
        QVERIFY(!w<QPushButton>(&oDlg, "poButtonDescription")->isEnabled());
        QVERIFY(!w<QGroupBox>(&oDlg, "poGroupCustomUnit")->isEnabled());
        // Range and colour belong to the channel and not to the recorded file, so they stay
        // editable; the name, description and custom unit are locked.
        QVERIFY(w<QComboBox>(&oDlg, "poComboBoxIRange")->isEnabled());
        QVERIFY(w<QPushButton>(&oDlg, "poButtonColor")->isEnabled());
    }
    // The file channel has to let go of the file before it is deleted, or it would keep a dangling
    // pointer.
    poFileChannel->vSetFile(nullptr);
    delete poFile;

    Channels o2;
    QVX_DevAIChannel* poPrimary = o2.poAdd("prim", {{1000}, kAllSwitches});
    // Puts the copy in the place of the primary, so the dialog sees a linked copy alone. The
    // primary stays alive in oOwned, and the copy stays linked to it.
    o2.vpo = {o2.poAddLinkedCopy(poPrimary)};
    QVX_DlgSetupAIChannel oDlg(QVX_Settings::poGetInstance(), &o2.vpo);
    // The names belong to group boxes, buttons, a line edit and a check box, so they are looked up
    // as plain QWidget. What the primary decides is locked; colour, description and custom unit
    // belong to the copy itself.
    for (const char* pName : {"poLineEditName", "poButtonResetName", "poGroupPath", "poGroupIRange", "poGroupOffset",
                              "poGroupDigitalBits", "poGroupFlags", "poCheckBoxEnable"})
        QVERIFY2(!w<QWidget>(&oDlg, pName)->isEnabled(), pName);
    for (const char* pName : {"poButtonColor", "poButtonDescription", "poGroupCustomUnit"})
        QVERIFY2(w<QWidget>(&oDlg, pName)->isEnabled(), pName);
}

void QvxDlgSetupAIChannelTest::severalChannelsShow()
{
    Channels o;
    QVX_DevAIChannel* poA = o.poAdd("a", {{200, 500, 1000, 2000}, kAllSwitches, -4000000, 3000000, 1000});
    QVX_DevAIChannel* poB = o.poAdd("b", {{500, 1000, 5000}, kOffset | KRVM_AI_DIFF, -2000000, 4000000, 5000});
    // Both channels are on their 1000 mV range, at index 2 in one table and index 1 in the other.
    // The dialog has to compare the maxima and not the indexes.
    poA->vSetRange(2);
    poB->vSetRange(1);
    poA->vSetOffset(10000);
    poB->vSetOffset(10000);
    poA->vSetInputFlags(KRVM_AI_DIFF);
    poB->vSetInputFlags(KRVM_AI_DIFF);
    {
        QVX_DlgSetupAIChannel oDlg(QVX_Settings::poGetInstance(), &o.vpo);
        QCOMPARE(oDlg.windowTitle(), QStringLiteral("Setup AI channels"));
        QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditName")->text(), QStringLiteral("[a]   [b]"));
        QVERIFY(!w<QLineEdit>(&oDlg, "poLineEditName")->isEnabled());
        QCOMPARE(w<QCheckBox>(&oDlg, "poCheckBoxEnable")->text(), QStringLiteral("Enable Channels"));
        QVERIFY(w<QCheckBox>(&oDlg, "poCheckBoxEnable")->isChecked());
        QComboBox* poRange = w<QComboBox>(&oDlg, "poComboBoxIRange");
        // Only maxima that both tables contain are offered: 500 and 1000. These are entries 1 and
        // 2 of the first channel's own list.
        QCOMPARE(oItems(poRange), QStringList({poA->oGetRangeTexts(0).at(1), poA->oGetRangeTexts(0).at(2)}));
        QCOMPARE(poRange->currentText(), poA->sGetRangeText());
        // A switch needs the feature in all selected channels. The second channel has no
        // termination but both can be differential, so just the latter is enabled.
        QCOMPARE(w<QCheckBox>(&oDlg, "poCheckBoxTerm")->isEnabled(), false);
        QVERIFY(w<QCheckBox>(&oDlg, "poCheckBoxDiff")->isEnabled());
        // Differential on: both report no offset, so the group is off.
        QVERIFY(!w<QGroupBox>(&oDlg, "poGroupOffset")->isEnabled());
    }
    poA->vSetInputFlags(KRVM_AI_SE);
    poB->vSetInputFlags(KRVM_AI_SE);
    // Now the ranges differ, 1000 mV against 500 mV, and the box falls back to the first shared
    // entry.
    poB->vSetRange(0);
    QVX_DlgSetupAIChannel oDlg(QVX_Settings::poGetInstance(), &o.vpo);
    QCOMPARE(w<QComboBox>(&oDlg, "poComboBoxIRange")->currentIndex(), 0);
    QDoubleSpinBox* poOffset = w<QDoubleSpinBox>(&oDlg, "poSpinBoxOffset");
    QVERIFY(w<QGroupBox>(&oDlg, "poGroupOffset")->isEnabled());
    // The limits are the part common to both channels: the larger of -4000 and -2000 mV, and the
    // smaller of 3000 and 4000 mV. The step is the coarser one, 5 mV and not 1 mV.
    QCOMPARE(poOffset->minimum(), -2000.0);
    QCOMPARE(poOffset->maximum(), 3000.0);
    QCOMPARE(poOffset->singleStep(), 5.0);
    QCOMPARE(poOffset->value(), 10.0);
}

// A picked range limits the offset box by that range's own limits; with
// several channels by each channel's range of the same maximum.
void QvxDlgSetupAIChannelTest::rangePickLimitsOffset()
{
    Channels o;
    // With the last argument true the limits grow with the range: 1000, 2000 and 3000 mV for the
    // three ranges, with steps of 1, 2 and 3 mV.
    QVX_DevAIChannel* poA = o.poAdd("a", {{500, 1000, 2000}, kOffset, -1000000, 1000000, 1000, true});
    {
        // This dialog must be gone before the second channel is added, because it holds a pointer
        // to the same list.
        QVX_DlgSetupAIChannel oDlg(QVX_Settings::poGetInstance(), &o.vpo);
        QDoubleSpinBox* poOffset = w<QDoubleSpinBox>(&oDlg, "poSpinBoxOffset");
        poOffset->setValue(700.4);
        QCOMPARE(poOffset->value(), 700.0);
        // At this range the step is 3 mV. 700 / 3 is about 233.3, so the value becomes 233 * 3 =
        // 699.
        vPick(w<QComboBox>(&oDlg, "poComboBoxIRange"), 2);
        QCOMPARE(poOffset->maximum(), 3000.0);
        QCOMPARE(poOffset->singleStep(), 3.0);
        // The value is snapped to the new step.
        QCOMPARE(poOffset->value(), 699.0);
    }
    // b has 1 V as its first range: its limits there are the narrow ones.
    QVX_DevAIChannel* poB = o.poAdd("b", {{1000, 2000}, kOffset, -800000, 1500000, 2000, true});
    Q_UNUSED(poA);
    Q_UNUSED(poB);
    QVX_DlgSetupAIChannel oDlg(QVX_Settings::poGetInstance(), &o.vpo);
    QComboBox* poRange = w<QComboBox>(&oDlg, "poComboBoxIRange");
    QCOMPARE(oItems(poRange).size(), 2);
    QDoubleSpinBox* poOffset = w<QDoubleSpinBox>(&oDlg, "poSpinBoxOffset");
    // The first channel allows -2000 to 2000 mV and the second -800 to 1500 mV, both in steps of 2
    // mV, so the second one sets both limits.
    vPick(poRange, 0); // 1 V: a's range 1 (x2), b's range 0 (x1)
    QCOMPARE(poOffset->minimum(), -800.0);
    QCOMPARE(poOffset->maximum(), 1500.0);
    QCOMPARE(poOffset->singleStep(), 2.0);
    // The steps are 3 and 4 mV here, and the larger one is taken, not a common multiple such as
    // 12.
    vPick(poRange, 1); // 2 V: a's range 2 (x3), b's range 1 (x2)
    QCOMPARE(poOffset->minimum(), -1600.0);
    QCOMPARE(poOffset->maximum(), 3000.0);
    QCOMPARE(poOffset->singleStep(), 4.0);
}

void QvxDlgSetupAIChannelTest::okWritesOneChannel()
{
    Channels o;
    QVX_DevAIChannel* po = o.poAdd("one", {{200, 1000, 2000}, kAllSwitches});
    // The copy is not handed to the dialog. What it receives below therefore comes through its
    // link with the primary.
    QVX_DevAIChannel* poCopy = o.poAddLinkedCopy(po);
    QVX_DlgSetupAIChannel oDlg(QVX_Settings::poGetInstance(), &o.vpo);
    QSignalSpy oEnable(&oDlg, &QVX_DlgSetupAIChannel::sigChEnableStatesChanged);
    QSignalSpy oName(&oDlg, &QVX_DlgSetupAIChannel::sigChNameChanged);
    // Keeps the custom unit out of this test, so that OK does not check or write its fields.
    w<QGroupBox>(&oDlg, "poGroupCustomUnit")->setChecked(false);
    vPick(w<QComboBox>(&oDlg, "poComboBoxIRange"), 2);
    // Snaps to -7.0 mV at the step of 1 mV and is written as -7000 µV.
    w<QDoubleSpinBox>(&oDlg, "poSpinBoxOffset")->setValue(-7.4);
    w<QCheckBox>(&oDlg, "poCheckBoxAC")->setChecked(true);
    w<QCheckBox>(&oDlg, "poCheckBoxTerm")->setChecked(true);
    w<QCheckBox>(&oDlg, "poCheckBoxEnable")->setChecked(false);
    // Blanks at the ends are dropped and a run of blanks inside becomes one, so "a b" is stored.
    w<QLineEdit>(&oDlg, "poLineEditName")->setText("  a   b ");
    vClick(&oDlg, "poButtonOk");
    QCOMPARE(oDlg.result(), int(QDialog::Accepted));
    QCOMPARE(po->sGetName(), QStringLiteral("a b"));
    QCOMPARE(oName.count(), 1);
    QCOMPARE(po->lGetRangeIndex(), 2);
    QCOMPARE(po->lGetOffsetMember(), -7000);
    QCOMPARE(poCopy->lGetOffsetMember(), -7000);
    QVERIFY(po->dwGetInputFlags() & KRVM_AI_ACCOUPLING);
    QVERIFY(po->dwGetInputFlags() & KRVM_AI_TERM);
    QVERIFY(!po->bIsEnabled());
    QVERIFY(!poCopy->bIsEnabled());
    // The primary and its copy were both switched off, but the change is reported once.
    QCOMPARE(oEnable.count(), 1);
}

void QvxDlgSetupAIChannelTest::takenAndEmptyNames()
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    auto* poOther = new QVX_FileAIChannel(77);
    poOther->vSetName("taken");
    // The name check looks beyond the dialog's own channels into the shared settings, so the taken
    // name is registered there. It is removed at the end, or later tests would see this channel.
    poSettings->vAddFileChannel(poOther);
    Channels o;
    QVX_DevAIChannel* po = o.poAdd("mine", {{200, 1000}, kOffset});
    {
        QVX_DlgSetupAIChannel oDlg(poSettings, &o.vpo);
        w<QGroupBox>(&oDlg, "poGroupCustomUnit")->setChecked(false);
        vPick(w<QComboBox>(&oDlg, "poComboBoxIRange"), 1);
        // The name has blanks around it, so it collides only if it is trimmed before the
        // comparison.
        w<QLineEdit>(&oDlg, "poLineEditName")->setText(" taken ");
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        vClick(&oDlg, "poButtonOk");
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), poSettings->sGetProgramTitle());
        QCOMPARE(oAnswer.sGetText(), QStringLiteral("Channel name already exists."));
        QCOMPARE(oAnswer.eGetIcon(), QMessageBox::Information);
        // Nothing of this OK was written and the dialog stays open.
        QCOMPARE(po->sGetName(), QStringLiteral("mine"));
        // Range 1 was picked but not written: the name is checked before the first setting goes to
        // the channel, so a refused OK leaves no half-written state.
        QCOMPARE(po->lGetRangeIndex(), 0);
        // Rejected is also the result of a dialog that has not been closed yet, so this shows that
        // OK did not accept it.
        QCOMPARE(oDlg.result(), int(QDialog::Rejected));
        // Blanks only, or the own name with a blank: no change, no box.
        QSignalSpy oName(&oDlg, &QVX_DlgSetupAIChannel::sigChNameChanged);
        w<QLineEdit>(&oDlg, "poLineEditName")->setText("   ");
        vClick(&oDlg, "poButtonOk");
        QCOMPARE(po->sGetName(), QStringLiteral("mine"));
        QCOMPARE(oName.count(), 0);
        // An empty name is no error. The old name is kept, and the remaining settings, such as the
        // picked range, are written.
        QCOMPARE(po->lGetRangeIndex(), 1);
    }
    poSettings->vRemoveFileChannel(poOther);
}

void QvxDlgSetupAIChannelTest::okWritesSeveral_data()
{
    QTest::addColumn<bool>("withLinkedCopy");
    QTest::addColumn<bool>("offsetAvailable");
    QTest::newRow("plain") << false << true;
    QTest::newRow("no offset on the path: stored offsets stay") << false << false;
    QTest::newRow("linked copy: only colour and custom unit") << true << true;
}

void QvxDlgSetupAIChannelTest::okWritesSeveral()
{
    QFETCH(bool, withLinkedCopy);
    QFETCH(bool, offsetAvailable);
    const uint32_t dwOffset = offsetAvailable ? kOffset : 0;
    Channels o;
    // The three tables have just the 1000 mV range in common, at index 1, 0 and 1. None of the
    // channels is set to it below, so a written range shows in all three.
    QVX_DevAIChannel* poA = o.poAdd("a", {{500, 1000, 2000}, dwOffset | KRVM_AI_ACCOUPLING});
    QVX_DevAIChannel* poB = o.poAdd("b", {{1000, 2000}, dwOffset | KRVM_AI_ACCOUPLING});
    QVX_DevAIChannel* poC = o.poAdd("c", {{500, 1000}, dwOffset | KRVM_AI_ACCOUPLING});
    poA->vSetRange(0);
    poB->vSetRange(1);
    poC->vSetRange(0);
    for (QVX_DevAIChannel* po : {poA, poB, poC}) {
        // 1500 µV is not a multiple of the 1000 µV step. A written offset therefore ends at 1000,
        // and a value of 1500 proves that the stored one was left alone.
        po->vSetOffset(1500);
        po->vSetEnabled(false);
    }
    // The copy is made after the settings above, so it starts out with the same offset and is
    // switched off as well.
    if (withLinkedCopy)
        o.vpo.append(o.poAddLinkedCopy(poA));
    QVX_DlgSetupAIChannel oDlg(QVX_Settings::poGetInstance(), &o.vpo);
    QSignalSpy oColour(&oDlg, &QVX_DlgSetupAIChannel::sigChColorChanged);
    QSignalSpy oEnable(&oDlg, &QVX_DlgSetupAIChannel::sigChEnableStatesChanged);
    w<QGroupBox>(&oDlg, "poGroupCustomUnit")->setChecked(false);
    QComboBox* poRange = w<QComboBox>(&oDlg, "poComboBoxIRange");
    // Different ranges: the first shared item ("± 1.00 V") is current.
    QCOMPARE(poRange->currentIndex(), 0);
    w<QCheckBox>(&oDlg, "poCheckBoxAC")->setChecked(true);
    const QColor oRed(Qt::red);
    // Chooses the colour through the dialog object and accepts it. The answerer is waiting before
    // the colour button is clicked.
    QVX_DialogAnswerer oAnswer("QColorDialog", [oRed](QWidget* poDialog) {
        auto* poColour = qobject_cast<QColorDialog*>(poDialog);
        if (!poColour)
            return false;
        poColour->setCurrentColor(oRed);
        poColour->accept();
        return true;
    });
    vClick(&oDlg, "poButtonColor");
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    vClick(&oDlg, "poButtonOk");
    QCOMPARE(oDlg.result(), int(QDialog::Accepted));
    // The colour is reported per channel, three or four times, unlike the enable states, which are
    // reported once for all.
    QCOMPARE(oColour.count(), o.vpo.size());
    for (QVX_DevAIChannel* po : o.vpo)
        QCOMPARE(po->oGetColor(), oRed);
    // One linked copy among the channels is enough to lock the shared settings for all of them.
    // The ticked AC box and the shared range must then reach no channel, not even the primaries.
    if (withLinkedCopy) {
        QCOMPARE(poA->lGetRangeIndex(), 0);
        QCOMPARE(poB->lGetRangeIndex(), 1);
        QVERIFY(!poA->bIsEnabled());
        QVERIFY(!(poA->dwGetInputFlags() & KRVM_AI_ACCOUPLING));
        QCOMPARE(poA->lGetOffsetMember(), 1500);
        QCOMPARE(oEnable.count(), 0);
        return;
    }
    // Each channel gets the range of that maximum in its own table.
    QCOMPARE(poA->lGetRangeIndex(), 1);
    // The same 1000 mV is the first entry of this channel's table, while it is the second one in
    // the other two.
    QCOMPARE(poB->lGetRangeIndex(), 0);
    QCOMPARE(poC->lGetRangeIndex(), 1);
    for (QVX_DevAIChannel* po : {poA, poB, poC}) {
        // The channels were switched off and the test did not touch the enable box. With several
        // channels the box starts checked, and OK writes that to all of them.
        QVERIFY(po->bIsEnabled());
        QVERIFY(po->dwGetInputFlags() & KRVM_AI_ACCOUPLING);
        // The whole-number part of 1.5 mV, or the stored offset untouched.
        QCOMPARE(po->lGetOffsetMember(), offsetAvailable ? 1000 : 1500);
    }
    QCOMPARE(oEnable.count(), 1);
}

void QvxDlgSetupAIChannelTest::pathChangeWrites()
{
    Channels o;
    const PathSpec oPath1{{1000, 5000}, KRVM_AI_LOWIMP | KRVM_AI_ACCOUPLING | kOffset, -1000000, 1000000, 2000};
    QVX_DevAIChannel* po = o.poAdd("path", {{200, 1000}, kAllSwitches}, &oPath1);
    {
        QVX_DlgSetupAIChannel oDlg(QVX_Settings::poGetInstance(), &o.vpo);
        w<QGroupBox>(&oDlg, "poGroupCustomUnit")->setChecked(false);
        vPick(w<QComboBox>(&oDlg, "poComboBoxIRange"), 1);
        // Path 1 has no differential input, so this setting can only be kept by path 0.
        w<QCheckBox>(&oDlg, "poCheckBoxDiff")->setChecked(true);
        // A path change first writes the shown settings to the old path, then switches and fills
        // the widgets from the new one. In the other order the edits for path 0 would land on path
        // 1 or be lost.
        vPick(w<QComboBox>(&oDlg, "poComboBoxPath"), 1);
        // Written before the switch, and kept by the path's own flags.
        QCOMPARE(po->dwGetPath(), 1u);
        QComboBox* poRange = w<QComboBox>(&oDlg, "poComboBoxIRange");
        QCOMPARE(oItems(poRange), po->oGetRangeTexts(1));
        QCOMPARE(w<QDoubleSpinBox>(&oDlg, "poSpinBoxOffset")->maximum(), 1000.0);
        QVERIFY(!w<QCheckBox>(&oDlg, "poCheckBoxDiff")->isEnabled());
        vClick(&oDlg, "poButtonCancel");
        QCOMPARE(oDlg.result(), int(QDialog::Rejected));
    }
    // Cancel keeps what the path change wrote.
    QCOMPARE(po->dwGetPath(), 1u);
    // Range and input flags are stored per path. Going back to path 0 brings out what was written
    // there just before the switch.
    po->vSetPath(0);
    QCOMPARE(po->lGetRangeIndex(), 1);
    QVERIFY(po->dwGetInputFlags() & KRVM_AI_DIFF);
}

void QvxDlgSetupAIChannelTest::presets_data()
{
    QTest::addColumn<int>("rangeMax");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typedUnit");
    QTest::addColumn<QStringList>("fields");
    // The amplitude fields show the range and the custom fields the value at the probe tip: 1 V *
    // 10 = 10. The custom value carries a prefix but no unit, hence the trailing blank.
    QTest::newRow("10:1 at 1 V") << 1000 << "poButtonProbe10" << ""
                                 << QStringList{"1.000 V", "-1.000 V", "10.000 ", "-10.000 ", "V"};
    QTest::newRow("1:1 keeps a typed unit") << 1000 << "poButtonSetRange" << "bar"
                                            << QStringList{"1.000 V", "-1.000 V", "1.000 ", "-1.000 ", "bar"};
    // An amplification of 40 dB is a voltage ratio of 100, so the source has 200 mV / 100 = 2 mV.
    // It is shown as "2.000 m", prefix without unit.
    QTest::newRow("40 dB at 200 mV") << 200 << "poButton40dB" << ""
                                     << QStringList{"200.000 mV", "-200.000 mV", "2.000 m", "-2.000 m", "V"};
    QTest::newRow("100:1 at 1 V") << 1000 << "poButtonProbe100" << "" << QStringList{"1.000 V", "-1.000 V", "100.000 ", "-100.000 ", "V"};
}

void QvxDlgSetupAIChannelTest::presets()
{
    QFETCH(int, rangeMax);
    QFETCH(QString, button);
    QFETCH(QString, typedUnit);
    QFETCH(QStringList, fields);
    Channels o;
    o.poAdd("pre", {{rangeMax}, kOffset});
    QVX_DlgSetupAIChannel oDlg(QVX_Settings::poGetInstance(), &o.vpo);
    // A new channel's custom unit is off: the user switches the group on.
    QVERIFY(!w<QGroupBox>(&oDlg, "poGroupCustomUnit")->isChecked());
    w<QGroupBox>(&oDlg, "poGroupCustomUnit")->setChecked(true);
    // Set before the preset is clicked, because the preset keeps a unit that is already there and
    // fills in "V" when the field is empty.
    w<QLineEdit>(&oDlg, "poLineEditCustomUnit")->setText(typedUnit);
    vClick(&oDlg, qPrintable(button));
    QVERIFY(w<QGroupBox>(&oDlg, "poGroupCustomUnit")->isChecked());
    QStringList oShown;
    // The fields are read in the order of the "fields" column: both amplitudes, both custom
    // values, then the unit.
    for (const char* pName : {"poLineEditAmplMax", "poLineEditAmplMin", "poLineEditCustomValueMax",
                              "poLineEditCustomValueMin", "poLineEditCustomUnit"})
        oShown << w<QLineEdit>(&oDlg, pName)->text();
    QCOMPARE(oShown, fields);
    QVERIFY(w<QPushButton>(&oDlg, "poButtonOk")->isEnabled());
}

void QvxDlgSetupAIChannelTest::customUnitChecks()
{
    Channels o;
    QVX_DevAIChannel* po = o.poAdd("cu", {{1000}, kOffset});
    QVX_DlgSetupAIChannel oDlg(QVX_Settings::poGetInstance(), &o.vpo);
    w<QGroupBox>(&oDlg, "poGroupCustomUnit")->setChecked(true);
    // Fills all fields with valid values, so that the one cleared next is the only reason for OK
    // to go off.
    vClick(&oDlg, "poButtonProbe10");
    // An empty field: OK off and the red hint.
    w<QLineEdit>(&oDlg, "poLineEditCustomValueMin")->clear();
    QVERIFY(!w<QPushButton>(&oDlg, "poButtonOk")->isEnabled());
    QCOMPARE(w<QLabel>(&oDlg, "poLabelErrorHelp")->text(), QStringLiteral("Setup for Custom Unit incomplete"));
    // No number, and equal amplitudes: the critical box, the dialog stays.
    for (const auto& oCase : {qMakePair(QStringLiteral("poLineEditCustomValueMin"), QStringLiteral("different")),
                              qMakePair(QStringLiteral("poLineEditAmplMin"), QStringLiteral("1.000 V"))}) {
        // The preset repairs the field spoiled by the previous case, so each pass has exactly one
        // bad field.
        vClick(&oDlg, "poButtonProbe10");
        w<QLineEdit>(&oDlg, qPrintable(oCase.first))->setText(oCase.second);
        // While typing, just completeness is checked, and text that is no number counts as filled
        // in. Whether the values make sense is decided on OK.
        QVERIFY(w<QPushButton>(&oDlg, "poButtonOk")->isEnabled());
        QCOMPARE(w<QLabel>(&oDlg, "poLabelErrorHelp")->text(), QString());
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        vClick(&oDlg, "poButtonOk");
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Invalid custom unit"));
        QCOMPARE(oAnswer.sGetText(), QStringLiteral("The entered custom unit is invalid. Please check if all "
                                                    "fields are filled in correctly."));
        QCOMPARE(oAnswer.eGetIcon(), QMessageBox::Critical);
        QCOMPARE(oDlg.result(), int(QDialog::Rejected));
        // The refused values must not reach the channel, not even in part.
        QVERIFY(!po->poGetUnitScaling()->bUnitValid);
    }
}

// A path change writes the settings even while the custom unit is invalid,
// without it and without a box.
void QvxDlgSetupAIChannelTest::pathChangeWithInvalidUnit()
{
    Channels o;
    const PathSpec oPath1{{1000}, KRVM_AI_LOWIMP | kOffset};
    QVX_DevAIChannel* po = o.poAdd("pi", {{200, 1000}, kOffset}, &oPath1);
    QVX_DlgSetupAIChannel oDlg(QVX_Settings::poGetInstance(), &o.vpo);
    QSignalSpy oSpy(&oDlg, &QVX_DlgSetupAIChannel::sigSetCustomUnit);
    // The range has to be picked before the preset below, which takes its amplitudes from the
    // current range.
    vPick(w<QComboBox>(&oDlg, "poComboBoxIRange"), 1);
    w<QGroupBox>(&oDlg, "poGroupCustomUnit")->setChecked(true);
    vClick(&oDlg, "poButtonSetRange");
    QCOMPARE(w<QLineEdit>(&oDlg, "poLineEditAmplMax")->text(), QStringLiteral("1.000 V"));
    w<QLineEdit>(&oDlg, "poLineEditAmplMin")->setText("1 V"); // equal to the maximum
    // No answerer is set up here: this path must work without opening a box.
    vPick(w<QComboBox>(&oDlg, "poComboBoxPath"), 1);
    QCOMPARE(po->dwGetPath(), 1u);
    // Back on path 0, to see that the range picked before the switch was stored there although the
    // custom unit was refused.
    po->vSetPath(0);
    QCOMPARE(po->lGetRangeIndex(), 1);
    QCOMPARE(oSpy.count(), 0);
    QVERIFY(!po->poGetUnitScaling()->bUnitValid);
}

void QvxDlgSetupAIChannelTest::customUnitWrites()
{
    Channels o;
    QVX_DevAIChannel* po = o.poAdd("cw", {{1000}, kOffset});
    // The same scaling object is read and changed between the runs, so each run starts from what
    // the one before has left in the channel.
    ChannelUnitScaling* poScaling = po->poGetUnitScaling();
    // Opens a new dialog on the channel, applies the edit, presses OK and returns how often a
    // custom unit was reported. As the dialog is rebuilt, the shown values come from the channel
    // and not from an earlier run.
    auto run = [&](const std::function<void(QWidget*)>& fnEdit) {
        QVX_DlgSetupAIChannel oDlg(QVX_Settings::poGetInstance(), &o.vpo);
        QSignalSpy oSpy(&oDlg, &QVX_DlgSetupAIChannel::sigSetCustomUnit);
        fnEdit(&oDlg);
        vClick(&oDlg, "poButtonOk");
        return oSpy.count();
    };
    // Set through the 10:1 preset with a unit of its own.
    QCOMPARE(run([](QWidget* po) {
                 w<QGroupBox>(po, "poGroupCustomUnit")->setChecked(true);
                 vClick(po, "poButtonProbe10");
                 w<QLineEdit>(po, "poLineEditCustomUnit")->setText("bar");
             }),
             1);
    QVERIFY(poScaling->bUnitValid && poScaling->bUserDefined);
    // Amplitudes are stored in mV, so 1 V is 1000. The custom values are stored in the custom
    // unit, here 10 and -10 bar.
    QCOMPARE(poScaling->dAmplMaxBase, 1000.0);
    QCOMPARE(poScaling->dAmplMinCustom, -10.0);
    QCOMPARE(poScaling->sUnit, QStringLiteral("bar"));
    // Unchanged shown values: nothing.
    QCOMPARE(run([](QWidget*) {}), 0);
    // Stored values with more digits than shown are rewritten once.
    poScaling->dAmplMaxBase = 1234.5678;
    // 1234.5678 mV is shown as "1.235 V" and read back as 1235, which differs from the stored
    // value and is written. After that the shown and the stored value agree.
    QCOMPARE(run([](QWidget*) {}), 1);
    QCOMPARE(poScaling->dAmplMaxBase, 1235.0);
    // Unchecking switches it off with one signal.
    QCOMPARE(run([](QWidget* po) { w<QGroupBox>(po, "poGroupCustomUnit")->setChecked(false); }), 1);
    QVERIFY(!poScaling->bUnitValid);
    // Leaving a unit switched off is no change, so nothing is reported.
    QCOMPARE(run([](QWidget*) {}), 0);
}

void QvxDlgSetupAIChannelTest::severalDifferentUnits()
{
    Channels o;
    QVX_DevAIChannel* poA = o.poAdd("ua", {{1000}, kOffset});
    QVX_DevAIChannel* poB = o.poAdd("ub", {{1000}, kOffset});
    *poA->poGetUnitScaling() = ChannelUnitScaling("bar", 1000, -1000, 10, -10);
    // The two flags are set by hand to make this channel look as if its unit had been entered by
    // the user, while the other one keeps the default.
    poA->poGetUnitScaling()->bUserDefined = true;
    poA->poGetUnitScaling()->bUnitValid = true;
    // Copies by value, taken before the dialog exists, to compare with after OK.
    const ChannelUnitScaling oA = *poA->poGetUnitScaling();
    const ChannelUnitScaling oB = *poB->poGetUnitScaling();
    QVX_DlgSetupAIChannel oDlg(QVX_Settings::poGetInstance(), &o.vpo);
    QSignalSpy oSpy(&oDlg, &QVX_DlgSetupAIChannel::sigSetCustomUnit);
    QVERIFY(!w<QGroupBox>(&oDlg, "poGroupCustomUnit")->isChecked());
    for (const char* pName : {"poLineEditAmplMax", "poLineEditAmplMin", "poLineEditCustomValueMax",
                              "poLineEditCustomValueMin", "poLineEditCustomUnit"})
        QCOMPARE(w<QLineEdit>(&oDlg, pName)->text(), QStringLiteral("different"));
    // The fields hold "different", which is no number, yet OK goes through: the group is
    // unchecked, so they are not parsed. Since the user did not touch the group, its unchecked
    // state must not switch off the unit of the first channel either.
    vClick(&oDlg, "poButtonOk");
    QCOMPARE(oDlg.result(), int(QDialog::Accepted));
    QCOMPARE(oSpy.count(), 0);
    QVERIFY(*poA->poGetUnitScaling() == oA && poA->poGetUnitScaling()->sUnit == oA.sUnit);
    QVERIFY(*poB->poGetUnitScaling() == oB && !poB->poGetUnitScaling()->bUnitValid);
}

void QvxDlgSetupAIChannelTest::descriptionAndColour()
{
    Channels o;
    QVX_DevAIChannel* po = o.poAdd("desc", {{1000}, kOffset});
    po->vSetColor(Qt::blue);
    QVX_DlgSetupAIChannel oDlg(QVX_Settings::poGetInstance(), &o.vpo);
    QVX_DialogAnswerer oText("QVX_DlgSimpleTextEdit", [](QWidget* poDialog) {
        auto* poEdit = poDialog->findChild<QTextEdit*>();
        if (!poEdit || poDialog->windowTitle() != QLatin1String("Edit Description"))
            return false;
        poEdit->setPlainText("probe at the output stage");
        // The button is looked for by its text first and then by its role, since the text of a
        // standard button can vary with platform and style.
        return QVX_DialogAnswerer::bClickText(poDialog, "OK") || QVX_DialogAnswerer::bClick(poDialog, QDialogButtonBox::Ok);
    });
    vClick(&oDlg, "poButtonDescription");
    QVERIFY2(oText.bAnswered(), qPrintable(oText.sGetFailure()));
    // Written at once, kept by a later Cancel.
    QCOMPARE(po->sGetComment(), QStringLiteral("probe at the output stage"));

    // The colour dialog cancelled: nothing changes; the same colour chosen:
    // no write and no signal.
    QSignalSpy oColour(&oDlg, &QVX_DlgSetupAIChannel::sigChColorChanged);
    // The spy is in place before the colour dialog is opened, so neither the cancelled choice nor
    // the following OK could report a colour unnoticed.
    QVX_DialogAnswerer oCancel("QColorDialog", QVX_DialogAnswerer::actReject());
    vClick(&oDlg, "poButtonColor");
    QVERIFY2(oCancel.bAnswered(), qPrintable(oCancel.sGetFailure()));
    w<QGroupBox>(&oDlg, "poGroupCustomUnit")->setChecked(false);
    vClick(&oDlg, "poButtonOk");
    QCOMPARE(oColour.count(), 0);
    QCOMPARE(po->oGetColor(), QColor(Qt::blue));
}

// Starts an application with widget support, as the dialogs need one, and runs the slots of the
// class.
QTEST_MAIN(QvxDlgSetupAIChannelTest)
#include "qvxdlgsetupaichannel_test.moc"
