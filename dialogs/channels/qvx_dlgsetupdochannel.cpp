// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channels/qvx_dlgsetupdochannel.h"

#include "ui_qvx_dlgsetupdochannel.h"

#include "settings/qvx_devdichannel.h"
#include "settings/qvx_devdochannel.h"
#include "widgets/qvx_dlgselectchannel.h"
#include "settings/qvx_filedichannel.h"
#include "dialogs/channels/qvx_outputsetupcommon.h"
#include "settings/qvx_settings.h"

#include <algorithm>
#include <climits>

namespace {

// Binds the shared output form of QvxOutputSetup to digital output lines. The shared templates set
// up the widgets, wire the buttons and run OK; this class hands them callbacks that fill the
// controls (vInitControls), write one line (vApply) and emit the signal for lines switched on.
// Filling decides which controls are enabled and which entry is current, and vApply relies on that
// to tell which values may be written. The constants test two separate words: the kFeat bits
// belong to dwGetFeatures, the other two to dwGetOutputFlags.
constexpr uint32_t kFeatDiff = 0x4;
constexpr uint32_t kFeatStopLevel = 0x8;
constexpr uint32_t kFeatLevels = 0x10;
// Used both as bits of the output flags and as the data of the output type entries, which lets
// vApply compare the current entry with them directly.
constexpr uint32_t kSingleEnded = 0x2;
constexpr uint32_t kDifferential = 0x4;

} // namespace

QVX_DlgSetupDOChannel::QVX_DlgSetupDOChannel(bool bAssignEnabled, QVX_Settings* poSettings,
                                             std::vector<QVX_DevDOChannel*>* pvpoChannels, QWidget* poParent)
    : QVX_Dialog(poParent),
      m_poSettings(poSettings),
      m_pvpoChannels(pvpoChannels),
      m_poUi(new Ui::DlgSetupDOChannel)
{
    // Runs vInitControls before it returns, but only when there is at least one channel. Without a
    // settings object the shared code gets null and leaves the remembered choice out.
    QvxOutputSetup::vSetUpForm(m_poUi.get(), this, bAssignEnabled, m_pvpoChannels,
                               m_poSettings ? &m_poSettings->m_bEnableChAfterDataAssign : nullptr,
                               [this](bool bSingle) { vInitControls(bSingle); });
    // Must follow vSetUpForm: m_poChannel is passed by value and kept in the button handlers, and
    // vInitControls has set it by now. With several lines it is still null, which makes the signal
    // and description handlers change nothing.
    QvxOutputSetup::vConnectButtons<QVX_FileDIChannel>(this, m_poUi.get(), &QVX_DlgSetupDOChannel::slButtonOk,
                                                       QVX_DlgSelectChannel::kFileDigital, m_poChannel);
    sHelpDocument = QStringLiteral("setupdochannel.html");
}

QVX_DlgSetupDOChannel::~QVX_DlgSetupDOChannel() = default;

void QVX_DlgSetupDOChannel::vInitControls(bool bSingle)
{
    if (!bSingle) {
        vInitSeveral();
        return;
    }
    m_bSingleChannel = true;
    m_poChannel = m_pvpoChannels->front();
    QVX_DevDOChannel* po = m_poChannel;
    QVX_Channel* poAssigned = po->poGetAssignedFileDIChannel();
    if (poAssigned == nullptr)
        poAssigned = po->poGetAssignedDevDIChannel();
    vSetAssignedChannel(poAssigned != nullptr, poAssigned);
    QvxOutputSetup::vShowChannel(m_poUi.get(), this, tr("Setup DO channel"), tr("Enable Channel"), po);

    const uint32_t dwFeatures = po->dwGetFeatures();
    // Filled even when the levels are not offered, because vApply writes both boxes back for a
    // single line.
    QvxOutputSetup::vSetSpin(m_poUi->poSpinBoxOutputLow, po->lGetLowLevelMin(), po->lGetLowLevelMax(),
                             po->lGetLevelStep(), po->lGetLowLevel(), false);
    QvxOutputSetup::vSetSpin(m_poUi->poSpinBoxOutputHigh, po->lGetHighLevelMin(), po->lGetHighLevelMax(),
                             po->lGetLevelStep(), po->lGetHighLevel(), false);
    m_poUi->poSpinBoxOutputLow->setEnabled(dwFeatures & kFeatLevels);
    m_poUi->poSpinBoxOutputHigh->setEnabled(dwFeatures & kFeatLevels);

    QComboBox* poType = m_poUi->poComboBoxOutputType;
    poType->addItem(QStringLiteral("Single-ended"), kSingleEnded);
    if (dwFeatures & kFeatDiff) {
        poType->addItem(QStringLiteral("Differential"), kDifferential);
        // The differential bit decides alone: flags with both bits, 0x6, show Differential, and
        // flags with neither show Single-ended.
        QvxOutputSetup::vSelectByValue(poType, (po->dwGetOutputFlags() & kDifferential) ? kDifferential
                                                                                         : kSingleEnded);
    } else {
        QvxOutputSetup::vSelectByValue(poType, kSingleEnded);
        poType->setEnabled(false);
    }

    QvxOutputSetup::vShowStopLevels(m_poUi->poComboBoxStopLvl, dwFeatures & kFeatStopLevel,
                                    po->dwGetAvailStopLevels(), po, nullptr);
}

