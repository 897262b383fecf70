// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QCursor>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QDateTime>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "settings/qvx_displaycolorpalettes.h"
#include "displays/qvx_displayenums.h"
#include "displays/qvx_displaysettings.h"
#include "displays/screen/overlaypaintcache.h"
#include "settings/qvx_unitvalue.h"

class QAction;
class QActionGroup;
class QFontMetrics;
class QMenu;
class QPainter;
class QRubberBand;
class QTimer;
class QVX_FadeTextPopup;
class ChannelUnitScaling;
class QVX_Action;
class QVX_Channel;
class QVX_DataRequestSettings;
class QVX_DevAIChannel;
class QVX_DisplayData;
class QVX_FileAIChannel;
class QVX_FileChannel;
class QVX_Settings;

// The plot widget of every display. It paints the point records its
// controller hands it on a cached background (grid, axes, tick texts, one Y
// scale per custom unit), renders the display for output, and sends every
// navigation wish to the controller as a signal: it never changes the
// visible area by itself. Abstract: a display family supplies
// ensureDefaultUnitScaling, getDrawChannels and hasSampleDrawModes. The order of
// the virtual operations below is relied on by the derived screens. GUI
// thread only.
class QVX_BaseDisplayScreen : public QWidget
{
    Q_OBJECT

public:
    // lRefHeight × lRefWidth is the pixel grid the display thread computes
    // its reference points on (2000 × 4000 for the analog displays).
    // poRequest lists the channels shown; not owned, may be null.
    QVX_BaseDisplayScreen(int lRefHeight, int lRefWidth, QVX_DataRequestSettings* poRequest,
                          QWidget* poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());
    ~QVX_BaseDisplayScreen() override;

