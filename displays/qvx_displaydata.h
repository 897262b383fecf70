// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "displays/dispcommentcoord.h"
#include "displays/disppointcoord.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class QVX_DisplayData;

// The mapping of a display thread's reference grid onto the plot rectangle
// of a screen: the screen x and y of every point from its reference values.
// The controller's rescaling and the thread's hand-over copy use this one
// mapping, so a point scaled on either side lands on the same pixel. Plain
// value; a grid of no width or height maps nothing.
struct QVX_PointScale
{
    int32_t lGridWidth = 0;
    int32_t lGridHeight = 0;
    int32_t lStartX = 0;
    int32_t lStartY = 0;
    int32_t lWidth = 0;
    int32_t lHeight = 0;

    bool bValid() const { return lGridWidth > 0 && lGridHeight > 0; }
    bool operator==(const QVX_PointScale& o) const
    {
        return lGridWidth == o.lGridWidth && lGridHeight == o.lGridHeight && lStartX == o.lStartX &&
               lStartY == o.lStartY && lWidth == o.lWidth && lHeight == o.lHeight;
    }
    bool operator!=(const QVX_PointScale& o) const { return !(*this == o); }
    // The screen values (x, y or the y extremes) of the valid points of
    // roData from their reference values; its timestamps and comments stay.
    // Nothing for an invalid scale.
    void vScalePoints(QVX_DisplayData& roData) const;
};

// The points of one displayed channel as a display thread reduced them:
// the header (channel id, stacking offset, digital band and bus format),
// one point per pixel column (or per sample), the timestamp markers and
// exactly 64 comment slots.
//
// Threads: a display thread fills its own records during a pass and hands
// them out by pointer; they stay unchanged until its next pass starts, so a
// receiver on the GUI thread copies what it keeps. A record is never shared
// between two threads that write it.
//
// Every indexed accessor checks the index against the size of its list (not
// against the valid count): a setter outside the list does nothing, a getter
// returns 0, false, an empty text or a null rectangle.
class QVX_DisplayData
{
public:
    static constexpr uint32_t dwCommentSlots = 64;

    // lChId -1 means unassigned. With dwPoints > 0 the point and timestamp
    // lists get that many default records (one per pixel column).
    explicit QVX_DisplayData(uint32_t dwPoints = 0, int32_t lChId = -1);
    QVX_DisplayData(const QVX_DisplayData&) = default;
    QVX_DisplayData& operator=(const QVX_DisplayData&) = default;
    // As the assignment, but the point and timestamp lists take only the
    // source's valid records (the first getNrOfPoints() and
    // getNrOfTSPoints()); the comment slots are taken whole. A kept copy
    // of a picture needs no more, and a loop that keeps one per
    // acquisition then moves only what it shows (a channel without
    // timestamps moves none of its timestamp list). The target's lists
    // keep their memory.
    void assignValid(const QVX_DisplayData& oSource);
    // The same record as assignValid gives, with the points taken instead
    // of copied when all of the source's are valid: the point lists change
    // hands. The source keeps the size of its list (a thread sizes it for
    // its passes) but its point values are then those of this record's
    // earlier picture, so it must be a record its writer refills before it
    // is read again.
    void takeValid(QVX_DisplayData& oSource);
    // The record assignValid gives, with its points scaled to a screen by
    // oScale as they are copied (each point written once); an invalid
    // scale gives assignValid's copy.
    void assignValidScaled(const QVX_DisplayData& oSource, const QVX_PointScale& oScale);

    // Restores the header (offset, bands, bus format 1, width 1, flags off,
    // counts = list sizes); the lists and their contents stay.
    void reset();
    void resizePoints(uint32_t n);
    void resizeTSPoints(uint32_t n);

    uint32_t getChannelId() const { return m_dwChannelId; }
    void setChannelId(uint32_t dwChId) { m_dwChannelId = dwChId; }

    void setNrOfPoints(uint32_t n) { m_dwNrOfPoints = n; }
    void setNrOfTSPoints(uint32_t n) { m_dwNrOfTSPoints = n; }
    void setNrOfComments(uint32_t n) { m_dwNrOfComments = n; }
    // The smaller of the valid count and the list size.
    uint32_t getNrOfPoints() const;
    uint32_t getNrOfTSPoints() const;
    uint32_t getNrOfComments() const;

