// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "displays/qvx_displaydata.h"

#include "displays/qvx_displayenums.h"
#include "displays/qvx_displaysettings.h"

class QTimer;
class QVX_BaseDisplayScreen;
class QVX_BaseDisplayThread;
class QVX_CalculationData;
class QVX_Channel;
class QVX_DataRequestSettings;
class QVX_DisplayRecordCopy;
class QVX_FileChannel;
class QVX_JobControl;
class QVX_Settings;

// The non-visual controller of one display window. It owns the visible
// area and its zoom history (a ring of 100 areas with undo and redo),
// starts, aborts and restarts the passes of its display thread, keeps up to
// ten copies of received point lists (one per zoom entry) plus the lists of
// the last full-area and best-fit passes, rescales kept points to the
// screen without reading data, and holds the display's view switches and
// tool availability flags. Concrete controllers derive from it and set
// poThread and poScreen.
//
// Threads: GUI thread only. The worker reaches the controller through
// queued signals; the record list of sigSetData is the pass's own copy
// (QVX_DisplayRecordCopy), which nothing changes, so slSetData copies it
// without a lock. Stream pictures are
// taken from the analog thread as immutable published copies: the
// controller never waits for its thread, nor the thread for it.
//
// Locks: oMutexZoom (zoom indices and entries), oMutexQueue (queued
// channels) and oMutexCopies (data copies, their zoom indices and the area
// caches). No two are ever held at once, and none is held while a signal
// is emitted or the screen or thread is called: every operation takes one,
// copies what it needs, and lets go before it acts.
//
// Members are public: the derived controllers, the frame and the main
// window read and write them directly.
class QVX_BaseDisplayControl : public QObject
{
    Q_OBJECT

public:
    static constexpr int kZoomEntries = 100;
    static constexpr int kDataCopies = 10;
    // vlCopyZoomIndex value of a copy that belongs to no zoom entry.
    static constexpr int kNoZoomIndex = -11;

    // One cursor of the display. poPos is owned (zeroed at construction);
    // poRawPos is the raw position last passed to slSetCursor, not owned.
    struct DisplayCursorState
    {
        DisplayCursorState();
        ~DisplayCursorState();
        DisplayCursorState(const DisplayCursorState&) = delete;
        DisplayCursorState& operator=(const DisplayCursorState&) = delete;
        bool bPending = false;
        QPointF* poPos;
        QPointF* poRawPos = nullptr;
        double dPendingX = 0;
        double dPendingY = 0;
    };

    // lGridHeight × lGridWidth is the thread's point grid (analog: 2000 ×
    // 4000). poSettings, poDataRequest and poCalcData are not owned; each
    // may be null in tests (then loop mode is off and zoom is unlimited).
    // Registers the display as a job at the job control.
    QVX_BaseDisplayControl(int lDisplayId, int lGridHeight, int lGridWidth, QVX_Settings* poSettings,
                           QVX_DataRequestSettings* poDataRequest, QVX_CalculationData* poCalcData,
                           QObject* poParent);
    // De-registers and releases the job id, so that "all jobs ready" never
    // waits for a display that no longer exists. Neither stops nor deletes
    // the thread (the frame does).
    ~QVX_BaseDisplayControl() override;