    // --- virtual operations, in the order the derived screens rely on ---
    virtual void updateContextMenu();
    // Recomputes both cursors' pixels from their values; re-emits sigSetCursor.
    virtual void updateCursorPositions();
    virtual void renderBackground();
    // The whole display as a picture of lWidth × lHeight pixels; dwFlags
    // bits: 0x01 comments, 0x02 cursor lines, 0x04 cursor legend, 0x08 grid,
    // 0x10 channel legend, 0x20 output mode (white, black ink), 0x40 trigger
    // levels, 0x80 scale legend. Leaves the widget's own state unchanged.
    virtual QPixmap renderOutput(int lWidth, int lHeight, uint dwFlags);
    // The picture renderOutput gives at lWidth × lHeight, laid out at that
    // size (plot, texts, legends and what fits beside them) but drawn
    // straight into a picture of oPixels, for a view of the print at a
    // smaller zoom: lines come out at least one pixel wide, as a PDF viewer
    // shows them. Null in history mode, whose picture is the screen's own
    // data picture made to the size (the caller then takes renderOutput's).
    QPixmap renderOutputScaled(int lWidth, int lHeight, const QSize& oPixels, uint dwFlags);
    // Ignored when equal to the current area.
    virtual void setVisibleArea(const QVX_DisplaySettings& oArea);
    // The controller's records, not owned; they must live until the next
    // call. Rebuilds the data picture.
    virtual void setDisplayData(std::vector<QVX_DisplayData>* pvoData);
    // Keeps the channels to draw as they are now until the release, for a
    // picture drawn later than its data arrived: a screen that honours the
    // hold (the analog one) draws those channels whatever their data's
    // state has become since (a loop's next run marks it not valid at its
    // start). The channels are the controller's and outlive the hold.
    void vHoldDrawChannels();
    void vReleaseDrawChannels();
    virtual void setCursorValueX(DISPLAY_CURSOR eCursor, double dX);
    virtual void setCursorValueY(DISPLAY_CURSOR eCursor, double dY);
    virtual void setCursorValue(DISPLAY_CURSOR eCursor, double dX, double dY);
    // Moves the cursor one pixel at a time (lDirection 0 left, 1 right, 2
    // up, 3 down) until its value position changes, at most 1024 steps;
    // switches cursor mode on first.
    virtual void stepCursor(DISPLAY_CURSOR eCursor, int lDirection);
    virtual void moveCursor(DISPLAY_CURSOR eCursor, const QPoint& oPixel);
    // bPrefixed: texts with an automatically prefixed unit, three decimals;
    // otherwise x in seconds and y in volts (custom units as they are) at
    // full precision, the numbers formulas compute with.
    virtual void getCursorTexts(DISPLAY_CURSOR eCursor, QString& sX, QString& sY, bool bPrefixed);
    // Axis font size in points; the plot height follows.
    virtual void setAxisFontSize(int lPoints);
    // Width in pixels of the Y-scale strip at the plot's left edge, which
    // takes the Y-axis clicks (at least 0). Lays the plot out again (its
    // width follows the widget and the extra Y-scale bands) and refreshes.
    // Both setters refresh once control is back in the event loop (or at
    // the next refresh, whichever comes first), so that settings changed
    // together, such as a print's look set and restored around
    // renderOutput, cost one redraw of the screen.
    virtual void setYScaleWidth(int lWidth);
    virtual void setMenuActionVisible(SCREEN_CTXMENU_COMMAND eCmd, bool bVisible);
    // x value (display unit) to a pixel column, truncating toward zero.
    virtual int valueToPixelX(double dX) const;
    virtual double pixelToValueX(int lPx) const;

public Q_SLOTS:
    // Locks a cursor to the channel lChId; lDisplayId is not used.
    virtual void slLockCursor(int lDisplayId, int lChId, DISPLAY_CURSOR eCursor);
    virtual void slUnlockCursor(int lDisplayId, int lChId, DISPLAY_CURSOR eCursor);
    void slSetCursorTrackMode(bool bState);
    void slSetStreamSamplerate(qulonglong qwSamplerate);
    void slChannelSelected(QVX_Channel* poCh);

protected:
    virtual void setupScales();
    // The unit scalings the axes are drawn from, as bytes: a result's
    // scaling can turn real (a frequency axis after its first pass) while
    // the visible area stays the same, and its labels must follow.
    QByteArray abyScalingStamp() const;
    // Appends poScaling to vpoList unless an equal scaling is there.
    static void vAddScalingOnce(QVector<ChannelUnitScaling*>& vpoList, ChannelUnitScaling* poScaling);
    // The step of a y scale layout after the scalings are collected: the
    // screen's default scalings added, the plot put back to start at
    // column 1 over the whole width (unless the geometry is frozen).
    // Returns the plot's width before, for vPlaceYScaleBands.
    int lResetPlotForScales();
    // The end of a y scale layout whose scale count is set: colours for new
    // scales, the selected scale kept among them, the scales' bands taken
    // from the plot's left, and the resize announced where the plot's width
    // is no longer lOldWidth.
    void vPlaceYScaleBands(int lOldWidth);
    virtual void renderData();
    // Makes the data picture a copy of the background.
    void vDataPictureFromBackground();
    virtual void drawYScaleTexts(QPainter* poPainter);
    virtual void drawXAxisLabels(QPainter* poPainter);
    virtual void drawStreamTimeTexts(QPainter* poPainter);
    virtual void drawChannelData(QPainter* poPainter, bool bScreenGroup);
    virtual void drawMinMaxColumns(QVX_DisplayData& oData, QPainter* poPainter, bool bScreenGroup);
    virtual void drawSamplePoints(QVX_DisplayData& oData, QPainter* poPainter, bool bScreenGroup);
    virtual void drawSampleLines(QVX_DisplayData& oData, QPainter* poPainter, bool bScreenGroup,
                                 bool bMarkers);
    virtual void drawSampleSteps(QVX_DisplayData& oData, QPainter* poPainter, bool bScreenGroup,
                                 bool bMarkers);
    // A record's points as the screen draws them: min/max columns for a
    // reduced record, else points, lines or steps by the draw mode; nothing
    // for an empty record.
    void drawRecord(QVX_DisplayData& oData, QPainter* poPainter, bool bScreenGroup);
    // The drawn record of channel lChId; null when the data hold none.
    QVX_DisplayData* poRecordOf(int lChId) const;
    virtual void drawGridAndTicks(QPainter* poPainter);
    // The x ticks drawGridAndTicks draws: absolute major and minor pixels and
    // the major values (x values, which oXLabel turns into label texts).
    virtual void getXTicks(QVector<int32_t>& vlMajor, QVector<int32_t>& vlMinor, QVector<double>& vdValues);
    virtual void drawZeroLine(QPainter* poPainter);
    virtual void drawTrigLine(QPainter* poPainter);
    virtual void drawCursors(QPainter* poPainter);
    virtual void drawTimestamps(QPainter* poPainter);
    virtual void drawSegmentBorders(QPainter* poPainter);
    virtual void drawTrigLevels(QPainter* poPainter);
    virtual void drawTrigLevelHandle(QPainter* poPainter);
    virtual void drawExtraOverlay(QPainter* poPainter);
    virtual void drawZoomBookmarks(QPainter* poPainter);
    virtual void drawComments(QPainter* poPainter, bool bScreenGroup);
    virtual void drawCommentPlacement(QPainter* poPainter);
    virtual void drawMarkerPlacement(QPainter* poPainter);
    virtual void drawProcessingInfo(QPainter* poPainter);
    // Moves a text box laid out at its anchor next to it, inside the plot
    // where it fits; returns the border rectangle around the moved box.
    virtual QRect placeTextBox(QRect& oTextBox);
    // The leader line from an anchor to a border and the two dots at its
    // ends.
    virtual void drawCommentLeader(QPainter* poPainter, const QPoint& oAnchor, const QRect& oBorder,
                                   const QColor& oColor);
    // Called by the Y scale layout after the shown channels' scalings are
    // collected; a derived screen may add its own to the lists.
    virtual void ensureDefaultUnitScaling() = 0;
    // The channels to draw, in drawing order (the last drawn in front).
    virtual void getDrawChannels(QVector<QVX_Channel*>& vpoChannels) = 0;
    // The analog form of getDrawChannels that the analog and spread screens share.
    void vCollectAnalogDrawChannels(bool bFifo, QVector<QVX_Channel*>& vpoChannels) const;
    // The entries the analog and spread screens add to the framework's
    // menus: the step draw modes and the stream-mode span; and their
    // reduced menu of a FIFO run (window arrangement and the panel
    // switches), returned as a child of this screen.
    QMenu* poAddTimeSignalMenus();
    // The file channels of the request that the spectrum and histogram
    // screens draw: those with valid data, and with bExpectedToo those whose
    // data a running pass is still to bring.
    void vCollectFileDrawChannels(bool bExpectedToo, QVector<QVX_Channel*>& vpoChannels) const;
    // A scaling that converts 1:1 in both axes (both conversions on) under
    // the unit names given: the default of a screen whose channels may name
    // no unit. The caller owns it.
    static ChannelUnitScaling* poNewIdentityScaling(const QString& sUnit, const QString& sTimeUnit);
    // Shows the area from -1 to 1 in both axes with two divisions each.
    void vShowUnitSquare();
    // The zoom-to dialog (form lDialogMode) over one axis of the visible
    // area in poScaling's custom unit: its x unit for DIRECTION_X, its unit
    // otherwise. The area with the range entered, not rounded, in roNew;
    // false when the dialog was cancelled or the range is the same.
    bool bAskAxisRange(DIRECTION eDir, int lDialogMode, const ChannelUnitScaling* poScaling,
                       QVX_DisplaySettings& roNew);
    // The card inputs whose trigger levels the analog and spread screens
    // draw, each once: the request's device channels, then its shown
    // channels, that take part in their card's trigger under poSettings
    // (may be null: none) and are not in m_amoTrigLevelRows[0] yet. fnDraw
    // gets the input and its levels 0 and 1, raised by the Y offset of a
    // shown channel's points.
    void vForEachTriggerInput(const QVX_Settings* poSettings,
                              const std::function<void(QVX_DevAIChannel*, double, double)>& fnDraw);
    virtual bool hasSampleDrawModes() = 0;
    virtual void snapCursorToChannel(DISPLAY_CURSOR eCursor);
    // The single value, or the maximum of a min/max point; 0 out of range.
    virtual double getPointValue(int lDataIndex, int lPoint);
    virtual void buildContextMenu();
    virtual void updateArrangeActions();
    virtual void showContextMenu(const QPoint& oGlobalPos);
    // Moves trigger level lLevel (0 or 1) of poChannel to the value under
    // oPoint (widget coordinates); nothing in this class.
    virtual void moveTrigLevel(QPoint oPoint, int lLevel, QVX_Channel* poChannel);
    // The hooks of the comment gestures; a hit kind other than 0 is only
    // possible where comments are drawn.
    virtual bool commentHitTest(const QPoint& oPos, bool bChangePointer);
    virtual void moveDisplayCommentMarker(const QPoint& oPos);
    virtual void moveChannelComment(const QPoint& oPos);
    virtual void moveDisplayComment(const QPoint& oPos);
    virtual void moveChannelCommentBox(const QPoint& oPos);
    virtual void commentDoubleClick(const QPoint& oPos);
    // Screen group of every point from its reference group, for a plot of
    // lWidth × lHeight pixels.
    virtual void scaleToScreen(int lWidth, int lHeight);
    virtual void scaleCommentsToScreen(int lWidth, int lHeight);
    // "x y" text of a value position in the shown channels' units.
    virtual QString getPointText(const QPointF& oValuePos);
    virtual int yScaleIndexAt(int lX) const;
    // Width of the band each extra Y scale takes left of the plot.
    virtual int lYScaleBand() const { return m_lAxisFontSize + 17; }
    virtual bool handleHover(const QPoint& oPos);

public:
    // Nearest plot pixel of a value position.
    virtual QPoint valueToPixel(double dX, double dY) const;
    // lAxis 0: the X-axis band below the plot; 1: the Y-axis zone.
    virtual bool isOnAxis(const QPoint& oPos, int lAxis) const;
    // x values of the rectangle's left and right columns; dStep is the x
    // value of one pixel column.
    virtual void pixelRangeToValuesX(const QRect& oRect, double dStep, double& dLeft,
                                     double& dRight) const;

protected:
    virtual void updateCursorValues(DISPLAY_CURSOR eCursor);
    // The linear area's x and y under a cursor's pixel (from the plot's left
    // edge and top), as the free cursors of the linear screens read them.
    double dCursorPixelValueX(DISPLAY_CURSOR eCursor) const;
    // The first step of moveCursor: the cursor to pixel oPixel and, when A
    // moves in track mode, B along at the kept distance. True in that case.
    bool bPlaceCursorPixel(DISPLAY_CURSOR eCursor, const QPoint& oPixel);
    double dCursorPixelValueY(DISPLAY_CURSOR eCursor) const;
    virtual void defaultCursorUnitValues(DISPLAY_CURSOR eCursor, QVX_UnitValue& oX,
                                         QVX_UnitValue& oY);

protected Q_SLOTS:
    virtual void slCtxMenuShowChannels(bool bState);
    virtual void slCtxMenuShowProgressBar(bool bState);
    virtual void slCtxMenuSetupDisplayColors();
    virtual void slCtxMenuSetupStreamModeSpan();
    virtual void slCtxMenuCommentLineWidth();
    virtual void slCtxMenuDataLineWidth();
    virtual void slCtxMenuCursorLineWidth();
    virtual void slCtxMenuGridLineWidth();
    virtual void slCtxMenuAxisFontSize();
    virtual void slCtxMenuDimBackgroundChannels();
    virtual void slAxisClicked(DIRECTION eDir, int lScaleIdx = 0, QPoint oMouseGlobalPos = QPoint());
    void slCtxMenuRelayToControl(bool bEnable);
    void slCtxMenuRelayToControl(QAction* poAction);
    void slCtxMenuRelayToControl();
    void slAddDisplayPositionZoomBookmark();
    void slRemoveDisplayPositionZoomBookmark();
    void slJumpToZoomBookmark(QAction* poAction);
    void slAddComment();
    void slSetupComments();

public:
    // --- state setters of the controller and the frame ---
    void setZoomRectMode(int lMode);
    void setScaleXMode(bool bOn);
    void setScaleYMode(bool bOn);
    void setShowCursors(bool bOn);
    // Cursor values in their default units, replaced by the locked
    // channel's custom units where its scaling converts.
    void getCursorValues(DISPLAY_CURSOR eCursor, QVX_UnitValue& oX, QVX_UnitValue& oY);
    // B − A in x and y; a text stays unchanged when the two units differ.
    // Not prefixed: x in seconds (a frequency axis in Hz), y in volts, at
    // full precision.
    void getCursorDeltaTexts(QString& sX, QString& sY, bool bPrefixed);
    // The difference line of a picture's cursor legend: "Cursor B-A ", the
    // x and the y difference (here in microseconds and millivolts).
    virtual QString sCursorDiffLegend();
    // Value and raw position of a cursor (read access for the controller
    // and tests).
    QPointF oGetCursorValuePos(DISPLAY_CURSOR eCursor) const { return m_astCursor[eCursor & 1].oValuePos; }
    // Both cursors' value positions into a setup record's cursor fields.
    template <typename Record>
    void vStoreCursorPositions(Record& o) const
    {
        const QPointF oA = oGetCursorValuePos(CURSOR_A);
        const QPointF oB = oGetCursorValuePos(CURSOR_B);
        o.dCursorAPosX = oA.x();
        o.dCursorAPosY = oA.y();
        o.dCursorBPosX = oB.x();
        o.dCursorBPosY = oB.y();
    }
    QPointF oGetCursorRawPos(DISPLAY_CURSOR eCursor) const { return m_astCursor[eCursor & 1].oRawPos; }
    QPoint oGetCursorPixel(DISPLAY_CURSOR eCursor) const
    {
        return QPoint(m_astCursor[eCursor & 1].lPixelX, m_astCursor[eCursor & 1].lPixelY);
    }
    bool bIsCursorLocked(DISPLAY_CURSOR eCursor) const { return m_astCursor[eCursor & 1].bLocked; }
    // 0 line, 1 points, 2 points + line, 3 step, 4 points + step.
    void setDrawMode(int lMode);
    void setPointsDrawMode(bool bPoints);
    void setShowGrid(bool bOn);
    void setShowTrigLine(bool bOn);
    void setShowTrigLevels(bool bOn);
    void setHistoryMode(bool bOn);
    void setShowTimestamps(bool bOn);
    void setShowSegmentBorders(bool bOn);
    void setShowZoomBookmarks(bool bOn);
    void setShowComments(bool bOn);
    void setYScaleHidden(bool bOn);
    void setPopupChannelNames(bool bOn);
    void setProcessing(bool bOn);
    // Channels stacked one above the other (spread Y axis).
    void setSpreadYAxis(bool bOn) { m_bSpreadYAxis = bOn; }
    // The id of the display frame this screen belongs to; comment drags
    // carry it so that a comment never leaves its display.
    void setOwnDisplayId(int lId) { m_lOwnDisplayId = lId; }
    // The cursor the keyboard moves; -1 none.
    void setActiveCursor(int eCursor) { m_lActiveCursor = eCursor; }
    int lGetActiveCursor() const { return m_lActiveCursor; }
    // Colour of a cursor in the current palette.
    QColor oGetCursorColor(DISPLAY_CURSOR eCursor) const { return getCursorColor(eCursor, m_lPaletteIndex); }
    // Set at the end of a drop onto the screen, cleared at the mouse
    // release: a scroll commit does not wait for a button held by a drop.
    void setDropped(bool bDropped) { m_bDropped = bDropped; }
    bool bWasDropped() const { return m_bDropped; }
    // The next data picture starts on the background (drops the history).
    void setForceRedraw() { m_bPictureStale = true; }
    // Both cursors snap onto their channels again at the next cursor update.
    void setCursorSnapPending();
    void setTemporaryZoom(bool bOn);
    void setTemporaryZoomKey(int lKey) { m_lTempZoomKey = lKey; }
    // A stored history picture; a null picture is ignored.
    void setBackgroundPicture(const QPixmap& oPicture);
    void setPaletteCount(int n);
    void savePicture();
    void restorePicture();
    // The clock start (date and time of the first sample) of the selected
    // channel's file data; an invalid value leaves the X texts as offsets.
    // Set by the owner until file channels carry their start time.
    void setXStartDateTime(const QDateTime& oStart) { m_oXStartDateTime = oStart; }
    // Sets the stream update counter (data updates since the stream began).
    void setStreamUpdateCounter(double dCount) { m_dStreamUpdateCounter = dCount; }
    void setStreamUpdateInterval(uint32_t dwInterval) { m_dwStreamUpdateInterval = dwInterval; }
    // Elapsed stream time (µs) the stream time texts add to the X ticks.
    double dGetStreamTimeOffset() const;

