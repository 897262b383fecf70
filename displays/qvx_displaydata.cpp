// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/qvx_displaydata.h"

#include <algorithm>

// Stores one channel's reduced picture as three lists (points, timestamps, comments) and a header
// holding a count for each list. A writer fills the points through indexed setters, several of
// which put a position into the working and the reference fields together; scaling later
// recomputes the working fields from the reference ones through PointMap. The hand-over methods
// assignValid, assignValidScaled and takeValid differ in how the points travel and share
// assignAllButPoints for the rest. Counts are stored unchecked and limited to the list size when
// read, so loops take their bound from the getters. The single-value flag must be set before
// scaling, because it selects which y fields are recomputed.
QVX_DisplayData::QVX_DisplayData(uint32_t dwPoints, int32_t lChId)
    : m_dwChannelId(static_cast<uint32_t>(lChId))
{
    if (dwPoints != 0) {
        m_voPoints.resize(dwPoints);
        m_voTSPoints.resize(dwPoints);
    }
    m_voComments.resize(dwCommentSlots);
    // Has to follow the resizes, because reset() reads the counts from the list sizes: 800 points
    // give counts of 800, 800 and 64.
    reset();
}

// Channel id and colour are not touched, so a record that is reused for another channel needs both
// set separately.
void QVX_DisplayData::reset()
{
    m_lYOffset = 0;
    m_lBandY0 = 0;
    m_lBandY1 = 0;
    m_lScrBandY0 = 0;
    m_lScrBandY1 = 0;
    m_lBusFormat = 1;
    m_lBandGridHeight = -1;
    m_lBusWidth = 1;
    // Marks the whole list as valid again, including points left from an earlier picture; a writer
    // that fills fewer has to lower the count afterwards.
    m_dwNrOfPoints = static_cast<uint32_t>(m_voPoints.size());
    m_dwNrOfTSPoints = static_cast<uint32_t>(m_voTSPoints.size());
    m_dwNrOfComments = static_cast<uint32_t>(m_voComments.size());
    m_bSingleValues = false;
    m_bYOffsetValid = false;
    m_bIsBus = false;
    m_bHasExtraInputs = false;
}

// The callers rule out o being this record, since assigning a vector from its own iterators is not
// allowed. m_voPoints is left alone, so the caller must bring the points over itself.
void QVX_DisplayData::assignAllButPoints(const QVX_DisplayData& o)
{
    const auto itTS = o.m_voTSPoints.begin();
    // The source's valid count is the bound: with 0 valid timestamps in a list of 800 this list
    // becomes empty but keeps its capacity.
    m_voTSPoints.assign(itTS, itTS + static_cast<std::ptrdiff_t>(o.getNrOfTSPoints()));
    m_voComments = o.m_voComments;
    m_dwChannelId = o.m_dwChannelId;
    m_lYOffset = o.m_lYOffset;
    m_lBandY0 = o.m_lBandY0;
    m_lBandY1 = o.m_lBandY1;
    m_lScrBandY0 = o.m_lScrBandY0;
    m_lScrBandY1 = o.m_lScrBandY1;
    m_lBusFormat = o.m_lBusFormat;
    m_lBandGridHeight = o.m_lBandGridHeight;
    m_lBusWidth = o.m_lBusWidth;
    // The stored count is copied, not the limited one. If it is 1000 for a list of 800, the copy
    // holds 800 points and getNrOfPoints() still answers 800.
    m_dwNrOfPoints = o.m_dwNrOfPoints;
    m_dwNrOfTSPoints = o.m_dwNrOfTSPoints;
    m_dwNrOfComments = o.m_dwNrOfComments;
    m_bSingleValues = o.m_bSingleValues;
    m_bYOffsetValid = o.m_bYOffsetValid;
    m_bIsBus = o.m_bIsBus;
    m_bHasExtraInputs = o.m_bHasExtraInputs;
    m_oColor = o.m_oColor;
}

void QVX_DisplayData::assignValid(const QVX_DisplayData& o)
{
    if (&o == this)
        return;
    const auto itPoints = o.m_voPoints.begin();
    // Points behind the valid count are left out, so the copy's list may be shorter than the
    // source's: 300 valid of 800 gives a list of 300, and an index of 300 or more is then outside
    // it.
    m_voPoints.assign(itPoints, itPoints + static_cast<std::ptrdiff_t>(o.getNrOfPoints()));
    assignAllButPoints(o);
}

