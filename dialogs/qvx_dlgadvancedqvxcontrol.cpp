// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgadvancedqvxcontrol.h"

#include <QKeyEvent>

// Keeps none of its arguments and ignores settings changes; a key press is emitted through
// sigRelayKeyEvent, then marked ignored, so Qt may pass it on to the parent.
QVX_DlgAdvancedQVXControl::QVX_DlgAdvancedQVXControl(QVX_Control *poControl, QVX_Settings *poSettings, QVX_DlgOutputText *poOutput, QWidget *poParent)
    : QVX_SetupDialog(poParent)
{
    Q_UNUSED(poControl)
    Q_UNUSED(poSettings)
    Q_UNUSED(poOutput)
}

void QVX_DlgAdvancedQVXControl::slSettingsChanged()
{
}

void QVX_DlgAdvancedQVXControl::keyPressEvent(QKeyEvent *poEvent)
{
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    poEvent->ignore();
}
