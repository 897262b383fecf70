// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Whether the program a test runs is under a sanitizer, asked of the
// sanitizer's run-time when the test runs, never of the compiler: the test's
// own code may be built without the sanitizer while the GUI library and the
// engine it runs are built with it (the CI's sanitizer stage on a small
// machine links uninstrumented test objects with an instrumented library).

// The address or the thread sanitizer's run-time is in the process.
bool bUnderSanitizer();

// The heap bytes the program holds now, as the sanitizer's allocator counts
// them (freed memory held back in its quarantine is not counted); -1
// without a sanitizer's allocator. Under a sanitizer the resident size
// grows by design, this does not.
int64_t llSanitizerHeapBytes();

// The process's resident size in KiB (0 when it cannot be read).
long lResidentKiB();
