// SPDX-License-Identifier: GPL-3.0-or-later
// The engine reader against the real engine: small native files with known
// channel records, timestamps and comments, written by the test through the
// engine's writer, read back into file channels and compared; the passes
// and name conflicts, segment lists by mode, the segment repair, custom
// unit scalings and ABA channels. The channels join the application's own
// channel list in the settings, beside card inputs where a case needs them.
// ctest-labels: threads
#include <QDeadlineTimer>
#include <QDir>
#include <QMessageBox>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "settings/devices/channelunitscaling.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_devicechannel.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "interface/qvx_interfaceread.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"

namespace {

// Where the native writer keeps the file flags in its file header.
constexpr qint64 kStreamFileFlagsOffset = 3612;

void vText(wchar_t* pwszDest, int iCapacity, const QString& sText)
{
    const QVector<uint> adw = sText.toUcs4();
    int i = 0;
    for (; i < adw.size() && i < iCapacity - 1; ++i)
        pwszDest[i] = static_cast<wchar_t>(adw[i]);
    pwszDest[i] = 0;
}

void vSet64(uint64_t qw, uint32_t& rdwHigh, uint32_t& rdwLow)
{
    rdwHigh = static_cast<uint32_t>(qw >> 32);
    rdwLow = static_cast<uint32_t>(qw);
}

// A plain card analog channel record: 1 MHz, ±1 V, time axis in "s".
ST_QVXE_CHINFO oRecord(const QString& sName, uint32_t dwFlags = 0, uint64_t qwLen = 1000,
                       uint64_t qwSegment = 0)
{
    ST_QVXE_CHINFO oRec;
    std::memset(&oRec, 0, sizeof(oRec));
    vText(oRec.Name, 32, sName);
    vText(oRec.XUnit, 5, "s");
    vText(oRec.YUnit, 5, "V");
    vSet64(qwLen, oRec.LenH, oRec.LenL);
    vSet64(qwLen / 2, oRec.PostH, oRec.PostL);
    vSet64(qwSegment, oRec.SegmentH, oRec.SegmentL);
    oRec.Samplerate = 1000000;
    oRec.MinRange = -1.0;
    oRec.MaxRange = 1.0;
    oRec.OrigMinRange = -1000;
    oRec.OrigMaxRange = 1000;
    oRec.Resolution = 16;
    oRec.MaxADCValue = 32767;
    oRec.ABADivider = 1;
    oRec.OversamplingFactor = 1;
    oRec.Flags = dwFlags;
    return oRec;
}

// A digital line of the same card.
ST_QVXE_CHINFO oDigital(const QString& sName, uint64_t qwLen = 1000)
{
    ST_QVXE_CHINFO oRec = oRecord(sName, 0, qwLen);
    oRec.Resolution = 1;
    oRec.MaxADCValue = 1;
    return oRec;
}

ST_QVXE_TIMESTAMP oStamp(uint64_t qwCounter, uint32_t dwExtraBits = 0, uint32_t dwExtraData = 0)
{
    ST_QVXE_TIMESTAMP oStamp;
    std::memset(&oStamp, 0, sizeof(oStamp));
    vSet64(qwCounter, oStamp.dwStampH, oStamp.dwStampL);
    oStamp.dwExtraBits = dwExtraBits;
    oStamp.dwExtraData = dwExtraData;
    return oStamp;
}

// What a file holds: channel records, the stamps of card 0 and comments
// (analog channel, position, text).
struct FileSpec
{
    std::vector<ST_QVXE_CHINFO> voAnalog;
    std::vector<ST_QVXE_CHINFO> voDigital;
    std::vector<ST_QVXE_TIMESTAMP> voStamps;
    std::vector<std::tuple<int, uint64_t, QString>> voComments;
};

}  // namespace

class QVX_InterfaceReadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void copiesEveryFieldAndWritesBack();
    void passesAndNameConflicts_data();
    void passesAndNameConflicts();
    void replaceBySourceOutsideAnImport();
    void numberMapGivesChannelNumbers();
    void segmentListFromStamps_data();
    void segmentListFromStamps();
    void siblingOfTheSameCardCopies();
    void rereadingARecordTakesTheNewStamps();
    void displaysReadWhileARecordIsReadAgain();
    void gatedRecording_data();
    void gatedRecording();
    void stampPerRecordAndStartDateTime();
    void startStampGivesXOffset();
    void segmentRepairRecords_data();
    void segmentRepairRecords();
    void segmentRepairInAFileAndOneBox();
    void customUnitScaling_data();
    void customUnitScaling();
    void abaChannelsMadeAndRemoved();
    void abaCompanionOfACardChannel();
    void commentsAreRead();
    void splitFileQuestion_data();
    void splitFileQuestion();
    void fixedTextFieldsWithoutTerminator();
    void channelNumbersBeyondTheMasks();
    void noEngineAndNoSettings();

private:
    QString sPath(const QString& sName) const { return m_sDir + QLatin1Char('/') + sName; }
    // Writes the native file (closed afterwards).
    void vWrite(const QString& sName, const FileSpec& roSpec);
    // A fresh record of a written file, owned by the test.
    QVX_File* poRecord(const QString& sName);
    uint32_t dwRead(QVX_File* poFile, bool bReplace, bool bAddNew, bool bImport = false,
                    std::vector<QVX_Channel*>* pvoReplaced = nullptr,
                    const QMap<QString, int32_t>* poNumberMap = nullptr);

    // The file channel of that name in the settings' list (a card input's
    // own file channel for a card input's name), or null.
    QVX_FileChannel* poNamed(const QString& sName) const;
    // Number of file channels the list holds itself.
    int lFileChannels() const;
    // A card in use with iInputs analog inputs; the first iCopies of them
    // bring their linked copy (slow part). The caller sets the total
    // channel count first, as the hardware start does.
    QVX_Device* poAddCard(uint32_t dwSerial, int iInputs, int iCopies);

    QString m_sDir;
    QVXE_HANDLE m_hEngine = nullptr;
    QVX_Settings* m_poSettings = nullptr;
    std::unique_ptr<QVX_InterfaceRead> m_poReader;
    std::vector<std::unique_ptr<QVX_File>> m_voFiles;
    int m_lNextId = 100;
};

void QVX_InterfaceReadTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxinterfaceread";
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir + "/.krvm_drv"));
    qputenv("HOME", m_sDir.toLocal8Bit());
    const QByteArray abLog = sPath("engine_log.txt").toLocal8Bit();
    m_hEngine = QVXEng_Start(abLog.constData(), 4, 0);
    QVERIFY(m_hEngine);
    uint32_t dwDevices = 0;
    QCOMPARE(QVXHW_InitHardware(m_hEngine, &dwDevices, nullptr), 0u);
}

void QVX_InterfaceReadTest::cleanupTestCase()
{
    QVXEng_Stop(m_hEngine);
    QVX_Settings::vDeleteInstance();
}

void QVX_InterfaceReadTest::init()
{
    m_poSettings = QVX_Settings::poGetInstance();
    m_poReader.reset(new QVX_InterfaceRead(m_poSettings, m_hEngine));
    m_poSettings->m_bAddImportedChToDisp = false;
}

void QVX_InterfaceReadTest::cleanup()
{
    for (const auto& poFile : m_voFiles)
        if (poFile->bIsOpen())
            QVXFile_dwCloseFile(m_hEngine, poFile->hGetHandle());
    m_poReader.reset();
    // The channels point to their records: they go first.
    QVX_Settings::vDeleteInstance();
    m_poSettings = nullptr;
    m_voFiles.clear();
}

