// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QVector>

#include <cstdint>

#include "calculation/qvx_calcdisplays.h"

class QVX_BaseDisplay;

// The registry of the open display windows, one list per display type in
// registration order. It holds pointers only: the displays belong to the
// main window, which adds a display when it creates it and removes it when
// it closes. Created on first use, deleted by the main window's destructor.
// GUI thread only; no lock. While it exists it is the calculations' view
// of the open displays (QVX_CalcDisplays).
//
// Type ids and mask bits: 0 analog (0x01), 1 digital (0x02), 2 FFT (0x04),
// 3 histogram (0x08), 4 spread (0x10), 5 X-Y (0x20).
class QVX_DisplayControl : public QVX_CalcDisplays
{
public:
    static constexpr uint32_t kNumTypes = 6;

    static QVX_DisplayControl* poGetInstance();
    // Deletes the registry (not the displays); the next poGetInstance
    // builds an empty one.
    static void vDeleteInstance();

    virtual ~QVX_DisplayControl();
    QVX_DisplayControl(const QVX_DisplayControl&) = delete;
    QVX_DisplayControl& operator=(const QVX_DisplayControl&) = delete;

    // Appends to the list of the display's type; a null display or a type
    // outside 0 ... 5 adds nothing. A display added twice is listed twice.
    void addDisplay(QVX_BaseDisplay* poDisplay);
    // Removes the first occurrence from the list of the display's type.
    void removeDisplay(QVX_BaseDisplay* poDisplay);

    // The display at that position of its type's list; null past the end.
    QVX_BaseDisplay* getAnalogDisplay(uint32_t dwIndex) const;
    QVX_BaseDisplay* getDigitalDisplay(uint32_t dwIndex) const;
    QVX_BaseDisplay* getFFTDisplay(uint32_t dwIndex) const;
    QVX_BaseDisplay* getHistogramDisplay(uint32_t dwIndex) const;
    QVX_BaseDisplay* getSpreadDisplay(uint32_t dwIndex) const;
    QVX_BaseDisplay* getXYDisplay(uint32_t dwIndex) const;

    // First display of the type whose display id is lDisplayId; null when
    // none matches or the type is outside 0 ... 5.
    QVX_BaseDisplay* findDisplay(uint32_t dwType, int32_t lDisplayId) const;
    // Length of the type's list; 0 for a type outside 0 ... 5.
    uint32_t getNrOfDisplays(uint32_t dwType) const;
    // Mode 0: all displays; otherwise those whose floating flag equals
    // (mode == 2): 1 counts the docked, 2 the floating ones (any other
    // mode counts like 1).
    uint32_t getNrOfAllDisplays(int32_t lMode) const;
    uint32_t getNrOfDisplaysInMode(uint32_t dwType, int32_t lMode) const;
    // The displays of every type whose bit is set in the mask, types in id
    // order, each type's displays in registration order.
    QList<QVX_BaseDisplay*> getDisplayList(int32_t lTypeMask) const;
    // The calculations' view: the same list, and its titles, ids and types.
    QList<QVX_BaseDisplay*> lpoGetDisplays(int32_t lTypeMask) const override { return getDisplayList(lTypeMask); }
    QVector<Entry> voGetEntries(int32_t lTypeMask) const override;

private:
    QVX_DisplayControl();
    QVX_BaseDisplay* poAt(uint32_t dwType, uint32_t dwIndex) const;
    static uint32_t dwCountInMode(const QVector<QVX_BaseDisplay*>& vpoList, int32_t lMode);

    static QVX_DisplayControl* s_poInstance;
    QVector<QVX_BaseDisplay*> m_avpoDisplays[kNumTypes];
};
