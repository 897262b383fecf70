// SPDX-License-Identifier: GPL-3.0-or-later
// File types and per-format parameters of a conversion: the input type from
// the input file's extension, and the output type and its flag words from
// the "-f" text. The values are those of the engine's open-parameter
// records, so filling a record is a plain copy. Pure functions; main thread.
#pragma once

#include <cstdint>
#include <string>

// Engine file types (they double as storage format numbers).
enum : uint32_t {
  kConvTypeUnknown = 0,
  kConvTypeNative = 1,    // ".qvxdat"
  kConvTypePrevGen = 2,   // ".qzb", stream files ".qzs"; read only
  kConvTypeAscii = 4,     // ".txt"
  kConvTypeMatlab = 8,    // ".mat"; write only
  kConvTypeBinary = 16,   // ".bin"
  kConvTypeWave = 17,     // ".wav"
  kConvTypeVcd = 18,      // ".vcd"; write only
};

// The converter's part of one open-parameter record; every field the
// converter does not set stays 0 in the record.
struct SConvFileParams {
  uint32_t dwFileType = kConvTypeUnknown;
  // ASCII, MATLAB, VCD: the flags word, the first word after the path.
  uint32_t dwFlags = 0;
  // Native: the option word (second word after the path); on input 0x60,
  // on output the sorting. Pure binary: the sorting word after the
  // import-parameter callback. Sorting: 0 auto, 2 linear, 3 alternating.
  uint32_t dwOption = 0;
  // ASCII: digits after the decimal point, 0..255.
  uint8_t byPrecision = 0;
};

// Type from the text after the last "." of the path (the whole path when it
// has none), compared lower-cased: qvxdat, qzb, qzs, bin, wav, txt.
// kConvTypeUnknown for anything else.
uint32_t dwInputFileType(const std::wstring& sPath);

// The ending under which a file of the type is read back as that type
// ("qvxdat", "bin", ...), or empty for a type no reader takes.
std::string sReadBackEnding(uint32_t dwFileType);

// The parameters the converter passes when it opens an input of that type.
SConvFileParams oInputFileParams(uint32_t dwFileType);

// Reads a lower-cased "-f" text: the type by its leading characters (qvx,
// qzb, bin, wave, ascii, vcd, matlab, first match wins), then the
// comma-separated parameters of that type over its defaults; a later item
// replaces an earlier one. On failure returns false and puts the message
// line (without line end) into sError.
bool bParseOutputFormat(const std::wstring& sFormat, SConvFileParams& oParams,
                        std::string& sError);
