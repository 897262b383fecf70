// SPDX-License-Identifier: GPL-3.0-or-later
// Trigger engine of one card: what it can do (trigger information), what is
// chosen (ST_QVXE_TRIGSET), the state behind the trigger page's three
// styles, and the tables that turn trigger mode values into the names of the
// trigger tables and back. GUI thread only.
//
// Index ranges: i a trigger source 0-20 (the engine's numbering of the
// external sources), r a routing entry 0-9 (one per chassis trigger line),
// k a channel-mask word 0-1, n a channel number 0-63. Beyond them tests
// answer false, lists are empty and setters do nothing.
#pragma once

#include "settings/cardsettings/qvx_settingobject.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

struct ST_QVXE_TRIGSET;

class QVX_SettingTrigger : public QVX_SettingObject
{
public:
    static constexpr uint32_t SOURCES = 21;
    static constexpr uint32_t ROUTINGS = 10;
    // Trigger page styles.
    static constexpr uint32_t STYLE_SOFTWARE = 1000;  // software trigger only
    static constexpr uint32_t STYLE_SINGLE = 1001;    // one source ("Single" masks)
    static constexpr uint32_t STYLE_SELECT = 1002;    // free OR/AND selection ("Select" masks)

    // bDigitalCard is accepted for the callers' sake and not used.
    explicit QVX_SettingTrigger(bool bDigitalCard = false);
    uint32_t dwGetType() const override { return TYPE_TRIGGER; }

    // Plain accessors.
    void vSetChAvailOrMask(uint32_t k, uint32_t w);
    void vSetChAvailAndMask(uint32_t k, uint32_t w);
    uint32_t dwGetChAvailAndMask(uint32_t k) const;
    void vSetSrcOutModes(uint32_t i, uint32_t w);
    void vSetChOrMask(uint32_t k, uint32_t w);
    void vSetChAndMask(uint32_t k, uint32_t w);
    uint32_t dwGetChOrMask(uint32_t k) const;
    uint32_t dwGetChAndMask(uint32_t k) const;
    void vSetExtMode(uint32_t i, uint32_t v);
    uint32_t dwGetExtMode(uint32_t i) const;
    void vSetExtLevel0(uint32_t i, int32_t v);
    void vSetExtLevel1(uint32_t i, int32_t v);
    int32_t lGetExtLevel0(uint32_t i) const;
    int32_t lGetExtLevel1(uint32_t i) const;
    void vSetExtValue(uint32_t i, uint32_t v);
    uint32_t dwGetExtValue(uint32_t i) const;
    void vSetRouting(uint32_t r, uint32_t w);

    // Channel trigger bits; nothing for a channel beyond the two words.
    void vAddChToOrMask(uint32_t n);
    void vAddChToAndMask(uint32_t n);
    void vRemoveChFromOrMask(uint32_t n);
    void vRemoveChFromAndMask(uint32_t n);
    // Bit n mod 64 of the pattern and edge enable masks (digital lines).
    void vSetPatternEnableBit(uint32_t n);
    void vClearPatternEnableBit(uint32_t n);
    void vSetEdgeEnableBit(uint32_t n);
    void vClearEdgeEnableBit(uint32_t n);
    void vClearPatternEnableBits(uint64_t qwMask);
    void vClearEdgeEnableBits(uint64_t qwMask);
    // Bit n mod 64 of the pattern level mask (set: the line must be high).
    void vSetLevelBit(uint32_t n);
    void vClearLevelBit(uint32_t n);
    // dwTrigOR, dwTrigAND and both channel masks to 0.
    void vClearChMasks();

    // Switches the trigger page style, keeping each style's own masks.
    void vSetTrigStyle(uint32_t dwStyle);
    // Switches the OR (AND) group of style 1002 on or off; off parks its
    // masks in the Select masks, on brings them back.
    void vSetOrEnabled(bool bOn);
    void vSetAndEnabled(bool bOn);

