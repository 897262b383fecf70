// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

class QComboBox;
class QPushButton;
class QVX_BaseDisplay;

// Manages the sync group of one display: synchronise all displays, clear
// every group, join a group of the display's class, open a new group with
// it or take it out of its group. It changes the groups of the process-wide
// sync registry itself and stores nothing else.
// exec answers Accepted after "Sync all displays", "Create new sync group"
// and "Add to sync group" (each closes the dialog), and after "Close" once
// a group was cleared or left; Rejected after "Close" without a change,
// the window's close button or Escape. GUI thread only.
class QVX_DlgSyncDisplays : public QVX_Dialog
{
    Q_OBJECT

public:
    // poDisplay is not owned and must outlive the dialog.
    QVX_DlgSyncDisplays(QVX_BaseDisplay *poDisplay, QWidget *poParent = nullptr);

    bool bChanged() const { return m_bChanged; }

private Q_SLOTS:
    void slSyncAllDisplays();
    void slClearSync();
    void slCreateNewGroup();
    void slAddToGroup();
    void slRemoveFromGroup();
    void slClose();

private:
    void vUpdateView();
    void vFillGroupList();

    QVX_BaseDisplay *m_poDisplay;
    QPushButton *m_poButtonClearSync = nullptr;
    QPushButton *m_poButtonAdd = nullptr;
    QPushButton *m_poButtonRemove = nullptr;
    QComboBox *m_poComboBoxSyncGroups = nullptr;
    bool m_bChanged = false;
};
