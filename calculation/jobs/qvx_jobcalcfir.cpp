// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcfir.h"

#include <QColor>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <memory>

#include "settings/channelunitscaling.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_iconcache.h"
#include "settings/qvx_settings.h"

// Convolves each source channel with a set of FIR coefficients and writes the output to a result
// channel paired with that source. Settings arrive from the dialog, from a template job through
// vSetupResultChannels or from a stored map through bLoadSettings, and dwCalculateSignal then uses
// them under the job lock. A run prepares the result channels, optionally scales the coefficients,
// then reads, filters and stores the sources group by group. Pairing, reading and result storage
// come from shared helpers, into which this code hooks its own lambdas.
std::atomic<int32_t> QVX_JobCalcFIR::s_lCounter{0};

void QVX_JobCalcFIR::vSetSettingsDialog(SettingsDialog fnDialog)
{
    // The template argument picks the slot of this job class, and a later call replaces the dialog
    // set before.
    rfnSettingsDialogOf<QVX_JobCalcFIR>() = std::move(fnDialog);
}

QVX_JobCalcFIR::QVX_JobCalcFIR(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
    vInitFileNames(QStringLiteral("qvx_fir_"), s_lCounter);
    slSetCalcArea(kAreaAll);
}

QString QVX_JobCalcFIR::sGetName() const
{
    return tr("FIR Filter");
}

QString QVX_JobCalcFIR::sGetShortName() const
{
    return QStringLiteral("FIR Filter");
}

QIcon QVX_JobCalcFIR::oGetIcon() const
{
    return QVX_IconCache::oIcon(QStringLiteral(":/resources/images/toolcalcfir.png"));
}

QVX_CalcJob* QVX_JobCalcFIR::poCreateNew(int32_t lJobId) const
{
    // Only the job name is carried over. The new job has no calculation data and priority 0, and
    // its filter settings are the defaults until vSetupResultChannels or bLoadSettings fills them.
    return new QVX_JobCalcFIR(sGetJobName(), nullptr, lJobId, 0);
}

QVX_Job* QVX_JobCalcFIR::poDuplicate() const
{
    return poDuplicatePaired(this);
}

// Both the run and bLoadSettings build default result names from this prefix, so a changed string
// also changes the names expected for stored results. An unlisted filter type falls back to the
// plain prefix.
QString QVX_JobCalcFIR::sDefaultBaseName(int32_t lFilterType)
{
    switch (lFilterType)
    {
        case FIR_LOWPASS:
            return QStringLiteral("FIR_LP");
        case FIR_HIGHPASS:
            return QStringLiteral("FIR_HP");
        case FIR_BANDPASS:
            return QStringLiteral("FIR_BP");
        case FIR_BANDSTOP:
            return QStringLiteral("FIR_BS");
        case FIR_USERDEFINED:
            return QStringLiteral("FIR_CUS");
        default:
            return QStringLiteral("FIR");
    }
}

double QVX_JobCalcFIR::dDelaySeconds(uint32_t dwOrder, double dSampleRate)
{
    // Order + 1 symmetric taps delay by Order / 2 samples.
    return dSampleRate > 0.0 ? double(dwOrder) / (2.0 * dSampleRate) : 0.0;
}

bool QVX_JobCalcFIR::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    return bRunRegisteredDialog(this, poGroup);
}

void QVX_JobCalcFIR::vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount)
{
    auto* poOther = qobject_cast<QVX_JobCalcFIR*>(poTemplate);
    // The cast yields null for a null template as well as for a job of another type, and both
    // leave the settings as they are.
    if (!poOther || poOther == this)
        return;
    vCopySignalSettings(poOther, lIndex, lCount);
    m_dwOrder = poOther->m_dwOrder;
    m_dCutOffLow = poOther->m_dCutOffLow;
    m_dCutOffHigh = poOther->m_dCutOffHigh;
    // A copy of the template's record, assigned: this record keeps which of
    // its sets the filter reads.
    const QVX_FIRCoefficients oCopy(poOther->m_oCoefficients);
    m_oCoefficients = oCopy;
    m_lWindow = poOther->m_lWindow;
    m_lFilterType = poOther->m_lFilterType;
    m_bDelayCorrection = poOther->m_bDelayCorrection;
    m_bGainCorrection = poOther->m_bGainCorrection;
}

