// SPDX-License-Identifier: GPL-3.0-or-later
// The replay mode page's per-card view: one table row per card in use, one
// column per value the replay mode lets the cards adjust.
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include "dialogs/hardware/delegatetablewidgetmodeoutput.h"
#include "settings/qvx_device.h"
#include "dialogs/hardware/qvx_dlgmodeoutputsettings.h"
#include "widgets/qvx_memcombospinbox.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settingmem.h"
#include "settings/qvx_settings.h"
#include "calculation/qvx_unitvalue.h"
#include "ui_qvx_dlgmodeoutputsettings.h"

namespace {

// Adjustability bits of the common memory setting.
constexpr uint32_t kFlagMem = 0x1;
constexpr uint32_t kFlagSegment = 0x4;
constexpr uint32_t kFlagLoop = 0x8;

enum ColumnKind { kMem = 0, kLoop = 3, kSegment = 4, kNumSeg = 8 };

QString sHeaderOf(int lKind)
{
    switch (lKind) {
    case kMem: return QStringLiteral("Mem");
    case kLoop: return QStringLiteral("Loop");
    case kSegment: return QStringLiteral("Segment");
    case kNumSeg: return QStringLiteral("Number of Segments");
    default: return QString();
    }
}

}  // namespace

void QVX_DlgModeOutputSettings::vSetupTable()
{
    QTableWidget *poTable = m_poUi->poTableMode;
    m_poCardLabel = new QLabel(poTable);
    m_poCardLabel->setGeometry(10, 5, 100, 16);
    poTable->setSelectionMode(QAbstractItemView::NoSelection);
    poTable->horizontalHeader()->setSectionsClickable(true);
    poTable->verticalHeader()->setSectionsClickable(false);
    poTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_poTableState = std::make_unique<TableWidgetModeOutputState>();
    m_poDelegate = new DelegateTableWidgetModeOutput(m_poTableState.get(), poTable, m_poSettings, this);
    poTable->setItemDelegate(m_poDelegate);
    m_poTimer = new QTimer(this);
    m_poTimer->setSingleShot(true);
    connect(poTable->verticalHeader(), &QHeaderView::sectionClicked, this,
            &QVX_DlgModeOutputSettings::slVerticalHeaderSectionClicked);
    connect(poTable->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &QVX_DlgModeOutputSettings::slHorizontalHeaderSectionClicked);
    connect(m_poDelegate, &QAbstractItemDelegate::commitData, this, &QVX_DlgModeOutputSettings::slUpdateTableWidget);
    connect(m_poDelegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *poEditor) { slUpdateTableWidget(poEditor); });
    connect(m_poUi->poButtonSampleToTimeIndiv, &SplitButton::sigStateChanged, this,
            &QVX_DlgModeOutputSettings::slSetSampleToTimeIndiv);
    connect(m_poTimer, &QTimer::timeout, this, &QVX_DlgModeOutputSettings::slTimeout);
}

void QVX_DlgModeOutputSettings::vSetTableDimensions(const QList<int> &llRowHeights, const QStringList &lsColumns,
                                                    const QStringList &lsRows)
{
    QTableWidget *poTable = m_poUi->poTableMode;
    poTable->clear();
    poTable->setRowCount(llRowHeights.size());
    poTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int i = 0; i < llRowHeights.size(); ++i)
        poTable->setRowHeight(i, llRowHeights.at(i));
    poTable->setColumnCount(lsColumns.size());
    poTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int c = 0; c < poTable->columnCount(); ++c)
        poTable->setColumnWidth(c, 85);
    for (int r = 0; r < poTable->rowCount(); ++r) {
        for (int c = 0; c < poTable->columnCount(); ++c) {
            auto *poItem = new QTableWidgetItem;
            poItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            poTable->setItem(r, c, poItem);
        }
    }
    poTable->setHorizontalHeaderLabels(lsColumns);
    poTable->setVerticalHeaderLabels(lsRows);
}

