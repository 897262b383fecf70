// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/qvx_dlgtimestampsettings.h"

#include <QKeyEvent>

QVX_DlgTimestampSettings::QVX_DlgTimestampSettings(QVX_Settings *poSettings, QWidget *poParent)
    : QVX_SetupDialog(poParent)
{
    Q_UNUSED(poSettings)
}

void QVX_DlgTimestampSettings::retranslate()
{
}

void QVX_DlgTimestampSettings::slUpdate(bool bInitSettings)
{
    Q_UNUSED(bInitSettings)
}

void QVX_DlgTimestampSettings::slUpdate()
{
}

void QVX_DlgTimestampSettings::keyPressEvent(QKeyEvent *poEvent)
{
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    poEvent->ignore();
}