namespace {

// A valid scale's mapping of one point's reference values onto the screen;
// the one mapping of the in-place scaling and of the scaled copy.
class PointMap
{
public:
    // Divides by the grid size, so the scale must have passed bValid() first; both users check
    // that before they build a map.
    explicit PointMap(const QVX_PointScale& o)
        : m_dX(static_cast<double>(o.lWidth) / o.lGridWidth),
          m_dY(static_cast<double>(o.lHeight) / o.lGridHeight),
          m_lStartX(o.lStartX),
          m_lStartY(o.lStartY)
    {
    }
    // Writes lX and lY, not the lScr fields, and leaves the y extremes as they were. The reference
    // values are only read, so scaling again starts from the same numbers and rounding errors do
    // not add up.
    void vSingle(DispPointCoord& ro) const
    {
        ro.lY = lY(ro.lRefY);
        ro.lX = lX(ro.lRefX);
    }
    void vMinMax(DispPointCoord& ro) const
    {
        ro.lYMin = lY(ro.lRefYMin);
        ro.lYMax = lY(ro.lRefYMax);
        ro.lX = lX(ro.lRefX);
    }

private:
    // The product is cut to a whole pixel before the start is added: grid width 1000 onto width
    // 500 gives the factor 0.5, so reference 333 becomes 166.5, then 166, plus m_lStartX.
    int32_t lX(int32_t g) const { return m_lStartX + static_cast<int32_t>(g * m_dX); }
    // Unlike x, y is rounded by adding a half before the cut: grid height 200 onto height 300
    // gives 1.5, so reference 33 becomes 49.5, then 50, plus m_lStartY.
    int32_t lY(int32_t g) const { return m_lStartY + static_cast<int32_t>(g * m_dY + 0.5); }

    double m_dX;
    double m_dY;
    int32_t m_lStartX;
    int32_t m_lStartY;
};

}  // namespace

void QVX_DisplayData::assignValidScaled(const QVX_DisplayData& o, const QVX_PointScale& oScale)
{
    // Handing over the record itself must not reach the clear() below, which would empty the
    // source; assignValid then returns without a change, so no scaling takes place either.
    if (!oScale.bValid() || &o == this) {
        assignValid(o);
        return;
    }
    // Appended one by one: the list is not first filled with default
    // points that the copy then overwrites.
    const uint32_t n = o.getNrOfPoints();
    m_voPoints.clear();
    // One allocation at most, and none if the list already has room from an earlier picture.
    m_voPoints.reserve(n);
    const PointMap oMap(oScale);
    const DispPointCoord* poFrom = o.m_voPoints.data();
    // The flag is asked of the source because this record's own header is still that of its
    // previous picture until assignAllButPoints runs at the end.
    if (o.hasSingleValues()) {
        for (uint32_t j = 0; j < n; ++j) {
            m_voPoints.push_back(poFrom[j]);
            oMap.vSingle(m_voPoints.back());
        }
    } else {
        for (uint32_t j = 0; j < n; ++j) {
            m_voPoints.push_back(poFrom[j]);
            oMap.vMinMax(m_voPoints.back());
        }
    }
    assignAllButPoints(o);
}

// Both records may change here. With 800 of 800 points valid and 500 points in this record, this
// one ends up with the 800 and the source with the 500 old points plus 300 default ones. With 300
// of 800 valid, those 300 are copied and the source stays as it was.
void QVX_DisplayData::takeValid(QVX_DisplayData& o)
{
    if (&o == this)
        return;
    // Taken before the swap, since afterwards the source's list has this record's former size.
    const size_t nPoints = o.m_voPoints.size();
    if (o.getNrOfPoints() == nPoints) {
        // Every point of the source is valid (one per column of a full
        // pass): the lists change hands, and the source's grows back to
        // its size in the memory it gets, which held the picture before.
        m_voPoints.swap(o.m_voPoints);
        o.m_voPoints.resize(nPoints);
    } else {
        const auto itPoints = o.m_voPoints.begin();
        m_voPoints.assign(itPoints, itPoints + static_cast<std::ptrdiff_t>(o.getNrOfPoints()));
    }
    // Timestamps are few or none of a list sized for the largest pass, and
    // the comment slots are texts: both are copied.
    assignAllButPoints(o);
}

