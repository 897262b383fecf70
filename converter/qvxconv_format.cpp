// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxconv_format.h"

#include <cwctype>

#include "qvxconv_text.h"

namespace {

struct SValue {
  const wchar_t* pszName;
  uint32_t dwBits;
};

// A parameter: the bits it owns in its word and the values it accepts.
struct SParam {
  const wchar_t* pszName;
  const char* pszMessageName;
  uint32_t dwClear;
  const SValue* poValues;  // ends with a null name
};

const SValue kSorting[] = {{L"auto", 0}, {L"linear", 2}, {L"alternating", 3}, {nullptr, 0}};

const SValue kAsciiValues[] = {{L"y", 0x1}, {L"xy", 0x2}, {L"iy", 0x4}, {L"ixy", 0x8}, {nullptr, 0}};
const SValue kAsciiCol[] = {{L"fixed", 0x100},     {L"space", 0x200},
                            {L"tab", 0x400},       {L"comma", 0x800},
                            {L"semicolon", 0x1000}, {L"colon", 0x2000},
                            {nullptr, 0}};
const SValue kAsciiFormat[] = {{L"dot", 0x10000},    {L"comma", 0x20000},   {L"signed", 0x40000},
                               {L"hex", 0x100000},   {L"scient", 0x200000}, {L"bin", 0x400000},
                               {L"oct", 0x800000},   {nullptr, 0}};
const SValue kAsciiWordwrap[] = {{L"lf", 0x1000000},   {L"unix", 0x1000000},
                                 {L"cr", 0x2000000},   {L"mac", 0x2000000},
                                 {L"crlf", 0x4000000}, {L"windows", 0x4000000},
                                 {nullptr, 0}};
const SValue kYesNoHeader[] = {{L"y", 0x40000000}, {L"n", 0}, {nullptr, 0}};

const SValue kVcdAnalog[] = {{L"wire", 0x1}, {L"int", 0x2}, {nullptr, 0}};
const SValue kVcdDigital[] = {{L"wire", 0x20}, {L"bit", 0x10}, {nullptr, 0}};

const SValue kMatYFormat[] = {{L"raw", 0x1}, {L"voltage", 0x2}, {nullptr, 0}};
const SValue kMatYUnit[] = {{L"mv", 0x10}, {L"v", 0x20}, {nullptr, 0}};
const SValue kMatTimescale[] = {{L"y", 0x4}, {L"n", 0}, {nullptr, 0}};
const SValue kMatTimeunit[] = {{L"s", 0x800}, {L"ms", 0x400}, {L"us", 0x200}, {L"ns", 0x100},
                               {nullptr, 0}};
const SValue kMatTimestamps[] = {{L"samples", 0x1000}, {L"time", 0x2000}, {L"none", 0},
                                 {nullptr, 0}};

// Tested in this order, each by its leading characters.
const SParam kSortingParams[] = {{L"sorting", "sorting", 0x0F, kSorting}, {nullptr, nullptr, 0, nullptr}};
const SParam kAsciiParams[] = {{L"values", "values", 0x0000000F, kAsciiValues},
                               {L"col", "col", 0x0000FF00, kAsciiCol},
                               {L"format", "format", 0x00FF0000, kAsciiFormat},
                               {L"wordwrap", "wordwrap", 0x0F000000, kAsciiWordwrap},
                               {L"header", "header", 0xF0000000, kYesNoHeader},
                               {L"precision", "precision", 0, nullptr},
                               {nullptr, nullptr, 0, nullptr}};
const SParam kVcdParams[] = {{L"analog", "analog", 0x0F, kVcdAnalog},
                             {L"digital", "digital", 0xF0, kVcdDigital},
                             {nullptr, nullptr, 0, nullptr}};
const SParam kMatlabParams[] = {{L"yformat", "yformat", 0x3, kMatYFormat},
                                {L"yunit", "yunit", 0xF0, kMatYUnit},
                                {L"timescale", "timescale", 0x4, kMatTimescale},
                                {L"timeunit", "timeunit", 0xF00, kMatTimeunit},
                                {L"timestamps", "timestamps", 0xF000, kMatTimestamps},
                                {nullptr, nullptr, 0, nullptr}};

// An output type: its name, the defaults, and where its parameters go.
struct SOutputType {
  const wchar_t* pszName;
  uint32_t dwFileType;
  uint32_t dwDefaultFlags;
  uint8_t byDefaultPrecision;
  const SParam* poParams;   // null: the rest of the text is ignored
  bool bParamsInOption;     // native, pure binary: sorting in the option word
  bool bIgnoreUnknown;      // native, pure binary: unknown items are skipped
};

const SOutputType kOutputTypes[] = {
    {L"qvx", kConvTypeNative, 0, 0, kSortingParams, true, true},
    {L"qzb", kConvTypePrevGen, 0, 0, nullptr, false, false},
    {L"bin", kConvTypeBinary, 0, 0, kSortingParams, true, true},
    {L"wave", kConvTypeWave, 0, 0, nullptr, false, false},
    {L"ascii", kConvTypeAscii, 0x01010202, 3, kAsciiParams, false, false},
    {L"vcd", kConvTypeVcd, 0x11, 0, kVcdParams, false, false},
    {L"matlab", kConvTypeMatlab, 0x211, 0, kMatlabParams, false, false},
};

bool bStartsWith(const std::wstring& s, size_t nPos, const wchar_t* pszPrefix) {
  const std::wstring sPrefix(pszPrefix);
  return s.compare(nPos, sPrefix.size(), sPrefix) == 0;
}

// An unsigned decimal number from the start of the text; no digits give 0.
// Values past the 8-bit field saturate instead of wrapping around. A
// negative number is refused (false): it is no count of decimals.
bool bReadPrecision(const std::wstring& sValue, uint8_t& rbyPrecision) {
  size_t i = 0;
  while (i < sValue.size() && std::iswspace(static_cast<wint_t>(sValue[i]))) ++i;
  if (i < sValue.size() && sValue[i] == L'-') return false;
  if (i < sValue.size() && sValue[i] == L'+') ++i;
  uint32_t dwValue = 0;
  for (; i < sValue.size() && sValue[i] >= L'0' && sValue[i] <= L'9'; ++i) {
    dwValue = dwValue * 10 + static_cast<uint32_t>(sValue[i] - L'0');
    if (dwValue > 255) {
      rbyPrecision = 255;
      return true;
    }
  }
  rbyPrecision = static_cast<uint8_t>(dwValue);
  return true;
}

// The parameter name an item starts with: up to its first character that
// is no letter or digit (the "=", or whatever stands in its place).
std::wstring sItemName(const std::wstring& sItem) {
  size_t n = 0;
  while (n < sItem.size() && std::iswalnum(static_cast<wint_t>(sItem[n]))) ++n;
  return sItem.substr(0, n);
}

// Applies one item; false with sError set when it is refused.
bool bApplyItem(const SOutputType& oType, const std::wstring& sItem, SConvFileParams& oParams,
                std::string& sError) {
  // A longer name ("colour") is another parameter, not "col" with a value.
  const std::wstring sName = sItemName(sItem);
  for (const SParam* po = oType.poParams; po->pszName; ++po) {
    if (sName != po->pszName) continue;
    // The character after the name ("=") is skipped whatever it is.
    const size_t nValuePos = std::wstring(po->pszName).size() + 1;
    const std::wstring sValue = nValuePos < sItem.size() ? sItem.substr(nValuePos) : std::wstring();
    if (!po->poValues) {
      if (bReadPrecision(sValue, oParams.byPrecision)) return true;
      sError = std::string("Unknown value for \"") + po->pszMessageName + "\": it cannot be negative";
      return false;
    }
    for (const SValue* pv = po->poValues; pv->pszName; ++pv) {
      if (sValue == pv->pszName) {
        uint32_t& dwWord = oType.bParamsInOption ? oParams.dwOption : oParams.dwFlags;
        dwWord = (dwWord & ~po->dwClear) | pv->dwBits;
        return true;
      }
    }
    sError = std::string("Unknown value for \"") + po->pszMessageName + "\"";
    return false;
  }
  if (oType.bIgnoreUnknown) return true;
  sError = "Unknown parameter for -f";
  if (!sName.empty()) sError += ": \"" + sToMultibyte(sName) + "\"";
  return false;
}

}  // namespace

