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

#include <algorithm>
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
#include "qvxe_qvx_layout.h"
#include "qvx_testpaths.h"

namespace {

using convtest::oRunChild;
using convtest::oRunConverter;
using convtest::SRunResult;
using convtest::SRunSpec;

const char kFormatError[] = "format of data in file not supported";

std::string sReadFile(const std::string& sPath) {
  std::ifstream oIn(sPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(oIn), std::istreambuf_iterator<char>());
}

uint32_t dwGet32(const std::string& s, size_t n) {
  return uint32_t(uint8_t(s[n])) | uint32_t(uint8_t(s[n + 1])) << 8 | uint32_t(uint8_t(s[n + 2])) << 16 |
         uint32_t(uint8_t(s[n + 3])) << 24;
}

void vPut16(std::string& s, uint16_t w) {
  s.push_back(static_cast<char>(w & 0xFF));
  s.push_back(static_cast<char>(w >> 8));
}
void vPut32(std::string& s, uint32_t dw) {
  vPut16(s, static_cast<uint16_t>(dw & 0xFFFF));
  vPut16(s, static_cast<uint16_t>(dw >> 16));
}

// The numbers of a text, line by line (blank-separated cells); lines
// without any number and comment lines ("#") are left out.
std::vector<std::vector<double>> voNumberLines(const std::string& sText) {
  std::vector<std::vector<double>> vo;
  std::istringstream oIn(sText);
  std::string sLine;
  while (std::getline(oIn, sLine)) {
    if (sLine.rfind("#", 0) == 0) continue;
    std::istringstream oCells(sLine);
    std::vector<double> v;
    std::string sCell;
    while (oCells >> sCell) v.push_back(std::strtod(sCell.c_str(), nullptr));
    if (!v.empty()) vo.push_back(std::move(v));
  }
  return vo;
}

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
    // files of another whose name begins like its own; no ".", which would
    // hide a set's card files.
    m_sPrefix = std::string("foreign_") + po->test_suite_name() + "_" + po->name() + "-";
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
  EXPECT_EQ(oFirst.sErr, std::string("Writing output file failed: ") + sOutput + ": " + kFormatError + "\n");
  if (oRow.bReplace) {
    // The file -w was to replace is what the user keeps.
    EXPECT_EQ(vsFiles("out"), std::vector<std::string>{std::string("out.") + oRow.pszExt});
    EXPECT_EQ(sReadFile(sOutput), "an older file of the user");
    return;
  }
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

// ---- MAT variables made from channel names ----

// One data element at p of a Level 5 MAT-file: its bytes (small or normal
// form) and the offset behind it; 0 when it does not fit before nEnd.
size_t nMatElement(const std::string& s, size_t p, size_t nEnd, std::string* psData) {
  if (p + 8 > nEnd) return 0;
  const uint32_t dwTag = dwGet32(s, p);
  if (dwTag >> 16) {
    *psData = s.substr(p + 4, std::min<uint32_t>(dwTag >> 16, 4));
    return p + 8;
  }
  const uint64_t qwSize = dwGet32(s, p + 4);
  const uint64_t qwNext = p + 8 + ((qwSize + 7) & ~uint64_t(7));
  if (qwNext > nEnd) return 0;
  *psData = s.substr(p + 8, qwSize);
  return static_cast<size_t>(qwNext);
}

// Name and data bytes of every variable, in file order; empty on a damaged file.
std::vector<std::pair<std::string, std::string>> voMatVariables(const std::string& s) {
  std::vector<std::pair<std::string, std::string>> vo;
  for (size_t p = 128; p + 8 <= s.size();) {
    const size_t nEnd = p + 8 + dwGet32(s, p + 4);
    if (dwGet32(s, p) != 14 || nEnd > s.size()) return {};
    std::string sFlags, sDims, sName, sData;
    size_t q = nMatElement(s, p + 8, nEnd, &sFlags);
    if (q) q = nMatElement(s, q, nEnd, &sDims);
    if (q) q = nMatElement(s, q, nEnd, &sName);
    if (q) q = nMatElement(s, q, nEnd, &sData);
    if (!q) return {};
    vo.emplace_back(sName, sData);
    p = nEnd;
  }
  return vo;
}

struct SMatRow {
  const char* pszName;
  const char* pszFormat;
  std::vector<std::string> vsVariables;  // expected names in file order
};

void PrintTo(const SMatRow& o, std::ostream* po) { *po << o.pszName; }

class ConvMatNames : public ConvForeign, public ::testing::WithParamInterface<SMatRow> {};

// "A-1" and "A_1" make the same variable name: the later channel's gets a
// number, and every channel arrives under a name of its own.
TEST_P(ConvMatNames, EveryChannelArrives) {
  const SMatRow& oRow = GetParam();
  const std::vector<std::wstring> vwsNames = {L"A-1", L"A_1", L"B"};
  std::vector<std::vector<int16_t>> voSamples(3, std::vector<int16_t>(50));
  for (size_t c = 0; c < 3; ++c)
    for (size_t i = 0; i < 50; ++i) voSamples[c][i] = static_cast<int16_t>(1000 * (c + 1) + i);
  const std::string sSource = sPath("in.qvxdat");
  ASSERT_EQ(dwSaveSource(1, sSource, vwsNames, voSamples, 1000), 0u);
  const std::string sOutput = sPath("out.mat");
  const SRunResult oRun = oRunConverter({"-q", "-i", sSource, "-f", oRow.pszFormat, "-o", sOutput});
  ASSERT_EQ(oRun.nExit, 0) << oRun.sErr;

  const auto voVars = voMatVariables(sReadFile(sOutput));
  std::vector<std::string> vsNames;
  for (const auto& o : voVars) vsNames.push_back(o.first);
  EXPECT_EQ(vsNames, oRow.vsVariables);
  // The value vectors, in channel order, hold their channel's samples.
  size_t c = 0;
  for (const auto& o : voVars) {
    if (o.first.find("_Xms") != std::string::npos) continue;
    ASSERT_LT(c, voSamples.size());
    ASSERT_EQ(o.second.size(), voSamples[c].size() * 2) << o.first;
    EXPECT_EQ(std::memcmp(o.second.data(), voSamples[c].data(), o.second.size()), 0) << o.first;
    ++c;
  }
  EXPECT_EQ(c, voSamples.size());
}

const SMatRow kMatRows[] = {
    {"values", "matlab", {"A_1", "A_1_2", "B"}},
    {"values_and_times", "matlab,timescale=y,timeunit=ms", {"A_1", "A_1_Xms", "A_1_2", "A_1_Xms_2", "B", "B_Xms"}},
};

INSTANTIATE_TEST_SUITE_P(Names, ConvMatNames, ::testing::ValuesIn(kMatRows),
                         [](const ::testing::TestParamInfo<SMatRow>& o) { return std::string(o.param.pszName); });

// ---- WAVE files of other programs ----

constexpr uint32_t kRate = 8000;

enum class EWaveEdit {
  None,         // as Python's wave module wrote it
  Bits12,       // PCM, "bits per sample" 12 in the 16-bit container
  Extensible,   // WAVE_FORMAT_EXTENSIBLE, sub-format PCM, the row's valid bits
  ExtFloat,     // WAVE_FORMAT_EXTENSIBLE, sub-format IEEE float
  ExtMuLaw,     // WAVE_FORMAT_EXTENSIBLE, sub-format mu-law
};

struct SWaveRow {
  const char* pszName;
  uint32_t dwChannels;
  uint32_t dwBytes;      // container bytes per sample
  uint32_t dwValidBits;  // bits that carry the sample, left-justified
  EWaveEdit eEdit;
  // A second file named like a card of the set: its channels and rate
  // (0: none), always 64 frames like the first unless dwCardFrames says.
  uint32_t dwCardChannels = 0;
  uint32_t dwCardRate = 0;
  uint32_t dwCardFrames = 64;
  bool bJoined = false;  // the second file is a card of the set
};

void PrintTo(const SWaveRow& o, std::ostream* po) { *po << o.pszName; }

class ConvForeignWave : public ConvForeign, public ::testing::WithParamInterface<SWaveRow> {
 protected:

