// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions of files that other programs wrote, or that were damaged or
// changed after the engine last saw them, by the built quvexconvert. Every
// source is made here: by hand from the format's published layout, by
// Python's wave module, or by the engine (save-as from an in-memory file)
// and then edited. The outputs are compared with values the test knows or
// that Python reads from the source; a conversion that cannot be right
// must fail and leave nothing behind.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "conv_child.h"
#include "qvxe_interface.h"

namespace {

using convtest::oRunChild;
using convtest::oRunConverter;
using convtest::SRunResult;
using convtest::SRunSpec;

const char kFormatError[] = "format of data in file not supported";

void vWriteFile(const std::string& sPath, const std::string& s) {
  std::ofstream(sPath, std::ios::binary | std::ios::trunc) << s;
}

// A running engine (no cards) for making sources, and this test's own
// file names.
class ConvForeign : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QVX_KRVM_LIBRARY", "none", 1);
    setenv("HOME", QVX_TEST_TMPDIR, 1);
    m_hEngine = QVXEng_Start(nullptr, 4, 0);
    ASSERT_NE(m_hEngine, nullptr);
    uint32_t dwDevices = 0;
    ASSERT_EQ(QVXHW_InitHardware(m_hEngine, &dwDevices, nullptr), 0u);
    const ::testing::TestInfo* po = ::testing::UnitTest::GetInstance()->current_test_info();
    // Ends in a character no test name holds, so that no test takes the
    // files of another whose name begins like its own.
    m_sPrefix = std::string("foreign_") + po->test_suite_name() + "." + po->name() + "-";
    for (char& c : m_sPrefix)
      if (c == '/') c = '_';
    vRemoveFiles();
  }
  void TearDown() override {
    if (m_hEngine) QVXEng_Stop(m_hEngine);
  }

  std::string sPath(const std::string& sName) const { return std::string(QVX_TEST_TMPDIR) + "/" + m_sPrefix + sName; }

  // The names (without the prefix) of this test's files that begin with sStart.
  std::vector<std::string> vsFiles(const std::string& sStart) const {
    std::vector<std::string> vs;
    DIR* poDir = opendir(QVX_TEST_TMPDIR);
    if (!poDir) return vs;
    const std::string sWanted = m_sPrefix + sStart;
    while (const dirent* po = readdir(poDir))
      if (std::strncmp(po->d_name, sWanted.c_str(), sWanted.size()) == 0) vs.push_back(po->d_name + m_sPrefix.size());
    closedir(poDir);
    return vs;
  }
  void vRemoveFiles() const {
    for (const std::string& s : vsFiles("")) std::remove(sPath(s).c_str());
  }

  // An in-memory file of the channels (16-bit samples, range ±1 V).
  QVXE_FILE_HANDLE hMemorySource(const std::vector<std::wstring>& vwsNames,
                                 const std::vector<std::vector<int16_t>>& voSamples, uint64_t qwRate,
                                 uint32_t dwResolution = 16) {
    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof oParam);
    QVXE_FILE_HANDLE h = nullptr;
    EXPECT_EQ(QVXFile_dwOpenFile(m_hEngine, 0, &oParam, QVXE_OPENMODE_CREATE, &h), 0u);
    const uint64_t qwLen = voSamples[0].size();
    for (uint32_t c = 0; c < voSamples.size(); ++c) {
      ST_QVXE_CHINFO oRec;
      std::memset(&oRec, 0, sizeof oRec);
      std::wcsncpy(oRec.Name, vwsNames[c].c_str(), 31);
      std::wcsncpy(oRec.XUnit, L"s", 4);
      std::wcsncpy(oRec.YUnit, L"V", 4);
      oRec.LenL = static_cast<uint32_t>(qwLen);
      oRec.Samplerate = qwRate;
      oRec.Resolution = dwResolution;
      oRec.MaxADCValue = (1u << (dwResolution - 1)) - 1;
      oRec.MaxRange = 1.0;
      oRec.MinRange = -1.0;
      oRec.OrigMaxRange = 1000;
      oRec.OrigMinRange = -1000;
      EXPECT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, c, 0, &oRec), 0u);
    }
    ST_QVXE_BLOCKREQUEST oReq;
    std::memset(&oReq, 0, sizeof oReq);
    oReq.dwType = QVXE_REQ_DATA;
    ST_QVXE_BLOCKRESULT oData;
    std::memset(&oData, 0, sizeof oData);
    oData.lSampleType = QVXE_SAMPLES_INT16;
    for (uint32_t c = 0; c < voSamples.size(); ++c) {
      oReq.adwAMask[0] |= 1u << c;
      oData.apvAData[c] = const_cast<int16_t*>(voSamples[c].data());
    }
    EXPECT_EQ(QVXFile_dwWriteBlock(m_hEngine, h, &oReq, &oData, static_cast<int32_t>(qwLen)), 0u);
    return h;
  }

  // A disk file of the type made from those channels by save-as.
  uint32_t dwSaveSource(uint32_t dwType, const std::string& sFile, const std::vector<std::wstring>& vwsNames,
                        const std::vector<std::vector<int16_t>>& voSamples, uint64_t qwRate,
                        uint32_t dwResolution = 16) {
    QVXE_FILE_HANDLE hMemory = hMemorySource(vwsNames, voSamples, qwRate, dwResolution);
    const std::wstring ws(sFile.begin(), sFile.end());
    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof oParam);
    oParam.pwszPath = ws.c_str();
    QVXE_FILE_HANDLE hDisk = nullptr;
    uint32_t dwErr =
        QVXFile_dwOpenFile(m_hEngine, dwType, &oParam, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &hDisk);
    if (dwErr == 0) {
      dwErr = QVXFile_dwSaveAs(m_hEngine, hMemory, hDisk, 0, nullptr);
      const uint32_t dwClose = QVXFile_dwCloseFile(m_hEngine, hDisk);
      if (dwErr == 0) dwErr = dwClose;
    }
    QVXFile_dwCloseFile(m_hEngine, hMemory);
    return dwErr;
  }

  // Runs Python with the script and arguments; skips the test when there
  // is no Python.
  SRunResult oPython(const std::string& sScript, const std::vector<std::string>& vsArgs) {
    SRunSpec oSpec;
    oSpec.sProgram = "/usr/bin/python3";
    oSpec.vsArgs = {"-c", sScript};
    oSpec.vsArgs.insert(oSpec.vsArgs.end(), vsArgs.begin(), vsArgs.end());
    return oRunChild(oSpec);
  }

  QVXE_HANDLE m_hEngine = nullptr;
  std::string m_sPrefix;
};

