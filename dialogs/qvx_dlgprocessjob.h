// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>

#include "qvx_dialog.h"

class QIcon;
class QLabel;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QTimer;
class QVX_Job;

// Modal progress dialog of one background job that the job control runs.
// The constructor starts the job control's jobs; the dialog polls the
// job's progress and, when it reaches 100, stops polling, deletes the job
// through the job control (unless kKeepJob) and closes.
// A job whose thread has ended without reaching 100 (a failed run) ends
// the dialog the same way.
//
// "Abort" asks first; after a Yes the job's abort request is set, its
// vAbort called, and the dialog closes as soon as the job has ended.
// Escape and the window's close button ask the same question: the dialog
// never closes while its job runs. GUI thread; it takes no lock while it
// waits (the job never waits for it).
class QVX_DlgProcessJob : public QVX_Dialog
{
    Q_OBJECT

public:
    enum Option {
        // A busy indicator instead of a percentage; polled every 1000 ms
        // instead of every 100 ms.
        kBusyIndicator = 1,
        // The job stays with its owner when the dialog is done.
        kKeepJob = 2
    };

    // poJob is not owned (the job control owns it); it may be deleted while
    // the dialog runs, which then closes.
    QVX_DlgProcessJob(QVX_Job* poJob, const QString& sTitle, QWidget* poParent, int lOptions);
    ~QVX_DlgProcessJob() override;

    void vSetIcon(const QIcon& oIcon);
    // True once the user confirmed the abort question.
    bool bAborted() const { return m_bAborted; }

public Q_SLOTS:
    // Escape: the abort question instead of closing.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* poEvent) override;

private:
    void vPoll();
    void vAskAbort();
    void vFinish();

    QPointer<QVX_Job> m_poJob;
    int m_lOptions = 0;
    bool m_bAborted = false;
    bool m_bFinished = false;
    int m_lPollsAfterAbort = 0;
    QLabel* m_poIcon = nullptr;
    QLabel* m_poText = nullptr;
    QProgressBar* m_poProgress = nullptr;
    QPushButton* m_poAbort = nullptr;
    QTimer* m_poTimer = nullptr;
    QPointer<QMessageBox> m_poQuestion;
};
