// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channellist/qvx_dlgchannelsoutput.h"

#include <QKeyEvent>

QVX_DlgChannelsOutput::QVX_DlgChannelsOutput(QVX_Settings *poSettings, QVX_CalculationControl *poCalcControl, QWidget *poParent, Qt::WindowFlags oFlags)
    : QVX_SetupDialog(poParent, oFlags)
{
    Q_UNUSED(poSettings)
    Q_UNUSED(poCalcControl)
}

void QVX_DlgChannelsOutput::retranslate()
{
}

OutputChannelSetup QVX_DlgChannelsOutput::oGetDialogState() const
{
    return OutputChannelSetup();
}

void QVX_DlgChannelsOutput::vSetDialogState(const OutputChannelSetup &oState)
{
    Q_UNUSED(oState)
}

void QVX_DlgChannelsOutput::slUpdate()
{
}

void QVX_DlgChannelsOutput::keyPressEvent(QKeyEvent *poEvent)
{
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    poEvent->ignore();
}

void QVX_DlgChannelsOutput::slAssignToOutput(std::vector<QVX_Channel *> *) {}
