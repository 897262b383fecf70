// SPDX-License-Identifier: GPL-3.0-or-later
// A real analog display in the shown main window on the demo card: a zoomed
// area, three palettes, changed view switches, zoom bookmarks and display
// comments are gathered, written to a setup file, read, applied to a new
// analog display and gathered again equal. Through the window's own setup
// save and load, every open display's record comes back as it was gathered.
#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <memory>

#include "displays/analog/qvx_analogdisplay.h"
#include "displays/control/qvx_basedisplaycontrol.h"
#include "displays/screen/qvx_basedisplayscreen.h"
#include "displays/control/qvx_displaycontrol.h"
#include "displays/qvx_displaysettings.h"
#include "qvx_mainwindow.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxdisplaytestwindow.h"
#include "settings/setupfile/setuprecord.h"

namespace {

// Both set flags are raised, so the x range and the y range each count as given; the division
// counts are the same for every area, 10 across and 8 up.
QVX_DisplaySettings oArea(double x0, double x1, double y0, double y1)
{
    QVX_DisplaySettings o;
    o.dXMin = x0;
    o.dXMax = x1;
    o.lXDiv = 10;
    o.dYMin = y0;
    o.dYMax = y1;
    o.lYDiv = 8;
    o.bXSet = o.bYSet = true;
    return o;
}

// A display set away from its defaults in every part the record carries.
void vChange(QVX_AnalogDisplay* d)
{
    // A normal window of its own size: a maximised one follows the area,
    // which the window is still laying out.
    d->setWindowState(Qt::WindowNoState);
    // The gathered position and size are those of this parent window, not of the display inside
    // it; gatherApplyGather expects exactly 20, 30, 420 and 310 back.
    if (QWidget* poHolder = d->parentWidget())
        poHolder->setGeometry(20, 30, 420, 310);
    QVX_BaseDisplayScreen* s = d->poScreen;
    // The count comes first because the calls below address palettes 1 and 2, which need three
    // palettes to exist.
    s->setPaletteCount(3);
    s->setBackgroundColor(1, QColor(1, 2, 3));
    s->setGridColor(2, QColor(200, 100, 50));
    s->setCommentTextColor(0, QColor(9, 9, 90));
    s->selectColorPalette(2, true);
    s->setDataLineWidth(3, true);
    s->setCommentFontSize(15);
    s->setDrawMode(2);
    QVX_DisplaySettings a = oArea(-250, 750, -1500, 2500);
    d->poControl->applyDisplaySettings(&a, false);
    const int id = d->lDisplayId;
    d->slShowGrid(id, false);
    d->slShowTrigLine(id, false);
    d->slShowSegmentBorders(id, true);
    d->slSetCursorMode(id, true);
    d->slSetZoomRectMode(id, 2);
    d->slShowComments(id, false);
    s->addZoomBookmark(QStringLiteral("Anstieg \xc2\xb5"), oArea(0, 10, -1, 1));
    s->addZoomBookmark(QStringLiteral("tail"), oArea(500, 750, -100, 100));
    // The line break in the text has to survive the setup file, where an entry takes one line.
    QVX_BaseDisplayScreen::DisplayComment c;
    c.sText = QStringLiteral("peak\nzwei Zeilen");
    c.bLockedToX = true;
    c.dXValue = 12.5;
    c.dYValue = -20;
    c.oTextRect = QRect(4, 5, 60, 30);
    s->appendDisplayComment(c);
    // Cursors sit on pixels: what the screen reports back is what a second
    // screen of the same size shows for it.
    QApplication::processEvents();
    // The x range spans 1000 units in a window 420 pixels wide, so a pixel covers at least 2.4
    // units, and about 13 units in y (4000 over 310). The value read back can therefore differ
    // from the one set here.
    s->setCursorValue(CURSOR_A, 100, 400);
    s->setCursorValue(CURSOR_B, 600, -900);
}

// Names the parts in which b, the later setup, departs from a, the expected one. It only words the
// failure message: the verdict comes from the setups' own comparison, so a part not looked at here
// can fail a test with an empty text.
QString sDifferences(const QVX_AnalogDisplaySetup& a, const QVX_AnalogDisplaySetup& b)
{
    QStringList ls;
    // Converting to QVX_DisplaySetup leaves only the part shared by the display kinds to compare.
    // The casts to int show a position left of or above the origin as negative: a stored
    // 4294967291 prints as -5.
    if (QVX_DisplaySetup(a) != QVX_DisplaySetup(b))
        ls << QString("common part: %1 %2,%3 %4x%5 state %6 sync %7 palettes %8/%9 title %10 picture %11")
                  .arg(b.sTitle == a.sTitle)
                  .arg(int(b.dwX)).arg(int(b.dwY)).arg(b.dwWidth).arg(b.dwHeight).arg(b.dwWinState)
                  .arg(b.lSyncGroupId).arg(b.dwNrOfColorPalettes).arg(b.dwActiveColorPalette).arg(b.sTitle)
                  .arg(b.oHistoryPixmap.isNull())
              + QString(" was %1,%2 %3x%4 state %5").arg(int(a.dwX)).arg(int(a.dwY)).arg(a.dwWidth).arg(a.dwHeight).arg(a.dwWinState);
    // A differing tick count also ends up here but is not printed, so an area that looks right in
    // the message points to the ticks. Numbers print with six significant digits, which can hide a
    // smaller difference.
    if (a.dZoomMinX != b.dZoomMinX || a.dZoomMaxX != b.dZoomMaxX || a.dZoomMinY != b.dZoomMinY
        || a.dZoomMaxY != b.dZoomMaxY || a.lZoomNumXTicks != b.lZoomNumXTicks)
        ls << QString("area %1..%2 / %3..%4").arg(b.dZoomMinX).arg(b.dZoomMaxX).arg(b.dZoomMinY).arg(b.dZoomMaxY);
    if (a.oChNamesList != b.oChNamesList)
        ls << "names " + b.oChNamesList.join(',');
    if (a.oZoomBookmarks != b.oZoomBookmarks)
        ls << "bookmarks";
    if (a.oDisplayComments != b.oDisplayComments)
        ls << "comments";
    // Each row pairs a label with a pointer to the member it names, so one loop compares them all
    // and a new switch needs just one more row.
    const std::pair<const char*, bool QVX_AnalogDisplaySetup::*> aFlags[] = {
        {"channels", &QVX_AnalogDisplaySetup::bShowChannels},
        {"progress", &QVX_AnalogDisplaySetup::bShowProgressBar},
        {"grid", &QVX_AnalogDisplaySetup::bShowGrid},
        {"trigger line", &QVX_AnalogDisplaySetup::bShowTrigLine},
        {"trigger levels", &QVX_AnalogDisplaySetup::bShowTrigLevels},
        {"timestamps", &QVX_AnalogDisplaySetup::bShowTimestamp},
        {"segments", &QVX_AnalogDisplaySetup::bShowSegmentBorders},
        {"cursor mode", &QVX_AnalogDisplaySetup::bCursorMode},
        {"history", &QVX_AnalogDisplaySetup::bHistoryMode},
        {"zoom scale", &QVX_AnalogDisplaySetup::bZoomScaleMode},
        {"spread y", &QVX_AnalogDisplaySetup::bSpreadYAxis},
        {"ignore timestamps", &QVX_AnalogDisplaySetup::bIgnoreTimestamps},
        {"bookmarks shown", &QVX_AnalogDisplaySetup::bShowZoomBookmarks},
        {"comments shown", &QVX_AnalogDisplaySetup::bShowComments},
        {"dim", &QVX_AnalogDisplaySetup::bDimBackgroundChannels},
        {"interpolation", &QVX_AnalogDisplaySetup::bTrigPosInterpolation},
        {"hidden y", &QVX_AnalogDisplaySetup::bHideYScale}};
    for (const auto& f : aFlags)
        if (a.*f.second != b.*f.second)
            ls << f.first;
    if (a.lZoomRectMode != b.lZoomRectMode || a.dwStreamModeSpan != b.dwStreamModeSpan
        || a.dwStreamModeUpdate != b.dwStreamModeUpdate)
        ls << "modes";
    if (a.dCursorAPosX != b.dCursorAPosX || a.dCursorAPosY != b.dCursorAPosY || a.dCursorBPosX != b.dCursorBPosX
        || a.dCursorBPosY != b.dCursorBPosY)
        ls << QString("cursors %1,%2 %3,%4 -> %5,%6 %7,%8")
                  .arg(a.dCursorAPosX).arg(a.dCursorAPosY).arg(a.dCursorBPosX).arg(a.dCursorBPosY)
                  .arg(b.dCursorAPosX).arg(b.dCursorAPosY).arg(b.dCursorBPosX).arg(b.dCursorBPosY);
    if (a.oChannelComments != b.oChannelComments)
        ls << "channel comments";
    return ls.join("; ");
}

}  // namespace

