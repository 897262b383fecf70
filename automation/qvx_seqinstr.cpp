// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_seqinstr.h"

#include "automation/qvx_network.h"
#include "automation/qvx_sequencecontrol.h"
#include "automation/qvx_sequencehardware.h"
#include "settings/qvx_tsanannotate.h"

#include <QMetaObject>
#include <QProcess>

#include <utility>

SeqInstrHardware::SeqInstrHardware(QObject *poHost, const QVariantList &oParams, QVX_SequenceControl *poControl,
                                   HardwareCall fnCall)
    : QVX_SequenceInstruction(poHost, oParams)
    , m_poControl(poControl)
    , m_fnCall(std::move(fnCall))
{
}

void SeqInstrHardware::vExecute(bool &rbWait)
{
    rbWait = false;
    m_poControl->vHandOver(m_fnCall);
}

SeqInstrHwStart::SeqInstrHwStart(QObject *poHost, const QVariantList &oParams, QVX_SequenceControl *poControl)
    : SeqInstrHardware(poHost, oParams, poControl, [this](QVX_SequenceHardware *poHardware) {
        if (m_lSubType == 1)
            poHardware->vStartLoop();
        else
            poHardware->vStartSingle();
    })
{
    m_sMessage = m_lSubType == 1 ? tr("Start Loop") : tr("Start Single");
}

SeqInstrHwStop::SeqInstrHwStop(QObject *poHost, const QVariantList &oParams, QVX_SequenceControl *poControl)
    : SeqInstrHardware(poHost, oParams, poControl,
                       [](QVX_SequenceHardware *poHardware) { poHardware->vStopHardware(); })
{
    m_sMessage = tr("Stop");
}

SeqInstrHwReset::SeqInstrHwReset(QObject *poHost, const QVariantList &oParams, QVX_SequenceControl *poControl)
    : SeqInstrHardware(poHost, oParams, poControl,
                       [](QVX_SequenceHardware *poHardware) { poHardware->vResetHardware(); })
{
    m_sMessage = tr("Reset");
}

SeqInstrHwAbort::SeqInstrHwAbort(QObject *poHost, const QVariantList &oParams, QVX_SequenceControl *poControl)
    : SeqInstrHardware(poHost, oParams, poControl,
                       [](QVX_SequenceHardware *poHardware) { poHardware->vAbortHardware(); })
{
}

SeqInstrAppQuit::SeqInstrAppQuit(QObject *poHost, const QVariantList &oParams)
    : QVX_SequenceInstruction(poHost, oParams)
{
    m_sMessage = tr("Quit");
    vConnectHostMessage();
}

void SeqInstrAppQuit::vExecute(bool &rbWait)
{
    rbWait = false;
    // The sequence thread's post of the message is not looked at by the
    // thread checker; the host takes its order from the instruction.
    vEmitQueued(this, [this] { Q_EMIT sigMessage(m_lType, this); });
}

SeqInstrHostFileJob::SeqInstrHostFileJob(QObject *poHost, const QVariantList &oParams, const QString &sFilePath,
                                         const QString &sMessage)
    : QVX_SequenceInstruction(poHost, oParams)
    , m_sFilePath(sFilePath)
{
    if (!m_sFilePath.isEmpty())
        m_sMessage = sMessage + m_sFilePath;
    vConnectHostMessage();
    vConnectHostCompletion();
}

void SeqInstrHostFileJob::slReceiveMessage(QVX_SequenceInstruction *poReceiver, const QVariantList &)
{
    if (poReceiver == this)
        vSetDone();
}

void SeqInstrHostFileJob::vExecute(bool &rbWait)
{
    rbWait = true;
    // The sequence thread's post of the message is not looked at by the
    // thread checker; the host takes its order from the instruction.
    vEmitQueued(this, [this] { Q_EMIT sigMessage(m_lType, this); });
}

SeqInstrLoadFile::SeqInstrLoadFile(QObject *poHost, const QVariantList &oParams)
    : SeqInstrHostFileJob(poHost, oParams,
                          oParams.size() > 2 && oParams.at(2).canConvert<QString>() ? oParams.at(2).toString()
                                                                                     : QString(),
                          tr("Load File: "))
{
}

SeqInstrExportData::SeqInstrExportData(QObject *poHost, const QVariantList &oParams)
    : SeqInstrHostFileJob(poHost, oParams, oParams.size() > 2 ? oParams.at(2).toString() : QString(),
                          tr("Export Data: "))
{
    if (oParams.size() > 2)
        m_dwFormat = oParams.at(1).toUInt();
}

SeqInstrWait::SeqInstrWait(QObject *poHost, const QVariantList &oParams, QVX_SequenceControl *poControl)
    : QVX_SequenceInstruction(poHost, oParams)
{
    if (oParams.size() > 2 && oParams.at(2).canConvert<uint>())
        m_dwWaitMs = oParams.at(2).toUInt();
    if (m_lSubType == 2)
        m_sMessage = tr("Wait ") + QString::number(m_dwWaitMs / 1000.0, 'g', 6) + tr(" sec");
    // The wait itself runs inside the emission, on the sequence thread.
    connect(this, &QVX_SequenceInstruction::sigMessage, poControl, &QVX_SequenceControl::slSeqInstrMessage,
            Qt::DirectConnection);
}

void SeqInstrWait::vExecute(bool &rbWait)
{
    rbWait = false;
    // The sequence thread's post of the message is not looked at by the
    // thread checker; the host takes its order from the instruction.
    vEmitQueued(this, [this] { Q_EMIT sigMessage(m_lType, this); });
}

SeqInstrCallExtProgram::SeqInstrCallExtProgram(QObject *poHost, const QVariantList &oParams)
    : QVX_SequenceInstruction(poHost, oParams)
{
    if (oParams.size() > 2 && oParams.at(2).canConvert<QString>()) {
        m_sProgram = oParams.at(2).toString();
        for (int i = 3; i < oParams.size(); ++i)
            m_oArguments.append(oParams.at(i).toString());
    }
    m_sMessage = tr("Execute Program: ") + m_sProgram;
}

void SeqInstrCallExtProgram::vExecute(bool &rbWait)
{
    rbWait = false;
    // No shell: the arguments reach the program as they were written.
    if (m_sProgram.isEmpty() || !QProcess::startDetached(m_sProgram, m_oArguments))
        Q_EMIT sigExecMessage(tr("Program could not be started: ") + m_sProgram);
}

SeqInstrMessage::SeqInstrMessage(QObject *poHost, const QVariantList &oParams)
    : QVX_SequenceInstruction(poHost, oParams)
{
    if (oParams.size() > 2)
        m_sText = oParams.at(2).toString();
}

void SeqInstrMessage::vExecute(bool &rbWait)
{
    rbWait = false;
    const QString sMessage = QStringLiteral("show_message///") + m_sText;
    // The network object belongs to the GUI thread. Only one that exists is
    // used: without remote control there is no peer to tell, and a script
    // must not open the network by itself.
    vPostQueued(this, this, [sMessage]() {
        if (QVX_Network *poNetwork = QVX_Network::poGetExistingInstance())
            poNetwork->slSendNetworkConnectedMessage(sMessage);
    });
}