    // --- own virtual operations, in the order derived controllers rely on ---
    // Makes the area the visible area and the newest zoom entry; an axis
    // whose set flag is clear keeps the current range. bValidate limits the
    // zoom and requests a pass.
    virtual void applyDisplaySettings(QVX_DisplaySettings* poArea, bool bValidate);
    virtual void setScrollPosX(int lValue, int lPageStep);
    virtual void centreViewAtX(double dX);
    virtual void scrollLeft();
    virtual void scrollRight();
    virtual void scrollUp();
    virtual void scrollDown();
    virtual void updateToolAvailability();
    // Switches off the tools that would change a y axis the display keeps
    // as it is: spread and hidden y scale, the zoom rectangle (whole and in
    // y), fitting, and the 2x and y zooms.
    void vDropFixedYTools();

public Q_SLOTS:
    virtual void slZoomInX();
    virtual void slZoomOutX();
    virtual void slZoomInY();
    virtual void slZoomOutY();

public:
    // Frees every kept copy and both area caches.
    virtual void clearDataCopies();

public Q_SLOTS:
    // Scales the current copy from the thread grid to the plot rectangle
    // and hands it to the screen; reads no samples.
    virtual void slScaleData();

public:
    // The mapping of the thread grid onto the screen's plot rectangle now.
    QVX_PointScale oPointScale() const;
    // The size of the window that holds the display, which the setup
    // stores; 0 x 0 while it is maximised; the screen's size for a
    // controller without a display frame.
    QSize oWindowSize() const;
    // The window's size now is what the setup it was restored from stores:
    // a resize pass compares with it from the first one on, so that a
    // resize the user makes before that pass (it waits for the layout to
    // settle) still marks the project changed. GUI thread.
    void vTakeWindowSizeAsStored() { oAnnouncedWindowSize = oWindowSize(); }
    // True where slScaleData is the base's for every point: the thread then
    // hands its points over already scaled to the screen of its pass's
    // start, and the first scaling of that copy with the same screen is
    // the thread's (the same pixels, off this thread).
    virtual bool bScalesPointsOnThread() const { return false; }
    // A loop's picture handed over by the thread waits until the next run
    // has started (or briefly, when none starts), so that it is drawn while
    // the cards acquire the next one; this draws it now. Anything that
    // touches the screen or the copies draws a waiting picture first, so
    // every acquisition is drawn, in order. Nothing when none waits.
    void vShowPendingPicture();
    bool bHasPendingPicture() const { return poPendingPicture != nullptr; }

public:
    virtual void updateScrollBars();
    virtual void startUpdate(DISP_SETTING_TYPE eType);
    // Keeps a zoom from going further in than the data resolve; true when
    // it adjusted the area (which it then announces and shows).
    virtual bool limitZoom(QVX_DisplaySettings* poArea);
    // Passes the current x range to the calculation data; nothing here.
    virtual void areaChanged();

protected Q_SLOTS:
    virtual void slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw = nullptr);
    virtual void slSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurA, QPointF* poCurA_raw, QString rsUnit,
                             QPointF* poCurA_custom, QString rsTimeUnit);
    virtual void slTimeoutResize();
    virtual void slActiveCursorFromScreen();
    virtual void slCommandFromScreen(SCREEN_CTXMENU_COMMAND eCmd, bool bValue);
    virtual void slCommandFromScreen(SCREEN_CTXMENU_COMMAND eCmd);

