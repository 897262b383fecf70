// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cfloat>
#include <cstdint>
#include <vector>

#include "calculation/calcprocessdata.h"

// One FFT channel's run of the dynamic-parameter jobs. During pass 2 the
// SNR field holds the sum of squared noise amplitudes and the SFDR fields
// the spur amplitudes; completion turns them into dB.
class CalcProcessDataDynParam : public CalcProcessData
{
public:
    using CalcProcessData::CalcProcessData;

    struct Harmonic
    {
        int64_t llPos = 0;
        double dLevel = 0.0;
    };

    int64_t llMaxPos = 0;
    double dMaxValue = -DBL_MAX;
    // The largest value at or above the bin size (outside the DC region):
    // the fundamental when the area ends before the search is complete.
    int64_t llMaxPosNoDC = -1;
    double dMaxValueNoDC = -DBL_MAX;
    bool bPass1ReachedEnd = false;
    bool bPrepared = false;
    int64_t llFundamentalBin = 0;
    double dFundamentalLevel = 0.0;
    double dSNR = 0.0;
    double dTHD = 0.0;
    int64_t llSFDRinclPos = 0;
    double dSFDRincl = 0.0;
    int64_t llSFDRexclPos = 0;
    double dSFDRexcl = 0.0;
    double dSINAD = 0.0;
    double dENOBsinad = 0.0;
    double dENOBsnr = 0.0;
    std::vector<Harmonic> voHarmonics;
    std::vector<double> vdHarmonicSums;
    // Whether harmonic n's window has been summed up to its last bin.
    std::vector<bool> vbHarmonicDone;
    // The amplitudes of the fundamental's window by bin, kept until the
    // peak is known so that every bin is tested against the same 1 %.
    std::vector<double> vdFundamentalWindow;
    bool bFinished = false;
};
