// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channels/qvx_dlgsetupaochannel.h"

#include "ui_qvx_dlgsetupaochannel.h"

#include "settings/qvx_devaochannel.h"
#include "widgets/qvx_dlgselectchannel.h"
#include "settings/qvx_fileaichannel.h"
#include "dialogs/channels/qvx_outputsetupcommon.h"
#include "settings/qvx_settings.h"


#include <algorithm>
#include <climits>

namespace {

constexpr uint32_t kFeatDiff = 0x4;
constexpr uint32_t kFeatFilter = 0x8;
constexpr uint32_t kFeatOffset = 0x10;
constexpr uint32_t kFeatStopLevel = 0x40;
constexpr uint32_t kFeatDoubleOut = 0x80;
constexpr uint32_t kFeatEnableOut = 0x100;
constexpr uint32_t kSingleEnded = 0x2;
constexpr uint32_t kDifferential = 0x4;
constexpr uint32_t kDoubleOut = 0x80;

} // namespace

QVX_DlgSetupAOChannel::QVX_DlgSetupAOChannel(bool bAssignEnabled, QVX_Settings* poSettings,
                                             std::vector<QVX_DevAOChannel*>* pvpoChannels, QWidget* poParent)
    : QVX_Dialog(poParent),
      m_poSettings(poSettings),
      m_pvpoChannels(pvpoChannels),
      m_poUi(new Ui::DlgSetupAOChannel)
{
    QvxOutputSetup::vSetUpForm(m_poUi.get(), this, bAssignEnabled, m_pvpoChannels,
                               m_poSettings ? &m_poSettings->m_bEnableChAfterDataAssign : nullptr,
                               [this](bool bSingle) { vInitControls(bSingle); });
    QvxOutputSetup::vConnectButtons<QVX_FileAIChannel>(this, m_poUi.get(), &QVX_DlgSetupAOChannel::slButtonOk,
                                                       QVX_DlgSelectChannel::kFileTime, m_poChannel);
    sHelpDocument = QStringLiteral("setupaochannel.html");
}

QVX_DlgSetupAOChannel::~QVX_DlgSetupAOChannel() = default;

void QVX_DlgSetupAOChannel::vInitControls(bool bSingle)
{
    if (!bSingle) {
        vInitSeveral();
        return;
    }
    m_bSingleChannel = true;
    m_poChannel = m_pvpoChannels->front();
    QVX_DevAOChannel* po = m_poChannel;
    QVX_Channel* poAssigned = po->poGetAssignedChannel();
    vSetAssignedChannel(poAssigned != nullptr, poAssigned);
    QvxOutputSetup::vShowChannel(m_poUi.get(), this, tr("Setup AO channel"), tr("Enable Channel"), po);

    QvxOutputSetup::vSetSpin(m_poUi->poSpinBoxOutput, po->lGetAmplitudeMin(), po->lGetAmplitudeMax(),
                             po->lGetAmplitudeStep(), po->lGetOutputRange(), false);
    const uint32_t dwFeatures = po->dwGetFeatures();
    if (dwFeatures & kFeatOffset)
        QvxOutputSetup::vSetSpin(m_poUi->poSpinBoxOffset, po->lGetOffsetMin(), po->lGetOffsetMax(),
                                 po->lGetOffsetStep(), po->lGetOffset(), false);
    else
        m_poUi->poGroupOffset->hide();

    if (dwFeatures & kFeatFilter) {
        for (uint32_t i = 0; i < po->dwGetFilterCount(); ++i)
            m_poUi->poComboBoxFilter->addItem(po->sGetFilterText(static_cast<int32_t>(i)), i);
        QvxOutputSetup::vSelectByText(m_poUi->poComboBoxFilter, po->sGetCurrentFilterText());
    } else {
        m_poUi->poGroupFilter->hide();
    }

    QComboBox* poType = m_poUi->poComboBoxOutputType;
    poType->addItem(QStringLiteral("Single-ended"), kSingleEnded);
    if (dwFeatures & (kFeatDiff | kFeatDoubleOut)) {
        if (dwFeatures & kFeatDiff)
            poType->addItem(QStringLiteral("Differential"), kDifferential);
        if (dwFeatures & kFeatDoubleOut)
            poType->addItem(QStringLiteral("Double Out"), kDoubleOut);
        const uint32_t dwFlags = po->dwGetOutputFlags();
        QvxOutputSetup::vSelectByValue(poType, (dwFlags & kDifferential) ? kDifferential
                                               : (dwFlags & kDoubleOut) ? kDoubleOut
                                                                        : kSingleEnded);
    } else {
        poType->setEnabled(false);
    }

    QvxOutputSetup::vShowStopLevels(m_poUi->poComboBoxStopLvl, dwFeatures & kFeatStopLevel,
                                    po->dwGetAvailStopLevels(), po, nullptr);

    if (dwFeatures & kFeatEnableOut) {
        for (uint32_t v = 1; v <= 8; v <<= 1)
            if (po->dwGetAvailEnableModes() & v)
                m_poUi->poComboBoxOutputEnable->addItem(po->sGetOutputEnableName(v), v);
        QvxOutputSetup::vSelectByText(m_poUi->poComboBoxOutputEnable, po->sGetOutputEnableText());
    } else {
        m_poUi->poComboBoxOutputEnable->setEnabled(false);
    }
}

