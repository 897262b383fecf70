// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QObject>
#include <QVector>
#include <QPointF>
#include <QString>

#include <mutex>

#include "calculation/analogdisplayinfo.h"
#include "calculation/digitaldisplayinfo.h"
#include "calculation/fftdisplayinfo.h"
#include "calculation/histogramdisplayinfo.h"
#include "calculation/qvx_displaycursor.h"
#include "calculation/spreaddisplayinfo.h"
#include "calculation/xydisplayinfo.h"

class QVX_FileChannel;
class QVX_Settings;

// The displays' contribution to calculations: one info record per open
// display, in one map per display kind, keyed by display id, with the
// cursors the display reported, and the visible x range of the displays
// that report one. The main window adds a record when it opens a display
// and removes it when the display closes; the display controllers report
// cursors and views; the channel panels lock and unlock cursors.
//
// Every write happens on the GUI thread. Job threads ask the area queries,
// which read under the one lock that also guards every write, so each
// query sees one consistent pair of bounds. GUI-thread readers (the
// information tree, the print dialog) use the record pointers directly.
class QVX_CalculationData : public QObject
{
    Q_OBJECT

public:
    // poSettings is not owned and may be null.
    explicit QVX_CalculationData(QVX_Settings* poSettings, QObject* poParent = nullptr);
    ~QVX_CalculationData() override;

    // Store a fresh default record under the display id (an existing one is
    // reset, display id included, and keeps its place) and raise
    // sigDisplayInfosUpdated.
    void vAddAnalogDisplayInfo(int lDisplayId);
    void vAddDigitalDisplayInfo(int lDisplayId);
    void vAddFFTDisplayInfo(int lDisplayId);
    void vAddHistogramDisplayInfo(int lDisplayId);
    void vAddSpreadDisplayInfo(int lDisplayId);
    void vAddXYDisplayInfo(int lDisplayId);
    // Erase the record of the display id, if any, and raise
    // sigDisplayInfosUpdated in any case.
    void vRemoveAnalogDisplayInfo(int lDisplayId);
    void vRemoveDigitalDisplayInfo(int lDisplayId);
    void vRemoveFFTDisplayInfo(int lDisplayId);
    void vRemoveHistogramDisplayInfo(int lDisplayId);
    void vRemoveSpreadDisplayInfo(int lDisplayId);
    void vRemoveXYDisplayInfo(int lDisplayId);

    // The stored record of the display id, or null. The pointer stays valid
    // until the map of that kind changes.
    AnalogDisplayInfo* poGetAnalogDisplayInfo(int lDisplayId);
    DigitalDisplayInfo* poGetDigitalDisplayInfo(int lDisplayId);
    FFTDisplayInfo* poGetFFTDisplayInfo(int lDisplayId);
    HistogramDisplayInfo* poGetHistogramDisplayInfo(int lDisplayId);
    SpreadDisplayInfo* poGetSpreadDisplayInfo(int lDisplayId);
    XYDisplayInfo* poGetXYDisplayInfo(int lDisplayId);
    // The display ids holding a record of the display type (0 analog,
    // 1 digital, 2 FFT, 3 histogram, 4 spread, 5 X-Y), ascending; empty for
    // any other type.
    QList<int> liGetDisplayIds(int lDisplayType) const;

    // --- Cursor reports; a display without a record changes nothing ---
    // Cursor position (x microseconds, y millivolts), its raw position
    // (sample number, raw code; may be null) and its custom-unit position
    // (may be null; given whenever sTimeUnit is not empty).
    void vSetAnalogCursor(int lDisplayNumber, DISPLAY_CURSOR eCursor, QPointF* poPosition,
                          QPointF* poRawPosition, QString sUnit, QPointF* poCustomPosition,
                          QString sTimeUnit);
    // The FFT and histogram displays report their custom-unit point (x in
    // sTimeUnit, y in sUnit); the plain and raw points are not used.
    void vSetFFTCursor(int lDisplayId, DISPLAY_CURSOR eCursor, QPointF* poPosition, QPointF* poRawPosition,
                       QString sUnit, QPointF* poCustomPosition, QString sTimeUnit);
    // The harmonic points of a cursor (x in sTimeUnit, y in sUnit); the
    // record keeps exactly as many as given (none for null).
    void vSetFFTHarmCursor(int lDisplayId, DISPLAY_CURSOR eCursor, QString sUnit,
                           const QVector<QPointF>* pvoHarmonics, QString sTimeUnit);
    void vSetHistogramCursor(int lDisplayId, DISPLAY_CURSOR eCursor, QPointF* poPosition, QPointF* poRawPosition,
                             QString sUnit, QPointF* poCustomPosition, QString sTimeUnit);
    // x in microseconds, y in the channel's unit sUnit.
    void vSetSpreadCursor(int lDisplayId, DISPLAY_CURSOR eCursor, QPointF* poPosition, QString sUnit);
    // x in volts, y in millivolts; the second point (may be null) in the
    // two unit texts.
    void vSetXYCursor(int lDisplayId, DISPLAY_CURSOR eCursor, QPointF* poPosition, QString sFirstUnit,
                      QPointF* poSecond, QString sSecondUnit);
    // llSampleNr -1: no sample; pbHigh null: no level.
    void vSetDigitalCursor(int lDisplayId, DISPLAY_CURSOR eCursor, double dTimeUs, int64_t llSampleNr,
                           const bool* pbHigh, bool bDigBusVal, const QString& sDigBusValText);

