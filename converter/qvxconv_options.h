// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of quvexconvert: scanning the arguments into the options
// of one run, and the help and version texts. Pure functions of their
// arguments; called on the main thread before the engine starts.
#pragma once

#include <string>

// What one run was asked to do. Paths keep their case; the format text is
// lower-cased ("ASCII,Format=HEX" and "ascii,format=hex" are the same).
struct SConvOptions {
  std::wstring sInputPath;
  std::wstring sOutputPath;
  std::wstring sFormat;     // filetype[,parameter=value...], lower case
  bool bOverwrite = false;  // "-w": replace an existing output without asking
  bool bProgress = true;    // cleared by "-q"
};

enum class EConvAction {
  Convert,  // oOptions holds a complete request
  Help,     // print the usage text, exit 0
  Version,  // print the version line, exit 0
  Error,    // print sError on standard error, exit 1
};

struct SConvCommand {
  EConvAction eAction = EConvAction::Error;
  SConvOptions oOptions;
  std::string sError;            // one line, without line end
  bool bUsageAfterError = false; // an unknown option also prints the usage
};

// Scans argv[1..argc-1]. Options are whole, case-sensitive arguments; each
// has a "/" form ("/?" for help). "-i", "-o" and "-f" always take the next
// argument, whatever it looks like; a later occurrence replaces an earlier
// value. "-v" and "-h" end the scan at once. After the scan the input path,
// the output path and the format must be set, checked in that order.
SConvCommand oParseCommandLine(int argc, const char* const* argv);

// "Quvex 6 file converter 6.5.15 build 24441" and a line end.
std::string sVersionLine();

// The usage text, 43 lines each with its line end; sProgramName is the
// first command-line argument as typed.
std::string sUsageText(const std::string& sProgramName);

// Writes the usage text to standard output (and flushes it); argv[0] as
// typed, or "quvexconvert" when the program was started without one.
void PrintUsage(int argc, char** argv);
