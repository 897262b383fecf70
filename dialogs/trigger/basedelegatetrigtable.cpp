// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/trigger/basedelegatetrigtable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <functional>

#include "settings/channelunitscaling.h"
#include "widgets/comboselectbuttonbox.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_devdichannel.h"
#include "settings/qvx_device.h"
#include "dialogs/trigger/qvx_dlgselectchtrigger.h"
#include "dialogs/trigger/qvx_dlgselectexttrigger.h"
#include "widgets/qvx_pwspinbox.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settingtrigger.h"
#include "widgets/splitbutton.h"
#include "dialogs/trigger/tableitem.h"
#include "dialogs/trigger/trigeditcontext.h"

namespace {

// Pattern mode bits of a digital line's trigger mode word.
constexpr uint32_t LINE_SHORT_PATTERN = 0x2000000;
// slSelectPatternTrigMode() clears both pattern bits before it sets one of them or neither, so the
// long and the short bit are not left set together.
constexpr uint32_t LINE_LONG_PATTERN = 0x4000000;
// slSelectEdge() writes 1 for rising, 2 for falling, 4 for both and 0 for none. Both edges is a
// bit of its own, not 1 and 2 combined, so the three bits are replaced as a unit.
constexpr uint32_t LINE_EDGE_BITS = 0x7;

uint32_t dwLineCount(const QVX_Device *poDevice)
{
    uint32_t dwLines = 0;
    while (poDevice && poDevice->poGetDIChannel(dwLines))
        ++dwLines;
    return dwLines;
}

// The pulse-width editor of a card's setting (or of a channel with its own width).
QVX_PWSpinBox *poMakePwEditor(QWidget *poParent, const TableItem &oCell, int lDisplayMode, uint32_t dwMin,
                              uint64_t qwMax, uint64_t qwValue)
{
    auto *poEditor = new QVX_PWSpinBox(poParent);
    // Without a clock setting the editor keeps the cycle period it was constructed with.
    if (oCell.poClkSetting)
        poEditor->dCyclePeriodUs = oCell.poClkSetting->dGetSamplePeriod();
    poEditor->slModusChanged(lDisplayMode);
    // The limits go in ahead of the value, so the editor already has them when the width arrives.
    poEditor->dwMin = dwMin;
    poEditor->qwMax = qwMax;
    poEditor->vSetPulsewidth(qwValue);
    return poEditor;
}

// If the limits are crossed, the lower one wins because the upper is raised to it. With limits 4
// and 1000 a value of 50 stays 50; with limits 4 and 0 it becomes min(50, 4) = 4.
uint64_t qwClampPw(uint64_t qwValue, uint64_t qwMin, uint64_t qwMax)
{
    return std::min(std::max(qwValue, qwMin), std::max(qwMin, qwMax));
}

// The value of a pulse-width editor written, inside the setting's limits, as
// the card's common pulse width; false (nothing written) for another editor
// or without a setting.
bool bWriteCommonPw(QWidget *poEditor, QVX_SettingTrigger *poTrig, uint64_t &rqwValue)
{
    auto *poPw = qobject_cast<QVX_PWSpinBox *>(poEditor);
    // setModelData() passes in whatever editor the table has open, and this cast picks out the
    // pulse-width one. On false rqwValue keeps the caller's value.
    if (!poPw || !poTrig)
        return false;
    // The caller gets the clamped width back, so the cell shows what the setting holds and not
    // what was typed.
    rqwValue = qwClampPw(poPw->qwGetValue(), poTrig->dwPulseWidthMin, poTrig->qwPulseWidthMax);
    poTrig->qwPulseWidth = rqwValue;
    return true;
}

// Hexadecimal digits of a mask editor: the groups' dots and blanks removed, and
// never more digits than the card has lines for (at most 16).
QString sMaskDigits(const QObject *poSender, uint32_t dwLines)
{
    const auto *poEdit = qobject_cast<const QLineEdit *>(poSender);
    if (!poEdit)
        return QString();
    QString sDigits = poEdit->text();
    sDigits.remove(QLatin1Char('.'));
    sDigits.remove(QLatin1Char(' '));
    // One hex digit covers four lines, rounded up: 16 lines give (16 + 3) / 4 = 4 digits, 30 lines
    // give 33 / 4 = 8. With no lines, or with 64 and more, the limit stays at 16 digits, the width
    // of a 64-bit mask.
    int lMaxDigits = 16;
    if (dwLines > 0 && dwLines < 64)
        lMaxDigits = static_cast<int>((dwLines + 3) / 4);
    if (sDigits.size() > lMaxDigits)
        sDigits = sDigits.right(lMaxDigits);
    return sDigits;
}

// Empty text, a character that is no hex digit, or a number above 32 bits gives 0, so clearing a
// mask editor clears the mask.
uint32_t dwHex(const QString &sText)
{
    bool bOk = false;
    const uint32_t dwValue = sText.toUInt(&bOk, 16);
    return bOk ? dwValue : 0;
}

// The digits of the sending mask editor (poSender) for the edit cell's card,
// given to fnApply with its trigger setting; nothing without a setting.
void vApplyMaskDigits(const TableItem &oCell, const QObject *poSender,
                      const std::function<void(QVX_SettingTrigger *, uint32_t, const QString &)> &fnApply)
{
    const uint32_t dwLines = dwLineCount(oCell.poDevice);
    const QString sDigits = sMaskDigits(poSender, dwLines);
    // The callback runs before this returns, so the slots may let their lambdas capture locals by
    // reference.
    if (oCell.poTrigSetting)
        fnApply(oCell.poTrigSetting, dwLines, sDigits);
}

}  // namespace

