// SPDX-License-Identifier: GPL-3.0-or-later
// The overwrite question answered through a pipe, a closed descriptor and a
// terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "qvxconv_question.h"

namespace {

const char kQuestion[] = "Output file exists. Overwrite? <y|n> ";

// Answers the question with sInput through a pipe that is closed after it.
bool bAnswerThroughPipe(const std::string& sInput, std::string& sShown) {
  int anPipe[2];
  EXPECT_EQ(pipe(anPipe), 0);
  EXPECT_EQ(write(anPipe[1], sInput.data(), sInput.size()), static_cast<ssize_t>(sInput.size()));
  close(anPipe[1]);
  std::ostringstream oOut;
  const bool bYes = bAskOverwrite(anPipe[0], oOut);
  close(anPipe[0]);
  sShown = oOut.str();
  return bYes;
}

TEST(ConvOverwriteQuestion, PipedAnswers) {
  const struct {
    const char* pszInput;
    bool bYes;
  } aoRows[] = {
      {"n", false}, {"y", true},        {"   \n y", true}, {"Y", false},
      {"", false},  {" \t\n", false},   {"yes\n", true},   {"x y", false},
  };
  for (const auto& o : aoRows) {
    SCOPED_TRACE(std::string("input \"") + o.pszInput + "\"");
    std::string sShown;
    EXPECT_EQ(bAnswerThroughPipe(o.pszInput, sShown), o.bYes);
    EXPECT_EQ(sShown, kQuestion);
  }
}

TEST(ConvOverwriteQuestion, ClosedDescriptorAnswersNo) {
  int anPipe[2];
  ASSERT_EQ(pipe(anPipe), 0);
  close(anPipe[0]);
  close(anPipe[1]);
  std::ostringstream oOut;
  EXPECT_FALSE(bAskOverwrite(anPipe[0], oOut));
  EXPECT_EQ(oOut.str(), kQuestion);
}

TEST(ConvOverwriteQuestion, TerminalLineRestDoesNotReachTheShell) {
  const int nMaster = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(nMaster, 0);
  ASSERT_EQ(grantpt(nMaster), 0);
  ASSERT_EQ(unlockpt(nMaster), 0);
  const int nSlave = open(ptsname(nMaster), O_RDWR | O_NOCTTY);
  ASSERT_GE(nSlave, 0);
  termios oMode{};
  ASSERT_EQ(tcgetattr(nSlave, &oMode), 0);
  oMode.c_lflag |= ICANON;
  oMode.c_lflag &= ~ECHO;
  ASSERT_EQ(tcsetattr(nSlave, TCSANOW, &oMode), 0);

  const std::string sTyped = "yes please\n";
  ASSERT_EQ(write(nMaster, sTyped.data(), sTyped.size()), static_cast<ssize_t>(sTyped.size()));
  std::ostringstream oOut;
  EXPECT_TRUE(bAskOverwrite(nSlave, oOut));

  pollfd oPoll{nSlave, POLLIN, 0};
  EXPECT_EQ(poll(&oPoll, 1, 0), 0) << "rest of the typed line is still pending";
  close(nSlave);
  close(nMaster);
}

TEST(ConvOverwriteQuestion, ClosedStandardInputIsReopenedEmpty) {
  // In a child, so the test program's own descriptors stay as they are.
  const pid_t nPid = fork();
  ASSERT_GE(nPid, 0);
  if (nPid == 0) {
    close(0);
    vGuardStandardDescriptors();
    // A file opened now must not land on descriptor 0.
    const int nFile = open("/proc/self/exe", O_RDONLY);
    std::ostringstream oOut;
    const bool bYes = bAskOverwrite(0, oOut);
    _exit(nFile > 0 && fcntl(0, F_GETFD) != -1 && !bYes ? 0 : 1);
  }
  int nStatus = 0;
  ASSERT_EQ(waitpid(nPid, &nStatus, 0), nPid);
  EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
}

}  // namespace
