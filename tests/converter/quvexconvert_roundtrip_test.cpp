// SPDX-License-Identifier: GPL-3.0-or-later
// Conversions end to end. Source files are made by the engine (save-as from
// an in-memory file of known samples) or written here by hand, converted by
// the built quvexconvert, and the result is read back: through the engine
// for the formats it reads, by this test's own readers for MAT and VCD, and
// by Python's wave module for WAVE. Every sample is compared. Formats that
// this build cannot open yet (the engine answers 0x3000B) are skipped with
// a message saying which.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "conv_child.h"
#include "qvxe_interface.h"
#include "qvx_testpaths.h"

namespace {

using convtest::oRunChild;
using convtest::oRunConverter;
using convtest::SRunResult;
using convtest::SRunSpec;

constexpr uint32_t kErrUnknownType = 0x3000B;
constexpr uint32_t kChannels = 3;
constexpr uint64_t kLen = 70001;  // several blocks of every format and an odd tail
constexpr uint64_t kRate = 250000;
constexpr uint64_t kPicosPerSample = 1000000000000ull / kRate;

// The known samples: kChannels channels of kLen random 16-bit values.
const std::vector<std::vector<int16_t>>& oSamples() {
  static const std::vector<std::vector<int16_t>> o = [] {
    std::mt19937 oGen(20240611);
    std::uniform_int_distribution<int> oValue(-32768, 32767);
    std::vector<std::vector<int16_t>> v(kChannels, std::vector<int16_t>(kLen));
    for (auto& voChannel : v)
      for (int16_t& n : voChannel) n = static_cast<int16_t>(oValue(oGen));
    return v;
  }();
  return o;
}

// The samples frame by frame, as 16-bit little-endian bytes.
std::string sInterleaved() {
  std::string s;
  s.reserve(kLen * kChannels * 2);
  for (uint64_t i = 0; i < kLen; ++i)
    for (uint32_t c = 0; c < kChannels; ++c) {
      const uint16_t w = static_cast<uint16_t>(oSamples()[c][i]);
      s.push_back(static_cast<char>(w & 0xFF));
      s.push_back(static_cast<char>(w >> 8));
    }
  return s;
}

// "" when every sample is the expected one, else the first difference.
std::string sCompare(const std::vector<std::vector<int64_t>>& voGot) {
  if (voGot.size() != kChannels)
    return std::to_string(voGot.size()) + " channels, expected " + std::to_string(kChannels);
  for (uint32_t c = 0; c < kChannels; ++c) {
    if (voGot[c].size() != kLen)
      return "channel " + std::to_string(c) + ": " + std::to_string(voGot[c].size()) + " samples, expected " +
             std::to_string(kLen);
    for (uint64_t i = 0; i < kLen; ++i)
      if (voGot[c][i] != oSamples()[c][i])
        return "channel " + std::to_string(c) + " sample " + std::to_string(i) + ": " + std::to_string(voGot[c][i]) +
               ", expected " + std::to_string(oSamples()[c][i]);
  }
  return "";
}

std::string sReadFile(const std::string& sPath) {
  std::ifstream oIn(sPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(oIn), std::istreambuf_iterator<char>());
}

uint32_t dwU32(const std::string& s, size_t n) {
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

// ---- MAT-file reader (Level 5, little-endian) ----

struct SMatVar {
  std::string sName;
  uint32_t dwClass = 0;
  uint32_t dwRows = 0, dwCols = 0;
  uint32_t dwDataType = 0;
  std::string sData;
};

// One data element at p: its type, size and where its bytes start; the
// small form keeps up to 4 bytes inside the tag. Returns the next offset,
// 0 when the element does not fit.
size_t nElement(const std::string& s, size_t p, size_t nEnd, uint32_t* pdwType, std::string* psData) {
  if (p + 8 > nEnd) return 0;
  const uint32_t dwTag = dwU32(s, p);
  if (dwTag >> 16) {
    const uint32_t dwSize = dwTag >> 16;
    if (dwSize > 4) return 0;
    *pdwType = dwTag & 0xFFFF;
    *psData = s.substr(p + 4, dwSize);
    return p + 8;
  }
  const uint64_t qwSize = dwU32(s, p + 4);
  const uint64_t qwNext = p + 8 + ((qwSize + 7) & ~uint64_t(7));
  if (qwNext > nEnd) return 0;
  *pdwType = dwTag;
  *psData = s.substr(p + 8, qwSize);
  return static_cast<size_t>(qwNext);
}

// The variables of the file, or an error text.
std::string sReadMat(const std::string& s, std::vector<SMatVar>* pvoVars) {
  if (s.size() < 128 || s[126] != 'I' || s[127] != 'M' || s[124] != 0x00 || s[125] != 0x01)
    return "no Level 5 little-endian header";
  size_t p = 128;
  while (p < s.size()) {
    if (p + 8 > s.size() || dwU32(s, p) != 14) return "no matrix element at " + std::to_string(p);
    const uint64_t qwEnd = p + 8 + uint64_t(dwU32(s, p + 4));
    if (qwEnd > s.size()) return "matrix element at " + std::to_string(p) + " runs past the end";
    const size_t nEnd = static_cast<size_t>(qwEnd);
    SMatVar o;
    uint32_t dwType = 0;
    std::string sFlags, sDims, sName;
    size_t q = nElement(s, p + 8, nEnd, &dwType, &sFlags);
    if (!q || dwType != 6 || sFlags.size() != 8) return "array flags at " + std::to_string(p);
    o.dwClass = uint8_t(sFlags[0]);
    q = nElement(s, q, nEnd, &dwType, &sDims);
    if (!q || dwType != 5 || sDims.size() != 8) return "dimensions at " + std::to_string(p);
    o.dwRows = dwU32(sDims, 0);
    o.dwCols = dwU32(sDims, 4);
    q = nElement(s, q, nEnd, &dwType, &o.sName);
    if (!q || dwType != 1) return "name at " + std::to_string(p);
    q = nElement(s, q, nEnd, &o.dwDataType, &o.sData);
    if (!q || q != nEnd) return "data of " + o.sName;
    pvoVars->push_back(std::move(o));
    p = nEnd;
  }
  return "";
}

// ---- VCD reader ----

struct SVcdVar {
  std::string sKind, sId, sName;
  uint32_t dwSize = 0;
};

struct SVcd {
  std::vector<SVcdVar> voVars;
  // Per identifier its value changes (time in ps, value text); the
  // initial values of $dumpvars come first at time 0.
  std::map<std::string, std::vector<std::pair<uint64_t, std::string>>> oChanges;
};

std::string sReadVcd(const std::string& sText, SVcd* po) {
  std::istringstream oIn(sText);
  std::string sLine;
  bool bTimescale = false, bDefinitions = true;
  uint64_t qwTime = 0;
  while (std::getline(oIn, sLine)) {
    if (bDefinitions) {
      std::istringstream oWords(sLine);
      std::string sWord;
      oWords >> sWord;
      if (sWord == "$timescale") {
        std::string sNumber, sUnit;
        oWords >> sNumber >> sUnit;
        if (sNumber != "1" || sUnit != "ps") return "time scale " + sLine;
        bTimescale = true;
      } else if (sWord == "$var") {
        SVcdVar o;
        oWords >> o.sKind >> o.dwSize >> o.sId >> o.sName;
        po->voVars.push_back(o);
      } else if (sWord == "$enddefinitions") {
        bDefinitions = false;
      }
      continue;
    }
    if (sLine.empty() || sLine == "$dumpvars" || sLine == " $end" || sLine == "$end") continue;
    if (sLine[0] == '#') {
      const uint64_t qwNext = std::stoull(sLine.substr(1));
      if (qwNext < qwTime) return "time runs backwards at " + sLine;
      qwTime = qwNext;
      continue;
    }
    const size_t nBlank = sLine.find(' ');
    if ((sLine[0] != 'b' && sLine[0] != 'r') || nBlank == std::string::npos) {
      // One-bit values: the value character, then the identifier.
      if (sLine.size() < 2) return "value line " + sLine;
      po->oChanges[sLine.substr(1)].emplace_back(qwTime, sLine.substr(0, 1));
    } else {
      po->oChanges[sLine.substr(nBlank + 1)].emplace_back(qwTime, sLine.substr(0, nBlank));
    }
  }
  return bTimescale ? "" : "no time scale";
}

// The value of one variable at every sample, as a signed 16-bit number.
std::vector<int64_t> voReplay(const SVcd& o, const std::string& sId) {
  std::vector<int64_t> v(kLen, 0);
  const auto it = o.oChanges.find(sId);
  if (it == o.oChanges.end()) return v;
  size_t n = 0;
  uint16_t wNow = 0;
  for (uint64_t i = 0; i < kLen; ++i) {
    while (n < it->second.size() && it->second[n].first <= i * kPicosPerSample) {
      const std::string& sValue = it->second[n].second;
      uint32_t dw = 0;
      for (size_t k = 1; k < sValue.size(); ++k) dw = dw * 2 + (sValue[k] == '1');
      wNow = static_cast<uint16_t>(dw);
      ++n;
    }
    v[i] = static_cast<int16_t>(wNow);
  }
  return v;
}

// ---- the fixture ----

enum class ESource { Binary, Ascii, Native, PrevGen, Wave };
enum class ECheck { Engine, Matlab, MatlabTime, Vcd, VcdInteger };

const char* pszTypeName(uint32_t dwType) {
  switch (dwType) {
    case 1: return "native (.qvxdat)";
    case 2: return "previous generation (.qzb)";
    case 4: return "ASCII";
    case 8: return "MAT";
    case 16: return "pure binary";
    case 17: return "WAVE";
    case 18: return "VCD";
    default: return "unknown";
  }
}

struct SRoundTripRow {
  const char* pszName;
  ESource eSource;
  const char* pszFormat;  // the argument of -f
  const char* pszExt;     // of the output file
  uint32_t dwOutType;     // engine type that reads the output back
  ECheck eCheck;
  // Pure binary: the raw layout bits that the sorting selects for these
  // samples (0x10000 ascending channels, 0x20000 the card's order); 0: not
  // looked at.
  uint32_t dwBinLayout = 0;
};

void PrintTo(const SRoundTripRow& o, std::ostream* po) { *po << o.pszName << " (-f " << o.pszFormat << ")"; }

// A running engine (no cards) and this test's own file names.
class ConvFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // No driver and no user setup: files need neither.
    setenv("QVX_KRVM_LIBRARY", "none", 1);
    setenv("HOME", QVX_TEST_TMPDIR, 1);
    m_hEngine = QVXEng_Start(nullptr, 4, 0);
    ASSERT_NE(m_hEngine, nullptr);
    uint32_t dwDevices = 0;
    ASSERT_EQ(QVXHW_InitHardware(m_hEngine, &dwDevices, nullptr), 0u);
    const ::testing::TestInfo* po = ::testing::UnitTest::GetInstance()->current_test_info();
    // Ends in a character no test name holds: "bin_to_vcd" must not take
    // (and remove) the files of "bin_to_vcd_int" running beside it.
    m_sPrefix = std::string("conv_") + po->test_suite_name() + "." + po->name() + "-";
    for (char& c : m_sPrefix)
      if (c == '/') c = '_';
    vRemoveFiles();
  }
  void TearDown() override {
    if (m_hEngine) QVXEng_Stop(m_hEngine);
  }

