// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGCHANNELLIST_H
#define QVX_DLGCHANNELLIST_H

#include <QIcon>
#include <QMap>
#include <QSet>
#include <QString>
#include <QByteArray>
#include <QItemSelectionModel>
#include <QList>

#include <cstdint>
#include <vector>

#include "dialogs/channellist/qvx_channeltree.h"
#include "settings/setupfile/channeldialogstate.h"

class QAction;
class QActionGroup;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QMouseEvent;
class QWheelEvent;
class QMenu;
class QSignalMapper;
class QTimer;
class QVX_CalculationControl;
class QVX_CalcJob;
class QVX_Channel;
class QVX_AvFileAIChannel;
class QVX_DevAIChannel;
class QVX_DevDIChannel;
class QVX_DevDOChannel;
class QVX_Device;
class QVX_DigitalBus;
class QVX_File;
class QVX_FileChannel;
class QVX_JobControl;
class QVX_PlugInManager;
class QVX_SettingObject;
class QVX_Settings;
class QVX_TreeChannelItem;

// The input channel tree of the "Input Channels" dock: every card input,
// imported file channel, calculated channel and digital bus, under the
// hidden-until-used groups "Analog Input", "Digital Input", "Import" and
// "Calculation", with their settings in twelve columns. It holds the whole
// action set of the channel commands and the calculation menu built from the
// job registry. Rows point to channels of the application settings and own
// nothing of them. GUI thread only.
//
// Vector arguments of the signals are owned by the emitting function and
// valid during the emission only; receivers copy what they keep.
class QVX_DlgChannelList : public QVX_ChannelTree
{
    Q_OBJECT

public:
    QVX_DlgChannelList(QVX_Settings *poSettings, QVX_CalculationControl *poCalcControl, QWidget *poParent = nullptr);
    ~QVX_DlgChannelList() override;

    // Sets every translatable text again (language change, start-up).
    void vRetranslate();
    // Offers one job type in the calculation menu: grouped job types share a
    // sub-menu titled by the group, in call order; an empty group puts the
    // action straight into "Calculation".
    void vAddCalculationAction(const QString &sName, const QString &sShortName, const QString &sGroup,
                               const QIcon &oIcon, int32_t lJobType);
    // Places the channel's row (and the card, file or calculation node it
    // needs) and shows the columns its settings make meaningful. Channels of
    // other kinds, and linked copies (shown under their channel), add nothing.
    void vAddChannel(QVX_Channel *poChannel);
    void vBuildPathActions(QVX_Channel *poChannel);
    void vBuildRangeActions(QVX_Channel *poChannel);
    void vUncheckAIActions();
    // Deletes every row and rebuilds the four hidden top-level rows.
    void vClear();
    void vBuildSkeleton();
    // Deletes the rows of these channels (found by pointer), with their child
    // rows; with bRemoveFromDisplays (the channels leave the program) the
    // removed channels are then announced with sigRemoveChFromDisplays, and
    // an imported file whose last channel row went with sigNoChLeftForFile
    // (its engine file is closed then). Empty groups and nodes hide
    // afterwards.
    void vRemoveChannels(std::vector<QVX_Channel *> *pvpoChannels, bool bRemoveFromDisplays);
    void vHideEmptyRows();
    // The bus row (under "Digital Input" for card lines, else under the
    // calculation node "Digital"); a bus that keeps its lines as children
    // takes their rows.
    void vAddDigitalBus(QVX_DigitalBus *poBus);
    void vSortCalcAndImportRows();

