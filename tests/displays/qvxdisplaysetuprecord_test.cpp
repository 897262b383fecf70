// SPDX-License-Identifier: GPL-3.0-or-later
// The common part of a display's setup record: get, apply on a fresh
// display, get again; geometry of a maximised display; palettes; the
// picture and the project's switch; damaged records.
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "displays/analog/qvx_analogdisplay.h"
#include "displays/analog/qvx_analogdisplayscreen.h"
#include "settings/setupfile/qvx_analogdisplaysetup.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/setupfile/qvx_displaysetup.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"

namespace {

// The caller owns the display. Callers declare a holder before the display, so the display is
// destroyed first; a Qt parent deletes the children it still has, and the unique_ptr would then
// delete the display a second time.
std::unique_ptr<QVX_AnalogDisplay> poNewDisplay(QWidget* poHolder = nullptr)
{
    auto po = std::make_unique<QVX_AnalogDisplay>(0, nullptr, nullptr, poHolder);
    po->resize(600, 400);
    return po;
}

// One colour all over, so a single pixel is enough to tell which picture came back.
QPixmap oPicture(const QColor& c)
{
    QPixmap o(40, 30);
    o.fill(c);
    return o;
}

}  // namespace

// Most tests take the record of one display, apply it to a fresh one and compare what that one
// gives back. A cast to QVX_BaseDisplay reaches the common record, QVX_DisplaySetup; without the
// cast the analog display gives its own QVX_AnalogDisplaySetup, which the bookmark and comment
// tests use. The displays are local to each test, and only the temporary directory is shared.
class QvxDisplaySetupRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this once before the first test, and so before any display exists that could
    // read settings.
    void initTestCase()
    {
        // Both paths point into the temporary directory, so the user's own settings neither
        // influence the tests nor get changed. setPath does not affect QSettings objects that
        // already exist.
        qputenv("HOME", m_oDir.path().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_oDir.path());
    }

    void roundTrip();
    void maximisedGeometry();
    void palettes_data();
    void palettes();
    void pictureFollowsTheProjectSwitch();
    void bookmarksRoundTrip();
    void damagedBookmarkArrays_data();
    void damagedBookmarkArrays();
    void commentsRoundTrip();
    void damagedCommentArrays_data();
    void damagedCommentArrays();

private:
    // Removed with its contents when the test object is destroyed, after the last test.
    QTemporaryDir m_oDir;
};

// Sets values on the first screen, carries them over to a second display and compares the two
// records field by field.
void QvxDisplaySetupRecordTest::roundTrip()
{
    auto a = poNewDisplay();
    QVX_BaseDisplayScreen* s = a->poScreen;
    // Has to come before the two calls below: palette 2 exists only with a count of three.
    s->setPaletteCount(3);
    s->setBackgroundColor(2, QColor(1, 2, 3));
    s->selectColorPalette(2, true);
    s->setDataLineWidth(3, true);
    s->setCursorLineWidth(4, true);
    s->setCommentLineWidth(5, true);
    s->setCommentFontSize(14);
    // The first style comes back as the paint mode of the channel comments, the second as that of
    // the display comments.
    s->vSetCommentStyles(2, 3);
    s->setDrawMode(4);
    s->setAxisFontSize(11);
    // The cast picks the base class's function and with it the common record, not the analog one.
    const QVX_DisplaySetup o = static_cast<QVX_BaseDisplay*>(a.get())->getDisplaySetup();
    // -1 stands for no locked channel; this display has no channels at all.
    QCOMPARE(o.lLockedCursorAChId, -1);
    QCOMPARE(o.lLockedCursorBChId, -1);
    QVERIFY(o.oHistoryPixmap.isNull());
    QCOMPARE(o.lChannelCommentPaintMode, 2);
    QCOMPARE(o.lDisplayCommentPaintMode, 3);
    QCOMPARE(o.lCommentLineWidth, 5);

    auto b = poNewDisplay();
    static_cast<QVX_BaseDisplay*>(b.get())->applyDisplaySetup(o);
    const QVX_DisplaySetup r = static_cast<QVX_BaseDisplay*>(b.get())->getDisplaySetup();
    QCOMPARE(r.sTitle, o.sTitle);
    QCOMPARE(QRect(r.dwX, r.dwY, r.dwWidth, r.dwHeight), QRect(o.dwX, o.dwY, o.dwWidth, o.dwHeight));
    QCOMPARE(r.dwNrOfColorPalettes, 3u);
    QCOMPARE(r.dwActiveColorPalette, 2);
    QCOMPARE(r.voBackgroundColor, o.voBackgroundColor);
    QCOMPARE(r.voCommentTextColor, o.voCommentTextColor);
    QCOMPARE(r.voCursorBColor, o.voCursorBColor);
    // Pointers to members let one loop compare all these fields. A braced list needs one type for
    // all entries, so fields of another type are compared on their own above and below. A new
    // field of this type belongs in the list.
    for (auto pm : {&QVX_DisplaySetup::lDataLineWidth, &QVX_DisplaySetup::lCursorLineWidth,
                    &QVX_DisplaySetup::lChannelCommentPaintMode, &QVX_DisplaySetup::lDisplayCommentPaintMode,
                    &QVX_DisplaySetup::lSampleDrawMode, &QVX_DisplaySetup::lCommentFontSize,
                    &QVX_DisplaySetup::lCommentLineWidth, &QVX_DisplaySetup::lAxisFontSize})
        QCOMPARE(r.*pm, o.*pm);
    QCOMPARE(r.bTearOffZoomBookmarksMenu, false);
}

