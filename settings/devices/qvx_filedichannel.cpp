// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/devices/qvx_filedichannel.h"

#include <cstring>

#include "settings/devices/qvx_devicechannel.h"

QVX_FileDIChannel::QVX_FileDIChannel(int32_t lChID) : QVX_FileChannel(lChID) {}

void QVX_FileDIChannel::vSetDefaultColor()
{
    m_oColor = QColor(QLatin1String("cyan"));
}

void QVX_FileDIChannel::vSetName(const QString& sName)
{
    const QString sCut = sName.left(kMaxNameLength);
    QVX_Channel::vSetName(sCut);
    if (m_poSource && m_poSource->sGetName() != sCut)
        m_poSource->vSetName(sCut);
}

QVX_DevDIChannel* QVX_FileDIChannel::poToDevDIChannel()
{
    return m_poSource ? m_poSource->poToDevDIChannel() : nullptr;
}

ST_QVXE_CHINFO QVX_FileDIChannel::oGetChInfo() const
{
    ST_QVXE_CHINFO oInfo;
    std::memset(&oInfo, 0, sizeof(oInfo));
    vFillCommonChInfo(oInfo);
    return oInfo;
}
