// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "displays/thread/qvx_basedisplaythread.h"

class QVX_DigitalBus;
class QVX_FileDIChannel;

// The worker thread of the digital display. A pass reads the requested
// digital lines storage group by storage group and turns their samples into
// level points: one point per sample for lines whose sample period is at
// least one plot column (levels 0 and 1), otherwise one point per column
// (0 all low, 1 all high, 2 the line changes inside the column). The points
// of every requested bus are then built from the points of its lines.
//
// The engine hands the selected lines of one storage group as packed
// words: the k-th selected line (ascending channel index) is bit k % 32 of
// word array k / 32. All column-mode lines of a group are reduced in one
// walk over the blocks, lines with the same columns together from the AND
// and OR of each column's words; a column that spans two blocks carries
// them on.
//
// Threads: as the base; the pass runs on the worker, a copy of the record
// list is handed out with sigSetData.
class QVX_DigitalDisplayThread : public QVX_BaseDisplayThread
{
    Q_OBJECT

public:
    // The digital display passes 2000, 4000, its display id + 1 and 0.
    QVX_DigitalDisplayThread(int32_t lGridHeight, int32_t lGridWidth, QVX_Settings* poSettings,
                             QVX_DataRequestSettings* poRequest, int32_t lThreadNumber, int32_t lLogLevel);
    ~QVX_DigitalDisplayThread() override;

    // The entry of the record list for a channel id; null when none.
    QVX_DisplayData* findDisplayData(int32_t lChId) const;

    // Level codes of a point.
    static constexpr int8_t kLow = 0;
    static constexpr int8_t kHigh = 1;
    static constexpr int8_t kChanging = 2;

protected:
    uint32_t doWork() override;
    uint32_t readChannelData(int32_t* plDataIndex) override;
    uint32_t computePoints(int32_t* plDataIndex, QVX_File* poStorage) override;
    QVX_BaseSignalInfo* createSignalInfo(QVX_FileChannel*) override { return nullptr; }
    void resetObservedRange(QVX_FileChannel*) override {}
    void trackObservedRange(QVX_BaseSignalInfo*, double) override {}
    void collectChannels(std::vector<QVX_FileChannel*>& voChannels) override;
    void collectStorageChannels(QVX_File* poStorage, std::vector<QVX_FileChannel*>& voChannels) override;
    int32_t getNumChannels() override;
    bool getFullAreaY(QVX_DisplaySettings&) override { return false; }
    // Device-channel view: waits until the acquisition has ended.
    uint32_t doDeviceChannelWork() override;

    // Bus entries behind the line entries from *plDataIndex on; entries of
    // bus lines that are not shown themselves are taken out afterwards.
    void buildBusData(int32_t* plDataIndex);

private:
    // Per column-mode line of the storage group being reduced.
    struct DigChReductionState
    {
        QVX_FileChannel* poChannel = nullptr;
        QVX_DisplayData* poData = nullptr;
        int64_t llLen = 0;
        int64_t llScan = 0;         // first sample of the line's columns
        uint32_t dwPoint = 0;       // points with their level
        // The line whose columns these are a copy of (same timing); null
        // when the line found its own.
        const DigChReductionState* poColumnsOf = nullptr;
        uint32_t dwPoints = 0;
        int32_t lWord = 0;          // word array of the line's bit
        uint32_t dwMask = 0;
        bool bVisible = false;
        bool bDone = false;
    };

    // Time origin of a line without a segment list: the time of sample i
    // is origin + (i - trigger position) x period.
    double dOrigin(QVX_FileChannel* poChannel) const;
    double dSampleTime(QVX_FileChannel* poChannel, uint32_t dwFlags, double dOrigin, int64_t i) const;
    // Masks of the lines in the selection order the engine packs them in.
    static void vAssignBits(std::vector<DigChReductionState>& voStates);
    uint32_t dwLevelPass(QVX_File* poStorage, std::vector<DigChReductionState>& voStates);
    void vWriteTimestamp(QVX_DisplayData* poData, uint32_t k, QVX_FileChannel* poChannel, uint32_t dwFlags,
                         double dTime, uint32_t dwExtra);
    QVX_DisplayData* poEntryAt(int32_t lIndex);

    std::vector<DigChReductionState> m_voStates;
};
