// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/template/qvx_reporttemplategenerator.h"

#include <QLineF>
#include <QMessageBox>
#include <QPen>
#include <QPointF>
#include <QSizeF>
#include <QWidget>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

#include "automation/qvx_outputfile.h"
#include "report/template/qvx_papersizes.h"
#include "report/qvx_reporthtml.h"
#include "report/template/qvx_reporttemplatedata.h"
#include "report/template/qvx_reporttemplateparser.h"
#include "report/generator/qvx_reportvariables.h"
#include "displays/qvx_basedisplay.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"

namespace {

QString sBoolToText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// XML 1.0 has no form for most control characters or a lone surrogate: they
// are left out, so that one stray character in a title or a path does not
// make the whole file unreadable.
QString sXmlSafe(const QString& s)
{
    QString sOut;
    sOut.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            sOut += c;
            sOut += s.at(++i);
            continue;
        }
        const ushort u = c.unicode();
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != '\t' && u != '\n' && u != '\r'))
            continue;
        sOut += c;
    }
    return sOut;
}

// The position, size (left out for 0 x 0 when bSizeOptional) and border of a
// box element.
void vWriteBox(QXmlStreamWriter& oXml, const QPointF& oPos, const QSizeF& oSize, int32_t lBorder, bool bSizeOptional)
{
    oXml.writeAttribute(QStringLiteral("pos"), QVX_ReportTemplateGenerator::sPointToText(oPos));
    if (!bSizeOptional || oSize.width() != 0 || oSize.height() != 0)
        oXml.writeAttribute(QStringLiteral("size"), QVX_ReportTemplateGenerator::sSizeToText(oSize));
    oXml.writeAttribute(QStringLiteral("border"), QString::number(lBorder));
}

// A "&" that starts no entity or character reference and a "<" that starts
// no tag, comment or declaration are plain characters in HTML ("R&D",
// "a < b") but end XML: they are escaped before the HTML is read as XML.
QString sEscapeStrayMarks(const QString& s)
{
    QString sOut;
    sOut.reserve(s.size());
    const int n = s.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('&')) {
            int j = i + 1;
            bool bReference = false;
            if (j < n && s.at(j) == QLatin1Char('#')) {
                ++j;
                const bool bHex = j < n && s.at(j) == QLatin1Char('x');
                if (bHex)
                    ++j;
                const int lDigits = j;
                const auto bDigit = [bHex](QChar d) {
                    const ushort u = d.unicode();
                    return (u >= '0' && u <= '9') || (bHex && (u | 0x20) >= 'a' && (u | 0x20) <= 'f');
                };
                while (j < n && bDigit(s.at(j)))
                    ++j;
                bReference = j > lDigits && j < n && s.at(j) == QLatin1Char(';');
            } else {
                const int lName = j;
                while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_') ||
                                 s.at(j) == QLatin1Char('-') || s.at(j) == QLatin1Char('.')))
                    ++j;
                bReference = j > lName && s.at(lName).isLetter() && j < n && s.at(j) == QLatin1Char(';');
            }
            sOut += bReference ? QStringLiteral("&") : QStringLiteral("&amp;");
        } else if (c == QLatin1Char('<')) {
            const QChar d = i + 1 < n ? s.at(i + 1) : QChar();
            const bool bTag = d.isLetter() || d == QLatin1Char('_') || d == QLatin1Char(':') ||
                              d == QLatin1Char('/') || d == QLatin1Char('!') || d == QLatin1Char('?');
            sOut += bTag ? QStringLiteral("<") : QStringLiteral("&lt;");
        } else {
            sOut += c;
        }
    }
    return sOut;
}

