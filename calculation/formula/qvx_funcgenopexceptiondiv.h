// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

#include <QString>

// A division by zero in a formula. Deliberately not a QVX_FuncGenOpException:
// a caller that evaluates a tree catches both.
class QVX_FuncGenOpExceptionDiv : public std::runtime_error
{
public:
    explicit QVX_FuncGenOpExceptionDiv(const QString& sMessage)
        : std::runtime_error(sMessage.toStdString())
    {
    }
};
