// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

/// Paces the repaints of one top-level window: every repaint of the window
/// (an update as well as a synchronous repaint of any widget in it) is
/// flushed in one pass, at most once per interval; a request inside the
/// interval is held and flushed together with everything else that came in
/// meanwhile when the interval is over. In a live loop each acquisition
/// changes status texts, the run indicator and the displays at different
/// moments; paced, they reach the screen together. GUI thread.
class QVX_RepaintPacer : public QObject
{
public:
    /// Paces poWindow (a top-level widget, which owns the pacer) at most
    /// every lIntervalMs milliseconds.
    QVX_RepaintPacer(QWidget *poWindow, int lIntervalMs);

    /// Window repaints flushed so far.
    long lGetRepaints() const { return m_lRepaints; }

protected:
    bool eventFilter(QObject *poWatched, QEvent *poEvent) override;

private:
    QWidget *m_poWindow;
    int m_lIntervalMs;
    QElapsedTimer m_oSinceLast;
    QTimer m_oHeld;
    long m_lRepaints = 0;
};
