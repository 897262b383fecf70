// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGCHANNELSOUTPUT_H
#define QVX_DLGCHANNELSOUTPUT_H

#include <vector>

#include "settings/setupfile/outputchannelsetup.h"
#include "widgets/qvx_setupdialog.h"

#include <cstdint>

class QVX_Channel;
class QVX_DevAIChannel;
class QVX_DevAOChannel;
class QVX_DevDIChannel;
class QVX_DevDOChannel;
class QVX_Device;
class QVX_DlgChannelListOutput;
class QVX_SettingObject;
class QVX_Settings;
class QVX_CalculationControl;

// Page of the "Output Channels" dock: the output channel tree
// (QVX_DlgChannelListOutput) of the generator and digital output cards and
// the signals they replay. The page owns the tree, relays its signals under
// the same names so that the main window connects to the page only, and
// forwards the channel announcements of the settings and the acquisition
// control to it. GUI thread.
class QVX_DlgChannelsOutput : public QVX_SetupDialog
{
    Q_OBJECT

public:
    // The calculation control is not used by the page.
    QVX_DlgChannelsOutput(QVX_Settings *poSettings, QVX_CalculationControl *poCalcControl, QWidget *poParent = nullptr,
                          Qt::WindowFlags oFlags = Qt::WindowFlags());

    // Sets the tree's texts again after a language change.
    void vRetranslate();

    // The tree's layout for the hardware setup file, and back; the caller
    // runs slUpdate after applying one.
    OutputChannelSetup oGetDialogState() const;
    void vSetDialogState(const OutputChannelSetup &oState);

    QVX_DlgChannelListOutput *poChannelListOutput = nullptr;

public Q_SLOTS:
    void slClear();
    void slUpdate();
    void slAddChannel(QVX_Channel *poChannel);
    void slSetChannelValid(QVX_Channel *poChannel, bool bState);
    void slUpdateAssignedCh(QVX_Channel *poChannel);
    // Channels about to be deleted leave the outputs (vector not owned).
    void slRemoveChFromOutput(std::vector<QVX_Channel *> *pvpoChannels);
    void slDisableCorrespondAOCh(std::vector<QVX_DevAIChannel *> *pvpoChannels);
    void slDisableCorrespondDOCh(std::vector<QVX_DevDIChannel *> *pvpoChannels);
    // Channels to replay on the outputs, in order (not owned).
    void slAssignToOutput(std::vector<QVX_Channel *> *pvpoChannels);
    void slUpdateDOChEnableStates();

Q_SIGNALS:
    // The tree's signals, relayed (sigRelayKeyEvent and
    // sigNotifySettingsChanged are the page base's).
    void sigChNameChanged(QVX_Channel *poChannel);
    void sigChEnableStatesChanged();
    void sigUpdateGuiElements(bool bInitSettings);
    void sigDevAOChSettingsChanged(QVX_DevAOChannel *poChannel);
    void sigDevDOChSettingsChanged(QVX_DevDOChannel *poChannel);
    void sigDisableCorrespondDICh(std::vector<QVX_DevDOChannel *> *pvpoChannels);
    void sigEnableCardIDIndicator(QVX_Device *poDevice, bool bEnable);
    void sigMultiPurposeChanged(uint32_t dwLine, QVX_SettingObject *poSetting);
    void sigRateNotice(const QString &sText);

protected:
    // Key presses the page does not use go to the main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;
};

#endif
