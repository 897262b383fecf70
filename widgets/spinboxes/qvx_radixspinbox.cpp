// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/spinboxes/qvx_radixspinbox.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {
// Converts between an int and its text in the notation chosen by lRadixMode, which indexes a table
// row holding prefix, input pattern and base. The spin box calls textFromValue() to show a value,
// validate() while the user types and valueFromText() to read the text back. A new lRadixMode
// changes the base at once, but prefix and pattern follow only with updateRadix().
struct ST_RADIX
{
    const char *szPrefix;
    const char *szPattern;
    int lBase;
};

// Rows 3 and 4 are alike here; the plus sign of mode 3 comes from textFromValue().
const ST_RADIX g_astRadix[] = {
    {"0b", "0b[01]+", 2},
    {"0x", "0x[0-9A-Fa-f]+", 16},
    {"0o", "0o[0-7]+", 8},
    {"", "[+-]?[0-9]+", 10},
    {"", "[+-]?[0-9]+", 10},
};
const int g_lRadixModes = int(sizeof(g_astRadix) / sizeof(g_astRadix[0]));
}

QVX_RadixSpinBox::QVX_RadixSpinBox(QWidget *poParent)
    : QSpinBox(poParent)
{
    // Must exist before updateRadix(), which sets its pattern.
    poValidator = new QRegularExpressionValidator(this);
    updateRadix();
}

void QVX_RadixSpinBox::updateRadix()
{
    if (lRadixMode < 0 || lRadixMode >= g_lRadixModes)
        return;
    setPrefix(QLatin1String(g_astRadix[lRadixMode].szPrefix));
    poValidator->setRegularExpression(QRegularExpression(QLatin1String(g_astRadix[lRadixMode].szPattern)));
}

QValidator::State QVX_RadixSpinBox::validate(QString &sText, int &lPos) const
{
    return poValidator->validate(sText, lPos);
}

QString QVX_RadixSpinBox::textFromValue(int lValue) const
{
    if (lRadixMode < 0 || lRadixMode >= g_lRadixModes)
        return QString();
    if (lRadixMode == 3 && lValue > 0)
        return QLatin1Char('+') + QString::number(lValue);
    // A sign and the digits of the magnitude: the toolkit would write a negative number
    // in another base as the digits of its 64-bit two's complement, which do not read back.
    const int lBase = g_astRadix[lRadixMode].lBase;
    // Widened before the negation because -INT_MIN does not fit in an int: in base 16, -2147483648
    // gives "-80000000".
    if (lValue < 0)
        return QLatin1Char('-') + QString::number(-static_cast<qint64>(lValue), lBase);
    return QString::number(lValue, lBase);
}

int QVX_RadixSpinBox::valueFromText(const QString &sText) const
{
    if (lRadixMode < 0 || lRadixMode >= g_lRadixModes)
        return -1;
    QString sDigits = sText;
    // The digits are parsed without the prefix: "0x1F" leaves "1F", which base 16 reads as 31.
    if (!prefix().isEmpty())
        sDigits.remove(prefix(), Qt::CaseSensitive);
    bool bOk = false;
    const int lValue = sDigits.toInt(&bOk, g_astRadix[lRadixMode].lBase);
    // Text that is no number, or one beyond the range of int, reads as 0.
    return bOk ? lValue : 0;
}