    // Mask tests by style (dwBits a source mask, n a channel number).
    bool bIsInOrMask(uint32_t dwBits) const;
    bool bIsInAndMask(uint32_t dwBits) const;
    bool bIsChInOrMask(uint32_t n) const;
    bool bIsChInAndMask(uint32_t n) const;
    bool bIsSourceSelected(uint32_t dwBits) const;
    bool bIsChTriggerSource(uint32_t n) const;

    // Capability bits of source i (adwSrcInfo).
    bool bSrcInfoBit0(uint32_t i) const;         // 0x1 termination selectable
    bool bSrcCanTrigOut(uint32_t i) const;       // 0x2
    bool bSrcInfoBit5(uint32_t i) const;         // 0x20
    bool bSrcInfoBit6(uint32_t i) const;         // 0x40 coupling selectable
    bool bSrcInfoBit7(uint32_t i) const;         // 0x80 levels settable
    bool bSrcCanRunstate(uint32_t i) const;      // 0x100
    bool bSrcCanArmstate(uint32_t i) const;      // 0x200
    bool bSrcCanOverrange(uint32_t i) const;     // 0x400
    bool bSrcCanDirectTrig(uint32_t i) const;    // 0x800
    bool bSrcCanDirectTrigLR(uint32_t i) const;  // 0x1000
    bool bSrcInfoBit13(uint32_t i) const;        // 0x2000
    bool bSrcCanRefClock(uint32_t i) const;      // 0x4000
    bool bSrcIsExtLine(uint32_t i) const;        // 0x8000 one of the trigger lines
    bool bSrcInfoBit16(uint32_t i) const;        // 0x10000 threshold settable
    bool bSrcCanOutputMarker(uint32_t i) const;  // 0x20000
    bool bSrcCanSystemClock(uint32_t i) const;   // 0x40000
    bool bSrcInfoBit19(uint32_t i) const;        // 0x80000
    bool bSrcCanClockOut(uint32_t i) const;      // 0x100000
    bool bSrcInfoBit21(uint32_t i) const;        // 0x200000
    bool bSrcCanStaticHigh(uint32_t i) const;    // 0x400000
    bool bSrcCanStaticLow(uint32_t i) const;     // 0x800000
    bool bSrcCanSyncArmstate(uint32_t i) const;  // 0x1000000
    bool bSrcInfoBit25(uint32_t i) const;        // 0x2000000
    bool bSrcInfoBit28(uint32_t i) const;        // 0x10000000
    bool bSrcInfoBit29(uint32_t i) const;        // 0x20000000
    bool bSrcIsXio(uint32_t i) const;            // 0x40000000 a multi-purpose XIO line
    // Any of the low 28 capability bits set.
    bool bSrcHasOutModes(uint32_t i) const;

    // Mode bits of source i (adwSrcOutModes).
    void vSetSrcMode0(uint32_t i, bool bOn);          // 0x1 termination on
    void vSetSrcTrigOut(uint32_t i, bool bOn);        // 0x2
    void vSetSrcMode6(uint32_t i, bool bOn);          // 0x40 AC coupling
    void vSetSrcRunstate(uint32_t i, bool bOn);       // 0x100
    void vSetSrcArmstate(uint32_t i, bool bOn);       // 0x200
    void vSetSrcOverrange(uint32_t i, bool bOn);      // 0x400
    void vSetSrcDirectTrig(uint32_t i, bool bOn);     // 0x800
    void vSetSrcDirectTrigLR(uint32_t i, bool bOn);   // 0x1000
    void vSetSrcRefClock(uint32_t i, bool bOn);       // 0x4000
    void vSetSrcOutputMarker(uint32_t i, bool bOn);   // 0x20000
    void vSetSrcSystemClock(uint32_t i, bool bOn);    // 0x40000
    void vSetSrcClock(uint32_t i, bool bOn);          // 0x100000
    void vSetSrcStaticHigh(uint32_t i, bool bOn);     // 0x400000
    void vSetSrcStaticLow(uint32_t i, bool bOn);      // 0x800000
    void vSetSrcSyncArmstate(uint32_t i, bool bOn);   // 0x1000000
    bool bIsSrcMode0(uint32_t i) const;
    bool bIsSrcMode6(uint32_t i) const;
    bool bIsSrcTrigOut(uint32_t i) const;
    bool bIsSrcRunstate(uint32_t i) const;
    bool bIsSrcArmstate(uint32_t i) const;
    bool bIsSrcOverrange(uint32_t i) const;
    bool bIsSrcDirectTrig(uint32_t i) const;
    bool bIsSrcDirectTrigLR(uint32_t i) const;
    bool bIsSrcRefClock(uint32_t i) const;
    bool bIsSrcOutputMarker(uint32_t i) const;
    bool bIsSrcSystemClock(uint32_t i) const;
    bool bIsSrcClock(uint32_t i) const;
    bool bIsSrcStaticHigh(uint32_t i) const;
    bool bIsSrcStaticLow(uint32_t i) const;
    bool bIsSrcSyncArmstate(uint32_t i) const;
    // Every mode bit except termination (0x1) and coupling (0x40).
    void vSetAllSrcOutModes(uint32_t i, bool bOn);

