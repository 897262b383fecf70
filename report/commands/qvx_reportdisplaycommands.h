// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cstdint>

#include "report/commands/qvx_reportelementcommands.h"

// The undoable changes of display elements (see
// qvx_reportelementcommands.h): displays live on pages only; lArea is the
// page, lIndex the display's place in its list. Positions and sizes in mm
// relative to the page body, border width 0 for none; the display is named
// by its report name ("AnalogDisplay#1"); the options travel as one block,
// the content's rotation among them. Each redo() and undo() ends with the
// page's notification.

// Appends the display; undo removes the page's last display.
class QVX_ReportCmdAddDisplay : public QVX_ReportCmdAddElement<QVX_ReportDisplayKind>
{
public:
    QVX_ReportCmdAddDisplay(QVX_ReportTemplateData* poTemplate, int32_t lPage, const QPointF& oPos, const QSizeF& oSize,
                            int32_t lBorder, const QString& sDisplayName, const QVX_ReportDisplayOptions& oOptions);
};

// Copies the display at construction; undo puts it back at its index.
class QVX_ReportCmdDeleteDisplay : public QVX_ReportCmdDeleteElement<QVX_ReportDisplayKind>
{
public:
    QVX_ReportCmdDeleteDisplay(QVX_ReportTemplateData* poTemplate, int32_t lPage, int32_t lIndex);
};

class QVX_ReportCmdMoveDisplay : public QVX_ReportCmdMoveElement<QVX_ReportDisplayKind>
{
public:
    QVX_ReportCmdMoveDisplay(QVX_ReportTemplateData* poTemplate, int32_t lPage, int32_t lIndex, const QPointF& oOldPos,
                             const QPointF& oNewPos);
};

class QVX_ReportCmdResizeDisplay : public QVX_ReportCmdResizeBox<QVX_ReportDisplayKind>
{
public:
    QVX_ReportCmdResizeDisplay(QVX_ReportTemplateData* poTemplate, int32_t lPage, int32_t lIndex,
                               const QPointF& oOldPos, const QPointF& oNewPos, const QSizeF& oOldSize,
                               const QSizeF& oNewSize);
};

// Position and size as its resize, and border, display name and options.
class QVX_ReportCmdEditDisplay : public QVX_ReportCmdEditBox<QVX_ReportDisplayKind>
{
public:
    QVX_ReportCmdEditDisplay(QVX_ReportTemplateData* poTemplate, int32_t lPage, int32_t lIndex, const QPointF& oOldPos,
                             const QPointF& oNewPos, const QSizeF& oOldSize, const QSizeF& oNewSize, int32_t lOldBorder,
                             int32_t lNewBorder, const QString& sOldDisplayName, const QString& sNewDisplayName,
                             const QVX_ReportDisplayOptions& oOldOptions, const QVX_ReportDisplayOptions& oNewOptions);
};

// Appends a copy of the display to page lDestPage and removes it from its
// page.
class QVX_ReportCmdMoveDisplayToPage : public QVX_ReportCmdMoveElementToPage<QVX_ReportDisplayKind>
{
public:
    QVX_ReportCmdMoveDisplayToPage(QVX_ReportTemplateData* poTemplate, int32_t lPage, int32_t lIndex,
                                   int32_t lDestPage);
};
