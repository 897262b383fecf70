// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channels/qvx_dlgsetupdichannel.h"

#include "ui_qvx_dlgsetupdichannel.h"

#include "dialogs/channels/qvx_channelsetupcommon.h"
#include "settings/qvx_devdichannel.h"
#include "settings/qvx_file.h"
#include "settings/qvx_filechannel.h"
#include "settings/qvx_settingchmask.h"
#include "settings/qvx_settings.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

// Fills one form from either a single digital input line or a whole selection, and writes the form
// back on OK. The constructor picks vInitSingle or vInitSeveral by the size of the vector, and
// m_bSingleChannel later sends OK down the matching apply path. Whether the termination box and
// the threshold group are enabled is decided while filling and read again while applying, so a
// disabled control means that its value is not written. A chosen colour waits in m_oColor until
// OK. The signals go out while the dialog is still open, since accept comes last.
constexpr uint32_t kFileReadOnly = 0x8;

// False for a channel without a file channel or without a file, so only a line that belongs to a
// file with the read-only bit set counts.
bool bInReadOnlyFile(QVX_Channel* poChannel)
{
    QVX_FileChannel* poFile = poChannel->poGetFileChannel();
    return poFile && poFile->poGetFile() && (poFile->poGetFile()->dwGetFileFlags() & kFileReadOnly);
}

// The brackets keep names that contain blanks apart: lines DI0 and DI1 give "[DI0]   [DI1]". An
// empty vector gives an empty string.
QString sBracketed(const std::vector<QVX_DevDIChannel*>& rvpoChannels, bool bFirstNames)
{
    QStringList oNames;
    for (QVX_DevDIChannel* poChannel : rvpoChannels)
        oNames << QLatin1Char('[') + (bFirstNames ? poChannel->sGetFirstName() : poChannel->sGetName())
                      + QLatin1Char(']');
    return oNames.join(QStringLiteral("   "));
}

} // namespace

QVX_DlgSetupDIChannel::QVX_DlgSetupDIChannel(QVX_Settings* poSettings, std::vector<QVX_DevDIChannel*>* pvpoChannels,
                                             QWidget* poParent)
    : QVX_Dialog(poParent),
      m_poUi(new Ui::DlgSetupDIChannel),
      m_poSettings(poSettings),
      m_pvpoChannels(pvpoChannels)
{
    m_poUi->setupUi(this);
    m_poUi->poLineEditName->setFocus(Qt::OtherFocusReason);
    if (m_pvpoChannels && m_pvpoChannels->size() > 1) {
        vInitSeveral();
    } else if (m_pvpoChannels && m_pvpoChannels->size() == 1) {
        // The limit applies to a single name only. Set for several lines, it would cut the joined
        // name list.
        m_poUi->poLineEditName->setMaxLength(QVX_Channel::kMaxNameLength);
        vInitSingle();
    } else {
        // Nothing to set up: only Cancel makes sense.
        m_poUi->poButtonOk->setEnabled(false);
    }
    // Comes after the fill because setText drops a selection; typing then replaces the whole name.
    m_poUi->poLineEditName->selectAll();

    connect(m_poUi->poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_poUi->poButtonOk, &QPushButton::clicked, this, &QVX_DlgSetupDIChannel::slButtonOk);
    connect(m_poUi->poButtonColor, &QPushButton::clicked, this, &QVX_DlgSetupDIChannel::slButtonColor);
    connect(m_poUi->poButtonResetName, &QPushButton::clicked, this, &QVX_DlgSetupDIChannel::slButtonResetName);
    connect(m_poUi->poButtonDescription, &QPushButton::clicked, this,
            &QVX_DlgSetupDIChannel::slButtonEditDescription);
    sHelpDocument = QStringLiteral("setupdichannel.html");
}

QVX_DlgSetupDIChannel::~QVX_DlgSetupDIChannel() = default;

