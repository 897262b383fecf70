// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/qvx_keyrelay.h"

#include <QKeyEvent>

namespace QvxKeyRelay {

bool bIsArrowKey(int lKey)
{
    switch (lKey) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// Accepting the event stops Qt from offering it to the parent widgets; for other keys the event is
// left untouched for the caller to relay.
bool bKeepArrowKey(QKeyEvent* poEvent)
{
    if (!bIsArrowKey(poEvent->key()))
        return false;
    poEvent->accept();
    return true;
}

} // namespace QvxKeyRelay
