// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/qvx_projectlimits.h"

#include <QtDebug>

// Bounds a count through two early returns, each logging the original value before replacing it.
int QVX_ProjectLimits::lCapCount(int lCount, int lCap, const QString& sWhat)
{
    if (lCount < 0) {
        qWarning().noquote() << "Project file:" << sWhat << "has the count" << lCount << "- read as 0";
        return 0;
    }
    // Exactly the cap passes unlogged: with lCap 256, 256 stays and 257 becomes 256.
    if (lCount > lCap) {
        qWarning().noquote() << "Project file:" << sWhat << "has the count" << lCount << "- cut to" << lCap;
        return lCap;
    }
    return lCount;
}
