// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/commands/qvx_reportpagecommands.h"

// Undo steps for a report template's page list, paper values, header and footer, and metadata.
// redo() writes the new state into the template behind m_poTemplate, undo() writes the old one
// back, and a signal then tells the editor to refresh. The template is shared with the editor, so
// it has to exist for as long as the commands can run. The page commands address pages by index
// and rely on the undo stack's strict reverse order. The value commands get their old and new
// values from the caller and store both.
QVX_ReportCmdAddPage::QVX_ReportCmdAddPage(QVX_ReportTemplateData* poTemplate, int32_t lPosition)
    : QVX_ReportCmdBaseBase(poTemplate), m_lPosition(lPosition)
{
    setText(QObject::tr("Add page"));
}

// m_lPosition is the index the new page will have, so the page count itself is allowed and
// appends: with 3 pages, 0 to 3 pass and 4 does not. Outside that range nothing changes and no
// signal goes out.
void QVX_ReportCmdAddPage::redo()
{
    if (!bCheck(m_lPosition >= 0 && m_lPosition <= m_poTemplate->loPages.size()))
        return;
    m_poTemplate->vInsertPage(m_lPosition);
    Q_EMIT sigUpdateAllAreas();
}

// The undo stack has taken back all later commands by now, so the page at m_lPosition is the one
// redo() inserted. The index must name an existing page here: with 4 pages after the insert, 3 is
// the highest.
void QVX_ReportCmdAddPage::undo()
{
    if (!bCheck(bPageExists(m_lPosition)))
        return;
    m_poTemplate->vRemovePage(m_lPosition);
    Q_EMIT sigUpdateAllAreas();
}

QVX_ReportCmdRemovePage::QVX_ReportCmdRemovePage(QVX_ReportTemplateData* poTemplate, int32_t lPage)
    : QVX_ReportCmdBaseBase(poTemplate), m_lPage(lPage)
{
    setText(QObject::tr("Remove page"));
    // Copied now, before the first redo() takes the page out; later another page, or none, would
    // be found at lPage.
    m_oBackup.vInsertPageCopy(*poTemplate, lPage, 0);
}

void QVX_ReportCmdRemovePage::redo()
{
    // Cleared first, so that each early return below leaves undo() with nothing to put back.
    // Otherwise a refused redo() followed by undo() would add a page.
    m_bRemoved = false;
    // Without exactly one page in the backup, undo() could not restore what is about to be
    // removed.
    if (!bCheck(bPageExists(m_lPage) && m_oBackup.loPages.size() == 1))
        return;
    // A template keeps at least one page; the editor offers no removal of
    // the only one.
    if (m_poTemplate->loPages.size() < 2)
        return;
    m_poTemplate->vRemovePage(m_lPage);
    m_bRemoved = true;
    Q_EMIT sigUpdateAllAreas();
}

void QVX_ReportCmdRemovePage::undo()
{
    // The page count is a valid index here, as the removed page may have been the last: taking out
    // index 2 of 3 pages leaves 2, and the copy goes back in at 2.
    if (!m_bRemoved || !bCheck(m_lPage >= 0 && m_lPage <= m_poTemplate->loPages.size()))
        return;
    m_poTemplate->vInsertPageCopy(m_oBackup, 0, m_lPage);
    m_bRemoved = false;
    Q_EMIT sigUpdateAllAreas();
}

QVX_ReportCmdChangePaperSize::QVX_ReportCmdChangePaperSize(QVX_ReportTemplateData* poTemplate, int32_t lOldId,
                                                           int32_t lNewId)
    : QVX_ReportCmdBaseBase(poTemplate), m_lOldId(lOldId), m_lNewId(lNewId)
{
    setText(QObject::tr("Change paper size"));
}

void QVX_ReportCmdChangePaperSize::redo()
{
    QVX_ReportTemplateData& ro = *m_poTemplate;
    // vSetPaper() takes all paper values together, so the ones this command does not change are
    // handed back as the template holds them at this moment.
    ro.vSetPaper(m_lNewId, ro.lOrientation, ro.bMirror, ro.dLeftMargin, ro.dRightMargin, ro.dTopMargin,
                 ro.dBottomMargin);
    Q_EMIT sigUpdateAllAreas();
}

void QVX_ReportCmdChangePaperSize::undo()
{
    QVX_ReportTemplateData& ro = *m_poTemplate;
    ro.vSetPaper(m_lOldId, ro.lOrientation, ro.bMirror, ro.dLeftMargin, ro.dRightMargin, ro.dTopMargin,
                 ro.dBottomMargin);
    Q_EMIT sigUpdateAllAreas();
}

QVX_ReportCmdChangePaperOrientation::QVX_ReportCmdChangePaperOrientation(QVX_ReportTemplateData* poTemplate,
                                                                         int32_t lOldOrientation,
                                                                         int32_t lNewOrientation)
    : QVX_ReportCmdBaseBase(poTemplate), m_lOldOrientation(lOldOrientation), m_lNewOrientation(lNewOrientation)
{
    setText(QObject::tr("Change paper orientation"));
}

void QVX_ReportCmdChangePaperOrientation::redo()
{
    QVX_ReportTemplateData& ro = *m_poTemplate;
    ro.vSetPaper(ro.lPaperSizeId, m_lNewOrientation, ro.bMirror, ro.dLeftMargin, ro.dRightMargin, ro.dTopMargin,
                 ro.dBottomMargin);
    Q_EMIT sigUpdateAllAreas();
}

