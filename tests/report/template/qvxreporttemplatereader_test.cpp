// SPDX-License-Identifier: GPL-3.0-or-later
// Report template files read back: the text forms under a German locale,
// hand-written variations and every error text as one table of small
// documents, the limits for files from outside, the dates, a second read on
// the same reader, what the writer stores read back equal (and rewritten
// to the byte), and a file another program wrote (Python's xml.etree,
// tests/oracles/report_template_rewrite.py).
#include "report/template/qvx_papersizes.h"
#include "report/template/qvx_reporttemplatedata.h"
#include "report/template/qvx_reporttemplategenerator.h"
#include "report/template/qvx_reporttemplateparser.h"

#include "tests/guisupport/qvxoracle.h"
#include "tests/report/qvxreporttemplatesamples.h"
#include "tests/support/qvx_testpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QtTest>

#include <clocale>
#include <functional>

using Project = std::function<QString(const QVX_ReportTemplateData&)>;
// Qt Test keeps the columns of a data table as QVariant, so a column type has to be registered as
// a metatype. The macro specialises a Qt template in the global namespace, so it has to stay
// outside the unnamed namespace below.
Q_DECLARE_METATYPE(Project)
using TextForm = std::function<QString()>;
Q_DECLARE_METATYPE(TextForm)

namespace {

using Parser = QVX_ReportTemplateParser;
using Gen = QVX_ReportTemplateGenerator;
// An area is addressed by one number: 0, 1 and so on for the pages, or one of these two for the
// header and the footer.
constexpr int32_t kH = QVX_ReportTemplateData::kHeader;
constexpr int32_t kF = QVX_ReportTemplateData::kFooter;

// arg() with a plain place marker ignores the locale and prints a double with up to 6 significant
// digits, so the expected texts hold under the German locale too: 1.5 stays "1.5" and a million
// becomes "1e+06".
QString sPoint(const QPointF& o)
{
    return QStringLiteral("%1 %2").arg(o.x()).arg(o.y());
}

// The result looks like the size syntax of the template files; a size that could not be parsed
// shows as "-1x-1".
QString sSize(const QSizeF& o)
{
    return QStringLiteral("%1x%2").arg(o.width()).arg(o.height());
}

// Folds the returned value and the success flag into one text. "0" therefore means a valid false,
// and a refused word gives "invalid" whatever value came back with it.
QString sBool(const QString& sText)
{
    bool bOk = false;
    const bool b = Parser::bParseBool(sText, &bOk);
    return bOk ? QString::number(b) : QStringLiteral("invalid");
}

// The index is checked against the area's count before the text is fetched, so a row about a
// missing text fails with "no text" instead of reading through a bad pointer.
QString sText(const QVX_ReportTemplateData& o, int32_t lArea, int32_t i)
{
    const QVX_ReportTextData* po = o.dwGetNumTexts(lArea) > static_cast<uint32_t>(i) ? o.poGetTextConst(lArea, i)
                                                                                       : nullptr;
    if (!po)
        return QStringLiteral("no text");
    // The text itself is appended after the last arg(), so a percent sign in it is never taken for
    // a place marker. An empty text leaves the blank at the end, which is why some expected
    // strings end in one, such as "0 0 0x0 0 0 ".
    return QStringLiteral("%1 %2 %3 %4 %5 ").arg(po->dX).arg(po->dY).arg(sSize(QSizeF(po->dWidth, po->dHeight)))
               .arg(po->lBorder).arg(po->lRotation) + po->sText;
}

// There is no range check here: the caller must know that line i was read. Pen styles appear as
// Qt's numbers, 1 solid, 2 dash and 3 dot.
QString sLine(const QVX_ReportTemplateData& o, int32_t lArea, int32_t i)
{
    const QVX_ReportLineData& ro = *o.poGetLineConst(lArea, i);
    return QStringLiteral("%1 %2 %3 o%4 w%5 s%6")
        .arg(ro.dX).arg(ro.dY).arg(ro.dLength).arg(ro.lOrientation).arg(ro.oPen.width()).arg(ro.oPen.style());
}

// Looks at the first display of the first page without checking that either exists, so the caller
// has to do that first. In the pattern "v%10", arg() reads the two digits as place 10, not as
// place 1 followed by a zero.
QString sDisplay(const QVX_ReportTemplateData& o)
{
    const QVX_ReportDisplayData& ro = *o.poGetDisplayConst(0, 0);
    return QStringLiteral("%1 p%2 bw%3 c%4 m%5 g%6 t%7 u%8 n%9 v%10 ")
               .arg(ro.sDisplayName).arg(ro.lPalette).arg(ro.bBlackWhite).arg(ro.bShowCursors)
               .arg(ro.bShowComments).arg(ro.bShowGrid).arg(ro.bShowTriggerLevels).arg(ro.bShowChannelUnits)
               .arg(ro.bShowChannelNames).arg(ro.bShowCursorValues) +
           QStringLiteral("w%1,%2,%3,%4 r%5 b%6")
               .arg(ro.lDataLineWidth).arg(ro.lCursorLineWidth).arg(ro.lGridLineWidth).arg(ro.lCommentLineWidth)
               .arg(ro.lRotation).arg(ro.lBorder);
}

// The coarse view for rows where only the progress matters. A page counts from its start tag on,
// so a read that fails inside the first page still gives "pages 1".
QString sPages(const QVX_ReportTemplateData& o)
{
    return QStringLiteral("pages %1").arg(o.loPages.size());
}

// Truncating matters because rows of a table write to the same path one after the other: a short
// document must not keep the tail of a longer one. A short write counts as a failure.
bool bWrite(const QString& sPath, const QByteArray& oContent)
{
    QFile oFile(sPath);
    return oFile.open(QIODevice::WriteOnly | QIODevice::Truncate) && oFile.write(oContent) == oContent.size();
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray oRead(const QString& sPath)
{
    QFile oFile(sPath);
    return oFile.open(QIODevice::ReadOnly) ? oFile.readAll() : QByteArray();
}

}  // namespace

// Qt Test calls the private slots in the order they are declared, with initTestCase() first. A
// slot ending in _data fills the table for the slot of the same name, which then runs once per
// row.
class QVX_ReportTemplateReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void conversions_data();
    void conversions();
    void documents_data();
    void documents();
    void limits_data();
    void limits();
    void datesAndMissingFile();
    void secondReadStartsClean();
    void writtenTemplatesReadBack();
    void rewritesAreStable();
    void fileOfAnotherWriter();

private:
    // Usable only after initTestCase() has set the folder; before that the path would start at the
    // root directory.
    QString sFile(const QString& sName) const { return m_sDir + '/' + sName; }
    QString m_sDir;
};

