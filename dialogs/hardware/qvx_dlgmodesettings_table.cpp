// SPDX-License-Identifier: GPL-3.0-or-later
// The acquisition mode page's per-card view: one table row per card in use,
// one column per value the mode lets the cards adjust.
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>

#include "dialogs/hardware/delegatetablewidgetmode.h"
#include "settings/qvx_device.h"
#include "dialogs/hardware/qvx_dlgmodesettings.h"
#include "dialogs/hardware/qvx_modetable.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settingmem.h"
#include "settings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_unitvalue.h"
#include "ui_qvx_dlgmodesettings.h"

namespace {

// Adjustability bits of the common memory setting.
constexpr uint32_t kFlagMem = 0x1;
// In mode 0x1 this bit brings two columns, kPre1 ahead of kPost; in the other modes that test it,
// it brings kPost alone.
constexpr uint32_t kFlagPost = 0x2;
// The bit always opens a size column, and in the modes that also list kNumSeg it opens that count
// as well, so the two appear and vanish together.
constexpr uint32_t kFlagSegment = 0x4;
constexpr uint32_t kFlagLoop = 0x8;
constexpr uint32_t kFlagPre = 0x10;
constexpr uint32_t kFlagAverages = 0x20;

using QvxModeTable::kAverages;
using QvxModeTable::kLoop;
using QvxModeTable::kMem;
using QvxModeTable::kNumSeg;
using QvxModeTable::kPost;
using QvxModeTable::kPre;
using QvxModeTable::kPre1;
using QvxModeTable::kSegment;

}  // namespace

// Wires the table once; vBuildModeTable refills it later. It has to run before any build or slot
// here, because they dereference m_poTableState, and a second run would connect the slots twice.
void QVX_DlgModeSettings::vSetupTable()
{
    QTableWidget *poTable = m_poUi->poTableMode;
    QvxModeTable::vPrepare(poTable);
    vAddCardTypeLabel(poTable, QRect(10, 5, 109, 20), m_poSettings);
    m_poTableState = std::make_unique<TableWidgetModeState>();
    // The delegate keeps working on the state object through a raw pointer while the page owns it,
    // so the state is made first and must not be replaced while the delegate is in use. Row, build
    // number and display mode travel between page and delegate through it.
    m_poDelegate = new DelegateTableWidgetMode(m_poTableState.get(), poTable, m_poSettings, this);
    // setItemDelegate takes no ownership; the page, as the delegate's parent, deletes it.
    poTable->setItemDelegate(m_poDelegate);
    connect(poTable->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &QVX_DlgModeSettings::slHorizontalHeaderSectionClicked);
    connect(m_poDelegate, &QAbstractItemDelegate::commitData, this, &QVX_DlgModeSettings::slUpdateTableWidget);
    // The lambda drops the hint that closeEditor carries. An edit that is committed and then
    // closed reaches slUpdateTableWidget twice, so that slot has to give the same result when
    // repeated.
    connect(m_poDelegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *poEditor) { slUpdateTableWidget(poEditor); });
    connect(m_poUi->poButtonIndivSettings, &QAbstractButton::toggled, this, &QVX_DlgModeSettings::slIndivSettings);
    connect(m_poUi->poButtonSampleToTimeIndiv, &SplitButton::sigStateChanged, this,
            &QVX_DlgModeSettings::slSetSampleToTimeIndiv);
}

// Rebuilds rows, columns and cells for the given kinds. The kinds are kept because two of them
// share the heading "Pre", and a header click can tell them apart only through m_llColumnKinds.
void QVX_DlgModeSettings::vBuildModeTable(const QList<int> &llKinds)
{
    m_llColumnKinds = llKinds;
    // An editor still open names a row of the old table: its commit is dropped.
    ++m_poTableState->dwBuild;
    QTableWidget *poTable = m_poUi->poTableMode;
    QvxModeTable::vBuild(poTable, m_poSettings, llKinds, QvxModeTable::sHeaderOf, QHeaderView::Interactive, true,
                         [this](int lRow, int lKind) { return sCellText(lRow, lKind, false); });
    // A type 9010 card's values are not edited in the table.
    for (int r = 0; r < poTable->rowCount(); ++r) {
        // The row number is the card's index in the settings, since the build makes one row per
        // index, even for an index that has no card.
        const QVX_Device *poCard = m_poSettings->poGetDevice(static_cast<uint32_t>(r));
        if (!poCard || !poCard->bIsType9010())
            continue;
        for (int c = 0; c < poTable->columnCount(); ++c) {
            QTableWidgetItem *poItem = poTable->item(r, c);
            // Only the editable bit is taken away, so the cell still looks enabled. vBuild has put
            // an item in each cell, which is why the pointer is used without a test.
            poItem->setFlags(poItem->flags() & ~Qt::ItemIsEditable);
        }
    }
}

