// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_turningiconengine.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTransform>

#include <utility>

// Draws one picture, turned by a quarter-turn count that is read anew at each request. paint gets
// the finished picture from pixmap, which turns, scales and styles it, and then centres it. The
// count is shared with the clones, so a new number shows in all of them at their next paint; no
// turned picture is kept that could go stale.
QVX_TurningIconEngine::QVX_TurningIconEngine(const QPixmap &oPicture, std::shared_ptr<int> poQuarterTurns)
    : m_oPicture(oPicture), m_poQuarterTurns(std::move(poQuarterTurns))
{
}

QSize QVX_TurningIconEngine::actualSize(const QSize &oSize, QIcon::Mode, QIcon::State)
{
    // A square picture keeps its size at every turn.
    const QSize oPicture = m_oPicture.size();
    // Shrinks but never enlarges: a 32x32 picture stays 32x32 when 64x64 is offered and becomes
    // 16x16 for 16x16.
    return oPicture.width() <= oSize.width() && oPicture.height() <= oSize.height()
               ? oPicture
               : oPicture.scaled(oSize, Qt::KeepAspectRatio);
}

QPixmap QVX_TurningIconEngine::pixmap(const QSize &oSize, QIcon::Mode eMode, QIcon::State eState)
{
    if (m_oPicture.isNull() || oSize.isEmpty())
        return QPixmap();
    // The remainder of a negative number is negative in C++, so -1 becomes -1 + 4 = 3 quarters. A
    // null pointer means no turn.
    const int lQuarters = m_poQuarterTurns ? ((*m_poQuarterTurns % 4) + 4) % 4 : 0;
    QPixmap oTurned = m_oPicture;
    if (lQuarters != 0) {
        QTransform oTurn;
        oTurn.rotate(90.0 * lQuarters, Qt::ZAxis);
        // Turns the original picture each time, so losses do not add up. Quarter turns only move
        // whole pixels, so no smoothing is needed.
        oTurned = m_oPicture.transformed(oTurn, Qt::FastTransformation);
    }
    const QSize oWanted = actualSize(oSize, eMode, eState);
    if (oTurned.size() != oWanted)
        oTurned = oTurned.scaled(oWanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The style draws the disabled, active and selected looks; when it returns nothing, the plain
    // turned picture is used.
    if (eMode != QIcon::Normal && qApp) {
        QStyleOption oOption;
        oOption.palette = QApplication::palette();
        const QPixmap oStyled = QApplication::style()->generatedIconPixmap(eMode, oTurned, &oOption);
        if (!oStyled.isNull())
            return oStyled;
    }
    return oTurned;
}

void QVX_TurningIconEngine::paint(QPainter *poPainter, const QRect &oRect, QIcon::Mode eMode, QIcon::State eState)
{
    const QPixmap oPixmap = pixmap(oRect.size(), eMode, eState);
    if (oPixmap.isNull())
        return;
    // Centred in the rectangle.
    const QPoint oAt = oRect.topLeft() + QPoint((oRect.width() - oPixmap.width()) / 2,
                                                (oRect.height() - oPixmap.height()) / 2);
    poPainter->drawPixmap(oAt, oPixmap);
}

QIconEngine *QVX_TurningIconEngine::clone() const
{
    return new QVX_TurningIconEngine(m_oPicture, m_poQuarterTurns);
}
