// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/hardware/qvx_modetabledelegate.h"

// Cell editors of the replay per-card table, chosen by the column kind under
// Qt::UserRole: a sample entry for memory (0) and segment (4) sizes that
// commits on every step, typed value or preset, and spin boxes for loops (3)
// and the number of segments (8). The model text is never written here: the
// page rewrites the row from the card's setting after each commit.
class DelegateTableWidgetModeOutput : public QVX_ModeTableDelegate
{
    Q_OBJECT

public:
    using QVX_ModeTableDelegate::QVX_ModeTableDelegate;

    QWidget *createEditor(QWidget *poParent, const QStyleOptionViewItem &oOption,
                          const QModelIndex &oIndex) const override;
};
