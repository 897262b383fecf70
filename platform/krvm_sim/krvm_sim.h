// SPDX-License-Identifier: GPL-3.0-or-later
// libkrvm_linux.so, the simulated card driver library: the seventeen exported
// functions of the maker's library, answering with demo cards so that the
// engine, quvexconvert and Quvex6 run end to end without hardware, and one
// entry of its own for tests (krvm_sim_hFindOpen, below). Register
// numbers, value codes, error codes and the call signatures are the shared
// ones of qvxe_krvm_regs.h. (Do not include this header together with the
// engine's qvxe_krvm_lib.h: both declare functions of these names.)
//
// DEVICES
//   "/dev/krvm<k>" names demo card k (k = 0, 1, ...); the library never
//   touches /dev. "sync<m>" names the synchronisation module of the m-th demo
//   card that carries one (feature bit 0x20 or 0x40). Any other name fails
//   with KRVERR_CARDNOTFOUND (10). A card or module is open at most once.
//
// CARDS IN USE BY ANOTHER PROCESS
//   As a real driver refuses a card another program has open, a demo card
//   (and a synchronisation module) open in one process is refused to every
//   other process of the user: the open fails with KRVERR_CARDINUSE (11),
//   the null handle reports the error and KRV_PCITYP / KRV_PCISERIALNO read
//   on it give the card's identity, so the engine lists the card as locked.
//   The hold is an flock on "demo<serial>.lock" ("demo<serial>.sync.lock"
//   for a module, the carrier's serial) in "$XDG_RUNTIME_DIR/krvm_sim" (a
//   run-time folder named through a link counts by the folder it leads
//   to), or "/tmp/krvm_sim-<uid>" without a usable run-time folder (one
//   that is not the user's own or is writable by others is refused, and so
//   said on standard error; when the /tmp folder is refused as well the
//   cards open without a hold, as before). The file names its holder
//   ("<program>, process <pid>"), and the error text of a refused open
//   ends with it: "(/dev/krvm0, held by Quvex6, process 4711)". The hold
//   lasts while the card is open: closing it, or the end of the process in
//   any way, frees the card. Demo cards of the same
//   serial number count as one card whatever setup file describes them.
//
// DEMO CARDS
//   Read from the driver setup file "$HOME/.krvm_drv/krvm_drv.conf" ("/root"
//   when HOME is unset) each time a device is opened while none is open:
//   every section "[Demo Card # NN]" (NN = 01..99, ascending) is one card with
//   the keys "Type" (type code), "Memory" (MB), "Features", "ExtFeatures",
//   "LinkarType" and "DemoSyncGroup", and for tests of the card classes
//   "ChannelMux" (KRV_CHANNELMUXINFO, default 0), "MaxRate" (maximum sample
//   rate in Hz), "Modules" (1 or 2: an analog card's channels on one
//   module or split over two) and "DigitalLines" (1: the multi-purpose lines
//   of an analog card also take the digital line modes, KRVM_XMODE_DIGIN and
//   KRVM_XMODE_DIGIN2BIT on a digitizer, KRVM_XMODE_DIGOUT with its sample
//   bit and channel sources on a generator; the samples carry no digital
//   data). Without such sections the default set:
//     card 0  0x074440  Quaz.4440-x8  digitizer, 4 x 16 bit, 512 MB, 80 MS/s
//     card 1  0x076621  Quaz.6621-x8  generator, 2 x 16 bit, 512 MB, 125 MS/s
//     card 2  0x077510  Quaz.7510-x8  digital I/O, 16 lines, 256 MB, 125 MS/s
//   Serial numbers are 100000 + k. The type number tells the kind: 0x6xxx
//   analog output, 0x7xxx digital in/out (0x72xx output only), any other
//   analog input. Analog cards have as many channels as the hex digit in
//   bits 4-7 of the type says (1, 2, 4 or 8; anything else: 4), one module
//   up to 4 channels, else two of half as many; the digit in bits 0-3 gives
//   the resolution: 2 is 14 bits, 4 is 12 bits, 8 is 8 bits, others 16 bits.
//   Digital cards have 16 lines in one module. Series 7 to 10 report the PLL
//   locked. KRV_CHENABLE takes what the card can run: on analog cards 1, 2,
//   4, ... channels per module and the same count on both modules; on
//   digital cards whole bytes of lines (models 0x7005, 0x7210, 0x7211,
//   0x7220 and 0x7221 also lines 0, 0-1 or 0-3 alone).
//
// PULSE GENERATORS
//   A card with extended feature bit 0x8 has four pulse generators. Their
//   information registers read the KRVSIM_PULSEGEN_* values below (a
//   100 MHz generator clock; periods from 2 clocks, high times from 1 clock,
//   delays and loop counts from 0, all up to 2^32 - 1 in steps of 1) and
//   KRV_XIO_NUM_PULSEGEN reads 4; on other cards they read 0. The setup
//   registers take any value and generate nothing.
//
// TEST KNOBS (environment variables, read with the setup file: when a device
// is opened while none is open)
//   QVX_KRVM_SIM_DRIVER_BUILD=<n>   build number in the low 16 bits of
//                                   KRV_GETDRVVERSION (default 24012).
//   QVX_KRVM_SIM_OPEN_ERROR=<k>[:<code>][,...]
//                                   opening card k fails with driver error
//                                   <code> (default 11, card in use); the
//                                   null handle then reports the error, and
//                                   KRV_PCITYP / KRV_PCISERIALNO read on the
//                                   null handle give that card's identity.
//   QVX_KRVM_SIM_MAPPED=<k>[,...]   card k reads KRV_ISMAPPEDCARD = 2
//                                   (KRVM_REMOTE_MAPPED).
//   QVX_KRVM_SIM_PLL_UNLOCKED=<k>[,...]
//                                   card k reads KRV_PLL_ISLOCKED = 0.
//   QVX_KRVM_SIM_CAL_NOINPUT=<k>[,...]
//                                   card k's analog inputs also report
//                                   KRVM_AI_AUTOCALOFFSNOIN (the automatic
//                                   calibration wants the inputs free).
//   QVX_KRVM_SIM_PACING=0           no pacing: acquisitions fill the buffer as
//                                   fast as the reader gives space back,
//                                   replays consume at once (default 1: at
//                                   the set sample rate).
//   QVX_KRVM_SIM_WAIT_ERROR=<k>:<code>:<register>[:<after>][,...]
//                                   card k's data wait (DRVCMD_DATA_WAITDMA)
//                                   after <after> data waits (default 0)
//                                   fails once with driver error <code>,
//                                   stored for <register>.
//   QVX_KRVM_SIM_LOCKS=process      cards are held within this process only,
//                                   never against other processes: the test
//                                   suite's many processes, which share one
//                                   run-time folder, each open card 0 at once.
//   QVX_KRVM_SIM_FIFO_KB=<n>        on-board FIFO of streaming modes in KiB
//                                   (default: the card memory). A paced
//                                   acquisition whose unread data exceeds it
//                                   overruns; a paced replay whose card side
//                                   runs dry underruns.
//
// CALIBRATION
//   Analog inputs report KRVM_AI_AUTOCALOFFS | KRVM_AI_AUTOCALGAIN, analog
//   outputs KRVM_AO_AUTOCALOFFS. krvm_dwCalibration on an analog card that
//   is not armed or running calls the progress callback eleven times, with
//   "Calibrating demo card" at 0, 10, ... 90 % and "Calibration done" at
//   100 % (20 ms apart when paced); a callback answering true stops it with
//   KRVERR_ABORT. Digital cards refuse it (KRVERR_NOTSUPPORTED). The
//   calibration registers 51000 to 58999 take any value and read back what
//   was written (0 before); writing KRV_ADJ_SAVE keeps their values as the
//   card's EEPROM, writing KRV_ADJ_LOAD sets them back to those kept values
//   (0 for one never kept). The EEPROM lives as long as the card is open.
//
// THE DEMO SIGNAL (acquisition)
//   What a bench generator would feed each input: signals of a fixed
//   frequency in Hz and amplitude in volts, sampled at the card's clock
//   and quantised in the channel's input range, so a change of either
//   shows in the samples as on a real card. Sample n counts from 0 at the
//   start of a run; a recording holds the samples around its trigger (see
//   TRIGGER), so with a trigger that fires at once on a start that enables
//   it, recorded frame i is sample i. Analog channel c of a card with
//   resolution b bits, sample rate fs (KRV_SAMPLERATE, whole Hz) and input
//   range +-R mV (KRV_AMP0 + 100 * c; 1000 while never written):
//     D = 1024, 2048, 4096, 12288 for c % 4 = 0, 1, 2, 3
//     f = 80000000 / D                          Hz: 78125, 39062.5, 19531.25,
//                                               6510.41666... Hz (at 80 MHz a
//                                               period of D samples; the last
//                                               is locked to no decimal clock)
//     A = 100 * (8 - c % 4)                     mV: 800, 700, 600, 500 mV
//     P = D * fs / gcd(D * fs, 80000000)       samples per repetition
//     x = ((n mod P) * (80000000 / gcd(D * fs, 80000000)) mod P) / P
//                                               phase n * f / fs in periods,
//                                               0 <= x < 1, computed in
//                                               whole numbers
//     M = 2^(b-1) - 1                           full-scale code
//     sine (KRV_DEMOWAVEFORM = 1, default):  v = A * sin(2 * pi * x)
//                                            with pi = 3.14159265358979323846
//     rect (2):      v = x < 0.5 ? A : -A
//     triangle (4):  v = A * (x < 0.25 ? 4x : x < 0.75 ? 2 - 4x : 4x - 4)
//     sample = lround(v / R * M), held to -M - 1 .. M (a signal beyond the
//              range stays at the ends), all in double precision.
//   The offset registers do not move the signal. Samples are
//   little-endian signed integers of KRV_ZELMAINST_BYTESPERSAMPLE
//   bytes (1 for 8-bit cards, else 2), one frame per sample holding the
//   enabled channels in ascending order. Digital line c carries bit (c % 16)
//   of n; a frame packs the enabled lines in ascending order, line of lowest
//   number in bit 0 of the first byte.
//
// CHANNEL TRIGGER LEVELS
//   KRV_READTRGLVLCOUNT reads 2^(b-1) - 1 on analog input cards (0 on the
//   others): the levels KRV_TRIG_CH0_LEVEL0 + c and KRV_TRIG_CH0_LEVEL1 + c
//   step by one sample code of the card's resolution b, 2 * R / 2^b mV.
//
// TRIGGER (acquisition)
//   A recording samples from its start on. Its pretrigger (segment size, or
//   memory size in standard single mode, minus KRV_POSTTRIGGER: P frames)
//   is filled after P samples, whether the trigger is enabled or not
//   (DRVSTAT_CARD_PRETRIGGER; DRVCMD_CARD_WAITPREFULL ends); then the card
//   waits for its trigger. Once enabled (DRVCMD_CARD_ENABLETRIGGER, with
//   the start or later at sample E), the trigger of the first segment is
//   sample T0 = the first n >= max(P, E) that meets the condition below;
//   segment k's is the first n >= T(k-1) + segment size that meets it. The
//   recording's segment k holds samples T(k) - P ... T(k) - P + segment
//   size - 1 (single modes: T0 - P onwards), its stamp is T(k).
//   The condition: with KRV_TRIG_ORMASK 0 and analog input channels in
//   KRV_TRIG_CH_ORMASK0/1 whose KRV_TRIG_CH0_MODE + c (without the extra
//   bits) is KRV_TM_POS, KRV_TM_NEG, KRV_TM_BOTH, KRV_TM_HIGH or KRV_TM_LOW,
//   the earliest sample n where one such channel's signal, compared in
//   volts with its level L = KRV_TRIG_CH0_LEVEL0 + c (sample code s * 2^(b-1)
//   against L * (2^(b-1) - 1)), rises through it (s(n-1) below, s(n) at or
//   above), falls through it (s(n-1) above, s(n) at or below), does either,
//   is at or above it, or at or below it. A digital card, with both source
//   masks 0, triggers on its lines (line c shows bit c % 16 of n): at the
//   earliest n where the lines of KRV_TRIG_CH_ANDMASK0/1 all show the level
//   their KRV_TRIG_CH0_MODE + c asks (KRV_TM_HIGH 1, KRV_TM_LOW 0), or where
//   a line of KRV_TRIG_CH_ORMASK0/1 rises (KRV_TM_POS), falls (KRV_TM_NEG),
//   does either (KRV_TM_BOTH), is high (KRV_TM_HIGH) or low (KRV_TM_LOW),
//   bit (c % 16) of n against that of n - 1. Every other setup (software and
//   external sources, which no demo signal drives, other modes, the AND
//   masks of analog cards) fires at once: n = max(P, E). A level the signal
//   never meets leaves the card waiting for the trigger until it is
//   stopped. DRVCMD_CARD_FORCETRIGGER makes the next trigger that has not
//   fired come at once. Replays start their output when the trigger is
//   enabled.
//
// SYNCHRONISATION MODULE
//   Its group is the carrier and every demo card with the carrier's
//   "DemoSyncGroup" (not 0 or 4294967295), in index order:
//   KRV_SYNC_READ_SYNCCOUNT and KRV_SYNC_READ_CARDIDX0 + i list them. A
//   KRV_DRVCMD written to the module reaches every open member whose bit is
//   set in KRV_SYNC_ENABLEMASK (all when 0; the bits number the open members
//   in connector order) at the same instant; a member's
//   refusal makes the module answer KRVERR_LASTERROR, the member keeps its
//   own error.
//
// ERRORS
//   An error is stored only for a refusal: a value the card cannot take
//   (KRVERR_VALUE), a missing feature, a read-only register, a setup write
//   or start while running (KRVERR_RUNNING), a command in the wrong order
//   (KRVERR_SEQUENCE), an inconsistent setup at the start (KRVERR_SETUP and
//   the memory / segment codes), an overrun or underrun (KRVERR_FIFOHWOVERRUN,
//   reported once by the next wait). A refused value is not taken over.
//   Unknown registers read 0 and take any value. Time-outs (KRVERR_TIMEOUT)
//   and stops during a wait (KRVERR_ABORT) are results, not stored errors.
//   krvm_dwGetErrorInfo_i32 keeps the error unless called with three nulls.
//
// RUN MODEL
//   Standard modes record KRV_MEMSIZE samples into the card memory, then
//   report DRVSTAT_CARD_READY; streaming modes record KRV_SEGMENTSIZE *
//   KRV_LOOPS samples (endless with 0 loops). DMA moves recorded data into
//   the defined buffer while the reader gives space back through
//   KRV_DATA_AVAIL_CARD_LEN. With timestamps on, every segment (every
//   KRV_SEGMENTSIZE samples in multi and gate modes, one for single modes)
//   yields one stamp at its trigger sample (see TRIGGER): series 7 to 10
//   write 16 bytes (the sample clock count, then the extra word), others 8.
//   KRV_TSMODE_STARTRESET counts from 0 at each start, KRV_TSMODE_STANDARD
//   from the last KRV_TS_RESET. Cards with multi-purpose lines (series 5 to
//   10) offer KRV_TSXIOACQ_ENABLE: each stamp then carries the lines' states
//   at the trigger sample n (a line in KRVM_XMODE_ASYNCOUT its bit of
//   KRVM_XX_ASYNCIO, any other bit x of n), line x as bit x of the XIO word
//   w: in the extra word from bit 12 (w bits 0-3) and bit 32 (the rest) on
//   series 10 and family 0x75 of series 9, from bit 13 (bits 0-2) and bit 32
//   on the other 16-byte cards, in the top byte of the counter on 8-byte
//   cards.
//   Waiting commands wait at most KRV_TIMEOUT ms (0: until done or stopped);
//   several waits in one command word end as soon as one of them is done.
//   Replays move the buffer's data onto the card (standard modes: up to
//   KRV_MEMSIZE samples; streaming: through the on-board FIFO) and output it
//   at the sample rate. The test registers below count and hash it.
#pragma once

