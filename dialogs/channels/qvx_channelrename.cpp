// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channels/qvx_channelrename.h"

#include "settings/qvx_channel.h"
#include "settings/qvx_settings.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace QvxChannelRename {

Result eApply(QVX_Channel* poChannel, const QString& sText, QVX_Settings* poSettings, QWidget* poParent)
{
    const QString sName = sText.simplified();
    // A name that simplifies to nothing is no change: the channel keeps the
    // name it is known by everywhere.
    if (sName.isEmpty() || sName == poChannel->sGetName())
        return Result::Unchanged;
    if (poSettings && poSettings->bChannelNameExists(sName)) {
        QMessageBox::information(poParent, poSettings->sGetProgramTitle(),
                                 QCoreApplication::translate("QvxChannelRename", "Channel name already exists."));
        return Result::Taken;
    }
    poChannel->vSetName(sName);
    return Result::Renamed;
}

} // namespace QvxChannelRename
