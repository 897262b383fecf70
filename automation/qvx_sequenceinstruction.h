// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <cstdint>

class SeqInstrContainer;

/// One step of a loaded sequence script, built from a parameter list: the
/// instruction id, a sub-type, then the arguments (QVX_Automation gives the
/// lists). Subclasses say what the step does in vExecute.
///
/// Instructions live on the GUI thread, have no Qt parent and are owned by
/// the sequence control or by the container that holds them. The sequence
/// thread calls vStartExecution and polls bIsDone; everything else runs on
/// the GUI thread.
///
/// The host is the object that carries out loads, exports and the quit
/// (the main window). It is reached by its slots
/// slAutomationMessage(int, QVX_SequenceInstruction*) and
/// slAutomationExecMessage(QString) and answers through its signal
/// sigAutomationMessage(QVX_SequenceInstruction*, QVariantList). They are
/// connected by name, so that the automation knows nothing of the main
/// window's class; a host without them is logged once per connection.
class QVX_SequenceInstruction : public QObject
{
    Q_OBJECT

public:
    QVX_SequenceInstruction(QObject *poHost, const QVariantList &oParams);
    ~QVX_SequenceInstruction() override;

    /// The instruction id, -1 for an empty parameter list.
    int32_t lGetType() const { return m_lType; }
    /// The sub-type, -1 when the list has fewer than two entries.
    int32_t lGetSubType() const { return m_lSubType; }
    /// The text announced when the instruction starts; empty for none.
    const QString &sGetMessage() const { return m_sMessage; }
    /// Set when the host reported the instruction complete. Any thread.
    bool bIsDone() const { return m_bDone.load(); }

    /// The instruction as a container of further instructions, or null.
    virtual SeqInstrContainer *poGetContainer() { return nullptr; }

    /// Sequence thread: clears the done flag, announces the message and
    /// performs the step; rbWait tells whether the runner must wait for
    /// bIsDone.
    void vStartExecution(bool &rbWait);

public Q_SLOTS:
    /// The host's completion report; loads and exports take it when
    /// poReceiver is themselves. GUI thread.
    virtual void slReceiveMessage(QVX_SequenceInstruction *poReceiver, const QVariantList &oParams);

Q_SIGNALS:
    /// Asks the handler (the host, or the sequence thread for waits) to act.
    void sigMessage(int lSeqInstrID, QVX_SequenceInstruction *poSeqInstr);
    /// A progress text for the automation window; queued to the host.
    void sigExecMessage(const QString &sText);

protected:
    virtual void vExecute(bool &rbWait) = 0;

    /// sigMessage to the host's slAutomationMessage, queued.
    void vConnectHostMessage();
    /// The host's sigAutomationMessage to slReceiveMessage.
    void vConnectHostCompletion();
    void vSetDone() { m_bDone.store(true); }

    QObject *m_poHost = nullptr;
    QVariantList m_oParams;
    int32_t m_lType = -1;
    int32_t m_lSubType = -1;
    QString m_sMessage;

private:
    std::atomic<bool> m_bDone{false};
};

/// A group of instructions run as a list, lLoopCount times (-1: until the
/// sequence is aborted; 0 or below -1: never). Owns its children.
class SeqInstrContainer : public QVX_SequenceInstruction
{
    Q_OBJECT

public:
    SeqInstrContainer(QObject *poHost, const QVariantList &oParams);
    ~SeqInstrContainer() override;

    SeqInstrContainer *poGetContainer() override { return this; }
    int32_t lGetLoopCount() const { return m_lLoopCount; }
    const QList<QVX_SequenceInstruction *> &oGetChildren() const { return m_oChildren; }
    /// Appends poChild and takes it over.
    void vAddChild(QVX_SequenceInstruction *poChild) { m_oChildren.append(poChild); }

protected:
    void vExecute(bool &rbWait) override { rbWait = false; }

    int32_t m_lLoopCount = 1;

private:
    QList<QVX_SequenceInstruction *> m_oChildren;
};

/// "QVX_LOOP_START": a container whose pass count is its first parameter.
class SeqInstrLoop : public SeqInstrContainer
{
    Q_OBJECT

public:
    SeqInstrLoop(QObject *poHost, const QVariantList &oParams);
};
