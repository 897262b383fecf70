// SPDX-License-Identifier: GPL-3.0-or-later
// Help, update-check, calibration and card-status commands of the main window.
#include "qvx_mainwindow.h"

#include <QDialog>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolButton>

#include "interface/qvx_control.h"
#include "dialogs/panels/qvx_dlgcardstatus.h"
#include "dialogs/settings/qvx_dlgquvex6info.h"
#include "dialogs/storage/qvx_dlgcalibration.h"
#include "automation/qvx_documentation.h"

void QVX_MainWindow::slHelpContents()
{
    QVX_Documentation::poGetInstance()->vOpenHelpPage(QStringLiteral("index.html"));
}

void QVX_MainWindow::slGettingStarted()
{
    QVX_Documentation::poGetInstance()->vOpenHelpPage(QStringLiteral("introduction.html"));
}

void QVX_MainWindow::slHelpOpenManual()
{
    QVX_Documentation::poGetInstance()->vOpenManual();
}

// Updates come through the system's package manager, so the program only tells
// where to get them instead of contacting a server.
void QVX_MainWindow::slCheckForUpdate()
{
    QMessageBox::information(
        this, tr("Check for updates"),
        tr("Once the Halvaro package repository is added to your system, software updates are easy to get "
           "through the system's package manager.\n"
           "The hardware manual describes in its chapter on installing from the package repository how to "
           "add it."),
        QMessageBox::Ok);
}

void QVX_MainWindow::slCalibration()
{
    QVX_DlgCalibration oDialog(poInterface, this);
    oDialog.exec();
}

void QVX_MainWindow::slInfo()
{
    QVX_DlgQuvex6Info oDialog(this);
    if (poControl)
        connect(&oDialog, &QVX_DlgQuvex6Info::sigCreateSupportEmail, poControl, &QVX_Control::slCreateSupportEmail);
    oDialog.exec();
}

void QVX_MainWindow::slVersionCheckFailed(const QString &sError)
{
    const QString sText = sError.isEmpty() ? tr("Checking for new Quvex6 version failed")
                                           : tr("Checking for new Quvex6 version failed (Error: %1)").arg(sError);
    statusBar()->showMessage(sText);
}

void QVX_MainWindow::slUpdateApplication()
{
    if (poDlgProjectStartup)
        poDlgProjectStartup->hide();
    close();
}

// The checkable status-bar button toggles the window: a first click opens it, a
// second closes it, and closing the window in any way unchecks the button.
void QVX_MainWindow::slShowDetailedCardStatus()
{
    if (!poCardStatusButton)
        return;
    if (poDlgCardStatus) {
        poDlgCardStatus->close();
        return;
    }
    poDlgCardStatus = new QVX_DlgCardStatus(this);
    poDlgCardStatus->setAttribute(Qt::WA_DeleteOnClose);
    // A separate top-level window: the position is not mapped to the main
    // window's place on the screen.
    poDlgCardStatus->move(poCardStatusButton->x(),
                          height() - statusBar()->height() - poDlgCardStatus->sizeHint().height());
    if (poControl)
        connect(poControl, &QVX_Control::sigSetDetailedStatus, poDlgCardStatus.data(),
                &QVX_DlgCardStatus::slUpdateStatus);
    QToolButton *poButton = poCardStatusButton;
    connect(poDlgCardStatus.data(), &QDialog::finished, poButton, [poButton] { poButton->setChecked(false); });
    poDlgCardStatus->show();
}
