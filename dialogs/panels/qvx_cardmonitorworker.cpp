// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/qvx_cardmonitorworker.h"

#include <QThread>

#include "interface/qvx_interfacecontrol.h"
#include "qvxe_interface.h"
#include "qvxe_source/qvxe_krvm_regs.h"
#include "settings/devices/linkarinstrument.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"

namespace {

using W = QVX_CardMonitorWorker;

// One row of the sensor table: the availability bit (word 0 unless bWord1),
// the register and how the value is shown.
struct SensorRow
{
    // Tested with a bitwise AND against the word that bWord1 picks; a nonzero result means the
    // card has the sensor.
    uint64_t qwBit;
    bool bWord1;
    const char *pszName;
    uint32_t dwRegister;
    int32_t lUnit;
    // Used by slDoWork as an index into its array of four value lists, so it must stay within the
    // Part values 0 to 3.
    int32_t lPart;
};

constexpr uint32_t kSeriesQuaz = 7;
constexpr uint32_t kSeriesQuix = 8;
constexpr uint32_t kSeriesQuop = 9;
constexpr uint32_t kSeriesQuev = 10;

// Offered to cards of every series; the availability bits alone decide which rows appear. Table
// order is display order, because the panel matches rows by position.
const SensorRow kBaseTemperatures[] = {
    {KRVM_MON_T_BASE_CTRL, false, "Base FPGA Temperature", KRV_MON_TC_BASE_CTRL, W::kUnitCelsius, W::kPartBase},
    {KRVM_MON_T_BASE_0, false, "Base Board Temperature", KRV_MON_TC_BASE_0, W::kUnitCelsius, W::kPartBase},
    {KRVM_MON_T_BASE_1, false, "Base Power Temperature", KRV_MON_TC_BASE_1, W::kUnitCelsius, W::kPartBase},
};

// Shares the first two availability bits with kModuleTemperatures but names them differently.
// voSensorsOf uses one table or the other, so a register is not listed twice.
const SensorRow kQuopRows[] = {
    {KRVM_MON_T_MODULE_0, false, "ModA Temperature", KRV_MON_TC_MODULE_0, W::kUnitCelsius, W::kPartModuleA},
    {KRVM_MON_T_MODULE_1, false, "ModB Temperature", KRV_MON_TC_MODULE_1, W::kUnitCelsius, W::kPartModuleB},
    {KRVM_MON_T_MODA_1, false, "ModA Ch0-Amp0 Temperature", KRV_MON_TC_MODA_1, W::kUnitCelsius, W::kPartModuleA},
    {KRVM_MON_T_MODA_2, false, "ModA Ch0-Amp1 Temperature", KRV_MON_TC_MODA_2, W::kUnitCelsius, W::kPartModuleA},
    {KRVM_MON_T_MODA_3, false, "ModA Ch1-Amp0 Temperature", KRV_MON_TC_MODA_3, W::kUnitCelsius, W::kPartModuleA},
    {KRVM_MON_T_MODA_4, false, "ModA Ch1-Amp1 Temperature", KRV_MON_TC_MODA_4, W::kUnitCelsius, W::kPartModuleA},
    {KRVM_MON_T_MODA_5, false, "ModA Supervisor Temperature", KRV_MON_TC_MODA_5, W::kUnitCelsius, W::kPartModuleA},
    {KRVM_MON_T_MODB_1, false, "ModB Ch2-Amp0 Temperature", KRV_MON_TC_MODB_1, W::kUnitCelsius, W::kPartModuleB},
    {KRVM_MON_T_MODB_2, false, "ModB Ch2-Amp1 Temperature", KRV_MON_TC_MODB_2, W::kUnitCelsius, W::kPartModuleB},
    {KRVM_MON_T_MODB_3, false, "ModB Ch3-Amp0 Temperature", KRV_MON_TC_MODB_3, W::kUnitCelsius, W::kPartModuleB},
    {KRVM_MON_T_MODB_4, false, "ModB Ch3-Amp1 Temperature", KRV_MON_TC_MODB_4, W::kUnitCelsius, W::kPartModuleB},
    {KRVM_MON_T_MODB_5, false, "ModB Supervisor Temperature", KRV_MON_TC_MODB_5, W::kUnitCelsius, W::kPartModuleB},
};

// Quaz and Quix cards: the first two; Quev cards all four.
const SensorRow kModuleTemperatures[] = {
    {KRVM_MON_T_MODULE_0, false, "ADC / DAC Temperature", KRV_MON_TC_MODULE_0, W::kUnitCelsius, W::kPartModuleA},
    {KRVM_MON_T_MODULE_1, false, "Frontend Temperature", KRV_MON_TC_MODULE_1, W::kUnitCelsius, W::kPartModuleA},
    {KRVM_MON_T_MODULE_2, false, "Power Temperature", KRV_MON_TC_MODULE_2, W::kUnitCelsius, W::kPartModuleA},
    {KRVM_MON_T_MODULE_3, false, "Clock Temperature", KRV_MON_TC_MODULE_3, W::kUnitCelsius, W::kPartModuleA},
};

// Names are not unique: "12V In" stands for a voltage, a current and a power row, told apart only
// by the unit in the value text. Code that looks up rows by name would mix them up.
const SensorRow kSupplyRows[] = {
    {KRVM_MON_V_PCIE_BUS, false, "12V Bus", KRV_MON_V_PCIE_BUS, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_CONNECTOR, false, "12V Con", KRV_MON_V_CONNECTOR, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_CARD_IN, false, "12V In", KRV_MON_V_CARD_IN, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_I_CARD_IN, false, "12V In", KRV_MON_I_CARD_IN, W::kUnitAmpere, W::kPartBase},
    {KRVM_MON_P_CARD_IN, false, "12V In", KRV_MON_P_CARD_IN, W::kUnitWatt, W::kPartBase},
    {KRVM_MON_V_3V3, false, "3v3", KRV_MON_V_3V3, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_2V5, false, "2v5", KRV_MON_V_2V5, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_CORE, false, "Core", KRV_MON_V_CORE, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_I_CORE, false, "Core", KRV_MON_I_CORE, W::kUnitAmpere, W::kPartBase},
    {KRVM_MON_V_AVTT, false, "AVtt", KRV_MON_V_AVTT, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_AVCC, false, "AVcc", KRV_MON_V_AVCC, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_VCCAUX, false, "VccAux", KRV_MON_V_VCCAUX, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_MEMVCC, false, "MemVcc", KRV_MON_V_MEMVCC, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_MEMVTT, false, "MemVtt", KRV_MON_V_MEMVTT, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_MEMVTTA, false, "MemVtt A", KRV_MON_V_MEMVTTA, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_MEMVTTB, false, "MemVtt B", KRV_MON_V_MEMVTTB, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_MEMAUXA, false, "MemVaux A", KRV_MON_V_MEMAUXA, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_MEMAUXB, false, "MemVaux B", KRV_MON_V_MEMAUXB, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_CP_POS, false, "+CP", KRV_MON_V_CP_POS, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_CP_NEG, false, "-CP", KRV_MON_V_CP_NEG, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_5VA, false, "+5VA", KRV_MON_V_5VA, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_ADCA, false, "ADCA", KRV_MON_V_ADCA, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_ADCD, false, "ADCD", KRV_MON_V_ADCD, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_OP_POS, false, "OPpos", KRV_MON_V_OP_POS, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_OP_NEG, false, "OPneg", KRV_MON_V_OP_NEG, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_COMP_POS, false, "Comp+", KRV_MON_V_COMP_POS, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_COMP_NEG, false, "Comp-", KRV_MON_V_COMP_NEG, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_1V8_BASE, false, "1v8 Base", KRV_MON_V_1V8_BASE, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_1V8_MOD, false, "1v8 Module", KRV_MON_V_1V8_MOD, W::kUnitVolt, W::kPartBase},
    {KRVM_MON_V_MODA_0, false, "ModA0", KRV_MON_V_MODA_0, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_MODA_1, false, "ModA1", KRV_MON_V_MODA_1, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_MODB_0, false, "ModB0", KRV_MON_V_MODB_0, W::kUnitVolt, W::kPartModuleB},
    {KRVM_MON_V_MODB_1, false, "ModB1", KRV_MON_V_MODB_1, W::kUnitVolt, W::kPartModuleB},
    {KRVM_MON_I_MODA_0, false, "ModA Ch0+", KRV_MON_I_MODA_0, W::kUnitAmpere, W::kPartModuleA},
    {KRVM_MON_I_MODA_1, false, "ModA Ch0-", KRV_MON_I_MODA_1, W::kUnitAmpere, W::kPartModuleA},
    {KRVM_MON_I_MODA_2, false, "ModA Ch1+", KRV_MON_I_MODA_2, W::kUnitAmpere, W::kPartModuleA},
    {KRVM_MON_I_MODA_3, false, "ModA Ch1-", KRV_MON_I_MODA_3, W::kUnitAmpere, W::kPartModuleA},
    {KRVM_MON_I_MODB_0, false, "ModB Ch2+", KRV_MON_I_MODB_0, W::kUnitAmpere, W::kPartModuleB},
    {KRVM_MON_I_MODB_1, false, "ModB Ch2-", KRV_MON_I_MODB_1, W::kUnitAmpere, W::kPartModuleB},
    {KRVM_MON_I_MODB_2, false, "ModB Ch3+", KRV_MON_I_MODB_2, W::kUnitAmpere, W::kPartModuleB},
    {KRVM_MON_I_MODB_3, false, "ModB Ch3-", KRV_MON_I_MODB_3, W::kUnitAmpere, W::kPartModuleB},
    {KRVM_MON_RPM_FAN0, false, "Base Fan0", KRV_MON_RPM_FAN0, W::kUnitRpm, W::kPartBase},
    {KRVM_MON_RPM_FAN1, false, "Base Fan1", KRV_MON_RPM_FAN1, W::kUnitRpm, W::kPartBase},
    {KRVM_MON_V_MOD_0, true, "Mod0", KRV_MON_V_MOD_0, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_MOD_1, true, "Mod1", KRV_MON_V_MOD_1, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_MOD_2, true, "Mod2", KRV_MON_V_MOD_2, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_MOD_3, true, "Mod3", KRV_MON_V_MOD_3, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_MOD_4, true, "Mod4", KRV_MON_V_MOD_4, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_MOD_5, true, "Mod5", KRV_MON_V_MOD_5, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_MOD_6, true, "Mod6", KRV_MON_V_MOD_6, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_MOD_7, true, "Mod7", KRV_MON_V_MOD_7, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_MOD_8, true, "Mod8", KRV_MON_V_MOD_8, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_MOD_9, true, "Mod9", KRV_MON_V_MOD_9, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_MOD_10, true, "Mod10", KRV_MON_V_MOD_10, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_MOD_11, true, "Mod11", KRV_MON_V_MOD_11, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_MOD_12, true, "Mod12", KRV_MON_V_MOD_12, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_MOD_13, true, "Mod13", KRV_MON_V_MOD_13, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_MOD_14, true, "Mod14", KRV_MON_V_MOD_14, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_MOD_15, true, "Mod15", KRV_MON_V_MOD_15, W::kUnitVolt, W::kPartModuleA},
    {KRVM_MON_V_MOD_16, true, "Mod16", KRV_MON_V_MOD_16, W::kUnitVolt, W::kPartModuleA},
};

// LAN instruments report a temperature from software version 31 on and
// their fans from 66 on; a second fan only on types 0x06xxxxxx.
constexpr uint32_t kLinkarTemperatureFromVersion = 31;
// Checked only inside the temperature condition, so it has an effect only while it is not below
// the temperature version.
constexpr uint32_t kLinkarFansFromVersion = 66;
// Compared with the top byte of the instrument type, so a type of 0x06120000 shifted right by 24
// gives 6 and matches.
constexpr uint32_t kLinkarTwoFanFamily = 0x06;

// Appends the available sensors among the first nRows rows. N is deduced from the array, and the
// loop also stops at N, so too large an nRows cannot read past the table.
template <size_t N>
void vAppendRows(QVector<CardMonitorSensor> &rvoSensors, const SensorRow (&astRows)[N], size_t nRows,
                 uint64_t qwAvail0, uint64_t qwAvail1)
{
    for (size_t i = 0; i < nRows && i < N; ++i) {
        const SensorRow &st = astRows[i];
        if ((st.bWord1 ? qwAvail1 : qwAvail0) & st.qwBit)
            rvoSensors.append({st.dwRegister, QString::fromLatin1(st.pszName), st.lUnit, st.lPart});
    }
}

// Takes the whole table by passing its deduced size as the row limit.
template <size_t N>
void vAppendRows(QVector<CardMonitorSensor> &rvoSensors, const SensorRow (&astRows)[N], uint64_t qwAvail0,
                 uint64_t qwAvail1)
{
    vAppendRows(rvoSensors, astRows, N, qwAvail0, qwAvail1);
}

}  // namespace

