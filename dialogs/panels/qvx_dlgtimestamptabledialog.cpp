// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/qvx_dlgtimestamptabledialog.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

#include "automation/qvx_documentation.h"

QVX_DlgTimestampTableDialog::QVX_DlgTimestampTableDialog(QWidget *poParent)
    : QVX_TableDialog(poParent)
{
    // Column 1 carries the second timestamp word, which only some cards deliver;
    // the main window hides it for the others.
    if (QStandardItemModel *poModel = qobject_cast<QStandardItemModel *>(m_poItemModel)) {
        poModel->setHorizontalHeaderLabels({tr("Segment"), tr("Timestamp B"), tr("Timestamp")});
    }
}

namespace {
// Width a column gets when it is shown again after a stored hide, in the
// order of TimestampTableSetup.
constexpr int kaFallbackWidths[TimestampTableSetup::kWidths] = {130, 170, 90, 90, 60, 60, 60, 60};
} // namespace

TimestampTableSetup QVX_DlgTimestampTableDialog::oGetColumnWidths() const
{
    TimestampTableSetup o;
    const QHeaderView *poHeader = poTreeView->header();
    for (int i = 0; i < TimestampTableSetup::kWidths; ++i) {
        const int lColumn = TimestampTableSetup::kaColumns[i];
        if (lColumn >= poHeader->count())
            o.alWidths[i] = kaFallbackWidths[i];
        else
            o.alWidths[i] = poHeader->isSectionHidden(lColumn) ? 0 : poHeader->sectionSize(lColumn);
    }
    return o;
}

void QVX_DlgTimestampTableDialog::vSetColumnWidths(const TimestampTableSetup &oWidths)
{
    const int lColumns = poTreeView->header()->count();
    for (int i = 0; i < TimestampTableSetup::kWidths; ++i) {
        const int lColumn = TimestampTableSetup::kaColumns[i];
        if (lColumn < lColumns)
            vRestoreColumnWidth(lColumn, oWidths.alWidths[i], kaFallbackWidths[i]);
    }
}

void QVX_DlgTimestampTableDialog::showHelpDocument()
{
    QVX_Documentation::poGetInstance()->vOpenHelpPage(sHelpDocument);
}
