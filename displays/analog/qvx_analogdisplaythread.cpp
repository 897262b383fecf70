// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/analog/qvx_analogdisplaythread.h"
#include "settings/qvx_tsanannotate.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "settings/devices/channelunitscaling.h"
#include "displays/analog/qvx_analogsignalinfo.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "displays/qvx_displaydata.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filechannel.h"
#include "displays/thread/qvx_minmaxreducer.h"
#include "settings/cardsettings/qvx_settingclk.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "qvxe_interface.h"

// Reduces samples to one minimum and maximum per pixel column, for stored files through the
// channel hooks and for a running acquisition in doDeviceChannelWork. A live pass works on a copy
// of the sources that vTakeStreamSources left under the stream mutex, so that call has to come
// first; without a storage file the pass ends early. The pass reads block by block, fills columns
// and hands finished batches to vPublish, from where takeStreamData collects them. New areas
// arrive during the pass through a pending area under a mutex of its own.
QVX_AnalogDisplayThread::QVX_AnalogDisplayThread(int32_t lGridHeight, int32_t lGridWidth, QVX_Settings* poSettings,
                                                 QVX_DataRequestSettings* poRequest, int32_t lThreadNumber,
                                                 int32_t lLogLevel)
    : QVX_BaseDisplayThread(lGridHeight, lGridWidth, poSettings, poRequest, lThreadNumber, lLogLevel)
{
    vSetInterpolation(true);
}

QVX_AnalogDisplayThread::~QVX_AnalogDisplayThread()
{
    // The thread has to be finished before this class's members and overrides go away, since a
    // running pass uses both.
    quitThread();
    wait();
    vTakeOver();
}

QVX_BaseSignalInfo* QVX_AnalogDisplayThread::createSignalInfo(QVX_FileChannel* poChannel)
{
    return new QVX_AnalogSignalInfo(poChannel);
}

QVX_FileChannel* QVX_AnalogDisplayThread::poDisplayable(QVX_FileChannel* poFile)
{
    // A channel shows its own data when that is valid or final, otherwise its first average stands
    // in. The collect methods pass this function on to choose what is drawn for each channel.
    if (!poFile)
        return nullptr;
    if (poFile->bIsDataValid() || bIsDataFinal(poFile))
        return poFile;
    return poFirstAverage(poFile);
}

void QVX_AnalogDisplayThread::collectChannels(std::vector<QVX_FileChannel*>& voChannels)
{
    vCollectAIChannels(voChannels, poDisplayable, true);
}

void QVX_AnalogDisplayThread::collectStorageChannels(QVX_File* poStorage, std::vector<QVX_FileChannel*>& voChannels)
{
    vCollectStorageAIChannels(poStorage, voChannels, poDisplayable);
}

// Finds the common y range of the request's file channels from their observed raw values. Returns
// false just for a request without analog channels; when no channel gives a usable range, the area
// becomes -1000 to 1000 and the result is still true.
bool QVX_AnalogDisplayThread::getFullAreaY(QVX_DisplaySettings& oArea)
{
    const uint32_t n = m_poRequest->dwGetNumAIChannels();
    if (n == 0)
        return false;
    bool bFirst = true;
    double b = 0.0, a = 0.0;
    QVX_FileAIChannel* poFirst = nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        QVX_FileAIChannel* po = m_poRequest->poGetFileAIChannel(static_cast<int>(i), true);
        if (!po)
            continue;
        // The limits start inverted, so a channel whose range stays unset cannot narrow or widen
        // the others' result. If no channel has a range, the maximum ends up below the minimum and
        // the default area is taken.
        double dRawMin = std::numeric_limits<double>::max();
        double dRawMax = std::numeric_limits<double>::lowest();
        bGetObservedRawRange(po, dRawMin, dRawMax);
        // A full scale of 0 becomes 1 to keep the division defined. With a range of 1000, a full
        // scale of 8192 and a user offset of 500, raw 4096 gives 1000 * 4096 / 8192 + 0.5 = 500.5.
        const double dMax = po->dwGetMaxRawValue(true) ? static_cast<double>(po->dwGetMaxRawValue(true)) : 1.0;
        const double dOffset = po->lGetUserOffset() / 1000.0;
        const double dMinValue = po->lGetRangeMax() * dRawMin / dMax + dOffset;
        const double dMaxValue = po->lGetRangeMax() * dRawMax / dMax + dOffset;
        if (bFirst) {
            poFirst = po;
            b = dMinValue;
            a = dMaxValue;
            bFirst = false;
        } else {
            b = std::min(b, dMinValue);
            a = std::max(a, dMaxValue);
        }
    }
    if (bFirst || a < b) {
        oArea.dYMin = -1000.0;
        oArea.dYMax = 1000.0;
    } else {
        oArea.dYMin = b;
        oArea.dYMax = a;
    }
    // All channels share one y axis, so the unit of the first channel found decides how the limits
    // are rounded.
    ChannelUnitScaling* poScaling = poFirst ? poFirst->poGetUnitScaling() : nullptr;
    if (poScaling && poScaling->bUnitValid)
        oArea.roundAreaYInUnit(*poScaling);
    else
        oArea.roundAreaY();
    return true;
}

