// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_BASEDISPLAY_H
#define QVX_BASEDISPLAY_H

#include <QElapsedTimer>
#include <QPair>
#include <QPointF>
#include <QVector>
#include <QWidget>

#include <vector>

#include "displays/qvx_displayenums.h"
#include "displays/qvx_displaysettings.h"
#include "widgets/qvx_helpdocumentavailable.h"
#include "widgets/qvx_printable.h"

class QHBoxLayout;
class QMimeData;
class QProgressBar;
class QScrollBar;
class QToolBar;
class QVBoxLayout;
class QVX_BaseDisplayChannelTools;
class QVX_BaseDisplayChannels;
class QVX_BaseDisplayControl;
class QVX_BaseDisplayScreen;
class QVX_BaseDisplayThread;
class QVX_CalculationData;
class QVX_Channel;
class QVX_DataRequestSettings;
class QVX_DisplaySetup;
class QVX_DisplayProjectState;
class QVX_Settings;

// The window of every display; it lives in a sub-window of the display
// area (or floats). It shows the title, owns the scroll bars, the progress
// bar and the channel tool strip, and binds the controller, the screen,
// the thread and the channel panel that the concrete frame creates.
// Tool-bar command slots carry a display number and act only on their own.
// The concrete frame builds the parts and decides which channels it takes
// (the drag formats below answer for the drags); printing renders the
// screen. GUI thread only.
class QVX_BaseDisplay : public QWidget, public QVX_Printable, public QVX_HelpDocumentAvailable
{
    Q_OBJECT
    // The display area (widgets/, below the displays) reads the type so.
    Q_PROPERTY(int displayType READ getDisplayType CONSTANT)

public:
    // A bare frame without parts (registry and window tests).
    explicit QVX_BaseDisplay(QWidget *poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());
    // lDisplayNumber is the lowest number of the type not in use; sTypeName
    // the translated type name ("Analog Display"). poSettings and poCalcData
    // are not owned and may be null in tests.
    QVX_BaseDisplay(int lDisplayNumber, const QString &sTypeName, QVX_Settings *poSettings,
                    QVX_CalculationData *poCalcData, QWidget *poParent, Qt::WindowFlags oFlags);
    ~QVX_BaseDisplay() override;

    // 0 analog, 1 digital, 2 FFT, 3 histogram, 4 spread, 5 X-Y; the base answers 0.
    virtual int getDisplayType() const;
    virtual QString getDisplayIcon() const;
    virtual bool acceptsChannel(QVX_Channel *poChannel);
    // A drag of the display's own format or of mixed channels (shown
    // directly), and one of the format it converts or of mixed channels
    // (offered for conversion); both false where the frame names none.
    virtual bool acceptsAnalogMime(const QMimeData *poMime);
    virtual bool acceptsDigitalMime(const QMimeData *poMime);
    virtual QString getConvertActionText();
    virtual bool canShowChannel(QVX_Channel *poChannel);
    // Keyboard shortcut command of the active display (number of the
    // display-command table); other numbers do nothing.
    virtual void processToolBarCommand(int lCommand);
    // Ends the display's worker (abort, stop, quit) and waits for its end,
    // however long its pass takes, so that nothing reads the engine, the
    // channels or the request after this returns; the display itself stays.
    // Called before the engine goes and from the destructors. GUI thread.
    virtual void vStopWorker();
    // The picture printContent gives at lWidth × lHeight, laid out at that
    // size but drawn straight into oPixels (smaller): what a view of the
    // print at a zoom shows, without drawing the print's pixels. Null where
    // the display has no such route (the caller then makes printContent's
    // picture smaller); the analog, FFT and histogram displays have one.
    virtual QPixmap printContentScaled(int lWidth, int lHeight, const QSize &oPixels, uint dwFlags);
    // The picture the screen renders for output; null without a screen.
    QPixmap printContent(int lWidth, int lHeight, uint dwFlags) override;

    // Opens the display's help page ("analogdisplay.html" unless a frame sets another).
    void showHelpDocument() override;

