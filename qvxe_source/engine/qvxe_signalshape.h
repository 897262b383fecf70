// SPDX-License-Identifier: GPL-3.0-or-later
// The waveform of one channel, computed block by block from the absolute
// sample index so that blocks join without a seam (QVXFile_dwGenerateData).
//
// Pure computation, no state shared between calls: any thread.
#pragma once

#include <cstdint>

#include "qvxe_siggen.h"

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