    // Refresh of every card and channel row from the settings: names,
    // colours, setting texts, enable and validity states, the companion
    // rows of the current mode (newly shown enabled ones go to the displays
    // when the add option is on).
    void vUpdate();
    // Single-row refreshes after a command; an unknown channel changes
    // nothing.
    void vUpdateAIChannelRow(QVX_DevAIChannel *poChannel);
    void vUpdateDIChannelRow(QVX_DevDIChannel *poChannel);
    void vUpdateBusRow(QVX_DigitalBus *poBus);
    void vUpdateFileChannelRow(QVX_Channel *poChannel);
    // Averages done " / " average count.
    static QString sGetAverageText(const QVX_AvFileAIChannel *poChannel);
    // The first analog (else digital) row showing the channel's name.
    void vSetChannelValid(QVX_Channel *poChannel, bool bState);
    // Progress of a calculation in the row showing sName: a bar behind
    // column 0 below 100, the plain valid row from 100 on. A repeated value
    // draws nothing.
    void vSetChCalcProgress(const QString &sName, uint32_t dwProgress);
    // Every row of a channel the job produces loses its bar and turns grey.
    void vSetChCalcJobAborted(int32_t lJobId);
    // Card digital rows follow the cards' channel masks.
    void vUpdateDIChEnableStates();
    // Digital inputs of a card whose digital outputs are in the vector are
    // switched off.
    void vDisableCorrespondDICh(std::vector<QVX_DevDOChannel *> *pvpoChannels);
    void vUpdateRecentImportsMenu();
    void vUpdatePlugInMenus();

    // The expansion and column state for the hardware setup file, and back.
    ChannelDialogState oGetDialogState() const;
    void vSetDialogState(const ChannelDialogState &roState);
    // A saved width of 0 hides the column (with its default width) and
    // unchecks its action; another width is taken and leaves the column's
    // visibility as it is; a negative one changes nothing.
    void vApplyColumnState(int lColumn, int32_t lSavedWidth, int32_t lDefaultWidth, QAction *poAction);

    // Progress marker of column 0 (user role): the last progress drawn,
    // 100 when no bar is shown.
    static int lProgressMarker(const QTreeWidgetItem *poItem);

    // Mouse state of the last press: the left button is down, a drag ran
    // since.
    bool bLeftButtonPressed = false;
    bool bDragStarted = false;
    // A wheel step may change settings; cleared for 100 ms after each one.
    bool bWheelReady = true;

    // The drag data of these rows (tree order): returns the format name
    // ("analogchannel", "digitalchannel", "fftchannel", "histogramchannel",
    // "mixedchannel", "channel", or empty when no row qualifies) and puts
    // the channel ids into roPayload as big-endian 32-bit integers.
    QString sBuildDragData(const QList<QTreeWidgetItem *> &loRows, QByteArray &roPayload) const;
    // The selected rows in tree order, collapsed branches included.
    QList<QTreeWidgetItem *> loSelectedRows() const;
    // The "Show" column chooser of the header, for the channels in use.
    void vFillShowMenu(QMenu *poMenu) const override;
    // The channel a drop payload names: its first id, or null for a short
    // or unreadable payload or an id that names no channel.
    QVX_Channel *poDroppedChannel(const QByteArray &roPayload) const;
    // A drop on the tree: a row of this tree dropped with Control alone
    // duplicates the calculation of a calculated channel, else runs "Copy
    // as Reference" on the selection. False (nothing done) for anything
    // else.
    bool bTakeTreeDrop(const QObject *poSource, Qt::KeyboardModifiers eModifiers, const QMimeData *poMime);
    // Plug-in sub-menus currently in the calculation menu.
    std::vector<QMenu *> vpoPlugInMenus;

    // Row lookups without a walk over all rows.
    QVX_TreeChannelItem *poFindCardItem(bool bAnalog, const QString &sDevName) const;
    QVX_TreeChannelItem *poFindRow(const QVX_Channel *poChannel) const;

    // The per-kind selection lists the commands work on (not owned). Each
    // gathering rebuilds its list from the selected rows; a row deleted
    // elsewhere takes its channel out of every list.
    std::vector<QVX_DevAIChannel *> vpoSelAIChannels;
    std::vector<QVX_DevDIChannel *> vpoSelDIChannels;
    std::vector<QVX_FileChannel *> vpoSelFileChannels;
    std::vector<QVX_DigitalBus *> vpoSelBuses;
    // For every file channel gathered so far, the row it came from.
    QMap<QVX_FileChannel *, QVX_TreeChannelItem *> oSelFileChannelItems;
    // The digital gathering met a line shown under a bus row.
    bool bSelHasBusLines = false;