void QVX_InterfaceReadTest::vWrite(const QString& sName, const FileSpec& roSpec)
{
    QVX_File oFile(m_lNextId++, sPath(sName), QVX_File::kFormatNative);
    QVXE_FILE_HANDLE hFile = nullptr;
    QCOMPARE(QVXFile_dwOpenFile(m_hEngine, QVXE_FILETYPE_NATIVE, oFile.poGetFormatSettings(),
                                QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &hFile),
             0u);
    for (size_t i = 0; i < roSpec.voAnalog.size(); ++i)
        QCOMPARE(QVXFile_dwSetChannelInfo(m_hEngine, hFile, static_cast<uint32_t>(i), 0, &roSpec.voAnalog[i]), 0u);
    for (size_t i = 0; i < roSpec.voDigital.size(); ++i)
        QCOMPARE(QVXFile_dwSetChannelInfo(m_hEngine, hFile, static_cast<uint32_t>(i), 1, &roSpec.voDigital[i]), 0u);
    // Zero samples for every card: one block holds every channel of its
    // card, and the engine keeps the lengths of the data written (the
    // longest channel of the card gives the card's length; the slow data
    // its ABA length).
    uint32_t dwCards = 0;
    for (const auto* poList : {&roSpec.voAnalog, &roSpec.voDigital})
        for (const ST_QVXE_CHINFO& roRec : *poList)
            dwCards = std::max(dwCards, roRec.CardIdx + 1);
    for (uint32_t dwCard = 0; dwCard < dwCards; ++dwCard) {
        for (uint32_t dwKind : {1u, 2u}) {
            ST_QVXE_BLOCKREQUEST oReq;
            std::memset(&oReq, 0, sizeof(oReq));
            oReq.dwType = dwKind;
            uint64_t qwLen = 0;
            int iA = 0;
            int iD = 0;
            for (size_t i = 0; i < roSpec.voAnalog.size(); ++i) {
                const ST_QVXE_CHINFO& roRec = roSpec.voAnalog[i];
                if (roRec.CardIdx != dwCard)
                    continue;
                oReq.adwAMask[i / 32] |= 1u << (i % 32);
                ++iA;
                qwLen = std::max(qwLen, dwKind == 1 ? (uint64_t(roRec.LenH) << 32) | roRec.LenL
                                                    : (uint64_t(roRec.SlowABALenH) << 32) | roRec.SlowABALenL);
            }
            for (size_t i = 0; i < roSpec.voDigital.size() && dwKind == 1; ++i) {
                const ST_QVXE_CHINFO& roRec = roSpec.voDigital[i];
                if (roRec.CardIdx != dwCard)
                    continue;
                oReq.adwDMask[i / 32] |= 1u << (i % 32);
                ++iD;
                qwLen = std::max(qwLen, (uint64_t(roRec.LenH) << 32) | roRec.LenL);
            }
            if (qwLen == 0 || (iA == 0 && iD == 0))
                continue;
            std::vector<int16_t> anZero(qwLen, 0);
            std::vector<uint32_t> adwZero(qwLen, 0);
            ST_QVXE_BLOCKRESULT oData;
            std::memset(&oData, 0, sizeof(oData));
            oData.lSampleType = QVXE_SAMPLES_INT16;
            for (int i = 0; i < iA; ++i)
                oData.apvAData[i] = anZero.data();
            for (int w = 0; w < (iD + 31) / 32; ++w)
                oData.apdwDData[w] = adwZero.data();
            QCOMPARE(QVXFile_dwWriteBlock(m_hEngine, hFile, &oReq, &oData, static_cast<int32_t>(qwLen)), 0u);
        }
    }
    if (!roSpec.voStamps.empty())
        QCOMPARE(QVXFile_dwWriteTimeStamps(m_hEngine, hFile, 0, 0, roSpec.voStamps.data(),
                                           static_cast<uint32_t>(roSpec.voStamps.size())),
                 0u);
    for (const auto& roComment : roSpec.voComments) {
        ST_QVXE_BLOCKREQUEST oPos;
        std::memset(&oPos, 0, sizeof(oPos));
        oPos.adwAMask[0] = 1u << std::get<0>(roComment);
        vSet64(std::get<1>(roComment), oPos.dwPosH, oPos.dwPosL);
        std::vector<wchar_t> awText(std::get<2>(roComment).size() + 1);
        vText(awText.data(), static_cast<int>(awText.size()), std::get<2>(roComment));
        QCOMPARE(QVXFile_dwWriteChannelComment(m_hEngine, hFile, &oPos, awText.data()), 0u);
    }
    QCOMPARE(QVXFile_dwCloseFile(m_hEngine, hFile), 0u);
}

QVX_File* QVX_InterfaceReadTest::poRecord(const QString& sName)
{
    m_voFiles.emplace_back(new QVX_File(m_lNextId++, sPath(sName), QVX_File::kFormatNative));
    return m_voFiles.back().get();
}

QVX_FileChannel* QVX_InterfaceReadTest::poNamed(const QString& sName) const
{
    QVX_Channel* poChannel = m_poSettings->poGetChannelByName(sName);
    return poChannel ? poChannel->poGetFileChannel() : nullptr;
}

int QVX_InterfaceReadTest::lFileChannels() const
{
    int lCount = 0;
    for (QVX_Channel* poChannel : m_poSettings->oGetChannels())
        if (qobject_cast<QVX_FileChannel*>(poChannel))
            ++lCount;
    return lCount;
}

QVX_Device* QVX_InterfaceReadTest::poAddCard(uint32_t dwSerial, int iInputs, int iCopies)
{
    auto* poDevice = new QVX_Device();
    poDevice->vSetType(0x22);
    poDevice->vSetSerialNumber(dwSerial);
    m_poSettings->vAddDetectedDevice(poDevice);
    m_poSettings->vAddDevice(poDevice);
    for (int i = 0; i < iInputs; ++i) {
        auto* poAI = new QVX_DevAIChannel(-1);
        if (i < iCopies) {
            auto* poCopy = new QVX_DevAIChannel(-1);
            poCopy->vSetIsLinkedCopy(true);
            poAI->vSetLinkedCopy(poCopy);
        }
        m_poSettings->vAddDevAIChannel(poDevice->m_wIndex, poAI);
    }
    return poDevice;
}

uint32_t QVX_InterfaceReadTest::dwRead(QVX_File* poFile, bool bReplace, bool bAddNew, bool bImport,
                                       std::vector<QVX_Channel*>* pvoReplaced,
                                       const QMap<QString, int32_t>* poNumberMap)
{
    std::vector<QVX_Channel*> voDisplay;
    return m_poReader->readFileChannels(poFile, bReplace, bAddNew, bImport, false, pvoReplaced, &voDisplay,
                                        poNumberMap);
}

