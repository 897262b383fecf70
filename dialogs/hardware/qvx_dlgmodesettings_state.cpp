// SPDX-License-Identifier: GPL-3.0-or-later
// The acquisition mode page's state as a hardware setup file keeps it.
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include "dialogs/hardware/delegatetablewidgetmode.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "settings/cardsettings/qvx_settingmem.h"
#include "settings/qvx_settings.h"
#include "ui_qvx_dlgmodesettings.h"

namespace {

// Drops the fraction, so 3.9 is stored as 3. The cast is only defined while the box's value fits
// into int32_t, so the ranges of the boxes passed here must stay inside it.
int32_t lTrunc(const QDoubleSpinBox *po)
{
    return static_cast<int32_t>(po->value());
}

// A stored display state other than samples (0) or time (1) is not taken.
void vRestoreDisplay(SplitButton *po, int32_t lState)
{
    if (lState != 0 && lState != 1)
        return;
    // The signal is sent by hand after the state is set, and also when the button already showed
    // that state, so connected slots run on every accepted restore. A rejected value changes
    // nothing and sends nothing.
    po->slSetState(lState);
    Q_EMIT po->sigStateChanged(lState);
}

void vRestoreLocks(QToolButton *poPre, QToolButton *poPost, bool bPre, bool bPost)
{
    // The groups are exclusive: unchecking the checked lock does nothing, so
    // a record with neither lock leaves the page's lock as it is.
    poPre->setChecked(bPre);
    // Checking one lock releases the other through the group. With pre false and post true, the
    // first call leaves a checked pre lock alone and this one moves the lock to post. With both
    // true, this later call wins and post ends up locked.
    poPost->setChecked(bPost);
}

}  // namespace

