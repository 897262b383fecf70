// SPDX-License-Identifier: GPL-3.0-or-later
// Signal generation, the callers' side: the shape codes and parameter
// records of QVXFile_dwGenerateData, which writes test waveforms into a
// prepared file so that output cards can replay them (the easy generator
// computes its output this way). The records are handed in by the caller
// (one per channel, by channel index) and stay the caller's.
#pragma once

#include <cstdint>

// Shape codes of QVXFile_dwGenerateData.
inline constexpr uint32_t QVXE_GEN_SINE = 1;
inline constexpr uint32_t QVXE_GEN_RECTANGLE = 2;
inline constexpr uint32_t QVXE_GEN_TRIANGLE = 4;
inline constexpr uint32_t QVXE_GEN_SAWTOOTH = 8;
inline constexpr uint32_t QVXE_GEN_SINC = 16;
inline constexpr uint32_t QVXE_GEN_LEVEL = 32;      // parameter: one int16_t
inline constexpr uint32_t QVXE_GEN_BITPATTERN = 64;

// Parameter records (natural alignment). Levels are raw 16-bit sample
// values; phases in radians; periods are whole periods over the channel's
// length (at least 1, at most half the length); shares in percent.
struct ST_QVXE_GENSINE {  // sine and sinc
    uint32_t dwPeriods;
    double dPhase;
    int16_t nHigh;
    int16_t nLow;
    uint8_t bInvert;
};

struct ST_QVXE_GENRECT {
    uint32_t dwPeriods;
    double dPhase;
    uint32_t dwHighShare;    // percent of the period at the high level
    int16_t nHigh;
    int16_t nLow;
    uint16_t wEdgeSamples;   // samples of each edge
    uint8_t bInvert;
};

struct ST_QVXE_GENTRIANGLE {
    uint32_t dwPeriods;
    double dPhase;
    uint32_t dwRisingShare;  // percent of the period spent rising, 1 to 99
    int16_t nHigh;
    int16_t nLow;
    uint8_t bInvert;
};

struct ST_QVXE_GENSAWTOOTH {
    uint32_t dwPeriods;
    double dPhase;
    int16_t nHigh;
    int16_t nLow;
    uint8_t bRising;
    uint8_t bInvert;
};

struct ST_QVXE_GENBITPATTERN {
    uint16_t wWidth;  // bits the pattern spans
    uint16_t wStep;   // distance of its ones, at least 1
    uint8_t bInvert;
};
