// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_dlgremotesettings.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "automation/qvx_network.h"
#include "automation/qvx_remotecontrol.h"

QVX_DlgRemoteSettings::QVX_DlgRemoteSettings(QVX_RemoteControl *poRemoteControl, QWidget *poParent)
    : QVX_Dialog(poParent)
    , m_poRemoteControl(poRemoteControl)
    , m_poNetwork(poRemoteControl->poGetNetwork())
{
    vBuildForm();
    poButtonConnect->hide();
    m_dwSelectedId = 0;
    poLineEditRemoteName->setText(m_poNetwork->sGetName());
    poLineEditRemoteID->setText(QString::number(m_poNetwork->dwGetOwnId(), 16).toUpper());
    const bool bControlled = m_poNetwork->lGetRole() == 2;
    poCheckBoxRemoteSlave->setChecked(bControlled);
    poGroupRemoteSessions->setEnabled(!bControlled);

    connect(poButtonBox, &QDialogButtonBox::rejected, this, &QVX_DlgRemoteSettings::slButtonCancel);
    connect(poButtonBox, &QDialogButtonBox::accepted, this, &QVX_DlgRemoteSettings::slButtonOk);
    connect(poButtonRefresh, &QPushButton::clicked, this, &QVX_DlgRemoteSettings::slDiscovery);
    connect(poButtonConnect, &QPushButton::clicked, this, &QVX_DlgRemoteSettings::slButtonConnect);
    connect(poCheckBoxRemoteSlave, &QCheckBox::toggled, this, &QVX_DlgRemoteSettings::slSetRemoteSlave);
    connect(m_poRemoteControl, &QVX_RemoteControl::sigDiscoveryACK, this, &QVX_DlgRemoteSettings::slDiscoveryACK);
    connect(m_poRemoteControl, &QVX_RemoteControl::sigConnectionACK, this, &QVX_DlgRemoteSettings::slConnectionACK);
    connect(m_poRemoteControl, &QVX_RemoteControl::sigConnectionNAK, this, &QVX_DlgRemoteSettings::slConnectionNAK);
    connect(poRemoteSessionsList, &QListWidget::itemSelectionChanged, this,
            &QVX_DlgRemoteSettings::slRemoteSessionSelected);
    connect(poRemoteSessionsList, &QListWidget::itemDoubleClicked, this, &QVX_DlgRemoteSettings::slButtonConnect);

    if (!bControlled)
        slDiscovery();
}

void QVX_DlgRemoteSettings::vBuildForm()
{
    setObjectName(QStringLiteral("QVX_DlgRemoteSettings"));
    setWindowTitle(tr("Remote Settings"));
    resize(424, 374);

    poLabelRemoteName = new QLabel(tr("Remote Name:"), this);
    poLabelRemoteName->setObjectName(QStringLiteral("poLabelRemoteName"));
    poLineEditRemoteName = new QLineEdit(this);
    poLineEditRemoteName->setObjectName(QStringLiteral("poLineEditRemoteName"));
    poLabelRemoteID = new QLabel(tr("Remote ID:"), this);
    poLabelRemoteID->setObjectName(QStringLiteral("poLabelRemoteID"));
    poLineEditRemoteID = new QLineEdit(this);
    poLineEditRemoteID->setObjectName(QStringLiteral("poLineEditRemoteID"));
    poLineEditRemoteID->setReadOnly(true);
    poLineEditRemoteID->setMaximumWidth(80);
    QPalette oPalette = poLineEditRemoteID->palette();
    oPalette.setColor(QPalette::Active, QPalette::Base, QColor(216, 216, 216));
    oPalette.setColor(QPalette::Inactive, QPalette::Base, QColor(216, 216, 216));
    oPalette.setColor(QPalette::Disabled, QPalette::Base, QColor(240, 240, 240));
    poLineEditRemoteID->setPalette(oPalette);

    poCheckBoxRemoteSlave = new QCheckBox(tr("Allow connection from other Quvex6 session"), this);
    poCheckBoxRemoteSlave->setObjectName(QStringLiteral("poCheckBoxRemoteSlave"));

    poGroupRemoteSessions = new QGroupBox(this);
    poGroupRemoteSessions->setObjectName(QStringLiteral("poGroupRemoteSessions"));
    poLabelRemoteSessions = new QLabel(tr("Available Remote Sessions:"), poGroupRemoteSessions);
    poLabelRemoteSessions->setObjectName(QStringLiteral("poLabelRemoteSessions"));
    poRemoteSessionsList = new QListWidget(poGroupRemoteSessions);
    poRemoteSessionsList->setObjectName(QStringLiteral("poRemoteSessionsList"));
    poButtonRefresh = new QPushButton(tr("Refresh"), poGroupRemoteSessions);
    poButtonRefresh->setObjectName(QStringLiteral("poButtonRefresh"));
    poButtonRefresh->setAutoDefault(false);
    poButtonConnect = new QPushButton(tr("Connect"), poGroupRemoteSessions);
    poButtonConnect->setObjectName(QStringLiteral("poButtonConnect"));
    poButtonConnect->setAutoDefault(false);

    poButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    poButtonBox->setObjectName(QStringLiteral("poButtonBox"));

    auto *poLayout = new QVBoxLayout(this);
    poLayout->setContentsMargins(11, 11, 11, 11);
    auto *poTop = new QHBoxLayout;
    auto *poNameColumn = new QVBoxLayout;
    poNameColumn->addWidget(poLabelRemoteName);
    poNameColumn->addWidget(poLineEditRemoteName);
    auto *poIdColumn = new QVBoxLayout;
    poIdColumn->addWidget(poLabelRemoteID);
    poIdColumn->addWidget(poLineEditRemoteID);
    poTop->addLayout(poNameColumn);
    poTop->addLayout(poIdColumn);
    poLayout->addLayout(poTop);
    poLayout->addWidget(poCheckBoxRemoteSlave);
    auto *poGroupLayout = new QVBoxLayout(poGroupRemoteSessions);
    poGroupLayout->addWidget(poLabelRemoteSessions);
    poGroupLayout->addWidget(poRemoteSessionsList);
    auto *poButtons = new QHBoxLayout;
    poButtons->addWidget(poButtonRefresh);
    poButtons->addWidget(poButtonConnect);
    poButtons->addStretch();
    poGroupLayout->addLayout(poButtons);
    poLayout->addWidget(poGroupRemoteSessions);
    auto *poBottom = new QHBoxLayout;
    poBottom->addStretch();
    poBottom->addWidget(poButtonBox);
    poLayout->addLayout(poBottom);
}

