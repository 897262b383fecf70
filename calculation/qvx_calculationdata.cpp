// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_calculationdata.h"

QVX_CalculationData::QVX_CalculationData(QVX_Settings* poSettings, QObject* poParent)
    : QObject(poParent), m_poSettings(poSettings)
{
    qRegisterMetaType<DISPLAY_CURSOR>("DISPLAY_CURSOR");
}

QVX_CalculationData::~QVX_CalculationData() = default;

void QVX_CalculationData::vSetAnalogView(int, double, double) {}

void QVX_CalculationData::vSetAnalogCursor(int, DISPLAY_CURSOR, QPointF*, QPointF*, QString, QPointF*,
                                           QString)
{
}

void QVX_CalculationData::vSetSpreadView(int, double, double) {}

void QVX_CalculationData::vSetSpreadCursor(int, DISPLAY_CURSOR, QPointF*, QString) {}

void QVX_CalculationData::slLockCursor(int, int, DISPLAY_CURSOR) {}

void QVX_CalculationData::slUnlockCursor(int, int, DISPLAY_CURSOR) {}