void QVX_DlgSetupAOChannel::vInitSeveral()
{
    m_bSingleChannel = false;
    const std::vector<QVX_DevAOChannel*>& rv = *m_pvpoChannels;
    QvxOutputSetup::vShowSeveral(m_poUi.get(), this, tr("Setup AO channels"), tr("Enable Channels"), rv);

    uint32_t dwCommon = ~0u;
    int32_t lAmpMin = INT_MIN, lAmpMax = INT_MAX, lAmpStep = INT_MIN;
    int32_t lOffMin = INT_MIN, lOffMax = INT_MAX, lOffStep = INT_MIN;
    uint32_t dwFilters = UINT_MAX;
    bool bAllSE = true, bAllDiff = true, bAllDouble = true;
    uint32_t dwStopLevels = 0x1F, dwEnableModes = 0xF;
    for (QVX_DevAOChannel* po : rv) {
        dwCommon &= po->dwGetFeatures();
        lAmpMin = std::max(lAmpMin, po->lGetAmplitudeMin());
        lAmpMax = std::min(lAmpMax, po->lGetAmplitudeMax());
        lAmpStep = std::max(lAmpStep, po->lGetAmplitudeStep());
        lOffMin = std::max(lOffMin, po->lGetOffsetMin());
        lOffMax = std::min(lOffMax, po->lGetOffsetMax());
        lOffStep = std::max(lOffStep, po->lGetOffsetStep());
        dwFilters = std::min(dwFilters, po->dwGetFilterCount());
        const uint32_t dwFlags = po->dwGetOutputFlags();
        bAllSE = bAllSE && (dwFlags & kSingleEnded);
        bAllDiff = bAllDiff && (dwFlags & kDifferential);
        bAllDouble = bAllDouble && (dwFlags & kDoubleOut);
        dwStopLevels &= po->dwGetAvailStopLevels();
        dwEnableModes &= po->dwGetAvailEnableModes();
    }
    QVX_DevAOChannel* poFirst = rv.front();

    QvxOutputSetup::vSetSpin(m_poUi->poSpinBoxOutput, lAmpMin, lAmpMax, lAmpStep, poFirst->lGetOutputRange(), true);
    if (dwCommon & kFeatOffset)
        QvxOutputSetup::vSetSpin(m_poUi->poSpinBoxOffset, lOffMin, lOffMax, lOffStep, poFirst->lGetOffset(), true);
    else
        m_poUi->poSpinBoxOffset->setEnabled(false);

    if ((dwCommon & kFeatFilter) && dwFilters > 0) {
        for (uint32_t k = 0; k < dwFilters; ++k)
            m_poUi->poComboBoxFilter->addItem(k == 0 ? tr("No Filter") : tr("Filter ") + QString::number(k), k);
        QvxOutputSetup::vSelectByValue(m_poUi->poComboBoxFilter, std::min(poFirst->dwGetFilterIndex(), dwFilters - 1));
    } else {
        m_poUi->poComboBoxFilter->setEnabled(false);
    }

    QComboBox* poType = m_poUi->poComboBoxOutputType;
    const bool bDiff = dwCommon & kFeatDiff;
    const bool bDouble = dwCommon & kFeatDoubleOut;
    if (bDiff || bDouble) {
        poType->addItem(QStringLiteral("Single-ended"), kSingleEnded);
        if (bDiff)
            poType->addItem(QStringLiteral("Differential"), kDifferential);
        if (bDouble)
            poType->addItem(QStringLiteral("Double Out"), kDoubleOut);
        if (bDiff && bAllDiff)
            QvxOutputSetup::vSelectByValue(poType, kDifferential);
        if (bDouble && bAllDouble)
            QvxOutputSetup::vSelectByValue(poType, kDoubleOut);
        if (bAllSE)
            QvxOutputSetup::vSelectByValue(poType, kSingleEnded);
        if (poType->currentIndex() < 0)
            poType->setCurrentIndex(0);
    } else {
        poType->setEnabled(false);
    }

    const QString sNone = tr("None");
    QvxOutputSetup::vShowStopLevels(m_poUi->poComboBoxStopLvl, dwCommon & kFeatStopLevel, dwStopLevels, poFirst, &sNone);

    if (dwCommon & kFeatEnableOut) {
        for (uint32_t v = 1; v <= 8; v <<= 1)
            if (dwEnableModes & v)
                m_poUi->poComboBoxOutputEnable->addItem(poFirst->sGetOutputEnableName(v), v);
        const uint32_t dwFirst = poFirst->dwGetEnableMode();
        QvxOutputSetup::vSelectByValue(m_poUi->poComboBoxOutputEnable, (dwEnableModes & dwFirst) ? dwFirst : 0u);
    } else {
        m_poUi->poComboBoxOutputEnable->setEnabled(false);
    }
}

