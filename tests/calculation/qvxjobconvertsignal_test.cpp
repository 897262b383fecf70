// SPDX-License-Identifier: GPL-3.0-or-later
// "Convert to digital" and "Convert to analog" on the headless stage: the
// bit lines and the analog values against numpy, the round trip back to
// the source's raw values, the combined and single-bit forms, the range,
// refused sources, the segment lists and timestamps of segmented sources
// as a fresh open reads them, a source still being recorded (waited for
// until its file is complete, with the job free for the GUI thread
// meanwhile), a settings dialog open while the job's thread wants to run,
// and the bookkeeping of buses, lines and settings.
// ctest-labels: threads
#include <QTimer>
#include <QtTest>

#include <cstring>

#include "settings/qvx_tsanannotate.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/devices/qvx_filedichannel.h"
#include "interface/qvx_interfaceread.h"
#include "calculation/calcgroupentry.h"
#include "calculation/jobs/qvx_jobconvertanalogtodigital.h"
#include "dialogs/calculation/qvx_dlgcalcconvertanalogtodigital.h"
#include "dialogs/calculation/qvx_dlgcalcconvertdigitaltoanalog.h"
#include "calculation/jobs/qvx_jobconvertdigitaltoanalog.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/calculation/qvxjobfixture.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxsamplenoise.h"

namespace {
constexpr uint32_t kSamples = 40000;

// Random codes of a channel of lBits bits (the file holds 16-bit samples).
QVX_JobFixture::SampleFn fnCodes(int iBits)
{
    return [iBits](uint32_t dwChannel, uint32_t i) {
        const int iMax = iBits >= 16 ? 32767 : (1 << (iBits - 1)) - 1;
        return nSampleNoise(777u, dwChannel, i, -iMax - 1, iMax);
    };
}

// The lines' samples (0/1) read back from their file, line after line.
QVector<double> vdReadLines(QVXE_HANDLE hEngine, const QVector<QVX_FileDIChannel*>& vpoLines, int64_t llLen)
{
    QVector<double> vd;
    for (QVX_FileDIChannel* poLine : vpoLines)
    {
        QVX_DataAccessInterface oReader(hEngine);
        int64_t llPos = 0;
        while (llPos < llLen)
        {
            oReader.clearChannelSelection();
            oReader.selectDigitalChannel(poLine->lGetIndexInFile());
            if (oReader.readDataBlock(poLine->poGetFile(), uint64_t(llPos)) != 0)
                return {};
            const uint32_t* pdw = oReader.roGetResult().apdwDData[0];
            const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - llPos);
            if (!pdw || llTake <= 0)
                return {};
            for (int64_t i = 0; i < llTake; ++i)
                vd << double(pdw[i] & 1u);
            oReader.freeCurrentBlock(poLine->poGetFile(), false);
            llPos += llTake;
        }
    }
    return vd;
}

QVector<double> vdReadAnalog(QVXE_HANDLE hEngine, QVX_FileChannel* poChannel)
{
    QVector<double> vd;
    QVX_DataAccessInterface oReader(hEngine);
    const int64_t llLen = poChannel->qwGetLen(false);
    while (vd.size() < llLen)
    {
        oReader.clearChannelSelection();
        oReader.selectAnalogChannel(poChannel->lGetIndexInFile());
        if (oReader.readDataBlock(poChannel->poGetFile(), uint64_t(vd.size())) != 0)
            return {};
        const ST_QVXE_BLOCKRESULT& roBlock = oReader.roGetResult();
        const void* pv = roBlock.apvAData[oReader.sortedChannelPos(poChannel->lGetIndexInFile())];
        const int64_t llTake = std::min<int64_t>(oReader.dwGetReadLength(), llLen - vd.size());
        if (!pv || llTake <= 0)
            return {};
        for (int64_t i = 0; i < llTake; ++i)
            vd << (roBlock.lSampleType == QVXE_SAMPLES_INT32 ? double(static_cast<const int32_t*>(pv)[i])
                                                             : double(static_cast<const int16_t*>(pv)[i]));
        oReader.freeCurrentBlock(poChannel->poGetFile(), false);
    }
    return vd;
}

// A recorded source in one of the segment modes: its channel record, the
// samples and the timestamps as the engine stores them for a card.
struct SegmentedSource
{
    uint32_t dwMode = 0;
    std::vector<uint64_t> vqwStamps;  // counters; gates: opening, end, ...
    std::vector<uint32_t> vdwValues;  // the stored value per stamp
    int64_t llLen = 0;
    int64_t llSegment = 0;
    uint32_t dwPre = 0;
    int64_t llPost = 0;
};

// Many segments of llSegment samples in a segment list.
SegmentedSource oLongList(int iSegments, int64_t llSegment)
{
    SegmentedSource o;
    o.dwMode = 32;
    o.llSegment = llSegment;
    o.llLen = iSegments * llSegment;
    o.llPost = llSegment;
    for (int k = 0; k < iSegments; ++k)
    {
        o.vqwStamps.push_back(uint64_t(k) * 10 + 3);
        o.vdwValues.push_back(uint32_t(k) & 0xFFu);
    }
    return o;
}

SegmentedSource oSource(uint32_t dwMode)
{
    SegmentedSource o;
    o.dwMode = dwMode;
    switch (dwMode)
    {
        case 33:  // a list longer than one page of records
            return oLongList(3000, 4);
        case 32:  // four segments of 250 samples, triggers at 1 µs steps
            o.llSegment = 250;
            o.llLen = 1000;
            o.dwPre = 50;
            o.llPost = 200;
            o.vqwStamps = {17, 1234, 5000, 123456};
            o.vdwValues = {0x21, 0x22, 0x23, 0xF4};
            break;
        case 1024:  // three records of the whole length
            o.llLen = 600;
            o.llPost = 600;
            o.vqwStamps = {40, 900, 7000};
            o.vdwValues = {1, 2, 3};
            break;
        case 4:  // three gates of 10, 15 and 20 samples, 2 before and 3 after
            o.dwPre = 2;
            o.llPost = 3;
            o.llLen = 45 + 3 * 5;
            o.vqwStamps = {100, 110, 300, 315, 1000, 1020};
            o.vdwValues = {7, 0, 8, 0, 9, 0};
            break;
        default:
            o.llLen = 800;
            o.llPost = 800;
            break;
    }
    return o;
}

bool bWriteSource(QVXE_HANDLE hEngine, const QString& sPath, const SegmentedSource& roSource)
{
    QVX_DataAccessInterface oWriter(hEngine);
    QVX_File oTarget(89000, sPath, QVX_File::kFormatNative);
    ST_QVXE_CHINFO oRec;
    std::memset(&oRec, 0, sizeof(oRec));
    std::wcscpy(oRec.Name, L"Seg");
    oRec.Resolution = 12;
    oRec.MaxADCValue = 2048;
    oRec.Samplerate = 1000000;
    oRec.TSSamplerate = 1000000;
    oRec.Flags = roSource.dwMode | (roSource.vqwStamps.empty() ? 0 : QVXE_CHFLAG_TS_RECORDED_B);
    oRec.LenH = uint32_t(uint64_t(roSource.llLen) >> 32);
    oRec.LenL = uint32_t(roSource.llLen);
    oRec.SegmentL = uint32_t(roSource.llSegment);
    oRec.PostL = uint32_t(roSource.llPost);
    oRec.Pretrigger = roSource.dwPre;
    oRec.OrigMinRange = -1000;
    oRec.OrigMaxRange = 1000;
    if (oWriter.writeChannelInfo(oRec, 64, 0, &oTarget) != 0)
        return false;
    std::vector<int16_t> vn(size_t(roSource.llLen));
    for (size_t i = 0; i < vn.size(); ++i)
        vn[i] = int16_t(int(i * 37 % 4096) - 2048);
    oWriter.clearChannelSelection();
    oWriter.selectAnalogChannel(0);
    ST_QVXE_BLOCKRESULT oBlock;
    std::memset(&oBlock, 0, sizeof(oBlock));
    oBlock.lSampleType = QVXE_SAMPLES_INT16;
    oBlock.apvAData[0] = vn.data();
    if (oWriter.writeBlock(&oBlock, &oTarget, 0, int32_t(vn.size())) != 0)
        return false;
    std::vector<ST_QVXE_TIMESTAMP> voStamps(roSource.vqwStamps.size());
    for (size_t i = 0; i < voStamps.size(); ++i)
    {
        std::memset(&voStamps[i], 0, sizeof(ST_QVXE_TIMESTAMP));
        voStamps[i].dwStampH = uint32_t(roSource.vqwStamps[i] >> 32);
        voStamps[i].dwStampL = uint32_t(roSource.vqwStamps[i]);
        voStamps[i].dwExtraData = roSource.vdwValues[i];
    }
    // In pages, as a card's recording stores them.
    for (size_t n = 0; n < voStamps.size(); n += 1024)
        if (QVXFile_dwWriteTimeStamps(hEngine, oTarget.hGetHandle(), 0, uint32_t(n), &voStamps[n],
                                      uint32_t(std::min<size_t>(1024, voStamps.size() - n))) != 0)
            return false;
    return oWriter.closeFile(&oTarget) == 0;
}

