// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_TOOLBAR_H
#define QVX_TOOLBAR_H

#include <QHash>
#include <QList>
#include <QPointer>
#include <QToolBar>

#include "widgets/qvx_helpdocumentavailable.h"

class QWidgetAction;
class QVX_Action;
class QVX_ToolBarItem;
class QVX_ToolButton;

// Tool bar built from an ordered list of entries, of which rebuild() lays out the
// ones the user chose. A right click asks for the tool-bar setup (sigSetupToolbar)
// instead of showing a menu; F1 opens the bar's help page.
class QVX_ToolBar : public QToolBar, public QVX_HelpDocumentAvailable
{
    Q_OBJECT

public:
    QVX_ToolBar(const QString &sTitle, const QString &sHelpPage, QWidget *poParent = nullptr);

    void showHelpDocument() override;

    // Empties the bar and adds the entries of aItems again in order: every tool button
    // (after updating which of its actions are shown; a button without a shown action
    // is added but stays hidden) and every action whose bShowInToolBar is set.
    void rebuild();

    // The commands of the bar in entry order: a tool button's QVX_Actions in group
    // order, a plain action itself.
    QList<QVX_Action *> allActions() const;

    // The entries in order, filled by the bar's owner; not owned by the bar.
    QList<QVX_ToolBarItem *> aItems;

Q_SIGNALS:
    void sigSetupToolbar(QVX_ToolBar *poToolBar);

protected:
    void keyPressEvent(QKeyEvent *poEvent) override;
    void contextMenuEvent(QContextMenuEvent *poEvent) override;

private:
    void vAddToolButton(QVX_ToolButton *poButton);

    // The bar's action of each tool button, kept across rebuilds: removing a widget
    // from the bar does not delete the action that holds it.
    QHash<QVX_ToolButton *, QPointer<QWidgetAction>> m_mapButtonActions;
};

#endif
