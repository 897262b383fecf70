// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGCHANNELLISTOUTPUT_H
#define QVX_DLGCHANNELLISTOUTPUT_H

#include <QByteArray>
#include <QTreeWidget>

#include <cstdint>
#include <vector>

#include "settings/setupfile/outputchannelsetup.h"

class QAction;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QContextMenuEvent;
class QKeyEvent;
class QMimeData;
class QMenu;
class QMouseEvent;
class QTimer;
class QVX_Channel;
class QVX_DevAIChannel;
class QVX_DevAOChannel;
class QVX_DevDIChannel;
class QVX_DevDOChannel;
class QVX_Device;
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
//
// Rows point to channels of the application settings and own none of them;
// an assignment is the output channel's own pointer to its signal, which
// the tree writes and shows. Items are selected by the tree's own click
// rules, never by the view. GUI thread only.
//
// Vector arguments of the signals are owned by the emitting function and
// valid during the emission only.
class QVX_DlgChannelListOutput : public QTreeWidget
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
    void vFillShowMenu(QMenu *poMenu) const;
    // The context menu of a row (null: none), built for the selection now.
    QMenu *poPrepareContextMenu(QVX_TreeChannelItem *poItem);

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
    // chose; the pressed row and the one pressed before it.
    QVX_TreeChannelItem *poContextItem = nullptr;
    QVX_TreeChannelItem *poPressedItem = nullptr;
    QVX_TreeChannelItem *poPrevPressedItem = nullptr;

    bool bShiftHeld = false;
    bool bControlHeld = false;
    // A left press while no run is active allows a drag out of the tree.
    bool bDragAllowed = false;
    // The drag over the tree may be dropped here.
    bool bDragAccepted = false;
    // The last left press used Shift or Control.
    bool bModifierSelection = false;

    // Filled by the collections above; not owned.
    std::vector<QVX_DevAOChannel *> vpoSelAOChannels;
    std::vector<QVX_DevDOChannel *> vpoSelDOChannels;

    // Context menus of analog and digital rows.
    QMenu *poMenuAO = nullptr;
    QMenu *poMenuDO = nullptr;
    QAction *poActRemoveAssignedData = nullptr;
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
    void sigRelayKeyEvent(int lKey, Qt::KeyboardModifiers oModifiers);
    void sigNotifySettingsChanged();
    void sigEnableCardIDIndicator(QVX_Device *poDevice, bool bEnable);
    void sigMultiPurposeChanged(uint32_t dwLine, QVX_SettingObject *poSetting);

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
    // One tick of the drag timer: the row under the cursor becomes the
    // selected drop target.
    void slDragTimeout();

protected:
    bool eventFilter(QObject *poWatched, QEvent *poEvent) override;
    void mousePressEvent(QMouseEvent *poEvent) override;
    void mouseReleaseEvent(QMouseEvent *poEvent) override;
    void mouseMoveEvent(QMouseEvent *poEvent) override;
    void keyPressEvent(QKeyEvent *poEvent) override;
    void keyReleaseEvent(QKeyEvent *poEvent) override;
    void contextMenuEvent(QContextMenuEvent *poEvent) override;
    void dragEnterEvent(QDragEnterEvent *poEvent) override;
    void dragMoveEvent(QDragMoveEvent *poEvent) override;
    // A drag that leaves stops the timer: no target is picked afterwards.
    void dragLeaveEvent(QDragLeaveEvent *poEvent) override;
    void dropEvent(QDropEvent *poEvent) override;

private:
    QVX_TreeChannelItem *poRowAt(const QPoint &roViewportPos) const;
    QVX_TreeChannelItem *poEnsureRoot(bool bAnalog);
    QVX_TreeChannelItem *poEnsureCard(bool bAnalog, QVX_Device *poCard);
    void vAddAOChannel(QVX_DevAOChannel *poChannel);
    void vAddDOChannel(QVX_DevDOChannel *poChannel);
    void vShowAOTexts(QVX_TreeChannelItem *poRow, QVX_DevAOChannel *poChannel);
    void vShowDOTexts(QVX_TreeChannelItem *poRow, QVX_DevDOChannel *poChannel);
    void vShowCardName(QVX_TreeChannelItem *poCardRow);
    void vLeftPress(QMouseEvent *poEvent, QVX_TreeChannelItem *poItem);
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
};

#endif
