// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Record layouts and little-endian field access shared by the archive
// reader and writer. All numbers in a ZIP file are little-endian.

#include <cstdint>

namespace QvxZipFormat {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kDescriptorSignature = 0x08074b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;

constexpr int kLocalHeaderSize = 30;
constexpr int kCentralRecordSize = 46;
constexpr int kEndRecordSize = 22;
constexpr int kZip64LocatorSize = 20;

// Both classes move data in chunks of this size through buffers of their own.
constexpr int kChunkSize = 262144;

constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagDescriptor = 0x0008;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr uint16_t kVersionNeeded = 20;

// The fields that an entry's local header and its central record both carry
// (the sizes and CRC also in a data descriptor).
struct EntryFields {
    uint16_t uiFlags = 0;
    uint16_t uiMethod = 0;
    uint16_t uiTime = 0;
    uint16_t uiDate = 0;
    uint32_t uiCrc = 0;
    uint32_t uiCompressedSize = 0;
    uint32_t uiUncompressedSize = 0;
};

inline uint16_t u16(const unsigned char* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

inline uint32_t u32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void put16(unsigned char* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

inline void put32(unsigned char* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

} // namespace QvxZipFormat
