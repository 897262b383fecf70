// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/storage/qvx_dlgenginecallback.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

#include "settings/qvx_file.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "widgets/spinboxes/qvx_prefixspinbox.h"

namespace {

// One entry of a drop-down list. The text is a source string that poMakeChoice looks up for
// translation at run time; the value becomes the item data, by which vSelect finds the entry and
// dwSelected reads it back.
struct Choice {
    const char* pszText;
    uint32_t dwValue;
};

// Builds a list in the order given. Qt makes the first item added to an empty list the current
// one, so a list starts on its first entry unless the caller moves it.
QComboBox* poMakeChoice(QWidget* poParent, const char* pszName, std::initializer_list<Choice> aoChoices)
{
    auto* poCombo = new QComboBox(poParent);
    poCombo->setObjectName(QLatin1String(pszName));
    // The order matters: vBuildForm picks two defaults by position, index 1 for the resolution
    // ("12 Bit") and index 4 for the FFT unit ("dBFS"). An entry inserted ahead of these shifts
    // the default.
    for (const Choice& roChoice : aoChoices)
        poCombo->addItem(QCoreApplication::translate("QVX_DlgEngineCallback", roChoice.pszText), roChoice.dwValue);
    return poCombo;
}

// 2^32, one more than 32 bits can hold, so the largest count needs both halves of the split form:
// vSplit turns it into high 1, low 0.
constexpr int64_t kMaxCount = 4294967296LL;
// Rate limits in Hz, 1 kHz to 100 GHz. They serve both the entry's range and the clamps in
// vSetRate and qwRate, so the three stay consistent.
constexpr double kMinRate = 1000.0;
constexpr double kMaxRate = 1e11;
constexpr double kMaxLevel = 999999999.0;

// llMin decides whether "automatic" can be expressed as -1: the posttrigger entry passes -1, the
// length, segment and trigger position entries pass 0.
QVX_MemComboSpinBox* poMakeCount(QWidget* poParent, const char* pszName, int64_t llMin, int64_t llValue)
{
    auto* poCount = new QVX_MemComboSpinBox(poParent);
    poCount->setObjectName(QLatin1String(pszName));
    poCount->setMemRange(llMin, kMaxCount, 1);
    poCount->slSetSampleValue(llValue);
    return poCount;
}

// Levels are edited in volts, while the parameter block and the saved settings hold millivolts.
// This range is far wider than a 32-bit millivolt value, which ends near 2147483 V, so
// lToMillivolts has to saturate.
QVX_PrefixSpinBox* poMakeLevel(QWidget* poParent, const char* pszName)
{
    auto* poLevel = new QVX_PrefixSpinBox(poParent);
    poLevel->setObjectName(QLatin1String(pszName));
    poLevel->dMin = -kMaxLevel;
    poLevel->dMax = kMaxLevel;
    poLevel->setUnit(QStringLiteral("V"));
    return poLevel;
}

// A count held to the entry's range, shown and signalled.
void vSetCount(QVX_MemComboSpinBox* poCount, int64_t llValue)
{
    // A count of -1 from llJoin stays -1 in the posttrigger entry, whose minimum is -1, but
    // becomes 0 in the entries whose minimum is 0.
    poCount->slSetSampleValue(std::clamp(llValue, poCount->llGetMinimum(), poCount->llGetMaximum()));
}

// Clamps on reading too, so that callers get a count inside the entry's own range whatever the
// widget reports.
int64_t llCount(const QVX_MemComboSpinBox* poCount)
{
    return std::clamp(poCount->llGetValue(), poCount->llGetMinimum(), poCount->llGetMaximum());
}

// A rate of 0, as in a parameter block not filled in, shows as 1000 Hz, and 5e11 shows as 1e11.
// The test is written so that a NaN fails it and also ends at the minimum.
void vSetRate(QVX_ClockComboSpinBox* poRate, double dHz)
{
    poRate->slSetClockValue(dHz >= kMinRate ? std::min(dHz, kMaxRate) : kMinRate);
}

// Whole Hz, the fraction cut off.
uint64_t qwRate(const QVX_ClockComboSpinBox* poRate)
{
    const double d = poRate->dGetValue();
    // The checks come before the cast because converting a negative, NaN or too large double to an
    // unsigned integer is undefined. 48000.7 gives 48000; zero and below give 0.
    return d > 0.0 ? static_cast<uint64_t>(std::min(d, kMaxRate)) : 0u;
}

// The range starts at 0 and so does a new spin box, which is why the channel counts are 0 until a
// setter or the user changes them.
QSpinBox* poMakeSpin(QWidget* poParent, const char* pszName, int iMax)
{
    auto* poSpin = new QSpinBox(poParent);
    poSpin->setObjectName(QLatin1String(pszName));
    poSpin->setRange(0, iMax);
    return poSpin;
}

// Selects the entry with the item value; a value missing from the list
// leaves the choice without selection.
void vSelect(QComboBox* poCombo, uint32_t dwValue)
{
    // findData gives -1 for a missing value and the first match for a duplicate. The change emits
    // currentIndexChanged, so selecting a resolution from code also runs slUpdateMaxADC once the
    // constructor has connected it.
    poCombo->setCurrentIndex(poCombo->findData(dwValue));
}

// 0 stands for "nothing selected". That is unambiguous because no list in this dialog has an entry
// with the value 0, so a new entry must not use it.
uint32_t dwSelected(const QComboBox* poCombo)
{
    return poCombo->currentIndex() < 0 ? 0 : poCombo->currentData().toUInt();
}

// A 64-bit count from its two halves, read as signed: all bits set is -1
// ("Auto"), never a count beyond the range.
int64_t llJoin(uint32_t dwHigh, uint32_t dwLow)
{
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 0 give 4294967296; two halves of 0xFFFFFFFF give -1.
    return static_cast<int64_t>((static_cast<uint64_t>(dwHigh) << 32) | dwLow);
}

// -1 (automatic post-trigger) travels as all bits set.
void vSplit(int64_t llValue, uint32_t* pdwHigh, uint32_t* pdwLow)
{
    // Going through unsigned makes the split the exact inverse of llJoin: -1 becomes 0xFFFFFFFF
    // twice, 512000 becomes 0 and 512000.
    const uint64_t qw = static_cast<uint64_t>(llValue);
    *pdwHigh = static_cast<uint32_t>(qw >> 32);
    *pdwLow = static_cast<uint32_t>(qw);
}

// Volts to whole millivolts, truncated toward zero and kept in range.
int32_t lToMillivolts(double dVolts)
{
    // 2.5 V gives 2500 and 0.0004 V gives 0. The limits are compared while the value is still a
    // double, because a cast of an out-of-range double is undefined.
    const double dMillivolts = std::trunc(dVolts * 1000.0);
    if (dMillivolts >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (dMillivolts <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(dMillivolts);
}

// Columns of an ASCII line that hold no channel, per value-column type; -1
// for a type that is none of the four.
int lNonChannelColumns(uint32_t dwType)
{
    // The cases are the item values of poComboBoxASCIIValue: "Y" has no extra column, "X & Y" and
    // "Index & Y" have one, "Index & X & Y" has two. A new entry there needs a case here, or the
    // channel count stops following it.
    switch (dwType) {
    case 0x1: return 0;
    case 0x2: return 1;
    case 0x4: return 1;
    case 0x8: return 2;
    default: return -1;
    }
}

// The last accepted import of this program run; never stored on disk.
struct LastImportSettings
{
    // False until the first OK. It gates both the restore button and slRestoreLastSettings, so the
    // zeros below are not taken for real settings.
    bool bValid = false;
    // The counts of the group that was not checked are saved as 0, which lets a restore check the
    // right group again.
    uint32_t dwAnalog = 0, dwDigital = 0, dwFFT = 0;
    uint32_t dwResolution = 0;
    // Sample counts as llCount returns them; llPost may be -1 for automatic.
    int64_t llLength = 0, llPost = 0, llTrigDelay = 0, llSegment = 0;
    uint64_t qwSamplerate = 0;
    // Whole millivolts; the restore divides by 1000 to get volts.
    int32_t lMax = 0, lMin = 0;
    uint32_t dwCoding = 0, dwASCIISetup = 0, dwMaxADC = 0, dwLineSkip = 0, dwColumnSkip = 0, dwSorting = 0;
};
// Shared by every instance of the dialog: slAccept replaces it, slRestoreLastSettings reads it and
// vForgetLastSettings resets it. There is no lock, so it must stay on the GUI thread.
LastImportSettings g_oLast;

}  // namespace

// Builds the widgets first and connects them afterwards, so that setting defaults runs no slot on
// a half-built form. With bNoTimeBasedCounts set, m_bValidate is false: slEnableOk is not
// connected and OK stays enabled from the start.
QVX_DlgEngineCallback::QVX_DlgEngineCallback(const QString& sFileName, bool bNoTimeBasedCounts, bool bAutoLength,
                                             QWidget* poParent)
    : QVX_Dialog(poParent), m_bValidate(!bNoTimeBasedCounts)
{
    setObjectName(QStringLiteral("QVX_DlgEngineCallback"));
    setWindowTitle(tr("Basic file setup"));
    auto* poMainLayout = new QVBoxLayout(this);

    poGroupBoxFilename = new QGroupBox(tr("File name"), this);
    poGroupBoxFilename->setObjectName(QStringLiteral("poGroupBoxFilename"));
    auto* poFileLayout = new QVBoxLayout(poGroupBoxFilename);
    // The path comes from outside: never taken as markup.
    poLabelFilename = new QLabel(poGroupBoxFilename);
    poLabelFilename->setObjectName(QStringLiteral("poLabelFilename"));
    poLabelFilename->setTextFormat(Qt::PlainText);
    poLabelFilename->setText(sFileName);
    poFileLayout->addWidget(poLabelFilename);
    poMainLayout->addWidget(poGroupBoxFilename);

    poScrollArea = new QScrollArea(this);
    poScrollArea->setObjectName(QStringLiteral("poScrollArea"));
    poScrollArea->setWidgetResizable(true);
    poMainLayout->addWidget(poScrollArea);
    // Creates the group boxes and entries that the hide() and connect() calls below dereference,
    // so it has to run before them.
    vBuildForm(bAutoLength);

    auto* poButtonRow = new QHBoxLayout();
    poPushButtonRestoreLastSettings = new QPushButton(tr("Restore last setup"), this);
    poPushButtonRestoreLastSettings->setObjectName(QStringLiteral("poPushButtonRestoreLastSettings"));
    poPushButtonRestoreLastSettings->setToolTip(tr("Restore settings from last import of this session."));
    // Push buttons in a dialog are auto-default by default; without this, Enter could trigger the
    // restore instead of OK.
    poPushButtonRestoreLastSettings->setAutoDefault(false);
    poButtonRow->addWidget(poPushButtonRestoreLastSettings);
    poButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    poButtonBox->setObjectName(QStringLiteral("poButtonBox"));
    poButtonRow->addWidget(poButtonBox);
    poMainLayout->addLayout(poButtonRow);

    // Both groups start hidden. A vShowNum… call with true brings its group back, so a group with
    // no requested count does not appear.
    poGroupBoxTimeBasedChannels->hide();
    poGroupBoxFrequencyBasedChannels->hide();

    // clicked comes from the user only, not from setChecked, so the two groups can switch each
    // other without a loop. Slots run in connection order: slUpdateChannelGroups must settle both
    // check marks before slUpdateTypeDependingEntries reads the time group's state.
    for (QGroupBox* poGroup : {poGroupBoxTimeBasedChannels, poGroupBoxFrequencyBasedChannels}) {
        connect(poGroup, &QGroupBox::clicked, this, &QVX_DlgEngineCallback::slUpdateChannelGroups);
        connect(poGroup, &QGroupBox::clicked, this, &QVX_DlgEngineCallback::slUpdateTypeDependingEntries);
    }
    connect(poButtonBox, &QDialogButtonBox::accepted, this, &QVX_DlgEngineCallback::slAccept);
    connect(poButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // currentIndexChanged also fires for changes made by code, so a preset or restored resolution
    // rewrites the Max ADC value. Code that sets both must set the resolution first.
    connect(poComboBoxResolution, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QVX_DlgEngineCallback::slUpdateMaxADC);
    // activated fires for the user's choice only. With currentIndexChanged, loading a setup
    // through vSetASCIISetup would also shift the channel count just loaded.
    connect(poComboBoxASCIIValue, QOverload<int>::of(&QComboBox::activated), this,
            &QVX_DlgEngineCallback::slUpdateNumAnalogChannels);
    connect(poPushButtonRestoreLastSettings, &QPushButton::clicked, this,
            &QVX_DlgEngineCallback::slRestoreLastSettings);
    // Each input that slEnableOk reads is connected here; a new condition there needs its signal
    // added, or OK keeps a stale state until another entry changes.
    if (m_bValidate) {
        for (QSpinBox* poCount : {poSpinBoxAnalogChannels, poSpinBoxDigitalChannels, poSpinBoxFFTChannels})
            connect(poCount, QOverload<int>::of(&QSpinBox::valueChanged), this, &QVX_DlgEngineCallback::slEnableOk);
        for (QVX_PrefixSpinBox* poLevel : {poPrefixSpinBoxLevelMax, poPrefixSpinBoxLevelMin})
            connect(poLevel, &QVX_PrefixSpinBox::sigValueChanged, this, &QVX_DlgEngineCallback::slEnableOk);
        for (QComboBox* poChoice : {poComboBoxResolution, poComboBoxCoding, poComboBoxSorting})
            connect(poChoice, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                    &QVX_DlgEngineCallback::slEnableOk);
        connect(poClkComboSpinBoxSamplerate, &QVX_ClockComboSpinBox::sigClockValueChanged, this,
                &QVX_DlgEngineCallback::slEnableOk);
    }
    poPushButtonRestoreLastSettings->setEnabled(g_oLast.bValid);
    // Remembers the type the list starts on ("Y"), the starting point for the first column
    // correction in slUpdateNumAnalogChannels.
    m_dwValueType = dwSelected(poComboBoxASCIIValue);
    sHelpDocument = QStringLiteral("enginecallback.html");
    if (m_bValidate) {
        slUpdateTypeDependingEntries();
        // The three channel counts are still 0, so there is nothing to import yet. The first
        // change of a connected entry makes slEnableOk decide anew.
        poButtonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    }
}

// Fills one content widget and hands it to the scroll area at the end. Rows that are shown, hidden
// or locked one by one go into poFormLayout, because vShowEntry and vEnableEntry look up the label
// there.
void QVX_DlgEngineCallback::vBuildForm(bool bAutoLength)
{
    auto* poContent = new QWidget(poScrollArea);
    auto* poLayout = new QVBoxLayout(poContent);

    poGroupBoxTimeBasedChannels = new QGroupBox(tr("Time based channels"), poContent);
    poGroupBoxTimeBasedChannels->setObjectName(QStringLiteral("poGroupBoxTimeBasedChannels"));
    // The two checkable groups act as an either-or choice, time based at the start. An unchecked
    // QGroupBox disables its children, so the counts of the other group cannot be edited.
    poGroupBoxTimeBasedChannels->setCheckable(true);
    poGroupBoxTimeBasedChannels->setChecked(true);
    auto* poTimeLayout = new QFormLayout(poGroupBoxTimeBasedChannels);
    // The maxima of the channel entries (256, 64 and 99) are repeated as clamps in the vSetNum…
    // methods; change them together.
    poSpinBoxAnalogChannels = poMakeSpin(poGroupBoxTimeBasedChannels, "poSpinBoxAnalogChannels", 256);
    poSpinBoxAnalogChannels->setToolTip(tr("Number of analog channels in file"));
    poSpinBoxDigitalChannels = poMakeSpin(poGroupBoxTimeBasedChannels, "poSpinBoxDigitalChannels", 64);
    poSpinBoxDigitalChannels->setToolTip(tr("Number of digital channels in file"));
    // These labels are kept as members because their rows lie in another layout, where a lookup
    // through poFormLayout does not find them.
    m_poLabelAnalogChannels = new QLabel(tr("Number of analog channels"), poGroupBoxTimeBasedChannels);
    m_poLabelDigitalChannels = new QLabel(tr("Number of digital channels"), poGroupBoxTimeBasedChannels);
    poTimeLayout->addRow(m_poLabelAnalogChannels, poSpinBoxAnalogChannels);
    poTimeLayout->addRow(m_poLabelDigitalChannels, poSpinBoxDigitalChannels);
    poLayout->addWidget(poGroupBoxTimeBasedChannels);

    poGroupBoxFrequencyBasedChannels = new QGroupBox(tr("Frequency based channels"), poContent);
    poGroupBoxFrequencyBasedChannels->setObjectName(QStringLiteral("poGroupBoxFrequencyBasedChannels"));
    poGroupBoxFrequencyBasedChannels->setCheckable(true);
    poGroupBoxFrequencyBasedChannels->setChecked(false);
    auto* poFFTLayout = new QFormLayout(poGroupBoxFrequencyBasedChannels);
    poSpinBoxFFTChannels = poMakeSpin(poGroupBoxFrequencyBasedChannels, "poSpinBoxFFTChannels", 99);
    poSpinBoxFFTChannels->setToolTip(tr("Number of frequency based (FFT) channels in file"));
    m_poLabelFFTChannels = new QLabel(tr("Number of FFT channels"), poGroupBoxFrequencyBasedChannels);
    poFFTLayout->addRow(m_poLabelFFTChannels, poSpinBoxFFTChannels);
    poLayout->addWidget(poGroupBoxFrequencyBasedChannels);

    poFormLayout = new QFormLayout();
    poFormLayout->setObjectName(QStringLiteral("poFormLayout"));
    poComboSpinBoxLength = poMakeCount(poContent, "poComboSpinBoxLength", 0, bAutoLength ? 0 : 1048576);
    poComboSpinBoxLength->setToolTip(tr("Length of signal in samples"));
    poComboSpinBoxSegment = poMakeCount(poContent, "poComboSpinBoxSegment", 0, 512000);
    poComboSpinBoxSegment->setToolTip(
        tr("Setting Segment Size to anything other than zero will make the signal a segmented signal, like it was "
           "generated in Multiple Recording mode"));
    poComboSpinBoxPost = poMakeCount(poContent, "poComboSpinBoxPost", -1, bAutoLength ? -1 : 512000);
    poComboSpinBoxPost->setToolTip(
        tr("Number of samples after the trigger event. If Segment Size is not zero, it is the number of samples "
           "after trigger in each segment."));
    poComboSpinBoxTrigDelay = poMakeCount(poContent, "poComboSpinBoxTrigDelay", 0, 0);
    // 0 is the length entry's minimum and -1 the posttrigger entry's, so both special values pass
    // the clamps of vSetCount and llCount unchanged.
    if (bAutoLength) {
        // The counts travel as 0 and -1 and read "Auto".
        poComboSpinBoxLength->oSampleTexts.insert(0, QStringLiteral("Auto"));
        poComboSpinBoxLength->rebuildPresetList();
        poComboSpinBoxLength->slSetSampleValue(0);
        poComboSpinBoxPost->oSampleTexts.insert(-1, QStringLiteral("Auto"));
        poComboSpinBoxPost->rebuildPresetList();
        poComboSpinBoxPost->slSetSampleValue(-1);
    }
    poClkComboSpinBoxSamplerate = new QVX_ClockComboSpinBox(poContent);
    poClkComboSpinBoxSamplerate->setObjectName(QStringLiteral("poClkComboSpinBoxSamplerate"));
    poClkComboSpinBoxSamplerate->setClockRange(kMinRate, kMaxRate);
    poClkComboSpinBoxSamplerate->slSetClockValue(1000000.0);
    poClkComboSpinBoxSamplerate->setToolTip(tr("Samplerate in Hz"));
    // "Custom" carries the same item value as "16 Bit", so the importer receives 16 for both. The
    // difference lies in the Max ADC value, which the user may edit under "Custom".
    poComboBoxResolution = poMakeChoice(poContent, "poComboBoxResolution",
                                        {{"8 Bit", 8}, {"12 Bit", 12}, {"14 Bit", 14}, {"15 Bit", 15},
                                         {"16 Bit", 16}, {"32 Bit", 32}, {"Custom", 16}});
    // No slot is connected yet. Were it connected, slUpdateMaxADC would run here and use
    // poSpinBoxMaxADCValue, which the next statement creates.
    poComboBoxResolution->setCurrentIndex(1);
    poComboBoxResolution->setToolTip(tr("Resolution of the values in bit"));
    // Goes up to the largest 32-bit signed value because slUpdateMaxADC enters exactly that for
    // "32 Bit".
    poSpinBoxMaxADCValue = poMakeSpin(poContent, "poSpinBoxMaxADCValue", std::numeric_limits<int32_t>::max());
    poSpinBoxMaxADCValue->setToolTip(tr("Maximum value that a signal can reach"));
    poComboBoxCoding = poMakeChoice(poContent, "poComboBoxCoding", {{"Two's complement", 1}, {"Offset Binary", 2}});
    poComboBoxCoding->setToolTip(tr("Defines the used coding of raw data."));
    poComboBoxSorting = poMakeChoice(poContent, "poComboBoxSorting",
                                     {{"Alternating (0, 2, 1, 3)", 1}, {"Linear (0, 1, 2, 3)", 2}});
    poPrefixSpinBoxLevelMax = poMakeLevel(poContent, "poPrefixSpinBoxLevelMax");
    poPrefixSpinBoxLevelMin = poMakeLevel(poContent, "poPrefixSpinBoxLevelMin");
    poComboBoxFFTUnit = poMakeChoice(poContent, "poComboBoxFFTUnit",
                                     {{"Voltage", 1}, {"dBuV", 2}, {"dBm", 3}, {"dBc", 4}, {"dBFS", 5}});
    poComboBoxFFTUnit->setCurrentIndex(4);

    poFormLayout->addRow(tr("Length"), poComboSpinBoxLength);
    poFormLayout->addRow(tr("Segment Size"), poComboSpinBoxSegment);
    poFormLayout->addRow(tr("Posttrigger"), poComboSpinBoxPost);
    poFormLayout->addRow(tr("Trigger Position"), poComboSpinBoxTrigDelay);
    poFormLayout->addRow(tr("Samplerate"), poClkComboSpinBoxSamplerate);
    poFormLayout->addRow(tr("Resolution"), poComboBoxResolution);
    poFormLayout->addRow(tr("Max ADC Value"), poSpinBoxMaxADCValue);
    poFormLayout->addRow(tr("Data coding"), poComboBoxCoding);
    poFormLayout->addRow(tr("Channel sorting"), poComboBoxSorting);
    poFormLayout->addRow(tr("Max"), poPrefixSpinBoxLevelMax);
    poFormLayout->addRow(tr("Min"), poPrefixSpinBoxLevelMin);
    poFormLayout->addRow(tr("FFT unit"), poComboBoxFFTUnit);
    // Has to follow the addRow calls: before that the layout knows no label for the entry, and the
    // label would stay enabled beside a locked field.
    vEnableEntry(poSpinBoxMaxADCValue, false);
    poLayout->addLayout(poFormLayout);

    poGroupBoxASCII = new QGroupBox(tr("ASCII settings"), poContent);
    poGroupBoxASCII->setObjectName(QStringLiteral("poGroupBoxASCII"));
    auto* poAsciiLayout = new QFormLayout(poGroupBoxASCII);
    // Each of the four ASCII lists uses its own bits of one setup word: values in 0xF, columns in
    // 0xFF00, format in 0xFF0000, newline in 0xF000000. The parts can thus be joined by OR and
    // taken apart by mask; a new item value must stay inside its mask.
    poComboBoxASCIIValue = poMakeChoice(poGroupBoxASCII, "poComboBoxASCIIValue",
                                        {{"Y", 0x1}, {"X & Y", 0x2}, {"Index & Y", 0x4}, {"Index & X & Y", 0x8}});
    poComboBoxASCIIValue->setToolTip(tr("Defines the different column types in file."));
    poComboBoxASCIIColumn = poMakeChoice(poGroupBoxASCII, "poComboBoxASCIIColumn",
                                         {{"Separated by spaces", 0x200},
                                          {"Separated by tabs", 0x400},
                                          {"Separated by comma", 0x800},
                                          {"Separated by semicolon", 0x1000},
                                          {"Separated by colon", 0x2000}});
    poComboBoxASCIIColumn->setToolTip(tr("Character(s) that separate the columns"));
    poComboBoxASCIIFormat = poMakeChoice(poGroupBoxASCII, "poComboBoxASCIIFormat",
                                         {{"12.34 (dot)", 0x10000},
                                          {"12,34 (comma)", 0x20000},
                                          {"Signed int", 0x40000},
                                          {"0x123 (hex)", 0x100000},
                                          {"1.234e01 (scientific)", 0x200000},
                                          {"01001101 (bin)", 0x400000},
                                          {"01234567 (oct)", 0x800000}});
    poComboBoxASCIIFormat->setToolTip(tr("Format of the values"));
    poComboBoxASCIINewline = poMakeChoice(poGroupBoxASCII, "poComboBoxASCIINewline",
                                          {{"Line feed (\\n)", 0x1000000},
                                           {"Carriage return (\\r)", 0x2000000},
                                           {"Carriage return and line feed(\\r\\n)", 0x4000000}});
    poComboBoxASCIINewline->setToolTip(tr("Character that separates the lines in the file."));
    poSpinBoxASCIILineSkip = poMakeSpin(poGroupBoxASCII, "poSpinBoxASCIILineSkip", 99);
    poSpinBoxASCIILineSkip->setToolTip(tr("Number of lines at the beginning of file that should be skipped."));
    poSpinBoxASCIIColumnSkip = poMakeSpin(poGroupBoxASCII, "poSpinBoxASCIIColumnSkip", 99);
    poAsciiLayout->addRow(tr("Values"), poComboBoxASCIIValue);
    poAsciiLayout->addRow(tr("Columns"), poComboBoxASCIIColumn);
    poAsciiLayout->addRow(tr("Format"), poComboBoxASCIIFormat);
    poAsciiLayout->addRow(tr("Newline"), poComboBoxASCIINewline);
    poAsciiLayout->addRow(tr("Skip lines"), poSpinBoxASCIILineSkip);
    poAsciiLayout->addRow(tr("Skip columns"), poSpinBoxASCIIColumnSkip);
    poLayout->addWidget(poGroupBoxASCII);

    poGroupBoxFlags = new QGroupBox(tr("Flags"), poContent);
    poGroupBoxFlags->setObjectName(QStringLiteral("poGroupBoxFlags"));
    auto* poFlagsLayout = new QVBoxLayout(poGroupBoxFlags);
    poCheckBoxClip = new QCheckBox(tr("Clip Y values if MaxADCValue is exceeded"), poGroupBoxFlags);
    poCheckBoxClip->setObjectName(QStringLiteral("poCheckBoxClip"));
    poFlagsLayout->addWidget(poCheckBoxClip);
    poLayout->addWidget(poGroupBoxFlags);

    // The scroll area takes ownership of the filled widget, and showEvent gets it back through
    // widget().
    poScrollArea->setWidget(poContent);
}

// The width is computed here and not in the constructor because the caller hides rows only after
// construction, and hidden rows do not count in the size hint.
void QVX_DlgEngineCallback::showEvent(QShowEvent* poEvent)
{
    // The form scrolls up and down only: the scroll area is as wide as the
    // rows the caller left shown, with room for the vertical scroll bar, so
    // no horizontal bar hides the entries' arrows.
    if (QWidget* poContent = poScrollArea->widget()) {
        const int lBar = poScrollArea->verticalScrollBar()->sizeHint().width();
        // The frame is counted twice, for the left and the right edge.
        poScrollArea->setMinimumWidth(poContent->sizeHint().width() + lBar + 2 * poScrollArea->frameWidth());
    }
    QVX_Dialog::showEvent(poEvent);
}

// Hiding the analog row does not hide the group, since the digital row may still need it; the
// group is only ever shown from here.
void QVX_DlgEngineCallback::vShowNumAnalogChannels(bool bShow)
{
    m_poLabelAnalogChannels->setVisible(bShow);
    poSpinBoxAnalogChannels->setVisible(bShow);
    if (bShow)
        poGroupBoxTimeBasedChannels->show();
}

// Shares its group with the analog row, so the order of the two calls does not matter.
void QVX_DlgEngineCallback::vShowNumDigitalChannels(bool bShow)
{
    m_poLabelDigitalChannels->setVisible(bShow);
    poSpinBoxDigitalChannels->setVisible(bShow);
    if (bShow)
        poGroupBoxTimeBasedChannels->show();
}

void QVX_DlgEngineCallback::vShowNumFFTChannels(bool bShow)
{
    m_poLabelFFTChannels->setVisible(bShow);
    poSpinBoxFFTChannels->setVisible(bShow);
    if (bShow)
        poGroupBoxFrequencyBasedChannels->show();
}

// A null entry is ignored. The label is hidden along with the field, otherwise the row would leave
// its text behind.
void QVX_DlgEngineCallback::vShowEntry(QWidget* poEntry, bool bShow)
{
    if (!poEntry)
        return;
    poEntry->setVisible(bShow);
    if (QWidget* poLabel = poFormLayout->labelForField(poEntry))
        poLabel->setVisible(bShow);
}

// A count above 0 also makes the time group the checked one; 0 leaves the choice alone. When
// counts of both kinds are set, the last call with a nonzero count wins: 2 analog and then 1 FFT
// channel leaves the frequency group checked.
void QVX_DlgEngineCallback::vSetNumAnalogChannels(uint32_t dwCount)
{
    // Limited while still unsigned, so that a huge count cannot turn negative in the cast to int.
    poSpinBoxAnalogChannels->setValue(static_cast<int>(qMin<uint32_t>(dwCount, 256)));
    if (dwCount != 0) {
        poGroupBoxTimeBasedChannels->setChecked(true);
        poGroupBoxFrequencyBasedChannels->setChecked(false);
        // setChecked emits no clicked signal, so the dependent entries have to be updated by hand.
        slUpdateTypeDependingEntries();
    }
}

void QVX_DlgEngineCallback::vSetNumDigitalChannels(uint32_t dwCount)
{
    poSpinBoxDigitalChannels->setValue(static_cast<int>(qMin<uint32_t>(dwCount, 64)));
    if (dwCount != 0) {
        poGroupBoxTimeBasedChannels->setChecked(true);
        poGroupBoxFrequencyBasedChannels->setChecked(false);
        slUpdateTypeDependingEntries();
    }
}

// The counterpart for the frequency group. Callers run it after the two time based setters, so a
// nonzero FFT count takes precedence.
void QVX_DlgEngineCallback::vSetNumFFTChannels(uint32_t dwCount)
{
    poSpinBoxFFTChannels->setValue(static_cast<int>(qMin<uint32_t>(dwCount, 99)));
    if (dwCount != 0) {
        poGroupBoxFrequencyBasedChannels->setChecked(true);
        poGroupBoxTimeBasedChannels->setChecked(false);
        slUpdateTypeDependingEntries();
    }
}

void QVX_DlgEngineCallback::vSetASCIISetup(uint32_t dwSetup)
{
    // The reader leaves the values part 0 when it found no leading index or
    // x column, and reads 0 as value columns only: that is "Y".
    const uint32_t dwValues = (dwSetup & 0xF) ? (dwSetup & 0xF) : 0x1;
    // 0x1010201, for example, splits into 0x1 ("Y"), 0x200 (spaces), 0x10000 (dot) and 0x1000000
    // (line feed). A part that matches no entry leaves its list without selection and reads back
    // as 0.
    vSelect(poComboBoxASCIIValue, dwValues);
    vSelect(poComboBoxASCIIColumn, dwSetup & 0xFF00);
    vSelect(poComboBoxASCIIFormat, dwSetup & 0xFF0000);
    vSelect(poComboBoxASCIINewline, dwSetup & 0xF000000);
    // Code changes do not emit activated, so the type is recorded here; otherwise the user's next
    // choice would be corrected from an outdated column layout.
    m_dwValueType = dwValues;
}

// Joins the parts that vSetASCIISetup takes apart: "Index & Y", comma, "12,34" and "\r\n" give 0x4
// | 0x800 | 0x20000 | 0x4000000 = 0x4020804.
uint32_t QVX_DlgEngineCallback::dwGetASCIISetup() const
{
    return dwSelected(poComboBoxASCIIValue) | dwSelected(poComboBoxASCIIColumn) |
           dwSelected(poComboBoxASCIIFormat) | dwSelected(poComboBoxASCIINewline);
}

void QVX_DlgEngineCallback::vSetClip(bool bClip)
{
    poCheckBoxClip->setChecked(bClip);
}

bool QVX_DlgEngineCallback::bGetClip() const
{
    return poCheckBoxClip->isChecked();
}

// Locks or unlocks a row with its label. Unlike vShowEntry it does not accept a null entry.
void QVX_DlgEngineCallback::vEnableEntry(QWidget* poEntry, bool bEnable)
{
    poEntry->setEnabled(bEnable);
    if (QWidget* poLabel = poFormLayout->labelForField(poEntry))
        poLabel->setEnabled(bEnable);
}

// Keeps exactly one group checked: checking one clears the other, and unchecking one checks the
// other. It finds the clicked group through sender(), so a direct call outside a signal changes
// nothing.
void QVX_DlgEngineCallback::slUpdateChannelGroups(bool bChecked)
{
    auto* poClicked = qobject_cast<QGroupBox*>(sender());
    if (poClicked != poGroupBoxTimeBasedChannels && poClicked != poGroupBoxFrequencyBasedChannels)
        return;
    QGroupBox* poOther =
        poClicked == poGroupBoxTimeBasedChannels ? poGroupBoxFrequencyBasedChannels : poGroupBoxTimeBasedChannels;
    poOther->setChecked(!bChecked);
}

// OK needs at least one channel, a nonzero rate, a selection in the lists that matter and a usable
// level pair. It reads the widgets afresh on each call and ignores which of them changed.
void QVX_DlgEngineCallback::slEnableOk()
{
    bool bOk = poSpinBoxAnalogChannels->value() != 0 || poSpinBoxDigitalChannels->value() != 0 ||
               poSpinBoxFFTChannels->value() != 0;
    bOk = bOk && poClkComboSpinBoxSamplerate->dGetValue() != 0.0;
    // A hidden or disabled list cannot be answered by the user, so a missing selection there must
    // not block OK.
    for (const QComboBox* poChoice : {poComboBoxResolution, poComboBoxCoding, poComboBoxSorting})
        bOk = bOk && (!poChoice->isVisible() || !poChoice->isEnabled() || poChoice->currentIndex() >= 0);
    // 0 V as maximum is acceptable with a nonzero minimum, such as 0 V and -5 V; only 0 and 0 span
    // nothing. The pair is not checked when the caller hid the level rows.
    if (poPrefixSpinBoxLevelMax->isVisible() && poPrefixSpinBoxLevelMax->dGetValue() == 0.0)
        bOk = bOk && poPrefixSpinBoxLevelMin->dGetValue() != 0.0;
    poButtonBox->button(QDialogButtonBox::Ok)->setEnabled(bOk);
}

// Keeps the total number of columns constant when the user redefines what the leading ones hold.
// From "Y" with 4 channels to "X & Y" the count becomes 4 + 0 - 1 = 3, and going back gives 3 + 1
// - 0 = 4.
void QVX_DlgEngineCallback::slUpdateNumAnalogChannels(int lIndex)
{
    const uint32_t dwNew = lIndex >= 0 ? poComboBoxASCIIValue->itemData(lIndex).toUInt() : 0u;
    // activated also fires when the current entry is picked again; the count must not shift then.
    if (dwNew == m_dwValueType)
        return;
    const int lBefore = lNonChannelColumns(m_dwValueType);
    const int lAfter = lNonChannelColumns(dwNew);
    // Recorded before the early return below, so that the next change starts from the type now
    // shown even if this one corrected nothing.
    m_dwValueType = dwNew;
    const int lCount = poSpinBoxAnalogChannels->value();
    if (lBefore < 0 || lAfter < 0 || lCount == 0)
        return;
    // One channel changed from "Y" to "Index & X & Y" would give -1, hence the floor at 0.
    poSpinBoxAnalogChannels->setValue(std::max(0, lCount + lBefore - lAfter));
}

// Takes a snapshot of the form for later dialogs and then accepts, which emits the signal that
// runs vWriteBack. Cancel does not pass through here, so a rejected form leaves the saved settings
// as they were.
void QVX_DlgEngineCallback::slAccept()
{
    const bool bTimeBased = poGroupBoxTimeBasedChannels->isChecked();
    const bool bFrequencyBased = poGroupBoxFrequencyBasedChannels->isChecked();
    LastImportSettings o;
    o.dwAnalog = bTimeBased ? static_cast<uint32_t>(poSpinBoxAnalogChannels->value()) : 0;
    o.dwDigital = bTimeBased ? static_cast<uint32_t>(poSpinBoxDigitalChannels->value()) : 0;
    o.dwFFT = bFrequencyBased ? static_cast<uint32_t>(poSpinBoxFFTChannels->value()) : 0;
    o.dwResolution = dwSelected(poComboBoxResolution);
    o.llLength = llCount(poComboSpinBoxLength);
    o.llPost = llCount(poComboSpinBoxPost);
    o.qwSamplerate = qwRate(poClkComboSpinBoxSamplerate);
    o.lMax = lToMillivolts(poPrefixSpinBoxLevelMax->dGetValue());
    o.lMin = lToMillivolts(poPrefixSpinBoxLevelMin->dGetValue());
    o.dwCoding = dwSelected(poComboBoxCoding);
    o.dwASCIISetup = dwGetASCIISetup();
    o.llTrigDelay = llCount(poComboSpinBoxTrigDelay);
    o.dwMaxADC = static_cast<uint32_t>(poSpinBoxMaxADCValue->value());
    o.dwLineSkip = static_cast<uint32_t>(poSpinBoxASCIILineSkip->value());
    o.dwColumnSkip = static_cast<uint32_t>(poSpinBoxASCIIColumnSkip->value());
    o.dwSorting = dwSelected(poComboBoxSorting);
    o.llSegment = llCount(poComboSpinBoxSegment);
    o.bValid = true;
    // Published in one assignment after the snapshot is complete, with bValid already set.
    g_oLast = o;
    accept();
}

// Puts the saved form back through the same setters that preset it, so groups, locks and dependent
// values follow. The FFT unit and the clip flag are not part of the saved set and keep their
// current state.
void QVX_DlgEngineCallback::slRestoreLastSettings()
{
    if (!g_oLast.bValid)
        return;
    const LastImportSettings o = g_oLast;
    // The counts of the group not used were saved as 0 and so do not touch the check marks; the
    // nonzero ones check the group that was used.
    vSetNumAnalogChannels(o.dwAnalog);
    vSetNumDigitalChannels(o.dwDigital);
    vSetNumFFTChannels(o.dwFFT);
    // "Custom" shares its item value with "16 Bit": it comes back as that,
    // and the Max ADC Value set below is the saved one.
    vSelect(poComboBoxResolution, o.dwResolution);
    vSetCount(poComboSpinBoxLength, o.llLength);
    vSetCount(poComboSpinBoxPost, o.llPost);
    vSetRate(poClkComboSpinBoxSamplerate, static_cast<double>(o.qwSamplerate));
    // Divided by a double so that the fraction survives: 2500 mV gives 2.5 V.
    poPrefixSpinBoxLevelMax->slSetValue(o.lMax / 1000.0);
    poPrefixSpinBoxLevelMin->slSetValue(o.lMin / 1000.0);
    vSelect(poComboBoxCoding, o.dwCoding);
    vSetASCIISetup(o.dwASCIISetup);
    vSetCount(poComboSpinBoxTrigDelay, o.llTrigDelay);
    // Must come after the resolution is selected, because that selection runs slUpdateMaxADC,
    // which writes its own value here.
    poSpinBoxMaxADCValue->setValue(static_cast<int>(std::min<uint32_t>(o.dwMaxADC, 2147483647u)));
    poSpinBoxASCIILineSkip->setValue(static_cast<int>(std::min<uint32_t>(o.dwLineSkip, 99)));
    poSpinBoxASCIIColumnSkip->setValue(static_cast<int>(std::min<uint32_t>(o.dwColumnSkip, 99)));
    vSelect(poComboBoxSorting, o.dwSorting);
    vSetCount(poComboSpinBoxSegment, o.llSegment);
}

// Back to the state before the first import: dialogs created from now on have the restore button
// disabled, and in one already open slRestoreLastSettings returns at once.
void QVX_DlgEngineCallback::vForgetLastSettings()
{
    g_oLast = LastImportSettings();
}

// Resolution, coding, levels and clipping apply to time based data, the FFT unit to frequency
// based data. The channel group setters and a click on a group run this after the check marks have
// changed.
void QVX_DlgEngineCallback::slUpdateTypeDependingEntries()
{
    const bool bTimeBased = poGroupBoxTimeBasedChannels->isChecked();
    // The casts give the list a single element type, which the loop needs to deduce it from
    // differing widget classes.
    for (QWidget* poEntry : {static_cast<QWidget*>(poComboBoxResolution), static_cast<QWidget*>(poComboBoxCoding),
                             static_cast<QWidget*>(poPrefixSpinBoxLevelMax),
                             static_cast<QWidget*>(poPrefixSpinBoxLevelMin)})
        vEnableEntry(poEntry, bTimeBased);
    // With analog channels the resolution decides whether the Max ADC value may be edited; without
    // them it stays locked.
    if (bTimeBased && poSpinBoxAnalogChannels->value() != 0)
        slUpdateMaxADC();
    else
        vEnableEntry(poSpinBoxMaxADCValue, false);
    vEnableEntry(poComboBoxFFTUnit, !bTimeBased);
    poCheckBoxClip->setEnabled(bTimeBased);
}

// Derives full scale from the resolution as 2^(bits - 1): 8 bits give 128, 12 give 2048, 16 give
// 32768. The field is then locked, as the value follows from the choice.
void QVX_DlgEngineCallback::slUpdateMaxADC()
{
    // Tested before the item value, which is 16 here and would lock the field. The number already
    // entered is kept as a starting point.
    if (poComboBoxResolution->currentText() == QLatin1String("Custom")) {
        vEnableEntry(poSpinBoxMaxADCValue, true);
        return;
    }
    const uint32_t dwBits = dwSelected(poComboBoxResolution);
    // Handled separately because 1 << 31 does not fit a signed 32-bit int. The field stays
    // editable with the largest int as proposal.
    if (dwBits == 32) {
        poSpinBoxMaxADCValue->setValue(std::numeric_limits<int32_t>::max());
        vEnableEntry(poSpinBoxMaxADCValue, true);
    } else if (dwBits != 0) {
        poSpinBoxMaxADCValue->setValue(1 << (dwBits - 1));
        vEnableEntry(poSpinBoxMaxADCValue, false);
    }
}

// Asks the user for what an import still needs. poParam is both question and answer: EntryMask
// says which rows to show, the other fields preset them, and after OK vWriteBack replaces them.
// The call blocks until the dialog closes; on Cancel it returns false and leaves poParam
// unchanged.
bool QVX_DlgEngineCallback::bAskImportParameters(ST_QVXE_IMPORTPARAM* poParam)
{
    if (!poParam)
        return false;
    const uint32_t dwMask = poParam->EntryMask;
    const auto bBit = [dwMask](int iBit) { return (dwMask >> iBit) & 1u; };
    const QString sFile = poParam->FileName ? QString::fromWCharArray(poParam->FileName) : QString();
    // Validation is switched off when neither analog nor digital counts are asked for, and bit 3
    // selects the "Auto" variant. The dialog must live on the heap because it is deleted on close.
    auto* poDlg = new QVX_DlgEngineCallback(
        QDir::toNativeSeparators(sFile), !bBit(0) && !bBit(1), bBit(3), QApplication::activeWindow());
    poDlg->setModal(true);

    poDlg->vShowNumAnalogChannels(bBit(0));
    poDlg->vShowNumDigitalChannels(bBit(1));
    poDlg->vShowNumFFTChannels(bBit(2));
    // Either bit shows the length; only bit 3 also offers "Auto", through the constructor argument
    // above.
    poDlg->vShowEntry(poDlg->poComboSpinBoxLength, bBit(3) || bBit(4));
    poDlg->vShowEntry(poDlg->poComboSpinBoxPost, bBit(5));
    poDlg->vShowEntry(poDlg->poClkComboSpinBoxSamplerate, bBit(6));
    poDlg->vShowEntry(poDlg->poComboBoxResolution, bBit(7));
    // Maximum and minimum share bit 8, since slEnableOk judges them as a pair.
    poDlg->vShowEntry(poDlg->poPrefixSpinBoxLevelMax, bBit(8));
    poDlg->vShowEntry(poDlg->poPrefixSpinBoxLevelMin, bBit(8));
    poDlg->vShowEntry(poDlg->poComboBoxCoding, bBit(9));
    poDlg->poGroupBoxASCII->setVisible(bBit(10));
    poDlg->vShowEntry(poDlg->poComboSpinBoxTrigDelay, bBit(11));
    poDlg->vShowEntry(poDlg->poSpinBoxMaxADCValue, bBit(12));
    poDlg->vShowEntry(poDlg->poComboBoxSorting, bBit(13));
    poDlg->vShowEntry(poDlg->poComboSpinBoxSegment, bBit(14));
    poDlg->poGroupBoxFlags->setVisible(bBit(15));
    poDlg->vShowEntry(poDlg->poComboBoxFFTUnit, bBit(16));

    // Analog, digital, then FFT: the last nonzero count decides which group ends up checked.
    poDlg->vSetNumAnalogChannels(poParam->NumAChannels);
    poDlg->vSetNumDigitalChannels(poParam->NumDChannels);
    poDlg->vSetNumFFTChannels(poParam->NumFFTChannels);
    vSelect(poDlg->poComboBoxCoding, poParam->Coding);
    poDlg->poPrefixSpinBoxLevelMax->slSetValue(poParam->Max / 1000.0);
    poDlg->poPrefixSpinBoxLevelMin->slSetValue(poParam->Min / 1000.0);
    // Selecting the resolution overwrites the Max ADC value, so the caller's own value is set
    // further down.
    vSelect(poDlg->poComboBoxResolution, poParam->Resolution);
    vSetRate(poDlg->poClkComboSpinBoxSamplerate, static_cast<double>(poParam->Samplerate));
    // With all bits set the joined length is -1, which the entry's minimum turns into 0, the value
    // shown as "Auto" when that is offered.
    vSetCount(poDlg->poComboSpinBoxLength, llJoin(poParam->LenH, poParam->LenL));
    vSetCount(poDlg->poComboSpinBoxPost, llJoin(poParam->PostH, poParam->PostL));
    poDlg->vSetASCIISetup(poParam->ASCIISetup);
    vSetCount(poDlg->poComboSpinBoxTrigDelay, llJoin(poParam->TrigDelayH, poParam->TrigDelayL));
    poDlg->poSpinBoxMaxADCValue->setValue(static_cast<int>(qMin<uint32_t>(poParam->MaxADCValue, 2147483647u)));
    poDlg->poSpinBoxASCIILineSkip->setValue(static_cast<int>(qMin<uint32_t>(poParam->ASCIILineSkip, 99)));
    poDlg->poSpinBoxASCIIColumnSkip->setValue(static_cast<int>(qMin<uint32_t>(poParam->ASCIIColumnSkip, 99)));
    vSelect(poDlg->poComboBoxSorting, poParam->ChannelSorting);
    vSetCount(poDlg->poComboSpinBoxSegment, llJoin(poParam->SegmentH, poParam->SegmentL));
    // Only the lowest bit of Flags is read.
    poDlg->vSetClip(poParam->Flags & 1u);
    vSelect(poDlg->poComboBoxFFTUnit, poParam->ASCIIFFTUnit);

    // The answers are taken while the accepted dialog still exists; the
    // run deletes the dialog before it returns (delete on close).
    connect(poDlg, &QDialog::accepted, poDlg, [poDlg, poParam] { vWriteBack(*poDlg, poParam); });
    poDlg->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog no longer exists when exec() returns, so nothing but the result code may be used
    // from here on.
    return poDlg->exec() == QDialog::Accepted;
}

// Copies the whole form, including rows that were hidden; those return their preset after clamping
// and rounding. FileName and EntryMask are not written.
void QVX_DlgEngineCallback::vWriteBack(const QVX_DlgEngineCallback& roDlg, ST_QVXE_IMPORTPARAM* poParam)
{
    const QVX_DlgEngineCallback* poDlg = &roDlg;
    const bool bTimeBased = poDlg->poGroupBoxTimeBasedChannels->isChecked();
    const bool bFrequencyBased = poDlg->poGroupBoxFrequencyBasedChannels->isChecked();
    // The spin box of an unchecked group may still hold a number, so the check mark decides and
    // the importer sees channels of one kind only.
    poParam->NumAChannels = bTimeBased ? static_cast<uint32_t>(poDlg->poSpinBoxAnalogChannels->value()) : 0;
    poParam->NumDChannels = bTimeBased ? static_cast<uint32_t>(poDlg->poSpinBoxDigitalChannels->value()) : 0;
    poParam->NumFFTChannels = bFrequencyBased ? static_cast<uint32_t>(poDlg->poSpinBoxFFTChannels->value()) : 0;
    // llCount keeps an automatic posttrigger at -1, which travels as 0xFFFFFFFF in both halves; an
    // automatic length travels as 0.
    vSplit(llCount(poDlg->poComboSpinBoxLength), &poParam->LenH, &poParam->LenL);
    vSplit(llCount(poDlg->poComboSpinBoxPost), &poParam->PostH, &poParam->PostL);
    vSplit(llCount(poDlg->poComboSpinBoxTrigDelay), &poParam->TrigDelayH, &poParam->TrigDelayL);
    vSplit(llCount(poDlg->poComboSpinBoxSegment), &poParam->SegmentH, &poParam->SegmentL);
    poParam->Samplerate = qwRate(poDlg->poClkComboSpinBoxSamplerate);
    // A list without a selection is written as 0, here and in the next three fields.
    poParam->Resolution = dwSelected(poDlg->poComboBoxResolution);
    poParam->Coding = dwSelected(poDlg->poComboBoxCoding);
    poParam->ChannelSorting = dwSelected(poDlg->poComboBoxSorting);
    poParam->ASCIIFFTUnit = dwSelected(poDlg->poComboBoxFFTUnit);
    poParam->Max = lToMillivolts(poDlg->poPrefixSpinBoxLevelMax->dGetValue());
    poParam->Min = lToMillivolts(poDlg->poPrefixSpinBoxLevelMin->dGetValue());
    poParam->ASCIISetup = poDlg->dwGetASCIISetup();
    poParam->MaxADCValue = static_cast<uint32_t>(poDlg->poSpinBoxMaxADCValue->value());
    poParam->ASCIILineSkip = static_cast<uint32_t>(poDlg->poSpinBoxASCIILineSkip->value());
    poParam->ASCIIColumnSkip = static_cast<uint32_t>(poDlg->poSpinBoxASCIIColumnSkip->value());
    // Flags is replaced as a whole, so bits other than the lowest come back as 0.
    poParam->Flags = poDlg->bGetClip() ? 1u : 0u;
}

// Hands the dialog to the file code as a plain function, so the file code needs no dialog object;
// each question creates its own.
void QVX_DlgEngineCallback::vRegisterImportQuestion()
{
    QVX_File::vSetImportQuestion(&QVX_DlgEngineCallback::bAskImportParameters);
}
