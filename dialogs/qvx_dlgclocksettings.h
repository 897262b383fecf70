// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGCLOCKSETTINGS_H
#define QVX_DLGCLOCKSETTINGS_H

#include <cstdint>

#include "qvx_setupdialog.h"

class QVX_Settings;
class QVX_SettingObject;

// Clock page of the "Clock" dock: sample rate, clock source and interpolation of the cards.
// The page is empty until its subsystem is built: the dock shows it without
// any setting, and its slots change nothing.
class QVX_DlgClockSettings : public QVX_SetupDialog
{
    Q_OBJECT

public:
    QVX_DlgClockSettings(QVX_Settings *poSettings, QWidget *poParent = nullptr);

    // Sets the page's texts again after a language change.
    void retranslate();

Q_SIGNALS:
    void sigClockSettingsChanged();
    void sigModeSettingsChanged();
    void sigMultiPurposeChanged(uint32_t dwLine, QVX_SettingObject *poSetting);
    void sigInterpolationChanged(int lFactor);

public Q_SLOTS:
    void slUpdate(bool bInitSettings);
    void slEnableInterpolation(bool bEnable);

protected:
    // Key presses the page does not use go to the main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;
};

#endif
