// SPDX-License-Identifier: GPL-3.0-or-later
// Display duplication and the distribution of one display's colours to the
// other displays of its type, both through the displays' setup records.
#include "qvx_mainwindow.h"

#include "displays/analog/qvx_analogdisplay.h"
#include "displays/digital/qvx_digitaldisplay.h"
#include "displays/control/qvx_displaycontrol.h"
#include "displays/fft/qvx_fftdisplay.h"
#include "displays/histogram/qvx_histogramdisplay.h"
#include "widgets/qvx_mdiarea.h"
#include "settings/qvx_settings.h"
#include "displays/spread/qvx_spreaddisplay.h"
#include "displays/xy/qvx_xydisplay.h"

namespace {
using ColourList = QVector<QColor> QVX_DisplaySetup::*;
// The eleven colour lists in the order of the colours dialog.
const ColourList apoColourLists[11] = {
    &QVX_DisplaySetup::voBackgroundColor, &QVX_DisplaySetup::voGridColor,        &QVX_DisplaySetup::voGridSmallColor,
    &QVX_DisplaySetup::voTriggerlineColor, &QVX_DisplaySetup::voZeroLineColor,   &QVX_DisplaySetup::voCursorAColor,
    &QVX_DisplaySetup::voCursorBColor,    &QVX_DisplaySetup::voTextAxisXColor,   &QVX_DisplaySetup::voTextAxisYColor,
    &QVX_DisplaySetup::voTimestampColor,  &QVX_DisplaySetup::voCommentTextColor};

// Bit n: colour list n is handed on by a distribution from this type.
uint32_t dwDistributedLists(int lType)
{
    switch (lType) {
    case 0:
    case 4:
        return 0x3FF;  // 0 ... 9
    case 2:
    case 3:
        return 0x1E7;  // 0, 1, 2, 5, 6, 7, 8
    case 5:
        return 0x1F7;  // 0, 1, 2, 4 ... 8
    case 1:
        return 0x2EF;  // 0, 1, 2, 3, 5, 6, 7, 9
    default:
        return 0;
    }
}

template <class Display>
void vDistribute(QVX_DisplayControl *poRegistry, Display *poSource)
{
    const int lType = poSource->getDisplayType();
    const uint32_t dwLists = dwDistributedLists(lType);
    const auto oSource = poSource->getDisplaySetup();
    const QList<QVX_BaseDisplay *> loDisplays = poRegistry->getDisplayList(1u << lType);
    for (QVX_BaseDisplay *poBase : loDisplays) {
        // The source may withdraw its request while the walk runs.
        if (poSource->lDistrColorsOnly != 1)
            break;
        auto *poDisplay = static_cast<Display *>(poBase);
        auto oOwn = poDisplay->getDisplaySetup();
        oOwn.dwNrOfColorPalettes = oSource.dwNrOfColorPalettes;
        for (int i = 0; i < 11; ++i) {
            QVector<QColor> &roOwn = oOwn.*apoColourLists[i];
            const QVector<QColor> &roSource = oSource.*apoColourLists[i];
            if (dwLists & (1u << i)) {
                roOwn = roSource;
            } else {
                // A display with fewer palettes than the source keeps its own
                // colours and takes the source's for the palettes it lacked.
                for (int p = roOwn.size(); p < static_cast<int>(oOwn.dwNrOfColorPalettes); ++p)
                    roOwn.append(roSource.value(p));
            }
        }
        // The palette shown and everything else stay the display's own.
        poDisplay->applyDisplaySetup(oOwn, true);
    }
}
} // namespace

