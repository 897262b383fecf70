// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGTRIGSETTINGS_H
#define QVX_DLGTRIGSETTINGS_H

#include <cstdint>

#include "qvx_setupdialog.h"

class QVX_Settings;
class QVX_SettingObject;
class QVX_DevDIChannel;

// Trigger page of the "Trigger" dock: trigger sources, levels and masks of the cards.
// The page is empty until its subsystem is built: the dock shows it without
// any setting, and its slots change nothing.
class QVX_DlgTrigSettings : public QVX_SetupDialog
{
    Q_OBJECT

public:
    QVX_DlgTrigSettings(QVX_Settings *poSettings, QWidget *poParent = nullptr);

    // Sets the page's texts again after a language change.
    void retranslate();

Q_SIGNALS:
    void sigTrigSettingsChanged();
    void sigMultiPurposeChanged(uint32_t dwLine, QVX_SettingObject *poSetting);
    void sigDIChSettingsChanged(QVX_DevDIChannel *poChannel);

public Q_SLOTS:
    void slUpdate(bool bInitSettings);
    void slUpdate();

protected:
    // Key presses the page does not use go to the main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;
};

#endif
