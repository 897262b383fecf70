// SPDX-License-Identifier: GPL-3.0-or-later
// The report editor's work on elements with the mouse and the keys:
// dragging, committing handle resizes, the context menu, deleting, moving
// to another page, placing new elements with the tools, and the collision
// and boundary check of an area.
#include "report/qvx_dlgreporteditor.h"

#include "report/qvx_dlgreportitemeditor.h"
#include "report/qvx_papersizes.h"
#include "report/qvx_reportbaseitem.h"
#include "report/qvx_reportdisplaycommands.h"
#include "report/qvx_reportgrid.h"
#include "report/qvx_reportimagecommands.h"
#include "report/qvx_reportlinecommands.h"
#include "report/qvx_reportpagebuilder.h"
#include "report/qvx_reporttextcommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QHash>
#include <QMessageBox>
#include <QRubberBand>
#include <QSpinBox>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

namespace {

// Turns mouse and key input on the page scene into undo commands on the template. bSceneEvent
// hands a press, move and release either to the drag functions or, while a tool is chosen, to the
// placement functions. During a gesture only the item or the rubber band changes; the template
// changes when a command is pushed at the end. Between events an element is known by its key of
// kind, area and index, because a rebuild deletes the items. Items live in scene units, the
// template in mm from the origin of the element's area, so the commit functions convert before
// they push.
constexpr int32_t kText = QGraphicsItem::UserType + 1;
constexpr int32_t kDisplay = QGraphicsItem::UserType + 2;
constexpr int32_t kImage = QGraphicsItem::UserType + 3;
constexpr int32_t kLine = QGraphicsItem::UserType + 4;

// Half away from zero, to 0.01 mm: what commands store.
double dRoundToHundredth(double d)
{
    // trunc cuts towards zero, so the half has to carry the sign of the value: 12.346 gives
    // trunc(1235.1) / 100 = 12.35 and -12.346 gives -12.35. Adding +0.5 to the negative value
    // would end at -12.34.
    return d >= 0 ? std::trunc(d * 100 + 0.5) / 100 : std::trunc(d * 100 - 0.5) / 100;
}

QPointF oRoundToHundredth(const QPointF& o) { return QPointF(dRoundToHundredth(o.x()), dRoundToHundredth(o.y())); }

QSizeF oRoundToHundredth(const QSizeF& o)
{
    return QSizeF(dRoundToHundredth(o.width()), dRoundToHundredth(o.height()));
}

QVX_ReportBaseItem* poElementItem(QGraphicsItem* po)
{
    // data(0) marks the item of an element, and the static_cast rests on that mark alone. Null and
    // unmarked items give null, so callers can pass the result of itemAt() directly.
    return po && po->data(0).toBool() ? static_cast<QVX_ReportBaseItem*>(po) : nullptr;
}

void vRestoreCursorOnce()
{
    // Override cursors form a stack in QApplication; this takes off one level, not the whole
    // stack.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// A mouse that grabbed an item whose gesture the editor ends must not keep
// sending it moves.
void vRelease(QVX_ReportBaseItem* po)
{
    // Clearing the handle ends a resize and the movable flag is put back on. The grab is given up
    // only if this item holds it, since Qt warns when another item tries.
    po->lActiveHandle = 0;
    po->setFlag(QGraphicsItem::ItemIsMovable, true);
    if (po->scene() && po->scene()->mouseGrabberItem() == po)
        po->ungrabMouse();
}

bool bExists(const QVX_ReportTemplateData& o, const QVX_ReportElementKey& k)
{
    // Valid areas run from the header (-2) over the footer (-1) to the last page, so three pages
    // allow -2 to 2. An unknown kind counts as 0 elements and fails for any index. The commit
    // functions use the template's pointers without a null test and depend on this check having
    // passed.
    if (k.lIndex < 0 || k.lArea < QVX_ReportTemplateData::kHeader || k.lArea >= o.loPages.size())
        return false;
    const auto n = static_cast<int32_t>(k.lKind == kText      ? o.dwGetNumTexts(k.lArea)
                                        : k.lKind == kDisplay ? o.dwGetNumDisplays(k.lArea)
                                        : k.lKind == kImage   ? o.dwGetNumImages(k.lArea)
                                        : k.lKind == kLine    ? o.dwGetNumLines(k.lArea)
                                                              : 0);
    return k.lIndex < n;
}

}  // namespace

QVX_ReportElementKey QVX_DlgReportEditor::oKeyOf(const QGraphicsItem* po)
{
    // An item carries its area in data(1) and its index within the area and kind in data(2); the
    // kind is its type(). No element gives the default key, which bIsValid() rejects.
    if (!po || !po->data(0).toBool())
        return QVX_ReportElementKey();
    return {po->type(), po->data(1).toInt(), po->data(2).toInt()};
}

QVX_ReportBaseItem* QVX_DlgReportEditor::poCurrentItem(const QVX_ReportElementKey& oKey) const
{
    QGraphicsView* poView = poCurrentView();
    // Only the page on show is searched. A key whose element lies on another page gives null, as
    // does an editor without a view.
    if (!oKey.bIsValid() || !poView)
        return nullptr;
    return poFindItem(poView->scene()->items(), oKey);
}

QVX_ReportBaseItem* QVX_DlgReportEditor::poDraggedItem(QGraphicsScene* poScene)
{
    if (!oDragKey.bIsValid())
        return nullptr;
    // Looked up anew for each event, because the item from the press may have been deleted by a
    // rebuild. Dropping the key when nothing is found makes the rest of the gesture a plain mouse
    // move and release.
    QVX_ReportBaseItem* po = poFindItem(poScene->items(), oDragKey);
    if (!po)
        oDragKey = QVX_ReportElementKey();
    return po;
}

QPointF QVX_DlgReportEditor::oSceneToMM(const QPointF& o) const
{
    const QSizeF oPaper = getPaperSizeMM(oTemplate.lPaperSizeId, oTemplate.lOrientation);
    QGraphicsView* poView = poCurrentView();
    const QRectF S = poView ? poView->sceneRect() : QRectF();
    // The scene rectangle stands for the whole paper and is taken to begin at 0,0, as its left and
    // top are not subtracted. With a scene 420 units wide for 210 mm, x = 100 gives 50 mm. Without
    // a view or a scene size the zoom factor does the conversion, which also avoids dividing by
    // zero.
    if (S.isEmpty())
        return o / dZoomFactor;
    return QPointF(o.x() / S.width() * oPaper.width(), o.y() / S.height() * oPaper.height());
}

QPointF QVX_DlgReportEditor::oMMToScene(const QPointF& o) const
{
    const QSizeF oPaper = getPaperSizeMM(oTemplate.lPaperSizeId, oTemplate.lOrientation);
    QGraphicsView* poView = poCurrentView();
    const QRectF S = poView ? poView->sceneRect() : QRectF();
    if (S.isEmpty())
        return o * dZoomFactor;
    // The inverse of oSceneToMM: 50 mm on 210 mm paper in a 420 unit scene gives 100. There is no
    // offset in it, so it converts sizes as well as positions.
    return QPointF(o.x() / oPaper.width() * S.width(), o.y() / oPaper.height() * S.height());
}

QPointF QVX_DlgReportEditor::oAreaOrigin(int32_t lArea) const
{
    // Pages count from 0, so the flag is true for the second, fourth and further even-numbered
    // pages. The origin therefore belongs to the page on show, even when lArea names another one.
    return oTemplate.getAreaOrigin(lArea, poStackPages->currentIndex() % 2 == 1);
}

double QVX_DlgReportEditor::dGrid() const { return poDoubleSpinBoxGrid->value(); }

bool QVX_DlgReportEditor::bSnap() const { return poCheckBoxGridSnap->isChecked(); }


// --- scene events ---

bool QVX_DlgReportEditor::bSceneEvent(QGraphicsScene* poScene, QEvent* poEvent)
{
    // True means that the event ends here; false leaves it to the scene and its items. The choice
    // matters in each branch, since an item resizes itself only if it still gets the mouse events.
    switch (poEvent->type()) {
    case QEvent::GraphicsSceneContextMenu:
        // Handled once a menu ran: its entries may have rebuilt the page.
        return bContextMenu(poScene, static_cast<QGraphicsSceneContextMenuEvent*>(poEvent));
    case QEvent::GraphicsSceneMouseDoubleClick: {
        const auto* poMouse = static_cast<QGraphicsSceneMouseEvent*>(poEvent);
        if (!(poMouse->buttons() & Qt::LeftButton) && poMouse->button() != Qt::LeftButton)
            return false;
        const QPointF p(std::round(poMouse->scenePos().x()), std::round(poMouse->scenePos().y()));
        // An override cursor applies to the whole application, so it is taken off before the
        // property dialog opens.
        vRestoreCursorOnce();
        if (QVX_ReportBaseItem* po = poElementItem(poScene->itemAt(p, QTransform())))
            vEditItemProperties(po);
        return true;
    }
    case QEvent::GraphicsSceneMousePress: {
        const auto* poMouse = static_cast<QGraphicsSceneMouseEvent*>(poEvent);
        if (!(poMouse->buttons() & Qt::LeftButton))
            return false;
        // With a tool chosen, a press starts a placement even on top of an element, and the
        // element does not see the press.
        if (lToolMode != 0) {
            vStartPlacement(poMouse->scenePos());
            return true;
        }
        vPressElement(poScene, poMouse);
        // The item must get the press too: a resize shows later as a lActiveHandle other than 0,
        // and the code here only ever clears that value.
        return false;
    }
    case QEvent::GraphicsSceneMouseMove: {
        const auto* poMouse = static_cast<QGraphicsSceneMouseEvent*>(poEvent);
        if (!(poMouse->buttons() & Qt::LeftButton))
            return false;
        // While a band is visible the move belongs to the placement. Otherwise it goes on to the
        // drag below, which does nothing without a valid oDragKey.
        if (lToolMode != 0 && poRubberBand && poRubberBand->isVisible()) {
            vMovePlacement(poMouse->scenePos());
            return true;
        }
        QVX_ReportBaseItem* po = poDraggedItem(poScene);
        if (!po)
            return false;
        if (po->lActiveHandle != 0)
            return false;  // the item resizes itself
        vDragElement(po, poMouse->scenePos());
        return true;
    }
    case QEvent::GraphicsSceneMouseRelease: {
        if (lToolMode != 0) {
            // A release without a press of its own (the band went with a
            // rebuild, or the press was elsewhere) places nothing.
            if (poRubberBand && poRubberBand->isVisible())
                vFinishPlacement();
            return true;
        }
        QVX_ReportBaseItem* po = poDraggedItem(poScene);
        if (!po)
            return false;
        // A resize is committed first and the release then still goes to the item, so that it can
        // end its own gesture. That is why vCommitResize, unlike vCommitMove, does not call
        // vRelease; a move is ended by the editor and its release stops here.
        if (po->lActiveHandle != 0) {
            vCommitResize(po);
            vRestoreCursorOnce();
            return false;
        }
        vCommitMove(po);
        vRestoreCursorOnce();
        return true;
    }
    default:
        return false;
    }
}

void QVX_DlgReportEditor::vPressElement(QGraphicsScene* poScene, const QGraphicsSceneMouseEvent* poEvent)
{
    QVX_ReportBaseItem* po = poElementItem(poScene->itemAt(poEvent->scenePos(), QTransform()));
    // Set for an empty spot too, where the invalid key wipes out what an earlier gesture may have
    // left.
    oDragKey = oKeyOf(po);
    if (!po)
        return;
    // The start position and size are what Escape puts back. The grab offset is in the item's own
    // coordinates and keeps the grabbed point under the mouse, so the element does not jump to the
    // pointer.
    oDragStartPos = po->pos();
    oDragStartSize = po->rect().size();
    oGrabOffset = po->mapFromScene(poEvent->scenePos());
}

void QVX_DlgReportEditor::vDragElement(QVX_ReportBaseItem* po, const QPointF& m)
{
    const int32_t lArea = po->data(1).toInt();
    const QPointF O = oMMToScene(oAreaOrigin(lArea));
    if (bSnap()) {
        // The grid begins at the origin of the area, not of the paper: the origin is subtracted
        // before snapping and added again afterwards. The step is converted for each axis, so 5 mm
        // in a 420 unit scene for 210 mm is 10 units.
        const QSizeF oPaper = getPaperSizeMM(oTemplate.lPaperSizeId, oTemplate.lOrientation);
        const QRectF S = poCurrentView()->sceneRect();
        const double gx = dGrid() / oPaper.width() * S.width();
        const double gy = dGrid() / oPaper.height() * S.height();
        po->setPos(dSnapToGrid(m.x() - O.x() - oGrabOffset.x(), gx) + O.x(),
                   dSnapToGrid(m.y() - O.y() - oGrabOffset.y(), gy) + O.y());
    } else {
        po->setPos(m - oGrabOffset);
    }
    // The element's own rectangle stays in its area, so that one dragged
    // against an edge ends exactly on it.
    const QSizeF oArea = oTemplate.getAreaSize(lArea);
    const QPointF oAreaEnd = oMMToScene(QPointF(oArea.width(), oArea.height()));
    const QRectF A(O, QSizeF(oAreaEnd.x(), oAreaEnd.y()));
    const QRectF b = po->mapRectToScene(po->rect());
    // This runs after the snapping, so at an edge the area wins over the grid.
    if (A.contains(b))
        return;
    double x = b.left();
    double y = b.top();
    // For an element that sticks out on both sides the top and left edges decide. On the far side
    // the overhang is taken off: with the area ending at 400, a rectangle from 350 to 430 gets x =
    // 350 - 30 = 320.
    if (b.top() < A.top())
        y = A.top();
    else if (b.bottom() > A.bottom())
        y = b.top() - (b.bottom() - A.bottom());
    if (b.left() < A.left())
        x = A.left();
    else if (b.right() > A.right())
        x = b.left() - (b.right() - A.right());
    // Moved by the difference, because the item's position need not be the top left corner of its
    // rectangle.
    po->setPos(po->pos() + QPointF(x, y) - b.topLeft());
}

void QVX_DlgReportEditor::vCommitMove(QVX_ReportBaseItem* poItem)
{
    const QVX_ReportElementKey k = oKeyOf(poItem);
    // The drag ends before anything can return or push, so no key stays behind that a later move
    // would pick up.
    oDragKey = QVX_ReportElementKey();
    vRelease(poItem);
    if (!bExists(oTemplate, k))
        return;
    // The position on the paper is rounded first and the area's origin subtracted after that. At 2
    // units per mm and an origin of 20 mm, a scene x of 141 gives 70.5 and then 50.5 mm in the
    // area. Snapping needs this relative value, as the grid starts at the area.
    QPointF p = oRoundToHundredth(oSceneToMM(poItem->scenePos())) - oAreaOrigin(k.lArea);
    if (bSnap())
        p = oSnapToGrid(p, dGrid());
    // Rounding can leave a value slightly below 0 for an element at the area's edge. The far edges
    // are not tested here; vDragElement held them during the drag.
    p = QPointF(std::max(0.0, p.x()), std::max(0.0, p.y()));
    QVX_ReportTemplateData* t = &oTemplate;
    QVX_ReportCmdBaseBase* poCommand = nullptr;
    switch (k.lKind) {
    case kText: {
        // The old position comes from the template, which the drag has not touched. The item has
        // already moved and could not supply it for undo.
        const QVX_ReportTextData* po = t->poGetTextConst(k.lArea, k.lIndex);
        poCommand = new QVX_ReportCmdMoveText(t, k.lArea, k.lIndex, QPointF(po->dX, po->dY), p);
        break;
    }
    case kDisplay: {
        const QVX_ReportDisplayData* po = t->poGetDisplayConst(k.lArea, k.lIndex);
        poCommand = new QVX_ReportCmdMoveDisplay(t, k.lArea, k.lIndex, QPointF(po->dX, po->dY), p);
        break;
    }
    case kImage: {
        const QVX_ReportImageData* po = t->poGetImageConst(k.lArea, k.lIndex);
        poCommand = new QVX_ReportCmdMoveImage(t, k.lArea, k.lIndex, QPointF(po->dX, po->dY), p);
        break;
    }
    default:
        // A line has no dX and dY to read; its first end point serves as the old position.
        poCommand = new QVX_ReportCmdMoveLine(t, k.lArea, k.lIndex, t->getLineEndPoints(k.lArea, k.lIndex).p1(), p);
        break;
    }
    vPushAreaCommand(poCommand);
}

void QVX_DlgReportEditor::vCommitResize(QVX_ReportBaseItem* poItem)
{
    const QVX_ReportElementKey k = oKeyOf(poItem);
    oDragKey = QVX_ReportElementKey();
    if (!bExists(oTemplate, k))
        return;
    const QSizeF oPaper = getPaperSizeMM(oTemplate.lPaperSizeId, oTemplate.lOrientation);
    const QRectF S = poCurrentView()->sceneRect();
    const QRectF r = poItem->rect();
    // Dragging a handle can shift the rectangle inside the item, so its top left corner is mapped
    // to the scene instead of using the item's position. No snapping happens here: the size is
    // stored as the item left it, rounded to 0.01 mm.
    const QPointF p = oRoundToHundredth(oSceneToMM(poItem->mapToScene(r.topLeft())) - oAreaOrigin(k.lArea));
    // A size is a difference, so it is scaled for each axis without the area's origin.
    const QSizeF z = oRoundToHundredth(
        QSizeF(r.width() * oPaper.width() / S.width(), r.height() * oPaper.height() / S.height()));
    QVX_ReportTemplateData* t = &oTemplate;
    QVX_ReportCmdBaseBase* poCommand = nullptr;
    switch (k.lKind) {
    case kText:
        poCommand = new QVX_ReportCmdResizeText(t, k.lArea, k.lIndex, p, z);
        break;
    case kDisplay: {
        const QVX_ReportDisplayData* po = t->poGetDisplayConst(k.lArea, k.lIndex);
        poCommand = new QVX_ReportCmdResizeDisplay(t, k.lArea, k.lIndex, QPointF(po->dX, po->dY), p,
                                                   QSizeF(po->dWidth, po->dHeight), z);
        break;
    }
    case kImage: {
        const QVX_ReportImageData* po = t->poGetImageConst(k.lArea, k.lIndex);
        poCommand = new QVX_ReportCmdResizeImage(t, k.lArea, k.lIndex, QPointF(po->dX, po->dY), p,
                                                 QSizeF(po->dWidth, po->dHeight), z);
        break;
    }
    default: {
        const QLineF l = t->getLineEndPoints(k.lArea, k.lIndex);
        // A line is resized by its length alone, and both size arguments are passed as (-1, -1).
        // The longer side of the rectangle is the new length, so 80 x 3 mm gives 80; the
        // template's length is the old one.
        poCommand = new QVX_ReportCmdResizeLine(t, k.lArea, k.lIndex, l.p1(), p, QSizeF(-1, -1), QSizeF(-1, -1),
                                                std::max(z.width(), z.height()), l.length());
        break;
    }
    }
    vPushAreaCommand(poCommand);
}

// --- context menu and keys ---

bool QVX_DlgReportEditor::bContextMenu(QGraphicsScene* poScene, QGraphicsSceneContextMenuEvent* poEvent)
{
    QVX_ReportBaseItem* po = poElementItem(poScene->itemAt(poEvent->scenePos(), QTransform()));
    // The menu slots receive no item and work from this key. A click beside the elements stores an
    // invalid key, so no earlier element can be acted on.
    oContextKey = oKeyOf(po);
    if (!po)
        return false;
    QMenu oMenu;
    connect(oMenu.addAction(tr("Properties...")), &QAction::triggered, this,
            &QVX_DlgReportEditor::slItemEditProperties);
    connect(oMenu.addAction(tr("Delete item")), &QAction::triggered, this, &QVX_DlgReportEditor::slItemDelete);
    // Header and footer have negative areas and belong to no single page, so their elements get no
    // such entry; nor is it offered when there is no second page.
    if (oContextKey.lArea >= 0 && oTemplate.loPages.size() > 1)
        connect(oMenu.addAction(tr("Move to page...")), &QAction::triggered, this,
                &QVX_DlgReportEditor::slItemMoveToPage);
    // exec() runs its own event loop, in which a rebuild may delete po. It must not be used from
    // here on.
    oMenu.exec(poEvent->screenPos());
    return true;
}

void QVX_DlgReportEditor::slItemEditProperties()
{
    if (QVX_ReportBaseItem* po = poCurrentItem(oContextKey))
        vEditItemProperties(po);
}

void QVX_DlgReportEditor::slItemDelete()
{
    if (QVX_ReportBaseItem* po = poCurrentItem(oContextKey))
        vDeleteItem(po);
}

void QVX_DlgReportEditor::vDeleteItem(QVX_ReportBaseItem* poItem)
{
    const QVX_ReportElementKey k = oKeyOf(poItem);
    if (!bExists(oTemplate, k))
        return;
    // A drag of the deleted element would otherwise go on with an index that is gone or that now
    // belongs to another element.
    if (k == oDragKey)
        oDragKey = QVX_ReportElementKey();
    QVX_ReportTemplateData* t = &oTemplate;
    switch (k.lKind) {
    case kText:
        vPushAreaCommand(new QVX_ReportCmdDeleteText(t, k.lArea, k.lIndex));
        break;
    case kDisplay:
        vPushAreaCommand(new QVX_ReportCmdDeleteDisplay(t, k.lArea, k.lIndex));
        break;
    case kImage:
        vPushAreaCommand(new QVX_ReportCmdDeleteImage(t, k.lArea, k.lIndex));
        break;
    default:
        vPushAreaCommand(new QVX_ReportCmdDeleteLine(t, k.lArea, k.lIndex));
        break;
    }
}

void QVX_DlgReportEditor::slItemMoveToPage()
{
    // Taken before the chooser runs: a rebuild meanwhile clears the
    // editor's own key, and the element is looked up again afterwards.
    const QVX_ReportElementKey k = oContextKey;
    if (!k.bIsValid() || k.lArea < 0)
        return;
    // The list shows page numbers from 1 and leaves out the element's own page: for area 1 in a
    // template of three pages it holds "1" and "3".
    QStringList ls;
    for (int i = 1; i <= oTemplate.loPages.size(); ++i)
        if (i != k.lArea + 1)
            ls << QString::number(i);
    bool bOk = false;
    const QString s =
        QInputDialog::getItem(this, tr("Move to page"), tr("Move selected item to page"), ls, 0, false, &bOk);
    // Tested again because the template may have changed while the chooser was open; the key was
    // taken before it.
    if (!bOk || !bExists(oTemplate, k))
        return;
    // Back to counting from 0, so "3" gives 2. A text that is no number gives 0 and then -1, which
    // the next test rejects.
    const int32_t lDest = s.toInt() - 1;
    if (lDest < 0 || lDest >= oTemplate.loPages.size() || lDest == k.lArea)
        return;
    QVX_ReportTemplateData* t = &oTemplate;
    switch (k.lKind) {
    case kText:
        vPushAreaCommand(new QVX_ReportCmdMoveTextToPage(t, k.lArea, k.lIndex, lDest));
        break;
    case kDisplay:
        vPushAreaCommand(new QVX_ReportCmdMoveDisplayToPage(t, k.lArea, k.lIndex, lDest));
        break;
    case kImage:
        vPushAreaCommand(new QVX_ReportCmdMoveImageToPage(t, k.lArea, k.lIndex, lDest));
        break;
    default:
        vPushAreaCommand(new QVX_ReportCmdMoveLineToPage(t, k.lArea, k.lIndex, lDest));
        break;
    }
}

void QVX_DlgReportEditor::keyPressEvent(QKeyEvent* poEvent)
{
    // Escape ends one thing at a time, a visible placement before a drag. It never reaches the
    // dialog base, whose default for this key is to close the window.
    if (poEvent->key() == Qt::Key_Escape) {
        poEvent->accept();
        if (poRubberBand && poRubberBand->isVisible()) {
            vEndPlacement();
            return;
        }
        // Undoing a drag needs no command, because the template has not changed yet. Position,
        // rectangle and handles of the item are put back, and vRelease stops the mouse from moving
        // it further.
        if (QVX_ReportBaseItem* po = poCurrentItem(oDragKey)) {
            po->setPos(oDragStartPos);
            po->setRect(QRectF(QPointF(0, 0), oDragStartSize));
            // The handles take the last coordinate, not the size: a width of 100 gives 99.
            po->vCreateHandles(0, 0, static_cast<int32_t>(std::lround(oDragStartSize.width())) - 1,
                               static_cast<int32_t>(std::lround(oDragStartSize.height())) - 1);
            vRelease(po);
        }
        oDragKey = QVX_ReportElementKey();
        return;
    }
    if (poEvent->key() == Qt::Key_Delete) {
        poEvent->accept();
        QGraphicsView* poView = poCurrentView();
        if (!poView)
            return;
        for (QGraphicsItem* p : poView->scene()->items()) {
            QVX_ReportBaseItem* po = poElementItem(p);
            if (po && po->bHovered) {
                // Only the first hovered element is deleted, and the loop is left at once, as the
                // remaining pointers of the list may not outlive the command.
                vDeleteItem(po);
                vRestoreCursorOnce();
                return;
            }
        }
        return;
    }
    // No default button: Return ends the input of a field, nothing more.
    if (poEvent->key() == Qt::Key_Return || poEvent->key() == Qt::Key_Enter) {
        poEvent->accept();
        return;
    }
    QVX_Dialog::keyPressEvent(poEvent);
}

// --- placing new elements ---

void QVX_DlgReportEditor::vStartPlacement(const QPointF& oScenePos)
{
    // vEndPlacement merely hides the band, so the one of the last placement is deleted here.
    // Deleting null does nothing.
    delete poRubberBand.data();
    QGraphicsView* poView = poCurrentView();
    if (!poView)
        return;
    // On the viewport, whose coordinates the band's geometry is in.
    poRubberBand = new QRubberBand(lToolMode == 4 ? QRubberBand::Line : QRubberBand::Rectangle, poView->viewport());
    poRubberBand->setObjectName(QStringLiteral("poRubberBand"));
    const QPointF pm = oSceneToMM(oScenePos);
    const QRectF oHeader(oAreaOrigin(QVX_ReportTemplateData::kHeader),
                         oTemplate.getAreaSize(QVX_ReportTemplateData::kHeader));
    const QRectF oFooter(oAreaOrigin(QVX_ReportTemplateData::kFooter),
                         oTemplate.getAreaSize(QVX_ReportTemplateData::kFooter));
    // The point of the press decides the area for the whole placement, even if the mouse later
    // leaves it. What lies in neither header nor footer counts as the current page, its margins
    // included.
    lNewElementArea = oHeader.contains(pm)   ? QVX_ReportTemplateData::kHeader
                      : oFooter.contains(pm) ? QVX_ReportTemplateData::kFooter
                                             : poStackPages->currentIndex();
    const QPointF O = oAreaOrigin(lNewElementArea);
    if (bSnap()) {
        // The snapped points are in mm from the area's origin, while oRubberBandOrigin is in
        // viewport pixels. Both ends start equal, so a release without a move gives a size of 0 x
        // 0 and not the end of an earlier placement.
        oSnapStart = oSnapEnd = oSnapToGrid(pm - O, dGrid());
        oRubberBandOrigin = poView->mapFromScene(oMMToScene(O + oSnapStart));
    } else {
        oRubberBandOrigin = poView->mapFromScene(oScenePos);
    }
    poRubberBand->setGeometry(QRect(oRubberBandOrigin, QSize()));
    poRubberBand->show();
}

void QVX_DlgReportEditor::vMovePlacement(const QPointF& oScenePos)
{
    QGraphicsView* poView = poCurrentView();
    if (!poView)
        return;
    const QSizeF oPaper = getPaperSizeMM(oTemplate.lPaperSizeId, oTemplate.lOrientation);
    const QRectF S = poView->sceneRect();
    const QPointF O = oAreaOrigin(lNewElementArea);
    QPoint e;
    if (bSnap()) {
        oSnapEnd = oSnapToGrid(oSceneToMM(oScenePos) - O, dGrid());
        e = poView->mapFromScene(oMMToScene(O + oSnapEnd));
    } else {
        e = poView->mapFromScene(oScenePos);
    }
    const QPoint& o = oRubberBandOrigin;
    // Sorting the corners lets the band be drawn in any direction from the press.
    int l = std::min(o.x(), e.x());
    int t = std::min(o.y(), e.y());
    int r = std::max(o.x(), e.x());
    int b = std::max(o.y(), e.y());
    // Keeps a tiny band visible. QRect counts both corners, so l + 9 is 10 pixels wide, and a grid
    // step of 10 units needs the - 1 to come out as 10. With snapping this changes the display
    // only, as the final size comes from the snapped points.
    if (r - l <= 8)
        r = bSnap() ? l + static_cast<int>(dGrid() / oPaper.width() * S.width()) - 1 : l + 9;
    if (b - t <= 8)
        b = bSnap() ? t + static_cast<int>(dGrid() / oPaper.height() * S.height()) - 1 : t + 9;
    // Lines are horizontal or vertical only: the shorter extent collapses onto the starting point.
    // A band 60 wide and 10 high becomes a horizontal line at o.y(); equal extents give a vertical
    // one.
    if (lToolMode == 4) {
        if (b - t < r - l)
            t = b = o.y();
        else
            l = r = o.x();
    }
    poRubberBand->setGeometry(QRect(QPoint(l, t), QPoint(r, b)));
}

void QVX_DlgReportEditor::vFinishPlacement()
{
    QGraphicsView* poView = poCurrentView();
    if (!poView) {
        vEndPlacement();
        return;
    }
    const int32_t lArea = lNewElementArea;
    const QPointF O = oAreaOrigin(lArea);
    QPointF oPos;
    QSizeF oSize;
    // The snapped mm values are used directly, since a detour over the band's pixels would lose
    // the exact grid positions. From (35, 20) to (10, 40) the position is (10, 20) and the size 25
    // x 20.
    if (bSnap()) {
        oPos = QPointF(std::min(oSnapStart.x(), oSnapEnd.x()), std::min(oSnapStart.y(), oSnapEnd.y()));
        oSize = QSizeF(std::fabs(oSnapEnd.x() - oSnapStart.x()), std::fabs(oSnapEnd.y() - oSnapStart.y()));
    } else {
        const QSizeF oPaper = getPaperSizeMM(oTemplate.lPaperSizeId, oTemplate.lOrientation);
        const QRectF S = poView->sceneRect();
        const QRect R = poRubberBand->geometry();
        oPos = oSceneToMM(poView->mapToScene(R.topLeft())) - O;
        oSize = QSizeF(R.width() * oPaper.width() / S.width(), R.height() * oPaper.height() / S.height());
    }
    oPos = oRoundToHundredth(oPos);
    oSize = oRoundToHundredth(oSize);

    QVX_ReportTemplateData* t = &oTemplate;
    // Kept in a local, like the area, because the dialogs below run an event loop in which the
    // member may change.
    const int32_t lTool = lToolMode;
    // Negative areas are header and footer; displays can be placed on pages only.
    if (lTool == 2 && lArea < 0) {
        QMessageBox::critical(this, tr("Display in header or footer"),
                              tr("Cannot create a display in header or footer area."), QMessageBox::Ok);
        vEndPlacement();
        return;
    }
    QVX_DlgReportItemEditor oDialog(lTool - 1, this);
    oDialog.vSetSingleStep(bSnap(), dGrid());
    oDialog.vSetAreaSize(oTemplate.getAreaSize(lArea));
    oDialog.vSetGeometry(oPos, oSize);
    if (lTool == 1) {
        oDialog.vSetDisplayList(oDisplayList);
        oDialog.vSetProject(poProject);
    } else if (lTool == 2) {
        oDialog.vSetDisplayList(oDisplayList);
    } else if (lTool == 4) {
        // A collapsed band is still one pixel wide, which is 0.5 mm at 2 units per mm. The limit
        // of 1 mm keeps such a band from being taken for a horizontal line.
        oDialog.vSetLine(oSize.width() > 1 ? QLineF(oPos, oPos + QPointF(oSize.width(), 0))
                                           : QLineF(oPos, oPos + QPointF(0, oSize.height())));
    }
    if (oDialog.exec() != QDialog::Accepted) {
        vEndPlacement();
        return;
    }
    switch (lTool) {
    case 1: {
        vPushAreaCommand(new QVX_ReportCmdAddText(t, lArea, oDialog.oGetPosition(), oDialog.oGetSize(),
                                                  oDialog.lGetBorder(), oDialog.sGetHtml(),
                                                  oDialog.lGetTextRotation()));
        // A text too large for what was drawn can grow at once, as a
        // second undo step.
        const int32_t n = static_cast<int32_t>(oTemplate.dwGetNumTexts(lArea)) - 1;
        // The text just added is taken to be the last of its area, index 2 when there are now
        // three. A negative width or height in the answer means that the text keeps its size.
        const QSizeF s = QVX_ReportPageBuilder::oCheckTextFit(oTemplate, lArea, n, oPageView(), this);
        const QVX_ReportTextData* po = oTemplate.poGetTextConst(lArea, n);
        if (po && s.width() >= 0 && s.height() >= 0)
            vPushAreaCommand(new QVX_ReportCmdResizeText(t, lArea, n, QPointF(po->dX, po->dY), s));
        break;
    }
    case 2:
        vPushAreaCommand(new QVX_ReportCmdAddDisplay(t, lArea, oDialog.oGetPosition(), oDialog.oGetSize(),
                                                     oDialog.lGetBorder(), oDialog.sGetDisplayName(),
                                                     oDialog.oGetDisplayOptions()));
        break;
    case 3:
        vPushAreaCommand(new QVX_ReportCmdAddImage(t, lArea, oDialog.oGetPosition(), oDialog.oGetSize(),
                                                   oDialog.lGetBorder(), oDialog.sGetImagePath(),
                                                   oDialog.lGetImageRotation()));
        break;
    default:
        vPushAreaCommand(new QVX_ReportCmdAddLine(t, lArea, oDialog.oGetLine(), oDialog.oGetPen()));
        break;
    }
    vEndPlacement();
}

void QVX_DlgReportEditor::vEndPlacement()
{
    // Each way out of vFinishPlacement ends here, so a tool serves for one element and has to be
    // chosen again for the next.
    Q_EMIT sigCheckAddActions(false);
    lToolMode = 0;
    if (poRubberBand)
        poRubberBand->hide();
}

// --- collision and boundary check ---

void QVX_DlgReportEditor::slCheckForCollisions(int lPageIdx)
{
    // Header and footer are marked in the first page's scene only.
    auto* poView = qobject_cast<QGraphicsView*>(poStackPages->widget(std::max(0, lPageIdx)));
    const QList<QGraphicsItem*> lpoItems = poView ? poView->scene()->items() : QList<QGraphicsItem*>();
    for (QGraphicsItem* p : lpoItems) {
        QVX_ReportBaseItem* po = poElementItem(p);
        // Old marks are cleared for the checked area only, and only items that had one are
        // repainted.
        if (po && po->data(1).toInt() == lPageIdx && (po->bCollision || po->bBoundaryViolation)) {
            po->bCollision = false;
            po->bBoundaryViolation = false;
            po->update();
        }
    }
    // Reset before the check and set to true below only once the item of an affected element is
    // found.
    oCollisionMap[lPageIdx] = false;
    oBoundaryMap[lPageIdx] = false;
    QList<QVX_ReportElementKey> loViolations;
    const QVX_ReportPageView oView = oPageView();
    const QList<QVX_ReportCollisionPair> loPairs = oFindCollisions(oTemplate, lPageIdx, loViolations, &oView);
    // The area's items by their keys, looked up once each: the same item as
    // poFindItem finds (the first in the scene's order).
    QHash<QVX_ReportElementKey, QVX_ReportBaseItem*> oItems;
    for (QGraphicsItem* p : lpoItems) {
        QVX_ReportBaseItem* po = poElementItem(p);
        if (po && po->data(0).toBool() && po->data(1).toInt() == lPageIdx) {
            const QVX_ReportElementKey k{po->type(), lPageIdx, po->data(2).toInt()};
            // insert() would replace an earlier entry, so the test is what lets the first item
            // win.
            if (!oItems.contains(k))
                oItems.insert(k, po);
        }
    }
    const auto poItemOf = [&oItems](const QVX_ReportElementKey& k) { return oItems.value(k, nullptr); };
    for (const QVX_ReportCollisionPair& ro : loPairs) {
        if (QVX_ReportBaseItem* po = poItemOf(ro.first)) {
            po->bCollision = true;
            po->update();
            oCollisionMap[lPageIdx] = true;
        }
        if (QVX_ReportBaseItem* po = poItemOf(ro.second)) {
            po->bCollision = true;
            po->update();
        }
    }
    for (const QVX_ReportElementKey& k : loViolations)
        if (QVX_ReportBaseItem* po = poItemOf(k)) {
            po->bBoundaryViolation = true;
            po->update();
            oBoundaryMap[lPageIdx] = true;
        }

    const auto vShow = [](QLabel* poLabel, const QMap<int32_t, bool>& oMap, const QString& sHeader,
                          const QString& sFooter, const QString& sPage, const QString& sNone) {
        QString s;
        // Lists the areas checked so far, not just the current one. QMap iterates by ascending
        // key, which puts the header (-2) first, then the footer (-1), then the pages: true for -2
        // and 2 gives the header's line and "Collisions on page 3".
        for (auto it = oMap.cbegin(); it != oMap.cend(); ++it) {
            if (!it.value())
                continue;
            if (!s.isEmpty())
                s += QLatin1Char('\n');
            s += it.key() == QVX_ReportTemplateData::kHeader   ? sHeader
                 : it.key() == QVX_ReportTemplateData::kFooter ? sFooter
                                                               : sPage + QString::number(it.key() + 1);
        }
        // With nothing to report the default palette is set, which takes the red off again.
        QPalette oPalette;
        if (!s.isEmpty()) {
            oPalette = poLabel->palette();
            for (QPalette::ColorGroup e : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                oPalette.setBrush(e, QPalette::Text, QBrush(Qt::red));
                oPalette.setBrush(e, QPalette::WindowText, QBrush(Qt::red));
            }
        } else {
            s = sNone;
        }
        poLabel->setPalette(oPalette);
        if (poLabel->text() != s)
            poLabel->setText(s);
    };
    vShow(poLabelCollisions, oCollisionMap, tr("Collisions in header"), tr("Collisions in footer"),
          tr("Collisions on page "), tr("No collisions detected"));
    vShow(poLabelBoundaryViolations, oBoundaryMap, tr("Boundary violations in header"),
          tr("Boundary violations in footer"), tr("Boundary violations on page "),
          tr("No boundary violations detected"));
}