void QVX_MainWindow::slDistrDisplaySettings(QVX_BaseDisplay *poBaseDisplay)
{
    if (!poBaseDisplay || poBaseDisplay->lDistrColorsOnly != 1)
        return;
    switch (poBaseDisplay->getDisplayType()) {
    case 0: vDistribute(poDisplayControl, static_cast<QVX_AnalogDisplay *>(poBaseDisplay)); break;
    case 1: vDistribute(poDisplayControl, static_cast<QVX_DigitalDisplay *>(poBaseDisplay)); break;
    case 2: vDistribute(poDisplayControl, static_cast<QVX_FFTDisplay *>(poBaseDisplay)); break;
    case 3: vDistribute(poDisplayControl, static_cast<QVX_HistogramDisplay *>(poBaseDisplay)); break;
    case 4: vDistribute(poDisplayControl, static_cast<QVX_SpreadDisplay *>(poBaseDisplay)); break;
    case 5: vDistribute(poDisplayControl, static_cast<QVX_XYDisplay *>(poBaseDisplay)); break;
    default: break;
    }
}

void QVX_MainWindow::slDuplicateDisplay()
{
    if (QVX_BaseDisplay *poActive = poActiveDisplay.data()) {
        switch (poActive->getDisplayType()) {
        case 0: duplicateAnalogDisplay(static_cast<QVX_AnalogDisplay *>(poActive)); break;
        case 1: duplicateDigitalDisplay(static_cast<QVX_DigitalDisplay *>(poActive)); break;
        case 2: duplicateFFTDisplay(static_cast<QVX_FFTDisplay *>(poActive)); break;
        case 3: duplicateHistogramDisplay(static_cast<QVX_HistogramDisplay *>(poActive)); break;
        case 4: duplicateSpreadDisplay(static_cast<QVX_SpreadDisplay *>(poActive)); break;
        case 5: duplicateXYDisplay(static_cast<QVX_XYDisplay *>(poActive)); break;
        default: break;
        }
    }
    if (!poMdiArea->bTabMode && !(poSettings && poSettings->m_bMdiTabBar))
        poMdiArea->slTileSubWindows();
}

namespace {
// A new display of the source's type (made by create) with the channels of
// the source's record that still exist by name and then the whole record.
template <class Display>
void vDuplicate(Display *poSource, QVX_Settings *poSettings, const std::function<QVX_BaseDisplay *()> &fnCreate)
{
    if (!poSource)
        return;
    const auto oSetup = poSource->getDisplaySetup();
    auto *poNew = static_cast<Display *>(fnCreate());
    if (!poNew)
        return;
    std::vector<QVX_Channel *> vpoChannels;
    for (const QString &sName : oSetup.oChNamesList) {
        // Channels renamed since the record was taken are left out.
        if (QVX_Channel *poChannel = poSettings ? poSettings->poGetChannelByName(sName) : nullptr)
            vpoChannels.push_back(poChannel);
    }
    poNew->slAddChannels(&vpoChannels, false);
    poNew->applyDisplaySetup(oSetup, true);
}
} // namespace

void QVX_MainWindow::duplicateAnalogDisplay(QVX_AnalogDisplay *poSource)
{
    vDuplicate(poSource, poSettings, [this] { return poCreateDisplayOfType(0); });
}

void QVX_MainWindow::duplicateDigitalDisplay(QVX_DigitalDisplay *poSource)
{
    vDuplicate(poSource, poSettings, [this] { return poCreateDisplayOfType(1); });
}

void QVX_MainWindow::duplicateFFTDisplay(QVX_FFTDisplay *poSource)
{
    vDuplicate(poSource, poSettings, [this] { return poCreateDisplayOfType(2); });
}

void QVX_MainWindow::duplicateHistogramDisplay(QVX_HistogramDisplay *poSource)
{
    vDuplicate(poSource, poSettings, [this] { return poCreateDisplayOfType(3); });
}

void QVX_MainWindow::duplicateSpreadDisplay(QVX_SpreadDisplay *poSource)
{
    vDuplicate(poSource, poSettings, [this] { return poCreateDisplayOfType(4); });
}

void QVX_MainWindow::duplicateXYDisplay(QVX_XYDisplay *poSource)
{
    vDuplicate(poSource, poSettings, [this] { return poCreateDisplayOfType(5); });
}
