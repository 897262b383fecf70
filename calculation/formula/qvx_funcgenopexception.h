// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

#include <QString>

// Every failure of a formula's evaluation except a division by zero. It
// carries only its message (UTF-8).
class QVX_FuncGenOpException : public std::runtime_error
{
public:
    explicit QVX_FuncGenOpException(const QString& sMessage)
        : std::runtime_error(sMessage.toStdString())
    {
    }
};