    // --- layers ---
    void refresh();
    // A refresh once control is back in the event loop; one for any
    // number of requests before it.
    void refreshSoon();
    // The refresh refreshSoon() asked for, now (nothing when none is due).
    void flushPendingRefresh()
    {
        if (m_bRefreshPending)
            refresh();
    }
    void clearScreen();
    void applyColorPalette(int lPalette, bool bEmitBackground);
    void setColorPalettes(const QVX_DisplayColorPalettes& oPalettes);
    void nextColorPalette();
    void selectColorPalette(int lPalette, bool bRedraw);
    const QVX_DisplayColorPalettes& oGetColorPalettes() const { return m_oPalettes; }
    int lGetColorPaletteIndex() const { return m_lPaletteIndex; }
    void setBackgroundColor(int p, const QColor& c) { vSetListColor(m_oPalettes.loBackground, p, c); }
    QColor getBackgroundColor(int p) const { return oListColor(m_oPalettes.loBackground, p); }
    void setGridColor(int p, const QColor& c) { vSetListColor(m_oPalettes.loGrid, p, c); }
    QColor getGridColor(int p) const { return oListColor(m_oPalettes.loGrid, p); }
    void setSmallGridColor(int p, const QColor& c) { vSetListColor(m_oPalettes.loSmallGrid, p, c); }
    QColor getSmallGridColor(int p) const { return oListColor(m_oPalettes.loSmallGrid, p); }
    void setTrigLineColor(int p, const QColor& c) { vSetListColor(m_oPalettes.loTriggerLine, p, c); }
    QColor getTrigLineColor(int p) const { return oListColor(m_oPalettes.loTriggerLine, p); }
    void setZeroLineColor(int p, const QColor& c) { vSetListColor(m_oPalettes.loZeroLine, p, c); }
    QColor getZeroLineColor(int p) const { return oListColor(m_oPalettes.loZeroLine, p); }
    void setCursorColor(DISPLAY_CURSOR e, int p, const QColor& c);
    QColor getCursorColor(DISPLAY_CURSOR e, int p) const;
    void setXAxisTextColor(int p, const QColor& c) { vSetListColor(m_oPalettes.loXAxisText, p, c); }
    QColor getXAxisTextColor(int p) const { return oListColor(m_oPalettes.loXAxisText, p); }
    void setYAxisTextColor(int p, const QColor& c) { vSetListColor(m_oPalettes.loYAxisText, p, c); }
    QColor getYAxisTextColor(int p) const { return oListColor(m_oPalettes.loYAxisText, p); }
    void setTimestampColor(int p, const QColor& c) { vSetListColor(m_oPalettes.loTimestamp, p, c); }
    QColor getTimestampColor(int p) const { return oListColor(m_oPalettes.loTimestamp, p); }
    void setCommentTextColor(int p, const QColor& c) { vSetListColor(m_oPalettes.loCommentText, p, c); }
    QColor getCommentTextColor(int p) const { return oListColor(m_oPalettes.loCommentText, p); }
    // Pixel widths; bRedraw rebuilds the affected picture.
    void setDataLineWidth(int lWidth, bool bRedraw);
    void setCursorLineWidth(int lWidth, bool bRedraw);
    void setCommentLineWidth(int lWidth, bool bRedraw);
    void setGridLineWidth(int lWidth, bool bRedraw);
    // Points; scales the comment box limits with the size, no redraw.
    void setCommentFontSize(int lPoints);
    int lGetDataLineWidth() const { return m_lDataLineWidth; }
    int lGetCursorLineWidth() const { return m_lCursorLineWidth; }
    int lGetCommentLineWidth() const { return m_lCommentLineWidth; }
    int lGetGridLineWidth() const { return m_lGridLineWidth; }
    int lGetCommentFontSize() const { return m_lCommentFontSize; }
    // Drawing styles of channel and display comments, 0 ... 3 (clamped).
    int lGetChannelCommentStyle() const { return m_lChannelCommentStyle; }
    int lGetDisplayCommentStyle() const { return m_lDisplayCommentStyle; }
    void vSetCommentStyles(int lChannel, int lDisplay)
    {
        m_lChannelCommentStyle = qBound(0, lChannel, 3);
        m_lDisplayCommentStyle = qBound(0, lDisplay, 3);
    }
    // The zoom bookmark menu's torn-off window is shown.
    bool bIsBookmarkMenuTornOff() const;
    void setBookmarkMenuTornOff(bool bShown);
    // The copy of the data picture kept while another display is active.
    const QPixmap& oGetKeptPicture() const { return m_oSavedPicture; }

