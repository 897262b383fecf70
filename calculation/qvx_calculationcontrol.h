// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <vector>

#include <QMessageBox>
#include <QString>

#include <cstdint>

class QVX_CalcValueInfo;
class QVX_CalculationData;
class QVX_Channel;
class QVX_File;
class QVX_Control;
class QVX_Settings;

/// Creates and starts calculations on behalf of the main window and the
/// panels. Until the calculation framework exists it creates no job and
/// never emits. GUI thread only.
class QVX_CalculationControl : public QObject
{
    Q_OBJECT

public:
    /// None of the pointers is owned.
    QVX_CalculationControl(QVX_Control *poControl, QVX_Settings *poSettings,
                           QVX_CalculationData *poCalculationData, QObject *poParent = nullptr);

Q_SIGNALS:
    /// New calculations were created (the current setup changed).
    void sigNewCalcJobsCreated();
    /// What the calculations report while they run (relayed from the jobs,
    /// which live on their own threads).
    void sigMessage(const QString &sText);
    void sigChNameChanged(QVX_Channel *poChannel);
    void sigChColorChanged(QVX_Channel *poChannel);
    void sigSetCustomUnit(QVX_Channel *poChannel);
    void sigAddChToDisplays(std::vector<QVX_Channel *> *pvpoChannels);
    void sigJobDataNotValid(int lJobId);
    void sigSetJobProgress(int lJobId, unsigned int dwPercent);
    void sigSetCalcValueInfo(int32_t lChannelId, QVX_CalcValueInfo *poInfo);
    void sigSetChCalcProgress(const QString &sChannel, unsigned int dwPercent);
    void sigSetCalcJobAborted(int lJobId);
    void sigUpdateChannelDialog();
    void sigReadChannelsFromFile(QVX_File *poFile);
    /// A calculation is writing new data into the channel (not owned); the
    /// displays that show it read it again.
    void sigCalculatingChannel(QVX_Channel *poChannel);
    /// Emitted from a job thread and connected blocking-queued: the pointers
    /// stay valid until the receiver has returned.
    void sigShowMsgBox(QString sTitle, QString sText, QMessageBox::StandardButtons eButtons, bool *pbDoNotAskAgain,
                       QMessageBox::StandardButton *peClickedButton);

public Q_SLOTS:
    /// A channel went away; no calculation uses channels yet.
    void slRemoveChannelFromJobs(QVX_Channel *) {}
    /// Starts again the calculations that use one of the channels (not
    /// owned); without calculations there is nothing to restart.
    void slRestartJobsWithChannel(std::vector<QVX_Channel *> *pvpoChannels);
    /// Starts a calculation of the job type on the channels (not owned), as
    /// a drop onto a display asks. A type without a registered prototype
    /// starts nothing; no calculation type can be started from here yet.
    void slDoCalculation(int lJobTypeId, std::vector<QVX_Channel *> vpoCalcChannels);

private:
    QVX_Control *m_poControl = nullptr;
    QVX_Settings *m_poSettings = nullptr;
    QVX_CalculationData *m_poCalculationData = nullptr;
};
