// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/control/qvx_displaycontrol.h"

#include "displays/qvx_basedisplay.h"

QVX_DisplayControl* QVX_DisplayControl::s_poInstance = nullptr;

QVX_DisplayControl* QVX_DisplayControl::poGetInstance()
{
    if (!s_poInstance)
        s_poInstance = new QVX_DisplayControl();
    return s_poInstance;
}

void QVX_DisplayControl::vDeleteInstance()
{
    delete s_poInstance;
    s_poInstance = nullptr;
}

QVX_DisplayControl::QVX_DisplayControl()
{
    QVX_CalcDisplays::vRegister(this);
}

QVX_DisplayControl::~QVX_DisplayControl()
{
    QVX_CalcDisplays::vUnregister(this);
}

void QVX_DisplayControl::addDisplay(QVX_BaseDisplay* poDisplay)
{
    if (!poDisplay)
        return;
    const int lType = poDisplay->getDisplayType();
    if (lType < 0 || static_cast<uint32_t>(lType) >= kNumTypes)
        return;
    m_avpoDisplays[lType].append(poDisplay);
}

void QVX_DisplayControl::removeDisplay(QVX_BaseDisplay* poDisplay)
{
    if (!poDisplay)
        return;
    const int lType = poDisplay->getDisplayType();
    if (lType < 0 || static_cast<uint32_t>(lType) >= kNumTypes)
        return;
    QVector<QVX_BaseDisplay*>& vpoList = m_avpoDisplays[lType];
    const int lIndex = vpoList.indexOf(poDisplay);
    if (lIndex >= 0)
        vpoList.remove(lIndex);
}

QVX_BaseDisplay* QVX_DisplayControl::poAt(uint32_t dwType, uint32_t dwIndex) const
{
    if (dwType >= kNumTypes)
        return nullptr;
    const QVector<QVX_BaseDisplay*>& vpoList = m_avpoDisplays[dwType];
    return dwIndex < static_cast<uint32_t>(vpoList.size()) ? vpoList[static_cast<int>(dwIndex)] : nullptr;
}

QVX_BaseDisplay* QVX_DisplayControl::getAnalogDisplay(uint32_t dwIndex) const { return poAt(0, dwIndex); }
QVX_BaseDisplay* QVX_DisplayControl::getDigitalDisplay(uint32_t dwIndex) const { return poAt(1, dwIndex); }
QVX_BaseDisplay* QVX_DisplayControl::getFFTDisplay(uint32_t dwIndex) const { return poAt(2, dwIndex); }
QVX_BaseDisplay* QVX_DisplayControl::getHistogramDisplay(uint32_t dwIndex) const { return poAt(3, dwIndex); }
QVX_BaseDisplay* QVX_DisplayControl::getSpreadDisplay(uint32_t dwIndex) const { return poAt(4, dwIndex); }
QVX_BaseDisplay* QVX_DisplayControl::getXYDisplay(uint32_t dwIndex) const { return poAt(5, dwIndex); }

QVX_BaseDisplay* QVX_DisplayControl::findDisplay(uint32_t dwType, int32_t lDisplayId) const
{
    if (dwType >= kNumTypes)
        return nullptr;
    for (QVX_BaseDisplay* poDisplay : m_avpoDisplays[dwType]) {
        if (poDisplay->lDisplayId == lDisplayId)
            return poDisplay;
    }
    return nullptr;
}

uint32_t QVX_DisplayControl::getNrOfDisplays(uint32_t dwType) const
{
    return dwType < kNumTypes ? static_cast<uint32_t>(m_avpoDisplays[dwType].size()) : 0;
}

uint32_t QVX_DisplayControl::dwCountInMode(const QVector<QVX_BaseDisplay*>& vpoList, int32_t lMode)
{
    if (lMode == 0)
        return static_cast<uint32_t>(vpoList.size());
    const bool bFloating = lMode == 2;
    uint32_t dwCount = 0;
    for (const QVX_BaseDisplay* poDisplay : vpoList) {
        if (poDisplay->bFloating == bFloating)
            ++dwCount;
    }
    return dwCount;
}

uint32_t QVX_DisplayControl::getNrOfAllDisplays(int32_t lMode) const
{
    uint32_t dwCount = 0;
    for (const QVector<QVX_BaseDisplay*>& vpoList : m_avpoDisplays)
        dwCount += dwCountInMode(vpoList, lMode);
    return dwCount;
}

uint32_t QVX_DisplayControl::getNrOfDisplaysInMode(uint32_t dwType, int32_t lMode) const
{
    return dwType < kNumTypes ? dwCountInMode(m_avpoDisplays[dwType], lMode) : 0;
}

QList<QVX_BaseDisplay*> QVX_DisplayControl::getDisplayList(int32_t lTypeMask) const
{
    QList<QVX_BaseDisplay*> lpoList;
    for (uint32_t t = 0; t < kNumTypes; ++t) {
        if (static_cast<uint32_t>(lTypeMask) & (1u << t)) {
            for (QVX_BaseDisplay* poDisplay : m_avpoDisplays[t])
                lpoList.append(poDisplay);
        }
    }
    return lpoList;
}

QVector<QVX_CalcDisplays::Entry> QVX_DisplayControl::voGetEntries(int32_t lTypeMask) const
{
    QVector<Entry> voEntries;
    for (QVX_BaseDisplay* poDisplay : getDisplayList(lTypeMask)) {
        if (!poDisplay)
            continue;
        Entry oEntry;
        oEntry.sName = poDisplay->sGetTitle();
        oEntry.lId = poDisplay->lDisplayId;
        oEntry.lType = poDisplay->getDisplayType();
        voEntries.append(oEntry);
    }
    return voEntries;
}
