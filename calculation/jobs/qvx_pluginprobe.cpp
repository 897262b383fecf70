// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/jobs/qvx_pluginprobe.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include "automation/qvx_debuglog.h"
#include "calculation/jobs/qvx_pluginlibrary.h"

namespace {

// Icon data beyond this is not taken.
constexpr int32_t kMaxIconBytes = 16 * 1024 * 1024;
// A child's whole output: the answer with the largest icon, and room for
// what the plug-in itself may print before it.
constexpr qint64 kMaxOutputBytes = 24 * 1024 * 1024;
// Children running at once.
constexpr int kParallel = 8;

const QByteArray kHead = QByteArrayLiteral("QVX-PLUGIN-PROBE 1\n");

void vLog(const QString& sLine)
{
    QVX_DebugLog::poGetInstance()->vWriteMessage(sLine);
}

// The answer a child writes: a head line, then "key value" lines (texts
// and the icon in base 64), then "end".
QByteArray baAnswer(const QVX_PlugInProbe::Result& roResult)
{
    QByteArray ba = kHead;
    ba += "error " + QByteArray::number(roResult.dwError, 16) + '\n';
    ba += "version " + QByteArray::number(roResult.lVersion) + '\n';
    ba += "group " + roResult.sGroup.toUtf8().toBase64() + '\n';
    ba += "name " + roResult.sName.toUtf8().toBase64() + '\n';
    ba += "icon " + roResult.baIcon.toBase64() + '\n';
    ba += "end\n";
    return ba;
}

// The last complete answer in a child's output.
bool bReadAnswer(const QByteArray& baOutput, QVX_PlugInProbe::Result& roResult)
{
    const int lStart = baOutput.lastIndexOf(kHead);
    if (lStart < 0)
        return false;
    const QList<QByteArray> lLines = baOutput.mid(lStart + kHead.size()).split('\n');
    QHash<QByteArray, QByteArray> mapValues;
    bool bEnd = false;
    for (const QByteArray& baLine : lLines) {
        if (baLine == "end") {
            bEnd = true;
            break;
        }
        const int lSpace = baLine.indexOf(' ');
        if (lSpace <= 0)
            return false;
        mapValues.insert(baLine.left(lSpace), baLine.mid(lSpace + 1));
    }
    bool bError = false;
    bool bVersion = false;
    roResult.dwError = mapValues.value("error").toUInt(&bError, 16);
    roResult.lVersion = mapValues.value("version").toInt(&bVersion);
    if (!bEnd || !bError || !bVersion)
        return false;
    roResult.sGroup = QString::fromUtf8(QByteArray::fromBase64(mapValues.value("group")));
    roResult.sName = QString::fromUtf8(QByteArray::fromBase64(mapValues.value("name")));
    roResult.baIcon = QByteArray::fromBase64(mapValues.value("icon"));
    if (roResult.baIcon.size() > kMaxIconBytes)
        roResult.baIcon.clear();
    return true;
}

bool bWriteAll(int iFd, const QByteArray& ba)
{
    const char* p = ba.constData();
    qint64 n = ba.size();
    while (n > 0) {
        const ssize_t lDone = ::write(iFd, p, static_cast<size_t>(n));
        if (lDone < 0 && errno == EINTR)
            continue;
        if (lDone <= 0)
            return false;
        p += lDone;
        n -= lDone;
    }
    return true;
}

// A test run in a process group of its own, made in the forked child
// before the program starts there: whatever a plug-in forks stays in the
// group, so ending the group ends it too.
class GroupProcess : public QProcess
{
protected:
    void setupChildProcess() override { ::setpgid(0, 0); }
};

// Ends a test run's whole group: the child, if it still runs, and every
// process of the plug-in still in the group. Done at each end of a test, as
// nothing a test started may outlive it; the processes that left the group
// the child ends itself before it exits.
void vEndGroup(qint64 llPid)
{
    if (llPid > 0)
        ::kill(-static_cast<pid_t>(llPid), SIGKILL);
}

// How long a child told to stop has to end the plug-in's processes before
// its group is killed.
constexpr int kStopGraceMs = 2000;


// One child and what it has said so far.
struct Child {
    QString sPath;
    std::unique_ptr<QProcess> poProcess;
    // The child's process id, which is also its group's; 0 until it runs.
    qint64 llPid = 0;
    QByteArray baOutput;
    bool bTimedOut = false;
    bool bTooLong = false;
    bool bDone = false;
};

// Tells a test run to stop: its child ends the plug-in's worker and every
// process below it, then exits; a child that has not done so within
// kStopGraceMs is killed with its group.
void vStopChild(Child* poChild)
{
    if (poChild->llPid <= 0)
        return;
    ::kill(static_cast<pid_t>(poChild->llPid), SIGTERM);
    QTimer::singleShot(kStopGraceMs, poChild->poProcess.get(), [poChild] {
        if (!poChild->bDone)
            vEndGroup(poChild->llPid);
    });
}

}  // namespace

