// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGTIMESTAMPSETTINGS_H
#define QVX_DLGTIMESTAMPSETTINGS_H

#include "widgets/qvx_setupdialog.h"

class QVX_Settings;

// Timestamp page of the "Timestamp" dock: timestamp mode and reference clock of the cards.
// The page is empty until its subsystem is built: the dock shows it without
// any setting, and its slots change nothing.
class QVX_DlgTimestampSettings : public QVX_SetupDialog
{
    Q_OBJECT

public:
    QVX_DlgTimestampSettings(QVX_Settings *poSettings, QWidget *poParent = nullptr);

    // Sets the page's texts again after a language change.
    void retranslate();

Q_SIGNALS:
    void sigResetTimestamp();
    void sigTimestampSettingsChanged();

public Q_SLOTS:
    void slUpdate(bool bInitSettings);
    void slUpdate();

protected:
    // Key presses the page does not use go to the main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;
};

#endif
