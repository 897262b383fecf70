// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/display/qvx_dlgzoomto.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "settings/qvx_filechannel.h"

namespace {

// A number in the C notation ("1.5e3"), whatever the locale; false for text
// that is no finite number.
bool bParse(const QLineEdit* poEdit, double& rdValue)
{
    bool bOk = false;
    const double d = poEdit->text().trimmed().toDouble(&bOk);
    if (!bOk || !std::isfinite(d))
        return false;
    // Written only on success, so the caller's variable keeps its old value for empty text, "abc"
    // or "inf".
    rdValue = d;
    return true;
}

// Twelve significant digits hide binary rounding, so 0.1 + 0.2 shows as 0.3, while a large value
// such as 1e15 switches to exponent form, which bParse() reads back.
QString sNumber(double d) { return QString::number(d, 'g', 12); }

}  // namespace

QVX_DlgZoomTo::QVX_DlgZoomTo(int lKind, const std::vector<QVX_FileChannel*>& vpoChannels, QWidget* poParent,
                             double dMin, double dMax)
    : QVX_Dialog(poParent), m_lKind(lKind), m_vpoChannels(vpoChannels)
{
    vBuild(QStringLiteral("us"), dMin, dMax);
}

QVX_DlgZoomTo::QVX_DlgZoomTo(int lKind, const QString& sUnit, QWidget* poParent, double dMin, double dMax)
    : QVX_Dialog(poParent), m_lKind(lKind)
{
    vBuild(sUnit, dMin, dMax);
}

void QVX_DlgZoomTo::vBuild(const QString& sUnit, double dMin, double dMax)
{
    setObjectName(QStringLiteral("QVX_DlgZoomTo"));
    setWindowTitle(m_lKind >= 0 && m_lKind <= 2 ? tr("Visible area of the X axis") : tr("Visible area of the Y axis"));
    setModal(true);
    // Start values for the case that vCheck() below rejects the texts, for example when both
    // bounds are 0. If it accepts them, the parsed texts take over, rounded to the twelve digits
    // of sNumber().
    m_dMin = dMin;
    m_dMax = dMax;
    auto* poLayout = new QVBoxLayout(this);
    auto* poForm = new QFormLayout();
    poLayout->addLayout(poForm);
    if (m_lKind == 0 && !m_vpoChannels.empty()) {
        m_poChannel = new QComboBox(this);
        m_poChannel->setObjectName(QStringLiteral("ChannelCombo"));
        // A null channel still gets an entry, with an empty name, so that the combo index stays
        // the index into m_vpoChannels.
        for (QVX_FileChannel* po : m_vpoChannels)
            m_poChannel->addItem(po ? po->sGetName() : QString());
        poForm->addRow(tr("Channel"), m_poChannel);
    }
    m_poMin = new QLineEdit(sNumber(dMin), this);
    m_poMin->setObjectName(QStringLiteral("MinimumEdit"));
    m_poMax = new QLineEdit(sNumber(dMax), this);
    m_poMax->setObjectName(QStringLiteral("MaximumEdit"));
    poForm->addRow(tr("Minimum [%1]").arg(sUnit), m_poMin);
    poForm->addRow(tr("Maximum [%1]").arg(sUnit), m_poMax);
    if (m_poChannel) {
        m_poSamples = new QLabel(this);
        m_poSamples->setObjectName(QStringLiteral("SampleLabel"));
        poForm->addRow(tr("Samples"), m_poSamples);
    }
    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    poButtons->setObjectName(QStringLiteral("buttonBox"));
    m_poOk = poButtons->button(QDialogButtonBox::Ok);
    connect(poButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    poLayout->addWidget(poButtons);
    // Connected after the starting texts are set; the direct vCheck() call at the end does the
    // first check, once both edits, the Ok button and any sample label exist.
    connect(m_poMin, &QLineEdit::textChanged, this, [this] { vCheck(); });
    connect(m_poMax, &QLineEdit::textChanged, this, [this] { vCheck(); });
    if (m_poChannel)
        connect(m_poChannel, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { vShowSamples(); });
    vCheck();
}

void QVX_DlgZoomTo::vCheck()
{
    double dMin = 0, dMax = 0;
    // Equal bounds fail as well. With 5 and 2 in the fields, Ok is disabled and m_dMin and m_dMax
    // keep the pair stored before, so a half-typed number does not reach them.
    const bool bOk = bParse(m_poMin, dMin) && bParse(m_poMax, dMax) && dMin < dMax;
    m_poOk->setEnabled(bOk);
    if (bOk) {
        m_dMin = dMin;
        m_dMax = dMax;
    }
    // Runs for a rejected input too; the label then still shows the samples of the stored pair,
    // not of the text.
    vShowSamples();
}

void QVX_DlgZoomTo::vShowSamples()
{
    if (!m_poSamples || !m_poChannel)
        return;
    const int i = m_poChannel->currentIndex();
    // The index is -1 when nothing is selected; that and a null channel both clear the label.
    QVX_FileChannel* po = i >= 0 && i < static_cast<int>(m_vpoChannels.size()) ? m_vpoChannels[size_t(i)] : nullptr;
    if (!po) {
        m_poSamples->clear();
        return;
    }
    m_poSamples->setText(QStringLiteral("%1 ... %2")
                             .arg(static_cast<qlonglong>(po->qwGetSampleIndex(false, m_dMin)))
                             .arg(static_cast<qlonglong>(po->qwGetSampleIndex(true, m_dMax))));
}
