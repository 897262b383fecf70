// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_funcgensyntaxhighlighter.h"

#include <QTextDocument>

#include "calculation/formula/qvx_formulaparser.h"
#include "dialogs/calculation/qvx_funcgenblockdata.h"

namespace {
QTextCharFormat oForeground(const QColor& oColor)
{
    QTextCharFormat oFormat;
    oFormat.setForeground(QBrush(oColor, Qt::SolidPattern));
    return oFormat;
}
}  // namespace

// The asterisks are escaped because both patterns are regular expressions, in which a bare "*"
// would mean repetition.
QVX_FuncGenSyntaxHighlighter::QVX_FuncGenSyntaxHighlighter(QTextDocument* poParent)
    : QSyntaxHighlighter(poParent), m_oCommentStart(QStringLiteral("/\\*")), m_oCommentEnd(QStringLiteral("\\*/"))
{
}

QVX_FuncGenSyntaxHighlighter::~QVX_FuncGenSyntaxHighlighter() = default;

QTextCharFormat QVX_FuncGenSyntaxHighlighter::oBracketMarkFormat()
{
    QTextCharFormat oFormat;
    oFormat.setBackground(QBrush(QColor(255, 255, 0), Qt::SolidPattern));
    return oFormat;
}

void QVX_FuncGenSyntaxHighlighter::highlightBlock(const QString& sText)
{
    // Built on the first call and shared by every highlighter, so a keystroke does not compile the
    // patterns again.
    static const QTextCharFormat oComment = oForeground(QColor(0, 128, 0));
    static const QTextCharFormat oFunction = oForeground(QColor(128, 0, 0));
    static const QRegularExpression oOpen(QStringLiteral("\\("));
    static const QRegularExpression oSeparator(QStringLiteral("[\\*\\+\\-\\/]"));
    static const QRegularExpression oBracket(QStringLiteral("[\\(\\)]"));

    // State 1 marks a line that ends inside an open comment. The first line has no predecessor and
    // gets -1 from Qt, which counts as not in a comment.
    const bool bInComment = previousBlockState() == 1;
    setCurrentBlockState(0);
    int iStart = bInComment ? 0 : sText.indexOf(m_oCommentStart);
    while (iStart >= 0) {
        // The end is searched from the start itself: "/*/" closes at once.
        const QRegularExpressionMatch oEnd = m_oCommentEnd.match(sText, iStart);
        int iLength = 0;
        if (!oEnd.hasMatch()) {
            setCurrentBlockState(1);
            // The comment takes the rest of the line, so the next search starts at the line's end,
            // finds nothing and ends the loop.
            iLength = sText.length() - iStart;
        } else {
            iLength = oEnd.capturedStart() - iStart + oEnd.capturedLength();
        }
        setFormat(iStart, iLength, oComment);
        iStart = sText.indexOf(m_oCommentStart, iStart + iLength);
    }
    if (bInComment)
        return;

    // A name counts from the last of the four separators before its "(":
    // after any other character the word reaches back to the previous "("
    // and names nothing.
    int g = 0;
    for (int h = sText.indexOf(oOpen, g); h >= 0; h = sText.indexOf(oOpen, g)) {
        QString sWord = sText.mid(g, h - g);
        const int k = sWord.lastIndexOf(oSeparator);
        if (k >= 0)
            sWord = sWord.mid(k + 1);
        // For "2*sin(x)" h is 5 and k is 1, so "sin" is coloured from 0 + 1 + 1 = 2. Without a
        // separator k is -1 and the colour starts at g.
        if (bIsOperatorOrFunction(sWord.trimmed()))
            setFormat(g + k + 1, sWord.length(), oFunction);
        g = h + 1;
    }

    auto* poData = new BlockData;
    QRegularExpressionMatchIterator it = oBracket.globalMatch(sText);
    while (it.hasNext()) {
        const QRegularExpressionMatch oMatch = it.next();
        poData->voBraces.append({sText.at(oMatch.capturedStart()), int32_t(oMatch.capturedStart())});
    }
    // The text block takes ownership and deletes the data it held before, so each run hands over a
    // new object.
    setCurrentBlockUserData(poData);
}
