// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

// Start of a path's last component.
inline size_t nNameStart(const std::wstring& rws)
{
    const size_t n = rws.find_last_of(L'/');
    return n == std::wstring::npos ? 0 : n + 1;
}

// Position of the point of the last component's extension, or the end of
// the path when that component has none.
inline size_t nExtensionPos(const std::wstring& rws)
{
    const size_t n = rws.find_last_of(L'.');
    return n == std::wstring::npos || n < nNameStart(rws) ? rws.size() : n;
}