  std::string sPath(const std::string& sName) const { return std::string(QVX_TEST_TMPDIR) + "/" + m_sPrefix + sName; }

  // Every file of this test's earlier runs (data, header and side files).
  void vRemoveFiles() const {
    DIR* poDir = opendir(QVX_TEST_TMPDIR);
    if (!poDir) return;
    std::vector<std::string> vs;
    while (const dirent* po = readdir(poDir))
      if (std::strncmp(po->d_name, m_sPrefix.c_str(), m_sPrefix.size()) == 0) vs.push_back(po->d_name);
    closedir(poDir);
    for (const std::string& s : vs) std::remove((std::string(QVX_TEST_TMPDIR) + "/" + s).c_str());
  }

  uint32_t dwOpen(uint32_t dwType, const std::string& sFile, uint32_t dwMode, QVXE_FILE_HANDLE* ph) {
    const std::wstring ws(sFile.begin(), sFile.end());
    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof oParam);
    oParam.pwszPath = ws.c_str();
    return QVXFile_dwOpenFile(m_hEngine, dwType, &oParam, dwMode, ph);
  }

  // An in-memory file with the known samples at kRate; the channel
  // records carry dwFlags, and card 0 gets dwStamps timestamps (stamp i
  // has the value kStampBase + 1000 i).
  static constexpr uint64_t kStampBase = 0x100000007ull;
  QVXE_FILE_HANDLE hMemorySource(uint32_t dwFlags = 0, uint32_t dwStamps = 0) {
    ST_QVXE_OPENPARAM oParam;
    std::memset(&oParam, 0, sizeof oParam);
    QVXE_FILE_HANDLE h = nullptr;
    EXPECT_EQ(QVXFile_dwOpenFile(m_hEngine, 0, &oParam, QVXE_OPENMODE_CREATE, &h), 0u);
    for (uint32_t c = 0; c < kChannels; ++c) {
      ST_QVXE_CHINFO oRec;
      std::memset(&oRec, 0, sizeof oRec);
      const std::wstring wsName = L"Input " + std::to_wstring(c);
      std::wcsncpy(oRec.Name, wsName.c_str(), 31);
      std::wcsncpy(oRec.XUnit, L"s", 4);
      std::wcsncpy(oRec.YUnit, L"V", 4);
      oRec.LenL = static_cast<uint32_t>(kLen);
      oRec.Samplerate = kRate;
      oRec.Resolution = 16;
      oRec.MaxADCValue = 32767;
      oRec.MaxRange = 1.0;
      oRec.MinRange = -1.0;
      oRec.OrigMaxRange = 1000;
      oRec.OrigMinRange = -1000;
      oRec.Flags = dwFlags;
      EXPECT_EQ(QVXFile_dwSetChannelInfo(m_hEngine, h, c, 0, &oRec), 0u);
    }
    const uint32_t dwPiece = 8192;
    for (uint64_t p = 0; p < kLen; p += dwPiece) {
      ST_QVXE_BLOCKREQUEST oReq;
      std::memset(&oReq, 0, sizeof oReq);
      oReq.dwType = QVXE_REQ_DATA;
      oReq.dwPosL = static_cast<uint32_t>(p);
      ST_QVXE_BLOCKRESULT oData;
      std::memset(&oData, 0, sizeof oData);
      oData.lSampleType = QVXE_SAMPLES_INT16;
      for (uint32_t c = 0; c < kChannels; ++c) {
        oReq.adwAMask[0] |= 1u << c;
        oData.apvAData[c] = const_cast<int16_t*>(oSamples()[c].data() + p);
      }
      const int32_t lCount = static_cast<int32_t>(std::min<uint64_t>(dwPiece, kLen - p));
      EXPECT_EQ(QVXFile_dwWriteBlock(m_hEngine, h, &oReq, &oData, lCount), 0u);
    }
    if (dwStamps) {
      std::vector<ST_QVXE_TIMESTAMP> voStamps(dwStamps);
      std::memset(voStamps.data(), 0, voStamps.size() * sizeof(ST_QVXE_TIMESTAMP));
      for (uint32_t i = 0; i < dwStamps; ++i) {
        const uint64_t qw = kStampBase + 1000ull * i;
        voStamps[i].dwStampH = static_cast<uint32_t>(qw >> 32);
        voStamps[i].dwStampL = static_cast<uint32_t>(qw);
      }
      EXPECT_EQ(QVXFile_dwWriteTimeStamps(m_hEngine, h, 0, 0, voStamps.data(), dwStamps), 0u);
    }
    return h;
  }

  // A disk file of the type made from the in-memory file by save-as.
  uint32_t dwSaveSource(uint32_t dwType, const std::string& sFile, uint32_t dwFlags = 0, uint32_t dwStamps = 0) {
    QVXE_FILE_HANDLE hMemory = hMemorySource(dwFlags, dwStamps);
    QVXE_FILE_HANDLE hDisk = nullptr;
    uint32_t dwErr = dwOpen(dwType, sFile, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE, &hDisk);
    if (dwErr == 0) {
      dwErr = QVXFile_dwSaveAs(m_hEngine, hMemory, hDisk, 0, nullptr);
      const uint32_t dwClose = QVXFile_dwCloseFile(m_hEngine, hDisk);
      if (dwErr == 0) dwErr = dwClose;
    }
    QVXFile_dwCloseFile(m_hEngine, hMemory);
    return dwErr;
  }

  // Signed integers, one line per sample: raw values to the ASCII reader.
  static void vWriteAsciiSource(const std::string& sFile) {
    std::ofstream oOut(sFile, std::ios::binary | std::ios::trunc);
    for (uint64_t i = 0; i < kLen; ++i)
      oOut << oSamples()[0][i] << ' ' << oSamples()[1][i] << ' ' << oSamples()[2][i] << '\n';
  }

  // A canonical PCM WAVE file: RIFF, "fmt " of 16 bytes, "data".
  static void vWriteWaveSource(const std::string& sFile) {
    const std::string sData = sInterleaved();
    std::string s = "RIFF";
    vPut32(s, static_cast<uint32_t>(36 + sData.size()));
    s += "WAVEfmt ";
    vPut32(s, 16);
    vPut16(s, 1);  // PCM
    vPut16(s, kChannels);
    vPut32(s, static_cast<uint32_t>(kRate));
    vPut32(s, static_cast<uint32_t>(kRate * kChannels * 2));
    vPut16(s, kChannels * 2);
    vPut16(s, 16);
    s += "data";
    vPut32(s, static_cast<uint32_t>(sData.size()));
    s += sData;
    std::ofstream(sFile, std::ios::binary | std::ios::trunc) << s;
  }

  struct SReadBack {
    uint32_t dwError = 0;
    uint64_t qwRate = 0;  // of channel 0
    std::vector<std::vector<int64_t>> voSamples;
  };

  // Every sample of every analog channel of a file, through the flat
  // interface.
  SReadBack oReadBack(uint32_t dwType, const std::string& sFile) {
    SReadBack o;
    QVXE_FILE_HANDLE h = nullptr;
    if ((o.dwError = dwOpen(dwType, sFile, QVXE_OPENMODE_READ, &h)) != 0) return o;
    ST_QVXE_FILEINFO oInfo;
    EXPECT_EQ(QVXFile_dwGetFileInfo(m_hEngine, h, 0, &oInfo), 0u);
    EXPECT_GT(oInfo.BlockLen, 0u);
    for (uint32_t c = 0; c < oInfo.NumAChannels && oInfo.BlockLen; ++c) {
      ST_QVXE_CHINFO oRec;
      EXPECT_EQ(QVXFile_dwGetChannelInfo(m_hEngine, h, c, 0, 0, &oRec), 0u);
      if (c == 0) o.qwRate = oRec.Samplerate;
      const uint64_t qwLen = uint64_t(oRec.LenH) << 32 | oRec.LenL;
      std::vector<int64_t> v;
      for (uint64_t p = 0; p < qwLen; p += oInfo.BlockLen) {
        ST_QVXE_BLOCKREQUEST oReq;
        std::memset(&oReq, 0, sizeof oReq);
        oReq.dwType = QVXE_REQ_DATA;
        oReq.dwPosH = static_cast<uint32_t>(p >> 32);
        oReq.dwPosL = static_cast<uint32_t>(p);
        oReq.adwAMask[c / 32] = 1u << (c % 32);
        ST_QVXE_BLOCKRESULT oRes;
        std::memset(&oRes, 0, sizeof oRes);
        const uint32_t dwErr = QVXFile_dwReadBlock(m_hEngine, h, &oReq, &oRes);
        if (dwErr) {
          ADD_FAILURE() << "channel " << c << " read at " << p << ": 0x" << std::hex << dwErr;
          break;
        }
        for (uint64_t i = 0; i < oInfo.BlockLen && p + i < qwLen; ++i) {
          if (oRes.lSampleType == QVXE_SAMPLES_INT32)
            v.push_back(static_cast<const int32_t*>(oRes.apvAData[0])[i]);
          else if (oRes.lSampleType == QVXE_SAMPLES_INT16)
            v.push_back(static_cast<const int16_t*>(oRes.apvAData[0])[i]);
          else
            ADD_FAILURE() << "sample type " << oRes.lSampleType << " is not raw";
        }
        QVXFile_dwFreeBlock(m_hEngine, h, static_cast<int32_t>(oRes.dwBlockId), 1);
        if (oRes.lSampleType != QVXE_SAMPLES_INT32 && oRes.lSampleType != QVXE_SAMPLES_INT16) break;
      }
      o.voSamples.push_back(std::move(v));
    }
    EXPECT_EQ(QVXFile_dwCloseFile(m_hEngine, h), 0u);
    return o;
  }

  // True when the engine opens files of the type in the mode; the probe
  // file is removed again.
  bool bTypeOpens(uint32_t dwType, uint32_t dwMode, const std::string& sFile) {
    QVXE_FILE_HANDLE h = nullptr;
    const uint32_t dwErr = dwOpen(dwType, sFile, dwMode, &h);
    if (h) QVXFile_dwCloseFile(m_hEngine, h);
    if (dwMode != QVXE_OPENMODE_READ) std::remove(sFile.c_str());
    return dwErr != kErrUnknownType;
  }

  QVXE_HANDLE m_hEngine = nullptr;
  std::string m_sPrefix;
};

