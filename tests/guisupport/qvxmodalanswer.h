// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QDialog;
class QThread;

// Answers the next modal dialog that appears: polls for the active modal
// widget on the GUI thread, hands it to the action (which presses OK or
// Cancel) and stops; a dialog the action left open is rejected. Gives up
// after the bound, so a dialog that never comes fails the test instead of
// hanging it.
class QVX_ModalAnswer : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void(QDialog* poDialog)>;

    explicit QVX_ModalAnswer(Action fnAction, int iBoundMs = 10000, QObject* poParent = nullptr);

    // Whether a dialog came and the action ran.
    bool bAnswered() const { return m_bAnswered; }
    // Whether the bound passed without a dialog.
    bool bGaveUp() const { return m_bGaveUp; }
    // Thread that the answered dialog belonged to.
    QThread* poDialogThread() const { return m_poDialogThread; }

private:
    void vPoll();

    Action m_fnAction;
    QTimer m_oPoll;
    int m_iBoundMs;
    int m_iWaitedMs = 0;
    bool m_bAnswered = false;
    bool m_bGaveUp = false;
    QThread* m_poDialogThread = nullptr;
};
