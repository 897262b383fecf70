// SPDX-License-Identifier: GPL-3.0-or-later
// QVXEFileASCII, reading side: the open of a text file, the channel
// records of its cards, the value range scan and the block and timestamp
// reads. Text is read in large chunks; lines end at CR, LF or CR LF, and
// blank lines and "#" comment lines hold no sample anywhere in the file,
// so that counting, skipping and reading always agree on which line holds
// which sample.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "qvxe_block_raw.h"
#include "qvxe_cache.h"
#include "qvxe_errortext.h"
#include "qvxe_file_ascii.h"
#include "qvxe_importparam.h"
#include "qvxe_log.h"
#include "qvxe_numtext.h"
#include "qvxe_os.h"
#include "qvxe_records.h"

namespace {

// Entries the import question asks for.
constexpr uint32_t kImportEntries = 0x1DDEF;

bool bBlank(char c)
{
    // Blanks are the space and the tab alone. CR and LF never arrive here from LineReader, since
    // it cuts the line before its line end.
    return c == ' ' || c == '\t';
}

bool bSampleLine(std::string_view sv)
{
    // The first character that is not a blank decides: "  # note" is a comment and "   " is blank,
    // so neither holds a sample, while "1;2 # note" is a sample line because its first character
    // is a digit.
    size_t i = 0;
    while (i < sv.size() && bBlank(sv[i]))
        ++i;
    return i < sv.size() && sv[i] != '#';
}

}  // namespace

// ---- reading text ----

uint32_t QVXEFileASCII::dwReadText(uint64_t qwHandle, uint32_t dwCharBytes, uint64_t qwOffset, size_t nChars,
                                   std::string& rstrOut)
{
    rstrOut.clear();
    if (nChars == 0)
        return 0;
    // A failed seek leaves rstrOut empty, since it was cleared above. A caller that ignores the
    // code sees no text rather than old text.
    uint32_t dwErr = dwFileSeek(qwHandle, qwOffset);
    if (dwErr)
        return dwErr;
    std::string strBytes;
    // One-byte text is read straight into the result. Wider characters go through strBytes first,
    // because they shrink to one byte each on the way to rstrOut.
    std::string& rstrBytes = dwCharBytes == 1 ? rstrOut : strBytes;
    const size_t nWant = nChars * dwCharBytes;
    rstrBytes.resize(nWant);
    size_t nGot = 0;
    // One read may deliver fewer bytes than asked for, so the loop goes on until the count is
    // reached. Reaching the end of the file is no error: the function returns 0 and the caller
    // gets a shorter text.
    while (nGot < nWant) {
        int64_t llRead = 0;
        dwErr = dwFileRead(qwHandle, &rstrBytes[nGot], nWant - nGot, &llRead);
        if (dwErr == QVXE_ERR_END_OF_FILE || (!dwErr && llRead <= 0))
            break;
        if (dwErr)
            return dwErr;
        nGot += static_cast<size_t>(llRead);
    }
    rstrBytes.resize(nGot);
    if (dwCharBytes == 1)
        return 0;
    // Wide text as 8-bit text: the numbers are plain ASCII, anything else
    // becomes a character no number contains.
    rstrOut.resize(nGot / dwCharBytes);
    // The bytes are taken as unsigned, so that a byte of 0x80 or more is not sign-extended when it
    // is shifted into place.
    const unsigned char* pb = reinterpret_cast<const unsigned char*>(strBytes.data());
    for (size_t i = 0; i < rstrOut.size(); ++i) {
        uint32_t dw = 0;
        // The lowest byte comes first in the file. For two-byte characters the bytes 31 00 give
        // 0x31, the digit "1", while 31 04 give 0x431, which is not ASCII and becomes 0x7F.
        for (uint32_t b = 0; b < dwCharBytes; ++b)
            dw |= uint32_t(pb[i * dwCharBytes + b]) << (8 * b);
        rstrOut[i] = dw < 0x80 ? static_cast<char>(dw) : '\x7f';
    }
    return 0;
}

// Lines of a file from a byte offset on, read in chunks.
struct QVXEFileASCII::LineReader {
    // This counts characters, not bytes: 262144 characters are 524288 bytes of a file with
    // two-byte characters.
    static constexpr size_t kChunk = 1u << 18;    // characters per read
    static constexpr size_t kMaxLine = 16u << 20;  // longest line taken

    LineReader(uint64_t qwHandle, uint32_t dwCharBytes, uint64_t qwOffset)
        : m_qwHandle(qwHandle), m_dwCharBytes(dwCharBytes), m_qwNextRead(qwOffset), m_qwBufStart(qwOffset)
    {
    }

    // The next line (without its line end) and the byte offsets of its
    // start and of the line after it. *pbGot false: the text has ended.
    // The view is valid until the next call.
    uint32_t dwNext(std::string_view* psvLine, uint64_t* pqwStart, uint64_t* pqwNext, bool* pbGot)
    {
        *pbGot = false;
        // Everything before nSearch is known to hold no line end. It starts at the first character
        // not yet delivered and moves on after a refill, so that a long line spanning several
        // chunks is not searched from its start again.
        size_t nSearch = m_nPos;
        for (;;) {
            const char* const pcBuf = m_oBuf.data();
            const char* const pcEnd = pcBuf + m_nLen;
            // The next LF is looked up once per stretch of text (a CR-only
            // file would otherwise search the whole chunk for every line);
            // a CR can only come before it.
            if (m_nNextLF < nSearch || m_nNextLF > m_nLen) {
                // When no LF is left, m_nNextLF becomes m_nLen. The CR search below then covers
                // the whole rest of the buffer, and pc ends up at pcEnd if that finds nothing
                // either.
                const void* pv = nSearch < m_nLen ? std::memchr(pcBuf + nSearch, '\n', m_nLen - nSearch) : nullptr;
                m_nNextLF = pv ? static_cast<size_t>(static_cast<const char*>(pv) - pcBuf) : m_nLen;
            }
            const void* pvCR = m_nNextLF > nSearch ? std::memchr(pcBuf + nSearch, '\r', m_nNextLF - nSearch) : nullptr;
            const char* pc = pvCR ? static_cast<const char*>(pvCR) : pcBuf + m_nNextLF;
            const size_t e = static_cast<size_t>(pc - pcBuf);
            // A CR that ends the chunk may be the first half of CR LF.
            if (pc < pcEnd && !(*pc == '\r' && e + 1 == m_nLen && !m_bEof)) {
                // CR LF is consumed as one line end, as otherwise the LF would count as an empty
                // line of its own. With "1\r\n2" and m_nPos 0, e is 1 and nEnd is 2, so the next
                // line starts at index 3. The test on m_nLen keeps pc[1] inside the filled part of
                // the buffer.
                const size_t nEnd = (*pc == '\r' && e + 1 < m_nLen && pc[1] == '\n') ? 2 : 1;
                *psvLine = std::string_view(m_oBuf.data() + m_nPos, e - m_nPos);
                *pqwStart = qwOffsetOf(m_nPos);
                m_nPos = e + nEnd;
                *pqwNext = qwOffsetOf(m_nPos);
                *pbGot = true;
                return 0;
            }
            // No more text can come, so what is left is the last line, one without a line end.
            // When nothing is left either, *pbGot stays false, which tells the caller that the
            // text has ended, with a return value of 0.
            if (m_bEof) {
                if (m_nPos < m_nLen) {
                    *psvLine = std::string_view(m_oBuf.data() + m_nPos, m_nLen - m_nPos);
                    *pqwStart = qwOffsetOf(m_nPos);
                    m_nPos = m_nLen;
                    *pqwNext = qwOffsetOf(m_nPos);
                    *pbGot = true;
                }
                return 0;
            }
            // The pending line is measured before the buffer grows by another chunk. A file
            // without line ends therefore fails with a format error instead of being loaded whole
            // into memory.
            if (m_nLen - m_nPos > kMaxLine)
                return QVXE_ERR_DATA_FORMAT;
            const size_t nKept = m_nLen - m_nPos;
            const uint32_t dwErr = dwFill();
            if (dwErr)
                return dwErr;
            // dwFill has moved the kept characters to index 0. They were searched already, except
            // that the last one may be a CR held back above. With "12\r" kept, nKept is 3 and the
            // search resumes at index 2, where the CR can now be judged together with what follows
            // it.
            nSearch = nKept ? nKept - 1 : 0;
        }
    }

    // The next line that holds a sample (not blank, no "#" comment).
    uint32_t dwNextSample(std::string_view* psvLine, uint64_t* pqwStart, uint64_t* pqwNext, bool* pbGot)
    {
        // Lines without a sample are passed over, and the offsets handed out belong to the sample
        // line itself. The return value is 0 both for a line found and for the end of the text, so
        // callers must look at *pbGot.
        for (;;) {
            const uint32_t dwErr = dwNext(psvLine, pqwStart, pqwNext, pbGot);
            if (dwErr || !*pbGot || bSampleLine(*psvLine))
                return dwErr;
        }
    }

