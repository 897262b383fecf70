// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

#include "qvxe_structs.h"
#include "settings/setupfile/setupblock.h"

/// Stored record of one analog input channel in a setup file. Besides the
/// engine setup it keeps the trigger levels in mV and the card's trigger
/// level count at storing time, so that the levels can be recomputed on a
/// card of another resolution.
struct AIChannelSetup
{
    bool bEnabled = false;
    QString sName;
    QColor oColor;
    QString sComment;
    bool bCustomUnitValid = false;
    bool bAutoUnitPrefix = false;
    double dCustAmplMaxBase_mV = 0.0;
    double dCustAmplMinBase_mV = 0.0;
    double dCustAmplMaxCustom = 0.0;
    double dCustAmplMinCustom = 0.0;
    QString sCustAmplUnit;
    bool bTimeCustomUnitValid = false;
    double dCustTimeMaxBase_us = 0.0;
    double dCustTimeMinBase_us = 0.0;
    double dCustTimeMaxCustom = 0.0;
    double dCustTimeMinCustom = 0.0;
    uint32_t dwTrigLvlCount = 0; ///< card's trigger level count when stored
    double dTrigLvl0 = 0.0;      ///< trigger level 0 in mV
    double dTrigLvl1 = 0.0;      ///< trigger level 1 in mV
    QString sCustTimeUnit;
    bool bABASetAvailable = false;
    QColor oColorABA;
    ST_QVXE_AISET oSetup{};

    bool operator==(const AIChannelSetup& o) const
    {
        return bEnabled == o.bEnabled && sName == o.sName && oColor == o.oColor && sComment == o.sComment
               && bCustomUnitValid == o.bCustomUnitValid && bAutoUnitPrefix == o.bAutoUnitPrefix
               && dCustAmplMaxBase_mV == o.dCustAmplMaxBase_mV && dCustAmplMinBase_mV == o.dCustAmplMinBase_mV
               && dCustAmplMaxCustom == o.dCustAmplMaxCustom && dCustAmplMinCustom == o.dCustAmplMinCustom
               && sCustAmplUnit == o.sCustAmplUnit && bTimeCustomUnitValid == o.bTimeCustomUnitValid
               && dCustTimeMaxBase_us == o.dCustTimeMaxBase_us && dCustTimeMinBase_us == o.dCustTimeMinBase_us
               && dCustTimeMaxCustom == o.dCustTimeMaxCustom && dCustTimeMinCustom == o.dCustTimeMinCustom
               && dwTrigLvlCount == o.dwTrigLvlCount && dTrigLvl0 == o.dTrigLvl0 && dTrigLvl1 == o.dTrigLvl1
               && sCustTimeUnit == o.sCustTimeUnit && bABASetAvailable == o.bABASetAvailable
               && oColorABA == o.oColorABA && bSameSetupBlock(oSetup, o.oSetup);
    }
    bool operator!=(const AIChannelSetup& o) const { return !(*this == o); }
};
