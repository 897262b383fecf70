// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxconv_params.h"

#include <cstring>

namespace {

// Shared by allocation and release, so that both accept the same set of types. A type added to one
// switch alone would get no record here, or a record without its fields below.
bool bConvertedType(uint32_t dwFileType) {
  switch (dwFileType) {
    case kConvTypeNative:
    case kConvTypePrevGen:
    case kConvTypeAscii:
    case kConvTypeMatlab:
    case kConvTypeBinary:
    case kConvTypeWave:
    case kConvTypeVcd:
      return true;
    default:
      return false;
  }
}

}  // namespace

ST_QVXE_OPENPARAM* poAllocFileParams(const SConvFileParams& oParams, const wchar_t* pwszPath) {
  if (!bConvertedType(oParams.dwFileType)) return nullptr;
  ST_QVXE_OPENPARAM* poRecord = new ST_QVXE_OPENPARAM;
  std::memset(poRecord, 0, sizeof *poRecord);  // every field not set below stays 0
  poRecord->pwszPath = pwszPath;
  switch (oParams.dwFileType) {
    case kConvTypeNative:
      poRecord->adwFormat[1] = oParams.dwOption;
      break;
    case kConvTypeBinary:
      // The first 8 format bytes are the import callback; none here.
      poRecord->adwFormat[2] = oParams.dwOption;
      break;
    case kConvTypeAscii:
      poRecord->adwFormat[0] = oParams.dwFlags;
      // abFormat and adwFormat view the same bytes: index 8 here is the first byte of
      // adwFormat[2], well past the flags word in bytes 0 to 3, so the two assignments do not
      // overlap.
      poRecord->abFormat[8] = oParams.byPrecision;
      break;
    case kConvTypeMatlab:
    case kConvTypeVcd:
      poRecord->adwFormat[0] = oParams.dwFlags;
      break;
    default:  // previous generation, WAVE: the path alone
      break;
  }
  return poRecord;
}

void FreeFileParams(uint32_t dwFileType, ST_QVXE_OPENPARAM* poParams) {
  if (!bConvertedType(dwFileType)) return;
  // The caller's pointer is left as it was, so the caller has to null it before a second release,
  // as CConvRunState::vRelease does.
  delete poParams;
}
