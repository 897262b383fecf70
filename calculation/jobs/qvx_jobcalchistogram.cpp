// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobcalchistogram.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "calculation/jobs/calchistogramtally.h"

#include "settings/channelunitscaling.h"
#include "settings/qvx_avfileaichannel.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_iconcache.h"
#include "settings/qvx_settings.h"

// Counts how often each raw code occurs in the area and writes the counts as one double channel
// per source. A run sets up a result channel and a zeroed table per source, tallies the sources
// one after another, and then writes all tables together block by block. Tables, computed sources
// and result channels share the index k, so their order must not change during a run. Saving and
// loading keep the source-to-result pairing, and loading restores the axis kind and count scaling.
std::atomic<int32_t> QVX_JobCalcHistogram::s_lCounter{0};

namespace {
// Set on the result channels, on their placeholders and again after loading; a channel without it
// would not be marked as a histogram.
constexpr int32_t kHistogramAxis = 2;

// The unit record of a count channel: identity conversions, no names.
void vSetCountScaling(QVX_FileAIChannel* poChannel)
{
    ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling();
    poScaling->bUserDefined = true;
    poScaling->bTimeUnitValid = true;
    // Base and custom limits are equal in pairs, which is what makes the conversion an identity.
    // Changing one side alone would rescale the displayed counts.
    poScaling->dTimeMaxBase = 1.0;
    poScaling->dTimeMaxCustom = 1.0;
    poScaling->dTimeMinBase = -1.0;
    poScaling->dTimeMinCustom = -1.0;
    poScaling->bUnitValid = true;
    poScaling->dAmplMaxBase = 10.0;
    poScaling->dAmplMaxCustom = 10.0;
    poScaling->dAmplMinBase = -10.0;
    poScaling->dAmplMinCustom = -10.0;
    poScaling->sTimeUnit.clear();
    poScaling->sUnit.clear();
}
}  // namespace

void QVX_JobCalcHistogram::vSetSettingsDialog(SettingsDialog fnDialog)
{
    // The dialog is kept per job class, so registering one here replaces that of histogram jobs
    // only; bExecSettingsDialog runs it.
    rfnSettingsDialogOf<QVX_JobCalcHistogram>() = std::move(fnDialog);
}

QVX_JobCalcHistogram::QVX_JobCalcHistogram(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                           int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
    // Every histogram job passes the same static counter with this prefix; it is atomic because it
    // is shared between all instances.
    vInitFileNames(QStringLiteral("qvx_histogram_"), s_lCounter);
}

QString QVX_JobCalcHistogram::sGetName() const
{
    return tr("Histogram");
}

QString QVX_JobCalcHistogram::sGetShortName() const
{
    return QStringLiteral("Histogram");
}

QIcon QVX_JobCalcHistogram::oGetIcon() const
{
    return QVX_IconCache::oIcon(QStringLiteral(":/resources/images/toolcalchistogram.png"));
}

QVX_CalcJob* QVX_JobCalcHistogram::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobCalcHistogram(sGetJobName(), nullptr, lJobId, 0);
}

QVX_Job* QVX_JobCalcHistogram::poDuplicate() const
{
    return poDuplicatePaired(this);
}

bool QVX_JobCalcHistogram::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    return bRunRegisteredDialog(this, poGroup);
}

void QVX_JobCalcHistogram::vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount)
{
    auto* poOther = qobject_cast<QVX_JobCalcHistogram*>(poTemplate);
    // A template of another job type, or the job itself, leaves the settings as they are.
    if (!poOther || poOther == this)
        return;
    vCopySignalSettings(poOther, lIndex, lCount);
}

bool QVX_JobCalcHistogram::bPrepareStart()
{
    return bPreparePairedStart();
}

int64_t QVX_JobCalcHistogram::llBinCount(const QVX_FileChannel* poChannel)
{
    if (!poChannel)
        return 0;
    const uint32_t dwBits = poChannel->wGetResolution();
    // The resolution comes from the file: more than 24 bits cannot be
    // counted in memory.
    if (dwBits == 0 || dwBits > 24)
        return 0;
    // Up to 16 bits every code of the word gets a bin: 14 bits give 16384. Above that the
    // channel's maximum raw value decides, so 8000000 gives 16000000 bins. The doubling is done in
    // 64 bits so that a large maximum cannot wrap before the limit is tested.
    const int64_t llBins =
        dwBits <= 16 ? (int64_t(1) << dwBits) : int64_t(2) * int64_t(poChannel->dwGetMaxRawValue(true));
    // Exactly 2^24 bins are still accepted; one more gives 0, which callers treat as a channel
    // that cannot be counted.
    return llBins > kMaxBins ? 0 : llBins;
}

