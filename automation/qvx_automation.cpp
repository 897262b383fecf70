// SPDX-License-Identifier: GPL-3.0-or-later
#include "automation/qvx_automation.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

QVX_Automation::QVX_Automation(QObject *poParent)
    : QObject(poParent)
{
}

QString QVX_Automation::sGetStartFile(const QString &sPath)
{
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream oStream(&oFile);
    static const QRegularExpression oBlanks(QStringLiteral("\\s+"));
    while (!oStream.atEnd()) {
        const QString sLine = oStream.readLine().trimmed();
        if (sLine.startsWith(QLatin1Char('#')))
            continue;
        const QStringList lsWords = sLine.split(oBlanks, Qt::SkipEmptyParts);
        for (int i = 0; i < lsWords.size(); ++i) {
            if (lsWords.at(i) == QLatin1String("QVX_LOAD_PROJECT") || lsWords.at(i) == QLatin1String("QVX_LOAD_CONFIG"))
                return i + 1 < lsWords.size() ? lsWords.at(i + 1) : QString();
        }
    }
    return QString();
}
