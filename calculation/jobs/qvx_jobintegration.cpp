// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobintegration.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <vector>

#include "settings/channelunitscaling.h"
#include "settings/qvx_avfileaichannel.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_iconcache.h"
#include "settings/qvx_settings.h"

// Turns each source's samples into a running sum and stores it as a result channel of 64-bit
// floats, with a custom unit that can show the sums as an integral. dwCalculateSignal holds the
// job lock and passes two lambdas to dwRunPairedGroups: one configures a result channel from its
// source, the other reads the area block by block and writes the sums. The samples are never
// scaled here; only the unit scaling of the result carries the sample period. The remaining
// methods create, copy, save and load the job, and m_bSumOnly is the one setting they add.
std::atomic<int32_t> QVX_JobIntegration::s_lCounter{0};

namespace {
// Sum of the source's raw samples of one type, running on from rdSum.
template <typename T>
void vAccumulate(const void* pvData, int64_t llCount, double& rdSum, double* pdOut)
{
    // The total is kept in a local and written back once after the loop, so the next block
    // continues where this one stopped. With rdSum 10 and samples 3, -1, 4 the outputs are 13, 12,
    // 16 and rdSum ends at 16.
    const T* p = static_cast<const T*>(pvData);
    double dSum = rdSum;
    for (int64_t i = 0; i < llCount; ++i)
    {
        dSum += double(p[i]);
        pdOut[i] = dSum;
    }
    rdSum = dSum;
}
}  // namespace

void QVX_JobIntegration::vSetSettingsDialog(SettingsDialog fnDialog)
{
    rfnSettingsDialogOf<QVX_JobIntegration>() = std::move(fnDialog);
}

QVX_JobIntegration::QVX_JobIntegration(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                       int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
    vInitFileNames(QStringLiteral("qvx_integration_"), s_lCounter);
}

QString QVX_JobIntegration::sGetName() const
{
    // The translation context is named explicitly as QVX_JobCalcSignal; tr() would look the text
    // up under this class instead.
    return QCoreApplication::translate("QVX_JobCalcSignal", "Integration");
}

QString QVX_JobIntegration::sGetShortName() const
{
    return QStringLiteral("Integration");
}

QIcon QVX_JobIntegration::oGetIcon() const
{
    return QVX_IconCache::oIcon(QStringLiteral(":/resources/images/toolcalcintegration.png"));
}

QVX_CalcJob* QVX_JobIntegration::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobIntegration(sGetJobName(), nullptr, lJobId, 0);
}

QVX_Job* QVX_JobIntegration::poDuplicate() const
{
    return poDuplicatePaired(this);
}

bool QVX_JobIntegration::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    return bRunRegisteredDialog(this, poGroup);
}

void QVX_JobIntegration::vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount)
{
    // A null template, one of another job type, or the job itself leaves every setting as it is.
    auto* poOther = qobject_cast<QVX_JobIntegration*>(poTemplate);
    if (!poOther || poOther == this)
        return;
    vCopySignalSettings(poOther, lIndex, lCount);
    m_bSumOnly = poOther->m_bSumOnly;
}

bool QVX_JobIntegration::bPrepareStart()
{
    return bPreparePairedStart();
}