uint32_t QVX_JobCalcHistogram::dwCalculateSignal()
{
    // The lock is held until the method returns. A run that does not get it ends as cancelled,
    // before any table or result channel exists.
    RunJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return kCancelledByUser;
    // One count table per computed source, in the order of voComputed.
    std::vector<std::vector<double>> vvdTables;
    // The setup callback returns nothing, so it reports a failed table through this flag, which is
    // tested once dwBeginPairedRun has returned.
    bool bNoMemory = false;
    // Runs once per computed source and pushes exactly one table each time, even an empty one
    // after a failure, so that table k keeps belonging to computed source k.
    auto fnSetup = [&](ComputedSource& roEntry) {
        QVX_FileAIChannel* poChannel = roEntry.poResult;
        const int64_t llBins = llBinCount(roEntry.poFile);
        std::vector<double> vdTable;
        // A channel without a usable bin count ends the run with the same error as a failed
        // allocation.
        if (llBins <= 0)
            bNoMemory = true;
        else
            try
            {
                vdTable.assign(size_t(llBins), 0.0);
            }
            catch (const std::exception&)
            {
                bNoMemory = true;
            }
        vvdTables.push_back(std::move(vdTable));
        const int64_t llSize = std::max<int64_t>(llBins, 0);
        poChannel->vSetSampleRate(1e6);
        poChannel->vSetLen(llSize);
        poChannel->vSetPostTrigger(llSize >> 1);
        // The trigger sits on the middle bin, which is code 0, so positions relative to it read as
        // raw codes: with 256 bins, index 128 is code 0 and index 125 is code -3.
        poChannel->vSetTrigPos(llSize / 2);
        poChannel->vSetSampleOffset(0);
        poChannel->vSetXAxisType(kHistogramAxis);
        poChannel->vSetResolution(64);
        poChannel->vSetMaxRawValue(65536);
        poChannel->vSetRangeMin(-1);
        poChannel->vSetRangeMax(65536);
        poChannel->vSetMinValue(-0.001);
        poChannel->vSetMaxValue(65.536);
        poChannel->vSetXUnit(QString());
        poChannel->vSetYUnit(QString());
        vSetCountScaling(poChannel);
    };
    QVX_File* poResult = nullptr;
    std::vector<ComputedSource> voComputed;
    std::vector<QVX_Channel*> vpoAnnounce;
    if (const uint32_t dwErr = dwBeginPairedRun(QStringLiteral("HIST"), OwnName::kSingleJob, fnSetup, poResult,
                                                voComputed, vpoAnnounce))
        return dwErr;
    for (QVX_Channel* poPlaceholder : vpoAnnounce)
        if (QVX_FileAIChannel* poAI = poPlaceholder->poGetFileAIChannel())
            poAI->vSetXAxisType(kHistogramAxis);
    // Tested before any sample is read, because one missing table makes the whole run fail and not
    // just its own source.
    if (bNoMemory)
    {
        vSetLoopMode(false);
        return kErrNoMemory;
    }

    for (size_t k = 0; k < voComputed.size(); ++k)
    {
        ComputedSource& roEntry = voComputed[k];
        std::vector<double>& rvdTable = vvdTables[k];
        const int64_t llBins = int64_t(rvdTable.size());
        const int64_t llHalf = llBins / 2;
        const int64_t llFirst = roEntry.llFirst;
        const int64_t llLast = roEntry.llLast;
        // The area includes both ends, hence the + 1; the lower limit of 1 keeps the progress
        // division valid for an empty area.
        const int64_t llTotal = std::max<int64_t>(1, llLast - llFirst + 1);
        const QString sName = roEntry.poResult->sGetName();
        double* pdBins = rvdTable.data();
        CalcHistogramTally oTally(pdBins, llBins, llHalf);
        // Called for each block read from a single source, so only the first data pointer is used.
        // Blocks without data, or of a type other than 16- or 32-bit integers, add no counts but
        // still advance the progress.
        auto fnCount = [&](int32_t lType, const std::vector<const void*>& vpvData, int64_t llPos, int64_t llCount) {
            const void* pv = vpvData.empty() ? nullptr : vpvData.front();
            if (pv && lType == QVXE_SAMPLES_INT16)
            {
                oTally.vAdd(static_cast<const int16_t*>(pv), llCount);
            }
            else if (pv && lType == QVXE_SAMPLES_INT32)
            {
                const auto* pl = static_cast<const int32_t*>(pv);
                for (int64_t i = 0; i < llCount; ++i)
                {
                    const int64_t b = int64_t(pl[i]) + llHalf;
                    // The unsigned compare covers both ends at once: a negative b turns into a
                    // huge value and fails as well. With 1000 bins the half is 500, so code -500
                    // lands in bin 0, while codes -501 and 500 are dropped.
                    if (uint64_t(b) < uint64_t(llBins))
                        pdBins[b] += 1.0;
                }
            }
            // Percentage of this source alone. For an area of 2000 samples starting at 1000, a
            // block of 500 at position 1000 gives 500 * 100 / 2000 = 25.
            Q_EMIT sigSetChCalcProgress(sName, uint32_t((llPos + llCount - llFirst) * 100.0 / double(llTotal)));
            return 0u;
        };
        if (const uint32_t dwErr = dwReadArea({roEntry.poFile}, llFirst, llLast, fnCount))
            return dwErr;
        // Must come before the search for the largest count and before the write, since both read
        // the table directly and not through the tally.
        oTally.vFlush();

        QVX_FileAIChannel* poChannel = roEntry.poResult;
        double dLargest = rvdTable.empty() ? 0.0 : rvdTable.front();
        for (const double d : rvdTable)
            if (d > dLargest)
                dLargest = d;
        poChannel->vSetRawTrigLevel0(0.0);
        // The largest count is stored as the upper raw level with 0 as the lower one, so the pair
        // spans the counts found.
        poChannel->vSetRawTrigLevel1(dLargest);
        roEntry.poStorage = poResult;
        // The index stored here, in the channel and in the file's channel information must match
        // the one passed to dwWriteResults, or counts would end up under another channel.
        roEntry.lIndexInResult = int32_t(k);
        poChannel->vSetIndexInFile(int32_t(k));
        if (const uint32_t dwErr = writeChannelInfo(poChannel->oGetChInfo(), poChannel->dwGetType(), int32_t(k), poResult))
            return dwErr;
    }

    // Every table is written with its own length: a block carries zeros
    // for a table that has ended, and no table is read beyond its end.
    if (!vvdTables.empty())
    {
        const int64_t llBlock = int64_t(dwResultBlockLength(poResult));
        int64_t llLongest = 0;
        for (const std::vector<double>& rvd : vvdTables)
            llLongest = std::max<int64_t>(llLongest, int64_t(rvd.size()));
        std::vector<int32_t> vlIndices;
        for (size_t k = 0; k < vvdTables.size(); ++k)
            vlIndices.push_back(int32_t(k));
        std::vector<std::vector<double>> vvdTail(vvdTables.size());
        std::vector<const void*> vpvData(vvdTables.size());
        for (int64_t llPos = 0; llPos < llLongest; llPos += llBlock)
        {
            const int64_t m = std::min(llBlock, llLongest - llPos);
            for (size_t k = 0; k < vvdTables.size(); ++k)
            {
                const int64_t llSize = int64_t(vvdTables[k].size());
                // A table that covers the whole block is written straight from its own memory,
                // without a copy.
                if (llPos + m <= llSize)
                {
                    vpvData[k] = vvdTables[k].data() + llPos;
                    continue;
                }
                // The tail buffer is zeroed for each block, then receives what is left of the
                // table. With blocks of 1000, a table of 256 bins gives 256 counts and 744 zeros
                // in the first block and only zeros after that.
                vvdTail[k].assign(size_t(m), 0.0);
                if (llPos < llSize)
                    std::copy(vvdTables[k].begin() + llPos, vvdTables[k].end(), vvdTail[k].begin());
                vpvData[k] = vvdTail[k].data();
            }
            if (const uint32_t dwErr = dwWriteResults(poResult, vlIndices, QVXE_SAMPLES_DOUBLE, vpvData, llPos, m))
                return dwErr;
            // A stop request takes effect between blocks, so the block just written is complete.
            if (bGetStopRequest())
                return kCancelledByUser;
        }
    }

    // Reached only after every table has been written without an error or a stop request.
    vEndComputedRun(voComputed, vpoAnnounce);
    return 0;
}

