// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/qvx_calculationdata.h"

#include <cmath>

#include "settings/devices/channelunitscaling.h"
#include "settings/qvx_commoncalc.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"

namespace {
// Given to QVX_UnitValue wherever a value is built here, that is for harmonic points and view
// bounds.
constexpr int32_t kPrecision = 3;
// These unit numbers are passed on to QVX_UnitValue, so they have to stay in step with the
// numbering that type uses.
constexpr uint32_t kUnitUs = 4;
constexpr uint32_t kUnitV = 7;
constexpr uint32_t kUnitMv = 8;
constexpr uint32_t kUnitHz = 12;
constexpr uint32_t kUnitCustom = 29;

// |1 / d| for a difference d in microseconds, in hertz; 0 for no difference.
double dFrequencyOf(double dDiffUs)
{
    // A difference of 250 us gives 1 / 0.00025 = 4000 Hz, and -250 us gives the same, so it does
    // not matter which cursor stands on the left. The zero test keeps two cursors on one spot from
    // dividing by zero.
    return dDiffUs == 0.0 ? 0.0 : std::fabs(1.0 / (dDiffUs * 1e-6));
}

// The smaller and the larger of two positions, A first on a tie.
void vOrdered(double dA, double dB, double& rdStart, double& rdEnd)
{
    // Both lines use the same test, so each input ends up in exactly one output: A = 8 and B = 3
    // give start 3 and end 8.
    rdStart = dA <= dB ? dA : dB;
    rdEnd = dA <= dB ? dB : dA;
}

// Under the lock: the record of display lId, if it has one, gets fnUpdate
// and its display becomes the last one whose cursor moved. The record, or
// nullptr (nothing changed); it stays where it is until the display goes.
template <class TInfo, class Fn>
TInfo* poUpdateInfo(std::mutex& roMutex, QMap<int, TInfo>& roMap, int lId, int32_t& rlLast, Fn fnUpdate)
{
    // The lock lasts until the return, so fnUpdate runs under it. The mutex is not recursive:
    // fnUpdate must not call a method that locks m_oMutex, and the callers raise their signals
    // only after this function has returned.
    std::lock_guard<std::mutex> oLock(roMutex);
    const auto it = roMap.find(lId);
    if (it == roMap.end())
        return nullptr;
    // Reached only for an id with a record, so a late report for a closed display does not
    // displace the last known one.
    rlLast = lId;
    fnUpdate(it.value());
    return &it.value();
}

// Cursor eCursor's x in the custom unit, and the A-B difference with it.
void vSetCustomX(AnalogDisplayInfo& roInfo, DISPLAY_CURSOR eCursor, const QString& sUnit, double dX)
{
    // The new x has to be stored first, because the difference below is read back from the record.
    // FFT and histogram records can both be passed here as they derive from AnalogDisplayInfo.
    roInfo.aoCursor[eCursor].oX.vSetCustomValue(sUnit, dX);
    const double dDiff = roInfo.aoCursor[CURSOR_B].oX.dBaseValue - roInfo.aoCursor[CURSOR_A].oX.dBaseValue;
    // B minus A keeps its sign: A = 100 and B = 250 give 150, exchanged positions give -150.
    roInfo.oDiffX.vSetCustomValue(sUnit, dDiff);
}
}  // namespace

QVX_CalculationData::QVX_CalculationData(QVX_Settings* poSettings, QObject* poParent)
    : QObject(poParent), m_poSettings(poSettings)
{
    // The slots slLockCursor and slUnlockCursor take this type, and a queued connection looks an
    // argument type up by name, so the text must match the spelling in their signatures.
    qRegisterMetaType<DISPLAY_CURSOR>("DISPLAY_CURSOR");
    // Registering the pointer types lets the cursor signals cross a queued connection. Such a
    // signal carries the pointer and not a copy, so its receiver sees the record as it is on
    // delivery.
    qRegisterMetaType<AnalogDisplayInfo*>();
    qRegisterMetaType<FFTDisplayInfo*>();
    qRegisterMetaType<DigitalDisplayInfo*>();
    qRegisterMetaType<HistogramDisplayInfo*>();
    qRegisterMetaType<SpreadDisplayInfo*>();
    qRegisterMetaType<XYDisplayInfo*>();
}

QVX_CalculationData::~QVX_CalculationData() = default;

