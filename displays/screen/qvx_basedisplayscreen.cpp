// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/screen/qvx_basedisplayscreen.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QRubberBand>
#include <QSettings>
#include <QShortcut>
#include <QTimer>

#include <cmath>

#include "settings/devices/channelunitscaling.h"
#include "widgets/toolbars/qvx_action.h"
#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/qvx_displaydata.h"
#include "settings/devices/qvx_fileaichannel.h"

// The zoom pointers live in the library's resource file, which a static
// library has to register itself.
static void vInitDisplayCursors()
{
    // The static's initialiser runs once, however many screens are built. Q_INIT_RESOURCE must not
    // be used inside a namespace, so this function stands outside the unnamed one below.
    static const bool bDone = [] {
        Q_INIT_RESOURCE(qvx_displaycursors);
        Q_INIT_RESOURCE(qvx_actionicons);
        return true;
    }();
    (void)bDone;
}

namespace {

// The hot spot is the middle of the image: one of 32 x 32 pixels points with pixel 16, 16. An
// image that cannot be loaded gives the cross pointer.
QCursor oZoomPointer(const char* pszFile)
{
    const QPixmap oImage(QString::fromLatin1(pszFile));
    if (oImage.isNull())
        return QCursor(Qt::CrossCursor);
    return QCursor(oImage, oImage.width() / 2, oImage.height() / 2);
}

// The default stands in for a missing key and also for a stored text that is no number, which
// toInt alone would turn into 0.
int lReadSetting(const QSettings& oSettings, const char* pszKey, int lDefault)
{
    bool bOk = false;
    const int lValue = oSettings.value(QLatin1String(pszKey), lDefault).toInt(&bOk);
    return bOk ? lValue : lDefault;
}

}  // namespace

