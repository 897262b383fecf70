// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/hardware/qvx_modepage.h"

#include <QApplication>
#include <QKeyEvent>

QVX_ModePage::QVX_ModePage(QWidget *poParent) : QVX_SetupDialog(poParent) {}

void QVX_ModePage::vTakeF1From(QWidget *poModeList)
{
    m_poModeList = poModeList;
    poModeList->installEventFilter(this);
}

bool QVX_ModePage::eventFilter(QObject *poWatched, QEvent *poEvent)
{
    if (poWatched == m_poModeList && poEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(poEvent)->key() == Qt::Key_F1) {
        QApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
        return true;
    }
    return QVX_SetupDialog::eventFilter(poWatched, poEvent);
}

void QVX_ModePage::keyPressEvent(QKeyEvent *poEvent)
{
    if (poEvent->key() == Qt::Key_F1 && poEvent->modifiers() == Qt::NoModifier) {
        showHelpDocument();
        poEvent->accept();
        return;
    }
    QVX_SetupDialog::keyPressEvent(poEvent);
    if (!poEvent->isAccepted())
        Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
}
