// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_jobconvertsignal.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "settings/qvx_file.h"
#include "settings/qvx_filechannel.h"
#include "interface/qvx_interfaceread.h"
#include "settings/qvx_tsanannotate.h"
#include "qvxe_interface.h"

namespace {
constexpr uint32_t kModeGated = 4;
constexpr uint32_t kFlagsStampBits = QVXE_CHFLAG_TS_RECORDED_A | QVXE_CHFLAG_TS_RECORDED_B |
                                     QVXE_CHFLAG_TS_REFCLOCK | QVXE_CHFLAG_TS_STARTSTAMP;
// A gated recording's first gate without pretrigger or posttrigger part.
constexpr uint32_t kFlagsFirstGate = 0x20000000 | 0x40000000;

// A channel's stored values per segment are a property of the channel
// object: set in the thread the channel lives in (the GUI thread's event
// loop runs it before the announcement of the new data queued after it).
void vStoreWords(QVX_FileChannel* poChannel, const QVector<uint32_t>& adwWords)
{
    if (poChannel->thread() == QThread::currentThread())
        QVX_InterfaceRead::vStoreSegmentWords(poChannel, adwWords);
    else
        // Qt's event queue orders the hand-over; shown to the thread
        // sanitizer with the channel as the token.
        vPostQueued(poChannel, poChannel,
                    [poChannel, adwWords] { QVX_InterfaceRead::vStoreSegmentWords(poChannel, adwWords); });
}

void vSetStamp(ST_QVXE_TIMESTAMP& roRecord, uint64_t qwStamp, uint32_t dwValue)
{
    std::memset(&roRecord, 0, sizeof(roRecord));
    roRecord.dwStampH = uint32_t(qwStamp >> 32);
    roRecord.dwStampL = uint32_t(qwStamp & 0xFFFFFFFFu);
    roRecord.dwExtraData = dwValue;
}
}  // namespace

std::atomic<int32_t> QVX_JobConvertSignal::s_lCounter{0};

QVX_JobConvertSignal::QVX_JobConvertSignal(const QString& sName, QVX_CalculationData* poCalcData, int32_t lJobId,
                                           int32_t lPriority)
    : QVX_JobCalcSignal(sName, poCalcData, lJobId, lPriority, 1),
      m_sPrefix(QStringLiteral("qvx_convert_") + QString::number(s_lCounter.fetch_add(1)) + QLatin1Char('_'))
{
}

QString QVX_JobConvertSignal::sGetGroupName() const
{
    return tr("Signal Conversion");
}

bool QVX_JobConvertSignal::bPrepareStart()
{
    return QVX_JobCalcSignal::bPrepareStart();
}

void QVX_JobConvertSignal::vRequestRun()
{
    vSetDone(false);
    vResetDependentJobsDone();
    vUpdatePreJobs();
    vSetStartRequest(true);
}

void QVX_JobConvertSignal::vSourcesChanged()
{
    GuiJobLocker oLock(this);
    vRequestRun();
}

void QVX_JobConvertSignal::vSaveSettings(QMap<QString, QVariant>& rmapSettings) const
{
    QVX_JobCalcSignal::vSaveSettings(rmapSettings);
    rmapSettings.insert(QStringLiteral("DestFileName"), m_sPrefix);
}

bool QVX_JobConvertSignal::bLoadSettings(const QMap<QString, QVariant>& rmapSettings)
{
    const QString sKey = QStringLiteral("DestFileName");
    if (rmapSettings.contains(sKey))
    {
        // Only a plain file-name prefix: it becomes part of paths.
        const QString sPrefix = rmapSettings.value(sKey).toString();
        if (!sPrefix.isEmpty() && !sPrefix.contains(QLatin1Char('/')) && !sPrefix.contains(QLatin1String("..")))
            m_sPrefix = sPrefix;
    }
    return QVX_JobCalcSignal::bLoadSettings(rmapSettings);
}

void QVX_JobConvertSignal::vPlaceTrigger(const QVX_FileChannel* poSource, QVX_FileChannel* poResult, bool bKeep,
                                         int64_t llFirst, int64_t llLast)
{
    if (bKeep)
    {
        poResult->vSetPostTrigger(poSource->qwGetPostTrigger(true));
        poResult->vSetPretrigger(poSource->dwGetPretrigger(true));
        poResult->vSetTrigPos(poSource->qwGetTrigPos(true));
        return;
    }
    const int64_t t = poSource->qwGetTrigPos(true);
    if (llFirst > t)
    {
        poResult->vSetTrigPos(0);
        poResult->vSetPostTrigger(llFirst - t + (llLast - llFirst + 1));
    }
    else
    {
        poResult->vSetTrigPos(t - llFirst);
        poResult->vSetPostTrigger(llLast < t ? 0 : llLast - t + 1);
    }
}

uint32_t QVX_JobConvertSignal::dwWaitForSource(QVX_File* poFile)
{
    return dwWaitForCompleteFile(poFile, [this] { return bAbortRequested(); });
}

uint32_t QVX_JobConvertSignal::dwWaitForSourcesUnlocked(RunJobLocker& roLock)
{
    for (;;)
    {
        if (!roLock.bIsLocked())
            return kCancelledByUser;
        bool bComplete = true;
        for (QVX_File* poFile : vpoFilesToWaitFor())
        {
            uint32_t dwStatus = 0;
            if (const uint32_t dwErr = readFileStatus(poFile, &dwStatus, false, false))
                return dwErr;
            if (dwStatus <= 99999)
            {
                bComplete = false;
                break;
            }
        }
        if (bComplete)
            return 0;
        roLock.unlock();
        if (bAbortRequested())
            return kCancelledByUser;
        QThread::msleep(2);
        roLock.bRelock();
    }
}

