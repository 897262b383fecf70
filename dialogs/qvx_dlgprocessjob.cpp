// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgprocessjob.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

#include "qvx_job.h"
#include "qvx_jobcontrol.h"

namespace {
constexpr int kPollMs = 100;
constexpr int kBusyPollMs = 1000;
// After an abort the job should end within its next chunk; a job that
// does not end within this many polls no longer holds the dialog open.
constexpr int kMaxPollsAfterAbort = 100;
// "Do not ask again" of the abort question, for the rest of the session.
bool s_bAbortWithoutAsking = false;
}  // namespace

QVX_DlgProcessJob::QVX_DlgProcessJob(QVX_Job* poJob, const QString& sTitle, QWidget* poParent, int lOptions)
    : QVX_Dialog(poParent), m_poJob(poJob), m_lOptions(lOptions)
{
    setObjectName(QStringLiteral("QVX_DlgProcessJob"));
    setWindowTitle(sTitle);
    setModal(true);

    m_poIcon = new QLabel(this);
    m_poIcon->setObjectName(QStringLiteral("poLabelIcon"));
    m_poText = new QLabel(sTitle, this);
    m_poText->setObjectName(QStringLiteral("poLabelText"));
    m_poProgress = new QProgressBar(this);
    m_poProgress->setObjectName(QStringLiteral("poProgressBar"));
    m_poProgress->setMinimumWidth(320);
    if (m_lOptions & kBusyIndicator)
        m_poProgress->setRange(0, 0);
    else
        m_poProgress->setRange(0, 100);
    m_poProgress->setValue(0);
    m_poAbort = new QPushButton(tr("Abort"), this);
    m_poAbort->setObjectName(QStringLiteral("poButtonAbort"));
    m_poAbort->setAutoDefault(false);

    auto* poTop = new QHBoxLayout;
    poTop->addWidget(m_poIcon);
    poTop->addWidget(m_poText, 1);
    auto* poButtons = new QHBoxLayout;
    poButtons->addStretch(1);
    poButtons->addWidget(m_poAbort);
    auto* poLayout = new QVBoxLayout(this);
    poLayout->addLayout(poTop);
    poLayout->addWidget(m_poProgress);
    poLayout->addLayout(poButtons);

    connect(m_poAbort, &QPushButton::clicked, this, [this]() { vAskAbort(); });
    m_poTimer = new QTimer(this);
    connect(m_poTimer, &QTimer::timeout, this, [this]() { vPoll(); });
    m_poTimer->start((m_lOptions & kBusyIndicator) ? kBusyPollMs : kPollMs);

    QVX_JobControl::poGetInstance()->vStartJobs();
    // A job that ended before the first poll still closes the dialog.
    QTimer::singleShot(0, this, [this]() { vPoll(); });
}

QVX_DlgProcessJob::~QVX_DlgProcessJob() = default;

void QVX_DlgProcessJob::vSetIcon(const QIcon& oIcon)
{
    setWindowIcon(oIcon);
    m_poIcon->setPixmap(oIcon.pixmap(24, 24));
}

void QVX_DlgProcessJob::vPoll()
{
    if (m_bFinished)
        return;
    if (!m_poJob) {
        vFinish();
        return;
    }
    const int32_t lProgress = m_poJob->lGetProgress();
    if (!(m_lOptions & kBusyIndicator) && m_poProgress->value() != qBound(0, lProgress, 100))
        m_poProgress->setValue(qBound(0, lProgress, 100));
    if (lProgress >= 100) {
        vFinish();
        return;
    }
    // A job that failed may never report 100 (a conversion answers -1
    // then): once its thread has ended there is nothing left to wait for.
    if (m_poJob->bIsDone() && !m_poJob->bIsRunning()) {
        vFinish();
        return;
    }
    if (m_bAborted) {
        // An aborted job may stop short of 100: its end is what counts.
        if (m_poJob->bIsDone() || !m_poJob->bIsRunning() || ++m_lPollsAfterAbort > kMaxPollsAfterAbort) {
            if (m_lPollsAfterAbort > kMaxPollsAfterAbort)
                qWarning().noquote() << "Job" << m_poJob->lGetJobId() << "did not end after its abort";
            vFinish();
        }
    }
}

void QVX_DlgProcessJob::vFinish()
{
    m_bFinished = true;
    m_poTimer->stop();
    // A question still open about a job that has ended asks for nothing.
    if (m_poQuestion)
        m_poQuestion->reject();
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    if (m_poJob) {
        // Dependent jobs waited for this one.
        poControl->vStartJobs();
        if (!(m_lOptions & kKeepJob))
            poControl->bDeleteJob(m_poJob->lGetJobId());
    }
    accept();
}

void QVX_DlgProcessJob::vAskAbort()
{
    if (m_bFinished || m_bAborted || m_poQuestion)
        return;
    bool bAbort = s_bAbortWithoutAsking;
    if (!bAbort) {
        QMessageBox oBox(QMessageBox::Question, tr("Abort operation"),
                         tr("Do you really want to abort the running operation?"),
                         QMessageBox::Yes | QMessageBox::No, this);
        oBox.setDefaultButton(QMessageBox::No);
        auto* poDontAsk = new QCheckBox(tr("Do not ask again"), &oBox);
        oBox.setCheckBox(poDontAsk);
        m_poQuestion = &oBox;
        const int lAnswer = oBox.exec();
        m_poQuestion = nullptr;
        if (m_bFinished || lAnswer != QMessageBox::Yes)
            return;
        if (poDontAsk->isChecked())
            s_bAbortWithoutAsking = true;
        bAbort = true;
    }
    if (!bAbort || !m_poJob)
        return;
    m_bAborted = true;
    m_poAbort->setEnabled(false);
    m_poJob->vSetAbortRequest(true);
    m_poJob->vAbort();
    // Close as soon as the job has stopped, not at the next busy poll.
    m_poTimer->start(kPollMs);
    vPoll();
}

void QVX_DlgProcessJob::reject()
{
    if (m_bFinished) {
        QVX_Dialog::reject();
        return;
    }
    vAskAbort();
}

void QVX_DlgProcessJob::closeEvent(QCloseEvent* poEvent)
{
    if (m_bFinished) {
        QVX_Dialog::closeEvent(poEvent);
        return;
    }
    poEvent->ignore();
    vAskAbort();
}