void QVX_DlgModeOutputSettings::vBuildModeTable(const QList<int> &llKinds)
{
    m_llColumnKinds = llKinds;
    // An editor still open names a row of the old table: its commit is dropped.
    ++m_poTableState->dwBuild;
    QStringList lsColumns, lsRows;
    QList<int> llHeights;
    for (int lKind : llKinds)
        lsColumns << sHeaderOf(lKind);
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i) {
        const QVX_Device *poCard = m_poSettings->poGetDevice(i);
        lsRows << (poCard ? poCard->sGetDisplayName() : QString());
        llHeights << 20;
    }
    vSetTableDimensions(llHeights, lsColumns, lsRows);
    QTableWidget *poTable = m_poUi->poTableMode;
    for (int r = 0; r < poTable->rowCount(); ++r) {
        for (int c = 0; c < poTable->columnCount(); ++c) {
            QTableWidgetItem *poItem = poTable->item(r, c);
            poItem->setData(Qt::UserRole, llKinds.at(c));
            poItem->setText(sCellText(r, llKinds.at(c), false));
        }
    }
}

QString QVX_DlgModeOutputSettings::sCellText(int lRow, int lKind, bool bTime) const
{
    const QVX_SettingMem *poMem = m_poSettings->poGetMemSetting(static_cast<uint32_t>(lRow));
    if (!poMem)
        return QString();
    int64_t llValue = 0;
    switch (lKind) {
    case kMem: llValue = poMem->llMemSize; break;
    case kSegment: llValue = poMem->llSegmentSize; break;
    case kLoop: return QString::number(poMem->llLoops);
    case kNumSeg: return QString::number(poMem->llSegmentSize == 0 ? 0 : poMem->llMemSize / poMem->llSegmentSize);
    default: return QString();
    }
    if (!bTime)
        return QString::number(llValue);
    const QVX_SettingClk *poClk = m_poSettings->poGetClkSetting(static_cast<uint32_t>(lRow));
    const double dRate = poClk ? poClk->dGetSampleRate() : 0.0;
    // A card without a running clock has no time to show.
    const double dUs = dRate > 0.0 ? static_cast<double>(llValue) / dRate * 1000000.0 : 0.0;
    return QVX_UnitValue(QVX_UnitValue::UNIT_US, 3, dUs).sScaledText;
}

void QVX_DlgModeOutputSettings::vUpdateTableRow(int lRow)
{
    QTableWidget *poTable = m_poUi->poTableMode;
    if (lRow < 0 || lRow >= poTable->rowCount())
        return;
    for (int c = 0; c < poTable->columnCount(); ++c) {
        if (QTableWidgetItem *poItem = poTable->item(lRow, c))
            poItem->setText(sCellText(lRow, poItem->data(Qt::UserRole).toInt(), m_lSampleToTimeIndiv != 0));
    }
}

namespace {

uint32_t dwCommonFlags(const QVX_Settings *poSettings)
{
    const QVX_SettingMem *poCommon = poSettings->poGetSettingMem();
    return poCommon ? poCommon->dwMemFlags : 0;
}

}  // namespace

void QVX_DlgModeOutputSettings::vSetRepStdSingleIndiv()
{
    QList<int> llKinds;
    if (dwCommonFlags(m_poSettings) & kFlagMem)
        llKinds << kMem;
    vBuildModeTable(llKinds);
}

void QVX_DlgModeOutputSettings::vSetRepStdLoopIndiv()
{
    const uint32_t f = dwCommonFlags(m_poSettings);
    QList<int> llKinds;
    if (f & kFlagMem)
        llKinds << kMem;
    if (f & kFlagLoop)
        llKinds << kLoop;
    vBuildModeTable(llKinds);
}

void QVX_DlgModeOutputSettings::vSetRepStdMultiIndiv()
{
    const uint32_t f = dwCommonFlags(m_poSettings);
    QList<int> llKinds;
    if ((f & kFlagMem) && (f & kFlagSegment)) {
        llKinds << kSegment << kNumSeg;
    } else {
        if (f & kFlagMem)
            llKinds << kMem;
        if (f & kFlagSegment)
            llKinds << kSegment;
    }
    if (f & kFlagLoop)
        llKinds << kLoop;
    vBuildModeTable(llKinds);
}

