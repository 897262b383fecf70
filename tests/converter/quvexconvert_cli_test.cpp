// SPDX-License-Identifier: GPL-3.0-or-later
// The quvexconvert program as a user meets it: arguments in, standard
// output, standard error and exit code out. Runs the built program as a
// child process, without a shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "conv_child.h"
#include "qvx_testpaths.h"

namespace {

using convtest::oRunChild;
using convtest::oRunConverter;
using convtest::SRunResult;
using convtest::SRunSpec;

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
      // Help has "/?" as its only other form.
      {{"/h"}, kUsage, "Unknown parameter /h\n", 1, false},
      {{"-?"}, kUsage, "Unknown parameter -?\n", 1, false},
      {{"-x", "-v"}, kUsage, "Unknown parameter -x\n", 1, false},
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
  std::vector<std::string> vsLines;
  std::istringstream oLines(oRun.sOut);
  for (std::string s; std::getline(oLines, s);) vsLines.push_back(s);
  ASSERT_EQ(vsLines.size(), 43u);
  EXPECT_EQ(oRun.sOut.back(), '\n');
  // The second example, with its wordwrap value, and its "\n" as two
  // characters.
  EXPECT_EQ(vsLines[40], "quvexconvert -i file.bin -f ascii,values=ixy,col=space,format=hex,wordwrap=unix,header=n"
                         " -o converted.txt");
  EXPECT_EQ(vsLines[42], "separated by spaces and using \\n as newline, no header");
}

// ---- conversions of a small hand-written file ----

// Two channels of raw samples; the ASCII reader takes signed integers as
// raw values of a 1 V range with full scale 32768.
const char kInputText[] = "1 -2\n300 -32768\n";

std::string sTmp(const std::string& sName) { return std::string(QVX_TEST_TMPDIR) + "/cli_" + sName; }

void vWriteFile(const std::string& sPath, const std::string& sText) {
  std::ofstream oOut(sPath, std::ios::binary | std::ios::trunc);
  oOut << sText;
}

std::string sReadFile(const std::string& sPath) {
  std::ifstream oIn(sPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(oIn), std::istreambuf_iterator<char>());
}

bool bExists(const std::string& sPath) { return access(sPath.c_str(), F_OK) == 0; }

// The input file of a test, unique to it (test programs may run in
// parallel).
std::string sMakeInput(const std::string& sName) {
  const std::string sPath = sTmp(sName + ".txt");
  vWriteFile(sPath, kInputText);
  return sPath;
}

// The example's format argument, as the usage prints it, converts: each of
// its values is one the parameters take, and "wordwrap=unix" ends the lines
// with LF alone.
TEST(QuvexConvertCli, UsageExampleConverts) {
  const SRunResult oHelp = oRunConverter({"-h"});
  const std::string sMarker = " -f ";
  const size_t nLine = oHelp.sOut.find("quvexconvert -i file.bin");
  ASSERT_NE(nLine, std::string::npos);
  const size_t nFrom = oHelp.sOut.find(sMarker, nLine) + sMarker.size();
  const std::string sFormat = oHelp.sOut.substr(nFrom, oHelp.sOut.find(' ', nFrom) - nFrom);
  const std::string sIn = sMakeInput("example_in");
  const std::string sOut = sTmp("example_out.txt");
  std::remove(sOut.c_str());
  const SRunResult oRun = oRunConverter({"-q", "-i", sIn, "-o", sOut, "-f", sFormat});
  EXPECT_EQ(oRun.nExit, 0) << oRun.sErr;
  EXPECT_EQ(oRun.sErr, "");
  const std::string sText = sReadFile(sOut);
  EXPECT_NE(sText.find('\n'), std::string::npos) << sText;
  EXPECT_EQ(sText.find('\r'), std::string::npos) << sText;
}

struct SFormatErrorRow {
  const char* pszFormat;
  const char* pszErr;
};

