// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/cardsettings/qvx_settingpulsegenerator.h"

#include "qvxe_structs.h"

#include <QCoreApplication>

// Stores the limits and the setup of four pulse generators and supplies the choices for their
// table. Limits start at 0 and each generator starts with its default setup, disabled. A generator
// reaches the engine in two parts: vGetSettings copies its values, and dwGetEnableMask collects
// the enabled bits of all four. The text and value lists are matched by position, so they have to
// change together.
QVX_SettingPulseGenerator::QVX_SettingPulseGenerator()
    : qwClock(0), qwLenMin(0), qwLenMax(0), dwLenStep(0), qwHighMin(0), qwHighMax(0),
      dwHighStep(0), qwDelayMin(0), qwDelayMax(0), dwDelayStep(0), qwLoopsMin(0), qwLoopsMax(0),
      dwLoopsStep(0), aoGenerator(GENERATORS)
{
}

void QVX_SettingPulseGenerator::vGetSettings(uint32_t g, ST_QVXE_PULSEGENSET& stSet) const
{
    // For an invalid index the record keeps what the caller had in it.
    if (g >= GENERATORS)
        return;
    const Generator& o = aoGenerator.at(static_cast<int>(g));
    stSet.qwLen = o.qwLen;
    stSet.qwHigh = o.qwHigh;
    stSet.qwDelay = o.qwDelay;
    stSet.qwLoops = o.qwLoops;
    // The engine record carries the configuration word in dwTrigger and
    // hands it to the card's configuration register.
    stSet.dwTrigger = o.dwConfig;
    stSet.dwMux1 = o.dwMux1;
    stSet.dwMux2 = o.dwMux2;
    stSet.dwPulseMode = o.dwMode;
}

uint32_t QVX_SettingPulseGenerator::dwGetEnableMask(ST_QVXE_PULSEGENMASK& stMask) const
{
    uint32_t dwMask = 0;
    // Generators 0 and 2 enabled give 0x5.
    for (uint32_t g = 0; g < GENERATORS; ++g)
        if (aoGenerator.at(static_cast<int>(g)).bEnabled)
            dwMask |= 1u << g;
    stMask.dwMask = dwMask;
    return dwMask;
}

QStringList QVX_SettingPulseGenerator::oGetModeTexts()
{
    return {QCoreApplication::translate("QVX_SettingPulseGenerator", "Gated"),
            QCoreApplication::translate("QVX_SettingPulseGenerator", "Triggered"),
            QCoreApplication::translate("QVX_SettingPulseGenerator", "Singleshot")};
}

// Position i in oGetModeTexts stands for value i + 1. The default dwMode of 0 is therefore in
// neither list.
QList<uint32_t> QVX_SettingPulseGenerator::oGetModeValues() { return {1, 2, 3}; }

QStringList QVX_SettingPulseGenerator::oGetMuxTexts()
{
    return {QStringLiteral("Unused"), QStringLiteral("Run state"), QStringLiteral("Arm state")};
}

QList<uint32_t> QVX_SettingPulseGenerator::oGetMuxValues() { return {0, 1, 2}; }

QStringList QVX_SettingPulseGenerator::oGetTrigSourceTexts()
{
    // Position equals value in this full list: 0 to 2 are the fixed sources, 3 to 6 the
    // generators, 7 to 10 the XIO lines.
    QStringList lsTexts = {QStringLiteral("Unused"), QStringLiteral("Manual"),
                           QStringLiteral("Card trigger")};
    for (uint32_t g = 0; g < GENERATORS; ++g)
        lsTexts << QStringLiteral("Pulse Generator %1").arg(g);
    for (uint32_t g = 0; g < GENERATORS; ++g)
        lsTexts << QStringLiteral("XIO%1").arg(g);
    return lsTexts;
}

QStringList QVX_SettingPulseGenerator::oGetTrigSourceTexts(uint32_t g)
{
    QStringList lsTexts = oGetTrigSourceTexts();
    // For g 1, position 8 (XIO1) goes first, then position 4 (Pulse Generator 1). Positions no
    // longer equal values afterwards: Pulse Generator 2 moves to position 4 but keeps value 5.
    if (g < GENERATORS) {
        // Remove the XIO line first so the generator's index stays valid.
        lsTexts.removeAt(static_cast<int>(3 + GENERATORS + g));
        lsTexts.removeAt(static_cast<int>(3 + g));
    }
    return lsTexts;
}

QList<uint32_t> QVX_SettingPulseGenerator::oGetTrigSourceValues()
{
    QList<uint32_t> loValues;
    // The last value 10 is 3 + 2 * GENERATORS - 1 and has to follow the text list.
    for (uint32_t v = 0; v <= 10; ++v)
        loValues << v;
    return loValues;
}
