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

std::string sHoldFolder()
{
    // The user's run-time folder, the place for such locks; without one a
    // folder of the user's id in /tmp.
    const char* pszRuntime = std::getenv("XDG_RUNTIME_DIR");
    if (pszRuntime && pszRuntime[0] == '/' && bOwnFolder(pszRuntime)) {
        const std::string s = std::string(pszRuntime) + "/krvm_sim";
        if (bOwnFolder(s))
            return s;
    }
    const std::string s = "/tmp/krvm_sim-" + std::to_string(::geteuid());
    return bOwnFolder(s) ? s : std::string();
}

HoldResult eTakeHold(const std::string& sFolder, const std::string& sName, int& riFd)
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
        ::close(fd);
        return iError == EWOULDBLOCK ? HoldResult::HeldElsewhere : HoldResult::NoHold;
    }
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
