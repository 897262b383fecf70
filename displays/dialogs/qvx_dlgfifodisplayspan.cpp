// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/dialogs/qvx_dlgfifodisplayspan.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "widgets/spinboxes/qvx_memcombospinbox.h"

namespace
{
// Builds a modal dialog with two groups, a visible length and an update interval, and moves values
// in and out of its widgets. The widgets hold the whole state: the two setters write into them and
// the two getters read them, so a caller sets both before running the dialog and reads them after
// it is accepted. A length of 0 travels as the checked automatic button, not as a number in the
// entry. The helper here gives the three vertical layouts the same spacing and margins.
void vSpanSpaced(QLayout* poLayout)
{
    poLayout->setSpacing(6);
    poLayout->setContentsMargins(11, 11, 11, 11);
}
}  // namespace

QVX_DlgFIFODisplaySpan::QVX_DlgFIFODisplaySpan(QWidget* poParent) : QVX_Dialog(poParent)
{
    setObjectName(QStringLiteral("QVX_DlgFIFODisplaySpan"));
    setWindowTitle(tr("Stream mode settings"));
    setModal(true);
    resize(383, 251);
    auto* poLayout = new QVBoxLayout(this);
    poLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    vSpanSpaced(poLayout);

    auto* poSpanBox = new QGroupBox(tr("Visible time interval"), this);
    poSpanBox->setObjectName(QStringLiteral("groupBox"));
    auto* poSpanLayout = new QVBoxLayout(poSpanBox);
    poSpanLayout->setObjectName(QStringLiteral("verticalLayout"));
    vSpanSpaced(poSpanLayout);
    auto* poSpanText = new QLabel(tr("Set the amount of time you want to see in stream mode."), poSpanBox);
    poSpanText->setObjectName(QStringLiteral("poLabelTimeInterval"));
    poSpanLayout->addWidget(poSpanText);
    m_poAutomatic = new QRadioButton(tr("Automatic"), poSpanBox);
    m_poAutomatic->setObjectName(QStringLiteral("poRadioAutomatic"));
    // Both radio buttons have the same parent, so Qt keeps them exclusive: checking one unchecks
    // the other.
    m_poAutomatic->setChecked(true);
    poSpanLayout->addWidget(m_poAutomatic);
    m_poManual = new QRadioButton(tr("Select visible length manually"), poSpanBox);
    m_poManual->setObjectName(QStringLiteral("poRadioManually"));
    poSpanLayout->addWidget(m_poManual);
    auto* poLengthRow = new QHBoxLayout();
    poLengthRow->setObjectName(QStringLiteral("horizontalLayout"));
    poLengthRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_poLength = new QVX_MemComboSpinBox(poSpanBox);
    m_poLength->setObjectName(QStringLiteral("poComboSpinBoxMem"));
    m_poLength->setFixedHeight(18);
    m_poLength->setToolTip(tr("Define the number of samples to be used for every activated channel"));
    poLengthRow->addWidget(m_poLength);
    poSpanLayout->addLayout(poLengthRow);
    poLayout->addWidget(poSpanBox);

    auto* poUpdateBox = new QGroupBox(tr("Display update interval"), this);
    poUpdateBox->setObjectName(QStringLiteral("poGroupBoxDisplayUpdate"));
    auto* poUpdateLayout = new QVBoxLayout(poUpdateBox);
    poUpdateLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    vSpanSpaced(poUpdateLayout);
    auto* poUpdateText =
        new QLabel(tr("The display will update after a number of pixels is available for painting."), poUpdateBox);
    poUpdateText->setObjectName(QStringLiteral("poLabelDisplayUpdate"));
    poUpdateLayout->addWidget(poUpdateText);
    m_poInterval = new QSpinBox(poUpdateBox);
    m_poInterval->setObjectName(QStringLiteral("poSpinBoxDisplayUpdate"));
    m_poInterval->setRange(1, 4000);
    m_poInterval->setToolTip(
        tr("The higher the number, the less updates you will see but also the less CPU load will be generated."));
    poUpdateLayout->addWidget(m_poInterval);
    poLayout->addWidget(poUpdateBox);

    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    poButtons->setObjectName(QStringLiteral("poButtonBox"));
    poLayout->addWidget(poButtons);

    // The count is shown and typed as the time it takes at 1 MHz.
    m_poLength->slSetClockValue(kClockHz);
    m_poLength->slModusChanged(1);
    // Matches the automatic choice checked above. The toggled connection below reports changes
    // only, so the first state is set by hand.
    m_poLength->setEnabled(false);
    connect(poButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_poManual, &QRadioButton::toggled, m_poLength, &QWidget::setEnabled);
}

void QVX_DlgFIFODisplaySpan::vSetVisibleLength(uint32_t dwMin, uint32_t dwMax, uint32_t dwLength)
{
    const int64_t llMin = dwMin;
    // A maximum below the minimum is raised to it, as std::clamp needs ordered bounds: 16 and 8
    // give the range 16 ... 16.
    const int64_t llMax = std::max(dwMin, dwMax);
    m_poLength->setMemRange(llMin, llMax, 1);
    // For automatic the entry shows 100 000 samples, which is 100 ms at 1 MHz. With a maximum of
    // 50 000 the clamp below shows 50 000 instead.
    const int64_t llShown = dwLength == 0 ? kAutomaticShown : dwLength;
    (dwLength == 0 ? m_poAutomatic : m_poManual)->setChecked(true);
    m_poLength->slSetSampleValue(std::clamp(llShown, llMin, llMax));
    // A radio button that already has the wanted state emits no toggled signal, so the entry is
    // brought into line here.
    m_poLength->setEnabled(m_poManual->isChecked());
}

void QVX_DlgFIFODisplaySpan::vSetUpdateInterval(uint32_t dwInterval)
{
    // The cap is applied while the value is still unsigned: 3 000 000 000 cast to int first would
    // turn negative and show as 1, not 4000. A 0 is raised to 1 by the spin box's own range.
    m_poInterval->setValue(static_cast<int>(std::min<uint32_t>(dwInterval, 4000)));
}

uint32_t QVX_DlgFIFODisplaySpan::dwGetVisibleLength() const
{
    // The number left in the disabled entry is not reported.
    if (m_poAutomatic->isChecked())
        return 0;
    const int64_t llValue =
        std::clamp(m_poLength->llGetValue(), m_poLength->llGetMinimum(), m_poLength->llGetMaximum());
    // Makes the narrowing lossless. Without it 4 294 967 296 would wrap to 0, which callers read
    // as automatic.
    return static_cast<uint32_t>(std::clamp<int64_t>(llValue, 0, UINT32_MAX));
}

uint32_t QVX_DlgFIFODisplaySpan::dwGetUpdateInterval() const
{
    return static_cast<uint32_t>(m_poInterval->value());
}
