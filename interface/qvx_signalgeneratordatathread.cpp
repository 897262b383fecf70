// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/qvx_signalgeneratordatathread.h"

#include <QFileInfo>
#include <QString>

#include "settings/devices/qvx_channel.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/qvx_settings.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"
#include "qvxe_structs.h"

namespace {

// Generates waveforms into engine files, one file per job. A job is one index shared by three
// lists: its channels, its generator codes and its parameter records. For each job the thread
// opens a memory file, or a disk file if that fails, writes the channel descriptions, lets the
// engine generate the data and stores the resulting file information. The parameter records are
// untyped heap objects owned by this object, so their codes must stay available until they are
// freed.
constexpr int32_t kFormatMemory = 0;
constexpr int32_t kFormatNative = 1;

void vFreeRecord(uint32_t dwCode, void* pvParam)
{
    if (!pvParam)
        return;
    // Deleting through a void pointer is undefined, so the code selects the type the record was
    // created with. Sine and sinc share one record type, and a level is a plain int16_t. A new
    // generator code needs a case here that matches its allocation.
    switch (dwCode) {
    case QVXE_GEN_SINE:
    case QVXE_GEN_SINC:
        delete static_cast<ST_QVXE_GENSINE*>(pvParam);
        break;
    case QVXE_GEN_RECTANGLE:
        delete static_cast<ST_QVXE_GENRECT*>(pvParam);
        break;
    case QVXE_GEN_TRIANGLE:
        delete static_cast<ST_QVXE_GENTRIANGLE*>(pvParam);
        break;
    case QVXE_GEN_SAWTOOTH:
        delete static_cast<ST_QVXE_GENSAWTOOTH*>(pvParam);
        break;
    case QVXE_GEN_LEVEL:
        delete static_cast<int16_t*>(pvParam);
        break;
    default:
        break;
    }
}

}  // namespace

QVX_SignalGeneratorDataThread::QVX_SignalGeneratorDataThread()
    : QVX_InterfaceDataThread(0, 0), m_poSettings(QVX_Settings::poGetInstance())
{
    vSetEngine(m_poSettings->poGetEngine());
}

QVX_SignalGeneratorDataThread::~QVX_SignalGeneratorDataThread()
{
    // doWork must not run on a half-destroyed object.
    if (isRunning()) {
        quitThread();
        wait();
    }
    vTakeOver();
    clearTexts();
}

void QVX_SignalGeneratorDataThread::vFreeRecords(int32_t i)
{
    if (i < 0 || i >= m_lvpvParams.size())
        return;
    QVector<void*>& rvpvParams = m_lvpvParams[i];
    const QVector<uint32_t>& rvdwCodes = m_lvdwCodes.at(i);
    for (int j = 0; j < rvpvParams.size(); ++j) {
        vFreeRecord(j < rvdwCodes.size() ? rvdwCodes.at(j) : 0, rvpvParams.at(j));
        // Clearing the pointer makes a second call for the same job harmless: doWork frees a
        // finished job's records, and clearTexts later meets null entries.
        rvpvParams[j] = nullptr;
    }
}

void QVX_SignalGeneratorDataThread::clearTexts()
{
    // The records go first, because freeing them needs both the pointers and the codes that the
    // following lines drop.
    for (int32_t i = 0; i < m_lvpvParams.size(); ++i)
        vFreeRecords(i);
    m_lvoJobChannels.clear();
    m_lvdwCodes.clear();
    m_lvpvParams.clear();
}

void QVX_SignalGeneratorDataThread::vAddWaveforms(const QVector<Waveform>& voWaveforms)
{
    QVector<uint32_t> vdwCodes;
    QVector<void*> vpvParams;
    for (const Waveform& oWave : voWaveforms) {
        vdwCodes.append(oWave.first);
        vpvParams.append(oWave.second);
    }
    // Both lists grow by one entry per call, even for an empty waveform list, so the indexes stay
    // in step. Calls must follow the order of the jobs' channel lists. The records now belong to
    // this object, and the caller must not delete them.
    m_lvdwCodes.append(vdwCodes);
    m_lvpvParams.append(vpvParams);
}

