// SPDX-License-Identifier: GPL-3.0-or-later
// Report templates in memory: the paper sizes (against the print layer's
// own page sizes), the areas of a sheet, lines, inserts and removals, the
// image list and the sharing of a copied template.
#include "report/template/qvx_papersizes.h"
#include "report/template/qvx_reporttemplatedata.h"

#include <QPageSize>
#include <QPen>
#include <QtTest>

#include <algorithm>

namespace {

// Sizes are compared as text because arg() prints a double with six significant digits: 215.9 - 20
// reads "195.9" whatever its last bits are. A failure then shows both sizes in readable form.
QString sSize(const QSizeF& o)
{
    return QStringLiteral("%1 x %2").arg(o.width()).arg(o.height());
}

// Rounds like sSize, so that origins which are sums of margins and heights can be compared with
// plain text.
QString sPoint(const QPointF& o)
{
    return QStringLiteral("(%1, %2)").arg(o.x()).arg(o.y());
}

}  // namespace

// Qt Test runs the private slots as tests and calls a slot named like a test plus _data first, to
// fill the rows which that test fetches. The class has no fields and each test builds its own
// templates, so no test depends on another having run.
class QVX_ReportTemplateDataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paperSizes_data();
    void paperSizes();
    void paperSizesMatchPrintLayer();
    void offeredPaperOrder();
    void newTemplate();
    void areaGeometry_data();
    void areaGeometry();
    void lines_data();
    void lines();
    void insertsAndRemovals();
    void pages();
    void imagePaths();
    void copiesShareUntilEdited();
};

void QVX_ReportTemplateDataTest::paperSizes_data()
{
    QTest::addColumn<int>("lId");
    QTest::addColumn<int>("lOrientation");
    QTest::addColumn<QSizeF>("oSize");
    QTest::addColumn<QString>("sName");
    // The named sheets have the ids 0 to 29. The custom id 30 and ids outside the range, here -1
    // and 31, give the size and name of A4.
    QTest::newRow("custom id") << 30 << 0 << QSizeF(210, 297) << "A4";
    QTest::newRow("id -1") << -1 << 0 << QSizeF(210, 297) << "A4";
    // The fallback to A4 comes with the turn: 210 x 297 becomes 297 x 210.
    QTest::newRow("id 31 landscape") << 31 << 1 << QSizeF(297, 210) << "A4";
    // Landscape swaps the two sides and does not sort them. Ledger is 431.8 x 279.4 in its
    // unturned form, so landscape makes it the taller way round, while Tabloid becomes the wider
    // one.
    QTest::newRow("Ledger landscape") << 28 << 1 << QSizeF(279.4, 431.8) << "Ledger";
    QTest::newRow("Tabloid landscape") << 29 << 1 << QSizeF(431.8, 279.4) << "Tabloid";
    // Only orientation 1 turns the sheet; another value such as 2 leaves it as it is.
    QTest::newRow("orientation 2 stays portrait") << 0 << 2 << QSizeF(210, 297) << "A4";
    QTest::newRow("B10 between B1 and B2") << 16 << 0 << QSizeF(31, 44) << "B10";
    QTest::newRow("Comm10E") << 25 << 0 << QSizeF(105, 241) << "Comm10E";
    QTest::newRow("Letter landscape") << 2 << 1 << QSizeF(279.4, 215.9) << "Letter";
}

void QVX_ReportTemplateDataTest::paperSizes()
{
    QFETCH(int, lId);
    QFETCH(int, lOrientation);
    QFETCH(QSizeF, oSize);
    QFETCH(QString, sName);
    QCOMPARE(sSize(getPaperSizeMM(lId, lOrientation)), sSize(oSize));
    QCOMPARE(sGetPaperSizeName(lId), sName);
    // The portrait function takes no orientation, so turning its result here checks that both
    // functions work from the same sizes.
    const QSizeF oPortrait = getPortraitPaperSizeMM(lId);
    QCOMPARE(sSize(lOrientation == 1 ? oPortrait.transposed() : oPortrait), sSize(oSize));
}