// Copies a text's HTML into the open "text" element as elements and
// character data. The HTML is first made closer to XML ("<br>" closed, the
// two characters "\n" dropped, line feeds turned into blanks, which HTML
// reads alike, stray "&" and "<" escaped). A whole document (one starting
// with an XML or document type declaration) is read as it is; anything else
// is a fragment, read inside an element of its own, so that several
// paragraphs or plain text in a row are well-formed too. HTML that does not
// read as XML even so is stored as a CDATA section instead (below); the
// elements opened here are always closed again, so the file stays
// well-formed. False, with the stream left unfinished, when the markup
// nests deeper than a template may hold.
// True when every part of sXml reads as XML and would be copied: no error
// and no entity reference the reader leaves unresolved ("&nbsp;" under a
// document type), which the copy would drop.
bool bCopiesAsXml(const QString& sXml)
{
    QXmlStreamReader oReader(sXml);
    while (!oReader.atEnd()) {
        if (oReader.readNext() == QXmlStreamReader::EntityReference)
            return false;
    }
    return !oReader.hasError();
}

bool bCopyHtml(QXmlStreamWriter& oXml, const QString& sHtml)
{
    QString s = sHtml;
    s.replace(QLatin1String("<br>"), QLatin1String("<br/>"));
    s.remove(QLatin1String("\\n"));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s = sEscapeStrayMarks(s);

    const QString sStart = s.trimmed().left(9).toLower();
    const bool bFragment = !sStart.startsWith(QLatin1String("<?xml")) && sStart != QLatin1String("<!doctype");
    const QString sWrapStart = QStringLiteral("<qvx-fragment>");
    // HTML is not XML: "&nbsp;", "<p align=center>" and an "<img>" never
    // closed are good HTML and end an XML reading. Such a text is stored
    // whole as the text it is, in a CDATA section, which the reader takes
    // back unchanged.
    if (!bCopiesAsXml(bFragment ? sWrapStart + s + QStringLiteral("</qvx-fragment>") : s)) {
        oXml.writeCDATA(sXmlSafe(sHtml));
        return true;
    }
    const qint64 qwPrefix = bFragment ? sWrapStart.size() : 0;
    QXmlStreamReader oReader(bFragment ? sWrapStart + s + QStringLiteral("</qvx-fragment>") : s);
    int lDepth = 0;  // of the reader, the fragment's own element included
    int lOpen = 0;   // elements opened here
    // The reader reads ahead past the end of character data; the end of a
    // tag is exact. Character data is held back until the next tag, so an
    // error drops it here and the rest, taken from the end of the last
    // tag, carries it.
    qint64 qwLastTagEnd = 0;
    QStringList lsPending;
    const auto vFlush = [&]() {
        for (const QString& rs : lsPending)
            oXml.writeCharacters(rs);
        lsPending.clear();
    };
    while (!oReader.atEnd()) {
        const QXmlStreamReader::TokenType eToken = oReader.readNext();
        if (oReader.hasError())
            break;
        switch (eToken) {
        case QXmlStreamReader::StartElement:
            vFlush();
            if (!bFragment || lDepth > 0) {
                // Past the reader's depth the file could not be read back;
                // and each level's indentation makes the file grow with the
                // square of the depth (10^5 levels: gigabytes).
                if (lOpen >= QVX_ReportTemplateParser::kMaxMarkupDepth)
                    return false;
                oXml.writeCurrentToken(oReader);
                ++lOpen;
            }
            ++lDepth;
            qwLastTagEnd = oReader.characterOffset() - qwPrefix;
            break;
        case QXmlStreamReader::EndElement:
            vFlush();
            --lDepth;
            if (!bFragment || lDepth > 0) {
                oXml.writeEndElement();
                --lOpen;
            }
            qwLastTagEnd = oReader.characterOffset() - qwPrefix;
            break;
        case QXmlStreamReader::Characters:
            if (!oReader.isWhitespace())
                lsPending << oReader.text().toString();
            break;
        default:
            // The document type, comments, processing instructions and
            // unresolved entity references are not copied.
            break;
        }
    }
    if (oReader.hasError()) {
        lsPending.clear();
        const QString sRest = sXmlSafe(s.mid(static_cast<int>(std::max<qint64>(qwLastTagEnd, 0))));
        if (!sRest.trimmed().isEmpty())
            oXml.writeCharacters(sRest);
    } else {
        vFlush();
    }
    for (; lOpen > 0; --lOpen)
        oXml.writeEndElement();
    return true;
}

}  // namespace

