// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMap>

#include "widgets/qvx_dialog.h"

class QListWidgetItem;
class QTabWidget;
class QVX_Action;
class QVX_ToolBar;

// Which commands the tool bars show: one tab per tool bar handed in, listing
// its configurable commands (a drop-down button's menu commands each as an
// item of its own) with a check box. A click sets the command's shown flag
// at once; however the dialog ends (Close, the window's close, Escape) the
// tool bars are laid out again, so they always show the flags the user file
// will store. Modal, GUI thread; the tool bars outlive the dialog.
class QVX_DlgSetupToolbars : public QVX_Dialog
{
    Q_OBJECT

public:
    explicit QVX_DlgSetupToolbars(QWidget* poParent = nullptr);

    // Adds the tool bar's tab (titled with its window title); before the
    // dialog is shown, once per tool bar.
    void vAddToolBar(QVX_ToolBar* poToolBar);

public Q_SLOTS:
    void slListItemClicked(QListWidgetItem* poItem);
    void done(int lResult) override;

protected:
    void closeEvent(QCloseEvent* poEvent) override;

private:
    void vRebuildToolBars();

    QTabWidget* m_poTabWidget = nullptr;
    QList<QVX_ToolBar*> m_lpoToolBars;
    bool m_bFirstToolBar = true;
    int32_t m_lNextItemId = 0;
    QMap<int32_t, QVX_Action*> m_mapItems;
};
