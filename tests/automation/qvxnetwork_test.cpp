// SPDX-License-Identifier: GPL-3.0-or-later
// Remote control between instances, driven by real datagrams on the loopback
// interface only: network objects bound to free ports of 127.0.0.1, each
// sending to another's port, and raw sockets standing in for peers that
// send what they like. The role filter, the datagram checks, connections by
// role and names; the command dispatch; the confirmed handshake with a
// spoofed peer; a flood handled in bounded turns; and the discovery answer
// read by a Python script.
#include "automation/qvx_network.h"
#include "automation/qvx_remotecontrol.h"
#include "settings/qvx_settings.h"
#include "tests/automation/qvxloopbackpeers.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"

#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

using namespace qvxloopback;

namespace {
// Sends real datagrams to a QVX_Network object B and checks what it lets through, what
// QVX_RemoteControl does with it and what goes back. A datagram passes B's format checks and role
// filter, leaves as sigReceivedNetworkMessage and ends in a command signal, a reply, a log line or
// nothing. Roles are 0 for off, 1 for controller and 2 for controlled. B sends to one fixed port,
// so its replies reach m_poRaw even when another socket asked. Test and B share a thread: the
// event loop must run until B has read a datagram before the test blocks on the reply.
constexpr uint32_t kIdB = 0x4242;
constexpr uint32_t kIdRaw = 500;
}  // namespace

class QvxNetworkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void filter_data();
    void filter();
    void datagramChecks_data();
    void datagramChecks();
    void discoveryBetweenObjects();
    void connectionsByRole();
    void names();
    void dispatch_data();
    void dispatch();
    void startRefusal_data();
    void startRefusal();
    void disconnectKeepsTheControlledRole();
    void handshake_data();
    void handshake();
    void floodInBoundedTurns();
    void strangerCommands_data();
    void strangerCommands();
    void floodFromOutside();
    void connectQuestions();
    void pythonReadsTheDiscoveryAnswer();

private:
    // B, the object under test, bound to a free port and sending to the
    // raw peer.
    void vMakeB();
    // Owns the port that B sends to. It is declared before m_poB, so B is destroyed first and its
    // target outlives it.
    std::unique_ptr<RawPeer> m_poRaw;
    // Tests hand the bare pointer to a local QVX_RemoteControl, so a test that needs a differently
    // wired B rebuilds it before creating that object.
    std::unique_ptr<QVX_Network> m_poB;
    // Kept apart from B because the handshake and the Python test build B again on the same port
    // with another target. It is 0 until vMakeB has run.
    uint16_t m_wPortB = 0;
};

void QvxNetworkTest::initTestCase()
{
    const QString sConfig = QString::fromUtf8(QVX_TEST_TMPDIR) + QStringLiteral("/qvxnetwork");
    QDir(sConfig).removeRecursively();
    QVERIFY(QDir().mkpath(sConfig));
    // Must come before the first use of QVX_Settings: setPath has no effect on QSettings objects
    // that already exist, and the tests would then read and write the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sConfig);
    QVERIFY(QVX_Settings::poGetInstance());
}

