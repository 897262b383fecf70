// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_calculationcontrol.h"

QVX_CalculationControl::QVX_CalculationControl(QVX_Control *poControl, QVX_Settings *poSettings,
                                               QVX_CalculationData *poCalculationData, QObject *poParent)
    : QObject(poParent)
    , m_poControl(poControl)
    , m_poSettings(poSettings)
    , m_poCalculationData(poCalculationData)
{
}

void QVX_CalculationControl::slRestartJobsWithChannel(std::vector<QVX_Channel *> *) {}

void QVX_CalculationControl::slDoCalculation(int, std::vector<QVX_Channel *>) {}