// A maximised display must not pass its size on as the normal one, and applying its record must
// not move the window around the target display.
void QvxDisplaySetupRecordTest::maximisedGeometry()
{
    QWidget oHolder;
    oHolder.setGeometry(0, 0, 800, 600);
    auto a = poNewDisplay(&oHolder);
    a->setWindowState(Qt::WindowMaximized);
    const QVX_DisplaySetup o = static_cast<QVX_BaseDisplay*>(a.get())->getDisplaySetup();
    // The record holds 10, 10, 700 × 500 instead of the holder's 800 × 600; that the display was
    // maximised is kept separately in dwWinState.
    QCOMPARE(QRect(o.dwX, o.dwY, o.dwWidth, o.dwHeight), QRect(10, 10, 700, 500));
    // 2 is the value of Qt::WindowMaximized, and the 0 used further down is Qt::WindowNoState.
    QCOMPARE(o.dwWinState, 2);
    // Applied to a display elsewhere: maximised, its holder left alone.
    QWidget oOther;
    oOther.setGeometry(5, 6, 300, 200);
    auto b = poNewDisplay(&oOther);
    static_cast<QVX_BaseDisplay*>(b.get())->applyDisplaySetup(o);
    QCOMPARE(b->windowState(), Qt::WindowMaximized);
    QCOMPARE(oOther.geometry(), QRect(5, 6, 300, 200));
    // A normal state puts the holder where the record says.
    QVX_DisplaySetup oNormal = o;
    oNormal.dwWinState = 0;
    static_cast<QVX_BaseDisplay*>(b.get())->applyDisplaySetup(oNormal);
    QCOMPARE(oOther.geometry(), QRect(10, 10, 700, 500));
}

// Every row is applied to a screen with two palettes and index 0 active. The list length says how
// many grid colours the record carries, which may differ from its palette count.
void QvxDisplaySetupRecordTest::palettes_data()
{
    QTest::addColumn<int>("lCount");
    QTest::addColumn<int>("lIndex");
    QTest::addColumn<int>("lListLength");
    QTest::addColumn<int>("lExpectedCount");
    QTest::addColumn<int>("lExpectedIndex");
    QTest::newRow("three palettes, index 2, onto two") << 3 << 2 << 3 << 3 << 2;
    // The index is limited to the last palette: 7 with a count of 3 becomes 2.
    QTest::newRow("index beyond the count is clamped") << 3 << 7 << 3 << 3 << 2;
    // The one colour in the list goes to palette 0; palette 1 keeps the colour it had.
    QTest::newRow("short colour lists keep the screen's colours") << 3 << 1 << 1 << 3 << 1;
    // Refused as a whole, not cut to 16: the screen keeps its two palettes and index 0, although
    // index 3 was asked for.
    QTest::newRow("a count above 16 is refused") << 17 << 3 << 17 << 2 << 0;
}