void QVX_DlgModeOutputSettings::vSetRepFifoIndiv()
{
    const uint32_t f = dwCommonFlags(m_poSettings);
    QList<int> llKinds;
    if (f & kFlagSegment)
        llKinds << kSegment;
    if (f & kFlagLoop)
        llKinds << kLoop;
    vBuildModeTable(llKinds);
}

void QVX_DlgModeOutputSettings::vSetRepFifoGateIndiv()
{
    QList<int> llKinds;
    if (dwCommonFlags(m_poSettings) & kFlagLoop)
        llKinds << kLoop;
    vBuildModeTable(llKinds);
}

void QVX_DlgModeOutputSettings::slSetSampleToTimeIndiv(int lState)
{
    m_lSampleToTimeIndiv = lState;
    m_poTableState->lDisplayMode = lState;
    for (int r = 0; r < m_poUi->poTableMode->rowCount(); ++r)
        vUpdateTableRow(r);
}

void QVX_DlgModeOutputSettings::slUpdateTableWidget(QWidget *poWidget)
{
    if (!poWidget)
        return;
    const int lRow = m_poTableState->lRow;
    // An editor from before the last build, or a row gone since: nothing to apply.
    if (poWidget->property(DelegateTableWidgetModeOutput::kBuildProperty).toUInt() != m_poTableState->dwBuild ||
        lRow < 0 || lRow >= m_poUi->poTableMode->rowCount())
        return;
    QVX_SettingMem *poMem = m_poSettings->poGetMemSetting(static_cast<uint32_t>(lRow));
    if (!poMem)
        return;
    int64_t llValue = 0;
    if (auto *poBox = qobject_cast<QVX_MemComboSpinBox *>(poWidget)) {
        llValue = poBox->llGetValue();
        vWriteToMemObject(llValue, poMem, poBox->lType);
    } else if (auto *poSpin = qobject_cast<QSpinBox *>(poWidget)) {
        llValue = poSpin->value();
        const QString sName = poSpin->accessibleName();
        if (sName == QLatin1String("Loop"))
            vWriteToMemObject(llValue, poMem, 4);
        else if (sName == QLatin1String("Number of Segments"))
            vWriteToMemObject(llValue, poMem, 8);
        else
            return;
    } else {
        return;
    }
    vUpdateTableRow(lRow);
    m_poTableState->oLastValues.insert(poWidget->accessibleName(), llValue);
    Q_EMIT sigMemSettingsChanged();
}

void QVX_DlgModeOutputSettings::slHorizontalHeaderSectionClicked(int lIndex)
{
    const QTableWidgetItem *poHeader = m_poUi->poTableMode->horizontalHeaderItem(lIndex);
    if (!poHeader)
        return;
    const QString sName = poHeader->text();
    if (!m_poTableState->oLastValues.contains(sName))
        m_poTableState->oLastValues.insert(sName, 0);
    const int64_t llValue = m_poTableState->oLastValues.value(sName);
    if (llValue >= 0) {
        for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i) {
            QVX_SettingMem *poMem = m_poSettings->poGetMemSetting(i);
            if (!poMem)
                continue;
            if (sName == QLatin1String("Mem"))
                poMem->vSetMemSize(llValue);
            else if (sName == QLatin1String("Segment"))
                poMem->vSetSegmentSize(llValue);
            else if (sName == QLatin1String("Loop"))
                poMem->vSetLoops(llValue);
        }
    }
    slUpdate(false);
}

void QVX_DlgModeOutputSettings::slVerticalHeaderSectionClicked(int lIndex)
{
    const QVX_Device *poCard = m_poSettings->poGetDevice(static_cast<uint32_t>(std::max(0, lIndex)));
    if (lIndex < 0 || !poCard)
        return;
    m_poCardLabel->setText(poCard->m_sTypeName);
    m_poTimer->start(2000);
}

void QVX_DlgModeOutputSettings::slTimeout()
{
    m_poCardLabel->clear();
}
