// SPDX-License-Identifier: GPL-3.0-or-later
// The demo signal of the simulated cards (formula in krvm_sim.h). Where the
// channels' periods meet within a few megabytes the signal is laid out once
// per run as a repeating block of sample frames, so that filling a transfer
// buffer is a memcpy; otherwise each frame is computed as it is copied.
#pragma once

#include <cstdint>
#include <vector>

namespace krvmsim {

// The demo signal's frequency (Hz) and amplitude (mV) of analog channel c.
double dDemoFrequency(int iChannel);
int64_t llDemoAmplitudeMv(int iChannel);

// The signal of one analog channel for a card of dwBits resolution sampling
// at qwRate Hz with an input range of +-lRangeMv and the given
// KRV_DEMOWAVEFORM value, with its constants worked out once: the trigger
// looks at it sample by sample.
class Tone {
public:
    Tone(uint32_t dwWaveform, int iChannel, uint32_t dwBits, uint64_t qwRate, int64_t lRangeMv);
    // The sample code at sample index qwSample.
    int32_t lSample(uint64_t qwSample) const;
    // Samples after which the signal repeats.
    uint64_t qwPeriod() const { return m_qwPeriod; }
    // The codes of the signal's peaks, held to the ends of the codes as the
    // samples are (no sample lies beyond them).
    int32_t lHighCode() const { return m_lHigh; }
    int32_t lLowCode() const { return m_lLow; }

private:
    uint32_t m_dwWaveform = 0;
    uint64_t m_qwPeriod = 1;
    uint64_t m_qwStep = 0;
    int64_t m_llFull = 0;
    double m_dScale = 0.0;
    int32_t m_lHigh = 0;
    int32_t m_lLow = 0;
};

// One sample of analog channel iChannel at sample index qwSample (a Tone
// made for this one sample).
int32_t lAnalogSample(uint32_t dwWaveform, int iChannel, uint64_t qwSample, uint32_t dwBits, uint64_t qwRate,
                      int64_t lRangeMv);

class Pattern {
public:
    // Analog: frames of the enabled channels (bits of qwMask), dwBytes per
    // sample, at qwRate Hz, the input range of channel c in vlRangeMv[c]
    // (a missing or non-positive entry counts as 1000 mV). Digital (dwBits
    // 1): the enabled lines packed into the frame. A build with the
    // setting of the last one keeps what it made: a loop of starts
    // computes the signal once.
    void vBuild(uint64_t qwMask, uint32_t dwBits, uint32_t dwBytes, uint32_t dwWaveform, uint64_t qwRate,
                const std::vector<int64_t>& vlRangeMv);
    uint32_t dwFrameBytes() const { return m_dwFrameBytes; }
    // Copies the bytes [qwOffset, qwOffset + qwLen) of the endless stream.
    void vCopy(uint8_t* pbyDst, uint64_t qwOffset, uint64_t qwLen) const;

private:
    void vFrame(uint64_t qwFrame, uint8_t* pbyFrame) const;

    std::vector<uint8_t> m_vbyBlock;  // whole periods of all enabled channels; empty: frames computed
    std::vector<int> m_viChannels;
    uint32_t m_dwFrameBytes = 0;
    bool m_bBuilt = false;
    uint64_t m_qwMask = 0;
    uint32_t m_dwBits = 0;
    uint32_t m_dwBytes = 0;
    uint32_t m_dwWaveform = 0;
    uint64_t m_qwRate = 0;
    std::vector<int64_t> m_vlRangeMv;
};

}  // namespace krvmsim
