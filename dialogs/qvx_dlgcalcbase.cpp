// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgcalcbase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QVX_DlgCalcBase::QVX_DlgCalcBase(const QString& sTitle, QWidget* poParent) : QVX_Dialog(poParent)
{
    setWindowTitle(sTitle);
    auto* poLayout = new QVBoxLayout(this);
    m_poForm = new QWidget(this);
    m_poForm->setObjectName(QStringLiteral("poFormArea"));
    new QVBoxLayout(m_poForm);
    poLayout->addWidget(m_poForm);

    auto* poCommon = new QFormLayout();
    m_poArea = new QComboBox(this);
    m_poArea->setObjectName(QStringLiteral("poComboCalcArea"));
    m_poArea->addItems({tr("Complete signal"), tr("Current view"), tr("Cursor")});
    poCommon->addRow(tr("Calculation area"), m_poArea);
    m_poDisplays = new QComboBox(this);
    m_poDisplays->setObjectName(QStringLiteral("poComboDisplay"));
    poCommon->addRow(tr("Display"), m_poDisplays);
    poLayout->addLayout(poCommon);
    m_poLoop = new QCheckBox(tr("Keep calculation in the loop"), this);
    m_poLoop->setObjectName(QStringLiteral("poCheckLoop"));
    m_poLoop->setChecked(true);
    poLayout->addWidget(m_poLoop);
    m_poAddToDisplays = new QCheckBox(tr("Add to displays"), this);
    m_poAddToDisplays->setObjectName(QStringLiteral("poCheckAddToDisplays"));
    m_poAddToDisplays->setVisible(false);
    poLayout->addWidget(m_poAddToDisplays);

    auto* poButtons = new QHBoxLayout();
    poButtons->addStretch();
    m_poStart = new QPushButton(tr("Start"), this);
    m_poStart->setObjectName(QStringLiteral("poButtonStart"));
    m_poStart->setDefault(true);
    auto* poCancel = new QPushButton(tr("Cancel"), this);
    poCancel->setObjectName(QStringLiteral("poButtonCancel"));
    poButtons->addWidget(m_poStart);
    poButtons->addWidget(poCancel);
    poLayout->addLayout(poButtons);

    connect(m_poStart, &QPushButton::clicked, this, [this] { slStartButton(); });
    connect(poCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_poArea, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { vUpdateDisplayState(); });
    vUpdateDisplayState();
}

QVX_DlgCalcBase::~QVX_DlgCalcBase() = default;

void QVX_DlgCalcBase::vSetDisplayList(const QVector<DisplayEntry>& voDisplays)
{
    m_voDisplays = voDisplays;
    m_poDisplays->clear();
    for (const DisplayEntry& roEntry : voDisplays)
        m_poDisplays->addItem(roEntry.sName);
    vUpdateDisplayState();
}

void QVX_DlgCalcBase::vSetCalcArea(int32_t lArea)
{
    m_poArea->setCurrentIndex(lArea >= 0 && lArea <= 2 ? lArea : 0);
}

void QVX_DlgCalcBase::vSetDisplay(int32_t lId, int32_t lType)
{
    for (int i = 0; i < m_voDisplays.size(); ++i)
        if (m_voDisplays.at(i).lId == lId && m_voDisplays.at(i).lType == lType)
            m_poDisplays->setCurrentIndex(i);
}

void QVX_DlgCalcBase::vSetLoop(bool bLoop)
{
    m_poLoop->setChecked(bLoop);
}

void QVX_DlgCalcBase::vSetAddToDisplays(bool* pbAddToDisplays)
{
    m_pbAddToDisplays = pbAddToDisplays;
    m_poAddToDisplays->setVisible(pbAddToDisplays != nullptr);
    if (pbAddToDisplays)
        m_poAddToDisplays->setChecked(*pbAddToDisplays);
}

void QVX_DlgCalcBase::vSetJobRunning(bool bRunning)
{
    m_poStart->setText(bRunning ? tr("Ok") : tr("Start"));
}

void QVX_DlgCalcBase::vUpdateDisplayState()
{
    // Only the view and cursor areas follow a display.
    m_poDisplays->setEnabled(m_poArea->currentIndex() != 0 && !m_voDisplays.isEmpty());
}

void QVX_DlgCalcBase::slStartButton()
{
    if (m_pbAddToDisplays)
        *m_pbAddToDisplays = m_poAddToDisplays->isChecked();
    const int iArea = m_poArea->currentIndex();
    // Without a display the view and cursor areas have nothing to follow.
    const int iDisplay = m_poDisplays->currentIndex();
    const bool bHasDisplay = iDisplay >= 0 && iDisplay < m_voDisplays.size();
    Q_EMIT sigSetCalcArea(bHasDisplay ? iArea : 0);
    if (bHasDisplay)
        Q_EMIT sigSetDisplay(m_voDisplays.at(iDisplay).lId, m_voDisplays.at(iDisplay).lType);
    else
        Q_EMIT sigSetDisplay(-1, -1);
    Q_EMIT sigSetLoop(m_poLoop->isChecked());
    vEmitOwnSettings();
    Q_EMIT sigStart();
    accept();
}