template <class TInfo> void QVX_CalculationData::vAddInfo(QMap<int, TInfo>& roMap, int lDisplayId)
{
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        // Assigning a default record resets every field, the id included.
        TInfo& rInfo = roMap[lDisplayId];
        // The record is overwritten in place, so a pointer obtained earlier for this id now shows
        // the reset values. The id must be written after this line, which clears it.
        rInfo = TInfo();
        rInfo.lDisplayId = lDisplayId;
    }
    // Raised after the inner block has released the mutex. A directly connected slot may call
    // liGetDisplayIds or an area query, which lock the same mutex and would otherwise block
    // forever.
    Q_EMIT sigDisplayInfosUpdated();
}

// Only the record goes. Pointers to it dangle from here on, while the view entries and the
// last-cursor ids stay, so an id from lGetLastAnalogCursorDisplay and its siblings may have no
// record any more and the lookup can return null.
template <class TInfo> void QVX_CalculationData::vRemoveInfo(QMap<int, TInfo>& roMap, int lDisplayId)
{
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        roMap.remove(lDisplayId);
    }
    Q_EMIT sigDisplayInfosUpdated();
}

// The map passed in decides the record type of the template. Ids are kept per kind, so the same
// number in two maps means two separate records.
void QVX_CalculationData::vAddAnalogDisplayInfo(int lId) { vAddInfo(m_oAnalogInfos, lId); }
void QVX_CalculationData::vAddDigitalDisplayInfo(int lId) { vAddInfo(m_oDigitalInfos, lId); }
void QVX_CalculationData::vAddFFTDisplayInfo(int lId) { vAddInfo(m_oFFTInfos, lId); }
void QVX_CalculationData::vAddHistogramDisplayInfo(int lId) { vAddInfo(m_oHistogramInfos, lId); }
void QVX_CalculationData::vAddSpreadDisplayInfo(int lId) { vAddInfo(m_oSpreadInfos, lId); }
void QVX_CalculationData::vAddXYDisplayInfo(int lId) { vAddInfo(m_oXYInfos, lId); }

void QVX_CalculationData::vRemoveAnalogDisplayInfo(int lId) { vRemoveInfo(m_oAnalogInfos, lId); }
void QVX_CalculationData::vRemoveDigitalDisplayInfo(int lId) { vRemoveInfo(m_oDigitalInfos, lId); }
void QVX_CalculationData::vRemoveFFTDisplayInfo(int lId) { vRemoveInfo(m_oFFTInfos, lId); }
void QVX_CalculationData::vRemoveHistogramDisplayInfo(int lId) { vRemoveInfo(m_oHistogramInfos, lId); }
void QVX_CalculationData::vRemoveSpreadDisplayInfo(int lId) { vRemoveInfo(m_oSpreadInfos, lId); }
void QVX_CalculationData::vRemoveXYDisplayInfo(int lId) { vRemoveInfo(m_oXYInfos, lId); }

namespace {
// Takes no lock, as the returned pointer would outlive it anyway. That works on the GUI thread,
// where all writes happen; a job thread has to use the area queries, which copy what they need
// under the lock.
template <class TInfo> TInfo* poFind(QMap<int, TInfo>& roMap, int lDisplayId)
{
    const auto it = roMap.find(lDisplayId);
    return it == roMap.end() ? nullptr : &it.value();
}
} // namespace

AnalogDisplayInfo* QVX_CalculationData::poGetAnalogDisplayInfo(int lId) { return poFind(m_oAnalogInfos, lId); }
DigitalDisplayInfo* QVX_CalculationData::poGetDigitalDisplayInfo(int lId) { return poFind(m_oDigitalInfos, lId); }
FFTDisplayInfo* QVX_CalculationData::poGetFFTDisplayInfo(int lId) { return poFind(m_oFFTInfos, lId); }
HistogramDisplayInfo* QVX_CalculationData::poGetHistogramDisplayInfo(int lId)
{
    return poFind(m_oHistogramInfos, lId);
}
SpreadDisplayInfo* QVX_CalculationData::poGetSpreadDisplayInfo(int lId) { return poFind(m_oSpreadInfos, lId); }
XYDisplayInfo* QVX_CalculationData::poGetXYDisplayInfo(int lId) { return poFind(m_oXYInfos, lId); }