// Sets count and list together, so points added by growing are default records that count as valid
// at once; shrinking drops the tail.
void QVX_DisplayData::resizePoints(uint32_t n)
{
    m_dwNrOfPoints = n;
    m_voPoints.resize(n);
}

void QVX_DisplayData::resizeTSPoints(uint32_t n)
{
    m_dwNrOfTSPoints = n;
    m_voTSPoints.resize(n);
}

uint32_t QVX_DisplayData::getNrOfPoints() const
{
    // setNrOfPoints() accepts any number, so the limit is applied here; loops that index the list
    // directly rely on it.
    return std::min<uint32_t>(m_dwNrOfPoints, static_cast<uint32_t>(m_voPoints.size()));
}

uint32_t QVX_DisplayData::getNrOfTSPoints() const
{
    return std::min<uint32_t>(m_dwNrOfTSPoints, static_cast<uint32_t>(m_voTSPoints.size()));
}

uint32_t QVX_DisplayData::getNrOfComments() const
{
    return std::min<uint32_t>(m_dwNrOfComments, static_cast<uint32_t>(m_voComments.size()));
}

// --- point pixels ---------------------------------------------------------

void QVX_DisplayData::setPosXY(uint32_t i, int32_t lX, int32_t lY)
{
    if (auto* p = poPoint(i)) {
        p->lX = p->lRefX = lX;
        p->lY = p->lRefY = lY;
    }
}

// lY and lRefY stay untouched, so this belongs to records whose single-value flag is off; scaling
// such a record reads the reference extremes.
void QVX_DisplayData::setPosXYMinMax(uint32_t i, int32_t lX, int32_t lYMin, int32_t lYMax)
{
    if (auto* p = poPoint(i)) {
        p->lX = p->lRefX = lX;
        p->lYMin = p->lRefYMin = lYMin;
        p->lYMax = p->lRefYMax = lYMax;
    }
}

// Stores no y at all: the point is described by its x and its level, and any earlier y values
// remain.
void QVX_DisplayData::setPosXLevel(uint32_t i, int32_t lX, int8_t cLevel)
{
    if (auto* p = poPoint(i)) {
        p->lX = p->lRefX = lX;
        p->cLevel = cLevel;
    }
}

// --- point values ---------------------------------------------------------

void QVX_DisplayData::setLevel(uint32_t i, int8_t c) { if (auto* p = poPoint(i)) p->cLevel = c; }
// A level of 0 is also the answer for an index outside the list, so a caller cannot tell the two
// apart.
int8_t QVX_DisplayData::getLevel(uint32_t i) const { auto* p = poPoint(i); return p ? p->cLevel : 0; }
void QVX_DisplayData::setBusValue(uint32_t i, int64_t ll) { if (auto* p = poPoint(i)) p->llBusValue = ll; }
int64_t QVX_DisplayData::getBusValue(uint32_t i) const { auto* p = poPoint(i); return p ? p->llBusValue : 0; }

void QVX_DisplayData::setInterpolated(uint32_t i, bool b) { if (auto* p = poPoint(i)) p->bInterpolated = b; }
bool QVX_DisplayData::isInterpolated(uint32_t i) const { auto* p = poPoint(i); return p && p->bInterpolated; }

