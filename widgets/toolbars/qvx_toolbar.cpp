// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/toolbars/qvx_toolbar.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidgetAction>

#include "widgets/toolbars/qvx_action.h"
#include "automation/qvx_documentation.h"
#include "widgets/toolbars/qvx_toolbaritem.h"
#include "widgets/toolbars/qvx_toolbutton.h"

QVX_ToolBar::QVX_ToolBar(const QString &sTitle, const QString &sHelpPage, QWidget *poParent)
    : QToolBar(sTitle, poParent)
{
    sHelpDocument = sHelpPage;
}

void QVX_ToolBar::showHelpDocument()
{
    QVX_Documentation::poGetInstance()->vOpenHelpPage(sHelpDocument);
}

void QVX_ToolBar::rebuild()
{
    clear();
    for (QVX_ToolBarItem *poItem : qAsConst(aItems)) {
        if (!poItem)
            continue;
        if (!poItem->isAction()) {
            vAddToolButton(static_cast<QVX_ToolButton *>(poItem));
        } else {
            QVX_Action *poAction = static_cast<QVX_Action *>(poItem);
            if (poAction->bShowInToolBar)
                addAction(poAction);
        }
    }
}

void QVX_ToolBar::vAddToolButton(QVX_ToolButton *poButton)
{
    // A widget taken off a tool bar loses its parent; showing it then would open it as
    // a window of its own, so it comes back under the bar before its visibility is set.
    if (poButton->parentWidget() != this)
        poButton->setParent(this);
    poButton->updateVisibleActions();

    // Inside a tool bar the visibility of a widget follows the action that holds it.
    QWidgetAction *poHolder = m_mapButtonActions.value(poButton);
    if (poHolder && poHolder->defaultWidget() == poButton) {
        poHolder->setVisible(!poButton->isHidden());
        addAction(poHolder);
    } else {
        poHolder = qobject_cast<QWidgetAction *>(addWidget(poButton));
        m_mapButtonActions.insert(poButton, poHolder);
    }

    // Menu choices reach the users of the bar like bar actions. One connection only,
    // however often the bar is rebuilt, so one choice runs its command once.
    connect(poButton, &QVX_ToolButton::sigActionTriggered, this, &QToolBar::actionTriggered,
            Qt::UniqueConnection);
}

QList<QVX_Action *> QVX_ToolBar::allActions() const
{
    QList<QVX_Action *> loActions;
    for (QVX_ToolBarItem *poItem : aItems) {
        if (!poItem)
            continue;
        if (!poItem->isAction()) {
            const QVX_ToolButton *poButton = static_cast<const QVX_ToolButton *>(poItem);
            for (int i = 0; i < poButton->actionCount(); ++i) {
                if (QVX_Action *poAction = poButton->actionAt(i))
                    loActions.append(poAction);
            }
        } else {
            loActions.append(static_cast<QVX_Action *>(poItem));
        }
    }
    return loActions;
}

void QVX_ToolBar::keyPressEvent(QKeyEvent *poEvent)
{
    if (poEvent->key() == Qt::Key_F1)
        showHelpDocument();
    QWidget::keyPressEvent(poEvent);
}

void QVX_ToolBar::contextMenuEvent(QContextMenuEvent *poEvent)
{
    // Accepted, so the main window's own tool-bar menu does not open either.
    poEvent->accept();
    Q_EMIT sigSetupToolbar(this);
}
