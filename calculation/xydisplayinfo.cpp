// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculation/xydisplayinfo.h"

XYDisplayInfo::XYDisplayInfo() : aoCustomX{QVX_UnitValue(3), QVX_UnitValue(3)} {}
