// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGTIMESTAMPTABLEDIALOG_H
#define QVX_DLGTIMESTAMPTABLEDIALOG_H

#include "dialogs/qvx_tabledialog.h"
#include "settings/setupfile/timestamptablesetup.h"

class QMenu;
class QVX_FileChannel;
class TimestampTreeModel;

// Page of the "Timestamps" dock: the timestamps of the recorded segments, one
// group per data storage whose enabled channels hold valid data, one row per
// segment (trigger time, difference, length, XIO word, trigger sources). A
// right click jumps an open display to the selected segment.
class QVX_DlgTimestampTableDialog : public QVX_TableDialog
{
    Q_OBJECT

public:
    explicit QVX_DlgTimestampTableDialog(QWidget *poParent = nullptr);

    void showHelpDocument() override;

    // The widths of columns 0, 1 and 3 to 8 in pixels; a hidden column
    // reports 0. Column 2 has no width of its own among them.
    TimestampTableSetup oGetColumnWidths() const;
    // Gives each of the eight columns its width; 0 hides the column (its
    // "Show" entry unchecked) and gives it its fallback width (130, 170, 90,
    // 90, 60, 60, 60, 60) for when it is shown again; another width keeps
    // the column's shown or hidden state. Columns 2, 9 and 10 are left as
    // they are.
    void vSetColumnWidths(const TimestampTableSetup &oWidths);

    TimestampTreeModel *poGetModel() const { return m_poModel; }
    // The row menu: "Jump to position in..." (one entry per open display),
    // "Select all", "Copy selection" and the "Show" column menu. The caller
    // owns and runs it.
    QMenu *poCreateContextMenu();

Q_SIGNALS:
    // A segment was picked: display type, display id and trigger time in
    // microseconds.
    void sigScrollToPosition(int lDisplayType, int lDisplayId, double dPosX);

public Q_SLOTS:
    // Rebuilds the table from the enabled channels when the panel is shown;
    // keeps expanded groups, the current row and the scroll position.
    void slUpdate() override;
    // Run by an entry of "Jump to position in...": the display of the entry
    // jumps to the trigger time of the first selected row.
    void slJumpToPosition();

protected:
    void contextMenuEvent(QContextMenuEvent *poEvent) override;
    void showEvent(QShowEvent *poEvent) override;

private Q_SLOTS:
    // A file channel is being removed: no group may read it any more.
    void slRemoveFileChannel(QVX_FileChannel *poChannel);

private:
    TimestampTreeModel *m_poModel;
    bool m_bUpdatePending = false;
};

#endif
