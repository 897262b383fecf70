// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_network.h"

#include <QMetaObject>
#include <QSettings>
#include <QTextCodec>
#include <QTimer>
#include <QUdpSocket>
#include <QtDebug>

#include <cstdlib>
#include <ctime>

#include "settings/qvx_settings.h"

QVX_Network *QVX_Network::s_poInstance = nullptr;

namespace {
const QString kSeparator = QStringLiteral("///");
const char *const kszNameKey = "Remote Name";

QSettings oProgramStore()
{
    return QSettings(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
}

// An id field: decimal digits only, within 32 bits. Anything else is no
// id at all; reading it as 0 would make it "every instance", which is also
// the peer id of a controlled instance that has no controller.
bool bReadId(const QString &sField, uint32_t &dwId)
{
    if (sField.isEmpty() || sField.size() > 10)
        return false;
    quint64 qwValue = 0;
    for (const QChar c : sField) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        qwValue = qwValue * 10 + static_cast<quint64>(c.unicode() - '0');
    }
    if (qwValue > 0xFFFFFFFFull)
        return false;
    dwId = static_cast<uint32_t>(qwValue);
    return true;
}

bool bSameSource(const QHostAddress &oA, uint16_t wA, const QHostAddress &oB, uint16_t wB)
{
    return wA == wB && oA.isEqual(oB, QHostAddress::ConvertV4MappedToIPv4);
}
}  // namespace

QVX_Network::Endpoint QVX_Network::oDefaultEndpoint()
{
    Endpoint oEndpoint;
    const uint16_t wPort = QVX_Settings::poGetInstance()->wGetRemotePort();
    oEndpoint.wSendPort = wPort;
    oEndpoint.wBindPort = wPort;
    return oEndpoint;
}

QVX_Network *QVX_Network::poGetInstance()
{
    if (!s_poInstance)
        s_poInstance = new QVX_Network();
    return s_poInstance;
}

void QVX_Network::vDeleteInstance()
{
    delete s_poInstance;
    s_poInstance = nullptr;
}

QVX_Network::QVX_Network()
    : QObject(nullptr)
{
    vInit(oDefaultEndpoint(), 0);
}

QVX_Network::QVX_Network(const Endpoint &oEndpoint, uint32_t dwOwnId, QObject *poParent)
    : QObject(poParent)
{
    vInit(oEndpoint, dwOwnId);
}

QVX_Network::~QVX_Network()
{
    if (s_poInstance == this)
        s_poInstance = nullptr;
}

void QVX_Network::vInit(const Endpoint &oEndpoint, uint32_t dwOwnId)
{
    m_oEndpoint = oEndpoint;
    // The signals carry ids by this name (signal spies, queued receivers).
    qRegisterMetaType<uint32_t>("uint32_t");
    // The engine seeds the generator once per process; the product with the
    // time keeps two instances started in one second apart.
    if (dwOwnId == 0) {
        const uint64_t qwProduct =
            static_cast<uint64_t>(std::rand()) * static_cast<uint64_t>(std::time(nullptr));
        dwOwnId = static_cast<uint32_t>(qwProduct & 0xFFFFFFFFu);
        // 0 addresses every instance and cannot be anybody's own id.
        if (dwOwnId == 0)
            dwOwnId = 1;
    }
    m_dwOwnId = dwOwnId;
    m_sName = QVX_Settings::poGetInstance()->sGetProgramTitle();

    m_poSendSocket = new QUdpSocket(this);
    m_poReceiveSocket = new QUdpSocket(this);
    const QAbstractSocket::BindMode eMode =
        oEndpoint.bShareAddress ? QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint
                                : QAbstractSocket::DefaultForPlatform;
    // A port held by a program that does not share it: this instance then
    // hears nobody, which the remote settings dialog shows as no sessions.
    if (!m_poReceiveSocket->bind(oEndpoint.oBindAddress, oEndpoint.wBindPort, eMode))
        qInfo().noquote() << "Remote control: port" << oEndpoint.wBindPort
                          << "cannot be bound:" << m_poReceiveSocket->errorString();
    connect(m_poReceiveSocket, &QUdpSocket::readyRead, this, &QVX_Network::slProcessPendingDatagrams);
    // Qt arms the socket's read notification again only on a read after its
    // readyRead; after a flood read over many turns it was seen to stay off
    // with datagrams waiting, and the socket was never read again. The poll
    // reads what waits whatever the notification does.
    m_poPollTimer = new QTimer(this);
    m_poPollTimer->setInterval(kPollMs);
    connect(m_poPollTimer, &QTimer::timeout, this, [this]() {
        if (!m_bTurnScheduled && m_poReceiveSocket->hasPendingDatagrams())
            slProcessPendingDatagrams();
    });
    m_poPollTimer->start();

    const QSettings oStore = oProgramStore();
    if (oStore.contains(QLatin1String(kszNameKey))) {
        const QString sStored = oStore.value(QLatin1String(kszNameKey)).toString();
        if (bIsValidName(sStored))
            m_sName = sStored;
        else if (!sStored.isEmpty())
            qInfo().noquote() << "Remote control: the stored remote name is not used (it contains \"///\" or is longer than"
                              << kMaxNameLength << "characters)";
    }
}

