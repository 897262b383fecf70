// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QDialogButtonBox;
class QKeyEvent;
class QLabel;
class QTextEdit;

/// Edits a short free text (a channel's or a calculation's description).
/// With a maximum length the dialog shows the characters left, disables OK
/// for an empty text, refuses keys that would type past the limit and cuts a
/// Ctrl+V paste to fit. Other ways of inserting (context menu, drag and drop)
/// are not limited, so the count left can go negative. GUI thread only.
class QVX_DlgSimpleTextEdit : public QDialog
{
    Q_OBJECT

public:
    /// psText: the caller's string, not owned; shown at start and overwritten
    /// only when the user presses OK (null: start empty, write nothing).
    /// lMaxLength: maximum number of characters; below 1 means no limit.
    QVX_DlgSimpleTextEdit(QString *psText, const QString &sTitle, int lMaxLength,
                          QWidget *poParent = nullptr);

    bool eventFilter(QObject *poWatched, QEvent *poEvent) override;

private Q_SLOTS:
    void slButtonOk();
    void slTextChanged();

private:
    void vBuildForm();
    bool bFilterKey(QKeyEvent *poKey);

    QString *m_psText;
    QTextEdit *m_poTextEdit = nullptr;
    QLabel *m_poLabelRemaining = nullptr;
    QLabel *m_poLabelRemainingNumber = nullptr;
    QDialogButtonBox *m_poButtonBox = nullptr;
    int m_lMaxLength;
};
