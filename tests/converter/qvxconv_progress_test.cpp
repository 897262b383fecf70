// SPDX-License-Identifier: GPL-3.0-or-later
// The progress bar driven by a scripted progress source instead of the
// engine: what it draws, and that it always ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "qvxconv_progress.h"

namespace {

constexpr uint32_t kAborted = 0x30016;
constexpr uint32_t kBadHandle = 0x3000A;
const std::string kFinalLine = "\r[" + std::string(80, '#') + "] 100 %" + std::string(18, ' ') + "\n";

// Hands out (result, value) pairs in order and repeats the last one.
class CScriptedSource {
 public:
  explicit CScriptedSource(std::vector<std::pair<uint32_t, uint32_t>> vo) : m_vo(std::move(vo)) {}
  uint32_t operator()(uint32_t& dwValue) {
    std::lock_guard<std::mutex> oLock(m_oMutex);
    const auto& o = m_vo[std::min(m_nCalls, m_vo.size() - 1)];
    ++m_nCalls;
    m_oCalled.notify_all();
    if (o.first == 0) dwValue = o.second;
    return o.first;
  }
  size_t nCalls() {
    std::lock_guard<std::mutex> oLock(m_oMutex);
    return m_nCalls;
  }
  // Waits (bounded) until the source has been read n times.
  bool bWaitForCalls(size_t n) {
    std::unique_lock<std::mutex> oLock(m_oMutex);
    return m_oCalled.wait_for(oLock, std::chrono::seconds(20), [&] { return m_nCalls >= n; });
  }

 private:
  std::vector<std::pair<uint32_t, uint32_t>> m_vo;
  size_t m_nCalls = 0;
  std::mutex m_oMutex;
  std::condition_variable m_oCalled;
};

struct SDrawn {
  size_t nCells;
  unsigned nPercent;
  std::string sRemaining;
};

// Splits the output into its redrawn lines (everything before the final
// full line) and checks the shape of each.
std::vector<SDrawn> voParseLines(const std::string& sText) {
  static const std::regex kLine(R"(\[(#*) *\] (\d+) % Remaining: (\S+) s {10}\n?)");
  std::vector<SDrawn> vo;
  std::stringstream oIn(sText);
  std::string sPart;
  std::getline(oIn, sPart, '\r');  // nothing before the first '\r'
  EXPECT_EQ(sPart, "");
  while (std::getline(oIn, sPart, '\r')) {
    std::smatch oMatch;
    if (!std::regex_match(sPart, oMatch, kLine)) break;
    // The bar is always 80 cells: "#" from the left, blanks after.
    EXPECT_EQ(sPart.find(']'), 81u) << sPart;
    vo.push_back({static_cast<size_t>(oMatch[1].length()),
                  static_cast<unsigned>(std::stoul(oMatch[2])), oMatch[3]});
  }
  return vo;
}

bool bEndsWith(const std::string& s, const std::string& sTail) {
  return s.size() >= sTail.size() && s.compare(s.size() - sTail.size(), sTail.size(), sTail) == 0;
}

TEST(ConvProgress, DrawsEachStepAndEndsOnItsOwnAt100) {
  CScriptedSource oSource({{kAborted, 0}, {0, 12500}, {0, 50000}, {0, 99999}, {0, 100000}});
  std::ostringstream oOut;
  CConvProgress oBar([&](uint32_t& dw) { return oSource(dw); }, oOut, true,
                     std::chrono::milliseconds(1));
  oBar.vStart();
  ASSERT_TRUE(oSource.bWaitForCalls(5));
  oBar.vEnd(true);
  EXPECT_EQ(oSource.nCalls(), 5u) << "polling went on after 100 %";

  const std::string sText = oOut.str();
  const std::vector<SDrawn> vo = voParseLines(sText);
  ASSERT_EQ(vo.size(), 5u) << sText;
  const size_t anCells[] = {0, 10, 40, 80, 80};
  const unsigned anPercent[] = {0, 12, 50, 99, 100};
  for (size_t i = 0; i < vo.size(); ++i) {
    EXPECT_EQ(vo[i].nCells, anCells[i]) << "line " << i;
    EXPECT_EQ(vo[i].nPercent, anPercent[i]) << "line " << i;
  }
  // No estimate from 0 %; whole seconds afterwards; none left at 100 %.
  EXPECT_EQ(vo[0].sRemaining, "?");
  for (size_t i = 1; i < vo.size(); ++i)
    EXPECT_TRUE(std::regex_match(vo[i].sRemaining, std::regex(R"(\d+)"))) << vo[i].sRemaining;
  EXPECT_EQ(vo[4].sRemaining, "0");
  EXPECT_TRUE(bEndsWith(sText, kFinalLine));
  EXPECT_EQ(std::count(sText.begin(), sText.end(), '\n'), 1);
}

TEST(ConvProgress, EndsWhenTheSaveAsReturnsBelow100) {
  for (const bool bSucceeded : {true, false}) {
    SCOPED_TRACE(bSucceeded ? "save-as succeeded" : "save-as failed");
    CScriptedSource oSource({{0, 50000}});
    std::ostringstream oOut;
    CConvProgress oBar([&](uint32_t& dw) { return oSource(dw); }, oOut, true,
                       std::chrono::milliseconds(1));
    oBar.vStart();
    ASSERT_TRUE(oSource.bWaitForCalls(3));
    oBar.vEnd(bSucceeded);
    const size_t nCalls = oSource.nCalls();
    const std::string sText = oOut.str();
    EXPECT_GE(voParseLines(sText).size(), 3u);
    EXPECT_EQ(std::count(sText.begin(), sText.end(), '\n'), 1) << "the line is ended once";
    if (bSucceeded) {
      EXPECT_TRUE(bEndsWith(sText, kFinalLine));
    } else {
      EXPECT_EQ(sText.find(std::string(80, '#')), std::string::npos) << "no full bar after a failure";
      EXPECT_TRUE(bEndsWith(sText, " s          \n"));
    }
    oBar.vEnd(bSucceeded);  // a second end is harmless
    EXPECT_EQ(oSource.nCalls(), nCalls);
  }
}

TEST(ConvProgress, UnreadableStatusEndsTheBar) {
  CScriptedSource oSource({{0, 25000}, {kBadHandle, 0}});
  std::ostringstream oOut;
  CConvProgress oBar([&](uint32_t& dw) { return oSource(dw); }, oOut, true,
                     std::chrono::milliseconds(1));
  oBar.vStart();
  ASSERT_TRUE(oSource.bWaitForCalls(2));
  oBar.vEnd(true);
  EXPECT_EQ(oSource.nCalls(), 2u);
  const std::string sText = oOut.str();
  const std::vector<SDrawn> vo = voParseLines(sText);
  ASSERT_EQ(vo.size(), 1u) << sText;
  EXPECT_EQ(vo[0].nCells, 20u);
  EXPECT_TRUE(bEndsWith(sText, kFinalLine));
}

TEST(ConvProgress, QuietDrawsAndReadsNothing) {
  CScriptedSource oSource({{0, 50000}});
  std::ostringstream oOut;
  CConvProgress oBar([&](uint32_t& dw) { return oSource(dw); }, oOut, false);
  oBar.vStart();
  oBar.vEnd(true);
  EXPECT_EQ(oOut.str(), "");
  EXPECT_EQ(oSource.nCalls(), 0u);
}

}  // namespace
