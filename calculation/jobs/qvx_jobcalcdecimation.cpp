// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalcdecimation.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <vector>

#include "settings/channelunitscaling.h"
#include "settings/qvx_avfileaichannel.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_iconcache.h"
#include "settings/qvx_settings.h"

// Thins signals out by keeping every n-th sample of the chosen area, without averaging or
// filtering the ones between. dwCalculateSignal hands two callbacks to the paired-group runner:
// one gives each result channel its length, rate and scaling, the other reads the sources of a
// group block by block and copies the picks into output buffers. The pick position and the fill
// level live across blocks, so block borders do not disturb the spacing. The factor is kept within
// its limits by its setter, which loading and template copying also use.
std::atomic<int32_t> QVX_JobCalcDecimation::s_lCounter{0};

namespace {
size_t nSampleBytes(int32_t lType)
{
    // Any other type counts as 8 bytes wide, so callers have to turn unknown formats away first,
    // as fnConsume does.
    return lType == QVXE_SAMPLES_INT16 ? 2 : lType == QVXE_SAMPLES_INT32 ? 4 : 8;
}

constexpr int64_t kProgressStep = 1024;

template <typename T>
void vPickEveryT(const char* pcIn, char* pcOut, int64_t llCount, int64_t llStep)
{
    // Fixed-size copies: one load and one store each, whatever the buffers'
    // declared types.
    const size_t nStride = size_t(llStep) * sizeof(T);
    for (int64_t i = 0; i < llCount; ++i, pcIn += nStride, pcOut += sizeof(T))
        std::memcpy(pcOut, pcIn, sizeof(T));
}

// Copies llCount samples of type lType, every llStep-th from pcIn on.
void vPickEvery(int32_t lType, const char* pcIn, char* pcOut, int64_t llCount, int64_t llStep)
{
    if (lType == QVXE_SAMPLES_INT16)
        vPickEveryT<int16_t>(pcIn, pcOut, llCount, llStep);
    else if (lType == QVXE_SAMPLES_INT32)
        vPickEveryT<int32_t>(pcIn, pcOut, llCount, llStep);
    else
        vPickEveryT<double>(pcIn, pcOut, llCount, llStep);
}
}  // namespace

void QVX_JobCalcDecimation::vSetSettingsDialog(SettingsDialog fnDialog)
{
    // The dialog is held per job class, not per job, so a later call replaces it for all
    // decimation jobs.
    rfnSettingsDialogOf<QVX_JobCalcDecimation>() = std::move(fnDialog);
}

QVX_JobCalcDecimation::QVX_JobCalcDecimation(const QString& sName, QVX_CalculationData* poCalcData,
                                             int32_t lJobId, int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
    vInitFileNames(QStringLiteral("qvx_decimation_"), s_lCounter);
}

QString QVX_JobCalcDecimation::sGetName() const
{
    return QCoreApplication::translate("QVX_JobCalcSignal", "Decimation");
}

QString QVX_JobCalcDecimation::sGetShortName() const
{
    return QStringLiteral("Decimation");
}

QIcon QVX_JobCalcDecimation::oGetIcon() const
{
    return QVX_IconCache::oIcon(QStringLiteral(":/resources/images/toolcalcdecimation.png"));
}

QVX_CalcJob* QVX_JobCalcDecimation::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcDecimation(sGetJobName(), nullptr, lJobId, 0);
}

QVX_Job* QVX_JobCalcDecimation::poDuplicate() const
{
    return poDuplicatePaired(this);
}

void QVX_JobCalcDecimation::vSetDecimationFactor(int32_t lFactor)
{
    // Values out of range are clamped silently; a caller that wants to report this has to compare
    // afterwards, as bLoadSettings does.
    m_lFactor = std::min(kMaxFactor, std::max(kMinFactor, lFactor));
}

bool QVX_JobCalcDecimation::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    return bRunRegisteredDialog(this, poGroup);
}

