// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's context menu: its entries, their layout and texts, the
// settings dialogs opened from it, the zoom bookmarks and the axis tool tips.
#include "displays/screen/qvx_basedisplayscreen.h"

#include <QActionGroup>
#include <QBuffer>
#include <QDataStream>
#include <QDialog>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QToolTip>
#include <QTransform>

#include <cmath>

#include "settings/devices/channelunitscaling.h"
#include "widgets/toolbars/qvx_action.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/dialogs/qvx_dlgcommentsetup.h"
#include "displays/dialogs/qvx_dlgdisplaycolors.h"
#include "displays/qvx_basedisplay.h"
#include "displays/dialogs/qvx_dlgfifodisplayspan.h"
#include "settings/qvx_iconcache.h"
#include "settings/qvx_settings.h"

namespace {

// Builds an icon from a file name below the image resource path, through the shared icon cache. A
// null name gives an empty icon, which is how entries that show text alone are made. The name is
// read as Latin-1, so it must not hold other characters.
QIcon oMenuIcon(const char* pszFile)
{
    if (!pszFile)
        return QIcon();
    return QVX_IconCache::oIcon(QStringLiteral(":/resources/images/") + QLatin1String(pszFile));
}

// The one-shot zoom entries in command order 22 ... 35.
struct ZoomShot
{
    // Source text in the form the translation tools collect. It is not translated here: tr() looks
    // it up when the action is created.
    const char* pszText;
    // File name alone; oMenuIcon() puts the resource path in front.
    const char* pszIcon;
};
// The row index is the offset from SCREEN_CMD_ZOOM_CURSOR, so rows and enum values must keep the
// same order: row 11, "Jump to trigger position", belongs to command 22 + 11 = 33. The same index
// picks the action in m_apoActZoomShot and in the order list of buildContextMenu(), so a row moved
// here has to be moved in those places too.
const ZoomShot kaoZoomShots[14] = {
    {QT_TRANSLATE_NOOP("QVX_BaseDisplayScreen", "Zoom to cursor area"), "zoomcursor.png"},
    {QT_TRANSLATE_NOOP("QVX_BaseDisplayScreen", "Show full area"), "zoomfullarea.png"},
    {QT_TRANSLATE_NOOP("QVX_BaseDisplayScreen", "Show full signal"), "zoombestfit.png"},
    {QT_TRANSLATE_NOOP("QVX_BaseDisplayScreen", "Show full x signal"), "zoombestfitx.png"},
    {QT_TRANSLATE_NOOP("QVX_BaseDisplayScreen", "Show full y signal"), "zoombestfity.png"},
    {QT_TRANSLATE_NOOP("QVX_BaseDisplayScreen", "Zoom in x and y"), "zoomin.png"},
    {QT_TRANSLATE_NOOP("QVX_BaseDisplayScreen", "Zoom out x and y"), "zoomout.png"},
    {QT_TRANSLATE_NOOP("QVX_BaseDisplayScreen", "Zoom in x axis"), "zoomxin.png"},
    {QT_TRANSLATE_NOOP("QVX_BaseDisplayScreen", "Zoom out x axis"), "zoomxout.png"},
    {QT_TRANSLATE_NOOP("QVX_BaseDisplayScreen", "Zoom in y axis"), "zoomyin.png"},
    {QT_TRANSLATE_NOOP("QVX_BaseDisplayScreen", "Zoom out y axis"), "zoomyout.png"},
    {QT_TRANSLATE_NOOP("QVX_BaseDisplayScreen", "Jump to trigger position"), "jumptotrigger.png"},
    {QT_TRANSLATE_NOOP("QVX_BaseDisplayScreen", "Undo last zoom"), "zoomundo.png"},
    {QT_TRANSLATE_NOOP("QVX_BaseDisplayScreen", "Redo last zoom"), "zoomredo.png"},
};

// Indexed by the offset from SCREEN_CMD_DRAW_LINE, in step with m_apoActDrawMode and the texts in
// updateContextMenu(): 0 line, 1 points, 2 points with line, 3 step, 4 points with step.
const char* const kapszDrawModeIcons[5] = {"displaydata_line.png", "displaydata_points.png",
                                           "displaydata_linepoints.png", "displaydata_step.png",
                                           "displaydata_steppoints.png"};

}  // namespace

// Base factory for the menu's actions. The screen is the parent and so the owner, which lets menus
// be cleared and refilled without losing an action. bStored decides whether triggering the entry
// also emits sigNotifySettingsChanged. Most texts are missing at this point and come from
// updateContextMenu().
QVX_Action* QVX_BaseDisplayScreen::poMakeAction(const char* pszIcon, bool bStored)
{
    QVX_Action* poAct = new QVX_Action(oMenuIcon(pszIcon), this);
    // Read by slActionChanged() each time the action is triggered, so it must be set on the action
    // itself and not just used here.
    poAct->bNotifySettingsChange = bStored;
    // Each entry reports itself, so an entry of a submenu counts once, like
    // one of the main menu.
    connect(poAct, &QAction::triggered, this, [this, poAct] { slActionChanged(poAct); });
    return poAct;
}

// Makes a checkable entry that is passed on as a command: the command number travels in the
// action's data, and the bool relay reads it back together with the new check state. The relay
// hangs on triggered, which setChecked() does not emit, so code can bring the check mark in line
// with the display without sending the command again.
QVX_Action* QVX_BaseDisplayScreen::poMakeCommandAction(const QString& sIcon,
                                                       SCREEN_CTXMENU_COMMAND eCmd, bool bChecked,
                                                       bool bStored)
{
    // Created without an icon, as the name arrives as a QString and may be empty; the icon is set
    // below when there is one.
    QVX_Action* poAct = poMakeAction(nullptr, bStored);
    if (!sIcon.isEmpty())
        poAct->setIcon(oMenuIcon(sIcon.toLatin1().constData()));
    poAct->setCheckable(true);
    poAct->setChecked(bChecked);
    // Stored as a plain int because the relays read it with toInt() and cast it back to the enum.
    poAct->setData(static_cast<int>(eCmd));
    connect(poAct, &QAction::triggered, this,
            qOverload<bool>(&QVX_BaseDisplayScreen::slCtxMenuRelayToControl));
    return poAct;
}

