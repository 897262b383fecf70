// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "tests/guisupport/qvxmodalwatchdog.h"

// Every message box that comes while it lives is recorded ("title: text")
// and closed. Boxes titled as in lsYes are the road's own questions:
// answered Yes and not recorded.
class QVX_BoxRecorder
{
public:
    explicit QVX_BoxRecorder(const QStringList &lsYes = {})
    {
        QObject::connect(&m_oTimer, &QTimer::timeout, [this, lsYes] {
            for (QWidget *poTop : QApplication::topLevelWidgets()) {
                auto *po = qobject_cast<QMessageBox *>(poTop);
                if (!po || !po->isVisible())
                    continue;
                if (lsYes.contains(po->windowTitle()) && po->button(QMessageBox::Yes)) {
                    po->button(QMessageBox::Yes)->click();
                    continue;
                }
                m_lsBoxes << po->windowTitle() + ": " + po->text();
                po->done(QMessageBox::Ok);
            }
        });
        m_oTimer.start(20);
    }
    QStringList m_lsBoxes;

private:
    QTimer m_oTimer;
    // Every message box is taken here, not by the modal watchdog.
    QVX_ModalWatchdog::Claim m_oClaim{[](QWidget *poBox) { return qobject_cast<QMessageBox *>(poBox) != nullptr; }};
};