    // Calls fnLine(line) for every sample line up to the end; 0 or the
    // first read failure.
    template <class Fn>
    uint32_t dwForEachSample(Fn fnLine)
    {
        // Reading starts wherever the reader stands, and the line given to fnLine points into the
        // buffer. fnLine must copy whatever it wants to keep beyond its own call.
        std::string_view svLine;
        uint64_t qwStart, qwNext;
        for (;;) {
            bool bGot = false;
            const uint32_t dwErr = dwNextSample(&svLine, &qwStart, &qwNext, &bGot);
            if (dwErr || !bGot)
                return dwErr;
            fnLine(svLine);
        }
    }

private:
    // Indexes count characters and offsets count bytes. In two-byte text with m_qwBufStart at 2,
    // the character at index 5 lies at byte 12.
    uint64_t qwOffsetOf(size_t nIdx) const { return m_qwBufStart + uint64_t(nIdx) * m_dwCharBytes; }

    // Keeps the unread rest, then appends the next chunk behind it.
    uint32_t dwFill()
    {
        const size_t nKept = m_nLen - m_nPos;
        // m_qwBufStart must move by the same amount as the characters. If the two went apart, the
        // offsets stored in the sample index would point into the wrong lines.
        if (m_nPos) {
            std::memmove(m_oBuf.data(), m_oBuf.data() + m_nPos, nKept);
            m_qwBufStart += uint64_t(m_nPos) * m_dwCharBytes;
            m_nPos = 0;
        }
        m_nLen = nKept;
        // The old index belongs to the layout before the move. The largest value lies beyond any
        // m_nLen and so forces dwNext to search for the LF again.
        m_nNextLF = ~size_t(0);
        // The buffer grows when the unread rest and a full chunk do not fit and is not made
        // smaller again. Growing may move it in memory, which is one reason why a line view ends
        // with the next call.
        if (m_oBuf.size() < nKept + kChunk)
            m_oBuf.resize(nKept + kChunk);
        // The reader keeps its own place in the file and seeks before each chunk, so it does not
        // depend on where another reader of the same handle stopped.
        uint32_t dwErr = dwFileSeek(m_qwHandle, m_qwNextRead);
        if (dwErr)
            return dwErr;
        size_t nGot = 0;
        if (m_dwCharBytes == 1) {
            dwErr = dwReadFully(m_oBuf.data() + nKept, kChunk, &nGot);
            m_nLen += nGot;
        } else {
            m_oWide.resize(kChunk * m_dwCharBytes);
            dwErr = dwReadFully(m_oWide.data(), m_oWide.size(), &nGot);
            // The division drops an incomplete character at the end of the file, and nGot is set
            // to whole characters further down, so m_qwNextRead stays on a character boundary.
            const size_t nChars = nGot / m_dwCharBytes;
            const unsigned char* pb = reinterpret_cast<const unsigned char*>(m_oWide.data());
            for (size_t i = 0; i < nChars; ++i) {
                uint32_t dw = 0;
                for (uint32_t b = 0; b < m_dwCharBytes; ++b)
                    dw |= uint32_t(pb[i * m_dwCharBytes + b]) << (8 * b);
                m_oBuf[nKept + i] = dw < 0x80 ? static_cast<char>(dw) : '\x7f';
            }
            m_nLen += nChars;
            nGot = nChars * m_dwCharBytes;
        }
        if (dwErr)
            return dwErr;
        // dwReadFully stops short without an error only at the end of the file, so a short chunk
        // is the last one. If the text ends exactly with a full chunk, the next fill gets 0 bytes
        // and sets the flag then.
        if (nGot < kChunk * m_dwCharBytes)
            m_bEof = true;
        m_qwNextRead += nGot;
        return 0;
    }

    // Repeats the read until nWant bytes are there. A return of 0 with *pnGot below nWant means
    // the end of the file, which dwFill turns into m_bEof.
    uint32_t dwReadFully(char* pc, size_t nWant, size_t* pnGot)
    {
        *pnGot = 0;
        while (*pnGot < nWant) {
            int64_t llRead = 0;
            const uint32_t dwErr = dwFileRead(m_qwHandle, pc + *pnGot, nWant - *pnGot, &llRead);
            if (dwErr == QVXE_ERR_END_OF_FILE || (!dwErr && llRead <= 0))
                break;
            if (dwErr)
                return dwErr;
            *pnGot += static_cast<size_t>(llRead);
        }
        return 0;
    }

    uint64_t m_qwHandle;
    uint32_t m_dwCharBytes;
    // Byte offset in the file of the next chunk, which is the first byte not yet in the buffer.
    uint64_t m_qwNextRead;
    // Byte offset in the file of m_oBuf[0], the base for the offsets that dwNext hands out.
    uint64_t m_qwBufStart;
    std::vector<char> m_oBuf;
    // Raw bytes of one chunk when characters are wider than a byte; it stays empty for one-byte
    // text.
    std::vector<char> m_oWide;
    // Number of valid characters in m_oBuf. The vector itself is often larger, so its size() says
    // nothing about the text.
    size_t m_nLen = 0;
    // Index of the first character not yet delivered. The part from here to m_nLen survives a
    // refill.
    size_t m_nPos = 0;
    size_t m_nNextLF = ~size_t(0);  // index of the next LF at or after the search, m_nLen when none
    bool m_bEof = false;
};

// ---- open ----

uint32_t QVXEFileASCII::dwUsableResolution(uint32_t dwBits)
{
    // These are resolutions for which dwReadLineBlock has a raw data code. Others go up to the
    // next one that exists, so that no bits are lost: 5 becomes 8, 10 becomes 12 and 24 becomes
    // 32. Values above 32 end at 32.
    if (dwBits == 7 || dwBits == 8 || (dwBits >= 12 && dwBits <= 16) || dwBits == 32)
        return dwBits;
    if (dwBits < 7)
        return 8;
    if (dwBits < 12)
        return 12;
    return 32;
}

// Counts from m_qwHeaderOffset on and so includes sample lines that are to be skipped. dwOpenRead
// needs this one pass over the text and later subtracts what dwSkipLines reports.
uint32_t QVXEFileASCII::dwCountLines(uint64_t* pqwLines)
{
    *pqwLines = 0;
    LineReader oReader(m_qwData, m_dwCharBytes, m_qwHeaderOffset);
    return oReader.dwForEachSample([pqwLines](std::string_view) { ++*pqwLines; });
}

// ASCIILineSkip counts plain lines, blank and comment lines included, while lengths count sample
// lines. With a skip of 3 over "# a", "Title" and "1;2", the function reports 2 samples to take
// off the length.
uint32_t QVXEFileASCII::dwSkipLines(uint64_t* pqwSkippedSamples)
{
    *pqwSkippedSamples = 0;
    // Cleared first because dwOpenRead may run this twice, the second time perhaps with a smaller
    // skip or none.
    m_qwSkipOffset = 0;
    LineReader oReader(m_qwData, m_dwCharBytes, m_qwHeaderOffset);
    std::string_view svLine;
    uint64_t qwStart = 0, qwNext = m_qwHeaderOffset;
    bool bGot = true;
    // The loop also ends when the text has fewer lines than the skip asks for. The offset then
    // stands behind the last line there is.
    for (uint32_t i = 0; i < m_oImport.ASCIILineSkip && bGot; ++i) {
        const uint32_t dwErr = oReader.dwNext(&svLine, &qwStart, &qwNext, &bGot);
        if (dwErr)
            return dwErr;
        if (bGot) {
            *pqwSkippedSamples += bSampleLine(svLine);
            // Kept relative to m_qwHeaderOffset, as qwNext counts from the start of the file.
            m_qwSkipOffset = qwNext - m_qwHeaderOffset;
        }
    }
    return 0;
}

// Runs after the header file and the import question, since both can change the counts in
// m_oImport. The sum is formed in 64 bits, so two huge 32-bit counts cannot wrap round to a small
// one that passes.
uint32_t QVXEFileASCII::dwCheckImportParams()
{
    const ST_QVXE_IMPORTPARAM& ro = m_oImport;
    // Frequency and time channels in one file have no common layout; the
    // digital word of a line holds 64 channels.
    if (uint64_t(ro.NumAChannels) + ro.NumFFTChannels > kMaxAnalog || ro.NumDChannels > 64 ||
        (ro.NumAChannels && ro.NumFFTChannels)) {
        if (bLog())
            vLogMessage(0, "%s - channel counts not valid for an ASCII file\n", "dwOpen");
        return QVXE_ERR_CHANNEL_COUNT;
    }
    return 0;
}

