// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>

#include <cstdint>

#include "widgets/qvx_dialog.h"

class QIcon;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QTimer;
class QVX_Job;
class QVX_JobControl;

// Modal progress dialog of one background job that the job control runs.
// The constructor starts the job control's registered jobs; a timer polls
// the job's progress into the bar, and at 100 (or a negative value: an
// error ends the job too) the dialog announces the job's end to its
// dependants, deletes it through the job control (unless kKeepJob) and
// closes with exec 0; a job whose thread has ended short of 100 ends it the
// same way. The dialog therefore says nothing about success: its callers
// read the job's own result.
//
// "Abort" asks first (unless the settings' abort question is switched
// off); after a Yes it sets the job's abort request, calls its vAbort and
// closes. Escape and the window's close button go through the same
// question, so the dialog never returns while its job runs unaborted. A job
// it aborted without kKeepJob is handed to the job control's deletion,
// which deletes a running job only once its thread has ended. GUI thread;
// it takes no lock (the job never waits for it).
class QVX_DlgProcessJob : public QVX_Dialog
{
    Q_OBJECT

public:
    enum Option {
        // A busy indicator instead of a percentage; polled every 1000 ms
        // instead of every 100 ms.
        kBusyIndicator = 1,
        // The job stays with its creator when the dialog is done.
        kKeepJob = 2,
        // No Abort button.
        kHideAbort = 4
    };

    // poJob is not owned (the job control owns it); it may be deleted while
    // the dialog runs, which then closes.
    QVX_DlgProcessJob(QVX_Job* poJob, const QString& sTitle, QWidget* poParent, int lOptions);
    ~QVX_DlgProcessJob() override;

    void vSetIcon(const QIcon& oIcon);
    // True once the user confirmed the abort question.
    bool bAborted() const { return m_bAborted; }

public Q_SLOTS:
    void slGetProgress();
    void slAbortButtonClicked();
    // Escape: the abort question instead of closing.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* poEvent) override;

private:
    // Stops polling and closes with exec 0.
    void vClose();

    bool m_bBusy = false;
    int m_lOptions = 0;
    QTimer* m_poTimer = nullptr;
    QPointer<QVX_Job> m_poJob;
    QVX_JobControl* m_poJobControl = nullptr;
    bool m_bAborted = false;
    bool m_bFinished = false;
    QProgressBar* m_poProgress = nullptr;
    QPushButton* m_poAbort = nullptr;
    QPointer<QMessageBox> m_poQuestion;
};
