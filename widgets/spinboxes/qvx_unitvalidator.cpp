// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/spinboxes/qvx_unitvalidator.h"

// Runs the base class's pattern match first; a text that passes it is then searched for a "K"
// without an "i" right after it.
QVX_UnitValidator::QVX_UnitValidator(const QString &sPattern, QObject *poParent)
    : QRegExpValidator(QRegExp(sPattern, Qt::CaseSensitive, QRegExp::RegExp), poParent)
{
}

QValidator::State QVX_UnitValidator::validate(QString &sInput, int &lPos) const
{
    const QValidator::State eState = QRegExpValidator::validate(sInput, lPos);
    if (eState != QValidator::Acceptable)
        return eState;
    for (int i = 0; i < sInput.size(); ++i) {
        // The size test comes first, so at(i + 1) is not read past the end when "K" is the last
        // character.
        if (sInput.at(i) == QLatin1Char('K') &&
            (i + 1 >= sInput.size() || sInput.at(i + 1) != QLatin1Char('i')))
            return QValidator::Intermediate;
    }
    return eState;
}
