// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A headless stage for calculation jobs: an engine, the application
// settings bound to it with a calculation folder under the build tree, a
// small native data file with known 16-bit samples written through the
// engine, and analog file channels over it. Jobs are made through the job
// control and run on their own threads.

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "calculation/qvx_calcjob.h"
#include "calculation/qvx_calculationdata.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/qvx_settings.h"
#include "qvxe_interface.h"
#include "tests/support/qvx_testpaths.h"

class QVX_JobFixture
{
public:
    using SampleFn = std::function<int16_t(uint32_t dwChannel, uint32_t dwIndex)>;
    static constexpr double kSampleRate = 1e6;

    // A case folder of its own below the build tree.
    bool bStart(const QString& sCase)
    {
        m_sDir = QString(QVX_TEST_TMPDIR) + "/jobfixture/" + sCase;
        QDir(m_sDir).removeRecursively();
        if (!QDir().mkpath(m_sDir + "/calc") || !QDir().mkpath(m_sDir + "/.krvm_drv"))
            return false;
        // A home of its own: the simulated driver finds its built-in demo
        // cards instead of a setup of the machine.
        qputenv("HOME", m_sDir.toLocal8Bit());
        const QByteArray abLog = (m_sDir + "/engine_log.txt").toLocal8Bit();
        m_hEngine = QVXEng_Start(abLog.constData(), 4, 0);
        if (!m_hEngine)
            return false;
        uint32_t dwDevices = 0;
        if (QVXHW_InitHardware(m_hEngine, &dwDevices, nullptr) != 0)
            return false;
        m_poSettings = QVX_Settings::poGetInstance();
        m_poSettings->vSetEngine(m_hEngine);
        m_poSettings->vSetCalcDir(m_sDir + "/calc/");
        m_poCalcData = std::make_unique<QVX_CalculationData>(m_poSettings, nullptr);
        return true;
    }

    // Jobs first (their threads read the file), then the channels and the
    // file, then the engine.
    void vStop()
    {
        QVX_JobControl::vDeleteInstance();
        m_vpoAdded.clear();
        m_vpoChannels.clear();
        m_vvnSamples.clear();
        for (std::unique_ptr<QVX_File>& rpoFile : m_vpoFiles)
        {
            QVX_DataAccessInterface oAccess(m_hEngine);
            oAccess.closeFile(rpoFile.get());
        }
        m_vpoFiles.clear();
        m_poFile = nullptr;
        m_poCalcData.reset();
        if (m_poSettings)
            m_poSettings->vSetEngine(nullptr);
        if (m_hEngine)
            QVXEng_Stop(m_hEngine);
        m_hEngine = nullptr;
    }

    // Writes the file and opens it for reading with one analog file channel
    // per engine channel, all with valid data.
    bool bMakeFile(uint32_t dwChannels, uint32_t dwSamples, const SampleFn& fnSample)
    {
        return bAddFile(QStringLiteral("source"), dwChannels, dwSamples, fnSample);
    }

    // Another data file (or the first) with its own channels, appended
    // after the channels made so far (ids go on from 100). lBits 16 or 32
    // is the samples' width on file.
    bool bAddFile(const QString& sName, uint32_t dwChannels, uint32_t dwSamples, const SampleFn& fnSample,
                  uint16_t wBits = 16)
    {
        return bWriteAndOpen(sName, dwChannels, dwSamples, fnSample, wBits, 0, 0, SampleFn());
    }

    // A data file with slow (ABA) data beside the normal samples, as an
    // acquisition in an ABA mode leaves it: every channel has dwSlowSamples
    // slow samples at the sample rate / dwDivider. The normal channels are
    // appended first, then one slow-data channel per engine channel (the
    // file's slow part of it), in the same order.
    bool bAddABAFile(const QString& sName, uint32_t dwChannels, uint32_t dwSamples, const SampleFn& fnSample,
                     uint32_t dwSlowSamples, uint32_t dwDivider, const SampleFn& fnSlow)
    {
        return bWriteAndOpen(sName, dwChannels, dwSamples, fnSample, 16, dwSlowSamples, dwDivider, fnSlow);
    }

    // The engine's block size for the files it creates from now on, in kB
    // (its "BufferAutoSetup" off and "BufferBlockSize_kB"); 0 gives the
    // block length back to the engine's automatic choice. A file of n
    // 16-bit channels then holds kB * 1024 / n / 2 samples per block. The
    // engine takes these settings while it holds a card, as the program's
    // engine does once the user has picked one: the first card is locked.
    bool bSetFileBlockKB(int32_t lKB)
    {
        uint32_t adwMask[QVXE_DEVICE_MASK_WORDS] = {1u};
        if (QVXHW_dwLockHardware(m_hEngine, adwMask) != 0)
            return false;
        if (lKB == 0)
            return QVXSet_dwSetValue(m_hEngine, 30001u, true) == 0;
        return QVXSet_dwSetValue(m_hEngine, 30001u, false) == 0 && QVXSet_dwSetValue(m_hEngine, 30002u, lKB) == 0;
    }

