// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers of the archive tests: folder snapshots, files with set
// times, and the outside tools (Python's zipfile, Info-ZIP's zip and unzip).

#include <QByteArray>
#include <QDateTime>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include "tests/support/qvx_testpaths.h"

namespace ArchiveTest {

inline QString sOracle()
{
    return (QString::fromUtf8(QVX_SOURCE_DIR) + QStringLiteral("/tests/project/ziporacle.py"));
}

struct Run {
    int iExit = -1;
    QString sOutput;
};

// Runs a program to its end (or a bound of two minutes).
inline Run oRun(const QString& sProgram, const QStringList& oArgs, const QString& sDir = QString())
{
    QProcess oProcess;
    oProcess.setProcessChannelMode(QProcess::MergedChannels);
    if (!sDir.isEmpty())
        oProcess.setWorkingDirectory(sDir);
    oProcess.start(sProgram, oArgs);
    Run oResult;
    if (!oProcess.waitForFinished(120000)) {
        oProcess.kill();
        oProcess.waitForFinished(5000);
        oResult.sOutput = QStringLiteral("timed out: ") + sProgram;
        return oResult;
    }
    oResult.iExit = oProcess.exitStatus() == QProcess::NormalExit ? oProcess.exitCode() : -1;
    oResult.sOutput = QString::fromLocal8Bit(oProcess.readAll());
    return oResult;
}

inline Run oPython(const QStringList& oArgs)
{
    return oRun(QStringLiteral("/usr/bin/python3"), QStringList(sOracle()) + oArgs);
}

// A fresh, empty scratch folder below the test's working folder, one set per
// test program: the reader's and the writer's tests run side by side.
inline QString sFreshDir(const QString& sName)
{
    const QString sPath = QDir::current().absoluteFilePath(QStringLiteral("archive/") + QCoreApplication::applicationName()
                                                           + QLatin1Char('/') + sName);
    QDir(sPath).removeRecursively();
    QDir().mkpath(sPath);
    return sPath;
}

inline bool bWriteFile(const QString& sPath, const QByteArray& oData, const QDateTime& oWhen = QDateTime())
{
    QDir().mkpath(QFileInfo(sPath).absolutePath());
    QFile oFile(sPath);
    if (!oFile.open(QIODevice::WriteOnly) || oFile.write(oData) != oData.size() || !oFile.flush())
        return false;
    if (oWhen.isValid())
        oFile.setFileTime(oWhen, QFileDevice::FileModificationTime);
    return true;
}

inline QByteArray oReadFile(const QString& sPath)
{
    QFile oFile(sPath);
    return oFile.open(QIODevice::ReadOnly) ? oFile.readAll() : QByteArray();
}

// Text-like bytes that deflate well, or random bytes that do not.
inline QByteArray oTextBytes(int iSize, quint32 uiSeed)
{
    QRandomGenerator oRandom(uiSeed);
    QByteArray oData;
    oData.reserve(iSize + 64);
    while (oData.size() < iSize)
        oData += "sample " + QByteArray::number(oRandom.bounded(100000)) + " mV\n";
    oData.truncate(iSize);
    return oData;
}

inline QByteArray oRandomBytes(int iSize, quint32 uiSeed)
{
    QRandomGenerator oRandom(uiSeed);
    QByteArray oData(iSize, Qt::Uninitialized);
    for (char& c : oData)
        c = char(oRandom.bounded(256));
    return oData;
}

// Everything below a folder: relative path -> content ("<dir>" for folders,
// "<link>" and the target for symbolic links).
inline QMap<QString, QByteArray> oSnapshot(const QString& sRoot)
{
    QMap<QString, QByteArray> oItems;
    QDirIterator it(sRoot, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString sPath = it.next();
        const QFileInfo oInfo(sPath);
        const QString sRel = QDir(sRoot).relativeFilePath(sPath);
        if (oInfo.isSymLink())
            oItems.insert(sRel, "<link>" + oInfo.symLinkTarget().toUtf8());
        else if (oInfo.isDir())
            oItems.insert(sRel, "<dir>");
        else
            oItems.insert(sRel, oReadFile(sPath));
    }
    return oItems;
}

// The first difference between two trees (contents, and modification times
// within the 2 s step of the archive format), or an empty text.
inline QString sCompareTrees(const QString& sExpected, const QString& sActual, bool bTimes)
{
    const auto oWant = oSnapshot(sExpected);
    const auto oHave = oSnapshot(sActual);
    for (auto it = oWant.cbegin(); it != oWant.cend(); ++it) {
        if (!oHave.contains(it.key()))
            return QStringLiteral("missing ") + it.key();
        if (oHave.value(it.key()) != it.value())
            return QStringLiteral("bytes differ: ") + it.key();
        if (bTimes && it.value() != "<dir>") {
            const qint64 iDiff = QFileInfo(sExpected + "/" + it.key()).lastModified().secsTo(
                QFileInfo(sActual + "/" + it.key()).lastModified());
            if (qAbs(iDiff) > 2)
                return QStringLiteral("time differs by %1 s: %2").arg(iDiff).arg(it.key());
        }
    }
    for (auto it = oHave.cbegin(); it != oHave.cend(); ++it) {
        if (!oWant.contains(it.key()))
            return QStringLiteral("extra ") + it.key();
    }
    return QString();
}

} // namespace ArchiveTest
