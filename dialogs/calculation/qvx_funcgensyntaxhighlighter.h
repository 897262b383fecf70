// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>

class QTextDocument;

// Colours a formula while it is typed: comments ("/* ... */", across lines)
// green, a function name directly before "(" dark red, and keeps every
// line's round brackets as its BlockData for the bracket marking. A line
// that begins inside an open comment gets no function colours and keeps the
// brackets it had. Works on the text only: it never parses or reports
// errors. Owned by the document it is made on. GUI thread.
class QVX_FuncGenSyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit QVX_FuncGenSyntaxHighlighter(QTextDocument* poParent);
    ~QVX_FuncGenSyntaxHighlighter() override;

    // The format of the partner bracket the editor marks.
    static QTextCharFormat oBracketMarkFormat();

protected:
    void highlightBlock(const QString& sText) override;

private:
    QRegularExpression m_oCommentStart;
    QRegularExpression m_oCommentEnd;
};