// A recording's whole length (more than two blocks of the files the
// engine writes) and the lines of a digital recording.
constexpr int64_t kRecorded = 80000;
constexpr uint32_t kRecordedLines = 6;

// What a recording stores at sample i: a 12-bit code; a digital one the
// code's low bits, bit k on line k.
int16_t nRecorded(int64_t i)
{
    return int16_t(int((uint32_t(i) * 2654435761u) >> 20) - 2048);
}

// How a recording the conversion waits for ends.
// kGuiTakesTheJob: the GUI thread takes the job lock while the run waits,
// then the recording completes.
enum RecordingEnd { kRecordingCompletes, kStatusReadFails, kJobAborted, kGuiTakesTheJob };

// A channel's segments as comparable text: start, length and time each.
QStringList lsSegments(const QVX_FileChannel* poChannel)
{
    QStringList ls;
    for (const QVX_FileChannel::SegmentInfo& ro : poChannel->voGetSegments())
        ls << QStringLiteral("%1+%2@%3").arg(ro.qwFirst).arg(ro.qwLength).arg(ro.dTime, 0, 'f', 3);
    return ls;
}
}  // namespace

class QvxJobConvertSignalTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { vEndStage(); }
    void segmentsSurviveAFreshOpen_data();
    void segmentsSurviveAFreshOpen();
    void failingTimestampWriteEndsTheRun();
    void partOfASegmentedSource();
    void bitLinesAgainstNumpy_data();
    void bitLinesAgainstNumpy();
    void roundTripGivesTheRawValues_data();
    void roundTripGivesTheRawValues();
    void combinedValues();
    void singleBitAgainstNumpy();
    void modeSwitchOfARunJob();
    void rangeAndOffset_data();
    void rangeAndOffset();
    void refusedLines();
    void secondRunReusesTheBus();
    void abortLeavesTheLinesBusy();
    void recordingSourceIsWaitedFor_data();
    void recordingSourceIsWaitedFor();
    void settingsDialogHoldsNoRun_data();
    void settingsDialogHoldsNoRun();
    void bookkeeping();
    void settingsRoundTrip();

private:
    void vEndStage()
    {
        QVX_JobControl::vDeleteInstance();
        m_vpoRecorded.clear();
        // The channels read from files opened here, then those files.
        if (QVX_Settings* poSettings = m_oStage.poGetSettings())
            for (int32_t i = poSettings->lGetChannelCount() - 1; i >= 0; --i)
            {
                QVX_Channel* poChannel = poSettings->poGetChannel(uint32_t(i));
                QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
                if (poFile && std::any_of(m_vpoOpened.begin(), m_vpoOpened.end(),
                                          [poFile](const std::unique_ptr<QVX_File>& ro) { return ro.get() == poFile->poGetFile(); }))
                    poSettings->vRemoveFileChannel(poFile);
            }
        for (std::unique_ptr<QVX_File>& rpoFile : m_vpoOpened)
            QVX_DataAccessInterface(m_oStage.hGetEngine()).closeFile(rpoFile.get());
        m_vpoOpened.clear();
        if (QVX_Settings* poSettings = m_oStage.poGetSettings())
            for (int32_t i = poSettings->lGetChannelCount() - 1; i >= 0; --i)
            {
                QVX_Channel* poChannel = poSettings->poGetChannel(uint32_t(i));
                QVX_FileChannel* poFile = poChannel ? poChannel->poGetFileChannel() : nullptr;
                if (poChannel && poChannel->poToDigitalBus())
                    poSettings->vRemoveChannel(poChannel);
                else if (poFile && poFile->bIsResult())
                    poSettings->vRemoveFileChannel(poFile);
            }
        m_oStage.vStop();
    }
    template <typename Job>
    Job* poNewJob(const std::vector<QVX_Channel*>& vpoSources)
    {
        auto* poJob = new Job(QStringLiteral("Job"), m_oStage.poGetCalcData(),
                              QVX_JobControl::poGetInstance()->lNewJobId(), 1);
        poJob->vSetSettings(m_oStage.poGetSettings());
        poJob->vSetSourceChannels(vpoSources);
        poJob->slSetLoop(false);
        return poJob;
    }
    uint32_t dwRun(QVX_CalcJob* poJob)
    {
        QObject oReceiver;
        uint32_t dwResult = 0;
        QObject::connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
                         [&dwResult](unsigned int dwCode, unsigned int) { dwResult = dwCode; });
        return m_oStage.bRun(poJob) ? dwResult : 0xFFFFFFFE;
    }
    // A channel of iBits bits over a new file, converted to a bus.
    // lSourceKB: the source file's blocks in kB (0: the engine's choice).
    QVX_DigitalBus* poConvert(int iBits, const QString& sFile, QVX_JobConvertAnalogToDigital** ppoJob = nullptr,
                              int32_t lSourceKB = 0)
    {
        const int iFirst = m_iChannels;
        if (lSourceKB && !m_oStage.bSetFileBlockKB(lSourceKB))
            return nullptr;
        if (!m_oStage.bAddFile(sFile, 1, kSamples, fnCodes(iBits)))
            return nullptr;
        if (lSourceKB && !m_oStage.bSetFileBlockKB(0))
            return nullptr;
        ++m_iChannels;
        QVX_FileAIChannel* poSource = m_oStage.poGetChannel(iFirst);
        poSource->vSetResolution(uint16_t(iBits));
        auto* poJob = poNewJob<QVX_JobConvertAnalogToDigital>({poSource});
        if (ppoJob)
            *ppoJob = poJob;
        if (dwRun(poJob) != 0)
            return nullptr;
        return poJob->poGetBus(poSource->lGetChID());
    }
    bool bOracle(const QString& sCase, const QString& sScript, const QStringList& ls,
                 const QVector<double>& vdLines, const QVector<double>& vdValues, const std::vector<int16_t>* pvnRaw)
    {
        QVX_Oracle oOracle(sCase);
        if (!oOracle.bWriteDoubles("lines.f64", vdLines) || (!vdValues.isEmpty() && !oOracle.bWriteDoubles("values.f64", vdValues)))
            return false;
        if (pvnRaw && !oOracle.bWriteInt16("raw.i16", QVector<int16_t>(pvnRaw->begin(), pvnRaw->end())))
            return false;
        const bool bOk = oOracle.bRun(sScript, ls);
        if (!bOk)
            qWarning("%s", qPrintable(oOracle.sGetReport()));
        return bOk;
    }
    // Opens a data file as the program does when the user opens it and
    // answers its channels in file order (analog first).
    std::vector<QVX_FileChannel*> vpoOpen(const QString& sPath)
    {
        static int32_t s_lId = 88000;
        m_vpoOpened.push_back(std::make_unique<QVX_File>(s_lId++, sPath, QVX_File::kFormatNative));
        QVX_File* poFile = m_vpoOpened.back().get();
        QVX_InterfaceRead oReader(m_oStage.poGetSettings(), m_oStage.hGetEngine());
        std::vector<QVX_Channel*> vpoDisplay;
        std::vector<QVX_FileChannel*> vpo;
        if (oReader.readFileChannels(poFile, false, true, false, false, nullptr, &vpoDisplay, nullptr) != 0)
            return vpo;
        vpo = std::vector<QVX_FileChannel*>(poFile->voGetChannels().begin(), poFile->voGetChannels().end());
        return vpo;
    }
    // A data file opened for writing as a recording opens it: its channel
    // records give the whole length before any sample is there. Analog:
    // one 12-bit channel; digital: kRecordedLines lines of one card.
    QVX_File* poBeginRecording(const QString& sPath, bool bDigital)
    {
        static int32_t s_lId = 87000;
        m_vpoOpened.push_back(std::make_unique<QVX_File>(s_lId++, sPath, QVX_File::kFormatNative));
        QVX_File* poFile = m_vpoOpened.back().get();
        QVX_DataAccessInterface oWriter(m_oStage.hGetEngine());
        ST_QVXE_CHINFO oRec;
        std::memset(&oRec, 0, sizeof(oRec));
        oRec.Resolution = bDigital ? 1 : 12;
        oRec.MaxADCValue = bDigital ? 1 : 2048;
        oRec.Samplerate = 1000000;
        oRec.LenL = uint32_t(kRecorded);
        oRec.PostL = uint32_t(kRecorded);
        for (uint32_t c = 0; c < (bDigital ? kRecordedLines : 1u); ++c)
            if (oWriter.writeChannelInfo(oRec, bDigital ? 128 : 64, int32_t(c), poFile) != 0)
                return nullptr;
        return poFile;
    }
    // Samples llFrom to llTo - 1 of the recording, in blocks as they come.
    bool bRecord(QVX_File* poFile, bool bDigital, int64_t llFrom, int64_t llTo)
    {
        QVX_DataAccessInterface oWriter(m_oStage.hGetEngine());
        oWriter.clearChannelSelection();
        if (bDigital)
            for (uint32_t k = 0; k < kRecordedLines; ++k)
                oWriter.selectDigitalChannel(int32_t(k));
        else
            oWriter.selectAnalogChannel(0);
        constexpr int64_t kChunk = 5000;
        std::vector<int16_t> vn(kChunk);
        std::vector<uint32_t> vdw(kChunk);
        for (int64_t p = llFrom; p < llTo; p += kChunk)
        {
            const int64_t n = std::min(kChunk, llTo - p);
            for (int64_t i = 0; i < n; ++i)
            {
                vn[size_t(i)] = nRecorded(p + i);
                vdw[size_t(i)] = uint32_t(nRecorded(p + i)) & ((1u << kRecordedLines) - 1);
            }
            ST_QVXE_BLOCKRESULT oBlock;
            std::memset(&oBlock, 0, sizeof(oBlock));
            oBlock.lSampleType = QVXE_SAMPLES_INT16;
            if (bDigital)
                oBlock.apdwDData[0] = vdw.data();
            else
                oBlock.apvAData[0] = vn.data();
            if (oWriter.writeBlock(&oBlock, poFile, uint64_t(p), int32_t(n)) != 0)
                return false;
        }
        return true;
    }
    // The recording's channels as the channel list holds them while it runs.
    template <typename Channel>
    Channel* poRecordedChannel(QVX_File* poFile, int32_t lIndex, uint16_t wBits)
    {
        auto poChannel = std::make_unique<Channel>(700 + lIndex);
        poChannel->vSetName(QStringLiteral("Rec %1").arg(lIndex));
        poChannel->vSetFile(poFile);
        poChannel->vSetResolution(wBits);
        poChannel->vSetIndexInFile(lIndex);
        poChannel->vSetSampleRate(1e6);
        poChannel->vSetLen(kRecorded);
        poChannel->vSetPostTrigger(kRecorded);
        poChannel->vSetTrigPos(0);
        poChannel->vSetDataValid(true, false);
        Channel* po = poChannel.get();
        m_vpoRecorded.push_back(std::move(poChannel));
        return po;
    }
    QVX_JobFixture m_oStage;
    int m_iChannels = 0;
    std::vector<std::unique_ptr<QVX_File>> m_vpoOpened;
    std::vector<std::unique_ptr<QVX_FileChannel>> m_vpoRecorded;
};