QList<int> QVX_CalculationData::liGetDisplayIds(int lDisplayType) const
{
    // The keys are copied into the returned list while the lock is held, so the caller can walk it
    // while displays come and go. An id in it may then have lost its record.
    std::lock_guard<std::mutex> oLock(m_oMutex);
    // The same type numbers reach the area queries as lDisplayType, where 0 and 4 are told apart.
    switch (lDisplayType) {
    case 0: return m_oAnalogInfos.keys();
    case 1: return m_oDigitalInfos.keys();
    case 2: return m_oFFTInfos.keys();
    case 3: return m_oHistogramInfos.keys();
    case 4: return m_oSpreadInfos.keys();
    case 5: return m_oXYInfos.keys();
    default: return {};
    }
}

bool QVX_CalculationData::bCustomUnitRawData() const
{
    // Without settings the answer is false, which hides the millivolt value next to a custom one.
    return m_poSettings && m_poSettings->bDisplayCustomUnitRawData();
}

void QVX_CalculationData::vSetAnalogCursor(int lId, DISPLAY_CURSOR eCursor, QPointF* poPosition,
                                           QPointF* poRawPosition, QString sUnit, QPointF* poCustomPosition,
                                           QString sTimeUnit)
{
    // Read before poUpdateInfo takes the lock, so the settings object is not called while the
    // mutex is held.
    const bool bRawY = bCustomUnitRawData();
    AnalogDisplayInfo* poInfo =
        poUpdateInfo(m_oMutex, m_oAnalogInfos, lId, m_lLastAnalogCursor, [&](AnalogDisplayInfo& roInfo) {
        AnalogCursorInfo& rCursor = roInfo.aoCursor[eCursor];
        // rA and rB refer to the same record as rCursor, and one of them is the cursor being
        // moved. The differences below therefore contain the new position, provided they are
        // computed after it is stored.
        const AnalogCursorInfo& rA = roInfo.aoCursor[CURSOR_A];
        const AnalogCursorInfo& rB = roInfo.aoCursor[CURSOR_B];
        // A time unit text switches x to the custom position and makes the millivolt y, its
        // difference and the frequency invalid further down.
        const bool bTimeUnit = !sTimeUnit.isEmpty();
        if (bTimeUnit)
        {
            if (poCustomPosition)
                rCursor.oX.vSetCustomValue(sTimeUnit, poCustomPosition->x());
            // Computed even when no position was given; the stored cursor positions then yield the
            // same difference again.
            roInfo.oDiffX.vSetCustomValue(sTimeUnit, rB.oX.dBaseValue - rA.oX.dBaseValue);
        }
        else
        {
            if (poPosition)
            {
                rCursor.oX.vSetValue(kUnitUs, poPosition->x());
                rCursor.oY.vSetValue(kUnitMv, poPosition->y());
            }
            roInfo.oDiffX.vSetValue(kUnitUs, rB.oX.dBaseValue - rA.oX.dBaseValue);
        }
        // Treats the difference as microseconds. With a custom time unit the number is no
        // frequency, which is why oFrequency.bValid is cleared below in that case.
        roInfo.oFrequency.vSetValue(kUnitHz, dFrequencyOf(roInfo.oDiffX.dBaseValue));
        roInfo.oDiffY.vSetValue(kUnitMv, rB.oY.dBaseValue - rA.oY.dBaseValue);
        if (poRawPosition)
        {
            rCursor.oRawX.vSetCustomValue(QString(), poRawPosition->x());
            rCursor.oRawY.vSetCustomValue(QString(), poRawPosition->y());
        }
        // Without a raw position the earlier numbers stay in the record but are marked invalid, so
        // a reader has to check bValid before using them.
        rCursor.oRawX.bValid = poRawPosition != nullptr;
        rCursor.oRawY.bValid = poRawPosition != nullptr;
        roInfo.oDiffRawX.vSetCustomValue(QString(), rB.oRawX.dBaseValue - rA.oRawX.dBaseValue);
        roInfo.oDiffRawY.vSetCustomValue(QString(), rB.oRawY.dBaseValue - rA.oRawY.dBaseValue);
        // Has to follow the two flags above, since one of rA and rB was just changed through
        // rCursor. One cursor without a raw position is enough to make the difference invalid.
        roInfo.oDiffRawX.bValid = rA.oRawX.bValid && rB.oRawX.bValid;
        roInfo.oDiffRawY.bValid = rA.oRawY.bValid && rB.oRawY.bValid;
        if (poCustomPosition)
        {
            rCursor.oCustomY.vSetCustomValue(sUnit, poCustomPosition->y());
            // With a custom value present, the millivolt value is shown beside it only if the
            // settings ask for raw data too. Setting on and no time unit gives valid; setting off,
            // or a time unit, gives invalid.
            rCursor.oY.bValid = !bTimeUnit && bRawY;
        }
        else
        {
            rCursor.oY.bValid = !bTimeUnit;
        }
        // The flag follows the unit text and not the position: an empty sUnit marks the custom y
        // and its difference invalid even if a custom position came with it.
        rCursor.oCustomY.bValid = !sUnit.isEmpty();
        roInfo.oFrequency.bValid = !bTimeUnit;
        roInfo.oDiffY.bValid = !bTimeUnit;
        roInfo.oDiffCustomY.vSetCustomValue(sUnit, rB.oCustomY.dBaseValue - rA.oCustomY.dBaseValue);
        roInfo.oDiffCustomY.bValid = !sUnit.isEmpty();
    });
    if (poInfo)
        Q_EMIT sigCursorAnalogDataChanged(poInfo);
}