void QVX_DlgSetupDIChannel::vInitSingle()
{
    m_bSingleChannel = true;
    m_poChannel = m_pvpoChannels->front();
    setWindowTitle(tr("Setup DI channel") + QStringLiteral(" : ") + m_poChannel->sGetName());
    m_poUi->poCheckBoxEnable->setText(tr("Enable Channel"));
    m_poUi->poCheckBoxEnable->setChecked(m_poChannel->bIsEnabled());
    m_poUi->poLineEditName->setText(m_poChannel->sGetName());
    m_poUi->poLineEditOrigName->setText(m_poChannel->sGetFirstName());
    // Starts as the line's own colour, so vApplySingle finds no difference unless the user picks
    // another.
    m_oColor = m_poChannel->oGetColor();
    vUpdateColorButton();

    // value(0) gives an empty label when the list of texts is empty.
    m_poUi->poCheckBoxTerm->setText(m_poChannel->oGetTermTexts().value(0));
    if (m_poChannel->bIsTermAvailable())
        m_poUi->poCheckBoxTerm->setChecked(m_poChannel->bIsTerm());
    else
        m_poUi->poCheckBoxTerm->setEnabled(false);

    if (m_poChannel->bIsThresholdAvailable()) {
        // The range has to be in place before the value, as a spin box clamps a value to the range
        // it has at that moment.
        m_poUi->poSpinBoxThreshold->setRange(m_poChannel->lGetThresholdMin(), m_poChannel->lGetThresholdMax());
        m_poUi->poSpinBoxThreshold->setSingleStep(m_poChannel->lGetThresholdStep());
        m_poUi->poSpinBoxThreshold->setValue(m_poChannel->lGetThreshold());
    } else {
        m_poUi->poGroupBoxThreshold->setEnabled(false);
    }

    if (bInReadOnlyFile(m_poChannel)) {
        m_poUi->poLineEditName->setEnabled(false);
        m_poUi->poButtonDescription->setEnabled(false);
    }
}

void QVX_DlgSetupDIChannel::vInitSeveral()
{
    m_bSingleChannel = false;
    setWindowTitle(tr("Setup DI channels"));
    m_poUi->poCheckBoxEnable->setText(tr("Enable Channels"));
    // Checked whatever the lines' present states are, so OK with the box untouched enables them
    // all.
    m_poUi->poCheckBoxEnable->setChecked(true);
    m_poUi->poLineEditName->setText(sBracketed(*m_pvpoChannels, false));
    m_poUi->poLineEditName->setEnabled(false);
    m_poUi->poButtonDescription->setEnabled(false);
    m_poUi->poLineEditOrigName->setText(sBracketed(*m_pvpoChannels, true));
    m_poUi->poButtonResetName->setEnabled(false);

    // Each flag starts true and one line can clear it. Two lines with termination on and a third
    // with it off leave the box enabled but unchecked; a third line without termination disables
    // it.
    bool bAllTerm = true;
    bool bAllTermOn = true;
    bool bAllThreshold = true;
    int32_t lLastThreshold = 0;
    for (QVX_DevDIChannel* poChannel : *m_pvpoChannels) {
        if (!poChannel->bIsTermAvailable())
            bAllTerm = false;
        else if (!poChannel->bIsTerm())
            bAllTermOn = false;
        if (!poChannel->bIsThresholdAvailable())
            bAllThreshold = false;
        lLastThreshold = poChannel->lGetThreshold();
    }
    QVX_DevDIChannel* poFirst = m_pvpoChannels->front();
    m_poUi->poCheckBoxTerm->setText(poFirst->oGetTermTexts().value(0));
    if (bAllTerm)
        m_poUi->poCheckBoxTerm->setChecked(bAllTermOn);
    else
        m_poUi->poCheckBoxTerm->setEnabled(false);
    if (bAllThreshold) {
        m_poUi->poSpinBoxThreshold->setRange(poFirst->lGetThresholdMin(), poFirst->lGetThresholdMax());
        m_poUi->poSpinBoxThreshold->setSingleStep(poFirst->lGetThresholdStep());
        m_poUi->poSpinBoxThreshold->setValue(lLastThreshold);
    } else {
        m_poUi->poGroupBoxThreshold->setEnabled(false);
    }
    // No colour is shown until one is chosen.
    vUpdateColorButton();
}

void QVX_DlgSetupDIChannel::vUpdateColorButton()
{
    if (!m_oColor.isValid()) {
        m_poUi->poButtonColor->setIcon(QIcon());
        return;
    }
    QPixmap oPixmap(16, 16);
    oPixmap.fill(m_oColor);
    QPainter oPainter(&oPixmap);
    // drawRect paints an outline one pixel wider and higher than its size, so 15 by 15 frames
    // pixels 0 to 15 of the 16 by 16 pixmap.
    oPainter.drawRect(0, 0, oPixmap.width() - 1, oPixmap.height() - 1);
    oPainter.end();
    m_poUi->poButtonColor->setIcon(QIcon(oPixmap));
}

void QVX_DlgSetupDIChannel::slButtonColor()
{
    if (!QvxChannelSetup::bChooseColor(m_oColor))
        return;
    // Read by vApplySeveral alone, where there is no single old colour to compare with;
    // vApplySingle compares colours instead.
    m_bColorChanged = true;
    vUpdateColorButton();
    m_poUi->poButtonOk->setFocus(Qt::OtherFocusReason);
}

void QVX_DlgSetupDIChannel::slButtonResetName()
{
    m_poUi->poLineEditName->setText(m_poUi->poLineEditOrigName->text());
}