// Builds the child objects and reads the user's defaults; the screen's size arrives later through
// resizeEvent. pointSize() is -1 for an application font set in pixels, hence the fallback to 9.
QVX_BaseDisplayScreen::QVX_BaseDisplayScreen(int lRefHeight, int lRefWidth,
                                             QVX_DataRequestSettings* poRequest, QWidget* poParent,
                                             Qt::WindowFlags oFlags)
    : QWidget(poParent, oFlags), m_lRefHeight(lRefHeight), m_lRefWidth(lRefWidth),
      m_lAxisFontSize(QFont().pointSize() > 0 ? QFont().pointSize() : 9),
      m_oCursorBeforeTempZoom(Qt::ArrowCursor), m_oCursorBeforeTrigLevel(Qt::ArrowCursor),
      m_oCursorBeforeComment(Qt::ArrowCursor), m_poRequest(poRequest)
{
    vInitDisplayCursors();
    // Registered by name so that queued connections can carry these types as signal arguments.
    qRegisterMetaType<SCREEN_CTXMENU_COMMAND>("SCREEN_CTXMENU_COMMAND");
    qRegisterMetaType<DISPLAY_CURSOR>("DISPLAY_CURSOR");
    qRegisterMetaType<QVX_DisplaySettings>("QVX_DisplaySettings");

    // The display defaults of the user settings, read once.
    const QSettings oSettings;
    m_lCommentFontSize = lReadSetting(oSettings, "DefaultCommentFontSize", 12);
    // A font size below 1 goes back to 12, whereas the line widths below are raised to 1: a stored
    // 0 gives size 12 but width 1.
    if (m_lCommentFontSize < 1)
        m_lCommentFontSize = 12;
    m_lCommentLineWidth = std::max(1, lReadSetting(oSettings, "DefaultCommentLineWidth", 1));
    m_lDataLineWidth = std::max(1, lReadSetting(oSettings, "DefaultDataLineWidth", 1));
    m_lCursorLineWidth = std::max(1, lReadSetting(oSettings, "DefaultCursorLineWidth", 1));
    m_lGridLineWidth = std::max(1, lReadSetting(oSettings, "DefaultGridLineWidth", 1));
    m_bDimBackgroundChannels =
        oSettings.value(QStringLiteral("DefaultDimBackgroundChannels"), false).toBool();
    // Both comment styles are held to 0 ... 3, so a stored 7 counts as 3.
    m_lChannelCommentStyle =
        qBound(0, lReadSetting(oSettings, "DefaultChannelCommentPaintMode", 0), 3);
    m_lDisplayCommentStyle =
        qBound(0, lReadSetting(oSettings, "DefaultDisplayCommentPaintMode", 0), 3);

    m_poRubberBand = new QRubberBand(QRubberBand::Rectangle, this);
    vMakeBackgroundPicture();
    // The Y labels of the default area, so that tool tips have texts before
    // the first background rendering.
    m_vvoYLabels.resize(1);
    // One label more than there are divisions, from the bottom up: -1 ... 1 with 4 divisions gives
    // -1, -0.5, 0, 0.5 and 1.
    for (int i = 0; i <= m_oArea.lYDiv; ++i)
        m_vvoYLabels[0].append(
            oYLabel(nullptr, (m_oArea.dYMax - m_oArea.dYMin) * i / m_oArea.lYDiv + m_oArea.dYMin));

    setPalette(QPalette(Qt::black));
    setAutoFillBackground(true);
    // Without tracking, move events would come only while a mouse button is held, and hovering
    // would go unnoticed.
    setMouseTracking(true);
    setAcceptDrops(true);

    // The update and the history timer fire once per start. The processing timer repeats until
    // setProcessing stops it.
    m_poUpdateTimer = new QTimer(this);
    m_poUpdateTimer->setSingleShot(true);
    connect(m_poUpdateTimer, &QTimer::timeout, this, &QVX_BaseDisplayScreen::slTimeoutUpdate);
    m_poHistoryResetTimer = new QTimer(this);
    m_poHistoryResetTimer->setSingleShot(true);
    connect(m_poHistoryResetTimer, &QTimer::timeout, this,
            &QVX_BaseDisplayScreen::slTimeoutEnabledHistoryReset);
    m_poProcessingTimer = new QTimer(this);
    connect(m_poProcessingTimer, &QTimer::timeout, this,
            &QVX_BaseDisplayScreen::slTimeoutProcessUpdateInfo);

    m_poContextMenu = new QMenu(this);

    applyColorPalette(0, true);

    vCreateMenuActions();

    m_oZoomCursor = oZoomPointer(":/resources/images/cursorzoomrect.png");
    m_oZoomCursorX = oZoomPointer(":/resources/images/cursorzoomrectx.png");
    m_oZoomCursorY = oZoomPointer(":/resources/images/cursorzoomrecty.png");
    m_oTempZoomCursor = m_oZoomCursor;

    buildContextMenu();
    updateContextMenu();
    QShortcut* poShortcut = new QShortcut(QKeySequence(QStringLiteral("Shift+F10")), this);
    // Works while the window holding the screen is active, even if another widget in it has the
    // focus.
    poShortcut->setContext(Qt::WindowShortcut);
    connect(poShortcut, &QShortcut::activated, this, &QVX_BaseDisplayScreen::slShowContextMenu);
}

QVX_BaseDisplayScreen::~QVX_BaseDisplayScreen() = default;

void QVX_BaseDisplayScreen::vSetChecked(QAction* poAction, bool bOn)
{
    // setChecked emits toggled, never triggered: the controller hears only
    // what the user picks.
    if (poAction)
        poAction->setChecked(bOn);
}

// The picture is sized in device pixels and carries the ratio, so painters keep using widget
// coordinates: 400 x 300 at ratio 1.5 makes 600 x 450 pixels. Before a background colour is set it
// is filled black.
void QVX_BaseDisplayScreen::vMakeBackgroundPicture()
{
    const qreal dRatio = qApp ? qApp->devicePixelRatio() : 1.0;
    const int lW = qRound(width() * dRatio);
    const int lH = qRound(height() * dRatio);
    // A widget without a size gets no picture to paint into.
    if (lW <= 0 || lH <= 0) {
        m_oBackground = QPixmap();
        return;
    }
    m_oBackground = QPixmap(lW, lH);
    m_oBackground.setDevicePixelRatio(dRatio);
    m_oBackground.fill(m_oColBackground.isValid() ? m_oColBackground : QColor(Qt::black));
}

// --- virtual operations of the interaction, cursor and menu parts ---

