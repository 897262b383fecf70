// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/template/qvx_reporttemplateparser.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPen>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

#include "report/template/qvx_papersizes.h"
#include "report/qvx_reporthtml.h"
#include "report/template/qvx_reporttemplatedata.h"

namespace {

// Reads a report template's XML in one forward pass into a record the caller supplies.
// bReadTemplate pulls tokens from a stream reader and hands them to startElement, characters and
// endElement, which share a stack of open element kinds, the target record and the current area,
// whose last text receives the HTML being read. Start handlers check an element's attributes,
// place and count before they append an entry; the character data that follows fills the entry
// appended last. The first error ends the read and its message is kept, while entries stored up to
// then stay in the record.
constexpr qint64 kMaxTemplateBytes = 32LL * 1024 * 1024;
constexpr int kMaxPages = 1000;
// One budget for the texts, images, lines and displays of an area together, not for each kind;
// bRoomInArea adds them up.
constexpr int kMaxAreaElements = 10000;
// Has to stay distinct from kHeader, kFooter and the page indexes, which start at 0. The list
// lookups below answer null for it.
constexpr int32_t kNoArea = -3;

// A free function has no class context of its own, so the one under which the messages are
// translated is named here.
QString tr(const char* pszText)
{
    return QCoreApplication::translate("QVX_ReportTemplateParser", pszText);
}

// A finite decimal number; QString::toDouble ignores the locale and blanks
// around the number.
bool bParseNumber(const QString& sText, double* pdValue)
{
    bool bOk = false;
    const double d = sText.toDouble(&bOk);
    if (!bOk || !std::isfinite(d))
        return false;
    *pdValue = d;
    return true;
}

bool bParseInt(const QString& sText, int32_t* plValue)
{
    bool bOk = false;
    // With base 10 fixed, "010" is ten and "0x10" fails. A number beyond the int range fails too
    // instead of wrapping.
    const int l = sText.trimmed().toInt(&bOk, 10);
    if (bOk)
        *plValue = l;
    return bOk;
}

// Two numbers around the first cSeparator (a second one ends the second).
bool bParsePair(const QString& sText, QChar cSeparator, double* pdFirst, double* pdSecond)
{
    const int i = sText.indexOf(cSeparator);
    if (i < 0)
        return false;
    // For "10,20,30" the left part is "10" and the rest "20,30", which section cuts to "20". When
    // only the second number is bad, *pdFirst has already been written, so callers must look at
    // the result before using either value.
    return bParseNumber(sText.left(i), pdFirst) &&
           bParseNumber(sText.mid(i + 1).section(cSeparator, 0, 0), pdSecond);
}

// A coordinate that counts as -1: |v + 1| * 10^12 not above min(|v|, 1).
bool bIsMinusOne(double d)
{
    // The tolerance absorbs rounding only: -1.0000000000001 is off by 1e-13, which scales to 0.1
    // and counts as -1, while -1.00001 scales to 1e7 and does not.
    return std::fabs(d + 1) * 1e12 <= std::min(std::fabs(d), 1.0);
}

bool bValidPos(const QString& sText, QPointF* poPos)
{
    const QPointF o = QVX_ReportTemplateParser::oParsePoint(sText);
    // oParsePoint reports unreadable text as (-1, -1), so this pair is refused even when a file
    // spells it out. Both coordinates must match: "-1,5" and "-5,-5" are accepted positions.
    if (bIsMinusOne(o.x()) && bIsMinusOne(o.y()))
        return false;
    *poPos = o;
    return true;
}

bool bValidSize(const QString& sText, QSizeF* poSize)
{
    const QSizeF o = QVX_ReportTemplateParser::oParseSize(sText);
    // Catches the (-1, -1) that oParseSize returns for unreadable text as well as a size with one
    // negative side. Zero is allowed and equals the default of an element without a size.
    if (o.width() < 0 || o.height() < 0)
        return false;
    *poSize = o;
    return true;
}

// Just the four white space characters of XML. A no-break space is not among them, so a run
// holding only that one counts as content and is kept.
bool bIsXmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Character data of a text's HTML, escaped again. A run of white space
// only is formatting between elements and gives nothing; white space at
// either end of a run with content separates words ("a <b>c</b>") and
// stays as one blank, which HTML reads alike.
QString sTextRun(const QString& sChars)
{
    int lBegin = 0;
    int lEnd = sChars.size();
    while (lBegin < lEnd && bIsXmlSpace(sChars.at(lBegin)))
        ++lBegin;
    while (lEnd > lBegin && bIsXmlSpace(sChars.at(lEnd - 1)))
        --lEnd;
    if (lBegin == lEnd)
        return QString();
    QString s = sChars.mid(lBegin, lEnd - lBegin);
    // The ampersand has to go first, or those of the "&lt;" and "&gt;" inserted next would be
    // escaped again. For example, a line break followed by "a < b" and a blank becomes " a &lt; b
    // ", with the break reduced to one blank.
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    if (lBegin > 0)
        s.prepend(QLatin1Char(' '));
    if (lEnd < sChars.size())
        s.append(QLatin1Char(' '));
    return s;
}

// Gives the list inside the record itself, or null for an area that does not exist. Use the
// pointer at once, as the callers do: adding a page may move the list it refers to.
QList<QVX_ReportTextData>* ploTextsOf(QVX_ReportTemplateData* po, int32_t lArea)
{
    if (lArea == QVX_ReportTemplateData::kHeader)
        return &po->oHeader.loTexts;
    if (lArea == QVX_ReportTemplateData::kFooter)
        return &po->oFooter.loTexts;
    if (lArea >= 0 && lArea < po->loPages.size())
        return &po->loPages[lArea].loTexts;
    return nullptr;
}

QList<QVX_ReportImageData>* ploImagesOf(QVX_ReportTemplateData* po, int32_t lArea)
{
    if (lArea == QVX_ReportTemplateData::kHeader)
        return &po->oHeader.loImages;
    if (lArea == QVX_ReportTemplateData::kFooter)
        return &po->oFooter.loImages;
    if (lArea >= 0 && lArea < po->loPages.size())
        return &po->loPages[lArea].loImages;
    return nullptr;
}

QList<QVX_ReportLineData>* ploLinesOf(QVX_ReportTemplateData* po, int32_t lArea)
{
    if (lArea == QVX_ReportTemplateData::kHeader)
        return &po->oHeader.loLines;
    if (lArea == QVX_ReportTemplateData::kFooter)
        return &po->oFooter.loLines;
    if (lArea >= 0 && lArea < po->loPages.size())
        return &po->loPages[lArea].loLines;
    return nullptr;
}

}  // namespace