class ConvRoundTrip : public ConvFiles, public ::testing::WithParamInterface<SRoundTripRow> {};

TEST_P(ConvRoundTrip, EverySampleArrives) {
  const SRoundTripRow& oRow = GetParam();

  // The source file.
  struct SSourceKind {
    uint32_t dwType;
    const char* pszExt;
  };
  const std::map<ESource, SSourceKind> oKinds = {{ESource::Binary, {16, "bin"}},
                                                 {ESource::Ascii, {4, "txt"}},
                                                 {ESource::Native, {1, "qvxdat"}},
                                                 {ESource::PrevGen, {2, "qzb"}},
                                                 {ESource::Wave, {17, "wav"}}};
  const SSourceKind oKind = oKinds.at(oRow.eSource);
  const std::string sSource = sPath(std::string("in.") + oKind.pszExt);
  if (oRow.eSource == ESource::Ascii)
    vWriteAsciiSource(sSource);
  else if (oRow.eSource == ESource::Wave)
    vWriteWaveSource(sSource);
  else {
    const uint32_t dwErr = dwSaveSource(oKind.dwType, sSource);
    if (dwErr == kErrUnknownType) GTEST_SKIP() << "this build writes no " << pszTypeName(oKind.dwType) << " files yet";
    ASSERT_EQ(dwErr, 0u) << "making the source";
  }
  if (!bTypeOpens(oKind.dwType, QVXE_OPENMODE_READ, sSource))
    GTEST_SKIP() << "this build reads no " << pszTypeName(oKind.dwType) << " files yet";
  if (!bTypeOpens(oRow.dwOutType, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE,
                  sPath(std::string("probe.") + oRow.pszExt)))
    GTEST_SKIP() << "this build writes no " << pszTypeName(oRow.dwOutType) << " files yet";

  // The conversion.
  const std::string sOutput = sPath(std::string("out.") + oRow.pszExt);
  const SRunResult oRun = oRunConverter({"-q", "-i", sSource, "-f", oRow.pszFormat, "-o", sOutput});
  ASSERT_EQ(oRun.nExit, 0) << oRun.sErr;
  EXPECT_EQ(oRun.sOut, "");
  EXPECT_EQ(oRun.sErr, "");

  const std::string sFile = sReadFile(sOutput);
  switch (oRow.eCheck) {
    case ECheck::Engine: {
      const SReadBack o = oReadBack(oRow.dwOutType, sOutput);
      if (o.dwError == kErrUnknownType)
        GTEST_SKIP() << "converted, but this build reads no " << pszTypeName(oRow.dwOutType)
                     << " files yet to compare";
      ASSERT_EQ(o.dwError, 0u) << "opening the output";
      EXPECT_EQ(sCompare(o.voSamples), "");
      // A hand-written ASCII source has no sample rate of its own.
      if (oRow.eSource != ESource::Ascii) {
        EXPECT_EQ(o.qwRate, kRate);
      }
      break;
    }
    case ECheck::Matlab:
    case ECheck::MatlabTime: {
      std::vector<SMatVar> voVars;
      ASSERT_EQ(sReadMat(sFile, &voVars), "");
      const bool bTime = oRow.eCheck == ECheck::MatlabTime;
      ASSERT_EQ(voVars.size(), kChannels * (bTime ? 2 : 1));
      std::vector<std::vector<int64_t>> voGot;
      for (uint32_t c = 0; c < kChannels; ++c) {
        const SMatVar& oVar = voVars[c * (bTime ? 2 : 1)];
        EXPECT_EQ(oVar.sName, "Input_" + std::to_string(c));
        EXPECT_EQ(oVar.dwClass, 10u) << "int16 array";
        EXPECT_EQ(oVar.dwDataType, 3u) << "miINT16";
        EXPECT_EQ(oVar.dwRows, 1u);
        EXPECT_EQ(oVar.dwCols, kLen);
        std::vector<int64_t> v(oVar.sData.size() / 2);
        for (size_t i = 0; i < v.size(); ++i)
          v[i] = static_cast<int16_t>(uint8_t(oVar.sData[2 * i]) | uint8_t(oVar.sData[2 * i + 1]) << 8);
        voGot.push_back(std::move(v));
        if (!bTime) continue;
        // The time of every sample in milliseconds.
        const SMatVar& oTime = voVars[c * 2 + 1];
        EXPECT_EQ(oTime.sName, "Input_" + std::to_string(c) + "_Xms");
        EXPECT_EQ(oTime.dwClass, 6u) << "double array";
        ASSERT_EQ(oTime.sData.size(), kLen * sizeof(double));
        for (uint64_t i = 0; i < kLen; ++i) {
          double d;
          std::memcpy(&d, oTime.sData.data() + i * sizeof d, sizeof d);
          const double dExpected = static_cast<double>(i) * 1000.0 / kRate;
          ASSERT_NEAR(d, dExpected, 1e-9 * std::max(1.0, dExpected)) << oTime.sName << " sample " << i;
        }
      }
      EXPECT_EQ(sCompare(voGot), "");
      break;
    }
    case ECheck::Vcd:
    case ECheck::VcdInteger: {
      SVcd oVcd;
      ASSERT_EQ(sReadVcd(sFile, &oVcd), "");
      ASSERT_EQ(oVcd.voVars.size(), kChannels);
      std::vector<std::vector<int64_t>> voGot;
      for (const SVcdVar& oVar : oVcd.voVars) {
        EXPECT_EQ(oVar.sKind, oRow.eCheck == ECheck::Vcd ? "wire" : "integer") << oVar.sName;
        EXPECT_EQ(oVar.dwSize, 16u) << oVar.sName;
        voGot.push_back(voReplay(oVcd, oVar.sId));
      }
      EXPECT_EQ(sCompare(voGot), "");
      break;
    }
  }

  // Independent views of the bytes where the layout is plain.
  if (oRow.dwOutType == 16 && std::string(oRow.pszFormat) == "bin") {
    EXPECT_TRUE(sFile == sInterleaved()) << "the data file is not the frames of the source";
  }
  if (oRow.dwBinLayout) {
    // The sorting reached the writer: its header names the layout it wrote.
    const std::string sHeader = sReadFile(sOutput.substr(0, sOutput.rfind('.')) + "_binheader.txt");
    const size_t nKey = sHeader.find("\nRawDataFormat = ");
    ASSERT_NE(nKey, std::string::npos) << sHeader;
    const uint32_t dwRaw = static_cast<uint32_t>(std::stoul(sHeader.substr(nKey + 18)));
    EXPECT_EQ(dwRaw & 0x30000u, oRow.dwBinLayout) << "RawDataFormat " << std::hex << dwRaw;
  }
  if (oRow.dwOutType == 17 && access("/usr/bin/python3", X_OK) == 0) {
    const std::string sFrames = sPath("frames.raw");
    SRunSpec oSpec;
    oSpec.sProgram = "/usr/bin/python3";
    oSpec.vsArgs = {"-c",
                    "import sys, wave\n"
                    "w = wave.open(sys.argv[1], 'rb')\n"
                    "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())\n"
                    "open(sys.argv[2], 'wb').write(w.readframes(w.getnframes()))\n",
                    sOutput, sFrames};
    const SRunResult oPython = oRunChild(oSpec);
    ASSERT_EQ(oPython.nExit, 0) << oPython.sErr;
    EXPECT_EQ(oPython.sOut, std::to_string(kChannels) + " 2 " + std::to_string(kRate) + " " + std::to_string(kLen) + "\n");
    EXPECT_TRUE(sReadFile(sFrames) == sInterleaved()) << "the frames Python reads are not the source's";
  }
}