QVX_ReportTemplateGenerator::QVX_ReportTemplateGenerator(QObject* poParent)
    : QObject(poParent),
      sHeaderText(QStringLiteral("<p align=\"left\" style=\"font-weight:bold;\">Generated by Quvex6</p>")),
      sFooterText(
          QStringLiteral("<p align=\"right\" style=\"font-weight:bold;\">Info.CurrentPage / Info.TotalPages</p>"))
{
}

QVX_ReportTemplateGenerator::QVX_ReportTemplateGenerator(const QList<QVX_BaseDisplay*>& lpoDisplaysIn,
                                                         QObject* poParent)
    : QVX_ReportTemplateGenerator(poParent)
{
    lpoDisplays = lpoDisplaysIn;
    const QStringList lsProperties{QStringLiteral("Path"),   QStringLiteral("InputRange"),
                                   QStringLiteral("Termination"), QStringLiteral("Filter"),
                                   QStringLiteral("Offset"), QStringLiteral("Type")};
    const QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    int lChannel = 0;
    for (uint32_t dwDevice = 0; dwDevice < poSettings->dwGetDeviceCount(); ++dwDevice) {
        const QVX_Device* poDevice = poSettings->poGetDevice(dwDevice);
        if (!poDevice)
            continue;
        for (int i = 0; i < poDevice->m_voAIChannels.size(); ++i)
            oChannelProperties.insert(QStringLiteral("AnalogCh#%1").arg(lChannel++), lsProperties);
    }
}

QVX_ReportTemplateGenerator::~QVX_ReportTemplateGenerator() = default;

void QVX_ReportTemplateGenerator::vBuildDefaultTemplate(QVX_ReportTemplateData* poTemplate) const
{
    QVX_ReportTemplateData& o = *poTemplate;
    const QSizeF oPortrait = getPortraitPaperSizeMM(lPaperSizeId);
    const double dLength = lOrientation == 0 ? oPortrait.height() : oPortrait.width();
    const double cw = (lOrientation == 0 ? oPortrait.width() : oPortrait.height()) - dLeftMargin - dRightMargin;
    o.vSetPaper(lPaperSizeId, lOrientation, bMirror, dLeftMargin, dRightMargin, dTopMargin, dBottomMargin);
    if (!sHeaderText.isEmpty()) {
        o.oHeader.bMirror = bMirror;
        o.oHeader.dHeight = 15;
        o.vAddText(QVX_ReportTemplateData::kHeader, QPointF(0, 0), QSizeF(0, 0), 0, sHeaderText);
    }
    if (!sFooterText.isEmpty()) {
        o.oFooter.bMirror = bMirror;
        o.oFooter.dHeight = 15;
        o.vAddLine(QVX_ReportTemplateData::kFooter, QLineF(0, 5, cw, 5), QPen(QBrush(Qt::black), 5));
        o.vAddText(QVX_ReportTemplateData::kFooter, QPointF(cw - 20, 10), QSizeF(20, 5), 0, sFooterText);
    }
    int32_t p = 0;
    double y = 0;
    double dFree = 0;
    const auto vNewPage = [&] {
        p = o.loPages.size();
        o.vInsertPage(p);
        y = 0;
        dFree = std::trunc(dLength - dTopMargin - dBottomMargin - o.oHeader.dHeight - o.oFooter.dHeight);
    };
    vNewPage();
    for (QVX_BaseDisplay* poDisplay : lpoDisplays) {
        if (!poDisplay)
            continue;
        if (dFree <= 57)
            vNewPage();
        o.vAddDisplay(p, QPointF(0, y), QSizeF(cw, 50), 0, poDisplay->sGetReportName());
        o.vAddText(p, QPointF(0, y + 51), QSizeF(cw, 5), 0,
                   QStringLiteral("<p style=\"font-style:italic\">") + poDisplay->sGetReportName() +
                       QStringLiteral(".Title</p>"));
        y += 57;
        dFree -= 57;
    }
    // Tables are never split: one that does not fit starts a page.
    const auto vTable = [&](const QString& sHtml) {
        if (dFree <= 50)
            vNewPage();
        o.vAddText(p, QPointF(0, y), QSizeF(cw, 50), 0, sHtml);
        y += 55;
        dFree -= 55;
    };
    if (!oChannelProperties.isEmpty())
        vTable(sCreateChannelTableHtml(oChannelProperties, 0));
    if (!oCalcValues.isEmpty())
        vTable(sCreateChannelTableHtml(oCalcValues, 0));
    if (!lsInfoEntries.isEmpty())
        vTable(sCreateInfoTableHtml(lsInfoEntries));
}

