// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_fadetextpopup.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimerEvent>

namespace {
// Draws a text that grows fainter with each paint; the timer requests the paints, and the paint
// that uses up the opacity stops the timer and closes the widget.
const int lRepaintIntervalMs = 100;
const int lFontWeightDemiBold = 63;
}

// For 2 seconds the step is 0.05, so about 20 paints, one per 100 ms, use up the opacity of 1.
QVX_FadeTextPopup::QVX_FadeTextPopup(int lFadeTimeSec, QWidget *poParent)
    : QWidget(poParent),
      m_dOpacityStep(0.1 / static_cast<double>(lFadeTimeSec))
{
    m_oTextFont = QFont(QStringLiteral("Courier"), m_lPointSize, lFontWeightDemiBold, false);
    setAttribute(Qt::WA_DeleteOnClose);
    m_lTimerId = startTimer(lRepaintIntervalMs, Qt::CoarseTimer);
}

void QVX_FadeTextPopup::setText(const QString &sText)
{
    m_sText = sText;
    m_lTextWidth = QFontMetrics(m_oTextFont).horizontalAdvance(m_sText);
    setGeometry(x(), y(), m_lTextWidth + 10, 40);
}

void QVX_FadeTextPopup::timerEvent(QTimerEvent *poEvent)
{
    if (poEvent->timerId() == m_lTimerId)
        update();
    else
        QWidget::timerEvent(poEvent);
}

void QVX_FadeTextPopup::paintEvent(QPaintEvent *)
{
    QPainter oPainter(this);
    oPainter.setPen(oTextColor);
    oPainter.setFont(m_oTextFont);

    m_dOpacity -= m_dOpacityStep;
    oPainter.setOpacity(m_dOpacity);
    // The timer id doubles as a "still open" flag, so close() is called once. Deletion on close is
    // deferred, so the rest of this paint can still use the members.
    if (m_dOpacity <= 0.0 && m_lTimerId != 0) {
        killTimer(m_lTimerId);
        m_lTimerId = 0;
        close();
    }

    const QFontMetrics oMetrics(m_oTextFont);
    const int lFontHeight = oMetrics.ascent() + oMetrics.descent();
    oPainter.translate(width() / 2, height() / 2 + lFontHeight / 4);
    oPainter.drawText(QPoint(-m_lTextWidth / 2, 0), m_sText);
}
