// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileWave: file type 17, WAVE sets. Each card's data file is a
// standard RIFF/WAVE file (integer PCM) that any audio or analysis tool
// opens; what a WAVE file cannot hold (names, units, ranges, trigger and
// segment data, the acquisition mode, how the samples are laid out) is in a
// "_wavheader.txt" text file beside it. Side files "_TS" (timestamps, raw)
// and "_SlowABA" (a WAVE file of the slow samples) as in qvxe_fileset.h;
// long recordings split into numbered parts, each a complete WAVE file
// with its own text header ("OffsetH"/"OffsetL" = the part's first sample).
//
// The engine writes a 44-byte header ("RIFF", a 16-byte "fmt " chunk,
// "data") and patches its two lengths at every length update and at close,
// so a finished set never keeps placeholder sizes. Samples are stored in
// the plain channel order of the WAVE format (channel 0, 1, 2, ... within
// a frame) unless the option word asks for another arrangement, and 8-bit
// samples as WAVE's unsigned bytes; the text header's "RawDataFormat"
// names the layout stored. A part never passes the 32-bit RIFF sizes: the
// block that would make it larger starts the next part.
//
// Reading walks the RIFF chunks for "fmt " and "data" (other programs put
// other chunks in front), takes every count from the card's own file and
// checks it against the file's size. Without a text header the defaults
// apply (names "AI-Ch%u", +-1000 mV, MaxADCValue of the resolution), or
// the caller's import callback is asked for the range and the channel
// order.
//
// Open parameters (ST_QVXE_OPENPARAM): pwszPath = card 0's file;
// apvFormat[0] = QVXE_IMPORT_CALLBACK or null; adwFormat[2] = option word
// (bits 0-3: 1 split, 2 linear, 3 alternating arrangement, 0 linear;
// 0x100 / 0x200: mixed analog and digital arrangements).
//
// Threads: see qvxe_fileset.h. Block intake (slot 6) and caller writes
// (slot 31) hold the file mutex for their whole run, including a split and
// the header patches; raw reads hold it from the choice of the part file
// to the end of the transfer.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "qvxe_fileset.h"

class QVXEFileWave final : public QVXEFileSet {
public:
    // Bytes of the header the engine writes; its sample data start there.
    static constexpr uint32_t kHeaderBytes = 44;
    // Largest file a part may grow to: its RIFF size (file bytes - 8)
    // must fit 32 bits.
    static constexpr uint64_t kMaxPartBytes = 0xFFFFFFFFull;
    // Data length of a header written before the samples are known.
    static constexpr uint64_t kUnknownLength = ~uint64_t(0);

    // What a WAVE file's chunks say.
    struct WaveFormat {
        uint16_t wTag = 0;       // 1: integer PCM
        uint16_t wChannels = 0;
        uint32_t dwRate = 0;
        uint16_t wBlockAlign = 0;
        uint16_t wBits = 0;        // bits per sample as the header states them
        // Bits of a sample that carry it, left-justified in its container
        // (WAVE_FORMAT_EXTENSIBLE states them; PCM files have wBits in a
        // container of whole bytes: 12 in 16).
        uint16_t wValidBits = 0;
        bool bExtensible = false;  // tag 0xFFFE with the PCM sub-format
        uint64_t qwDataStart = 0;  // byte of the first sample
        uint64_t qwDataBytes = 0;  // sample bytes, at most what the file holds
    };

    // Factory of the format registry.
    static uint32_t dwCreate(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwMode,
                             QVXEFileVirt** ppoFile);

    QVXEFileWave(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwOpenMode);
    // Stops the worker and read-ahead, closes every handle unflushed.
    ~QVXEFileWave() override;

    // ---- slots ----

    // 2 (QVXEFileSet, with serial numbers): writing creates and heads one
    // WAVE file per card; reading reads card 0's file and finds the other
    // cards' files.
    // 3 (QVXEFileSet): writing: "fmt " and "data" chunks, text header, side
    // files. Reading: the card's records from its "fmt " chunk and text
    // header (or defaults, or the callback's answers).
    // 5 (QVXEFileSet): channel lengths, then every card's text header
    // rewritten and its RIFF and data lengths patched; the set is complete.
    // 6 (QVXEFileSet): stores one pushed block (sample data, timestamps or
    // slow data); the block is released in every case.
    // 8: while writing, DataSize counts the sample bytes written to the set.
    uint32_t dwGetFileInfo(ST_QVXE_FILEINFO* poInfo) override;
    // 11: opens card 0's file; reading prepares the whole set.
    uint32_t dwOpen() override;
    // 12 (QVXEFileSet): lets a finishing acquisition end (bounded); a
    // written set gets its final lengths; then every file of the set is
    // closed. The first failure is returned.
    // 13: closes and removes every file of the set. Always 0.
    uint32_t dwDeleteFiles() override;
    // 31: caller samples (save-as, conversion) at their position, into
    // the file of every card whose channels the request names.
    uint32_t dwWriteFile(const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poData,
                         uint32_t dwSamples) override;
    // 41, 42 (QVXEFileSet): the raw block of BlockLen samples holding the
    // request's position (the last block of a part holds what is left).
    // 43: adds the next numbered part of every card; non-zero when one is
    // missing or unreadable (the part table is then unchanged).
    uint32_t dwOpenNextSplitFile() override;
    // 45: pushed slow-data blocks (file mutex held).
    uint32_t dwWriteRawABABlock(QVXEBlockRawBase* poBlock) override;

