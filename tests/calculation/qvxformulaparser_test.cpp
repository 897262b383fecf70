// SPDX-License-Identifier: GPL-3.0-or-later
// The formula parser: one table of formulas with their postfix tokens or
// their error text; every converting row that Python can compute is then
// evaluated by an outside stack machine and compared with Python's math on
// the same formula written with explicit parentheses (tests/oracles/
// formula_postfix.py). The token classes and precedences the formula editor
// uses.
#include <QFile>
#include <QTextStream>
#include <QtTest>

#include <random>

#include "calculation/formula/qvx_formulaparser.h"
#include "calculation/formula/qvx_formulareferences.h"
#include "tests/guisupport/qvxoracle.h"

namespace {

// Expected postfix written with short numbers ("2 3 ^"): numbers are
// compared by value, after checking the output form separately.
QStringList lsTokens(const QString& sPostfix)
{
    // The parser writes a blank before each token and an extra one before an argument's postfix,
    // so empty parts must go: "  x  1.00000000000000000000 tri" gives three tokens. A null text
    // gives an empty list.
    return sPostfix.split(' ', Qt::SkipEmptyParts);
}

// The expected token decides how a pair is compared: if it reads as a number, the actual one must
// read as the same number, otherwise the texts must match. So "2" accepts
// "2.00000000000000000000", but "x" accepts only "x". rsWhy is written only on a mismatch.
bool bSameTokens(const QString& sActual, const QString& sExpected, QString& rsWhy)
{
    const QStringList lsA = lsTokens(sActual);
    const QStringList lsE = lsTokens(sExpected);
    // Different lengths end the comparison before the loop, which keeps index i valid in both
    // lists.
    bool bSame = lsA.size() == lsE.size();
    for (int i = 0; bSame && i < lsA.size(); ++i)
    {
        bool bNumA = false, bNumE = false;
        const double dA = lsA[i].toDouble(&bNumA);
        const double dE = lsE[i].toDouble(&bNumE);
        bSame = bNumE ? (bNumA && dA == dE) : lsA[i] == lsE[i];
    }
    if (!bSame)
        rsWhy = QStringLiteral("postfix '%1', expected '%2'").arg(sActual, sExpected);
    return bSame;
}

// The report layer's answers for one job and one display.
class OneJobOneDisplay : public QVX_FormulaReferences
{
public:
    // Knows one job, by the name without its "Calculation." prefix. Any other text gives null,
    // which the parser turns into its "CalculationJob not found" error.
    QVX_CalcJob* poFindCalcJobForMacro(const QString& sText, bool bShowErrors) override
    {
        // Collected with |= so that a single true stays set; one check after many parses then
        // covers every lookup made before it.
        m_bShowedErrors |= bShowErrors;
        // Only the address of this char is used, as a non-null answer. There is no job behind it,
        // so the pointer may be compared with null but not dereferenced.
        static char s_cJob;
        return sText == QLatin1String("AnalogCh#0.Average#0") ? reinterpret_cast<QVX_CalcJob*>(&s_cJob) : nullptr;
    }
    // Both macro expanders hand the text back unchanged, so the postfix shows a reference exactly
    // as the formula wrote it.
    QString sExpandCalcValueMacros(const QString& sText, bool) override { return sText; }
    QString sExpandDisplayMacros(const QString& sText, const QList<QVX_BaseDisplay*>&, bool, bool) override
    {
        return sText;
    }
    QVX_BaseDisplay* poFindDisplayByReportName(const QString& sName,
                                               const QList<QVX_BaseDisplay*>& lpoDisplays) override
    {
        // The list is stored before the answer is worked out, so a test can check what the parser
        // passed on even if the name does not match. An empty list gives null for the known name
        // too.
        m_lpoSeen = lpoDisplays;
        return sName == QLatin1String("AnalogDisplay#1") && !lpoDisplays.isEmpty() ? lpoDisplays.first() : nullptr;
    }
    bool m_bShowedErrors = false;
    // Holds borrowed pointers from the last display lookup, compared by address only.
    QList<QVX_BaseDisplay*> m_lpoSeen;
};

} // namespace

