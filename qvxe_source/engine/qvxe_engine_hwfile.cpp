// SPDX-License-Identifier: GPL-3.0-or-later
// CEngine: preparing the hardware files. When an open file becomes the
// input or output hardware file, the engine counts the cards that take part,
// numbers them, writes their setups, tells the data manager their order and
// gives the input file its channel layout and block length.
#include <algorithm>
#include <map>
#include <vector>

#include "qvxe_data.h"
#include "qvxe_engine.h"
#include "qvxe_errortext.h"
#include "qvxe_fileset.h"
#include "qvxe_filevirt.h"
#include "qvxe_hwbase.h"
#include "qvxe_log.h"

namespace {

// Samples per channel of one block for the largest data rate of the run
// (bytes per second): faster runs get longer blocks so that the worker and
// the disk see few, large transfers; slow runs get short ones so that data
// reaches the displays without a long wait.
double dBlockFactor(int64_t llRate, bool bRemote)
{
    if (bRemote)
        return llRate <= 0x1400000 ? 8.0 : 16.0;
    if (llRate > 0xC800000)
        return 16.0;
    if (llRate > 0x9600000)
        return 8.0;
    if (llRate > 0x6400000)
        return 4.0;
    if (llRate > 0x4B00000)
        return 2.0;
    if (llRate <= 4096)
        return 1.0 / 32;
    if (llRate <= 8192)
        return 1.0 / 16;
    if (llRate <= 16384)
        return 1.0 / 8;
    if (llRate <= 32768)
        return 1.0 / 4;
    return 1.0;
}

// What both directions do with the cards of the run (oOrdinals: table index
// to ordinal): a run needs a card with an enabled channel (0x1000E) and a
// master card (0x10003); the master writes every card's setup, then the
// data manager takes the card map.
uint32_t dwHandOverCards(CHWBase* poMaster, QVXEData* poData, const std::map<uint32_t, uint32_t>& oOrdinals)
{
    if (oOrdinals.empty())
        return QVXE_ERR_NO_CHANNELS;
    if (!poMaster)
        return QVXE_ERR_DEVICE_NOT_LOCKED;
    const uint32_t dwResult = poMaster->dwCmdWriteSetupSync(0);
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;
    poData->vSetCardMap(oOrdinals);
    return QVXE_ERR_NONE;
}

}  // namespace

