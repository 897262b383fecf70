// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ChannelUnitScaling;
class QCheckBox;
class QLineEdit;
class QString;
class QWidget;

// The entry fields of a custom-unit group as the channel setup dialogs lay
// them out: two amplitudes (mV), two custom values, the unit text and the
// auto-prefix box. Shows a unit conversion record in them and gives the one
// box with which the dialogs refuse entries they cannot read. The widgets
// belong to the dialog's form; GUI thread only.
class QVX_CustomUnitFields
{
public:
    QVX_CustomUnitFields(QLineEdit* poAmplMax, QLineEdit* poAmplMin, QLineEdit* poCustomMax,
                         QLineEdit* poCustomMin, QLineEdit* poUnit, QCheckBox* poAutoPrefix);

    // The fields of a dialog's form (TUi: the generated form of a dialog
    // with the custom-unit group's widget names).
    template <class TUi>
    static QVX_CustomUnitFields oOfForm(const TUi* poUi)
    {
        return QVX_CustomUnitFields(poUi->poLineEditAmplMax, poUi->poLineEditAmplMin, poUi->poLineEditCustomValueMax,
                                    poUi->poLineEditCustomValueMin, poUi->poLineEditCustomUnit,
                                    poUi->poCheckBoxAutoUnitPrefix);
    }

    // The amplitudes as millivolt texts and the custom values as texts with a
    // prefix letter, each with three decimals; the unit and the prefix flag
    // as stored.
    void vShow(const ChannelUnitScaling& roScaling) const;

    // The values a dialog read from the fields (amplitudes in mV) into
    // roScaling as a user-defined, valid conversion, the auto-prefix box's
    // state with them when bTakePrefix (else the flag stays); true when that
    // changed roScaling.
    bool bStore(ChannelUnitScaling& roScaling, double dAmplMaxMv, double dAmplMinMv, double dCustomMax,
                double dCustomMin, const QString& sUnit, bool bTakePrefix) const;

    // The critical box "Invalid custom unit" over poParent (modal).
    static void vShowInvalidBox(QWidget* poParent);

private:
    QLineEdit* m_poAmplMax;
    QLineEdit* m_poAmplMin;
    QLineEdit* m_poCustomMax;
    QLineEdit* m_poCustomMin;
    QLineEdit* m_poUnit;
    QCheckBox* m_poAutoPrefix;
};
