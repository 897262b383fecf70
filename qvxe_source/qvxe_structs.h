// SPDX-License-Identifier: GPL-3.0-or-later
// Every structure shared between the engine, its callers and stored files,
// defined once. Layouts are fixed: each has a static_assert on its size.
// Fields named ...H/...L are two 32-bit words of one 64-bit value, high
// word first; fields named qw... are native 64-bit.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// ---- settings registry records ----

// Type bits (low byte of the flags word) of an engine setting.
inline constexpr uint32_t QVXE_SETUP_TYPE_BOOL = 0x1;
inline constexpr uint32_t QVXE_SETUP_TYPE_INT = 0x2;
inline constexpr uint32_t QVXE_SETUP_TYPE_DOUBLE = 0x8;
inline constexpr uint32_t QVXE_SETUP_TYPE_STRING = 0x10;
inline constexpr uint32_t QVXE_SETUP_TYPE_MASK = 0x1F;
// Hidden from the settings table; in effect only while the depends-on
// setting is true / false.
inline constexpr uint32_t QVXE_SETUP_FLAG_HIDDEN = 0x40000;
inline constexpr uint32_t QVXE_SETUP_FLAG_DEP_TRUE = 0x80000;
inline constexpr uint32_t QVXE_SETUP_FLAG_DEP_FALSE = 0x100000;
// Group bits (24-31): general engine settings, driver registers, test switches.
inline constexpr uint32_t QVXE_SETUP_GROUP_GENERAL = 0x20000000;
inline constexpr uint32_t QVXE_SETUP_GROUP_DRVREG = 0x40000000;
inline constexpr uint32_t QVXE_SETUP_GROUP_TEST = 0x80000000;
inline constexpr uint32_t QVXE_SETUP_GROUP_MASK = 0xFF000000;

// Description of one engine setting, filled by QVXSet_dwGetSetup. Hand in a
// zeroed record: pszKey and pszDescription are released (delete[]) before
// they are refilled with new copies, which the caller then releases with
// delete[]. The two texts of the string part belong to the setting and stay
// valid until its value changes. The value part is chosen by the type bits.
// Holds pointers and doubles, so it keeps natural alignment.
#pragma pack(push, 8)
struct ST_QVXE_SETUPINFO {
    char* pszKey;
    char* pszDescription;
    int32_t lId;
    uint32_t dwFlags;
    int32_t lDependsOnId;  // the truth-value setting that switches this one; 0 none
    union {
        struct {
            uint8_t bDefault;
            uint8_t bValue;
        } stBool;
        struct {
            int32_t lDefault;
            int32_t lValue;
            int32_t lMin;
            int32_t lMax;
            int32_t lStep;  // 0: only lMin allowed; -1: no step test
        } stInt;
        struct {
            double dDefault;
            double dValue;
            double dMin;
            double dMax;
            int32_t lDecimals;  // digits the settings table shows
        } stDouble;
        struct {
            const char* pszDefault;
            const char* pszValue;
        } stString;
    } u;
};
#pragma pack(pop)
static_assert(sizeof(ST_QVXE_SETUPINFO) == 72, "ST_QVXE_SETUPINFO layout");
static_assert(offsetof(ST_QVXE_SETUPINFO, u) == 32, "ST_QVXE_SETUPINFO value part");

// ---- file and channel records ----
// One file record per data file and one channel record per analog or
// digital channel. Both cross the call interface and go into files as raw
// bytes, so every offset is fixed. Wide text is NUL-terminated UTF-32 in a
// fixed field (wchar_t is 32 bits here); helpers in qvxe_records.h.
static_assert(sizeof(wchar_t) == 4, "wide text fields hold 32-bit characters");

// FileFlags bits.
constexpr uint32_t QVXE_FILEFLAG_PREVIEW = 0x1;      // data preview in use
constexpr uint32_t QVXE_FILEFLAG_SLOWPREVIEW = 0x2;  // slow-data (ABA) preview in use
constexpr uint32_t QVXE_FILEFLAG_SPLIT = 0x4;        // file of a split recording set
constexpr uint32_t QVXE_FILEFLAG_READONLY = 0x8;     // opened without write access

struct ST_QVXE_FILEINFO
{
    uint32_t NumAChannels;   // analog channel records of the file
    uint32_t NumDChannels;   // digital channel records of the file
    uint32_t FileVersion;    // 1 when stamped by the engine; stream files 1000002
    uint64_t DataSize;       // bytes of sample data (disk formats: end of written data)
    uint8_t Reserved[1024];  // zero when created; always copied unchanged
    uint32_t StoreDate;      // day | month << 8 | year << 16
    uint32_t StoreTime;      // seconds | minutes << 8 | hours << 16
    uint32_t FileFlags;      // QVXE_FILEFLAG_...
    uint32_t BlockLen;       // samples per channel in one data block
};
static_assert(sizeof(ST_QVXE_FILEINFO) == 1060, "ST_QVXE_FILEINFO layout");

// Flags of a channel record. Bits 0-15 hold the acquisition mode code.
constexpr uint32_t QVXE_CHFLAG_MODE_MASK = 0xFFFF;
constexpr uint32_t QVXE_CHFLAG_FREQUENCY = 0x08;          // x axis is a frequency
constexpr uint32_t QVXE_CHFLAG_XAXIS2 = 0x10;             // second x-axis kind of the GUI
constexpr uint32_t QVXE_CHFLAG_TS_RECORDED_A = 0x400000;  // card recorded timestamps; the
constexpr uint32_t QVXE_CHFLAG_TS_RECORDED_B = 0x1000000; // bit tells how extra bits read
constexpr uint32_t QVXE_CHFLAG_TS_REFCLOCK = 0x2000000;   // stamps carry a seconds counter
constexpr uint32_t QVXE_CHFLAG_TS_STARTSTAMP = 0x4000000; // first stamp belongs to no segment
constexpr uint32_t QVXE_CHFLAG_COMMENTS = 0x8000000;      // channel carries comments
constexpr uint32_t QVXE_CHFLAG_TS_CARD = 0x10000000;      // card holding the file's stamps
constexpr uint32_t QVXE_CHFLAG_DATA_OFFSET_A = 0x20000000; // WAVE / pure binary data
constexpr uint32_t QVXE_CHFLAG_DATA_OFFSET_B = 0x40000000; // starting at an offset

// Every field of the channel record already sits at its natural alignment,
// so it is laid out unpacked: text fields can then be handed on as ordinary
// wchar_t pointers without unaligned access.
#pragma pack(push, 8)
struct ST_QVXE_CHINFO
{
    wchar_t Name[32];             // channel name, at most 31 characters
    wchar_t SourceName[16];       // card label and channel name
    wchar_t XUnit[5];             // card channels "s"
    wchar_t YUnit[5];             // card analog channels "V"
    wchar_t Description[512];
    uint32_t CardIdx;             // card within the file, 0 to 15
    uint32_t LenH, LenL;          // samples
    uint32_t PostH, PostL;        // post-trigger samples
    uint32_t Reserved0;           // zero
    uint64_t Samplerate;          // Hz
    double XStart;                // x of the first sample
    double XEnd;                  // x at the end of the record
    double MinRange, MaxRange;    // y range in YUnit
    int32_t OrigMinRange;         // input range as a whole number (mV for cards)
    int32_t OrigMaxRange;
    uint32_t TrigPosH, TrigPosL;  // trigger position in samples
    uint32_t TrigDelayH, TrigDelayL;
    // x of the first sample in microseconds, the GUI's value (it writes and
    // reads the field in microseconds); the engine stores and copies it
    // unchanged and gives 0 where a file holds none.
    double XOffset;
    uint32_t Resolution;          // bits per sample (1 for digital channels)
    uint32_t Flags;               // QVXE_CHFLAG_...
    uint32_t SegmentH, SegmentL;  // segment size in samples
    double FFTRefLevel;           // voltage that reads 0 dB
    uint32_t FFTPeakIdx;          // index of the strongest bin
    uint32_t Reserved1;           // zero
    double FFTFactor;
    uint32_t OffsetH, OffsetL;    // sample offset of the first stored sample
    uint32_t ABADivider;          // clock divider of the slow (ABA) data
    uint32_t Pretrigger;          // pretrigger samples
    uint32_t SlowABALenH, SlowABALenL;
    uint32_t MaxADCValue;         // largest raw sample value (2047 for 12 bits)
    int32_t UserOffset;           // millionths of YUnit
    uint32_t TSRefClock;
    uint32_t OversamplingFactor;  // 1 when none
    uint64_t TSSamplerate;        // Hz
    uint64_t ID;                  // random identifier of the channel record
    uint32_t GateLengthAlignment; // samples
    uint32_t Reserved2;           // zero
};
#pragma pack(pop)
static_assert(sizeof(ST_QVXE_CHINFO) == 2480, "ST_QVXE_CHINFO layout");
static_assert(alignof(ST_QVXE_CHINFO) == 8, "ST_QVXE_CHINFO is unpacked");

