// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/generator/qvx_dlgsignalgeneratorwaveformsetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

#include "settings/devices/qvx_devaochannel.h"
#include "widgets/spinboxes/qvx_clockcombospinbox.h"

namespace {

// Rows of the options box, in the order of the waveform table below.
enum Option { kRowPhase, kRowAmplitude, kRowOffset, kRowHighLevel, kRowRising, kRowLevel, kRowSamplesEdge,
              // kRowCount stays last because it sets the column count of abShown. A new option
              // goes before it and needs its own column in every line of that table.
              kRowDirection, kRowInvert, kRowCount };

// Which option rows each waveform shows; the offset row also needs the
// output's programmable offset, the stop level is always shown.
constexpr bool abShown[QVX_DlgSignalGeneratorWaveformSetup::kWaveformCount][kRowCount] = {
    //  phase  ampl   offset high   rising level  edge   dir    invert
    {true, true, true, false, false, false, false, false, true},   // sine
    {true, true, true, true, false, false, true, false, true},     // rectangle
    {true, true, true, false, true, false, false, false, true},    // triangle
    {true, true, true, false, false, false, false, true, true},    // sawtooth
    {true, true, true, false, false, false, false, false, true},   // sinc
    {false, false, false, false, false, true, false, false, false} // level
};

// The new box belongs to poParent, which deletes it. Callers pass the member's own name as object
// name, so a renamed member needs its string changed too.
QSpinBox* poSpinBox(QWidget* poParent, const char* pszName, int lMin, int lMax, int lValue, const QString& sSuffix,
                    bool bAccelerated)
{
    auto* po = new QSpinBox(poParent);
    po->setObjectName(QLatin1String(pszName));
    // The range has to come before the value: a new QSpinBox covers 0 to 99 and cuts setValue to
    // that, so an amplitude of 1000 set first would end up as 99.
    po->setRange(lMin, lMax);
    po->setValue(lValue);
    po->setSuffix(sSuffix);
    po->setAccelerated(bAccelerated);
    return po;
}

QLabel* poLabel(QWidget* poParent, const char* pszName, const QString& sText)
{
    auto* po = new QLabel(sText, poParent);
    po->setObjectName(QLatin1String(pszName));
    return po;
}

}  // namespace

// The order of the steps matters. vBuildForm makes the widgets the later steps use, and vConnect
// runs after the start values are in, so building a page does not report a changed setup.
QVX_DlgSignalGeneratorWaveformSetup::QVX_DlgSignalGeneratorWaveformSetup(QVX_DevAOChannel* poChannel,
                                                                         QWidget* poParent)
    : QWidget(poParent), m_poChannel(poChannel)
{
    // Kept as a flag for vShowWaveformOptions, which hides the offset row without it. A page
    // without a channel counts as having no offset.
    m_bOffsetAvailable = m_poChannel && m_poChannel->bIsOffsetAvailable();
    vBuildForm();
    poClkComboSpinBox->slSetClockValue(100000.0);
    vFillChoices();
    vConnect();
    // itemClicked comes from the user's click, not from the row vFillChoices selects, so the
    // option rows of the start waveform are shown by this direct call.
    slSelectWaveform(poWaveformList->currentItem());
}

