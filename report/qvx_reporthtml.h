// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QUrl;

// The HTML of report texts. A template comes from anywhere, and a text's
// layout costs time that grows faster than its nesting: every text a
// template carries, as markup or as a CDATA section, keeps to one depth and
// one size, and the writer writes no text it could not read back. Any
// thread (lsImageNames: the GUI thread, it lays out a text document).
class QVX_ReportHtml
{
public:
    // Elements a text may nest: deeper than any text the editor writes.
    static constexpr int kMaxDepth = 64;
    // Characters of one text's HTML: a hundred pages of text, or tables of
    // every setting of a thousand channels.
    static constexpr int kMaxChars = 1 << 20;

    // The deepest nesting of elements in sHtml as an HTML reader nests
    // them: empty elements (br, img, hr, meta ...) and those written "<x/>"
    // take no level, an end tag closes up to its element, and a new p, li,
    // dt, dd, td, th, tr or option closes the one still open before it.
    // Counting stops past lStop.
    static int lDepth(const QString& sHtml, int lStop = kMaxDepth);
    enum class Fault { None, TooDeep, TooLong };
    static Fault eLimitFault(const QString& sHtml);

    // The images the HTML names as a text document reads it (image sources
    // and background images), as written, each once.
    static QStringList lsImageNames(const QString& sHtml);
    // The local file an image name or URL names ("file:///a/b.png",
    // "b.png", "/a/b.png"); empty for any other kind of URL, which a report
    // never reads.
    static QString sLocalFile(const QUrl& oName);
};
