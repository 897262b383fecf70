// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGCHANNELLISTOUTPUT_H
#define QVX_DLGCHANNELLISTOUTPUT_H

#include <QByteArray>
#include <QMap>

#include <cstdint>
#include <vector>

#include "dialogs/channellist/qvx_channeltree.h"
#include "settings/setupfile/outputchannelsetup.h"

class QAction;
class QActionGroup;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QMenu;
class QMouseEvent;
class QTimer;
class QWheelEvent;
class QVX_Channel;
class QVX_DevAIChannel;
class QVX_DevAOChannel;
class QVX_DevDIChannel;
class QVX_DevDOChannel;
class QVX_Device;
class QVX_DeviceChannel;
class QVX_SettingObject;
class QVX_Settings;
class QVX_TreeChannelItem;

// The output channel tree of the "Output Channels" dock: every analog and
// digital output of the cards in use, one row per output under its card,
// the cards under the roots "Analog Output" and "Digital Output", with the
// replay signal assigned to each output and its settings in ten columns.
// Signals are assigned by drops onto a row, a card or a root and by lists
// handed over by the input list and the easy generator; assigned signals
// are dragged from output to output or out of the tree to remove them.
// The context menus, the wheel over a column and the middle click change
// the settings of the selected outputs; "Settings ..." and a double click
// open the output setup dialogs; card rows are named and identified by
// their LED; a cell tells its report template name.
//
// Rows point to channels of the application settings and own none of them;
// an assignment is the output channel's own pointer to its signal, which
// the tree writes and shows. Items are selected by the tree's own click
// rules, never by the view. GUI thread only.
//
// Vector arguments of the signals are owned by the emitting function and
// valid during the emission only.
class QVX_DlgChannelListOutput : public QVX_ChannelTree
{
    Q_OBJECT

public:
    enum Column : int {
        kColChannels = 0,
        kColAssigned = 1,
        kColOutputLow = 2,
        kColOutputHigh = 3,
        kColAmplitude = 4,
        kColOffset = 5,
        kColFilter = 6,
        kColOutputType = 7,
        kColStopLevel = 8,
        kColOutputEnable = 9,
        kColumnCount = 10
    };
    // Interval of the drag timer that picks the drop target (ms).
    static constexpr int kDragTickMs = 100;
    // One change of an analog output (vApplyAOSetting): the value is in mV
    // for amplitude and offset, an index for the filter, a bit for stop
    // level and output-enable mode; 0 for the others.
    enum AOSetting : int32_t {
        kAOEnable = 1,
        kAODisable = 2,
        kAOSingleEnded = 3,
        kAODifferential = 4,
        kAODoubleOut = 5,
        kAOAmplitude = 6,
        kAOOffset = 7,
        kAOFilter = 8,
        kAOStopLevel = 9,
        kAOEnableMode = 10
    };
    // One change of a digital output (vApplyDOSetting); levels in mV, the
    // stop level a bit.
    enum DOSetting : int32_t {
        kDOEnable = 1,
        kDODisable = 2,
        kDOSingleEnded = 3,
        kDODifferential = 4,
        kDOLowLevel = 5,
        kDOHighLevel = 6,
        kDOStopLevel = 7
    };

    QVX_DlgChannelListOutput(QVX_Settings *poSettings, QWidget *poParent = nullptr);