    // Gatherings over the selected rows, in tree order; each returns the
    // size of its list.
    uint32_t dwGatherSelAIChannels();
    uint32_t dwGatherSelDIChannels();
    uint32_t dwGatherSelFileChannels();
    uint32_t dwGatherOnlySelFileChannels();
    uint32_t dwGatherSelBuses();
    // Analog, then digital card channels, then file channels, as gathered
    // now: the sources of a new calculation.
    std::vector<QVX_Channel *> oGetSelectedChannels();
    void vDeselectAll();
    void vUncheckDIActions();
    // Enables in "Calculation" the job types that take this channel (null:
    // none does); a group none of whose types take it is disabled.
    void vFillCalculationMenu(QVX_Channel *poChannel);
    // The context menu of a bus row, for the buses selected now.
    void vBuildBusMenu();
    // The context menus of card analog and digital rows (true when channels
    // of other kinds are selected besides), of analog file channels and of
    // digital file channels and buses, for the selection gathered now.
    bool vBuildAIChannelMenu(bool bCardRow);
    bool vBuildDIChannelMenu(bool bCardRow);
    void vBuildFileChannelMenu();
    void vBuildDigitalFileMenu();
    // What a right click on this row (null: the empty area) shows, with its
    // menu built; null for rows that have none. poCurrentItem becomes the row.
    QMenu *poPrepareContextMenu(QVX_TreeChannelItem *poItem) override;
    // The state the last menu build gave the entry.
    static bool bWantedEnabled(const QAction *poAction);
    // The report placeholder of a row for a column ("AnalogCh#6.InputRange");
    // empty for rows that have none.
    QString sReportName(const QVX_TreeChannelItem *poItem, int lColumn) const;

    // One analog command (1 enable ... 15 digital bits) on one channel;
    // false for a command outside 1..15.
    bool bApplyAICommand(QVX_DevAIChannel *poChannel, int32_t lCommand, int32_t lValue);
    // One digital command (0 enable, 1 disable, 2/3 termination on/off,
    // 4 threshold); termination and threshold go to the line's whole group.
    bool bApplyDICommand(QVX_DevDIChannel *poChannel, int32_t lCommand, int32_t lValue);
    // The lines sharing termination and threshold with this one; a card
    // without a group size makes each line its own group.
    std::vector<QVX_DevDIChannel *> vpoGetDIGroup(QVX_DevDIChannel *poLine) const;
    void vCheckDemoWaveformAction(int32_t lWaveform);