// Supplies the page's own wording for sample counts; the shared function picks the value and
// handles time. A multiple of 1024, zero included, goes through the scaled unit text, while 1000
// is shown exactly as "1000 S" so that no digits are lost to rounding.
QString QVX_DlgModeSettings::sCellText(int lRow, int lKind, bool bTime) const
{
    return QvxModeTable::sCellText(m_poSettings, lRow, lKind, bTime, [](int64_t llValue) {
        if (llValue % 1024 == 0)
            return QVX_UnitValue(QVX_UnitValue::UNIT_SAMPLES, 3, static_cast<double>(llValue)).sScaledText;
        return QString::number(llValue) + QStringLiteral(" S");
    });
}

// Rewrites the texts of one row in place. The kind of each cell is read back from the cell itself,
// and the current sample/time choice decides the form.
void QVX_DlgModeSettings::vUpdateTableRow(int lRow)
{
    QvxModeTable::vRefreshRow(m_poUi->poTableMode, lRow, [this](int r, int lKind) {
        return sCellText(r, lKind, m_lSampleToTimeIndiv != 0);
    });
}

// Chooses the columns from the mode and from what the common memory setting lets the user adjust,
// then builds the table. With flags 0x3, mode 0x1 gives the three columns Mem, Pre and Post; with
// flags 0x1 it gives Mem alone.
void QVX_DlgModeSettings::vSetupIndiv()
{
    // Without a common setting the flags are 0, so no column is added and the table has rows only.
    const QVX_SettingMem *poCommon = m_poSettings->poGetSettingMem();
    const uint32_t f = poCommon ? poCommon->dwMemFlags : 0;
    Ui::DlgModeSettings &ui = *m_poUi;
    QList<int> llKinds;
    // The order of the fnAdd calls is the order of the columns from left to right.
    auto fnAdd = [&llKinds, f](uint32_t dwBit, std::initializer_list<int> llAdd) {
        if (f & dwBit)
            llKinds.append(QList<int>(llAdd));
    };
    bool bAbaShown = false, bAbaKept = false;
    // The whole mode value is compared, not single bits, so a value that combines two modes falls
    // to the default and gets no columns.
    switch (m_dwMode) {
    case 0x1: fnAdd(kFlagMem, {kMem}); fnAdd(kFlagPost, {kPre1, kPost}); break;
    // Same columns as mode 0x2; the difference is that the ABA divider controls are shown.
    case 0x8: bAbaShown = true; [[fallthrough]];
    case 0x2: fnAdd(kFlagSegment, {kSegment, kNumSeg}); fnAdd(kFlagPost, {kPost}); break;
    case 0x4: fnAdd(kFlagMem, {kMem}); fnAdd(kFlagPre, {kPre}); fnAdd(kFlagPost, {kPost}); break;
    case 0x20000:
    case 0x80000:
    case 0x800000:
        bAbaKept = true;
        fnAdd(kFlagSegment, {kSegment, kNumSeg});
        fnAdd(kFlagPost, {kPost});
        fnAdd(kFlagAverages, {kAverages});
        break;
    case 0x10: fnAdd(kFlagSegment, {kMem}); fnAdd(kFlagPre, {kPre}); break;
    // Same columns as mode 0x20, again with the ABA divider controls.
    case 0x80: bAbaShown = true; [[fallthrough]];
    case 0x20: fnAdd(kFlagSegment, {kSegment}); fnAdd(kFlagPost, {kPost}); fnAdd(kFlagLoop, {kLoop}); break;
    case 0x40: fnAdd(kFlagPre, {kPre}); fnAdd(kFlagPost, {kPost}); fnAdd(kFlagLoop, {kLoop}); break;
    case 0x200000:
    case 0x400000:
    case 0x1000000:
        bAbaKept = true;
        fnAdd(kFlagSegment, {kSegment});
        fnAdd(kFlagPost, {kPost});
        fnAdd(kFlagLoop, {kLoop});
        fnAdd(kFlagAverages, {kAverages});
        break;
    default: break;
    }
    // The modes that set bAbaKept leave label and spin box as they were; for the others, the
    // default included, visibility is set both ways so that nothing lingers from the previous
    // mode.
    if (!bAbaKept) {
        ui.poLabelDivABAIndiv->setVisible(bAbaShown);
        ui.poSpinBoxDivABAIndiv->setVisible(bAbaShown);
    }
    vBuildModeTable(llKinds);
}

