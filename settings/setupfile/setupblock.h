// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstring>
#include <type_traits>

// The engine's setup structures are plain words with their padding spelled
// out, so two blocks are equal exactly when their bytes are.
template <typename T>
bool bSameSetupBlock(const T& a, const T& b)
{
    static_assert(std::is_trivially_copyable<T>::value, "setup blocks are plain words");
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
