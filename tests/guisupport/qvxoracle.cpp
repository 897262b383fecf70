// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/guisupport/qvxoracle.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include "tests/support/qvx_testpaths.h"

namespace {
constexpr int kScriptBoundMs = 120000;
}  // namespace

QVX_Oracle::QVX_Oracle(const QString& sCase) : m_sFolder(QString(QVX_TEST_TMPDIR) + "/oracle/" + sCase)
{
    QDir(m_sFolder).removeRecursively();
    QDir().mkpath(m_sFolder);
}

bool QVX_Oracle::bWriteDoubles(const QString& sName, const QVector<double>& vdValues)
{
    QByteArray oBytes(vdValues.size() * 8, Qt::Uninitialized);
    for (int i = 0; i < vdValues.size(); ++i)
        qToLittleEndian(vdValues.at(i), oBytes.data() + 8 * i);
    QFile oFile(QDir(m_sFolder).filePath(sName));
    return oFile.open(QIODevice::WriteOnly) && oFile.write(oBytes) == oBytes.size();
}

bool QVX_Oracle::bWriteInt16(const QString& sName, const QVector<int16_t>& viValues)
{
    QByteArray oBytes(viValues.size() * 2, Qt::Uninitialized);
    for (int i = 0; i < viValues.size(); ++i)
        qToLittleEndian(viValues.at(i), oBytes.data() + 2 * i);
    QFile oFile(QDir(m_sFolder).filePath(sName));
    return oFile.open(QIODevice::WriteOnly) && oFile.write(oBytes) == oBytes.size();
}

bool QVX_Oracle::bRun(const QString& sScript, const QStringList& lsArguments)
{
    QProcess oPython;
    oPython.setProgram(QStringLiteral("/usr/bin/python3"));
    oPython.setArguments(QStringList{QString(QVX_SOURCE_DIR) + "/tests/oracles/" + sScript, m_sFolder} +
                         lsArguments);
    oPython.start();
    if (!oPython.waitForStarted(10000))
    {
        m_sReport = QStringLiteral("/usr/bin/python3 could not be started");
        return false;
    }
    if (!oPython.waitForFinished(kScriptBoundMs))
    {
        oPython.kill();
        oPython.waitForFinished(5000);
        m_sReport = QStringLiteral("the oracle %1 did not finish within %2 s").arg(sScript).arg(kScriptBoundMs / 1000);
        return false;
    }
    const QString sOut = QString::fromUtf8(oPython.readAllStandardOutput()).trimmed();
    const QString sErr = QString::fromUtf8(oPython.readAllStandardError()).trimmed();
    const bool bOk = oPython.exitStatus() == QProcess::NormalExit && oPython.exitCode() == 0 &&
                     sOut.endsWith(QLatin1String("OK"));
    m_sReport = sOut + (sErr.isEmpty() ? QString() : QStringLiteral("\n") + sErr);
    return bOk;
}