bool QVXEFileASCII::bHeaderFileFits(const ST_QVXE_IMPORTPARAM& roDetected, uint64_t qwLines) const
{
    // Cells of a line as a record describes them: index and x cells, the
    // skipped ones, one per analog channel and one digital word.
    auto qwCells = [](const ST_QVXE_IMPORTPARAM& r) {
        const uint32_t dwValues = r.ASCIISetup & kValuesMask;
        // With index and x cells, one skipped column, 4 analog channels and 8 digital ones, a line
        // has 2 + 1 + 4 + 1 = 8 cells. The digital channels share a single cell, however many
        // there are.
        const uint64_t qwLead = dwValues == kValuesIXY ? 2 : dwValues == kValuesXY || dwValues == kValuesIY ? 1 : 0;
        return qwLead + r.ASCIIColumnSkip + r.NumAChannels + r.NumFFTChannels + (r.NumDChannels ? 1 : 0);
    };
    const ST_QVXE_IMPORTPARAM& ro = m_oImport;
    // Only totals are compared, so a header file may divide the same columns differently: 3 analog
    // channels fit a line detected as 2 analog channels and a digital word, as both make 3 cells.
    // The number of rows and the start of the data must match exactly.
    return qwJoinHL(ro.LenH, ro.LenL) == qwLines && ro.ASCIILineSkip == roDetected.ASCIILineSkip &&
           qwCells(ro) == qwCells(roDetected);
}

uint32_t QVXEFileASCII::dwOpenRead()
{
    m_oImport.ASCIILineSkip = 0;
    m_oImport.ASCIIColumnSkip = 0;
    // A failed detection is logged but does not end the open. The work goes on with the settings
    // that m_oImport and m_dwSetup hold at that point.
    const uint32_t dwDetect = dwDetectFormat();
    if (dwDetect && bLog())
        vLogMessage(0, "%s - format not detected, error 0x%x\n", "dwOpen", dwDetect);

    uint64_t qwLines = 0;
    uint32_t dwErr = dwCountLines(&qwLines);
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - could not calculate number of samples, error 0x%x\n", "dwOpen", dwErr);
        return dwErr;
    }
    ST_QVXE_IMPORTPARAM& ro = m_oImport;
    // The lines to skip (a title line of another program) hold no sample:
    // the length, the x axis and the range are those of the lines after
    // them.
    uint64_t qwSkipped = 0;
    if (ro.ASCIILineSkip) {
        dwErr = dwSkipLines(&qwSkipped);
        if (dwErr) {
            if (bLog())
                vLogMessage(0, "%s - error 0x%x\n", "dwOpen", dwErr);
            return dwErr;
        }
    }
    // The comparison keeps the unsigned difference from wrapping round to a huge length when the
    // skipped lines cover all samples.
    const uint64_t qwSamples = qwLines > qwSkipped ? qwLines - qwSkipped : 0;
    ro.LenH = dwHighWord(qwSamples);
    ro.LenL = dwLowWord(qwSamples);
    // Half of the samples after the trigger is the starting value, 500 for 1001 samples. An x
    // column that yields a sample rate replaces it below.
    ro.PostH = dwHighWord(qwSamples / 2);
    ro.PostL = dwLowWord(qwSamples / 2);
    ro.TrigDelayH = ro.TrigDelayL = 0;
    ro.Resolution = 16;
    ro.SegmentH = ro.SegmentL = 0;
    ro.Flags = 0;
    ro.ASCIIFFTUnit = 5;

    // Text without its own header says nothing about rate, range or names. They are gathered in
    // order of rising weight: fixed defaults, the x column, the value scan, an earlier header file
    // and last the answers of the user.
    if (!(m_dwSetup & kHeader)) {
        const uint32_t dwValues = m_dwSetup & kValuesMask;
        ro.Samplerate = 1000000;
        if (dwValues == kValuesXY || dwValues == kValuesIXY) {
            double dt = 0;
            uint64_t qwPost = 0, qwDelay = 0;
            dwErr = dwCalcSampleRate(qwSamples, &dt, &qwPost, &qwDelay);
            if (dwErr) {
                if (lGetDebugLevel() <= 2)
                    vLogMessage(0, "%s - could not calculate sample rate, error 0x%x\n", "dwOpen", dwErr);
            } else {
                // Rounding matters because 1 / dt is seldom exact: a step of 0.001 must give 1000,
                // not 999. The bound 1.8e19 lies just below 2^64, beyond which the conversion
                // would be undefined. A step of 0 gives infinity, fails the test and ends as a
                // rate of 1.
                const double dRate = std::floor(1.0 / dt + 0.5);
                ro.Samplerate = dRate >= 1.0 && dRate < 1.8e19 ? static_cast<uint64_t>(dRate) : 1;
                ro.PostH = dwHighWord(qwPost);
                ro.PostL = dwLowWord(qwPost);
                ro.TrigDelayH = dwHighWord(qwDelay);
                ro.TrigDelayL = dwLowWord(qwDelay);
                // The delay is a number of samples. With 1000 samples, a delay of 100 and a step
                // of 0.001 s, the axis runs from 0.1 to 1.1.
                ro.XStart = static_cast<double>(qwDelay) * dt;
                ro.XEnd = static_cast<double>(qwSamples + qwDelay) * dt;
            }
        }
        ro.NumFFTChannels = 0;
        ro.Max = 1000;
        ro.Min = -1000;
        // Asked about, the range is proposed from the values: one that
        // holds them all, in whole volts and at least 1 V.
        if (bHasCallback() && ro.NumAChannels) {
            const uint32_t dwFormat = m_dwSetup & kFormatMask;
            double dMin = 0, dMax = 0;
            if ((dwFormat == kFormatDot || dwFormat == kFormatComma || dwFormat == kFormatScient) &&
                dwScanValues(&dMin, &dMax) == 0) {
                // Max and Min are thousandths of a volt. Values from -0.2 to 2.3 give 3 V and so
                // 3000 and -3000, while values within 1 V stay at 1000. The cap on the next line
                // keeps the product inside 32 bits.
                const double dVolts = std::ceil(std::max({1.0, std::fabs(dMin), std::fabs(dMax)}));
                const int32_t lMilli = dVolts < 2147483.0 ? static_cast<int32_t>(dVolts * 1000.0) : 2147483000;
                ro.Max = lMilli;
                ro.Min = -lMilli;
            }
        }
        // Half the span of the resolution: 16 bits give 32768.
        ro.MaxADCValue = 1u << (ro.Resolution - 1);
        ro.ASCIISetup = m_dwSetup;
        // The header file of an earlier import is read and kept as it is:
        // it may hold the user's channel names and answers. One whose
        // counts are not those of the text (the file was replaced since)
        // would drop or invent rows and columns: the text's own layout is
        // taken, and the header file is written anew.
        const ST_QVXE_IMPORTPARAM oDetected = ro;
        // The read puts its values into m_oImport, the record ro refers to, which is why the
        // detected values were copied beforehand.
        bool bHeaderFile = dwReadHeaderFile() == 0;
        // Earlier versions counted the lines to skip in the length.
        if (bHeaderFile && qwSkipped && qwJoinHL(ro.LenH, ro.LenL) == qwLines &&
            ro.ASCIILineSkip == oDetected.ASCIILineSkip) {
            ro.LenH = dwHighWord(qwSamples);
            ro.LenL = dwLowWord(qwSamples);
        }
        // This check must follow the correction of the length above. In the other order a header
        // file that still counts the skipped lines would be refused for its length alone.
        if (bHeaderFile && !bHeaderFileFits(oDetected, qwSamples)) {
            if (bLog())
                vLogMessage(0, "%s - header file does not describe the text (rows, columns or data start), ignored\n",
                            "dwOpen");
            ro = oDetected;
            // The names came with the header file that has just been dropped, so they must go with
            // it.
            m_oANames.clear();
            m_oDNames.clear();
            bHeaderFile = false;
        }
        if (bHasCallback()) {
            // The record holds a bare pointer into m_wsFilePath, valid only while that string is
            // left unchanged.
            ro.FileName = m_wsFilePath.c_str();
            ro.EntryMask = kImportEntries;
            // Refusing the question ends the open before the header file is written, so an aborted
            // import leaves no record of itself.
            if (!bAskImportParams(m_oParam.pvImportCallback, &ro))
                return QVXE_ERR_OPEN_ABORTED;
        }
        vCompleteNames();
        if (!bHeaderFile) {
            // Only a record for the next import; a folder without write
            // access must not stop the import.
            dwErr = dwWriteHeaderFile();
            if (dwErr && bLog())
                vLogMessage(0, "%s - header file not written, error 0x%x\n", "dwOpen", dwErr);
        }
        // The header file or an answer may have changed the number format or the leading columns.
        // Cells are split and read by m_dwSetup, so it has to follow the record.
        m_dwSetup = ro.ASCIISetup;
    } else {
        ro.ASCIISetup = m_dwSetup;
    }
    ro.FileName = m_wsFilePath.c_str();

    dwErr = dwCheckImportParams();
    if (dwErr)
        return dwErr;
    // One of the two counts is zero after dwCheckImportParams, so dwA is the number of value
    // columns of whichever kind the file has.
    const uint32_t dwA = ro.NumAChannels + ro.NumFFTChannels;
    const uint32_t dwD = ro.NumDChannels;
    if (ro.NumAChannels) {
        m_dwChResolution = dwUsableResolution(ro.Resolution);
    } else if (ro.NumDChannels) {
        // With digital channels alone, the resolution is the number of channels.
        m_dwChResolution = ro.NumDChannels;
    } else if (ro.NumFFTChannels) {
        // Frequency values are stored as doubles, hence 64 bits. Their axis runs from 0 to half
        // the sample rate, so a rate of 1000000 gives an end of 500000.
        m_dwChResolution = 64;
        ro.XStart = 0;
        ro.XEnd = static_cast<double>(ro.Samplerate / 2);
    }
    // Analog channels on cards of up to 16; the digital channels on a card
    // of their own (16-bit samples have no room for digital bits).
    m_dwAnalogCards = (dwA + 15) / 16;
    // A file without channels still gets one card, so the preparation below has a card to work on.
    const uint32_t dwCards = std::max<uint32_t>(1, m_dwAnalogCards + (dwD ? 1 : 0));
    m_dwSetup |= dwA ? kAnalogData : dwD ? kDigitalData : 0;

    // The length counts the samples after the lines to skip, which an
    // answer may have changed.
    dwErr = dwSkipLines(&qwSkipped);
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "dwOpen", dwErr);
        return dwErr;
    }
    const uint64_t qwAvailable = qwLines > qwSkipped ? qwLines - qwSkipped : 0;
    // A length of 0 stands for all samples there are. With 1000 samples in the text, a recorded
    // length of 200 is kept and one of 5000 is cut to 1000.
    uint64_t qwLen = qwJoinHL(ro.LenH, ro.LenL);
    if (qwLen == 0)
        qwLen = qwAvailable;
    // A length from an old header file or an answer cannot make lines up
    // that the text does not have.
    m_qwLength = std::min(qwLen, qwAvailable);

    ST_QVXE_FILEINFO oInfo;
    std::memset(&oInfo, 0, sizeof(oInfo));
    oInfo.NumAChannels = dwA;
    oInfo.NumDChannels = dwD;
    // Samples per block: dwReadLineBlock reads up to this many lines at a time, and dwReadStamps
    // takes an eighth of it as its number of stamps.
    oInfo.BlockLen = 0x8000;
    dwErr = dwPrepareFile(false, &oInfo, dwCards);
    // The channels are spread evenly and the first cards take the remainder: 35 analog channels
    // need 3 cards, which get 12, 12 and 11. The digital card comes last. Without analog channels
    // j is never below m_dwAnalogCards, so the division by zero cannot happen.
    for (uint32_t j = 0; j < dwCards && !dwErr; ++j) {
        uint32_t a = 0, d = 0;
        if (j < m_dwAnalogCards)
            a = dwA / m_dwAnalogCards + (j < dwA % m_dwAnalogCards ? 1 : 0);
        else
            d = dwD;
        dwErr = dwPrepareChannels(j, a, nullptr, d, nullptr);
    }
    // The scan changes channel records and so has to wait until dwPrepareChannels has created
    // them. With a callback the range was already proposed and answered, and it is not scanned
    // again.
    if (!dwErr && !(m_dwSetup & kHeader) && ro.NumAChannels && !bHasCallback()) {
        const uint32_t dwFormat = m_dwSetup & kFormatMask;
        if (dwFormat == kFormatDot || dwFormat == kFormatComma || dwFormat == kFormatScient)
            dwErr = dwScanValueRange();
    }
    if (dwErr) {
        if (bLog())
            vLogMessage(0, "%s - error 0x%x\n", "dwOpen", dwErr);
        return dwErr;
    }
    {
        // m_oIndex maps a sample number to the byte offset of its line. This first entry gives
        // each block read a place to start from; the reads add further ones under the same mutex.
        std::lock_guard<std::mutex> oGuard(oFileMutex());
        m_oIndex[0] = qwGetDataStart();
    }
    vSetComplete(true);
    return 0;
}