namespace {

// The test itself, in the worker: loads the file, answers on standard
// output and ends without running the plug-in's exit code (its
// destructors, atexit handlers), which could still crash or hang after the
// answer.
[[noreturn]] void vAnswerAndExit(const char* pszPath)
{
    QVX_PlugInProbe::Result oResult;
    QVX_PlugInLibrary oLibrary;
    const QString sPath = QFile::decodeName(pszPath);
    oResult.dwError = oLibrary.dwLoad(sPath);
    oResult.lVersion = oLibrary.lGetVersion();
    if (oResult.dwError == 0) {
        uint32_t dwGroup = 0;
        uint32_t dwName = 0;
        oResult.sGroup = oLibrary.sGetGroupName(&dwGroup);
        oResult.sName = oLibrary.sGetPlugInName(&dwName);
        PlugInProperties oProperties = {};
        const uint32_t dwProperties = oLibrary.dwGetProperties(QVX_PLUGIN_NO_INSTANCE, &oProperties);
        oResult.dwError = dwGroup ? dwGroup : dwName ? dwName : dwProperties;
        if (oResult.dwError == 0 && oProperties.pbyIcon && oProperties.lIconSize > 0
            && oProperties.lIconSize <= kMaxIconBytes)
            oResult.baIcon =
                QByteArray(reinterpret_cast<const char*>(oProperties.pbyIcon), oProperties.lIconSize);
    }
    ::_exit(bWriteAll(STDOUT_FILENO, baAnswer(oResult)) ? 0 : 1);
}

// The processes whose parent is this one, read from /proc.
std::vector<pid_t> vlChildren()
{
    std::vector<pid_t> vl;
    const pid_t lSelf = ::getpid();
    DIR* poDir = ::opendir("/proc");
    if (!poDir)
        return vl;
    while (const dirent* poEntry = ::readdir(poDir)) {
        char* pszEnd = nullptr;
        const long lPid = std::strtol(poEntry->d_name, &pszEnd, 10);
        if (lPid <= 0 || *pszEnd != '\0')
            continue;
        char szPath[64];
        std::snprintf(szPath, sizeof szPath, "/proc/%ld/stat", lPid);
        const int iFd = ::open(szPath, O_RDONLY | O_CLOEXEC);
        if (iFd < 0)
            continue;
        char szStat[512];
        const ssize_t n = ::read(iFd, szStat, sizeof szStat - 1);
        ::close(iFd);
        if (n <= 0)
            continue;
        szStat[n] = '\0';
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const char* pszAfterName = std::strrchr(szStat, ')');
        char cState = 0;
        long lParent = 0;
        if (pszAfterName && std::sscanf(pszAfterName + 1, " %c %ld", &cState, &lParent) == 2 && lParent == lSelf)
            vl.push_back(static_cast<pid_t>(lPid));
    }
    ::closedir(poDir);
    return vl;
}

// Ends every descendant of this process. As a child subreaper this process
// inherits each orphan below it, so killing its children and reaping them
// until none is left reaches every process started below it, also those
// that left its process group or session: a killed process's children
// are this process's before its own end can be reaped.
void vEndDescendants()
{
    for (;;) {
        for (pid_t lChild : vlChildren())
            ::kill(lChild, SIGKILL);
        const pid_t lDone = ::waitpid(-1, nullptr, 0);
        if (lDone < 0 && errno == ECHILD)
            return;
    }
}

void vNoteSignal(int) {}

}  // namespace