  // Writes the frames with Python's wave module and reads them back with
  // it: the container values in frame order, as Python sees them.
  std::vector<int64_t> vllPythonWave(const std::string& sFile, uint32_t dwChannels, uint32_t dwBytes,
                                     uint32_t dwRate, const std::string& sFrames) {
    static const char kScript[] =
        "import sys, wave, struct\n"
        "p, n, b, r = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])\n"
        "d = bytes.fromhex(sys.argv[5])\n"
        "w = wave.open(p, 'wb'); w.setnchannels(n); w.setsampwidth(b); w.setframerate(r); w.writeframes(d); w.close()\n"
        "w = wave.open(p, 'rb'); f = w.readframes(w.getnframes()); b = w.getsampwidth()\n"
        "print(' '.join(map(str, struct.unpack('<%d%s' % (len(f) // b, {2: 'h', 4: 'i'}[b]), f))))\n";
    static const char kHex[] = "0123456789abcdef";
    std::string sHex;
    for (unsigned char c : sFrames) {
      sHex.push_back(kHex[c >> 4]);
      sHex.push_back(kHex[c & 15]);
    }
    const SRunResult o = oPython(kScript, {sFile, std::to_string(dwChannels), std::to_string(dwBytes),
                                           std::to_string(dwRate), sHex});
    EXPECT_EQ(o.nExit, 0) << o.sErr;
    std::vector<int64_t> v;
    std::istringstream oIn(o.sOut);
    for (int64_t ll; oIn >> ll;) v.push_back(ll);
    return v;
  }

