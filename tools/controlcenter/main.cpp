// SPDX-License-Identifier: GPL-3.0-or-later
// qvx_controlcenter: the demo-card manager that the start manager runs where
// the maker's control centre is not installed.
#include "tools/controlcenter/qvx_controlcenterwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication oApp(argc, argv);
    QVX_ControlCenterWindow oWindow;
    oWindow.show();
    return oApp.exec();
}