bool QVX_ReportTemplateGenerator::vWriteTemplate(const QVX_ReportTemplateData& oTemplate, const QString& sPath)
{
    QVX_OutputFile oFile(sPath);
    bool bOk = oFile.bOpen(QIODevice::WriteOnly | QIODevice::Text);
    QString sRefused;  // why the template itself cannot be stored
    if (bOk) {
        QXmlStreamWriter oXml(oFile.poDevice());
        oXml.setAutoFormatting(true);
        oXml.setAutoFormattingIndent(4);
        oXml.setCodec("UTF-8");
        oXml.writeStartDocument();
        oXml.writeStartElement(QStringLiteral("report"));

        oXml.writeStartElement(QStringLiteral("metadata"));
        oXml.writeTextElement(QStringLiteral("title"), sXmlSafe(oTemplate.sTitle));
        oXml.writeTextElement(QStringLiteral("creator"), sXmlSafe(oTemplate.sCreator));
        oXml.writeEndElement();

        oXml.writeStartElement(QStringLiteral("paper"));
        oXml.writeTextElement(QStringLiteral("size"),
                              oTemplate.lPaperSizeId == kCustomPaperSizeId
                                  ? sSizeToText(QSizeF(oTemplate.dCustomWidth, oTemplate.dCustomHeight))
                                  : sPaperSizeToText(oTemplate.lPaperSizeId));
        oXml.writeTextElement(QStringLiteral("orientation"), oTemplate.lOrientation == 0 ? QStringLiteral("portrait")
                                                                                          : QStringLiteral("landscape"));
        oXml.writeEndElement();

        oXml.writeStartElement(QStringLiteral("margin"));
        oXml.writeAttribute(QStringLiteral("mirror"), sBoolToText(oTemplate.bMirror));
        oXml.writeTextElement(QStringLiteral("left"), sNumberToText(oTemplate.dLeftMargin));
        oXml.writeTextElement(QStringLiteral("right"), sNumberToText(oTemplate.dRightMargin));
        oXml.writeTextElement(QStringLiteral("top"), sNumberToText(oTemplate.dTopMargin));
        oXml.writeTextElement(QStringLiteral("bottom"), sNumberToText(oTemplate.dBottomMargin));
        oXml.writeEndElement();

        const int32_t lPages = oTemplate.loPages.size();
        for (int32_t lArea = QVX_ReportTemplateData::kHeader; lArea < lPages; ++lArea) {
            if (lArea < 0) {
                const QVX_ReportHeaderFooterData& ro =
                    lArea == QVX_ReportTemplateData::kHeader ? oTemplate.oHeader : oTemplate.oFooter;
                oXml.writeStartElement(lArea == QVX_ReportTemplateData::kHeader ? QStringLiteral("header")
                                                                               : QStringLiteral("footer"));
                oXml.writeAttribute(QStringLiteral("height"), sNumberToText(ro.dHeight));
                oXml.writeAttribute(QStringLiteral("mirror"), sBoolToText(ro.bMirror));
            } else {
                oXml.writeStartElement(QStringLiteral("page"));
            }
            const int32_t lDisplays = static_cast<int32_t>(oTemplate.dwGetNumDisplays(lArea));
            for (int32_t i = 0; i < lDisplays; ++i)
                vWriteDisplay(oXml, *oTemplate.poGetDisplayConst(lArea, i));
            const int32_t lTexts = static_cast<int32_t>(oTemplate.dwGetNumTexts(lArea));
            for (int32_t i = 0; i < lTexts && sRefused.isEmpty(); ++i) {
                const QVX_ReportTextData& ro = *oTemplate.poGetTextConst(lArea, i);
                const QString sWhere = lArea == QVX_ReportTemplateData::kHeader   ? tr("in the header")
                                       : lArea == QVX_ReportTemplateData::kFooter ? tr("in the footer")
                                                                                  : tr("on page %1").arg(lArea + 1);
                // The reader's limits, whether the text goes as markup or
                // as a CDATA section.
                const QVX_ReportHtml::Fault eFault = QVX_ReportHtml::eLimitFault(ro.sText);
                if (eFault == QVX_ReportHtml::Fault::TooLong)
                    sRefused = tr("The text at (%1, %2) mm %3 holds more than %4 characters of HTML.")
                                   .arg(sNumberToText(ro.dX), sNumberToText(ro.dY), sWhere)
                                   .arg(QVX_ReportHtml::kMaxChars);
                else if (eFault == QVX_ReportHtml::Fault::TooDeep ||
                         !bWriteText(oXml, QPointF(ro.dX, ro.dY), QSizeF(ro.dWidth, ro.dHeight), ro.lBorder,
                                     ro.sText, ro.lRotation))
                    sRefused = tr("The text at (%1, %2) mm %3 holds markup nested more than %4 levels deep.")
                                   .arg(sNumberToText(ro.dX), sNumberToText(ro.dY), sWhere)
                                   .arg(QVX_ReportHtml::kMaxDepth);
            }
            if (!sRefused.isEmpty())
                break;
            const int32_t lImages = static_cast<int32_t>(oTemplate.dwGetNumImages(lArea));
            for (int32_t i = 0; i < lImages; ++i) {
                const QVX_ReportImageData& ro = *oTemplate.poGetImageConst(lArea, i);
                vWriteImage(oXml, QPointF(ro.dX, ro.dY), QSizeF(ro.dWidth, ro.dHeight), ro.lBorder, ro.sFilePath,
                            ro.lRotation);
            }
            const int32_t lLines = static_cast<int32_t>(oTemplate.dwGetNumLines(lArea));
            for (int32_t i = 0; i < lLines; ++i)
                vWriteLine(oXml, oTemplate.poGetLineConst(lArea, i)->oPen, oTemplate.getLineEndPoints(lArea, i));
            oXml.writeEndElement();
        }

        oXml.writeEndElement();
        oXml.writeEndDocument();
        // A write error (a full disk) shows in the stream or in the commit;
        // only a commit puts the new file in place of the old one.
        bOk = sRefused.isEmpty() && !oXml.hasError() && oFile.bCommit();
    }
    if (!sRefused.isEmpty()) {
        oFile.vCancel();
        QMessageBox::critical(qobject_cast<QWidget*>(parent()), tr("Report template not written"),
                              sPath + QLatin1Char('\n') + sRefused);
    } else if (!bOk) {
        oFile.vCancel();
        QMessageBox::critical(qobject_cast<QWidget*>(parent()), tr("Could not open file"),
                              tr("Could not open report template file for writing."));
    }
    return bOk;
}