// Creates every action and submenu once. It has to run before buildContextMenu(), which places
// them, and before updateContextMenu(), which names them; both use the pointers without a null
// check. m_poContextMenu must exist by then, as the submenus take it as parent. Where an initial
// check mark must not reach its slot, it is set before the connection is made.
void QVX_BaseDisplayScreen::vCreateMenuActions()
{
    m_poActZoomRect = poMakeCommandAction(QStringLiteral("zoomrect.png"), SCREEN_CMD_ZOOM_RECT, false, true);
    m_poActZoomRectX = poMakeCommandAction(QStringLiteral("zoomrectx.png"), SCREEN_CMD_ZOOM_RECT_X, false, true);
    m_poActZoomRectY = poMakeCommandAction(QStringLiteral("zoomrecty.png"), SCREEN_CMD_ZOOM_RECT_Y, false, true);
    for (int i = 0; i < 14; ++i) {
        QVX_Action* poAct = poMakeAction(kaoZoomShots[i].pszIcon, true);
        // The inverse of the lookup in poGetCommandAction(), which subtracts
        // SCREEN_CMD_ZOOM_CURSOR to find the array index again.
        poAct->setData(SCREEN_CMD_ZOOM_CURSOR + i);
        // These texts are set once: they are the tool-bar texts of the same
        // commands, which the main window retranslates itself.
        poAct->setText(tr(kaoZoomShots[i].pszText));
        // These entries are not checkable, so they use the relay without an argument, which sends
        // the command without a state.
        connect(poAct, &QAction::triggered, this,
                qOverload<>(&QVX_BaseDisplayScreen::slCtxMenuRelayToControl));
        m_apoActZoomShot[i] = poAct;
    }

    m_poActCursorTrack = poMakeAction(nullptr, true);
    m_poActCursorTrack->setCheckable(true);
    // Connected to toggled, not triggered: a setChecked() from code that changes the state also
    // switches the track mode, unlike the command entries, which react to the user alone.
    connect(m_poActCursorTrack, &QAction::toggled, this, &QVX_BaseDisplayScreen::slSetCursorTrackMode);

    const char* const apszArrange[4] = {"tile.png", "tilehorizontal.png", "tilevertical.png",
                                        "cascade.png"};
    // Icons, signals and the texts in updateContextMenu() share one index: 0 tile, 1 horizontal, 2
    // vertical, 3 cascade. The entries are wired straight to the screen's signals; the arranging
    // itself is left to whoever receives them.
    void (QVX_BaseDisplayScreen::*const apfnArrange[4])() = {
        &QVX_BaseDisplayScreen::sigTile, &QVX_BaseDisplayScreen::sigTileH,
        &QVX_BaseDisplayScreen::sigTileV, &QVX_BaseDisplayScreen::sigCascade};
    for (int i = 0; i < 4; ++i) {
        m_apoActArrange[i] = poMakeAction(apszArrange[i], true);
        connect(m_apoActArrange[i], &QAction::triggered, this, apfnArrange[i]);
    }

    m_poActDockOut = poMakeAction("floatingdisplay.png", true);
    m_poActDockOut->setCheckable(true);
    // Docking out re-parents the display and may delete this screen's
    // window: the frame hears of it after the menu has returned.
    connect(m_poActDockOut, &QAction::triggered, this, [this](bool bFloating) {
        // The state is captured by value, so the queued call reports the choice made at the click.
        // As this is the context object, a call still waiting is dropped if the screen is
        // destroyed first.
        QMetaObject::invokeMethod(
            this, [this, bFloating] { Q_EMIT sigCtxMenuDisplayFloating(bFloating); },
            Qt::QueuedConnection);
    });
    // On toggled, so the icon also follows a check state that is set by code.
    connect(m_poActDockOut, &QAction::toggled, this, &QVX_BaseDisplayScreen::slUpdateFloatButtonIcon);
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // The busy flag goes straight into setDisabled(): true greys the entry out, false brings it
    // back.
    connect(poSettings, &QVX_Settings::sigGUIStateBusy, m_poActDockOut, &QAction::setDisabled);

    m_poActSyncAll = poMakeAction("syncdisplays.png", true);
    connect(m_poActSyncAll, &QAction::triggered, this, &QVX_BaseDisplayScreen::sigSyncAllDisplays);

    m_poActShowChannels = poMakeAction(nullptr, true);
    m_poActShowChannels->setCheckable(true);
    // Checked before the connection below, so the initial state does not send sigHideChannels. The
    // progress bar entry follows the same order.
    m_poActShowChannels->setChecked(true);
    connect(m_poActShowChannels, &QAction::toggled, this, &QVX_BaseDisplayScreen::slCtxMenuShowChannels);
    m_poActShowProgressBar = poMakeAction(nullptr, true);
    m_poActShowProgressBar->setCheckable(true);
    m_poActShowProgressBar->setChecked(true);
    connect(m_poActShowProgressBar, &QAction::toggled, this,
            &QVX_BaseDisplayScreen::slCtxMenuShowProgressBar);

    // Not marked as stored, because a click merely opens the dialog; vRunDisplayColorsDialog()
    // sends the settings notice itself once the dialog is accepted.
    m_poActSetupColors = poMakeAction(nullptr, false);
    connect(m_poActSetupColors, &QAction::triggered, this, &QVX_BaseDisplayScreen::slCtxMenuSetupDisplayColors);
    m_poActScreenshot = poMakeAction("screenshot.png", false);
    connect(m_poActScreenshot, &QAction::triggered, this, &QVX_BaseDisplayScreen::sigCtxMenuScreenshot);
    m_poActDisplayName = poMakeAction(nullptr, true);
    connect(m_poActDisplayName, &QAction::triggered, this, &QVX_BaseDisplayScreen::sigCtxMenuDisplayName);
    m_poActReportName = poMakeAction(nullptr, true);
    connect(m_poActReportName, &QAction::triggered, this, &QVX_BaseDisplayScreen::sigCtxMenuReportName);

    m_poActZoomBookmarks =
        poMakeCommandAction(QStringLiteral("zoombookmarks.png"), SCREEN_CMD_SHOW_ZOOM_BOOKMARKS, true, false);
    m_poActAddBookmark = poMakeAction(nullptr, false);
    m_poActRemoveBookmark = poMakeAction(nullptr, false);
    // There is nothing to remove yet; rebuildBookmarkMenu() enables the entry as soon as the list
    // holds a bookmark.
    m_poActRemoveBookmark->setEnabled(false);

    m_poActComments = poMakeCommandAction(QStringLiteral("comment.png"), SCREEN_CMD_SHOW_COMMENTS, true, false);
    m_poActAddComment = poMakeAction(nullptr, false);
    connect(m_poActAddComment, &QAction::triggered, this, &QVX_BaseDisplayScreen::slAddComment);
    // Announced by the dialog's OK only: a cancelled setup changes nothing.
    m_poActSetupComments = poMakeAction(nullptr, false);
    connect(m_poActSetupComments, &QAction::triggered, this, &QVX_BaseDisplayScreen::slSetupComments);

    // Created here but not placed by buildContextMenu(); poAddTimeSignalMenus() adds it for the
    // screens that need it. Its slot sends the settings notice after OK, hence no stored flag.
    m_poActStreamSpan = poMakeAction(nullptr, false);
    connect(m_poActStreamSpan, &QAction::triggered, this, &QVX_BaseDisplayScreen::slCtxMenuSetupStreamModeSpan);

    // Same index as the texts in updateContextMenu(): 0 comment, 1 data, 2 cursor, 3 grid, 4 axis
    // font size. A change of order here needs the same change there.
    void (QVX_BaseDisplayScreen::*const apfnWidth[5])() = {
        &QVX_BaseDisplayScreen::slCtxMenuCommentLineWidth, &QVX_BaseDisplayScreen::slCtxMenuDataLineWidth,
        &QVX_BaseDisplayScreen::slCtxMenuCursorLineWidth, &QVX_BaseDisplayScreen::slCtxMenuGridLineWidth,
        &QVX_BaseDisplayScreen::slCtxMenuAxisFontSize};
    for (int i = 0; i < 5; ++i) {
        m_apoActLineWidth[i] = poMakeAction(nullptr, false);
        connect(m_apoActLineWidth[i], &QAction::triggered, this, apfnWidth[i]);
    }

    m_poActDimBackground = poMakeAction(nullptr, false);
    m_poActDimBackground->setCheckable(true);
    // Takes the mark from the member, so m_bDimBackgroundChannels must have its value before this
    // method runs. Afterwards the flow is the other way: the slot copies the mark into the member.
    m_poActDimBackground->setChecked(m_bDimBackgroundChannels);
    connect(m_poActDimBackground, &QAction::triggered, this,
            &QVX_BaseDisplayScreen::slCtxMenuDimBackgroundChannels);

    // The third argument of these calls is the mark shown at the start: the trigger line, the grid
    // and the segment borders begin checked, the others unchecked. No command is sent for these
    // initial marks.
    m_poActShowCursors = poMakeCommandAction(QStringLiteral("cursor.png"), SCREEN_CMD_SHOW_CURSORS, false, false);
    m_poActShowTrigLine = poMakeCommandAction(QStringLiteral("trigger.png"), SCREEN_CMD_SHOW_TRIG_LINE, true, false);
    m_poActShowTrigLevels =
        poMakeCommandAction(QStringLiteral("triglevel.png"), SCREEN_CMD_SHOW_TRIG_LEVELS, false, false);
    m_poActHideYScale = poMakeCommandAction(QStringLiteral("hideyscale.png"), SCREEN_CMD_HIDE_Y_SCALE, false, false);
    m_poActHistoryMode =
        poMakeCommandAction(QStringLiteral("historymode.png"), SCREEN_CMD_HISTORY_MODE, false, false);
    m_poActPopupNames =
        poMakeCommandAction(QStringLiteral("popupchannelnames.png"), SCREEN_CMD_POPUP_NAMES, false, false);
    m_poActShowGrid = poMakeCommandAction(QStringLiteral("grid.png"), SCREEN_CMD_SHOW_GRID, true, false);
    m_poActShowTimestamps =
        poMakeCommandAction(QStringLiteral("timestamplines.png"), SCREEN_CMD_SHOW_TIMESTAMPS, false, false);
    m_poActShowSegmentBorders = poMakeCommandAction(QStringLiteral("segmentborders.png"),
                                                    SCREEN_CMD_SHOW_SEGMENT_BORDERS, true, false);
    m_poActSpreadY = poMakeCommandAction(QStringLiteral("spreadaxisy.png"), SCREEN_CMD_SPREAD_Y, false, false);

    // The exclusive group keeps exactly one draw mode checked and unchecks the former one by
    // itself. Commands leave through the group's triggered signal, so the single actions are not
    // connected to a relay; doing both would send each command twice.
    m_poDrawModeGroup = new QActionGroup(this);
    m_poDrawModeGroup->setExclusive(true);
    for (int i = 0; i < 5; ++i) {
        QVX_Action* poAct = poMakeAction(kapszDrawModeIcons[i], false);
        poAct->setCheckable(true);
        poAct->setChecked(i == 0);
        // The array index is the distance from SCREEN_CMD_DRAW_LINE, so i = 3 is
        // SCREEN_CMD_DRAW_STEP. poGetCommandAction() relies on the same distance.
        poAct->setData(SCREEN_CMD_DRAW_LINE + i);
        m_poDrawModeGroup->addAction(poAct);
        m_apoActDrawMode[i] = poAct;
    }
    connect(m_poDrawModeGroup, &QActionGroup::triggered, this,
            qOverload<QAction*>(&QVX_BaseDisplayScreen::slCtxMenuRelayToControl));

    m_poMoreZoomMenu = new QMenu(tr("More zoom functions"), m_poContextMenu);
    m_poArrangeMenu = new QMenu(m_poContextMenu);
    m_poBookmarkMenu = new QMenu(m_poContextMenu);
    m_poBookmarkMenu->setTearOffEnabled(true);
    // QMenu::triggered reports every entry of the menu, also the fixed ones on top, so the slot
    // has to pick out the real bookmarks.
    connect(m_poBookmarkMenu, &QMenu::triggered, this, &QVX_BaseDisplayScreen::slJumpToZoomBookmark);
    connect(m_poActAddBookmark, &QAction::triggered, this,
            &QVX_BaseDisplayScreen::slAddDisplayPositionZoomBookmark);
    connect(m_poActRemoveBookmark, &QAction::triggered, this,
            &QVX_BaseDisplayScreen::slRemoveDisplayPositionZoomBookmark);
    m_poCommentMenu = new QMenu(m_poContextMenu);
    m_poLineWidthMenu = new QMenu(m_poContextMenu);
    m_poDrawModeMenu = new QMenu(m_poContextMenu);
    m_poShowMenu = new QMenu(m_poContextMenu);
}

