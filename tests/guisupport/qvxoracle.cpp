// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/guisupport/qvxoracle.h"

#include <QDir>
#include <QFile>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtEndian>
#include "tests/support/qvx_testpaths.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// Writes a check's arrays into a fresh folder and runs a Python script on them. bRun first asks
// one long-lived interpreter, which takes and answers requests as lines of JSON over a socket
// pair, and falls back to a separate process only when that interpreter is unavailable. Either way
// the exit code and both output texts come back in the same form, and bRun turns them into the
// verdict and the report. A timeout is final: the script is not tried a second time.
extern char** environ;

namespace {
// Bounds the wait for one script, on the server and alone. On the server it starts once the
// request is written, so time spent queued for the lock does not count.
constexpr int kScriptBoundMs = 120000;

// One Python per test program runs its checks one after another
// (tests/oracles/oracle_server.py): starting the interpreter and importing
// numpy and scipy costs more than most checks. Calls from any thread take
// turns. When the server cannot be started or dies, a check runs in a
// Python of its own, as it would without the server.
class OracleServer
{
public:
    // Answered says only that a reply line came, not that the check passed. The other two are kept
    // apart because only Unavailable leads to a run in a separate process.
    enum class Outcome { Answered, TimedOut, Unavailable };

    static OracleServer& roGet()
    {
        static OracleServer oServer;
        return oServer;
    }

    Outcome eRun(const QString& sScript, const QStringList& lsArgs, int& riCode, QString& rsOut, QString& rsErr)
    {
        std::lock_guard<std::mutex> oLock(m_oMutex);
        // After vStop the pid is -1, so the next call starts a new interpreter; once a start has
        // failed, m_bFailed keeps later calls from trying again.
        if (m_iPid <= 0 && (m_bFailed || !bStart()))
            return Outcome::Unavailable;
        QJsonArray oRequest{sScript};
        for (const QString& s : lsArgs)
            oRequest.append(s);
        // Compact JSON holds no raw line break (those inside strings are escaped), so the appended
        // newline marks the end of the request.
        QByteArray abLine = QJsonDocument(oRequest).toJson(QJsonDocument::Compact);
        abLine.append('\n');
        if (!bWriteAll(abLine))
        {
            vStop();
            return Outcome::Unavailable;
        }
        QByteArray abAnswer;
        switch (eReadLine(abAnswer))
        {
        case Outcome::Answered:
            break;
        case Outcome::TimedOut:
            // The script may still be running; if the server were kept, its late answer would be
            // taken for the reply to the next request.
            vStop();
            return Outcome::TimedOut;
        case Outcome::Unavailable:
            // The interpreter ended under the script (a crash): the check
            // runs once more alone, and reports what that run says.
            vStop();
            return Outcome::Unavailable;
        }
        const QJsonObject oAnswer = QJsonDocument::fromJson(abAnswer).object();
        // A reply without a numeric code gives -1, which bRun counts as a failure.
        riCode = oAnswer.value(QStringLiteral("code")).toInt(-1);
        rsOut = oAnswer.value(QStringLiteral("out")).toString();
        rsErr = oAnswer.value(QStringLiteral("err")).toString();
        return Outcome::Answered;
    }

    ~OracleServer() { vStop(); }

private:
    bool bStart()
    {
        // One socket both ways: a send to a server that died fails instead
        // of raising SIGPIPE in the test program.
        int aiEnds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, aiEnds) != 0)
            return bFail();
        posix_spawn_file_actions_t oActions;
        posix_spawn_file_actions_init(&oActions);
        // The copies made by dup2 lose the close-on-exec flag, so the child keeps the socket as
        // its input and output while the original descriptors close at the exec.
        posix_spawn_file_actions_adddup2(&oActions, aiEnds[1], 0);
        posix_spawn_file_actions_adddup2(&oActions, aiEnds[1], 1);
        posix_spawn_file_actions_addopen(&oActions, 2, "/dev/null", O_WRONLY, 0);
        const QByteArray abServer = QByteArray(QVX_SOURCE_DIR) + "/tests/oracles/oracle_server.py";
        char szPython[] = "/usr/bin/python3";
        char* apszArgv[] = {szPython, const_cast<char*>(abServer.constData()), nullptr};
        pid_t iPid = -1;
        const int iErr = posix_spawn(&iPid, szPython, &oActions, nullptr, apszArgv, environ);
        // The parent also has to close its copy of the child's end, or recv would not report the
        // end of the stream when the server dies.
        posix_spawn_file_actions_destroy(&oActions);
        ::close(aiEnds[1]);
        if (iErr != 0)
        {
            ::close(aiEnds[0]);
            return bFail();
        }
        m_iPid = iPid;
        m_iSocket = aiEnds[0];
        return true;
    }

    bool bFail()
    {
        m_bFailed = true;
        return false;
    }

    bool bWriteAll(const QByteArray& ab)
    {
        const char* p = ab.constData();
        qint64 llLeft = ab.size();
        while (llLeft > 0)
        {
            // send may accept only part of the line, so the pointer and the remaining count
            // advance by what it took.
            const ssize_t w = ::send(m_iSocket, p, size_t(llLeft), MSG_NOSIGNAL);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            p += w;
            llLeft -= w;
        }
        return true;
    }

    Outcome eReadLine(QByteArray& rabLine)
    {
        QDeadlineTimer oDeadline(kScriptBoundMs);
        for (;;)
        {
            // The buffer is searched before polling, and bytes behind the newline stay in it for
            // the next call.
            const int iEnd = m_abPending.indexOf('\n');
            if (iEnd >= 0)
            {
                rabLine = m_abPending.left(iEnd);
                m_abPending.remove(0, iEnd + 1);
                return Outcome::Answered;
            }
            pollfd oPoll{m_iSocket, POLLIN, 0};
            // Waits for the rest of the deadline, but at most one second a round: with 400 ms left
            // it waits 400 ms, with 90 s left 1000 ms.
            const int iReady = ::poll(&oPoll, 1, int(std::min<qint64>(oDeadline.remainingTime(), 1000)));
            if (iReady < 0 && errno == EINTR)
                continue;
            if (iReady == 0)
            {
                if (oDeadline.hasExpired())
                    return Outcome::TimedOut;
                continue;
            }
            char ac[65536];
            const ssize_t n = ::recv(m_iSocket, ac, sizeof ac, 0);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero means the server closed its end. A half-received line is then worthless, and
            // the vStop that follows in eRun discards it.
            if (n <= 0)
                return Outcome::Unavailable;
            m_abPending.append(ac, int(n));
        }
    }

    void vStop()
    {
        // Makes a repeated stop do nothing, such as the destructor's after a timeout has already
        // ended the server.
        if (m_iPid <= 0)
            return;
        // The end of its input ends the server; one that is busy or stuck
        // is killed.
        ::shutdown(m_iSocket, SHUT_WR);
        int iStatus = 0;
        // The server gets 2 s to leave by itself; waitpid also reaps it, so no zombie process
        // remains.
        QDeadlineTimer oDeadline(2000);
        while (::waitpid(m_iPid, &iStatus, WNOHANG) == 0)
        {
            if (oDeadline.hasExpired())
            {
                ::kill(m_iPid, SIGKILL);
                ::waitpid(m_iPid, &iStatus, 0);
                break;
            }
            ::usleep(2000);
        }
        ::close(m_iSocket);
        // Reset together: the pid lets eRun start a new server, and leftover bytes cannot pass for
        // that server's first answer.
        m_iPid = -1;
        m_iSocket = -1;
        m_abPending.clear();
    }

    // Held by eRun for the whole exchange, so the next line read belongs to the request just sent.
    std::mutex m_oMutex;
    pid_t m_iPid = -1;
    int m_iSocket = -1;
    bool m_bFailed = false;
    QByteArray m_abPending;
};
}  // namespace