void QvxJobConvertSignalTest::segmentsSurviveAFreshOpen_data()
{
    QTest::addColumn<uint32_t>("dwMode");
    QTest::addColumn<bool>("bNative");
    QTest::addColumn<int>("iSegments");
    QTest::newRow("segment list") << 32u << true << 4;
    QTest::newRow("segment list, temporary results") << 32u << false << 4;
    QTest::newRow("segment list over three pages") << 33u << true << 3000;
    QTest::newRow("one segment per record") << 1024u << true << 3;
    QTest::newRow("gates") << 4u << true << 3;
    QTest::newRow("unsegmented") << 0u << true << 0;
}

void QvxJobConvertSignalTest::segmentsSurviveAFreshOpen()
{
    QFETCH(uint32_t, dwMode);
    QFETCH(bool, bNative);
    QFETCH(int, iSegments);
    const SegmentedSource oRecorded = oSource(dwMode);
    dwMode = oRecorded.dwMode;
    QVERIFY(m_oStage.bStart(QStringLiteral("segments_%1_%2_%3").arg(dwMode).arg(bNative).arg(iSegments)));
    const QString sDir =
        QString(QVX_TEST_TMPDIR) + QStringLiteral("/jobfixture/segments_%1_%2_%3").arg(dwMode).arg(bNative).arg(iSegments);
    QVERIFY(bWriteSource(m_oStage.hGetEngine(), sDir + QStringLiteral("/rec.qvxdat"), oRecorded));
    const std::vector<QVX_FileChannel*> vpoRec = vpoOpen(sDir + QStringLiteral("/rec.qvxdat"));
    QCOMPARE(vpoRec.size(), size_t(1));
    QVX_FileChannel* poSource = vpoRec.front();
    const QStringList lsSource = lsSegments(poSource);
    const QVector<uint32_t> adwSource = QVX_InterfaceRead::adwGetSegmentWords(poSource);
    // What the program reads of the recording is what the conversions copy.
    QCOMPARE(lsSource.size(), iSegments);
    QCOMPARE(adwSource.size(), iSegments);

    auto* poA2D = poNewJob<QVX_JobConvertAnalogToDigital>({poSource});
    auto* poD2A = poNewJob<QVX_JobConvertDigitalToAnalog>({});
    if (bNative)
    {
        poA2D->vSetUseTmpFile(false);
        poA2D->vSetDestFilePath(QVX_JobCalcSignal::kCalcDirPlaceholder + QStringLiteral("/bits_"));
        poD2A->vSetUseTmpFile(false);
        poD2A->vSetDestFilePath(QVX_JobCalcSignal::kCalcDirPlaceholder + QStringLiteral("/back.qvxdat"));
    }
    QCOMPARE(dwRun(poA2D), 0u);
    QVX_DigitalBus* poBus = poA2D->poGetBus(poSource->lGetChID());
    QVERIFY(poBus);
    QCOMPARE(poBus->m_voFileDIChannels.size(), 12);
    poD2A->vSetSourceChannels({poBus});
    QCOMPARE(dwRun(poD2A), 0u);
    QVX_FileAIChannel* poBack = poD2A->poGetCurrentResult();
    QVERIFY(poBack);

    for (QVX_FileChannel* poResult : {static_cast<QVX_FileChannel*>(poBus->m_voFileDIChannels.front()),
                                      static_cast<QVX_FileChannel*>(poBus->m_voFileDIChannels.back()),
                                      static_cast<QVX_FileChannel*>(poBack)})
    {
        QCOMPARE(lsSegments(poResult), lsSource);
        QCOMPARE(QVX_InterfaceRead::adwGetSegmentWords(poResult), adwSource);
    }
    QVX_File* poBits = poBus->m_voFileDIChannels.front()->poGetFile();
    QVX_File* poBackFile = poBack->poGetFile();
    if (!bNative)
    {
        // A temporary result keeps its records in the engine.
        QVX_DataAccessInterface oReader(m_oStage.hGetEngine());
        oReader.clearChannelSelection();
        oReader.selectDigitalChannel(0);
        uint32_t dwRead = 0;
        oReader.readTimeStamps(poBits, 0, 8, &dwRead);
        QCOMPARE(int(dwRead), iSegments);
        return;
    }
    // Read anew, the result files give the same segments and values.
    const QString sBits = poBits->sGetPath();
    const QString sBack = poBackFile->sGetPath();
    QCOMPARE(QVX_DataAccessInterface(m_oStage.hGetEngine()).closeFile(poBits), 0u);
    QCOMPARE(QVX_DataAccessInterface(m_oStage.hGetEngine()).closeFile(poBackFile), 0u);
    const std::vector<QVX_FileChannel*> vpoBits = vpoOpen(sBits);
    QCOMPARE(vpoBits.size(), size_t(12));
    const std::vector<QVX_FileChannel*> vpoBack = vpoOpen(sBack);
    QCOMPARE(vpoBack.size(), size_t(1));
    for (QVX_FileChannel* poRead : {vpoBits.front(), vpoBits.back(), vpoBack.front()})
    {
        // One record per segment, two per gate; none for a plain recording.
        QVX_DataAccessInterface oReader(m_oStage.hGetEngine());
        oReader.clearChannelSelection();
        oReader.selectAnalogChannel(0);
        uint32_t dwRead = 0;
        oReader.readTimeStamps(poRead->poGetFile(), 0, 4096, &dwRead);
        QCOMPARE(dwRead, uint32_t(oRecorded.vqwStamps.size()));
        QCOMPARE(poRead->dwGetModeCode(), dwMode);
        QCOMPARE(lsSegments(poRead), lsSource);
        QCOMPARE(QVX_InterfaceRead::adwGetSegmentWords(poRead), adwSource);
    }
}

