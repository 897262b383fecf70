// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/barchart/barchartdelegate.h"

#include <QApplication>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "displays/barchart/barchartmodel.h"
#include "displays/barchart/st_data.h"

// Draws a channel row's bar cell in layers: the style's empty cell, the left label, the coloured
// parts, the right label, the trigger lines and the text in the middle. Record, unit, bar range,
// colour and levels are read from the model through its roles on each call, so nothing is kept
// between paints. Values become pixels through one factor, k, which is zero for an empty range and
// then suppresses both parts and trigger lines.
void BarChartDelegate::paint(QPainter* poPainter, const QStyleOptionViewItem& oOption,
                             const QModelIndex& oIndex) const
{
    if (oIndex.column() != 1 || !oIndex.parent().isValid()) {
        QStyledItemDelegate::paint(poPainter, oOption, oIndex);
        return;
    }
    const QVariant oValue = oIndex.data(Qt::DisplayRole);
    const ST_DATA st = oValue.canConvert<ST_DATA>() ? oValue.value<ST_DATA>() : ST_DATA();

    QStyleOptionViewItem oCell(oOption);
    initStyleOption(&oCell, oIndex);
    // The style still draws background and selection; the text is emptied so that it does not show
    // beneath the bar.
    oCell.text.clear();
    const QWidget* poWidget = oOption.widget;
    QStyle* poStyle = poWidget ? poWidget->style() : QApplication::style();
    poStyle->drawControl(QStyle::CE_ItemViewItem, &oCell, poPainter, poWidget);

    poPainter->save();
    // Clip before translating: the option's rectangle is in the view's coordinates, while
    // everything drawn later counts from the cell's top left corner.
    poPainter->setClipRect(oOption.rect);
    poPainter->translate(oOption.rect.topLeft());
    const int W = oOption.rect.width();
    const int H = oOption.rect.height();
    // No data yet.
    if (st.dUpperLimit == st.dLowerLimit) {
        poPainter->restore();
        return;
    }
    const QString sUnit = oIndex.data(BarChartModel::UnitRole).toString();
    const QVariant oRange = oIndex.data(BarChartModel::BarRangeRole);
    const BarChartModel::Range r =
        oRange.canConvert<BarChartModel::Range>() ? oRange.value<BarChartModel::Range>() : BarChartModel::Range(0, 0);
    const double lo = r.first, hi = r.second;
    const QString sLeft = QString::number(lo, 'g', 6) + QLatin1Char(' ') + sUnit;
    const QString sRight = QStringLiteral(" +") + QString::number(hi, 'g', 6) + QLatin1Char(' ') + sUnit;
    const QFontMetrics oMetrics = poPainter->fontMetrics();
    // Both sides get the width of the wider label, which keeps the bar centred. With 60 pixel
    // labels a 300 pixel cell leaves B = 180; a 180 pixel cell leaves only 60, so the labels go
    // and B becomes 180.
    int L = std::max({kMinLabelWidth, oMetrics.horizontalAdvance(sLeft), oMetrics.horizontalAdvance(sRight)});
    int B = W - 2 * L;
    const bool bLabels = B > kMinBarWidth;
    if (!bLabels) {
        L = 0;
        B = W;
    }
    const QVariant oColour = oIndex.data(BarChartModel::ChannelColorRole);
    const QColor oChannelColour = oColour.canConvert<QColor>() ? oColour.value<QColor>() : QColor();

    if (bLabels) {
        poPainter->setBrush(Qt::black);
        poPainter->drawText(QPointF(0, 10), sLeft);
    }
    // An empty range draws no bar, only the texts.
    const double k = hi > lo ? B / (hi - lo) : 0.0;
    auto dClamp = [lo, hi](double v) { return std::min(std::max(v, lo), hi); };
    // When the range does not contain zero, z is the end nearest to it, 100 for a range of 100 to
    // 500.
    const double s0 = dClamp(st.dMin), s1 = dClamp(st.dMax), z = dClamp(0.0);
    // Tests the unclamped values, since the clamped ones can no longer show that the span leaves
    // the range.
    const QColor oSpan = st.bOverRange ? QColor(Qt::red)
                         : (st.dMin < lo || st.dMax > hi) ? QColor(Qt::yellow)
                                                          : QColor(Qt::green);
    // Empty and reversed parts are skipped, so the calls below need no cases for where the span
    // lies.
    auto vPart = [&](double a, double b, const QColor& oFill) {
        if (k <= 0.0 || !(b > a))
            return;
        poPainter->setBrush(oFill);
        poPainter->drawRect(QRectF(L + (a - lo) * k, 2, (b - a) * k, H - 4));
    };
    // Left of the span white, between zero and a span on one side of it
    // light grey, right of it white again.
    vPart(lo, std::min(s0, z), Qt::white);
    // For a range of -1000 to 1000 and a span of 200 to 400: white up to 0, grey to 200, the span
    // to 400, white to 1000. The second grey part would run from 400 back to 0 and is skipped.
    vPart(z, s0, Qt::lightGray);
    vPart(s0, s1, oSpan);
    vPart(s1, z, Qt::lightGray);
    vPart(std::max(s1, z), hi, Qt::white);

    if (bLabels) {
        poPainter->setBrush(Qt::black);
        poPainter->drawText(QPointF(W - L, 10), sRight);
    }
    const QVariant oLevels = oIndex.data(BarChartModel::TriggerLevelsRole);
    if (k > 0.0 && oLevels.canConvert<BarChartModel::Range>()) {
        const BarChartModel::Range oPair = oLevels.value<BarChartModel::Range>();
        for (const double dLevel : {oPair.first, oPair.second}) {
            const int x = static_cast<int>(std::trunc(L + (dLevel - lo) * k));
            // The solid line goes first, so it shows through the gaps of the dotted one in the
            // channel's colour.
            poPainter->drawLine(x, 2, x, H - 2);
            poPainter->save();
            QPen oDotted(oChannelColour, 1, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
            poPainter->setPen(oDotted);
            poPainter->drawLine(x, 2, x, H - 2);
            poPainter->restore();
        }
    }
    poPainter->setBrush(Qt::black);
    // A QRect built from two points includes both corners, hence the -1: W = 300 and L = 60 give
    // columns 60 to 239, the 180 pixels of the bar.
    const QRect oText(QPoint(L, 2), QPoint(bLabels ? W - L - 1 : W - 1, H - 3));
    poPainter->drawText(oText, Qt::AlignCenter,
                        st.bOverRange ? QStringLiteral("OVERRANGE")
                                      : QString::number(st.dMean, 'f', 3) + QLatin1Char(' ') + sUnit);
    poPainter->restore();
}

QSize BarChartDelegate::sizeHint(const QStyleOptionViewItem& oOption, const QModelIndex& oIndex) const
{
    if (oIndex.column() == 1)
        return QSize(std::max(0, oOption.rect.width() - 120), kRowHeight);
    return QSize(100, kRowHeight);
}
