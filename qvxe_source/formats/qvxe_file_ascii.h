// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileASCII: the ASCII text format (engine file type 4). One line per
// sample, one column per channel, optionally an index and an x column and
// a block of column header lines in front; beside the data file a header
// file ("_asciiheader.txt") keeps the import parameters of a file without
// column header, and a timestamp file ("_TS") one stamp per line. The same
// writer produces the clipboard text of an export (path "<clipboard>").
//
// Writing (qvxe_file_ascii.cpp): dwOpen, dwPrepareFile, dwPrepareChannels
// once per card (the column header block goes out with the last card),
// dwWriteFile once per card and block (the lines go out with the last
// card's share), dwWriteFileTS, dwClose. Reading (qvxe_file_ascii_read.cpp,
// qvxe_file_ascii_detect.cpp): dwOpen works out the layout from the text,
// completes it from the header file and the import callback, and prepares
// the cards; blocks are then read line by line from a sample position
// index.
//
// Numbers never depend on a locale: qvxe_numtext formats and parses both
// the "C" and the German (decimal comma) conventions itself.
//
// Threads: writes come from one thread at a time (the caller of the block
// write). Block reads may come from several threads (readers, read-ahead):
// every seek-and-read of the data file and every use of the sample
// position index happens under the disk base's file mutex. The open and
// channel renames run on the opening thread before any read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "qvxe_file_ondisk.h"
#include "qvxe_writebehind.h"
#include "qvxe_structs.h"

class QVXEFormatHost;

class QVXEFileASCII : public QVXEFileOnDisk {
public:
    // ---- the ASCII setup word (qvxe_structs.h) ----
    static constexpr uint32_t kValuesMask = QVXE_ASCII_VALUES_MASK;
    static constexpr uint32_t kValuesY = QVXE_ASCII_VALUES_Y;
    static constexpr uint32_t kValuesXY = QVXE_ASCII_VALUES_XY;
    static constexpr uint32_t kValuesIY = QVXE_ASCII_VALUES_IY;
    static constexpr uint32_t kValuesIXY = QVXE_ASCII_VALUES_IXY;
    static constexpr uint32_t kColMask = QVXE_ASCII_COL_MASK;
    static constexpr uint32_t kColFixed = QVXE_ASCII_COL_FIXED;
    static constexpr uint32_t kColSpace = QVXE_ASCII_COL_SPACE;
    static constexpr uint32_t kColTab = QVXE_ASCII_COL_TAB;
    static constexpr uint32_t kColComma = QVXE_ASCII_COL_COMMA;
    static constexpr uint32_t kColSemicolon = QVXE_ASCII_COL_SEMICOLON;
    static constexpr uint32_t kColColon = QVXE_ASCII_COL_COLON;
    static constexpr uint32_t kFormatMask = QVXE_ASCII_FORMAT_MASK;
    static constexpr uint32_t kFormatDot = QVXE_ASCII_FORMAT_DOT;
    static constexpr uint32_t kFormatComma = QVXE_ASCII_FORMAT_COMMA;
    static constexpr uint32_t kFormatSigned = QVXE_ASCII_FORMAT_SIGNED;
    static constexpr uint32_t kFormatHex = QVXE_ASCII_FORMAT_HEX;
    static constexpr uint32_t kFormatScient = QVXE_ASCII_FORMAT_SCIENT;
    static constexpr uint32_t kFormatBin = QVXE_ASCII_FORMAT_BIN;
    static constexpr uint32_t kFormatOct = QVXE_ASCII_FORMAT_OCT;
    static constexpr uint32_t kWrapMask = QVXE_ASCII_WRAP_MASK;
    static constexpr uint32_t kWrapLF = QVXE_ASCII_WRAP_LF;
    static constexpr uint32_t kWrapCR = QVXE_ASCII_WRAP_CR;
    static constexpr uint32_t kWrapCRLF = QVXE_ASCII_WRAP_CRLF;
    static constexpr uint32_t kAnalogData = QVXE_ASCII_ANALOG_DATA;
    static constexpr uint32_t kDigitalData = QVXE_ASCII_DIGITAL_DATA;
    static constexpr uint32_t kHeader = QVXE_ASCII_HEADER;