void QVX_CalculationData::vSetFFTCursor(int lId, DISPLAY_CURSOR eCursor, QPointF*, QPointF*, QString sUnit,
                                        QPointF* poCustomPosition, QString sTimeUnit)
{
    // A report without a custom position leaves the cursor values alone, yet it still makes this
    // the last FFT display and raises the signal.
    FFTDisplayInfo* poInfo = poUpdateInfo(m_oMutex, m_oFFTInfos, lId, m_lLastFFTCursor, [&](FFTDisplayInfo& roInfo) {
        if (poCustomPosition)
        {
            AnalogCursorInfo& rCursor = roInfo.aoCursor[eCursor];
            const AnalogCursorInfo& rA = roInfo.aoCursor[CURSOR_A];
            const AnalogCursorInfo& rB = roInfo.aoCursor[CURSOR_B];
            vSetCustomX(roInfo, eCursor, sTimeUnit, poCustomPosition->x());
            rCursor.oCustomY.vSetCustomValue(sUnit, poCustomPosition->y());
            // A difference of two levels in dBFS, dBV, dBm ... is in dB.
            const QString sDiffUnit = sUnit.startsWith(QLatin1String("dB")) ? QStringLiteral("dB") : sUnit;
            // The unit changes but the number does not: A at -3 dBFS and B at -63 dBFS give -60
            // dB. A unit that does not begin with dB, such as V, is kept for the difference.
            roInfo.oDiffCustomY.vSetCustomValue(sDiffUnit, rB.oCustomY.dBaseValue - rA.oCustomY.dBaseValue);
            rCursor.oCustomY.bValid = true;
        }
    });
    if (poInfo)
        Q_EMIT sigCursorFFTDataChanged(poInfo);
}

void QVX_CalculationData::vSetFFTHarmCursor(int lId, DISPLAY_CURSOR eCursor, QString sUnit,
                                            const QVector<QPointF>* pvoHarmonics, QString sTimeUnit)
{
    // Harmonics count as a cursor report as well and update the same last FFT display as
    // vSetFFTCursor.
    FFTDisplayInfo* poInfo = poUpdateInfo(m_oMutex, m_oFFTInfos, lId, m_lLastFFTCursor, [&](FFTDisplayInfo& roInfo) {
        FFTHarmonicsInfo& rHarmonics = roInfo.aoHarmonics[eCursor];
        const int n = pvoHarmonics ? pvoHarmonics->size() : 0;
        // Both lists get the same length, so index i names one point in both. A shorter report
        // drops the surplus entries, and a null pointer empties the lists.
        rHarmonics.voX.resize(n);
        rHarmonics.voY.resize(n);
        for (int i = 0; i < n; ++i)
        {
            // Entries that survive the resize are replaced by new values, so no state of an
            // earlier report remains in them.
            rHarmonics.voX[i] = QVX_UnitValue(kPrecision);
            rHarmonics.voY[i] = QVX_UnitValue(kPrecision);
            rHarmonics.voX[i].vSetCustomValue(sTimeUnit, pvoHarmonics->at(i).x());
            rHarmonics.voY[i].vSetCustomValue(sUnit, pvoHarmonics->at(i).y());
            rHarmonics.voY[i].bValid = !sUnit.isEmpty();
        }
    });
    if (poInfo)
        Q_EMIT sigCursorFFTDataChanged(poInfo);
}

