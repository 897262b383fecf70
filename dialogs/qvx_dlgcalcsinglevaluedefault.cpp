// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgcalcsinglevaluedefault.h"

#include <QComboBox>
#include <algorithm>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "crosslevelsettings.h"
#include "qvx_dlgcheckedchannellist.h"

QVX_DlgCalcSingleValueDefault::QVX_DlgCalcSingleValueDefault(const QString& sTitle, QWidget* poParent,
                                                             bool bEnableZeroCross, bool bEnableLowHighCross,
                                                             bool bEnableHysteresis, CrossLevelSettings* poLevels)
    : QVX_DlgCalcBase(sTitle, poParent), m_poLevels(poLevels)
{
    sHelpDocument = QStringLiteral("setupcalcsingle.html");
    auto* poLayout = static_cast<QVBoxLayout*>(poGetFormArea()->layout());
    m_poChannels = new QVX_DlgCheckedChannelList(poGetFormArea());
    m_poChannels->setObjectName(QStringLiteral("poChannelList"));
    poLayout->addWidget(m_poChannels);

    m_poValueForm = new QWidget(poGetFormArea());
    m_poValueForm->setObjectName(QStringLiteral("poValueFormArea"));
    auto* poValueLayout = new QVBoxLayout(m_poValueForm);
    poValueLayout->setContentsMargins(0, 0, 0, 0);
    poLayout->addWidget(m_poValueForm);

    // Levels only for the jobs that cut the signal into cycles.
    if (poLevels && (bEnableZeroCross || bEnableLowHighCross || bEnableHysteresis))
    {
        auto* poGroup = new QGroupBox(tr("Crosslevels"), poGetFormArea());
        poGroup->setObjectName(QStringLiteral("poGroupCrossLevels"));
        new QFormLayout(poGroup);
        if (bEnableZeroCross)
            m_oZero = oAddLevelRow(poGroup, tr("Zero Crosslevel Setup"), QStringLiteral("Zero"),
                                   poLevels->bZeroAuto, poLevels->lZeroLevel);
        if (bEnableLowHighCross)
        {
            m_oLow = oAddLevelRow(poGroup, tr("Low Crosslevel Setup"), QStringLiteral("Low"), poLevels->bLowAuto,
                                  poLevels->lLowLevel);
            m_oHigh = oAddLevelRow(poGroup, tr("High Crosslevel Setup"), QStringLiteral("High"),
                                   poLevels->bHighAuto, poLevels->lHighLevel);
        }
        if (bEnableHysteresis)
            m_oHysteresis = oAddLevelRow(poGroup, tr("Hysteresis Setup"), QStringLiteral("Hysteresis"),
                                         poLevels->bHysteresisAuto, poLevels->lHysteresis);
        poLayout->addWidget(poGroup);
    }

    auto* poAverage = new QFormLayout();
    m_poAvgLoops = new QSpinBox(poGetFormArea());
    m_poAvgLoops->setObjectName(QStringLiteral("poSpinAvgLoops"));
    m_poAvgLoops->setRange(1, 999);
    poAverage->addRow(tr("Number of acquisitions for averaging"), m_poAvgLoops);
    poLayout->addLayout(poAverage);
}

QVX_DlgCalcSingleValueDefault::~QVX_DlgCalcSingleValueDefault() = default;

QString QVX_DlgCalcSingleValueDefault::sLevelText(bool bAuto, int32_t lLevel)
{
    return bAuto ? tr("Auto (%1%)").arg(lLevel) : tr("Fixed (%1 mV)").arg(lLevel);
}

QVX_DlgCalcSingleValueDefault::LevelRow QVX_DlgCalcSingleValueDefault::oAddLevelRow(QGroupBox* poGroup,
                                                                                  const QString& sName,
                                                                                  const QString& sObjectName,
                                                                                  bool bAuto, int32_t lLevel)
{
    LevelRow oRow;
    auto* poRow = new QWidget(poGroup);
    auto* poRowLayout = new QHBoxLayout(poRow);
    poRowLayout->setContentsMargins(0, 0, 0, 0);
    oRow.poMode = new QComboBox(poRow);
    oRow.poMode->setObjectName(QStringLiteral("poCombo%1Mode").arg(sObjectName));
    oRow.poMode->addItems({tr("Relative (%)"), tr("Absolute (mV)")});
    oRow.poMode->setCurrentIndex(bAuto ? 0 : 1);
    oRow.poValue = new QSpinBox(poRow);
    oRow.poValue->setObjectName(QStringLiteral("poSpin%1Level").arg(sObjectName));
    oRow.poValue->setRange(-100000, 100000);
    oRow.poValue->setValue(lLevel);
    oRow.poText = new QLabel(sLevelText(bAuto, lLevel), poRow);
    oRow.poText->setObjectName(QStringLiteral("poLabel%1Level").arg(sObjectName));
    // Room for the longest text, so the row does not clip it.
    oRow.poText->setMinimumWidth(oRow.poText->fontMetrics().horizontalAdvance(sLevelText(false, -100000)));
    poRowLayout->addWidget(oRow.poMode);
    poRowLayout->addWidget(oRow.poValue);
    poRowLayout->addWidget(oRow.poText, 1);
    static_cast<QFormLayout*>(poGroup->layout())->addRow(sName, poRow);
    auto vUpdate = [oRow] {
        oRow.poText->setText(sLevelText(oRow.poMode->currentIndex() == 0, oRow.poValue->value()));
    };
    connect(oRow.poMode, qOverload<int>(&QComboBox::currentIndexChanged), this, vUpdate);
    connect(oRow.poValue, qOverload<int>(&QSpinBox::valueChanged), this, vUpdate);
    return oRow;
}

void QVX_DlgCalcSingleValueDefault::vReadRow(const LevelRow& roRow, bool& rbAuto, int32_t& rlLevel)
{
    if (!roRow.poMode)
        return;
    rbAuto = roRow.poMode->currentIndex() == 0;
    rlLevel = roRow.poValue->value();
}

void QVX_DlgCalcSingleValueDefault::vSetChannels(const std::vector<QVX_Channel*>& vpoOffered,
                                                 std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    m_poChannels->vSetChannelLists(vpoOffered, pvpoSelected, bSelectable);
}

void QVX_DlgCalcSingleValueDefault::vSetAvgLoops(uint32_t dwLoops)
{
    m_poAvgLoops->setValue(int(std::max<uint32_t>(1, std::min<uint32_t>(dwLoops, 999))));
}

void QVX_DlgCalcSingleValueDefault::slStartButton()
{
    if (m_poLevels)
    {
        vReadRow(m_oZero, m_poLevels->bZeroAuto, m_poLevels->lZeroLevel);
        vReadRow(m_oLow, m_poLevels->bLowAuto, m_poLevels->lLowLevel);
        vReadRow(m_oHigh, m_poLevels->bHighAuto, m_poLevels->lHighLevel);
        vReadRow(m_oHysteresis, m_poLevels->bHysteresisAuto, m_poLevels->lHysteresis);
    }
    QVX_DlgCalcBase::slStartButton();
}

void QVX_DlgCalcSingleValueDefault::vEmitOwnSettings()
{
    Q_EMIT sigSetAvgLoops(static_cast<unsigned int>(m_poAvgLoops->value()));
}
