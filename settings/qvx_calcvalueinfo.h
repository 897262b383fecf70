// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>

#include "settings/qvx_unitvalue.h"

class CalcResultSet;

// The results a calculation job leaves on a channel, with the job's
// identity, the calculated area and its start and end positions. Allocated
// on the heap and owned by the channel that holds it (one per job id);
// the channel deletes it when the job's results are removed or the channel
// goes away. No lock: a running job fills a working record of its own and
// hands a copy over (poClone), which the channel's record takes on the GUI
// thread (vAssign); the GUI thread alone reads and writes the channel's.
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

    // Start and end of the calculated range (precision 3): in one of the
    // unit ids (jobs give microseconds, id 4), or in the channel's own x
    // unit text.
    void vSetStartPos(uint32_t dwUnitId, double dValue);
    void vSetStartPos(const QString& sUnitText, double dValue);
    void vSetEndPos(uint32_t dwUnitId, double dValue);
    void vSetEndPos(const QString& sUnitText, double dValue);
    const QVX_UnitValue& oGetStartPos() const { return m_oStartPos; }
    const QVX_UnitValue& oGetEndPos() const { return m_oEndPos; }
    // The scaled text of the position, whatever its scaled flag; empty
    // until one was set.
    const QString& sGetStartPos() const { return m_oStartPos.sScaledText; }
    const QString& sGetEndPos() const { return m_oEndPos.sScaledText; }

    // The root of the results, owned; null until a job made one.
    CalcResultSet* poGetResults() const { return m_poResults; }
    // Takes the set over; a set held before is deleted.
    void vSetResults(CalcResultSet* poResults);
    bool bHasResults() const { return m_poResults != nullptr; }
    void vDeleteResults();

    // A deep copy, results included.
    QVX_CalcValueInfo* poClone() const;
    // Takes every field of ro (same job id expected) with a deep copy of its
    // results; with bKeepViewFlags the sets keep the view bits this record's
    // sets had (expanded, hidden: the user's choice on the shown record).
    void vAssign(const QVX_CalcValueInfo& ro, bool bKeepViewFlags);

private:
    uint8_t m_byPlaceholder = 0;
    int32_t m_lJobId;
    uint32_t m_dwCalcArea = QVX_AREA_COMPLETE;
    QString m_sJobName;
    QVX_UnitValue m_oStartPos{3};
    QVX_UnitValue m_oEndPos{3};
    CalcResultSet* m_poResults = nullptr;
};

// Carried by the file channels' signals, also across threads.
Q_DECLARE_METATYPE(QVX_CalcValueInfo*)