void QvxNetworkTest::init()
{
    // Runs ahead of each test and each data row. A new network object takes up the stored name, so
    // a name left by the previous test would show up in B's replies; it has to go before vMakeB.
    QSettings(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6")).remove(QStringLiteral("Remote Name"));
    vMakeB();
}

// Builds the pair in a fixed order. The old B goes first, then the raw peer is made, since its
// port must be known when B is constructed. wFreePort gives 0 when it finds no port and poLoopback
// then returns null, which the closing QVERIFY reports; as this runs within init, Qt Test does not
// start the test body after such a failure.
void QvxNetworkTest::vMakeB()
{
    m_poB.reset();
    m_poRaw = std::make_unique<RawPeer>();
    m_wPortB = wFreePort();
    m_poB = poLoopback(m_wPortB, m_poRaw->wPort(), kIdB);
    QVERIFY(m_poB);
}

// The role filter, row by row: B's role and connection, the receiver the
// datagram names, and its first message word.
void QvxNetworkTest::filter_data()
{
    QTest::addColumn<int>("lRole");
    QTest::addColumn<int>("lConnectedTo");  // 0 nobody, else the peer's id
    QTest::addColumn<uint>("dwReceiver");   // kIdB own, 0 every instance, else another
    QTest::addColumn<QString>("sWord");
    QTest::addColumn<bool>("bAccepted");
    // The column is declared as uint, and Qt Test demands the exact type in each row. That is also
    // why the rows write 0u and int(kIdRaw).
    const uint own = kIdB;
    QTest::newRow("off, own") << 0 << 0 << own << "discovery" << false;
    QTest::newRow("off, all") << 0 << 0 << 0u << "discovery" << false;
    QTest::newRow("controlled free, own") << 2 << 0 << own << "connect" << true;
    QTest::newRow("controlled free, all") << 2 << 0 << 0u << "discovery" << true;
    QTest::newRow("controlled free, other") << 2 << 0 << 77u << "discovery" << false;
    QTest::newRow("controlled by sender, own") << 2 << int(kIdRaw) << own << "start_single" << true;
    QTest::newRow("controlled by sender, all") << 2 << int(kIdRaw) << 0u << "start_single" << true;
    // Once 900 controls B, even a datagram addressed to B's own id is dropped. "connect" is no
    // exception, so a second controller gets no question while the first one is there.
    QTest::newRow("controlled by another, own") << 2 << 900 << own << "connect" << false;
    QTest::newRow("controlled by another, all") << 2 << 900 << 0u << "discovery" << false;
    QTest::newRow("controller free, own") << 1 << 0 << own << "discovery_ack///x" << true;
    // A controller does not take what is addressed to every instance, so two controllers do not
    // react to each other's discovery.
    QTest::newRow("controller free, all") << 1 << 0 << 0u << "discovery" << false;
    QTest::newRow("controller, sender listed") << 1 << int(kIdRaw) << own << "show_message///x" << true;
    // These three answers pass although 900 and not the sender is listed: a controller receives
    // them from instances it is not connected to yet. Any other word needs a listed sender, as the
    // stranger's start_single shows.
    QTest::newRow("controller, discovery_ack") << 1 << 900 << own << "discovery_ack" << true;
    QTest::newRow("controller, connection_ack") << 1 << 900 << own << "connection_ack" << true;
    QTest::newRow("controller, connection_nak") << 1 << 900 << own << "connection_nak" << true;
    QTest::newRow("controller, command of a stranger") << 1 << 900 << own << "start_single" << false;
    QTest::newRow("controller, all") << 1 << int(kIdRaw) << 0u << "show_message///x" << false;
}

void QvxNetworkTest::filter()
{
    QFETCH(int, lRole);
    QFETCH(int, lConnectedTo);
    QFETCH(uint, dwReceiver);
    QFETCH(QString, sWord);
    QFETCH(bool, bAccepted);
    // The role is set before the connection, because bSetConnection refuses in role 0.
    m_poB->vSetRole(lRole);
    if (lConnectedTo != 0) {
        QVERIFY(m_poB->bSetConnection(true, uint32_t(lConnectedTo)));
        // Ties the id to an address and port. With kIdRaw as the peer this is the raw peer's true
        // origin, so the sender matches; with 900 the id differs from the sender's 500, and the
        // role filter has to decide.
        m_poB->vBindPeer(uint32_t(lConnectedTo), QHostAddress(QHostAddress::LocalHost), m_poRaw->wPort());
    }
    QSignalSpy oReceived(m_poB.get(), &QVX_Network::sigReceivedNetworkMessage);
    m_poRaw->vSend(oDatagram(kIdRaw, dwReceiver, "R", sWord), m_wPortB);
    // Dropped datagrams count as read too. The wait therefore ends for refused rows as well, and a
    // count of 0 signals means "refused" and not "still on its way".
    QVERIFY(bReadUpTo(*m_poB, 1));
    QCOMPARE(oReceived.count(), bAccepted ? 1 : 0);
    if (bAccepted) {
        // The signal carries sender id, sender name and message, in this order.
        QCOMPARE(oReceived.at(0).at(0).toUInt(), kIdRaw);
        QCOMPARE(oReceived.at(0).at(2).toString(), sWord);
    }
}

// What B (controlled, free) makes of hand-written datagrams.
void QvxNetworkTest::datagramChecks_data()
{
    QTest::addColumn<QByteArray>("oData");
    QTest::addColumn<bool>("bAccepted");
    QTest::addColumn<uint>("dwSender");
    QTest::addColumn<QString>("sName");
    QTest::addColumn<QString>("sMessage");
    // Tag, sender, receiver and name alone are too few. With one more separator the message is
    // present but empty, and the next row expects that to be accepted.
    QTest::newRow("four fields") << QByteArray("qvx_cmd///500///0///R") << false << 0u << "" << "";
    QTest::newRow("empty message") << QByteArray("qvx_cmd///500///0///R///") << true << 500u << "R" << "";
    // An id that does not parse is no id: never read as 0, which is every
    // instance and the peer id of an instance without a controller.
    for (const char *pszId : {"", "x", "5x", "-1", "+5", " 5", "4294967296", "99999999999"}) {
        // The list holds the edges of the number format: nothing, letters, trailing letters,
        // signs, a leading blank, and 4294967296, one more than 32 bits can hold. Each is tried as
        // sender and as receiver.
        QTest::newRow(qPrintable(QStringLiteral("sender \"%1\"").arg(QLatin1String(pszId))))
            << QByteArray("qvx_cmd///") + pszId + "///0///R///m" << false << 0u << "" << "";
        QTest::newRow(qPrintable(QStringLiteral("receiver \"%1\"").arg(QLatin1String(pszId))))
            << QByteArray("qvx_cmd///500///") + pszId + "///R///m" << false << 0u << "" << "";
    }
    QTest::newRow("sender 0") << QByteArray("qvx_cmd///0///0///R///m") << false << 0u << "" << "";
    QTest::newRow("largest id") << QByteArray("qvx_cmd///4294967295///0///R///m") << true << 4294967295u << "R"
                                << "m";
    QTest::newRow("separators in the message")
        << QByteArray("qvx_cmd///500///0///R///show_message///a///b") << true << 500u << "R" << "show_message///a///b";
    QTest::newRow("another tag") << QByteArray("other///500///0///R///m") << false << 0u << "" << "";
    QTest::newRow("empty tag") << QByteArray("///500///0///R///m") << false << 0u << "" << "";
    // The length 34 is given because a QByteArray built from a plain literal would end at the zero
    // byte. All 34 bytes are sent, 28 of them before the zero, and the message read is "disc".
    QTest::newRow("ends at a zero byte") << QByteArray("qvx_cmd///500///0///R///disc\0overy", 34) << true << 500u
                                         << "R" << "disc";
    QTest::newRow("own id") << oDatagram(kIdB, 0, "R", "discovery") << false << 0u << "" << "";
    // Tag, sender, receiver, name and "m" are five fields; eleven times "///x" makes sixteen, the
    // most B accepts. The next row appends one more and is dropped.
    QTest::newRow("sixteen fields") << QByteArray("qvx_cmd///500///0///R///m") + QByteArray("///x").repeated(11) << true
                                    << 500u << "R" << "m" + QString("///x").repeated(11);
    QTest::newRow("seventeen fields") << QByteArray("qvx_cmd///500///0///R///m") + QByteArray("///x").repeated(12)
                                      << false << 0u << "" << "";
    // The head has 24 bytes, so 4072 letters fill the datagram to exactly 4096 bytes, the largest
    // size accepted, and 4073 letters go one beyond it.
    const QByteArray oHead("qvx_cmd///500///0///R///");
    QTest::newRow("4096 bytes") << oHead + QByteArray(4096 - oHead.size(), 'a') << true << 500u << "R"
                                << QString(4096 - oHead.size(), 'a');
    QTest::newRow("4097 bytes") << oHead + QByteArray(4097 - oHead.size(), 'a') << false << 0u << "" << "";
    // The byte 0xff does not occur in UTF-8 at all. In the next row 0xc3 opens a two-byte sequence
    // whose second byte is missing. Both drop the whole datagram instead of replacing the bad
    // character.
    QTest::newRow("invalid UTF-8") << QByteArray("qvx_cmd///500///0///R\xff///m") << false << 0u << "" << "";
    QTest::newRow("cut UTF-8 sequence") << QByteArray("qvx_cmd///500///0///R///m\xc3") << false << 0u << "" << "";
    QTest::newRow("UTF-8 name") << QString("qvx_cmd///500///0///Lab Ä///m").toUtf8() << true << 500u << "Lab Ä" << "m";
    // A received name above 64 characters is shortened and the datagram kept, unlike vSetName,
    // which refuses such a name for B itself.
    QTest::newRow("long name cut") << "qvx_cmd///500///0///" + QByteArray(100, 'n') + "///m" << true << 500u
                                   << QString(64, 'n') << "m";
}

void QvxNetworkTest::datagramChecks()
{
    QFETCH(QByteArray, oData);
    QFETCH(bool, bAccepted);
    QFETCH(uint, dwSender);
    QFETCH(QString, sName);
    QFETCH(QString, sMessage);
    // Controlled and without a controller is the role that takes datagrams for 0 and for its own
    // id from any sender. A dropped row is therefore due to the datagram checks and not to the
    // role filter.
    m_poB->vSetRole(2);
    QSignalSpy oReceived(m_poB.get(), &QVX_Network::sigReceivedNetworkMessage);
    m_poRaw->vSend(oData, m_wPortB);
    QVERIFY(bReadUpTo(*m_poB, 1));
    QCOMPARE(oReceived.count(), bAccepted ? 1 : 0);
    if (bAccepted) {
        QCOMPARE(oReceived.at(0).at(0).toUInt(), dwSender);
        QCOMPARE(oReceived.at(0).at(1).toString(), sName);
        QCOMPARE(oReceived.at(0).at(2).toString(), sMessage);
    }
}

// A's broadcast reaches B only in the controlled role; an object's own
// datagram, sent to its own port, is dropped.
void QvxNetworkTest::discoveryBetweenObjects()
{
    const uint16_t wPortA = wFreePort();
    // The id 0 asks the object to choose its own; the check below demands that the choice is not
    // 0, which stands for every instance.
    auto poA = poLoopback(wPortA, m_wPortB, 0);
    QVERIFY(poA);
    QVERIFY(poA->dwGetOwnId() != 0);
    poA->vSetName(QStringLiteral("Lab A"));
    QSignalSpy oReceived(m_poB.get(), &QVX_Network::sigReceivedNetworkMessage);
    // The loop sends one broadcast per role and the read count goes up to 1, 2 and 3, thus lRole +
    // 1. Waiting inside the loop matters: B must read each datagram before its role changes.
    for (int lRole : {0, 1, 2}) {
        m_poB->vSetRole(lRole);
        poA->slSendNetworkMessage(QStringLiteral("discovery"), 0);
        QVERIFY(bReadUpTo(*m_poB, lRole + 1));
    }
    QCOMPARE(oReceived.count(), 1);
    QCOMPARE(oReceived.at(0).at(0).toUInt(), poA->dwGetOwnId());
    QCOMPARE(oReceived.at(0).at(1).toString(), QStringLiteral("Lab A"));
    QCOMPARE(oReceived.at(0).at(2).toString(), QStringLiteral("discovery"));

    const uint16_t wPortSelf = wFreePort();
    auto poSelf = poLoopback(wPortSelf, wPortSelf, 0);
    // In this role B would take such a broadcast from another instance, so the drop checked below
    // comes from the sender's id being its own.
    poSelf->vSetRole(2);
    QSignalSpy oOwn(poSelf.get(), &QVX_Network::sigReceivedNetworkMessage);
    poSelf->slSendNetworkMessage(QStringLiteral("discovery"), 0);
    QVERIFY(bReadUpTo(*poSelf, 1));
    QCOMPARE(oOwn.count(), 0);
}

// Connections as each role keeps them, and the "disconnect" that ending them
// all sends to each peer in turn.
void QvxNetworkTest::connectionsByRole()
{
    // B is still in role 0 here, where a connection is refused.
    QVERIFY(!m_poB->bSetConnection(true, 5));
    QVERIFY(!m_poB->bGetConnected());

    m_poB->vSetRole(1);
    // The controller's list keeps duplicates in the order added. From 5, 7, 5 one removal takes
    // out the first 5 and leaves 7, 5, so a peer entered twice has to be removed twice.
    for (uint32_t dwId : {5u, 7u, 5u})
        QVERIFY(m_poB->bSetConnection(true, dwId));
    QVERIFY(m_poB->bSetConnection(false, 5));
    QCOMPARE(m_poB->oGetPeerList(), (QVector<uint32_t>{7, 5}));
    // Removing an id that is not listed succeeds and leaves the list as it is.
    QVERIFY(m_poB->bSetConnection(false, 99));
    QVERIFY(m_poB->bGetConnected() && m_poB->bIsConnected(7) && !m_poB->bIsConnected(99));
    m_poB->vDisconnectAll();
    QCOMPARE(m_poRaw->sReceive(), QString::fromUtf8(oDatagram(kIdB, 7, m_poB->sGetName(), "disconnect")));
    QCOMPARE(m_poRaw->sReceive(), QString::fromUtf8(oDatagram(kIdB, 5, m_poB->sGetName(), "disconnect")));
    QVERIFY(m_poB->oGetPeerList().isEmpty() && !m_poB->bGetConnected());

    m_poB->vSetRole(2);
    // The controlled role holds a single peer id instead of a list; dwGetPeerId gives 0 again once
    // the connection has ended.
    QVERIFY(m_poB->bSetConnection(true, 9));
    QVERIFY(m_poB->bIsConnected(9) && !m_poB->bIsConnected(5));
    // The role changes, the connection stays.
    m_poB->vSetRole(1);
    QVERIFY(m_poB->bGetConnected());
    m_poB->vSetRole(2);
    m_poB->vDisconnectAll();
    QCOMPARE(m_poRaw->sReceive(), QString::fromUtf8(oDatagram(kIdB, 9, m_poB->sGetName(), "disconnect")));
    QCOMPARE(m_poB->dwGetPeerId(), 0u);
    QVERIFY(!m_poB->bGetConnected());
    // One "disconnect" per peer and no more: an additional datagram would be waiting here.
    QVERIFY(m_poRaw->bQuiet());
}

// A name shifts no field: one with "///" or above 64 characters is neither
// taken nor, when stored, read back.
void QvxNetworkTest::names()
{
    // A second QSettings object on the store the network object uses. Within one process such
    // objects share their data, so the test sees what vSetName wrote and can place values of its
    // own.
    QSettings oStore(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
    const QString sTitle = QVX_Settings::poGetInstance()->sGetProgramTitle();
    QCOMPARE(m_poB->sGetName(), sTitle);
    m_poB->vSetName(QString());
    QCOMPARE(m_poB->sGetName(), sTitle);
    QVERIFY(!oStore.contains(QStringLiteral("Remote Name")));
    m_poB->vSetName(QStringLiteral("Bench 2"));
    QCOMPARE(m_poB->sGetName(), QStringLiteral("Bench 2"));
    QCOMPARE(oStore.value(QStringLiteral("Remote Name")).toString(), QStringLiteral("Bench 2"));
    // The second name has 65 characters, one above the limit. A refused name changes neither the
    // current one nor the stored one.
    for (const QString &sBad : {QStringLiteral("a///b"), QString(65, 'x')}) {
        m_poB->vSetName(sBad);
        QCOMPARE(m_poB->sGetName(), QStringLiteral("Bench 2"));
    }
    QCOMPARE(oStore.value(QStringLiteral("Remote Name")).toString(), QStringLiteral("Bench 2"));
    QCOMPARE(poLoopback(wFreePort(), m_poRaw->wPort(), 0)->sGetName(), QStringLiteral("Bench 2"));
    // Writes the bad name past the check in vSetName, as an edited settings file could. A new
    // object must check what it reads and fall back to the program title.
    oStore.setValue(QStringLiteral("Remote Name"), QStringLiteral("x///y"));
    oStore.sync();
    QCOMPARE(poLoopback(wFreePort(), m_poRaw->wPort(), 0)->sGetName(), sTitle);
}

// The commands as the raw peer (id 500) sends them to B, with what B runs
// and what it answers.
void QvxNetworkTest::dispatch_data()
{
    QTest::addColumn<int>("lRole");
    QTest::addColumn<bool>("bController");
    QTest::addColumn<QString>("sMessage");
    QTest::addColumn<QString>("sRun");    // the command signal B emits, or ""
    QTest::addColumn<QString>("sReply");  // B's answer, or "" for none
    QTest::addColumn<QString>("sLogged"); // the HTML line of show_message, or ""
    const QString sLogin = QVX_Settings::poGetInstance()->sGetUserName();
    const QString sTitle = QVX_Settings::poGetInstance()->sGetProgramTitle();
    QTest::newRow("discovery") << 2 << false << "discovery" << ""
                               << "discovery_ack///" + sTitle + " (User: " + sLogin + ")" << "";
    // An instance that is itself a controller cannot be controlled, so it declines at once and
    // opens no question. Other commands sent to a controller, as in the later start_single row,
    // get no answer at all.
    QTest::newRow("connect to a controller") << 1 << false << "connect" << "" << "connection_nak" << "";
    QTest::newRow("start_single") << 2 << true << "start_single" << "sigStartSingle" << "show_message///Start Single"
                                  << "";
    QTest::newRow("start_loop") << 2 << true << "start_loop" << "sigStartLoop" << "show_message///Start Loop" << "";
    QTest::newRow("stop") << 2 << true << "stop" << "sigStopHardware" << "show_message///Stop" << "";
    QTest::newRow("forcetrigger") << 2 << true << "forcetrigger" << "sigForceTrigger"
                                  << "show_message///Force Trigger" << "";
    // Abort runs without a confirmation, unlike the four commands above; a stranger's abort,
    // however, is answered with the refusal.
    QTest::newRow("abort") << 2 << true << "abort" << "sigAbortHardware" << "" << "";
    // Command words are compared with their case, and an unknown word from the controller gets no
    // reply.
    QTest::newRow("Stop with a capital") << 2 << true << "Stop" << "" << "" << "";
    const QString sRefused = QStringLiteral(" refused: this session is not controlled by you");
    QTest::newRow("start_single of a stranger") << 2 << false << "start_single" << ""
                                                << "show_message///Start Single" + sRefused << "";
    QTest::newRow("start_loop of a stranger") << 2 << false << "start_loop" << ""
                                              << "show_message///Start Loop" + sRefused << "";
    QTest::newRow("stop of a stranger") << 2 << false << "stop" << "" << "show_message///Stop" + sRefused << "";
    QTest::newRow("abort of a stranger") << 2 << false << "abort" << "" << "show_message///Abort" + sRefused << "";
    QTest::newRow("forcetrigger of a stranger") << 2 << false << "forcetrigger" << ""
                                                << "show_message///Force Trigger" + sRefused << "";
    QTest::newRow("start_sequence of a stranger") << 2 << false << "start_sequence" << ""
                                                  << "show_message///Start Sequence" + sRefused << "";
    QTest::newRow("command to a controller") << 1 << false << "start_single" << "" << "" << "";
    // Being connected is not enough for the sequence: it needs a permission of its own, which the
    // user gives in the question that the handshake test answers. A connection made by
    // bSetConnection alone lacks it.
    QTest::newRow("sequence not allowed") << 2 << true << "start_sequence" << ""
                                          << "show_message///Start Sequence refused: not allowed for this connection"
                                          << "";
    // show_message takes exactly one argument. A second separator makes two of them and the
    // message is ignored, while an empty argument still gives a line in the log.
    QTest::newRow("show_message, two arguments") << 2 << true << "show_message///a///b" << "" << "" << "";
    QTest::newRow("show_message, empty") << 2 << true << "show_message///" << "" << ""
                                         << "<span style=\"color:blue;\">R&lt;i&gt;</span>: ";
    // Name and text come from the peer and end up in an HTML line, so both must be escaped. The
    // dispatch test sends the name "R<i>" to check this for the name as well.
    QTest::newRow("show_message, markup") << 2 << true << "show_message///<b>x</b> & y" << "" << ""
                                          << "<span style=\"color:blue;\">R&lt;i&gt;</span>: &lt;b&gt;x&lt;/b&gt; &amp; y";
    QTest::newRow("show_message of a stranger") << 2 << false << "show_message///x" << "" << "" << "";
}

void QvxNetworkTest::dispatch()
{
    QFETCH(int, lRole);
    QFETCH(bool, bController);
    QFETCH(QString, sMessage);
    QFETCH(QString, sRun);
    QFETCH(QString, sReply);
    QFETCH(QString, sLogged);
    // Created before the datagram is sent, because it must already listen when B passes the
    // message on.
    QVX_RemoteControl oRemote(nullptr, nullptr, m_poB.get());
    QStringList lsRun;
    for (auto pfnSignal : {&QVX_RemoteControl::sigStartSingle, &QVX_RemoteControl::sigStartLoop,
                           &QVX_RemoteControl::sigStopHardware, &QVX_RemoteControl::sigAbortHardware,
                           &QVX_RemoteControl::sigForceTrigger, &QVX_RemoteControl::sigSequenceStart}) {
        // The signals share one signature, so a common lambda records them. The method index leads
        // to the signal's name in the meta-object, and lsRun then shows which command ran, and
        // also whether it ran twice or with another.
        const int lIndex = QMetaMethod::fromSignal(pfnSignal).methodIndex();
        connect(&oRemote, pfnSignal, this,
                [&lsRun, lIndex]() { lsRun << QString::fromLatin1(QVX_RemoteControl::staticMetaObject.method(lIndex).name()); });
    }
    QSignalSpy oLogged(&oRemote, &QVX_RemoteControl::sigShowRemoteMessage);
    m_poB->vSetRole(lRole);
    // Both steps are needed for a controller: the connection makes the id the peer, the binding
    // says from which address and port its datagrams come.
    if (bController) {
        QVERIFY(m_poB->bSetConnection(true, kIdRaw));
        m_poB->vBindPeer(kIdRaw, QHostAddress(QHostAddress::LocalHost), m_poRaw->wPort());
    }
    if (sMessage == "start_sequence" && bController)
        QTest::ignoreMessage(QtInfoMsg, "Start Sequence refused (not allowed)");
    m_poRaw->vSend(oDatagram(kIdRaw, kIdB, "R<i>", sMessage), m_wPortB);
    // Signal and slots run directly in this thread, so once the datagram is counted and the event
    // loop returns, commands have run and replies are on their way.
    QVERIFY(bReadUpTo(*m_poB, 1));
    QCOMPARE(lsRun, sRun.isEmpty() ? QStringList() : QStringList{sRun});
    if (sReply.isEmpty())
        QVERIFY(m_poRaw->bQuiet());
    else
        QCOMPARE(m_poRaw->sReceive(), QString::fromUtf8(oDatagram(kIdB, kIdRaw, m_poB->sGetName(), sReply)));
    QCOMPARE(oLogged.count(), sLogged.isEmpty() ? 0 : 1);
    if (!sLogged.isEmpty())
        QCOMPARE(oLogged.at(0).at(0).toString(), sLogged);
    if (lRole == 1)
        QVERIFY(m_poB->oGetPeerList().isEmpty());
}

// While the program refuses starts (its start refusal names why), a
// controller's start commands run nothing and are answered with the
// refusal; the other commands go on as before.
void QvxNetworkTest::startRefusal_data()
{
    QTest::addColumn<QString>("sMessage");
    // Counts any of the connected command signals, which is enough to tell "refused" from "run";
    // the reply tells which command it was.
    QTest::addColumn<int>("lRun");       // commands run
    QTest::addColumn<QString>("sReply");
    QTest::newRow("start_single") << "start_single" << 0
                                  << "show_message///Start Single refused: a setup is being loaded";
    QTest::newRow("start_loop") << "start_loop" << 0 << "show_message///Start Loop refused: a setup is being loaded";
    QTest::newRow("stop") << "stop" << 1 << "show_message///Stop";
    QTest::newRow("forcetrigger") << "forcetrigger" << 1 << "show_message///Force Trigger";
}

void QvxNetworkTest::startRefusal()
{
    QFETCH(QString, sMessage);
    QFETCH(int, lRun);
    QFETCH(QString, sReply);
    QVX_RemoteControl oRemote(nullptr, nullptr, m_poB.get());
    // The returned text is the reason and goes into the reply after "refused:". An empty text, as
    // set further down, means that starts are allowed.
    oRemote.vSetStartRefusal([] { return QStringLiteral("a setup is being loaded"); });
    int lRunNow = 0;
    for (auto pfnSignal : {&QVX_RemoteControl::sigStartSingle, &QVX_RemoteControl::sigStartLoop,
                           &QVX_RemoteControl::sigStopHardware, &QVX_RemoteControl::sigForceTrigger,
                           &QVX_RemoteControl::sigSequenceStart})
        connect(&oRemote, pfnSignal, this, [&lRunNow]() { ++lRunNow; });
    m_poB->vSetRole(2);
    QVERIFY(m_poB->bSetConnection(true, kIdRaw));
    m_poB->vBindPeer(kIdRaw, QHostAddress(QHostAddress::LocalHost), m_poRaw->wPort());
    m_poRaw->vSend(oDatagram(kIdRaw, kIdB, "R", sMessage), m_wPortB);
    QVERIFY(bReadUpTo(*m_poB, 1));
    QCOMPARE(lRunNow, lRun);
    QCOMPARE(m_poRaw->sReceive(), QString::fromUtf8(oDatagram(kIdB, kIdRaw, m_poB->sGetName(), sReply)));
    QVERIFY(m_poRaw->bQuiet());

    // Once nothing refuses, the same start runs.
    oRemote.vSetStartRefusal([] { return QString(); });
    m_poRaw->vSend(oDatagram(kIdRaw, kIdB, "R", sMessage), m_wPortB);
    QVERIFY(bReadUpTo(*m_poB, 2));
    // The second sending runs in each row: a start goes from 0 to 1, stop and forcetrigger from 1
    // to 2. The read count adds up over the test, hence the wait for 2.
    QCOMPARE(lRunNow, lRun + 1);
}

// The controller's "disconnect" leaves B controlled, free and answering
// discovery again.
void QvxNetworkTest::disconnectKeepsTheControlledRole()
{
    QVX_RemoteControl oRemote(nullptr, nullptr, m_poB.get());
    QSignalSpy oAborted(&oRemote, &QVX_RemoteControl::sigConnectionAborted);
    m_poB->vSetRole(2);
    QVERIFY(m_poB->bSetConnection(true, kIdRaw));
    m_poB->vBindPeer(kIdRaw, QHostAddress(QHostAddress::LocalHost), m_poRaw->wPort());
    m_poRaw->vSend(oDatagram(kIdRaw, kIdB, "R", "disconnect"), m_wPortB);
    QVERIFY(bReadUpTo(*m_poB, 1));
    QCOMPARE(oAborted.count(), 1);
    QCOMPARE(oAborted.at(0).at(0).toUInt(), kIdRaw);
    QCOMPARE(oAborted.at(0).at(1).toString(), QStringLiteral("R"));
    QCOMPARE(m_poB->lGetRole(), 2);
    QVERIFY(!m_poB->bGetConnected());
    // Another id asks this time. Were B still bound to the old controller, the role filter would
    // drop this broadcast, so an answer proves that B is free.
    m_poRaw->vSend(oDatagram(kIdRaw + 1, 0, "S", "discovery"), m_wPortB);
    QVERIFY(bReadUpTo(*m_poB, 2));
    QVERIFY(m_poRaw->sReceive().contains(QStringLiteral("///discovery_ack///")));
}

// A asks B to connect; B's user answers the question. A third object C
// that sends with A's id from another port gets nothing run on B.
void QvxNetworkTest::handshake_data()
{
    QTest::addColumn<bool>("bYes");
    QTest::addColumn<bool>("bSequence");
    QTest::newRow("yes") << true << false;
    QTest::newRow("yes with the sequence") << true << true;
    QTest::newRow("no") << false << false;
}

// Runs the whole path between two real objects: request, question, answer, then a command, a
// forged command, the sequence and a repeated request. The "no" row returns after the refusal.
// Later steps rely on the connection made earlier, so their order matters.
void QvxNetworkTest::handshake()
{
    QFETCH(bool, bYes);
    QFETCH(bool, bSequence);
    const uint16_t wPortA = wFreePort();
    // B must let go of its port before a new object can bind it. It is rebuilt because the port it
    // sends to is fixed at construction and has to be A's here.
    m_poB.reset();
    m_poB = poLoopback(m_wPortB, wPortA, kIdB);
    auto poA = poLoopback(wPortA, m_wPortB, 0);
    QVERIFY(poA && m_poB);
    poA->vSetName(QStringLiteral("Lab Ä"));
    m_poB->vSetName(QStringLiteral("Bench B"));
    poA->vSetRole(1);
    m_poB->vSetRole(2);
    QVX_RemoteControl oRemoteA(nullptr, nullptr, poA.get());
    QVX_RemoteControl oRemoteB(nullptr, nullptr, m_poB.get());
    // As the remote settings dialog does with an answer from its list.
    connect(&oRemoteA, &QVX_RemoteControl::sigConnectionACK, this,
            [&poA](uint32_t dwId) { poA->bSetConnection(true, dwId); });
    QSignalSpy oAck(&oRemoteA, &QVX_RemoteControl::sigConnectionACK);
    QSignalSpy oNak(&oRemoteA, &QVX_RemoteControl::sigConnectionNAK);
    QSignalSpy oShown(&oRemoteB, &QVX_RemoteControl::sigShowRemoteDialog);
    QSignalSpy oSingle(&oRemoteB, &QVX_RemoteControl::sigStartSingle);
    QSignalSpy oSequence(&oRemoteB, &QVX_RemoteControl::sigSequenceStart);
    QSignalSpy oLogged(&oRemoteA, &QVX_RemoteControl::sigShowRemoteMessage);

    QString sQuestion;
    // Runs while B's question is open. It returns false if the box is not the expected one or if
    // the sequence box starts out ticked, since that permission must be the user's own choice. The
    // tick is set before the click, because the click ends the question. The captured locals are
    // declared before this object and outlive it.
    QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_RemoteControlRequest"), [&](QWidget *poDialog) {
        auto *poBox = qobject_cast<QMessageBox *>(poDialog);
        auto *poCheck = poDialog->findChild<QCheckBox *>(QStringLiteral("poCheckBoxAllowSequence"));
        if (!poBox || !poCheck || poCheck->isChecked())
            return false;
        sQuestion = poBox->text() + " | " + poCheck->text();
        poCheck->setChecked(bSequence);
        return QVX_DialogAnswerer::actClick(bYes ? QMessageBox::Yes : QMessageBox::No)(poDialog);
    });
    poA->slSendNetworkMessage(QStringLiteral("connect"), kIdB);
    // Exactly one answer, yes or no; the event loop run by this macro also lets B open its
    // question.
    QTRY_VERIFY_WITH_TIMEOUT(oAck.count() + oNak.count() == 1, kWaitMs);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Remote control request"));
    QCOMPARE(sQuestion, QStringLiteral("Allow Lab Ä (127.0.0.1) to control this Quvex6 session? | "
                                       "Also allow starting the loaded sequence script"));
    QCOMPARE(oAck.count(), bYes ? 1 : 0);
    QCOMPARE(m_poB->bIsConnected(poA->dwGetOwnId()), bYes);
    QCOMPARE(oShown.count(), bYes ? 1 : 0);
    // On "no", A learns which instance refused and keeps no connection, which leaves nothing to
    // test further down.
    if (!bYes) {
        QCOMPARE(oNak.at(0).at(0).toUInt(), kIdB);
        QVERIFY(!poA->bGetConnected());
        return;
    }
    QCOMPARE(oShown.at(0).at(0).toBool(), true);
    QCOMPARE(oShown.at(0).at(1).toBool(), false);
    QCOMPARE(oRemoteB.sGetControllerName(), QStringLiteral("Lab Ä"));

    oRemoteA.vSendConnectedMessage(QStringLiteral("start_single"));
    // B's confirmation arrives as show_message and becomes this log line at A, so when it is there
    // the command has made the full round trip.
    QTRY_COMPARE_WITH_TIMEOUT(oLogged.count(), 1, kWaitMs);
    QCOMPARE(oSingle.count(), 1);
    QCOMPARE(oLogged.at(0).at(0).toString(), QStringLiteral("<span style=\"color:blue;\">Bench B</span>: Start Single"));

    // C claims A's id from another port.
    const qint64 llRead = m_poB->llGetDatagramsRead();
    // C has A's id but a port of its own. B bound the id to A's address and port when the user
    // agreed, so the number alone does not make C the controller. The count of sigStartSingle
    // stays at 1.
    auto poC = poLoopback(wFreePort(), m_wPortB, poA->dwGetOwnId());
    // The ports differ from run to run, so a pattern stands for them. Qt Test fails the test if an
    // expected message does not come, so this also checks that the drop is logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("datagram with the id \\d+ of a connected peer from "
                                                          "127\\.0\\.0\\.1:\\d+ instead of 127\\.0\\.0\\.1:\\d+ dropped "
                                                          "\\(1 so far\\)"));
    poC->slSendNetworkMessage(QStringLiteral("start_single"), kIdB);
    QVERIFY(bReadUpTo(*m_poB, llRead + 1));
    QCOMPARE(oSingle.count(), 1);

    // The sequence runs only when the user allowed it.
    if (!bSequence)
        QTest::ignoreMessage(QtInfoMsg, "Start Sequence refused (not allowed)");
    oRemoteA.vSendConnectedMessage(QStringLiteral("start_sequence"));
    // C's datagram was the first after llRead, this command is the second.
    QVERIFY(bReadUpTo(*m_poB, llRead + 2));
    QCOMPARE(oSequence.count(), bSequence ? 1 : 0);

    // The bound controller connects again without a question.
    oShown.clear();
    poA->slSendNetworkMessage(QStringLiteral("connect"), kIdB);
    QTRY_COMPARE_WITH_TIMEOUT(oShown.count(), 1, kWaitMs);
    QVERIFY(!oRemoteB.bIsAsking());
}

