// SPDX-License-Identifier: GPL-3.0-or-later
// The easy generator's waveform page, its synthesis and its dialog on
// generator cards put into the settings model by hand (no engine): the
// page's option rows per waveform, its output types and signals; the rate
// and memory search against a master clock whose effective rate this test's
// slot sets on sigHWSettingsChanged, as the acquisition control does; the
// records, channels and settings one generation leaves, read back from the
// data thread's lists; the dialog's rules (enabled outputs per card, the
// base frequency's fractions, output types over pairs, no generator card);
// and the setup file: a table of files against the pages they give, the
// round trip, the title, Python's configparser and a failing write.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <cmath>
#include <functional>
#include <vector>

#include "dialogs/generator/qvx_dlgsignalgenerator.h"
#include "dialogs/generator/qvx_dlgsignalgeneratorwaveformsetup.h"
#include "interface/qvx_signalgeneratordatathread.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxsetuppagefixture.h"
#include "tests/support/qvx_testpaths.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "qvxe_siggen.h"
#include "qvxe_structs.h"

namespace {

using Page = QVX_DlgSignalGeneratorWaveformSetup;
using Dialog = QVX_DlgSignalGenerator;

// Turns the degrees of the phase box into the radians that the generator records hold. Standard
// C++ does not promise M_PI.
constexpr double kPi = 3.141592653589793;

// What a card reports for one analog output.
struct Output {
    // Tests change these bits to steer the page: without 0x10 the offset row goes, and 0x80 or
    // 0x200 change the list of output types.
    uint32_t dwFeatures = 0x2 | 0x4 | 0x10;  // single-ended, differential, offset
    // Millivolts. A signal smaller than lMinRange is still put out in that range, with
    // correspondingly smaller sample values; see records_data().
    int32_t lMinRange = 80;
    int32_t lMaxRange = 2000;
    // The resolution before digital outputs take bits away; 16 bits give a largest raw value of
    // 32768.
    uint32_t dwBits = 16;
    // With 0 filters the page hides its filter row.
    uint32_t dwFilters = 0;
    uint32_t dwEnableModes = 0;
};

// Generator cards in a fresh settings model, and the easy generator built
// on them; the dialog goes before the cards.
class Generator
{
public:
    // The dialog is a singleton, so it would otherwise live on into the next test with pointers to
    // removed cards. The body runs before m_oFix is destroyed. poGetExistingInstance() keeps this
    // from creating a dialog just to delete it, and deleting through QObject uses a public virtual
    // destructor.
    ~Generator() { delete static_cast<QObject*>(Dialog::poGetExistingInstance()); }

    // Builds one card in the model: channel counts first, then one info record per analog output,
    // the bare digital lines, and default clock and memory limits that a test may overwrite
    // afterwards. An empty voOutputs gives a card without analog outputs. The tests add their
    // cards before calling poOpen().
    QVX_Device* poAddCard(uint32_t dwType, const std::vector<Output>& voOutputs, int lDigital)
    {
        QVX_Device* poCard = m_oFix.poAddCard(dwType);
        poCard->m_wAIChannels = 0;
        poCard->m_wAOChannels = static_cast<uint16_t>(voOutputs.size());
        poCard->m_wDOChannels = static_cast<uint16_t>(lDigital);
        // The settings model keeps channels, clock and memory per card under this index.
        const uint32_t i = poCard->m_wIndex;
        QVX_Settings* poSettings = m_oFix.poSettings();
        for (size_t k = 0; k < voOutputs.size(); ++k) {
            // The braces zero the whole record, so fields that are not set below report nothing.
            ST_QVXE_AOINFO st{};
            st.dwFilterCount = voOutputs[k].dwFilters;
            // At most five entries are written, whatever count is reported. Entry 0 is 0 and the
            // others halve: three filters give 0, 500000 and 250000.
            for (uint32_t f = 0; f < voOutputs[k].dwFilters && f < 5; ++f)
                st.adwCardWord1[f] = f == 0 ? 0 : 1000000 >> f;
            st.lMinOutput = voOutputs[k].lMinRange;
            st.lMaxOutput = voOutputs[k].lMaxRange;
            // These limits become the range of the page's offset box, which pageOpensPerChannel()
            // reads back as -1000.
            st.lMinOffset = -1000;
            st.lMaxOffset = 1000;
            st.dwCardWord2 = voOutputs[k].dwBits;
            st.dwAOFlags = voOutputs[k].dwFeatures;
            // 0x1E is 2 + 4 + 8 + 16, which gives four stop levels. Entries 0, 1 and 2 of the
            // page's box stand for 2, 4 and 8, and 16 is the preselected "Zero".
            st.dwAvailStopLevels = 0x1E;
            st.dwAvailEnableModes = voOutputs[k].dwEnableModes;
            auto* poChannel = new QVX_DevAOChannel(0);
            poChannel->vSetInfo(st);
            poChannel->vSetDevice(poCard);
            poChannel->vSetChannelIndex(static_cast<int32_t>(k));
            poSettings->vAddDevAOChannel(i, poChannel);
        }
        // Digital lines need only their card and their position; there is no info record for them.
        for (int d = 0; d < lDigital; ++d) {
            auto* poLine = new QVX_DevDOChannel(0);
            poLine->vSetDevice(poCard);
            poLine->vSetChannelIndex(d);
            poSettings->vAddDevDOChannel(i, poLine);
        }
        // The default is a variable clock from 1 kS/s to 125 MS/s. At the default 100 kHz this
        // leads to 1248 samples per period and a memory of 9984 samples.
        vSetClock(i, 125000000, 1000, false);
        QVX_SettingMem* poMem = poSettings->poGetMemSetting(i);
        poMem->dwMinMem = 16;
        // The brace initialiser makes the shifted value 64 bits wide; the shift by 32 below would
        // be undefined on a 32-bit int.
        poMem->llMaxMem = int64_t{1} << 30;
        poMem->dwMemStepsize = 16;
        poMem->dwMinLoop = 0;
        poMem->llMaxLoops = int64_t{1} << 32;
        poMem->dwLoopStepsize = 1;
        // The first card is the clock master. Adding more cards repeats the same choice, so the
        // order of adding decides which card that is.
        poSettings->vSetMasterClkDevice(0);
        return poCard;
    }
    // May be called again for the same card to replace the defaults. bFixed sets flag 0x40, which
    // makes the dialog's bIsVariableClock() return false.
    void vSetClock(uint32_t i, uint64_t qwMax, uint32_t dwMin, bool bFixed)
    {
        QVX_SettingClk* poClk = m_oFix.poSettings()->poGetClkSetting(i);
        poClk->qwMaxIntClock = qwMax;
        poClk->dwMinIntClock = dwMin;
        // Both words are assigned, so a later call with bFixed false clears the flag again.
        poClk->adwClkFlags = {bFixed ? 0x40u : 0u, 0u};
    }
    // The dialog, with a master clock that runs at the requested rate
    // rounded down to a multiple of qwGrain (as the cards' setup leaves it).
    Dialog* poOpen(uint64_t qwGrain = 1)
    {
        Dialog* poDlg = Dialog::poGetInstance();
        QVX_SettingClk* poClk = m_oFix.poSettings()->poGetMasterClkSetting();
        // The connection is direct so that the effective rate is already stored when the dialog's
        // emit returns and it reads the value back. Integer division rounds down: with a grain of
        // 1000000 a request for 124800000 runs at 124000000, and with a grain of 1 every request
        // is met exactly. The dialog is also the context object, so the connection ends with it.
        QObject::connect(
            poDlg, &Dialog::sigHWSettingsChanged, poDlg,
            [poClk, qwGrain] { poClk->qwSetSampleRate = poClk->qwSampleRate / qwGrain * qwGrain; },
            Qt::DirectConnection);
        return poDlg;
    }
    QVX_Settings* poSettings() const { return m_oFix.poSettings(); }
    // The first card only, which is enough for the tests that look at memory.
    QVX_SettingMem* poMem() const { return poSettings()->poGetMemSetting(0); }

private:
    QVX_SetupPageFixture m_oFix;
};

// Sets the base frequency in Hz through the box's slot, so the dialog reacts and rescales its
// pages. Set it before a single page's frequency.
void vSetBase(Dialog* poDlg, double dHz)
{
    poDlg->findChild<QVX_ClockComboSpinBox*>("poClkComboSpinBoxBase")->slSetClockValue(dHz);
}

// Names the option rows in use, joined by blanks. The order of the table is the order in the
// expected strings, so both must change together.
QString sShownRows(const Page& roPage)
{
    const std::pair<const char*, QWidget*> aoRows[] = {
        {"phase", roPage.poSliderPhaseShift},        {"amplitude", roPage.poSpinBoxAmplitude},
        {"offset", roPage.poSpinBoxOffset},          {"high", roPage.poSpinBoxHighLevelRatioRect},
        {"rising", roPage.poSpinBoxRisingTriangle},  {"level", roPage.poSpinBoxLevelLevel},
        {"edge", roPage.poSpinBoxSamplesEdge},       {"direction", roPage.poComboBoxDirection},
        {"stop", roPage.poComboStopLevel},           {"invert", roPage.poCheckBoxInvert}};
    QStringList ls;
    // isHidden() tells whether the row itself was hidden, even on a page that was never shown.
    // isVisible() would be false for every row there.
    for (const auto& ro : aoRows)
        if (!ro.second->isHidden())
            ls << ro.first;
    return ls.join(' ');
}

QStringList lsItemTexts(const QComboBox* poBox)
{
    QStringList ls;
    for (int i = 0; i < poBox->count(); ++i)
        ls << poBox->itemText(i);
    return ls;
}

// One page setting of the records table and what its record must hold.
struct RecordCase {
    // The first nine values are typed into the page, lMinRange goes into the card, and the rest is
    // what the record and the output must hold. lWaveform is the row in the page's list, 0 for
    // sine to 5 for level.
    int lWaveform;
    int lAmplitude;
    int lLevel;
    int lPhase;
    bool bInvert;
    // A percentage that records() writes into both share boxes, as a waveform uses at most one of
    // them.
    int lShare;      // high level or rising ratio
    int lEdges;
    int lDirection;
    int lOffset;
    int32_t lMinRange;
    uint32_t dwCode;
    int lHigh;       // the level sample for a level
    int lLow;
    uint32_t dwPeriods;
    // The output range expected in millivolts: the amplitude, or for a level its absolute value,
    // but at least lMinRange.
    int32_t lRange;
};

// A check of the dialog after a load: empty, or what is wrong.
using DialogCheck = std::function<QString(Dialog*)>;

// Turns a condition into the form DialogCheck returns, where an empty string means success.
QString sExpect(bool bOk, const QString& sWhat)
{
    return bOk ? QString() : sWhat;
}

// The Enabled box clicked as the user clicks it (Space on the focused box).
void vClickEnabled(Page* poPage)
{
    // A key press makes a checkable QGroupBox emit clicked(), while setChecked() emits only
    // toggled(). Tests that need the dialog's reaction to the user use this.
    QTest::keyClick(poPage->poGroupBox, Qt::Key_Space);
}

// The folder is created on demand, and mkpath() also succeeds when it exists. Files stay there
// between runs, so a test that minds old ones has to remove them.
QString sScratch(const QString& sName)
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgsignalgenerator";
    QDir().mkpath(sDir);
    return sDir + "/" + sName;
}

