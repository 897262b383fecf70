// SPDX-License-Identifier: GPL-3.0-or-later
// The data file record: construction by format, path handling, file
// information texts, the engine open parameters and their life across
// format changes, the two channel vectors and the interpolation question.
#include <QDir>
#include <QFile>
#include <QtTest>

#include <cstring>

#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_devicechannel.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "tests/support/qvx_testpaths.h"

namespace {


// Compares the whole block byte by byte, so a field set anywhere counts. oZero is static, which
// zeroes its padding too.
bool bIsCleared(const ST_QVXE_OPENPARAM& ro)
{
    static const ST_QVXE_OPENPARAM oZero{};
    return std::memcmp(&ro, &oZero, sizeof ro) == 0;
}

// Gives the address of the import question as void*, the type of the block's callback fields, so
// the tests can compare it with them directly.
void* pvQuestion()
{
    return reinterpret_cast<void*>(&QVX_File::bAskImportParameters);
}

}  // namespace

// Tests QVX_File as a record; only existsAndFileName() creates a file on disk. The constructor and
// vSetPath() both strip trailing control characters, but only vSetPath() adds the extension of the
// format. The open-parameter block belongs to the file and vSetFormat() replaces it, so a pointer
// from poGetFormatSettings() has to be fetched again after each format change. The channel tests
// fill the vectors through the references the file returns.
class QVX_FileRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void construction_data();
    void construction();
    void setPath_data();
    void setPath();
    void fileInfoTexts();
    void formatSettings_data();
    void formatSettings();
    void asciiSelector_data();
    void asciiSelector();
    void blockAcrossFormatChanges();
    void existsAndFileName();
    void channelVectors();
    void firstMaskChannelInterpolated();
};

void QVX_FileRecordTest::construction_data()
{
    QTest::addColumn<int>("lFormat");
    QTest::addColumn<QString>("sPath");
    QTest::addColumn<QString>("sStored");
    QTest::addColumn<bool>("bBlock");
    QTest::newRow("memory") << 0 << QString() << QString() << true;
    QTest::newRow("native, no extension added") << 1 << "/d/run" << "/d/run" << true;
    QTest::newRow("ascii, CR LF stripped") << 4 << "/d/a.txt\r\n" << "/d/a.txt" << true;
    // The NULs are appended as QChar because a plain string literal would be read only up to the
    // first.
    QTest::newRow("binary, NULs stripped") << 16 << QString("/d/b.bin") + QChar(0) + QChar(0) << "/d/b.bin" << true;
    QTest::newRow("vcd, format character stripped") << 18 << QString("/d/v") + QChar(0x200B) << "/d/v" << true;
    QTest::newRow("qzb keeps an inner blank") << 2 << "/d/a b.qzb" << "/d/a b.qzb" << true;
    // Formats 3 and 19 have no open parameters, so poGetFormatSettings() returns null while path
    // and format are still stored.
    QTest::newRow("format 3 has no block") << 3 << "/d/x" << "/d/x" << false;
    QTest::newRow("format 19 has no block") << 19 << "/d/x" << "/d/x" << false;
}

void QVX_FileRecordTest::construction()
{
    QFETCH(int, lFormat);
    QFETCH(QString, sPath);
    QFETCH(QString, sStored);
    QFETCH(bool, bBlock);
    QVX_File oFile(7, sPath, lFormat);
    QCOMPARE(oFile.lGetStorageId(), 7);
    QCOMPARE(oFile.lGetFormat(), lFormat);
    QCOMPARE(oFile.sGetPath(), sStored);
    QVERIFY(!oFile.bIsOpen());
    QCOMPARE(oFile.hGetHandle(), nullptr);
    QCOMPARE(oFile.lGetAsciiValueOption(), 16);
    ST_QVXE_OPENPARAM* poBlock = oFile.poGetFormatSettings();
    QCOMPARE(poBlock != nullptr, bBlock);
}