// The ids go to the printer unchanged: each named sheet must be the print
// layer's sheet of that id (its envelope sizes are exact to 0.3 mm, ours
// rounded to whole millimetres).
void QVX_ReportTemplateDataTest::paperSizesMatchPrintLayer()
{
    // The loop stops before the custom id, which has no size of its own to compare. Width is held
    // against width and height against height, so a Ledger stored the other way round would fail
    // by 152.4 mm, far above the 1 mm allowed.
    for (int32_t lId = 0; lId < kCustomPaperSizeId; ++lId) {
        const QSizeF oOurs = getPortraitPaperSizeMM(lId);
        const QSizeF oQt = QPageSize::size(QPageSize::PageSizeId(lId), QPageSize::Millimeter);
        // The message names the id because all ids run in one test, without row names to tell them
        // apart.
        QVERIFY2(qAbs(oOurs.width() - oQt.width()) <= 1.0 && qAbs(oOurs.height() - oQt.height()) <= 1.0,
                 qPrintable(QStringLiteral("id %1: %2, the print layer %3").arg(lId).arg(sSize(oOurs), sSize(oQt))));
    }
}

void QVX_ReportTemplateDataTest::offeredPaperOrder()
{
    const QList<int32_t> llIds = getPaperSizeIdList();
    QStringList lsNames;
    for (int32_t lId : llIds)
        lsNames << sGetPaperSizeName(lId);
    // The list goes by series and name, not by id, so the order is checked through the names.
    QCOMPARE(lsNames.join(' '), QStringLiteral("A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 B0 B1 B2 B3 B4 B5 B6 B7 B8 B9 B10 "
                                               "C5E Comm10E DLE Executive Folio Ledger Legal Letter Tabloid"));
    // A0 to A3 have the ids 5 to 8 and A4 has 0, so a position in this list must not be used as an
    // id.
    QCOMPARE(llIds.mid(0, 5), (QList<int32_t>{5, 6, 7, 8, 0}));
    // Sorted, the list must read 0, 1, 2 up to 29. Together with the size check this proves that
    // each id is offered exactly once; value() gives -1 past the end, so a short list fails
    // instead of reading outside it.
    QList<int32_t> llSorted = llIds;
    std::sort(llSorted.begin(), llSorted.end());
    for (int32_t i = 0; i < kCustomPaperSizeId; ++i)
        QCOMPARE(llSorted.value(i, -1), i);
    QCOMPARE(llSorted.size(), 30);
}

void QVX_ReportTemplateDataTest::newTemplate()
{
    QVX_ReportTemplateData o;
    QCOMPARE(o.sTitle, QStringLiteral("Quvex6 Report"));
    QCOMPARE(o.sCreator, QStringLiteral("Quvex6"));
    QVERIFY(!o.oCreated.isValid() && !o.oModified.isValid());
    QCOMPARE(o.lPaperSizeId, 0);
    QCOMPARE(o.lOrientation, 0);
    QVERIFY(!o.bMirror);
    QCOMPARE(QVector<double>({o.dLeftMargin, o.dRightMargin, o.dTopMargin, o.dBottomMargin}),
             QVector<double>({10, 10, 10, 10}));
    QVERIFY(o.loPages.isEmpty());
    // The header and footer exist without a page. Their width is the sheet less the side margins,
    // 210 - 10 - 10 = 190, and their height starts at 0.
    QCOMPARE(sSize(o.getAreaSize(QVX_ReportTemplateData::kHeader)), QStringLiteral("190 x 0"));
    QCOMPARE(sSize(o.getAreaSize(QVX_ReportTemplateData::kFooter)), QStringLiteral("190 x 0"));
    o.vInsertPage(0);
    QCOMPARE(o.loPages.size(), 1);
    // With both heights at 0 the page gets all between the margins: 297 - 10 - 10 = 277.
    QCOMPARE(sSize(o.getAreaSize(0)), QStringLiteral("190 x 277"));
}