    // The channels this display requests; null for a bare frame.
    QVX_DataRequestSettings* getDataRequest() const { return poDataRequest; }
    QVX_DataRequestSettings* getDataRequestSettings() const { return poDataRequest; }
    // Hands the engine handle to the display thread's data access.
    void setDataInterface(void *poEngine);
    void applyDisplaySettings(QVX_DisplaySettings oArea);
    // The area shown now (the controller's current zoom entry), null without one.
    QVX_DisplaySettings *getCurrentDisplaySettings();
    void storeColorPaletteIndex();
    void restoreColorPaletteIndex();
    // 0 background, 1 grid, 2 fine grid, 3 trigger line, 4 cursor A,
    // 5 cursor B, 6 X axis text, 7 Y axis text, 8 timestamp, 9 comment
    // text; other roles give an invalid colour.
    QColor getDisplayColor(int lRole) const;
    void resetScrollBarX();
    void resetScrollBarY();
    void restoreLockedCursors(const QVX_DisplaySetup &oSetup);
    // Window title: the title, " - SyncGroup [n]" in a group and
    // "[disconnected]" when not following it; announced by sigNewDisplayTitle.
    void updateTitle(const QString &sNewTitle);
    // The group text between the brackets of the sync suffix (the number;
    // a display type may prefix it).
    virtual QString sSyncGroupLabel() const { return QString::number(lSyncGroup); }
    void setSyncGroup(int lGroup);
    void clearSyncGroup();
    void setSyncEnabled(bool bOn);
    void emitCursorColors();
    QVX_DisplaySetup getDisplaySetup();
    void applyDisplaySetup(const QVX_DisplaySetup &oSetup);
    // Adds the channels the display takes (Copy of the list semantics: the
    // list stays the caller's); bUpdateData starts a pass for new file data.
    void addAcceptedChannels(std::vector<QVX_Channel *> *pvpoChannels, bool bUpdateData);

    const QString &sGetTitle() const { return sTitle; }
    const QString &sGetReportName() const { return sReportName; }
    // The calculation data that holds this display's cursor record; null in tests.
    QVX_CalculationData *poGetCalcData() const { return poCalcData; }
    QScrollBar *poGetScrollBarX() const { return poScrollBarX; }
    QScrollBar *poGetScrollBarY() const { return poScrollBarY; }
    QProgressBar *poGetProgressBar() const { return poProgressBar; }
    QVX_BaseDisplayChannelTools *poGetChannelTools() const { return poChannelTools; }
    QAction *poGetSegmentAction(int i) const { return i >= 0 && i < voSegmentActions.size() ? voSegmentActions[i] : nullptr; }

    // Setup records with more palettes than this are refused as damaged.
    static constexpr uint32_t kMaxPaletteCount = 16;
    // Display number of its type, given by the main window.
    int lDisplayId = 0;
    // Sync group number, -1 in no group.
    int lSyncGroup = -1;
    bool bZoomUndoVisible = false;
    bool bZoomRedoVisible = false;
    bool bIgnoreScrollX = false;
    bool bIgnoreScrollY = false;
    // The display follows its sync group.
    bool bSyncEnabled = true;
    // The window floats outside the display area (set by the main window).
    bool bFloating = false;
    bool bPreviewPending = false;
    // 1 after a colour distribution request; read by the main window.
    int lDistrColorsOnly = 0;
    QVector<int> vlAcceptedChTypes;
    // Drops of channels the display cannot show are offered for conversion.
    // Stands for the user option until the settings carry it.
    bool bConvertUnsupportedChannels = true;
    // The drag format ("analogchannel", "fftchannel", ...) whose channels
    // the display shows directly, and the one whose channels it offers to
    // convert; empty: none. Set by the concrete frame.
    QString sOwnDragFormat;
    QString sConvertDragFormat;
    // Owned by the frame; null for a bare frame.
    QVX_DataRequestSettings* poDataRequest = nullptr;
    // Qt children of the concrete frame; null in the base.
    QVX_BaseDisplayControl* poControl = nullptr;
    QVX_BaseDisplayScreen* poScreen = nullptr;
    QVX_BaseDisplayChannels* poChannels = nullptr;
    // The open project (not owned, may be null): its open state decides
    // whether a setup record carries the display picture.
    QVX_DisplayProjectState* poProject = nullptr;
    // Not a Qt child; deleted by the concrete frame's destructor.
    QVX_BaseDisplayThread* poThread = nullptr;