class QVX_SetupDisplaysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void gatherApplyGather();
    void savedAndLoadedByTheWindow();

private:
    QString m_sDir;
    // Held by the class and not by the test function, because a failed check returns from the
    // function at once and cleanup must still reach the window.
    std::unique_ptr<QVX_MainWindow> m_poWindow;
};

void QVX_SetupDisplaysTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxsetupdisplays";
    QVERIFY(bPrepareAppTestHome(m_sDir));
}

// Qt Test calls this after each test function, also after a failed one, so the next test opens a
// window of its own.
void QVX_SetupDisplaysTest::cleanup()
{
    vCloseDisplayTestWindow(m_poWindow);
}

void QVX_SetupDisplaysTest::gatherApplyGather()
{
    m_poWindow = poOpenDisplayTestWindow();
    // The cast is unchecked and rests on kind 0 being an analog display; the check below catches
    // only a null pointer.
    auto* d = static_cast<QVX_AnalogDisplay*>(poNewTestDisplay(m_poWindow.get(), 0));
    QVERIFY(d);
    vChange(d);
    const QVX_AnalogDisplaySetup oGathered = d->getDisplaySetup();
    QCOMPARE(oGathered.dwWinState, 0u);
    QCOMPARE(QRect(int(oGathered.dwX), int(oGathered.dwY), int(oGathered.dwWidth), int(oGathered.dwHeight)),
             QRect(20, 30, 420, 310));
    QCOMPARE(oGathered.dwNrOfColorPalettes, 3u);
    QCOMPARE(oGathered.dwActiveColorPalette, 2u);
    QCOMPARE(oGathered.dZoomMinX, -250.0);
    // Two empty lists would also compare equal, so the round trip proves something only if there
    // are bookmarks and comments to lose.
    QVERIFY(!oGathered.oZoomBookmarks.isEmpty() && !oGathered.oDisplayComments.isEmpty());
    // Loose bounds around the 100 and -900 that were set, because the cursors move to whole
    // pixels.
    QVERIFY(oGathered.dCursorAPosX > 50 && oGathered.dCursorBPosY < -800);

    SetupRecord oSaved;
    oSaved.vAddAnalogDisplaySetup(oGathered);
    const QString sFile = m_sDir + "/display.qvxcfg";
    // QSettings merges into an existing file, so entries of an earlier run would otherwise be read
    // back as if just written.
    QFile::remove(sFile);
    {
        // The inner scope matters: the destructor writes the pending entries to disk before the
        // file is read.
        QSettings oFile(sFile, QSettings::IniFormat);
        oSaved.vWriteSetup(oFile, true);
    }
    SetupRecord oRead;
    {
        QSettings oFile(sFile, QSettings::IniFormat);
        oRead.vReadSetup(oFile);
    }
    QCOMPARE(oRead.voAnalogDisplays.size(), 1);
    // Splits the causes of a failure: a difference here comes from writing or reading the file,
    // one at the end of the test from applying or gathering.
    QVERIFY(oRead.voAnalogDisplays.at(0) == oGathered);

    auto* e = static_cast<QVX_AnalogDisplay*>(poNewTestDisplay(m_poWindow.get(), 0));
    QVERIFY(e && e != d);
    e->applyDisplaySetup(oRead.oGetAnalogDisplaySetup(0), false);
    // Lets the new display's pending layout events run before it is gathered, since its size and
    // cursor pixels are part of the comparison.
    QApplication::processEvents();
    const QVX_AnalogDisplaySetup oAgain = e->getDisplaySetup();
    QVERIFY2(oAgain == oGathered, qPrintable(sDifferences(oGathered, oAgain)));
}