// ---- channel records ----

uint32_t QVXEFileASCII::dwPrepareChannelsRead(uint32_t dwCard, uint32_t dwNumA, uint32_t dwNumD)
{
    if (bIsPrepared())
        return 0;
    const ST_QVXE_IMPORTPARAM& ro = m_oImport;
    // The records are built in local lists and handed to the base class in one call at the end, so
    // a failure while reading the column header adds no channels.
    std::vector<ST_QVXE_CHINFO> oA(dwNumA), oD(dwNumD);
    if (dwNumA)
        std::memset(oA.data(), 0, dwNumA * sizeof(ST_QVXE_CHINFO));
    if (dwNumD)
        std::memset(oD.data(), 0, dwNumD * sizeof(ST_QVXE_CHINFO));
    const uint64_t qwLen = m_qwLength;
    const uint64_t qwPostRec = qwJoinHL(ro.PostH, ro.PostL);
    // All bits set stand for the whole length.
    const uint64_t qwPost = qwPostRec == ~uint64_t(0) ? qwLen : qwPostRec;
    const uint64_t qwSegment = qwJoinHL(ro.SegmentH, ro.SegmentL);
    const bool bFFT = ro.NumFFTChannels != 0;
    const bool bHeader = (m_dwSetup & kHeader) != 0;
    const bool bCallback = bHasCallback();
    auto vCommon = [&](ST_QVXE_CHINFO& roRec, uint64_t qwP) {
        roRec.LenH = dwHighWord(qwLen);
        roRec.LenL = dwLowWord(qwLen);
        roRec.PostH = dwHighWord(qwP);
        roRec.PostL = dwLowWord(qwP);
        roRec.TrigDelayH = ro.TrigDelayH;
        roRec.TrigDelayL = ro.TrigDelayL;
    };
    for (ST_QVXE_CHINFO& roRec : oA) {
        // The fallback is half the span of the resolution, 32768 for 16 bits. Frequency channels
        // have 64 here, and the limit of 32 keeps the shift within the width of the type.
        roRec.MaxADCValue = ro.MaxADCValue ? ro.MaxADCValue : 1u << (std::min<uint32_t>(m_dwChResolution, 32) - 1);
        roRec.Resolution = bFFT ? 64 : m_dwChResolution;
        if (bFFT) {
            roRec.Flags |= QVXE_CHFLAG_FREQUENCY;
            // The samples after the trigger are at least the length here, so the trigger position
            // worked out from these two values is 0: a spectrum has no trigger.
            vCommon(roRec, std::max(qwLen, qwPostRec == ~uint64_t(0) ? qwLen : qwPostRec));
        } else {
            vCommon(roRec, qwPost);
            roRec.SegmentH = ro.SegmentH;
            roRec.SegmentL = ro.SegmentL;
            if (qwSegment)
                roRec.Flags = 1;
        }
    }
    for (ST_QVXE_CHINFO& roRec : oD) {
        roRec.Resolution = 1;
        roRec.MaxADCValue = 1;
        vCommon(roRec, qwPost);
        roRec.SegmentH = ro.SegmentH;
        roRec.SegmentL = ro.SegmentL;
        if (qwSegment)
            roRec.Flags = 1;
    }
    if (bHeader) {
        // The records arrive with length, trigger, segment and resolution already filled in from
        // the import record.
        const uint32_t dwErr = dwReadColumnHeader(dwCard, dwNumA, oA.data(), dwNumD, oD.data());
        if (dwErr)
            return dwErr;
    } else {
        for (uint32_t k = 0; k < dwNumA; ++k) {
            ST_QVXE_CHINFO& roRec = oA[k];
            // k starts again at 0 on each card, while the names are one list for the file. With 20
            // analog channels on two cards, the first channel of the second card takes name 10.
            const size_t nName = size_t(m_dwAddedA) + k;
            vSetWideText(roRec.Name, 32, nName < m_oANames.size() ? m_oANames[nName].c_str() : L"");
            vSetWideText(roRec.XUnit, 5, bFFT ? L"Hz" : L"s");
            vSetWideText(roRec.YUnit, 5, bFFT ? pwszFFTUnitName(ro.ASCIIFFTUnit) : L"V");
            // A range that was asked for is converted from thousandths, 3000 to 3.0. The range of
            // 1 V used otherwise is a placeholder that dwScanValueRange replaces when the cells
            // are decimal numbers it can read.
            roRec.MaxRange = bCallback ? ro.Max / 1000.0 : 1.0;
            roRec.MinRange = bCallback ? ro.Min / 1000.0 : -1.0;
        }
        for (uint32_t k = 0; k < dwNumD; ++k) {
            ST_QVXE_CHINFO& roRec = oD[k];
            const size_t nName = size_t(m_dwAddedD) + k;
            vSetWideText(roRec.Name, 32, nName < m_oDNames.size() ? m_oDNames[nName].c_str() : L"");
            vSetWideText(roRec.XUnit, 5, L"s");
            vSetWideText(roRec.YUnit, 5, L"V");
            roRec.MaxRange = bCallback ? ro.Max / 1000.0 : 3.0;
            roRec.MinRange = bCallback ? ro.Min / 1000.0 : 0.0;
        }
        for (std::vector<ST_QVXE_CHINFO>* poList : {&oA, &oD}) {
            for (ST_QVXE_CHINFO& roRec : *poList) {
                roRec.Samplerate = ro.Samplerate;
                roRec.OrigMaxRange = static_cast<int32_t>(roRec.MaxRange * 1000.0);
                roRec.OrigMinRange = static_cast<int32_t>(roRec.MinRange * 1000.0);
            }
        }
    }
    for (std::vector<ST_QVXE_CHINFO>* poList : {&oA, &oD}) {
        for (ST_QVXE_CHINFO& roRec : *poList) {
            roRec.CardIdx = dwCard;
            roRec.XOffset = 0;
            roRec.UserOffset = 0;
            const uint64_t qwL = qwJoinHL(roRec.LenH, roRec.LenL);
            const uint64_t qwP = qwJoinHL(roRec.PostH, roRec.PostL);
            // For a length of 1000 with 600 samples after the trigger, the trigger sits at 400; at
            // 1000 samples per second the axis then runs from -0.4 to 0.6. If the part after the
            // trigger exceeds the length, the position is 0 instead of a wrapped difference.
            const uint64_t qwTrig = qwL >= qwP ? qwL - qwP : 0;
            roRec.TrigPosH = dwHighWord(qwTrig);
            roRec.TrigPosL = dwLowWord(qwTrig);
            const double dRate = roRec.Samplerate ? static_cast<double>(roRec.Samplerate) : 0.0;
            if (roRec.Flags & QVXE_CHFLAG_FREQUENCY) {
                roRec.MaxADCValue = 1;
                roRec.XStart = 0;
                if (bHeader) {
                    roRec.XEnd = dRate ? static_cast<double>(qwL) * 1e7 * 1000.0 / dRate * 0.5 : 0.0;
                } else {
                    roRec.XEnd = ro.XEnd - ro.XStart;
                    // This inverts the formula of the header branch, so that rate and axis end
                    // agree. An end of 500000 with qwP at 1000 gives dStop 1000 and a rate of 1e7;
                    // put into the formula above, 1000 samples at 1e7 give 500000 again. A result
                    // outside 64 bits leaves the rate as it was.
                    const double dStop = ro.XEnd * 2.0 / 1000.0;
                    const double dNew = dStop > 0 ? std::floor(static_cast<double>(qwP) * 1e7 / dStop) : 0.0;
                    roRec.Samplerate = dNew > 0 && dNew < 1.8e19 ? static_cast<uint64_t>(dNew) : roRec.Samplerate;
                }
                // Unit 1 has a range and reference level of its own. The others share one range
                // and differ in FFTRefLevel alone; the default of 5 set in dwOpenRead gets 1.0.
                switch (ro.ASCIIFFTUnit) {
                case 1:
                    roRec.OrigMaxRange = 1000;
                    roRec.OrigMinRange = -1;
                    roRec.MaxRange = 0.001;
                    roRec.MinRange = -0.01;
                    roRec.FFTRefLevel = 1.0;
                    break;
                default:
                    roRec.OrigMaxRange = 1;
                    roRec.OrigMinRange = -180;
                    roRec.MaxRange = 1;
                    roRec.MinRange = -180;
                    roRec.FFTRefLevel = ro.ASCIIFFTUnit == 2 ? 0.000001 : ro.ASCIIFFTUnit == 3 ? 0.223607 : 1.0;
                    break;
                }
                roRec.FFTFactor = 1.0;
            } else {
                roRec.XStart = dRate ? -static_cast<double>(qwTrig) / dRate : 0.0;
                roRec.XEnd = dRate ? static_cast<double>(qwL - qwTrig) / dRate : 0.0;
            }
        }
    }
    const uint32_t dwErr = QVXEFileVirt::dwPrepareChannels(dwCard, dwNumA, dwNumA ? oA.data() : nullptr, dwNumD,
                                                           dwNumD ? oD.data() : nullptr);
    if (dwErr)
        return dwErr;
    // The samples are already in the text, so the whole card counts as written from the start.
    vSetWritePosition(dwCard, 0, qwGetCardLength(dwCard));
    return 0;
}

