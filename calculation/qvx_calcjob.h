// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

#include "calcjobsetup.h"
#include "qvx_job.h"

class QVX_Channel;

// Base of every calculation job: a job that reads source channels and
// produces result values or result channels. GUI thread object; the body
// runs on the job's worker thread.
class QVX_CalcJob : public QVX_Job
{
    Q_OBJECT

public:
    QVX_CalcJob(int32_t lJobId, int32_t lPriority);
    ~QVX_CalcJob() override;

    // Replaces the job's source by poChannel (not owned). The base does
    // nothing; jobs with a single replaceable source override it.
    virtual void vReplaceSource(QVX_Channel* poChannel);

    // --- What the job-type registry reads of a prototype ---
    // Display name, short name (the display name unless a type says
    // otherwise) and menu group; empty in the base.
    virtual QString sGetName() const { return QString(); }
    virtual QString sGetShortName() const { return sGetName(); }
    virtual QString sGetGroupName() const { return QString(); }
    virtual QIcon oGetIcon() const { return QIcon(); }
    // Whether the type is listed in the calculation menus (plug-in jobs are not).
    bool bIsInMenu() const { return m_bInMenu; }
    void vSetInMenu(bool bInMenu) { m_bInMenu = bInMenu; }
    // The job-type id, -1 until the job control creates or registers the job.
    int32_t lGetJobType() const { return m_lJobType; }
    void vSetJobType(int32_t lJobType) { m_lJobType = lJobType; }

    // The record that stores this calculation: the base fills name and loop
    // flag; job types add their sources and settings.
    virtual CalcJobSetup oGetJobSetup() const;

private:
    bool m_bInMenu = true;
    int32_t m_lJobType = -1;
};
