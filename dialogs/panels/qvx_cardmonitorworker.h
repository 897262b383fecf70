// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_CARDMONITORWORKER_H
#define QVX_CARDMONITORWORKER_H

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <mutex>

class QVX_Device;
// Queued to the worker in the device list of a start.
Q_DECLARE_OPAQUE_POINTER(QVX_Device *)
Q_DECLARE_METATYPE(QVX_Device *)

// One monitored sensor of one card, built once per run.
struct CardMonitorSensor
{
    uint32_t dwRegister = 0;  // driver register id
    QString sName;            // row name
    int32_t lUnit = 0;        // QVX_CardMonitorWorker::Unit
    int32_t lPart = 0;        // QVX_CardMonitorWorker::Part
};

// (row name, value text) pairs of one card part, in sensor order.
using CardMonitorValues = QList<QPair<QString, QString>>;

// Reads the health sensors (temperatures, supplies, fans) of the cards once
// a second while a run lasts. Lives on the card monitor thread for the
// panel's whole life; slDoWork runs there. slAbort and slStartRequested are
// called on the GUI thread (direct connections) and only touch atomics.
//
// Every register read holds the engine-call lock for that one call, so no
// engine call of the GUI thread runs at the same time; the lock is never
// held across the pause between passes.
class QVX_CardMonitorWorker : public QObject
{
    Q_OBJECT

public:
    enum Unit { kUnitVolt = 0, kUnitAmpere = 1, kUnitWatt = 2, kUnitCelsius = 3, kUnitRpm = 4 };
    enum Part { kPartBase = 0, kPartModuleA = 1, kPartModuleB = 2, kPartLinkar = 3 };
    // Pause after a pass, taken in slices that look at the stop request.
    static constexpr int kPassPauseMs = 1000;
    static constexpr int kPauseSliceMs = 50;

    QVX_CardMonitorWorker();

    // Value text of one reading in the driver's units (mV, mA, mW, °C, RPM):
    // right-aligned in at least six characters, e.g. "  1.00 V", "    45 °C".
    static QString sFormatValue(int32_t lValue, int32_t lUnit);
    // The sensors of one card in row order: dwSeries is bits 16-23 of the
    // card's type code, qwAvail0/1 the availability words. bLinkarMain: the
    // card is reached over the network and is its LAN instrument's main
    // card, whose type and software version follow.
    static QVector<CardMonitorSensor> voSensorsOf(uint32_t dwSeries, uint64_t qwAvail0, uint64_t qwAvail1,
                                                  bool bLinkarMain, uint32_t dwLinkarType,
                                                  uint32_t dwLinkarSwVersion);

    // The engine-call lock of the engine interface; set before the first run.
    void vSetEngineCallLock(std::mutex *poLock) { m_poEngineCallLock = poLock; }
    // Whether a run is under way (any thread).
    bool bInRun() const { return m_bInRun.load(); }

public Q_SLOTS:
    // The whole run: discovery, then one pass a second until stopped. Ends
    // at once when an availability word cannot be read, or when a newer
    // start is already queued behind this one.
    void slDoWork(QList<QVX_Device *> listpoDevices);
    // Stop request; returns at once.
    void slAbort();
    // A start was emitted (GUI thread, before slDoWork is queued): clears a
    // stop request so that a stop given before the start does not end it,
    // and lets a run still ending see that a newer one waits.
    void slStartRequested();

Q_SIGNALS:
    // One card's values after a pass: its index in the list given to
    // slDoWork and the lists of the parts Base, Module A, Module B, Linkar.
    void sigUpdate(int lCard, CardMonitorValues lBase, CardMonitorValues lModuleA, CardMonitorValues lModuleB,
                   CardMonitorValues lLinkar);

private:
    struct Card;
    bool bGoOn() const { return !m_bAbort.load() && m_lPendingStarts.load() == 0; }
    uint32_t dwRead64(void *poEngine, const uint32_t *pdwMask, uint32_t dwRegister, int64_t *pllValue);
    uint32_t dwRead32(void *poEngine, const uint32_t *pdwMask, uint32_t dwRegister, int32_t *plValue);

    std::atomic<bool> m_bAbort{false};
    std::atomic<bool> m_bInRun{false};
    std::atomic<int> m_lPendingStarts{0};
    std::mutex *m_poEngineCallLock = nullptr;
};

#endif