uint32_t QVXEFileASCII::dwSetChannelInfo(uint32_t dwIdx, uint32_t dwKind, const ST_QVXE_CHINFO* poInfo)
{
    // Copying and growing the name strings can throw; callers get an error code instead.
    try {
        return dwSetChannelInfoRead(dwIdx, dwKind, poInfo);
    } catch (const std::bad_alloc&) {
        return QVXE_ERR_OUT_OF_MEMORY;
    }
}

uint32_t QVXEFileASCII::dwSetChannelInfoRead(uint32_t dwIdx, uint32_t dwKind, const ST_QVXE_CHINFO* poInfo)
{
    uint32_t dwErr = QVXEFileOnDisk::dwSetChannelInfo(dwIdx, dwKind, poInfo);
    // The base class has already taken the change. The header file beside the text is updated only
    // in read mode (bit 1 set, bit 2 clear), and not for text with its own header or for clipboard
    // data.
    if (dwErr || (dwGetOpenMode() & 2) || !(dwGetOpenMode() & 1) || (m_dwSetup & kHeader) || m_bClipboard)
        return dwErr;
    std::vector<std::wstring>& roNames = dwKind == 0 ? m_oANames : m_oDNames;
    // Kind 0 selects the analog names and 1 the digital ones. For another kind, or an index
    // without a name entry, the change is accepted but nothing is written.
    if (dwKind > 1 || dwIdx >= roNames.size())
        return 0;
    // The name goes into the list first, because the header file is written from the object's
    // state and the new name is then found by the next import.
    roNames[dwIdx] = wstrGetWideText(poInfo->Name, 32);
    return dwWriteHeaderFile();
}

// ---- values of cells ----

namespace {

// How the cells of one analog channel become samples.
struct CellConv {
    bool bValue;        // frequency channel: the value itself is stored
    bool bRawDecimal;   // format signed: decimal cells are raw samples
    double dScale;      // MaxADCValue / MaxRange
    double dOffset;     // UserOffset in YUnit
    int64_t llLow, llHigh;  // range of the stored sample
    uint32_t dwBits;    // bits of the stored sample (16 or 32)
};

// The prefixed notations: 0x, 0b and 0o with the digits after them.
bool bPrefixed(std::string_view sv, uint64_t* pqw, bool* pbIsPrefixed)
{
    *pbIsPrefixed = false;
    // Two results are needed: *pbIsPrefixed says that the notation was met, the return value that
    // its digits could be read. "0xZZ" gives true and false, and the callers then refuse the cell
    // instead of trying it as a decimal number.
    if (sv.size() < 2 || sv[0] != '0')
        return false;
    const char c = sv[1];
    const uint32_t dwBase = (c == 'x' || c == 'X') ? 16 : (c == 'b' || c == 'B') ? 2 : c == 'o' ? 8 : 0;
    if (!dwBase)
        return false;
    *pbIsPrefixed = true;
    return qvxnum::bParseUnsigned(sv.substr(2), dwBase, pqw);
}

bool bDecimalValue(std::string_view sv, double* pd)
{
    // The cell itself decides, not the detected format: "1,5" goes to the German parser, "1.5" and
    // "3" to the plain one.
    return sv.find(',') != std::string_view::npos ? qvxnum::bParseGermanDouble(sv, pd)
                                                  : qvxnum::bParseDouble(sv, pd);
}

// An analog cell as the stored sample (or, for frequency channels, the
// value). Values beyond the sample's range saturate instead of wrapping
// round (full scale must not turn into the most negative sample); the raw
// bit patterns of the prefixed notations are taken as they were written.
bool bAnalogCell(std::string_view sv, const CellConv& roConv, int64_t* pllRaw, double* pdValue)
{
    uint64_t qw = 0;
    bool bPrefix = false;
    const bool bOk = bPrefixed(sv, &qw, &bPrefix);
    if (bPrefix) {
        if (!bOk)
            return false;
        // The digits are a bit pattern of the stored width, so the top bit is the sign: with 16
        // bits, 0xFFFF is -1 and 0x8000 is -32768. The sample is still limited to the channel's
        // range, so 0x7FFF on a 12-bit channel is stored as 2047.
        const int64_t ll = roConv.dwBits == 16 ? int64_t(int16_t(uint16_t(qw))) : int64_t(int32_t(uint32_t(qw)));
        *pllRaw = std::min(std::max(ll, roConv.llLow), roConv.llHigh);
        *pdValue = static_cast<double>(ll);
        return true;
    }
    if (roConv.bRawDecimal && !roConv.bValue) {
        int64_t ll = 0;
        // In the signed format a whole number is the sample itself and is not scaled. A cell such
        // as "1.5" fails here and is treated below as a value in the channel's unit.
        if (qvxnum::bParseSigned(sv, &ll)) {
            *pllRaw = std::min(std::max(ll, roConv.llLow), roConv.llHigh);
            return true;
        }
    }
    // "nan" and "inf" cells are no values a sample can stand for: the
    // file is refused with the format error rather than given invented
    // samples.
    double d = 0;
    if (!bDecimalValue(sv, &d) || !std::isfinite(d))
        return false;
    *pdValue = d;
    if (roConv.bValue)
        return true;
    // With MaxADCValue 32768 and a range of 1 V, 0.5 gives 16384. Full scale, 1.0, gives 32768,
    // one more than 16 bits can hold, and is stored as 32767. Adding a half before floor rounds to
    // the nearest sample.
    const double dRaw = std::floor((d + roConv.dOffset) * roConv.dScale + 0.5);
    // A NaN is the one value unequal to itself. It and values outside the range are dealt with
    // before the cast, because converting them to an integer is undefined.
    if (!(dRaw == dRaw))
        *pllRaw = 0;
    else if (dRaw >= static_cast<double>(roConv.llHigh))
        *pllRaw = roConv.llHigh;
    else if (dRaw <= static_cast<double>(roConv.llLow))
        *pllRaw = roConv.llLow;
    else
        *pllRaw = static_cast<int64_t>(dRaw);
    return true;
}

bool bDigitalCell(std::string_view sv, uint64_t* pqw)
{
    // The signed reading comes before the unsigned one, so that "-1" sets all 64 bits of the word.
    // Numbers it cannot hold, from 9223372036854775808 on, are left to the unsigned parser.
    bool bPrefix = false;
    if (bPrefixed(sv, pqw, &bPrefix))
        return true;
    if (bPrefix)
        return false;
    int64_t ll = 0;
    if (qvxnum::bParseSigned(sv, &ll)) {
        *pqw = static_cast<uint64_t>(ll);
        return true;
    }
    return qvxnum::bParseUnsigned(sv, 10, pqw);
}

}  // namespace

