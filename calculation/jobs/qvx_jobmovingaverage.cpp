// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobmovingaverage.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <algorithm>
#include <exception>
#include <vector>

#include "settings/channelunitscaling.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"

std::atomic<int32_t> QVX_JobMovingAverage::s_lCounter{0};

namespace {
// The centred window over a stream of samples: the area's first sample h
// times, the area, its last sample h times; one output per area sample.
// The sum over the window runs block by block: the differences of the
// samples entering and leaving it for a chunk (a vector loop), their
// running sum (one add per sample), then the divisions for the chunk (a
// vector loop of double divisions where these are exact, see bDoubleExact).
// The window starts as R copies of the area's first sample, which stands in
// for the h copies before the area and the first h + 1 area samples; the
// first h outputs after it are not the area's and are dropped.
template <typename TSum>
class MovingWindow
{
public:
    static constexpr int64_t kChunk = 2048;

    MovingWindow(int32_t lWidth, bool bDoubleExact)
        : m_llDivisor(lWidth), m_llLen(2 * (lWidth / 2) + 1), m_bDouble(bDoubleExact && lWidth != 0),
          m_dDivisor(double(lWidth)), m_vSums(size_t(kChunk))
    {
    }
    int64_t llHalf() const { return m_llLen / 2; }
    bool bStarted() const { return !m_vTail.empty(); }

    // Feeds llCount samples (at least one); fnOut(pOutputs, llOutCount)
    // takes each run of outputs (TSum quotients) and returns 0 or an error,
    // which ends the feed.
    template <typename T, typename Out>
    uint32_t dwFeed(const T* p, int64_t llCount, Out&& fnOut)
    {
        if (m_vTail.empty())
        {
            m_vTail.assign(size_t(m_llLen), TSum(p[0]));
            m_tSum = TSum(p[0]) * TSum(m_llLen);
            m_llSkip = llHalf();
        }
        const TSum* const ptTail = m_vTail.data();
        TSum* const ptSums = m_vSums.data();
        for (int64_t i0 = 0; i0 < llCount; i0 += kChunk)
        {
            const int64_t m = std::min(kChunk, llCount - i0);
            // Sample i leaves the window when sample i + R enters it; the
            // first R of a block leave from the tail of the ones before.
            const int64_t llFromTail = std::max<int64_t>(0, std::min(m, m_llLen - i0));
            for (int64_t j = 0; j < llFromTail; ++j)
                ptSums[j] = TSum(p[i0 + j]) - ptTail[i0 + j];
            for (int64_t j = llFromTail; j < m; ++j)
                ptSums[j] = TSum(p[i0 + j]) - TSum(p[i0 + j - m_llLen]);
            TSum tSum = m_tSum;
            for (int64_t j = 0; j < m; ++j)
            {
                tSum += ptSums[j];
                ptSums[j] = tSum;
            }
            m_tSum = tSum;
            const int64_t llDrop = std::min(m_llSkip, m);
            m_llSkip -= llDrop;
            if (llDrop == m)
                continue;
            TSum* const ptOut = ptSums + llDrop;
            const int64_t n = m - llDrop;
            // Integer division truncates toward zero; so does the
            // conversion of an exact double quotient.
            if (m_bDouble)
                for (int64_t j = 0; j < n; ++j)
                    ptOut[j] = TSum(double(ptOut[j]) / m_dDivisor);
            else
                for (int64_t j = 0; j < n; ++j)
                    ptOut[j] = m_llDivisor ? TSum(int64_t(ptOut[j]) / m_llDivisor) : TSum(0);
            if (const uint32_t dwErr = fnOut(static_cast<const TSum*>(ptOut), n))
                return dwErr;
        }
        // The last R samples of the stream, for the next block.
        if (llCount >= m_llLen)
            for (int64_t k = 0; k < m_llLen; ++k)
                m_vTail[size_t(k)] = TSum(p[llCount - m_llLen + k]);
        else
        {
            std::copy(m_vTail.begin() + llCount, m_vTail.end(), m_vTail.begin());
            for (int64_t k = 0; k < llCount; ++k)
                m_vTail[size_t(m_llLen - llCount + k)] = TSum(p[k]);
        }
        return 0;
    }

private:
    int64_t m_llDivisor;
    int64_t m_llLen;
    bool m_bDouble;
    double m_dDivisor;
    std::vector<TSum> m_vSums;
    std::vector<TSum> m_vTail;
    TSum m_tSum = 0;
    int64_t m_llSkip = 0;
};

// A window sum of R samples of magnitude below 2^dwBits: true when it is
// exact in a double and so is the truncated quotient by the width (the
// quotient's rounding error, at most |q| 2^-53, stays below the 1 / W by
// which an inexact quotient misses an integer).
bool bDoubleExact(int64_t llLen, uint32_t dwBits)
{
    return llLen < (int64_t(1) << (52 - dwBits));
}
}  // namespace