// A file that cannot be opened reads as empty.
QByteArray abRead(const QString& sPath)
{
    QFile oFile(sPath);
    return oFile.open(QIODevice::ReadOnly) ? oFile.readAll() : QByteArray();
}

}  // namespace

// QTest::addColumn() and QFETCH pass values through QVariant, which needs these types declared.
// The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(RecordCase)
Q_DECLARE_METATYPE(DialogCheck)

class QVX_DlgSignalGeneratorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots in this order. A slot ending in _data is not a test itself
    // but fills the table for the slot of the same name, which then runs once per row.
    void optionRows_data();
    void optionRows();
    void pageOpensPerChannel();
    void outputTypes_data();
    void outputTypes();
    void pageSignals();
    void editableWhileRunning();
    void multipleOf32();
    void search_data();
    void search();
    void records_data();
    void records();
    void channelsAndBits();
    void outputTypeSettings();
    void enabledOutputsPerCard_data();
    void enabledOutputsPerCard();
    void baseFrequencyKeepsFractions();
    void outputTypesOverPairs();
    void withoutGenerator();
    void setupFiles_data();
    void setupFiles();
    void setupRoundTrip();
    void copySettings();
    void storeFails();
    void setupButtons();
};

void QVX_DlgSignalGeneratorTest::optionRows_data()
{
    QTest::addColumn<int>("lWaveform");
    QTest::addColumn<bool>("bOffset");
    QTest::addColumn<QString>("sTitle");
    // The expected rows are in the order of sShownRows(), not in the order the page lays them out.
    QTest::addColumn<QString>("sShown");
    QTest::newRow("sine") << 0 << true << "Sine options" << "phase amplitude offset stop invert";
    QTest::newRow("rect") << 1 << true << "Rectangle options" << "phase amplitude offset high edge stop invert";
    QTest::newRow("triangle") << 2 << true << "Triangle options" << "phase amplitude offset rising stop invert";
    QTest::newRow("sawtooth") << 3 << true << "Sawtooth options" << "phase amplitude offset direction stop invert";
    QTest::newRow("sinc") << 4 << true << "Sinc options" << "phase amplitude offset stop invert";
    // A level has neither phase nor amplitude nor offset; its own level box takes their place, and
    // even a card with offset does not bring that row back.
    QTest::newRow("level") << 5 << true << "Level options" << "level stop";
    // Without the offset feature the same waveform loses only the offset row.
    QTest::newRow("sine, no offset") << 0 << false << "Sine options" << "phase amplitude stop invert";
    QTest::newRow("rect, no offset") << 1 << false << "Rectangle options" << "phase amplitude high edge stop invert";
}

void QVX_DlgSignalGeneratorTest::optionRows()
{
    QFETCH(int, lWaveform);
    QFETCH(bool, bOffset);
    QFETCH(QString, sTitle);
    QFETCH(QString, sShown);
    Generator oGen;
    Output oOut;
    // 0x16 is 0x6 with the offset bit 0x10 added, so the two cases differ in nothing else.
    oOut.dwFeatures = bOffset ? 0x16 : 0x6;
    QVX_Device* poCard = oGen.poAddCard(0x076621, {oOut}, 0);
    // The page works on a channel alone, without the dialog around it.
    Page oPage(poCard->poGetAOChannel(0), nullptr);
    oPage.vShowWaveformOptions(lWaveform);
    QCOMPARE(oPage.poGroupWaveformOptions->title(), sTitle);
    QCOMPARE(sShownRows(oPage), sShown);
    // The label goes with its control.
    QCOMPARE(oPage.poLabelOffset->isHidden(), oPage.poSpinBoxOffset->isHidden());
    QCOMPARE(oPage.poLabelPhaseShift->isHidden(), oPage.poSpinBoxPhaseShift->isHidden());
    // An index out of the table changes nothing.
    oPage.vShowWaveformOptions(6);
    // Valid rows are 0 to 5, so 6 and -1 are the first ones beyond either end.
    oPage.vShowWaveformOptions(-1);
    QCOMPARE(oPage.poGroupWaveformOptions->title(), sTitle);
    QCOMPARE(sShownRows(oPage), sShown);
}

void QVX_DlgSignalGeneratorTest::pageOpensPerChannel()
{
    Generator oGen;
    Output oFiltered;
    oFiltered.dwFilters = 3;
    oFiltered.dwFeatures |= 0x8;
    Output oNarrow;
    oNarrow.lMaxRange = 500;
    // Five outputs, so that the last one shows the start waveform beginning again at sine. The
    // third has a range below the usual start amplitude, and the first is the only one with
    // filters.
    QVX_Device* poCard = oGen.poAddCard(0x076641, {oFiltered, Output(), oNarrow, Output(), Output()}, 0);
    const char* const apszStart[] = {"Sine options", "Rectangle options", "Triangle options", "Sawtooth options",
                                     "Sine options"};
    for (int c = 0; c < 5; ++c) {
        Page oPage(poCard->poGetAOChannel(c), nullptr);
        // The start waveform goes by channel modulo 4: channels 0 to 3 get sine, rectangle,
        // triangle and sawtooth, and channel 4 gets 4 % 4 = 0, sine.
        QCOMPARE(oPage.lGetWaveform(), c % 4);
        QCOMPARE(oPage.poWaveformList->currentItem()->text(),
                 QStringList({"Sine", "Rect", "Triangle", "Sawtooth"}).at(c % 4));
        QCOMPARE(oPage.poGroupWaveformOptions->title(), QString(apszStart[c]));
        QCOMPARE(oPage.poClkComboSpinBox->dGetValue(), 100000.0);
        QCOMPARE(oPage.poComboStopLevel->currentText(), QString("Zero"));
        // "Zero" is the entry with the value 16. The getter returns that value and not the index
        // in the box.
        QCOMPARE(oPage.lGetStopLevel(), 16);
    }
    // The list has six waveforms, though sinc and level are never preselected.
    QCOMPARE(Page(poCard->poGetAOChannel(0), nullptr).poWaveformList->count(), 6);

    // Ranges: amplitude 1 to the largest output range, starting at 1000
    // (or the range when it is smaller); the level on both sides of it.
    Page oWide(poCard->poGetAOChannel(1), nullptr);
    QCOMPARE(oWide.poSpinBoxAmplitude->minimum(), 1);
    QCOMPARE(oWide.poSpinBoxAmplitude->maximum(), 2000);
    // The smaller of 1000 and the range of 2000. For oSmall below it is the range, 500.
    QCOMPARE(oWide.poSpinBoxAmplitude->value(), 1000);
    QCOMPARE(oWide.poSpinBoxLevelLevel->minimum(), -2000);
    QCOMPARE(oWide.poSpinBoxLevelLevel->value(), 1000);
    QCOMPARE(oWide.poSpinBoxOffset->minimum(), -1000);
    QCOMPARE(oWide.poSpinBoxSamplesEdge->value(), 2);
    QCOMPARE(oWide.poSpinBoxHighLevelRatioRect->maximum(), 99);
    Page oSmall(poCard->poGetAOChannel(2), nullptr);
    QCOMPARE(oSmall.poSpinBoxAmplitude->maximum(), 500);
    QCOMPARE(oSmall.poSpinBoxAmplitude->value(), 500);

    // Filters: the channel's texts; none, and the row is gone.
    Page oFilters(poCard->poGetAOChannel(0), nullptr);
    QCOMPARE(oFilters.poComboBoxFilter->count(), 3);
    QCOMPARE(oFilters.poComboBoxFilter->itemText(1), poCard->poGetAOChannel(0)->sGetFilterText(1));
    QCOMPARE(oFilters.poComboBoxFilter->currentIndex(), 0);
    QVERIFY(!oFilters.poLabelFilter->isHidden());
    // oWide sits on an output with no filters.
    QVERIFY(oWide.poLabelFilter->isHidden() && oWide.poComboBoxFilter->isHidden());
}

void QVX_DlgSignalGeneratorTest::outputTypes_data()
{
    QTest::addColumn<uint32_t>("dwFeatures");
    QTest::addColumn<int>("lChannel");
    QTest::addColumn<QStringList>("lsEntries");
    QTest::addColumn<bool>("bShown");
    // 0x86 is 0x80 + 0x4 + 0x2. The bit 0x80 adds the third entry.
    QTest::newRow("pair, even") << 0x86u << 0 << QStringList{"Single-ended", "Differential", "Double Out"} << true;
    // The odd output of a pair has the same entries but hides the box, since the even page decides
    // for both.
    QTest::newRow("pair, odd") << 0x86u << 1 << QStringList{"Single-ended", "Differential", "Double Out"} << false;
    // 0x202 is 0x200 + 0x2. Such an output stands alone, so its box is shown on an odd channel
    // too.
    QTest::newRow("no partner, odd") << 0x202u << 1 << QStringList{"SE+", "SE-", "Diff"} << true;
    // With single-ended as the only entry the box is hidden. "Differential" as the only entry
    // stays visible, as the next row shows.
    QTest::newRow("single-ended only") << 0x2u << 0 << QStringList{"Single-ended"} << false;
    QTest::newRow("differential only") << 0x4u << 0 << QStringList{"Differential"} << true;
}

void QVX_DlgSignalGeneratorTest::outputTypes()
{
    QFETCH(uint32_t, dwFeatures);
    QFETCH(int, lChannel);
    QFETCH(QStringList, lsEntries);
    QFETCH(bool, bShown);
    Generator oGen;
    Output oOut;
    oOut.dwFeatures = dwFeatures;
    // Two equal outputs, so that the rows for channel 1 have an odd output to open.
    QVX_Device* poCard = oGen.poAddCard(0x076621, {oOut, oOut}, 0);
    Page oPage(poCard->poGetAOChannel(lChannel), nullptr);
    QCOMPARE(lsItemTexts(oPage.poComboOutputType), lsEntries);
    QCOMPARE(oPage.poComboOutputType->currentIndex(), 0);
    QCOMPARE(!oPage.poComboOutputType->isHidden(), bShown);
    QCOMPARE(!oPage.poLabelOutputType->isHidden(), bShown);
    QCOMPARE(int(oPage.eGetOutputType()), oPage.poComboOutputType->itemData(0).toInt());

    // Set from outside: the entry with the value, or none, and no signal.
    std::vector<std::pair<QVX_DevAOChannel*, int>> voType;
    // Keeps the channel and the type of each signal, so that both arguments can be compared and
    // not just the count.
    connect(&oPage, &Page::sigSetOutputType, &oPage,
            [&voType](QVX_DevAOChannel* po, OUTPUT_TYPE e) { voType.emplace_back(po, int(e)); });
    QSignalSpy oChanged(&oPage, &Page::sigSetupChanged);
    // 77 matches no entry: the box is left without a selection and the getter answers -1.
    oPage.vSetOutputType(77);
    QCOMPARE(oPage.poComboOutputType->currentIndex(), -1);
    QCOMPARE(int(oPage.eGetOutputType()), -1);
    const int lLast = oPage.poComboOutputType->itemData(oPage.poComboOutputType->count() - 1).toInt();
    oPage.vSetOutputType(lLast);
    QCOMPARE(int(oPage.eGetOutputType()), lLast);
    // Setting the type from code must stay silent. Only a choice in the box announces itself.
    QCOMPARE(voType.size(), size_t(0));
    QCOMPARE(oChanged.count(), 0);
    // Chosen by the user: the channel and the type, then the edit.
    oPage.vSetOutputType(77);
    // The box stands at -1 here, which makes entry 0 a real change. In the rows with a single
    // entry the index would otherwise already be 0, and a combo box emits nothing for an unchanged
    // index.
    oPage.poComboOutputType->setCurrentIndex(0);
    QCOMPARE(voType.size(), size_t(1));
    QCOMPARE(voType.at(0).first, poCard->poGetAOChannel(lChannel));
    QCOMPARE(voType.at(0).second, oPage.poComboOutputType->itemData(0).toInt());
    QCOMPARE(oChanged.count(), 1);
}