// Two nested boxes hold the form: poGroupBox with its check box around everything that belongs to
// the output, and inside it the waveform options. The copy button sits outside, so unchecking the
// page does not grey it out.
void QVX_DlgSignalGeneratorWaveformSetup::vBuildForm()
{
    auto* poOuter = new QGridLayout(this);
    // vSetEditable blanks this title and later puts the same text back, so the two places have to
    // be changed together.
    poGroupBox = new QGroupBox(tr("Enabled"), this);
    poGroupBox->setObjectName(QStringLiteral("poGroupBox"));
    poGroupBox->setToolTip(tr("Check to enable the channel."));
    poGroupBox->setCheckable(true);
    poGroupBox->setChecked(true);
    poOuter->addWidget(poGroupBox, 0, 1);
    poPushButtonCopySettings = new QPushButton(tr("Copy settings to other channels"), this);
    poPushButtonCopySettings->setObjectName(QStringLiteral("poPushButtonCopySettings"));
    poOuter->addWidget(poPushButtonCopySettings, 1, 1);

    auto* poGrid = new QGridLayout(poGroupBox);
    poLabelSignalFrequency = poLabel(poGroupBox, "poLabelSignalFrequency", tr("Signal Frequency"));
    poClkComboSpinBox = new QVX_ClockComboSpinBox(poGroupBox);
    poClkComboSpinBox->setObjectName(QStringLiteral("poClkComboSpinBox"));
    poClkComboSpinBox->setFixedHeight(18);
    const QString sFrequencyTip =
        tr("The signal frequency can be equal to the base frequency or fractions (1/2, 1/4, 1/8) of it.");
    poLabelSignalFrequency->setToolTip(sFrequencyTip);
    poClkComboSpinBox->setToolTip(sFrequencyTip);
    poGrid->addWidget(poLabelSignalFrequency, 0, 0);
    poGrid->addWidget(poClkComboSpinBox, 0, 1);

    poLabelFilter = poLabel(poGroupBox, "poLabelFilter", tr("Filter"));
    poComboBoxFilter = new QComboBox(poGroupBox);
    poComboBoxFilter->setObjectName(QStringLiteral("poComboBoxFilter"));
    poLabelFilter->setToolTip(tr("Select the filter to be used."));
    poComboBoxFilter->setToolTip(poLabelFilter->toolTip());
    poGrid->addWidget(poLabelFilter, 1, 0);
    poGrid->addWidget(poComboBoxFilter, 1, 1);

    poLabelOutputType = poLabel(poGroupBox, "poLabelOutputType", tr("Output Type"));
    poComboOutputType = new QComboBox(poGroupBox);
    poComboOutputType->setObjectName(QStringLiteral("poComboOutputType"));
    poGrid->addWidget(poLabelOutputType, 2, 0);
    poGrid->addWidget(poComboOutputType, 2, 1);

    poWaveformList = new QListWidget(poGroupBox);
    poWaveformList->setObjectName(QStringLiteral("poWaveformList"));
    poWaveformList->setViewMode(QListView::IconMode);
    poWaveformList->setMinimumSize(296, 66);
    // One row of pictures: the list takes no height beyond it.
    poWaveformList->setMaximumHeight(66);
    poWaveformList->setWrapping(false);
    poWaveformList->setDropIndicatorShown(false);
    // Icon mode lets the user drag items around by default. Static movement keeps the pictures in
    // the order of the waveform numbers.
    poWaveformList->setMovement(QListView::Static);
    poWaveformList->setToolTip(tr("Select a waveform to generate."));
    poGrid->addWidget(poWaveformList, 3, 0, 1, 2);

    poGroupWaveformOptions = new QGroupBox(poGroupBox);
    poGroupWaveformOptions->setObjectName(QStringLiteral("poGroupWaveformOptions"));
    poGroupWaveformOptions->setToolTip(tr("Waveform-specific setup"));
    poGrid->addWidget(poGroupWaveformOptions, 4, 0, 1, 2);

    QWidget* poBox = poGroupWaveformOptions;
    auto* poOptions = new QGridLayout(poBox);
    // At least 1, so that the amplitude box, which starts at 1 mV, has a valid range even without
    // a channel or with a reported maximum of 0.
    const int lMaxRange = m_poChannel ? std::max(1, m_poChannel->lGetAmplitudeMax()) : 1;
    poLabelPhaseShift = poLabel(poBox, "poLabelPhaseShift", tr("Phase shift"));
    poSliderPhaseShift = new QSlider(Qt::Horizontal, poBox);
    poSliderPhaseShift->setObjectName(QStringLiteral("poSliderPhaseShift"));
    // The same limits as the spin box beside it. The two copy each other's value, and a narrower
    // range on one side would cut the value on both.
    poSliderPhaseShift->setRange(-180, 180);
    poSliderPhaseShift->setValue(0);
    poSpinBoxPhaseShift = poSpinBox(poBox, "poSpinBoxPhaseShift", -180, 180, 0, QStringLiteral("\u00b0"), true);
    poSpinBoxPhaseShift->setFixedWidth(50);
    poLabelAmplitude = poLabel(poBox, "poLabelAmplitude", tr("Amplitude"));
    // The start value is cut to the range: with a maximum of 500 mV the box starts at 500, not
    // 1000. The lower limit of 1 keeps a zero amplitude from being chosen.
    poSpinBoxAmplitude = poSpinBox(poBox, "poSpinBoxAmplitude", 1, lMaxRange, 1000, QStringLiteral(" mV"), true);
    poLabelOffset = poLabel(poBox, "poLabelOffset", tr("Offset"));
    // Without a channel the range is 0 to 0, so the offset stays at 0.
    poSpinBoxOffset = poSpinBox(poBox, "poSpinBoxOffset", m_poChannel ? m_poChannel->lGetOffsetMin() : 0,
                                m_poChannel ? m_poChannel->lGetOffsetMax() : 0, 0, QStringLiteral(" mV"), true);
    poLabelHighLevelRatioRect = poLabel(poBox, "poLabelHighLevelRatioRect", tr("HIGH level"));
    poSpinBoxHighLevelRatioRect =
        poSpinBox(poBox, "poSpinBoxHighLevelRatioRect", 0, 99, 50, QStringLiteral("%"), true);
    poLabelRisingTriangle = poLabel(poBox, "poLabelRisingTriangle", tr("Rising"));
    poSpinBoxRisingTriangle = poSpinBox(poBox, "poSpinBoxRisingTriangle", 0, 99, 50, QStringLiteral("%"), true);
    poLabelLevel = poLabel(poBox, "poLabelLevel", tr("Level"));
    poSpinBoxLevelLevel =
        poSpinBox(poBox, "poSpinBoxLevelLevel", -lMaxRange, lMaxRange, 1000, QStringLiteral(" mV"), true);
    poLabelSamplesEdge = poLabel(poBox, "poLabelSamplesEdge", tr("Samples Edge"));
    poSpinBoxSamplesEdge = poSpinBox(poBox, "poSpinBoxSamplesEdge", 0, 999, 2, QString(), false);
    poLabelDirection = poLabel(poBox, "poLabelDirection", tr("Direction"));
    poComboBoxDirection = new QComboBox(poBox);
    poComboBoxDirection->setObjectName(QStringLiteral("poComboBoxDirection"));
    // The order carries meaning: bGenerateData turns index 0 into a 1 in the sawtooth record and
    // any other index into a 0. Rising has to stay first.
    poComboBoxDirection->addItems({tr("Rising"), tr("Falling")});
    poLabelStopLevel = poLabel(poBox, "poLabelStopLevel", tr("Stop Level"));
    poComboStopLevel = new QComboBox(poBox);
    poComboStopLevel->setObjectName(QStringLiteral("poComboStopLevel"));
    poLabelInvert = poLabel(poBox, "poLabelInvert", tr("Invert"));
    poCheckBoxInvert = new QCheckBox(poBox);
    poCheckBoxInvert->setObjectName(QStringLiteral("poCheckBoxInvert"));

    // One line per grid row: label, control, and a second control where the row has one. The
    // position in this table is the row on screen, and the tip goes to each widget of the row.
    const struct {
        QLabel* poLabel;
        QWidget* poControl;
        QWidget* poSecond;
        QString sTip;
    } astRows[] = {
        {poLabelPhaseShift, poSliderPhaseShift, poSpinBoxPhaseShift,
         tr("Set phase shift of generated waveform in degrees.")},
        {poLabelAmplitude, poSpinBoxAmplitude, nullptr, tr("Set amplitude of generated waveform.")},
        {poLabelOffset, poSpinBoxOffset, nullptr, tr("Set offset of generated waveform.")},
        {poLabelHighLevelRatioRect, poSpinBoxHighLevelRatioRect, nullptr, tr("Set ratio of high to low level.")},
        {poLabelRisingTriangle, poSpinBoxRisingTriangle, nullptr, tr("Set ratio of rising to falling edge.")},
        {poLabelLevel, poSpinBoxLevelLevel, nullptr, tr("Set a constant level to be generated.")},
        {poLabelSamplesEdge, poSpinBoxSamplesEdge, nullptr, tr("Adds additional samples for rising and falling edges")},
        {poLabelDirection, poComboBoxDirection, nullptr,
         tr("Waveform rises from low to high or falls from high to low.")},
        {poLabelStopLevel, poComboStopLevel, nullptr, tr("Value to hold after replay has been stopped.")},
        {poLabelInvert, poCheckBoxInvert, nullptr, tr("Invert the waveform.")},
    };
    int lRow = 0;
    for (const auto& st : astRows) {
        st.poLabel->setToolTip(st.sTip);
        st.poControl->setToolTip(st.sTip);
        poOptions->addWidget(st.poLabel, lRow, 0);
        if (st.poSecond) {
            st.poSecond->setToolTip(st.sTip);
            poOptions->addWidget(st.poControl, lRow, 1);
            poOptions->addWidget(st.poSecond, lRow, 2);
        } else {
            // Without a second control the first one spans columns 1 and 2, so it lines up with
            // the right edge of the phase row.
            poOptions->addWidget(st.poControl, lRow, 1, 1, 2);
        }
        ++lRow;
    }
    // The loop leaves lRow one past the last option row. The stretching spacer there takes the
    // free height, so the visible rows stay together at the top when a waveform hides others.
    poOptions->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), lRow, 0);
}

