// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/display/qvx_dlgfifodisplayspan.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {
// Lets the user choose a display span and an update interval, or an automatic span, which callers
// see as span 0. The setters load the controls and the getters read them back, so nothing is
// stored outside the widgets. Spin boxes hold int, so unsigned input passes through this helper,
// which caps it: 3000000000 becomes 2147483647 instead of turning negative.
int lToInt(uint32_t dw) { return static_cast<int>(std::min<uint32_t>(dw, std::numeric_limits<int>::max())); }
}  // namespace

QVX_DlgFIFODisplaySpan::QVX_DlgFIFODisplaySpan(QWidget* poParent) : QVX_Dialog(poParent)
{
    setObjectName(QStringLiteral("QVX_DlgFIFODisplaySpan"));
    setWindowTitle(tr("Stream Mode Settings"));
    setModal(true);
    auto* poLayout = new QVBoxLayout(this);
    auto* poForm = new QFormLayout();
    poLayout->addLayout(poForm);
    m_poAuto = new QCheckBox(tr("Automatic span"), this);
    m_poAuto->setObjectName(QStringLiteral("AutoSpanCheck"));
    m_poSpan = new QSpinBox(this);
    m_poSpan->setObjectName(QStringLiteral("SpanSpin"));
    m_poSpan->setSuffix(QStringLiteral(" us"));
    m_poSpan->setRange(1, std::numeric_limits<int>::max());
    m_poInterval = new QSpinBox(this);
    m_poInterval->setObjectName(QStringLiteral("IntervalSpin"));
    m_poInterval->setRange(1, 100000);
    poForm->addRow(m_poAuto);
    poForm->addRow(tr("Displayed span"), m_poSpan);
    poForm->addRow(tr("Update interval"), m_poInterval);
    // Ticking the box locks the span field but keeps its number for when it is unticked.
    connect(m_poAuto, &QCheckBox::toggled, m_poSpan, &QWidget::setDisabled);
    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    poButtons->setObjectName(QStringLiteral("buttonBox"));
    connect(poButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    poLayout->addWidget(poButtons);
}

void QVX_DlgFIFODisplaySpan::vSetSpanLimits(uint32_t dwMin, uint32_t dwMax)
{
    // A maximum below the minimum collapses the range to the minimum: 500 and 200 give 500 to 500.
    // A current value outside the new range is moved into it.
    m_poSpan->setRange(lToInt(dwMin), lToInt(std::max(dwMin, dwMax)));
}

void QVX_DlgFIFODisplaySpan::vSetSpan(uint32_t dwSpan)
{
    m_poAuto->setChecked(dwSpan == 0);
    m_poSpan->setDisabled(dwSpan == 0);
    // The range in force clamps this value, so set wider limits first. For an automatic span,
    // 100000 is just the number offered once the box is unticked.
    m_poSpan->setValue(dwSpan == 0 ? 100000 : lToInt(dwSpan));
}

// The spin box clamps to 1 to 100000, so 0 becomes 1 and 250000 becomes 100000.
void QVX_DlgFIFODisplaySpan::vSetUpdateInterval(uint32_t dwInterval) { m_poInterval->setValue(lToInt(dwInterval)); }

uint32_t QVX_DlgFIFODisplaySpan::dwGetSpan() const
{
    return m_poAuto->isChecked() ? 0u : static_cast<uint32_t>(m_poSpan->value());
}

uint32_t QVX_DlgFIFODisplaySpan::dwGetUpdateInterval() const
{
    return static_cast<uint32_t>(m_poInterval->value());
}
