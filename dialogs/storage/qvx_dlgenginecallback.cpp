// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/storage/qvx_dlgenginecallback.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

#include "settings/qvx_file.h"

namespace {

struct Choice {
    const char* pszText;
    uint32_t dwValue;
};

QComboBox* poMakeChoice(QWidget* poParent, const char* pszName, std::initializer_list<Choice> aoChoices)
{
    auto* poCombo = new QComboBox(poParent);
    poCombo->setObjectName(QLatin1String(pszName));
    for (const Choice& roChoice : aoChoices)
        poCombo->addItem(QCoreApplication::translate("QVX_DlgEngineCallback", roChoice.pszText), roChoice.dwValue);
    return poCombo;
}

QDoubleSpinBox* poMakeCount(QWidget* poParent, const char* pszName, double dMin, double dValue)
{
    auto* poSpin = new QDoubleSpinBox(poParent);
    poSpin->setObjectName(QLatin1String(pszName));
    poSpin->setDecimals(0);
    poSpin->setRange(dMin, 4294967296.0);
    poSpin->setValue(dValue);
    return poSpin;
}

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
    poCombo->setCurrentIndex(poCombo->findData(dwValue));
}

uint32_t dwSelected(const QComboBox* poCombo)
{
    return poCombo->currentIndex() < 0 ? 0 : poCombo->currentData().toUInt();
}

uint64_t qwJoin(uint32_t dwHigh, uint32_t dwLow)
{
    return (static_cast<uint64_t>(dwHigh) << 32) | dwLow;
}

void vSplit(double dValue, uint32_t* pdwHigh, uint32_t* pdwLow)
{
    // -1 (automatic post-trigger) travels as all bits set.
    const uint64_t qw = static_cast<uint64_t>(static_cast<int64_t>(dValue));
    *pdwHigh = static_cast<uint32_t>(qw >> 32);
    *pdwLow = static_cast<uint32_t>(qw);
}

