// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgmodesettings.h"

#include <QKeyEvent>

// A page without content whose update and retranslate calls change nothing; only key presses have
// an effect, going out as a signal.
QVX_DlgModeSettings::QVX_DlgModeSettings(QVX_Settings *poSettings, QWidget *poParent)
    : QVX_SetupDialog(poParent)
{
    Q_UNUSED(poSettings)
}

void QVX_DlgModeSettings::retranslate()
{
}

void QVX_DlgModeSettings::slUpdate(bool bInitSettings)
{
    Q_UNUSED(bInitSettings)
}

void QVX_DlgModeSettings::slUpdate()
{
}

void QVX_DlgModeSettings::keyPressEvent(QKeyEvent *poEvent)
{
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    // Ignored after the relay, so Qt also offers the key to the parent widget.
    poEvent->ignore();
}
