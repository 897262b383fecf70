// SPDX-License-Identifier: GPL-3.0-or-later
#include "krvm_sim_signal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "qvxe_krvm_regs.h"

namespace krvmsim {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The block is repeated up to at least this size, so that a large buffer is
// filled with few memcpy calls.
constexpr size_t kMinBlockBytes = 1u << 20;

uint64_t qwPeriod(int iChannel)
{
    return 1024ull << (iChannel % 4);
}

}  // namespace

int32_t lAnalogSample(uint32_t dwWaveform, int iChannel, uint64_t qwSample, uint32_t dwBits)
{
    const uint64_t qwP = qwPeriod(iChannel);
    const uint64_t qwK = qwSample % qwP;
    const int64_t llFull = (int64_t(1) << (dwBits - 1)) - 1;
    const double dA = static_cast<double>(llFull * (8 - iChannel % 4) / 10);
    const double dX = static_cast<double>(qwK) / static_cast<double>(qwP);
    switch (dwWaveform) {
    case KRVM_DEMOWAVEFORM_RECT:
        return static_cast<int32_t>(qwK < qwP / 2 ? dA : -dA);
    case KRVM_DEMOWAVEFORM_TRIANGLE: {
        double dT = dX < 0.25 ? 4.0 * dX : (dX < 0.75 ? 2.0 - 4.0 * dX : 4.0 * dX - 4.0);
        return static_cast<int32_t>(std::lround(dA * dT));
    }
    default:
        return static_cast<int32_t>(std::lround(dA * std::sin(2.0 * kPi * static_cast<double>(qwK) /
                                                              static_cast<double>(qwP))));
    }
}

void Pattern::vBuild(uint64_t qwMask, uint32_t dwBits, uint32_t dwBytes, uint32_t dwWaveform)
{
    if (m_bBuilt && qwMask == m_qwMask && dwBits == m_dwBits && dwBytes == m_dwBytes &&
        dwWaveform == m_dwWaveform)
        return;
    m_bBuilt = true;
    m_qwMask = qwMask;
    m_dwBits = dwBits;
    m_dwBytes = dwBytes;
    m_dwWaveform = dwWaveform;
    std::vector<int> viChannels;
    for (int i = 0; i < 64; ++i)
        if (qwMask & (1ull << i))
            viChannels.push_back(i);
    m_vbyBlock.clear();
    if (viChannels.empty()) {
        m_dwFrameBytes = 0;
        return;
    }

    const bool bDigital = dwBits == 1;
    uint64_t qwFrames = 1;
    if (bDigital) {
        m_dwFrameBytes = static_cast<uint32_t>((viChannels.size() + 7) / 8);
        for (int i : viChannels)
            qwFrames = std::max<uint64_t>(qwFrames, 2ull << (i % 16));
    } else {
        m_dwFrameBytes = static_cast<uint32_t>(viChannels.size()) * dwBytes;
        for (int i : viChannels)
            qwFrames = std::max(qwFrames, qwPeriod(i));
    }

    std::vector<uint8_t> vbyPeriod(qwFrames * m_dwFrameBytes, 0);
    for (uint64_t n = 0; n < qwFrames; ++n) {
        uint8_t* pbyFrame = &vbyPeriod[n * m_dwFrameBytes];
        if (bDigital) {
            for (size_t j = 0; j < viChannels.size(); ++j)
                if ((n >> (viChannels[j] % 16)) & 1)
                    pbyFrame[j / 8] |= static_cast<uint8_t>(1u << (j % 8));
            continue;
        }
        for (size_t j = 0; j < viChannels.size(); ++j) {
            int32_t lValue = lAnalogSample(dwWaveform, viChannels[j], n, dwBits);
            for (uint32_t b = 0; b < dwBytes; ++b)
                pbyFrame[j * dwBytes + b] = static_cast<uint8_t>(static_cast<uint32_t>(lValue) >> (8 * b));
        }
    }

    size_t nCopies = (kMinBlockBytes + vbyPeriod.size() - 1) / vbyPeriod.size();
    m_vbyBlock.reserve(nCopies * vbyPeriod.size());
    for (size_t i = 0; i < nCopies; ++i)
        m_vbyBlock.insert(m_vbyBlock.end(), vbyPeriod.begin(), vbyPeriod.end());
}

void Pattern::vCopy(uint8_t* pbyDst, uint64_t qwOffset, uint64_t qwLen) const
{
    if (m_vbyBlock.empty()) {
        std::memset(pbyDst, 0, qwLen);
        return;
    }
    const uint64_t qwBlock = m_vbyBlock.size();
    uint64_t qwPos = qwOffset % qwBlock;
    while (qwLen > 0) {
        uint64_t qwPart = std::min(qwLen, qwBlock - qwPos);
        std::memcpy(pbyDst, m_vbyBlock.data() + qwPos, qwPart);
        pbyDst += qwPart;
        qwLen -= qwPart;
        qwPos = 0;
    }
}

}  // namespace krvmsim