void QVX_ReportTemplateDataTest::areaGeometry_data()
{
    QTest::addColumn<int>("lPaper");
    QTest::addColumn<QSizeF>("oCustom");  // QSizeF() is -1 x -1, the default
    QTest::addColumn<int>("lOrientation");
    QTest::addColumn<QVector<double>>("vdMargins");  // left, right, top, bottom
    QTest::addColumn<QSizeF>("oHeaderFooter");       // header and footer height
    QTest::addColumn<bool>("bMirror");
    QTest::addColumn<QString>("sPageSize");
    QTest::addColumn<QString>("sOrigins");  // header, page, footer on a mirrored page
    const QVector<double> vd10{10, 10, 10, 10};
    const QVector<double> vdUneven{20, 5, 12, 8};
    // The turned sheet is 297 x 210. The page is 297 - 20 = 277 wide and 210 - 20 - 30 = 160 high;
    // it starts below the header at 10 + 15 = 25, and the footer follows at 25 + 160 = 185.
    QTest::newRow("A4 landscape") << 0 << QSizeF() << 1 << vd10 << QSizeF(15, 15) << false << "277 x 160"
                                  << "(10, 10) (10, 25) (10, 185)";
    // On a mirrored page the right margin, 5, moves to the left side. The width stays 210 - 25 =
    // 185, so only the x of the origins changes, not the sizes.
    QTest::newRow("mirrored page, mirror on") << 0 << QSizeF() << 0 << vdUneven << QSizeF(15, 10) << true
                                              << "185 x 252" << "(5, 12) (5, 27) (5, 279)";
    // The origins are asked for a mirrored page here too, but with the template's mirror off they
    // start at the left margin of 20.
    QTest::newRow("mirrored page, mirror off") << 0 << QSizeF() << 0 << vdUneven << QSizeF(15, 10) << false
                                               << "185 x 252" << "(20, 12) (20, 27) (20, 279)";
    QTest::newRow("Letter portrait") << 2 << QSizeF() << 0 << vd10 << QSizeF(0, 0) << false << "195.9 x 259.4"
                                     << "(10, 10) (10, 10) (10, 269.4)";
    QTest::newRow("custom sheet") << 30 << QSizeF(100, 200) << 0 << vd10 << QSizeF(5, 5) << false << "80 x 170"
                                  << "(10, 10) (10, 15) (10, 185)";
    // The custom sheet turns like a named one: 100 x 200 becomes 200 x 100, which leaves 180 x 70
    // after the margins, header and footer.
    QTest::newRow("custom sheet landscape") << 30 << QSizeF(100, 200) << 1 << vd10 << QSizeF(5, 5) << false
                                            << "180 x 70" << "(10, 10) (10, 15) (10, 85)";
    // A custom paper whose sides are still at the default of -1 counts as A4, so the areas do not
    // get negative sizes.
    QTest::newRow("custom without a size is A4") << 30 << QSizeF(-1, -1) << 0 << vd10 << QSizeF(0, 0) << false
                                                 << "190 x 277" << "(10, 10) (10, 10) (10, 287)";
}

void QVX_ReportTemplateDataTest::areaGeometry()
{
    QFETCH(int, lPaper);
    QFETCH(QSizeF, oCustom);
    QFETCH(int, lOrientation);
    QFETCH(QVector<double>, vdMargins);
    QFETCH(QSizeF, oHeaderFooter);
    QFETCH(bool, bMirror);
    QFETCH(QString, sPageSize);
    QFETCH(QString, sOrigins);
    QVX_ReportTemplateData o;
    o.dCustomWidth = oCustom.width();
    o.dCustomHeight = oCustom.height();
    o.vSetPaper(lPaper, lOrientation, bMirror, vdMargins[0], vdMargins[1], vdMargins[2], vdMargins[3]);
    // The QSizeF is only a carrier for two heights: its width is the header's and its height the
    // footer's.
    o.oHeader.dHeight = oHeaderFooter.width();
    o.oFooter.dHeight = oHeaderFooter.height();
    // No page has been inserted. The geometry of a page area does not depend on the page being
    // there, so page 0 can be asked here and page 3 further down.
    const double dWidth = o.getAreaSize(0).width();
    QCOMPARE(sSize(o.getAreaSize(0)), sPageSize);
    // The header and footer take the width of the page and only have a height of their own.
    QCOMPARE(sSize(o.getAreaSize(QVX_ReportTemplateData::kHeader)), sSize(QSizeF(dWidth, o.oHeader.dHeight)));
    QCOMPARE(sSize(o.getAreaSize(QVX_ReportTemplateData::kFooter)), sSize(QSizeF(dWidth, o.oFooter.dHeight)));
    QCOMPARE(sPoint(o.getAreaOrigin(QVX_ReportTemplateData::kHeader, true)) + ' ' + sPoint(o.getAreaOrigin(3, true)) +
                 ' ' + sPoint(o.getAreaOrigin(QVX_ReportTemplateData::kFooter, true)),
             sOrigins);
    // A page that is not mirrored starts at the left margin whatever the
    // template says.
    QCOMPARE(o.getAreaOrigin(0, false).x(), vdMargins[0]);
}

