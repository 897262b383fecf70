// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QPair>
#include <QVector>

#include <atomic>

#include "calculation/jobs/qvx_jobcalcsignal.h"

class ChannelUnitScaling;
class QVX_FileChannel;

// Base of the two channel-arithmetic jobs: one job takes both chosen
// channels and combines them sample by sample into one result channel.
class QVX_JobCalculation : public QVX_JobCalcSignal
{
    Q_OBJECT

public:
    // The settings dialog, registered at start-up (GUI thread); without
    // one the request is answered as cancelled.
    using SettingsDialog = std::function<bool(QVX_JobCalculation* poJob, CalcGroupEntry* poGroup)>;
    static void vSetSettingsDialog(SettingsDialog fnDialog);
    bool bExecSettingsDialog(CalcGroupEntry* poGroup = nullptr) override;
    // Operation ids as the settings store them.
    enum Operation : uint32_t
    {
        kAdd = 0,
        kSub = 1,
        kMulti = 2,
        kDiv = 3,
        kAnd = 4,
        kOr = 5,
        kXor = 6,
        kNand = 7,
        kNor = 8,
        kXnor = 9,
    };

    QVX_JobCalculation(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority);

    bool bIsDigital() const { return m_bDigital; }
    uint32_t dwGetOperation() const { return m_dwOperation; }
    // Ids outside this job's list are ignored.
    void vSetOperation(uint32_t dwOperation);
    bool bGetInvert(int i) const { return m_abInvert[i & 1]; }
    void vSetInvert(int i, bool bSet) { m_abInvert[i & 1] = bSet; }
    uint32_t dwGetDialogChannelMask() const { return m_dwDialogMask; }
    QString sGetResultName() const { return m_sResultName; }
    void vSetResultName(const QString& sName) { m_sResultName = sName; }
    int32_t lGetResultChId() const { return m_lResultChId; }
    // The fields the settings dialog edits in place.
    uint32_t* pdwOperation() { return &m_dwOperation; }
    bool* pbInvert() { return m_abInvert; }
    QString* psResultName() { return &m_sResultName; }
    using QVX_JobCalcSignal::bIsNewJob;
    // The sources, which the settings dialog edits in place.
    std::vector<QVX_Channel*>* pvpoSourceVector() { return &m_vpoSources; }
    // The add-to-displays flag while the job has not run yet, else null.
    bool* pbAddToDisplaysFlag() { return bIsNewJob() ? pbAddToDisplays() : nullptr; }
    const QVector<QPair<QString, uint32_t>>& roGetOperations() const { return m_voOperations; }
    // The result channel as the channel list holds it; null when none.
    QVX_FileChannel* poGetResultChannel() const;

    // The user deleted the result channel: the job has nothing left to
    // calculate (job lock taken on the GUI thread).
    void vRemoveResultChannel(const QString& sChannelName);
    int32_t vRemoveSourceChannel(QVX_Channel* poChannel) override;
    bool bPrepareStart() override;

    // "Operation", "DestChName", "ColorCh0", "DestChID0", "Invert0",
    // "Invert1", then the base keys.
    void vSaveSettings(QMap<QString, QVariant>& rmapSettings) const override;
    bool bLoadSettings(const QMap<QString, QVariant>& rmapSettings) override;

protected:
    // The first source's and the second source's file channels (null when
    // a source has no file data).
    virtual QVX_FileChannel* poSourceFile(int i) const = 0;
    // Source i, null when there is none.
    QVX_Channel* poSourceAt(int i) const
    {
        return i >= 0 && size_t(i) < m_vpoSources.size() ? m_vpoSources[size_t(i)] : nullptr;
    }
    // The result channel of the job, made when there is none.
    virtual QVX_FileChannel* poNewResult() const = 0;
    // What a run computed about its result channel from the sources.
    struct ResultShape
    {
        double dRate = 0.0;
        uint16_t wResolution = 0;
        uint32_t dwMaxRaw = 0;
        int lXAxis = 0;
        int64_t llSampleOffset = 0;
        int64_t llLen = 0;
        int64_t llTrigPos = 0;
        int64_t llPostTrigger = 0;
        double dMinValue = 0.0;
        double dMaxValue = 0.0;
        int32_t lRangeMin = 0;
        int32_t lRangeMax = 0;
        // Copied when set (the second source's own unit); not owned.
        const ChannelUnitScaling* poScaling = nullptr;
    };
    // The result channel linked to the storage, kept by id; made, named and
    // announced to the channel lists when there is none. A given shape is
    // on the channel before a new one is announced. The GUI thread reads a
    // shown channel's fields at any time, so on one already shown only the
    // fields that change are written.
    QVX_FileChannel* poEnsureResult(QVX_File* poStorage, const ResultShape* poShape = nullptr);
    static void vApplyShape(QVX_FileChannel* poResult, const ResultShape& roShape);
    // The first steps of a run (job lock held): two sources, the result file
    // made (rpoStorage), both sources' file channels (rpoA, rpoB) with
    // valid data and the area, fitting each other (fnFits), and their
    // files complete. Without file data of a source the result is shown
    // without data; a source whose data is not valid yet (or, bPending,
    // whose data is still coming in) leaves the result waiting for a later
    // run: both give 0 with rpoA null.
    uint32_t dwBeginRun(bool bPending, const std::function<bool(QVX_FileChannel*, QVX_FileChannel*)>& fnFits,
                        QVX_File*& rpoStorage, QVX_FileChannel*& rpoA, QVX_FileChannel*& rpoB);
    // The result's length: the first source's area, cut where the second
    // source, paired from its own start llStartB, ends (one log line).
    int64_t llResultLength(const QVX_FileChannel* poA, const QVX_FileChannel* poB, int64_t llStartB) const;
    // After the write of a block of llCount results (dwWrite its code): a
    // failed write, or then a stop request (kCancelledByUser), ends the run
    // with the result not valid; else rllWritten of llLen moves on and the
    // progress is shown when its percentage changed (rdwLastPercent).
    uint32_t dwBlockWritten(QVX_FileChannel* poResult, uint32_t dwWrite, int64_t llCount, int64_t llLen,
                            int64_t& rllWritten, uint32_t& rdwLastPercent);
    // The shared counter of both job kinds for their file names.
    static std::atomic<int32_t> s_lCounter;

    bool m_bDigital = false;
    bool m_abInvert[2] = {false, false};
    uint32_t m_dwOperation = kAdd;
    uint32_t m_dwDialogMask = 324;
    // Empty until named: the dialog names the result after the operation
    // and its inputs, a run without a name calls it "Calculate".
    QString m_sResultName;
    QVector<QPair<QString, uint32_t>> m_voOperations;
    int32_t m_lResultChId = -1;
};
