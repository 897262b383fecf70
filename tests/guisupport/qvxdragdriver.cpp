// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/guisupport/qvxdragdriver.h"

#include <QApplication>
#include <QDrag>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>

void vRunMouseDrag(QWidget *poFrom, QWidget *poTo, const QPoint &oAt, Qt::KeyboardModifiers eModifiers)
{
    QWindow *poFromWindow = poFrom->window()->windowHandle();
    const QPoint oStart = poFrom->mapTo(poFrom->window(), poFrom->rect().center());
    QTest::mousePress(poFromWindow, Qt::LeftButton, Qt::NoModifier, oStart);
    QPointer<QWidget> poTarget(poTo);
    QPointer<QWidget> poSource(poFrom->window());
    const bool bOutside = poTo == nullptr;
    const auto fnDrop = [poTarget, bOutside, poFromWindow, oAt, eModifiers]() {
        QWindow *poWindow = !bOutside && poTarget ? poTarget->window()->windowHandle() : poFromWindow;
        const QPoint oWhere = !bOutside && poTarget ? poTarget->mapTo(poTarget->window(), oAt) : QPoint(-20000, -20000);
        QTest::mouseMove(poWindow, oWhere);
        QTest::mouseRelease(poWindow, Qt::LeftButton, eModifiers, oWhere);
    };
    // The move past the start-drag distance starts the drag, whose loop runs
    // before the move returns; the timer is the way to act inside that loop.
    // It drops once the source's window holds the drag (the widgets make it
    // their child), not after a guessed time.
    auto pbMoving = std::make_shared<bool>(true);
    auto pbDropped = std::make_shared<bool>(false);
    QTimer oWatch;
    oWatch.setInterval(5);
    QObject::connect(&oWatch, &QTimer::timeout, [&oWatch, poSource, pbMoving, pbDropped, fnDrop]() {
        if (!*pbMoving || !poSource || poSource->findChildren<QDrag *>().isEmpty())
            return;
        oWatch.stop();
        *pbDropped = true;
        fnDrop();
    });
    oWatch.start();
    QTest::mouseMove(poFromWindow, oStart + QPoint(QApplication::startDragDistance() + 4, 0));
    *pbMoving = false;
    oWatch.stop();
    // Without a drag (the widget refused to start one) the mouse still goes
    // to the target and is let go there, as a user's would.
    if (!*pbDropped)
        fnDrop();
    QApplication::processEvents();
}
