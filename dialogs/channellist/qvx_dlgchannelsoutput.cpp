// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channellist/qvx_dlgchannelsoutput.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "dialogs/channellist/qvx_dlgchannellistoutput.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/cardsettings/qvx_settingobject.h"

// Wraps one output channel tree and stands between it and the rest of the program. Calls that
// arrive at the slots are handed straight to the tree, and what the tree emits leaves again as a
// signal of the page, with nothing stored or changed on the way. The dialog state is likewise read
// from and written to the tree directly. The tree pointer is set in the constructor and used
// without a check everywhere else, so it has to stay valid as long as the page lives.
QVX_DlgChannelsOutput::QVX_DlgChannelsOutput(QVX_Settings *poSettings, QVX_CalculationControl *poCalcControl,
                                             QWidget *poParent, Qt::WindowFlags oFlags)
    : QVX_SetupDialog(poParent, oFlags)
{
    Q_UNUSED(poCalcControl)
    auto *poLayout = new QVBoxLayout(this);
    // The page is the tree's parent, so Qt deletes the tree together with the page and no delete
    // is needed here.
    poChannelListOutput = new QVX_DlgChannelListOutput(poSettings, this);
    poChannelListOutput->setObjectName(QStringLiteral("poChannelListOutput"));
    poLayout->addWidget(poChannelListOutput, 0);

    using T = QVX_DlgChannelListOutput;
    using P = QVX_DlgChannelsOutput;
    // Signal is joined to signal, so no slot stands in between. A signal added to the tree later
    // reaches the page's listeners only once it gets its own line here.
    connect(poChannelListOutput, &T::sigChNameChanged, this, &P::sigChNameChanged);
    connect(poChannelListOutput, &T::sigChEnableStatesChanged, this, &P::sigChEnableStatesChanged);
    connect(poChannelListOutput, &T::sigUpdateGuiElements, this, &P::sigUpdateGuiElements);
    connect(poChannelListOutput, &T::sigDevAOChSettingsChanged, this, &P::sigDevAOChSettingsChanged);
    connect(poChannelListOutput, &T::sigDevDOChSettingsChanged, this, &P::sigDevDOChSettingsChanged);
    connect(poChannelListOutput, &T::sigDisableCorrespondDICh, this, &P::sigDisableCorrespondDICh);
    // This signal has a second source: keyPressEvent emits it for keys that arrive at the page
    // itself.
    connect(poChannelListOutput, &T::sigRelayKeyEvent, this, &P::sigRelayKeyEvent);
    connect(poChannelListOutput, &T::sigNotifySettingsChanged, this, &P::sigNotifySettingsChanged);
    connect(poChannelListOutput, &T::sigEnableCardIDIndicator, this, &P::sigEnableCardIDIndicator);
    connect(poChannelListOutput, &T::sigMultiPurposeChanged, this, &P::sigMultiPurposeChanged);
    connect(poChannelListOutput, &T::sigRateNotice, this, &P::sigRateNotice);
}

void QVX_DlgChannelsOutput::vRetranslate()
{
    poChannelListOutput->vRetranslate();
}

OutputChannelSetup QVX_DlgChannelsOutput::oGetDialogState() const
{
    return poChannelListOutput->oGetOutputChannelSetup();
}

void QVX_DlgChannelsOutput::vSetDialogState(const OutputChannelSetup &oState)
{
    poChannelListOutput->vApplyOutputChannelSetup(oState);
}

void QVX_DlgChannelsOutput::slClear() { poChannelListOutput->vClear(); }
void QVX_DlgChannelsOutput::slUpdate() { poChannelListOutput->vUpdate(); }
void QVX_DlgChannelsOutput::slAddChannel(QVX_Channel *poChannel) { poChannelListOutput->vAddChannel(poChannel); }

void QVX_DlgChannelsOutput::slSetChannelValid(QVX_Channel *poChannel, bool bState)
{
    poChannelListOutput->vSetChannelValid(poChannel, bState);
}

void QVX_DlgChannelsOutput::slUpdateAssignedCh(QVX_Channel *poChannel)
{
    poChannelListOutput->vUpdateAssignedCh(poChannel);
}

// The vector is passed on as a pointer; the page neither checks it nor keeps it after the call.
void QVX_DlgChannelsOutput::slRemoveChFromOutput(std::vector<QVX_Channel *> *pvpoChannels)
{
    poChannelListOutput->vRemoveChFromOutput(pvpoChannels);
}

void QVX_DlgChannelsOutput::slDisableCorrespondAOCh(std::vector<QVX_DevAIChannel *> *pvpoChannels)
{
    poChannelListOutput->vDisableCorrespondAOCh(pvpoChannels);
}

void QVX_DlgChannelsOutput::slDisableCorrespondDOCh(std::vector<QVX_DevDIChannel *> *pvpoChannels)
{
    poChannelListOutput->vDisableCorrespondDOCh(pvpoChannels);
}

void QVX_DlgChannelsOutput::slAssignToOutput(std::vector<QVX_Channel *> *pvpoChannels)
{
    poChannelListOutput->vAssignToOutput(pvpoChannels);
}

void QVX_DlgChannelsOutput::slUpdateDOChEnableStates()
{
    poChannelListOutput->vUpdateDOChEnableStates();
}

void QVX_DlgChannelsOutput::keyPressEvent(QKeyEvent *poEvent)
{
    // Only the key code and the modifiers are sent on, so a receiver never holds the event itself.
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    // Qt delivers a key event as accepted. Ignoring it lets Qt offer it to the parent widget too,
    // unless the page is a window of its own. The base class handler is not called, so its key
    // handling does not run here.
    poEvent->ignore();
}