    // How long slDeleteDigBuses waits for a stopping bus job at most.
    static constexpr int kBusJobWaitMs = 5000;
    // How long the channel deletion waits for a stopping or leaving job.
    static constexpr int kDeleteJobWaitMs = 5000;

Q_SIGNALS:
    void sigChEnableStatesChanged();
    void sigChColorChanged(QVX_Channel *poChannel);
    void sigChNameChanged(QVX_Channel *poChannel);
    void sigSetCustomUnit(QVX_Channel *poChannel);
    void sigDevAIChSettingsChanged(QVX_DevAIChannel *poChannel);
    void sigDevDIChSettingsChanged(QVX_DevDIChannel *poChannel);
    void sigBusSettingsChanged(QVX_DigitalBus *poBus);
    void sigAddChToDisplays(std::vector<QVX_Channel *> *pvpoChannels);
    void sigRemoveChFromDisplays(std::vector<QVX_Channel *> *pvpoChannels);
    void sigAssignToOutput(std::vector<QVX_Channel *> *pvpoChannels);
    void sigRemoveChFromOutput(std::vector<QVX_Channel *> *pvpoChannels);
    void sigRepaintDisplayWithChannel(std::vector<QVX_Channel *> *pvpoChannels);
    void sigMultiPurposeChanged(uint32_t dwLine, QVX_SettingObject *poSetting);
    void sigChannelDragAndDrop(bool bStarted);
    void sigUpdateGuiElements(bool bInitSettings);
    void sigNoChLeftForFile(QVX_File *poFile);
    void sigExportQVX(std::vector<QVX_Channel *> *pvpoChannels);
    void sigExportQZB(std::vector<QVX_Channel *> *pvpoChannels);
    void sigExportMatlab(std::vector<QVX_Channel *> *pvpoChannels);
    void sigExportWAVE(std::vector<QVX_Channel *> *pvpoChannels);
    void sigExportASCII(std::vector<QVX_Channel *> *pvpoChannels);
    void sigExportPureBinary(std::vector<QVX_Channel *> *pvpoChannels);
    void sigExportVCD(std::vector<QVX_Channel *> *pvpoChannels);
    void sigDisableCorrespondDOCh(std::vector<QVX_DevDIChannel *> *pvpoChannels);
    void sigRestartJobsWithChannels(std::vector<QVX_Channel *> *pvpoChannels);
    void sigUpdateChannelInfos(QVX_File *poFile);
    void sigNotifySettingsChanged();
    void sigDemoWaveformChanged(QVX_Device *poDevice, int lWaveform);
    void sigEnableCardIDIndicator(QVX_Device *poDevice, bool bEnable);
    void sigImportRecentFile(int lIndex);
    void sigImportQVX();
    void sigImportQZB();
    void sigImportWAVE();
    void sigImportASCII();
    void sigImportPureBinary();
    void sigUpdatePreview();

public Q_SLOTS:
    // The selected analog card, digital card, file channels and buses, in
    // that order (card channels as themselves), to or out of the displays.
    void slAddChannelsToDisplays();
    void slRemoveChannelsFromDisplays();
    // Deletes the file channels of vpoSelFileChannels (gathered by the
    // caller), with the rest of a plug-in job's channels and the channels
    // that depend on them when the user agrees; a dependant the user keeps
    // is detached. A line inside a bus is never deleted alone: the user may
    // delete the whole bus instead. Running calculations are stopped first
    // (bounded wait). Files left without channels are announced. Not
    // re-entered while it waits for a job.
    void slDeleteFileChannels();
    // Deletes the buses of vpoSelBuses: their jobs are stopped first (with
    // a bounded wait), lines kept as child rows go back to their card or
    // file place, displays and outputs drop the buses, a calculated bus's
    // lines and job go, and the buses leave the settings' channel list.
    void slDeleteDigBuses();
    // The setup dialogs on the gathered channels; after OK the analog one
    // applies the card-wide rules (multiplexed differential pairs, the
    // digital-bits lines, a card-wide filter), the digital one termination
    // and threshold to each line's group. Cancel changes nothing.
    void slSetupAIChannel();
    void slSetupDIChannel();
    void slSetupFileChannel();
    // The channel information dialog on the selected channels' data.
    void slShowChannelInfo();
    // Colour of the context row's channel or bus (channel and bus rows
    // only); one colour for everything selected.
    void slChangeChColor();
    void slChangeChColors();
    // The user-given name of the context row's card; empty restores the
    // type-and-serial name.
    void slChangeDeviceName();
    // The report placeholder of the context row's setting in the current
    // column, with an offer to copy it.
    void slShowReportNameForSetting();
    // Runs the calculations producing the selected file channels again.
    void slStartCalculation();
    // The settings dialog of the first selected file channel's calculation;
    // accepted, the calculation's channels are set up again and, out of
    // loop mode, it runs once more.
    void slCalcSettings();
    // The first selected file channel's calculation on another source,
    // picked in "Select Channel"; every type computes again.
    void slChangeCalcSource();
    // A new bus of the selected lines (bus dialog); the options may take the
    // lines out of the displays and put the bus in.
    void slCombineSignalsToBus();
    // The bus dialog on the first selected bus; a changed line or bit order
    // repaints the displays showing it.
    void slDigBusSettings();
    // "Copy as Reference" on the selected channels.
    void slCreateReferenceSignal();
    // A duplicate of each selected channel's calculation, kept when its
    // settings dialog is accepted.
    void slCloneJob();
    void slAssignToOutput();
    // The preview flag of the selected analog data (card inputs' own
    // data and analog file channels).
    void slSetShowInPreviewDisplay(bool bShow);
    // Loop mode of the calculations behind the selected file channels and
    // buses: on restarts them, off lets them finish their pass.
    void slKeepInLoop(bool bState);
    // Column visibility: false hides the column, true shows it.
    void slShowColor(bool bState);
    void slShowAverage(bool bState);
    void slShowInputTerm(bool bState);
    void slShowInputType(bool bState);
    void slShowInputCoupling(bool bState);
    void slShowInputBWLimit(bool bState);
    void slShowInputPath(bool bState);
    void slShowInputRange(bool bState);
    void slShowInputOffset(bool bState);
    void slShowInputVarDigiBits(bool bState);
    void slShowInputThreshold(bool bState);
    // One quick setting of the analog or digital channel menu for the
    // gathered channels, with the card-wide rules it implies.
    void slSetAIContextSelection(QAction *poAction);
    void slSetDIContextSelection(QAction *poAction);
    // Starts the job type (or plug-in) the action stands for on the
    // selected channels: analog sources first, then digital, then buses.
    void slMenuCalculationTriggered(QAction *poCalcAction);
    // The selected channels with valid data (card channels first, as
    // themselves) to the export the action names.
    void slExportChannels(QAction *poAction);
    void slSetDemoWaveformSelection(QAction *poAction);
    // The card's LED blinks while the message box is open.
    void slEnableCardIDIndicator();
    // The data files of the selected file channels, by their canonical
    // path; channels without valid data or without an existing file are
    // passed over.
    void slOpenFileInExternalApplication();
    void slCopyFilePathToClipboard();
    // A wheel step may change settings again.
    void slTimeoutWheelEvent();

public:
    int32_t lNumAvgChannels = 0;

