// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/panels/analogdisplayinfoitems.h"

// The info rows of one spread display (display type 4): the rows of the
// analog family, as on analog displays.
class SpreadDisplayInfoItems : public AnalogDisplayInfoItems
{
    Q_OBJECT

public:
    // Makes the rows under the header of its group in the given mode.
    SpreadDisplayInfoItems(int lDisplayIdIn, QTreeWidgetItem *poParent, bool bSelectMode);
    ~SpreadDisplayInfoItems() override;
};
