// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGCHANNELSOUTPUT_H
#define QVX_DLGCHANNELSOUTPUT_H

#include <vector>

#include "settings/setupfile/outputchannelsetup.h"
#include "widgets/qvx_setupdialog.h"

#include <cstdint>

class QVX_Channel;
class QVX_DevAOChannel;
class QVX_DevDIChannel;
class QVX_DevDOChannel;
class QVX_Device;
class QVX_SettingObject;
class QVX_Settings;
class QVX_CalculationControl;

// Page of the "Output Channels" dock: the output channels of the generator cards and what they replay.
// The page is empty until its subsystem is built: the dock shows it without
// any setting, and its slots change nothing.
class QVX_DlgChannelsOutput : public QVX_SetupDialog
{
    Q_OBJECT

public:
    QVX_DlgChannelsOutput(QVX_Settings *poSettings, QVX_CalculationControl *poCalcControl, QWidget *poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());

    // Keeps its texts: nothing on the page is translated at run time.
    void retranslate();

    // The output tree's view state; the empty page has no tree and answers
    // the state of a setup without one.
    OutputChannelSetup oGetDialogState() const;
    // Takes a stored view state; the empty page has nothing to apply it to.
    void vSetDialogState(const OutputChannelSetup &oState);

public Q_SLOTS:
    void slUpdate();
    // Channels to replay on the outputs (not owned); nothing is assigned yet.
    void slAssignToOutput(std::vector<QVX_Channel *> *pvpoChannels);
    // Channel list changes; the empty page shows none of them.
    void slSetChannelValid(QVX_Channel *, bool) {}
    void slUpdateDOChEnableStates() {}
    void slAddChannel(QVX_Channel *) {}
    void slClear() {}
    void slUpdateAssignedCh(QVX_Channel *) {}
    void slRemoveChFromOutput(std::vector<QVX_Channel *> *) {}
    void slDisableCorrespondDOCh(std::vector<QVX_DevDIChannel *> *) {}

Q_SIGNALS:
    void sigChNameChanged(QVX_Channel *poChannel);
    void sigChEnableStatesChanged();
    void sigMultiPurposeChanged(uint32_t dwLine, QVX_SettingObject *poSetting);
    void sigDevAOChSettingsChanged(QVX_DevAOChannel *poChannel);
    void sigDevDOChSettingsChanged(QVX_DevDOChannel *poChannel);
    void sigUpdateGuiElements(bool bInitSettings);
    void sigEnableCardIDIndicator(QVX_Device *poDevice, bool bEnable);
    void sigDisableCorrespondDICh(std::vector<QVX_DevDOChannel *> *pvpoChannels);
    void sigNotifySettingsChanged();

protected:
    // Key presses the page does not use go to the main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;
};

#endif