void QVX_InterfaceReadTest::copiesEveryFieldAndWritesBack()
{
    FileSpec oSpec;
    ST_QVXE_CHINFO oA = oRecord("Pressure", 0x3 << 16, 4000);
    vText(oA.SourceName, 16, "Quaz42 sn7 AI0");
    vText(oA.Description, 512, QString::fromUtf8("Kanal für Druck"));
    oA.CardIdx = 0;
    vSet64(0x100000003ull, oA.PostH, oA.PostL);
    oA.Samplerate = 2500000;
    vSet64(17, oA.TrigPosH, oA.TrigPosL);
    vSet64(0x200000005ull, oA.TrigDelayH, oA.TrigDelayL);
    oA.XOffset = 12.5;
    // The first stored sample: a file holding samples from 0 only would be
    // damaged if it claimed a later start with its 4000 samples, so the
    // offset stays 0 here and the 64-bit halves are shown by the others.
    vSet64(0, oA.OffsetH, oA.OffsetL);
    oA.ABADivider = 9;
    oA.Pretrigger = 33;
    oA.MaxADCValue = 8191;
    oA.UserOffset = 250;
    oA.TSRefClock = 10;
    oA.OversamplingFactor = 4;
    oA.TSSamplerate = 80000000;
    oA.FFTRefLevel = 0.25;
    oA.FFTPeakIdx = 77;
    oA.FFTFactor = 3.5;
    oA.ID = 0x1122334455667788ull;
    oSpec.voAnalog.push_back(oA);
    ST_QVXE_CHINFO oD = oDigital("Door", 4000);
    oD.UserOffset = 99;
    oD.TSRefClock = 5;
    oSpec.voDigital.push_back(oD);
    vWrite("fields.qvxdat", oSpec);

    QVX_File* poFile = poRecord("fields.qvxdat");
    QCOMPARE(dwRead(poFile, false, true), 0u);
    QVERIFY(poFile->bIsOpen());
    QCOMPARE(lFileChannels(), 2);
    QVX_FileAIChannel* poA = poNamed("Pressure")->poGetFileAIChannel();
    QVERIFY(poA);
    QCOMPARE(poA->sGetSourceText(), QString("Quaz42 sn7 AI0"));
    QCOMPARE(poA->QVX_Channel::sGetComment(), QString::fromUtf8("Kanal für Druck"));
    QCOMPARE(poA->sGetXUnit(), QString("s"));
    QCOMPARE(poA->sGetYUnit(), QString("V"));
    QCOMPARE(poA->dwGetCardIndex(), 0u);
    QCOMPARE(poA->lGetIndexInFile(), 0);
    QCOMPARE(poA->qwGetLen(false), int64_t(4000));
    QCOMPARE(poA->qwGetPostTrigger(false), int64_t(0x100000003ll));
    QCOMPARE(poA->dGetSampleRate(false), 2500000.0);
    QCOMPARE(poA->dGetSamplePeriod(false), 0.4);
    QCOMPARE(poA->qwGetTrigPos(false), int64_t(17));
    QCOMPARE(poA->qwGetTriggerDelay(false), int64_t(0x200000005ll));
    QCOMPARE(poA->dGetXOffsetMember(), 12.5);
    QCOMPARE(poA->wGetResolution(), uint16_t(16));
    QCOMPARE(poA->dwGetFlags(), 0x3u << 16);
    QCOMPARE(poA->qwGetSampleOffset(false), int64_t(0));
    QCOMPARE(poA->dwGetPretrigger(false), 33u);
    QCOMPARE(poA->dwGetABADivider(), 9u);
    QCOMPARE(poA->dwGetMaxRawValue(false), 8191u);
    QCOMPARE(poA->lGetUserOffset(), -250);
    QCOMPARE(poA->dwGetTSRefClock(), 10u);
    QCOMPARE(poA->lGetOversamplingFactor(), 4);
    QCOMPARE(poA->qwGetTSSampleRate(), uint64_t(80000000));
    QCOMPARE(poA->dGetJobValue1(), 0.25);
    QCOMPARE(poA->lGetJobWord(), 77);
    QCOMPARE(poA->dGetJobValue2(), 3.5);
    QCOMPARE(poA->qwGetEngineId(), uint64_t(0x1122334455667788ull));
    QCOMPARE(poA->lGetXAxisType(), int(QVX_FileChannel::kXAxisTime));
    QCOMPARE(poA->poGetFile(), poFile);
    QVERIFY(poA->bIsDataValid());
    QVERIFY(!poA->bIsImported());
    QVERIFY(!poA->poGetSlowPartChannel());

    QVX_FileChannel* poD = poNamed("Door");
    QVERIFY(poD && poD->poGetFileDIChannel());
    QCOMPARE(poD->dwGetCardIndex(), 0u);
    QCOMPARE(poD->lGetIndexInFile(), 0);
    QCOMPARE(poD->wGetResolution(), uint16_t(1));
    QCOMPARE(poD->dwGetTSRefClock(), 5u);
    // The digital form takes no offset.
    QCOMPARE(poD->lGetUserOffset(), 0);
    QCOMPARE(poFile->voGetChannels(), (QVector<QVX_FileChannel*>{poA, poD}));

    // The reverse: the channels' own records written into a new file read
    // back as the same channels.
    QVX_File* poCopy = poRecord("fields_copy.qvxdat");
    QVX_DataAccessInterface oAccess(m_hEngine);
    // The copy holds no samples, so its records claim none: a file that
    // claims samples it does not store is refused as damaged.
    ST_QVXE_CHINFO oInfoA = poA->oGetChInfo();
    ST_QVXE_CHINFO oInfoD = poD->oGetChInfo();
    vSet64(0, oInfoA.LenH, oInfoA.LenL);
    vSet64(0, oInfoD.LenH, oInfoD.LenL);
    QCOMPARE(oAccess.writeChannelInfo(oInfoA, poA->dwGetType(), 0, poCopy), 0u);
    QCOMPARE(oAccess.writeChannelInfo(oInfoD, poD->dwGetType(), 0, poCopy), 0u);
    QCOMPARE(oAccess.closeFile(poCopy), 0u);
    // Added beside the first reading: the names are taken, so the copies
    // get the counter.
    QCOMPARE(dwRead(poCopy, false, true), 0u);
    QCOMPARE(lFileChannels(), 4);
    QVX_FileAIChannel* poA2 = poNamed("Pressure_01")->poGetFileAIChannel();
    QVERIFY(poA2);
    QCOMPARE(poA2->sGetSourceText(), poA->sGetSourceText());
    QCOMPARE(poA2->QVX_Channel::sGetComment(), poA->QVX_Channel::sGetComment());
    QCOMPARE(poA2->qwGetLen(false), uint64_t(0));
    QCOMPARE(poA2->qwGetPostTrigger(false), poA->qwGetPostTrigger(false));
    QCOMPARE(poA2->dGetSampleRate(false), poA->dGetSampleRate(false));
    QCOMPARE(poA2->qwGetTriggerDelay(false), poA->qwGetTriggerDelay(false));
    QCOMPARE(poA2->dwGetMaxRawValue(false), poA->dwGetMaxRawValue(false));
    QCOMPARE(poA2->dGetJobValue2(), poA->dGetJobValue2());
    QCOMPARE(poNamed("Door_01")->dwGetCardIndex(), 0u);
}

void QVX_InterfaceReadTest::passesAndNameConflicts_data()
{
    QTest::addColumn<QStringList>("lsExisting");
    QTest::addColumn<bool>("bReplace");
    QTest::addColumn<bool>("bAddNew");
    QTest::addColumn<uint>("dwResult");
    QTest::addColumn<QStringList>("lsNames");  // names of the file channels made
    QTest::addColumn<int>("lReplaced");
    // The existing channels came from an earlier import, or not (a run's
    // data, a card's own channel of the same name).
    QTest::addColumn<bool>("bImported");

    const uint dwTaken = QVX_InterfaceRead::kErrChannelExists;
    QTest::newRow("check, all free") << QStringList() << false << false << 0u << QStringList() << 0 << true;
    QTest::newRow("check, second taken") << QStringList{"B"} << false << false << dwTaken << QStringList() << 0
                                         << true;
    QTest::newRow("check, digital taken") << QStringList{"D"} << false << false << dwTaken << QStringList() << 0
                                          << true;
    QTest::newRow("check, name of no import") << QStringList{"B", "D"} << false << false << 0u << QStringList() << 0
                                              << false;
    QTest::newRow("add, free") << QStringList() << false << true << 0u << QStringList{"A", "B", "D"} << 0 << true;
    QTest::newRow("add, taken") << QStringList{"B"} << false << true << 0u << QStringList{"A", "B_01", "D"} << 0
                                << true;
    QTest::newRow("add, taken by no import")
        << QStringList{"B"} << false << true << 0u << QStringList{"A", "B_01", "D"} << 0 << false;
    QTest::newRow("add, counter taken")
        << QStringList{"A", "A_01", "D"} << false << true << 0u << QStringList{"A_02", "B", "D_01"} << 0 << true;
    QTest::newRow("replace, reuses") << QStringList{"A", "D"} << true << false << 0u << QStringList{"B"} << 2
                                     << true;
}

void QVX_InterfaceReadTest::passesAndNameConflicts()
{
    QFETCH(QStringList, lsExisting);
    QFETCH(bool, bReplace);
    QFETCH(bool, bAddNew);
    QFETCH(uint, dwResult);
    QFETCH(QStringList, lsNames);
    QFETCH(int, lReplaced);
    QFETCH(bool, bImported);

    FileSpec oSpec;
    oSpec.voAnalog = {oRecord("A"), oRecord("B")};
    oSpec.voDigital = {oDigital("D")};
    oSpec.voDigital[0].CardIdx = 1;
    vWrite("passes.qvxdat", oSpec);
    std::vector<QVX_FileChannel*> voOld;
    for (const QString& sName : lsExisting) {
        QVX_FileChannel* poOld = sName == "D" ? static_cast<QVX_FileChannel*>(new QVX_FileDIChannel(0))
                                              : new QVX_FileAIChannel(0);
        poOld->vSetName(sName);
        poOld->vSetLen(7);
        poOld->vSetImported(bImported);
        m_poSettings->vAddFileChannel(poOld);
        voOld.push_back(poOld);
    }
    const int lBefore = m_poSettings->lGetChannelCount();
    QVX_File* poFile = poRecord("passes.qvxdat");
    std::vector<QVX_Channel*> voReplaced;
    QCOMPARE(dwRead(poFile, bReplace, bAddNew, false, &voReplaced), dwResult);
    QStringList lsMade;
    const std::vector<QVX_Channel*> voList = m_poSettings->oGetChannels();
    for (size_t i = static_cast<size_t>(lBefore); i < voList.size(); ++i)
        lsMade << voList[i]->sGetName();
    QCOMPARE(lsMade, lsNames);
    QCOMPARE(int(voReplaced.size()), lReplaced);
    // Reused channels carry the file's data now; the others are untouched.
    for (QVX_FileChannel* poOld : voOld) {
        const bool bReused = std::find(voReplaced.begin(), voReplaced.end(), poOld) != voReplaced.end();
        QCOMPARE(poOld->qwGetLen(false), bReused ? int64_t(1000) : int64_t(7));
        QCOMPARE(poOld->poGetFile() == poFile, bReused);
    }
    if (!bReplace && !bAddNew)
        QVERIFY(poFile->voGetChannels().isEmpty());
}