// Runs before vConnect. The first entry added to an empty combo box moves its index from -1 to 0,
// which would otherwise be reported as a change by the user.
void QVX_DlgSignalGeneratorWaveformSetup::vFillChoices()
{
    // Filters: the channel's own texts; none, and the row goes.
    const uint32_t dwFilters = m_poChannel ? m_poChannel->dwGetFilterCount() : 0;
    // The entry's index is the filter index: bGenerateData hands it unchanged to vSetFilterIndex
    // and the setup file stores it. The entries must therefore keep the channel's order.
    for (uint32_t i = 0; i < dwFilters; ++i)
        poComboBoxFilter->addItem(m_poChannel->sGetFilterText(static_cast<int32_t>(i)));
    if (dwFilters > 0) {
        poComboBoxFilter->setCurrentIndex(0);
    } else {
        // The hidden box stays empty with index -1. Both vWriteSetup and bGenerateData raise that
        // to 0 before they use it.
        poLabelFilter->hide();
        poComboBoxFilter->hide();
    }

    // The attached numbers, not the positions, go to the channel and into the setup file. Entries
    // may be reordered, but changing a number changes what stored files select.
    poComboStopLevel->addItem(tr("Low"), 2);
    poComboStopLevel->addItem(tr("High"), 4);
    poComboStopLevel->addItem(tr("Hold Last"), 8);
    poComboStopLevel->addItem(tr("Zero"), 16);
    // Index 3 is Zero with the value 16, the same value vReadSetup takes when a file has no stop
    // level.
    poComboStopLevel->setCurrentIndex(3);

    // These outputs get their three types without a question about each mode and keep the choice
    // visible on odd channels too. The copy to other pages likewise does not skip their odd
    // neighbours.
    const bool bNoPartner = m_poChannel && m_poChannel->bIsOutputFeature9();
    if (bNoPartner) {
        poComboOutputType->addItem(tr("SE+"), int(OUTPUT_SINGLE_ENDED));
        poComboOutputType->addItem(tr("SE-"), int(OUTPUT_SE_MINUS));
        poComboOutputType->addItem(tr("Diff"), int(OUTPUT_DIFFERENTIAL));
    } else if (m_poChannel) {
        if (m_poChannel->bIsSingleEndedAvailable())
            poComboOutputType->addItem(tr("Single-ended"), int(OUTPUT_SINGLE_ENDED));
        if (m_poChannel->bIsDiffAvailable())
            poComboOutputType->addItem(tr("Differential"), int(OUTPUT_DIFFERENTIAL));
        if (m_poChannel->bIsDoubleOutAvailable())
            poComboOutputType->addItem(tr("Double Out"), int(OUTPUT_DOUBLE));
    }
    if (poComboOutputType->count() > 0)
        poComboOutputType->setCurrentIndex(0);
    // The odd output of a pair follows its even partner; an output that
    // can only be single-ended has nothing to choose.
    const bool bOdd = m_poChannel && m_poChannel->lGetChannelIndex() % 2 != 0;
    // Example: channel 1 without that feature hides the row because it is odd, even if it could be
    // differential. Channel 2 hides it when neither differential nor double out is available.
    const bool bChoice = m_poChannel && (m_poChannel->bIsDiffAvailable() || m_poChannel->bIsDoubleOutAvailable());
    if (!bNoPartner && (bOdd || !bChoice)) {
        // Hiding does not clear the selection: eGetOutputType still returns the first entry added
        // above, and the synthesis uses it.
        poLabelOutputType->hide();
        poComboOutputType->hide();
    }

    // Pictures, names, option titles and the lines of abShown are all indexed by the waveform
    // number, so a new waveform needs an entry at the same place in each.
    const char* const apszIcons[kWaveformCount] = {
        ":/resources/images/generatorsine.png",     ":/resources/images/generatorrect.png",
        ":/resources/images/generatortriangle.png", ":/resources/images/generatorsawtooth.png",
        ":/resources/images/generatorsinc.png",     ":/resources/images/generatorlevel.png"};
    const QString asNames[kWaveformCount] = {tr("Sine"), tr("Rect"), tr("Triangle"),
                                             tr("Sawtooth"), tr("Sinc"), tr("Level")};
    for (int i = 0; i < kWaveformCount; ++i) {
        // Made with the list as parent, the item appends itself to the list and is owned by it.
        auto* poItem = new QListWidgetItem(QIcon(QLatin1String(apszIcons[i])), asNames[i], poWaveformList);
        // lGetWaveform and the click slot read the number from here rather than from the row.
        poItem->setData(Qt::UserRole, i);
    }
    const int lIndex = m_poChannel ? m_poChannel->lGetChannelIndex() : 0;
    // Neighbouring outputs start with different waveforms: channels 0 to 3 get sine, rectangle,
    // triangle and sawtooth, and channel 5 gets rectangle again (5 % 4 = 1). The added 4 keeps a
    // negative index valid: -1 % 4 is -1 in C++, and (-1 + 4) % 4 gives row 3.
    poWaveformList->setCurrentRow(((lIndex % 4) + 4) % 4);
}