// Qt Test runs the slots in the order of their declaration, and one pair depends on it:
// conversions() fills m_lsOracleRows and pythonAgreesWithPostfix() reads it. Run alone, the second
// finds no rows and fails its count check.
class QVX_FormulaParserTest : public QObject
{
    Q_OBJECT

private:
    // Postfix texts and their Python forms of the converting rows, for the
    // oracle run at the end.
    QStringList m_lsOracleRows;

private Q_SLOTS:
    // Qt Test finds this slot by its "_data" ending and calls it to fill the table; conversions()
    // then runs once for each row.
    void conversions_data();
    void conversions();
    void numbersInOutputForm();
    void pythonAgreesWithPostfix();
    void classifiersAndPrecedence();
    void referencesNameJobsAndDisplays();
    void randomFormulasNeverLackOperands();
};

void QVX_FormulaParserTest::conversions_data()
{
    // The columns are fetched by name and type in conversions(), and each row must stream its
    // values in the order in which the columns are added.
    QTest::addColumn<QString>("sFormula");
    QTest::addColumn<bool>("bSingleValue");
    // Postfix tokens, or the error text when sPython is "!".
    QTest::addColumn<QString>("sExpected");
    // The formula in Python for the oracle; empty: not computable there.
    QTest::addColumn<QString>("sPython");

    // Precedence and grouping.
    QTest::newRow("1+2*3") << "1+2*3" << false << "1 2 3 * +" << "1+(2*3)";
    // Grouped from the left this is 8^2 = 64; from the right it would be 2^9 = 512. Python's **
    // groups from the right, so its text needs the parentheses.
    QTest::newRow("power groups from the left") << "2^3^2" << false << "2 3 ^ 2 ^" << "(2**3)**2";
    QTest::newRow("minus groups from the left") << "1-2-3" << false << "1 2 - 3 -" << "(1-2)-3";
    // Equal levels go from left to right, so 4/5 comes before %3: 1 + 18 - fmod(0.8, 3) = 18.2.
    // Python's own % takes the sign of the divisor, unlike fmod, so the Python text calls
    // math.fmod.
    QTest::newRow("all arithmetic levels")
        << "1+2*3^2-4/5%3" << false << "1 2 3 2 ^ * + 4 5 / 3 % -" << "(1+(2*(3**2)))-math.fmod(4/5,3)";
    // | and & share one level below +, so this reads as (1|2)&(3+(4*(5^6))). The Python text is
    // empty, which leaves only the token comparison for this row.
    QTest::newRow("bitwise below sums") << "1|2&3+4*5^6" << false << "1 2 | 3 4 5 6 ^ * + &" << "";
    QTest::newRow("operand then power") << "e^x*pi" << false << "e x ^ pi *" << "(math.e**x)*math.pi";
    // Function names may follow each other without a separator. The waiting functions come out
    // innermost first, after their operand.
    QTest::newRow("function of a function") << "sinsin(x)" << false << "x sin sin" << "math.sin(math.sin(x))";
    QTest::newRow("function of a signal") << "abssig0" << false << "x sig0 abs" << "";
    QTest::newRow("function binds tighter") << "sinx+1" << false << "x sin 1 +" << "math.sin(x)+1";
    QTest::newRow("nested braces") << "((x))" << false << "x" << "x";
    QTest::newRow("blanks tabs line feeds") << " 1 +\t2\n*x" << false << "1 2 x * +" << "1+(2*x)";

    // Signed numbers.
    QTest::newRow("-5+x") << "-5+x" << false << "-5 x +" << "(-5)+x";
    QTest::newRow("sin(-1)") << "sin(-1)" << false << "-1 sin" << "math.sin(-1)";
    // A sign right after an operator or an opening brace belongs to the number behind it. That
    // holds for digits only: the error rows below refuse "2*-x" and "(-x)".
    QTest::newRow("2*-3") << "2*-3" << false << "2 -3 *" << "2*(-3)";
    QTest::newRow("plus sign") << "x-+3" << false << "x 3 -" << "x-3";
    QTest::newRow("-(-2) in braces") << "x-(-2)" << false << "x -2 -" << "x-(-2)";

    // Longest token at the position.
    QTest::newRow("sinh over sin") << "sinh(x)" << false << "x sinh" << "math.sinh(x)";
    // Taking the shorter name first would read "atan" and leave "2(x,1)" behind.
    QTest::newRow("atan2 over atan") << "atan2(x,1)" << false << "x 1 atan2" << "math.atan2(x,1)";
    QTest::newRow("atan") << "atan(x)" << false << "x atan" << "math.atan(x)";

    // Implicit products.
    QTest::newRow("2x") << "2x" << false << "2 x *" << "2*x";
    QTest::newRow("2pi") << "2pi" << false << "2 pi *" << "2*math.pi";
    // The product also arises when the number comes second, and it binds like a written *: with x
    // = 3 this is 3*2+1 = 7, not 3*(2+1) = 9.
    QTest::newRow("x2 after operand") << "x2+1" << false << "x 2 * 1 +" << "(x*2)+1";

    // Functions with arguments.
    QTest::newRow("if(x,0,sin(x))") << "if(x,0,sin(x))" << false << "x 0 x sin if" << "within(x,0,math.sin(x))";
    // "if" is a keyword in Python and cannot be called there, so the Python text uses the name
    // within.
    QTest::newRow("if outside") << "if(x,0.5,1)" << false << "x 0.5 1 if" << "within(x,0.5,1)";
    QTest::newRow("tri(x,(50))") << "tri(x,(50))" << false << "x 50 tri" << "tri(x,50)";
    // Arguments are split at the commas of the outer braces only: the commas inside if(x,0,1) stay
    // with it, and the second argument is the whole of "if(x,0,1)*30".
    QTest::newRow("rect nested") << "rect(2*x,if(x,0,1)*30)" << false << "2 x * x 0 1 if 30 * rect"
                                  << "rect(2*x,within(x,0,1)*30)";
    QTest::newRow("function after if") << "if(x,0,1)+ln(x)" << false << "x 0 1 if x ln +" << "within(x,0,1)+math.log(x)";
    // The 5 leaves no token behind, so rand stands in the postfix like an operand that takes
    // nothing from the stack.
    QTest::newRow("rand(5)") << "rand(5)" << false << "rand" << "";
    QTest::newRow("modulo") << "x%0.3" << false << "x 0.3 %" << "math.fmod(x,0.3)";

    // Signals and their default argument.
    QTest::newRow("sig0") << "sig0" << false << "x sig0" << "";
    QTest::newRow("sig1 with position") << "sig1(x*2)" << false << "x 2 * sig1" << "";
    QTest::newRow("sign") << "sign" << false << "x sign" << "sign(x)";
    // The default argument x is added here as well, and x is not allowed in a single value. The
    // error therefore names an x that the formula does not contain.
    QTest::newRow("sig0 single value") << "sig0" << true << "Unknown number starting with x" << "!";

    // Constants, comments, numbers.
    QTest::newRow("const a=2; a*x") << "const a=2; a*x" << false << "2 x *" << "2*x";
    QTest::newRow("const hex") << "const k = 0x10; k+x" << false << "16 x +" << "16+x";
    // A constant's name is replaced as a token of its own only: not inside
    // a function's name, a number or a later definition's name.
    QTest::newRow("const a=5; tan(x)") << "const a=5; tan(x)" << false << "x tan" << "math.tan(x)";
    // Next to x the name is a token of its own and gives an implicit product, while the "a" in
    // "atan" stays: with x = 2 the result is 10 + 10*atan(2).
    QTest::newRow("const beside operands") << "const a=5; ax+xa*atan(x)" << false << "5 x * x 5 * x atan * +"
                                           << "(5*x)+((x*5)*math.atan(x))";
    // Plain text replacement would turn the second name "ab" into "1b".
    QTest::newRow("const in a later name") << "const a=1; const ab=2; ab-a" << false << "2 1 -" << "2-1";
    // The F in 0x1F is a hexadecimal digit. Replacing it by 2 would give 0x12 = 18 instead of 31.
    QTest::newRow("const F and a hex number") << "const F=2; 0x1F*F" << false << "31 2 *" << "31*2";
    // The default x goes to sig1, not to abs in front of it, and sign gets one of its own.
    QTest::newRow("sig default beside abs") << "abssig1+sign" << false << "x sig1 abs x sign +" << "";
    QTest::newRow("number ending in a dot") << "2.+x" << false << "2 x +" << "2+x";
    QTest::newRow("0x1F") << "0x1F" << false << "31" << "31";
    QTest::newRow("1/*c*/+2") << "1/*c*/+2" << false << "1 2 +" << "1+2";
    QTest::newRow("comment /*/") << "x/*/+1" << false << "x 1 +" << "x+1";
    QTest::newRow("single value pi") << "pi*2" << true << "pi 2 *" << "math.pi*2";

    // Errors, in the system's texts.
    QTest::newRow("-x") << "-x" << false << "Operand missing for operator" << "!";
    QTest::newRow("(-x)") << "(-x)" << false << "(- should be followed by number" << "!";
    QTest::newRow("2*-x") << "2*-x" << false << "Operator found, should be operand" << "!";
    QTest::newRow("sin()") << "sin()" << false << "Empty braces" << "!";
    QTest::newRow("2)") << "2)" << false << "Missing braces" << "!";
    QTest::newRow("rand without braces") << "rand" << false << "Missing braces" << "!";
    QTest::newRow("const x=1;") << "const x=1;" << false << "Cannot re-define pre-defined constants" << "!";
    // The name stays reserved in the single formula, although using it as an operand there is an
    // unknown number, as the row "range single value" shows.
    QTest::newRow("const range single") << "const range=1;" << true << "Cannot re-define pre-defined constants" << "!";
    QTest::newRow("const sin=1;") << "const sin=1;" << false << "Cannot re-define operator as constant" << "!";
    QTest::newRow("const a=1") << "const a=1" << false << "Incomplete constant definition" << "!";
    // This is 2147483648, one more than the largest signed 32 bit value.
    QTest::newRow("hex beyond int32") << "0x80000000" << false << "Could not convert 0x80000000 to number" << "!";
    // Function and constant names are matched with their case, so "SIN" and "Pi" are unknown where
    // "sin" and "pi" convert.
    QTest::newRow("SIN(x)") << "SIN(x)" << false << "Unknown operator SIN" << "!";
    QTest::newRow("Pi") << "Pi" << false << "Unknown operator Pi" << "!";
    QTest::newRow("y") << "y" << false << "Unknown number starting with y" << "!";
    QTest::newRow("range single value") << "range" << true << "Unknown number starting with r" << "!";
    QTest::newRow("a/*b") << "a/*b" << false << "Comment incomplete" << "!";
    QTest::newRow("operator at the end") << "2+" << false << "Operand missing for operator" << "!";
    QTest::newRow("operator at the start") << "*5" << false << "Operand missing for operator" << "!";
    QTest::newRow("function alone") << "sin" << false << "Operand missing for operator" << "!";
    QTest::newRow("function before brace") << "(sin)" << false << "Operand missing for operator" << "!";
    QTest::newRow("if with two") << "if(x,0)" << false << "if() needs three parameters" << "!";
    QTest::newRow("tri with one") << "tri(x)" << false << "tri needs two parameters" << "!";
    // The error found inside an argument reaches the caller unchanged and is not replaced by one
    // about the number of parameters.
    QTest::newRow("bad argument") << "if(x,0,y)" << false << "Unknown number starting with y" << "!";
    QTest::newRow("unknown reference")
        << "Calculation.AnalogCh#0.Average#0" << false << "CalculationJob not found for Calculation.AnalogCh#0.Average#0"
        << "!";
    QTest::newRow("unknown display") << "2*Display.AnalogDisplay#1.CursorA.x" << false
                                     << "CalculationJob not found for Display.AnalogDisplay#1.CursorA.x" << "!";
    // Postfix with too few operands is refused here, not left to the tree
    // builder.
    QTest::newRow("operator after brace") << "(*5)" << false << "Operand missing for operator" << "!";
    QTest::newRow("operator after function") << "sin*2" << false << "Operand missing for operator" << "!";
    QTest::newRow("unclosed brace") << "(2+3" << false << "Missing braces" << "!";
    QTest::newRow("unclosed function brace") << "sin(x" << false << "Missing braces" << "!";
    // Two values side by side leave no single result.
    QTest::newRow("(1)(2)") << "(1)(2)" << false << "Operand missing for operator" << "!";
    // Implicit products join numbers and constants with operands such as x, but not with a
    // function or a brace. "2x" converts, while here 2 and sin(x) would remain as two values.
    QTest::newRow("2sin(x)") << "2sin(x)" << false << "Operand missing for operator" << "!";
    QTest::newRow("2(x+1)") << "2(x+1)" << false << "Operand missing for operator" << "!";
    QTest::newRow("(x)2") << "(x)2" << false << "Operand missing for operator" << "!";
    QTest::newRow("if then number") << "if(x,0,1)2" << false << "Operand missing for operator" << "!";
    QTest::newRow("rand then x") << "rand()x" << false << "Operand missing for operator" << "!";
    QTest::newRow("tri then brace") << "tri(x,1)(2)" << false << "Operand missing for operator" << "!";
    // The single formula has no x, inside arguments neither.
    QTest::newRow("x in an if argument, single value") << "if(x,0,1)" << true << "Unknown number starting with x"
                                                       << "!";
}