QVX_ReportTemplateParser::QVX_ReportTemplateParser() : m_lCurrentArea(kNoArea) {}

QVX_ReportTemplateParser::~QVX_ReportTemplateParser() = default;

QPointF QVX_ReportTemplateParser::oParsePoint(const QString& sText)
{
    double dX = 0;
    double dY = 0;
    // Both halves must parse: "5,abc" gives (-1, -1) and not (5, -1), so a caller has one failure
    // value to test for.
    return bParsePair(sText, QLatin1Char(','), &dX, &dY) ? QPointF(dX, dY) : QPointF(-1, -1);
}

QSizeF QVX_ReportTemplateParser::oParseSize(const QString& sText)
{
    double dWidth = 0;
    double dHeight = 0;
    // The separator is the lower-case "x" alone: "210x297" gives 210 by 297, while "210X297"
    // counts as unreadable.
    return bParsePair(sText, QLatin1Char('x'), &dWidth, &dHeight) ? QSizeF(dWidth, dHeight) : QSizeF(-1, -1);
}

int32_t QVX_ReportTemplateParser::lParsePaperSize(const QString& sText)
{
    // Only the table's name is lowered, so the text must already be in the lower-case form the
    // writer stores. The loop relies on the named sizes having the ids from 0 up to
    // kCustomPaperSizeId, and the first match wins.
    for (int32_t lId = 0; lId < kCustomPaperSizeId; ++lId)
        if (sText == sGetPaperSizeName(lId).toLower())
            return lId;
    return kCustomPaperSizeId;
}

// Case matters here; callers that accept any case lower the text first. An unknown word such as
// "yes" returns false just as "0" does, so only *pbOk tells them apart. pbOk may be null.
bool QVX_ReportTemplateParser::bParseBool(const QString& sText, bool* pbOk)
{
    bool bOk = true;
    bool bValue = false;
    if (sText == QLatin1String("1") || sText == QLatin1String("y") || sText == QLatin1String("true"))
        bValue = true;
    else if (sText != QLatin1String("0") && sText != QLatin1String("n") && sText != QLatin1String("false"))
        bOk = false;
    if (pbOk)
        *pbOk = bOk;
    return bValue;
}

