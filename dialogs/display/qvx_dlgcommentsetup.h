// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

class QButtonGroup;
class QSpinBox;

// "Setup Comments": how channel comments and display comments are drawn
// (style 0 border, marker and text; 1 border and text; 2 marker and text;
// 3 text only) and the comment font size. Modal, GUI thread.
class QVX_DlgCommentSetup : public QVX_Dialog
{
    Q_OBJECT

public:
    explicit QVX_DlgCommentSetup(QWidget* poParent = nullptr);

    // Styles outside 0 ... 3 are clamped.
    void vSetChannelCommentStyle(int lStyle);
    void vSetDisplayCommentStyle(int lStyle);
    void vSetCommentFontSize(int lPoints);
    int lGetChannelCommentStyle() const;
    int lGetDisplayCommentStyle() const;
    int lGetCommentFontSize() const;

private:
    QButtonGroup* m_poChannelStyle = nullptr;
    QButtonGroup* m_poDisplayStyle = nullptr;
    QSpinBox* m_poFontSize = nullptr;
};
