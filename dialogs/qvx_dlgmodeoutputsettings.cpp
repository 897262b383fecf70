// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgmodeoutputsettings.h"

#include <QKeyEvent>

QVX_DlgModeOutputSettings::QVX_DlgModeOutputSettings(QVX_Settings *poSettings, QWidget *poParent)
    : QVX_SetupDialog(poParent)
{
    Q_UNUSED(poSettings)
}

void QVX_DlgModeOutputSettings::retranslate()
{
}

void QVX_DlgModeOutputSettings::slUpdate(bool bInitSettings)
{
    Q_UNUSED(bInitSettings)
}

void QVX_DlgModeOutputSettings::slUpdate()
{
}

void QVX_DlgModeOutputSettings::keyPressEvent(QKeyEvent *poEvent)
{
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    poEvent->ignore();
}
