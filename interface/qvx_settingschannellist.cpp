// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_settingschannellist.h"

#include "qvx_devaichannel.h"
#include "qvx_fileaichannel.h"
#include "qvx_settings.h"

// Forwards lookups, naming and the adding and removing of file channels to the settings object, so
// the reader and the application work on one list. The companion methods bypass that list and
// follow the links between a card analog input, its linked copy and the copy's file channel.
QVX_Channel* QVX_SettingsChannelList::poGetChannelByName(const QString& sName)
{
    return m_poSettings->poGetChannelByName(sName);
}

QVX_Channel* QVX_SettingsChannelList::poGetChannelBySource(const QString& sDevice, const QString& sSerial,
                                                           const QString& sChannel)
{
    return m_poSettings->poFindChannel(sDevice, sSerial, sChannel);
}

bool QVX_SettingsChannelList::bMakeChannelNameUnique(QString& rsName, bool bAppend)
{
    return m_poSettings->bMakeChannelNameUnique(rsName, bAppend);
}

void QVX_SettingsChannelList::vAddFileChannel(QVX_FileChannel* poChannel)
{
    m_poSettings->vAddFileChannel(poChannel);
}

void QVX_SettingsChannelList::vRemoveFileChannel(QVX_FileChannel* poChannel)
{
    m_poSettings->vRemoveFileChannel(poChannel);
}

QVX_DeviceChannel* QVX_SettingsChannelList::poGetABACompanion(QVX_Channel* poChannel)
{
    QVX_DevAIChannel* poAI = poChannel ? poChannel->poToDevAIChannel() : nullptr;
    // A linked copy has no companion of its own, so asking with a copy ends here instead of
    // following the link again. Null and channels without a card analog input also give null.
    if (!poAI || poAI->bIsLinkedCopy())
        return nullptr;
    return poAI->poGetLinkedCopy();
}

QVX_FileAIChannel* QVX_SettingsChannelList::poGetCompanionFileChannel(QVX_DeviceChannel* poCompanion)
{
    return poCompanion ? poCompanion->poGetFileAIChannel() : nullptr;
}

void QVX_SettingsChannelList::vSetCompanionFileChannel(QVX_DeviceChannel* poCompanion, QVX_FileAIChannel* poChannel)
{
    QVX_DevAIChannel* poCopy = poCompanion ? poCompanion->poToDevAIChannel() : nullptr;
    if (!poCopy)
        return;
    poCopy->vSetFileChannel(poChannel);
    // The link is kept in both directions. Passing null replaces the copy's file channel with
    // none, and there is then no source to set.
    if (poChannel)
        poChannel->vSetSource(poCopy);
}
