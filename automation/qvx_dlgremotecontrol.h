// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

class QVX_RemoteControl;

/// The remote control's window. Created hidden by the main window; it has
/// nothing to show until the remote protocol exists. GUI thread only.
class QVX_DlgRemoteControl : public QVX_Dialog
{
    Q_OBJECT

public:
    /// poRemoteControl is not owned.
    QVX_DlgRemoteControl(QVX_RemoteControl *poRemoteControl, QWidget *poParent = nullptr);

private:
    QVX_RemoteControl *m_poRemoteControl = nullptr;
};