void QVX_SetupDisplaysTest::savedAndLoadedByTheWindow()
{
    m_poWindow = poOpenDisplayTestWindow();
    auto* d = static_cast<QVX_AnalogDisplay*>(poNewTestDisplay(m_poWindow.get(), 0));
    QVERIFY(d);
    vChange(d);
    QVERIFY(poNewTestDisplay(m_poWindow.get(), 2));  // an FFT display
    QVX_DisplayControl* poRegistry = QVX_DisplayControl::poGetInstance();
    const uint32_t dwAnalog = poRegistry->getNrOfDisplays(0);  // the start-up display and ours
    QVector<QVX_AnalogDisplaySetup> voAnalog;
    // Gathered before the save and in registry order; the loaded records are compared index by
    // index, so the file must keep that order.
    for (uint32_t i = 0; i < poRegistry->getNrOfDisplays(0); ++i)
        voAnalog << static_cast<QVX_AnalogDisplay*>(poRegistry->getAnalogDisplay(i))->getDisplaySetup();
    QVERIFY(dwAnalog >= 2);

    const QString sFile = m_sDir + "/window.qvxcfg";
    m_poWindow->vWriteSetupFile(sFile, false);
    // A separate process lists the file's sections, so python3 must be on the path. The wait fails
    // if it cannot start or takes over 30 seconds.
    QProcess oPython;
    oPython.start("python3", {QString(QVX_SOURCE_DIR) + "/tests/oracles/setup_program.py", sFile, "sections"});
    QVERIFY(oPython.waitForFinished(30000));
    const QStringList lsLines = QString::fromUtf8(oPython.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QStringList lsSections;
    for (uint32_t i = 0; i < dwAnalog; ++i)
        lsSections << "AnalogDisplay" + QString::number(i);
    lsSections << "FFTDisplay0";
    // The first ten characters of the output line are dropped and the rest split at commas; only
    // names ending in Display and a number stay. With two analog displays the list must be
    // AnalogDisplay0, AnalogDisplay1, FFTDisplay0, in that order.
    QCOMPARE(lsLines.value(0).mid(10).split(',').filter(QRegularExpression("Display[0-9]+$")), lsSections);
    // The changed display was opened after the start-up one and is the last analog entry: with two
    // displays, index 1. The zoom check below confirms it.
    const int lOurs = static_cast<int>(dwAnalog) - 1;
    QCOMPARE(voAnalog.at(lOurs).dZoomMinX, -250.0);

    m_poWindow->vLoadSetupFile(sFile, false);
    // The checks after the refused load go through this same pointer, to see that the record was
    // kept.
    const SetupRecord* poLoaded = m_poWindow->poGetSetupRecord();
    QCOMPARE(poLoaded->voAnalogDisplays.size(), voAnalog.size());
    for (int i = 0; i < voAnalog.size(); ++i)
        QVERIFY2(poLoaded->voAnalogDisplays.at(i) == voAnalog.at(i),
                 qPrintable(sDifferences(voAnalog.at(i), poLoaded->voAnalogDisplays.at(i))));
    QCOMPARE(poLoaded->voFFTDisplays.size(), 1);
    QVERIFY(poLoaded->voDigitalDisplays.isEmpty() && poLoaded->voXYDisplays.isEmpty());

    // The same file with a picture header of 20000 x 20000 pixels (a few
    // bytes that the settings library would decode into 1.6 GB): refused
    // with the load's message before anything is read, the loaded record
    // and the open displays kept.
    QByteArray baBomb;
    {
        QDataStream o(&baBomb, QIODevice::WriteOnly);
        // QSettings decodes an @Variant( entry with this stream version, so the bytes must be laid
        // out for it.
        o.setVersion(QDataStream::Qt_4_0);
        o << quint32(65) << qint32(1);
        // The length is given because the bytes contain zeros: 8 of PNG signature, 4 of chunk
        // length (13) and 4 of chunk name make 16.
        o.writeRawData("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        // The 13 header bytes: two sizes of 4 and five single bytes, big-endian as both
        // QDataStream and PNG have it. At 4 bytes a pixel, 20000 x 20000 makes the 1.6 GB.
        o << quint32(20000) << quint32(20000) << quint8(8) << quint8(0) << quint8(0) << quint8(0) << quint8(0);
    }
    const QString sBomb = m_sDir + "/picture.qvxcfg";
    // QFile::copy does not overwrite, so a file left by an earlier run would stay in place.
    QFile::remove(sBomb);
    QFile::copy(sFile, sBomb);
    {
        QSettings oFile(sBomb, QSettings::IniFormat);
        oFile.setValue("XYDisplay0/HistoryPixmap", baBomb);
    }
    QFile oBomb(sBomb);
    QVERIFY(oBomb.open(QIODevice::ReadOnly));
    QByteArray baText = oBomb.readAll();
    oBomb.close();
    // QSettings puts quotes around a value only when its characters need them, so both spellings
    // count.
    QVERIFY(baText.contains("HistoryPixmap=\"@ByteArray(") || baText.contains("HistoryPixmap=@ByteArray("));
    // The added entry has to be the last byte array in the file, since other entries may use the
    // same form. Changing its 11-character prefix makes QSettings decode the bytes into an object
    // on reading instead of returning them raw.
    const int lAt = baText.lastIndexOf("@ByteArray(");
    baText.replace(lAt, 11, "@Variant(");
    QVERIFY(oBomb.open(QIODevice::WriteOnly | QIODevice::Truncate));
    oBomb.write(baText);
    oBomb.close();
    // Set up before the load, because the message box holds up vLoadSetupFile until it is
    // answered.
    QVX_DialogAnswerer oAnswer("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    m_poWindow->vLoadSetupFile(sBomb, false);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(oAnswer.sGetText(), "Loading of Configuration: [" + sBomb + "] failed");
    QCOMPARE(poLoaded->voAnalogDisplays.size(), voAnalog.size());
    QVERIFY(poLoaded->voAnalogDisplays.at(lOurs) == voAnalog.at(lOurs));
    QCOMPARE(poRegistry->getNrOfDisplays(0), dwAnalog);
}

QTEST_MAIN(QVX_SetupDisplaysTest)
#include "qvxsetupdisplays_test.moc"
