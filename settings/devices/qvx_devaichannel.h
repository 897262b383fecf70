// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/devices/qvx_devicechannel.h"

#include <QMap>
#include <QStringList>
#include <QVector>

struct ST_QVXE_AIINFO;
struct ST_QVXE_AISET;

// One analog input of a card: what the card offers on it (paths, ranges,
// offsets, filters, input features, trigger capabilities) next to what the
// user chose. The setters keep every choice inside the capabilities.
//
// Every input exists twice: the primary and a linked copy that carries the
// "A" part of an ABA acquisition. Operations marked "chain" act on this
// object and then the same way on its linked copy. Paths are 0 or 1; a path
// or range index outside the tables reads 0 and is ignored by the setters.
// Voltages are in mV, the offset in thousandths of a mV.
//
// Ownership: the own file channel is owned and deleted with the channel; the
// unit scaling is shared with the linked copy and deleted by the primary
// only; the linked copy is owned by the channel list, not by the primary.
// GUI thread only.
class QVX_DevAIChannel : public QVX_DeviceChannel
{
    Q_OBJECT

public:
    static constexpr uint32_t PATHS = 2;
    static constexpr uint32_t RANGES = 10;
    static constexpr uint32_t FILTERS = 5;
    // Path feature bits the engine header has no name for.
    static constexpr uint32_t FEAT_DIGITALBITS = 0x10000000;
    static constexpr uint32_t FEAT_29 = 0x20000000;
    static constexpr uint32_t FEAT_TDA_HIGH = 0x40000000;  // also TDA mode 1 in the flags
    static constexpr uint32_t FEAT_TDA_LOW = 0x80000000;   // also TDA mode 2 in the flags

    explicit QVX_DevAIChannel(int32_t lChID);
    // Makes the linked copy: capabilities, settings, tables and the shared
    // unit scaling; no saved path flags, no file channel, not yet marked.
    QVX_DevAIChannel(const QVX_DevAIChannel& oSource);
    ~QVX_DevAIChannel() override;

    uint32_t dwGetType() const override { return kTypeDevAI; }
    void vSetDefaultColor() override;
    // Passes the name to the own file channel and the name cut to 29
    // characters + "_A" to the linked copy, so the two always differ.
    void vSetName(const QString& sName) override;
    // Gives the (possibly unchanged) colour to the own file channel.
    void vSetColor(const QColor& oColor) override;
    QVX_DeviceChannel* poToDeviceChannel() override { return this; }
    QVX_DevAIChannel* poToDevAIChannel() override { return this; }
    QVX_FileChannel* poGetFileChannel() override;
    QVX_FileAIChannel* poGetFileAIChannel() override { return m_poFileChannel; }
    ChannelUnitScaling* poGetUnitScaling() override { return m_poUnitScaling; }
    void vSetEnabled(bool bEnabled) override;  // chain
    // Own file channel valid with notification / invalid; no-op without one.
    void vSetDataValid() override;
    void vSetDataInvalid() override;
    // " : CH" numbered across a LAN instrument's cards, else " : Ch".
    QString sGetConnectorText() const override;

    // Filling from the engine (chain): clears the tables, then takes paths,
    // ranges, offsets, filters, resolution and trigger capabilities.
    void vSetInfo(const ST_QVXE_AIINFO& stInfo);
    void vClearInfoTables();  // chain
    void vSetPathFeatures(uint32_t dwPath, uint32_t dwFeatures);
    void vSetTDALimits(int32_t lThresholdMin, int32_t lThresholdMax, int32_t lReplaceMin,
                       int32_t lReplaceMax);
    void vSetTDAAvailable(bool bAvailable) { m_bTDAAvailable = bAvailable; }

