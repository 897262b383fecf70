// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/hardware/qvx_modetabledelegate.h"

#include <QSpinBox>

#include "widgets/qvx_memcombospinbox.h"

const char *const QVX_ModeTableDelegate::kBuildProperty = "qvxTableBuild";

QVX_ModeTableDelegate::QVX_ModeTableDelegate(TableWidgetModeState *poState, QTableWidget *poTable,
                                             QVX_Settings *poSettings, QObject *poParent)
    : QVX_CellEditorDelegate(poParent), m_poState(poState), m_poTable(poTable), m_poSettings(poSettings)
{
}

QVX_MemComboSpinBox *QVX_ModeTableDelegate::poMemEditor(QWidget *poParent, int lType, const QString &sName,
                                                        int64_t llMin, int64_t llMax, uint32_t dwStep,
                                                        int64_t llValue, const uint64_t *pqwRate) const
{
    auto *poBox = new QVX_MemComboSpinBox(poParent, lType);
    poBox->setMemRange(llMin, llMax, dwStep);
    if (pqwRate)
        poBox->slSetClockValue(static_cast<double>(*pqwRate));
    poBox->lType = lType;
    poBox->setAccessibleName(sName);
    poBox->slSetSampleValue(llValue);
    poBox->show();
    poBox->slModusChanged(m_poState->lDisplayMode);
    connect(poBox, &QVX_MemComboSpinBox::sigComboElementSelected, this, &QVX_ModeTableDelegate::emitCloseEditor);
    for (auto pmSignal : {&QVX_MemComboSpinBox::sigMemsizeIncreased, &QVX_MemComboSpinBox::sigMemsizeDecreased,
                          &QVX_MemComboSpinBox::sigMemsizeChanged})
        connect(poBox, pmSignal, this, &QVX_ModeTableDelegate::emitCommitData);
    return poBox;
}

QWidget *QVX_ModeTableDelegate::poStamped(QWidget *poEditor) const
{
    if (poEditor)
        poEditor->setProperty(kBuildProperty, m_poState->dwBuild);
    return poEditor;
}

void QVX_ModeTableDelegate::setEditorData(QWidget *poEditor, const QModelIndex &oIndex) const
{
    if (auto *poSpin = qobject_cast<QSpinBox *>(poEditor)) {
        bool bOk = false;
        const int lValue = oIndex.data(Qt::DisplayRole).toString().toInt(&bOk, 10);
        if (bOk)
            poSpin->setValue(lValue);
    }
}

void QVX_ModeTableDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const
{
    // The page rewrites the row from the card's setting.
}
