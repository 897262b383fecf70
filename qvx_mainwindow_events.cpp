// SPDX-License-Identifier: GPL-3.0-or-later
// The window events the main window answers itself: keys (F1 help and the
// shortcut table) and the close of watched windows.
#include "qvx_mainwindow.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>

#include "displays/qvx_basedisplay.h"
#include "widgets/qvx_helpdocumentavailable.h"
#include "widgets/qvx_mdiarea.h"
#include "settings/usersettings/shortcuttable.h"

QVX_HelpDocumentAvailable *QVX_MainWindow::poFindHelpProvider(QWidget *poWidget)
{
    for (QWidget *poUp = poWidget; poUp; poUp = poUp->parentWidget()) {
        if (auto *poProvider = dynamic_cast<QVX_HelpDocumentAvailable *>(poUp))
            return poProvider;
    }
    return nullptr;
}

void QVX_MainWindow::keyPressEvent(QKeyEvent *poEvent)
{
    if (poEvent->key() == Qt::Key_F1) {
        if (QVX_HelpDocumentAvailable *poProvider = poFindHelpProvider(QApplication::widgetAt(QCursor::pos())))
            poProvider->showHelpDocument();
        return;
    }
    const int32_t lCommand = poShortcutTable ? poShortcutTable->commandForKey(
                                                   poEvent->key(), static_cast<int32_t>(poEvent->modifiers()))
                                             : 0;
    executeShortcutCommand(poEvent, lCommand);
}

bool QVX_MainWindow::event(QEvent *poEvent)
{
    if (poEvent->type() == QEvent::WindowActivate) {
        QVX_BaseDisplay *poDisplay = poActiveDisplay.data();
        if (poDisplay && floatingWindowOf(poDisplay))
            slWindowActivated(poMdiArea->activeSubWindow());
    }
    return QMainWindow::event(poEvent);
}

bool QVX_MainWindow::eventFilter(QObject *poWatched, QEvent *poEvent)
{
    // A page left unbuilt at start that a restored layout shows: built now,
    // and the dock drawn again over what its empty frame may have left.
    if (poEvent->type() == QEvent::Show && ((poWatched == poDockOutputMode && poModeOutputSource)
                                            || (poWatched == poDockCardMonitor && !poDlgCardMonitor))) {
        if (poWatched == poDockOutputMode)
            poModeOutputPage();
        else
            poCardMonitorPage();
        static_cast<QWidget *>(poWatched)->update();
    }
    // A floating window closes the display it carries.
    if (poEvent->type() == QEvent::Close) {
        if (QVX_BaseDisplay *poDisplay = poWatched->findChild<QVX_BaseDisplay *>())
            poDisplay->close();
    }
    return QMainWindow::eventFilter(poWatched, poEvent);
}