void QvxDisplaySetupRecordTest::palettes()
{
    QFETCH(int, lCount);
    QFETCH(int, lIndex);
    QFETCH(int, lListLength);
    QFETCH(int, lExpectedCount);
    QFETCH(int, lExpectedIndex);
    auto a = poNewDisplay();
    QVX_BaseDisplayScreen* s = a->poScreen;
    s->setPaletteCount(2);
    s->selectColorPalette(0, true);
    // Read before the record is applied, as the reference for the rows where palette 1 must not
    // change.
    const QColor oGridBefore = s->getGridColor(1);
    // Starts from a real record, so only the fields changed below differ from the display's state.
    QVX_DisplaySetup o = static_cast<QVX_BaseDisplay*>(a.get())->getDisplaySetup();
    o.dwNrOfColorPalettes = static_cast<uint32_t>(lCount);
    o.dwActiveColorPalette = lIndex;
    o.voGridColor.clear();
    // The red part is ten times the index, so a colour on the screen tells which list entry it
    // came from.
    for (int i = 0; i < lListLength; ++i)
        o.voGridColor.append(QColor(10 * i, 20, 30));
    o.lDataLineWidth = 6;
    static_cast<QVX_BaseDisplay*>(a.get())->applyDisplaySetup(o);
    QCOMPARE(s->oGetColorPalettes().lPaletteCount, lExpectedCount);
    QCOMPARE(s->lGetColorPaletteIndex(), lExpectedIndex);
    if (lCount <= 16) {
        QCOMPARE(s->getGridColor(0), QColor(0, 20, 30));
        QCOMPARE(s->getGridColor(1), lListLength > 1 ? QColor(10, 20, 30) : oGridBefore);
    } else {
        // The list does have an entry for palette 1, but with the count refused its colours are
        // not taken either.
        QCOMPARE(s->getGridColor(1), oGridBefore);
    }
    // The record's other fields apply in every case.
    QCOMPARE(s->lGetDataLineWidth(), 6);
}

// The record carries a picture only while a project is open and its switch for display pictures is
// on. Applying is independent of that: a stored picture is shown, a null one changes nothing.
void QvxDisplaySetupRecordTest::pictureFollowsTheProjectSwitch()
{
    auto a = poNewDisplay();
    a->show();
    // The picture checks need a screen that is really on display, so the test waits for the
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(a.get()));
    QVX_BaseDisplayScreen* s = a->poScreen;
    s->setBackgroundPicture(oPicture(Qt::red));
    QVX_Project oProject;
    a->poProject = &oProject;
    // No project open: no picture, and applying it keeps the screen's.
    QVX_DisplaySetup o = static_cast<QVX_BaseDisplay*>(a.get())->getDisplaySetup();
    QVERIFY(o.oHistoryPixmap.isNull());
    static_cast<QVX_BaseDisplay*>(a.get())->applyDisplaySetup(o);
    QVERIFY(!s->oGetDataPicture().isNull());
    // A stored picture is shown.
    o.oHistoryPixmap = oPicture(Qt::green);
    static_cast<QVX_BaseDisplay*>(a.get())->applyDisplaySetup(o);
    QCOMPARE(s->oGetDataPicture().toImage(), o.oHistoryPixmap.toImage());
    // Replaces the green picture just applied, so the screen again has one of its own.
    s->setBackgroundPicture(oPicture(Qt::red));
    oProject.vCreateTemporaryProject();
    QVERIFY(oProject.bIsOpen());
    // An open project alone is not enough; the switch starts off.
    QVERIFY(static_cast<QVX_BaseDisplay*>(a.get())->getDisplaySetup().oHistoryPixmap.isNull());
    oProject.vSetStoreDisplayPictures(true);
    // Compared as images, because QPixmap has no comparison of its own.
    QCOMPARE(static_cast<QVX_BaseDisplay*>(a.get())->getDisplaySetup().oHistoryPixmap.toImage(), s->oGetDataPicture().toImage());
    // The kept copy of a history display comes first.
    s->savePicture();
    // The copy kept by savePicture is red and the screen is now blue, so the red pixel below shows
    // which of the two the record takes.
    s->setBackgroundPicture(oPicture(Qt::blue));
    QCOMPARE(static_cast<QVX_BaseDisplay*>(a.get())->getDisplaySetup().oHistoryPixmap.toImage().pixelColor(1, 1), QColor(Qt::red));
    oProject.vCloseAllProjectData();
    // The project was declared after the display and is destroyed before it, so the display must
    // not keep the pointer.
    a->poProject = nullptr;
}