QString QVX_DisplayData::getBusValueText(uint32_t i) const
{
    const DispPointCoord* p = poPoint(i);
    if (!p)
        return QString();
    // Unsigned from here on, so a negative stored value prints as its 64-bit pattern in the
    // formats that do not interpret a sign.
    const uint64_t qwValue = static_cast<uint64_t>(p->llBusValue);
    // Widths outside 1 ... 64 cannot come from a bus; clamp them so that the
    // digit counts and the sign bit stay meaningful.
    const int lWidth = std::clamp(m_lBusWidth, 1, 64);
    switch (m_lBusFormat) {
    case 0:
        return QStringLiteral("0b%1").arg(qwValue, lWidth, 2, QLatin1Char('0'));
    case 1:
        // One digit for every started group of four bits: width 12 gives 11 / 4 + 1 = 3 digits,
        // width 13 gives 4. This is a minimum, so a value with bits above the width prints longer
        // instead of being cut.
        return QStringLiteral("0x%1").arg(qwValue, (lWidth - 1) / 4 + 1, 16, QLatin1Char('0'));
    case 2:
        // The same rounding up with three bits a digit: width 8 gives 7 / 3 + 1 = 3 digits.
        return QStringLiteral("0o%1").arg(qwValue, (lWidth - 1) / 3 + 1, 8, QLatin1Char('0'));
    case 3: {
        int64_t llSigned;
        // Shifting a 64-bit value by 64 is undefined, so the full width cannot go through the mask
        // below.
        if (lWidth == 64) {
            llSigned = static_cast<int64_t>(qwValue);
        } else {
            const uint64_t qwMask = (uint64_t(1) << lWidth) - 1;
            uint64_t qwLow = qwValue & qwMask;
            // Sign extension from the bus's top bit: at width 4 the value 14 has bit 3 set, the
            // upper bits are filled with ones and the result is -2, while 5 stays 5.
            if (qwLow & (uint64_t(1) << (lWidth - 1)))
                qwLow |= ~qwMask;
            llSigned = static_cast<int64_t>(qwLow);
        }
        const QString sNumber = QString::number(static_cast<qlonglong>(llSigned));
        // Positive numbers get a plus sign; zero is printed bare, and negative ones already carry
        // their minus.
        return llSigned > 0 ? QStringLiteral("+%1").arg(sNumber) : sNumber;
    }
    case 4:
        return QString::number(static_cast<qulonglong>(qwValue));
    default:
        return QString();
    }
}

// --- timestamp markers ----------------------------------------------------

void QVX_DisplayData::setTSPosX(uint32_t i, int32_t l) { if (auto* p = poTSPoint(i)) p->lX = l; }

// Sets the reference x too, whereas setTSPosX moves just the working x. vScalePoints does not
// handle timestamps, so a rescale of the markers has to read getTSRefPosX and write setTSPosX
// itself.
void QVX_DisplayData::setTSPos(uint32_t i, int32_t l)
{
    if (auto* p = poTSPoint(i))
        p->lX = p->lRefX = l;
}

int32_t QVX_DisplayData::getTSPosX(uint32_t i) const { auto* p = poTSPoint(i); return p ? p->lX : 0; }
int32_t QVX_DisplayData::getTSRefPosX(uint32_t i) const { auto* p = poTSPoint(i); return p ? p->lRefX : 0; }
void QVX_DisplayData::setTSValueX(uint32_t i, double d) { if (auto* p = poTSPoint(i)) p->dValueX = d; }
double QVX_DisplayData::getTSValueX(uint32_t i) const { auto* p = poTSPoint(i); return p ? p->dValueX : 0.0; }
// The low part is kept as a double and the high part as a separate 32-bit field; nothing here
// joins them, so both have to be set.
void QVX_DisplayData::setTSRawLow(uint32_t i, double d) { if (auto* p = poTSPoint(i)) p->dRawValue = d; }
double QVX_DisplayData::getTSRawLow(uint32_t i) const { auto* p = poTSPoint(i); return p ? p->dRawValue : 0.0; }
void QVX_DisplayData::setTSRawHigh(uint32_t i, uint32_t dw) { if (auto* p = poTSPoint(i)) p->dwRawHigh = dw; }
uint32_t QVX_DisplayData::getTSRawHigh(uint32_t i) const { auto* p = poTSPoint(i); return p ? p->dwRawHigh : 0; }
void QVX_DisplayData::setTSAlignment(uint32_t i, int32_t l) { if (auto* p = poTSPoint(i)) p->lAlignment = l; }
int32_t QVX_DisplayData::getTSAlignment(uint32_t i) const { auto* p = poTSPoint(i); return p ? p->lAlignment : 0; }
// Stored in the marker's lExtraInputs; the record's own extra-inputs flag is independent and has
// to be set by setHasExtraInputs.
void QVX_DisplayData::setTSBaseXIO(uint32_t i, int32_t l) { if (auto* p = poTSPoint(i)) p->lExtraInputs = l; }
int32_t QVX_DisplayData::getTSBaseXIO(uint32_t i) const { auto* p = poTSPoint(i); return p ? p->lExtraInputs : 0; }

