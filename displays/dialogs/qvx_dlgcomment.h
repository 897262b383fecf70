// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>

#include "widgets/qvx_dialog.h"

class QAbstractButton;
class QButtonGroup;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QVX_FileChannel;

// "Setup comment": where a display comment belongs (a channel of the list,
// or the display, either at a fixed X position or relative to the visible
// area) and its text of at most 1023 characters, however it is entered
// (a longer stored comment is shown whole). OK needs a text and, for a
// channel comment, a picked channel. Result 1 OK, 2 delete confirmed,
// 0 cancelled or closed. Modal, GUI thread.
class QVX_DlgComment : public QVX_Dialog
{
    Q_OBJECT

public:
    enum { Delete = 2 };
    static constexpr int kMaxLength = 1023;

    QVX_DlgComment(const QVector<QVX_FileChannel*>& vpoChannels, int lPreselected, QWidget* poParent = nullptr);

    // Editing an existing comment: the text, "Delete comment" enabled and
    // the mode of the comment.
    void vSetChannelComment(const QVX_FileChannel* poChannel, const QString& sText);
    void vSetDisplayComment(bool bLockedToX, const QString& sText);

    bool bIsChannelComment() const;
    int lGetChannelIndex() const;
    QString sGetText() const;
    bool bIsLockedToX() const;

protected:
    bool eventFilter(QObject* poObject, QEvent* poEvent) override;

private Q_SLOTS:
    void slButtonClicked(QAbstractButton* poButton);
    void slTextChanged();
    void slDeleteButtonClicked();

private:
    void vSetText(const QString& sText);
    void vUpdateOk();

    QRadioButton* m_poChannel = nullptr;
    QRadioButton* m_poDisplay = nullptr;
    QRadioButton* m_poAbsolute = nullptr;
    QRadioButton* m_poRelative = nullptr;
    QListWidget* m_poList = nullptr;
    QTextEdit* m_poText = nullptr;
    QLabel* m_poRemaining = nullptr;
    QPushButton* m_poDelete = nullptr;
    QDialogButtonBox* m_poButtons = nullptr;
    QButtonGroup* m_poMode = nullptr;
    // The most characters the text may hold: the limit, or the length of a
    // longer stored comment while it is not shortened.
    int m_lAllowedLength = kMaxLength;
    bool m_bSettingText = false;
};
