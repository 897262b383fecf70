// SPDX-License-Identifier: GPL-3.0-or-later
// The zoom history of the display controller: new entries, undo and redo,
// the zoom limit, the area requests of the zoom slots and the areas the
// thread reports.
//
// oMutexZoom guards the indices and entries. It is taken only to read or
// write them and let go before the screen, the thread, the zoom limit or a
// signal is reached, so a slot that re-enters the controller never finds
// it held.
#include "displays/control/qvx_basedisplaycontrol.h"
#include "settings/qvx_tsanannotate.h"


#include <algorithm>
#include <cmath>

#include "settings/devices/channelunitscaling.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "displays/thread/qvx_basedisplaythread.h"
#include "settings/devices/qvx_channel.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"

// --- new entries ---

void QVX_BaseDisplayControl::applyDisplaySettings(QVX_DisplaySettings* poArea, bool bValidate)
{
    // Completes and may limit the caller's area in place, then stores it as the newest history
    // entry. bValidate is true for user requests, which need the zoom limit and a new pass, and
    // false for areas that come from a pass.
    if (!poArea)
        return;
    // Must run before the lock below, because limitZoom takes oMutexZoom itself to read the
    // current entry.
    const bool bLimited = bValidate ? limitZoom(poArea) : false;
    if (poScreen)
        vClearScreen();
    {
        QVX_MutexLocker oLock(&oMutexZoom);
        // Indices wrap round the ring. In a ring of 10 with the current entry at 9, the new one
        // goes to 0; if 0 was also the oldest, the oldest becomes 1.
        const int lNewest = (lZoomCur + 1) % kZoomEntries;
        // The oldest entry is dropped when the ring is full; every redo
        // step beyond the current entry is discarded.
        if (lNewest == lZoomOldest)
            lZoomOldest = (lNewest + 1) % kZoomEntries;
        bZoomPending = true;
        // A request may carry one axis only: the other keeps its range.
        const QVX_DisplaySettings& oCur = voZoomHistory[static_cast<size_t>(lZoomCur)];
        if (!poArea->bXSet) {
            poArea->dXMin = oCur.dXMin;
            poArea->dXMax = oCur.dXMax;
            poArea->lXDiv = oCur.lXDiv;
            poArea->bXSet = true;
        }
        if (!poArea->bYSet) {
            poArea->dYMin = oCur.dYMin;
            poArea->dYMax = oCur.dYMax;
            poArea->lYDiv = oCur.lYDiv;
            poArea->bYSet = true;
        }
        // Newest and current become equal, which is what makes redo impossible. oCur was bound to
        // the previous slot before the index moves, so the missing axis comes from the entry being
        // left.
        lZoomNewest = lNewest;
        lZoomCur = lNewest;
        voZoomHistory[static_cast<size_t>(lZoomCur)] = *poArea;
    }
    if (bStreamMode || bLoopRunning()) {
        if (poThread && poThread->m_bBusy) {
            // A live-data pass runs: it takes the area at its next step.
            poThread->setDisplaySettings(*poArea);
            return;
        }
        if (poScreen)
            vClearScreen();
        // Without a busy thread the area is only set aside in this mode; the screen does not get
        // it here.
        oPendingArea = *poArea;
        bPendingArea = true;
    } else if (!bLimited && poScreen) {
        // A limited area has already been set on the screen by limitZoom.
        poScreen->setVisibleArea(*poArea);
    }
    // Areas from a pass must not start another one, or each report would trigger the next pass.
    if (bValidate)
        startUpdate(DISP_SETTING_KEEP);
    updateScrollBars();
    areaChanged();
    Q_EMIT sigCutOffChanged();
    Q_EMIT sigShowZoomUndoButton(true);
    Q_EMIT sigShowZoomRedoButton(false);
    vResendCursors();
}