void QVX_CalculationData::vSetHistogramCursor(int lId, DISPLAY_CURSOR eCursor, QPointF*, QPointF*, QString sUnit,
                                              QPointF* poCustomPosition, QString sTimeUnit)
{
    HistogramDisplayInfo* poInfo =
        poUpdateInfo(m_oMutex, m_oHistogramInfos, lId, m_lLastHistogramCursor, [&](HistogramDisplayInfo& roInfo) {
        if (poCustomPosition)
        {
            AnalogCursorInfo& rCursor = roInfo.aoCursor[eCursor];
            const AnalogCursorInfo& rA = roInfo.aoCursor[CURSOR_A];
            const AnalogCursorInfo& rB = roInfo.aoCursor[CURSOR_B];
            vSetCustomX(roInfo, eCursor, sTimeUnit, poCustomPosition->x());
            // Histogram cursors have custom values only. The raw, millivolt and frequency flags
            // are cleared with every point, so a reader going by bValid sees just the custom ones.
            rCursor.oRawX.bValid = false;
            rCursor.oRawY.bValid = false;
            roInfo.oDiffRawX.bValid = false;
            roInfo.oDiffRawY.bValid = false;
            rCursor.oCustomY.vSetCustomValue(sUnit, poCustomPosition->y());
            roInfo.oDiffCustomY.vSetCustomValue(sUnit, rB.oCustomY.dBaseValue - rA.oCustomY.dBaseValue);
            rCursor.oY.bValid = false;
            roInfo.oDiffY.bValid = false;
            roInfo.oFrequency.bValid = false;
            rCursor.oCustomY.bValid = true;
            roInfo.oDiffCustomY.bValid = true;
        }
    });
    if (poInfo)
        Q_EMIT sigCursorHistogramDataChanged(poInfo);
}

void QVX_CalculationData::vSetSpreadCursor(int lId, DISPLAY_CURSOR eCursor, QPointF* poPosition, QString sUnit)
{
    // Spread and X-Y reports share m_lLastAnalogCursor with the analog displays. The id returned
    // by lGetLastAnalogCursorDisplay can thus belong to any of the three kinds.
    SpreadDisplayInfo* poInfo =
        poUpdateInfo(m_oMutex, m_oSpreadInfos, lId, m_lLastAnalogCursor, [&](SpreadDisplayInfo& roInfo) {
        AnalogCursorInfo& rCursor = roInfo.aoCursor[eCursor];
        const AnalogCursorInfo& rA = roInfo.aoCursor[CURSOR_A];
        const AnalogCursorInfo& rB = roInfo.aoCursor[CURSOR_B];
        if (poPosition)
        {
            rCursor.oX.vSetValue(kUnitUs, poPosition->x());
            rCursor.oY.vSetCustomValue(sUnit, poPosition->y());
        }
        roInfo.oDiffX.vSetValue(kUnitUs, rB.oX.dBaseValue - rA.oX.dBaseValue);
        roInfo.oFrequency.vSetValue(kUnitHz, dFrequencyOf(roInfo.oDiffX.dBaseValue));
        // Each cursor keeps the unit of its own last report, so the two can differ. The comparison
        // has to come after the update above to see the new unit.
        roInfo.bSameUnit = rA.oY.sBaseUnitText == rB.oY.sBaseUnitText;
        // With A in mV and B in A there is no meaningful difference. oDiffY then keeps its former
        // value, so readers must look at bSameUnit first.
        if (roInfo.bSameUnit)
            roInfo.oDiffY.vSetCustomValue(sUnit, rB.oY.dBaseValue - rA.oY.dBaseValue);
    });
    if (poInfo)
        Q_EMIT sigCursorSpreadDataChanged(poInfo);
}