void QVX_DlgSignalGeneratorTest::pageSignals()
{
    Generator oGen;
    Output oOut;
    // Two filters, so that the edit list below can switch the box to index 1.
    oOut.dwFilters = 2;
    QVX_Device* poCard = oGen.poAddCard(0x076621, {oOut}, 0);
    Page oPage(poCard->poGetAOChannel(0), nullptr);
    // The click on the list and the key press further down need a shown page.
    QVERIFY(QVX_SetupPageFixture::bShow(&oPage));

    // Slider and phase box follow each other.
    oPage.poSliderPhaseShift->setValue(45);
    // Checked in both directions, slider to box and box to slider, and with both signs.
    QCOMPARE(oPage.poSpinBoxPhaseShift->value(), 45);
    oPage.poSpinBoxPhaseShift->setValue(-120);
    QCOMPARE(oPage.poSliderPhaseShift->value(), -120);

    QSignalSpy oChanged(&oPage, &Page::sigSetupChanged);
    // Every value differs from the one the widget holds at that point, as Qt's widgets report only
    // real changes: the amplitude leaves 1000 for 700, the edge leaves 2 for 9.
    const std::vector<std::pair<const char*, std::function<void()>>> voEdits = {
        {"amplitude", [&] { oPage.poSpinBoxAmplitude->setValue(700); }},
        {"offset", [&] { oPage.poSpinBoxOffset->setValue(-20); }},
        {"high level", [&] { oPage.poSpinBoxHighLevelRatioRect->setValue(20); }},
        {"rising", [&] { oPage.poSpinBoxRisingTriangle->setValue(20); }},
        {"level", [&] { oPage.poSpinBoxLevelLevel->setValue(-3); }},
        {"edge", [&] { oPage.poSpinBoxSamplesEdge->setValue(9); }},
        {"direction", [&] { oPage.poComboBoxDirection->setCurrentIndex(1); }},
        {"invert", [&] { oPage.poCheckBoxInvert->setChecked(true); }},
        {"filter", [&] { oPage.poComboBoxFilter->setCurrentIndex(1); }},
        {"waveform", [&] { oPage.poWaveformList->setCurrentRow(3); }},
        {"frequency", [&] { oPage.poClkComboSpinBox->slSetClockValue(25000.0); }},
    };
    for (const auto& ro : voEdits) {
        // Cleared each time, so a silent edit cannot hide behind the signals of the one before.
        oChanged.clear();
        ro.second();
        // One signal or more: an edit is allowed to announce itself repeatedly, but not to stay
        // silent.
        QVERIFY2(oChanged.count() >= 1, ro.first);
    }
    // The current entry changed without a click: the options stay; a
    // click shows the clicked entry's.
    QCOMPARE(oPage.poGroupWaveformOptions->title(), QString("Sine options"));
    QListWidgetItem* poLevel = oPage.poWaveformList->item(5);
    // The click is aimed at the entry's centre, which has to lie inside the viewport for it to hit
    // the entry.
    QVERIFY(oPage.poWaveformList->viewport()->rect().contains(oPage.poWaveformList->visualItemRect(poLevel).center()));
    // Item views take their mouse events on the viewport, not on the list widget itself.
    QTest::mouseClick(oPage.poWaveformList->viewport(), Qt::LeftButton, Qt::NoModifier,
                      oPage.poWaveformList->visualItemRect(poLevel).center());
    QCOMPARE(oPage.lGetWaveform(), 5);
    QCOMPARE(oPage.poGroupWaveformOptions->title(), QString("Level options"));
    QCOMPARE(sShownRows(oPage), QString("level stop"));

    // Only the stop level does not restart a running card.
    oChanged.clear();
    oPage.poComboStopLevel->setCurrentIndex(0);
    QCOMPARE(oChanged.count(), 0);
    // Entry 0 has the value 2, the lowest of the four stop levels the card offers.
    QCOMPARE(oPage.lGetStopLevel(), 2);

    // The Enabled box: its flag has changed when the click is announced.
    QSignalSpy oEnable(&oPage, &Page::sigEnableChanged);
    // Starts as true, so only a slot that ran and saw the new state can make it false.
    bool bFlagAtSignal = true;
    connect(&oPage, &Page::sigEnableChanged, &oPage, [&] { bFlagAtSignal = oPage.bIsEnabled(); });
    oPage.poGroupBox->setFocus();
    QTest::keyClick(oPage.poGroupBox, Qt::Key_Space);
    QCOMPARE(oEnable.count(), 1);
    // The signal carries the new state, false after unchecking a page that starts enabled.
    QCOMPARE(oEnable.at(0).at(0).toBool(), false);
    QVERIFY(!bFlagAtSignal);
    QVERIFY(!oPage.bIsEnabled());

    QSignalSpy oCopy(&oPage, &Page::sigCopySettingsToOtherChannels);
    oPage.poPushButtonCopySettings->click();
    QCOMPARE(oCopy.count(), 1);
}

void QVX_DlgSignalGeneratorTest::editableWhileRunning()
{
    Generator oGen;
    QVX_Device* poCard = oGen.poAddCard(0x076621, {Output(), Output()}, 0);
    Page oOn(poCard->poGetAOChannel(0), nullptr);
    Page oOff(poCard->poGetAOChannel(1), nullptr);
    // One page of each kind is needed, because locking treats an enabled and a disabled page
    // differently.
    oOff.poGroupBox->setChecked(false);
    for (Page* po : {&oOn, &oOff})
        po->vSetEditable(false);
    for (Page* po : {&oOn, &oOff}) {
        // While locked the box has neither check mark nor title, so the page must remember by
        // other means whether it was enabled; bIsEnabled() below still tells the two apart.
        QVERIFY(!po->poGroupBox->isCheckable());
        QCOMPARE(po->poGroupBox->title(), QString());
        QVERIFY(!po->poPushButtonCopySettings->isEnabled());
    }
    // An enabled page keeps its signal fields usable while the card runs. The disabled page is
    // greyed out as a whole.
    QVERIFY(oOn.poGroupBox->isEnabled() && oOn.poSpinBoxAmplitude->isEnabled());
    QVERIFY(!oOff.poGroupBox->isEnabled() && !oOff.poSpinBoxAmplitude->isEnabled());
    QVERIFY(oOn.bIsEnabled());
    QVERIFY(!oOff.bIsEnabled());
    for (Page* po : {&oOn, &oOff})
        po->vSetEditable(true);
    QVERIFY(oOn.poGroupBox->isCheckable() && oOn.poGroupBox->isChecked());
    QVERIFY(oOff.poGroupBox->isCheckable() && !oOff.poGroupBox->isChecked());
    QCOMPARE(oOff.poGroupBox->title(), QString("Enabled"));
    // Unlocked, the box itself can be clicked again, but its fields stay grey because an unchecked
    // group box disables its children.
    QVERIFY(oOff.poGroupBox->isEnabled() && !oOff.poSpinBoxAmplitude->isEnabled());
    QVERIFY(oOn.bIsEnabled() && !oOff.bIsEnabled());
    QVERIFY(oOff.poPushButtonCopySettings->isEnabled());
}

void QVX_DlgSignalGeneratorTest::multipleOf32()
{
    // The result is the least common multiple with 32. 12496 is 390.5 times 32, so twice that,
    // 24992, is the first hit; 33 is odd and needs all 32 steps, 1056. Zero and negative input
    // gives 0.
    const std::pair<int, uint32_t> aoCases[] = {{8, 32},      {12496, 24992}, {32, 32},   {1, 32},
                                                {33, 1056},   {100, 800},     {0, 0},     {-4, 0}};
    for (const auto& ro : aoCases)
        QVERIFY2(Dialog::dwMultipleOf32(ro.first) == ro.second, qPrintable(QString::number(ro.first)));
    // 32 n is one of the multiples tried, so every n above 0 has one.
    for (int n = 1; n < 65536; n += 7)
        QCOMPARE(Dialog::dwMultipleOf32(n) % 32, 0u);
}

