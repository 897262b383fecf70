// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_TOOLBARITEM_H
#define QVX_TOOLBARITEM_H

// Interface shared by every tool-bar entry. A tool bar tells its entries apart by
// isAction() and then casts to QVX_Action or QVX_ToolButton.
class QVX_ToolBarItem
{
public:
    virtual ~QVX_ToolBarItem();

    // True for a QVX_Action, false for a QVX_ToolButton.
    virtual bool isAction() const = 0;
};

#endif
