// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "qvx_minmaxreducer.h"

// The raw min/max per point of a noisy sine of llSamples int16 samples
// (lPoints points of equal sample spans), reduced block by block the way a
// display thread reads a channel. Every display benchmark draws this data.
inline std::vector<QVX_MinMaxReducer::Point> voReduceNoisySine(int64_t llSamples, int lPoints)
{
    std::vector<QVX_MinMaxReducer::Point> vo(static_cast<size_t>(lPoints));
    for (int x = 0; x < lPoints; ++x) {
        vo[x].llFirst = int64_t(x) * llSamples / lPoints;
        vo[x].llLast = int64_t(x + 1) * llSamples / lPoints - 1;
    }
    QVX_MinMaxReducer oReducer;
    oReducer.vStart(vo.data(), lPoints, 0);
    constexpr int64_t kBlock = 1 << 20;
    std::vector<int16_t> vBlock(static_cast<size_t>(kBlock));
    uint32_t dwNoise = 12345;
    for (int64_t llStart = 0; llStart < llSamples; llStart += kBlock) {
        const int64_t llEnd = std::min(llSamples, llStart + kBlock);
        for (int64_t i = llStart; i < llEnd; ++i) {
            dwNoise = dwNoise * 1664525u + 1013904223u;
            vBlock[static_cast<size_t>(i - llStart)] = static_cast<int16_t>(
                20000.0 * std::sin(i * (40.0 * M_PI / llSamples)) + (int(dwNoise >> 24) - 128) * 20);
        }
        oReducer.lReduceBlock(vBlock.data(), QVX_MinMaxReducer::FORMAT_INT16, llStart, llEnd);
    }
    return vo;
}
