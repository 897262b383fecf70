// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEOdlxEnginePort: the data port of a legacy card (QVXEOdlxDataPort,
// qvxe_odlx_hw.h) over the engine's data manager and its input and output
// hardware files. Every card built with a data manager gets one; a test
// may install a port of its own instead.
//
// Threads: the transfer thread calls the data path (push, pull, done bits,
// file error), the engine's thread the start-time calls; the data manager
// and the file lock what they share. A hardware file stays open during a
// run (the engine closes it only after its cards have stopped).
//
// Ownership: the data manager is not owned and outlives the card.
#pragma once

#include "qvxe_odlx_hw.h"

class QVXEHwDataSink;

class QVXEOdlxEnginePort final : public QVXEOdlxDataPort {
public:
    explicit QVXEOdlxEnginePort(QVXEHwDataSink* poData) : m_poData(poData) {}

    uint32_t dwPushRawData(const void* pvData, uint32_t dwType, int32_t lDevice, uint64_t qwPosition,
                           uint32_t dwBytes, uint32_t dwBytesPerSample) override;
    uint32_t dwPullRawData(int32_t lDevice, uint32_t dwResolution, uint32_t* pdwBytes,
                           uint64_t* pqwPosition, uint64_t* pqwSamples, void* pvDest) override;
    void vSetCardDone(int32_t lDevice, bool bDone) override;
    uint32_t dwPrepareDAQ(uint32_t* pdwNotifySize, uint32_t dwBytesPerFrame, bool bDigitalAsChannels,
                          bool bConfigure) override;
    void vSetHwFileError(uint32_t dwError) override;
    void vEndHwFileEarly() override;
    uint32_t dwUpdateChannelLengths() override;
    void vSetHwFileStartTime(uint32_t dwDate, uint32_t dwTime) override;
    bool bHwFileComplete() override;
    uint32_t dwHwFileFailure() override;

private:
    QVXEHwDataSink* m_poData;
};
