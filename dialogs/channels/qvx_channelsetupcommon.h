// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the channel setup dialogs (analog and digital inputs and outputs,
// calculated channels) share: the name box's check, the description editor
// and the colour choice. GUI thread only.

#include <QString>

class QColor;
class QVX_Channel;
class QVX_Settings;
class QWidget;

namespace QvxChannelSetup {

enum class NameResult { Unchanged, Renamed, Taken };
// Simplifies sText and writes it as the channel's name unless it is empty,
// unchanged or taken; a taken name is reported in a box over poParent.
NameResult eApplyName(QVX_Channel* poChannel, const QString& sText, QVX_Settings* poSettings, QWidget* poParent);

// eApplyName over poDialog, a rename announced by the dialog's
// sigChNameChanged; false when the name is taken (the dialog stays open).
template <class TDialog>
bool bApplyNameAndAnnounce(TDialog* poDialog, QVX_Channel* poChannel, const QString& sText, QVX_Settings* poSettings)
{
    const NameResult eResult = eApplyName(poChannel, sText, poSettings, poDialog);
    if (eResult == NameResult::Renamed)
        Q_EMIT poDialog->sigChNameChanged(poChannel);
    return eResult != NameResult::Taken;
}

// The description editor over poParent; the channel's description is
// written on accept.
void vEditDescription(QVX_Channel* poChannel, QWidget* poParent);
// The colour dialog opened on roColor; true when a colour was chosen (it is
// in roColor), false when the dialog was cancelled (roColor unchanged).
bool bChooseColor(QColor& roColor);

} // namespace QvxChannelSetup
