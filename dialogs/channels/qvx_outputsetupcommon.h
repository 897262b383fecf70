// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the analog and the digital output setup dialogs share: filling and
// reading their lists and spin boxes, the bracketed name list, the name
// check, the assigned-signal line, the description editor and the signal
// chooser. GUI thread only.

#include <QLatin1Char>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;
class QVX_Channel;
class QVX_Settings;

namespace QvxOutputSetup {

// "[a]   [b]": names (or default names) in list order.
template <class T>
QString sBracketed(const std::vector<T*>& rvpoChannels, bool bFirstNames)
{
    QStringList oNames;
    for (T* po : rvpoChannels)
        oNames << QLatin1Char('[') + (bFirstNames ? po->sGetFirstName() : po->sGetName()) + QLatin1Char(']');
    return oNames.join(QStringLiteral("   "));
}

// Range, step and value. bTruncate: the value is first cut toward zero to
// a multiple of the step (skipped for a step of 0, which leaves step 1)
// and then clamped into the range.
void vSetSpin(QSpinBox* poSpin, int32_t lMin, int32_t lMax, int32_t lStep, int32_t lValue, bool bTruncate);
// The first entry whose user-role value / display text matches becomes
// current; none when nothing matches.
void vSelectByValue(QComboBox* poCombo, uint32_t dwValue);
void vSelectByText(QComboBox* poCombo, const QString& sText);
// The current entry's value; 0 without a current entry.
uint32_t dwCurrentValue(const QComboBox* poCombo);
// One entry per stop level 1, 2, 4, 8, 16 present in dwMask ("Custom" is
// never offered).
void vAddStopLevels(QComboBox* poCombo, uint32_t dwMask, const std::function<QString(uint32_t)>& fnName);

void vStyleAssignedName(QLineEdit* poLine);
// Colour pixmap and name of poChannel, or " ---" and no pixmap for null.
void vShowAssigned(QLabel* poColor, QLineEdit* poName, QVX_Channel* poChannel);

enum class NameResult { Unchanged, Renamed, Taken };
// Simplifies sText and writes it as the channel's name unless it is empty,
// unchanged or taken; a taken name is reported in a box over poParent.
NameResult eApplyName(QVX_Channel* poChannel, const QString& sText, QVX_Settings* poSettings, QWidget* poParent);

// The description editor; the channel's description is written on accept.
void vEditDescription(QVX_Channel* poChannel, QWidget* poParent);
// The single chooser over the program's channels of kind dwKinds; the
// chosen channel or null.
QVX_Channel* poChooseSignal(uint32_t dwKinds, QWidget* poParent);

} // namespace QvxOutputSetup
