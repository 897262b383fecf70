// SPDX-License-Identifier: GPL-3.0-or-later
// The converter's command line and per-format parameters, called directly:
// option scan, input type by extension, output type and flag words.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qvxconv_format.h"
#include "qvxconv_options.h"

namespace {

SConvCommand oParse(std::vector<std::string> vsArgs) {
  vsArgs.insert(vsArgs.begin(), "quvexconvert");
  std::vector<const char*> vpsz;
  for (const std::string& s : vsArgs) vpsz.push_back(s.c_str());
  return oParseCommandLine(static_cast<int>(vpsz.size()), vpsz.data());
}

TEST(ConvCommandLine, KeepsPathCaseLowersFormatAndSetsSwitches) {
  const SConvCommand oCmd =
      oParse({"-w", "-i", "first.bin", "/q", "-i", "Data/In.BIN", "-o", "Out.TXT", "/f", "ASCII,Format=HEX"});
  ASSERT_EQ(oCmd.eAction, EConvAction::Convert) << oCmd.sError;
  EXPECT_EQ(oCmd.oOptions.sInputPath, L"Data/In.BIN");  // the later -i wins
  EXPECT_EQ(oCmd.oOptions.sOutputPath, L"Out.TXT");
  EXPECT_EQ(oCmd.oOptions.sFormat, L"ascii,format=hex");
  EXPECT_TRUE(oCmd.oOptions.bOverwrite);
  EXPECT_FALSE(oCmd.oOptions.bProgress);

  const SConvCommand oPlain = oParse({"-i", "a.bin", "-o", "b", "-f", "wave"});
  ASSERT_EQ(oPlain.eAction, EConvAction::Convert);
  EXPECT_FALSE(oPlain.oOptions.bOverwrite);
  EXPECT_TRUE(oPlain.oOptions.bProgress);
}

TEST(ConvCommandLine, OptionArgumentIsTakenWhateverItLooksLike) {
  const SConvCommand oCmd = oParse({"-i", "-h", "-o", "-v", "-f", "-x"});
  ASSERT_EQ(oCmd.eAction, EConvAction::Convert) << oCmd.sError;
  EXPECT_EQ(oCmd.oOptions.sInputPath, L"-h");
  EXPECT_EQ(oCmd.oOptions.sOutputPath, L"-v");
  EXPECT_EQ(oCmd.oOptions.sFormat, L"-x");
}

TEST(ConvCommandLine, NonAsciiPathSurvivesInUtf8Locale) {
  // The path is decoded with the environment's character set; under a UTF-8
  // locale "é" is one wide character.
  setenv("LC_ALL", "C.UTF-8", 1);
  const SConvCommand oCmd = oParse({"-i", "caf\xc3\xa9.bin", "-o", "b", "-f", "wave"});
  unsetenv("LC_ALL");
  ASSERT_EQ(oCmd.eAction, EConvAction::Convert) << oCmd.sError;
  EXPECT_EQ(oCmd.oOptions.sInputPath, std::wstring(L"caf\u00e9.bin"));
}

struct SInputRow {
  const wchar_t* pszPath;
  uint32_t dwType;
};

TEST(ConvInputType, ExtensionDecides) {
  const SInputRow aoRows[] = {
      {L"a.qvxdat", kConvTypeNative}, {L"A.QVXDAT", kConvTypeNative}, {L"x.qzb", kConvTypePrevGen},
      {L"x.QZS", kConvTypePrevGen},   {L"x.BIN", kConvTypeBinary},    {L"x.wav", kConvTypeWave},
      {L"x.txt", kConvTypeAscii},     {L"x.tar.wav", kConvTypeWave},  {L"x.mat", kConvTypeUnknown},
      {L"x.vcd", kConvTypeUnknown},   {L"x.", kConvTypeUnknown},      {L"noext", kConvTypeUnknown},
      // Without a "." the whole path is the extension.
      {L"bin", kConvTypeBinary},      {L"dir.bin/file", kConvTypeUnknown},
  };
  for (const SInputRow& o : aoRows)
    EXPECT_EQ(dwInputFileType(o.pszPath), o.dwType) << std::string(o.pszPath, o.pszPath + wcslen(o.pszPath));

  EXPECT_EQ(oInputFileParams(kConvTypeNative).dwOption, 0x60u);
  EXPECT_EQ(oInputFileParams(kConvTypeBinary).dwOption, 0u);
  EXPECT_EQ(oInputFileParams(kConvTypeAscii).dwFlags, 0u);
}

struct SFormatRow {
  const char* pszArg;       // as typed after -f
  const char* pszError;     // null: accepted
  uint32_t dwType;
  uint32_t dwFlags;
  uint32_t dwOption;
  uint8_t byPrecision;
};

TEST(ConvOutputFormat, TypesParametersAndErrors) {
  const SFormatRow aoRows[] = {
      // ASCII: defaults xy, space, dot, LF, no header, precision 3.
      {"ascii", nullptr, kConvTypeAscii, 0x01010202, 0, 3},
      {"ascii,", nullptr, kConvTypeAscii, 0x01010202, 0, 3},
      {"ASCII,Format=HEX", nullptr, kConvTypeAscii, 0x01100202, 0, 3},
      {"ascii,values=y,values=ixy", nullptr, kConvTypeAscii, 0x01010208, 0, 3},
      {"ascii,values=iy", nullptr, kConvTypeAscii, 0x01010204, 0, 3},
      {"ascii,col=tab,format=scient", nullptr, kConvTypeAscii, 0x01200402, 0, 3},
      {"ascii,col=fixed,col=colon", nullptr, kConvTypeAscii, 0x01012002, 0, 3},
      {"ascii,format=signed", nullptr, kConvTypeAscii, 0x01040202, 0, 3},
      {"ascii,format=oct", nullptr, kConvTypeAscii, 0x01800202, 0, 3},
      {"ascii,wordwrap=crlf", nullptr, kConvTypeAscii, 0x04010202, 0, 3},
      {"ascii,wordwrap=windows", nullptr, kConvTypeAscii, 0x04010202, 0, 3},
      {"ascii,wordwrap=mac", nullptr, kConvTypeAscii, 0x02010202, 0, 3},
      {"ascii,wordwrap=cr,wordwrap=unix", nullptr, kConvTypeAscii, 0x01010202, 0, 3},
      {"ascii,wordwrap=lf", nullptr, kConvTypeAscii, 0x01010202, 0, 3},
      {"ascii,header=y", nullptr, kConvTypeAscii, 0x41010202, 0, 3},
      {"ascii,header=y,header=n", nullptr, kConvTypeAscii, 0x01010202, 0, 3},
      {"ascii,precision=7", nullptr, kConvTypeAscii, 0x01010202, 0, 7},
      {"ascii,precision=abc", nullptr, kConvTypeAscii, 0x01010202, 0, 0},
      {"ascii,precision", nullptr, kConvTypeAscii, 0x01010202, 0, 0},
      {"ascii,precision=300", nullptr, kConvTypeAscii, 0x01010202, 0, 255},
      {"ascii,,values=y", "Unknown parameter for -f", 0, 0, 0, 0},
      {"ascii,values=y,wrap=lf", "Unknown parameter for -f: \"wrap\"", 0, 0, 0, 0},
      {"ascii,values=xyz", "Unknown value for \"values\"", 0, 0, 0, 0},
      {"ascii,values", "Unknown value for \"values\"", 0, 0, 0, 0},
      {"ascii,wordwrap=dos", "Unknown value for \"wordwrap\"", 0, 0, 0, 0},
      {"ascii,header=yes", "Unknown value for \"header\"", 0, 0, 0, 0},
      // A name ends at its first character that is no letter or digit,
      // which stands for the "="; a longer name is another parameter.
      {"ascii,colour=tab", "Unknown parameter for -f: \"colour\"", 0, 0, 0, 0},
      {"ascii,precision=-4", "Unknown value for \"precision\": it cannot be negative", 0, 0, 0, 0},
      {"ascii,precision= -1", "Unknown value for \"precision\": it cannot be negative", 0, 0, 0, 0},
      {"ascii,precision=+5", nullptr, kConvTypeAscii, 0x01010202, 0, 5},
      {"ascii,values:y", nullptr, kConvTypeAscii, 0x01010201, 0, 3},
      // Native and pure binary: sorting in the option word, other items ignored.
      {"qvx", nullptr, kConvTypeNative, 0, 0, 0},
      {"qvxdat,sorting=linear", nullptr, kConvTypeNative, 0, 2, 0},
      {"bin,foo=1,sorting=linear", nullptr, kConvTypeBinary, 0, 2, 0},
      {"bin,sorting=alternating", nullptr, kConvTypeBinary, 0, 3, 0},
      {"bin,sorting=alternating,sorting=auto", nullptr, kConvTypeBinary, 0, 0, 0},
      {"bin,sorting=fast", "Unknown value for \"sorting\"", 0, 0, 0, 0},
      // VCD: analog wire, digital bit.
      {"vcd", nullptr, kConvTypeVcd, 0x11, 0, 0},
      {"vcd,analog=int,digital=wire", nullptr, kConvTypeVcd, 0x22, 0, 0},
      {"vcd,foo=1", "Unknown parameter for -f: \"foo\"", 0, 0, 0, 0},
      {"vcd,digital=int", "Unknown value for \"digital\"", 0, 0, 0, 0},
      // MATLAB: raw, mV, no time scale, µs, no timestamps.
      {"matlab", nullptr, kConvTypeMatlab, 0x211, 0, 0},
      {"matlab,yformat=voltage,yunit=v,timescale=y,timeunit=ns,timestamps=time", nullptr,
       kConvTypeMatlab, 0x2126, 0, 0},
      {"matlab,timeunit=ms,timeunit=s", nullptr, kConvTypeMatlab, 0x811, 0, 0},
      {"matlab,timestamps=samples,timestamps=none,timescale=n", nullptr, kConvTypeMatlab, 0x211, 0, 0},
      {"matlab,yunit=kv", "Unknown value for \"yunit\"", 0, 0, 0, 0},
      {"matlab,sorting=auto", "Unknown parameter for -f: \"sorting\"", 0, 0, 0, 0},
      // Types without parameters ignore the rest of the text.
      {"wave,values=nonsense", nullptr, kConvTypeWave, 0, 0, 0},
      {"wavefoo", nullptr, kConvTypeWave, 0, 0, 0},
      {"qzb,x", nullptr, kConvTypePrevGen, 0, 0, 0},
      {"txt", "Unknown output file format or conversion not supported:txt", 0, 0, 0, 0},
      {"Asci", "Unknown output file format or conversion not supported:asci", 0, 0, 0, 0},
      {"wav", "Unknown output file format or conversion not supported:wav", 0, 0, 0, 0},
  };
  for (const SFormatRow& o : aoRows) {
    SCOPED_TRACE(o.pszArg);
    const SConvCommand oCmd = oParse({"-i", "a.bin", "-o", "b", "-f", o.pszArg});
    ASSERT_EQ(oCmd.eAction, EConvAction::Convert) << oCmd.sError;
    SConvFileParams oParams;
    std::string sError;
    const bool bOk = bParseOutputFormat(oCmd.oOptions.sFormat, oParams, sError);
    if (o.pszError) {
      EXPECT_FALSE(bOk);
      EXPECT_EQ(sError, o.pszError);
      continue;
    }
    ASSERT_TRUE(bOk) << sError;
    EXPECT_EQ(oParams.dwFileType, o.dwType);
    EXPECT_EQ(oParams.dwFlags, o.dwFlags) << std::hex << oParams.dwFlags;
    EXPECT_EQ(oParams.dwOption, o.dwOption);
    EXPECT_EQ(oParams.byPrecision, o.byPrecision);
  }
}

}  // namespace