void QVX_DlgSignalGeneratorWaveformSetup::vConnect()
{
    // The two connections do not chase each other: setting a value the widget already has emits
    // nothing, so the echo ends after one round.
    connect(poSliderPhaseShift, &QSlider::valueChanged, poSpinBoxPhaseShift, &QSpinBox::setValue);
    connect(poSpinBoxPhaseShift, qOverload<int>(&QSpinBox::valueChanged), poSliderPhaseShift,
            &QSlider::setValue);

    connect(poWaveformList, &QListWidget::itemClicked, this, &QVX_DlgSignalGeneratorWaveformSetup::slSelectWaveform);
    // The handle is kept so that vSetOutputType can cut exactly this connection while it changes
    // the selection.
    m_oOutputTypeConnection =
        connect(poComboOutputType, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &QVX_DlgSignalGeneratorWaveformSetup::slOutputTypeChanged);
    // toggled before clicked: the count of enabled outputs sees the new flag.
    connect(poGroupBox, &QGroupBox::toggled, this, &QVX_DlgSignalGeneratorWaveformSetup::slSetEnabled);
    // clicked comes from the user's action and not from setChecked, so code that changes the box
    // itself has to emit sigEnableChanged, as vReadSetup does.
    connect(poGroupBox, &QGroupBox::clicked, this, &QVX_DlgSignalGeneratorWaveformSetup::sigEnableChanged);

    auto fnChanged = [this] { Q_EMIT sigSetupChanged(); };
    connect(poWaveformList, &QListWidget::currentItemChanged, this, fnChanged);
    connect(poClkComboSpinBox, &QVX_ClockComboSpinBox::sigClockValueChanged, this, fnChanged);
    connect(poClkComboSpinBox, &QVX_ClockComboSpinBox::sigClockValueIncreased, this, fnChanged);
    connect(poClkComboSpinBox, &QVX_ClockComboSpinBox::sigClockValueDecreased, this, fnChanged);
    connect(poComboBoxFilter, qOverload<int>(&QComboBox::currentIndexChanged), this, fnChanged);
    for (QSpinBox* po : {poSpinBoxPhaseShift, poSpinBoxAmplitude, poSpinBoxOffset, poSpinBoxHighLevelRatioRect,
                         poSpinBoxRisingTriangle, poSpinBoxLevelLevel, poSpinBoxSamplesEdge})
        connect(po, qOverload<int>(&QSpinBox::valueChanged), this, fnChanged);
    // One move of the phase reports twice, once from the slider and once from the spin box that
    // follows it. Receivers of sigSetupChanged have to cope with repeats.
    connect(poSliderPhaseShift, &QSlider::valueChanged, this, fnChanged);
    connect(poComboBoxDirection, qOverload<int>(&QComboBox::currentIndexChanged), this, fnChanged);
    connect(poCheckBoxInvert, &QCheckBox::stateChanged, this, fnChanged);
    connect(poPushButtonCopySettings, &QPushButton::clicked, this,
            &QVX_DlgSignalGeneratorWaveformSetup::sigCopySettingsToOtherChannels);
}

