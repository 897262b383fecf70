// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGTIMESTAMPTABLEDIALOG_H
#define QVX_DLGTIMESTAMPTABLEDIALOG_H

#include "dialogs/qvx_tabledialog.h"
#include "settings/setupfile/timestamptablesetup.h"

// Page of the "Timestamps" dock: the timestamps of the recorded segments, one group
// per card. Until the timestamp panels are built the table has its columns but no
// rows.
class QVX_DlgTimestampTableDialog : public QVX_TableDialog
{
    Q_OBJECT

public:
    explicit QVX_DlgTimestampTableDialog(QWidget *poParent = nullptr);

    void showHelpDocument() override;

    // The widths of columns 0, 1 and 3 to 8 in pixels; a hidden column
    // reports 0, a column the table does not have its fallback width.
    // Column 2 has no width of its own among them.
    TimestampTableSetup oGetColumnWidths() const;
    // Gives each of the eight columns its width; 0 hides the column (its
    // "Show" entry unchecked) and gives it its fallback width (130, 170, 90,
    // 90, 60, 60, 60, 60) for when it is shown again; another width keeps
    // the column's shown or hidden state. Column 2 is left as it is: no
    // stored width hides it.
    void vSetColumnWidths(const TimestampTableSetup &oWidths);

Q_SIGNALS:
    // A timestamp was picked: display type, display id and x position in seconds.
    void sigScrollToPosition(int lDisplayType, int lDisplayId, double dPosX);
};

#endif
