// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/choosers/qvx_lineeditnativepath.h"

#include <QDir>
#include <QKeyEvent>

#include "automation/qvx_documentation.h"

// Converts separators at the edge of the widget, so that callers work with "/" while the user sees
// the native form, and opens the help page on F1.
QVX_LineEditNativePath::QVX_LineEditNativePath(QWidget *poParent)
    : QLineEdit(poParent)
{
}

void QVX_LineEditNativePath::showHelpDocument()
{
    QVX_Documentation::poGetInstance()->vOpenHelpPage(sHelpDocument);
}

void QVX_LineEditNativePath::setPath(const QString &sPath)
{
    // On Windows "C:/data/a.txt" is shown as "C:\data\a.txt"; on Linux the text stays unchanged.
    setText(QDir::toNativeSeparators(sPath));
}

QString QVX_LineEditNativePath::path() const
{
    return QDir::fromNativeSeparators(text());
}

void QVX_LineEditNativePath::keyPressEvent(QKeyEvent *poEvent)
{
    if (poEvent->key() == Qt::Key_F1)
        showHelpDocument();
    QLineEdit::keyPressEvent(poEvent);
}