// Fills the context menu and its submenus from the existing actions and can be called again.
// clear() deletes just the actions a menu owns, such as separators and bookmark entries; the
// others belong to the screen and survive. Each submenu is cleared as well, since its separators
// would otherwise pile up with every call. Entries added afterwards by poAddTimeSignalMenus() are
// lost on a new call and must be added again.
void QVX_BaseDisplayScreen::buildContextMenu()
{
    QMenu* m = m_poContextMenu;
    m->clear();
    m->addAction(m_poActZoomRect);
    m->addAction(m_poActZoomRectX);
    m->addAction(m_poActZoomRectY);
    m_poMoreZoomMenu->clear();
    // By command index: the zoom steps, the full-area entries with the
    // trigger jump, then undo and redo; -1 a separator.
    const int alMenuOrder[] = {0, 5, 6, 7, 8, 9, 10, -1, 1, 2, 3, 4, 11, -1, 12, 13};
    // The numbers are indices into m_apoActZoomShot, not command numbers. They change the order of
    // display alone; the commands stay tied to the actions' data.
    for (int lIdx : alMenuOrder) {
        if (lIdx < 0)
            m_poMoreZoomMenu->addSeparator();
        else
            m_poMoreZoomMenu->addAction(m_apoActZoomShot[lIdx]);
    }
    m->addMenu(m_poMoreZoomMenu);
    m->addSeparator();
    m->addAction(m_poActCursorTrack);
    m->addSeparator();
    m_poArrangeMenu->clear();
    for (QVX_Action* poAct : m_apoActArrange)
        m_poArrangeMenu->addAction(poAct);
    m->addMenu(m_poArrangeMenu);
    m->addAction(m_poActDockOut);
    m->addSeparator();
    m->addAction(m_poActSyncAll);
    m->addSeparator();
    m->addAction(m_poActShowChannels);
    m->addAction(m_poActShowProgressBar);
    m->addSeparator();
    m->addAction(m_poActSetupColors);
    m->addAction(m_poActScreenshot);
    m->addAction(m_poActDisplayName);
    m->addAction(m_poActReportName);
    m->addSeparator();
    // Refills the bookmark submenu from the current list before it is hung into the main menu.
    rebuildBookmarkMenu();
    m->addMenu(m_poBookmarkMenu);
    m->addSeparator();
    m_poCommentMenu->clear();
    m_poCommentMenu->addAction(m_poActComments);
    m_poCommentMenu->addSeparator();
    m_poCommentMenu->addAction(m_poActAddComment);
    m_poCommentMenu->addAction(m_poActSetupComments);
    m->addMenu(m_poCommentMenu);
    m->addSeparator();
    m_poLineWidthMenu->clear();
    for (QVX_Action* poAct : m_apoActLineWidth)
        m_poLineWidthMenu->addAction(poAct);
    m->addMenu(m_poLineWidthMenu);
    m->addAction(m_poActDimBackground);
    m_poDrawModeMenu->clear();
    // Just line, points and points with line are offered here. The two step modes, 3 and 4, exist
    // as actions too, but poAddTimeSignalMenus() is what places them.
    for (int i = 0; i < 3; ++i)
        m_poDrawModeMenu->addAction(m_apoActDrawMode[i]);
    m->addMenu(m_poDrawModeMenu);
    m->addSeparator();
    m_poShowMenu->clear();
    for (QVX_Action* poAct : {m_poActShowCursors, m_poActShowTrigLine, m_poActShowTrigLevels,
                              m_poActHideYScale, m_poActPopupNames, m_poActShowGrid,
                              m_poActShowTimestamps, m_poActShowSegmentBorders})
        m_poShowMenu->addAction(poAct);
    m->addMenu(m_poShowMenu);
    m->addSeparator();
    m->addAction(m_poActHistoryMode);
    m->addAction(m_poActSpreadY);
    m->addSeparator();
}

// Refills the submenu from m_voBookmarks: the on/off, add and remove entries first, then one entry
// per bookmark in list order. It has to follow each change of the list, because the entries refer
// to bookmarks by position.
void QVX_BaseDisplayScreen::rebuildBookmarkMenu()
{
    // Bookmarks can be added before the menus are created; the list is then shown by the first
    // buildContextMenu().
    if (!m_poBookmarkMenu)
        return;
    m_poBookmarkMenu->clear();
    m_poBookmarkMenu->addAction(m_poActZoomBookmarks);
    m_poBookmarkMenu->addSeparator();
    m_poBookmarkMenu->addAction(m_poActAddBookmark);
    m_poBookmarkMenu->addAction(m_poActRemoveBookmark);
    m_poBookmarkMenu->addSeparator();
    for (int i = 0; i < m_voBookmarks.size(); ++i) {
        QAction* poAct = m_poBookmarkMenu->addAction(m_voBookmarks[i].sName);
        // The position in m_voBookmarks, read back by slJumpToZoomBookmark(). It holds until the
        // list changes: once bookmark 1 of 0, 1, 2 is removed, the former 2 is at position 1, and
        // an entry that was not rebuilt would point past the end.
        poAct->setData(static_cast<uint>(i));
    }
    // Kept in step with the list, so the remove entry is greyed out again after the last bookmark
    // is gone.
    m_poActRemoveBookmark->setEnabled(!m_voBookmarks.isEmpty());
}