    // The y offset when it is marked valid, else 0.
    int32_t getYOffset() const { return m_bYOffsetValid ? m_lYOffset : 0; }
    void setYOffset(int32_t lOffset) { m_lYOffset = lOffset; }
    bool isYOffsetValid() const { return m_bYOffsetValid; }
    void setYOffsetValid(bool bValid) { m_bYOffsetValid = bValid; }

    int32_t getBandY0() const { return m_lBandY0; }
    int32_t getBandY1() const { return m_lBandY1; }
    void setBandY(int32_t lY0, int32_t lY1) { m_lBandY0 = lY0; m_lBandY1 = lY1; }
    int32_t getScrBandY0() const { return m_lScrBandY0; }
    int32_t getScrBandY1() const { return m_lScrBandY1; }
    void setScrBandY(int32_t lY0, int32_t lY1) { m_lScrBandY0 = lY0; m_lScrBandY1 = lY1; }
    int32_t getBandGridHeight() const { return m_lBandGridHeight; }
    void setBandGridHeight(int32_t lHeight) { m_lBandGridHeight = lHeight; }

    // 0 binary, 1 hexadecimal, 2 octal, 3 signed decimal, 4 unsigned decimal.
    int32_t getBusFormat() const { return m_lBusFormat; }
    void setBusFormat(int32_t lFormat) { m_lBusFormat = lFormat; }
    int32_t getBusWidth() const { return m_lBusWidth; }
    void setBusWidth(int32_t lWidth) { m_lBusWidth = lWidth; }
    bool isBus() const { return m_bIsBus; }
    void setIsBus(bool bBus) { m_bIsBus = bBus; }

    // True: points carry single samples (value, y); false: min/max points.
    bool hasSingleValues() const { return m_bSingleValues; }
    void setSingleValues(bool bSingle) { m_bSingleValues = bSingle; }
    bool hasExtraInputs() const { return m_bHasExtraInputs; }
    void setHasExtraInputs(bool bHas) { m_bHasExtraInputs = bHas; }

    // Invalid by default: screens then draw with the channel's own colour.
    const QColor& getColor() const { return m_oColor; }
    void setColor(const QColor& oColor) { m_oColor = oColor; }

    // Point pixels: thread, reference and screen groups.
    void setPosX(uint32_t i, int32_t v);
    int32_t getPosX(uint32_t i) const;
    void setPosY(uint32_t i, int32_t v);
    int32_t getPosY(uint32_t i) const;
    void setPosYMin(uint32_t i, int32_t v);
    int32_t getPosYMin(uint32_t i) const;
    void setPosYMax(uint32_t i, int32_t v);
    int32_t getPosYMax(uint32_t i) const;
    void setRefPosX(uint32_t i, int32_t v);
    int32_t getRefPosX(uint32_t i) const;
    void setRefPosY(uint32_t i, int32_t v);
    int32_t getRefPosY(uint32_t i) const;
    void setRefPosYMin(uint32_t i, int32_t v);
    int32_t getRefPosYMin(uint32_t i) const;
    void setRefPosYMax(uint32_t i, int32_t v);
    int32_t getRefPosYMax(uint32_t i) const;
    void setScrPosX(uint32_t i, int32_t v);
    int32_t getScrPosX(uint32_t i) const;
    void setScrPosY(uint32_t i, int32_t v);
    int32_t getScrPosY(uint32_t i) const;
    void setScrPosYMin(uint32_t i, int32_t v);
    int32_t getScrPosYMin(uint32_t i) const;
    void setScrPosYMax(uint32_t i, int32_t v);
    int32_t getScrPosYMax(uint32_t i) const;
    // Into the thread and the reference group at once.
    void setPosXY(uint32_t i, int32_t lX, int32_t lY);
    void setPosXYMinMax(uint32_t i, int32_t lX, int32_t lYMin, int32_t lYMax);
    void setPosXLevel(uint32_t i, int32_t lX, int8_t cLevel);