void QVX_DlgRemoteSettings::slDiscovery()
{
    m_oSessions.clear();
    m_oSources.clear();
    m_oPending = Source{};
    m_oDiscovery.start();
    poRemoteSessionsList->clear();
    poButtonConnect->hide();
    m_poNetwork->vSetRole(1);
    m_poNetwork->slSendNetworkMessage(QStringLiteral("discovery"), 0);
}

void QVX_DlgRemoteSettings::slDiscoveryACK(uint32_t dwSenderID, const QString &sRemoteName)
{
    // Answers belong to a discovery this dialog sent, and only for a while.
    if (!m_oDiscovery.isValid() || m_oDiscovery.hasExpired(kDiscoveryMs) || m_poNetwork->lGetRole() != 1)
        return;
    // Ids are self-declared, the place an answer comes from is not: each
    // session answers from a socket of its own, so one place is one row.
    // The first answer from a place stands for it, and a listed id keeps
    // the place it first answered from; later answers only renew its text.
    const Source oFrom{dwSenderID, m_poNetwork->oGetCurrentSourceAddress(), m_poNetwork->wGetCurrentSourcePort()};
    auto bSamePlace = [&oFrom](const Source &ro) {
        return ro.wPort == oFrom.wPort && ro.oAddress.isEqual(oFrom.oAddress, QHostAddress::ConvertV4MappedToIPv4);
    };
    const auto itKnown = m_oSources.constFind(dwSenderID);
    if (itKnown != m_oSources.constEnd()) {
        if (!bSamePlace(itKnown.value()))
            return;
    } else {
        for (const Source &ro : qAsConst(m_oSources))
            if (bSamePlace(ro))
                return;
        // A flood from many places must not grow the list without bound.
        if (m_oSessions.size() >= kMaxSessions)
            return;
        m_oSources.insert(dwSenderID, oFrom);
    }
    m_oSessions.insert(dwSenderID, sRemoteName.left(kMaxSessionText));
    vUpdateSessionList();
}

bool QVX_DlgRemoteSettings::bIsPendingAnswer(uint32_t dwSenderID) const
{
    if (m_oPending.dwId == 0 || m_oPending.dwId != dwSenderID)
        return false;
    const QHostAddress &oAddress = m_poNetwork->oGetCurrentSourceAddress();
    return m_poNetwork->wGetCurrentSourcePort() == m_oPending.wPort
           && oAddress.isEqual(m_oPending.oAddress, QHostAddress::ConvertV4MappedToIPv4);
}