public:
    // Index of the copy that belongs to the current zoom entry, -1 when
    // none does (always -1 in loop and history mode).
    virtual int findDataCopy();
    // The file channels a pass reads: here every analog channel of the
    // request; the families with other channels or a filter override it.
    virtual void collectFileChannels(std::vector<QVX_FileChannel*>* pvpoChannels);

    // --- operations ---
    void runUpdate(DISP_SETTING_TYPE eType);
    // New acquisition data: a running pass is aborted (bAbortIfBusy) or
    // followed by one more pass.
    void dataReady(bool bAbortIfBusy);
    // After new screen data: pending cursor positions are placed (kept
    // pending while a pass runs) and, in cursor mode, recomputed.
    void placePendingCursors();
    // Hands a scaled copy to the screen: a history display starts its
    // picture anew where asked, and the pending cursors are placed.
    void vShowScaledCopy(std::vector<QVX_DisplayData>& voCopy);
    // A record's timestamps and comments at their screen column, fnX
    // turning a grid column into a screen column.
    static void vPlaceMarksX(QVX_DisplayData& oData, const std::function<int32_t(int32_t)>& fnX);
    void abortUpdate(bool bUndoZoom);
    void setBusy(bool bBusy);
    void setDispSettingType(DISP_SETTING_TYPE eType);
    void setStreamMode(bool bOn);
    void setTrigPosInterpolation(bool bOn);
    void addChannel(QVX_Channel* poChannel);
    void clearAreaCaches();
    // Gives copy lCopy to zoom entry lZoomIndex; any earlier copy of that
    // entry loses it, so an entry has at most one copy.
    void markCopyZoomIndex(int lCopy, int lZoomIndex);
    void resetZoomHistory();
    QVX_DisplaySettings* getCurrentZoomEntry();
    // A copy of the current zoom entry taken under the zoom lock (which the
    // caller does not hold).
    QVX_DisplaySettings oZoomEntryCopy();
    // The current zoom entry and the view switches into a setup record of
    // the analog or the spread display, whose records share those fields.
    template <typename Record>
    void vStoreViewSwitches(Record& o);
    // The current zoom area into a setup record (nothing without one).
    template <typename Record>
    void vStoreZoomArea(Record& o);
    void redrawScreen();
    // --- navigation: scroll bars, modes, cursors, jumps, switches ---
    // A scroll-bar position of the Y bar (minimum, maximum and page step
    // as the bar has them).
    void setScrollPosY(int lValue, int lMinimum, int lMaximum, int lPageStep);
    // Shows the x range the preview's marker is dragged to; no zoom entry,
    // no pass.
    void showPreviewAreaX(double dXMin, double dXMax);
    // 0 off, 1 x and y, 2 x only, 3 y only.
    void setZoomRectMode(int lMode);
    void setZoomScaleMode(bool bOn);
    void setCursorMode(bool bOn);
    void hideCursor(bool bHide);
    void setActiveCursor(DISPLAY_CURSOR eCursor);
    void toggleActiveCursor();
    // Invalid when no cursor is active.
    QColor getActiveCursorColor() const;
    void jumpToIntervalX(double dXMin, double dXMax);
    // The modal "jump to sample" dialog (parent: the frame): the chosen
    // channel's sample becomes the centre of the view.
    void showJumpToSampleDialog();
    // Keeps the view's offset from the segment start; lSegment counts from 0.
    void jumpToSegment(QVX_FileChannel* poChannel, int lSegment);
    // The flags with the low 16 bits (the acquisition-mode code) mapped to
    // the plain modes while timestamps are ignored.
    uint32_t normaliseModeCode(uint32_t dwFlags) const;
    void setShowGrid(bool bOn);
    void setShowTrigLine(bool bOn);
    void setShowTrigLevels(bool bOn);
    void setShowTimestamp(bool bOn);
    void setShowSegmentBorders(bool bOn);
    void setShowZoomBookmarks(bool bOn);
    void setShowComments(bool bOn);
    void setHistoryMode(bool bOn);
    void setYScaleHidden(bool bOn);
    void setPopupChannelNames(bool bOn);
    void setSamplesAsPoints(bool bOn);
    void setSpreadAxisY(bool bOn);
    void setIgnoreTimestamps(bool bOn);

    // A continuous loop acquisition runs (the settings' loop flag).
    bool bLoopRunning() const;
    // The user chose not to show the data of a fast FIFO run.
    bool bFifoOnlineDisplayOff() const;

Q_SIGNALS:
    void sigShowZoomUndoButton(bool bShow);
    void sigShowZoomRedoButton(bool bShow);
    void sigSetBusy(bool bBusy);
    void sigSetCursorPosition(int lDisplayId, DISPLAY_CURSOR eCursor, QPointF* poPos);
    void sigScreenResized();
    void sigCutOffChanged();
    // Scroll-bar ranges over 2e8 units from -1e8: minimum, maximum, page
    // step, single step, value.
    void sigSetScrollBarX(int lMin, int lMax, int lPageStep, int lSingleStep, int lValue);
    void sigSetScrollBarY(int lMin, int lMax, int lPageStep, int lSingleStep, int lValue);
    void sigSetDisplaySettings(int lDisplayId, QVX_DisplaySettings* poArea);
    void sigHideScrollBars(bool bHideX, bool bHideY);
    void sigGetPreviewData();
    void sigSetPreviewCursor(int lDisplayId, bool bShow);
    void sigErrorOccurred(uint dwCode);
    void sigUpdateToolBar();
    void sigUpdateChannelTools();
    void sigActiveCursorChanged(DISPLAY_CURSOR eCursor);
    void sigDisplayUpdateDone();
    void sigNotifySettingsChanged();

