// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectinfospinbox.h"

#include <QStringList>

#include <algorithm>

// Turns a field's range text and stored text into an integer spin box and reports the user's edits
// to the form. The stored value is set before any connection exists, so building the widget sends
// no sigUpdate. Later changes through vSetText run with bSetting raised, which silences sigUpdate,
// while a mandatory field still runs slVerify.
ProjectInfoSpinBox::ProjectInfoSpinBox(const ProjectInfoField& oField, QLabel* poLabelWidget, QWidget* poParent)
    : QSpinBox(poParent), ProjectInfoElement(oField, poLabelWidget)
{
    int32_t lMin = 0;
    int32_t lMax = 999999999;
    int32_t lStep = 1;
    int32_t lDefault = 0;
    const QStringList lsParts = oField.sRange.split(QLatin1Char(';'));
    // Fewer than four parts leave all four built-in values in force; a part that is no number
    // reads as 0.
    if (lsParts.size() >= 4) {
        lMin = lsParts.at(0).toInt();
        lMax = lsParts.at(1).toInt();
        lStep = lsParts.at(2).toInt();
        lDefault = lsParts.at(3).toInt();
    }
    if (lMin > lMax)
        std::swap(lMin, lMax);
    if (lStep < 1)
        lStep = 1;
    // For "10;5;0;99" the limits become 5 and 10, the step 1 and the default 10. std::clamp needs
    // ordered limits, so the swap has to come first.
    lDefaultValue = std::clamp(lDefault, lMin, lMax);
    setRange(lMin, lMax);
    setSingleStep(lStep);
    // The spin box clamps a stored value outside the range.
    setValue(oField.sValue.isEmpty() ? lDefaultValue : oField.sValue.toInt());
    setToolTip(sPlainToolTip(oField.sToolTip));
    if (bMandatory) {
        connect(this, qOverload<int>(&QSpinBox::valueChanged), this, &ProjectInfoSpinBox::slVerify);
        slVerify();
    }
    connect(this, qOverload<int>(&QSpinBox::valueChanged), this, [this] {
        if (!bSetting)
            Q_EMIT sigUpdate();
    });
}

void ProjectInfoSpinBox::vSetText(const QString& sText)
{
    // setValue emits valueChanged before it returns, so the flag covers exactly this change.
    bSetting = true;
    setValue(sText.toInt());
    bSetting = false;
}

QString ProjectInfoSpinBox::sGetText() const { return QString::number(value()); }

void ProjectInfoSpinBox::slVerify()
{
    bValid = true;
    setStyleSheet(value() == lDefaultValue ? QStringLiteral("QSpinBox { font-style: italic }")
                                           : QStringLiteral("QSpinBox { font-style: normal }"));
    vShowLabel();
    Q_EMIT sigVerify();
}