uint32_t QVX_JobIntegration::dwCalculateSignal()
{
    // The lock lasts until the function returns, so it also covers the whole paired run started at
    // the end.
    RunJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return kCancelledByUser;
    // The custom unit of every result follows the first computed source's
    // sample period.
    double dFirstRate = 0.0;
    auto fnSetup = [this, &dFirstRate](ComputedSource& roEntry) {
        QVX_FileChannel* poFile = roEntry.poFile;
        QVX_FileAIChannel* poResult = roEntry.poResult;
        // Both ends of the area belong to it: samples 100 to 199 give a length of 100.
        poResult->vSetLen(roEntry.llLast - roEntry.llFirst + 1);
        poResult->vSetSampleRate(poFile->dGetSampleRate(true));
        vTakeValueRange(poFile, poResult);
        // Matches the double samples that the group step declares in oPending.lType.
        poResult->vSetResolution(64);
        poResult->vSetMaxRawValue(poFile->dwGetMaxRawValue(true));
        // Taken from the first source with a positive rate and then kept, so later sources with
        // another rate still get this period in their custom unit.
        if (dFirstRate <= 0.0)
            dFirstRate = poFile->dGetSampleRate(true);
        ChannelUnitScaling* poScaling = poResult->poGetUnitScaling();
        const double dPeriod = dFirstRate > 0.0 ? 1.0 / dFirstRate : 0.0;
        // 1000 in the base scale corresponds to one sample period in the custom scale, and the
        // negative side mirrors it. At 1 MS/s, 1000 reads as 0.000001.
        poScaling->dAmplMaxBase = 1000.0;
        poScaling->dAmplMaxCustom = dPeriod;
        poScaling->dAmplMinBase = -1000.0;
        poScaling->dAmplMinCustom = -dPeriod;
        const QString sUnit = poFile->sGetYUnit().isEmpty() ? QStringLiteral("V") : poFile->sGetYUnit();
        // The unit gains a trailing "s" for the multiplication by time: "V" becomes "Vs" and "A"
        // becomes "As".
        poScaling->sUnit = sUnit + QLatin1Char('s');
        // The scaling is filled in either way; with the plain sum both flags are off, so the
        // custom unit is not marked valid.
        poScaling->bUnitValid = !m_bSumOnly;
        poScaling->bUserDefined = !m_bSumOnly;
        // Trigger and offset as the source's, moved to the area.
        vPlaceAreaTrigger(poFile, poResult, roEntry.llFirst, roEntry.llLast, 1);
    };
    auto fnGroup = [&](const std::vector<ComputedSource*>& rvGroup, const GroupArea& roArea) -> uint32_t {
        const uint32_t dwBlock = roArea.dwBlock;
        const size_t m = rvGroup.size();
        const int64_t llTotal = roArea.llTotal;
        std::vector<std::vector<double>> vvdOut;
        PendingResults oPending;
        oPending.lType = QVXE_SAMPLES_DOUBLE;
        if (!bAllocResultBuffers(m, dwBlock, vvdOut, oPending.vpvOut))
            return 0x11000011;
        // One running sum per source, declared outside the block callback so that it survives from
        // block to block. Moving it inside would restart the sum at every block.
        std::vector<double> vdSum(m, 0.0);
        auto fnProgress = [&](int64_t llBefore, int64_t llAfter) {
            // Progress at every 1024 samples done.
            if (llAfter / 1024 > llBefore / 1024)
            {
                // The mark is rounded down to a multiple of 1024. Going from 1000 to 2100 samples
                // reports 2048, which is 50 percent of a total of 4096.
                const int64_t llMark = (llAfter / 1024) * 1024;
                for (ComputedSource* po : rvGroup)
                    Q_EMIT sigSetChCalcProgress(po->poResult->sGetName(), uint32_t(llMark * 100 / llTotal));
            }
        };
        auto fnConsume = [&](int32_t lType, const std::vector<const void*>& vpvData, int64_t, int64_t llCount) {
            // llDone offsets the input block and oPending.llFill the output buffer; the two are
            // separate because a block read need not line up with a block written.
            auto fnRun = [&](int64_t llDone, int64_t llTake) {
                for (size_t j = 0; j < m; ++j)
                {
                    double* pdOut = vvdOut[j].data() + oPending.llFill;
                    const void* pv = vpvData[j];
                    // Without data for this source the output holds its last sum, so all channels
                    // of the group still advance by the same number of samples. An unknown sample
                    // type is handled the same way below.
                    if (!pv)
                    {
                        for (int64_t i = 0; i < llTake; ++i)
                            pdOut[i] = vdSum[j];
                        continue;
                    }
                    if (lType == QVXE_SAMPLES_INT16)
                        vAccumulate<int16_t>(static_cast<const int16_t*>(pv) + llDone, llTake, vdSum[j], pdOut);
                    else if (lType == QVXE_SAMPLES_INT32)
                        vAccumulate<int32_t>(static_cast<const int32_t*>(pv) + llDone, llTake, vdSum[j], pdOut);
                    else if (lType == QVXE_SAMPLES_DOUBLE)
                        vAccumulate<double>(static_cast<const double*>(pv) + llDone, llTake, vdSum[j], pdOut);
                    else
                        for (int64_t i = 0; i < llTake; ++i)
                            pdOut[i] = vdSum[j];
                }
                return 0u;
            };
            return dwFillResults(roArea, oPending, llCount, fnRun, fnProgress);
        };
        if (const uint32_t dwErr = dwReadArea(roArea.vpoFiles, roArea.llFirst, roArea.llLast, fnConsume))
            return dwErr;
        // Reached only when the whole area was read without an error.
        return dwFlushResults(roArea, oPending);
    };
    return dwRunPairedGroups(QStringLiteral("Integration"), OwnName::kNever, fnSetup, fnGroup,
                             [this](QVX_FileAIChannel* poResult) { Q_EMIT sigSetCustomUnit(poResult); });
}

void QVX_JobIntegration::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    vSavePairedResults(rmapSettings);
    rmapSettings.insert(QStringLiteral("SumOnly"), m_bSumOnly);
    // The storage choices are not stored: a loaded job keeps their defaults.
    QVX_CalcJob::vSaveSettings(rmapSettings);
}

bool QVX_JobIntegration::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    // The common keys come first, since the base name and storage read below depend on them; if
    // they fail, m_bSumOnly stays untouched.
    if (!QVX_CalcJob::bLoadSettings(rmapSettings))
        return false;
    m_bSumOnly = rmapSettings.value(QStringLiteral("SumOnly"), false).toBool();
    QVX_File* poResult = poLoadedStorage();
    const QString sBase = sGetDestChBaseName();
    vLoadPairedResults(rmapSettings, poResult, [&sBase](const QVX_Channel* poSource) {
        return sBase.isEmpty() ? QStringLiteral("Integration_") + poSource->sGetName() : sBase;
    });
    return true;
}

int64_t QVX_JobIntegration::llGetResultSize() const
{
    return 2 * llAreaSamples();
}
