// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/toolbars/qvx_toolbutton.h"

#include <QActionGroup>
#include <QMenu>

#include "widgets/toolbars/qvx_action.h"

// Keeps the same actions in a group and in a drop-down menu, so a menu choice arrives as the
// group's triggered signal at slActionTriggered(), which sets the icon and emits
// sigActionTriggered. setCurrentAction() and updateVisibleActions() call that slot themselves,
// because setChecked() does not emit triggered.
QVX_ToolButton::QVX_ToolButton(QWidget *poParent)
    : QToolButton(poParent)
{
    setPopupMode(QToolButton::InstantPopup);
    m_poActionGroup = new QActionGroup(this);
    connect(m_poActionGroup, &QActionGroup::triggered, this, &QVX_ToolButton::slActionTriggered);
    m_poMenu = new QMenu(this);
    setMenu(m_poMenu);
}

bool QVX_ToolButton::isAction() const
{
    return false;
}

void QVX_ToolButton::addMenuAction(QAction *poAction)
{
    m_poActionGroup->addAction(poAction);
    m_poMenu->addAction(poAction);
    if (m_poActionGroup->actions().size() == 1)
        setIcon(poAction->icon());
}

int QVX_ToolButton::actionCount() const
{
    return m_poActionGroup->actions().size();
}

QVX_Action *QVX_ToolButton::actionAt(int lIndex) const
{
    const QList<QAction *> loActions = m_poActionGroup->actions();
    if (lIndex < 0 || lIndex >= loActions.size())
        return nullptr;
    // Also null for a plain QAction inside the group, so callers test the result even for a valid
    // index.
    return qobject_cast<QVX_Action *>(loActions.at(lIndex));
}

void QVX_ToolButton::setCurrentAction(QAction *poAction)
{
    if (!poAction || !m_poActionGroup->actions().contains(poAction))
        return;
    poAction->setChecked(true);
    slActionTriggered(poAction);
}

void QVX_ToolButton::slActionTriggered(QAction *poAction)
{
    setIcon(poAction->icon());
    Q_EMIT sigActionTriggered(poAction);
}

void QVX_ToolButton::updateVisibleActions()
{
    bool bCheckedHidden = false;
    int lShown = 0;
    QVX_Action *poLastShown = nullptr;
    const QList<QAction *> loActions = m_poActionGroup->actions();
    for (QAction *poEntry : loActions) {
        QVX_Action *poAction = qobject_cast<QVX_Action *>(poEntry);
        // A plain QAction has no bShowInToolBar; it keeps its visibility and is not counted, so a
        // button holding nothing else gets hidden.
        if (!poAction)
            continue;
        if (!poAction->bShowInToolBar) {
            poAction->setVisible(false);
            if (poAction->isChecked())
                bCheckedHidden = true;
        } else {
            poAction->setVisible(true);
            ++lShown;
            poLastShown = poAction;
        }
    }
    if (lShown == 0) {
        // The checked action stays checked and nothing is signalled while the button has no action
        // to show.
        setVisible(false);
        return;
    }
    setVisible(true);
    setEnabled(true);
    // Decided after the loop, when the last shown action is known: with A checked but hidden and B
    // and C shown, C becomes current.
    if (bCheckedHidden && poLastShown) {
        poLastShown->setChecked(true);
        slActionTriggered(poLastShown);
    }
}
