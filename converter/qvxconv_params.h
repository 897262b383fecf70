// SPDX-License-Identifier: GPL-3.0-or-later
// The open-parameter records the converter hands to QVXFile_dwOpenFile:
// one zero-filled record per file, holding the path and the fields that
// the file type reads. Main thread only.
#pragma once

#include <cstdint>

#include "qvxconv_format.h"
#include "qvxe_interface.h"

// A new zero-filled record for oParams' file type: the path pointer (which
// must outlive the record) and the fields the type reads: native the
// option word at offset 12, pure binary the sorting word at offset 16,
// ASCII the flags at offset 8 and the precision byte at offset 16, MATLAB
// and VCD the flags at offset 8; previous generation and WAVE the path
// alone. Null for a type the converter does not open. Release it with
// FreeFileParams and the same type.
ST_QVXE_OPENPARAM* poAllocFileParams(const SConvFileParams& oParams, const wchar_t* pwszPath);

// Deletes a record made by poAllocFileParams for dwFileType. Does nothing
// for a null record or a type other than 1, 2, 4, 8, 16, 17, 18.
void FreeFileParams(uint32_t dwFileType, ST_QVXE_OPENPARAM* poParams);