    // The X text of a tick: clock time of start + the label's time.
    static QString timeAxisText(const QDateTime& oStart, const QVX_UnitValue& oLabel);
    // The straight line through (x1, y1) and (x2, y2) reaches y at this x.
    static double interpolateX(double dX1, double dY1, double dX2, double dY2, double dY);
    // Indexes drawn by the tick-text thinning: lMiddle first, then every
    // lStep-th index outward, strictly between lLow and lHigh.
    static QVector<int> thinnedIndexes(int lMiddle, int lStep, int lLow, int lHigh);
    // The x labels the tick-text thinning keeps: the middle one, then every
    // s-th outward, s the first step at which the texts lsTexts (by label
    // index, in oMetrics) keep kXLabelGap apart; those that start at or
    // left of column 0 left out. Without arguments: the labels' own texts
    // in the screen font at the axis size.
    QVector<int> vlThinnedXLabels(const QStringList& lsTexts, const QFontMetrics& oMetrics) const;
    QVector<int> vlThinnedXLabels() const;
    // Least room between two x tick texts, in pixels.
    static constexpr int kXLabelGap = 15;

    // --- read access for the controller, the frame and tests ---
    int lGetPlotLeft() const { return m_lPlotLeft; }
    int lGetPlotTop() const { return m_lPlotTop; }
    int lGetPlotWidth() const { return m_lPlotWidth; }
    int lGetPlotHeight() const { return m_lPlotHeight; }
    int lGetNumExtraYScales() const { return m_lNumExtraYScales; }
    // Distinct custom unit scalings of the channels drawn last (0: none).
    int lGetNumCustomScalings() const { return m_vpoYScalings.size(); }
    int lGetAxisFontSize() const { return m_lAxisFontSize; }
    int lGetYScaleWidth() const { return m_lYScaleWidth; }
    int lGetZoomRectMode() const { return m_lZoomRectMode; }
    bool bIsScaleXMode() const { return m_bScaleXMode; }
    bool bIsScaleYMode() const { return m_bScaleYMode; }
    bool bIsCursorMode() const { return m_bCursorMode; }
    bool bIsHistoryMode() const { return m_bHistoryMode; }
    bool bIsGridShown() const { return m_bShowGrid; }
    bool bIsBaseScaleShown() const { return m_bBaseScaleShown; }
    bool bIsDataPictureValid() const { return m_bDataPictureValid; }
    int lGetDrawMode() const { return m_lDrawMode; }
    const QVX_DisplaySettings& oGetVisibleArea() const { return m_oArea; }
    const QVector<QVX_UnitValue>& voGetXLabels() const { return m_voXLabels; }
    // The text boxes of the x labels last drawn on the screen (not into an
    // output picture), left to right, each with its label's index.
    const QVector<QPair<int, QRect>>& voGetXLabelBoxes() const { return m_voXLabelBoxes; }
    const QVector<QVector<QVX_UnitValue>>& vvoGetYLabels() const { return m_vvoYLabels; }
    const QVector<QColor>& voGetYScaleColors() const { return m_voYScaleColors; }
    const QPixmap& oGetBackgroundPicture() const { return m_oBackground; }
    const QPixmap& oGetDataPicture() const { return m_oDataPicture; }
    // Number of background renderings since construction.
    int lGetBackgroundRenderCount() const { return m_lBackgroundRenders; }
    // The context-menu entry of a command, null for a command without one.
    QAction* poGetCommandAction(SCREEN_CTXMENU_COMMAND eCmd) const;
    QAction* poGetShowChannelsAction() const;
    QAction* poGetShowProgressBarAction() const;
    QMenu* poGetContextMenu() const { return m_poContextMenu; }
    QMenu* poGetBookmarkMenu() const { return m_poBookmarkMenu; }

