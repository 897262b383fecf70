// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvxe_formats.h"

#include "qvxe_file_ascii.h"
#include "qvxe_file_bin.h"
#include "qvxe_file_mem.h"
#include "qvxe_file_mat.h"
#include "qvxe_file_qvx.h"
#include "qvxe_file_qzb.h"
#include "qvxe_file_vcd.h"
#include "qvxe_file_wave.h"

namespace {

// One line per format, in file type order.
const QVXEFormat kFormats[] = {
    {0, "in-memory", &QVXEFileTmp::dwCreate},
    {1, "native", &QVXEFileQVX::dwCreateNative},
    {2, "previous generation", &QVXEFileQZB::dwCreate},
    {4, "ASCII", &QVXEFileASCII::dwCreate},
    {8, "MAT", &QVXEFileMatlab::dwCreate},
    {16, "pure binary", &QVXEFilePureBinary::dwCreate},
    {17, "WAVE", &QVXEFileWave::dwCreate},
    {18, "VCD", &QVXEFileVCD::dwCreate},
};

}  // namespace

// Finds the table entry whose type number equals dwType exactly, or null; the pointer leads into
// the static table, so it stays valid and is not the caller's to free.
const QVXEFormat* poFindFormat(uint32_t dwType)
{
    // The numbers are compared whole, not as bit flags: 17 finds WAVE, while 3 finds nothing.
    for (const QVXEFormat& roFormat : kFormats)
        if (roFormat.dwType == dwType)
            return &roFormat;
    return nullptr;
}
