// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGTIMESTAMPTABLEDIALOG_H
#define QVX_DLGTIMESTAMPTABLEDIALOG_H

#include "qvx_tabledialog.h"

// Page of the "Timestamps" dock: the timestamps of the recorded segments, one group
// per card. Until the timestamp panels are built the table has its columns but no
// rows.
class QVX_DlgTimestampTableDialog : public QVX_TableDialog
{
    Q_OBJECT

public:
    explicit QVX_DlgTimestampTableDialog(QWidget *poParent = nullptr);

    void showHelpDocument() override;

Q_SIGNALS:
    // A timestamp was picked: display type, display id and x position in seconds.
    void sigScrollToPosition(int lDisplayType, int lDisplayId, double dPosX);
};

#endif
