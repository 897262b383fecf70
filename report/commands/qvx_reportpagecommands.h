// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

#include "report/commands/qvx_reportcmdbase.h"
#include "report/template/qvx_reporttemplatedata.h"

// The undoable changes of a template's page list, paper, header, footer and
// metadata (see qvx_reportcmdbase.h). Each emits sigUpdateAllAreas() after
// redo() and undo(), the metadata command sigUpdatePageSetup() instead.
// Lengths in mm.

// An empty page at lPosition (0 to the page count); undo removes the page
// at that position, whichever page is current.
class QVX_ReportCmdAddPage : public QVX_ReportCmdBaseBase
{
public:
    QVX_ReportCmdAddPage(QVX_ReportTemplateData* poTemplate, int32_t lPosition);
    void redo() override;
    void undo() override;

private:
    int32_t m_lPosition;
};

// Removes page lPage with its elements. The command keeps a copy of the
// page, taken at construction, as page 0 of a template of its own; every
// undo inserts a new copy of it at lPage. The last page of a template is
// never removed: redo() then leaves the pages as they are.
class QVX_ReportCmdRemovePage : public QVX_ReportCmdBaseBase
{
public:
    QVX_ReportCmdRemovePage(QVX_ReportTemplateData* poTemplate, int32_t lPage);
    void redo() override;
    void undo() override;

private:
    int32_t m_lPage;
    QVX_ReportTemplateData m_oBackup;
    bool m_bRemoved = false;  // the last redo() took the page out
};

// The three paper commands set only their own values; the other paper
// values are read from the template when redo() or undo() runs. None of
// them touches the custom paper size.
class QVX_ReportCmdChangePaperSize : public QVX_ReportCmdBaseBase
{
public:
    QVX_ReportCmdChangePaperSize(QVX_ReportTemplateData* poTemplate, int32_t lOldId, int32_t lNewId);
    void redo() override;
    void undo() override;

private:
    int32_t m_lOldId;
    int32_t m_lNewId;
};

// 0 portrait, 1 landscape.
class QVX_ReportCmdChangePaperOrientation : public QVX_ReportCmdBaseBase
{
public:
    QVX_ReportCmdChangePaperOrientation(QVX_ReportTemplateData* poTemplate, int32_t lOldOrientation,
                                        int32_t lNewOrientation);
    void redo() override;
    void undo() override;

private:
    int32_t m_lOldOrientation;
    int32_t m_lNewOrientation;
};

// The margins' mirror flag and the left, right, top and bottom margins.
class QVX_ReportCmdChangePaperMargins : public QVX_ReportCmdBaseBase
{
public:
    QVX_ReportCmdChangePaperMargins(QVX_ReportTemplateData* poTemplate, bool bOldMirror, double dOldLeft,
                                    double dOldRight, double dOldTop, double dOldBottom, bool bNewMirror,
                                    double dNewLeft, double dNewRight, double dNewTop, double dNewBottom);
    void redo() override;
    void undo() override;

private:
    void vApply(bool bMirror, const double adMargins[4]);

    bool m_bOldMirror;
    double m_adOld[4];  // left, right, top, bottom
    bool m_bNewMirror;
    double m_adNew[4];
};

// Height and mirror flag of the header (area -2) or the footer (-1). A
// height of 0 switches the area off; its elements stay in the template.
class QVX_ReportCmdChangeHeaderFooterBase : public QVX_ReportCmdBaseBase
{
public:
    void redo() override;
    void undo() override;

protected:
    QVX_ReportCmdChangeHeaderFooterBase(QVX_ReportTemplateData* poTemplate, int32_t lArea, double dOldHeight,
                                        double dNewHeight, bool bOldMirror, bool bNewMirror);

private:
    void vApply(double dHeight, bool bMirror);

    int32_t m_lArea;
    double m_dOldHeight;
    double m_dNewHeight;
    bool m_bOldMirror;
    bool m_bNewMirror;
};

class QVX_ReportCmdChangeHeader : public QVX_ReportCmdChangeHeaderFooterBase
{
public:
    QVX_ReportCmdChangeHeader(QVX_ReportTemplateData* poTemplate, double dOldHeight, double dNewHeight, bool bOldMirror,
                              bool bNewMirror);
};

class QVX_ReportCmdChangeFooter : public QVX_ReportCmdChangeHeaderFooterBase
{
public:
    QVX_ReportCmdChangeFooter(QVX_ReportTemplateData* poTemplate, double dOldHeight, double dNewHeight, bool bOldMirror,
                              bool bNewMirror);
};

// Title and creator, always both.
class QVX_ReportCmdEditMetadata : public QVX_ReportCmdBaseBase
{
public:
    QVX_ReportCmdEditMetadata(QVX_ReportTemplateData* poTemplate, const QString& sOldTitle, const QString& sOldCreator,
                              const QString& sNewTitle, const QString& sNewCreator);
    void redo() override;
    void undo() override;

private:
    QString m_sOldTitle;
    QString m_sOldCreator;
    QString m_sNewTitle;
    QString m_sNewCreator;
};
