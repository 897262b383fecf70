// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <Qt>

class QWidget;

// Runs a real drag and drop as a mouse does it: a left press on poFrom's
// centre, a move past the start-drag distance (the widget starts its drag
// and Qt's drag loop runs), then a move to oAt in poTo and a release there
// with eModifiers. A null poTo drops far outside every window (nothing
// takes it). Works with the offscreen platform; returns when the drag's
// loop has ended.
void vRunMouseDrag(QWidget *poFrom, QWidget *poTo, const QPoint &oAt,
                   Qt::KeyboardModifiers eModifiers = Qt::NoModifier);
