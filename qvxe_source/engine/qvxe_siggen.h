// SPDX-License-Identifier: GPL-3.0-or-later
// Signal generation: the test waveforms QVXEFileVirt::dwGenerateData
// writes into a prepared file so that output cards can replay them (the
// easy generator computes its output this way). The parameter records are
// handed in by the caller (one per channel, by channel index) and stay the
// caller's; the waveform of one channel is computed here, block by block,
// from the absolute sample index, so that blocks join without a seam.
//
// Pure computation, no state shared between calls: any thread.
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

// One channel's waveform over a channel of N samples.
class QVXESignalShape {
public:
    // pvParam may be null for codes without parameters; codes the engine
    // does not know give a channel of zeros.
    QVXESignalShape(uint32_t dwCode, const void* pvParam, uint64_t qwLength);

    // 0, or 0x30024 when the parameters cannot describe a waveform of this
    // length. Analog channels: no record, periods 0 or more than half the
    // length, a triangle share outside 1 to 99, a bit pattern step of 0.
    // Digital channels: a rectangle with periods 0 or more than the length.
    uint32_t dwCheck(bool bAnalog) const;
    // True when the check failed on the number of periods.
    bool bTooManyPeriods() const;

    // Analog samples qwFirst to qwFirst + dwCount - 1 (only after a
    // successful check).
    void vFill(uint64_t qwFirst, uint32_t dwCount, int16_t* pnOut) const;
    // Digital channel of a card without analog channels: sets bit dwBit of
    // pdwOut[s] for the samples where the channel is high (rectangle and
    // level act; other codes leave the bit clear).
    void vFillBit(uint64_t qwFirst, uint32_t dwCount, uint32_t dwBit, uint32_t* pdwOut) const;
    // Base period (samples) of the marker square waves riding in the spare
    // bits of this channel's samples: the waveform's period for sine and
    // sinc, 10 for every other shape.
    uint64_t qwMarkerPeriod() const;

private:
    double dStartPosition(uint64_t qwFirst, double dPeriod) const;
    int16_t nFinish(int32_t lValue) const;

    uint32_t m_dwCode;
    const void* m_pvParam;
    uint64_t m_qwLength;
};
