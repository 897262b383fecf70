// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/panels/basedisplayinfoitems.h"

// The info rows of one analog display (display type 0), and the rows the
// other displays of the analog family show alike.
class AnalogDisplayInfoItems : public BaseDisplayInfoItems
{
    Q_OBJECT

public:
    // Makes the rows under the header of its group in the given mode.
    AnalogDisplayInfoItems(int lDisplayIdIn, QTreeWidgetItem *poParent, bool bSelectMode);
    ~AnalogDisplayInfoItems() override;

    void vCreateItems(QTreeWidgetItem *poParent, bool bSelectMode) override;

    // Per cursor (0 A, 1 B), then under "Cursor B-A"; set by each normal
    // build, left as they were by a select build.
    QVX_TreeInfoItem *poCustomItem[2] = {nullptr, nullptr};
    QVX_TreeInfoItem *poRawItem[2] = {nullptr, nullptr};
    QVX_TreeInfoItem *poFreqItem = nullptr;
    QVX_TreeInfoItem *poDiffCustomItem = nullptr;
    QVX_TreeInfoItem *poDiffRawItem = nullptr;

protected:
    // Another display of the analog family, with its own display row icon;
    // its constructor sets the title and makes the rows.
    AnalogDisplayInfoItems(int lDisplayIdIn, const char *pszIcon);

private:
    const char *m_pszIcon;
};
