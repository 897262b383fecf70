// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/pages/qvx_storageformatpage.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>

#include "widgets/pages/qvx_storagerules.h"
#include "settings/qvx_settings.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "widgets/choosers/splitbutton.h"

namespace {

// The page is part of the storage dialogs' forms, whose texts share one
// translation context.
QString sTr(const char* pcText)
{
    return QCoreApplication::translate("DlgFileSettings", pcText);
}

constexpr int64_t kMinSplitSamples = 4096;
constexpr int64_t kMaxSplitSamples = 4294967296LL;
constexpr uint32_t kSplitSampleStep = 4096;

}  // namespace

QVX_StorageFormatPage::QVX_StorageFormatPage(QWidget* poParent) : QWidget(poParent)
{
    setObjectName(QStringLiteral("FileFormat"));
    auto* poLayout = new QVBoxLayout(this);

    poGroupFileFormat = new QGroupBox(sTr("File format"), this);
    poGroupFileFormat->setObjectName(QStringLiteral("poGroupFileFormat"));
    auto* poFormatLayout = new QVBoxLayout(poGroupFileFormat);
    poComboFileFormat = new QComboBox(poGroupFileFormat);
    poComboFileFormat->setObjectName(QStringLiteral("poComboFileFormat"));
    poComboFileFormat->setToolTip(sTr("Select a file format that is used directly for single and FIFO acquisition."));
    poFormatLayout->addWidget(poComboFileFormat);
    poLayout->addWidget(poGroupFileFormat);

    poGroupSplit = new QGroupBox(sTr("Split file"), this);
    poGroupSplit->setObjectName(QStringLiteral("poGroupSplit"));
    poGroupSplit->setToolTip(sTr("Split the acquired files while storing into slices of a defined size"));
    auto* poSplitLayout = new QGridLayout(poGroupSplit);
    poSplitLayout->setColumnMinimumWidth(0, 20);

    poRadioButtonSplitDisable = new QRadioButton(sTr("Do not split"), poGroupSplit);
    poRadioButtonSplitDisable->setObjectName(QStringLiteral("poRadioButtonSplitDisable"));
    poRadioButtonSplitDisable->setChecked(true);
    poSplitLayout->addWidget(poRadioButtonSplitDisable, 0, 0, 1, 4);

    poRadioButtonSplitSize = new QRadioButton(sTr("Split at file size"), poGroupSplit);
    poRadioButtonSplitSize->setObjectName(QStringLiteral("poRadioButtonSplitSize"));
    poRadioButtonSplitSize->setToolTip(sTr("Defines a maximum file size for the split file"));
    poSplitLayout->addWidget(poRadioButtonSplitSize, 1, 0, 1, 4);
    poLabelMaxFileSize = new QLabel(sTr("Maximum file size"), poGroupSplit);
    poLabelMaxFileSize->setObjectName(QStringLiteral("poLabelMaxFileSize"));
    poLabelMaxFileSize->setEnabled(false);
    poSplitLayout->addWidget(poLabelMaxFileSize, 2, 1);
    poSpinBoxMaxFileSize = new QDoubleSpinBox(poGroupSplit);
    poSpinBoxMaxFileSize->setObjectName(QStringLiteral("poSpinBoxMaxFileSize"));
    poSpinBoxMaxFileSize->setSuffix(QStringLiteral(" MB"));
    poSpinBoxMaxFileSize->setDecimals(2);
    poSpinBoxMaxFileSize->setRange(0.0, 1e23);
    poSpinBoxMaxFileSize->setEnabled(false);
    poSpinBoxMaxFileSize->setToolTip(sTr("Select the maximum size in MBytes one slice of the split file can have"));
    poSplitLayout->addWidget(poSpinBoxMaxFileSize, 2, 2);

    poRadioButtonSplitSamples = new QRadioButton(sTr("Split at number of samples"), poGroupSplit);
    poRadioButtonSplitSamples->setObjectName(QStringLiteral("poRadioButtonSplitSamples"));
    poRadioButtonSplitSamples->setToolTip(sTr("Defines a maximum number of samples for the split file"));
    poSplitLayout->addWidget(poRadioButtonSplitSamples, 3, 0, 1, 4);
    poLabelMaxFileSamples = new QLabel(sTr("Maximum number of samples"), poGroupSplit);
    poLabelMaxFileSamples->setObjectName(QStringLiteral("poLabelMaxFileSamples"));
    poLabelMaxFileSamples->setEnabled(false);
    poSplitLayout->addWidget(poLabelMaxFileSamples, 4, 1);
    poComboSpinBoxFileSizeSamples = new QVX_MemComboSpinBox(poGroupSplit);
    poComboSpinBoxFileSizeSamples->setObjectName(QStringLiteral("poComboSpinBoxFileSizeSamples"));
    poComboSpinBoxFileSizeSamples->setEnabled(false);
    poComboSpinBoxFileSizeSamples->setMinimumWidth(120);
    poComboSpinBoxFileSizeSamples->setToolTip(
        sTr("Select the maximum size in Samples one slice of the split file can have"));
    poSplitLayout->addWidget(poComboSpinBoxFileSizeSamples, 4, 2);
    poButtonSampleToTime = new SplitButton(poGroupSplit);
    poButtonSampleToTime->setObjectName(QStringLiteral("poButtonSampleToTime"));
    poButtonSampleToTime->setText(sTr("Sample"));
    poButtonSampleToTime->setFixedSize(80, 20);
    poButtonSampleToTime->setCheckable(false);
    poButtonSampleToTime->setEnabled(false);
    poButtonSampleToTime->setToolTip(
        sTr("Switch display between input of the number of samples and input of the time value"));
    poSplitLayout->addWidget(poButtonSampleToTime, 4, 3);
    poSplitLayout->setColumnStretch(4, 1);
    poButtonGroupSplit = new QButtonGroup(poGroupSplit);
    poButtonGroupSplit->setObjectName(QStringLiteral("poButtonGroupSplit"));
    for (QRadioButton* poRadio : {poRadioButtonSplitDisable, poRadioButtonSplitSize, poRadioButtonSplitSamples})
        poButtonGroupSplit->addButton(poRadio);
    poLayout->addWidget(poGroupSplit);
    poLayout->addStretch(1);
}