// Reads the widgets only, for all modes' pages and not just the current one, and changes nothing.
// The selected mode is not put into the record. A field added here needs its counterpart in
// vSetDialogState, or it is saved and never restored.
ModeDialogState QVX_DlgModeSettings::oGetDialogState() const
{
    const Ui::DlgModeSettings &ui = *m_poUi;
    ModeDialogState o;
    o.IndivSetting = ui.poButtonIndivSettings->isChecked();
    o.LockPreStdSingle = ui.poToolButtonPreFixed->isChecked();
    o.LockPostStdSingle = ui.poToolButtonPostFixed->isChecked();
    o.LockPreStdMulti = ui.poToolButtonPreFixedMulti->isChecked();
    o.LockPostStdMulti = ui.poToolButtonPostFixedMulti->isChecked();
    o.LockPreFIFOMulti = ui.poToolButtonPreFixedMultiFIFO->isChecked();
    o.LockPostFIFOMulti = ui.poToolButtonPostFixedMultiFIFO->isChecked();

    o.SampleTimeState = ui.poButtonSampleToTime->lGetState();
    // Lengths are kept in samples whatever the display button shows: vSetDialogState hands them
    // back through slSetSampleValue.
    o.MemStdSingle = ui.poComboSpinBoxMem->llGetValue();
    // No post trigger is stored for this page. vSetDialogState derives it again as memory minus
    // pretrigger, so the three cannot disagree in a file.
    o.PreStdSingle = ui.poComboSpinBoxPre->llGetValue();

    o.SampleTimeStateMulti = ui.poButtonSampleToTimeMulti->lGetState();
    o.SegmentStdMulti = ui.poComboSpinBoxSegmentMulti->llGetValue();
    o.PreStdMulti = ui.poComboSpinBoxPreMulti->llGetValue();
    o.NumSegmentsStdMulti = lTrunc(ui.poSpinBoxLoopMulti);
    o.ABADividerStdMulti = ui.poSpinBoxDivABA->value();

    o.SampleTimeStateGate = ui.poButtonSampleToTimeGate->lGetState();
    o.MemStdGate = ui.poComboSpinBoxMemGate->llGetValue();
    o.PreStdGate = ui.poComboSpinBoxPreGate->llGetValue();
    // The gate pages store the post trigger as well, because here it is a value of its own and
    // does not follow from memory and pretrigger.
    o.PostStdGate = ui.poComboSpinBoxPostGate->llGetValue();

    o.SampleTimeStateStdAvg = ui.poButtonSampleToTimeAverage->lGetState();
    o.LockPreStdAvg = ui.poToolButtonPreFixedAverage->isChecked();
    o.LockPostStdAvg = ui.poToolButtonPostFixedAverage->isChecked();
    o.SegmentStdAvg = ui.poComboSpinBoxSegmentAverage->llGetValue();
    o.PreStdAvg = ui.poComboSpinBoxPreAverage->llGetValue();
    o.NumSegmentsStdAvg = lTrunc(ui.poSpinBoxLoopAverage);
    o.NumAveragesStdAvg = ui.poSpinBoxNumAverages->value();

    o.SampleTimeStateStdBoxcar = ui.poButtonSampleToTimeBoxcar->lGetState();
    o.LockPreStdBoxcar = ui.poToolButtonPreFixedBoxcar->isChecked();
    o.LockPostStdBoxcar = ui.poToolButtonPostFixedBoxcar->isChecked();
    o.SegmentStdBoxcar = ui.poComboSpinBoxSegmentBoxcar->llGetValue();
    o.PreStdBoxcar = ui.poComboSpinBoxPreBoxcar->llGetValue();
    o.NumSegmentsStdBoxcar = lTrunc(ui.poSpinBoxLoopBoxcar);
    o.NumAveragesStdBoxcar = ui.poSpinBoxNumAveragesBoxcar->value();

    o.SampleTimeStateFIFO = ui.poButtonSampleToTimeFIFO->lGetState();
    o.MemFIFOSingle = ui.poComboSpinBoxMemFIFO->llGetValue();
    o.PreFIFOSingle = ui.poComboSpinBoxPreFIFO->llGetValue();

    o.SampleTimeStateFIFOMonitor = ui.poButtonSampleToTimeFIFOMonitor->lGetState();
    o.MemFIFOSingleMonitor = ui.poComboSpinBoxMemFIFOMonitor->llGetValue();
    o.PreFIFOSingleMonitor = ui.poComboSpinBoxPreFIFOMonitor->llGetValue();

    o.SampleTimeStateFIFOMulti = ui.poButtonSampleToTimeMultiFIFO->lGetState();
    o.SegmentFIFOMulti = ui.poComboSpinBoxSegmentMultiFIFO->llGetValue();
    o.PreFIFOMulti = ui.poComboSpinBoxPreMultiFIFO->llGetValue();
    // This count is kept as 64 bits, so it does not go through lTrunc, which would limit it to
    // int32_t.
    o.NumSegmentsFIFOMulti = static_cast<int64_t>(ui.poSpinBoxLoopMultiFIFO->value());
    o.ABADividerFIFOMulti = ui.poSpinBoxDivABAFIFO->value();

    o.SampleTimeStateFIFOGate = ui.poButtonSampleToTimeGateFIFO->lGetState();
    o.NumGatesFIFOGate = lTrunc(ui.poSpinBoxLoopGateFIFO);
    o.PreFIFOGate = ui.poComboSpinBoxPreGateFIFO->llGetValue();
    o.PostFIFOGate = ui.poComboSpinBoxPostGateFIFO->llGetValue();

    o.LockPreFIFOAvg = ui.poToolButtonPreFixedAverageFIFO->isChecked();
    o.LockPostFIFOAvg = ui.poToolButtonPostFixedAverageFIFO->isChecked();
    o.SegmentFIFOAvg = ui.poComboSpinBoxSegmentAverageFIFO->llGetValue();
    o.PreFIFOAvg = ui.poComboSpinBoxPreAverageFIFO->llGetValue();
    o.NumSegmentsFIFOAvg = lTrunc(ui.poSpinBoxLoopAverageFIFO);
    o.NumAveragesFIFOAvg = ui.poSpinBoxNumAveragesAverageFIFO->value();
    o.SampleTimeStateFIFOAvg = ui.poButtonSampleToTimeAverageFIFO->lGetState();

    o.LockPreFIFOBoxcar = ui.poToolButtonPreFixedBoxcarFIFO->isChecked();
    o.LockPostFIFOBoxcar = ui.poToolButtonPostFixedBoxcarFIFO->isChecked();
    o.SegmentFIFOBoxcar = ui.poComboSpinBoxSegmentBoxcarFIFO->llGetValue();
    o.PreFIFOBoxcar = ui.poComboSpinBoxPreBoxcarFIFO->llGetValue();
    o.NumSegmentsFIFOBoxcar = lTrunc(ui.poSpinBoxLoopBoxcarFIFO);
    o.NumAveragesFIFOBoxcar = ui.poSpinBoxNumAveragesBoxcarFIFO->value();
    o.SampleTimeStateFIFOBoxcar = ui.poButtonSampleToTimeBoxcarFIFO->lGetState();
    return o;
}

