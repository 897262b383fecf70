// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/barchart/qvx_barchartdisplaythread.h"

#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <cstring>

#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"
#include "qvxe_interface.h"

namespace {

constexpr int64_t kNoStoredSamples = 0x7FFFFFFFFFFFFFFFll;
// The file has no card record yet: nothing is stored so far.
constexpr uint32_t kFileNoData = 0x30004;

void vRegisterTypes()
{
    static const bool bDone = [] {
        qRegisterMetaType<ST_DATA>("ST_DATA");
        qRegisterMetaType<QVector<ST_DATA>>("QVector<ST_DATA>");
        return true;
    }();
    Q_UNUSED(bDone)
}

}  // namespace

QVX_BarChartDisplayThread::QVX_BarChartDisplayThread(QVX_Settings* poSettings, QVX_DataRequestSettings* poRequest,
                                                     int32_t lThreadNumber, int32_t lLogLevel)
    : QVX_InterfaceDataThread(lThreadNumber, lLogLevel), m_poSettings(poSettings), m_poRequest(poRequest)
{
    vRegisterTypes();
}

QVX_BarChartDisplayThread::~QVX_BarChartDisplayThread() = default;

QVX_BarChartDisplayThread::Plan QVX_BarChartDisplayThread::oMakePlan(QVX_Settings* poSettings,
                                                                     QVX_DataRequestSettings* poRequest)
{
    Plan oPlan;
    if (!poSettings || !poRequest)
        return oPlan;
    oPlan.poStorage = poSettings->poGetAcquisitionFileStorage();
    QMutexLocker oLock(&poRequest->roGetMutex());
    const uint32_t n = poRequest->dwGetNumAIChannels();
    for (uint32_t j = 0; j < n; ++j) {
        QVX_DevAIChannel* po = poRequest->poGetLinkedAIChannel(static_cast<int>(j), true);
        if (!po || !po->poGetDevice())
            continue;
        // The file holds the inputs of the cards in use in their order.
        int32_t lBefore = 0;
        bool bFound = false;
        for (uint32_t d = 0; d < poSettings->dwGetDeviceCount(); ++d) {
            const QVX_Device* poDevice = poSettings->poGetDevice(d);
            if (poDevice == po->poGetDevice()) {
                bFound = true;
                break;
            }
            if (poDevice)
                lBefore += poDevice->m_voAIChannels.size();
        }
        if (!bFound)
            continue;
        ChannelPlan o;
        o.lChId = po->lGetChID();
        o.lFileIndex = lBefore + po->lGetChannelIndex();
        o.lRangeMax = po->lGetCurrentRangeMax();
        o.lOffset = po->lGetOffset();
        o.dwMaxRaw = po->dwGetMaxADCValue();
        if (ChannelUnitScaling* poScaling = po->poGetUnitScaling()) {
            o.bScaled = poScaling->bUnitValid;
            o.oScaling = *poScaling;
        }
        oPlan.voChannels.push_back(o);
    }
    return oPlan;
}

QPair<qint64, qint64> QVX_BarChartDisplayThread::oGetPublishedStretch() const
{
    QVX_MutexLocker oLock(&m_oPublishMutex);
    return m_oStretch;
}

std::shared_ptr<const QVector<ST_DATA>> QVX_BarChartDisplayThread::takeStreamData()
{
    // Cleared first: a list published after the take is announced again.
    m_bAnnounced = false;
    QVX_MutexLocker oLock(&m_oPublishMutex);
    std::shared_ptr<const QVector<ST_DATA>> po;
    po.swap(m_poPublished);
    return po;
}

void QVX_BarChartDisplayThread::vSetPlan(const Plan& oPlan)
{
    QVX_MutexLocker oLock(&m_oPlanMutex);
    m_oPlan = oPlan;
}

double QVX_BarChartDisplayThread::rawToValue(double dRaw, const ChannelPlan& o)
{
    if (o.dwMaxRaw == 0)
        return o.lOffset / 1000.0;
    return o.lRangeMax * dRaw / o.dwMaxRaw + o.lOffset / 1000.0;
}

ST_DATA QVX_BarChartDisplayThread::stComputeRecord(const int16_t* pnData, int64_t n, const ChannelPlan& o)
{
    // One pass over 16-bit values, so that the compiler vectorises it.
    int16_t nMin = pnData[0], nMax = pnData[0];
    int64_t llSum = 0;
    for (int64_t i = 0; i < n; ++i) {
        nMin = std::min(nMin, pnData[i]);
        nMax = std::max(nMax, pnData[i]);
        llSum += pnData[i];
    }
    const int32_t lMin = nMin, lMax = nMax;
    ST_DATA st;
    st.lChId = o.lChId;
    st.dMin = rawToValue(lMin, o);
    st.dMax = rawToValue(lMax, o);
    st.dMean = rawToValue(static_cast<double>(llSum) / static_cast<double>(n), o);
    st.dUpperLimit = o.lRangeMax + o.lOffset / 1000.0;
    st.dLowerLimit = o.lOffset / 1000.0 - o.lRangeMax;
    const int64_t llM = o.dwMaxRaw;
    st.bOverRange = lMin <= -llM || lMax >= llM - 1;
    if (o.bScaled) {
        st.dMin = o.oScaling.dToCustomUnit(st.dMin);
        st.dMax = o.oScaling.dToCustomUnit(st.dMax);
        st.dMean = o.oScaling.dToCustomUnit(st.dMean);
        st.dUpperLimit = o.oScaling.dToCustomUnit(st.dUpperLimit);
        st.dLowerLimit = o.oScaling.dToCustomUnit(st.dLowerLimit);
        // A falling line swaps the ends.
        if (st.dMin > st.dMax)
            std::swap(st.dMin, st.dMax);
    }
    return st;
}

