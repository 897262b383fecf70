// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/hardware/pulsegendelegate.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QStandardItemModel>

#include <algorithm>
#include <limits>

#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "dialogs/hardware/qvx_pulsegenmodel.h"
#include "widgets/spinboxes/qvx_pwspinbox.h"

namespace {

using Model = QVX_PulseGenModel;

// A 64-bit count as the signed range of the sample entry takes it.
int64_t llSigned(qulonglong qw)
{
    // Counts above the signed 64-bit limit stop there; a plain cast would turn them negative.
    return qw > static_cast<qulonglong>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                              : static_cast<int64_t>(qw);
}

// Sample entry for the columns that hold counts. The limits come from the cell's roles, so they
// must be in samples here; the minimum and step are read as 32-bit values, the maximum as a 64-bit
// one cut by llSigned.
QVX_MemComboSpinBox *poSampleBox(QWidget *poParent, const QModelIndex &oIndex)
{
    auto *poBox = new QVX_MemComboSpinBox(poParent, 0);
    poBox->setMemRange(static_cast<int64_t>(oIndex.data(Model::MinimumRole).toUInt()),
                       llSigned(oIndex.data(Model::MaximumRole).toULongLong()),
                       oIndex.data(Model::StepRole).toUInt());
    return poBox;
}

}  // namespace

PulseGenDelegate::PulseGenDelegate(QObject *poParent) : QStyledItemDelegate(poParent) {}

QWidget *PulseGenDelegate::createEditor(QWidget *poParent, const QStyleOptionViewItem &oOption,
                                        const QModelIndex &oIndex) const
{
    // The view decides the type of editor for length and high time, and with it the unit in which
    // the limit roles are read.
    const bool bTimeMode = oIndex.data(Model::TimeModeRole).toBool();
    switch (oIndex.column()) {
    case Model::ColMode:
    case Model::ColMux1:
    case Model::ColMux2: {
        auto *poCombo = new QComboBox(poParent);
        // For the name columns the minimum role holds the list of names instead of a number.
        poCombo->addItems(oIndex.data(Model::MinimumRole).toStringList());
        if (oIndex.column() == Model::ColMux2) {
            // A generator cannot trigger on its own output or its own XIO line.
            const QStringList lsAllowed = oIndex.data(Model::AllowedSourcesRole).toStringList();
            // Single entries can be disabled only through the item model. They stay in the list,
            // so setEditorData can still find and show a stored source that is no longer allowed.
            if (auto *poItems = qobject_cast<QStandardItemModel *>(poCombo->model()))
                for (int i = 0; i < poCombo->count(); ++i)
                    if (!lsAllowed.contains(poCombo->itemText(i), Qt::CaseSensitive))
                        poItems->item(i)->setEnabled(false);
        }
        // A chosen entry is the whole edit.
        connect(poCombo, QOverload<int>::of(&QComboBox::activated), this, [this, poCombo](int) {
            // Commit must come first, because closing lets the view dispose of the editor whose
            // text setModelData reads. The casts are needed since createEditor is const and the
            // signals are not.
            Q_EMIT const_cast<PulseGenDelegate *>(this)->commitData(poCombo);
            Q_EMIT const_cast<PulseGenDelegate *>(this)->closeEditor(poCombo);
        });
        return poCombo;
    }
    case Model::ColLength:
        if (bTimeMode) {
            auto *poBox = new QVX_ClockComboSpinBox(poParent);
            poBox->vSetInputKind(1);
            poBox->setClockRange(oIndex.data(Model::MinimumRole).toDouble(),
                                 oIndex.data(Model::MaximumRole).toDouble());
            return poBox;
        }
        return poSampleBox(poParent, oIndex);
    case Model::ColHigh:
        if (bTimeMode) {
            auto *poSpin = new QDoubleSpinBox(poParent);
            poSpin->setRange(oIndex.data(Model::MinimumRole).toDouble(), oIndex.data(Model::MaximumRole).toDouble());
            poSpin->setSingleStep(oIndex.data(Model::StepRole).toDouble());
            return poSpin;
        }
        return poSampleBox(poParent, oIndex);
    case Model::ColDelay: {
        // The delay sits in a sample entry in both views; in time mode the entry gets the clock
        // rate and is switched over, while setModelData still takes llGetValue from it.
        QVX_MemComboSpinBox *poBox = poSampleBox(poParent, oIndex);
        if (bTimeMode) {
            poBox->slSetClockValue(static_cast<double>(oIndex.data(Model::ClockRole).toULongLong()));
            poBox->slModusChanged(1);
        }
        return poBox;
    }
    case Model::ColLoops: {
        auto *poBox = new QVX_PWSpinBox(poParent);
        poBox->sMinText = QCoreApplication::translate("QStyledItemDelegate", "Infinite");
        poBox->dwMin = oIndex.data(Model::MinimumRole).toUInt();
        // Keeps the maximum at or above the minimum, on which the clamp in setEditorData relies.
        poBox->qwMax = std::max<qulonglong>(poBox->dwMin, oIndex.data(Model::MaximumRole).toULongLong());
        // A missing step role reads as 0 and is raised to 1.
        poBox->dwStep = std::max(1u, oIndex.data(Model::StepRole).toUInt());
        return poBox;
    }
    default:
        return QStyledItemDelegate::createEditor(poParent, oOption, oIndex);
    }
}

