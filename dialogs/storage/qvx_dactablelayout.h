// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/storage/dactablerow.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QVX_Device;

// The calibration DAC tables a card's family has: per tab its title (a
// prefix and the serial number of at least five digits), its column labels
// (input ranges of analog input 0 in mV, sampling-rate steps or fixed
// labels) and its rows, per channel or fixed. Cards of series 0 to 2, of a
// family without tables or without analog inputs get none. Pure function of
// the card's record.
class QVX_DACTableLayout
{
public:
    struct Tab {
        QString sTitle;
        QStringList lsColumns;
        QVector<DACTableRow> voRows;
    };

    static QVector<Tab> voTabs(const QVX_Device &oDevice);
};
