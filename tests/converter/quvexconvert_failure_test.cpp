// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions that fail, as a user meets them: the output cannot be opened,
// the disk fills up on the way (a file size limit of the converter's
// process, with which a write fails as on a full disk), or only the last
// byte does not fit. Every output format, into an empty folder and with -w
// over a good set of an earlier conversion. Whatever fails, the folder ends
// as it was, byte for byte: the input, an older output and its side files;
// nothing the run created stays behind. An output named through a symbolic
// link is refused and the link's target stays untouched. A device output
// is written to and never removed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "conv_child.h"
#include "qvx_testpaths.h"

namespace {

namespace fs = std::filesystem;
using convtest::oRunChild;
using convtest::oRunConverter;
using convtest::SRunResult;
using convtest::SRunSpec;

// Every file of the folder (hidden ones too) with its bytes; folders as
// "<dir>".
using Listing = std::map<std::string, std::string>;

Listing oList(const fs::path& oDir) {
  Listing o;
  for (const fs::directory_entry& roEntry : fs::directory_iterator(oDir)) {
    const std::string sName = roEntry.path().filename().string();
    if (roEntry.is_directory()) {
      o[sName] = "<dir>";
      continue;
    }
    std::ifstream oIn(roEntry.path(), std::ios::binary);
    o[sName] = std::string(std::istreambuf_iterator<char>(oIn), std::istreambuf_iterator<char>());
  }
  return o;
}

// The names, with the sizes when asked.
std::string sNames(const Listing& ro, bool bSizes = true) {
  std::string s;
  for (const auto& roFile : ro)
    s += roFile.first + (bSizes ? " (" + std::to_string(roFile.second.size()) + ") " : " ");
  return s;
}

struct SFormat {
  const char* pszFormat;  // argument of -f
  const char* pszExt;
};

const SFormat kFormats[] = {{"qvx", "qvxdat"}, {"qzb", "qzb"},    {"bin", "bin"},      {"wave", "wav"},
                            {"ascii", "txt"},  {"vcd", "vcd"},    {"matlab", "mat"}};

enum class EFailure {
  None,       // the conversion succeeds
  Open,       // the output cannot be opened (no such folder; a folder of its name)
  FirstByte,  // not a byte may be written
  MidWrite,   // 64 KiB may be written, the samples need more
  LastByte,   // the output's last byte does not fit
};

const char* pszFailure(EFailure e) {
  switch (e) {
    case EFailure::None: return "none";
    case EFailure::Open: return "open";
    case EFailure::FirstByte: return "first_byte";
    case EFailure::MidWrite: return "mid_write";
    case EFailure::LastByte: return "last_byte";
  }
  return "?";
}

struct SRow {
  SFormat oFormat;
  EFailure eFailure;
  bool bReplace;  // with -w over the good set of an earlier conversion
};

std::string sRowName(const SRow& o) {
  return std::string(o.oFormat.pszFormat) + "_" + pszFailure(o.eFailure) + (o.bReplace ? "_replacing" : "_new");
}

void PrintTo(const SRow& o, std::ostream* po) { *po << sRowName(o); }

std::vector<SRow> oRows() {
  std::vector<SRow> o;
  for (const SFormat& roFormat : kFormats)
    for (EFailure e : {EFailure::None, EFailure::Open, EFailure::FirstByte, EFailure::MidWrite, EFailure::LastByte})
      for (bool bReplace : {false, true}) o.push_back(SRow{roFormat, e, bReplace});
  return o;
}

// The source of every row, in a folder of the row's own (rows run side by
// side): a pure binary set of two channels of 40000 samples (160 kB of
// samples), made from a text file.
class ConvFailure : public ::testing::TestWithParam<SRow> {
 protected:
  void SetUp() override {
    setenv("QVX_KRVM_LIBRARY", "none", 1);
    setenv("HOME", QVX_TEST_TMPDIR, 1);
    m_oBase = fs::path(QVX_TEST_TMPDIR) / "convfail" / sRowName(GetParam());
    fs::remove_all(m_oBase);
    fs::create_directories(m_oBase / "source");
    std::string sText;
    for (int i = 0; i < 40000; ++i) sText += std::to_string(i % 2000 - 1000) + " " + std::to_string(i % 777) + "\n";
    std::ofstream(m_oBase / "source" / "src.txt") << sText;
    const SRunResult oRun = oRunConverter({"-q", "-i", (m_oBase / "source" / "src.txt").string(), "-f", "bin",
                                           "-o", (m_oBase / "source" / "in.bin").string()});
    ASSERT_EQ(oRun.nExit, 0) << oRun.sErr;
    fs::remove(m_oBase / "source" / "src.txt");
    fs::remove(m_oBase / "source" / "src_asciiheader.txt");
  }

