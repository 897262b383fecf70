// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

// Checks numbers against an outside oracle: a script of tests/oracles/
// run by /usr/bin/python3 with numpy and scipy. The arrays are written as
// raw little-endian files into a folder of the build tree, whose path is
// the script's first argument; the further arguments follow. The script
// prints "OK", or the first mismatch as "index value expected tolerance";
// a missing numpy or scipy is a failure with that reason, never a skip.
// The checks of one test program share one interpreter, which runs each
// script as its own main program.
class QVX_Oracle
{
public:
    // sCase names the folder below the build tree's test folder.
    explicit QVX_Oracle(const QString& sCase);

    // Writes values as float64 or int16 into <folder>/<sName>.
    bool bWriteDoubles(const QString& sName, const QVector<double>& vdValues);
    bool bWriteInt16(const QString& sName, const QVector<int16_t>& viValues);
    QString sGetFolder() const { return m_sFolder; }

    // Runs the script; true when it printed "OK". The report holds the
    // script's mismatch line, its error output or why it could not run.
    bool bRun(const QString& sScript, const QStringList& lsArguments = QStringList());
    const QString& sGetReport() const { return m_sReport; }

private:
    // The script in a Python of its own: false (with the report) when it
    // could not be started or did not end within the bound.
    bool bRunAlone(const QString& sPath, const QStringList& lsArgs, int& riCode, QString& rsOut, QString& rsErr);

    QString m_sFolder;
    QString m_sReport;
};
