// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIconEngine>
#include <QPixmap>

#include <memory>

/// An icon that shows its picture turned by a number of quarter turns kept
/// outside the icon (shared by every copy and clone). Turning it is a change
/// of that number and a repaint of the widgets that show it: the icon itself
/// stays the same, so a button showing it never asks its tool bar for a new
/// layout. GUI thread.
class QVX_TurningIconEngine : public QIconEngine
{
public:
    QVX_TurningIconEngine(const QPixmap &oPicture, std::shared_ptr<int> poQuarterTurns);

    void paint(QPainter *poPainter, const QRect &oRect, QIcon::Mode eMode, QIcon::State eState) override;
    QPixmap pixmap(const QSize &oSize, QIcon::Mode eMode, QIcon::State eState) override;
    QSize actualSize(const QSize &oSize, QIcon::Mode eMode, QIcon::State eState) override;
    QIconEngine *clone() const override;

private:
    QPixmap m_oPicture;
    std::shared_ptr<int> m_poQuarterTurns;
};