    // Header, root and action texts again (language change).
    void vRetranslate();
    // The row of a card output (type 8 or 32), with its root and card row
    // when they do not exist yet; other channels are ignored. Shows the
    // columns the output's features make meaningful, never hides one.
    void vAddChannel(QVX_Channel *poChannel);
    // Every row from the channels: names, enable and check states, setting
    // texts, assigned signals and validity. An amplitude outside the
    // output's limits is clamped in the channel. The structure stays.
    void vUpdate();
    // Deletes every row and forgets every remembered row.
    void vClear();
    // The first analog (else digital) output row showing the channel's name.
    void vSetChannelValid(QVX_Channel *poChannel, bool bValid);
    // Rows whose assigned signal is the channel's data show its name and
    // colour again; no row's own assignment is read for it.
    void vUpdateAssignedCh(QVX_Channel *poChannel);
    // Digital outputs follow the cards' enabled-output masks.
    void vUpdateDOChEnableStates();
    // Disables the analog output of the same card and index as each input.
    void vDisableCorrespondAOCh(std::vector<QVX_DevAIChannel *> *pvpoInputs);
    // Disables every digital output of a card that has one of these inputs.
    void vDisableCorrespondDOCh(std::vector<QVX_DevDIChannel *> *pvpoInputs);

    // The layout kept in the hardware setup, and back (the caller runs
    // vUpdate afterwards). A record of other list lengths applies the
    // common part; column 0 always stays shown.
    OutputChannelSetup oGetOutputChannelSetup() const;
    void vApplyOutputChannelSetup(const OutputChannelSetup &roSetup);

    // The signals in order onto the outputs: analog data channels from
    // analog output 0 on, digital ones from digital output 0 on; a null
    // entry clears the next analog output. Ends at the last output of the
    // kind; other entries are skipped. Enables nothing, emits nothing
    // (but the memory-size adaptation's own signal).
    void vAssignToOutput(std::vector<QVX_Channel *> *pvpoSignals);
    // Every output holding one of these channels (or a line of these
    // buses) loses it; called before the channels are deleted.
    void vRemoveChFromOutput(std::vector<QVX_Channel *> *pvpoChannels);
    // The replay memory size follows the shortest assigned signal, within
    // the memory limits; a signal too long or too short is told in a
    // critical box and nothing changes. Nothing in a FIFO mode.
    void vAdjustReplayMemSize();
    // An output plays its signal at its card's sample rate, not at the
    // signal's own: a signal of another rate gets a note (sigRateNotice) with
    // both rates.
    void vNoteReplayRate(QVX_DeviceChannel *poOutput, QVX_Channel *poSignal);

    // Refill vpoSelAOChannels / vpoSelDOChannels from the selection (a
    // selected root stands for all its outputs, a card for its outputs);
    // return their sizes.
    uint32_t dwCollectSelectedAOChannels();
    uint32_t dwCollectSelectedDOChannels();
    // True while no run is active: the main window (the third ancestor:
    // tree, dock page, dock window) is asked; without one the tree is
    // editable.
    bool bIsEditable() const;
    void vClearSelection();

    // The header's "Show" menu for the outputs of the cards in use.
    void vFillShowMenu(QMenu *poMenu) const override;
    // The context menu of a row (null: none), built for the selection now;
    // the row becomes the context item.
    QMenu *poPrepareContextMenu(QVX_TreeChannelItem *poItem) override;
    // The analog or digital menu for the outputs selected now: only the
    // entries and choices every selected output can take, checked where
    // all of them agree. bOnCard: opened on a card row.
    void vBuildAOMenu(bool bOnCard);
    void vBuildDOMenu(bool bOnCard);
    // What both menus offer for the row they were opened on: a card row's
    // name and LED, an output cell's report template name (not for the
    // assigned signal's column).
    void vAddRowEntries(QMenu *poMenu, bool bOnCard);

    // The value choices, extended from an output as it is added (other
    // channels are ignored). The amplitude choices are made anew from each
    // output; every other table keeps what earlier outputs added.
    void vRebuildAOAmplitudeActions(QVX_Channel *poChannel);
    void vAddAOOffsetActions(QVX_Channel *poChannel);
    void vAddAOFilterActions(QVX_Channel *poChannel);
    void vAddAOStopLevelActions(QVX_Channel *poChannel);
    void vAddAOEnableModeActions(QVX_Channel *poChannel);
    void vAddDOLowLevelActions(QVX_Channel *poChannel);
    void vAddDOHighLevelActions(QVX_Channel *poChannel);
    void vAddDOStopLevelActions(QVX_Channel *poChannel);

