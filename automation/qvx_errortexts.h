// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class QString;

// Texts of the GUI's own error codes (0 and 0x11000001 to 0x11000020) and
// names of the modules that report errors. Constant tables, no state: any
// thread may call.

// rsText := the code's text and true; "Error unknown" and false for a code
// without one (0x11000003, the user's cancel 0x1100000E, engine codes).
bool bGetErrorText(uint32_t dwCode, QString& rsText);
// rsName := the name of module 0x22000001 to 0x2200000D and true;
// "Module unknown" and false otherwise.
bool bGetModuleName(uint32_t dwModule, QString& rsName);