// Returns false at the first fault, with the reason in m_sError. The record is filled as the file
// is read and is not cleared first: pages are added to those it already holds, and after a failure
// it may be partly filled. A caller who wants exactly the file's content passes an empty record
// and drops it on false.
bool QVX_ReportTemplateParser::bReadTemplate(const QString& sPath, QVX_ReportTemplateData* poTarget)
{
    // A read never sees what an earlier one left.
    m_sError.clear();
    m_alStack.clear();
    m_lCurrentArea = kNoArea;
    m_poTarget = poTarget;
    if (!poTarget)
        return fatalError(QStringLiteral("No template record"));
    const QFileInfo oInfo(sPath);
    // The file facts are stored before the file is opened, so they are set even when opening or
    // parsing fails. The creation time is invalid on file systems that do not record one.
    poTarget->oCreated = oInfo.birthTime();
    poTarget->oModified = oInfo.lastModified();
    poTarget->sFilePath = oInfo.absoluteFilePath();

    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly))
        return fatalError(oFile.errorString());
    // Checked before the first token is read, so an oversized file costs no parsing.
    if (oFile.size() > kMaxTemplateBytes)
        return fatalError(tr("Template file too large"));

    QXmlStreamReader oReader(&oFile);
    // Names are taken as written, prefixes included.
    oReader.setNamespaceProcessing(false);
    // The reader may split one run of character data (at an entity, a
    // comment, a CDATA section or its buffer's end): it is gathered up to
    // the next tag and handled once.
    QString sRun;
    // Hands over the gathered run once and empties it, so it is not delivered again at the next
    // tag. Joining the pieces matters because sTextRun treats the ends of a run specially: a piece
    // of blanks only, cut off beside an entity, would vanish if handled alone.
    const auto bFlush = [this, &sRun]() {
        if (sRun.isEmpty())
            return true;
        const bool bOk = characters(sRun);
        sRun.clear();
        return bOk;
    };
    while (!oReader.atEnd()) {
        const QXmlStreamReader::TokenType eToken = oReader.readNext();
        // A malformed or truncated document ends the loop here and is reported after it.
        // Characters still waiting in sRun are dropped with the failed read.
        if (oReader.hasError())
            break;
        switch (eToken) {
        case QXmlStreamReader::DTD:
            // Our writer never writes one; refusing it here, before any
            // entity is declared, leaves no room for entity expansion.
            return fatalError(tr("DOCTYPE is not allowed in report templates"));
        case QXmlStreamReader::StartElement:
            // The waiting characters belong to the element that is still on top of the stack, so
            // they must be handled before the new one is pushed. In "a <b>c</b>" the "a " has to
            // reach the text ahead of the opening tag.
            if (!bFlush() || !startElement(oReader.qualifiedName().toString(), oReader.attributes()))
                return false;
            break;
        case QXmlStreamReader::EndElement:
            // Flushed before the pop, while the element that owns the characters is still on top.
            if (!bFlush() || !endElement(oReader.qualifiedName().toString()))
                return false;
            break;
        case QXmlStreamReader::Characters:
            // A CDATA section in a text is the text's HTML as it was
            // written (the writer stores HTML that is not XML so): taken
            // unchanged.
            if (oReader.isCDATA() && !m_alStack.isEmpty() && (lTop() == kText || lTop() == kMarkup)) {
                // The flush keeps the order of plain characters and section. The section must not
                // join sRun, because sTextRun would escape its tags into visible text. In other
                // elements, such as a title, a CDATA section does join the run as ordinary
                // characters.
                if (!bFlush() || !bAppendHtml(oReader.text().toString()))
                    return false;
                break;
            }
            sRun += oReader.text();
            break;
        case QXmlStreamReader::EndDocument:
            if (!bFlush())
                return false;
            break;
        // The run is not flushed here, so the characters on both sides of a comment are joined:
        // "ab", a comment and "cd" give "abcd".
        default:
            // Comments, processing instructions and entity references the
            // reader could not resolve are dropped.
            break;
        }
    }
    if (oReader.hasError())
        return fatalError(oReader.errorString());
    return true;
}

// Keeps the first message, as later ones would only be consequences. The constant false lets a
// handler report and give up in one return statement.
bool QVX_ReportTemplateParser::fatalError(const QString& sMessage)
{
    if (m_sError.isEmpty())
        m_sError = sMessage;
    return false;
}

// Turns the kind of an enclosing element into the area its children are stored in. An open page is
// the one appended last, hence the last index. Other kinds give kNoArea, which is how a text
// inside a text or an image gets refused.
int32_t QVX_ReportTemplateParser::lAreaOf(int32_t lKind) const
{
    if (lKind == kFooter)
        return QVX_ReportTemplateData::kFooter;
    if (lKind == kHeader)
        return QVX_ReportTemplateData::kHeader;
    if (lKind == kPage && !m_poTarget->loPages.isEmpty())
        return m_poTarget->loPages.size() - 1;
    return kNoArea;
}

bool QVX_ReportTemplateParser::bRoomInArea(int32_t lArea)
{
    const uint32_t dwElements = m_poTarget->dwGetNumTexts(lArea) + m_poTarget->dwGetNumImages(lArea) +
                                m_poTarget->dwGetNumLines(lArea) + m_poTarget->dwGetNumDisplays(lArea);
    // Asked before an element is appended, so an area can hold exactly kMaxAreaElements: with 9999
    // stored one more fits, with 10000 the next is refused.
    if (dwElements < kMaxAreaElements)
        return true;
    return fatalError(tr("too many elements in report template"));
}