// ---- setup, info and status structures ----

// Structure ids of the hardware calls (QVXHW_GetInfo, QVXHW_Setup,
// QVXHW_GetCurrentSetup). Bits 24-31 give the group (0 engine, 1 channel
// mask and calibration, 2 clock, 3 trigger, timestamp and pulse generator,
// 4 memory, 5 channel kinds, 0xFF asynchronous channels), bits 0-23 a
// running number. Names and accepted sizes: qvxe_sid.h.
inline constexpr uint32_t QVXE_SID_HWINFO = 0;
inline constexpr uint32_t QVXE_SID_STATUS = 1;
inline constexpr uint32_t QVXE_SID_MODEINFO = 2;
inline constexpr uint32_t QVXE_SID_MODESET = 3;
inline constexpr uint32_t QVXE_SID_CMDSET = 4;
inline constexpr uint32_t QVXE_SID_CALIBRATIONCMDSET = 5;
inline constexpr uint32_t QVXE_SID_LINKARINFO = 6;
inline constexpr uint32_t QVXE_SID_CHMASKSET = 0x1000006;
inline constexpr uint32_t QVXE_SID_CALIBRATIONINFO = 0x1000007;
inline constexpr uint32_t QVXE_SID_CLKINFO = 0x2000008;
inline constexpr uint32_t QVXE_SID_CLKSET = 0x2000009;
inline constexpr uint32_t QVXE_SID_TRIGINFO = 0x300000A;
inline constexpr uint32_t QVXE_SID_TRIGSET = 0x300000B;
inline constexpr uint32_t QVXE_SID_TIMESTAMPINFO = 0x300000C;
inline constexpr uint32_t QVXE_SID_TIMESTAMPSET = 0x300000D;
inline constexpr uint32_t QVXE_SID_PULSEGENINFO = 0x300000E;
inline constexpr uint32_t QVXE_SID_PULSEGENSET = 0x300000F;
inline constexpr uint32_t QVXE_SID_PULSEGENMASK = 0x3000010;
inline constexpr uint32_t QVXE_SID_MEMINFO = 0x400000E;
inline constexpr uint32_t QVXE_SID_MEMSET = 0x400000F;
inline constexpr uint32_t QVXE_SID_AIINFO = 0x5000010;
inline constexpr uint32_t QVXE_SID_AISET = 0x5000011;
inline constexpr uint32_t QVXE_SID_AOINFO = 0x5000012;
inline constexpr uint32_t QVXE_SID_AOSET = 0x5000013;
inline constexpr uint32_t QVXE_SID_DIINFO = 0x5000014;
inline constexpr uint32_t QVXE_SID_DISET = 0x5000015;
inline constexpr uint32_t QVXE_SID_DOINFO = 0x5000016;
inline constexpr uint32_t QVXE_SID_DOSET = 0x5000017;
// Named in the call log only; no call accepts them.
inline constexpr uint32_t QVXE_SID_ASYNCAIINFO = 0xFF000018;
inline constexpr uint32_t QVXE_SID_ASYNCAOINFO = 0xFF000019;
inline constexpr uint32_t QVXE_SID_ASYNCDIINFO = 0xFF00001A;
inline constexpr uint32_t QVXE_SID_ASYNCDOINFO = 0xFF00001B;

// Records of the hardware calls (setup, current setup, info), passed
// unchanged between the caller, the engine and the card classes. Unlike the
// file records these use natural alignment: their documented sizes include
// the padding of the 64-bit fields. Every pad is written out as a field, so
// the records hold no hidden padding (checked in qvxe_setup_rules.cpp).
// Fields that carry driver constants (modes, masks, trigger modes, channel
// flags) hold the driver library's values unchanged, under the driver's
// names.
#pragma pack(push, 8)

// Command bits of ST_QVXE_CMDSET. The master card runs the set bits in a
// fixed order (qvxe_setup_rules.h), not in bit order.
constexpr uint32_t QVXE_CMD_START = 0x1;
constexpr uint32_t QVXE_CMD_STOP = 0x2;
constexpr uint32_t QVXE_CMD_ABORT = 0x4;
constexpr uint32_t QVXE_CMD_RESET = 0x8;
constexpr uint32_t QVXE_CMD_FORCETRIGGER = 0x10;
constexpr uint32_t QVXE_CMD_ENABLETRIG = 0x20;
constexpr uint32_t QVXE_CMD_DISABLETRIG = 0x40;
constexpr uint32_t QVXE_CMD_SETUP = 0x80;          // write the setup of all cards to the driver
constexpr uint32_t QVXE_CMD_WAITREADY = 0x100;     // wait for the group's transfers
constexpr uint32_t QVXE_CMD_CARDRESET = 0x200;     // reset through the driver's command register
constexpr uint32_t QVXE_CMD_RESETTIMESTAMP = 0x10000;
constexpr uint32_t QVXE_CMD_CLOSECARD = 0x20000;   // release the card's driver handles
constexpr uint32_t QVXE_CMD_OPENCARD = 0x40000;    // take them again
constexpr uint32_t QVXE_CMD_SYNCRELEASE = 0x80000; // switch the sync module off
constexpr uint32_t QVXE_CMD_SYNCINIT = 0x100000;   // initialise it again
constexpr uint32_t QVXE_CMD_FORCEPULSEGEN = 0x200000;

// Command word. The second word is not interpreted by the engine; the card
// classes read it as the time-out of QVXE_CMD_WAITREADY. Callers write 0.
struct ST_QVXE_CMDSET
{
    uint32_t dwCmd;        // QVXE_CMD_... bits; each finished bit is cleared
    uint32_t dwTimeout_ms; // time-out of QVXE_CMD_WAITREADY, 0 = no limit
};
static_assert(sizeof(ST_QVXE_CMDSET) == 8, "ST_QVXE_CMDSET layout");

// dwCommand bits of ST_QVXE_CALIBRATIONCMDSET.
constexpr uint32_t QVXE_CALCMD_RUN = 0x1;
constexpr uint32_t QVXE_CALCMD_ABORT = 0x2;

// Written with 24 bytes; read back with QVXHW_GetCurrentSetup as its first
// 8 bytes only.
struct ST_QVXE_CALIBRATIONCMDSET
{
    uint32_t dwCommand; // QVXE_CALCMD_...; other bits give 0x20001
    uint32_t dwType;    // kind for QVXE_CALCMD_RUN: 1 or 2, else 0x20101
    uint64_t qwParam1;  // passed to the card's calibration (GUI: all bits set)
    uint64_t qwParam2;  // passed to the card's calibration (GUI: 0)
};
static_assert(sizeof(ST_QVXE_CALIBRATIONCMDSET) == 24, "ST_QVXE_CALIBRATIONCMDSET layout");

// Words of a 288-bit device mask (9 x 32).
constexpr uint32_t QVXE_DEVMASK_WORDS = 9;

constexpr uint32_t QVXE_MODEFLAG_ORTRIGSYNC = 0x1;  // triggers of the trigger masters or-ed
constexpr uint32_t QVXE_MODEFLAG_ANDTRIGSYNC = 0x2; // and-ed

struct ST_QVXE_MODESET
{
    uint32_t dwMode;       // one hardware mode bit among the mode info's, else 0x20001
    uint32_t dwABADivider; // slow-data clock divider of the ABA modes
    uint32_t dwClkMaster;  // bit (1 << sync position) set: clock master; else 0x20201
    // From the caller: one bit per owned device in lock order. Towards a
    // card: word 0 bit 0 set makes it a trigger master (else 0x20301).
    uint32_t adwTrigMasterMask[QVXE_DEVMASK_WORDS];
    uint32_t dwFlags;      // QVXE_MODEFLAG_..., each among the mode info's, else 0x20401
};
static_assert(sizeof(ST_QVXE_MODESET) == 52, "ST_QVXE_MODESET layout");