void QvxJobConvertSignalTest::failingTimestampWriteEndsTheRun()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("segments_full")));
    const QString sPath = QString(QVX_TEST_TMPDIR) + QStringLiteral("/jobfixture/segments_full/rec.qvxdat");
    // The smallest timestamp cache (1 MB, an engine setting the program
    // sets with its cards in use) and a source with more segments than it
    // holds records of 8 bytes.
    uint32_t adwMask[QVXE_DEVICE_MASK_WORDS] = {1u};
    QCOMPARE(QVXHW_dwLockHardware(m_oStage.hGetEngine(), adwMask), 0u);
    QCOMPARE(QVXSet_dwSetValueInt(m_oStage.hGetEngine(), 20004, 1), 0u);
    QVERIFY(bWriteSource(m_oStage.hGetEngine(), sPath, oLongList(140000, 2)));
    const std::vector<QVX_FileChannel*> vpoRec = vpoOpen(sPath);
    QCOMPARE(vpoRec.size(), size_t(1));
    QCOMPARE(vpoRec.front()->voGetSegments().size(), 140000);
    // Into a data file the records go page by page: no block exceeds the
    // cache.
    auto* poToFile = poNewJob<QVX_JobConvertAnalogToDigital>({vpoRec.front()});
    poToFile->vSetUseTmpFile(false);
    poToFile->vSetDestFilePath(QVX_JobCalcSignal::kCalcDirPlaceholder + QStringLiteral("/bits_"));
    QCOMPARE(dwRun(poToFile), 0u);
    QVX_DigitalBus* poStored = poToFile->poGetBus(vpoRec.front()->lGetChID());
    QVERIFY(poStored);
    QCOMPARE(poStored->m_voFileDIChannels.front()->voGetSegments().size(), 140000);

    // Temporary results must keep all their records in the cache. The
    // engine's "cache full" ends both runs.
    auto* poBack = poNewJob<QVX_JobConvertDigitalToAnalog>({poStored});
    QCOMPARE(dwRun(poBack), 0x30009u);
    QVERIFY(!poBack->poGetCurrentResult()->bIsDataValid());
    auto* poJob = poNewJob<QVX_JobConvertAnalogToDigital>({vpoRec.front()});
    QCOMPARE(dwRun(poJob), 0x30009u);
    QCOMPARE(poJob->dwCalculateSignal(), 0x30009u);
    QVX_DigitalBus* poBus = poJob->poGetBus(vpoRec.front()->lGetChID());
    QVERIFY(poBus);
    for (QVX_FileDIChannel* poLine : poBus->m_voFileDIChannels)
        QVERIFY(!poLine->bIsDataValid());
}

void QvxJobConvertSignalTest::partOfASegmentedSource()
{
    QVERIFY(m_oStage.bStart(QStringLiteral("segments_part")));
    const QString sPath = QString(QVX_TEST_TMPDIR) + QStringLiteral("/jobfixture/segments_part/rec.qvxdat");
    QVERIFY(bWriteSource(m_oStage.hGetEngine(), sPath, oSource(32)));
    const std::vector<QVX_FileChannel*> vpoRec = vpoOpen(sPath);
    QCOMPARE(vpoRec.size(), size_t(1));
    auto* poJob = poNewJob<QVX_JobConvertAnalogToDigital>({vpoRec.front()});
    QCOMPARE(dwRun(poJob), 0u);
    // The middle two segments (samples 250 to 749): their starts count from
    // the area's first sample, their times and values stay.
    vpoRec.front()->vSetJobRange(poJob->lGetJobId(), 250, 749, 0.0, 0.0, true);
    QCOMPARE(poJob->dwCalculateSignal(), 0u);
    QVX_FileDIChannel* poLine = poJob->poGetBus(vpoRec.front()->lGetChID())->m_voFileDIChannels.front();
    QCOMPARE(poLine->qwGetLen(false), int64_t(500));
    QCOMPARE(lsSegments(poLine), (QStringList{"0+250@1234.000", "250+250@5000.000"}));
    QCOMPARE(QVX_InterfaceRead::adwGetSegmentWords(poLine), (QVector<uint32_t>{0x22, 0x23}));
}

void QvxJobConvertSignalTest::bitLinesAgainstNumpy_data()
{
    QTest::addColumn<int>("iBits");
    QTest::addColumn<QString>("sLastLine");
    QTest::newRow("8 bits in 16-bit samples") << 8 << "AI 0_Bit7";
    QTest::newRow("12 bits") << 12 << "AI 0_Bit11";
    QTest::newRow("16 bits") << 16 << "AI 0_Bit15";
}

void QvxJobConvertSignalTest::bitLinesAgainstNumpy()
{
    QFETCH(int, iBits);
    QFETCH(QString, sLastLine);
    m_iChannels = 0;
    QVERIFY(m_oStage.bStart(QStringLiteral("a2d_%1").arg(iBits)));
    QVX_JobConvertAnalogToDigital* poJob = nullptr;
    QVX_DigitalBus* poBus = poConvert(iBits, QStringLiteral("src"), &poJob);
    QVERIFY(poBus);
    // An empty base name becomes "CONV" and stays so.
    QCOMPARE(poBus->sGetName(), QStringLiteral("CONV_AI 0"));
    QCOMPARE(poJob->sGetDestChBaseName(), QStringLiteral("CONV"));
    QCOMPARE(poBus->m_voFileDIChannels.size(), iBits);
    QCOMPARE(poBus->m_voFileDIChannels.back()->sGetName(), sLastLine);
    if (iBits >= 10)
        QCOMPARE(poBus->m_voFileDIChannels.front()->sGetName(), QStringLiteral("AI 0_Bit00"));
    for (QVX_FileDIChannel* poLine : poBus->m_voFileDIChannels)
    {
        QVERIFY(poLine->bIsDataValid());
        QCOMPARE(poLine->qwGetLen(false), int64_t(kSamples));
        QCOMPARE(poLine->wGetResolution(), uint16_t(1));
    }
    const QVector<double> vdLines = vdReadLines(m_oStage.hGetEngine(), poBus->m_voFileDIChannels, kSamples);
    QVERIFY(bOracle(QStringLiteral("a2d_%1").arg(iBits), QStringLiteral("bit_lines.py"), {}, vdLines, {},
                    &m_oStage.roGetSamples(0)));
}

void QvxJobConvertSignalTest::roundTripGivesTheRawValues_data()
{
    QTest::addColumn<int>("iBits");
    QTest::addColumn<bool>("bNativeResult");
    QTest::addColumn<int>("lSourceKB");
    QTest::newRow("12 bits") << 12 << false << 0;
    // A result file of its own kind: its blocks need not be the source's.
    QTest::newRow("16 bits, data file") << 16 << true << 0;
    // Source blocks of 2048 samples, the results' of the engine's choice.
    QTest::newRow("12 bits, short source blocks") << 12 << true << 4;
}