bool QVX_JobCalcFIR::bPrepareStart()
{
    return bPreparePairedStart();
}

uint32_t QVX_JobCalcFIR::dwCalculateSignal()
{
    // Held until the method returns, so the settings read below cannot be changed meanwhile by
    // code that takes the same lock.
    RunJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return kCancelledByUser;
    auto fnSetup = [this](ComputedSource& roEntry) {
        QVX_FileChannel* poFile = roEntry.poFile;
        QVX_FileAIChannel* poResult = roEntry.poResult;
        // Both ends of the area belong to it: samples 100 to 199 make a length of 100.
        poResult->vSetLen(roEntry.llLast - roEntry.llFirst + 1);
        poResult->vSetSampleRate(poFile->dGetSampleRate(true));
        vTakeValueRange(poFile, poResult);
        poResult->vSetResolution(poFile->wGetResolution());
        poResult->vSetMaxRawValue(poFile->dwGetMaxRawValue(true));
        poResult->vSetUserOffset(poFile->lGetUserOffset());
        poResult->vSetXAxisType(poFile->lGetXAxisType());
        poResult->vSetYUnit(poFile->sGetYUnit());
        vPlaceAreaTrigger(poFile, poResult, roEntry.llFirst, roEntry.llLast, 1);
        // The result's first sample is drawn where the source's area starts;
        // the delay correction then moves it (a rerun finds the last shift).
        poResult->vSetTimeShift(0.0);
        // The old offset has to be cleared before the result's own start time is measured below,
        // or a rerun would measure a start that already contains it. With a source area starting
        // at 2.0 s and an own start of 0.0 s the new offset is 2.0 s.
        poResult->vSetXOffset(0.0);
        const double dSourceStart = poFile->dGetSampleTime(roEntry.llFirst);
        const double dOwnStart = poResult->dGetSampleTime(0);
        // A time of -1.0 on either side counts as no time, and the offset then stays 0.
        if (dSourceStart != -1.0 && dOwnStart != -1.0)
            poResult->vSetXOffset(dSourceStart - dOwnStart);
        *poResult->poGetUnitScaling() = *roEntry.poSource->poGetUnitScaling();
        // Set last because the start times above must be measured without a shift.
        poResult->vSetTimeShift(m_bDelayCorrection ? dDelaySeconds(m_dwOrder, poFile->dGetSampleRate(true)) : 0.0);
    };
    QVX_File* poResult = nullptr;
    std::vector<ComputedSource> voComputed;
    std::vector<QVX_Channel*> vpoAnnounce;
    if (const uint32_t dwErr = dwBeginPairedRun(sDefaultBaseName(m_lFilterType), OwnName::kSingleJob, fnSetup,
                                                poResult, voComputed, vpoAnnounce))
        return dwErr;
    if (voComputed.empty())
    {
        // Only card inputs without data yet: their result channels are
        // shown now and filled by a later run.
        vAnnounce(vpoAnnounce);
        vSetNewJob(false);
        return 0;
    }

    // Scales the coefficients so that they sum to 1, which gives a constant input unit gain: 0.5,
    // 1, 0.5 sums to 2 and becomes 0.25, 0.5, 0.25. A sum near zero, as a filter blocking constant
    // input has, would blow the coefficients up, so those stay unscaled. The job's own set is
    // changed, so later runs and vSaveSettings see the scaled values.
    if (m_bGainCorrection && m_oCoefficients.dwGetCount() > 0)
    {
        const double dSum = m_oCoefficients.dGetSum();
        if (std::fabs(dSum) < kMinGainSum)
            qInfo("%s: the coefficients sum to %g, gain correction left out", qUtf8Printable(sGetJobName()), dSum);
        else if (dSum != 1.0)
            m_oCoefficients.vDivideBy(dSum);
    }
    // Copied after the gain correction, so the filters below work with the scaled values.
    std::vector<double> vdCoefficients(m_oCoefficients.dwGetCount());
    for (uint32_t i = 0; i < m_oCoefficients.dwGetCount(); ++i)
        vdCoefficients[i] = *m_oCoefficients.pdGetCoefficient(i);

    auto fnGroup = [&](const std::vector<ComputedSource*>& rvGroup, const GroupArea& roArea) -> uint32_t {
        // A group's sources share one data file, whose value its result
        // file takes over.
        roArea.poStorage->vSetInfoValue(rvGroup.front()->poFile->poGetFile()->dwGetInfoValue());
        const uint32_t dwBlock = roArea.dwBlock;
        const size_t m = rvGroup.size();
        const int64_t llTotal = roArea.llTotal;
        // Each source needs its own history, and it must outlive the single read blocks: the first
        // outputs of a block depend on the last inputs of the block before. Created inside
        // fnConsume, the filter would start anew at every block border.
        std::vector<QVX_FIRHistory> voHistories(m, QVX_FIRHistory(vdCoefficients));
        // One result-file block per source, in the widest sample type.
        std::vector<std::vector<int32_t>> vvlOut;
        PendingResults oPending;
        if (!bAllocResultBuffers(m, dwBlock, vvlOut, oPending.vpvOut))
            return 0x11000011;
        auto fnProgress = [&](int64_t llBefore, int64_t llAfter) {
            // Progress at every 1024th output sample passed.
            if ((llBefore >> 10) != (llAfter >> 10))
                for (ComputedSource* po : rvGroup)
                    Q_EMIT sigSetChCalcProgress(po->poResult->sGetName(), uint32_t(llAfter * 100 / llTotal));
        };
        // Receives the data block by block as dwReadArea delivers it. A nonzero return is an error
        // code. The sample type is registered with the pending results before anything is filtered
        // into them.
        auto fnConsume = [&](int32_t lType, const std::vector<const void*>& vpvData, int64_t, int64_t llCount) {
            if (lType != QVXE_SAMPLES_INT16 && lType != QVXE_SAMPLES_INT32)
                return kErrInvalidSources;
            if (const uint32_t dwErr = dwTakeSampleType(roArea, oPending, lType))
                return dwErr;
            // Input is taken at llDone in the block just read, output goes to llFill in the block
            // being built. The two offsets are separate because read blocks and result blocks need
            // not end together. All sources advance by the same llTake, so one fill count serves
            // the whole group.
            auto fnRun = [&](int64_t llDone, int64_t llTake) {
                for (size_t j = 0; j < m; ++j)
                {
                    if (!vpvData[j])
                        return kErrInvalidSources;
                    // The output buffer is declared as 32-bit but holds packed 16-bit samples in
                    // this case. The cast must come before llFill is added, since llFill counts
                    // samples: sample 100 lies at byte 200 here and at byte 400 in the 32-bit
                    // case.
                    if (lType == QVXE_SAMPLES_INT16)
                        voHistories[j].vFilter(static_cast<const int16_t*>(vpvData[j]) + llDone, llTake,
                                               reinterpret_cast<int16_t*>(vvlOut[j].data()) + oPending.llFill);
                    else
                        voHistories[j].vFilter(static_cast<const int32_t*>(vpvData[j]) + llDone, llTake,
                                               vvlOut[j].data() + oPending.llFill);
                }
                return 0u;
            };
            return dwFillResults(roArea, oPending, llCount, fnRun, fnProgress);
        };
        if (const uint32_t dwErr = dwReadArea(roArea.vpoFiles, roArea.llFirst, roArea.llLast, fnConsume))
            return dwErr;
        // Reached only after the whole area was read without error; it handles the last block,
        // which may be only partly filled.
        return dwFlushResults(roArea, oPending);
    };
    // An error in any group leaves before vEndComputedRun, so the run is not concluded as a
    // finished one.
    if (const uint32_t dwErr = dwComputeGroups(poResult, voComputed, fnGroup))
        return dwErr;

    vEndComputedRun(voComputed, vpoAnnounce);
    return 0;
}