TEST(QuvexConvertCli, FormatErrorsStopBeforeTheOutputExists) {
  const std::string sIn = sMakeInput("formaterr_in");
  const std::string sOut = sTmp("formaterr_out.txt");
  const SFormatErrorRow aoRows[] = {
      {"txt", "Unknown output file format or conversion not supported:txt\n"},
      {"XYZ,values=y", "Unknown output file format or conversion not supported:xyz,values=y\n"},
      {"asc", "Unknown output file format or conversion not supported:asc\n"},
      {"ascii,,values=y", "Unknown parameter for -f\n"},
      {"ascii,separator=tab", "Unknown parameter for -f: \"separator\"\n"},
      // A longer name is another parameter: "colour" is not "col".
      {"ascii,colour=red", "Unknown parameter for -f: \"colour\"\n"},
      {"vcd,foo=1", "Unknown parameter for -f: \"foo\"\n"},
      {"matlab,yformat=raw,unit=v", "Unknown parameter for -f: \"unit\"\n"},
      {"ascii,precision=-4", "Unknown value for \"precision\": it cannot be negative\n"},
      {"ascii,values=xyz", "Unknown value for \"values\"\n"},
      {"ascii,col=pipe", "Unknown value for \"col\"\n"},
      {"ascii,format=float", "Unknown value for \"format\"\n"},
      {"ascii,wordwrap=dos", "Unknown value for \"wordwrap\"\n"},
      {"ascii,header", "Unknown value for \"header\"\n"},
      {"ascii,header=yes", "Unknown value for \"header\"\n"},
      {"vcd,analog=real", "Unknown value for \"analog\"\n"},
      {"vcd,digital=int", "Unknown value for \"digital\"\n"},
      {"matlab,yformat=volt", "Unknown value for \"yformat\"\n"},
      {"matlab,yunit=kv", "Unknown value for \"yunit\"\n"},
      {"matlab,timescale=yes", "Unknown value for \"timescale\"\n"},
      {"matlab,timeunit=min", "Unknown value for \"timeunit\"\n"},
      {"matlab,timestamps=all", "Unknown value for \"timestamps\"\n"},
      {"bin,sorting=random", "Unknown value for \"sorting\"\n"},
      {"qvx,sorting=", "Unknown value for \"sorting\"\n"},
  };
  for (const SFormatErrorRow& o : aoRows) {
    SCOPED_TRACE(o.pszFormat);
    std::remove(sOut.c_str());
    const SRunResult oRun = oRunConverter({"-i", sIn, "-o", sOut, "-f", o.pszFormat});
    EXPECT_EQ(oRun.nExit, 1);
    EXPECT_EQ(oRun.sOut, "");
    EXPECT_EQ(oRun.sErr, o.pszErr);
    EXPECT_FALSE(bExists(sOut)) << "an output was made";
  }
}

struct SParamRow {
  const char* pszFormat;
  const char* pszText;  // the whole output, worked out by hand from kInputText
};

// The flag words reach the ASCII writer: each row's text follows from the
// samples and the parameters alone.
TEST(QuvexConvertCli, AsciiParametersShapeTheText) {
  const std::string sIn = sMakeInput("params_in");
  const std::string sOut = sTmp("params_out.txt");
  const SParamRow aoRows[] = {
      // Defaults: x (sample 1 is the trigger, 1 MHz) and y, space, dot,
      // LF, precision 3, no header.
      {"ascii", "-0.0000010000000 0.000 -0.000\n0.0000000000000 0.009 -1.000\n"},
      {"ascii,values=y,format=hex,col=semicolon", "0x0001;0xfffe\n0x012c;0x8000\n"},
      {"ASCII,Values=IY,Format=Signed,Col=Comma,Wordwrap=Windows", "0, +1, -2\r\n1, +300, -32768\r\n"},
      {"ascii,values=y,format=oct,col=colon,wordwrap=cr", "0o1:0o177776\r0o454:0o100000\r"},
      {"ascii,values=y,format=dot,precision=7", "0.0000305 -0.0000610\n0.0091553 -1.0000000\n"},
      // A number that is no number is precision 0; decimal comma.
      {"ascii,values=y,format=comma,precision=abc", "0 -0\n0 -1\n"},
      // A later item replaces an earlier one of the same parameter.
      {"ascii,values=y,values=iy,format=hex,format=signed", "0 +1 -2\n1 +300 -32768\n"},
      {"ascii,values=y,wordwrap=crlf,wordwrap=unix,header=y,header=n", "0.000 -0.000\n0.009 -1.000\n"},
  };
  for (const SParamRow& o : aoRows) {
    SCOPED_TRACE(o.pszFormat);
    const SRunResult oRun = oRunConverter({"-q", "-w", "-i", sIn, "-o", sOut, "-f", o.pszFormat});
    EXPECT_EQ(oRun.nExit, 0) << oRun.sErr;
    EXPECT_EQ(oRun.sOut, "");
    EXPECT_EQ(oRun.sErr, "");
    EXPECT_EQ(sReadFile(sOut), o.pszText);
  }
  const SRunResult oRun =
      oRunConverter({"-q", "-w", "-i", sIn, "-o", sOut, "-f", "ascii,values=y,col=tab,header=y"});
  EXPECT_EQ(oRun.nExit, 0) << oRun.sErr;
  EXPECT_EQ(sReadFile(sOut).rfind("AI-Ch-0\tAI-Ch-1\t(Name)\n", 0), 0u) << sReadFile(sOut);
}