// Sets titles and texts through tr() in the language active at the call, so it can be repeated
// after a language change. It changes neither the structure nor any check state. Bookmark names
// come from the user and are left alone.
void QVX_BaseDisplayScreen::updateContextMenu()
{
    m_poActZoomRect->setText(tr("Zoom mode"));
    m_poActZoomRectX->setText(tr("Zoom mode X"));
    m_poActZoomRectY->setText(tr("Zoom mode Y"));
    m_poActCursorTrack->setText(tr("Cursor track"));
    m_poArrangeMenu->setTitle(tr("Arrange Displays"));
    m_apoActArrange[0]->setText(tr("Tile displays"));
    m_apoActArrange[1]->setText(tr("Tile displays horizontally"));
    m_apoActArrange[2]->setText(tr("Tile displays vertically"));
    m_apoActArrange[3]->setText(tr("Cascade displays"));
    m_poActDockOut->setText(tr("Dock out"));
    m_poActDockOut->setToolTip(tr("Check this to make the display float independent of the main Quvex6 window."));
    m_poActSyncAll->setText(tr("Sync all displays"));
    m_poActShowChannels->setText(tr("Show channels"));
    m_poActShowProgressBar->setText(tr("Show progressbar"));
    m_poActSetupColors->setText(tr("Setup display colors..."));
    m_poActScreenshot->setText(tr("Screenshot..."));
    m_poActDisplayName->setText(tr("Change display name..."));
    m_poActReportName->setText(tr("Show Report Template Name"));
    m_poBookmarkMenu->setTitle(tr("Zoom Area Bookmarks"));
    m_poActZoomBookmarks->setText(tr("Zoom Area Bookmarks on/off"));
    m_poActAddBookmark->setText(tr("Add bookmark"));
    m_poActRemoveBookmark->setText(tr("Remove bookmark"));
    m_poCommentMenu->setTitle(tr("Comments"));
    m_poActComments->setText(tr("Comments on/off"));
    m_poActAddComment->setText(tr("Add comment"));
    m_poActSetupComments->setText(tr("Setup comments"));
    m_poActStreamSpan->setText(tr("Stream Mode Settings..."));
    m_poLineWidthMenu->setTitle(tr("Line width and font size"));
    m_apoActLineWidth[0]->setText(tr("Comment line width..."));
    m_apoActLineWidth[1]->setText(tr("Data line width..."));
    m_apoActLineWidth[2]->setText(tr("Cursor line width..."));
    m_apoActLineWidth[3]->setText(tr("Grid line width..."));
    m_apoActLineWidth[4]->setText(tr("Set font size for X and Y axis..."));
    m_poActDimBackground->setText(tr("Dim background channels"));
    m_poDrawModeMenu->setTitle(tr("Sample draw mode"));
    // Index order as in kapszDrawModeIcons. The step texts are set even where those two actions
    // are in no menu, as the actions exist in every case.
    m_apoActDrawMode[0]->setText(tr("Line"));
    m_apoActDrawMode[1]->setText(tr("Points"));
    m_apoActDrawMode[2]->setText(tr("Points + Line"));
    m_apoActDrawMode[3]->setText(tr("Step"));
    m_apoActDrawMode[4]->setText(tr("Points + Step"));
    m_poShowMenu->setTitle(tr("Show"));
    m_poActShowCursors->setText(tr("Show cursors"));
    m_poActShowTrigLine->setText(tr("Show trigger line"));
    m_poActShowTrigLevels->setText(tr("Show trigger levels"));
    m_poActHideYScale->setText(tr("Hide Y scale"));
    m_poActHistoryMode->setText(tr("History mode"));
    m_poActPopupNames->setText(tr("Popup channel names"));
    m_poActShowGrid->setText(tr("Show grid"));
    m_poActShowTimestamps->setText(tr("Show timestamp lines"));
    m_poActShowSegmentBorders->setText(tr("Show segment border lines"));
    m_poActSpreadY->setText(tr("Spread Y axis"));
}

// Greys out the four arrange entries while m_bMdiTabBar is set. The flag is read afresh on each
// call instead of being tracked, which is why showContextMenu() calls this before it opens the
// menu.
void QVX_BaseDisplayScreen::updateArrangeActions()
{
    const bool bTabs = QVX_Settings::poGetInstance()->m_bMdiTabBar;
    for (QVX_Action* poAct : m_apoActArrange)
        poAct->setEnabled(!bTabs);
}

void QVX_BaseDisplayScreen::showContextMenu(const QPoint& oGlobalPos)
{
    updateArrangeActions();
    // exec() returns after the menu has closed; the slots of the chosen entry run inside this
    // call.
    m_poContextMenu->exec(oGlobalPos);
}

// Maps a command to its action. It returns null for a number without an entry, so callers must
// check the result, as setMenuActionVisible() does. The action may be one that is in no menu at
// the moment, such as a step mode.
QAction* QVX_BaseDisplayScreen::poGetCommandAction(SCREEN_CTXMENU_COMMAND eCmd) const
{
    switch (eCmd) {
    case SCREEN_CMD_SHOW_CURSORS: return m_poActShowCursors;
    case SCREEN_CMD_SHOW_TRIG_LINE: return m_poActShowTrigLine;
    case SCREEN_CMD_SHOW_TRIG_LEVELS: return m_poActShowTrigLevels;
    case SCREEN_CMD_HIDE_Y_SCALE: return m_poActHideYScale;
    case SCREEN_CMD_HISTORY_MODE: return m_poActHistoryMode;
    case SCREEN_CMD_POPUP_NAMES: return m_poActPopupNames;
    case SCREEN_CMD_SHOW_GRID: return m_poActShowGrid;
    case SCREEN_CMD_SHOW_TIMESTAMPS: return m_poActShowTimestamps;
    case SCREEN_CMD_SHOW_SEGMENT_BORDERS: return m_poActShowSegmentBorders;
    case SCREEN_CMD_SPREAD_Y: return m_poActSpreadY;
    case SCREEN_CMD_ZOOM_RECT: return m_poActZoomRect;
    case SCREEN_CMD_ZOOM_RECT_X: return m_poActZoomRectX;
    case SCREEN_CMD_ZOOM_RECT_Y: return m_poActZoomRectY;
    case SCREEN_CMD_DRAW_LINE:
    case SCREEN_CMD_DRAW_POINTS:
    case SCREEN_CMD_DRAW_POINTS_LINE:
    case SCREEN_CMD_DRAW_STEP:
    // The five draw commands must be consecutive in the enum and in the order of m_apoActDrawMode;
    // the subtraction gives 0 to 4.
    case SCREEN_CMD_DRAW_POINTS_STEP: return m_apoActDrawMode[eCmd - SCREEN_CMD_DRAW_LINE];
    case SCREEN_CMD_SHOW_COMMENTS: return m_poActComments;
    case SCREEN_CMD_SHOW_ZOOM_BOOKMARKS: return m_poActZoomBookmarks;
    default:
        // The one-shot zooms are handled as a range: from 22 to 35 the index runs from 0 to 13,
        // which just fills the array. A command put into the middle of this range in the enum
        // would shift all entries behind it.
        if (eCmd >= SCREEN_CMD_ZOOM_CURSOR && eCmd <= SCREEN_CMD_REDO_ZOOM)
            return m_apoActZoomShot[eCmd - SCREEN_CMD_ZOOM_CURSOR];
        return nullptr;
    }
}

// Shows or hides the menu entry of one command. The check state, and with it the feature behind
// the entry, is not changed.
void QVX_BaseDisplayScreen::setMenuActionVisible(SCREEN_CTXMENU_COMMAND eCmd, bool bVisible)
{
    // The two submenus are hidden as a whole.
    if (eCmd == SCREEN_CMD_SHOW_COMMENTS) {
        // menuAction() is the entry that opens the submenu in the main menu. Hiding
        // m_poActComments instead would leave the add and setup entries within reach.
        m_poCommentMenu->menuAction()->setVisible(bVisible);
        return;
    }
    if (eCmd == SCREEN_CMD_SHOW_ZOOM_BOOKMARKS) {
        m_poBookmarkMenu->menuAction()->setVisible(bVisible);
        return;
    }
    QAction* poAct = poGetCommandAction(eCmd);
    if (!poAct) {
        // A command without an action is reported in a modal box, so this call can block until the
        // user confirms it.
        QMessageBox::warning(this, tr("Unknown command"), tr("Unknown enable command"), QMessageBox::Ok);
        return;
    }
    poAct->setVisible(bVisible);
}

QAction* QVX_BaseDisplayScreen::poGetShowChannelsAction() const { return m_poActShowChannels; }
QAction* QVX_BaseDisplayScreen::poGetShowProgressBarAction() const { return m_poActShowProgressBar; }

// --- relays and the plain menu slots ---

void QVX_BaseDisplayScreen::slCtxMenuRelayToControl(bool bEnable)
{
    // The entry is found through sender(), so this overload works as a slot of an action's signal;
    // called directly it finds no action and sends nothing. bEnable is the check state after the
    // click.
    if (QAction* poAct = qobject_cast<QAction*>(sender()))
        Q_EMIT sigCtxMenuCommand(static_cast<SCREEN_CTXMENU_COMMAND>(poAct->data().toInt()), bEnable);
}

void QVX_BaseDisplayScreen::slCtxMenuRelayToControl(QAction* poAction)
{
    // The action comes as the argument because sender() would be the action group here. The group
    // has no bool to pass on, so the state is read from the action.
    if (poAction)
        Q_EMIT sigCtxMenuCommand(static_cast<SCREEN_CTXMENU_COMMAND>(poAction->data().toInt()),
                                 poAction->isChecked());
}