void QVX_ReportTemplateDataTest::lines_data()
{
    QTest::addColumn<QLineF>("oDrawn");
    QTest::addColumn<int>("lOrientation");
    QTest::addColumn<double>("dLength");
    QTest::addColumn<QLineF>("oStored");
    QTest::newRow("horizontal") << QLineF(20, 50, 80, 50) << 1 << 60.0 << QLineF(20, 50, 80, 50);
    QTest::newRow("vertical") << QLineF(50, 20, 50, 35) << 2 << 15.0 << QLineF(50, 20, 50, 35);
    // A point has no direction; it is stored as orientation 1 with length 0.
    QTest::newRow("one point") << QLineF(7, 7, 7, 7) << 1 << 0.0 << QLineF(7, 7, 7, 7);
    // The direction of drawing is not kept: the line starts at its left end, x 20, or at its top
    // end in the row below, and the length is positive.
    QTest::newRow("drawn right to left") << QLineF(80, 50, 20, 50) << 1 << 60.0 << QLineF(20, 50, 80, 50);
    QTest::newRow("drawn bottom to top") << QLineF(50, 35, 50, 20) << 2 << 15.0 << QLineF(50, 20, 50, 35);
}

void QVX_ReportTemplateDataTest::lines()
{
    QFETCH(QLineF, oDrawn);
    QFETCH(int, lOrientation);
    QFETCH(double, dLength);
    QFETCH(QLineF, oStored);
    QVX_ReportTemplateData o;
    // Only area 0 needs a page; the footer takes lines without one.
    o.vInsertPage(0);
    const QPen oPen(Qt::black, 3, Qt::DotLine);
    o.vAddLine(QVX_ReportTemplateData::kFooter, oDrawn, oPen);
    o.vAddLine(0, oDrawn, oPen);
    for (int32_t lArea : {QVX_ReportTemplateData::kFooter, 0}) {
        const QVX_ReportLineData* po = o.poGetLineConst(lArea, 0);
        // The pointer is null if the line was not stored, and QVERIFY leaves the test before it is
        // used.
        QVERIFY(po);
        QCOMPARE(po->lOrientation, lOrientation);
        QCOMPARE(po->dLength, dLength);
        QCOMPARE(po->oPen, oPen);
        // The end points follow from the start, length and orientation: the vertical row gives y
        // 20 and 20 + 15 = 35.
        QCOMPARE(o.getLineEndPoints(lArea, 0), oStored);
    }
}

