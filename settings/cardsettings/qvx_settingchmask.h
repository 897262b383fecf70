// SPDX-License-Identifier: GPL-3.0-or-later
// Enabled channels of one card, by kind, and the masks the card reported as
// really set after the last write (ST_QVXE_CHMASKSET). Bit n of word n/32
// stands for channel n of that kind. GUI thread only.
#pragma once

#include "settings/cardsettings/qvx_settingobject.h"

#include <QVector>

struct ST_QVXE_CHMASKSET;

class QVX_SettingChMask : public QVX_SettingObject
{
public:
    QVX_SettingChMask();
    uint32_t dwGetType() const override { return TYPE_CHMASK; }

    // Zeroes the four enabled masks; the set masks stay.
    void vClearMasks();

    // Set bit n; a channel beyond the mask changes nothing.
    void vEnableAIChannel(uint32_t n);
    void vEnableDIChannel(uint32_t n);
    void vEnableAOChannel(uint32_t n);
    void vEnableDOChannel(uint32_t n);
    // Clears bit n of the digital input mask (drops the inputs of a card
    // that is not a digital card).
    void vDisableDIChannel(uint32_t n);

    void vSetAIMask(uint32_t i, uint32_t w);
    void vSetDIMask(uint32_t i, uint32_t w);
    void vSetAOMask(uint32_t i, uint32_t w);
    void vSetDOMask(uint32_t i, uint32_t w);
    void vSetSetAIMask(uint32_t i, uint32_t w);
    void vSetSetDIMask(uint32_t i, uint32_t w);
    void vSetSetAOMask(uint32_t i, uint32_t w);
    void vSetSetDOMask(uint32_t i, uint32_t w);
    uint32_t dwGetAIMask(uint32_t i) const;
    uint32_t dwGetDIMask(uint32_t i) const;
    uint32_t dwGetAOMask(uint32_t i) const;
    uint32_t dwGetDOMask(uint32_t i) const;

    // Set bits over all words of the enabled mask.
    uint32_t dwGetNumAIEnabled() const;
    uint32_t dwGetNumDIEnabled() const;
    uint32_t dwGetNumAOEnabled() const;
    uint32_t dwGetNumDOEnabled() const;

    bool bIsAnyInputEnabled() const;
    bool bIsAnyOutputEnabled() const;

    // Copies every set mask word over its enabled word, so the panels show
    // what the card really enabled. True when no word differed.
    bool bTakeRequestedMasks();

    // Writes the twelve words in ST_QVXE_CHMASKSET order.
    void vGetSettings(ST_QVXE_CHMASKSET& stSet) const;

    QVector<uint32_t> adwAIMask;     // 1 word
    QVector<uint32_t> adwDIMask;     // 2 words
    QVector<uint32_t> adwAOMask;     // 1 word
    QVector<uint32_t> adwDOMask;     // 2 words
    QVector<uint32_t> adwSetAIMask;  // as the card set them after the last write
    QVector<uint32_t> adwSetDIMask;
    QVector<uint32_t> adwSetAOMask;
    QVector<uint32_t> adwSetDOMask;
};