void QVX_DlgSignalGeneratorTest::search_data()
{
    QTest::addColumn<bool>("bVariable");
    QTest::addColumn<uint32_t>("dwRmin");
    // The highest and lowest rate, the grain of the clock and the memory limits describe the card;
    // the last four columns are the expected outcome.
    QTest::addColumn<qulonglong>("qwRmax");
    QTest::addColumn<qulonglong>("qwGrain");
    QTest::addColumn<uint32_t>("dwMinMem");
    QTest::addColumn<qlonglong>("llMaxMem");
    QTest::addColumn<uint32_t>("dwStep");
    QTest::addColumn<double>("dBase");
    // 3 puts the page at the base frequency itself and 0 at an eighth of it.
    QTest::addColumn<int>("lFraction");  // the page at base / 2^(3 - lFraction)
    // The title of the expected error box. Empty means that the search succeeds, and only then do
    // the columns after it count.
    QTest::addColumn<QString>("sBox");
    QTest::addColumn<qulonglong>("qwRate");
    QTest::addColumn<qlonglong>("llMem");
    QTest::addColumn<uint32_t>("dwPeriods");
    const QString sOk;
    const qlonglong llBig = qlonglong(1) << 30;
    // 1.25 GS/s over 100 kHz is 12500 samples per base period, cut to 12496, a multiple of 16,
    // which gives 1249600000. The multiple of 32 is 24992, and 8 of those are 199936 samples or 16
    // base periods. The page runs at an eighth of the base, so it gets 2 periods.
    QTest::newRow("variable 1.25 GS/s, taken exactly")
        << true << 1000000u << 1250000000ull << 1ull << 16u << llBig << 16u << 1e5 << 0 << sOk << 1249600000ull
        << 199936ll << 2u;
    // 1250 samples per period are cut to 1248, which is already a multiple of 32: 8 x 1248 = 9984
    // samples with 8 periods.
    QTest::newRow("variable 125 MS/s, taken exactly")
        << true << 1000u << 125000000ull << 1ull << 16u << llBig << 16u << 1e5 << 3 << sOk << 124800000ull
        << 9984ll << 8u;
    // 1249600000 is no multiple of 1 MHz, so the card could not run it exactly. With 12500 samples
    // per period the multiple of 32 is 100000, and 8 of those make 800000 samples or 64 periods.
    QTest::newRow("variable, the card runs in 1 MHz steps")
        << true << 1000000u << 1250000000ull << 1000000ull << 16u << llBig << 16u << 1e5 << 3 << sOk
        << 1250000000ull << 800000ll << 64u;
    // At 100 Hz the rate drops to 7812000, which is 78120 samples per period, and 32 periods fill
    // 2499840 samples.
    QTest::newRow("variable, a low base frequency")
        << true << 1000u << 125000000ull << 1ull << 16u << llBig << 16u << 100.0 << 3 << sOk << 7812000ull
        << 2499840ll << 32u;
    // 100 samples per period; the memory grows from 64 in steps of 32 until 800 holds a whole
    // number of periods, 8.
    QTest::newRow("fixed 100 MS/s, 1 MHz, step 32, minimum 64")
        << false << 0u << 100000000ull << 1ull << 64u << llBig << 32u << 1e6 << 3 << sOk << 100000000ull << 800ll
        << 8u;
    // Without a step the memory stays at 64 samples. That is less than one period of 100, so the
    // count of whole periods is 0.
    QTest::newRow("fixed, step 0: the start value only")
        << false << 0u << 100000000ull << 1ull << 64u << llBig << 0u << 1e6 << 3 << sOk << 100000000ull << 64ll
        << 0u;
    // 100 MS/s over 100 Hz would be 1000000 samples per period, above 2^19 = 524288. Half the rate
    // gives 500000, which fits and is a multiple of 32.
    QTest::newRow("fixed, the rate halves to a period of at most 2^19")
        << false << 0u << 100000000ull << 1ull << 64u << llBig << 32u << 100.0 << 3 << sOk << 50000000ull
        << 500000ll << 1u;
    // The signal needs 199936 samples, as in the first row, and the card has 100000.
    QTest::newRow("more than the memory") << true << 1000000u << 1250000000ull << 1ull << 16u << 100000ll << 16u
                                          << 1e5 << 3 << "Not enough memory" << 0ull << 0ll << 0u;
    // The 9984 samples of the second row stay below the card's minimum of 16384.
    QTest::newRow("less than the minimum memory") << true << 1000u << 125000000ull << 1ull << 16384u << llBig << 16u
                                                  << 1e5 << 3 << "Signal frequency too low" << 0ull << 0ll << 0u;
    // The lowest rate lies above the highest one, so there is no rate to try.
    QTest::newRow("no rate inside the clock's limits") << true << 200000000u << 125000000ull << 1ull << 16u << llBig
                                                       << 16u << 1e5 << 3 << "Signal frequency too low" << 0ull
                                                       << 0ll << 0u;
    QTest::newRow("fixed, start above the largest memory") << false << 0u << 100000000ull << 1ull << 2000000u << llBig
                                                           << 32u << 1e6 << 3 << "Signal frequency too low" << 0ull
                                                           << 0ll << 0u;
    // A base frequency of 0 gives no period length to work with and has to end in the error box,
    // on a variable clock and on a fixed one.
    QTest::newRow("variable, base frequency 0") << true << 1000u << 125000000ull << 1ull << 16u << llBig << 16u << 0.0
                                                << 3 << "Signal frequency too low" << 0ull << 0ll << 0u;
    QTest::newRow("fixed, base frequency 0") << false << 0u << 100000000ull << 1ull << 64u << llBig << 0u << 0.0 << 3
                                             << "Signal frequency too low" << 0ull << 0ll << 0u;
}

void QVX_DlgSignalGeneratorTest::search()
{
    QFETCH(bool, bVariable);
    QFETCH(uint32_t, dwRmin);
    QFETCH(qulonglong, qwRmax);
    QFETCH(qulonglong, qwGrain);
    QFETCH(uint32_t, dwMinMem);
    QFETCH(qlonglong, llMaxMem);
    QFETCH(uint32_t, dwStep);
    QFETCH(double, dBase);
    QFETCH(int, lFraction);
    QFETCH(QString, sBox);
    QFETCH(qulonglong, qwRate);
    QFETCH(qlonglong, llMem);
    QFETCH(uint32_t, dwPeriods);

    Generator oGen;
    oGen.poAddCard(0x076621, {Output(), Output()}, 0);
    // vSetClock() asks for a fixed clock, the opposite of bVariable.
    oGen.vSetClock(0, qwRmax, dwRmin, !bVariable);
    QVX_SettingMem* poMem = oGen.poMem();
    poMem->dwMinMem = dwMinMem;
    poMem->llMaxMem = llMaxMem;
    poMem->dwMemStepsize = dwStep;
    // Gives the memory size a known value, so that the failing rows can show it was left alone.
    poMem->vSetMemSize(4096);
    Dialog* poDlg = oGen.poOpen(qwGrain);
    QCOMPARE(poDlg->bIsVariableClock(), bVariable);
    // The base goes first: changing it rescales every page and sets the limits of their frequency
    // boxes to base / 8 and base.
    vSetBase(poDlg, dBase);
    Page* poPage = poDlg->voGetPages().at(0);
    poPage->poClkComboSpinBox->slSetClockValue(dBase / double(1 << (3 - lFraction)));
    QVX_SettingMode* poMode = oGen.poSettings()->poGetSettingMode();
    // A mode that generation does not leave behind. It turns into 0x4000 on success and stays
    // 0x100 on failure.
    poMode->dwMode = 0x100;
    const int64_t llMemBefore = poMem->llMemSize;
    QVX_SignalGeneratorDataThread* poThread = poDlg->poGetDataThread();

    if (!sBox.isEmpty()) {
        // Set up before bGenerateData(), which does not return while the message box is open.
        QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        QVERIFY(!poDlg->bGenerateData());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), sBox);
        QCOMPARE(oAnswer.eGetIcon(), QMessageBox::Critical);
        QCOMPARE(oAnswer.sGetText(), sBox == "Not enough memory"
                                         ? QString("The calculated number of samples exceeds the available on-board "
                                                   "memory.")
                                         : QString("A signal with the requested frequency could not be calculated."));
        // Nothing after the box.
        QCOMPARE(poMem->llMemSize, llMemBefore);
        QCOMPARE(poMode->dwMode, 0x100u);
        // A failed search must leave no job, no named channel in the model and no list of
        // generated channels.
        QVERIFY(poThread->roGetJobChannels().isEmpty());
        QVERIFY(!oGen.poSettings()->poGetChannelByName("EasilyGenerated_00"));
        QVERIFY(poDlg->voGetGeneratedChannels().empty());
        return;
    }

    QVERIFY(poDlg->bGenerateData());
    QCOMPARE(qulonglong(oGen.poSettings()->poGetMasterClkSetting()->qwSampleRate), qwRate);
    QCOMPARE(qlonglong(poMem->llMemSize), llMem);
    QCOMPARE(poMem->llLoops, int64_t(0));
    QCOMPARE(poMode->dwMode, 0x4000u);
    // One job for the analog outputs. Digital bits would add a second, as channelsAndBits() shows.
    QCOMPARE(poThread->roGetJobChannels().size(), 1);
    const QVector<uint32_t> vdwCodes = poThread->vdwGetJobCodes(0);
    // One record for each of the two enabled outputs, although only the first page was changed.
    QCOMPARE(vdwCodes.size(), 2);
    QCOMPARE(vdwCodes.at(0), QVXE_GEN_SINE);
    // The cast is valid because the line above has established the sine code; the records come as
    // untyped pointers.
    const auto* pst = static_cast<const ST_QVXE_GENSINE*>(poThread->vpvGetJobRecords(0).at(0));
    QCOMPARE(pst->dwPeriods, dwPeriods);
    QVX_FileChannel* poFile = poDlg->voGetGeneratedChannels().at(0)->poGetFileChannel();
    QCOMPARE(poFile->qwGetLen(false), int64_t(llMem));
    QCOMPARE(poFile->dGetSampleRate(false), double(qwRate));
    QCOMPARE(poFile->qwGetPostTrigger(false), int64_t(llMem / 2));
    // Each successful generation in these tests is followed by this call, also before a second run
    // on the same dialog.
    poThread->clearTexts();
}

void QVX_DlgSignalGeneratorTest::records_data()
{
    QTest::addColumn<RecordCase>("oCase");
    // Columns: waveform, amplitude, level, phase, invert, share, edges,
    // direction, offset, smallest range -> code, high (level sample), low,
    // periods, range. 125 MS/s at 100 kHz: 8 base periods in the memory.
    QTest::newRow("sine, full scale")
        << RecordCase{0, 1000, 0, 0, false, 50, 2, 0, 0, 80, QVXE_GEN_SINE, 32767, -32768, 8, 1000};
    // The 50 mV are put out in the 80 mV range: 50 / 80 of 32767 is cut to 20479, and 50 / 80 of
    // -32768 is -20480.
    QTest::newRow("sine below the smallest range")
        << RecordCase{0, 50, 0, 0, false, 50, 2, 0, 0, 80, QVXE_GEN_SINE, 20479, -20480, 8, 80};
    // Inverting is only a flag in the record: the high and low samples are not swapped. The offset
    // does not touch them either; it goes to the output.
    QTest::newRow("sine with offset, phase and invert")
        << RecordCase{0, 1000, 0, 90, true, 50, 2, 0, 250, 80, QVXE_GEN_SINE, 32767, -32768, 8, 1000};
    QTest::newRow("rectangle") << RecordCase{1, 1500, 0, -45, false, 30, 5, 0, 0, 80, QVXE_GEN_RECTANGLE, 32767,
                                             -32768, 8, 1500};
    QTest::newRow("triangle") << RecordCase{2, 400, 0, 0, true, 70, 2, 0, 0, 80, QVXE_GEN_TRIANGLE, 32767, -32768,
                                            8, 400};
    // Direction 1 is falling, so the record's bRising must be 0.
    QTest::newRow("sawtooth falling") << RecordCase{3, 1000, 0, 0, false, 50, 2, 1, 0, 80, QVXE_GEN_SAWTOOTH, 32767,
                                                    -32768, 8, 1000};
    QTest::newRow("sinc") << RecordCase{4, 1000, 0, 180, false, 50, 2, 0, 0, 80, QVXE_GEN_SINC, 32767, -32768, 8,
                                        1000};
    // A level takes its range from its own value, not from the amplitude: 500 mV is full scale, so
    // the sample is -32768. The offset of 300 is set on purpose and must be ignored.
    QTest::newRow("level -500 mV") << RecordCase{5, 1000, -500, 0, false, 50, 2, 0, 300, 80, QVXE_GEN_LEVEL, -32768,
                                                 0, 0, 500};
    // A level of 0 still needs a range and gets the smallest one.
    QTest::newRow("level 0") << RecordCase{5, 1000, 0, 0, false, 50, 2, 0, 0, 80, QVXE_GEN_LEVEL, 0, 0, 0, 80};
    // 40 of 80 mV is half scale: half of 32767, cut to 16383.
    QTest::newRow("level 40 mV below the smallest range")
        << RecordCase{5, 1000, 40, 0, false, 50, 2, 0, 0, 80, QVXE_GEN_LEVEL, 16383, 0, 0, 80};
}