void QVX_JobCalcFIR::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    vSavePairedResults(rmapSettings);
    rmapSettings.insert(QStringLiteral("Window"), m_lWindow);
    rmapSettings.insert(QStringLiteral("CutOffFrequencyLow"), m_dCutOffLow);
    rmapSettings.insert(QStringLiteral("CutOffFrequencyHigh"), m_dCutOffHigh);
    rmapSettings.insert(QStringLiteral("Order"), m_dwOrder);
    rmapSettings.insert(QStringLiteral("FilterType"), m_lFilterType);
    rmapSettings.insert(QStringLiteral("DelayCorrection"), m_bDelayCorrection);
    rmapSettings.insert(QStringLiteral("GainCorrection"), m_bGainCorrection);
    // One key per tap, numbered from 0: order 2 has Coeff0 to Coeff2. Loading sizes the set from
    // "Order", so the two belong together.
    for (uint32_t i = 0; i < m_oCoefficients.dwGetCount(); ++i)
        rmapSettings.insert(QStringLiteral("Coeff%1").arg(i), *m_oCoefficients.pdGetCoefficient(i));
    QVX_JobCalcSignal::vSaveSettings(rmapSettings);
}

bool QVX_JobCalcFIR::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    // The common settings come first; when they fail, no filter setting has been touched.
    if (!QVX_JobCalcSignal::bLoadSettings(rmapSettings))
        return false;
    auto fnHas = [&rmapSettings](const char* pszKey) { return rmapSettings.contains(QLatin1String(pszKey)); };
    // Absent filter keys keep the values the job has.
    if (fnHas("Window"))
        m_lWindow = rmapSettings.value(QStringLiteral("Window")).toInt();
    if (fnHas("CutOffFrequencyLow"))
        m_dCutOffLow = rmapSettings.value(QStringLiteral("CutOffFrequencyLow")).toDouble();
    if (fnHas("CutOffFrequencyHigh"))
        m_dCutOffHigh = rmapSettings.value(QStringLiteral("CutOffFrequencyHigh")).toDouble();
    if (fnHas("FilterType"))
        m_lFilterType = rmapSettings.value(QStringLiteral("FilterType")).toInt();
    // Unlike the filter keys above, an absent correction flag switches the correction off instead
    // of keeping the job's value.
    m_bDelayCorrection = rmapSettings.value(QStringLiteral("DelayCorrection"), false).toBool();
    m_bGainCorrection = rmapSettings.value(QStringLiteral("GainCorrection"), false).toBool();
    if (fnHas("Order"))
    {
        // A stored order sizes the coefficient set: one beyond what the
        // design dialog can make (or not a number) is refused.
        bool bOk = false;
        const qulonglong qwOrder = rmapSettings.value(QStringLiteral("Order")).toULongLong(&bOk);
        // Compared in 64 bits before narrowing: 4294967297 would otherwise turn into order 1 and
        // pass.
        if (bOk && qwOrder <= kMaxOrder)
            m_dwOrder = uint32_t(qwOrder);
        else
            qWarning("%s: stored order %s refused (at most %u), keeping %u", qUtf8Printable(sGetShortName()),
                     qUtf8Printable(rmapSettings.value(QStringLiteral("Order")).toString()), kMaxOrder, m_dwOrder);
    }
    // An order of n has n + 1 taps. This also runs when the order was absent or refused, so the
    // set always fits m_dwOrder before the stored values go in.
    m_oCoefficients.vSetCount(m_dwOrder + 1);
    for (uint32_t i = 0; i < m_oCoefficients.dwGetCount(); ++i)
    {
        const QString sKey = QStringLiteral("Coeff%1").arg(i);
        if (rmapSettings.contains(sKey))
            m_oCoefficients.vSetCoefficient(i, rmapSettings.value(sKey).toDouble());
    }
    QVX_File* poResult = poLoadedStorage();
    const QString sBase = sGetDestChBaseName();
    // Supplies the default name for a source's result, such as FIR_LP_ followed by the source name
    // when no base name is set. It depends on the filter type, which therefore has to be loaded by
    // now.
    vLoadPairedResults(rmapSettings, poResult, [&sBase, this](const QVX_Channel* poSource) {
        return QStringLiteral("%1_%2").arg(sBase.isEmpty() ? sDefaultBaseName(m_lFilterType) : sBase,
                                           poSource->sGetName());
    });
    // Has to follow the pairing above, which settles the result channels. Loading a job thus
    // leaves no request to add them to displays.
    for (QVX_FileChannel* poChannel : vpoGetResultChannels())
        poChannel->vSetAddToDisplaysRequest(false);
    return true;
}

int64_t QVX_JobCalcFIR::llGetResultSize() const
{
    // The result keeps 16-bit samples for 16-bit sources.
    return 2 * llAreaSamples();
}