void QvxJobConvertSignalTest::roundTripGivesTheRawValues()
{
    QFETCH(int, iBits);
    QFETCH(bool, bNativeResult);
    QFETCH(int, lSourceKB);
    m_iChannels = 0;
    QVERIFY(m_oStage.bStart(QStringLiteral("roundtrip_%1").arg(iBits)));
    QVX_DigitalBus* poBus = poConvert(iBits, QStringLiteral("src"), nullptr, lSourceKB);
    QVERIFY(poBus);
    if (lSourceKB) {
        const uint32_t dwSource = m_oStage.poGetChannel(0)->poGetFile()->dwGetMaxBlockSize();
        QCOMPARE(dwSource, 2048u);
        QVERIFY(kSamples > 2 * dwSource);
    }
    auto* poBack = poNewJob<QVX_JobConvertDigitalToAnalog>({poBus});
    if (bNativeResult)
    {
        poBack->vSetUseTmpFile(false);
        poBack->vSetDestFilePath(QVX_JobCalcSignal::kCalcDirPlaceholder + QStringLiteral("/back.qvxdat"));
    }
    QCOMPARE(dwRun(poBack), 0u);
    QVX_FileAIChannel* poResult = poBack->poGetCurrentResult();
    QVERIFY(poResult);
    if (lSourceKB) {
        // Written in blocks other than the source's.
        QVX_DataAccessInterface oReader(m_oStage.hGetEngine());
        QVX_File* poLines = poBus->m_voFileDIChannels.front()->poGetFile();
        if (!poLines->bIsOpen())
            QCOMPARE(oReader.openFileForReading(poLines), 0u);
        ST_QVXE_FILEINFO oInfo;
        QCOMPARE(QVXFile_dwGetFileInfo(m_oStage.hGetEngine(), poLines->hGetHandle(), 0, &oInfo), 0u);
        QVERIFY2(oInfo.BlockLen != 2048u, qPrintable(QString::number(oInfo.BlockLen)));
    }
    QCOMPARE(poResult->sGetName(), QStringLiteral("CONV_FromDigital"));
    QCOMPARE(poResult->wGetResolution(), uint16_t(iBits));
    QCOMPARE(poResult->dwGetMaxRawValue(false), uint32_t(1u << (iBits - 1)));
    const QVector<double> vdBack = vdReadAnalog(m_oStage.hGetEngine(), poResult);
    const std::vector<int16_t>& rvnRaw = m_oStage.roGetSamples(0);
    QCOMPARE(vdBack.size(), int(rvnRaw.size()));
    for (int i = 0; i < vdBack.size(); ++i)
        if (vdBack[i] != rvnRaw[size_t(i)])
            QFAIL(qPrintable(QStringLiteral("sample %1: %2, source %3").arg(i).arg(vdBack[i]).arg(rvnRaw[size_t(i)])));
}

void QvxJobConvertSignalTest::combinedValues()
{
    m_iChannels = 0;
    QVERIFY(m_oStage.bStart(QStringLiteral("d2a_combined")));
    // Three lines with only line 2 high: -4 in three-bit two's complement.
    const int iFirst = m_iChannels;
    QVERIFY(m_oStage.bAddFile(QStringLiteral("four"), 1, 1000, [](uint32_t, uint32_t) { return int16_t(4); }));
    ++m_iChannels;
    m_oStage.poGetChannel(iFirst)->vSetResolution(3);
    auto* poA2D = poNewJob<QVX_JobConvertAnalogToDigital>({m_oStage.poGetChannel(iFirst)});
    QCOMPARE(dwRun(poA2D), 0u);
    QVX_DigitalBus* poThree = poA2D->poGetBus(m_oStage.poGetChannel(iFirst)->lGetChID());
    QVERIFY(poThree);
    auto* poJob = poNewJob<QVX_JobConvertDigitalToAnalog>({poThree});
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poResult = poJob->poGetCurrentResult();
    QCOMPARE(poResult->wGetResolution(), uint16_t(8));
    QCOMPARE(poResult->dwGetMaxRawValue(false), 4u);
    QCOMPARE(vdReadAnalog(m_oStage.hGetEngine(), poResult).value(500), -4.0);

    // Sixteen and seventeen lines (16-bit codes, the 17th line a second
    // sign bit) against numpy; seventeen give 32-bit samples.
    QVX_DigitalBus* poSixteen = poConvert(16, QStringLiteral("wide"));
    QVERIFY(poSixteen);
    QVector<QVX_FileDIChannel*> vpoLines = poSixteen->m_voFileDIChannels;
    std::vector<QVX_Channel*> vpoSeventeen(vpoLines.begin(), vpoLines.end());
    vpoSeventeen.push_back(vpoLines.back());
    for (const auto& roCase : {std::make_pair(16, std::vector<QVX_Channel*>{poSixteen}), std::make_pair(17, vpoSeventeen)})
    {
        auto* poWide = poNewJob<QVX_JobConvertDigitalToAnalog>(roCase.second);
        QCOMPARE(dwRun(poWide), 0u);
        QVX_FileAIChannel* poOut = poWide->poGetCurrentResult();
        QCOMPARE(poOut->wGetResolution(), uint16_t(roCase.first == 16 ? 16 : 32));
        QVector<QVX_FileDIChannel*> vpoUsed = vpoLines;
        if (roCase.first == 17)
            vpoUsed << vpoLines.back();
        const QVector<double> vdLines = vdReadLines(m_oStage.hGetEngine(), vpoUsed, kSamples);
        QVERIFY(bOracle(QStringLiteral("d2a_%1").arg(roCase.first), QStringLiteral("lines_to_value.py"),
                        {QStringLiteral("combined"), QString::number(roCase.first)}, vdLines,
                        vdReadAnalog(m_oStage.hGetEngine(), poOut), nullptr));
    }
}

void QvxJobConvertSignalTest::singleBitAgainstNumpy()
{
    m_iChannels = 0;
    QVERIFY(m_oStage.bStart(QStringLiteral("d2a_single")));
    QVX_DigitalBus* poBus = poConvert(3, QStringLiteral("src"));
    QVERIFY(poBus);
    auto* poJob = poNewJob<QVX_JobConvertDigitalToAnalog>({poBus});
    poJob->vSetSingleBit(true);
    QCOMPARE(dwRun(poJob), 0u);
    QCOMPARE(poJob->roGetResultMap().size(), 3);
    QVector<double> vdValues;
    for (QVX_FileDIChannel* poLine : poBus->m_voFileDIChannels)
    {
        QVX_FileAIChannel* poOut = poJob->poChannelById(poJob->roGetResultMap().value(poLine->lGetChID()));
        QVERIFY(poOut);
        QCOMPARE(poOut->wGetResolution(), uint16_t(16));
        QCOMPARE(poOut->dwGetMaxRawValue(false), 32768u);
        vdValues << vdReadAnalog(m_oStage.hGetEngine(), poOut);
    }
    const QVector<double> vdLines = vdReadLines(m_oStage.hGetEngine(), poBus->m_voFileDIChannels, kSamples);
    QVERIFY(bOracle(QStringLiteral("d2a_single"), QStringLiteral("lines_to_value.py"),
                    {QStringLiteral("single"), QStringLiteral("3")}, vdLines, vdValues, nullptr));
    // Deleting any result in the channel list empties the sources: the
    // next run makes no channel anew.
    QVX_FileAIChannel* poDeleted = poJob->poChannelById(poJob->roGetResultMap().first());
    poJob->vRemoveLinkedChannel(poDeleted->sGetName());
    QCOMPARE(poJob->roGetResultMap().size(), 2);
    QCOMPARE(int(poJob->vpoGetResultChannels().size()), 2);
    QVERIFY(poJob->vpoGetLines().empty());
    m_oStage.poGetSettings()->vRemoveFileChannel(poDeleted);
    // Run here: the job control does not start a complete job again.
    QCOMPARE(poJob->dwCalculateSignal(), 0u);
    QCOMPARE(poJob->roGetResultMap().size(), 2);
    QCOMPARE(int(poJob->vpoGetResultChannels().size()), 2);
}

// A job that has run, switched between combined and single-bit results in
// its dialog: the former mode's results are no longer valid (the channel
// list is told), the other mode's kept results wait for the next run.
void QvxJobConvertSignalTest::modeSwitchOfARunJob()
{
    m_iChannels = 0;
    QVERIFY(m_oStage.bStart(QStringLiteral("d2a_switch")));
    QVX_DigitalBus* poBus = poConvert(3, QStringLiteral("sw"));
    QVERIFY(poBus);
    QVX_DlgCalcConvertDigitalToAnalog::vRegister();
    // The accepting button says "Ok" while the job's thread still runs and
    // "Start" once it has ended: which one depends on the scheduler.
    auto bSwitch = [](QVX_JobConvertDigitalToAnalog* poJob, bool bSingle) {
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgCalcConvertDigitalToAnalog"),
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField(QStringLiteral("poCheckBoxSingleBitMode"), bSingle),
                                                               QVX_DialogAnswerer::actClick(QDialogButtonBox::Ok)}));
        return poJob->bExecSettingsDialog(nullptr) && oAnswer.bAnswered();
    };
    // Combined → single bit.
    auto* poCombinedJob = poNewJob<QVX_JobConvertDigitalToAnalog>({poBus});
    poCombinedJob->vSetSingleBit(false);
    QCOMPARE(dwRun(poCombinedJob), 0u);
    QVX_FileAIChannel* poCombined = poCombinedJob->poChannelById(poCombinedJob->lGetDestChId());
    QVERIFY(poCombined && poCombined->bIsDataValid());
    QSignalSpy oCombinedUpdates(poCombinedJob, &QVX_CalcJob::sigUpdateChannelDialog);
    QVERIFY(bSwitch(poCombinedJob, true));
    QVERIFY(!poCombined->bIsDataValid());
    QVERIFY(!poCombined->bIsDataExpected());
    QCOMPARE(oCombinedUpdates.count(), 1);
    // Single bit → combined; the same mode again changes nothing.
    auto* poSingleJob = poNewJob<QVX_JobConvertDigitalToAnalog>({poBus});
    poSingleJob->vSetSingleBit(true);
    QCOMPARE(dwRun(poSingleJob), 0u);
    std::vector<QVX_FileAIChannel*> vpoSingle;
    for (int32_t lId : poSingleJob->roGetResultMap())
        vpoSingle.push_back(poSingleJob->poChannelById(lId));
    QCOMPARE(vpoSingle.size(), size_t(3));
    QVERIFY(std::all_of(vpoSingle.begin(), vpoSingle.end(), [](QVX_FileAIChannel* po) { return po && po->bIsDataValid(); }));
    QSignalSpy oSingleUpdates(poSingleJob, &QVX_CalcJob::sigUpdateChannelDialog);
    QVERIFY(bSwitch(poSingleJob, false));
    QVERIFY(std::none_of(vpoSingle.begin(), vpoSingle.end(), [](QVX_FileAIChannel* po) { return po->bIsDataValid(); }));
    QCOMPARE(oSingleUpdates.count(), 1);
    QVERIFY(bSwitch(poSingleJob, false));
    QCOMPARE(oSingleUpdates.count(), 1);
}

