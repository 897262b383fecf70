// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_sequenceinstruction.h"

#include <QDebug>

QVX_SequenceInstruction::QVX_SequenceInstruction(QObject *poHost, const QVariantList &oParams)
    : m_poHost(poHost)
    , m_oParams(oParams)
{
    qRegisterMetaType<QVX_SequenceInstruction *>("QVX_SequenceInstruction*");
    if (!oParams.isEmpty())
        m_lType = oParams.at(0).toInt();
    if (oParams.size() > 1)
        m_lSubType = oParams.at(1).toInt();
    // Emitted on the sequence thread; shown by the host on the GUI thread.
    if (m_poHost
        && !connect(this, SIGNAL(sigExecMessage(QString)), m_poHost, SLOT(slAutomationExecMessage(QString)),
                    Qt::QueuedConnection))
        qWarning() << "Sequence instruction: the host shows no progress texts";
}

QVX_SequenceInstruction::~QVX_SequenceInstruction() = default;

void QVX_SequenceInstruction::vStartExecution(bool &rbWait)
{
    m_bDone.store(false);
    if (!m_sMessage.isEmpty())
        Q_EMIT sigExecMessage(m_sMessage);
    rbWait = false;
    vExecute(rbWait);
}

void QVX_SequenceInstruction::slReceiveMessage(QVX_SequenceInstruction *, const QVariantList &)
{
}

void QVX_SequenceInstruction::vConnectHostMessage()
{
    if (m_poHost
        && !connect(this, SIGNAL(sigMessage(int, QVX_SequenceInstruction *)), m_poHost,
                    SLOT(slAutomationMessage(int, QVX_SequenceInstruction *)), Qt::QueuedConnection))
        qWarning() << "Sequence instruction" << m_lType << ": the host takes no automation messages";
}

void QVX_SequenceInstruction::vConnectHostCompletion()
{
    if (m_poHost
        && !connect(m_poHost, SIGNAL(sigAutomationMessage(QVX_SequenceInstruction *, QVariantList)), this,
                    SLOT(slReceiveMessage(QVX_SequenceInstruction *, QVariantList))))
        qWarning() << "Sequence instruction" << m_lType << ": the host reports no completion";
}

SeqInstrContainer::SeqInstrContainer(QObject *poHost, const QVariantList &oParams)
    : QVX_SequenceInstruction(poHost, oParams)
{
}

SeqInstrContainer::~SeqInstrContainer()
{
    qDeleteAll(m_oChildren);
}

SeqInstrLoop::SeqInstrLoop(QObject *poHost, const QVariantList &oParams)
    : SeqInstrContainer(poHost, oParams)
{
    if (!oParams.isEmpty())
        m_lLoopCount = oParams.at(0).toInt();
}