const SRoundTripRow kRoundTripRows[] = {
    {"bin_to_qvx", ESource::Binary, "qvx", "qvxdat", 1, ECheck::Engine},
    {"bin_to_qvxdat_linear", ESource::Binary, "qvxdat,sorting=linear", "qvxdat", 1, ECheck::Engine},
    {"bin_to_qvx_alternating", ESource::Binary, "qvx,sorting=alternating", "qvxdat", 1, ECheck::Engine},
    {"bin_to_qzb", ESource::Binary, "qzb", "qzb", 2, ECheck::Engine},
    {"bin_to_bin", ESource::Binary, "bin", "bin", 16, ECheck::Engine, 0x10000},
    {"bin_to_bin_linear", ESource::Binary, "bin,foo=1,sorting=linear", "bin", 16, ECheck::Engine, 0x10000},
    {"bin_to_bin_alternating", ESource::Binary, "bin,sorting=alternating", "bin", 16, ECheck::Engine, 0x20000},
    {"bin_to_bin_later_sorting", ESource::Binary, "bin,sorting=alternating,sorting=auto", "bin", 16,
     ECheck::Engine, 0x10000},
    {"bin_to_wave", ESource::Binary, "wave,whatever=1", "wav", 17, ECheck::Engine},
    {"bin_to_ascii_signed", ESource::Binary, "ascii,format=signed", "txt", 4, ECheck::Engine},
    {"bin_to_ascii_ixy_tab", ESource::Binary, "ascii,values=ixy,col=tab,header=y,precision=6", "txt", 4,
     ECheck::Engine},
    {"bin_to_ascii_hex_crlf", ESource::Binary, "ascii,values=y,format=hex,col=semicolon,wordwrap=crlf,header=y",
     "txt", 4, ECheck::Engine},
    {"bin_to_matlab", ESource::Binary, "matlab", "mat", 8, ECheck::Matlab},
    {"bin_to_matlab_ms", ESource::Binary, "matlab,timescale=y,timeunit=ms", "mat", 8, ECheck::MatlabTime},
    {"bin_to_vcd", ESource::Binary, "vcd", "vcd", 18, ECheck::Vcd},
    {"bin_to_vcd_int", ESource::Binary, "vcd,analog=int", "vcd", 18, ECheck::VcdInteger},
    {"txt_to_bin", ESource::Ascii, "bin", "bin", 16, ECheck::Engine},
    {"qzb_to_ascii", ESource::PrevGen, "ascii,format=signed", "txt", 4, ECheck::Engine},
    {"qvxdat_to_bin", ESource::Native, "bin", "bin", 16, ECheck::Engine},
    {"wav_to_bin", ESource::Wave, "bin", "bin", 16, ECheck::Engine},
    {"wav_to_ascii", ESource::Wave, "ascii,values=iy,format=signed,col=comma,header=y", "txt", 4, ECheck::Engine},
    {"qvxdat_to_wave", ESource::Native, "wave", "wav", 17, ECheck::Engine},
};