// Adds to the last text of the current area, which is the open one because bStartBoxElement sets
// the area when it appends a text. Without such a text the markup is dropped silently.
void QVX_ReportTemplateParser::vAppendMarkup(const QString& sHtml)
{
    QList<QVX_ReportTextData>* ploTexts = ploTextsOf(m_poTarget, m_lCurrentArea);
    if (ploTexts && !ploTexts->isEmpty())
        ploTexts->last().sText += sHtml;
}

bool QVX_ReportTemplateParser::bAppendHtml(const QString& sHtml)
{
    // A CDATA section is HTML the reader does not see into: its text is
    // held to the same limits as markup, inside the markup around it.
    QList<QVX_ReportTextData>* ploTexts = ploTextsOf(m_poTarget, m_lCurrentArea);
    if (!ploTexts || ploTexts->isEmpty())
        return true;
    const QString& rsText = ploTexts->last().sText;
    // Tested before appending, so a section that would take the text over the limit is never
    // stored.
    if (rsText.size() + sHtml.size() > QVX_ReportHtml::kMaxChars)
        return fatalError(tr("text of report template too large"));
    // The section sits inside the markup elements still open, so their number counts towards its
    // depth. With 3 open, the section itself may nest at most kMaxMarkupDepth - 3 levels.
    const int lOpen = static_cast<int>(std::count(m_alStack.cbegin(), m_alStack.cend(), kMarkup));
    if (lOpen + QVX_ReportHtml::lDepth(sHtml, kMaxMarkupDepth - lOpen) > kMaxMarkupDepth)
        return fatalError(tr("markup of a text nested too deep in report template"));
    vAppendMarkup(sHtml);
    return true;
}

bool QVX_ReportTemplateParser::bTextWithinLimits()
{
    // The whole text once it is read: markup and CDATA sections together.
    QList<QVX_ReportTextData>* ploTexts = ploTextsOf(m_poTarget, m_lCurrentArea);
    if (!ploTexts || ploTexts->isEmpty())
        return true;
    // The checks made while reading look at one piece at a time. A section can leave elements open
    // that a later one nests into, and plain markup is appended without a length check, so only
    // the finished text shows the real depth and size.
    switch (QVX_ReportHtml::eLimitFault(ploTexts->last().sText)) {
    case QVX_ReportHtml::Fault::TooLong:
        return fatalError(tr("text of report template too large"));
    case QVX_ReportHtml::Fault::TooDeep:
        return fatalError(tr("markup of a text nested too deep in report template"));
    case QVX_ReportHtml::Fault::None:
        break;
    }
    return true;
}

