// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgtrigsettings.h"

#include <QKeyEvent>

// Does not use the settings it is given and fills no form; updates do nothing, and key presses
// leave as a signal.
QVX_DlgTrigSettings::QVX_DlgTrigSettings(QVX_Settings *poSettings, QWidget *poParent)
    : QVX_SetupDialog(poParent)
{
    Q_UNUSED(poSettings)
}

void QVX_DlgTrigSettings::retranslate()
{
}

void QVX_DlgTrigSettings::slUpdate(bool bInitSettings)
{
    Q_UNUSED(bInitSettings)
}

void QVX_DlgTrigSettings::slUpdate()
{
}

void QVX_DlgTrigSettings::keyPressEvent(QKeyEvent *poEvent)
{
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    // Still ignored after the signal, so Qt offers the key to the parent.
    poEvent->ignore();
}
