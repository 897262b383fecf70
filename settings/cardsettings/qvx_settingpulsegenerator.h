// SPDX-License-Identifier: GPL-3.0-or-later
// The four pulse generators of one card: their limits (pulse-generator
// information), the setup of each generator (ST_QVXE_PULSEGENSET) with the
// enable mask (ST_QVXE_PULSEGENMASK), and the value lists and texts of the
// pulse-generator table. Times in ticks of the generator clock. GUI thread
// only.
#pragma once

#include "settings/cardsettings/qvx_settingobject.h"

#include <QList>
#include <QStringList>
#include <QVector>

struct ST_QVXE_PULSEGENSET;
struct ST_QVXE_PULSEGENMASK;

class QVX_SettingPulseGenerator : public QVX_SettingObject
{
public:
    static constexpr uint32_t GENERATORS = 4;

    // Setup of one generator.
    struct Generator
    {
        bool bEnabled = false;  // its bit of the enable mask
        uint32_t dwMode = 0;    // 1 gated, 2 triggered, 3 single shot
        uint64_t qwLen = 0;     // period length
        uint64_t qwHigh = 0;
        uint64_t qwDelay = 0;
        uint64_t qwLoops = 0;   // 0 infinite
        uint32_t dwMux1 = 0;    // 0 unused, 1 run state, 2 arm state
        uint32_t dwMux2 = 0;    // trigger source, oGetTrigSourceTexts order
        uint32_t dwConfig = 0;  // 0x1 invert Mux1, 0x2 invert Mux2, 0x4 invert output, 0x8 start high
    };

    QVX_SettingPulseGenerator();
    uint32_t dwGetType() const override { return TYPE_PULSEGENERATOR; }

    // Writes generator g (0-3); nothing for another g.
    void vGetSettings(uint32_t g, ST_QVXE_PULSEGENSET& stSet) const;
    // Writes the mask of the enabled generators (bit g) into stMask and
    // returns it.
    uint32_t dwGetEnableMask(ST_QVXE_PULSEGENMASK& stMask) const;

    static QStringList oGetModeTexts();
    static QList<uint32_t> oGetModeValues();
    static QStringList oGetMuxTexts();
    static QList<uint32_t> oGetMuxValues();
    // The eleven trigger source texts in value order.
    static QStringList oGetTrigSourceTexts();
    // The same without generator g's own output and XIO line (nine entries
    // for g 0-3, all eleven otherwise). The values stay those of the full list.
    static QStringList oGetTrigSourceTexts(uint32_t g);
    static QList<uint32_t> oGetTrigSourceValues();

    // Information.
    uint64_t qwClock;  // Hz
    uint64_t qwLenMin;
    uint64_t qwLenMax;
    uint32_t dwLenStep;
    uint64_t qwHighMin;
    uint64_t qwHighMax;
    uint32_t dwHighStep;
    uint64_t qwDelayMin;
    uint64_t qwDelayMax;
    uint32_t dwDelayStep;
    uint64_t qwLoopsMin;
    uint64_t qwLoopsMax;
    uint32_t dwLoopsStep;
    // Setup of generators 0 to 3.
    QVector<Generator> aoGenerator;
};