// Read-only pages lose the check box in the title, and an output that is off is greyed out as a
// whole. The way back restores check box, title and state from m_bEnabled.
void QVX_DlgSignalGeneratorWaveformSetup::vSetEditable(bool bEditable)
{
    // Switching the check box off and on toggles the box: the flag must
    // come through unchanged.
    const bool bEnabled = m_bEnabled;
    {
        // setCheckable(true) checks the box by itself. Unblocked, a page that was off would send
        // toggled(true) to slSetEnabled and come back switched on.
        const QSignalBlocker oBlock(poGroupBox);
        if (bEditable) {
            // Enabled first: enabling the box afterwards would wake the
            // controls an unchecked box has greyed out.
            poGroupBox->setEnabled(true);
            poGroupBox->setCheckable(true);
            poGroupBox->setTitle(tr("Enabled"));
            poGroupBox->setChecked(bEnabled);
        } else {
            poGroupBox->setCheckable(false);
            poGroupBox->setTitle(QString());
            // Removing the check box wakes the controls inside, so the box itself is disabled for
            // an output that is off.
            poGroupBox->setEnabled(bEnabled);
        }
    }
    m_bEnabled = bEnabled;
    poPushButtonCopySettings->setEnabled(bEditable);
}

// Selects a type without telling anyone: neither sigSetOutputType nor sigSetupChanged is sent, so
// the caller takes care of the partner's page. A type the box does not offer gives index -1 and
// clears the selection, which is why vReadSetup looks it up first.
void QVX_DlgSignalGeneratorWaveformSetup::vSetOutputType(int lType)
{
    disconnect(m_oOutputTypeConnection);
    poComboOutputType->setCurrentIndex(poComboOutputType->findData(lType));
    m_oOutputTypeConnection =
        connect(poComboOutputType, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &QVX_DlgSignalGeneratorWaveformSetup::slOutputTypeChanged);
}