// Enabled channels. The caller writes the first half; the card fills the
// second half with what it really enabled. Inputs and outputs mixed on one
// card give 0x21003; all zero disables every channel.
struct ST_QVXE_CHMASKSET
{
    uint32_t adwAIMask[1]; // bit n = analog input n
    uint32_t adwAOMask[1];
    uint32_t adwDIMask[2]; // digital lines 0-63
    uint32_t adwDOMask[2];
    uint32_t adwSetAIMask[1]; // out
    uint32_t adwSetAOMask[1]; // out
    uint32_t adwSetDIMask[2]; // out
    uint32_t adwSetDOMask[2]; // out
};
static_assert(sizeof(ST_QVXE_CHMASKSET) == 48, "ST_QVXE_CHMASKSET layout");

// Clock flags, shared by ST_QVXE_CLKSET and ST_QVXE_CLKINFO. The clock info
// also uses 0x80 (threshold settable), 0x100 and 0x800 (delay settable),
// 0x200 and 0x20000 (dwClockFlags2 settable); the card sets 0x1000 in the
// setup it reads back (special clocking for a low rate).
constexpr uint32_t QVXE_CLKFLAG_TERM = 0x1;
constexpr uint32_t QVXE_CLKFLAG_OUTPUTINT = 0x2;
constexpr uint32_t QVXE_CLKFLAG_DIVLIST = 0x4;
constexpr uint32_t QVXE_CLKFLAG_DIVCONT = 0x8;
constexpr uint32_t QVXE_CLKFLAG_DIVNONE = 0x4000;

// Rates and clocks in Hz.
struct ST_QVXE_CLKSET
{
    uint32_t dwClockMode;     // one KRV_CM_... bit of the clock info, else 0x22001
    uint32_t dwFlags;         // QVXE_CLKFLAG_...; 0x1, 0x2, 0x10 per mode, else 0x22101
    uint64_t qwSampleRate;    // within the internal range, else 0x22202
    uint64_t qwSetSampleRate; // out: rate really set
    uint64_t qwExternalClock; // within the external range, else 0x22402
    uint32_t dwRefClock;      // within the reference range, else 0x22502
    uint32_t dwDivider;       // list entry or continuous range (0x22602); 1 = none
    uint32_t dwReserved;
    uint32_t dwReadBack;      // written by the card, read back by the caller
    int32_t lThreshold;       // range and step of the clock info, else 0x22902
    int32_t lDelay;           // range and step of the clock info, else 0x22A02
    uint32_t dwClockFlags2;   // bits inside the clock info's dwClockFlags2Mask
    uint32_t dwAlignPad;
};
static_assert(sizeof(ST_QVXE_CLKSET) == 64, "ST_QVXE_CLKSET layout");

// Trigger inputs of the trigger setup and info, in the trigger info's order.
constexpr uint32_t QVXE_TRIG_INPUTS = 21;
constexpr uint32_t QVXE_TRIG_PXIWORDS = 10;

// Per-input trigger flags (ST_QVXE_TRIGSET) and capabilities
// (ST_QVXE_TRIGINFO, which also uses 0x40 a further option, 0x80 levels
// settable, 0x10000 threshold settable).
constexpr uint32_t QVXE_TRFLAG_TREXTTERM = 0x1;
constexpr uint32_t QVXE_TRFLAG_OUTPUT = 0x2;
constexpr uint32_t QVXE_TRFLAG_FORCETRIG = 0x8;
constexpr uint32_t QVXE_TRFLAG_ENABLETRIG = 0x10;
constexpr uint32_t QVXE_TRFLAG_TRIGDELAY = 0x20;

struct ST_QVXE_TRIGSET
{
    uint32_t dwTrigOR;        // KRV_TMASK_... sources, each available, else 0x24001
    uint32_t dwTrigAND;       // else 0x24101
    uint32_t adwChTrigOR[2];  // channel triggers, else 0x24201
    uint32_t adwChTrigAND[2]; // else 0x24301
    uint32_t adwExtTrigger[QVXE_TRIG_INPUTS]; // KRV_TM_... per input, else 0x24401
    uint32_t adwFlags[QVXE_TRIG_INPUTS];      // QVXE_TRFLAG_...; 0x1, 0x2, 0x40 checked (0x24501)
    uint64_t qwPulseWidth;    // 0 or within the info's range, else 0x24602
    uint64_t qwTrigDelay;     // <= max, multiple of step, else 0x24702
    uint64_t qwTrigHoldoff;   // likewise, else 0x24802
    int32_t alExtLevel[QVXE_TRIG_INPUTS][2]; // range and step of the input, else 0x24902
    int32_t alThreshold[QVXE_TRIG_INPUTS];   // else 0x24A02
    uint32_t adwPXIFlags[QVXE_TRIG_PXIWORDS]; // at most one available bit each, else 0x24B01
    uint32_t dwAlignPad;
};
static_assert(sizeof(ST_QVXE_TRIGSET) == 512, "ST_QVXE_TRIGSET layout");

struct ST_QVXE_TIMESTAMPSET
{
    uint32_t dwMode;     // KRV_TSMODE_/KRV_TSCNT_/KRV_TSXIOACQ_ bits, each available, else 0x25001
    uint32_t dwRefClock; // reference clock, copied into the channel records; default 1
    uint32_t dwCounter;  // counter setting, passed to the card
};
static_assert(sizeof(ST_QVXE_TIMESTAMPSET) == 12, "ST_QVXE_TIMESTAMPSET layout");

// Structure index = pulse generator 0 to 3. Values in clocks of the
// pulse-generator clock, each within the info's limits and a multiple of
// its step, else 0x2A001, 0x2A101, 0x2A201, 0x2A301.
constexpr uint32_t QVXE_PULSEGENS = 4;

struct ST_QVXE_PULSEGENSET
{
    uint64_t qwLen;
    uint64_t qwHigh;
    uint64_t qwDelay;
    uint64_t qwLoops;
    uint32_t dwTrigger;
    uint32_t dwMux1;
    uint32_t dwMux2;
    uint32_t dwPulseMode;
};
static_assert(sizeof(ST_QVXE_PULSEGENSET) == 48, "ST_QVXE_PULSEGENSET layout");

struct ST_QVXE_PULSEGENMASK
{
    uint32_t dwMask; // bit n = pulse generator n enabled
};
static_assert(sizeof(ST_QVXE_PULSEGENMASK) == 4, "ST_QVXE_PULSEGENMASK layout");

// Sample counts. Which fields the card checks follows its memory info's
// dwMemFlags.
struct ST_QVXE_MEMSET
{
    uint32_t dwMemH, dwMemL;         // memory size (0x23002)
    uint32_t dwPostH, dwPostL;       // post-trigger samples (0x23102)
    uint32_t dwSegmentH, dwSegmentL; // segment size (0x23202)
    uint32_t dwLoopH, dwLoopL;       // loops, 0 = endless (0x23302)
    uint32_t dwPretrigger;           // (0x23402)
    uint32_t dwOutputBufH, dwOutputBufL;
    uint32_t dwAverage;              // averages of the averaging modes (0x23602)
};
static_assert(sizeof(ST_QVXE_MEMSET) == 48, "ST_QVXE_MEMSET layout");

// Structure index = analog input channel.
struct ST_QVXE_AISET
{
    uint32_t dwInputPath;  // below the info's path count, else 0x26001
    uint32_t dwIRange;     // below the path's range count, else 0x26101
    int32_t lOffset;       // offset limits and step of the range, else 0x26201
    uint32_t dwFlags;      // KRVM_AI_...; 0x1 and 0x4 per path, else 0x26301
    uint64_t qwPulseWidth; // within the info's limits when supported, else 0x26401
    uint32_t dwChTrigger;  // KRV_TM_... mode, not 0, available, else 0x26501
    int32_t alTrigLevel[2]; // each within +-(trigger level count / 2), else 0x26601
    int16_t wTDAThreshold; // -M <= value < M (M = largest sample value), else 0x26701
    int16_t wTDAReplace;   // same range, else 0x26801
};
static_assert(sizeof(ST_QVXE_AISET) == 40, "ST_QVXE_AISET layout");

