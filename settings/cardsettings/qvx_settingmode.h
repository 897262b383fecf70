// SPDX-License-Identifier: GPL-3.0-or-later
// Acquisition and replay mode: what the cards offer (mode information) and
// what is chosen (mode setup, ST_QVXE_MODESET). Mode values are the driver's
// one-bit hardware modes (KRV_REC_... and KRV_REP_...). GUI thread only.
#pragma once

#include "settings/cardsettings/qvx_settingobject.h"

#include <QString>
#include <QVector>

struct ST_QVXE_MODESET;

class QVX_SettingMode : public QVX_SettingObject
{
public:
    QVX_SettingMode();
    uint32_t dwGetType() const override { return TYPE_MODE; }

    // Clears the setup part: mode, ABA divider, clock master, setup flags and
    // the trigger master masks.
    void vResetSetup();

    // Words 0-8 of the info masks and of the setup trigger master masks.
    void vSetInfoClkMasterMask(uint32_t i, uint32_t w);
    void vSetInfoTrigMasterMask(uint32_t i, uint32_t w);
    uint32_t dwGetClkMasterMask(uint32_t i) const;
    void vSetTrigMasterMask(uint32_t i, uint32_t w);
    uint32_t dwGetSetupTrigMasterMask(uint32_t i) const;

    // OR trigger synchronisation available (QVXE_MODEFLAG_ORTRIGSYNC).
    bool bIsModeFlag0() const;
    // Both QVXE_CMD_ENABLETRIG and QVXE_CMD_DISABLETRIG available.
    bool bCanEnableDisableTrigger() const;
    // An ABA mode (KRV_REC_STD_ABA or KRV_REC_FIFO_ABA) offered.
    bool bIsAbaAvailable() const;

    // External amplifier connected: sets or clears 0x4 in the setup flags when
    // the card offers 0x4, else 0x8 when it offers 0x8, else nothing.
    void vSetAmplifier(bool bOn);
    // 8-bit sample mode (0x10), only when the card offers it.
    void vSet8BitMode(bool bOn);

    // The selected mode streams (FIFO modes, and 0x2000000).
    bool bIsFifoMode() const;
    bool bIsNotFifoMode() const;
    // The selected mode records or replays segments (multi, gate, ABA,
    // average and single-restart modes).
    bool bIsSegmentedMode() const;
    // The selected mode divides each segment between pretrigger and post
    // trigger (multi, ABA, average and boxcar modes, standard and FIFO).
    bool bSharesSegmentPrePost() const;

    // Writes the thirteen words of the mode setup.
    void vGetSettings(ST_QVXE_MODESET& stSet) const;

    // The driver's name of one hardware mode value ("KRV_REC_STD_SINGLE"),
    // empty for a value without a name.
    static QString sGetModeName(uint32_t dwMode);

    // Mode information.
    uint32_t dwAvailModes;     // bit set of the hardware modes offered
    uint32_t dwMinABADivider;
    uint32_t dwMaxABADivider;
    uint32_t dwABADividerStep;
    uint32_t dwFlags;          // QVXE_MODEFLAG_..., 0x4/0x8 amplifier, 0x10 8-bit mode
    uint32_t dwAvailCommands;  // QVXE_CMD_... bits the cards accept
    uint32_t dwModeInfo3;      // the info word after dwAvailCommands, carried only
    QVector<uint32_t> adwClkMasterMask;   // 9 words: cards that may be clock master
    QVector<uint32_t> adwTrigMasterMask;  // 9 words: cards that may be trigger master
    // Mode setup.
    uint32_t dwMode;
    uint32_t dwABADivider;
    uint32_t dwClkMaster;
    uint32_t dwSetupFlags;     // 0x1/0x2 trigger sync, 0x4/0x8 amplifier, 0x10 8-bit
    // The record modes that may store 8-bit samples (the cards report no such
    // mask): Standard and FIFO Single and Multi, whose pages offer the switch.
    uint32_t dw8BitModeMask = 0x1 | 0x2 | 0x10 | 0x20;
    QVector<uint32_t> adwSetTrigMasterMask;  // 9 words
};
