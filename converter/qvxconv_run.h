// SPDX-License-Identifier: GPL-3.0-or-later
// One conversion over the data engine: start the engine, open the input by
// its extension, open the output with the "-f" type and parameters (asking
// before an existing file is replaced), save-as with the progress bar,
// close, stop. Main thread only.
#pragma once

#include "qvxconv_options.h"

// Runs the conversion that oOptions describes and returns the exit code: 0
// after a finished conversion, 1 after any failure (one line on standard
// error). A failed conversion removes the output files it wrote (data,
// header and side files), also where "-w" had replaced an existing file,
// whose old content the open had already given up. Messages go to standard output and standard error; the overwrite
// answer is read from standard input. Everything acquired is released
// before it returns: files closed input first, parameters freed, engine
// stopped.
int nRunConversion(const SConvOptions& oOptions);
