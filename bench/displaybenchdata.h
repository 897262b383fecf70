// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "displays/thread/qvx_minmaxreducer.h"

// A noisy sine of llSamples int16 samples.
inline std::vector<int16_t> vnNoisySine(int64_t llSamples)
{
    std::vector<int16_t> vn(static_cast<size_t>(llSamples));
    uint32_t dwNoise = 12345;
    for (int64_t i = 0; i < llSamples; ++i) {
        dwNoise = dwNoise * 1664525u + 1013904223u;
        vn[static_cast<size_t>(i)] = static_cast<int16_t>(
            20000.0 * std::sin(i * (40.0 * M_PI / llSamples)) + (int(dwNoise >> 24) - 128) * 20);
    }
    return vn;
}

// The raw min/max per point of the samples (lPoints points of equal sample
// spans), reduced block by block the way a display thread reads a channel.
inline std::vector<QVX_MinMaxReducer::Point> voReduceSamples(const std::vector<int16_t>& rvnSamples,
                                                             int lPoints)
{
    const int64_t llSamples = static_cast<int64_t>(rvnSamples.size());
    std::vector<QVX_MinMaxReducer::Point> vo(static_cast<size_t>(lPoints));
    for (int x = 0; x < lPoints; ++x) {
        vo[x].llFirst = int64_t(x) * llSamples / lPoints;
        vo[x].llLast = int64_t(x + 1) * llSamples / lPoints - 1;
    }
    QVX_MinMaxReducer oReducer;
    oReducer.vStart(vo.data(), lPoints, 0);
    constexpr int64_t kBlock = 1 << 20;
    for (int64_t llStart = 0; llStart < llSamples; llStart += kBlock) {
        const int64_t llEnd = std::min(llSamples, llStart + kBlock);
        oReducer.lReduceBlock(rvnSamples.data() + llStart, QVX_MinMaxReducer::FORMAT_INT16, llStart, llEnd);
    }
    return vo;
}

// The reduction of a noisy sine of llSamples samples: what every display
// benchmark draws.
inline std::vector<QVX_MinMaxReducer::Point> voReduceNoisySine(int64_t llSamples, int lPoints)
{
    return voReduceSamples(vnNoisySine(llSamples), lPoints);
}
