// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channels/qvx_customunitfields.h"

#include "settings/channelunitscaling.h"
#include "settings/qvx_unitvalue.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>

// Moves a unit conversion record between the settings and six form widgets. vShow fills the
// widgets from a record, while bStore takes numbers the dialog has already parsed and reads just
// the prefix box itself. The object keeps plain pointers, so it must not be used after the form is
// gone.
QVX_CustomUnitFields::QVX_CustomUnitFields(QLineEdit* poAmplMax, QLineEdit* poAmplMin, QLineEdit* poCustomMax,
                                           QLineEdit* poCustomMin, QLineEdit* poUnit, QCheckBox* poAutoPrefix)
    : m_poAmplMax(poAmplMax),
      m_poAmplMin(poAmplMin),
      m_poCustomMax(poCustomMax),
      m_poCustomMin(poCustomMin),
      m_poUnit(poUnit),
      m_poAutoPrefix(poAutoPrefix)
{
}

void QVX_CustomUnitFields::vShow(const ChannelUnitScaling& roScaling) const
{
    m_poAmplMax->setText(QVX_UnitValue(QVX_UnitValue::UNIT_MV, 3, roScaling.dAmplMaxBase).sGetDisplayText());
    m_poAmplMin->setText(QVX_UnitValue(QVX_UnitValue::UNIT_MV, 3, roScaling.dAmplMinBase).sGetDisplayText());
    m_poCustomMax->setText(
        QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, QString(), 3, roScaling.dAmplMaxCustom).sGetDisplayText());
    m_poCustomMin->setText(
        QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, QString(), 3, roScaling.dAmplMinCustom).sGetDisplayText());
    m_poUnit->setText(roScaling.sUnit);
    m_poAutoPrefix->setChecked(roScaling.bAutoUnitPrefix);
}

// Nothing is checked here: the record is marked valid whatever the numbers are, so a dialog has to
// refuse unreadable entries, with vShowInvalidBox, before it calls this.
bool QVX_CustomUnitFields::bStore(ChannelUnitScaling& roScaling, double dAmplMaxMv, double dAmplMinMv,
                                  double dCustomMax, double dCustomMin, const QString& sUnit, bool bTakePrefix) const
{
    // Must be copied before the first write; taken later, the comparison at the end would miss the
    // fields already overwritten.
    const ChannelUnitScaling oBefore = roScaling;
    roScaling.dAmplMaxBase = dAmplMaxMv;
    roScaling.dAmplMinBase = dAmplMinMv;
    roScaling.dAmplMaxCustom = dCustomMax;
    roScaling.dAmplMinCustom = dCustomMin;
    roScaling.sUnit = sUnit;
    // Without bTakePrefix the box is ignored and the record keeps its earlier flag, even if the
    // two differ.
    if (bTakePrefix)
        roScaling.bAutoUnitPrefix = m_poAutoPrefix->isChecked();
    roScaling.bUserDefined = true;
    roScaling.bUnitValid = true;
    return roScaling != oBefore;
}

void QVX_CustomUnitFields::vShowInvalidBox(QWidget* poParent)
{
    QMessageBox::critical(
        poParent, QCoreApplication::translate("QVX_CustomUnitFields", "Invalid custom unit"),
        QCoreApplication::translate("QVX_CustomUnitFields",
                                    "The entered custom unit is invalid. Please check if all fields are filled in "
                                    "correctly."));
}
