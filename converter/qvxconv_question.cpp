// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxconv_question.h"

#include <cerrno>
#include <ostream>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

bool bIsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

bool bAskOverwrite(int nFd, std::ostream& oOut) {
  oOut << "Output file exists. Overwrite? <y|n> " << std::flush;

  // Byte by byte on the descriptor itself: a stream buffer would swallow
  // input that is not ours, and a closed descriptor simply reads as no.
  char c = 0;
  for (;;) {
    const ssize_t n = ::read(nFd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) return false;
    if (!bIsBlank(c)) break;
  }
  // A terminal hands over whole lines; whatever followed the answer ("yes",
  // "no thanks") would otherwise be read by the shell as a command.
  if (::isatty(nFd)) ::tcflush(nFd, TCIFLUSH);
  return c == 'y';
}

void vGuardStandardDescriptors() {
  for (int nFd = 0; nFd <= 2; ++nFd) {
    if (::fcntl(nFd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() returns the lowest free descriptor, which is nFd here.
    const int nNew = ::open("/dev/null", nFd == 0 ? O_RDONLY : O_WRONLY);
    if (nNew >= 0 && nNew != nFd) ::close(nNew);
  }
}