#include <cstdint>

#include "qvxe_krvm_regs.h"

// Test registers of the simulated library only (read with the 64-bit call).
constexpr uint32_t KRVSIM_REPLAY_BYTES = 990000;   // bytes the card took from the buffer in this run
constexpr uint32_t KRVSIM_REPLAY_HASH = 990001;    // 64-bit FNV-1a hash of those bytes, in order
constexpr uint32_t KRVSIM_OUTPUT_FRAMES = 990002;  // samples output so far in this run
constexpr uint32_t KRVSIM_RECORDED_FRAMES = 990003;  // samples recorded so far in this run
constexpr uint32_t KRVSIM_WAITERS = 990004;  // threads waiting in a command of this card now

// Write log of one card, for tests of the order and values of setup writes.
// Writing KRVSIM_WRITELOG (either call) with 1 empties the log and starts
// recording, with 0 stops it. While recording, every register write of the
// card (accepted or refused, KRV_DRVCMD included) is appended; the log
// register itself is not. Reading KRVSIM_WRITELOG with the 64-bit call gives
// the number of writes kept; krvm_dwGetParam_ptr on it copies them, oldest
// first, as KrvmSimWrite entries (as many as fit). At most
// KRVSIM_WRITELOG_CAPACITY writes are kept; later ones are dropped.
constexpr uint32_t KRVSIM_WRITELOG = 990005;
constexpr uint32_t KRVSIM_WRITELOG_CAPACITY = 65536;
struct KrvmSimWrite {
    uint32_t dwRegister;
    uint32_t dwBits;    // 32: krvm_dwSetParam_i32, 64: the 64-bit or double call
    uint32_t dwResult;  // what the call returned (0 accepted; KRV_DRVCMD: before any wait)
    uint32_t dwPad;
    int64_t llValue;    // as the card took it (a 32-bit value sign-extended)
};
static_assert(sizeof(KrvmSimWrite) == 24, "KrvmSimWrite layout");

