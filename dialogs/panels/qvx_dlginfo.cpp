// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/qvx_dlginfo.h"

#include "dialogs/qvx_keyrelay.h"

#include <algorithm>

#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>

#include "displays/qvx_basedisplay.h"
#include "settings/qvx_calcvalueinfo.h"
#include "dialogs/panels/qvx_dlginfotree.h"

// Wraps the info tree in a dock page and lays the OK and Cancel buttons of the select mode over
// it. Incoming news is forwarded to the tree, which holds the data and the mode; the page keeps no
// copy of either. A button click goes straight to the tree, and the tree answers with signals that
// hide or show the buttons again. Keys that the base class leaves unused are relayed as a signal,
// apart from the arrow keys.
QVX_DlgInfo::QVX_DlgInfo(QVX_Settings *poSettings, QVX_CalculationData *poCalcData, QWidget *poParent,
                         Qt::WindowFlags oFlags)
    : QVX_SetupDialog(poParent, oFlags)
{
    poInfoTree = new QVX_DlgInfoTree(poSettings, poCalcData, this);
    poInfoTree->setObjectName(QStringLiteral("poInfoTree"));
    poButtonOk = new QPushButton(tr("OK"), this);
    poButtonOk->setObjectName(QStringLiteral("poButtonOk"));
    poButtonCancel = new QPushButton(tr("Cancel"), this);
    poButtonCancel->setObjectName(QStringLiteral("poButtonCancel"));
    poTreeViewport = poInfoTree->viewport();
    connect(poButtonOk, &QPushButton::clicked, poInfoTree, &QVX_DlgInfoTree::slSelectModeOk);
    connect(poButtonCancel, &QPushButton::clicked, poInfoTree, &QVX_DlgInfoTree::slSelectModeCancel);
    connect(poInfoTree, &QVX_DlgInfoTree::sigShowButtons, this, &QVX_DlgInfo::slShowButtons);
    connect(poInfoTree, &QVX_DlgInfoTree::sigHideButtons, this, &QVX_DlgInfo::slHideButtons);
    connect(poInfoTree, QOverload<int, int, double>::of(&QVX_DlgInfoTree::sigScrollToPosition), this,
            QOverload<int, int, double>::of(&QVX_DlgInfo::sigScrollToPosition));
    connect(poInfoTree, QOverload<int, int, QPair<double, double>>::of(&QVX_DlgInfoTree::sigScrollToPosition), this,
            QOverload<int, int, QPair<double, double>>::of(&QVX_DlgInfo::sigScrollToPosition));
    connect(poInfoTree, &QVX_DlgInfoTree::sigNotifySettingsChanged, this, &QVX_SetupDialog::sigNotifySettingsChanged);
    slHideButtons();
}

void QVX_DlgInfo::vRetranslate()
{
    poButtonOk->setText(tr("OK"));
    poButtonCancel->setText(tr("Cancel"));
    poInfoTree->vRetranslate();
}

void QVX_DlgInfo::vSetActiveDisplay(QVX_BaseDisplay *poDisplay)
{
    poInfoTree->vSetActiveDisplay(poDisplay);
}

InfoDialogState QVX_DlgInfo::oGetViewState() const
{
    return poInfoTree->oGetViewState();
}

void QVX_DlgInfo::vApplyViewState(const InfoDialogState &oState)
{
    // The tree works on a copy, so a change to the caller's object during the rebuild and its
    // signals cannot reach it.
    const InfoDialogState oCopy = oState;
    poInfoTree->vApplyViewState(oCopy);
}

void QVX_DlgInfo::slUpdateInfos()
{
    poInfoTree->slUpdateInfos();
}

void QVX_DlgInfo::slAddDeviceChannel(QVX_DeviceChannel *poDevChannel)
{
    poInfoTree->vAddDeviceChannel(poDevChannel);
}

void QVX_DlgInfo::slAddFileChannel(QVX_FileChannel *poFileChannel)
{
    poInfoTree->vAddFileChannel(poFileChannel);
}

void QVX_DlgInfo::slRemoveFileChannel(QVX_FileChannel *poFileChannel)
{
    poInfoTree->vRemoveFileChannel(poFileChannel);
}

void QVX_DlgInfo::slSetCalcValueInfo(int32_t lChID, QVX_CalcValueInfo *poInfo)
{
    poInfoTree->slSetCalcValueInfo(lChID, poInfo);
}