// A frame owns its display data. The copies go with the last shared pointer, also for a frame that
// was replaced before it was taken.
QVX_AnalogDisplayThread::StreamFrame::~StreamFrame()
{
    for (QVX_DisplayData* po : voData)
        delete po;
}

// Takes a snapshot of the cards' inputs, rates and storage file, so that a pass need not walk the
// device list in the settings. It is built in a local first and the mutex is held just for the
// move. Without settings the snapshot is empty, which also clears the one before.
void QVX_AnalogDisplayThread::vTakeStreamSources()
{
    StreamSources oSources;
    if (QVX_Settings* poSettings = m_poSettings) {
        oSources.poStorage = poSettings->poGetCurrentFileStorage();
        for (uint32_t d = 0; d < poSettings->dwGetDeviceCount(); ++d) {
            const QVX_Device* poDevice = poSettings->poGetDevice(d);
            // A device's inputs end at the first null. A null device adds no inputs but still gets
            // a rate entry below, because the rates are looked up by card number.
            for (uint32_t i = 0; poDevice; ++i) {
                const QVX_DevAIChannel* poInput = poDevice->poGetAIChannel(i);
                if (!poInput)
                    break;
                oSources.voInputs.push_back({poInput, poInput->poGetLinkedCopy(), poInput->bIsEnabled()});
            }
            const QVX_SettingClk* poClk = poSettings->poGetClkSetting(d);
            // The effective rate is preferred when it is positive, then the set rate; a card
            // without clock settings counts as 0.
            oSources.aqwCardRates.push_back(
                poClk ? static_cast<uint64_t>(poClk->dEffSampleRate > 0 ? poClk->dEffSampleRate
                                                                         : double(poClk->qwSampleRate))
                      : 0);
        }
        // A divider of 0 is stored as 1, so dividing by it has no effect and cannot fail.
        if (const QVX_SettingMode* poMode = poSettings->poGetSettingMode())
            oSources.dwABADivider = poMode->dwABADivider ? poMode->dwABADivider : 1;
    }
    QVX_MutexLocker oLock(&m_oStreamMutex);
    m_oSources = std::move(oSources);
}

std::shared_ptr<const QVX_AnalogDisplayThread::StreamFrame> QVX_AnalogDisplayThread::takeStreamData()
{
    QVX_MutexLocker oLock(&m_oStreamMutex);
    std::shared_ptr<const StreamFrame> po;
    // The swap leaves null behind, so a frame is handed out once and a caller gets null until the
    // next one is published.
    po.swap(m_poPublished);
    return po;
}

// Deep-copies the columns into a new frame, because the pass goes on changing its working data
// while the receiver draws. The copying is done before the lock is taken. A frame nobody has taken
// yet is replaced, so a slow receiver skips to the newest state.
void QVX_AnalogDisplayThread::vPublish(const std::vector<QVX_DisplayData>& voWork)
{
    auto poFrame = std::make_shared<StreamFrame>();
    poFrame->lChannelCount = m_lChannelCount;
    poFrame->voData.reserve(voWork.size());
    for (const QVX_DisplayData& o : voWork)
        poFrame->voData.push_back(new QVX_DisplayData(o));
    QVX_MutexLocker oLock(&m_oStreamMutex);
    m_poPublished = std::move(poFrame);
}