  // Frames of left-justified samples: sample i of channel c runs over the
  // valid range, its extremes included.
  static std::string sFrames(uint32_t dwChannels, uint32_t dwBytes, uint32_t dwValidBits, uint32_t dwFrames) {
    const int64_t llMax = (int64_t(1) << (dwValidBits - 1)) - 1;
    std::string s;
    for (uint32_t i = 0; i < dwFrames; ++i)
      for (uint32_t c = 0; c < dwChannels; ++c) {
        int64_t ll = (int64_t(i) * 2 * llMax) / (dwFrames - 1) - llMax + int64_t(c) * 3 - 1;
        if (i == 0) ll = -llMax - 1;
        if (i == dwFrames - 1) ll = llMax;
        ll = std::min(std::max(ll, -llMax - 1), llMax);
        const uint64_t qw = static_cast<uint64_t>(ll) << (8 * dwBytes - dwValidBits);
        for (uint32_t k = 0; k < dwBytes; ++k) s.push_back(static_cast<char>((qw >> (8 * k)) & 0xFF));
      }
    return s;
  }

  // The file with its "fmt " chunk replaced by the extensible form.
  static std::string sExtensible(const std::string& sWave, uint16_t wSubFormat, uint32_t dwValidBits) {
    std::string sFmt;
    vPut16(sFmt, 0xFFFE);
    sFmt += sWave.substr(22, 14);  // channels, rate, byte rate, block align, container bits
    vPut16(sFmt, 22);
    vPut16(sFmt, static_cast<uint16_t>(dwValidBits));
    vPut32(sFmt, 0);
    vPut16(sFmt, wSubFormat);
    sFmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    const std::string sData = sWave.substr(36);
    std::string s = "RIFF";
    vPut32(s, static_cast<uint32_t>(4 + 8 + sFmt.size() + sData.size()));
    s += "WAVEfmt ";
    vPut32(s, static_cast<uint32_t>(sFmt.size()));
    return s + sFmt + sData;
  }
};

// The output (volts, one line per frame) holds every frame of the file:
// the sample shifted down to its valid bits over the full scale of those
// bits; formats that are not PCM fail with the engine's code.
TEST_P(ConvForeignWave, VoltsOfEverySample) {
  const SWaveRow& oRow = GetParam();
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
  const std::string sSource = sPath("take.wav");
  const std::vector<int64_t> vllFrames = vllPythonWave(sSource, oRow.dwChannels, oRow.dwBytes, kRate,
                                                       sFrames(oRow.dwChannels, oRow.dwBytes, oRow.dwValidBits, 64));
  ASSERT_EQ(vllFrames.size(), 64u * oRow.dwChannels);
  std::string sWave = sReadFile(sSource);
  ASSERT_EQ(sWave.substr(12, 4), "fmt ");
  ASSERT_EQ(sWave.substr(36, 4), "data");
  switch (oRow.eEdit) {
    case EWaveEdit::None: break;
    case EWaveEdit::Bits12: sWave[34] = 12; break;
    case EWaveEdit::Extensible: sWave = sExtensible(sWave, 1, oRow.dwValidBits); break;
    case EWaveEdit::ExtFloat: sWave = sExtensible(sWave, 3, oRow.dwValidBits); break;
    case EWaveEdit::ExtMuLaw: sWave = sExtensible(sWave, 7, oRow.dwValidBits); break;
  }
  vWriteFile(sSource, sWave);
  std::vector<int64_t> vllCard;
  if (oRow.dwCardChannels)
    vllCard = vllPythonWave(sPath("take_sn2.wav"), oRow.dwCardChannels, 2, oRow.dwCardRate,
                            sFrames(oRow.dwCardChannels, 2, 16, oRow.dwCardFrames));

  const std::string sOutput = sPath("out.txt");
  const SRunResult oRun = oRunConverter({"-q", "-i", sSource, "-f", "ascii,values=y,precision=6", "-o", sOutput});
  if (oRow.eEdit == EWaveEdit::ExtFloat || oRow.eEdit == EWaveEdit::ExtMuLaw) {
    EXPECT_EQ(oRun.nExit, 1);
    EXPECT_EQ(oRun.sErr, std::string("Opening input file failed: ") + kFormatError + "\n");
    return;
  }
  ASSERT_EQ(oRun.nExit, 0) << oRun.sErr;
  const auto voLines = voNumberLines(sReadFile(sOutput));
  ASSERT_EQ(voLines.size(), 64u);
  const uint32_t dwShift = 8 * oRow.dwBytes - oRow.dwValidBits;
  const double dMax = static_cast<double>((int64_t(1) << (oRow.dwValidBits - 1)) - 1);
  for (uint32_t i = 0; i < 64; ++i) {
    ASSERT_EQ(voLines[i].size(), oRow.dwChannels + (oRow.bJoined ? oRow.dwCardChannels : 0)) << "frame " << i;
    for (uint32_t c = 0; c < oRow.dwChannels; ++c) {
      const double dExpected = static_cast<double>(vllFrames[i * oRow.dwChannels + c] >> dwShift) / dMax;
      ASSERT_NEAR(voLines[i][c], dExpected, 2e-6) << "frame " << i << " channel " << c;
    }
    for (uint32_t c = 0; oRow.bJoined && c < oRow.dwCardChannels; ++c)
      ASSERT_NEAR(voLines[i][oRow.dwChannels + c], vllCard[i * oRow.dwCardChannels + c] / 32767.0, 2e-6)
          << "frame " << i << " card 1 channel " << c;
  }
}

const SWaveRow kWaveRows[] = {
    {"pcm16_stereo", 2, 2, 16, EWaveEdit::None},
    {"pcm12_left_justified", 2, 2, 12, EWaveEdit::Bits12},
    {"extensible_pcm16_three_channels", 3, 2, 16, EWaveEdit::Extensible},
    {"extensible_pcm12_in_16", 2, 2, 12, EWaveEdit::Extensible},
    {"extensible_pcm24_in_32", 2, 4, 24, EWaveEdit::Extensible},
    {"extensible_pcm32", 1, 4, 32, EWaveEdit::Extensible},
    {"extensible_float_refused", 1, 4, 32, EWaveEdit::ExtFloat},
    {"extensible_mulaw_refused", 1, 2, 16, EWaveEdit::ExtMuLaw},
    {"unrelated_card_file_other_rate", 2, 2, 16, EWaveEdit::None, 1, 44100, 64, false},
    {"unrelated_card_file_other_length", 2, 2, 16, EWaveEdit::None, 2, kRate, 100, false},
    {"card_file_of_the_recording", 2, 2, 16, EWaveEdit::None, 1, kRate, 64, true},
};

INSTANTIATE_TEST_SUITE_P(Files, ConvForeignWave, ::testing::ValuesIn(kWaveRows),
                         [](const ::testing::TestParamInfo<SWaveRow>& o) { return std::string(o.param.pszName); });

// A 12-bit file of the engine (its samples right-justified, as its text
// header says) reads back unchanged.
TEST_F(ConvForeign, EngineTwelveBitWaveUnchanged) {
  std::vector<std::vector<int16_t>> voSamples(2, std::vector<int16_t>(200));
  for (size_t c = 0; c < 2; ++c)
    for (size_t i = 0; i < 200; ++i) voSamples[c][i] = static_cast<int16_t>((int(i) * 41 + int(c) * 7) % 4096 - 2048);
  const std::string sSource = sPath("engine.wav");
  ASSERT_EQ(dwSaveSource(17, sSource, {L"a", L"b"}, voSamples, 1000, 12), 0u);
  const std::string sOutput = sPath("out.txt");
  const SRunResult oRun = oRunConverter({"-q", "-i", sSource, "-f", "ascii,values=y,format=signed", "-o", sOutput});
  ASSERT_EQ(oRun.nExit, 0) << oRun.sErr;
  const auto voLines = voNumberLines(sReadFile(sOutput));
  ASSERT_EQ(voLines.size(), 200u);
  for (size_t i = 0; i < 200; ++i)
    for (size_t c = 0; c < 2; ++c) ASSERT_EQ(voLines[i][c], voSamples[c][i]) << "sample " << i;
}

// ---- text files of other programs ----

// Lines of blank-separated cells; cell c of line i is f(i, c).
template <typename F>
std::string sTable(uint32_t dwLines, uint32_t dwCells, F f) {
  std::string s;
  for (uint32_t i = 0; i < dwLines; ++i) {
    for (uint32_t c = 0; c < dwCells; ++c) s += (c ? " " : "") + f(i, c);
    s += "\n";
  }
  return s;
}

std::string sInts(uint32_t dwLines, uint32_t dwCells) {
  return sTable(dwLines, dwCells, [](uint32_t i, uint32_t c) { return std::to_string(int(i) * (c % 2 ? -3 : 5) + int(c)); });
}

struct SAsciiRow {
  const char* pszName;
  std::string sEarlier;  // converted first (its side file stays), "" none
  std::string sText;     // then the file holds this
  const char* pszFormat;
  bool bConverts;        // else the format error and no output
};

void PrintTo(const SAsciiRow& o, std::ostream* po) { *po << o.pszName; }

class ConvForeignAscii : public ConvForeign, public ::testing::WithParamInterface<SAsciiRow> {};

// Every line and cell of the text arrives: integers exactly (raw samples),
// other numbers within the step of a 16-bit scale over their range, a 0
// as 0. A cell that is no finite number fails the conversion.
TEST_P(ConvForeignAscii, EveryCellArrives) {
  const SAsciiRow& oRow = GetParam();
  const std::string sSource = sPath("in.txt");
  const std::string sOutput = sPath("out.txt");
  if (!oRow.sEarlier.empty()) {
    vWriteFile(sSource, oRow.sEarlier);
    ASSERT_EQ(oRunConverter({"-q", "-i", sSource, "-f", oRow.pszFormat, "-o", sOutput}).nExit, 0);
    ASSERT_EQ(vsFiles("in_asciiheader.txt").size(), 1u) << "the first import records its layout";
    std::remove(sOutput.c_str());
  }
  vWriteFile(sSource, oRow.sText);
  const SRunResult oRun = oRunConverter({"-q", "-i", sSource, "-f", oRow.pszFormat, "-o", sOutput});
  if (!oRow.bConverts) {
    EXPECT_EQ(oRun.nExit, 1);
    EXPECT_EQ(oRun.sErr, std::string("Writing output file failed: ") + sOutput + ": " + kFormatError + "\n");
    EXPECT_EQ(vsFiles("out"), std::vector<std::string>());
    return;
  }
  ASSERT_EQ(oRun.nExit, 0) << oRun.sErr;
  std::vector<std::vector<double>> voIn;
  for (const auto& v : voNumberLines(oRow.sText)) voIn.push_back(v);
  const auto voOut = voNumberLines(sReadFile(sOutput));
  ASSERT_EQ(voOut.size(), voIn.size());
  double dLargest = 0;
  for (const auto& v : voIn)
    for (double d : v) dLargest = std::max(dLargest, std::fabs(d));
  const double dStep = 2 * dLargest / 32768;
  for (size_t i = 0; i < voIn.size(); ++i) {
    ASSERT_EQ(voOut[i].size(), voIn[i].size()) << "line " << i;
    for (size_t c = 0; c < voIn[i].size(); ++c) {
      const double dIn = voIn[i][c], dOut = voOut[i][c];
      ASSERT_TRUE(std::isfinite(dOut)) << "line " << i << " cell " << c;
      if (dIn == std::floor(dIn) && dLargest < 32768)
        ASSERT_EQ(dOut, dIn) << "line " << i << " cell " << c;
      else if (dIn == 0)
        ASSERT_EQ(dOut, 0.0) << "line " << i << " cell " << c;
      else
        ASSERT_LE(std::fabs(dOut - dIn), dStep) << "line " << i << " cell " << c << ": " << dOut << " for " << dIn;
    }
  }
}

const char kRaw[] = "ascii,values=y,format=signed";
const char kVolts[] = "ascii,values=y,format=scient,precision=9";

std::string sWithCell(std::string s, const std::string& sOld, const std::string& sNew) {
  return s.replace(s.find(sOld), sOld.size(), sNew);
}

const std::string kQuarters =
    sTable(100, 2, [](uint32_t i, uint32_t c) { return std::to_string(c ? -0.5 * (i % 5) : 0.25 * (i % 7)); });

const SAsciiRow kAsciiRows[] = {
    {"side_file_of_fewer_rows", sInts(200, 2), sInts(400, 2), kRaw, true},
    {"side_file_of_more_rows", sInts(400, 2), sInts(200, 2), kRaw, true},
    {"side_file_of_more_columns", sInts(200, 3), sInts(200, 2), kRaw, true},
    {"side_file_of_fewer_columns", sInts(200, 2), sInts(200, 3), kRaw, true},
    {"side_file_without_the_comment_lines", sInts(200, 2), "# from elsewhere\n# two lines\n" + sInts(200, 2), kRaw,
     true},
    {"side_file_of_the_same_text", sInts(200, 2), sInts(200, 2), kRaw, true},
    {"quarters", "", kQuarters, kVolts, true},
    {"largest_values_of_both_signs", "", "1e308 -1e308\n-1e308 1e308\n0 0\n5e307 -5e307\n", kVolts, true},
    {"one_huge_value", "", sWithCell(kQuarters, "1.500000", "1e+308"), kVolts, true},
    {"nan_cell", "", sWithCell(kQuarters, "1.500000", "nan"), kVolts, false},
    {"inf_cell", "", sWithCell(kQuarters, "1.500000", "-inf"), kVolts, false},
};

INSTANTIATE_TEST_SUITE_P(Texts, ConvForeignAscii, ::testing::ValuesIn(kAsciiRows),
                         [](const ::testing::TestParamInfo<SAsciiRow>& o) { return std::string(o.param.pszName); });

// A side file that fits the text keeps what the user put into it.
TEST_F(ConvForeign, FittingSideFileKeepsTheNames) {
  const std::string sSource = sPath("in.txt");
  const std::string sOutput = sPath("out.txt");
  vWriteFile(sSource, sInts(20, 2));
  ASSERT_EQ(oRunConverter({"-q", "-i", sSource, "-f", kRaw, "-o", sOutput}).nExit, 0);
  const std::string sSide = sPath("in_asciiheader.txt");
  const std::string sHeader = sReadFile(sSide);
  ASSERT_NE(sHeader.find("Name = AI-Ch-1"), std::string::npos) << sHeader;
  vWriteFile(sSide, sWithCell(sHeader, "Name = AI-Ch-1", "Name = Pressure"));
  const SRunResult oRun =
      oRunConverter({"-q", "-w", "-i", sSource, "-f", "ascii,values=y,format=signed,header=y", "-o", sOutput});
  ASSERT_EQ(oRun.nExit, 0) << oRun.sErr;
  EXPECT_EQ(sReadFile(sOutput).rfind("AI-Ch-0 Pressure", 0), 0u) << sReadFile(sOutput).substr(0, 80);
}

// ---- sample counts claimed but not stored ----

enum class ESourceKind { Native, PrevGen };

struct SCountRow {
  const char* pszName;
  ESourceKind eKind;
  uint64_t qwClaim;  // samples per channel the edited file claims; 0: as stored
};

void PrintTo(const SCountRow& o, std::ostream* po) { *po << o.pszName; }

class ConvClaimedCounts : public ConvForeign, public ::testing::WithParamInterface<SCountRow> {};

// A file of the engine whose count claims more samples than it stores is
// damaged: the conversion fails with the engine's code for it and writes
// nothing; a true claim converts every stored sample.
TEST_P(ConvClaimedCounts, NoSampleIsInvented) {
  const SCountRow& oRow = GetParam();
  constexpr uint32_t kStored = 1001;
  std::vector<std::vector<int16_t>> voSamples(2, std::vector<int16_t>(kStored));
  for (size_t c = 0; c < 2; ++c)
    for (size_t i = 0; i < kStored; ++i) voSamples[c][i] = static_cast<int16_t>(int(i) * (c ? -7 : 3) + 1);
  const bool bNative = oRow.eKind == ESourceKind::Native;
  const std::string sSource = sPath(bNative ? "in.qvxdat" : "in.qzb");
  ASSERT_EQ(dwSaveSource(bNative ? 1 : 2, sSource, {L"a", L"b"}, voSamples, 1000), 0u);
  std::string sFile = sReadFile(sSource);
  if (oRow.qwClaim && bNative) {
    // Both channel headers of the stream form.
    for (size_t c = 0; c < 2; ++c) {
      const size_t nAt = QVXE_QVXS_HEADER_SIZE + c * QVXE_QVXS_CHANNEL_SIZE + offsetof(ST_QVXE_STREAMCHANNEL, LenH);
      ASSERT_EQ(dwGet32(sFile, nAt + 4), kStored);
      for (int i = 0; i < 4; ++i) {
        sFile[nAt + i] = static_cast<char>((oRow.qwClaim >> (32 + 8 * i)) & 0xFF);
        sFile[nAt + 4 + i] = static_cast<char>((oRow.qwClaim >> (8 * i)) & 0xFF);
      }
    }
  } else if (oRow.qwClaim) {
    // The header's total count (tag 0x1000006): samples of all channels.
    const std::string sTag("\x06\x00\x00\x01", 4);
    const size_t nAt = sFile.find(sTag);
    ASSERT_NE(nAt, std::string::npos);
    ASSERT_EQ(dwGet32(sFile, nAt + 4), 2 * kStored);
    const uint64_t qwTotal = std::min<uint64_t>(2 * oRow.qwClaim, 0xFFFFFFFFu);
    for (int i = 0; i < 4; ++i) sFile[nAt + 4 + i] = static_cast<char>((qwTotal >> (8 * i)) & 0xFF);
  }
  vWriteFile(sSource, sFile);

  const std::string sOutput = sPath("out.txt");
  const SRunResult oRun = oRunConverter({"-q", "-i", sSource, "-f", "ascii,values=y,format=signed", "-o", sOutput});
  if (oRow.qwClaim > kStored) {
    EXPECT_EQ(oRun.nExit, 1);
    EXPECT_EQ(oRun.sErr, "Opening input file failed: read operation reached end of file\n");
    EXPECT_EQ(vsFiles("out"), std::vector<std::string>());
    return;
  }
  ASSERT_EQ(oRun.nExit, 0) << oRun.sErr;
  const auto voLines = voNumberLines(sReadFile(sOutput));
  const uint64_t qwExpected = oRow.qwClaim ? oRow.qwClaim : kStored;
  ASSERT_EQ(voLines.size(), qwExpected);
  for (size_t i = 0; i < qwExpected; ++i)
    for (size_t c = 0; c < 2; ++c) ASSERT_EQ(voLines[i][c], voSamples[c][i]) << "sample " << i;
}

const SCountRow kCountRows[] = {
    {"native_as_stored", ESourceKind::Native, 0},
    {"native_fewer_than_stored", ESourceKind::Native, 500},
    {"native_twice_the_stored", ESourceKind::Native, 2002},
    {"native_largest_count", ESourceKind::Native, ~uint64_t(0)},
    {"previous_generation_as_stored", ESourceKind::PrevGen, 0},
    {"previous_generation_twice_the_stored", ESourceKind::PrevGen, 2002},
    {"previous_generation_largest_count", ESourceKind::PrevGen, 0xFFFFFFFFu},
};

INSTANTIATE_TEST_SUITE_P(Files, ConvClaimedCounts, ::testing::ValuesIn(kCountRows),
                         [](const ::testing::TestParamInfo<SCountRow>& o) { return std::string(o.param.pszName); });

}  // namespace
