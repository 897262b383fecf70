// SPDX-License-Identifier: GPL-3.0-or-later
// Display duplication and the distribution of one display's colours to the
// other displays of its type, both through the displays' setup records.
#include "qvx_mainwindow.h"

#include "qvx_analogdisplay.h"
#include "qvx_analogdisplaysetup.h"
#include "qvx_displaycontrol.h"
#include "qvx_mdiarea.h"
#include "qvx_settings.h"

void QVX_MainWindow::slDistrDisplaySettings(QVX_BaseDisplay *poBaseDisplay)
{
    if (!poBaseDisplay || poBaseDisplay->getDisplayType() != 0)
        return;
    auto *poSource = static_cast<QVX_AnalogDisplay *>(poBaseDisplay);
    const QVX_AnalogDisplaySetup oSource = poSource->getDisplaySetup();
    for (uint32_t i = 0; i < poDisplayControl->getNrOfDisplays(0); ++i) {
        // The source may withdraw its request while the walk runs.
        if (poSource->lDistrColorsOnly != 1)
            break;
        auto *poDisplay = static_cast<QVX_AnalogDisplay *>(poDisplayControl->getAnalogDisplay(i));
        if (!poDisplay)
            continue;
        QVX_AnalogDisplaySetup oOwn = poDisplay->getDisplaySetup();
        // Colour lists 0 to 9; the comment text and the palette shown stay the display's own.
        oOwn.dwPaletteCount = oSource.dwPaletteCount;
        oOwn.loBackground = oSource.loBackground;
        oOwn.loGrid = oSource.loGrid;
        oOwn.loSmallGrid = oSource.loSmallGrid;
        oOwn.loTriggerLine = oSource.loTriggerLine;
        oOwn.loZeroLine = oSource.loZeroLine;
        oOwn.loCursorA = oSource.loCursorA;
        oOwn.loCursorB = oSource.loCursorB;
        oOwn.loXAxisText = oSource.loXAxisText;
        oOwn.loYAxisText = oSource.loYAxisText;
        oOwn.loTimestamp = oSource.loTimestamp;
        if (oOwn.loCommentText.size() < static_cast<int>(oOwn.dwPaletteCount)) {
            // A display with fewer palettes than the source gets the source's
            // comment colours for the palettes it did not have.
            for (int p = oOwn.loCommentText.size(); p < static_cast<int>(oOwn.dwPaletteCount); ++p)
                oOwn.loCommentText.append(oSource.loCommentText.value(p));
        }
        poDisplay->applyDisplaySetup(oOwn, true);
    }
}

void QVX_MainWindow::slDuplicateDisplay()
{
    if (poActiveDisplay && poActiveDisplay->getDisplayType() == 0)
        duplicateAnalogDisplay(static_cast<QVX_AnalogDisplay *>(poActiveDisplay.data()));
    if (!poMdiArea->bTabMode && !(poSettings && poSettings->m_bMdiTabBar))
        poMdiArea->slTileSubWindows();
}

void QVX_MainWindow::duplicateAnalogDisplay(QVX_AnalogDisplay *poSource)
{
    if (!poSource)
        return;
    const QVX_AnalogDisplaySetup oSetup = poSource->getDisplaySetup();
    slNewAnalogDisplay();
    auto *poNew =
        static_cast<QVX_AnalogDisplay *>(poDisplayControl->getAnalogDisplay(poDisplayControl->getNrOfDisplays(0) - 1));
    if (!poNew)
        return;
    std::vector<QVX_Channel *> vpoChannels;
    for (const QString &sName : oSetup.lsChannelNames) {
        // Channels renamed since the record was taken are left out.
        if (QVX_Channel *poChannel = poSettings->poGetChannelByName(sName))
            vpoChannels.push_back(poChannel);
    }
    poNew->slAddChannels(&vpoChannels, false);
    poNew->applyDisplaySetup(oSetup, true);
}
