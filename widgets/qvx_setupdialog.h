// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_SETUPDIALOG_H
#define QVX_SETUPDIALOG_H

#include <QWidget>

// Widget base of the setup pages shown in dock windows. It emits neither signal
// itself: a page relays the key presses it did not accept and announces its own
// setting changes. Pages with a help page add QVX_HelpDocumentAvailable themselves.
class QVX_SetupDialog : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_SetupDialog(QWidget *poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());

Q_SIGNALS:
    // A key press the page did not use (Qt::Key code and modifiers); the main window
    // handles it as if pressed in its own window while the dock floats.
    void sigRelayKeyEvent(int lKey, Qt::KeyboardModifiers oModifiers);
    // A setting on the page changed.
    void sigNotifySettingsChanged();
};

#endif
