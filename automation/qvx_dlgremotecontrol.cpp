// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_dlgremotecontrol.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QIcon>
#include <QPushButton>
#include <QTextEdit>

#include "automation/qvx_network.h"
#include "automation/qvx_remotecontrol.h"

QVX_DlgRemoteControl::QVX_DlgRemoteControl(QVX_RemoteControl *poRemoteControl, QWidget *poParent)
    : QVX_Dialog(poParent, Qt::Tool)
    , m_poRemoteControl(poRemoteControl)
{
    vBuildForm();
    connect(poButtonStartSingle, &QPushButton::clicked, this, &QVX_DlgRemoteControl::slButtonRemoteStartSingle);
    connect(poButtonStartLoop, &QPushButton::clicked, this, &QVX_DlgRemoteControl::slButtonRemoteStartLoop);
    connect(poButtonStop, &QPushButton::clicked, this, &QVX_DlgRemoteControl::slButtonRemoteStop);
    connect(poButtonForceTrigger, &QPushButton::clicked, this, &QVX_DlgRemoteControl::slButtonRemoteForceTrigger);
    connect(poButtonStartSequence, &QPushButton::clicked, this, &QVX_DlgRemoteControl::slButtonRemoteStartSequence);
    connect(poButtonDisconnect, &QPushButton::clicked, this, &QVX_DlgRemoteControl::slButtonDisconnect);
    connect(poButtonClose, &QPushButton::clicked, this, &QVX_DlgRemoteControl::slButtonDisconnect);
    connect(poButtonClearInfo, &QPushButton::clicked, poInfo, &QTextEdit::clear);
    if (m_poRemoteControl) {
        connect(m_poRemoteControl, &QVX_RemoteControl::sigShowRemoteDialog, this, &QVX_DlgRemoteControl::slSetActive);
        connect(m_poRemoteControl, &QVX_RemoteControl::sigShowRemoteMessage, this, &QVX_DlgRemoteControl::slAppendInfo);
        connect(m_poRemoteControl, &QVX_RemoteControl::sigConnectionAborted, this,
                &QVX_DlgRemoteControl::slConnectionAborted);
    }
}

QPushButton *QVX_DlgRemoteControl::poCommandButton(const char *pszName, const char *pszIcon, const QString &sToolTip)
{
    auto *poButton = new QPushButton(poGroupMaster);
    poButton->setObjectName(QLatin1String(pszName));
    poButton->setFixedSize(41, 41);
    poButton->setIcon(QIcon(QLatin1String(pszIcon)));
    poButton->setIconSize(QSize(22, 22));
    poButton->setToolTip(sToolTip);
    poButton->setAutoDefault(false);
    return poButton;
}

void QVX_DlgRemoteControl::vBuildForm()
{
    setObjectName(QStringLiteral("QVX_DlgRemoteControl"));
    setWindowTitle(tr("Remote Control"));
    resize(458, 282);
    setSizeGripEnabled(true);

    auto *poLayout = new QVBoxLayout(this);
    poLayout->setSpacing(6);
    poLayout->setContentsMargins(11, 11, 11, 11);

    poInfo = new QTextEdit(this);
    poInfo->setObjectName(QStringLiteral("poInfo"));
    poInfo->setReadOnly(true);
    poLayout->addWidget(poInfo);

    auto *poInfoRow = new QHBoxLayout;
    poButtonClearInfo = new QPushButton(tr("Clear Info"), this);
    poButtonClearInfo->setObjectName(QStringLiteral("poButtonClearInfo"));
    poButtonClearInfo->setAutoDefault(false);
    poInfoRow->addWidget(poButtonClearInfo);
    poInfoRow->addStretch();
    poLayout->addLayout(poInfoRow);

    poButtonDisconnect = new QPushButton(tr("Disconnect"), this);
    poButtonDisconnect->setObjectName(QStringLiteral("poButtonDisconnect"));
    poButtonDisconnect->setAutoDefault(false);
    poLayout->addWidget(poButtonDisconnect);

    poGroupMaster = new QGroupBox(this);
    poGroupMaster->setObjectName(QStringLiteral("poGroupMaster"));
    auto *poGroupLayout = new QHBoxLayout(poGroupMaster);
    poGroupLayout->setSpacing(2);
    poGroupLayout->setContentsMargins(2, 2, 2, 2);
    poButtonStartSingle = poCommandButton("poButtonStartSingle", ":/resources/images/singleshot.png",
                                          tr("Remote Start Single"));
    poButtonStartLoop = poCommandButton("poButtonStartLoop", ":/resources/images/recloop.png", tr("Remote Start Loop"));
    poButtonStop = poCommandButton("poButtonStop", ":/resources/images/stop.png", tr("Remote Stop"));
    poButtonForceTrigger = poCommandButton("poButtonForceTrigger", ":/resources/images/forcetrigger.png",
                                           tr("Remote Force Trigger"));
    poButtonStartSequence = poCommandButton("poButtonStartSequence", ":/resources/images/sequencestart.png",
                                            tr("Remote Start Sequence Script"));
    for (QPushButton *poButton :
         {poButtonStartSingle, poButtonStartLoop, poButtonStop, poButtonForceTrigger, poButtonStartSequence})
        poGroupLayout->addWidget(poButton);
    poGroupLayout->addStretch();
    poLayout->addWidget(poGroupMaster);

    auto *poCloseRow = new QHBoxLayout;
    poCloseRow->addStretch();
    poButtonClose = new QPushButton(tr("Close (Disconnect)"), this);
    poButtonClose->setObjectName(QStringLiteral("poButtonClose"));
    poButtonClose->setAutoDefault(false);
    poCloseRow->addWidget(poButtonClose);
    poLayout->addLayout(poCloseRow);
}

