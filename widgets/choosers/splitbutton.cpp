// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/choosers/splitbutton.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

// Keeps one of two states and paints the whole button from it. The press and release signals of
// QAbstractButton drive the two slots, which update m_bPressed and m_lState and request a repaint.
// paintEvent then picks texts, positions and tab size by state and fits the fonts to the current
// width on each paint, leaving the stored fonts and geometry unchanged.
SplitButton::SplitButton(QWidget *poParent)
    : QAbstractButton(poParent)
    , m_oActiveFont(QApplication::font())
    , m_oInactiveFont(QApplication::font())
{
    m_oActiveFont.setPointSize(12);
    m_oInactiveFont.setPointSize(9);
    connect(this, &QAbstractButton::released, this, &SplitButton::slButtonReleased);
    connect(this, &QAbstractButton::pressed, this, &SplitButton::slButtonPressed);
    setPalette(QPalette(QColor(220, 220, 220)));
    setAutoFillBackground(true);
}

void SplitButton::setTexts(const QString &sLeft, const QString &sRight)
{
    m_sLeftText = sLeft;
    // No repaint is requested here or in the geometry setters, so a change on a visible button
    // needs an update().
    m_sRightText = sRight;
}

void SplitButton::setLeftSize(int lWidth, int lHeight)
{
    m_oLeftTabSize = QSize(lWidth, lHeight);
}

void SplitButton::setRightSize(int lWidth, int lHeight)
{
    m_oRightTabSize = QSize(lWidth, lHeight);
}

void SplitButton::setLeftTextGeometry(const QPoint &oActive, const QPoint &oInactive)
{
    m_oLeftActivePos = oActive;
    m_oLeftInactivePos = oInactive;
}

void SplitButton::setRightTextGeometry(const QPoint &oActive, const QPoint &oInactive)
{
    m_oRightActivePos = oActive;
    m_oRightInactivePos = oInactive;
}

void SplitButton::slSetState(int lState)
{
    if (lState != 0 && lState != 1)
        return;
    m_lState = lState;
    update();
}

void SplitButton::slButtonPressed()
{
    m_bPressed = true;
    update();
}

void SplitButton::slButtonReleased()
{
    m_lState = m_lState == 0 ? 1 : 0;
    m_bPressed = false;
    // Emitted after the state has changed, so a receiver that calls lGetState() gets the new
    // value.
    Q_EMIT sigStateChanged(m_lState);
    update();
}

void SplitButton::paintEvent(QPaintEvent *)
{
    QPainter oPainter(this);
    const int lW = width();
    const int lH = height();

    // Sunken while pressed, raised otherwise.
    const QColor oTopLeft = m_bPressed ? Qt::black : Qt::white;
    const QColor oBottomRight = m_bPressed ? Qt::white : Qt::black;
    oPainter.setPen(oTopLeft);
    oPainter.drawLine(0, 0, lW - 1, 0);
    oPainter.drawLine(0, 0, 0, lH - 1);
    // Drawn second, so the top right and bottom left corner pixels take this colour.
    oPainter.setPen(oBottomRight);
    oPainter.drawLine(0, lH - 1, lW - 1, lH - 1);
    oPainter.drawLine(lW - 1, 0, lW - 1, lH - 1);

    // State 1 makes the right choice the large one and puts the left one on the tab.
    const bool bLeftInactive = m_lState == 1;
    const QSize oTab = bLeftInactive ? m_oLeftTabSize : m_oRightTabSize;
    const QString &sLarge = bLeftInactive ? m_sRightText : m_sLeftText;
    const QPoint oLargePos = bLeftInactive ? m_oRightActivePos : m_oLeftActivePos;
    const QString &sSmall = bLeftInactive ? m_sLeftText : m_sRightText;
    QPoint oSmallPos = bLeftInactive ? m_oLeftInactivePos : m_oRightInactivePos;
    int c = oTab.width();
    const int b = oTab.height();

    // The positions and tab sizes the pages set were made for a narrower
    // font than many desktops have: the small text shrinks to at most half
    // the button and widens its tab towards the large one, and the large
    // text shrinks to the room left of the tab, so that neither is drawn
    // over the other.
    QFont oSmallFont = m_oInactiveFont;
    // For a button 100 wide with a tab of 40, the room is max(40, 50) - 4 = 46 pixels.
    const int lSmallRoom = std::max(c, lW / 2) - 4;
    // Shrinks in half-point steps. The floor of 6 points ends the loop even if the text still does
    // not fit.
    while (oSmallFont.pointSizeF() > 6.0 && QFontMetrics(oSmallFont).horizontalAdvance(sSmall) > lSmallRoom)
        oSmallFont.setPointSizeF(oSmallFont.pointSizeF() - 0.5);
    const int lSmallWidth = QFontMetrics(oSmallFont).horizontalAdvance(sSmall);
    // At width 100, a text of 40 pixels placed at 70 would end at 110, past 97. It moves to 57,
    // and the tab grows from 40 to 43.
    if (oSmallPos.x() + lSmallWidth > lW - 3) {
        oSmallPos.setX(std::max(2, lW - 3 - lSmallWidth));
        c = std::max(c, lW - oSmallPos.x());
    }
    QFont oLargeFont = m_oActiveFont;
    // Uses the tab width after widening, so the small text must be fitted first. With a tab of 43
    // and a start at 10, 100 - 43 - 12 - 10 leaves 35 pixels.
    const int lLargeRoom = lW - c - 12 - oLargePos.x();
    while (oLargeFont.pointSizeF() > 6.0 && QFontMetrics(oLargeFont).horizontalAdvance(sLarge) > lLargeRoom)
        oLargeFont.setPointSizeF(oLargeFont.pointSizeF() - 0.5);

    QPolygon oTabShape;
    // The left edge slants: its foot lies 10 pixels further left than its top.
    oTabShape << QPoint(lW - c - 10, lH - 2) << QPoint(lW - c, lH - b) << QPoint(lW - 2, lH - b)
              << QPoint(lW - 2, lH - 2);
    oPainter.setPen(Qt::NoPen);
    oPainter.setBrush(QColor(200, 200, 200));
    oPainter.drawPolygon(oTabShape);
    oPainter.setBrush(Qt::NoBrush);
    oPainter.setPen(Qt::white);
    // The light edge runs one pixel outside the filled shape.
    oPainter.drawLine(lW - c, lH - 1 - b, lW - 2, lH - 1 - b);
    oPainter.drawLine(lW - c - 11, lH - 2, lW - c - 1, lH - b);

    oPainter.setFont(oLargeFont);
    // Only the large text turns grey when the button is disabled.
    oPainter.setPen(isEnabled() ? QColor(Qt::black) : QColor(Qt::gray));
    oPainter.drawText(oLargePos, sLarge);
    oPainter.setFont(oSmallFont);
    oPainter.setPen(Qt::white);
    oPainter.drawText(oSmallPos, sSmall);
}