    // --- gestures (GUI thread) ---
    // Id of the channel whose curve passes nearest to a global position,
    // closer than lRadius pixels; -1 none.
    int nearestChannelAt(const QPoint& oGlobalPos, int lRadius) const;
    bool bIsRubberBandShown() const;
    QRect oGetRubberBandRect() const;
    bool bIsTemporaryZoom() const { return m_bTemporaryZoom; }
    int lGetHoveredTrigLevel() const { return m_lHoveredTrigLevel; }
    QVX_Channel* poGetHoveredTrigChannel() const { return m_poHoveredTrigChannel; }
    // Rows of the trigger level lines last drawn, keyed by their channel.
    const QMap<QVX_Channel*, int>& moGetTrigLevelRows(int lLevel) const
    {
        return m_amoTrigLevelRows[lLevel == 0 ? 0 : 1];
    }

    // --- zoom bookmarks: named visible areas, in creation order ---
    struct ZoomBookmark
    {
        QString sName;
        QVX_DisplaySettings oArea;
    };
    // Appends a bookmark (names need not be unique) and rebuilds the menu.
    void addZoomBookmark(const QString& sName, const QVX_DisplaySettings& oArea);
    const QVector<ZoomBookmark>& voGetZoomBookmarks() const { return m_voBookmarks; }
    // The bookmarks in their setup-record form: name and area per bookmark,
    // no count.
    QByteArray abyGetZoomBookmarks() const;
    // Adds the bookmarks of a setup-record array. Every string length and
    // area is checked against the bytes left; a damaged array adds none of
    // its bookmarks and returns false.
    bool bAddZoomBookmarks(const QByteArray& abyData);
    // The pixel rectangle a bookmark's area covers on the current plot.
    QRect oBookmarkRect(const QVX_DisplaySettings& oArea) const;
    // A bookmark is drawn when one of its edges lies in the visible range.
    bool bBookmarkVisible(const QVX_DisplaySettings& oArea) const;

    // --- display comments: texts kept by this display, in creation order ---
    struct DisplayComment
    {
        QString sText;
        bool bLockedToX = false;
        bool bPositionMoved = false;
        bool bMarkerMoved = false;
        int32_t lXPixel = 0;
        int32_t lYPixel = 0;
        double dXValue = 0;
        double dYValue = 0;
        double dYFraction = 0;
        double dMarkerXValue = 0;
        double dMarkerYValue = 0;
        QRect oTextRect;
        QRect oMarkerRect;
    };
    void appendDisplayComment(const DisplayComment& o) { m_voDisplayComments.append(o); }

    // --- moved channel comment text boxes, keyed by channel identity and
    // comment position; the values are the box's place in display units ---
    struct CommentBox
    {
        double dXValue = 0;
        double dYValue = 0;
    };
    using CommentBoxMap = QMap<quint64, QMap<qint64, CommentBox>>;
    // The identity a file channel is known by in the box map.
    static quint64 qwChannelIdentity(const QVX_FileChannel* poChannel);
    void insertComment(quint64 qwChannel, qint64 llPosition, double dXValue, double dYValue);
    const CommentBoxMap& moGetCommentBoxes() const { return m_moCommentBoxes; }
    // The moved box of the n-th comment of a channel as plot column and row.
    bool getCommentBoxPixel(const QVX_FileChannel* poChannel, int lComment, int& lX, int& lY) const;
    // The file channels whose comments are drawn and hit: the request's
    // analog file channels, then its digital ones, those carrying comments.
    QVector<QVX_FileChannel*> vpoCommentChannels() const;
    int lGetHitKind() const { return m_lHitKind; }
    int lGetHitIndex() const { return m_lHitIndex; }
    QVX_Channel* poGetHitChannel() const { return m_poHitChannel; }
    // The channels the comment dialog offers: the request's analog file
    // channels, then (bDigital) its digital ones.
    QVector<QVX_FileChannel*> vpoOfferedChannels(bool bDigital) const;
    // The value of a widget row on the visible Y range.
    double dRowToValueY(int lRow) const;
    // The display comments and the moved text boxes in their setup-record
    // form. Reading checks every count and string length against the bytes
    // left; a damaged array adds none of its entries and returns false.
    QByteArray abyGetDisplayComments() const;
    bool bAddDisplayComments(const QByteArray& abyData);
    QByteArray abyGetCommentBoxes() const;
    bool bAddCommentBoxes(const QByteArray& abyData);
    const QVector<DisplayComment>& voGetDisplayComments() const { return m_voDisplayComments; }

    // The text lines of the visible timestamps, as drawTimestamps paints
    // them: baseline start point and text, in painting order.
    using OverlayText = OverlayLine;
    QVector<OverlayText> voTimestampTexts(int lFontPointSize) const;
    // What the texts of one visible timestamp are made of; the raw parts
    // are set only for the raw display, the extra inputs only with them.
    struct TimestampInput
    {
        double t = 0;
        int32_t lX = 0;
        bool bOdd = false;  // odd index in its record: the lower row
        bool bExtra = false;
        uint32_t dwRawHigh = 0;
        double dRawLow = 0;
        int32_t lAlignment = 0;
        int32_t lBaseXIO = 0;
        bool operator==(const TimestampInput& o) const
        {
            return t == o.t && lX == o.lX && bOdd == o.bOdd && bExtra == o.bExtra && dwRawHigh == o.dwRawHigh &&
                   dRawLow == o.dRawLow && lAlignment == o.lAlignment && lBaseXIO == o.lBaseXIO;
        }
    };
    QVector<TimestampInput> voTimestampInputs(bool bRaw) const;
    QVector<OverlayText> voTimestampLines(const QVector<TimestampInput>& voInputs, int lFontPointSize,
                                          bool bRaw) const;
    // "TS: " and the time t (microseconds) in seconds with an SI prefix.
    QString sTimestampText(double t) const;
    // Where the leader from an anchor meets a comment's border rectangle:
    // 20 pixels inside one of its corners.
    static QPoint oLeaderEnd(const QPoint& oAnchor, const QRect& oBorder);

