// SPDX-License-Identifier: GPL-3.0-or-later
// The progress bar of a conversion: a thread that polls how far the output
// file has been written and redraws one line in place, an 80-cell bar with
// the percentage and the estimated remaining seconds.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <thread>

class CConvProgress {
 public:
  // Reads the output file's progress into dwValue (1/100000, 0..100000) and
  // returns the engine result: 0 draws the value, 0x30016 (the file's
  // position tables do not exist yet) draws 0 and goes on, anything else
  // ends the bar. Called on the progress thread, once per period.
  using ReadFn = std::function<uint32_t(uint32_t& dwValue)>;

  static constexpr uint32_t kResultAborted = 0x30016;
  static constexpr int kBarCells = 80;

  // bEnabled false ("-q") makes every call a no-op: nothing is read or
  // written. oOut must outlive the object; nothing else writes to it while
  // the bar runs.
  CConvProgress(ReadFn fnRead, std::ostream& oOut, bool bEnabled,
                std::chrono::milliseconds oPeriod = std::chrono::milliseconds(100));
  ~CConvProgress();  // as vEnd(false) when still running
  CConvProgress(const CConvProgress&) = delete;
  CConvProgress& operator=(const CConvProgress&) = delete;

  // Starts the progress thread. Main thread, once, right before the save-as.
  void vStart();

  // Tells the thread that the save-as has returned and joins it. The bar
  // ends on its full 100 % line when bSucceeded, also if the file's
  // progress never reached 100 %; after a failure the line is only ended,
  // so the error message starts on a line of its own. Main thread; safe to
  // call more than once.
  void vEnd(bool bSucceeded);

 private:
  enum EState : int { kRunning = 0, kDoneOk = 1, kDoneFailed = 2 };

  // The thread body: polls and redraws every period until 100 % or the
  // end of the save-as.
  void ProgressThread();
  void vDrawLine(uint32_t dwPercent, double dElapsedSeconds);

  ReadFn m_fnRead;
  std::ostream& m_oOut;
  const bool m_bEnabled;
  const std::chrono::milliseconds m_oPeriod;
  std::thread m_oThread;
  std::atomic<int> m_nState{kRunning};
  std::mutex m_oWakeMutex;  // only guards the wait on m_oWake
  std::condition_variable m_oWake;
};
