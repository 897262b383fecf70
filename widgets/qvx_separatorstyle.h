// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QProxyStyle>

/// The style of the main window alone: the application's own style, except
/// that the splitters between dock areas show a picture, centred and not
/// repeated, in place of the style's own handle (one picture for each
/// orientation). It stands in for a window style sheet with two separator
/// rules, which would route every widget of the window through the style
/// sheet engine and make the start and every layout markedly slower.
/// Set it with QWidget::setStyle on the window; child widgets keep the
/// application style. GUI thread.
class QVX_SeparatorStyle : public QProxyStyle
{
    Q_OBJECT

public:
    /// The pictures are read once here (resource paths or files).
    QVX_SeparatorStyle(const QString &sHorizontalPicture, const QString &sVerticalPicture);

    void drawPrimitive(PrimitiveElement eElement, const QStyleOption *poOption, QPainter *poPainter,
                       const QWidget *poWidget = nullptr) const override;

private:
    QPixmap m_oHorizontal;
    QPixmap m_oVertical;
};