    // --- axis tool tips ---
    // One line of the Y-zone legend: its text and colour.
    struct LegendLine
    {
        QString sText;
        QColor oColor;
        // 0 a scale row, 1 its division text, 2 a channel name.
        int lKind = 0;
    };
    // The lines of the Y-zone legend, in drawing order.
    QVector<LegendLine> voYAxisLegend();
    // The X-band tool tip text at column lX; empty when there is none.
    QString sXAxisToolTip(int lX) const;
    // The distance between the first two labels as "... per division";
    // empty with fewer than two labels.
    static QString sDivisionText(const QVector<QVX_UnitValue>& voLabels);

Q_SIGNALS:
    void sigScreenResized(int lLeft, int lTop, int lWidth, int lHeight);
    void sigSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurPos_usmV, QPointF* poCurPos_raw);
    void sigSetCursor(DISPLAY_CURSOR eCursor, QPointF* poCurPos_usmV, QPointF* poCurPos_raw,
                      QString sUnit, QPointF* poCurPos_custom, QString sTimeUnit);
    void sigZoomRectIn();
    void sigZoomRectOut();
    void sigScrollLeft();
    void sigScrollRight();
    void sigScrollUp();
    void sigScrollDown();
    void sigSetXAxeScaleDimUp();
    void sigSetXAxeScaleDimDown();
    void sigSetYAxeScaleDimUp();
    void sigSetYAxeScaleDimDown();
    void sigScaleXAxe();
    void sigScaleYAxe();
    void sigCursorPosChanged();
    void sigNewCursorPos();
    void sigSetDisplaySettings(QVX_DisplaySettings oArea);
    void sigUpdateData();
    void sigHideChannels(bool bHide);
    void sigHideProgressBar(bool bHide);
    void sigTile();
    void sigTileH();
    void sigTileV();
    void sigCascade();
    void sigSyncAllDisplays();
    void sigDistrColorSettings();
    void sigStoreDisplayColors();
    void sigCtxMenuCursorTrack();
    void sigCtxMenuScreenshot();
    void sigCtxMenuDisplayName();
    void sigCtxMenuReportName();
    void sigCtxMenuDisplayFloating(bool bFloating);
    void sigSetActiveCursor(DISPLAY_CURSOR eCursor);
    void sigActivateCursor();
    void sigChannelCommentChanged(QVX_FileChannel* poChannel, qlonglong llSamplePos, QString sText);
    void sigChannelCommentMoved(QVX_FileChannel* poChannel, qlonglong llOldPos, qlonglong llNewPos,
                                QString sText);
    void sigStreamModeSettings(uint dwSpan_us, uint dwUpdateInterval);
    void sigDisplayBackground(QColor oColor);
    void sigCursorColorChanged(DISPLAY_CURSOR eCursor, QColor oColor);
    void sigTrigLineColorChanged(QColor oColor);
    void sigNotifySettingsChanged();
    void sigTriggerLevelChanged();
    void sigTrigLineVisibilityChanged(bool bVisible);
    void sigCtxMenuCommand(SCREEN_CTXMENU_COMMAND eCmd, bool bState);
    void sigCtxMenuCommand(SCREEN_CTXMENU_COMMAND eCmd);

