// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_stepentry.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

namespace {
// Turns a held mouse button into a stream of steps. A press on the strip fixes the direction and
// starts two timers: one makes the steps and restarts itself, the other shortens the pause between
// them, and the release stops both. Resizing sets the strip's rectangle and split line, which
// pressing and painting both read, so the drawn buttons and the sensitive areas agree.
constexpr int lFirstRepeatMs = 500;
constexpr int lSpeedUpStartMs = 1000;
constexpr int lSpeedUpEveryMs = 50;
constexpr int lStartInterval = 50;
}

QVX_StepEntry::QVX_StepEntry(QWidget *poParent)
    : QWidget(poParent), m_poScrollTimer(new QTimer(this)), m_poSpeedTimer(new QTimer(this))
{
    m_poScrollTimer->setObjectName(QStringLiteral("scrollTimer"));
    m_poSpeedTimer->setObjectName(QStringLiteral("speedTimer"));
    // Single shot, because each timeout starts its timer anew; the scroll timer thereby picks up
    // the interval valid at that moment.
    m_poScrollTimer->setSingleShot(true);
    m_poSpeedTimer->setSingleShot(true);
    connect(m_poScrollTimer, &QTimer::timeout, this, &QVX_StepEntry::slTimeoutScroll);
    connect(m_poSpeedTimer, &QTimer::timeout, this, &QVX_StepEntry::slTimeoutScrollSpeed);
}

void QVX_StepEntry::vIncrease() {}
void QVX_StepEntry::vDecrease() {}

void QVX_StepEntry::slTimeoutScroll()
{
    if (m_bUpHeld)
        vIncrease();
    if (m_bDownHeld)
        vDecrease();
    // Started only after the step has returned, so a slow step delays the next one instead of
    // letting timeouts pile up.
    m_poScrollTimer->start(m_lRepeatInterval);
}

void QVX_StepEntry::slTimeoutScrollSpeed()
{
    // The interval stops at 1 ms: at 0 the scroll timer would fire on every pass of the event
    // loop.
    if (m_lRepeatInterval < 2) {
        m_poSpeedTimer->stop();
        return;
    }
    // From 50 ms it takes 49 of these to reach 1 ms; the first comes 1000 ms after the press and
    // the others 50 ms apart, so full speed is reached after about 3.4 s.
    --m_lRepeatInterval;
    m_poSpeedTimer->start(lSpeedUpEveryMs);
}

bool QVX_StepEntry::bStepKey(const QEvent *poEvent)
{
    // The cast below is valid only for key events, so the type is tested first.
    if (poEvent->type() != QEvent::KeyPress)
        return false;
    const int lKey = static_cast<const QKeyEvent *>(poEvent)->key();
    if (lKey == Qt::Key_Up) {
        vIncrease();
        return true;
    }
    if (lKey == Qt::Key_Down) {
        vDecrease();
        return true;
    }
    return false;
}

void QVX_StepEntry::mousePressEvent(QMouseEvent *poEvent)
{
    if (poEvent->button() != Qt::LeftButton || !m_oButtonRect.contains(poEvent->pos())) {
        QWidget::mousePressEvent(poEvent);
        return;
    }
    const int lY = poEvent->pos().y();
    // The split row belongs to neither button: at a height of 20 it is row 9, rows 0 to 8 step up,
    // 10 to 19 step down, and a press on row 9 only moves the focus and selects the text.
    if (lY != m_lSplitLine) {
        const bool bUp = lY < m_lSplitLine;
        m_bUpHeld = bUp;
        m_bDownHeld = !bUp;
        m_lRepeatInterval = lStartInterval;
        m_poScrollTimer->start(lFirstRepeatMs);
        m_poSpeedTimer->start(lSpeedUpStartMs);
        update();
        if (bUp)
            vIncrease();
        else
            vDecrease();
    }
    poFocusWidget()->setFocus(Qt::OtherFocusReason);
    poTextEdit()->selectAll();
}

void QVX_StepEntry::mouseReleaseEvent(QMouseEvent *poEvent)
{
    // The position is not tested: Qt sends the release to the widget that took the press, so a
    // hold also ends when the pointer has left the strip.
    if (!m_bUpHeld && !m_bDownHeld) {
        QWidget::mouseReleaseEvent(poEvent);
        return;
    }
    m_bUpHeld = false;
    m_bDownHeld = false;
    m_poScrollTimer->stop();
    m_poSpeedTimer->stop();
    update();
}

void QVX_StepEntry::focusInEvent(QFocusEvent *)
{
    poFocusWidget()->setFocus(Qt::OtherFocusReason);
}

void QVX_StepEntry::resizeEvent(QResizeEvent *)
{
    const int lW = width();
    const int lH = height();
    vPlaceEdits(lW, lH);
    // Both corners belong to the rectangle: a width of 100 gives columns 79 to 99, which are 21
    // pixels.
    m_oButtonRect = QRect(QPoint(lW - kStripWidth, 0), QPoint(lW - 1, lH - 1));
    m_lSplitLine = lH / 2 - 1;
}

void QVX_StepEntry::paintEvent(QPaintEvent *)
{
    if (m_oButtonRect.isNull())
        return;
    QPainter oPainter(this);
    const int x1 = m_oButtonRect.left();
    const int x2 = m_oButtonRect.right();
    const int y1 = m_oButtonRect.top();
    const int y2 = m_oButtonRect.bottom();
    const int m = m_lSplitLine;
    oPainter.fillRect(m_oButtonRect, QBrush(Qt::lightGray, Qt::SolidPattern));

    // Raised: light on the top and left edges, dark on the bottom and right;
    // a held button swaps them and looks sunken.
    const QColor oUpLight = m_bUpHeld ? Qt::black : Qt::white;
    const QColor oUpDark = m_bUpHeld ? Qt::white : Qt::black;
    oPainter.setPen(oUpLight);
    oPainter.drawLine(x1, y1, x2, y1);
    oPainter.drawLine(x1, m - 1, x1, y1);
    oPainter.setPen(oUpDark);
    oPainter.drawLine(x1, m - 1, x2, m - 1);
    oPainter.drawLine(x2, m - 1, x2, y1);

    const QColor oDownLight = m_bDownHeld ? Qt::black : Qt::white;
    const QColor oDownDark = m_bDownHeld ? Qt::white : Qt::black;
    oPainter.setPen(oDownLight);
    oPainter.drawLine(x1, y2 - 1, x1, m + 1);
    oPainter.drawLine(x1, m + 1, x2, m + 1);
    oPainter.setPen(oDownDark);
    oPainter.drawLine(x2, m + 1, x2, y2 - 1);
    oPainter.drawLine(x1, y2 - 1, x2, y2 - 1);

    QStyleOption oOption;
    oOption.initFrom(this);
    oOption.rect = QRect(QPoint(x1, y1), QPoint(x2, m));
    style()->drawPrimitive(QStyle::PE_IndicatorArrowUp, &oOption, &oPainter, this);
    oOption.rect = QRect(QPoint(x1, m), QPoint(x2, y2));
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &oOption, &oPainter, this);
}
