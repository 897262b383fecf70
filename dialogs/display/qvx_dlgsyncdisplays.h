// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

class QComboBox;
class QLabel;
class QVX_BaseDisplay;

// Sets up the sync group of one display: synchronise all displays, clear
// every group, open a new group, join a group of the display's class or
// leave its group. It changes the groups of the display sync object itself.
// exec answers Accepted when a group was changed (the synchronise-all
// button accepts at once, the close button accepts only after a change) and
// Rejected otherwise. GUI thread only.
class QVX_DlgSyncDisplays : public QVX_Dialog
{
    Q_OBJECT

public:
    // poDisplay is not owned and must outlive the dialog.
    QVX_DlgSyncDisplays(QVX_BaseDisplay* poDisplay, QWidget* poParent = nullptr);

    bool bChanged() const { return m_bChanged; }

private Q_SLOTS:
    void slSyncAll();
    void slClearSync();
    void slNewGroup();
    void slAddToGroup();
    void slRemoveFromGroup();
    void slClose();

private:
    void vRefresh();

    QVX_BaseDisplay* m_poDisplay;
    QComboBox* m_poGroups = nullptr;
    QLabel* m_poState = nullptr;
    bool m_bChanged = false;
};