int QVX_BaseDisplayScreen::valueToPixelX(double dX) const
{
    // With 0 ... 10 over 500 pixels and the plot starting at 50, the value 4 lies at 50 + 4 / 0.02
    // = 250. The fraction is cut off, not rounded as in valueToPixel. An empty range or a plot
    // without width gives the left edge, which avoids dividing by zero.
    const double dRange = m_oArea.dXMax - m_oArea.dXMin;
    if (dRange == 0.0 || m_lPlotWidth <= 0)
        return m_lPlotLeft;
    const double dPx = (dX - m_oArea.dXMin) / (dRange / m_lPlotWidth);
    // A zoom far beyond the value keeps the pixel inside the int range.
    return m_lPlotLeft + static_cast<int>(qBound(-1e9, dPx, 1e9));
}

double QVX_BaseDisplayScreen::pixelToValueX(int lPx) const
{
    // The inverse of valueToPixelX: pixel 250 in its example gives 4 again. Pixels outside the
    // plot are not clamped and give values outside the visible area.
    if (m_lPlotWidth <= 0)
        return m_oArea.dXMin;
    return m_oArea.dXMin +
           static_cast<double>(lPx - m_lPlotLeft) / m_lPlotWidth * (m_oArea.dXMax - m_oArea.dXMin);
}

void QVX_BaseDisplayScreen::slLockCursor(int, int lChId, DISPLAY_CURSOR eCursor)
{
    // The mask keeps the index at 0 or 1. The cursor is locked even when no data belongs to the
    // channel; its data index is then -1.
    CursorRecord& stCur = m_astCursor[eCursor & 1];
    stCur.lChId = lChId;
    stCur.lDataIndex = -1;
    if (m_pvoData) {
        for (size_t i = 0; i < m_pvoData->size(); ++i) {
            if (static_cast<int>((*m_pvoData)[i].getChannelId()) == lChId) {
                stCur.lDataIndex = static_cast<int>(i);
                break;
            }
        }
    }
    stCur.bLocked = true;
    // The record is complete at this point: the snap relies on the cursor's state, and the
    // positions are updated only after it.
    snapCursorToChannel(eCursor);
    updateCursorPositions();
    // Reports the three zoom rectangle commands as switched off; this screen's own zoom mode is
    // not changed here.
    Q_EMIT sigCtxMenuCommand(SCREEN_CMD_ZOOM_RECT, false);
    Q_EMIT sigCtxMenuCommand(SCREEN_CMD_ZOOM_RECT_X, false);
    Q_EMIT sigCtxMenuCommand(SCREEN_CMD_ZOOM_RECT_Y, false);
    update();
}

void QVX_BaseDisplayScreen::slUnlockCursor(int, int, DISPLAY_CURSOR eCursor)
{
    CursorRecord& stCur = m_astCursor[eCursor & 1];
    // Only the flag is dropped; channel id and data index keep their values from the lock.
    stCur.bLocked = false;
    // The signal carries a pointer into this screen's cursor record, so a receiver must not keep
    // it beyond the screen's life, and a late read sees the position of that moment.
    Q_EMIT sigSetCursor(eCursor, &stCur.oValuePos, nullptr);
    update();
}

void QVX_BaseDisplayScreen::slSetStreamSamplerate(qulonglong qwSamplerate)
{
    m_qwStreamSamplerate = qwSamplerate;
}

void QVX_BaseDisplayScreen::slChannelSelected(QVX_Channel* poCh)
{
    // The selected scale is -1 without a channel and 0 for a channel without a valid unit;
    // otherwise it is the place of the channel's scaling among the drawn Y scales.
    m_lSelectedChId = poCh ? poCh->lGetChID() : -1;
    if (!poCh) {
        m_lSelectedYScale = -1;
        return;
    }
    const ChannelUnitScaling* poScaling = poCh->poGetUnitScaling();
    if (!poScaling || !poScaling->bUnitValid) {
        m_lSelectedYScale = 0;
        return;
    }
    int lIndex = 0;
    // Scalings are compared by content, not by address, and the first equal one wins. Without a
    // match the index stays 0.
    for (int i = 0; i < m_vpoYScalings.size(); ++i) {
        if (*m_vpoYScalings[i] == *poScaling) {
            lIndex = i;
            break;
        }
    }
    // A shown base scale takes place 0 and moves the others up by one: a match at index 1 becomes
    // 2, or stays 1 without the base scale.
    m_lSelectedYScale = lIndex + (m_bBaseScaleShown ? 1 : 0);
}

// The base class ignores trigger level moves and, below, reports every hover as not handled.
void QVX_BaseDisplayScreen::moveTrigLevel(QPoint, int, QVX_Channel*) {}