// Runs once before the tests; if one of its checks fails, Qt Test runs none of them. The C locale
// is only asked for: where it is not installed, a note is printed and the tests go on.
void QVX_ReportTemplateReaderTest::initTestCase()
{
    // Numbers in the file never take the user's decimal comma.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        qInfo("de_DE.UTF-8 is not installed: the German locale is set in Qt only");
    // Qt's default locale is separate from the one set by setlocale(), which governs C functions
    // such as strtod() and printf(). Both are German here, so a conversion that follows either of
    // them would show up.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    m_sDir = QString(QVX_TEST_TMPDIR) + "/qvxreporttemplatereader";
    // Files of an earlier run are removed first, so that a name meant to be missing really is
    // missing.
    QDir(m_sDir).removeRecursively();
    QVERIFY(QDir().mkpath(m_sDir));
}

// The rows store calls, not results: the parser runs only when conversions() invokes the stored
// function, so a failure is reported under the name of its row.
void QVX_ReportTemplateReaderTest::conversions_data()
{
    QTest::addColumn<TextForm>("fnForm");
    QTest::addColumn<QString>("sResult");
    // The lambda captures the bare pointer, which stays valid until the deferred call because
    // string literals live as long as the program. The wrapping in TextForm is needed because a
    // row value must have exactly the type of its column.
    const auto point = [](const char* psz) { return TextForm([psz] { return sPoint(Parser::oParsePoint(psz)); }); };
    const auto size = [](const char* psz) { return TextForm([psz] { return sSize(Parser::oParseSize(psz)); }); };
    const auto paper = [](const char* psz) {
        return TextForm([psz] { return QString::number(Parser::lParsePaperSize(psz)); });
    };
    QTest::newRow("point") << point("1,2") << "1 2";
    QTest::newRow("point with blanks") << point(" 1.5 , -2 ") << "1.5 -2";
    QTest::newRow("point, a third part ignored") << point("1,2,x") << "1 2";
    QTest::newRow("point with exponent") << point("1e+06,1e-05") << "1e+06 1e-05";
    // "-1 -1" is what the parser returns for a text it cannot read. Rows in documents_data() build
    // on this, since a position of -1,-1 then looks the same as an unreadable one.
    QTest::newRow("point with semicolon") << point("1;2") << "-1 -1";
    // The comma separates x from y and is never a decimal sign. "1,5;2" therefore splits into "1"
    // and "5;2", and the second part is no number.
    QTest::newRow("point with decimal comma") << point("1,5;2") << "-1 -1";
    QTest::newRow("point, no number") << point("a,2") << "-1 -1";
    QTest::newRow("point, not finite") << point("inf,2") << "-1 -1";
    QTest::newRow("size") << size("5x3") << "5x3";
    QTest::newRow("size with blanks") << size(" 100.5 x 200 ") << "100.5x200";
    // The separator is a lower-case x only, although element and attribute names are taken in any
    // case.
    QTest::newRow("size, upper-case X") << size("5X3") << "-1x-1";
    QTest::newRow("size, one number") << size("5") << "-1x-1";
    QTest::newRow("bool 1") << TextForm([] { return sBool("1"); }) << "1";
    QTest::newRow("bool y") << TextForm([] { return sBool("y"); }) << "1";
    QTest::newRow("bool true") << TextForm([] { return sBool("true"); }) << "1";
    QTest::newRow("bool 0") << TextForm([] { return sBool("0"); }) << "0";
    QTest::newRow("bool n") << TextForm([] { return sBool("n"); }) << "0";
    QTest::newRow("bool false") << TextForm([] { return sBool("false"); }) << "0";
    // The words are case-sensitive at this level. The mirror attributes accept "TRUE" and "Y" all
    // the same, while the flags of a display do not; documents_data() has rows for both.
    QTest::newRow("bool TRUE") << TextForm([] { return sBool("TRUE"); }) << "invalid";
    QTest::newRow("bool Y") << TextForm([] { return sBool("Y"); }) << "invalid";
    QTest::newRow("bool yes") << TextForm([] { return sBool("yes"); }) << "invalid";
    QTest::newRow("paper a4") << paper("a4") << "0";
    QTest::newRow("paper b10") << paper("b10") << "16";
    QTest::newRow("paper comm10e") << paper("comm10e") << "25";
    // 30 is the id of custom paper and the answer for any name not in the table. Only lower-case
    // names match, so "A4" is as unknown here as "a11".
    QTest::newRow("paper A4") << paper("A4") << "30";
    QTest::newRow("paper a11") << paper("a11") << "30";
    // Every lower-case name of the paper table names its own id.
    QTest::newRow("all 30 names") << TextForm([] {
        // Collects the names that fail instead of stopping at the first, so the comparison with
        // the empty string prints the offenders.
        QStringList ls;
        for (int32_t lId = 0; lId < kCustomPaperSizeId; ++lId)
            if (Parser::lParsePaperSize(sGetPaperSizeName(lId).toLower()) != lId)
                ls << sGetPaperSizeName(lId);
        return ls.join(' ');
    }) << "";
}

void QVX_ReportTemplateReaderTest::conversions()
{
    QFETCH(TextForm, fnForm);
    QFETCH(QString, sResult);
    QCOMPARE(fnForm(), sResult);
}

