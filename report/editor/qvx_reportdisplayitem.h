// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/editor/qvx_reportbaseitem.h"

// The item of a display element; its type is the element kind code.
class QVX_ReportDisplayItem : public QVX_ReportBaseItem
{
public:
    enum { Type = UserType + 2 };

    using QVX_ReportBaseItem::QVX_ReportBaseItem;

    int type() const override { return Type; }
};
