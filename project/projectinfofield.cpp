// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectinfofield.h"

QString ProjectInfoField::sKeyOf(const QString& sLabel)
{
    QString sKey = sLabel;
    sKey.remove(QLatin1Char(' '));
    sKey.remove(QLatin1Char('.'));
    return sKey;
}

void ProjectInfoField::vSetLabelText(const QString& sLabel)
{
    sLabelText = sLabel;
    sKey = sKeyOf(sLabel);
}