OUTPUT_TYPE QVX_DlgSignalGeneratorWaveformSetup::eGetOutputType() const
{
    // With nothing selected the data is invalid and the result is -1. The switch in bGenerateData
    // then falls to its default and leaves the output mode alone.
    const QVariant oData = poComboOutputType->currentData();
    return static_cast<OUTPUT_TYPE>(oData.isValid() ? oData.toInt() : -1);
}

int QVX_DlgSignalGeneratorWaveformSetup::lGetWaveform() const
{
    // -1 stands for no selection. It may reach the setup file, where vReadSetup ignores it and
    // keeps the page's waveform.
    const QListWidgetItem* poItem = poWaveformList->currentItem();
    return poItem ? poItem->data(Qt::UserRole).toInt() : -1;
}

int QVX_DlgSignalGeneratorWaveformSetup::lGetStopLevel() const
{
    return poComboStopLevel->currentData().toInt();
}

void QVX_DlgSignalGeneratorWaveformSetup::vShowWaveformOptions(int lIndex)
{
    // The number indexes both the titles and abShown, so anything outside the table has to stop
    // here.
    if (lIndex < 0 || lIndex >= kWaveformCount)
        return;
    const QString asTitles[kWaveformCount] = {tr("Sine options"),     tr("Rectangle options"),
                                              tr("Triangle options"), tr("Sawtooth options"),
                                              tr("Sinc options"),     tr("Level options")};
    poGroupWaveformOptions->setTitle(asTitles[lIndex]);
    // Each line names its column of abShown, so the order here is free. The stop level has no line
    // and is therefore not touched.
    const struct {
        Option eOption;
        QWidget* apoWidgets[3];
    } astRows[] = {
        {kRowPhase, {poLabelPhaseShift, poSliderPhaseShift, poSpinBoxPhaseShift}},
        {kRowAmplitude, {poLabelAmplitude, poSpinBoxAmplitude, nullptr}},
        {kRowOffset, {poLabelOffset, poSpinBoxOffset, nullptr}},
        {kRowHighLevel, {poLabelHighLevelRatioRect, poSpinBoxHighLevelRatioRect, nullptr}},
        {kRowRising, {poLabelRisingTriangle, poSpinBoxRisingTriangle, nullptr}},
        {kRowLevel, {poLabelLevel, poSpinBoxLevelLevel, nullptr}},
        {kRowSamplesEdge, {poLabelSamplesEdge, poSpinBoxSamplesEdge, nullptr}},
        {kRowDirection, {poLabelDirection, poComboBoxDirection, nullptr}},
        {kRowInvert, {poLabelInvert, poCheckBoxInvert, nullptr}},
    };
    for (const auto& st : astRows) {
        bool bShow = abShown[lIndex][st.eOption];
        // Example: a sine wants the offset row, but on an output without programmable offset it
        // stays hidden. For a level it is hidden either way.
        if (st.eOption == kRowOffset)
            bShow = bShow && m_bOffsetAvailable;
        for (QWidget* po : st.apoWidgets)
            if (po)
                po->setVisible(bShow);
    }
}

