// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QVector>

#include <cstdint>

class QVX_Channel;

// The set of channels one display requests: the analog channels of the
// active view in list order, the requested card channels, the display order
// of channel ids and the selected (front) channel. Owned by the display
// frame; the screen, the controller and the thread read it. Channels are
// not owned. GUI thread only.
class QVX_DataRequestSettings : public QObject
{
    Q_OBJECT

public:
    explicit QVX_DataRequestSettings(QObject* poParent = nullptr);

    // Adds a channel by its kind: a card analog input joins the requested
    // card channels, every other analog channel the analog list. The id
    // joins the display order list. Returns the channel's position in its
    // list, -1 for a null channel or one already present.
    int32_t lAddChannel(QVX_Channel* poChannel, bool bRefreshSources, bool bUpdateXRange);
    // Removes the channel from its list and drops its id from the order list.
    void vRemoveChannel(QVX_Channel* poChannel, bool bUpdateXRange);

    // True while the display shows the cards' live channels (stream mode).
    bool bIsDeviceChannelView() const { return m_bDeviceChannelView; }
    void vSetDeviceChannelView(bool bOn) { m_bDeviceChannelView = bOn; }

    // Number of analog channels of the active view.
    uint32_t dwGetNumAIChannels() const;
    // Analog channel i of the active view, null when out of range; unless
    // bListOrder is asked for, the selected channel comes last.
    QVX_Channel* poGetAIChannel(int i, bool bListOrder) const;

    int dwGetNumDeviceChannels() const { return m_vpoDeviceChannels.size(); }
    // Requested card channel i, null when out of range.
    QVX_Channel* poGetDeviceChannel(int i) const;

    // Channel id at position i of the display order list, -1 out of range.
    int lGetChannelIdAt(int i) const;
    int lGetNumChannelIds() const { return m_vlChannelIds.size(); }

    // Selects the front channel by id: the same id again clears the
    // selection, -1 leaves it as it is.
    void vSetSelectedChannel(int lChId);
    // Id of the selected channel, -1 when none is selected.
    int lGetSelectedChannelId() const { return m_lSelectedChId; }
    // The selected channel among the requested ones, null when none.
    QVX_Channel* poGetSelectedChannel() const;

private:
    QVector<QVX_Channel*> oActiveList() const;

    bool m_bDeviceChannelView = false;
    int m_lSelectedChId = -1;
    QVector<QVX_Channel*> m_vpoAIChannels;
    QVector<QVX_Channel*> m_vpoDeviceChannels;
    QVector<int> m_vlChannelIds;
};
