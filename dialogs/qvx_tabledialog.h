// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_TABLEDIALOG_H
#define QVX_TABLEDIALOG_H

#include <QMap>
#include <QWidget>

#include "widgets/qvx_helpdocumentavailable.h"

class QAbstractItemModel;
class QAction;
class QGridLayout;
class QMenu;
class QSignalMapper;
class QTreeView;

// Base of the dock panels that show a two-level table (group rows with child rows)
// in a tree view: a header menu "Show" to show and hide columns, copying the
// selected cells as tab-separated text (also Ctrl+C), and relaying the keys it does
// not use. It knows nothing of the data: a subclass installs its model, fills it in
// slUpdate and opens its own help page (the class is abstract).
class QVX_TableDialog : public QWidget, public QVX_HelpDocumentAvailable
{
    Q_OBJECT

public:
    explicit QVX_TableDialog(QWidget *poParent = nullptr);

    // Hides or shows the column; its "Show" entry is checked exactly while it is shown.
    void vSetColumnHidden(int lColumn, bool bHidden);
    // A stored width of 0 means the column was hidden: it is hidden and its section
    // gets lDefaultWidth. Another width resizes it and keeps its hidden state. Pixels.
    void vRestoreColumnWidth(int lColumn, int lWidth, int lDefaultWidth);

Q_SIGNALS:
    // Key code and modifiers of a key press the panel does not use (Ctrl+C included).
    void sigRelayKeyEvent(int lKey, Qt::KeyboardModifiers oModifiers);

public Q_SLOTS:
    // Re-reads the table; empty in the base.
    virtual void slUpdate();
    // The header line of the shown columns, an empty line, then the selected cells of
    // the child rows, tab-separated, replace the clipboard's text. With every column
    // hidden the clipboard is left alone.
    void slCopyToClipboard();
    // Gives column lColumn its "Show" entry, if it has none, and the header's text.
    void slUpdateContextMenuAction(Qt::Orientation eOrientation, int lColumn);
    void slToggleColumnVisibility(int lCol);

protected:
    bool eventFilter(QObject *poObject, QEvent *poEvent) override;
    void keyPressEvent(QKeyEvent *poEvent) override;

    QGridLayout *gridLayout;
    QTreeView *poTreeView;
    QSignalMapper *m_poColumnMapper;
    // The model shown; the base's empty standard model until a subclass deletes it and
    // installs its own (connecting its headerDataChanged to slUpdateContextMenuAction).
    QAbstractItemModel *m_poItemModel;
    QMenu *m_poMenuShow;
    QMap<int, QAction *> m_mapColumnActions;

private:
    void vSetupForm();
};

#endif