// What a run keeps of one card: copies taken at its start, so that polling
// never touches the device records of the GUI thread.
struct QVX_CardMonitorWorker::Card
{
    // Filled once by vGetDeviceMask and handed to the engine with each register read for this
    // card.
    uint32_t adwMask[QVXE_DEVICE_MASK_WORDS] = {};
    // Stays 0 for a null device entry, which matches none of the series constants and so adds no
    // module temperatures.
    uint32_t dwSeries = 0;
    bool bLinkarMain = false;
    uint32_t dwLinkarType = 0;
    uint32_t dwLinkarSwVersion = 0;
    // Filled during discovery and left unchanged for the rest of the run, so each pass yields the
    // same rows in the same order.
    QVector<CardMonitorSensor> voSensors;
};

// Made without a parent because Qt refuses to move an object that has one to another thread. The
// panel moves the worker to its thread and deletes it itself.
QVX_CardMonitorWorker::QVX_CardMonitorWorker()
    : QObject(nullptr)
{
}

QString QVX_CardMonitorWorker::sFormatValue(int32_t lValue, int32_t lUnit)
{
    // Both arrays are indexed by the Unit value, so their order must stay volt 0, ampere 1, watt
    // 2.
    static const char *const apszSmall[] = {"%1 mV", "%1 mA", "%1 mW"};
    static const char *const apszLarge[] = {"%1 V", "%1 A", "%1 W"};
    constexpr int kWidth = 6;
    // Temperatures and fan speeds are shown unscaled and without decimals; only the three
    // electrical units switch between the small and large form.
    if (lUnit == kUnitCelsius)
        return QStringLiteral("%1 \u00B0C").arg(static_cast<double>(lValue), kWidth, 'f', 0);
    if (lUnit == kUnitRpm)
        return QStringLiteral("%1 RPM").arg(static_cast<double>(lValue), kWidth, 'f', 0);
    // A unit outside the known values falls back to volt, which keeps the index inside both
    // arrays.
    const int iUnit = lUnit >= kUnitVolt && lUnit <= kUnitWatt ? lUnit : kUnitVolt;
    // Widened first: the absolute value of INT32_MIN does not fit 32 bits.
    if (std::llabs(static_cast<long long>(lValue)) < 1000)
        return QString::fromLatin1(apszSmall[iUnit]).arg(static_cast<double>(lValue), kWidth, 'f', 2);
    // From a magnitude of 1000 on, the value is divided into the larger unit: 999 mV gives "999.00
    // mV", 12000 mV gives " 12.00 V" and -1500 mV gives " -1.50 V".
    return QString::fromLatin1(apszLarge[iUnit]).arg(static_cast<double>(lValue) / 1000.0, kWidth, 'f', 2);
}

