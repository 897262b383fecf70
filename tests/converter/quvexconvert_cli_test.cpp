// SPDX-License-Identifier: GPL-3.0-or-later
// The quvexconvert program as a user meets it: arguments in, standard
// output, standard error and exit code out. Runs the built program as a
// child process, without a shell.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct SRunResult {
  std::string sOut;
  std::string sErr;
  int nExit = -1;
};

// Runs the converter with argv[0] "quvexconvert" and standard input from
// /dev/null. Gives up (and kills the child) after 60 s.
SRunResult oRunConverter(const std::vector<std::string>& vsArgs) {
  SRunResult oResult;
  const std::string sProgram = std::string(QVX_BIN_DIR) + "/quvexconvert";
  std::vector<char*> vpsz;
  std::string sName = "quvexconvert";
  vpsz.push_back(sName.data());
  std::vector<std::string> vsCopy(vsArgs);
  for (std::string& s : vsCopy) vpsz.push_back(s.data());
  vpsz.push_back(nullptr);

  int anOut[2], anErr[2];
  if (pipe2(anOut, O_CLOEXEC) != 0 || pipe2(anErr, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
    return oResult;
  }
  posix_spawn_file_actions_t oActions;
  posix_spawn_file_actions_init(&oActions);
  posix_spawn_file_actions_addopen(&oActions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&oActions, anOut[1], 1);
  posix_spawn_file_actions_adddup2(&oActions, anErr[1], 2);
  pid_t nPid = -1;
  const int nSpawn = posix_spawn(&nPid, sProgram.c_str(), &oActions, nullptr, vpsz.data(), environ);
  posix_spawn_file_actions_destroy(&oActions);
  close(anOut[1]);
  close(anErr[1]);
  if (nSpawn != 0) {
    close(anOut[0]);
    close(anErr[0]);
    ADD_FAILURE() << "cannot start " << sProgram << ": " << nSpawn;
    return oResult;
  }

  const auto oDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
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
    ADD_FAILURE() << "quvexconvert did not finish; killed";
    kill(nPid, SIGKILL);
  }
  int nStatus = 0;
  while (waitpid(nPid, &nStatus, 0) < 0 && errno == EINTR) {
  }
  oResult.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
  return oResult;
}

// The help text as a user reads it, written out independently of the
// program's own copy.
const char kUsage[] =
    "Quvex 6 file converter 6.5.15 build 24441\n"
    "\n"
    "Usage: quvexconvert -i <input file> -f <format for output file> -o <output file> [-w]\n"
    "\n"
    "Parameters:\n"
    "    -i <input file>                   File to convert\n"
    "    -o <output file>                  Result of conversion\n"
    "    -f <filetype[,parameter=value]>   File type of output file.\n"
    "        filetype may be one of\n"
    "        qvx, qzb, bin, wave, matlab, ascii, vcd\n"
    "        parameters depends on filetype\n"
    "        qvx:\n"
    "            sorting={auto|linear|alternating}, default is auto\n"
    "        bin:\n"
    "            sorting={auto|linear|alternating}, default is auto\n"
    "        ascii:\n"
    "            values={y|xy|iy|ixy}, default is xy\n"
    "            col={fixed|space|tab|comma|semicolon|colon}, default is space\n"
    "            format={dot|comma|signed|hex|scient|bin|oct}, default is dot\n"
    "            header={y|n}, default is n\n"
    "            precision=<number>, default is 3\n"
    "        vcd:\n"
    "            analog={wire|int}, default is wire\n"
    "            digital={wire|bit}, default is bit\n"
    "        matlab:\n"
    "            yformat={raw|voltage}, default is raw\n"
    "            yunit={mv|v}, default is mv. Only necessary if yformat is voltage\n"
    "            timescale={y|n}, default is n\n"
    "            timeunit={ns|us|ms|s}, default is us. Only necessary if timescale is y\n"
    "            timestamps={none|samples|time}, default is none.\n"
    "        file types not mentioned do not require parameters\n"
    "    -w                                Force overwrite of existing output file\n"
    "    -q                                No progress bar\n"
    "    -v                                Print version info\n"
    "    -h                                Print this help\n"
    "\n"
    "Examples:\n"
    "quvexconvert -i file.qvxdat -f wave -o converted.wav\n"
    "converts a qvxdat to WAVE\n"
    "\n"
    "quvexconvert -i file.bin -f ascii,values=ixy,col=space,format=hex,wordwrap=unix,header=n"
    " -o converted.txt\n"
    "converts a pure binary file to ASCII with index, x and y columns in hex,\n"
    "separated by spaces and using \\n as newline, no header\n";