    // The linked copy: the primary holds it, the copy carries the flag.
    // Raw limits of trigger level 0 or 1 (dwLevel; others ignored or read
    // 0) and whether path 0 carries a customised front end, as the card
    // information sets them on this object only.
    void vSetRawTrigLevelLimits(uint32_t dwLevel, int32_t lMin, int32_t lMax)
    {
        if (dwLevel < 2) {
            m_alRawTrigMin[dwLevel] = lMin;
            m_alRawTrigMax[dwLevel] = lMax;
        }
    }
    int32_t lGetRawTrigLevelMin(uint32_t dwLevel) const { return dwLevel < 2 ? m_alRawTrigMin[dwLevel] : 0; }
    int32_t lGetRawTrigLevelMax(uint32_t dwLevel) const { return dwLevel < 2 ? m_alRawTrigMax[dwLevel] : 0; }
    void vSetCustomised(bool bCustomised) { m_bCustomised = bCustomised; }
    bool bIsCustomised() const { return m_bCustomised; }
    void vSetLinkedCopy(QVX_DevAIChannel* poCopy) { m_poLinkedCopy = poCopy; }
    QVX_DevAIChannel* poGetLinkedCopy() const { return m_poLinkedCopy; }
    void vSetIsLinkedCopy(bool bCopy) { m_bIsLinkedCopy = bCopy; }
    bool bIsLinkedCopy() const { return m_bIsLinkedCopy; }
    // Attaches the file channel holding this object's data and takes
    // ownership; a previous one is deleted. The file channel's source link
    // is set by the caller.
    void vSetFileChannel(QVX_FileAIChannel* poFileChannel);

    // Capabilities.
    uint32_t dwGetPathCount() const { return m_dwPathCount; }
    uint32_t dwGetRangeCount(uint32_t dwPath) const;
    uint32_t dwGetPathFeatures(uint32_t dwPath) const;
    uint32_t dwGetFilterCount() const { return m_dwFilterCount; }
    const QVector<uint32_t>& oGetFilterFrequencies() const { return m_adwFilters; }  // Hz
    uint32_t dwGetResolution() const { return m_dwResolution; }
    uint32_t dwGetMaxADCValue() const { return m_dwMaxADCValue; }
    uint32_t dwGetAvailTrigModes() const { return m_dwAvailTrigModes; }
    uint32_t dwGetOrTrigModes() const { return m_dwOrTrigModes; }
    uint32_t dwGetAndTrigModes() const { return m_dwAndTrigModes; }
    uint32_t dwGetTrigLevelCount() const { return m_dwTrigLevelCount; }
    uint32_t dwGetMinPulseWidth() const { return m_dwMinPulseWidth; }
    uint64_t qwGetMaxPulseWidth() const { return m_qwMaxPulseWidth; }
    bool bIsTDAAvailable() const { return m_bTDAAvailable; }
    int32_t lGetTDAThresholdMin() const { return m_lTDAThresholdMin; }
    int32_t lGetTDAThresholdMax() const { return m_lTDAThresholdMax; }
    int32_t lGetTDAReplaceMin() const { return m_lTDAReplaceMin; }
    int32_t lGetTDAReplaceMax() const { return m_lTDAReplaceMax; }

    bool bIsTermAvailable(uint32_t dwPath) const;
    bool bIsDiffAvailable(uint32_t dwPath) const;
    bool bIsDiffMuxAvailable(uint32_t dwPath) const;
    bool bIsACAvailable(uint32_t dwPath) const;
    bool bIsACDCOffsCompAvailable(uint32_t dwPath) const;
    bool bIsFilterAvailable(uint32_t dwPath) const;
    bool bIsGlobalFilter(uint32_t dwPath) const;
    bool bIsOffsetPercent(uint32_t dwPath) const;
    bool bIsDigitalBitsAvailable(uint32_t dwPath) const;
    bool bIsPathFeature29(uint32_t dwPath) const;
    // Feature 0x8 alone (one kind of programmable offset): channels set up
    // together share their offset only when they agree on it.
    bool bIsPathFeature3(uint32_t dwPath) const { return dwGetPathFeatures(dwPath) & 0x8; }
    bool bIsIndivPulseWidthAvailable() const;
    // Programmable offset on the path, not differential, and not taken by a
    // multiplexed-differential even partner.
    bool bIsOffsetAvailable(uint32_t dwPath) const;

