// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcsourcegroup.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QSplitter>

#include "dialogs/channels/qvx_dlgcheckedchannellist.h"

// Builds the two-pane top of a calculation dialog and lets its rows be moved into the right pane.
// poAddSourceGroup has to run first, since poMoveToPane relies on the right pane's box layout and
// on the stretch that closes it. Parent widgets own everything created here, so callers delete
// nothing.
QVX_DlgCheckedChannelList* poAddSourceGroup(QWidget* poFormArea, QGroupBox** ppoGroup, QWidget** ppoRight)
{
    auto* poSplitter = new QSplitter(Qt::Horizontal, poFormArea);
    poSplitter->setObjectName(QStringLiteral("poSplitter"));
    poSplitter->setChildrenCollapsible(false);
    auto* poGroup = new QGroupBox(poSplitter);
    poGroup->setObjectName(QStringLiteral("poGroupSource"));
    // Room for the list and the whole "Select Channels" button.
    poGroup->setMinimumSize(190, 160);
    auto* poSourceLayout = new QVBoxLayout(poGroup);
    poSourceLayout->setSpacing(2);
    poSourceLayout->setContentsMargins(2, 2, 2, 2);
    auto* poList = new QVX_DlgCheckedChannelList(poGroup);
    poList->setObjectName(QStringLiteral("poDlgCheckedChannelList"));
    poSourceLayout->addWidget(poList);
    poSplitter->addWidget(poGroup);

    auto* poRight = new QWidget(poSplitter);
    poRight->setObjectName(QStringLiteral("layoutWidget"));
    auto* poRightLayout = new QVBoxLayout(poRight);
    poRightLayout->setContentsMargins(0, 0, 0, 0);
    poRightLayout->addStretch();
    poSplitter->addWidget(poRight);
    // Pane 1 alone has a stretch factor, so extra width goes to the right pane while the channel
    // list keeps its width.
    poSplitter->setStretchFactor(1, 1);
    poSplitter->setSizes({200, 260});

    // The cast requires the form area to have a box layout already. Index 0 puts the splitter
    // above the rows already there.
    static_cast<QBoxLayout*>(poFormArea->layout())->insertWidget(0, poSplitter, 1);
    if (ppoGroup)
        *ppoGroup = poGroup;
    if (ppoRight)
        *ppoRight = poRight;
    return poList;
}

QGroupBox* poMoveToPane(QWidget* poRight, QWidget* poWidget, const char* pszGroupName)
{
    if (QWidget* poOld = poWidget->parentWidget())
        if (QLayout* poOldLayout = poOld->layout())
            poOldLayout->removeWidget(poWidget);
    // Rows appear in the order of the calls: with only the stretch present the count is 1 and the
    // widget goes to index 0, the next one (count 2) to index 1.
    auto* poPane = static_cast<QBoxLayout*>(poRight->layout());
    // The pane closes with a stretch: new rows go above it.
    const int iAt = qMax(0, poPane->count() - 1);
    if (!pszGroupName) {
        poWidget->setParent(poRight);
        poPane->insertWidget(iAt, poWidget);
        return nullptr;
    }
    auto* poGroup = new QGroupBox(poRight);
    poGroup->setObjectName(QLatin1String(pszGroupName));
    auto* poGroupLayout = new QVBoxLayout(poGroup);
    poGroupLayout->setSpacing(2);
    poGroupLayout->setContentsMargins(2, 2, 2, 2);
    poWidget->setParent(poGroup);
    poGroupLayout->addWidget(poWidget);
    poPane->insertWidget(iAt, poGroup);
    return poGroup;
}