// ---- a conversion that fails leaves nothing behind ----

struct SStubRow {
  const char* pszName;
  const char* pszFormat;  // the argument of -f
  const char* pszExt;     // of the output file
  bool bReplace;          // an older file of the name is replaced with -w
};

void PrintTo(const SStubRow& o, std::ostream* po) { *po << o.pszName; }

class ConvFailedOutput : public ConvForeign, public ::testing::WithParamInterface<SStubRow> {};

// The text source is good for its first block and has a cell that is no
// number after it: the writer has a header and data on disk when the read
// fails.
TEST_P(ConvFailedOutput, NothingIsLeft) {
  const SStubRow& oRow = GetParam();
  std::string sText;
  for (int i = 0; i < 40000; ++i) sText += std::to_string(i % 1000 - 500) + "\n";
  sText += "five\n";
  for (int i = 0; i < 10; ++i) sText += "7\n";
  const std::string sSource = sPath("in.txt");
  vWriteFile(sSource, sText);
  const std::string sOutput = sPath(std::string("out.") + oRow.pszExt);
  if (oRow.bReplace) vWriteFile(sOutput, "an older file of the user");

  std::vector<std::string> vsArgs = {"-q", "-i", sSource, "-f", oRow.pszFormat, "-o", sOutput};
  if (oRow.bReplace) vsArgs.insert(vsArgs.begin(), "-w");
  const SRunResult oFirst = oRunConverter(vsArgs);
  EXPECT_EQ(oFirst.nExit, 1);
  EXPECT_EQ(oFirst.sErr, std::string("Opening output file failed: ") + kFormatError + "\n");
  EXPECT_EQ(vsFiles("out"), std::vector<std::string>()) << "the failed output (or a side file of it) is left";

  // The next run does not ask about a stub: it meets the same fault.
  const SRunResult oAgain = oRunConverter({"-q", "-i", sSource, "-f", oRow.pszFormat, "-o", sOutput});
  EXPECT_EQ(oAgain.nExit, 1);
  EXPECT_EQ(oAgain.sOut, "");
  EXPECT_EQ(oAgain.sErr, oFirst.sErr);
  EXPECT_EQ(vsFiles("out"), std::vector<std::string>());
}

const SStubRow kStubRows[] = {
    {"binary_set", "bin", "bin", false},   {"wave", "wave", "wav", false},
    {"native", "qvx", "qvxdat", false},    {"previous_generation", "qzb", "qzb", false},
    {"ascii", "ascii", "txt", false},      {"matlab", "matlab", "mat", false},
    {"vcd", "vcd", "vcd", false},          {"binary_set_replacing", "bin", "bin", true},
    {"ascii_replacing", "ascii", "txt", true},
};

INSTANTIATE_TEST_SUITE_P(Formats, ConvFailedOutput, ::testing::ValuesIn(kStubRows),
                         [](const ::testing::TestParamInfo<SStubRow>& o) { return std::string(o.param.pszName); });

}  // namespace