    // Bounds-tested table reads (0 outside).
    int32_t lGetRangeMin(uint32_t dwPath, int32_t lRange) const;
    int32_t lGetRangeMax(uint32_t dwPath, int32_t lRange) const;
    int32_t lGetOffsetMinAt(uint32_t dwPath, int32_t lRange) const;
    int32_t lGetOffsetMaxAt(uint32_t dwPath, int32_t lRange) const;
    int32_t lGetOffsetStepAt(uint32_t dwPath, int32_t lRange) const;
    // Current path and range; 0 without a programmable offset on the path.
    int32_t lGetOffsetMin() const;
    int32_t lGetOffsetMax() const;
    int32_t lGetOffsetStep() const;
    int32_t lGetCurrentRangeMax() const;
    // First range of the current path with exactly this maximum, else 0.
    uint32_t dwGetRangeIndexByMax(int32_t lMax) const;
    int32_t lGetRangeIndexByMax(int32_t lMax) const { return int32_t(dwGetRangeIndexByMax(lMax)); }

    // Settings.
    uint32_t dwGetPath() const { return m_dwPath; }
    int32_t lGetRangeIndex() const { return m_lRangeIndex; }
    int32_t lGetOffsetMember() const { return m_lOffset; }
    // The offset, or 0 while a differential mode is on.
    int32_t lGetOffset() const;
    int32_t lGetOffsetPercent() const;
    uint32_t dwGetInputFlags() const { return m_dwInputFlags; }
    uint64_t qwGetPulseWidth() const { return m_qwPulseWidth; }
    uint32_t dwGetTrigMode() const { return m_dwTrigMode; }
    int32_t lGetTrigLevel0() const { return m_alTrigLevel[0]; }  // raw
    int32_t lGetTrigLevel1() const { return m_alTrigLevel[1]; }
    uint32_t dwGetDigitalBits() const { return m_dwDigitalBits; }
    int32_t lGetTDAThreshold() const { return m_lTDAThreshold; }
    int32_t lGetTDAReplace() const { return m_lTDAReplace; }
    // mV of one trigger level step of path dwPath at the current range:
    // range width / (level count + 2), rounded to lDecimals unless 0.
    double dGetLsbValue(uint32_t dwPath, int32_t lDecimals) const;
    double dGetTrigLevel0() const;  // mV
    double dGetTrigLevel1() const;
    uint32_t dwGetTDAMode() const;
    void vGetSettings(ST_QVXE_AISET& stSet) const;

    // Raw writes of this object alone, as read from an engine setup; not
    // corrected here.
    void vSetOffset(int32_t lOffset) { m_lOffset = lOffset; }
    void vSetInputFlags(uint32_t dwFlags) { m_dwInputFlags = dwFlags; }
    void vSetPulseWidth(uint64_t qwWidth) { m_qwPulseWidth = qwWidth; }
    void vSetTrigMode(uint32_t dwMode) { m_dwTrigMode = dwMode; }
    void vSetRawTrigLevel0(int32_t lLevel) { m_alTrigLevel[0] = lLevel; }
    void vSetRawTrigLevel1(int32_t lLevel) { m_alTrigLevel[1] = lLevel; }
    void vSetDigitalBits(uint32_t dwBits) { m_dwDigitalBits = dwBits; }
    void vSetTDAThreshold(int32_t lValue) { m_lTDAThreshold = lValue; }
    void vSetTDAReplace(int32_t lValue) { m_lTDAReplace = lValue; }

    // Setting changes that keep inside the capabilities.
    void vSetPath(uint32_t dwPath);  // chain
    void vSetRange(int32_t lRange);  // chain
    // Selects the range with this maximum and keeps the trigger levels' mV.
    void vSetRangeByMax(int32_t lMax);         // chain
    void vSetTerm(bool bOn);                   // chain
    void vSetDiff(bool bOn);                   // chain
    void vSetFilter(bool bOn);                 // chain
    void vSetACCoupling(bool bOn);             // chain
    void vSetACDCOffsComp(bool bOn);           // chain
    void vSetOffsetPercent(int32_t lPercent);  // chain
    // Clamps the offset to the current range's limits and truncates it to
    // a multiple of the step (0 for step 0).
    void vLimitOffset();
    // Trigger levels from mV, clamped to ± half the level count.
    void vSetTrigLevel0(double dMilliVolt);
    void vSetTrigLevel1(double dMilliVolt);
    void vSetTrigModeByName(const QString& sName);  // chain; unknown gives 0
    void vSetTDAMode(uint32_t dwMode);              // 0 off, 1 "TDA High", 2 "TDA Low"