// Sends both stored cursor positions through slSetCursor again after the area has changed; the
// positions themselves stay the same.
void QVX_BaseDisplayControl::vResendCursors()
{
    if (!bCursorMode)
        return;
    slSetCursor(CURSOR_A, oCursorA.poPos, oCursorA.poRawPos);
    slSetCursor(CURSOR_B, oCursorB.poPos, oCursorB.poRawPos);
}

// The copy lets callers calculate on the entry, or call code that locks again, after the mutex has
// been released.
QVX_DisplaySettings QVX_BaseDisplayControl::oZoomEntryCopy()
{
    QVX_MutexLocker oLock(&oMutexZoom);
    return voZoomHistory[static_cast<size_t>(lZoomCur)];
}

// Returns the slot itself, not a copy: writes through the pointer change the history, and after
// the next zoom step it refers to an entry that is no longer current.
QVX_DisplaySettings* QVX_BaseDisplayControl::getCurrentZoomEntry()
{
    return &voZoomHistory[static_cast<size_t>(lZoomCur)];
}

void QVX_BaseDisplayControl::resetZoomHistory()
{
    vShowPendingPicture();
    {
        QVX_MutexLocker oLock(&oMutexZoom);
        voZoomHistory.assign(kZoomEntries, QVX_DisplaySettings());
        // Three equal indices mean a history of one default entry, with nothing to undo or redo.
        lZoomCur = 0;
        lZoomNewest = 0;
        lZoomOldest = 0;
        bZoomPending = false;
    }
    areaChanged();
    // The data copies are marked with indices into the ring. After the reset those indices stand
    // for other entries, so the copies have to go too.
    clearDataCopies();
    Q_EMIT sigShowZoomRedoButton(false);
    Q_EMIT sigShowZoomUndoButton(false);
}

// --- the zoom limit ---

