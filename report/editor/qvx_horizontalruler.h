// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/editor/qvx_ruler.h"

// The ruler above the report editor's pages.
class QVX_HorizontalRuler : public QVX_Ruler
{
    Q_OBJECT

public:
    explicit QVX_HorizontalRuler(QWidget* poParent = nullptr) : QVX_Ruler(poParent) { vSetOrientation(kHorizontal); }
};