uint32_t QVXEFileASCII::dwScanValues(double* pdMin, double* pdMax)
{
    const uint32_t dwLead = dwLeadingCells();
    const uint32_t dwCells = m_oImport.NumAChannels;
    // Cells before the first analog one are passed over: with one skipped column and index and x
    // cells, the values start at cell 3.
    const size_t nFirst = size_t(m_oImport.ASCIIColumnSkip) + dwLead;
    double dMax = -10000, dMin = 10000;
    bool bAny = false;
    LineReader oReader(m_qwData, m_dwCharBytes, qwGetDataStart());
    std::vector<std::string_view> oCells;
    const uint32_t dwErr = oReader.dwForEachSample([&](std::string_view svLine) {
        oSplitLine(svLine, m_dwSetup, oCells);
        for (size_t c = nFirst; c < nFirst + dwCells && c < oCells.size(); ++c) {
            double d;
            // The scan tolerates what the block read refuses. An unreadable cell is left out of
            // the range here, while dwReadLineBlock ends with a format error on it.
            if (!bDecimalValue(oCells[c], &d) || !std::isfinite(d))
                continue;
            dMax = std::max(dMax, d);
            dMin = std::min(dMin, d);
            bAny = true;
        }
    });
    if (dwErr)
        return dwErr;
    // The outputs are left untouched when no cell could be read. dwScanValueRange takes this code
    // as a reason to keep the ranges, not as a failure of the open.
    if (!bAny)
        return QVXE_ERR_DATA_FORMAT;
    *pdMin = dMin;
    *pdMax = dMax;
    return 0;
}

uint32_t QVXEFileASCII::dwScanValueRange()
{
    double dMin = 0, dMax = 0;
    const uint32_t dwScan = dwScanValues(&dMin, &dMax);
    // Nothing readable: the records keep their ranges.
    if (dwScan == QVXE_ERR_DATA_FORMAT)
        return 0;
    if (dwScan)
        return dwScan;
    // Both ends are rounded outwards to whole units, so 0.2 to 2.7 becomes 0 to 3 and no value
    // falls outside.
    dMax = std::ceil(dMax);
    dMin = std::floor(dMin);
    // Halves first: the difference of values near the largest double
    // would overflow.
    const double dMid = dMin / 2 + dMax / 2;
    // The offset is a whole number of microvolts in 32 bits; a middle
    // beyond that scales the values about zero instead (an offset cut to
    // the limit would move every small value by up to 2147 V).
    const double dMicro = dMid * 1e6;
    const double dOffset = std::fabs(dMicro) <= 2147483647.0 ? std::trunc(dMicro) : 0.0;
    // The offset is computed back from its truncated form, because dwReadLineBlock divides the
    // stored UserOffset by 1e6 in the same way. The range below is thus measured with exactly the
    // offset that is later added to the cells.
    const double dUsed = dOffset / 1e6;
    // The range must hold every value plus the offset, also when the
    // middle lies below zero (then the lower end is the wider one).
    double dRange = std::max(std::fabs(dMax + dUsed), std::fabs(dMin + dUsed));
    // If all values are 0, the range would be 0 and could not serve as a divisor for the scale.
    if (dRange == 0)
        dRange = 1;
    // The analog channels share one range and offset, taken over all their columns together;
    // frequency channels keep theirs.
    for (ST_QVXE_CHINFO& roRec : m_oAChannels) {
        if (roRec.Flags & QVXE_CHFLAG_FREQUENCY)
            continue;
        roRec.MaxRange = dRange;
        roRec.MinRange = -dRange;
        // The limit keeps the conversion inside 32 bits. The negative counterpart on the next line
        // then fits as well.
        roRec.OrigMaxRange = static_cast<int32_t>(std::min(1000.0 * std::trunc(dRange), 2147483647.0));
        roRec.OrigMinRange = -roRec.OrigMaxRange;
        roRec.UserOffset = static_cast<int32_t>(dOffset);
    }
    return 0;
}

// ---- block reads ----

uint32_t QVXEFileASCII::dwReadRawBlockFromFile(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST* poRequest,
                                               QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                               bool, bool* pbDeleteAfterUse)
{
    // The outputs are reset before the first check, so that after any failure the caller holds
    // neither a stale block nor a request to delete one.
    if (ppoBlock)
        *ppoBlock = nullptr;
    if (pbDeleteAfterUse)
        *pbDeleteAfterUse = false;
    if (!poRequest || !ppoBlock || dwCard >= dwGetNumCards())
        return QVXE_ERR_INVALID_REQUEST;
    if (!m_qwData || (dwGetOpenMode() & 2))
        return QVXE_ERR_BLOCK_NOT_FOUND;
    try {
        // Both paths end in dwReadLineBlock and differ in the character width they pass on.
        if (m_dwCharBytes > 1)
            return dwReadLinesWide(dwCard, *poRequest, ppoBlock, pdwBytesPerSample, pbDeleteAfterUse);
        return dwReadLines(dwCard, *poRequest, ppoBlock, pdwBytesPerSample, pbDeleteAfterUse);
    } catch (const std::bad_alloc&) {
        // Read-ahead and reader threads must not see an exception.
        return QVXE_ERR_OUT_OF_MEMORY;
    }
}

uint32_t QVXEFileASCII::dwReadLines(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest,
                                    QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                    bool* pbDeleteAfterUse)
{
    return dwReadLineBlock(dwCard, roRequest, 1, ppoBlock, pdwBytesPerSample, pbDeleteAfterUse);
}

uint32_t QVXEFileASCII::dwReadLinesWide(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest,
                                        QVXEBlockRawBase** ppoBlock, uint32_t* pdwBytesPerSample,
                                        bool* pbDeleteAfterUse)
{
    return dwReadLineBlock(dwCard, roRequest, m_dwCharBytes, ppoBlock, pdwBytesPerSample, pbDeleteAfterUse);
}

