// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxmodalanswer.h"

#include <QApplication>
#include <QDialog>

namespace {
// Works from a timer because a dialog's exec() keeps serving events, so a test can create the
// object first and then make the call that blocks in the dialog.
constexpr int kPollMs = 20;
}

QVX_ModalAnswer::QVX_ModalAnswer(Action fnAction, int iBoundMs, QObject* poParent)
    : QObject(poParent), m_fnAction(std::move(fnAction)), m_iBoundMs(iBoundMs)
{
    connect(&m_oPoll, &QTimer::timeout, this, &QVX_ModalAnswer::vPoll);
    m_oPoll.start(kPollMs);
}

void QVX_ModalAnswer::vPoll()
{
    auto* poDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (poDialog && poDialog->isVisible()) {
        // Stopped before the action runs, since an action that serves events could otherwise be
        // entered again by the next tick.
        m_oPoll.stop();
        m_bAnswered = true;
        m_poDialogThread = poDialog->thread();
        // The action may delete the dialog; the guard then turns null and the reject is skipped.
        QPointer<QDialog> poGuard = poDialog;
        m_fnAction(poDialog);
        if (poGuard && poGuard->isVisible())
            poGuard->reject();
        return;
    }
    // Counts ticks, not clock time: 10000 ms are 500 ticks of 20 ms, which take longer when the
    // event loop is held up.
    m_iWaitedMs += kPollMs;
    if (m_iWaitedMs >= m_iBoundMs) {
        m_oPoll.stop();
        m_bGaveUp = true;
    }
}
