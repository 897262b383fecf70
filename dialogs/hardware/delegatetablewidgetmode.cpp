// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/hardware/delegatetablewidgetmode.h"

#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <cstdint>

#include "settings/qvx_device.h"
#include "widgets/qvx_memcombospinbox.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settingmem.h"
#include "settings/qvx_settings.h"

namespace {

// Chooses and sets up the editor for one cell of the per-card mode table, taking limits and step
// from the memory setting of the card in the same row. createEditor first rejects unusable rows,
// then notes row and column in the shared m_poState, reads the column kind and builds either a
// sample entry through poMemEditor or a QSpinBox. The two helpers guard the segment division and
// keep 64-bit counts within what a spin box can hold.
int64_t llQuotient(int64_t llA, int64_t llB)
{
    // A segment size of 0 gives 0 instead of a division by zero; 8192 over 1024 gives 8.
    return llB == 0 ? 0 : llA / llB;
}

int lSpinBound(int64_t ll)
{
    // Cut to the int range of QSpinBox before the cast, so 3000000000 becomes 2147483647 and not a
    // negative number.
    return static_cast<int>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, ll)));
}

}  // namespace

QWidget *DelegateTableWidgetMode::createEditor(QWidget *poParent, const QStyleOptionViewItem &,
                                               const QModelIndex &oIndex) const
{
    const int lRow = oIndex.row();
    // The lookups run before the row check below, so a row of -1 is raised to 0 here rather than
    // cast to 4294967295.
    const QVX_Device *poCard = m_poSettings->poGetDevice(static_cast<uint32_t>(std::max(0, lRow)));
    QVX_SettingMem *poMem = m_poSettings->poGetMemSetting(static_cast<uint32_t>(std::max(0, lRow)));
    const QVX_SettingClk *poClk = m_poSettings->poGetClkSetting(static_cast<uint32_t>(std::max(0, lRow)));
    if (lRow < 0 || lRow >= m_poTable->rowCount() || !poMem || (poCard && poCard->bIsType9010()))
        return nullptr;
    // Written only once the row has passed, so a refused cell leaves the noted position as it was.
    m_poState->lRow = lRow;
    m_poState->lColumn = oIndex.column();
    const int lKind = oIndex.data(Qt::UserRole).toInt();

    QWidget *poEditor = nullptr;
    if (lKind == 0 || lKind == 1 || lKind == 2 || lKind == 4 || lKind == 7) {
        int64_t llMin = 0, llMax = 0, llValue = 0;
        uint32_t dwStep = 1;
        int lType = 0;
        QString sName;
        switch (lKind) {
        case 0:
            llMin = poMem->dwMinMem, llMax = poMem->llMaxMem, dwStep = poMem->dwMemStepsize;
            llValue = poMem->llMemSize, lType = 0, sName = QStringLiteral("Mem");
            break;
        case 1:
            llMin = poMem->dwMinSegPre, llMax = poMem->llMaxPretrigger, dwStep = poMem->dwSegPreStepsize;
            llValue = poMem->dwPretrigger, lType = 2, sName = QStringLiteral("Pre");
            break;
        case 2:
            llMin = poMem->dwMinPost, llMax = poMem->llMaxPost, dwStep = poMem->dwPostStepsize;
            llValue = poMem->llPostTrigger, lType = 3, sName = QStringLiteral("Post");
            break;
        case 4:
            llMin = poMem->dwMinSegment, llMax = poMem->llMaxSegment, dwStep = poMem->dwSegmentStepsize;
            llValue = poMem->llSegmentSize, lType = 1, sName = QStringLiteral("Segment");
            break;
        // Only kind 7 gets here; it shares type and name with kind 1 but reads the derived
        // pretrigger fields.
        default:
            llMin = poMem->dwMinDerivedPre, llMax = poMem->llMaxDerivedPre, dwStep = poMem->dwDerivedPreStepsize;
            llValue = poMem->llDerivedPre, lType = 2, sName = QStringLiteral("Pre");
            break;
        }
        poEditor = poMemEditor(poParent, lType, sName, llMin, llMax, dwStep, llValue,
                               poClk ? &poClk->qwSampleRate : nullptr);
    } else if (lKind == 3 || lKind == 8 || lKind == 9) {
        auto *poSpin = new QSpinBox(poParent);
        if (lKind == 3) {
            poSpin->setRange(0, INT32_MAX);
            poSpin->setSingleStep(1);
            poSpin->setSpecialValueText(QStringLiteral("Contin."));
            poSpin->setAccessibleName(QStringLiteral("Loop"));
        } else if (lKind == 8) {
            // At least one segment, even when the card's maximum holds none.
            poSpin->setRange(1, std::max(1, lSpinBound(llQuotient(poMem->llMaxMem, poMem->llSegmentSize))));
            // Set after the range, since a spin box clamps to the range in force; a quotient of 0
            // becomes 1.
            poSpin->setValue(lSpinBound(llQuotient(poMem->llMemSize, poMem->llSegmentSize)));
            poSpin->setAccessibleName(QStringLiteral("Number of Segments"));
        } else {
            // An upper limit below the lower one is raised to it: 2 and 0 give 2 to 2.
            poSpin->setRange(lSpinBound(poMem->dwMinAverage),
                             std::max(lSpinBound(poMem->dwMinAverage), lSpinBound(poMem->llMaxAverage)));
            poSpin->setSingleStep(std::max<int>(1, lSpinBound(poMem->dwAverageStepsize)));
            poSpin->setAccessibleName(QStringLiteral("Averages"));
        }
        poEditor = poSpin;
    }
    return poStamped(poEditor);
}