// Each row: a document, the error text ("" for a read without error) and
// what the template holds afterwards (also after an error: what was read
// before it).
void QVX_ReportTemplateReaderTest::documents_data()
{
    // A bare string literal in a row becomes a QString, which suits the error and result columns.
    // The document column holds a QByteArray, so its values have to be wrapped explicitly.
    QTest::addColumn<QByteArray>("oXml");
    QTest::addColumn<QString>("sError");
    QTest::addColumn<Project>("fnProject");
    QTest::addColumn<QString>("sHolds");
    // sTemplateDifference() gives an empty text for equal templates, so the expected result is
    // just "pages 0". Any difference would stand in front of it and show up in the failure
    // message.
    const Project defaults = [](const QVX_ReportTemplateData& o) {
        return sTemplateDifference(o, QVX_ReportTemplateData()) + sPages(o);
    };
    const Project text0 = [](const QVX_ReportTemplateData& o) { return sText(o, 0, 0); };
    const Project paper = [](const QVX_ReportTemplateData& o) {
        return QStringLiteral("%1 %2 o%3").arg(o.lPaperSizeId).arg(sSize(QSizeF(o.dCustomWidth, o.dCustomHeight)))
            .arg(o.lOrientation);
    };
    const Project mirrors = [](const QVX_ReportTemplateData& o) {
        return QStringLiteral("%1 %2 %3 h%4 f%5").arg(o.bMirror).arg(o.oHeader.bMirror).arg(o.oFooter.bMirror)
            .arg(o.oHeader.dHeight).arg(o.oFooter.dHeight);
    };
    // Falls back to the page count when there is no display, as sDisplay() would access one that
    // does not exist. The error rows use this: "pages 1" there shows that a display with a bad
    // attribute was not added to its page.
    const Project display = [](const QVX_ReportTemplateData& o) {
        return o.loPages.isEmpty() || o.loPages[0].loDisplays.isEmpty() ? sPages(o) : sDisplay(o);
    };
    // The function is stored as a Project first, because a bare function name in a row would have
    // a pointer type that does not match the column.
    const Project pages = sPages;

    // Read without error.
    QTest::newRow("empty report: all defaults, no page") << QByteArray("<report/>") << "" << defaults << "pages 0";
    QTest::newRow("our empty areas") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report>\n"
                                                   "    <header height=\"0\" mirror=\"false\"/>\n"
                                                   "    <footer height=\"0\" mirror=\"false\"/>\n</report>\n")
                                     << "" << defaults << "pages 0";
    // The HTML inside a text is rebuilt from the parsed elements: the tag is written in lower
    // case, the attribute name keeps its spelling, and a blank follows each attribute. So <P
    // Align="right"> becomes <p Align="right" >.
    QTest::newRow("names in any case")
        << QByteArray("<REPORT><PAGE><Text POS=\"1,2\" Size=\"3x4\" BORDER=\"2\" RotateContent=\"90\">"
                      "<P Align=\"right\">a</P></Text></PAGE></REPORT>")
        << "" << text0 << "1 2 3x4 2 90 <p Align=\"right\" >a</p>";
    // Mirror words are taken in any case, unlike the flags of a display, where grid="TRUE" is an
    // error further down. The height may have blanks around it.
    QTest::newRow("mirror words TRUE, Y, 1")
        << QByteArray("<report><margin mirror=\"TRUE\"/><header mirror=\"Y\" height=\"5.5\"/>"
                      "<footer Mirror=\"1\" height=\" 7 \"/></report>")
        << "" << mirrors << "1 1 1 h5.5 f7";
    QTest::newRow("mirror words False, N, 0")
        << QByteArray("<report><margin mirror=\"False\"/><header mirror=\"N\"/><footer mirror=\"0\"/></report>")
        << "" << mirrors << "0 0 0 h0 f0";
    // Only the given attributes change. Comments stay on (m1), units and cursor values stay off
    // (u0, v0), and the palette keeps its default of 1. The name loses its outer blanks but keeps
    // the "#1".
    QTest::newRow("display flags true and 1, palette left out")
        << QByteArray("<report><page><display grid=\"false\" cursors=\"0\" blackwhite=\"1\" channelnames=\"true\" "
                      "triggerlevels=\"y\" DataLineWidth=\"3\" rotatecontent=\"180\" border=\"2\"> D#1 "
                      "</display></page></report>")
        << "" << display << "D#1 p1 bw1 c0 m1 g0 t1 u0 n1 v0 w3,1,1,1 r180 b2";
    // An explicit 0 has to replace the default palette 1. The other values in the expected string
    // are the defaults of a display.
    QTest::newRow("display palette 0") << QByteArray("<report><page><display palette=\"0\">D</display></page></report>")
                                       << "" << display << "D p0 bw0 c1 m1 g1 t0 u0 n0 v0 w1,1,1,1 r0 b0";
    // Only the pair -1,-1 is refused, because the parser returns just that for unreadable text.
    // One negative coordinate is a valid position.
    QTest::newRow("pos -1,0 accepted") << QByteArray("<report><page><text pos=\"-1,0\"/></page></report>") << ""
                                       << text0 << "-1 0 0x0 0 0 ";
    // Zero is a valid extent; a negative width or height is not, as the row with -1x5 shows.
    QTest::newRow("size 0x0 accepted") << QByteArray("<report><page><text size=\"0x0\"/></page></report>") << ""
                                       << text0 << "0 0 0x0 0 0 ";
    QTest::newRow("paper b10") << QByteArray("<report><paper><size>b10</size></paper></report>") << "" << paper
                               << "16 -1x-1 o0";
    // An unknown paper name is no error: the id becomes 30 and the custom size stays at its unset
    // -1x-1.
    QTest::newRow("paper A4 is custom") << QByteArray("<report><paper><size>A4</size></paper></report>") << ""
                                        << paper << "30 -1x-1 o0";
    // A text of the form width x height gives custom paper with that size. The orientation word is
    // taken in any case, and landscape is 1.
    QTest::newRow("paper 100x200") << QByteArray("<report><Paper><SIZE> 100x200 </SIZE>"
                                                 "<orientation>LandScape</orientation></Paper></report>")
                                   << "" << paper << "30 100x200 o1";
    QTest::newRow("two titles: the second wins")
        << QByteArray("<report><metadata><title>One</title><title> Two </title><creator>C</creator></metadata>"
                      "</report>")
        << "" << Project([](const QVX_ReportTemplateData& o) { return o.sTitle + '/' + o.sCreator; }) << "Two/C";
    // Markup splits the title into "R & D", a single blank and "<x>". The pieces have to be
    // joined, and the middle one must survive although it is only white space. The row also shows
    // that a title may stand directly in the report.
    QTest::newRow("character data in pieces")
        << QByteArray("<report><title>R &amp; D<!-- c --> <![CDATA[<x>]]></title></report>") << ""
        << Project([](const QVX_ReportTemplateData& o) { return o.sTitle; }) << "R & D <x>";
    // The XML reader has already resolved the entities, so &, < and quotes in attribute values
    // must be escaped again to give valid HTML. A run of white space inside a paragraph shrinks to
    // one blank, so "tail" and the line break after it give "tail "; white space between two
    // paragraphs is dropped.
    QTest::newRow("html escaped again, words kept apart")
        << QByteArray("<report><page><text><p title='say \"hi\" &amp; go'>R &amp; D &lt; 3 "
                      "<b>bold</b> tail\n     </p>\n  <p>\n   x\n  </p></text></page></report>")
        << "" << text0
        << "0 0 0x0 0 0 <p title=\"say &quot;hi&quot; &amp; go\" >R &amp; D &lt; 3 <b >bold</b> tail </p>"
           "<p > x </p>";
    // An empty element is written as a start and an end tag, with no short form, so <br/> comes
    // back as <br ></br>.
    QTest::newRow("html of an empty element") << QByteArray("<report><page><text><br/></text></page></report>")
                                              << "" << text0 << "0 0 0x0 0 0 <br ></br>";
    // hr gives orientation 1 and vr gives 2. The vr has no length and still stays vertical when
    // read; turning a line of length 0 into a horizontal one happens only on writing.
    QTest::newRow("lines")
        << QByteArray("<report><header><HR pos=\"1,2\" length=\"3.5\" width=\"4\" style=\"DASH\"/>"
                      "<vr style=\"dot\"/></header></report>")
        << "" << Project([](const QVX_ReportTemplateData& o) { return sLine(o, kH, 0) + " | " + sLine(o, kH, 1); })
        << "1 2 3.5 o1 w4 s2 | 0 0 0 o2 w1 s3";
    QTest::newRow("image path trimmed")
        << QByteArray("<report><footer><image pos=\"1,1\">\n  /a b/c.png \n</image></footer></report>") << ""
        << Project([](const QVX_ReportTemplateData& o) { return o.poGetImageConst(kF, 0)->sFilePath; })
        << "/a b/c.png";

    // Errors: the first stops the read.
    QTest::newRow("text Pos abc") << QByteArray("<report><page><text Pos=\"abc\"/></page></report>")
                                  << "invalid attribute value for <text Pos=>: abc" << pages << "pages 1";
    // This is the value the point parser uses for a failure, so it cannot stand for a real
    // position and is reported as invalid.
    QTest::newRow("pos -1,-1") << QByteArray("<report><page><text pos=\"-1,-1\"/></page></report>")
                               << "invalid attribute value for <text pos=>: -1,-1" << pages << "pages 1";
    QTest::newRow("size -1x5") << QByteArray("<report><page><image size=\"-1x5\"/></page></report>")
                               << "invalid attribute value for <image size=>: -1x5" << pages << "pages 1";
    // For a display, attribute names are lower-cased before they go into the error text: SIZE
    // appears as size, and Colour below as colour. A text or a line reports the name as it was
    // spelled.
    QTest::newRow("size 5") << QByteArray("<report><page><display SIZE=\"5\"/></page></report>")
                            << "invalid attribute value for <display size=>: 5" << display << "pages 1";
    QTest::newRow("display grid TRUE") << QByteArray("<report><page><display grid=\"TRUE\"/></page></report>")
                                       << "invalid attribute value for <display grid=>: TRUE" << display << "pages 1";
    QTest::newRow("display palette 2") << QByteArray("<report><page><display palette=\"2\"/></page></report>")
                                       << "invalid attribute value for <display palette=>: 2" << display
                                       << "pages 1";
    QTest::newRow("display attribute") << QByteArray("<report><page><display Colour=\"red\"/></page></report>")
                                       << "invalid attribute for <display>: colour" << display << "pages 1";
    // A display is allowed on a page only. The height of 9 had been read before the error and
    // stays in the template.
    QTest::newRow("display in the header") << QByteArray("<report><header height=\"9\"><display/></header></report>")
                                           << "invalid subelement <display>" << mirrors << "0 0 0 h9 f0";
    QTest::newRow("text directly in report") << QByteArray("<report><Text/></report>") << "invalid subelement <Text>"
                                             << pages << "pages 0";
    QTest::newRow("image attribute") << QByteArray("<report><page><image Alt=\"x\"/></page></report>")
                                     << "invalid attribute for <image>: alt" << pages << "pages 1";
    // Two wordings are checked here. Outside any group the element is simply invalid; inside the
    // wrong group, the error names the group the element belongs to, so <size> within <margin>
    // gives "inside of <paper>".
    QTest::newRow("size in report") << QByteArray("<report><size>a4</size></report>") << "invalid element <size>"
                                    << paper << "0 -1x-1 o0";
    QTest::newRow("size in margin") << QByteArray("<report><margin><size/></margin></report>")
                                    << "invalid subelement <size> inside of <paper>" << pages << "pages 0";
    QTest::newRow("left in paper") << QByteArray("<report><paper><Left/></paper></report>")
                                   << "invalid subelement <Left> inside of <margin>" << pages << "pages 0";
    QTest::newRow("top in report") << QByteArray("<report><top/></report>") << "invalid element <top>" << pages
                                   << "pages 0";
    // HTML elements are known only inside a text; directly on a page they stop the read.
    QTest::newRow("p in a page") << QByteArray("<report><page><p>x</p></page></report>") << "unknown element <p>"
                                 << pages << "pages 1";
    // hr stays a template element even inside a text's HTML. The text keeps what had arrived
    // before it, "<p >a", without an end tag, because nothing is closed after an error.
    QTest::newRow("hr inside a text's html")
        << QByteArray("<report><page><text><p>a<hr/></p></text></page></report>") << "invalid subelement <hr>"
        << text0 << "0 0 0x0 0 0 <p >a";
    QTest::newRow("hr in report") << QByteArray("<report><hr/></report>") << "invalid element <hr>" << pages
                                  << "pages 0";
    QTest::newRow("hr attribute") << QByteArray("<report><page><hr Colour=\"red\"/></page></report>")
                                  << "invalid attribute for <hr>: Colour" << pages << "pages 1";
    QTest::newRow("vr style") << QByteArray("<report><page><VR style=\"wavy\"/></page></report>")
                              << "invalid attribute value for <VR style=>: wavy" << pages << "pages 1";
    QTest::newRow("hr negative length") << QByteArray("<report><page><hr length=\"-5\"/></page></report>")
                                        << "invalid attribute value for <hr length=>: -5" << pages << "pages 1";
    QTest::newRow("margin attribute") << QByteArray("<report><margin Width=\"1\"/></report>")
                                      << "invalid attribute for <margin>: width" << mirrors << "0 0 0 h0 f0";
    QTest::newRow("margin mirror maybe") << QByteArray("<report><margin Mirror=\"maybe\"/></report>")
                                         << "invalid attribute value for <margin Mirror=>: maybe" << mirrors
                                         << "0 0 0 h0 f0";
    // Attributes take effect one by one in document order: the mirror flag is already set when the
    // height fails, which gives the 1 in the expected string.
    QTest::newRow("header height") << QByteArray("<report><header mirror=\"1\" height=\"tall\"/></report>")
                                   << "invalid attribute value for <header height=>: tall" << mirrors
                                   << "0 1 0 h0 f0";
    QTest::newRow("footer attribute") << QByteArray("<report><footer Width=\"1\"/></report>")
                                      << "invalid attribute for <footer>: width" << pages << "pages 0";
    // The size comes before the bad orientation, so paper 16 stays in the template while the
    // orientation keeps its default of 0.
    QTest::newRow("orientation sideways")
        << QByteArray("<report><paper><size>b10</size><orientation>sideways</orientation></paper></report>")
        << "invalid value for <orientation>: sideways" << paper << "16 -1x-1 o0";
    QTest::newRow("left x") << QByteArray("<report><margin><left>x</left></margin></report>")
                            << "invalid value for <left>: x" << pages << "pages 0";
    // The error text quotes the content with its outer blanks. Even under the German locale, "1,5"
    // is no number.
    QTest::newRow("bottom with a decimal comma")
        << QByteArray("<report><margin><bottom> 1,5 </bottom></margin></report>")
        << "invalid value for <bottom>:  1,5 " << pages << "pages 0";
    // This error text and the ones of the next two rows match the wording of Qt's XML stream
    // reader. The page was opened before the mismatch, so it counts.
    QTest::newRow("syntax error") << QByteArray("<report><page></report>") << "Opening and ending tag mismatch."
                                  << pages << "pages 1";
    QTest::newRow("empty file") << QByteArray() << "Premature end of document." << pages << "pages 0";
    // XML itself predefines only lt, gt, amp, quot and apos, so an HTML entity has to be declared,
    // which a template cannot do. The page before the title is kept.
    QTest::newRow("HTML entity") << QByteArray("<report><page/><title>a&nbsp;b</title></report>")
                                 << "Entity 'nbsp' not declared." << pages << "pages 1";
}