// A burst far beyond one turn: one call reads at most 64, the event loop
// reads the rest.
void QvxNetworkTest::floodInBoundedTurns()
{
    m_poB->vSetRole(2);
    QSignalSpy oReceived(m_poB.get(), &QVX_Network::sigReceivedNetworkMessage);
    // vSend does not run the event loop, so the datagrams pile up in B's socket and the first turn
    // finds more than it may read.
    for (int i = 0; i < 1000; ++i)
        m_poRaw->vSend(oDatagram(kIdRaw, 0, "R", QStringLiteral("show_message///%1").arg(i)), m_wPortB);
    // The condition is tested before any events are processed. When datagrams are already waiting,
    // B has read none before the direct call below, and the exact count after it holds.
    QTRY_VERIFY_WITH_TIMEOUT(m_poB->bHasPendingDatagrams(), kWaitMs);
    // Datagrams beyond the socket's buffer are lost by the system; what
    // arrived is more than one turn.
    m_poB->slProcessPendingDatagrams();
    // One call stops at the limit although more is waiting, so a flood cannot keep the event loop
    // from its other work.
    QCOMPARE(m_poB->llGetDatagramsRead(), qint64(QVX_Network::kMaxPerTurn));
    QVERIFY(m_poB->bHasPendingDatagrams());
    QTRY_VERIFY_WITH_TIMEOUT(!m_poB->bHasPendingDatagrams(), kWaitMs);
    QVERIFY(m_poB->llGetDatagramsRead() > QVX_Network::kMaxPerTurn);
    // The datagrams are valid and B is free in the controlled role, so each one read must also
    // have been passed on.
    QCOMPARE(qint64(oReceived.count()), m_poB->llGetDatagramsRead());
    // In the order sent, across the turns.
    int lLast = -1;
    for (const QList<QVariant> &oArgs : qAsConst(oReceived)) {
        const int lNumber = oArgs.at(2).toString().section(QStringLiteral("///"), 1).toInt();
        // Numbers may be missing, as the system can lose datagrams, but they must rise. From
        // "show_message///17" the section after the separator gives 17; a repeated or overtaken
        // datagram would break the order.
        QVERIFY(lNumber > lLast);
        lLast = lNumber;
    }
}

