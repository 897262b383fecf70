// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_remotecontrol.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QMetaObject>
#include <QWidget>
#include <QtDebug>

#include "automation/qvx_network.h"
#include "settings/qvx_settings.h"

namespace {
// The same mark separates the fields of the datagram and the parts inside a message, so a text
// that contains it splits into more parts than its sender meant.
const QString kSeparator = QStringLiteral("///");

// An IPv4 peer reached through a dual-stack socket reads as itself.
QString sAddressText(const QHostAddress &oAddress)
{
    bool bV4 = false;
    const quint32 dwV4 = oAddress.toIPv4Address(&bV4);
    return bV4 ? QHostAddress(dwV4).toString() : oAddress.toString();
}
}  // namespace

QVX_RemoteControl::QVX_RemoteControl(QVX_MainWindow *poMainWindow, QObject *poParent, QVX_Network *poNetwork)
    : QObject(poParent)
    , m_poMainWindow(poMainWindow)
    , m_poNetwork(poNetwork ? poNetwork : QVX_Network::poGetInstance())
{
    // Direct, because the slot asks the network for the source of the current datagram, which is
    // null once the hand-over has ended. A queued call would find no address to show or bind.
    connect(m_poNetwork, &QVX_Network::sigReceivedNetworkMessage, this, &QVX_RemoteControl::slReceiveNetworkMessage,
            Qt::DirectConnection);
}

QVX_RemoteControl::~QVX_RemoteControl() = default;

void QVX_RemoteControl::vSendConnectedMessage(const QString &sMessage)
{
    m_poNetwork->slSendNetworkConnectedMessage(sMessage);
}

void QVX_RemoteControl::vShowRemoteDialog(bool bState)
{
    // The second argument is true here and false where an accepted connection opens the dialog.
    Q_EMIT sigShowRemoteDialog(bState, true);
}

void QVX_RemoteControl::vDisconnect()
{
    m_poNetwork->vDisconnectAll();
    // The permission belongs to one connection; left set, it would pass to the next controller.
    m_bSequenceAllowed = false;
}

void QVX_RemoteControl::vReply(const QString &sMessage, uint32_t dwReceiver)
{
    m_poNetwork->slSendNetworkMessage(sMessage, dwReceiver);
}

