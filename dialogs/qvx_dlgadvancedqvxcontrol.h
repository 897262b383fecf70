// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGADVANCEDQVXCONTROL_H
#define QVX_DLGADVANCEDQVXCONTROL_H

#include "qvx_setupdialog.h"

class QVX_Control;
class QVX_Settings;
class QVX_DlgOutputText;

// Expert page of the "Advanced Control" dock (debug mode): direct register access to the cards, reporting into the "Output" page.
// The page is empty until its subsystem is built: the dock shows it without
// any setting, and its slots change nothing.
class QVX_DlgAdvancedQVXControl : public QVX_SetupDialog
{
    Q_OBJECT

public:
    QVX_DlgAdvancedQVXControl(QVX_Control *poControl, QVX_Settings *poSettings, QVX_DlgOutputText *poOutput, QWidget *poParent = nullptr);

Q_SIGNALS:
    void sigSettingsDone();
    void sigNotifySettingsChanged();

public Q_SLOTS:
    void slSettingsChanged();

protected:
    // Key presses the page does not use go to the main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;
};

#endif