void QVX_InterfaceReadTest::replaceBySourceOutsideAnImport()
{
    // A run's file names the card input it came from: type, serial number
    // and the card's own input. Two cards of the type are in use; the
    // serial picks the second one's first input, listed as "AI-Ch1".
    m_poSettings->vSetTotalChannelCount(2);
    // The source field holds 15 characters: a short type name keeps the
    // whole text.
    poAddCard(41, 1, 0)->m_sTypeName = "Qx1";
    QVX_Device* poCard = poAddCard(42, 1, 0);
    poCard->m_sTypeName = "Qx1";
    QVX_Channel* poInput = poCard->poGetChannelByName("AI-Ch0");
    QVERIFY(poInput);
    QCOMPARE(poInput->sGetName(), QString("AI-Ch1"));
    auto* poCardFile = new QVX_FileAIChannel(0);
    poCardFile->vSetName("AI-Ch1");
    m_poSettings->vAddFileChannel(poCardFile);
    QCOMPARE(poInput->poGetFileAIChannel(), poCardFile);
    auto* poOther = new QVX_FileAIChannel(0);
    poOther->vSetName("Other");
    m_poSettings->vAddFileChannel(poOther);

    const QString sSource = poCard->m_sTypeName + " sn42 AI-Ch0";
    QVERIFY2(sSource.size() < 16, qPrintable(sSource));
    FileSpec oSpec;
    ST_QVXE_CHINFO oA = oRecord("Renamed");
    vText(oA.SourceName, 16, sSource);
    ST_QVXE_CHINFO oB = oRecord("Other");
    vText(oB.SourceName, 16, "only two");
    oSpec.voAnalog = {oA, oB};
    vWrite("source.qvxdat", oSpec);

    const int lFiles = lFileChannels();
    std::vector<QVX_Channel*> voReplaced;
    QCOMPARE(dwRead(poRecord("source.qvxdat"), true, false, false, &voReplaced), 0u);
    // A three-part source finds the card's input, another one the name.
    QCOMPARE(voReplaced, (std::vector<QVX_Channel*>{poCardFile, poOther}));
    QCOMPARE(poCardFile->sGetName(), QString("Renamed"));
    QCOMPARE(poCardFile->qwGetLen(false), int64_t(1000));
    QCOMPARE(lFileChannels(), lFiles);

    // The card input carries its file channel's name now.
    QCOMPARE(poInput->sGetName(), QString("Renamed"));

    // In an import the source is not asked: the name decides, even where
    // the source names the card's input.
    FileSpec oImport;
    oImport.voAnalog = {oRecord("Other")};
    vText(oImport.voAnalog[0].SourceName, 16, sSource);
    vWrite("source_import.qvxdat", oImport);
    voReplaced.clear();
    QCOMPARE(dwRead(poRecord("source_import.qvxdat"), true, false, true, &voReplaced), 0u);
    QCOMPARE(voReplaced, (std::vector<QVX_Channel*>{poOther}));
    QCOMPARE(poCardFile->sGetName(), QString("Renamed"));
    QCOMPARE(lFileChannels(), lFiles);
}

void QVX_InterfaceReadTest::numberMapGivesChannelNumbers()
{
    FileSpec oSpec;
    oSpec.voAnalog = {oRecord("A"), oRecord("B")};
    vWrite("numbers.qvxdat", oSpec);
    const QMap<QString, int32_t> oMap{{"B", 41}, {"Z", 7}};
    QCOMPARE(dwRead(poRecord("numbers.qvxdat"), false, true, false, nullptr, &oMap), 0u);
    QCOMPARE(poNamed("B")->lGetChID(), 41);
    // A name the map lacks takes the list's next file-channel number.
    QVERIFY(poNamed("A")->lGetChID() >= QVX_Settings::kFirstFileChannelId);
}

void QVX_InterfaceReadTest::segmentListFromStamps_data()
{
    QTest::addColumn<uint>("dwMode");
    QTest::addColumn<int>("lStamps");
    QTest::addColumn<qint64>("llLen");
    QTest::addColumn<int>("lSegments");
    QTest::addColumn<uint>("dwModeAfter");
    QTest::addColumn<quint64>("qwTSRate");
    // Length 10000, segment size 1000: ten segments expected.
    QTest::newRow("as many stamps") << 32u << 10 << qint64(10000) << 10 << 32u << quint64(2000000);
    QTest::newRow("fewer stamps") << 32u << 6 << qint64(6000) << 6 << 32u << quint64(2000000);
    QTest::newRow("more stamps") << 32u << 14 << qint64(10000) << 10 << 32u << quint64(2000000);
    QTest::newRow("no stamps") << 32u << 0 << qint64(10000) << 0 << 1u << quint64(2000000);
    QTest::newRow("stamp rate 0") << 32u << 10 << qint64(10000) << 10 << 32u << quint64(0);
    QTest::newRow("ABA normal part") << 64u << 10 << qint64(10000) << 10 << 64u << quint64(2000000);
}

void QVX_InterfaceReadTest::segmentListFromStamps()
{
    QFETCH(uint, dwMode);
    QFETCH(int, lStamps);
    QFETCH(qint64, llLen);
    QFETCH(int, lSegments);
    QFETCH(uint, dwModeAfter);
    QFETCH(quint64, qwTSRate);
    FileSpec oSpec;
    ST_QVXE_CHINFO oA = oRecord("Seg", dwMode | QVXE_CHFLAG_TS_RECORDED_B, 10000, 1000);
    oA.TSSamplerate = qwTSRate;
    oSpec.voAnalog = {oA};
    for (int i = 0; i < lStamps; ++i)
        oSpec.voStamps.push_back(oStamp(100 + 300u * i, 0, 0x40u + i));
    vWrite("segments.qvxdat", oSpec);
    QCOMPARE(dwRead(poRecord("segments.qvxdat"), false, true), 0u);
    QVX_FileChannel* poCh = poNamed("Seg");
    QCOMPARE(poCh->qwGetLen(false), int64_t(llLen));
    QCOMPARE(poCh->dwGetModeCode(), dwModeAfter);
    const QVector<QVX_FileChannel::SegmentInfo>& voSeg = poCh->voGetSegments();
    QCOMPARE(voSeg.size(), lSegments);
    // Stamp ticks of 0.5 µs, or of the sample period (1 µs) without a rate.
    const double dTick = qwTSRate ? 0.5 : 1.0;
    for (int i = 0; i < voSeg.size(); ++i) {
        QCOMPARE(voSeg[i].qwFirst, int64_t(1000) * i);
        QCOMPARE(voSeg[i].qwLength, int64_t(1000));
        QCOMPARE(voSeg[i].dwExtra, 0u);
        QCOMPARE(voSeg[i].dTime, dTick * (100 + 300 * i));
    }
    if (lStamps > 0)
        QCOMPARE(QVX_InterfaceRead::adwGetSegmentWords(poCh).value(0), 0x40u);
    QVERIFY(!QVX_InterfaceRead::oGetStartDateTime(poCh).isValid());
}

void QVX_InterfaceReadTest::siblingOfTheSameCardCopies()
{
    FileSpec oSpec;
    // Eight stamps for ten segments: the first channel's length becomes
    // 8000. Reading the stamps for the second one (segments of 500) would
    // make its length 4000.
    oSpec.voAnalog = {oRecord("First", 32, 10000, 1000), oRecord("Second", 32, 10000, 500)};
    ST_QVXE_CHINFO oOther = oRecord("OtherCard", 32, 10000, 1000);
    oOther.CardIdx = 1;
    oSpec.voAnalog.push_back(oOther);
    for (int i = 0; i < 8; ++i)
        oSpec.voStamps.push_back(oStamp(10u * i));
    vWrite("siblings.qvxdat", oSpec);
    QVX_File* poFile = poRecord("siblings.qvxdat");
    for (int iPass = 0; iPass < 2; ++iPass) {
        // The second pass reads the same record again over the same channels.
        QCOMPARE(dwRead(poFile, iPass == 1, iPass == 0), 0u);
        QVX_FileChannel* poFirst = poNamed("First");
        QVX_FileChannel* poSecond = poNamed("Second");
        QCOMPARE(poFirst->voGetSegments().size(), 8);
        QCOMPARE(poFirst->qwGetLen(false), int64_t(8000));
        QCOMPARE(poSecond->voGetSegments().size(), 8);
        QCOMPARE(poSecond->voGetSegments().value(7).qwFirst, int64_t(7000));
        QCOMPARE(poSecond->qwGetLen(false), int64_t(8000));
        QCOMPARE(poNamed("OtherCard")->voGetSegments().size(), 8);
        QCOMPARE(poFile->iGetNumChannels(), 3);
    }
}