    // One change of one output, with what it implies for the output's pair
    // (analog: a differential or double output switches the pair off) or
    // line group (digital stop level); the rows follow, and every output
    // changed is announced with sigDevAOChSettingsChanged /
    // sigDevDOChSettingsChanged.
    void vApplyAOSetting(QVX_DevAOChannel *poChannel, int32_t lKind, int32_t lValue);
    void vApplyDOSetting(QVX_DevDOChannel *poChannel, int32_t lKind, int32_t lValue);
    // The row of the channel (by its id) shows it again, with its card
    // row's check mark.
    void vUpdateAORow(QVX_DevAOChannel *poChannel);
    void vUpdateDORow(QVX_DevDOChannel *poChannel);

    // The report template name of the row's setting in lColumn
    // ("AnalogOutCh#5.Offset"); empty for rows other than outputs.
    QString sReportName(const QVX_TreeChannelItem *poItem, int lColumn) const;

    // Channel drag data: big-endian 32-bit ids, one after the other.
    static QByteArray abEncodeIds(const std::vector<int32_t> &rvlIds);
    // The whole ids of a payload; trailing bytes of a short id are dropped.
    static std::vector<int32_t> vlDecodeIds(const QByteArray &roPayload);

    QVX_Settings *poSettings = nullptr;

    bool bAORootExists = false;
    bool bDORootExists = false;
    QVX_TreeChannelItem *poAORoot = nullptr;
    QVX_TreeChannelItem *poDORoot = nullptr;
    // Rows in creation order. The channel lists are the output positions
    // the assignments walk: position i is the i-th analog (digital) row.
    std::vector<QVX_TreeChannelItem *> vpoAOCardItems;
    std::vector<QVX_TreeChannelItem *> vpoAOChannelItems;
    std::vector<QVX_TreeChannelItem *> vpoDOCardItems;
    std::vector<QVX_TreeChannelItem *> vpoDOChannelItems;

    // The row of the last context menu, or the drop target the drag timer
    // chose; the row pressed before the last one.
    QVX_TreeChannelItem *poContextItem = nullptr;
    QVX_TreeChannelItem *poPrevPressedItem = nullptr;

    // A left press while no run is active allows a drag out of the tree.
    bool bDragAllowed = false;
    // The drag over the tree may be dropped here.
    bool bDragAccepted = false;
    // The last left press used Shift or Control.
    bool bModifierSelection = false;

    // Filled by the collections above; not owned.
    std::vector<QVX_DevAOChannel *> vpoSelAOChannels;
    std::vector<QVX_DevDOChannel *> vpoSelDOChannels;

