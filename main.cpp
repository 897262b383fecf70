// SPDX-License-Identifier: GPL-3.0-or-later
// Quvex6: the whole start-up lives in the GUI library, so that the GUI tests
// run exactly what the program runs.
#include "qvx_runquvex6.h"

int main(int argc, char *argv[])
{
    return runQuvex6(argc, argv);
}