// Structure index = analog output channel.
struct ST_QVXE_AOSET
{
    uint32_t dwFilter;     // below the filter count (when filters exist), else 0x27001
    int32_t lOutput;       // amplitude, range and step of the info, else 0x27101
    int32_t lOffset;       // range and step, else 0x27201
    uint32_t dwFlags;      // KRVM_AO_SE 0x2, KRVM_AO_DIFF 0x4, KRVM_AO_DOUBLEOUT 0x80
    uint32_t dwStopLevel;  // one available KRVM_STOPLVL_... value, else 0x27401
    uint32_t dwEnableMode; // bits 0x1, 0x2, 0x4 as available, else 0x27501
};
static_assert(sizeof(ST_QVXE_AOSET) == 24, "ST_QVXE_AOSET layout");

// Structure index = digital channel group (channel / channels per group).
struct ST_QVXE_DISET
{
    uint32_t dwIRange;      // below the info's range count, else 0x28001
    uint32_t dwFlags;       // KRVM_DI_...; 0x1 must be allowed, else 0x28101
    uint64_t qwPulseWidth;  // within the info's limits when supported, else 0x28201
    uint32_t dwChTrigger;   // trigger mode bits, each available, else 0x28301
    uint32_t dwTrigPattern; // pattern of the group's channels
    uint32_t dwTrigEnEdge;  // channels of the group whose edge triggers
    int32_t lThreshold;     // range and step when supported, else 0x28601
};
static_assert(sizeof(ST_QVXE_DISET) == 32, "ST_QVXE_DISET layout");

// Structure index = digital channel group.
struct ST_QVXE_DOSET
{
    int32_t lOutputLow;   // range and step of the info, else 0x29001
    int32_t lOutputHigh;  // else 0x29101
    uint32_t dwFlags;     // output flags as for analog outputs
    uint32_t dwStopLevel; // flags and stop level must be available, else 0x29201
};
static_assert(sizeof(ST_QVXE_DOSET) == 16, "ST_QVXE_DOSET layout");

// dwFlags of ST_QVXE_HWINFO.
// LOCKED: some engine holds the device; a card that failed to open has it always.
constexpr uint32_t QVXE_HWFLAG_LOCKED = 0x1;
constexpr uint32_t QVXE_HWFLAG_REMOTE = 0x2;    // card inside a LAN instrument
constexpr uint32_t QVXE_HWFLAG_TIMESTAMP = 0x4; // timestamps available
constexpr uint32_t QVXE_HWFLAG_SYNC = 0x8;      // carries a Kel-Sync module
constexpr uint32_t QVXE_HWFLAG_DEMOCARD = 0x10; // simulated card

constexpr uint32_t QVXE_HWINFO_TEXT_LEN = 200;

struct ST_QVXE_HWINFO
{
    uint32_t dwType;         // bits 0-15 type, 8-15 family, 16-23 series
    uint32_t dwSerialNumber; // simulated cards from 100000 on
    uint32_t dwFlags;        // QVXE_HWFLAG_...
    uint32_t dwSyncGroup;
    uint32_t dwSyncSystem;
    uint32_t adwReserved[2];
    uint32_t wAISync;        // channel counts, each in a 32-bit word
    uint32_t wAOSync;
    uint32_t wDigSyncGroup;  // digital channels per channel group
    uint32_t wDISync;
    uint32_t wDOSync;
    uint32_t wAIAsync;
    uint32_t wAOAsync;
    uint32_t wDigAsyncGroup;
    uint32_t wDIAsync;
    uint32_t wDOAsync;
    uint32_t dwFeatures;     // KRV_PCIFEATURES; 0x8000: LAN instrument info is read
    uint32_t dwExtFeatures;  // KRV_PCIEXTFEATURES
    uint32_t dwMemoryMB;
    uint32_t dwModules;
    uint32_t dwChPerModule;
    uint32_t dwChMuxInfo;
    // KRV_PCIVERSION, KRV_PCIMODULEVERSION, KRV_PCIMODULEBVERSION,
    // KRV_PCIEXTVERSION, KRV_PCIDATE, KRVM_FW_CONFIG, KRVM_FW_CLOCK,
    // KRVM_FW_POWER, KRVM_FW_CTRL_GOLDEN, KRVM_FW_CTRL_ACTIVE.
    uint32_t adwVersion[10];
    uint32_t dwLibVersion;    // KRV_GETDRVVERSION
    uint32_t dwKernelVersion; // KRV_GETKERNELVERSION
    // NUL-terminated: the driver's text for a card that failed to open, else empty.
    char szErrorText[QVXE_HWINFO_TEXT_LEN];
};
static_assert(sizeof(ST_QVXE_HWINFO) == 340, "ST_QVXE_HWINFO layout");

// dwStatus values of ST_QVXE_STATUS: exactly one at a time.
constexpr uint32_t QVXE_STATUS_READY = 1;
constexpr uint32_t QVXE_STATUS_PRETRIGGER = 2;   // filling the pretrigger
constexpr uint32_t QVXE_STATUS_WAITTRIGGER = 4;
constexpr uint32_t QVXE_STATUS_ACQUIRING = 8;
constexpr uint32_t QVXE_STATUS_TRANSFERRING = 16;
constexpr uint32_t QVXE_STATUS_REPLAYING = 32;
constexpr uint32_t QVXE_STATUS_OVERRUN = 64;     // overrun or underrun
constexpr uint32_t QVXE_STATUS_FINISHED = 128;
constexpr uint32_t QVXE_STATUS_DISKFULL = 256;
constexpr uint32_t QVXE_STATUS_DRIVERERROR = 512;
constexpr uint32_t QVXE_STATUS_OVERRUNNODATA = 1024;
constexpr uint32_t QVXE_STATUS_ABORTED = 2048;
// The card's transfer failed for a reason other than the disk, an overrun
// or the driver.
constexpr uint32_t QVXE_STATUS_ENGINEERROR = 4096;

// Cards listed in the fill arrays of a merged status.
constexpr uint32_t QVXE_STATUS_CARDS = 16;

struct ST_QVXE_STATUS
{
    uint32_t dwStatus;       // QVXE_STATUS_...
    uint32_t dwBytesH;       // data moved so far, 64-bit count
    uint32_t dwBytesL;
    uint32_t adwCardWord[2]; // the card's; zero in a merged status
    uint32_t dwFill1;        // fill indicators of the card's buffers
    uint32_t dwFill2;
    uint32_t adwFill1[QVXE_STATUS_CARDS]; // merged: dwFill1 of the k-th card taking part
    uint32_t adwFill2[QVXE_STATUS_CARDS]; // merged: dwFill2 of the k-th card taking part
};
static_assert(sizeof(ST_QVXE_STATUS) == 156, "ST_QVXE_STATUS layout");

// The engine always merges this over all cards it holds.
struct ST_QVXE_MODEINFO
{
    uint32_t dwAvailModes;    // one bit per driver mode (merge: and)
    uint32_t dwModeInfo1;     // card word (merge: largest)
    uint32_t dwMaxABADivider; // (merge: smallest non-zero)
    uint32_t dwModeInfo2;     // card word (merge: largest)
    uint32_t adwClkMasterMask[QVXE_DEVMASK_WORDS];  // by place in the sync group
    uint32_t adwTrigMasterMask[QVXE_DEVMASK_WORDS]; // by device index
    uint32_t dwFlags;         // QVXE_MODEFLAG_... (merge: or)
    uint32_t dwAvailCommands; // QVXE_CMD_... (merge: and)
    uint32_t dwModeInfo3;     // card word (merge: last card)
};
static_assert(sizeof(ST_QVXE_MODEINFO) == 100, "ST_QVXE_MODEINFO layout");