    // Adds the job to the job control, starts it and waits, bounded, for
    // its sigJobDone. False when it did not end in time.
    bool bRun(QVX_CalcJob* poJob, int iBoundMs = 10000)
    {
        QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
        // Counted on this thread: the signal comes from the job's thread and
        // is queued to the receiver here (a signal spy would count on the
        // job's thread, racing with the reading here).
        QObject oReceiver;
        int iDone = 0;
        QObject::connect(poJob, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
        if (!m_vpoAdded.contains(poJob))
        {
            poControl->vAddJob(poJob);
            m_vpoAdded.append(poJob);
        }
        poJob->vSetStartRequest(true);
        poControl->vStartJobs();
        (void)QTest::qWaitFor([&iDone] { return iDone > 0; }, iBoundMs);
        vTakeOverRun(poJob);
        return iDone > 0;
    }

    // The run's end reaches this thread through Qt's queue, which the thread
    // checker does not see; the job's done flag, stored after its run on its
    // thread, shows it that the run's results come before the reads here.
    static void vTakeOverRun(const QVX_Job* poJob) { static_cast<void>(poJob->bIsDone()); }

    // Closes the data file of the channel's storage, as the program does
    // before a file leaves it, and converts it with quvexconvert into the
    // text file sText (ASCII, x column, comma separated, sDecimals
    // decimals). An empty text when it worked, else what went wrong.
    QString sConvertToText(QVX_File* poStorage, const QString& sText, int iDecimals = 3)
    {
        QVX_DataAccessInterface oAccess(m_hEngine);
        if (const uint32_t dwErr = oAccess.closeFile(poStorage))
            return QStringLiteral("closing the result file: 0x%1").arg(dwErr, 0, 16);
        QProcess oConvert;
        oConvert.start(QString(QVX_BIN_DIR) + "/quvexconvert",
                       {"-q", "-w", "-i", poStorage->sGetPath(), "-o", sText, "-f",
                        QStringLiteral("ascii,values=xy,col=comma,precision=%1").arg(iDecimals)});
        if (!oConvert.waitForFinished(60000) || oConvert.exitStatus() != QProcess::NormalExit ||
            oConvert.exitCode() != 0)
            return "quvexconvert: " + QString::fromLocal8Bit(oConvert.readAllStandardError() +
                                                             oConvert.readAllStandardOutput());
        return QString();
    }

    QVXE_HANDLE hGetEngine() const { return m_hEngine; }
    QVX_Settings* poGetSettings() const { return m_poSettings; }
    QVX_CalculationData* poGetCalcData() const { return m_poCalcData.get(); }
    QVX_File* poGetFile() const { return m_poFile; }
    QVX_FileAIChannel* poGetChannel(int i) const { return m_vpoChannels.at(size_t(i)).get(); }
    // The samples written for a channel.
    const std::vector<int16_t>& roGetSamples(int i) const { return m_vvnSamples.at(size_t(i)); }
    const std::vector<int16_t>& vnGetSamples(int i) const { return m_vvnSamples.at(size_t(i)); }

private:
    bool bWriteAndOpen(const QString& sName, uint32_t dwChannels, uint32_t dwSamples, const SampleFn& fnSample,
                       uint16_t wBits, uint32_t dwSlowSamples, uint32_t dwDivider, const SampleFn& fnSlow)
    {
        const QString sPath = m_sDir + "/" + sName + ".qvxdat";
        const size_t nFirst = m_vvnSamples.size();
        {
            QVX_DataAccessInterface oWriter(m_hEngine);
            QVX_File oTarget(lNewFileId(), sPath, QVX_File::kFormatNative);
            ST_QVXE_CHINFO oRec;
            std::memset(&oRec, 0, sizeof(oRec));
            oRec.Resolution = wBits;
            oRec.MaxADCValue = 32767;
            oRec.Samplerate = static_cast<uint32_t>(kSampleRate);
            oRec.ABADivider = dwDivider;
            for (uint32_t c = 0; c < dwChannels; ++c)
                if (oWriter.writeChannelInfo(oRec, 64, static_cast<int32_t>(c), &oTarget) != 0)
                    return false;
            m_vvnSamples.resize(nFirst + dwChannels, std::vector<int16_t>(dwSamples));
            std::vector<std::vector<int32_t>> vvlWide(wBits > 16 ? dwChannels : 0, std::vector<int32_t>(dwSamples));
            for (uint32_t c = 0; c < dwChannels; ++c)
                for (uint32_t i = 0; i < dwSamples; ++i)
                {
                    m_vvnSamples[nFirst + c][i] = fnSample(c, i);
                    if (wBits > 16)
                        vvlWide[c][i] = fnSample(c, i);
                }
            oWriter.clearChannelSelection();
            for (uint32_t c = 0; c < dwChannels; ++c)
                oWriter.selectAnalogChannel(static_cast<int32_t>(c));
            constexpr uint32_t kChunk = 5000;
            for (uint32_t p = 0; p < dwSamples; p += kChunk)
            {
                ST_QVXE_BLOCKRESULT oBlock;
                std::memset(&oBlock, 0, sizeof(oBlock));
                oBlock.lSampleType = wBits > 16 ? QVXE_SAMPLES_INT32 : QVXE_SAMPLES_INT16;
                for (uint32_t c = 0; c < dwChannels; ++c)
                    oBlock.apvAData[c] = wBits > 16 ? static_cast<void*>(vvlWide[c].data() + p)
                                                    : static_cast<void*>(m_vvnSamples[nFirst + c].data() + p);
                const int32_t lCount = static_cast<int32_t>(std::min(kChunk, dwSamples - p));
                if (oWriter.writeBlock(&oBlock, &oTarget, p, lCount) != 0)
                    return false;
            }
            // The slow data go the way a card's ABA stream reaches the
            // file: blocks of the slow kind through the engine's block
            // write, all channels of the card in each.
            if (dwSlowSamples > 0)
            {
                m_vvnSamples.resize(nFirst + 2 * dwChannels, std::vector<int16_t>(dwSlowSamples));
                for (uint32_t c = 0; c < dwChannels; ++c)
                    for (uint32_t i = 0; i < dwSlowSamples; ++i)
                        m_vvnSamples[nFirst + dwChannels + c][i] = fnSlow(c, i);
                ST_QVXE_BLOCKREQUEST oSlow = oWriter.roGetRequest();
                oSlow.dwType = QVXE_REQ_SLOW;
                constexpr uint32_t kSlowChunk = 700;
                for (uint32_t p = 0; p < dwSlowSamples; p += kSlowChunk)
                {
                    oSlow.dwPosH = 0;
                    oSlow.dwPosL = p;
                    ST_QVXE_BLOCKRESULT oBlock;
                    std::memset(&oBlock, 0, sizeof(oBlock));
                    oBlock.lSampleType = QVXE_SAMPLES_INT16;
                    for (uint32_t c = 0; c < dwChannels; ++c)
                        oBlock.apvAData[c] = m_vvnSamples[nFirst + dwChannels + c].data() + p;
                    const int32_t lCount = static_cast<int32_t>(std::min(kSlowChunk, dwSlowSamples - p));
                    if (QVXFile_dwWriteBlock(m_hEngine, oTarget.hGetHandle(), &oSlow, &oBlock, lCount) != 0)
                        return false;
                }
            }
            if (oWriter.closeFile(&oTarget) != 0)
                return false;
        }
        m_vpoFiles.push_back(std::make_unique<QVX_File>(lNewFileId(), sPath,
                                                        QVX_File::kFormatNative));
        QVX_File* poFile = m_vpoFiles.back().get();
        if (!m_poFile)
            m_poFile = poFile;
        QVX_DataAccessInterface oReader(m_hEngine);
        if (oReader.openFileForReading(poFile) != 0)
            return false;
        ST_QVXE_FILEINFO oInfo;
        if (QVXFile_dwGetFileInfo(m_hEngine, poFile->hGetHandle(), 0, &oInfo) != 0)
            return false;
        poFile->vSetFileInfo(oInfo);
        for (bool bSlow : {false, true})
        {
            if (bSlow && dwSlowSamples == 0)
                break;
            const uint32_t dwLen = bSlow ? dwSlowSamples : dwSamples;
            for (uint32_t c = 0; c < dwChannels; ++c)
            {
                const int32_t lNumber = int32_t(m_vpoChannels.size());
                auto poChannel = std::make_unique<QVX_FileAIChannel>(100 + lNumber);
                poChannel->vSetName(bSlow ? QStringLiteral("AI %1_A").arg(lNumber - int32_t(dwChannels))
                                          : QStringLiteral("AI %1").arg(lNumber));
                poChannel->vSetFile(poFile);
                poChannel->vSetResolution(wBits);
                poChannel->vSetIndexInFile(static_cast<int32_t>(c));
                poChannel->vSetSampleRate(bSlow ? kSampleRate / dwDivider : kSampleRate);
                poChannel->vSetABADivider(dwDivider ? dwDivider : 1);
                poChannel->vSetSlowABAPart(bSlow);
                poChannel->vSetLen(dwLen);
                poChannel->vSetPostTrigger(dwLen);
                poChannel->vSetTrigPos(0);
                poChannel->vSetDataValid(true, false);
                m_vpoChannels.push_back(std::move(poChannel));
            }
        }
        return true;
    }

    // Ids far above the ones the channel list gives its storages, new for
    // every file of the process, so no two files share one.
    static int32_t lNewFileId()
    {
        static int32_t s_lNext = 90000;
        return s_lNext++;
    }
    QString m_sDir;
    QVXE_HANDLE m_hEngine = nullptr;
    QVX_Settings* m_poSettings = nullptr;
    std::unique_ptr<QVX_CalculationData> m_poCalcData;
    std::vector<std::unique_ptr<QVX_File>> m_vpoFiles;
    QVX_File* m_poFile = nullptr;
    std::vector<std::unique_ptr<QVX_FileAIChannel>> m_vpoChannels;
    std::vector<std::vector<int16_t>> m_vvnSamples;
    QVector<QVX_Job*> m_vpoAdded;
};