// Pulse-generator information of a card with extended feature 0x8.
constexpr int64_t KRVSIM_PULSEGEN_CLOCK = 100000000;  // Hz
constexpr int64_t KRVSIM_PULSEGEN_LEN_MIN = 2;
constexpr int64_t KRVSIM_PULSEGEN_HIGH_MIN = 1;
constexpr int64_t KRVSIM_PULSEGEN_DELAY_MIN = 0;
constexpr int64_t KRVSIM_PULSEGEN_LOOPS_MIN = 0;
constexpr int64_t KRVSIM_PULSEGEN_MAX = 4294967295;  // every maximum
constexpr int64_t KRVSIM_PULSEGEN_STEP = 1;          // every step
constexpr int64_t KRVSIM_PULSEGEN_COUNT = 4;

// Defaults of the knobs above.
constexpr uint32_t KRVSIM_DEFAULT_BUILD = 24012;
constexpr uint32_t KRVSIM_FIRST_SERIAL = 100000;

#define KRVSIM_EXPORT extern "C" __attribute__((visibility("default")))

KRVSIM_EXPORT krvm_drv_handle krvm_hOpen(const char* pszDeviceName);
KRVSIM_EXPORT krvm_drv_handle krvm_hOpenInternal(const char* pszDeviceName, uint32_t dwFlags);
KRVSIM_EXPORT void krvm_vClose(krvm_drv_handle hDevice);
KRVSIM_EXPORT uint32_t krvm_dwSetParam_i32(krvm_drv_handle hDevice, uint32_t dwRegister,
                                           int32_t lValue);