bool QVX_ReportTemplateParser::startElement(const QString& sQName, const QXmlStreamAttributes& loAttributes)
{
    // Element names match in any case. The template's own names are tried first, so only a name
    // that none of them claims can become part of a text's HTML.
    const QString sName = sQName.toLower();
    if (sName == QLatin1String("paper")) {
        m_alStack.append(kPaper);
        return true;
    }
    if (sName == QLatin1String("margin")) {
        for (const QXmlStreamAttribute& ro : loAttributes) {
            const QString sAttr = ro.qualifiedName().toString();
            const QString sValue = ro.value().toString();
            if (sAttr.toLower() != QLatin1String("mirror"))
                return fatalError(tr("invalid attribute for ") + QStringLiteral("<margin>: ") + sAttr.toLower());
            bool bOk = false;
            const bool bMirror = bParseBool(sValue.toLower(), &bOk);
            if (!bOk)
                return fatalError(tr("invalid attribute value for ") + QStringLiteral("<margin ") + sAttr +
                                  QStringLiteral("=>: ") + sValue);
            // Assigned only once the value is known to be valid. A margin element without the
            // attribute leaves the record's setting as it was.
            m_poTarget->bMirror = bMirror;
        }
        m_alStack.append(kMargin);
        return true;
    }
    if (sName == QLatin1String("header"))
        return bStartAreaElement(sName, loAttributes, kHeader);
    if (sName == QLatin1String("footer"))
        return bStartAreaElement(sName, loAttributes, kFooter);
    if (sName == QLatin1String("page")) {
        // The count is tested before the insertion, so the record holds at most kMaxPages pages,
        // including any it held before the read.
        if (m_poTarget->loPages.size() >= kMaxPages)
            return fatalError(tr("too many elements in report template"));
        m_alStack.append(kPage);
        // Inserting at the current size appends the page, and the index taken next must point to
        // it. Both lAreaOf and the display handling rely on the open page being the last.
        m_poTarget->vInsertPage(m_poTarget->loPages.size());
        m_lCurrentArea = m_poTarget->loPages.size() - 1;
        return true;
    }
    if (sName == QLatin1String("display"))
        return bStartDisplay(sQName, loAttributes);
    if (sName == QLatin1String("text"))
        return bStartBoxElement(sQName, loAttributes, kText);
    if (sName == QLatin1String("image"))
        return bStartBoxElement(sQName, loAttributes, kImage);
    if (sName == QLatin1String("hr"))
        return bStartLine(sQName, loAttributes, kHr);
    if (sName == QLatin1String("vr"))
        return bStartLine(sQName, loAttributes, kVr);
    if (sName == QLatin1String("size"))
        return bStartChild(sQName, kPaper, kSize);
    if (sName == QLatin1String("orientation"))
        return bStartChild(sQName, kPaper, kOrientation);
    if (sName == QLatin1String("left"))
        return bStartChild(sQName, kMargin, kLeft);
    if (sName == QLatin1String("right"))
        return bStartChild(sQName, kMargin, kRight);
    if (sName == QLatin1String("top"))
        return bStartChild(sQName, kMargin, kTop);
    if (sName == QLatin1String("bottom"))
        return bStartChild(sQName, kMargin, kBottom);
    // The root is not pushed. Elements directly below it therefore start on an empty stack,
    // characters between them are ignored, and endElement finds nothing to pop for its end tag.
    if (sName == QLatin1String("report"))
        return true;
    if (sName == QLatin1String("metadata") || sName == QLatin1String("title") || sName == QLatin1String("creator")) {
        m_alStack.append(sName == QLatin1String("metadata") ? kMetadata
                         : sName == QLatin1String("title")  ? kTitle
                                                            : kCreator);
        return true;
    }
    // Any other element is part of a text's HTML, or unknown.
    if (lTop() != kText && lTop() != kMarkup)
        return fatalError(tr("unknown element ") + QLatin1Char('<') + sQName + QLatin1Char('>'));
    // Counts the markup elements already open, so the limit is enforced before this one is stored
    // or pushed.
    if (std::count(m_alStack.cbegin(), m_alStack.cend(), kMarkup) >= kMaxMarkupDepth)
        return fatalError(tr("markup of a text nested too deep in report template"));
    // Rebuilds the tag from its parsed form: an upper-case P with align="center" becomes <p
    // align="center" >. The reader has already resolved the entities in attribute values, so these
    // are escaped again; otherwise a quote inside a value would end it early.
    QString sTag = QLatin1Char('<') + sName + QLatin1Char(' ');
    for (const QXmlStreamAttribute& ro : loAttributes)
        sTag += ro.qualifiedName().toString() + QStringLiteral("=\"") + ro.value().toString().toHtmlEscaped() +
                QStringLiteral("\" ");
    sTag += QLatin1Char('>');
    vAppendMarkup(sTag);
    // Pushing kMarkup makes endElement write the matching closing tag, and it is also what the
    // depth checks count.
    m_alStack.append(kMarkup);
    return true;
}

// Header and footer exist once in the record, so attributes go straight into it, and those the
// file leaves out keep the values found there. An unknown attribute is an error rather than
// ignored, which makes a misspelt name show up.
bool QVX_ReportTemplateParser::bStartAreaElement(const QString& sName, const QXmlStreamAttributes& loAttributes,
                                                 int32_t lKind)
{
    const bool bHeader = lKind == kHeader;
    QVX_ReportHeaderFooterData& roArea = bHeader ? m_poTarget->oHeader : m_poTarget->oFooter;
    m_alStack.append(lKind);
    for (const QXmlStreamAttribute& ro : loAttributes) {
        const QString sAttr = ro.qualifiedName().toString();
        const QString sValue = ro.value().toString();
        const QString sLower = sAttr.toLower();
        bool bOk = false;
        if (sLower == QLatin1String("height")) {
            bOk = bParseNumber(sValue, &roArea.dHeight);
        } else if (sLower == QLatin1String("mirror")) {
            const bool bMirror = bParseBool(sValue.toLower(), &bOk);
            if (bOk)
                roArea.bMirror = bMirror;
        } else {
            return fatalError(tr("invalid attribute for ") + QLatin1Char('<') + sName + QStringLiteral(">: ") +
                              sLower);
        }
        if (!bOk)
            return fatalError(tr("invalid attribute value for ") + QLatin1Char('<') + sName + QLatin1Char(' ') +
                              sAttr + QStringLiteral("=>: ") + sValue);
    }
    // From here on the header or footer is the current area, until a page, another area element or
    // a text changes it.
    m_lCurrentArea = bHeader ? QVX_ReportTemplateData::kHeader : QVX_ReportTemplateData::kFooter;
    return true;
}

