// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QVector>

#include <cstdint>

class QVX_BaseDisplay;

// The open displays as the calculations see them: the list a formula
// refers to, and the names, ids and types a job's settings dialog offers.
// The display registry (QVX_DisplayControl) registers itself while it
// exists; nothing registered reads as no display. Type mask bits: 0x01
// analog, 0x02 digital, 0x04 FFT, 0x08 histogram, 0x10 spread, 0x20 X-Y.
// GUI thread only.
class QVX_CalcDisplays
{
public:
    // One display as a settings dialog lists it.
    struct Entry
    {
        QString sName;
        int32_t lId = 0;
        int32_t lType = 0;
    };

    // The displays of every type in the mask, types in id order, each
    // type's displays in registration order.
    virtual QList<QVX_BaseDisplay*> lpoGetDisplays(int32_t lTypeMask) const = 0;
    // The same displays' titles, ids and types.
    virtual QVector<Entry> voGetEntries(int32_t lTypeMask) const = 0;

    // The registered registry's answers; empty while none is registered.
    static QList<QVX_BaseDisplay*> lpoDisplays(int32_t lTypeMask);
    static QVector<Entry> voEntries(int32_t lTypeMask);

    static QVX_CalcDisplays* poGetRegistered();
    // vUnregister clears only the object's own registration.
    static void vRegister(QVX_CalcDisplays* poDisplays);
    static void vUnregister(const QVX_CalcDisplays* poDisplays);

protected:
    ~QVX_CalcDisplays() = default;
};