// Sets the stream's sample rate to the slowest among the requested channels and the x area to one
// span ending at 0. Times are in microseconds, so the default span of 5000000 is five seconds.
void QVX_AnalogDisplayThread::prepareStreamArea(const StreamSources& oSources, uint32_t dwSpan)
{
    uint64_t qwRate = 0;
    const uint32_t n = m_poRequest->dwGetNumAIChannels();
    for (uint32_t i = 0; i < n; ++i) {
        QVX_DevAIChannel* po = m_poRequest->poGetLinkedAIChannel(static_cast<int>(i), true);
        if (!po)
            continue;
        const int32_t lCard = po->lGetCardNumber();
        if (lCard < 0 || static_cast<size_t>(lCard) >= oSources.aqwCardRates.size())
            continue;
        uint64_t qwCard = oSources.aqwCardRates[static_cast<size_t>(lCard)];
        // A linked copy runs at the card's rate divided by the divider: 1000000 with a divider of
        // 16 gives 62500.
        if (po->bIsLinkedCopy() && oSources.dwABADivider > 1)
            qwCard /= oSources.dwABADivider;
        if (qwRate == 0 || qwCard < qwRate)
            qwRate = qwCard;
    }
    m_qwStreamSampleRate = qwRate;
    Q_EMIT sigStreamSamplerate(qwRate);
    const double dSpan = dwSpan ? static_cast<double>(dwSpan) : 5000000.0;
    m_oCurrentArea.dXMin = -dSpan;
    m_oCurrentArea.dXMax = 0.0;
}

// Puts the channels in bands on top of each other, each as high as twice its range, with the
// offset at the band's middle. Ranges of 1000 and 500 give offsets 0 and 1500 and an area of -1000
// to 2000 before rounding.
void QVX_AnalogDisplayThread::stackStreamOffsets(const std::vector<QVX_DevAIChannel*>& voChannels,
                                                 std::vector<QVX_DisplayData>& voWork)
{
    if (voChannels.empty())
        return;
    int32_t a = -voChannels.front()->lGetCurrentRangeMax();
    const int32_t b = a;
    for (size_t i = 0; i < voChannels.size() && i < voWork.size(); ++i) {
        const int32_t lRange = voChannels[i]->lGetCurrentRangeMax();
        a += 2 * lRange;
        voWork[i].setYOffsetValid(true);
        voWork[i].setYOffset(a - lRange);
    }
    m_oCurrentArea.dYMin = b;
    m_oCurrentArea.dYMax = a;
    m_oCurrentArea.roundAreaY();
}

