// SPDX-License-Identifier: GPL-3.0-or-later
// The remote settings dialog and the remote control window between program
// instances' network objects on 127.0.0.1 (each bound to a free port; raw
// sockets stand in for peers that answer by hand). Driven through the
// widgets' object names; modal boxes answered by QVX_DialogAnswerer.
#include "automation/qvx_dlgremotecontrol.h"
#include "automation/qvx_dlgremotesettings.h"
#include "automation/qvx_network.h"
#include "automation/qvx_remotecontrol.h"
#include "settings/qvx_settings.h"
#include "tests/automation/qvxloopbackpeers.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <memory>
#include <vector>

using namespace qvxloopback;

namespace {
// One instance: its network object and its dispatcher.
struct Instance
{
    std::unique_ptr<QVX_Network> poNetwork;
    std::unique_ptr<QVX_RemoteControl> poRemote;
};

Instance oInstance(uint16_t wBind, uint16_t wSendTo, uint32_t dwId, const QString &sName)
{
    Instance o;
    o.poNetwork = poLoopback(wBind, wSendTo, dwId);
    if (o.poNetwork) {
        o.poNetwork->vSetName(sName);
        o.poRemote = std::make_unique<QVX_RemoteControl>(nullptr, nullptr, o.poNetwork.get());
    }
    return o;
}

template <typename T>
T *poChild(QWidget *poDialog, const char *pszName)
{
    return poDialog->findChild<T *>(QLatin1String(pszName));
}

QStringList lsRows(QListWidget *poList)
{
    QStringList ls;
    for (int i = 0; i < poList->count(); ++i)
        ls << poList->item(i)->text();
    return ls;
}

// Forwards every datagram it gets to each of its ports, as the broadcast
// reaches every instance.
class Hub : public QObject
{
public:
    explicit Hub(QList<uint16_t> lwTo) : m_lwTo(std::move(lwTo))
    {
        QObject::connect(&m_oPeer.oSocket(), &QUdpSocket::readyRead, this, [this]() {
            while (m_oPeer.oSocket().hasPendingDatagrams()) {
                QByteArray oData(static_cast<int>(m_oPeer.oSocket().pendingDatagramSize()), Qt::Uninitialized);
                m_oPeer.oSocket().readDatagram(oData.data(), oData.size());
                for (uint16_t wTo : qAsConst(m_lwTo))
                    m_oPeer.vSend(oData, wTo);
            }
        });
    }
    uint16_t wPort() const { return m_oPeer.wPort(); }

private:
    RawPeer m_oPeer;
    QList<uint16_t> m_lwTo;
};
}  // namespace

class QvxDlgRemoteTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void settingsForm_data();
    void settingsForm();
    void sessionRows();
    void connectAnswered_data();
    void connectAnswered();
    void spoofedAnswers();
    void closingTheSettings();
    void controlWindowForm();
    void controllerWindowWithTwoPeers();
    void remoteAccessWindow();

private:
    QSettings oStore() const { return QSettings(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6")); }
};

void QvxDlgRemoteTest::initTestCase()
{
    const QString sConfig = QString::fromUtf8(QVX_TEST_TMPDIR) + QStringLiteral("/qvxdlgremote");
    QDir(sConfig).removeRecursively();
    QVERIFY(QDir().mkpath(sConfig));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sConfig);
    QVERIFY(QVX_Settings::poGetInstance());
}

void QvxDlgRemoteTest::init()
{
    oStore().remove(QStringLiteral("Remote Name"));
}

// The form as it opens in each role: controlled instances send nothing,
// the others discover at once and stay controllers also after Cancel.
void QvxDlgRemoteTest::settingsForm_data()
{
    QTest::addColumn<int>("lRole");
    QTest::newRow("off") << 0;
    QTest::newRow("controller") << 1;
    QTest::newRow("controlled") << 2;
}