// Finds the editor's type by casting and fills it from the edit role; combo boxes look up the
// display text instead. The casts mirror the types built in createEditor, so a new editor type
// there needs a branch here and in setModelData.
void PulseGenDelegate::setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const
{
    const QVariant oEdit = oIndex.data(Qt::EditRole);
    if (auto *poCombo = qobject_cast<QComboBox *>(poEditor)) {
        // A stored value without a name selects nothing.
        poCombo->setCurrentIndex(poCombo->findText(oIndex.data(Qt::DisplayRole).toString(), Qt::MatchExactly));
    } else if (auto *poClock = qobject_cast<QVX_ClockComboSpinBox *>(poEditor)) {
        poClock->slSetClockValue(oEdit.toDouble());
    } else if (auto *poSpin = qobject_cast<QDoubleSpinBox *>(poEditor)) {
        poSpin->setValue(oEdit.toDouble());
    } else if (auto *poPW = qobject_cast<QVX_PWSpinBox *>(poEditor)) {
        // Limits of 1 and 4 turn a stored 9 into 4 and a stored 0 into 1.
        poPW->vSetPulsewidth(std::min<qulonglong>(std::max<qulonglong>(oEdit.toULongLong(), poPW->dwMin),
                                                  poPW->qwMax));
    } else if (auto *poMem = qobject_cast<QVX_MemComboSpinBox *>(poEditor)) {
        poMem->slSetSampleValue(llSigned(oEdit.toULongLong()));
    } else {
        QStyledItemDelegate::setEditorData(poEditor, oIndex);
    }
}

void PulseGenDelegate::setModelData(QWidget *poEditor, QAbstractItemModel *poModel, const QModelIndex &oIndex) const
{
    if (auto *poCombo = qobject_cast<QComboBox *>(poEditor)) {
        // With nothing selected the model keeps its value, where writing currentText would store
        // an empty name.
        if (poCombo->currentIndex() >= 0)
            poModel->setData(oIndex, poCombo->currentText(), Qt::EditRole);
    } else if (auto *poClock = qobject_cast<QVX_ClockComboSpinBox *>(poEditor)) {
        poModel->setData(oIndex, poClock->dGetValue(), Qt::EditRole);
    } else if (auto *poSpin = qobject_cast<QDoubleSpinBox *>(poEditor)) {
        poModel->setData(oIndex, poSpin->value(), Qt::EditRole);
    } else if (auto *poPW = qobject_cast<QVX_PWSpinBox *>(poEditor)) {
        poModel->setData(oIndex, QVariant::fromValue<qulonglong>(poPW->qwGetValue()), Qt::EditRole);
    } else if (auto *poMem = qobject_cast<QVX_MemComboSpinBox *>(poEditor)) {
        // Sent as a signed count, unlike the loops, which go back unsigned.
        poModel->setData(oIndex, QVariant::fromValue<qlonglong>(poMem->llGetValue()), Qt::EditRole);
    }
}

void PulseGenDelegate::updateEditorGeometry(QWidget *poEditor, const QStyleOptionViewItem &oOption,
                                            const QModelIndex &) const
{
    // The editor covers the whole cell, not just the text area the base class would give it.
    poEditor->setGeometry(oOption.rect);
}
