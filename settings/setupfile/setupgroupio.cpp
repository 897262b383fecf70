// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/setupfile/setupgroupio.h"

#include "settings/setupfile/setupfilelimits.h"

#include <QVector>
#include <QtDebug>

// Turns key patterns into names ("FFTDisplay%1" with 2 gives "FFTDisplay2") and brings counts,
// texts and widths from a setup file within bounds before readers use them.
QString SetupGroupIO::sKey(const char* pszPattern, uint32_t n)
{
    return QString::fromLatin1(pszPattern).arg(n);
}

uint32_t SetupGroupIO::dwReadCount(QSettings& oFile, const QString& sKey, uint32_t dwCap, uint32_t dwAbsent)
{
    const QString sWhat = oFile.group().isEmpty() ? sKey : oFile.group() + QLatin1Char('/') + sKey;
    // The default passes the cap too, so dwAbsent must not exceed dwCap, or a missing key would
    // count as a bad count. Text that is no number reads as 0.
    return QVX_SetupFileLimits::dwCapCount(oFile.value(sKey, dwAbsent).toLongLong(), dwCap, sWhat);
}

QString SetupGroupIO::sCleanText(const QString& sText, int lMaxLength, const QString& sWhat)
{
    QString sClean;
    bool bDropped = false;
    // Whole code points, so that a character outside the basic plane is
    // judged (and kept) as one.
    for (const uint uCode : sText.toUcs4()) {
        if (uCode == ' ' || QChar::isPrint(uCode))
            sClean.append(QString::fromUcs4(&uCode, 1));
        else
            bDropped = true;
    }
    if (bDropped)
        qWarning().noquote() << "Setup file:" << sWhat << "holds control characters; they are left out";
    if (sClean.size() > lMaxLength) {
        qWarning().noquote() << "Setup file:" << sWhat << "has" << sClean.size() << "characters; cut to"
                             << lMaxLength;
        sClean.truncate(lMaxLength);
        // The cut counts 16-bit units and can split a pair: 30 letters and an emoji are 32 units,
        // cut to 31, then to 30 here.
        if (!sClean.isEmpty() && QChar::isHighSurrogate(sClean.at(sClean.size() - 1).unicode()))
            sClean.chop(1);
    }
    return sClean;
}

int32_t SetupGroupIO::lReadWidth(QSettings& oFile, const QString& sKey, int32_t lDefault)
{
    const qlonglong llWidth = oFile.value(sKey, lDefault).toLongLong();
    if (llWidth < 0 || llWidth > QVX_SetupFileLimits::kMaxColumnWidth) {
        qWarning().noquote() << "Setup file:" << oFile.group() + QLatin1Char('/') + sKey << "holds width" << llWidth
                             << "; the default is taken";
        // Unlike a count, a bad width is not clamped and does not get the file refused.
        return lDefault;
    }
    return static_cast<int32_t>(llWidth);
}
