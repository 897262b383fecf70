// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/commands/qvx_reportdisplaycommands.h"

#include "report/template/qvx_reporttemplatedata.h"

// Binds the generic element and box commands to displays, one constructor for each kind of edit.
// Each hands its arguments to its base and then sets the undo text; the bases do the work on the
// template. Adding packs position, size, border, name and options into one record first, while the
// other commands address an existing display by page and index.
QVX_ReportCmdAddDisplay::QVX_ReportCmdAddDisplay(QVX_ReportTemplateData* poTemplate, int32_t lPage, const QPointF& oPos,
                                                 const QSizeF& oSize, int32_t lBorder, const QString& sDisplayName,
                                                 const QVX_ReportDisplayOptions& oOptions)
    : QVX_ReportCmdAddElement(poTemplate, lPage,
                              QVX_ReportDisplayKind::oRecord(oPos, oSize, lBorder, sDisplayName, oOptions))
{
    // QUndoCommand's text is what Qt's undo views and actions show. Calling tr through QObject
    // files the string under the QObject translation context, so translations must be kept there.
    setText(QObject::tr("Add display"));
}

QVX_ReportCmdDeleteDisplay::QVX_ReportCmdDeleteDisplay(QVX_ReportTemplateData* poTemplate, int32_t lPage,
                                                       int32_t lIndex)
    : QVX_ReportCmdDeleteElement(poTemplate, lPage, lIndex)
{
    // No display values are passed in, only the place: the base copies them at construction, so
    // the display must still be at lIndex by then.
    setText(QObject::tr("Delete display"));
}

QVX_ReportCmdMoveDisplay::QVX_ReportCmdMoveDisplay(QVX_ReportTemplateData* poTemplate, int32_t lPage, int32_t lIndex,
                                                   const QPointF& oOldPos, const QPointF& oNewPos)
    : QVX_ReportCmdMoveElement(poTemplate, lPage, lIndex, oOldPos, oNewPos)
{
    setText(QObject::tr("Move display"));
}

QVX_ReportCmdResizeDisplay::QVX_ReportCmdResizeDisplay(QVX_ReportTemplateData* poTemplate, int32_t lPage,
                                                       int32_t lIndex, const QPointF& oOldPos, const QPointF& oNewPos,
                                                       const QSizeF& oOldSize, const QSizeF& oNewSize)
    : QVX_ReportCmdResizeBox(poTemplate, lPage, lIndex, oOldPos, oNewPos, oOldSize, oNewSize)
{
    // Both positions travel with the sizes because dragging a left or top edge also shifts the
    // origin: a box at x 20, 50 wide, pulled to x 15 becomes 55 wide and keeps its right edge at
    // 70.
    setText(QObject::tr("Resize display"));
}

QVX_ReportCmdEditDisplay::QVX_ReportCmdEditDisplay(QVX_ReportTemplateData* poTemplate, int32_t lPage, int32_t lIndex,
                                                   const QPointF& oOldPos, const QPointF& oNewPos,
                                                   const QSizeF& oOldSize, const QSizeF& oNewSize, int32_t lOldBorder,
                                                   int32_t lNewBorder, const QString& sOldDisplayName,
                                                   const QString& sNewDisplayName,
                                                   const QVX_ReportDisplayOptions& oOldOptions,
                                                   const QVX_ReportDisplayOptions& oNewOptions)
    : QVX_ReportCmdEditBox(poTemplate, lPage, lIndex, oOldPos, oNewPos, oOldSize, oNewSize, lOldBorder, lNewBorder,
                           sOldDisplayName, sNewDisplayName, oOldOptions, oNewOptions)
{
    // Each old value directly precedes its new one and shares its type, so a swapped pair compiles
    // and would exchange the results of undo and redo.
    setText(QObject::tr("Edit display"));
}

QVX_ReportCmdMoveDisplayToPage::QVX_ReportCmdMoveDisplayToPage(QVX_ReportTemplateData* poTemplate, int32_t lPage,
                                                               int32_t lIndex, int32_t lDestPage)
    : QVX_ReportCmdMoveElementToPage(poTemplate, lPage, lIndex, lDestPage)
{
    // No destination index is needed, as the display is appended: sent to a page holding four, it
    // becomes index 4 there.
    setText(QObject::tr("Move display to other page"));
}