void QVX_ReportTemplateGenerator::vWriteDisplay(QXmlStreamWriter& oXml, const QVX_ReportDisplayData& o)
{
    oXml.writeStartElement(QStringLiteral("display"));
    vWriteBox(oXml, QPointF(o.dX, o.dY), QSizeF(o.dWidth, o.dHeight), o.lBorder, false);
    oXml.writeAttribute(QStringLiteral("palette"), QString::number(o.lPalette));
    oXml.writeAttribute(QStringLiteral("blackwhite"), sBoolToText(o.bBlackWhite));
    oXml.writeAttribute(QStringLiteral("cursors"), sBoolToText(o.bShowCursors));
    oXml.writeAttribute(QStringLiteral("comments"), sBoolToText(o.bShowComments));
    oXml.writeAttribute(QStringLiteral("grid"), sBoolToText(o.bShowGrid));
    oXml.writeAttribute(QStringLiteral("channelnames"), sBoolToText(o.bShowChannelNames));
    oXml.writeAttribute(QStringLiteral("cursorvalues"), sBoolToText(o.bShowCursorValues));
    oXml.writeAttribute(QStringLiteral("triggerlevels"), sBoolToText(o.bShowTriggerLevels));
    oXml.writeAttribute(QStringLiteral("channelunits"), sBoolToText(o.bShowChannelUnits));
    oXml.writeAttribute(QStringLiteral("datalinewidth"), QString::number(o.lDataLineWidth));
    oXml.writeAttribute(QStringLiteral("cursorlinewidth"), QString::number(o.lCursorLineWidth));
    oXml.writeAttribute(QStringLiteral("gridlinewidth"), QString::number(o.lGridLineWidth));
    oXml.writeAttribute(QStringLiteral("commentlinewidth"), QString::number(o.lCommentLineWidth));
    oXml.writeAttribute(QStringLiteral("rotatecontent"), QString::number(o.lRotation));
    oXml.writeCharacters(sXmlSafe(o.sDisplayName));
    oXml.writeEndElement();
}

