// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/qvx_dlgcardmonitor.h"

#include <QKeyEvent>

QVX_DlgCardMonitor::QVX_DlgCardMonitor(QWidget *poParent)
    : QVX_SetupDialog(poParent)
{
}

void QVX_DlgCardMonitor::keyPressEvent(QKeyEvent *poEvent)
{
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    poEvent->ignore();
}
