// SPDX-License-Identifier: GPL-3.0-or-later
// Waits of the program tests that check from inside the running program
// (an answerer's action, a callback of the start-up), where the QTRY_
// macros cannot return: each waits on the state or event it needs, with a
// bound that only a failure reaches.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>

namespace qvxwait {

// Runs the event loop until fnDone holds, or the bound is over. Checked
// between short slices: QTest::qWaitFor hands the whole bound to one
// processEvents, which a busy program (its timers, a run's updates) keeps
// going without ever asking again.
inline bool bUntil(const std::function<bool()>& fnDone, int lBoundMs = 30000)
{
    QDeadlineTimer oBound(lBoundMs);
    while (!fnDone()) {
        if (oBound.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

// As bUntil, and no modal dialog is open meanwhile (a box the program shows
// in between is answered first).
inline bool bUntilNoModal(const std::function<bool()>& fnDone, int lBoundMs = 60000)
{
    return bUntil([&fnDone] { return !QApplication::activeModalWidget() && fnDone(); }, lBoundMs);
}

// Returns once a call queued to poReceiver now has run in its thread: every
// call and event posted there before has run by then. lHops round trips in a
// row also take what those calls post on in their turn (a worker's queued
// emit whose slot is connected queued again). False when the bound is over.
inline bool bQueuedRoundTrip(QObject* poReceiver, int lHops = 1, int lBoundMs = 30000)
{
    for (int i = 0; i < lHops; ++i) {
        // Shared: after a missed bound the call still runs and sets it.
        auto pbDone = std::make_shared<std::atomic<bool>>(false);
        if (!QMetaObject::invokeMethod(
                poReceiver, [pbDone] { pbDone->store(true); }, Qt::QueuedConnection))
            return false;
        if (!bUntil([pbDone] { return pbDone->load(); }, lBoundMs))
            return false;
    }
    return true;
}

// True once the window's delayed start-up (the slot of its "poStartupTimer",
// which serves events while it opens the project, imports the command
// line's files or loads a setup) has returned. Call it from the first look
// at the window on, before that timer fires: the first call connects a
// probe after the window's own slot. A window first looked at after the
// timer fired, shown already, counts as started.
inline bool bStartupReturned(QObject* poWindow)
{
    if (!poWindow)
        return false;
    if (!poWindow->property("qvxStartupProbe").toBool()) {
        auto* poStartup = poWindow->findChild<QTimer*>(QStringLiteral("poStartupTimer"));
        if (!poStartup)
            return false;
        poWindow->setProperty("qvxStartupProbe", true);
        QObject::connect(poStartup, &QTimer::timeout, poWindow,
                         [poWindow] { poWindow->setProperty("qvxStartupDone", true); });
        auto* poWidget = qobject_cast<QWidget*>(poWindow);
        if (!poStartup->isActive() && poWidget && poWidget->isVisible())
            poWindow->setProperty("qvxStartupDone", true);
    }
    return poWindow->property("qvxStartupDone").toBool();
}

}  // namespace qvxwait
