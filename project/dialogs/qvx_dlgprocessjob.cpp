// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/dialogs/qvx_dlgprocessjob.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "widgets/pages/qvx_dlgdonotaskagainmessagebox.h"
#include "calculation/qvx_job.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/qvx_settings.h"

namespace {
constexpr int kPollMs = 100;
constexpr int kBusyPollMs = 1000;
}  // namespace

QVX_DlgProcessJob::QVX_DlgProcessJob(QVX_Job* poJob, const QString& sTitle, QWidget* poParent, int lOptions)
    : QVX_Dialog(poParent), m_lOptions(lOptions), m_poJob(poJob)
{
    m_poJobControl = QVX_JobControl::poGetInstance();
    setObjectName(QStringLiteral("DlgProcessJob"));
    setModal(true);
    resize(389, 78);

    m_poProgress = new QProgressBar(this);
    m_poProgress->setObjectName(QStringLiteral("poProgressBar"));
    m_poProgress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_poProgress->setRange(0, 100);
    m_poProgress->setValue(0);
    m_poAbort = new QPushButton(tr("Abort"), this);
    m_poAbort->setObjectName(QStringLiteral("poButtonAbort"));
    m_poAbort->setAutoDefault(false);
    auto* poButtons = new QHBoxLayout;
    poButtons->addStretch(1);
    poButtons->addWidget(m_poAbort);
    poButtons->addStretch(1);
    auto* poLayout = new QVBoxLayout(this);
    poLayout->addWidget(m_poProgress);
    poLayout->addLayout(poButtons);

    m_bBusy = (lOptions & kBusyIndicator) != 0;
    setWindowTitle(sTitle);
    sHelpDocument = QStringLiteral("setupcalcprocess.html");
    m_poTimer = new QTimer(this);
    connect(m_poAbort, &QPushButton::clicked, this, &QVX_DlgProcessJob::slAbortButtonClicked);
    connect(m_poTimer, &QTimer::timeout, this, &QVX_DlgProcessJob::slGetProgress);
    if (lOptions & kHideAbort)
        m_poAbort->hide();
    if (m_bBusy)
    {
        m_poProgress->setTextVisible(false);
        m_poProgress->setRange(0, 0);
        m_poProgress->setValue(-1);
    }
    m_poJobControl->vStartJobs();
    m_poTimer->start(m_bBusy ? kBusyPollMs : kPollMs);
}

QVX_DlgProcessJob::~QVX_DlgProcessJob() = default;

void QVX_DlgProcessJob::vSetIcon(const QIcon& oIcon)
{
    setWindowIcon(oIcon);
}

void QVX_DlgProcessJob::slGetProgress()
{
    if (m_bFinished)
        return;
    // A job deleted under the dialog has nothing more to report.
    if (!m_poJob)
    {
        vClose();
        return;
    }
    const int32_t lProgress = m_poJob->lGetProgress();
    if (!m_bBusy)
        m_poProgress->setValue(qBound(0, lProgress, 100));
    // Compared unsigned: a negative value (an error) ends the wait too, and
    // so does a job whose thread has ended short of 100 (a failed run):
    // nothing is left to wait for.
    if (uint32_t(lProgress) <= 99 && !(m_poJob->bIsDone() && !m_poJob->bIsRunning()))
        return;
    m_poTimer->stop();
    // A question still open about a job that has ended asks for nothing.
    if (m_poQuestion)
        m_poQuestion->reject();
    // Its dependants learn that it has ended, and it runs no more. A kept
    // job is not marked for removal: the job control would delete it when
    // its thread ends, before its creator has read it.
    Q_EMIT m_poJob->sigRemoveDependJob(m_poJob);
    m_poJob->vSetStopRequest(true);
    if (!(m_lOptions & kKeepJob))
        m_poJobControl->bDeleteJob(m_poJob->lGetJobId());
    vClose();
}

void QVX_DlgProcessJob::slAbortButtonClicked()
{
    if (m_bFinished || m_bAborted || m_poQuestion)
        return;
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    if (poSettings->bGetAskAbortOperation())
    {
        QVX_DlgDoNotAskAgainMessageBox oBox(QMessageBox::Question, tr("Abort operation"),
                                            tr("Do you really want to abort the running operation?"),
                                            QMessageBox::Yes | QMessageBox::No, this);
        oBox.setDefaultButton(QMessageBox::No);
        m_poQuestion = &oBox;
        const int lAnswer = oBox.exec();
        m_poQuestion = nullptr;
        // The choice is remembered whatever the answer.
        if (oBox.isDoNotAskAgainChecked())
            poSettings->vSetAskAbortOperation(false);
        // The job may have ended while the question was open.
        if (m_bFinished || lAnswer != QMessageBox::Yes)
            return;
    }
    m_bAborted = true;
    if (m_poJob)
    {
        m_poJob->vSetAbortRequest(true);
        m_poJob->vAbort();
        // Its creator reads nothing from an aborted job it did not keep;
        // the job control deletes a running one once its thread ends.
        if (!(m_lOptions & kKeepJob))
            m_poJobControl->bDeleteJob(m_poJob->lGetJobId());
    }
    vClose();
}

void QVX_DlgProcessJob::vClose()
{
    m_bFinished = true;
    m_poTimer->stop();
    done(0);
}

void QVX_DlgProcessJob::reject()
{
    if (m_bFinished)
    {
        QVX_Dialog::reject();
        return;
    }
    slAbortButtonClicked();
}

void QVX_DlgProcessJob::closeEvent(QCloseEvent* poEvent)
{
    if (m_bFinished)
    {
        QVX_Dialog::closeEvent(poEvent);
        return;
    }
    poEvent->ignore();
    slAbortButtonClicked();
}
