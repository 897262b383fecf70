// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/choosers/qvx_combobox.h"

#include <QKeyEvent>

#include "automation/qvx_documentation.h"

// Turns F1 into a call of showHelpDocument, which hands the page in sHelpDocument to the shared
// QVX_Documentation instance, read at each key press.
QVX_ComboBox::QVX_ComboBox(QWidget *poParent)
    : QComboBox(poParent)
{
}

void QVX_ComboBox::showHelpDocument()
{
    QVX_Documentation::poGetInstance()->vOpenHelpPage(sHelpDocument);
}

void QVX_ComboBox::keyPressEvent(QKeyEvent *poEvent)
{
    if (poEvent->key() == Qt::Key_F1)
        showHelpDocument();
    QComboBox::keyPressEvent(poEvent);
}