    // Routing entry r flags (adwRouting) and capabilities (adwRoutingInfo).
    void vSetRoutingArmstate(uint32_t r, bool bOn);      // 0x8
    void vSetRoutingRunstate(uint32_t r, bool bOn);      // 0x4
    void vSetRoutingFlag(uint32_t r, bool bOn);          // 0x10 trigger
    void vSetRoutingRefClock(uint32_t r, bool bOn);      // 0x20
    void vSetRoutingOutputMarker(uint32_t r, bool bOn);  // 0x40
    bool bIsRoutingArmstate(uint32_t r) const;
    bool bIsRoutingRunstate(uint32_t r) const;
    bool bIsRoutingTrigger(uint32_t r) const;
    bool bIsRoutingRefClock(uint32_t r) const;
    bool bIsRoutingOutputMarker(uint32_t r) const;
    bool bRoutingCanTrigger(uint32_t r) const;
    bool bRoutingCanRunstate(uint32_t r) const;
    bool bRoutingCanArmstate(uint32_t r) const;
    bool bRoutingCanRefClock(uint32_t r) const;
    bool bRoutingCanOutputMarker(uint32_t r) const;

    // Source i is in one of the four pulse-width modes.
    bool bIsExtModePulseWidth(uint32_t i) const;
    bool bIsPatternModeSet() const;
    bool bIsNotShortPattern() const;
    // Long and short pattern modes take a pulse width; pattern and long
    // pattern modes take line edges.
    bool bPatternUsesPulseWidth() const { return bIsPatternModeSet(); }
    bool bPatternUsesEdges() const { return bIsNotShortPattern(); }

    // Texts.
    // Names of the modes source i offers, in the mode table's order.
    QStringList oGetExtModeTexts(uint32_t i) const;
    QStringList oGetPatternModeTexts() const;
    // Name of source i's mode; " " for i >= 21, empty for an unnamed value.
    QString sGetExtModeText(uint32_t i) const;
    QString sGetPatternModeText() const;
    // Sets source i's mode by name; an unknown name joins the table with
    // value 0 (and gives mode 0).
    void vSetExtModeByText(uint32_t i, const QString& sText);
    // Sets the pattern mode by name, 0 for an unknown name.
    void vSetPatternModeByText(const QString& sText);
    QStringList oGetSrcTermTexts(uint32_t i) const;
    QString sGetSrcTermText(uint32_t i) const;
    QString sGetSrcCouplingText(uint32_t i) const;
    QStringList oGetMultiPurposeModeTexts(uint32_t i) const;
    QStringList oGetRoutingModeTexts(uint32_t r) const;

    // Writes words 0-126 of the trigger setup; the pad word stays.
    void vGetSettings(ST_QVXE_TRIGSET& stSet) const;

