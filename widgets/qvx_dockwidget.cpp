// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_dockwidget.h"

#include <QKeyEvent>

#include "automation/qvx_documentation.h"

// Opens the help page given at construction on F1 and sends sigClose() before the toolkit handles
// the close event.
QVX_DockWidget::QVX_DockWidget(const QString &sTitle, const QString &sHelpPage, QWidget *poParent,
                               Qt::WindowFlags oFlags)
    : QDockWidget(sTitle, poParent, oFlags)
{
    sHelpDocument = sHelpPage;
}

void QVX_DockWidget::showHelpDocument()
{
    QVX_Documentation::poGetInstance()->vOpenHelpPage(sHelpDocument);
}

void QVX_DockWidget::keyPressEvent(QKeyEvent *poEvent)
{
    if (poEvent->key() == Qt::Key_F1)
        showHelpDocument();
    // The base handler ignores the key, so F1 also travels on to the parent widget.
    QWidget::keyPressEvent(poEvent);
}

void QVX_DockWidget::closeEvent(QCloseEvent *poEvent)
{
    // Listeners run first, before the dock is hidden.
    Q_EMIT sigClose();
    // The toolkit's handler ends a pending drag and leaves the event accepted.
    QDockWidget::closeEvent(poEvent);
}