    // For the concrete frame's destructor, before its own parts go: ends
    // the worker (vStopWorker) and deletes it.
    void vEndWorker();

Q_SIGNALS:
    void sigDispClose(int lDisplayId);
    void sigDispClose(QVX_BaseDisplay *poDisplay);
    // Emitted by the destructor while the data request still exists, so a
    // reader on another thread (the preview's) can let go of it first.
    void sigRequestEnding();
    void sigShowZoomUndoButton(bool bShow);
    void sigShowZoomRedoButton(bool bShow);
    void sigGetPreviewData(QVX_BaseDisplay *poDisplay);
    void sigErrorOccurred(uint dwErrorCode, uint dwModuleId);
    void sigDisplayIsBusy(bool bBusy);
    void sigSetDisplaySettings(QVX_BaseDisplay *poDisplay, QVX_DisplaySettings *poArea);
    void sigADispCutOffChanged(int lDisplayId, int lDisplayType);
    void sigSetCursorPosition(QVX_BaseDisplay *poDisplay, DISPLAY_CURSOR eCursor, QPointF *poPos);
    void sigUpdatePreview(QVX_BaseDisplay *poDisplay);
    void sigSetPreviewCursor(int lDisplayId, bool bShow);
    void sigADispCursorPosChanged(int lDisplayId, int lDisplayType);
    void sigADispNewCursorPos(int lDisplayId, int lDisplayType);
    void sigSyncDisplaySettings(QVX_BaseDisplay *poDisplay, QVX_DisplaySettings *poArea);
    void sigSyncCursorPosition(QVX_BaseDisplay *poDisplay, DISPLAY_CURSOR eCursor, QPointF *poPos);
    void sigCtxMenuTileDisplays();
    void sigCtxMenuTileDisplaysH();
    void sigCtxMenuTileDisplaysV();
    void sigCtxMenuCascadeDisplays();
    void sigCtxMenuSyncAllDisplays();
    void sigCtxMenuScreenshot();
    void sigDisplayFloating(bool bFloating);
    void sigDistrSettings(QVX_BaseDisplay *poDisplay);
    void sigStoreDisplayColors(QVX_BaseDisplay *poDisplay);
    void sigSyncToGroup(QVX_BaseDisplay *poDisplay);
    void sigDisplayUpdateDone();
    void sigNotifySettingsChanged();
    void sigTriggerLevelChanged();
    void sigConvertChannelsAfterDrop(int eJobTypeID, std::vector<QVX_Channel *> vpoChannels);
    void sigCursorColorChanged(DISPLAY_CURSOR eCursor, QColor oColor, int lDisplayType, int lDisplayId);
    void sigBackgroundColorChanged(QColor oColor, int lDisplayType, int lDisplayId);
    void sigTrigLineColorChanged(QColor oColor, int lDisplayType, int lDisplayId);
    void sigTrigLineVisibilityChanged(bool bVisible, int lDisplayType, int lDisplayId);
    void sigNewDisplayTitle(QString sTitle, int lDisplayType, int lDisplayId);

public Q_SLOTS:
    void slShowGrid(int lDispId, bool bState);
    void slShowTrigLine(int lDispId, bool bState);
    void slHideCursor(int lDispId, bool bState);
    void slShowTrigLevels(int lDispId, bool bState);
    void slShowTimestamp(int lDispId, bool bState);
    void slSetIgnoreTimestamps(int lDispId, bool bState);
    void slSetTrigPosInterpolation(int lDispId, bool bState);
    void slShowSegmentBorders(int lDispId, bool bState);
    void slShowZoomBookmarks(int lDispId, bool bState);
    void slShowComments(int lDispId, bool bState);
    void slSpreadAxisY(int lDispId, bool bState);
    void slSetHistoryMode(int lDispId, bool bState);
    void slSetCursorMode(int lDispId, bool bState);
    void slSetYScaleHidden(int lDispId, bool bState);
    void slSetPopupChannelNames(int lDispId, bool bState);
    void slSetZoomRectMode(int lDispId, int lZoomRectMode);
    void slSetZoomScaleMode(int lDispId, bool bState);
    void slSetSamplesAsPoints(int lDispId, bool bState);
    void slSetSampleDrawMode(int lDispId, int lDrawMode);
    void slZoomCursor(int lDispId);
    void slZoomInX(int lDispId);
    void slZoomOutX(int lDispId);
    void slZoomInY(int lDispId);
    void slZoomOutY(int lDispId);
    void slZoomIn2x(int lDispId);
    void slZoomOut2x(int lDispId);
    void slZoomFullArea(int lDispId);
    void slZoomBestFit(int lDispId);
    void slZoomBestFitX(int lDispId);
    void slZoomBestFitY(int lDispId);
    void slSetToScaleXAxeMode(int lDispId);
    void slSetToScaleYAxeMode(int lDispId);
    void slJumpToTrigger(int lDispId);
    void slUndoZoom(int lDispId);
    void slRedoZoom(int lDispId);
    void slAbort(int lDispId);
    void slSelectNextColorPalette(int lDispId);
    void slJumpToPositionX(int lDispId);
    void slJumpToPositionX(int lDispId, double dPosX);
    void slJumpToIntervalX(int lDispId, QPair<double, double> pairddIntervalX);
    void slClearHistory(int lDispId);
    void slClearHistory();
    void slSetActiveCursor(int lDispId, DISPLAY_CURSOR eActiveCursor);
    void slScrollLeft();
    void slScrollRight();
    void slScrollUp();
    void slScrollDown();
    void slUpdateScreen();
    void slUpdateChLabels();
    void slMovePreviewArea(QVX_BaseDisplay *poDisplay, double dMin, double dMax);
    // New acquisition data exist (from the acquisition control).
    void slDataReady();
    // The loop's next run is under way (from the acquisition control).
    void slNextRunStarted();
    void slAddChannels(std::vector<QVX_Channel *> *pvpoChannels);
    void slAddChannels(std::vector<QVX_Channel *> *pvpoChannels, bool bUpdateData);
    void slRemoveChannels(std::vector<QVX_Channel *> *pvpoChannels);
    void slRepaintDisplayWithChannels(std::vector<QVX_Channel *> *pvpoChannels);
    void slCalculatingChannel(QVX_Channel *poChannel);
    void slChNameChanged(QVX_Channel *poChannel);
    void slChColorChanged(QVX_Channel *poChannel);
    // Segment navigation of the tool bars: each acts only for its own id.
    void slJumpFirstSegment(int lDispId);
    void slJumpPreviousSegment(int lDispId);
    void slJumpSpecificSegment(int lDispId);
    void slJumpNextSegment(int lDispId);
    void slJumpLastSegment(int lDispId);
    void slJumpZoomSegmentBestFitX(int lDispId);
    void slJumpSegmentTrigger(int lDispId);
    // A channel's custom unit changed: a display that shows the channel
    // relabels and redraws with the new unit.
    virtual void slSetCustomUnit(QVX_Channel *poChannel);

protected Q_SLOTS:
    virtual void slHideScrollBars(bool bHideScrollX, bool bHideScrollY);
    void slGetPreviewData();
    // Percent of the running pass (display thread).
    void slSetProgress(double dProgress);
    void slSetProgressBarBusy(bool bBusy);
    // The pass has ended: the bar shows no progress.
    void slResetProgressBar();
    virtual void slErrorOccurred(uint dwErrorCode);
    virtual void slChSelected(QVX_Channel *poChannel);
    virtual void slRemoveChannelsInternal(std::vector<QVX_Channel *> *pvpoChannels);
    void slShowZoomUndoButton(bool bShow);
    void slShowZoomRedoButton(bool bShow);
    void slScrollBarXValueChanged(int lValue);
    void slScrollBarYValueChanged(int lValue);
    void slScrollBarXMoved(int lValue);
    void slScrollBarYMoved(int lValue);
    void slSetScrollBarX(int lMin, int lMax, int lPageStep, int lSingleStep, int lValue);
    void slSetScrollBarY(int lMin, int lMax, int lPageStep, int lSingleStep, int lValue);
    void slSliderXActionTriggered(int lAction);
    void slSliderYActionTriggered(int lAction);
    void slSetChToFront(int lChId);
    void slSetupChScrollBar(bool bShow, int lMax);
    void slSendDisplaySettings(int lDisplayId, QVX_DisplaySettings *poDisplaySettings);
    void slSendCursorPosition(int lDisplayId, DISPLAY_CURSOR eCursor, QPointF *poCursorA);
    void slDistrColorSettings();
    void slAddChannel(int lChId);
    void slUpdateChannelTools();
    void slStoreDisplayColors();
    void slCursorPosChanged();
    void slCursorNewPos();
    void slCutOffChanged();
    void slCursorColorChanged(DISPLAY_CURSOR eCursor, QColor oColor);
    void slBackgroundColorChanged(QColor oColor);
    void slTrigLineColorChanged(QColor oColor);
    void slTrigLineVisibilityChanged(bool bVisible);
    void slCtxMenuDisplayTitle();
    void slCtxMenuShowReportName();
    void slJumpFirstSegment();
    void slJumpPreviousSegment();
    void slJumpSpecificSegment();
    void slJumpNextSegment();
    void slJumpLastSegment();
    void slJumpZoomSegmentBestFitX();
    void slJumpSegmentTrigger();

protected:
    QSize sizeHint() const override;
    void focusInEvent(QFocusEvent *poEvent) override;
    void closeEvent(QCloseEvent *poEvent) override;
    void dragEnterEvent(QDragEnterEvent *poEvent) override;
    void dropEvent(QDropEvent *poEvent) override;

