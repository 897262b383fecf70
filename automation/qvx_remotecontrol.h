// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

class QVX_MainWindow;
class QVX_Network;
class QWidget;

/// Gives the remote-control messages their meaning: answers discovery and
/// connection requests, carries out the commands of the connected
/// controller and reports answers to the remote dialogs.
///
/// A "connect" from an instance that is not yet this one's controller is
/// asked first: the question "Remote control request" names the sender and
/// its address, and the connection is made only on Yes. Starting the loaded
/// sequence script is allowed only when the user ticked it there.
///
/// The commands reach the acquisition control and the main window through
/// the signals sigStartSingle ... sigSequenceStart, which the main window
/// connects directly: they run synchronously inside the dispatch, before
/// the reply is sent. GUI thread only.
class QVX_RemoteControl : public QObject
{
    Q_OBJECT

public:
    /// poMainWindow (not owned, may be null) parents the question box.
    /// poNetwork null takes the program's network object.
    explicit QVX_RemoteControl(QVX_MainWindow *poMainWindow, QObject *poParent = nullptr,
                               QVX_Network *poNetwork = nullptr);
    ~QVX_RemoteControl() override;

    QVX_Network *poGetNetwork() const { return m_poNetwork; }
    /// The name of the instance that controls this one, as it sent it.
    const QString &sGetControllerName() const { return m_sControllerName; }
    /// The controller may start the loaded sequence script.
    bool bGetSequenceAllowed() const { return m_bSequenceAllowed; }
    /// A connection question is open.
    bool bIsAsking() const { return m_bAsking; }

    void vSendConnectedMessage(const QString &sMessage);
    /// Shows the remote control window in controller mode (bState).
    void vShowRemoteDialog(bool bState);
    /// Ends every connection.
    void vDisconnect();

public Q_SLOTS:
    void slReceiveNetworkMessage(uint32_t dwSenderID, const QString &sSenderName, const QString &sMessage);

Q_SIGNALS:
    void sigDiscoveryACK(uint32_t dwSenderID, const QString &sSession);
    void sigConnectionACK(uint32_t dwSenderID);
    void sigConnectionNAK(uint32_t dwSenderID);
    void sigConnectionAborted(uint32_t dwSenderID, const QString &sSenderName);
    void sigShowRemoteDialog(bool bState, bool bRemoteMaster);
    /// One HTML line for the window's log; its texts are escaped.
    void sigShowRemoteMessage(const QString &sMessage);

    void sigStartSingle();
    void sigStartLoop();
    void sigStopHardware();
    void sigAbortHardware();
    void sigForceTrigger();
    void sigSequenceStart();

private:
    struct Request
    {
        uint32_t dwId = 0;
        QString sName;
        QHostAddress oAddress;
        uint16_t wPort = 0;
    };

    void vReply(const QString &sMessage, uint32_t dwReceiver);
    void vConnectRequest(uint32_t dwSenderID, const QString &sSenderName);
    /// Runs the question for m_oRequest, queued after the dispatch.
    void vAskConnection();

    QVX_MainWindow *m_poMainWindow = nullptr;
    QVX_Network *m_poNetwork = nullptr;
    QString m_sControllerName;
    bool m_bSequenceAllowed = false;
    bool m_bAsking = false;
    Request m_oRequest;
};
