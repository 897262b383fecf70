// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "programsettingssetup.h"

/// In-memory record of a whole setup. Holds the parts built so far.
struct SetupRecord
{
    ProgramSettingsSetup oProgramSettings;
};