// LAN instrument of a card; all zero for a card in no instrument.
struct ST_QVXE_LINKARINFO
{
    uint32_t dwLinkarType;     // KRV_LINKAR_TYPE
    uint32_t dwLinkarSerialNo; // KRV_LINKAR_SERIALNO
    uint32_t dwReserved1;
    uint32_t dwLinkarType2;    // the instrument type again
    uint32_t dwReserved2;
    uint32_t dwLinkarHwVersion;      // KRV_LINKAR_HWVERSION
    uint32_t dwLinkarSwVersion;      // KRV_LINKAR_SWVERSION
    uint32_t dwLinkarProductionDate; // KRV_LINKAR_PRODUCTIONDATE
    uint32_t dwLinkarCustom;         // KRV_LINKAR_CUSTOM
    // The card's own serial number, then those of the other cards of its
    // sync group that are not locked elsewhere; 0 beyond them.
    uint32_t adwCardSerialNo[6];
};
static_assert(sizeof(ST_QVXE_LINKARINFO) == 60, "ST_QVXE_LINKARINFO layout");

struct ST_QVXE_CALIBRATIONINFO
{
    uint32_t dwCalState;  // 2, 3 or 4 as the card reports (the GUI reads 2 finished, 4 failed)
    uint32_t dwAlignPad;
    double dCalProgress;  // percent, 100 at the end
    const char* pszCalMessage; // owned by the card; valid until the next call
};
static_assert(sizeof(ST_QVXE_CALIBRATIONINFO) == 24, "ST_QVXE_CALIBRATIONINFO layout");

// Clock limits in Hz. dwFlags/dwFlags2 use the QVXE_CLKFLAG_ bits.
struct ST_QVXE_CLKINFO
{
    uint32_t dwAvailClockModes; // KRV_CM_... bits
    uint32_t dwFlags;
    uint32_t dwFlags2;          // the same option bits for clock mode 1024
    uint32_t dwMinIntClock;
    uint64_t qwMaxIntClock;
    uint32_t dwMinExtClock;
    uint32_t dwMinExtClock2;    // for clock mode 1024
    uint64_t qwMaxExtClock;
    uint64_t qwAbsMaxClock;
    uint32_t adwExtRanges[5];   // 0 ends the list
    uint32_t dwMinRefClock;
    uint32_t dwMaxRefClock;
    // List mode: the dividers, 0 ends the list. Continuous mode: entries
    // 0, 1, 2 are minimum, maximum and step.
    uint32_t adwClockDividers[20];
    uint32_t dwQuartz1;
    uint32_t dwQuartz2;
    int32_t alThresholdRange[3]; // minimum, maximum, step
    int32_t alDelayRange[3];     // minimum, maximum, step (-1: no step)
    uint32_t dwClockFlags2Mask;  // bits allowed in ST_QVXE_CLKSET::dwClockFlags2
    uint32_t adwCardWord[2];
};
static_assert(sizeof(ST_QVXE_CLKINFO) == 200, "ST_QVXE_CLKINFO layout");

struct ST_QVXE_TRIGINFO
{
    uint32_t dwAvailTrigOR;   // KRV_TMASK_... bits
    uint32_t dwAvailTrigAND;
    uint32_t adwAvailChTrigOR[2];
    uint32_t adwAvailChTrigAND[2];
    uint32_t adwAvailExtModesOR[QVXE_TRIG_INPUTS];  // KRV_TM_... bits per input
    uint32_t adwAvailExtModesAND[QVXE_TRIG_INPUTS];
    uint32_t adwInputFlags[QVXE_TRIG_INPUTS];       // QVXE_TRFLAG_... capabilities
    int32_t alMinLevel[QVXE_TRIG_INPUTS];
    int32_t alMaxLevel[QVXE_TRIG_INPUTS];
    int32_t alLevelStep[QVXE_TRIG_INPUTS];          // 0: levels not settable
    uint32_t dwPulseWidthMin;
    uint32_t dwAlignPad1;
    uint64_t qwPulseWidthMax;
    uint64_t qwTrigDelayMax;
    uint32_t dwTrigDelayStep;
    uint32_t dwAlignPad2;
    uint64_t qwTrigHoldoffMax;
    uint32_t dwTrigHoldoffStep;
    int32_t alMinThreshold[QVXE_TRIG_INPUTS];
    int32_t alMaxThreshold[QVXE_TRIG_INPUTS];
    int32_t alThresholdStep[QVXE_TRIG_INPUTS];
    uint32_t adwCardWord[QVXE_TRIG_INPUTS];
    uint32_t adwAvailPXIFlags[QVXE_TRIG_PXIWORDS]; // KRV_TMASK_PXI0 ... KRV_TMASK_PXISTAR
    uint32_t dwAlignPad3;
};
static_assert(sizeof(ST_QVXE_TRIGINFO) == 952, "ST_QVXE_TRIGINFO layout");

struct ST_QVXE_TIMESTAMPINFO
{
    uint32_t dwAvailModes; // timestamp mode bits as in ST_QVXE_TIMESTAMPSET
    uint32_t dwMaxStamps;
};
static_assert(sizeof(ST_QVXE_TIMESTAMPINFO) == 8, "ST_QVXE_TIMESTAMPINFO layout");

// Limits of ST_QVXE_PULSEGENSET, in clocks of qwClock.
struct ST_QVXE_PULSEGENINFO
{
    uint64_t qwClock; // Hz
    uint64_t qwLenMin, qwLenMax;
    uint32_t dwLenStep, dwAlignPad1;
    uint64_t qwHighMin, qwHighMax;
    uint32_t dwHighStep, dwAlignPad2;
    uint64_t qwDelayMin, qwDelayMax;
    uint32_t dwDelayStep, dwAlignPad3;
    uint64_t qwLoopsMin, qwLoopsMax;
    uint32_t dwLoopsStep, dwAlignPad4;
};
static_assert(sizeof(ST_QVXE_PULSEGENINFO) == 104, "ST_QVXE_PULSEGENINFO layout");

// dwMemFlags of ST_QVXE_MEMINFO: which ST_QVXE_MEMSET fields apply.
constexpr uint32_t QVXE_MEMFLAG_MEM = 0x1;
constexpr uint32_t QVXE_MEMFLAG_POST = 0x2;
constexpr uint32_t QVXE_MEMFLAG_SEGMENT = 0x4;
constexpr uint32_t QVXE_MEMFLAG_LOOPS = 0x8;
constexpr uint32_t QVXE_MEMFLAG_PRETRIGGER = 0x10;
constexpr uint32_t QVXE_MEMFLAG_AVERAGE = 0x20;

// Sample counts: minimum, 64-bit maximum (high, low), step per quantity.
struct ST_QVXE_MEMINFO
{
    uint32_t dwMinMem, dwMaxMemH, dwMaxMemL, dwMemStepsize;
    uint32_t dwMinPost, dwMaxPostH, dwMaxPostL, dwPostStepsize;
    uint32_t dwMinLoop, dwMaxLoopH, dwMaxLoopL, dwLoopStepsize;
    uint32_t dwMinSegment, dwMaxSegmentH, dwMaxSegmentL, dwSegmentStepsize;
    // Pretrigger; a non-zero dwMaxSegPreH lifts the upper limit.
    uint32_t dwMinSegPre, dwMaxSegPreH, dwMaxSegPreL, dwSegPreStepsize;
    uint32_t adwCardWord[4];
    uint32_t dwMemFlags; // QVXE_MEMFLAG_...
    uint32_t dwMinAverage, dwMaxAverage, dwAverageStep;
};
static_assert(sizeof(ST_QVXE_MEMINFO) == 112, "ST_QVXE_MEMINFO layout");

constexpr uint32_t QVXE_AI_PATHS = 2;
constexpr uint32_t QVXE_AI_RANGES = 10;

// One input path of ST_QVXE_AIINFO; signed values per range index.
struct ST_QVXE_AIPATHINFO
{
    uint32_t dwIRangeCount;
    int32_t alIRangeMin[QVXE_AI_RANGES];
    int32_t alIRangeMax[QVXE_AI_RANGES];
    int32_t alOffsetMin[QVXE_AI_RANGES];
    int32_t alOffsetMax[QVXE_AI_RANGES];
    int32_t alOffsetStep[QVXE_AI_RANGES];
    // KRVM_AI_... bits of ST_QVXE_AISET the path allows, plus
    // KRVM_AI_OVERRANGEDETECT 0x20 and KRVM_AI_INDIVPULSEWIDTH 0x100000.
    uint32_t dwFlags;
};
static_assert(sizeof(ST_QVXE_AIPATHINFO) == 208, "ST_QVXE_AIPATHINFO layout");