bool QVX_ReportTemplateGenerator::bWriteText(QXmlStreamWriter& oXml, const QPointF& oPos, const QSizeF& oSize,
                                             int32_t lBorder, const QString& sHtml, int32_t lRotation)
{
    oXml.writeStartElement(QStringLiteral("text"));
    vWriteBox(oXml, oPos, oSize, lBorder, true);
    oXml.writeAttribute(QStringLiteral("rotatecontent"), QString::number(lRotation));
    if (!bCopyHtml(oXml, sHtml))
        return false;
    oXml.writeEndElement();
    return true;
}

void QVX_ReportTemplateGenerator::vWriteImage(QXmlStreamWriter& oXml, const QPointF& oPos, const QSizeF& oSize,
                                              int32_t lBorder, const QString& sFilePath, int32_t lRotation)
{
    oXml.writeStartElement(QStringLiteral("image"));
    vWriteBox(oXml, oPos, oSize, lBorder, true);
    oXml.writeAttribute(QStringLiteral("rotatecontent"), QString::number(lRotation));
    oXml.writeCharacters(sXmlSafe(sFilePath));
    oXml.writeEndElement();
}

void QVX_ReportTemplateGenerator::vWriteLine(QXmlStreamWriter& oXml, const QPen& oPen, const QLineF& oLine)
{
    oXml.writeEmptyElement(oLine.y1() != oLine.y2() ? QStringLiteral("vr") : QStringLiteral("hr"));
    oXml.writeAttribute(QStringLiteral("pos"), sPointToText(oLine.p1()));
    oXml.writeAttribute(QStringLiteral("length"), sNumberToText(oLine.length()));
    oXml.writeAttribute(QStringLiteral("width"), QString::number(oPen.width()));
    oXml.writeAttribute(QStringLiteral("style"), sPenStyleToText(oPen));
}

QString QVX_ReportTemplateGenerator::sPaperSizeToText(int32_t lPaperSizeId)
{
    return sGetPaperSizeName(lPaperSizeId).toLower();
}

QString QVX_ReportTemplateGenerator::sNumberToText(double dValue)
{
    // QString::number ignores the locale; adding 0 turns -0 into 0.
    return QString::number(dValue + 0.0, 'g', 6);
}

QString QVX_ReportTemplateGenerator::sPointToText(const QPointF& oPoint)
{
    return sNumberToText(oPoint.x()) + QLatin1Char(',') + sNumberToText(oPoint.y());
}

QString QVX_ReportTemplateGenerator::sSizeToText(const QSizeF& oSize)
{
    return sNumberToText(oSize.width()) + QLatin1Char('x') + sNumberToText(oSize.height());
}

QString QVX_ReportTemplateGenerator::sPenStyleToText(const QPen& oPen)
{
    switch (oPen.style()) {
    case Qt::DashLine:
        return QStringLiteral("dash");
    case Qt::DotLine:
        return QStringLiteral("dot");
    default:
        return QStringLiteral("solid");
    }
}
