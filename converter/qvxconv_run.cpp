// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxconv_run.h"

#include <cstdlib>
#include <iostream>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qvxconv_format.h"
#include "qvxconv_params.h"
#include "qvxconv_progress.h"
#include "qvxconv_text.h"
#include "qvxconv_question.h"
#include "qvxe_interface.h"

namespace {

constexpr int32_t kEngineDebugLevel = 4;  // log failed interface calls only
constexpr size_t kErrorTextSize = 200;

// Path bytes as the engine makes them (the environment's locale is the
// process locale once the engine runs); false when it cannot be converted.
bool bToPathBytes(const std::wstring& sWide, std::string& sOut) {
  const size_t nLen = std::wcstombs(nullptr, sWide.c_str(), 0);
  if (nLen == static_cast<size_t>(-1)) return false;
  sOut.assign(nLen + 1, '\0');
  std::wcstombs(&sOut[0], sWide.c_str(), nLen + 1);
  sOut.resize(nLen);
  return true;
}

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

  QVXE_HANDLE hEngine() const { return m_hEngine; }
  QVXE_FILE_HANDLE hInput() const { return m_hInput; }
  QVXE_FILE_HANDLE hOutput() const { return m_hOutput; }

  std::string sErrorText(uint32_t dwResult) const {
    char acText[kErrorTextSize] = {};
    QVXEng_GetErrorText(m_hEngine, dwResult, acText, sizeof acText);
    return acText;
  }

  uint32_t dwOpenInput(const SConvFileParams& oParams, const std::wstring& sPath) {
    m_dwInputType = oParams.dwFileType;
    m_poInputParams = poAllocFileParams(oParams, sPath.c_str());
    return QVXFile_dwOpenFile(m_hEngine, m_dwInputType, m_poInputParams, QVXE_OPENMODE_READ,
                              &m_hInput);
  }

  // The record is made once; a reopen after the question reuses it.
  uint32_t dwOpenOutput(const SConvFileParams& oParams, const std::wstring& sPath, uint32_t dwMode) {
    if (!m_poOutputParams) {
      m_dwOutputType = oParams.dwFileType;
      m_poOutputParams = poAllocFileParams(oParams, sPath.c_str());
    }
    return QVXFile_dwOpenFile(m_hEngine, m_dwOutputType, m_poOutputParams, dwMode, &m_hOutput);
  }

  // Removes what a failed conversion wrote: the output is closed as failed,
  // and the engine deletes its data, header and side files (it knows their
  // names) and puts back a set that -w was to replace.
  void vDeleteOutput() {
    if (m_hOutput) QVXFile_dwDeleteFile(m_hEngine, m_hOutput);
    m_hOutput = nullptr;
  }

  // Closes the files input first and returns the first failure; each handle
  // is gone afterwards, also when its close failed.
  uint32_t dwCloseFiles(uint32_t* pdwInputResult) {
    uint32_t dwInput = 0, dwOutput = 0;
    if (m_hInput) dwInput = QVXFile_dwCloseFile(m_hEngine, m_hInput);
    m_hInput = nullptr;
    if (m_hOutput) dwOutput = QVXFile_dwCloseFile(m_hEngine, m_hOutput);
    m_hOutput = nullptr;
    if (pdwInputResult) *pdwInputResult = dwInput;
    return dwOutput;
  }

  void vRelease() {
    if (m_hEngine) dwCloseFiles(nullptr);
    FreeFileParams(m_dwInputType, m_poInputParams);
    m_poInputParams = nullptr;
    FreeFileParams(m_dwOutputType, m_poOutputParams);
    m_poOutputParams = nullptr;
    if (m_hEngine) QVXEng_Stop(m_hEngine);
    m_hEngine = nullptr;
  }

