// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/hardware/delegatetablewidgetclock.h"

#include <QComboBox>
#include <QSpinBox>

#include <algorithm>
#include <climits>

#include "widgets/qvx_clockcombospinbox.h"
#include "dialogs/hardware/qvx_dividerspinbox.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settings.h"
#include "qvxe_structs.h"
#include "dialogs/hardware/tablewidgetclockstate.h"

namespace {

// Values outside the int range saturate instead of wrapping: 4294967295 becomes 2147483647, where
// a bare cast would give -1.
int lClampToInt(int64_t llValue)
{
    return static_cast<int>(std::clamp<int64_t>(llValue, INT_MIN, INT_MAX));
}

}  // namespace

// poState is dereferenced without a check as soon as an editor is requested, so it must be valid
// by then. A null poSettings is accepted and leaves every cell without an editor.
DelegateTableWidgetClock::DelegateTableWidgetClock(TableWidgetClockState *poState, QVX_Settings *poSettings,
                                                   QObject *poParent)
    : QVX_CellEditorDelegate(poParent), m_poState(poState), m_poSettings(poSettings)
{
}

// Builds the editor for the cell's column from the clock limits of that row's device; nullptr
// leaves the cell without one. The editors report through emitCommitData while they stay in use
// and through emitCloseEditor once a choice ends the edit.
QWidget *DelegateTableWidgetClock::createEditor(QWidget *poParent, const QStyleOptionViewItem &oOption,
                                                const QModelIndex &oIndex) const
{
    Q_UNUSED(oOption)
    const uint32_t dwDevIdx = m_poState->dwRowDevice(oIndex.row());
    // The shared state is set before the checks below, so it names the requested cell even when no
    // editor results.
    m_poState->lDevIdx = static_cast<int32_t>(dwDevIdx);
    m_poState->lRow = oIndex.row();
    m_poState->lColumn = oIndex.column();
    const QVX_SettingClk *poClk = m_poSettings ? m_poSettings->poGetClkSetting(dwDevIdx) : nullptr;
    if (!poClk)
        return nullptr;

    switch (oIndex.column()) {
    case kColRate: {
        auto *poBox = new QVX_ClockComboSpinBox(poParent);
        // The lower limit wins: a device maximum of 500000000 with a qwMaxRate of 400000000 gives
        // 400000000.
        const uint64_t qwMax = std::min(poClk->qwMaxIntClock, m_poState->qwMaxRate);
        poBox->setClockRange(poClk->dwMinIntClock, static_cast<double>(qwMax));
        poBox->slModusChanged(m_poState->lDisplayMode);
        poBox->slSetClockValue(poClk->dEffSampleRate);
        // A typed period switches the editor to time entry; the page follows
        // when the editor closes.
        connect(poBox, &QVX_ClockComboSpinBox::sigModusChanged, poBox, &QVX_ClockComboSpinBox::slModusChanged);
        // Connected only after range, mode and value are set, so filling the box commits nothing.
        connect(poBox, &ComboSpinBox::sigComboElementSelected, this, &DelegateTableWidgetClock::emitCloseEditor);
        connect(poBox, &QVX_ClockComboSpinBox::sigClockValueChanged, this, &DelegateTableWidgetClock::emitCommitData);
        connect(poBox, &QVX_ClockComboSpinBox::sigClockValueIncreased, this,
                &DelegateTableWidgetClock::emitCommitData);
        connect(poBox, &QVX_ClockComboSpinBox::sigClockValueDecreased, this,
                &DelegateTableWidgetClock::emitCommitData);
        return poBox;
    }
    case kColDivider: {
        // Without a first entry value() yields 0, so neither flag matches and the cell gets no
        // editor.
        const uint32_t dwFlags = poClk->adwClkFlags.value(0);
        if (dwFlags & QVXE_CLKFLAG_DIVCONT) {
            auto *poBox = new QVX_DividerSpinBox(poParent);
            // Typing 128 then commits once, when the entry is finished, and not for 1, 12 and 128.
            poBox->setKeyboardTracking(false);
            poBox->setAccelerated(true);
            poBox->setMinimum(1);
            // The lower bound of 1 keeps the range valid for a limit of 0, and on the next line
            // keeps the arrows working for a step of 0.
            poBox->setMaximum(std::max(1, lClampToInt(poClk->dwGetDivider1())));
            poBox->setSingleStep(std::max(1, lClampToInt(poClk->dwGetDivider2())));
            connect(poBox, qOverload<int>(&QSpinBox::valueChanged), this, &DelegateTableWidgetClock::emitCommitData);
            return poBox;
        }
        if (dwFlags & QVXE_CLKFLAG_DIVLIST) {
            auto *poBox = new QComboBox(poParent);
            for (uint32_t dwDivider : poClk->adwClockDividers) {
                // A zero ends the list early: 1, 2, 4, 0, 8 offers only 1, 2 and 4.
                if (dwDivider == 0)
                    break;
                poBox->addItem(QString::number(dwDivider), dwDivider);
            }
            poBox->setCurrentIndex(0);
            // activated fires only on a user's choice, also when the current entry is picked
            // again, so the preselected first divider can be committed too.
            connect(poBox, qOverload<int>(&QComboBox::activated), this, &DelegateTableWidgetClock::emitCommitData);
            return poBox;
        }
        return nullptr;
    }
    case kColOutput: {
        auto *poBox = new QComboBox(poParent);
        // setEditorData finds these entries by their text, so they must stay equal to the cell's
        // text without its last character.
        poBox->addItem(tr("Enable"));
        poBox->addItem(tr("Disable"));
        connect(poBox, qOverload<int>(&QComboBox::activated), this, &DelegateTableWidgetClock::emitCloseEditor);
        return poBox;
    }
    case kColDelay: {
        auto *poBox = new QSpinBox(poParent);
        poBox->setSuffix(QStringLiteral(" ps"));
        poBox->setKeyboardTracking(false);
        poBox->setAccelerated(true);
        // A maximum below the minimum collapses the range to the minimum: 0 and -5 give 0 to 0.
        poBox->setRange(poClk->lMinDelay, std::max(poClk->lMinDelay, poClk->lMaxDelay));
        poBox->setSingleStep(std::max(1, poClk->lDelayStep));
        connect(poBox, qOverload<int>(&QSpinBox::valueChanged), this, &DelegateTableWidgetClock::emitCommitData);
        return poBox;
    }
    default:
        return nullptr;
    }
}

