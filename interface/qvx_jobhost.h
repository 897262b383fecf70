// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>
#include <vector>

class QVX_Channel;
class QVX_ConvertFileJob;
class QVX_ExportJob;
class QVX_File;
class QVX_Settings;

// What the acquisition control asks of the calculation jobs: their
// readiness for the next run, a bounded wait for them, the marks of new
// loop data, and the export and conversion jobs it starts. The job control
// implements it and registers itself at the program's start-up
// (QVX_JobControl::vRegisterAsJobHost); the acquisition control, the engine
// interface and the status thread take it when they are made.
// GUI thread, except bAllJobsReady and vSetAllRegisteredJobsReady (any
// thread).
class QVX_JobHost
{
public:
    virtual ~QVX_JobHost() = default;

    // The registered host, made on first use by the registered maker; null
    // while none is registered. Any thread.
    static QVX_JobHost* poGetInstance();
    // Registers the maker of the host (null unregisters). GUI thread, at
    // start-up.
    static void vSetMaker(QVX_JobHost* (*pfnMaker)());

    static constexpr int kJobWaitBoundMs = 5000;

    // True when every job and display taking part in runs is ready.
    virtual bool bAllJobsReady() const = 0;
    // The participants that are not ready, ascending.
    virtual QVector<int32_t> vlGetPendingJobIds() const = 0;
    // Every participant := bState; then emits sigAllJobsReady.
    virtual void vSetAllRegisteredJobsReady(bool bState) = 0;
    // Waits, serving events, until every participant is ready; false when
    // iBoundMs passed first (sWhat names the wait in the log).
    virtual bool bWaitForAllJobsReady(const QString& sWhat, int iBoundMs = kJobWaitBoundMs) = 0;
    // New data arrived: the loop jobs and their dependants calculate again.
    virtual void vSetLoopJobsDataNotValid() = 0;
    virtual void vDeleteAllJobs() = 0;
    // Connects fnReady to the readiness of all participants (each change,
    // and each announcement) in poContext with the connection type.
    virtual QMetaObject::Connection oConnectAllJobsReady(QObject* poContext, std::function<void(bool)> fnReady,
                                                         Qt::ConnectionType eType) = 0;
    // Announces the readiness as it is now.
    virtual void vAnnounceAllJobsReady() = 0;

    // Makes an export (or conversion) job of the opened files, gives it the
    // settings, asks it to start with the next start pass and takes it
    // over; fnError then hears the job's errors for as long as poContext
    // lives. The job owns poTarget (the conversion also poSource); the
    // channel vector is copied.
    virtual QVX_ExportJob* poStartExportJob(QVX_File* poSource, QVX_File* poTarget,
                                            const std::vector<QVX_Channel*>* pvoChannels, int64_t llFirst,
                                            int64_t llSamples, bool bInterpolated, QVX_Settings* poSettings,
                                            QObject* poContext,
                                            const std::function<void(uint32_t, uint32_t)>& fnError) = 0;
    virtual QVX_ConvertFileJob* poStartConvertFileJob(QVX_File* poSource, QVX_File* poTarget,
                                                      QVX_Settings* poSettings, QObject* poContext,
                                                      const std::function<void(uint32_t, uint32_t)>& fnError) = 0;
};