bool QVX_BaseDisplayControl::limitZoom(QVX_DisplaySettings* poArea)
{
    // Returns true only if the area was changed. It has then been announced and set on the screen,
    // and the caller has to store it in the history.
    if (!poArea || !poSettings || poSettings->m_bUnlimitedZoom || bDataCopiesEmpty || !poDataRequest)
        return false;
    // The channel with the smallest sample period (the first on a tie).
    int lIndex = -1;
    double dPeriod = 0;
    const int lCount = static_cast<int>(poDataRequest->dwGetNumAIChannels());
    for (int i = 0; i < lCount; ++i) {
        const QVX_FileAIChannel* poChannel = poDataRequest->poGetFileAIChannel(i, true);
        if (!poChannel)
            continue;
        const double d = poChannel->dGetSamplePeriod(true);
        // The test d > 0 also passes over NaN. The index found here is used again below to pick
        // the record in the current data copy.
        if (d > 0 && (lIndex < 0 || d < dPeriod)) {
            lIndex = i;
            dPeriod = d;
        }
    }
    if (lIndex < 0 || lCurCopy < 0 || lCurCopy >= kDataCopies)
        return false;
    const std::vector<QVX_DisplayData>& voCopy = vvoDataCopies[static_cast<size_t>(lCurCopy)];
    if (static_cast<size_t>(lIndex) >= voCopy.size())
        return false;
    const QVX_DisplayData& oRecord = voCopy[static_cast<size_t>(lIndex)];
    if (!oRecord.hasSingleValues())
        return false;
    QVX_DisplaySettings oCur = oZoomEntryCopy();

    bool bXAdjusted = false;
    bool bYAdjusted = false;
    const double dWidth = poArea->dXMax - poArea->dXMin;
    // Only a view no wider than the current one is limited in x, so zooming out is not held back.
    if (dWidth <= oCur.dXMax - oCur.dXMin && lMinPixelsPerSample > 0) {
        const double dSamples = dWidth / dPeriod;
        // Bounded to the range of uint32_t before the cast, which would otherwise be undefined for
        // large or negative values. The lower bound of 1 prevents a division by zero below.
        const uint32_t dwSamples =
            std::max<uint32_t>(1, dSamples >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(std::max(0.0, dSamples)));
        // Example: 1000 pixels, a minimum of 10 pixels per sample and a request for 50 samples
        // give 20 pixels each, so the view is widened about its centre to 50 periods on either
        // side, 100 samples in all. An area of zero width is widened in the same way.
        if (lScreenWidth / static_cast<int64_t>(dwSamples) >= lMinPixelsPerSample ||
            poArea->dXMin == poArea->dXMax) {
            const double dCentre = (poArea->dXMin + poArea->dXMax) / 2;
            const double dHalf = static_cast<double>(lScreenWidth / lMinPixelsPerSample / 2) * dPeriod;
            poArea->dXMin = dCentre - dHalf;
            poArea->dXMax = dCentre + dHalf;
            poArea->lXDiv = oCur.lXDiv;
            bXAdjusted = true;
        }
    }
    const double dHeight = poArea->dYMax - poArea->dYMin;
    const double dCurHeight = oCur.dYMax - oCur.dYMin;
    // A taller view needs no check in y. If x was adjusted, the area is still announced below; if
    // not, nothing has changed and the method ends.
    if (!(bXAdjusted && dHeight > dCurHeight)) {
        if (dHeight > dCurHeight)
            return false;
        if (lScreenWidth > 0) {
            uint64_t qwSum = 0;
            uint32_t dwTaken = 0;
            const uint32_t n = oRecord.getNrOfPoints();
            // Adds up the vertical steps between neighbouring points, stopping at the right edge
            // of the screen or after as many points as it has pixels across.
            for (uint32_t j = 0; j < n && dwTaken < static_cast<uint32_t>(lScreenWidth); ++j) {
                if (j > 0)
                    qwSum += static_cast<uint64_t>(std::llabs(static_cast<int64_t>(oRecord.getPosY(j)) -
                                                              oRecord.getPosY(j - 1)));
                ++dwTaken;
                if (oRecord.getPosX(j) >= lScreenWidth)
                    break;
            }
            // The sum is divided by points, not steps: positions 0, 10 and 30 give 30 / 3 = 10. If
            // that average reaches lMinAvgStepY, y keeps its current range.
            if (dwTaken > 0 && static_cast<int64_t>(qwSum / dwTaken) >= lMinAvgStepY) {
                poArea->dYMin = oCur.dYMin;
                poArea->dYMax = oCur.dYMax;
                poArea->lYDiv = oCur.lYDiv;
                bYAdjusted = true;
            }
        }
        if (!bXAdjusted && !bYAdjusted)
            return false;
    }
    Q_EMIT sigSetDisplaySettings(lDisplayId, poArea);
    if (poScreen)
        poScreen->setVisibleArea(*poArea);
    return true;
}

// --- undo and redo ---

void QVX_BaseDisplayControl::slZoomRectOut() { vUndoRedo(true); }

void QVX_BaseDisplayControl::slZoomRectIn() { vUndoRedo(false); }