void QVX_DlgSignalGeneratorTest::records()
{
    QFETCH(RecordCase, oCase);
    Generator oGen;
    Output oOut;
    // The smallest range belongs to the card, so it has to be set before the card is added.
    oOut.lMinRange = oCase.lMinRange;
    QVX_Device* poCard = oGen.poAddCard(0x076621, {oOut, oOut}, 0);
    Dialog* poDlg = oGen.poOpen();
    Page* p = poDlg->voGetPages().at(0);
    p->poWaveformList->setCurrentRow(oCase.lWaveform);
    // Every box is filled, whether the waveform uses it or not, so leftovers from other waveforms
    // would show in the record.
    p->poSpinBoxAmplitude->setValue(oCase.lAmplitude);
    p->poSpinBoxLevelLevel->setValue(oCase.lLevel);
    // The slider carries the phase box along, see pageSignals().
    p->poSliderPhaseShift->setValue(oCase.lPhase);
    p->poCheckBoxInvert->setChecked(oCase.bInvert);
    p->poSpinBoxHighLevelRatioRect->setValue(oCase.lShare);
    p->poSpinBoxRisingTriangle->setValue(oCase.lShare);
    p->poSpinBoxSamplesEdge->setValue(oCase.lEdges);
    p->poComboBoxDirection->setCurrentIndex(oCase.lDirection);
    p->poSpinBoxOffset->setValue(oCase.lOffset);
    QVERIFY(poDlg->bGenerateData());

    QVX_SignalGeneratorDataThread* poThread = poDlg->poGetDataThread();
    QCOMPARE(poThread->vdwGetJobCodes(0).at(0), oCase.dwCode);
    const void* pv = poThread->vpvGetJobRecords(0).at(0);
    const double dPhase = oCase.lPhase * 2 * kPi / 360.0;
    const uint8_t bInvert = oCase.bInvert ? 1 : 0;
    // The code was compared above, so each case may cast to its own structure. A sinc uses the
    // same structure as a sine.
    switch (oCase.dwCode) {
    case QVXE_GEN_SINE:
    case QVXE_GEN_SINC: {
        const auto* pst = static_cast<const ST_QVXE_GENSINE*>(pv);
        QCOMPARE(pst->dwPeriods, oCase.dwPeriods);
        QCOMPARE(pst->dPhase, dPhase);
        QCOMPARE(int(pst->nHigh), oCase.lHigh);
        QCOMPARE(int(pst->nLow), oCase.lLow);
        QCOMPARE(pst->bInvert, bInvert);
        break;
    }
    case QVXE_GEN_RECTANGLE: {
        const auto* pst = static_cast<const ST_QVXE_GENRECT*>(pv);
        QCOMPARE(pst->dwPeriods, oCase.dwPeriods);
        QCOMPARE(pst->dPhase, dPhase);
        // The share goes into the record in percent, as typed.
        QCOMPARE(pst->dwHighShare, uint32_t(oCase.lShare));
        QCOMPARE(int(pst->nHigh), oCase.lHigh);
        QCOMPARE(int(pst->nLow), oCase.lLow);
        QCOMPARE(int(pst->wEdgeSamples), oCase.lEdges);
        QCOMPARE(pst->bInvert, bInvert);
        break;
    }
    case QVXE_GEN_TRIANGLE: {
        const auto* pst = static_cast<const ST_QVXE_GENTRIANGLE*>(pv);
        QCOMPARE(pst->dwPeriods, oCase.dwPeriods);
        QCOMPARE(pst->dwRisingShare, uint32_t(oCase.lShare));
        QCOMPARE(int(pst->nHigh), oCase.lHigh);
        QCOMPARE(int(pst->nLow), oCase.lLow);
        QCOMPARE(pst->bInvert, bInvert);
        break;
    }
    case QVXE_GEN_SAWTOOTH: {
        const auto* pst = static_cast<const ST_QVXE_GENSAWTOOTH*>(pv);
        QCOMPARE(pst->dwPeriods, oCase.dwPeriods);
        QCOMPARE(int(pst->nHigh), oCase.lHigh);
        QCOMPARE(int(pst->nLow), oCase.lLow);
        // Entry 0 of the direction box is rising, so the flag is the reverse of the index.
        QCOMPARE(int(pst->bRising), oCase.lDirection == 0 ? 1 : 0);
        break;
    }
    case QVXE_GEN_LEVEL:
        // A level's record is a single 16-bit sample with no structure around it.
        QCOMPARE(int(*static_cast<const int16_t*>(pv)), oCase.lHigh);
        break;
    default:
        QFAIL("unexpected code");
    }

    // The output and the generated channel carry the range and offset.
    QVX_DevAOChannel* poOut = poCard->poGetAOChannel(0);
    // The offset set in the row for -500 mV must come out as 0, on the output as well as on the
    // generated channel.
    const int lOffset = oCase.dwCode == QVXE_GEN_LEVEL ? 0 : oCase.lOffset;
    QCOMPARE(poOut->lGetOutputRange(), oCase.lRange);
    QCOMPARE(poOut->lGetOffset(), lOffset);
    QVX_FileChannel* poFile = poDlg->voGetGeneratedChannels().at(0)->poGetFileChannel();
    QCOMPARE(poFile->lGetRangeMax(), oCase.lRange);
    // Ranges are symmetric. The largest value below is in volts, so a range of 1500 mV becomes
    // 1.5.
    QCOMPARE(poFile->lGetRangeMin(), -oCase.lRange);
    QCOMPARE(poFile->dGetMaxValue(), oCase.lRange / 1000.0);
    // The file channel keeps the offset in thousandths of a millivolt: 250 becomes 250000.
    QCOMPARE(poFile->lGetUserOffset(), lOffset * 1000);
    QCOMPARE(poFile->wGetResolution(), uint16_t(16));
    // 16 bits with sign: 2^15 = 32768.
    QCOMPARE(poFile->dwGetMaxRawValue(false), 32768u);
    QVERIFY(poFile->bIsEasyGenerator());
    poThread->clearTexts();
}

void QVX_DlgSignalGeneratorTest::channelsAndBits()
{
    Generator oGen;
    // Three outputs, the first disabled, and six digital outputs: 8 base
    // periods in the memory give the bits 8, 4, 2, 1 periods, then 8 and 4
    // again.
    QVX_Device* poCard = oGen.poAddCard(0x076631, {Output(), Output(), Output()}, 6);
    Dialog* poDlg = oGen.poOpen();
    QCOMPARE(poDlg->voGetPages().size(), size_t(3));
    QCOMPARE(poDlg->findChild<QTabWidget*>("poTabWidget")->count(), 3);
    // Unchecked before generating: the first output has to drop out of the data but not out of the
    // numbering.
    poDlg->voGetPages().at(0)->poGroupBox->setChecked(false);
    auto* poBits = poDlg->findChild<QCheckBox*>("poCheckBoxEnableDigitalBits");
    // The box for digital bits is offered because this card has digital outputs.
    QVERIFY(!poBits->isHidden());
    poBits->setChecked(true);
    QVERIFY(poDlg->bGenerateData());

    const std::vector<QVX_Channel*>& vpo = poDlg->voGetGeneratedChannels();
    // The list has a place for every page, so its index equals the output's number. The disabled
    // one holds a null pointer, and the bits follow from index 3.
    QCOMPARE(vpo.size(), size_t(3 + 6));
    QVERIFY(!vpo.at(0));
    QCOMPARE(vpo.at(1)->sGetName(), QString("EasilyGenerated_01"));
    QCOMPARE(vpo.at(2)->sGetName(), QString("EasilyGenerated_02"));
    QCOMPARE(vpo.at(3)->sGetName(), QString("EasilyGenerated_Bit_00"));
    QCOMPARE(vpo.at(8)->sGetName(), QString("EasilyGenerated_Bit_05"));
    // Generating also switches the card's outputs on and off to match the pages.
    QVERIFY(!poCard->poGetAOChannel(0)->bIsEnabled());
    QVERIFY(poCard->poGetAOChannel(1)->bIsEnabled());
    // 16 bits less 6 digital outputs over 2 enabled outputs: 13 bits.
    QVX_FileChannel* poFirst = vpo.at(1)->poGetFileChannel();
    // 6 / 2 = 3 digital bits ride on each enabled output, which leaves 16 - 3 = 13. With sign the
    // raw range is then 2^12 = 4096.
    QCOMPARE(poFirst->wGetResolution(), uint16_t(13));
    QCOMPARE(poFirst->dwGetMaxRawValue(false), 4096u);
    // The place in the file counts enabled outputs only, so output 1 is first and output 2 second.
    QCOMPARE(poFirst->lGetIndexInFile(), 0);
    QCOMPARE(vpo.at(2)->poGetFileChannel()->lGetIndexInFile(), 1);
    QCOMPARE(poFirst->dwGetCardIndex(), 0u);
    QVX_SignalGeneratorDataThread* poThread = poDlg->poGetDataThread();
    QCOMPARE(poThread->roGetJobChannels().size(), 2);
    // The job's channel list keeps the gap of the disabled output, whereas the records checked
    // next do not. The two lists must not be read with the same index.
    QCOMPARE(poThread->roGetJobChannels().at(0), QVector<QVX_Channel*>({nullptr, vpo.at(1), vpo.at(2)}));
    // One record per channel of the file: the disabled page takes none.
    QCOMPARE(poThread->vdwGetJobCodes(0).size(), 2);
    // Output 1 starts as a rectangle, at 13 bits.
    QCOMPARE(poThread->vdwGetJobCodes(0).at(0), QVXE_GEN_RECTANGLE);
    const auto* pstRect = static_cast<const ST_QVXE_GENRECT*>(poThread->vpvGetJobRecords(0).at(0));
    // Full scale at 13 bits: 4095 and -4096 in place of 32767 and -32768.
    QCOMPARE(int(pstRect->nHigh), 4095);
    QCOMPARE(int(pstRect->nLow), -4096);
    const QVector<uint32_t> vdwBitCodes = poThread->vdwGetJobCodes(1);
    QCOMPARE(vdwBitCodes.size(), 6);
    QVector<uint32_t> vdwPeriods;
    for (int b = 0; b < 6; ++b) {
        QCOMPARE(vdwBitCodes.at(b), QVXE_GEN_RECTANGLE);
        const auto* pst = static_cast<const ST_QVXE_GENRECT*>(poThread->vpvGetJobRecords(1).at(b));
        // Each bit is a square wave, half the period high, between 0 and 1 and without sloped
        // edges.
        QCOMPARE(pst->dwHighShare, 50u);
        QCOMPARE(int(pst->nHigh), 1);
        QCOMPARE(int(pst->nLow), 0);
        QCOMPARE(int(pst->wEdgeSamples), 0);
        vdwPeriods << pst->dwPeriods;
        // The bits stand behind the three analog places in the list.
        QVX_FileChannel* poBit = vpo.at(3 + b)->poGetFileChannel();
        QVERIFY(poBit->poGetFileDIChannel());
        QCOMPARE(poBit->wGetResolution(), uint16_t(1));
        QCOMPARE(poBit->lGetIndexInFile(), b);
        QVERIFY(poCard->poGetDOChannel(b)->bIsEnabled());
    }
    QCOMPARE(vdwPeriods, QVector<uint32_t>({8, 4, 2, 1, 8, 4}));
    // Series 7: the data format option 2.
    QCOMPARE(poThread->dwFileFlags, 2u);

    // A second run takes the same channels, bits off.
    const int32_t lChannels = oGen.poSettings()->lGetChannelCount();
    // This has to be a copy: vpo refers to the dialog's own list, which the second run fills anew.
    const std::vector<QVX_Channel*> vpoFirst = vpo;
    poThread->clearTexts();
    poBits->setChecked(false);
    QVERIFY(poDlg->bGenerateData());
    QCOMPARE(oGen.poSettings()->lGetChannelCount(), lChannels);
    // The name that a second channel beside "EasilyGenerated_01" would get. Its absence shows that
    // the first one was used again.
    QVERIFY(!oGen.poSettings()->poGetChannelByName("EasilyGenerated_01_01"));
    QCOMPARE(poDlg->voGetGeneratedChannels().size(), size_t(3));
    QCOMPARE(poDlg->voGetGeneratedChannels().at(1), vpoFirst.at(1));
    QCOMPARE(poDlg->voGetGeneratedChannels().at(2), vpoFirst.at(2));
    // Without the bits the output has its full 16 bits back.
    QCOMPARE(poDlg->voGetGeneratedChannels().at(1)->poGetFileChannel()->wGetResolution(), uint16_t(16));
    QVERIFY(!poCard->poGetDOChannel(0)->bIsEnabled());
    QCOMPARE(poThread->roGetJobChannels().size(), 1);
    poThread->clearTexts();
}

