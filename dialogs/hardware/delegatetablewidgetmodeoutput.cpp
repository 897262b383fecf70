// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/hardware/delegatetablewidgetmodeoutput.h"

#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

#include "widgets/qvx_memcombospinbox.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settingmem.h"
#include "settings/qvx_settings.h"

const char *const DelegateTableWidgetModeOutput::kBuildProperty = "qvxTableBuild";

DelegateTableWidgetModeOutput::DelegateTableWidgetModeOutput(TableWidgetModeOutputState *poState,
                                                             QTableWidget *poTable, QVX_Settings *poSettings,
                                                             QObject *poParent)
    : QVX_CellEditorDelegate(poParent), m_poState(poState), m_poTable(poTable), m_poSettings(poSettings)
{
}

namespace {

int lSpinMax(int64_t ll)
{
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
        auto *poBox = new QVX_MemComboSpinBox(poParent, bMem ? 0 : 1);
        if (bMem)
            poBox->setMemRange(poMem->dwMinMem, poMem->llMaxMem, poMem->dwMemStepsize);
        else
            poBox->setMemRange(poMem->dwMinSegment, poMem->llMaxSegment, poMem->dwSegmentStepsize);
        if (poClk)
            poBox->slSetClockValue(static_cast<double>(poClk->qwSetSampleRate));
        poBox->lType = bMem ? 0 : 1;
        poBox->setAccessibleName(bMem ? QStringLiteral("Mem") : QStringLiteral("Segment"));
        poBox->slSetSampleValue(bMem ? poMem->llMemSize : poMem->llSegmentSize);
        poBox->show();
        poBox->slModusChanged(m_poState->lDisplayMode);
        connect(poBox, &QVX_MemComboSpinBox::sigComboElementSelected, this,
                &DelegateTableWidgetModeOutput::emitCloseEditor);
        for (auto pmSignal : {&QVX_MemComboSpinBox::sigMemsizeIncreased, &QVX_MemComboSpinBox::sigMemsizeDecreased,
                              &QVX_MemComboSpinBox::sigMemsizeChanged})
            connect(poBox, pmSignal, this, &DelegateTableWidgetModeOutput::emitCommitData);
        poEditor = poBox;
    } else if (lKind == 3) {
        auto *poSpin = new QSpinBox(poParent);
        const int lMin = lSpinMax(poMem->dwMinLoop);
        poSpin->setRange(lMin, std::max(lMin, lSpinMax(poMem->llMaxLoops)));
        poSpin->setSingleStep(1);
        poSpin->setSpecialValueText(QStringLiteral("Contin."));
        poSpin->setAccessibleName(QStringLiteral("Loop"));
        poEditor = poSpin;
    } else if (lKind == 8) {
        auto *poSpin = new QSpinBox(poParent);
        // The most segments of the smallest size the memory holds (at least one).
        const int64_t llMinSeg = std::max<int64_t>(1, poMem->dwMinSegment);
        poSpin->setRange(1, std::max(1, lSpinMax(poMem->llMaxMem / llMinSeg)));
        poSpin->setSingleStep(1);
        poSpin->setAccessibleName(QStringLiteral("Number of Segments"));
        connect(poSpin, &QAbstractSpinBox::editingFinished, this, &DelegateTableWidgetModeOutput::emitCloseEditor);
        poEditor = poSpin;
    }
    if (poEditor)
        poEditor->setProperty(kBuildProperty, m_poState->dwBuild);
    return poEditor;
}

void DelegateTableWidgetModeOutput::setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const
{
    if (auto *poSpin = qobject_cast<QSpinBox *>(poEditor)) {
        bool bOk = false;
        const int lValue = oIndex.data(Qt::DisplayRole).toString().toInt(&bOk, 10);
        if (bOk)
            poSpin->setValue(lValue);
    }
}

void DelegateTableWidgetModeOutput::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const
{
    // The page rewrites the row from the card's setting.
}