// Loads the spin boxes and the output box from the displayed text. Text that is no number, or
// matches no entry, leaves the editor as it is.
void DelegateTableWidgetClock::setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const
{
    const QString sText = oIndex.data(Qt::DisplayRole).toString();
    if (auto *poSpin = qobject_cast<QSpinBox *>(poEditor)) {
        QString sValue = sText;
        // toInt rejects trailing letters, so "150 ps" must become "150" first.
        if (oIndex.column() == kColDelay && sValue.endsWith(QLatin1String(" ps")))
            sValue.chop(3);
        bool bOk = false;
        const int lValue = sValue.trimmed().toInt(&bOk);
        if (bOk) {
            // Without the blocker, loading the cell's value would emit valueChanged and commit it
            // like a user's edit.
            const QSignalBlocker oBlock(poSpin);
            poSpin->setValue(lValue);
        }
        return;
    }
    if (oIndex.column() == kColOutput) {
        if (auto *poBox = qobject_cast<QComboBox *>(poEditor)) {
            // Dropping the last character turns a cell text of "Enabled" into the entry "Enable".
            const int lEntry = poBox->findText(sText.left(sText.size() - 1));
            if (lEntry >= 0)
                poBox->setCurrentIndex(lEntry);
        }
    }
    // The divider list starts at its first entry and the clock box keeps the
    // value it was built with: the cell is rewritten while they are open.
}

// Deliberately writes nothing: a commit only signals that the editor has a new value, and the cell
// keeps its text until other code rewrites it.
void DelegateTableWidgetClock::setModelData(QWidget *poEditor, QAbstractItemModel *poModel,
                                            const QModelIndex &oIndex) const
{
    Q_UNUSED(poEditor)
    Q_UNUSED(poModel)
    Q_UNUSED(oIndex)
}
