// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class QVX_BaseDisplay;

// The formula language of the function generator and the single formula.
//
// sFormulaToPostfix checks a formula and turns it into postfix tokens, each
// written after a blank (so the text starts with one, and arguments of "if"
// and the two-argument functions may leave two blanks; a reader splits at
// blanks and skips empty parts). Numbers come out in fixed notation with 20
// decimals, hexadecimal ones as their decimal value, signed ones as negative
// numbers.
//
// bPreprocess removes blanks, tabs, line feeds and /* comments */, puts in
// "const name=value;" definitions, gives "sig" functions the argument (x)
// and marks signed numbers; the jobs and dialogs pass true. bSingleValue
// (the single formula) leaves out "x" and the generator settings "length",
// "post", "samplerate", "range" and "resolution".
//
// "Calculation." and "Display." references must name a calculation job or a
// display of lpoDisplays (the caller's own copy of the display list); they
// are looked up through QVX_FormulaReferences.
//
// Returns the postfix text, or a null text on an error; the error text is
// then written to *psError (when given) and kept as this thread's last error
// (sGetFuncGenError). An empty formula, or one of comments only, gives a
// null text and an empty error text.
//
// Any thread; parses on different threads do not share state.
QString sFormulaToPostfix(const QString& sFormula, bool bPreprocess, bool bSingleValue,
                          const QList<QVX_BaseDisplay*>& lpoDisplays = QList<QVX_BaseDisplay*>(),
                          QString* psError = nullptr);

// The error text of the calling thread's last sFormulaToPostfix call (empty
// after a success). A dialog finds the text of its own last call here.
QString sGetFuncGenError();

// Token classes (case-sensitive).
// "x", "pi", "e", "length", "post", "samplerate", "range", "resolution".
bool bIsPredefinedOperand(const QString& sToken);
// "+", "-", "*", "/", "%", "^", "&", "|", "<<", ">>".
bool bIsBinaryOperator(const QString& sToken);
// "sin" ... "abs", "sig0" ... "sig3", "sign".
bool bIsUnaryFunction(const QString& sToken);
// "tri", "rect", "atan2".
bool bIsBinaryFunction(const QString& sToken);
// "rand".
bool bIsRandomFunction(const QString& sToken);
// Starts with "Calculation." or "Display.".
bool bIsReference(const QString& sToken);
// A binary operator, a function of any arity, "rand", "if", "(" or ")".
bool bIsOperatorOrFunction(const QString& sToken);

// The token classes in the order the formula editor offers them.
const QStringList& oGetFormulaOperatorList();
const QStringList& oGetFormulaFunctionList();
const QStringList& oGetFormulaSpecialFunctionList();
const QStringList& oGetFormulaRandomList();
const QStringList& oGetFormulaValueList();

// Binding strength of a token, 0 to 7: 1 bitwise operators, 2 "+" "-",
// 3 "*" "/" "%", 4 "^", 5 predefined operands and references, 6 functions,
// 7 "if", 0 anything else.
uint32_t dwGetPrecedence(const QString& sToken);