int64_t QVX_SignalGeneratorDataThread::llGetJobBytes(int32_t i) const
{
    if (i < 0 || i >= m_lvoJobChannels.size())
        return 0;
    int64_t llBytes = 0;
    for (QVX_Channel* poChannel : m_lvoJobChannels.at(i)) {
        QVX_FileChannel* poFileChannel = poChannel ? poChannel->poGetFileChannel() : nullptr;
        // Sample width is rounded up to whole bytes: 14 bits take (14 + 7) / 8 = 2 bytes, so 1000
        // samples add 2000 bytes. Entries without a file channel add nothing.
        if (poFileChannel)
            llBytes += poFileChannel->qwGetLen(true) * ((poFileChannel->wGetResolution() + 7) / 8);
    }
    return llBytes;
}

uint32_t QVX_SignalGeneratorDataThread::doWork()
{
    for (int32_t i = 0; i < m_lvoJobChannels.size(); ++i) {
        const QString sIndex = QString::number(i);
        QVX_File* poFile = m_poSettings->poGetFileStorage(QStringLiteral("easygenerator") + sIndex, kFormatMemory);
        uint32_t dwResult = closeFile(poFile);
        if (dwResult == 0) {
            ST_QVXE_OPENPARAM* poBlock = poFile->poGetFormatSettings();
            if (poBlock) {
                poBlock->qwReserveBytes = static_cast<uint64_t>(llGetJobBytes(i));
                poBlock->adwFormat[0] = dwFileFlags;
            }
            dwResult = poBlock ? createFile(poFile) : 0x1100000E;
            // The reservation is meant for this one creation. The format block belongs to the file
            // object, so it is reset whether or not the creation succeeded.
            if (poBlock)
                poBlock->qwReserveBytes = 0;
        }
        // Any failure so far leads here, be it closing the old file, a missing format block or
        // creating the memory file. From here on poFile is the disk file, and a further failure
        // ends the work with its code.
        if (dwResult != 0) {
            // The engine's memory cannot hold the job: a disk file instead.
            QString sFolder = QFileInfo(m_poSettings->sGetDataFilePath()).absolutePath();
            // A root folder already ends in a slash, other absolute paths do not. Job 0 with
            // folder /data gives /data/easygenerator0.qvxdat.
            if (!sFolder.endsWith(QLatin1Char('/')))
                sFolder += QLatin1Char('/');
            poFile = m_poSettings->poGetFileStorage(sFolder + QStringLiteral("easygenerator") + sIndex +
                                                        QStringLiteral(".qvxdat"),
                                                    kFormatNative);
            if ((dwResult = closeFile(poFile)) != 0)
                return dwResult;
            if (ST_QVXE_OPENPARAM* poBlock = poFile->poGetFormatSettings())
                poBlock->adwFormat[0] = dwFileFlags;
            if ((dwResult = createFile(poFile)) != 0)
                return dwResult;
        }

        const QVector<QVX_Channel*>& rvoChannels = m_lvoJobChannels.at(i);
        for (int j = 0; j < rvoChannels.size(); ++j) {
            QVX_FileChannel* poFileChannel = rvoChannels.at(j) ? rvoChannels.at(j)->poGetFileChannel() : nullptr;
            if (!poFileChannel)
                continue;
            poFileChannel->vSetFile(poFile);
            // The check keeps a channel from being listed twice when the file object already holds
            // it.
            if (!poFile->voGetChannels().contains(poFileChannel))
                poFile->voGetChannels().append(poFileChannel);
            // The channel number is the position j in the job's list, and skipped entries still
            // count. If entry 0 has no file channel, entry 1 is written as channel 1.
            dwResult = writeChannelInfo(poFileChannel->oGetChInfo(), poFileChannel->dwGetType(), j, poFile);
            if (dwResult != 0)
                return dwResult;
        }

        const QVector<uint32_t> vdwCodes = i < m_lvdwCodes.size() ? m_lvdwCodes.at(i) : QVector<uint32_t>();
        const QVector<void*> vpvParams = i < m_lvpvParams.size() ? m_lvpvParams.at(i) : QVector<void*>();
        dwResult = QVXFile_dwGenerateData(poGetEngine(), poFile->hGetHandle(), vdwCodes.constData(),
                                          vpvParams.constData());
        if (dwResult != 0)
            return dwResult;
        // The engine reads the parameter records during generation, so they are freed after it has
        // succeeded. If it fails, they stay with the object until clearTexts frees them.
        vFreeRecords(i);

        ST_QVXE_FILEINFO stInfo;
        // The information is queried after generation, so the file object describes the file with
        // its data in place.
        dwResult = QVXFile_dwGetFileInfo(poGetEngine(), poFile->hGetHandle(), 0, &stInfo);
        if (dwResult != 0)
            return dwResult;
        poFile->vSetFileInfo(stInfo);
    }
    stopWork();
    return 0;
}