void QVX_JobCalcHistogram::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    vSavePairedResults(rmapSettings);
    QVX_JobCalcSignal::vSaveSettings(rmapSettings);
}

bool QVX_JobCalcHistogram::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    // The base settings are loaded first; if that fails, the pairing is left untouched.
    if (!QVX_JobCalcSignal::bLoadSettings(rmapSettings))
        return false;
    QVX_File* poResult = poLoadedStorage();
    const QString sBase = sGetDestChBaseName();
    // Each paired result gets the same base name, whichever source it belongs to.
    vLoadPairedResults(rmapSettings, poResult, [&sBase](const QVX_Channel*) { return sBase; });
    // Axis kind, empty unit and count scaling are set again on the loaded results. A pairing whose
    // channel cannot be found is skipped.
    for (auto it = m_mapPairing.cbegin(); it != m_mapPairing.cend(); ++it)
        if (QVX_FileAIChannel* poChannel = poChannelById(it.value()))
        {
            poChannel->vSetXAxisType(kHistogramAxis);
            poChannel->vSetXUnit(QString());
            vSetCountScaling(poChannel);
        }
    return true;
}

int64_t QVX_JobCalcHistogram::llGetResultSize() const
{
    int64_t llBytes = 0;
    for (QVX_Channel* poSource : m_vpoSources)
    {
        QVX_FileChannel* poFile = poAnalogFileOf(poSource);
        if (!poFile || !poFile->bIsDataValid() || !poFile->bIsJobRangeValid(lGetJobId()))
            continue;
        // A source with an unusable bin count adds 0 here. An 8-bit and a 12-bit source together
        // give 8 * 256 + 8 * 4096 = 34816 bytes, however long the area is.
        llBytes += 8 * llBinCount(poFile);
    }
    return llBytes;
}