bool QVX_JobConvertSignal::bHasSegmentList(const QVX_FileChannel* poSource)
{
    const uint32_t dwMode = poSource ? poSource->dwGetModeCode() : 0;
    return dwMode == kModeGated || dwMode == 32 || dwMode == 64 || dwMode == 1024;
}

void QVX_JobConvertSignal::vTakeTimestampFlags(const QVX_FileChannel* poSource, QVX_FileChannel* poResult)
{
    if (!bHasSegmentList(poSource))
        return;
    uint32_t dwFlags = poResult->dwGetFlags() & ~kFlagsStampBits;
    if (poSource->bHasTimestamps())
        dwFlags |= QVXE_CHFLAG_TS_RECORDED_B;
    if (poSource->dwGetModeCode() == kModeGated)
    {
        // The gates' starts follow from their lengths and the parts around
        // them, the first gate's as the source had it.
        dwFlags = (dwFlags & ~kFlagsFirstGate) | (poSource->dwGetFlags() & kFlagsFirstGate);
        const double dRate = poResult->dGetSampleRate(false);
        poResult->vSetTSSampleRate(dRate > 0.0 && dRate < 1.8e19 ? uint64_t(std::llround(dRate)) : 0);
    }
    poResult->vSetFlags(dwFlags);
}

uint32_t QVX_JobConvertSignal::dwCopySegments(const QVX_FileChannel* poSource, int64_t llFirst, int64_t llLast,
                                              const std::vector<QVX_FileChannel*>& vpoResults, QVX_File* poDest)
{
    for (QVX_FileChannel* poResult : vpoResults)
    {
        poResult->vClearSegmentInfo();
        vStoreWords(poResult, {});
    }
    if (!bHasSegmentList(poSource) || !poDest)
        return 0;
    // Built aside and handed to the results whole: displays may read them.
    const bool bGated = poSource->dwGetModeCode() == kModeGated;
    const bool bWords = poSource->bHasTimestamps();
    const QVector<uint32_t> adwSourceWords = QVX_InterfaceRead::adwGetSegmentWords(poSource);
    const double dPeriod = poSource->dGetSamplePeriod(true);
    const bool bWhole = llFirst <= 0 && llLast + 1 >= poSource->qwGetLen(true);
    std::vector<ST_QVXE_TIMESTAMP> voRecords;
    QVector<uint32_t> adwWords;
    QVector<QVX_FileChannel::SegmentInfo> voCopied;
    const QVX_FileChannel::SegmentView rvoSegments = poSource->oGetSegments();
    for (int k = 0; k < rvoSegments.size(); ++k)
    {
        const QVX_FileChannel::SegmentInfo& roSegment = rvoSegments[k];
        int64_t llStart = roSegment.qwFirst;
        int64_t llLength = roSegment.qwLength;
        // Part of the signal converted: the segments that begin in it, cut
        // at its end. A record per segment spans the whole signal: each
        // keeps the part.
        if (!bWhole && poSource->dwGetModeCode() == 1024)
        {
            llStart = 0;
            llLength = llLast - llFirst + 1;
        }
        else if (!bWhole)
        {
            if (llStart < llFirst || llStart > llLast)
                continue;
            llStart -= llFirst;
            llLength = std::min<int64_t>(llLength, llLast - llFirst + 1 - llStart);
        }
        const double dIndex = dPeriod > 0.0 ? roSegment.dTime / dPeriod : 0.0;
        const uint64_t qwIndex = dIndex > 0.0 && dIndex < 1.8e19 ? uint64_t(dIndex) : 0;
        const uint32_t dwValue = bWords ? adwSourceWords.value(k, 0) : 0;
        voRecords.emplace_back();
        vSetStamp(voRecords.back(), qwIndex, dwValue);
        if (bGated)
        {
            // The engine measures a gate from its opening stamp to the next.
            voRecords.emplace_back();
            vSetStamp(voRecords.back(), qwIndex + uint64_t(std::max<int64_t>(0, llLength)), 0);
        }
        QVX_FileChannel::SegmentInfo oCopy;
        oCopy.qwFirst = llStart;
        oCopy.qwLength = llLength;
        oCopy.dwExtra = roSegment.dwExtra;
        oCopy.dTime = roSegment.dTime;
        voCopied.append(oCopy);
        if (bWords)
            adwWords.append(dwValue);
    }
    for (QVX_FileChannel* poResult : vpoResults)
        poResult->vSetSegments(voCopied);
    if (bWords)
        for (QVX_FileChannel* poResult : vpoResults)
            vStoreWords(poResult, adwWords);
    // In pages, as a recording stores them: one block of a long list could
    // exceed the engine's timestamp cache. The page length is even, so a
    // gate's two records share a page.
    constexpr size_t kPage = QVX_InterfaceRead::kStampPage;
    static_assert(kPage % 2 == 0, "a gate's records share a page");
    for (size_t n = 0; n < voRecords.size(); n += kPage)
    {
        const uint32_t dwCount = uint32_t(std::min(kPage, voRecords.size() - n));
        QVX_MutexLocker oLock(&QVX_DataAccessInterface::QVX_DataAccessMutex);
        if (const uint32_t dwErr =
                QVXFile_dwWriteTimeStamps(poGetEngine(), poDest->hGetHandle(), 0, uint32_t(n), &voRecords[n], dwCount))
            return dwErr;
    }
    return 0;
}