void QVX_BaseDisplayScreen::slCtxMenuRelayToControl()
{
    // Used by the one-shot entries: the command number from the action's data is sent without a
    // state.
    if (QAction* poAct = qobject_cast<QAction*>(sender()))
        Q_EMIT sigCtxMenuCommand(static_cast<SCREEN_CTXMENU_COMMAND>(poAct->data().toInt()));
}

// Turns a triggered entry into a settings notice if it was created with the stored flag. A plain
// QAction fails the cast and is ignored.
void QVX_BaseDisplayScreen::slActionChanged(QAction* poAction)
{
    const QVX_Action* poAct = qobject_cast<QVX_Action*>(poAction);
    if (poAct && poAct->bNotifySettingsChange)
        Q_EMIT sigNotifySettingsChanged();
}

// Opens the menu at the upper left corner of the screen, for callers that have no mouse position.
void QVX_BaseDisplayScreen::slShowContextMenu() { showContextMenu(mapToGlobal(QPoint(0, 0))); }

void QVX_BaseDisplayScreen::slUpdateFloatButtonIcon(bool bFloating)
{
    // Fetched anew for each change, so the rotation below starts from the upright picture and
    // never adds up over several toggles.
    const QIcon oIcon = oMenuIcon("floatingdisplay.png");
    if (!bFloating) {
        m_poActDockOut->setIcon(oIcon);
        return;
    }
    const QPixmap oPicture = oIcon.pixmap(24, 24);
    // While the display floats, the picture is turned upside down to tell the two states apart.
    m_poActDockOut->setIcon(QIcon(oPicture.transformed(QTransform().rotate(180))));
}

// The entry says "show" and the signal says "hide", so the state is inverted; the progress bar
// slot does the same.
void QVX_BaseDisplayScreen::slCtxMenuShowChannels(bool bState) { Q_EMIT sigHideChannels(!bState); }

void QVX_BaseDisplayScreen::slCtxMenuShowProgressBar(bool bState)
{
    Q_EMIT sigHideProgressBar(!bState);
}

// Copies the check mark into the member first and draws the data afterwards, since the new picture
// has to be made with the new value.
void QVX_BaseDisplayScreen::slCtxMenuDimBackgroundChannels()
{
    m_bDimBackgroundChannels = m_poActDimBackground->isChecked();
    renderData();
}

// --- settings dialogs ---

bool QVX_BaseDisplayScreen::bAskLineWidth(const QString& sTitle, const QString& sLabel, int& rlValue)
{
    bool bOk = false;
    // The range is 1 to 100 in steps of 1 for widths and for the axis font size alike. A current
    // value outside it is shown at the nearer limit, so 0 appears as 1. After a cancel the
    // caller's value stays as it was.
    const int lValue = QInputDialog::getInt(this, sTitle, sLabel, rlValue, 1, 100, 1, &bOk);
    if (bOk)
        rlValue = lValue;
    return bOk;
}

void QVX_BaseDisplayScreen::slCtxMenuCommentLineWidth()
{
    // A copy is edited, so the member keeps its value on cancel and the new width goes through the
    // setter. The other width slots and the font size slot work the same way.
    int lWidth = m_lCommentLineWidth;
    if (bAskLineWidth(tr("Comment line width"),
                      tr("Set line width for comment borders are position markers in pixels."), lWidth))
        setCommentLineWidth(lWidth, true);
}

void QVX_BaseDisplayScreen::slCtxMenuDataLineWidth()
{
    int lWidth = m_lDataLineWidth;
    if (bAskLineWidth(tr("Data line width"), tr("Set line width for signals in pixels."), lWidth))
        setDataLineWidth(lWidth, true);
}

void QVX_BaseDisplayScreen::slCtxMenuCursorLineWidth()
{
    int lWidth = m_lCursorLineWidth;
    if (bAskLineWidth(tr("Cursor line width"), tr("Set line width for cursors in pixels."), lWidth))
        setCursorLineWidth(lWidth, true);
}

void QVX_BaseDisplayScreen::slCtxMenuGridLineWidth()
{
    int lWidth = m_lGridLineWidth;
    if (bAskLineWidth(tr("Grid line width"), tr("Set line width for grid in pixels."), lWidth))
        setGridLineWidth(lWidth, true);
}

void QVX_BaseDisplayScreen::slCtxMenuAxisFontSize()
{
    int lSize = m_lAxisFontSize;
    // Uses the same input box and limits as the line widths, but its own setter, which takes just
    // the size.
    if (bAskLineWidth(tr("Axis font size"), tr("Set font size for axis."), lSize))
        setAxisFontSize(lSize);
}

void QVX_BaseDisplayScreen::slCtxMenuSetupDisplayColors()
{
    // Offers all colour roles. The parent given here is a fallback: the called method replaces it
    // if it finds a display window further up.
    vRunDisplayColorsDialog(parentWidget() ? parentWidget() : this, kColorAllRoles);
}

// Runs the colour dialog on this screen's own palettes. The dialog receives pointers to the
// members of m_oPalettes and to three local variables, so all of these must outlive exec().
// dwRoles leaves out the colours a kind of screen does not use. After a cancel nothing is sent,
// applied or redrawn.
void QVX_BaseDisplayScreen::vRunDisplayColorsDialog(QWidget* poParent, uint32_t dwRoles)
{
    // The dialog sits over the display window it edits (its type gives the
    // default colours, its title the dialog's).
    for (QWidget* po = parentWidget(); po; po = po->parentWidget()) {
        // Walks up from the parent and takes the nearest display; without one, the widget passed
        // in stays the parent.
        if (qobject_cast<QVX_BaseDisplay*>(po)) {
            poParent = po;
            break;
        }
    }
    // A negative count is taken as 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    const int n = std::max(0, m_oPalettes.lPaletteCount);
    QVX_DlgDisplayColors oDlg(static_cast<uint32_t>(n), poParent);
    bool bApplyToAll = false;
    bool bSaveAsDefault = false;
    // The dialog changes this copy. m_lPaletteIndex is left alone here, and the choice is handed
    // to applyColorPalette() after OK.
    int32_t lPalette = m_lPaletteIndex;
    oDlg.vSetApplyToAll(&bApplyToAll);
    oDlg.vSetSaveAsDefault(&bSaveAsDefault);
    oDlg.vSetPaletteIndex(&lPalette);
    oDlg.vSetBackgroundColors(&m_oPalettes.loBackground);
    oDlg.vSetGridColors(&m_oPalettes.loGrid);
    oDlg.vSetGridSmallColors(&m_oPalettes.loSmallGrid);
    // Optional roles are left unset in the dialog when their bit is missing. Background, both
    // grids, both cursors and the X axis text are offered to every screen.
    if (dwRoles & kColorTrigLine)
        oDlg.vSetTriggerlineColors(&m_oPalettes.loTriggerLine);
    if (dwRoles & kColorZeroLine)
        oDlg.vSetZeroLineColors(&m_oPalettes.loZeroLine);
    oDlg.vSetCursorAColors(&m_oPalettes.loCursorA);
    oDlg.vSetCursorBColors(&m_oPalettes.loCursorB);
    oDlg.vSetTextAxisXColors(&m_oPalettes.loXAxisText);
    if (dwRoles & kColorYAxisText)
        oDlg.vSetTextAxisYColors(&m_oPalettes.loYAxisText);
    if (dwRoles & kColorTimestamp)
        oDlg.vSetTimestampColors(&m_oPalettes.loTimestamp);
    if (dwRoles & kColorCommentText)
        oDlg.vSetCommentTextColors(&m_oPalettes.loCommentText);
    if (oDlg.exec() != QDialog::Accepted)
        return;
    if (bApplyToAll)
        Q_EMIT sigDistrColorSettings();
    if (bSaveAsDefault)
        Q_EMIT sigStoreDisplayColors();
    // The index is held inside the existing palettes: with 4 palettes a 7 becomes 3. The inner
    // maximum keeps the upper limit at 0 when there are no palettes, as qBound() needs limits in
    // ascending order.
    applyColorPalette(qBound(0, int(lPalette), std::max(0, n - 1)), true);
    refresh();
    Q_EMIT sigNotifySettingsChanged();
}

