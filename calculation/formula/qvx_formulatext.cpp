// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/formula/qvx_formulatext.h"

// Stops at the first white space: "12.5 mV" gives 12.5, while empty, unreadable or blank-led text
// gives 0.0.
double dLeadingNumber(const QString& sText)
{
    QString sNumber = sText;
    for (int i = 0; i < sNumber.size(); ++i)
        if (sNumber.at(i).isSpace())
        {
            sNumber.truncate(i);
            break;
        }
    bool bOk = false;
    const double dValue = sNumber.toDouble(&bOk);
    return bOk ? dValue : 0.0;
}