INSTANTIATE_TEST_SUITE_P(Formats, ConvRoundTrip, ::testing::ValuesIn(kRoundTripRows),
                         [](const ::testing::TestParamInfo<SRoundTripRow>& o) { return std::string(o.param.pszName); });

// ---- companion files ----

// The names of this test's files that start with sStem.
std::vector<std::string> vsFilesStartingWith(const std::string& sStem) {
  std::vector<std::string> vs;
  DIR* poDir = opendir(QVX_TEST_TMPDIR);
  if (!poDir) return vs;
  while (const dirent* po = readdir(poDir))
    if (std::strncmp(po->d_name, sStem.c_str(), sStem.size()) == 0) vs.push_back(po->d_name);
  closedir(poDir);
  std::sort(vs.begin(), vs.end());
  return vs;
}

// Recordings in a timestamp mode (one stamp per trigger, the card marked
// as the one holding the stamps) and in a mode with slow data, converted
// to every output format. Without stamps no format leaves a timestamp
// file; every file of the output holds something (but the raw slow-data
// file of a recording without slow samples), and every WAVE file among
// them opens in Python's wave module, with the samples (none for the
// slow-data file). With stamps the timestamp file holds each of them (raw
// 64-bit words for WAVE and pure binary, one decimal line each for ASCII).
TEST_F(ConvFiles, CompanionFilesExistOnlyWithTheirContent) {
  constexpr uint32_t kModeStampPerTrigger = 1024;
  constexpr uint32_t kStampCard = 0x10000000;
  constexpr uint32_t kModeSlowData = 128;
  struct SRow {
    const char* pszFormat;
    const char* pszExt;
    const char* pszStampFile;  // suffix of the timestamp file, null: none
  };
  const SRow aoRows[] = {
      {"wave", "wav", "_TS.wav"}, {"bin", "bin", "_TS.bin"},   {"ascii", "txt", "_TS.txt"},
      {"matlab", "mat", nullptr}, {"vcd", "vcd", nullptr},     {"qvx", "qvxdat", nullptr},
      {"qzb", "qzb", nullptr},
  };
  struct SSource {
    const char* pszSet;
    uint32_t dwFlags;
    uint32_t dwStamps;
  };
  const SSource aoSources[] = {{"ts0", kModeStampPerTrigger | kStampCard, 0},
                               {"ts3", kModeStampPerTrigger | kStampCard, 3},
                               {"aba", kModeSlowData, 0}};
  for (const SSource& oSource : aoSources) {
    const uint32_t dwStamps = oSource.dwStamps;
    const std::string sSet = oSource.pszSet;
    const std::string sSource = sPath(sSet + "_in.qvxdat");
    ASSERT_EQ(dwSaveSource(1, sSource, oSource.dwFlags, dwStamps), 0u);
    for (const SRow& o : aoRows) {
      SCOPED_TRACE(sSet + ", -f " + o.pszFormat);
      const std::string sStem = sSet + "_out_" + o.pszFormat;
      const std::string sOutput = sPath(sStem + "." + o.pszExt);
      const SRunResult oRun = oRunConverter({"-q", "-i", sSource, "-f", o.pszFormat, "-o", sOutput});
      ASSERT_EQ(oRun.nExit, 0) << oRun.sErr;
      const std::vector<std::string> vsFiles = vsFilesStartingWith(m_sPrefix + sStem);
      std::string sListed;
      for (const std::string& s : vsFiles) sListed += s + " ";
      std::vector<std::string> vsWave;
      std::string sFrames;  // what Python is to read from them
      for (const std::string& sName : vsFiles) {
        const std::string sFull = std::string(QVX_TEST_TMPDIR) + "/" + sName;
        const bool bSlow = sName.find("_SlowABA") != std::string::npos;
        if (sName != m_sPrefix + sStem + "_SlowABA.bin") {
          EXPECT_GT(sReadFile(sFull).size(), 0u) << sName << " is empty";
        }
        const bool bStampFile = o.pszStampFile && sName == m_sPrefix + sStem + o.pszStampFile;
        if (sName.size() > 4 && sName.compare(sName.size() - 4, 4, ".wav") == 0 && !bStampFile) {
          vsWave.push_back(sFull);
          sFrames += std::to_string(kChannels) + " " + std::to_string(bSlow ? 0 : kLen) + "\n";
        }
      }
      if (o.pszStampFile) {
        const std::string sStamps = sReadFile(sPath(sStem + o.pszStampFile));
        if (dwStamps == 0) {
          EXPECT_EQ(std::find(vsFiles.begin(), vsFiles.end(), m_sPrefix + sStem + o.pszStampFile), vsFiles.end())
              << "a timestamp file without stamps: " << sListed;
        } else if (std::string(o.pszExt) == "txt") {
          std::string sExpected;
          for (uint32_t i = 0; i < dwStamps; ++i) sExpected += std::to_string(kStampBase + 1000ull * i) + "\n";
          EXPECT_EQ(sStamps, sExpected);
        } else {
          ASSERT_EQ(sStamps.size(), dwStamps * 8u) << sListed;
          for (uint32_t i = 0; i < dwStamps; ++i) {
            const uint64_t qw = dwU32(sStamps, 8 * i) | uint64_t(dwU32(sStamps, 8 * i + 4)) << 32;
            EXPECT_EQ(qw, kStampBase + 1000ull * i) << "stamp " << i;
          }
        }
      }
      if (vsWave.empty() || access("/usr/bin/python3", X_OK) != 0) continue;
      SRunSpec oSpec;
      oSpec.sProgram = "/usr/bin/python3";
      oSpec.vsArgs = {"-c",
                      "import sys, wave\n"
                      "for f in sys.argv[1:]:\n"
                      "    w = wave.open(f, 'rb')\n"
                      "    print(w.getnchannels(), w.getnframes())\n"};
      oSpec.vsArgs.insert(oSpec.vsArgs.end(), vsWave.begin(), vsWave.end());
      const SRunResult oPython = oRunChild(oSpec);
      EXPECT_EQ(oPython.nExit, 0) << sListed << oPython.sErr;
      EXPECT_EQ(oPython.sOut, sFrames) << sListed;
    }
  }
}