int QVX_PlugInProbe::lRunChild(const char* pszPath)
{
    // The supervisor: the plug-in runs in a worker forked from here, which
    // is watched until it ends, is told to stop (SIGTERM from the parent at
    // the time limit, or the parent's end), or outlives its limit; then
    // every process the plug-in started is ended, wherever it went.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    sigset_t oWatched;
    sigemptyset(&oWatched);
    sigaddset(&oWatched, SIGCHLD);
    sigaddset(&oWatched, SIGTERM);
    sigset_t oBefore;
    ::sigprocmask(SIG_BLOCK, &oWatched, &oBefore);
    // A handler, so that SIGCHLD is delivered to the wait below rather than
    // discarded by its default action.
    struct sigaction oAction = {};
    oAction.sa_handler = &vNoteSignal;
    ::sigaction(SIGCHLD, &oAction, nullptr);
    const pid_t lSupervisor = ::getpid();
    const pid_t lWorker = ::fork();
    if (lWorker < 0)
        return 1;
    if (lWorker == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != lSupervisor)
            ::_exit(1);
        oAction.sa_handler = SIG_DFL;
        ::sigaction(SIGCHLD, &oAction, nullptr);
        ::sigprocmask(SIG_SETMASK, &oBefore, nullptr);
        vAnswerAndExit(pszPath);
    }
    // Past the parent's limit (it stops the test at kTimeLimitMs): a bound
    // of its own in case that request never comes.
    const struct timespec oLimit = {2 * kTimeLimitMs / 1000, 0};
    struct timespec oDeadline;
    ::clock_gettime(CLOCK_MONOTONIC, &oDeadline);
    oDeadline.tv_sec += oLimit.tv_sec;
    int iStatus = 0;
    bool bEnded = false;
    while (!bEnded) {
        struct timespec oNow;
        ::clock_gettime(CLOCK_MONOTONIC, &oNow);
        struct timespec oLeft = {oDeadline.tv_sec - oNow.tv_sec, oDeadline.tv_nsec - oNow.tv_nsec};
        if (oLeft.tv_nsec < 0) {
            oLeft.tv_nsec += 1000000000L;
            --oLeft.tv_sec;
        }
        if (oLeft.tv_sec < 0)
            break;
        const int iSignal = ::sigtimedwait(&oWatched, nullptr, &oLeft);
        if (iSignal == SIGTERM || (iSignal < 0 && errno == EAGAIN))
            break;
        // Any child's end (the worker's, or an orphan's that came here).
        bEnded = ::waitpid(lWorker, &iStatus, WNOHANG) == lWorker;
    }
    if (!bEnded)
        ::kill(lWorker, SIGKILL);
    vEndDescendants();
    if (!bEnded)
        ::_exit(2);
    ::_exit(WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : 128 + WTERMSIG(iStatus));
}

QString QVX_PlugInProbe::sProgram()
{
    static const QString kName = QStringLiteral("Quvex6");
    if (QCoreApplication::instance()) {
        const QFileInfo oRunning(QCoreApplication::applicationFilePath());
        if (oRunning.fileName() == kName && oRunning.isExecutable())
            return oRunning.absoluteFilePath();
    }
    Dl_info oInfo = {};
    if (::dladdr(reinterpret_cast<void*>(&QVX_PlugInProbe::sProgram), &oInfo) == 0 || !oInfo.dli_fname)
        return QString();
    const QString sLibraryDir = QFileInfo(QFile::decodeName(oInfo.dli_fname)).absolutePath();
    for (const QString& sCandidate : {sLibraryDir + QLatin1Char('/') + kName,
                                      sLibraryDir + QStringLiteral("/../../bin/") + kName}) {
        const QFileInfo oCandidate(sCandidate);
        if (oCandidate.isFile() && oCandidate.isExecutable())
            return oCandidate.canonicalFilePath();
    }
    return QString();
}