KRVSIM_EXPORT uint32_t krvm_dwSetParam_i64(krvm_drv_handle hDevice, uint32_t dwRegister,
                                           int64_t llValue);
KRVSIM_EXPORT uint32_t krvm_dwSetParam_d64(krvm_drv_handle hDevice, uint32_t dwRegister,
                                           double dValue);
KRVSIM_EXPORT uint32_t krvm_dwGetParam_i32(krvm_drv_handle hDevice, uint32_t dwRegister,
                                           int32_t* plValue);
KRVSIM_EXPORT uint32_t krvm_dwGetParam_i64(krvm_drv_handle hDevice, uint32_t dwRegister,
                                           int64_t* pllValue);
KRVSIM_EXPORT uint32_t krvm_dwGetParam_d64(krvm_drv_handle hDevice, uint32_t dwRegister,
                                           double* pdValue);
KRVSIM_EXPORT uint32_t krvm_dwGetParam_ptr(krvm_drv_handle hDevice, uint32_t dwRegister,
                                           void* pvBuffer, uint64_t qwLen);
KRVSIM_EXPORT uint32_t krvm_dwDefTransfer_i64(krvm_drv_handle hDevice, uint32_t dwBufType,
                                              uint32_t dwDirection, uint32_t dwNotifySize,
                                              void* pvBuffer, uint64_t qwBoardOffset,
                                              uint64_t qwLength);
