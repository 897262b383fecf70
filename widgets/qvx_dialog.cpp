// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_dialog.h"

#include <QKeyEvent>

#include "automation/qvx_documentation.h"

QVX_Dialog::QVX_Dialog(QWidget *poParent, Qt::WindowFlags oFlags)
    : QDialog(poParent, oFlags)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    sHelpDocument = QStringLiteral("introduction.html");
}

void QVX_Dialog::showHelpDocument()
{
    QVX_Documentation::poGetInstance()->vOpenHelpPage(sHelpDocument);
}

void QVX_Dialog::keyPressEvent(QKeyEvent *poEvent)
{
    // Modifiers are not looked at: Shift+F1 opens the page as well.
    if (poEvent->key() == Qt::Key_F1)
        showHelpDocument();
    QDialog::keyPressEvent(poEvent);
}
