// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built quvexconvert as a child process, without a shell: given
// arguments and standard input in, standard output, standard error and
// exit code out. Shared by the converter's end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include "qvx_testpaths.h"

extern char** environ;

namespace convtest {

struct SRunResult {
  std::string sOut;
  std::string sErr;
  int nExit = -1;    // -1 when the child did not exit normally
  int nSignal = 0;   // the signal that ended it, else 0
};

struct SRunSpec {
  std::string sProgram;             // path; empty: the built quvexconvert
  std::vector<std::string> vsArgs;  // after argv[0] (the program's file name)
  bool bStdinText = false;          // false: standard input is /dev/null
  std::string sStdin;               // piped, then the pipe is closed
  rlim_t qwFileSizeLimit = 0;       // RLIMIT_FSIZE of the child; 0: none
  bool bSizeSignalIgnored = true;   // with the limit: SIGXFSZ ignored, else as a shell leaves it
};

// Starts the program (argv[0] "quvexconvert" for the converter), collects its output and waits for it. Gives up (and
// kills the child) after 120 s.
inline SRunResult oRunChild(const SRunSpec& oSpec) {
  SRunResult oResult;
  const std::string sProgram =
      oSpec.sProgram.empty() ? std::string(QVX_BIN_DIR) + "/quvexconvert" : oSpec.sProgram;
  std::string sName = sProgram.substr(sProgram.rfind('/') + 1);
  std::vector<std::string> vsCopy(oSpec.vsArgs);
  std::vector<char*> vpsz;
  vpsz.push_back(sName.data());
  for (std::string& s : vsCopy) vpsz.push_back(s.data());
  vpsz.push_back(nullptr);

  int anOut[2], anErr[2], anIn[2] = {-1, -1};
  if (pipe2(anOut, O_CLOEXEC) != 0 || pipe2(anErr, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return oResult;
  }
  if (oSpec.bStdinText) {
    // The answer goes into the pipe before the child starts; it is far
    // smaller than a pipe's buffer.
    if (pipe2(anIn, O_CLOEXEC) != 0 ||
        write(anIn[1], oSpec.sStdin.data(), oSpec.sStdin.size()) !=
            static_cast<ssize_t>(oSpec.sStdin.size())) {
      ADD_FAILURE() << "stdin pipe failed";
      return oResult;
    }
    close(anIn[1]);
  }

  const pid_t nPid = fork();
  if (nPid == 0) {
    // Child: only async-signal-safe calls until exec.
    const int nIn = oSpec.bStdinText ? anIn[0] : open("/dev/null", O_RDONLY);
    if (nIn < 0 || dup2(nIn, 0) < 0 || dup2(anOut[1], 1) < 0 || dup2(anErr[1], 2) < 0) _exit(126);
    if (oSpec.qwFileSizeLimit) {
      // Past the limit a write fails with EFBIG instead of ending the
      // program (an ignored signal stays ignored across exec).
      struct sigaction oIgnore = {};
      oIgnore.sa_handler = oSpec.bSizeSignalIgnored ? SIG_IGN : SIG_DFL;
      sigaction(SIGXFSZ, &oIgnore, nullptr);
      const rlimit oLimit = {oSpec.qwFileSizeLimit, oSpec.qwFileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &oLimit) != 0) _exit(126);
    }
    execve(sProgram.c_str(), vpsz.data(), environ);
    _exit(127);
  }
  close(anOut[1]);
  close(anErr[1]);
  if (anIn[0] >= 0) close(anIn[0]);
  if (nPid < 0) {
    close(anOut[0]);
    close(anErr[0]);
    ADD_FAILURE() << "cannot start " << sProgram;
    return oResult;
  }

  const auto oDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  pollfd aoPoll[2] = {{anOut[0], POLLIN, 0}, {anErr[0], POLLIN, 0}};
  std::string* apsSink[2] = {&oResult.sOut, &oResult.sErr};
  int nOpen = 2;
  while (nOpen > 0 && std::chrono::steady_clock::now() < oDeadline) {
    if (poll(aoPoll, 2, 500) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (aoPoll[i].fd < 0 || !(aoPoll[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char acBuf[4096];
      const ssize_t n = read(aoPoll[i].fd, acBuf, sizeof acBuf);
      if (n > 0) {
        apsSink[i]->append(acBuf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(aoPoll[i].fd);
        aoPoll[i].fd = -1;
        --nOpen;
      }
    }
  }
  for (const pollfd& o : aoPoll)
    if (o.fd >= 0) close(o.fd);
  if (nOpen > 0) {
    ADD_FAILURE() << sName << " did not finish; killed";
    kill(nPid, SIGKILL);
  }
  int nStatus = 0;
  while (waitpid(nPid, &nStatus, 0) < 0 && errno == EINTR) {
  }
  oResult.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
  oResult.nSignal = WIFSIGNALED(nStatus) ? WTERMSIG(nStatus) : 0;
  return oResult;
}

inline SRunResult oRunConverter(const std::vector<std::string>& vsArgs) {
  SRunSpec oSpec;
  oSpec.vsArgs = vsArgs;
  return oRunChild(oSpec);
}

}  // namespace convtest
