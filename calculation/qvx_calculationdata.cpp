// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_calculationdata.h"

QVX_CalculationData::QVX_CalculationData(QVX_Settings* poSettings, QObject* poParent)
    : QObject(poParent), m_poSettings(poSettings)
{
    qRegisterMetaType<DISPLAY_CURSOR>("DISPLAY_CURSOR");
}

QVX_CalculationData::~QVX_CalculationData() = default;

template <class TInfo> void QVX_CalculationData::vAddInfo(QMap<int, TInfo>& roMap, int lDisplayId)
{
    // Assigning a default record resets every field, the id included.
    TInfo& rInfo = roMap[lDisplayId];
    rInfo = TInfo();
    rInfo.lDisplayId = lDisplayId;
    Q_EMIT sigDisplayInfosUpdated();
}

template <class TInfo> void QVX_CalculationData::vRemoveInfo(QMap<int, TInfo>& roMap, int lDisplayId)
{
    roMap.remove(lDisplayId);
    Q_EMIT sigDisplayInfosUpdated();
}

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

void QVX_CalculationData::vSetAnalogView(int, double, double) {}

void QVX_CalculationData::vSetAnalogCursor(int, DISPLAY_CURSOR, QPointF*, QPointF*, QString, QPointF*,
                                           QString)
{
}

void QVX_CalculationData::vSetSpreadView(int, double, double) {}

void QVX_CalculationData::vSetSpreadCursor(int, DISPLAY_CURSOR, QPointF*, QString) {}

void QVX_CalculationData::slLockCursor(int, int, DISPLAY_CURSOR) {}

void QVX_CalculationData::slUnlockCursor(int, int, DISPLAY_CURSOR) {}