// Works in a fixed order: individual switch, all pages' boxes, trigger ratios, then the current
// memory if it is to be kept, and last the apply. The ratios are taken before vShowCurrentMemory,
// so they come from the record's values. The mode is compared for equality, so a mode other than
// the five tested leaves the ratios as they were.
void QVX_DlgModeSettings::vSetDialogState(const ModeDialogState &o)
{
    Ui::DlgModeSettings &ui = *m_poUi;
    // The per-card view only with several cards; a change runs slIndivSettings.
    ui.poButtonIndivSettings->setChecked(o.IndivSetting && !m_poSettings->bSingleDevice());
    // From here to the matching call with true the boxes are filled without their value handlers,
    // which would otherwise react to a half restored page, for example a new memory size beside
    // the old pretrigger. The individual switch is set before this, while the connections are
    // still in place.
    vConnectValueSignals(false);

    // The boxes clamp what a file holds into their ranges; the rules and the
    // setters' limits apply when the mode is applied below.
    vRestoreLocks(ui.poToolButtonPreFixed, ui.poToolButtonPostFixed, o.LockPreStdSingle, o.LockPostStdSingle);
    ui.poComboSpinBoxMem->slSetSampleValue(o.MemStdSingle);
    ui.poComboSpinBoxPre->slSetSampleValue(o.PreStdSingle);
    // Calculated from what the boxes accepted, not from the record. A record with memory 4096 and
    // pretrigger 1024 gives 3072; if the memory box stopped at 2048, it gives 1024, which still
    // adds up to the memory shown.
    ui.poComboSpinBoxPost->slSetSampleValue(ui.poComboSpinBoxMem->llGetValue() - ui.poComboSpinBoxPre->llGetValue());
    // The display comes last in each group, so slots of the state signal find the page's boxes
    // already filled.
    vRestoreDisplay(ui.poButtonSampleToTime, o.SampleTimeState);

    vRestoreLocks(ui.poToolButtonPreFixedMulti, ui.poToolButtonPostFixedMulti, o.LockPreStdMulti, o.LockPostStdMulti);
    ui.poComboSpinBoxSegmentMulti->slSetSampleValue(o.SegmentStdMulti);
    ui.poComboSpinBoxPreMulti->slSetSampleValue(o.PreStdMulti);
    // Same rule as on the single page, with the segment in place of the memory: both boxes must be
    // set before this line reads them back.
    ui.poComboSpinBoxPostMulti->slSetSampleValue(ui.poComboSpinBoxSegmentMulti->llGetValue() -
                                                 ui.poComboSpinBoxPreMulti->llGetValue());
    ui.poSpinBoxLoopMulti->setValue(o.NumSegmentsStdMulti);
    ui.poSpinBoxDivABA->setValue(o.ABADividerStdMulti);
    vRestoreDisplay(ui.poButtonSampleToTimeMulti, o.SampleTimeStateMulti);

    ui.poComboSpinBoxMemGate->slSetSampleValue(o.MemStdGate);
    ui.poComboSpinBoxPreGate->slSetSampleValue(o.PreStdGate);
    // Taken from the record and not calculated, matching what oGetDialogState stores for gates.
    ui.poComboSpinBoxPostGate->slSetSampleValue(o.PostStdGate);
    vRestoreDisplay(ui.poButtonSampleToTimeGate, o.SampleTimeStateGate);

    vRestoreLocks(ui.poToolButtonPreFixedAverage, ui.poToolButtonPostFixedAverage, o.LockPreStdAvg, o.LockPostStdAvg);
    ui.poComboSpinBoxSegmentAverage->slSetSampleValue(o.SegmentStdAvg);
    ui.poComboSpinBoxPreAverage->slSetSampleValue(o.PreStdAvg);
    ui.poSpinBoxLoopAverage->setValue(o.NumSegmentsStdAvg);
    ui.poSpinBoxNumAverages->setValue(o.NumAveragesStdAvg);
    vRestoreDisplay(ui.poButtonSampleToTimeAverage, o.SampleTimeStateStdAvg);

    vRestoreLocks(ui.poToolButtonPreFixedBoxcar, ui.poToolButtonPostFixedBoxcar, o.LockPreStdBoxcar,
                  o.LockPostStdBoxcar);
    ui.poComboSpinBoxSegmentBoxcar->slSetSampleValue(o.SegmentStdBoxcar);
    ui.poComboSpinBoxPreBoxcar->slSetSampleValue(o.PreStdBoxcar);
    ui.poSpinBoxLoopBoxcar->setValue(o.NumSegmentsStdBoxcar);
    ui.poSpinBoxNumAveragesBoxcar->setValue(o.NumAveragesStdBoxcar);
    vRestoreDisplay(ui.poButtonSampleToTimeBoxcar, o.SampleTimeStateStdBoxcar);

    ui.poComboSpinBoxMemFIFO->slSetSampleValue(o.MemFIFOSingle);
    ui.poComboSpinBoxPreFIFO->slSetSampleValue(o.PreFIFOSingle);
    vRestoreDisplay(ui.poButtonSampleToTimeFIFO, o.SampleTimeStateFIFO);

    ui.poComboSpinBoxMemFIFOMonitor->slSetSampleValue(o.MemFIFOSingleMonitor);
    ui.poComboSpinBoxPreFIFOMonitor->slSetSampleValue(o.PreFIFOSingleMonitor);
    vRestoreDisplay(ui.poButtonSampleToTimeFIFOMonitor, o.SampleTimeStateFIFOMonitor);

    vRestoreLocks(ui.poToolButtonPreFixedMultiFIFO, ui.poToolButtonPostFixedMultiFIFO, o.LockPreFIFOMulti,
                  o.LockPostFIFOMulti);
    ui.poComboSpinBoxSegmentMultiFIFO->slSetSampleValue(o.SegmentFIFOMulti);
    ui.poComboSpinBoxPreMultiFIFO->slSetSampleValue(o.PreFIFOMulti);
    // Both operands are read after clamping, so segment and pretrigger have to be set first here
    // too.
    ui.poComboSpinBoxPostMultiFIFO->slSetSampleValue(ui.poComboSpinBoxSegmentMultiFIFO->llGetValue() -
                                                     ui.poComboSpinBoxPreMultiFIFO->llGetValue());
    // The box works in double, which holds whole numbers exactly up to 2^53; a larger count could
    // be rounded.
    ui.poSpinBoxLoopMultiFIFO->setValue(static_cast<double>(o.NumSegmentsFIFOMulti));
    ui.poSpinBoxDivABAFIFO->setValue(o.ABADividerFIFOMulti);
    vRestoreDisplay(ui.poButtonSampleToTimeMultiFIFO, o.SampleTimeStateFIFOMulti);

    ui.poSpinBoxLoopGateFIFO->setValue(o.NumGatesFIFOGate);
    ui.poComboSpinBoxPreGateFIFO->slSetSampleValue(o.PreFIFOGate);
    ui.poComboSpinBoxPostGateFIFO->slSetSampleValue(o.PostFIFOGate);
    vRestoreDisplay(ui.poButtonSampleToTimeGateFIFO, o.SampleTimeStateFIFOGate);

    vRestoreLocks(ui.poToolButtonPreFixedAverageFIFO, ui.poToolButtonPostFixedAverageFIFO, o.LockPreFIFOAvg,
                  o.LockPostFIFOAvg);
    ui.poComboSpinBoxSegmentAverageFIFO->slSetSampleValue(o.SegmentFIFOAvg);
    ui.poComboSpinBoxPreAverageFIFO->slSetSampleValue(o.PreFIFOAvg);
    ui.poSpinBoxLoopAverageFIFO->setValue(o.NumSegmentsFIFOAvg);
    ui.poSpinBoxNumAveragesAverageFIFO->setValue(o.NumAveragesFIFOAvg);
    vRestoreDisplay(ui.poButtonSampleToTimeAverageFIFO, o.SampleTimeStateFIFOAvg);

    vRestoreLocks(ui.poToolButtonPreFixedBoxcarFIFO, ui.poToolButtonPostFixedBoxcarFIFO, o.LockPreFIFOBoxcar,
                  o.LockPostFIFOBoxcar);
    ui.poComboSpinBoxSegmentBoxcarFIFO->slSetSampleValue(o.SegmentFIFOBoxcar);
    ui.poComboSpinBoxPreBoxcarFIFO->slSetSampleValue(o.PreFIFOBoxcar);
    ui.poSpinBoxLoopBoxcarFIFO->setValue(o.NumSegmentsFIFOBoxcar);
    ui.poSpinBoxNumAveragesBoxcarFIFO->setValue(o.NumAveragesFIFOBoxcar);
    vRestoreDisplay(ui.poButtonSampleToTimeBoxcarFIFO, o.SampleTimeStateFIFOBoxcar);

    // Where the trigger sits, from the restored values of the current mode.
    if (m_dwMode == 0x1)
        vSetRatio(m_dPreRatioSingle, ui.poComboSpinBoxPre->llGetValue(), ui.poComboSpinBoxMem->llGetValue());
    else if (m_dwMode == 0x2 || m_dwMode == 0x8)
        vSetRatio(m_dPreRatioSegment, ui.poComboSpinBoxPreMulti->llGetValue(),
                  ui.poComboSpinBoxSegmentMulti->llGetValue());
    else if (m_dwMode == 0x20 || m_dwMode == 0x80)
        vSetRatio(m_dPreRatioSegmentFIFO, ui.poComboSpinBoxPreMultiFIFO->llGetValue(),
                  ui.poComboSpinBoxSegmentMultiFIFO->llGetValue());

    // While a setup file is loaded, the cards were just given the memory of
    // the same file: the current mode's boxes show it, and the page does
    // not write its stored boxes back. They can be older than the memory (a
    // mode or memory set without the page), and the boxes' clamping (post
    // trigger = segment - pretrigger) would change what the file stored.
    if (m_bKeepMemory)
        vShowCurrentMemory();
    // Reconnected only after vShowCurrentMemory, so the boxes are complete, from the record or
    // from the memory, before a handler can run.
    vConnectValueSignals(true);
    // Runs in both cases, also when m_bKeepMemory is set, and needs the finished boxes and ratios.
    vApplyMode();
}

