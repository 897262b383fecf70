// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/devices/qvx_devicechannel.h"

#include <QStringList>
#include <QVector>

struct ST_QVXE_DIINFO;
struct ST_QVXE_DISET;

// One digital input line of a card: the card's capabilities for the line,
// the user's choices, its part in the pattern trigger and the file channel
// that holds its recorded data (owned, deleted with the line). On cards
// that switch their lines in groups, switching one line switches its group.
// Thresholds in mV, the termination in ohms. GUI thread only.
class QVX_DevDIChannel : public QVX_DeviceChannel
{
    Q_OBJECT

public:
    static constexpr uint32_t RANGES = 5;
    // The answer of the group operations without a card or groups, and of
    // the serial number query without an analog card.
    static constexpr uint32_t NONE = 0xFFFFFFFF;

    explicit QVX_DevDIChannel(int32_t lChID);
    // The line owns its file channel: no copies.
    QVX_DevDIChannel(const QVX_DevDIChannel&) = delete;
    QVX_DevDIChannel& operator=(const QVX_DevDIChannel&) = delete;
    ~QVX_DevDIChannel() override;

    uint32_t dwGetType() const override { return kTypeDevDI; }
    void vSetDefaultColor() override;  // "cyan"
    // Passes the name on to the own file channel.
    void vSetName(const QString& sName) override;
    // Gives the (possibly unchanged) colour to the own file channel.
    void vSetColor(const QColor& oColor) override;
    QVX_DeviceChannel* poToDeviceChannel() override { return this; }
    QVX_DevDIChannel* poToDevDIChannel() override { return this; }
    QVX_FileChannel* poGetFileChannel() override;
    QVX_FileDIChannel* poGetFileDIChannel() override { return m_poFileChannel; }
    // Own file channel valid with notification / invalid; no-op without one.
    void vSetDataValid() override;
    void vSetDataInvalid() override;
    // " : X" (grouped lines) or " : D" and the connector number.
    QString sGetConnectorText() const override;

    void vSetInfo(const ST_QVXE_DIINFO& stInfo);
    // Range index, flags, pulse width, trigger mode and threshold; the
    // pattern masks belong to the card's trigger setting and stay as given.
    void vGetSettings(ST_QVXE_DISET& stSet) const;
    // Attaches the file channel holding this line's data and takes
    // ownership; a previous one is deleted.
    void vSetFileChannel(QVX_FileDIChannel* poFileChannel);

    uint32_t dwGetRangeCount() const { return m_dwRangeCount; }
    const QVector<int32_t>& oGetRangeMin() const { return m_alRangeMin; }
    const QVector<int32_t>& oGetRangeMax() const { return m_alRangeMax; }
    int32_t lGetStepSize() const { return m_lStepSize; }
    uint32_t dwGetFeatures() const { return m_dwFeatures; }
    void vSetFeatures(uint32_t dwFeatures) { m_dwFeatures = dwFeatures; }
    uint32_t dwGetAvailTrigModes() const { return m_dwTrigModes; }
    uint32_t dwGetMinPulseWidth() const { return m_dwMinPulseWidth; }
    uint64_t qwGetMaxPulseWidth() const { return m_qwMaxPulseWidth; }
    // Further value i (0-2) of the record from byte 72; 0 outside.
    int32_t lGetInfoValueAt(uint32_t i) const;
    // The programmable threshold's limits and step (mV), from the card.
    int32_t lGetThresholdMin() const { return m_alInfo[0]; }
    int32_t lGetThresholdMax() const { return m_alInfo[1]; }
    int32_t lGetThresholdStep() const { return m_alInfo[2]; }
    int32_t lGetTermination() const { return m_lTermination; }
    void vSetTermination(int32_t lOhm) { m_lTermination = lOhm; }
    int32_t lGetConnectorNumber() const { return m_lConnectorNumber; }
    void vSetConnectorNumber(int32_t lNumber) { m_lConnectorNumber = lNumber; }

    bool bIsTermAvailable() const;
    bool bIsThresholdAvailable() const;
    bool bIsTerm() const;

    int32_t lGetRangeIndex() const { return m_lRangeIndex; }
    // Ignored unless the index is in the range maximum list.
    void vSetRangeIndex(int32_t lIndex);
    uint32_t dwGetInputFlags() const { return m_dwInputFlags; }
    void vSetInputFlags(uint32_t dwFlags) { m_dwInputFlags = dwFlags; }
    void vSetTerm(bool bOn);
    uint64_t qwGetPulseWidth() const { return m_qwPulseWidth; }
    void vSetPulseWidth(uint64_t qwWidth) { m_qwPulseWidth = qwWidth; }
    uint32_t dwGetTrigMode() const { return m_dwTrigMode; }
    void vSetTrigMode(uint32_t dwMode) { m_dwTrigMode = dwMode; }
    int32_t lGetThreshold() const { return m_lThreshold; }
    void vSetThreshold(int32_t lThreshold) { m_lThreshold = lThreshold; }
    // 0 or 1: the level the line must have; 2: not part of the pattern.
    uint32_t dwGetPatternState() const { return m_dwPatternState; }
    void vSetPatternState(uint32_t dwState);
    bool bHasGroupedLines() const { return m_bGroupedLines; }
    void vSetGroupedLines(bool bGrouped) { m_bGroupedLines = bGrouped; }

    // Switches this line's group (four lines on series 0x90000, else every
    // input of the card); returns the card's index in the in-use list, or
    // NONE, changing nothing, without groups or card.
    uint32_t dwSetEnabledGroup(bool bOn);
    // NONE without a card or for a digital card.
    uint32_t dwGetCardSerialNumber() const;

    QString sGetTermText() const;
    QString sGetTermValueText() const;
    QStringList oGetTermTexts() const;
    QString sGetThresholdText() const;

private:
    uint32_t m_dwRangeCount = 0;
    QVector<int32_t> m_alRangeMin;
    QVector<int32_t> m_alRangeMax;
    int32_t m_lStepSize = 0;
    uint32_t m_dwFeatures = 0;
    uint32_t m_dwTrigModes = 0;
    uint32_t m_dwMinPulseWidth = 0;
    uint64_t m_qwMaxPulseWidth = 0;
    int32_t m_alInfo[3] = {0, 0, 0};
    int32_t m_lTermination = 0;
    int32_t m_lConnectorNumber = 0;

    int32_t m_lRangeIndex = 0;
    uint32_t m_dwInputFlags = 0;
    uint64_t m_qwPulseWidth = 0;
    uint32_t m_dwTrigMode = 0;
    int32_t m_lThreshold = 0;
    QVX_FileDIChannel* m_poFileChannel = nullptr;
    uint32_t m_dwPatternState = 2;
    bool m_bGroupedLines = false;
};
