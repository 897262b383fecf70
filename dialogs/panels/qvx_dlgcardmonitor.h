// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGCARDMONITOR_H
#define QVX_DLGCARDMONITOR_H

#include "widgets/qvx_setupdialog.h"

// Page of the "Card Monitor" dock: temperatures and supply values of the cards that report them.
// The page is empty until its subsystem is built: the dock shows it without
// any setting, and its slots change nothing.
class QVX_DlgCardMonitor : public QVX_SetupDialog
{
    Q_OBJECT

public:
    explicit QVX_DlgCardMonitor(QWidget *poParent = nullptr);

protected:
    // Key presses the page does not use go to the main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;
};

#endif