bool QVX_ReportTemplateParser::bStartBoxElement(const QString& sQName, const QXmlStreamAttributes& loAttributes,
                                                int32_t lKind)
{
    const QString sName = lKind == kText ? QStringLiteral("text") : QStringLiteral("image");
    // Attributes are collected in locals and the entry is appended only after all checks, so a
    // refused element leaves nothing behind. Missing attributes count as zero.
    QPointF oPos(0, 0);
    QSizeF oSize(0, 0);
    int32_t lBorder = 0;
    int32_t lRotation = 0;
    for (const QXmlStreamAttribute& ro : loAttributes) {
        const QString sAttr = ro.qualifiedName().toString();
        const QString sValue = ro.value().toString();
        const QString sLower = sAttr.toLower();
        bool bOk = false;
        if (sLower == QLatin1String("pos"))
            bOk = bValidPos(sValue, &oPos);
        else if (sLower == QLatin1String("size"))
            bOk = bValidSize(sValue, &oSize);
        else if (sLower == QLatin1String("border"))
            bOk = bParseInt(sValue, &lBorder);
        else if (sLower == QLatin1String("rotatecontent"))
            bOk = bParseInt(sValue, &lRotation);
        else
            return fatalError(tr("invalid attribute for ") + QLatin1Char('<') + sName + QStringLiteral(">: ") +
                              sLower);
        if (!bOk)
            return fatalError(tr("invalid attribute value for ") + QLatin1Char('<') + sName + QLatin1Char(' ') +
                              sAttr + QStringLiteral("=>: ") + sValue);
    }
    // lTop() is still the parent at this point, because the element's own kind is pushed only at
    // the end. Pushing earlier would make each text and image look misplaced.
    const int32_t lArea = lAreaOf(lTop());
    if (lArea == kNoArea)
        return fatalError(tr("invalid subelement ") + QLatin1Char('<') + sQName + QLatin1Char('>'));
    if (!bRoomInArea(lArea))
        return false;
    if (lKind == kText) {
        QVX_ReportTextData oText;
        oText.dX = oPos.x();
        oText.dY = oPos.y();
        oText.dWidth = oSize.width();
        oText.dHeight = oSize.height();
        oText.lBorder = lBorder;
        oText.lRotation = lRotation;
        ploTextsOf(m_poTarget, lArea)->append(oText);
        // The text's HTML goes to this text, whichever area was entered last.
        m_lCurrentArea = lArea;
    } else {
        QVX_ReportImageData oImage;
        oImage.dX = oPos.x();
        oImage.dY = oPos.y();
        oImage.dWidth = oSize.width();
        oImage.dHeight = oSize.height();
        oImage.lBorder = lBorder;
        oImage.lRotation = lRotation;
        // The file path is not known yet; characters fills it in on this last entry.
        ploImagesOf(m_poTarget, lArea)->append(oImage);
    }
    m_alStack.append(lKind);
    return true;
}

bool QVX_ReportTemplateParser::bStartDisplay(const QString& sQName, const QXmlStreamAttributes& loAttributes)
{
    QVX_ReportDisplayData oDisplay;
    // A file's display without a palette takes the second one.
    oDisplay.lPalette = 1;
    QPointF oPos(0, 0);
    QSizeF oSize(0, 0);
    // Attribute names mapped to the members they set, built once on first use. A further flag or
    // integer attribute needs only an entry in its table, and one missing from the file leaves the
    // member's default.
    static const QHash<QString, bool QVX_ReportDisplayData::*> oFlags{
        {QStringLiteral("blackwhite"), &QVX_ReportDisplayData::bBlackWhite},
        {QStringLiteral("triggerlevels"), &QVX_ReportDisplayData::bShowTriggerLevels},
        {QStringLiteral("channelunits"), &QVX_ReportDisplayData::bShowChannelUnits},
        {QStringLiteral("cursors"), &QVX_ReportDisplayData::bShowCursors},
        {QStringLiteral("comments"), &QVX_ReportDisplayData::bShowComments},
        {QStringLiteral("grid"), &QVX_ReportDisplayData::bShowGrid},
        {QStringLiteral("channelnames"), &QVX_ReportDisplayData::bShowChannelNames},
        {QStringLiteral("cursorvalues"), &QVX_ReportDisplayData::bShowCursorValues},
    };
    static const QHash<QString, int32_t QVX_ReportDisplayData::*> oInts{
        {QStringLiteral("border"), &QVX_ReportDisplayData::lBorder},
        {QStringLiteral("datalinewidth"), &QVX_ReportDisplayData::lDataLineWidth},
        {QStringLiteral("cursorlinewidth"), &QVX_ReportDisplayData::lCursorLineWidth},
        {QStringLiteral("gridlinewidth"), &QVX_ReportDisplayData::lGridLineWidth},
        {QStringLiteral("commentlinewidth"), &QVX_ReportDisplayData::lCommentLineWidth},
        {QStringLiteral("rotatecontent"), &QVX_ReportDisplayData::lRotation},
    };
    for (const QXmlStreamAttribute& ro : loAttributes) {
        const QString sValue = ro.value().toString();
        const QString sLower = ro.qualifiedName().toString().toLower();
        bool bOk = false;
        if (sLower == QLatin1String("pos")) {
            bOk = bValidPos(sValue, &oPos);
        } else if (sLower == QLatin1String("size")) {
            bOk = bValidSize(sValue, &oSize);
        } else if (sLower == QLatin1String("palette")) {
            // The unsigned conversion already refuses "-1", so with the upper bound only 0 and 1
            // pass.
            const uint dwPalette = sValue.trimmed().toUInt(&bOk, 10);
            bOk = bOk && dwPalette <= 1;
            if (bOk)
                oDisplay.lPalette = static_cast<int32_t>(dwPalette);
        } else if (oFlags.contains(sLower)) {
            // Display flags take the words as written: "TRUE" is no value.
            const bool bFlag = bParseBool(sValue, &bOk);
            if (bOk)
                oDisplay.*oFlags.value(sLower) = bFlag;
        } else if (oInts.contains(sLower)) {
            bOk = bParseInt(sValue, &(oDisplay.*oInts.value(sLower)));
        } else {
            return fatalError(tr("invalid attribute for ") + QStringLiteral("<display>: ") + sLower);
        }
        if (!bOk)
            return fatalError(tr("invalid attribute value for ") + QStringLiteral("<display ") + sLower +
                              QStringLiteral("=>: ") + sValue);
    }
    // Displays are accepted directly inside a page only, while texts, images and lines may also
    // stand in the header or footer.
    if (lTop() != kPage || m_poTarget->loPages.isEmpty())
        return fatalError(tr("invalid subelement ") + QLatin1Char('<') + sQName + QLatin1Char('>'));
    const int32_t lPage = m_poTarget->loPages.size() - 1;
    if (!bRoomInArea(lPage))
        return false;
    oDisplay.dX = oPos.x();
    oDisplay.dY = oPos.y();
    oDisplay.dWidth = oSize.width();
    oDisplay.dHeight = oSize.height();
    m_poTarget->loPages[lPage].loDisplays.append(oDisplay);
    m_alStack.append(kDisplay);
    return true;
}