void QVX_DlgInfo::slCursorColorChanged(DISPLAY_CURSOR eCursor, QColor roColor, int lDispType, int lDispId)
{
    // The sender's type and id come last in the signal but first in the tree's method. The tree
    // ignores cursor numbers other than 0 and 1.
    poInfoTree->vSetCursorColor(lDispType, lDispId, static_cast<int>(eCursor), roColor);
}

void QVX_DlgInfo::slUpdateDisplayTitle(QString sNewName, int lDispType, int lDispId)
{
    poInfoTree->vSetDisplayTitle(lDispType, lDispId, sNewName);
}

void QVX_DlgInfo::slAddPlugInInfo(int32_t lPlugInId, QStringList lsTexts, QIcon oIcon)
{
    poInfoTree->vAddPlugInInfo(lPlugInId, lsTexts, oIcon);
}

void QVX_DlgInfo::slSetCalcItemNotValid(int lJobID)
{
    poInfoTree->vSetCalcItemNotValid(lJobID);
}

void QVX_DlgInfo::slSetJobProgress(int lJobID, unsigned int dwJobProgress)
{
    poInfoTree->vSetJobProgress(lJobID, dwJobProgress);
}

QList<int32_t> QVX_DlgInfo::liGetPlugInIds() const
{
    QList<int32_t> li;
    for (const auto &roGroup : poInfoTree->oPlugInInfos)
        for (const QVX_DlgInfoTree::PlugInInfo &roInfo : roGroup)
            if (!li.contains(roInfo.lPlugInID))
                li.append(roInfo.lPlugInID);
    // The walk follows the order of the group texts, not of the ids. Ids 7 in one group and 3 and
    // 7 in the next are collected as 7, 3 and leave as 3, 7.
    std::sort(li.begin(), li.end());
    return li;
}

QVX_DlgInfo::PlugInInfo QVX_DlgInfo::oGetPlugInInfo(int32_t lPlugInId) const
{
    // The first block with this id wins, in the order of the groups; further blocks of the same
    // plug-in are not reported.
    for (auto itGroup = poInfoTree->oPlugInInfos.cbegin(); itGroup != poInfoTree->oPlugInInfos.cend(); ++itGroup)
        for (const QVX_DlgInfoTree::PlugInInfo &roInfo : itGroup.value())
            if (roInfo.lPlugInID == lPlugInId)
                return PlugInInfo{itGroup.key(), roInfo.sText, roInfo.oLines};
    return PlugInInfo();
}

void QVX_DlgInfo::vPlaceButtons()
{
    // The viewport's size taken as a point of the page: since the tree sits
    // 5 and 10 pixels into the page, the two buttons (50 by 20 pixels, the
    // corners given inclusively) land over the tree's lower right corner.
    const int w = poTreeViewport->width();
    const int h = poTreeViewport->height();
    // For a viewport of 300 by 200, OK covers x 198 to 247 and Cancel x 252 to 301, both y 190 to
    // 209, which leaves a gap of 4 pixels between them.
    poButtonOk->setGeometry(QRect(QPoint(w - 102, h - 10), QPoint(w - 53, h + 9)));
    poButtonCancel->setGeometry(QRect(QPoint(w - 48, h - 10), QPoint(w + 1, h + 9)));
}

void QVX_DlgInfo::slShowButtons()
{
    vPlaceButtons();
    poButtonOk->show();
    poButtonCancel->show();
    // The tree is a sibling widget in the same place, so the buttons have to be on top of it to be
    // seen and clicked.
    poButtonOk->raise();
    poButtonCancel->raise();
}

void QVX_DlgInfo::slHideButtons()
{
    poButtonOk->hide();
    poButtonCancel->hide();
}

void QVX_DlgInfo::resizeEvent(QResizeEvent *poEvent)
{
    QVX_SetupDialog::resizeEvent(poEvent);
    const int W = width();
    const int H = height();
    // The tree has to get its size first, because vPlaceButtons works from the viewport inside it.
    // On a page of 400 by 300 the tree spans (5, 10) to (392, 294), which leaves 7 pixels at the
    // right and 5 at the bottom.
    poInfoTree->setGeometry(QRect(QPoint(5, 10), QPoint(W - 8, H - 6)));
    vPlaceButtons();
}

void QVX_DlgInfo::keyPressEvent(QKeyEvent *poEvent)
{
    // Key events arrive accepted. Ignoring this one first makes the test after the base call tell
    // whether the base class used the key.
    poEvent->ignore();
    QVX_SetupDialog::keyPressEvent(poEvent);
    if (poEvent->isAccepted())
        return;
    if (QvxKeyRelay::bKeepArrowKey(poEvent))
        return;
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    poEvent->ignore();
}
