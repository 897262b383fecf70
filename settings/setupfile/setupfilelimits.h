// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Caps on every count a setup file gives its readers, and on the file
// itself. A setup file is outside input (it may come from anywhere, by
// drop or command line): a count that is negative or above its cap makes
// the whole file refused (the first such count is kept for the message),
// so that a damaged or hostile file can neither make a reader loop over
// billions of absent groups nor allocate without end, nor load in part.
// The reader itself goes on with the count cut to [0, cap]. Each cap is a
// real limit of the program. Every setup group reader takes its caps from
// here.
namespace QVX_SetupFileLimits {
constexpr uint32_t kMaxCards = 288;             // device slots of the engine; cards and per-card blocks
constexpr uint32_t kMaxAnalogChannels = 256;    // analog channels of one card
constexpr uint32_t kMaxDigitalChannels = 1024;  // digital lines of one card
constexpr uint32_t kMaxPlugInPairsHanded = 64;  // pairs a plug-in library takes back
constexpr uint32_t kMaxPlugInPairsRead = 1024;  // pairs read of one plug-in group
constexpr uint32_t kMaxDisplaysOfType = 256;    // display groups of one type
constexpr uint32_t kMaxListEntries = 1024;      // every other list
// Flags of tree rows and trigger table rows a page's view state may carry;
// no tree holds more rows than a full system's channels.
constexpr uint32_t kMaxViewStateEntries = 4096;
// A splitter's saved state is a few dozen bytes; anything far larger is no
// state this program wrote.
constexpr int kMaxSplitterStateBytes = 64 * 1024;
// A stored column width beyond this many pixels is no width a user set.
constexpr int32_t kMaxColumnWidth = 16384;
// The settings library reads a whole file into memory before it answers.
constexpr qint64 kMaxFileBytes = 32LL * 1024 * 1024;
// Pixels on either side of a picture a setup file may carry.
constexpr int kMaxPictureSide = 16384;

// The count cut to [0, dwCap]; a count that was cut leaves a log line
// naming sWhat and, when it is the first of the read, is kept as the
// read's bad count. Counts are read as 64-bit so that no value wraps.
uint32_t dwCapCount(qint64 llCount, uint32_t dwCap, const QString& sWhat);

// The first count of a read that was negative or past its cap: its key
// ("Group/Key", or the key alone at the top level), its value and its cap.
struct BadCount {
    QString sKey;
    qint64 llValue = 0;
    uint32_t dwCap = 0;
    bool bFound() const { return !sKey.isEmpty(); }
};
// Starts a read of a setup file: forgets the bad count of the last one.
// Reads run on the GUI thread, one at a time.
void vStartRead();
// The first bad count since vStartRead (none: bFound() is false).
BadCount oBadCount();

// The settings library decodes a file's tagged binary values ("@Variant(")
// by itself, a whole group at a time, as soon as any key of that group is
// read; reading only some keys cannot keep the others from being decoded.
// Several kinds of such values allocate what a count in the file asks for
// (lists, vectors, polygons, containers of further values), and a picture
// decodes into as many pixels as its header names. True when every tagged
// value of the text is of a kind of fixed or chunked size (numbers, texts,
// byte arrays, dates, rectangles, sizes, points, fonts, whole colours of a
// known spec) or a null picture or a PNG picture of at most kMaxPictureSide
// pixels on either side - the values this program writes. Else false, with a log line naming the
// key of the first value that is not. The values are those the library
// itself reads (its own escapes, quotes and lists), with the text codec
// pszCodec that the file's reader sets (null: none). A tag spelled with
// escapes or quotes, which this program never writes, is refused. Called
// before a settings object opens a setup file.
bool bSafeTaggedValues(const QByteArray& baText, const QString& sWhat, const char* pszCodec = nullptr);
// The same for a file (false for one that cannot be read or is larger than
// kMaxFileBytes).
bool bSafeTaggedValues(const QString& sPath, const QByteArray& baCodec = QByteArray());
}  // namespace QVX_SetupFileLimits