void QVX_FormulaParserTest::conversions()
{
    QFETCH(QString, sFormula);
    QFETCH(bool, bSingleValue);
    QFETCH(QString, sExpected);
    QFETCH(QString, sPython);

    // The starting text shows whether the parser writes the error argument at all: on success it
    // must have been replaced by an empty string.
    QString sError = QStringLiteral("not written");
    const QString sPostfix = sFormulaToPostfix(sFormula, true, bSingleValue, {}, &sError);
    // The error is available in two ways, through the argument and through sGetFuncGenError(), and
    // both must agree on success as well as on failure.
    QCOMPARE(sGetFuncGenError(), sError);
    if (sPython == QLatin1String("!"))
    {
        // A refused formula is told by a null string, so isNull() is checked rather than
        // isEmpty().
        QVERIFY2(sPostfix.isNull(), qPrintable(sPostfix));
        QCOMPARE(sError, sExpected);
        return;
    }
    QVERIFY2(!sPostfix.isNull(), qPrintable(sError));
    QVERIFY(sError.isEmpty());
    QString sWhy;
    QVERIFY2(bSameTokens(sPostfix, sExpected, sWhy), qPrintable(sWhy));
    // A failed check returns before this point, so only rows with the expected tokens go to the
    // oracle. The tab separates the two texts.
    if (!sPython.isEmpty())
        m_lsOracleRows << sPostfix + '\t' + sPython;
}

