// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/hardware/qvx_modetabledelegate.h"

// Cell editors of the per-card table, chosen by the column kind stored under
// Qt::UserRole in each cell: a sample entry for the sizes and trigger
// positions (every step, typed value or preset commits at once), spin boxes
// for loops, number of segments and averages (committed at the end of the
// edit). The model text is never written here: the page rewrites the row
// from the card's setting after each commit.
class DelegateTableWidgetMode : public QVX_ModeTableDelegate
{
    Q_OBJECT

public:
    using QVX_ModeTableDelegate::QVX_ModeTableDelegate;

    QWidget *createEditor(QWidget *poParent, const QStyleOptionViewItem &oOption,
                          const QModelIndex &oIndex) const override;
};