void QVX_CalculationData::vSetXYCursor(int lId, DISPLAY_CURSOR eCursor, QPointF* poPosition, QString sFirstUnit,
                                       QPointF* poSecond, QString sSecondUnit)
{
    XYDisplayInfo* poInfo = poUpdateInfo(m_oMutex, m_oXYInfos, lId, m_lLastAnalogCursor, [&](XYDisplayInfo& roInfo) {
        AnalogCursorInfo& rCursor = roInfo.aoCursor[eCursor];
        if (poPosition)
        {
            rCursor.oX.vSetValue(kUnitV, poPosition->x());
            rCursor.oY.vSetValue(kUnitMv, poPosition->y());
        }
        // The second point goes into separate fields, x into aoCustomX and y into oCustomY. When
        // it is missing, the old numbers remain and the flags below mark them invalid.
        if (poSecond)
        {
            roInfo.aoCustomX[eCursor].vSetCustomValue(sFirstUnit, poSecond->x());
            rCursor.oCustomY.vSetCustomValue(sSecondUnit, poSecond->y());
        }
        rCursor.oY.bValid = true;
        roInfo.aoCustomX[eCursor].bValid = poSecond != nullptr;
        rCursor.oCustomY.bValid = poSecond != nullptr;
    });
    if (poInfo)
        Q_EMIT sigCursorXYDataChanged(poInfo);
}

void QVX_CalculationData::vSetDigitalCursor(int lId, DISPLAY_CURSOR eCursor, double dTimeUs, int64_t llSampleNr,
                                            const bool* pbHigh, bool bDigBusVal, const QString& sDigBusValText)
{
    DigitalDisplayInfo* poInfo =
        poUpdateInfo(m_oMutex, m_oDigitalInfos, lId, m_lLastDigitalCursor, [&](DigitalDisplayInfo& roInfo) {
        DigitalCursorInfo& rCursor = roInfo.aoCursor[eCursor];
        const DigitalCursorInfo& rA = roInfo.aoCursor[CURSOR_A];
        const DigitalCursorInfo& rB = roInfo.aoCursor[CURSOR_B];
        rCursor.oTime.vSetValue(kUnitUs, dTimeUs);
        // The level is stored as a number, 1.0 for high and 0.0 for low. Without a level the old
        // number stays and only the flag tells that it no longer counts.
        if (pbHigh)
            rCursor.oLevel.vSetValue(kUnitCustom, *pbHigh ? 1.0 : 0.0);
        rCursor.oLevel.bValid = pbHigh != nullptr;
        // The value -1 must not be stored as a position, or it would enter the difference: with A
        // at 500 and B at 800 the result is 300.
        if (llSampleNr != -1)
        {
            rCursor.oSampleNr.vSetCustomValue(QString(), static_cast<double>(llSampleNr));
            roInfo.oDiffSampleNr.vSetCustomValue(QString(), rB.oSampleNr.dBaseValue - rA.oSampleNr.dBaseValue);
        }
        rCursor.oSampleNr.bValid = llSampleNr != -1;
        roInfo.oDiffTime.vSetValue(kUnitUs, rB.oTime.dBaseValue - rA.oTime.dBaseValue);
        roInfo.oFrequency.vSetValue(kUnitHz, dFrequencyOf(roInfo.oDiffTime.dBaseValue));
        // Needs the sample flag set just above, because rA or rB is the cursor being reported. A
        // single cursor without a sample makes the difference invalid.
        roInfo.oDiffSampleNr.bValid = rA.oSampleNr.bValid && rB.oSampleNr.bValid;
        rCursor.bDigBusVal = bDigBusVal;
        // The text of an earlier bus value stays when there is none now, so it counts only while
        // bDigBusVal is true.
        if (bDigBusVal)
            rCursor.sDigBusValText = sDigBusValText;
    });
    if (poInfo)
        Q_EMIT sigCursorDigitalDataChanged(poInfo);
}

void QVX_CalculationData::vSetView(ViewMap& roStart, ViewMap& roEnd, int lDisplayId, double dXStart, double dXEnd)
{
    // One lock covers both writes, so an area query cannot combine the start of one report with
    // the end of the next. The bounds are stored as given, without sorting them.
    std::lock_guard<std::mutex> oLock(m_oMutex);
    roStart[lDisplayId] = QVX_UnitValue(kUnitUs, kPrecision, dXStart);
    roEnd[lDisplayId] = QVX_UnitValue(kUnitUs, kPrecision, dXEnd);
}

void QVX_CalculationData::vReadView(const ViewMap& roStart, const ViewMap& roEnd, int lDisplayId, double& rdStart,
                                    double& rdEnd)
{
    // Takes no lock itself; the caller must hold m_oMutex. A missing entry overwrites the caller's
    // value with 0 instead of leaving it alone.
    const auto itStart = roStart.constFind(lDisplayId);
    const auto itEnd = roEnd.constFind(lDisplayId);
    rdStart = itStart == roStart.cend() ? 0.0 : itStart->dBaseValue;
    rdEnd = itEnd == roEnd.cend() ? 0.0 : itEnd->dBaseValue;
}

