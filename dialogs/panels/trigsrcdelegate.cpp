// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/trigsrcdelegate.h"

#include <QApplication>
#include <QPainter>

#include "dialogs/panels/timestamptreemodel.h"

// Sizes and draws the trigger source cells from the brush list that the model returns under
// kBrushRole; other columns go straight to the base class. sizeHint and paint both read that list
// and share the unit m_lUnit, so a change to the spacing in one has to be matched in the other.
// paint lets the style draw the cell first and then lays the squares over it.
TrigSrcDelegate::TrigSrcDelegate(int lUnit, QObject *poParent)
    : QStyledItemDelegate(poParent), m_lUnit(lUnit)
{
}

QSize TrigSrcDelegate::sizeHint(const QStyleOptionViewItem &oOption, const QModelIndex &oIndex) const
{
    if (oIndex.column() != TimestampTreeModel::kColTrigSource)
        return QStyledItemDelegate::sizeHint(oOption, oIndex);
    const int n = oIndex.data(TimestampTreeModel::kBrushRole).toList().size();
    // One unit of margin, then a two-unit square and a one-unit gap per brush: with unit 4 and 3
    // brushes, 4 + 36 = 40 wide and 8 high.
    return QSize(m_lUnit + 3 * m_lUnit * n, 2 * m_lUnit);
}

void TrigSrcDelegate::paint(QPainter *poPainter, const QStyleOptionViewItem &oOption, const QModelIndex &oIndex) const
{
    if (oIndex.column() != TimestampTreeModel::kColTrigSource) {
        QStyledItemDelegate::paint(poPainter, oOption, oIndex);
        return;
    }
    const QVariantList loBrushes = oIndex.data(TimestampTreeModel::kBrushRole).toList();
    QStyleOptionViewItem oOpt(oOption);
    initStyleOption(&oOpt, oIndex);
    // The style still draws background, selection and focus, but no text under the squares.
    oOpt.text.clear();
    // Only segment rows have a valid parent, so a group row without brushes stays blank.
    if (loBrushes.isEmpty() && oIndex.parent().isValid()) {
        oOpt.text = QCoreApplication::translate("TrigSrcDelegate", "not available");
        oOpt.displayAlignment = Qt::AlignCenter;
    }
    QStyle *poStyle = oOpt.widget ? oOpt.widget->style() : QApplication::style();
    poStyle->drawControl(QStyle::CE_ItemViewItem, &oOpt, poPainter, oOpt.widget);

    const int m = m_lUnit;
    poPainter->save();
    // Keeps the squares inside the cell when the column is narrower than the size hint; restore()
    // brings back the former clip and origin.
    poPainter->setClipRect(oOption.rect, Qt::ReplaceClip);
    // The origin becomes the centre of the first square: with unit 4 it lies 8 pixels from the
    // left edge, the next one 20.
    poPainter->translate(oOption.rect.left() + 2 * m, oOption.rect.top() + oOption.rect.height() / 2);
    for (const QVariant &oBrush : loBrushes) {
        poPainter->setBrush(oBrush.canConvert<QBrush>() ? oBrush.value<QBrush>() : QBrush());
        poPainter->drawRect(QRect(QPoint(-m, -m), QPoint(m - 1, m - 1)));
        poPainter->translate(3 * m, 0);
    }
    poPainter->restore();
}
