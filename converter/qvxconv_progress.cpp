// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxconv_progress.h"

#include <cmath>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>

CConvProgress::CConvProgress(ReadFn fnRead, std::ostream& oOut, bool bEnabled,
                             std::chrono::milliseconds oPeriod)
    : m_fnRead(std::move(fnRead)), m_oOut(oOut), m_bEnabled(bEnabled), m_oPeriod(oPeriod) {}

CConvProgress::~CConvProgress() { vEnd(false); }

void CConvProgress::vStart() {
  if (!m_bEnabled || m_oThread.joinable()) return;
  m_nState.store(kRunning);
  m_oThread = std::thread(&CConvProgress::ProgressThread, this);
}

void CConvProgress::vEnd(bool bSucceeded) {
  if (!m_oThread.joinable()) return;
  {
    std::lock_guard<std::mutex> oLock(m_oWakeMutex);
    m_nState.store(bSucceeded ? kDoneOk : kDoneFailed);
  }
  m_oWake.notify_all();
  m_oThread.join();
}

void CConvProgress::vDrawLine(uint32_t dwPercent, double dElapsedSeconds) {
  // Built in the classic locale: the engine makes the environment's locale
  // global, and a grouped "1.234" would read as a fraction here.
  std::ostringstream oLine;
  oLine.imbue(std::locale::classic());
  const double dFilled = dwPercent * static_cast<double>(kBarCells) / 100.0;
  oLine << "\r[";
  for (int i = 0; i < kBarCells; ++i) oLine << (dFilled > i ? '#' : ' ');
  oLine << "] " << dwPercent << " %";
  oLine << " Remaining: ";
  if (dwPercent == 0) {
    // Nothing written yet, so there is nothing to estimate from.
    oLine << '?';
  } else {
    const double dRemaining = dElapsedSeconds / dwPercent * 100.0 - dElapsedSeconds;
    oLine << (dRemaining > 0.0 ? std::round(dRemaining) : 0.0);
  }
  oLine << " s          ";
  m_oOut << oLine.str() << std::flush;
}

void CConvProgress::ProgressThread() {
  const auto oStart = std::chrono::steady_clock::now();
  for (;;) {
    uint32_t dwValue = 0;
    const uint32_t dwResult = m_fnRead(dwValue);
    if (dwResult != 0 && dwResult != kResultAborted) break;
    if (dwResult == kResultAborted) dwValue = 0;
    if (dwValue > 100000u) dwValue = 100000u;  // keeps the percentage math in range

    const uint32_t dwPercent = dwValue * 100u / 100000u;
    const double dElapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - oStart).count();
    vDrawLine(dwPercent, dElapsed);
    if (dwPercent > 99) break;

    // The save-as may return without the file ever showing 100 % (a failed
    // or partial conversion), so the main thread's end is the other way out.
    std::unique_lock<std::mutex> oLock(m_oWakeMutex);
    if (m_oWake.wait_for(oLock, m_oPeriod, [this] { return m_nState.load() != kRunning; })) break;
  }

  // Normal end (100 % reached or the status could not be read) and end
  // after a successful save-as draw the full bar; a failed save-as only
  // ends the line.
  if (m_nState.load() == kDoneFailed) {
    m_oOut << "\n" << std::flush;
    return;
  }
  m_oOut << "\r[" << std::string(kBarCells, '#') << "] 100 %" << std::string(18, ' ') << "\n"
         << std::flush;
}
