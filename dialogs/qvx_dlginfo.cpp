// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlginfo.h"

#include <QKeyEvent>

QVX_DlgInfo::QVX_DlgInfo(QVX_Settings *poSettings, QVX_CalculationData *poCalcData, QWidget *poParent, Qt::WindowFlags oFlags)
    : QVX_SetupDialog(poParent, oFlags)
{
    Q_UNUSED(poSettings)
    Q_UNUSED(poCalcData)
}

void QVX_DlgInfo::retranslate()
{
}

void QVX_DlgInfo::slAddDeviceChannel(QVX_Channel *poChannel)
{
    m_loDeviceChannels.append(poChannel);
}

void QVX_DlgInfo::keyPressEvent(QKeyEvent *poEvent)
{
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    poEvent->ignore();
}
