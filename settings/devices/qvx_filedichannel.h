// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/devices/qvx_filechannel.h"

class QVX_DeviceChannel;

// A file channel with the samples of one digital line. When it holds the
// data of a card's digital input (its source), its name follows the card
// channel's.
class QVX_FileDIChannel : public QVX_FileChannel
{
public:
    explicit QVX_FileDIChannel(int32_t lChID);

    uint32_t dwGetType() const override { return kTypeFileDI; }
    // Always "cyan".
    void vSetDefaultColor() override;
    // Keeps at most 31 characters and passes a changed name to the source.
    void vSetName(const QString& sName) override;
    QVX_DeviceChannel* poToDeviceChannel() override { return m_poSource; }
    QVX_DevDIChannel* poToDevDIChannel() override;
    QVX_FileDIChannel* poGetFileDIChannel() override { return this; }
    // The digital form: no unit scaling, job values, raw maximum or offset.
    ST_QVXE_CHINFO oGetChInfo() const override;

    // The card's digital input whose data the channel holds; not owned.
    void vSetSource(QVX_DeviceChannel* poSource) { m_poSource = poSource; }

private:
    QVX_DeviceChannel* m_poSource = nullptr;
};
