// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_ACTION_H
#define QVX_ACTION_H

#include <QAction>

#include "widgets/toolbars/qvx_toolbaritem.h"

// A command of the main window's tool bars and menus, with the flags of the
// tool-bar setup.
class QVX_Action : public QAction, public QVX_ToolBarItem
{
    Q_OBJECT

public:
    explicit QVX_Action(QObject *poParent);
    QVX_Action(const QIcon &oIcon, QObject *poParent);
    QVX_Action(const QIcon &oIcon, const QString &sText, QObject *poParent);
    // Text left null; the owner sets it later (the main window's action catalogue).
    QVX_Action(const QIcon &oIcon, QObject *poParent, bool bShow, bool bIsConfigurable);

    bool isAction() const override;

    // Placed in its tool bar, or shown in its tool button's menu, at the next rebuild.
    bool bShowInToolBar = false;
    // Offered in the tool-bar setup list.
    bool bConfigurable = false;
    // A change of the action counts as a change of the user settings.
    bool bNotifySettingsChange = true;
};

#endif