KRVSIM_EXPORT uint32_t krvm_dwInvalidateBuf(krvm_drv_handle hDevice, uint32_t dwBufType);
KRVSIM_EXPORT uint32_t krvm_dwGetErrorInfo_i32(krvm_drv_handle hDevice, uint32_t* pdwErrorReg,
                                               int32_t* plErrorValue, char* pszErrorText);
KRVSIM_EXPORT uint32_t krvm_dwCalibration(krvm_drv_handle hDevice, uint32_t dwAccess,
                                          uint32_t dwMode, int32_t* plArg1, int32_t* plArg2,
                                          krvm_calib_callback pfnProgress);
KRVSIM_EXPORT uint32_t krvm_dwGetContBuf_i64(krvm_drv_handle hDevice, uint32_t dwBufType,
                                             void** ppvBuffer, uint64_t* pqwLength);
KRVSIM_EXPORT uint32_t krvm_dwReadConfig(krvm_drv_handle hDevice, uint32_t dwArea,
                                         uint32_t dwLength, void* pvData, uint32_t dwFlags);
KRVSIM_EXPORT uint32_t krvm_dwWriteConfig(krvm_drv_handle hDevice, uint32_t dwArea,
                                          uint32_t dwLength, void* pvData, uint32_t dwFlags);

// Tests only, no driver function: the handle of the demo card that is open
// under pszDeviceName ("/dev/krvm<k>"), null when it is not open (or the name
// names no card). It opens nothing: a test that runs the engine in its own
// process reaches the card the engine holds, through the library instance
// the engine loaded (dlopen of "libkrvm_linux.so" with RTLD_NOLOAD, then
// dlsym), e.g. to read its write log. The handle stays the engine's: the
// test must not close it.
KRVSIM_EXPORT krvm_drv_handle krvm_sim_hFindOpen(const char* pszDeviceName);