const char kQuestion[] = "Output file exists. Overwrite? <y|n> ";
const char kKept[] = "keep me\n";

struct SAnswerRow {
  const char* pszName;
  bool bStdin;          // false: standard input is /dev/null
  const char* pszInput;
  bool bReplaced;
};

TEST(QuvexConvertCli, OverwriteQuestionWithPipedAnswers) {
  const std::string sIn = sMakeInput("question_in");
  const std::string sOut = sTmp("question_out.txt");
  // What a replacing run writes.
  std::remove(sOut.c_str());
  ASSERT_EQ(oRunConverter({"-q", "-i", sIn, "-o", sOut, "-f", "ascii,format=signed"}).nExit, 0);
  const std::string sConverted = sReadFile(sOut);
  ASSERT_FALSE(sConverted.empty());

  const SAnswerRow aoRows[] = {
      {"n", true, "n", false},
      {"y", true, "y", true},
      {"blanks then y", true, "   \n y", true},
      {"upper-case Y", true, "Y", false},
      {"closed pipe", true, "", false},
      {"only blanks", true, " \t\n", false},
      {"dev null", false, "", false},
  };
  for (const SAnswerRow& o : aoRows) {
    SCOPED_TRACE(o.pszName);
    vWriteFile(sOut, kKept);
    SRunSpec oSpec;
    oSpec.vsArgs = {"-q", "-i", sIn, "-o", sOut, "-f", "ascii,format=signed"};
    oSpec.bStdinText = o.bStdin;
    oSpec.sStdin = o.pszInput;
    const SRunResult oRun = oRunChild(oSpec);
    EXPECT_EQ(oRun.sOut, kQuestion);
    if (o.bReplaced) {
      EXPECT_EQ(oRun.nExit, 0) << oRun.sErr;
      EXPECT_EQ(oRun.sErr, "");
      EXPECT_EQ(sReadFile(sOut), sConverted);
    } else {
      EXPECT_EQ(oRun.nExit, 1);
      EXPECT_EQ(oRun.sErr, "Opening output file failed: no overwrite flag found and file is existing\n");
      EXPECT_EQ(sReadFile(sOut), kKept);
    }
  }

  // "-w" replaces without asking; a new file is not asked about either.
  vWriteFile(sOut, kKept);
  SRunResult oRun = oRunConverter({"-q", "-w", "-i", sIn, "-o", sOut, "-f", "ascii,format=signed"});
  EXPECT_EQ(oRun.nExit, 0) << oRun.sErr;
  EXPECT_EQ(oRun.sOut, "");
  EXPECT_EQ(sReadFile(sOut), sConverted);
  std::remove(sOut.c_str());
  oRun = oRunConverter({"-q", "-i", sIn, "-o", sOut, "-f", "ascii,format=signed"});
  EXPECT_EQ(oRun.nExit, 0) << oRun.sErr;
  EXPECT_EQ(oRun.sOut, "");
}

// Creating the output would empty the file still being read.
TEST(QuvexConvertCli, OutputThatIsTheInputIsRefused) {
  const std::string sIn = sMakeInput("same_in");
  const std::string sLink = sTmp("same_link.txt");
  std::remove(sLink.c_str());
  ASSERT_EQ(symlink(sIn.c_str(), sLink.c_str()), 0);
  const std::string sDir = std::string(QVX_TEST_TMPDIR);
  for (const std::string& sOut : {sIn, sDir + "/./" + sIn.substr(sDir.size() + 1), sLink}) {
    SCOPED_TRACE(sOut);
    const SRunResult oRun = oRunConverter({"-q", "-w", "-i", sIn, "-o", sOut, "-f", "ascii"});
    EXPECT_EQ(oRun.nExit, 1);
    EXPECT_EQ(oRun.sOut, "");
    EXPECT_EQ(oRun.sErr, "Opening output file failed: the output file is the input file\n");
    EXPECT_EQ(sReadFile(sIn), kInputText);
  }
}

