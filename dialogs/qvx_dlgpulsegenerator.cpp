// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgpulsegenerator.h"

#include <QKeyEvent>

// Keeps no reference to the device and builds no controls; its sole activity is to relay key
// presses by signal.
QVX_DlgPulseGenerator::QVX_DlgPulseGenerator(QVX_Device *poDevice, QWidget *poParent)
    : QVX_SetupDialog(poParent)
{
    Q_UNUSED(poDevice)
}

void QVX_DlgPulseGenerator::retranslate()
{
}

void QVX_DlgPulseGenerator::slUpdate(bool bInitSettings)
{
    Q_UNUSED(bInitSettings)
}

void QVX_DlgPulseGenerator::keyPressEvent(QKeyEvent *poEvent)
{
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    // Leaves the event unaccepted, so Qt passes it on to the parent.
    poEvent->ignore();
}