void QVX_ReportTemplateDataTest::insertsAndRemovals()
{
    QVX_ReportTemplateData o;
    o.vInsertPage(0);
    const int32_t kH = QVX_ReportTemplateData::kHeader;
    o.vAddText(kH, QPointF(1, 2), QSizeF(3, 4), 1, "first");
    o.vAddText(kH, QPointF(), QSizeF(0, 0), 0, "second");
    // An insert position outside the list is moved to the nearest end: 100 appends and -5 goes to
    // the front.
    o.vInsertText(kH, 100, QPointF(), QSizeF(0, 0), 0, "third");
    o.vInsertText(kH, -5, QPointF(), QSizeF(0, 0), 0, "front");
    QStringList ls;
    for (int32_t i = 0; i < int32_t(o.dwGetNumTexts(kH)); ++i)
        ls << o.poGetTextConst(kH, i)->sText;
    QCOMPARE(ls, (QStringList{"front", "first", "second", "third"}));
    // This text was added first but is at index 1, since "front" was put before it.
    const QVX_ReportTextData* poFirst = o.poGetTextConst(kH, 1);
    QCOMPARE(QVector<double>({poFirst->dX, poFirst->dY, poFirst->dWidth, poFirst->dHeight}),
             QVector<double>({1, 2, 3, 4}));
    QCOMPARE(poFirst->lBorder, 1);
    QCOMPARE(poFirst->lRotation, 0);

    // Nothing lands elsewhere and nothing goes for an index out of range.
    QCOMPARE(o.dwGetNumTexts(QVX_ReportTemplateData::kFooter), 0u);
    QCOMPARE(o.dwGetNumTexts(0), 0u);
    o.vAddText(0, QPointF(), QSizeF(0, 0), 0, "a");
    o.vAddText(0, QPointF(), QSizeF(0, 0), 0, "b");
    o.vAddText(0, QPointF(), QSizeF(0, 0), 0, "c");
    // Unlike an insert, a removal does not move its index into the range: 5, -1 and 3, which is
    // just past the last text, leave all three in place.
    o.vRemoveText(0, 5);
    o.vRemoveText(0, -1);
    o.vRemoveText(0, 3);
    QCOMPARE(o.dwGetNumTexts(0), 3u);
    // Removing "b" moves "c" down to index 1, so index 2 is out of range and gives null below.
    o.vRemoveText(0, 1);
    QCOMPARE(o.poGetTextConst(0, 1)->sText, QStringLiteral("c"));
    QVERIFY(!o.poGetTextConst(0, 2) && !o.poGetText(0, -1));

    // Displays live on pages only, with the rendering defaults.
    o.vAddDisplay(0, QPointF(0, 5), QSizeF(170, 50), 2, "AnalogDisplay#1");
    // The add to the header is dropped without an error; the counts and the null pointer below
    // show it.
    o.vAddDisplay(kH, QPointF(), QSizeF(0, 0), 0, "FFTDisplay#2");
    QCOMPARE(o.dwGetNumDisplays(kH), 0u);
    QCOMPARE(o.dwGetNumDisplays(QVX_ReportTemplateData::kFooter), 0u);
    QVERIFY(!o.poGetDisplayConst(kH, 0));
    QCOMPARE(o.dwGetNumDisplays(0), 1u);
    const QVX_ReportDisplayData* poDisplay = o.poGetDisplayConst(0, 0);
    QCOMPARE(poDisplay->sDisplayName, QStringLiteral("AnalogDisplay#1"));
    QCOMPARE(poDisplay->lBorder, 2);
    QCOMPARE(poDisplay->lPalette, 0);
    QCOMPARE(QVector<bool>({poDisplay->bBlackWhite, poDisplay->bShowCursors, poDisplay->bShowComments,
                            poDisplay->bShowGrid, poDisplay->bShowTriggerLevels, poDisplay->bShowChannelUnits,
                            poDisplay->bShowChannelNames, poDisplay->bShowCursorValues}),
             QVector<bool>({false, true, true, true, false, false, false, false}));
    QCOMPARE(QVector<int32_t>({poDisplay->lDataLineWidth, poDisplay->lCursorLineWidth, poDisplay->lGridLineWidth,
                               poDisplay->lCommentLineWidth, poDisplay->lRotation}),
             QVector<int32_t>({1, 1, 1, 1, 0}));
    o.vRemoveDisplay(0, 1);
    QCOMPARE(o.dwGetNumDisplays(0), 1u);
    o.vRemoveDisplay(0, 0);
    QCOMPARE(o.dwGetNumDisplays(0), 0u);

    // An area that does not exist takes nothing and gives nothing.
    o.vAddImage(4, QPointF(), QSizeF(0, 0), 0, "/x.png");
    o.vAddText(-3, QPointF(), QSizeF(0, 0), 0, "x");
    // Counts for an area that does not exist are 0, so a loop over its elements does not run.
    QCOMPARE(o.dwGetNumImages(4), 0u);
    QVERIFY(!o.poGetImage(4, 0) && !o.poGetLine(-3, 0));
    QCOMPARE(o.oGetImagePaths(), QStringList());
}

