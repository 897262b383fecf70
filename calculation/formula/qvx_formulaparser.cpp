// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_formulaparser.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include "calculation/formula/qvx_formulareferences.h"

namespace {

// The error text of this thread's last call. Per thread, because the job
// threads parse while the dialogs parse on the GUI thread.
thread_local QString t_sLastError;

// The context string must equal the one in the QT_TRANSLATE_NOOP marks below, because Qt finds a
// translation by context and source text together.
QString sTr(const char* pszText)
{
    return QCoreApplication::translate("QVX_FormulaParser", pszText);
}

// The first error ends a conversion; it travels to the outermost frame of
// the call as this.
struct ParseError
{
    QString sText;
};

// Does not return, so callers carry on after the test without an else branch. The throw is caught
// in sFormulaToPostfix; code that can reach this has to run inside its try block.
[[noreturn]] void vFail(const QString& sText)
{
    throw ParseError{sText};
}

// A word added here must also stand in lsTokenLiterals, or sTokenAt will not cut it out of a
// formula. The same list object is handed out by oGetFormulaValueList, so its order is visible to
// callers.
const QStringList& lsPredefined()
{
    static const QStringList s_ls = {"x", "pi", "e", "length", "post", "samplerate", "range", "resolution"};
    return s_ls;
}

const QStringList& lsBinaryOperators()
{
    static const QStringList s_ls = {"+", "-", "*", "/", "%", "^", "&", "|", "<<", ">>"};
    return s_ls;
}

const QStringList& lsUnaryFunctions()
{
    static const QStringList s_ls = {"sin",  "cos",  "tan",  "asin", "acos", "atan", "sinh", "cosh",
                                     "tanh", "ln",   "abs",  "sig0", "sig1", "sig2", "sig3", "sign"};
    return s_ls;
}

const QStringList& lsBinaryFunctions()
{
    static const QStringList s_ls = {"tri", "rect", "atan2"};
    return s_ls;
}

// The literal alternatives of the token pattern, in the pattern's order.
QStringList lsTokenLiterals(bool bSingleValue)
{
    QStringList ls = {"+",   "-",    "*",    "/",   "%",    "^",    "(",    ")",    "sin",  "cos",
                      "tan", "asin", "acos", "atan2", "atan", "sinh", "cosh", "tanh", "tri",  "rect",
                      "ln",  "abs",  "if",   "&",   "|",    "<<",   ">>",   "sign", "sig0", "sig1",
                      "sig2", "sig3"};
    // For a single formula these words are no tokens at all: "x" then falls through to the number
    // reading in sRun and ends as "Unknown number starting with x".
    if (!bSingleValue)
        ls << "x";
    ls << "pi" << "e";
    if (!bSingleValue)
        ls << "length" << "post" << "samplerate" << "range" << "resolution";
    ls << "rand";
    return ls;
}

// The token that begins at the position: the longest alternative of the
// token pattern, compared without regard to letter case; empty when none.
QString sTokenAt(const QString& sText, int iPos, bool bSingleValue)
{
    static const QStringList s_lsFull = lsTokenLiterals(false);
    static const QStringList s_lsSingle = lsTokenLiterals(true);
    // Operators are not in the character class, so "Calculation.A-2" ends before the "-". Digits,
    // "#" and further dots stay part of the reference.
    static const QRegularExpression s_oCalc(QStringLiteral("Calculation\\.[A-Za-z_0-9#\\.]+"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression s_oDisplay(QStringLiteral("Display\\.[A-Za-z0-9#\\.]+"),
                                               QRegularExpression::CaseInsensitiveOption);
    int iBest = 0;
    // The longest literal wins wherever it stands in the list: at "atan2(" both "atan" (4) and
    // "atan2" (5) match, and 5 is kept. The qMin keeps the compared piece inside the text, so a
    // cut-off keyword at the end is unequal to the full one.
    for (const QString& sLiteral : bSingleValue ? s_lsSingle : s_lsFull)
        if (sLiteral.size() > iBest &&
            QStringRef(&sText, iPos, qMin(sLiteral.size(), sText.size() - iPos))
                    .compare(sLiteral, Qt::CaseInsensitive) == 0)
            iBest = sLiteral.size();
    for (const QRegularExpression* poPattern : {&s_oCalc, &s_oDisplay})
    {
        // Anchored at iPos, since an ordinary search would also report a reference that begins
        // further on and give a length that does not belong to this position.
        const QRegularExpressionMatch oMatch =
            poPattern->match(sText, iPos, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
        if (oMatch.hasMatch() && oMatch.capturedLength() > iBest)
            iBest = oMatch.capturedLength();
    }
    // The piece keeps the letter case of the formula. "SIN" is therefore found as a token, but the
    // case-sensitive token classes do not know it and sRun rejects it as an unknown operator.
    return sText.mid(iPos, iBest);
}

bool bIsDigit(QChar c)
{
    // ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool bIsHexDigit(QChar c)
{
    return bIsDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The number that begins at the position, the longer of the two forms
// "[+-]digits[.digits]" and "0xhex"; empty when none.
QString sNumberAt(const QString& sText, int iPos)
{
    const int n = sText.size();
    int iDecimal = 0;
    {
        int i = iPos;
        if (i < n && (sText[i] == QLatin1Char('+') || sText[i] == QLatin1Char('-')))
            ++i;
        const int iDigits = i;
        // A point needs a digit before it but none after it: "12." is taken with all three
        // characters, ".5" is no number. There is no exponent form, so "1e3" yields "1" here and
        // sRun goes on with the constant e, reading 1*e*3.
        while (i < n && bIsDigit(sText[i]))
            ++i;
        if (i > iDigits)
        {
            if (i < n && sText[i] == QLatin1Char('.'))
            {
                ++i;
                while (i < n && bIsDigit(sText[i]))
                    ++i;
            }
            iDecimal = i - iPos;
        }
    }
    // At least one hexadecimal digit must follow "0x". For "0x1F" the decimal form covers 1
    // character and this one 4, so 4 are taken; for "0x*2" only "0" is the number and x is read as
    // the variable.
    int iHex = 0;
    if (iPos + 2 < n && sText[iPos] == QLatin1Char('0') && sText[iPos + 1] == QLatin1Char('x') &&
        bIsHexDigit(sText[iPos + 2]))
    {
        int i = iPos + 2;
        while (i < n && bIsHexDigit(sText[i]))
            ++i;
        iHex = i - iPos;
    }
    return sText.mid(iPos, qMax(iDecimal, iHex));
}

QString sFormatNumber(double dValue)
{
    return QString::number(dValue, 'f', 20);
}

// A number text as the output writes it; fails when it cannot be read.
QString sConvertNumber(const QString& sNumber)
{
    // The hexadecimal branch goes through int, so "0x1F" gives 31 while a value above 0x7FFFFFFF
    // leaves bOk false and fails the formula.
    bool bOk = false;
    double dValue = 0.0;
    if (sNumber.startsWith(QLatin1String("0x")))
        dValue = sNumber.mid(2).toInt(&bOk, 16);
    else
        dValue = sNumber.toDouble(&bOk);
    if (!bOk)
        vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Could not convert ")) + sNumber +
              sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", " to number")));
    return sFormatNumber(dValue);
}

bool bIsBinaryOperatorChar(QChar c)
{
    return bIsBinaryOperator(QString(c));
}

// Group 1 is the name, group 2 the value. There is no blank after "const" because vPreprocess has
// already removed blanks: "const a = 2;" arrives here as "consta=2;". The closing ";" is required.
const QRegularExpression& roConstantPattern()
{
    static const QRegularExpression s_o(
        QStringLiteral("const([A-Za-z0-9_]+)=((?:[\\+-]?[0-9]+(?:\\.[0-9]*)?)|(?:0x[0-9A-Fa-f]+));"));
    return s_o;
}

// The length of what the main loop reads as one token at the position: a
// reference, a number or the longest keyword; 0 where none begins. The
// preprocessing works on whole tokens with it, so a constant's name or
// "sig" inside another token ("tan", a reference) stays as it stands.
int iWholeTokenAt(const QString& F, int iPos)
{
    // The full token list is used even for a single formula, so that words such as "length" are
    // still passed over as a whole during preprocessing.
    return qMax(sTokenAt(F, iPos, false).size(), sNumberAt(F, iPos).size());
}

// Replaces the name of a constant by its value wherever it stands as a
// token of its own: not inside a longer keyword, number or name of another
// constant of the formula (lsNames). A name as long as the keyword at its
// place is taken as the name, as it always was; the definitions still in
// the text keep their names.
void vReplaceConstant(QString& F, const QString& sName, const QString& sValue, const QStringList& lsNames)
{
    for (int i = 0; i < F.size();)
    {
        const QRegularExpressionMatch oDefinition = roConstantPattern().match(
            F, i, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
        if (oDefinition.hasMatch())
        {
            i = oDefinition.capturedEnd();
            continue;
        }
        int iToken = iWholeTokenAt(F, i);
        // With the names "a" and "ab", this lengthens the token at "ab" to 2. The name "a" is then
        // too short to match there, and "ab" is left for its own turn.
        for (const QString& sOther : lsNames)
            if (sOther.size() > iToken && sOther != sName &&
                QStringRef(&F, i, qMin(sOther.size(), F.size() - i)) == sOther)
                iToken = sOther.size();
        if (QStringRef(&F, i, qMin(sName.size(), F.size() - i)) == sName && iToken <= sName.size())
        {
            F.replace(i, sName.size(), sValue);
            // Steps over the inserted value, so that this pass does not look for the name inside
            // it.
            i += sValue.size();
            continue;
        }
        // Moves at least one character, or the loop would stand still where no token begins.
        i += qMax(iToken, 1);
    }
}

void vPreprocess(QString& F)
{
    // 1. Blanks, tabs and line feeds go; other characters stay.
    F.remove(QLatin1Char(' '));
    // Blanks have to go first: the constant pattern, the signal function step and the sign step
    // all look at directly neighbouring characters. Digits separated by blanks join as well, so "1
    // 2" is read as 12.
    F.remove(QLatin1Char('\t'));
    F.remove(QLatin1Char('\n'));

    // 2. Comments; they do not nest.
    for (int iFrom = 0;;)
    {
        const int i = F.indexOf(QLatin1String("/*"), iFrom);
        if (i < 0)
            break;
        const int j = F.indexOf(QLatin1String("*/"), i);
        if (j < 0)
            vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Comment incomplete")));
        F.remove(i, j + 2 - i);
        // The search resumes at the gap and not before it, so characters that only meet through
        // the removal do not open a new comment.
        iFrom = i;
    }

    // 3. Constant definitions, replaced in the rest of the text.
    QStringList lsNames;
    // All names are collected before the first definition is removed. In "consta=1;constab=2;ab"
    // the pass for "a" thus already knows "ab" and leaves it alone, and the result is "2".
    for (QRegularExpressionMatchIterator it = roConstantPattern().globalMatch(F); it.hasNext();)
        lsNames << it.next().captured(1);
    for (int iFrom = 0;;)
    {
        const QRegularExpressionMatch oMatch = roConstantPattern().match(F, iFrom);
        if (!oMatch.hasMatch())
            break;
        const QString sName = oMatch.captured(1);
        const QString sValue = oMatch.captured(2);
        // Both checks respect letter case. "pi" is refused, but "PI" may be defined, and as it is
        // as long as the keyword found at its place, vReplaceConstant puts in its value.
        if (bIsOperatorOrFunction(sName))
            vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Cannot re-define operator as constant")));
        if (bIsPredefinedOperand(sName))
            vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Cannot re-define pre-defined constants")));
        const int iAt = oMatch.capturedStart();
        F.remove(iAt, oMatch.capturedLength());
        // If a name is defined twice the first value wins: this call replaces every use, and the
        // second definition finds none left.
        vReplaceConstant(F, sName, sValue, lsNames);
        iFrom = iAt;
    }

    // 4. What is left must not be the start of a definition.
    if (!F.isEmpty())
    {
        // Partial matching also reports a text that ends while the pattern could still go on, such
        // as "consta=5" without its ";". The pattern is anchored at both ends, so the whole
        // remaining text has to be such a beginning.
        static const QRegularExpression s_oWhole(QRegularExpression::anchoredPattern(roConstantPattern().pattern()));
        const QRegularExpressionMatch oMatch = s_oWhole.match(F, 0, QRegularExpression::PartialPreferCompleteMatch);
        if (oMatch.hasMatch() || oMatch.hasPartialMatch())
            vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Incomplete constant definition")));
    }

    // 5. A signal function without an argument reads at x.
    for (int i = 0; i < F.size();)
    {
        const int n = iWholeTokenAt(F, i);
        const int k = i + n;
        const QString sToken = F.mid(i, n);
        // "sig0*2" becomes "sig0(x)*2", and i moves past the inserted argument. "sign" begins with
        // "sig" too and is treated alike. In a single formula the inserted x is no token, so a
        // bare "sig0" fails there.
        if (sToken.startsWith(QLatin1String("sig")) && bIsUnaryFunction(sToken) &&
            (k >= F.size() || F[k] != QLatin1Char('(')))
        {
            F.insert(k, QLatin1String("(x)"));
            i = k + 3;
            continue;
        }
        i += qMax(n, 1);
    }

    // 6. and 7. Signs of numbers: "-N" becomes "(-N)", "+N" becomes "(N)".
    for (const QChar cSign : {QLatin1Char('-'), QLatin1Char('+')})
    {
        for (int iFrom = 0;;)
        {
            const int j = F.indexOf(cSign, iFrom);
            if (j < 0)
                break;
            // A "+" or "-" is a sign only at the start or after "(", "," or a one-character
            // operator. In "2-3" it follows a digit and stays an operator; in "2*-3" it follows
            // "*" and gives "2*(-3)". The sign is bound before any operator applies, so "-2^2"
            // becomes "(-2)^2".
            const bool bSign = j == 0 || F[j - 1] == QLatin1Char('(') || F[j - 1] == QLatin1Char(',') ||
                               bIsBinaryOperatorChar(F[j - 1]);
            const QString sNumber = bSign ? sNumberAt(F, j + 1) : QString();
            if (sNumber.isEmpty())
            {
                iFrom = j + 1;
                continue;
            }
            if (cSign == QLatin1Char('-'))
            {
                F.replace(j, sNumber.size() + 1, QLatin1String("(-") + sNumber + QLatin1Char(')'));
                // Continues at the new ")", beyond the sign just written. Starting again at j
                // would find the same "-" after its "(" and wrap it without end.
                iFrom = j + sNumber.size() + 2;
            }
            else
            {
                F.replace(j, sNumber.size() + 1, QLatin1Char('(') + sNumber + QLatin1Char(')'));
                iFrom = j + sNumber.size() + 1;
            }
        }
    }
}

// Converts one text in a single pass with an operator stack. Numbers go straight to m_sOut;
// operators, functions and also named operands wait on m_lsStack until a token of lower or equal
// precedence, a ")" or the end pops them. "x+2*pi" thus gives x, 2, pi, *, +. The state is set
// only at construction, so an object serves one sRun, and the display list is held by reference
// and must outlive it.
class Converter
{
public:
    Converter(const QString& sText, bool bSingleValue, const QList<QVX_BaseDisplay*>& lpoDisplays)
        : F(sText), m_bSingleValue(bSingleValue), m_lpoDisplays(lpoDisplays)
    {
    }

    QString sRun();

private:
    void vAppend(const QString& sToken)
    {
        if (m_sOut.isNull())
            m_sOut = QLatin1String("");
        m_sOut += QLatin1Char(' ');
        m_sOut += sToken;
    }
    // The stack must not be empty; each caller tests that first.
    void vPopToOutput() { vAppend(m_lsStack.takeLast()); }
    void vImplicitMultiplication()
    {
        // Pops as an explicit "*" would: "1/2x" becomes 1 2 / x *, that is (1/2)*x. In "2x^2" the
        // power comes later and binds tighter, which gives 2 x 2 ^ *.
        while (!m_lsStack.isEmpty() && dwGetPrecedence(m_lsStack.last()) >= 3)
            vPopToOutput();
        m_lsStack.append(QStringLiteral("*"));
    }
    int iFunctionWithArguments(const QString& sToken, int iPos, int iCount);
    void vCheckReference(const QString& sToken);

    QString F;
    bool m_bSingleValue;
    const QList<QVX_BaseDisplay*>& m_lpoDisplays;
    QString m_sOut;
    QStringList m_lsStack;
    QString m_sLastToken;
    // These flags describe the last token. m_bOperand is set after a number, a predefined operand
    // or a reference and permits an implicit product; m_bOperator is set after a binary operator,
    // m_bFunction after a unary function still waiting for its argument.
    bool m_bOperand = false;
    bool m_bOperator = false;
    bool m_bFunction = false;
    // A whole value just ended (a number, an operand, a reference, ")" or a
    // function call): what follows must be an operator, ")" or ",", except
    // the implicit product of '2x'. Two values side by side ('(1)(2)',
    // '2sin(x)') would leave two results for one formula.
    bool m_bValueEnded = false;
    // Must run before m_bValueEnded is updated for the new token. It stops "2Calculation.A",
    // because only numbers and predefined operands can join in an implicit product.
    void vCheckValueMayStart()
    {
        if (m_bValueEnded)
            vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Operand missing for operator")));
    }
};

// Converts the arguments of "if" (three) or of a two-argument function (two)
// and pushes the function; returns the position of its closing ")".
int Converter::iFunctionWithArguments(const QString& sToken, int iPos, int iCount)
{
    const QString sNeeds =
        iCount == 3 ? sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "if() needs three parameters"))
                    : sToken + sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", " needs two parameters"));
    QStringList lsArguments;
    // The "(" after the name is taken as given.
    int iStart = iPos + sToken.size() + 1;
    for (int a = 0; a < iCount - 1; ++a)
    {
        // A comma separates arguments of this call only if the parentheses before it balance. In
        // "if(tri(x,1),2,3)" the first comma leaves "tri(x" open and is passed over; the next one
        // closes the argument "tri(x,1)".
        int k = F.indexOf(QLatin1Char(','), iStart);
        for (; k >= 0; k = F.indexOf(QLatin1Char(','), k + 1))
        {
            const QString sCandidate = F.mid(iStart, k - iStart);
            if (sCandidate.count(QLatin1Char('(')) == sCandidate.count(QLatin1Char(')')))
                break;
        }
        if (k < 0)
            vFail(sNeeds);
        lsArguments << F.mid(iStart, k - iStart);
        iStart = k + 1;
    }
    // The candidate includes the ")" itself, so the right one is found when there is exactly one
    // more ")" than "(". Surplus commas stay in the last argument and make its conversion fail.
    int iEnd = F.indexOf(QLatin1Char(')'), iStart);
    for (; iEnd >= 0; iEnd = F.indexOf(QLatin1Char(')'), iEnd + 1))
    {
        const QString sCandidate = F.mid(iStart, iEnd - iStart + 1);
        if (sCandidate.count(QLatin1Char(')')) == sCandidate.count(QLatin1Char('(')) + 1)
            break;
    }
    if (iEnd < 0)
        vFail(sNeeds);
    lsArguments << F.mid(iStart, iEnd - iStart);

    // Each argument is a formula of its own with its own stack, already preprocessed as part of
    // the whole. An empty argument also comes back as null and so fails here, as in "if(,1,2)".
    for (const QString& sArgument : lsArguments)
    {
        // The argument's own error text gives way to this one.
        const QString sPostfix = sFormulaToPostfix(sArgument, false, m_bSingleValue, m_lpoDisplays);
        if (sPostfix.isNull())
            vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Unknown number starting with ")) + sArgument);
        vAppend(sPostfix);
    }
    // The arguments are already in the output, so the name only has to wait for the next operator:
    // "tri(x,1)*2" gives x, 1, tri, 2, *. Returning the closing ")" keeps the main loop from
    // seeing it.
    m_lsStack.append(sToken);
    m_bOperand = false;
    return iEnd;
}

void Converter::vCheckReference(const QString& sToken)
{
    QVX_FormulaReferences* poReferences = QVX_FormulaReferences::poGetInstance();
    // Both kinds of reference are tried as a calculation job first. For a display only the part up
    // to the next dot counts, "A" in "Display.A.B"; without a further dot left(-1) returns the
    // whole name.
    const QString sName = sToken.mid(sToken.indexOf(QLatin1Char('.')) + 1);
    if (poReferences->poFindCalcJobForMacro(sName, false))
        return;
    const QString sDisplay = sName.left(sName.indexOf(QLatin1Char('.')));
    if (poReferences->poFindDisplayByReportName(sDisplay, m_lpoDisplays))
        return;
    vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "CalculationJob not found for ")) + sToken);
}

QString Converter::sRun()
{
    int iPos = 0;
    while (iPos < F.size())
    {
        int iEnd = iPos;
        // Tokens are tried before numbers, so the "-" in "2-5" is read as an operator and not as
        // part of "-5".
        const QString sToken = sTokenAt(F, iPos, m_bSingleValue);
        if (!sToken.isEmpty())
        {
            iEnd = iPos + sToken.size() - 1;
            if (bIsOperatorOrFunction(sToken))
            {
                const bool bAfterOpen = m_sLastToken == QLatin1String("(");
                const bool bCall = sToken == QLatin1String("if") || bIsBinaryFunction(sToken) ||
                                   bIsRandomFunction(sToken);
                if (bCall || sToken == QLatin1String("(") || bIsUnaryFunction(sToken))
                    vCheckValueMayStart();
                // Stored in m_bValueEnded only after the branches, which still need the state left
                // by the previous token.
                bool bValueEnds = bCall || sToken == QLatin1String(")");
                if (sToken == QLatin1String("if"))
                    iEnd = iFunctionWithArguments(sToken, iPos, 3);
                else if (bIsBinaryFunction(sToken))
                    iEnd = iFunctionWithArguments(sToken, iPos, 2);
                else if (bIsRandomFunction(sToken))
                {
                    vAppend(sToken);
                    // Whatever stands inside the braces is skipped.
                    iEnd = F.indexOf(QLatin1Char(')'), iEnd);
                    if (iEnd < 0)
                        vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Missing braces")));
                    m_bOperand = false;
                }
                else if (m_lsStack.isEmpty())
                {
                    if (sToken == QLatin1String(")"))
                        vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Missing braces")));
                    // With an empty stack the left operand can only be in the output already, as
                    // the 2 in "2*3". If that is empty too, the operator has nothing to work on.
                    if (bIsBinaryOperator(sToken) && m_sOut.isEmpty())
                        vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Operand missing for operator")));
                    m_lsStack.append(sToken);
                    m_bOperand = false;
                }
                else if (sToken == QLatin1String("("))
                {
                    m_lsStack.append(sToken);
                    m_bOperand = false;
                }
                else if (sToken == QLatin1String(")"))
                {
                    if (bAfterOpen)
                        vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Empty braces")));
                    // After "(-3" m_bOperator is still set, because the token was "-", and
                    // m_bOperand tells that its number was read with it. Testing m_bOperator alone
                    // would reject every "(-3)".
                    if (m_bFunction || (m_bOperator && !m_bOperand))
                        vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Operand missing for operator")));
                    while (!m_lsStack.isEmpty() && m_lsStack.last() != QLatin1String("("))
                        vPopToOutput();
                    if (m_lsStack.isEmpty())
                        vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Missing braces")));
                    // The "(" is dropped and not written. A function in front of it stays on the
                    // stack and is written by the next operator or at the end: "sin(x)+1" gives x,
                    // sin, 1, +.
                    m_lsStack.removeLast();
                    m_bOperand = false;
                }
                else if (sToken == QLatin1String("-") && iPos > 0 && F[iPos - 1] == QLatin1Char('(') && !m_bOperand)
                {
                    const QString sNumber = sNumberAt(F, iPos);
                    if (sNumber.size() < 2)
                        vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "(- should be followed by number")));
                    vAppend(sConvertNumber(sNumber));
                    iEnd = iPos + sNumber.size() - 1;
                    m_bOperand = true;
                    bValueEnds = true;
                }
                else
                {
                    if (bIsBinaryOperator(sToken))
                    {
                        if (m_bOperator)
                            vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Operator found, should be operand")));
                        // A binary operator needs a left operand: not at the
                        // start, not right after "(" and not in place of a
                        // function's argument ('(*5)' and 'sin*2' would
                        // leave it without one).
                        if (iPos == 0 || bAfterOpen || m_bFunction)
                            vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Operand missing for operator")));
                    }
                    // A unary function stands before its argument and pops
                    // nothing: popping a function still waiting for its own
                    // argument ('sinsin(x)', 'sinsig0') would write it out
                    // without one.
                    const uint32_t dwPrecedence = dwGetPrecedence(sToken);
                    // Popping at equal precedence makes operators group from the left: "8-3-2" is
                    // (8-3)-2 = 3, and "2^3^2" is (2^3)^2 = 64.
                    while (!bIsUnaryFunction(sToken) && !m_lsStack.isEmpty() &&
                           dwGetPrecedence(m_lsStack.last()) >= dwPrecedence)
                        vPopToOutput();
                    m_lsStack.append(sToken);
                    m_bOperand = false;
                }
                m_bOperator = bIsBinaryOperator(sToken);
                m_bFunction = bIsUnaryFunction(sToken);
                m_bValueEnded = bValueEnds;
            }
            else if (bIsPredefinedOperand(sToken))
            {
                if (m_bOperand)
                    vImplicitMultiplication();
                else
                    vCheckValueMayStart();
                m_bValueEnded = true;
                m_lsStack.append(sToken);
                m_bOperand = true;
                m_bOperator = false;
                m_bFunction = false;
            }
            else if (bIsReference(sToken))
            {
                vCheckValueMayStart();
                // The reference must resolve while parsing, or the whole formula fails. The token
                // itself goes on the stack, not a value.
                vCheckReference(sToken);
                m_bValueEnded = true;
                m_lsStack.append(sToken);
                m_bOperand = true;
                m_bOperator = false;
                m_bFunction = false;
            }
            else
                vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Unknown operator ")) + sToken);
            m_sLastToken = sToken;
        }
        else
        {
            const QString sNumber = sNumberAt(F, iPos);
            if (sNumber.isEmpty())
                vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Unknown number starting with ")) + F[iPos]);
            // In "x2" the implicit product first moves the waiting x to the output, so that it
            // stands before the 2.
            if (m_bOperand)
                vImplicitMultiplication();
            else
                vCheckValueMayStart();
            m_bValueEnded = true;
            vAppend(sConvertNumber(sNumber));
            iEnd = iPos + sNumber.size() - 1;
            m_bOperand = true;
            m_bOperator = false;
            m_bFunction = false;
            m_sLastToken = sNumber;
        }
        iPos = iEnd + 1;
    }
    if (m_bOperator || m_bFunction)
        vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Operand missing for operator")));
    while (!m_lsStack.isEmpty())
    {
        // An unclosed "(" would reach the output as a token.
        if (m_lsStack.last() == QLatin1String("("))
            vFail(sTr(QT_TRANSLATE_NOOP("QVX_FormulaParser", "Missing braces")));
        vPopToOutput();
    }
    return m_sOut;
}

} // namespace

