// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/qvx_reporthtml.h"

#include "report/qvx_reporttextdocument.h"

#include <QTextFormat>
#include <QUrl>
#include <QVector>

#include <algorithm>

namespace {

// Decides where a tag's name ends. The colon keeps a prefixed name such as "o:p" in one piece.
bool bIsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char(':');
}

// Expects a lower-case name, as lDepth() passes it. These elements have no end tag, so counting
// them as open would add a level for every line break.
bool bIsEmptyElement(const QString& sName)
{
    static const QStringList ls{QStringLiteral("area"),  QStringLiteral("base"),  QStringLiteral("br"),
                                QStringLiteral("col"),   QStringLiteral("embed"), QStringLiteral("hr"),
                                QStringLiteral("img"),   QStringLiteral("input"), QStringLiteral("link"),
                                QStringLiteral("meta"),  QStringLiteral("param"), QStringLiteral("source"),
                                QStringLiteral("track"), QStringLiteral("wbr")};
    return ls.contains(sName);
}

// The open elements that a new sName closes first: hand-written HTML
// leaves paragraphs, list items and cells open.
bool bClosedBy(const QString& sOpen, const QString& sName)
{
    if (sOpen == QLatin1String("p"))
        return sName == QLatin1String("p") || sName == QLatin1String("li") || sName == QLatin1String("dt") ||
               sName == QLatin1String("dd") || sName == QLatin1String("td") || sName == QLatin1String("th") ||
               sName == QLatin1String("tr");
    if (sOpen == QLatin1String("li"))
        return sName == QLatin1String("li");
    if (sOpen == QLatin1String("dt") || sOpen == QLatin1String("dd"))
        return sName == QLatin1String("dt") || sName == QLatin1String("dd");
    if (sOpen == QLatin1String("td") || sOpen == QLatin1String("th"))
        return sName == QLatin1String("td") || sName == QLatin1String("th") || sName == QLatin1String("tr");
    if (sOpen == QLatin1String("tr"))
        return sName == QLatin1String("tr");
    if (sOpen == QLatin1String("option"))
        return sName == QLatin1String("option");
    return false;
}

}  // namespace

// One pass over the text with a stack of open element names; the result is the largest size the
// stack reached. "<ul><li>a<li>b</ul>" gives 2: the second li replaces the first, and the end tag
// of ul empties the stack.
int QVX_ReportHtml::lDepth(const QString& s, int lStop)
{
    QVector<QString> vsOpen;
    int lDeepest = 0;
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const int lt = s.indexOf(QLatin1Char('<'), i);
        if (lt < 0)
            break;
        // Tags inside a comment do not count. A comment without an end takes up the rest of the
        // text.
        if (s.midRef(lt, 4) == QLatin1String("<!--")) {
            const int e = s.indexOf(QLatin1String("-->"), lt + 4);
            i = e < 0 ? n : e + 3;
            continue;
        }
        const QChar c = lt + 1 < n ? s.at(lt + 1) : QChar();
        const bool bEnd = c == QLatin1Char('/');
        int j = lt + (bEnd ? 2 : 1);
        const int lName = j;
        while (j < n && bIsNameChar(s.at(j)))
            ++j;
        // The first test also covers a name that would start at the end of the text, so
        // s.at(lName) is reached only with a valid index.
        if (j == lName || !s.at(lName).isLetter()) {
            // A declaration, a processing instruction, or a "<" of the text.
            if (c == QLatin1Char('!') || c == QLatin1Char('?')) {
                const int e = s.indexOf(QLatin1Char('>'), lt);
                i = e < 0 ? n : e + 1;
            } else {
                // Only the "<" is skipped, so in "a < b <i>" the tag that follows is still found.
                i = lt + 1;
            }
            continue;
        }
        const QString sName = s.mid(lName, j - lName).toLower();
        // To the tag's end; a ">" inside a quoted value is no end.
        QChar cQuote;
        // A null cQuote means outside quotes. Only the same quote character ends a value, so the
        // apostrophe in "it's" does not close a double-quoted one.
        for (; j < n; ++j) {
            const QChar d = s.at(j);
            if (!cQuote.isNull()) {
                if (d == cQuote)
                    cQuote = QChar();
            } else if (d == QLatin1Char('"') || d == QLatin1Char('\'')) {
                cQuote = d;
            } else if (d == QLatin1Char('>')) {
                break;
            }
        }
        // j == n means the tag has no closing ">". It then does not count as self-closed, and the
        // scan ends after it.
        const bool bSelfClosed = j < n && s.at(j - 1) == QLatin1Char('/');
        i = j < n ? j + 1 : n;
        if (bEnd) {
            // Finds the innermost open element of that name and drops it with everything opened
            // inside it: with div, p and b open, the end tag of div leaves nothing. An end tag
            // without an open partner changes nothing.
            const int k = vsOpen.lastIndexOf(sName);
            if (k >= 0)
                vsOpen.resize(k);
            continue;
        }
        if (bSelfClosed || bIsEmptyElement(sName))
            continue;
        // One start tag can close several levels: with table, tr, td and p open, a new tr closes
        // p, td and tr in turn. The loop stops at the first element that stays open, so an li in a
        // nested list leaves the outer li alone.
        while (!vsOpen.isEmpty() && bClosedBy(vsOpen.last(), sName))
            vsOpen.removeLast();
        vsOpen.append(sName);
        lDeepest = std::max(lDeepest, vsOpen.size());
        // The first level past lStop settles the answer, so the rest is not scanned. With lStop 64
        // the result is at most 65 when lStop is exceeded.
        if (lDeepest > lStop)
            return lDeepest;
    }
    return lDeepest;
}

QVX_ReportHtml::Fault QVX_ReportHtml::eLimitFault(const QString& sHtml)
{
    // The size is tested first, so the depth scan never runs over more than kMaxChars characters.
    // Exactly kMaxDepth levels still pass.
    if (sHtml.size() > kMaxChars)
        return Fault::TooLong;
    if (lDepth(sHtml) > kMaxDepth)
        return Fault::TooDeep;
    return Fault::None;
}

QStringList QVX_ReportHtml::lsImageNames(const QString& sHtml)
{
    // Read as the report reads it, by a document that loads nothing.
    QVX_ReportTextDocument oDocument;
    oDocument.setHtml(sHtml);
    QStringList ls;
    // Keeps the first occurrence of each name and drops empty ones.
    const auto vAdd = [&ls](const QString& s) {
        if (!s.isEmpty() && !ls.contains(s))
            ls << s;
    };
    for (const QTextFormat& o : oDocument.allFormats()) {
        if (o.isImageFormat())
            vAdd(o.toImageFormat().name());
        if (o.hasProperty(QTextFormat::BackgroundImageUrl))
            vAdd(o.stringProperty(QTextFormat::BackgroundImageUrl));
    }
    return ls;
}

QString QVX_ReportHtml::sLocalFile(const QUrl& oName)
{
    if (oName.isLocalFile())
        return oName.toLocalFile();
    // A plain path such as "b.png" has neither scheme nor host. "//host/b.png" has no scheme but
    // does have a host, and so falls through to the empty result.
    if (oName.scheme().isEmpty() && oName.host().isEmpty())
        return oName.path();
    return QString();
}