bool QVX_BaseDisplayScreen::handleHover(const QPoint&) { return false; }

QPoint QVX_BaseDisplayScreen::valueToPixel(double dX, double dY) const
{
    // Pixel rows grow downwards, so Y is measured from dYMax: with -1 ... 1 over 200 rows, 0.5
    // lies 50 rows below the top. Adding 0.5 before the cast rounds to the nearest pixel inside
    // the plot. An axis with an empty range or no extent stays at the plot's corner.
    const double dXRange = m_oArea.dXMax - m_oArea.dXMin;
    const double dYRange = m_oArea.dYMax - m_oArea.dYMin;
    int lX = m_lPlotLeft;
    int lY = m_lPlotTop;
    if (dXRange != 0.0 && m_lPlotWidth > 0)
        lX += static_cast<int>(qBound(-1e9, (dX - m_oArea.dXMin) / (dXRange / m_lPlotWidth) + 0.5, 1e9));
    if (dYRange != 0.0 && m_lPlotHeight > 0)
        lY += static_cast<int>(
            qBound(-1e9, (m_oArea.dYMax - dY) / (dYRange / m_lPlotHeight) + 0.5, 1e9));
    return QPoint(lX, lY);
}

bool QVX_BaseDisplayScreen::isOnAxis(const QPoint& oPos, int lAxis) const
{
    // Axis 0 is everything from the first row below the plot. Axis 1 lies left of the plot when
    // there are extra Y scales, otherwise it is a strip of the scale's width along the plot's left
    // edge. Other axis numbers never match.
    if (lAxis == 0)
        return oPos.y() >= m_lPlotTop + m_lPlotHeight;
    if (lAxis == 1)
        return m_lNumExtraYScales > 0 ? oPos.x() < m_lPlotLeft
                                      : oPos.x() < m_lPlotLeft + m_lYScaleWidth;
    return false;
}

void QVX_BaseDisplayScreen::pixelRangeToValuesX(const QRect& oRect, double dStep, double& dLeft,
                                                double& dRight) const
{
    // dStep is the value per pixel. QRect::right() is the last column inside the rectangle: from
    // 60 with width 100 it is 159, so with the plot at 50, step 0.02 and dXMin 0 the range is 0.2
    // ... 2.18.
    dLeft = m_oArea.dXMin + (oRect.left() - m_lPlotLeft) * dStep;
    dRight = m_oArea.dXMin + (oRect.right() - m_lPlotLeft) * dStep;
}

// --- state setters ---

void QVX_BaseDisplayScreen::setZoomRectMode(int lMode)
{
    // Zoom rectangle and axis scaling exclude each other, so the scale modes end even when lMode
    // is out of range; the zoom mode and the pointer then stay as they are.
    m_bScaleXMode = false;
    m_bScaleYMode = false;
    if (lMode >= 0 && lMode <= 3) {
        m_lZoomRectMode = lMode;
        static const Qt::CursorShape eDefault = Qt::ArrowCursor;
        switch (lMode) {
        case 0: setCursor(eDefault); break;
        case 1: setCursor(m_oZoomCursor); break;
        case 2: setCursor(m_oZoomCursorX); break;
        default: setCursor(m_oZoomCursorY); break;
        }
        // Mode 0 matches none of the three and clears all their ticks.
        vSetChecked(m_poActZoomRect, lMode == 1);
        vSetChecked(m_poActZoomRectX, lMode == 2);
        vSetChecked(m_poActZoomRectY, lMode == 3);
    }
    update();
}

void QVX_BaseDisplayScreen::setScaleXMode(bool bOn)
{
    // Turning the mode off also ends Y scaling and the zoom rectangle, and brings the arrow back.
    m_bScaleXMode = bOn;
    m_bScaleYMode = false;
    m_lZoomRectMode = 0;
    setCursor(bOn ? Qt::SizeHorCursor : Qt::ArrowCursor);
    update();
}

void QVX_BaseDisplayScreen::setScaleYMode(bool bOn)
{
    m_bScaleYMode = bOn;
    m_bScaleXMode = false;
    m_lZoomRectMode = 0;
    setCursor(bOn ? Qt::SizeVerCursor : Qt::ArrowCursor);
    update();
}