public Q_SLOTS:
    void slUpdateData();
    // Redo and undo of the zoom history.
    void slZoomRectIn();
    void slZoomRectOut();
    void slZoomCursor();
    void slZoomFullArea();
    void slZoomBestFit();
    void slZoomBestFitX();
    void slZoomBestFitY();
    void slZoomIn2x();
    void slZoomOut2x();
    // Span (microseconds) and update interval of the stream pass.
    void slSetStreamModeSettings(uint dwSpan_us, uint dwUpdateInterval);
    // Axis scale steps: double (up) or halve (down) the range around its
    // centre in the current entry; no new entry, no pass.
    void slSetXAxeScaleDimUp();
    void slSetXAxeScaleDimDown();
    void slSetYAxeScaleDimUp();
    void slSetYAxeScaleDimDown();
    void slSetZoomMode(bool bOn);
    void slSetZoomModeX(bool bOn);
    void slSetZoomModeY(bool bOn);
    void slSetToScaleXAxeMode();
    void slSetToScaleYAxeMode();
    void slSetCursorMode();
    void slSetActiveCursorFromScreen(DISPLAY_CURSOR eCursor);
    void slJumpToTrigger();
    // Segment navigation over the channel's segments; null does nothing.
    void slJumpFirstSegment(QVX_FileChannel* poChannel);
    void slJumpPreviousSegment(QVX_FileChannel* poChannel);
    void slJumpNextSegment(QVX_FileChannel* poChannel);
    void slJumpLastSegment(QVX_FileChannel* poChannel);
    // Asks for the segment number (a modal input box on the screen).
    void slJumpSegment(QVX_FileChannel* poChannel);
    void slZoomFullSegmentX(QVX_FileChannel* poChannel);
    void slJumpSegmentTrigger(QVX_FileChannel* poChannel);

protected Q_SLOTS:
    // An area from the screen (zoom rectangle, axis dialog, bookmark) or a
    // zoom slot: a new zoom entry and a pass.
    void slSetDisplaySettings(QVX_DisplaySettings oSettings);

private Q_SLOTS:
    void slTimeoutScroll();
    void slScreenResized(int lScreenStartPosX, int lScreenStartPosY, int lScreenWidth, int lScreenHeight);
    void slDisplaySettingsFromThread(const QVX_DisplaySettings& oThreadArea, DISP_SETTING_TYPE eDispSettingsType);
    // The thread's records; the list stays the thread's, copies are kept.
    // A null list (a published stream picture) is taken from the thread.
    void slSetData(int lNrOfChannels, std::vector<QVX_DisplayData*>* pvpoData);
    // As slSetData for records whose points the thread scaled with oScaled
    // (invalid: not scaled).
    void vSetData(int lNrOfChannels, std::vector<QVX_DisplayData*>* pvpoData, const QVX_PointScale& oScaled);
    void slThreadSuspends();
    void slChannelCommentChanged(QVX_FileChannel* poFileChannel, qlonglong llSamplePos, QString rsText);
    void slChannelCommentMoved(QVX_FileChannel* poFileChannel, qlonglong llSamplePosOld,
                               qlonglong llSamplePosNew, QString rsText);

protected:
    // The connections of the table every concrete constructor makes, for
    // the screen and thread it stored (either may be null).
    void connectScreenAndThread();
    // The screen's context-menu commands to slCommandFromScreen, for the
    // families whose menu has commands of their own.
    void connectScreenMenu();
    // The screen's axis-scale gestures (wheel steps on an axis, the
    // axis-scale modes) to the axis slots: x always, y with bYAxis.
    void connectScreenScaling(bool bYAxis);
    // Draws a waiting loop picture, then clears the screen.
    void vClearScreen();
    // Copies the first lCount records into voTarget (emptied first); false
    // and voTarget empty when memory runs out.
    static bool bCopyRecords(const std::vector<QVX_DisplayData*>& vpoSource, int lCount,
                             std::vector<QVX_DisplayData>& voTarget);
    // bTake: the records are this control's own (a pass's hand-over copy),
    // so their points are taken, not copied.
    void vStoreStreamCopy(const std::vector<QVX_DisplayData*>& vpoData, int lNrOfChannels, bool bTake = false);
    // Zoom slots: an area from the current entry through slSetDisplaySettings.
    void vZoomBy(bool bX, bool bY, double dFactor, bool bIn);
    void vRoundY(QVX_DisplaySettings& oArea) const;
    // Full area (1) or best fit (2), from the cache when it holds data.
    void vZoomArea(DISP_SETTING_TYPE eType);
    void vResendCursors();
    void vUndoRedo(bool bUndo);
    void vScrollBy(int lDx, int lDy);
    // Under oMutexZoom: a stale scroll area starts from the current entry.
    void vRefreshStaleScrollArea();
    // A scroll-bar step's area at once: announced where the display
    // announces its scroll area, given to the thread and shown, and
    // committed into the zoom history after the last step.
    void vShowScrollArea(const QVX_DisplaySettings& oArea);
    void vRoundYKeepSpan(QVX_DisplaySettings& oArea) const;
    void vScaleStep(bool bX, double dFactor);
    void vSetSwitch(bool& rbMember, bool b, void (QVX_BaseDisplayScreen::*pfnScreen)(bool), bool bAnnounce);
    void vUnknownCommand();
    // What the segment operations read of a channel and the current view.
    struct SegmentView
    {
        uint32_t dwFlags = 0;  // normalised flags
        uint32_t dwCode = 0;   // their mode code
        int n = 0;             // segment count
        bool bSegments = false;
        bool bWithGated = false;  // also code 1024
        double x0 = 0;
        double x1 = 0;
        // Positions closer than this are the same position: a quarter of
        // the channel's sample period, so that a view start a rounding
        // error off a segment start still counts as that start.
        double dTol = 0;
    };
    SegmentView oSegmentView(QVX_FileChannel* poChannel);
    static double dSegStart(QVX_FileChannel* poChannel, const SegmentView& o, int i);
    static double dSegEnd(QVX_FileChannel* poChannel, const SegmentView& o, int i);
    // Index of the segment the view shows (the first whose start lies in
    // it); bFull: the rule of the full-segment zoom.
    int lVisibleSegment(QVX_FileChannel* poChannel, const SegmentView& o, bool bFull) const;
    // The view's offset x0 - dStart, 0 when the view starts at dStart
    // within the tolerance (the jump then lands on the start itself).
    static double dOffsetFrom(const SegmentView& o, double dStart);

