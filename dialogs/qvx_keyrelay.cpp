// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/qvx_keyrelay.h"

#include <QKeyEvent>

namespace QvxKeyRelay {

bool bKeepArrowKey(QKeyEvent* poEvent)
{
    switch (poEvent->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        poEvent->accept();
        return true;
    default:
        return false;
    }
}

} // namespace QvxKeyRelay