    // --- View reports: the visible x range (microseconds, or the x unit
    // the display keeps); entries stay when the display closes ---
    void vSetAnalogView(int lDisplayNumber, double dXStart, double dXEnd);
    void vSetSpreadView(int lDisplayId, double dXStart, double dXEnd);
    void vSetFFTView(int lDisplayId, double dXStart, double dXEnd);
    void vSetHistogramView(int lDisplayId, double dXStart, double dXEnd);
    void vSetDigitalView(int lDisplayId, double dXStart, double dXEnd);

    // The displays whose cursor was reported last, by kind; -1 before.
    int32_t lGetLastAnalogCursorDisplay() const { return m_lLastAnalogCursor; }
    int32_t lGetLastDigitalCursorDisplay() const { return m_lLastDigitalCursor; }
    int32_t lGetLastFFTCursorDisplay() const { return m_lLastFFTCursor; }
    int32_t lGetLastHistogramCursorDisplay() const { return m_lLastHistogramCursor; }

    // --- Calculation areas: the sample range of a source and the times
    // bounding it. The times are also inputs: where a query has nothing to
    // go by, they stay as the caller passed them. Any thread. ---
    // The whole channel: first 0, last length - 1, their times; true.
    bool bGetCompleteSignalArea(QVX_FileChannel* poChannel, int64_t& rllFirst, int64_t& rllLast, double& rdStart,
                                double& rdEnd) const;
    // The visible range of the display (by the channel's result kind).
    bool bGetCurrentViewArea(QVX_FileChannel* poChannel, int64_t& rllFirst, int64_t& rllLast, double& rdStart,
                             double& rdEnd, int lDisplayId, int lDisplayType) const;
    bool bGetDigitalCurrentViewArea(QVX_FileChannel* poChannel, int64_t& rllFirst, int64_t& rllLast,
                                    double& rdStart, double& rdEnd, int lDisplayId, int lDisplayType) const;
    // Between the display's two cursors, in either order.
    bool bGetCursorArea(QVX_FileChannel* poChannel, int64_t& rllFirst, int64_t& rllLast, double& rdStart,
                        double& rdEnd, int lDisplayId, int lDisplayType) const;
    bool bGetDigitalCursorArea(QVX_FileChannel* poChannel, int64_t& rllFirst, int64_t& rllLast, double& rdStart,
                               double& rdEnd, int lDisplayId, int lDisplayType) const;

Q_SIGNALS:
    // A display's record was added or removed.
    void sigDisplayInfosUpdated();
    // A cursor report changed the record (a pointer into the map).
    void sigCursorAnalogDataChanged(AnalogDisplayInfo* poInfo);
    void sigCursorFFTDataChanged(FFTDisplayInfo* poInfo);
    void sigCursorDigitalDataChanged(DigitalDisplayInfo* poInfo);
    void sigCursorHistogramDataChanged(HistogramDisplayInfo* poInfo);
    void sigCursorSpreadDataChanged(SpreadDisplayInfo* poInfo);
    void sigCursorXYDataChanged(XYDisplayInfo* poInfo);

public Q_SLOTS:
    // A cursor of an analog display was locked to (unlocked from) a
    // channel: its raw code is valid (no longer); the raw-code difference
    // is valid while both cursors are locked.
    void slLockCursor(int lDisplayId, int lChId, DISPLAY_CURSOR eCursor);
    void slUnlockCursor(int lDisplayId, int lChId, DISPLAY_CURSOR eCursor);

private:
    using ViewMap = QMap<int, QVX_UnitValue>;

    template <class TInfo> void vAddInfo(QMap<int, TInfo>& roMap, int lDisplayId);
    template <class TInfo> void vRemoveInfo(QMap<int, TInfo>& roMap, int lDisplayId);
    void vSetView(ViewMap& roStart, ViewMap& roEnd, int lDisplayId, double dXStart, double dXEnd);
    // The view entries of the display, 0 for a display without one.
    static void vReadView(const ViewMap& roStart, const ViewMap& roEnd, int lDisplayId, double& rdStart,
                          double& rdEnd);
    bool bCustomUnitRawData() const;

    // Guards every map below; writers hold it for each update, the area
    // queries while they copy their bounds. Never held while a signal is
    // emitted or a channel is asked. A standard mutex, which the thread
    // sanitizer can follow.
    mutable std::mutex m_oMutex;
    int32_t m_lLastAnalogCursor = -1;
    int32_t m_lLastDigitalCursor = -1;
    int32_t m_lLastFFTCursor = -1;
    int32_t m_lLastHistogramCursor = -1;
    ViewMap m_oAnalogViewStart, m_oAnalogViewEnd;
    ViewMap m_oSpreadViewStart, m_oSpreadViewEnd;
    ViewMap m_oFFTViewStart, m_oFFTViewEnd;
    ViewMap m_oHistogramViewStart, m_oHistogramViewEnd;
    ViewMap m_oDigitalViewStart, m_oDigitalViewEnd;
    QVX_Settings* m_poSettings;
    QMap<int, DigitalDisplayInfo> m_oDigitalInfos;
    QMap<int, AnalogDisplayInfo> m_oAnalogInfos;
    QMap<int, FFTDisplayInfo> m_oFFTInfos;
    QMap<int, HistogramDisplayInfo> m_oHistogramInfos;
    QMap<int, SpreadDisplayInfo> m_oSpreadInfos;
    QMap<int, XYDisplayInfo> m_oXYInfos;
};

// Carried by the cursor signals.
Q_DECLARE_METATYPE(AnalogDisplayInfo*)
Q_DECLARE_METATYPE(FFTDisplayInfo*)
Q_DECLARE_METATYPE(DigitalDisplayInfo*)
Q_DECLARE_METATYPE(HistogramDisplayInfo*)
Q_DECLARE_METATYPE(SpreadDisplayInfo*)
Q_DECLARE_METATYPE(XYDisplayInfo*)