// ---------------------------------------------------------------------------

BaseDelegateTrigTable::BaseDelegateTrigTable(TrigEditContext *poContext, QVX_Settings *poSettings, QObject *poParent)
    : QItemDelegate(poParent), m_poSettings(poSettings), m_poContext(poContext)
{
}

// The editor covers the whole cell, whatever size it would ask for itself.
void BaseDelegateTrigTable::updateEditorGeometry(QWidget *poEditor, const QStyleOptionViewItem &oOption,
                                                 const QModelIndex &) const
{
    poEditor->setGeometry(oOption.rect);
}

// sender() is set while a slot runs for a signal, including in the functions that slot calls.
// Called from elsewhere this would report a null editor to the view.
void BaseDelegateTrigTable::emitCommitData()
{
    Q_EMIT commitData(qobject_cast<QWidget *>(sender()));
}

// Closing writes no value. The mode, edge and mask slots therefore store theirs before they call
// this. NoHint keeps the view from opening the editor of a neighbouring cell.
void BaseDelegateTrigTable::emitCloseEditor()
{
    Q_EMIT closeEditor(qobject_cast<QWidget *>(sender()), QAbstractItemDelegate::NoHint);
}

// The gate of the external, channel and pattern tables' createEditor(). It looks at the context's
// oEditItem and not at the index from the view, so the context must describe the cell before the
// view asks for an editor.
bool BaseDelegateTrigTable::bEditCellOpen() const
{
    const TableItem &oCell = m_poContext->oEditItem;
    return oCell.bEditable && (oCell.flags() & Qt::ItemIsEnabled);
}

// Blocks until the dialog is closed, then deletes it, so the caller must not touch poDialog
// afterwards. While it is open, each sigUpdateTrigSettings goes straight on to emitCommitData().
void BaseDelegateTrigTable::vRunModeDialog(QVX_DlgSelectTriggerBase *poDialog)
{
    poDialog->poCheckBoxUpdate->setChecked(m_poContext->bUpdateDirectly);
    connect(poDialog, &QVX_DlgSelectTriggerBase::sigUpdateTrigSettings, this, &BaseDelegateTrigTable::emitCommitData);
    const int lResult = poDialog->exec();
    // Outside column 0 the dialog's result does not matter: accepting and cancelling both close
    // the editor, and neither the unit nor the update choice is taken over.
    if (m_poContext->oEditItem.lColumn != 0) {
        // Opened by the Mode editor's "...": the editor closes, the page's unit stays.
        emitCloseEditor();
    } else if (lResult == QDialog::Accepted) {
        // The accepted unit becomes the display mode that later pulse-width editors and dialogs
        // start with. It has to be read here, before the dialog is deleted.
        m_poContext->lPwDisplayMode = poDialog->poSplitButton->lGetState();
        m_poContext->bUpdateDirectly = poDialog->poCheckBoxUpdate->isChecked();
        emitCommitData();
    }
    delete poDialog;
}