void QvxDlgRemoteTest::settingsForm()
{
    QFETCH(int, lRole);
    RawPeer oPeer;
    Instance oA = oInstance(wFreePort(), oPeer.wPort(), 0x00A1B2C3, QStringLiteral("Lab A"));
    oA.poNetwork->vSetRole(lRole);
    QVX_DlgRemoteSettings oDialog(oA.poRemote.get());
    QCOMPARE(oDialog.objectName(), QStringLiteral("QVX_DlgRemoteSettings"));
    QCOMPARE(oDialog.windowTitle(), QStringLiteral("Remote Settings"));
    QCOMPARE(oDialog.size(), QSize(424, 374));
    QCOMPARE(poChild<QLineEdit>(&oDialog, "poLineEditRemoteName")->text(), QStringLiteral("Lab A"));
    auto *poId = poChild<QLineEdit>(&oDialog, "poLineEditRemoteID");
    QCOMPARE(poId->text(), QStringLiteral("A1B2C3"));
    QVERIFY(poId->isReadOnly());
    QVERIFY(poId->maximumWidth() <= 80);
    QCOMPARE(poChild<QCheckBox>(&oDialog, "poCheckBoxRemoteSlave")->isChecked(), lRole == 2);
    QCOMPARE(poChild<QGroupBox>(&oDialog, "poGroupRemoteSessions")->isEnabled(), lRole != 2);
    oDialog.show();
    QVERIFY(poChild<QPushButton>(&oDialog, "poButtonConnect")->isHidden());
    if (lRole == 2)
        QVERIFY(oPeer.bQuiet());
    else
        QCOMPARE(oPeer.sReceive(), QString::fromUtf8(oDatagram(0x00A1B2C3, 0, "Lab A", "discovery")));
    poChild<QDialogButtonBox>(&oDialog, "poButtonBox")->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(oDialog.result(), int(QDialog::Rejected));
    QCOMPARE(oA.poNetwork->lGetRole(), lRole == 2 ? 2 : 1);
}

// Rows in ascending id order, one per session with its latest text, as
// plain text cut to 128 characters, and at most 256 of them. A session is
// the place its answers come from: a flood of ids from one socket is one
// row, and a listed id answered from elsewhere is not taken. The Connect
// button hides on every rebuild and shows on a selection.
void QvxDlgRemoteTest::sessionRows()
{
    RawPeer oPeer30, oPeer10, oOther;
    const uint16_t wPortA = wFreePort();
    Instance oA = oInstance(wPortA, oPeer30.wPort(), 0x99, QStringLiteral("Lab A"));
    QVX_DlgRemoteSettings oDialog(oA.poRemote.get());
    oDialog.show();
    auto *poList = poChild<QListWidget>(&oDialog, "poRemoteSessionsList");
    auto *poConnect = poChild<QPushButton>(&oDialog, "poButtonConnect");
    oPeer30.vSend(oDatagram(0x30, 0x99, "S30", "discovery_ack///Bench <b>30</b>"), wPortA);
    oPeer10.vSend(oDatagram(0x10, 0x99, "S10", "discovery_ack///Bench 10 (User: u)"), wPortA);
    QVERIFY(bReadUpTo(*oA.poNetwork, 2));
    QCOMPARE(lsRows(poList), (QStringList{"Bench 10 (User: u)", "Bench <b>30</b>"}));
    QVERIFY(poConnect->isHidden());
    poList->setCurrentRow(1);
    QVERIFY(poConnect->isVisible());
    QCOMPARE(poConnect->text(), QStringLiteral("Connect"));

    oPeer30.vSend(oDatagram(0x30, 0x99, "S30", "discovery_ack///" + QString(200, 'x')), wPortA);
    // Not exactly one argument: no row.
    oOther.vSend(oDatagram(0x40, 0x99, "S40", "discovery_ack///a///b"), wPortA);
    QVERIFY(bReadUpTo(*oA.poNetwork, 4));
    const QStringList lsTwo{"Bench 10 (User: u)", QString(128, 'x')};
    QCOMPARE(lsRows(poList), lsTwo);
    QVERIFY(poConnect->isHidden());

    // 500 ids from one socket, in bursts the socket's buffer holds, and a
    // listed id from another socket: the rows stay as they were.
    qint64 llRead = 4;
    for (uint32_t dwFirst = 1000; dwFirst < 1500; dwFirst += 50) {
        for (uint32_t dwId = dwFirst; dwId < dwFirst + 50; ++dwId)
            oPeer30.vSend(oDatagram(dwId, 0x99, "S", "discovery_ack///s"), wPortA);
        llRead += 50;
        QVERIFY(bReadUpTo(*oA.poNetwork, llRead));
    }
    oOther.vSend(oDatagram(0x10, 0x99, "S10", "discovery_ack///Not bench 10"), wPortA);
    QVERIFY(bReadUpTo(*oA.poNetwork, ++llRead));
    QCOMPARE(lsRows(poList), lsTwo);

    // A new discovery, then answers from more sessions than the list holds.
    poChild<QPushButton>(&oDialog, "poButtonRefresh")->click();
    QCOMPARE(poList->count(), 0);
    std::vector<std::unique_ptr<RawPeer>> vpoPeers;
    for (uint32_t dwFirst = 1000; dwFirst < 1300; dwFirst += 50) {
        for (uint32_t dwId = dwFirst; dwId < dwFirst + 50; ++dwId) {
            vpoPeers.push_back(std::make_unique<RawPeer>());
            vpoPeers.back()->vSend(oDatagram(dwId, 0x99, "S", "discovery_ack///s"), wPortA);
        }
        llRead += 50;
        QVERIFY(bReadUpTo(*oA.poNetwork, llRead));
    }
    QCOMPARE(poList->count(), QVX_DlgRemoteSettings::kMaxSessions);
    // A known id still gets its new text when the list is full.
    vpoPeers.front()->vSend(oDatagram(1000, 0x99, "S", "discovery_ack///Bench 1000 again"), wPortA);
    QTRY_COMPARE_WITH_TIMEOUT(poList->item(0)->text(), QStringLiteral("Bench 1000 again"), kWaitMs);
    QCOMPARE(poList->count(), QVX_DlgRemoteSettings::kMaxSessions);
}