namespace {
// Only the x limits vary. Equal arguments give an area without width, which the test for damaged
// arrays uses.
QVX_DisplaySettings oMark(double x0, double x1)
{
    QVX_DisplaySettings o;
    o.dXMin = x0;
    o.dXMax = x1;
    o.dYMin = -500;
    o.dYMax = 500;
    return o;
}
}  // namespace

// Two names and areas must come back in the same order, and the second display must write the same
// bytes as the first.
void QvxDisplaySetupRecordTest::bookmarksRoundTrip()
{
    auto a = poNewDisplay();
    a->poScreen->addZoomBookmark(QStringLiteral("first"), oMark(0, 10));
    a->poScreen->addZoomBookmark(QStringLiteral("zweite Marke"), oMark(5, 7.5));
    const QVX_AnalogDisplaySetup o = a->getDisplaySetup();
    auto b = poNewDisplay();
    b->applyDisplaySetup(o, false);
    const QVector<QVX_BaseDisplayScreen::ZoomBookmark>& vo = b->poScreen->voGetZoomBookmarks();
    QCOMPARE(vo.size(), 2);
    QCOMPARE(vo[1].sName, QStringLiteral("zweite Marke"));
    // This comparison covers the limits and the y division count, but not the x division count or
    // the flags.
    QCOMPARE(vo[1].oArea, oMark(5, 7.5));
    QCOMPARE(b->getDisplaySetup().oZoomBookmarks, o.oZoomBookmarks);
}

// Builds the damaged arrays from a valid one with two bookmarks. An entry is the name followed by
// its area, and both names have three letters, so the second entry starts exactly in the middle.
void QvxDisplaySetupRecordTest::damagedBookmarkArrays_data()
{
    QTest::addColumn<QByteArray>("abyData");
    QVX_DataRequestSettings oRequest;
    auto a = poNewDisplay();
    a->poScreen->addZoomBookmark(QStringLiteral("one"), oMark(0, 10));
    a->poScreen->addZoomBookmark(QStringLiteral("two"), oMark(5, 8));
    const QByteArray aby = a->poScreen->abyGetZoomBookmarks();
    // Six bytes into the second entry: past the 4 bytes of the name's length and one character of
    // two bytes.
    QTest::newRow("cut inside the second name") << aby.left(aby.size() / 2 + 6);
    // The area ends with a 4-byte division count, of which one byte is left.
    QTest::newRow("cut inside the last area") << aby.left(aby.size() - 3);
    // Both entries are complete here; the array is refused only for what follows them.
    QTest::newRow("one stray byte") << aby + QByteArray(1, '\0');
    QByteArray abyLong = aby;
    abyLong[0] = char(0x7f);  // a name length of about 2 GB
    QTest::newRow("a name longer than the array") << abyLong;
    QByteArray abyArea;
    {
        QDataStream oStream(&abyArea, QIODevice::WriteOnly);
        // This array can be read without an error, so it has to be refused for the value of the
        // area.
        QVX_DisplaySettings oEmpty = oMark(3, 3);
        oStream << QStringLiteral("empty") << oEmpty;
    }
    QTest::newRow("an empty area") << abyArea;
}