    void createSegmentActions();
    void updateScreenMenuStates();
    // The visible area a setup record stores (its zoom range and divisions).
    template <typename Record>
    static QVX_DisplaySettings oSetupArea(const Record &o)
    {
        QVX_DisplaySettings a;
        a.dXMin = o.dZoomMinX;
        a.dXMax = o.dZoomMaxX;
        a.lXDiv = o.lZoomNumXTicks;
        a.dYMin = o.dZoomMinY;
        a.dYMax = o.dZoomMaxY;
        a.lYDiv = o.lZoomNumYTicks;
        return a;
    }
    // Applies a setup record's area through the controller; the worker's
    // next pass keeps it instead of fitting its own.
    void vApplySetupArea(QVX_DisplaySettings &roArea, bool bValidateArea);
    // As vApplySetupArea, the area kept as it is (no fit), for a record that
    // holds one: one without divisions leaves the display its own area.
    void vKeepSetupArea(QVX_DisplaySettings oArea, bool bValidateArea);
    // Shows or hides the channel panel and the progress bar as a setup
    // record says, with the screen menu's check marks.
    void vShowSetupPanels(bool bShowChannels, bool bShowProgressBar);
    // Restores a setup record's zoom bookmarks and display comments; a
    // damaged block is left out with a warning, the rest still loads.
    void vRestoreSetupMarks(const QByteArray &abyZoomBookmarks, const QByteArray &abyDisplayComments);
    // The warning for a damaged block of a setup record that was left out;
    // pszWhat names the block ("display comments").
    void vWarnSetupDamaged(const char *pszWhat);
    // The screen in its palette as the setup left it, drawn anew.
    void vShowSetupPalette();
    // The view switches the analog and spread displays restore alike, and
    // the marks and modes the spectrum and histogram displays restore alike
    // (in qvx_displaysetupfill.h).
    template <typename Record>
    void vApplyTimeViewSwitches(const Record &o);
    template <typename Record, typename Screen>
    void vApplySpectrumLikeMarks(const Record &o, Screen *s);
    // A setup record's cursors while a pass runs: their x places wait for
    // its data, and a rescale is asked for. True when they were kept so;
    // false when the display is idle and the caller places them.
    bool bDeferSetupCursors(double dCursorAX, double dCursorBX);
    // A setup record's cursors, deferred as above or placed at once: A
    // first, then B, which waits as well when placing A started a pass.
    void vRestoreSetupCursors(double dAX, double dAY, double dBX, double dBY);
    // Lays out the screen of a frame that has no channel panel or scroll
    // bars yet, filling the whole frame, and ties it to its controller.
    void vPlaceParts(QVX_BaseDisplayScreen *poPlot, QVX_BaseDisplayControl *poCtl);
    // Wiring of the table every concrete frame makes, for the parts it
    // created (panel, controller, screen, thread).
    void connectParts();
    // The rows of a frame whose channel panel stands above the screen.
    struct PanelRows
    {
        QVBoxLayout *poMain = nullptr;
        QHBoxLayout *poScreenRow = nullptr;
        // Null for a frame without scroll bars.
        QHBoxLayout *poScrollRow = nullptr;
    };
    // Lays out such a frame up to its screen: the panel (which becomes
    // poChannels) with its scroll bar, then the progress bar, with the
    // channel tools before it when bChannelTools (they need the segment
    // actions, made here). lMargin is the frame's margin, lRowMargin each
    // row's; bScrollBars adds the row of the X scroll bar.
    PanelRows oLayOutPanelRows(QVX_BaseDisplayChannels *poPanel, int lMargin, int lRowMargin, bool bChannelTools,
                               bool bScrollBars);
    // The screen (which becomes poScreen) fills its row, with the Y scroll
    // bar beside it and the X scroll bar below when the rows have them.
    void vPlaceScreen(const PanelRows &oRows, QVX_BaseDisplayScreen *poPlot);
    // The worker becomes poThread and reads through the settings' engine.
    void vTakeWorker(QVX_BaseDisplayThread *poWorker);
    // A loop acquisition is in progress.
    bool bLoopRunning() const;
    // The first channel format of the drag that the display takes as
    // analog (or, with bDigital, as digital) channels; empty when none.
    QString sAcceptedDropFormat(const QMimeData *poMime, bool bDigital);
    // Channel ids of the payload in that format; false when it is missing
    // or truncated.
    static bool bReadDropIds(const QMimeData *poMime, const QString &sFormat, QVector<int> &rvlIds);

