// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/guisupport/qvxdisplaytestwindow.h"

#include "tests/guisupport/qvxapptesthome.h"
#include "displays/control/qvx_displaycontrol.h"
#include "qvx_mainwindow.h"
#include "qvx_runquvex6.h"

#include <QCoreApplication>
#include <QStringList>

std::unique_ptr<QVX_MainWindow> poOpenDisplayTestWindow(int lSerial)
{
    StartFlags oFlags;
    oFlags.lSerialNumber = lSerial;
    QStringList lsStart;
    auto poWindow = std::make_unique<QVX_MainWindow>(lsStart, QStringList(), 0, &oFlags, false);
    poWindow->show();
    QCoreApplication::processEvents();
    return poWindow;
}

QVX_BaseDisplay *poNewTestDisplay(QVX_MainWindow *poWindow, int lType)
{
    using Create = void (QVX_MainWindow::*)();
    static const Create apfn[] = {&QVX_MainWindow::slNewAnalogDisplay,    &QVX_MainWindow::slNewDigitalDisplay,
                                  &QVX_MainWindow::slNewFFTDisplay,       &QVX_MainWindow::slNewHistogramDisplay,
                                  &QVX_MainWindow::slNewSpreadDisplay,    &QVX_MainWindow::slNewXYDisplay};
    if (!poWindow || lType < 0 || lType > 5)
        return nullptr;
    // Taken out of the table before the call: GCC 12's bounds sanitizer
    // instruments a call straight through an indexed table of member-function
    // pointers wrongly (it checks a garbage index, then reads out of bounds).
    const Create pfnCreate = apfn[lType];
    (poWindow->*pfnCreate)();
    QVX_DisplayControl *poRegistry = QVX_DisplayControl::poGetInstance();
    return poRegistry->getDisplayList(1u << lType).value(static_cast<int>(poRegistry->getNrOfDisplays(lType)) - 1);
}

void vCloseDisplayTestWindow(std::unique_ptr<QVX_MainWindow> &rpoWindow)
{
    vCloseAppTestWindow(rpoWindow);
}