// Lets the user edit the visible length, between 5000 and 500000000, and the update interval. The
// two members start the dialog and take over its result after OK, so the next opening shows the
// last choice. The new values then go out by signal, followed by the settings notice.
void QVX_BaseDisplayScreen::slCtxMenuSetupStreamModeSpan()
{
    QVX_DlgFIFODisplaySpan oDlg(this);
    oDlg.vSetVisibleLength(5000, 500000000, m_dwStreamSpan);
    oDlg.vSetUpdateInterval(m_dwStreamUpdateInterval);
    if (oDlg.exec() != QDialog::Accepted)
        return;
    m_dwStreamSpan = oDlg.dwGetVisibleLength();
    m_dwStreamUpdateInterval = oDlg.dwGetUpdateInterval();
    Q_EMIT sigStreamModeSettings(m_dwStreamSpan, m_dwStreamUpdateInterval);
    Q_EMIT sigNotifySettingsChanged();
}

// Loads the dialog with the current comment styles and font size and takes them back after OK. On
// cancel the method returns before any member is touched, so there is no redraw and no notice.
void QVX_BaseDisplayScreen::slSetupComments()
{
    QVX_DlgCommentSetup oDlg(this);
    oDlg.vSetChannelCommentStyle(m_lChannelCommentStyle);
    oDlg.vSetDisplayCommentStyle(m_lDisplayCommentStyle);
    oDlg.vSetFontSize(m_lCommentFontSize);
    if (oDlg.exec() != QDialog::Accepted)
        return;
    // A group without a checked style keeps the screen's own.
    if (oDlg.lGetChannelCommentStyle() >= 0)
        m_lChannelCommentStyle = oDlg.lGetChannelCommentStyle();
    if (oDlg.lGetDisplayCommentStyle() >= 0)
        m_lDisplayCommentStyle = oDlg.lGetDisplayCommentStyle();
    m_lCommentFontSize = oDlg.lGetFontSize();
    refresh();
    Q_EMIT sigNotifySettingsChanged();
}

// --- zoom bookmarks ---

QByteArray QVX_BaseDisplayScreen::abyGetZoomBookmarks() const
{
    // The bookmarks are written one after the other, name then area, without a count or header.
    // bAddZoomBookmarks() reads until the data ends, so both must keep the same order and fields.
    // An empty list gives an empty array, which is read back as success with nothing added.
    QByteArray aby;
    QDataStream oStream(&aby, QIODevice::WriteOnly);
    for (const ZoomBookmark& o : m_voBookmarks)
        oStream << o.sName << o.oArea;
    return aby;
}

// Reads what abyGetZoomBookmarks() wrote and appends it to the bookmarks already there. It is all
// or nothing: entries are collected in voRead, and the first bad one returns false with the list,
// menu and picture unchanged. Empty data counts as success.
bool QVX_BaseDisplayScreen::bAddZoomBookmarks(const QByteArray& abyData)
{
    // The bytes of one area in the stream: four doubles, two int32.
    constexpr qint64 llAreaBytes = 4 * 8 + 2 * 4;
    QDataStream oStream(abyData);
    QVector<ZoomBookmark> voRead;
    while (!oStream.atEnd()) {
        // Measured anew for each entry, as the limit on the name depends on what is left of the
        // data.
        const qint64 llLeft = abyData.size() - oStream.device()->pos();
        quint32 dwLength = 0;
        if (llLeft < 4)
            return false;
        // The length is read ahead of the string so that a bad one is refused before any text is
        // read. With 100 bytes left, 4 go to the length and 40 to the area, so the name may take
        // up to 56 bytes, or 28 UTF-16 units.
        oStream >> dwLength;
        // A null string is 0xffffffff; any other length counts bytes of
        // UTF-16 and must fit in what is left besides the area.
        if (dwLength != 0xffffffffu && (dwLength % 2 != 0 || qint64(dwLength) > llLeft - 4 - llAreaBytes))
            return false;
        // Goes back over the 4 length bytes, because the string operator below reads the length
        // itself.
        oStream.device()->seek(oStream.device()->pos() - 4);
        ZoomBookmark o;
        oStream >> o.sName >> o.oArea;
        // The status check catches data that ends too early, such as a null name with part of an
        // area behind it. The rest demands finite limits, a minimum below its maximum on both axes
        // and at least one division each, so that no bookmark with an empty range or a zero
        // division count gets into the list.
        if (oStream.status() != QDataStream::Ok || !std::isfinite(o.oArea.dXMin) || !std::isfinite(o.oArea.dXMax) ||
            !std::isfinite(o.oArea.dYMin) || !std::isfinite(o.oArea.dYMax) || !(o.oArea.dXMin < o.oArea.dXMax) ||
            !(o.oArea.dYMin < o.oArea.dYMax) || o.oArea.lXDiv <= 0 || o.oArea.lYDiv <= 0)
            return false;
        voRead.append(o);
    }
    if (voRead.isEmpty())
        return true;
    // Appending at the end keeps the positions of the earlier bookmarks; the menu is then rebuilt
    // so that the new ones get entries.
    m_voBookmarks += voRead;
    rebuildBookmarkMenu();
    update();
    return true;
}

bool QVX_BaseDisplayScreen::bIsBookmarkMenuTornOff() const
{
    // A menu that has not been created yet counts as not torn off.
    return m_poBookmarkMenu && m_poBookmarkMenu->isTearOffMenuVisible();
}

// Shows or hides the floating copy of the bookmark menu. When the wanted state is already there,
// nothing happens, so a menu the user has moved stays in its place.
void QVX_BaseDisplayScreen::setBookmarkMenuTornOff(bool bShown)
{
    if (!m_poBookmarkMenu || bShown == bIsBookmarkMenuTornOff())
        return;
    // Opens the menu 20 pixels right of and below the upper left corner of the plot, converted to
    // global coordinates.
    if (bShown)
        m_poBookmarkMenu->showTearOffMenu(mapToGlobal(QPoint(m_lPlotLeft + 20, m_lPlotTop + 20)));
    else
        m_poBookmarkMenu->hideTearOffMenu();
}

// Adds a bookmark from code: list, menu and picture are updated, but no settings notice is sent.
// The slot for the user's entry calls this and sends the notice itself.
void QVX_BaseDisplayScreen::addZoomBookmark(const QString& sName, const QVX_DisplaySettings& oArea)
{
    m_voBookmarks.append(ZoomBookmark{sName, oArea});
    rebuildBookmarkMenu();
    update();
}

// Asks for a name until one is given or the user cancels. An empty name brings the box back with a
// label that says a name is needed. The bookmark stores the area shown when the box is confirmed.
void QVX_BaseDisplayScreen::slAddDisplayPositionZoomBookmark()
{
    QString sLabel = tr("Set name for new bookmark");
    for (;;) {
        bool bOk = false;
        const QString sName = QInputDialog::getText(this, tr("New bookmark"), sLabel, QLineEdit::Normal,
                                                    QString(), &bOk);
        if (!bOk)
            return;
        if (!sName.isEmpty()) {
            addZoomBookmark(sName, m_oArea);
            Q_EMIT sigNotifySettingsChanged();
            return;
        }
        sLabel = tr("Your new bookmark needs to have a name");
    }
}

void QVX_BaseDisplayScreen::slRemoveDisplayPositionZoomBookmark()
{
    // Without bookmarks there is nothing to choose from, so no dialog is opened.
    if (m_voBookmarks.isEmpty())
        return;
    QStringList lsNames;
    for (const ZoomBookmark& o : qAsConst(m_voBookmarks))
        lsNames.append(o.sName);
    bool bOk = false;
    // The box is not editable, so after OK the name is one of those in the list.
    const QString sName = QInputDialog::getItem(this, tr("Remove bookmark"), tr("Select a bookmark to remove"),
                                                lsNames, 0, false, &bOk);
    if (!bOk)
        return;
    for (int i = 0; i < m_voBookmarks.size(); ++i) {
        if (m_voBookmarks[i].sName == sName) {
            m_voBookmarks.remove(i);
            break;
        }
    }
    // The bookmarks behind the removed one have moved up by one, so the entries need new positions
    // before the menu is used again.
    rebuildBookmarkMenu();
    update();
    Q_EMIT sigNotifySettingsChanged();
}

void QVX_BaseDisplayScreen::slJumpToZoomBookmark(QAction* poAction)
{
    // The on/off entry must be excluded by its pointer: it carries a command number as data, which
    // would otherwise be taken for a bookmark position. Entries without data, such as the
    // separators, are dropped by the last test.
    if (!poAction || poAction == m_poActZoomBookmarks || poAction == m_poActAddBookmark ||
        poAction == m_poActRemoveBookmark || !poAction->data().isValid())
        return;
    const int lIdx = static_cast<int>(poAction->data().toUInt());
    // The bounds test covers a position that no longer fits the list; a number too large for int
    // becomes negative in the cast and is refused as well.
    if (lIdx < 0 || lIdx >= m_voBookmarks.size())
        return;
    // The jump is a request to the receiver of the signal; m_oArea is not changed here.
    Q_EMIT sigSetDisplaySettings(m_voBookmarks[lIdx].oArea);
}

