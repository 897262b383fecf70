// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcbase.h"
#include "dialogs/calculation/qvx_dlgcalcchannelproperties.h"
#include "calculation/qvx_calcdisplays.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

QVX_DlgCalcBase::QVX_DlgCalcBase(const QString& sTitle, QWidget* poParent) : QVX_Dialog(poParent)
{
    auto* poLayout = new QVBoxLayout(this);
    m_poForm = new QWidget(this);
    m_poForm->setObjectName(QStringLiteral("poFormArea"));
    auto* poFormLayout = new QVBoxLayout(m_poForm);
    poFormLayout->setContentsMargins(0, 0, 0, 0);
    poLayout->addWidget(m_poForm);

    m_poCommon = new QVX_DlgCalcCommonSettings(this);
    m_poCommon->setObjectName(QStringLiteral("poDlgCalcCommonSettings"));
    m_poCommon->vAddCalcArea(0);
    poLayout->addWidget(m_poCommon);

    m_poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_poButtons->setObjectName(QStringLiteral("poButtonBox"));
    m_poOk = m_poButtons->button(QDialogButtonBox::Ok);
    m_poOk->setObjectName(QStringLiteral("poButtonStart"));
    m_poOk->setText(tr("Start"));
    m_poButtons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("poButtonCancel"));
    poLayout->addWidget(m_poButtons);

    connect(m_poButtons, &QDialogButtonBox::accepted, this, [this] { slStartButton(); });
    connect(m_poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_poCommon, &QVX_DlgCalcCommonSettings::sigSetupOK, m_poOk, &QWidget::setEnabled);
    setWindowTitle(sTitle);
}

QVX_DlgCalcBase::~QVX_DlgCalcBase() = default;

void QVX_DlgCalcBase::vSetDisplayList(const QVector<DisplayEntry>& voDisplays)
{
    m_poCommon->vSetDisplays(voDisplays);
    if (voDisplays.isEmpty())
        return;
    m_poCommon->vAddCalcArea(1);
    for (const DisplayEntry& roEntry : voDisplays)
        if (roEntry.bShowsCursors) {
            m_poCommon->vAddCalcArea(2);
            break;
        }
}

void QVX_DlgCalcBase::vSetCalcArea(int32_t lArea)
{
    m_poCommon->vSetCalcArea(lArea);
    m_lCalcArea = lArea;
}

void QVX_DlgCalcBase::vSetDisplay(int32_t lId, int32_t lType)
{
    m_poCommon->vSetDisplay(lId, lType);
    // Remembered as the chooser reports it: a job's display that is not
    // open (or none, -1) reads back as the chooser's current entry, and an
    // untouched Ok must not count that as a change.
    m_lDisplayId = m_poCommon->lGetDisplayId();
    m_lDisplayType = m_poCommon->lGetDisplayType();
}

void QVX_DlgCalcBase::vSetLoop(bool bLoop)
{
    m_poCommon->vSetLoop(bLoop);
    m_bLoop = bLoop;
}

void QVX_DlgCalcBase::vSetAddToDisplays(bool* pbAddToDisplays)
{
    m_pbAddToDisplays = pbAddToDisplays;
    if (pbAddToDisplays)
        m_poCommon->vSetAddToDisplays(*pbAddToDisplays);
    m_poCommon->vSetAddToDisplaysHidden(pbAddToDisplays == nullptr);
}

void QVX_DlgCalcBase::vSetJobRunning(bool bRunning)
{
    m_poOk->setText(bRunning ? tr("Ok") : tr("Start"));
}

bool QVX_DlgCalcBase::bApplyCommonSettings(bool* pbChanged)
{
    auto vCompare = [pbChanged](auto& rCopy, auto value) {
        if (rCopy != value) {
            rCopy = value;
            *pbChanged = true;
        }
    };
    vCompare(m_lCalcArea, m_poCommon->lGetCalcArea());
    vCompare(m_lDisplayId, m_poCommon->lGetDisplayId());
    vCompare(m_lDisplayType, m_poCommon->lGetDisplayType());
    vCompare(m_bLoop, m_poCommon->bGetLoop());
    return true;
}

void QVX_DlgCalcBase::vEmitCommonSettings()
{
    Q_EMIT sigSetCalcArea(m_poCommon->lGetCalcArea());
    Q_EMIT sigSetDisplay(m_poCommon->lGetDisplayId(), m_poCommon->lGetDisplayType());
    Q_EMIT sigSetLoop(m_poCommon->bGetLoop());
}

bool QVX_DlgCalcBase::bGetAddToDisplaysChoice() const
{
    return m_poCommon->bGetAddToDisplays();
}

void QVX_DlgCalcBase::slStartButton()
{
    if (m_pbAddToDisplays)
        *m_pbAddToDisplays = bGetAddToDisplaysChoice();
    vEmitCommonSettings();
    vEmitOwnSettings();
    Q_EMIT sigStart();
    done(QDialog::Accepted);
}

void QVX_DlgCalcBase::vRelayChannelEdits(QVX_DlgCalcChannelProperties* poProperties)
{
    connect(poProperties, &QVX_DlgCalcChannelProperties::sigChNameChanged, this, &QVX_DlgCalcBase::sigChNameChanged);
    connect(poProperties, &QVX_DlgCalcChannelProperties::sigChColorChanged, this, &QVX_DlgCalcBase::sigChColorChanged);
    connect(poProperties, &QVX_DlgCalcChannelProperties::sigSetCustomUnit, this, &QVX_DlgCalcBase::sigSetCustomUnit);
}

QVector<QVX_DlgCalcBase::DisplayEntry> QVX_DlgCalcBase::voRegisteredDisplays(int32_t lTypeMask)
{
    QVector<DisplayEntry> voDisplays;
    for (const QVX_CalcDisplays::Entry& oDisplay : QVX_CalcDisplays::voEntries(lTypeMask)) {
        DisplayEntry oEntry;
        oEntry.sName = oDisplay.sName;
        oEntry.lId = oDisplay.lId;
        oEntry.lType = oDisplay.lType;
        voDisplays.append(oEntry);
    }
    return voDisplays;
}

QSpinBox* QVX_DlgCalcBase::poAddAveragingGroup(QWidget* poParent, QBoxLayout* poLayout, bool bTight)
{
    auto* poGroup = new QGroupBox(tr("Number of acquisitions for averaging"), poParent);
    poGroup->setObjectName(QStringLiteral("groupBox"));
    auto* poGroupLayout = new QVBoxLayout(poGroup);
    if (bTight)
        poGroupLayout->setContentsMargins(2, 2, 2, 2);
    auto* poSpin = new QSpinBox(poGroup);
    poSpin->setObjectName(QStringLiteral("poAverageSpin"));
    poSpin->setRange(1, 999);
    poSpin->setToolTip(tr("The calculation result is an average result over this number of acquisitions"));
    poGroupLayout->addWidget(poSpin);
    poLayout->addWidget(poGroup);
    return poSpin;
}