void QVX_InterfaceReadTest::rereadingARecordTakesTheNewStamps()
{
    // A run's file read back into the same record after every run: the
    // channels of the earlier reading must not lend their old segments.
    FileSpec oSpec;
    oSpec.voAnalog = {oRecord("First", 32, 10000, 1000), oRecord("Second", 32, 10000, 1000)};
    for (int i = 0; i < 8; ++i)
        oSpec.voStamps.push_back(oStamp(10u * i));
    vWrite("rerun.qvxdat", oSpec);
    QVX_File* poFile = poRecord("rerun.qvxdat");
    QCOMPARE(dwRead(poFile, false, true), 0u);
    QCOMPARE(poNamed("First")->voGetSegments().size(), 8);
    QCOMPARE(QVXFile_dwCloseFile(m_hEngine, poFile->hGetHandle()), 0u);
    poFile->vSetOpen(false);

    oSpec.voStamps.resize(3);
    vWrite("rerun.qvxdat", oSpec);
    QCOMPARE(dwRead(poFile, true, false), 0u);
    for (const char* pszName : {"First", "Second"}) {
        QVX_FileChannel* poCh = poNamed(pszName);
        QCOMPARE(poCh->voGetSegments().size(), 3);
        QCOMPARE(poCh->qwGetLen(false), int64_t(3000));
    }
    QCOMPARE(poFile->iGetNumChannels(), 2);
    QCOMPARE(lFileChannels(), 2);
}

// A run's record read back again and again while a display thread draws
// the channel: every list the display sees is one reading's whole list,
// never one being cleared or filled, and every rate, period and length it
// converts times with is one reading's whole value (the record's rate
// changes between the readings).
void QVX_InterfaceReadTest::displaysReadWhileARecordIsReadAgain()
{
    FileSpec oSpec;
    oSpec.voAnalog = {oRecord("Drawn", 32, 10000, 1000)};
    for (int i = 0; i < 8; ++i)
        oSpec.voStamps.push_back(oStamp(10u * i));
    oSpec.voComments = {{0, 1500u, QStringLiteral("first")}, {0, 2500u, QStringLiteral("second")}};
    vWrite("drawn.qvxdat", oSpec);
    QVX_File* poFile = poRecord("drawn.qvxdat");
    QCOMPARE(dwRead(poFile, false, true), 0u);
    QVX_FileChannel* poCh = poNamed("Drawn");
    QVERIFY(poCh);
    QCOMPARE(poCh->dwGetNumSegments(), 8u);

    std::atomic<bool> bStop{false};
    std::atomic<int> iViews{0};
    // The size of the first list that was not a whole reading's, or -1.
    std::atomic<int> iTorn{-1};
    // The first period (ns) that belongs to neither rate, or -1.
    std::atomic<int> iTornPeriod{-1};
    // The position of the first comment that was none of the record's.
    std::atomic<qint64> llTornComment{-1};
    std::thread oDisplay([&] {
        while (!bStop && iTorn < 0) {
            const QVector<QVX_FileChannel::SegmentInfo> oSegments = poCh->voGetSegments();
            bool bWhole = oSegments.size() == 8 || oSegments.size() == 3;
            for (int i = 0; bWhole && i < oSegments.size(); ++i)
                bWhole = oSegments[i].qwFirst == 1000 * i && oSegments[i].qwLength == 1000;
            if (!bWhole)
                iTorn = oSegments.size();
            // What a display asks of the list itself.
            const uint32_t dwCount = poCh->dwGetNumSegments();
            if (dwCount != 8 && dwCount != 3)
                iTorn = int(dwCount);
            for (uint32_t k = 0; k < 8; ++k)
                poCh->dwGetSegmentTrigSources(k);
            // What it converts times and positions with.
            const double dPeriod = poCh->dGetSamplePeriod(false);
            if (dPeriod != 1.0 && dPeriod != 0.5)
                iTornPeriod = int(dPeriod * 1000.0);
            const double dRate = poCh->dGetSampleRate(false);
            if (dRate != 1e6 && dRate != 2e6)
                iTornPeriod = int(1e9 / dRate);
            poCh->dGetSampleTime(1500);
            poCh->qwGetSampleIndex(false, 2500.0);
            poCh->qwGetLen(true);
            // The comments it marks (a re-read clears and reads them).
            for (int k = 0; k < poCh->iGetNumComments(); ++k) {
                const qint64 llKey = poCh->oGetCommentKey(k);
                const QString sText = poCh->sGetComment(k);
                if (llKey != -1 && llKey != 1500 && llKey != 2500)
                    llTornComment = llKey;
                if (!sText.isEmpty() && sText != QLatin1String("first") && sText != QLatin1String("second"))
                    llTornComment = k;
            }
            ++iViews;
        }
    });
    uint32_t dwErr = 0;
    for (int iPass = 0; iPass < 6 && iTorn < 0 && dwErr == 0; ++iPass) {
        dwErr = QVXFile_dwCloseFile(m_hEngine, poFile->hGetHandle());
        poFile->vSetOpen(false);
        oSpec.voStamps.resize(iPass % 2 ? 8 : 3);
        oSpec.voAnalog[0].Samplerate = iPass % 2 ? 1000000 : 2000000;
        for (int i = 0; i < int(oSpec.voStamps.size()); ++i)
            oSpec.voStamps[size_t(i)] = oStamp(10u * i);
        vWrite("drawn.qvxdat", oSpec);
        if (!dwErr)
            dwErr = dwRead(poFile, true, false);
    }
    // The display has drawn at least once before it stops.
    QDeadlineTimer oBound(10000);
    while (iViews == 0 && !oBound.hasExpired())
        QThread::yieldCurrentThread();
    bStop = true;
    oDisplay.join();
    QCOMPARE(dwErr, 0u);
    QVERIFY2(iTorn < 0, qPrintable(QStringLiteral("the display saw a list of %1 segments").arg(iTorn.load())));
    QCOMPARE(llTornComment.load(), qint64(-1));
    QCOMPARE(poCh->iGetNumComments(), 2);
    QVERIFY2(iTornPeriod < 0, qPrintable(QStringLiteral("the display saw a period of %1 ns").arg(iTornPeriod.load())));
    QVERIFY(iViews > 0);
    QCOMPARE(poCh->dwGetNumSegments(), 8u);
}

void QVX_InterfaceReadTest::gatedRecording_data()
{
    QTest::addColumn<uint>("dwExtraFlags");
    QTest::addColumn<QVector<qint64>>("allStarts");
    // Gates of 100 and 50 samples (stamps at twice the sample rate),
    // pretrigger 8, post-trigger 4.
    QTest::newRow("plain") << 0u << QVector<qint64>{0, 112, 174};
    QTest::newRow("first gate without pretrigger") << 0x20000000u << QVector<qint64>{0, 104, 166};
    QTest::newRow("first gate without either") << 0x60000000u << QVector<qint64>{0, 100, 162};
}

void QVX_InterfaceReadTest::gatedRecording()
{
    QFETCH(uint, dwExtraFlags);
    QFETCH(QVector<qint64>, allStarts);
    FileSpec oSpec;
    ST_QVXE_CHINFO oA = oRecord("Gate", 4 | dwExtraFlags, 100000);
    oA.TSSamplerate = 2000000;
    oA.Pretrigger = 8;
    vSet64(4, oA.PostH, oA.PostL);
    oSpec.voAnalog = {oA};
    // Opening and closing stamps of three gates.
    for (uint64_t qw : {1000u, 1200u, 2000u, 2100u, 3000u, 3100u})
        oSpec.voStamps.push_back(oStamp(qw));
    vWrite("gated.qvxdat", oSpec);
    QCOMPARE(dwRead(poRecord("gated.qvxdat"), false, true), 0u);
    const QVector<QVX_FileChannel::SegmentInfo>& voSeg = poNamed("Gate")->voGetSegments();
    QCOMPARE(voSeg.size(), 3);
    const int64_t allLen[] = {100, 50, 50};
    const double adTime[] = {500.0, 1000.0, 1500.0};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(voSeg[i].qwFirst, int64_t(allStarts[i]));
        QCOMPARE(voSeg[i].qwLength, allLen[i]);
        QCOMPARE(voSeg[i].dTime, adTime[i]);
    }
}

