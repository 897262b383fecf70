// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_calculationdata.h"

QVX_CalculationData::QVX_CalculationData(QVX_Settings *poSettings, QObject *poParent)
    : QObject(poParent)
    , m_poSettings(poSettings)
{
}