// ---- large pure binary copies ----

// A pure binary set of 2 channels of random 16-bit samples converted to
// pure binary is the same bytes again. The sizes put the writer's
// transfers below and above the size from which its memory is taken in
// huge pages, whole and cut short, with a tail that is no whole sector:
// every byte and no padding must reach the file.
TEST_F(ConvFiles, LargeBinaryCopyIsTheSourceByteForByte) {
  constexpr uint32_t kCh = 2;
  const uint64_t aqwSamples[] = {
      2001,                      // one small transfer, 8004 bytes
      (2u << 20) / 4 + 37,       // just over 2 MiB
      3 * (1u << 20) + 12345,    // several large transfers and a short last one
  };
  std::mt19937_64 oGen(20261230);
  for (const uint64_t qwLen : aqwSamples) {
    SCOPED_TRACE(std::to_string(qwLen) + " samples");
    const std::string sSource = sPath("big_in.bin");
    std::string sData(qwLen * kCh * 2, '\0');
    for (size_t i = 0; i + 8 <= sData.size(); i += 8) {
      const uint64_t q = oGen();
      std::memcpy(&sData[i], &q, 8);
    }
    std::ofstream(sSource, std::ios::binary | std::ios::trunc) << sData;
    {
      std::ofstream oHeader(sPath("big_in_binheader.txt"), std::ios::trunc);
      oHeader << "FileType = 16\nHeaderFileVersion = 2\nNumAChannels = " << kCh << "\nNumDChannels = 0\n"
              << "FileFlags = 0\nDataEncoding = 0\nChannelSorting = 0\nTSSize = 8\n"
              << "RawDataFormat = " << (0x10000000 | 0x10000 | kCh << 8 | 0x14) << "\n\n";
      for (uint32_t c = 0; c < kCh; ++c)
        oHeader << "[Ch" << c << "]\nName = Ch " << c << "\nXUnit = s\nYUnit = V\n"
                << "MaxRange = 1.000000\nMinRange = -1.000000\nOrigMaxRange = 1000\nOrigMinRange = -1000\n\n";
      oHeader << "LenH = " << (qwLen >> 32) << "\nLenL = " << (qwLen & 0xFFFFFFFF) << "\nPostH = 0\nPostL = "
              << (qwLen & 0xFFFFFFFF) << "\nSegmentH = 0\nSegmentL = 0\nResolution = 16\n"
              << "Samplerate = 10000000\nMaxADCValue = 32767\n";
    }
    const std::string sOutput = sPath("big_out.bin");
    const SRunResult oRun = oRunConverter({"-q", "-w", "-i", sSource, "-f", "bin", "-o", sOutput});
    ASSERT_EQ(oRun.nExit, 0) << oRun.sErr;
    const std::string sGot = sReadFile(sOutput);
    EXPECT_EQ(sGot.size(), sData.size());
    EXPECT_TRUE(sGot == sData) << "the copy differs from the source";
  }
}