struct ST_QVXE_AIINFO
{
    uint32_t dwInputPaths;  // at most QVXE_AI_PATHS
    uint32_t dwIResolution; // bits per sample
    uint32_t dwMaxADCValue; // largest sample value
    uint32_t dwAvailTrigModesOR;
    uint32_t dwAvailTrigModesAND;
    uint32_t dwTrLevelCount; // trigger level steps
    uint32_t dwMinIndivPulseWidth;
    uint32_t dwAlignPad;
    uint64_t qwMaxIndivPulseWidth;
    uint32_t adwCardWord[6];
    ST_QVXE_AIPATHINFO astPath[QVXE_AI_PATHS];
};
static_assert(sizeof(ST_QVXE_AIINFO) == 480, "ST_QVXE_AIINFO layout");

// dwAOFlags of ST_QVXE_AOINFO: which ST_QVXE_AOSET fields apply.
constexpr uint32_t QVXE_AOFLAG_FILTER = 0x8;
constexpr uint32_t QVXE_AOFLAG_OFFSET = 0x10;
constexpr uint32_t QVXE_AOFLAG_AMPLITUDE = 0x20;
constexpr uint32_t QVXE_AOFLAG_STOPLEVEL = 0x40;
constexpr uint32_t QVXE_AOFLAG_ENABLEMODE = 0x100;

struct ST_QVXE_AOINFO
{
    uint32_t dwFilterCount;
    uint32_t adwCardWord1[5];
    int32_t lMinOutput, lMaxOutput;
    uint32_t dwOutputStep;
    int32_t lMinOffset, lMaxOffset;
    uint32_t dwOffsetStep;
    uint32_t dwCardWord2;
    uint32_t dwAOFlags; // QVXE_AOFLAG_...
    uint32_t dwAvailStopLevels;
    uint32_t dwAvailEnableModes;
};
static_assert(sizeof(ST_QVXE_AOINFO) == 64, "ST_QVXE_AOINFO layout");

struct ST_QVXE_DIINFO
{
    uint32_t dwIRangeCount;
    int32_t alIRangeMin[5];
    int32_t alIRangeMax[5];
    int32_t lStepsize;
    uint32_t dwFlags;          // KRVM_DI_... bits
    uint32_t dwAvailTrigModes;
    uint32_t dwMinIndivPulseWidth;
    uint32_t dwAlignPad;
    uint64_t qwMaxIndivPulseWidth;
    int32_t lMinThreshold, lMaxThreshold, lThresholdStep;
    uint32_t adwCardWord[3];
};
static_assert(sizeof(ST_QVXE_DIINFO) == 96, "ST_QVXE_DIINFO layout");

struct ST_QVXE_DOINFO
{
    int32_t lMinOutputLow, lMaxOutputLow;
    int32_t lMinOutputHigh, lMaxOutputHigh;
    uint32_t dwOutputStep;
    uint32_t dwDOFlags;
    uint32_t dwAvailStopLevels;
};
static_assert(sizeof(ST_QVXE_DOINFO) == 28, "ST_QVXE_DOINFO layout");

#pragma pack(pop)

// ---- data blocks ----
// The 512-byte header in front of every raw data block. The native formats
// write it to disk unchanged, so every offset is part of the file format.
inline constexpr uint32_t QVXE_RAWBLOCK_HEADER_SIZE = 512;

// Kind of a block: the top four bits of its type tag (the raw data type word).
inline constexpr uint32_t QVXE_BLOCKKIND_MASK = 0xF0000000;
inline constexpr uint32_t QVXE_BLOCKKIND_DATA = 0x10000000;       // sample data
inline constexpr uint32_t QVXE_BLOCKKIND_TIMESTAMP = 0x20000000;  // trigger timestamps
inline constexpr uint32_t QVXE_BLOCKKIND_ABA = 0x30000000;        // slow secondary (ABA) data
inline constexpr uint32_t QVXE_BLOCKKIND_DOUBLE = 0x40000000;     // sample data as doubles
inline constexpr uint32_t QVXE_BLOCKKIND_COMMENT = 0x50000000;    // channel comments

struct ST_QVXE_RAWBLOCKHEADER
{
    uint32_t dwHeaderSize;  // always QVXE_RAWBLOCK_HEADER_SIZE
    uint32_t dwType;        // block type tag = raw data type word
    uint32_t dwDataSize;    // bytes of data behind the header
    uint32_t dwFileId;      // owner id of the file the block was pushed to
    uint32_t dwCardIdx;     // card ordinal in its run; comment blocks: channel key
    uint64_t qwPosition;    // number of the block's first sample in the card's stream
    uint32_t dwMapSize;     // header + data raised to a multiple of 512
    uint8_t abReserved[480];
};
static_assert(sizeof(ST_QVXE_RAWBLOCKHEADER) == 512, "ST_QVXE_RAWBLOCKHEADER layout");
static_assert(offsetof(ST_QVXE_RAWBLOCKHEADER, dwFileId) == 12, "raw block key starts at 12");
static_assert(offsetof(ST_QVXE_RAWBLOCKHEADER, qwPosition) == 20, "raw block position");
static_assert(offsetof(ST_QVXE_RAWBLOCKHEADER, dwMapSize) == 28, "raw block mapping size");

// ---- block requests and timestamps ----
// Read (and write) request: which channels, from which sample on. Its 172
// bytes are also the key of the sorted block made for it.
inline constexpr uint32_t QVXE_REQ_KIND_MASK = 0xF;
inline constexpr uint32_t QVXE_REQ_DATA = 1;                  // acquired data
inline constexpr uint32_t QVXE_REQ_SLOW = 2;                  // slow (ABA) data
inline constexpr uint32_t QVXE_REQ_INTERPOLATED = 0x10000000; // resampled read

struct ST_QVXE_BLOCKREQUEST
{
    uint32_t dwType;        // QVXE_REQ_...
    uint32_t dwPosH;        // first sample wanted, per channel
    uint32_t dwPosL;
    uint32_t adwAMask[8];   // bit n: analog channel n of the file
    uint32_t adwDMask[32];  // bit n: digital channel n of the file
};
static_assert(sizeof(ST_QVXE_BLOCKREQUEST) == 172, "ST_QVXE_BLOCKREQUEST layout");

// Sample type of a read result.
inline constexpr int32_t QVXE_SAMPLES_NONE = -1;
inline constexpr int32_t QVXE_SAMPLES_INT16 = 0;   // also digital-only results
inline constexpr int32_t QVXE_SAMPLES_DOUBLE = 1;
inline constexpr int32_t QVXE_SAMPLES_INT32 = 2;

// Read result: one array of BlockLen samples per requested analog channel
// (ascending channel order) and the requested digital channels packed bit
// by bit, 32 per word array. The arrays belong to the engine and stay valid
// until the reader frees the block by its id. Never stored in a file: it
// keeps natural alignment (the same offsets as packed), so that its fields
// can be read in place wherever a caller embeds it.
#pragma pack(push, 8)
struct ST_QVXE_BLOCKRESULT
{
    uint32_t dwBlockId;
    int32_t lSampleType;   // QVXE_SAMPLES_...
    void* apvAData[256];   // int16_t*, double* or int32_t* by lSampleType
    void* apvAData2[256];  // preview maxima; null for block reads
    uint32_t* apdwDData[32];
};
#pragma pack(pop)
static_assert(sizeof(ST_QVXE_BLOCKRESULT) == 4360, "ST_QVXE_BLOCKRESULT layout");
static_assert(offsetof(ST_QVXE_BLOCKRESULT, apvAData) == 8, "read result: analog arrays");