void QVX_DlgSetupAOChannel::vSetAssignedChannel(bool bState, QVX_Channel* poChannel)
{
    QvxOutputSetup::vShowAssigned(m_poUi->poLabelAssChColor, m_poUi->poLineEditAssChName,
                                  bState ? poChannel : nullptr);
}

void QVX_DlgSetupAOChannel::vApply(QVX_DevAOChannel* po)
{
    // Only an enabled control with a current entry carries a value the user
    // saw; anything else leaves the channel's own setting.
    const uint32_t dwFeatures = po->dwGetFeatures();
    po->vSetOutputRange(m_poUi->poSpinBoxOutput->value());
    if ((dwFeatures & kFeatOffset) && m_poUi->poSpinBoxOffset->isEnabled())
        po->vSetOffset(m_poUi->poSpinBoxOffset->value());
    QComboBox* poFilter = m_poUi->poComboBoxFilter;
    if ((dwFeatures & kFeatFilter) && poFilter->isEnabled() && poFilter->currentIndex() >= 0)
        po->vSetFilterIndex(poFilter->currentData().toUInt());
    if ((dwFeatures & (kFeatDiff | kFeatDoubleOut)) && m_poUi->poComboBoxOutputType->isEnabled()) {
        const uint32_t t = QvxOutputSetup::dwCurrentValue(m_poUi->poComboBoxOutputType);
        for (QVX_DevAOChannel* poTarget : {po, po->poGetPairedChannel()}) {
            if (poTarget == nullptr)
                continue;
            if (t == kDifferential)
                poTarget->vSetDiff(true);
            else if (t == kDoubleOut)
                poTarget->vSetDoubleOut(true);
            else if (t == kSingleEnded)
                poTarget->vSetDiff(false);
        }
    }
    // "None" (0) and no entry both keep the channel's own stop level / mode.
    const uint32_t dwStop = QvxOutputSetup::dwCurrentValue(m_poUi->poComboBoxStopLvl);
    if ((dwFeatures & kFeatStopLevel) && m_poUi->poComboBoxStopLvl->isEnabled() && dwStop != 0)
        po->vSetStopLevel(dwStop);
    const uint32_t dwMode = QvxOutputSetup::dwCurrentValue(m_poUi->poComboBoxOutputEnable);
    if ((dwFeatures & kFeatEnableOut) && m_poUi->poComboBoxOutputEnable->isEnabled() && dwMode != 0)
        po->vSetEnableMode(dwMode);
}

void QVX_DlgSetupAOChannel::slButtonOk()
{
    QvxOutputSetup::vAcceptOk(this, m_poUi.get(),
                              m_poSettings ? &m_poSettings->m_bEnableChAfterDataAssign : nullptr, m_poSettings,
                              m_bSingleChannel ? m_poChannel : nullptr, m_pvpoChannels,
                              [this](QVX_DevAOChannel* po) { vApply(po); },
                              nullptr);
}
