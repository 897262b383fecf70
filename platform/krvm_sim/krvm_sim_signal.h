// SPDX-License-Identifier: GPL-3.0-or-later
// The demo signal of the simulated cards (formula in krvm_sim.h), laid out
// once per run as a repeating block of sample frames so that filling a
// transfer buffer is a memcpy.
#pragma once

#include <cstdint>
#include <vector>

namespace krvmsim {

// One sample of analog channel iChannel at sample index qwSample, for a card
// of dwBits resolution and the given KRV_DEMOWAVEFORM value.
int32_t lAnalogSample(uint32_t dwWaveform, int iChannel, uint64_t qwSample, uint32_t dwBits);

class Pattern {
public:
    // Analog: frames of the enabled channels (bits of qwMask), dwBytes per
    // sample. Digital (dwBits 1): the enabled lines packed into the frame.
    // A build with the setting of the last one keeps the block: a loop of
    // starts computes the signal once.
    void vBuild(uint64_t qwMask, uint32_t dwBits, uint32_t dwBytes, uint32_t dwWaveform);
    uint32_t dwFrameBytes() const { return m_dwFrameBytes; }
    // Copies the bytes [qwOffset, qwOffset + qwLen) of the endless stream.
    void vCopy(uint8_t* pbyDst, uint64_t qwOffset, uint64_t qwLen) const;

private:
    std::vector<uint8_t> m_vbyBlock;  // whole periods of all enabled channels
    uint32_t m_dwFrameBytes = 0;
    bool m_bBuilt = false;
    uint64_t m_qwMask = 0;
    uint32_t m_dwBits = 0;
    uint32_t m_dwBytes = 0;
    uint32_t m_dwWaveform = 0;
};

}  // namespace krvmsim
