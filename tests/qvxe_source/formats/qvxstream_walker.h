// SPDX-License-Identifier: GPL-3.0-or-later
// A reader of native stream files of the tests' own, built from the
// documented byte layout (plain offsets, not the engine's records): header
// words, channel headers, the chain of block tables and every block header.
// Used wherever a test checks a written stream file independently of the
// engine's reader.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace qvxwalk {

inline uint64_t qwRound512(uint64_t qw)
{
    return (qw + 511) / 512 * 512;
}

struct Bytes {
    std::vector<uint8_t> v;
    uint32_t u32(uint64_t o) const
    {
        uint32_t x = 0;
        for (int i = 3; i >= 0; --i)
            x = (x << 8) | v.at(o + i);
        return x;
    }
    uint64_t u64(uint64_t o) const { return u32(o) | (uint64_t(u32(o + 4)) << 32); }
    bool bZero(uint64_t qwFrom, uint64_t qwTo) const
    {
        for (uint64_t i = qwFrom; i < qwTo; ++i)
            if (v.at(i))
                return false;
        return true;
    }
};

inline Bytes oLoad(const std::string& sPath)
{
    // In one read: files of tens of MiB are walked too.
    std::ifstream oIn(sPath, std::ios::binary | std::ios::ate);
    Bytes o;
    const std::streamoff llSize = oIn ? static_cast<std::streamoff>(oIn.tellg()) : 0;
    o.v.resize(llSize > 0 ? static_cast<size_t>(llSize) : 0);
    oIn.seekg(0);
    if (!o.v.empty() && !oIn.read(reinterpret_cast<char*>(o.v.data()), llSize))
        o.v.resize(static_cast<size_t>(oIn.gcount()));
    return o;
}

struct Rec {
    uint64_t qwPos, qwOff;
};

// A table at qwAt: records up to the one with file offset 0, then zeros to
// a multiple of 512. Empty text when it reads so.
inline std::string sTable(const Bytes& b, uint64_t qwAt, std::vector<Rec>& roRecs, uint64_t* pqwEnd)
{
    roRecs.clear();
    uint64_t o = qwAt;
    for (;; o += 16) {
        if (o + 16 > b.v.size())
            return "table at " + std::to_string(qwAt) + " runs past the file";
        if (b.u64(o + 8) == 0)
            break;
        roRecs.push_back(Rec{b.u64(o), b.u64(o + 8)});
    }
    const uint64_t qwEnd = qwRound512(o + 16);
    if (qwEnd > b.v.size() || !b.bZero(o, qwEnd))
        return "table at " + std::to_string(qwAt) + " is not zero-filled";
    *pqwEnd = qwEnd;
    return "";
}

struct Block {
    uint64_t qwPos, qwOff;
    uint32_t dwType, dwSize;
};

struct Walked {
    uint32_t A = 0, D = 0, dwFlags = 0, dwCards = 0, dwBlockLen = 0;
    uint64_t qwDataSize = 0, qwDataStart = 0, qwFirstTable = 0;
    std::vector<Block> aoBlocks[3][16];  // data, timestamps, ABA per card
    std::map<uint32_t, std::vector<Rec>> oComments;
    uint64_t aqwTable[3][16] = {};
};

// Channel header of channel i (file-wide, digital after analog).
inline uint64_t qwChannel(uint32_t i)
{
    return 4608 + 2560ull * i;
}

