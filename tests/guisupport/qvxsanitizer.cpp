// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/guisupport/qvxsanitizer.h"

#include <cstddef>
#include <cstdio>

#include <unistd.h>

// Weak: null unless a sanitizer's run-time is loaded into the process.
extern "C" int __asan_address_is_poisoned(const volatile void *pv) __attribute__((weak));
extern "C" void __tsan_acquire(void *pvAddress) __attribute__((weak));
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

bool bUnderSanitizer()
{
    // An unresolved weak function has a null address, so comparing addresses tells whether the
    // run-time is there without calling it.
    return &__asan_address_is_poisoned != nullptr || &__tsan_acquire != nullptr;
}

int64_t llSanitizerHeapBytes()
{
    // Must precede the call below, which would jump to address zero if the symbol were unresolved.
    if (&__sanitizer_get_current_allocated_bytes == nullptr)
        return -1;
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
}

long lResidentKiB()
{
    long lPages = 0, lResident = 0;
    if (FILE *pFile = std::fopen("/proc/self/statm", "r")) {
        // The first two fields count total and resident pages; a partial parse falls back to 0.
        if (std::fscanf(pFile, "%ld %ld", &lPages, &lResident) != 2)
            lResident = 0;
        std::fclose(pFile);
    }
    // With 4096-byte pages the factor is 4, so 2560 pages give 10240.
    return lResident * (sysconf(_SC_PAGESIZE) / 1024);
}