// Dispatches on the first part of the message. Anybody may send "discovery" and "connect";
// hardware and sequence commands need bController, that is role 2 and the connected controller as
// sender.
void QVX_RemoteControl::slReceiveNetworkMessage(uint32_t dwSenderID, const QString &sSenderName,
                                                const QString &sMessage)
{
    // "show_message///Stop" gives two parts. Even an empty message gives one, so first() has an
    // element.
    const QStringList lsParts = sMessage.split(kSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    const QString &sWord = lsParts.first();
    const bool bPeer = m_poNetwork->bIsConnected(dwSenderID);
    const bool bController = m_poNetwork->lGetRole() == 2 && bPeer;

    if (sWord == QLatin1String("discovery")) {
        // Discovery is answered to anybody: within a budget, so that a
        // flood of it is not sent out again as a flood of answers.
        if (!bSpendAnswer())
            return;
        vReply(QStringLiteral("discovery_ack") + kSeparator + m_poNetwork->sGetName() + QStringLiteral(" (User: ")
                   + QVX_Settings::poGetInstance()->sGetUserName() + QLatin1Char(')'),
               dwSenderID);
    } else if (sWord == QLatin1String("discovery_ack")) {
        // Exactly two parts are taken; a name that itself contains the separator makes the answer
        // be dropped.
        if (lsParts.size() == 2)
            Q_EMIT sigDiscoveryACK(dwSenderID, lsParts.at(1));
    } else if (sWord == QLatin1String("connect")) {
        vConnectRequest(dwSenderID, sSenderName);
    } else if (sWord == QLatin1String("disconnect")) {
        // A stranger's "disconnect" is ignored, so nobody but a connected peer can end its
        // connection.
        if (bPeer) {
            m_poNetwork->bSetConnection(false, dwSenderID);
            if (m_poNetwork->lGetRole() == 2)
                m_bSequenceAllowed = false;
            Q_EMIT sigConnectionAborted(dwSenderID, sSenderName);
        }
    } else if (sWord == QLatin1String("connection_ack")) {
        // The sender need not be a peer yet. The signal is sent during the hand-over, so a
        // directly connected receiver that registers the sender now also binds it to this
        // datagram's source.
        Q_EMIT sigConnectionACK(dwSenderID);
    } else if (sWord == QLatin1String("connection_nak")) {
        Q_EMIT sigConnectionNAK(dwSenderID);
    } else if (sWord == QLatin1String("start_single")) {
        if (bCommandTaken(bController, dwSenderID, tr("Start Single"))) {
            // Asked before the signal: a refused start emits nothing, and the sender gets the
            // reason in place of the confirmation.
            if (bStartRefused(dwSenderID, tr("Start Single")))
                return;
            Q_EMIT sigStartSingle();
            vReply(QStringLiteral("show_message") + kSeparator + tr("Start Single"), dwSenderID);
        }
    } else if (sWord == QLatin1String("start_loop")) {
        if (bCommandTaken(bController, dwSenderID, tr("Start Loop"))) {
            if (bStartRefused(dwSenderID, tr("Start Loop")))
                return;
            Q_EMIT sigStartLoop();
            vReply(QStringLiteral("show_message") + kSeparator + tr("Start Loop"), dwSenderID);
        }
    } else if (sWord == QLatin1String("stop")) {
        // Stop, abort and force trigger skip bStartRefused: what forbids a start must not hold
        // back a stop.
        if (bCommandTaken(bController, dwSenderID, tr("Stop"))) {
            Q_EMIT sigStopHardware();
            vReply(QStringLiteral("show_message") + kSeparator + tr("Stop"), dwSenderID);
        }
    } else if (sWord == QLatin1String("abort")) {
        if (bCommandTaken(bController, dwSenderID, tr("Abort")))
            Q_EMIT sigAbortHardware();
    } else if (sWord == QLatin1String("forcetrigger")) {
        if (bCommandTaken(bController, dwSenderID, tr("Force Trigger"))) {
            Q_EMIT sigForceTrigger();
            vReply(QStringLiteral("show_message") + kSeparator + tr("Force Trigger"), dwSenderID);
        }
    } else if (sWord == QLatin1String("start_sequence")) {
        if (bCommandTaken(bController, dwSenderID, tr("Start Sequence"))) {
            // A script may call programs: only a controller the user allowed
            // it when accepting the connection may start one.
            if (!m_bSequenceAllowed) {
                qInfo().noquote() << "Start Sequence refused (not allowed)";
                vRefuse(dwSenderID, tr("Start Sequence refused: not allowed for this connection"));
                return;
            }
            if (bStartRefused(dwSenderID, tr("Start Sequence")))
                return;
            Q_EMIT sigSequenceStart();
            vReply(QStringLiteral("show_message") + kSeparator + tr("Start Sequence"), dwSenderID);
        }
    } else if (sWord == QLatin1String("show_message")) {
        if (lsParts.size() == 2 && bPeer)
            Q_EMIT sigShowRemoteMessage(QStringLiteral("<span style=\"color:blue;\">") + sSenderName.toHtmlEscaped()
                                        + QStringLiteral("</span>: ") + lsParts.at(1).toHtmlEscaped());
    }
}

// One budget for discovery answers, refusals and the immediate "connection_nak". The window opens
// with the first request and lasts at least 1000 ms: with the budget spent at 300 ms, a request at
// 900 ms gets no answer and one at 1000 ms opens a new window.
bool QVX_RemoteControl::bSpendAnswer()
{
    if (!m_oAnswerWindow.isValid() || m_oAnswerWindow.elapsed() >= 1000) {
        m_oAnswerWindow.start();
        m_lAnswersInWindow = 0;
    }
    if (m_lAnswersInWindow >= kMaxAnswersPerSecond)
        return false;
    ++m_lAnswersInWindow;
    return true;
}

// Comes first for every command. When it returns false the caller does nothing more, as any answer
// has been sent here.
bool QVX_RemoteControl::bCommandTaken(bool bController, uint32_t dwSenderID, const QString &sCommand)
{
    if (bController)
        return true;
    // Only in the controlled role: a controller takes no commands, and its
    // peers know it.
    if (m_poNetwork->lGetRole() == 2)
        vRefuse(dwSenderID, tr("%1 refused: this session is not controlled by you").arg(sCommand));
    return false;
}

bool QVX_RemoteControl::bStartRefused(uint32_t dwSenderID, const QString &sCommand)
{
    // Without a callback nothing is refused; an empty text from it means that the start may go
    // ahead.
    const QString sWhy = m_fnStartRefusal ? m_fnStartRefusal() : QString();
    if (sWhy.isEmpty())
        return false;
    qInfo().noquote() << sCommand << "refused:" << sWhy;
    // Both texts go into one arg call, which replaces in a single pass: a "%1" or "%2" inside the
    // reason stays as it is.
    vRefuse(dwSenderID, tr("%1 refused: %2").arg(sCommand, sWhy));
    return true;
}

void QVX_RemoteControl::vRefuse(uint32_t dwSenderID, const QString &sText)
{
    // A controller that still counts this instance as its peer logs the
    // answer; anybody else drops it.
    if (bSpendAnswer())
        vReply(QStringLiteral("show_message") + kSeparator + sText, dwSenderID);
}

// The cases run in order: wrong role or a question already open, a source lately refused, the
// present controller again, and only then a new question for the user.
void QVX_RemoteControl::vConnectRequest(uint32_t dwSenderID, const QString &sSenderName)
{
    if (m_poNetwork->lGetRole() != 2 || m_bAsking) {
        if (bSpendAnswer())
            vReply(QStringLiteral("connection_nak"), dwSenderID);
        return;
    }
    const QHostAddress oAddress = m_poNetwork->oGetCurrentSourceAddress();
    // A sender the user has just refused is not asked again for a while,
    // whatever id it gives now.
    for (auto it = m_oRefused.begin(); it != m_oRefused.end();) {
        // Expired entries are removed at each request that gets this far, which also makes room
        // below kMaxRefused. erase returns the next entry, so only the other branch advances.
        if (it->hasExpired(kRefusedMs))
            it = m_oRefused.erase(it);
        else
            ++it;
    }
    if (m_oRefused.contains(sAddressText(oAddress))) {
        if (bSpendAnswer())
            vReply(QStringLiteral("connection_nak"), dwSenderID);
        return;
    }
    // The bound controller again: no question (the network has checked its
    // source already).
    if (m_poNetwork->bGetConnected() && m_poNetwork->dwGetPeerId() == dwSenderID) {
        // Registered again during the hand-over, which binds the peer to the source of this
        // datagram. m_bSequenceAllowed is not touched, so the user's earlier choice holds.
        m_poNetwork->bSetConnection(true, dwSenderID);
        m_sControllerName = sSenderName;
        vReply(QStringLiteral("connection_ack"), dwSenderID);
        Q_EMIT sigShowRemoteDialog(true, false);
        return;
    }
    // Set now and not when the box opens: a second request arriving before the queued call runs
    // would otherwise overwrite m_oRequest, and the user would be asked about a different sender.
    m_bAsking = true;
    // Address and port are copied because the network forgets them when the hand-over ends, while
    // vAskConnection needs them to bind the peer.
    m_oRequest = Request{dwSenderID, sSenderName, oAddress, m_poNetwork->wGetCurrentSourcePort()};
    // Asked after the dispatch has returned, so that the question's event
    // loop does not run inside the network's pass over its socket.
    QMetaObject::invokeMethod(this, &QVX_RemoteControl::vAskConnection, Qt::QueuedConnection);
}

void QVX_RemoteControl::vAskConnection()
{
    // exec runs an event loop in which this object, or the parent window with the box, may be
    // destroyed. Hence the local copy and the two QPointers; after exec no member is touched
    // before poSelf is checked.
    const Request oRequest = m_oRequest;
    QPointer<QVX_RemoteControl> poSelf(this);
    QPointer<QMessageBox> poBox = new QMessageBox(QMessageBox::Question, tr("Remote control request"),
                                                  tr("Allow %1 (%2) to control this Quvex6 session?")
                                                      .arg(oRequest.sName, sAddressText(oRequest.oAddress)),
                                                  QMessageBox::Yes | QMessageBox::No, qobject_cast<QWidget *>(parent()));
    poBox->setObjectName(QStringLiteral("QVX_RemoteControlRequest"));
    // The name is the peer's own text: never markup.
    poBox->setTextFormat(Qt::PlainText);
    poBox->setDefaultButton(QMessageBox::No);
    auto *poSequence = new QCheckBox(tr("Also allow starting the loaded sequence script"), poBox);
    poSequence->setObjectName(QStringLiteral("poCheckBoxAllowSequence"));
    poSequence->setChecked(false);
    poBox->setCheckBox(poSequence);
    const int lAnswer = poBox->exec();
    // The check box is a child of the box and goes with it, so it is read only while the box still
    // exists. Deleting a null pointer afterwards does nothing.
    const bool bSequence = poBox && poSequence->isChecked();
    delete poBox.data();
    if (!poSelf)
        return;
    m_bAsking = false;
    // Another connection may have been made while the question was open.
    const bool bYes = lAnswer == QMessageBox::Yes && m_poNetwork->lGetRole() == 2
                      && (!m_poNetwork->bGetConnected() || m_poNetwork->dwGetPeerId() == oRequest.dwId);
    if (!bYes) {
        // Only the user's own refusal is remembered, not a Yes that came too late. With the list
        // full, the sender is answered but not recorded and may be asked about again.
        if (lAnswer != QMessageBox::Yes && m_oRefused.size() < kMaxRefused) {
            QElapsedTimer oSince;
            oSince.start();
            m_oRefused.insert(sAddressText(oRequest.oAddress), oSince);
        }
        vReply(QStringLiteral("connection_nak"), oRequest.dwId);
        return;
    }
    m_poNetwork->bSetConnection(true, oRequest.dwId);
    // The hand-over is long over, so bSetConnection could not bind a source by itself, and
    // datagrams of a peer without one are dropped. Both calls come before the acknowledgement, so
    // that the controller's first command is accepted.
    m_poNetwork->vBindPeer(oRequest.dwId, oRequest.oAddress, oRequest.wPort);
    m_sControllerName = oRequest.sName;
    // Overwritten with each accepted request, so a box left unchecked also withdraws a permission
    // given before.
    m_bSequenceAllowed = bSequence;
    vReply(QStringLiteral("connection_ack"), oRequest.dwId);
    Q_EMIT sigShowRemoteDialog(true, false);
}
