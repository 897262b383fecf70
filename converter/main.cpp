// SPDX-License-Identifier: GPL-3.0-or-later
// quvexconvert: converts one data file into another engine format.
#include <csignal>
#include <iostream>
#include <string>

#include "qvxconv_options.h"
#include "qvxconv_question.h"
#include "qvxconv_run.h"

int main(int argc, char** argv) {
  vGuardStandardDescriptors();
  // A file that may grow no further (the shell's file size limit) fails
  // its write like a full disk, reported and cleaned up, instead of
  // killing the program halfway with the output set torn.
  std::signal(SIGXFSZ, SIG_IGN);

  const SConvCommand oCmd = oParseCommandLine(argc, argv);
  switch (oCmd.eAction) {
    case EConvAction::Help:
      PrintUsage(argc, argv);
      return 0;
    case EConvAction::Version:
      std::cout << sVersionLine() << std::flush;
      return 0;
    case EConvAction::Error:
      std::cerr << oCmd.sError << std::endl;
      if (oCmd.bUsageAfterError)
        PrintUsage(argc, argv);
      return 1;
    case EConvAction::Convert:
      break;
  }
  return nRunConversion(oCmd.oOptions);
}
