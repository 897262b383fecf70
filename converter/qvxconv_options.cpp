// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxconv_options.h"

#include <cstring>
#include <iostream>

#include "qvxconv_text.h"

namespace {

// The trailing space separates the title from the version, since the help and version texts join
// the two constants directly.
const char kProgramTitle[] = "Quvex 6 file converter ";
const char kProgramVersion[] = "6.5.15 build 24441";

// Compares whole strings, so "-input" or "-I" matches no option and ends as an unknown parameter.
// Both spellings are passed in because the slash form is not always the same letter: "-h" pairs
// with "/?".
bool bIs(const char* pszArg, const char* pszDash, const char* pszSlash) {
  return std::strcmp(pszArg, pszDash) == 0 || std::strcmp(pszArg, pszSlash) == 0;
}

// Builds the result for the failed scans from a fresh command, so options already read are dropped
// and oOptions holds its defaults. A caller must look at eAction before using them.
SConvCommand oError(std::string sText, bool bUsage = false) {
  SConvCommand oCmd;
  oCmd.eAction = EConvAction::Error;
  oCmd.sError = std::move(sText);
  oCmd.bUsageAfterError = bUsage;
  return oCmd;
}

}  // namespace

SConvCommand oParseCommandLine(int argc, const char* const* argv) {
  SConvCommand oCmd;
  SConvOptions& oOpt = oCmd.oOptions;
  for (int i = 1; i < argc; ++i) {
    const char* pszArg = argv[i];
    // Stays null for options without a value. When "-i", "-o" or "-f" sets it, the shared code
    // below reads and converts the next argument into that field.
    std::wstring* psTarget = nullptr;
    if (bIs(pszArg, "-i", "/i"))
      psTarget = &oOpt.sInputPath;
    else if (bIs(pszArg, "-o", "/o"))
      psTarget = &oOpt.sOutputPath;
    else if (bIs(pszArg, "-f", "/f"))
      psTarget = &oOpt.sFormat;

    if (psTarget) {
      // With argc 2 and "-i" at index 1, i + 1 is 2, so there is no value to read and the scan
      // stops before going past the arguments.
      if (i + 1 >= argc) return oError(std::string(pszArg) + " requires an argument");
      // Steps over the value so that the loop does not scan it as an option: "-o -w" makes "-w"
      // the output path and leaves bOverwrite false.
      ++i;
      // Longer or undecodable arguments would not fit the engine's path
      // buffers; refuse them instead of cutting a path short.
      switch (eToWide(argv[i], *psTarget)) {
        case EConvTextResult::Ok:
          break;
        case EConvTextResult::TooLong:
          return oError(std::string("Argument of ") + pszArg + " is too long (at most " +
                        std::to_string(kConvMaxArgChars) + " characters)");
        case EConvTextResult::Invalid:
          return oError(std::string("Argument of ") + pszArg +
                        " is not a valid text in the current locale");
      }
    } else if (bIs(pszArg, "-w", "/w")) {
      oOpt.bOverwrite = true;
    } else if (bIs(pszArg, "-q", "/q")) {
      oOpt.bProgress = false;
    } else if (bIs(pszArg, "-v", "/v")) {
      // Returns before the checks for required values, so "-v" works without any files. An error
      // further left still wins: "-x -v" reports the unknown "-x".
      oCmd.eAction = EConvAction::Version;
      return oCmd;
    } else if (bIs(pszArg, "-h", "/?")) {
      oCmd.eAction = EConvAction::Help;
      return oCmd;
    } else {
      // This is the one error that also asks for the usage text; the others name the problem in
      // their single line.
      return oError(std::string("Unknown parameter ") + pszArg, true);
    }
  }

  // Catches an empty value as well as a missing option: for -i "" eToWide returns Ok with an empty
  // string, which is reported here as no input file.
  if (oOpt.sInputPath.empty()) return oError("No input file given. Use -h for help.");
  if (oOpt.sOutputPath.empty()) return oError("No output file given. Use -h for help.");
  if (oOpt.sFormat.empty()) return oError("No format for output file given. Use -h for help.");
  oOpt.sFormat = sToLower(oOpt.sFormat);
  // Set last, because eAction starts as Error and Convert promises the caller that both paths and
  // the format are filled.
  oCmd.eAction = EConvAction::Convert;
  return oCmd;
}

std::string sVersionLine() {
  return std::string(kProgramTitle) + kProgramVersion + "\n";
}

std::string sUsageText(const std::string& sProgramName) {
  // Short name for the program name, which goes into the usage line and both examples.
  const std::string& p = sProgramName;
  std::string s;
  s += std::string(kProgramTitle) + kProgramVersion + "\n";
  s += "\n";
  s += "Usage: " + p + " -i <input file> -f <format for output file> -o <output file> [-w]\n";
  s += "\n";
  s += "Parameters:\n";
  s += "    -i <input file>                   File to convert\n";
  s += "    -o <output file>                  Result of conversion\n";
  s += "    -f <filetype[,parameter=value]>   File type of output file.\n";
  s += "        filetype may be one of\n";
  s += "        qvx, qzb, bin, wave, matlab, ascii, vcd\n";
  s += "        parameters depends on filetype\n";
  s += "        qvx:\n";
  s += "            sorting={auto|linear|alternating}, default is auto\n";
  s += "        bin:\n";
  s += "            sorting={auto|linear|alternating}, default is auto\n";
  s += "        ascii:\n";
  s += "            values={y|xy|iy|ixy}, default is xy\n";
  s += "            col={fixed|space|tab|comma|semicolon|colon}, default is space\n";
  s += "            format={dot|comma|signed|hex|scient|bin|oct}, default is dot\n";
  s += "            header={y|n}, default is n\n";
  s += "            precision=<number>, default is 3\n";
  s += "        vcd:\n";
  s += "            analog={wire|int}, default is wire\n";
  s += "            digital={wire|bit}, default is bit\n";
  s += "        matlab:\n";
  s += "            yformat={raw|voltage}, default is raw\n";
  s += "            yunit={mv|v}, default is mv. Only necessary if yformat is voltage\n";
  s += "            timescale={y|n}, default is n\n";
  s += "            timeunit={ns|us|ms|s}, default is us. Only necessary if timescale is y\n";
  s += "            timestamps={none|samples|time}, default is none.\n";
  s += "        file types not mentioned do not require parameters\n";
  s += "    -w                                Force overwrite of existing output file\n";
  s += "    -q                                No progress bar\n";
  s += "    -v                                Print version info\n";
  s += "    -h                                Print this help\n";
  s += "\n";
  s += "Examples:\n";
  s += p + " -i file.qvxdat -f wave -o converted.wav\n";
  s += "converts a qvxdat to WAVE\n";
  s += "\n";
  // Every value of the example is one the parameters take (wordwrap too,
  // though the list above does not name it).
  s += p + " -i file.bin -f ascii,values=ixy,col=space,format=hex,wordwrap=unix,header=n"
           " -o converted.txt\n";
  s += "converts a pure binary file to ASCII with index, x and y columns in hex,\n";
  // The doubled backslash prints a backslash and an n for the reader instead of breaking the line.
  s += "separated by spaces and using \\n as newline, no header\n";
  return s;
}

// argc is tested first because argv[0] is null when argc is 0, and a std::string must not be built
// from a null pointer.
void PrintUsage(int argc, char** argv) {
  std::cout << sUsageText(argc > 0 ? argv[0] : "quvexconvert") << std::flush;
}
