// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the main window, the work-space reset, window events and the
// message boxes other objects show through the window.
#include "qvx_mainwindow.h"

#include "qvx_dlgdonotaskagainmessagebox.h"
#include "qvx_project.h"
#include "qvx_settings.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QResizeEvent>

#include "qvx_control.h"
#include "qvx_syncdispcontrol.h"

namespace {
// "Program not ready to close": an acquisition is being aborted; the
// control closes the window itself once that is done.
constexpr uint32_t kdwNotReadyToClose = 0x11000010;
} // namespace

void QVX_MainWindow::closeEvent(QCloseEvent *poEvent)
{
    // 1.-2.
    if (bCloseApplication) {
        poEvent->accept();
        return;
    }
    if (bClosing) {
        poEvent->ignore();
        return;
    }

    // 6. Exit sequence.
    bClosing = true;
    if (poSyncDispControl)
        poSyncDispControl->clearSync();
    const uint32_t dwResult = poControl->prepareClose();
    if (dwResult == kdwNotReadyToClose) {
        poEvent->ignore();
        return;
    }
    if (dwResult != 0)
        slShowMessageBox(2, poControl->errorText(dwResult, 0));

    // 7.
    poProject->vCloseProject();
    if (!bRestart)
        poProject->vRemoveTemporaryDemoCards();
    poEvent->accept();
}

void QVX_MainWindow::resizeEvent(QResizeEvent *poEvent)
{
    QMainWindow::resizeEvent(poEvent);
    slAppSettingsChanged();
}

void QVX_MainWindow::slCloseApplication()
{
    bCloseApplication = true;
    close();
}

void QVX_MainWindow::slResetMainWindow()
{
}

void QVX_MainWindow::slShowMessageBox(int lMBoxType, QString sTitle, QString sMessage)
{
    switch (lMBoxType) {
    case 0:
        QMessageBox::information(this, sTitle, sMessage, QMessageBox::Ok);
        break;
    case 1:
        QMessageBox::warning(this, sTitle, sMessage, QMessageBox::Ok);
        break;
    case 2:
        QMessageBox::critical(this, sTitle, sMessage, QMessageBox::Ok);
        break;
    default:
        break;
    }
}

void QVX_MainWindow::slShowMessageBox(int lMBoxType, QString sMessage)
{
    slShowMessageBox(lMBoxType, poSettings->sGetProgramTitle(), sMessage);
}

void QVX_MainWindow::slShowMessageBoxForCalcJob(QString sTitle, QString sText, QMessageBox::StandardButtons oButtons,
                                                bool *pbDoNotAskAgain, QMessageBox::StandardButton *peButton)
{
    const QMessageBox::StandardButton eDefault = peButton ? *peButton : QMessageBox::NoButton;
    const QMessageBox::StandardButton ePressed =
        QVX_DlgDoNotAskAgainMessageBox::warning(pbDoNotAskAgain, this, sTitle, sText, oButtons, eDefault);
    if (peButton)
        *peButton = ePressed;
}