void QvxJobConvertSignalTest::rangeAndOffset_data()
{
    QTest::addColumn<int>("iMin");
    QTest::addColumn<int>("iMax");
    QTest::addColumn<int>("iRangeMin");
    QTest::addColumn<int>("iRangeMax");
    QTest::addColumn<int>("iOffset");
    QTest::newRow("symmetric") << -1000 << 1000 << -1000 << 1000 << 0;
    QTest::newRow("0 to 5 V") << 0 << 5000 << -2500 << 2500 << 2500000;
    QTest::newRow("odd span") << -1 << 2000 << -1000 << 1000 << 999000;
}

void QvxJobConvertSignalTest::rangeAndOffset()
{
    QFETCH(int, iMin);
    QFETCH(int, iMax);
    QFETCH(int, iRangeMin);
    QFETCH(int, iRangeMax);
    QFETCH(int, iOffset);
    m_iChannels = 0;
    QVERIFY(m_oStage.bStart(QStringLiteral("d2a_range")));
    QVX_DigitalBus* poBus = poConvert(4, QStringLiteral("src"));
    QVERIFY(poBus);
    auto* poJob = poNewJob<QVX_JobConvertDigitalToAnalog>({poBus});
    poJob->vSetRange(iMin, iMax);
    QCOMPARE(dwRun(poJob), 0u);
    QVX_FileAIChannel* poOut = poJob->poGetCurrentResult();
    QCOMPARE(poOut->lGetRangeMin(), iRangeMin);
    QCOMPARE(poOut->lGetRangeMax(), iRangeMax);
    QCOMPARE(poOut->lGetUserOffset(), iOffset);
    QCOMPARE(poOut->dGetMaxValue(), iRangeMax / 1000.0);
}

void QvxJobConvertSignalTest::refusedLines()
{
    m_iChannels = 0;
    QVERIFY(m_oStage.bStart(QStringLiteral("d2a_refused")));
    QVX_DigitalBus* poOne = poConvert(16, QStringLiteral("one"));
    QVX_DigitalBus* poTwo = poConvert(17, QStringLiteral("two"));
    QVERIFY(poOne && poTwo);
    // A line of a second data file.
    auto* poMixed = poNewJob<QVX_JobConvertDigitalToAnalog>({poOne, poTwo->m_voFileDIChannels.front()});
    QCOMPARE(dwRun(poMixed), 0x1100000Du);
    // More lines than one 32-bit sample holds.
    auto* poMany = poNewJob<QVX_JobConvertDigitalToAnalog>({poOne, poTwo});
    QCOMPARE(dwRun(poMany), 0x1100000Du);
    // A stored analog channel is no line.
    auto* poAnalog = poNewJob<QVX_JobConvertDigitalToAnalog>({m_oStage.poGetChannel(0)});
    QCOMPARE(dwRun(poAnalog), 0x1100000Du);
}

void QvxJobConvertSignalTest::secondRunReusesTheBus()
{
    m_iChannels = 0;
    QVERIFY(m_oStage.bStart(QStringLiteral("a2d_rerun")));
    QVX_JobConvertAnalogToDigital* poJob = nullptr;
    QVX_DigitalBus* poBus = poConvert(12, QStringLiteral("src"), &poJob);
    QVERIFY(poBus);
    const QVector<QVX_FileDIChannel*> vpoFirst = poBus->m_voFileDIChannels;
    m_oStage.poGetChannel(0)->vSetResolution(8);
    poJob->vSourcesChanged();
    QVERIFY(poJob->bGetStartRequest());
    // Run here, over the area the first run took.
    QCOMPARE(poJob->dwCalculateSignal(), 0u);
    QCOMPARE(poJob->poGetBus(m_oStage.poGetChannel(0)->lGetChID()), poBus);
    QCOMPARE(poBus->m_voFileDIChannels, vpoFirst);
    for (int i = 0; i < vpoFirst.size(); ++i)
        QCOMPARE(vpoFirst[i]->bIsDataExpected(), i < 8);
}

void QvxJobConvertSignalTest::abortLeavesTheLinesBusy()
{
    m_iChannels = 0;
    QVERIFY(m_oStage.bStart(QStringLiteral("a2d_abort")));
    QVERIFY(m_oStage.bAddFile(QStringLiteral("src"), 1, kSamples, fnCodes(16)));
    auto* poJob = poNewJob<QVX_JobConvertAnalogToDigital>({m_oStage.poGetChannel(0)});
    poJob->vSetAbortRequest(true);
    QObject oReceiver;
    uint32_t dwAborted = 0;
    QObject::connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
                     [&dwAborted](unsigned int dwCode, unsigned int) { dwAborted = dwCode; });
    QVERIFY(m_oStage.bRun(poJob));
    QVX_DigitalBus* poBus = poJob->poGetBus(m_oStage.poGetChannel(0)->lGetChID());
    QVERIFY(poBus);
    QVERIFY(dwAborted == 0 || dwAborted == 0x1100000Eu);
    QCOMPARE(poJob->dwCalculateSignal(), 0x1100000Eu);
    for (QVX_FileDIChannel* poLine : poBus->m_voFileDIChannels)
    {
        QVERIFY(poLine->bIsEnabled());
        QVERIFY(!poLine->bIsDataValid());
    }
}

void QvxJobConvertSignalTest::recordingSourceIsWaitedFor_data()
{
    QTest::addColumn<bool>("bToAnalog");
    QTest::addColumn<int>("iEnd");
    QTest::addColumn<uint32_t>("dwCode");
    QTest::newRow("to digital") << false << int(kRecordingCompletes) << 0u;
    QTest::newRow("to analog") << true << int(kRecordingCompletes) << 0u;
    // The file is gone from the engine under the job: the status read's
    // "invalid file handle".
    QTest::newRow("to digital, status read fails") << false << int(kStatusReadFails) << 0x3000Au;
    QTest::newRow("to analog, status read fails") << true << int(kStatusReadFails) << 0x3000Au;
    // A cancel is no error: the job is reported as aborted.
    QTest::newRow("to digital, aborted while waiting") << false << int(kJobAborted) << 0u;
    // The GUI thread's work on the job (its settings, a source taken away)
    // never waits for the end of a recording.
    QTest::newRow("to digital, job taken while waiting") << false << int(kGuiTakesTheJob) << 0u;
    QTest::newRow("to analog, job taken while waiting") << true << int(kGuiTakesTheJob) << 0u;
}

