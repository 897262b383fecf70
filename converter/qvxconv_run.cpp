// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxconv_run.h"

#include <iostream>
#include <string>

#include "qvxconv_format.h"
#include "qvxe_interface.h"

namespace {

constexpr int32_t kEngineDebugLevel = 4;  // log failed interface calls only
constexpr uint32_t kResultNotImplemented = 6;
constexpr size_t kErrorTextSize = 200;

// What a run has acquired, released in the one order every exit takes:
// files (input first), parameter blocks (input first), engine.
class CConvRunState {
 public:
  CConvRunState() = default;
  ~CConvRunState() { vRelease(); }
  CConvRunState(const CConvRunState&) = delete;
  CConvRunState& operator=(const CConvRunState&) = delete;

  bool bStartEngine() {
    m_hEngine = QVXEng_Start(nullptr, kEngineDebugLevel, QVXE_START_FLAG_LOCALE);
    return m_hEngine != nullptr;
  }

  std::string sErrorText(uint32_t dwResult) const {
    char acText[kErrorTextSize] = {};
    QVXEng_GetErrorText(m_hEngine, dwResult, acText, sizeof acText);
    return acText;
  }

  // This build's engine interface has no file operations, so no input can
  // be opened and the run ends the way a refused input open ends. The
  // answer is the engine's own code for an operation it does not offer.
  uint32_t dwOpenInput(const SConvFileParams&) { return kResultNotImplemented; }

  void vRelease() {
    if (m_hEngine) QVXEng_Stop(m_hEngine);
    m_hEngine = nullptr;
  }

 private:
  QVXE_HANDLE m_hEngine = nullptr;
};

}  // namespace

int nRunConversion(const SConvOptions& oOptions) {
  CConvRunState oRun;
  if (!oRun.bStartEngine()) {
    std::cerr << "Starting the data engine failed" << std::endl;
    return 1;
  }

  const uint32_t dwInputType = dwInputFileType(oOptions.sInputPath);
  if (dwInputType == kConvTypeUnknown) {
    std::cerr << "Unknown input file type" << std::endl;
    return 1;
  }
  const uint32_t dwResult = oRun.dwOpenInput(oInputFileParams(dwInputType));
  std::cerr << "Opening input file failed: " << oRun.sErrorText(dwResult) << std::endl;
  return 1;
}