// Connect on B's row; B's user answers its question. Yes lists B as
// connected after the information box, No gives the critical box.
void QvxDlgRemoteTest::connectAnswered_data()
{
    QTest::addColumn<bool>("bYes");
    QTest::addColumn<bool>("bDoubleClick");
    QTest::newRow("yes") << true << false;
    QTest::newRow("yes by double click") << true << true;
    QTest::newRow("no") << false << false;
}

void QvxDlgRemoteTest::connectAnswered()
{
    QFETCH(bool, bYes);
    QFETCH(bool, bDoubleClick);
    const uint16_t wPortA = wFreePort();
    const uint16_t wPortB = wFreePort();
    Instance oA = oInstance(wPortA, wPortB, 0xA, QStringLiteral("Lab A"));
    Instance oB = oInstance(wPortB, wPortA, 0xB, QStringLiteral("Bench B"));
    oB.poNetwork->vSetRole(2);
    QVX_DlgRemoteSettings oDialog(oA.poRemote.get());
    oDialog.show();
    auto *poList = poChild<QListWidget>(&oDialog, "poRemoteSessionsList");
    QTRY_COMPARE_WITH_TIMEOUT(poList->count(), 1, kWaitMs);
    QVERIFY(poList->item(0)->text().startsWith(QStringLiteral("Bench B (User: ")));

    // An acceptance from an id the list does not hold changes nothing.
    {
        RawPeer oStranger;
        QVX_DialogAnswerer oNoBox(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        oStranger.vSend(oDatagram(0x77, 0xA, "X", "connection_ack"), wPortA);
        QVERIFY(bReadUpTo(*oA.poNetwork, 2));
        // A result box would be opened by a call the datagram's dispatch
        // posted; once a call posted after that one has run, the box would
        // have been open (and taken by the answerer).
        bool bTurned = false;
        QMetaObject::invokeMethod(&oDialog, [&bTurned] { bTurned = true; }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(bTurned, kWaitMs);
        QVERIFY(!oNoBox.poGetDialog() && oNoBox.sGetTitle().isEmpty());
        QVERIFY(!oA.poNetwork->bGetConnected());
    }

    std::unique_ptr<QVX_DialogAnswerer> poResult;
    QVX_DialogAnswerer oQuestion(QStringLiteral("QVX_RemoteControlRequest"), [&](QWidget *poBox) {
        poResult = std::make_unique<QVX_DialogAnswerer>(QStringLiteral("QMessageBox"),
                                                        QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        return QVX_DialogAnswerer::actClick(bYes ? QMessageBox::Yes : QMessageBox::No)(poBox);
    });
    if (bDoubleClick) {
        const QRect oRect = poList->visualItemRect(poList->item(0));
        QTest::mouseClick(poList->viewport(), Qt::LeftButton, Qt::NoModifier, oRect.center());
        QTest::mouseDClick(poList->viewport(), Qt::LeftButton, Qt::NoModifier, oRect.center());
    } else {
        poList->setCurrentRow(0);
        poChild<QPushButton>(&oDialog, "poButtonConnect")->click();
    }
    QTRY_VERIFY_WITH_TIMEOUT(poResult && poResult->bAnswered(), kWaitMs);
    QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
    QCOMPARE(poResult->sGetTitle(), QStringLiteral("Remote Connection"));
    QCOMPARE(poResult->sGetText(), bYes ? QStringLiteral("Successfully connected to Quvex6 session.")
                                        : QStringLiteral("Connection to Quvex6 session failed."));
    QCOMPARE(poResult->eGetIcon(), bYes ? QMessageBox::Information : QMessageBox::Critical);
    QCOMPARE(oA.poNetwork->bIsConnected(0xB), bYes);
    QCOMPARE(oB.poNetwork->bIsConnected(0xA), bYes);
    if (!bYes)
        return;
    QVERIFY(poList->item(0)->text().endsWith(QStringLiteral(" : Connected")));

    // Disconnect on the connected row: dropped here, and B hears it.
    QSignalSpy oAborted(oB.poRemote.get(), &QVX_RemoteControl::sigConnectionAborted);
    poList->setCurrentRow(0);
    auto *poConnect = poChild<QPushButton>(&oDialog, "poButtonConnect");
    QCOMPARE(poConnect->text(), QStringLiteral("Disconnect"));
    poConnect->click();
    QVERIFY(!oA.poNetwork->bGetConnected());
    QTRY_COMPARE_WITH_TIMEOUT(oAborted.count(), 1, kWaitMs);
    QVERIFY(!oB.poNetwork->bGetConnected());
    QVERIFY(!poList->item(0)->text().endsWith(QStringLiteral(" : Connected")));
}

// A stranger on the network sends the answers a controller waits for, with
// the listed session's id from its own port: no "connection_ack" or
// "connection_nak" is taken but the answer to the "connect" sent, from
// where the session answered the discovery; no "discovery_ack" is listed
// without a discovery sent.
void QvxDlgRemoteTest::spoofedAnswers()
{
    const uint16_t wPortA = wFreePort();
    const uint16_t wPortB = wFreePort();
    Instance oA = oInstance(wPortA, wPortB, 0xA, QStringLiteral("Lab A"));
    Instance oB = oInstance(wPortB, wPortA, 0xB, QStringLiteral("Bench B"));
    oB.poNetwork->vSetRole(2);
    RawPeer oStranger;
    auto vNoBox = [&](const QByteArray &oData) {
        QVX_DialogAnswerer oNoBox(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Ok), 300);
        // B's question, open while the stranger answers first, is a
        // message box too: only a box of A's counts.
        oNoBox.vSkip(QStringLiteral("QVX_RemoteControlRequest"));
        const qint64 llRead = oA.poNetwork->llGetDatagramsRead();
        oStranger.vSend(oData, wPortA);
        if (!bReadUpTo(*oA.poNetwork, llRead + 1))
            return false;
        // A box would open on the next pass of the event loop.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return !oNoBox.poGetDialog() && oNoBox.sGetTitle().isEmpty();
    };
    {
        QVX_DlgRemoteSettings oDialog(oA.poRemote.get());
        oDialog.show();
        auto *poList = poChild<QListWidget>(&oDialog, "poRemoteSessionsList");
        QTRY_COMPARE_WITH_TIMEOUT(poList->count(), 1, kWaitMs);
        // Before any Connect.
        QVERIFY(vNoBox(oDatagram(0xB, 0xA, "Bench B", "connection_ack")));
        QVERIFY(vNoBox(oDatagram(0xB, 0xA, "Bench B", "connection_nak")));
        QVERIFY(!oA.poNetwork->bGetConnected());

        // While B's user is asked: the stranger answers first, with B's id.
        bool bSpoofTaken = true;
        std::unique_ptr<QVX_DialogAnswerer> poResult;
        QVX_DialogAnswerer oQuestion(QStringLiteral("QVX_RemoteControlRequest"), [&](QWidget *poBox) {
            bSpoofTaken = !vNoBox(oDatagram(0xB, 0xA, "Bench B", "connection_ack")) || oA.poNetwork->bGetConnected();
            poResult = std::make_unique<QVX_DialogAnswerer>(QStringLiteral("QMessageBox"),
                                                            QVX_DialogAnswerer::actClick(QMessageBox::Ok));
            return QVX_DialogAnswerer::actClick(QMessageBox::Yes)(poBox);
        });
        poList->setCurrentRow(0);
        poChild<QPushButton>(&oDialog, "poButtonConnect")->click();
        QTRY_VERIFY_WITH_TIMEOUT(poResult && poResult->bAnswered(), kWaitMs);
        QVERIFY2(oQuestion.bAnswered(), qPrintable(oQuestion.sGetFailure()));
        QVERIFY(!bSpoofTaken);
        QCOMPARE(poResult->sGetText(), QStringLiteral("Successfully connected to Quvex6 session."));
        QVERIFY(oA.poNetwork->bIsConnected(0xB));
        // B is bound to where it answered: the stranger's "show_message"
        // with B's id is not logged.
        QSignalSpy oLogged(oA.poRemote.get(), &QVX_RemoteControl::sigShowRemoteMessage);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("datagram with the id 11 of a connected peer"));
        QVERIFY(vNoBox(oDatagram(0xB, 0xA, "Bench B", "show_message///forged")));
        QCOMPARE(oLogged.count(), 0);
        oA.poRemote->vDisconnect();
    }
    {
        // Opened while controlled: no discovery went out, no answer is
        // listed.
        oA.poNetwork->vSetRole(2);
        QVX_DlgRemoteSettings oDialog(oA.poRemote.get());
        oDialog.show();
        QVERIFY(vNoBox(oDatagram(0x77, 0xA, "S", "discovery_ack///Forged (User: x)")));
        QCOMPARE(poChild<QListWidget>(&oDialog, "poRemoteSessionsList")->count(), 0);
    }
}

// What OK and the check box leave behind.
void QvxDlgRemoteTest::closingTheSettings()
{
    RawPeer oPeer;
    const uint16_t wPortA = wFreePort();
    Instance oA = oInstance(wPortA, oPeer.wPort(), 0xA, QStringLiteral("Lab A"));
    QVX_DlgRemoteControl oWindow(oA.poRemote.get());
    const QString sStored = oStore().value(QStringLiteral("Remote Name")).toString();
    {
        // Controlling two peers: ticking tells each "disconnect" at once.
        oA.poNetwork->vSetRole(1);
        oA.poNetwork->bSetConnection(true, 5);
        oA.poNetwork->bSetConnection(true, 7);
        QVX_DlgRemoteSettings oDialog(oA.poRemote.get());
        QVERIFY(oPeer.sReceive().endsWith(QStringLiteral("///discovery")));
        poChild<QLineEdit>(&oDialog, "poLineEditRemoteName")->clear();
        poChild<QCheckBox>(&oDialog, "poCheckBoxRemoteSlave")->setChecked(true);
        QCOMPARE(oPeer.sReceive(), QString::fromUtf8(oDatagram(0xA, 5, "Lab A", "disconnect")));
        QCOMPARE(oPeer.sReceive(), QString::fromUtf8(oDatagram(0xA, 7, "Lab A", "disconnect")));
        QVERIFY(!poChild<QGroupBox>(&oDialog, "poGroupRemoteSessions")->isEnabled());
        poChild<QDialogButtonBox>(&oDialog, "poButtonBox")->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(oDialog.result(), int(QDialog::Accepted));
        QCOMPARE(oA.poNetwork->lGetRole(), 2);
        QCOMPARE(oA.poNetwork->sGetName(), QStringLiteral("Lab A"));
        QCOMPARE(oStore().value(QStringLiteral("Remote Name")).toString(), sStored);
        QVERIFY(oWindow.isHidden());
    }
    {
        // A name that would shift the fields: told why, the dialog stays.
        oA.poNetwork->vSetRole(1);
        QVX_DlgRemoteSettings oDialog(oA.poRemote.get());
        oDialog.show();
        poChild<QLineEdit>(&oDialog, "poLineEditRemoteName")->setText(QStringLiteral("Lab///B"));
        QVX_DialogAnswerer oWarning(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        poChild<QDialogButtonBox>(&oDialog, "poButtonBox")->button(QDialogButtonBox::Ok)->click();
        QVERIFY2(oWarning.bAnswered(), qPrintable(oWarning.sGetFailure()));
        QCOMPARE(oWarning.sGetTitle(), QStringLiteral("Remote Name"));
        QCOMPARE(oWarning.sGetText(),
                 QStringLiteral("The name must not contain \"///\" and may have at most 64 characters."));
        QVERIFY(oDialog.isVisible());
        QCOMPARE(oA.poNetwork->sGetName(), QStringLiteral("Lab A"));

        // Connected as controller: OK keeps role 1 and shows the window in
        // controller mode; the new name is stored.
        oA.poNetwork->bSetConnection(true, 5);
        poChild<QLineEdit>(&oDialog, "poLineEditRemoteName")->setText(QStringLiteral("Lab C"));
        poChild<QDialogButtonBox>(&oDialog, "poButtonBox")->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(oDialog.result(), int(QDialog::Accepted));
        QCOMPARE(oA.poNetwork->lGetRole(), 1);
        QCOMPARE(oStore().value(QStringLiteral("Remote Name")).toString(), QStringLiteral("Lab C"));
        QVERIFY(oWindow.isVisible());
        QVERIFY(oWindow.bIsRemoteMaster());
        QVERIFY(poChild<QGroupBox>(&oWindow, "poGroupMaster")->isVisible());
    }
}

void QvxDlgRemoteTest::controlWindowForm()
{
    RawPeer oPeer;
    Instance oA = oInstance(wFreePort(), oPeer.wPort(), 0xA, QStringLiteral("Lab A"));
    QVX_DlgRemoteControl oWindow(oA.poRemote.get());
    QCOMPARE(oWindow.objectName(), QStringLiteral("QVX_DlgRemoteControl"));
    QCOMPARE(oWindow.windowTitle(), QStringLiteral("Remote Control"));
    QCOMPARE(oWindow.size(), QSize(458, 282));
    QVERIFY(oWindow.isSizeGripEnabled());
    QVERIFY(oWindow.isHidden());
    const QList<QPair<const char *, QString>> loButtons{
        {"poButtonStartSingle", "Remote Start Single"}, {"poButtonStartLoop", "Remote Start Loop"},
        {"poButtonStop", "Remote Stop"}, {"poButtonForceTrigger", "Remote Force Trigger"},
        {"poButtonStartSequence", "Remote Start Sequence Script"}};
    for (const auto &oButton : loButtons) {
        auto *poButton = poChild<QPushButton>(&oWindow, oButton.first);
        QVERIFY2(poButton, oButton.first);
        QCOMPARE(poButton->size(), QSize(41, 41));
        QVERIFY(!poButton->icon().isNull());
        QVERIFY(!poButton->icon().pixmap(22, 22).isNull());
        QCOMPARE(poButton->toolTip(), oButton.second);
        QVERIFY(poButton->text().isEmpty());
    }
    // Without a connection the buttons send nothing.
    oA.poRemote->vShowRemoteDialog(true);
    poChild<QPushButton>(&oWindow, "poButtonStartSingle")->click();
    QVERIFY(oPeer.bQuiet());
}

// A controls B1 and B2 (a hub hands A's datagrams to both, as the broadcast
// does); both answer one click; they end their access one after the other.
void QvxDlgRemoteTest::controllerWindowWithTwoPeers()
{
    const uint16_t wPortA = wFreePort();
    const uint16_t wPortB1 = wFreePort();
    const uint16_t wPortB2 = wFreePort();
    Hub oHub({wPortB1, wPortB2});
    Instance oA = oInstance(wPortA, oHub.wPort(), 0xA, QStringLiteral("Lab A"));
    Instance oB1 = oInstance(wPortB1, wPortA, 0xB1, QStringLiteral("Bench <1>"));
    Instance oB2 = oInstance(wPortB2, wPortA, 0xB2, QStringLiteral("Bench 2"));
    oA.poNetwork->vSetRole(1);
    // Connected as the dialogs connect them: A asks, each B's user says Yes,
    // A takes the answer inside its dispatch (which binds B's source).
    connect(oA.poRemote.get(), &QVX_RemoteControl::sigConnectionACK, this,
            [&oA](uint32_t dwId) { oA.poNetwork->bSetConnection(true, dwId); });
    for (Instance *po : {&oB1, &oB2}) {
        po->poNetwork->vSetRole(2);
        QVX_DialogAnswerer oYes(QStringLiteral("QVX_RemoteControlRequest"),
                                QVX_DialogAnswerer::actClick(QMessageBox::Yes));
        oA.poNetwork->slSendNetworkMessage(QStringLiteral("connect"), po->poNetwork->dwGetOwnId());
        QTRY_VERIFY_WITH_TIMEOUT(oA.poNetwork->bIsConnected(po->poNetwork->dwGetOwnId()), kWaitMs);
        QVERIFY2(oYes.bAnswered(), qPrintable(oYes.sGetFailure()));
        QVERIFY(po->poNetwork->bIsConnected(0xA));
    }
    QSignalSpy oSingle1(oB1.poRemote.get(), &QVX_RemoteControl::sigStartSingle);
    QSignalSpy oSingle2(oB2.poRemote.get(), &QVX_RemoteControl::sigStartSingle);
    QVX_DlgRemoteControl oWindow(oA.poRemote.get());
    auto *poInfo = poChild<QTextEdit>(&oWindow, "poInfo");
    poInfo->setPlainText(QStringLiteral("old line"));
    oA.poRemote->vShowRemoteDialog(true);
    QVERIFY(oWindow.isVisible());
    QVERIFY(poInfo->toPlainText().isEmpty());
    QVERIFY(poChild<QPushButton>(&oWindow, "poButtonDisconnect")->isHidden());

    poChild<QPushButton>(&oWindow, "poButtonStartSingle")->click();
    QTRY_COMPARE_WITH_TIMEOUT(poInfo->toPlainText().split('\n').size(), 2, kWaitMs);
    QCOMPARE(oSingle1.count(), 1);
    QCOMPARE(oSingle2.count(), 1);
    QStringList lsLines = poInfo->toPlainText().split('\n');
    lsLines.sort();
    QCOMPARE(lsLines, (QStringList{"Bench 2: Start Single", "Bench <1>: Start Single"}));

    // Closing from the title bar only hides; shown again, the log is empty
    // and the buttons still act.
    oWindow.close();
    QVERIFY(oWindow.isHidden());
    QVERIFY(oA.poNetwork->bGetConnected());
    oA.poRemote->vShowRemoteDialog(true);
    QVERIFY(poInfo->toPlainText().isEmpty());
    poChild<QPushButton>(&oWindow, "poButtonStop")->click();
    QTRY_COMPARE_WITH_TIMEOUT(poInfo->toPlainText().split('\n').size(), 2, kWaitMs);

    poChild<QPushButton>(&oWindow, "poButtonClearInfo")->click();
    oB1.poRemote->vDisconnect();
    QTRY_VERIFY_WITH_TIMEOUT(!poInfo->toPlainText().isEmpty(), kWaitMs);
    QCOMPARE(poInfo->toPlainText(), QStringLiteral("Bench <1>: Connection aborted"));
    oB2.poRemote->vDisconnect();
    QTRY_VERIFY_WITH_TIMEOUT(poInfo->toPlainText().contains(QStringLiteral("No valid connection available")), kWaitMs);
    QCOMPARE(poInfo->toPlainText(), QStringLiteral("Bench <1>: Connection aborted\nBench 2: Connection aborted\n\n"
                                                   "No valid connection available"));
    QVERIFY(!oA.poNetwork->bGetConnected());
}

// The controlled side after a confirmed "connect": only the red warning,
// the controller's name exactly as received, and one button that ends the
// access and closes.
void QvxDlgRemoteTest::remoteAccessWindow()
{
    const uint16_t wPortA = wFreePort();
    const uint16_t wPortB = wFreePort();
    const QString sName = QStringLiteral("Lab <b>&1</b>");
    Instance oA = oInstance(wPortA, wPortB, 0xA, sName);
    Instance oB = oInstance(wPortB, wPortA, 0xB, QStringLiteral("Bench B"));
    oA.poNetwork->vSetRole(1);
    oB.poNetwork->vSetRole(2);
    QVX_DlgRemoteControl oWindow(oB.poRemote.get());
    connect(oA.poRemote.get(), &QVX_RemoteControl::sigConnectionACK, this,
            [&oA](uint32_t dwId) { oA.poNetwork->bSetConnection(true, dwId); });
    QVX_DialogAnswerer oQuestion(QStringLiteral("QVX_RemoteControlRequest"),
                                 QVX_DialogAnswerer::actClick(QMessageBox::Yes));
    oA.poNetwork->slSendNetworkMessage(QStringLiteral("connect"), 0xB);
    QTRY_VERIFY_WITH_TIMEOUT(oWindow.isVisible(), kWaitMs);
    QVERIFY(!oWindow.bIsRemoteMaster());
    QCOMPARE(oWindow.windowTitle(), "Remote access from " + sName);
    auto *poAbort = poChild<QPushButton>(&oWindow, "poButtonDisconnect");
    QVERIFY(poAbort->isVisible());
    QCOMPARE(poAbort->text().replace(QStringLiteral("&&"), QStringLiteral("&")), "Abort remote connection from " + sName);
    for (const char *pszHidden : {"poGroupMaster", "poButtonClose", "poButtonClearInfo"})
        QVERIFY2(poChild<QWidget>(&oWindow, pszHidden)->isHidden(), pszHidden);
    QCOMPARE(poChild<QTextEdit>(&oWindow, "poInfo")->toPlainText(),
             QStringLiteral("This Quvex6 session is in remote access from another Quvex6 session. Click button to abort "
                            "remote connection."));

    QTRY_VERIFY_WITH_TIMEOUT(oA.poNetwork->bGetConnected(), kWaitMs);
    QSignalSpy oAborted(oA.poRemote.get(), &QVX_RemoteControl::sigConnectionAborted);
    poAbort->click();
    QVERIFY(oWindow.isHidden());
    QVERIFY(!oB.poNetwork->bGetConnected());
    QTRY_COMPARE_WITH_TIMEOUT(oAborted.count(), 1, kWaitMs);
    QCOMPARE(oAborted.at(0).at(1).toString(), QStringLiteral("Bench B"));
    QVERIFY(!oA.poNetwork->bGetConnected());
}

QTEST_MAIN(QvxDlgRemoteTest)
#include "qvxdlgremote_test.moc"
