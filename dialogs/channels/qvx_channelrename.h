// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The name box of the channel setup dialogs: a typed name becomes the
// channel's name unless it is empty, unchanged or taken. GUI thread only.

#include <QString>

class QVX_Channel;
class QVX_Settings;
class QWidget;

namespace QvxChannelRename {

enum class Result { Unchanged, Renamed, Taken };
// Simplifies sText and writes it as the channel's name unless it is empty,
// unchanged or taken; a taken name is reported in a box over poParent.
Result eApply(QVX_Channel* poChannel, const QString& sText, QVX_Settings* poSettings, QWidget* poParent);

// eApply over poDialog, a rename announced by the dialog's
// sigChNameChanged; false when the name is taken (the dialog stays open).
template <class TDialog>
bool bApplyAndAnnounce(TDialog* poDialog, QVX_Channel* poChannel, const QString& sText, QVX_Settings* poSettings)
{
    const Result eResult = eApply(poChannel, sText, poSettings, poDialog);
    if (eResult == Result::Renamed)
        Q_EMIT poDialog->sigChNameChanged(poChannel);
    return eResult != Result::Taken;
}

} // namespace QvxChannelRename