// Only stores the flag; the boxes change at the next vSetDialogState. That method does not clear
// it, so a caller that sets it before a load has to reset it afterwards.
void QVX_DlgModeSettings::vSetKeepMemory(bool bKeep)
{
    m_bKeepMemory = bKeep;
}

// Overwrites the current page's boxes with the memory settings and leaves the other pages as
// restored. Without a memory object, without a page for the mode, or with individual settings on,
// it returns early and the restored values stay.
void QVX_DlgModeSettings::vShowCurrentMemory()
{
    const QVX_SettingMem *poMem = poPageMem();
    const int lPage = lModePage(m_dwMode);
    if (!poMem || lPage < 0 || m_bIndividual)
        return;
    // Not every page has every box; a missing one is a null pointer, which fnShow skips.
    const PageBoxes o = oBoxesOf(lPage);
    auto fnShow = [](QVX_MemComboSpinBox *po, int64_t llValue) {
        if (!po)
            return;
        // Blocks this box until the lambda returns, so the method does not depend on the caller
        // having disconnected the handlers.
        const QSignalBlocker oBlock(po);
        po->slSetSampleValue(llValue);
    };
    // Page indexes 0 to 4 are the standard pages, 5 and up the FIFO pages.
    const bool bFifo = lPage >= 5;
    // The FIFO lengths start continuous whatever the memory holds.
    if (!bFifo)
        fnShow(o.poMem, poMem->llMemSize);
    fnShow(o.poSegment, poMem->llSegmentSize);
    // Page 0 shows the derived pretrigger, the other pages the stored one, widened to the 64 bits
    // fnShow takes.
    fnShow(o.poPre, lPage == 0 ? poMem->llDerivedPre : int64_t(poMem->dwPretrigger));
    // Shown as stored, not as segment minus pretrigger. With segment 4096, pretrigger 1024 and a
    // stored post trigger of 2048, the box shows 2048, where the calculation in vSetDialogState
    // would give 3072.
    fnShow(o.poPost, poMem->llPostTrigger);
    // The standard pages count the segments in the memory.
    if (auto *poLoop = qobject_cast<QDoubleSpinBox *>(o.poLoop); poLoop && o.poSegment && !bFifo &&
                                                                  poMem->llSegmentSize > 0) {
        const QSignalBlocker oBlock(poLoop);
        // Whole segments only: memory 10000 with segment 4096 gives 2. The check for a segment
        // size above 0 keeps this from dividing by zero; when it fails, the restored count stays.
        poLoop->setValue(static_cast<double>(poMem->llMemSize / poMem->llSegmentSize));
    }
}
