// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/toolbars/qvx_toolbaritem.h"

// Defines the virtual destructor, which lets an entry be deleted through the interface.
QVX_ToolBarItem::~QVX_ToolBarItem() = default;
