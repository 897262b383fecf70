// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_mdiarea.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMoveEvent>
#include <QVariant>
#include <QPushButton>
#include <QRubberBand>
#include <QSpinBox>
#include <QTabBar>


namespace {
// Distance from an area edge, in pixels, at which a dragged window snaps.
const int g_lSnapEdge = 19;
// Manhattan distance a window must be dragged before it snaps.
const int g_lSnapMinDrag = 50;
// Marks the sub-windows added as displays; only they snap and end the re-arranging.
const char *const g_szDisplayMark = "_qvx_display_subwindow";

// Clears just these three states and keeps others, such as the active state. It runs before
// setGeometry(), so that a minimized or maximized window takes its tile as a normal window.
void vRestoreNormal(QMdiSubWindow *poSubWindow)
{
    poSubWindow->setWindowState(poSubWindow->windowState()
                                & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// Rows and columns grow alternately (1x1, 1x2, 2x2, 2x3 ...) until N windows fit.
void vProposeGrid(int lCount, int &lRows, int &lColumns)
{
    // Five windows go through 1x1, 1x2 and 2x2 to 2 rows by 3 columns, leaving one cell empty. A
    // count of 0 gives 1x1.
    lRows = 1;
    lColumns = 1;
    while (lRows * lColumns < lCount) {
        if (lRows == lColumns)
            ++lColumns;
        else
            ++lRows;
    }
}
}

QVX_MdiArea::QVX_MdiArea(QWidget *poParent)
    : QMdiArea(poParent)
{
    // As a child of the area the band uses the area's coordinates, the same as vFilterMove()
    // computes. Its visibility also serves as state: a visible band means that releasing the mouse
    // will snap a window.
    poRubberBand = new QRubberBand(QRubberBand::Rectangle, this);
    poRubberBand->hide();
}

QMdiSubWindow *QVX_MdiArea::addDisplaySubWindow(QWidget *poDisplay, const QIcon &oIcon,
                                                Qt::WindowFlags oFlags)
{
    QMdiSubWindow *poSubWindow = addSubWindow(poDisplay, oFlags);
    poSubWindow->setWindowIcon(oIcon);
    // eventFilter() checks this property and hands events of unmarked windows straight to the
    // toolkit.
    poSubWindow->setProperty(g_szDisplayMark, true);
    poSubWindow->installEventFilter(this);
    return poSubWindow;
}

void QVX_MdiArea::vActivateSubWindow(int lIndex)
{
    const QList<QMdiSubWindow *> loSubWindows = subWindowList(QMdiArea::CreationOrder);
    // The index counts sub-windows in creation order; one out of range leaves the active window
    // unchanged.
    if (lIndex < 0 || lIndex >= loSubWindows.size())
        return;
    setActiveSubWindow(loSubWindows.at(lIndex));
}

QList<int> QVX_MdiArea::oGetDisplayTypes(int &rlActiveIndex) const
{
    QList<int> llTypes;
    const QList<QMdiSubWindow *> loSubWindows = subWindowList(QMdiArea::CreationOrder);
    QMdiSubWindow *poActive = activeSubWindow();
    for (int i = 0; i < loSubWindows.size(); ++i) {
        // Display windows name their type in the "displayType" property;
        // other widgets have none.
        const QWidget *poWidget = loSubWindows.at(i)->widget();
        const QVariant oType = poWidget ? poWidget->property("displayType") : QVariant();
        if (!oType.isValid())
            continue;
        llTypes.append(oType.toInt());
        // The index counts all sub-windows in creation order, as vActivateSubWindow() does, so it
        // can differ from the position in the returned list. It is written only when the active
        // window has a type; the caller must preset it.
        if (loSubWindows.at(i) == poActive)
            rlActiveIndex = i;
    }
    return llTypes;
}

// Fills the grid row by row and lets windows of the row above cover empty cells. Five windows in 2
// x 3: row 0 takes windows 0 to 2, the first cell of row 1 is covered by stretching window 0, and
// windows 3 and 4 take the remaining two.
void QVX_MdiArea::tileRowsColumns(const QList<QMdiSubWindow *> &loSubWindows, int lRows, int lColumns)
{
    if (lRows < 1 || lColumns < 1)
        return;
    const int lW = width();
    const int lH = height();
    const int lCount = loSubWindows.size();
    const int lRowH = lH / lRows;
    const int lRowRest = lH % lRows;
    const int lColW = lW / lColumns;
    const int lColRest = lW % lColumns;
    int lEmpty = lRows * lColumns - lCount;
    int lNext = 0;

    for (int v = 0; v < lRows; ++v) {
        // The first lRowRest rows are one pixel taller, so the rows fill the area without a gap.
        // Height 100 in 3 rows gives rows at 0, 34 and 67 with heights 34, 33 and 33. Columns are
        // divided the same way.
        const int lY = v < lRowRest ? v * (lRowH + 1) : lRowRest + v * lRowH;
        const int lCellH = v < lRowRest ? lRowH + 1 : lRowH;
        for (int k = 0; k < lColumns; ++k) {
            // Odd rows give up their cells first, from the left, until lEmpty is used up. While it
            // is above 0, earlier odd rows have taken no window, so the row above starts at window
            // (v / 2) * lColumns.
            if ((v % 2) == 1 && lEmpty > 0) {
                // Empty cells are absorbed by stretching the window of the pair of rows.
                const int lAbove = (v / 2) * lColumns + k;
                if (lAbove < lCount) {
                    QMdiSubWindow *poSubWindow = loSubWindows.at(lAbove);
                    QRect oGeometry = poSubWindow->geometry();
                    // The row above was placed in the previous pass, so its geometry is already
                    // final and just grows by this row's height.
                    oGeometry.setBottom(oGeometry.bottom() + lCellH);
                    poSubWindow->setGeometry(oGeometry);
                    --lEmpty;
                }
                continue;
            }
            // Cells left over in an even row stay bare, for example the last two when 4 windows
            // are put into 3 x 3.
            if (lNext >= lCount)
                continue;
            const int lX = k < lColRest ? k * (lColW + 1) : lColRest + k * lColW;
            const int lCellW = k < lColRest ? lColW + 1 : lColW;
            QMdiSubWindow *poSubWindow = loSubWindows.at(lNext++);
            vRestoreNormal(poSubWindow);
            poSubWindow->setGeometry(lX, lY, lCellW, lCellH);
        }
    }
    // Must come last: setGeometry() causes move and resize events, for which eventFilter() sets
    // lTileMode back to 0. resizeEvent() uses the mode to repeat the arrangement.
    lTileMode = 1;
}

void QVX_MdiArea::slTileSubWindows()
{
    // Cleared first, so that an area without windows has no arrangement to repeat.
    lTileMode = 0;
    const QList<QMdiSubWindow *> loSubWindows = subWindowList(QMdiArea::CreationOrder);
    if (loSubWindows.isEmpty())
        return;
    int lRows = 1;
    int lColumns = 1;
    vProposeGrid(loSubWindows.size(), lRows, lColumns);
    tileRowsColumns(loSubWindows, lRows, lColumns);
}

// Stacks the windows as strips of full width. The first lRest strips get one extra pixel: three
// windows in a height of 100 become 34, 33 and 33 pixels high.
void QVX_MdiArea::slHorizontalTile()
{
    lTileMode = 0;
    const QList<QMdiSubWindow *> loSubWindows = subWindowList(QMdiArea::CreationOrder);
    const int lCount = loSubWindows.size();
    if (lCount == 0)
        return;
    const int lW = width();
    const int lStrip = height() / lCount;
    const int lRest = height() % lCount;
    for (int i = 0; i < lCount; ++i) {
        vRestoreNormal(loSubWindows.at(i));
        if (i < lRest)
            loSubWindows.at(i)->setGeometry(0, i * (lStrip + 1), lW, lStrip + 1);
        else
            loSubWindows.at(i)->setGeometry(0, lRest + i * lStrip, lW, lStrip);
    }
    // Set after the loop, since placing the windows resets the mode.
    lTileMode = 2;
}

// Same division as slHorizontalTile(), but across the width: strips of full height side by side.
void QVX_MdiArea::slVerticalTile()
{
    lTileMode = 0;
    const QList<QMdiSubWindow *> loSubWindows = subWindowList(QMdiArea::CreationOrder);
    const int lCount = loSubWindows.size();
    if (lCount == 0)
        return;
    const int lH = height();
    const int lStrip = width() / lCount;
    const int lRest = width() % lCount;
    for (int i = 0; i < lCount; ++i) {
        vRestoreNormal(loSubWindows.at(i));
        if (i < lRest)
            loSubWindows.at(i)->setGeometry(i * (lStrip + 1), 0, lStrip + 1, lH);
        else
            loSubWindows.at(i)->setGeometry(lRest + i * lStrip, 0, lStrip, lH);
    }
    lTileMode = 3;
}

void QVX_MdiArea::slCascadeSubWindows()
{
    lTileMode = 0;
    QList<QMdiSubWindow *> loSubWindows = subWindowList(QMdiArea::CreationOrder);
    // Activated last to first, so the first created ends up active and on top.
    for (int i = loSubWindows.size() - 1; i >= 0; --i)
        setActiveSubWindow(loSubWindows.at(i));
    // The cascade follows the activation history built by the loop above, so the window activated
    // last lies on top. The order stays set for the area afterwards.
    setActivationOrder(QMdiArea::ActivationHistoryOrder);
    cascadeSubWindows();
    lTileMode = 4;
}

void QVX_MdiArea::slCustomTile()
{
    const QList<QMdiSubWindow *> loSubWindows = subWindowList(QMdiArea::CreationOrder);
    const int lCount = loSubWindows.size();
    int lRows = 1;
    int lColumns = 1;
    vProposeGrid(lCount, lRows, lColumns);

    QDialog oDialog(this);
    oDialog.setWindowTitle(tr("Tile Subwindows"));
    QGridLayout *poLayout = new QGridLayout(&oDialog);
    QSpinBox *poRows = new QSpinBox(&oDialog);
    poRows->setObjectName(QStringLiteral("poSpinBoxRows"));
    // More rows than windows would only add empty rows. Without any window the range collapses to
    // the single value 1.
    poRows->setRange(1, lCount);
    poRows->setValue(lRows);
    QSpinBox *poColumns = new QSpinBox(&oDialog);
    poColumns->setObjectName(QStringLiteral("poSpinBoxColumns"));
    poColumns->setRange(1, lCount);
    poColumns->setValue(lColumns);
    QLabel *poMessage = new QLabel(&oDialog);
    poMessage->setObjectName(QStringLiteral("poLabelMessage"));
    poMessage->setWordWrap(true);
    QPalette oRed = poMessage->palette();
    oRed.setColor(QPalette::WindowText, Qt::red);
    poMessage->setPalette(oRed);
    QDialogButtonBox *poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &oDialog);
    poLayout->addWidget(new QLabel(tr("Number of rows:"), &oDialog), 0, 0);
    poLayout->addWidget(poRows, 0, 1);
    poLayout->addWidget(new QLabel(tr("Number of columns:"), &oDialog), 1, 0);
    poLayout->addWidget(poColumns, 1, 1);
    poLayout->addWidget(poMessage, 2, 0, 1, 2);
    poLayout->addWidget(poButtons, 3, 0, 1, 2);
    connect(poButtons, &QDialogButtonBox::accepted, &oDialog, &QDialog::accept);
    connect(poButtons, &QDialogButtonBox::rejected, &oDialog, &QDialog::reject);

    QPushButton *poOk = poButtons->button(QDialogButtonBox::Ok);
    QDialog *poDialog = &oDialog;
    // Runs on changes only. The proposed grid already has enough cells, so the dialog can open
    // with OK enabled and no message. The captures are copies of pointers and of lCount.
    auto vCheck = [=]() {
        if (poRows->value() * poColumns->value() < lCount) {
            poOk->setEnabled(false);
            poMessage->setText(
                tr("Rows x Columns must be equal to or larger than the number of displays (%1).").arg(lCount));
            // The wrapped message needs more lines than the empty label had.
            poDialog->adjustSize();
        } else {
            poOk->setEnabled(true);
            poMessage->clear();
        }
    };
    // Connected after the start values are set, so filling in the boxes does not trigger the
    // check.
    connect(poRows, QOverload<int>::of(&QSpinBox::valueChanged), &oDialog, vCheck);
    connect(poColumns, QOverload<int>::of(&QSpinBox::valueChanged), &oDialog, vCheck);

    // OK is disabled while the grid is too small, so an accepted grid has a cell for every window.
    if (oDialog.exec() == QDialog::Accepted)
        tileRowsColumns(loSubWindows, poRows->value(), poColumns->value());
}

void QVX_MdiArea::slSetTabMode(bool bState)
{
    bTabMode = bState;
    if (!bState) {
        setViewMode(QMdiArea::SubWindowView);
        return;
    }
    setViewMode(QMdiArea::TabbedView);
    // Looked up after the switch, because the toolkit creates the tab bar when it enters the
    // tabbed view.
    QTabBar *poTabBar = findChild<QTabBar *>();
    if (!poTabBar)
        return;
    poTabBar->setTabsClosable(true);
    // The toolkit would close the sub-window itself; the main window decides instead.
    disconnect(poTabBar, &QTabBar::tabCloseRequested, this, nullptr);
    // The disconnect above also removes this link from an earlier call, so switching tab mode on
    // twice does not report one click twice.
    connect(poTabBar, &QTabBar::tabCloseRequested, this, &QVX_MdiArea::sigTabClosed);
}

bool QVX_MdiArea::eventFilter(QObject *poObject, QEvent *poEvent)
{
    // First stage: lets through just the four event types handled below, and those only for marked
    // display windows.
    switch (poEvent->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::MouseButtonRelease:
    case QEvent::WindowStateChange:
        if (poObject->property(g_szDisplayMark).toBool())
            break;
        Q_FALLTHROUGH();
    default:
        return QMdiArea::eventFilter(poObject, poEvent);
    }

    // The cast relies on the mark, which addDisplaySubWindow() sets on a QMdiSubWindow.
    QMdiSubWindow *poSubWindow = static_cast<QMdiSubWindow *>(poObject);
    switch (poEvent->type()) {
    case QEvent::Resize:
        // Any resize ends the arrangement, including one made by the tiling methods themselves,
        // which therefore set their mode afterwards.
        lTileMode = 0;
        break;
    case QEvent::Move:
        // A held left button is taken as the user dragging the window; other moves merely end the
        // arrangement.
        if (QApplication::mouseButtons() == Qt::LeftButton)
            vFilterMove(poSubWindow, static_cast<QMoveEvent *>(poEvent));
        else
            lTileMode = 0;
        break;
    case QEvent::MouseButtonRelease:
        if (poRubberBand->isVisible())
            vFilterRelease();
        break;
    case QEvent::WindowStateChange:
        // A window that changes its state during the drag cancels the pending snap.
        if (poRubberBand->isVisible())
            poRubberBand->hide();
        break;
    default:
        break;
    }
    // The event is passed on in every case, so the toolkit's own handling still takes place.
    return QMdiArea::eventFilter(poObject, poEvent);
}

void QVX_MdiArea::vFilterMove(QMdiSubWindow *poSubWindow, const QMoveEvent *poEvent)
{
    const QPoint oCursor = mapFromGlobal(QCursor::pos());
    const int lW = width();
    const int lH = height();
    QRect oSnap;
    // The cursor decides, not the window's position. With a width of 800, x up to 19 picks the
    // left half and x from 781 the right half; the top edge picks the whole area. The sides are
    // tested first, so a top corner gives a half.
    if (oCursor.x() <= g_lSnapEdge) {
        oSnap = QRect(0, 0, lW / 2, lH);
    } else if (oCursor.x() >= lW - g_lSnapEdge) {
        oSnap = QRect(lW / 2, 0, lW / 2, lH);
    } else if (oCursor.y() <= g_lSnapEdge) {
        oSnap = QRect(0, 0, lW, lH);
    } else {
        poRubberBand->hide();
        poSnapSubWindow = nullptr;
        lTileMode = 0;
        return;
    }
    // A null point means that no start is noted yet. oldPos() is where the window stood before
    // this move, and vFilterRelease() needs it when maximizing.
    if (oDragStartPos.isNull())
        oDragStartPos = poEvent->oldPos();
    // 30 pixels across and 20 down make exactly 50 and are not enough; one more pixel shows the
    // band.
    if ((poEvent->pos() - oDragStartPos).manhattanLength() <= g_lSnapMinDrag) {
        lTileMode = 0;
        return;
    }
    poRubberBand->setGeometry(oSnap);
    poRubberBand->show();
    poRubberBand->raise();
    poSnapSubWindow = poSubWindow;
    lTileMode = 0;
}

void QVX_MdiArea::vFilterRelease()
{
    if (poSnapSubWindow) {
        // The band's size carries the choice: as large as the area means maximize, anything
        // smaller is the half to fill.
        if (poRubberBand->width() == width() && poRubberBand->height() == height()) {
            // Moved back before maximizing, so that restoring the window later returns it to the
            // noted start position and not to the edge.
            poSnapSubWindow->move(oDragStartPos);
            poSnapSubWindow->showMaximized();
        } else {
            poSnapSubWindow->move(poRubberBand->pos());
            poSnapSubWindow->resize(poRubberBand->size());
        }
    }
    poRubberBand->hide();
    // Back to the null point, so that the next snap notes a new start.
    oDragStartPos = QPoint(0, 0);
}

void QVX_MdiArea::keyPressEvent(QKeyEvent *poEvent)
{
    switch (poEvent->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Left to the main window's shortcuts instead of scrolling the area.
        poEvent->ignore();
        return;
    default:
        QMdiArea::keyPressEvent(poEvent);
    }
}

void QVX_MdiArea::resizeEvent(QResizeEvent *poEvent)
{
    QMdiArea::resizeEvent(poEvent);
    // Repeats the last arrangement for the new size after the base class has handled the event.
    // Each method sets its mode again when done, so this works for further resizes. Mode 0 leaves
    // the windows where they are.
    switch (lTileMode) {
    case 1:
        slTileSubWindows();
        break;
    case 2:
        slHorizontalTile();
        break;
    case 3:
        slVerticalTile();
        break;
    case 4:
        slCascadeSubWindows();
        break;
    default:
        break;
    }
}