    void setLevel(uint32_t i, int8_t cLevel);
    int8_t getLevel(uint32_t i) const;
    void setBusValue(uint32_t i, int64_t llValue);
    int64_t getBusValue(uint32_t i) const;
    // Bus value of point i as text by the bus format and width; empty for an
    // index outside the list or an unknown format.
    QString getBusValueText(uint32_t i) const;

    void setValueX(uint32_t i, double d);
    double getValueX(uint32_t i) const;
    void setValue(uint32_t i, double d);
    double getValue(uint32_t i) const;
    void setValueMin(uint32_t i, double d);
    double getValueMin(uint32_t i) const;
    void setValueMax(uint32_t i, double d);
    double getValueMax(uint32_t i) const;
    void setSamplePos(uint32_t i, int64_t llPos);
    int64_t getSamplePos(uint32_t i) const;
    void setRawValue(uint32_t i, double d);
    double getRawValue(uint32_t i) const;
    void setSampleRange(uint32_t i, int64_t llFirst, int64_t llLast);
    int64_t getFirstSample(uint32_t i) const;
    int64_t getLastSample(uint32_t i) const;
    void setSegmentStart(uint32_t i, bool b);
    bool isSegmentStart(uint32_t i) const;
    void setSegmentEnd(uint32_t i, bool b);
    bool isSegmentEnd(uint32_t i) const;
    void setInterpolated(uint32_t i, bool b);
    bool isInterpolated(uint32_t i) const;

    // Timestamp markers; time in microseconds.
    void setTSPosX(uint32_t i, int32_t lX);
    void setTSPos(uint32_t i, int32_t lX);  // thread and reference group
    int32_t getTSPosX(uint32_t i) const;
    int32_t getTSRefPosX(uint32_t i) const;
    void setTSValueX(uint32_t i, double d);
    double getTSValueX(uint32_t i) const;
    void setTSRawLow(uint32_t i, double d);
    double getTSRawLow(uint32_t i) const;
    void setTSRawHigh(uint32_t i, uint32_t dw);
    uint32_t getTSRawHigh(uint32_t i) const;
    void setTSAlignment(uint32_t i, int32_t l);
    int32_t getTSAlignment(uint32_t i) const;
    void setTSBaseXIO(uint32_t i, int32_t l);
    int32_t getTSBaseXIO(uint32_t i) const;

    // Comments (indices 0 ... 63).
    void setCommentPosX(uint32_t i, int32_t l);
    int32_t getCommentPosX(uint32_t i) const;
    void setCommentPosY(uint32_t i, int32_t l);
    int32_t getCommentPosY(uint32_t i) const;
    void setCommentRefPosX(uint32_t i, int32_t l);
    int32_t getCommentRefPosX(uint32_t i) const;
    void setCommentRefPosY(uint32_t i, int32_t l);
    int32_t getCommentRefPosY(uint32_t i) const;
    void setCommentX(uint32_t i, int32_t l);  // x and reference x
    void setCommentValueX(uint32_t i, double d);
    double getCommentValueX(uint32_t i) const;
    void setCommentText(uint32_t i, const QString& sText);
    // Out of range: a reference to one shared empty text.
    const QString& getCommentText(uint32_t i) const;
    void setCommentTextRect(uint32_t i, const QRect& oRect);
    QRect getCommentTextRect(uint32_t i) const;
    void setCommentMarkerRect(uint32_t i, const QRect& oRect);
    QRect getCommentMarkerRect(uint32_t i) const;

    // Direct list access for bulk readers (screens, controller rescaling).
    const std::vector<DispPointCoord>& points() const { return m_voPoints; }
    std::vector<DispPointCoord>& points() { return m_voPoints; }
    const std::vector<TSDispPointCoord>& tsPoints() const { return m_voTSPoints; }
    const std::vector<DispCommentCoord>& comments() const { return m_voComments; }

private:
    // Everything assignValid and takeValid hand over but the points.
    void assignAllButPoints(const QVX_DisplayData& oSource);