bool QVX_ReportTemplateParser::bStartLine(const QString& sQName, const QXmlStreamAttributes& loAttributes,
                                          int32_t lKind)
{
    QVX_ReportLineData oLine;
    // 1 marks a horizontal line and 2 a vertical one. A line without width or style attributes
    // keeps the defaults of QPen: solid, width 1.
    oLine.lOrientation = lKind == kHr ? 1 : 2;
    oLine.oPen = QPen();
    QPointF oPos(0, 0);
    for (const QXmlStreamAttribute& ro : loAttributes) {
        const QString sAttr = ro.qualifiedName().toString();
        const QString sValue = ro.value().toString();
        const QString sLower = sAttr.toLower();
        bool bOk = false;
        if (sLower == QLatin1String("pos")) {
            bOk = bValidPos(sValue, &oPos);
        } else if (sLower == QLatin1String("length")) {
            // A line's length is a distance: a negative one is no value.
            bOk = bParseNumber(sValue, &oLine.dLength) && oLine.dLength >= 0;
        } else if (sLower == QLatin1String("width")) {
            int32_t lWidth = 0;
            // Pen widths are whole numbers: "2" is taken, "0.5" is refused.
            bOk = bParseInt(sValue, &lWidth) && lWidth >= 0;
            if (bOk)
                oLine.oPen.setWidth(lWidth);
        } else if (sLower == QLatin1String("style")) {
            const QString sStyle = sValue.toLower();
            bOk = true;
            if (sStyle == QLatin1String("solid"))
                oLine.oPen.setStyle(Qt::SolidLine);
            else if (sStyle == QLatin1String("dash"))
                oLine.oPen.setStyle(Qt::DashLine);
            else if (sStyle == QLatin1String("dot"))
                oLine.oPen.setStyle(Qt::DotLine);
            else
                bOk = false;
        } else {
            return fatalError(tr("invalid attribute for ") + QLatin1Char('<') + sQName + QStringLiteral(">: ") +
                              sAttr);
        }
        if (!bOk)
            return fatalError(tr("invalid attribute value for ") + QLatin1Char('<') + sQName + QLatin1Char(' ') +
                              sAttr + QStringLiteral("=>: ") + sValue);
    }
    // Tested apart from the next check so that a line outside any area element is reported as an
    // invalid element, and one in the wrong parent as an invalid subelement.
    if (m_alStack.isEmpty())
        return fatalError(tr("invalid element ") + QLatin1Char('<') + sQName + QLatin1Char('>'));
    const int32_t lArea = lAreaOf(lTop());
    if (lArea == kNoArea)
        return fatalError(tr("invalid subelement ") + QLatin1Char('<') + sQName + QLatin1Char('>'));
    if (!bRoomInArea(lArea))
        return false;
    oLine.dX = oPos.x();
    oLine.dY = oPos.y();
    ploLinesOf(m_poTarget, lArea)->append(oLine);
    m_alStack.append(lKind);
    return true;
}