uint32_t dwInputFileType(const std::wstring& sPath) {
  const size_t nDot = sPath.rfind(L'.');
  const std::wstring sExt = sToLower(nDot == std::wstring::npos ? sPath : sPath.substr(nDot + 1));
  if (sExt == L"qvxdat") return kConvTypeNative;
  if (sExt == L"qzb" || sExt == L"qzs") return kConvTypePrevGen;
  if (sExt == L"bin") return kConvTypeBinary;
  if (sExt == L"wav") return kConvTypeWave;
  if (sExt == L"txt") return kConvTypeAscii;
  return kConvTypeUnknown;
}

std::string sReadBackEnding(uint32_t dwFileType) {
  switch (dwFileType) {
    case kConvTypeNative: return "qvxdat";
    case kConvTypePrevGen: return "qzb";
    case kConvTypeBinary: return "bin";
    case kConvTypeWave: return "wav";
    case kConvTypeAscii: return "txt";
    default: return std::string();
  }
}

SConvFileParams oInputFileParams(uint32_t dwFileType) {
  SConvFileParams oParams;
  oParams.dwFileType = dwFileType;
  if (dwFileType == kConvTypeNative) oParams.dwOption = 0x60;
  return oParams;
}

bool bParseOutputFormat(const std::wstring& sFormat, SConvFileParams& oParams,
                        std::string& sError) {
  const SOutputType* poType = nullptr;
  for (const SOutputType& oType : kOutputTypes) {
    if (bStartsWith(sFormat, 0, oType.pszName)) {
      poType = &oType;
      break;
    }
  }
  if (!poType) {
    sError = "Unknown output file format or conversion not supported:" + sToMultibyte(sFormat);
    return false;
  }

  oParams = SConvFileParams();
  oParams.dwFileType = poType->dwFileType;
  oParams.dwFlags = poType->dwDefaultFlags;
  oParams.byPrecision = poType->byDefaultPrecision;
  if (!poType->poParams) return true;

  // The list starts one character after the type name, whatever that
  // character is; "ascii" and "ascii," therefore carry no items. Empty
  // items inside the list count as items, a trailing comma ends it.
  size_t nPos = std::wstring(poType->pszName).size() + 1;
  while (nPos < sFormat.size()) {
    size_t nEnd = sFormat.find(L',', nPos);
    if (nEnd == std::wstring::npos) nEnd = sFormat.size();
    if (!bApplyItem(*poType, sFormat.substr(nPos, nEnd - nPos), oParams, sError)) return false;
    nPos = nEnd + 1;
  }
  return true;
}