    // ---- format operations ----

    // Ends card k's current part and starts the next one (file mutex held).
    uint32_t dwStartNextPart(uint32_t dwCard);
    // (Re)writes card k's text header. 0x30003 for a read-only set.
    uint32_t dwWriteHeaderFile(uint32_t dwCard) override;
    // Makes part p's file of card k the card's one open part file.
    uint32_t dwOpenPartFile(uint32_t dwPart, uint32_t dwCard) override;

    // The three parts of the 44-byte header of a WAVE file the engine
    // writes, each at its place in the file behind qwHandle (*pdwWritten
    // gets its bytes; nothing is written with "SimulatedHDWrite"): "RIFF",
    // the card's byte count (of its data file, or with bSlow of its
    // slow-data file) - 8 and "WAVE"; the 24-byte "fmt " chunk from the
    // record's Samplerate and Resolution and the card's channel count
    // (digital channels as 1 bit, block align and byte rate in whole bytes
    // per frame); "data" and the byte count - 44. The byte counts are
    // placeholders (0xFFFFFFF8) unless m_bFinalLengths is set.
    uint32_t dwWriteRiffHeader(uint32_t dwCard, uint64_t qwHandle, bool bSlow, uint32_t* pdwWritten);
    uint32_t dwWriteSubChunk1Header(uint32_t dwCard, const ST_QVXE_CHINFO& roRecord, uint64_t qwHandle,
                                    uint32_t* pdwWritten);
    uint32_t dwWriteSubChunk2Header(uint32_t dwCard, uint64_t qwHandle, bool bSlow, uint32_t* pdwWritten);
    // One part of the header at its byte offset (nothing with
    // "SimulatedHDWrite"); *pdwWritten its bytes once written.
    uint32_t dwWriteHeaderPart(uint64_t qwHandle, const uint8_t* pbPart, uint32_t dwBytes, uint64_t qwOffset,
                               uint32_t* pdwWritten);
    // Walks a WAVE file's chunks: "RIFF"/"WAVE", then chunks by their
    // declared (even-padded) sizes until "fmt " and "data" are found. The
    // data length is cut to what the file holds; a placeholder length (a
    // set whose writing never finished) means "up to the end of the file".
    // Tag 0xFFFE (WAVE_FORMAT_EXTENSIBLE) with the PCM sub-format is PCM;
    // its container size is wBits. 0, 0x30026 not a WAVE file, no "fmt "
    // or "data", a "fmt " of fewer than 16 bytes, a format tag other than 1
    // or another sub-format (logged), or the OS layer's read failure.
    static uint32_t dwReadWaveFormat(uint64_t qwHandle, WaveFormat* poFormat);

    // Bytes one sample of dwBits bits takes in a frame: 1 up to 8 bits, 2
    // up to 16, 4 up to 32 (the card's 18- and 27-bit samples come in 32-bit
    // words), 8 for 64; 0 for sizes no raw layout stores (24-bit PCM).
    static uint32_t dwSampleBytes(uint32_t dwBits);
    // Digital frames (samples per byte of the packed ones: dwPackedPerByte of
    // the set): bytes per frame of g channels (1 for packed or up to 8
    // channels, 2 up to 16, 4 up to 32, 8 up to 64, 0 beyond).
    static uint32_t dwDigitalFrameBytes(uint32_t g);
    // The layout a block of raw type dwType is stored in: analog samples in
    // plain channel order, 8-bit samples as offset binary (WAVE's unsigned
    // bytes); other types stay. When it differs from dwType, roOut gets the
    // block's bytes rearranged and true is returned.
    static bool bToWaveLayout(const uint8_t* pbData, uint64_t qwBytes, uint32_t dwType, std::vector<uint8_t>& roOut,
                              uint32_t* pdwStored);

    static std::wstring sGetHeaderFileName(const std::wstring& rwsData);

private:
    // Per part and card, where the samples of that part file lie.
    struct PartData {
        uint64_t qwStart = kHeaderBytes;
        uint64_t qwBytes = 0;
    };

