// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/hardware/delegatetablewidgetmodeoutput.h"

#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

#include "widgets/qvx_memcombospinbox.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settingmem.h"
#include "settings/qvx_settings.h"

namespace {

// Builds the editor for one cell of the replay table from the memory setting of the card in that
// row. createEditor rejects a row outside the table or without a memory setting, notes the cell in
// the shared m_poState, and then branches on the column kind to a sample entry or a QSpinBox. A
// kind without a branch leaves the editor null.
int lSpinMax(int64_t ll)
{
    // Negative counts become 0 and large ones stop at the int limit.
    return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(INT32_MAX, ll)));
}

}  // namespace

QWidget *DelegateTableWidgetModeOutput::createEditor(QWidget *poParent, const QStyleOptionViewItem &,
                                                     const QModelIndex &oIndex) const
{
    const int lRow = oIndex.row();
    if (lRow < 0 || lRow >= m_poTable->rowCount())
        return nullptr;
    QVX_SettingMem *poMem = m_poSettings->poGetMemSetting(static_cast<uint32_t>(lRow));
    const QVX_SettingClk *poClk = m_poSettings->poGetClkSetting(static_cast<uint32_t>(lRow));
    if (!poMem)
        return nullptr;
    m_poState->lRow = lRow;
    m_poState->lColumn = oIndex.column();
    const int lKind = oIndex.data(Qt::UserRole).toInt();

    QWidget *poEditor = nullptr;
    if (lKind == 0 || lKind == 4) {
        const bool bMem = lKind == 0;
        const int64_t llMin = bMem ? poMem->dwMinMem : poMem->dwMinSegment;
        const int64_t llMax = bMem ? poMem->llMaxMem : poMem->llMaxSegment;
        const uint32_t dwStep = bMem ? poMem->dwMemStepsize : poMem->dwSegmentStepsize;
        // The sample entry gets the address of qwSetSampleRate, or null when the row has no clock
        // setting.
        poEditor = poMemEditor(poParent, bMem ? 0 : 1, bMem ? QStringLiteral("Mem") : QStringLiteral("Segment"),
                               llMin, llMax, dwStep, bMem ? poMem->llMemSize : poMem->llSegmentSize,
                               poClk ? &poClk->qwSetSampleRate : nullptr);
    } else if (lKind == 3) {
        auto *poSpin = new QSpinBox(poParent);
        const int lMin = lSpinMax(poMem->dwMinLoop);
        // With a lower limit of 1 and a llMaxLoops of 0 the range is 1 to 1.
        poSpin->setRange(lMin, std::max(lMin, lSpinMax(poMem->llMaxLoops)));
        poSpin->setSingleStep(1);
        poSpin->setSpecialValueText(QStringLiteral("Contin."));
        poSpin->setAccessibleName(QStringLiteral("Loop"));
        poEditor = poSpin;
    } else if (lKind == 8) {
        auto *poSpin = new QSpinBox(poParent);
        // The most segments of the smallest size the memory holds (at least one).
        const int64_t llMinSeg = std::max<int64_t>(1, poMem->dwMinSegment);
        // 1048576 samples of memory and a smallest segment of 32 allow 32768; memory below one
        // segment still allows 1.
        poSpin->setRange(1, std::max(1, lSpinMax(poMem->llMaxMem / llMinSeg)));
        poSpin->setSingleStep(1);
        poSpin->setAccessibleName(QStringLiteral("Number of Segments"));
        connect(poSpin, &QAbstractSpinBox::editingFinished, this, &DelegateTableWidgetModeOutput::emitCloseEditor);
        poEditor = poSpin;
    }
    return poStamped(poEditor);
}
