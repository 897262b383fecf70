// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_dlgremotecontrol.h"

QVX_DlgRemoteControl::QVX_DlgRemoteControl(QVX_RemoteControl *poRemoteControl, QWidget *poParent)
    : QVX_Dialog(poParent, Qt::Tool)
    , m_poRemoteControl(poRemoteControl)
{
    setObjectName(QStringLiteral("DlgRemoteControl"));
    setWindowTitle(tr("Remote Control"));
}
