// SPDX-License-Identifier: GPL-3.0-or-later
#include "krvm_sim_signal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "qvxe_krvm_regs.h"

namespace krvmsim {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The block is repeated up to at least this size, so that a large buffer is
// filled with few memcpy calls.
constexpr size_t kMinBlockBytes = 1u << 20;
// Periods of the frames beyond this size are not laid out in a block.
constexpr uint64_t kMaxBlockBytes = 64u << 20;
constexpr int64_t kDefaultRangeMv = 1000;

// Channel c's tone has D * f = kToneScaleHz. The fourth tone is locked to
// no decimal clock, as a generator on the bench is not: a preview's blocks
// meet it at another phase each time.
constexpr uint64_t kToneScaleHz = 80000000;

uint64_t qwToneDivider(int iChannel)
{
    static constexpr uint64_t kaqwDivider[4] = {1024, 2048, 4096, 12288};
    return kaqwDivider[iChannel % 4];
}

// Samples after which the signal of an analog channel repeats at qwRate Hz:
// n * f / rate whole periods, f = kToneScaleHz / divider.
uint64_t qwAnalogPeriod(int iChannel, uint64_t qwRate)
{
    const uint64_t qwDen = qwToneDivider(iChannel) * qwRate;
    return qwDen / std::gcd(qwDen, kToneScaleHz);
}

int64_t llRangeOf(const std::vector<int64_t>& vlRangeMv, int iChannel)
{
    const size_t i = static_cast<size_t>(iChannel);
    return i < vlRangeMv.size() && vlRangeMv[i] > 0 ? vlRangeMv[i] : kDefaultRangeMv;
}

}  // namespace

double dDemoFrequency(int iChannel)
{
    return static_cast<double>(kToneScaleHz) / static_cast<double>(qwToneDivider(iChannel));
}

int64_t llDemoAmplitudeMv(int iChannel)
{
    return 100 * (8 - iChannel % 4);
}

Tone::Tone(uint32_t dwWaveform, int iChannel, uint32_t dwBits, uint64_t qwRate, int64_t lRangeMv)
    : m_dwWaveform(dwWaveform)
{
    if (qwRate == 0)
        qwRate = 1;
    if (lRangeMv <= 0)
        lRangeMv = kDefaultRangeMv;
    // The phase as a fraction of a whole period, from whole numbers: the
    // n-th sample lies n * f / rate periods after the first.
    m_qwPeriod = qwAnalogPeriod(iChannel, qwRate);
    m_qwStep = kToneScaleHz / (qwToneDivider(iChannel) * qwRate / m_qwPeriod);
    m_llFull = (int64_t(1) << (dwBits - 1)) - 1;
    m_dScale = static_cast<double>(llDemoAmplitudeMv(iChannel)) / static_cast<double>(lRangeMv) *
               static_cast<double>(m_llFull);
    const int64_t llPeak = std::lround(m_dScale);
    m_lHigh = static_cast<int32_t>(std::min(m_llFull, llPeak));
    m_lLow = static_cast<int32_t>(std::max(-m_llFull - 1, -llPeak));
}

int32_t Tone::lSample(uint64_t qwSample) const
{
    const uint64_t qwP = m_qwPeriod;
    const uint64_t qwPhase =
        static_cast<uint64_t>(static_cast<unsigned __int128>(qwSample % qwP) * m_qwStep % qwP);
    const double dX = static_cast<double>(qwPhase) / static_cast<double>(qwP);
    const double dScale = m_dScale;
    double dValue;
    switch (m_dwWaveform) {
    case KRVM_DEMOWAVEFORM_RECT:
        dValue = dX < 0.5 ? dScale : -dScale;
        break;
    case KRVM_DEMOWAVEFORM_TRIANGLE:
        dValue = dScale * (dX < 0.25 ? 4.0 * dX : (dX < 0.75 ? 2.0 - 4.0 * dX : 4.0 * dX - 4.0));
        break;
    default:
        dValue = dScale * std::sin(2.0 * kPi * dX);
        break;
    }
    // A signal beyond the input range stays at the ends of the codes.
    const int64_t llCode = std::lround(dValue);
    return static_cast<int32_t>(std::max(-m_llFull - 1, std::min(m_llFull, llCode)));
}

int32_t lAnalogSample(uint32_t dwWaveform, int iChannel, uint64_t qwSample, uint32_t dwBits, uint64_t qwRate,
                      int64_t lRangeMv)
{
    return Tone(dwWaveform, iChannel, dwBits, qwRate, lRangeMv).lSample(qwSample);
}

