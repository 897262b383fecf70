// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/devices/qvx_channel.h"

class QVX_Device;

// Base of the channels that belong to a card. The card record lists its
// channels without owning them, and a channel never owns its card. GUI
// thread only.
class QVX_DeviceChannel : public QVX_Channel
{
    Q_OBJECT

public:
    explicit QVX_DeviceChannel(int32_t lChID);
    // Takes id, enabled flag, card, card number, channel index and spare
    // index; name, first name, comment, colour and user data start afresh.
    QVX_DeviceChannel(const QVX_DeviceChannel& oSource);

    uint32_t dwGetType() const override { return kTypeDevice; }

    virtual void vSetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    virtual void vSetDataValid() {}
    virtual void vSetDataInvalid() {}
    // Translated "Connector", " : " and the channel index.
    virtual QString sGetConnectorText() const;
    // The connector text, then "\n\n" and the comment when there is one.
    virtual QString sGetToolTip() const;

    // Both return whether the call changed the enabled flag.
    bool bEnable();
    bool bDisable();

    bool bIsEnabled() const { return m_bEnabled; }
    // The card's serial number; -1 without a card and for a digital I/O card.
    int32_t lGetCardSerial() const;
    QVX_Device* poGetDevice() const { return m_poDevice; }
    void vSetDevice(QVX_Device* poDevice) { m_poDevice = poDevice; }
    // Card number as the engine counts it (a 16-bit value).
    int32_t lGetCardNumber() const { return m_lCardNumber; }
    void vSetCardNumber(int32_t lCard) { m_lCardNumber = lCard; }
    // Index among the card's channels of the same kind.
    int32_t lGetChannelIndex() const { return m_lChannelIndex; }
    void vSetChannelIndex(int32_t lIndex) { m_lChannelIndex = lIndex; }
    int32_t lGetSpareIndex() const { return m_lSpareIndex; }
    void vSetSpareIndex(int32_t lIndex) { m_lSpareIndex = lIndex; }

Q_SIGNALS:
    // New data of this card channel exist; emitted by the channel list and
    // the engine interface when they attach a file channel, never by the
    // channel itself.
    void sigNewData(QVX_DeviceChannel* poChannel);

protected:
    // Connector text of an analog channel: " : CH" and the index counted
    // across the channels of this kind on the earlier cards of a LAN
    // instrument (up to the card's place in its sync group), else " : Ch"
    // and the channel index. bOutputs counts analog outputs, else inputs.
    QString sGetAnalogConnectorText(bool bOutputs) const;

    bool m_bEnabled = true;
    QVX_Device* m_poDevice = nullptr;
    int32_t m_lCardNumber = 0;
    int32_t m_lChannelIndex = 0;
    int32_t m_lSpareIndex = -1;
};