void QVX_DlgRemoteSettings::vUpdateSessionList()
{
    poRemoteSessionsList->clear();
    for (auto it = m_oSessions.constBegin(); it != m_oSessions.constEnd(); ++it) {
        QString sRow = it.value();
        if (m_poNetwork->bIsConnected(it.key()))
            sRow += QStringLiteral(" : Connected");
        // A list row shows its text as it is, never as markup.
        poRemoteSessionsList->addItem(sRow);
    }
    poButtonConnect->hide();
}

void QVX_DlgRemoteSettings::slRemoteSessionSelected()
{
    const int lRow = poRemoteSessionsList->currentRow();
    if (lRow < 0 || lRow >= m_oSessions.size())
        return;
    m_dwSelectedId = std::next(m_oSessions.constBegin(), lRow).key();
    poButtonConnect->setText(m_poNetwork->bIsConnected(m_dwSelectedId) ? QStringLiteral("Disconnect")
                                                                        : QStringLiteral("Connect"));
    poButtonConnect->show();
}

void QVX_DlgRemoteSettings::slButtonConnect()
{
    if (m_poNetwork->bIsConnected(m_dwSelectedId)) {
        m_poNetwork->bSetConnection(false, m_dwSelectedId);
        m_poNetwork->slSendNetworkMessage(QStringLiteral("disconnect"), m_dwSelectedId);
    } else if (m_oSources.contains(m_dwSelectedId)) {
        // The one request whose answer this dialog takes.
        m_oPending = m_oSources.value(m_dwSelectedId);
        m_poNetwork->slSendNetworkMessage(QStringLiteral("connect"), m_dwSelectedId);
    }
    vUpdateSessionList();
}

void QVX_DlgRemoteSettings::slConnectionACK(uint32_t dwSenderID)
{
    // Taken only as the answer to the request sent, from where that session
    // answered the discovery: anybody can send "connection_ack".
    if (!m_oSessions.contains(dwSenderID) || !bIsPendingAnswer(dwSenderID))
        return;
    m_oPending = Source{};
    // Registered here, inside the datagram's dispatch, so that the peer is
    // bound to the source of its answer.
    const bool bConnected = !m_poNetwork->bIsConnected(dwSenderID) && m_poNetwork->bSetConnection(true, dwSenderID);
    vUpdateSessionList();
    if (bConnected)
        vShowResult(QMessageBox::Information, tr("Successfully connected to Quvex6 session."));
}

void QVX_DlgRemoteSettings::slConnectionNAK(uint32_t dwSenderID)
{
    if (!bIsPendingAnswer(dwSenderID))
        return;
    m_oPending = Source{};
    vShowResult(QMessageBox::Critical, tr("Connection to Quvex6 session failed."));
}

void QVX_DlgRemoteSettings::vShowResult(QMessageBox::Icon eIcon, const QString &sText)
{
    // Shown after the network's dispatch has returned: a box's event loop
    // inside it would hold up the reading of the socket.
    QPointer<QVX_DlgRemoteSettings> poSelf(this);
    QTimer::singleShot(0, this, [poSelf, eIcon, sText]() {
        if (!poSelf)
            return;
        QMessageBox oBox(eIcon, tr("Remote Connection"), sText, QMessageBox::Ok, poSelf);
        oBox.exec();
    });
}

void QVX_DlgRemoteSettings::slSetRemoteSlave(bool bState)
{
    poGroupRemoteSessions->setEnabled(!bState);
    if (bState) {
        poRemoteSessionsList->clear();
        poButtonConnect->hide();
        m_poNetwork->vDisconnectAll();
    } else {
        slDiscovery();
    }
}

void QVX_DlgRemoteSettings::slButtonOk()
{
    const QString sName = poLineEditRemoteName->text();
    if (!sName.isEmpty() && sName != m_poNetwork->sGetName()) {
        // A name with the field separator would shift every field the
        // others read.
        if (!QVX_Network::bIsValidName(sName)) {
            QMessageBox::warning(this, tr("Remote Name"),
                                 tr("The name must not contain \"///\" and may have at most 64 characters."),
                                 QMessageBox::Ok);
            return;
        }
        m_poNetwork->vSetName(sName);
    }
    m_poNetwork->vSetRole(0);
    if (poCheckBoxRemoteSlave->isChecked()) {
        m_poNetwork->vSetRole(2);
    } else if (m_poNetwork->bGetConnected()) {
        m_poNetwork->vSetRole(1);
        m_poRemoteControl->vShowRemoteDialog(true);
    }
    accept();
}

void QVX_DlgRemoteSettings::slButtonCancel()
{
    reject();
}