    DispPointCoord* poPoint(uint32_t i) { return i < m_voPoints.size() ? &m_voPoints[i] : nullptr; }
    const DispPointCoord* poPoint(uint32_t i) const
    {
        return i < m_voPoints.size() ? &m_voPoints[i] : nullptr;
    }
    TSDispPointCoord* poTSPoint(uint32_t i)
    {
        return i < m_voTSPoints.size() ? &m_voTSPoints[i] : nullptr;
    }
    const TSDispPointCoord* poTSPoint(uint32_t i) const
    {
        return i < m_voTSPoints.size() ? &m_voTSPoints[i] : nullptr;
    }
    DispCommentCoord* poComment(uint32_t i)
    {
        return i < m_voComments.size() ? &m_voComments[i] : nullptr;
    }
    const DispCommentCoord* poComment(uint32_t i) const
    {
        return i < m_voComments.size() ? &m_voComments[i] : nullptr;
    }

    uint32_t m_dwChannelId;
    int32_t m_lYOffset = 0;
    int32_t m_lBandY0 = 0;
    int32_t m_lBandY1 = 0;
    int32_t m_lScrBandY0 = 0;
    int32_t m_lScrBandY1 = 0;
    int32_t m_lBusFormat = 1;
    int32_t m_lBandGridHeight = -1;
    int32_t m_lBusWidth = 1;
    uint32_t m_dwNrOfPoints = 0;
    uint32_t m_dwNrOfTSPoints = 0;
    uint32_t m_dwNrOfComments = 0;
    bool m_bSingleValues = false;
    bool m_bYOffsetValid = false;
    bool m_bIsBus = false;
    bool m_bHasExtraInputs = false;
    QColor m_oColor;
    std::vector<DispPointCoord> m_voPoints;
    std::vector<TSDispPointCoord> m_voTSPoints;
    std::vector<DispCommentCoord> m_voComments;
};

// Assigns oSource to *poTarget; false when poTarget is null.
bool copyDisplayData(const QVX_DisplayData& oSource, QVX_DisplayData* poTarget);

// The pixel accessors are used per point by the scaling and the painting
// of every picture: defined here, so that they inline.
inline void QVX_DisplayData::setPosX(uint32_t i, int32_t v) { if (auto* p = poPoint(i)) p->lX = v; }
inline int32_t QVX_DisplayData::getPosX(uint32_t i) const { auto* p = poPoint(i); return p ? p->lX : 0; }
inline void QVX_DisplayData::setPosY(uint32_t i, int32_t v) { if (auto* p = poPoint(i)) p->lY = v; }
inline int32_t QVX_DisplayData::getPosY(uint32_t i) const { auto* p = poPoint(i); return p ? p->lY : 0; }
inline void QVX_DisplayData::setPosYMin(uint32_t i, int32_t v) { if (auto* p = poPoint(i)) p->lYMin = v; }
inline int32_t QVX_DisplayData::getPosYMin(uint32_t i) const { auto* p = poPoint(i); return p ? p->lYMin : 0; }
inline void QVX_DisplayData::setPosYMax(uint32_t i, int32_t v) { if (auto* p = poPoint(i)) p->lYMax = v; }
inline int32_t QVX_DisplayData::getPosYMax(uint32_t i) const { auto* p = poPoint(i); return p ? p->lYMax : 0; }

inline void QVX_DisplayData::setRefPosX(uint32_t i, int32_t v) { if (auto* p = poPoint(i)) p->lRefX = v; }
inline int32_t QVX_DisplayData::getRefPosX(uint32_t i) const { auto* p = poPoint(i); return p ? p->lRefX : 0; }
inline void QVX_DisplayData::setRefPosY(uint32_t i, int32_t v) { if (auto* p = poPoint(i)) p->lRefY = v; }
inline int32_t QVX_DisplayData::getRefPosY(uint32_t i) const { auto* p = poPoint(i); return p ? p->lRefY : 0; }
inline void QVX_DisplayData::setRefPosYMin(uint32_t i, int32_t v) { if (auto* p = poPoint(i)) p->lRefYMin = v; }
inline int32_t QVX_DisplayData::getRefPosYMin(uint32_t i) const { auto* p = poPoint(i); return p ? p->lRefYMin : 0; }
inline void QVX_DisplayData::setRefPosYMax(uint32_t i, int32_t v) { if (auto* p = poPoint(i)) p->lRefYMax = v; }
inline int32_t QVX_DisplayData::getRefPosYMax(uint32_t i) const { auto* p = poPoint(i); return p ? p->lRefYMax : 0; }

