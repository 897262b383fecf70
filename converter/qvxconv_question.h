// SPDX-License-Identifier: GPL-3.0-or-later
// The converter's only question: whether an existing output file may be
// replaced. Main thread, before the conversion starts.
#pragma once

#include <iosfwd>

// Writes "Output file exists. Overwrite? <y|n> " (no line end) to oOut and
// reads one character from the file descriptor nFd, skipping white space.
// True only for a lower-case "y"; any other character, the end of input, a
// closed or unreadable descriptor all answer no. Blocks only while a
// terminal or an open pipe has nothing to read. When nFd is a terminal the
// rest of the typed line is discarded, so it does not reach the shell.
bool bAskOverwrite(int nFd, std::ostream& oOut);

// Makes sure descriptors 0, 1 and 2 are open (on /dev/null when closed), so
// that a data file the engine opens can never take the place of standard
// input and answer the question. Call first thing in main.
void vGuardStandardDescriptors();