void QVX_DlgSignalGeneratorTest::outputTypeSettings()
{
    Generator oGen;
    Output oPair;
    oPair.dwFeatures = 0x2 | 0x4 | 0x80 | 0x10 | 0x8;
    oPair.dwFilters = 2;
    oPair.dwEnableModes = 0x2 | 0x4 | 0x8;
    QVX_Device* poCard = oGen.poAddCard(0x076641, {oPair, oPair, oPair, oPair}, 0);
    Dialog* poDlg = oGen.poOpen();
    Page* poEven = poDlg->voGetPages().at(0);
    // vSetOutputType() emits nothing, so the dialog does not arrange the pairs by itself here. The
    // test unchecks the odd pages further down.
    poEven->vSetOutputType(OUTPUT_DIFFERENTIAL);
    poEven->poSpinBoxAmplitude->setValue(1200);
    poEven->poSpinBoxOffset->setValue(-40);
    poEven->poComboBoxFilter->setCurrentIndex(1);
    // Entry 1 has the value 4, which is what both outputs of the pair must report.
    poEven->poComboStopLevel->setCurrentIndex(1);
    poDlg->voGetPages().at(2)->vSetOutputType(OUTPUT_DOUBLE);
    // As the dialog does on such a choice: the odd partners stay out.
    poDlg->voGetPages().at(1)->poGroupBox->setChecked(false);
    poDlg->voGetPages().at(3)->poGroupBox->setChecked(false);
    QVERIFY(poDlg->bGenerateData());
    QVX_DevAOChannel* poOut0 = poCard->poGetAOChannel(0);
    QVX_DevAOChannel* poOut1 = poCard->poGetAOChannel(1);
    // 0x4 is the differential bit from the card's features, and 0x80 further down the one for
    // double output.
    QCOMPARE(poOut0->dwGetOutputFlags(), 0x4u);
    QCOMPARE(poOut0->dwGetEnableMode(), 8u);
    QCOMPARE(poOut0->dwGetFilterIndex(), 1u);
    QCOMPARE(poOut0->dwGetStopLevel(), 4u);
    // The partner follows the differential output's values.
    QCOMPARE(poOut1->dwGetOutputFlags(), 0x4u);
    QCOMPARE(poOut1->lGetOutputRange(), 1200);
    QCOMPARE(poOut1->lGetOffset(), -40);
    QCOMPARE(poOut1->dwGetFilterIndex(), 1u);
    QCOMPARE(poOut1->dwGetStopLevel(), 4u);
    // Output 2 drives the second pair with another type, so the pairs must be set up independently
    // of each other.
    QCOMPARE(poCard->poGetAOChannel(2)->dwGetOutputFlags(), 0x80u);
    QCOMPARE(poCard->poGetAOChannel(2)->dwGetEnableMode(), 2u);
    QCOMPARE(poCard->poGetAOChannel(3)->dwGetOutputFlags(), 0x4u);
    poDlg->poGetDataThread()->clearTexts();

    // Single-ended: enable mode 2; "SE-" on an output without partner: 4.
    poEven->vSetOutputType(OUTPUT_SINGLE_ENDED);
    QVERIFY(poDlg->bGenerateData());
    QCOMPARE(poOut0->dwGetOutputFlags(), 0x2u);
    QCOMPARE(poOut0->dwGetEnableMode(), 2u);
    poDlg->poGetDataThread()->clearTexts();
}

void QVX_DlgSignalGeneratorTest::enabledOutputsPerCard_data()
{
    // Pages are numbered through all cards: with {2, 2} pages 0 and 1 belong to the first card,
    // pages 2 and 3 to the second.
    QTest::addColumn<QList<int>>("lsOutputs");  // outputs per generator card
    QTest::addColumn<QString>("sEnabled");       // per page: 1 enabled, 0 not
    QTest::addColumn<bool>("bValid");
    QTest::newRow("4 of 4") << QList<int>{4} << "1111" << true;
    QTest::newRow("3 of 4") << QList<int>{4} << "1110" << false;
    QTest::newRow("2 of 4") << QList<int>{4} << "1010" << true;
    QTest::newRow("1 of 4") << QList<int>{4} << "0001" << true;
    // No output at all is refused just like a wrong number.
    QTest::newRow("none") << QList<int>{4} << "0000" << false;
    QTest::newRow("8 of 8") << QList<int>{8} << "11111111" << true;
    QTest::newRow("6 of 8") << QList<int>{8} << "11111100" << false;
    // The count is taken per card: 2 and 1 are both allowed, although the sum of 3 would not be.
    QTest::newRow("two cards, 2 and 1") << QList<int>{2, 2} << "1110" << true;
    // One valid card is not enough; the second has no enabled output and blocks the start.
    QTest::newRow("two cards, one without") << QList<int>{2, 2} << "1100" << false;
}

void QVX_DlgSignalGeneratorTest::enabledOutputsPerCard()
{
    QFETCH(QList<int>, lsOutputs);
    QFETCH(QString, sEnabled);
    QFETCH(bool, bValid);
    Generator oGen;
    for (int lCount : lsOutputs)
        oGen.poAddCard(0x076641, std::vector<Output>(static_cast<size_t>(lCount)), 0);
    Dialog* poDlg = oGen.poOpen();
    QPushButton* poStart = poDlg->poGetStartButton();
    auto* poError = poDlg->findChild<QLabel*>("poLabelErrorText");
    const QString sMessage = "Invalid number of enabled channels on card. Please enable either 1, 2, 4 or 8 channels.";
    // Every output starts enabled; the user clicks off the others.
    for (int j = 0; j < sEnabled.size(); ++j)
        if (sEnabled.at(j) == '0')
            vClickEnabled(poDlg->voGetPages().at(static_cast<size_t>(j)));
    // The start button and the message change together: the text is there exactly while the button
    // is locked.
    QCOMPARE(poStart->isEnabled(), bValid);
    QCOMPARE(poError->text(), bValid ? QString() : sMessage);
    // The tab's picture follows its box.
    auto* poTabs = poDlg->findChild<QTabWidget*>("poTabWidget");
    // Icons cannot be compared directly, so both are drawn at 16 pixels and compared as images.
    for (int j = 0; j < sEnabled.size(); ++j)
        QCOMPARE(poTabs->tabIcon(j).pixmap(16).toImage(),
                 QIcon(sEnabled.at(j) == '1' ? ":/resources/images/channelenable.png"
                                              : ":/resources/images/channeldisable.png")
                     .pixmap(16)
                     .toImage());
    // Only the "3 of 4" row gets here. The row with two cards has the same string but is valid.
    if (!bValid && sEnabled == "1110") {
        // Enabling the fourth clears it.
        vClickEnabled(poDlg->voGetPages().at(3));
        QVERIFY(poStart->isEnabled());
        QCOMPARE(poError->text(), QString());
    }
}

void QVX_DlgSignalGeneratorTest::baseFrequencyKeepsFractions()
{
    Generator oGen;
    oGen.poAddCard(0x076641, std::vector<Output>(4), 0);
    Dialog* poDlg = oGen.poOpen();
    const std::vector<Page*>& vpo = poDlg->voGetPages();
    for (Page* po : vpo)
        QCOMPARE(po->poClkComboSpinBox->dGetValue(), 100000.0);
    // The pages now stand at a half, an eighth and a quarter of the base, with page 0 on the base
    // itself.
    vpo[1]->poClkComboSpinBox->slSetClockValue(50000.0);
    vpo[2]->poClkComboSpinBox->slSetClockValue(12500.0);
    vpo[3]->poClkComboSpinBox->slSetClockValue(25000.0);
    QSignalSpy oChanged(vpo[2], &Page::sigSetupChanged);
    vSetBase(poDlg, 1e6);
    QCOMPARE(vpo[0]->poClkComboSpinBox->dGetValue(), 1e6);
    QCOMPARE(vpo[1]->poClkComboSpinBox->dGetValue(), 500000.0);
    // An eighth of 1 MHz. The page keeps its ratio to the base, not its 12500 Hz.
    QCOMPARE(vpo[2]->poClkComboSpinBox->dGetValue(), 125000.0);
    QCOMPARE(vpo[3]->poClkComboSpinBox->dGetValue(), 250000.0);
    // The page announces it like an edit; its presets are the fractions.
    QVERIFY(oChanged.count() >= 1);
    // The smallest frequency a page offers is base / 8 and the largest is the base.
    QCOMPARE(vpo[2]->poClkComboSpinBox->dGetMinimum(), 125000.0);
    QCOMPARE(vpo[2]->poClkComboSpinBox->dGetMaximum(), 1e6);
    // Back down: the same fractions of the lower base.
    vSetBase(poDlg, 8000.0);
    // 8000 / 2 = 4000, and an eighth gives 1000 below. Going up and down again loses no ratio.
    QCOMPARE(vpo[1]->poClkComboSpinBox->dGetValue(), 4000.0);
    QCOMPARE(vpo[2]->poClkComboSpinBox->dGetValue(), 1000.0);
}