// A plain combo needs the whole text in the same case; if it is not in the list, findText() gives
// -1 and the selection is cleared. Editors of other kinds are left as they are.
void BaseDelegateTrigTable::vSelectText(QWidget *poEditor, const QString &sText)
{
    if (auto *poBox = qobject_cast<ComboSelectButtonBox *>(poEditor)) {
        poBox->setCurrentText(sText);
    } else if (auto *poCombo = qobject_cast<QComboBox *>(poEditor)) {
        poCombo->setCurrentIndex(poCombo->findText(sText, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
}

// ---------------------------------------------------------------------------

QWidget *DelegateExtTrigTable::createEditor(QWidget *poParent, const QStyleOptionViewItem &,
                                            const QModelIndex &oIndex) const
{
    const TableItem &oCell = m_poContext->oEditItem;
    QVX_SettingTrigger *poTrig = oCell.poTrigSetting;
    // A null editor makes the view leave the cell closed. bActive is required in this table, while
    // the channel and pattern tables do not ask for it.
    if (!bEditCellOpen() || !oCell.bActive || !poTrig)
        return nullptr;
    const uint32_t i = static_cast<uint32_t>(oCell.lIndex);
    auto poCombo = [this, poParent](const QStringList &oTexts) {
        auto *poBox = new QComboBox(poParent);
        poBox->addItems(oTexts);
        // activated comes from a choice by the user, even of the entry already current, but not
        // from setEditorData() selecting the text. A signal for index changes would close the
        // editor while it is being filled.
        connect(poBox, QOverload<int>::of(&QComboBox::activated), this, &BaseDelegateTrigTable::emitCloseEditor);
        return poBox;
    };
    auto poLevel = [this, poParent, poTrig, i](int32_t lValue) {
        auto *poBox = new QDoubleSpinBox(poParent);
        const int k = static_cast<int>(i);
        // A line beyond the limit list keeps the spin box's default range of 0 to 99.99. Minimum
        // and step are read at the same index, so those lists must be at least as long as
        // alLevelMax.
        if (k < poTrig->alLevelMax.size()) {
            poBox->setRange(poTrig->alLevelMin[k], poTrig->alLevelMax[k]);
            poBox->setSingleStep(poTrig->alLevelStep[k]);
        }
        // setValue() clips to the range in force, so it has to follow setRange(): against the
        // default maximum a level of 1500 would become 99.99.
        poBox->setValue(lValue);
        connect(poBox, &QAbstractSpinBox::editingFinished, this, &BaseDelegateTrigTable::emitCloseEditor);
        return poBox;
    };
    switch (oIndex.column()) {
    case 3:
        // The output uses a line offers (its multi-purpose modes, "Disabled" first).
        return poCombo(poTrig->oGetMultiPurposeModeTexts(i));
    case 4:
        // Without source info bit 0 the line gets no editor in this column; column 7 depends on
        // bit 6 in the same way.
        return poTrig->bSrcInfoBit0(i) ? poCombo(poTrig->oGetSrcTermTexts(i)) : nullptr;
    case 5: {
        auto *poBox = new ComboSelectButtonBox(0, poParent);
        poBox->setItems(poTrig->oGetExtModeTexts(i));
        poBox->setCurrentText(poTrig->sGetExtModeText(i));
        // The button runs the mode dialog, while a pick from the list stores the mode at once.
        // createEditor() is const and the slot is not, hence the cast.
        connect(poBox, &ComboSelectButtonBox::sigButtonClicked, this,
                [this]() { const_cast<DelegateExtTrigTable *>(this)->slSelectExtTrigMode(); });
        connect(poBox, &ComboSelectButtonBox::sigComboBoxItemChanged, this,
                QOverload<int, QString>::of(&DelegateExtTrigTable::slSelectExtTrigMode));
        return poBox;
    }
    case 6: {
        // The width and its limits belong to the setting and not to the line, so this editor works
        // on the same value in whichever row it is opened.
        auto *poEditor = poMakePwEditor(poParent, oCell, m_poContext->lPwDisplayMode, poTrig->dwPulseWidthMin,
                                        poTrig->qwPulseWidthMax, poTrig->qwPulseWidth);
        connect(poEditor, &QVX_PWSpinBox::sigSetPulsewidth, this, &BaseDelegateTrigTable::emitCloseEditor);
        return poEditor;
    }
    case 7:
        return poTrig->bSrcInfoBit6(i) ? poCombo({QStringLiteral("DC"), QStringLiteral("AC")}) : nullptr;
    case 8:
        // Both levels use the limits of the same line; just the start value differs between
        // columns 8 and 9.
        return poLevel(poTrig->lGetExtLevel0(i));
    case 9:
        return poLevel(poTrig->lGetExtLevel1(i));
    case 10: {
        auto *poBox = new QSpinBox(poParent);
        const int k = static_cast<int>(i);
        // The same pattern as poLevel with whole numbers: a line without limits keeps the default
        // range of 0 to 99, and the value is set after the range.
        if (k < poTrig->alThresholdMax.size()) {
            poBox->setRange(poTrig->alThresholdMin[k], poTrig->alThresholdMax[k]);
            poBox->setSingleStep(poTrig->alThresholdStep[k]);
        }
        poBox->setValue(static_cast<int>(poTrig->dwGetExtValue(i)));
        connect(poBox, &QAbstractSpinBox::editingFinished, this, &BaseDelegateTrigTable::emitCloseEditor);
        return poBox;
    }
    default:
        return nullptr;
    }
}

// Matters for the combo editors. The spin boxes and the pulse-width editor already received their
// value in createEditor().
void DelegateExtTrigTable::setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const
{
    vSelectText(poEditor, oIndex.data(Qt::DisplayRole).toString());
}

void DelegateExtTrigTable::setModelData(QWidget *poEditor, QAbstractItemModel *poModel,
                                        const QModelIndex &oIndex) const
{
    uint64_t qwValue = 0;
    if (!bWriteCommonPw(poEditor, m_poContext->oEditItem.poTrigSetting, qwValue))
        return;
    // The width is common to the card, so the PW column is told about it through the context as
    // well as the edited cell through the model.
    m_poContext->vSetExtColumnValue(QStringLiteral("PW"), static_cast<int>(qwValue));
    poModel->setData(oIndex, QString::number(qwValue), Qt::EditRole);
}

void DelegateExtTrigTable::slSelectExtTrigMode()
{
    const TableItem &oCell = m_poContext->oEditItem;
    // Without a trigger setting bLevels is false, and the dialog opens all the same.
    const bool bLevels = oCell.poTrigSetting && oCell.poTrigSetting->bSrcInfoBit7(static_cast<uint32_t>(oCell.lIndex));
    auto *poDialog = new QVX_DlgSelectExtTrigger(oCell.text(), oCell.lDeviceIndex, oCell.lIndex,
                                                 static_cast<int>(oCell.dwBit), bLevels, m_poSettings,
                                                 m_poContext->lPwDisplayMode, nullptr);
    vRunModeDialog(poDialog);
}

// The text identifies the mode. It comes from the list that oGetExtModeTexts() gave the box, so
// the same setting is handed one of its own texts; lId is not needed.
void DelegateExtTrigTable::slSelectExtTrigMode(int lId, QString sExtTrigger)
{
    Q_UNUSED(lId)
    const TableItem &oCell = m_poContext->oEditItem;
    if (oCell.poTrigSetting)
        oCell.poTrigSetting->vSetExtModeByText(static_cast<uint32_t>(oCell.lIndex), sExtTrigger);
    emitCloseEditor();
}

// ---------------------------------------------------------------------------

QWidget *DelegateChTrigTable::createEditor(QWidget *poParent, const QStyleOptionViewItem &,
                                           const QModelIndex &oIndex) const
{
    const TableItem &oCell = m_poContext->oEditItem;
    if (!bEditCellOpen() || oCell.lKind != TableItem::KIND_CHANNEL)
        return nullptr;
    // Null for a cell without a channel or with one that is not an analog input. Mode and levels
    // then have no editor, but the pulse width can still fall back on the card's setting.
    QVX_DevAIChannel *poChannel = oCell.poChannel ? oCell.poChannel->poToDevAIChannel() : nullptr;
    switch (oIndex.column()) {
    case 3: {
        if (!poChannel)
            return nullptr;
        auto *poBox = new ComboSelectButtonBox(oIndex.row(), poParent);
        poBox->setItems(poChannel->oGetAvailableTrigModeNames());
        connect(poBox, &ComboSelectButtonBox::sigButtonClicked, this,
                [this]() { const_cast<DelegateChTrigTable *>(this)->slSelectAIChTriggerMode(); });
        connect(poBox, &ComboSelectButtonBox::sigComboBoxItemChanged, this,
                QOverload<int, QString>::of(&DelegateChTrigTable::slSelectAIChTriggerMode));
        return poBox;
    }
    case 4:
    case 5: {
        if (!poChannel)
            return nullptr;
        // Limits in mV from the level count. With 256 levels, 7.8125 mV per step and no offset, n
        // is 128 and a single level runs from -1000 to 1000. If the mode uses level 1 too, level 0
        // runs from -992.1875 to 1000 and level 1 from -1000 to 992.1875, which leaves room for
        // level 1 one step below level 0 at both ends.
        const double n = poChannel->dwGetTrigLevelCount() / 2;
        double dLsb = poChannel->dGetLsbValue(poChannel->dwGetPath(), 0);
        // An infinite or NaN step would spoil both limits. With 0 they collapse to the negated
        // offset and the step becomes 0.
        if (!std::isfinite(dLsb))
            dLsb = 0.0;
        // Dividing by 1000 brings the offset to mV; it is subtracted from both limits, so an
        // offset value of 100000 lowers them by 100 mV.
        const double dOff = poChannel->lGetOffset() / 1000.0;
        const bool bUses1 = poChannel->bTrigModeUsesLevel1();
        const bool bLvl0 = oIndex.column() == 4;
        double dMin = bLvl0 ? ((bUses1 ? 1 - n : -n) * dLsb - dOff) : (-n * dLsb - dOff);
        double dMax = bLvl0 ? (n * dLsb - dOff) : ((bUses1 ? n - 1 : n) * dLsb - dOff);
        double dStep = dLsb;
        QString sSuffix = QStringLiteral(" mV");
        const ChannelUnitScaling *poScaling = poChannel->poGetUnitScaling();
        if (poScaling && poScaling->bUnitValid) {
            dMin = poScaling->dToCustomUnit(dMin);
            dMax = poScaling->dToCustomUnit(dMax);
            const int32_t lRange = poChannel->lGetRangeIndex();
            const double dSpan = static_cast<double>(poChannel->lGetRangeMax(poChannel->dwGetPath(), lRange))
                                 - poChannel->lGetRangeMin(poChannel->dwGetPath(), lRange);
            // The step is a difference, so it is scaled by the ratio of the two spans and not
            // converted like a level. A step of 7.8125 in a range of -1000 to 1000, shown as -50
            // to 50, becomes 7.8125 / 2000 * 100 = 0.390625. An empty range gives 0 instead of a
            // division by zero.
            dStep = dSpan != 0.0 ? dLsb / dSpan * (poScaling->dAmplMaxCustom - poScaling->dAmplMinCustom) : 0.0;
            sSuffix = QLatin1Char(' ') + poScaling->sUnit;
        }
        auto *poBox = new QDoubleSpinBox(poParent);
        // Steps of a fraction of a millivolt need more than the default two decimals.
        poBox->setDecimals(3);
        // A custom unit that runs against the voltage swaps the limits and turns the step
        // negative, so the limits are sorted here and the step's sign is dropped below. The box
        // rounds its limits to the decimals in force, which is why those are set first.
        poBox->setRange(std::min(dMin, dMax), std::max(dMin, dMax));
        poBox->setSingleStep(std::fabs(dStep));
        poBox->setSuffix(sSuffix);
        poBox->setAccessibleName(bLvl0 ? QStringLiteral("Lvl0") : QStringLiteral("Lvl1"));
        poBox->setAccelerated(true);
        return poBox;
    }
    case 6: {
        QVX_PWSpinBox *poEditor = nullptr;
        // A channel with a width of its own is edited within its own limits, other cells within
        // those of the card's setting. setModelData() makes the same choice, so a value is stored
        // where it was read.
        if (poChannel && poChannel->bIsIndivPulseWidthAvailable()) {
            poEditor = poMakePwEditor(poParent, oCell, m_poContext->lPwDisplayMode, poChannel->dwGetMinPulseWidth(),
                                      poChannel->qwGetMaxPulseWidth(), poChannel->qwGetPulseWidth());
        } else if (oCell.poTrigSetting) {
            const QVX_SettingTrigger *poTrig = oCell.poTrigSetting;
            poEditor = poMakePwEditor(poParent, oCell, m_poContext->lPwDisplayMode, poTrig->dwPulseWidthMin,
                                      poTrig->qwPulseWidthMax, poTrig->qwPulseWidth);
        }
        // With neither an own width nor a setting there is no editor to connect, and null goes
        // back to the view.
        if (poEditor)
            connect(poEditor, &QVX_PWSpinBox::sigSetPulsewidth, this, &BaseDelegateTrigTable::emitCloseEditor);
        return poEditor;
    }
    default:
        return nullptr;
    }
}

void DelegateChTrigTable::setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const
{
    const QString sText = oIndex.data(Qt::DisplayRole).toString();
    if (auto *poBox = qobject_cast<QDoubleSpinBox *>(poEditor)) {
        QString sNumber = sText;
        if (!poBox->suffix().isEmpty() && sNumber.endsWith(poBox->suffix()))
            sNumber.chop(poBox->suffix().size());
        bool bOk = false;
        const double dValue = sNumber.trimmed().toDouble(&bOk);
        if (bOk)
            poBox->setValue(dValue);
    } else if (auto *poBox = qobject_cast<ComboSelectButtonBox *>(poEditor)) {
        poBox->setCurrentText(sText);
    }
}

void DelegateChTrigTable::setModelData(QWidget *poEditor, QAbstractItemModel *poModel,
                                       const QModelIndex &oIndex) const
{
    auto *poPw = qobject_cast<QVX_PWSpinBox *>(poEditor);
    if (!poPw)
        return;
    const TableItem &oCell = m_poContext->oEditItem;
    QVX_DevAIChannel *poChannel = oCell.poChannel ? oCell.poChannel->poToDevAIChannel() : nullptr;
    uint64_t qwValue = 0;
    if (poChannel && poChannel->bIsIndivPulseWidthAvailable()) {
        // Clamped to the limits of the channel, not of the card. The PW column is not told in this
        // branch because the width applies to this channel.
        qwValue = qwClampPw(poPw->qwGetValue(), poChannel->dwGetMinPulseWidth(), poChannel->qwGetMaxPulseWidth());
        poChannel->vSetPulseWidth(qwValue);
        // A linked copy of the channel gets the same width, so that the two do not drift apart.
        if (QVX_DevAIChannel *poCopy = poChannel->poGetLinkedCopy())
            poCopy->vSetPulseWidth(qwValue);
    } else if (oCell.poTrigSetting) {
        QVX_SettingTrigger *poTrig = oCell.poTrigSetting;
        qwValue = qwClampPw(poPw->qwGetValue(), poTrig->dwPulseWidthMin, poTrig->qwPulseWidthMax);
        poTrig->qwPulseWidth = qwValue;
        m_poContext->vSetChColumnValue(QStringLiteral("PW"), static_cast<int>(qwValue));
    } else {
        // Nothing was stored, so the cell must keep its text; going on would write 0 into it.
        return;
    }
    poModel->setData(oIndex, QString::number(qwValue), Qt::EditRole);
}

void DelegateChTrigTable::slSelectAIChTriggerMode()
{
    const TableItem &oCell = m_poContext->oEditItem;
    QVX_DevAIChannel *poChannel = oCell.poChannel ? oCell.poChannel->poToDevAIChannel() : nullptr;
    if (!poChannel)
        return;
    auto *poDialog = new QVX_DlgSelectChTrigger(oCell.lDeviceIndex, poChannel, m_poSettings,
                                                m_poContext->lPwDisplayMode, nullptr);
    vRunModeDialog(poDialog);
}

// A cell of another kind is left alone with its editor open. A channel that is not an analog input
// stores nothing, but its editor still closes.
void DelegateChTrigTable::slSelectAIChTriggerMode(int lId, QString sText)
{
    Q_UNUSED(lId)
    const TableItem &oCell = m_poContext->oEditItem;
    if (oCell.lKind != TableItem::KIND_CHANNEL)
        return;
    if (QVX_DevAIChannel *poChannel = oCell.poChannel ? oCell.poChannel->poToDevAIChannel() : nullptr)
        poChannel->vSetTrigModeByName(sText);
    emitCloseEditor();
}

// ---------------------------------------------------------------------------

QWidget *DelegatePatternTrigTable::createEditor(QWidget *poParent, const QStyleOptionViewItem &,
                                                const QModelIndex &oIndex) const
{
    const TableItem &oCell = m_poContext->oEditItem;
    if (!bEditCellOpen() || oIndex.column() != 0)
        return nullptr;
    QVX_SettingTrigger *poTrig = oCell.poTrigSetting;
    // The table has a single editable column, so the kind of the row picks the editor.
    switch (oCell.lKind) {
    case TableItem::KIND_PATTERNMODE: {
        if (!poTrig)
            return nullptr;
        auto *poBox = new ComboSelectButtonBox(oIndex.row(), poParent);
        poBox->setItems(poTrig->oGetPatternModeTexts());
        poBox->setCurrentText(poTrig->sGetPatternModeText());
        connect(poBox, &ComboSelectButtonBox::sigButtonClicked, this,
                [this]() { const_cast<DelegatePatternTrigTable *>(this)->slSelectPatternTrigMode(); });
        connect(poBox, &ComboSelectButtonBox::sigComboBoxItemChanged, this,
                QOverload<int, QString>::of(&DelegatePatternTrigTable::slSelectPatternTrigMode));
        return poBox;
    }
    case TableItem::KIND_PULSEWIDTH: {
        if (!poTrig)
            return nullptr;
        auto *poEditor = poMakePwEditor(poParent, oCell, m_poContext->lPwDisplayMode, poTrig->dwPulseWidthMin,
                                        poTrig->qwPulseWidthMax, poTrig->qwPulseWidth);
        connect(poEditor, &QVX_PWSpinBox::sigSetPulsewidth, this, &BaseDelegateTrigTable::emitCloseEditor);
        return poEditor;
    }
    case TableItem::KIND_EDGE: {
        auto *poBox = new QComboBox(poParent);
        poBox->addItems({tr("Rising edge"), tr("Falling edge"), tr("Both edges"), tr("None")});
        const QVX_DevDIChannel *poLine = oCell.poDevice ? oCell.poDevice->poGetDIChannel(0) : nullptr;
        const uint32_t dwFlags = poLine ? poLine->dwGetTrigMode() : 0;
        poBox->setCurrentIndex((dwFlags & 0x1) ? 0 : (dwFlags & 0x2) ? 1 : (dwFlags & 0x4) ? 2 : 3);
        connect(poBox, &QComboBox::textActivated, this,
                &DelegatePatternTrigTable::slSelectEdge);
        return poBox;
    }
    case TableItem::KIND_EDGEENABLEMASK:
    case TableItem::KIND_PATTERNENABLEMASK:
    case TableItem::KIND_LEVELMASK: {
        auto *poEdit = new QLineEdit(poParent);
        // The mask sets groups of four hex digits in upper case, one digit for four lines: 16
        // lines get four digits, 64 get sixteen. Other line counts get no mask, and sMaskDigits()
        // limits the length afterwards.
        switch (dwLineCount(oCell.poDevice)) {
        case 16:
            poEdit->setInputMask(QStringLiteral(">HHHH; "));
            break;
        case 32:
            poEdit->setInputMask(QStringLiteral(">HHHH.HHHH; "));
            break;
        case 64:
            poEdit->setInputMask(QStringLiteral(">HHHH.HHHH.HHHH.HHHH; "));
            break;
        default:
            break;
        }
        const QString sText = oCell.text();
        // The digits after "0x" are what is edited: a cell text ending in 0x00FF opens with 00FF.
        // Text without that prefix opens an empty editor.
        const int lHex = sText.indexOf(QStringLiteral("0x"));
        poEdit->setText(lHex >= 0 ? sText.mid(lHex + 2) : QString());
        // The three masks share one editor; the kind of the row decides which slot interprets the
        // digits.
        if (oCell.lKind == TableItem::KIND_EDGEENABLEMASK)
            connect(poEdit, &QLineEdit::editingFinished, this, &DelegatePatternTrigTable::slSelectEdgeEnableMask);
        else if (oCell.lKind == TableItem::KIND_PATTERNENABLEMASK)
            connect(poEdit, &QLineEdit::editingFinished, this, &DelegatePatternTrigTable::slSelectPatternEnableMask);
        else
            connect(poEdit, &QLineEdit::editingFinished, this, &DelegatePatternTrigTable::slSelectLevelMask);
        return poEdit;
    }
    default:
        return nullptr;
    }
}

void DelegatePatternTrigTable::setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const
{
    if (auto *poBox = qobject_cast<ComboSelectButtonBox *>(poEditor))
        poBox->setCurrentText(oIndex.data(Qt::DisplayRole).toString());
}

void DelegatePatternTrigTable::setModelData(QWidget *poEditor, QAbstractItemModel *poModel,
                                            const QModelIndex &oIndex) const
{
    uint64_t qwValue = 0;
    // The mode, edge and mask editors store their values in their own slots, so for them this
    // returns before the cell is written.
    if (!bWriteCommonPw(poEditor, m_poContext->oEditItem.poTrigSetting, qwValue))
        return;
    poModel->setData(oIndex, QString::number(qwValue), Qt::EditRole);
}

void DelegatePatternTrigTable::slSelectPatternTrigMode()
{
}

void DelegatePatternTrigTable::slSelectPatternTrigMode(int lId, QString sPatternTrigger)
{
    Q_UNUSED(lId)
    const TableItem &oCell = m_poContext->oEditItem;
    if (oCell.poTrigSetting) {
        oCell.poTrigSetting->vSetPatternModeByText(sPatternTrigger);
        // The mode is read back after it was set by text, then copied into the digital lines,
        // whose other bits survive. With mode 1 a line word of 0x2000001 loses the short bit and
        // gains the long one: 0x4000001, edge bit included.
        const uint32_t dwMode = oCell.poTrigSetting->dwPatternMode;
        const uint32_t dwBits = dwMode == 1 ? LINE_LONG_PATTERN : dwMode == 2 ? LINE_SHORT_PATTERN : 0;
        const uint32_t dwLines = dwLineCount(oCell.poDevice);
        for (uint32_t i = 0; i < dwLines; ++i) {
            QVX_DevDIChannel *poLine = oCell.poDevice->poGetDIChannel(i);
            poLine->vSetTrigMode((poLine->dwGetTrigMode() & ~(LINE_LONG_PATTERN | LINE_SHORT_PATTERN)) | dwBits);
        }
    }
    emitCloseEditor();
}

// The texts are compared in translated form, so they must be the same tr() strings createEditor()
// fills the box with. Any other text, "None" included, leaves dwEdge at 0.
void DelegatePatternTrigTable::slSelectEdge(const QString &rsNewEdge)
{
    const TableItem &oCell = m_poContext->oEditItem;
    uint32_t dwEdge = 0;
    if (rsNewEdge == tr("Rising edge"))
        dwEdge = 1;
    else if (rsNewEdge == tr("Falling edge"))
        dwEdge = 2;
    else if (rsNewEdge == tr("Both edges"))
        dwEdge = 4;
    const uint32_t dwLines = dwLineCount(oCell.poDevice);
    for (uint32_t i = 0; i < dwLines; ++i) {
        QVX_DevDIChannel *poLine = oCell.poDevice->poGetDIChannel(i);
        // The pattern bits stay: 0x4000001 with "Falling edge" chosen becomes 0x4000002.
        poLine->vSetTrigMode((poLine->dwGetTrigMode() & ~LINE_EDGE_BITS) | dwEdge);
    }
    emitCloseEditor();
}

void DelegatePatternTrigTable::slSelectEdgeEnableMask()
{
    const TableItem &oCell = m_poContext->oEditItem;
    vApplyMaskDigits(oCell, sender(), [&oCell](QVX_SettingTrigger *poTrig, uint32_t dwLines, const QString &sDigits) {
        const uint32_t dwLow = dwHex(sDigits.right(8));
        poTrig->vSetChOrMask(0, dwLow);
        // A line triggers on an edge or belongs to the pattern, not both. The OR word is replaced,
        // while the AND word just loses the lines taken over: AND 0x0F with edge mask 0x03 leaves
        // 0x0C. The level bits of those lines go as well.
        poTrig->vSetChAndMask(0, poTrig->dwGetChAndMask(0) & ~dwLow);
        poTrig->qwEdgeEnableMask = dwLow;
        poTrig->qwPatternLevelMask &= ~static_cast<uint64_t>(dwLow);
        // With eight digits or fewer, word 1 of the two channel masks is left as it is.
        if (sDigits.size() > 8) {
            const uint32_t dwHigh = dwHex(sDigits.left(sDigits.size() - 8));
            poTrig->vSetChOrMask(1, dwHigh);
            poTrig->vSetChAndMask(1, poTrig->dwGetChAndMask(1) & ~dwHigh);
            poTrig->qwEdgeEnableMask |= static_cast<uint64_t>(dwHigh) << 32;
            poTrig->qwPatternLevelMask &= ~(static_cast<uint64_t>(dwHigh) << 32);
        }
        // Has to wait until the upper half is merged, or lines from 32 up would stay enabled in
        // the pattern.
        poTrig->vClearPatternEnableBits(poTrig->qwEdgeEnableMask);
        // State 2 takes a line out of the pattern; 0 and 1 are its low and high level there. Lines
        // outside the edge mask keep their state. The bound of 64 keeps the shift inside the
        // 64-bit word.
        for (uint32_t i = 0; i < dwLines && i < 64; ++i)
            if (poTrig->qwEdgeEnableMask & (1ull << i))
                oCell.poDevice->poGetDIChannel(i)->vSetPatternState(2);
    });
    emitCloseEditor();
}

void DelegatePatternTrigTable::slSelectPatternEnableMask()
{
    const TableItem &oCell = m_poContext->oEditItem;
    vApplyMaskDigits(oCell, sender(), [&oCell](QVX_SettingTrigger *poTrig, uint32_t dwLines, const QString &sDigits) {
        const uint32_t dwLow = dwHex(sDigits.right(8));
        uint64_t qwPattern = dwLow;
        // The mirror image of slSelectEdgeEnableMask(): here the AND word is replaced, and the OR
        // word and the edge mask lose the lines that join the pattern.
        poTrig->vSetChAndMask(0, dwLow);
        poTrig->vSetChOrMask(0, poTrig->dwGetChOrMask(0) & ~dwLow);
        poTrig->qwEdgeEnableMask &= ~static_cast<uint64_t>(dwLow);
        if (sDigits.size() > 8) {
            const uint32_t dwHigh = dwHex(sDigits.left(sDigits.size() - 8));
            qwPattern |= static_cast<uint64_t>(dwHigh) << 32;
            poTrig->vSetChAndMask(1, dwHigh);
            poTrig->vSetChOrMask(1, poTrig->dwGetChOrMask(1) & ~dwHigh);
            poTrig->qwEdgeEnableMask &= ~(static_cast<uint64_t>(dwHigh) << 32);
        }
        // The card takes its pattern lines from this mask.
        poTrig->qwPatternEnableMask = qwPattern;
        // The cast comes before the shift because a 32-bit value cannot be shifted by 32. The OR
        // words are read after the update above, so lines just moved to the pattern no longer
        // count as edge lines.
        const uint64_t qwOr = (static_cast<uint64_t>(poTrig->dwGetChOrMask(1)) << 32) | poTrig->dwGetChOrMask(0);
        for (uint32_t i = 0; i < dwLines && i < 64; ++i) {
            QVX_DevDIChannel *poLine = oCell.poDevice->poGetDIChannel(i);
            const uint64_t qwBit = 1ull << i;
            if ((qwPattern & qwBit) && poLine->dwGetPatternState() == 2)
                poLine->vSetPatternState(0);
            else if (!(qwPattern & qwBit) && !(qwOr & qwBit))
                poLine->vSetPatternState(2);
        }
    });
    emitCloseEditor();
}

void DelegatePatternTrigTable::slSelectLevelMask()
{
    const TableItem &oCell = m_poContext->oEditItem;
    vApplyMaskDigits(oCell, sender(), [&oCell](QVX_SettingTrigger *poTrig, uint32_t dwLines, const QString &sDigits) {
        bool bOk = false;
        // The level mask is one 64-bit word, so the digits are read in one go and not split in
        // halves. Empty text gives 0, which means level 0 for the pattern lines.
        const uint64_t qwLevel = sDigits.toULongLong(&bOk, 16);
        poTrig->qwPatternLevelMask = bOk ? qwLevel : 0;
        const uint64_t qwAnd = (static_cast<uint64_t>(poTrig->dwGetChAndMask(1)) << 32) | poTrig->dwGetChAndMask(0);
        for (uint32_t i = 0; i < dwLines && i < 64; ++i) {
            const uint64_t qwBit = 1ull << i;
            // Edge lines have no level, so their state is left untouched.
            if (poTrig->qwEdgeEnableMask & qwBit)
                continue;
            QVX_DevDIChannel *poLine = oCell.poDevice->poGetDIChannel(i);
            poLine->vSetPatternState(!(qwAnd & qwBit) ? 2 : (poTrig->qwPatternLevelMask & qwBit) ? 1 : 0);
        }
    });
    emitCloseEditor();
}

// ---------------------------------------------------------------------------

QWidget *DelegateTrigRoutingTable::createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Returning null tells the view to open no editor, so the routing cells cannot be edited in
    // place through this delegate.
    return nullptr;
}

void DelegateTrigRoutingTable::setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const
{
    vSelectText(poEditor, oIndex.data(Qt::DisplayRole).toString());
}

void DelegateTrigRoutingTable::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const
{
}

void DelegateTrigRoutingTable::slSelectTrigRouting(const QString &rsOutputLine)
{
    Q_UNUSED(rsOutputLine)
    emitCloseEditor();
}