// Raw data type word: describes the samples of a raw block.
inline constexpr uint32_t QVXE_RAW_CODE_MASK = 0xFF;          // sample code, below
inline constexpr uint32_t QVXE_RAW_CHANNELS_SHIFT = 8;        // bits 8-15: channels
inline constexpr uint32_t QVXE_RAW_PLAIN = 0x10000;           // lines of ascending channels
inline constexpr uint32_t QVXE_RAW_CARDORDER = 0x20000;       // lines in the card's order
inline constexpr uint32_t QVXE_RAW_DIGINANALOG = 0x40000;     // digital bits above the values
inline constexpr uint32_t QVXE_RAW_SPLIT = 0x200000;          // lower / upper channel halves
inline constexpr uint32_t QVXE_RAW_ALTHALVES = 0x400000;      // 1 channel: odd half, even half
inline constexpr uint32_t QVXE_RAW_DIG3 = 0x1000000;          // three digital channels inside
inline constexpr uint32_t QVXE_RAW_OFFSETBINARY = 0x2000000;  // samples are offset binary
inline constexpr uint32_t QVXE_RAW_DIG3_BIT1415 = 0x4000000;  // three digital over bits 14/15
inline constexpr uint32_t QVXE_RAW_DIGPERMUTED = 0x8000000;   // permuted digital bits
inline constexpr uint32_t QVXE_RAW_LAYOUT_MASK = QVXE_RAW_PLAIN | QVXE_RAW_CARDORDER | QVXE_RAW_SPLIT;

// Sample codes (bits 0-7). Codes up to 16 carry no analog samples.
inline constexpr uint32_t QVXE_RAWCODE_DIG1 = 1;    // 1 channel, 8 samples per byte
inline constexpr uint32_t QVXE_RAWCODE_DIG2 = 2;    // 2 channels, 4 samples per byte
inline constexpr uint32_t QVXE_RAWCODE_DIG4 = 3;    // 4 channels, 2 samples per byte
inline constexpr uint32_t QVXE_RAWCODE_DIG8 = 4;    // up to 8 channels, 1 byte per sample
inline constexpr uint32_t QVXE_RAWCODE_DIG16 = 5;   // up to 16 channels, 16 bits
inline constexpr uint32_t QVXE_RAWCODE_DIG32 = 6;   // up to 32 channels, 32 bits
inline constexpr uint32_t QVXE_RAWCODE_DIG64 = 7;   // up to 64 channels, four 16-bit words
inline constexpr uint32_t QVXE_RAWCODE_LAST_DIGITAL = 16;
inline constexpr uint32_t QVXE_RAWCODE_A8 = 0x11;
inline constexpr uint32_t QVXE_RAWCODE_A12 = 0x12;
inline constexpr uint32_t QVXE_RAWCODE_A14 = 0x13;
inline constexpr uint32_t QVXE_RAWCODE_A16 = 0x14;
inline constexpr uint32_t QVXE_RAWCODE_DOUBLE = 0x15;
inline constexpr uint32_t QVXE_RAWCODE_INT32 = 0x16;
inline constexpr uint32_t QVXE_RAWCODE_A15 = 0x17;
inline constexpr uint32_t QVXE_RAWCODE_A7 = 0x18;
inline constexpr uint32_t QVXE_RAWCODE_A13 = 0x19;

constexpr uint32_t dwRawCode(uint32_t dwType) { return dwType & QVXE_RAW_CODE_MASK; }
constexpr uint32_t dwRawChannels(uint32_t dwType) { return (dwType >> 8) & 0xFFu; }
constexpr uint32_t dwRawKind(uint32_t dwType) { return dwType & QVXE_BLOCKKIND_MASK; }

// Raw timestamp layouts (type words of timestamp blocks).
inline constexpr uint32_t QVXE_TSTYPE_8BYTE = 0x20000007;   // one 64-bit word per stamp
inline constexpr uint32_t QVXE_TSTYPE_16BYTE = 0x20000008;  // two 64-bit words per stamp

// One trigger timestamp as readers see it.
struct ST_QVXE_TIMESTAMP
{
    uint32_t dwDate;       // reference clock: the file's StoreDate, else 0
    uint32_t dwTime;       // reference clock: hours << 16 | minutes << 8 | seconds
    uint32_t dwSeconds;    // reference clock: the stamp's seconds counter
    uint32_t dwStampH;     // counter value
    uint32_t dwStampL;
    uint32_t dwLenH;       // segment size or gate length in samples
    uint32_t dwLenL;
    uint32_t dwFill;       // gate mode: samples missing to the alignment
    uint32_t dwZero;
    uint32_t dwExtraBits;  // 16-byte stamps: second word AND 0xF3FF07FF
    uint32_t dwExtraData;
};
static_assert(sizeof(ST_QVXE_TIMESTAMP) == 44, "ST_QVXE_TIMESTAMP layout");

// One channel comment as the comment read hands it out (259 32-bit words).
struct ST_QVXE_COMMENT
{
    uint32_t dwUser;       // left untouched by the engine
    uint32_t dwPosH;       // sample the comment belongs to
    uint32_t dwPosL;
    wchar_t awText[256];   // NUL-terminated; the last character is always NUL
};
static_assert(sizeof(ST_QVXE_COMMENT) == 259 * 4, "ST_QVXE_COMMENT layout");

// ---- file open parameters ----
// Open-parameter record of QVXFile_dwOpenFile (32 bytes). Built by the
// caller, read by the file class during the open; the caller may release it
// and the texts it points to once the open has returned. Its layout beyond
// the first word belongs to each file type: the 16 format bytes at offset 8
// hold the format's parameters (pure binary and WAVE: the import-parameter
// callback in the first 8 of them; the in-memory file: its option word), the
// last word the ASCII import-parameter callback.
#pragma pack(push, 8)
struct ST_QVXE_OPENPARAM
{
    union {
        const wchar_t* pwszPath;  // NUL-terminated path of the file (disk formats)
        uint64_t qwReserveBytes;  // in-memory file: bytes reserved in the raw data cache
    };
    union {
        uint8_t abFormat[16];     // format parameters
        uint32_t adwFormat[4];    // the words at offsets 8, 12, 16 and 20
        uint64_t aqwFormat[2];    // in-memory file: aqwFormat[0] is its option word
        void* apvFormat[2];       // pure binary, WAVE: apvFormat[0] import callback
    };
    void* pvImportCallback;       // ASCII: import-parameter callback, or null
};
#pragma pack(pop)
static_assert(sizeof(ST_QVXE_OPENPARAM) == 32, "ST_QVXE_OPENPARAM layout");
static_assert(offsetof(ST_QVXE_OPENPARAM, abFormat) == 8, "open parameters: format part");
static_assert(offsetof(ST_QVXE_OPENPARAM, pvImportCallback) == 24, "open parameters: callback");