void QVX_InterfaceReadTest::stampPerRecordAndStartDateTime()
{
    FileSpec oSpec;
    ST_QVXE_CHINFO oA = oRecord("Rec", 1024 | QVXE_CHFLAG_TS_REFCLOCK, 3000);
    oA.TSSamplerate = 1000000;
    oA.TSRefClock = 1;
    oSpec.voAnalog = {oA, oRecord("Rec2", 1024, 3000)};
    for (uint32_t i = 0; i < 3; ++i) {
        ST_QVXE_TIMESTAMP o = oStamp(10u * i);
        o.dwSeconds = i;  // reference clock seconds
        oSpec.voStamps.push_back(o);
    }
    vWrite("records.qvxdat", oSpec);
    QVX_File* poFile = poRecord("records.qvxdat");
    QCOMPARE(dwRead(poFile, false, true), 0u);
    QVX_FileChannel* poCh = poNamed("Rec");
    const QVector<QVX_FileChannel::SegmentInfo>& voSeg = poCh->voGetSegments();
    QCOMPARE(voSeg.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(voSeg[i].qwFirst, int64_t(0));
        QCOMPARE(voSeg[i].qwLength, int64_t(3000));
        // Ticks of 1 µs plus whole reference seconds.
        QCOMPARE(voSeg[i].dTime, 10.0 * i + 1000000.0 * i);
    }
    // The engine dates the stamps of a reference clock: the store date and
    // time in UTC become the local start.
    const QDateTime oStart = QVX_InterfaceRead::oGetStartDateTime(poCh);
    QVERIFY(oStart.isValid());
    QCOMPARE(oStart.timeSpec(), Qt::LocalTime);
    QCOMPARE(oStart.toUTC().toString("d.M.yyyy"), poFile->sGetDate());
    QCOMPARE(QString("%1:%2:%3")
                 .arg(oStart.toUTC().time().hour())
                 .arg(oStart.toUTC().time().minute())
                 .arg(oStart.toUTC().time().second()),
             poFile->sGetTime());
    QCOMPARE(poNamed("Rec2")->voGetSegments().size(), 3);
    QCOMPARE(poNamed("Rec2")->dwGetModeCode(), 1024u);

    // Without a stamp the mode bit goes.
    FileSpec oEmpty;
    oEmpty.voAnalog = {oRecord("NoRec", 1024, 3000)};
    vWrite("records_none.qvxdat", oEmpty);
    QCOMPARE(dwRead(poRecord("records_none.qvxdat"), false, true), 0u);
    QCOMPARE(poNamed("NoRec")->dwGetModeCode(), 0u);
    QVERIFY(poNamed("NoRec")->voGetSegments().isEmpty());
}

void QVX_InterfaceReadTest::startStampGivesXOffset()
{
    FileSpec oSpec;
    ST_QVXE_CHINFO oA = oRecord("Start", 256 | QVXE_CHFLAG_TS_STARTSTAMP, 4000);
    oA.TSSamplerate = 4000000;
    oA.XOffset = 3.0;
    vSet64(800, oA.SlowABALenH, oA.SlowABALenL);
    oA.ABADivider = 5;
    oSpec.voAnalog = {oA};
    oSpec.voStamps = {oStamp(40), oStamp(400)};
    vWrite("startstamp.qvxdat", oSpec);
    QCOMPARE(dwRead(poRecord("startstamp.qvxdat"), false, true, true), 0u);
    // Normal part: record 1; the slow part: record 0 (ticks of 0.25 µs).
    QCOMPARE(poNamed("Start")->dGetXOffsetMember(), 100.0);
    QCOMPARE(poNamed("Start_A")->dGetXOffsetMember(), 10.0);
    QVERIFY(poNamed("Start")->voGetSegments().isEmpty());
}

void QVX_InterfaceReadTest::segmentRepairRecords_data()
{
    QTest::addColumn<uint>("dwMode");
    QTest::addColumn<quint64>("qwLen");
    QTest::addColumn<quint64>("qwSegment");
    QTest::addColumn<quint64>("qwPost");
    QTest::addColumn<bool>("bRepaired");
    QTest::addColumn<quint64>("qwPostAfter");
    QTest::newRow("mode 32 short") << 32u << quint64(300) << quint64(1000) << quint64(900) << true << quint64(200);
    QTest::newRow("mode 1 short") << 1u << quint64(300) << quint64(1000) << quint64(900) << true << quint64(200);
    QTest::newRow("mode 64 short") << 64u << quint64(300) << quint64(1000) << quint64(900) << true << quint64(200);
    QTest::newRow("mode 128 short") << 128u << quint64(300) << quint64(1000) << quint64(900) << true
                                    << quint64(200);
    QTest::newRow("mode 4 untouched") << 4u << quint64(300) << quint64(1000) << quint64(900) << false
                                      << quint64(900);
    QTest::newRow("length 0") << 32u << quint64(0) << quint64(1000) << quint64(900) << false << quint64(900);
    QTest::newRow("equal") << 32u << quint64(1000) << quint64(1000) << quint64(900) << false << quint64(900);
    QTest::newRow("64-bit segment") << 32u << quint64(300) << quint64(0x100000000ull) << quint64(0) << true
                                    << quint64(300);
    // A post-trigger above the segment size (a damaged file) and a
    // pretrigger part above the length both end at 0, not below.
    QTest::newRow("post above segment") << 32u << quint64(300) << quint64(1000) << quint64(1500) << true
                                        << quint64(300);
    QTest::newRow("pretrigger above length") << 32u << quint64(300) << quint64(1000) << quint64(100) << true
                                             << quint64(0);
}

void QVX_InterfaceReadTest::segmentRepairRecords()
{
    QFETCH(uint, dwMode);
    QFETCH(quint64, qwLen);
    QFETCH(quint64, qwSegment);
    QFETCH(quint64, qwPost);
    QFETCH(bool, bRepaired);
    QFETCH(quint64, qwPostAfter);
    ST_QVXE_CHINFO oRec = oRecord("R", dwMode, qwLen, qwSegment);
    vSet64(qwPost, oRec.PostH, oRec.PostL);
    QCOMPARE(QVX_InterfaceRead::bRepairSegment(oRec), bRepaired);
    QCOMPARE((quint64(oRec.SegmentH) << 32) | oRec.SegmentL, bRepaired ? qwLen : qwSegment);
    QCOMPARE((quint64(oRec.PostH) << 32) | oRec.PostL, qwPostAfter);
    QCOMPARE((quint64(oRec.LenH) << 32) | oRec.LenL, qwLen);
}

void QVX_InterfaceReadTest::segmentRepairInAFileAndOneBox()
{
    FileSpec oSpec;
    ST_QVXE_CHINFO oA = oRecord("Short1", 32, 300, 1000);
    vSet64(900, oA.PostH, oA.PostL);
    oA.Pretrigger = 100;
    ST_QVXE_CHINFO oB = oRecord("Short2", 32, 300, 1000);
    vSet64(800, oB.PostH, oB.PostL);
    ST_QVXE_CHINFO oC = oRecord("Long", 32, 5000, 1000);
    oC.CardIdx = 1;
    ST_QVXE_CHINFO oAba = oRecord("Aba", 64, 300, 1000);
    vSet64(1000, oAba.PostH, oAba.PostL);
    vSet64(40, oAba.SlowABALenH, oAba.SlowABALenL);
    oSpec.voAnalog = {oA, oB, oAba, oC};
    for (int i = 0; i < 5; ++i)
        oSpec.voStamps.push_back(oStamp(10u * i));
    vWrite("repair.qvxdat", oSpec);
    QString sText;
    int lBoxes = 0;
    QVX_DialogAnswerer oAnswer("QMessageBox", [&](QWidget* poDialog) {
        ++lBoxes;
        sText = poDialog->windowTitle() + "|" + static_cast<QMessageBox*>(poDialog)->text();
        return QVX_DialogAnswerer::actClick(QMessageBox::Ok)(poDialog);
    });
    QCOMPARE(dwRead(poRecord("repair.qvxdat"), false, true, true), 0u);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(lBoxes, 1);
    QCOMPARE(sText, QString("Adjusted segment size|The length of the following channels is less than one "
                            "segment. To be able to display these channels their segment size has been "
                            "adjusted.\nShort1, Short2, Aba"));
    QVX_FileChannel* poShort = poNamed("Short1");
    QCOMPARE(poShort->qwGetSegmentSize(false), int64_t(300));
    QCOMPARE(poShort->qwGetPostTrigger(false), int64_t(200));
    QCOMPARE(poNamed("Short2")->qwGetPostTrigger(false), int64_t(100));
    QCOMPARE(poNamed("Long")->qwGetSegmentSize(false), int64_t(1000));
    // The ABA channel sees the repaired record.
    QCOMPARE(poNamed("Aba_A")->qwGetSegmentSize(false), int64_t(300));
}

void QVX_InterfaceReadTest::customUnitScaling_data()
{
    QTest::addColumn<uint>("dwFlags");
    QTest::addColumn<QString>("sYUnit");
    QTest::addColumn<double>("dMin");
    QTest::addColumn<double>("dMax");
    QTest::addColumn<bool>("bOn");
    QTest::addColumn<QVector<double>>("adPoints");  // raw max, raw min, value max, value min
    QTest::addColumn<bool>("bAutoPrefix");
    QTest::newRow("volts as the card gives them") << 0u << "V" << -2.0 << 2.0 << false << QVector<double>{}
                                                  << true;
    QTest::newRow("volts, other range") << 0u << "V" << -1.0 << 3.0 << true
                                        << QVector<double>{2000, -2000, 3.0, -1.0} << true;
    QTest::newRow("bar") << 0x80000000u << "bar" << -2.0 << 2.0 << true
                         << QVector<double>{2000, -2000, 2.0, -2.0} << false;
    QTest::newRow("value axis") << 0x10u << "V" << -1.0 << 3.0 << true << QVector<double>{10, -10, 10, -10}
                                << true;
    QTest::newRow("frequency, volts") << 0x08u << "V" << -1.0 << 3.0 << true
                                      << QVector<double>{1, -10, 0.001, -0.01} << true;
    QTest::newRow("frequency, degrees") << 0x08u << QString::fromUtf8("°") << -1.0 << 3.0 << true
                                        << QVector<double>{1000, -1000, 1, -1} << true;
    QTest::newRow("frequency, gon") << 0x08u << "gon" << -1.0 << 3.0 << true
                                    << QVector<double>{1000, -1000, 1, -1} << true;
    QTest::newRow("frequency, dB") << 0x08u << "dB" << -1.0 << 3.0 << true
                                   << QVector<double>{1, -10, 1, -10} << true;
}