void QVX_DlgSignalGeneratorWaveformSetup::slSelectWaveform(QListWidgetItem* poClickedItem)
{
    if (poClickedItem)
        vShowWaveformOptions(poClickedItem->data(Qt::UserRole).toInt());
}

// The user's way of changing the type: the dialog learns the channel and its new type first, then
// that the setup changed. The channel may be null, as the constructor accepts that.
void QVX_DlgSignalGeneratorWaveformSetup::slOutputTypeChanged()
{
    Q_EMIT sigSetOutputType(m_poChannel, eGetOutputType());
    Q_EMIT sigSetupChanged();
}

void QVX_DlgSignalGeneratorWaveformSetup::slSetEnabled(bool bEnabled)
{
    // This copy outlives the check box, which is gone while the page is read-only.
    m_bEnabled = bEnabled;
}

// n numbers the keys and need not be the page's own position: page 2 writes Enabled2 and
// WaveFormSetup2/Phase, and when copying, the other pages read those same keys with n = 2.
void QVX_DlgSignalGeneratorWaveformSetup::vWriteSetup(QSettings* poSettings, int n) const
{
    const QString sN = QString::number(n);
    // A group box without its check box reports unchecked, so the page has to be editable when it
    // is written. vStoreSetup stops a running output first, and the copy button is disabled on
    // read-only pages.
    poSettings->setValue(QStringLiteral("Enabled") + sN, poGroupBox->isChecked());
    poSettings->setValue(QStringLiteral("SignalFrequency") + sN, poClkComboSpinBox->dGetValue());
    poSettings->setValue(QStringLiteral("Filter") + sN, static_cast<uint>(std::max(0, poComboBoxFilter->currentIndex())));
    poSettings->setValue(QStringLiteral("OutputType") + sN, static_cast<int>(eGetOutputType()));
    poSettings->setValue(QStringLiteral("StopLevel") + sN, lGetStopLevel());
    poSettings->setValue(QStringLiteral("WaveForm") + sN, lGetWaveform());
    // The values below land under this group. It has to be closed again, or the next page's keys
    // would be nested inside it.
    poSettings->beginGroup(QStringLiteral("WaveFormSetup") + sN);
    poSettings->setValue(QStringLiteral("Phase"), poSliderPhaseShift->value());
    poSettings->setValue(QStringLiteral("Amplitude"), poSpinBoxAmplitude->value());
    poSettings->setValue(QStringLiteral("Offset"), poSpinBoxOffset->value());
    poSettings->setValue(QStringLiteral("HighLevelRatio"), poSpinBoxHighLevelRatioRect->value());
    poSettings->setValue(QStringLiteral("RisingRatio"), poSpinBoxRisingTriangle->value());
    poSettings->setValue(QStringLiteral("Level"), poSpinBoxLevelLevel->value());
    poSettings->setValue(QStringLiteral("SamplesEdge"), poSpinBoxSamplesEdge->value());
    poSettings->setValue(QStringLiteral("Invert"), poCheckBoxInvert->isChecked());
    poSettings->endGroup();
}

namespace {

// An integer of the file, or lDefault when the key is missing or not a
// number; clamped to 32 bits.
int lReadInt(QSettings* poSettings, const QString& sKey, int lDefault)
{
    bool bOk = false;
    // Read as a double, so 2.7 is accepted and becomes 2, and a number too large for an int can
    // still be limited.
    const double d = poSettings->value(sKey, lDefault).toDouble(&bOk);
    // Infinity and NaN parse as numbers too. NaN would pass through the clamp, and its cast to int
    // is undefined.
    if (!bOk || !std::isfinite(d))
        return lDefault;
    // 5000000000 becomes 2147483647. Without the limit the cast would be undefined.
    return static_cast<int>(std::clamp(d, -2147483648.0, 2147483647.0));
}

}  // namespace

