// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QMutex>

#include <functional>

#include "displays/spread/qvx_spreadchannelscale.h"

// The channel scales of one spread display, by channel id. The frame owns
// it; panel, screen, controller, dialog and the display thread share it
// through a pointer. The GUI thread writes while the thread's passes read,
// so every access takes the table's one lock and readers get copies: a
// conversion always works on one consistent entry. No operation removes an
// entry, so a channel that leaves the display gets its scale back when it
// returns.
class QVX_SpreadChannelScaleTable
{
public:
    QVX_SpreadChannelScaleTable() = default;
    QVX_SpreadChannelScaleTable(const QVX_SpreadChannelScaleTable&) = delete;
    QVX_SpreadChannelScaleTable& operator=(const QVX_SpreadChannelScaleTable&) = delete;

    bool contains(int lChId) const;
    // A copy of the entry; a default record when there is none.
    QVX_SpreadChannelScale value(int lChId) const;
    // Copies the entry into roScale; false (roScale untouched) when absent.
    bool bLookup(int lChId, QVX_SpreadChannelScale& roScale) const;
    // The two numbers a pixel conversion needs, read together under the
    // lock (no string is copied); false when absent.
    bool bLookupConversion(int lChId, double& rdValuePerDivMilli, double& rdZeroLineOffset) const;
    void insert(int lChId, const QVX_SpreadChannelScale& oScale);
    // Inserts a default entry for the channel unless one exists; true when
    // it inserted.
    bool bInsertDefault(int lChId, QVX_Channel* poChannel);
    // Changes the entry in place under the lock, a default one first when
    // absent. fnChange must not call back into the table.
    void update(int lChId, const std::function<void(QVX_SpreadChannelScale&)>& fnChange);
    // Only when the entry exists; false otherwise.
    bool bUpdateExisting(int lChId, const std::function<void(QVX_SpreadChannelScale&)>& fnChange);
    // Every entry forgets its band layout.
    void resetLayouts();
    QList<int> keys() const;
    int size() const;
    // A copy of the whole table, e.g. for a dialog to edit.
    QHash<int, QVX_SpreadChannelScale> snapshot() const;

private:
    mutable QMutex m_oMutex;
    QHash<int, QVX_SpreadChannelScale> m_oScales;
};
