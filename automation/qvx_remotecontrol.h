// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>

class QVX_MainWindow;
class QVX_Network;
class QWidget;

/// Gives the remote-control messages their meaning: answers discovery and
/// connection requests, carries out the commands of the connected
/// controller and reports answers to the remote dialogs.
///
/// A "connect" from an instance that is not yet this one's controller is
/// asked first: the question "Remote control request" names the sender and
/// its address, and the connection is made only on Yes. One question is
/// open at a time; an address refused there gets "connection_nak" without a
/// question for kRefusedMs. Starting the loaded sequence script is allowed
/// only when the user ticked it there.
///
/// Commands are carried out only for the connected controller (its id from
/// its bound source, checked by the network); in the controlled role anybody
/// else is answered "show_message" with the refusal, so that a controller
/// that still counts this instance as its peer shows it.
///
/// The commands reach the acquisition control and the main window through
/// the signals sigStartSingle ... sigSequenceStart, which the main window
/// connects directly: they run synchronously inside the dispatch, before
/// the reply is sent. GUI thread only.
class QVX_RemoteControl : public QObject
{
    Q_OBJECT

public:
    /// Answers to instances that are not this one's peers (discovery,
    /// refusals), at most this many per second.
    static constexpr int kMaxAnswersPerSecond = 20;
    /// How long a refused address is not asked again.
    static constexpr qint64 kRefusedMs = 60000;
    static constexpr int kMaxRefused = 256;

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

    /// Why a start command of the controller (Start Single, Start Loop,
    /// Start Sequence) is refused now, empty when it may run; asked inside
    /// the dispatch. A refused start is answered "show_message" with
    /// "<command> refused: <why>" and nothing runs. Unset: never refused.
    void vSetStartRefusal(std::function<QString()> fnRefusal) { m_fnStartRefusal = std::move(fnRefusal); }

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
    /// Takes one answer from the budget of this second.
    bool bSpendAnswer();
    /// A command is carried out for the connected controller only; anybody
    /// else is told it was refused (controlled role).
    bool bCommandTaken(bool bController, uint32_t dwSenderID, const QString &sCommand);
    void vRefuse(uint32_t dwSenderID, const QString &sText);
    /// True, after the refusal's answer, when the start refusal refuses.
    bool bStartRefused(uint32_t dwSenderID, const QString &sCommand);
    void vConnectRequest(uint32_t dwSenderID, const QString &sSenderName);
    /// Runs the question for m_oRequest, queued after the dispatch.
    void vAskConnection();

    QVX_MainWindow *m_poMainWindow = nullptr;
    QVX_Network *m_poNetwork = nullptr;
    std::function<QString()> m_fnStartRefusal;
    QString m_sControllerName;
    bool m_bSequenceAllowed = false;
    bool m_bAsking = false;
    Request m_oRequest;
    /// Addresses the user refused, with the time of the refusal.
    QHash<QString, QElapsedTimer> m_oRefused;
    QElapsedTimer m_oAnswerWindow;
    int m_lAnswersInWindow = 0;
};