// The array is taken whole or not at all. Several rows start with an intact first bookmark, and
// that one must not appear either.
void QvxDisplaySetupRecordTest::damagedBookmarkArrays()
{
    QFETCH(QByteArray, abyData);
    auto a = poNewDisplay();
    // Shows afterwards whether a refused array cleared the list or added to it.
    a->poScreen->addZoomBookmark(QStringLiteral("kept"), oMark(1, 2));
    QVX_AnalogDisplaySetup o = a->getDisplaySetup();
    o.oZoomBookmarks = abyData;
    o.lDataLineWidth = 5;
    a->applyDisplaySetup(o, false);
    // Nothing of the damaged array, nothing stored lost, the rest applied.
    QCOMPARE(a->poScreen->voGetZoomBookmarks().size(), 1);
    QCOMPARE(a->poScreen->voGetZoomBookmarks()[0].sName, QStringLiteral("kept"));
    QCOMPARE(a->poScreen->lGetDataLineWidth(), 5);
}

namespace {
// Two display comments, one locked with a moved marker, and the moved boxes
// of two comments of one channel and one of another.
void vAddComments(QVX_BaseDisplayScreen& o)
{
    // The first comment has its position in pixels with a fraction for y, the second in axis
    // values, so both kinds pass through the record.
    QVX_BaseDisplayScreen::DisplayComment c;
    c.sText = QStringLiteral("relative");
    c.bPositionMoved = true;
    c.lXPixel = 40;
    c.lYPixel = 60;
    c.dYFraction = 15;
    c.oTextRect = QRect(1, 2, 30, 40);
    o.appendDisplayComment(c);
    // Clears the fields of the first comment; otherwise its moved flag and pixel position would go
    // into the second.
    c = {};
    c.sText = QStringLiteral("locked\nzwei Zeilen");
    c.bLockedToX = true;
    c.bMarkerMoved = true;
    c.dXValue = 1.5;
    c.dYValue = -20;
    c.dMarkerXValue = 2.5;
    c.dMarkerYValue = 30;
    c.oMarkerRect = QRect(5, 6, 4, 4);
    o.appendDisplayComment(c);
    // The first two arguments are the keys the box is found under later, the last two its x and y
    // value. The third call uses a negative second key, which has to keep its sign.
    o.insertComment(7, 100, 1.0, 2.0);
    o.insertComment(7, 200, 3.0, 4.0);
    o.insertComment(9, -5, 5.0, 6.0);
}
}  // namespace

// Compares single fields first, which shows what was lost, and then the complete arrays of both
// displays.
void QvxDisplaySetupRecordTest::commentsRoundTrip()
{
    auto a = poNewDisplay();
    vAddComments(*a->poScreen);
    const QVX_AnalogDisplaySetup o = a->getDisplaySetup();
    auto b = poNewDisplay();
    b->applyDisplaySetup(o, false);
    const auto& vo = b->poScreen->voGetDisplayComments();
    QCOMPARE(vo.size(), 2);
    QCOMPARE(vo[0].sText, QStringLiteral("relative"));
    QVERIFY(vo[0].bPositionMoved && !vo[0].bLockedToX);
    QCOMPARE(QPoint(vo[0].lXPixel, vo[0].lYPixel), QPoint(40, 60));
    QCOMPARE(vo[0].dYFraction, 15.0);
    QVERIFY(vo[1].bLockedToX && vo[1].bMarkerMoved);
    QCOMPARE(vo[1].dMarkerXValue, 2.5);
    QCOMPARE(vo[1].dMarkerYValue, 30.0);
    QCOMPARE(vo[1].oMarkerRect, QRect(5, 6, 4, 4));
    const auto& mo = b->poScreen->moGetCommentBoxes();
    // The outer key is the channel, the inner one the second argument of insertComment; both lists
    // are expected in rising order.
    QCOMPARE(mo.keys(), (QList<quint64>{7, 9}));
    QCOMPARE(mo[7].keys(), (QList<qint64>{100, 200}));
    QCOMPARE(mo[7][200].dXValue, 3.0);
    QCOMPARE(mo[9][-5].dYValue, 6.0);
    const QVX_AnalogDisplaySetup r = b->getDisplaySetup();
    QCOMPARE(r.oDisplayComments, o.oDisplayComments);
    QCOMPARE(r.oChannelComments, o.oChannelComments);
}

