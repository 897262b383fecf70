// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QSet>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "calculation/calcgroupentry.h"

class QVX_CalcJob;
class QVX_CalcValueInfo;
class QVX_CalculationData;
class QVX_Channel;
class QVX_File;
class QVX_Control;
class QVX_Job;
class QVX_JobControl;
class QVX_Settings;

/// Makes calculation jobs, connects them to the acquisition control and to
/// itself, relays what they report to the GUI and removes them with their
/// dependants. GUI thread only; the jobs' signals arrive from their own
/// threads.
class QVX_CalculationControl : public QObject
{
    Q_OBJECT

public:
    /// None of the pointers is owned.
    QVX_CalculationControl(QVX_Control *poControl, QVX_Settings *poSettings,
                           QVX_CalculationData *poCalculationData, QObject *poParent = nullptr);

    /// A new job of the type made by the job control, connected to the
    /// acquisition control and to this object, added to the job control,
    /// given the settings, the calculation data and a copy of the channels;
    /// with bCheckSources only those the job supports (the user is told
    /// when none is left). Null for a type the job control cannot make.
    QVX_CalcJob *poCreateCalcJob(int32_t lJobTypeId, const std::vector<QVX_Channel *> &vpoChannels,
                                 bool bCheckSources);
    /// Removes the job and, depth first, every job depending on it, except
    /// a dependant whose results the user kept (all detached); a job in the
    /// loop is deleted by the job control once its thread has ended. Each
    /// job is visited once, so a dependency cycle ends.
    void vRemoveJob(QVX_CalcJob *poJob);
    /// Connects a job the channel list duplicated (its messages, colour and
    /// custom-unit changes are not relayed), adds it, prepares and starts it.
    void vAddClonedJob(QVX_CalcJob *poJob);
    /// The group counter: the id of the group formed last (1 … 9999, 0).
    int32_t lGetGroupCounter() const { return m_lGroupCounter; }
    void vSetGroupCounter(int32_t lCounter) { m_lGroupCounter = lCounter; }
    /// Records a group whose result channels reach the displays together.
    void vAddGroup(const CalcGroupEntry &roGroup) { m_hashGroups.insert(roGroup.lGroupId, roGroup); }
    bool bHasGroup(int32_t lGroupId) const { return m_hashGroups.contains(lGroupId); }

Q_SIGNALS:
    void sigJobDataNotValid(int lJobId);
    void sigSetJobProgress(int lJobId, unsigned int dwPercent);
    void sigSetCalcJobAborted(int lJobId);
    void sigSetChCalcProgress(const QString &sChannel, unsigned int dwPercent);
    /// A calculation is writing new data into the channel (not owned); the
    /// displays that show it read it again.
    void sigCalculatingChannel(QVX_Channel *poChannel);
    void sigChNameChanged(QVX_Channel *poChannel);
    void sigChColorChanged(QVX_Channel *poChannel);
    void sigSetCustomUnit(QVX_Channel *poChannel);
    void sigUpdateChannelDialog();
    /// The vector is valid during the emission only (receivers are on the
    /// GUI thread and copy what they keep).
    void sigAddChToDisplays(std::vector<QVX_Channel *> *pvpoChannels);
    void sigReadChannelsFromFile(QVX_File *poFile);
    void sigSetCalcValueInfo(int32_t lChannelId, QVX_CalcValueInfo *poInfo);
    /// New calculations were created (the current setup changed).
    void sigNewCalcJobsCreated();
    /// A job's question; the receiver shows it before the emission returns.
    void sigShowMsgBox(QString sTitle, QString sText, QMessageBox::StandardButtons eButtons, bool *pbDoNotAskAgain,
                       QMessageBox::StandardButton *peClickedButton);
    /// A job's message to the user: for the output panel with its time and
    /// the job's name and id, and as it stands for the status line.
    void sigMessage(const QString &sText);
    void sigStatusMessage(const QString &sText);
    /// A plug-in job's command, relayed on the job's thread.
    void sigExecCommand(QVX_Job *poJob, unsigned int dwCommand, QStringList lsArguments);

public Q_SLOTS:
    /// Starts a calculation of the job type on the channels (not owned):
    /// one job over all channels for a multi-source type (its dialog starts
    /// it), otherwise a template whose settings dialog decides, then one
    /// job per chosen channel, grouped when they make result channels. A
    /// type that needs channels and gets none says which it takes.
    void slDoCalculation(int lJobTypeId, std::vector<QVX_Channel *> vpoCalcChannels);
    // Makes the plug-in at the path current (loading it on first use) and
    // requests a plug-in job on the channels; a plug-in that cannot be
    // selected is reported to the acquisition control (module 0) and makes
    // no job. An empty path does nothing.
    void slStartPlugInJob(QString sPlugInPath, std::vector<QVX_Channel *> vpoCalcChannels);
    void slStartJobs();
    void slWakeUpJobThreads();
    /// Starts again the calculations that use one of the channels (not
    /// owned).
    void slRestartJobsWithChannel(std::vector<QVX_Channel *> *pvpoChannels);
    /// A channel went away: every job drops it from its sources; a job left
    /// without sources leaves the loop and ends after one more wake-up (a
    /// value job is also removed).
    void slRemoveChannelFromJobs(QVX_Channel *poChannel);

private Q_SLOTS:
    /// Dropped while a continuous run is active.
    void slSetJobProgress(int lJobId, unsigned int dwPercent);
    /// A result-channel job announces its channels: at once outside a
    /// group, else together with the group's others once all have arrived.
    /// The vector is the job's copy for this announcement: deleted here.
    void slAddChToDisplays(int lCalcGroupId, std::vector<QVX_Channel *> *pvpoChannels);
    /// "<time>: <b>name</b> (ID:id): text" from the sending job.
    void slMessage(const QString &sText);

private:
    void vConnectJob(QVX_CalcJob *poJob, bool bClone);
    void vRemoveJob(QVX_CalcJob *poJob, QSet<int32_t> &roSeen);
    // A dependant whose result channels the user kept detached: it stays
    // when the job it depends on goes.
    static bool bKeptByUser(const QVX_CalcJob *poJob);
    // The information box of a request without channels for a type that
    // needs them: the kinds of channel it takes.
    void vTellSourcesNeeded(int lJobTypeId) const;

    // 1 + the place of a source in the channel list rvpoList (a card input
    // for its data; past the list's end by lRequested when it is not in it):
    // what orders the results of one request.
    static int64_t lSourcePlace(const std::vector<QVX_Channel *> &rvpoList, QVX_Channel *poSource, int lRequested);

    int32_t m_lGroupCounter = 0;
    // Counts the requests that make one job per source: the results of one
    // request enter the channel list in the order of its sources.
    int64_t m_llRequestCounter = 0;
    QVX_Control *m_poControl = nullptr;
    QVX_Settings *m_poSettings = nullptr;
    QVX_CalculationData *m_poCalculationData = nullptr;
    QVX_JobControl *m_poJobControl = nullptr;
    QHash<int32_t, CalcGroupEntry> m_hashGroups;
};
