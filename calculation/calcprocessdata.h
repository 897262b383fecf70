// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class QVX_CalcValueInfo;
class QVX_FileChannel;

// The working record of one source in one execution of a single-value job:
// where the current block's samples are and which part of it to process.
// Job types derive their own records (sums, extremes, ...) from it.
class CalcProcessData
{
public:
    // Everything clear; the run gives the record its value info.
    CalcProcessData(QVX_FileChannel* poChannel, int32_t lJobId);
    virtual ~CalcProcessData();
    CalcProcessData(const CalcProcessData&) = delete;
    CalcProcessData& operator=(const CalcProcessData&) = delete;

    int32_t m_lJobId = -1;
    // Indexes into the current block, the last one inclusive.
    int32_t m_lFirstIndex = 0;
    int32_t m_lLastIndex = -1;
    // Pass number, from 1.
    int32_t m_lPass = 0;
    // Sample position of the block's first sample.
    int64_t m_llBlockStart = 0;
    // One of the sample pointers is set by the block's sample format.
    const int16_t* m_psSamples = nullptr;
    const int16_t* m_psSamples2 = nullptr;
    const double* m_pdSamples = nullptr;
    const int32_t* m_plSamples = nullptr;
    // A digital source: the block's word array holding its line, and the
    // line's bit in each word.
    const uint32_t* m_pdwDigital = nullptr;
    uint32_t m_dwDigitalBit = 0;
    // The job's working record for the channel (QVX_CalcJob::poWorkValueInfo),
    // owned by the job; the channel shows a copy of it once published.
    QVX_CalcValueInfo* m_poValueInfo = nullptr;
    QVX_FileChannel* m_poChannel = nullptr;      // not owned
};