// A conversion started while its source is still being recorded reports
// its result only once the recording's file is complete, and the result
// holds every sample of the finished file.
void QvxJobConvertSignalTest::recordingSourceIsWaitedFor()
{
    QFETCH(bool, bToAnalog);
    QFETCH(int, iEnd);
    QFETCH(uint32_t, dwCode);
    const QString sCase = QStringLiteral("recording_%1_%2").arg(bToAnalog).arg(iEnd);
    QVERIFY(m_oStage.bStart(sCase));
    const QVXE_HANDLE hEngine = m_oStage.hGetEngine();
    const QString sPath = QString(QVX_TEST_TMPDIR) + QStringLiteral("/jobfixture/") + sCase + QStringLiteral("/rec.qvxdat");
    QVX_File* poRec = poBeginRecording(sPath, bToAnalog);
    QVERIFY(poRec);
    QVERIFY(bRecord(poRec, bToAnalog, 0, kRecorded / 2));
    QVX_DataAccessInterface oStatus(hEngine);
    uint32_t dwProgress = 0;
    QCOMPARE(oStatus.readFileStatus(poRec, &dwProgress, false, false), 0u);
    QVERIFY2(dwProgress < 100000, qPrintable(QString::number(dwProgress)));

    std::vector<QVX_Channel*> vpoSources;
    QVector<QVX_FileDIChannel*> vpoRecLines;
    if (bToAnalog)
        for (uint32_t k = 0; k < kRecordedLines; ++k)
        {
            vpoRecLines << poRecordedChannel<QVX_FileDIChannel>(poRec, int32_t(k), 1);
            vpoSources.push_back(vpoRecLines.back());
        }
    else
        vpoSources.push_back(poRecordedChannel<QVX_FileAIChannel>(poRec, 0, 12));
    QVX_CalcJob* poJob = bToAnalog ? static_cast<QVX_CalcJob*>(poNewJob<QVX_JobConvertDigitalToAnalog>(vpoSources))
                                   : poNewJob<QVX_JobConvertAnalogToDigital>(vpoSources);
    QObject oReceiver;
    int iDone = 0;
    uint32_t dwResult = 0;
    QObject::connect(poJob, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
    QObject::connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
                     [&dwResult](unsigned int dwError, unsigned int) { dwResult = dwError; });
    int iAborted = 0;
    QObject::connect(poJob, &QVX_CalcJob::sigSetCalcJobAborted, &oReceiver, [&iAborted](int) { ++iAborted; });
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    poControl->vAddJob(poJob);
    poJob->vSetStartRequest(true);
    poControl->vStartJobs();
    // The run comes to its wait for the rest of the recording. It holds its
    // job's lock once while it prepares its sources, then again for each
    // look at the file's status, and lets it go between the looks: the
    // second time the lock is seen given up, the run waits in that loop.
    // Seen without serving events; the job reports nothing meanwhile.
    QDeadlineTimer oBound(10000);
    int lReleases = 0;
    bool bHeld = false;
    while (lReleases < 2)
    {
        if (poJob->bIsComputing())
        {
            if (!poJob->roGetJobMutex().tryLock())
            {
                bHeld = true;
            }
            else
            {
                poJob->roGetJobMutex().unlock();
                if (bHeld)
                    ++lReleases;
                bHeld = false;
            }
        }
        QVERIFY(!oBound.hasExpired());
        QThread::yieldCurrentThread();
    }
    QCOMPARE(iDone, 0);
    switch (iEnd)
    {
        case kRecordingCompletes:
            QVERIFY(bRecord(poRec, bToAnalog, kRecorded / 2, kRecorded));
            break;
        case kStatusReadFails:
        {
            // Under the status lock: the engine's record must not go
            // while the job is inside a status read.
            QVX_MutexLocker oLock(&QVX_DataAccessInterface::QVX_FileStatusMutex);
            QCOMPARE(QVXFile_dwCloseFile(hEngine, poRec->hGetHandle()), 0u);
            break;
        }
        case kGuiTakesTheJob:
        {
            // Should the lock wait for the recording after all, the
            // recording still ends, so that the failure shows instead of a
            // hang.
            bool bCompleted = false;
            QTimer::singleShot(5000, &oReceiver, [&] {
                if (!bCompleted)
                    bCompleted = bRecord(poRec, bToAnalog, kRecorded / 2, kRecorded);
            });
            {
                QVX_CalcJob::GuiJobLocker oLock(poJob);
                QVERIFY(oLock.bIsLocked());
                QVERIFY2(!bCompleted, "the GUI thread waited for the end of the recording");
                QCOMPARE(iDone, 0);
            }
            if (!bCompleted)
                QVERIFY(bCompleted = bRecord(poRec, bToAnalog, kRecorded / 2, kRecorded));
            break;
        }
        default:
            poJob->vSetAbortRequest(true);
            break;
    }
    QTRY_VERIFY_WITH_TIMEOUT(iDone > 0, 10000);
    QCOMPARE(dwResult, dwCode);
    QCOMPARE(iAborted, iEnd == kJobAborted ? 1 : 0);
    if (iEnd != kRecordingCompletes && iEnd != kGuiTakesTheJob)
        return;
    QCOMPARE(oStatus.readFileStatus(poRec, &dwProgress, false, false), 0u);
    QCOMPARE(dwProgress, 100000u);

    // Against the source file as it reads back now that it is complete.
    if (bToAnalog)
    {
        const QVector<double> vdLines = vdReadLines(hEngine, vpoRecLines, kRecorded);
        QCOMPARE(vdLines.size(), int(kRecordedLines * kRecorded));
        QVX_FileAIChannel* poResult = static_cast<QVX_JobConvertDigitalToAnalog*>(poJob)->poGetCurrentResult();
        QVERIFY(poResult);
        QCOMPARE(poResult->qwGetLen(false), kRecorded);
        const QVector<double> vdBack = vdReadAnalog(hEngine, poResult);
        QCOMPARE(vdBack.size(), int(kRecorded));
        for (int64_t i = 0; i < kRecorded; ++i)
        {
            int32_t lValue = 0;
            for (uint32_t k = 0; k < kRecordedLines; ++k)
                lValue |= int32_t(vdLines[int(k * kRecorded + i)]) << k;
            // Six lines read as a two's-complement number.
            if (lValue >= 1 << (kRecordedLines - 1))
                lValue -= 1 << kRecordedLines;
            if (vdBack[int(i)] != lValue)
                QFAIL(qPrintable(
                    QStringLiteral("sample %1: %2, lines give %3").arg(i).arg(vdBack[int(i)]).arg(lValue)));
        }
        // The lines hold what was recorded: the data are the whole file's.
        QCOMPARE(vdLines[int(kRecorded - 1)], double(nRecorded(kRecorded - 1) & 1));
        return;
    }
    QVX_FileChannel* poSource = m_vpoRecorded.front().get();
    const QVector<double> vdRaw = vdReadAnalog(hEngine, poSource);
    QCOMPARE(vdRaw.size(), int(kRecorded));
    QCOMPARE(vdRaw.back(), double(nRecorded(kRecorded - 1)));
    QVX_DigitalBus* poBus = static_cast<QVX_JobConvertAnalogToDigital*>(poJob)->poGetBus(poSource->lGetChID());
    QVERIFY(poBus);
    QCOMPARE(poBus->m_voFileDIChannels.size(), 12);
    for (QVX_FileDIChannel* poLine : poBus->m_voFileDIChannels)
        QCOMPARE(poLine->qwGetLen(false), kRecorded);
    const QVector<double> vdLines = vdReadLines(hEngine, poBus->m_voFileDIChannels, kRecorded);
    QCOMPARE(vdLines.size(), int(12 * kRecorded));
    for (int k = 0; k < 12; ++k)
        for (int64_t i = 0; i < kRecorded; ++i)
        {
            const int iWant = (int(vdRaw[int(i)]) >> k) & 1;
            if (vdLines[int(k * kRecorded + i)] != iWant)
                QFAIL(qPrintable(QStringLiteral("line %1, sample %2: %3, raw %4").arg(k).arg(i)
                                     .arg(vdLines[int(k * kRecorded + i)]).arg(vdRaw[int(i)])));
        }
}

void QvxJobConvertSignalTest::settingsDialogHoldsNoRun_data()
{
    QTest::addColumn<bool>("bStop");
    // The program closing while the dialog is open: the job's thread ends.
    QTest::newRow("stopped while open") << true;
    // The run waits for the dialog and goes ahead once it is accepted.
    QTest::newRow("accepted") << false;
}