void QVX_FileRecordTest::setPath_data()
{
    QTest::addColumn<int>("lFormat");
    QTest::addColumn<QString>("sPath");
    QTest::addColumn<QString>("sStored");
    QTest::newRow("mat") << 8 << "data" << "data.mat";
    QTest::newRow("memory never gets one") << 0 << "data" << "data";
    // The dot belongs to the folder, not the name, so the extension is still needed.
    QTest::newRow("dot in a folder") << 1 << "a.b/c" << "a.b/c.qvxdat";
    // Only the format's own suffix counts; another one stays and the extension goes behind it.
    QTest::newRow("other suffix") << 1 << "run1.bin" << "run1.bin.qvxdat";
    QTest::newRow("own suffix") << 1 << "run1.qvxdat" << "run1.qvxdat";
    QTest::newRow("suffix compared case-sensitively") << 16 << "run1.BIN" << "run1.BIN.bin";
    // Stripping comes before the extension; the other way round the CR would stay inside the name.
    QTest::newRow("CR before the extension") << 17 << "take\r" << "take.wav";
    QTest::newRow("LF and NUL") << 4 << QString("t.txt\n") + QChar(0) << "t.txt";
    QTest::newRow("empty stays empty") << 1 << "" << "";
    // Nothing is left after stripping, and an empty path gets no extension, so no bare .qvxdat
    // arises.
    QTest::newRow("only control characters") << 1 << "\r\n" << "";
    QTest::newRow("format without extension") << 3 << "x" << "x";
    // QString holds this character as two 16-bit halves, and neither may be stripped as if it
    // stood alone.
    QTest::newRow("character beyond the basic plane kept") << 18 << QString("w") + QString::fromUcs4(U"\U0001F600")
                                                           << QString("w") + QString::fromUcs4(U"\U0001F600") + ".vcd";
}

void QVX_FileRecordTest::setPath()
{
    QFETCH(int, lFormat);
    QFETCH(QString, sPath);
    QFETCH(QString, sStored);
    QVX_File oFile(1, "/old", lFormat);
    oFile.vSetPath(sPath);
    QCOMPARE(oFile.sGetPath(), sStored);
}

void QVX_FileRecordTest::fileInfoTexts()
{
    ST_QVXE_FILEINFO oInfo;
    std::memset(&oInfo, 0, sizeof oInfo);
    oInfo.NumAChannels = 3;
    oInfo.NumDChannels = 16;
    oInfo.FileVersion = 1000002;
    oInfo.DataSize = 0x123456789ull;
    // The day is in bits 0 to 7, the month in 8 to 15 and the year from bit 16, giving 1.2.2024
    // without leading zeros.
    oInfo.StoreDate = 1u | (2u << 8) | (2024u << 16);
    // Packed the same way from seconds upwards: 7, 5 and 9 read as 9:5:7.
    oInfo.StoreTime = 7u | (5u << 8) | (9u << 16);
    oInfo.FileFlags = QVXE_FILEFLAG_SPLIT;
    oInfo.BlockLen = 65536;
    QVX_File oFile(0, "/d/f.qvxdat", 1);
    oFile.vSetFileInfo(oInfo);
    QCOMPARE(oFile.sGetDate(), QString("1.2.2024"));
    QCOMPARE(oFile.sGetTime(), QString("9:5:7"));
    QCOMPARE(oFile.sGetDateTime(), QString("1.2.2024 9:5:7"));
    QCOMPARE(oFile.dwGetNumAChannels(), 3u);
    QCOMPARE(oFile.dwGetNumDChannels(), 16u);
    QCOMPARE(oFile.dwGetHeaderWord(), 1000002u);
    QCOMPARE(oFile.qwGetHeaderQuadWord(), 0x123456789ull);
    QCOMPARE(oFile.dwGetFileFlags(), QVXE_FILEFLAG_SPLIT);
    QCOMPARE(oFile.dwGetMaxBlockSize(), 65536u);
    QCOMPARE(oFile.dwGetShownBlockSize(), 65536u);

    oInfo.StoreDate = 31u | (12u << 8) | (1999u << 16);
    oInfo.StoreTime = 59u | (59u << 8) | (23u << 16);
    oFile.vSetFileInfo(oInfo);
    QCOMPARE(oFile.sGetDateTime(), QString("31.12.1999 23:59:59"));
}