// Missing or unreadable values fall back to defaults, and values outside the offered range are
// limited or ignored, so a partial file still leaves a usable page. Most setters here emit
// sigSetupChanged when they change something.
void QVX_DlgSignalGeneratorWaveformSetup::vReadSetup(QSettings* poSettings, int n)
{
    const QString sN = QString::number(n);
    poGroupBox->setChecked(poSettings->value(QStringLiteral("Enabled") + sN, true).toBool());
    // setChecked does not emit clicked, so the new state is announced here, even when it is the
    // same as before.
    Q_EMIT sigEnableChanged(poGroupBox->isChecked());

    // The frequency within the fractions the dialog offers.
    const double dLow = poClkComboSpinBox->dGetMinimum();
    const double dHigh = poClkComboSpinBox->dGetMaximum();
    bool bOk = false;
    double dFrequency = poSettings->value(QStringLiteral("SignalFrequency") + sN, dLow).toDouble(&bOk);
    if (!bOk || !std::isfinite(dFrequency))
        dFrequency = dLow;
    // std::clamp needs its lower bound not above the upper one. Should the box report 5 and 3, min
    // gives 3 for both and the result is 3.
    poClkComboSpinBox->slSetClockValue(std::clamp(dFrequency, std::min(dLow, dHigh), dHigh));

    // An empty box would make the upper bound -1, below the lower bound 0, which std::clamp does
    // not allow.
    if (poComboBoxFilter->count() > 0)
        poComboBoxFilter->setCurrentIndex(
            std::clamp(lReadInt(poSettings, QStringLiteral("Filter") + sN, 0), 0, poComboBoxFilter->count() - 1));
    const int lType = lReadInt(poSettings, QStringLiteral("OutputType") + sN, OUTPUT_SINGLE_ENDED);
    // A type this output does not offer, such as one copied from a different kind of channel,
    // leaves the present selection. The change is silent, so vLoadSetup disables the partner tabs
    // itself after reading.
    if (poComboOutputType->findData(lType) >= 0)
        vSetOutputType(lType);
    const int lStop = poComboStopLevel->findData(lReadInt(poSettings, QStringLiteral("StopLevel") + sN, 16));
    if (lStop >= 0)
        poComboStopLevel->setCurrentIndex(lStop);
    const int lWave = lReadInt(poSettings, QStringLiteral("WaveForm") + sN, kSine);
    if (lWave >= 0 && lWave < kWaveformCount) {
        // Selecting the row from code sends no itemClicked, so the matching option rows have to be
        // switched by the call that follows.
        poWaveformList->setCurrentRow(lWave);
        vShowWaveformOptions(lWave);
    }

    poSettings->beginGroup(QStringLiteral("WaveFormSetup") + sN);
    // The boxes limit the values to their ranges.
    poSliderPhaseShift->setValue(lReadInt(poSettings, QStringLiteral("Phase"), 0));
    // The box does the limiting: 5000 from a file becomes 2500 on an output that reaches 2500 mV.
    poSpinBoxAmplitude->setValue(lReadInt(poSettings, QStringLiteral("Amplitude"), 1000));
    poSpinBoxOffset->setValue(lReadInt(poSettings, QStringLiteral("Offset"), 0));
    poSpinBoxHighLevelRatioRect->setValue(lReadInt(poSettings, QStringLiteral("HighLevelRatio"), 50));
    poSpinBoxRisingTriangle->setValue(lReadInt(poSettings, QStringLiteral("RisingRatio"), 50));
    poSpinBoxLevelLevel->setValue(lReadInt(poSettings, QStringLiteral("Level"), 1000));
    poSpinBoxSamplesEdge->setValue(lReadInt(poSettings, QStringLiteral("SamplesEdge"), 1));
    poCheckBoxInvert->setChecked(poSettings->value(QStringLiteral("Invert"), false).toBool());
    // Left open, the group would make the next page look for WaveFormSetup0/Enabled1 instead of
    // Enabled1 and fall back to its defaults.
    poSettings->endGroup();
}