const char kVersion[] = "Quvex 6 file converter 6.5.15 build 24441\n";

struct SCliRow {
  std::vector<std::string> vsArgs;
  std::string sOut;
  std::string sErr;
  int nExit;
  bool bErrIsPrefix;  // the rest of the line is the engine's text
};

TEST(QuvexConvertCli, OptionRows) {
  const std::string sLong1023(1023, 'a');
  const std::string sLong1024(1024, 'a');
  const std::vector<SCliRow> voRows = {
      {{}, "", "No input file given. Use -h for help.\n", 1, false},
      {{"-v"}, kVersion, "", 0, false},
      {{"/v", "-x"}, kVersion, "", 0, false},
      {{"-h"}, kUsage, "", 0, false},
      {{"/?"}, kUsage, "", 0, false},
      {{"-h", "-x"}, kUsage, "", 0, false},
      {{"-x"}, kUsage, "Unknown parameter -x\n", 1, false},
      {{"-H"}, kUsage, "Unknown parameter -H\n", 1, false},
      {{"-iq"}, kUsage, "Unknown parameter -iq\n", 1, false},
      {{"-i", "a.bin", "-o", "b.txt", "-f", "ascii", "extra"}, kUsage, "Unknown parameter extra\n", 1, false},
      {{"-i"}, "", "-i requires an argument\n", 1, false},
      {{"-i", "a.bin", "/o"}, "", "/o requires an argument\n", 1, false},
      {{"-i", "a.bin", "-o", "b", "/f"}, "", "/f requires an argument\n", 1, false},
      {{"-i", "a.bin"}, "", "No output file given. Use -h for help.\n", 1, false},
      {{"-i", "a.bin", "-o", "b.txt"}, "", "No format for output file given. Use -h for help.\n", 1, false},
      {{"-o", "b.txt", "-f", "ascii"}, "", "No input file given. Use -h for help.\n", 1, false},
      {{"-i", "a.bin", "-o", "", "-f", "ascii"}, "", "No output file given. Use -h for help.\n", 1, false},
      {{"-i", sLong1023}, "", "No output file given. Use -h for help.\n", 1, false},
      {{"-i", sLong1024}, "", "Argument of -i is too long (at most 1023 characters)\n", 1, false},
      {{"-i", "a.bin", "-o", "b", "-f", "\xff"}, "", "Argument of -f is not a valid text in the current locale\n", 1, false},
      // "-i" takes "-o" as its path; a path without "." is its own extension.
      {{"-i", "-o", "-o", "b.txt", "-f", "ascii"}, "", "Unknown input file type\n", 1, false},
      {{"-i", "a.dat", "-o", "b.txt", "-f", "ascii"}, "", "Unknown input file type\n", 1, false},
      {{"-i", "a.bin", "-i", "a.dat", "-o", "b.txt", "-f", "ascii"}, "", "Unknown input file type\n", 1, false},
      // A known extension of a file that does not exist gets as far as the open.
      {{"-i", "missing.BIN", "-o", "b.txt", "-f", "ascii"}, "", "Opening input file failed: ", 1, true},
      {{"-i", "a.dat", "-i", "missing.wav", "-o", "b.txt", "-f", "ascii"}, "", "Opening input file failed: ", 1, true},
      {{"/w", "/q", "/i", "missing.qvxdat", "/o", "b.wav", "/f", "wave"}, "", "Opening input file failed: ", 1, true},
  };
  for (const SCliRow& o : voRows) {
    std::string sTrace = "quvexconvert";
    for (const std::string& s : o.vsArgs) sTrace += " " + (s.size() > 40 ? s.substr(0, 40) + "..." : s);
    SCOPED_TRACE(sTrace);
    const SRunResult oRun = oRunConverter(o.vsArgs);
    EXPECT_EQ(oRun.nExit, o.nExit);
    EXPECT_EQ(oRun.sOut, o.sOut);
    if (o.bErrIsPrefix) {
      EXPECT_EQ(oRun.sErr.compare(0, o.sErr.size(), o.sErr), 0) << oRun.sErr;
      EXPECT_GT(oRun.sErr.size(), o.sErr.size() + 1) << "the engine's text is missing";
      EXPECT_EQ(oRun.sErr.find('\n'), oRun.sErr.size() - 1) << "one line expected: " << oRun.sErr;
    } else {
      EXPECT_EQ(oRun.sErr, o.sErr);
    }
  }
}

TEST(QuvexConvertCli, UsageHas43Lines) {
  const SRunResult oRun = oRunConverter({"-h"});
  size_t nLines = 0;
  for (char c : oRun.sOut) nLines += c == '\n';
  EXPECT_EQ(nLines, 43u);
}

}  // namespace
