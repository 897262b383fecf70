// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileMatlab: export of a data file as a Level 5 MAT-file (engine file
// type 8; little-endian, version 0x0100), so that analysis tools load each
// channel as a plain 1 x N variable: one per channel with its values
// (int16, int32, double or uint8), optionally one per channel with the
// time of every sample ("_X..." in s, ms, us or ns), and optionally one
// with the recording's timestamps. Export only: every read operation is
// the disk base's (6). The whole export runs inside a save: the data
// manager prepares the file (header written), prepares its channels card
// by card, and then the file fills itself from the source (dwWriteCut).
//
// Parameter word (word at offset 8 of the open-parameter record): bits 0-1
// y values (1 raw, 2 voltage), bit 2 time vectors, bits 4-7 voltage unit
// (0x10 mV, 0x20 V, 0x40 the channel's own), bits 8-11 time unit (0x100 ns,
// 0x200 us, 0x400 ms, 0x800 s), bits 12-15 timestamps (0x1000 counter
// values, 0x2000 microseconds).
//
// Threads: the save runs on the caller's thread; another thread may poll
// the progress and set the abort flag (the export then stops with 0x30016).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "qvxe_file_export.h"
#include "qvxe_structs.h"

class QVXEFileMatlab : public QVXEFileExportFormat<QVXEFileMatlab> {
public:
    // The parameter word's values (qvxe_structs.h).
    static constexpr uint32_t kYRaw = QVXE_MAT_Y_RAW;
    static constexpr uint32_t kYVoltage = QVXE_MAT_Y_VOLTAGE;
    static constexpr uint32_t kTimeVectors = QVXE_MAT_TIME_VECTORS;
    static constexpr uint32_t kUnitMask = QVXE_MAT_UNIT_MASK;
    static constexpr uint32_t kUnitVolt = QVXE_MAT_UNIT_VOLT;
    static constexpr uint32_t kUnitOwn = QVXE_MAT_UNIT_OWN;
    static constexpr uint32_t kTimeNs = QVXE_MAT_TIME_NS;
    static constexpr uint32_t kTimeMs = QVXE_MAT_TIME_MS;
    static constexpr uint32_t kTimeS = QVXE_MAT_TIME_S;
    static constexpr uint32_t kStampsMask = QVXE_MAT_STAMPS_MASK;
    static constexpr uint32_t kStampsTime = QVXE_MAT_STAMPS_TIME;
    // Largest element (the bytes behind its 8-byte tag) the export writes.
    static constexpr uint64_t kMaxElementBytes = 2000000000;
    // Longest variable name the analysis tools accept.
    static constexpr size_t kMaxNameChars = 63;
    // The file header before the first variable.
    static constexpr uint64_t kHeaderBytes = 128;

    QVXEFileMatlab(QVXEFileHost* poHost, const wchar_t* pwszPath, uint32_t dwParam, uint32_t dwOpenMode);
    ~QVXEFileMatlab() override;

    // 11: opens with read and write access, no direct I/O: mode 6 creates
    // or empties, mode 2 fails with 0x30002 on an existing file, mode 1
    // opens the existing file (which then yields no data).
    uint32_t dwOpen() override;
    // 12: frees the buffers, closes the base, flushes and closes the file.
    // The first failure.
    uint32_t dwClose(bool bAbort) override;
    // 2: write modes only: the base's preparation, then the 128-byte file
    // header at offset 0. Other modes: nothing (0).
    uint32_t dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards) override;
    // 16: values written per values to write, in 1/100000; 100000 only for
    // a complete export. 0x30016 before the file is prepared.
    uint32_t dwGetProgress(uint32_t* pdwValue) override;
    // 24: writes every variable from the source (cut description of 45
    // words: masks, start, length, flags). 0, 0x30016 aborted, 0x30029 a
    // variable above kMaxElementBytes, 0x30006 a sample type the format
    // cannot hold, 6 not opened for writing, or the failing read or write.
    // A failed export leaves the file as far as it was written.
    uint32_t dwWriteCut(QVXEFileVirt* poSource, const uint32_t* pdwCut) override;

    // Valid MAT variable name for a channel name and suffix: blanks, "-"
    // and every other character that is not a letter, digit or "_" become
    // "_", a name that does not start with a letter gets an "x" in front,
    // at most kMaxNameChars characters.
    static std::string strVariableName(const std::wstring& rwsName, const std::wstring& rwsSuffix);