  // A folder holding a copy of the source set.
  fs::path oFolder(const std::string& sName) const {
    const fs::path oDir = m_oBase / sName;
    fs::remove_all(oDir);
    fs::create_directories(oDir);
    for (const fs::directory_entry& roEntry : fs::directory_iterator(m_oBase / "source"))
      fs::copy_file(roEntry.path(), oDir / roEntry.path().filename());
    return oDir;
  }

  fs::path m_oBase;

  static SRunResult oConvert(const fs::path& oDir, const std::string& sOutput, const SRow& roRow,
                             rlim_t qwLimit = 0) {
    SRunSpec oSpec;
    oSpec.vsArgs = {"-q", "-i", (oDir / "in.bin").string(), "-f", roRow.oFormat.pszFormat, "-o", sOutput};
    if (roRow.bReplace) oSpec.vsArgs.insert(oSpec.vsArgs.begin(), "-w");
    oSpec.qwFileSizeLimit = qwLimit;
    return oRunChild(oSpec);
  }
};

TEST_P(ConvFailure, FolderEndsAsItWas) {
  const SRow& roRow = GetParam();
  const std::string sOut = std::string("out.") + roRow.oFormat.pszExt;

  // What a good conversion writes: the names, and the size of the largest
  // file (the limit that takes its last byte).
  const fs::path oGoodDir = oFolder("good");
  const SRunResult oGood = oConvert(oGoodDir, (oGoodDir / sOut).string(), SRow{roRow.oFormat, EFailure::None, false});
  ASSERT_EQ(oGood.nExit, 0) << oGood.sErr;
  const Listing oGoodFiles = oList(oGoodDir);
  uintmax_t qwLargest = 0;
  for (const auto& roFile : oGoodFiles) qwLargest = std::max<uintmax_t>(qwLargest, roFile.second.size());

  const fs::path oDir = oFolder("target");
  if (roRow.bReplace) {
    // The older set: the good output of the same format, with every byte
    // of its data file changed, so that a replaced file shows.
    for (const auto& roFile : oGoodFiles)
      if (!fs::exists(oDir / roFile.first)) fs::copy_file(oGoodDir / roFile.first, oDir / roFile.first);
    std::fstream oData(oDir / sOut, std::ios::in | std::ios::out | std::ios::binary);
    std::string s(std::istreambuf_iterator<char>(oData), {});
    for (char& c : s) c = static_cast<char>(c ^ 0x5A);
    oData.seekp(0);
    oData.write(s.data(), static_cast<std::streamsize>(s.size()));
  }
  std::string sOutput = (oDir / sOut).string();
  if (roRow.eFailure == EFailure::Open) {
    if (roRow.bReplace) {
      // A folder has taken the data file's name; its side files remain.
      fs::remove(oDir / sOut);
      fs::create_directory(oDir / sOut);
    } else {
      sOutput = (oDir / "missing" / sOut).string();
    }
  }
  const Listing oBefore = oList(oDir);

  rlim_t qwLimit = 0;
  if (roRow.eFailure == EFailure::FirstByte) qwLimit = 1;
  if (roRow.eFailure == EFailure::MidWrite) qwLimit = 64 * 1024;
  if (roRow.eFailure == EFailure::LastByte) qwLimit = static_cast<rlim_t>(qwLargest - 1);
  const SRunResult oRun = oConvert(oDir, sOutput, roRow, qwLimit);
  EXPECT_EQ(oRun.nSignal, 0);

  if (roRow.eFailure == EFailure::None) {
    ASSERT_EQ(oRun.nExit, 0) << oRun.sErr;
    // The new set took the older one's place whole, and nothing was kept
    // aside (dates in the files differ from run to run, the names not).
    const Listing oAfter = oList(oDir);
    EXPECT_EQ(sNames(oAfter, false), sNames(oGoodFiles, false));
    EXPECT_EQ(oAfter.at(sOut).size(), oGoodFiles.at(sOut).size());
    if (roRow.bReplace) {
      EXPECT_FALSE(oAfter.at(sOut) == oBefore.at(sOut)) << "the older data file is still there";
    }
    return;
  }

  EXPECT_EQ(oRun.nExit, 1) << oRun.sOut;
  // One line: what failed, then the engine's text for it.
  const bool bOpen = oRun.sErr.rfind("Opening output file failed: ", 0) == 0;
  const bool bWrite = oRun.sErr.rfind("Writing output file failed: ", 0) == 0;
  const bool bClose = oRun.sErr.rfind("Closing output file failed: ", 0) == 0;
  if (roRow.eFailure == EFailure::Open)
    EXPECT_TRUE(bOpen || bWrite) << oRun.sErr;
  else
    EXPECT_TRUE(bWrite || bClose) << oRun.sErr;
  EXPECT_GT(oRun.sErr.size(), std::string("Writing output file failed: ").size() + 1) << "no engine text";
  EXPECT_EQ(oRun.sErr.find('\n'), oRun.sErr.size() - 1) << oRun.sErr;

  const Listing oAfter = oList(oDir);
  EXPECT_EQ(sNames(oAfter), sNames(oBefore));
  for (const auto& roFile : oBefore) {
    const auto it = oAfter.find(roFile.first);
    if (it != oAfter.end()) {
      EXPECT_TRUE(it->second == roFile.second) << roFile.first << " was changed";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ConvFailure, ::testing::ValuesIn(oRows()),
                         [](const ::testing::TestParamInfo<SRow>& o) { return sRowName(o.param); });

}  // namespace

namespace {

// A shell's file size limit (ulimit -f) leaves SIGXFSZ at its default,
// which ends a program at the first write past the limit: the converter
// takes the write's failure instead and puts the replaced set back.
TEST(ConvSizeLimit, ShellLimitIsAFailedWrite) {
  setenv("QVX_KRVM_LIBRARY", "none", 1);
  setenv("HOME", QVX_TEST_TMPDIR, 1);
  const fs::path oDir = fs::path(QVX_TEST_TMPDIR) / "convfail_shelllimit";
  fs::remove_all(oDir);
  fs::create_directories(oDir);
  std::string sText;
  for (int i = 0; i < 40000; ++i) sText += std::to_string(i % 2000 - 1000) + "\n";
  std::ofstream(oDir / "in.txt") << sText;
  const std::vector<std::string> vsArgs = {"-q", "-w", "-i", (oDir / "in.txt").string(), "-f", "wave",
                                           "-o", (oDir / "out.wav").string()};
  ASSERT_EQ(oRunConverter(vsArgs).nExit, 0);
  const Listing oBefore = oList(oDir);
  SRunSpec oSpec;
  oSpec.vsArgs = vsArgs;
  oSpec.qwFileSizeLimit = 16 * 1024;
  oSpec.bSizeSignalIgnored = false;
  const SRunResult oRun = oRunChild(oSpec);
  EXPECT_EQ(oRun.nSignal, 0);
  EXPECT_EQ(oRun.nExit, 1);
  EXPECT_EQ(oRun.sErr.rfind("Writing output file failed: ", 0), 0u) << oRun.sErr;
  EXPECT_TRUE(oList(oDir) == oBefore) << sNames(oList(oDir));
}

// Inputs that cannot be opened leave their folder as they found it: no
// side file of the attempt (the text import records its layout beside the
// file only when the import works).
struct SInputRow {
  const char* pszName;
  const char* pszFile;
  std::string sBytes;
};

void PrintTo(const SInputRow& o, std::ostream* po) { *po << o.pszName; }

class ConvFailedInput : public ::testing::TestWithParam<SInputRow> {};

TEST_P(ConvFailedInput, FolderEndsAsItWas) {
  const SInputRow& roRow = GetParam();
  setenv("QVX_KRVM_LIBRARY", "none", 1);
  setenv("HOME", QVX_TEST_TMPDIR, 1);
  const fs::path oDir = fs::path(QVX_TEST_TMPDIR) / "convfail_input" / roRow.pszName;
  fs::remove_all(oDir);
  fs::create_directories(oDir);
  std::ofstream(oDir / roRow.pszFile, std::ios::binary) << roRow.sBytes;
  const Listing oBefore = oList(oDir);
  const SRunResult oRun = oRunConverter(
      {"-q", "-i", (oDir / roRow.pszFile).string(), "-f", "bin", "-o", (oDir / "out.bin").string()});
  EXPECT_EQ(oRun.nExit, 1);
  EXPECT_EQ(oRun.sErr.rfind("Opening input file failed: ", 0), 0u) << oRun.sErr;
  EXPECT_EQ(sNames(oList(oDir)), sNames(oBefore));
  EXPECT_TRUE(oList(oDir) == oBefore);
}

std::string sWideLine() {
  std::string s;
  for (int i = 0; i < 1000000; ++i) s += "1 ";
  return s + "\n";
}

INSTANTIATE_TEST_SUITE_P(Inputs, ConvFailedInput,
                         ::testing::Values(SInputRow{"text_of_a_million_columns", "wide.txt", sWideLine()},
                                           SInputRow{"binary_without_header", "plain.bin", std::string(4000, '\3')},
                                           SInputRow{"wave_that_is_text", "notes.wav", "RIFF, but no WAVE\n"}),
                         [](const ::testing::TestParamInfo<SInputRow>& o) { return std::string(o.param.pszName); });

}  // namespace

namespace {

// An output named through a symbolic link to a file (or one whose header
// beside it is one) is refused with a clear line: the converter never writes
// through a link into the file it points at, with or without -w, and never
// creates the target of a dangling one. (A link to a device is written to:
// the round-trip test's full disk is a link to /dev/full.)
struct SLinkRow {
  const char* pszName;
  const char* pszFormat;
  const char* pszOutput;  // the name -o gives
  const char* pszLink;    // the link that lies in the folder
  bool bTargetExists;
  bool bOverwrite;
};

void PrintTo(const SLinkRow& o, std::ostream* po) { *po << o.pszName; }

class ConvLinkedOutput : public ::testing::TestWithParam<SLinkRow> {};

TEST_P(ConvLinkedOutput, RefusedAndTargetUntouched) {
  const SLinkRow& roRow = GetParam();
  setenv("QVX_KRVM_LIBRARY", "none", 1);
  setenv("HOME", QVX_TEST_TMPDIR, 1);
  const fs::path oBase = fs::path(QVX_TEST_TMPDIR) / "convfail_link" / roRow.pszName;
  fs::remove_all(oBase);
  const fs::path oDir = oBase / "out";
  const fs::path oElsewhere = oBase / "elsewhere";
  fs::create_directories(oDir);
  fs::create_directories(oElsewhere);
  std::string sText;
  for (int i = 0; i < 1000; ++i) sText += std::to_string(i % 200 - 100) + "\n";
  std::ofstream(oBase / "in.txt") << sText;
  const fs::path oTarget = oElsewhere / "precious.dat";
  if (roRow.bTargetExists) std::ofstream(oTarget) << "precious\n";
  fs::create_symlink(oTarget, oDir / roRow.pszLink);
  const Listing oBefore = oList(oDir);
  const Listing oElsewhereBefore = oList(oElsewhere);

  std::vector<std::string> vsArgs = {"-q", "-i", (oBase / "in.txt").string(), "-f", roRow.pszFormat,
                                     "-o", (oDir / roRow.pszOutput).string()};
  if (roRow.bOverwrite) vsArgs.insert(vsArgs.begin(), "-w");
  const SRunResult oRun = oRunConverter(vsArgs);
  EXPECT_EQ(oRun.nExit, 1);
  EXPECT_EQ(oRun.sErr, "Opening output file failed: " + (oDir / roRow.pszLink).string() + " is a symbolic link\n");
  EXPECT_TRUE(fs::is_symlink(oDir / roRow.pszLink));
  EXPECT_EQ(sNames(oList(oElsewhere)), sNames(oElsewhereBefore));
  EXPECT_TRUE(oList(oElsewhere) == oElsewhereBefore);
  EXPECT_EQ(sNames(oList(oDir), false), sNames(oBefore, false));
}

INSTANTIATE_TEST_SUITE_P(
    Links, ConvLinkedOutput,
    ::testing::Values(SLinkRow{"output_is_a_link", "ascii", "out.txt", "out.txt", true, false},
                      SLinkRow{"output_is_a_link_with_w", "qvx", "out.qvxdat", "out.qvxdat", true, true},
                      SLinkRow{"output_is_a_dangling_link", "wave", "out.wav", "out.wav", false, false},
                      SLinkRow{"header_is_a_link", "bin", "out.bin", "out_binheader.txt", true, true}),
    [](const ::testing::TestParamInfo<SLinkRow>& o) { return std::string(o.param.pszName); });

}  // namespace

namespace {

// An output that is a character device: the converter writes to it (a
// conversion to the null device is a common way to time one), and a
// failure never removes it. A node in the folder needs root to be made;
// a link to the system's own device is the same output for everyone else
// (and a failed clean-up would remove the link, never the device).
enum class EDevice { FullNode, NullNode, LinkToFull, LinkToNull };

struct SDeviceRow {
  SFormat oFormat;
  EDevice eDevice;
};

const char* pszDevice(EDevice e) {
  switch (e) {
    case EDevice::FullNode: return "full_node";
    case EDevice::NullNode: return "null_node";
    case EDevice::LinkToFull: return "link_to_full";
    case EDevice::LinkToNull: return "link_to_null";
  }
  return "?";
}

std::string sDeviceRowName(const SDeviceRow& o) { return std::string(o.oFormat.pszFormat) + "_" + pszDevice(o.eDevice); }

void PrintTo(const SDeviceRow& o, std::ostream* po) { *po << sDeviceRowName(o); }

std::vector<SDeviceRow> oDeviceRows() {
  std::vector<SDeviceRow> o;
  for (const SFormat& roFormat : kFormats)
    for (EDevice e : {EDevice::FullNode, EDevice::NullNode, EDevice::LinkToFull, EDevice::LinkToNull})
      o.push_back(SDeviceRow{roFormat, e});
  return o;
}

class ConvDeviceOutput : public ::testing::TestWithParam<SDeviceRow> {};

TEST_P(ConvDeviceOutput, DeviceStaysAndNullTakesTheData) {
  const SDeviceRow& roRow = GetParam();
  setenv("QVX_KRVM_LIBRARY", "none", 1);
  setenv("HOME", QVX_TEST_TMPDIR, 1);
  const fs::path oBase = fs::path(QVX_TEST_TMPDIR) / "convfail_device" / sDeviceRowName(roRow);
  fs::remove_all(oBase);
  const fs::path oDir = oBase / "out";
  fs::create_directories(oDir);
  std::string sText;
  for (int i = 0; i < 20000; ++i) sText += std::to_string(i % 200 - 100) + "\n";
  std::ofstream(oBase / "in.txt") << sText;

  const bool bFull = roRow.eDevice == EDevice::FullNode || roRow.eDevice == EDevice::LinkToFull;
  const bool bLink = roRow.eDevice == EDevice::LinkToFull || roRow.eDevice == EDevice::LinkToNull;
  const fs::path oOut = oDir / "dev";
  const dev_t qwDevice = makedev(1, bFull ? 7 : 3);
  if (bLink) {
    fs::create_symlink(bFull ? "/dev/full" : "/dev/null", oOut);
  } else if (mknod(oOut.c_str(), S_IFCHR | 0666, qwDevice) != 0) {
    GTEST_SKIP() << "making a device node needs root";
  }
  // Names only: a device's contents have no end.
  auto sFolder = [&oDir] {
    std::string s;
    std::vector<std::string> vs;
    for (const fs::directory_entry& roEntry : fs::directory_iterator(oDir)) vs.push_back(roEntry.path().filename());
    std::sort(vs.begin(), vs.end());
    for (const std::string& sName : vs) s += sName + " ";
    return s;
  };
  const std::string sBefore = sFolder();

  const SRunResult oRun = oRunConverter(
      {"-q", "-w", "-i", (oBase / "in.txt").string(), "-f", roRow.oFormat.pszFormat, "-o", oOut.string()});
  EXPECT_EQ(oRun.nSignal, 0);
  if (bFull) {
    EXPECT_EQ(oRun.nExit, 1) << oRun.sErr;
    EXPECT_EQ(oRun.sErr, "Writing output file failed: " + oOut.string() + ": disk is full\n");
  } else {
    EXPECT_EQ(oRun.nExit, 0) << oRun.sErr;
  }

  // The device (or the link to it) is still there, as it was.
  struct stat oStat{};
  ASSERT_EQ(lstat(oOut.c_str(), &oStat), 0) << "the output was removed";
  if (bLink) {
    EXPECT_TRUE(S_ISLNK(oStat.st_mode));
    EXPECT_EQ(fs::read_symlink(oOut).string(), bFull ? "/dev/full" : "/dev/null");
  } else {
    EXPECT_TRUE(S_ISCHR(oStat.st_mode));
    EXPECT_EQ(oStat.st_rdev, qwDevice);
  }
  ASSERT_EQ(stat(bFull ? "/dev/full" : "/dev/null", &oStat), 0);
  EXPECT_TRUE(S_ISCHR(oStat.st_mode));
  // A failure leaves nothing else behind; the null device's header files
  // beside it are the output's own.
  if (bFull) {
    EXPECT_EQ(sFolder(), sBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ConvDeviceOutput, ::testing::ValuesIn(oDeviceRows()),
                         [](const ::testing::TestParamInfo<SDeviceRow>& o) { return sDeviceRowName(o.param); });

}  // namespace