inline void QVX_DisplayData::setScrPosX(uint32_t i, int32_t v) { if (auto* p = poPoint(i)) p->lScrX = v; }
inline int32_t QVX_DisplayData::getScrPosX(uint32_t i) const { auto* p = poPoint(i); return p ? p->lScrX : 0; }
inline void QVX_DisplayData::setScrPosY(uint32_t i, int32_t v) { if (auto* p = poPoint(i)) p->lScrY = v; }
inline int32_t QVX_DisplayData::getScrPosY(uint32_t i) const { auto* p = poPoint(i); return p ? p->lScrY : 0; }
inline void QVX_DisplayData::setScrPosYMin(uint32_t i, int32_t v) { if (auto* p = poPoint(i)) p->lScrYMin = v; }
inline int32_t QVX_DisplayData::getScrPosYMin(uint32_t i) const { auto* p = poPoint(i); return p ? p->lScrYMin : 0; }
inline void QVX_DisplayData::setScrPosYMax(uint32_t i, int32_t v) { if (auto* p = poPoint(i)) p->lScrYMax = v; }
inline int32_t QVX_DisplayData::getScrPosYMax(uint32_t i) const { auto* p = poPoint(i); return p ? p->lScrYMax : 0; }

// The point values are written per point by the display threads' passes.
inline void QVX_DisplayData::setValueX(uint32_t i, double d) { if (auto* p = poPoint(i)) p->dValueX = d; }
inline double QVX_DisplayData::getValueX(uint32_t i) const { auto* p = poPoint(i); return p ? p->dValueX : 0.0; }
inline void QVX_DisplayData::setValue(uint32_t i, double d) { if (auto* p = poPoint(i)) p->dValue = d; }
inline double QVX_DisplayData::getValue(uint32_t i) const { auto* p = poPoint(i); return p ? p->dValue : 0.0; }
inline void QVX_DisplayData::setValueMin(uint32_t i, double d) { if (auto* p = poPoint(i)) p->dValueMin = d; }
inline double QVX_DisplayData::getValueMin(uint32_t i) const { auto* p = poPoint(i); return p ? p->dValueMin : 0.0; }
inline void QVX_DisplayData::setValueMax(uint32_t i, double d) { if (auto* p = poPoint(i)) p->dValueMax = d; }
inline double QVX_DisplayData::getValueMax(uint32_t i) const { auto* p = poPoint(i); return p ? p->dValueMax : 0.0; }
inline void QVX_DisplayData::setSamplePos(uint32_t i, int64_t ll) { if (auto* p = poPoint(i)) p->llSamplePos = ll; }
inline int64_t QVX_DisplayData::getSamplePos(uint32_t i) const { auto* p = poPoint(i); return p ? p->llSamplePos : 0; }
inline void QVX_DisplayData::setRawValue(uint32_t i, double d) { if (auto* p = poPoint(i)) p->dRawValue = d; }
inline double QVX_DisplayData::getRawValue(uint32_t i) const { auto* p = poPoint(i); return p ? p->dRawValue : 0.0; }

inline void QVX_DisplayData::setSampleRange(uint32_t i, int64_t llFirst, int64_t llLast)
{
    if (auto* p = poPoint(i)) {
        p->llFirstSample = llFirst;
        p->llLastSample = llLast;
    }
}

inline int64_t QVX_DisplayData::getFirstSample(uint32_t i) const { auto* p = poPoint(i); return p ? p->llFirstSample : 0; }
inline int64_t QVX_DisplayData::getLastSample(uint32_t i) const { auto* p = poPoint(i); return p ? p->llLastSample : 0; }
inline void QVX_DisplayData::setSegmentStart(uint32_t i, bool b) { if (auto* p = poPoint(i)) p->bSegmentStart = b; }
inline bool QVX_DisplayData::isSegmentStart(uint32_t i) const { auto* p = poPoint(i); return p && p->bSegmentStart; }
inline void QVX_DisplayData::setSegmentEnd(uint32_t i, bool b) { if (auto* p = poPoint(i)) p->bSegmentEnd = b; }
inline bool QVX_DisplayData::isSegmentEnd(uint32_t i) const { auto* p = poPoint(i); return p && p->bSegmentEnd; }
