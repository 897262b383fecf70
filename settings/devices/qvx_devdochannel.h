// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/devices/qvx_devicechannel.h"

#include <QMap>

struct ST_QVXE_DOINFO;
struct ST_QVXE_DOSET;

// One digital output line of a card: its levels, output type, stop level
// and the channel whose data it replays (not owned). Levels in mV.
// GUI thread only.
class QVX_DevDOChannel : public QVX_DeviceChannel
{
public:
    // Output feature word bits.
    static constexpr uint32_t FEAT_DIFF = 0x4;
    static constexpr uint32_t FEAT_LEVELS = 0x8;
    static constexpr uint32_t FEAT_4 = 0x10;
    // Output flags.
    static constexpr uint32_t FLAG_SE = 0x2;
    static constexpr uint32_t FLAG_DIFF = 0x4;
    // The answer of dwSetEnabledAll without a card or groups.
    static constexpr uint32_t NONE = 0xFFFFFFFF;

    explicit QVX_DevDOChannel(int32_t lChID);

    uint32_t dwGetType() const override { return kTypeDevDO; }
    QVX_DeviceChannel* poToDeviceChannel() override { return this; }
    QVX_DevDOChannel* poToDevDOChannel() override { return this; }
    // " : D" and the channel index.
    QString sGetConnectorText() const override;

    // Keeps the record's seven values in order.
    void vSetInfo(const ST_QVXE_DOINFO& stInfo);
    void vGetSettings(ST_QVXE_DOSET& stSet) const;

    // Information value i (0-6); 0 outside. Value 5 is the feature word.
    int32_t lGetInfoValueAt(uint32_t i) const;
    uint32_t dwGetFeatures() const { return static_cast<uint32_t>(m_alInfo[5]); }
    void vSetFeatures(uint32_t dwFeatures) { m_alInfo[5] = static_cast<int32_t>(dwFeatures); }
    bool bIsDiffAvailable() const;
    bool bIsLevelAvailable() const;
    bool bIsOutputFeature4() const;
    // Feature 0x8 read as what it offers: a programmable stop level.
    bool bIsStopLevelAvailable() const { return bIsLevelAvailable(); }
    // The card's level limits in mV and its stop levels.
    int32_t lGetLowLevelMin() const { return m_alInfo[0]; }
    int32_t lGetLowLevelMax() const { return m_alInfo[1]; }
    int32_t lGetHighLevelMin() const { return m_alInfo[2]; }
    int32_t lGetHighLevelMax() const { return m_alInfo[3]; }
    int32_t lGetLevelStep() const { return m_alInfo[4]; }
    uint32_t dwGetAvailStopLevels() const { return static_cast<uint32_t>(m_alInfo[6]); }

    int32_t lGetLowLevel() const { return m_lLowLevel; }
    void vSetLowLevel(int32_t lLevel) { m_lLowLevel = lLevel; }
    int32_t lGetHighLevel() const { return m_lHighLevel; }
    void vSetHighLevel(int32_t lLevel) { m_lHighLevel = lLevel; }
    uint32_t dwGetOutputFlags() const { return m_dwOutputFlags; }
    void vSetOutputFlags(uint32_t dwFlags) { m_dwOutputFlags = dwFlags; }
    uint32_t dwGetStopLevel() const { return m_dwStopLevel; }
    void vSetStopLevel(uint32_t dwLevel) { m_dwStopLevel = dwLevel; }
    bool bHasGroupedLines() const { return m_bGroupedLines; }
    void vSetGroupedLines(bool bGrouped) { m_bGroupedLines = bGrouped; }
    // True sets 0x4 and clears 0x2; false the other way round.
    void vSetDiff(bool bOn);

    const QString& sGetAssignedChName() const { return m_sAssignedChName; }
    void vSetAssignedChName(const QString& sName) { m_sAssignedChName = sName; }
    QVX_Channel* poGetAssignedChannel() const { return m_poAssignedChannel; }
    void vSetAssignedChannel(QVX_Channel* poChannel) { m_poAssignedChannel = poChannel; }
    // Related channels of the assigned channel; null without one.
    QVX_FileDIChannel* poGetAssignedFileDIChannel() const;
    QVX_DevDIChannel* poGetAssignedDevDIChannel() const;

    // The other line of the pair (index - 1 when odd, + 1 when even) of the
    // same card; null without card or beyond the card's outputs.
    QVX_DevDOChannel* poGetPairedChannel() const;
    // Switches every output of the card; returns the card's index in the
    // in-use list (unchanged for type bit 0x40 or a card without outputs),
    // NONE without groups or card.
    uint32_t dwSetEnabledAll(bool bOn);

    QString sGetLowLevelText() const;
    QString sGetHighLevelText() const;
    QString sGetOutputTypeText() const;
    QString sGetStopLevelText() const;                 // "-" when unknown
    QString sGetStopLevelName(uint32_t dwCode) const;  // empty when unknown

private:
    int32_t m_alInfo[7] = {0, 0, 0, 0, 0, 0, 0};
    int32_t m_lLowLevel = 0;
    int32_t m_lHighLevel = 0;
    uint32_t m_dwOutputFlags = 0;
    uint32_t m_dwStopLevel;
    QString m_sAssignedChName;
    QVX_Channel* m_poAssignedChannel = nullptr;
    QMap<uint32_t, QString> m_oStopLevelNames;
    bool m_bGroupedLines = false;
};