void QVX_DlgSignalGeneratorTest::outputTypesOverPairs()
{
    Generator oGen;
    Output oPair;
    oPair.dwFeatures = 0x2 | 0x4 | 0x80;
    Output oAlone;
    oAlone.dwFeatures = 0x2 | 0x200;
    // Pages 0 to 3 belong to a card with pairs and pages 4 and 5 to one whose outputs have no
    // partner, which shows how far a choice on one card reaches.
    oGen.poAddCard(0x076641, {oPair, oPair, oPair, oPair}, 0);
    oGen.poAddCard(0x076621, {oAlone, oAlone}, 0);
    Dialog* poDlg = oGen.poOpen();
    auto* poTabs = poDlg->findChild<QTabWidget*>("poTabWidget");
    const std::vector<Page*>& vpo = poDlg->voGetPages();
    QCOMPARE(vpo.size(), size_t(6));

    // "Differential" on page 0: the odd tabs go, unchecked.
    vpo[0]->poComboOutputType->setCurrentIndex(vpo[0]->poComboOutputType->findText("Differential"));
    for (int j = 0; j < 6; ++j) {
        // The choice spreads over both cards: page 5 is locked too, although its output has no
        // partner.
        QCOMPARE(poTabs->isTabEnabled(j), j % 2 == 0);
        QCOMPARE(vpo[size_t(j)]->bIsEnabled(), j % 2 == 0);
    }
    QCOMPARE(vpo[2]->poComboOutputType->currentText(), QString("Differential"));
    // The second card calls the same type "Diff", so the pages are matched by the type's value and
    // not by the text.
    QCOMPARE(vpo[4]->poComboOutputType->currentText(), QString("Diff"));
    // "Single-ended" again: every tab back, the odd pages stay unchecked.
    vpo[0]->poComboOutputType->setCurrentIndex(vpo[0]->poComboOutputType->findText("Single-ended"));
    for (int j = 0; j < 6; ++j) {
        QVERIFY(poTabs->isTabEnabled(j));
        // Unlocking a tab does not check its page again; the user has to enable it.
        QCOMPARE(vpo[size_t(j)]->bIsEnabled(), j % 2 == 0);
    }
    QCOMPARE(vpo[2]->poComboOutputType->currentText(), QString("Single-ended"));
    // An output without partner changes only its own page.
    vpo[5]->poComboOutputType->setCurrentIndex(vpo[5]->poComboOutputType->findText("Diff"));
    // The neighbour on the same card keeps its own type, and its tab stays usable.
    QCOMPARE(vpo[4]->poComboOutputType->currentText(), QString("SE+"));
    QCOMPARE(vpo[2]->poComboOutputType->currentText(), QString("Single-ended"));
    QVERIFY(poTabs->isTabEnabled(4));

    // A renamed output: its tab follows.
    QVX_DevAOChannel* poOut = vpo[3]->poGetChannel();
    poOut->vSetName("Probe B");
    // The slot is called by hand, in the role of whoever announces a rename. The tab is found
    // through the channel.
    poDlg->slChNameChanged(poOut);
    QCOMPARE(poTabs->tabText(3), QString("Probe B"));
}

void QVX_DlgSignalGeneratorTest::withoutGenerator()
{
    Generator oGen;
    QVX_Device* poDigitizer = oGen.poAddCard(0x074440, {}, 0);
    poDigitizer->m_wAOChannels = 0;
    // The dialog opens even though no card can generate, but with no tabs and its controls locked.
    Dialog* poDlg = oGen.poOpen();
    QCOMPARE(poDlg->findChild<QTabWidget*>("poTabWidget")->count(), 0);
    for (const char* pszName : {"poLabelBaseFrequency", "poClkComboSpinBoxBase", "poButtonStartStop",
                                "poPushButtonStoreSetup", "poPushButtonLoadSetup"})
        QVERIFY2(!poDlg->findChild<QWidget*>(pszName)->isEnabled(), pszName);
    QCOMPARE(poDlg->windowTitle(), QString("Easy Generator"));
}

void QVX_DlgSignalGeneratorTest::setupFiles_data()
{
    QTest::addColumn<QByteArray>("abFile");
    QTest::addColumn<DialogCheck>("fnCheck");
    // Captured by copy in the checks below, since this lambda is gone when they run. at() throws
    // for a page that does not exist.
    auto page = [](Dialog* po, int j) { return po->voGetPages().at(static_cast<size_t>(j)); };

    // Missing keys count as a key's default, not as "leave unchanged": pages 2 and 3 opened as
    // triangle and sawtooth but must now show a sine.
    QTest::newRow("keys for two of four pages")
        << QByteArray("[General]\nBaseFrequency=200000\nEnabled0=false\nWaveForm0=2\nEnabled1=true\n"
                      "WaveForm1=3\nSignalFrequency1=100000\n[WaveFormSetup1]\nAmplitude=700\n")
        << DialogCheck([page](Dialog* po) {
               for (int j : {2, 3}) {
                   Page* p = page(po, j);
                   // 25000 Hz is the file's base of 200000 / 8, the default fraction. The edge
                   // default is 1 here, while a freshly opened page starts with 2.
                   if (!p->bIsEnabled() || p->lGetWaveform() != 0 || p->poSpinBoxAmplitude->value() != 1000 ||
                       p->poClkComboSpinBox->dGetValue() != 25000.0 || p->poSpinBoxSamplesEdge->value() != 1)
                       return QString("page %1 lacks the defaults").arg(j);
               }
               return sExpect(!page(po, 0)->bIsEnabled() && page(po, 0)->lGetWaveform() == 2 &&
                                  page(po, 1)->lGetWaveform() == 3 && page(po, 1)->poSpinBoxAmplitude->value() == 700 &&
                                  page(po, 1)->poClkComboSpinBox->dGetValue() == 100000.0,
                              "pages 0 and 1 are not as the file says");
           });
    // 7 and -1 are outside the list, so pages 1 and 2 keep the rectangle and the triangle they
    // opened with.
    QTest::newRow("waveform 7 keeps the start waveform")
        << QByteArray("[General]\nBaseFrequency=100000\nWaveForm1=7\nWaveForm2=-1\n")
        << DialogCheck([page](Dialog* po) {
               return sExpect(page(po, 1)->lGetWaveform() == 1 && page(po, 2)->lGetWaveform() == 2 &&
                                  page(po, 1)->poGroupWaveformOptions->title() == "Rectangle options",
                              "a waveform changed");
           });
    // The base is cut to an eighth of the highest rate, 15625000, and the page's 5 Hz is lifted to
    // an eighth of that, 1953125. Filter 9 becomes the last of the two, and text in place of a
    // number gives the default. A value such as -1e30 has to be limited before it becomes an int,
    // as that conversion is undefined in C++ for numbers out of range.
    QTest::newRow("values beyond their boxes")
        << QByteArray("[General]\nBaseFrequency=1e12\nSignalFrequency0=5\nFilter0=9\n[WaveFormSetup0]\n"
                      "Amplitude=100000\nPhase=-900\nHighLevelRatio=250\nSamplesEdge=abc\nLevel=-1e30\n")
        << DialogCheck([page](Dialog* po) {
               Page* p = page(po, 0);
               const double dBase = po->findChild<QVX_ClockComboSpinBox*>("poClkComboSpinBoxBase")->dGetValue();
               return sExpect(p->poSpinBoxAmplitude->value() == 2000 && p->poSliderPhaseShift->value() == -180 &&
                                  p->poSpinBoxPhaseShift->value() == -180 &&
                                  p->poSpinBoxHighLevelRatioRect->value() == 99 &&
                                  p->poSpinBoxSamplesEdge->value() == 1 && p->poSpinBoxLevelLevel->value() == -2000 &&
                                  p->poComboBoxFilter->currentIndex() == 1 && dBase == 125000000.0 / 8 &&
                                  p->poClkComboSpinBox->dGetValue() == dBase / 8,
                              QString("not limited: amplitude %1, base %2")
                                  .arg(p->poSpinBoxAmplitude->value())
                                  .arg(dBase));
           });
    // Unknown values fall back to single-ended and to stop level 16. A type from a file applies to
    // its own pair only: page 2 as differential locks tab 3 but leaves tab 1 open, unlike a choice
    // made in the box.
    QTest::newRow("unknown output type and stop level")
        << QByteArray("[General]\nBaseFrequency=100000\nOutputType0=77\nStopLevel0=3\nOutputType2=4\n")
        << DialogCheck([page](Dialog* po) {
               return sExpect(page(po, 0)->eGetOutputType() == OUTPUT_SINGLE_ENDED &&
                                  page(po, 0)->lGetStopLevel() == 16 &&
                                  page(po, 2)->eGetOutputType() == OUTPUT_DIFFERENTIAL &&
                                  !po->findChild<QTabWidget*>("poTabWidget")->isTabEnabled(3) &&
                                  po->findChild<QTabWidget*>("poTabWidget")->isTabEnabled(1),
                              "output types or stop level wrong");
           });
    // Without the key the base is 0, and the page's frequency, a fraction of it, is 0 as well. The
    // file's other settings still apply.
    QTest::newRow("no base frequency")
        << QByteArray("[General]\nDigitalBits=true\n")
        << DialogCheck([page](Dialog* po) {
               const double dBase = po->findChild<QVX_ClockComboSpinBox*>("poClkComboSpinBoxBase")->dGetValue();
               return sExpect(dBase == 0.0 && page(po, 0)->poClkComboSpinBox->dGetValue() == 0.0 &&
                                  po->findChild<QCheckBox*>("poCheckBoxEnableDigitalBits")->isChecked(),
                              QString("base %1").arg(dBase));
           });
    QTest::newRow("not a settings file")
        << QByteArray("\x00\x01garbage\n[[[\n")
        << DialogCheck([page](Dialog* po) {
               // The defaults of every key: a sine, base 0.
               return sExpect(po->voGetPages().size() == 4 && page(po, 3)->bIsEnabled() &&
                                  page(po, 3)->lGetWaveform() == 0 && page(po, 3)->poSpinBoxAmplitude->value() == 1000 &&
                                  page(po, 3)->poClkComboSpinBox->dGetValue() == 0.0,
                              "the pages are not the defaults");
           });
}

void QVX_DlgSignalGeneratorTest::setupFiles()
{
    QFETCH(QByteArray, abFile);
    QFETCH(DialogCheck, fnCheck);
    Generator oGen;
    Output oOut;
    oOut.dwFilters = 2;
    oOut.dwFeatures |= 0x80;
    oGen.poAddCard(0x076641, {oOut, oOut, oOut, oOut}, 0);
    Dialog* poDlg = oGen.poOpen();
    const QString sPath = sScratch("table.qvxeas");
    QFile oFile(sPath);
    // Every row writes the same file, so it is truncated first. Closing it below flushes the bytes
    // before the dialog reads them.
    QVERIFY(oFile.open(QIODevice::WriteOnly | QIODevice::Truncate) && oFile.write(abFile) == abFile.size());
    oFile.close();
    QSignalSpy oStops(poDlg, &Dialog::sigStopHW);
    poDlg->vLoadSetup(sPath, false);
    const QString sFailure = fnCheck(poDlg);
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    // The title shows the file name without its folder.
    QCOMPARE(poDlg->windowTitle(), QString("Easy Generator[table.qvxeas]"));
    // Loading starts and stops nothing.
    QCOMPARE(oStops.count(), 0);
    // Loading only fills the pages; it must not generate data either.
    QVERIFY(poDlg->poGetDataThread()->roGetJobChannels().isEmpty());
}

