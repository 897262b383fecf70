// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxconv_text.h"

#include <climits>
#include <cwchar>
#include <cwctype>
#include <locale.h>

namespace {

// Switches the calling thread to the environment's character set for its
// lifetime. Falls back to the C locale when the environment names a locale
// that is not installed.
class CEnvCtype {
 public:
  CEnvCtype() {
    // Takes just the character set from the environment; with no base locale the other categories
    // are those of the C locale.
    m_hLocale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (m_hLocale == static_cast<locale_t>(0))
      m_hLocale = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
    // uselocale affects this thread alone and returns what was active before. If both attempts
    // failed, the thread keeps its locale and the destructor has nothing to undo.
    if (m_hLocale != static_cast<locale_t>(0)) m_hPrevious = uselocale(m_hLocale);
  }
  ~CEnvCtype() {
    if (m_hLocale != static_cast<locale_t>(0)) {
      // The previous locale goes back first, because a locale still in use by a thread must not be
      // freed.
      uselocale(m_hPrevious);
      freelocale(m_hLocale);
    }
  }
  CEnvCtype(const CEnvCtype&) = delete;
  CEnvCtype& operator=(const CEnvCtype&) = delete;

 private:
  locale_t m_hLocale = static_cast<locale_t>(0);
  locale_t m_hPrevious = static_cast<locale_t>(0);
};

}  // namespace

// After TooLong or Invalid, sOut holds the characters decoded so far, so callers must check the
// result before using it.
EConvTextResult eToWide(const char* pszIn, std::wstring& sOut, size_t nMaxChars) {
  CEnvCtype oCtype;
  sOut.clear();
  std::mbstate_t oState{};
  const char* psz = pszIn;
  size_t nLeft = std::char_traits<char>::length(pszIn);
  while (nLeft > 0) {
    wchar_t wc = 0;
    const size_t nUsed = std::mbrtowc(&wc, psz, nLeft, &oState);
    // The values -1 and -2 mean a bad sequence and one cut off by the end of the text. A result of
    // 0 would never advance the loop.
    if (nUsed == static_cast<size_t>(-1) || nUsed == static_cast<size_t>(-2) || nUsed == 0)
      return EConvTextResult::Invalid;
    // Tested before appending, so exactly nMaxChars characters still fit: with 1023, the 1024th
    // gives TooLong.
    if (sOut.size() >= nMaxChars) return EConvTextResult::TooLong;
    sOut.push_back(wc);
    psz += nUsed;
    nLeft -= nUsed;
  }
  return EConvTextResult::Ok;
}

std::string sToMultibyte(const std::wstring& sIn) {
  CEnvCtype oCtype;
  std::string sOut;
  char acBuf[MB_LEN_MAX];
  for (wchar_t wc : sIn) {
    // A fresh state for each character, since a failed conversion leaves the state unspecified for
    // the next one.
    std::mbstate_t oState{};
    const size_t n = std::wcrtomb(acBuf, wc, &oState);
    if (n == static_cast<size_t>(-1))
      sOut.push_back('?');
    else
      sOut.append(acBuf, n);
  }
  return sOut;
}

std::wstring sToLower(const std::wstring& sIn) {
  CEnvCtype oCtype;
  std::wstring sOut(sIn);
  for (wchar_t& wc : sOut) wc = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(wc)));
  return sOut;
}
