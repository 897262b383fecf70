// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/calcprocessdata.h"

// Records job id and channel; the other fields keep their in-class defaults.
CalcProcessData::CalcProcessData(QVX_FileChannel* poChannel, int32_t lJobId)
    : m_lJobId(lJobId), m_poChannel(poChannel)
{
}

CalcProcessData::~CalcProcessData() = default;
