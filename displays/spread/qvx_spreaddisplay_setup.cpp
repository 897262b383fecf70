// SPDX-License-Identifier: GPL-3.0-or-later
// The spread display's setup record: the common part through the base
// frame, then the spread part with the channel scales by name and the band
// panel's splitter states.
#include "displays/spread/qvx_spreaddisplay.h"

#include <QProgressBar>
#include <QSplitter>

#include <algorithm>
#include <cmath>

#include "settings/devices/qvx_channel.h"
#include "settings/qvx_settings.h"
#include "displays/spread/qvx_spreaddisplaychannels.h"
#include "displays/spread/qvx_spreaddisplaycontrol.h"
#include "displays/spread/qvx_spreaddisplayscreen.h"
#include "displays/spread/qvx_spreaddisplaythread.h"
#include "displays/qvx_displaysetupfill.h"

namespace {

constexpr int kGridHeight = 2000;

// A stored entry as the table may take it: band rows outside the panel and
// zero lines off the grid are clamped, numbers that would give no pixel
// (not finite, a value per division not above 0) keep the table's values.
QVX_SpreadChannelScale oSanitized(const QVX_SpreadChannelScale& oOld, const SpreadChannelSetup& oStored,
                                  int lPanelHeight, int lGridHeight)
{
    QVX_SpreadChannelScale s = oOld;
    s.assignFromSetupEntry(oStored);
    s.poChannel = oOld.poChannel;
    s.lOutBandTop = oOld.lOutBandTop;
    s.lOutBandBottom = oOld.lOutBandBottom;
    auto bPositive = [](double d) { return std::isfinite(d) && d > 0; };
    if (!bPositive(s.dValuePerDiv) || !bPositive(s.dValuePerDivMilli)) {
        s.dValuePerDiv = oOld.dValuePerDiv;
        s.dValuePerDivMilli = oOld.dValuePerDivMilli;
    }
    if (!std::isfinite(s.dZeroLineOffset))
        s.dZeroLineOffset = oOld.dZeroLineOffset;
    if (!std::isfinite(s.dOffsetStepUp))
        s.dOffsetStepUp = oOld.dOffsetStepUp;
    if (!std::isfinite(s.dOffsetStepDown))
        s.dOffsetStepDown = oOld.dOffsetStepDown;
    const int lBottom = std::max(lPanelHeight, 0);
    s.lBandTop = std::clamp(s.lBandTop, -1, lBottom);
    s.lBandBottom = std::clamp(s.lBandBottom, -1, lBottom);
    s.lZeroLinePos = std::clamp(s.lZeroLinePos, -1, lGridHeight);
    return s;
}

}  // namespace

QVX_SpreadDisplaySetup QVX_SpreadDisplay::getDisplaySetup()
{
    QVX_SpreadDisplaySetup o;
    static_cast<QVX_DisplaySetup&>(o) = QVX_BaseDisplay::getDisplaySetup();
    QVX_SpreadDisplayScreen* s = m_poPlot;
    QVX_BaseDisplayControl* c = m_poControl;

    c->vStoreViewSwitches(o);
    o.oChNamesList = m_poBands->getAllChannelNames();
    o.bShowChannels = !m_poBands->isHidden();
    o.bShowProgressBar = !poProgressBar->isHidden();
    o.lZoomRectMode = c->lZoomRectMode;
    o.lNrOfChLabels = m_poBands->poGetLabelSplitter()->count();
    o.dwStreamModeSpan = s->dwGetStreamSpan();
    o.dwStreamModeUpdate = s->dwGetStreamUpdateInterval();
    s->vStoreCursorPositions(o);
    o.oZoomBookmarks = s->abyGetZoomBookmarks();
    o.oDisplayComments = s->abyGetDisplayComments();
    o.oChAreaSplitterState = m_poBands->poGetOuterSplitter()->saveState();
    o.oChLabelSplitterState = m_poBands->poGetLabelSplitter()->saveState();
    // One entry per channel name; a later channel of the same name wins.
    const QHash<int, QVX_SpreadChannelScale> oScales = spreadChannelScales->snapshot();
    QList<int> vlIds = oScales.keys();
    std::sort(vlIds.begin(), vlIds.end());
    for (int lId : qAsConst(vlIds)) {
        const QVX_SpreadChannelScale& e = oScales[lId];
        if (e.poChannel)
            o.oSpreadChSettings.insert(e.poChannel->sGetName(), e.toSetupEntry());
    }
    return o;
}

void QVX_SpreadDisplay::applyDisplaySetup(const QVX_SpreadDisplaySetup& o, bool bValidateArea)
{
    QVX_BaseDisplay::applyDisplaySetup(QVX_DisplaySetup(o));
    QVX_SpreadDisplayScreen* s = m_poPlot;
    QVX_BaseDisplayControl* c = m_poControl;
    slSetIgnoreTimestamps(lDisplayId, o.bIgnoreTimestamps);
    vKeepSetupArea(oSetupArea(o), bValidateArea);
    vShowSetupPanels(o.bShowChannels, o.bShowProgressBar);
    vApplyTimeViewSwitches(o);
    slSpreadAxisY(lDisplayId, o.bSpreadYAxis);
    slShowZoomBookmarks(lDisplayId, o.bShowZoomBookmarks);
    slShowComments(lDisplayId, o.bShowComments);
    slSetZoomRectMode(lDisplayId, o.lZoomRectMode);
    s->vSetStreamSpan(o.dwStreamModeSpan);
    s->setStreamUpdateInterval(o.dwStreamModeUpdate);
    c->slSetStreamModeSettings(static_cast<uint>(o.dwStreamModeSpan), static_cast<uint>(o.dwStreamModeUpdate));
    vRestoreSetupMarks(o.oZoomBookmarks, o.oDisplayComments);

    // Scales reach only channels the settings know by that name and that
    // already have an entry here; the rest of the record stays unused.
    const int lPanelHeight = m_poBands->height();
    for (auto it = o.oSpreadChSettings.cbegin(); it != o.oSpreadChSettings.cend(); ++it) {
        QVX_Channel* poChannel = poSettings ? poSettings->poGetChannelByName(it.key()) : nullptr;
        if (!poChannel)
            continue;
        const SpreadChannelSetup oStored = it.value();
        spreadChannelScales->bUpdateExisting(poChannel->lGetChID(), [&](QVX_SpreadChannelScale& e) {
            e = oSanitized(e, oStored, lPanelHeight, kGridHeight);
        });
    }
    m_poBands->applyScalesToLabels();
    m_poBands->restoreOuterSplitterState(o.oChAreaSplitterState);
    m_poBands->restoreLabelSplitterState(o.oChLabelSplitterState, o.lNrOfChLabels);
    if (o.lAxisFontSize > 0)
        m_poBands->setLabelFontSize(static_cast<int>(o.lAxisFontSize));
    vShowSetupPalette();
    vRestoreSetupCursors(o.dCursorAPosX, o.dCursorAPosY, o.dCursorBPosX, o.dCursorBPosY);
}