    // Trigger information.
    uint32_t dwAvailOrMask;       // KRV_TMASK_... sources that may be OR-ed
    uint32_t dwAvailAndMask;
    uint32_t dwPulseWidthMin;
    uint64_t qwPulseWidthMax;
    uint64_t qwTrigDelayMax;
    uint32_t dwTrigDelayStep;
    uint64_t qwTrigHoldoffMax;
    uint64_t qwTrigHoldoffStep;
    QVector<uint32_t> adwSrcInfo;      // 21: capability word per source
    QVector<uint32_t> adwSrcModes;     // 21: modes offered at all (OR-able | AND-able)
    QVector<uint32_t> adwSrcModesOr;   // 21
    QVector<uint32_t> adwSrcModesAnd;  // 21
    QVector<uint32_t> adwChAvailOr;    // 2
    QVector<uint32_t> adwChAvailAnd;   // 2
    QVector<uint32_t> adwRoutingInfo;  // 10
    // Chassis lines the card can route: bits 0-12 star trigger lines, 16-23
    // bus lines; bits 20-27 bus lines 0-7, 28 star trigger, 29 DSTARB as
    // routing choices.
    uint32_t dwRoutingCaps = 0;
    // Trigger setup.
    uint32_t dwTrigOR;
    uint32_t dwTrigAND;
    uint64_t qwPulseWidth;
    uint64_t qwTrigDelay;
    uint64_t qwTrigHoldoff;
    uint64_t qwPatternEnableMask;  // digital lines whose level takes part in the pattern
    uint64_t qwEdgeEnableMask;     // digital lines whose edge takes part
    uint64_t qwPatternLevelMask = 0;  // level each pattern line must have (bit set: high)
    QVector<uint32_t> adwSrcOutModes;  // 21: mode bits per source
    QVector<uint32_t> adwChTrigOR;     // 2
    QVector<uint32_t> adwChTrigAND;    // 2
    QVector<uint32_t> adwExtMode;      // 21: trigger mode per source, 1 after construction
    QVector<int32_t> alTrigLevel0;     // 21
    QVector<int32_t> alTrigLevel1;     // 21
    QVector<int32_t> alLevelMax;       // 21, information
    QVector<int32_t> alLevelMin;       // 21, information
    QVector<int32_t> alLevelStep;      // 21, information
    QVector<uint32_t> adwExtValue;     // 21: threshold per source, mV
    QVector<int32_t> alThresholdMin;   // 21, information
    QVector<int32_t> alThresholdMax;   // 21, information
    QVector<int32_t> alThresholdStep;  // 21, information
    QVector<uint32_t> adwSrcTermination;  // 21, information: ohms
    QVector<uint32_t> adwRouting;      // 10
    // Trigger page state (stored by the setup file only).
    bool bOrEnabled;
    bool bAndEnabled;
    bool bAutoTrigEnabled;
    uint32_t dwTrigStyle;
    uint32_t dwSelectTrigOR;
    uint32_t dwSelectTrigAND;
    uint32_t dwSingleTrigOR;
    uint32_t dwSingleTrigAND;
    uint32_t dwAutoTrigTimeout;
    uint32_t dwPatternMode;        // 0 pattern, 1 long pattern, 2 short pattern
    QVector<uint32_t> adwSelectChTrigOR;   // 2
    QVector<uint32_t> adwSelectChTrigAND;  // 2
    QVector<uint32_t> adwSingleChTrigOR;   // 2
    QVector<uint32_t> adwSingleChTrigAND;  // 2
    QMap<QString, uint32_t> oExtModeNames;      // name -> trigger mode value
    QMap<QString, uint32_t> oPatternModeNames;  // name -> pattern mode

private:
    bool bSrcInfo(uint32_t i, uint32_t dwBit) const;
    bool bSrcMode(uint32_t i, uint32_t dwBit) const;
    void vSetSrcModeBit(uint32_t i, uint32_t dwBit, bool bOn);
    bool bRouting(uint32_t r, uint32_t dwBit) const;
    bool bRoutingInfo(uint32_t r, uint32_t dwBit) const;
    void vSetRoutingBit(uint32_t r, uint32_t dwBit, bool bOn);
    QString sOhmText(uint32_t i) const;
};