bool QVX_Network::bIsValidName(const QString &sName)
{
    return !sName.isEmpty() && !sName.contains(kSeparator) && sName.size() <= kMaxNameLength;
}

void QVX_Network::vSetName(const QString &sName)
{
    if (!bIsValidName(sName))
        return;
    m_sName = sName;
    QSettings oStore = oProgramStore();
    oStore.setValue(QLatin1String(kszNameKey), m_sName);
}

bool QVX_Network::bIsConnected(uint32_t dwId) const
{
    // No connection, no peer: the cleared peer id 0 is nobody's.
    if (!m_bConnected || dwId == 0)
        return false;
    if (m_lRole == 1)
        return m_oPeerList.contains(dwId);
    if (m_lRole == 2)
        return dwId == m_dwPeerId;
    return false;
}

bool QVX_Network::bSetConnection(bool bConnect, uint32_t dwId)
{
    if (m_lRole == 1) {
        if (bConnect) {
            m_oPeerList.append(dwId);
            m_bConnected = true;
        } else {
            const int lIndex = m_oPeerList.indexOf(dwId);
            if (lIndex >= 0)
                m_oPeerList.remove(lIndex);
            if (!m_oPeerList.contains(dwId))
                m_oBindings.remove(dwId);
            if (m_oPeerList.isEmpty())
                m_bConnected = false;
        }
    } else if (m_lRole == 2) {
        m_bConnected = bConnect;
        if (m_dwPeerId != dwId || !bConnect)
            m_oBindings.remove(m_dwPeerId);
        m_dwPeerId = bConnect ? dwId : 0;
    } else {
        return false;
    }
    if (bConnect && m_bProcessing && dwId == m_dwCurrentSender && !m_oCurrentAddress.isNull())
        vBindPeer(dwId, m_oCurrentAddress, m_wCurrentPort);
    return true;
}

void QVX_Network::vBindPeer(uint32_t dwId, const QHostAddress &oAddress, uint16_t wPort)
{
    m_oBindings.insert(dwId, Source{oAddress, wPort});
}

void QVX_Network::vDisconnectAll()
{
    if (m_lRole == 1) {
        const QVector<uint32_t> oPeers = m_oPeerList;
        for (uint32_t dwPeer : oPeers)
            slSendNetworkMessage(QStringLiteral("disconnect"), dwPeer);
    } else if (m_lRole == 2) {
        slSendNetworkMessage(QStringLiteral("disconnect"), m_dwPeerId);
    }
    m_dwPeerId = 0;
    m_oPeerList.clear();
    m_oBindings.clear();
    m_bConnected = false;
}

bool QVX_Network::bHasPendingDatagrams() const
{
    return m_poReceiveSocket->hasPendingDatagrams();
}

void QVX_Network::slSendNetworkMessage(const QString &sMessage, uint32_t dwReceiverID)
{
    const QString sText = QStringLiteral("qvx_cmd") + kSeparator + QString::number(m_dwOwnId) + kSeparator
                          + QString::number(dwReceiverID) + kSeparator + m_sName + kSeparator + sMessage;
    // UTF-8 on the wire: ASCII travels unchanged, and every other character
    // arrives as sent.
    m_poSendSocket->writeDatagram(sText.toUtf8(), m_oEndpoint.oSendAddress, m_oEndpoint.wSendPort);
}

void QVX_Network::slSendNetworkConnectedMessage(const QString &sMessage)
{
    if (!m_bConnected)
        return;
    if (m_lRole == 1) {
        const QVector<uint32_t> oPeers = m_oPeerList;
        for (uint32_t dwPeer : oPeers)
            slSendNetworkMessage(sMessage, dwPeer);
    } else if (m_lRole == 2) {
        slSendNetworkMessage(sMessage, m_dwPeerId);
    }
}

