// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>
#include <QTreeWidgetItem>

#include <limits>

// A row of the info tree: a group header, a display, cursor or channel row,
// or a calculation value row (kind 1). A checkable row (the tree's select
// mode) shows a check box and no icon. Owned by the tree widget through its
// parent row; GUI thread only.
class QVX_TreeInfoItem : public QTreeWidgetItem
{
public:
    QVX_TreeInfoItem(QTreeWidget *poParent, int lKind, const QString &sText, const QIcon &oIcon, bool bCheckable,
                     bool bChecked);
    QVX_TreeInfoItem(QTreeWidgetItem *poParent, int lKind, const QString &sText, const QIcon &oIcon,
                     bool bCheckable, bool bChecked);
    ~QVX_TreeInfoItem() override;

    int lKind;
    // The calculation job the value row belongs to; -1 for none.
    int lJobID = -1;
    // A calculation value row (kind 1).
    bool bCalcRow;
    // The value has a position to jump to: dPosX and, unless it is the
    // largest double, the second position dPosX2 (microseconds or the
    // display's x unit).
    bool bHasPosition = false;
    double dPosX = 0.0;
    double dPosX2 = std::numeric_limits<double>::max();

private:
    void vSetup(const QString &sText, const QIcon &oIcon, bool bCheckable, bool bChecked);
};