void QVX_StorageFormatPage::vAddFormatEntries()
{
    poComboFileFormat->addItem(sTr("Quvex6"), QVariant(QVX_StorageRules::kFormatNative));
    poComboFileFormat->addItem(sTr("Pure binary"), QVariant(QVX_StorageRules::kFormatBinary));
    poComboFileFormat->addItem(sTr("Wave"), QVariant(QVX_StorageRules::kFormatWave));
}

void QVX_StorageFormatPage::vSelectFormat(int32_t lFormat)
{
    poComboFileFormat->setCurrentIndex(poComboFileFormat->findData(lFormat));
}

int32_t QVX_StorageFormatPage::lGetFormat(int lIndex) const
{
    if (lIndex < 0 || lIndex >= poComboFileFormat->count())
        return 0;
    return poComboFileFormat->itemData(lIndex).toInt();
}

int32_t QVX_StorageFormatPage::lGetCurrentFormat() const
{
    return lGetFormat(poComboFileFormat->currentIndex());
}

void QVX_StorageFormatPage::vLoadSplit(const QVX_Settings* poSettings)
{
    poButtonSampleToTime->setTexts(sTr("Samples"), sTr("Time"));
    poButtonSampleToTime->setLeftSize(38, 15);
    poButtonSampleToTime->setRightSize(22, 15);
    poButtonSampleToTime->setLeftTextGeometry(QPoint(5, 14), QPoint(42, 15));
    poButtonSampleToTime->setRightTextGeometry(QPoint(5, 14), QPoint(57, 15));
    connect(poButtonSampleToTime, &SplitButton::sigStateChanged, poComboSpinBoxFileSizeSamples,
            &QVX_MemComboSpinBox::slModusChanged);

    poComboSpinBoxFileSizeSamples->setMemRange(kMinSplitSamples, kMaxSplitSamples, kSplitSampleStep);
    // Without a card in use there is no clock: the box then counts in
    // samples only and its toggle stays off.
    double dRate = 0.0;
    m_bHasClock = QVX_StorageRules::bFirstCardClock(poSettings, &dRate);
    if (m_bHasClock)
        poComboSpinBoxFileSizeSamples->slSetClockValue(dRate);
    const uint64_t qwSamples = poSettings->llGetSplitSizeSamples();
    poComboSpinBoxFileSizeSamples->slSetSampleValue(
        qwSamples == 0 ? kMinSplitSamples : static_cast<int64_t>(std::min<uint64_t>(qwSamples, INT64_MAX)));
    poComboSpinBoxFileSizeSamples->slModusChanged(0);
    poButtonSampleToTime->slSetState(0);

    connect(poRadioButtonSplitSize, &QRadioButton::toggled, poLabelMaxFileSize, &QWidget::setEnabled);
    connect(poRadioButtonSplitSize, &QRadioButton::toggled, poSpinBoxMaxFileSize, &QWidget::setEnabled);
    connect(poRadioButtonSplitSamples, &QRadioButton::toggled, poLabelMaxFileSamples, &QWidget::setEnabled);
    connect(poRadioButtonSplitSamples, &QRadioButton::toggled, poComboSpinBoxFileSizeSamples, &QWidget::setEnabled);
    connect(poRadioButtonSplitSamples, &QRadioButton::toggled, this,
            [this](bool bChecked) { poButtonSampleToTime->setEnabled(bChecked && m_bHasClock); });

    poSpinBoxMaxFileSize->setValue(poSettings->dGetSplitSizeMB());
    if (poSettings->bSplitBySize())
        poRadioButtonSplitSize->setChecked(true);
    else if (poSettings->bSplitBySamples())
        poRadioButtonSplitSamples->setChecked(true);
    else
        poRadioButtonSplitDisable->setChecked(true);
}

void QVX_StorageFormatPage::vStoreSplit(QVX_Settings* poSettings) const
{
    poSettings->vSetSplitSizeMB(poRadioButtonSplitSize->isChecked() ? poSpinBoxMaxFileSize->value() : 0.0);
    const int64_t llSamples = poComboSpinBoxFileSizeSamples->llGetValue();
    poSettings->vSetSplitSizeSamples(
        poRadioButtonSplitSamples->isChecked() && llSamples > 0 ? static_cast<uint64_t>(llSamples) : 0);
}