void QVX_Network::slProcessPendingDatagrams()
{
    m_bTurnScheduled = false;
    // A dialog opened by a receiver runs the event loop: it must not start
    // a second pass over the socket inside the first.
    if (m_bProcessing)
        return;  // the outer pass goes on, and schedules what is left
    m_bProcessing = true;
    int lTurn = 0;
    while (lTurn < kMaxPerTurn && m_poReceiveSocket->hasPendingDatagrams()) {
        ++lTurn;
        ++m_llRead;
        const qint64 llSize = m_poReceiveSocket->pendingDatagramSize();
        QHostAddress oAddress;
        quint16 wPort = 0;
        if (llSize < 0 || llSize > kMaxDatagramBytes) {
            char cDrop = 0;
            m_poReceiveSocket->readDatagram(&cDrop, 1, &oAddress, &wPort);
            continue;
        }
        QByteArray oData(static_cast<int>(llSize), Qt::Uninitialized);
        const qint64 llRead = m_poReceiveSocket->readDatagram(oData.data(), llSize, &oAddress, &wPort);
        if (llRead < 0)
            continue;
        oData.truncate(static_cast<int>(llRead));
        vHandleDatagram(oData, oAddress, wPort);
    }
    m_bProcessing = false;
    if (m_poReceiveSocket->hasPendingDatagrams())
        vScheduleNextTurn();
}

void QVX_Network::vScheduleNextTurn()
{
    if (m_bTurnScheduled)
        return;
    m_bTurnScheduled = true;
    QMetaObject::invokeMethod(this, &QVX_Network::slProcessPendingDatagrams, Qt::QueuedConnection);
}

void QVX_Network::vHandleDatagram(const QByteArray &oData, const QHostAddress &oAddress, uint16_t wPort)
{
    // The text ends at the first zero byte.
    const int lZero = oData.indexOf('\0');
    const QByteArray oText = lZero < 0 ? oData : oData.left(lZero);
    QTextCodec::ConverterState oState;
    const QString sText = QTextCodec::codecForMib(106)->toUnicode(oText.constData(), oText.size(), &oState);
    if (oState.invalidChars > 0 || oState.remainingChars > 0)
        return;
    const QStringList lsFields = sText.split(kSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (lsFields.size() < 5 || lsFields.size() > kMaxFields)
        return;
    // Only our own datagrams: another program's text on the port is no
    // command.
    if (lsFields.at(0) != QLatin1String("qvx_cmd"))
        return;
    // An id that does not parse names nobody: the datagram is dropped, and
    // no instance sends as 0 (every instance).
    uint32_t dwSender = 0;
    uint32_t dwReceiver = 0;
    if (!bReadId(lsFields.at(1), dwSender) || !bReadId(lsFields.at(2), dwReceiver) || dwSender == 0)
        return;
    const QString sName = lsFields.at(3).left(kMaxNameLength);

    // A peer's id is bound to the source its connection came from; a
    // connected id without a bound source is taken from nowhere.
    if (bIsConnected(dwSender)) {
        const auto itBinding = m_oBindings.constFind(dwSender);
        if (itBinding == m_oBindings.constEnd()
            || !bSameSource(itBinding->oAddress, itBinding->wPort, oAddress, wPort)) {
            ++m_llForeignSource;
            // One line per second at most: a flood of them costs no log.
            if (!m_oForeignLog.isValid() || m_oForeignLog.elapsed() >= 1000) {
                m_oForeignLog.start();
                qWarning().noquote() << QStringLiteral("Remote control: datagram with the id %1 of a connected peer "
                                                       "from %2:%3 instead of %4:%5 dropped (%6 so far)")
                                            .arg(dwSender)
                                            .arg(oAddress.toString())
                                            .arg(wPort)
                                            .arg(itBinding == m_oBindings.constEnd() ? QStringLiteral("(none)")
                                                                                     : itBinding->oAddress.toString())
                                            .arg(itBinding == m_oBindings.constEnd() ? 0 : itBinding->wPort)
                                            .arg(m_llForeignSource);
            }
            return;
        }
    }
    if (!bAcceptDatagram(dwSender, dwReceiver, lsFields.at(4)))
        return;
    const QString sMessage = lsFields.mid(4).join(kSeparator);
    m_dwCurrentSender = dwSender;
    m_oCurrentAddress = oAddress;
    m_wCurrentPort = wPort;
    Q_EMIT sigReceivedNetworkMessage(dwSender, sName, sMessage);
    m_dwCurrentSender = 0;
    m_oCurrentAddress = QHostAddress();
    m_wCurrentPort = 0;
}

bool QVX_Network::bAcceptDatagram(uint32_t dwSenderID, uint32_t dwReceiverID, const QString &sWord) const
{
    if (m_lRole == 0)
        return false;
    if (dwSenderID == m_dwOwnId)
        return false;
    if (dwReceiverID == m_dwOwnId) {
        if (!m_bConnected)
            return true;
        if (m_lRole == 2)
            return dwSenderID == m_dwPeerId;
        if (m_lRole == 1) {
            if (m_oPeerList.contains(dwSenderID))
                return true;
            return sWord == QLatin1String("discovery_ack") || sWord == QLatin1String("connection_ack")
                   || sWord == QLatin1String("connection_nak");
        }
        return false;
    }
    if (dwReceiverID == 0 && m_lRole == 2)
        return !m_bConnected || dwSenderID == m_dwPeerId;
    return false;
}