void QVX_FormulaParserTest::numbersInOutputForm()
{
    // Every token after one blank, numbers with 20 decimals, hexadecimal as
    // decimal, signed numbers as negative numbers.
    QCOMPARE(sFormulaToPostfix("-5+x", true, false), QStringLiteral(" -5.00000000000000000000 x +"));
    QCOMPARE(sFormulaToPostfix("0x1F*3", true, false), QStringLiteral(" 31.00000000000000000000 3.00000000000000000000 *"));
    // An argument's own postfix comes after a further blank.
    QCOMPARE(sFormulaToPostfix("tri(x,1)", true, false), QStringLiteral("  x  1.00000000000000000000 tri"));

    // Nothing to convert: a null result and no error, also after an error.
    QVERIFY(sFormulaToPostfix("y", true, false).isNull());
    // The failed parse leaves an error text behind, so the first pass of the loop also proves that
    // a parse with nothing to convert clears it.
    QVERIFY(!sGetFuncGenError().isEmpty());
    for (const QString& sEmpty : {QString(), QStringLiteral("  "), QStringLiteral("/* only a comment */")})
    {
        QString sError = QStringLiteral("not written");
        QVERIFY(sFormulaToPostfix(sEmpty, true, false, {}, &sError).isNull());
        QVERIFY(sError.isEmpty());
        QVERIFY(sGetFuncGenError().isEmpty());
    }
    // Without preprocessing blanks stay and are no token.
    QCOMPARE(sFormulaToPostfix("1 +2", false, false), QString());
    // The text ends in two blanks: one belongs to the message, the other is the character that
    // could not be read.
    QCOMPARE(sGetFuncGenError(), QStringLiteral("Unknown number starting with  "));
}

