// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/guisupport/qvxdragdriver.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

void vRunMouseDrag(QWidget *poFrom, QWidget *poTo, const QPoint &oAt, Qt::KeyboardModifiers eModifiers)
{
    QWindow *poFromWindow = poFrom->window()->windowHandle();
    const QPoint oStart = poFrom->mapTo(poFrom->window(), poFrom->rect().center());
    QTest::mousePress(poFromWindow, Qt::LeftButton, Qt::NoModifier, oStart);
    QPointer<QWidget> poTarget(poTo);
    const bool bOutside = poTo == nullptr;
    // Runs inside the drag's own event loop.
    QTimer::singleShot(30, [poTarget, bOutside, poFromWindow, oAt, eModifiers]() {
        QWindow *poWindow = !bOutside && poTarget ? poTarget->window()->windowHandle() : poFromWindow;
        const QPoint oWhere = !bOutside && poTarget ? poTarget->mapTo(poTarget->window(), oAt) : QPoint(-20000, -20000);
        QTest::mouseMove(poWindow, oWhere);
        QTest::mouseRelease(poWindow, Qt::LeftButton, eModifiers, oWhere);
    });
    QTest::mouseMove(poFromWindow, oStart + QPoint(QApplication::startDragDistance() + 4, 0));
    QApplication::processEvents();
}
