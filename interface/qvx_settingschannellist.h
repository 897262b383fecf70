// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_interfaceread.h"

class QVX_Settings;

// The reader's view of the application's channel list: every call goes to
// the settings object's list, which takes over added file channels (or
// links them to the card input of the same name, which then owns them).
// GUI thread, like the reader.
class QVX_SettingsChannelList : public QVX_InterfaceRead::ChannelList
{
public:
    // The settings object is not owned and must outlive this object.
    explicit QVX_SettingsChannelList(QVX_Settings* poSettings) : m_poSettings(poSettings) {}

    QVX_Channel* poGetChannelByName(const QString& sName) override;
    QVX_Channel* poGetChannelBySource(const QString& sDevice, const QString& sSerial,
                                      const QString& sChannel) override;
    bool bMakeChannelNameUnique(QString& rsName, bool bAppend) override;
    void vAddFileChannel(QVX_FileChannel* poChannel) override;
    void vRemoveFileChannel(QVX_FileChannel* poChannel) override;
    // The linked copy (slow part) of the card analog input behind the
    // channel: the card input itself, or the card input a file channel was
    // linked to.
    QVX_DeviceChannel* poGetABACompanion(QVX_Channel* poChannel) override;
    QVX_FileAIChannel* poGetCompanionFileChannel(QVX_DeviceChannel* poCompanion) override;
    // The companion takes ownership of the file channel.
    void vSetCompanionFileChannel(QVX_DeviceChannel* poCompanion, QVX_FileAIChannel* poChannel) override;

private:
    QVX_Settings* m_poSettings;
};
