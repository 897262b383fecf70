// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGSELECTTRIGGERBASE_H
#define QVX_DLGSELECTTRIGGERBASE_H

#include <cstdint>

#include "widgets/qvx_dialog.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QVX_AnalogCompTrigInfoDisplay;
class QVX_MemComboSpinBox;
class QVX_SettingClk;
class QVX_SettingTrigger;
class QVX_Settings;
class QVX_TTLTrigInfoDisplay;
class SplitButton;

// Base of the modal dialogs in which the user picks the trigger mode of one trigger
// source with its levels and pulse width. It owns the form: the whole catalogue of
// trigger modes as radio buttons on five group pages, the level sliders and boxes,
// the pulse-width slider and box kept in step, both pictograms, "Update Directly",
// OK and Cancel (enabled only once something changed). A subclass offers the
// buttons its source has, gives the levels their meaning and writes back on OK.
// The caller sets poCheckBoxUpdate before exec and reads it and poSplitButton's
// state afterwards. GUI thread only.
class QVX_DlgSelectTriggerBase : public QVX_Dialog
{
    Q_OBJECT

public:
    // Group pages of the catalogue (also the group combo's item data).
    enum { PAGE_STANDARD = 0, PAGE_PULSEWIDTH, PAGE_WINDOWPULSEWIDTH, PAGE_STEEPNESS, PAGE_HYSTERESIS };

    // lDevice: the card's in-use index; lPwDisplayMode: 0 samples, 1 time (used by
    // the subclass while it builds the dialog).
    QVX_DlgSelectTriggerBase(int lDevice, QVX_Settings *poSettings, int lPwDisplayMode,
                             QWidget *poParent = nullptr);

    // The mode value of a catalogue button, 0 for another widget.
    static uint32_t dwModeOfButton(const QAbstractButton *poButton);
    // The catalogue button of a mode value, null when there is none.
    QRadioButton *poButtonOfMode(uint32_t dwMode) const;

    // The form.
    QComboBox *poComboBoxSelectGroup;
    QGroupBox *poGroupMode;
    QStackedWidget *poStackedWidgetGroup;
    QRadioButton *poRadioButtonStdPos, *poRadioButtonStdNeg, *poRadioButtonStdHigh, *poRadioButtonStdLow,
        *poRadioButtonStdBoth, *poRadioButtonStdReArmPos, *poRadioButtonStdReArmNeg,
        *poRadioButtonPulsestretchPos, *poRadioButtonPulsestretchNeg, *poRadioButtonStdWinEnter,
        *poRadioButtonStdWinLeave, *poRadioButtonStdWinInner, *poRadioButtonStdWinOuter;
    QRadioButton *poRadioButtonPulseLongPos, *poRadioButtonPulseLongNeg, *poRadioButtonPulseShortPos,
        *poRadioButtonPulseShortNeg;
    QRadioButton *poRadioButtonWinLongInner, *poRadioButtonWinLongOuter, *poRadioButtonWinShortInner,
        *poRadioButtonWinShortOuter;
    QRadioButton *poRadioButtonSteepPos, *poRadioButtonSteepNeg, *poRadioButtonFlatPos, *poRadioButtonFlatNeg,
        *poRadioButtonSpike;
    QRadioButton *poRadioButtonPosHyst, *poRadioButtonNegHyst, *poRadioButtonReArmPosHyst,
        *poRadioButtonReArmNegHyst, *poRadioButtonHighHyst, *poRadioButtonLowHyst;
    QGroupBox *poGroupBoxSettings;
    QLabel *poLabelTermination;
    QComboBox *poComboBoxTermination;
    QLabel *poLabelCoupling;
    QComboBox *poComboBoxCoupling;
    QPushButton *poButtonOk;
    QPushButton *poButtonCancel;
    QLabel *poLabelLvl0;
    QDoubleSpinBox *poSpinBoxLvl0;
    QCheckBox *poCheckBoxLockLevel;
    QLineEdit *poLineEditLvlDelta;
    QDoubleSpinBox *poSpinBoxLvl1;
    QLabel *poLabelLvl1;
    QSlider *poSliderLvl0;
    QVX_AnalogCompTrigInfoDisplay *poAnalogCompTrigInfoDisplay;
    QVX_TTLTrigInfoDisplay *poTTLTrigInfoDisplay;
    QSlider *poSliderLvl1;
    QSlider *poSliderPW;
    QFrame *poLineUpdateLeft;
    QCheckBox *poCheckBoxUpdate;
    QFrame *poLineUpdateRight;
    QLabel *poLabelPW;
    QVX_MemComboSpinBox *poComboSpinBoxPW;
    SplitButton *poSplitButton;

Q_SIGNALS:
    // The selection was written while the dialog is open ("Update Directly").
    void sigUpdateTrigSettings();
    void sigSetupChanged(bool bChanged);

public Q_SLOTS:
    virtual void slSliderLvl0Pressed();
    virtual void slSliderLvl1Pressed();
    // The level slider takes the box value truncated toward zero.
    virtual void slSpinBoxLvl0ValueChanged(double dValue);
    virtual void slSpinBoxLvl1ValueChanged(double dValue);
    // Shows a pulse width in samples on the slider, scaled when the maximum does
    // not fit the slider; no feedback into the box.
    void slSetPWSlider(qint64 llSamples);
    // Shows a slider position in the box; no feedback into the slider.
    void slSetPWComboBox(int lPosition);
    void slSetupChanged();
    void slUpdateCancelButton();

protected:
    virtual void vEnablePulsewidth(bool bOn);
    virtual void vEnableLevel0(bool bOn);
    virtual void vEnableLevel1(bool bOn);

