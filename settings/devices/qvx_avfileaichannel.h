// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>

#include "settings/devices/qvx_fileaichannel.h"

// An analog file channel whose samples are running averages kept in the
// channel: the averaging job adds each new record into sum buffers and
// counts the averages of the current cycle. The sums are written by the
// averaging job's thread and read by display threads under the data lock
// of the channel's QVX_File (writing for the job, reading for readers).
class QVX_AvFileAIChannel : public QVX_FileAIChannel
{
    Q_OBJECT

public:
    // Largest buffer length in entries.
    static constexpr int64_t kMaxBufferLen = (int64_t(1) << 60) - 1;

    // Not ready for display until the first average exists.
    explicit QVX_AvFileAIChannel(int32_t lChID);
    ~QVX_AvFileAIChannel() override;

    uint32_t dwGetType() const override { return kTypeAvFileAI; }
    // The analog colour of the id, made lighter by the factor 180.
    void vSetDefaultColor() override;
    QVX_AvFileAIChannel* poGetAvFileAIChannel() override { return this; }

    // Frees both buffers and allocates the one the x-axis type needs,
    // cleared: integer sums for a time axis, value sums for frequency and
    // value axes, none for other types. A length below 0 or above
    // kMaxBufferLen throws std::bad_array_new_length and changes nothing.
    void vAllocBuffers(int64_t qwLength);
    void vClearBuffers();
    // Averages done 0 and the buffers cleared.
    void vReset();
    void vResetAvgCount() { m_dwAveragesDone = 0; }
    // Counts 1, 2, … up to the number of averages, then 1 again.
    void vIncAvgCount();

    // Clears dwCount entries of pDest, then writes integer sum / divisor,
    // rounded half away from zero, for the indexes from qwFirst within the
    // buffer. Returns the number of values written: 0 without a buffer or
    // with a divisor of 0 or one that gives no finite value.
    uint32_t dwGetAveragedRaw(int32_t* pDest, int64_t qwFirst, uint32_t dwCount,
                              double dDivisor) const;
    // Clears dwCount entries of pDest, then writes value sum / averages done
    // (with bLogarithmic: lFactor × log10 of it). Returns the number written:
    // 0 without a buffer or before the first average.
    uint32_t dwGetAveragedValues(double* pDest, int64_t qwFirst, uint32_t dwCount, bool bLogarithmic,
                                 int32_t lFactor) const;

    uint32_t dwGetNumAverages() const { return m_dwNumAverages; }
    void vSetNumAverages(uint32_t dwCount) { m_dwNumAverages = dwCount; }
    uint32_t dwGetAveragesDone() const { return m_dwAveragesDone; }
    // A completed or running average taken back from a saved file.
    void vSetAveragesDone(uint32_t dwDone) { m_dwAveragesDone = qMin(dwDone, m_dwNumAverages.load()); }
    // Records in the average last written to the channel's file (0 before
    // the first write); a saved project keeps it beside the file.
    uint32_t dwGetAveragesWritten() const { return m_dwAveragesWritten; }
    void vSetAveragesWritten(uint32_t dwDone) { m_dwAveragesWritten = dwDone; }
    // Runs between updates of the shown average; 0 updates after the last.
    uint32_t dwGetUpdatePeriod() const { return m_dwUpdatePeriod; }
    void vSetUpdatePeriod(uint32_t dwRuns) { m_dwUpdatePeriod = dwRuns; }
    // Whether the run about to start completes the shown average: it is the
    // last of the count, or it ends an update period. Every run start
    // (the first and each next run of a loop) asks this.
    bool bNextRunCompletes() const
    {
        const uint32_t dwNext = m_dwAveragesDone + 1;
        const uint32_t dwPeriod = m_dwUpdatePeriod == 0 ? m_dwNumAverages : m_dwUpdatePeriod;
        return dwNext == m_dwNumAverages || (dwPeriod != 0 && dwNext % dwPeriod == 0);
    }
    int64_t qwGetBufferLen() const { return m_qwBufferLen; }
    // The sum buffers (null when not allocated); entries qwGetBufferLen.
    int64_t* pqwGetIntegerSums() { return m_aqwSums.get(); }
    double* pdGetValueSums() { return m_adSums.get(); }

private:
    bool m_bSpare = false;
    // Written by the averaging job's thread, read by the run start on the
    // GUI thread (how many runs a Singleshot takes, whether a run completes).
    std::atomic<uint32_t> m_dwNumAverages{10};
    uint32_t m_dwSpare = 0;
    std::atomic<uint32_t> m_dwAveragesDone{0};
    std::atomic<uint32_t> m_dwUpdatePeriod{0};
    std::atomic<uint32_t> m_dwAveragesWritten{0};
    int64_t m_qwBufferLen = 0;
    std::unique_ptr<int64_t[]> m_aqwSums;
    std::unique_ptr<double[]> m_adSums;
};