void QVX_FormulaParserTest::pythonAgreesWithPostfix()
{
    // Guards against comparing next to nothing, for instance when conversions() has not run or
    // most rows failed.
    QVERIFY(m_lsOracleRows.size() > 20);
    QVX_Oracle oOracle(QStringLiteral("formula_postfix"));
    QFile oRows(oOracle.sGetFolder() + "/rows.txt");
    QVERIFY(oRows.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
    QTextStream(&oRows) << m_lsOracleRows.join('\n') << '\n';
    // The temporary stream flushes into the file when its statement ends. Closing then writes out
    // what the file still buffers, which must happen before the script reads it.
    oRows.close();
    QVERIFY2(oOracle.bRun("formula_postfix.py"), qPrintable(oOracle.sGetReport()));
}

void QVX_FormulaParserTest::classifiersAndPrecedence()
{
    // The two expectations are independent: "(" has precedence 0 yet counts as an operator, while
    // "x" has 5 and does not.
    struct Row
    {
        const char* pszToken;
        uint32_t dwPrecedence;
        bool bOperatorOrFunction;
    };
    const Row aoRows[] = {
        {"&", 1, true},       {"|", 1, true},      {"<<", 1, true},   {">>", 1, true}, {"+", 2, true},
        {"-", 2, true},       {"*", 3, true},      {"/", 3, true},    {"%", 3, true},  {"^", 4, true},
        {"x", 5, false},      {"resolution", 5, false}, {"Calculation.AnalogCh#0.Min", 5, false},
        {"Display.AnalogDisplay#1.Title", 5, false},    {"sin", 6, true},  {"sig3", 6, true},
        {"sign", 6, true},    {"atan2", 6, true},  {"rect", 6, true}, {"if", 7, true}, {"(", 0, true},
        {")", 0, true},       {"rand", 0, true},   {"2.5", 0, false}, {"SIN", 0, false}, {"Pi", 0, false},
    };
    for (const Row& r : aoRows)
    {
        QCOMPARE(dwGetPrecedence(r.pszToken), r.dwPrecedence);
        QCOMPARE(bIsOperatorOrFunction(r.pszToken), r.bOperatorOrFunction);
    }
    // A reference needs the exact case and the dot: "Calculation" alone is an ordinary word.
    QVERIFY(bIsReference("Display.x") && !bIsReference("display.x") && !bIsReference("Calculation"));
    QVERIFY(bIsBinaryFunction("tri") && !bIsBinaryFunction("if") && bIsRandomFunction("rand"));
    // "<" is no operator by itself; only the doubled form is known.
    QVERIFY(bIsUnaryFunction("abs") && !bIsUnaryFunction("atan2") && !bIsBinaryOperator("<"));
}

void QVX_FormulaParserTest::referencesNameJobsAndDisplays()
{
    OneJobOneDisplay oRefs;
    // The parser takes no resolver as an argument, so this shared instance is how its lookups
    // reach oRefs. It points to a local object and is valid only while that object lives.
    QVX_FormulaReferences::vSetInstance(&oRefs);
    static char s_cDisplay;
    // As with the job, the address of a char stands for a display, and only its identity is used.
    const QList<QVX_BaseDisplay*> lpoDisplays = {reinterpret_cast<QVX_BaseDisplay*>(&s_cDisplay)};
    // References stand like operands; no product comes before one.
    QCOMPARE(sFormulaToPostfix("2*Calculation.AnalogCh#0.Average#0+x", true, false),
             QStringLiteral(" 2.00000000000000000000 Calculation.AnalogCh#0.Average#0 * x +"));
    // The lookup gets the name between "Display." and ".CursorA.x", while the postfix keeps the
    // full reference.
    QCOMPARE(sFormulaToPostfix("Display.AnalogDisplay#1.CursorA.x^2", true, false, lpoDisplays),
             QStringLiteral(" Display.AnalogDisplay#1.CursorA.x 2.00000000000000000000 ^"));
    QCOMPARE(oRefs.m_lpoSeen, lpoDisplays);
    // The display is looked for in the caller's list only.
    QVERIFY(sFormulaToPostfix("Display.AnalogDisplay#1.CursorA.x", true, false).isNull());
    QCOMPARE(sGetFuncGenError(), QStringLiteral("CalculationJob not found for Display.AnalogDisplay#1.CursorA.x"));
    // Inside a function's argument as well.
    QCOMPARE(lsTokens(sFormulaToPostfix("if(Calculation.AnalogCh#0.Average#0,0,1)", true, false)).size(), 4);
    // "sig" and a constant's name inside a reference stay as they are.
    QCOMPARE(sFormulaToPostfix("const A=3; Calculation.AnalogCh#0.Average#0*A", true, false),
             QStringLiteral(" Calculation.AnalogCh#0.Average#0 3.00000000000000000000 *"));
    // If "sig1" were treated as a signal here, a default argument would be put into the name. The
    // error text shows that the name came through unchanged.
    QVERIFY(sFormulaToPostfix("Calculation.sig1.Average#0", true, false).isNull());
    QCOMPARE(sGetFuncGenError(), QStringLiteral("CalculationJob not found for Calculation.sig1.Average#0"));
    // No product before a reference: a value right before one is an error.
    QVERIFY(sFormulaToPostfix("2Calculation.AnalogCh#0.Average#0", true, false).isNull());
    QCOMPARE(sGetFuncGenError(), QStringLiteral("Operand missing for operator"));
    // The lower case prefix makes this no reference, so the whole word, with its dots and #, is
    // reported as an unknown operator.
    QVERIFY(sFormulaToPostfix("calculation.AnalogCh#0.Average#0", true, false).isNull());
    QCOMPARE(sGetFuncGenError(), QStringLiteral("Unknown operator calculation.AnalogCh#0.Average#0"));
    // A parse never opens a message box.
    QVERIFY(!oRefs.m_bShowedErrors);
    QVX_FormulaReferences::vSetInstance(nullptr);
}

void QVX_FormulaParserTest::randomFormulasNeverLackOperands()
{
    // Formulas glued from random pieces: whatever converts must give every
    // operator and function its operands and leave one value, and whatever
    // fails must say why.
    const QStringList lsPieces = {"1", "2.5", "x", "pi", "+", "-", "*", "/", "^", "%", "&", "<<", "(", ")", "(",
                                  ")", ",", "sin", "atan2(", "tri(", "if(", "rand()", "sig0", "-3", "2x", " ",
                                  "sign", "0x1F", "(-", "cos", "rect("};
    // The seed is fixed and the C++ standard defines the sequence of mt19937, so every run tries
    // the same formulas. The modulo below keeps that; the results of the standard distributions
    // may differ between libraries.
    std::mt19937 oRandom(12345);
    int iConverted = 0;
    for (int iCase = 0; iCase < 30000; ++iCase)
    {
        QString sFormula;
        const int iLength = 1 + int(oRandom() % 9);
        for (int i = 0; i < iLength; ++i)
            sFormula += lsPieces[int(oRandom() % uint32_t(lsPieces.size()))];
        QString sError;
        const QString sPostfix = sFormulaToPostfix(sFormula, true, false, {}, &sError);
        // The pieces "/" and "*" can meet and open a comment, so a random formula may contain
        // nothing to convert without being blank.
        if (sPostfix.isNull())
        {
            // No error only for nothing but blanks and comments.
            QVERIFY2(!sError.isEmpty() || sFormula.trimmed().isEmpty() || sFormula.contains("/*"),
                     qPrintable(sFormula));
            continue;
        }
        ++iConverted;
        // Replays the postfix as a stack machine that counts values only. For "2 x * 1 +" the
        // depth goes 1, 2, 1, 2, 1.
        int iDepth = 0;
        for (const QString& sToken : lsTokens(sPostfix))
        {
            int iTake = 0;
            if (bIsBinaryOperator(sToken) || bIsBinaryFunction(sToken))
                iTake = 2;
            else if (sToken == QLatin1String("if"))
                iTake = 3;
            else if (bIsUnaryFunction(sToken))
                iTake = 1;
            else
                QVERIFY2(sToken != QLatin1String("(") && sToken != QLatin1String(")"), qPrintable(sFormula));
            // Must be checked before the depth changes: a token that takes two at depth 1 would
            // otherwise leave 0, and later operands could hide the gap.
            QVERIFY2(iDepth >= iTake, qPrintable(QStringLiteral("'%1' gives '%2'").arg(sFormula, sPostfix)));
            // Each token removes its operands and leaves one value; an operand has iTake 0 and
            // just adds one.
            iDepth += 1 - iTake;
        }
        // Exactly one value: nothing is left over beside the result.
        QVERIFY2(iDepth == 1, qPrintable(QStringLiteral("'%1' gives '%2'").arg(sFormula, sPostfix)));
    }
    // Without this count, a parser that refuses every formula with some error text would pass the
    // loop.
    QVERIFY(iConverted > 1000);
}

// Starts a QCoreApplication only, so the test needs no display. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(QVX_FormulaParserTest)
#include "qvxformulaparser_test.moc"
