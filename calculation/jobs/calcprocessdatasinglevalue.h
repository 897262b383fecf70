// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculation/calcprocessdata.h"

// The working record of the value-job base itself, which only answers with
// a fixed number; every registered value job has a record of its own.
class CalcProcessDataSingleValue : public CalcProcessData
{
public:
    using CalcProcessData::CalcProcessData;

    uint32_t dwAnswer = 42;
};