void QVX_InterfaceReadTest::customUnitScaling()
{
    QFETCH(uint, dwFlags);
    QFETCH(QString, sYUnit);
    QFETCH(double, dMin);
    QFETCH(double, dMax);
    QFETCH(bool, bOn);
    QFETCH(QVector<double>, adPoints);
    QFETCH(bool, bAutoPrefix);
    FileSpec oSpec;
    ST_QVXE_CHINFO oA = oRecord("Y", dwFlags, 2000);
    vText(oA.YUnit, 5, sYUnit);
    oA.OrigMinRange = -2000;
    oA.OrigMaxRange = 2000;
    oA.MinRange = dMin;
    oA.MaxRange = dMax;
    // A second channel with an x unit of its own.
    ST_QVXE_CHINFO oX = oRecord("X", dwFlags & 0x10, 2000);
    vText(oX.XUnit, 5, "m");
    oX.XStart = 5.0;
    oX.XEnd = 25.0;
    oSpec.voAnalog = {oA, oX};
    vWrite("units.qvxdat", oSpec);
    QCOMPARE(dwRead(poRecord("units.qvxdat"), false, true), 0u);
    ChannelUnitScaling* poY = poNamed("Y")->poGetUnitScaling();
    QCOMPARE(poY->bUnitValid, bOn);
    QVERIFY(!poY->bTimeUnitValid);
    QCOMPARE(poY->bUserDefined, bOn);
    if (bOn) {
        QCOMPARE(poY->dAmplMaxBase, adPoints[0]);
        QCOMPARE(poY->dAmplMinBase, adPoints[1]);
        QCOMPARE(poY->dAmplMaxCustom, adPoints[2]);
        QCOMPARE(poY->dAmplMinCustom, adPoints[3]);
        QCOMPARE(poY->sUnit, sYUnit);
        QCOMPARE(poY->bAutoUnitPrefix, bAutoPrefix);
    }
    ChannelUnitScaling* poX = poNamed("X")->poGetUnitScaling();
    QVERIFY(poX->bTimeUnitValid);
    QVERIFY(poX->bUserDefined);
    QCOMPARE(poX->sTimeUnit, QString("m"));
    // 2000 samples of 1 µs, or the fixed points of a value axis.
    QCOMPARE(poX->dTimeMaxBase, (dwFlags & 0x10) ? 1.0 : 2000.0);
    QCOMPARE(poX->dTimeMinBase, (dwFlags & 0x10) ? -1.0 : 0.0);
    QCOMPARE(poX->dTimeMaxCustom, 25.0);
    QCOMPARE(poX->dTimeMinCustom, 5.0);
}

void QVX_InterfaceReadTest::abaChannelsMadeAndRemoved()
{
    FileSpec oSpec;
    for (const char* pszName : {"Fast0", "Fast1"}) {
        ST_QVXE_CHINFO oA = oRecord(pszName, 0x100, 8000);
        oA.Samplerate = 10000000;
        oA.ABADivider = 4;
        oA.MaxADCValue = 2047;
        oA.UserOffset = 12;
        oA.TSRefClock = 3;
        vSet64(2000, oA.SlowABALenH, oA.SlowABALenL);
        vSet64(99, oA.TrigPosH, oA.TrigPosL);
        vText(oA.YUnit, 5, "bar");
        oSpec.voAnalog.push_back(oA);
    }
    // A damaged divider of 0 gives rate 0, not a crash.
    oSpec.voAnalog[1].ABADivider = 0;
    vWrite("aba.qvxdat", oSpec);
    m_poSettings->m_bAddImportedChToDisp = true;
    QVX_File* poFile = poRecord("aba.qvxdat");
    std::vector<QVX_Channel*> voDisplay;
    QCOMPARE(m_poReader->readFileChannels(poFile, false, true, true, true, nullptr, &voDisplay, nullptr), 0u);
    QCOMPARE(lFileChannels(), 4);
    QCOMPARE(voDisplay.size(), size_t(4));
    QVX_FileAIChannel* poFast = poNamed("Fast0")->poGetFileAIChannel();
    QVX_FileChannel* poSlow = poNamed("Fast0_A");
    QVERIFY(poSlow);
    QCOMPARE(poFast->poGetSlowPartChannel(), poSlow);
    QVERIFY(poFast->bIsImported() && poFast->bIsImportFolder());
    QVERIFY(poSlow->bIsImported() && poSlow->bIsSlowABAPart());
    QCOMPARE(poSlow->qwGetLen(false), int64_t(2000));
    QCOMPARE(poSlow->qwGetPostTrigger(false), int64_t(2000));
    QCOMPARE(poSlow->dGetSampleRate(false), 2500000.0);
    QCOMPARE(poSlow->qwGetTrigPos(false), int64_t(0));
    QCOMPARE(poSlow->lGetUserOffset(), -12);
    QCOMPARE(poSlow->dwGetTSRefClock(), 1u);  // the channel's default, not the file's
    QCOMPARE(poSlow->dwGetMaxRawValue(false), 2047u);
    QCOMPARE(poSlow->dwGetFlags(), 0x100u);
    QVERIFY(poSlow->bIsDataValid());
    ChannelUnitScaling* poScaling = poSlow->poGetUnitScaling();
    QVERIFY(poScaling->bUnitValid);
    QCOMPARE(poScaling->sUnit, QString("bar"));
    QCOMPARE(poNamed("Fast1_A")->dGetSampleRate(false), 0.0);
    QCOMPARE(poFile->iGetNumChannels(), 4);

    // The same channels read again from a file without ABA data lose their
    // slow parts.
    FileSpec oPlain;
    oPlain.voAnalog = {oRecord("Fast0", 0, 8000), oRecord("Fast1", 0, 8000)};
    vWrite("plain.qvxdat", oPlain);
    QCOMPARE(dwRead(poRecord("plain.qvxdat"), true, false), 0u);
    QCOMPARE(lFileChannels(), 2);
    QVERIFY(!poNamed("Fast0_A"));
    QVERIFY(!poNamed("Fast1_A"));
    QVERIFY(!poFast->poGetSlowPartChannel());
    QCOMPARE(poFile->voGetChannels().count(nullptr), 2);
}

void QVX_InterfaceReadTest::abaCompanionOfACardChannel()
{
    // A run's file of three inputs with slow data: the first card input's
    // linked copy holds no data yet, the second's a file channel already;
    // the third channel belongs to no card.
    m_poSettings->vSetTotalChannelCount(2);
    QVX_Device* poCard = poAddCard(7, 2, 2);
    auto* poCopy0 = poCard->poGetChannelByName("AI-Ch0")->poToDevAIChannel()->poGetLinkedCopy();
    auto* poCopy1 = poCard->poGetChannelByName("AI-Ch1")->poToDevAIChannel()->poGetLinkedCopy();
    QVERIFY(poCopy0 && poCopy1);
    auto* poKept = new QVX_FileAIChannel(0);
    poKept->vSetName("kept");
    poCopy1->vSetFileChannel(poKept);
    poKept->vSetSource(poCopy1);
    auto* poLoose = new QVX_FileAIChannel(0);
    poLoose->vSetName("Loose");
    m_poSettings->vAddFileChannel(poLoose);

    FileSpec oSpec;
    for (const char* pszName : {"AI-Ch0", "AI-Ch1", "Loose"}) {
        ST_QVXE_CHINFO oA = oRecord(pszName, 0x100, 8000);
        oA.ABADivider = 8;
        vSet64(1000, oA.SlowABALenH, oA.SlowABALenL);
        oSpec.voAnalog.push_back(oA);
    }
    vWrite("companion.qvxdat", oSpec);
    QSignalSpy oNew0(poCopy0, &QVX_DeviceChannel::sigNewData);
    QSignalSpy oNew1(poCopy1, &QVX_DeviceChannel::sigNewData);
    const int32_t lListed = m_poSettings->lGetChannelCount();

    QCOMPARE(dwRead(poRecord("companion.qvxdat"), true, false), 0u);
    QVX_FileAIChannel* poMade = poCopy0->poGetFileAIChannel();
    QVERIFY(poMade);
    QCOMPARE(poMade->sGetName(), QString("AI-Ch0_A"));
    QCOMPARE(poMade->qwGetLen(false), int64_t(1000));
    // The copy owns it and lends it its number: never listed beside (the
    // teardown would free it twice); nor are the card inputs' own file
    // channels.
    QCOMPARE(m_poSettings->lGetChannelCount(), lListed);
    QCOMPARE(poMade->lGetChID(), poCopy0->lGetChID());
    // One announcement, once the slow part is complete.
    QCOMPARE(oNew0.count(), 1);
    QCOMPARE(oNew1.count(), 0);
    QCOMPARE(poNamed("AI-Ch0")->poGetSlowPartChannel(), poMade);
    // The companion's channel is reused under its own name.
    QCOMPARE(poNamed("AI-Ch1")->poGetSlowPartChannel(), poKept);
    QCOMPARE(poKept->sGetName(), QString("kept"));
    QCOMPARE(poKept->qwGetLen(false), int64_t(1000));
    QCOMPARE(poKept->dGetSampleRate(false), 125000.0);
    QVERIFY(poKept->bIsSlowABAPart());
    QVERIFY(!poNamed("Loose")->poGetSlowPartChannel());
}