void QVX_JobMovingAverage::vSetSettingsDialog(SettingsDialog fnDialog)
{
    rfnSettingsDialogOf<QVX_JobMovingAverage>() = std::move(fnDialog);
}

QVX_JobMovingAverage::QVX_JobMovingAverage(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                           int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1)
{
    vInitFileNames(QStringLiteral("qvx_movingavg_"), s_lCounter);
    slSetCalcArea(kAreaAll);
}

QString QVX_JobMovingAverage::sGetName() const
{
    return tr("Moving Average");
}

QString QVX_JobMovingAverage::sGetShortName() const
{
    return QStringLiteral("Moving Average");
}

QString QVX_JobMovingAverage::sGetGroupName() const
{
    return tr("Signal Averaging");
}

QVX_CalcJob* QVX_JobMovingAverage::poCreateNew(int32_t lJobId) const
{
    return new QVX_JobMovingAverage(sGetJobName(), nullptr, lJobId, 0);
}

void QVX_JobMovingAverage::vSetWindowWidth(int32_t lWidth)
{
    lWidth = std::max(1, lWidth);
    m_lWidth = lWidth % 2 == 0 ? lWidth - 1 : lWidth;
}

bool QVX_JobMovingAverage::bExecSettingsDialog(CalcGroupEntry* poGroup)
{
    return bRunRegisteredDialog(this, poGroup);
}

void QVX_JobMovingAverage::vSetupResultChannels(QVX_CalcJob* poTemplate, int32_t lIndex, int32_t lCount)
{
    auto* poOther = qobject_cast<QVX_JobMovingAverage*>(poTemplate);
    if (!poOther || poOther == this)
        return;
    vCopySignalSettings(poOther, lIndex, lCount);
    m_lWidth = poOther->m_lWidth;
}

bool QVX_JobMovingAverage::bPrepareStart()
{
    return bPreparePairedStart();
}