    // The pulse-width slider, box and split button as both dialogs set them up:
    // range, value, the box's clock and both display modes, and their links.
    void vSetupPulsewidth(uint64_t qwMin, uint64_t qwMax, uint64_t qwValue, int lPwDisplayMode);
    // From here on every change by the user counts (slSetupChanged): a mode
    // picked, a group chosen, a level or pulse width moved or typed, the
    // pulse-width unit switched. Called once the stored setup is shown, with
    // the dialog's group of mode buttons.
    void vCountUserChanges(QButtonGroup *poModeGroup);
    // Sets a level box without running its value slot.
    void vSetBoxQuietly(QDoubleSpinBox *poBox, double dValue);
    // A level slider moved to lLevel with the levels locked: the other one
    // keeps the locked distance (level 1 below level 0). Where that would
    // leave its range, both stop at the range's end and false tells the
    // slot to stop (the sliders' own moves run it again).
    bool bFollowLockedLevel0(int lLevel);
    bool bFollowLockedLevel1(int lLevel);
    // Not locked, level 0 moved to lLevel at or below level 1: level 1 goes
    // one below it, or to its minimum with level 0 one above that. Returns
    // level 0 as it is to be shown.
    int lPushLevel1Below(int lLevel);
    // The same for level 1 moved to lLevel at or above level 0; returns
    // level 1 as it is to be shown.
    int lPushLevel0Above(int lLevel);
    // Appends the unit to the three level tooltips.
    void vAppendLevelUnit(const QString &sUnit);

    QVX_Settings *m_poSettings;
    QVX_SettingTrigger *m_poTrigSetting;
    QVX_SettingClk *m_poClkSetting;
    int lLevelDistance;
    uint64_t llMaxPulsewidth;
    bool bSetupChanged;
    // Set while a slot moves the other pulse-width control.
    bool m_bSettingPWSlider = false;
    bool m_bSettingPWBox = false;
    // Set while the level-box slots must not run.
    bool m_bQuietLvl0 = false;
    bool m_bQuietLvl1 = false;

private:
    void vSetupForm();
    void vRetranslate();
    // A level box's value slot: its slider takes the value unless rbQuiet
    // (the box's flag) is set, and the slider's own echo does not come back.
    void vSliderFollowsBox(QSlider *poSlider, bool &rbQuiet, double dValue);
};

#endif