void QVX_DlgSignalGeneratorTest::setupRoundTrip()
{
    Generator oGen;
    Output oOut;
    oOut.dwFilters = 3;
    oOut.dwFeatures |= 0x80;
    oGen.poAddCard(0x076641, {oOut, oOut, oOut, oOut}, 2);
    Dialog* poDlg = oGen.poOpen();
    // The base before the page's frequency, as the base would rescale it. 100000 is then a quarter
    // of 400000.
    vSetBase(poDlg, 400000.0);
    Page* p = poDlg->voGetPages().at(1);
    p->poClkComboSpinBox->slSetClockValue(100000.0);
    // Each setting of page 1 gets a value other than its start value, so a key that is lost on the
    // way shows up after loading.
    p->poWaveformList->setCurrentRow(3);
    p->poComboBoxFilter->setCurrentIndex(2);
    p->poComboStopLevel->setCurrentIndex(2);
    p->poSliderPhaseShift->setValue(-33);
    p->poSpinBoxAmplitude->setValue(1234);
    p->poSpinBoxOffset->setValue(-55);
    p->poSpinBoxHighLevelRatioRect->setValue(12);
    p->poSpinBoxRisingTriangle->setValue(88);
    p->poSpinBoxLevelLevel->setValue(-777);
    p->poSpinBoxSamplesEdge->setValue(17);
    p->poCheckBoxInvert->setChecked(true);
    vClickEnabled(poDlg->voGetPages().at(3));
    poDlg->findChild<QCheckBox*>("poCheckBoxEnableDigitalBits")->setChecked(true);
    // Set silently, so in this dialog tab 3 is not locked by it. After loading it has to be.
    poDlg->voGetPages().at(2)->vSetOutputType(OUTPUT_DOUBLE);

    const QString sFirst = sScratch("first.qvxeas");
    const QString sSecond = sScratch("second.qvxeas");
    QVERIFY(poDlg->vStoreSetup(sFirst));
    // Storing does not tie the dialog to the file; only loading puts a name into the title.
    QCOMPARE(poDlg->windowTitle(), QString("Easy Generator"));
    // Loaded into a dialog on the same cards: everything comes back.
    delete static_cast<QObject*>(poDlg);
    poDlg = oGen.poOpen();
    poDlg->vLoadSetup(sFirst, false);
    QCOMPARE(poDlg->windowTitle(), QString("Easy Generator[first.qvxeas]"));
    // The old page was deleted with its dialog, so the pointer has to be fetched again.
    p = poDlg->voGetPages().at(1);
    QCOMPARE(poDlg->findChild<QVX_ClockComboSpinBox*>("poClkComboSpinBoxBase")->dGetValue(), 400000.0);
    QVERIFY(poDlg->findChild<QCheckBox*>("poCheckBoxEnableDigitalBits")->isChecked());
    QCOMPARE(p->poClkComboSpinBox->dGetValue(), 100000.0);
    QCOMPARE(p->lGetWaveform(), 3);
    QCOMPARE(p->poGroupWaveformOptions->title(), QString("Sawtooth options"));
    QCOMPARE(p->poComboBoxFilter->currentIndex(), 2);
    // Entry 2 of the stop level box, stored and restored as its value 8.
    QCOMPARE(p->lGetStopLevel(), 8);
    QCOMPARE(p->poSpinBoxPhaseShift->value(), -33);
    QCOMPARE(p->poSpinBoxAmplitude->value(), 1234);
    QCOMPARE(p->poSpinBoxOffset->value(), -55);
    QCOMPARE(p->poSpinBoxHighLevelRatioRect->value(), 12);
    QCOMPARE(p->poSpinBoxRisingTriangle->value(), 88);
    QCOMPARE(p->poSpinBoxLevelLevel->value(), -777);
    QCOMPARE(p->poSpinBoxSamplesEdge->value(), 17);
    QVERIFY(p->poCheckBoxInvert->isChecked());
    QVERIFY(!poDlg->voGetPages().at(3)->bIsEnabled());
    QCOMPARE(poDlg->voGetPages().at(2)->eGetOutputType(), OUTPUT_DOUBLE);
    // Page 2 puts out on its partner as well, so the partner's tab is locked.
    QVERIFY(!poDlg->findChild<QTabWidget*>("poTabWidget")->isTabEnabled(3));
    QVERIFY(!poDlg->poGetStartButton()->isEnabled());  // three outputs on

    // Stored again: the same bytes.
    QVERIFY(poDlg->vStoreSetup(sSecond));
    // Equal bytes mean that nothing was rounded, limited or added between loading and storing.
    QCOMPARE(abRead(sSecond), abRead(sFirst));

    // An edit marks the title; a second load leaves one name.
    p->poSpinBoxAmplitude->setValue(1000);
    QCOMPARE(poDlg->windowTitle(), QString("Easy Generator[first.qvxeas]*"));
    p->poSpinBoxAmplitude->setValue(900);
    // A further edit must not add a second star.
    QCOMPARE(poDlg->windowTitle(), QString("Easy Generator[first.qvxeas]*"));
    poDlg->vLoadSetup(sSecond, false);
    poDlg->vLoadSetup(sSecond, false);
    QCOMPARE(poDlg->windowTitle(), QString("Easy Generator[second.qvxeas]"));

    // Python's own INI reader: the general part with "InUse", a group per
    // page. (The settings class orders the keys of a part by name, so
    // "InUse", written last, stands among them.)
    QProcess oPython;
    // Interpolation is off so that a percent sign is read as it stands, and optionxform=str keeps
    // the case of the keys, which configparser would otherwise lower.
    oPython.start("/usr/bin/python3",
                  {"-c",
                   "import configparser,sys\n"
                   "c=configparser.ConfigParser(interpolation=None)\n"
                   "c.optionxform=str\n"
                   "c.read(sys.argv[1])\n"
                   "g=c['General']\n"
                   "print(g['BaseFrequency'],g['DigitalBits'],g['Enabled3'],g['WaveForm1'],g['InUse'],"
                   "len(g),list(g.keys())[:2],c['WaveFormSetup1']['Amplitude'],"
                   "c['WaveFormSetup1']['Invert'],sorted(s for s in c.sections() if s.startswith('WaveFormSetup')))\n",
                   sFirst});
    QVERIFY(oPython.waitForFinished(60000));
    // 27 keys: BaseFrequency, DigitalBits and InUse, and for each of the 4 pages six more, for
    // enabling, waveform, frequency, filter, output type and stop level.
    QCOMPARE(QString::fromUtf8(oPython.readAllStandardOutput()).trimmed(),
             QString("400000 true false 3 false 27 ['BaseFrequency', 'DigitalBits'] 1234 true "
                     "['WaveFormSetup0', 'WaveFormSetup1', 'WaveFormSetup2', 'WaveFormSetup3']"));
}

void QVX_DlgSignalGeneratorTest::copySettings()
{
    Generator oGen;
    Output oPair;
    oPair.dwFeatures = 0x2 | 0x4 | 0x10;
    oGen.poAddCard(0x076641, {oPair, oPair, oPair, oPair}, 0);
    Dialog* poDlg = oGen.poOpen();
    auto* poTabs = poDlg->findChild<QTabWidget*>("poTabWidget");
    const std::vector<Page*>& vpo = poDlg->voGetPages();
    vpo[2]->poWaveformList->setCurrentRow(1);
    vpo[2]->poSpinBoxHighLevelRatioRect->setValue(30);
    vpo[2]->poSpinBoxAmplitude->setValue(444);
    poTabs->setCurrentIndex(2);
    // QTemporaryFile by default names its files after the application, followed by a dot and
    // random letters, which this pattern finds.
    const QStringList lsTemp{QCoreApplication::applicationName() + ".*"};
    // Taken before the click, so files already lying in the shared temporary folder do not matter.
    const QStringList lsBefore = QDir::temp().entryList(lsTemp, QDir::Files | QDir::Hidden);
    vpo[2]->poPushButtonCopySettings->click();
    // The keys went through a temporary file, which is gone again.
    QCOMPARE(QDir::temp().entryList(lsTemp, QDir::Files | QDir::Hidden), lsBefore);
    // Every page but the source. The option rows must follow the copied waveform too, not only the
    // list.
    for (int j : {0, 1, 3}) {
        QCOMPARE(vpo[size_t(j)]->lGetWaveform(), 1);
        QCOMPARE(vpo[size_t(j)]->poSpinBoxHighLevelRatioRect->value(), 30);
        QCOMPARE(vpo[size_t(j)]->poSpinBoxAmplitude->value(), 444);
        QCOMPARE(vpo[size_t(j)]->poGroupWaveformOptions->title(), QString("Rectangle options"));
    }
    // With differential pairs only the even pages take the settings over.
    vpo[0]->poComboOutputType->setCurrentIndex(vpo[0]->poComboOutputType->findText("Differential"));
    poTabs->setCurrentIndex(0);
    vpo[0]->poSpinBoxAmplitude->setValue(555);
    vpo[0]->poPushButtonCopySettings->click();
    // Page 2 is even and takes the 555. Pages 1 and 3 are locked as partners and keep 444 from the
    // first copy.
    QCOMPARE(vpo[2]->poSpinBoxAmplitude->value(), 555);
    QCOMPARE(vpo[1]->poSpinBoxAmplitude->value(), 444);
    QCOMPARE(vpo[3]->poSpinBoxAmplitude->value(), 444);
}

void QVX_DlgSignalGeneratorTest::storeFails()
{
    Generator oGen;
    oGen.poAddCard(0x076621, {Output(), Output()}, 0);
    Dialog* poDlg = oGen.poOpen();
    // A file where the folder should be: the write cannot succeed.
    const QString sBlocker = sScratch("blocker");
    QFile oBlocker(sBlocker);
    // Opening for writing creates the file. A path that goes through a regular file cannot be
    // opened on any run, whoever runs the test.
    QVERIFY(oBlocker.open(QIODevice::WriteOnly));
    oBlocker.close();
    const QString sPath = sBlocker + "/setup.qvxeas";
    QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    // A failed write is reported twice, by the return value and by a box that names the path.
    QVERIFY(!poDlg->vStoreSetup(sPath));
    QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
    QCOMPARE(oBox.eGetIcon(), QMessageBox::Critical);
    QVERIFY2(oBox.sGetText().contains(sPath), qPrintable(oBox.sGetText()));
}

// The store and load buttons through their file choosers: a name typed
// without the extension is stored with it, so the load chooser lists it.
void QVX_DlgSignalGeneratorTest::setupButtons()
{
    Generator oGen;
    oGen.poAddCard(0x076621, {Output(), Output()}, 0);
    Dialog* poDlg = oGen.poOpen();
    poDlg->voGetPages().at(1)->poSpinBoxAmplitude->setValue(432);
    const QString sTyped = sScratch("typed");
    // Left from an earlier run, either would make the chooser ask first.
    QFile::remove(sTyped);
    QFile::remove(sTyped + ".qvxeas");
    {
        // The inner block ends this answerer before the next one is set up, so that each chooser
        // has exactly one.
        QVX_DialogAnswerer oChooser("QFileDialog", QVX_DialogAnswerer::actSelectFile(sTyped));
        QTest::mouseClick(poDlg->findChild<QPushButton*>("poPushButtonStoreSetup"), Qt::LeftButton);
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    }
    // The extension is added to the typed name, not written as a second file beside it.
    QVERIFY(!QFileInfo::exists(sTyped));
    QVERIFY(QFileInfo::exists(sTyped + ".qvxeas"));
    // Moves the amplitude away from the stored 432, so that only a real load can bring it back.
    poDlg->voGetPages().at(1)->poSpinBoxAmplitude->setValue(1000);
    {
        QVX_DialogAnswerer oChooser("QFileDialog", QVX_DialogAnswerer::actSelectFile(sTyped + ".qvxeas"));
        QTest::mouseClick(poDlg->findChild<QPushButton*>("poPushButtonLoadSetup"), Qt::LeftButton);
        QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
    }
    QCOMPARE(poDlg->windowTitle(), QString("Easy Generator[typed.qvxeas]"));
    QCOMPARE(poDlg->voGetPages().at(1)->poSpinBoxAmplitude->value(), 432);
}

// Widgets need a QApplication, which this macro creates because QtWidgets is in use. The .moc file
// is included because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(QVX_DlgSignalGeneratorTest)
#include "qvxdlgsignalgenerator_test.moc"
