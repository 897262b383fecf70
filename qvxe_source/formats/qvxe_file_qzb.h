// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileQZB: data files of the previous product generation (".qzb" for
// one channel, ".qzs" for several; engine file type 2). A file is a header
// of tagged fields followed by sample frames, each frame holding one sample
// of every channel. The class reads such files (analog data of any number
// of cards of 16 channels, digital data) and writes them for one card of at
// most 16 analog channels of one length, or at most 16 digital channels.
//
// Layout (little-endian): a 10-byte signature, "QZBData___" (one channel)
// or "QZBStream_" followed by the channel-count tag; header tags up to the
// end tag; the frames directly behind it. A tag is a 32-bit key and its
// value; the key's top byte is the kind (0x01 32-bit value, 0x02 double,
// 0x04 text with a 32-bit length that includes its NUL, 0x80 end), bits
// 16-23 a channel number, bits 0-15 the field.
//
// Threads: as QVXEFileOnDisk. Raw block reads (slot 41) come from readers
// and the read-ahead thread at once; each seek and transfer runs under the
// file mutex. Open, prepare, write and close come from the caller's thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qvxe_file_ondisk.h"

class QVXEFormatHost;

class QVXEFileQZB : public QVXEFileOnDisk {
public:
    // Header tag keys (channel number 0; per-channel tags add channel << 16).
    static constexpr uint32_t kTagChannelCount = 0x1000015;
    static constexpr uint32_t kTagTotalSamples = 0x1000006;
    static constexpr uint32_t kTagDataType = 0x1000008;
    static constexpr uint32_t kTagSource = 0x4000005;
    static constexpr uint32_t kTagDate = 0x4000009;
    static constexpr uint32_t kTagName = 0x4000007;
    static constexpr uint32_t kTagXUnit = 0x4000010;
    static constexpr uint32_t kTagYUnit = 0x4000011;
    static constexpr uint32_t kTagTriggerTime = 0x2000001;
    static constexpr uint32_t kTagSampleInterval = 0x2000002;
    static constexpr uint32_t kTagVoltsPerStep = 0x2000003;
    static constexpr uint32_t kTagReserved0 = 0x2002000;
    static constexpr uint32_t kTagReserved1 = 0x2002001;
    static constexpr uint32_t kTagOffset = 0x2000004;
    static constexpr uint32_t kTagFrequency = 0x200000d;
    static constexpr uint32_t kTagSegmentSize = 0x100000c;
    static constexpr uint32_t kTagUnused0 = 0x2000012;
    static constexpr uint32_t kTagUnused1 = 0x2000013;
    static constexpr uint32_t kTagChannelNumber = 0x1000016;
    static constexpr uint32_t kTagDigitalName = 0x4001000;  // + digital channel (bits 0-11)
    static constexpr uint32_t kTagEnd = 0x80000000;

    // Longest text a header tag may carry, NUL included.
    static constexpr uint32_t kMaxTextBytes = 1023;
    // Channels of one card; header channels a written file may have.
    static constexpr uint32_t kChannelsPerCard = 16;
    // Samples per raw block handed out.
    static constexpr uint32_t kBlockLen = 32768;

    // What a file's header holds (read), or will hold (being written).
    // Texts are in the process's multibyte encoding; absent ones stay empty
    // optionals.
    struct HeaderChannel {
        std::optional<std::string> oName, oXUnit, oYUnit;
        double dVoltsPerStep = 0;
        double dOffset = 0;
        double dFrequency = 0;
        double dUnused0 = -999999;
        double dUnused1 = -999999;
        uint32_t dwNumber = 0;
    };
    struct Header {
        uint32_t dwChannels = 0;
        uint32_t dwDataType = 0;
        uint32_t dwTotalSamples = 0;
        uint32_t dwSegmentSize = 0;
        double dTriggerTime = 0;
        double dSampleInterval = 0;
        std::optional<std::string> oSource, oDate;
        std::vector<HeaderChannel> oChannels;
        // Names of digital lines (tags 0x4001000 + line).
        std::map<uint32_t, std::string> oDigitalNames;
    };

    // Factory of the format registry. Needs the record's path.
    static uint32_t dwCreate(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwMode,
                             QVXEFileVirt** ppoFile);