// The readers take a file's type from its ending: an output written under
// an ending they do not take is complete, and the run says how to name it
// to read it back; under its own ending it reads back with nothing said.
TEST(QuvexConvertCli, OutputUnderAnotherEndingIsSaid) {
  const std::string sIn = sMakeInput("ending_in");
  struct SRow {
    const char* pszFormat;
    const char* pszOut;
    const char* pszEnding;  // null: nothing said, the output reads back
  };
  const SRow aoRows[] = {
      {"qvx", "ending_out.qvx", "qvxdat"},
      {"qvx", "ending_out.qvxdat", nullptr},
      {"ascii", "ending_out.csv", "txt"},
      {"wave", "ending_out.wav", nullptr},
      {"vcd", "ending_out.vcd", nullptr},
  };
  for (const SRow& o : aoRows) {
    SCOPED_TRACE(o.pszOut);
    const std::string sOut = sTmp(o.pszOut);
    const SRunResult oRun = oRunConverter({"-q", "-w", "-i", sIn, "-o", sOut, "-f", o.pszFormat});
    EXPECT_EQ(oRun.nExit, 0) << oRun.sErr;
    EXPECT_TRUE(bExists(sOut));
    if (o.pszEnding) {
      EXPECT_EQ(oRun.sErr, "Note: " + sOut + " is read back as this file type only with the ending \"." +
                               o.pszEnding + "\"\n");
      EXPECT_EQ(oRunConverter({"-q", "-w", "-i", sOut, "-o", sTmp("ending_back.txt"), "-f", "ascii"}).sErr,
                "Unknown input file type\n");
    } else {
      EXPECT_EQ(oRun.sErr, "");
      if (std::string(o.pszFormat) != "vcd") {
        EXPECT_EQ(oRunConverter({"-q", "-w", "-i", sOut, "-o", sTmp("ending_back.txt"), "-f", "ascii"}).nExit, 0);
      }
    }
  }
}

TEST(QuvexConvertCli, ProgressBarUnlessQuiet) {
  const std::string sIn = sMakeInput("progress_in");
  const std::string sOut = sTmp("progress_out.txt");
  SRunResult oRun = oRunConverter({"-w", "-i", sIn, "-o", sOut, "-f", "ascii"});
  EXPECT_EQ(oRun.nExit, 0) << oRun.sErr;
  EXPECT_EQ(oRun.sErr, "");
  // Redrawn lines, each "\r[" 80 cells "] p % Remaining: t s" and ten
  // blanks, then the full bar once with its line end.
  const std::string sFinal = "\r[" + std::string(80, '#') + "] 100 %" + std::string(18, ' ') + "\n";
  ASSERT_GE(oRun.sOut.size(), sFinal.size());
  EXPECT_EQ(oRun.sOut.substr(oRun.sOut.size() - sFinal.size()), sFinal);
  const std::string sDraws = oRun.sOut.substr(0, oRun.sOut.size() - sFinal.size());
  EXPECT_FALSE(sDraws.empty()) << "the bar was never drawn";
  size_t nPos = 0;
  while (nPos < sDraws.size()) {
    const size_t nNext = std::min(sDraws.find('\r', nPos + 1), sDraws.size());
    const std::string sLine = sDraws.substr(nPos, nNext - nPos);
    SCOPED_TRACE(sLine);
    ASSERT_GE(sLine.size(), 88u);
    EXPECT_EQ(sLine.substr(0, 2), "\r[");
    EXPECT_EQ(sLine.substr(2, 80).find_first_not_of("# "), std::string::npos);
    EXPECT_EQ(sLine.substr(82, 2), "] ");
    EXPECT_NE(sLine.find(" % Remaining: "), std::string::npos);
    EXPECT_EQ(sLine.substr(sLine.size() - 12), " s          ");
    nPos = nNext;
  }

  oRun = oRunConverter({"-q", "-w", "-i", sIn, "-o", sOut, "-f", "ascii"});
  EXPECT_EQ(oRun.nExit, 0) << oRun.sErr;
  EXPECT_EQ(oRun.sOut, "");
  EXPECT_EQ(oRun.sErr, "");
}

}  // namespace
