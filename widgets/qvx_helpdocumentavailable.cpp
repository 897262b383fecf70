// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_helpdocumentavailable.h"

// Out of line, so that the vtable and the type information the cross-cast needs
// live in one unit.
QVX_HelpDocumentAvailable::~QVX_HelpDocumentAvailable() = default;
