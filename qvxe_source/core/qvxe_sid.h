// SPDX-License-Identifier: GPL-3.0-or-later
// Names and accepted sizes of the structure ids (QVXE_SID_* in
// qvxe_structs.h). Pure lookups over constant tables: any thread may call.
#pragma once

#include <cstdint>

// The call that passes a structure; each accepts its own size per id.
enum class QVXESidCall { Setup, GetCurrentSetup, GetInfo };

// The id's name for the call log, "QVXE_SID_UNKNOWN" for any other value.
const char* pszGetStructIdName(uint32_t dwStructId);

// The size in bytes the call accepts for the id, 0 when the call does not
// take the id at all (answered with 0x10006).
uint32_t dwGetStructSize(uint32_t dwStructId, QVXESidCall eCall);