// Nothing runs for anybody while B (controlled) has no controller: not for
// a sender field that does not parse, not for 0 (every instance, and the
// cleared peer id), neither before a controller connected nor after it
// left. A stranger with a real id is told the refusal.
void QvxNetworkTest::strangerCommands_data()
{
    QTest::addColumn<QString>("sState");
    QTest::addColumn<QByteArray>("oSender");
    QTest::addColumn<QString>("sCommand");
    QTest::addColumn<bool>("bAnswered");
    // Three states, six senders and five commands make 90 rows. Among the senders 77 is the one
    // real id, so its rows expect an answer and the others silence.
    for (const char *pszState : {"free", "after the controller's disconnect", "after ending the access here"}) {
        for (const char *pszSender : {"0", "", "x", "-1", "4294967296", "77"}) {
            for (const char *pszCommand : {"start_single", "start_loop", "stop", "abort", "forcetrigger"}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, sender \"%2\", %3").arg(pszState, pszSender, pszCommand)))
                    << pszState << QByteArray(pszSender) << pszCommand << (QByteArray(pszSender) == "77");
            }
        }
    }
}

void QvxNetworkTest::strangerCommands()
{
    QFETCH(QString, sState);
    QFETCH(QByteArray, oSender);
    QFETCH(QString, sCommand);
    QFETCH(bool, bAnswered);
    QVX_RemoteControl oRemote(nullptr, nullptr, m_poB.get());
    int lRun = 0;
    for (auto pfnSignal : {&QVX_RemoteControl::sigStartSingle, &QVX_RemoteControl::sigStartLoop,
                           &QVX_RemoteControl::sigStopHardware, &QVX_RemoteControl::sigAbortHardware,
                           &QVX_RemoteControl::sigForceTrigger, &QVX_RemoteControl::sigSequenceStart})
        connect(&oRemote, pfnSignal, this, [&lRun]() { ++lRun; });
    m_poB->vSetRole(2);
    // The number of datagrams B has read so far. The controller's "disconnect" adds one; ending
    // the access from B's side sends a datagram but reads none.
    qint64 llRead = 0;
    if (sState != QLatin1String("free")) {
        QVERIFY(m_poB->bSetConnection(true, kIdRaw));
        m_poB->vBindPeer(kIdRaw, QHostAddress(QHostAddress::LocalHost), m_poRaw->wPort());
        if (sState == QLatin1String("after the controller's disconnect")) {
            m_poRaw->vSend(oDatagram(kIdRaw, kIdB, "R", "disconnect"), m_wPortB);
            QVERIFY(bReadUpTo(*m_poB, ++llRead));
        } else {
            oRemote.vDisconnect();
            // Takes B's "disconnect" off the raw socket. Left there, it would be read as the first
            // answer, or break the silence expected at the end.
            QVERIFY(m_poRaw->sReceive().endsWith(QStringLiteral("///disconnect")));
        }
        QVERIFY(!m_poB->bGetConnected());
    }
    // A socket of its own, so the commands come from a port that was not bound to a controller.
    RawPeer oStranger;
    // Each command goes out twice, to every instance and to B's own id, which is why two more
    // reads are awaited below.
    for (const QByteArray &oReceiver : {QByteArray("0"), QByteArray::number(kIdB)})
        oStranger.vSend("qvx_cmd///" + oSender + "///" + oReceiver + "///stranger///" + sCommand.toUtf8(), m_wPortB);
    QVERIFY(bReadUpTo(*m_poB, llRead + 2));
    QCOMPARE(lRun, 0);
    // Both forms are answered, addressed to 77. The answers arrive at m_poRaw and not at
    // oStranger, since B sends to its one fixed port.
    if (bAnswered) {
        for (const QByteArray &oReceiver : {QByteArray("0"), QByteArray::number(kIdB)}) {
            Q_UNUSED(oReceiver)
            QVERIFY(m_poRaw->sReceive().startsWith(QStringLiteral("qvx_cmd///%1///77///").arg(kIdB)));
        }
    }
    QVERIFY(m_poRaw->bQuiet());
}

