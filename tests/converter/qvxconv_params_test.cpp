// SPDX-License-Identifier: GPL-3.0-or-later
// The open-parameter records the converter fills, checked byte by byte
// against the documented record layouts: the path pointer first, each
// type's fields at their offsets, every other byte zero.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qvxconv_params.h"

namespace {

struct SField {
  size_t nOffset;
  size_t nSize;  // 1 or 4 bytes
  uint32_t dwValue;
};

struct SParamsRow {
  const char* pszName;
  SConvFileParams oParams;
  SField aoFields[2];  // nSize 0: unused
};

TEST(ConvFileParams, FieldsSitWhereEachTypeReadsThem) {
  auto oP = [](uint32_t dwType, uint32_t dwFlags, uint32_t dwOption, uint8_t byPrecision) {
    SConvFileParams o;
    o.dwFileType = dwType;
    o.dwFlags = dwFlags;
    o.dwOption = dwOption;
    o.byPrecision = byPrecision;
    return o;
  };
  // Each row carries values in the fields its type does not read too;
  // they must not leak into the record.
  const SParamsRow aoRows[] = {
      {"native input", oP(kConvTypeNative, 0xAAAA, 0x60, 9), {{12, 4, 0x60}, {0, 0, 0}}},
      {"native output", oP(kConvTypeNative, 0xAAAA, 3, 9), {{12, 4, 3}, {0, 0, 0}}},
      {"previous generation", oP(kConvTypePrevGen, 0xAAAA, 0xBBBB, 9), {{0, 0, 0}, {0, 0, 0}}},
      {"ASCII", oP(kConvTypeAscii, 0x01010202, 0xBBBB, 3), {{8, 4, 0x01010202}, {16, 1, 3}}},
      {"MATLAB", oP(kConvTypeMatlab, 0x211, 0xBBBB, 9), {{8, 4, 0x211}, {0, 0, 0}}},
      {"pure binary", oP(kConvTypeBinary, 0xAAAA, 2, 9), {{16, 4, 2}, {0, 0, 0}}},
      {"WAVE", oP(kConvTypeWave, 0xAAAA, 0xBBBB, 9), {{0, 0, 0}, {0, 0, 0}}},
      {"VCD", oP(kConvTypeVcd, 0x11, 0xBBBB, 9), {{8, 4, 0x11}, {0, 0, 0}}},
  };
  const wchar_t kPath[] = L"/data/file";
  for (const SParamsRow& o : aoRows) {
    SCOPED_TRACE(o.pszName);
    ST_QVXE_OPENPARAM* po = poAllocFileParams(o.oParams, kPath);
    ASSERT_NE(po, nullptr);
    unsigned char abExpected[sizeof(ST_QVXE_OPENPARAM)] = {};
    const wchar_t* pwsz = kPath;
    std::memcpy(abExpected, &pwsz, sizeof pwsz);
    for (const SField& oField : o.aoFields) {
      if (oField.nSize == 4) std::memcpy(abExpected + oField.nOffset, &oField.dwValue, 4);
      if (oField.nSize == 1) abExpected[oField.nOffset] = static_cast<unsigned char>(oField.dwValue);
    }
    unsigned char abGot[sizeof(ST_QVXE_OPENPARAM)];
    std::memcpy(abGot, po, sizeof abGot);
    for (size_t i = 0; i < sizeof abGot; ++i) EXPECT_EQ(abGot[i], abExpected[i]) << "byte " << i;
    FreeFileParams(o.oParams.dwFileType, po);
  }
  // No record for a type the converter does not open.
  EXPECT_EQ(poAllocFileParams(oP(kConvTypeUnknown, 0, 0, 0), kPath), nullptr);
  EXPECT_EQ(poAllocFileParams(oP(3, 0, 0, 0), kPath), nullptr);
}

}  // namespace