// Converts a bookmark's area into pixels of the plot as it is zoomed now. With a plot 1000 pixels
// wide showing 0 to 10, a bookmark from 2 to 4 covers the columns 200 to 399 right of m_lPlotLeft.
// The result is not clipped to the plot, so a bookmark outside the view lies outside it too.
QRect QVX_BaseDisplayScreen::oBookmarkRect(const QVX_DisplaySettings& o) const
{
    const double dXRange = m_oArea.dXMax - m_oArea.dXMin;
    const double dYRange = m_oArea.dYMax - m_oArea.dYMin;
    // Written as a negated comparison so that a NaN range is caught along with an empty or
    // reversed one. The null rectangle returned stands for "no position" and also avoids the
    // division by zero below.
    if (!(dXRange > 0) || !(dYRange > 0))
        return QRect();
    auto lCol = [&](double x) {
        // Far zoomed in, the quotient can exceed the range of int, and casting such a double is
        // undefined. The limit of 1e9 either way leaves room for adding the plot offset.
        return m_lPlotLeft + static_cast<int>(qBound(-1e9, m_lPlotWidth * (x - m_oArea.dXMin) / dXRange, 1e9));
    };
    auto lRow = [&](double y) {
        // Rows count downwards while values grow upwards, so the distance is taken from the upper
        // limit dYMax.
        return m_lPlotTop + static_cast<int>(qBound(-1e9, m_lPlotHeight * (m_oArea.dYMax - y) / dYRange, 1e9));
    };
    // QRect treats its second corner as part of the rectangle, so 1 is taken off; the example
    // above would otherwise be 201 pixels wide.
    return QRect(QPoint(lCol(o.dXMin), lRow(o.dYMax)), QPoint(lCol(o.dXMax) - 1, lRow(o.dYMin) - 1));
}

// --- axis tool tips ---

QString QVX_BaseDisplayScreen::sDivisionText(const QVector<QVX_UnitValue>& voLabels)
{
    // A distance needs two labels; with fewer the text is empty, and callers can append or show it
    // as it is.
    if (voLabels.size() < 2)
        return QString();
    const QVX_UnitValue& a = voLabels[0];
    const QVX_UnitValue& b = voLabels[1];
    // Distance of the first two labels in base units, which assumes evenly spaced labels. The
    // absolute value makes their order irrelevant: 0.5 and 1.0 give 0.5 either way.
    QVX_UnitValue oDist(a.dwBaseUnitId, -1, std::fabs(b.dBaseValue - a.dBaseValue));
    // A custom unit is not described by its id, so the value is built again with the unit text
    // taken from the label.
    if (a.dwBaseUnitId == QVX_UnitValue::UNIT_CUSTOM)
        oDist = QVX_UnitValue(QVX_UnitValue::UNIT_CUSTOM, a.sBaseUnitText, -1,
                              std::fabs(b.dBaseValue - a.dBaseValue));
    return oDist.sGetDisplayText() + tr(" per division");
}

// Text for the X axis at pixel column lX. Labels in microseconds give the nearest label as a clock
// time, with the division width on a second line; labels in another unit give the division width
// alone. Without labels the text is empty and showAxisToolTip() shows no tip.
QString QVX_BaseDisplayScreen::sXAxisToolTip(int lX) const
{
    if (m_voXLabels.isEmpty())
        return QString();
    const QString sDivision = sDivisionText(m_voXLabels);
    if (m_voXLabels.first().dwUnitId != QVX_UnitValue::UNIT_US)
        return sDivision;
    int lBest = 0;
    // Starts above any distance on a screen, so the first label is always accepted. The strict
    // comparison below keeps the earlier label when two are equally near.
    int lBestDist = 10000000;
    for (int i = 0; i < m_voXLabels.size(); ++i) {
        const int d = std::abs(m_voXLabels[i].lLabelPosX - lX);
        if (d < lBestDist) {
            lBestDist = d;
            lBest = i;
        }
    }
    const QVX_UnitValue& oLabel = m_voXLabels[lBest];
    double dUs = oLabel.dGetValue(QVX_UnitValue::UNIT_US);
    QString sText = oLabel.sGetDisplayText() + QStringLiteral(" = ");
    // The sign is written once and the value made positive, because division and remainder of a
    // negative number would put a minus into each part.
    if (dUs < 0) {
        sText += QLatin1Char('-');
        dUs = -dUs;
    }
    // Whole microseconds, rounded, so that 1.5 s never reads 1.499999.
    const qint64 llUs = static_cast<qint64>(std::llround(dUs));
    const qint64 llDay = 86400LL * 1000000LL;
    // Splits from the largest unit down, each step working on the remainder of the one before:
    // 93784500000 us is 1 day with 7384500000 left, then 2 hours, 3 minutes, 4 seconds and 500000
    // us, shown as "1 days 02:03:04.500000".
    const qint64 llDays = llUs / llDay;
    qint64 llRest = llUs % llDay;
    if (llDays > 0)
        sText += QString::number(llDays) + tr(" days ");
    const qint64 llHours = llRest / 3600000000LL;
    llRest %= 3600000000LL;
    const qint64 llMinutes = llRest / 60000000LL;
    llRest %= 60000000LL;
    const qint64 llSeconds = llRest / 1000000LL;
    const qint64 llMicro = llRest % 1000000LL;
    // The fraction is padded to six digits because it counts microseconds: 1500 must read .001500,
    // not .1500.
    sText += QStringLiteral("%1:%2:%3.%4")
                 .arg(llHours, 2, 10, QLatin1Char('0'))
                 .arg(llMinutes, 2, 10, QLatin1Char('0'))
                 .arg(llSeconds, 2, 10, QLatin1Char('0'))
                 .arg(llMicro, 6, 10, QLatin1Char('0'));
    // With a single label there is no division text, so the line break is left out as well.
    if (m_voXLabels.size() >= 2)
        sText += QLatin1Char('\n') + sDivision;
    return sText;
}