// Calls itself through Converter for each function argument, and every level sets the thread's
// error text. The outermost call finishes last, so its text is the one that remains.
QString sFormulaToPostfix(const QString& sFormula, bool bPreprocess, bool bSingleValue,
                          const QList<QVX_BaseDisplay*>& lpoDisplays, QString* psError)
{
    t_sLastError.clear();
    QString sResult;
    QString sError;
    try
    {
        // A working copy, since vPreprocess edits the text in place.
        QString F = sFormula;
        if (bPreprocess)
            vPreprocess(F);
        if (!F.isEmpty())
            sResult = Converter(F, bSingleValue, lpoDisplays).sRun();
    }
    catch (const ParseError& roError)
    {
        sResult = QString();
        sError = roError.sText;
    }
    t_sLastError = sError;
    if (psError)
        *psError = sError;
    return sResult;
}

QString sGetFuncGenError()
{
    return t_sLastError;
}

bool bIsPredefinedOperand(const QString& sToken)
{
    return lsPredefined().contains(sToken);
}

bool bIsBinaryOperator(const QString& sToken)
{
    return lsBinaryOperators().contains(sToken);
}

bool bIsUnaryFunction(const QString& sToken)
{
    return lsUnaryFunctions().contains(sToken);
}

bool bIsBinaryFunction(const QString& sToken)
{
    return lsBinaryFunctions().contains(sToken);
}