void QVX_CalculationData::vSetAnalogView(int lId, double dXStart, double dXEnd)
{
    vSetView(m_oAnalogViewStart, m_oAnalogViewEnd, lId, dXStart, dXEnd);
}

void QVX_CalculationData::vSetSpreadView(int lId, double dXStart, double dXEnd)
{
    vSetView(m_oSpreadViewStart, m_oSpreadViewEnd, lId, dXStart, dXEnd);
}

void QVX_CalculationData::vSetFFTView(int lId, double dXStart, double dXEnd)
{
    vSetView(m_oFFTViewStart, m_oFFTViewEnd, lId, dXStart, dXEnd);
}

void QVX_CalculationData::vSetHistogramView(int lId, double dXStart, double dXEnd)
{
    vSetView(m_oHistogramViewStart, m_oHistogramViewEnd, lId, dXStart, dXEnd);
}

void QVX_CalculationData::vSetDigitalView(int lId, double dXStart, double dXEnd)
{
    vSetView(m_oDigitalViewStart, m_oDigitalViewEnd, lId, dXStart, dXEnd);
}

void QVX_CalculationData::slLockCursor(int lDisplayId, int, DISPLAY_CURSOR eCursor)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    const auto it = m_oAnalogInfos.find(lDisplayId);
    if (it == m_oAnalogInfos.end())
        return;
    // This cursor is valid from here on, so the difference depends on the other one alone: locking
    // A while B is unlocked leaves it invalid, locking B afterwards makes it valid. The next
    // vSetAnalogCursor sets these flags anew from its raw position.
    it->aoCursor[eCursor].oRawY.bValid = true;
    const DISPLAY_CURSOR eOther = eCursor == CURSOR_A ? CURSOR_B : CURSOR_A;
    it->oDiffRawY.bValid = it->aoCursor[eOther].oRawY.bValid;
}

void QVX_CalculationData::slUnlockCursor(int lDisplayId, int, DISPLAY_CURSOR eCursor)
{
    std::lock_guard<std::mutex> oLock(m_oMutex);
    const auto it = m_oAnalogInfos.find(lDisplayId);
    if (it == m_oAnalogInfos.end())
        return;
    it->aoCursor[eCursor].oRawY.bValid = false;
    // One unlocked cursor is enough to void the difference, so the other one need not be looked
    // at.
    it->oDiffRawY.bValid = false;
}

bool QVX_CalculationData::bGetCompleteSignalArea(QVX_FileChannel* poChannel, int64_t& rllFirst, int64_t& rllLast,
                                                 double& rdStart, double& rdEnd) const
{
    // A null channel leaves all four outputs as they were, so the caller has to check the result
    // before using them. The other area queries do the same.
    if (!poChannel)
        return false;
    rllFirst = 0;
    rllLast = poChannel->qwGetLen(true) - 1;
    rdStart = poChannel->dGetSampleTime(0);
    rdEnd = poChannel->dGetSampleTime(rllLast);
    return true;
}

bool QVX_CalculationData::bGetCurrentViewArea(QVX_FileChannel* poChannel, int64_t& rllFirst, int64_t& rllLast,
                                              double& rdStart, double& rdEnd, int lDisplayId,
                                              int lDisplayType) const
{
    if (!poChannel)
        return false;
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        // The channel's x axis type picks the view: 1 reads the FFT and 2 the histogram bounds,
        // whatever lDisplayType says. Type 0 needs lDisplayType to choose between analog and
        // spread; any other combination leaves the caller's times in place.
        switch (poChannel->lGetXAxisType())
        {
        case 1: vReadView(m_oFFTViewStart, m_oFFTViewEnd, lDisplayId, rdStart, rdEnd); break;
        case 2: vReadView(m_oHistogramViewStart, m_oHistogramViewEnd, lDisplayId, rdStart, rdEnd); break;
        case 0:
            if (lDisplayType == 0)
                vReadView(m_oAnalogViewStart, m_oAnalogViewEnd, lDisplayId, rdStart, rdEnd);
            else if (lDisplayType == 4)
                vReadView(m_oSpreadViewStart, m_oSpreadViewEnd, lDisplayId, rdStart, rdEnd);
            break;
        default: break;
        }
    }
    // Works on the copied bounds after the lock is released, so GUI-thread reports need not wait
    // for it. The sample numbers come from here alone.
    return QVX_CommonCalc::bGetSampleRange(poChannel, rllFirst, rllLast, rdStart, rdEnd);
}