public:
    int32_t lDisplayId;
    int32_t lJobId = -1;
    int32_t lScreenWidth = 0;
    int32_t lScreenHeight = 0;
    // The size of the display's window the last resize pass announced as a
    // settings change (0 x 0 while maximised); for a new display empty until
    // the screen's first layout, which changes nothing the user set; for a
    // restored one the size its setup gave it.
    QSize oAnnouncedWindowSize;
    int32_t lScreenStartPosX = 0;
    int32_t lScreenStartPosY = 0;
    int32_t lZoomRectMode = 0;
    int32_t lSavedZoomRectMode = -1;
    int32_t lMinPixelsPerSample = 10;
    int32_t lMinAvgStepY = 10;
    bool bShowGrid = true;
    bool bCursorMode = false;
    bool bYScaleHidden = false;
    bool bPopupChannelNames = false;
    bool bZoomScaleMode = false;
    bool bScaleXAxisMode = false;
    bool bScaleYAxisMode = false;
    bool bBusy = false;
    bool bScrollBarsDirty = false;
    bool bChannelsQueued = false;
    bool bShowTrigLine = true;
    bool bShowTrigLevels = false;
    bool bShowTimestamps = false;
    bool bShowSegmentBorders = true;
    bool bShowZoomBookmarks = true;
    bool bShowComments = true;
    bool bHistoryMode = false;
    bool bSamplesAsPoints = false;
    bool bStreamMode = false;
    bool bPendingArea = false;
    bool bDataCopiesEmpty = true;
    bool bRestartRequested = false;
    bool bHistoryRedraw = false;
    bool bDataReadyPending = false;
    bool bUserNavigated = false;
    bool bSpreadAxisY = false;
    bool bIgnoreTimestamps = false;
    bool bTrigPosInterpolation = false;
    // Availability flags: which tools this display offers.
    bool bAvailGrid = true;
    bool bAvailTrigLine = true;
    bool bAvailCursor = true;
    bool bAvailTrigLevels = true;
    bool bAvailTimestamps = true;
    bool bAvailZoomBookmarks = true;
    bool bAvailHistory = true;
    bool bAvailSpreadY = true;
    bool bAvailHideYScale = true;
    bool bAvailPopupNames = true;
    bool bAvailZoomRect = true;
    bool bAvailZoomRectX = true;
    bool bAvailZoomRectY = true;
    bool bAvailZoomScale = true;
    bool bAvailDrawModes = true;
    bool bAvailStepDrawModes = false;
    bool bAvailZoomCursor = true;
    bool bAvailFullArea = true;
    bool bAvailBestFit = true;
    bool bAvailBestFitX = true;
    bool bAvailBestFitY = true;
    bool bAvailZoomIn2x = true;
    bool bAvailZoomOut2x = true;
    bool bAvailZoomInX = true;
    bool bAvailZoomOutX = true;
    bool bAvailZoomInY = true;
    bool bAvailZoomOutY = true;
    bool bAvailJumpToTrigger = true;
    bool bAvailSyncDisplays = true;
    bool bAvailUndoZoom = true;
    bool bAvailRedoZoom = true;
    bool bAvailComments = true;
    bool bAvailTrigPosInterpolation = false;
    bool bAvailSegmentBorders = true;
    bool bZoomPending = false;
    bool bSynchronised = false;
    bool bSyncLeader = false;
    bool bAnnounceScrollArea = false;
    bool bHideScrollBarX = true;
    bool bHideScrollBarY = true;
    bool bRescalePending = false;
    // Zoom history ring: current, newest (redo limit), oldest (undo limit).
    int32_t lZoomCur = 0;
    int32_t lZoomNewest = 0;
    int32_t lZoomOldest = 0;
    DISP_SETTING_TYPE eDispSettingType = DISP_SETTING_STREAM_END;
    int32_t lGridHeight;
    int32_t lGridWidth;
    // Data copy ring: copy shown, copy being filled, copy to fill next.
    int32_t lCurCopy = 0;
    int32_t lWriteCopy = 0;
    int32_t lNextCopy = 0;
    int eActiveCursor = -1;
    QTimer* poTimerResize = nullptr;
    QTimer* poTimerScroll = nullptr;
    DisplayCursorState oCursorA;
    DisplayCursorState oCursorB;
    QMutex oMutexZoom;
    QMutex oMutexQueue;
    QMutex oMutexCopies;
    // Guarded: a job control deleted before the display is not touched.
    QPointer<QVX_JobControl> poJobControl;
    QVX_Settings* poSettings;
    QVX_DataRequestSettings* poDataRequest;
    QVX_CalculationData* poCalcData;
    QVX_BaseDisplayThread* poThread = nullptr;
    QVX_BaseDisplayScreen* poScreen = nullptr;
    QVX_DisplaySettings oPendingArea;
    QVX_DisplaySettings oScrollArea;
    std::vector<int32_t> vlCopyZoomIndex;
    // The copy just stored from a hand-over the thread scaled, and the
    // scale it used; the next slScaleData takes it (once) instead of
    // scaling those points again. -1: none.
    int32_t lThreadScaledCopy = -1;
    QVX_PointScale oThreadScale;
    // The loop picture that waits for vShowPendingPicture, its record
    // count, and the time limit of its wait.
    std::unique_ptr<QVX_DisplayRecordCopy> poPendingPicture;
    int32_t lPendingPictureCount = 0;
    QTimer* poTimerPicture = nullptr;
    std::vector<QVX_DisplaySettings> voZoomHistory;
    std::vector<QVX_Channel*> vpoQueuedChannels;
    std::vector<std::vector<QVX_DisplayData>> vvoDataCopies;
    QMap<QString, bool> oToolStates;
    QMap<DISP_SETTING_TYPE, std::vector<QVX_DisplayData>> moAreaData;
    QMap<DISP_SETTING_TYPE, QVX_DisplaySettings> moThreadAreas;
};

