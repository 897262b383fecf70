// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QUndoCommand>

#include <cstdint>

class QVX_ReportTemplateData;

// The undoable changes of the report editor. A command changes only the
// template's data (never the items that show it) and then tells the editor
// through its signals which areas to rebuild and to check again. The editor
// connects the signals, then pushes the command on its undo stack, which
// runs redo() at once; undo() emits the same signals as redo(), in the same
// order. No command merges with another (id() stays -1): every push is one
// undo step.
//
// Areas are named by an area index: 0 or more a page, kHeader (-2) the
// header, kFooter (-1) the footer. Commands keep area and element indices,
// never pointers: the stack is strictly last in, first out, so each index
// is valid when its command runs. An index that names nothing (a stack kept
// across a replaced template, a caller's fault) makes redo() or undo()
// change nothing and emit nothing; debug builds assert.
//
// The template belongs to the editor and outlives its stack and commands.
// GUI thread only; the signals reach the editor directly inside redo() and
// undo().
class QVX_ReportCmdBaseBase : public QObject, public QUndoCommand
{
    Q_OBJECT

public:
    explicit QVX_ReportCmdBaseBase(QVX_ReportTemplateData* poTemplate);

Q_SIGNALS:
    // Every area may have changed: rebuild them all.
    void sigUpdateAllAreas();
    // Page lPageIdx (0 or more) changed: rebuild it.
    void sigUpdateSinglePage(int lPageIdx);
    // Check area lPageIdx (a page, -2 or -1) again for overlapping elements
    // and for elements outside it.
    void sigStartCollisionCheck(int lPageIdx);
    // The title or the creator changed.
    void sigUpdatePageSetup();

protected:
    // A change in area lArea: a page is rebuilt alone, a change in the
    // header or footer (shown on every page) rebuilds all; then the area is
    // checked.
    void vNotifyArea(int32_t lArea);
    // The header, the footer, or a page that exists.
    bool bAreaExists(int32_t lArea) const;
    bool bPageExists(int32_t lPage) const;
    // bRunnable: whether the command's element is there; a stale index is a
    // caller's fault, asserted in debug builds.
    static bool bCheck(bool bRunnable);

    QVX_ReportTemplateData* m_poTemplate;
};

// A command on one element: its area and its index in the area's list of
// its kind.
class QVX_ReportCmdBase : public QVX_ReportCmdBaseBase
{
public:
    QVX_ReportCmdBase(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex);

protected:
    int32_t m_lArea;
    int32_t m_lIndex;
};

// Adds append to their area's list; undo removes the last of the kind. The
// element index is not used.
class QVX_ReportCmdAddBase : public QVX_ReportCmdBase
{
public:
    QVX_ReportCmdAddBase(QVX_ReportTemplateData* poTemplate, int32_t lArea);
};

// Deletes take the element's values at construction; undo inserts it again
// at its index.
class QVX_ReportCmdDeleteBase : public QVX_ReportCmdBase
{
public:
    using QVX_ReportCmdBase::QVX_ReportCmdBase;
};

// Positions in mm relative to the area (a line's start point).
class QVX_ReportCmdMoveBase : public QVX_ReportCmdBase
{
public:
    QVX_ReportCmdMoveBase(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, const QPointF& oOldPos,
                          const QPointF& oNewPos);

protected:
    QPointF m_oOldPos;
    QPointF m_oNewPos;
};

// Position and size in mm.
class QVX_ReportCmdResizeBase : public QVX_ReportCmdMoveBase
{
public:
    QVX_ReportCmdResizeBase(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, const QPointF& oOldPos,
                            const QPointF& oNewPos, const QSizeF& oOldSize, const QSizeF& oNewSize);

protected:
    QSizeF m_oOldSize;
    QSizeF m_oNewSize;
};

// Takes the element out of its area and appends it to another page; undo
// removes the destination's last element of the kind and inserts the
// element at its former index. The element is recreated in both directions
// from the copy taken at construction.
class QVX_ReportCmdMoveToPageBase : public QVX_ReportCmdBase
{
public:
    QVX_ReportCmdMoveToPageBase(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex, int32_t lDestPage);

protected:
    // The notification of the source area, then of the destination page.
    void vNotifyAreas();
    // Whether the destination can give back its last element of a kind
    // (dwDestCount of them) and the source take it at m_lIndex
    // (dwSourceCount before the removal).
    bool bCanUndo(uint32_t dwDestCount, uint32_t dwSourceCount) const;

    int32_t m_lDestPage;
};
