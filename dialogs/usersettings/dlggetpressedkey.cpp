// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/usersettings/dlggetpressedkey.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>

DlgGetPressedKey::DlgGetPressedKey()
    : QVX_Dialog(nullptr)
{
    setObjectName(QStringLiteral("DlgGetPressedKey"));
    // A bare title bar: the window is left by a key, not by a button.
    setWindowFlags(Qt::CustomizeWindowHint);
    poLabel = new QLabel(tr("Press new shortcut key"), this);
    poLabel->setObjectName(QStringLiteral("poLabelPressKey"));
    poLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    const int lWidth = static_cast<int>(1.2 * poLabel->fontMetrics().horizontalAdvance(poLabel->text()));
    setFixedSize(lWidth, 30);
    poLabel->setGeometry(1, 5, lWidth, 20);
}

bool DlgGetPressedKey::event(QEvent *poEvent)
{
    // Every key is a candidate: Tab and Backtab must not move the focus first.
    if (poEvent->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent *>(poEvent));
        return true;
    }
    return QVX_Dialog::event(poEvent);
}

void DlgGetPressedKey::keyPressEvent(QKeyEvent *poEvent)
{
    switch (poEvent->key()) {
    case Qt::Key_F1:
        QMessageBox::information(this, tr("Invalid key"),
                                 tr("This key is used by Quvex and cannot be used for custom shortcuts."),
                                 QMessageBox::Ok, QMessageBox::Ok);
        return;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        // The modifier of a combination still to come.
        return;
    default:
        Q_EMIT sigKeyPressed(poEvent);
        accept();
    }
}