void QVX_JobCalcDecimation::vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount)
{
    auto* poOther = qobject_cast<QVX_JobCalcDecimation*>(poTemplate);
    // The cast yields null for a template of another job kind, and this job then keeps its
    // settings.
    if (!poOther || poOther == this)
        return;
    vCopySignalSettings(poOther, lIndex, lCount);
    vSetDecimationFactor(poOther->m_lFactor);
}

bool QVX_JobCalcDecimation::bPrepareStart()
{
    return bPreparePairedStart();
}

uint32_t QVX_JobCalcDecimation::dwCalculateSignal()
{
    RunJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return kCancelledByUser;
    // A factor below 1 would never advance the pick position.
    const int64_t n = std::min(kMaxFactor, std::max(1, m_lFactor));
    auto fnSetup = [n](ComputedSource& roEntry) {
        QVX_FileChannel* poFile = roEntry.poFile;
        QVX_FileAIChannel* poResult = roEntry.poResult;
        // Both ends of the area belong to it, and the first sample is always picked: samples 0 to
        // 9 with n = 4 give 9 / 4 + 1 = 3 results, from 0, 4 and 8.
        poResult->vSetLen((roEntry.llLast - roEntry.llFirst) / n + 1);
        poResult->vSetSampleRate(poFile->dGetSampleRate(true) / double(n));
        vTakeValueRange(poFile, poResult);
        poResult->vSetResolution(poFile->wGetResolution());
        poResult->vSetMaxRawValue(poFile->dwGetMaxRawValue(true));
        poResult->vSetXAxisType(poFile->lGetXAxisType());
        poResult->vSetYUnit(poFile->sGetYUnit());
        vPlaceAreaTrigger(poFile, poResult, roEntry.llFirst, roEntry.llLast, n);
        // The offset is cleared first so that an earlier one does not enter the difference taken
        // in the next step, which lines up the two time axes at index 0.
        poResult->vSetXOffset(0.0);
        poResult->vSetXOffset(poFile->dGetSampleTime(0) - poResult->dGetSampleTime(0));
        *poResult->poGetUnitScaling() = *roEntry.poSource->poGetUnitScaling();
    };
    auto fnGroup = [&](const std::vector<ComputedSource*>& rvGroup, const GroupArea& roArea) -> uint32_t {
        const uint32_t dwBlock = roArea.dwBlock;
        const size_t m = rvGroup.size();
        const int64_t llTotal = roArea.llTotal;
        // Room for the widest sample format; the blocks' own format is
        // copied unchanged.
        std::vector<std::vector<char>> vvcOut;
        PendingResults oPending;
        if (!bAllocResultBuffers(m, size_t(dwBlock) * 8, vvcOut, oPending.vpvOut))
            return 0x11000011;
        QStringList lsNames;
        for (ComputedSource* po : rvGroup)
            lsNames << po->poResult->sGetName();
        int64_t llPick = 0;  // within the current block
        auto fnConsume = [&](int32_t lType, const std::vector<const void*>& vpvData, int64_t, int64_t llCount) {
            if (lType != QVXE_SAMPLES_INT16 && lType != QVXE_SAMPLES_INT32 && lType != QVXE_SAMPLES_DOUBLE)
                return QVX_DataAccessInterface::kErrNoEngine;
            // A change of format inside one file: what is collected goes out
            // first.
            if (const uint32_t dwErr = dwTakeSampleType(roArea, oPending, lType))
                return dwErr;
            // The byte offset into the output relies on all collected samples having one format,
            // so this comes after the format change has been dealt with.
            const size_t nBytes = nSampleBytes(lType);
            while (llPick < llCount)
            {
                // As many picks as this data block holds, the output block
                // has room for and reach the next progress step (every 1024
                // results), one strided copy per channel.
                const int64_t llToStep = kProgressStep - (oPending.llWritten + oPending.llFill) % kProgressStep;
                // The middle term rounds up, as a pick at the start of an incomplete stride still
                // counts. With 10 samples, llPick = 1 and n = 4 it is (9 + 3) / 4 = 3: samples 1,
                // 5 and 9.
                const int64_t llTake = std::min<int64_t>(
                    {int64_t(dwBlock) - oPending.llFill, (llCount - llPick + n - 1) / n, llToStep});
                for (size_t j = 0; j < m; ++j)
                {
                    char* pcOut = vvcOut[j].data() + size_t(oPending.llFill) * nBytes;
                    // A source without data in this block yields zeros, which keeps the channels
                    // of the group at the same fill level.
                    if (vpvData[j])
                        vPickEvery(lType, static_cast<const char*>(vpvData[j]) + size_t(llPick) * nBytes, pcOut,
                                   llTake, n);
                    else
                        std::memset(pcOut, 0, size_t(llTake) * nBytes);
                }
                oPending.llFill += llTake;
                llPick += llTake * n;
                // Progress is counted in source samples: 2048 results at factor 10 stand for
                // 20480, which is 20 percent of 102400. Because llTake stops at each step,
                // multiples of 1024 are met exactly.
                const int64_t llDone = oPending.llWritten + oPending.llFill;
                if (llDone % kProgressStep == 0)
                    for (const QString& sName : lsNames)
                        Q_EMIT sigSetChCalcProgress(sName,
                                                    uint32_t(std::min<int64_t>(100, llDone * n * 100 / llTotal)));
                // The flush has to empty the buffers, because with a full block llTake would be 0
                // and the loop would not advance.
                if (oPending.llFill == int64_t(dwBlock))
                    if (const uint32_t dwErr = dwFlushResults(roArea, oPending))
                        return dwErr;
            }
            // Carries the overshoot into the next block. After picks 1, 5 and 9 of 10 samples
            // llPick is 13, so the next block starts at its sample 3, still four after the last
            // pick.
            llPick -= llCount;
            return 0u;
        };
        if (const uint32_t dwErr = dwReadArea(roArea.vpoFiles, roArea.llFirst, roArea.llLast, fnConsume))
            return dwErr;
        // Writes the last, partly filled block.
        return dwFlushResults(roArea, oPending);
    };
    return dwRunPairedGroups(QStringLiteral("Decimation_"), OwnName::kSingleJob, fnSetup, fnGroup);
}