    // Factory of the format registry (file type 4).
    static uint32_t dwCreate(QVXEFormatHost* poData, const ST_QVXE_OPENPARAM* poParam, uint32_t dwMode,
                             QVXEFileVirt** ppoFile);

    // Copies the open-parameter record (path, ASCIISetup at offset 8,
    // precision at offset 16, import callback at offset 24) and the path;
    // the caller's record may go away afterwards. dwOpenMode: 1 read, 2
    // create, 6 create or overwrite.
    QVXEFileASCII(QVXEFileHost* poHost, const ST_QVXE_OPENPARAM* poParam, uint32_t dwOpenMode);
    // Stops the read-ahead, closes the data file (without flush) and the
    // side files.
    ~QVXEFileASCII() override;

    // ---- replaced operations ----

    // 2: writing: the disk base's preparation. Reading: BlockLen 0x8000 and
    // DataSize = the data file's size.
    uint32_t dwPrepareFile(bool bStamp, const ST_QVXE_FILEINFO* poInfo, uint32_t dwNumCards) override;
    // 3: writing: at most 16 analog channels per card (0x3001C); the last
    // card writes the column header blocks when the setup asks for them.
    // Reading: builds the card's channel records from the layout found.
    uint32_t dwPrepareChannels(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                               uint32_t dwNumD, const ST_QVXE_CHINFO* poD) override;
    // 10: a renamed channel of an imported file without column header is
    // kept in its header file.
    uint32_t dwSetChannelInfo(uint32_t dwIdx, uint32_t dwKind, const ST_QVXE_CHINFO* poInfo) override;
    // 11: opens the data file (nothing for "<clipboard>"); reading also
    // detects the layout and prepares the file. 0x3001E when the import
    // callback declines.
    uint32_t dwOpen() override;
    // 12: flushes and closes the data, timestamp and spare files; the first
    // failure is returned.
    uint32_t dwClose(bool bAbort) override;
    // 31: one card's share of a block; the lines are written with the last
    // card's share. 0x30003 read-only, 0x3000F no channels or bad format,
    // or the write's failure (every short or failed write is reported).
    uint32_t dwWriteFile(const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poData,
                         uint32_t dwSamples) override;
    // 32: at most BlockLen / 8 stamps from stamp dwStamp of the "_TS" file,
    // as a block of the timestamp cache (type 0x20000007) locked once.
    uint32_t dwReadFileTS(uint32_t dwCard, uint32_t dwStamp, QVXEBlockRawBase** ppoBlock,
                          bool* pbDeleteAfterUse) override;
    // 33: appends the stamps' counters to the "_TS" file, one per line.
    uint32_t dwWriteFileTS(uint32_t dwCard, uint32_t dwFirst, const ST_QVXE_TIMESTAMP* poStamps,
                           uint32_t dwCount) override;
    // 41: BlockLen samples (fewer at the end) of card dwCard's channels
    // from the request's position, read from the text. 0x3000C at or
    // beyond the end, 0x30026 for a line that does not hold the card's
    // numbers, 0x30008 no block.
    uint32_t dwReadRawBlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                    QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                    bool bNonBlocking, bool* pbDeleteAfterUse) override;

    // ---- what the open found (valid after dwOpen) ----

    uint32_t dwGetASCIISetup() const { return m_dwSetup; }
    // The import parameters as answered (or preset when nobody was asked).
    const ST_QVXE_IMPORTPARAM& roGetImportParam() const { return m_oImport; }
    // Byte offset of the first data line.
    uint64_t qwGetDataStart() const { return m_qwHeaderOffset + m_qwSkipOffset; }
    // Bytes per character: 1 for 8-bit text, 2 or 4 for wide text.
    uint32_t dwGetCharBytes() const { return m_dwCharBytes; }
    bool bIsClipboard() const { return m_bClipboard; }

    // Side file names: the data path up to its last "." with
    // "_asciiheader.txt", and the path with "_TS" before its extension
    // (both appended when the name has no ".").
    static std::wstring wsHeaderFileName(const std::wstring& rwsData);
    static std::wstring wsTimestampFileName(const std::wstring& rwsData);

    // Splits one line of 8-bit text into its cells by the separator of the
    // setup word: runs of blanks for fixed and space, else the separator
    // character with blanks around each cell dropped (with comma
    // separators and the decimal comma format, cells end at ", "). Leading
    // and trailing blanks of the line are no cells. The cells go into
    // roCells (reused by the callers, so a read does not allocate per
    // line), which is returned.
    static std::vector<std::string_view>& oSplitLine(std::string_view svLine, uint32_t dwSetup,
                                                     std::vector<std::string_view>& roCells);

    // Multibyte text (the process's encoding) of at most nMaxBytes, never a
    // broken character; unconvertible characters become "?". And back, at
    // most nMaxChars characters; *pbFailed (may be null) tells that some
    // bytes were not valid.
    static std::string strMultibyte(const std::wstring& rws, size_t nMaxBytes);
    static std::wstring wsFromMultibyte(std::string_view sv, size_t nMaxChars, bool* pbFailed);
    // A resolution the raw layouts hold: 7, 8, 12 to 16, 32 (64 stays for
    // frequency channels only); others are raised to the next of them.
    static uint32_t dwUsableResolution(uint32_t dwBits);

