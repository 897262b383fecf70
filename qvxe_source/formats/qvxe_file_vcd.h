// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileVCD: export of a data file as a value change dump (the text
// format of IEEE 1364; engine file type 18) for waveform viewers: a header,
// one variable per channel (or per group of 32 digital channels), the
// initial values, and then per sample a time line followed by the values
// that changed. Export only: reading answers 6. The export runs inside a
// save: preparing the file writes the header, preparing the last card's
// channels writes the definitions, and every written block (slot 31)
// appends its value changes.
//
// Parameter word (word at offset 8 of the open-parameter record): bits 0-3
// time-domain analog channels as wire vectors (1) or integers (2), others
// are not written; bits 4-7 digital channels as 1-bit wires (0x10) or in
// groups of 32 as 32-bit wires (0x20), others are not written. A card of
// more than 94 digital channels always uses groups. Frequency-domain
// channels (Flags 0x08 or 0x10) are real variables. Identifiers are "!"
// to "~" in declaration order; further variables get codes of several of
// those characters.
//
// The time unit is 1 ps; a sample lasts 10^12 / sample rate ps (cut to a
// whole number, at least 1). Texts are written in the "C" locale whatever
// the process's locale is.
//
// Writes of several cards at the same position (as a save writes them, card
// after card) are gathered and dumped together, so that time never runs
// backwards in the dump.
//
// Threads: every call comes from the caller's (the save's) thread; the value
// change text goes out on the export's write-behind thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qvxe_file_export.h"
#include "qvxe_structs.h"

class QVXEFileVCD : public QVXEFileExportFormat<QVXEFileVCD> {
public:
    // The parameter word's values (qvxe_structs.h).
    static constexpr uint32_t kAnalogWire = QVXE_VCD_ANALOG_WIRE;
    static constexpr uint32_t kAnalogInteger = QVXE_VCD_ANALOG_INTEGER;
    static constexpr uint32_t kDigitalBit = QVXE_VCD_DIGITAL_BIT;
    static constexpr uint32_t kDigitalGroups = QVXE_VCD_DIGITAL_GROUPS;
    // Digital channels of one card beyond which groups are used.
    static constexpr uint32_t kMaxSingleIds = 94;

    QVXEFileVCD(QVXEFileHost* poHost, const wchar_t* pwszPath, uint32_t dwParam, uint32_t dwOpenMode);
    ~QVXEFileVCD() override;

    // 11: opens with read and write access (mode 6 creates or empties, mode
    // 2 fails with 0x30002 on an existing file); mode 1 answers 6.
    uint32_t dwOpen() override;
    // 12: dumps what is still gathered (unless aborting), closes the base,
    // flushes and closes the file. The first failure.
    uint32_t dwClose(bool bAbort) override;
    // 2: the base's preparation, then the three header lines. 6 when not
    // opened for writing.
    uint32_t dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards) override;
    // 3: the base's preparation; the last card's call writes the
    // definitions and the initial values.
    uint32_t dwPrepareChannels(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                               uint32_t dwNumD, const ST_QVXE_CHINFO* poD) override;
    // 30: the format cannot be read (6).
    uint32_t dwReadFile(const ST_QVXE_BLOCKREQUEST* poRequest, QVXEBlockSort** ppoBlock,
                        uint32_t* padwCounts) override;
    // 31: the value changes of the samples (request position, one array per
    // requested channel). Once every card has its length, the lengths are
    // finished (slot 5). 0x3000f before the definitions or with a missing
    // array, or the OS layer's code.
    uint32_t dwWriteFile(const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poData,
                         uint32_t dwSamples) override;

private:
    struct AnalogVar {
        bool bDeclared = false;
        bool bReal = false;
        uint32_t dwBits = 16;
        std::string strId;
        uint64_t qwIdWord = 0;  // the identifier's bytes, when it has at most 8
        int64_t llLast = 0;
        double dLast = 0;
        bool bStaged = false;
        // Time-domain values as the block held them: 2 (16-bit), 4 (32-bit)
        // or 8 (rounded doubles) bytes each.
        uint32_t dwStagedBytes = 2;
        std::vector<int16_t> oStaged16;
        std::vector<int32_t> oStaged32;
        std::vector<int64_t> oStaged64;
        std::vector<double> oStagedReal;  // frequency-domain
    };
    struct DigitalGroup {
        std::string strId;            // group mode
        uint64_t qwIdWord = 0;
        uint32_t dwLast = 0;
        uint32_t dwStagedMask = 0;    // channels of the group gathered so far
        std::vector<uint32_t> oStaged;
    };

    uint32_t dwWriteDefinitions();
    uint32_t dwDumpStaged();
    void vNoteCards(const ST_QVXE_BLOCKREQUEST& roRequest, uint32_t dwSamples);
    bool bAllStaged() const;

    uint32_t m_dwDigitalCode;
    uint64_t m_qwBytesWritten = 0;  // header and definitions
    uint64_t m_qwPsPerSample = 1;
    // m_qwPsPerSample without its trailing decimal zeros, and their count.
    uint64_t m_qwPsDigits = 1;
    uint32_t m_dwPsZeros = 0;
    bool m_bDefined = false;

    std::vector<AnalogVar> m_oAnalog;
    std::vector<std::string> m_oDigitalIds;  // bit mode, per channel
    std::vector<uint64_t> m_oDigitalIdWords;
    std::vector<DigitalGroup> m_oGroups;
    std::vector<bool> m_oDigitalStaged;

    // The gathered step: position and samples; 0 samples when none.
    uint64_t m_qwStagedPos = 0;
    uint32_t m_dwStagedCount = 0;

    // Most bytes one sample's time line and changes can take. The value
    // change text is gathered in the write-behind's buffers and written in
    // large transfers behind the making of the next.
    size_t m_nMaxSampleBytes = 0;
};