void QVX_DlgSetupDOChannel::vInitSeveral()
{
    m_bSingleChannel = false;
    const std::vector<QVX_DevDOChannel*>& rv = *m_pvpoChannels;
    QvxOutputSetup::vShowSeveral(m_poUi.get(), this, tr("Setup DO channels"), tr("Enable Channels"), rv);

    // The start values of features, ranges and step are neutral, so the first line replaces them.
    // The loop then keeps what all lines share: low ranges 0 to 2000 and 500 to 3000 become 500 to
    // 2000, and features 0x1C and 0x14 become 0x14, which disables the stop levels.
    uint32_t dwCommon = ~0u;
    int32_t lLowMin = INT_MIN, lLowMax = INT_MAX, lHighMin = INT_MIN, lHighMax = INT_MAX, lStep = INT_MIN;
    bool bAllSE = true, bAllDiff = true;
    uint32_t dwStopLevels = 0x1F;
    for (QVX_DevDOChannel* po : rv) {
        dwCommon &= po->dwGetFeatures();
        lLowMin = std::max(lLowMin, po->lGetLowLevelMin());
        lLowMax = std::min(lLowMax, po->lGetLowLevelMax());
        lHighMin = std::max(lHighMin, po->lGetHighLevelMin());
        lHighMax = std::min(lHighMax, po->lGetHighLevelMax());
        // The coarsest step wins. With steps 1 and 100 the box moves by 100, and a first level of
        // 1250 is cut to 1200.
        lStep = std::max(lStep, po->lGetLevelStep());
        bAllSE = bAllSE && (po->dwGetOutputFlags() & kSingleEnded);
        bAllDiff = bAllDiff && (po->dwGetOutputFlags() & kDifferential);
        dwStopLevels &= po->dwGetAvailStopLevels();
    }
    QVX_DevDOChannel* poFirst = rv.front();
    QvxOutputSetup::vSetSpin(m_poUi->poSpinBoxOutputLow, lLowMin, lLowMax, lStep, poFirst->lGetLowLevel(), true);
    QvxOutputSetup::vSetSpin(m_poUi->poSpinBoxOutputHigh, lHighMin, lHighMax, lStep, poFirst->lGetHighLevel(), true);
    m_poUi->poSpinBoxOutputLow->setEnabled(dwCommon & kFeatLevels);
    m_poUi->poSpinBoxOutputHigh->setEnabled(dwCommon & kFeatLevels);

    QComboBox* poType = m_poUi->poComboBoxOutputType;
    poType->addItem(QStringLiteral("Single-ended"), kSingleEnded);
    if (dwCommon & kFeatDiff) {
        poType->addItem(QStringLiteral("Differential"), kDifferential);
        if (bAllDiff)
            QvxOutputSetup::vSelectByValue(poType, kDifferential);
        if (bAllSE)
            QvxOutputSetup::vSelectByValue(poType, kSingleEnded);
    } else {
        QvxOutputSetup::vSelectByValue(poType, kSingleEnded);
        poType->setEnabled(false);
    }

    const QString sNone = tr("None");
    // The None entry carries 0, which vApply skips. The first line's level becomes current when
    // its bit is in the common mask: level 4 is selected with mask 0x6, while with mask 0x3 None
    // is.
    QvxOutputSetup::vShowStopLevels(m_poUi->poComboBoxStopLvl, dwCommon & kFeatStopLevel, dwStopLevels, poFirst, &sNone);
}

void QVX_DlgSetupDOChannel::vSetAssignedChannel(bool bState, QVX_Channel* poChannel)
{
    QvxOutputSetup::vShowAssigned(m_poUi->poLabelAssChColor, m_poUi->poLineEditAssChName,
                                  bState ? poChannel : nullptr);
}

void QVX_DlgSetupDOChannel::vApply(QVX_DevDOChannel* po)
{
    // Only an enabled control with a current entry carries a value the user
    // saw; anything else leaves the line's own setting. With one line the
    // disabled level boxes hold the line's own levels, so writing them back
    // changes nothing.
    const uint32_t dwFeatures = po->dwGetFeatures();
    if (m_bSingleChannel || ((dwFeatures & kFeatLevels) && m_poUi->poSpinBoxOutputLow->isEnabled())) {
        po->vSetLowLevel(m_poUi->poSpinBoxOutputLow->value());
        po->vSetHighLevel(m_poUi->poSpinBoxOutputHigh->value());
    }
    if ((dwFeatures & kFeatDiff) && m_poUi->poComboBoxOutputType->isEnabled()) {
        const uint32_t t = QvxOutputSetup::dwCurrentValue(m_poUi->poComboBoxOutputType);
        // The output type is written to the paired line as well, even when that line is not in the
        // selection. A value of 0 (no current entry) changes neither.
        for (QVX_DevDOChannel* poTarget : {po, po->poGetPairedChannel()}) {
            if (poTarget == nullptr)
                continue;
            if (t == kDifferential)
                poTarget->vSetDiff(true);
            else if (t == kSingleEnded)
                poTarget->vSetDiff(false);
        }
    }
    // "None" (0) and no entry both keep the line's own stop level.
    const uint32_t dwStop = QvxOutputSetup::dwCurrentValue(m_poUi->poComboBoxStopLvl);
    if ((dwFeatures & kFeatStopLevel) && m_poUi->poComboBoxStopLvl->isEnabled() && dwStop != 0)
        po->vSetStopLevel(dwStop);
}

void QVX_DlgSetupDOChannel::slButtonOk()
{
    // A null single channel selects the path for several lines. The shared code stores the
    // enable-after-assign choice before it checks the name, so that choice is kept even if the
    // name is refused and vApply does not run.
    QvxOutputSetup::vAcceptOk(this, m_poUi.get(),
                              m_poSettings ? &m_poSettings->m_bEnableChAfterDataAssign : nullptr, m_poSettings,
                              m_bSingleChannel ? m_poChannel : nullptr, m_pvpoChannels,
                              [this](QVX_DevDOChannel* po) { vApply(po); },
                              [this](std::vector<QVX_DevDOChannel*>* pvpo) { Q_EMIT sigDisableCorrespondDICh(pvpo); });
}
