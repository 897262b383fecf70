// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>

// The results a calculation job leaves on a channel, with the job's
// identity, the calculated area and its start and end positions. Allocated
// on the heap and owned by the channel that holds it (one per job id);
// the channel deletes it when the job's results are removed or the channel
// goes away. No lock: a job thread fills it, the GUI thread reads it after
// the job announced it.
class QVX_CalcValueInfo
{
public:
    // Calculation areas.
    static constexpr uint32_t QVX_AREA_COMPLETE = 0;   // "[Complete Signal]"
    static constexpr uint32_t QVX_AREA_VIEW = 1;       // "[Current view]"
    static constexpr uint32_t QVX_AREA_CURSOR = 2;     // "[Cursor]"

    // Placeholder flag 0, area 0, empty job name, empty positions.
    explicit QVX_CalcValueInfo(int32_t lJobId);
    ~QVX_CalcValueInfo();

    QVX_CalcValueInfo(const QVX_CalcValueInfo&) = delete;
    QVX_CalcValueInfo& operator=(const QVX_CalcValueInfo&) = delete;

    // The id of the job the results belong to; the channel's map key.
    int32_t lGetJobId() const { return m_lJobId; }

    // 1 marks a stand-in for a source without a measurable range (drawn in
    // light grey by the information tree); 0 otherwise.
    uint8_t byGetPlaceholder() const { return m_byPlaceholder; }
    void vSetPlaceholder(uint8_t byPlaceholder) { m_byPlaceholder = byPlaceholder; }

    // One of the QVX_AREA_* values.
    uint32_t dwGetCalcArea() const { return m_dwCalcArea; }
    void vSetCalcArea(uint32_t dwCalcArea) { m_dwCalcArea = dwCalcArea; }

    const QString& sGetJobName() const { return m_sJobName; }
    void vSetJobName(const QString& sJobName) { m_sJobName = sJobName; }

    // Start and end of the calculated range: the value in the job's x unit
    // (microseconds, or the channel's own x unit) and the text shown for it.
    void vSetStartPos(double dValue, const QString& sText);
    void vSetEndPos(double dValue, const QString& sText);
    double dGetStartPos() const { return m_oStartPos.dValue; }
    double dGetEndPos() const { return m_oEndPos.dValue; }
    // The text of the start or end position; empty until one was set.
    const QString& sGetStartPos() const { return m_oStartPos.sText; }
    const QString& sGetEndPos() const { return m_oEndPos.sText; }

private:
    struct PosValue
    {
        double dValue = 0.0;
        QString sText;
    };

    uint8_t m_byPlaceholder = 0;
    int32_t m_lJobId;
    uint32_t m_dwCalcArea = QVX_AREA_COMPLETE;
    QString m_sJobName;
    PosValue m_oStartPos;
    PosValue m_oEndPos;
};

// Carried by the file channels' signals, also across threads.
Q_DECLARE_METATYPE(QVX_CalcValueInfo*)