template <typename Record>
void QVX_BaseDisplayControl::vStoreZoomArea(Record& o)
{
    if (const QVX_DisplaySettings* a = getCurrentZoomEntry()) {
        o.dZoomMinX = a->dXMin;
        o.dZoomMaxX = a->dXMax;
        o.lZoomNumXTicks = a->lXDiv;
        o.dZoomMinY = a->dYMin;
        o.dZoomMaxY = a->dYMax;
        o.lZoomNumYTicks = a->lYDiv;
    }
}

template <typename Record>
void QVX_BaseDisplayControl::vStoreViewSwitches(Record& o)
{
    vStoreZoomArea(o);
    o.bShowGrid = bShowGrid;
    o.bShowTrigLine = bShowTrigLine;
    o.bShowTrigLevels = bShowTrigLevels;
    o.bShowTimestamp = bShowTimestamps;
    o.bShowSegmentBorders = bShowSegmentBorders;
    o.bCursorMode = bCursorMode;
    o.bHistoryMode = bHistoryMode;
    o.bZoomScaleMode = bZoomScaleMode;
    o.bSpreadYAxis = bSpreadAxisY;
    o.bIgnoreTimestamps = bIgnoreTimestamps;
    o.bShowZoomBookmarks = bShowZoomBookmarks;
    o.bShowComments = bShowComments;
}
