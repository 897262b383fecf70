// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include "report/qvx_reporthtml.h"

#include <cstdint>

class QVX_ReportTemplateData;
class QXmlStreamAttributes;

// Reads a report template file (the XML the template writer stores) into a
// freshly made template record. It takes what the writer writes and some
// hand-written variations (names in any case, other boolean words, missing
// attributes) and stops at the first problem with one error text.
//
// A text's HTML comes back as one string: tag names in lower case, every
// attribute as name="value" followed by a blank, an end tag for every
// element, character data and attribute values escaped again as HTML, white
// space between elements dropped and the white space at either end of a
// run of character data kept as one blank.
//
// Files come with projects and archives, so a read refuses a document type
// declaration (no entity is ever expanded), files above 32 MiB, more than
// 1000 pages and more than 10000 elements in one area.
//
// One parser reads one file at a time; a new read starts from a clean
// state. GUI thread, or any one thread at a time.
class QVX_ReportTemplateParser
{
public:
    // Elements a text's markup may nest, the text's own element not
    // counted: deeper than any text the editor writes, and a text's layout
    // costs time that grows faster than its depth. The writer keeps to it.
    // The same limit for markup and for HTML in a CDATA section.
    static constexpr int kMaxMarkupDepth = QVX_ReportHtml::kMaxDepth;

    QVX_ReportTemplateParser();
    ~QVX_ReportTemplateParser();

    // True when the whole file was read without error; otherwise
    // sGetErrorText says why and the record keeps what was read before the
    // error. The record's two dates are set from the file in any case
    // (invalid when the file system does not know them or the file does not
    // exist). The record is expected to be new: the reader only sets fields
    // and appends pages and elements.
    bool bReadTemplate(const QString& sPath, QVX_ReportTemplateData* poTarget);
    // The first error of the last read, empty after a read without one.
    const QString& sGetErrorText() const { return m_sError; }

    // The text forms of the file, "." as decimal separator whatever the
    // locale, blanks around a number allowed. "x,y" (a third part is
    // ignored) and "wxh" (lower-case x); (-1, -1) when they do not parse.
    static QPointF oParsePoint(const QString& sText);
    static QSizeF oParseSize(const QString& sText);
    // A lower-case paper name ("a4", "b10", "comm10e") to its id; every
    // other text to the custom id.
    static int32_t lParsePaperSize(const QString& sText);
    // "1", "y", "true" and "0", "n", "false", case-sensitive; anything else
    // gives false with *pbOk false.
    static bool bParseBool(const QString& sText, bool* pbOk);

private:
    // The kinds of the open elements, numbered as stored on the stack; the
    // root "report" is never pushed.
    enum ElementKind : int32_t {
        kPaper = 1,
        kMargin = 2,
        kHeader = 3,
        kFooter = 4,
        kPage = 5,
        kText = 6,
        kMarkup = 7,  // an element of a text's HTML
        kDisplay = 8,
        kImage = 9,
        kHr = 10,
        kVr = 11,
        kSize = 12,
        kOrientation = 13,
        kLeft = 14,
        kRight = 15,
        kTop = 16,
        kBottom = 17,
        kMetadata = 18,
        kTitle = 19,
        kCreator = 20,
    };

    // One step per token of the stream; each returns false to stop, having
    // set the error text. sChars is a whole run of character data, as read
    // between two tags.
    bool startElement(const QString& sQName, const QXmlStreamAttributes& loAttributes);
    bool characters(const QString& sChars);
    bool endElement(const QString& sQName);
    bool fatalError(const QString& sMessage);

    bool bStartAreaElement(const QString& sQName, const QXmlStreamAttributes& loAttributes, int32_t lKind);
    bool bStartBoxElement(const QString& sQName, const QXmlStreamAttributes& loAttributes, int32_t lKind);
    bool bStartDisplay(const QString& sQName, const QXmlStreamAttributes& loAttributes);
    bool bStartLine(const QString& sQName, const QXmlStreamAttributes& loAttributes, int32_t lKind);
    bool bStartChild(const QString& sQName, int32_t lParentKind, int32_t lKind);
    void vAppendMarkup(const QString& sHtml);
    // HTML of a CDATA section into the current text, within the limits of
    // QVX_ReportHtml; false, with the error text, past them.
    bool bAppendHtml(const QString& sHtml);
    // The current text, read whole, within those limits.
    bool bTextWithinLimits();
    // The area an element directly inside an element of that kind belongs
    // to (the last page for a page); kNoArea for other kinds.
    int32_t lAreaOf(int32_t lKind) const;
    bool bRoomInArea(int32_t lArea);
    int32_t lTop() const { return m_alStack.isEmpty() ? 0 : m_alStack.last(); }

    QVX_ReportTemplateData* m_poTarget = nullptr;  // not owned
    QString m_sError;
    QVector<int32_t> m_alStack;  // ElementKind, innermost last
    // The area entered last (header, footer or a page), whose last text
    // takes a text's HTML; kNoArea before the first.
    int32_t m_lCurrentArea;
};
