// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_remotecontrol.h"

QVX_RemoteControl::QVX_RemoteControl(QVX_MainWindow *poMainWindow, QObject *poParent)
    : QObject(poParent)
    , m_poMainWindow(poMainWindow)
{
}