private:
    struct Collected;  // the writer's collection of one block (all cards)
    struct LineReader;

    // ---- common ----
    bool bHasCallback() const { return m_oParam.pvImportCallback != nullptr; }
    // Host open flags for a side or data file by the open mode; bReadOnly
    // drops the write access.
    uint32_t dwOpenFlags(bool bReadOnly) const;
    // Opens with the mode's flags, retrying without write access for a
    // reading open; *pbReadOnly (may be null) tells that the retry was used.
    uint32_t dwOpenByMode(const std::wstring& rwsPath, uint64_t* pqwHandle, bool* pbReadOnly) const;
    uint32_t dwWriteAll(uint64_t qwHandle, const char* pc, size_t n);

    // ---- writer ----
    uint32_t dwPrepareChannelsWrite(uint32_t dwCard, uint32_t dwNumA, const ST_QVXE_CHINFO* poA,
                                    uint32_t dwNumD, const ST_QVXE_CHINFO* poD);
    uint32_t dwWriteColumnHeader(const std::vector<ST_QVXE_CHINFO>& roList, uint64_t* pqwBytes,
                                 std::string* pstrClipboard);
    uint32_t dwCollect(const ST_QVXE_BLOCKREQUEST* poRequest, const ST_QVXE_BLOCKRESULT* poData,
                       uint32_t dwSamples);
    uint32_t dwWriteLines(uint32_t dwSamples);
    uint32_t dwWriteStamps(const ST_QVXE_TIMESTAMP* poStamps, uint32_t dwCount);
    const char* pszLineEnd() const;

    // ---- reader ----
    uint32_t dwOpenRead();
    uint32_t dwDetectFormat();
    uint32_t dwCountLines(uint64_t* pqwLines);
    uint32_t dwSkipLines(uint64_t* pqwSkippedSamples);
    uint32_t dwCalcSampleRate(uint64_t qwLines, double* pdInterval, uint64_t* pqwPost,
                              uint64_t* pqwDelay);
    uint32_t dwReadHeaderFile();
    // True when the import record as read from the header file describes
    // the text as detected (roDetected, qwLines lines): its rows, the cells
    // of a line and the comment lines before the data.
    bool bHeaderFileFits(const ST_QVXE_IMPORTPARAM& roDetected, uint64_t qwLines) const;
    uint32_t dwWriteHeaderFile();
    void vCompleteNames();
    uint32_t dwCheckImportParams();
    uint32_t dwPrepareChannelsRead(uint32_t dwCard, uint32_t dwNumA, uint32_t dwNumD);
    uint32_t dwReadColumnHeader(uint32_t dwCard, uint32_t dwNumA, ST_QVXE_CHINFO* poA, uint32_t dwNumD,
                                ST_QVXE_CHINFO* poD);
    uint32_t dwParseHeaderBlocks();
    uint32_t dwScanValueRange();
    // The smallest and largest value of the analog cells of every data
    // line; QVXE_ERR_DATA_FORMAT when no cell holds a readable value.
    uint32_t dwScanValues(double* pdMin, double* pdMax);
    uint32_t dwSetChannelInfoRead(uint32_t dwIdx, uint32_t dwKind, const ST_QVXE_CHINFO* poInfo);
    uint32_t dwReadStamps(uint32_t dwCard, uint32_t dwStamp, QVXEBlockRawBase** ppoBlock, bool* pbDeleteAfterUse);
    // The block of card k at the request's position from the text lines
    // of an 8-bit file (dwReadLines) or of a file of 16- or 32-bit
    // characters (dwReadLinesWide); both walk the lines with
    // dwReadLineBlock, dwCharBytes bytes a character.
    uint32_t dwReadLines(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest, QVXEBlockRawBase** ppoBlock,
                         uint32_t* pdwBytesPerSample, bool* pbDeleteAfterUse);
    uint32_t dwReadLinesWide(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest, QVXEBlockRawBase** ppoBlock,
                             uint32_t* pdwBytesPerSample, bool* pbDeleteAfterUse);
    uint32_t dwReadLineBlock(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest, uint32_t dwCharBytes,
                             QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample, bool* pbDeleteAfterUse);
    // Reads nChars characters of dwCharBytes bytes at byte offset qwOffset
    // of a file as 8-bit text (wide characters outside ASCII become 0x7F);
    // fewer at the end of the file, none beyond it.
    static uint32_t dwReadText(uint64_t qwHandle, uint32_t dwCharBytes, uint64_t qwOffset, size_t nChars,
                               std::string& rstrOut);
    // Cells before the channel cells of every data line.
    uint32_t dwLeadingCells() const;
    // Whether a cell of 8-bit text is a number of any notation the reader
    // takes (prefixed integers, decimal or scientific, either convention).
    static bool bCellIsNumber(std::string_view svCell);

    // ---- state ----
    ST_QVXE_OPENPARAM m_oParam;
    std::wstring m_wsFilePath;
    bool m_bClipboard = false;
    uint64_t m_qwData = 0;   // host handles, 0 when not open
    // The data lines of a file being written go out on its thread; every
    // other write to m_qwData and the close wait for it first.
    QVXEWriteBehind m_oWriteBehind;
    uint64_t m_qwTs = 0;
    uint64_t m_qwSpare = 0;  // never opened by this format
    uint32_t m_dwSetup = 0;
    uint32_t m_dwPrecision = 0;
    uint32_t m_dwXDecimals = 13;

    // Writer.
    std::string m_strClipHeader;
    Collected* m_poCollected = nullptr;

    // Reader. The data starts at m_qwHeaderOffset + m_qwSkipOffset (bytes);
    // m_qwTextStart skips a byte-order mark.
    uint64_t m_qwTextStart = 0;
    uint64_t m_qwHeaderOffset = 0;
    uint64_t m_qwSkipOffset = 0;
    uint32_t m_dwCharBytes = 1;
    uint32_t m_dwHeaderBlocks = 0;  // column header blocks found (analog, digital)
    uint64_t m_qwLength = 0;        // samples per channel of the import
    ST_QVXE_IMPORTPARAM m_oImport;
    std::vector<std::wstring> m_oANames;
    std::vector<std::wstring> m_oDNames;
    uint32_t m_dwChResolution = 16;
    uint32_t m_dwAnalogCards = 0;    // cards 0 .. m_dwAnalogCards - 1 hold the analog channels
    // Channel cells of the column header: [block][line 0-10][channel].
    std::vector<std::vector<std::vector<std::wstring>>> m_oHeaderCells;
    std::map<uint64_t, uint64_t> m_oIndex;  // sample position -> byte offset of its line (file mutex)
};