// Works from its arguments alone, without engine or device access. The order of the appends is the
// row order within each part.
QVector<CardMonitorSensor> QVX_CardMonitorWorker::voSensorsOf(uint32_t dwSeries, uint64_t qwAvail0,
                                                              uint64_t qwAvail1, bool bLinkarMain,
                                                              uint32_t dwLinkarType, uint32_t dwLinkarSwVersion)
{
    QVector<CardMonitorSensor> voSensors;
    vAppendRows(voSensors, kBaseTemperatures, qwAvail0, qwAvail1);
    // The series picks at most one module table. A series not named here gets no module
    // temperatures but still has the base and supply rows tested.
    if (dwSeries == kSeriesQuop)
        vAppendRows(voSensors, kQuopRows, qwAvail0, qwAvail1);
    else if (dwSeries == kSeriesQuaz || dwSeries == kSeriesQuix)
        vAppendRows(voSensors, kModuleTemperatures, 2, qwAvail0, qwAvail1);
    else if (dwSeries == kSeriesQuev)
        vAppendRows(voSensors, kModuleTemperatures, qwAvail0, qwAvail1);
    vAppendRows(voSensors, kSupplyRows, qwAvail0, qwAvail1);

    // The instrument's own sensors depend on its software version, not on the availability words.
    // Version 40 gives the temperature alone; version 66 adds Fan0, and with a type of 0x06xxxxxx
    // also Fan1.
    if (bLinkarMain && dwLinkarSwVersion >= kLinkarTemperatureFromVersion) {
        voSensors.append({KRV_LINKAR_TEMPERATURE_C, QStringLiteral("Temperature"), kUnitCelsius, kPartLinkar});
        if (dwLinkarSwVersion >= kLinkarFansFromVersion) {
            voSensors.append({KRV_LINKAR_FANSPEED0, QStringLiteral("Fan0"), kUnitRpm, kPartLinkar});
            if ((dwLinkarType >> 24) == kLinkarTwoFanFamily)
                voSensors.append({KRV_LINKAR_FANSPEED1, QStringLiteral("Fan1"), kUnitRpm, kPartLinkar});
        }
    }
    // May be empty; slDoWork then still reports the card, with four empty lists.
    return voSensors;
}

