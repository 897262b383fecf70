// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QToolButton;

// The two buttons under a spread display's bands: one band more ("Ch+")
// and one band less ("Ch-") in the visual range. The band panel enables
// them and shows or hides the strip. GUI thread.
class QVX_DlgSpreadToolButtons : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_DlgSpreadToolButtons(QWidget* poParent = nullptr);

    // The least height at which the buttons show their whole text; their
    // widths follow their texts by themselves.
    int lTextHeight() const;

    QToolButton* poButtonAddChannel = nullptr;
    QToolButton* poButtonRemoveChannel = nullptr;

Q_SIGNALS:
    void sigAddChannel();
    void sigRemoveChannel();
};
