// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/editor/qvx_ruler.h"

// The ruler left of the report editor's pages.
class QVX_VerticalRuler : public QVX_Ruler
{
    Q_OBJECT

public:
    explicit QVX_VerticalRuler(QWidget* poParent = nullptr) : QVX_Ruler(poParent) { vSetOrientation(kVertical); }
};
