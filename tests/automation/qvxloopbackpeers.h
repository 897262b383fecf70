// SPDX-License-Identifier: GPL-3.0-or-later
// Remote-control peers on the loopback interface only: network objects bound
// to free ports of 127.0.0.1, each sending to one other port, and raw sockets
// that write and read datagrams by hand. Every wait is bounded.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QSet>
#include <QUdpSocket>

#include <memory>

#include "automation/qvx_network.h"

namespace qvxloopback {
// Generous: a bound is only waited out when a test fails, and a suite run
// three to a core on two cores can hold a datagram back for seconds.
constexpr int kWaitMs = 20000;

// A port that was free a moment ago and that this program has not handed out
// before: the probe lets it go at once, and the system may give the same
// number to the next probe, so two peers of one test would share a port
// (the second bind fails and the first hears both).
inline uint16_t wFreePort()
{
    static QSet<uint16_t> s_setGiven;
    for (int lTry = 0; lTry < 64; ++lTry) {
        QUdpSocket oProbe;
        if (!oProbe.bind(QHostAddress(QHostAddress::LocalHost), 0))
            return 0;
        const uint16_t wPort = oProbe.localPort();
        if (!s_setGiven.contains(wPort)) {
            s_setGiven.insert(wPort);
            return wPort;
        }
    }
    return 0;
}

// A network object that sends only to 127.0.0.1; any other destination is
// refused here, so no test reaches another host.
inline std::unique_ptr<QVX_Network> poLoopback(uint16_t wBind, uint16_t wSendTo, uint32_t dwId,
                                               const QHostAddress &oSendAddress = QHostAddress(QHostAddress::LocalHost))
{
    if (oSendAddress != QHostAddress(QHostAddress::LocalHost) || wBind == 0 || wSendTo == 0)
        return nullptr;
    QVX_Network::Endpoint oEndpoint;
    oEndpoint.oSendAddress = oSendAddress;
    oEndpoint.wSendPort = wSendTo;
    oEndpoint.oBindAddress = QHostAddress(QHostAddress::LocalHost);
    oEndpoint.wBindPort = wBind;
    oEndpoint.bShareAddress = false;
    return std::make_unique<QVX_Network>(oEndpoint, dwId);
}

// A peer that writes datagrams by hand and reads what comes back. Reading
// blocks this thread: let the network objects answer first.
class RawPeer
{
public:
    RawPeer() { m_oSocket.bind(QHostAddress(QHostAddress::LocalHost), 0); }
    uint16_t wPort() const { return m_oSocket.localPort(); }
    void vSend(const QByteArray &oData, uint16_t wTo)
    {
        m_oSocket.writeDatagram(oData, QHostAddress(QHostAddress::LocalHost), wTo);
    }
    // The next datagram's text, empty when none comes within lBoundMs.
    QString sReceive(int lBoundMs = kWaitMs)
    {
        if (!m_oSocket.hasPendingDatagrams() && !m_oSocket.waitForReadyRead(lBoundMs))
            return QString();
        QByteArray oData(static_cast<int>(m_oSocket.pendingDatagramSize()), Qt::Uninitialized);
        m_oSocket.readDatagram(oData.data(), oData.size());
        return QString::fromUtf8(oData);
    }
    bool bQuiet(int lBoundMs = 200) { return !m_oSocket.hasPendingDatagrams() && !m_oSocket.waitForReadyRead(lBoundMs); }
    QUdpSocket &oSocket() { return m_oSocket; }

private:
    QUdpSocket m_oSocket;
};

// Runs the event loop until the network has read llCount datagrams in all.
inline bool bReadUpTo(const QVX_Network &oNetwork, qint64 llCount)
{
    QElapsedTimer oTimer;
    oTimer.start();
    while (oNetwork.llGetDatagramsRead() < llCount) {
        if (oTimer.elapsed() > kWaitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

inline QByteArray oDatagram(uint32_t dwSender, uint32_t dwReceiver, const QString &sName, const QString &sMessage)
{
    return QStringLiteral("qvx_cmd///%1///%2///%3///%4").arg(dwSender).arg(dwReceiver).arg(sName, sMessage).toUtf8();
}
}  // namespace qvxloopback