// Volts to whole millivolts, truncated toward zero and kept in range.
int32_t lToMillivolts(double dVolts)
{
    const double dMillivolts = std::trunc(dVolts * 1000.0);
    if (dMillivolts >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (dMillivolts <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(dMillivolts);
}

}  // namespace

QVX_DlgEngineCallback::QVX_DlgEngineCallback(const QString& sFileName, bool bNoTimeBasedCounts, bool bAutoLength,
                                             QWidget* poParent)
    : QDialog(poParent)
{
    setObjectName(QStringLiteral("QVX_DlgEngineCallback"));
    setWindowTitle(tr("Basic file setup"));
    auto* poMainLayout = new QVBoxLayout(this);

    poGroupBoxFilename = new QGroupBox(tr("File name"), this);
    poGroupBoxFilename->setObjectName(QStringLiteral("poGroupBoxFilename"));
    auto* poFileLayout = new QVBoxLayout(poGroupBoxFilename);
    poLabelFilename = new QLabel(sFileName, poGroupBoxFilename);
    poLabelFilename->setObjectName(QStringLiteral("poLabelFilename"));
    poFileLayout->addWidget(poLabelFilename);
    poMainLayout->addWidget(poGroupBoxFilename);

    poScrollArea = new QScrollArea(this);
    poScrollArea->setObjectName(QStringLiteral("poScrollArea"));
    poScrollArea->setWidgetResizable(true);
    poMainLayout->addWidget(poScrollArea);
    vBuildForm(bAutoLength);

    poButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    poButtonBox->setObjectName(QStringLiteral("poButtonBox"));
    poMainLayout->addWidget(poButtonBox);

    poGroupBoxTimeBasedChannels->hide();
    poGroupBoxFrequencyBasedChannels->hide();

    for (QGroupBox* poGroup : {poGroupBoxTimeBasedChannels, poGroupBoxFrequencyBasedChannels}) {
        connect(poGroup, &QGroupBox::clicked, this, [this, poGroup](bool bChecked) {
            vUpdateChannelGroups(poGroup, bChecked);
            slUpdateTypeDependingEntries();
        });
    }
    connect(poButtonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(poButtonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(poComboBoxResolution, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QVX_DlgEngineCallback::slUpdateMaxADC);
    if (!bNoTimeBasedCounts)
        slUpdateTypeDependingEntries();
}

void QVX_DlgEngineCallback::vBuildForm(bool bAutoLength)
{
    auto* poContent = new QWidget(poScrollArea);
    auto* poLayout = new QVBoxLayout(poContent);

    poGroupBoxTimeBasedChannels = new QGroupBox(tr("Time based channels"), poContent);
    poGroupBoxTimeBasedChannels->setObjectName(QStringLiteral("poGroupBoxTimeBasedChannels"));
    poGroupBoxTimeBasedChannels->setCheckable(true);
    poGroupBoxTimeBasedChannels->setChecked(true);
    auto* poTimeLayout = new QFormLayout(poGroupBoxTimeBasedChannels);
    poSpinBoxAnalogChannels = poMakeSpin(poGroupBoxTimeBasedChannels, "poSpinBoxAnalogChannels", 256);
    poSpinBoxAnalogChannels->setToolTip(tr("Number of analog channels in file"));
    poSpinBoxDigitalChannels = poMakeSpin(poGroupBoxTimeBasedChannels, "poSpinBoxDigitalChannels", 64);
    poSpinBoxDigitalChannels->setToolTip(tr("Number of digital channels in file"));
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
    poComboSpinBoxPost = poMakeCount(poContent, "poComboSpinBoxPost", -1, bAutoLength ? -1 : 512000);
    poComboSpinBoxTrigDelay = poMakeCount(poContent, "poComboSpinBoxTrigDelay", 0, 0);
    if (bAutoLength) {
        poComboSpinBoxLength->setSpecialValueText(QStringLiteral("Auto"));
        poComboSpinBoxPost->setSpecialValueText(QStringLiteral("Auto"));
    }
    poClkComboSpinBoxSamplerate = new QDoubleSpinBox(poContent);
    poClkComboSpinBoxSamplerate->setObjectName(QStringLiteral("poClkComboSpinBoxSamplerate"));
    poClkComboSpinBoxSamplerate->setDecimals(2);
    poClkComboSpinBoxSamplerate->setRange(1000.0, 1e11);
    poClkComboSpinBoxSamplerate->setValue(1000000.0);
    poClkComboSpinBoxSamplerate->setSuffix(QStringLiteral(" Hz"));
    poClkComboSpinBoxSamplerate->setToolTip(tr("Samplerate in Hz"));
    poComboBoxResolution = poMakeChoice(poContent, "poComboBoxResolution",
                                        {{"8 Bit", 8}, {"12 Bit", 12}, {"14 Bit", 14}, {"15 Bit", 15},
                                         {"16 Bit", 16}, {"32 Bit", 32}, {"Custom", 16}});
    poComboBoxResolution->setCurrentIndex(1);
    poComboBoxResolution->setToolTip(tr("Resolution of the values in bit"));
    poSpinBoxMaxADCValue = poMakeSpin(poContent, "poSpinBoxMaxADCValue", std::numeric_limits<int32_t>::max());
    poSpinBoxMaxADCValue->setToolTip(tr("Maximum value that a signal can reach"));
    poComboBoxCoding = poMakeChoice(poContent, "poComboBoxCoding", {{"Two's complement", 1}, {"Offset Binary", 2}});
    poComboBoxCoding->setToolTip(tr("Defines the used coding of raw data."));
    poComboBoxSorting = poMakeChoice(poContent, "poComboBoxSorting",
                                     {{"Alternating (0, 2, 1, 3)", 1}, {"Linear (0, 1, 2, 3)", 2}});
    poPrefixSpinBoxLevelMax = new QDoubleSpinBox(poContent);
    poPrefixSpinBoxLevelMin = new QDoubleSpinBox(poContent);
    poPrefixSpinBoxLevelMax->setObjectName(QStringLiteral("poPrefixSpinBoxLevelMax"));
    poPrefixSpinBoxLevelMin->setObjectName(QStringLiteral("poPrefixSpinBoxLevelMin"));
    for (QDoubleSpinBox* poLevel : {poPrefixSpinBoxLevelMax, poPrefixSpinBoxLevelMin}) {
        poLevel->setDecimals(6);
        poLevel->setRange(-999999999.0, 999999999.0);
        poLevel->setSuffix(QStringLiteral(" V"));
    }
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
    vEnableEntry(poSpinBoxMaxADCValue, false);
    poLayout->addLayout(poFormLayout);

    poGroupBoxASCII = new QGroupBox(tr("ASCII settings"), poContent);
    poGroupBoxASCII->setObjectName(QStringLiteral("poGroupBoxASCII"));
    auto* poAsciiLayout = new QFormLayout(poGroupBoxASCII);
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

    poScrollArea->setWidget(poContent);
}

void QVX_DlgEngineCallback::showEvent(QShowEvent* poEvent)
{
    // The form scrolls up and down only: the scroll area is as wide as the
    // rows the caller left shown, with room for the vertical scroll bar, so
    // no horizontal bar hides the entries' arrows.
    if (QWidget* poContent = poScrollArea->widget()) {
        const int lBar = poScrollArea->verticalScrollBar()->sizeHint().width();
        poScrollArea->setMinimumWidth(poContent->sizeHint().width() + lBar + 2 * poScrollArea->frameWidth());
    }
    QDialog::showEvent(poEvent);
}

void QVX_DlgEngineCallback::vShowNumAnalogChannels(bool bShow)
{
    m_poLabelAnalogChannels->setVisible(bShow);
    poSpinBoxAnalogChannels->setVisible(bShow);
    if (bShow)
        poGroupBoxTimeBasedChannels->show();
}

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

void QVX_DlgEngineCallback::vShowEntry(QWidget* poEntry, bool bShow)
{
    if (!poEntry)
        return;
    poEntry->setVisible(bShow);
    if (QWidget* poLabel = poFormLayout->labelForField(poEntry))
        poLabel->setVisible(bShow);
}

void QVX_DlgEngineCallback::vSetNumAnalogChannels(uint32_t dwCount)
{
    poSpinBoxAnalogChannels->setValue(static_cast<int>(qMin<uint32_t>(dwCount, 256)));
    if (dwCount != 0) {
        poGroupBoxTimeBasedChannels->setChecked(true);
        poGroupBoxFrequencyBasedChannels->setChecked(false);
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
    vSelect(poComboBoxASCIIValue, dwSetup & 0xF);
    vSelect(poComboBoxASCIIColumn, dwSetup & 0xFF00);
    vSelect(poComboBoxASCIIFormat, dwSetup & 0xFF0000);
    vSelect(poComboBoxASCIINewline, dwSetup & 0xF000000);
}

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

void QVX_DlgEngineCallback::vEnableEntry(QWidget* poEntry, bool bEnable)
{
    poEntry->setEnabled(bEnable);
    if (QWidget* poLabel = poFormLayout->labelForField(poEntry))
        poLabel->setEnabled(bEnable);
}

void QVX_DlgEngineCallback::vUpdateChannelGroups(QGroupBox* poClicked, bool bChecked)
{
    QGroupBox* poOther =
        poClicked == poGroupBoxTimeBasedChannels ? poGroupBoxFrequencyBasedChannels : poGroupBoxTimeBasedChannels;
    poOther->setChecked(!bChecked);
}

void QVX_DlgEngineCallback::slUpdateTypeDependingEntries()
{
    const bool bTimeBased = poGroupBoxTimeBasedChannels->isChecked();
    for (QWidget* poEntry : {static_cast<QWidget*>(poComboBoxResolution), static_cast<QWidget*>(poComboBoxCoding),
                             static_cast<QWidget*>(poPrefixSpinBoxLevelMax),
                             static_cast<QWidget*>(poPrefixSpinBoxLevelMin)})
        vEnableEntry(poEntry, bTimeBased);
    if (bTimeBased && poSpinBoxAnalogChannels->value() != 0)
        slUpdateMaxADC();
    else
        vEnableEntry(poSpinBoxMaxADCValue, false);
    vEnableEntry(poComboBoxFFTUnit, !bTimeBased);
    poCheckBoxClip->setEnabled(bTimeBased);
}

void QVX_DlgEngineCallback::slUpdateMaxADC()
{
    if (poComboBoxResolution->currentText() == QLatin1String("Custom")) {
        vEnableEntry(poSpinBoxMaxADCValue, true);
        return;
    }
    const uint32_t dwBits = dwSelected(poComboBoxResolution);
    if (dwBits == 32) {
        poSpinBoxMaxADCValue->setValue(std::numeric_limits<int32_t>::max());
        vEnableEntry(poSpinBoxMaxADCValue, true);
    } else if (dwBits != 0) {
        poSpinBoxMaxADCValue->setValue(1 << (dwBits - 1));
        vEnableEntry(poSpinBoxMaxADCValue, false);
    }
}

bool QVX_DlgEngineCallback::bAskImportParameters(ST_QVXE_IMPORTPARAM* poParam)
{
    if (!poParam)
        return false;
    const uint32_t dwMask = poParam->EntryMask;
    const auto bBit = [dwMask](int iBit) { return (dwMask >> iBit) & 1u; };
    const QString sFile = poParam->FileName ? QString::fromWCharArray(poParam->FileName) : QString();
    auto* poDlg = new QVX_DlgEngineCallback(
        QDir::toNativeSeparators(sFile), !bBit(0) && !bBit(1), bBit(3), QApplication::activeWindow());
    poDlg->setModal(true);

    poDlg->vShowNumAnalogChannels(bBit(0));
    poDlg->vShowNumDigitalChannels(bBit(1));
    poDlg->vShowNumFFTChannels(bBit(2));
    poDlg->vShowEntry(poDlg->poComboSpinBoxLength, bBit(3) || bBit(4));
    poDlg->vShowEntry(poDlg->poComboSpinBoxPost, bBit(5));
    poDlg->vShowEntry(poDlg->poClkComboSpinBoxSamplerate, bBit(6));
    poDlg->vShowEntry(poDlg->poComboBoxResolution, bBit(7));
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

    poDlg->vSetNumAnalogChannels(poParam->NumAChannels);
    poDlg->vSetNumDigitalChannels(poParam->NumDChannels);
    poDlg->vSetNumFFTChannels(poParam->NumFFTChannels);
    vSelect(poDlg->poComboBoxCoding, poParam->Coding);
    poDlg->poPrefixSpinBoxLevelMax->setValue(poParam->Max / 1000.0);
    poDlg->poPrefixSpinBoxLevelMin->setValue(poParam->Min / 1000.0);
    vSelect(poDlg->poComboBoxResolution, poParam->Resolution);
    poDlg->poClkComboSpinBoxSamplerate->setValue(static_cast<double>(poParam->Samplerate));
    poDlg->poComboSpinBoxLength->setValue(static_cast<double>(qwJoin(poParam->LenH, poParam->LenL)));
    // All bits set is the automatic post-trigger count (-1).
    poDlg->poComboSpinBoxPost->setValue(
        static_cast<double>(static_cast<int64_t>(qwJoin(poParam->PostH, poParam->PostL))));
    poDlg->vSetASCIISetup(poParam->ASCIISetup);
    poDlg->poComboSpinBoxTrigDelay->setValue(static_cast<double>(qwJoin(poParam->TrigDelayH, poParam->TrigDelayL)));
    poDlg->poSpinBoxMaxADCValue->setValue(static_cast<int>(qMin<uint32_t>(poParam->MaxADCValue, 2147483647u)));
    poDlg->poSpinBoxASCIILineSkip->setValue(static_cast<int>(qMin<uint32_t>(poParam->ASCIILineSkip, 99)));
    poDlg->poSpinBoxASCIIColumnSkip->setValue(static_cast<int>(qMin<uint32_t>(poParam->ASCIIColumnSkip, 99)));
    vSelect(poDlg->poComboBoxSorting, poParam->ChannelSorting);
    poDlg->poComboSpinBoxSegment->setValue(static_cast<double>(qwJoin(poParam->SegmentH, poParam->SegmentL)));
    poDlg->vSetClip(poParam->Flags & 1u);
    vSelect(poDlg->poComboBoxFFTUnit, poParam->ASCIIFFTUnit);

    // The answers are taken while the accepted dialog still exists; the
    // run deletes the dialog before it returns (delete on close).
    connect(poDlg, &QDialog::accepted, poDlg, [poDlg, poParam] { vWriteBack(*poDlg, poParam); });
    poDlg->setAttribute(Qt::WA_DeleteOnClose);
    return poDlg->exec() == QDialog::Accepted;
}

void QVX_DlgEngineCallback::vWriteBack(const QVX_DlgEngineCallback& roDlg, ST_QVXE_IMPORTPARAM* poParam)
{
    const QVX_DlgEngineCallback* poDlg = &roDlg;
    const bool bTimeBased = poDlg->poGroupBoxTimeBasedChannels->isChecked();
    const bool bFrequencyBased = poDlg->poGroupBoxFrequencyBasedChannels->isChecked();
    poParam->NumAChannels = bTimeBased ? static_cast<uint32_t>(poDlg->poSpinBoxAnalogChannels->value()) : 0;
    poParam->NumDChannels = bTimeBased ? static_cast<uint32_t>(poDlg->poSpinBoxDigitalChannels->value()) : 0;
    poParam->NumFFTChannels = bFrequencyBased ? static_cast<uint32_t>(poDlg->poSpinBoxFFTChannels->value()) : 0;
    vSplit(poDlg->poComboSpinBoxLength->value(), &poParam->LenH, &poParam->LenL);
    vSplit(poDlg->poComboSpinBoxPost->value(), &poParam->PostH, &poParam->PostL);
    vSplit(poDlg->poComboSpinBoxTrigDelay->value(), &poParam->TrigDelayH, &poParam->TrigDelayL);
    vSplit(poDlg->poComboSpinBoxSegment->value(), &poParam->SegmentH, &poParam->SegmentL);
    poParam->Samplerate = static_cast<uint64_t>(poDlg->poClkComboSpinBoxSamplerate->value());
    poParam->Resolution = dwSelected(poDlg->poComboBoxResolution);
    poParam->Coding = dwSelected(poDlg->poComboBoxCoding);
    poParam->ChannelSorting = dwSelected(poDlg->poComboBoxSorting);
    poParam->ASCIIFFTUnit = dwSelected(poDlg->poComboBoxFFTUnit);
    poParam->Max = lToMillivolts(poDlg->poPrefixSpinBoxLevelMax->value());
    poParam->Min = lToMillivolts(poDlg->poPrefixSpinBoxLevelMin->value());
    poParam->ASCIISetup = poDlg->dwGetASCIISetup();
    poParam->MaxADCValue = static_cast<uint32_t>(poDlg->poSpinBoxMaxADCValue->value());
    poParam->ASCIILineSkip = static_cast<uint32_t>(poDlg->poSpinBoxASCIILineSkip->value());
    poParam->ASCIIColumnSkip = static_cast<uint32_t>(poDlg->poSpinBoxASCIIColumnSkip->value());
    poParam->Flags = poDlg->bGetClip() ? 1u : 0u;
}

void QVX_DlgEngineCallback::vRegisterImportQuestion()
{
    QVX_File::vSetImportQuestion(&QVX_DlgEngineCallback::bAskImportParameters);
}