// The first column says which of the two arrays the damaged bytes replace: true for the channel
// comments' boxes, false for the display comments.
void QvxDisplaySetupRecordTest::damagedCommentArrays_data()
{
    QTest::addColumn<bool>("bBoxes");
    QTest::addColumn<QByteArray>("abyData");
    auto a = poNewDisplay();
    vAddComments(*a->poScreen);
    const QByteArray abyComments = a->poScreen->abyGetDisplayComments();
    const QByteArray abyBoxes = a->poScreen->abyGetCommentBoxes();
    QTest::newRow("comments cut inside the second text") << false << abyComments.left(abyComments.size() / 2 + 8);
    QTest::newRow("comments cut inside the last rectangle") << false << abyComments.left(abyComments.size() - 2);
    QByteArray abyLong = abyComments;
    // Top byte of the first text's length, which the stream writes first, as with the bookmark
    // names.
    abyLong[0] = char(0x7f);
    QTest::newRow("a text longer than the array") << false << abyLong;
    QTest::newRow("boxes cut inside an entry") << true << abyBoxes.left(abyBoxes.size() - 5);
    QByteArray abyCount = abyBoxes;
    // The channel key takes bytes 0 to 7, so byte 8 is the top byte of the count that follows:
    // 0x40 makes it more than 1073741824.
    abyCount[8] = char(0x40);  // an entry count of about a billion
    QTest::newRow("a box count larger than the array") << true << abyCount;
    QByteArray abyNegative = abyBoxes;
    // Sets the sign bit: a count of 2 becomes 0xff000002, or -16777214. A check against an upper
    // limit alone would let it pass.
    abyNegative[8] = char(0xff);
    QTest::newRow("a negative box count") << true << abyNegative;
}

// Damages one of the two arrays and leaves the other valid, so each row also shows that one
// refused array does not stop the other from being applied.
void QvxDisplaySetupRecordTest::damagedCommentArrays()
{
    QFETCH(bool, bBoxes);
    QFETCH(QByteArray, abyData);
    auto a = poNewDisplay();
    QVX_BaseDisplayScreen::DisplayComment c;
    c.sText = QStringLiteral("kept");
    a->poScreen->appendDisplayComment(c);
    a->poScreen->insertComment(1, 2, 3, 4);
    // Taken after the comment and the box were added, so the array left intact contains these same
    // two entries.
    QVX_AnalogDisplaySetup o = a->getDisplaySetup();
    (bBoxes ? o.oChannelComments : o.oDisplayComments) = abyData;
    o.lDataLineWidth = 4;
    a->applyDisplaySetup(o, false);
    // The damaged array adds nothing; what the display had is kept, the rest
    // of the record applied.
    const int lComments = a->poScreen->voGetDisplayComments().size();
    // Display comments are appended. With damaged boxes the valid comment array adds a second
    // "kept" to the one already there; with damaged comments only the existing one remains.
    QCOMPARE(lComments, bBoxes ? 2 : 1);
    QCOMPARE(a->poScreen->voGetDisplayComments()[0].sText, QStringLiteral("kept"));
    QCOMPARE(a->poScreen->moGetCommentBoxes().size(), 1);
    // Stays 1 in both cases: a valid box array brings the same channel and key again, which
    // replaces the entry instead of adding one.
    QCOMPARE(a->poScreen->moGetCommentBoxes()[1].size(), 1);
    QCOMPARE(a->poScreen->lGetDataLineWidth(), 4);
}

// Creates the application object that the widgets and pixmaps here cannot do without.
QTEST_MAIN(QvxDisplaySetupRecordTest)
#include "qvxdisplaysetuprecord_test.moc"
