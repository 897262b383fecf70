// SPDX-License-Identifier: GPL-3.0-or-later
// The demo cards' signal as platform/krvm_sim/krvm_sim.h documents it,
// written out again for the tests that predict recorded samples: a bench
// generator's tone per analog input (a fixed frequency in Hz and amplitude
// in volts), sampled at the card's rate and quantised in the input's range.
// Plain C++ without the simulator's code, so a test compares the simulator
// and the program with the documentation, not with themselves.
#pragma once

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace krvmdemo {

constexpr uint32_t kSine = 1, kRect = 2, kTriangle = 4;

// Input c's tone: f = 80000000 / D Hz with D = 1024, 2048, 4096, 12288 for
// c % 4 = 0 .. 3; amplitude in mV.
inline uint64_t qwDivider(uint32_t c)
{
    constexpr uint64_t kaqw[4] = {1024, 2048, 4096, 12288};
    return kaqw[c % 4];
}
inline double dFrequency(uint32_t c)
{
    return 80000000.0 / static_cast<double>(qwDivider(c));
}
inline double dAmplitudeMv(uint32_t c)
{
    return 100.0 * (8 - c % 4);
}

// Samples after which input c repeats at qwRate Hz.
inline uint64_t qwPeriod(uint32_t c, uint64_t qwRate)
{
    return qwDivider(c) * qwRate / std::gcd(qwDivider(c) * qwRate, uint64_t(80000000));
}

// Sample n of input c of a dwBits card at qwRate Hz with the range
// +-lRangeMv, for the KRV_DEMOWAVEFORM value dwWaveform.
inline int32_t lSample(uint64_t n, uint32_t c, uint64_t qwRate = 1000000, int64_t lRangeMv = 1000, uint32_t dwBits = 16,
                       uint32_t dwWaveform = kSine)
{
    const uint64_t P = qwPeriod(c, qwRate);
    const uint64_t qwStep = 80000000 / std::gcd(qwDivider(c) * qwRate, uint64_t(80000000));
    const uint64_t qwPhase = static_cast<uint64_t>(static_cast<unsigned __int128>(n % P) * qwStep % P);
    const double x = static_cast<double>(qwPhase) / static_cast<double>(P);
    const int64_t M = (int64_t(1) << (dwBits - 1)) - 1;
    const double A = dAmplitudeMv(c) / static_cast<double>(lRangeMv) * static_cast<double>(M);
    double v = A * std::sin(2.0 * 3.14159265358979323846 * x);
    if (dwWaveform == kRect)
        v = x < 0.5 ? A : -A;
    else if (dwWaveform == kTriangle)
        v = A * (x < 0.25 ? 4 * x : x < 0.75 ? 2 - 4 * x : 4 * x - 4);
    const int64_t llCode = std::lround(v);
    return static_cast<int32_t>(llCode < -M - 1 ? -M - 1 : llCode > M ? M : llCode);
}

// One period of input c's 16-bit samples.
inline std::vector<int16_t> vnPeriod(uint32_t c, uint64_t qwRate = 1000000, int64_t lRangeMv = 1000)
{
    std::vector<int16_t> vn(qwPeriod(c, qwRate));
    for (uint64_t k = 0; k < vn.size(); ++k)
        vn[k] = static_cast<int16_t>(lSample(k, c, qwRate, lRangeMv));
    return vn;
}

}  // namespace krvmdemo
