// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_printable.h"

// Defines the destructor outside the class, giving its vtable one home.
QVX_Printable::~QVX_Printable() = default;
