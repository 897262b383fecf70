// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/trigger/qvx_dlgselecttriggerbase.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "dialogs/trigger/qvx_analogcomptriginfodisplay.h"
#include "widgets/qvx_memcombospinbox.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settings.h"
#include "dialogs/trigger/qvx_ttltriginfodisplay.h"
#include "widgets/splitbutton.h"

namespace {

// Builds the trigger dialog's form and holds the behaviour its subclasses share. One table,
// kCatalogue, drives the mode buttons: vSetupForm creates them from it, vRetranslate labels them,
// and two lookups translate between button and mode value. The level and pulse-width slots keep
// each slider and its box in step, using flags that stop one control's change from bouncing back
// through the other. The order of calls matters: the constructor builds the form, vSetupPulsewidth
// fills and links the pulse-width controls, and vCountUserChanges comes last so that showing the
// stored setup does not count as a change.
const char *const kContext = "DlgSelectTrigger";
// Name of the dynamic property that carries a button's mode value. vSetupForm writes it and
// dwModeOfButton reads it, so both have to use this constant.
const char *const kModeProperty = "qvxTriggerMode";

// Looks a text up at run time in the context the table's literals are marked with.
// QT_TRANSLATE_NOOP only marks a text for extraction and leaves it untranslated, so the context
// written there has to equal kContext or the lookup finds nothing. A text without a translation
// comes back unchanged.
QString sTr(const char *pcText)
{
    return QCoreApplication::translate(kContext, pcText);
}

// The catalogue of trigger modes: page, button, mode value, text and tool tip, in
// the order the buttons stand on their pages.
struct CatalogueEntry
{
    // Index into the stacked widget and into apoPageLayouts, so it has to stay within 0 to 4 and
    // agree with the PAGE_ values in the header.
    int lPage;
    // Pointer to the member that receives the button. It lets one loop fill the named public
    // members and lets the lookups get from a table row back to this dialog's own button.
    QRadioButton *QVX_DlgSelectTriggerBase::*pButton;
    const char *pcName;
    // Has to be non-zero and unique in the table: 0 is what dwModeOfButton returns for "no mode",
    // and poButtonOfMode stops at the first match.
    uint32_t dwMode;
    const char *pcText;
    // May be null, as for the spike entry; vRetranslate then sets an empty tool tip.
    const char *pcToolTip;
};

using B = QVX_DlgSelectTriggerBase;
// The two hysteresis tips are shared by the plain and the re-arm entry of the same edge, so a
// change of wording here shows on two buttons.
const char *const kPosHystTip = QT_TRANSLATE_NOOP(
    "DlgSelectTrigger",
    "Generate a gate after signal crossed HIGH level with rising edge until it crosses LOW level with falling edge");
const char *const kNegHystTip = QT_TRANSLATE_NOOP(
    "DlgSelectTrigger",
    "Generate a gate after signal crossed LOW level with falling edge until it crosses HIGH level with rising edge");

// To add a mode, declare its button member in the header and add a row here; creation, page
// placement, texts and lookup follow from the row. Rows of one page appear from top to bottom in
// table order.
const CatalogueEntry kCatalogue[] = {
    {0, &B::poRadioButtonStdPos, "poRadioButtonStdPos", 0x1, QT_TRANSLATE_NOOP("DlgSelectTrigger", "Positive edge"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Positive/rising edge")},
    {0, &B::poRadioButtonStdNeg, "poRadioButtonStdNeg", 0x2, QT_TRANSLATE_NOOP("DlgSelectTrigger", "Negative edge"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Negative/falling edge")},
    {0, &B::poRadioButtonStdHigh, "poRadioButtonStdHigh", 0x8, QT_TRANSLATE_NOOP("DlgSelectTrigger", "High level"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Trigger if the input is HIGH")},
    {0, &B::poRadioButtonStdLow, "poRadioButtonStdLow", 0x10, QT_TRANSLATE_NOOP("DlgSelectTrigger", "Low level"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Trigger if the input is LOW")},
    {0, &B::poRadioButtonStdBoth, "poRadioButtonStdBoth", 0x4,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Positive and negative edge"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Any edge is detected as trigger event")},
    {0, &B::poRadioButtonStdReArmPos, "poRadioButtonStdReArmPos", 0x1000001,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Re-arm trigger on positive edge"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Trigger engine is armed when re-arm level is crossed. Trigger is "
                                           "detected on positive edge at level ")},
    {0, &B::poRadioButtonStdReArmNeg, "poRadioButtonStdReArmNeg", 0x1000002,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Re-arm trigger on negative edge"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Trigger engine is armed when re-arm level is crossed. Trigger is "
                                           "detected on negative edge at level ")},
    {0, &B::poRadioButtonPulsestretchPos, "poRadioButtonPulsestretchPos", 0x10000001,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Pulse stretch on positive edge"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Trigger on positive pulses that are shorter than 2 samples")},
    {0, &B::poRadioButtonPulsestretchNeg, "poRadioButtonPulsestretchNeg", 0x10000002,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Pulse stretch on negative edge"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Trigger on negative pulses that are shorter than 2 samples")},
    {0, &B::poRadioButtonStdWinEnter, "poRadioButtonStdWinEnter", 0x20,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Window for entering signals"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Trigger is detected if signal enters area between trigger levels")},
    {0, &B::poRadioButtonStdWinLeave, "poRadioButtonStdWinLeave", 0x40,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Window for leaving signals"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Trigger is detected if signal leaves area between trigger levels")},
    {0, &B::poRadioButtonStdWinInner, "poRadioButtonStdWinInner", 0x80,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Window for inner signals"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Trigger is detected if signal enters area between trigger levels or "
                                           "if signal is inside window at card start.")},
    {0, &B::poRadioButtonStdWinOuter, "poRadioButtonStdWinOuter", 0x100,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Window for outer signals"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Trigger is detected if signal leaves area between trigger levels or "
                                           "if signal is outside window at card start.")},
    {1, &B::poRadioButtonPulseLongPos, "poRadioButtonPulseLongPos", 0x4000001,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "For long positive pulses"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Trigger on positive pulses longer than the programmed pulse width")},
    {1, &B::poRadioButtonPulseLongNeg, "poRadioButtonPulseLongNeg", 0x4000002,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "For long negative pulses"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Trigger on negative pulses longer than the programmed pulse width")},
    {1, &B::poRadioButtonPulseShortPos, "poRadioButtonPulseShortPos", 0x2000001,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "For short positive pulses"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Trigger on positive pulses shorter than the programmed pulse width")},
    {1, &B::poRadioButtonPulseShortNeg, "poRadioButtonPulseShortNeg", 0x2000002,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "For short negative pulses"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Trigger on negative pulses shorter than the programmed pulse width")},
    {2, &B::poRadioButtonWinLongInner, "poRadioButtonWinLongInner", 0x4000020,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Inside window longer than Pw"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Trigger if the signal is a longer time inside the window than "
                                           "programmed in pulsewidth")},
    {2, &B::poRadioButtonWinLongOuter, "poRadioButtonWinLongOuter", 0x4000040,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Outside window longer than Pw"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Trigger if the signal is a longer time outside the window than "
                                           "programmed in pulsewidth")},
    {2, &B::poRadioButtonWinShortInner, "poRadioButtonWinShortInner", 0x2000020,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Inside window shorter than Pw"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Trigger if the signal is a shorter time inside the window than "
                                           "programmed in pulsewidth")},
    {2, &B::poRadioButtonWinShortOuter, "poRadioButtonWinShortOuter", 0x2000040,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Outside window shorter than Pw"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Trigger if the signal is a shorter time outside the window than "
                                           "programmed in pulsewidth")},
    {3, &B::poRadioButtonSteepPos, "poRadioButtonSteepPos", 0x2000800,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "For steep positive pulses"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Positive signal steeper than defined by two levels and Pw")},
    {3, &B::poRadioButtonSteepNeg, "poRadioButtonSteepNeg", 0x2001000,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "For steep negative pulses"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Negative signal steeper than defined by two levels and Pw")},
    {3, &B::poRadioButtonFlatPos, "poRadioButtonFlatPos", 0x4000800,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "For flat positive pulses"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Positive signal less steep than defined by two levels and Pw")},
    {3, &B::poRadioButtonFlatNeg, "poRadioButtonFlatNeg", 0x4001000,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "For flat negative pulses"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Negative signal less steep than defined by two levels and Pw")},
    {3, &B::poRadioButtonSpike, "poRadioButtonSpike", 0x200, QT_TRANSLATE_NOOP("DlgSelectTrigger", "Spike"), nullptr},
    {4, &B::poRadioButtonPosHyst, "poRadioButtonPosHyst", 0x20000001,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Positive edge with hysteresis"), kPosHystTip},
    {4, &B::poRadioButtonNegHyst, "poRadioButtonNegHyst", 0x20000002,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Negative edge with hysteresis"), kNegHystTip},
    {4, &B::poRadioButtonReArmPosHyst, "poRadioButtonReArmPosHyst", 0x21000001,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Re-arm on positive edge with hysteresis"), kPosHystTip},
    {4, &B::poRadioButtonReArmNegHyst, "poRadioButtonReArmNegHyst", 0x21000002,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Re-arm on negative edge with hysteresis"), kNegHystTip},
    {4, &B::poRadioButtonHighHyst, "poRadioButtonHighHyst", 0x20000008,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "High level with hysteresis"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Generate a gate after signal crossed HIGH level with rising edge until "
                                           "it crosses LOW level with falling edge. At start the gate is also "
                                           "generated if the signal starts above the trigger level.")},
    {4, &B::poRadioButtonLowHyst, "poRadioButtonLowHyst", 0x20000010,
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Low level with hysteresis"),
     QT_TRANSLATE_NOOP("DlgSelectTrigger", "Generate a gate after signal crossed LOW level with falling edge until "
                                           "it crosses HIGH level with rising edge. At start the gate is also "
                                           "generated if the signal starts below the hysteresis level.")},
};

// Makes a level box with three decimals. Its range stays at Qt's default of 0 to 99.99, and
// setValue clamps to the range, so the real range has to be set before a level is shown.
QDoubleSpinBox *poNewLevelBox(QWidget *poParent, const char *pcName)
{
    auto *poBox = new QDoubleSpinBox(poParent);
    poBox->setObjectName(pcName);
    poBox->setDecimals(3);
    poBox->setAccelerated(true);
    // The value is taken on Enter, focus loss or a step, not on every key.
    poBox->setKeyboardTracking(false);
    return poBox;
}

// Makes a vertical level slider. Its range is Qt's default of 0 to 99 until it is set, and
// positions are whole numbers, so it is coarser than the three-decimal box beside it.
QSlider *poNewLevelSlider(QWidget *poParent, const char *pcName)
{
    auto *poSlider = new QSlider(Qt::Vertical, poParent);
    poSlider->setObjectName(pcName);
    poSlider->setCursor(Qt::SizeVerCursor);
    return poSlider;
}

QFrame *poNewVLine(QWidget *poParent, const char *pcName)
{
    auto *poLine = new QFrame(poParent);
    poLine->setObjectName(pcName);
    poLine->setFrameShape(QFrame::VLine);
    poLine->setFrameShadow(QFrame::Sunken);
    return poLine;
}

} // namespace

// The widget pointers have no initialisers and are valid only once vSetupForm has run, so nothing
// may touch the form before that call. The display mode is left unnamed because it is not used
// here; vSetupPulsewidth takes it as an argument of its own.
QVX_DlgSelectTriggerBase::QVX_DlgSelectTriggerBase(int lDevice, QVX_Settings *poSettings, int,
                                                   QWidget *poParent)
    : QVX_Dialog(poParent),
      m_poSettings(poSettings),
      m_poTrigSetting(nullptr),
      m_poClkSetting(nullptr),
      lLevelDistance(0),
      llMaxPulsewidth(0),
      bSetupChanged(false)
{
    // A negative index is filtered out before the cast, which would turn -1 into 4294967295.
    // Without settings or a valid index both setting pointers stay null, so code using them has to
    // check, as vSetupPulsewidth does for the clock.
    if (m_poSettings && lDevice >= 0) {
        m_poTrigSetting = m_poSettings->poGetTriggerSetting(static_cast<uint32_t>(lDevice));
        m_poClkSetting = m_poSettings->poGetClkSetting(static_cast<uint32_t>(lDevice));
    }
    vSetupForm();
    sHelpDocument = QStringLiteral("setuptrigger.html");
    // The slot takes no argument and reads bSetupChanged instead, which is why slSetupChanged sets
    // that member before it emits.
    connect(this, &QVX_DlgSelectTriggerBase::sigSetupChanged, this, &QVX_DlgSelectTriggerBase::slUpdateCancelButton);
}

// Creates each widget with a Qt parent, so the dialog's destruction deletes them and the members
// are plain non-owning pointers. Texts are left to vRetranslate at the end, which needs all the
// widgets to exist. Ranges and stored values are not set here.
void QVX_DlgSelectTriggerBase::vSetupForm()
{
    if (objectName().isEmpty())
        setObjectName("DlgSelectTrigger");
    resize(623, 496);
    auto *poMainLayout = new QHBoxLayout(this);
    poMainLayout->setSpacing(6);
    poMainLayout->setContentsMargins(9, 9, 9, 9);

    // Left column: group choice, the catalogue, settings, OK and Cancel.
    auto *poLeft = new QVBoxLayout;
    poComboBoxSelectGroup = new QComboBox(this);
    poComboBoxSelectGroup->setObjectName("poComboBoxSelectGroup");
    poLeft->addWidget(poComboBoxSelectGroup);
    poGroupMode = new QGroupBox(this);
    poGroupMode->setObjectName("poGroupMode");
    auto *poGroupModeLayout = new QVBoxLayout(poGroupMode);
    poStackedWidgetGroup = new QStackedWidget(poGroupMode);
    poStackedWidgetGroup->setObjectName("poStackedWidgetGroup");
    poGroupModeLayout->addWidget(poStackedWidgetGroup);
    // One layout per group page, indexed by the table's lPage. The array size and both loop bounds
    // go together with the page numbers: a sixth page needs all of them raised.
    QVBoxLayout *apoPageLayouts[5];
    for (int lPage = 0; lPage < 5; ++lPage) {
        auto *poPage = new QWidget(poStackedWidgetGroup);
        poPage->setObjectName(QString("poPage%1").arg(lPage));
        apoPageLayouts[lPage] = new QVBoxLayout(poPage);
        poStackedWidgetGroup->addWidget(poPage);
    }
    for (const CatalogueEntry &oEntry : kCatalogue) {
        // The page is the button's parent. Qt makes radio buttons exclusive only among siblings,
        // so a single choice across all five pages needs a common QButtonGroup, such as the one
        // handed to vCountUserChanges.
        auto *poButton = new QRadioButton(poStackedWidgetGroup->widget(oEntry.lPage));
        poButton->setObjectName(oEntry.pcName);
        poButton->setProperty(kModeProperty, oEntry.dwMode);
        apoPageLayouts[oEntry.lPage]->addWidget(poButton);
        this->*(oEntry.pButton) = poButton;
    }
    // Added after the buttons so that the expanding space lies below them and keeps them packed at
    // the top of the page, however few of them are visible.
    for (QVBoxLayout *poLayout : apoPageLayouts)
        poLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    poStackedWidgetGroup->setCurrentIndex(0);
    poLeft->addWidget(poGroupMode, 1);

    poGroupBoxSettings = new QGroupBox(this);
    poGroupBoxSettings->setObjectName("poGroupBoxSettings");
    auto *poSettingsGrid = new QGridLayout(poGroupBoxSettings);
    poLabelTermination = new QLabel(poGroupBoxSettings);
    poLabelTermination->setObjectName("poLabelTermination");
    poComboBoxTermination = new QComboBox(poGroupBoxSettings);
    poComboBoxTermination->setObjectName("poComboBoxTermination");
    poLabelCoupling = new QLabel(poGroupBoxSettings);
    poLabelCoupling->setObjectName("poLabelCoupling");
    poComboBoxCoupling = new QComboBox(poGroupBoxSettings);
    poComboBoxCoupling->setObjectName("poComboBoxCoupling");
    poSettingsGrid->addWidget(poLabelTermination, 0, 0);
    poSettingsGrid->addWidget(poComboBoxTermination, 0, 1);
    poSettingsGrid->addWidget(poLabelCoupling, 1, 0);
    poSettingsGrid->addWidget(poComboBoxCoupling, 1, 1);
    poLeft->addWidget(poGroupBoxSettings);

    auto *poButtons = new QHBoxLayout;
    poButtonOk = new QPushButton(this);
    poButtonOk->setObjectName("poButtonOk");
    // Without a focus policy the button is skipped by Tab, and a click on it leaves the focus in
    // the field being edited.
    poButtonOk->setFocusPolicy(Qt::NoFocus);
    poButtonCancel = new QPushButton(this);
    poButtonCancel->setObjectName("poButtonCancel");
    poButtonCancel->setFocusPolicy(Qt::NoFocus);
    poButtons->addWidget(poButtonOk);
    poButtons->addWidget(poButtonCancel);
    poButtons->addStretch();
    poLeft->addLayout(poButtons);
    poMainLayout->addLayout(poLeft);

    // Right column: levels, sliders with the pictograms, pulse width.
    auto *poRight = new QVBoxLayout;
    auto *poLevels = new QHBoxLayout;
    poLabelLvl0 = new QLabel(this);
    poLabelLvl0->setObjectName("poLabelLvl0");
    poSpinBoxLvl0 = poNewLevelBox(this, "poSpinBoxLvl0");
    poCheckBoxLockLevel = new QCheckBox(this);
    poCheckBoxLockLevel->setObjectName("poCheckBoxLockLevel");
    poLineEditLvlDelta = new QLineEdit(this);
    poLineEditLvlDelta->setObjectName("poLineEditLvlDelta");
    // The difference is for display only. Read-only rather than disabled keeps the text
    // selectable, and the grey base colours set below mark it as not editable.
    poLineEditLvlDelta->setReadOnly(true);
    poLineEditLvlDelta->setMinimumWidth(70);
    poLineEditLvlDelta->setMaximumWidth(120);
    // Starts from the field's current palette so that only the base colour changes. Each colour
    // group is set separately, because otherwise the field would change its look when the window
    // loses focus or vEnableLevel1 disables it.
    QPalette oDeltaPalette = poLineEditLvlDelta->palette();
    oDeltaPalette.setColor(QPalette::Active, QPalette::Base, QColor(213, 213, 213));
    oDeltaPalette.setColor(QPalette::Inactive, QPalette::Base, QColor(213, 213, 213));
    oDeltaPalette.setColor(QPalette::Disabled, QPalette::Base, QColor(212, 208, 200));
    poLineEditLvlDelta->setPalette(oDeltaPalette);
    poSpinBoxLvl1 = poNewLevelBox(this, "poSpinBoxLvl1");
    poLabelLvl1 = new QLabel(this);
    poLabelLvl1->setObjectName("poLabelLvl1");
    poLevels->addWidget(poLabelLvl0);
    poLevels->addWidget(poSpinBoxLvl0);
    poLevels->addStretch();
    poLevels->addWidget(poCheckBoxLockLevel);
    poLevels->addWidget(poLineEditLvlDelta);
    poLevels->addStretch();
    poLevels->addWidget(poSpinBoxLvl1);
    poLevels->addWidget(poLabelLvl1);
    poRight->addLayout(poLevels);

    auto *poSliders = new QHBoxLayout;
    poSliders->setSpacing(2);
    poSliderLvl0 = poNewLevelSlider(this, "poSliderLvl0");
    poAnalogCompTrigInfoDisplay = new QVX_AnalogCompTrigInfoDisplay(this);
    poAnalogCompTrigInfoDisplay->setObjectName("poAnalogCompTrigInfoDisplay");
    poAnalogCompTrigInfoDisplay->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    poTTLTrigInfoDisplay = new QVX_TTLTrigInfoDisplay(this);
    poTTLTrigInfoDisplay->setObjectName("poTTLTrigInfoDisplay");
    poTTLTrigInfoDisplay->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    poSliderLvl1 = poNewLevelSlider(this, "poSliderLvl1");
    poSliders->addWidget(poSliderLvl0);
    // Both pictograms stand in the same row with equal stretch. A hidden widget takes no room in a
    // Qt layout, so when only one is shown it fills the space between the sliders.
    poSliders->addWidget(poAnalogCompTrigInfoDisplay, 1);
    poSliders->addWidget(poTTLTrigInfoDisplay, 1);
    poSliders->addWidget(poSliderLvl1);
    poRight->addLayout(poSliders, 1);

    auto *poPwSliderRow = new QHBoxLayout;
    poSliderPW = new QSlider(Qt::Horizontal, this);
    poSliderPW->setObjectName("poSliderPW");
    poSliderPW->setCursor(Qt::SizeHorCursor);
    poPwSliderRow->addStretch();
    poPwSliderRow->addWidget(poSliderPW, 4);
    poPwSliderRow->addStretch();
    poRight->addLayout(poPwSliderRow);

    auto *poUpdateRow = new QHBoxLayout;
    poLineUpdateLeft = poNewVLine(this, "poLineUpdateLeft");
    poCheckBoxUpdate = new QCheckBox(this);
    poCheckBoxUpdate->setObjectName("poCheckBoxUpdate");
    poLineUpdateRight = poNewVLine(this, "poLineUpdateRight");
    poLabelPW = new QLabel(this);
    poLabelPW->setObjectName("poLabelPW");
    poLabelPW->setFixedWidth(16);
    poComboSpinBoxPW = new QVX_MemComboSpinBox(this, 0);
    poComboSpinBoxPW->setObjectName("poComboSpinBoxPW");
    poComboSpinBoxPW->setMinimumSize(100, 18);
    poComboSpinBoxPW->setFixedHeight(18);
    poSplitButton = new SplitButton(this);
    poSplitButton->setObjectName("poSplitButton");
    poSplitButton->setFixedSize(80, 20);
    poSplitButton->setText("SplitButton");
    poUpdateRow->addWidget(poLineUpdateLeft);
    poUpdateRow->addWidget(poCheckBoxUpdate);
    poUpdateRow->addWidget(poLineUpdateRight);
    poUpdateRow->addStretch();
    poUpdateRow->addWidget(poLabelPW);
    poUpdateRow->addWidget(poComboSpinBoxPW);
    poUpdateRow->addWidget(poSplitButton);
    poRight->addLayout(poUpdateRow);
    // The stretch factor gives extra width to this column, so the left one keeps about its natural
    // width when the dialog is enlarged.
    poMainLayout->addLayout(poRight, 1);

    vRetranslate();
}

// Writes complete texts over whatever is there. The three level tool tips end in "in " and wait
// for a unit, so running this again drops a unit added by vAppendLevelUnit, which then has to be
// called once more.
void QVX_DlgSelectTriggerBase::vRetranslate()
{
    setWindowTitle(sTr("Dialog"));
    for (const CatalogueEntry &oEntry : kCatalogue) {
        QRadioButton *poButton = this->*(oEntry.pButton);
        poButton->setText(sTr(oEntry.pcText));
        poButton->setToolTip(oEntry.pcToolTip ? sTr(oEntry.pcToolTip) : QString());
    }
    poComboBoxSelectGroup->setToolTip(sTr("Select the group of trigger modes to be shown"));
    poLabelTermination->setText(sTr("Termination"));
    poLabelCoupling->setText(sTr("Coupling"));
    poButtonOk->setText(sTr("Ok"));
    poButtonOk->setToolTip(sTr("Accept setup"));
    poButtonCancel->setText(sTr("Cancel"));
    poButtonCancel->setToolTip(sTr("Discard setup"));
    poLabelLvl0->setText(sTr("Lvl 0"));
    poSpinBoxLvl0->setToolTip(sTr("Trigger Level 0 in "));
    poCheckBoxLockLevel->setText(sTr("Lock Levels"));
    poCheckBoxLockLevel->setToolTip(
        sTr("Locks the distance between the two trigger levels. Both levels will then move with same "));
    poLineEditLvlDelta->setToolTip(sTr("Shows the difference between the two trigger levels in "));
    poSpinBoxLvl1->setToolTip(sTr("Trigger level 1 in "));
    poLabelLvl1->setText(sTr("Lvl 1"));
    poCheckBoxUpdate->setText(sTr("Update Directly"));
    poCheckBoxUpdate->setToolTip(sTr("If update directly is checked the hardware will be updated immediately if "
                                     "trigger levels or pulsewidth will be changed."));
    poLabelPW->setText(sTr("PW"));
    poSplitButton->setToolTip(sTr("Switch the display mode for pulse width between samples and time"));
}

// Extends the current tool tip instead of rebuilding it: "Trigger Level 0 in " with "mV" becomes
// "Trigger Level 0 in mV". Call it once after the texts are set, since a second call would append
// the unit again.
void QVX_DlgSelectTriggerBase::vAppendLevelUnit(const QString &sUnit)
{
    poSpinBoxLvl0->setToolTip(poSpinBoxLvl0->toolTip() + sUnit);
    poSpinBoxLvl1->setToolTip(poSpinBoxLvl1->toolTip() + sUnit);
    poLineEditLvlDelta->setToolTip(poLineEditLvlDelta->toolTip() + sUnit);
}

// A widget without the property yields an invalid QVariant, which toUInt turns into 0, so null, a
// foreign button and "no mode" give the same answer.
uint32_t QVX_DlgSelectTriggerBase::dwModeOfButton(const QAbstractButton *poButton)
{
    return poButton ? poButton->property(kModeProperty).toUInt() : 0;
}

// Compares the whole value, not single bits: 0x1000001 finds the re-arm button and not the one for
// 0x1, while 0x3 finds none. The button may sit on a page other than the current one, so a caller
// that selects it also has to switch pages.
QRadioButton *QVX_DlgSelectTriggerBase::poButtonOfMode(uint32_t dwMode) const
{
    for (const CatalogueEntry &oEntry : kCatalogue)
        if (oEntry.dwMode == dwMode)
            return this->*(oEntry.pButton);
    return nullptr;
}

// Sets range and value first and makes the links last, so the initial values do not travel through
// them. Call it once per dialog, because another call would connect the signals a second time and
// run each slot twice.
void QVX_DlgSelectTriggerBase::vSetupPulsewidth(uint64_t qwMin, uint64_t qwMax, uint64_t qwValue,
                                                int lPwDisplayMode)
{
    // The limits arrive unsigned but the box takes signed values, so each is capped at INT64_MAX
    // before its cast. The minimum is then held at or below the maximum and the value between
    // both: with 4 to 1000, a value of 5000 becomes 1000 and 0 becomes 4.
    const auto llMax = static_cast<int64_t>(std::min<uint64_t>(qwMax, INT64_MAX));
    const auto llMin = static_cast<int64_t>(std::min<uint64_t>(qwMin, static_cast<uint64_t>(llMax)));
    const auto llValue = std::max(llMin, std::min(static_cast<int64_t>(std::min<uint64_t>(qwValue, INT64_MAX)), llMax));
    // Has to be set before slSetPWSlider runs below, since that slot decides from it whether
    // slider positions are samples or a scaled share of the maximum.
    llMaxPulsewidth = static_cast<uint64_t>(llMax);
    poComboSpinBoxPW->setMemRange(llMin, llMax, 1);
    if (m_poClkSetting)
        poComboSpinBoxPW->slSetClockValue(m_poClkSetting->dGetSampleRate());
    poComboSpinBoxPW->slSetSampleValue(llValue);
    // A QSlider works with int, so a larger maximum is cut to INT_MAX and slSetPWSlider and
    // slSetPWComboBox scale between position and samples.
    poSliderPW->setRange(static_cast<int>(std::min<int64_t>(llMin, INT_MAX)),
                         static_cast<int>(std::min<int64_t>(llMax, INT_MAX)));
    slSetPWSlider(llValue);

    poSplitButton->setTexts(sTr("Samples"), sTr("Time"));
    poSplitButton->setLeftSize(38, 15);
    poSplitButton->setRightSize(23, 15);
    poSplitButton->setLeftTextGeometry(QPoint(5, 14), QPoint(42, 16));
    poSplitButton->setRightTextGeometry(QPoint(5, 14), QPoint(57, 16));
    // Button and box are both set by hand because their links do not exist yet. A display mode
    // other than 1 counts as samples.
    poSplitButton->slSetState(lPwDisplayMode == 1 ? 1 : 0);
    poComboSpinBoxPW->slModusChanged(lPwDisplayMode == 1 ? 1 : 0);

    // The three box signals end in the same slot, so a typed width and a step up or down move the
    // slider alike. The lambdas drop the second argument, which the slot does not take.
    connect(poComboSpinBoxPW, &QVX_MemComboSpinBox::sigMemsizeChanged, this,
            [this](int64_t llSamples, int) { slSetPWSlider(llSamples); });
    connect(poComboSpinBoxPW, &QVX_MemComboSpinBox::sigMemsizeIncreased, this,
            [this](int64_t llSamples, int) { slSetPWSlider(llSamples); });
    connect(poComboSpinBoxPW, &QVX_MemComboSpinBox::sigMemsizeDecreased, this,
            [this](int64_t llSamples, int) { slSetPWSlider(llSamples); });
    connect(poSliderPW, &QSlider::valueChanged, this, &QVX_DlgSelectTriggerBase::slSetPWComboBox);
    // This link and the next form a loop between button and box, so it comes to rest only because
    // a state that is already set is not signalled again by at least one side; keep that in mind
    // when changing either class.
    connect(poSplitButton, &SplitButton::sigStateChanged, poComboSpinBoxPW, &QVX_MemComboSpinBox::slModusChanged);
    connect(poComboSpinBoxPW, &QVX_MemComboSpinBox::sigModusChanged, poSplitButton, &SplitButton::slSetState);
}

// With a minimum of -1000 and a locked distance of 300, level 0 at -600 puts level 1 at -900. At
// -800 level 1 would need -1100, so the levels stop at -700 and -1000. Only the lower end is
// tested, since level 1 lies below level 0 and cannot pass the upper end first. The distance
// survives the stop only if both sliders have the same minimum.
bool QVX_DlgSelectTriggerBase::bFollowLockedLevel0(int lLevel)
{
    // The range end itself is still reachable, so the boxes follow there too.
    if (lLevel - lLevelDistance >= poSliderLvl1->minimum()) {
        poSliderLvl1->setValue(lLevel - lLevelDistance);
        return true;
    }
    poSliderLvl0->setValue(poSliderLvl0->minimum() + lLevelDistance);
    poSliderLvl1->setValue(poSliderLvl1->minimum());
    return false;
}

// Mirror of bFollowLockedLevel0 at the upper end. With a maximum of 1000 and a distance of 300,
// level 1 at 600 puts level 0 at 900; at 800 the levels stop at 1000 and 700. Here both sliders
// need the same maximum.
bool QVX_DlgSelectTriggerBase::bFollowLockedLevel1(int lLevel)
{
    if (lLevel + lLevelDistance <= poSliderLvl0->maximum()) {
        poSliderLvl0->setValue(lLevel + lLevelDistance);
        return true;
    }
    poSliderLvl0->setValue(poSliderLvl0->maximum());
    poSliderLvl1->setValue(poSliderLvl1->maximum() - lLevelDistance);
    return false;
}

// Keeps the levels at least one slider step apart. With a minimum of -1000, level 0 at -500 sends
// level 1 to -501 and -500 is returned. Level 0 at -1000 leaves no room below, so level 1 stays at
// -1000 and -999 is returned. Slider 0 itself is not moved here; the caller has to apply the
// returned value.
int QVX_DlgSelectTriggerBase::lPushLevel1Below(int lLevel)
{
    if (lLevel - 1 > poSliderLvl1->minimum()) {
        poSliderLvl1->setValue(lLevel - 1);
        return lLevel;
    }
    poSliderLvl1->setValue(poSliderLvl1->minimum());
    return poSliderLvl0->minimum() + 1;
}

// With a maximum of 1000, level 1 at 500 sends level 0 to 501 and 500 is returned; level 1 at 1000
// leaves level 0 at 1000 and returns 999. As in lPushLevel1Below, the slider of the level being
// moved is left to the caller.
int QVX_DlgSelectTriggerBase::lPushLevel0Above(int lLevel)
{
    if (lLevel + 1 < poSliderLvl0->maximum()) {
        poSliderLvl0->setValue(lLevel + 1);
        return lLevel;
    }
    poSliderLvl0->setValue(poSliderLvl0->maximum());
    return poSliderLvl1->maximum() - 1;
}

// Only the box's own value slot is held back. The valueChanged signal is still emitted, so other
// receivers, such as slSetupChanged after vCountUserChanges, do run.
void QVX_DlgSelectTriggerBase::vSetBoxQuietly(QDoubleSpinBox *poBox, double dValue)
{
    // Any box other than level 0 is taken for level 1, so pass only these two.
    bool &rbQuiet = poBox == poSpinBoxLvl0 ? m_bQuietLvl0 : m_bQuietLvl1;
    // The old state is restored rather than cleared, because the call can come from inside
    // vSliderFollowsBox, where the flag is already set and has to stay set until the slider's
    // handlers are done.
    const bool bWas = rbQuiet;
    rbQuiet = true;
    poBox->setValue(dValue);
    rbQuiet = bWas;
}

// Takes the distance at the press, before the drag starts, because once a move is signalled the
// slider already has its new value and the old distance is gone. It is level 0 minus level 1 in
// slider steps: 500 and 200 give 300.
void QVX_DlgSelectTriggerBase::slSliderLvl0Pressed()
{
    lLevelDistance = poSliderLvl0->value() - poSliderLvl1->value();
}

// The sign has to be the same as in slSliderLvl0Pressed, since both follow methods use the one
// stored distance.
void QVX_DlgSelectTriggerBase::slSliderLvl1Pressed()
{
    lLevelDistance = poSliderLvl0->value() - poSliderLvl1->value();
}

void QVX_DlgSelectTriggerBase::vSliderFollowsBox(QSlider *poSlider, bool &rbQuiet, double dValue)
{
    if (rbQuiet)
        return;
    rbQuiet = true;
    poSlider->setValue(static_cast<int>(dValue));
    // Plain clearing is enough here, because the check at the top guarantees the flag was not set
    // on entry.
    rbQuiet = false;
}

void QVX_DlgSelectTriggerBase::slSpinBoxLvl0ValueChanged(double dValue)
{
    vSliderFollowsBox(poSliderLvl0, m_bQuietLvl0, dValue);
}

void QVX_DlgSelectTriggerBase::slSpinBoxLvl1ValueChanged(double dValue)
{
    vSliderFollowsBox(poSliderLvl1, m_bQuietLvl1, dValue);
}

// Chooses between two scales by llMaxPulsewidth. Up to INT_MAX one position is one sample; above
// that the position is the sample count's share of the maximum. For a maximum of 8589934592, a
// width of 4294967296 is half and lands at position 1073741824 of 2147483647.
void QVX_DlgSelectTriggerBase::slSetPWSlider(qint64 llSamples)
{
    // The change started at the slider and came back through the box. Moving the slider again here
    // could shift it under the user's hand.
    if (m_bSettingPWBox)
        return;
    int lPosition;
    if (llMaxPulsewidth <= static_cast<uint64_t>(INT_MAX)) {
        // Clamped before the cast, since a sample count outside int would otherwise be converted
        // to some unrelated position. The slider then clamps to its own range.
        lPosition = static_cast<int>(std::max<qint64>(INT_MIN, std::min<qint64>(llSamples, INT_MAX)));
    } else {
        // Calculated in double to avoid overflow of the 64-bit product; adding 0.5 turns the
        // cast's truncation into rounding for these non-negative widths.
        lPosition = static_cast<int>(static_cast<double>(llSamples) / static_cast<double>(llMaxPulsewidth)
                                         * poSliderPW->maximum()
                                     + 0.5);
    }
    // setValue signals at once, so the flag has to surround the call. Without it slSetPWComboBox
    // would convert the coarse position back: in the example above, 4294967296 samples would turn
    // into 4294967298 in the box.
    m_bSettingPWSlider = true;
    poSliderPW->setValue(lPosition);
    m_bSettingPWSlider = false;
}

// Inverse of slSetPWSlider. In the scaled case one slider step stands for several samples, about
// four at a maximum of 8589934592, so exact widths can be entered only in the box.
void QVX_DlgSelectTriggerBase::slSetPWComboBox(int lPosition)
{
    if (m_bSettingPWSlider)
        return;
    qint64 llSamples = lPosition;
    // Has to use the same condition on llMaxPulsewidth as slSetPWSlider, or the two directions
    // would disagree. The test of the slider's maximum keeps the division from having a zero
    // divisor.
    if (llMaxPulsewidth > static_cast<uint64_t>(INT_MAX) && poSliderPW->maximum() > 0)
        llSamples = static_cast<qint64>(static_cast<double>(lPosition) / poSliderPW->maximum()
                                            * static_cast<double>(llMaxPulsewidth)
                                        + 0.5);
    // While this is set, the box's size signals reach slSetPWSlider without effect, so the slider
    // stays where it was put.
    m_bSettingPWBox = true;
    poComboSpinBoxPW->slSetSampleValue(llSamples);
    m_bSettingPWBox = false;
}

// Emits on each call, not just the first, so receivers have to cope with repeats; one typed pulse
// width can arrive through both box and slider. The flag goes only from false to true here.
void QVX_DlgSelectTriggerBase::slSetupChanged()
{
    bSetupChanged = true;
    Q_EMIT sigSetupChanged(true);
}

// Slider and box valueChanged also fire when code sets a value, which is why the stored setup has
// to be shown before this call. Later moves made by code, such as a locked level following the
// other, count as well.
void QVX_DlgSelectTriggerBase::vCountUserChanges(QButtonGroup *poModeGroup)
{
    // idClicked is emitted for a click but not for setChecked, so selecting a button from code
    // does not count as a change.
    connect(poModeGroup, &QButtonGroup::idClicked, this, &QVX_DlgSelectTriggerBase::slSetupChanged);
    for (QSlider *poSlider : {poSliderLvl0, poSliderLvl1, poSliderPW})
        connect(poSlider, &QSlider::valueChanged, this, &QVX_DlgSelectTriggerBase::slSetupChanged);
    // Grabbing a level handle counts even if the level is then not moved. The pulse-width slider
    // counts only when its value changes.
    for (QSlider *poSlider : {poSliderLvl0, poSliderLvl1})
        connect(poSlider, &QSlider::sliderPressed, this, &QVX_DlgSelectTriggerBase::slSetupChanged);
    for (QDoubleSpinBox *poBox : {poSpinBoxLvl0, poSpinBoxLvl1})
        connect(poBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &QVX_DlgSelectTriggerBase::slSetupChanged);
    // activated reports a choice by the user, even of the entry already shown, and stays silent
    // when code changes the index.
    connect(poComboBoxSelectGroup, QOverload<int>::of(&QComboBox::activated), this,
            &QVX_DlgSelectTriggerBase::slSetupChanged);
    connect(poSplitButton, &SplitButton::sigStateChanged, this, &QVX_DlgSelectTriggerBase::slSetupChanged);
    connect(poComboSpinBoxPW, &QVX_MemComboSpinBox::sigMemsizeChanged, this,
            &QVX_DlgSelectTriggerBase::slSetupChanged);
    connect(poComboSpinBoxPW, &QVX_MemComboSpinBox::sigModusChanged, this,
            &QVX_DlgSelectTriggerBase::slSetupChanged);
}

// Cancel is usable only while there are changes that have not gone out directly. The result
// depends on the check box too, so this has to run again after that box is toggled. A new button
// is enabled by default and keeps that state until the first call.
void QVX_DlgSelectTriggerBase::slUpdateCancelButton()
{
    poButtonCancel->setEnabled(!poCheckBoxUpdate->isChecked() && bSetupChanged);
}

// Covers the whole pulse-width group, since slider, box and unit switch act on the same value and
// would mislead if only some of them were usable.
void QVX_DlgSelectTriggerBase::vEnablePulsewidth(bool bOn)
{
    poLabelPW->setEnabled(bOn);
    poComboSpinBoxPW->setEnabled(bOn);
    poSliderPW->setEnabled(bOn);
    poSplitButton->setEnabled(bOn);
}

void QVX_DlgSelectTriggerBase::vEnableLevel0(bool bOn)
{
    poLabelLvl0->setEnabled(bOn);
    poSpinBoxLvl0->setEnabled(bOn);
    poSliderLvl0->setEnabled(bOn);
}

// The lock and the difference field go with level 1, because both make sense only when there is a
// second level; vEnableLevel0 leaves them alone. Disabling the lock does not untick it, so its
// state is still there when level 1 is enabled again.
void QVX_DlgSelectTriggerBase::vEnableLevel1(bool bOn)
{
    poLabelLvl1->setEnabled(bOn);
    poSpinBoxLvl1->setEnabled(bOn);
    poSliderLvl1->setEnabled(bOn);
    poCheckBoxLockLevel->setEnabled(bOn);
    poLineEditLvlDelta->setEnabled(bOn);
}