// ---- a conversion that cannot be completed ----

struct SFailRow {
  const char* pszFormat;
  const char* pszExt;
  bool bDevFull;  // output through a link to /dev/full, else a file size limit
};

// The writer's failure must reach the user as a message and exit code 1:
// the disk filling up (/dev/full answers ENOSPC), or the file size limit
// (EFBIG) that direct-I/O writers meet on a regular file.
TEST_F(ConvFiles, FailedWriteExitsOneWithTheMessage) {
  const std::string sSource = sPath("in.bin");
  ASSERT_EQ(dwSaveSource(16, sSource), 0u);
  const SFailRow aoRows[] = {
      {"ascii", "txt", true},  {"vcd", "vcd", true},  {"matlab", "mat", true}, {"qzb", "qzb", true},
      {"qvx", "qvxdat", false}, {"bin", "bin", false}, {"ascii", "txt", false}, {"qzb", "qzb", false},
      {"wave", "wav", false},
  };
  for (const SFailRow& o : aoRows) {
    SCOPED_TRACE(std::string(o.pszFormat) + (o.bDevFull ? " to /dev/full" : " past the file size limit"));
    const uint32_t dwType = std::string(o.pszFormat) == "wave" ? 17 : 0;
    if (dwType && !bTypeOpens(dwType, QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE,
                              sPath(std::string("probe.") + o.pszExt))) {
      std::cout << "row not run: this build writes no " << pszTypeName(dwType) << " files yet" << std::endl;
      continue;
    }
    const std::string sOutput = sPath(std::string(o.bDevFull ? "full_" : "limit_") + o.pszFormat + "." + o.pszExt);
    std::remove(sOutput.c_str());
    if (o.bDevFull) {
      ASSERT_EQ(symlink("/dev/full", sOutput.c_str()), 0);
    }
    SRunSpec oSpec;
    oSpec.vsArgs = {"-w", "-i", sSource, "-f", o.pszFormat, "-o", sOutput};
    if (!o.bDevFull) oSpec.qwFileSizeLimit = 64 * 1024;  // far below the 420 kB of samples
    const SRunResult oRun = oRunChild(oSpec);
    EXPECT_EQ(oRun.nSignal, 0);
    EXPECT_EQ(oRun.nExit, 1);
    // One line: the prefix of a failed conversion and the engine's text.
    const bool bConvert = oRun.sErr.rfind("Writing output file failed: ", 0) == 0;
    const bool bClose = oRun.sErr.rfind("Closing output file failed: ", 0) == 0;
    EXPECT_TRUE(bConvert || bClose) << oRun.sErr;
    EXPECT_GT(oRun.sErr.size(), std::strlen("Writing output file failed: ") + 1) << "the engine's text is missing";
    EXPECT_NE(oRun.sErr.find(sOutput + ": "), std::string::npos) << "the output's name is missing: " << oRun.sErr;
    EXPECT_EQ(oRun.sErr.find('\n'), oRun.sErr.size() - 1) << oRun.sErr;
    // The bar has ended its line, so the message stands on a line of its own.
    if (!oRun.sOut.empty()) {
      EXPECT_EQ(oRun.sOut.back(), '\n');
    }
    std::remove(sOutput.c_str());
  }
}

}  // namespace