 private:
  QVXE_HANDLE m_hEngine = nullptr;
  QVXE_FILE_HANDLE m_hInput = nullptr;
  QVXE_FILE_HANDLE m_hOutput = nullptr;
  uint32_t m_dwInputType = kConvTypeUnknown;
  uint32_t m_dwOutputType = kConvTypeUnknown;
  ST_QVXE_OPENPARAM* m_poInputParams = nullptr;
  ST_QVXE_OPENPARAM* m_poOutputParams = nullptr;
};

// True when both paths name one existing file (also through links).
bool bSameFile(const std::wstring& sFirst, const std::wstring& sSecond) {
  std::string sA, sB;
  struct stat oA, oB;
  if (!bToPathBytes(sFirst, sA) || !bToPathBytes(sSecond, sB)) return false;
  if (::stat(sA.c_str(), &oA) != 0 || ::stat(sB.c_str(), &oB) != 0) return false;
  return oA.st_dev == oB.st_dev && oA.st_ino == oB.st_ino;
}

// True for a symbolic link that leads to a file (or to nothing yet): the
// engine would write through it into that file, outside the folder the
// output was named in, or create it there. A link to a device, pipe or
// socket (/dev/stdout, /dev/null) leads nowhere on disk and is written to
// as named.
bool bLinkToFile(const std::string& sPath) {
  struct stat oStat;
  if (::lstat(sPath.c_str(), &oStat) != 0 || !S_ISLNK(oStat.st_mode)) return false;
  if (::stat(sPath.c_str(), &oStat) != 0) return true;
  return S_ISREG(oStat.st_mode) || S_ISDIR(oStat.st_mode);
}

// The first file of the output's set (the output itself, or a header, side
// file or part beside it: a name that starts with its base name and "_")
// that is a symbolic link to a file; empty when none is. Such an output is
// refused.
std::string sLinkedOutputFile(const std::wstring& sOutput) {
  std::string sPath;
  if (!bToPathBytes(sOutput, sPath)) return std::string();
  if (bLinkToFile(sPath)) return sPath;
  const size_t nSlash = sPath.rfind('/');
  const std::string sFolder = nSlash == std::string::npos ? std::string(".") : sPath.substr(0, nSlash + 1);
  const std::string sName = nSlash == std::string::npos ? sPath : sPath.substr(nSlash + 1);
  const size_t nDot = sName.rfind('.');
  const std::string sStem = (nDot == std::string::npos || nDot == 0 ? sName : sName.substr(0, nDot)) + "_";
  struct stat oStat;
  if (::stat(sPath.c_str(), &oStat) == 0 && !S_ISREG(oStat.st_mode) && !S_ISDIR(oStat.st_mode))
    return std::string();  // a device or pipe has no files beside it
  DIR* poDir = ::opendir(sFolder.c_str());
  if (!poDir) return std::string();
  std::string sFound;
  while (const dirent* poEntry = ::readdir(poDir)) {
    const std::string sEntry = poEntry->d_name;
    if (sEntry.compare(0, sStem.size(), sStem) != 0) continue;
    const std::string sEntryPath = (nSlash == std::string::npos ? std::string() : sFolder) + sEntry;
    if (bLinkToFile(sEntryPath)) {
      sFound = sEntryPath;
      break;
    }
  }
  ::closedir(poDir);
  return sFound;
}

// Writes one error line and releases everything; the exit code of a failure.
int nFail(CConvRunState& oRun, const std::string& sLine) {
  std::cerr << sLine << std::endl;
  oRun.vRelease();
  return 1;
}

}  // namespace