protected:
    // The colour roles a screen paints beyond background, grids, cursors and
    // x-axis texts, which every screen has: the display colours dialog offers
    // only the palettes of the roles named.
    enum ColorRoles : uint32_t {
        kColorTrigLine = 0x1,
        kColorZeroLine = 0x2,
        kColorYAxisText = 0x4,
        kColorTimestamp = 0x8,
        kColorCommentText = 0x10,
        kColorAllRoles = 0x1F,
    };
    // The display colours dialog over this screen's palettes; on OK the
    // chosen palette is applied (and handed on or stored as asked).
    void vRunDisplayColorsDialog(QWidget* poParent, uint32_t dwRoles);
    // The x labels of the given indexes at the axis font and x-text colour.
    void drawXLabelTexts(QPainter* poPainter, const QVector<int>& vlLabels);
    // Text boxes, left to right, for the x labels vlLabels with the texts
    // lsTexts (by label index) that fit into a picture lRight pixels wide:
    // the rightmost box is moved left until it ends inside; when that brings
    // it within kXLabelGap of the box before it, that label is left out
    // instead. Kept as the drawn boxes when painting on the screen.
    QVector<QPair<int, QRect>> voFitXLabels(const QVector<int>& vlLabels, const QStringList& lsTexts,
                                            const QFontMetrics& oMetrics, int lRight);
    // The width, in painter pixels, of what the painter draws on (for a
    // picture drawn scaled, the width of the layout it is drawn in).
    static int lPictureWidth(const QPainter* poPainter);
    // The size of what the painter draws on, in its own coordinates.
    static QSizeF oPictureSize(const QPainter* poPainter);
    // A pen width of lWidth pixels of the picture's layout as it is drawn:
    // in a picture drawn scaled to a smaller size, a pen that would be
    // thinner than one pixel is one pixel at full strength, as a PDF viewer
    // shows a thin line (the raster engine draws a thinner scaled pen as a
    // faint tint of its pixels). lWidth everywhere else.
    double dOutputPenWidth(int lWidth) const;
    // The arrow beside a trigger level's text (w pixels wide at the plot's
    // right edge) that shows the level lies above (lDirection > 0) or below
    // (< 0) the visible range; nothing for 0.
    void drawLevelClampArrow(QPainter* poPainter, int lDirection, int w);

    void paintEvent(QPaintEvent* poEvent) override;
    void resizeEvent(QResizeEvent* poEvent) override;
    void contextMenuEvent(QContextMenuEvent* poEvent) override;
    void mousePressEvent(QMouseEvent* poEvent) override;
    void mouseMoveEvent(QMouseEvent* poEvent) override;
    void mouseReleaseEvent(QMouseEvent* poEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* poEvent) override;
    void wheelEvent(QWheelEvent* poEvent) override;
    void keyPressEvent(QKeyEvent* poEvent) override;
    void keyReleaseEvent(QKeyEvent* poEvent) override;
    void dragEnterEvent(QDragEnterEvent* poEvent) override;
    void dropEvent(QDropEvent* poEvent) override;
    bool event(QEvent* poEvent) override;

    // Shows the tool tip of the axis zone under oPos; true when handled.
    bool showAxisToolTip(const QPoint& oGlobalPos, const QPoint& oPos);
    // A left release in a zoom rectangle mode or during the temporary zoom.
    void finishZoomRect();
    // A right release (or double click) on an axis: the area dialog.
    void axisClick(const QPoint& oRelease, const QPoint& oGlobalPos);
    // Hovering over a trigger level line; true when one is selected.
    bool bTrigLevelHoverTest(const QPoint& oPos);
    void vEndTrigLevelDrag();
    void vCancelRubberBand();
    // Rebuilds the bookmark submenu from the bookmark list.
    void rebuildBookmarkMenu();
    // Asks for a width of 1 to 100 pixels; false on Cancel.
    bool bAskLineWidth(const QString& sTitle, const QString& sLabel, int& rlValue);

    // One cursor; pixel -1, -1 means not placed.
    struct CursorRecord
    {
        bool bLocked = false;
        bool bSnapPending = false;
        bool bVisible = false;
        int lDataIndex = 0;
        int lChId = 0;
        int lSpare = -1;
        int lPixelX = -1;
        int lPixelY = -1;
        QPointF oValuePos;
        QPointF oRawPos;
        // The position in the locked channel's custom units, last reported.
        QPointF oCustomPos;
        QColor oColor;
    };

    // The locked cursor's analog file channel, null when not locked.
    QVX_FileAIChannel* poCursorChannel(DISPLAY_CURSOR eCursor) const;
    // The cursor's data index points at a record of the shown list.
    bool bCursorRecordValid(DISPLAY_CURSOR eCursor) const;
    // Position of the record of channel lChId in the shown list, -1 none.
    int lDataIndexOf(int lChId) const;
    // sigSetCursor with the custom-unit form where the channel converts.
    void vReportCursor(DISPLAY_CURSOR eCursor);
    // "Nr: ..." or, with raw display, "Nr: ...  RAW: .../0x...".
    QString sCursorSampleText(DISPLAY_CURSOR eCursor) const;
    // Left edge of a sample text of lTextWidth beside the line at lPx.
    int lSampleTextX(int lPx, int lTextWidth) const;

    // Pixel of the data group chosen by bScreenGroup.
    int32_t lPosX(const QVX_DisplayData& o, uint32_t i, bool bScr) const;
    int32_t lPosY(const QVX_DisplayData& o, uint32_t i, bool bScr) const;
    int32_t lPosYMin(const QVX_DisplayData& o, uint32_t i, bool bScr) const;
    int32_t lPosYMax(const QVX_DisplayData& o, uint32_t i, bool bScr) const;
    bool bIsLive() const;
    // True when the thread-group columns of oData are in ascending order;
    // taken from the data picture's pass over them where it saw oData.
    bool bColumnsAscending(const QVX_DisplayData& oData) const;
    bool bHasPlot() const { return m_lPlotWidth > 0 && m_lPlotHeight > 0; }
    // The area maps to pixels: finite, non-empty ranges, divisions on both axes.
    bool bIsAreaDrawable() const;
    void vDrawLegends(QPainter* poPainter, int lWidth, uint dwFlags, const QColor& oFill);
    // A custom-unit (or millivolt, for a null scaling) Y label of value dValue.
    QVX_UnitValue oYLabel(const ChannelUnitScaling* poScaling, double dValue) const;
    QVX_UnitValue oXLabel(double dValue, int lPrecision) const;
    // Gives the x labels of m_voXLabels that read alike more digits (4 up
    // to 10) until each group reads apart; fnLabel(i, lPrecision) makes
    // label i anew, which keeps the place label i has.
    void vWidenAlikeXLabels(const std::function<QVX_UnitValue(int, int)>& fnLabel);
    void vDrawMarker(QPainter* poPainter, int lX, int lY, bool bInterpolated);
    void vDrawClippedLine(QPainter* poPainter, double dX1, double dY1, double dX2, double dY2);
    void vMakeBackgroundPicture();

    // View switches.
    bool m_bCursorTrackMode = false;
    bool m_bPictureStale = false;
    bool m_bRefreshPending = false;  // refreshSoon() asked, not yet done
    bool m_bShowGrid = true;
    bool m_bShowSmallGrid = true;
    bool m_bBaseScaleShown = true;
    bool m_bScaleXMode = false;
    bool m_bScaleYMode = false;
    bool m_bMousePressed = false;
    bool m_bZoomRectCancelled = false;
    bool m_bCursorMode = false;
    bool m_bHistoryMode = false;
    // The scale renderOutputScaled draws with (1 elsewhere).
    double m_dOutputScale = 1.0;
    bool m_bShowTrigLine = true;
    bool m_bShowTrigLevels = false;
    bool m_bShowTimestamps = false;
    bool m_bShowSegmentBorders = true;
    bool m_bContextMenuPending = false;
    bool m_bSpreadYAxis = false;
    bool m_bTemporaryZoom = false;
    bool m_bShowZoomBookmarks = true;
    bool m_bShowComments = true;
    bool m_bShowProcessing = false;
    bool m_bYScaleHidden = false;
    bool m_bPopupChannelNames = false;
    bool m_bDimBackgroundChannels = false;
    bool m_bTrigLevelDrag = false;
    bool m_bExtraOverlay = false;
    bool m_bHistoryResetAllowed = true;
    bool m_bChannelCommentsAvailable = true;
    bool m_bDataPictureValid = false;
    bool m_bStreamTextsPending = false;
    bool m_bOutputMode = false;
    bool m_bGeometryFrozen = false;
    bool m_bDropped = false;
    int m_lActiveCursor = -1;
    int m_lOwnDisplayId = -1;

    // Geometry and sizes (pixels, font sizes in points).
    int m_lPlotWidth = 0;
    int m_lPlotHeight = 0;
    int m_lPlotLeft = 1;
    int m_lPlotTop = 1;
    int m_lYScaleWidth = 10;
    int m_lNumExtraYScales = 0;
    int m_lRefHeight;
    int m_lRefWidth;
    int m_lAxisFontSize;
    int m_lCommentFontSize = 12;
    int m_lCommentBoxMaxWidth = 300;
    int m_lCommentBoxMaxHeight = 100;
    int m_lCommentLineWidth = 1;
    int m_lDataLineWidth = 1;
    int m_lCursorLineWidth = 1;
    int m_lGridLineWidth = 1;
    int m_lChannelCommentStyle = 0;
    int m_lDisplayCommentStyle = 0;

    // Modes and indexes.
    int m_lZoomRectMode = 0;
    int m_lTempZoomMode = 1;
    int m_lTempZoomKey = 0;
    int m_lDrawMode = 0;
    int m_lTrackedDataIndex = -1;
    // The channel of the channel comment being dragged (hit kinds 2 and 4).
    QVX_Channel* m_poHitChannel = nullptr;
    int m_lSelectedYScale = -1;
    // The channel the user selected in the display's channel list (-1:
    // none); "Add comment" offers it first.
    int m_lSelectedChId = -1;
    int m_lPopupChId = -1;
    int m_lHoveredTrigLevel = -1;
    int m_lHitKind = 0;
    int m_lHitIndex = -1;
    int m_lProcessingStep = -1;
    int m_lPaletteIndex = 0;
    uint32_t m_dwStreamSpan = 0;
    uint32_t m_dwStreamUpdateInterval = 10;
    uint64_t m_qwStreamSamplerate = 1;
    double m_dStreamUpdateCounter = 0;
    int m_lBackgroundRenders = 0;
    QByteArray m_abyDrawnScalings;

    QPoint m_oPressPos;
    QPoint m_oLastDragPos;
    QPoint m_oRubberOrigin;
    QPoint m_oDragPreview;
    QRect m_oHitRect;
    QPoint m_oContextMenuPos;

    CursorRecord m_astCursor[2];
    QPointF m_oTrackDistance;

    QMenu* m_poContextMenu = nullptr;
    QRubberBand* m_poRubberBand = nullptr;
    QVX_FadeTextPopup* m_poPopup = nullptr;
    QMap<QVX_Channel*, int> m_amoTrigLevelRows[2];
    QVX_Channel* m_poHoveredTrigChannel = nullptr;
    QVector<ZoomBookmark> m_voBookmarks;
    QVector<DisplayComment> m_voDisplayComments;
    CommentBoxMap m_moCommentBoxes;
    OverlayPaintCache m_oOverlayCache;
    mutable QHash<double, QString> m_ohTimestampTexts;
    // Whether the records drawn into the data picture have their thread-group
    // columns in ascending order, noted while they were drawn: the comment
    // search at every paint event reads the note instead of every point.
    struct ColumnOrder
    {
        const QVX_DisplayData* poData = nullptr;
        uint32_t nPoints = 0;
        bool bAscending = false;
    };
    QVector<ColumnOrder> m_voColumnOrder;
    bool m_bNoteColumnOrder = false;  // set while renderData draws the curves
    // The timestamp lines last painted and what they were made of.
    QVector<TimestampInput> m_voTimestampInputs;
    QVector<OverlayText> m_voTimestampLines;
    int m_lTimestampPoints = -1;
    bool m_bTimestampRaw = false;
    QCursor m_oZoomCursor;
    QCursor m_oZoomCursorX;
    QCursor m_oZoomCursorY;
    QCursor m_oTempZoomCursor;
    QCursor m_oCursorBeforeTempZoom;
    QCursor m_oCursorBeforeTrigLevel;
    QCursor m_oCursorBeforeComment;
    QPixmap m_oBackground;
    QPixmap m_oDataPicture;
    QPixmap m_oSavedPicture;

    QVX_DisplayColorPalettes m_oPalettes;
    QColor m_oColBackground;
    QColor m_oColGrid;
    QColor m_oColSmallGrid;
    QColor m_oColTrigLine;
    QColor m_oColZeroLine;
    QColor m_oColXAxisText;
    QColor m_oColYAxisText;
    QColor m_oColTimestamp;
    QColor m_oColCommentText;

    QVX_DisplaySettings m_oArea;
    QVX_DataRequestSettings* m_poRequest;
    std::vector<QVX_DisplayData>* m_pvoData = nullptr;
    // Set by vHoldDrawChannels: the held channels, in drawing order.
    bool m_bDrawChannelsHeld = false;
    QVector<QVX_Channel*> m_vpoHeldDrawChannels;
    QDateTime m_oXStartDateTime;

    QVector<ChannelUnitScaling*> m_vpoXScalings;
    QVector<ChannelUnitScaling*> m_vpoYScalings;
    QVector<QVector<QVX_UnitValue>> m_vvoYLabels;
    QVector<QVX_UnitValue> m_voXLabels;
    QVector<QPair<int, QRect>> m_voXLabelBoxes;
    QVector<QColor> m_voYScaleColors;

    QTimer* m_poUpdateTimer = nullptr;
    QTimer* m_poHistoryResetTimer = nullptr;
    QTimer* m_poProcessingTimer = nullptr;

    // Context-menu entries of the switches the setters mirror.
    QVX_Action* m_poActZoomRect = nullptr;
    QVX_Action* m_poActZoomRectX = nullptr;
    QVX_Action* m_poActZoomRectY = nullptr;
    QVX_Action* m_poActCursorTrack = nullptr;
    QVX_Action* m_poActShowChannels = nullptr;
    QVX_Action* m_poActShowProgressBar = nullptr;
    QVX_Action* m_poActDimBackground = nullptr;
    QVX_Action* m_poActShowCursors = nullptr;
    QVX_Action* m_poActShowTrigLine = nullptr;
    QVX_Action* m_poActShowTrigLevels = nullptr;
    QVX_Action* m_poActHideYScale = nullptr;
    QVX_Action* m_poActHistoryMode = nullptr;
    QVX_Action* m_poActPopupNames = nullptr;
    QVX_Action* m_poActShowGrid = nullptr;
    QVX_Action* m_poActShowTimestamps = nullptr;
    QVX_Action* m_poActShowSegmentBorders = nullptr;
    QVX_Action* m_poActSpreadY = nullptr;
    QVX_Action* m_poActZoomBookmarks = nullptr;
    QVX_Action* m_poActComments = nullptr;
    QVX_Action* m_apoActDrawMode[5] = {};
    QActionGroup* m_poDrawModeGroup = nullptr;
    QMenu* m_poDrawModeMenu = nullptr;
    // The one-shot zoom entries, commands 22 to 35.
    QVX_Action* m_apoActZoomShot[14] = {};
    // Tile, tile horizontally, tile vertically, cascade.
    QVX_Action* m_apoActArrange[4] = {};
    QVX_Action* m_poActDockOut = nullptr;
    QVX_Action* m_poActSyncAll = nullptr;
    QVX_Action* m_poActSetupColors = nullptr;
    QVX_Action* m_poActScreenshot = nullptr;
    QVX_Action* m_poActDisplayName = nullptr;
    QVX_Action* m_poActReportName = nullptr;
    QVX_Action* m_poActAddBookmark = nullptr;
    QVX_Action* m_poActRemoveBookmark = nullptr;
    QVX_Action* m_poActAddComment = nullptr;
    QVX_Action* m_poActSetupComments = nullptr;
    // Appended to the menu by the screens that run stream mode.
    QVX_Action* m_poActStreamSpan = nullptr;
    // Comment, data, cursor, grid line width; axis font size.
    QVX_Action* m_apoActLineWidth[5] = {};
    QMenu* m_poMoreZoomMenu = nullptr;
    QMenu* m_poArrangeMenu = nullptr;
    QMenu* m_poBookmarkMenu = nullptr;
    QMenu* m_poCommentMenu = nullptr;
    QMenu* m_poLineWidthMenu = nullptr;
    QMenu* m_poShowMenu = nullptr;