uint32_t QVX_BarChartDisplayThread::doWork()
{
    Plan oPlan;
    {
        QVX_MutexLocker oLock(&m_oPlanMutex);
        oPlan = m_oPlan;
    }
    m_bInPass = true;
    const uint32_t dwResult = dwPass(oPlan);
    m_bInPass = false;
    return dwResult;
}

uint32_t QVX_BarChartDisplayThread::dwPass(const Plan& oPlan)
{
    clearChannelSelection();
    QVX_File* const poFile = oPlan.poStorage;
    const size_t n = oPlan.voChannels.size();
    // A stop (work withdrawn), an abort or the end of the thread ends the pass.
    auto bStopped = [this]() { return !bIsWorkRequested() || bIsAbortRequested() || bIsExitRequested(); };
    // Nothing (more) to read: the bars keep their values until the preview
    // stops, rather than a new pass reading the same file again.
    auto dwIdle = [&](uint32_t dwResult) {
        while (!bStopped())
            QThread::msleep(10);
        return dwResult;
    };
    if (n == 0 || !poFile)
        return dwIdle(0);
    for (const ChannelPlan& o : oPlan.voChannels)
        selectAnalogChannel(o.lFileIndex);
    std::vector<ST_DATA> vstWork(n);
    for (size_t j = 0; j < n; ++j)
        vstWork[j].lChId = oPlan.voChannels[j].lChId;

    int64_t llBlockLen = poFile->dwGetMaxBlockSize();
    int64_t llTotal = 0;
    int64_t llSinceEmit = 0;
    bool bHeld = false;
    auto dwFree = [&]() -> uint32_t {
        if (!bHeld)
            return 0;
        bHeld = false;
        return freeCurrentBlock(poFile, false);
    };
    while (!bStopped()) {
        int64_t llAvailable = 0;
        uint32_t dwErr = readMinStoredSamples(poFile, &llAvailable, false);
        if (dwErr == kFileNoData) {
            llAvailable = 0;
            dwErr = 0;
        }
        if (dwErr)
            return dwErr;
        if (llAvailable == kNoStoredSamples)
            llAvailable = 0;
        // Too few new samples: wait for the writer. A run that ended leaves
        // the worker here until the preview stops; the bars keep their last
        // values. (The run's status is the status thread's to read: the
        // engine's status call is not made from two threads at once.)
        if (llAvailable < kMinStretch || llAvailable < llTotal + kMinStretch) {
            // No block is held here: each goes back as soon as its
            // records are made.
            QThread::msleep(10);
            continue;
        }
        dwErr = readDataBlock(poFile, static_cast<uint64_t>(llTotal));
        if (dwErr == QVXE_RESULT_BLOCK_NOT_FOUND) {
            // The stored count can run ahead of what the file gives out.
            QThread::msleep(10);
            continue;
        }
        if (dwErr)
            return dwErr;
        bHeld = true;
        if (llBlockLen <= 0) {
            ST_QVXE_FILEINFO oInfo;
            std::memset(&oInfo, 0, sizeof(oInfo));
            if (readFileInfo(poFile, &oInfo) == 0)
                llBlockLen = oInfo.BlockLen;
            if (llBlockLen <= 0)
                llBlockLen = kMinStretch;
        }
        const int64_t llCount = std::min(llAvailable - llTotal, llBlockLen);
        for (size_t j = 0; j < n; ++j) {
            if (bStopped())
                return dwFree(), 0;
            const ChannelPlan& o = oPlan.voChannels[j];
            const auto* pnData =
                static_cast<const int16_t*>(roGetResult().apvAData[sortedChannelPos(o.lFileIndex)]);
            // A block without the channel leaves its last record.
            if (!pnData)
                continue;
            vstWork[j] = stComputeRecord(pnData, llCount, o);
        }
        // The records hold what the pass needs of the block: it goes back
        // before the next stored-sample read, which waits for the status
        // lock a close of the file holds while it gives the file's blocks
        // back to the cache.
        if ((dwErr = dwFree()) != 0)
            return dwErr;
        llSinceEmit += llCount;
        llTotal += llCount;
        if (llSinceEmit >= kMinStretch) {
            llSinceEmit = 0;
            // A copy of its own per publication, sharing nothing with the
            // working records; it replaces a list the GUI has not taken.
            auto poOut = std::make_shared<const QVector<ST_DATA>>(vstWork.begin(), vstWork.end());
            {
                QVX_MutexLocker oLock(&m_oPublishMutex);
                m_oStretch = qMakePair(static_cast<qint64>(llTotal - llCount), static_cast<qint64>(llCount));
                m_poPublished = std::move(poOut);
            }
            if (!m_bAnnounced.exchange(true))
                vEmitQueued(this, [this] { Q_EMIT sigSetStreamData(); });
        }
    }
    dwFree();
    return 0;
}
