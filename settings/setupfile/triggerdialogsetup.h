// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger page's view state as a hardware setup file keeps it (group
// "TriggerDialog"): tab, mask switches, pulse-width display mode, the
// trigger-mode dialogs' "Update Directly" and the open state of each card's
// rows in three tables, by card name. A plain value type.
#pragma once

#include <QList>
#include <QString>

struct TriggerItemState
{
    QString sName;
    bool bIsOpen = false;

    bool operator==(const TriggerItemState& o) const { return sName == o.sName && bIsOpen == o.bIsOpen; }
    bool operator!=(const TriggerItemState& o) const { return !(*this == o); }
};

struct TriggerDialogSetup
{
    int lTabIndex = 0;
    bool bANDMaskEnabled = true;
    bool bORMaskEnabled = true;
    int lSampleTimeMode = 0;  // 0 samples, 1 time
    bool bDirectUpdate = true;
    QList<TriggerItemState> oDeviceChTrigItems;
    QList<TriggerItemState> oDeviceExternTrigItems;
    QList<TriggerItemState> oDevicePatternTrigItems;

    bool operator==(const TriggerDialogSetup& o) const
    {
        return lTabIndex == o.lTabIndex && bANDMaskEnabled == o.bANDMaskEnabled &&
               bORMaskEnabled == o.bORMaskEnabled && lSampleTimeMode == o.lSampleTimeMode &&
               bDirectUpdate == o.bDirectUpdate && oDeviceChTrigItems == o.oDeviceChTrigItems &&
               oDeviceExternTrigItems == o.oDeviceExternTrigItems &&
               oDevicePatternTrigItems == o.oDevicePatternTrigItems;
    }
    bool operator!=(const TriggerDialogSetup& o) const { return !(*this == o); }
};

// The page's own name for the record.
using TrigDialogState = TriggerDialogSetup;