QVector<QVX_BaseDisplayScreen::LegendLine> QVX_BaseDisplayScreen::voYAxisLegend()
{
    QVector<LegendLine> voLines;
    // Without a request there are no channels to list, and the caller gets an empty legend.
    if (!m_poRequest)
        return voLines;
    // The shown channels: the analog, then the digital channels.
    QVector<QVX_Channel*> vpoChannels;
    // Collects in a fixed order, since the order of the channels decides the order of the scale
    // rows below. A channel the request returns as null is skipped.
    for (int i = 0; i < static_cast<int>(m_poRequest->dwGetNumAIChannels()); ++i)
        if (QVX_Channel* po = m_poRequest->poGetAIChannel(i, true))
            vpoChannels.append(po);
    for (int i = 0; i < static_cast<int>(m_poRequest->dwGetNumDIChannels()); ++i)
        if (QVX_Channel* po = m_poRequest->poGetDIChannel(i))
            vpoChannels.append(po);
    // Gives a channel's custom scaling, or null if there is none or it is not valid. In the rest
    // of the method null therefore stands for the base unit.
    auto poCustom = [](QVX_Channel* po) -> ChannelUnitScaling* {
        ChannelUnitScaling* poScaling = po->poGetUnitScaling();
        return poScaling && poScaling->bUnitValid ? poScaling : nullptr;
    };
    bool bBaseRow = false;
    QVector<ChannelUnitScaling*> vpoScalings;
    // Finds the distinct scales. Scalings are compared by value, so channels with separate but
    // equal settings share one row; channels without a valid scaling share the base row. Rows keep
    // the order in which their scale first appears.
    for (QVX_Channel* po : qAsConst(vpoChannels)) {
        ChannelUnitScaling* poScaling = poCustom(po);
        if (!poScaling) {
            bBaseRow = true;
            continue;
        }
        bool bKnown = false;
        for (ChannelUnitScaling* poKnown : qAsConst(vpoScalings))
            bKnown = bKnown || *poKnown == *poScaling;
        if (!bKnown)
            vpoScalings.append(poScaling);
    }
    // A single row is drawn in white; with several, colours tell the scales apart.
    const int lRows = (bBaseRow ? 1 : 0) + vpoScalings.size();
    const QColor oGreen(Qt::green);
    const QColor oWhite(Qt::white);
    // Appends the channels of one row, each in its own colour. A null scaling selects those
    // without a custom unit, by the same rule that created the base row.
    auto vAddChannels = [&](const ChannelUnitScaling* poScaling) {
        for (QVX_Channel* po : qAsConst(vpoChannels)) {
            const ChannelUnitScaling* poOwn = poCustom(po);
            const bool bMatch = poScaling ? (poOwn && *poOwn == *poScaling) : !poOwn;
            if (bMatch)
                voLines.append(LegendLine{QStringLiteral("    ") + po->sGetName(), po->oGetColor(), 2});
        }
    };
    if (bBaseRow) {
        voLines.append(LegendLine{QStringLiteral("V"), lRows > 1 ? oGreen : oWhite, 0});
        // When the base scale is drawn, its labels are list 0. value() returns an empty list if it
        // is missing, which gives an empty division text, while the line itself stays so that each
        // row keeps its layout.
        const QString sDiv = m_bBaseScaleShown ? sDivisionText(m_vvoYLabels.value(0)) : QString();
        voLines.append(LegendLine{sDiv, lRows > 1 ? oGreen : oWhite, 1});
        vAddChannels(nullptr);
    }
    int lColorIdx = 0;
    for (int j = 0; j < vpoScalings.size(); ++j) {
        const ChannelUnitScaling* poScaling = vpoScalings[j];
        // Custom units per 1000 base units. A base range from -5000 to 5000 gives 10, a custom
        // range from -50 to 50 gives 100, so the heading reads "(10:1)". An empty base range gives
        // 0 instead of a division by zero.
        const double dRaw = (poScaling->dAmplMaxBase - poScaling->dAmplMinBase) / 1000.0;
        const double dFactor = dRaw != 0.0 ? (poScaling->dAmplMaxCustom - poScaling->dAmplMinCustom) / dRaw : 0.0;
        QColor oColor;
        // The first row is green and the later ones take the scale colours in turn, so lColorIdx
        // advances for those alone. With a base row and two scalings the colours are green, entry
        // 0 and entry 1; yellow stands in when the list runs out.
        if (lRows == 1)
            oColor = oWhite;
        else if (j == 0 && !bBaseRow)
            oColor = oGreen;
        else
            oColor = m_voYScaleColors.value(lColorIdx++, QColor(Qt::yellow));
        voLines.append(LegendLine{poScaling->sUnit + QStringLiteral(" (") + QString::number(dFactor, 'g', 6) +
                                      QStringLiteral(":1)"),
                                  oColor, 0});
        // The label lists follow the order of the scalings, but shift by one when the base scale
        // occupies list 0. This depends on the lists being filled in the same order as the rows
        // here.
        const int lList = j + (m_bBaseScaleShown ? 1 : 0);
        voLines.append(LegendLine{sDivisionText(m_vvoYLabels.value(lList)), oColor, 1});
        vAddChannels(poScaling);
    }
    return voLines;
}

// Paints the legend as a picture and returns it as an HTML image with the PNG embedded in base64,
// so that each line keeps its own colour on black. In each line lKind is 0 for the heading of a
// row, 1 for its division text and 2 for a channel.
QString QVX_BaseDisplayScreen::sLegendToolTipHtml(const QVector<LegendLine>& voLines) const
{
    QFont oFont = font();
    // setPointSize() needs a value above 0, hence the lower limit.
    oFont.setPointSize(std::max(1, m_lAxisFontSize));
    const QFontMetrics oMetrics(oFont);
    int lRows = 0;
    int lChannels = 0;
    int lWidest = 0;
    for (const LegendLine& o : voLines) {
        lRows += o.lKind == 0 ? 1 : 0;
        lChannels += o.lKind == 2 ? 1 : 0;
        lWidest = std::max(lWidest, oMetrics.horizontalAdvance(o.sText));
    }
    const int lLine = m_lAxisFontSize + 12;
    // Each row counts 3 lines, for heading, division and the blank before the next row, plus one
    // per channel and one spare. Two rows with three channels give 1 + 6 + 3 = 10 lines; at font
    // size 10 a line is 22 pixels, so 220 in height. The width leaves 15 pixels on each side. An
    // empty legend still gives a valid picture of one line.
    QPixmap oPicture(lWidest + 30, lLine * (1 + 3 * lRows + lChannels));
    oPicture.fill(Qt::black);
    {
        // The inner block ends the painter before the pixmap is saved, as a pixmap should not be
        // read while it is being painted on.
        QPainter oPainter(&oPicture);
        oPainter.setFont(oFont);
        int y = 0;
        bool bFirst = true;
        for (const LegendLine& o : voLines) {
            // One blank line between the rows.
            if (o.lKind == 0 && !bFirst)
                y += lLine;
            bFirst = false;
            // Moved on before drawing, because drawText() takes the baseline and the text stands
            // above it.
            y += lLine;
            oPainter.setPen(o.oColor);
            oPainter.drawText(15, y, o.sText);
        }
    }
    QByteArray abyPng;
    QBuffer oBuffer(&abyPng);
    oBuffer.open(QIODevice::WriteOnly);
    oPicture.save(&oBuffer, "PNG", 100);
    return QStringLiteral("<img src='data:image/png;base64, %0'>").arg(QString::fromLatin1(abyPng.toBase64()));
}

// Chooses the tip by position: below the plot the X axis text, left of it the legend of the Y
// scales. The row is tested first, so the lower left corner belongs to the X axis. The return
// value tells event() whether the request was dealt with here.
bool QVX_BaseDisplayScreen::showAxisToolTip(const QPoint& oGlobalPos, const QPoint& oPos)
{
    if (oPos.y() > m_lPlotTop + m_lPlotHeight) {
        const QString sText = sXAxisToolTip(oPos.x());
        if (!sText.isEmpty())
            QToolTip::showText(oGlobalPos, sText, this);
        // Reported as handled even without a text, so the request does not go on to the base
        // class.
        return true;
    }
    if (oPos.x() >= m_lPlotLeft) {
        // Inside the plot an axis tip that is still showing is removed, and false leaves the event
        // to QWidget.
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(oGlobalPos, sLegendToolTipHtml(voYAxisLegend()), this);
    return true;
}

// Catches the tool tip events of the widget and passes everything else on, including Leave after
// the tip has been put away.
bool QVX_BaseDisplayScreen::event(QEvent* poEvent)
{
    if (poEvent->type() == QEvent::Leave) {
        // An empty text hides the tip. The palette reset applies to tool tips of the whole
        // application, as QToolTip keeps a single one.
        QToolTip::showText(QPoint(), QString());
        QToolTip::setPalette(QPalette());
    } else if (poEvent->type() == QEvent::ToolTip) {
        const QHelpEvent* poHelp = static_cast<QHelpEvent*>(poEvent);
        if (showAxisToolTip(poHelp->globalPos(), poHelp->pos())) {
            poEvent->accept();
            return true;
        }
    }
    return QWidget::event(poEvent);
}

// Adds the entries for time signals: both step modes, the stream settings, and a separate small
// menu that is returned. Call it after buildContextMenu(), which clears the menus extended here.
// The returned menu belongs to the screen, so the caller must not outlive the screen with the
// pointer; each call creates another one.
QMenu* QVX_BaseDisplayScreen::poAddTimeSignalMenus()
{
    m_poDrawModeMenu->addAction(m_apoActDrawMode[3]);
    m_poDrawModeMenu->addAction(m_apoActDrawMode[4]);
    m_poContextMenu->addSeparator();
    m_poContextMenu->addAction(m_poActStreamSpan);
    QMenu* poFifo = new QMenu(this);
    // These are actions of their own, owned by the new menu, but they emit the same signals as the
    // arrange entries. Their texts are translated at the time of the call.
    poFifo->addAction(tr("Tile displays"), this, &QVX_BaseDisplayScreen::sigTile);
    poFifo->addAction(tr("Tile displays horizontally"), this, &QVX_BaseDisplayScreen::sigTileH);
    poFifo->addAction(tr("Tile displays vertically"), this, &QVX_BaseDisplayScreen::sigTileV);
    poFifo->addAction(tr("Cascade displays"), this, &QVX_BaseDisplayScreen::sigCascade);
    poFifo->addSeparator();
    // The action itself is shared with the context menu, so its check mark is the same in both
    // places and a click in either one runs the same slot.
    if (QAction* po = poGetShowChannelsAction())
        poFifo->addAction(po);
    if (QAction* po = poGetShowProgressBarAction())
        poFifo->addAction(po);
    return poFifo;
}