bool bIsRandomFunction(const QString& sToken)
{
    return sToken == QLatin1String("rand");
}

bool bIsReference(const QString& sToken)
{
    return sToken.startsWith(QLatin1String("Calculation.")) || sToken.startsWith(QLatin1String("Display."));
}

bool bIsOperatorOrFunction(const QString& sToken)
{
    // sRun sends these tokens through its operator branch. A token that is neither one of them nor
    // a predefined operand or reference is refused as unknown.
    return bIsBinaryOperator(sToken) || bIsUnaryFunction(sToken) || bIsBinaryFunction(sToken) ||
           bIsRandomFunction(sToken) || sToken == QLatin1String("if") || sToken == QLatin1String("(") ||
           sToken == QLatin1String(")");
}

const QStringList& oGetFormulaOperatorList()
{
    return lsBinaryOperators();
}

const QStringList& oGetFormulaFunctionList()
{
    return lsUnaryFunctions();
}

const QStringList& oGetFormulaSpecialFunctionList()
{
    return lsBinaryFunctions();
}

const QStringList& oGetFormulaRandomList()
{
    static const QStringList s_ls = {"rand"};
    return s_ls;
}

const QStringList& oGetFormulaValueList()
{
    return lsPredefined();
}

uint32_t dwGetPrecedence(const QString& sToken)
{
    if (sToken == QLatin1String("&") || sToken == QLatin1String("|") || sToken == QLatin1String("<<") ||
        sToken == QLatin1String(">>"))
        return 1;
    if (sToken == QLatin1String("+") || sToken == QLatin1String("-"))
        return 2;
    if (sToken == QLatin1String("*") || sToken == QLatin1String("/") || sToken == QLatin1String("%"))
        return 3;
    if (sToken == QLatin1String("^"))
        return 4;
    // Above all operators, so a named operand waiting on the stack is written before any operator
    // that follows it is pushed.
    if (bIsPredefinedOperand(sToken) || bIsReference(sToken))
        return 5;
    if (bIsUnaryFunction(sToken) || bIsBinaryFunction(sToken))
        return 6;
    if (sToken == QLatin1String("if"))
        return 7;
    // "(" ends up here. Operators have at least 1, so popping stops at an open parenthesis.
    return 0;
}
