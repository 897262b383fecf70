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
QVX_JobMovingAverage::SettingsDialog& rfnDialog()
{
    static QVX_JobMovingAverage::SettingsDialog s_fnDialog;
    return s_fnDialog;
}

// The centred window over a stream of samples: the area's first sample h
// times, the area, its last sample h times; one output per area sample.
class MovingWindow
{
public:
    MovingWindow(int32_t lWidth) : m_llWidth(lWidth), m_vllRing(size_t(2 * (lWidth / 2) + 1), 0) {}
    int64_t llHalf() const { return int64_t(m_vllRing.size() / 2); }
    // True when an output is due; it is then in rllOut.
    bool bPush(int64_t llValue, int64_t& rllOut)
    {
        if (m_bFull)
            m_llSum -= m_vllRing[m_nPos];
        m_vllRing[m_nPos] = llValue;
        m_llSum += llValue;
        if (++m_nPos == m_vllRing.size())
        {
            m_nPos = 0;
            m_bFull = true;
        }
        if (!m_bFull)
            return false;
        // Integer division truncates toward zero.
        rllOut = m_llWidth ? m_llSum / m_llWidth : 0;
        return true;
    }

private:
    int64_t m_llWidth;
    std::vector<int64_t> m_vllRing;
    size_t m_nPos = 0;
    bool m_bFull = false;
    int64_t m_llSum = 0;
};
}  // namespace

void QVX_JobMovingAverage::vSetSettingsDialog(SettingsDialog fnDialog)
{
    rfnDialog() = std::move(fnDialog);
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
    const SettingsDialog& rfnRun = rfnDialog();
    if (!rfnRun)
        return false;
    return bRunPairedDialog([&] { return rfnRun(this, poGroup); });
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
    const bool bDefaultBase = sGetDestChBaseName().isEmpty();
    if (bDefaultBase)
        vSetDestChBaseName(QStringLiteral("MOVAVG"));
    QVX_File* poResult = nullptr;
    if (const uint32_t dwErr = dwCreateDestFile(sGetTempName(), sGetDestFilePath(), &poResult, 0))
        return dwErr;

    std::vector<ComputedSource> voComputed;
    std::vector<QVX_Channel*> vpoAnnounce;
    const QString sBase = sGetDestChBaseName();
    const bool bOwnName = !bDefaultBase && m_vpoSources.size() == 1;
    auto fnName = [this, &sBase, bOwnName](QVX_Channel* poSource) {
        return sPairedResultName(sBase, bOwnName, poSource);
    };
    auto fnSetup = [this](ComputedSource& roEntry) {
        QVX_FileChannel* poFile = roEntry.poFile;
        QVX_FileAIChannel* poResult = roEntry.poResult;
        const int64_t llFirst = poFile->llGetJobStartSample(lGetJobId());
        const int64_t llLast = poFile->llGetJobEndSample(lGetJobId());
        const int64_t llLen = llLast - llFirst + 1;
        poResult->vSetSampleRate(poFile->dGetSampleRate(true));
        poResult->vSetResolution(poFile->wGetResolution() <= 16 ? 16 : 32);
        poResult->vSetMaxRawValue(poFile->dwGetMaxRawValue(true));
        if (const auto* poAnalog = dynamic_cast<const QVX_FileAIChannel*>(poFile))
        {
            poResult->vSetRawTrigLevel0(poAnalog->dGetRawTrigLevel0());
            poResult->vSetRawTrigLevel1(poAnalog->dGetRawTrigLevel1());
        }
        poResult->vSetMinValue(poFile->dGetMinValue());
        poResult->vSetMaxValue(poFile->dGetMaxValue());
        poResult->vSetRangeMin(poFile->lGetRangeMin());
        poResult->vSetRangeMax(poFile->lGetRangeMax());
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
            poResult->vSetXOffset(double(llFirst - llPre) * poResult->dGetSamplePeriod(true));
        }
        const ChannelUnitScaling* poScaling = roEntry.poSource->poGetUnitScaling();
        if (poScaling && (poScaling->bUnitValid || poScaling->bTimeUnitValid))
            *poResult->poGetUnitScaling() = *poScaling;
    };
    if (const uint32_t dwErr = dwCollectResults(poResult, fnName, fnSetup, voComputed, vpoAnnounce))
        return dwErr;
    if (voComputed.empty())
        return kErrInvalidSources;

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
        const int64_t llFirst = poFile->llGetJobStartSample(lGetJobId());
        const int64_t llLast = poFile->llGetJobEndSample(lGetJobId());
        const int64_t llTotal = llLast - llFirst + 1;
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
        MovingWindow oWindow(m_lWidth);
        int64_t llWritten = 0;
        int64_t llFill = 0;
        int64_t llLastSample = 0;
        bool bStarted = false;
        const QString sName = roEntry.poResult->sGetName();
        // One output of the window, written out when the buffer is full.
        auto fnStore = [&](int64_t llOut) -> uint32_t {
            if (bWide)
                vlOut[size_t(llFill)] = int32_t(llOut);
            else
                vnOut[size_t(llFill)] = int16_t(llOut);
            if (++llFill < int64_t(dwBlock))
                return 0;
            if (const uint32_t dwErr = dwWriteResults(poResult, vlIndex, lOutType, vpvOut, llWritten, llFill))
                return dwErr;
            llWritten += llFill;
            llFill = 0;
            Q_EMIT sigSetChCalcProgress(sName, uint32_t(llWritten * 100 / llTotal));
            return 0;
        };
        auto fnPush = [&](int64_t llValue) -> uint32_t {
            int64_t llOut = 0;
            return oWindow.bPush(llValue, llOut) ? fnStore(llOut) : 0u;
        };
        // The samples of one block, in their own type.
        auto fnFeed = [&](const auto* p, int64_t llCount) -> uint32_t {
            if (!bStarted)
            {
                bStarted = true;
                for (int64_t k = 0; k < oWindow.llHalf(); ++k)
                    if (const uint32_t dwErr = fnPush(p[0]))
                        return dwErr;
            }
            int64_t llOut = 0;
            for (int64_t i = 0; i < llCount; ++i)
                if (oWindow.bPush(p[i], llOut))
                    if (const uint32_t dwErr = fnStore(llOut))
                        return dwErr;
            llLastSample = p[llCount - 1];
            return 0u;
        };
        auto fnConsume = [&](int32_t lType, const std::vector<const void*>& vpvData, int64_t, int64_t llCount) {
            const void* pv = vpvData.front();
            if (pv && lType == QVXE_SAMPLES_INT16)
                return fnFeed(static_cast<const int16_t*>(pv), llCount);
            if (pv && lType == QVXE_SAMPLES_INT32)
                return fnFeed(static_cast<const int32_t*>(pv), llCount);
            return kErrInvalidWaveform;
        };
        if (const uint32_t dwErr = dwReadArea({poFile}, llFirst, llLast, fnConsume))
            return dwErr;
        for (int64_t k = 0; bStarted && k < oWindow.llHalf(); ++k)
            if (const uint32_t dwErr = fnPush(llLastSample))
                return dwErr;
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
