// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DIALOG_H
#define QVX_DIALOG_H

#include <QDialog>

#include "widgets/qvx_helpdocumentavailable.h"

// Base of every dialog of the program: no context-help button in the title bar,
// F1 opens the dialog's help page ("introduction.html" until the derived class
// sets its own), every key then goes on to the toolkit dialog, so Escape still
// rejects and Enter still presses the default button.
class QVX_Dialog : public QDialog, public QVX_HelpDocumentAvailable
{
    Q_OBJECT

public:
    explicit QVX_Dialog(QWidget *poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());

    void showHelpDocument() override;

Q_SIGNALS:
    // Emitted by derived dialogs when the user changed settings; never by the base.
    void sigNotifySettingsChanged();

protected:
    void keyPressEvent(QKeyEvent *poEvent) override;
};

#endif