// Reads one 64-bit register under the engine-call lock, if one was set, and returns the engine's
// code, which slDoWork takes as success when 0.
uint32_t QVX_CardMonitorWorker::dwRead64(void *poEngine, const uint32_t *pdwMask, uint32_t dwRegister,
                                         int64_t *pllValue)
{
    // Starts out owning no mutex, so without a lock set the call simply runs unlocked. Otherwise
    // the mutex is released when the function returns, after the engine call has finished.
    std::unique_lock<std::mutex> oLock;
    if (m_poEngineCallLock)
        oLock = std::unique_lock<std::mutex>(*m_poEngineCallLock);
    return QVXHW_dwGetParam_i64(poEngine, pdwMask, dwRegister, pllValue, nullptr);
}

// Does for 32-bit registers what dwRead64 does for 64-bit ones, with the same locking around the
// single call.
uint32_t QVX_CardMonitorWorker::dwRead32(void *poEngine, const uint32_t *pdwMask, uint32_t dwRegister,
                                         int32_t *plValue)
{
    std::unique_lock<std::mutex> oLock;
    if (m_poEngineCallLock)
        oLock = std::unique_lock<std::mutex>(*m_poEngineCallLock);
    return QVXHW_dwGetParam_i32(poEngine, pdwMask, dwRegister, plValue, nullptr);
}