uint32_t QVXEFileASCII::dwReadLineBlock(uint32_t dwCard, const ST_QVXE_BLOCKREQUEST& roRequest,
                                        uint32_t dwCharBytes, QVXEBlockRawBase** ppoBlock,
                                        uint32_t* pdwBytesPerSample, bool* pbDeleteAfterUse)
{
    const uint64_t s0 = qwJoinHL(roRequest.dwPosH, roRequest.dwPosL);
    const uint64_t qwLen = qwGetCardLength(dwCard);
    if (s0 >= qwLen)
        return QVXE_ERR_BLOCK_NOT_FOUND;
    const uint32_t dwBlockLen = m_poFileInfo->BlockLen ? m_poFileInfo->BlockLen : 0x8000;
    // The last block of a card is shorter: with 70000 samples and blocks of 32768, the one
    // starting at 65536 has 4464.
    const uint32_t N = static_cast<uint32_t>(std::min<uint64_t>(dwBlockLen, qwLen - s0));
    const uint32_t a = dwGetCardChannelCount(dwCard, 0);
    const uint32_t d = dwGetCardChannelCount(dwCard, 1);
    const uint32_t dwFirstA = a ? dwFirstChannelIdx(dwCard, 0) : 0;
    const uint32_t dwFirstD = d ? dwFirstChannelIdx(dwCard, 1) : 0;
    if ((a && dwFirstA + a > m_oAChannels.size()) || (d && dwFirstD + d > m_oDChannels.size()) || (!a && !d))
        return QVXE_ERR_INVALID_REQUEST;

    // Sample storage by the card's first analog channel.
    const ST_QVXE_CHINFO* poFirst = a ? &m_oAChannels[dwFirstA] : nullptr;
    // The first analog channel decides for the whole card, as one block has one sample type. A
    // card with digital channels alone has no such record and leaves bDoubles and b32 false.
    const bool bDoubles = poFirst && (poFirst->Flags & QVXE_CHFLAG_FREQUENCY);
    const uint32_t dwRes = poFirst ? poFirst->Resolution : 0;
    const bool b32 = !bDoubles && dwRes == 32;
    std::vector<CellConv> oConv(a);
    for (uint32_t k = 0; k < a; ++k) {
        const ST_QVXE_CHINFO& roRec = m_oAChannels[dwFirstA + k];
        CellConv& roC = oConv[k];
        roC.bValue = bDoubles || (roRec.Flags & QVXE_CHFLAG_FREQUENCY);
        roC.bRawDecimal = (m_dwSetup & kFormatMask) == kFormatSigned;
        const double dRange = roRec.MaxRange != 0 ? roRec.MaxRange : 1.0;
        roC.dScale = static_cast<double>(roRec.MaxADCValue ? roRec.MaxADCValue : 1) / dRange;
        roC.dOffset = roRec.UserOffset / 1e6;
        roC.dwBits = b32 ? 32 : 16;
        // The limits follow the resolution, not the storage: 12 bits kept in a 16-bit sample allow
        // -2048 to 2047. A resolution of 0 counts as 16.
        const uint32_t r = std::min<uint32_t>(b32 ? 32 : std::min<uint32_t>(dwRes ? dwRes : 16, 16), 32);
        roC.llLow = -(int64_t(1) << (r - 1));
        roC.llHigh = (int64_t(1) << (r - 1)) - 1;
        // With this flag set, MaxADCValue narrows the range further: 1000 allows -1000 to 999. It
        // cannot widen the limits set above.
        if (m_oImport.Flags & 1) {
            const int64_t llMax = roRec.MaxADCValue;
            roC.llLow = std::max(roC.llLow, -llMax);
            roC.llHigh = std::min(roC.llHigh, llMax - 1);
        }
    }
    // Every element is written before use (a short block is refused), so
    // the arrays need no clearing.
    std::unique_ptr<int16_t[]> oA16(b32 || bDoubles ? nullptr : new int16_t[size_t(a) * N]);
    std::unique_ptr<int32_t[]> oA32(b32 ? new int32_t[size_t(a) * N] : nullptr);
    std::unique_ptr<double[]> oAD(bDoubles ? new double[size_t(a) * N] : nullptr);
    // The digital word is kept in two halves, and the upper one exists only when there are more
    // than 32 channels.
    std::unique_ptr<uint32_t[]> oDLo(d ? new uint32_t[N] : nullptr);
    std::unique_ptr<uint32_t[]> oDHi(d > 32 ? new uint32_t[N] : nullptr);

    const uint32_t dwLead = dwLeadingCells();
    // The cards share each line of the text. With 20 analog channels on two cards, the second
    // card's cells start 10 further to the right.
    const size_t nFirstCell = size_t(m_oImport.ASCIIColumnSkip) + dwLead + dwFirstA;
    // The digital word follows every analog cell of the line.
    const size_t nDigitalCell = size_t(m_oImport.ASCIIColumnSkip) + dwLead + m_oAChannels.size();

    // Held until the function returns: the reader moves the position of the shared file handle,
    // and m_oIndex is read and changed below.
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    uint64_t p = 0, o = qwGetDataStart();
    if (!m_oIndex.empty()) {
        // upper_bound finds the first entry behind s0, and the one before it is the nearest known
        // start. With entries at 0, 32768 and 65536, a request for 40000 starts at 32768 and has
        // 7232 sample lines to pass over.
        auto it = m_oIndex.upper_bound(s0);
        if (it != m_oIndex.begin()) {
            --it;
            p = it->first;
            o = it->second;
        }
    }
    LineReader oReader(m_qwData, dwCharBytes, o);
    std::string_view svLine;
    uint64_t qwStart = o, qwNext = o;
    bool bGot = true;
    for (uint64_t n = p; n < s0 && bGot; ++n) {
        const uint32_t dwErr = oReader.dwNextSample(&svLine, &qwStart, &qwNext, &bGot);
        if (dwErr)
            return dwErr;
    }
    if (!bGot)
        return QVXE_ERR_BLOCK_NOT_FOUND;
    std::vector<std::string_view> oCells;
    uint32_t i = 0;
    for (; i < N; ++i) {
        uint32_t dwErr = oReader.dwNextSample(&svLine, &qwStart, &qwNext, &bGot);
        if (dwErr)
            return dwErr;
        if (!bGot)
            break;
        // The start of the block is remembered as soon as its first line is found, so asking for
        // it again needs no skipping, even if a later cell makes this read fail.
        if (i == 0)
            m_oIndex[s0] = qwStart;
        oSplitLine(svLine, m_dwSetup, oCells);
        for (uint32_t k = 0; k < a; ++k) {
            const size_t c = nFirstCell + k;
            int64_t llRaw = 0;
            double dValue = 0;
            // A line with too few cells is treated like an unreadable cell. The whole block is
            // refused, as a gap would have to be filled with an invented sample.
            if (c >= oCells.size() || !bAnalogCell(oCells[c], oConv[k], &llRaw, &dValue)) {
                if (bLog())
                    vLogMessage(0, "%s - sample %llu: cell %u is not a number\n", "dwReadLines",
                                static_cast<unsigned long long>(s0 + i), static_cast<unsigned>(c));
                return QVXE_ERR_DATA_FORMAT;
            }
            // The arrays hold one channel after the other: channel k fills the N elements from k *
            // N on. The pointers in apvAData rely on this layout.
            const size_t nAt = size_t(k) * N + i;
            if (bDoubles)
                oAD[nAt] = dValue;
            else if (b32)
                oA32[nAt] = static_cast<int32_t>(llRaw);
            else
                oA16[nAt] = static_cast<int16_t>(llRaw);
        }
        if (d) {
            uint64_t qwWord = 0;
            if (nDigitalCell >= oCells.size() || !bDigitalCell(oCells[nDigitalCell], &qwWord)) {
                if (bLog())
                    vLogMessage(0, "%s - sample %llu: digital cell is not a number\n", "dwReadLines",
                                static_cast<unsigned long long>(s0 + i));
                return QVXE_ERR_DATA_FORMAT;
            }
            oDLo[i] = static_cast<uint32_t>(qwWord);
            if (d > 32)
                oDHi[i] = static_cast<uint32_t>(qwWord >> 32);
        }
    }
    if (i < N)
        return QVXE_ERR_BLOCK_NOT_FOUND;
    // Reading on in order then starts at the right line without skipping. The offset may point at
    // a blank or comment line, which dwNextSample passes over before the next sample.
    m_oIndex[s0 + N] = qwNext;

    // The raw data type of the card's lines.
    uint32_t dwType = 0, dwBytes = 1;
    // dwBytes becomes the size of one sample across the card's channels: four 12-bit channels take
    // 2 * 4 = 8 bytes.
    if (a) {
        uint32_t dwCode = 0;
        switch (bDoubles ? 64 : dwRes) {
        case 7: dwCode = QVXE_RAWCODE_A7; break;
        case 8: dwCode = QVXE_RAWCODE_A8; break;
        case 12: dwCode = QVXE_RAWCODE_A12; dwBytes = 2; break;
        case 13: dwCode = QVXE_RAWCODE_A13; dwBytes = 2; break;
        case 14: dwCode = QVXE_RAWCODE_A14; dwBytes = 2; break;
        case 15: dwCode = QVXE_RAWCODE_A15; dwBytes = 2; break;
        case 32: dwCode = QVXE_RAWCODE_INT32; dwBytes = 4; break;
        case 64: dwCode = QVXE_RAWCODE_DOUBLE; dwBytes = 8; break;
        default: dwCode = QVXE_RAWCODE_A16; dwBytes = 2; break;
        }
        dwType = QVXE_BLOCKKIND_DATA | QVXE_RAW_PLAIN | (a << QVXE_RAW_CHANNELS_SHIFT) | dwCode;
        dwBytes *= a;
    } else {
        const uint32_t dwCode = d <= 8    ? QVXE_RAWCODE_DIG8
                                : d <= 16 ? QVXE_RAWCODE_DIG16
                                : d <= 32 ? QVXE_RAWCODE_DIG32
                                          : QVXE_RAWCODE_DIG64;
        // Digital channels are packed into one word per sample, so 20 channels take 4 bytes.
        dwBytes = d <= 8 ? 1 : d <= 16 ? 2 : d <= 32 ? 4 : 8;
        dwType = QVXE_BLOCKKIND_DATA | QVXE_RAW_PLAIN | (d << QVXE_RAW_CHANNELS_SHIFT) | dwCode;
    }
    // The product is formed in 64 bits and checked, because the cache and the block take the size
    // as 32 bits and a cut value would give a block too small for the data.
    const uint64_t qwTotal = uint64_t(N) * dwBytes;
    if (qwTotal > 0xFFFFFFFFull)
        return QVXE_ERR_OUT_OF_MEMORY;

    ST_QVXE_BLOCKREQUEST oReq;
    std::memset(&oReq, 0, sizeof(oReq));
    oReq.dwType = QVXE_REQ_DATA;
    oReq.dwPosH = roRequest.dwPosH;
    oReq.dwPosL = roRequest.dwPosL;
    ST_QVXE_BLOCKRESULT oData;
    std::memset(&oData, 0, sizeof(oData));
    oData.lSampleType = bDoubles ? QVXE_SAMPLES_DOUBLE : b32 ? QVXE_SAMPLES_INT32 : QVXE_SAMPLES_INT16;
    for (uint32_t k = 0; k < a; ++k) {
        // The masks use channel numbers of the whole file, 32 to a word: channel 35 is bit 3 of
        // word 1. The data pointers, in contrast, are numbered from 0 within the card.
        oReq.adwAMask[(dwFirstA + k) / 32] |= 1u << ((dwFirstA + k) % 32);
        oData.apvAData[k] = bDoubles ? static_cast<void*>(&oAD[size_t(k) * N])
                            : b32    ? static_cast<void*>(&oA32[size_t(k) * N])
                                     : static_cast<void*>(&oA16[size_t(k) * N]);
    }
    for (uint32_t k = 0; k < d; ++k)
        oReq.adwDMask[(dwFirstD + k) / 32] |= 1u << ((dwFirstD + k) % 32);
    if (d) {
        oData.apdwDData[0] = oDLo.get();
        if (d > 32)
            oData.apdwDData[1] = oDHi.get();
    }

    bool bOutside = false;
    QVXEBlockRawBase* poRaw = nullptr;
    // A block from the cache arrives with its mutex held, so each way out from here on has to
    // release it.
    QVXEBlockBase* poBlock =
        m_poRawCache->poGetFreeBlock(static_cast<uint32_t>(qwTotal), dwBytes, dwBlockLen, lGetFileId());
    poRaw = poBlock ? poBlock->poAsRaw() : nullptr;
    // A block of another kind cannot take raw data. It goes back to the cache, its mutex released
    // first, and the read continues with a block of its own.
    if (poBlock && !poRaw) {
        poBlock->oMutex().unlock();
        m_poRawCache->vUnlockBlock(poBlock, 1, true);
    }
    if (!poRaw) {
        // The cache has no room: a block of its own, which the reader
        // deletes after use.
        if (!pbDeleteAfterUse)
            return QVXE_ERR_OUT_OF_MEMORY;
        try {
            poRaw = new QVXEBlockRaw(nullptr, static_cast<uint32_t>(qwTotal), dwBytes, lGetFileId());
        } catch (const std::exception&) {
            return QVXE_ERR_OUT_OF_MEMORY;
        }
        // Decides the clean-up: a block of its own was not locked here and is deleted on failure,
        // while a cache block is unlocked and given back.
        bOutside = true;
    }
    poRaw->vSetHeader(dwType, static_cast<uint32_t>(lGetFileId()), dwCard, s0);
    poRaw->vSetSamples(N);
    // Turns the separate channel arrays into the layout that dwType describes and writes it into
    // the block.
    const uint32_t dwErr =
        dwReMuxDataBlock(dwCard, &oReq, &oData, N, poRaw->pbData(), dwType, static_cast<uint32_t>(qwTotal));
    if (dwErr) {
        if (bOutside) {
            delete poRaw;
        } else {
            poRaw->oMutex().unlock();
            m_poRawCache->vUnlockBlock(poRaw, 1, true);
        }
        return dwErr;
    }
    // Set after the data is complete and, for a cache block, before its mutex is released, so a
    // thread waiting for that mutex finds a finished block. On success vUnlockBlock is not called,
    // since the block goes to the caller.
    poRaw->vSetValid(true);
    if (!bOutside)
        poRaw->oMutex().unlock();
    *ppoBlock = poRaw;
    if (pbDeleteAfterUse)
        *pbDeleteAfterUse = bOutside;
    if (pdwBytesPerSample)
        *pdwBytesPerSample = dwBytes;
    return 0;
}

