// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/commands/qvx_reportcmdbase.h"

#include "report/template/qvx_reporttemplatedata.h"

// Holds the plumbing common to the report commands: stored areas, indices and old and new values,
// range checks, and the signals that make the editor refresh. Constructors only record values and
// leave the template untouched. The index checks read the page list when they are called, so their
// answer follows the template's current state.
QVX_ReportCmdBaseBase::QVX_ReportCmdBaseBase(QVX_ReportTemplateData* poTemplate)
    : QObject(nullptr), QUndoCommand(nullptr), m_poTemplate(poTemplate)
{
}

void QVX_ReportCmdBaseBase::vNotifyArea(int32_t lArea)
{
    // The rebuild signal goes out before the collision check. Page 3 gives sigUpdateSinglePage(3),
    // then sigStartCollisionCheck(3); the header gives sigUpdateAllAreas(), then
    // sigStartCollisionCheck(-2).
    if (lArea == QVX_ReportTemplateData::kHeader || lArea == QVX_ReportTemplateData::kFooter)
        Q_EMIT sigUpdateAllAreas();
    else
        Q_EMIT sigUpdateSinglePage(lArea);
    Q_EMIT sigStartCollisionCheck(lArea);
}

bool QVX_ReportCmdBaseBase::bAreaExists(int32_t lArea) const
{
    return lArea == QVX_ReportTemplateData::kHeader || lArea == QVX_ReportTemplateData::kFooter || bPageExists(lArea);
}

bool QVX_ReportCmdBaseBase::bPageExists(int32_t lPage) const
{
    // The lower bound also turns away -2 and -1, so header and footer do not pass as pages.
    return lPage >= 0 && lPage < m_poTemplate->loPages.size();
}

bool QVX_ReportCmdBaseBase::bCheck(bool bRunnable)
{
    // Qt removes this assertion when QT_NO_DEBUG is defined, so callers must still act on the
    // returned value.
    Q_ASSERT_X(bRunnable, "report command", "the command's area or element does not exist");
    return bRunnable;
}

QVX_ReportCmdBase::QVX_ReportCmdBase(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex)
    : QVX_ReportCmdBaseBase(poTemplate), m_lArea(lArea), m_lIndex(lIndex)
{
}

QVX_ReportCmdAddBase::QVX_ReportCmdAddBase(QVX_ReportTemplateData* poTemplate, int32_t lArea)
    : QVX_ReportCmdBase(poTemplate, lArea, -1)
{
}

QVX_ReportCmdMoveBase::QVX_ReportCmdMoveBase(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                             const QPointF& oOldPos, const QPointF& oNewPos)
    : QVX_ReportCmdBase(poTemplate, lArea, lIndex), m_oOldPos(oOldPos), m_oNewPos(oNewPos)
{
}

QVX_ReportCmdResizeBase::QVX_ReportCmdResizeBase(QVX_ReportTemplateData* poTemplate, int32_t lArea, int32_t lIndex,
                                                 const QPointF& oOldPos, const QPointF& oNewPos, const QSizeF& oOldSize,
                                                 const QSizeF& oNewSize)
    : QVX_ReportCmdMoveBase(poTemplate, lArea, lIndex, oOldPos, oNewPos), m_oOldSize(oOldSize), m_oNewSize(oNewSize)
{
}

QVX_ReportCmdMoveToPageBase::QVX_ReportCmdMoveToPageBase(QVX_ReportTemplateData* poTemplate, int32_t lArea,
                                                         int32_t lIndex, int32_t lDestPage)
    : QVX_ReportCmdBase(poTemplate, lArea, lIndex), m_lDestPage(lDestPage)
{
}

void QVX_ReportCmdMoveToPageBase::vNotifyAreas()
{
    vNotifyArea(m_lArea);
    vNotifyArea(m_lDestPage);
}

bool QVX_ReportCmdMoveToPageBase::bCanUndo(uint32_t dwDestCount, uint32_t dwSourceCount) const
{
    // Testing for zero first keeps the subtraction below from wrapping when both counts describe
    // the same list.
    if (!bPageExists(m_lDestPage) || dwDestCount == 0 || !bAreaExists(m_lArea))
        return false;
    // Moved within one page, the source loses the element taken back first.
    const uint32_t dwLeft = m_lArea == m_lDestPage ? dwSourceCount - 1 : dwSourceCount;
    // The sign test must precede the cast, which would turn -1 into 4294967295. Equality is
    // allowed because inserting at the end is valid: with three elements on one page, dwLeft is 2
    // and index 2 still fits.
    return m_lIndex >= 0 && static_cast<uint32_t>(m_lIndex) <= dwLeft;
}
