// SPDX-License-Identifier: GPL-3.0-or-later
// Sampling clock of one card: what its clock inputs can do (clock
// information) and what is chosen (ST_QVXE_CLKSET), with the sample rate in
// effect. Rates and clocks in Hz, periods in microseconds. GUI thread only.
#pragma once

#include "settings/cardsettings/qvx_settingobject.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct ST_QVXE_CLKSET;

class QVX_SettingClk : public QVX_SettingObject
{
public:
    QVX_SettingClk();
    uint32_t dwGetType() const override { return TYPE_CLOCK; }

    // The external ranges and dividers the card offers.
    void vClearLists();
    void vAddExtRange(uint32_t w);
    void vAddDivider(uint32_t w);
    uint32_t dwGetExtRange(uint32_t k) const;
    uint32_t dwGetDivider(uint32_t k) const;
    // With QVXE_CLKFLAG_DIVCONT the first three dividers are minimum, maximum
    // and step.
    uint32_t dwGetDivider0() const;
    uint32_t dwGetDivider1() const;
    uint32_t dwGetDivider2() const;

    // Setup flags 0x1 termination, 0x2 clock output, 0x20 a clock-panel switch.
    void vSetClkTermination(bool bOn);
    void vSetClkOut(bool bOn);
    void vSetClkGenFlag5(bool bOn);
    bool bIsClkGenFlag0() const;
    bool bIsClkOut() const;
    bool bIsClkGenFlag5() const;

    // Capability bits of clock input i (0 or 1); false for another input.
    bool bClkFlag0(uint32_t i) const;   // 0x1 termination selectable
    bool bClkFlag2(uint32_t i) const;   // 0x4 divider from the list
    bool bClkFlag3(uint32_t i) const;   // 0x8 divider from a min/max/step range
    bool bClkFlag4(uint32_t i) const;   // 0x10
    bool bClkFlag5(uint32_t i) const;   // 0x20
    bool bClkFlag6(uint32_t i) const;   // 0x40
    bool bClkFlag7(uint32_t i) const;   // 0x80 threshold settable
    bool bClkFlag8(uint32_t i) const;   // 0x100 delay settable
    bool bClkFlag9(uint32_t i) const;   // 0x200 edge selectable
    bool bClkFlag13(uint32_t i) const;  // 0x2000 clock output shares a multi-purpose line
    bool bClkFlag15(uint32_t i) const;  // 0x8000
    bool bClkFlag16(uint32_t i) const;  // 0x10000 the panel offers the delay value
    bool bClkFlag17(uint32_t i) const;  // 0x20000 the panel offers the edge choice
    // 0x2 (clock output possible) when set, else the value of 0x10.
    bool bClkFlag1or4(uint32_t i) const;
    // QVXE_CLKFLAG_DIVNONE clear.
    bool bHasDivider(uint32_t i) const;

    // dEffSampleRate := qwSampleRate / dwDivider (whole Hz), 0 for divider 0.
    // Called whenever the setup is read from the engine.
    void vUpdateEffSampleRate();
    // The rate in effect: the rate set by the engine on the master-clock
    // card, else the effective rate. 0 when no rate is known.
    double dGetSampleRate() const;
    // 1e6 / dGetSampleRate in us; 0 for a rate of 0.
    double dGetSamplePeriod() const;
    // "1 kHz", "1.5 MHz": the rate with a prefix and automatic decimals.
    QString sGetSampleRateText() const;
    // "1.000 ms": the period with a prefix and three decimals.
    QString sGetSamplePeriodText() const;
    // The termination choice of input i: [termination in ohms, "Hi-Z"] when
    // termination is selectable, else [" --- "].
    QStringList sGetTermText(uint32_t i) const;

    // Writes clock mode, flags, both rates, external clock, reference clock,
    // divider, threshold, delay and edge; the two words the engine writes back
    // (dwReserved, dwReadBack) and the pad are left as they are.
    void vGetSettings(ST_QVXE_CLKSET& stSet) const;

    // Clock information.
    bool bFirstFlag;             // carried for the clock panel
    uint32_t dwAvailClockModes;  // KRV_CM_... bits; 0x400 a further external mode
    QVector<uint32_t> adwClkFlags;  // 2 words: capabilities of clock inputs 0 and 1
    uint32_t dwMinIntClock;
    uint64_t qwMaxIntClock;
    uint32_t dwMinExtClock;
    uint32_t dwMinExtClock2;     // lower limit instead of dwMinExtClock for mode 0x400
    uint64_t qwMaxExtClock;
    uint64_t qwMaxExtClockCopy;  // filled with the same info value
    uint64_t qwAbsMaxClock;
    uint32_t dwMinRefClock;
    uint32_t dwMaxRefClock;
    uint32_t Quartz1;
    uint32_t Quartz2;
    QVector<uint32_t> adwExtRanges;     // at most 5 from the clock info
    QVector<uint32_t> adwClockDividers; // at most 20 from the clock info
    int32_t lMinThreshold;
    int32_t lMaxThreshold;
    int32_t lThresholdStep;      // 1 after construction
    int32_t lMinDelay;
    int32_t lMaxDelay;
    int32_t lDelayStep;          // 1 after construction
    uint32_t dwAvailEdges;
    QVector<uint32_t> adwTermination;  // 2 words: ohms of clock inputs 0 and 1
    // Clock setup.
    uint32_t dwClockMode;        // one bit of dwAvailClockModes
    uint32_t dwClkSetupFlags;    // 0x1 termination, 0x2 clock output, 0x20 panel switch
    uint64_t qwSampleRate;       // the rate asked for; the engine programs the card from it
    uint64_t qwSetSampleRate;    // written back by the engine: the rate in effect
    uint64_t qwExternalClock;
    uint32_t dwExtRefClock;
    uint32_t dwDivider;          // 1 after construction
    double dEffSampleRate;       // 1000.0 after construction; see vUpdateEffSampleRate
    uint32_t dwReserved;         // written back by the engine: oversampling factor
    uint32_t dwReadBack;         // written back by the engine: external clock rate
    int32_t lThreshold;
    int32_t lDelay;
    uint32_t dwEdge;             // 1 falling, 2 rising, 4 both edges
    bool bMaster;                // this card is the master-clock card
    // On: the writer sends qwSampleRate; off: dEffSampleRate, cut to whole Hz.
    bool bSetRateSelected = false;
    bool bSpecialClock = false;  // bit 0x1000 of the clock flags the engine returned
    // Frequency of the clock output (Hz) where the card reports one; 0: none known.
    uint32_t dwOutputFrequency = 0;
};