    QAction *poActAIEnable = nullptr;
    QAction *poActAIDisable = nullptr;
    QAction *poActAITerm50 = nullptr;
    QAction *poActAITerm1M = nullptr;
    QAction *poActAISingleEnded = nullptr;
    QAction *poActAIDifferential = nullptr;
    QAction *poActAIAC = nullptr;
    QAction *poActAIDC = nullptr;
    QAction *poActAIBWLimit = nullptr;
    QAction *poActAIBWFull = nullptr;
    QAction *poActAISettings = nullptr;
    QAction *poActShowColor = nullptr;
    QAction *poActShowPath = nullptr;
    QAction *poActShowTerm = nullptr;
    QAction *poActShowType = nullptr;
    QAction *poActShowCoupling = nullptr;
    QAction *poActShowBWLimit = nullptr;
    QAction *poActShowRange = nullptr;
    QAction *poActShowOffset = nullptr;
    QAction *poActShowDigiBits = nullptr;
    QAction *poActShowThreshold = nullptr;
    QAction *poActDIEnable = nullptr;
    QAction *poActDIDisable = nullptr;
    QAction *poActCombineToBus = nullptr;
    QAction *poActDITerm110 = nullptr;
    QAction *poActDITermHiZ = nullptr;
    QAction *poActDISettings = nullptr;
    QAction *poActKeepInLoop = nullptr;
    QAction *poActStartCalc = nullptr;
    QAction *poActCalcSettings = nullptr;
    QAction *poActAvgSettings = nullptr;
    QAction *poActFFTSettings = nullptr;
    QAction *poActChangeSource = nullptr;
    QAction *poActFileSettings = nullptr;
    QAction *poActInfo = nullptr;
    QAction *poActDelete = nullptr;
    QAction *poActShowInPreview = nullptr;
    QAction *poActAddToDisplays = nullptr;
    QAction *poActRemoveFromDisplays = nullptr;
    QAction *poActChangeColor = nullptr;
    QAction *poActChangeColors = nullptr;
    QAction *poActChangeDevName = nullptr;
    QAction *poActShowReportName = nullptr;
    QAction *poActBusSettings = nullptr;
    QAction *poActDeleteBus = nullptr;
    QAction *poActCopyAsReference = nullptr;
    QAction *poActAssignToOutput = nullptr;
    QAction *poActDuplicateCalc = nullptr;
    QAction *poActExportQVX = nullptr;
    QAction *poActExportQZB = nullptr;
    QAction *poActExportMatlab = nullptr;
    QAction *poActExportWAVE = nullptr;
    QAction *poActExportASCII = nullptr;
    QAction *poActExportPureBinary = nullptr;
    QAction *poActExportVCD = nullptr;
    QAction *poActDemoSine = nullptr;
    QAction *poActDemoRectangle = nullptr;
    QAction *poActDemoTriangle = nullptr;
    QAction *poActImportQVX = nullptr;
    QAction *poActImportQZB = nullptr;
    QAction *poActImportWAVE = nullptr;
    QAction *poActImportASCII = nullptr;
    QAction *poActImportPureBinary = nullptr;
    QAction *poActIdentifyDevice = nullptr;
    QAction *poActOpenFileExternal = nullptr;
    QAction *poActCopyFilePath = nullptr;