void QVX_DlgSetupDIChannel::slButtonEditDescription()
{
    // m_poChannel is set for a single line only and is null otherwise.
    if (!m_bSingleChannel)
        return;
    QvxChannelSetup::vEditDescription(m_poChannel, this);
}

QVX_SettingObject* QVX_DlgSetupDIChannel::poChMaskSetting() const
{
    return m_poSettings ? m_poSettings->poGetChMaskSetting(0) : nullptr;
}

void QVX_DlgSetupDIChannel::slButtonOk()
{
    if (m_pvpoChannels == nullptr || m_pvpoChannels->empty())
        return;
    if (m_bSingleChannel) {
        // The name goes first: when it is refused, nothing else has been written and the dialog
        // stays open.
        if (!QvxChannelSetup::bApplyNameAndAnnounce(this, m_poChannel, m_poUi->poLineEditName->text(), m_poSettings))
            return;
        vApplySingle();
    } else {
        vApplySeveral();
    }
    accept();
}

void QVX_DlgSetupDIChannel::vApplySingle()
{
    if (m_oColor.isValid() && m_poChannel->oGetColor() != m_oColor) {
        m_poChannel->vSetColor(m_oColor);
        Q_EMIT sigChColorChanged(m_poChannel);
    }
    if (m_poUi->poCheckBoxTerm->isEnabled())
        m_poChannel->vSetTerm(m_poUi->poCheckBoxTerm->isChecked());
    if (m_poUi->poGroupBoxThreshold->isEnabled())
        m_poChannel->vSetThreshold(m_poUi->poSpinBoxThreshold->value());

    const bool bEnable = m_poUi->poCheckBoxEnable->isChecked();
    // Leaves early when the enable state is unchanged, so anything that must be written in every
    // case belongs above this point.
    if (bEnable == m_poChannel->bIsEnabled())
        return;
    if (m_poChannel->bHasGroupedLines()) {
        const uint32_t dwCard = m_poChannel->dwSetEnabledGroup(bEnable);
        if (dwCard != QVX_DevDIChannel::NONE)
            Q_EMIT sigMultiPurposeChanged(dwCard, poChMaskSetting());
    } else {
        m_poChannel->vSetEnabled(bEnable);
    }
    if (bEnable) {
        // The signal takes a vector, so the one line is wrapped in a local one that lives until
        // the emission returns.
        std::vector<QVX_DevDIChannel*> vpoOne{m_poChannel};
        Q_EMIT sigDisableCorrespondDOCh(&vpoOne);
    }
    Q_EMIT sigChEnableStatesChanged();
}

void QVX_DlgSetupDIChannel::vApplySeveral()
{
    // A disabled box or group means that not every line offers the feature;
    // it then holds no value of theirs and leaves each line's own.
    const bool bTerm = m_poUi->poCheckBoxTerm->isEnabled();
    const bool bTermOn = m_poUi->poCheckBoxTerm->isChecked();
    const bool bThreshold = m_poUi->poGroupBoxThreshold->isEnabled();
    const int32_t lThreshold = m_poUi->poSpinBoxThreshold->value();
    const bool bEnable = m_poUi->poCheckBoxEnable->isChecked();
    // Collects each card once, however many of its lines are selected: results 0, 0 and 1 lead to
    // two signals, for cards 0 and 1.
    std::vector<uint32_t> vdwCards;
    for (QVX_DevDIChannel* poChannel : *m_pvpoChannels) {
        // No comparison with the present state here, unlike vApplySingle: every selected line is
        // set, and the change of states is announced in any case.
        if (poChannel->bHasGroupedLines()) {
            const uint32_t dwCard = poChannel->dwSetEnabledGroup(bEnable);
            if (dwCard != QVX_DevDIChannel::NONE
                && std::find(vdwCards.begin(), vdwCards.end(), dwCard) == vdwCards.end())
                vdwCards.push_back(dwCard);
        } else {
            poChannel->vSetEnabled(bEnable);
        }
        if (bTerm && poChannel->bIsTermAvailable())
            poChannel->vSetTerm(bTermOn);
        if (bThreshold && poChannel->bIsThresholdAvailable())
            poChannel->vSetThreshold(lThreshold);
        if (m_bColorChanged) {
            poChannel->vSetColor(m_oColor);
            Q_EMIT sigChColorChanged(poChannel);
        }
    }
    if (bEnable)
        Q_EMIT sigDisableCorrespondDOCh(m_pvpoChannels);
    Q_EMIT sigChEnableStatesChanged();
    // Sent after the loop, when every selected line already has its new state.
    for (uint32_t dwCard : vdwCards)
        Q_EMIT sigMultiPurposeChanged(dwCard, poChMaskSetting());
}
