// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QCheckBox;

// Asks which aspects a new sync group shares: the X range, the Y range and
// the cursors, all checked at opening. The caller reads the three states
// after the modal run however the dialog was closed; the "Ok" button only
// ends it. A plain dialog without title or help page. GUI thread only.
class QVX_DlgSyncDisplaySetup : public QDialog
{
    Q_OBJECT

public:
    explicit QVX_DlgSyncDisplaySetup(QWidget *poParent);

    bool bSyncX() const;
    bool bSyncY() const;
    bool bSyncCursor() const;

private:
    QCheckBox *m_poSyncX = nullptr;
    QCheckBox *m_poSyncY = nullptr;
    QCheckBox *m_poSyncCursor = nullptr;
};
