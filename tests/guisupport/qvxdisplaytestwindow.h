// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class QVX_BaseDisplay;
class QVX_MainWindow;

// A shown main window on the demo card lSerial, through which a test can
// create and drive displays of all six types.
std::unique_ptr<QVX_MainWindow> poOpenDisplayTestWindow(int lSerial = 100000);

// Makes a display of the type (0 analog ... 5 X-Y) through the window's own
// creation slot and returns the newest display of that type.
QVX_BaseDisplay *poNewTestDisplay(QVX_MainWindow *poWindow, int lType);

// Closes the window unless it closes already, deletes it and then the
// singletons it leaves behind.
void vCloseDisplayTestWindow(std::unique_ptr<QVX_MainWindow> &rpoWindow);
