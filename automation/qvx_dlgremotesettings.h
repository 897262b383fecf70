// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QMap>
#include <QMessageBox>
#include <QString>

#include <cstdint>

#include "widgets/qvx_dialog.h"

class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVX_Network;
class QVX_RemoteControl;

/// "Remote Settings": names this instance for the others, allows control by
/// another instance, discovers the instances that allow it and connects to
/// them. Opening it while not controlled sends a discovery at once and makes
/// this instance a controller.
///
/// The session list holds what other instances declare about themselves: at
/// most kMaxSessions ids, each text cut to kMaxSessionText characters and
/// shown as plain text, taken for kDiscoveryMs after a discovery sent here;
/// one row per place (address and port) the answers come from, the first
/// id answered from there, which keeps that place.
/// A "connection_ack" or "connection_nak" is taken only as the answer to the
/// "connect" sent with Connect, from the address and port that session's
/// discovery answer came from. Modal, GUI thread only.
class QVX_DlgRemoteSettings : public QVX_Dialog
{
    Q_OBJECT

public:
    static constexpr int kMaxSessions = 256;
    static constexpr int kMaxSessionText = 128;
    /// How long after a discovery its answers are taken.
    static constexpr qint64 kDiscoveryMs = 10000;

    /// poRemoteControl (not owned) gives the network and its answers.
    QVX_DlgRemoteSettings(QVX_RemoteControl *poRemoteControl, QWidget *poParent = nullptr);

public Q_SLOTS:
    /// Empties the list, makes this instance a controller and asks every
    /// instance who is there.
    void slDiscovery();

private Q_SLOTS:
    void slButtonCancel();
    void slButtonOk();
    void slButtonConnect();
    void slSetRemoteSlave(bool bState);
    void slDiscoveryACK(uint32_t dwSenderID, const QString &sRemoteName);
    void slConnectionACK(uint32_t dwSenderID);
    void slConnectionNAK(uint32_t dwSenderID);
    void slRemoteSessionSelected();

private:
    void vBuildForm();
    void vUpdateSessionList();
    /// The datagram being handed on answers the open "connect" request.
    bool bIsPendingAnswer(uint32_t dwSenderID) const;
    /// The connection's result box, after the dispatch.
    void vShowResult(QMessageBox::Icon eIcon, const QString &sText);

    struct Source
    {
        uint32_t dwId = 0;
        QHostAddress oAddress;
        uint16_t wPort = 0;
    };

    QVX_RemoteControl *m_poRemoteControl = nullptr;
    QVX_Network *m_poNetwork = nullptr;
    QMap<uint32_t, QString> m_oSessions;
    uint32_t m_dwSelectedId = 0;
    /// Where each listed session answered from.
    QHash<uint32_t, Source> m_oSources;
    /// The request sent with Connect, id 0 when none.
    Source m_oPending;
    /// Since the last discovery sent.
    QElapsedTimer m_oDiscovery;

    QLabel *poLabelRemoteName = nullptr;
    QLineEdit *poLineEditRemoteName = nullptr;
    QLabel *poLabelRemoteID = nullptr;
    QLineEdit *poLineEditRemoteID = nullptr;
    QCheckBox *poCheckBoxRemoteSlave = nullptr;
    QGroupBox *poGroupRemoteSessions = nullptr;
    QLabel *poLabelRemoteSessions = nullptr;
    QListWidget *poRemoteSessionsList = nullptr;
    QPushButton *poButtonRefresh = nullptr;
    QPushButton *poButtonConnect = nullptr;
    QDialogButtonBox *poButtonBox = nullptr;
};
