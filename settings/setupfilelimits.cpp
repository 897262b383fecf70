// SPDX-License-Identifier: GPL-3.0-or-later
#include "setupfilelimits.h"

#include <QtDebug>

// A negative count becomes 0 and one above dwCap becomes dwCap, each with a warning naming sWhat.
// With a cap of 288, 288 passes silently and 300 gives 288.
uint32_t QVX_SetupFileLimits::dwCapCount(qint64 llCount, uint32_t dwCap, const QString& sWhat)
{
    if (llCount < 0) {
        qWarning().noquote() << "Setup file:" << sWhat << "has the count" << llCount << "- read as 0";
        return 0;
    }
    if (llCount > static_cast<qint64>(dwCap)) {
        qWarning().noquote() << "Setup file:" << sWhat << "has the count" << llCount << "- cut to" << dwCap;
        return dwCap;
    }
    return static_cast<uint32_t>(llCount);
}