// The job's thread wants to run while the user has the job's settings
// dialog open: the run does not start before the dialog is closed, and a
// stop ends it without waiting for the user.
void QvxJobConvertSignalTest::settingsDialogHoldsNoRun()
{
    using A = QVX_DialogAnswerer;
    QFETCH(bool, bStop);
    QVERIFY(m_oStage.bStart(QStringLiteral("settings_open_%1").arg(bStop)));
    QVX_DlgCalcConvertAnalogToDigital::vRegister();
    QVERIFY(m_oStage.bAddFile(QStringLiteral("src"), 1, kSamples, fnCodes(8)));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    poSource->vSetResolution(8);
    auto* poJob = poNewJob<QVX_JobConvertAnalogToDigital>({poSource});
    QObject oReceiver;
    int iDone = 0;
    int iAborted = 0;
    uint32_t dwResult = 0;
    QObject::connect(poJob, &QVX_Job::sigJobDone, &oReceiver, [&iDone](int) { ++iDone; });
    QObject::connect(poJob, &QVX_CalcJob::sigSetCalcJobAborted, &oReceiver, [&iAborted](int) { ++iAborted; });
    QObject::connect(poJob, &QVX_Job::sigErrorOccurred, &oReceiver,
                     [&dwResult](unsigned int dwError, unsigned int) { dwResult = dwError; });
    QVX_JobControl* poControl = QVX_JobControl::poGetInstance();
    poControl->vAddJob(poJob);
    int iDoneWhileOpen = -1;
    const A::Action fnRunWhileOpen = [&](QWidget*) {
        poJob->vSetStartRequest(true);
        poControl->vStartJobs();
        if (!QTest::qWaitFor([&] { return poJob->bIsComputing(); }, 10000))
            return false;
        if (bStop)
        {
            poJob->vSetAbortRequest(true);
            poJob->vSetStopRequest(true);
            (void)QTest::qWaitFor([&] { return iDone > 0; }, 10000);
        }
        iDoneWhileOpen = iDone;
        return true;
    };
    bool bAccepted = false;
    {
        A oAnswer("QVX_DlgCalcConvertAnalogToDigital", bStop ? A::actAll({fnRunWhileOpen, A::actReject()})
                                                             : A::actAll({fnRunWhileOpen, A::actAccept()}));
        // As the calculation control opens it: the job keeps its sources.
        CalcGroupEntry oGroup;
        oGroup.vpoRequestedChannels = {poSource};
        bAccepted = poJob->bExecSettingsDialog(&oGroup);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(bAccepted, !bStop);
    if (bStop)
    {
        QCOMPARE(iDoneWhileOpen, 1);
        QCOMPARE(iAborted, 1);
        QCOMPARE(dwResult, 0u);
        return;
    }
    QCOMPARE(iDoneWhileOpen, 0);
    QTRY_VERIFY_WITH_TIMEOUT(iDone > 0, 10000);
    QCOMPARE(dwResult, 0u);
    QCOMPARE(iAborted, 0);
    QVX_DigitalBus* poBus = poJob->poGetBus(poSource->lGetChID());
    QVERIFY(poBus);
    QCOMPARE(poBus->m_voFileDIChannels.size(), 8);
}

void QvxJobConvertSignalTest::bookkeeping()
{
    m_iChannels = 0;
    QVERIFY(m_oStage.bStart(QStringLiteral("a2d_books")));
    QVX_JobConvertAnalogToDigital oFirst(QStringLiteral("Job"), nullptr, 1, 0);
    QVX_JobConvertAnalogToDigital oSecond(QStringLiteral("Job"), nullptr, 2, 0);
    QVERIFY(oFirst.sGetPrefix() != oSecond.sGetPrefix());
    QVERIFY(oFirst.sGetPrefix().startsWith(QStringLiteral("qvx_convert_")));
    oFirst.vSetDestFilePath(QStringLiteral("/data/out.qvxdat"));
    oSecond.vSetupResultChannels(&oFirst, 2, 3);
    QCOMPARE(oSecond.sGetDestFilePath(), QStringLiteral("/data/out_2.qvxdat"));
    QVX_JobConvertAnalogToDigital oThird(QStringLiteral("Job"), nullptr, 3, 0);
    oThird.vSetupResultChannels(&oFirst, 0, 1);
    QCOMPARE(oThird.sGetDestFilePath(), QStringLiteral("/data/out.qvxdat"));

    // Deleting a line changes nothing; deleting the bus takes its source.
    QVX_JobConvertAnalogToDigital* poJob = nullptr;
    QVX_DigitalBus* poBus = poConvert(4, QStringLiteral("src"), &poJob);
    QVERIFY(poBus);
    poJob->vRemoveResultChannel(poBus->m_voFileDIChannels.front()->sGetName());
    QCOMPARE(poJob->roGetBusMap().size(), 1);
    QCOMPARE(poJob->vpoGetSources().size(), size_t(1));
    // Saving a job whose bus is gone writes no bus keys.
    QMap<QString, QVariant> mapKept;
    poJob->vSaveSettings(mapKept);
    QVERIFY(mapKept.contains(QStringLiteral("BusId0")));
    poJob->vRemoveResultChannel(poBus->sGetName());
    QCOMPARE(poJob->roGetBusMap().size(), 0);
    QCOMPARE(poJob->vpoGetSources().size(), size_t(0));
    QMap<QString, QVariant> mapGone;
    poJob->vSaveSettings(mapGone);
    QVERIFY(!mapGone.contains(QStringLiteral("BusId0")));
}

void QvxJobConvertSignalTest::settingsRoundTrip()
{
    m_iChannels = 0;
    QVERIFY(m_oStage.bStart(QStringLiteral("convert_settings")));
    QVERIFY(m_oStage.bAddFile(QStringLiteral("src"), 1, 100, fnCodes(12)));
    QVX_FileAIChannel* poSource = m_oStage.poGetChannel(0);
    poSource->vSetName(QStringLiteral("In"));
    // A stored 12-line bus without line names gets two-digit names.
    QMap<QString, QVariant> map;
    map.insert(QStringLiteral("DestFileName"), QStringLiteral("qvx_convert_77_"));
    map.insert(QStringLiteral("BusColor"), QColor(Qt::red));
    map.insert(QStringLiteral("BusId0"), 500);
    map.insert(QStringLiteral("NameBus0"), QStringLiteral("Stored"));
    map.insert(QStringLiteral("500_NumCh"), 12u);
    QVX_JobConvertAnalogToDigital oJob(QStringLiteral("Job"), m_oStage.poGetCalcData(), 9, 0);
    oJob.vSetSettings(m_oStage.poGetSettings());
    oJob.vSetSourceChannels({poSource});
    QVERIFY(oJob.bLoadSettings(map));
    QCOMPARE(oJob.sGetPrefix(), QStringLiteral("qvx_convert_77_"));
    QVX_DigitalBus* poBus = oJob.poGetBus(poSource->lGetChID());
    QVERIFY(poBus);
    QCOMPARE(poBus->sGetName(), QStringLiteral("Stored"));
    QCOMPARE(poBus->oGetColor(), QColor(Qt::red));
    QCOMPARE(poBus->m_voFileDIChannels.size(), 12);
    QCOMPARE(poBus->m_voFileDIChannels[3]->sGetName(), QStringLiteral("In_Bit03"));
    QMap<QString, QVariant> mapSaved;
    oJob.vSaveSettings(mapSaved);
    const QString sP = QString::number(poBus->lGetChID()) + QLatin1Char('_');
    QCOMPARE(mapSaved.value(sP + QStringLiteral("NumCh")).toUInt(), 12u);
    QCOMPARE(mapSaved.value(sP + QStringLiteral("ChName11")).toString(), QStringLiteral("In_Bit11"));
    QCOMPARE(mapSaved.value(QStringLiteral("DestFileName")).toString(), QStringLiteral("qvx_convert_77_"));
    // A prefix that would leave the folder is not taken.
    QVX_JobConvertAnalogToDigital oOther(QStringLiteral("Job"), nullptr, 10, 0);
    const QString sPrefix = oOther.sGetPrefix();
    oOther.bLoadSettings({{QStringLiteral("DestFileName"), QStringLiteral("../x_")}});
    QCOMPARE(oOther.sGetPrefix(), sPrefix);

    // The analog job keeps its mode, range and result ids.
    QVX_JobConvertDigitalToAnalog oBack(QStringLiteral("Job"), m_oStage.poGetCalcData(), 11, 0);
    oBack.vSetSettings(m_oStage.poGetSettings());
    oBack.vSetSourceChannels({poBus});
    QMap<QString, QVariant> mapBack{{QStringLiteral("SingleBit"), false},
                                    {QStringLiteral("RangeMax"), 5000},
                                    {QStringLiteral("RangeMin"), 0},
                                    {QStringLiteral("DestChId"), 4321}};
    QVERIFY(oBack.bLoadSettings(mapBack));
    QCOMPARE(oBack.lGetDestChId(), 4321);
    QMap<QString, QVariant> mapBackSaved;
    oBack.vSaveSettings(mapBackSaved);
    QCOMPARE(mapBackSaved.value(QStringLiteral("RangeMax")).toInt(), 5000);
    QCOMPARE(mapBackSaved.value(QStringLiteral("DestChId")).toInt(), 4321);
}

QTEST_MAIN(QvxJobConvertSignalTest)
#include "qvxjobconvertsignal_test.moc"
