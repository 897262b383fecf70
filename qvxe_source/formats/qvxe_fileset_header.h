// SPDX-License-Identifier: GPL-3.0-or-later
// The text header files beside the data files of a set (WAVE
// "_wavheader.txt", pure binary "_binheader.txt"): plain 8-bit text, one
// "key = value" per line ended by a single line feed, "[Ch%u]" lines
// opening the per-channel sections. Wide texts travel in the process's
// multibyte encoding (LC_CTYPE); numbers are decimal and fractions use the
// "C" notation (a point, six decimals) whatever the process locale is.
//
// QVXEHeaderWriter writes one file line by line, QVXEHeaderReader reads
// one into key tables. Both are used on the thread that opens, prepares or
// finishes a set; neither keeps state beyond one file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "qvxe_structs.h"

class QVXEHeaderWriter {
public:
    QVXEHeaderWriter() = default;
    // Closes a file still open (its result is lost; call dwClose).
    ~QVXEHeaderWriter();
    QVXEHeaderWriter(const QVXEHeaderWriter&) = delete;
    QVXEHeaderWriter& operator=(const QVXEHeaderWriter&) = delete;

    // Creates the file, or empties an existing one, for writing. The
    // failure is kept as the writer's result and every line is skipped.
    uint32_t dwOpen(const std::wstring& rwsPath);
    // One line, formatted into at most 3072 bytes and written at once.
    // Nothing is written after the first failure.
    void vLine(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    // "key = text\n": the text in the multibyte encoding, cut at a
    // character boundary to at most nMaxBytes bytes; line breaks inside it
    // become blanks (they would start a new key).
    void vText(const char* pszKey, const std::wstring& rwsText, size_t nMaxBytes);
    // "key = value\n" with six decimals and a point ("%f" in the "C" locale).
    void vFixed(const char* pszKey, double dValue);
    // Closes the file; returns the first failure of the open or a write
    // (0 when every line went out).
    uint32_t dwClose();

    // "%f" of the "C" locale without touching any locale: "1.000000",
    // "-0.500000". Values beyond the range of a 64-bit count print as the
    // C library would ("inf", "nan" for those).
    static std::string strFixed(double dValue);
    // The multibyte form of a wide text of at most nMaxBytes bytes.
    static std::string strToMultibyte(const std::wstring& rwsText, size_t nMaxBytes);

private:
    void vWrite(const char* pcData, size_t nLen);

    uint64_t m_qwHandle = 0;
    uint32_t m_dwResult = 0;
};

class QVXEHeaderReader {
public:
    // ppwszSectionKeys: the null-terminated list of the keys that belong to
    // the section above them; every other key is file-wide.
    explicit QVXEHeaderReader(const wchar_t* const* ppwszSectionKeys);

    // Reads the header file. dwSections section tables are kept (0 keeps
    // none: section keys are dropped); keys of sections at or beyond that
    // number are dropped too. Returns 0, 0x30001 when the file is missing
    // or empty, 0x3001A for a line that cannot be converted to wide text,
    // or the OS layer's failure of open, size or read.
    uint32_t dwRead(const std::wstring& rwsPath, uint32_t dwSections);

    // Values as read: words joined by single blanks, empty when nothing
    // followed the "="; null when the key was not there.
    const std::wstring* pwsFile(const wchar_t* pwszKey) const;
    const std::wstring* pwsSection(uint32_t dwSection, const wchar_t* pwszKey) const;
    size_t nFileKeys() const { return m_oFile.size(); }

    // Numbers of a value; false (and the target untouched) when the value
    // does not start with one or it does not fit. Unsigned values take no
    // sign; fractions are read in the "C" notation.
    static bool bParseU32(const std::wstring& rws, uint32_t* pdwOut);
    static bool bParseU64(const std::wstring& rws, uint64_t* pqwOut);
    static bool bParseI32(const std::wstring& rws, int32_t* plOut);
    static bool bParseDouble(const std::wstring& rws, double* pdOut);

    // A file-wide number: 0 when absent or unreadable.
    uint32_t dwFileU32(const wchar_t* pwszKey) const;
    // A file-wide number into the target when the key is there (a value
    // that is no number reads as 0); false, the target untouched, when it
    // is not.
    bool bFileU32(const wchar_t* pwszKey, uint32_t* pdwOut) const;
    bool bFileU64(const wchar_t* pwszKey, uint64_t* pqwOut) const;

private:
    using Table = std::map<std::wstring, std::wstring>;
    bool bSectionKey(const std::wstring& rwsKey) const;
    uint32_t dwTakeLine(const std::string& rsLine, uint32_t* pdwSection);

    const wchar_t* const* m_ppwszSectionKeys;
    Table m_oFile;
    std::vector<Table> m_oSections;
};

// The channel records of the sets' text headers: the keys bound to the
// section above them (null-terminated; every other key is file-wide), a
// record's section written, and section s of a read header applied to a
// record (keys that are missing leave their fields; numbers that cannot
// be read give 0; texts are cut to their fields).
extern const wchar_t* const kHeaderSectionKeys[];
void vWriteChannelSection(QVXEHeaderWriter& roOut, uint32_t n, const ST_QVXE_CHINFO& roRec);
void vApplySectionKeys(const QVXEHeaderReader& roHeader, uint32_t s, ST_QVXE_CHINFO& roRec);