    // ---- writing (qvxe_file_wave_write.cpp) ----
    uint32_t dwPrepareWriting(uint32_t dwNumCards, const uint32_t* padwSerials) override;
    uint32_t dwPrepareChannelsWriting(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                                      uint32_t dwNumD, const ST_QVXE_CHINFO* poD) override;
    uint32_t dwPrepareSideFiles(uint32_t dwCard, uint32_t a, uint32_t b);
    // Sets the acquisition status on every failure.
    uint32_t dwTakeDataBlock(QVXEBlockRawBase* poBlock) override;
    // The caller samples of card k's channels in the request.
    uint32_t dwWriteCard(uint32_t k, const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poData,
                         uint32_t dwSamples);
    // Whether card k starts a new part before qwBytes more sample bytes
    // (qwSamples samples): the configured split (pushed blocks only) or the
    // RIFF size limit.
    bool bSplitDue(uint32_t dwCard, uint64_t qwBytes, uint64_t qwSamples, bool bConfigured) const;
    // Writes the header of card k's file in the write part (or its slow
    // file): with bKnown the card's current byte count, else placeholders;
    // nothing with "SimulatedHDWrite".
    uint32_t dwPatchHeader(uint32_t dwCard, bool bSlow, bool bKnown);
    uint32_t dwUpdateLengthsLocked() override;
    // The sample bytes the header of card k's data (or slow) file names,
    // kUnknownLength for the placeholders.
    uint64_t qwHeaderDataBytes(uint32_t dwCard, bool bSlow) const;
    uint32_t dwOpenFlagsForWriting() const;

    // ---- caller samples through the page cache (qvxe_file_wave_caller.cpp) ----
    //
    // A save-as, conversion or export hands over one block after another.
    // Each goes out through the part's plain handle, and the disk's writing
    // of it starts at once, so that it overlaps the reading and
    // multiplexing of the next block; the one flush of a part, when it
    // closes or the set does, waits for the rest and reports any failure
    // of the write-back. Everything below runs with the file mutex held.
    //
    // Writes the block at qwOffset of card k's part dwRow. A failure is
    // sticky: every later caller write and the close return it.
    uint32_t dwWriteCallerBlock(uint32_t k, uint32_t dwRow, const uint8_t* pbData, uint64_t qwLen,
                                uint64_t qwOffset);
    // Flushes the part file that holds card k's caller samples written
    // since its last flush; the first failure of any caller write so far.
    uint32_t dwFlushCallerBytes(uint32_t k);
    uint32_t dwFlushAllCallerBytes();
    uint32_t dwFinishWritesLocked() override { return dwFlushAllCallerBytes(); }
    void vBeforePartClose(uint32_t dwCard) override { dwFlushCallerBytes(dwCard); }

    // ---- reading (qvxe_file_wave_read.cpp) ----
    uint32_t dwPrepareReading() override;
    uint32_t dwPrepareChannelsReading(uint32_t dwCard, uint32_t a, uint32_t b) override;
    // Applies defaults and the text header of a data file to a record;
    // 0x30001 when there is no (or an empty) text header.
    uint32_t dwReadHeaderFile(const std::wstring& rwsData, ST_QVXE_CHINFO* poRecord, uint32_t dwChannel,
                              uint32_t dwCard, bool bApplyFileKeys);
    // Checks a card file's format and gives its samples per channel.
    uint32_t dwCheckFormat(const WaveFormat& roFormat, uint64_t* pqwSamples) const;
    uint32_t dwDerivedRawFormat(uint32_t dwCard, bool bSlow) const;
    // Bytes per frame of card k and bytes of a whole block of BlockLen
    // samples; *pdwPacked samples per byte of packed digital data (0 none).
    // Samples in their container (dwSampleBytes of dwContainerBits); digital
    // frames of dwDigitalFrameBytes.
    uint64_t qwAnalogSampleBytes(uint32_t dwCard, uint32_t r) const override
    {
        return dwSampleBytes(dwContainerBits(dwCard, r));
    }
    uint64_t qwDigitalFrameBytes(uint32_t d) const override { return dwDigitalFrameBytes(d); }
    // Bits of the container of card k's samples of resolution r.
    uint32_t dwContainerBits(uint32_t dwCard, uint32_t r) const
    {
        return dwCard < m_oSampleShift.size() ? r + m_oSampleShift[dwCard] : r;
    }
    uint32_t dwReadRawBlock(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                            QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                            bool* pbDeleteAfterUse) override;

    std::vector<std::vector<PartData>> m_oPartData;  // parallel to m_oDataParts
    std::vector<uint64_t> m_oSlowDataStart;          // per card, reading
    // Reading, per card: the bits its samples are shifted down by, those of
    // the container below the valid bits of a file from elsewhere (0 for
    // the engine's own files, which say so by their text header).
    std::vector<uint32_t> m_oSampleShift;
    // Writing: blocks rearranged for the file (file mutex held).
    std::vector<uint8_t> m_oLayoutCopy;
    // Writing: caller samples multiplexed for the file (dwWriteCard), under
    // m_oMuxMutex.
    std::vector<uint8_t> m_oMuxBuffer;
    // Writing, file mutex held: per card, the handle of the part that holds
    // caller samples not yet flushed (0: none), and the first failure of a
    // caller write.
    std::array<uint64_t, kMaxCards> m_aqwUnflushed{};
    uint32_t m_dwCallerFailure = 0;
    // Writing, file mutex held: the header writers put the byte counts
    // (length updates, close) rather than placeholders (a file started).
    bool m_bFinalLengths = false;
};