void QVX_BaseDisplayScreen::setDrawMode(int lMode)
{
    // Mode and stale mark are set before renderData, so that it already finds the new state. A
    // mode outside 0 ... 4 is stored but ticks no action.
    m_lDrawMode = lMode;
    if (lMode >= 0 && lMode < 5)
        vSetChecked(m_apoActDrawMode[lMode], true);
    m_bPictureStale = true;
    renderData();
}

void QVX_BaseDisplayScreen::setPointsDrawMode(bool bPoints)
{
    // Screens without sample draw modes ignore the call. On the others it picks mode 1 for points
    // and 0 otherwise, both valid indices into the action array.
    if (!hasSampleDrawModes())
        return;
    m_bPictureStale = true;
    m_lDrawMode = bPoints ? 1 : 0;
    vSetChecked(m_apoActDrawMode[m_lDrawMode], true);
    renderData();
}

void QVX_BaseDisplayScreen::setShowGrid(bool bOn)
{
    // One switch governs the main and the small grid together.
    m_bShowGrid = bOn;
    m_bShowSmallGrid = bOn;
    vSetChecked(m_poActShowGrid, bOn);
    refresh();
}

void QVX_BaseDisplayScreen::setShowTrigLine(bool bOn)
{
    m_bShowTrigLine = bOn;
    vSetChecked(m_poActShowTrigLine, bOn);
    // Sent on every call, even when the visibility has not changed.
    Q_EMIT sigTrigLineVisibilityChanged(bOn);
    update();
}

void QVX_BaseDisplayScreen::setShowTrigLevels(bool bOn)
{
    m_bShowTrigLevels = bOn;
    vSetChecked(m_poActShowTrigLevels, bOn);
    update();
}

void QVX_BaseDisplayScreen::setHistoryMode(bool bOn)
{
    m_bHistoryMode = bOn;
    // Only marks the picture; no repaint is requested here, so the change shows with the next
    // rendering.
    m_bPictureStale = true;
    vSetChecked(m_poActHistoryMode, bOn);
}

void QVX_BaseDisplayScreen::setShowTimestamps(bool bOn)
{
    // Timestamps are an overlay painted anew at every paint event, so update() is enough and the
    // data picture stays.
    m_bShowTimestamps = bOn;
    vSetChecked(m_poActShowTimestamps, bOn);
    update();
}

void QVX_BaseDisplayScreen::setShowSegmentBorders(bool bOn)
{
    m_bShowSegmentBorders = bOn;
    vSetChecked(m_poActShowSegmentBorders, bOn);
    update();
}

void QVX_BaseDisplayScreen::setShowZoomBookmarks(bool bOn)
{
    m_bShowZoomBookmarks = bOn;
    vSetChecked(m_poActZoomBookmarks, bOn);
    update();
}

void QVX_BaseDisplayScreen::setShowComments(bool bOn)
{
    m_bShowComments = bOn;
    vSetChecked(m_poActComments, bOn);
    update();
}

void QVX_BaseDisplayScreen::setYScaleHidden(bool bOn)
{
    m_bYScaleHidden = bOn;
    vSetChecked(m_poActHideYScale, bOn);
    refresh();
}

void QVX_BaseDisplayScreen::setPopupChannelNames(bool bOn)
{
    m_bPopupChannelNames = bOn;
    vSetChecked(m_poActPopupNames, bOn);
    update();
}

void QVX_BaseDisplayScreen::setProcessing(bool bOn)
{
    // A repeated call must not restart the timer or the animation.
    if (bOn == m_bShowProcessing)
        return;
    m_bShowProcessing = bOn;
    // The first tick raises -1 to step 0.
    m_lProcessingStep = -1;
    if (bOn) {
        m_poProcessingTimer->start(500);
    } else {
        // The processing note is painted over the picture: taking it away
        // is a repaint; the data picture itself has not changed.
        m_poProcessingTimer->stop();
        update();
    }
}

void QVX_BaseDisplayScreen::setTemporaryZoom(bool bOn)
{
    // Ignored without the focus, for off as for on. The check for an unchanged state protects the
    // saved pointer: a second "on" would store the zoom pointer as the one to return to.
    if (!hasFocus() || bOn == m_bTemporaryZoom)
        return;
    m_bTemporaryZoom = bOn;
    if (bOn) {
        m_oCursorBeforeTempZoom = cursor();
        setCursor(m_oTempZoomCursor);
    } else {
        setCursor(m_oCursorBeforeTempZoom);
    }
}