// An outside sender floods B with 10^5 datagrams of what B drops or
// answers (discovery, invalid UTF-8, show_message, too many fields, commands
// with B's controller's id from another port) while B's event loop runs.
// Afterwards B has read its socket empty, and its controller's command runs.
void QvxNetworkTest::floodFromOutside()
{
    QVX_RemoteControl oRemote(nullptr, nullptr, m_poB.get());
    QSignalSpy oSingle(&oRemote, &QVX_RemoteControl::sigStartSingle);
    m_poB->vSetRole(2);
    // With a controller bound, the flood meets both checks: the id 777 is a stranger's, and the
    // fifth kind carries the controller's id from a foreign port.
    QVERIFY(m_poB->bSetConnection(true, kIdRaw));
    m_poB->vBindPeer(kIdRaw, QHostAddress(QHostAddress::LocalHost), m_poRaw->wPort());
    // Arguments are B's port and the controller's id. The five kinds take turns, 20000 of each,
    // and a send error is ignored so that the flood goes on.
    const char *pszScript =
        "import socket, sys\n"
        "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
        "kinds = [b'qvx_cmd///777///0///F///discovery', b'qvx_cmd///777///0///F\\xff\\xfe///discovery',\n"
        "         b'qvx_cmd///777///0///F///show_message///x', b'qvx_cmd///777///0///F///m' + b'///x' * 16,\n"
        "         ('qvx_cmd///%s///0///F///start_single' % sys.argv[2]).encode()]\n"
        "for i in range(100000):\n"
        "    try:\n"
        "        s.sendto(kinds[i % 5], ('127.0.0.1', int(sys.argv[1])))\n"
        "    except OSError:\n"
        "        pass\n";
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("datagram with the id 500 of a connected peer"));
    QProcess oPython;
    oPython.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(pszScript),
                                                       QString::number(m_wPortB), QString::number(kIdRaw)});
    if (!oPython.waitForStarted(10000))
        QSKIP("python3 is not installed");
    // Waits with the event loop running. QProcess::waitForFinished would block this thread, and B
    // would read nothing while the flood comes in.
    QTRY_VERIFY_WITH_TIMEOUT(oPython.state() == QProcess::NotRunning, 120000);
    QCOMPARE(oPython.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_poB->bHasPendingDatagrams(), kWaitMs);
    QVERIFY(m_poB->llGetDatagramsRead() > QVX_Network::kMaxPerTurn);
    QCOMPARE(oSingle.count(), 0);
    // Throws away what B may have sent during the flood, so that the reply read at the end belongs
    // to the command below. Reading with no buffer discards a datagram.
    while (m_poRaw->oSocket().hasPendingDatagrams())
        m_poRaw->oSocket().readDatagram(nullptr, 0);
    const qint64 llRead = m_poB->llGetDatagramsRead();
    m_poRaw->vSend(oDatagram(kIdRaw, kIdB, "R", "start_single"), m_wPortB);
    QTRY_COMPARE_WITH_TIMEOUT(oSingle.count(), 1, kWaitMs);
    // Exactly one more read shows that the flood left nothing behind in the socket ahead of the
    // controller's command.
    QCOMPARE(m_poB->llGetDatagramsRead(), llRead + 1);
    QCOMPARE(m_poRaw->sReceive(), QString::fromUtf8(oDatagram(kIdB, kIdRaw, m_poB->sGetName(),
                                                               "show_message///Start Single")));
}

