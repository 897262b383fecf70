// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_repaintpacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

QVX_RepaintPacer::QVX_RepaintPacer(QWidget *poWindow, int lIntervalMs)
    : QObject(poWindow), m_poWindow(poWindow), m_lIntervalMs(lIntervalMs)
{
    m_oHeld.setSingleShot(true);
    connect(&m_oHeld, &QTimer::timeout, this, [this] {
        // The held request: the window's repaint manager still counts it
        // as sent, so nothing else asked for a flush meanwhile.
        QCoreApplication::postEvent(m_poWindow, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    });
    poWindow->installEventFilter(this);
}

bool QVX_RepaintPacer::eventFilter(QObject *poWatched, QEvent *poEvent)
{
    if (poWatched != m_poWindow || poEvent->type() != QEvent::UpdateRequest)
        return false;
    if (m_oHeld.isActive())
        return true;
    if (m_oSinceLast.isValid()) {
        const qint64 llWait = m_lIntervalMs - m_oSinceLast.elapsed();
        if (llWait > 0) {
            m_oHeld.start(static_cast<int>(llWait));
            return true;
        }
    }
    m_oSinceLast.start();
    ++m_lRepaints;
    return false;
}
