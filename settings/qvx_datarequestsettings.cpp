// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_datarequestsettings.h"

#include "qvx_channel.h"

QVX_DataRequestSettings::QVX_DataRequestSettings(QObject* poParent) : QObject(poParent) {}

int32_t QVX_DataRequestSettings::lAddChannel(QVX_Channel* poChannel, bool, bool)
{
    if (!poChannel)
        return -1;
    QVector<QVX_Channel*>& vpoList =
        poChannel->dwGetType() == QVX_Channel::kTypeDevAI ? m_vpoDeviceChannels : m_vpoAIChannels;
    if (vpoList.contains(poChannel))
        return -1;
    vpoList.append(poChannel);
    if (!m_vlChannelIds.contains(poChannel->lGetChID()))
        m_vlChannelIds.append(poChannel->lGetChID());
    return vpoList.size() - 1;
}

void QVX_DataRequestSettings::vRemoveChannel(QVX_Channel* poChannel, bool)
{
    if (!poChannel)
        return;
    m_vpoAIChannels.removeAll(poChannel);
    m_vpoDeviceChannels.removeAll(poChannel);
    m_vlChannelIds.removeAll(poChannel->lGetChID());
    if (m_lSelectedChId == poChannel->lGetChID())
        m_lSelectedChId = -1;
}

QVector<QVX_Channel*> QVX_DataRequestSettings::oActiveList() const
{
    // The live view shows the card channels behind the requested channels.
    return m_bDeviceChannelView ? m_vpoDeviceChannels : m_vpoAIChannels;
}

uint32_t QVX_DataRequestSettings::dwGetNumAIChannels() const
{
    return static_cast<uint32_t>(oActiveList().size());
}

QVX_Channel* QVX_DataRequestSettings::poGetAIChannel(int i, bool bListOrder) const
{
    QVector<QVX_Channel*> vpoList = oActiveList();
    if (i < 0 || i >= vpoList.size())
        return nullptr;
    if (!bListOrder && m_lSelectedChId >= 0) {
        for (int n = 0; n < vpoList.size(); ++n) {
            if (vpoList[n]->lGetChID() == m_lSelectedChId) {
                QVX_Channel* poFront = vpoList.takeAt(n);
                vpoList.append(poFront);
                break;
            }
        }
    }
    return vpoList[i];
}

QVX_Channel* QVX_DataRequestSettings::poGetDeviceChannel(int i) const
{
    return (i >= 0 && i < m_vpoDeviceChannels.size()) ? m_vpoDeviceChannels[i] : nullptr;
}

int QVX_DataRequestSettings::lGetChannelIdAt(int i) const
{
    return (i >= 0 && i < m_vlChannelIds.size()) ? m_vlChannelIds[i] : -1;
}

void QVX_DataRequestSettings::vSetSelectedChannel(int lChId)
{
    if (lChId < 0)
        return;
    m_lSelectedChId = (lChId == m_lSelectedChId) ? -1 : lChId;
}

QVX_Channel* QVX_DataRequestSettings::poGetSelectedChannel() const
{
    if (m_lSelectedChId < 0)
        return nullptr;
    for (QVX_Channel* poCh : m_vpoAIChannels + m_vpoDeviceChannels)
        if (poCh->lGetChID() == m_lSelectedChId)
            return poCh;
    return nullptr;
}