// ---- timestamps ----

uint32_t QVXEFileASCII::dwReadFileTS(uint32_t dwCard, uint32_t dwStamp, QVXEBlockRawBase** ppoBlock,
                                     bool* pbDeleteAfterUse)
{
    try {
        return dwReadStamps(dwCard, dwStamp, ppoBlock, pbDeleteAfterUse);
    } catch (const std::bad_alloc&) {
        return QVXE_ERR_OUT_OF_MEMORY;
    }
}

uint32_t QVXEFileASCII::dwReadStamps(uint32_t dwCard, uint32_t dwStamp, QVXEBlockRawBase** ppoBlock,
                                     bool* pbDeleteAfterUse)
{
    if (ppoBlock)
        *ppoBlock = nullptr;
    if (pbDeleteAfterUse)
        *pbDeleteAfterUse = false;
    if (!ppoBlock)
        return QVXE_ERR_INVALID_REQUEST;
    if (m_bClipboard)
        return QVXE_ERR_BLOCK_NOT_FOUND;
    std::lock_guard<std::mutex> oGuard(oFileMutex());
    // The timestamp file is opened on first use and its handle kept. The mutex keeps two threads
    // from opening it at the same time.
    if (!m_qwTs) {
        const uint32_t dwErr = dwOpenByMode(wsTimestampFileName(m_wsFilePath), &m_qwTs, nullptr);
        if (dwErr) {
            if (bLog())
                vLogMessage(0, "%s - error 0x%x\n", "dwReadFileTS", dwErr);
            return dwErr;
        }
    }
    // A stamp takes 8 bytes, so a block length of 32768 allows 4096 stamps per block.
    const uint32_t dwMax = m_poFileInfo->BlockLen / 8;
    if (dwMax == 0)
        return QVXE_ERR_BLOCK_NOT_FOUND;
    LineReader oReader(m_qwTs, 1, 0);
    std::string_view svLine;
    uint64_t qwStart, qwNext;
    bool bGot = true;
    // There is no index for this file: each call reads from its start and passes over dwStamp
    // lines. Blank and comment lines do not count here either.
    for (uint32_t n = 0; n < dwStamp && bGot; ++n) {
        const uint32_t dwErr = oReader.dwNextSample(&svLine, &qwStart, &qwNext, &bGot);
        if (dwErr)
            return dwErr;
    }
    std::vector<uint64_t> oStamps;
    // Unlike a block of samples, a block of stamps may be short: at the end of the file it holds
    // what was left.
    while (bGot && oStamps.size() < dwMax) {
        const uint32_t dwErr = oReader.dwNextSample(&svLine, &qwStart, &qwNext, &bGot);
        if (dwErr)
            return dwErr;
        if (!bGot)
            break;
        size_t b = 0, e = svLine.size();
        // The parser gets the bare digits. Something always remains after trimming, because
        // dwNextSample delivers no blank line.
        while (b < e && bBlank(svLine[b]))
            ++b;
        while (e > b && bBlank(svLine[e - 1]))
            --e;
        uint64_t qw = 0;
        if (!qvxnum::bParseUnsigned(svLine.substr(b, e - b), 10, &qw)) {
            if (bLog())
                vLogMessage(0, "%s - timestamp %llu is not a number\n", "dwReadFileTS",
                            static_cast<unsigned long long>(dwStamp + oStamps.size()));
            return QVXE_ERR_DATA_FORMAT;
        }
        oStamps.push_back(qw);
    }
    // Nothing was read because dwStamp lies at or behind the end of the file.
    if (oStamps.empty())
        return QVXE_ERR_BLOCK_NOT_FOUND;
    const uint32_t dwBytes = static_cast<uint32_t>(oStamps.size() * 8);
    QVXEBlockBase* poBlock =
        m_poTsCache->poGetFreeBlock(dwBytes, 8, static_cast<uint32_t>(oStamps.size()), lGetFileId());
    QVXEBlockRawBase* poRaw = poBlock ? poBlock->poAsRaw() : nullptr;
    // There is no fallback to a block of its own here, so *pbDeleteAfterUse stays false and a full
    // cache ends the read.
    if (!poRaw) {
        if (poBlock) {
            poBlock->oMutex().unlock();
            m_poTsCache->vUnlockBlock(poBlock, 1, true);
        }
        return QVXE_ERR_OUT_OF_MEMORY;
    }
    // The number of the first stamp takes the place that the first sample has in a data block.
    poRaw->vSetHeader(QVXE_TSTYPE_8BYTE, static_cast<uint32_t>(lGetFileId()), dwCard, dwStamp);
    poRaw->vSetSamples(oStamps.size());
    std::memcpy(poRaw->pbData(), oStamps.data(), dwBytes);
    poRaw->vSetValid(true);
    poRaw->oMutex().unlock();
    *ppoBlock = poRaw;
    return 0;
}