void QVX_BaseDisplayScreen::setBackgroundPicture(const QPixmap& oPicture)
{
    // A null picture leaves the current one in place. Otherwise it becomes the data picture and
    // history resets are barred for 250 ms; each further picture restarts that time, and
    // slTimeoutEnabledHistoryReset lifts the bar.
    if (oPicture.isNull())
        return;
    m_bHistoryResetAllowed = false;
    m_oDataPicture = oPicture;
    m_poHistoryResetTimer->start(250);
}

void QVX_BaseDisplayScreen::setPaletteCount(int n)
{
    // A negative count is ignored. When the active palette falls away the index returns to 0: with
    // 3 palettes index 2 stays, index 3 becomes 0.
    if (n < 0)
        return;
    m_oPalettes.resizePalettes(static_cast<uint32_t>(n));
    m_oPalettes.lPaletteCount = n;
    if (m_lPaletteIndex >= n)
        m_lPaletteIndex = 0;
}

// QPixmap shares its pixels until one side is painted on, so this copy costs little.
void QVX_BaseDisplayScreen::savePicture() { m_oSavedPicture = m_oDataPicture; }

void QVX_BaseDisplayScreen::restorePicture()
{
    // A saved picture can be restored once, as the store is emptied afterwards. With nothing saved
    // the current picture stays, but its stale mark is cleared all the same.
    if (!m_oSavedPicture.isNull())
        m_oDataPicture = m_oSavedPicture;
    m_oSavedPicture = QPixmap();
    m_bPictureStale = false;
}

// --- private slots ---

void QVX_BaseDisplayScreen::slTimeoutUpdate() { Q_EMIT sigUpdateData(); }

void QVX_BaseDisplayScreen::slTimeoutEnabledHistoryReset()
{
    m_bPictureStale = false;
    m_bHistoryResetAllowed = true;
}

void QVX_BaseDisplayScreen::slTimeoutProcessUpdateInfo()
{
    // Runs through 0 ... 5 and starts again; at 500 ms per tick one round takes 3 seconds.
    m_lProcessingStep = (m_lProcessingStep + 1) % 6;
    update();
}

// --- QWidget overrides ---

void QVX_BaseDisplayScreen::resizeEvent(QResizeEvent* poEvent)
{
    const int lW = poEvent->size().width();
    const int lH = poEvent->size().height();
    const int lW0 = poEvent->oldSize().width();
    const int lH0 = poEvent->oldSize().height();
    // At least 5 pixels per X division, or the old geometry stays.
    if (lW < m_lPlotLeft + 5 * m_oArea.lXDiv)
        return;
    m_lPlotWidth = lW;
    // The rows below the plot hold the X axis labels: a height of 300 with font size 9 leaves 300
    // - 1 - 9 - 11 = 279.
    m_lPlotHeight = lH - 1 - m_lAxisFontSize - 11;
    m_bPictureStale = true;
    for (CursorRecord& stCur : m_astCursor) {
        // A cursor with both pixels negative has not been placed yet and starts in the middle. A
        // placed one keeps its relative position: 100 of 400 becomes 150 of 600. The first resize
        // has no valid old size, so placed cursors then stay where they are.
        if (stCur.lPixelX < 0 && stCur.lPixelY < 0) {
            stCur.lPixelX = m_lPlotWidth / 2;
            stCur.lPixelY = m_lPlotHeight / 2;
        } else if (lW0 > 0 && lH0 > 0) {
            stCur.lPixelX = static_cast<int>(static_cast<double>(lW) * stCur.lPixelX / lW0);
            stCur.lPixelY = static_cast<int>(static_cast<double>(lH) * stCur.lPixelY / lH0);
        }
    }
    // Listeners learn the new geometry before the background is drawn. The picture must be made
    // anew before renderBackground, or it would still have the old size.
    Q_EMIT sigScreenResized(m_lPlotLeft, m_lPlotTop, m_lPlotWidth, m_lPlotHeight);
    vMakeBackgroundPicture();
    renderBackground();
}

void QVX_BaseDisplayScreen::contextMenuEvent(QContextMenuEvent* poEvent)
{
    // The menu opens from the mouse handlers and Shift+F10.
    poEvent->accept();
}

// --- colour list accessors ---