void QVX_FileRecordTest::formatSettings_data()
{
    QTest::addColumn<int>("lFormat");
    QTest::addColumn<bool>("bPath");
    QTest::addColumn<int>("iCallbackAt");  // -1 none, 8 or 24
    QTest::newRow("native") << 1 << true << -1;
    QTest::newRow("qzb") << 2 << true << -1;
    QTest::newRow("ascii") << 4 << true << 24;
    QTest::newRow("mat") << 8 << true << -1;
    QTest::newRow("binary") << 16 << true << 8;
    QTest::newRow("wave") << 17 << true << 8;
    QTest::newRow("vcd") << 18 << true << -1;
    QTest::newRow("memory") << 0 << false << -1;
}

void QVX_FileRecordTest::formatSettings()
{
    QFETCH(int, lFormat);
    QFETCH(bool, bPath);
    QFETCH(int, iCallbackAt);
    // The letter is given by its code, so the result does not depend on the encoding of the
    // source, and it checks that the wide path keeps characters beyond ASCII.
    const QString sPath = QString("/data/m") + QChar(0xE4) + "ss.x";
    QVX_File oFile(0, sPath, lFormat);
    ST_QVXE_OPENPARAM* poBlock = oFile.poGetFormatSettings();
    QVERIFY(poBlock);
    if (bPath) {
        QVERIFY(poBlock->pwszPath);
        QCOMPARE(QString::fromWCharArray(poBlock->pwszPath), sPath);
    } else {
        QCOMPARE(poBlock->qwReserveBytes, 0ull);
    }
    // In the rows, 8 stands for the callback in apvFormat[0] and 24 for the one in
    // pvImportCallback; -1 expects neither.
    if (iCallbackAt == 8)
        QCOMPARE(poBlock->apvFormat[0], pvQuestion());
    else if (lFormat != 4)
        QCOMPARE(poBlock->apvFormat[0], nullptr);
    QCOMPARE(poBlock->pvImportCallback, iCallbackAt == 24 ? pvQuestion() : nullptr);
    if (lFormat == 4)
        QCOMPARE(poBlock->adwFormat[1], 16u);
    // The path is taken afresh at every call.
    oFile.vSetPath("/data/other");
    poBlock = oFile.poGetFormatSettings();
    // Only the beginning is compared because vSetPath() adds the extension: native gives
    // /data/other.qvxdat.
    if (bPath)
        QVERIFY(QString::fromWCharArray(poBlock->pwszPath).startsWith("/data/other"));
}

void QVX_FileRecordTest::asciiSelector_data()
{
    QTest::addColumn<int>("lSelector");
    QTest::addColumn<uint>("dwFlags");
    QTest::addColumn<uint>("dwResult");
    // Selector 2 sets bit 29 and clears bit 28, selector 1 the reverse; bit 0 is outside the pair
    // and stays.
    QTest::newRow("2 on bits 0 and 28") << 2 << 0x10000001u << 0x20000001u;
    QTest::newRow("1 on bits 0 and 29") << 1 << 0x20000001u << 0x10000001u;
    QTest::newRow("0 clears both") << 0 << 0x30000801u << 0x00000801u;
    // 5 acts like 0: bits 28 and 29 of 0x70000000 are cleared and bit 30 is left, giving
    // 0x40000000.
    QTest::newRow("other selector as 0") << 5 << 0x70000000u << 0x40000000u;
}