// Moves the current index between oldest and newest without adding or dropping entries, then shows
// the entry from a kept data copy or starts a pass for it.
void QVX_BaseDisplayControl::vUndoRedo(bool bUndo)
{
    bUserNavigated = true;
    bool bMoved = false;
    int lEntry = 0;
    QVX_DisplaySettings oEntry;
    {
        QVX_MutexLocker oLock(&oMutexZoom);
        if (bUndo && lZoomCur != lZoomOldest) {
            // kZoomEntries is added first because % gives a negative result for a negative
            // operand: from index 0 this reaches the last slot.
            lZoomCur = (lZoomCur + kZoomEntries - 1) % kZoomEntries;
            bMoved = true;
        } else if (!bUndo && lZoomCur != lZoomNewest) {
            lZoomCur = (lZoomCur + 1) % kZoomEntries;
            bMoved = true;
        }
        if (bMoved) {
            bZoomPending = true;
            lEntry = lZoomCur;
            oEntry = voZoomHistory[static_cast<size_t>(lEntry)];
        }
    }
    // At the end of the history only the cursors are sent again.
    if (!bMoved) {
        vResendCursors();
        return;
    }
    // The limit adjusts the entry itself (and announces it).
    if (limitZoom(&oEntry)) {
        QVX_MutexLocker oLock(&oMutexZoom);
        // limitZoom ran without the lock and emitted a signal, so a slot may have changed the
        // current entry meanwhile. The limited area is written back only if the entry is still the
        // current one.
        if (lZoomCur == lEntry)
            voZoomHistory[static_cast<size_t>(lEntry)] = oEntry;
    }
    if (poScreen) {
        // The points shown belong to the area left: they are not drawn on
        // the new one (the kept copy or the pass brings its own).
        vClearScreen();
        poScreen->setVisibleArea(oEntry);
    }
    areaChanged();
    Q_EMIT sigCutOffChanged();
    // A step in one direction makes the other possible. The button for the direction taken goes
    // off only when the end of the history is reached.
    if (bUndo) {
        if (lZoomCur == lZoomOldest)
            Q_EMIT sigShowZoomUndoButton(false);
        if (lZoomCur != lZoomNewest)
            Q_EMIT sigShowZoomRedoButton(true);
    } else {
        if (lZoomCur == lZoomNewest)
            Q_EMIT sigShowZoomRedoButton(false);
        Q_EMIT sigShowZoomUndoButton(true);
    }
    if (poScreen)
        poScreen->setForceRedraw();
    // A negative result means that no copy belongs to the current entry.
    const int k = findDataCopy();
    if (k >= 0) {
        // The entry's data are still kept: shown without a pass.
        lCurCopy = k;
        slScaleData();
        updateScrollBars();
        Q_EMIT sigSetDisplaySettings(lDisplayId, getCurrentZoomEntry());
    } else {
        // The slot to be filled lies on the side of the step: with four copies and slot 0 current,
        // undo uses slot 3 and redo slot 1.
        lNextCopy = bUndo ? (lCurCopy + kDataCopies - 1) % kDataCopies : (lCurCopy + 1) % kDataCopies;
        startUpdate(DISP_SETTING_KEEP);
    }
    vResendCursors();
}

// --- area requests ---

void QVX_BaseDisplayControl::slSetDisplaySettings(QVX_DisplaySettings oSettings)
{
    // User requests from the zoom slots come through here. applyDisplaySettings may limit and
    // complete oCopy, while oSettings stays as requested for the announcement at the end.
    bUserNavigated = true;
    QVX_DisplaySettings oCopy(oSettings);
    applyDisplaySettings(&oCopy, true);
    if (bHistoryMode)
        bHistoryRedraw = true;
    Q_EMIT sigNotifySettingsChanged();
    // Without channels no pass reports the area: announce it here.
    if (!poDataRequest || (poDataRequest->dwGetNumAIChannels() == 0 && poDataRequest->dwGetNumDIChannels() == 0))
        Q_EMIT sigSetDisplaySettings(lDisplayId, &oSettings);
}

// The first channel decides the unit used for rounding. With no channel (id -1), no settings or no
// valid unit, plain rounding is used.
void QVX_BaseDisplayControl::vRoundY(QVX_DisplaySettings& oArea) const
{
    const int32_t lFirstId = poDataRequest ? poDataRequest->lGetChannelIdAt(0) : -1;
    QVX_Channel* poChannel = (lFirstId != -1 && poSettings) ? poSettings->poGetChannelById(lFirstId) : nullptr;
    ChannelUnitScaling* poScaling = poChannel ? poChannel->poGetUnitScaling() : nullptr;
    if (poScaling && poScaling->bUnitValid)
        oArea.roundAreaYInUnit(*poScaling);
    else
        oArea.roundAreaY();
}