    QActionGroup *poGrpAIEnable = nullptr;
    QActionGroup *poGrpAIPath = nullptr;
    QActionGroup *poGrpAITerm = nullptr;
    QActionGroup *poGrpAIType = nullptr;
    QActionGroup *poGrpAICoupling = nullptr;
    QActionGroup *poGrpAIBW = nullptr;
    QActionGroup *poGrpAIRange = nullptr;
    QActionGroup *poGrpAIOffset = nullptr;
    QActionGroup *poGrpAIDigiBits = nullptr;
    QActionGroup *poGrpDIEnable = nullptr;
    QActionGroup *poGrpDITerm = nullptr;
    QActionGroup *poGrpDIThreshold = nullptr;
    QActionGroup *poGrpExport = nullptr;
    QActionGroup *poGrpDemoWaveform = nullptr;

    QMenu *poMenuAIChannel = nullptr;
    QMenu *poMenuCalculation = nullptr;
    QMenu *poMenuExport = nullptr;
    QMenu *poMenuFileChannel = nullptr;
    QMenu *poMenuDIChannel = nullptr;
    QMenu *poMenuBus = nullptr;
    QMenu *poMenuBusRow = nullptr;
    QMenu *poMenuMixed = nullptr;
    QMenu *poMenuGroup = nullptr;
    QMenu *poMenuDemoWaveform = nullptr;
    QMenu *poMenuEmptyArea = nullptr;
    QMenu *poMenuImport = nullptr;
    QMenu *poMenuRecentImports = nullptr;
    QTimer *poWheelTimer = nullptr;
    QSignalMapper *poRecentImportMapper = nullptr;

    QVX_Settings *poSettings = nullptr;
    QVX_CalculationControl *poCalcControl = nullptr;
    QVX_JobControl *poJobControl = nullptr;
    QVX_PlugInManager *poPlugInManager = nullptr;

    QVX_TreeChannelItem *poItemAIGroup = nullptr;
    QVX_TreeChannelItem *poItemDIGroup = nullptr;
    QVX_TreeChannelItem *poItemImportGroup = nullptr;
    QVX_TreeChannelItem *poItemCalcGroup = nullptr;
    QVX_TreeChannelItem *poItemFreqNode = nullptr;
    QVX_TreeChannelItem *poItemHistoNode = nullptr;
    QVX_TreeChannelItem *poItemTimeNode = nullptr;
    QVX_TreeChannelItem *poItemDigitalNode = nullptr;

    QMap<int, QAction *> oPathActions;
    QMap<int, QAction *> oRangeActions;
    QMap<int, QAction *> oOffsetActions;
    QMap<int, QAction *> oDigiBitsActions;
    QMap<QString, int> oCalcTypeIds;
    std::vector<QMenu *> vpoCalcSubMenus;
    std::vector<QVX_TreeChannelItem *> vpoAICardItems;
    std::vector<QVX_TreeChannelItem *> vpoAIChannelItems;
    std::vector<QVX_TreeChannelItem *> vpoDICardItems;
    std::vector<QVX_TreeChannelItem *> vpoDIChannelItems;
    std::vector<QVX_TreeChannelItem *> vpoBusItems;
    QMap<QString, QVX_TreeChannelItem *> oFileNodes;

    // The row of the last context menu and the selected row of the last
    // press; forgotten when their row is deleted.
    QVX_TreeChannelItem *poCurrentItem = nullptr;
    QVX_TreeChannelItem *poPressedSelItem = nullptr;

protected:
    void mouseMoveEvent(QMouseEvent *poEvent) override;
    // The tree's own press rules select rows; the view's mouse selection
    // would undo them, so mouse events never change the selection there.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &roIndex,
                                                         const QEvent *poEvent) const override;
    void wheelEvent(QWheelEvent *poEvent) override;
    void dragEnterEvent(QDragEnterEvent *poEvent) override;
    void dragMoveEvent(QDragMoveEvent *poEvent) override;
    void dropEvent(QDropEvent *poEvent) override;