private Q_SLOTS:
    void slTimeoutUpdate();
    void slTimeoutEnabledHistoryReset();
    void slTimeoutProcessUpdateInfo();
    void slActionChanged(QAction* poAction);
    void slShowContextMenu();
    void slUpdateFloatButtonIcon(bool bFloating);

private:
    // One comment's box (border when bBorder), text and, when bLeader, its
    // leader from oAnchor in oLeader (the pen colour when invalid).
    void vDrawCommentBox(QPainter* poPainter, bool bBorder, bool bLeader, const QPoint& oAnchor,
                         const QRect& oBorder, const QColor& oPen, const QColor& oFill, const QRect& oText,
                         const QString& sText, const QColor& oTextColor, const QColor& oLeader = QColor());
    static void vSetListColor(QVector<QColor>& vo, int p, const QColor& c);
    static QColor oListColor(const QVector<QColor>& vo, int p);
    QVX_Action* poMakeCommandAction(const QString& sText, SCREEN_CTXMENU_COMMAND eCmd, bool bChecked,
                                    bool bStored);
    QVX_Action* poMakeAction(const char* pszIcon, bool bStored);
    void vCreateMenuActions();
    // The pixels of a legend as a PNG data tool tip.
    QString sLegendToolTipHtml(const QVector<LegendLine>& voLines) const;
    static void vSetChecked(QAction* poAction, bool bOn);
};