// Empties the folder so that no array of an earlier run is read by mistake. Objects in use at the
// same time therefore need different case names, or the later one deletes the files of the
// earlier.
QVX_Oracle::QVX_Oracle(const QString& sCase) : m_sFolder(QString(QVX_TEST_TMPDIR) + "/oracle/" + sCase)
{
    QDir(m_sFolder).removeRecursively();
    QDir().mkpath(m_sFolder);
}

// Value i lies at byte 8 * i with no header, so the file size gives the count: 3 values make 24
// bytes. A short write returns false just as a failed open does.
bool QVX_Oracle::bWriteDoubles(const QString& sName, const QVector<double>& vdValues)
{
    QByteArray oBytes(vdValues.size() * 8, Qt::Uninitialized);
    for (int i = 0; i < vdValues.size(); ++i)
        qToLittleEndian(vdValues.at(i), oBytes.data() + 8 * i);
    QFile oFile(QDir(m_sFolder).filePath(sName));
    return oFile.open(QIODevice::WriteOnly) && oFile.write(oBytes) == oBytes.size();
}

// Laid out like the doubles but with 2 bytes a value, so 3 values make 6 bytes; the script has to
// know which type it reads.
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
    const QString sPath = QString(QVX_SOURCE_DIR) + "/tests/oracles/" + sScript;
    const QStringList lsArgs = QStringList{m_sFolder} + lsArguments;
    int iCode = 0;
    QString sOut, sErr;
    switch (OracleServer::roGet().eRun(sPath, lsArgs, iCode, sOut, sErr))
    {
    case OracleServer::Outcome::Answered:
        break;
    case OracleServer::Outcome::TimedOut:
        m_sReport = QStringLiteral("the oracle %1 did not finish within %2 s").arg(sScript).arg(kScriptBoundMs / 1000);
        return false;
    case OracleServer::Outcome::Unavailable:
        if (!bRunAlone(sPath, lsArgs, iCode, sOut, sErr))
            return false;
        break;
    }
    sOut = sOut.trimmed();
    sErr = sErr.trimmed();
    m_sReport = sOut + (sErr.isEmpty() ? QString() : QStringLiteral("\n") + sErr);
    // Both conditions count: a script that prints OK and then exits with 1 fails. Trimming comes
    // first, as "OK" followed by a line break would not match.
    return iCode == 0 && sOut.endsWith(QLatin1String("OK"));
}

// Sets m_sReport only when it returns false; on success it fills the three outputs and leaves the
// verdict to bRun.
bool QVX_Oracle::bRunAlone(const QString& sPath, const QStringList& lsArgs, int& riCode, QString& rsOut,
                           QString& rsErr)
{
    QProcess oPython;
    oPython.setProgram(QStringLiteral("/usr/bin/python3"));
    oPython.setArguments(QStringList{sPath} + lsArgs);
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
        m_sReport = QStringLiteral("the oracle %1 did not finish within %2 s")
                        .arg(QFileInfo(sPath).fileName())
                        .arg(kScriptBoundMs / 1000);
        return false;
    }
    rsOut = QString::fromUtf8(oPython.readAllStandardOutput());
    rsErr = QString::fromUtf8(oPython.readAllStandardError());
    // A crashed interpreter has no valid exit code, so -1 makes the check fail even if OK was
    // already printed.
    riCode = oPython.exitStatus() == QProcess::NormalExit ? oPython.exitCode() : -1;
    return true;
}
