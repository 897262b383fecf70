// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/qvx_devicechannel.h"

#include <QMap>
#include <QVector>

struct ST_QVXE_AOINFO;
struct ST_QVXE_AOSET;

// One analog output of a card (a generator channel): the card's
// capabilities for it next to the user's choices, and the channel whose
// data it replays. It has no file channel, no unit scaling and no linked
// copy. Levels and ranges in mV, filter frequencies in Hz. The assigned
// channel is not owned. GUI thread only.
class QVX_DevAOChannel : public QVX_DeviceChannel
{
public:
    static constexpr uint32_t FILTERS = 5;
    // Output feature 0x200: the output has no paired neighbour.
    static constexpr uint32_t FEAT_NOPAIR = 0x200;

    explicit QVX_DevAOChannel(int32_t lChID);

    uint32_t dwGetType() const override { return kTypeDevAO; }
    QVX_DeviceChannel* poToDeviceChannel() override { return this; }
    QVX_DevAOChannel* poToDevAOChannel() override { return this; }
    // " : CH" numbered across a LAN instrument's cards, else " : Ch".
    QString sGetConnectorText() const override;

    // Takes the filters, the values from byte 24 on and the enable kind.
    void vSetInfo(const ST_QVXE_AOINFO& stInfo);
    void vGetSettings(ST_QVXE_AOSET& stSet) const;

    uint32_t dwGetFilterCount() const { return m_dwFilterCount; }
    const QVector<uint32_t>& oGetFilterFrequencies() const { return m_adwFilters; }
    void vSetFilterFrequencies(const QVector<uint32_t>& adwFilters);
    int32_t lGetInfoValue() const { return m_lInfoValue; }
    int32_t lGetMaxAmplitude() const { return m_lMaxAmplitude; }
    // Further value i (0-6) of the record from byte 32; 0 outside.
    int32_t lGetInfoValueAt(uint32_t i) const;
    // Bits of the output's converter (the information's second card word).
    uint32_t dwGetResolution() const { return static_cast<uint32_t>(m_alInfo[4]); }
    uint32_t dwGetFeatures() const { return static_cast<uint32_t>(m_alInfo[5]); }
    void vSetFeatures(uint32_t dwFeatures) { m_alInfo[5] = static_cast<int32_t>(dwFeatures); }
    int32_t lGetEnableKind() const { return m_lEnableKind; }
    // The card's limits for this output, in mV, and what it offers.
    int32_t lGetAmplitudeMin() const { return m_lInfoValue; }
    int32_t lGetAmplitudeMax() const { return m_lMaxAmplitude; }
    int32_t lGetAmplitudeStep() const { return m_alInfo[0]; }
    int32_t lGetOffsetMin() const { return m_alInfo[1]; }
    int32_t lGetOffsetMax() const { return m_alInfo[2]; }
    int32_t lGetOffsetStep() const { return m_alInfo[3]; }
    uint32_t dwGetAvailStopLevels() const { return static_cast<uint32_t>(m_alInfo[6]); }
    uint32_t dwGetAvailEnableModes() const { return static_cast<uint32_t>(m_lEnableKind); }
    void vSetEnableKind(int32_t lKind) { m_lEnableKind = lKind; }

    bool bIsSingleEndedAvailable() const;
    bool bIsDiffAvailable() const;
    bool bIsFilterAvailable() const;
    bool bIsOffsetAvailable() const;
    bool bIsStopLevelAvailable() const;
    bool bIsDoubleOutAvailable() const;
    bool bIsEnableOutAvailable() const;
    bool bIsOutputFeature9() const;

    // The other output of the pair (index - 1 when odd, + 1 when even) of
    // the same card; null without card, with feature 0x200 or beyond the
    // card's outputs.
    QVX_DevAOChannel* poGetPairedChannel() const;

    uint32_t dwGetFilterIndex() const { return m_dwFilterIndex; }
    void vSetFilterIndex(uint32_t dwIndex) { m_dwFilterIndex = dwIndex; }
    int32_t lGetOutputRange() const { return m_lOutputRange; }
    void vSetOutputRange(int32_t lRange) { m_lOutputRange = lRange; }
    int32_t lGetOffset() const { return m_lOffset; }
    void vSetOffset(int32_t lOffset) { m_lOffset = lOffset; }
    uint32_t dwGetOutputFlags() const { return m_dwOutputFlags; }
    void vSetOutputFlags(uint32_t dwFlags) { m_dwOutputFlags = dwFlags; }
    uint32_t dwGetStopLevel() const { return m_dwStopLevel; }
    void vSetStopLevel(uint32_t dwLevel) { m_dwStopLevel = dwLevel; }
    uint32_t dwGetEnableMode() const { return m_dwEnableMode; }
    void vSetEnableMode(uint32_t dwMode) { m_dwEnableMode = dwMode; }
    const QString& sGetAssignedChName() const { return m_sAssignedChName; }
    void vSetAssignedChName(const QString& sName) { m_sAssignedChName = sName; }
    QVX_Channel* poGetAssignedChannel() const { return m_poAssignedChannel; }
    void vSetAssignedChannel(QVX_Channel* poChannel) { m_poAssignedChannel = poChannel; }

    // Output type; afterwards at most one of 0x2, 0x4, 0x80 is set.
    void vSetSingleEnded(bool bOn);
    void vSetDiff(bool bOn);
    void vSetDoubleOut(bool bOn);

    QString sGetOutputRangeText() const;
    QString sGetOffsetText() const;
    QString sGetOutputTypeText() const;
    QString sGetStopLevelText() const;                    // "-" for an unknown code
    QString sGetOutputEnableText() const;                 // "-" for an unknown code
    QString sGetStopLevelName(uint32_t dwCode) const;     // empty when unknown
    QString sGetOutputEnableName(uint32_t dwCode) const;  // empty when unknown
    // "No Filter" for a zero frequency at index 0, else "Filter" + index,
    // with " [frequency]" when the index is in the list.
    QString sGetFilterText(int32_t lIndex) const;
    QString sGetCurrentFilterText() const;

    // Stop-level code → name, shared with the digital outputs.
    static QMap<uint32_t, QString> oGetStopLevelNames();
    // A level in mV as the output texts show it, shared with the digital
    // outputs: "+ 250 mV", "- 250 mV", "0 mV".
    static QString sSignedMilliVolt(int32_t lValue);

private:
    uint32_t m_dwFilterCount = 0;
    QVector<uint32_t> m_adwFilters;
    int32_t m_lInfoValue = 0;
    int32_t m_lMaxAmplitude = 0;
    int32_t m_alInfo[7] = {0, 0, 0, 0, 0, 0, 0};
    int32_t m_lEnableKind = 0;

    uint32_t m_dwFilterIndex = 0;
    int32_t m_lOutputRange = 0;
    int32_t m_lOffset = 0;
    uint32_t m_dwOutputFlags = 0;
    uint32_t m_dwStopLevel;
    uint32_t m_dwEnableMode = 1;
    QString m_sAssignedChName;
    QVX_Channel* m_poAssignedChannel = nullptr;
    QMap<uint32_t, QString> m_oStopLevelNames;
    QMap<uint32_t, QString> m_oEnableNames;
};