// One question at a time, naming the sender's address; an address the user
// refused is refused again without a question, whatever id it sends now.
void QvxNetworkTest::connectQuestions()
{
    QVX_RemoteControl oRemote(nullptr, nullptr, m_poB.get());
    m_poB->vSetRole(2);
    RawPeer oSecond;
    QString sText;
    // This runs inside the open question. It sends a second request, waits for its refusal and
    // then clicks No. The test must run the event loop itself here, as B reads the second request
    // in this same thread.
    QVX_DialogAnswerer oQuestion(QStringLiteral("QVX_RemoteControlRequest"), [&](QWidget *poBox) {
        sText = qobject_cast<QMessageBox *>(poBox)->text();
        // A second request while this one is open is refused at once.
        oSecond.vSend(oDatagram(kIdRaw + 2, kIdB, "Second", "connect"), m_wPortB);
        QElapsedTimer oTimer;
        oTimer.start();
        while (!m_poRaw->oSocket().hasPendingDatagrams() && oTimer.elapsed() < kWaitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The loop above has done the waiting, so 0 is enough; if nothing came, the text is empty
        // and the comparison fails.
        if (m_poRaw->sReceive(0) != QString::fromUtf8(oDatagram(kIdB, kIdRaw + 2, m_poB->sGetName(), "connection_nak")))
            return false;
        return QVX_DialogAnswerer::actClick(QMessageBox::No)(poBox);
    });
    m_poRaw->vSend(oDatagram(kIdRaw, kIdB, "Lab X", "connect"), m_wPortB);
    // Waits for both the click and the reply: B sends its refusal after the question has closed,
    // which is later than the moment of the answer.
    QTRY_VERIFY_WITH_TIMEOUT(oQuestion.bAnswered() && m_poRaw->oSocket().hasPendingDatagrams(), kWaitMs);
    QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
    QCOMPARE(sText, QStringLiteral("Allow Lab X (127.0.0.1) to control this Quvex6 session?"));
    QCOMPARE(m_poRaw->sReceive(), QString::fromUtf8(oDatagram(kIdB, kIdRaw, m_poB->sGetName(), "connection_nak")));
    QVERIFY(!m_poB->bGetConnected());

    // The refusal comes inside the dispatch; a question would have been
    // opened there too.
    m_poRaw->vSend(oDatagram(kIdRaw + 1, kIdB, "Lab Y", "connect"), m_wPortB);
    QTRY_VERIFY_WITH_TIMEOUT(m_poRaw->oSocket().hasPendingDatagrams(), kWaitMs);
    // Id and name are new but the address is the one just refused, so B declines without asking. A
    // question would show as bIsAsking below.
    QCOMPARE(m_poRaw->sReceive(), QString::fromUtf8(oDatagram(kIdB, kIdRaw + 1, m_poB->sGetName(), "connection_nak")));
    QVERIFY(!m_poB->bGetConnected() && !oRemote.bIsAsking());
}

// An outside peer: Python's socket module sends the discovery datagram with a
// name beyond ASCII and reads B's answer as UTF-8.
void QvxNetworkTest::pythonReadsTheDiscoveryAnswer()
{
    const uint16_t wPortPy = wFreePort();
    m_poB.reset();
    // B answers to the port it was built with, so it is rebuilt with the one that the script is
    // going to bind.
    m_poB = poLoopback(m_wPortB, wPortPy, kIdB);
    m_poB->vSetRole(2);
    m_poB->vSetName(QStringLiteral("Lab Ä"));
    QVX_RemoteControl oRemote(nullptr, nullptr, m_poB.get());
    // The script binds its port before it sends, so the socket exists when B's answer comes. It
    // gives up after 10 seconds, within the 15 that the test allows, and its exit code then
    // reports the failure.
    const char *pszScript =
        "import socket, sys\n"
        "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
        "s.bind(('127.0.0.1', int(sys.argv[1])))\n"
        "s.settimeout(10)\n"
        "s.sendto('qvx_cmd///777///0///Py Ä///discovery'.encode('utf-8'), ('127.0.0.1', int(sys.argv[2])))\n"
        "data, source = s.recvfrom(65536)\n"
        "sys.stdout.buffer.write(data)\n";
    QProcess oPython;
    oPython.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"), QString::fromUtf8(pszScript), QString::number(wPortPy), QString::number(m_wPortB)});
    if (!oPython.waitForStarted(10000))
        QSKIP("python3 is not installed");
    // The event loop has to run here, as B answers from this thread while the script waits.
    QTRY_VERIFY_WITH_TIMEOUT(oPython.state() == QProcess::NotRunning, 15000);
    QCOMPARE(oPython.exitCode(), 0);
    // The raw bytes are decoded here, so an "Ä" that went out in any encoding but UTF-8 would not
    // match. The receiver is 777, the id the script gave.
    QCOMPARE(QString::fromUtf8(oPython.readAllStandardOutput()),
             QStringLiteral("qvx_cmd///%1///777///Lab Ä///discovery_ack///Lab Ä (User: %2)")
                 .arg(kIdB)
                 .arg(QVX_Settings::poGetInstance()->sGetUserName()));
}

// Starts a full QApplication, which the message boxes of the connection questions need.
QTEST_MAIN(QvxNetworkTest)
#include "qvxnetwork_test.moc"