// Calculates on a copy of the current entry, so an axis that is not selected keeps its range. Only
// y is rounded to suit the scale; x keeps the exact result.
void QVX_BaseDisplayControl::vZoomBy(bool bX, bool bY, double dFactor, bool bIn)
{
    QVX_DisplaySettings oArea = oZoomEntryCopy();
    if (bX)
        bIn ? oArea.zoomInX(dFactor) : oArea.zoomOutX(dFactor);
    if (bY) {
        bIn ? oArea.zoomInY(dFactor) : oArea.zoomOutY(dFactor);
        vRoundY(oArea);
    }
    slSetDisplaySettings(oArea);
}

void QVX_BaseDisplayControl::slZoomIn2x() { vZoomBy(true, true, 2, true); }
void QVX_BaseDisplayControl::slZoomOut2x() { vZoomBy(true, true, 2, false); }
void QVX_BaseDisplayControl::slZoomInX() { vZoomBy(true, false, 2, true); }
void QVX_BaseDisplayControl::slZoomOutX() { vZoomBy(true, false, 2, false); }
void QVX_BaseDisplayControl::slZoomInY() { vZoomBy(false, true, 2, true); }
void QVX_BaseDisplayControl::slZoomOutY() { vZoomBy(false, true, 2, false); }

void QVX_BaseDisplayControl::slZoomCursor()
{
    QVX_DisplaySettings oArea = oZoomEntryCopy();
    // Either cursor may be on the left: A at 5 and B at 2 give 2 to 5. The y range stays that of
    // the current entry.
    oArea.dXMin = std::min(oCursorA.poPos->x(), oCursorB.poPos->x());
    oArea.dXMax = std::max(oCursorA.poPos->x(), oCursorB.poPos->x());
    slSetDisplaySettings(oArea);
}

void QVX_BaseDisplayControl::slZoomBestFitX()
{
    bUserNavigated = true;
    // The area is not known yet. The thread reports it to slDisplaySettingsFromThread, which makes
    // it a new zoom entry.
    startUpdate(DISP_SETTING_FULL_X);
    bHideScrollBarX = true;
    Q_EMIT sigHideScrollBars(true, bHideScrollBarY);
}

void QVX_BaseDisplayControl::slZoomBestFitY()
{
    bUserNavigated = true;
    startUpdate(DISP_SETTING_BEST_FIT_Y);
    bHideScrollBarY = true;
    Q_EMIT sigHideScrollBars(bHideScrollBarX, true);
}

void QVX_BaseDisplayControl::slZoomFullArea()
{
    vZoomArea(DISP_SETTING_FULL);
    bHideScrollBarX = true;
    bHideScrollBarY = true;
    Q_EMIT sigHideScrollBars(true, true);
}

void QVX_BaseDisplayControl::slZoomBestFit()
{
    vZoomArea(DISP_SETTING_BEST_FIT);
    bHideScrollBarX = true;
    // Only the x scroll bar is hidden here; the y bar stays available, unlike after the full area.
    bHideScrollBarY = false;
    Q_EMIT sigHideScrollBars(true, false);
}

// If a pass of this kind has left its data in moAreaData, area and data are reused; otherwise a
// pass is started and its area arrives later.
void QVX_BaseDisplayControl::vZoomArea(DISP_SETTING_TYPE eType)
{
    bUserNavigated = true;
    QVX_DisplaySettings oArea;
    bool bCached;
    {
        QVX_MutexLocker oLock(&oMutexCopies);
        // The area is copied out under the same lock as the test, and the lock is released before
        // applyDisplaySettings reaches the screen and emits signals.
        bCached = !moAreaData[eType].empty();
        if (bCached)
            oArea = moThreadAreas.value(eType, QVX_DisplaySettings());
    }
    if (!bCached) {
        startUpdate(eType);
        return;
    }
    // The last pass of this kind, shown again without reading data.
    eDispSettingType = eType;
    applyDisplaySettings(&oArea, false);
    lWriteCopy = lNextCopy;
    // Must follow applyDisplaySettings, which moves lZoomCur to the new entry. The mark ties the
    // copy to that entry, so a later undo or redo can find its data.
    markCopyZoomIndex(lWriteCopy, lZoomCur);
    {
        QVX_MutexLocker oLock(&oMutexCopies);
        vvoDataCopies[static_cast<size_t>(lWriteCopy)] = moAreaData[eType];
    }
    bDataCopiesEmpty = false;
    lCurCopy = lWriteCopy;
    // The next pass writes to the following slot, which leaves the copy now shown intact.
    lNextCopy = (lNextCopy + 1) % kDataCopies;
    slScaleData();
    updateScrollBars();
    Q_EMIT sigSetDisplaySettings(lDisplayId, getCurrentZoomEntry());
}