void QVX_JobCalcDecimation::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    vSavePairedResults(rmapSettings);
    rmapSettings.insert(QStringLiteral("DecimationFactor"), m_lFactor);
    QVX_CalcJob::vSaveSettings(rmapSettings);
}

bool QVX_JobCalcDecimation::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    // The base settings come first; if they fail, neither the result channels nor the factor are
    // touched.
    if (!QVX_CalcJob::bLoadSettings(rmapSettings))
        return false;
    QVX_File* poResult = poLoadedStorage();
    const QString sBase = sGetDestChBaseName();
    vLoadPairedResults(rmapSettings, poResult, [&sBase](const QVX_Channel* poSource) {
        return sBase.isEmpty() ? QStringLiteral("Decimation__") + poSource->sGetName() : sBase;
    });
    const QString sKey = QStringLiteral("DecimationFactor");
    // Settings without the key leave the current factor as it is.
    if (rmapSettings.contains(sKey))
    {
        const int32_t lLoaded = rmapSettings.value(sKey).toInt();
        vSetDecimationFactor(lLoaded);
        // A difference means that the setter clamped the stored value; loading still succeeds,
        // with the adjusted factor.
        if (lLoaded != m_lFactor)
            qWarning("%s: stored factor %d outside %d..%d, using %d", qUtf8Printable(sGetShortName()), lLoaded,
                     kMinFactor, kMaxFactor, m_lFactor);
    }
    return true;
}

int64_t QVX_JobCalcDecimation::llGetResultSize() const
{
    return 2 * llAreaSamples();
}
