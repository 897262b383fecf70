// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGCHANNELS_H
#define QVX_DLGCHANNELS_H

#include <QStringList>

#include <cstdint>

#include "settings/setupfile/channeldialogstate.h"
#include "widgets/qvx_setupdialog.h"

#include <vector>

class QIcon;
class QVX_Channel;
class QVX_DevAIChannel;
class QVX_DevAOChannel;
class QVX_DevDIChannel;
class QVX_DevDOChannel;
class QVX_Device;
class QVX_DigitalBus;
class QVX_File;
class QVX_SettingObject;
class QVX_Settings;
class QVX_CalculationControl;
class QVX_DlgChannelList;

// Page of the "Input Channels" dock: the tree of input, file and calculated
// channels (QVX_DlgChannelList). The page owns the tree, relays its signals
// under the same names so that the main window connects to the page only,
// and forwards the channel announcements of the settings to it. Progress
// reports of calculations are thinned out here before they reach the tree.
// GUI thread.
class QVX_DlgChannels : public QVX_SetupDialog
{
    Q_OBJECT

public:
    QVX_DlgChannels(QVX_Settings *poSettings, QVX_CalculationControl *poCalcControl, QWidget *poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());

    // Sets the page's texts again after a language change.
    void vRetranslate();

    QVX_DlgChannelList *poChannelList = nullptr;
    // The channels selected in the tree: analog, digital, then file
    // channels, each in tree order.
    std::vector<QVX_Channel *> oGetSelectedChannels() const;
    QVX_Settings *poSettings = nullptr;

    // Offers one calculation type for the channels of the tree.
    void vAddCalculationAction(const QString &sName, const QString &sShortName, const QString &sGroupName,
                               const QIcon &oIcon, int32_t lJobTypeId);

    // The tree's expansion and column state, for the hardware setup file.
    ChannelDialogState oGetDialogState() const;
    void vSetDialogState(ChannelDialogState oState);

    // Milliseconds of the monotonic clock the progress throttle reads; tests
    // may put their own clock in (null: the real one).
    using ClockFn = int64_t (*)();
    static void vSetProgressClock(ClockFn pfnClock);

public Q_SLOTS:
    void slUpdate();
    void slUpdateDIChEnableStates();
    // Calculation progress of a channel in percent. Below 100 a report
    // reaches the tree only once the channel's calculation has run longer
    // than "MinTimeToShowCalcProgress_ms" (never with -1); 0 starts the
    // channel's time again; 100 and more always pass.
    void slSetChCalcProgress(const QString &sChName, unsigned int dwProgress);
    void slSetChannelValid(QVX_Channel *poChannel, bool bState);
    // The channel's row (and the card, file or calculation node it needs).
    void slAddChannel(QVX_Channel *poChannel);
    // The channel's row goes (the settings are about to delete the channel),
    // and the displays hear of it.
    void slRemoveChannel(QVX_Channel *poChannel);
    void slAddDigitalBus(QVX_DigitalBus *poDigitalBus);
    // Empties the tree down to its four hidden groups.
    void slClear();
    void slSetChCalcJobAborted(int lJobID);
    void slDisableCorrespondDICh(std::vector<QVX_DevDOChannel *> *pvpoChannels);

Q_SIGNALS:
    // What the tree asks of the cards, the calculations and the main window
    // once its channels can be edited. Vector arguments are not owned and
    // valid during the emission only.
    void sigChEnableStatesChanged();
    void sigMultiPurposeChanged(uint32_t dwLine, QVX_SettingObject *poSetting);
    void sigDevAIChSettingsChanged(QVX_DevAIChannel *poChannel);
    void sigDevDIChSettingsChanged(QVX_DevDIChannel *poChannel);
    void sigDevAOChSettingsChanged(QVX_DevAOChannel *poChannel);
    void sigDevDOChSettingsChanged(QVX_DevDOChannel *poChannel);
    void sigNoChLeftForFile(QVX_File *poFile);
    void sigUpdateGuiElements(bool bInitSettings);
    void sigUpdateChannelInfos(QVX_File *poFile);
    void sigDemoWaveformChanged(QVX_Device *poDevice, int lWaveform);
    void sigEnableCardIDIndicator(QVX_Device *poDevice, bool bEnable);
    void sigAddChToDisplays(std::vector<QVX_Channel *> *pvpoChannels);
    void sigRestartJobsWithChannels(std::vector<QVX_Channel *> *pvpoChannels);
    void sigChNameChanged(QVX_Channel *poChannel);
    void sigChColorChanged(QVX_Channel *poChannel);
    void sigUpdatePreview();
    void sigRemoveChFromOutput(std::vector<QVX_Channel *> *pvpoChannels);
    void sigDisableCorrespondDOCh(std::vector<QVX_DevDIChannel *> *pvpoChannels);
    void sigAssignToOutput(std::vector<QVX_Channel *> *pvpoChannels);
    // What the tree tells the displays once its channels can be edited: a
    // channel's custom unit changed, a bus's lines or format changed,
    // channels left the displays, channels need repainting.
    void sigSetCustomUnit(QVX_Channel *poChannel);
    void sigBusSettingsChanged(QVX_DigitalBus *poBus);
    void sigRemoveChFromDisplays(std::vector<QVX_Channel *> *pvpoChannels);
    void sigRepaintDisplayWithChannel(std::vector<QVX_Channel *> *pvpoChannels);
    void sigChannelDragAndDrop(bool bStarted);
    void sigExportQVX(std::vector<QVX_Channel *> *pvpoChannels);
    void sigExportQZB(std::vector<QVX_Channel *> *pvpoChannels);
    void sigExportMatlab(std::vector<QVX_Channel *> *pvpoChannels);
    void sigExportWAVE(std::vector<QVX_Channel *> *pvpoChannels);
    void sigExportASCII(std::vector<QVX_Channel *> *pvpoChannels);
    void sigExportPureBinary(std::vector<QVX_Channel *> *pvpoChannels);
    void sigExportVCD(std::vector<QVX_Channel *> *pvpoChannels);
    // The tree's import entries: a format, or the recent import at lIndex.
    void sigImportRecentFile(int lIndex);
    void sigImportQVX();
    void sigImportQZB();
    void sigImportWAVE();
    void sigImportASCII();
    void sigImportPureBinary();

protected:
    // Key presses the page does not use go to the main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;
};

#endif