// --- areas reported by the thread ---

void QVX_BaseDisplayControl::slDisplaySettingsFromThread(const QVX_DisplaySettings& oThreadArea,
                                                         DISP_SETTING_TYPE eType)
{
    // The thread emitted this through vEmitQueued.
    QVX_HAPPENS_AFTER(poThread);
    // Handles the area of a pass by the kind requested: a computed area adds a history entry,
    // while any other kind updates the current entry in place.
    vShowPendingPicture();
    // The queued event's own copy, made when the pass emitted it.
    QVX_DisplaySettings oArea(oThreadArea);
    {
        QVX_MutexLocker oLock(&oMutexZoom);
        // bZoomPending marks an entry whose pass has not reported yet. A matching area clears it;
        // a different one is dropped here before anything is stored, unless bSpreadAxisY is set.
        if (bZoomPending && eDispSettingType == DISP_SETTING_KEEP) {
            // A plain pass that used an area the user has since zoomed
            // away from must not overwrite the new entry.
            if (oArea != voZoomHistory[static_cast<size_t>(lZoomCur)] && !bSpreadAxisY)
                return;
            bZoomPending = false;
        } else if (eDispSettingType != DISP_SETTING_KEEP) {
            bZoomPending = false;
        }
    }
    {
        QVX_MutexLocker oLock(&oMutexCopies);
        moThreadAreas[eType] = oArea;
    }
    // Kept in a local because eDispSettingType may be reset below, while the request still decides
    // the path taken.
    const DISP_SETTING_TYPE eRequested = eDispSettingType;
    if (eRequested == DISP_SETTING_FULL || eRequested == DISP_SETTING_BEST_FIT ||
        eRequested == DISP_SETTING_FULL_X || eRequested == DISP_SETTING_BEST_FIT_Y) {
        // An area the thread computed: a new zoom entry.
        applyDisplaySettings(&oArea, false);
        // If another kind was reported than requested, the request stays in force for the report
        // still to come.
        if (eRequested == eType)
            eDispSettingType = DISP_SETTING_KEEP;
        // While streaming, applyDisplaySettings only sets the area aside or hands it to the
        // thread, so the screen is given it here.
        if (poScreen)
            poScreen->setVisibleArea(*getCurrentZoomEntry());
        Q_EMIT sigSetDisplaySettings(lDisplayId, getCurrentZoomEntry());
        return;
    }
    {
        QVX_MutexLocker oLock(&oMutexZoom);
        // Overwriting the entry instead of adding one keeps plain passes from filling the undo
        // history.
        voZoomHistory[static_cast<size_t>(lZoomCur)] = oArea;
    }
    if (poScreen)
        poScreen->setVisibleArea(oArea);
    areaChanged();
    Q_EMIT sigSetDisplaySettings(lDisplayId, getCurrentZoomEntry());
    if (eRequested == DISP_SETTING_KEEP || eRequested == DISP_SETTING_STREAM_END ||
        eRequested == DISP_SETTING_PRESET || bScrollBarsDirty) {
        updateScrollBars();
        bScrollBarsDirty = false;
    }
    // In a synchronised group only the leader sends its cursors again; a display that is not
    // synchronised always does so in cursor mode.
    if (bCursorMode && !(bSynchronised && !bSyncLeader))
        vResendCursors();
}