void QVX_FileRecordTest::asciiSelector()
{
    QFETCH(int, lSelector);
    QFETCH(uint, dwFlags);
    QFETCH(uint, dwResult);
    QVX_File oFile(0, "/d/a.txt", 4);
    oFile.poGetFormatSettings()->adwFormat[0] = dwFlags;
    oFile.vSetAsciiSelector(lSelector);
    oFile.vSetAsciiValueOption(3);
    ST_QVXE_OPENPARAM* poBlock = oFile.poGetFormatSettings();
    QCOMPARE(poBlock->adwFormat[0], dwResult);
    QCOMPARE(poBlock->adwFormat[1], 3u);
}

void QVX_FileRecordTest::blockAcrossFormatChanges()
{
    // Every change frees the old block and starts the new format from a
    // cleared one; a sanitizer build watches the frees.
    QVX_File oFile(3, "/d/rec", 4);
    ST_QVXE_OPENPARAM* poBlock = oFile.poGetFormatSettings();
    poBlock->adwFormat[0] = 0x01010202;
    poBlock->abFormat[8] = 5;
    // The order passes through the unknown 99 from and to formats that have a block, and twice in
    // a row, where there is no old block to free. It ends with the ASCII format it started from.
    for (int lFormat : {16, 1, 99, 0, 17, 99, 99, 8, 4}) {
        oFile.vSetFormat(lFormat);
        QCOMPARE(oFile.lGetFormat(), lFormat);
        poBlock = oFile.poGetFormatSettings();
        if (lFormat == 99) {
            QCOMPARE(poBlock, nullptr);
            continue;
        }
        QVERIFY(poBlock);
        // Nothing of the earlier format survives beyond what this format sets.
        ST_QVXE_OPENPARAM oExpected{};
        // The path pointer is copied because its address cannot be foretold; every other byte has
        // to match.
        oExpected.pwszPath = poBlock->pwszPath;
        if (lFormat == 16 || lFormat == 17)
            oExpected.apvFormat[0] = pvQuestion();
        if (lFormat == 4) {
            oExpected.adwFormat[1] = 16;
            oExpected.pvImportCallback = pvQuestion();
        }
        QVERIFY(std::memcmp(poBlock, &oExpected, sizeof oExpected) == 0);
        // The copied pointer would hide a path left in the memory block, so this format is
        // compared with zero as well.
        if (lFormat == 0)
            QVERIFY(bIsCleared(*poBlock));
        // Leaves a mark that the next round would find if the block were not cleared.
        poBlock->adwFormat[2] = 0xDEADBEEF;
    }
    QVX_File oNone(0, "/d/x", 99);
    oNone.vSetFormat(99);
    QCOMPARE(oNone.poGetFormatSettings(), nullptr);
}

void QVX_FileRecordTest::existsAndFileName()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxfilerecord";
    QDir().mkpath(sDir);
    QFile oFile(sDir + "/here.bin");
    QVERIFY(oFile.open(QIODevice::WriteOnly));
    oFile.close();

    QVERIFY(QVX_File(0, sDir + "/here.bin", 16).bFileExists());
    QVERIFY(!QVX_File(0, sDir + "/gone.bin", 16).bFileExists());
    QVERIFY(!QVX_File(0, sDir + "/nodir/here.bin", 16).bFileExists());
    // The path names an existing folder, which does not count as a file.
    QVERIFY(!QVX_File(0, sDir + "/", 16).bFileExists());
    QVERIFY(!QVX_File(0, "", 16).bFileExists());

    QCOMPARE(QVX_File(0, "/home/u/x.bin", 16).sGetFileName(), QString("x.bin"));
    QCOMPARE(QVX_File(0, "x.bin", 16).sGetFileName(), QString("x.bin"));
    QCOMPARE(QVX_File(0, "", 16).sGetFileName(), QString(""));
    QCOMPARE(QVX_File(0, "/d/", 16).sGetFileName(), QString(""));
}