    // Trigger mode of the channel.
    QString sGetTrigModeName() const;  // empty when not in the table
    bool bTrigModeUsesLevel1() const;
    bool bTrigModeUsesPulseWidth() const;
    bool bIsTrigModeOrCapable() const;
    bool bIsTrigModeAndCapable() const;
    QStringList oGetAvailableTrigModeNames() const;
    const QMap<QString, uint32_t>& oGetTrigModeTable() const { return m_oTrigModeNames; }

    // Texts; " --- " for a feature the current path lacks.
    QString sGetRangeText() const;
    QString sGetRangeTextOf(uint32_t dwPath, int32_t lRange, bool bPlain) const;
    QStringList oGetRangeTexts(uint32_t dwPath) const;
    QString sGetPathText() const;
    QString sGetTermText() const;
    QString sGetInputTypeText() const;
    QString sGetCouplingText() const;
    QString sGetFilterText() const;
    QString sGetOffsetText() const;
    QString sGetDigitalBitsText() const;

private:
    static int32_t lAt(const QVector<int32_t>* palRows, uint32_t dwPath, int32_t lRange);
    bool bHasProgOffset() const;
    void vWriteTrigLevel(int32_t& rlLevel, double dMilliVolt) const;
    double dReadTrigLevel(int32_t lLevel) const;

    uint32_t m_dwPathCount = 0;
    uint32_t m_adwRangeCount[PATHS] = {0, 0};
    uint32_t m_adwPathFeatures[PATHS] = {0, 0};
    uint32_t m_adwSavedFlags[PATHS] = {0, 0};
    uint32_t m_dwFilterCount = 0;
    QVector<int32_t> m_alRangeMin[PATHS];
    QVector<int32_t> m_alRangeMax[PATHS];
    QVector<int32_t> m_alOffsetMin[PATHS];
    QVector<int32_t> m_alOffsetMax[PATHS];
    QVector<int32_t> m_alOffsetStep[PATHS];
    QVector<uint32_t> m_adwFilters;
    uint32_t m_dwResolution = 16;
    uint32_t m_dwMaxADCValue = 32768;
    uint32_t m_dwAvailTrigModes = 0;
    uint32_t m_dwOrTrigModes = 0;
    uint32_t m_dwAndTrigModes = 0;
    uint32_t m_dwTrigLevelCount = 0;
    uint32_t m_dwMinPulseWidth = 0;
    uint64_t m_qwMaxPulseWidth = 0;
    bool m_bTDAAvailable = false;
    int32_t m_lTDAThresholdMin = 0;
    int32_t m_lTDAThresholdMax = 0;
    int32_t m_lTDAReplaceMin = 0;
    int32_t m_lTDAReplaceMax = 0;

    uint32_t m_dwPath = 0;
    int32_t m_lRangeIndex = 0;
    int32_t m_lOffset = 0;
    uint32_t m_dwInputFlags = 0;
    uint64_t m_qwPulseWidth = 64;
    uint32_t m_dwTrigMode;
    int32_t m_alTrigLevel[2] = {0, -1};
    uint32_t m_dwDigitalBits = 0;
    int32_t m_lTDAThreshold = 0;
    int32_t m_lTDAReplace = 0;

    QVX_FileAIChannel* m_poFileChannel = nullptr;
    ChannelUnitScaling* m_poUnitScaling = nullptr;
    // Only the object that made the unit scaling deletes it; a copy shares it.
    bool m_bOwnsUnitScaling = false;
    QMap<QString, uint32_t> m_oTrigModeNames;
    bool m_bIsLinkedCopy = false;
    QVX_DevAIChannel* m_poLinkedCopy = nullptr;
    int32_t m_alRawTrigMin[2] = {0, 0};
    int32_t m_alRawTrigMax[2] = {0, 0};
    bool m_bCustomised = false;
};
