// SPDX-License-Identifier: GPL-3.0-or-later
// The display groups of a setup file: every record type written and read
// back equal (extreme and empty values, 0 and 11 palettes, non-ASCII texts),
// one section per display as Python's INI parser sees it, hand-written
// groups with their defaults and number order, the spread scale subgroups,
// the history picture only from the open project's own setup file, and a
// hostile file whose counts and sizes are cut.
#include <QDir>
#include <QFile>
#include <QBuffer>
#include <QDataStream>
#include <QPainter>
#include <QPolygon>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cfloat>
#include <climits>

#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "settings/setupfile/setupdisplaygroups.h"
#include "settings/setupfile/setupfilelimits.h"
#include "settings/setupfile/setuprecord.h"

namespace {

// The order is part of the tests: roundTrip_data uses the values 0 to 5 as indexes into its array
// of section names and loops from kAnalog to kXY. A new kind in the middle shifts the names of
// those after it, and one after kXY is not reached by the loops.
enum Kind { kAnalog, kFFT, kDigital, kHistogram, kSpread, kXY };

// Saves the record and reads it back through a second settings object, so the result comes from
// the file's text and not from the record passed in. The writer lives in an inner scope and is
// gone before the reader opens the path.
SetupRecord oWriteAndRead(const SetupRecord& oRecord, const QString& sPath)
{
    {
        QSettings oFile(sPath, QSettings::IniFormat);
        // Rows of one test can share a path, as roundTrip does with roundtrip.qvxcfg. Clearing
        // first drops the groups an earlier row left there, say AnalogDisplay0 to AnalogDisplay2
        // when the FFT row starts.
        oFile.clear();
        oRecord.vWriteSetup(oFile, false);
        oFile.sync();
    }
    QSettings oFile(sPath, QSettings::IniFormat);
    SetupRecord oRead;
    oRead.vReadSetup(oFile);
    return oRead;
}

// Each case writes a file of its own: the settings library keeps what it
// read of a path and trusts it while size and time stamp look unchanged.
SetupRecord oReadText(const QString& sPath, const QByteArray& baText)
{
    QFile oOut(sPath);
    // A file that cannot be written in full gives an empty record, so the failure shows up in the
    // caller's comparisons.
    if (!oOut.open(QIODevice::WriteOnly | QIODevice::Truncate) || oOut.write(baText) != baText.size())
        return {};
    // Closing flushes the buffered bytes to disk. The settings object opens the same path on its
    // own and would otherwise see a short or empty file.
    oOut.close();
    QSettings oFile(sPath, QSettings::IniFormat);
    SetupRecord oRead;
    oRead.vReadSetup(oFile);
    return oRead;
}

// Asks a Python script about the file, so that the layout is judged by a second INI parser and not
// by the library that wrote it. Each argument asks for one thing and the callers expect the
// answers as lines in the same order. On failure the script's error text comes back as the only
// element, so a failing comparison prints it. If python3 does not start, that element is empty.
QStringList lsOracle(const QString& sPath, const QStringList& lsArgs)
{
    QProcess oPython;
    oPython.start(QStringLiteral("python3"),
                  QStringList{QString(QVX_SOURCE_DIR) + "/tests/oracles/setup_program.py", sPath} + lsArgs);
    if (!oPython.waitForFinished(30000) || oPython.exitCode() != 0)
        return {QString::fromUtf8(oPython.readAllStandardError())};
    return QString::fromUtf8(oPython.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Gives lRepeat runs of the byte values 0 to 255 in order; abyAllBytes(3) is 768 bytes long. The
// runs hold NUL, line breaks, quotes, backslashes, parentheses and bytes above 127, which the INI
// text has to escape and restore.
QByteArray abyAllBytes(int lRepeat)
{
    QByteArray ay;
    for (int r = 0; r < lRepeat; ++r)
        for (int i = 0; i < 256; ++i)
            ay.append(static_cast<char>(i));
    return ay;
}

// Common part: with bFull every field away from its default and from the
// reader's default, else the emptiest record (no palettes).
void vFillCommon(QVX_DisplaySetup& o, bool bFull)
{
    if (!bFull)
        return;  // an empty title too: written, it is no longer absent
    // Comma, double quotes, equals sign and semicolon all have a meaning in INI syntax, so the
    // title comes back whole only if it is quoted and escaped.
    o.sTitle = QString::fromUtf8("Druck \xc2\xb5V, \"A\" = ;1 \xe5\x9c\xa7\xe5\x8a\x9b \xf0\x9f\x98\x80");
    // Stored in an unsigned field, -10 becomes 4294967286 and is written as that number. The text
    // "-10" would read back as 0, as the "conversions" row of handWritten shows for "-5".
    o.dwX = static_cast<uint32_t>(-10);  // left of the area
    o.dwY = 0x80000000u;
    o.dwWidth = 0xFFFFFFFFu;
    o.dwHeight = 1;
    o.dwWinState = 9;
    o.lSyncGroupId = INT_MIN;
    // Eleven palettes take the subgroup numbers to two digits, so ColorPalette1 and ColorPalette10
    // exist side by side and must not be mixed up.
    o.dwNrOfColorPalettes = 11;
    o.dwActiveColorPalette = 40;  // beyond the palettes: kept as read
    // Pointers to the palette colour lists, so that one loop can fill them all. A further list
    // needs an entry here and a higher bound in the outer loop below.
    QVector<QColor> QVX_DisplaySetup::*apLists[] = {
        &QVX_DisplaySetup::voBackgroundColor, &QVX_DisplaySetup::voGridColor,
        &QVX_DisplaySetup::voGridSmallColor,  &QVX_DisplaySetup::voTriggerlineColor,
        &QVX_DisplaySetup::voZeroLineColor,   &QVX_DisplaySetup::voCursorAColor,
        &QVX_DisplaySetup::voCursorBColor,    &QVX_DisplaySetup::voTextAxisXColor,
        &QVX_DisplaySetup::voTextAxisYColor,  &QVX_DisplaySetup::voTimestampColor,
        &QVX_DisplaySetup::voCommentTextColor};
    // The row number sets red and the palette number sets green and alpha: list 3, palette 2 gets
    // QColor(60, 40, 7, 253). No two places share a colour, so a swapped key or palette number
    // breaks the comparison. The largest component, 10 * 20 = 200, stays within a byte.
    for (int r = 0; r < 11; ++r)
        for (int p = 0; p < 11; ++p)
            (o.*apLists[r]).append(QColor(r * 20, p * 20, 7, 255 - p));
    o.voGridColor[3] = QColor();  // an invalid colour stays invalid
    o.lDataLineWidth = 7;
    o.lCursorLineWidth = -3;
    o.lChannelCommentPaintMode = 5;
    o.lDisplayCommentPaintMode = INT_MAX;
    o.lSampleDrawMode = 4;
    o.lCommentFontSize = 31;
    o.lCommentLineWidth = 2;
    o.lAxisFontSize = 99;
    o.bTearOffZoomBookmarksMenu = true;
    o.lLockedCursorAChId = 0x4800;
    o.lLockedCursorBChId = 0;
    o.bFloating = true;
    o.oFloatingWindowGeometry = QRect(-20, -30, 640, 480);
    o.bFloatingWindowMaximized = true;
}

QStringList lsNames()
{
    // The names hold separators of the INI format and a non-ASCII character. "\xc2\xb0" and "C"
    // are separate literals because C is a hex digit and would be taken into the escape. The last
    // name has 31 characters, the length to which hostileFile sees longer names cut, so it is the
    // longest that returns unchanged.
    return {QStringLiteral("AI 0, left"), QString::fromUtf8("Temp \xc2\xb0" "C"), QStringLiteral("a=b;c"),
            QString(31, QLatin1Char('n'))};
}

// Every analog field away from its default; then the fields the kind's
// groups do not carry back as a read gives them.
QVX_AnalogDisplaySetup oAnalog(Kind eKind, bool bFull)
{
    QVX_AnalogDisplaySetup o;
    vFillCommon(o, bFull);
    if (!bFull) {
        // X-Y groups read these keys that their writer leaves out.
        o.bShowTrigLevels = o.bShowZoomBookmarks = eKind == kXY;
        return o;
    }
    o.dZoomMinX = -1e300;
    o.dZoomMaxX = 1e300;
    o.lZoomNumXTicks = INT_MIN;
    // The smallest positive double, a subnormal. A conversion that rounds such values to zero
    // would fail the round trip.
    o.dZoomMinY = DBL_TRUE_MIN;
    o.dZoomMaxY = 0.1;
    o.lZoomNumYTicks = INT_MAX;
    o.oChNamesList = lsNames();
    o.bShowChannels = o.bShowProgressBar = o.bShowGrid = o.bShowTrigLine = false;
    o.bShowTrigLevels = o.bShowTimestamp = false;
    o.bShowSegmentBorders = o.bCursorMode = o.bHistoryMode = o.bZoomScaleMode = true;
    o.bSpreadYAxis = o.bIgnoreTimestamps = o.bTabMode = true;
    o.bShowZoomBookmarks = o.bShowComments = false;
    o.bDimBackgroundChannels = o.bTrigPosInterpolation = o.bHideYScale = true;
    o.lZoomRectMode = 3;
    o.dwStreamModeSpan = 0xFFFFFFFFu;
    // Zero differs from the 1 that the reader fills in for an analog group without this key, so a
    // lost key would be noticed.
    o.dwStreamModeUpdate = 0;
    o.dCursorAPosX = -123.456;
    o.dCursorAPosY = 1e-300;
    o.dCursorBPosX = 4e9;
    o.dCursorBPosY = -0.5;
    o.oZoomBookmarks = abyAllBytes(3);
    o.oDisplayComments = abyAllBytes(1);
    // The length is given because the literal holds NUL bytes, at which a plain C string would
    // end. The last byte is a closing parenthesis, the character that also ends the
    // @ByteArray(...) form in the file.
    o.oChannelComments = QByteArray("\0\0\0\x01)", 5);
    // An untouched record supplies the values for fields that a kind's group has no key for. The
    // reader leaves those fields alone, so the expected record must hold the type's own defaults,
    // which can differ from the reader's: a missing ShowTrigLine reads as true in an analog group
    // but stays false in an FFT record.
    const QVX_AnalogDisplaySetup d;
    if (eKind != kAnalog) {
        o.bShowTrigLine = d.bShowTrigLine;
        o.bShowTimestamp = d.bShowTimestamp;
        o.bShowSegmentBorders = d.bShowSegmentBorders;
        o.bSpreadYAxis = d.bSpreadYAxis;
        o.bIgnoreTimestamps = d.bIgnoreTimestamps;
        o.dwStreamModeSpan = d.dwStreamModeSpan;
        o.dwStreamModeUpdate = d.dwStreamModeUpdate;
        o.bTrigPosInterpolation = d.bTrigPosInterpolation;
        o.bShowTrigLevels = eKind == kXY;  // X-Y groups read it, their writer leaves it out
    }
    // TabMode is a key of histogram groups alone, as roundTrip checks, so a true value in another
    // kind would be lost on the way.
    if (eKind != kHistogram)
        o.bTabMode = false;
    // X-Y groups write no zoom bookmarks, so the list must be empty here. ShowZoomBookmarks is
    // true because the reader takes it as shown when the key is missing.
    if (eKind == kXY) {
        o.lZoomRectMode = 0;
        o.bZoomScaleMode = false;
        o.bShowZoomBookmarks = true;
        o.oZoomBookmarks.clear();
    }
    return o;
}

// Sets a horizontal zoom range only, since a digital group has no ZoomMinY key, which roundTrip
// checks.
QVX_DigitalDisplaySetup oDigital(bool bFull)
{
    QVX_DigitalDisplaySetup o;
    vFillCommon(o, bFull);
    if (!bFull)
        return o;
    o.dZoomMinX = -5e-7;
    o.dZoomMaxX = 1e12;
    o.lZoomNumXTicks = -4;
    o.oChNamesList = lsNames();
    o.bShowTrigLine = o.bShowTimestamp = false;
    o.bShowSegmentBorders = o.bCursorMode = o.bHistoryMode = o.bIgnoreTimestamps = o.bDrawHighLevelShade = true;
    o.lZoomRectMode = 2;
    o.lActiveCursor = -1;
    o.dCursorAPosX = 1.5;
    o.dCursorBPosX = -2.25;
    o.oZoomBookmarks = abyAllBytes(2);
    // A single NUL byte has to stay distinct from an empty array.
    o.oChannelComments = QByteArray(1, '\0');
    o.oSplitterState = QByteArray::fromHex("000000ff00000001");
    return o;
}

QVX_SpreadDisplaySetup oSpread(bool bFull)
{
    QVX_SpreadDisplaySetup o;
    vFillCommon(o, bFull);
    if (!bFull)
        return o;
    o.dZoomMinX = -1;
    o.dZoomMaxX = 1e9;
    o.lZoomNumXTicks = 10;
    o.dZoomMinY = -4000;
    o.dZoomMaxY = 4000;
    o.lZoomNumYTicks = 8;
    o.oChNamesList = lsNames();
    o.bShowChannels = o.bShowTrigLevels = false;
    o.bShowSegmentBorders = o.bZoomScaleMode = o.bSpreadYAxis = o.bShowComments = true;
    o.lZoomRectMode = 1;
    o.lNrOfChLabels = 3;
    // One more than INT_MAX, so a conversion by way of a signed 32-bit number would not bring it
    // back.
    o.dwStreamModeSpan = 0x80000000u;
    o.dwStreamModeUpdate = 0;
    o.dCursorBPosY = 7.75;
    o.oDisplayComments = abyAllBytes(1);
    o.oChAreaSplitterState = QByteArray("area");
    o.oChLabelSplitterState = abyAllBytes(1);
    // One object serves for three entries: the map stores a copy at each insert, so later changes
    // do not reach earlier ones. The result is "b" valid in the first unit, "A" valid in mV and
    // "a" invalid in mV.
    SpreadChannelSetup oScale;
    oScale.bValid = true;
    oScale.dValuePerDiv = 0.5;
    oScale.dValuePerDiv_mV = 500;
    oScale.dOffsetMultiToDiv = -1.25;
    // The reader fills in 0.5 when this key is missing. A written 0 must come back as 0 and not be
    // taken for a missing value.
    oScale.dOffsetStepSizePlus = 0;
    oScale.dOffsetStepSizeMinus = 2;
    oScale.lDataCalcZeroLinePixPos = -7;
    oScale.lSpreadAreaTop = INT_MIN;
    oScale.lSpreadAreaBottom = INT_MAX;
    oScale.lOffsetZeroLine = 12;
    oScale.sBaseUnitPerDiv = QString::fromUtf8("\xc2\xb5V");
    o.oSpreadChSettings.insert(QStringLiteral("b"), oScale);
    oScale.sBaseUnitPerDiv = QStringLiteral("mV");
    o.oSpreadChSettings.insert(QStringLiteral("A"), oScale);
    oScale.bValid = false;
    // "A" and "a" differ in case alone and must stay two entries. The map sorts its keys as A, a,
    // b whatever the order of insertion, and roundTrip expects the subgroups numbered in that
    // order.
    o.oSpreadChSettings.insert(QStringLiteral("a"), oScale);
    return o;
}

// Builds a record with lCount equal displays of one kind and leaves the lists of the other kinds
// empty. Comparing it with what was read therefore also shows that no display turned up under a
// wrong kind.
SetupRecord oRecordOf(Kind eKind, bool bFull, int lCount)
{
    SetupRecord o;
    for (int i = 0; i < lCount; ++i) {
        switch (eKind) {
        case kAnalog: o.vAddAnalogDisplaySetup(oAnalog(eKind, bFull)); break;
        case kFFT: {
            QVX_FFTDisplaySetup oFFT;
            // The FFT type extends the analog one. Assigning through a base reference fills the
            // shared part and leaves the FFT type's own field, which the next line sets.
            static_cast<QVX_AnalogDisplaySetup&>(oFFT) = oAnalog(eKind, bFull);
            oFFT.bLogXAxis = bFull;
            o.vAddFFTDisplaySetup(oFFT);
            break;
        }
        case kDigital: o.vAddDigitalDisplaySetup(oDigital(bFull)); break;
        case kHistogram: o.vAddHistogramDisplaySetup(oAnalog(eKind, bFull)); break;
        case kSpread: o.vAddSpreadDisplaySetup(oSpread(bFull)); break;
        case kXY: o.vAddXYDisplaySetup(oAnalog(eKind, bFull)); break;
        }
    }
    return o;
}

// Compares the six display lists and nothing else of the records. List equality covers the number
// of displays and their order as well as the fields.
bool bSameDisplays(const SetupRecord& a, const SetupRecord& b)
{
    return a.voAnalogDisplays == b.voAnalogDisplays && a.voFFTDisplays == b.voFFTDisplays
        && a.voDigitalDisplays == b.voDigitalDisplays && a.voHistogramDisplays == b.voHistogramDisplays
        && a.voSpreadDisplays == b.voSpreadDisplays && a.voXYDisplays == b.voXYDisplays;
}

// Draws a block that starts near the top left corner and does not reach the others: at 37 x 21 it
// is 18 wide and 7 high from (1, 1). A picture that came back blank, mirrored or shifted would
// differ.
QPixmap oPicture(int w, int h)
{
    QPixmap o(w, h);
    o.fill(Qt::darkCyan);
    QPainter p(&o);
    p.fillRect(1, 1, w / 2, h / 3, Qt::yellow);
    return o;
}

}  // namespace

// Qt Test runs initTestCase once, then each test slot once for every row its _data partner adds,
// and cleanup after each of those runs. The rows share the temporary directory, so file names must
// differ wherever the settings library might still hold an older text of the same path.
class QVX_SetupDisplayGroupsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void handWritten_data();
    void handWritten();
    void historyPicture_data();
    void historyPicture();
    void hostileFile();
    void taggedValues_data();
    void taggedValues();
    void hostilePaletteColours_data();
    void hostilePaletteColours();

private:
    QString sPath(const char* pszName) const { return m_oHome.path() + QLatin1Char('/') + pszName; }
    // The directory and the files in it are removed when the test object is destroyed.
    QTemporaryDir m_oHome;
};

// Points the home directory and the user's native settings at the temporary directory, so the
// tests neither read nor change the settings of whoever runs them. It has to happen before the
// first use of the settings, because setPath does not affect QSettings objects that already exist.
void QVX_SetupDisplayGroupsTest::initTestCase()
{
    QVERIFY(m_oHome.isValid());
    qputenv("HOME", m_oHome.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oHome.path() + "/config");
}

// Runs also after a row that a failed check left early. The projects handed to the settings object
// are local variables of the tests, so the pointer is taken back before the next row can follow
// it.
void QVX_SetupDisplayGroupsTest::cleanup()
{
    QVX_Settings::poGetInstance()->vSetProject(nullptr);
    QVX_Settings::vDeleteInstance();
}

void QVX_SetupDisplayGroupsTest::roundTrip_data()
{
    QTest::addColumn<int>("lKind");
    QTest::addColumn<bool>("bFull");
    QTest::addColumn<QString>("sSection");
    // Indexed by Kind, so the order must follow the enum. The names carry no number; roundTrip
    // appends 0, 1 and 2.
    const char* apszSections[] = {"AnalogDisplay", "FFTDisplay", "DigitalDisplay",
                                  "HistogramDisplay", "SpreadDisplay", "XYDisplay"};
    for (int k = kAnalog; k <= kXY; ++k) {
        QTest::addRow("%s full", apszSections[k]) << k << true << QString(apszSections[k]);
        QTest::addRow("%s empty", apszSections[k]) << k << false << QString(apszSections[k]);
    }
}

void QVX_SetupDisplayGroupsTest::roundTrip()
{
    QFETCH(int, lKind);
    QFETCH(bool, bFull);
    QFETCH(QString, sSection);
    // Three displays make the numbering visible: a writer that used one section for all of them
    // would leave a single display.
    const SetupRecord oSaved = oRecordOf(static_cast<Kind>(lKind), bFull, 3);
    const QString sFile = sPath("roundtrip.qvxcfg");
    const SetupRecord oRead = oWriteAndRead(oSaved, sFile);
    QVERIFY(bSameDisplays(oRead, oSaved));

    // One section per display, numbered from 0; palettes and scales are keys
    // of their display's section.
    const QStringList lsLines = lsOracle(sFile, {"sections", sSection + "0"});
    QVERIFY2(lsLines.value(0).startsWith("sections: "), qPrintable(lsLines.value(0)));
    // Skips the 10 characters of "sections: " and keeps the names that end in Display and a
    // number. Sections of other kinds pass the filter too, so an empty list that still wrote a
    // section would break the comparison below.
    const QStringList lsDisplays =
        lsLines.value(0).mid(10).split(',').filter(QRegularExpression("Display[0-9]+$"));
    QCOMPARE(lsDisplays, QStringList({sSection + "0", sSection + "1", sSection + "2"}));
    // The second line belongs to the section asked for. The section name, its digit 0 and two more
    // characters are cut off: for AnalogDisplay that is 13 + 3 = 16, after which the key names
    // start.
    const QStringList lsKeys = lsLines.value(1).mid(sSection.size() + 3).split(',');
    // The pattern matches one literal backslash, the separator of nested groups in INI keys.
    // Palette 10 is the last of eleven and has one key for each of the 11 colour lists.
    QCOMPARE(lsKeys.filter(QRegularExpression("^ColorPalette10\\\\")).size(), bFull ? 11 : 0);
    QCOMPARE(lsKeys.contains("ColorPalette0\\BackgroundColor"), bFull);
    // The kind's own keys: only the kinds that carry a key write it.
    QCOMPARE(lsKeys.contains("StreamModeSpan"), lKind == kAnalog || lKind == kSpread);
    QCOMPARE(lsKeys.contains("TabMode"), lKind == kHistogram);
    QCOMPARE(lsKeys.contains("LogarithmicXAxis"), lKind == kFFT);
    QCOMPARE(lsKeys.contains("ZoomBookmarks"), lKind != kXY);
    QCOMPARE(lsKeys.contains("ShowTrigLevels"), lKind == kAnalog || lKind == kSpread);
    QCOMPARE(lsKeys.contains("ZoomMinY"), lKind != kDigital);
    QCOMPARE(lsKeys.contains("SplitterState"), lKind == kDigital);
    QCOMPARE(lsKeys.contains("NrSpreadChSettings"), lKind == kSpread);
    // The key is expected for every kind although the saved pictures are null, so a missing
    // picture is written as a null value and not left out.
    QCOMPARE(lsKeys.contains("HistoryPixmap"), true);
    if (lKind == kSpread && bFull) {
        // Map order: A, a, b (the toolkit's order of names).
        const QStringList lsNamesRead = lsOracle(sFile, {"SpreadDisplay0/SpreadChSetting0\\ChName",
                                                         "SpreadDisplay0/SpreadChSetting1\\ChName",
                                                         "SpreadDisplay0/SpreadChSetting2\\ChName",
                                                         "SpreadDisplay0/NrSpreadChSettings"});
        QCOMPARE(lsNamesRead, QStringList({"SpreadDisplay0/SpreadChSetting0\\ChName=A",
                                           "SpreadDisplay0/SpreadChSetting1\\ChName=a",
                                           "SpreadDisplay0/SpreadChSetting2\\ChName=b",
                                           "SpreadDisplay0/NrSpreadChSettings=3"}));
    }

    // Saved again: the same file.
    const SetupRecord oAgain = oWriteAndRead(oRead, sPath("again.qvxcfg"));
    QVERIFY(bSameDisplays(oAgain, oSaved));
    // Comparing the bytes is stricter than comparing the display lists: it also catches values
    // that read equal but are spelled differently, and differences outside those lists.
    QFile a(sFile), b(sPath("again.qvxcfg"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), b.readAll());
}

// The second column names the branch in handWritten that checks the row. A name without a branch
// ends in the failure at the end of that chain.
void QVX_SetupDisplayGroupsTest::handWritten_data()
{
    QTest::addColumn<QByteArray>("baText");
    QTest::addColumn<QString>("sCheck");

    // The X=1 lines keep the groups alive: the settings library lists a group only when it holds
    // at least one key.
    QTest::newRow("no keys: defaults")
        << QByteArray("[AnalogDisplay0]\nUnknown=1\n[DigitalDisplay0]\nX=1\n[SpreadDisplay0]\nX=1\n"
                      "[FFTDisplay0]\nX=1\n[HistogramDisplay0]\nX=1\n[XYDisplay0]\nX=1\n")
        << "defaults";
    // Sorted as text, 10 would come before 2. The expected order of the analog displays is 0, 2,
    // 10, with the group that has the Old prefix counted among them.
    QTest::newRow("number order, titles by position")
        << QByteArray("[AnalogDisplay10]\nX=10\n[AnalogDisplay2]\nX=2\nDisplayTitle=Two\n[OldAnalogDisplay0]\nX=0\n"
                      "[FFTDisplay7]\nX=7\n[FFTDisplay3]\nX=3\n")
        << "order";
    // Of three announced palettes only number 1 has keys, one of them no colour at all. This
    // separates a missing key from an unreadable one.
    QTest::newRow("palette count above the subgroups")
        << QByteArray("[AnalogDisplay0]\nNumberColorPalettes=3\nActiveColorPalette=9\n"
                      "ColorPalette1\\BackgroundColor=#00ff00\nColorPalette1\\GridColor=nonsense\n")
        << "palettes";
    // In the first group subgroup 1 is missing although the count is 2, and subgroup 5 lies beyond
    // the count. In the second group both subgroups have the same name.
    QTest::newRow("spread subgroups: gap, repeated name")
        << QByteArray("[SpreadDisplay0]\nNrSpreadChSettings=2\nSpreadChSetting0\\ChName=AI0\n"
                      "SpreadChSetting0\\Valid=true\nSpreadChSetting0\\ValuePerDiv=2.5\n"
                      "SpreadChSetting5\\ChName=never\n"
                      "[SpreadDisplay1]\nNrSpreadChSettings=2\nSpreadChSetting0\\ChName=X\nSpreadChSetting0\\Valid=1\n"
                      "SpreadChSetting1\\ChName=X\nSpreadChSetting1\\OffsetZeroLine=4\n")
        << "spread";
    QTest::newRow("conversions")
        << QByteArray("[AnalogDisplay0]\nX=-5\nWidth=4294967295\nSyncGroupID=abc\nShowGrid=FALSE\nShowChannels=0\n"
                      "ShowProgressBar=no\nCursorMode=yes\nCursorAPosX=12\nStreamModeSpan=3000000000\n"
                      "ChNamesList=a, b, c\nFloatingWindowGeometry=@Rect(1 2 3 4)\n")
        << "conversions";
}

void QVX_SetupDisplayGroupsTest::handWritten()
{
    QFETCH(QByteArray, baText);
    QFETCH(QString, sCheck);
    // Static, because the slot is called anew for each row and the number has to go on counting to
    // give each row its own path.
    static int s_lFile = 0;
    const SetupRecord o = oReadText(sPath("hand") + QString::number(++s_lFile) + ".qvxcfg", baText);

    if (sCheck == "defaults") {
        QCOMPARE(o.voAnalogDisplays.size(), 1);
        const QVX_AnalogDisplaySetup& a = o.voAnalogDisplays.at(0);
        QCOMPARE(a.sTitle, QStringLiteral("Analog Display (0)"));
        QCOMPARE(a.lSyncGroupId, -1);
        QCOMPARE(a.lLockedCursorAChId, -1);
        QCOMPARE(a.lLockedCursorBChId, -1);
        QCOMPARE(a.lDataLineWidth, 1);
        QCOMPARE(a.lCommentFontSize, 12);
        // This default follows the application's font, so the expected size is computed on the
        // machine that runs the test and not fixed.
        QCOMPARE(a.lAxisFontSize, qRound(QGuiApplication::font().pointSizeF()));
        // Two palettes in the default colours.
        QCOMPARE(a.dwNrOfColorPalettes, 2u);
        QCOMPARE(a.voBackgroundColor, QVector<QColor>({Qt::black, Qt::black}));
        QCOMPARE(a.voGridSmallColor.value(1), QColor(10, 60, 10));
        QCOMPARE(a.voTimestampColor.value(0), QColor(160, 160, 164));
        QVERIFY(a.oHistoryPixmap.isNull());
        QVERIFY(!a.oFloatingWindowGeometry.isValid());
        // Shown unless the file says otherwise; segment borders hidden.
        QVERIFY(a.bShowChannels && a.bShowProgressBar && a.bShowGrid && a.bShowTrigLine && a.bShowTrigLevels
                && a.bShowTimestamp && a.bShowZoomBookmarks && a.bShowComments);
        QVERIFY(!a.bShowSegmentBorders);
        // The 1 comes from the reader, not from the record type. An X-Y group, which does not read
        // this key, keeps the type's 0 further down.
        QCOMPARE(a.dwStreamModeUpdate, 1u);
        QCOMPARE(a.dwStreamModeSpan, 0u);
        QCOMPARE(a.lZoomNumXTicks, 0);
        QCOMPARE(o.voFFTDisplays.value(0).bLogXAxis, false);
        QCOMPARE(o.voFFTDisplays.value(0).bShowTrigLine, false);  // not an FFT key
        QCOMPARE(o.voHistogramDisplays.value(0).bTabMode, false);
        QCOMPARE(o.voXYDisplays.value(0).bShowTrigLevels, true);
        QCOMPARE(o.voXYDisplays.value(0).bShowZoomBookmarks, true);
        QCOMPARE(o.voXYDisplays.value(0).dwStreamModeUpdate, 0u);  // not an X-Y key
        const QVX_DigitalDisplaySetup d = o.voDigitalDisplays.value(0);
        QCOMPARE(d.sTitle, QStringLiteral("Digital Display (0)"));
        QVERIFY(d.bShowGrid && d.bShowTrigLine && d.bShowZoomBookmarks && !d.bDrawHighLevelShade);
        QCOMPARE(d.lActiveCursor, 0);
        const QVX_SpreadDisplaySetup s = o.voSpreadDisplays.value(0);
        QCOMPARE(s.sTitle, QStringLiteral("Spread Display (0)"));
        QCOMPARE(s.dwStreamModeUpdate, 1u);
        QVERIFY(s.oSpreadChSettings.isEmpty());
        QCOMPARE(o.voXYDisplays.value(0).sTitle, QStringLiteral("XY Display (0)"));
        QCOMPARE(o.voHistogramDisplays.value(0).sTitle, QStringLiteral("Histogram Display (0)"));
    } else if (sCheck == "order") {
        QCOMPARE(o.voAnalogDisplays.size(), 3);
        // X was set to the number of each section, so dwX tells which section a display came from.
        // The title counts positions instead: section 10 is third in the list and gets "Analog
        // Display (2)".
        QCOMPARE(o.voAnalogDisplays.at(0).dwX, 0u);
        QCOMPARE(o.voAnalogDisplays.at(0).sTitle, QStringLiteral("Analog Display (0)"));
        QCOMPARE(o.voAnalogDisplays.at(1).dwX, 2u);
        QCOMPARE(o.voAnalogDisplays.at(1).sTitle, QStringLiteral("Two"));
        QCOMPARE(o.voAnalogDisplays.at(2).dwX, 10u);
        QCOMPARE(o.voAnalogDisplays.at(2).sTitle, QStringLiteral("Analog Display (2)"));
        QCOMPARE(o.voFFTDisplays.value(1).dwX, 7u);
        QCOMPARE(o.voFFTDisplays.value(1).sTitle, QStringLiteral("FFT Display (1)"));
        // Saved again the groups are numbered 0 … n-1.
        const QString sFile = sPath("renumbered.qvxcfg");
        // The record read back is not needed here, only the file that the script looks at next.
        oWriteAndRead(o, sFile);
        QCOMPARE(lsOracle(sFile, {"sections"}).value(0).mid(10).split(',').filter(QRegularExpression("Display[0-9]+$")),
                 QStringList({"AnalogDisplay0", "AnalogDisplay1", "AnalogDisplay2", "FFTDisplay0", "FFTDisplay1"}));
    } else if (sCheck == "palettes") {
        const QVX_AnalogDisplaySetup a = o.voAnalogDisplays.value(0);
        QCOMPARE(a.dwNrOfColorPalettes, 3u);
        QCOMPARE(a.dwActiveColorPalette, 9u);
        // Lists are filled up to the announced count even where no palette in the file has a key
        // for them, so an index below dwNrOfColorPalettes is valid in them.
        for (auto* pList : {&a.voBackgroundColor, &a.voCommentTextColor, &a.voCursorBColor})
            QCOMPARE(pList->size(), 3);
        QCOMPARE(a.voBackgroundColor, QVector<QColor>({Qt::black, QColor(0, 255, 0), Qt::black}));
        // Text that is no colour gives an invalid colour, not the default. The default green of
        // the next line applies to palette 2, where the key is missing.
        QVERIFY(!a.voGridColor.at(1).isValid());
        QCOMPARE(a.voGridColor.at(2), QColor(0, 128, 0));
    } else if (sCheck == "spread") {
        QCOMPARE(o.voSpreadDisplays.size(), 2);
        const QMap<QString, SpreadChannelSetup>& m = o.voSpreadDisplays.at(0).oSpreadChSettings;
        // The count decides how many subgroups are read: number 1 has no keys and still makes an
        // entry, under an empty name, while number 5 is not looked at.
        QCOMPARE(m.keys(), QStringList({"", "AI0"}));
        QVERIFY(m.value("AI0").bValid);
        QCOMPARE(m.value("AI0").dValuePerDiv, 2.5);
        QCOMPARE(m.value("AI0").dOffsetStepSizePlus, 0.5);
        // What a subgroup without keys is expected to give: the type's defaults, with both offset
        // steps at 0.5.
        SpreadChannelSetup oDefault;
        oDefault.dOffsetStepSizePlus = oDefault.dOffsetStepSizeMinus = 0.5;
        QVERIFY(m.value("") == oDefault);
        // The last subgroup of a name wins.
        const QMap<QString, SpreadChannelSetup>& m1 = o.voSpreadDisplays.at(1).oSpreadChSettings;
        QCOMPARE(m1.keys(), QStringList({"X"}));
        // The later subgroup replaces the earlier one as a whole and is not merged with it. It has
        // no Valid key, so the result is false although the first X was valid.
        QCOMPARE(m1.value("X").bValid, false);
        QCOMPARE(m1.value("X").lOffsetZeroLine, 4);
    } else if (sCheck == "conversions") {
        const QVX_AnalogDisplaySetup a = o.voAnalogDisplays.value(0);
        QCOMPARE(a.dwX, 0u);  // not an unsigned number (this program writes 4294967291)
        QCOMPARE(a.dwWidth, 0xFFFFFFFFu);
        // Text that is no number gives 0, while a missing key gives -1, as the "defaults" branch
        // checks.
        QCOMPARE(a.lSyncGroupId, 0);
        QVERIFY(!a.bShowGrid && !a.bShowChannels);
        QVERIFY(a.bShowProgressBar && a.bCursorMode);  // any other text is true
        QCOMPARE(a.dCursorAPosX, 12.0);
        QCOMPARE(a.dwStreamModeSpan, 3000000000u);
        QCOMPARE(a.oChNamesList, QStringList({"a", "b", "c"}));
        QCOMPARE(a.oFloatingWindowGeometry, QRect(1, 2, 3, 4));
    } else {
        QFAIL("unknown check");
    }
}

void QVX_SetupDisplayGroupsTest::historyPicture_data()
{
    QTest::addColumn<bool>("bProjectOpen");
    QTest::addColumn<bool>("bKeepsPictures");
    QTest::addColumn<bool>("bOwnFile");
    QTest::addColumn<bool>("bTaken");
    // A picture is taken only when a project is open, keeps pictures, and the file is its own
    // setup file. The first row meets all three conditions and each other row breaks one of them.
    QTest::newRow("project's own file") << true << true << true << true;
    QTest::newRow("project keeps none") << true << false << true << false;
    QTest::newRow("another file in the project") << true << true << false << false;
    QTest::newRow("no project") << false << true << true << false;
}

void QVX_SetupDisplayGroupsTest::historyPicture()
{
    QFETCH(bool, bProjectOpen);
    QFETCH(bool, bKeepsPictures);
    QFETCH(bool, bOwnFile);
    QFETCH(bool, bTaken);
    QTemporaryDir oDir;
    QVERIFY(QDir().mkpath(oDir.path() + "/p/setups"));
    // The settings object gets a pointer to this local project and must let go of it before the
    // function ends.
    QVX_Project oProject;
    oProject.oGetData().bOpen = bProjectOpen;
    oProject.oGetData().sFilePath = oDir.path() + "/p/proj.qvxprj";
    oProject.vSetStoreDisplayPictures(bKeepsPictures);
    QVX_Settings::poGetInstance()->vSetProject(&oProject);

    SetupRecord oSaved;
    QVX_AnalogDisplaySetup a = oAnalog(kAnalog, true);
    a.oHistoryPixmap = oPicture(37, 21);
    oSaved.vAddAnalogDisplaySetup(a);
    const QVX_AnalogDisplaySetup oNull = oAnalog(kXY, true);
    oSaved.vAddXYDisplaySetup(oNull);
    // The project's own setup file has the base name of the project file and lies in the setups
    // directory beside it: p/proj.qvxprj goes with p/setups/proj.qvxcfg.
    const QString sFile = oDir.path() + (bOwnFile ? "/p/setups/proj.qvxcfg" : "/p/setups/other.qvxcfg");
    const SetupRecord oRead = oWriteAndRead(oSaved, sFile);
    // Done before the first comparison, because a failing one returns at once and would destroy
    // the project while the settings object still points to it.
    QVX_Settings::poGetInstance()->vSetProject(nullptr);

    QCOMPARE(oRead.voAnalogDisplays.size(), 1);
    const QPixmap oBack = oRead.voAnalogDisplays.at(0).oHistoryPixmap;
    QCOMPARE(oBack.isNull(), !bTaken);
    if (bTaken)
        QCOMPARE(oBack.toImage().convertToFormat(QImage::Format_RGB32),
                 a.oHistoryPixmap.toImage().convertToFormat(QImage::Format_RGB32));
    // A null picture writes and reads null; everything else is as written.
    QVERIFY(oRead.voXYDisplays.value(0).oHistoryPixmap.isNull());
    QVERIFY(oRead.voXYDisplays.value(0) == oNull);
    QVX_AnalogDisplaySetup oRest = oRead.voAnalogDisplays.at(0);
    // Puts the saved picture into the copy so that the comparison judges the other fields alone,
    // also in the rows where no picture was taken.
    oRest.oHistoryPixmap = a.oHistoryPixmap;
    QVERIFY(oRest == a);
}

// Builds one text whose counts, lengths and sizes exceed what the reader accepts and checks what
// remains. Lists, names and counts are cut to a limit, while a byte array that is too large is
// dropped as a whole.
void QVX_SetupDisplayGroupsTest::hostileFile()
{
    QTemporaryDir oDir;
    QVERIFY(QDir().mkpath(oDir.path() + "/p/setups"));
    QByteArray ba = "[General]\nSetupFileVersion=5015\n";
    // X repeats the section number, so the last display kept, with X at 255, shows that the first
    // 256 groups survive in number order and not some other selection.
    for (int i = 0; i < 10000; ++i)
        ba += "[AnalogDisplay" + QByteArray::number(i) + "]\nX=" + QByteArray::number(i) + "\n";
    ba += "[FFTDisplay0]\nNumberColorPalettes=1000000\nChNamesList=";
    // Each name is at least 41 characters long and differs from the others only at its end. Cut to
    // 31 characters they all become the same row of n, and of the 3000 entries 1280 remain.
    for (int i = 0; i < 3000; ++i)
        ba += (i ? ", " : "") + QByteArray(40, 'n') + QByteArray::number(i);
    ba += "\nZoomBookmarks=@ByteArray(" + QByteArray(5 * 1024 * 1024, 'z') + ")\n";
    ba += "DisplayComments=@ByteArray(" + QByteArray(1024 * 1024, 'c') + ")\n";
    // 4000000000 fits an unsigned 32-bit number but not a signed one. The count is cut to 1280, of
    // which subgroup 0 gives the name of 31 q and the other 1279 have no name and fall together
    // into one entry, so the map ends with 2.
    ba += "[SpreadDisplay0]\nNrSpreadChSettings=4000000000\nSpreadChSetting0\\ChName=" + QByteArray(100, 'q') + "\n";
    // A picture written by this program, in a file that is not the project's
    // own setup file: not decoded into the record.
    {
        // The settings object writes its file at the latest when it is destroyed, so this scope
        // has to close before the bytes are read. They bring their own section header and can be
        // appended to the text as they are.
        QSettings oPictureFile(oDir.path() + "/picture.ini", QSettings::IniFormat);
        oPictureFile.setValue("XYDisplay0/HistoryPixmap", oPicture(50, 40));
    }
    QFile oPictureFile(oDir.path() + "/picture.ini");
    QVERIFY(oPictureFile.open(QIODevice::ReadOnly));
    ba += oPictureFile.readAll();

    QVX_Project oProject;
    oProject.oGetData().bOpen = true;
    oProject.oGetData().sFilePath = oDir.path() + "/p/proj.qvxprj";
    // The project is open and keeps pictures, so what keeps the picture out is the file name
    // alone: hostile.qvxcfg is not proj.qvxcfg.
    oProject.vSetStoreDisplayPictures(true);
    QVX_Settings::poGetInstance()->vSetProject(&oProject);
    const SetupRecord o = oReadText(oDir.path() + "/p/setups/hostile.qvxcfg", ba);
    QVX_Settings::poGetInstance()->vSetProject(nullptr);

    QCOMPARE(o.voAnalogDisplays.size(), 256);
    QCOMPARE(o.voAnalogDisplays.last().dwX, 255u);
    QCOMPARE(o.voFFTDisplays.size(), 1);
    const QVX_FFTDisplaySetup& f = o.voFFTDisplays.at(0);
    QCOMPARE(f.dwNrOfColorPalettes, 64u);
    QCOMPARE(f.voCommentTextColor.size(), 64);
    QCOMPARE(f.oChNamesList.size(), 1280);
    QCOMPARE(f.oChNamesList.first(), QString(31, QLatin1Char('n')));
    QVERIFY(f.oZoomBookmarks.isEmpty());
    QCOMPARE(f.oDisplayComments.size(), 1024 * 1024);  // at the cap: kept
    QCOMPARE(o.voSpreadDisplays.value(0).oSpreadChSettings.size(), 2);  // 1280 entries under two names
    QVERIFY(o.voSpreadDisplays.value(0).oSpreadChSettings.contains(QString(31, QLatin1Char('q'))));
    QCOMPARE(o.voXYDisplays.size(), 1);
    QVERIFY(o.voXYDisplays.at(0).oHistoryPixmap.isNull());
}

namespace {

// A value as the settings library writes it into an INI file.
QByteArray baWritten(const QString& sDir, const QVariant& oValue)
{
    // The counter gives each value a file of its own. The returned text starts with its own
    // section header, so the results of several calls can be joined.
    static int s_lFile = 0;
    const QString sFile = sDir + "/tagged" + QString::number(++s_lFile) + ".ini";
    {
        QSettings o(sFile, QSettings::IniFormat);
        o.setValue("G/Value", oValue);
    }
    QFile oIn(sFile);
    return oIn.open(QIODevice::ReadOnly) ? oIn.readAll() : QByteArray();
}

// A picture value holding raw image bytes, in the settings library's own
// escaping (it is written as a byte array and retagged).
QByteArray baPictureOf(const QString& sDir, const QByteArray& baImage)
{
    QByteArray baValue;
    {
        // Lays out the value by hand: two 32-bit numbers, then the image bytes. writeRawData adds
        // no length in front of them, which streaming the QByteArray itself would do.
        QDataStream s(&baValue, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_4_0);
        s << quint32(65) << qint32(1);
        s.writeRawData(baImage.constData(), baImage.size());
    }
    QByteArray ba = baWritten(sDir, baValue);
    ba.replace("@ByteArray(", "@Variant(");
    return ba;
}

// A PNG header naming w x h pixels (no image data follows).
QByteArray baPngHeader(quint32 w, quint32 h)
{
    // 16 bytes: the 8-byte signature, the chunk length 13 and the chunk name. The size is passed
    // because the literal holds NUL bytes.
    QByteArray ba("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    QDataStream s(&ba, QIODevice::Append);
    // Width, height and five single bytes make up the 13 bytes announced above, followed by four
    // zero bytes in the place of the checksum. QDataStream writes the high byte first by default,
    // which is also the order PNG uses.
    s << w << h << quint8(8) << quint8(0) << quint8(0) << quint8(0) << quint8(0) << quint32(0);
    return ba;
}

}  // namespace

void QVX_SetupDisplayGroupsTest::taggedValues_data()
{
    const QString sDir = m_oHome.path();
    // The first column is the text to check and the second the answer expected from the check. An
    // empty text is a signal to taggedValues to save a record and check that file.
    QTest::addColumn<QByteArray>("baText");
    QTest::addColumn<bool>("bSafe");
    QTest::newRow("colour, font, date, float") << baWritten(sDir, QColor(1, 2, 3)) + baWritten(sDir, QFont("Sans", 9))
                                                       + baWritten(sDir, QDateTime::currentDateTime())
                                                       + baWritten(sDir, 1.5f)
                                               << true;
    QTest::newRow("a text starting with the tag") << baWritten(sDir, QStringLiteral("@Variant(\0\0\0\t")) << true;
    QTest::newRow("a picture") << baWritten(sDir, oPicture(50, 40)) << true;
    QTest::newRow("a null picture") << baWritten(sDir, QPixmap()) << true;
    // The limit is inclusive and applies to each side: 16384 x 16384 is accepted, and the next row
    // fails with a width of 16385 although it is only 10 high.
    QTest::newRow("a picture at the size limit") << baPictureOf(sDir, baPngHeader(16384, 16384)) << true;
    QTest::newRow("a picture too wide") << baPictureOf(sDir, baPngHeader(16385, 10)) << false;
    QTest::newRow("a picture too high") << baPictureOf(sDir, baPngHeader(10, 0x7fffffff)) << false;
    QTest::newRow("a picture in another format") << baPictureOf(sDir, QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0", 11) + QByteArray(30, 'j')) << false;
    QTest::newRow("a polygon (a counted list)") << baWritten(sDir, QPolygon(3)) << false;
    QTest::newRow("a map of values") << baWritten(sDir, QVariantMap{{"a", QPixmap(2, 2)}}) << false;
    QTest::newRow("a setup file this program wrote") << QByteArray() << true;
    // An escape "\\x" without hex digits: the library drops it and keeps the
    // character after it, here "@" (64) as the colour model.
    const QByteArray baWhole("\\xff\\xff\\x1\\x1\\x2\\x2\\x3\\x3\\0\\0)\n");
    QTest::newRow("a channel colour whose \\x has no digits")
        << "[AISettings0]\nChColor1=@Variant(\\0\\0\\0\\x43\\x@" + baWhole << false;
    QTest::newRow("a channel colour whose \\x is followed by an escape")
        << "[AISettings0]\nChColor1=@Variant(\\0\\0\\0\\x43\\x\\x1" + baWhole << true;
    QTest::newRow("a byte array whose \\x has no digits") << QByteArray("[G]\na=@ByteArray(A\\xxB)\n") << true;
    // Chopping the line end joins a second value to the same key. The first is a whole colour and
    // the second stops after its type word, so a check that looked at the first value alone would
    // accept the row.
    QTest::newRow("a list of colours, the second cut")
        << "[G]\na=@Variant(\\0\\0\\0\\x43\\x1" + baWhole.chopped(1) + ", @Variant(\\0\\0\\0\\x43)\n" << false;
    // Tags the library reads as tags although the text spells them otherwise.
    QTest::newRow("a tag whose @ is an escape") << QByteArray("[G]\na=\\x40Variant(\\0\\0\\0\\x43\\t)\n") << false;
    QTest::newRow("a tag with an escaped letter") << QByteArray("[G]\na=@Var\\x69ant(\\0\\0\\0\\x43\\t)\n") << false;
    QTest::newRow("a tag split by quotes") << QByteArray("[G]\na=@Var\"\"iant(\\0\\0\\0\\x43\\t)\n") << false;
    QTest::newRow("a text with an address") << QByteArray("[G]\na=\"mail me@host, \\t\"\n") << true;
}

void QVX_SetupDisplayGroupsTest::taggedValues()
{
    QFETCH(QByteArray, baText);
    QFETCH(bool, bSafe);
    if (baText.isEmpty()) {
        // Every display kind with pictures, palettes and byte arrays.
        SetupRecord o;
        for (int k = kAnalog; k <= kXY; ++k)
            o = oRecordOf(static_cast<Kind>(k), true, 1), o.voAnalogDisplays.append(oAnalog(kAnalog, true));
        o.voAnalogDisplays[0].oHistoryPixmap = oPicture(300, 200);
        const QString sFile = sPath("own.qvxcfg");
        oWriteAndRead(o, sFile);
        // This row goes through the overload that takes a path; the others pass their bytes
        // directly, together with a name.
        QVERIFY(QVX_SetupFileLimits::bSafeTaggedValues(sFile));
        return;
    }
    QCOMPARE(QVX_SetupFileLimits::bSafeTaggedValues(baText, "test"), bSafe);
}

void QVX_SetupDisplayGroupsTest::hostilePaletteColours_data()
{
    // The value of a display's first palette colour as it stands in the
    // file after the "=", and whether the file may be read. A colour's spec
    // byte (after the type word 0x43) beyond the library's models (0 to 5)
    // is no colour: the colour itself would then carry an invalid model.
    // Of a value that may be read, the colour the display gets.
    QTest::addColumn<QByteArray>("baValue");
    QTest::addColumn<bool>("bSafe");
    QTest::addColumn<int>("lSpec");
    // The two values differ in the model byte alone: \t is 9, beyond the known models, and \x1 is
    // 1, which is QColor::Rgb.
    const QByteArray baBad("@Variant(\\0\\0\\0\\x43\\t\\xff\\xff\\x1\\x1\\x2\\x2\\x3\\x3\\0\\0)");
    const QByteArray baGood("@Variant(\\0\\0\\0\\x43\\x1\\xff\\xff\\x1\\x1\\x2\\x2\\x3\\x3\\0\\0)");
    const int lRgb = QColor::Rgb;
    // The last column is not looked at in rows that are refused, because the test returns before
    // it reads a colour. The 0 there is a filler.
    QTest::newRow("spec byte 9") << baBad << false << 0;
    QTest::newRow("spec byte 9 after a tab") << "\t" + baBad << false << 0;
    QTest::newRow("spec byte 9 after blanks and tabs") << " \t \t" + baBad << false << 0;
    // Inside quotes the tab is part of the value: the library reads a text
    // that starts with a tab, never a tagged value, and no colour of it.
    QTest::newRow("spec byte 9 in quotes after a tab") << "\"\t" + baBad + "\"" << true << int(QColor::Invalid);
    QTest::newRow("a whole colour after a tab") << "\t" + baGood << true << lRgb;
    // "\\x" without hex digits is dropped by the library, the character
    // after it kept: "x" (120) and "@" (64) become the model.
    QTest::newRow("\\x without digits before an x") << QByteArray("@Variant(\\0\\0\\0\\x43\\xx1fireb00)") << false << 0;
    QTest::newRow("\\x without digits before an @")
        << QByteArray("@Variant(\\0\\0\\0\\x43\\x@1\\xff\\xff\\x1\\x1\\x2\\x2\\x3\\x3\\0\\0)") << false << 0;
    QTest::newRow("\\x without digits before a whole colour")
        << QByteArray("@Variant(\\0\\0\\0\\x43\\x\\x1\\xff\\xff\\x1\\x1\\x2\\x2\\x3\\x3\\0\\0)") << true << lRgb;
}

// Saves a full record, replaces the value of one colour in its text, and asks the check about the
// result. Only an accepted text is read, and its colour is then compared with the model the row
// expects.
void QVX_SetupDisplayGroupsTest::hostilePaletteColours()
{
    QFETCH(QByteArray, baValue);
    QFETCH(bool, bSafe);
    QFETCH(int, lSpec);
    // The row's name becomes the file name, so it must not contain a slash, which would name a
    // directory that does not exist.
    const QString sFile = sPath(QTest::currentDataTag() + QByteArray(".qvxcfg"));
    // The record has to be the full one: an empty record has no palettes, so the key searched for
    // below would not be in the file.
    oWriteAndRead(oRecordOf(kAnalog, true, 1), sFile);
    QFile oIn(sFile);
    QVERIFY(oIn.open(QIODevice::ReadOnly));
    QByteArray baText = oIn.readAll();
    oIn.close();
    const QByteArray baKey("ColorPalette0\\BackgroundColor=");
    const int lAt = baText.indexOf(baKey);
    QVERIFY2(lAt >= 0, baText.constData());
    const int lEnd = baText.indexOf('\n', lAt);
    // Replaces what stands between the equals sign and the line end and keeps both. The key is 30
    // characters long: found at 100 with the line end at 200, the 70 bytes from 130 on are
    // exchanged.
    baText.replace(lAt + baKey.size(), lEnd - lAt - baKey.size(), baValue);
    QCOMPARE(QVX_SetupFileLimits::bSafeTaggedValues(baText, "test"), bSafe);
    if (!bSafe)
        return;
    // What the check lets through reads as whole colours (or as no colour).
    const SetupRecord o = oReadText(sFile + ".edited", baText);
    QCOMPARE(o.voAnalogDisplays.size(), 1);
    const QColor oColour = o.voAnalogDisplays.at(0).voBackgroundColor.value(0);
    QCOMPARE(static_cast<int>(oColour.spec()), lSpec);
    // The two \xff bytes after the model byte are the alpha value. Full opacity shows that the
    // bytes after the model were read from the right place, also where a dropped \x stands in
    // front of it.
    if (lSpec == QColor::Rgb)
        QCOMPARE(oColour.alpha(), 0xff);
}

// Supplies main() with the application object that the pixmaps and fonts in these tests need. The
// .moc file is included below because the class with Q_OBJECT is declared in this source file and
// not in a header.
QTEST_MAIN(QVX_SetupDisplayGroupsTest)
#include "qvxsetupdisplaygroups_test.moc"
