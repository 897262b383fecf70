// SPDX-License-Identifier: GPL-3.0-or-later
// File and channel records: the byte layout that crosses the call interface
// and goes into files, wide-text fields, H/L words and creation stamps.
#include "qvxe_records.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// One row of a layout table. The name travels with both offsets so that a single loop can check
// every row and still report which field moved.
struct FieldAt
{
    const char* pszName;
    size_t nActual;
    size_t nExpected;
};
// The field is named once and used twice, as text and in offsetof: QVX_FIELD(ST_QVXE_FILEINFO,
// DataSize, 12) yields the name "DataSize", the compiler's offset and 12.
#define QVX_FIELD(T, f, off) FieldAt{#f, offsetof(T, f), off}
} // namespace

TEST(Records, FileInfoLayout)
{
    // DataSize has 8 bytes up to Reserved but starts at 12, which is not a multiple of 8. Padding
    // that moved it to 16 would shift every later field, and the table would show it.
    const FieldAt aFields[] = {
        QVX_FIELD(ST_QVXE_FILEINFO, NumAChannels, 0),
        QVX_FIELD(ST_QVXE_FILEINFO, NumDChannels, 4),
        QVX_FIELD(ST_QVXE_FILEINFO, FileVersion, 8),
        QVX_FIELD(ST_QVXE_FILEINFO, DataSize, 12),
        QVX_FIELD(ST_QVXE_FILEINFO, Reserved, 20),
        QVX_FIELD(ST_QVXE_FILEINFO, StoreDate, 1044),
        QVX_FIELD(ST_QVXE_FILEINFO, StoreTime, 1048),
        QVX_FIELD(ST_QVXE_FILEINFO, FileFlags, 1052),
        QVX_FIELD(ST_QVXE_FILEINFO, BlockLen, 1056),
    };
    for (const FieldAt& f : aFields)
        EXPECT_EQ(f.nActual, f.nExpected) << f.pszName;
    // The offsets say nothing about bytes after the last field. BlockLen at 1056 plus 4 bytes ends
    // at 1060, so padding at the tail shows up here.
    EXPECT_EQ(sizeof(ST_QVXE_FILEINFO), 1060u);
}

TEST(Records, ChannelInfoLayout)
{
    // The text offsets hold only with a 4-byte wchar_t: Name has 32 characters, 32 * 4 = 128, and
    // XUnit has 5, 192 + 20 = 212. A 2-byte wchar_t would move everything after Name.
    const FieldAt aFields[] = {
        QVX_FIELD(ST_QVXE_CHINFO, Name, 0),
        QVX_FIELD(ST_QVXE_CHINFO, SourceName, 128),
        QVX_FIELD(ST_QVXE_CHINFO, XUnit, 192),
        QVX_FIELD(ST_QVXE_CHINFO, YUnit, 212),
        QVX_FIELD(ST_QVXE_CHINFO, Description, 232),
        QVX_FIELD(ST_QVXE_CHINFO, CardIdx, 2280),
        QVX_FIELD(ST_QVXE_CHINFO, LenH, 2284),
        QVX_FIELD(ST_QVXE_CHINFO, LenL, 2288),
        QVX_FIELD(ST_QVXE_CHINFO, PostH, 2292),
        QVX_FIELD(ST_QVXE_CHINFO, PostL, 2296),
        QVX_FIELD(ST_QVXE_CHINFO, Reserved0, 2300),
        QVX_FIELD(ST_QVXE_CHINFO, Samplerate, 2304),
        QVX_FIELD(ST_QVXE_CHINFO, XStart, 2312),
        QVX_FIELD(ST_QVXE_CHINFO, XEnd, 2320),
        QVX_FIELD(ST_QVXE_CHINFO, MinRange, 2328),
        QVX_FIELD(ST_QVXE_CHINFO, MaxRange, 2336),
        QVX_FIELD(ST_QVXE_CHINFO, OrigMinRange, 2344),
        QVX_FIELD(ST_QVXE_CHINFO, OrigMaxRange, 2348),
        QVX_FIELD(ST_QVXE_CHINFO, TrigPosH, 2352),
        QVX_FIELD(ST_QVXE_CHINFO, TrigPosL, 2356),
        QVX_FIELD(ST_QVXE_CHINFO, TrigDelayH, 2360),
        QVX_FIELD(ST_QVXE_CHINFO, TrigDelayL, 2364),
        QVX_FIELD(ST_QVXE_CHINFO, XOffset, 2368),
        QVX_FIELD(ST_QVXE_CHINFO, Resolution, 2376),
        QVX_FIELD(ST_QVXE_CHINFO, Flags, 2380),
        QVX_FIELD(ST_QVXE_CHINFO, SegmentH, 2384),
        QVX_FIELD(ST_QVXE_CHINFO, SegmentL, 2388),
        QVX_FIELD(ST_QVXE_CHINFO, FFTRefLevel, 2392),
        QVX_FIELD(ST_QVXE_CHINFO, FFTPeakIdx, 2400),
        QVX_FIELD(ST_QVXE_CHINFO, Reserved1, 2404),
        QVX_FIELD(ST_QVXE_CHINFO, FFTFactor, 2408),
        QVX_FIELD(ST_QVXE_CHINFO, OffsetH, 2416),
        QVX_FIELD(ST_QVXE_CHINFO, OffsetL, 2420),
        QVX_FIELD(ST_QVXE_CHINFO, ABADivider, 2424),
        QVX_FIELD(ST_QVXE_CHINFO, Pretrigger, 2428),
        QVX_FIELD(ST_QVXE_CHINFO, SlowABALenH, 2432),
        QVX_FIELD(ST_QVXE_CHINFO, SlowABALenL, 2436),
        QVX_FIELD(ST_QVXE_CHINFO, MaxADCValue, 2440),
        QVX_FIELD(ST_QVXE_CHINFO, UserOffset, 2444),
        QVX_FIELD(ST_QVXE_CHINFO, TSRefClock, 2448),
        QVX_FIELD(ST_QVXE_CHINFO, OversamplingFactor, 2452),
        QVX_FIELD(ST_QVXE_CHINFO, TSSamplerate, 2456),
        QVX_FIELD(ST_QVXE_CHINFO, ID, 2464),
        QVX_FIELD(ST_QVXE_CHINFO, GateLengthAlignment, 2472),
        QVX_FIELD(ST_QVXE_CHINFO, Reserved2, 2476),
    };
    for (const FieldAt& f : aFields)
        EXPECT_EQ(f.nActual, f.nExpected) << f.pszName;
    EXPECT_EQ(sizeof(ST_QVXE_CHINFO), 2480u);
}

