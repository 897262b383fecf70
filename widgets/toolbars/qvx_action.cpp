// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/toolbars/qvx_action.h"

// Hands parent, icon and text to QAction; the flags keep their header defaults except where the
// last constructor sets two of them.
QVX_Action::QVX_Action(QObject *poParent)
    : QAction(poParent)
{
}

QVX_Action::QVX_Action(const QIcon &oIcon, QObject *poParent)
    : QAction(oIcon, QLatin1String(""), poParent)
{
}

QVX_Action::QVX_Action(const QIcon &oIcon, const QString &sText, QObject *poParent)
    : QAction(oIcon, sText, poParent)
{
}

QVX_Action::QVX_Action(const QIcon &oIcon, QObject *poParent, bool bShow, bool bIsConfigurable)
    : QAction(poParent)
    , bShowInToolBar(bShow)
    , bConfigurable(bIsConfigurable)
{
    setIcon(oIcon);
}

bool QVX_Action::isAction() const
{
    // QVX_ToolBar picks its static_cast by this answer, so it must match the real class.
    return true;
}
