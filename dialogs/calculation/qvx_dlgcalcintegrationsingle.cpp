// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcintegrationsingle.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/channels/qvx_dlgcheckedchannellist.h"

QVX_DlgCalcIntegrationSingle::QVX_DlgCalcIntegrationSingle(const QString& sTitle, QWidget* poParent)
    : QVX_DlgCalcBase(sTitle, poParent)
{
    setObjectName(QStringLiteral("DlgCalcIntegrationSingle"));
    resize(454, 217);
    setSizeGripEnabled(true);
    setModal(true);

    auto* poSplitter = new QSplitter(Qt::Horizontal, poGetFormArea());
    poSplitter->setObjectName(QStringLiteral("poSplitter"));
    poSplitter->setChildrenCollapsible(false);
    static_cast<QBoxLayout*>(poGetFormArea()->layout())->addWidget(poSplitter, 1);

    auto* poGroupChannels = new QGroupBox(poSplitter);
    poGroupChannels->setObjectName(QStringLiteral("poGroupChannels"));
    auto* poChannelLayout = new QVBoxLayout(poGroupChannels);
    poChannelLayout->setSpacing(2);
    poChannelLayout->setContentsMargins(2, 2, 2, 2);
    m_poChannelList = new QVX_DlgCheckedChannelList(poGroupChannels);
    m_poChannelList->setObjectName(QStringLiteral("poDlgCheckedChannelList"));
    poChannelLayout->addWidget(m_poChannelList);
    poSplitter->addWidget(poGroupChannels);

    auto* poRight = new QWidget(poSplitter);
    poRight->setObjectName(QStringLiteral("layoutWidget"));
    auto* poRightLayout = new QVBoxLayout(poRight);
    poRightLayout->setContentsMargins(0, 0, 0, 0);
    auto* poGroupAverage = new QGroupBox(tr("Number of acquisitions for averaging"), poRight);
    poGroupAverage->setObjectName(QStringLiteral("groupBox"));
    auto* poAverageLayout = new QVBoxLayout(poGroupAverage);
    poAverageLayout->setContentsMargins(2, 2, 2, 2);
    m_poAverageSpin = new QSpinBox(poGroupAverage);
    m_poAverageSpin->setObjectName(QStringLiteral("poAverageSpin"));
    m_poAverageSpin->setRange(1, 999);
    m_poAverageSpin->setToolTip(tr("The calculation result is an average result over this number of acquisitions"));
    poAverageLayout->addWidget(m_poAverageSpin);
    poRightLayout->addWidget(poGroupAverage);
    m_poSumOnly = new QCheckBox(tr("Sum only"), poRight);
    m_poSumOnly->setObjectName(QStringLiteral("poCheckBoxSumOnly"));
    poRightLayout->addWidget(m_poSumOnly);
    layout()->removeWidget(poGetCommonSettings());
    poRightLayout->addWidget(poGetCommonSettings());
    poRightLayout->addStretch();
    poSplitter->addWidget(poRight);
    poSplitter->setSizes({120});

    // Handing the lists over is no selection change: Ok stays enabled.
    connect(m_poChannelList, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged, this, [this] {
        if (!m_bHandingOver)
            slEnableOKButton();
    });
    sHelpDocument = QStringLiteral("setupcalcintegrationsingle.html");
}

QVX_DlgCalcIntegrationSingle::~QVX_DlgCalcIntegrationSingle() = default;

void QVX_DlgCalcIntegrationSingle::vSetSumOnly(bool* pbSumOnly)
{
    m_pbSumOnly = pbSumOnly;
    if (pbSumOnly)
        m_poSumOnly->setChecked(*pbSumOnly);
}

void QVX_DlgCalcIntegrationSingle::vSetChannelLists(std::vector<QVX_Channel*> vpoAvailable,
                                                    std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    if (!pvpoSelected)
        return;
    m_pvpoSelected = pvpoSelected;
    m_bHandingOver = true;
    m_poChannelList->vSetChannelLists(vpoAvailable, pvpoSelected, bSelectable);
    m_bHandingOver = false;
}

void QVX_DlgCalcIntegrationSingle::vSetAvgLoops(uint32_t dwLoops)
{
    m_poAverageSpin->setValue(int(std::min<uint32_t>(dwLoops, 999)));
}

void QVX_DlgCalcIntegrationSingle::slEnableOKButton()
{
    poGetOkButton()->setEnabled(m_pvpoSelected && !m_pvpoSelected->empty());
}

void QVX_DlgCalcIntegrationSingle::slStart()
{
    if (m_pbSumOnly)
        *m_pbSumOnly = m_poSumOnly->isChecked();
    vEmitCommonSettings();
    Q_EMIT sigSetAvgLoops(uint32_t(m_poAverageSpin->value()));
    Q_EMIT sigStart();
    done(QDialog::Accepted);
}

void QVX_DlgCalcIntegrationSingle::showEvent(QShowEvent* poEvent)
{
    poGetOkButton()->setFocus(Qt::OtherFocusReason);
    QVX_DlgCalcBase::showEvent(poEvent);
}