    // Context menus of analog and digital rows; their sub-menus are made
    // anew by each build.
    QMenu *poMenuAO = nullptr;
    QMenu *poMenuDO = nullptr;
    QAction *poActRemoveAssignedData = nullptr;
    QAction *poActAOEnable = nullptr;
    QAction *poActAODisable = nullptr;
    QAction *poActAOSingleEnded = nullptr;
    QAction *poActAODifferential = nullptr;
    QAction *poActAODoubleOut = nullptr;
    QAction *poActAOSettings = nullptr;
    QAction *poActDOEnable = nullptr;
    QAction *poActDODisable = nullptr;
    QAction *poActDOSingleEnded = nullptr;
    QAction *poActDODifferential = nullptr;
    QAction *poActDOSettings = nullptr;
    // Card and channel rows of both menus.
    QAction *poActChangeDevName = nullptr;
    QAction *poActIdentifyDevice = nullptr;
    QAction *poActShowReportName = nullptr;
    // Exclusive groups: analog enable, amplitude, offset, filter, output
    // type, stop level, output enable; digital enable, output low, output
    // high, output type, stop level.
    QActionGroup *poGrpAOEnable = nullptr;
    QActionGroup *poGrpAOAmplitude = nullptr;
    QActionGroup *poGrpAOOffset = nullptr;
    QActionGroup *poGrpAOFilter = nullptr;
    QActionGroup *poGrpAOOutputType = nullptr;
    QActionGroup *poGrpAOStopLevel = nullptr;
    QActionGroup *poGrpAOEnableMode = nullptr;
    QActionGroup *poGrpDOEnable = nullptr;
    QActionGroup *poGrpDOLowLevel = nullptr;
    QActionGroup *poGrpDOHighLevel = nullptr;
    QActionGroup *poGrpDOOutputType = nullptr;
    QActionGroup *poGrpDOStopLevel = nullptr;
    // The value choices by key, in key order: amplitude, offset and levels
    // in mV, the filter index, stop-level and output-enable bits.
    QMap<int32_t, QAction *> oAOAmplitudeActions;
    QMap<int32_t, QAction *> oAOOffsetActions;
    QMap<int32_t, QAction *> oAOFilterActions;
    QMap<int32_t, QAction *> oAOStopLevelActions;
    QMap<int32_t, QAction *> oAOEnableModeActions;
    QMap<int32_t, QAction *> oDOLowLevelActions;
    QMap<int32_t, QAction *> oDOHighLevelActions;
    QMap<int32_t, QAction *> oDOStopLevelActions;
    // Column visibility, checkable; "Output" (the amplitude) is offered by
    // the analog menu, the others by the header menu.
    QAction *poActShowAssignedCh = nullptr;
    QAction *poActShowOutputLow = nullptr;
    QAction *poActShowOutputHigh = nullptr;
    QAction *poActShowOutput = nullptr;
    QAction *poActShowOffset = nullptr;
    QAction *poActShowFilter = nullptr;
    QAction *poActShowOutputType = nullptr;
    QAction *poActShowStopLevel = nullptr;
    QAction *poActShowEnableOutput = nullptr;
    QTimer *poDragTimer = nullptr;

Q_SIGNALS:
    void sigChEnableStatesChanged();
    void sigUpdateGuiElements(bool bInitSettings);
    void sigChNameChanged(QVX_Channel *poChannel);
    void sigDevAOChSettingsChanged(QVX_DevAOChannel *poChannel);
    void sigDevDOChSettingsChanged(QVX_DevDOChannel *poChannel);
    void sigDisableCorrespondDICh(std::vector<QVX_DevDOChannel *> *pvpoChannels);
    void sigNotifySettingsChanged();
    void sigEnableCardIDIndicator(QVX_Device *poDevice, bool bEnable);
    void sigMultiPurposeChanged(uint32_t dwLine, QVX_SettingObject *poSetting);
    // A note for the status line and the output panel.
    void sigRateNotice(const QString &sText);

public Q_SLOTS:
    // Column visibility: false hides the column, true shows it.
    void slShowAssignedCh(bool bState);
    void slShowOutputLow(bool bState);
    void slShowOutputHigh(bool bState);
    void slShowOutput(bool bState);
    void slShowOffset(bool bState);
    void slShowFilter(bool bState);
    void slShowOutputType(bool bState);
    void slShowStopLevel(bool bState);
    void slShowEnableOutput(bool bState);
    // The selected outputs lose their signals.
    void slRemoveAssignedChannel();
    // A choice of the analog or digital menu on the outputs collected when
    // the menu was built.
    void slSetAOContextSelection(QAction *poAction);
    void slSetDOContextSelection(QAction *poAction);
    // The output setup dialog on the collected outputs (read-only for the
    // assignment while a run is active); afterwards the rows follow and the
    // outputs are announced as changed.
    void slSetupAOChannel();
    void slSetupDOChannel();
    // The context card row's user-given name; empty restores the
    // type-and-serial name.
    void slChangeDeviceName();
    // The context card row's LED blinks while the message box is open.
    void slEnableCardIDIndicator();
    // The report template name of the context output row's setting in the
    // current column, with an offer to copy it.
    void slShowReportNameForSetting();
    // One tick of the drag timer: the row under the cursor becomes the
    // selected drop target.
    void slDragTimeout();

protected:
    void mouseMoveEvent(QMouseEvent *poEvent) override;
    void wheelEvent(QWheelEvent *poEvent) override;
    void dragEnterEvent(QDragEnterEvent *poEvent) override;
    void dragMoveEvent(QDragMoveEvent *poEvent) override;
    // A drag that leaves stops the timer: no target is picked afterwards.
    void dragLeaveEvent(QDragLeaveEvent *poEvent) override;
    void dropEvent(QDropEvent *poEvent) override;

private:
    void vCreateActions();
    QAction *poNewChoice(QActionGroup *poGroup, QMap<int32_t, QAction *> &roTable, int32_t lKey,
                         const QString &sText);
    // The middle button on an output row switches that output.
    void vMiddlePress(QVX_TreeChannelItem *poItem) override;
    // The right button selects the pressed row, alone unless the last left
    // press used Shift or Control.
    void vRightPress(QVX_TreeChannelItem *poItem) override;
    void vLeftReleased() override;
    // The setup dialog of the selected analog or digital outputs.
    void vOpenSetup(const QVX_TreeChannelItem *poItem) override;
    // Delete removes the selected outputs' signals.
    void vDeleteKey() override;
    // Whether the wheel steps column lColumn of poRow: a selected output
    // that has the column's setting.
    static bool bWheelCell(const QVX_TreeChannelItem *poRow, int lColumn);
    // One wheel step over column lColumn of the selected outputs; false
    // where the column has nothing to step for them.
    bool bWheelAO(bool bForward, int lColumn, bool bNewState);
    bool bWheelDO(bool bForward, int lColumn, bool bNewState, std::vector<uint32_t> &rvdwCards);
    QVX_TreeChannelItem *poEnsureRoot(bool bAnalog);
    QVX_TreeChannelItem *poEnsureCard(bool bAnalog, QVX_Device *poCard);
    void vAddAOChannel(QVX_DevAOChannel *poChannel);
    void vAddDOChannel(QVX_DevDOChannel *poChannel);
    void vShowAOTexts(QVX_TreeChannelItem *poRow, QVX_DevAOChannel *poChannel);
    void vShowDOTexts(QVX_TreeChannelItem *poRow, QVX_DevDOChannel *poChannel);
    void vShowCardName(QVX_TreeChannelItem *poCardRow);
    void vLeftPress(QMouseEvent *poEvent, QVX_TreeChannelItem *poItem) override;
    void vSelectRange(QTreeWidgetItem *poFrom, QTreeWidgetItem *poTo);
    // Forgets every remembered row and stops the drag.
    void vForgetRows();
    void vStartDragOut(Qt::KeyboardModifiers eModifiers);
    // The drop's starting row (first output of a root or card) and the
    // signals it takes; false when the drop assigned nothing.
    bool bTakeDrop(QDropEvent *poEvent, QVX_TreeChannelItem *poTarget);
    void vFillUpAO(int32_t lTargetKind, QVX_TreeChannelItem *poTarget, size_t nStart, size_t nNext);
    void vFillUpDO(int32_t lTargetKind, QVX_TreeChannelItem *poTarget, size_t nStart, size_t nNext);
    size_t nFirstPosition(const QVX_TreeChannelItem *poCardRow, bool bAnalog) const;
    static QString sDragFormat(const QMimeData *poMime);

    // The output the amplitude choices were last made from: (minimum,
    // maximum, step), so that a refresh makes them again only when they
    // would differ.
    int32_t m_alAmplitudeKey[3] = {0, 0, 0};
    bool m_bAmplitudeKeySet = false;
};

#endif