void QVX_DlgRemoteControl::slSetActive(bool bState, bool bRemoteMaster)
{
    vSetRemoteMaster(bRemoteMaster);
    if (bState) {
        show();
        raise();
    } else {
        hide();
    }
}

void QVX_DlgRemoteControl::vSetRemoteMaster(bool bRemoteMaster)
{
    m_bRemoteMaster = bRemoteMaster;
    if (bRemoteMaster) {
        setWindowTitle(QStringLiteral("Remote Control"));
        poGroupMaster->show();
        poButtonDisconnect->hide();
        poButtonClose->show();
        poButtonClearInfo->show();
        poInfo->clear();
        return;
    }
    const QString sController = m_poRemoteControl ? m_poRemoteControl->sGetControllerName() : QString();
    poGroupMaster->hide();
    poButtonDisconnect->show();
    poButtonClose->hide();
    poButtonClearInfo->hide();
    // The controller's name as it sent it: a title is plain text, and a
    // button would take "&" for a shortcut mark.
    setWindowTitle(QStringLiteral("Remote access from ") + sController);
    poInfo->clear();
    poInfo->setHtml(QStringLiteral("<b><span style=\"color:red; font-size:16px;\">This Quvex6 session is in remote "
                                   "access from another Quvex6 session. Click button to abort remote "
                                   "connection.</span></b>"));
    poButtonDisconnect->setText(QStringLiteral("Abort remote connection from ")
                                + QString(sController).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void QVX_DlgRemoteControl::slButtonRemoteStartSingle()
{
    m_poRemoteControl->vSendConnectedMessage(QStringLiteral("start_single"));
}

void QVX_DlgRemoteControl::slButtonRemoteStartLoop()
{
    m_poRemoteControl->vSendConnectedMessage(QStringLiteral("start_loop"));
}

void QVX_DlgRemoteControl::slButtonRemoteStop()
{
    m_poRemoteControl->vSendConnectedMessage(QStringLiteral("stop"));
}

void QVX_DlgRemoteControl::slButtonRemoteForceTrigger()
{
    m_poRemoteControl->vSendConnectedMessage(QStringLiteral("forcetrigger"));
}

void QVX_DlgRemoteControl::slButtonRemoteStartSequence()
{
    m_poRemoteControl->vSendConnectedMessage(QStringLiteral("start_sequence"));
}

void QVX_DlgRemoteControl::slButtonDisconnect()
{
    m_poRemoteControl->vDisconnect();
    close();
}

void QVX_DlgRemoteControl::slAppendInfo(const QString &sLine)
{
    poInfo->append(sLine);
}

void QVX_DlgRemoteControl::slConnectionAborted(uint32_t, const QString &sRemoteName)
{
    if (!m_bRemoteMaster) {
        close();
        return;
    }
    poInfo->append(QStringLiteral("<span style=\"color:blue;\">") + sRemoteName.toHtmlEscaped()
                   + QStringLiteral("</span>: <span style=\"color:red;\">Connection aborted</span>"));
    if (!m_poRemoteControl->poGetNetwork()->bGetConnected()) {
        poInfo->append(QString());
        poInfo->append(QStringLiteral("<b><span style=\"color:red;\">No valid connection available</span></b>"));
    }
}
