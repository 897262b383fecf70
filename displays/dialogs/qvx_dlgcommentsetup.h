// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

class QAbstractButton;
class QButtonGroup;
class QDialogButtonBox;
class QSpinBox;

// "Setup Comments": how a display draws its channel comments and its
// display comments (style 0 border, position marker and text; 1 border and
// text; 2 marker and text; 3 text only) and the comment font size (1 ... 99).
// The screen hands its values in, runs the dialog and on OK reads them
// back; the dialog stores nothing. Modal, GUI thread.
class QVX_DlgCommentSetup : public QVX_Dialog
{
    Q_OBJECT

public:
    explicit QVX_DlgCommentSetup(QWidget* poParent = nullptr);

    // A style without a button changes nothing.
    void vSetChannelCommentStyle(int lStyle);
    void vSetDisplayCommentStyle(int lStyle);
    // Held to 1 ... 99.
    void vSetFontSize(int lPoints);
    // The checked style, -1 when none is.
    int lGetChannelCommentStyle() const;
    int lGetDisplayCommentStyle() const;
    int lGetFontSize() const;

private Q_SLOTS:
    // Restore Defaults: channel style 0, display style 1; the size stays.
    void slButtonClicked(QAbstractButton* poButton);

private:
    QButtonGroup* m_poChannelStyle = nullptr;
    QButtonGroup* m_poDisplayStyle = nullptr;
    QSpinBox* m_poFontSize = nullptr;
    QDialogButtonBox* m_poButtons = nullptr;
};