// ---- option words of the export formats ----
// One bit layout wherever the words occur: the writers read them from the
// open-parameter record, the GUI's export dialog and the converter's "-f"
// parameters compose them, the settings and setup files keep them.
// Sorting word (bits 0-3) of the native, pure binary and WAVE writers: the
// arrangement of the channels' samples in the file (native: word at offset
// 12; pure binary and WAVE: word at offset 16).
inline constexpr uint32_t QVXE_SORTING_MASK = 0xF;
inline constexpr uint32_t QVXE_SORTING_AUTO = 0;
inline constexpr uint32_t QVXE_SORTING_SPLIT = 1;
inline constexpr uint32_t QVXE_SORTING_LINEAR = 2;
inline constexpr uint32_t QVXE_SORTING_ALTERNATING = 3;
// ASCII setup word (offset 8; the precision, digits after the decimal mark,
// is the byte at offset 16).
inline constexpr uint32_t QVXE_ASCII_VALUES_MASK = 0xF;
inline constexpr uint32_t QVXE_ASCII_VALUES_Y = 0x1;      // value columns only
inline constexpr uint32_t QVXE_ASCII_VALUES_XY = 0x2;     // x column, then the values
inline constexpr uint32_t QVXE_ASCII_VALUES_IY = 0x4;     // index column, then the values
inline constexpr uint32_t QVXE_ASCII_VALUES_IXY = 0x8;    // index, x, then the values
inline constexpr uint32_t QVXE_ASCII_COL_MASK = 0xFF00;
inline constexpr uint32_t QVXE_ASCII_COL_FIXED = 0x100;   // cells right-aligned in 15 characters
inline constexpr uint32_t QVXE_ASCII_COL_SPACE = 0x200;
inline constexpr uint32_t QVXE_ASCII_COL_TAB = 0x400;
inline constexpr uint32_t QVXE_ASCII_COL_COMMA = 0x800;   // written ", "
inline constexpr uint32_t QVXE_ASCII_COL_SEMICOLON = 0x1000;
inline constexpr uint32_t QVXE_ASCII_COL_COLON = 0x2000;
inline constexpr uint32_t QVXE_ASCII_FORMAT_MASK = 0xFF0000;
inline constexpr uint32_t QVXE_ASCII_FORMAT_DOT = 0x10000;
inline constexpr uint32_t QVXE_ASCII_FORMAT_COMMA = 0x20000;  // German conventions
inline constexpr uint32_t QVXE_ASCII_FORMAT_SIGNED = 0x40000;
inline constexpr uint32_t QVXE_ASCII_FORMAT_HEX = 0x100000;
inline constexpr uint32_t QVXE_ASCII_FORMAT_SCIENT = 0x200000;
inline constexpr uint32_t QVXE_ASCII_FORMAT_BIN = 0x400000;
inline constexpr uint32_t QVXE_ASCII_FORMAT_OCT = 0x800000;
inline constexpr uint32_t QVXE_ASCII_WRAP_MASK = 0xF000000;
inline constexpr uint32_t QVXE_ASCII_WRAP_LF = 0x1000000;
inline constexpr uint32_t QVXE_ASCII_WRAP_CR = 0x2000000;
inline constexpr uint32_t QVXE_ASCII_WRAP_CRLF = 0x4000000;
inline constexpr uint32_t QVXE_ASCII_ANALOG_DATA = 0x10000000;
inline constexpr uint32_t QVXE_ASCII_DIGITAL_DATA = 0x20000000;
inline constexpr uint32_t QVXE_ASCII_HEADER = 0x40000000;  // a column header block comes first
// VCD word (offset 8): bits 0-3 time-domain analog channels, bits 4-7
// digital channels.
inline constexpr uint32_t QVXE_VCD_ANALOG_MASK = 0xF;
inline constexpr uint32_t QVXE_VCD_ANALOG_WIRE = 0x1;
inline constexpr uint32_t QVXE_VCD_ANALOG_INTEGER = 0x2;
inline constexpr uint32_t QVXE_VCD_DIGITAL_MASK = 0xF0;
inline constexpr uint32_t QVXE_VCD_DIGITAL_BIT = 0x10;
inline constexpr uint32_t QVXE_VCD_DIGITAL_GROUPS = 0x20;
// MAT word (offset 8).
inline constexpr uint32_t QVXE_MAT_Y_MASK = 0x3;
inline constexpr uint32_t QVXE_MAT_Y_RAW = 0x1;
inline constexpr uint32_t QVXE_MAT_Y_VOLTAGE = 0x2;
inline constexpr uint32_t QVXE_MAT_TIME_VECTORS = 0x4;
inline constexpr uint32_t QVXE_MAT_UNIT_MASK = 0xF0;
inline constexpr uint32_t QVXE_MAT_UNIT_MILLIVOLT = 0x10;
inline constexpr uint32_t QVXE_MAT_UNIT_VOLT = 0x20;
inline constexpr uint32_t QVXE_MAT_UNIT_OWN = 0x40;       // the channel's own unit
inline constexpr uint32_t QVXE_MAT_TIME_MASK = 0xF00;
inline constexpr uint32_t QVXE_MAT_TIME_NS = 0x100;
inline constexpr uint32_t QVXE_MAT_TIME_US = 0x200;
inline constexpr uint32_t QVXE_MAT_TIME_MS = 0x400;
inline constexpr uint32_t QVXE_MAT_TIME_S = 0x800;
inline constexpr uint32_t QVXE_MAT_STAMPS_MASK = 0xF000;
inline constexpr uint32_t QVXE_MAT_STAMPS_COUNTS = 0x1000;  // counter values
inline constexpr uint32_t QVXE_MAT_STAMPS_TIME = 0x2000;    // microseconds

// ---- import parameters ----
// What a reader asks its caller for when a file does not describe its data
// (pure binary, WAVE or ASCII without their header files). One record per
// file object, zeroed when the object is built and kept for its life, so a
// second question starts from the earlier answers. The reader presets it
// and sets EntryMask; the caller's callback (QVXE_IMPORT_CALLBACK in
// qvxe_interface.h) shows the entries asked for and writes its answers
// back. Millivolts for Max/Min; 64-bit counts as H/L words.
inline constexpr uint32_t QVXE_IMPORT_NUMACHANNELS = 0x1;
inline constexpr uint32_t QVXE_IMPORT_NUMDCHANNELS = 0x2;
inline constexpr uint32_t QVXE_IMPORT_NUMFFTCHANNELS = 0x4;
inline constexpr uint32_t QVXE_IMPORT_LENGTH_AUTO = 0x8;   // length, "automatic" allowed (0, 0)
inline constexpr uint32_t QVXE_IMPORT_LENGTH = 0x10;       // length without the automatic choice
inline constexpr uint32_t QVXE_IMPORT_POST = 0x20;
inline constexpr uint32_t QVXE_IMPORT_SAMPLERATE = 0x40;
inline constexpr uint32_t QVXE_IMPORT_RESOLUTION = 0x80;
inline constexpr uint32_t QVXE_IMPORT_RANGE = 0x100;       // Max and Min
inline constexpr uint32_t QVXE_IMPORT_CODING = 0x200;
inline constexpr uint32_t QVXE_IMPORT_ASCII = 0x400;       // ASCIISetup, line and column skip
inline constexpr uint32_t QVXE_IMPORT_TRIGDELAY = 0x800;
inline constexpr uint32_t QVXE_IMPORT_MAXADCVALUE = 0x1000;
inline constexpr uint32_t QVXE_IMPORT_SORTING = 0x2000;
inline constexpr uint32_t QVXE_IMPORT_SEGMENT = 0x4000;
inline constexpr uint32_t QVXE_IMPORT_FLAGS = 0x8000;
inline constexpr uint32_t QVXE_IMPORT_FFTUNIT = 0x10000;

#pragma pack(push, 8)
struct ST_QVXE_IMPORTPARAM
{
    const wchar_t* FileName;   // path of the data file being opened (set by the reader)
    uint32_t EntryMask;        // QVXE_IMPORT_... entries asked for
    uint32_t NumAChannels;     // analog (time based) channels
    uint32_t NumDChannels;     // digital channels
    uint32_t NumFFTChannels;   // frequency based channels
    uint32_t LenH, LenL;       // samples per channel; 0 and 0: from the file size
    uint32_t PostH, PostL;     // post-trigger samples; all bits set: the whole length
    uint32_t TrigDelayH, TrigDelayL;  // trigger delay in samples
    uint64_t Samplerate;       // Hz
    double XStart;             // x of the first sample (frequency channels: first frequency)
    double XEnd;               // x at the end (frequency channels: last frequency)
    uint32_t Resolution;       // bits per sample
    uint32_t MaxADCValue;      // largest raw sample value
    int32_t Max;               // upper end of the range, mV
    int32_t Min;               // lower end of the range, mV
    uint32_t Coding;           // 1 two's complement, 2 offset binary
    uint32_t ASCIISetup;       // ASCII format word
    uint32_t ASCIILineSkip;    // lines to skip at the start of an ASCII file
    uint32_t ASCIIColumnSkip;  // fields to skip at the start of every ASCII line
    uint32_t ChannelSorting;   // 1 alternating (0, 2, 1, 3), 2 linear (0, 1, 2, 3)
    uint32_t SegmentH, SegmentL;  // segment size in samples; not 0: segmented data
    uint32_t Flags;            // bit 0: clip values beyond MaxADCValue
    uint32_t ASCIIFFTUnit;     // 1 V, 2 dBuV, 3 dBm, 4 dBc, 5 dBFS
    uint32_t Reserved;         // not used
};
#pragma pack(pop)
static_assert(sizeof(ST_QVXE_IMPORTPARAM) == 128, "ST_QVXE_IMPORTPARAM layout");
static_assert(offsetof(ST_QVXE_IMPORTPARAM, Samplerate) == 48, "import parameters: sample rate");
static_assert(offsetof(ST_QVXE_IMPORTPARAM, XStart) == 56, "import parameters: x start");
static_assert(offsetof(ST_QVXE_IMPORTPARAM, Resolution) == 72, "import parameters: resolution");
static_assert(offsetof(ST_QVXE_IMPORTPARAM, ASCIISetup) == 92, "import parameters: ASCII setup");
static_assert(offsetof(ST_QVXE_IMPORTPARAM, ASCIIFFTUnit) == 120, "import parameters: FFT unit");

#pragma pack(pop)