uint32_t QVX_JobMovingAverage::dwCalculateSignal()
{
    RunJobLocker oLock(this);
    if (!oLock.bIsLocked())
        return kCancelledByUser;
    if (m_vpoSources.empty())
        return kErrInvalidSources;
    auto fnSetup = [](ComputedSource& roEntry) {
        QVX_FileChannel* poFile = roEntry.poFile;
        QVX_FileAIChannel* poResult = roEntry.poResult;
        const int64_t llLen = roEntry.llLast - roEntry.llFirst + 1;
        poResult->vSetSampleRate(poFile->dGetSampleRate(true));
        poResult->vSetResolution(poFile->wGetResolution() <= 16 ? 16 : 32);
        poResult->vSetMaxRawValue(poFile->dwGetMaxRawValue(true));
        if (const auto* poAnalog = dynamic_cast<const QVX_FileAIChannel*>(poFile))
        {
            poResult->vSetRawTrigLevel0(poAnalog->dGetRawTrigLevel0());
            poResult->vSetRawTrigLevel1(poAnalog->dGetRawTrigLevel1());
        }
        vTakeValueRange(poFile, poResult);
        poResult->vSetUserOffset(poFile->lGetUserOffset());
        poResult->vSetSegmentSize(poFile->qwGetSegmentSize(true));
        poResult->vSetYUnit(poFile->sGetYUnit());
        poResult->vSetLen(llLen);
        const int64_t llSourceLen = poFile->qwGetLen(true);
        if (llLen == llSourceLen)
        {
            poResult->vSetTrigPos(poFile->qwGetTrigPos(true));
            poResult->vSetPostTrigger(poFile->qwGetPostTrigger(true));
            poResult->vSetPretrigger(poFile->dwGetPretrigger(true));
            poResult->vSetXOffset(poFile->dGetXOffsetMember());
        }
        else
        {
            poResult->vSetPostTrigger(llLen);
            poResult->vSetPretrigger(0);
            poResult->vSetTrigPos(0);
            // The result starts at sample F of the source.
            const int64_t llPre = llSourceLen - poFile->qwGetPostTrigger(true);
            poResult->vSetXOffset(double(roEntry.llFirst - llPre) * poResult->dGetSamplePeriod(true));
        }
        const ChannelUnitScaling* poScaling = roEntry.poSource->poGetUnitScaling();
        if (poScaling && (poScaling->bUnitValid || poScaling->bTimeUnitValid))
            *poResult->poGetUnitScaling() = *poScaling;
    };
    QVX_File* poResult = nullptr;
    std::vector<ComputedSource> voComputed;
    std::vector<QVX_Channel*> vpoAnnounce;
    if (const uint32_t dwErr = dwBeginPairedRun(QStringLiteral("MOVAVG"), OwnName::kSingleSource, fnSetup, poResult,
                                                voComputed, vpoAnnounce))
        return dwErr;
    if (voComputed.empty())
        return dwNothingComputed(vpoAnnounce);

    // One result file per source.
    std::vector<std::vector<ComputedSource*>> vvGroups;
    for (ComputedSource& roEntry : voComputed)
        vvGroups.push_back({&roEntry});
    if (const uint32_t dwErr = dwAssignResultFiles(poResult, vvGroups))
        return dwErr;
    for (ComputedSource& roEntry : voComputed)
    {
        QVX_File* const poResult = roEntry.poStorage;
        const uint32_t dwBlock = dwResultBlockLength(poResult);
        QVX_FileChannel* poFile = roEntry.poFile;
        const int64_t llTotal = roEntry.llLast - roEntry.llFirst + 1;
        const bool bWide = roEntry.poResult->wGetResolution() > 16;
        const int32_t lOutType = bWide ? QVXE_SAMPLES_INT32 : QVXE_SAMPLES_INT16;
        std::vector<int16_t> vnOut;
        std::vector<int32_t> vlOut;
        try
        {
            if (bWide)
                vlOut.resize(dwBlock);
            else
                vnOut.resize(dwBlock);
        }
        catch (const std::exception&)
        {
            return 0x11000011;
        }
        const std::vector<int32_t> vlIndex{roEntry.lIndexInResult};
        const std::vector<const void*> vpvOut{bWide ? static_cast<const void*>(vlOut.data())
                                                    : static_cast<const void*>(vnOut.data())};
        // 16-bit sums of up to 65535 samples fit 32 bits.
        const int64_t llLen = 2 * (m_lWidth / 2) + 1;
        const bool bNarrow = poFile->wGetResolution() <= 16 && llLen < 65536;
        MovingWindow<int32_t> oWindow32(m_lWidth, bDoubleExact(llLen, 15));
        MovingWindow<int64_t> oWindow64(m_lWidth, bDoubleExact(llLen, bNarrow ? 15 : 31));
        int64_t llWritten = 0;
        int64_t llFill = 0;
        int64_t llLastSample = 0;
        const QString sName = roEntry.poResult->sGetName();
        // A run of outputs of the window, written out a full buffer at a time.
        auto fnStore = [&](const auto* pq, int64_t llCount) -> uint32_t {
            for (int64_t j = 0; j < llCount;)
            {
                const int64_t k = std::min(llCount - j, int64_t(dwBlock) - llFill);
                if (bWide)
                    for (int64_t i = 0; i < k; ++i)
                        vlOut[size_t(llFill + i)] = int32_t(pq[j + i]);
                else
                    for (int64_t i = 0; i < k; ++i)
                        vnOut[size_t(llFill + i)] = int16_t(pq[j + i]);
                llFill += k;
                j += k;
                if (llFill < int64_t(dwBlock))
                    continue;
                if (const uint32_t dwErr = dwWriteResults(poResult, vlIndex, lOutType, vpvOut, llWritten, llFill))
                    return dwErr;
                llWritten += llFill;
                llFill = 0;
                Q_EMIT sigSetChCalcProgress(sName, uint32_t(llWritten * 100 / llTotal));
            }
            return 0u;
        };
        auto fnFeed = [&](const auto* p, int64_t llCount) -> uint32_t {
            if (llCount <= 0)
                return 0u;
            llLastSample = p[llCount - 1];
            return bNarrow ? oWindow32.dwFeed(p, llCount, fnStore) : oWindow64.dwFeed(p, llCount, fnStore);
        };
        auto fnConsume = [&](int32_t lType, const std::vector<const void*>& vpvData, int64_t, int64_t llCount) {
            const void* pv = vpvData.front();
            if (pv && lType == QVXE_SAMPLES_INT16)
                return fnFeed(static_cast<const int16_t*>(pv), llCount);
            if (pv && lType == QVXE_SAMPLES_INT32)
                return fnFeed(static_cast<const int32_t*>(pv), llCount);
            return kErrInvalidWaveform;
        };
        if (const uint32_t dwErr = dwReadArea({poFile}, roEntry.llFirst, roEntry.llLast, fnConsume))
            return dwErr;
        const bool bStarted = bNarrow ? oWindow32.bStarted() : oWindow64.bStarted();
        const int64_t llHalf = oWindow64.llHalf();
        if (bStarted && llHalf > 0)
        {
            // The last sample stands in for the h samples behind the area.
            const std::vector<int64_t> vllEnd(size_t(llHalf), llLastSample);
            if (const uint32_t dwErr = fnFeed(vllEnd.data(), llHalf))
                return dwErr;
        }
        if (llFill > 0)
            if (const uint32_t dwErr = dwWriteResults(poResult, vlIndex, lOutType, vpvOut, llWritten, llFill))
                return dwErr;
        vFinishResult(roEntry.poResult);
        if (bGetAddToDisplays())
            vpoAnnounce.push_back(roEntry.poResult);
    }
    vSetComplete(true);
    vAnnounce(vpoAnnounce);
    vSetNewJob(false);
    return 0;
}