// --- comments -------------------------------------------------------------

void QVX_DisplayData::setCommentPosX(uint32_t i, int32_t l) { if (auto* p = poComment(i)) p->lX = l; }
int32_t QVX_DisplayData::getCommentPosX(uint32_t i) const { auto* p = poComment(i); return p ? p->lX : 0; }
void QVX_DisplayData::setCommentPosY(uint32_t i, int32_t l) { if (auto* p = poComment(i)) p->lY = l; }
int32_t QVX_DisplayData::getCommentPosY(uint32_t i) const { auto* p = poComment(i); return p ? p->lY : 0; }
void QVX_DisplayData::setCommentRefPosX(uint32_t i, int32_t l) { if (auto* p = poComment(i)) p->lRefX = l; }
int32_t QVX_DisplayData::getCommentRefPosX(uint32_t i) const { auto* p = poComment(i); return p ? p->lRefX : 0; }
void QVX_DisplayData::setCommentRefPosY(uint32_t i, int32_t l) { if (auto* p = poComment(i)) p->lRefY = l; }
int32_t QVX_DisplayData::getCommentRefPosY(uint32_t i) const { auto* p = poComment(i); return p ? p->lRefY : 0; }

// Covers x only; a comment's y and reference y are set one by one.
void QVX_DisplayData::setCommentX(uint32_t i, int32_t l)
{
    if (auto* p = poComment(i))
        p->lX = p->lRefX = l;
}

void QVX_DisplayData::setCommentValueX(uint32_t i, double d) { if (auto* p = poComment(i)) p->dValueX = d; }
double QVX_DisplayData::getCommentValueX(uint32_t i) const { auto* p = poComment(i); return p ? p->dValueX : 0.0; }
void QVX_DisplayData::setCommentText(uint32_t i, const QString& s) { if (auto* p = poComment(i)) p->sText = s; }

const QString& QVX_DisplayData::getCommentText(uint32_t i) const
{
    // A reference is returned, so a missing slot needs a text that outlives the call. For a valid
    // index the reference points into the slot and follows later changes to it.
    static const QString sEmpty;
    const DispCommentCoord* p = poComment(i);
    return p ? p->sText : sEmpty;
}

void QVX_DisplayData::setCommentTextRect(uint32_t i, const QRect& o) { if (auto* p = poComment(i)) p->oTextRect = o; }
QRect QVX_DisplayData::getCommentTextRect(uint32_t i) const { auto* p = poComment(i); return p ? p->oTextRect : QRect(); }
void QVX_DisplayData::setCommentMarkerRect(uint32_t i, const QRect& o) { if (auto* p = poComment(i)) p->oMarkerRect = o; }
QRect QVX_DisplayData::getCommentMarkerRect(uint32_t i) const { auto* p = poComment(i); return p ? p->oMarkerRect : QRect(); }

// A full assignment: points behind the valid count come along too, unlike with assignValid.
bool copyDisplayData(const QVX_DisplayData& oSource, QVX_DisplayData* poTarget)
{
    if (!poTarget)
        return false;
    *poTarget = oSource;
    return true;
}

// Works in place and can be repeated with another scale, because its input is the reference
// fields, which it never writes.
void QVX_PointScale::vScalePoints(QVX_DisplayData& roData) const
{
    if (!bValid())
        return;
    const PointMap oMap(*this);
    // The valid points (never more than the list holds), walked directly:
    // every picture of a live loop is scaled.
    const uint32_t n = roData.getNrOfPoints();
    // The raw pointer bypasses the index check of the accessors; the limited count n is what keeps
    // the loops inside the list.
    DispPointCoord* po = roData.points().data();
    if (roData.hasSingleValues()) {
        for (uint32_t j = 0; j < n; ++j)
            oMap.vSingle(po[j]);
    } else {
        for (uint32_t j = 0; j < n; ++j)
            oMap.vMinMax(po[j]);
    }
}
