// SPDX-License-Identifier: GPL-3.0-or-later
// Every structure shared between the engine, its callers and stored files,
// defined once. Layouts are fixed: each has a static_assert on its size.
// Fields named ...H/...L are two 32-bit words of one 64-bit value, high
// word first; fields named qw... are native 64-bit.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// ---- settings registry records ----

// ---- file and channel records ----

// ---- setup, info and status structures ----

// ---- data blocks ----

// ---- block requests and timestamps ----

// ---- file open parameters ----

#pragma pack(pop)
