// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/guisupport/qvxtriggertestsupport.h"

#include <QWidget>

#include <cstring>

// Gives the trigger tests a made-up analog input record and a resize that reaches the widget at
// once. The two functions share no state.
ST_QVXE_AIINFO stTrigTestAIInfo(uint32_t dwLevelCount, uint32_t dwModesOR, uint32_t dwPathFlags)
{
    ST_QVXE_AIINFO stInfo;
    std::memset(&stInfo, 0, sizeof stInfo);
    stInfo.dwIResolution = 16;
    stInfo.dwTrLevelCount = dwLevelCount;
    stInfo.dwAvailTrigModesOR = dwModesOR;
    stInfo.dwMinIndivPulseWidth = 4;
    stInfo.qwMaxIndivPulseWidth = 1000;
    stInfo.dwInputPaths = 1;
    // The one range goes to index 0 of the one path, matching the two counts of 1.
    stInfo.astPath[0].dwIRangeCount = 1;
    stInfo.astPath[0].alIRangeMin[0] = -1000;
    stInfo.astPath[0].alIRangeMax[0] = 1000;
    stInfo.astPath[0].dwFlags = dwPathFlags;
    return stInfo;
}

void vResizeShown(QWidget &oWidget, int lWidth, int lHeight)
{
    // The attribute has to precede show, or the widget would appear on the screen.
    if (!oWidget.isVisible()) {
        oWidget.setAttribute(Qt::WA_DontShowOnScreen);
        oWidget.show();
    }
    oWidget.resize(lWidth, lHeight);
}
