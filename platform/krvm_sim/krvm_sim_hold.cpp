// SPDX-License-Identifier: GPL-3.0-or-later
// The hold a process has on a demo card: a real card is refused by its
// driver to every other process while one holds it open, so a demo card is
// too. The hold is a lock (flock) on a file of the card's serial number in
// a folder of the user's own; the kernel gives it back when the holder
// closes the card or ends in any way, so a card of a process that is gone
// is free again.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "krvm_sim_internal.h"

namespace krvmsim {

namespace {

// A folder only this user may change: our own, a real folder (no link),
// writable by nobody else. Anything else holds no locks, so that another
// user cannot lock our cards or make us write through his links.
bool bOwnFolder(const std::string& s)
{
    struct stat st{};
    if (::lstat(s.c_str(), &st) != 0 && errno == ENOENT) {
        if (::mkdir(s.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (::lstat(s.c_str(), &st) != 0)
            return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

}  // namespace

namespace {

// Said once per process: where the holds cannot be kept as asked.
void vSay(const std::string& sText)
{
    std::fprintf(stderr, "krvm_sim: %s\n", sText.c_str());
}

// Why the folder s cannot hold our locks; empty when it can.
std::string sRefusal(const std::string& s)
{
    struct stat st{};
    if (::lstat(s.c_str(), &st) != 0)
        return std::string("it cannot be read (") + std::strerror(errno) + ")";
    if (!S_ISDIR(st.st_mode))
        return "it is not a folder";
    if (st.st_uid != ::geteuid())
        return "it belongs to another user";
    if ((st.st_mode & 022) != 0)
        return "others may write to it";
    return std::string();
}

// What a hold file tells of its holder: "<program>, process <pid>".
std::string sHolderText()
{
    std::string sName = "unknown program";
    if (FILE* poComm = std::fopen("/proc/self/comm", "r")) {
        char sz[64] = {};
        if (std::fgets(sz, sizeof sz, poComm)) {
            sName = sz;
            while (!sName.empty() && (sName.back() == '\n' || sName.back() == '\r'))
                sName.pop_back();
        }
        std::fclose(poComm);
    }
    return sName + ", process " + std::to_string(::getpid());
}

}  // namespace

std::string sHoldFolder()
{
    // The user's run-time folder, the place for such locks, also when it is
    // named through a link: the folder the link leads to is checked and used
    // by its own path, so a later change of the link moves nothing. Without
    // one, a folder of the user's id in /tmp that only the user may change.
    const char* pszRuntime = std::getenv("XDG_RUNTIME_DIR");
    if (pszRuntime && pszRuntime[0] == '/') {
        std::string sWhy;
        char* pszReal = ::realpath(pszRuntime, nullptr);
        if (!pszReal) {
            sWhy = std::string("it cannot be read (") + std::strerror(errno) + ")";
        } else {
            const std::string sReal = pszReal;
            std::free(pszReal);
            sWhy = sRefusal(sReal);
            if (sWhy.empty()) {
                const std::string s = sReal + "/krvm_sim";
                if (bOwnFolder(s))
                    return s;
                sWhy = "its folder krvm_sim " + (sRefusal(s).empty() ? std::string("cannot be made") : sRefusal(s));
            }
        }
        static bool s_bSaid = false;
        if (!s_bSaid) {
            s_bSaid = true;
            vSay(std::string("the run-time folder ") + pszRuntime + " is refused for the card holds: " + sWhy);
        }
    }
    const std::string s = "/tmp/krvm_sim-" + std::to_string(::geteuid());
    if (bOwnFolder(s))
        return s;
    static bool s_bSaidNone = false;
    if (!s_bSaidNone) {
        s_bSaidNone = true;
        vSay("the folder " + s + " is refused for the card holds: " + sRefusal(s) +
             "; the demo cards are not held against other programs");
    }
    return std::string();
}

HoldResult eTakeHold(const std::string& sFolder, const std::string& sName, int& riFd, std::string* psHolder)
{
    riFd = -1;
    if (sFolder.empty())
        return HoldResult::NoHold;
    const std::string sPath = sFolder + "/" + sName;
    const int fd = ::open(sPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return HoldResult::NoHold;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int iError = errno;
        if (iError == EWOULDBLOCK && psHolder) {
            // The holder's line, as far as it is text.
            char sz[128] = {};
            const ssize_t n = ::pread(fd, sz, sizeof sz - 1, 0);
            psHolder->clear();
            for (ssize_t i = 0; i < n && sz[i] != '\n'; ++i)
                if (sz[i] >= 0x20 && sz[i] < 0x7f)
                    psHolder->push_back(sz[i]);
        }
        ::close(fd);
        return iError == EWOULDBLOCK ? HoldResult::HeldElsewhere : HoldResult::NoHold;
    }
    // Who holds it, for the program that is refused the card.
    const std::string sHolder = sHolderText() + "\n";
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, sHolder.data(), sHolder.size(), 0);
    riFd = fd;
    return HoldResult::Taken;
}

void vReleaseHold(int iFd)
{
    // Closing the only descriptor of the lock gives it back.
    if (iFd >= 0)
        ::close(iFd);
}

}  // namespace krvmsim