void QVX_ReportTemplateDataTest::pages()
{
    QVX_ReportTemplateData o;
    for (const char* psz : {"p0", "p1", "p2"}) {
        // Position 100 is past the end, so each page is appended and is the last one when its text
        // is added.
        o.vInsertPage(100);
        o.vAddText(o.loPages.size() - 1, QPointF(), QSizeF(0, 0), 0, psz);
    }
    // Names each page by its first text, or "-" if it has none. The template is captured by
    // reference, so each call shows its present state.
    const auto sPages = [&o]() {
        QStringList ls;
        for (int32_t i = 0; i < o.loPages.size(); ++i)
            ls << (o.dwGetNumTexts(i) ? o.poGetTextConst(i, 0)->sText : QStringLiteral("-"));
        return ls.join(' ');
    };
    o.vRemovePage(-1);
    o.vRemovePage(3);
    QCOMPARE(sPages(), QStringLiteral("p0 p1 p2"));
    o.vInsertPage(-2);
    QCOMPARE(sPages(), QStringLiteral("- p0 p1 p2"));
    // The editor keeps a removed page in a template of its own and puts it
    // back; a copy of this template's own page goes in as well.
    QVX_ReportTemplateData oKept;
    // The arguments are the source template, the source page and the position to insert at. Page 2
    // is "p1" here, because the empty page at the front moved the others up by one.
    oKept.vInsertPageCopy(o, 2, 0);
    o.vRemovePage(2);
    QCOMPARE(sPages(), QStringLiteral("- p0 p2"));
    o.vInsertPageCopy(oKept, 0, 2);
    // The source is the template being changed: its page 3, "p2", is copied to the end, which
    // gives two pages with that text.
    o.vInsertPageCopy(o, 3, 100);
    // oKept has only page 0, so page 1 does not exist and nothing is inserted.
    o.vInsertPageCopy(oKept, 1, 0);
    QCOMPARE(sPages(), QStringLiteral("- p0 p1 p2 p2"));
    // The edit goes to the copy at index 4; page 3, which it was copied from, must keep its text.
    o.poGetText(4, 0)->sText = "p3";
    QCOMPARE(sPages(), QStringLiteral("- p0 p1 p2 p3"));
    QCOMPARE(oKept.poGetTextConst(0, 0)->sText, QStringLiteral("p1"));
}

void QVX_ReportTemplateDataTest::imagePaths()
{
    QVX_ReportTemplateData o;
    o.vInsertPage(0);
    // The areas are filled out of order on purpose: the result must come as header, footer, pages,
    // and in list order within each.
    o.vAddImage(0, QPointF(), QSizeF(0, 0), 0, "/p/page.png");
    o.vAddImage(QVX_ReportTemplateData::kFooter, QPointF(), QSizeF(0, 0), 0, "/f/1.png");
    o.vAddImage(QVX_ReportTemplateData::kHeader, QPointF(), QSizeF(0, 0), 0, "/h/1.png");
    o.vAddImage(QVX_ReportTemplateData::kFooter, QPointF(), QSizeF(0, 0), 0, "/f/2.png");
    o.vInsertImage(QVX_ReportTemplateData::kHeader, 0, QPointF(), QSizeF(0, 0), 0, "/h/0.png");
    // This path is in the header as well. It appears twice in the result, since the list has one
    // entry for each image and does not merge equal paths.
    o.vAddImage(QVX_ReportTemplateData::kFooter, QPointF(), QSizeF(0, 0), 0, "/h/1.png");
    QCOMPARE(o.oGetImagePaths(), (QStringList{"/h/0.png", "/h/1.png", "/f/1.png", "/f/2.png", "/h/1.png", "/p/page.png"}));
}

