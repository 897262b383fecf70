// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QVX_SplashScreen;

// The process's current start-up splash screen: set by the main window
// while it is being built, null otherwise. Not owned. GUI thread only.
QVX_SplashScreen* poGetCurrentSplashScreen();
void vSetCurrentSplashScreen(QVX_SplashScreen* poSplash);
