// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The instructions of a sequence script, one small class per keyword
// family, in the order of their instruction ids (0 to 9). Kept in one unit:
// each is a few lines over QVX_SequenceInstruction and they are read
// together with the script table of QVX_Automation.

#include "automation/qvx_sequenceinstruction.h"

#include <QStringList>

#include <functional>

class QVX_SequenceControl;
class QVX_SequenceHardware;

/// Ids 0 to 3: one call to the hardware, made on the GUI thread through
/// the sequence control. None waits.
class SeqInstrHardware : public QVX_SequenceInstruction
{
    Q_OBJECT
protected:
    using HardwareCall = std::function<void(QVX_SequenceHardware *)>;
    SeqInstrHardware(QObject *poHost, const QVariantList &oParams, QVX_SequenceControl *poControl,
                     HardwareCall fnCall);
    void vExecute(bool &rbWait) override;

private:
    QVX_SequenceControl *m_poControl = nullptr;
    HardwareCall m_fnCall;
};

/// Id 0: starts a single run (sub-type 0) or a continuous run with its loop
/// counter reset (sub-type 1).
class SeqInstrHwStart : public SeqInstrHardware
{
    Q_OBJECT
public:
    SeqInstrHwStart(QObject *poHost, const QVariantList &oParams, QVX_SequenceControl *poControl);
};

/// Id 1: stops the run.
class SeqInstrHwStop : public SeqInstrHardware
{
    Q_OBJECT
public:
    SeqInstrHwStop(QObject *poHost, const QVariantList &oParams, QVX_SequenceControl *poControl);
};

/// Id 2: resets the hardware.
class SeqInstrHwReset : public SeqInstrHardware
{
    Q_OBJECT
public:
    SeqInstrHwReset(QObject *poHost, const QVariantList &oParams, QVX_SequenceControl *poControl);
};

/// Id 3: aborts the run; only the sequence control builds it, for the end
/// of an aborted sequence. Announces nothing.
class SeqInstrHwAbort : public SeqInstrHardware
{
    Q_OBJECT
public:
    SeqInstrHwAbort(QObject *poHost, const QVariantList &oParams, QVX_SequenceControl *poControl);
};

/// Id 4: asks the host to quit the program. The sequence goes on meanwhile.
class SeqInstrAppQuit : public QVX_SequenceInstruction
{
    Q_OBJECT
public:
    SeqInstrAppQuit(QObject *poHost, const QVariantList &oParams);

protected:
    void vExecute(bool &rbWait) override;
};

/// Ids 5 and 6: the host does a job with a file; the instruction waits
/// until the host reports it done, also when the job failed.
class SeqInstrHostFileJob : public QVX_SequenceInstruction
{
    Q_OBJECT
public:
    const QString &sGetFilePath() const { return m_sFilePath; }

public Q_SLOTS:
    void slReceiveMessage(QVX_SequenceInstruction *poReceiver, const QVariantList &oParams) override;

protected:
    /// sMessage: the step's text before the path (none for an empty path).
    SeqInstrHostFileJob(QObject *poHost, const QVariantList &oParams, const QString &sFilePath,
                        const QString &sMessage);
    void vExecute(bool &rbWait) override;

private:
    QString m_sFilePath;
};

/// Id 5: the host loads a setup file (sub-type 0) or a project (1).
class SeqInstrLoadFile : public SeqInstrHostFileJob
{
    Q_OBJECT
public:
    SeqInstrLoadFile(QObject *poHost, const QVariantList &oParams);
};

/// Id 6: the host exports the channels with data in the storage format
/// dwGetFormat (1, 2, 4, 8, 16, 17, 18) to a unique name made from
/// sGetFilePath.
class SeqInstrExportData : public SeqInstrHostFileJob
{
    Q_OBJECT
public:
    SeqInstrExportData(QObject *poHost, const QVariantList &oParams);
    uint32_t dwGetFormat() const { return m_dwFormat; }

private:
    uint32_t m_dwFormat = 0;
};

/// Id 7: waits on the sequence thread, inside vExecute, until the hardware
/// is idle and all calculations are done (sub-type 1) or for dwGetWaitMs
/// milliseconds (sub-type 2).
class SeqInstrWait : public QVX_SequenceInstruction
{
    Q_OBJECT
public:
    SeqInstrWait(QObject *poHost, const QVariantList &oParams, QVX_SequenceControl *poControl);
    uint32_t dwGetWaitMs() const { return m_dwWaitMs; }

protected:
    void vExecute(bool &rbWait) override;

private:
    uint32_t m_dwWaitMs = 0;
};

/// Id 8: starts a program as a detached process with its argument list,
/// without a shell and without waiting; it outlives the sequence and this
/// program. A program that cannot start is reported as a progress text.
class SeqInstrCallExtProgram : public QVX_SequenceInstruction
{
    Q_OBJECT
public:
    SeqInstrCallExtProgram(QObject *poHost, const QVariantList &oParams);
    const QString &sGetProgram() const { return m_sProgram; }
    const QStringList &oGetArguments() const { return m_oArguments; }

protected:
    void vExecute(bool &rbWait) override;

private:
    QString m_sProgram;
    QStringList m_oArguments;
};

/// Id 9: sends "show_message///" + the text to the connected remote peers,
/// on the GUI thread, without waiting. It changes no remote-control role: a
/// script must not open this instance to network control.
class SeqInstrMessage : public QVX_SequenceInstruction
{
    Q_OBJECT
public:
    SeqInstrMessage(QObject *poHost, const QVariantList &oParams);
    const QString &sGetText() const { return m_sText; }

protected:
    void vExecute(bool &rbWait) override;

private:
    QString m_sText;
};