void QVX_JobMovingAverage::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    rmapSettings.insert(QStringLiteral("WindowWidth"), m_lWidth);
    rmapSettings.insert(QStringLiteral("DestChBaseName"), sGetDestChBaseName());
    vSavePairedResults(rmapSettings, false);
    QVX_JobCalcSignal::vSaveSettings(rmapSettings);
}

bool QVX_JobMovingAverage::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    const QString sKey = QStringLiteral("WindowWidth");
    if (rmapSettings.contains(sKey))
    {
        const int32_t lLoaded = rmapSettings.value(sKey).toInt();
        int32_t lWidth = std::min(kMaxWidth, std::max(kMinWidth, lLoaded));
        if (lWidth % 2 == 0)
            --lWidth;
        m_lWidth = lWidth;
        if (lLoaded != lWidth)
            qWarning("%s: stored window width %d not an odd width of %d..%d, using %d",
                     qUtf8Printable(sGetShortName()), lLoaded, kMinWidth, kMaxWidth, lWidth);
    }
    if (!QVX_JobCalcSignal::bLoadSettings(rmapSettings))
        return false;
    QVX_File* poResult = poLoadedStorage();
    const QString sBase = sGetDestChBaseName().isEmpty() ? QStringLiteral("MOVAVG") : sGetDestChBaseName();
    vLoadPairedResults(rmapSettings, poResult, [&sBase](const QVX_Channel* poSource) {
        return QStringLiteral("%1_%2").arg(sBase, poSource->sGetName());
    });
    for (QVX_FileChannel* poChannel : vpoGetResultChannels())
        poChannel->vSetAddToDisplaysRequest(false);
    return true;
}

int64_t QVX_JobMovingAverage::llGetResultSize() const
{
    int64_t llBytes = 0;
    for (QVX_Channel* poSource : m_vpoSources)
    {
        QVX_FileChannel* poFile = poSource->poGetFileAIChannel();
        if (!poFile || !poFile->bIsDataValid())
            continue;
        const int64_t llSamples = poFile->bIsJobRangeValid(lGetJobId())
                                      ? poFile->llGetJobEndSample(lGetJobId()) -
                                            poFile->llGetJobStartSample(lGetJobId()) + 1
                                      : poFile->qwGetLen(true);
        llBytes += llSamples * (poFile->wGetResolution() <= 16 ? 2 : 4);
    }
    return llBytes;
}