// Runs one live pass until the acquisition ends, an abort or exit is requested or a read fails.
// Returns 0 for an ended or aborted run and for nothing to show, otherwise the error code. A block
// may be held from one loop turn to the next, so the exits inside the loop give it back first.
uint32_t QVX_AnalogDisplayThread::doDeviceChannelWork()
{
    m_bAbort = false;
    StreamSources oSources;
    {
        QVX_MutexLocker oLock(&m_oStreamMutex);
        oSources = m_oSources;
    }
    const DISP_SETTING_TYPE eType = static_cast<DISP_SETTING_TYPE>(m_eDisplaySettingType.load());
    const uint32_t dwSpanSetting = m_dwStreamSpan;
    prepareStreamArea(oSources, dwSpanSetting);
    double dSpan = m_oCurrentArea.dXMax - m_oCurrentArea.dXMin;

    // Channels, their place in the acquisition's channel order, fast or slow.
    std::vector<QVX_DevAIChannel*> voChannels;
    const uint32_t dwNum = m_poRequest->dwGetNumAIChannels();
    for (uint32_t i = 0; i < dwNum; ++i)
        if (QVX_DevAIChannel* po = m_poRequest->poGetLinkedAIChannel(static_cast<int>(i), true))
            voChannels.push_back(po);
    m_lChannelCount = static_cast<int32_t>(voChannels.size());
    clearChannelSelection();
    bool bFast = false;
    bool bSlow = false;
    std::vector<int32_t> alPos;
    std::vector<QVX_DisplayData> voWork;
    const uint32_t dwWidth = static_cast<uint32_t>(std::max(m_lPlotWidth, 1));
    for (QVX_DevAIChannel* po : voChannels) {
        // k counts the enabled inputs ahead of this one, which is its place among the acquired
        // channels: with inputs 0, 1 and 3 enabled, input 3 gets 2. A linked copy gets the place
        // of its input.
        int32_t k = 0;
        bool bFound = false;
        for (const StreamInput& oInput : oSources.voInputs) {
            if (oInput.poInput == po) {
                bFast = bFound = true;
            } else if (oInput.poCopy == po) {
                bSlow = bFound = true;
            } else if (oInput.bEnabled) {
                ++k;
            }
            if (bFound)
                break;
        }
        if (!bFound) {
            // Not in the card list handed in: its own kind decides.
            if (po->bIsLinkedCopy())
                bSlow = true;
            else
                bFast = true;
        }
        selectAnalogChannel(k);
        // The position is kept because the data pointers are looked up with it again for each new
        // block.
        alPos.push_back(k);
        voWork.emplace_back(dwWidth, po->lGetChID());
        QVX_DisplayData& o = voWork.back();
        o.setNrOfComments(0);
        for (uint32_t i = 0; i < dwWidth; ++i)
            o.setPosXYMinMax(i, m_lPlotWidth - 1, 20000, 20000);
    }
    // One pass reads with a single slow flag and one sample position for all channels, so
    // full-rate inputs and linked copies cannot share it.
    if (bFast && bSlow)
        return kErrMixedStreamChannels;
    // The conversions find a channel's display scale (the spread display's
    // band scale, a custom unit) by the channel's id and unit scaling, as
    // they do for the input's file channel in a file pass. The input's own
    // file channel cannot stand in: a first live run has none yet, and the
    // GUI thread may replace (and delete) it while the pass runs. So the
    // pass converts through channels of its own with the input's id whose
    // unit scaling is the input's.
    std::vector<std::unique_ptr<QVX_FileAIChannel>> voConversion;
    for (QVX_DevAIChannel* po : voChannels) {
        voConversion.push_back(std::make_unique<QVX_FileAIChannel>(po->lGetChID()));
        voConversion.back()->vSetSource(po);
    }
    // Stacking replaces the y limits and sets the offsets, so it has to come before the area is
    // announced and before a value is converted to a pixel.
    if (m_bStackedChannels)
        stackStreamOffsets(voChannels, voWork);
    // The restart mark is passed on with this one announcement and then dropped, so later area
    // changes in the pass do not repeat it.
    m_oCurrentArea.bRestarted = m_bRestart;
    m_bRestart = false;
    vEmitQueued(this, [&] { Q_EMIT sigSetDisplaySettings(m_oCurrentArea, eType); });
    if (voChannels.empty() || !oSources.poStorage)
        return 0;

    QVX_File* poStorage = oSources.poStorage;
    const double dRate = static_cast<double>(m_qwStreamSampleRate.load());
    // A column holds at least one sample, so the pass always moves on.
    auto llColumn = [this, dRate](double dWidth) {
        // A span of 5000000 microseconds over 1000 columns at 1000000 samples per second gives
        // 5000 samples per column.
        return std::max<int64_t>(static_cast<int64_t>(dWidth / m_lPlotWidth / 1000000.0 * dRate), 1);
    };
    // t is the samples per column, s the column slot written next, g the columns finished since
    // the last publication. P counts the samples taken since the start of the pass, llFill those
    // in the current column, and llIndex and llInBlock give the place in the held block and its
    // usable length.
    int64_t t = llColumn(dSpan);
    uint32_t s = 0;
    uint32_t g = 0;
    int64_t P = 0;
    int64_t llFill = 0;
    int64_t llIndex = 0;
    int64_t llInBlock = 0;
    bool bHeld = false;
    // Samples stored so far, as last read (while a held block has the next
    // column's samples it is not read again).
    int64_t llAvailable = 0;
    const int64_t llBlockLen = poStorage->dwGetMaxBlockSize() ? poStorage->dwGetMaxBlockSize() : 0x10000;
    // These start values lie outside the 16-bit sample range and are set again at the start of
    // each column.
    std::vector<int32_t> alMin(voChannels.size(), 65000);
    std::vector<int32_t> alMax(voChannels.size(), -65000);
    std::vector<const int16_t*> apData(voChannels.size(), nullptr);

    for (;;) {
        if (m_bAbort || bIsAbortRequested() || bIsExitRequested())
            return dwFreeBlock(), 0;
        // The flag is a cheap test without the lock. The area is copied and the flag cleared under
        // one lock, so an area set in between is either taken now or seen in the next turn.
        if (m_bPendingAreaSet) {
            QVX_DisplaySettings oNew;
            {
                QVX_MutexLocker oLock(&m_oAreaMutex);
                oNew = m_oPendingArea;
                m_bPendingAreaSet = false;
            }
            const double dOld = m_oCurrentArea.dYMax - m_oCurrentArea.dYMin;
            const double U = dOld != 0.0 ? (oNew.dYMax - oNew.dYMin) / dOld : 1.0;
            for (QVX_DisplayData& o : voWork) {
                for (uint32_t i = 0; i < dwWidth && U > 0.0; ++i) {
                    const int32_t V = o.getPosYMax(i);
                    const int32_t W = o.getPosYMin(i);
                    const int32_t X = W - V;
                    int32_t lNewMax, lNewMin;
                    if (U > 1) {
                        lNewMax = static_cast<int32_t>(V + X * 0.5 / U);
                        lNewMin = static_cast<int32_t>(W - X * 0.5 / U);
                    } else {
                        lNewMax = static_cast<int32_t>(V - U * X);
                        lNewMin = static_cast<int32_t>(W + U * X);
                    }
                    o.setPosYMax(i, lNewMax);
                    o.setRefPosYMax(i, lNewMax);
                    o.setPosYMin(i, lNewMin);
                    o.setRefPosYMin(i, lNewMin);
                }
            }
            dSpan = oNew.dXMax - oNew.dXMin;
            m_oCurrentArea = oNew;
            // The right edge moves to the time of the samples taken so far: 2000000 samples at
            // 1000000 per second give 2000000, and a span of 5000000 then starts at -3000000.
            m_oCurrentArea.dXMax = dRate > 0.0 ? static_cast<double>(P) * 1000000.0 / dRate : 0.0;
            m_oCurrentArea.dXMin = m_oCurrentArea.dXMax - dSpan;
            vEmitQueued(this, [&] { Q_EMIT sigSetDisplaySettings(m_oCurrentArea, eType); });
            // The column width follows the span, so it is worked out anew for the columns still to
            // come.
            t = llColumn(dSpan);
        }
        uint32_t dwErr = 0;
        // A failed status read counts as a run that still goes on, so the pass keeps waiting
        // instead of ending early.
        auto bRunEnded = [this]() {
            uint32_t adwStatus[39];
            std::memset(adwStatus, 0, sizeof(adwStatus));
            if (dwReadCardStatus(QVXE_DEVICE_ALL, adwStatus, sizeof(adwStatus)) != 0)
                return false;
            return (adwStatus[0] & (QVXE_STATUS_READY | QVXE_STATUS_FINISHED)) != 0;
        };
        // A held block that still has the column's samples is read on
        // without asking the file. Otherwise it is given back before the
        // stored-sample read and any wait: a close of the file (the GUI
        // thread's, under the engine-call lock that the card status read
        // below waits for, and the status lock) gives the file's blocks back
        // to the cache. The next read starts at P again.
        const bool bColumnInBlock = bHeld && llIndex + (t - llFill) <= llInBlock;
        if (bHeld && !bColumnInBlock) {
            bHeld = false;
            dwErr = dwFreeBlock();
            if (dwErr)
                return dwErr;
        }
        if (!bColumnInBlock) {
            dwErr = readMinStoredSamples(poStorage, &llAvailable, bSlow);
            if (dwErr)
                return dwErr;
        }
        if (llAvailable < P + (t - llFill)) {
            // Also a run that ended before the column filled ends the pass.
            if (P >= llAvailable && llAvailable >= llBlockLen && bRunEnded())
                return 0;
            // The block was given back above, so nothing is held during this wait. The loop then
            // starts over and sees aborts and new areas as well.
            QThread::msleep(10);
            continue;
        }
        if (!bHeld) {
            int64_t llStart = 0, llLen = 0;
            dwErr = dwReadBlock(poStorage, P, bSlow, &llStart, &llLen);
            if (dwErr == QVXE_RESULT_BLOCK_NOT_FOUND) {
                // The stored count can run ahead of what the file gives
                // out: wait for the writer unless the run is over.
                bHeld = false;
                if (bRunEnded())
                    return 0;
                QThread::msleep(10);
                continue;
            }
            if (dwErr)
                return dwErr;
            bHeld = true;
            // Just the samples already stored count: a block of 65536 read at P 65536 with 70000
            // stored gives 4464 usable samples.
            llInBlock = std::min<int64_t>(llLen, llAvailable - P);
            llIndex = 0;
            // The pointers belong to the block just read, so they are fetched again for each block
            // and not used after it is given back.
            for (size_t c = 0; c < voChannels.size(); ++c) {
                apData[c] = static_cast<const int16_t*>(roGetResult().apvAData[sortedChannelPos(alPos[c])]);
                if (!apData[c])
                    return dwFreeBlock(), kErrInvalidDataPointer;
            }
        }
        // A column may span blocks. If it needs 5000 samples and the block has 536 left, these are
        // taken now and the other 4464 come from the next block, with the minimum and maximum
        // carried over.
        const int64_t llTake = std::min(t - llFill, llInBlock - llIndex);
        for (size_t c = 0; c < voChannels.size(); ++c) {
            if (m_bAbort || bIsExitRequested())
                return dwFreeBlock(), 0;
            if (llFill == 0) {
                alMin[c] = 65000;
                alMax[c] = -65000;
            }
            // The clamp brings the start values into the 16-bit range before the cast; without it
            // 65000 would wrap to a negative number.
            int16_t nMin = static_cast<int16_t>(std::max(-32768, std::min(32767, alMin[c])));
            int16_t nMax = static_cast<int16_t>(std::max(-32768, std::min(32767, alMax[c])));
            bool bAny = llFill > 0;
            if (llTake > 0) {
                const int16_t* p = apData[c] + llIndex;
                // A new column starts from its first sample, so its limits come from real samples
                // alone. A continued column keeps the limits found so far.
                if (!bAny) {
                    nMin = nMax = p[0];
                }
                QVX_MinMaxReducer::vScan(p, llTake, nMin, nMax);
                bAny = true;
            }
            if (bAny) {
                alMin[c] = nMin;
                alMax[c] = nMax;
            }
        }
        P += llTake;
        llIndex += llTake;
        llFill += llTake;
        if (llFill >= t) {
            const int32_t lInterval = static_cast<int32_t>(std::max<uint32_t>(m_dwStreamUpdateInterval, 1));
            // New columns line up at the right edge: with a width of 1000 and an interval of 4
            // they get x 995 to 998. The shift by 4 after publication moves them to 991 to 994,
            // and the next batch follows without a gap.
            const int32_t lX = m_lPlotWidth + static_cast<int32_t>(g) - lInterval - 1;
            for (size_t c = 0; c < voChannels.size(); ++c) {
                QVX_DevAIChannel* po = voChannels[c];
                QVX_FileChannel* poConversion = voConversion[c].get();
                QVX_DisplayData& o = voWork[c];
                const double dMin = rawToValue(po->lGetCurrentRangeMax(), po->dwGetMaxADCValue(), po->lGetOffset(),
                                               poConversion, alMin[c]);
                const double dMax = rawToValue(po->lGetCurrentRangeMax(), po->dwGetMaxADCValue(), po->lGetOffset(),
                                               poConversion, alMax[c]);
                // The pixel rows include the channel's stacking offset, while the values stored
                // next leave it out and stay in the channel's own scale.
                o.setPosXYMinMax(s, lX, valueToPixelY(m_lPlotHeight, poConversion, o.getYOffset() + dMin),
                                 valueToPixelY(m_lPlotHeight, poConversion, o.getYOffset() + dMax));
                o.setValueMin(s, dMin);
                o.setValueMax(s, dMax);
                o.setSingleValues(false);
            }
            llFill = 0;
            // The slots form a ring: after dwWidth columns the oldest one is overwritten, so x
            // comes from the stored position and not from the slot number.
            s = (s + 1) % dwWidth;
            ++g;
            if (g >= static_cast<uint32_t>(lInterval)) {
                while (m_voData.size() < voWork.size())
                    m_voData.push_back(new QVX_DisplayData());
                for (size_t c = 0; c < voWork.size(); ++c)
                    *m_voData[c] = voWork[c];
                // The frame is published before the columns are shifted and before the signal is
                // sent. It shows the new batch at the right edge and is already there when the
                // signal, which carries no data itself, is handled.
                vPublish(voWork);
                for (QVX_DisplayData& o : voWork)
                    for (uint32_t i = 0; i < dwWidth; ++i)
                        o.setRefPosX(i, o.getRefPosX(i) - lInterval);
                vEmitQueued(this, [&] { Q_EMIT sigSetStreamData(m_lChannelCount, nullptr); });
                g = 0;
            }
        }
        if (P >= llAvailable && llAvailable >= llBlockLen) {
            // Everything stored is shown: the block goes back before the
            // card status read waits for the engine-call lock.
            bHeld = false;
            dwErr = dwFreeBlock();
            if (dwErr)
                return dwErr;
            if (bRunEnded())
                return 0;
        }
    }
}