    QString sTitle;
    QString sReportName;
    QVX_Settings *poSettings = nullptr;
    QVX_CalculationData *poCalcData = nullptr;
    QVX_DisplaySettings oDisplaySettings;
    QElapsedTimer oProgressTimer;
    // The waiting bar's turn: a wait shows it only once it has lasted a
    // moment (most passes wait for nothing).
    int32_t m_lBusyBarTurn = 0;
    bool m_bBusyBarEnding = false;
    QScrollBar *poScrollBarX = nullptr;
    QScrollBar *poScrollBarY = nullptr;
    QScrollBar *poScrollBarCh = nullptr;
    QWidget *poScrollCorner = nullptr;
    QVX_BaseDisplayChannelTools *poChannelTools = nullptr;
    QProgressBar *poProgressBar = nullptr;
    QVector<QAction *> voSegmentActions;
    int lStoredPaletteIndex = 0;
    // The request this frame created and deletes; a bare frame owns none
    // (its owner may set poDataRequest to a request of its own).
    QVX_DataRequestSettings *poOwnedRequest = nullptr;
    // The cursor positions last sent on (A, B): the controller sends them
    // again after every drawing pass, which is no change of the setup.
    QPointF aoSentCursor[2];
    bool abCursorSent[2] = {false, false};
};

#endif