// A copied template shares its records (the same addresses) through every
// read; an edit on either side makes only the edited list its own.
void QVX_ReportTemplateDataTest::copiesShareUntilEdited()
{
    QVX_ReportTemplateData oOriginal;
    oOriginal.vInsertPage(0);
    oOriginal.vInsertPage(1);
    oOriginal.vAddText(0, QPointF(1, 1), QSizeF(0, 0), 0, "<p>original</p>");
    oOriginal.vAddText(1, QPointF(), QSizeF(0, 0), 0, "<p>second page</p>");
    oOriginal.vAddLine(0, QLineF(0, 0, 10, 0), QPen());
    oOriginal.vAddImage(QVX_ReportTemplateData::kHeader, QPointF(), QSizeF(0, 0), 0, "/h.png");
    oOriginal.vAddDisplay(0, QPointF(), QSizeF(0, 0), 0, "AnalogDisplay#1");

    QVX_ReportTemplateData oCopy = oOriginal;
    const QVX_ReportTemplateData& roCopy = oCopy;
    // The count, the image list and the end points are read before the addresses are compared, so
    // a read that made its own copy of the records would show up below.
    QCOMPARE(oCopy.dwGetNumTexts(0), 1u);
    QCOMPARE(oCopy.oGetImagePaths(), QStringList{"/h.png"});
    QCOMPARE(oCopy.getLineEndPoints(0, 0), QLineF(0, 0, 10, 0));
    // The pointers themselves are compared, not the records: they are equal only while both
    // templates use the same record in memory.
    QCOMPARE(oCopy.poGetDisplayConst(0, 0), oOriginal.poGetDisplayConst(0, 0));
    QCOMPARE(oCopy.poGetLineConst(0, 0), oOriginal.poGetLineConst(0, 0));
    QCOMPARE(oCopy.poGetImageConst(QVX_ReportTemplateData::kHeader, 0),
             oOriginal.poGetImageConst(QVX_ReportTemplateData::kHeader, 0));
    QCOMPARE(roCopy.poGetTextConst(0, 0), oOriginal.poGetTextConst(0, 0));

    // The getter for editing separates the list it reaches into. Code that only reads should use
    // the Const getters, which leave the records shared.
    oCopy.poGetText(0, 0)->sText = "<p>edited</p>";
    QCOMPARE(oOriginal.poGetTextConst(0, 0)->sText, QStringLiteral("<p>original</p>"));
    QCOMPARE(oCopy.poGetTextConst(0, 0)->sText, QStringLiteral("<p>edited</p>"));
    QVERIFY(oCopy.poGetTextConst(0, 0) != oOriginal.poGetTextConst(0, 0));
    // The other lists and the other page are still shared.
    QCOMPARE(oCopy.poGetTextConst(1, 0), oOriginal.poGetTextConst(1, 0));
    QCOMPARE(oCopy.poGetLineConst(0, 0), oOriginal.poGetLineConst(0, 0));
    QCOMPARE(oCopy.poGetImageConst(QVX_ReportTemplateData::kHeader, 0),
             oOriginal.poGetImageConst(QVX_ReportTemplateData::kHeader, 0));

    // The other way round, and by inserts and removals.
    oOriginal.poGetImage(QVX_ReportTemplateData::kHeader, 0)->sFilePath = "/changed.png";
    oOriginal.vRemoveLine(0, 0);
    oCopy.vAddDisplay(0, QPointF(), QSizeF(0, 0), 0, "FFTDisplay#2");
    oCopy.vRemovePage(1);
    QCOMPARE(oCopy.oGetImagePaths(), QStringList{"/h.png"});
    QCOMPARE(oCopy.dwGetNumLines(0), 1u);
    QCOMPARE(oOriginal.dwGetNumDisplays(0), 1u);
    // The copy dropped its second page, yet the original still has two.
    QCOMPARE(oOriginal.loPages.size(), 2);
    QCOMPARE(oCopy.dwGetNumDisplays(0), 2u);
}

// Supplies main() for this test program. The moc file is included after it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(QVX_ReportTemplateDataTest)
#include "qvxreporttemplatedata_test.moc"