void QVX_ReportCmdChangePaperOrientation::undo()
{
    QVX_ReportTemplateData& ro = *m_poTemplate;
    ro.vSetPaper(ro.lPaperSizeId, m_lOldOrientation, ro.bMirror, ro.dLeftMargin, ro.dRightMargin, ro.dTopMargin,
                 ro.dBottomMargin);
    Q_EMIT sigUpdateAllAreas();
}

QVX_ReportCmdChangePaperMargins::QVX_ReportCmdChangePaperMargins(QVX_ReportTemplateData* poTemplate, bool bOldMirror,
                                                                 double dOldLeft, double dOldRight, double dOldTop,
                                                                 double dOldBottom, bool bNewMirror, double dNewLeft,
                                                                 double dNewRight, double dNewTop, double dNewBottom)
    : QVX_ReportCmdBaseBase(poTemplate),
      m_bOldMirror(bOldMirror),
      m_adOld{dOldLeft, dOldRight, dOldTop, dOldBottom},
      m_bNewMirror(bNewMirror),
      m_adNew{dNewLeft, dNewRight, dNewTop, dNewBottom}
{
    setText(QObject::tr("Change paper margins"));
}

// redo() and undo() differ only in the set they pass. The order left, right, top, bottom is fixed
// by position, both in the constructor's initialisers and in the call to vSetPaper().
void QVX_ReportCmdChangePaperMargins::vApply(bool bMirror, const double adMargins[4])
{
    QVX_ReportTemplateData& ro = *m_poTemplate;
    ro.vSetPaper(ro.lPaperSizeId, ro.lOrientation, bMirror, adMargins[0], adMargins[1], adMargins[2], adMargins[3]);
    Q_EMIT sigUpdateAllAreas();
}

void QVX_ReportCmdChangePaperMargins::redo() { vApply(m_bNewMirror, m_adNew); }

void QVX_ReportCmdChangePaperMargins::undo() { vApply(m_bOldMirror, m_adOld); }

// Sets no undo text; the derived classes do that and also fix lArea.
QVX_ReportCmdChangeHeaderFooterBase::QVX_ReportCmdChangeHeaderFooterBase(QVX_ReportTemplateData* poTemplate,
                                                                         int32_t lArea, double dOldHeight,
                                                                         double dNewHeight, bool bOldMirror,
                                                                         bool bNewMirror)
    : QVX_ReportCmdBaseBase(poTemplate),
      m_lArea(lArea),
      m_dOldHeight(dOldHeight),
      m_dNewHeight(dNewHeight),
      m_bOldMirror(bOldMirror),
      m_bNewMirror(bNewMirror)
{
}

void QVX_ReportCmdChangeHeaderFooterBase::vApply(double dHeight, bool bMirror)
{
    // Looked up on each call instead of keeping a pointer. Any lArea other than kHeader means the
    // footer.
    QVX_ReportHeaderFooterData& ro =
        m_lArea == QVX_ReportTemplateData::kHeader ? m_poTemplate->oHeader : m_poTemplate->oFooter;
    ro.dHeight = dHeight;
    ro.bMirror = bMirror;
    Q_EMIT sigUpdateAllAreas();
}

void QVX_ReportCmdChangeHeaderFooterBase::redo() { vApply(m_dNewHeight, m_bNewMirror); }

void QVX_ReportCmdChangeHeaderFooterBase::undo() { vApply(m_dOldHeight, m_bOldMirror); }

QVX_ReportCmdChangeHeader::QVX_ReportCmdChangeHeader(QVX_ReportTemplateData* poTemplate, double dOldHeight,
                                                     double dNewHeight, bool bOldMirror, bool bNewMirror)
    : QVX_ReportCmdChangeHeaderFooterBase(poTemplate, QVX_ReportTemplateData::kHeader, dOldHeight, dNewHeight,
                                          bOldMirror, bNewMirror)
{
    setText(QObject::tr("Change header size"));
}

QVX_ReportCmdChangeFooter::QVX_ReportCmdChangeFooter(QVX_ReportTemplateData* poTemplate, double dOldHeight,
                                                     double dNewHeight, bool bOldMirror, bool bNewMirror)
    : QVX_ReportCmdChangeHeaderFooterBase(poTemplate, QVX_ReportTemplateData::kFooter, dOldHeight, dNewHeight,
                                          bOldMirror, bNewMirror)
{
    setText(QObject::tr("Change footer size"));
}

QVX_ReportCmdEditMetadata::QVX_ReportCmdEditMetadata(QVX_ReportTemplateData* poTemplate, const QString& sOldTitle,
                                                     const QString& sOldCreator, const QString& sNewTitle,
                                                     const QString& sNewCreator)
    : QVX_ReportCmdBaseBase(poTemplate),
      m_sOldTitle(sOldTitle),
      m_sOldCreator(sOldCreator),
      m_sNewTitle(sNewTitle),
      m_sNewCreator(sNewCreator)
{
    setText(QObject::tr("Edit Metadata"));
}

// Both texts are written together, so one undo step restores both even if a single one was edited.
// In the editor the signal reaches slUpdatePageSetup(), which refreshes the input fields without
// rebuilding the pages.
void QVX_ReportCmdEditMetadata::redo()
{
    m_poTemplate->sTitle = m_sNewTitle;
    m_poTemplate->sCreator = m_sNewCreator;
    Q_EMIT sigUpdatePageSetup();
}

void QVX_ReportCmdEditMetadata::undo()
{
    m_poTemplate->sTitle = m_sOldTitle;
    m_poTemplate->sCreator = m_sOldCreator;
    Q_EMIT sigUpdatePageSetup();
}
