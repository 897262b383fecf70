// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef TRIGEDITCONTEXT_H
#define TRIGEDITCONTEXT_H

#include <QMap>
#include <QString>

#include "dialogs/trigger/tableitem.h"

// Shared by the trigger page and its four table delegates: a copy of the cell
// being edited, the display unit of pulse widths, the trigger-mode dialogs'
// "Update Directly" state and the last value set per column of the external and
// channel tables. Owned by the page.
class TrigEditContext
{
public:
    bool bHasExtColumnValue(const QString &sHeader) const { return oExtColumnValues.contains(sHeader); }
    bool bHasChColumnValue(const QString &sHeader) const { return oChColumnValues.contains(sHeader); }
    void vSetExtColumnValue(const QString &sHeader, int lValue) { oExtColumnValues.insert(sHeader, lValue); }
    void vSetChColumnValue(const QString &sHeader, int lValue) { oChColumnValues.insert(sHeader, lValue); }

    int lPwDisplayMode = 0;  // 0 samples, 1 time
    bool bUpdateDirectly = true;
    TableItem oEditItem{TableItem::KIND_NONE};
    QMap<QString, int> oExtColumnValues;
    QMap<QString, int> oChColumnValues;
};

#endif