// Follows the header's table positions: every table must begin where the
// one before it ended, the first behind every block and the last at
// DataSize, which is the file's size; every listed block's header must
// match its record.
inline std::string sWalk(const Bytes& b, Walked& w)
{
    if (b.v.size() < 4608)
        return "file shorter than its header";
    if (b.u32(3592) != 1000002)
        return "FileVersion " + std::to_string(b.u32(3592));
    w.A = b.u32(3584);
    w.D = b.u32(3588);
    w.qwDataSize = b.u64(3596);
    w.dwFlags = b.u32(3612);
    w.dwCards = b.u32(3616);
    w.dwBlockLen = b.u32(3624);
    if (w.dwCards < 1 || w.dwCards > 16 || b.u32(3620) != 0)
        return "card count " + std::to_string(w.dwCards);
    // Behind DataSize a file may keep what was given up after a failure.
    if (w.qwDataSize > b.v.size())
        return "DataSize " + std::to_string(w.qwDataSize) + ", file size " + std::to_string(b.v.size());
    w.qwDataStart = 4608 + 2560ull * (w.A + w.D) + 32768ull * w.A;
    uint64_t qwNext = 0;
    for (uint32_t k = 0; k < 3; ++k) {
        for (uint32_t c = 0; c < 16; ++c) {
            const uint64_t qwAt = b.u64(3628 + 128 * k + 8 * c);
            if (c >= w.dwCards) {
                if (qwAt != 0)
                    return "table position of an unused card slot";
                continue;
            }
            if (qwNext == 0)
                w.qwFirstTable = qwNext = qwAt;
            if (qwAt != qwNext)
                return "table " + std::to_string(k) + "/" + std::to_string(c) + " at " +
                       std::to_string(qwAt) + ", expected " + std::to_string(qwNext);
            w.aqwTable[k][c] = qwAt;
            std::vector<Rec> oRecs;
            const std::string s = sTable(b, qwAt, oRecs, &qwNext);
            if (!s.empty())
                return s;
            for (const Rec& r : oRecs) {
                if (r.qwOff < w.qwDataStart || r.qwOff + 512 > w.qwFirstTable)
                    return "block outside the data area at " + std::to_string(r.qwOff);
                Block o{r.qwPos, r.qwOff, b.u32(r.qwOff + 4), b.u32(r.qwOff + 8)};
                if (b.u32(r.qwOff) != 512 || b.u32(r.qwOff + 16) != c || b.u64(r.qwOff + 20) != r.qwPos ||
                    b.u32(r.qwOff + 28) != qwRound512(512 + o.dwSize) ||
                    r.qwOff + qwRound512(512 + o.dwSize) > w.qwFirstTable)
                    return "block header at " + std::to_string(r.qwOff) + " does not match its record";
                const uint32_t dwKind = o.dwType >> 28;
                if ((k == 0 && dwKind != 1 && dwKind != 4) || (k == 1 && dwKind != 2) ||
                    (k == 2 && dwKind != 3))
                    return "block of kind " + std::to_string(dwKind) + " in table " + std::to_string(k);
                w.aoBlocks[k][c].push_back(o);
            }
        }
    }
    const uint32_t dwComments = b.u32(4012);
    if (dwComments > 49)
        return "comment table count " + std::to_string(dwComments);
    for (uint32_t i = 0; i < dwComments; ++i) {
        const uint32_t dwKey = b.u32(4016 + 12 * i);
        const uint64_t qwAt = b.u64(4020 + 12 * i);
        if (qwAt != qwNext)
            return "comment table at " + std::to_string(qwAt) + ", expected " + std::to_string(qwNext);
        std::vector<Rec> oRecs;
        const std::string s = sTable(b, qwAt, oRecs, &qwNext);
        if (!s.empty())
            return s;
        if (oRecs.empty() || oRecs[0].qwPos != dwKey || oRecs[0].qwOff != oRecs.size() - 1)
            return "comment table of key " + std::to_string(dwKey) + " has a bad first record";
        for (size_t j = 1; j < oRecs.size(); ++j) {
            const uint64_t o = oRecs[j].qwOff;
            if ((b.u32(o + 4) >> 28) != 5 || b.u32(o + 16) != dwKey || b.u64(o + 20) != oRecs[j].qwPos)
                return "comment block at " + std::to_string(o) + " does not match its record";
            w.oComments[dwKey].push_back(oRecs[j]);
        }
    }
    if (b.bZero(4016 + 12 * dwComments, 4608) == false)
        return "header not zero behind the comment table list";
    if (qwNext != w.qwDataSize)
        return "tables end at " + std::to_string(qwNext) + ", DataSize " + std::to_string(w.qwDataSize);
    return "";
}

inline std::string sName(const Bytes& b, uint64_t qwHeader)
{
    std::string s;
    for (uint64_t i = 0; i < 128 && b.v[qwHeader + i]; ++i)
        s += static_cast<char>(b.v[qwHeader + i]);
    return s;
}

inline uint64_t qwLen(const Bytes& b, uint64_t qwHeader)
{
    return (uint64_t(b.u32(qwHeader + 2284)) << 32) | b.u32(qwHeader + 2288);
}

inline uint64_t qwRate(const Bytes& b, uint64_t qwHeader)
{
    return b.u64(qwHeader + 2300);
}

inline uint64_t qwOffsetOf(const Bytes& b, uint64_t qwHeader)
{
    return (uint64_t(b.u32(qwHeader + 2408)) << 32) | b.u32(qwHeader + 2412);
}

// Sum of the samples of a card's data blocks, counted from their sizes.
inline uint64_t qwSamples(const std::vector<Block>& roBlocks, uint32_t dwLineBytes)
{
    uint64_t n = 0;
    for (const Block& o : roBlocks)
        n += o.dwSize / dwLineBytes;
    return n;
}

}  // namespace qvxwalk
