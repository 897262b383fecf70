// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the analog and the digital output setup dialogs share: filling and
// reading their lists and spin boxes, the bracketed name list, the name
// check, the assigned-signal line, the description editor and the signal
// chooser. GUI thread only.

#include <QAbstractButton>
#include <QComboBox>
#include <QLatin1Char>
#include <QObject>
#include <QWidget>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "dialogs/channels/qvx_channelsetupcommon.h"

class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;
class QVX_Channel;
class QVX_Settings;

namespace QvxOutputSetup {

// A parameter type that takes part in no template argument deduction, so
// that a lambda converts to it.
template <class T>
using NonDeduced = typename std::common_type<T>::type;

// The longest channel name the name box takes.
extern const int kMaxNameLength;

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

// The single chooser over the program's channels of kind dwKinds; the
// chosen channel or null.
QVX_Channel* poChooseSignal(uint32_t dwKinds, QWidget* poParent);

// The form both dialogs are built on (TUi: their generated form, with the
// same widget names) and what they do alike with it. Texts come from the
// dialog so that they keep its translations.

// The form set up with the assigned-signal line and the name box, then the
// channels shown (fnInit(true) for one channel, fnInit(false) for several;
// nothing without channels) and the remembered "enable after assign"
// choice (pbEnableAfterAssign, when there is a settings object).
template <class TUi, class TDialog, class T>
void vSetUpForm(TUi* poUi, TDialog* poDialog, bool bAssignEnabled, const std::vector<T*>* pvpoChannels,
                const bool* pbEnableAfterAssign, const std::function<void(bool)>& fnInit)
{
    poUi->setupUi(poDialog);
    poUi->poLabelAssChColor->hide();
    vStyleAssignedName(poUi->poLineEditAssChName);
    poUi->poLineEditName->setFocus(Qt::OtherFocusReason);
    poUi->poGroupAssigned->setEnabled(bAssignEnabled);
    if (pvpoChannels == nullptr || pvpoChannels->empty())
        return;
    if (pvpoChannels->size() > 1) {
        fnInit(false);
    } else {
        poUi->poLineEditName->setMaxLength(kMaxNameLength);
        fnInit(true);
    }
    poUi->poLineEditName->selectAll();
    if (pbEnableAfterAssign)
        poUi->poCheckBoxEnableAfterAssign->setChecked(*pbEnableAfterAssign);
}

// OK wired to the dialog's slot; reset name puts the first name back into
// the name box; with one channel shown (poSingle; null with several),
// select signal assigns it the chosen channel of kind dwKinds that is a
// TFile (the dialog's vSetAssignedChannel shows it) and description edits
// its description; Cancel closes.
template <class TFile, class TDialog, class TUi, class T>
void vConnectButtons(TDialog* poDialog, TUi* poUi, void (TDialog::*pfnOk)(), uint32_t dwKinds, T* poSingle)
{
    QObject::connect(poUi->poButtonOk, &QAbstractButton::clicked, poDialog, pfnOk);
    QObject::connect(poUi->poButtonResetName, &QAbstractButton::clicked, poDialog,
                     [poUi] { poUi->poLineEditName->setText(poUi->poLineEditOrigName->text()); });
    QObject::connect(poUi->poButtonSelect, &QAbstractButton::clicked, poDialog, [poDialog, dwKinds, poSingle] {
        auto* poFile = dynamic_cast<TFile*>(poChooseSignal(dwKinds, poDialog));
        if (poFile == nullptr || poSingle == nullptr)
            return;
        poSingle->vSetAssignedChannel(poFile);
        poDialog->vSetAssignedChannel(true, poFile);
    });
    QObject::connect(poUi->poButtonDescription, &QAbstractButton::clicked, poDialog, [poDialog, poSingle] {
        if (poSingle)
            QvxChannelSetup::vEditDescription(poSingle, poDialog);
    });
    QObject::connect(poUi->poButtonCancel, &QAbstractButton::clicked, poDialog, &QWidget::close);
}

// OK: the "enable after assign" choice kept (pbEnableAfterAssign, when
// there is a settings object); then with one channel (poSingle) its name
// (a name that is taken keeps the dialog open), fnApply and the enable box,
// a change of it announced; with several, each channel switched by the
// enable box and fnApply, announced. The channels the box switched on go
// to fnSwitchedOn (when set; the vector lives during the call) before that
// announcement. Then the dialog closes.
template <class TDialog, class TUi, class T>
void vAcceptOk(TDialog* poDialog, TUi* poUi, bool* pbEnableAfterAssign, QVX_Settings* poSettings, T* poSingle,
               std::vector<T*>* pvpoChannels, const NonDeduced<std::function<void(T*)>>& fnApply,
               const NonDeduced<std::function<void(std::vector<T*>*)>>& fnSwitchedOn)
{
    if (pbEnableAfterAssign)
        *pbEnableAfterAssign = poUi->poCheckBoxEnableAfterAssign->isChecked();
    const bool bEnable = poUi->poCheckBoxEnable->isChecked();
    if (poSingle == nullptr) {
        for (T* po : *pvpoChannels) {
            po->vSetEnabled(bEnable);
            fnApply(po);
        }
        if (bEnable && fnSwitchedOn)
            fnSwitchedOn(pvpoChannels);
        Q_EMIT poDialog->sigChEnableStatesChanged();
        poDialog->close();
        return;
    }
    if (!QvxChannelSetup::bApplyNameAndAnnounce(poDialog, poSingle, poUi->poLineEditName->text(), poSettings))
        return;
    fnApply(poSingle);
    if (bEnable != poSingle->bIsEnabled()) {
        poSingle->vSetEnabled(bEnable);
        if (bEnable && fnSwitchedOn) {
            std::vector<T*> vpoOne{poSingle};
            fnSwitchedOn(&vpoOne);
        }
        Q_EMIT poDialog->sigChEnableStatesChanged();
    }
    poDialog->close();
}

// One channel: the title, the enable box and its names.
template <class TUi, class T>
void vShowChannel(TUi* poUi, QWidget* poDialog, const QString& sTitle, const QString& sEnable, T* po)
{
    poDialog->setWindowTitle(sTitle + QStringLiteral(" : ") + po->sGetName());
    poUi->poCheckBoxEnable->setText(sEnable);
    poUi->poCheckBoxEnable->setChecked(po->bIsEnabled());
    poUi->poLineEditName->setText(po->sGetName());
    poUi->poLineEditOrigName->setText(po->sGetFirstName());
}

// Several channels: the title, the enable box, the bracketed names, and the
// controls that edit one channel only switched off.
template <class TUi, class T>
void vShowSeveral(TUi* poUi, QWidget* poDialog, const QString& sTitle, const QString& sEnable,
                  const std::vector<T*>& rvpoChannels)
{
    poDialog->setWindowTitle(sTitle);
    poUi->poCheckBoxEnable->setText(sEnable);
    poUi->poCheckBoxEnable->setChecked(true);
    poUi->poLineEditName->setText(sBracketed(rvpoChannels, false));
    poUi->poLineEditOrigName->setText(sBracketed(rvpoChannels, true));
    poUi->poLineEditName->setEnabled(false);
    poUi->poButtonDescription->setEnabled(false);
    poUi->poButtonResetName->setEnabled(false);
    poUi->poButtonSelect->setEnabled(false);
}

// The stop levels of one channel with its own current, or (poNone set: the
// several-channels case) those all offer after an entry poNone for "keep
// each one's own", the first channel's level current where all have it.
// A card without stop levels leaves the list switched off.
template <class T>
void vShowStopLevels(QComboBox* poCombo, bool bAvailable, uint32_t dwLevels, T* po, const QString* psNone)
{
    if (!bAvailable) {
        poCombo->setEnabled(false);
        return;
    }
    if (psNone)
        poCombo->addItem(*psNone, 0u);
    vAddStopLevels(poCombo, dwLevels, [po](uint32_t v) { return po->sGetStopLevelName(v); });
    if (psNone) {
        const uint32_t dwFirst = po->dwGetStopLevel();
        vSelectByValue(poCombo, (dwLevels & dwFirst) ? dwFirst : 0u);
    } else {
        vSelectByText(poCombo, po->sGetStopLevelText());
    }
}

} // namespace QvxOutputSetup
