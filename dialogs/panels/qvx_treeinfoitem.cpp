// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/qvx_treeinfoitem.h"

// Builds one row of the info tree. This constructor hangs the row directly under the tree widget
// and the next one under another row; both derive the calculation-row flag from the kind and leave
// the look to vSetup.
QVX_TreeInfoItem::QVX_TreeInfoItem(QTreeWidget *poParent, int lKindIn, const QString &sText, const QIcon &oIcon,
                                   bool bCheckable, bool bChecked)
    : QTreeWidgetItem(poParent), lKind(lKindIn), bCalcRow(lKindIn == 1)
{
    vSetup(sText, oIcon, bCheckable, bChecked);
}

QVX_TreeInfoItem::QVX_TreeInfoItem(QTreeWidgetItem *poParent, int lKindIn, const QString &sText, const QIcon &oIcon,
                                   bool bCheckable, bool bChecked)
    : QTreeWidgetItem(poParent), lKind(lKindIn), bCalcRow(lKindIn == 1)
{
    vSetup(sText, oIcon, bCheckable, bChecked);
}

QVX_TreeInfoItem::~QVX_TreeInfoItem() = default;

void QVX_TreeInfoItem::vSetup(const QString &sText, const QIcon &oIcon, bool bCheckable, bool bChecked)
{
    // Setting a check state is what makes the box appear, so a plain row must never get one, not
    // even Qt::Unchecked.
    if (bCheckable)
        setCheckState(0, bChecked ? Qt::Checked : Qt::Unchecked);
    else if (!oIcon.isNull())
        setIcon(0, oIcon);
    setText(0, sText);
}