TEST(Records, WideTextIsCutToFitItsNul)
{
    ST_QVXE_CHINFO oCh;
    // Filling with ones instead of zeros makes a missing terminator or a write past a field
    // visible.
    memset(&oCh, 0xFF, sizeof(oCh));
    const std::wstring ws40 = L"abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    ASSERT_EQ(ws40.size(), 40u);
    // 40 characters meet a capacity of 32, which counts the terminator: 31 are kept and index 31
    // becomes NUL.
    vSetWideText(oCh.Name, 32, ws40.c_str());
    EXPECT_EQ(wstrGetWideText(oCh.Name, 32), ws40.substr(0, 31));
    EXPECT_EQ(oCh.Name[31], L'\0');
    EXPECT_EQ(oCh.SourceName[0], static_cast<wchar_t>(0xFFFFFFFF)) << "wrote past the field";

    // The rest of the field must be cleared too, not just terminated: indices 1 to 4 still hold
    // the 0xFF fill before this call.
    vSetWideText(oCh.YUnit, 5, L"V");
    EXPECT_EQ(wstrGetWideText(oCh.YUnit, 5), L"V");
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(oCh.YUnit[i], L'\0') << "stale character at " << i;
    // A null source is accepted and leaves an empty text.
    vSetWideText(oCh.XUnit, 5, nullptr);
    EXPECT_EQ(wstrGetWideText(oCh.XUnit, 5), L"");

    // A field from a damaged file without terminator reads as the whole field.
    for (wchar_t& c : oCh.SourceName)
        c = L'x';
    EXPECT_EQ(wstrGetWideText(oCh.SourceName, 16), std::wstring(16, L'x'));
}

TEST(Records, SixtyFourBitValuesInTwoWords)
{
    // The halves differ, 1 and 5, so swapping them would give another value.
    const uint64_t qwLen = (1ull << 32) + 5;
    EXPECT_EQ(dwHighWord(qwLen), 1u);
    EXPECT_EQ(dwLowWord(qwLen), 5u);
    EXPECT_EQ(qwJoinHL(1, 5), qwLen);
    // With all bits set, a high word shifted before being widened to 64 bits would be lost.
    EXPECT_EQ(qwJoinHL(0xFFFFFFFFu, 0xFFFFFFFFu), ~0ull);
}

TEST(Records, CreationStamp)
{
    // Day sits in the lowest byte, month in the next and year from bit 16 up: 15 + 768 + 132644864
    // = 132645647.
    const uint32_t dwDate = dwMakeStoreDate(15, 3, 2024);
    EXPECT_EQ(dwDate & 0xFF, 15u);
    EXPECT_EQ((dwDate >> 8) & 0xFF, 3u);
    EXPECT_EQ(dwDate >> 16, 2024u);
    EXPECT_EQ(dwDate, 15u + 3u * 256u + 2024u * 65536u);
    // Arguments run hour, minute, second, but seconds take the lowest byte: 9 + 1280 + 851968 =
    // 853257.
    const uint32_t dwTime = dwMakeStoreTime(13, 5, 9);
    EXPECT_EQ(dwTime, 9u + 5u * 256u + 13u * 65536u);
    // The texts carry no leading zeros, so month 3 stays "3" and second 9 stays "9".
    EXPECT_EQ(strStoreDateText(dwDate), "15.3.2024");
    EXPECT_EQ(strStoreTimeText(dwTime), "13:5:9");

    // 2024-03-15 13:05:09 UTC; the stamp is in local time, so fix the zone.
    std::string sOldTz = getenv("TZ") ? getenv("TZ") : "";
    // Kept apart from the copied text, because an unset TZ and an empty one both give an empty
    // string yet must be restored differently.
    bool bHadTz = getenv("TZ") != nullptr;
    setenv("TZ", "UTC0", 1);
    tzset();
    ST_QVXE_FILEINFO oInfo;
    memset(&oInfo, 0, sizeof(oInfo));
    // A marker in the reserved bytes shows that stamping fills its own fields and leaves the rest
    // alone.
    oInfo.Reserved[7] = 0x5A;
    vStampFileInfo(oInfo, static_cast<time_t>(1710507909));
    if (bHadTz)
        setenv("TZ", sOldTz.c_str(), 1);
    else
        unsetenv("TZ");
    // The C library has to reread TZ, or later tests in this process would go on in UTC.
    tzset();
    EXPECT_EQ(oInfo.StoreDate, dwDate);
    EXPECT_EQ(oInfo.StoreTime, dwTime);
    EXPECT_EQ(oInfo.FileVersion, 1u);
    EXPECT_EQ(oInfo.Reserved[7], 0x5A);
}
