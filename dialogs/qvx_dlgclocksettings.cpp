// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgclocksettings.h"

#include <QKeyEvent>

QVX_DlgClockSettings::QVX_DlgClockSettings(QVX_Settings *poSettings, QWidget *poParent)
    : QVX_SetupDialog(poParent)
{
    Q_UNUSED(poSettings)
}

void QVX_DlgClockSettings::retranslate()
{
}

void QVX_DlgClockSettings::slUpdate(bool bInitSettings)
{
    Q_UNUSED(bInitSettings)
}

void QVX_DlgClockSettings::slEnableInterpolation(bool bEnable)
{
    Q_UNUSED(bEnable)
}

void QVX_DlgClockSettings::keyPressEvent(QKeyEvent *poEvent)
{
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    poEvent->ignore();
}
