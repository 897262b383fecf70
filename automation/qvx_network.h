// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QVector>

#include <cstdint>

class QTimer;
class QUdpSocket;

/// The messenger through which running program instances on one network
/// find each other and exchange remote-control commands. Every message is
/// one UDP datagram of text, "qvx_cmd///sender///receiver///name///message",
/// sent to the broadcast address on the remote port and addressed by the
/// receiver id inside it (0: every instance). Accepted datagrams are handed
/// on through sigReceivedNetworkMessage.
///
/// Peers are outside input. Besides the role filter, a datagram is taken
/// only when it is at most kMaxDatagramBytes long, has at most kMaxFields
/// fields, is valid UTF-8, starts with "qvx_cmd" and carries two ids that
/// parse (the sender's not 0); a sender name is cut to kMaxNameLength
/// characters. The source address and port of an accepted connection are
/// bound to the peer's id: a datagram with that id from elsewhere, or of a
/// peer registered without a source, is dropped. At most kMaxPerTurn
/// datagrams are read per call, the rest on the next pass of the event loop;
/// a poll every kPollMs reads what the socket left unannounced, so a flood
/// costs time but never stops the reading.
///
/// One object per pass of the main window (poGetInstance, vDeleteInstance);
/// tests build plain objects with an endpoint of their own. GUI thread only.
class QVX_Network : public QObject
{
    Q_OBJECT

public:
    /// Where datagrams go and where they are received.
    struct Endpoint
    {
        QHostAddress oSendAddress{QHostAddress::Broadcast};
        uint16_t wSendPort = 0;
        QHostAddress oBindAddress{QHostAddress::AnyIPv4};
        uint16_t wBindPort = 0;
        /// Several instances on one computer share the port.
        bool bShareAddress = true;
    };
    /// The program's endpoint: broadcast out, every address in, both on the
    /// remote port of the settings, with the shared bind.
    static Endpoint oDefaultEndpoint();

    static constexpr int kMaxDatagramBytes = 4096;
    static constexpr int kMaxFields = 16;
    static constexpr int kMaxPerTurn = 64;
    static constexpr int kMaxNameLength = 64;
    /// Interval of the check for datagrams the socket did not announce.
    static constexpr int kPollMs = 250;

    static QVX_Network *poGetInstance();
    /// Destroys the object and clears the pointer; harmless without one.
    static void vDeleteInstance();
    /// The object when one exists, without creating one.
    static QVX_Network *poGetExistingInstance() { return s_poInstance; }

    /// A plain object beside the singleton. dwOwnId 0 draws the id as the
    /// program does.
    explicit QVX_Network(const Endpoint &oEndpoint, uint32_t dwOwnId = 0, QObject *poParent = nullptr);
    ~QVX_Network() override;

    /// 0 off, 1 controller, 2 controlled.
    int32_t lGetRole() const { return m_lRole; }
    /// Sets the role; the connections stay as they are.
    void vSetRole(int32_t lRole) { m_lRole = lRole; }
    uint32_t dwGetOwnId() const { return m_dwOwnId; }
    const QString &sGetName() const { return m_sName; }
    bool bGetConnected() const { return m_bConnected; }
    /// In role 2 the controller's id, 0 when none.
    uint32_t dwGetPeerId() const { return m_dwPeerId; }
    /// In role 1 the controlled instances, in the order they connected.
    const QVector<uint32_t> &oGetPeerList() const { return m_oPeerList; }

    /// A name may be sent: not empty, without "///", at most kMaxNameLength
    /// characters.
    static bool bIsValidName(const QString &sName);
    /// Takes a valid name and stores it as "Remote Name"; an empty or
    /// invalid one is ignored.
    void vSetName(const QString &sName);

    /// While connected: role 1, the id is in the peer list; role 2, it is
    /// the controller. Otherwise, for id 0 and in role 0: false.
    bool bIsConnected(uint32_t dwId) const;
    /// Registers (bConnect) or drops one connection; false in role 0. A
    /// registration made while an accepted datagram of that id is handed
    /// on binds the peer to that datagram's source.
    bool bSetConnection(bool bConnect, uint32_t dwId);
    /// Binds a connected peer's id to a source address and port.
    void vBindPeer(uint32_t dwId, const QHostAddress &oAddress, uint16_t wPort);
    /// Sends "disconnect" to every peer (role 1) or to the controller
    /// (role 2), then ends every connection.
    void vDisconnectAll();

    /// The source of the datagram being handed on; null outside.
    const QHostAddress &oGetCurrentSourceAddress() const { return m_oCurrentAddress; }
    uint16_t wGetCurrentSourcePort() const { return m_wCurrentPort; }

    /// Datagrams read so far, accepted or not.
    qint64 llGetDatagramsRead() const { return m_llRead; }
    bool bHasPendingDatagrams() const;

public Q_SLOTS:
    void slSendNetworkMessage(const QString &sMessage, uint32_t dwReceiverID);
    /// To every connected peer; nothing while not connected.
    void slSendNetworkConnectedMessage(const QString &sMessage);
    /// Reads at most kMaxPerTurn pending datagrams and hands on those the
    /// checks accept.
    void slProcessPendingDatagrams();

Q_SIGNALS:
    void sigReceivedNetworkMessage(uint32_t dwSenderID, const QString &sSenderName, const QString &sMessage);

private:
    QVX_Network();

    struct Source
    {
        QHostAddress oAddress;
        uint16_t wPort = 0;
    };

    void vInit(const Endpoint &oEndpoint, uint32_t dwOwnId);
    bool bAcceptDatagram(uint32_t dwSenderID, uint32_t dwReceiverID, const QString &sWord) const;
    void vHandleDatagram(const QByteArray &oData, const QHostAddress &oAddress, uint16_t wPort);
    void vScheduleNextTurn();

    static QVX_Network *s_poInstance;

    Endpoint m_oEndpoint;
    bool m_bConnected = false;
    int32_t m_lRole = 0;
    uint32_t m_dwOwnId = 0;
    uint32_t m_dwPeerId = 0;
    QString m_sName;
    QVector<uint32_t> m_oPeerList;
    QHash<uint32_t, Source> m_oBindings;
    QUdpSocket *m_poSendSocket = nullptr;
    QUdpSocket *m_poReceiveSocket = nullptr;
    QTimer *m_poPollTimer = nullptr;
    QElapsedTimer m_oForeignLog;
    bool m_bProcessing = false;
    bool m_bTurnScheduled = false;
    uint32_t m_dwCurrentSender = 0;
    QHostAddress m_oCurrentAddress;
    uint16_t m_wCurrentPort = 0;
    qint64 m_llRead = 0;
    qint64 m_llForeignSource = 0;
};