void QVX_BaseDisplayScreen::vSetListColor(QVector<QColor>& vo, int p, const QColor& c)
{
    // An index outside the list is ignored; lists do not grow here.
    if (p >= 0 && p < vo.size())
        vo[p] = c;
}

QColor QVX_BaseDisplayScreen::oListColor(const QVector<QColor>& vo, int p)
{
    // An index outside the list gives an invalid QColor, which callers can test with isValid().
    return (p >= 0 && p < vo.size()) ? vo[p] : QColor();
}

void QVX_BaseDisplayScreen::setCursorColor(DISPLAY_CURSOR e, int p, const QColor& c)
{
    // Any cursor other than CURSOR_B uses the list of cursor A.
    vSetListColor(e == CURSOR_B ? m_oPalettes.loCursorB : m_oPalettes.loCursorA, p, c);
}

QColor QVX_BaseDisplayScreen::getCursorColor(DISPLAY_CURSOR e, int p) const
{
    return oListColor(e == CURSOR_B ? m_oPalettes.loCursorB : m_oPalettes.loCursorA, p);
}

void QVX_BaseDisplayScreen::vCollectFileDrawChannels(bool bExpectedToo, QVector<QVX_Channel*>& vpoChannels) const
{
    // The caller's list is replaced, not extended, and ends up empty without a request.
    vpoChannels.clear();
    if (!m_poRequest)
        return;
    const int n = static_cast<int>(m_poRequest->dwGetNumAIChannels());
    for (int i = 0; i < n; ++i) {
        QVX_FileAIChannel* po = m_poRequest->poGetFileAIChannel(i, false);
        // Channels whose data is still expected are taken only on demand, so a caller that passes
        // true must cope with entries that have no valid data yet.
        if (po && (po->bIsDataValid() || (bExpectedToo && po->bIsDataExpected())))
            vpoChannels.append(po);
    }
}

ChannelUnitScaling* QVX_BaseDisplayScreen::poNewIdentityScaling(const QString& sUnit, const QString& sTimeUnit)
{
    // The caller receives a new object and has to take care of its deletion. Base and custom time
    // range are both -1 ... 1, so times convert one to one, and both units are marked valid.
    auto* po = new ChannelUnitScaling(sUnit, 1.0, -1.0, 1.0, -1.0);
    po->bUnitValid = true;
    po->dTimeMaxBase = 1.0;
    po->dTimeMinBase = -1.0;
    po->dTimeMaxCustom = 1.0;
    po->dTimeMinCustom = -1.0;
    po->sTimeUnit = sTimeUnit;
    po->bTimeUnitValid = true;
    return po;
}

void QVX_BaseDisplayScreen::vShowUnitSquare()
{
    // Two divisions per axis put grid lines at -1, 0 and 1. Fields not set here keep the defaults
    // of the settings type.
    QVX_DisplaySettings oStart;
    oStart.dXMin = -1.0;
    oStart.dXMax = 1.0;
    oStart.lXDiv = 2;
    oStart.dYMin = -1.0;
    oStart.dYMax = 1.0;
    oStart.lYDiv = 2;
    setVisibleArea(oStart);
}

// The request's analog channels as a screen draws them: while a FIFO run
// streams, the card inputs themselves; otherwise each one's stored data,
// or its average when only that is valid.
void QVX_BaseDisplayScreen::vCollectAnalogDrawChannels(bool bFifo, QVector<QVX_Channel*>& vpoChannels) const
{
    vpoChannels.clear();
    if (!m_poRequest)
        return;
    const int n = static_cast<int>(m_poRequest->dwGetNumAIChannels());
    for (int i = 0; i < n; ++i) {
        QVX_Channel* po = m_poRequest->poGetAIChannel(i, false);
        if (!po)
            continue;
        // During a FIFO run no stored data is asked for, so the inputs are taken without a
        // validity check.
        if (bFifo) {
            vpoChannels.append(po);
            continue;
        }
        QVX_FileAIChannel* poFile = po->poGetFileAIChannel();
        if (!poFile)
            continue;
        // Each input adds at most one entry, in the request's order: valid stored data rules out
        // the average, and an input with neither is left out.
        if (poFile->bIsDataValid())
            vpoChannels.append(poFile);
        else if (QVX_AvFileAIChannel* poAv = poFile->poGetAvFileAIChannel())
            if (poAv->bIsDataValid())
                vpoChannels.append(poAv);
    }
}