uint32_t CEngine::dwPrepareInputFile()
{
    // The cards of the run with their enabled input counts, in table order.
    struct InputCard {
        CHWBase* poCard;
        uint32_t dwAI;
        uint32_t dwDI;
    };
    ST_QVXE_FILEINFO stInfo{};
    std::map<uint32_t, uint32_t> oOrdinals;
    std::vector<InputCard> voCards;
    int64_t llMaxRate = 0;
    for (uint32_t n = 0; n < m_dwDeviceCount; ++n) {
        CHWBase* poCard = m_apoDevices[n];
        uint32_t dwAI = 0, dwDI = 0;
        if (!poCard || !bOwnsDevice(n) ||
            !poCard->bGetChannelUse(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &dwAI,
                                    &dwDI, nullptr, nullptr))
            continue;
        stInfo.NumAChannels += dwAI;
        stInfo.NumDChannels += dwDI;
        oOrdinals[n] = static_cast<uint32_t>(voCards.size());
        voCards.push_back(InputCard{poCard, dwAI, dwDI});
        llMaxRate = std::max(llMaxRate, poCard->llGetDataRate());
    }
    uint32_t dwResult = dwHandOverCards(m_poMaster, m_poData, oOrdinals);
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;

    uint32_t dwBlockLen = 0;
    if (bGetBufferAutoSetup()) {
        double dFactor = 1.0;
        if (m_poData->dGetSplitSizeSamples() != 0) {
            dwBlockLen = 4096;
        } else {
            ST_QVXE_HWINFO stMaster{};
            m_poMaster->dwGetInfo(QVXE_SID_HWINFO, 0, &stMaster);
            dFactor = dBlockFactor(llMaxRate, (stMaster.dwFlags & QVXE_HWFLAG_REMOTE) != 0);
            dwBlockLen = static_cast<uint32_t>(dFactor * 32768);
        }
        m_poMaster->vSetTransferFactor(dFactor);
    } else {
        const uint64_t qwNotify = static_cast<uint64_t>(lGetNotifyBlockKB()) * 1024;
        if (stInfo.NumAChannels != 0) {
            for (const InputCard& ro : voCards) {
                ST_QVXE_AIINFO stAI{};
                dwResult = ro.poCard->dwGetInfo(QVXE_SID_AIINFO, 0, &stAI);
                if (dwResult != QVXE_ERR_NONE)
                    return dwResult;
                const uint32_t dwBytes = (stAI.dwIResolution + 7) / 8;
                if (ro.dwAI != 0 && dwBytes != 0)
                    dwBlockLen = std::max<uint32_t>(dwBlockLen, qwNotify / ro.dwAI / dwBytes);
            }
        } else {
            // The digital layout is the same for every card of a run; the
            // first card's information must be readable.
            ST_QVXE_DIINFO stDI{};
            dwResult = voCards.front().poCard->dwGetInfo(QVXE_SID_DIINFO, 0, &stDI);
            if (dwResult != QVXE_ERR_NONE)
                return dwResult;
            for (const InputCard& ro : voCards) {
                const uint32_t dwBytes = (ro.dwDI + 7) / 8;
                if (dwBytes != 0)
                    dwBlockLen = std::max<uint32_t>(dwBlockLen, qwNotify / dwBytes);
            }
        }
    }
    stInfo.BlockLen = dwBlockLen;

    if (QVXEFileVirt* poFile = m_poData->poGetInputHwFile()) {
        const uint32_t dwCards = static_cast<uint32_t>(voCards.size());
        if (auto* poSet = dynamic_cast<QVXEFileSet*>(poFile)) {
            // A set names each card's data file after its serial number.
            // Without every card's number, or with two cards claiming the
            // same one (their files would be one), it numbers them instead.
            std::vector<uint32_t> vdwSerials;
            for (const InputCard& ro : voCards) {
                ST_QVXE_HWINFO stHw{};
                if (ro.poCard->dwGetInfo(QVXE_SID_HWINFO, 0, &stHw) != QVXE_ERR_NONE ||
                    std::find(vdwSerials.begin(), vdwSerials.end(), stHw.dwSerialNumber) != vdwSerials.end())
                    break;
                vdwSerials.push_back(stHw.dwSerialNumber);
            }
            dwResult = poSet->dwPrepareSetFiles(true, &stInfo, dwCards,
                                                vdwSerials.size() == dwCards ? vdwSerials.data() : nullptr);
        } else {
            dwResult = poFile->dwPrepareFile(true, &stInfo, dwCards);
        }
        if (dwResult != QVXE_ERR_NONE)
            return dwResult;
    }
    for (size_t i = 0; i < voCards.size(); ++i) {
        dwResult = voCards[i].poCard->dwSetFileIndex(static_cast<uint32_t>(i));
        if (dwResult != QVXE_ERR_NONE)
            return dwResult;
    }
    return QVXE_ERR_NONE;
}

uint32_t CEngine::dwPrepareOutputFile()
{
    std::map<uint32_t, uint32_t> oOrdinals;
    std::vector<CHWBase*> vpoCards;
    for (uint32_t n = 0; n < m_dwDeviceCount; ++n) {
        CHWBase* poCard = m_apoDevices[n];
        // Every card of the run gets the same ordinal as for the input
        // file: the data manager keeps one card map for both directions.
        if (!poCard || !bOwnsDevice(n) ||
            !poCard->bGetChannelUse(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr))
            continue;
        oOrdinals[n] = static_cast<uint32_t>(vpoCards.size());
        vpoCards.push_back(poCard);
    }
    uint32_t dwResult = dwHandOverCards(m_poMaster, m_poData, oOrdinals);
    if (dwResult != QVXE_ERR_NONE)
        return dwResult;
    if (m_poData->bTakeOutputSetupPending()) {
        for (size_t i = 0; i < vpoCards.size(); ++i) {
            dwResult = vpoCards[i]->dwSetOutputIndex(static_cast<uint32_t>(i));
            if (dwResult != QVXE_ERR_NONE)
                return dwResult;
        }
    }
    return QVXE_ERR_NONE;
}
