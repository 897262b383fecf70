// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_statustext.h"

#include <QEvent>
#include <QPainter>

namespace {
// Space left and right of the text, in pixels.
constexpr int kMargin = 2;
// The width asked for, in average characters: a typical status line.
constexpr int kHintChars = 60;
}  // namespace

QVX_StatusText::QVX_StatusText(QWidget *poParent) : QWidget(poParent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void QVX_StatusText::setText(const QString &sText)
{
    if (sText == m_sText)
        return;
    m_sText = sText;
    update();
}

QSize QVX_StatusText::sizeHint() const
{
    const QFontMetrics oMetrics = fontMetrics();
    return QSize(oMetrics.averageCharWidth() * kHintChars + 2 * kMargin, oMetrics.height() + 2 * kMargin);
}

QSize QVX_StatusText::minimumSizeHint() const
{
    const QFontMetrics oMetrics = fontMetrics();
    return QSize(oMetrics.averageCharWidth() * 8 + 2 * kMargin, oMetrics.height() + 2 * kMargin);
}

void QVX_StatusText::paintEvent(QPaintEvent *)
{
    if (m_sText.isEmpty())
        return;
    QPainter oPainter(this);
    oPainter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    oPainter.drawText(rect().adjusted(kMargin, 0, -kMargin, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs, m_sText);
}

void QVX_StatusText::changeEvent(QEvent *poEvent)
{
    // Only a new font changes the size the line asks for.
    if (poEvent->type() == QEvent::FontChange || poEvent->type() == QEvent::StyleChange)
        updateGeometry();
    QWidget::changeEvent(poEvent);
}
