// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_TOOLBUTTON_H
#define QVX_TOOLBUTTON_H

#include <QToolButton>

#include "widgets/toolbars/qvx_toolbaritem.h"

class QActionGroup;
class QMenu;
class QVX_Action;

// Drop-down tool-bar button holding a group of mutually exclusive actions in its
// menu; it shows the icon of the current one. The menu opens on any press.
class QVX_ToolButton : public QToolButton, public QVX_ToolBarItem
{
    Q_OBJECT

public:
    explicit QVX_ToolButton(QWidget *poParent = nullptr);

    bool isAction() const override;

    // Adds the action to the group and the menu (the button does not own it). The
    // first action gives the button its icon, without sigActionTriggered.
    void addMenuAction(QAction *poAction);
    int actionCount() const;
    // The group's action at lIndex if it is a QVX_Action; null outside the group.
    QVX_Action *actionAt(int lIndex) const;
    // Checks the action and makes it current, as a choice from the menu would; an
    // action outside the group changes nothing.
    void setCurrentAction(QAction *poAction);
    // Shows the menu actions whose bShowInToolBar is set and hides the others; the
    // button is hidden when none is shown. When the checked action was hidden, the
    // last shown action becomes current and is reported by sigActionTriggered.
    void updateVisibleActions();

Q_SIGNALS:
    void sigActionTriggered(QAction *poAction);

public Q_SLOTS:
    void slActionTriggered(QAction *poAction);

private:
    QMenu *m_poMenu;
    QActionGroup *m_poActionGroup;
};

#endif
