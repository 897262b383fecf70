// SPDX-License-Identifier: GPL-3.0-or-later
// Where a test or benchmark program finds its scratch folder, the built
// programs and the source tree. The paths live in one small unit generated
// into the build tree (cmake/qvx_testpaths.cpp.in), not in every test's
// compile line, so a test's object is the same in every checkout and the
// compiler cache can share it between folders.
#pragma once

namespace qvxtest {
const char* pszTestTmpDir();  // build/testtmp: a real disk, never tmpfs
const char* pszBinDir();      // build/bin: the programs and libkrvm_linux.so
const char* pszSourceDir();   // the checkout's top folder
const char* pszBenchDir();    // build/benchtmp: the benchmarks' scratch folder
}  // namespace qvxtest

#define QVX_TEST_TMPDIR (::qvxtest::pszTestTmpDir())
#define QVX_BIN_DIR (::qvxtest::pszBinDir())
#define QVX_SOURCE_DIR (::qvxtest::pszSourceDir())
#define QVX_BENCH_DIR (::qvxtest::pszBenchDir())