void QVX_InterfaceReadTest::commentsAreRead()
{
    FileSpec oSpec;
    oSpec.voAnalog = {oRecord("Quiet"), oRecord("Talk")};
    for (int i = 0; i < 20; ++i)
        oSpec.voComments.emplace_back(1, uint64_t(10 + i), QStringLiteral("note %1").arg(i));
    oSpec.voComments.emplace_back(1, 0x100000000ull, QString::fromUtf8("weit hinten ü"));
    vWrite("comments.qvxdat", oSpec);
    QCOMPARE(dwRead(poRecord("comments.qvxdat"), false, true), 0u);
    QVX_FileChannel* poTalk = poNamed("Talk");
    // More than one page of comments.
    QCOMPARE(poTalk->iGetNumComments(), 21);
    QCOMPARE(poTalk->oGetComments().value(15), QString("note 5"));
    QCOMPARE(poTalk->oGetComments().value(0x100000000ll), QString::fromUtf8("weit hinten ü"));
    QCOMPARE(poNamed("Quiet")->iGetNumComments(), 0);
}

void QVX_InterfaceReadTest::splitFileQuestion_data()
{
    QTest::addColumn<bool>("bImport");
    QTest::addColumn<int>("lAnswer");  // 0: no question expected
    QTest::addColumn<qint64>("llLen");
    QTest::newRow("import, Yes") << true << int(QMessageBox::Yes) << qint64(2500);
    QTest::newRow("import, No") << true << int(QMessageBox::No) << qint64(1000);
    QTest::newRow("run read-back takes all") << false << 0 << qint64(2500);
}

void QVX_InterfaceReadTest::splitFileQuestion()
{
    QFETCH(bool, bImport);
    QFETCH(int, lAnswer);
    QFETCH(qint64, llLen);
    // A set of two parts: the second continues the channel at sample 1000;
    // both are marked as parts of a split recording in their headers.
    FileSpec oFirst;
    oFirst.voAnalog = {oRecord("Part", 0, 1000)};
    vWrite("split.qvxdat", oFirst);
    FileSpec oSecond;
    oSecond.voAnalog = {oRecord("Part", 0, 1500)};
    vSet64(1000, oSecond.voAnalog[0].OffsetH, oSecond.voAnalog[0].OffsetL);
    vWrite("split_00001.qvxdat", oSecond);
    for (const char* pszName : {"split.qvxdat", "split_00001.qvxdat"}) {
        QFile oDisk(sPath(pszName));
        QVERIFY(oDisk.open(QIODevice::ReadWrite));
        QVERIFY(oDisk.seek(kStreamFileFlagsOffset));
        uint32_t dwFlags = 0;
        QCOMPARE(oDisk.read(reinterpret_cast<char*>(&dwFlags), 4), qint64(4));
        dwFlags |= QVXE_FILEFLAG_SPLIT;
        QVERIFY(oDisk.seek(kStreamFileFlagsOffset));
        QCOMPARE(oDisk.write(reinterpret_cast<const char*>(&dwFlags), 4), qint64(4));
    }
    QVX_File* poFile = poRecord("split.qvxdat");
    if (bImport) {
        // The user's import: the check pass asks.
        QString sText;
        QVX_DialogAnswerer oAnswer("QMessageBox", [&](QWidget* poDialog) {
            sText = poDialog->windowTitle() + "|" + static_cast<QMessageBox*>(poDialog)->text();
            return QVX_DialogAnswerer::actClick(QMessageBox::StandardButton(lAnswer))(poDialog);
        });
        QCOMPARE(dwRead(poFile, false, false, true), 0u);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(sText, QString("Split file detected|This file is part of a splitted acquisition. Try to "
                                "import following split files?"));
    }
    // The add pass of the import, or the read-back of a run, asks nothing
    // (a box would be answered No here, and noticed).
    QVX_DialogAnswerer oNone("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::No), 300);
    QCOMPARE(dwRead(poFile, !bImport, bImport, bImport), 0u);
    QVERIFY(!oNone.bAnswered());
    QVERIFY(poFile->dwGetFileFlags() & QVXE_FILEFLAG_SPLIT);
    QCOMPARE(poNamed("Part")->qwGetLen(false), int64_t(llLen));
}

void QVX_InterfaceReadTest::fixedTextFieldsWithoutTerminator()
{
    wchar_t awField[5] = {L'm', L'b', L'a', L'r', L'X'};
    QCOMPARE(QVX_InterfaceRead::sFromWide(awField, 4), QString("mbar"));
    awField[2] = 0;
    QCOMPARE(QVX_InterfaceRead::sFromWide(awField, 4), QString("mb"));
    QCOMPARE(QVX_InterfaceRead::lsSourceParts("Quix11 sn42 AI0"), (QStringList{"Quix11", "sn42", "AI0"}));
    QCOMPARE(QVX_InterfaceRead::lsSourceParts("Quix11  AI0"), (QStringList{"Quix11", "", "AI0"}));
    QVERIFY(QVX_InterfaceRead::lsSourceParts("Quix11 AI0").isEmpty());
    QVERIFY(QVX_InterfaceRead::lsSourceParts("a b c d").isEmpty());
}

void QVX_InterfaceReadTest::channelNumbersBeyondTheMasks()
{
    FileSpec oSpec;
    oSpec.voAnalog = {oRecord("C")};
    oSpec.voComments.emplace_back(0, uint64_t(5), QStringLiteral("at five"));
    vWrite("numbers_out.qvxdat", oSpec);
    QVX_File* poFile = poRecord("numbers_out.qvxdat");
    QCOMPARE(dwRead(poFile, false, true), 0u);
    QVX_FileChannel* poCh = poNamed("C");
    QCOMPARE(poCh->iGetNumComments(), 1);
    // A channel number from a file that no selection mask can hold selects
    // nothing: no comment is read for it, and no mask word beyond the
    // analog ones is touched.
    for (int32_t lIndex : {256, 300, -1}) {
        poCh->vSetIndexInFile(lIndex);
        while (poCh->iGetNumComments() > 0)
            poCh->dwRemoveComment(0);
        poCh->vSetFlags(QVXE_CHFLAG_COMMENTS);
        m_poReader->vReadChannelComments(poCh);
        QCOMPARE(poCh->iGetNumComments(), 0);
    }
    poCh->vSetIndexInFile(0);
    m_poReader->vReadChannelComments(poCh);
    QCOMPARE(poCh->sGetComment(0), QString("at five"));
}

void QVX_InterfaceReadTest::noEngineAndNoSettings()
{
    QVX_File* poMissing = poRecord("missing.qvxdat");
    QVX_InterfaceRead oNoEngine(m_poSettings);
    std::vector<QVX_Channel*> voDisplay;
    QCOMPARE(oNoEngine.readFileChannels(poMissing, false, true, false, false, nullptr, &voDisplay, nullptr),
             QVX_InterfaceRead::kErrNoEngine);
    QVX_InterfaceRead oNoSettings(m_hEngine);
    QCOMPARE(oNoSettings.readFileChannels(poMissing, false, true, false, false, nullptr, &voDisplay, nullptr),
             QVX_InterfaceRead::kErrNoSettingObject);
    // A file that cannot be opened: the engine's code, nothing made.
    const uint32_t dwErr = dwRead(poMissing, false, true);
    QVERIFY(dwErr != 0);
    QVERIFY(!poMissing->bIsOpen());
    QCOMPARE(lFileChannels(), 0);
}

QTEST_MAIN(QVX_InterfaceReadTest)
#include "qvxinterfaceread_test.moc"