void QVX_CardMonitorWorker::slStartRequested()
{
    m_bAbort.store(false);
    // A count rather than a flag, since several starts can be queued. With two waiting, the first
    // slDoWork lowers 2 to 1, finds bGoOn false and returns; the second lowers it to 0 and runs.
    m_lPendingStarts.fetch_add(1);
}

void QVX_CardMonitorWorker::slAbort()
{
    // The run sees this at its next bGoOn check, which comes before each card and each pause slice
    // but not between the sensors of one card.
    m_bAbort.store(true);
}

// Occupies the worker thread until the run ends, so a second queued start cannot be delivered
// meanwhile. That is why slStartRequested and slAbort are called directly and reach the loop
// through atomics.
void QVX_CardMonitorWorker::slDoWork(QList<QVX_Device *> listpoDevices)
{
    // The panel's start (vEmitQueued in QVX_DlgCardMonitor::slStartStop).
    QVX_HAPPENS_AFTER(this);
    // A start emitted without slStartRequested (a caller of its own) counts as
    // the newest one.
    if (m_lPendingStarts.load() > 0)
        m_lPendingStarts.fetch_sub(1);
    // Also covers a stop given after the start was emitted but before this call was delivered: the
    // run ends here without reading anything.
    if (!bGoOn())
        return;
    // Set only past the early return. From here on the code leaves its loops by break or
    // condition, not by return, so the reset at the end is reached.
    m_bInRun.store(true);

    const QVX_Settings *poSettings = QVX_Settings::poGetExistingInstance();
    // Without settings or an engine the pointer is null, discovery counts as failed, and the run
    // ends with no values sent.
    void *poEngine = poSettings ? poSettings->poGetEngine() : nullptr;

    QVector<Card> voCards;
    voCards.reserve(listpoDevices.size());
    for (const QVX_Device *poDevice : qAsConst(listpoDevices)) {
        Card oCard;
        // A null entry still gets a Card, so the indices stay those of the list. The panel relies
        // on this, showing index 2 in column 3.
        if (poDevice) {
            QVX_InterfaceControl::vGetDeviceMask(poDevice, oCard.adwMask);
            // Takes bits 16 to 23 of the type code: 0x00091234 gives 9, which selects the Quop
            // rows.
            oCard.dwSeries = (poDevice->m_dwTypeCode >> 16) & 0xFF;
            const LinkarInstrument *poLinkar = poDevice->m_poLinkar;
            // Only the instrument's main device qualifies, so an instrument with several cards
            // shows its temperature and fans once, not once per card.
            oCard.bLinkarMain = poDevice->bIsRemote() && poLinkar && poLinkar->poGetMainDevice() == poDevice;
            if (poLinkar) {
                oCard.dwLinkarType = poLinkar->m_oInfo.dwLinkarType;
                oCard.dwLinkarSwVersion = poLinkar->m_oInfo.dwLinkarSwVersion;
            }
        }
        voCards.append(oCard);
    }

    // Discovery: one unreadable availability word ends the run before any
    // value is shown.
    bool bDiscovered = poEngine != nullptr;
    // Iterates by reference because the sensor list is stored back into the Card that the polling
    // loop reads later.
    for (Card &rCard : voCards) {
        if (!bDiscovered)
            break;
        int64_t qwAvail0 = 0;
        int64_t qwAvail1 = 0;
        if (dwRead64(poEngine, rCard.adwMask, KRV_AVAILMONITORS, &qwAvail0) != 0
            || dwRead64(poEngine, rCard.adwMask, KRV_AVAILMONITORS1, &qwAvail1) != 0) {
            bDiscovered = false;
            break;
        }
        // The engine delivers signed words; the casts keep the bit pattern, so the top bit can be
        // tested like the others.
        rCard.voSensors = voSensorsOf(rCard.dwSeries, static_cast<uint64_t>(qwAvail0),
                                      static_cast<uint64_t>(qwAvail1), rCard.bLinkarMain, rCard.dwLinkarType,
                                      rCard.dwLinkarSwVersion);
    }

    while (bDiscovered && bGoOn()) {
        for (int i = 0; i < voCards.size() && bGoOn(); ++i) {
            const Card &rCard = voCards[i];
            // Created anew for each card and pass, and indexed by Part, so values of one card
            // cannot carry over to the next.
            CardMonitorValues alParts[4];
            for (const CardMonitorSensor &rSensor : rCard.voSensors) {
                // A failed read shows the preset 0; the run goes on.
                int32_t lValue = 0;
                dwRead32(poEngine, rCard.adwMask, rSensor.dwRegister, &lValue);
                // Appended whether or not the read succeeded. Skipping a failed sensor would move
                // the later ones up a row, as the panel matches by position.
                alParts[rSensor.lPart].append(qMakePair(rSensor.sName, sFormatValue(lValue, rSensor.lUnit)));
            }
            // Queued to the panel, which reads the values after it has taken
            // the order from this worker (QVX_DlgCardMonitor::slUpdate).
            vEmitQueued(this, [&] {
                // The lambda may capture the locals by reference because the emit happens inside
                // vEmitQueued, and a queued connection copies the arguments into the posted event.
                Q_EMIT sigUpdate(i, alParts[kPartBase], alParts[kPartModuleA], alParts[kPartModuleB],
                                 alParts[kPartLinkar]);
            });
        }
        // The pause is 20 slices of 50 ms, so a stop or newer start is noticed after about one
        // slice. It follows the reads, so a pass repeats after one second plus the reading time.
        for (int lSlept = 0; lSlept < kPassPauseMs && bGoOn(); lSlept += kPauseSliceMs)
            QThread::msleep(kPauseSliceMs);
    }
    // Reached after a stop, a newer start or a failed discovery alike, so bInRun turns false
    // however the run ended.
    m_bInRun.store(false);
}