// An empty expected error doubles as the expectation that the read returns true. The content is
// compared after a failed read as well, because what was read before the error must stay.
void QVX_ReportTemplateReaderTest::documents()
{
    QFETCH(QByteArray, oXml);
    QFETCH(QString, sError);
    QFETCH(Project, fnProject);
    QFETCH(QString, sHolds);
    const QString sPath = sFile("document.xml");
    QVERIFY(bWrite(sPath, oXml));
    QVX_ReportTemplateData oTemplate;
    Parser oParser;
    QCOMPARE(oParser.bReadTemplate(sPath, &oTemplate), sError.isEmpty());
    QCOMPARE(oParser.sGetErrorText(), sError);
    QCOMPARE(fnProject(oTemplate), sHolds);
}

// Files from outside: a document type declaration is refused before any
// entity is declared, a file above 32 MiB unread, and the read stops at
// 1000 pages and at 10000 elements of one area.
void QVX_ReportTemplateReaderTest::limits_data()
{
    QTest::addColumn<QByteArray>("oXml");
    QTest::addColumn<qint64>("qwSize");  // the file's size when above its content (a sparse tail)
    QTest::addColumn<QString>("sError");
    QTest::addColumn<Project>("fnProject");
    QTest::addColumn<QString>("sHolds");
    // The title follows the last count directly, as in "0Quvex6 Report". Seeing the default title
    // there shows that no title was taken from the file.
    const Project counts = [](const QVX_ReportTemplateData& o) {
        return QStringLiteral("%1 pages %2 %3 %4 %5")
            .arg(o.loPages.size()).arg(o.dwGetNumTexts(0)).arg(o.dwGetNumImages(0)).arg(o.dwGetNumLines(0))
            .arg(o.dwGetNumDisplays(0)) + o.sTitle;
    };
    // Nine levels with ten references each make &l9; stand for 10^9 copies of the two-letter "ha",
    // about 2 GB of text if it were ever expanded.
    QByteArray oLaughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE report [\n<!ENTITY l0 \"ha\">\n";
    for (int i = 1; i <= 9; ++i)
        oLaughs += QStringLiteral("<!ENTITY l%1 \"&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;\">\n")
                       .arg(i).arg(i - 1).toLatin1();
    // The title uses the top entity and a page follows it. The expected default title and 0 pages
    // show that the read ended before either of them.
    oLaughs += "]>\n<report><metadata><title>&l9;</title></metadata><page/></report>\n";
    QTest::newRow("billion laughs") << oLaughs << qint64(0) << "DOCTYPE is not allowed in report templates"
                                    << counts << "0 pages 0 0 0 0Quvex6 Report";
    // The declaration alone is refused, even when it declares no entity.
    QTest::newRow("plain document type") << QByteArray("<!DOCTYPE report><report><page/></report>") << qint64(0)
                                         << "DOCTYPE is not allowed in report templates" << counts
                                         << "0 pages 0 0 0 0Quvex6 Report";
    // 32 * 1024 * 1024 + 1 is 33554433 bytes, one more than the limit. The document itself has a
    // page, so "0 pages" shows that the content was not looked at.
    QTest::newRow("above 32 MiB") << QByteArray("<report><page/></report>") << qint64(32 * 1024 * 1024 + 1)
                                  << "Template file too large" << counts << "0 pages 0 0 0 0Quvex6 Report";
    // The page beyond the limit is not added: the template holds 1000 when the read stops. The
    // next row shows that exactly 1000 pages pass.
    QTest::newRow("1001 pages") << "<report>" + QByteArray("<page/>").repeated(1001) + "</report>" << qint64(0)
                                << "too many elements in report template" << counts
                                << "1000 pages 0 0 0 0Quvex6 Report";
    QTest::newRow("1000 pages") << "<report>" + QByteArray("<page/>").repeated(1000) + "</report>" << qint64(0)
                                << "" << counts << "1000 pages 0 0 0 0Quvex6 Report";
    // Every kind counts towards one area's limit.
    QTest::newRow("10001 elements") << "<report><page>" + QByteArray("<text/>").repeated(4000) +
                                           QByteArray("<image/>").repeated(4000) +
                                           QByteArray("<display/>").repeated(1000) +
                                           QByteArray("<hr/>").repeated(1001) + "</page></report>"
                                    << qint64(0) << "too many elements in report template" << counts
                                    << "1 pages 4000 4000 1000 1000Quvex6 Report";
    // The limit applies to each area on its own: 10000 lines in the header and 10000 on the page
    // pass, although the file holds 20000. The counts in the result are those of the page.
    QTest::newRow("10000 elements") << "<report><header>" + QByteArray("<vr/>").repeated(10000) +
                                           "</header><page>" + QByteArray("<hr/>").repeated(10000) +
                                           "</page></report>"
                                    << qint64(0) << "" << counts << "1 pages 0 0 10000 0Quvex6 Report";
}

void QVX_ReportTemplateReaderTest::limits()
{
    QFETCH(QByteArray, oXml);
    QFETCH(qint64, qwSize);
    QFETCH(QString, sError);
    QFETCH(Project, fnProject);
    QFETCH(QString, sHolds);
    const QString sPath = sFile("limits.xml");
    QVERIFY(bWrite(sPath, oXml));
    // The small document is written first and then stretched, so the large file needs no 32 MiB
    // buffer in memory.
    if (qwSize > 0)
        QVERIFY(QFile::resize(sPath, qwSize));
    QVX_ReportTemplateData oTemplate;
    Parser oParser;
    QCOMPARE(oParser.bReadTemplate(sPath, &oTemplate), sError.isEmpty());
    QCOMPARE(oParser.sGetErrorText(), sError);
    QCOMPARE(fnProject(oTemplate), sHolds);
    // The file can be larger than 32 MiB, so it is not left in the test folder after a row that
    // passed.
    QFile::remove(sPath);
}

// The dates come from the file, also when the read fails; a missing file
// leaves them invalid and says why.
void QVX_ReportTemplateReaderTest::datesAndMissingFile()
{
    const QString sPath = sFile("dates.xml");
    // A paragraph directly on a page is an error, so this read fails on purpose: the dates have to
    // be set even then.
    QVERIFY(bWrite(sPath, "<report><page><p/></page></report>"));
    // Three days back keeps the modification time clearly apart from the time of the write and of
    // the read, so a date taken from the clock would not match.
    const QDateTime oStamp = QDateTime::currentDateTime().addDays(-3);
    {
        // setFileTime() needs an open file. The inner block closes it again before the template is
        // read.
        QFile oFile(sPath);
        QVERIFY(oFile.open(QIODevice::ReadWrite));
        QVERIFY(oFile.setFileTime(oStamp, QFileDevice::FileModificationTime));
    }
    QVX_ReportTemplateData oTemplate;
    Parser oParser;
    QVERIFY(!oParser.bReadTemplate(sPath, &oTemplate));
    QCOMPARE(oTemplate.oModified, QFileInfo(sPath).lastModified());
    // Compared in whole seconds, because a file system may store the time more coarsely than
    // QDateTime does.
    QCOMPARE(oTemplate.oModified.toSecsSinceEpoch(), oStamp.toSecsSinceEpoch());
    // Compared with what Qt reports, as birthTime() is invalid where the file system records no
    // creation time.
    QCOMPARE(oTemplate.oCreated, QFileInfo(sPath).birthTime());

    // A fresh record, so that the invalid dates cannot be mixed up with those of the read before.
    QVX_ReportTemplateData oMissing;
    QVERIFY(!oParser.bReadTemplate(sFile("missing.xml"), &oMissing));
    QCOMPARE(oParser.sGetErrorText(), QStringLiteral("No such file or directory"));
    QVERIFY(!oMissing.oCreated.isValid());
    QVERIFY(!oMissing.oModified.isValid());
    // The path exists here, so the error can only come from the missing record.
    QVERIFY(!oParser.bReadTemplate(sPath, nullptr));
    QCOMPARE(oParser.sGetErrorText(), QStringLiteral("No template record"));
}

// A read that stopped inside a text leaves nothing for the next one on the
// same reader: neither its error text, nor its open elements, nor its area.
void QVX_ReportTemplateReaderTest::secondReadStartsClean()
{
    // One parser serves the three reads on purpose; a new one for each read could not show
    // anything left over.
    Parser oParser;
    QVX_ReportTemplateData oFirst;
    // The error comes while <text> and <p> are still open, which leaves the most state behind for
    // the next read.
    QVERIFY(bWrite(sFile("first.xml"), "<report><page><text><p>a<hr/></p></text></page></report>"));
    QVERIFY(!oParser.bReadTemplate(sFile("first.xml"), &oFirst));
    QCOMPARE(oParser.sGetErrorText(), QStringLiteral("invalid subelement <hr>"));

    // With the first read's elements still open, "size" would be taken as
    // HTML markup's "invalid subelement"; and character data would go to
    // the first template's text.
    QVERIFY(bWrite(sFile("second.xml"), "<report>x<size>a4</size></report>"));
    QVX_ReportTemplateData oSecond;
    QVERIFY(!oParser.bReadTemplate(sFile("second.xml"), &oSecond));
    QCOMPARE(oParser.sGetErrorText(), QStringLiteral("invalid element <size>"));
    // The first template is checked again after the second read: had the "x" of the second
    // document gone to the text still open, this would be "<p >ax".
    QCOMPARE(oFirst.poGetTextConst(0, 0)->sText, QStringLiteral("<p >a"));

    // A read without error must also clear the error text of the failed one before it. Plain
    // characters without markup are stored as they are.
    QVERIFY(bWrite(sFile("third.xml"), "<report><page><text>b</text></page></report>"));
    QVX_ReportTemplateData oThird;
    QVERIFY(oParser.bReadTemplate(sFile("third.xml"), &oThird));
    QCOMPARE(oParser.sGetErrorText(), QString());
    QCOMPARE(oThird.poGetTextConst(0, 0)->sText, QStringLiteral("b"));
}

// What the writer stores reads back into an equal template: the dates come
// from the file, numbers keep 6 significant digits, a vertical line of
// length 0 is a horizontal one, a dash-dot pen a solid one, a named paper carries no custom size, and a text's HTML changes only in form.
void QVX_ReportTemplateReaderTest::writtenTemplatesReadBack()
{
    // The expected template is given separately because writing and reading change some values on
    // purpose; the two start equal and differ only where such a change is expected.
    struct Case
    {
        QString sName;
        QVX_ReportTemplateData oWritten;
        QVX_ReportTemplateData oExpected;
    };
    QList<Case> loCases;
    loCases.append({"new", QVX_ReportTemplateData(), QVX_ReportTemplateData()});

    Case oEvery{"every element", oEveryElementTemplate(), oEveryElementTemplate()};
    oEvery.oExpected.poGetText(kH, 0)->sText = "<p align=\"left\" >Head</p>";
    oEvery.oExpected.poGetText(kF, 0)->sText = "<p >Foot</p>";
    oEvery.oExpected.poGetText(0, 0)->sText = "<p >Page one</p>";
    oEvery.oExpected.poGetText(1, 0)->sText = "<p >Page two</p>";
    oEvery.oExpected.poGetLine(0, 0)->lOrientation = 1;
    oEvery.oExpected.dLeftMargin = 12.3457;  // 6 significant digits
    oEvery.oExpected.poGetLine(0, 1)->oPen.setStyle(Qt::SolidLine);  // dash-dot is stored as solid
    loCases.append(oEvery);

    // The written custom size of 100 x 100 is expected to vanish, because only the name of paper
    // 16 is stored. The expected template therefore keeps its unset custom size.
    Case oNamed{"named paper", QVX_ReportTemplateData(), QVX_ReportTemplateData()};
    oNamed.oWritten.lPaperSizeId = 16;
    oNamed.oWritten.dCustomWidth = 100;
    oNamed.oWritten.dCustomHeight = 100;
    oNamed.oExpected.lPaperSizeId = 16;
    loCases.append(oNamed);

    // The writer test's texts: what each reads back as.
    const char* const aapszHtml[][2] = {
        {"<p>a<br>b</p>", "<p >a<br ></br>b</p>"},
        {"<p>one\ntwo</p>", "<p >one two</p>"},
        {"<p>x\\ny</p>", "<p >xy</p>"},
        {"<p align=\"right\" style=\"font-weight:bold;\">&amp; &lt;</p>",
         "<p align=\"right\" style=\"font-weight:bold;\" >&amp; &lt;</p>"},
        {"<p>10 \xC2\xB5s</p>", "<p >10 \xC2\xB5s</p>"},
        {"<div>\n <p>a</p> <!-- c --> </div>", "<div ><p >a</p></div>"},
        {"<!DOCTYPE HTML><html><body><p>t</p></body></html>", "<html ><body ><p >t</p></body></html>"},
        // HTML that is not XML comes back as it was written.
        {"<p>a<b>c</p>", "<p>a<b>c</p>"},
        {"<p align=center>A&nbsp;B <img src=\"x.png\"> C</p>", "<p align=center>A&nbsp;B <img src=\"x.png\"> C</p>"},
        {"a < b", "a &lt; b"},
        {"<p>a & b</p>", "<p >a &amp; b</p>"},
        {"R&D &amp; &#181; &#xb5;", "R&amp;D &amp; \xC2\xB5 \xC2\xB5"},
        {"<p>a</p><p>b</p>", "<p >a</p><p >b</p>"},
        {"x <b>y</b> z", "x <b >y</b> z"},
        {"<p>open", "<p>open"},
        {"<BR>x", "<BR>x"},
        {"plain \xC2\xB5", "plain \xC2\xB5"},
        {"", ""},
    };
    Case oHtml{"html", QVX_ReportTemplateData(), QVX_ReportTemplateData()};
    oHtml.oWritten.vInsertPage(0);
    oHtml.oExpected.vInsertPage(0);
    // Each pair holds the text as written and as read back. Texts that can be read as elements
    // take the reader's form, <p> becoming <p >; others, such as "<p>open", come back unchanged.
    // The bytes C2 B5 are the micro sign in UTF-8, hence fromUtf8().
    for (const auto& rapsz : aapszHtml) {
        oHtml.oWritten.vAddText(0, QPointF(), kNoSize, 0, QString::fromUtf8(rapsz[0]));
        oHtml.oExpected.vAddText(0, QPointF(), kNoSize, 0, QString::fromUtf8(rapsz[1]));
    }
    // An element after the texts shows whether the reader finds its way back to the page once the
    // last text, an empty one, has ended.
    oHtml.oWritten.vAddImage(0, QPointF(), kNoSize, 0, "/after.png");
    oHtml.oExpected.vAddImage(0, QPointF(), kNoSize, 0, "/after.png");
    loCases.append(oHtml);

    for (const Case& ro : loCases) {
        const QString sPath = sFile(ro.sName + ".xml");
        QVERIFY(Gen().vWriteTemplate(ro.oWritten, sPath));
        QVX_ReportTemplateData oRead;
        Parser oParser;
        // These cases are not rows of a data table, so Qt Test cannot name them in a failure. The
        // message has to carry the name and the parser's error.
        QVERIFY2(oParser.bReadTemplate(sPath, &oRead), qPrintable(ro.sName + ": " + oParser.sGetErrorText()));
        QVERIFY2(sTemplateDifference(oRead, ro.oExpected).isEmpty(),
                 qPrintable(ro.sName + ": " + sTemplateDifference(oRead, ro.oExpected)));
        // The expected template was never given this file's dates, so the modification date is
        // checked on its own.
        QCOMPARE(oRead.oModified, QFileInfo(sPath).lastModified());
    }
}

// Written, read and written again twice: the second and the third file are
// the same to the byte, whatever the texts hold, and the template read the
// second time equals the first.
void QVX_ReportTemplateReaderTest::rewritesAreStable()
{
    // Supplies HTML as Qt's own rich-text document writes it, with a no-break space (C2 A0) and a
    // line break among the content.
    QTextDocument oDocument;
    oDocument.setHtml(QString::fromUtf8("<p align=\"right\">a &lt; b &amp; \xC2\xB5\xC2\xA0x</p>"
                                        "<p><b>bold</b> after<br>next line</p>"));
    // Each text with HTML that shows what it means (null: the text itself).
    const QList<QPair<QString, QString>> loTexts{
        {"a < b", "a &lt; b"},
        {"R&D", "R&amp;D"},
        {QString::fromUtf8("<p>10 \xC2\xB5s &amp; 5 &lt; 6</p>"), QString()},
        {"<p>a<br>b</p>", QString()},
        {"<p>one\ntwo</p>", QString()},
        {"<p>x <b>y</b> z</p>", QString()},
        {"<p>a<b>c</p>", QString()},
        {"<p align=center>A&nbsp;B <img src=x.png> C</p>", QString()},
        {"<p>a & b</p>", "<p>a &amp; b</p>"},
        {"<p>a</p><p>b</p>", QString()},
        {"<html><body><p align=\"right\" title='q\"&lt;'>t</p></body></html>", QString()},
        {oDocument.toHtml(), QString()},
    };
    QVX_ReportTemplateData oTemplate;
    oTemplate.dCustomWidth = 100.5;
    oTemplate.dCustomHeight = 200;
    oTemplate.lPaperSizeId = kCustomPaperSizeId;
    // A title is plain text, so "&" and "<b>" in it must come back as characters and not as
    // markup.
    oTemplate.sTitle = QString::fromUtf8("R&D <b> \xC2\xB5");
    oTemplate.vInsertPage(0);
    // The texts go to page 0 in list order. The loop at the end relies on this when it compares
    // text i with pair i.
    for (const auto& ro : loTexts)
        oTemplate.vAddText(0, QPointF(1, 2), kNoSize, 0, ro.first);
    // Stored in the header, so it does not shift the numbers of the page's texts.
    oTemplate.vAddText(kH, QPointF(), QSizeF(10, 5), 0, "Info.CurrentPage &amp; <i>x</i>");

    // The first file is left out of the byte comparison, because reading it changes the form of
    // the HTML, for example <p> to <p >. From the second file on, that form must no longer change.
    QVERIFY(Gen().vWriteTemplate(oTemplate, sFile("stable1.xml")));
    QVX_ReportTemplateData oRead1;
    QVERIFY(Parser().bReadTemplate(sFile("stable1.xml"), &oRead1));
    QVERIFY(Gen().vWriteTemplate(oRead1, sFile("stable2.xml")));
    QVX_ReportTemplateData oRead2;
    QVERIFY(Parser().bReadTemplate(sFile("stable2.xml"), &oRead2));
    QVERIFY(Gen().vWriteTemplate(oRead2, sFile("stable3.xml")));
    QVERIFY2(sTemplateDifference(oRead1, oRead2).isEmpty(), qPrintable(sTemplateDifference(oRead1, oRead2)));
    QCOMPARE(oRead2.lPaperSizeId, kCustomPaperSizeId);
    QCOMPARE(sSize(QSizeF(oRead2.dCustomWidth, oRead2.dCustomHeight)), QStringLiteral("100.5x200"));
    QCOMPARE(oRead2.sTitle, oTemplate.sTitle);
    QCOMPARE(oRead(sFile("stable3.xml")), oRead(sFile("stable2.xml")));

    // What the rich-text document shows is what the text meant.
    for (int i = 0; i < loTexts.size(); ++i) {
        if (loTexts[i].second == QLatin1String("-"))
            continue;
        QTextDocument oMeant;
        QTextDocument oAfter;
        // A null second string, not merely an empty one, marks a text that speaks for itself. "a <
        // b" needs its meaning spelled out as "a &lt; b".
        oMeant.setHtml(loTexts[i].second.isNull() ? loTexts[i].first : loTexts[i].second);
        oAfter.setHtml(oRead2.poGetTextConst(0, i)->sText);
        // The plain text is compared because the markup has changed its form; what a reader sees
        // has to be the same.
        QCOMPARE(oAfter.toPlainText(), oMeant.toPlainText());
    }
}

// A file written by Python's xml.etree, attributes in reverse order and
// white space everywhere it may stand, reads into the template our own
// file gives.
void QVX_ReportTemplateReaderTest::fileOfAnotherWriter()
{
    QVX_Oracle oOracle("report_rewrite");
    QVX_ReportTemplateData oTemplate = oEveryElementTemplate();
    // The page with index 1 already has a text, so this one becomes number 1, which the last check
    // uses. It covers two attributes, an escaped ampersand and an unclosed br.
    oTemplate.vAddText(1, QPointF(), kNoSize, 0, "<p style=\"x\" align=\"right\"><b>R &amp; D</b> 3 &lt; 4<br>next</p>");
    QVERIFY(Gen().vWriteTemplate(oTemplate, oOracle.sGetFolder() + "/ours.xml"));
    // The script has to run between the two steps: it needs ours.xml written before, and
    // theirs.xml is read after it.
    QVERIFY2(oOracle.bRun("report_template_rewrite.py"), qPrintable(oOracle.sGetReport()));
    QVX_ReportTemplateData oOurs;
    QVX_ReportTemplateData oTheirs;
    Parser oParser;
    QVERIFY2(oParser.bReadTemplate(oOracle.sGetFolder() + "/ours.xml", &oOurs), qPrintable(oParser.sGetErrorText()));
    QVERIFY2(oParser.bReadTemplate(oOracle.sGetFolder() + "/theirs.xml", &oTheirs),
             qPrintable(oParser.sGetErrorText()));
    // If the two files were the same to the byte, equal templates would prove nothing about
    // another writer's form.
    QVERIFY(oRead(oOracle.sGetFolder() + "/theirs.xml") != oRead(oOracle.sGetFolder() + "/ours.xml"));
    QVERIFY2(sTemplateDifference(oTheirs, oOurs).isEmpty(), qPrintable(sTemplateDifference(oTheirs, oOurs)));
    // Checks our own text against a fixed string as well, since the comparison above would also
    // pass if both files were misread in the same way.
    QCOMPARE(oOurs.poGetTextConst(1, 1)->sText,
             QStringLiteral("<p style=\"x\" align=\"right\" ><b >R &amp; D</b> 3 &lt; 4<br ></br>next</p>"));
}

// QTextDocument needs a GUI application object for its fonts, and the main() made here creates
// one. The .moc file is included because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(QVX_ReportTemplateReaderTest)
#include "qvxreporttemplatereader_test.moc"
