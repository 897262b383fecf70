// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPair>
#include <QVector>

#include <cstdint>

#include "interface/qvx_interfacedatathread.h"

class QVX_Channel;
class QVX_Settings;

// The worker behind the easy generator: for each job it creates one engine
// data file (in the engine's memory, else "easygenerator<i>.qvxdat" in the
// data folder), attaches the job's file channels, lets the engine compute
// the waveforms into it and records the file's information, so that the
// output cards can replay it. The files stay open after the pass.
//
// The easy generator (GUI thread) fills the job lists and dwFileFlags only
// while the thread is suspended (clearTexts, set the flags, per job append
// the channel vector and call vAddWaveforms), then wakes it with startWork.
class QVX_SignalGeneratorDataThread : public QVX_InterfaceDataThread
{
    Q_OBJECT

public:
    // A waveform code (QVXE_GEN_SINE ... QVXE_GEN_LEVEL) and its parameter
    // record: ST_QVXE_GENSINE (sine and sinc), ST_QVXE_GENRECT,
    // ST_QVXE_GENTRIANGLE, ST_QVXE_GENSAWTOOTH or one int16_t for a level,
    // each made with new; the thread owns it from vAddWaveforms on.
    using Waveform = QPair<uint32_t, void*>;

    // Thread number 0, no log; takes the settings singleton and its engine
    // handle. The thread is not started.
    QVX_SignalGeneratorDataThread();
    ~QVX_SignalGeneratorDataThread() override;

    // Empties the job lists; parameter records of jobs never generated are
    // freed here.
    void clearTexts();
    // Per job the channels whose file channels receive its data, by file
    // channel position; null entries are skipped. The list owns the vectors,
    // not the channels.
    QList<QVector<QVX_Channel*>>& roGetJobChannels() { return m_lvoJobChannels; }
    // The next job's waveforms, one per channel of its file in the file's
    // channel order: the non-null entries of its channel vector, in order
    // (the engine numbers a file's channels as they are added, so a null
    // entry takes no place in the file).
    void vAddWaveforms(const QVector<Waveform>& voWaveforms);
    // Job i's waveform codes and records as handed over (the records stay
    // the thread's; a generated job's are freed); empty out of range. Only
    // while the thread is not working.
    QVector<uint32_t> vdwGetJobCodes(int32_t i) const { return m_lvdwCodes.value(i); }
    QVector<void*> vpvGetJobRecords(int32_t i) const { return m_lvpvParams.value(i); }
    // Bytes of job i: over its channels, samples times (bits + 7) / 8.
    int64_t llGetJobBytes(int32_t i) const;

    // Copied into the engine file parameters of every job's file.
    uint32_t dwFileFlags = 0;

protected:
    uint32_t doWork() override;

private:
    void vFreeRecords(int32_t i);

    QVX_Settings* m_poSettings;
    QList<QVector<QVX_Channel*>> m_lvoJobChannels;
    QList<QVector<uint32_t>> m_lvdwCodes;
    QList<QVector<void*>> m_lvpvParams;
};