void Pattern::vBuild(uint64_t qwMask, uint32_t dwBits, uint32_t dwBytes, uint32_t dwWaveform, uint64_t qwRate,
                     const std::vector<int64_t>& vlRangeMv)
{
    if (qwRate == 0)
        qwRate = 1;
    if (m_bBuilt && qwMask == m_qwMask && dwBits == m_dwBits && dwBytes == m_dwBytes &&
        dwWaveform == m_dwWaveform && (dwBits == 1 || (qwRate == m_qwRate && vlRangeMv == m_vlRangeMv)))
        return;
    m_bBuilt = true;
    m_qwMask = qwMask;
    m_dwBits = dwBits;
    m_dwBytes = dwBytes;
    m_dwWaveform = dwWaveform;
    m_qwRate = qwRate;
    m_vlRangeMv = vlRangeMv;
    m_viChannels.clear();
    for (int i = 0; i < 64; ++i)
        if (qwMask & (1ull << i))
            m_viChannels.push_back(i);
    m_vbyBlock.clear();
    if (m_viChannels.empty()) {
        m_dwFrameBytes = 0;
        return;
    }

    const bool bDigital = dwBits == 1;
    uint64_t qwFrames = 1;
    if (bDigital) {
        m_dwFrameBytes = static_cast<uint32_t>((m_viChannels.size() + 7) / 8);
        for (int i : m_viChannels)
            qwFrames = std::max<uint64_t>(qwFrames, 2ull << (i % 16));
    } else {
        m_dwFrameBytes = static_cast<uint32_t>(m_viChannels.size()) * dwBytes;
        for (int i : m_viChannels) {
            // Periods that meet only far away: each frame is computed. Both
            // factors of the common multiple are below the block's frames,
            // so it cannot overflow.
            const uint64_t qwPeriod = qwAnalogPeriod(i, qwRate);
            if (qwPeriod > kMaxBlockBytes / m_dwFrameBytes)
                return;
            qwFrames = std::lcm(qwFrames, qwPeriod);
            if (qwFrames > kMaxBlockBytes / m_dwFrameBytes)
                return;
        }
    }

    std::vector<uint8_t> vbyPeriod(qwFrames * m_dwFrameBytes, 0);
    for (uint64_t n = 0; n < qwFrames; ++n)
        vFrame(n, &vbyPeriod[n * m_dwFrameBytes]);

    size_t nCopies = (kMinBlockBytes + vbyPeriod.size() - 1) / vbyPeriod.size();
    m_vbyBlock.reserve(nCopies * vbyPeriod.size());
    for (size_t i = 0; i < nCopies; ++i)
        m_vbyBlock.insert(m_vbyBlock.end(), vbyPeriod.begin(), vbyPeriod.end());
}

void Pattern::vFrame(uint64_t n, uint8_t* pbyFrame) const
{
    std::memset(pbyFrame, 0, m_dwFrameBytes);
    if (m_dwBits == 1) {
        for (size_t j = 0; j < m_viChannels.size(); ++j)
            if ((n >> (m_viChannels[j] % 16)) & 1)
                pbyFrame[j / 8] |= static_cast<uint8_t>(1u << (j % 8));
        return;
    }
    for (size_t j = 0; j < m_viChannels.size(); ++j) {
        const int c = m_viChannels[j];
        const int32_t lValue = lAnalogSample(m_dwWaveform, c, n, m_dwBits, m_qwRate, llRangeOf(m_vlRangeMv, c));
        for (uint32_t b = 0; b < m_dwBytes; ++b)
            pbyFrame[j * m_dwBytes + b] = static_cast<uint8_t>(static_cast<uint32_t>(lValue) >> (8 * b));
    }
}

void Pattern::vCopy(uint8_t* pbyDst, uint64_t qwOffset, uint64_t qwLen) const
{
    if (m_dwFrameBytes == 0) {
        std::memset(pbyDst, 0, qwLen);
        return;
    }
    if (m_vbyBlock.empty()) {
        std::vector<uint8_t> vbyFrame(m_dwFrameBytes);
        while (qwLen > 0) {
            const uint64_t qwFrame = qwOffset / m_dwFrameBytes;
            const uint64_t qwWithin = qwOffset % m_dwFrameBytes;
            const uint64_t qwPart = std::min<uint64_t>(qwLen, m_dwFrameBytes - qwWithin);
            vFrame(qwFrame, vbyFrame.data());
            std::memcpy(pbyDst, vbyFrame.data() + qwWithin, qwPart);
            pbyDst += qwPart;
            qwOffset += qwPart;
            qwLen -= qwPart;
        }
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
