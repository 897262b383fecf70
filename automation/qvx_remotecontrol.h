// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QVX_MainWindow;

/// Takes commands from other program instances on the network. Until the
/// remote protocol exists it opens no socket and runs no command.
/// GUI thread only.
class QVX_RemoteControl : public QObject
{
    Q_OBJECT

public:
    /// poMainWindow is the window commands act on (not owned).
    explicit QVX_RemoteControl(QVX_MainWindow *poMainWindow, QObject *poParent = nullptr);

private:
    QVX_MainWindow *m_poMainWindow = nullptr;
};
