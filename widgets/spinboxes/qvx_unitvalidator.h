// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRegExpValidator>

/// The input grammar of the clock and sample entries: a case-sensitive
/// regular expression, except that a capital "K" is complete input only as
/// the binary prefix "Ki". A lone "K" ("16K") stays intermediate, so it is
/// never read as the factor 1 and can still become "16Ki".
class QVX_UnitValidator : public QRegExpValidator
{
    Q_OBJECT

public:
    QVX_UnitValidator(const QString &sPattern, QObject *poParent);

    QValidator::State validate(QString &sInput, int &lPos) const override;
};
