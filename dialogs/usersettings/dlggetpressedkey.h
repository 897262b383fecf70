// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

class QKeyEvent;
class QLabel;

/// Takes one key combination for the shortcut editor: a small top-level
/// window without parent and without title-bar buttons that waits for a key.
/// F1 is refused with a message (it opens help everywhere) and a lone Shift,
/// Control, Alt or AltGr is waited past; any other key, Escape and Meta
/// included, is handed out by sigKeyPressed and closes the window. Closed
/// otherwise, it hands out nothing. Modal, GUI thread only.
class DlgGetPressedKey : public QVX_Dialog
{
    Q_OBJECT

public:
    DlgGetPressedKey();

Q_SIGNALS:
    /// The captured key; the event lives only during the emission.
    void sigKeyPressed(QKeyEvent *poEvent);

protected:
    bool event(QEvent *poEvent) override;
    void keyPressEvent(QKeyEvent *poEvent) override;

private:
    QLabel *poLabel = nullptr;
};
