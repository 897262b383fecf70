// SPDX-License-Identifier: GPL-3.0-or-later
// The project's background file jobs and folder operations.
#include "project/qvx_project.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtDebug>

#include <memory>

#include "project/dialogs/qvx_dlgprocessjob.h"
#include "calculation/qvx_jobcontrol.h"
#include "project/qvx_projectfolders.h"
#include "project/qvx_projectjobs.h"
#include "settings/qvx_settings.h"

namespace {
// The dialog closes when the job's run has ended; its thread ends a moment
// later. Waiting for that, with events served, is bounded.
constexpr int kThreadEndBoundMs = 10000;
}  // namespace

void QVX_Project::vAwaitJobEnd(QVX_Job* poJob)
{
    const QPointer<QVX_Job> poGuard(poJob);
    QElapsedTimer oClock;
    oClock.start();
    while (poGuard && poGuard->bIsRunning() && oClock.elapsed() < kThreadEndBoundMs) {
        QEventLoop oLoop;
        QTimer::singleShot(10, &oLoop, &QEventLoop::quit);
        oLoop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

int32_t QVX_Project::dwRunProjectJob(QVX_ProjectJobs* poJob)
{
    if (!poJob)
        return QVX_ProjectJobs::kResultNothingRan;
    // The job control may delete the job (its removal at the program's
    // end); the guard sees that.
    QPointer<QVX_ProjectJobs> poGuard(poJob);
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    poJob->vSetStartRequest(true);
    poJobs->vAddJob(poJob);
    {
        QVX_DlgProcessJob oDialog(poJob, poJob->sGetTitle(), poHostWindow(),
                                  QVX_DlgProcessJob::kBusyIndicator | QVX_DlgProcessJob::kKeepJob);
        oDialog.vSetIcon(poJob->oGetIcon());
        oDialog.exec();
    }
    // The result is final only once the run has reported its end (the
    // dialog may close early after an abort of a job that does not stop).
    // The job sends no blocking signal to this thread, so serving events
    // here while its thread ends cannot deadlock.
    vAwaitJobEnd(poGuard);
    QVX_ProjectJobs* const poLive = poGuard.data();
    if (!poLive)
        return QVX_ProjectJobs::kResultNothingRan;
    int32_t lResult = poLive->lGetResult();
    if (poLive->bIsRunning()) {
        qWarning().noquote() << "Project job" << poLive->sGetTitle() << "still runs; it is removed when it ends";
        if (lResult == QVX_ProjectJobs::kResultOk)
            lResult = QVX_ProjectJobs::kResultNothingRan;
    }
    // A running job is only marked here and goes when its thread ends.
    poJobs->bDeleteJob(poLive->lGetJobId());
    return lResult;
}

bool QVX_Project::bRemoveFolder(const QString& sFolder)
{
    return bRemoveFolderTree(sFolder);
}

void QVX_Project::vCopyFolderFiles(const QString& sSource, const QString& sTarget) const
{
    const QDir oSource(sSource);
    if (!oSource.exists())
        return;
    const QStringList lsFiles = oSource.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Unsorted);
    for (const QString& rsName : lsFiles) {
        // QFile::copy never replaces an existing file: such a file stays.
        QFile::copy(oSource.filePath(rsName), sTarget + rsName);
    }
}

bool QVX_Project::bCopyDataFiles(const QString& sSource, const QString& sTarget, const QStringList& lsLeaveOut,
                                 QVX_ProjectJobs* poJob)
{
    std::unique_ptr<QVX_ProjectJobs> poOwned(poJob);
    const QDir oSource(sSource);
    if (!oSource.exists())
        return true;
    bool bAny = false;
    const QStringList lsFiles = oSource.entryList(QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
    for (const QString& rsName : lsFiles) {
        if (!QVX_Settings::bIsKnownDataFile(rsName) || lsLeaveOut.contains(rsName))
            continue;
        if (!poOwned)
            poOwned.reset(new QVX_ProjectJobs(m_poControl));
        poOwned->vAddCopy(sSource + rsName, sTarget + rsName);
        bAny = true;
    }
    if (!bAny)
        return true;
    return dwRunProjectJob(poOwned.release()) == QVX_ProjectJobs::kResultOk;
}