private:
    void vLeftPress(QMouseEvent *poEvent, QVX_TreeChannelItem *poItem) override;
    // The right button selects the pressed row alone unless it is selected
    // already; on the empty area it clears the selection.
    void vRightPress(QVX_TreeChannelItem *poItem) override;
    void vMiddlePress(QVX_TreeChannelItem *poItem) override;
    bool bDragRan() const override;
    void vLeftReleased() override;
    // The setup of the row's kind for the selection: card channels, file
    // channels (a calculated one's calculation while no job runs) or buses.
    void vOpenSetup(const QVX_TreeChannelItem *poItem) override;
    // Delete removes the selected file channels and buses.
    void vDeleteKey() override;
    // The arrow keys move in the tree and go no further either.
    bool bKeepsKey(int lKey) const override;
    // One wheel step over column lColumn of a selected card channel's row;
    // false when it only scrolls.
    bool bWheelStep(QWheelEvent *poEvent, int lColumn);
    void vWheelAIChannels(QWheelEvent *poEvent, int lColumn, bool bDown, bool &rbNewState, bool &rbChanged,
                          std::vector<QVX_Channel *> &rvpoDisplay);
    void vWheelDIChannels(int lColumn, bool bDown, bool bNewState, bool &rbChanged,
                          std::vector<QVX_Channel *> &rvpoDisplay, std::vector<uint32_t> &rvdwCards);
    // Enable or disable: whether the channel goes to the display list.
    bool bListsForDisplays(bool bNewState) const;
    // Enables the entry as the build wants.
    void vOffer(QAction *poAction, bool bEnabled);
    void vAddEntry(QMenu *poMenu, QAction *poAction, bool bEnabled = true);
    void vOfferExports(bool bEnabled);
    // What the channel menus share: the calculation menu (filled before),
    // "Copy as reference" and the export menu for poData when it holds valid
    // data (the export menu only when bExportAllowed too), and the display
    // entries.
    void vAddDataEntries(QMenu *poMenu, QVX_Channel *poData, bool bExportAllowed);
    // The card channel menus' channel info (of a channel with a file
    // channel) and colour entries.
    void vAddInfoAndColour(QMenu *poMenu, QVX_Channel *poFirst);
    // The file channel menus' report name, and an imported file's external
    // open and path copy; a separator after them.
    void vAddFileEntries(QMenu *poMenu, QVX_FileChannel *poFirst);
    // An analog input's settings as its row shows them (columns 3 to 10).
    static void vShowAISettingTexts(QVX_TreeChannelItem *poRow, const QVX_DevAIChannel *poChannel);
    // The lines of a bus, each its card's line or else its file's.
    static std::vector<QVX_Channel *> vpoLinesOf(QVX_DigitalBus *poBus);
    // The selected analog inputs that are off leave their card's trigger
    // masks (a path that keeps triggering, feature 29, stays).
    void vDropDisabledFromTrigger();
    // Sub-menus a build makes; the next build of the same menu deletes them.
    QMenu *poNewSubMenu(QMenu *poParent, const QString &sTitle);
    void vClearBuiltMenu(QMenu *poMenu);
    void vSetKeepInLoopSilently(bool bChecked);
    // The analog, digital or bus row showing a calculation's channel.
    QVX_TreeChannelItem *poFindCalcRow(QVX_Channel *poChannel) const;
    void vDrawCalcProgress(QVX_TreeChannelItem *poItem, uint32_t dwProgress);
    void vClearCalcProgress(QVX_TreeChannelItem *poItem);
    QVX_TreeChannelItem *poFindShownName(const QString &sName, bool bWithBuses) const;
    QAction *poNewAction(const QString &sText, QActionGroup *poGroup = nullptr, bool bCheckable = false,
                         bool bChecked = false);
    void vBuildActions();
    void vBuildMenus();
    // Deletes one row with its children, after forgetting it and every
    // descendant wherever the tree keeps a row; rows without a place in the
    // tree are deleted here too, as nothing else owns them.
    void vDeleteRow(QVX_TreeChannelItem *poItem);
    void vForgetRow(QVX_TreeChannelItem *poItem);
    // A new row under poParent (null: without a place), entered in roRows
    // and in the channel map.
    QVX_TreeChannelItem *poNewChannelRow(QTreeWidgetItem *poParent, int32_t lKind, QVX_Channel *poChannel,
                                         std::vector<QVX_TreeChannelItem *> &roRows);
    QVX_TreeChannelItem *poEnsureGroup(QVX_TreeChannelItem *&rpoGroup, int32_t lKind, const QString &sText,
                                       bool bAfterAnalog);
    QVX_TreeChannelItem *poEnsureNode(QVX_TreeChannelItem *&rpoNode, int32_t lKind, const QString &sText);
    QVX_TreeChannelItem *poEnsureCard(bool bAnalog, QVX_Device *poDevice);
    QVX_TreeChannelItem *poEnsureFileNode(QVX_FileChannel *poChannel);
    void vAddDevAIChannel(QVX_DevAIChannel *poChannel);
    void vAddDevDIChannel(QVX_DevDIChannel *poChannel);
    void vAddFileAIChannel(QVX_FileChannel *poChannel);
    void vAddFileDIChannel(QVX_FileChannel *poChannel);
    void vAddAvFileAIChannel(QVX_FileChannel *poChannel);
    // Read from a data file the user imported or opened: the channel's
    // mark or its record's.
    static bool bIsImported(const QVX_FileChannel *poChannel);
    bool bReferenceMark(const QVX_FileChannel *poChannel) const;
    void vAnnounceForDisplays(QVX_FileChannel *poChannel);
    // With bFull (a new row) the format line, and a one-line bus gets both
    // bit markers; a refresh leaves the format out.
    QString sBusToolTip(QVX_DigitalBus *poBus, bool bFull) const;
    // Waits (GUI thread, no events served) until the job neither runs nor is
    // about to run, at most kBusJobWaitMs; false with a logged reason when
    // the bound ran out.
    bool bWaitForJobStop(QVX_CalcJob *poJob) const;

    // Channel to its rows; rows without a channel are not in it.
    QMultiHash<const QVX_Channel *, QVX_TreeChannelItem *> m_oRowsByChannel;
    QHash<QString, QVX_TreeChannelItem *> m_oAICardsByName;
    QHash<QString, QVX_TreeChannelItem *> m_oDICardsByName;
    // Rows made without a place in the tree: nothing else deletes them.
    std::vector<QVX_TreeChannelItem *> m_vpoUnplacedRows;
    // Waits, serving events, until the job is gone or about to run no more
    // and, with bThreadEnds, its thread has ended (a job that leaves), else
    // its body has returned (a stopped loop job's thread stays, parked
    // until the next data, and touches no channel there); at most
    // kDeleteJobWaitMs, then false with a logged reason (pszWhat: what the
    // job was asked to do).
    bool bWaitForJob(int32_t lJobId, const char *pszWhat, bool bThreadEnds);
    // The part of the deletion that the row does not cover: the job lets go
    // of the channel (and leaves when it has no channel left), the count of
    // averaged rows, the linked row, the file's list entry.
    void vReleaseDeletedChannel(QVX_FileChannel *poChannel, std::vector<QVX_Channel *> &rvpoLinked,
                                QSet<QVX_File *> &rsetTouched);
    // The channels a channel's deletion leaves without their source: the
    // results of the jobs depending on its job or using it as a source.
    void vCollectDependants(QVX_FileChannel *poChannel, std::vector<QVX_Channel *> &rvpoDependants) const;
    // The gathered file channels whose data file can be opened, by its
    // canonical path.
    QStringList lsGetDataFilePaths();
    void vRunBusDialog(QVX_DigitalBus *poBus);
    bool m_bDeletingChannels = false;
    QSet<int32_t> m_setJobsGivenUp;
    // The names of those jobs, for the one notice at the end of the delete.
    QStringList m_lsJobsGivenUp;
    QHash<QMenu *, std::vector<QMenu *>> m_oBuiltSubMenus;
};

#endif
