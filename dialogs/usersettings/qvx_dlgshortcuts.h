// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <utility>

#include "widgets/qvx_dialog.h"

class QHBoxLayout;
class QKeyEvent;
class QPushButton;
class QSplitter;
class QTableWidget;
class QTreeWidget;
class QVBoxLayout;
class ShortcutTable;

/// The shortcut editor: the bound keys in a table (one row per binding, the
/// key in the vertical header, its command in the one column) and every
/// command in a tree grouped by the leading words of its text. A command is
/// bound by dragging it onto a row or by selecting it before a new key is
/// captured; a row is removed in remove mode by a click. Every change goes
/// straight into the shortcut table (not owned, outlives the dialog), so it
/// works at once; the table reaches a user file only when the user settings
/// are stored.
///
/// Each row remembers its own combination (key code in Qt::UserRole,
/// modifier flags in Qt::UserRole + 1 of its header item), so rows whose keys
/// read alike still act on their own binding. Modal, GUI thread only.
class QVX_DlgShortcuts : public QVX_Dialog
{
    Q_OBJECT

public:
    QVX_DlgShortcuts(ShortcutTable *poTable, QWidget *poParent);
    ~QVX_DlgShortcuts() override;

    /// Remove mode: a click on a row removes its binding. The add, remove and
    /// remove-all buttons are off, the close button reads "Cancel", the
    /// pointer is a cross (one override cursor, set and restored in pairs).
    void setRemoveMode(bool bOn);
    bool bIsRemoveMode() const { return m_bRemoveMode; }
    /// Rebuilds the rows from the shortcut table.
    void fillShortcutTable();
    /// Makes the command column fill the table's width.
    void stretchCommandColumn();

public Q_SLOTS:
    void slButtonClose();
    void slButtonRemove();
    void slButtonRemoveAll();
    void slAddNewShortcut();
    void slVerticalHeaderSectionClicked(int lRow);
    void slGetShortcutKey(QKeyEvent *poEvent);

protected:
    bool eventFilter(QObject *poWatched, QEvent *poEvent) override;
    void mouseMoveEvent(QMouseEvent *poEvent) override;
    void resizeEvent(QResizeEvent *poEvent) override;
    void hideEvent(QHideEvent *poEvent) override;

private:
    void vBuildForm();
    void vFillCommandTree();
    void vSetCrossCursor(bool bOn);
    // The command-list id of the first entry with exactly that text; false
    // when no entry has it.
    bool bCommandByText(const QString &sText, int32_t &rlId) const;
    // Code and flags of a row's combination.
    std::pair<int32_t, int32_t> oRowKey(int lRow) const;

    bool m_bRemoveMode = false;
    bool m_bCursorSet = false;
    ShortcutTable *m_poTable = nullptr;

    QVBoxLayout *vboxLayout = nullptr;
    QSplitter *splitter = nullptr;
    QTableWidget *poShortcutTable = nullptr;
    QTreeWidget *poAvailShortcutTree = nullptr;
    QHBoxLayout *hboxLayout = nullptr;
    QPushButton *poButtonAddNewShortcut = nullptr;
    QPushButton *poButtonRemove = nullptr;
    QPushButton *poButtonRemoveAll = nullptr;
    QPushButton *poButtonClose = nullptr;
};