bool QVX_CalculationData::bGetDigitalCurrentViewArea(QVX_FileChannel* poChannel, int64_t& rllFirst,
                                                     int64_t& rllLast, double& rdStart, double& rdEnd,
                                                     int lDisplayId, int) const
{
    if (!poChannel)
        return false;
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        // Always overwrites the caller's times; a display that has not reported a view gives 0 for
        // both.
        vReadView(m_oDigitalViewStart, m_oDigitalViewEnd, lDisplayId, rdStart, rdEnd);
    }
    return QVX_CommonCalc::bGetSampleRange(poChannel, rllFirst, rllLast, rdStart, rdEnd);
}

bool QVX_CalculationData::bGetCursorArea(QVX_FileChannel* poChannel, int64_t& rllFirst, int64_t& rllLast,
                                         double& rdStart, double& rdEnd, int lDisplayId, int lDisplayType) const
{
    if (!poChannel)
        return false;
    // Asked once and kept, because both the choice of the map and the unit conversion after the
    // lock depend on it.
    const int lKind = poChannel->lGetXAxisType();
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        const AnalogDisplayInfo* poInfo = nullptr;
        if (lKind == 1)
        {
            const auto it = m_oFFTInfos.constFind(lDisplayId);
            poInfo = it == m_oFFTInfos.cend() ? nullptr : &it.value();
        }
        else if (lKind == 2)
        {
            const auto it = m_oHistogramInfos.constFind(lDisplayId);
            poInfo = it == m_oHistogramInfos.cend() ? nullptr : &it.value();
        }
        else if (lKind == 0)
        {
            // Preset for the time axis, replaced below when a record is found. A display without
            // one is therefore queried from 0 to 1, while for the other axis types the caller's
            // times stay.
            rdStart = 0.0;
            rdEnd = 1.0;
            if (lDisplayType == 0)
            {
                const auto it = m_oAnalogInfos.constFind(lDisplayId);
                poInfo = it == m_oAnalogInfos.cend() ? nullptr : &it.value();
            }
            else if (lDisplayType == 4)
            {
                const auto it = m_oSpreadInfos.constFind(lDisplayId);
                poInfo = it == m_oSpreadInfos.cend() ? nullptr : &it.value();
            }
        }
        // FFT, histogram and spread records are read through their AnalogDisplayInfo base, so one
        // line serves all kinds. Cursors at A = 900 and B = 200 give 200 to 900.
        if (poInfo)
            vOrdered(poInfo->aoCursor[CURSOR_A].oX.dBaseValue, poInfo->aoCursor[CURSOR_B].oX.dBaseValue, rdStart,
                     rdEnd);
    }
    if (lKind == 1 || lKind == 2)
    {
        // The cursors of a spectrum or a histogram stand in the channel's
        // custom x unit.
        if (const ChannelUnitScaling* poScaling = poChannel->poGetUnitScaling())
        {
            rdStart = poScaling->dFromCustomUnitX(rdStart);
            rdEnd = poScaling->dFromCustomUnitX(rdEnd);
        }
    }
    return QVX_CommonCalc::bGetSampleRange(poChannel, rllFirst, rllLast, rdStart, rdEnd);
}

bool QVX_CalculationData::bGetDigitalCursorArea(QVX_FileChannel* poChannel, int64_t& rllFirst, int64_t& rllLast,
                                                double& rdStart, double& rdEnd, int lDisplayId, int) const
{
    if (!poChannel)
        return false;
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        const auto it = m_oDigitalInfos.constFind(lDisplayId);
        // A display without a record gets the range 0 to 1, as on the time axis in bGetCursorArea.
        if (it == m_oDigitalInfos.cend())
        {
            rdStart = 0.0;
            rdEnd = 1.0;
        }
        else
        {
            // Digital cursors keep their position in oTime, in microseconds, so no unit conversion
            // follows.
            vOrdered(it->aoCursor[CURSOR_A].oTime.dBaseValue, it->aoCursor[CURSOR_B].oTime.dBaseValue, rdStart,
                     rdEnd);
        }
    }
    return QVX_CommonCalc::bGetSampleRange(poChannel, rllFirst, rllLast, rdStart, rdEnd);
}