// Switches between the common value pages and the per-card table. m_bIndividual is stored first
// and vApplyMode runs last, when the new choice and the widgets' visibility are both in place.
void QVX_DlgModeSettings::slIndivSettings(bool bState)
{
    Ui::DlgModeSettings &ui = *m_poUi;
    m_bIndividual = bState;
    // No half-arranged page is drawn.
    setUpdatesEnabled(false);
    ui.poStackedWidgetMemsetup->setVisible(!bState);
    if (bState)
        ui.poButtonSampleToTime->hide();
    ui.poButtonSampleToTimeIndiv->setVisible(bState);
    ui.poDummy->setVisible(bState);
    ui.poTableMode->setVisible(bState);
    if (!bState) {
        ui.poLabelDivABAIndiv->hide();
        ui.poSpinBoxDivABAIndiv->hide();
    }
    setUpdatesEnabled(true);
    vApplyMode();
}

// Changes the form of the values, not the values. The choice goes to the page for the cell texts
// and to the shared state for the delegate, and the two must stay equal. Only texts are rewritten,
// so the rows, columns and build number stay valid.
void QVX_DlgModeSettings::slSetSampleToTimeIndiv(int lState)
{
    m_lSampleToTimeIndiv = lState;
    m_poTableState->lDisplayMode = lState;
    for (int r = 0; r < m_poUi->poTableMode->rowCount(); ++r)
        vUpdateTableRow(r);
}

// Carries an edited value from the editor to the card's memory setting, then to the table. A null
// setting, or an editor of neither known class, ends the slot before anything is written or
// signalled.
void QVX_DlgModeSettings::slUpdateTableWidget(QWidget *poWidget)
{
    const int lRow = m_poTableState->lRow;
    QVX_SettingMem *poMem = QvxModeTable::poEditedMem(poWidget, DelegateTableWidgetMode::kBuildProperty,
                                                      *m_poTableState, m_poUi->poTableMode->rowCount(), m_poSettings);
    if (!poMem)
        return;
    int64_t llValue = 0;
    if (auto *poBox = qobject_cast<QVX_MemComboSpinBox *>(poWidget)) {
        llValue = poBox->llGetValue();
        vApplyMemRules(poMem, llValue, poBox->lType);
    } else if (auto *poSpin = qobject_cast<QSpinBox *>(poWidget)) {
        llValue = poSpin->value();
        vApplyMemRules(poMem, llValue, poSpin->accessibleName() == QLatin1String("Averages") ? 7 : 4);
    } else {
        return;
    }
    // The whole row is redrawn, as one value can affect others shown beside it: the segment count,
    // for example, is computed from memory size and segment size. This comes before the signal, so
    // listeners find the table up to date.
    vUpdateTableRow(lRow);
    Q_EMIT sigMemSettingsChanged();
    // The name of the editor is the key, and a header click looks the value up by column heading,
    // so the two texts have to match for the copy to find it. The latest edit wins, whichever card
    // it was made on.
    m_poTableState->oLastValues.insert(poWidget->accessibleName(), llValue);
}

// Copies the value last entered in a column to the cards. Clicks on a section without a header
// item, and negative values, copy nothing, yet the page is still refreshed at the end.
void QVX_DlgModeSettings::slHorizontalHeaderSectionClicked(int lIndex)
{
    const QTableWidgetItem *poHeader = m_poUi->poTableMode->horizontalHeaderItem(lIndex);
    if (poHeader) {
        const QString sName = poHeader->text();
        const int64_t llValue = m_poTableState->oLastValues.value(sName, 0);
        if (llValue >= 0) {
            // The Single pretrigger column shows the Single pretrigger: its
            // copy places that value, through the rules, on every card.
            if (lIndex < m_llColumnKinds.size() && m_llColumnKinds.at(lIndex) == kPre1) {
                // The copy by name cannot serve here: "Pre" would reach vSetPretrigger, which is
                // the value of kPre, not of kPre1.
                for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i)
                    vApplyMemRules(m_poSettings->poGetMemSetting(i), llValue, 2);
            } else {
                QvxModeTable::vSetValueForAllDevices(m_poSettings, sName, llValue);
            }
        }
    }
    slUpdate(false);
}