void QVX_FileRecordTest::channelVectors()
{
    QVX_File oFile(0, "/d/f.qvxdat", 1);
    QVX_DeviceChannel oSource(0);
    oFile.voGetSourceChannels().append(&oSource);
    QCOMPARE(oFile.poGetSourceChannel(0), &oSource);
    QCOMPARE(oFile.poGetSourceChannel(1), nullptr);

    QVX_FileDIChannel oA(1), oB(2), oC(3);
    oFile.voGetChannels() << &oA << &oB << &oC;
    // Removal sets the entry to null instead of closing the gap, so oC keeps index 2 and the count
    // stays 3. Positions must hold, since mask bits address channels by index.
    oFile.vRemoveChannel(&oB);
    QCOMPARE(oFile.iGetNumChannels(), 3);
    QCOMPARE(oFile.poGetChannel(0), &oA);
    QCOMPARE(oFile.poGetChannel(1), nullptr);
    QCOMPARE(oFile.poGetChannel(2), &oC);
    QCOMPARE(oFile.poGetChannel(3), nullptr);
    // A channel the file does not hold, and null, change nothing.
    QVX_FileDIChannel oOther(4);
    oFile.vRemoveChannel(&oOther);
    oFile.vRemoveChannel(nullptr);
    QCOMPARE(oFile.poGetChannel(0), &oA);
    QCOMPARE(oFile.poGetChannel(2), &oC);
}

void QVX_FileRecordTest::firstMaskChannelInterpolated()
{
    QVX_File oFile(0, "/d/f.qvxdat", 1);
    QVector<QVX_FileChannel*>& roChannels = oFile.voGetChannels();
    // Keeps a second list for deletion, as the file's vector loses entries 1 and 3 below.
    QVector<QVX_FileChannel*> voOwned;
    // Odd channels interpolate; even ones forbid it by their flag.
    for (int i = 0; i < 40; ++i) {
        auto* poChannel = new QVX_FileAIChannel(i);
        if (i % 2 == 0)
            poChannel->vSetFlags(QVX_FileChannel::kFlagNoInterpolation);
        voOwned.append(poChannel);
    }
    roChannels = voOwned;

    uint32_t adwMask[8] = {};
    QVERIFY(!oFile.bFirstMaskChannelInterpolated(adwMask));  // no bit
    adwMask[0] = 0x6;   // lowest bit: channel 1 (odd: interpolates)
    QVERIFY(oFile.bFirstMaskChannelInterpolated(adwMask));
    adwMask[0] = 0x4;   // channel 2
    QVERIFY(!oFile.bFirstMaskChannelInterpolated(adwMask));
    adwMask[0] = 0;
    // Word 1 starts at channel 32, and 0x80 is bit 7: 32 + 7 = 39, the last of the 40 channels.
    adwMask[1] = 0x80;  // channel 39
    QVERIFY(oFile.bFirstMaskChannelInterpolated(adwMask));
    adwMask[1] = 0x100; // channel 40: beyond the vector
    QVERIFY(!oFile.bFirstMaskChannelInterpolated(adwMask));
    adwMask[1] = 0;
    adwMask[7] = 0x80000000u;  // channel 255
    QVERIFY(!oFile.bFirstMaskChannelInterpolated(adwMask));
    // A removed channel leaves null; the question answers false.
    adwMask[7] = 0;
    adwMask[0] = 0x2;
    // Channel 1 answered true above, so the false below comes from its removal.
    oFile.vRemoveChannel(voOwned[1]);
    QVERIFY(!oFile.bFirstMaskChannelInterpolated(adwMask));
    QVERIFY(!oFile.bFirstMaskChannelInterpolated(nullptr));

    // A digital file channel never interpolates.
    QVX_FileDIChannel oDigital(3);
    // Takes the place of an odd channel, which would have answered true.
    roChannels[3] = &oDigital;
    adwMask[0] = 0x8;
    QVERIFY(!oFile.bFirstMaskChannelInterpolated(adwMask));
    // Deletes all 40 from the separate list; oDigital is on the stack and not in it.
    qDeleteAll(voOwned);
}

QTEST_GUILESS_MAIN(QVX_FileRecordTest)
#include "qvxfilerecord_test.moc"