private:
    struct Variable {
        std::string strName;
        bool bTime = false;
        bool bDigital = false;
        bool bGated = false;
        uint32_t dwChannel = 0;        // index in this file within its kind
        uint32_t dwSourceChannel = 0;  // index in the source within its kind
        uint32_t dwNameLen = 0;
        uint32_t dwPaddedNameLen = 0;
        uint32_t dwCount = 0;
        uint32_t dwPaddedDataLen = 0;
        uint32_t dwMaxRaw = 0;
        int32_t lRange = 0;
        double dMaxRange = 0;
        uint64_t qwTrigPos = 0;
        uint64_t qwShift = 0;
        uint64_t qwRate = 0;
        uint32_t dwPretrigger = 0;
        uint64_t qwPost = 0;
    };
    // Where one value entry's element stands while its blocks are written.
    struct Element {
        uint32_t dwClass = 0;
        uint32_t dwDataType = 0;
        uint32_t dwValueSize = 0;
    };
    // One segment of the time axis of a timestamped recording.
    struct Segment {
        uint64_t qwStart;   // first sample
        uint64_t qwLength;  // samples
        double dStartUs;    // time of the first sample
    };

    uint32_t dwWriteZeros(uint64_t qwLen);
    uint32_t dwWriteElementHeader(Variable& roVar, const Element& roElement);
    uint32_t dwLoadTimestamps(QVXEFileVirt* poSource, const ST_QVXE_BLOCKREQUEST& roRequest);
    std::vector<Segment> oSegments(const Variable& roVar) const;
    // The element of a variable, decided by the first block read for it
    // (dwRank: the channel's place among the result's arrays of its kind);
    // false for a kind the format cannot hold or a block without the values.
    bool bDecideElement(const Variable& roVar, const ST_QVXE_BLOCKRESULT& roRes, uint32_t dwRank,
                        Element* poElement) const;
    static bool bHasValues(const Variable& roVar, const ST_QVXE_BLOCKRESULT& roRes, uint32_t dwRank);
    // Values p to p + n - 1 of a variable (n at most a block), from its
    // channel's arrays in roRes, into pbOut (room for n values of the
    // element's size; 8-byte aligned).
    void vFillValues(const Variable& roVar, const Element& roElement, const ST_QVXE_BLOCKRESULT& roRes,
                     uint32_t dwRank, uint64_t p, uint32_t n, const std::vector<Segment>& roSegs,
                     double dTimeFactor, double dValueFactor, uint8_t* pbOut) const;
    static ST_QVXE_BLOCKREQUEST oChannelRequest(const Variable& roVar);
    // One variable: its channel read block by block, its element written.
    uint32_t dwWriteEntry(QVXEFileVirt* poSource, Variable& roVar, uint64_t qwStart, uint32_t dwBlockLen,
                          double dTimeFactor, double dValueFactor);
    // All variables in one walk over the source: each source card's
    // exported channels read together once per block position, each
    // variable's values staged and written at its own place in the file.
    // *pbTaken false (and nothing written) when the first blocks do not
    // allow it; the variable-by-variable walk then runs and fails where it
    // must.
    uint32_t dwWriteByBlocks(QVXEFileVirt* poSource, uint64_t qwStart, uint32_t dwBlockLen, double dTimeFactor,
                             double dValueFactor, bool* pbTaken);
    uint32_t dwWriteTimestampVariable();
    void vBuildVariables(const uint32_t* pdwCut, uint32_t dwCount, const std::wstring& rwsTimeSuffix,
                         const std::wstring& rwsValueSuffix);

    std::vector<Variable> m_oVariables;
    std::vector<uint8_t> m_oBytes;
    uint64_t m_qwTsRate = 0;
    std::vector<ST_QVXE_TIMESTAMP> m_oStamps;
    bool m_bStampsLoaded = false;
    std::atomic<uint64_t> m_qwToWrite{0};
    std::atomic<uint64_t> m_qwWritten{0};
};
