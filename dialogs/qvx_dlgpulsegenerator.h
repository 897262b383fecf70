// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGPULSEGENERATOR_H
#define QVX_DLGPULSEGENERATOR_H

#include <cstdint>

#include "qvx_setupdialog.h"

class QVX_Device;
class QVX_SettingObject;

// Pulse-generator page of the "Pulse Generator" dock, for the card whose pulse generators it sets.
// The page is empty until its subsystem is built: the dock shows it without
// any setting, and its slots change nothing.
class QVX_DlgPulseGenerator : public QVX_SetupDialog
{
    Q_OBJECT

public:
    QVX_DlgPulseGenerator(QVX_Device *poDevice, QWidget *poParent = nullptr);

    // Sets the page's texts again after a language change.
    void retranslate();

Q_SIGNALS:
    void sigMultiPurposeChanged(uint32_t dwLine, QVX_SettingObject *poSetting);
    void sigStartPulseGen();
    void sigStopPulseGen();
    void sigTriggerPulseGen();
    void sigNotifySettingsChanged();

public Q_SLOTS:
    void slUpdate(bool bInitSettings);

protected:
    // Key presses the page does not use go to the main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;
};

#endif