QHash<QString, QVX_PlugInProbe::Result> QVX_PlugInProbe::mapProbe(const QStringList& lsPaths)
{
    QHash<QString, Result> mapResults;
    if (lsPaths.isEmpty())
        return mapResults;
    const QString sProgramPath = sProgram();
    if (sProgramPath.isEmpty() || !QCoreApplication::instance()) {
        vLog(QStringLiteral("PlugIn scan: no Quvex6 program found to test the plug-ins in"));
        for (const QString& sPath : lsPaths) {
            Result oResult;
            oResult.dwError = QVX_PlugInLibrary::kErrNotLoaded;
            oResult.sNote = QStringLiteral("The plug-in could not be tested: the program Quvex6 was not found.");
            mapResults.insert(sPath, oResult);
        }
        return mapResults;
    }

    std::vector<std::unique_ptr<Child>> vpoChildren;
    for (const QString& sPath : lsPaths) {
        auto poChild = std::make_unique<Child>();
        poChild->sPath = sPath;
        vpoChildren.push_back(std::move(poChild));
    }
    QEventLoop oLoop;
    size_t nNext = 0;
    int lRunning = 0;
    size_t nDone = 0;

    auto vFinish = [&](Child& roChild) {
        if (roChild.bDone)
            return;
        roChild.bDone = true;
        --lRunning;
        ++nDone;
        vEndGroup(roChild.llPid);
        if (roChild.poProcess)
            roChild.baOutput += roChild.poProcess->readAllStandardOutput();
        Result oResult;
        const QString sFile = QFileInfo(roChild.sPath).fileName();
        if (roChild.bTimedOut) {
            oResult.dwError = QVX_PlugInLibrary::kErrPlugIn;
            oResult.sNote = QStringLiteral("The plug-in did not answer within %1 s; its test was stopped.")
                                .arg(kTimeLimitMs / 1000);
            vLog(QStringLiteral("PlugIn scan: %1 did not answer in time").arg(roChild.sPath));
        } else if (roChild.poProcess && roChild.poProcess->error() == QProcess::FailedToStart) {
            oResult.dwError = QVX_PlugInLibrary::kErrNotLoaded;
            oResult.sNote = QStringLiteral("The plug-in could not be tested: %1 did not start.").arg(sProgramPath);
            vLog(QStringLiteral("PlugIn scan: %1 did not start to test %2").arg(sProgramPath, roChild.sPath));
        } else if (roChild.bTooLong || !bReadAnswer(roChild.baOutput, oResult)) {
            oResult = Result();
            oResult.dwError = QVX_PlugInLibrary::kErrPlugIn;
            oResult.sNote = QStringLiteral("The plug-in ended its test without an answer (it crashed).");
            vLog(QStringLiteral("PlugIn scan: %1 ended its test without an answer (exit %2, status %3)")
                     .arg(roChild.sPath)
                     .arg(roChild.poProcess ? roChild.poProcess->exitCode() : -1)
                     .arg(roChild.poProcess ? static_cast<int>(roChild.poProcess->exitStatus()) : -1));
        } else if (oResult.dwError != 0) {
            vLog(QStringLiteral("PlugIn scan: %1 refused, code 0x%2").arg(sFile).arg(oResult.dwError, 0, 16));
        }
        mapResults.insert(roChild.sPath, oResult);
    };

    std::function<void()> vStartMore;
    vStartMore = [&]() {
        while (lRunning < kParallel && nNext < vpoChildren.size()) {
            Child& roChild = *vpoChildren[nNext++];
            ++lRunning;
            roChild.poProcess = std::make_unique<GroupProcess>();
            QProcess* poProcess = roChild.poProcess.get();
            poProcess->setProgram(sProgramPath);
            poProcess->setArguments({QString::fromLatin1(kOption), roChild.sPath});
            poProcess->setStandardInputFile(QProcess::nullDevice());
            poProcess->setStandardErrorFile(QProcess::nullDevice());
            Child* poChild = &roChild;
            QObject::connect(poProcess, &QProcess::readyReadStandardOutput, poProcess, [poChild, poProcess] {
                poChild->baOutput += poProcess->readAllStandardOutput();
                if (poChild->baOutput.size() > kMaxOutputBytes && !poChild->bTooLong) {
                    poChild->bTooLong = true;
                    vStopChild(poChild);
                }
            });
            QObject::connect(poProcess, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), poProcess,
                             [&, poChild] {
                                 vFinish(*poChild);
                                 vStartMore();
                                 if (nDone == vpoChildren.size())
                                     oLoop.quit();
                             });
            QObject::connect(poProcess, &QProcess::errorOccurred, poProcess, [&, poChild](QProcess::ProcessError e) {
                if (e != QProcess::FailedToStart)
                    return;
                vFinish(*poChild);
                vStartMore();
                if (nDone == vpoChildren.size())
                    oLoop.quit();
            });
            QTimer::singleShot(kTimeLimitMs, poProcess, [poChild, poProcess] {
                if (poChild->bDone)
                    return;
                poChild->bTimedOut = true;
                vStopChild(poChild);
            });
            poProcess->start(QIODevice::ReadOnly);
            // The group is made on both sides of the fork, so that it exists
            // whichever side comes first (the parent's call fails harmlessly
            // once the child runs the program).
            poChild->llPid = poProcess->processId();
            if (poChild->llPid > 0)
                ::setpgid(static_cast<pid_t>(poChild->llPid), static_cast<pid_t>(poChild->llPid));
        }
    };
    vStartMore();
    // The wait has an end: every child is killed at its time limit. The
    // processes are deleted only after it, when none of their signals is
    // being delivered any more.
    if (nDone < vpoChildren.size())
        oLoop.exec(QEventLoop::ExcludeUserInputEvents);
    return mapResults;
}
