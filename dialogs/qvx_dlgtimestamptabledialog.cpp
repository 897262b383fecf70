// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgtimestamptabledialog.h"

#include <QStandardItemModel>

#include "qvx_documentation.h"

QVX_DlgTimestampTableDialog::QVX_DlgTimestampTableDialog(QWidget *poParent)
    : QVX_TableDialog(poParent)
{
    // Column 1 carries the second timestamp word, which only some cards deliver;
    // the main window hides it for the others.
    if (QStandardItemModel *poModel = qobject_cast<QStandardItemModel *>(m_poItemModel)) {
        poModel->setHorizontalHeaderLabels({tr("Segment"), tr("Timestamp B"), tr("Timestamp")});
    }
}

void QVX_DlgTimestampTableDialog::showHelpDocument()
{
    QVX_Documentation::poGetInstance()->vOpenHelpPage(sHelpDocument);
}