    // dwOpenMode: 1 read (and update), 2 create, 6 create or overwrite.
    QVXEFileQZB(QVXEFileHost* poHost, const wchar_t* pwszPath, uint32_t dwOpenMode);
    // Stops the read-ahead first; closes the descriptor if still open.
    ~QVXEFileQZB() override;

    // ---- replaced operations ----

    // 11: opens the file without direct I/O (mode 1 read and write, retried
    // read-only; 2 create new; 6 create or empty); mode 1 then reads the
    // header and prepares the file from it. 0x3000b unknown signature,
    // 0x3000d invalid header, 0x30004 no data, 0x3001c channel count,
    // 0x3000e file shorter than its header says, or the OS layer's code.
    uint32_t dwOpen() override;
    // 12: the base's close; a written file's sample count is brought to the
    // frames actually written; then flush and close. The first failure.
    uint32_t dwClose(bool bAbort) override;
    // 2: write modes: one card at most (0x3001c). Read mode: the header's
    // own preparation has run at open; nothing more.
    uint32_t dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards) override;
    // 3: write modes: builds and writes the header from the card's records
    // (0x3001c more than 16 digital channels, 0x3001d analog lengths differ,
    // 0x3001a source text not convertible, 0x3000f more than 16 header
    // channels, 0x30029 more samples than the header can count). Read
    // mode: nothing.
    uint32_t dwPrepareChannels(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                               uint32_t dwNumD, const ST_QVXE_CHINFO* poD) override;
    // 31: multiplexes the samples into frames and writes them at the
    // request's position. 0x30003 read-only, 0x3000a no header yet,
    // 0x30006 samples the format cannot hold, or the OS layer's code.
    uint32_t dwWriteFile(const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poData,
                         uint32_t dwSamples) override;
    // 41: the card's samples from the request's position, at most BlockLen.
    // 0x3000c at or past the end, 0x30008 no block, or the read's error.
    uint32_t dwReadRawBlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                    QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                    bool bNonBlocking, bool* pbDeleteAfterUse) override;

private:
    // Where card j's samples lie in a frame and how its blocks are typed.
    struct CardFrame {
        uint32_t dwType = 0;    // raw data type word, 0: the card yields no blocks
        uint32_t dwBytes = 0;   // bytes of the card's part of a frame
        uint32_t dwOffset = 0;  // their offset in the frame
    };

    // ---- reading (qvxe_file_qzb_read.cpp) ----
    uint32_t dwParseHeader(Header& roHeader, uint64_t* pqwDataStart);
    uint32_t dwMapHeader();
    void vMakeAnalogRecord(uint32_t dwChannel, uint32_t dwCard, ST_QVXE_CHINFO& roRec) const;
    void vMakeDigitalRecord(uint32_t dwLine, uint32_t dwCard, ST_QVXE_CHINFO& roRec) const;
    void vFillCommonFields(uint32_t dwChannel, ST_QVXE_CHINFO& roRec) const;
    std::wstring wsChannelName(uint32_t dwChannel, uint32_t dwCard) const;

    // ---- writing (qvxe_file_qzb_write.cpp) ----
    uint32_t dwBuildHeader(uint32_t dwNumA, const ST_QVXE_CHINFO* poA, uint32_t dwNumD,
                           const ST_QVXE_CHINFO* poD);
    uint32_t dwWriteHeader();
    // Rewrites the sample count tag when the frames written differ from it.
    uint32_t dwFixSampleCount();

    // Reads / writes exactly qwLen bytes at qwPos (caller holds the file
    // mutex); a short file gives 0x3000e.
    uint32_t dwReadAt(uint64_t qwPos, void* pvBuf, uint64_t qwLen);
    uint32_t dwWriteAt(uint64_t qwPos, const void* pvData, uint64_t qwLen);

    uint64_t m_qwHandle = 0;
    uint64_t m_qwDataStart = 0;
    uint64_t m_qwFileSize = 0;
    std::wstring m_wsPath;
    std::unique_ptr<Header> m_poHeader;

    // Read side: frame size and per-card placement.
    uint32_t m_dwFrameBytes = 0;
    CardFrame m_aoCardFrames[kMaxCards];

    // Write side: the header's sample count and the frames written so far.
    bool m_bHeaderWritten = false;
    uint32_t m_dwFrameChannels = 0;    // samples counted per frame (n analog, 1 digital)
    uint64_t m_qwFramesWritten = 0;    // highest frame end written
    uint64_t m_qwCountTagOffset = 0;   // file offset of the sample count's value
};
