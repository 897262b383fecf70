// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

#include "widgets/qvx_dialog.h"

class QGroupBox;
class QPushButton;
class QTextEdit;
class QVX_RemoteControl;

/// The window of a remote-control connection, created hidden by the main
/// window. In controller mode five command buttons act on every connected
/// instance and a log shows their answers; in remote-access mode a red
/// warning says that another instance controls this one, with one button
/// that ends the access. Closing it from the title bar only hides it.
/// Log lines from the network arrive escaped; the window adds no peer text
/// of its own unescaped. GUI thread only.
class QVX_DlgRemoteControl : public QVX_Dialog
{
    Q_OBJECT

public:
    /// poRemoteControl is not owned.
    QVX_DlgRemoteControl(QVX_RemoteControl *poRemoteControl, QWidget *poParent = nullptr);

    bool bIsRemoteMaster() const { return m_bRemoteMaster; }

public Q_SLOTS:
    /// Switches the mode (controller when bRemoteMaster), then shows
    /// (bState) or hides the window. Every showing clears the log.
    void slSetActive(bool bState, bool bRemoteMaster);
    void slConnectionAborted(uint32_t dwRemoteID, const QString &sRemoteName);

private Q_SLOTS:
    void slButtonRemoteStartSingle();
    void slButtonRemoteStartLoop();
    void slButtonRemoteStop();
    void slButtonRemoteForceTrigger();
    void slButtonRemoteStartSequence();
    void slButtonDisconnect();
    void slAppendInfo(const QString &sLine);

private:
    void vBuildForm();
    void vSetRemoteMaster(bool bRemoteMaster);
    QPushButton *poCommandButton(const char *pszName, const char *pszIcon, const QString &sToolTip);

    QVX_RemoteControl *m_poRemoteControl = nullptr;
    bool m_bRemoteMaster = false;

    QTextEdit *poInfo = nullptr;
    QPushButton *poButtonClearInfo = nullptr;
    QPushButton *poButtonDisconnect = nullptr;
    QGroupBox *poGroupMaster = nullptr;
    QPushButton *poButtonStartSingle = nullptr;
    QPushButton *poButtonStartLoop = nullptr;
    QPushButton *poButtonStop = nullptr;
    QPushButton *poButtonForceTrigger = nullptr;
    QPushButton *poButtonStartSequence = nullptr;
    QPushButton *poButtonClose = nullptr;
};