// Opens a value element of paper or margin, which must be its direct parent. Nothing is stored
// yet: characters picks the field from the kind pushed here.
bool QVX_ReportTemplateParser::bStartChild(const QString& sQName, int32_t lParentKind, int32_t lKind)
{
    if (m_alStack.isEmpty())
        return fatalError(tr("invalid element ") + QLatin1Char('<') + sQName + QLatin1Char('>'));
    if (lTop() != lParentKind)
        return fatalError(tr("invalid subelement ") + QLatin1Char('<') + sQName +
                          (lParentKind == kPaper ? QStringLiteral("> inside of <paper>")
                                                 : QStringLiteral("> inside of <margin>")));
    m_alStack.append(lKind);
    return true;
}

bool QVX_ReportTemplateParser::characters(const QString& sChars)
{
    if (m_alStack.isEmpty())
        return true;
    const int32_t lKind = lTop();
    if (lKind == kText || lKind == kMarkup) {
        // Goes through sTextRun and not trimmed(), because blanks at the ends of a run separate
        // words from the markup beside them.
        vAppendMarkup(sTextRun(sChars));
        return true;
    }
    const QString sText = sChars.trimmed();
    // A value element holding only blanks changes nothing, so the record keeps its earlier value
    // and no error is raised.
    if (sText.isEmpty())
        return true;
    switch (lKind) {
    case kDisplay:
        // The name belongs to the display appended last, which is the open one.
        if (!m_poTarget->loPages.isEmpty() && !m_poTarget->loPages.last().loDisplays.isEmpty())
            m_poTarget->loPages.last().loDisplays.last().sDisplayName = sText;
        return true;
    case kImage: {
        // The image itself is on top of the stack, so the area that holds it comes from the entry
        // below.
        const int32_t lBelow = m_alStack.size() >= 2 ? m_alStack.at(m_alStack.size() - 2) : 0;
        QList<QVX_ReportImageData>* ploImages = ploImagesOf(m_poTarget, lAreaOf(lBelow));
        if (ploImages && !ploImages->isEmpty())
            ploImages->last().sFilePath = sText;
        return true;
    }
    case kSize:
        m_poTarget->lPaperSizeId = lParsePaperSize(sText);
        // Text that matches no paper name is read as a size: "210x297" matches none and becomes a
        // custom paper 210 wide and 297 high.
        if (m_poTarget->lPaperSizeId == kCustomPaperSizeId) {
            const QSizeF oSize = oParseSize(sText);
            m_poTarget->dCustomWidth = oSize.width();
            m_poTarget->dCustomHeight = oSize.height();
        }
        return true;
    case kOrientation: {
        const QString sLower = sText.toLower();
        if (sLower == QLatin1String("portrait"))
            m_poTarget->lOrientation = 0;
        else if (sLower == QLatin1String("landscape"))
            m_poTarget->lOrientation = 1;
        else
            return fatalError(tr("invalid value for ") + QStringLiteral("<orientation>: ") + sChars);
        return true;
    }
    case kLeft:
    case kRight:
    case kTop:
    case kBottom: {
        // Picks the target once for all four sides. bParseNumber writes through the pointer only
        // on success, so the margin is untouched when the error is raised.
        double* pdMargin = lKind == kLeft    ? &m_poTarget->dLeftMargin
                           : lKind == kRight ? &m_poTarget->dRightMargin
                           : lKind == kTop   ? &m_poTarget->dTopMargin
                                             : &m_poTarget->dBottomMargin;
        if (bParseNumber(sText, pdMargin))
            return true;
        const QString sTag = lKind == kLeft    ? QStringLiteral("<left>: ")
                             : lKind == kRight ? QStringLiteral("<right>: ")
                             : lKind == kTop   ? QStringLiteral("<top>: ")
                                               : QStringLiteral("<bottom>: ");
        return fatalError(tr("invalid value for ") + sTag + sChars);
    }
    case kTitle:
        m_poTarget->sTitle = sText;
        return true;
    case kCreator:
        m_poTarget->sCreator = sText;
        return true;
    // Containers such as page, paper and metadata carry no text of their own, so stray characters
    // in them are ignored.
    default:
        return true;
    }
}

// Closes whatever is on top without comparing names, because the reader has already rejected
// mismatched tags. An empty element arrives as a start and an end, so <img/> is stored as <img
// ></img>.
bool QVX_ReportTemplateParser::endElement(const QString& sQName)
{
    if (m_alStack.isEmpty())
        return true;
    const int32_t lKind = lTop();
    if (lKind == kMarkup)
        vAppendMarkup(QStringLiteral("</") + sQName.toLower() + QLatin1Char('>'));
    m_alStack.removeLast();
    // Only the end of a text triggers the limit check. It finds the text through m_lCurrentArea
    // and not the stack, so the pop before it does no harm.
    return lKind != kText || bTextWithinLimits();
}
