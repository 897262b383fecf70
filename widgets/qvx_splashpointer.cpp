// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_splashpointer.h"

namespace {
// Holds one process-wide pointer, null until the setter runs; replacing it does not delete the
// previous splash.
QVX_SplashScreen* s_poCurrentSplash = nullptr;
}

QVX_SplashScreen* poGetCurrentSplashScreen()
{
    return s_poCurrentSplash;
}

void vSetCurrentSplashScreen(QVX_SplashScreen* poSplash)
{
    s_poCurrentSplash = poSplash;
}
