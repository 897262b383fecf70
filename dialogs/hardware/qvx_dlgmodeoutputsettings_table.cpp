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
#include "dialogs/hardware/qvx_modetable.h"
#include "widgets/qvx_memcombospinbox.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settingmem.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_unitvalue.h"
#include "ui_qvx_dlgmodeoutputsettings.h"

namespace {

// Adjustability bits of the common memory setting.
constexpr uint32_t kFlagMem = 0x1;
constexpr uint32_t kFlagSegment = 0x4;
constexpr uint32_t kFlagLoop = 0x8;

using QvxModeTable::kLoop;
using QvxModeTable::kMem;
using QvxModeTable::kNumSeg;
using QvxModeTable::kSegment;

}  // namespace

void QVX_DlgModeOutputSettings::vSetupTable()
{
    QTableWidget *poTable = m_poUi->poTableMode;
    vAddCardTypeLabel(poTable, QRect(10, 5, 100, 16), m_poSettings);
    QvxModeTable::vPrepare(poTable);
    m_poTableState = std::make_unique<TableWidgetModeState>();
    m_poDelegate = new DelegateTableWidgetModeOutput(m_poTableState.get(), poTable, m_poSettings, this);
    poTable->setItemDelegate(m_poDelegate);
    connect(poTable->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &QVX_DlgModeOutputSettings::slHorizontalHeaderSectionClicked);
    connect(m_poDelegate, &QAbstractItemDelegate::commitData, this, &QVX_DlgModeOutputSettings::slUpdateTableWidget);
    connect(m_poDelegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *poEditor) { slUpdateTableWidget(poEditor); });
    connect(m_poUi->poButtonSampleToTimeIndiv, &SplitButton::sigStateChanged, this,
            &QVX_DlgModeOutputSettings::slSetSampleToTimeIndiv);
}

void QVX_DlgModeOutputSettings::vBuildModeTable(const QList<int> &llKinds)
{
    m_llColumnKinds = llKinds;
    // An editor still open names a row of the old table: its commit is dropped.
    ++m_poTableState->dwBuild;
    QvxModeTable::vBuild(m_poUi->poTableMode, m_poSettings, llKinds, QvxModeTable::sHeaderOf, QHeaderView::Stretch, false,
                         [this](int lRow, int lKind) { return sCellText(lRow, lKind, false); });
}

QString QVX_DlgModeOutputSettings::sCellText(int lRow, int lKind, bool bTime) const
{
    return QvxModeTable::sCellText(m_poSettings, lRow, lKind, bTime,
                                   [](int64_t llValue) { return QString::number(llValue); });
}

void QVX_DlgModeOutputSettings::vUpdateTableRow(int lRow)
{
    QvxModeTable::vRefreshRow(m_poUi->poTableMode, lRow, [this](int r, int lKind) {
        return sCellText(r, lKind, m_lSampleToTimeIndiv != 0);
    });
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
    const int lRow = m_poTableState->lRow;
    QVX_SettingMem *poMem = QvxModeTable::poEditedMem(poWidget, DelegateTableWidgetModeOutput::kBuildProperty,
                                                      *m_poTableState, m_poUi->poTableMode->rowCount(), m_poSettings);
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
    // The page's columns are "Mem", "Segment", "Loop" and the segment count.
    if (llValue >= 0)
        QvxModeTable::vSetValueForAllDevices(m_poSettings, sName, llValue);
    slUpdate(false);
}