int nRunConversion(const SConvOptions& oOptions) {
  CConvRunState oRun;
  if (!oRun.bStartEngine()) {
    std::cerr << "Starting the data engine failed" << std::endl;
    return 1;
  }

  const uint32_t dwInputType = dwInputFileType(oOptions.sInputPath);
  if (dwInputType == kConvTypeUnknown) return nFail(oRun, "Unknown input file type");
  uint32_t dwResult = oRun.dwOpenInput(oInputFileParams(dwInputType), oOptions.sInputPath);
  if (dwResult != 0) return nFail(oRun, "Opening input file failed: " + oRun.sErrorText(dwResult));

  SConvFileParams oOutput;
  std::string sError;
  if (!bParseOutputFormat(oOptions.sFormat, oOutput, sError)) return nFail(oRun, sError);

  // Creating the output empties an existing file, and this one is still
  // being read: the source would be lost for nothing.
  if (bSameFile(oOptions.sInputPath, oOptions.sOutputPath))
    return nFail(oRun, "Opening output file failed: the output file is the input file");

  const std::string sLink = sLinkedOutputFile(oOptions.sOutputPath);
  if (!sLink.empty())
    return nFail(oRun, "Opening output file failed: " + sLink + " is a symbolic link");

  const uint32_t dwCreate = QVXE_OPENMODE_CREATE;
  const uint32_t dwReplace = QVXE_OPENMODE_CREATE | QVXE_OPENMODE_OVERWRITE;
  dwResult = oRun.dwOpenOutput(oOutput, oOptions.sOutputPath, oOptions.bOverwrite ? dwReplace : dwCreate);
  if (dwResult == QVXE_RESULT_FILE_EXISTS && !oOptions.bOverwrite &&
      bAskOverwrite(STDIN_FILENO, std::cout))
    dwResult = oRun.dwOpenOutput(oOutput, oOptions.sOutputPath, dwReplace);
  if (dwResult != 0) return nFail(oRun, "Opening output file failed: " + oRun.sErrorText(dwResult));

  const QVXE_HANDLE hEngine = oRun.hEngine();
  const QVXE_FILE_HANDLE hOutput = oRun.hOutput();
  CConvProgress oProgress(
      [hEngine, hOutput](uint32_t& dwValue) {
        // The status call may fill up to QVXE_FILESTATUS_MAXWORDS words.
        uint32_t adwStatus[QVXE_FILESTATUS_MAXWORDS] = {};
        const uint32_t dwStatus =
            QVXFile_dwReadFileStatus(hEngine, hOutput, QVXE_FILESTATUS_PROGRESS, adwStatus);
        dwValue = adwStatus[0];
        return dwStatus;
      },
      std::cout, oOptions.bProgress);
  oProgress.vStart();
  dwResult = QVXFile_dwSaveAs(hEngine, oRun.hInput(), hOutput, 0, nullptr);
  // The bar stops before anything is closed; after a failure it only ends
  // its line, so the message below starts on a line of its own.
  oProgress.vEnd(dwResult == 0);
  if (dwResult != 0) {
    // Only a complete conversion leaves an output behind: a stub would be
    // taken for the converted file (and asked about on the next run).
    oRun.vDeleteOutput();
    return nFail(oRun, "Writing output file failed: " + sToMultibyte(oOptions.sOutputPath) + ": " + oRun.sErrorText(dwResult));
  }

  // Closing the output is what completes its headers and counts, so its
  // failure means the file is not what was asked for.
  uint32_t dwInputClose = 0;
  const uint32_t dwOutputClose = oRun.dwCloseFiles(&dwInputClose);
  // The engine has removed an output it could not complete (and put back
  // what it replaced).
  if (dwOutputClose != 0)
    return nFail(oRun, "Closing output file failed: " + sToMultibyte(oOptions.sOutputPath) + ": " + oRun.sErrorText(dwOutputClose));
  if (dwInputClose != 0)
    return nFail(oRun, "Closing input file failed: " + oRun.sErrorText(dwInputClose));
  oRun.vRelease();
  // The readers pick a file's type by its ending: one written under another
  // ending is complete but is not taken back as what it is, so say so now.
  const std::string sEnding = sReadBackEnding(oOutput.dwFileType);
  if (!sEnding.empty() && dwInputFileType(oOptions.sOutputPath) != oOutput.dwFileType)
    std::cerr << "Note: " << sToMultibyte(oOptions.sOutputPath) << " is read back as this file type only with the ending \"."
              << sEnding << "\"" << std::endl;
  return 0;
}
